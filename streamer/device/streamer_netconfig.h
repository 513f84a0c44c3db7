#pragma once

// The streamer's data port: its settings (23, 24) and its IGMP querier (25, 26), the workers
// that run them and the page's read and write requests, all on data port 0.

#include <QCoreApplication>
#include <QList>
#include <QMap>

#include "device/commands/streaming_port_config.h"
#include "device/model/device_action.h"
#include "device/params/io_param.h"
#include "device/threads/dev_progress_thread.h"
#include "streamer/streaming/igmp.h"

class Device;

namespace Streaming {

class StreamingPortConfigWriteThread : public DevProgressThread
{
    Q_OBJECT
public:
    // The device's network module restarts after a write; nothing answers meanwhile.
    static constexpr int RestartWaitMs = 750;
    static constexpr int DialogWidth = 350;

    explicit StreamingPortConfigWriteThread(quint32 serial, QObject* parent = nullptr);
    // Replaces an earlier set of the port; the progress range becomes the ports plus 2.
    void setPortConfig(quint8 port, const StreamingPortConfig& config);

protected:
    void work(DeviceCommandProcessor* processor, bool connected) override;

private:
    QMap<quint8, StreamingPortConfig> m_configs;
};

class StreamingPortConfigReadThread : public DevProgressThread
{
    Q_OBJECT
public:
    struct Result
    {
        StreamingPortConfig config;
        LinkState linkState;
    };

    // Reads ports 0 .. portCount - 1.
    StreamingPortConfigReadThread(quint32 serial, int portCount, QObject* parent = nullptr);
    // An empty set and link state 0 for a port not read.
    Result result(quint8 port) const { return m_results.value(port); }

protected:
    void work(DeviceCommandProcessor* processor, bool connected) override;

private:
    QList<quint8> m_ports;
    QMap<quint8, Result> m_results;
};

class NetConfig2Base : public DeviceAction
{
    Q_DECLARE_TR_FUNCTIONS(Streaming::NetConfig2Base)

public:
    explicit NetConfig2Base(int type) : DeviceAction(type) {}

    StreamingPortConfig port;
    IgmpQuerierParams igmp;

    // "stream_netconfig" and then "igmp_params" into the device's settings. 0.
    int store(Device* device) const;
};

class WriteNetConfigAction : public NetConfig2Base
{
    Q_DECLARE_TR_FUNCTIONS(Streaming::WriteNetConfigAction)

public:
    static constexpr const char* kName = "streamer_write_netconfig_action";
    explicit WriteNetConfigAction(int type = Write) : NetConfig2Base(type) {}
    const char* name() const override { return kName; }

    void setPort(const StreamingPortConfig& config, bool write);
    void setIgmp(const IgmpQuerierParams& params, bool write);
    bool writesPort() const { return m_writePort; }
    bool writesIgmp() const { return m_writeIgmp; }

    // The port first; a failed port write leaves the querier unwritten.
    int write(quint32 serial);

private:
    bool m_writePort = false;
    bool m_writeIgmp = false;
};

class ReadNetConfigAction : public NetConfig2Base
{
    Q_DECLARE_TR_FUNCTIONS(Streaming::ReadNetConfigAction)

public:
    static constexpr const char* kName = "streamer_read_netconfig_action";
    explicit ReadNetConfigAction(int type = Poll) : NetConfig2Base(type) {}
    const char* name() const override { return kName; }

    // Both parts, the port first.
    int read(quint32 serial);
    int readPort(quint32 serial);
    int readIgmp(quint32 serial);

    LinkState linkState;
};

}  // namespace Streaming
