#include "epg/xmltv/txml_reader.h"

#include <QIODevice>
#include <QStringDecoder>

#include <libxml/SAX2.h>
#include <libxml/parser.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

// The push parser with handlers of its own: the tokens of one fed chunk are kept in flat
// arrays and handed out in order; no tree is built (the library's document keeps only the
// internal subset, for its entities).
struct txml_reader::state
{
    struct token_record
    {
        token kind;
        qsizetype name_at;
        qsizetype name_size;
        qsizetype text_at;
        qsizetype text_size;
        int attribute_first;
        int attribute_count;
    };
    struct attribute_record
    {
        qsizetype name_at;
        qsizetype name_size;
        qsizetype value_at;
        qsizetype value_size;
    };

    xmlParserCtxtPtr parser = nullptr;
    QIODevice* device = nullptr;
    QByteArray document;
    qsizetype document_at = 0;
    bool input_done = false;
    bool halted = false;

    std::vector<token_record> tokens;
    std::vector<attribute_record> attributes;
    // Names, attribute values and texts of the tokens.
    QByteArray bytes;
    size_t next = 0;
    size_t current = 0;

    // The first error the parser gave; the one it stops at when no other came before.
    QString message;
    qint64 line = 0;
    // The first error below fatal, when no fatal one names the failure.
    QString minor;
    qint64 minor_line = 0;
    // What the library reports without a parser context (an input it cannot decode).
    QString loose;

    qsizetype keep(const char* data, qsizetype size)
    {
        const qsizetype at = bytes.size();
        bytes.append(data, size);
        return at;
    }
    qsizetype keep_name(const xmlChar* prefix, const xmlChar* local, qsizetype* size)
    {
        const qsizetype at = bytes.size();
        if (prefix) {
            bytes.append(reinterpret_cast<const char*>(prefix));
            bytes.append(':');
        }
        bytes.append(reinterpret_cast<const char*>(local));
        *size = bytes.size() - at;
        return at;
    }
    void push(token kind)
    {
        tokens.push_back({kind, 0, 0, 0, 0, 0, 0});
    }
    qsizetype read_input(char* buffer, qsizetype size);
    void feed();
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

// Errors come before the context knows its reader too, while it is being made.
txml_reader::state* state_of(void* context)
{
    auto* own = static_cast<txml_reader::state*>(static_cast<xmlParserCtxtPtr>(context)->_private);
    return own ? own : running;
}

void keep_error(void* context, xmlErrorPtr error)
{
    txml_reader::state* s = state_of(context);
    if (!s || !error || error->level < XML_ERR_ERROR)
        return;
    const auto text = [error] { return QString::fromUtf8(error->message ? error->message : "").trimmed(); };
    if (error->level >= XML_ERR_FATAL) {
        if (s->message.isNull()) {
            s->message = text();
            s->line = error->line;
        }
    } else if (s->minor.isNull() && error->domain != XML_FROM_NAMESPACE) {
        // Namespace errors leave the document well formed.
        s->minor = text();
        s->minor_line = error->line;
    }
}

void start_element(void* context, const xmlChar* local, const xmlChar* prefix, const xmlChar*, int namespace_count,
                   const xmlChar** namespaces, int attribute_count, int, const xmlChar** attributes)
{
    txml_reader::state* s = state_of(context);
    txml_reader::state::token_record t{txml_reader::start_element, 0, 0, 0, 0, int(s->attributes.size()), 0};
    t.name_at = s->keep_name(prefix, local, &t.name_size);
    // Declarations count as attributes, as written: xmlns and xmlns:prefix.
    for (int i = 0; i < namespace_count; ++i) {
        txml_reader::state::attribute_record a{};
        a.name_at = s->keep_name(namespaces[2 * i] ? reinterpret_cast<const xmlChar*>("xmlns") : nullptr,
                                 namespaces[2 * i] ? namespaces[2 * i] : reinterpret_cast<const xmlChar*>("xmlns"),
                                 &a.name_size);
        const char* uri = reinterpret_cast<const char*>(namespaces[2 * i + 1]);
        a.value_size = uri ? qsizetype(std::strlen(uri)) : 0;
        a.value_at = s->keep(uri, a.value_size);
        s->attributes.push_back(a);
    }
    for (int i = 0; i < attribute_count; ++i) {
        const xmlChar* const* at = attributes + 5 * i;
        txml_reader::state::attribute_record a{};
        a.name_at = s->keep_name(at[1], at[0], &a.name_size);
        a.value_size = at[4] - at[3];
        a.value_at = s->keep(reinterpret_cast<const char*>(at[3]), a.value_size);
        s->attributes.push_back(a);
    }
    t.attribute_count = int(s->attributes.size()) - t.attribute_first;
    s->tokens.push_back(t);
}

void end_element(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    state_of(context)->push(txml_reader::end_element);
}

// Adjacent pieces of one text make one token.
void characters(void* context, const xmlChar* text, int size)
{
    txml_reader::state* s = state_of(context);
    if (!s->tokens.empty()) {
        txml_reader::state::token_record& last = s->tokens.back();
        if (last.kind == txml_reader::characters && last.text_at + last.text_size == s->bytes.size()) {
            s->bytes.append(reinterpret_cast<const char*>(text), size);
            last.text_size += size;
            return;
        }
    }
    txml_reader::state::token_record t{txml_reader::characters, 0, 0, 0, size, 0, 0};
    t.text_at = s->keep(reinterpret_cast<const char*>(text), size);
    s->tokens.push_back(t);
}

void comment(void* context, const xmlChar*)
{
    state_of(context)->push(txml_reader::other);
}

void instruction(void* context, const xmlChar*, const xmlChar*)
{
    state_of(context)->push(txml_reader::other);
}

// References stay unexpanded only for entities the parser does not know: nothing to keep.
void reference(void*, const xmlChar*) {}

xmlSAXHandler handlers()
{
    xmlSAXHandler h{};
    // The library's own handlers keep the document and its internal subset (entities).
    xmlSAXVersion(&h, 2);
    h.startElement = nullptr;
    h.endElement = nullptr;
    h.startElementNs = start_element;
    h.endElementNs = end_element;
    h.characters = characters;
    h.ignorableWhitespace = characters;
    h.cdataBlock = characters;
    h.comment = comment;
    h.processingInstruction = instruction;
    h.reference = reference;
    h.serror = keep_error;
    return h;
}

// Internal entities are expanded (the library bounds their growth); without the network and
// with the loader above nothing outside is read.
constexpr int parse_options = XML_PARSE_NONET | XML_PARSE_NOENT;

constexpr qsizetype chunk_size = 64 * 1024;

}  // namespace

qsizetype txml_reader::state::read_input(char* buffer, qsizetype size)
{
    if (device) {
        // A device may give less than asked before its end; the parser takes a short piece or
        // nothing as the end of the input.
        qsizetype got = 0;
        while (got < size) {
            const qint64 n = device->read(buffer + got, size - got);
            if (n <= 0)
                break;
            got += qsizetype(n);
        }
        return got;
    }
    const qsizetype n = std::min(size, document.size() - document_at);
    std::memcpy(buffer, document.constData() + document_at, size_t(n));
    document_at += n;
    return n;
}

// Parses the next chunk of the input; at its end the parser finishes.
void txml_reader::state::feed()
{
    thread_local std::vector<char> chunk(chunk_size);
    tokens.clear();
    attributes.clear();
    bytes.resize(0);
    next = 0;
    running = this;
    xmlSetGenericErrorFunc(nullptr, keep_loose);
    if (!parser) {
        // The encoding is told by the first four bytes.
        const qsizetype n = read_input(chunk.data(), 4);
        static const xmlSAXHandler sax = handlers();
        parser = xmlCreatePushParserCtxt(const_cast<xmlSAXHandler*>(&sax), nullptr, chunk.data(), int(n), nullptr);
        if (parser) {
            parser->_private = this;
            xmlCtxtUseOptions(parser, parse_options);
            if (n < 4)
                halted = xmlParseChunk(parser, chunk.data(), 0, 1) != 0;
        }
        input_done = !parser || n < 4;
    } else {
        const qsizetype n = read_input(chunk.data(), chunk_size);
        input_done = n == 0;
        // An input it cannot decode halts the parser with the document still well formed.
        halted = xmlParseChunk(parser, chunk.data(), int(n), input_done ? 1 : 0) != 0;
    }
    // The parser gives no more after a fatal error.
    if (!message.isNull() || halted)
        input_done = true;
    running = nullptr;
}

txml_reader::txml_reader(QIODevice* device)
    : m_state(std::make_unique<state>())
{
    refuse_external_everywhere();
    m_state->device = device;
}

txml_reader::txml_reader(const QByteArray& document)
    : m_state(std::make_unique<state>())
{
    refuse_external_everywhere();
    m_state->document = document;
}

txml_reader::~txml_reader()
{
    if (xmlParserCtxtPtr p = m_state->parser) {
        if (p->myDoc)
            xmlFreeDoc(p->myDoc);
        xmlFreeParserCtxt(p);
    }
}

txml_reader::token txml_reader::read_next()
{
    if (m_token == end_of_document)
        return m_token;
    state& s = *m_state;
    while (s.next == s.tokens.size()) {
        if (s.input_done) {
            finish();
            return m_token = end_of_document;
        }
        s.feed();
    }
    s.current = s.next++;
    return m_token = s.tokens[s.current].kind;
}

// The input read to its end or to the error the parser stopped at.
void txml_reader::finish()
{
    const state& s = *m_state;
    const bool failed = !s.parser || s.halted || !s.parser->wellFormed || !s.message.isNull();
    if (!failed)
        return;
    if (!s.message.isNull()) {
        m_error = s.message;
        m_error_line = s.line;
        return;
    }
    // The library repeats itself here: its first line says what failed.
    QString loose;
    for (const QString& line : s.loose.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (loose = line.simplified(); !loose.isEmpty())
            break;
    m_error = !s.minor.isNull() ? s.minor : loose.isEmpty() ? QStringLiteral("Document is empty") : loose;
    m_error_line = !s.minor.isNull() ? s.minor_line : s.parser ? std::max(1, xmlSAX2GetLineNumber(s.parser)) : 1;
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
    const state& s = *m_state;
    if (m_token != start_element || s.current >= s.tokens.size())
        return {};
    const state::token_record& t = s.tokens[s.current];
    return QByteArrayView(s.bytes.constData() + t.name_at, t.name_size);
}

QByteArrayView txml_reader::text() const
{
    const state& s = *m_state;
    if (m_token != characters || s.current >= s.tokens.size())
        return {};
    const state::token_record& t = s.tokens[s.current];
    return QByteArrayView(s.bytes.constData() + t.text_at, t.text_size);
}

bool txml_reader::attribute(const char* name, QString* value) const
{
    return attributes(&name, 1, value) != 0;
}

unsigned txml_reader::attributes(const char* const* names, int count, QString* values) const
{
    const state& s = *m_state;
    if (m_token != start_element || s.current >= s.tokens.size())
        return 0;
    const state::token_record& t = s.tokens[s.current];
    unsigned found = 0;
    // Compared by the qualified name as written; the first of a name counts.
    for (int k = t.attribute_first; k < t.attribute_first + t.attribute_count; ++k) {
        const state::attribute_record& a = s.attributes[size_t(k)];
        const QByteArrayView n(s.bytes.constData() + a.name_at, a.name_size);
        for (int i = 0; i < count; ++i) {
            if ((found & (1u << i)) || n != QByteArrayView(names[i]))
                continue;
            values[i].resize(0);
            append_utf16(values[i], QByteArrayView(s.bytes.constData() + a.value_at, a.value_size));
            found |= 1u << i;
            break;
        }
    }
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
