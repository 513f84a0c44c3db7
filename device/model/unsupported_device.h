#pragma once

#include <QByteArray>

#include "device/model/device.h"

// A device node whose type key no creator knows: kept as it is so that saving the settings
// writes it back unchanged.
class UnsupportedDevice : public Device
{
    Q_OBJECT
public:
    UnsupportedDevice(const QByteArray& typeKey, quint32 serial, tree_node* settings);

    bool hasSerialNumber() const override { return serial() != 0; }
    bool canBeSlave() const override { return true; }
    bool isMaster() const override { return false; }
    QSharedPointer<DeviceIoInfo> createIoInfo() const override;
    QSharedPointer<FirmwareUpdater> createFirmwareUpdater() override;
    const char* typeId() const override { return m_typeKey.constData(); }
    QString typeName() const override;
    QList<DevicePage*> createPages(QWidget* parent) override;

private:
    const QByteArray m_typeKey;
};
