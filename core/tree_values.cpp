#include "core/tree_values.h"

#include <cstdio>

void tree_child_appender::add(const char* name, const char* value)
{
    tree_node* n = tree_node_new(name, value);
    if (!n) {
        ok = false;
        return;
    }
    add_node(n);
}

void tree_child_appender::add_node(tree_node* node)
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

void tree_child_appender::add_int(const char* name, long long value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%lld", value);
    add(name, text);
}

void tree_child_appender::add_hex(const char* name, uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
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
