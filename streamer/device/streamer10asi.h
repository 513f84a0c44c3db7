#pragma once

#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "output/streaming_protocol.h"

namespace Streaming {

class StreamerIoInfo : public DeviceIoInfo
{
public:
    static QSharedPointer<DeviceIoInfo> create() { return QSharedPointer<DeviceIoInfo>(new StreamerIoInfo); }
    TypeSet ioTypes() const override { return {QStringLiteral("tcp")}; }
};

// The streamers' own base; it keeps nothing of its own.
class Streamer : public Device
{
    Q_OBJECT
public:
    using Device::Device;
};

// The 10-input IP streamer. Everything it keeps lives in its settings node: the output
// configuration ("out_services"), the scans of its inputs ("scan_0" .. "scan_9") and the data
// port's settings.
class Streamer10Asi : public DeviceMixinFullT<Streamer10Asi, Streamer>
{
    Q_OBJECT
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = false;
    static constexpr bool kIsMaster = false;
    static constexpr int kHardwareType = 193;
    static constexpr int kInputCount = 10;

    Streamer10Asi(HardwareType type, quint32 serial, tree_node* settings);

    static const char* classTypeId() { return "streamer10asi"; }
    static QString classTypeName();
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return StreamerIoInfo::create(); }

    using Device::displayName;
    static QString displayName() { return classTypeName(); }
    // The streaming protocols its outputs send with.
    static QList<int> supportedProtocols()
    {
        return {StreamingProtocol::Udp, StreamingProtocol::RtpFecCompat};
    }

    QSharedPointer<FirmwareUpdater> createFirmwareUpdater() override;
    // The programme list and the common settings, the control port's page, the data port's
    // page and the firmware page (made with the pages, in streamer/pages/).
    QList<DevicePage*> createPages(QWidget* parent) override;
    int runAction(DeviceAction* action) override;
    bool actionFinished(DeviceAction* action, bool executed) override;
};

class Streamer10AsiCreator : public DeviceCreatorT<Streamer10Asi, Streamer10Asi::kHardwareType>
{
};

}  // namespace Streaming
