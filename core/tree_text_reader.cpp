#include <cstdlib>
#include <cstring>

#include "core/byte_stream.h"
#include "core/tree_text.h"
#include "core/tree_text_impl.h"

using namespace tree_text_impl;

namespace {

// Scanners over a run of memory: the first byte that ends or interrupts a name or value, or the
// end of the run. Names and bare values are short: a table lookup per byte, four bytes per step,
// lets the CPU run ahead. Quoted values are the long ones: eight bytes per step.

template <uint8_t Mask>
[[gnu::always_inline]] inline const uint8_t* scan_class(const uint8_t* p, const uint8_t* end)
{
    while (end - p >= 4) {
        if (cls[p[0]] & Mask)
            return p;
        if (cls[p[1]] & Mask)
            return p + 1;
        if (cls[p[2]] & Mask)
            return p + 2;
        if (cls[p[3]] & Mask)
            return p + 3;
        p += 4;
    }
    while (p < end && !(cls[*p] & Mask))
        ++p;
    return p;
}

// Name: a separator or NUL.
[[gnu::always_inline]] inline const uint8_t* scan_name(const uint8_t* p, const uint8_t* end)
{
    return scan_class<CLS_SEP | CLS_STOP>(p, end);
}

// Bare value: TAB, LF, CR, blank, closing brace, backslash or NUL.
[[gnu::always_inline]] inline const uint8_t* scan_bare(const uint8_t* p, const uint8_t* end)
{
    return scan_class<CLS_BARE_END | CLS_STOP>(p, end);
}

// Non-zero in the high bit of each byte of w that is zero.
[[gnu::always_inline]] inline uint64_t zero_bytes(uint64_t w)
{
    constexpr uint64_t ones = 0x0101010101010101ull;
    constexpr uint64_t highs = 0x8080808080808080ull;
    return (w - ones) & ~w & highs;
}

// Quoted piece: the quote, a backslash or NUL.
[[gnu::always_inline]] inline const uint8_t* scan_quoted(const uint8_t* p, const uint8_t* end,
                                                         uint8_t quote)
{
    constexpr uint64_t ones = 0x0101010101010101ull;
    const uint64_t q = ones * quote;
    const uint64_t b = ones * uint8_t('\\');
    while (end - p >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        // Any zero, quote or backslash byte in the word: the exact one is found below.
        if (zero_bytes(w) | zero_bytes(w ^ q) | zero_bytes(w ^ b))
            break;
        p += 8;
    }
    while (p < end && *p != quote && !(cls[*p] & CLS_STOP))
        ++p;
    return p;
}

// Reader: scans a memory stream in place; other streams are read a byte at a time. What the
// parse did not use goes back to the stream at the end.

// A name or value being read. While it is one unbroken run of the stream's own memory it only
// points there; anything else (escapes, joined pieces, bytes from the push-back) copies it into
// the buffer. At most TREE_TEXT_MAX bytes are kept.
class TextSlot
{
public:
    void clear()
    {
        m_ptr = m_buf;
        m_len = 0;
        m_ref = false;
    }
    void add(const uint8_t* p, size_t n, bool stable)
    {
        if (n == 0)
            return;
        if (m_len == 0 && stable) {
            refer(p, n);
            return;
        }
        if (m_ref) {
            std::memcpy(m_buf, m_ptr, m_len);
            m_ptr = m_buf;
            m_ref = false;
        }
        size_t room = TREE_TEXT_MAX - m_len;
        if (n > room) {
            n = room;
            m_cut = true;
        }
        std::memcpy(m_buf + m_len, p, n);
        m_len += n;
    }
    void add(uint8_t c) { add(&c, 1, false); }
    // The whole text is one run of stable memory.
    void refer(const uint8_t* p, size_t n)
    {
        m_ptr = reinterpret_cast<const char*>(p);
        m_len = n < TREE_TEXT_MAX ? n : TREE_TEXT_MAX;
        m_ref = true;
        if (n > TREE_TEXT_MAX)
            m_cut = true;
    }
    const char* data() const { return m_ptr; }
    size_t size() const { return m_len; }
    // Some text of this slot, since it was made, was longer than TREE_TEXT_MAX and was cut.
    bool was_cut() const { return m_cut; }

private:
    char m_buf[TREE_TEXT_MAX];
    const char* m_ptr = m_buf;
    size_t m_len = 0;
    bool m_ref = false;
    bool m_cut = false;
};

class Reader
{
public:
    explicit Reader(byte_stream* s) : m_stream(s) {}
    ~Reader() { give_back(); }

    uint8_t get() { return m_p < m_end ? *m_p++ : refill(); }
    // Only after a get() that returned a byte other than 0.
    void unget() { --m_p; }
    // Consumes the next byte when it is c and already at hand.
    bool take_if(uint8_t c)
    {
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }

    uint8_t next_token()
    {
        // Blanks within the current run are passed in registers; comments, NUL and the end of
        // a run take the general way.
        const uint8_t* p = m_p;
        const uint8_t* e = m_end;
        while (p < e) {
            uint8_t c = *p;
            if (cls[c] & CLS_BLANK) {
                ++p;
                continue;
            }
            if (c == '#')
                break;
            m_p = p + 1;
            return c;
        }
        m_p = p;
        for (;;) {
            uint8_t c = get();
            if (cls[c] & CLS_BLANK)
                continue;
            if (c != '#')
                return c;
            skip_line();
        }
    }

    // A name: up to the next separator (left unread) or the end of data.
    size_t read_name()
    {
        // Nearly every name is one run of memory ended by its separator.
        const uint8_t* q = scan_name(m_p, m_end);
        if (q < m_end && m_from_memory && *q) {
            name.refer(m_p, size_t(q - m_p));
            m_p = q;  // the separator stays unread
            return name.size();
        }
        name.clear();
        for (;;) {
            const uint8_t* q = scan_name(m_p, m_end);
            name.add(m_p, size_t(q - m_p), m_from_memory);
            m_p = q;
            uint8_t c = get();
            if (c == 0)
                break;
            if (cls[c] & CLS_SEP) {
                unget();
                break;
            }
            name.add(c);
        }
        return name.size();
    }

    // Bare value; returns the code (0 or a bad escape).
    int read_bare()
    {
        const uint8_t* q = scan_bare(m_p, m_end);
        if (q < m_end && m_from_memory && (cls[*q] & CLS_BARE_END)) {
            value.refer(m_p, size_t(q - m_p));
            m_p = q;  // the end character stays unread
            return hek_err::OK;
        }
        value.clear();
        for (;;) {
            const uint8_t* q = scan_bare(m_p, m_end);
            value.add(m_p, size_t(q - m_p), m_from_memory);
            m_p = q;
            uint8_t c = get();
            if (c == 0)
                break;
            if (cls[c] & CLS_BARE_END) {
                unget();
                break;
            }
            const int e = add_char(c);
            if (e == ESC_ERROR)
                return hek_err::TREE_BAD_ESCAPE;
            if (e == ESC_END)
                break;
        }
        return hek_err::OK;
    }

    // Quoted value in pieces; the opening quote has been read.
    int read_quoted(uint8_t quote)
    {
        const uint8_t* q = scan_quoted(m_p, m_end, quote);
        if (q < m_end && m_from_memory && *q == quote) {
            value.refer(m_p, size_t(q - m_p));
            m_p = q + 1;
            uint8_t c = next_token();
            if (c != quote) {
                if (c)
                    unget();
                return hek_err::OK;
            }
            // Joined pieces: go on in the general way from the next piece.
        } else {
            value.clear();
        }
        for (;;) {
            for (;;) {
                const uint8_t* q = scan_quoted(m_p, m_end, quote);
                value.add(m_p, size_t(q - m_p), m_from_memory);
                m_p = q;
                uint8_t c = get();
                if (c == 0 || c == quote)
                    break;
                const int e = add_char(c);
                if (e == ESC_ERROR)
                    return hek_err::TREE_BAD_ESCAPE;
                if (e == ESC_END)
                    break;
            }
            uint8_t c = next_token();
            if (c != quote) {
                if (c)
                    unget();
                break;
            }
        }
        return hek_err::OK;
    }

    // Puts unused bytes back: a memory stream is moved back, push-back bytes are returned.
    void give_back()
    {
        size_t rest = size_t(m_end - m_p);
        if (rest) {
            if (m_from_memory)
                bstream_memory_advance(m_stream, -int64_t(rest));
            else
                bstream_unread(m_stream, m_p, uint32_t(rest));
        }
        m_p = m_end;
    }

    TextSlot name;
    TextSlot value;

private:
    enum { ESC_BYTE, ESC_END, ESC_ERROR };

    // Adds c to the value, or the byte of the escape it opens; ESC_END or ESC_ERROR end it.
    int add_char(uint8_t c)
    {
        if (c != '\\') {
            value.add(c);
            return ESC_BYTE;
        }
        uint8_t b;
        const int e = escape(&b);
        if (e == ESC_BYTE)
            value.add(b);
        return e;
    }

    int escape(uint8_t* out)
    {
        uint8_t e = get();
        switch (e) {
        case 0: return ESC_END;
        case 'b': *out = 0x08; return ESC_BYTE;
        case 'n': *out = 0x0A; return ESC_BYTE;
        case 'r': *out = 0x0D; return ESC_BYTE;
        case 't': *out = 0x09; return ESC_BYTE;
        default: break;
        }
        int hi = hex_value(e);
        if (hi < 0) {
            *out = e;
            return ESC_BYTE;
        }
        int lo = hex_value(get());
        if (lo < 0)
            return ESC_ERROR;
        *out = uint8_t(hi << 4 | lo);
        return *out ? ESC_BYTE : ESC_END;
    }

    void skip_line()
    {
        for (;;) {
            const uint8_t* q = m_p;
            while (q < m_end && *q && *q != '\n' && *q != '\r')
                ++q;
            m_p = q;
            uint8_t c = get();
            if (c == 0 || c == '\n' || c == '\r')
                return;
        }
    }

    uint8_t refill()
    {
        if (m_stream->pushback_count) {
            uint32_t n = m_stream->pushback_count;
            std::memcpy(m_local, m_stream->pushback, n);
            m_stream->pushback_count = 0;
            return start(m_local, n, false);
        }
        const uint8_t* data = nullptr;
        uint32_t avail = 0;
        if (bstream_memory_peek(m_stream, &data, &avail)) {
            if (avail == 0 || !bstream_memory_advance(m_stream, avail))
                return 0;
            return start(data, avail, true);
        }
        int code = hek_err::OK;
        if (bstream_read(m_stream, m_local, 1, &code) != 1)
            return 0;
        return start(m_local, 1, false);
    }

    uint8_t start(const uint8_t* data, size_t n, bool memory)
    {
        m_p = data;
        m_end = data + n;
        m_from_memory = memory;
        return *m_p++;
    }

    byte_stream* m_stream;
    const uint8_t* m_p = nullptr;
    const uint8_t* m_end = nullptr;
    bool m_from_memory = false;
    uint8_t m_local[BSTREAM_PUSHBACK_SIZE];
};

int read_sequence(Reader& r, NodeArena& arena, tree_node** first)
{
    // Per open brace level, where the next node is linked: the parent's child pointer at first,
    // then the last sibling's next pointer.
    tree_node** links[TREE_MAX_DEPTH + 1];
    int depth = 0;
    links[0] = first;

    for (;;) {
        uint8_t c = r.next_token();
        if (depth > 0) {
            if (c == '}') {
                --depth;
                continue;
            }
            if (c == 0)
                return hek_err::TREE_NO_CLOSING_BRACE;
        } else if (c == 0) {
            return hek_err::OK;
        }
        r.unget();
        if (r.read_name() == 0)
            return hek_err::OK;  // a stray separator ends the text; keep what was read
        if (!r.take_if('=') && r.next_token() != '=')
            return hek_err::TREE_NO_EQUALS;
        c = r.next_token();  // mostly the value's first byte right after the equals sign
        if (c == 0)
            return hek_err::TREE_END_AFTER_EQUALS;
        int rc = hek_err::OK;
        bool has_value = true;
        bool opens = false;
        if (c == ';') {
            has_value = false;
        } else if (c == '\'' || c == '"') {
            rc = r.read_quoted(c);
        } else if (c == '{') {
            has_value = false;
            opens = true;
        } else {
            r.unget();
            rc = r.read_bare();
        }
        if (rc != hek_err::OK)
            return rc;
        tree_node* node = make_node(r.name.data(), r.name.size(), r.value.data(),
                                    has_value ? r.value.size() : 0, &arena);
        if (!node)
            return hek_err::OUT_OF_MEMORY;
        *links[depth] = node;
        links[depth] = &node->next;
        if (opens) {
            if (depth == TREE_MAX_DEPTH)
                return hek_err::TREE_NO_CLOSING_BRACE;
            links[++depth] = &node->child;
        }
    }
}

}  // namespace

int tree_read(byte_stream* stream, tree_node** first, bool* cut)
{
    if (first)
        *first = nullptr;
    if (cut)
        *cut = false;
    if (!stream || stream->magic != BSTREAM_MAGIC || !first)
        return hek_err::BAD_ARGUMENT;
    // Sizes the node blocks; only a memory stream can tell how much text follows.
    const uint8_t* data = nullptr;
    uint32_t expected = 0;
    if (!bstream_memory_peek(stream, &data, &expected))
        expected = 0;
    uint8_t head[3];
    uint32_t got = 0;
    int rc = hek_err::OK;
    while (got < 3) {
        uint32_t n = bstream_read(stream, head + got, 3 - got, &rc);
        if (rc != hek_err::OK)
            return rc;
        if (n == 0)
            return hek_err::BSTREAM_END_OF_DATA;
        got += n;
    }
    if (std::memcmp(head, UTF8_BOM, 3) != 0)
        bstream_unread(stream, head, 3);

    Reader r(stream);
    uint8_t c = r.next_token();
    if (c == 0)
        return hek_err::BSTREAM_END_OF_DATA;
    if (cls[c] & CLS_SEP)
        return hek_err::TREE_BAD_NAME;
    r.unget();
    NodeArena arena(expected);
    tree_node* tree = nullptr;
    rc = read_sequence(r, arena, &tree);
    r.give_back();
    if (cut)
        *cut = r.name.was_cut() || r.value.was_cut();
    if (rc == hek_err::OK && !tree)
        rc = hek_err::BSTREAM_END_OF_DATA;
    if (rc != hek_err::OK) {
        tree_free(tree);
        return rc;
    }
    *first = tree;
    return hek_err::OK;
}

int tree_parse_text(const char* text, tree_node** first, bool* cut)
{
    if (first)
        *first = nullptr;
    if (cut)
        *cut = false;
    if (!text || !first)
        return hek_err::BAD_ARGUMENT;
    size_t len = std::strlen(text);
    if (len == 0)
        return hek_err::BSTREAM_END_OF_DATA;
    byte_stream* s = bstream_new_memory(text, uint32_t(len), false);
    if (!s)
        return hek_err::BSTREAM_NO_STREAM;
    int rc = tree_read(s, first, cut);
    bstream_free(s);
    return rc;
}

