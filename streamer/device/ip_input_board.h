#pragma once

#include "device/firmware/fw_update_v2v3.h"
#include "device/model/combined_port_device.h"
#include "device/model/device_creator.h"
#include "output/streaming_protocol.h"

namespace IpInputBoard {

// The link modes of the 100 Mb boards' port, in display order.
QList<int> linkModes();
// The same with the gigabit mode after Auto Negotiation.
QList<int> gigaLinkModes();

// The slave board: UDP directly, or behind a control board's port.
class IpInputBoardIoInfo : public DeviceIoInfo
{
public:
    static QSharedPointer<DeviceIoInfo> create()
    {
        static const QSharedPointer<DeviceIoInfo> shared(new IpInputBoardIoInfo);
        return shared;
    }
    TypeSet ioTypes() const override { return {QStringLiteral("udp")}; }
    TypeSet slaveIoTypes() const override { return {QStringLiteral("rs232_brd")}; }
    IoParamMap defaultSlaveIoParams(const QString& type, int port) const override;
};

// The master/slave board and the Q40 board: TCP directly, and ports of their own.
class IpInputBoardModIoInfo : public IpInputBoardIoInfo
{
public:
    static QSharedPointer<DeviceIoInfo> create()
    {
        static const QSharedPointer<DeviceIoInfo> shared(new IpInputBoardModIoInfo);
        return shared;
    }
    TypeSet ioTypes() const override { return {QStringLiteral("tcp")}; }
    TypeSet masterIoTypes() const override { return {QStringLiteral("rs232_brd")}; }
};

class IpInputBoardGigaIoInfo : public IpInputBoardModIoInfo
{
public:
    static QSharedPointer<DeviceIoInfo> create()
    {
        static const QSharedPointer<DeviceIoInfo> shared(new IpInputBoardGigaIoInfo);
        return shared;
    }
};

// Takes the images of the three IP input boards only.
class IpInputBoardUpdater : public FwUpdateV3::V3FirmwareUpdater
{
    Q_OBJECT
public:
    explicit IpInputBoardUpdater(Device* device) : V3FirmwareUpdater(device) {}
    void update(const FirmwareFile& file) override;
};

// The slave board (321). Its receiving set and IGMP client set live in its settings as
// "recv_protocol_params" and "igmp_client_params".
class IpInputBoardOem : public DeviceMixinFullT<IpInputBoardOem, CombinedPortDevice>
{
    Q_OBJECT
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = true;
    static constexpr bool kIsMaster = false;

    IpInputBoardOem(HardwareType type, quint32 serial, tree_node* settings);

    static const char* classTypeId() { return "oem-ip-in"; }
    static QString classTypeName();
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return IpInputBoardIoInfo::create(); }
    // The receiving protocols of every IP input board.
    static QList<int> supportedProtocols()
    {
        return {Streaming::StreamingProtocol::Udp, Streaming::StreamingProtocol::Rtp,
                Streaming::StreamingProtocol::RtpFec};
    }

    QSharedPointer<FirmwareUpdater> createFirmwareUpdater() override;
    // The network page, "Настройки приёма" and the firmware page.
    QList<DevicePage*> createPages(QWidget* parent) override;
    int runAction(DeviceAction* action) override;
    // A finished receiving read or write stores both sets; the answer stays false.
    bool actionFinished(DeviceAction* action, bool executed) override;
    // Reached by UDP: opens and closes the protocol itself and moves to the port's address.
    int applyNetworkChange(DeviceCommandProcessor* processor, bool applicationMode,
                           QString& error) override;
    QList<int> linkModes() const override { return IpInputBoard::linkModes(); }

protected:
    // The page of the master configuration, between the receiving and the firmware pages.
    virtual DevicePage* masterPage(QWidget*) { return nullptr; }
};

// The master/slave board (322): one port with slaves of its own.
class IpInputBoardModOem : public DeviceMixinFullT<IpInputBoardModOem, IpInputBoardOem>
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
    int slavePortCount() const override { return 1; }

    int runAction(DeviceAction* action) override;
    bool actionFinished(DeviceAction* action, bool executed) override;
    // Reached by TCP: the combined port's own change.
    int applyNetworkChange(DeviceCommandProcessor* processor, bool applicationMode,
                           QString& error) override;
    int networkPageFields() const override;

protected:
    DevicePage* masterPage(QWidget* parent) override;
};

// The Q40 board (1089): the master/slave board with a gigabit port.
class IpInputBoardGigaOem : public DeviceMixinFullT<IpInputBoardGigaOem, IpInputBoardModOem>
{
    Q_OBJECT
public:
    IpInputBoardGigaOem(HardwareType type, quint32 serial, tree_node* settings);

    static const char* classTypeId() { return "oem-ip-in-giga"; }
    static QString classTypeName();
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return IpInputBoardGigaIoInfo::create(); }
    QList<int> linkModes() const override { return IpInputBoard::gigaLinkModes(); }
};

class IpInputBoardCreator : public DeviceCreatorFullT<IpInputBoardOem, 321>
{
};

class IpInputBoardModCreator : public DeviceCreatorFullT<IpInputBoardModOem, 322>
{
};

class IpInputBoardGigaCreator : public DeviceCreatorFullT<IpInputBoardGigaOem, 1089>
{
};

}  // namespace IpInputBoard
