#pragma once

#include "device/firmware/fw_update_v2v3.h"
#include "device/model/combined_port_device.h"
#include "device/model/device_creator.h"
#include "output/streaming_protocol.h"

namespace IpOutputBoard {

// TCP or a local serial line directly; behind a control board on its first port.
class IpOutputBoardIoInfo : public DeviceIoInfo
{
public:
    static QSharedPointer<DeviceIoInfo> create()
    {
        static const QSharedPointer<DeviceIoInfo> shared(new IpOutputBoardIoInfo);
        return shared;
    }
    TypeSet ioTypes() const override { return {QStringLiteral("tcp"), QStringLiteral("rs232")}; }
    TypeSet slaveIoTypes() const override { return {QStringLiteral("rs232_brd")}; }
    IoParamMap defaultIoParams(const QString& type) const override;
    IoParamMap defaultSlaveIoParams(const QString& type, int port) const override;
};

// Takes the images of the IP output boards (705, and 1025 of the same family).
class IpOutputBoardUpdater : public FwUpdateV3::V3FirmwareUpdater
{
    Q_OBJECT
public:
    explicit IpOutputBoardUpdater(Device* device) : V3FirmwareUpdater(device) {}
    void update(const FirmwareFile& file) override;
};

// The IP output board (705). Its packets per frame, streaming set and IGMP querier set live in
// its settings as "packetsInFrame", "protocol_params" and "igmp_params".
class IpOutputBoardOem : public DeviceMixinFullT<IpOutputBoardOem, CombinedPortDevice>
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

    QSharedPointer<FirmwareUpdater> createFirmwareUpdater() override;
    // The network page, "Настройки вещания" and the firmware page.
    QList<DevicePage*> createPages(QWidget* parent) override;
    int runAction(DeviceAction* action) override;
    // A finished streaming read or write is stored, and rewrites the master's slave records.
    bool actionFinished(DeviceAction* action, bool executed) override;
    QList<int> linkModes() const override;
    int networkPageFields() const override;
};

class IpOutputBoardCreator : public DeviceCreatorFullT<IpOutputBoardOem, 705>
{
};

}  // namespace IpOutputBoard
