#pragma once

#include <QByteArray>

#include <cstdlib>
#include <memory>

#include "core/tree_ptr.h"
#include "core/tree_text.h"

namespace TestSupport {

using TreePtr = tree_ptr;

// The tree as one line of text (white space simplified), for comparing whole nodes.
inline QByteArray treeLine(const tree_node* n)
{
    char* t = tree_to_text(n, TREE_WRITE_NO_INDENT, nullptr);
    QByteArray out(t ? t : "");
    std::free(t);
    return out.simplified();
}

// Null when the text does not parse.
inline TreePtr parseTree(const char* s)
{
    tree_node* n = nullptr;
    if (tree_parse_text(s, &n) != 0)
        return {};
    return TreePtr(n);
}

inline TreePtr parseTree(const QByteArray& s)
{
    return parseTree(s.constData());
}

}  // namespace TestSupport
