#pragma once

// Shared by the three parts of the tree-text module (node records, writer, reader); not for
// use outside them.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/tree_text.h"

namespace tree_text_impl {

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

inline constexpr std::array<uint8_t, 256> cls = make_classes();

inline constexpr char HEX_UPPER[] = "0123456789ABCDEF";
inline constexpr uint8_t UTF8_BOM[3] = {0xEF, 0xBB, 0xBF};

inline bool valid(const tree_node* n) { return n && n->magic == TREE_NODE_MAGIC; }

inline int hex_value(uint8_t c)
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
inline bool is_utf8(const uint8_t* s, size_t n)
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
inline size_t cut_length(const uint8_t* s, size_t n)
{
    if (n <= TREE_TEXT_MAX)
        return n;
    size_t k = TREE_TEXT_MAX;
    // A sequence is at most six bytes long, so at most five continuation bytes are backed over.
    for (int back = 0; back < 5 && k > 0 && (s[k] & 0xC0) == 0x80; ++back)
        --k;
    return (s[k] & 0xC0) == 0x80 ? TREE_TEXT_MAX : k;
}

// Node records: name and value share the record's allocation until they are replaced.

inline constexpr uint32_t OWN_NAME = 1;   // name separately allocated
inline constexpr uint32_t OWN_VALUE = 2;  // value separately allocated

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
    // large text needs one block. Settings texts take about three times their size in nodes;
    // a first block too small for that grows to blocks that, freed, make the C library hand
    // the memory back and fault it in afresh on the next load.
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
    static constexpr size_t MAX_FIRST = 64 * 1024 * 1024;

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


// A record with its name and value in one allocation, from the arena when one is given. Inline:
// the reader makes one per node it reads.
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

// Bytes of a record with its name and value.
inline size_t node_size(size_t nlen, size_t vlen)
{
    return sizeof(tree_node) + nlen + 1 + (vlen ? vlen + 1 : 0);
}

// Writes the record into node_size(nlen, vlen) bytes at `mem`.
inline tree_node* fill_node(void* mem, node_block* block, const char* name, size_t nlen, const char* value,
                            size_t vlen)
{
    auto* n = static_cast<tree_node*>(mem);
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

inline tree_node* make_node(const char* name, size_t nlen, const char* value, size_t vlen,
                            NodeArena* arena = nullptr)
{
    if (!name || nlen == 0)
        return nullptr;
    const size_t size = node_size(nlen, vlen);
    node_block* block = nullptr;
    void* mem = arena ? arena->take(size, &block) : std::malloc(size);
    return mem ? fill_node(mem, block, name, nlen, value, vlen) : nullptr;
}

// Made one at a time (tree_node_new, copies): from the calling thread's record blocks.
tree_node* make_node(const char* name, const char* value);
tree_node* make_sized_node(const char* name, size_t nlen, const char* value, size_t vlen);

}  // namespace tree_text_impl
