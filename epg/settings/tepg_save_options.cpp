/*
 * Stores the export file name and hour offset as child nodes and reads them back.
 */
#include "epg/settings/tepg_save_options.h"

#include "core/tree_text.h"
#include "core/tree_values.h"

namespace Epg {

namespace {

namespace names {
constexpr char hr_hours[] = "hr_hours";
constexpr char fname[] = "fname";
}  // namespace names

}  // namespace

tree_node* tepg_save_options::toNode(const char* name) const
{
    tree_node* node = tree_node_new(name && *name ? name : default_node_name, nullptr);
    if (!node)
        return nullptr;
    tree_child_appender out{node};
    out.add_int(names::hr_hours, hr_hours);
    const QByteArray fname = file_name.toUtf8();
    // A longer name is left out, not cut: 255 two-byte Cyrillic letters take 510 bytes and fit,
    // 256 take 512 and are dropped.
    if (!fname.isEmpty() && fname.size() <= max_stored_name)
        out.add(names::fname, fname.constData());
    return out.finish();
}

void tepg_save_options::fromNode(const tree_node* node)
{
    reset();
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        if (tree_node_is(c, names::fname)) {
            file_name = QString::fromUtf8(tree_node_value(c));
        } else if (tree_node_is(c, names::hr_hours)) {
            const int h = tree_node_int(c);
            // Values outside the range are not clamped: 12 stays 12, but 13 becomes 0.
            hr_hours = h < -12 || h > 12 ? 0 : h;
        }
    }
}

}  // namespace Epg
