/*
 * Links nodes behind one another under a parent, or into a chain without one, and turns values
 * into leaf text. A failure only clears `ok`, so a caller can go on adding without checks;
 * finish() then frees what was linked and returns null.
 */
#include "core/tree_values.h"

#include <charconv>

void tree_child_appender::add_node_checked(tree_node* node)
{
    if (!node)
        return;
    int rc = hek_err::OK;
    if (last)
        rc = tree_node_set_next(last, node);
    else if (parentless)
        first = node;
    else
        rc = tree_node_set_children(parent, node);
    if (rc != hek_err::OK) {
        tree_free(node);
        ok = false;
        return;
    }
    last = tree_node_last(node);
}

void tree_child_appender::add(const char* name, const QString& value)
{
    add(name, value.toUtf8().constData());
}

void tree_child_appender::add_hex(const char* name, uint32_t value)
{
    char text[16] = {'0', 'x'};
    // At most eight digits follow the prefix, so the terminator fits: 2748 becomes "0xABC".
    char* end = std::to_chars(text + 2, text + sizeof text - 1, value, 16).ptr;
    *end = '\0';
    for (char* c = text + 2; c < end; ++c)
        if (*c >= 'a')
            *c = char(*c - 'a' + 'A');
    add(name, text);
}

void tree_child_appender::add_flag(const char* name, bool value)
{
    add(name, value ? "1" : "0");
}

tree_node* tree_child_appender::finish()
{
    if (ok)
        return parentless ? first : parent;
    tree_free(parentless ? first : parent);
    parent = nullptr;
    first = nullptr;
    last = nullptr;
    return nullptr;
}
