#include <cstring>
#include <vector>

#include "core/number_text.h"
#include "core/tree_text.h"
#include "core/tree_text_impl.h"

// Node records: creating, linking, reading, changing, copying and freeing.

namespace tree_text_impl {

namespace {

// Records made one at a time come from blocks of the thread that makes them, as the reader's
// come from its arena: a device's settings or a programme list is saved as tens of thousands
// of nodes, and an allocation each was most of the time of a save. A block goes back to the C
// library once its last record is freed, by whichever thread; a large record is allocated
// alone, so that a block holds many.
class RecordBlocks
{
public:
    RecordBlocks() = default;
    RecordBlocks(const RecordBlocks&) = delete;
    RecordBlocks& operator=(const RecordBlocks&) = delete;
    // Records made while the thread's statics go (after this) are allocated alone.
    ~RecordBlocks()
    {
        settle();
        m_gone = true;
    }

    void* take(size_t size, node_block** block)
    {
        *block = nullptr;
        size = (size + 7) & ~size_t(7);
        if (size > MAX_RECORD || m_gone)
            return std::malloc(size);
        if (size_t(m_end - m_p) < size && !grow())
            return nullptr;
        void* r = m_p;
        m_p += size;
        ++m_taken;
        *block = m_block;
        return r;
    }

private:
    static constexpr size_t BLOCK = 64 * 1024;
    static constexpr size_t HEAD = 16;
    static constexpr size_t MAX_RECORD = 1024;
    // As in NodeArena: the block's count holds this much more while records are taken from it.
    static constexpr uint32_t HOLD = 1u << 30;

    void settle()
    {
        if (!m_block)
            return;
        release_block(m_block, HOLD - m_taken);
        m_block = nullptr;
        m_taken = 0;
        m_p = m_end = nullptr;
    }
    bool grow()
    {
        void* mem = std::malloc(BLOCK);
        if (!mem)
            return false;
        settle();
        m_block = new (mem) node_block;
        m_block->live.store(HOLD, std::memory_order_relaxed);
        m_p = static_cast<char*>(mem) + HEAD;
        m_end = static_cast<char*>(mem) + BLOCK;
        return true;
    }

    node_block* m_block = nullptr;
    uint32_t m_taken = 0;
    char* m_p = nullptr;
    char* m_end = nullptr;
    bool m_gone = false;
};

}  // namespace

tree_node* make_node(const char* name, const char* value)
{
    const size_t nlen = name ? std::strlen(name) : 0;
    return make_sized_node(name, nlen, value, value && nlen ? std::strlen(value) : 0);
}

tree_node* make_sized_node(const char* name, size_t nlen, const char* value, size_t vlen)
{
    if (!name || nlen == 0)
        return nullptr;
    if (!value)
        vlen = 0;
    thread_local RecordBlocks blocks;
    node_block* block = nullptr;
    void* mem = blocks.take(node_size(nlen, vlen), &block);
    return mem ? fill_node(mem, block, name, nlen, value, vlen) : nullptr;
}

void release_block(node_block* b, uint32_t count)
{
    if (b->live.fetch_sub(count, std::memory_order_acq_rel) == count) {
        b->~node_block();
        std::free(b);
    }
}

}  // namespace tree_text_impl

using namespace tree_text_impl;

namespace {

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
}}  // namespace

tree_node* tree_node_new(const char* name, const char* value) { return make_node(name, value); }

tree_node* tree_node_new_sized(const char* name, size_t name_len, const char* value, size_t value_len)
{
    return make_sized_node(name, name_len, value, value_len);
}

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

bool tree_name_valid(const char* name, size_t length)
{
    if (!name || length == 0)
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (cls[uint8_t(name[i])] & (CLS_SEP | CLS_STOP))
            return false;
    }
    return true;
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

bool tree_node_is(const tree_node* node, const char* name)
{
    return valid(node) && name && node->name && std::strcmp(node->name, name) == 0;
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

