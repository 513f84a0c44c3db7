#pragma once

#include <QObject>

class Device;
class DeviceManager;
class QWidget;

// The user's add, rename, delete and connection operations on the device tree: each asks with
// its dialog or box, then changes the manager, whose signals the device model follows. The
// model itself shows nothing.
class DeviceFlows : public QObject
{
    Q_OBJECT

public:
    explicit DeviceFlows(DeviceManager* manager, QObject* parent = nullptr);

    // The window the boxes and dialogs belong to.
    void setDialogParent(QWidget* parent) { m_dialogParent = parent; }

public slots:
    void addNewDevice();
    void renameDevice(Device* device);
    void deleteDevice(quint32 serial);
    void editDevice(quint32 serial);

private:
    DeviceManager* m_manager;
    QWidget* m_dialogParent = nullptr;
};
