#pragma once

#include <QByteArray>
#include <QTest>

#include <cstdlib>
#include <memory>

#include "core/tree_ptr.h"
#include "core/tree_text.h"

namespace TestSupport {

using TreePtr = tree_ptr;

// One data row ("byte", an int) per control byte 0x00 to 0x20, and DEL.
inline void controlByteRows()
{
    QTest::addColumn<int>("byte");
    for (int b = 0; b <= 0x20; ++b)
        QTest::addRow("0x%02X", b) << b;
    QTest::addRow("0x7F") << 0x7F;
}

// White space by QString::simplified among those bytes: blank, TAB to CR.
inline bool whiteSpaceByte(int b) { return b == 0x20 || (b >= 0x09 && b <= 0x0D); }

// Whether a name holding the byte can be saved: not NUL, BS (a separator) or white space.
inline bool nameKeepsByte(int b) { return b != 0 && b != 0x08 && !whiteSpaceByte(b); }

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
