#include "muxer/files/tmuxer_programme_files.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>

#include "core/clist.h"
#include "core/error_codes.h"
#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "core/tree_file.h"
#include "core/tree_text.h"
#include "device/widgets/device_page.h"
#include "gui_base/msgbox.h"
#include "output/dialogs/services_choice.h"
#include "output/files/services_file.h"

namespace {

constexpr const char* kRoot = "muxer_services";
constexpr const char* kOutput = "out_services";
// An input's scanned list: "scan_" and the input's number in decimal.
constexpr const char* kScanPrefix = "scan";
constexpr int kInputs = 8;

// The translation context of the texts below.
class tmuxer_programme_files
{
    Q_DECLARE_TR_FUNCTIONS(tmuxer_programme_files)
};

int service_count(const svc_list* list)
{
    return list ? clist_count(list->services) : 0;
}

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
    tree_node_rename(node, svc_node_names::servs);
    svc_list* list = nullptr;
    if (svc_list_from_tree(node, &list) != 0 || !list) {
        svc_list_free(list);
        list = svc_list_new(0, 0, nullptr);
    }
    return list;
}

// The input of "scan_<decimal>", or -1 with *ok false for any other name.
int scan_input(const char* name, bool* ok)
{
    *ok = false;
    const QList<QByteArray> parts = QByteArray(name).split('_');
    if (parts.size() != 2 || parts[0] != kScanPrefix || parts[1].isEmpty())
        return -1;
    for (const char c : parts[1])
        if (c < '0' || c > '9')
            return -1;
    // A number beyond int is a foreign child like any other.
    const int input = parts[1].toInt(ok, 10);
    return *ok ? input : -1;
}

bool confirm_replacing(bool ask, QWidget* parent)
{
    return !ask || MsgBox::questionYesNo(parent, discardChangesQuestion(), MsgBox::ResultYes,
                                         true) == MsgBox::ResultYes;
}

}  // namespace

QString programme_list_filter()
{
    return tmuxer_programme_files::tr("Списки программ (*.mpr);;Все файлы (*.*)");
}

void tmuxer_import_result::clear()
{
    svc_list_free(output);
    output = nullptr;
    for (svc_list* list : std::as_const(scans))
        svc_list_free(list);
    scans.clear();
}

void exportProgrammeLists(const svc_list* out_list, const std::vector<svc_list*>& scan_lists,
                          QWidget* parent)
{
    const int outputs = service_count(out_list);
    int scanned = 0;
    for (const svc_list* list : scan_lists)
        scanned += service_count(list);
    bool with_scans = false;
    if (outputs == 0 && scanned == 0) {
        if (MsgBox::questionYesNo(
                parent,
                tmuxer_programme_files::tr("Ни одной программы не обнаружено.\nСохранить пустой список?"),
                MsgBox::ResultNo, true) != MsgBox::ResultYes)
            return;
    } else if (outputs == 0) {
        if (MsgBox::questionYesNo(
                parent,
                tmuxer_programme_files::tr("Список содержит только сканированные программы.\nВсё равно продолжить?"),
                MsgBox::ResultYes) != MsgBox::ResultYes)
            return;
        with_scans = true;
    } else if (scanned > 0) {
        const int answer = MsgBox::questionYesNoCancel(
            parent,
            tmuxer_programme_files::tr("Список содержит сканированные программы.\nСохранить их в файле наряду со сформированным потоком?"),
            MsgBox::ResultYes);
        if (answer == MsgBox::ResultCancel)
            return;
        with_scans = answer == MsgBox::ResultYes;
    }

    tree_node* root = tree_node_new(kRoot, nullptr);
    tree_node* last = tree_link_node(nullptr, root, programme_file_version_node());
    if (outputs > 0)
        last = tree_link_node(last, root, list_node(out_list, kOutput));
    for (int i = 0; with_scans && i < int(scan_lists.size()) && i < kInputs; ++i) {
        const QByteArray name = QByteArray(kScanPrefix) + '_' + QByteArray::number(i);
        if (tree_node* node = list_node(scan_lists[size_t(i)], name.constData()))
            last = tree_link_node(last, root, node);
    }

    const QString path = QFileDialog::getSaveFileName(
        parent, tmuxer_programme_files::tr("Сохранить список программ как"), QString(),
        programme_list_filter());
    if (!path.isEmpty()) {
        QString error;
        const int rc = tree_save_file(root, path, error);
        if (rc == hek_err::TREE_TEXT_CUT)
            MsgBox::warningMessage(parent, error);
        else if (rc != 0)
            MsgBox::error(parent, error);
    }
    tree_free(root);
}

int readProgrammeLists(const QString& path, tmuxer_import_result& result, QString* error,
                       bool* cut)
{
    result.clear();
    tree_node* root = nullptr;
    QString text;
    const int rc = tree_load_file(path, &root, text, cut);
    if (rc != 0) {
        if (error)
            *error = text;
        return rc;
    }
    if (!tree_node_is(root, kRoot)) {
        tree_free(root);
        if (error)
            *error = tmuxer_programme_files::tr("Файл %1 не является списком программ.").arg(path);
        return hek_err::BAD_DATA_FORMAT;
    }
    if (tree_node* out = tree_node_find_child(root, kOutput))
        result.output = node_list(out);
    for (tree_node* n = tree_node_child(root); n; n = tree_node_next(n)) {
        bool ok = false;
        const int input = scan_input(tree_node_name(n), &ok);
        if (!ok)
            continue;
        // A later child of the same input replaces the earlier one.
        svc_list* list = node_list(n);
        svc_list_free(result.scans.value(input, nullptr));
        result.scans.insert(input, list);
    }
    tree_free(root);
    return 0;
}

bool importProgrammeLists(tmuxer_import_result& result, bool ask_before_replacing,
                          QWidget* parent)
{
    result.clear();
    const QString path = QFileDialog::getOpenFileName(
        parent, tmuxer_programme_files::tr("Открыть список программ"), QString(),
        programme_list_filter());
    if (path.isEmpty())
        return false;
    QString error;
    bool cut = false;
    if (readProgrammeLists(path, result, &error, &cut) != 0) {
        MsgBox::error(parent, error);
        return false;
    }
    if (cut)
        MsgBox::warningMessage(parent, tree_file_cut_on_load_text(path));

    const bool has_scans = !result.scans.isEmpty();
    const bool has_output = result.output != nullptr;
    if (has_scans && has_output) {
        ImportServicesDialog dialog(path, parent);
        if (dialog.exec() != QDialog::Accepted) {
            result.clear();
            return false;
        }
        const int selection = dialog.selection();
        if (selection & ImportServicesDialog::OutputServices) {
            if (!confirm_replacing(ask_before_replacing, parent)) {
                result.clear();
                return false;
            }
        } else {
            svc_list_free(result.output);
            result.output = nullptr;
        }
        if (!(selection & ImportServicesDialog::ScannedServices)) {
            for (svc_list* list : std::as_const(result.scans))
                svc_list_free(list);
            result.scans.clear();
        }
        return true;
    }
    if (has_scans) {
        MsgBox::message(parent,
                        tmuxer_programme_files::tr("Файл %1 содержит только сканированные программы").arg(path));
        return true;
    }
    if (has_output) {
        if (!confirm_replacing(ask_before_replacing, parent)) {
            result.clear();
            return false;
        }
        return true;
    }
    MsgBox::error(parent, tmuxer_programme_files::tr("Файл %1 пуст").arg(path));
    return false;
}
