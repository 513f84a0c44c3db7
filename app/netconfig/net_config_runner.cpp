/*
 * Carries out network reads and writes for the device core by pairing a worker thread with a
 * progress dialog and turning the outcome into one error code. Each operation checks its
 * arguments, builds the worker, runs the dialog until it closes, and then weighs the dialog's
 * result against the worker's code. Reads copy their results into the caller's action only on
 * success. Writes also pass the worker through an optional setup function kept in static storage.
 */
#include "app/netconfig/net_config_runner.h"

#include <QCoreApplication>
#include <QDialog>

#include <memory>

#include "device/widgets/device_page.h"
#include "app/netconfig/combined_port_config_threads.h"
#include "app/netconfig/control_port_config_threads.h"
#include "device/model/combined_port_config_action.h"
#include "core/error_codes.h"
#include "device/model/control_port_config_action.h"
#include "gui_base/progress_dialog.h"

namespace {

// The function-local static is built on first use, so a setter may be called at any point of
// start-up.
NetConfigRunner::WriteSetup& writeSetup()
{
    static NetConfigRunner::WriteSetup setup;
    return setup;
}

NetConfigRunner::CombinedWriteSetup& combinedWriteSetup()
{
    static NetConfigRunner::CombinedWriteSetup setup;
    return setup;
}

// A device behind a master is not in the manager: the worker gets the object itself.
template <class Thread, class... Args>
std::unique_ptr<Thread> makeThread(Device* device, Args... args)
{
    if (device->master())
        return std::make_unique<Thread>(device, args...);
    // Without a master the worker gets only the serial number, not this pointer.
    return std::make_unique<Thread>(device->serial(), args...);
}

// Blocks until the dialog closes. The caller keeps ownership of the thread and reads its results
// afterwards.
int runDialog(ProgressThread* thread, const QString& title)
{
    QWidget* parent = DevicePage::boxParent();
    ProgressDialog dialog(thread, title, parent);
    dialog.center_over(parent);
    return dialog.exec();
}

}  // namespace

NetConfigRunner& NetConfigRunner::instance()
{
    static NetConfigRunner runner;
    return runner;
}

void NetConfigRunner::setWriteSetup(WriteSetup setup)
{
    writeSetup() = std::move(setup);
}

void NetConfigRunner::setCombinedWriteSetup(CombinedWriteSetup setup)
{
    combinedWriteSetup() = std::move(setup);
}

int NetConfigRunner::read(Device* device, DeviceAction* action)
{
    if (!device || !action)
        return hek_err::BAD_ARGUMENT;
    auto thread = makeThread<ControlPortConfigReadThread>(device);
    const int result = runDialog(
        thread.get(),
        QCoreApplication::translate("Device", "Получение сетевых настроек устройства"));
    // Here the dialog's result comes first: if it was not accepted, the worker's own code is not
    // looked at.
    if (result != QDialog::Accepted)
        return hek_err::ACTION_CANCELLED;
    const int code = thread->errorCode();
    if (code == 0)
        static_cast<ControlPortConfigAction*>(action)->setConfig(thread->config());
    return code;
}

int NetConfigRunner::write(Device* device, DeviceAction* action)
{
    if (!device || !action)
        return hek_err::BAD_ARGUMENT;
    auto* netAction = static_cast<ControlPortConfigAction*>(action);
    // The worker is given the address of the action's configuration, so the action must outlive
    // it; the thread is local to this call, which ensures that.
    auto thread = makeThread<ControlPortConfigWriteThread>(device, &netAction->config());
    thread->setConnIoChanges(netAction->connIoChanges() != 0);
    // An empty std::function throws when called, hence the test. The setup runs after the flag is
    // set, so it can still override it.
    if (writeSetup())
        writeSetup()(*thread);
    const int result = runDialog(
        thread.get(),
        QCoreApplication::translate("Device", "Изменение сетевых настроек устройства"));
    const int code = thread->errorCode();
    // A stopped write may have reached the device; the program keeps its old copy.
    if (result != QDialog::Accepted && code == 0)
        return hek_err::CANCELLED;
    return code;
}

int NetConfigRunner::readCombined(Device* device, DeviceAction* action)
{
    if (!device || !action)
        return hek_err::BAD_ARGUMENT;
    auto thread = makeThread<CombinedPortConfigReadThread>(device);
    const int result = runDialog(
        thread.get(), QCoreApplication::translate("Device", "Чтение параметров порта"));
    const int code = thread->errorCode();
    // Unlike read(), an error from the worker wins over the cancellation: a dialog not accepted
    // with code 5 returns 5, and with code 0 returns ACTION_CANCELLED.
    if (result != QDialog::Accepted && code == 0)
        return hek_err::ACTION_CANCELLED;
    if (code == 0) {
        auto* read = static_cast<CombinedPortConfigReadAction*>(action);
        // The action is filled only on code 0; after a failure it keeps what it had.
        read->setConfig(thread->config());
        read->setLinkState(thread->linkState().value());
    }
    return code;
}

int NetConfigRunner::writeCombined(Device* device, DeviceAction* action)
{
    if (!device || !action)
        return hek_err::BAD_ARGUMENT;
    auto* write = static_cast<CombinedPortConfigWriteAction*>(action);
    auto thread = makeThread<CombinedPortConfigWriteThread>(device, write->config());
    thread->setConnIoChanges(write->connIoChanges());
    // Same order as in write(): the setup comes last before the dialog, so its changes stand.
    if (combinedWriteSetup())
        combinedWriteSetup()(*thread);
    const int result = runDialog(
        thread.get(), QCoreApplication::translate("Device", "Применение параметров порта"));
    const int code = thread->errorCode();
    // A stopped write may have reached the device; the program keeps its old copy.
    if (result != QDialog::Accepted && code == 0)
        return hek_err::CANCELLED;
    return code;
}
