#pragma once

// The requests of the IP output board's page on its port 0: the streaming set with the packets
// per frame (27, 28) and the IGMP querier set (25, 26), run on one command queue.

#include <QCoreApplication>
#include <QSharedPointer>

#include "device/model/device_action.h"
#include "output/streaming_protocol.h"
#include "streamer/streaming/igmp.h"

class Device;

namespace Streaming {

class IpOutputNetworkActionBase : public DeviceAction
{
    Q_DECLARE_TR_FUNCTIONS(Streaming::IpOutputNetworkActionBase)

public:
    static constexpr int kDefaultPacketsInFrame = 7;
    static constexpr int kMaxPacketsInFrame = 7;
    static constexpr char kPacketsNode[] = "packetsInFrame";

    explicit IpOutputNetworkActionBase(int type) : DeviceAction(type) {}

    // 0 to 7; another value keeps the old one (false).
    bool setPacketsInFrame(int n);
    void setProtocolParams(const QSharedPointer<ProtocolParams>& params, bool write);
    void setIgmpParams(const IgmpQuerierParams& params, bool write);

    int packetsInFrame() const { return m_packetsInFrame; }
    QSharedPointer<ProtocolParams> protocolParams() const { return m_params; }
    const IgmpQuerierParams& igmpParams() const { return m_igmp; }
    bool writesStreaming() const { return m_writeStreaming; }
    bool writesIgmp() const { return m_writeIgmp; }
    // The IGMP set came from the board or went to it, so it is worth keeping.
    bool holdsIgmp() const { return m_igmpKnown; }

    // The querier set of port 0 alone, under its own dialog; on success it is this action's.
    int readIgmp(Device* device);
    // When the action holds a streaming set: packets per frame ("packetsInFrame", removed for
    // 0) and the set; when it read or wrote it, the IGMP set; into the device's settings. 0.
    int storeToDevice(Device* device) const;

protected:
    QSharedPointer<ProtocolParams> m_params;
    IgmpQuerierParams m_igmp;
    int m_packetsInFrame = kDefaultPacketsInFrame;
    bool m_writeStreaming = false;
    bool m_writeIgmp = false;
    bool m_igmpKnown = false;
};

class ReadIpOutputNetConfigAction : public IpOutputNetworkActionBase
{
    Q_DECLARE_TR_FUNCTIONS(Streaming::ReadIpOutputNetConfigAction)

public:
    static constexpr const char* kName = "ipout_read_netconfig_action";
    explicit ReadIpOutputNetConfigAction(int type = Poll) : IpOutputNetworkActionBase(type) {}
    const char* name() const override { return kName; }
    // 27 then 25 under "Опрос устройства"; the queue's code.
    int execute(Device* device);
};

class WriteIpOutputNetConfigAction : public IpOutputNetworkActionBase
{
    Q_DECLARE_TR_FUNCTIONS(Streaming::WriteIpOutputNetConfigAction)

public:
    static constexpr const char* kName = "ipout_write_netconfig_action";
    explicit WriteIpOutputNetConfigAction(int type = Write) : IpOutputNetworkActionBase(type) {}
    const char* name() const override { return kName; }
    // What the flags ask (nothing at all when neither is set) under "Загрузка устройства".
    int execute(Device* device);
};

}  // namespace Streaming
