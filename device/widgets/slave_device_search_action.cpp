/*
 * Runs a board search on a thread under a modal dialog and keeps its result only if the dialog is
 * accepted.
 */
#include "device/widgets/slave_device_search_action.h"

#include <QCoreApplication>
#include <QDialog>

#include "device/model/device.h"
#include "device/widgets/device_search_dialog.h"
#include "gui_base/app_window.h"

SlaveDeviceSearchAction::SlaveDeviceSearchAction(quint32 masterSerial, const QList<int>& ports,
                                                 int type)
    : DeviceAction(type), m_masterSerial(masterSerial), m_ports(ports)
{
}

int SlaveDeviceSearchAction::execute()
{
    // Cleared first, so that a cancelled run does not leave the boards of an earlier one.
    m_found.clear();
    QWidget* window = AppWindow::get();
    SlaveDeviceSearchThread thread(m_masterSerial, m_ports);
    SlaveDeviceSearchDialog dialog(
        &thread,
        QCoreApplication::translate("SlaveDeviceSearchAction",
                                    "Обнаружение подключенных устройств"),
        window);
    QObject::connect(&thread, &SlaveDeviceSearchThread::searchFinished, &dialog,
                     &SlaveDeviceSearchDialog::onEndSearch);
    if (window)
        dialog.center_over(window);
    const int result = dialog.exec();
    // The dialog can close before the thread has ended; the wait lets the map and error code be
    // read, and the local thread object be destroyed, after its work is over.
    thread.wait();
    if (result != QDialog::Accepted)
        return DeviceActionResult::Cancelled;
    m_found = thread.foundDevices();
    return thread.errorCode();
}
