/*
 * Defines the default UDP connection of the unit control board, and the constructors and display
 * names of the three Tesk device classes.
 */
#include "tesk/tesk_devices.h"

#include <QCoreApplication>

#include "device/io/net_io.h"

namespace TeskDevices {

IoParamMap UnitControlBoardIoInfo::defaultIoParams(const QString& type) const
{
    // Only udp has defaults here, as it is the one type listed in ioTypes(); another type gets an
    // empty map.
    if (type != QLatin1String("udp"))
        return {};
    IoParamMap map;
    map.insert(QLatin1String(IoParamKey::ioType), QStringLiteral("udp"));
    // Values go in as text, so the port becomes a decimal string.
    map.insert(QLatin1String(IoParamKey::port), QString::number(UdpIo::DevicePort));
    return map;
}

UnitControlBoard::UnitControlBoard(HardwareType type, quint32 serial, tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString UnitControlBoard::classTypeName() { return Device::tr("Unit control board"); }

SweepOscillatorV63Board::SweepOscillatorV63Board(HardwareType type, quint32 serial,
                                                 tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString SweepOscillatorV63Board::classTypeName() { return Device::tr("Sweep oscillator V-63"); }

RfOutputBoard::RfOutputBoard(HardwareType type, quint32 serial, tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString RfOutputBoard::classTypeName() { return Device::tr("RF output board V-63"); }

}  // namespace TeskDevices
