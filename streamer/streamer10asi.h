#pragma once

#include "device/model/device_creator.h"
#include "output/streaming_protocol.h"
#include "device/model/device_factory.h"

namespace Streaming {

class StreamerIoInfo : public DeviceIoInfo
{
public:
    static QSharedPointer<DeviceIoInfo> create() { return QSharedPointer<DeviceIoInfo>(new StreamerIoInfo); }
    TypeSet ioTypes() const override { return {QStringLiteral("tcp")}; }
};

// The 10-input IP streamer.
class Streamer10Asi : public DeviceMixinFullT<Streamer10Asi>
{
    Q_OBJECT
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = false;
    static constexpr bool kIsMaster = false;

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
};

class Streamer10AsiCreator : public DeviceCreatorT<Streamer10Asi, 193>
{
};

}  // namespace Streaming
