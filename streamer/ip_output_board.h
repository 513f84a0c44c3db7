/*
 * Declares the IP output board, hardware type 705, with its connection types and its creator. It
 * can be connected directly or work as a slave, but it is not a master.
 */
#pragma once

#include "device/model/device_creator.h"
#include "output/streaming_protocol.h"

namespace IpOutputBoard {

// TCP or a local serial line directly; behind a control board on its first port.
class IpOutputBoardIoInfo : public DeviceIoInfo
{
public:
    static QSharedPointer<DeviceIoInfo> create() { return QSharedPointer<DeviceIoInfo>(new IpOutputBoardIoInfo); }
    TypeSet ioTypes() const override { return {QStringLiteral("tcp"), QStringLiteral("rs232")}; }
    // The serial link through a control board has its own name, apart from the direct "rs232"
    // above, and its own defaults, which also depend on the port.
    TypeSet slaveIoTypes() const override { return {QStringLiteral("rs232_brd")}; }
    IoParamMap defaultIoParams(const QString& type) const override;
    IoParamMap defaultSlaveIoParams(const QString& type, int port) const override;
};

class IpOutputBoardOem : public DeviceMixinFullT<IpOutputBoardOem>
{
    Q_OBJECT
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = true;
    static constexpr bool kIsMaster = false;

    IpOutputBoardOem(HardwareType type, quint32 serial, tree_node* settings);

    static const char* classTypeId() { return "oem-ip-out"; }
    static QString classTypeName();
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return IpOutputBoardIoInfo::create(); }
    // The streaming protocols it sends with.
    static QList<int> supportedProtocols()
    {
        return {Streaming::StreamingProtocol::Udp, Streaming::StreamingProtocol::Rtp};
    }
};

class IpOutputBoardCreator : public DeviceCreatorT<IpOutputBoardOem, 705>
{
public:
    // Has to agree with kCanBeSlave; canBeMaster() is not overridden, as kIsMaster is false.
    bool canBeSlave() const override { return true; }
};

}  // namespace IpOutputBoard
