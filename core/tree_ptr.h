#pragma once

#include <memory>

#include "core/tree_text.h"

// Owns a node and every sibling after it: the whole chain goes with tree_free.
struct tree_deleter
{
    void operator()(tree_node* node) const { tree_free(node); }
};
using tree_ptr = std::unique_ptr<tree_node, tree_deleter>;
