/*
 * Saves programme lists to a tree file and loads them back. The file's root holds a version node,
 * then the output list, then one node per scanned input, whose name carries the input number. Both
 * directions share the list's "servs" form: writing renames that node to its place in the file,
 * reading renames it back before parsing. Loaded lists go into a tmuxer_import_result, which frees
 * them.
 */
#include "muxer/files/tmuxer_programme_files.h"

#include "core/clist.h"
#include "core/error_codes.h"
#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "core/tree_file.h"
#include "core/tree_text.h"
#include "output/files/services_file.h"

namespace {

constexpr const char* kRoot = "muxer_services";
constexpr int kInputs = 8;

// The list's "servs" tree under another name; null for a null list.
tree_node* list_node(const svc_list* list, const char* name)
{
    tree_node* node = list ? svc_list_to_tree(list) : nullptr;
    if (node)
        tree_node_rename(node, name);
    return node;
}

// A list from a node of the file, whatever its name; records that do not parse are skipped.
svc_list* node_list(tree_node* node)
{
    // Changes the loaded tree in place, so a caller must take what it needs from the name first,
    // as readProgrammeLists() does with the input number.
    tree_node_rename(node, svc_node_names::servs);
    svc_list* list = nullptr;
    // A node that cannot be parsed gives an empty list instead of null, so it still counts as
    // present in the result.
    if (svc_list_from_tree(node, &list) != 0 || !list) {
        svc_list_free(list);
        list = svc_list_new(0, 0, nullptr);
    }
    return list;
}

}  // namespace

QString programme_list_filter()
{
    return tmuxer_programme_files::tr("Списки программ (*.mpr);;Все файлы (*.*)");
}

int programme_list_services(const svc_list* list)
{
    return list ? clist_count(list->services) : 0;
}

void tmuxer_import_result::clear()
{
    svc_list_free(output);
    // Reset so that clear() can run again, as it does in the destructor after an explicit call.
    output = nullptr;
    for (svc_list* list : std::as_const(scans))
        svc_list_free(list);
    scans.clear();
}

int writeProgrammeLists(const QString& path, const svc_list* out_list,
                        const std::vector<svc_list*>& scan_lists, bool with_scans,
                        QString* error)
{
    tree_node* root = tree_node_new(kRoot, nullptr);
    // `last` is the latest child, after which the next one is linked; the version node comes
    // first.
    tree_node* last = tree_link_node(nullptr, root, programme_file_version_node());
    if (programme_list_services(out_list) > 0)
        last = tree_link_node(last, root, list_node(out_list, svc_node_names::out_services));
    // A null list is skipped without shifting the rest: if the entry at index 1 is null, the one
    // at index 2 still gets the name for 2.
    for (int i = 0; with_scans && i < int(scan_lists.size()) && i < kInputs; ++i) {
        const QByteArray name = svc_scan_node_name(i);
        if (tree_node* node = list_node(scan_lists[size_t(i)], name.constData()))
            last = tree_link_node(last, root, node);
    }
    QString text;
    const int rc = tree_save_file(root, path, text);
    tree_free(root);
    if (error)
        *error = text;
    return rc;
}

int readProgrammeLists(const QString& path, tmuxer_import_result& result, QString* error,
                       bool* cut)
{
    // Cleared before loading, so a failed read leaves an empty result and not the previous one.
    result.clear();
    tree_node* root = nullptr;
    QString text;
    const int rc = tree_load_file(path, &root, text, cut);
    if (rc != 0) {
        if (error)
            *error = text;
        return rc;
    }
    // Any tree file may load; the root's name tells a programme list from the others.
    if (!tree_node_is(root, kRoot)) {
        tree_free(root);
        if (error)
            *error = tmuxer_programme_files::tr("Файл %1 не является списком программ.").arg(path);
        return hek_err::BAD_DATA_FORMAT;
    }
    if (tree_node* out = tree_node_find_child(root, svc_node_names::out_services))
        result.output = node_list(out);
    for (tree_node* n = tree_node_child(root); n; n = tree_node_next(n)) {
        const int input = svc_scan_node_input(tree_node_name(n));
        if (input < 0)
            continue;
        // A later child of the same input replaces the earlier one.
        svc_list* list = node_list(n);
        // The map would overwrite the pointer without freeing the list behind it.
        svc_list_free(result.scans.value(input, nullptr));
        result.scans.insert(input, list);
    }
    tree_free(root);
    return 0;
}
