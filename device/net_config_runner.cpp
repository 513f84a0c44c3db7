/*
 * Reads or writes a device's network settings in a worker thread while a modal dialog shows the
 * progress. Each call gets its worker from an injected maker, runs the dialog, waits for the
 * worker and returns an error code. The action passed in must be a ControlPortConfigAction, as it
 * is cast without a check.
 */
#include "device/net_config_runner.h"

#include <memory>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/progress_thread.h"
#include "device/control_port_config_action.h"
#include "gui_base/progress_dialog.h"

namespace {

// A QPointer turns null when the widget is destroyed, so later dialogs just open without a parent.
QPointer<QWidget> g_parent;

void centreOverParent(QWidget* dialog, QWidget* parent)
{
    if (!parent)
        return;
    // The size must be settled first, because the position is computed from the dialog's centre.
    dialog->adjustSize();
    const QPoint centre = parent->mapToGlobal(parent->rect().center());
    dialog->move(centre - dialog->rect().center());
}

}  // namespace

NetConfigDialogRunner::NetConfigDialogRunner(ReadMaker readMaker, ReadResult readResult,
                                             WriteMaker writeMaker)
    : m_readMaker(std::move(readMaker)), m_readResult(std::move(readResult)),
      m_writeMaker(std::move(writeMaker))
{
}

void NetConfigDialogRunner::setDialogParent(QWidget* parent) { g_parent = parent; }

int NetConfigDialogRunner::read(Device* device, DeviceAction* action)
{
    if (!device || !action || !m_readMaker)
        return hek_err::BAD_ARGUMENT;
    std::unique_ptr<ProgressThread> thread(m_readMaker(device->serial()));
    if (!thread)
        return hek_err::UNSPECIFIED;
    int result = DeviceActionResult::Cancelled;
    {
        // The inner scope destroys the dialog while the worker it points to still exists.
        ProgressDialog dialog(thread.get(), tr("Получение сетевых настроек устройства"), g_parent);
        centreOverParent(&dialog, g_parent);
        if (dialog.exec() == QDialog::Accepted) {
            result = thread->errorCode();
            if (result == 0 && m_readResult)
                static_cast<ControlPortConfigAction*>(action)->setConfig(m_readResult(thread.get()));
        }
    }
    // The dialog can close before the worker ends, and the worker must not be deleted while
    // running.
    thread->wait();
    return result;
}

int NetConfigDialogRunner::write(Device* device, DeviceAction* action)
{
    if (!device || !action || !m_writeMaker)
        return hek_err::BAD_ARGUMENT;
    auto* netAction = static_cast<ControlPortConfigAction*>(action);
    std::unique_ptr<ProgressThread> thread(m_writeMaker(
        device->serial(), netAction->mutableConfig(), netAction->connIoChanges() != 0));
    if (!thread)
        return hek_err::UNSPECIFIED;
    {
        ProgressDialog dialog(thread.get(), tr("Изменение сетевых настроек устройства"), g_parent);
        centreOverParent(&dialog, g_parent);
        dialog.exec();
    }
    thread->wait();
    // Read only after the wait, when the code is final.
    return thread->errorCode();
}
