/*
 * Represents the multiplexer as a device: it supplies the pages and carries out the actions they
 * create. runAction picks a transfer by the action's name and type and runs it in a thread under a
 * modal dialog; actionFinished then stores the action's data in the device's settings tree. In
 * both, the shared base class is asked first and only what it leaves unhandled is treated here.
 * Scan and output lists are passed on to tmuxer_lists.
 */
#include "muxer/tmuxer.h"

#include <QCoreApplication>

#include "core/error_codes.h"
#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "core/tree_file.h"
#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "device/widgets/device_firmware_page.h"
#include "epg/pages/epg_device_page.h"
#include "gui_base/app_window.h"
#include "gui_base/msgbox.h"
#include "gui_base/progress_dialog.h"
#include "muxer/device/muxer_firmware_updater.h"
#include "muxer/device/tmuxer_lists.h"
#include "muxer/device/tmuxer_services_action.h"
#include "muxer/device/tmuxer_settings.h"
#include "muxer/device/tmuxer_threads.h"
#include "muxer/pages/tmuxer_services_page.h"
#include "muxer/pages/tmuxer_settings_page.h"

namespace {

// Types whose action carries a whole record to or from the device. actionFinished stores data for
// these only, though it reports the other types as handled too.
bool is_transfer_type(int type)
{
    return type == DeviceAction::Poll || type == DeviceAction::Write ||
           type == DeviceAction::WriteOnLeave;
}

// Runs the thread under a modal progress dialog over the main window: 0 when it was accepted,
// else the thread's code. A dialog closed without a code of the thread's counts as cancelled,
// never as success.
int run_in_dialog(ProgressThread* thread, const QString& title)
{
    QWidget* parent = AppWindow::get();
    ProgressDialog dialog(thread, title, parent);
    if (parent)
        dialog.center_over(parent);
    if (dialog.exec() == QDialog::Accepted)
        return hek_err::OK;
    // The dialog can close while the thread is still working. Waiting makes the error code final
    // and keeps the callers from destroying a running thread, which lives on their stack.
    thread->wait();
    const int code = thread->errorCode();
    return code != hek_err::OK ? code : DeviceActionResult::Cancelled;
}

}  // namespace

tmuxer::tmuxer(HardwareType type, quint32 serial, tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

// The translation context is "Device", not "tmuxer" as for the dialog titles below.
QString tmuxer::display_name() { return QCoreApplication::translate("Device", "Мультиплексор 8-ASI"); }

QSharedPointer<FirmwareUpdater> tmuxer::createFirmwareUpdater()
{
    return QSharedPointer<FirmwareUpdater>(new MuxerFirmwareUpdater(serial()));
}

// Each prepend goes in front of the previous one, so the calls read backwards: the final order is
// services, EPG, settings, the base class's pages, firmware.
QList<DevicePage*> tmuxer::createPages(QWidget* parent)
{
    QList<DevicePage*> pages = DeviceMixinFullT::createPages(parent);
    pages.prepend(new tmuxer_settings_page(this, parent));
    pages.prepend(new EpgUi::tepg_device_page(this, parent));
    pages.prepend(new tmuxer_services_page(this, parent));
    pages << new DeviceFirmwarePage(this, parent);
    return pages;
}

// Returns the base class's result unless that is NotHandled. The name decides which class the
// action is cast to, so an action must not use another class's name.
int tmuxer::runAction(DeviceAction* action)
{
    const int base = DeviceMixinFullT::runAction(action);
    if (base != DeviceActionResult::NotHandled || !action)
        return base;
    // Wrapped in a QByteArray so that == compares the characters and not the pointers.
    const QByteArray name(action->name());
    const int type = action->type();
    if (name == tmuxer_settings::kName) {
        auto* settings = static_cast<tmuxer_settings*>(action);
        if (type == DeviceAction::Poll)
            return readSettings(settings);
        if (type == DeviceAction::Write || type == DeviceAction::WriteOnLeave)
            return writeSettings(settings);
        return DeviceActionResult::NotHandled;
    }
    if (name == tmuxer_services_action::kName) {
        auto* services = static_cast<tmuxer_services_action*>(action);
        if (type == DeviceAction::Poll)
            return readServices(services);
        if (type == DeviceAction::Write || type == DeviceAction::WriteOnLeave)
            return writeServices(services);
        return DeviceActionResult::NotHandled;
    }
    return DeviceActionResult::NotHandled;
}

// The thread is given the action itself, so the values read are in the caller's object when this
// returns.
int tmuxer::readSettings(tmuxer_settings* action)
{
    tmuxer_read_settings_thread thread(serial(), action);
    return run_in_dialog(&thread, QCoreApplication::translate("tmuxer", "Опрос устройства"));
}

int tmuxer::writeSettings(tmuxer_settings* action)
{
    tmuxer_load_settings_thread thread(serial(), action);
    return run_in_dialog(&thread,
                         QCoreApplication::translate("tmuxer", "Загрузка настроек мультиплексора"));
}

int tmuxer::readServices(tmuxer_services_action* action)
{
    tmuxer_read_services_thread thread(serial());
    const int code =
        run_in_dialog(&thread, QCoreApplication::translate("tmuxer", "Чтение списка программ"));
    // On failure or cancel the action keeps the payload it had.
    if (code != hek_err::OK)
        return code;
    action->setPayload(thread.services_data());
    QString error;
    // A completed transfer says nothing about the content, so the list is checked separately. Bad
    // data is shown to the user and returned as an error, though the action already holds the
    // payload by then.
    if (!action->checkPayload(&error)) {
        MsgBox::error(nullptr, error);
        return hek_err::BAD_DATA_FORMAT;
    }
    return hek_err::OK;
}

int tmuxer::writeServices(tmuxer_services_action* action)
{
    // Refused before any dialog opens, so an empty list never reaches the device by this route.
    if (action->payload().isEmpty())
        return hek_err::BAD_ARGUMENT;
    tmuxer_write_services_thread thread(serial(), action->payload());
    return run_in_dialog(&thread, QCoreApplication::translate("tmuxer", "Загрузка списка программ"));
}

// The result tells whether the action was recognised, not whether anything was stored: a missing
// node or unpacked list still gives true.
bool tmuxer::actionFinished(DeviceAction* action, bool executed)
{
    if (DeviceMixinFullT::actionFinished(action, executed))
        return true;
    if (!action)
        return false;
    const QByteArray name(action->name());
    if (name == tmuxer_settings::kName) {
        if (is_transfer_type(action->type())) {
            tree_node* node = static_cast<tmuxer_settings*>(action)->settingsNode();
            // tree_ptr takes the raw node over, so it is not freed here.
            if (node)
                putSettingsNode(tree_ptr(node));
        }
        return true;
    }
    if (name == tmuxer_services_action::kName) {
        if (is_transfer_type(action->type())) {
            const tree_node* unpacked =
                static_cast<tmuxer_services_action*>(action)->unpacked();
            // The list belongs to the action and is const here, so the cutting and renaming below
            // are done on a copy.
            if (tree_node* chain = unpacked ? tree_copy(unpacked) : nullptr) {
                // Only the list itself is kept; whatever follows it is dropped.
                tree_node* rest = tree_node_next(chain);
                // Detached before the rest is freed; otherwise the kept node would still point to
                // freed siblings.
                tree_node_set_next(chain, nullptr);
                tree_free(rest);
                // Renamed before storing, so the list is filed under out_services whatever its
                // node was called in the action.
                tree_node_rename(chain, svc_node_names::out_services);
                putSettingsNode(tree_ptr(chain));
            }
        }
        return true;
    }
    return false;
}

svc_list* tmuxer::loadScanList(int input) const
{
    return tmuxer_lists::loadScanList(this, input);
}

void tmuxer::storeScanList(int input, const svc_list* list)
{
    tmuxer_lists::storeScanList(this, input, list);
}

void tmuxer::removeScanList(int input)
{
    tmuxer_lists::removeScanList(this, input);
}

svc_list* tmuxer::loadOutputServices() const
{
    return tmuxer_lists::loadOutputServices(this);
}

tmuxer_v2::tmuxer_v2(HardwareType type, quint32 serial, tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

void registerMuxerCreators(DeviceFactory& factory)
{
    factory.registerCreators({new MuxerCreator, new MuxerV2Creator});
}
