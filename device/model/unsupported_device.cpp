/*
 * Gives a device of unknown kind the behaviour the rest of the program expects of a Device. It
 * passes hardware type 0 to the base class and identifies itself by its type key instead.
 */
#include "device/model/unsupported_device.h"

#include "device/model/device_factory.h"
#include "device/model/device_page_makers.h"
#include "device/model/firmware_updater.h"

UnsupportedDevice::UnsupportedDevice(const QByteArray& typeKey, quint32 serial,
                                     tree_node* settings)
    : Device(0, serial, settings), m_typeKey(typeKey)
{
}

QSharedPointer<DeviceIoInfo> UnsupportedDevice::createIoInfo() const
{
    return QSharedPointer<DeviceIoInfo>(new UnknownDeviceIoInfo(ioDescription()));
}

QSharedPointer<FirmwareUpdater> UnsupportedDevice::createFirmwareUpdater()
{
    return QSharedPointer<FirmwareUpdater>(new NoFirmwareUpdater);
}

QString UnsupportedDevice::typeName() const
{
    // Looked up by key, as hardware type 0 does not identify the kind.
    return DeviceFactory::instance().typeNameForKey(QString::fromUtf8(m_typeKey));
}

QList<DevicePage*> UnsupportedDevice::createPages(QWidget* parent)
{
    QList<DevicePage*> pages;
    // The maker may return no page; the list is then empty.
    if (DevicePage* page = DevicePageMakers::make(DevicePageKey::Unsupported, this, parent))
        pages.append(page);
    return pages;
}
