#include "muxer/tmuxer.h"

#include <QCoreApplication>

#include "device/widgets/device_firmware_page.h"
#include "muxer/muxer_firmware_updater.h"

tmuxer::tmuxer(HardwareType type, quint32 serial, tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString tmuxer::display_name() { return QCoreApplication::translate("Device", "Мультиплексор 8-ASI"); }

QSharedPointer<FirmwareUpdater> tmuxer::createFirmwareUpdater()
{
    return QSharedPointer<FirmwareUpdater>(new MuxerFirmwareUpdater(serial()));
}

QList<DevicePage*> tmuxer::createPages(QWidget* parent)
{
    QList<DevicePage*> pages = DeviceMixinFullT::createPages(parent);
    pages << new DeviceFirmwarePage(this, parent);
    return pages;
}

tmuxer_v2::tmuxer_v2(HardwareType type, quint32 serial, tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

void registerMuxerCreators(DeviceFactory& factory)
{
    factory.registerCreators({new MuxerCreator, new MuxerV2Creator});
}
