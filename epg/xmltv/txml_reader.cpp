#include "epg/xmltv/txml_reader.h"

#include <QIODevice>
#include <QStringDecoder>

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

struct txml_reader::state
{
    xmlTextReaderPtr reader = nullptr;
    QIODevice* device = nullptr;
    QByteArray document;
    // The first error the parser gave; the one it stops at when no other came before.
    QString message;
    qint64 line = 0;
    // What the library reports without a parser context (an input it cannot decode).
    QString loose;
};

namespace {

// Nothing is loaded that a document names: every external entity and DTD is refused.
xmlParserInputPtr refuse_external(const char*, const char*, xmlParserCtxtPtr)
{
    return nullptr;
}

void refuse_external_everywhere()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(refuse_external);
    });
}

// The reader running on this thread: the library's loose messages go to it, not to stderr.
thread_local txml_reader::state* running = nullptr;

void keep_loose(void*, const char* format, ...)
{
    if (!running || running->loose.size() > 1000)
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    running->loose += QString::fromUtf8(text);
}

int read_device(void* context, char* buffer, int size)
{
    auto* s = static_cast<txml_reader::state*>(context);
    const qint64 n = s->device->read(buffer, size);
    return n < 0 ? -1 : int(n);
}

void keep_error(void* context, xmlErrorPtr error)
{
    auto* s = static_cast<txml_reader::state*>(context);
    if (!error || error->level < XML_ERR_FATAL || !s->message.isNull())
        return;
    s->message = QString::fromUtf8(error->message ? error->message : "").trimmed();
    s->line = error->line;
}

// Internal entities are expanded (the library bounds their growth); without the network and
// with the loader above nothing outside is read.
constexpr int parse_options = XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_COMPACT;

}  // namespace

txml_reader::txml_reader(QIODevice* device)
    : m_state(std::make_unique<state>())
{
    refuse_external_everywhere();
    m_state->device = device;
    m_state->reader = xmlReaderForIO(read_device, nullptr, m_state.get(), nullptr, nullptr, parse_options);
    if (m_state->reader)
        xmlTextReaderSetStructuredErrorHandler(m_state->reader, keep_error, m_state.get());
}

txml_reader::txml_reader(const QByteArray& document)
    : m_state(std::make_unique<state>())
{
    refuse_external_everywhere();
    m_state->document = document;
    m_state->reader = xmlReaderForMemory(m_state->document.constData(), int(m_state->document.size()), nullptr,
                                         nullptr, parse_options);
    if (m_state->reader)
        xmlTextReaderSetStructuredErrorHandler(m_state->reader, keep_error, m_state.get());
}

txml_reader::~txml_reader()
{
    if (m_state->reader)
        xmlFreeTextReader(m_state->reader);
}

txml_reader::token txml_reader::read_next()
{
    if (m_token == end_of_document)
        return m_token;
    if (m_pending_end) {
        m_pending_end = false;
        return m_token = end_element;
    }
    running = m_state.get();
    xmlSetGenericErrorFunc(nullptr, keep_loose);
    const int result = m_state->reader ? xmlTextReaderRead(m_state->reader) : -1;
    running = nullptr;
    if (result != 1) {
        if (result < 0 || !m_state->message.isNull()) {
            if (!m_state->message.isNull()) {
                m_error = m_state->message;
                m_error_line = m_state->line;
            } else {
                const QString loose = m_state->loose.simplified();
                m_error = loose.isEmpty() ? QStringLiteral("Document is empty") : loose;
                m_error_line = m_state->reader ? std::max(1, xmlTextReaderGetParserLineNumber(m_state->reader)) : 1;
            }
        }
        return m_token = end_of_document;
    }
    switch (xmlTextReaderNodeType(m_state->reader)) {
    case XML_READER_TYPE_ELEMENT:
        m_pending_end = xmlTextReaderIsEmptyElement(m_state->reader) == 1;
        return m_token = start_element;
    case XML_READER_TYPE_END_ELEMENT:
        return m_token = end_element;
    case XML_READER_TYPE_TEXT:
    case XML_READER_TYPE_CDATA:
    case XML_READER_TYPE_WHITESPACE:
    case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        return m_token = characters;
    default:
        return m_token = other;
    }
}

bool txml_reader::read_next_start_element()
{
    while (read_next() != end_of_document) {
        if (m_token == start_element)
            return true;
        if (m_token == end_element)
            return false;
    }
    return false;
}

void txml_reader::skip_current_element()
{
    int depth = 1;
    while (depth > 0 && read_next() != end_of_document) {
        if (m_token == start_element)
            ++depth;
        else if (m_token == end_element)
            --depth;
    }
}

QByteArrayView txml_reader::qualified_name() const
{
    const xmlChar* name = m_state->reader ? xmlTextReaderConstName(m_state->reader) : nullptr;
    return name ? QByteArrayView(reinterpret_cast<const char*>(name)) : QByteArrayView();
}

QByteArrayView txml_reader::text() const
{
    const xmlChar* value = m_state->reader ? xmlTextReaderConstValue(m_state->reader) : nullptr;
    return value ? QByteArrayView(reinterpret_cast<const char*>(value)) : QByteArrayView();
}

bool txml_reader::attribute(const char* name, QString* value) const
{
    return attributes(&name, 1, value) != 0;
}

unsigned txml_reader::attributes(const char* const* names, int count, QString* values) const
{
    xmlTextReaderPtr r = m_state->reader;
    if (!r || m_token != start_element || xmlTextReaderHasAttributes(r) != 1)
        return 0;
    unsigned found = 0;
    // Compared by the qualified name as written; the first of a name counts.
    for (int more = xmlTextReaderMoveToFirstAttribute(r); more == 1; more = xmlTextReaderMoveToNextAttribute(r)) {
        const char* n = reinterpret_cast<const char*>(xmlTextReaderConstName(r));
        if (!n)
            continue;
        for (int i = 0; i < count; ++i) {
            if ((found & (1u << i)) || qstrcmp(n, names[i]) != 0)
                continue;
            const char* v = reinterpret_cast<const char*>(xmlTextReaderConstValue(r));
            values[i].resize(0);
            append_utf16(values[i], v ? QByteArrayView(v) : QByteArrayView());
            found |= 1u << i;
            break;
        }
    }
    xmlTextReaderMoveToElement(r);
    return found;
}

void txml_reader::append_utf16(QString& out, QByteArrayView utf8)
{
    thread_local QStringDecoder decoder(QStringDecoder::Utf8,
                                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const qsizetype at = out.size();
    // No more units than bytes.
    out.resize(at + utf8.size());
    QChar* end = decoder.appendToBuffer(out.data() + at, utf8);
    out.truncate(end - out.constData());
}
