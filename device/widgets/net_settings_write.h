#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

#include "device/params/io_param.h"

class Device;
class DeviceAction;
class QWidget;

// The write of new network settings from a device page, and whether the connection to the
// device is to follow the new address: it follows when the device is reached over TCP or UDP
// within the new subnet, or not over the network; it stays when the device sits behind a control
// board or keeps its stored address and port; otherwise the user is asked.
struct NetSettingsWrite
{
    IpAddr ip;
    IpAddr mask;
    // The page's internal error number of a mask that allows no subnet test.
    int subnetError = 0;
    // The icon of the question.
    QMessageBox::Icon icon = QMessageBox::Question;
    // Whether the settings name the address and port of the device's stored settings.
    std::function<bool()> keepsAddress;
    // The write action, with or without the connection following.
    std::function<DeviceAction*(bool connIoChanges)> make;

    // The action (the action of nothing when the user cancels), or null with the error text.
    DeviceAction* action(QWidget* page, Device* device, QString* error) const;

private:
    DeviceAction* ask(QWidget* page) const;
};
