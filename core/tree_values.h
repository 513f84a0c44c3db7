#pragma once

#include <QString>
#include <cstdint>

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

    void add(const char* name, const char* value);
    // UTF-8.
    void add(const char* name, const QString& value);
    // Decimal.
    void add_int(const char* name, long long value);
    // "0x" and upper-case digits.
    void add_hex(const char* name, uint32_t value);
    // "1" or "0".
    void add_flag(const char* name, bool value);

    // Links `node` and the siblings after it behind the last child. Null is skipped (a section
    // with nothing to save); a node that cannot be linked is freed and clears `ok`.
    void add_node(tree_node* node);

    // The parent (the chain's first node), or null, everything freed, when a child was not
    // made.
    tree_node* finish();
};
