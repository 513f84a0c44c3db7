// The XMLTV reader's bounded source, with a cut after a few units: whatever the XML reader reads
// whole from the document, it reads from the filtered one too, with the same elements and
// attributes in the same order; only texts are shorter and comments empty.
#include <algorithm>
#include <cstdint>

#include <QBuffer>
#include <QByteArray>
#include <QStringList>
#include <QXmlStreamReader>

#include "epg/xmltv/txml_bounded_source.h"

namespace {

// The elements and attributes the reader saw, and whether it read the document to its end.
bool structure(QXmlStreamReader& xml, QStringList* out)
{
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            QString line = QLatin1Char('<') + xml.qualifiedName().toString();
            for (const QXmlStreamAttribute& a : xml.attributes())
                line += QLatin1Char(' ') + a.qualifiedName().toString() + QLatin1Char('=') + a.value().toString();
            out->append(line);
            break;
        }
        case QXmlStreamReader::EndElement:
            out->append(QStringLiteral("</") + xml.qualifiedName().toString());
            break;
        default:
            break;
        }
    }
    return !xml.hasError();
}

// Control characters that XML does not allow, in bytes or in UTF-16 units: the XML reader takes
// some of them where they cannot stand, so such documents prove nothing.
bool has_control(const QByteArray& bytes)
{
    const bool wide = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") ||
                      bytes.startsWith(QByteArray("<\0", 2)) || bytes.startsWith(QByteArray("\0<", 2));
    const bool little = bytes.startsWith("\xFF\xFE") || bytes.startsWith(QByteArray("<\0", 2));
    const auto bad = [](unsigned u) { return u < 0x20 && u != '\t' && u != '\n' && u != '\r'; };
    if (!wide)
        return std::any_of(bytes.begin(), bytes.end(), [&](char c) { return bad(uchar(c)); });
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned u = little ? uchar(bytes[i]) | uchar(bytes[i + 1]) << 8 : uchar(bytes[i]) << 8 | uchar(bytes[i + 1]);
        if (bad(u))
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    const qsizetype keep = 1 + data[0] % 64;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    if (has_control(bytes))
        return 0;

    QXmlStreamReader whole(bytes);
    whole.setNamespaceProcessing(false);
    QStringList expected;
    if (!structure(whole, &expected))
        return 0;

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    txml_bounded_source source(&buffer, keep);
    source.open(QIODevice::ReadOnly);
    QXmlStreamReader filtered(&source);
    filtered.setNamespaceProcessing(false);
    QStringList seen;
    if (!structure(filtered, &seen) || seen != expected)
        __builtin_trap();
    return 0;
}
