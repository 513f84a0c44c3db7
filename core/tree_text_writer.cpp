#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "core/byte_stream.h"
#include "core/tree_text.h"
#include "core/tree_text_impl.h"

using namespace tree_text_impl;

namespace {

// Writer: builds text in a block and hands it to the stream (or keeps it, for tree_to_text).

class Writer
{
public:
    explicit Writer(byte_stream* s) : m_stream(s) {}
    // Into a buffer of `cap` bytes from malloc (or none), which the writer owns from here on.
    Writer(char* buf, size_t cap) : m_stream(nullptr), m_buf(buf), m_cap(buf ? cap : 0) {}
    ~Writer() { std::free(m_buf); }

    int rc = hek_err::OK;
    bool cut = false;

    // Room for n more bytes at end(); false (rc set) when the stream failed or memory ran out.
    bool reserve(size_t n)
    {
        if (m_cap - m_len >= n)
            return true;
        if (m_stream && m_len && !flush())
            return false;
        if (m_cap - m_len >= n)
            return true;
        size_t cap = m_cap ? m_cap : (m_stream ? BLOCK : 1024);
        while (cap - m_len < n)
            cap *= 2;
        auto* b = static_cast<char*>(std::realloc(m_buf, cap));
        if (!b) {
            rc = hek_err::OUT_OF_MEMORY;
            return false;
        }
        m_buf = b;
        m_cap = cap;
        return true;
    }
    char* end() { return m_buf + m_len; }
    void advance(size_t n) { m_len += n; }

    bool put(const void* data, size_t n)
    {
        if (!reserve(n))
            return false;
        std::memcpy(end(), data, n);
        m_len += n;
        return true;
    }
    bool put(char c) { return put(&c, 1); }

    bool indent(size_t count)
    {
        while (count) {
            size_t n = count < 256 ? count : 256;
            if (!reserve(n))
                return false;
            std::memset(end(), ' ', n);
            m_len += n;
            count -= n;
        }
        return true;
    }

    bool flush()
    {
        if (!m_stream || m_len == 0)
            return rc == hek_err::OK;
        int code = hek_err::OK;
        uint32_t done = bstream_write(m_stream, m_buf, uint32_t(m_len), &code);
        if (code == hek_err::OK && done != m_len)
            code = hek_err::BSTREAM_END_OF_DATA;
        m_len = 0;
        if (code != hek_err::OK)
            rc = code;
        return rc == hek_err::OK;
    }

    // Hands the text over as a NUL-terminated malloc'd buffer.
    char* take(size_t* length)
    {
        if (!put('\0'))
            return nullptr;
        *length = m_len - 1;
        char* b = m_buf;
        if (char* shrunk = static_cast<char*>(std::realloc(b, m_len)))
            b = shrunk;
        m_buf = nullptr;
        m_len = m_cap = 0;
        return b;
    }

    const char* data() const { return m_buf; }
    size_t length() const { return m_len; }
    // Gives the buffer up (its capacity in *cap) without freeing it.
    char* release(size_t* cap)
    {
        char* b = m_buf;
        *cap = m_cap;
        m_buf = nullptr;
        m_len = m_cap = 0;
        return b;
    }

private:
    static constexpr size_t BLOCK = 64 * 1024;
    byte_stream* m_stream;
    char* m_buf = nullptr;
    size_t m_len = 0;
    size_t m_cap = 0;
};

// A value of `full` bytes in any of its forms.
bool write_value(Writer& w, const char* text, size_t full)
{
    auto* v = reinterpret_cast<const uint8_t*>(text);
    size_t n = cut_length(v, full);
    uint8_t seen = 0;
    for (size_t i = 0; i < n; ++i)
        seen |= cls[v[i]];
    if ((seen & CLS_HIGH) && !is_utf8(v, n)) {
        // Not text: every byte as an escape; cut by bytes, there are no characters to keep.
        n = full < TREE_TEXT_MAX ? full : TREE_TEXT_MAX;
        if (!w.reserve(3 * n + 2))
            return false;
        char* o = w.end();
        *o++ = '\'';
        for (size_t i = 0; i < n; ++i) {
            *o++ = '\\';
            *o++ = HEX_UPPER[v[i] >> 4];
            *o++ = HEX_UPPER[v[i] & 15];
        }
        *o++ = '\'';
        w.advance(size_t(o - w.end()));
    } else {
        bool quoted = seen & CLS_QUOTE;
        if (!w.reserve(2 * n + 2))
            return false;
        char* o = w.end();
        if (quoted)
            *o++ = '\'';
        for (size_t i = 0; i < n; ++i) {
            uint8_t c = v[i];
            if (!(cls[c] & CLS_ESCAPED)) {
                *o++ = char(c);
            } else if (c == '\\') {
                *o++ = '\\';
                *o++ = '\\';
            } else if (!quoted) {
                *o++ = char(c);  // cannot happen: every other escaped byte forces quotes
            } else {
                *o++ = '\\';
                switch (c) {
                case 0x08: *o++ = 'b'; break;
                case 0x09: *o++ = 't'; break;
                case 0x0A: *o++ = 'n'; break;
                case 0x0D: *o++ = 'r'; break;
                default: *o++ = char(c); break;
                }
            }
        }
        if (quoted)
            *o++ = '\'';
        w.advance(size_t(o - w.end()));
    }
    if (n < full)
        w.cut = true;
    return true;
}

// The indentation unit and the line end the flags ask for.
struct Layout
{
    size_t unit;
    const char* eol;
    size_t eol_len;
};

Layout layout_of(int flags)
{
    const bool crlf = flags & TREE_WRITE_CRLF;
    return {(flags & TREE_WRITE_NO_INDENT) ? size_t(0) : size_t(1), crlf ? "\r\n" : "\n",
            crlf ? size_t(2) : size_t(1)};
}

// The reader drops a leading byte-order mark, so a first name that begins with one needs a mark
// of its own in front to survive.
bool needs_bom(const tree_node* first, int flags)
{
    return (flags & TREE_WRITE_BOM) ||
           (valid(first) && first->name && std::strncmp(first->name, "\xEF\xBB\xBF", 3) == 0);
}

// The name's length; 0 for no name, an empty one or one holding a separator. Measured and
// checked in one pass: a separator (a backslash among them) or the NUL ends the scan, and only
// the NUL may.
size_t checked_name_length(const char* text)
{
    auto* name = reinterpret_cast<const uint8_t*>(text);
    if (!name)
        return 0;
    size_t nlen = 0;
    while (!(cls[name[nlen]] & (CLS_SEP | CLS_STOP)))
        ++nlen;
    return name[nlen] == 0 ? nlen : 0;
}

// A leaf with a name within the limit: most nodes, and most of their values bare text (a
// number, a flag).
bool write_leaf(Writer& w, const tree_node* node, size_t nlen, const Layout& layout)
{
    const uint8_t* v = reinterpret_cast<const uint8_t*>(node->value);
    size_t vlen = 0;
    uint8_t seen = 0;
    if (v) {
        for (uint8_t c; (c = v[vlen]) != 0; ++vlen)
            seen |= cls[c];
    }
    const bool bare = vlen <= TREE_TEXT_MAX && !(seen & (CLS_QUOTE | CLS_HIGH | CLS_ESCAPED));
    if (!w.reserve(nlen + (bare ? vlen : 0) + 2 + layout.eol_len))
        return false;
    char* o = w.end();
    copy_text(o, node->name, nlen);
    o += nlen;
    *o++ = '=';
    if (!bare) {
        w.advance(size_t(o - w.end()));
        return write_value(w, node->value, vlen) && w.put(layout.eol, layout.eol_len);
    }
    if (vlen == 0) {
        *o++ = ';';
    } else {
        copy_text(o, node->value, vlen);
        o += vlen;
    }
    copy_text(o, layout.eol, layout.eol_len);
    w.advance(size_t(o + layout.eol_len - w.end()));
    return true;
}

// "name=", the name cut to the limit.
bool write_name(Writer& w, const char* name, size_t nlen)
{
    const size_t keep = cut_length(reinterpret_cast<const uint8_t*>(name), nlen);
    if (keep < nlen)
        w.cut = true;
    return w.put(name, keep) && w.put('=');
}

// The value and line end of a leaf whose name was written by write_name.
bool write_value_line(Writer& w, const tree_node* node, const Layout& layout)
{
    if (node->value && node->value[0]) {
        if (!write_value(w, node->value, std::strlen(node->value)))
            return false;
    } else if (!w.put(';')) {
        return false;
    }
    return w.put(layout.eol, layout.eol_len);
}

int write_tree(const tree_node* first, Writer& w, int flags)
{
    const Layout layout = layout_of(flags);
    if (needs_bom(first, flags) && !w.put(UTF8_BOM, 3))
        return w.rc;

    // Where to go on after each open brace: the parent's next sibling.
    std::vector<const tree_node*> resume;
    const tree_node* node = first;
    for (;;) {
        while (node) {
            if (!valid(node))
                return hek_err::BAD_ARGUMENT;
            if (layout.unit && !w.indent(resume.size() * layout.unit))
                return w.rc;
            const size_t nlen = checked_name_length(node->name);
            if (nlen == 0)
                return hek_err::TREE_BAD_NAME;
            if (!node->child && nlen <= TREE_TEXT_MAX) {
                if (!write_leaf(w, node, nlen, layout))
                    return w.rc;
                node = node->next;
                continue;
            }
            if (!write_name(w, node->name, nlen))
                return w.rc;
            if (node->child) {
                // Text the reader would refuse is not written at all.
                if (resume.size() >= size_t(TREE_MAX_DEPTH))
                    return hek_err::TREE_TOO_DEEP;
                if (!w.put('{') || !w.put(layout.eol, layout.eol_len))
                    return w.rc;
                resume.push_back(node->next);
                node = node->child;
                continue;
            }
            if (!write_value_line(w, node, layout))
                return w.rc;
            node = node->next;
        }
        if (resume.empty())
            break;
        node = resume.back();
        resume.pop_back();
        if (!w.indent(resume.size() * layout.unit) || !w.put('}') || !w.put(layout.eol, layout.eol_len))
            return w.rc;
    }
    if ((flags & TREE_WRITE_NUL) && !w.put('\0'))
        return w.rc;
    return w.cut ? hek_err::TREE_TEXT_CUT : hek_err::OK;
}

// The buffer a thread writes texts into that it packs straight away, kept between calls up to
// a size: growing a new one by doubling (copies and fresh pages) took as long as writing a
// programme list's text.
class KeptBuffer
{
public:
    KeptBuffer() = default;
    KeptBuffer(const KeptBuffer&) = delete;
    KeptBuffer& operator=(const KeptBuffer&) = delete;
    ~KeptBuffer() { std::free(m_buf); }

    // The buffer, or none while it is out (a nested call).
    char* take(size_t* cap)
    {
        char* b = m_buf;
        *cap = m_cap;
        m_buf = nullptr;
        m_cap = 0;
        return b;
    }
    void give(char* buf, size_t cap)
    {
        if (!buf)
            return;
        if (m_buf || cap > KEEP_MAX) {
            std::free(buf);
            return;
        }
        m_buf = buf;
        m_cap = cap;
    }

private:
    static constexpr size_t KEEP_MAX = 1024 * 1024;
    char* m_buf = nullptr;
    size_t m_cap = 0;
};

}  // namespace

int tree_with_text(const tree_node* first, int flags,
                   const std::function<void(const char*, size_t)>& use)
{
    if (!valid(first))
        return hek_err::BAD_ARGUMENT;
    thread_local KeptBuffer kept;
    size_t cap = 0;
    char* buf = kept.take(&cap);
    Writer w(buf, cap);
    const int rc = write_tree(first, w, flags & ~TREE_WRITE_NUL);
    if ((rc == hek_err::OK || rc == hek_err::TREE_TEXT_CUT) && w.length() > 0)
        use(w.data(), w.length());
    buf = w.release(&cap);
    kept.give(buf, cap);
    return rc;
}

int tree_write(const tree_node* first, byte_stream* stream, int flags)
{
    if (!valid(first) || !stream || stream->magic != BSTREAM_MAGIC)
        return hek_err::BAD_ARGUMENT;
    Writer w(stream);
    int rc = write_tree(first, w, flags);
    // Whatever was built goes out, also before an error (a partial text, as a direct write).
    if (!w.flush() && (rc == hek_err::OK || rc == hek_err::TREE_TEXT_CUT))
        rc = w.rc;
    return rc;
}

char* tree_to_text(const tree_node* first, int flags, size_t* length, int* code)
{
    if (length)
        *length = 0;
    int rc = valid(first) ? hek_err::OK : hek_err::BAD_ARGUMENT;
    char* text = nullptr;
    if (rc == hek_err::OK) {
        Writer w(nullptr);
        rc = write_tree(first, w, flags & ~TREE_WRITE_NUL);
        if (rc == hek_err::OK || rc == hek_err::TREE_TEXT_CUT) {
            size_t len = 0;
            text = w.take(&len);
            if (!text) {
                rc = hek_err::OUT_OF_MEMORY;
            } else if (len == 0) {
                std::free(text);
                text = nullptr;
            } else if (length) {
                *length = len;
            }
        }
    }
    if (code)
        *code = rc;
    return text;
}
