/*
 * Builds an XML element tree by value and writes it as indented text. write_document() sets the
 * stream to UTF-8, puts the declaration and calls write(), which recurses through the children.
 * Texts and attribute values go through the escape functions; names are written as they are.
 */
#include "epg/xmltv/txml_element.h"

#include <QTextStream>

namespace {

constexpr char line_end[] = "\r\n";

QString xml_chars_only(const QString& text)
{
    QString out = text;
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = out[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(out[i + 1].unicode())) {
            // A proper pair stays, and both halves are skipped; a half alone fails the test below
            // and becomes a blank.
            ++i;
            continue;
        }
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c < 0xD800) ||
                             (c >= 0xE000 && c <= 0xFFFD);
        if (!allowed)
            out[i] = QLatin1Char(' ');
    }
    return out;
}

}  // namespace

void txml_element::clear()
{
    name.clear();
    text.clear();
    children.clear();
    attributes.clear();
}

void txml_element::add_attribute(const QString& attribute, const QString& value)
{
    attributes.append({attribute, value});
}

void txml_element::add_child(const txml_element& element)
{
    // A copy is stored, so fill the element first: what is added to it later does not reach the
    // tree.
    children.append(element);
}

QString txml_element::escape_text(const QString& text)
{
    QString out = xml_chars_only(text);
    // '&' goes first, or the one in a fresh "&lt;" would be escaped again, to "&amp;lt;".
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return out;
}

QString txml_element::escape_attribute(const QString& text)
{
    QString out = escape_text(text);
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

void txml_element::write(QTextStream& stream, int indent, int step) const
{
    const QString blanks = indent > 0 ? QString(indent, QLatin1Char(' ')) : QString();
    stream << blanks << '<' << name;
    for (const auto& [attribute, value] : attributes)
        if (!attribute.isEmpty())
            stream << ' ' << attribute << '=' << escape_attribute(value);
    if (!children.isEmpty() || !text.isEmpty()) {
        stream << '>';
        // An element with both children and text writes only the children. Text stays on the line
        // of its tags, so the layout adds no blanks to it.
        if (children.isEmpty()) {
            stream << escape_text(text);
        } else {
            stream << line_end;
            for (const txml_element& child : children)
                child.write(stream, indent + step, step);
            stream << blanks;
        }
        stream << "</" << name << '>';
    } else {
        stream << "/>";
    }
    stream << line_end;
}

void txml_element::write_document(QTextStream& stream, int step) const
{
    stream.setEncoding(QStringConverter::Utf8);
    stream << "<?xml version=\"1.0\" encoding=\"utf-8\"?>" << line_end;
    write(stream, 0, step);
}
