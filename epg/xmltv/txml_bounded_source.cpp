/*
 * Filters an XML document while it is being read, so that the reader behind it gets comments
 * emptied and long texts cut short. readData() pulls chunks from the source, filter() settles the
 * coding and splits the bytes into units, and unit() runs a state machine that puts or drops them.
 * pass_run() is a shortcut for plain runs of bytes and must agree with unit(). The state is kept
 * in members because a chunk may end anywhere, even inside a character or a tag's opening. Dropped
 * line breaks are noted for source_line().
 */
#include "epg/xmltv/txml_bounded_source.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr qint64 kChunk = 64 * 1024;
// A cut falls inside a character or an entity reference at most this many units before its
// end; further units are dropped even so.
constexpr int kUtf8Tail = 3;
constexpr int kReferenceTail = 4096;

}  // namespace

txml_bounded_source::txml_bounded_source(QIODevice* source, qsizetype keep)
    : m_source(source), m_keep(std::max<qsizetype>(keep, 1))
{
}

qint64 txml_bounded_source::bytesAvailable() const
{
    return QIODevice::bytesAvailable() + (m_out.size() - m_out_pos) +
           (m_source_done ? 0 : m_source->bytesAvailable());
}

qint64 txml_bounded_source::source_line(qint64 line) const
{
    qint64 extra = 0;
    for (const auto& [from, lines] : m_drops) {
        if (from > line)
            break;
        extra = lines;
    }
    return line + extra;
}

qint64 txml_bounded_source::readData(char* data, qint64 max_size)
{
    // A chunk may be dropped whole, as inside a long comment. Returning 0 then would look like the
    // end of the document, so the loop reads on until there is output or the source ends.
    while (m_out_pos >= m_out.size() && !m_source_done) {
        m_out.clear();
        m_out_pos = 0;
        QByteArray chunk(kChunk, Qt::Uninitialized);
        const qint64 n = m_source->read(chunk.data(), kChunk);
        if (n <= 0) {
            m_source_done = true;
            if (m_coding == coding::unknown)
                detect();
            // Half a unit at the end: the XML reader's to refuse.
            filter(nullptr, 0);
            m_out += m_raw;
            m_raw.clear();
            break;
        }
        filter(chunk.constData(), qsizetype(n));
    }
    const qint64 n = std::min<qint64>(max_size, m_out.size() - m_out_pos);
    std::copy_n(m_out.constData() + m_out_pos, n, data);
    m_out_pos += n;
    return n;
}

void txml_bounded_source::detect()
{
    const auto byte = [this](int i) { return i < m_raw.size() ? uchar(m_raw[i]) : -1; };
    const int b0 = byte(0), b1 = byte(1), b2 = byte(2), b3 = byte(3);
    // FF FE opens both UTF-16 and UTF-32 little-endian; two zero bytes after it mean the latter,
    // which passes unfiltered.
    const bool wide4 = b2 == 0 && b3 == 0;
    if (b0 == 0 && b1 == 0)
        m_coding = coding::as_is;  // UTF-32 big-endian
    else if ((b0 == 0xFF && b1 == 0xFE) || (b0 == '<' && b1 == 0))
        m_coding = wide4 ? coding::as_is : coding::utf16le;
    else if ((b0 == 0xFE && b1 == 0xFF) || (b0 == 0 && b1 == '<'))
        m_coding = coding::utf16be;
    else
        m_coding = coding::bytes;
}

void txml_bounded_source::filter(const char* data, qsizetype size)
{
    if (m_coding == coding::bytes && m_raw.isEmpty()) {
        // Nothing held back: filtered straight from the caller's bytes.
        filter_units(reinterpret_cast<const uchar*>(data), size, 1);
        return;
    }
    m_raw.append(data, size);
    if (m_coding == coding::unknown) {
        if (m_raw.size() < 4 && !m_source_done)
            return;
        detect();
    }
    if (m_coding == coding::as_is) {
        m_out += m_raw;
        m_raw.clear();
        return;
    }
    const qsizetype width = m_coding == coding::bytes ? 1 : 2;
    // An odd byte of UTF-16 waits for the next chunk: of 5 bytes 4 are filtered and 1 stays in
    // m_raw.
    const qsizetype whole = m_raw.size() / width * width;
    filter_units(reinterpret_cast<const uchar*>(m_raw.constData()), whole, width);
    m_raw.remove(0, whole);
}

void txml_bounded_source::filter_units(const uchar* p, qsizetype size, qsizetype width)
{
    // At most every unit, the ']' or '-' held back before them and the end of a comment or
    // CDATA section.
    const qsizetype at = m_out.size();
    m_out.resize(at + size + width * (qsizetype(m_dashes) + 3));
    // put() and pass_run() write through this pointer unchecked, so m_out must not be resized
    // before the truncate below.
    m_put = m_out.data() + at;
    for (qsizetype i = 0; i < size;) {
        if (width == 1) {
            if (const qsizetype n = pass_run(p + i, size - i)) {
                i += n;
                continue;
            }
        }
        const char16_t u = width == 1                      ? char16_t(p[i])
                           : m_coding == coding::utf16le ? char16_t(p[i] | p[i + 1] << 8)
                                                         : char16_t(p[i] << 8 | p[i + 1]);
        unit(u);
        i += width;
    }
    m_out.truncate(m_put - m_out.constData());
    m_put = nullptr;
}

qsizetype txml_bounded_source::pass_run(const uchar* data, qsizetype size)
{
    // Up to the next unit that changes the state, as unit() would pass each of them.
    const auto run_until = [&](auto stops) {
        qsizetype n = 0;
        while (n < size && !stops(data[n]))
            ++n;
        return n;
    };
    qsizetype n = 0;
    switch (m_state) {
    case state::text: {
        // Only up to the cut; from there unit() decides byte by byte what may still pass.
        const qsizetype room = m_keep - m_run;
        if (room <= 0)
            return 0;
        const auto* lt = static_cast<const uchar*>(std::memchr(data, '<', size_t(std::min(size, room))));
        n = lt ? lt - data : std::min(size, room);
        // The last '&' or ';' of the run tells whether a reference is open at its end.
        for (qsizetype i = n; i-- > 0;)
            if (data[i] == '&' || data[i] == ';') {
                m_in_reference = data[i] == '&';
                break;
            }
        m_run += n;
        break;
    }
    case state::markup: {
        // The characters markup_char() acts on; one added there must be added here too, or the run
        // would skip it.
        static constexpr auto stops = [] {
            std::array<bool, 256> t{};
            for (uchar c : {'"', '\'', '<', '>', '['})
                t[c] = true;
            return t;
        }();
        n = run_until([](uchar c) { return stops[c]; });
        break;
    }
    case state::quoted: {
        const auto* q = static_cast<const uchar*>(std::memchr(data, m_quote, size_t(size)));
        n = q ? q - data : size;
        break;
    }
    default:
        return 0;
    }
    std::memcpy(m_put, data, size_t(n));
    m_put += n;
    m_lines += std::count(data, data + n, uchar('\n'));
    return n;
}

void txml_bounded_source::put(char16_t u)
{
    if (m_coding == coding::bytes) {
        *m_put++ = char(u);
    } else if (m_coding == coding::utf16le) {
        *m_put++ = char(u & 0xFF);
        *m_put++ = char(u >> 8);
    } else {
        *m_put++ = char(u >> 8);
        *m_put++ = char(u & 0xFF);
    }
    if (u == u'\n')
        ++m_lines;
}

void txml_bounded_source::dropped(char16_t u)
{
    if (u != u'\n')
        return;
    ++m_dropped_lines;
    if (!m_drops.isEmpty() && m_drops.last().first == m_lines)
        m_drops.last().second = m_dropped_lines;
    else
        m_drops.append({m_lines, m_dropped_lines});
}

// Passes the first m_keep units of a run, then at most the end of the character or reference the
// cut fell in. With m_keep 2, "a&amp;b" comes out as "a&amp;", since a bare "&" would leave the
// document ill-formed. With m_keep 1, the UTF-8 bytes C3 A9 both pass: C3 fills the run and A9
// follows as its continuation.
void txml_bounded_source::content(char16_t u, bool cdata)
{
    bool pass = m_run < m_keep;
    if (pass) {
        ++m_run;
    } else if (m_tail >= 0) {
        // Past the cut only what ends the character or the reference it fell in.
        const bool utf8_continuation = m_coding == coding::bytes && (u & 0xC0) == 0x80 && m_tail < kUtf8Tail;
        const bool low_surrogate = m_after_high_surrogate && u >= 0xDC00 && u <= 0xDFFF;
        // A reference runs to its ';' (or the next markup), as the XML reader reads it.
        const bool reference = !cdata && m_in_reference && m_tail < kReferenceTail;
        pass = utf8_continuation || low_surrogate || reference;
        // Once a unit is dropped, -1 keeps out the rest of the run, even later bytes that look
        // like a continuation.
        m_tail = pass ? m_tail + 1 : -1;
    }
    if (!pass) {
        dropped(u);
        return;
    }
    put(u);
    m_after_high_surrogate = m_coding != coding::bytes && u >= 0xD800 && u <= 0xDBFF;
    if (u == u'&')
        m_in_reference = !cdata;
    else if (u == u';')
        m_in_reference = false;
}

// The characters that change the state are ASCII, so single bytes and UTF-16 units share the same
// tests.
void txml_bounded_source::unit(char16_t u)
{
    const auto to_text = [this] {
        // Each return starts a new run, so texts parted by a tag or a comment get m_keep units
        // each.
        m_state = m_in_subset ? state::subset : state::text;
        m_run = 0;
        m_tail = 0;
        m_in_reference = false;
        m_after_high_surrogate = false;
    };
    const auto markup_char = [&](char16_t c) {
        if (c == u'"' || c == u'\'') {
            m_quote = c;
            m_state = state::quoted;
        } else if (c == u'>') {
            to_text();
        } else if (c == u'<') {
            m_state = state::after_lt;
            m_head.clear();
        } else if (c == u'[' && m_head.startsWith(QLatin1String("!D"))) {
            // m_head stays "!D" once the tag's start is read, which tells the document type from
            // other tags.
            m_in_subset = true;
            m_state = state::subset;
        }
    };
    static const QString comment_open = QStringLiteral("!--");
    static const QString cdata_open = QStringLiteral("![CDATA[");

    switch (m_state) {
    case state::text:
        if (u == u'<') {
            put(u);
            m_state = state::after_lt;
            m_head.clear();
            return;
        }
        content(u, false);
        return;
    case state::after_lt:
        put(u);
        m_head += QChar(u);
        // A '!' begins both a comment and CDATA, so m_head grows until it is complete or fits
        // neither; as a member it also survives the end of a chunk.
        if (comment_open.startsWith(m_head)) {
            if (m_head.size() == comment_open.size()) {
                m_state = state::comment;
                m_dashes = 0;
            }
            return;
        }
        if (m_head.size() == 1 && u == u'?') {
            // A processing instruction may hold anything up to its "?>".
            m_state = state::instruction;
            m_dashes = 0;
            return;
        }
        if (cdata_open.startsWith(m_head)) {
            if (m_head.size() == cdata_open.size()) {
                to_text();
                m_state = state::cdata;
                m_dashes = 0;
            }
            return;
        }
        m_state = state::markup;
        markup_char(u);
        return;
    case state::markup:
        put(u);
        markup_char(u);
        return;
    case state::subset:
        // Quoted entity values are read in the quoted state, so a ']' inside one does not end the
        // subset here.
        put(u);
        if (u == u'<') {
            m_state = state::after_lt;
            m_head.clear();
        } else if (u == u']') {
            // The rest of the document type's tag, up to its '>'.
            m_in_subset = false;
            m_state = state::markup;
        }
        return;
    case state::instruction:
        put(u);
        if (u == u'>' && m_dashes)
            to_text();
        m_dashes = u == u'?';
        return;
    case state::quoted:
        put(u);
        if (u == m_quote)
            m_state = state::markup;
        return;
    case state::comment:
        if (u == u'-') {
            ++m_dashes;
            return;
        }
        if (u == u'>' && m_dashes >= 2) {
            // The reader gets an empty comment: its opening has already passed, and extra dashes,
            // as in "--->", are left out.
            put(u'-');
            put(u'-');
            put(u'>');
            to_text();
            return;
        }
        m_dashes = 0;
        dropped(u);
        return;
    case state::cdata:
        if (u == u']') {
            ++m_dashes;
            return;
        }
        if (u == u'>' && m_dashes >= 2) {
            // Only the last two brackets close the section; of "]]]>" the first is text and counts
            // towards the cut.
            for (int i = 2; i < m_dashes; ++i)
                content(u']', true);
            put(u']');
            put(u']');
            put(u'>');
            to_text();
            return;
        }
        // No end after all: the brackets held back were text and go before this unit, so "a]b"
        // keeps its order.
        for (int i = 0; i < m_dashes; ++i)
            content(u']', true);
        m_dashes = 0;
        content(u, true);
        return;
    }
}
