#pragma once

// What several fuzz targets share: a widget application for code that makes widgets, and the
// one-line text of a node for their round-trip comparisons.
#include <QApplication>

#include <cstdlib>
#include <string>

#include "core/tree_text.h"

namespace FuzzSupport {

// Offscreen, made once in LLVMFuzzerInitialize and kept for the whole run.
inline void startApplication(char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qargc = 1;
    static char* qargv[] = {(*argv)[0], nullptr};
    new QApplication(qargc, qargv);
}

inline std::string line(const tree_node* n)
{
    char* t = tree_to_text(n, TREE_WRITE_NO_INDENT, nullptr);
    std::string out(t ? t : "");
    std::free(t);
    return out;
}

}  // namespace FuzzSupport
