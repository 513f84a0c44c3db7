/*
 * Writes and reads programme-list files as a tree of named nodes. The export starts its root with
 * a version and a device node, chains further nodes behind them and saves the whole. The import
 * loads a tree, checks the root's name and sorts the children into service lists by input and one
 * output node. Each class owns its root; the output node points into that tree, while the lists
 * are freed separately.
 */
#include "output/files/services_file.h"

#include <QCoreApplication>
#include <QStringList>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "core/tree_file.h"
#include "core/tree_text.h"
#include "device/model/version_info.h"

namespace {

constexpr const char* kRoot = "export_services";
constexpr const char* kOutput = svc_node_names::out_services;
constexpr const char* kDevice = "device";
// The reader's "no node at all" case: an internal error, its number as the code.
constexpr int kNoTreeError = 108643;

// Missing or non-numeric parts count as 0, so "2.5" gives 2, 5, 0.
VersionInfo programVersion()
{
    const QStringList parts = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    auto part = [&](int i) { return i < parts.size() ? parts[i].toInt() : 0; };
    return VersionInfo(part(0), part(1), part(2), 0);
}

}  // namespace

QString servicesFileFilter()
{
    return QCoreApplication::translate("ServicesImport",
                                       "Списки программ (*.spr);;Все файлы (*.*)");
}

tree_node* programme_file_version_node()
{
    char hex[16];
    return tree_node_new("hek_version", programVersion().toHex(hex));
}

ServicesExport::ServicesExport(const char* deviceKey)
{
    m_root = tree_node_new(kRoot, nullptr);
    tree_node* version = programme_file_version_node();
    tree_node_set_children(m_root, version);
    // A node's value is never empty: a kind without a key writes "device" without one.
    tree_node* device =
        tree_node_new(kDevice, deviceKey && *deviceKey ? deviceKey : nullptr);
    tree_node_set_next(version, device);
    // Appending continues from here, so m_last must always be the final child of the root.
    m_last = device;
}

ServicesExport::~ServicesExport()
{
    tree_free(m_root);
}

void ServicesExport::addNode(int kind, int input, tree_node* node)
{
    if (!node)
        return;
    // The new name carries the input number, which readTree() later takes back out of it. For
    // other kinds the input is ignored.
    if (kind == 0)
        tree_node_rename(node, svc_scan_node_name(input).constData());
    appendNode(node);
}

void ServicesExport::appendNode(tree_node* node)
{
    if (!node)
        return;
    tree_node_set_next(m_last, node);
    // The node may bring siblings, so the end of its chain is looked up; otherwise the next append
    // would cut them off.
    m_last = tree_node_last(node);
}

int ServicesExport::save(const QString& path, QString* error) const
{
    QString text;
    const int rc = tree_save_file(m_root, path, text);
    // Any non-zero code passes its text on, including the one for a file that was saved with a cut
    // value.
    if (rc != 0 && error)
        *error = text;
    return rc;
}

ServicesImport::~ServicesImport()
{
    clearLists();
    tree_free(m_root);
}

void ServicesImport::clearLists()
{
    for (svc_list* l : std::as_const(m_lists))
        svc_list_free(l);
    m_lists.clear();
}

int ServicesImport::load(const QString& path, QString* error)
{
    // Everything is reset before reading, so a failed load leaves no old data behind. m_output
    // points into the old tree and must be dropped with it.
    tree_free(m_root);
    m_root = nullptr;
    m_output = nullptr;
    m_device.clear();
    m_cut = false;
    clearLists();

    QString text;
    tree_node* first = nullptr;
    const int rc = tree_load_file(path, &first, text, &m_cut);
    if (rc != 0) {
        // A failed load may have left part of a tree, which is freed here and never reaches
        // m_root.
        tree_free(first);
        if (error)
            *error = text;
        return rc;
    }
    m_root = first;
    if (!m_root) {
        if (error)
            *error = internalErrorText(kNoTreeError);
        return kNoTreeError;
    }
    // A tree of another kind stays in m_root until the next load or the destructor, but no lists
    // or output node are taken from it.
    if (!tree_node_is(m_root, kRoot)) {
        if (error)
            *error = QCoreApplication::translate("ServicesImport",
                                                 "Файл %1 не является списком программ.")
                         .arg(path);
        return hek_err::BAD_DATA_FORMAT;
    }
    readTree();
    return 0;
}

void ServicesImport::readTree()
{
    m_device = QString::fromUtf8(tree_node_child_value(m_root, kDevice));
    for (tree_node* n = tree_node_child(m_root); n; n = tree_node_next(n)) {
        const QByteArray name(tree_node_name(n));
        if (name == kOutput) {
            m_output = n;
            continue;
        }
        const int input = svc_scan_node_input(name.constData());
        // Skips nodes that are not scan lists, such as the version. For a repeated input the first
        // list that could be read wins.
        if (input < 0 || m_lists.contains(input))
            continue;
        // The input number has already been taken from the old name, so the rename must come after
        // that.
        tree_node_rename(n, svc_node_names::servs);
        svc_list* list = nullptr;
        if (svc_list_from_tree(n, &list) == 0 && list)
            m_lists.insert(input, list);
    }
}
