/*
 * Declares three IP input boards as device classes, together with the connection types they offer
 * and a creator for each hardware type. The flags in a device class, the canBeSlave() and
 * canBeMaster() of its creator and its I/O info describe the same abilities in three places, so a
 * change to one has to be carried to the others. The first board cannot be a master; the other two
 * can have a board behind them and can also be slaves themselves.
 */
#pragma once

#include "device/model/device_creator.h"
#include "output/streaming_protocol.h"

namespace IpInputBoard {

// The slave board: UDP directly, or behind a control board's port.
class IpInputBoardIoInfo : public DeviceIoInfo
{
public:
    static QSharedPointer<DeviceIoInfo> create() { return QSharedPointer<DeviceIoInfo>(new IpInputBoardIoInfo); }
    TypeSet ioTypes() const override { return {QStringLiteral("udp")}; }
    TypeSet slaveIoTypes() const override { return {QStringLiteral("rs232_brd")}; }
    IoParamMap defaultSlaveIoParams(const QString& type, int port) const override;
};

// The master/slave board and the Q40 board: TCP directly, and ports of their own.
class IpInputBoardModIoInfo : public IpInputBoardIoInfo
{
public:
    static QSharedPointer<DeviceIoInfo> create() { return QSharedPointer<DeviceIoInfo>(new IpInputBoardModIoInfo); }
    // Replaces the inherited "udp" rather than adding to it, while slaveIoTypes() and
    // defaultSlaveIoParams() still come from the base.
    TypeSet ioTypes() const override { return {QStringLiteral("tcp")}; }
    TypeSet masterIoTypes() const override { return {QStringLiteral("rs232_brd")}; }
};

class IpInputBoardGigaIoInfo : public IpInputBoardModIoInfo
{
public:
    // Static functions are not virtual: without its own create() the class would inherit one that
    // builds an IpInputBoardModIoInfo.
    static QSharedPointer<DeviceIoInfo> create() { return QSharedPointer<DeviceIoInfo>(new IpInputBoardGigaIoInfo); }
};

class IpInputBoardOem : public DeviceMixinFullT<IpInputBoardOem>
{
    Q_OBJECT
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = true;
    static constexpr bool kIsMaster = false;

    IpInputBoardOem(HardwareType type, quint32 serial, tree_node* settings);

    static const char* classTypeId() { return "oem-ip-in"; }
    static QString classTypeName();
    // Has to name the I/O info whose types fit the flags above: this one has slave types but adds
    // no master types.
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return IpInputBoardIoInfo::create(); }
    // The receiving protocols of every IP input board.
    static QList<int> supportedProtocols()
    {
        return {Streaming::StreamingProtocol::Udp, Streaming::StreamingProtocol::Rtp,
                Streaming::StreamingProtocol::RtpFec};
    }
};

class IpInputBoardModOem : public DeviceMixinFullT<IpInputBoardModOem>
{
    Q_OBJECT
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = true;
    static constexpr bool kIsMaster = true;

    IpInputBoardModOem(HardwareType type, quint32 serial, tree_node* settings);

    static const char* classTypeId() { return "oem-ip-in-mod"; }
    static QString classTypeName();
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return IpInputBoardModIoInfo::create(); }
    // One port for a board behind this one, which goes with kIsMaster being true.
    int slavePortCount() const override { return 1; }
};

class IpInputBoardGigaOem : public DeviceMixinFullT<IpInputBoardGigaOem>
{
    Q_OBJECT
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = true;
    static constexpr bool kIsMaster = true;

    IpInputBoardGigaOem(HardwareType type, quint32 serial, tree_node* settings);

    static const char* classTypeId() { return "oem-ip-in-giga"; }
    static QString classTypeName();
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return IpInputBoardGigaIoInfo::create(); }
    int slavePortCount() const override { return 1; }
};

// The second argument is the hardware type, written out here instead of being a constant of the
// device class.
class IpInputBoardCreator : public DeviceCreatorT<IpInputBoardOem, 321>
{
public:
    bool canBeSlave() const override { return true; }
};

class IpInputBoardModCreator : public DeviceCreatorT<IpInputBoardModOem, 322>
{
public:
    // Both answers repeat kCanBeSlave and kIsMaster of IpInputBoardModOem.
    bool canBeSlave() const override { return true; }
    bool canBeMaster() const override { return true; }
};

class IpInputBoardGigaCreator : public DeviceCreatorT<IpInputBoardGigaOem, 1089>
{
public:
    bool canBeSlave() const override { return true; }
    bool canBeMaster() const override { return true; }
};

}  // namespace IpInputBoard
