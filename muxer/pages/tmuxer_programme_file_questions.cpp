/*
 * Leads the user through saving and opening programme lists, leaving the file work to
 * writeProgrammeLists() and readProgrammeLists(). Export counts the programmes, asks what the
 * counts call for, then asks for the path and writes. Import works the other way round: it reads
 * the file first and lets its content decide the questions, then trims the result to what was
 * chosen. Whenever import returns false the result is empty, so the caller has nothing to undo.
 */
#include "muxer/pages/tmuxer_programme_file_questions.h"

#include <QDialog>
#include <QFileDialog>

#include "core/error_codes.h"
#include "core/service/svc_model.h"
#include "core/tree_file.h"
#include "device/widgets/device_page.h"
#include "gui_base/msgbox.h"
#include "output/dialogs/services_choice.h"

namespace {

bool confirm_replacing(bool ask, QWidget* parent)
{
    // Without `ask` the answer is yes at once; otherwise anything but Yes counts as a refusal.
    return !ask || MsgBox::questionYesNo(parent, discardChangesQuestion(), MsgBox::ResultYes,
                                         true) == MsgBox::ResultYes;
}

}  // namespace

void exportProgrammeLists(const svc_list* out_list, const std::vector<svc_list*>& scan_lists,
                          QWidget* parent)
{
    // Programmes are counted, not lists, so null lists and scans without programmes add nothing.
    const int outputs = programme_list_services(out_list);
    int scanned = 0;
    for (const svc_list* list : scan_lists)
        scanned += programme_list_services(list);
    // Stays false when there is nothing to ask about: with 5 output programmes and none scanned,
    // the file dialog opens directly and no scans are written.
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
        // The output list is not written when it has no programmes, so without the scans the file
        // would hold no list at all.
        with_scans = true;
    } else if (scanned > 0) {
        const int answer = MsgBox::questionYesNoCancel(
            parent,
            tmuxer_programme_files::tr("Список содержит сканированные программы.\nСохранить их в файле наряду со сформированным потоком?"),
            MsgBox::ResultYes);
        // Cancel gives up the export, while No goes on and saves the output list alone.
        if (answer == MsgBox::ResultCancel)
            return;
        with_scans = answer == MsgBox::ResultYes;
    }

    const QString path = QFileDialog::getSaveFileName(
        parent, tmuxer_programme_files::tr("Сохранить список программ как"), QString(),
        programme_list_filter());
    if (path.isEmpty())
        return;
    QString error;
    const int rc = writeProgrammeLists(path, out_list, scan_lists, with_scans, &error);
    // A cut value is shown as a warning, any other failure as an error.
    if (rc == hek_err::TREE_TEXT_CUT)
        MsgBox::warningMessage(parent, error);
    else if (rc != 0)
        MsgBox::error(parent, error);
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
    // A cut value does not stop the import; the user is told and the lists that were read are
    // used.
    if (cut)
        MsgBox::warningMessage(parent, tree_file_cut_on_load_text(path));

    // Presence counts here, not the number of programmes: a list that was read but is empty still
    // leads to the questions below.
    const bool has_scans = !result.scans.isEmpty();
    const bool has_output = result.output != nullptr;
    if (has_scans && has_output) {
        ImportServicesDialog dialog(path, parent);
        if (dialog.exec() != QDialog::Accepted) {
            result.clear();
            return false;
        }
        const int selection = dialog.selection();
        // The selection is a set of bits, so both parts can be chosen. The replacing question is
        // asked only when the output list is to be applied, and refusing it drops the scans as
        // well.
        if (selection & ImportServicesDialog::OutputServices) {
            if (!confirm_replacing(ask_before_replacing, parent)) {
                result.clear();
                return false;
            }
        } else {
            // Freed and set to null, because the caller applies whatever output list it finds in
            // the result.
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
        // Scans do not replace the output list, so this is a notice and not a question.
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
