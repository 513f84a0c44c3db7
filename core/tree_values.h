#pragma once

#include <QString>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "core/tree_text.h"

// Builds the node of a record saved as one node of leaves, children in the order added:
//
//   tree_node* node = tree_node_new("name", nullptr);
//   if (!node)
//       return nullptr;
//   tree_child_appender out{node};
//   out.add_int("count", count);
//   return out.finish();
//
// A child that cannot be made (an empty name, no memory) clears `ok`, and finish() then frees the
// node, so a record is never saved with a leaf missing. chain() builds a chain of siblings with
// no parent the same way (finish() gives its first node). A null parent is a failure.
struct tree_child_appender
{
    tree_node* parent;
    tree_node* last = nullptr;
    bool ok = true;
    bool parentless = false;
    tree_node* first = nullptr;  // the chain's head without a parent

    static tree_child_appender chain() { return {nullptr, nullptr, true, true, nullptr}; }

    // Inline, so that the length of a constant name is known where it is written.
    void add(const char* name, const char* value)
    {
        add_sized(name, name ? std::strlen(name) : 0, value, value ? std::strlen(value) : 0);
    }
    void add_sized(const char* name, size_t name_len, const char* value, size_t value_len)
    {
        tree_node* n = tree_node_new_sized(name, name_len, value, value_len);
        if (n)
            add_node(n);
        else
            ok = false;
    }
    // UTF-8.
    void add(const char* name, const QString& value);
    // Decimal.
    void add_int(const char* name, long long value)
    {
        char text[24];
        const char* end = std::to_chars(text, text + sizeof text, value).ptr;
        add_sized(name, name ? std::strlen(name) : 0, text, size_t(end - text));
    }
    // "0x" and upper-case digits.
    void add_hex(const char* name, uint32_t value);
    // "1" or "0".
    void add_flag(const char* name, bool value);

    // Links `node` and the siblings after it behind the last child. Null is skipped (a section
    // with nothing to save); a node that cannot be linked is freed and clears `ok`.
    void add_node(tree_node* node)
    {
        // Behind a last child, the common case, without a call.
        if (last && node && last->magic == TREE_NODE_MAGIC && node->magic == TREE_NODE_MAGIC
            && node != last) {
            last->next = node;
            while (node->next && node->next->magic == TREE_NODE_MAGIC)
                node = node->next;
            last = node;
            return;
        }
        add_node_checked(node);
    }

    // The parent (the chain's first node), or null, everything freed, when a child was not
    // made.
    tree_node* finish();

private:
    void add_node_checked(tree_node* node);
};
