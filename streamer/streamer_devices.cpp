#include <QCoreApplication>

#include "device/io/serial_io.h"
#include "streamer/ip_input_board.h"
#include "streamer/ip_output_board.h"
#include "streamer/device/streamer10asi.h"
#include "streamer/streamer_creators.h"

namespace IpInputBoard {

IoParamMap IpInputBoardIoInfo::defaultSlaveIoParams(const QString& type, int port) const
{
    return boardSlaveSerialParams(type, port);
}

IpInputBoardOem::IpInputBoardOem(HardwareType type, quint32 serial, tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString IpInputBoardOem::classTypeName() { return Device::tr("Плата IP входа Slave (OEM)"); }

IpInputBoardModOem::IpInputBoardModOem(HardwareType type, quint32 serial, tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString IpInputBoardModOem::classTypeName()
{
    return Device::tr("Плата IP входа Master/Slave (OEM)");
}

IpInputBoardGigaOem::IpInputBoardGigaOem(HardwareType type, quint32 serial, tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString IpInputBoardGigaOem::classTypeName() { return Device::tr("Плата IP входа Q40 (OEM)"); }

}  // namespace IpInputBoard

namespace IpOutputBoard {

IoParamMap IpOutputBoardIoInfo::defaultIoParams(const QString& type) const
{
    return boardLocalSerialParams(type);
}

IoParamMap IpOutputBoardIoInfo::defaultSlaveIoParams(const QString& type, int port) const
{
    if (type != QLatin1String("rs232_brd") || port != 0)
        return {};
    IoParamMap map;
    map.insert(QLatin1String(IoParamKey::ioType), QStringLiteral("rs232_brd"));
    map.insert(QLatin1String(IoParamKey::rate), QString::number(BoardSerialRate));
    return map;
}

IpOutputBoardOem::IpOutputBoardOem(HardwareType type, quint32 serial, tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString IpOutputBoardOem::classTypeName() { return Device::tr("Плата IP выхода (OEM)"); }

}  // namespace IpOutputBoard

void registerStreamerCreators(DeviceFactory& factory)
{
    factory.registerCreators({new Streaming::Streamer10AsiCreator,
                              new IpInputBoard::IpInputBoardCreator,
                              new IpInputBoard::IpInputBoardModCreator,
                              new IpInputBoard::IpInputBoardGigaCreator,
                              new IpOutputBoard::IpOutputBoardCreator});
}
