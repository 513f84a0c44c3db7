/*
 * Stores the save options as children of a tree node and reads them back; a key missing from the
 * node leaves what reset() set.
 */
#include "epg/tepg_save_options.h"

#include <cstring>

#include "core/tree_text.h"
#include "core/tree_values.h"

namespace Epg {

tree_node* tepg_save_options::toNode(const char* name) const
{
    tree_node* node = tree_node_new(name && *name ? name : default_node_name, nullptr);
    if (!node)
        return nullptr;
    tree_child_appender out{node};
    out.add_int("hr_hours", hr_hours);
    // The limit below counts UTF-8 bytes, not characters.
    const QByteArray fname = file_name.toUtf8();
    if (!fname.isEmpty() && fname.size() <= max_stored_name)
        out.add("fname", fname.constData());
    return out.finish();
}

void tepg_save_options::fromNode(const tree_node* node)
{
    reset();
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        const char* key = tree_node_name(c);
        if (!std::strcmp(key, "fname")) {
            file_name = QString::fromUtf8(tree_node_value(c));
        } else if (!std::strcmp(key, "hr_hours")) {
            const int h = tree_node_int(c);
            // A value outside -12 to 12 becomes 0 rather than the nearest bound: 13 gives 0, not
            // 12.
            hr_hours = h < -12 || h > 12 ? 0 : h;
        }
    }
}

}  // namespace Epg
