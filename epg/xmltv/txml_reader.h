#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

class QIODevice;

// A pull reader of an XML document on libxml2's push parser: names, attribute values and texts
// in UTF-8, nothing fetched that the document names (no network, no external entity, no external
// DTD), internal entities expanded under the library's bounds. An empty element gives its start
// and its end token, as a written-out one does.
class txml_reader
{
public:
    enum token { start_element, end_element, characters, other, end_of_document };

    // Reads from an open device, which must outlive the reader.
    explicit txml_reader(QIODevice* device);
    explicit txml_reader(const QByteArray& document);
    ~txml_reader();
    txml_reader(const txml_reader&) = delete;
    txml_reader& operator=(const txml_reader&) = delete;

    token read_next();
    token current() const { return m_token; }
    bool at_end() const { return m_token == end_of_document; }
    bool is_end_element() const { return m_token == end_element; }

    // Reads up to the next start element (true) or the end of the current element (false).
    bool read_next_start_element();
    // From a start element to its end element.
    void skip_current_element();

    // The element's qualified name, as written: no namespace processing.
    QByteArrayView qualified_name() const;
    // The character data, CDATA or white space read last: adjacent pieces come as one token or
    // as several.
    QByteArrayView text() const;
    // The current start element's attribute of exactly this qualified name, when it has one.
    bool attribute(const char* name, QString* value) const;
    // The attributes of these names in one walk: bit i of the result tells that names[i] was
    // found, its value then in values[i] (at most 32 names).
    unsigned attributes(const char* const* names, int count, QString* values) const;

    // Appends the UTF-16 form of a UTF-8 text to out, in the room out already has where it
    // suffices (a byte order mark kept as a character, as QString::fromUtf8 keeps it).
    static void append_utf16(QString& out, QByteArrayView utf8);

    bool has_error() const { return !m_error.isNull(); }
    // The parser's own message and the line it gave.
    QString error_string() const { return m_error; }
    qint64 line_number() const { return m_error_line; }

    struct state;

private:
    void finish();

    std::unique_ptr<state> m_state;
    token m_token = other;
    QString m_error;
    qint64 m_error_line = 0;
};
