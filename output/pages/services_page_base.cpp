/*
 * Drives the work on a device's programme lists, leaving the lists themselves to the virtual
 * methods of the derived page. Scan results and imported files reach the page through
 * setInputServices and loadOutputServices; an export collects nodes from inputServicesNode and
 * outputServicesNode. Requests for device actions go through createAction, where a plain write
 * must first pass a loop of checks and corrections. Leaving an unchanged page stores the output
 * through the same createAction, and actionDone clears the tree's changed state after a write.
 */
#include "output/pages/services_page_base.h"

#include <QFileDialog>
#include <QMap>
#include <QMutexLocker>
#include <QRecursiveMutex>

#include "analysis/scan/xscan_dialog.h"
#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "core/tree_file.h"
#include "core/tree_text.h"
#include "device/model/device.h"
#include "gui_base/msgbox.h"
#include "output/checks/check_messages.h"
#include "output/dialogs/services_choice.h"
#include "output/dialogs/txmuxer_remapping_dlg.h"
#include "output/epg/epg_scan_entry.h"
#include "output/files/services_file.h"
#include "output/net_remap_params.h"
#include "output/remap/net_remap_dialog.h"
#include "output/remapping_settings.h"
#include "output/s_remapping_params.h"
#include "output/tree/dvb_output_tree.h"

namespace {

constexpr const char* kPageKey = "services_page";
// The internal-error number of an action type the page does not make.
constexpr int kUnknownActionError = 5891;
// The check code that means the user gave up; its text is not shown.
constexpr int kCheckCancelled = 3;

}  // namespace

ServicesPageBase::ServicesPageBase(Device* device, QWidget* parent) : DevicePage(device, parent)
{
}

const char* ServicesPageBase::key() const
{
    return kPageKey;
}

QString ServicesPageBase::title() const
{
    return tr("Список программ");
}

// exportServices presets the flag to true before the call, so a page that does not override this
// counts as having no scanned programmes.
tree_node* ServicesPageBase::inputServicesNode(int, bool*)
{
    return nullptr;
}

tree_node* ServicesPageBase::outputServicesNode(int, bool*)
{
    return nullptr;
}

void ServicesPageBase::setInputServices(int, const svc_list*) {}

void ServicesPageBase::loadOutputServices(int, const tree_node*) {}

// With this empty version the failed check stays as it was, so checkedWriteAction checks and asks
// again until the user declines.
void ServicesPageBase::fixServices(ServicesCheck&) {}

// ---- Scans ----

std::set<uint16_t> ServicesPageBase::allInputs() const
{
    // Inputs are numbered from 0: three inputs give {0, 1, 2}, and a page without inputs gives an
    // empty set.
    std::set<uint16_t> inputs;
    for (int i = 0; i < inputCount(); ++i)
        inputs.insert(uint16_t(i));
    return inputs;
}

void ServicesPageBase::scanAllInputs()
{
    scanInputs(allInputs());
}

void ServicesPageBase::scanInput(int input)
{
    scanInputs({uint16_t(input)});
}

// The dialog fills results through the pointer while exec runs. They live outside the dialog, so
// they can still be read after it is deleted.
void ServicesPageBase::scanInputs(const std::set<uint16_t>& inputs)
{
    xscan_results results;
    const uint32_t serial = device() ? device()->serial() : 0;
    auto* dialog = new xScanDialog(serial, &results, inputs, this);
    const int answer = dialog->exec();
    delete dialog;
    if (answer == QDialog::Accepted)
        for (auto it = results.constBegin(); it != results.constEnd(); ++it)
            setInputServices(it.key(), it.value());
    // Runs for a rejected dialog too, as the lists belong to this method. Freeing them after an
    // accepted scan is possible because setInputServices takes a copy.
    xscan_results_free(results);
}

void ServicesPageBase::scanAllInputsEpg()
{
    scanInputsEpg(allInputs());
}

void ServicesPageBase::scanInputEpg(int input)
{
    scanInputsEpg({uint16_t(input)});
}

void ServicesPageBase::scanInputsEpg(const std::set<uint16_t>& inputs)
{
    if (EpgUi::ScanSettingsEntry* entry = EpgUi::ScanSettingsEntry::get())
        entry->scanInputs(inputs, device() ? device()->serial() : 0, this);
}

void ServicesPageBase::scanOutputEpg(Epg::tepg_scan_service_queries queries)
{
    // The user is told here about an empty output list; scanEpg makes no such test and passes its
    // queries on as they are.
    if (queries.isEmpty()) {
        MsgBox::error(this, tr("Список выходных программ пуст"));
        return;
    }
    scanEpg(queries);
}

void ServicesPageBase::scanEpg(Epg::tepg_scan_service_queries queries)
{
    if (EpgUi::ScanSettingsEntry* entry = EpgUi::ScanSettingsEntry::get())
        entry->scanServices(queries, device() ? device()->serial() : 0, this);
}

// ---- Remapping dialogs ----

bool ServicesPageBase::execRemappingDialog(s_remapping_params* options)
{
    return txmuxer_remapping_dlg::exec_stored(this, options);
}

// The dialog works on a copy of the stored parameters. Rejecting it leaves both the settings and
// *params untouched; params may be null when the caller needs just the answer.
bool ServicesPageBase::execNetRemapDialog(Remap::NetRemapParams* params)
{
    Remap::NetRemapParams stored;
    {
        // The lock covers the copy alone and is released before the modal dialog opens. Held
        // across exec, it would block other users of the settings for as long as the dialog stays
        // open.
        QMutexLocker lock(remapping_params_lock());
        stored = *net_remap_params_bound();
    }
    Remap::NetRemapDialog dialog(this);
    dialog.setParams(stored);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    {
        QMutexLocker lock(remapping_params_lock());
        *net_remap_params_bound() = dialog.params();
    }
    if (params)
        *params = dialog.params();
    return true;
}

// ---- Programme-list files ----

void ServicesPageBase::exportServices()
{
    // The nodes collected here and in outputs belong to this method until freeAll.
    QMap<int, tree_node*> inputs;
    bool inputsEmpty = true;
    for (int i = 0; i < inputCount(); ++i) {
        // Set afresh for each input, because inputServicesNode writes it only when there are
        // programmes. One filled input is enough to make inputsEmpty false: true, false, true
        // gives false.
        bool empty = true;
        if (tree_node* node = inputServicesNode(i, &empty))
            inputs.insert(i, node);
        inputsEmpty = inputsEmpty && empty;
    }
    tree_node* outputs = nullptr;
    bool outputsEmpty = true;
    for (int i = 0; i < outputCount(); ++i) {
        bool empty = true;
        if (tree_node* node = outputServicesNode(i, &empty)) {
            // The first node becomes the head and later ones are linked behind the last, so
            // outputs keeps the order of the output numbers.
            if (outputs)
                tree_node_set_next(tree_node_last(outputs), node);
            else
                outputs = node;
        }
        outputsEmpty = outputsEmpty && empty;
    }
    // Captures by reference and so sees the final lists. Each return below has to call it first,
    // or the collected nodes leak.
    const auto freeAll = [&] {
        for (tree_node* node : std::as_const(inputs))
            tree_free(node);
        tree_free(outputs);
    };

    bool saveScans = false;
    // Three cases need a question: scans without output, scans with output, and neither. Output
    // without scans goes straight to the file name. Here the scans are all there is to save, so
    // agreeing to continue also sets saveScans.
    if (!inputsEmpty && outputsEmpty) {
        if (MsgBox::questionYesNo(this,
                                  tr("Список содержит только сканированные программы.\nВсё "
                                     "равно продолжить?"),
                                  MsgBox::ResultYes) != MsgBox::ResultYes) {
            freeAll();
            return;
        }
        saveScans = true;
    } else if (!inputsEmpty) {
        const int answer = MsgBox::questionYesNoCancel(
            this,
            tr("Список содержит сканированные программы.\nСохранить их в файле наряду со "
               "сформированным потоком?"),
            MsgBox::ResultYes);
        if (answer == MsgBox::ResultCancel) {
            freeAll();
            return;
        }
        // Answering No still exports the output, just without the scans; Cancel has already ended
        // the export above.
        saveScans = answer == MsgBox::ResultYes;
    } else if (outputsEmpty) {
        if (MsgBox::questionYesNo(this,
                                  tr("Ни одной программы не обнаружено.\nСохранить пустой "
                                     "список?"),
                                  MsgBox::ResultNo) != MsgBox::ResultYes) {
            freeAll();
            return;
        }
    }

    const QString path = QFileDialog::getSaveFileName(this, tr("Сохранить список программ как"),
                                                      QString(), servicesFileFilter());
    if (path.isEmpty()) {
        freeAll();
        return;
    }
    ServicesExport file(device() ? device()->typeId() : nullptr);
    // The file is given copies, since freeAll still frees the originals at the end.
    if (saveScans)
        for (auto it = inputs.constBegin(); it != inputs.constEnd(); ++it)
            file.addNode(0, it.key(), tree_node_copy(it.value()));
    file.appendNode(tree_copy(outputs));
    QString error;
    const int rc = file.save(path, &error);
    if (rc == hek_err::TREE_TEXT_CUT)
        MsgBox::warningMessage(this, error);
    else if (rc != 0)
        MsgBox::error(this, error);
    freeAll();
}

void ServicesPageBase::importServices()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Открыть список программ"),
                                                      QString(), servicesFileFilter());
    if (path.isEmpty())
        return;
    ServicesImport file;
    QString error;
    if (file.load(path, &error) != 0) {
        MsgBox::error(this, error);
        return;
    }
    if (file.cut())
        MsgBox::warningMessage(this, tree_file_cut_on_load_text(path));
    const bool hasInputs = !file.inputLists().isEmpty();
    const bool hasOutput = file.outputNode() != nullptr;
    // A bit mask, tested with & below, so that one import can take both kinds of list. The user is
    // asked to choose when the file holds both; otherwise the kind that is present is taken.
    int selection = 0;
    if (hasInputs && hasOutput) {
        ImportServicesDialog dialog(path, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        selection = dialog.selection();
    } else if (hasInputs) {
        selection = ImportServicesDialog::ScannedServices;
    } else if (hasOutput) {
        selection = ImportServicesDialog::OutputServices;
    } else {
        MsgBox::error(this, tr("Файл %1 пуст").arg(path));
        return;
    }

    if (selection & ImportServicesDialog::ScannedServices) {
        const int count = inputCount();
        // Every input is cleared first, so one that the file does not mention ends up empty
        // instead of keeping an old scan. With four inputs and a file holding lists 0 and 6, all
        // four are cleared, 0 is filled and 6 is skipped.
        for (int i = 0; i < count; ++i)
            setInputServices(i, nullptr);
        // Numbers the page does not have are left out: the file may come from another kind.
        const QMap<int32_t, svc_list*>& lists = file.inputLists();
        for (auto it = lists.constBegin(); it != lists.constEnd(); ++it)
            if (it.key() >= 0 && it.key() < count)
                setInputServices(it.key(), it.value());
    }
    if (selection & ImportServicesDialog::OutputServices) {
        // An unchanged output is replaced without a question. Refusing keeps the present output,
        // but scans taken from the file above stay loaded. The node still belongs to file, which
        // lives until this method returns.
        if (!isChanged() || MsgBox::questionYesNo(this, discardChangesQuestion(),
                                                  MsgBox::ResultYes, true) == MsgBox::ResultYes)
            loadOutputServices(0, file.outputNode());
    }
}

// ---- Device actions ----

DeviceAction* ServicesPageBase::createAction(int type, QString* error, QWidget** focus)
{
    // Cleared before the switch so that the caller gets a defined pointer for every action type,
    // including the failing ones.
    if (focus)
        *focus = nullptr;
    switch (type) {
    case DeviceAction::Poll:
        return newReadServicesAction(type, outputTree());
    case DeviceAction::Write:
        return checkedWriteAction(type, error);
    case DeviceAction::WriteOnLeave:
        // Does not stop on a failed check: the code is handed to the action as its value, and no
        // message is requested.
        return newWriteServicesAction(type, outputTree(), checkServices(nullptr).code);
    case DeviceAction::KeepInMemory:
        // Passes a fixed 1 and runs no checks, so an output with errors can be kept too.
        return newWriteServicesAction(type, outputTree(), 1);
    default:
        if (error)
            *error = internalErrorText(kUnknownActionError);
        return nullptr;
    }
}

// Repeats check, question and correction until the output passes or something ends the loop. For
// example, a failure of severity 2 is put to the user, fixServices renumbers, and the next check
// returns code 0, which yields the action. Leaving the loop in any other way returns null with a
// message.
DeviceAction* ServicesPageBase::checkedWriteAction(int type, QString* error)
{
    QString text;
    for (;;) {
        ServicesCheck check = checkServices(&text);
        if (check.code == 0)
            return newWriteServicesAction(type, outputTree(), 0);
        if (check.code == kCheckCancelled) {
            // An emptied text makes the general message at the end go to *error.
            text.clear();
            break;
        }
        // These severities have no automatic correction, so the check's own text is returned for
        // the user to act on.
        if (check.severity == 0 || check.severity == 1)
            break;
        if (MsgBox::questionYesCancel(boxParent(), text, MsgBox::ResultYes) !=
            MsgBox::ResultYes) {
            text.clear();
            break;
        }
        // Both exception types become the error text instead of leaving this method. Corrections
        // made before the throw are not undone here.
        try {
            fixServices(check);
        } catch (const Exception& e) {
            text = e.message();
            break;
        } catch (const Checks::CheckException& e) {
            text = e.error.text();
            break;
        }
        // fixServices gets check by reference and can set this code itself. Without the test, the
        // loop would check and ask again after the user gave up.
        if (check.code == kCheckCancelled)
            break;
    }
    if (error)
        *error = !text.isEmpty() ? text
                                 : tr("Список программ содержит ошибки и не может быть "
                                      "загружен в устройство.");
    return nullptr;
}

bool ServicesPageBase::storeServices()
{
    QString error;
    QWidget* focus = nullptr;
    if (DeviceAction* action = createAction(DeviceAction::KeepInMemory, &error, &focus)) {
        // The action is finished without being run: first the device model takes it over, then the
        // page. Both use the object, so it is deleted last.
        if (device())
            device()->actionFinished(action, false);
        actionDone(action);
        delete action;
        return true;
    }
    if (focus)
        focus->setFocus();
    if (!error.isEmpty())
        MsgBox::error(boxParent(), error);
    return false;
}

bool ServicesPageBase::canLeave()
{
    // With unsaved changes the base class decides. Otherwise the output is stored, onLeave runs
    // and leaving is allowed whatever storeServices returns.
    if (isChanged())
        return DevicePage::canLeave();
    storeServices();
    onLeave();
    return true;
}

void ServicesPageBase::actionDone(DeviceAction* action)
{
    DevicePage::actionDone(action);
    // Actions of other types, such as WriteOnLeave and KeepInMemory, leave the tree's changed
    // state alone.
    if (!action || action->type() != DeviceAction::Write)
        return;
    if (DvbOutputTree* tree = outputTree()) {
        tree->servicesWritten();
        // Comes after servicesWritten so that the flag ends up clear whatever that call does to
        // the tree.
        tree->setChanged(false);
    }
}
