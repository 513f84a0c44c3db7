#include "core/tree_text.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "core/byte_stream.h"
#include "core/number_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// ---------------------------------------------------------------------------------------------
// Character classes

constexpr uint8_t CLS_SEP = 1;        // ends a name, never inside one
constexpr uint8_t CLS_QUOTE = 2;      // a value holding one is written in quotes
constexpr uint8_t CLS_BLANK = 4;      // skipped between tokens
constexpr uint8_t CLS_BARE_END = 8;   // ends a bare value (pushed back)
constexpr uint8_t CLS_HIGH = 16;      // 0x80 and above: needs the UTF-8 check
constexpr uint8_t CLS_ESCAPED = 32;   // written with a backslash in quoted form
constexpr uint8_t CLS_STOP = 64;      // NUL or backslash: ends a scan of any value form

constexpr std::array<uint8_t, 256> make_classes()
{
    std::array<uint8_t, 256> t{};
    for (uint8_t c : {0x08, 0x09, 0x0A, 0x0D, 0x20, 0x22, 0x23, 0x27, 0x28, 0x29, 0x2C, 0x2E,
                      0x2F, 0x3A, 0x3B, 0x3D, 0x5B, 0x5D, 0x5C, 0x7B, 0x7D, 0x7C})
        t[c] |= CLS_SEP;
    for (uint8_t c : {0x7D, 0x20, 0x7B, 0x27, 0x22, 0x3B, 0x23, 0x5B, 0x5D, 0x28, 0x29, 0x3D,
                      0x3A, 0x2E, 0x0D, 0x0A, 0x09, 0x08})
        t[c] |= CLS_QUOTE;
    for (uint8_t c : {0x09, 0x0A, 0x0D, 0x20})
        t[c] |= CLS_BLANK;
    for (uint8_t c : {0x09, 0x0A, 0x0D, 0x20, 0x7D})
        t[c] |= CLS_BARE_END;
    for (uint8_t c : {0x08, 0x09, 0x0A, 0x0D, 0x22, 0x27, 0x5C})
        t[c] |= CLS_ESCAPED;
    for (int c = 0x80; c < 256; ++c)
        t[c] |= CLS_HIGH;
    t[0] |= CLS_STOP;
    t[0x5C] |= CLS_STOP;
    return t;
}

constexpr std::array<uint8_t, 256> cls = make_classes();

constexpr char HEX_UPPER[] = "0123456789ABCDEF";
constexpr uint8_t UTF8_BOM[3] = {0xEF, 0xBB, 0xBF};

bool valid(const tree_node* n) { return n && n->magic == TREE_NODE_MAGIC; }

int hex_value(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Stricter than utf8_char_count: a stray continuation byte, FE or FF anywhere also fails, so
// such a value is always written in the hexadecimal form and reads back byte for byte.
bool is_utf8(const uint8_t* s, size_t n)
{
    size_t i = 0;
    while (i < n) {
        uint8_t b = s[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int more;
        if (b < 0xC0)
            return false;
        else if (b < 0xE0)
            more = 1;
        else if (b < 0xF0)
            more = 2;
        else if (b < 0xF8)
            more = 3;
        else if (b < 0xFC)
            more = 4;
        else if (b < 0xFE)
            more = 5;
        else
            return false;
        if (n - i - 1 < size_t(more))
            return false;
        for (int k = 1; k <= more; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += 1 + more;
    }
    return true;
}

// The longest prefix of at most TREE_TEXT_MAX bytes that does not split a UTF-8 sequence.
size_t cut_length(const uint8_t* s, size_t n)
{
    if (n <= TREE_TEXT_MAX)
        return n;
    size_t k = TREE_TEXT_MAX;
    // A sequence is at most six bytes long, so at most five continuation bytes are backed over.
    for (int back = 0; back < 5 && k > 0 && (s[k] & 0xC0) == 0x80; ++back)
        --k;
    return (s[k] & 0xC0) == 0x80 ? TREE_TEXT_MAX : k;
}

// ---------------------------------------------------------------------------------------------
// Node records: name and value share the record's allocation until they are replaced.

constexpr uint32_t OWN_NAME = 1;   // name separately allocated
constexpr uint32_t OWN_VALUE = 2;  // value separately allocated

// The reader places records in shared blocks instead of one allocation each: a settings file
// holds tens of thousands of nodes. A block lives until its last record is freed; subtrees of
// one parse may be freed from different threads, hence the atomic count.
struct node_block {
    std::atomic<uint32_t> live;
};

void release_block(node_block* b, uint32_t count = 1);

class NodeArena
{
public:
    // `expected` is the text's size when known: the first block is sized from it so that a
    // large text needs few blocks.
    explicit NodeArena(size_t expected)
    {
        size_t first = expected * 4;
        m_next = first < MIN_BLOCK ? MIN_BLOCK : first > MAX_FIRST ? MAX_FIRST : first;
    }
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;
    ~NodeArena() { settle(); }

    // Room for a record of `size` bytes, counted in its block; null when memory runs out.
    void* take(size_t size, node_block** block)
    {
        size = (size + 15) & ~size_t(15);
        if (size_t(m_end - m_p) < size && !grow(size))
            return nullptr;
        void* r = m_p;
        m_p += size;
        ++m_taken;
        *block = m_block;
        return r;
    }

    // As take(), with SLACK writable bytes after the record: the plain-node path copies texts
    // in whole 16-byte words.
    static constexpr size_t SLACK = 32;
    void* take_padded(size_t size, node_block** block)
    {
        size = (size + 15) & ~size_t(15);
        if (size_t(m_end - m_p) < size + SLACK && !grow(size + SLACK))
            return nullptr;
        void* r = m_p;
        m_p += size;
        ++m_taken;
        *block = m_block;
        return r;
    }

private:
    static constexpr size_t HEAD = 16;
    // While the arena fills a block, the block's count holds this much more than its records,
    // so that records can be counted once at the end instead of one atomic step each.
    static constexpr uint32_t HOLD = 1u << 30;

    // Gives up the arena's hold on its block, leaving the count of live records.
    void settle()
    {
        if (!m_block)
            return;
        if (m_block->live.fetch_sub(HOLD - m_taken, std::memory_order_acq_rel) == HOLD - m_taken) {
            m_block->~node_block();
            std::free(m_block);
        }
        m_block = nullptr;
        m_taken = 0;
    }
    static constexpr size_t MIN_BLOCK = 4096;
    static constexpr size_t MAX_FIRST = 4 * 1024 * 1024;

    bool grow(size_t size)
    {
        while (m_next < size + HEAD)
            m_next *= 2;
        void* mem = std::malloc(m_next);
        if (!mem)
            return false;
        settle();
        m_block = new (mem) node_block;
        m_block->live.store(HOLD, std::memory_order_relaxed);
        m_p = static_cast<char*>(mem) + HEAD;
        m_end = static_cast<char*>(mem) + m_next;
        m_next *= 2;
        return true;
    }

    node_block* m_block = nullptr;
    uint32_t m_taken = 0;
    char* m_p = nullptr;
    char* m_end = nullptr;
    size_t m_next = MIN_BLOCK;
};

static_assert(sizeof(node_block) <= 16 && alignof(tree_node) <= 16);

// memcpy for the short texts of most nodes, without a library call.
inline void copy_text(char* dst, const char* src, size_t n)
{
    if (n >= 8 && n <= 16) {
        uint64_t a, b;
        std::memcpy(&a, src, 8);
        std::memcpy(&b, src + n - 8, 8);
        std::memcpy(dst, &a, 8);
        std::memcpy(dst + n - 8, &b, 8);
    } else if (n >= 4 && n < 8) {
        uint32_t a, b;
        std::memcpy(&a, src, 4);
        std::memcpy(&b, src + n - 4, 4);
        std::memcpy(dst, &a, 4);
        std::memcpy(dst + n - 4, &b, 4);
    } else if (n < 4) {
        for (size_t i = 0; i < n; ++i)
            dst[i] = src[i];
    } else {
        std::memcpy(dst, src, n);
    }
}

// Copies n bytes in 16-byte words; dst has NodeArena::SLACK bytes of room beyond n, src may be
// read up to `end`.
[[gnu::always_inline]] inline void copy_run(char* dst, const uint8_t* src, size_t n,
                                            const uint8_t* end)
{
#if defined(__SSE2__)
    if (n <= 32 && end - src >= 32) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), b);
        return;
    }
#else
    (void)end;
#endif
    std::memcpy(dst, src, n);
}

tree_node* make_node(const char* name, size_t nlen, const char* value, size_t vlen,
                     NodeArena* arena = nullptr)
{
    if (!name || nlen == 0)
        return nullptr;
    size_t size = sizeof(tree_node) + nlen + 1 + (vlen ? vlen + 1 : 0);
    node_block* block = nullptr;
    auto* n = static_cast<tree_node*>(arena ? arena->take(size, &block) : std::malloc(size));
    if (!n)
        return nullptr;
    char* text = reinterpret_cast<char*>(n + 1);
    n->magic = TREE_NODE_MAGIC;
    n->storage = 0;
    n->block = block;
    n->name = text;
    copy_text(text, name, nlen);
    text[nlen] = 0;
    if (vlen) {
        n->value = text + nlen + 1;
        copy_text(n->value, value, vlen);
        n->value[vlen] = 0;
    } else {
        n->value = nullptr;
    }
    n->next = nullptr;
    n->child = nullptr;
    return n;
}

tree_node* make_node(const char* name, const char* value)
{
    return make_node(name, name ? std::strlen(name) : 0, value, value ? std::strlen(value) : 0);
}

void drop_value(tree_node* n)
{
    if (n->storage & OWN_VALUE)
        std::free(n->value);
    n->value = nullptr;
    n->storage &= ~OWN_VALUE;
}

bool set_value(tree_node* n, const char* value)
{
    size_t len = value ? std::strlen(value) : 0;
    char* copy = nullptr;
    if (len) {
        copy = static_cast<char*>(std::malloc(len + 1));
        if (!copy)
            return false;
        std::memcpy(copy, value, len + 1);
    }
    drop_value(n);
    if (copy) {
        n->value = copy;
        n->storage |= OWN_VALUE;
    }
    return true;
}

// Frees a record's own texts and, unless it sits in a block, the record; returns its block.
node_block* free_texts(tree_node* n)
{
    n->magic = 0;
    if (n->storage & OWN_NAME)
        std::free(n->name);
    if (n->storage & OWN_VALUE)
        std::free(n->value);
    auto* block = static_cast<node_block*>(n->block);
    if (!block)
        std::free(n);
    return block;
}

void free_record(tree_node* n)
{
    if (node_block* block = free_texts(n))
        release_block(block);
}

void release_block(node_block* b, uint32_t count)
{
    if (b->live.fetch_sub(count, std::memory_order_acq_rel) == count) {
        b->~node_block();
        std::free(b);
    }
}

// Copies src (and, with siblings, its following siblings) with all descendants, without
// recursion so that depth is limited only by memory.
tree_node* copy_tree(const tree_node* src, bool siblings)
{
    if (!valid(src))
        return nullptr;
    struct Pending {
        const tree_node* src;  // first node of a source chain
        tree_node* parent;     // copy that receives the chain's copies as children
    };
    tree_node* root = nullptr;
    std::vector<Pending> todo;
    todo.push_back({src, nullptr});
    bool first_chain = true;
    while (!todo.empty()) {
        Pending p = todo.back();
        todo.pop_back();
        tree_node* prev = nullptr;
        for (const tree_node* s = p.src; valid(s); s = s->next) {
            tree_node* d = make_node(s->name, s->value);
            if (!d) {
                tree_free(root);
                return nullptr;
            }
            if (prev)
                prev->next = d;
            else if (p.parent)
                p.parent->child = d;
            else
                root = d;
            prev = d;
            if (valid(s->child))
                todo.push_back({s->child, d});
            if (first_chain && !siblings)
                break;
        }
        first_chain = false;
    }
    return root;
}

// ---------------------------------------------------------------------------------------------
// Writer: builds text in a block and hands it to the stream (or keeps it, for tree_to_text).

class Writer
{
public:
    explicit Writer(byte_stream* s) : m_stream(s) {}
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

private:
    static constexpr size_t BLOCK = 64 * 1024;
    byte_stream* m_stream;
    char* m_buf = nullptr;
    size_t m_len = 0;
    size_t m_cap = 0;
};

bool write_value(Writer& w, const char* text)
{
    auto* v = reinterpret_cast<const uint8_t*>(text);
    size_t full = std::strlen(text);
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

int write_tree(const tree_node* first, Writer& w, int flags)
{
    const size_t unit = (flags & TREE_WRITE_NO_INDENT) ? 0 : 1;
    const char* eol = (flags & TREE_WRITE_CRLF) ? "\r\n" : "\n";
    const size_t eol_len = (flags & TREE_WRITE_CRLF) ? 2 : 1;
    // The reader drops a leading byte-order mark, so a first name that begins with one needs
    // a mark of its own in front to survive.
    bool bom = (flags & TREE_WRITE_BOM) ||
               (valid(first) && first->name && std::strncmp(first->name, "\xEF\xBB\xBF", 3) == 0);
    if (bom && !w.put(UTF8_BOM, 3))
        return w.rc;

    // Where to go on after each open brace: the parent's next sibling.
    std::vector<const tree_node*> resume;
    const tree_node* node = first;
    for (;;) {
        while (node) {
            if (!valid(node))
                return hek_err::BAD_ARGUMENT;
            if (!w.indent(resume.size() * unit))
                return w.rc;
            auto* name = reinterpret_cast<const uint8_t*>(node->name);
            size_t nlen = name ? std::strlen(node->name) : 0;
            if (nlen == 0)
                return hek_err::TREE_BAD_NAME;
            for (size_t i = 0; i < nlen; ++i) {
                if (cls[name[i]] & CLS_SEP)
                    return hek_err::TREE_BAD_NAME;
            }
            size_t keep = cut_length(name, nlen);
            if (keep < nlen)
                w.cut = true;
            if (!w.put(name, keep) || !w.put('='))
                return w.rc;
            if (node->child) {
                // Text the reader would refuse is not written at all.
                if (resume.size() >= size_t(TREE_MAX_DEPTH))
                    return hek_err::TREE_TOO_DEEP;
                if (!w.put('{') || !w.put(eol, eol_len))
                    return w.rc;
                resume.push_back(node->next);
                node = node->child;
                continue;
            }
            if (node->value && node->value[0]) {
                if (!write_value(w, node->value))
                    return w.rc;
            } else if (!w.put(';')) {
                return w.rc;
            }
            if (!w.put(eol, eol_len))
                return w.rc;
            node = node->next;
        }
        if (resume.empty())
            break;
        node = resume.back();
        resume.pop_back();
        if (!w.indent(resume.size() * unit) || !w.put('}') || !w.put(eol, eol_len))
            return w.rc;
    }
    if ((flags & TREE_WRITE_NUL) && !w.put('\0'))
        return w.rc;
    return w.cut ? hek_err::TREE_TEXT_CUT : hek_err::OK;
}

// Scanners over the bytes of a value: the first byte that ends or interrupts it. Values are
// most of a text, so they are scanned sixteen bytes at a time where the CPU allows.

// Quoted piece: the quote, a backslash or NUL.
[[gnu::always_inline]] inline const uint8_t*
scan_quoted(const uint8_t* p, const uint8_t* end, uint8_t quote)
{
#if defined(__SSE2__)
    const __m128i vq = _mm_set1_epi8(char(quote));
    const __m128i vb = _mm_set1_epi8('\\');
    const __m128i vz = _mm_setzero_si128();
    while (end - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, vq), _mm_cmpeq_epi8(v, vb)),
                                   _mm_cmpeq_epi8(v, vz));
        if (int m = _mm_movemask_epi8(hit))
            return p + __builtin_ctz(unsigned(m));
        p += 16;
    }
#endif
    while (p < end && *p != quote && !(cls[*p] & CLS_STOP))
        ++p;
    return p;
}

// Name: a separator or NUL. Candidates are found sixteen at a time by byte ranges (up to 0x2F,
// 0x3A-0x3D, and 0x5B-0x5D or 0x7B-0x7D, which differ by 0x20) and confirmed by the table.
[[gnu::always_inline]] inline const uint8_t*
scan_name(const uint8_t* p, const uint8_t* end)
{
#if defined(__SSE2__)
    const __m128i k2f = _mm_set1_epi8(0x2F);
    const __m128i k3a = _mm_set1_epi8(0x3A);
    const __m128i k20 = _mm_set1_epi8(0x20);
    const __m128i k7b = _mm_set1_epi8(0x7B);
    const __m128i k3 = _mm_set1_epi8(3);
    const __m128i k2 = _mm_set1_epi8(2);
    while (end - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i a = _mm_cmpeq_epi8(_mm_min_epu8(v, k2f), v);
        __m128i d = _mm_sub_epi8(v, k3a);
        __m128i b = _mm_cmpeq_epi8(_mm_min_epu8(d, k3), d);
        d = _mm_sub_epi8(_mm_or_si128(v, k20), k7b);
        __m128i c = _mm_cmpeq_epi8(_mm_min_epu8(d, k2), d);
        unsigned m = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), c)));
        while (m) {
            const uint8_t* x = p + __builtin_ctz(m);
            if (cls[*x] & (CLS_SEP | CLS_STOP))
                return x;
            m &= m - 1;
        }
        p += 16;
    }
#endif
    while (p < end && !(cls[*p] & (CLS_SEP | CLS_STOP)))
        ++p;
    return p;
}

// Bare value: TAB, LF, CR, blank, closing brace, backslash or NUL.
[[gnu::always_inline]] inline const uint8_t*
scan_bare(const uint8_t* p, const uint8_t* end)
{
#if defined(__SSE2__)
    const __m128i vsp = _mm_set1_epi8(0x20);
    const __m128i vb = _mm_set1_epi8('\\');
    const __m128i vc = _mm_set1_epi8('}');
    while (end - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Bytes up to 0x20 are candidates; the other control bytes are ordinary and passed.
        __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, vsp), v);
        __m128i hit = _mm_or_si128(low, _mm_or_si128(_mm_cmpeq_epi8(v, vb), _mm_cmpeq_epi8(v, vc)));
        unsigned m = unsigned(_mm_movemask_epi8(hit));
        while (m) {
            const uint8_t* c = p + __builtin_ctz(m);
            if (cls[*c] & (CLS_BARE_END | CLS_STOP))
                return c;
            m &= m - 1;
        }
        p += 16;
    }
#endif
    while (p < end && !(cls[*p] & (CLS_BARE_END | CLS_STOP)))
        ++p;
    return p;
}

// The plain-node path scans with byte loops: its texts are short, and a loop whose end the CPU
// predicts lets it run ahead, where a vector scan makes each step wait for the one before.
// `Guards` marks, per class of stop bytes, the last such byte of a run: a loop that starts no
// later than there needs no test for the end.
constexpr uint8_t PS_NAME = 1;    // ends a name: separator or NUL
constexpr uint8_t PS_BARE = 2;    // ends a bare value: TAB, LF, CR, blank, }, backslash, NUL
constexpr uint8_t PS_TOKEN = 4;   // not a blank
constexpr int PS_KINDS = 3;       // the classes above, which have guards
constexpr uint8_t PS_QUOTE = 8;      // opens a quoted value
constexpr uint8_t PS_NO_VALUE = 16;  // semicolon or opening brace after the equals sign
constexpr uint8_t PS_NOT_BARE = 32;  // blank, number sign or NUL: not a bare value's first byte
constexpr uint8_t PS_AFTER_BAD = 64; // number sign or NUL as the token after a quoted value

constexpr std::array<uint8_t, 256> make_plain_stops()
{
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        if (cls[c] & (CLS_SEP | CLS_STOP))
            t[c] |= PS_NAME;
        if (cls[c] & (CLS_BARE_END | CLS_STOP))
            t[c] |= PS_BARE;
        if (!(cls[c] & CLS_BLANK))
            t[c] |= PS_TOKEN;
        if (c == '\'' || c == '"')
            t[c] |= PS_QUOTE;
        if (c == ';' || c == '{')
            t[c] |= PS_NO_VALUE;
        if ((cls[c] & CLS_BLANK) || c == '#' || c == 0)
            t[c] |= PS_NOT_BARE;
        if (c == '#' || c == 0)
            t[c] |= PS_AFTER_BAD;
    }
    return t;
}

constexpr std::array<uint8_t, 256> pstop = make_plain_stops();

struct Guards {
    const uint8_t* last[PS_KINDS] = {};  // null: no such byte near the end of the run

    void set(const uint8_t* data, const uint8_t* end)
    {
        // Looked for only near the end: a run without such a byte there takes the checked loop.
        const uint8_t* low = end - data > 4096 ? end - 4096 : data;
        for (int k = 0; k < PS_KINDS; ++k) {
            last[k] = nullptr;
            for (const uint8_t* q = end; q > low;) {
                if (pstop[*--q] & (1u << k)) {
                    last[k] = q;
                    break;
                }
            }
        }
    }

    // The first byte at or after p of the stop class `kind` (PS_NAME, PS_BARE or PS_TOKEN),
    // or end.
    [[gnu::always_inline]] const uint8_t* find(const uint8_t* p, const uint8_t* end,
                                               uint8_t kind) const
    {
        if (uintptr_t(p) <= uintptr_t(last[__builtin_ctz(kind)])) {
            for (;; p += 4) {
                if (pstop[p[0]] & kind)
                    return p;
                if (pstop[p[1]] & kind)
                    return p + 1;
                if (pstop[p[2]] & kind)
                    return p + 2;
                if (pstop[p[3]] & kind)
                    return p + 3;
            }
        }
        while (p < end && !(pstop[*p] & kind))
            ++p;
        return p;
    }
};

// ---------------------------------------------------------------------------------------------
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
            m_ptr = reinterpret_cast<const char*>(p);
            m_len = n < TREE_TEXT_MAX ? n : TREE_TEXT_MAX;
            m_ref = true;
            return;
        }
        if (m_ref) {
            std::memcpy(m_buf, m_ptr, m_len);
            m_ptr = m_buf;
            m_ref = false;
        }
        size_t room = TREE_TEXT_MAX - m_len;
        if (n > room)
            n = room;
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
    }
    const char* data() const { return m_ptr; }
    size_t size() const { return m_len; }

private:
    char m_buf[TREE_TEXT_MAX];
    const char* m_ptr = m_buf;
    size_t m_len = 0;
    bool m_ref = false;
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
            if (c == '\\') {
                uint8_t b;
                int e = escape(&b);
                if (e == ESC_ERROR)
                    return hek_err::TREE_BAD_ESCAPE;
                if (e == ESC_END)
                    break;
                value.add(b);
            } else {
                value.add(c);
            }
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
                if (c == '\\') {
                    uint8_t b;
                    int e = escape(&b);
                    if (e == ESC_ERROR)
                        return hek_err::TREE_BAD_ESCAPE;
                    if (e == ESC_END)
                        break;
                    value.add(b);
                } else {
                    value.add(c);
                }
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

    // Reads nodes of the plain forms straight from a run of the stream's memory: name, equals
    // sign, then a semicolon, an opening brace, a bare value without escapes or a single
    // quoted piece with simple escapes, and closing braces between them. At anything else
    // (comments, hexadecimal escapes, blanks round the equals sign, joined pieces, NUL, the end
    // of the run, over-long texts) it stops before that node and leaves it to the general way,
    // which reads it exactly as if this had not run. Returns 0, or the code of a failure that
    // ends the parse.
    int read_plain(NodeArena& arena, tree_node*** links, int& depth)
    {
        if (!m_from_memory)
            return hek_err::OK;
        const uint8_t* p = m_p;
        const uint8_t* const end = m_end;
        const Guards guards = m_guards;  // a local copy stays in registers across the stores
        tree_node** tail = links[depth];
        int rc = hek_err::OK;
        for (;;) {
            p = guards.find(p, end, PS_TOKEN);
            if (p == end)
                break;
            if (*p == '}') {
                if (depth == 0)
                    break;
                links[depth] = tail;
                tail = links[--depth];
                ++p;
                continue;
            }
            const uint8_t* name = p;
            const uint8_t* q = guards.find(p, end, PS_NAME);
            size_t nlen = size_t(q - name);
            if (end - q < 2 || *q != '=' || nlen - 1 >= TREE_TEXT_MAX)
                break;
            const uint8_t* value = q + 1;
            const uint8_t* after;  // where the next token is looked for
            size_t vlen = 0;
            bool escaped = false;
            uint8_t c = *value;
            uint8_t start = pstop[c];
            if (start & PS_QUOTE) {
                ++value;
                // Quoted values are the long ones: scanned sixteen bytes at a time.
                q = scan_quoted(value, end, c);
                vlen = size_t(q - value);
                if (q != end && *q == '\\') {
                    if (!plain_escapes(q, value, c, vlen))
                        break;
                    escaped = true;
                }
                if (q == end || *q != c || vlen > TREE_TEXT_MAX)
                    break;
                // A second piece, a comment or NUL in front of the next token: general way.
                after = guards.find(q + 1, end, PS_TOKEN);
                if (after == end || *after == c || (pstop[*after] & PS_AFTER_BAD))
                    break;
            } else if (start & PS_NO_VALUE) {
                after = value + 1;
            } else {
                if (start & PS_NOT_BARE)
                    break;
                q = guards.find(value, end, PS_BARE);
                if (q == end || !(cls[*q] & CLS_BARE_END) || size_t(q - value) > TREE_TEXT_MAX)
                    break;
                vlen = size_t(q - value);
                after = q;
            }
            // Name, equals sign (and quote) and value are copied as one run; NULs replace the
            // equals sign and the byte after the value. Escaped values come from the buffer.
            size_t run = !vlen ? nlen : escaped ? nlen + 1 + vlen : size_t(value - name) + vlen;
            node_block* block = nullptr;
            auto* n = static_cast<tree_node*>(arena.take_padded(sizeof(tree_node) + run + 1, &block));
            if (!n) {
                rc = hek_err::OUT_OF_MEMORY;
                break;
            }
            char* text = reinterpret_cast<char*>(n + 1);
            if (!escaped) {
                copy_run(text, name, run, end);
                n->value = vlen ? text + (value - name) : nullptr;
            } else {
                copy_run(text, name, nlen, end);
                n->value = text + nlen + 1;
                std::memcpy(n->value, m_plain, vlen);
            }
            text[nlen] = 0;
            if (vlen)
                n->value[vlen] = 0;
            n->magic = TREE_NODE_MAGIC;
            n->storage = 0;
            n->name = text;
            n->next = nullptr;
            n->child = nullptr;
            n->block = block;
            *tail = n;
            tail = &n->next;
            p = after;
            if (c == '{') {
                if (depth == TREE_MAX_DEPTH) {
                    rc = hek_err::TREE_NO_CLOSING_BRACE;
                    break;
                }
                links[depth++] = tail;
                tail = &n->child;
            }
        }
        links[depth] = tail;
        m_p = p;
        return rc;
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

    // A quoted piece with escapes, from the first backslash at q: gathered into m_plain.
    // False for what only the general way reads (hexadecimal escapes, NUL, the end of the run,
    // an over-long text); otherwise q is left on the closing quote or a NUL.
    bool plain_escapes(const uint8_t*& q, const uint8_t* value, uint8_t quote, size_t& vlen)
    {
        if (vlen > TREE_TEXT_MAX)
            return false;
        std::memcpy(m_plain, value, vlen);
        while (*q == '\\') {
            if (m_end - q < 2 || vlen == TREE_TEXT_MAX)
                return false;
            uint8_t e = q[1];
            switch (e) {
            case 'b': e = 0x08; break;
            case 'n': e = 0x0A; break;
            case 'r': e = 0x0D; break;
            case 't': e = 0x09; break;
            default:
                if (e == 0 || hex_value(e) >= 0)
                    return false;
                break;
            }
            m_plain[vlen++] = e;
            const uint8_t* r = q + 2;
            q = scan_quoted(r, m_end, quote);
            size_t k = size_t(q - r);
            if (q == m_end || k > TREE_TEXT_MAX - vlen)
                return false;
            std::memcpy(m_plain + vlen, r, k);
            vlen += k;
        }
        return true;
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
        if (memory)
            m_guards.set(m_p, m_end);
        return *m_p++;
    }

    byte_stream* m_stream;
    const uint8_t* m_p = nullptr;
    const uint8_t* m_end = nullptr;
    bool m_from_memory = false;
    Guards m_guards;
    uint8_t m_plain[TREE_TEXT_MAX];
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
        if (int rc = r.read_plain(arena, links, depth); rc != hek_err::OK)
            return rc;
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

// ---------------------------------------------------------------------------------------------

tree_node* tree_node_new(const char* name, const char* value) { return make_node(name, value); }

tree_node* tree_node_new_hex(const char* name, const void* bytes, size_t count)
{
    if (!name || !*name || !bytes || count == 0)
        return nullptr;
    if (count > TREE_HEX_MAX_BYTES)
        count = TREE_HEX_MAX_BYTES;
    char text[2 * TREE_HEX_MAX_BYTES + 3];
    if (!bytes_to_hex_text(bytes, count, text))
        return nullptr;
    return make_node(name, text);
}

int tree_node_set_children(tree_node* parent, tree_node* node)
{
    if (!valid(parent) || !valid(node) || parent == node)
        return hek_err::BAD_ARGUMENT;
    drop_value(parent);
    parent->child = node;
    return hek_err::OK;
}

int tree_node_set_next(tree_node* node, tree_node* next)
{
    if (!valid(node) || (next && !valid(next)) || node == next)
        return hek_err::BAD_ARGUMENT;
    node->next = next;
    return hek_err::OK;
}

tree_node* tree_node_new_next(tree_node* node, const char* name, const char* value)
{
    if (!valid(node) || !name || !value)
        return nullptr;
    tree_node* n = make_node(name, value);
    if (!n)
        return nullptr;
    // Inserted rather than replacing, so that a link that existed is not lost.
    n->next = node->next;
    node->next = n;
    return n;
}

tree_node* tree_node_new_child(tree_node* node, const char* name, const char* value)
{
    if (!valid(node))
        return nullptr;
    tree_node* n = make_node(name, value);
    if (!n)
        return nullptr;
    n->next = node->child;  // keeps any existing children behind the new one
    tree_node_set_children(node, n);
    return n;
}

void tree_node_free(tree_node* node)
{
    if (valid(node))
        free_record(node);
}

void tree_free(tree_node* node)
{
    // Depth-first with a small stack of siblings to come back to; beyond its size a child
    // chain is spliced in after its parent instead, so depth never costs call stack. Records
    // of one block are released together: a block stays valid until its count is given back,
    // and it reaches zero only when no record of it is left to visit.
    constexpr int STACK = 64;
    tree_node* resume[STACK];
    int depth = 0;
    node_block* pending = nullptr;
    uint32_t count = 0;
    for (;;) {
        if (!valid(node)) {
            if (depth == 0)
                break;
            node = resume[--depth];
            continue;
        }
        tree_node* next = node->next;
        if (tree_node* c = node->child; valid(c)) {
            if (depth < STACK) {
                resume[depth++] = next;
            } else {
                tree_node* last = c;
                while (valid(last->next))
                    last = last->next;
                last->next = next;
            }
            next = c;
        }
        node->magic = 0;
        if (node->storage) {
            if (node->storage & OWN_NAME)
                std::free(node->name);
            if (node->storage & OWN_VALUE)
                std::free(node->value);
        }
        auto* block = static_cast<node_block*>(node->block);
        if (!block) {
            std::free(node);
        } else if (block == pending) {
            ++count;
        } else {
            if (pending)
                release_block(pending, count);
            pending = block;
            count = 1;
        }
        node = next;
    }
    if (pending)
        release_block(pending, count);
}

const char* tree_node_name(const tree_node* node)
{
    return valid(node) && node->name ? node->name : "";
}

const char* tree_node_value(const tree_node* node)
{
    return valid(node) && node->value ? node->value : "";
}

tree_node* tree_node_next(const tree_node* node)
{
    return valid(node) && valid(node->next) ? node->next : nullptr;
}

tree_node* tree_node_child(const tree_node* node)
{
    return valid(node) && valid(node->child) ? node->child : nullptr;
}

tree_node* tree_node_last(tree_node* node)
{
    if (!valid(node))
        return nullptr;
    while (valid(node->next))
        node = node->next;
    return node;
}

tree_node* tree_node_last_child(const tree_node* node) { return tree_node_last(tree_node_child(node)); }

int32_t tree_node_int(const tree_node* node)
{
    return valid(node) && node->value ? parse_int_text(node->value) : 0;
}

int32_t tree_node_dec_or_hex(const tree_node* node)
{
    return valid(node) && node->value ? parse_dec_or_hex(node->value) : 0;
}

size_t tree_node_bytes(const tree_node* node, void* buf, size_t size)
{
    if (!valid(node) || !node->value)
        return 0;
    return hex_text_to_bytes(node->value, buf, size);
}

tree_node* tree_node_find_child(const tree_node* node, const char* name)
{
    if (!valid(node) || !name || !*name)
        return nullptr;
    for (tree_node* c = node->child; valid(c); c = c->next) {
        if (std::strcmp(c->name, name) == 0)
            return c;
    }
    return nullptr;
}

const char* tree_node_child_value(const tree_node* node, const char* name)
{
    return tree_node_value(tree_node_find_child(node, name));
}

void tree_node_rename(tree_node* node, const char* name)
{
    if (!valid(node) || !name || !*name)
        return;
    size_t len = std::strlen(name);
    auto* copy = static_cast<char*>(std::malloc(len + 1));
    if (!copy)
        return;
    std::memcpy(copy, name, len + 1);
    if (node->storage & OWN_NAME)
        std::free(node->name);
    node->name = copy;
    node->storage |= OWN_NAME;
}

int tree_node_put_child(tree_node* parent, tree_node* node)
{
    if (!valid(parent) || !valid(node) || node->next || parent == node || !node->name ||
        !*node->name)
        return hek_err::BAD_ARGUMENT;
    tree_node* prev = nullptr;
    for (tree_node* c = parent->child; valid(c); prev = c, c = c->next) {
        if (c == node)
            return hek_err::BAD_ARGUMENT;
        if (std::strcmp(c->name, node->name) == 0) {
            node->next = c->next;
            if (prev)
                prev->next = node;
            else
                parent->child = node;
            c->next = nullptr;
            tree_free(c);
            return hek_err::OK;
        }
    }
    node->next = parent->child;
    parent->child = node;
    return hek_err::OK;
}

int tree_node_put_value(tree_node* parent, const char* name, const char* value)
{
    if (!valid(parent) || !name || !*name)
        return hek_err::BAD_ARGUMENT;
    if (tree_node* c = tree_node_find_child(parent, name)) {
        tree_free(c->child);
        c->child = nullptr;
        return set_value(c, value) ? hek_err::OK : hek_err::OUT_OF_MEMORY;
    }
    tree_node* n = make_node(name, value);
    if (!n)
        return hek_err::OUT_OF_MEMORY;
    n->next = parent->child;
    parent->child = n;
    return hek_err::OK;
}

bool tree_node_remove_child(tree_node* parent, const char* name)
{
    if (!valid(parent) || !name || !*name)
        return false;
    tree_node* prev = nullptr;
    for (tree_node* c = parent->child; valid(c); prev = c, c = c->next) {
        if (std::strcmp(c->name, name) == 0) {
            if (prev)
                prev->next = c->next;
            else
                parent->child = c->next;
            c->next = nullptr;
            tree_free(c);
            return true;
        }
    }
    return false;
}

tree_node* tree_node_copy_child(const tree_node* node, const char* name)
{
    return copy_tree(tree_node_find_child(node, name), false);
}

tree_node* tree_copy(const tree_node* node) { return copy_tree(node, true); }

tree_node* tree_node_copy(const tree_node* node) { return copy_tree(node, false); }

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

int tree_read(byte_stream* stream, tree_node** first)
{
    if (first)
        *first = nullptr;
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
    if (rc == hek_err::OK && !tree)
        rc = hek_err::BSTREAM_END_OF_DATA;
    if (rc != hek_err::OK) {
        tree_free(tree);
        return rc;
    }
    *first = tree;
    return hek_err::OK;
}

int tree_parse_text(const char* text, tree_node** first)
{
    if (first)
        *first = nullptr;
    if (!text || !first)
        return hek_err::BAD_ARGUMENT;
    size_t len = std::strlen(text);
    if (len == 0)
        return hek_err::BSTREAM_END_OF_DATA;
    byte_stream* s = bstream_new_memory(text, uint32_t(len), false);
    if (!s)
        return hek_err::BSTREAM_NO_STREAM;
    int rc = tree_read(s, first);
    bstream_free(s);
    return rc;
}
