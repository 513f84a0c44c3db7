/*
 * Adapts the master page to a unit whose ports can be searched but not edited. The constructor
 * switches off editing and four actions, createAction() supplies the search, and actionDone()
 * turns its result into slave devices, stores them and then shows them.
 */
#include "app/master/tesk_master_config_page.h"

#include "core/device_error_text.h"
#include "device/model/device.h"
#include "gui_base/app_window.h"
#include "gui_base/msgbox.h"
#include "tesk/units/tesk_threads.h"

namespace TeskUi {

namespace {

// Internal-error numbers of the page.
constexpr int kUnknownAction = 8538;
constexpr int kSlaveStoreFailed = 8537;

}  // namespace

MasterConfigPage::MasterConfigPage(int portCount, Device* device, QWidget* parent)
    : DeviceMasterConfigPage(portCount, device, parent)
{
    setCanEditValues(false);
    // The unit keeps no configuration of its own: nothing to read, write, save or open.
    for (int type : {DevicePageActionType::FileSave, DevicePageActionType::FileOpen,
                     DevicePageActionType::Poll, DevicePageActionType::Write})
        if (DevicePageAction* action = pageAction(type))
            action->setEnabled(false);
}

// Any type other than the slave search yields null, with the text put in `error` if the caller
// passed one.
DeviceAction* MasterConfigPage::createAction(int type, QString* error, QWidget**)
{
    if (type == DevicePageActionType::SearchSlaves)
        return new Tesk::MasterConfigReadAction(type);
    if (error)
        *error = internalErrorText(kUnknownAction);
    return nullptr;
}

void MasterConfigPage::actionDone(DeviceAction* action)
{
    DevicePage::actionDone(action);
    if (!action || action->type() != DevicePageActionType::SearchSlaves)
        return;
    const auto* search = dynamic_cast<const Tesk::MasterConfigReadAction*>(action);
    if (!search)
        return;
    // The order matters: the slaves are stored only if updating them succeeded, and the page is
    // refreshed only after both. On failure the early return keeps the configuration shown before.
    if (updateSlaveDevices(device(), search->config()) != 0 || device()->storeSlaves() != 0) {
        MsgBox::error(AppWindow::get(), internalErrorText(kSlaveStoreFailed));
        return;
    }
    showConfig(search->config(), false);
    // The result shown has just been stored, so the page has nothing pending.
    setChanged(false);
}

}  // namespace TeskUi

DevicePage* makeTeskMasterConfigPage(Device* device, QWidget* parent)
{
    return device ? new TeskUi::MasterConfigPage(device->slavePortCount(), device, parent) : nullptr;
}
