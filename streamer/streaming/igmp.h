#pragma once

// IGMP querier settings (streamer data port, IP output board) and client settings (IP input
// boards) per port: the two sets, commands 25/26 and 37/38, their workers and the version 3
// code form of intervals and response times.

#include <QList>
#include <QMap>

#include "device/commands/device_command.h"
#include "device/params/io_params.h"
#include "device/threads/dev_progress_thread.h"

// The value an 8-bit code stands for: version 3 floats codes from 128 up, the other versions
// take the low byte.
uint igmpCodeToValue(uint code, int version);
// The code of a value, rounded down to one that is representable (decoded gets its value); in
// version 3 values above 31744 give 0xFF.
uint igmpValueToCode(uint value, int version, uint* decoded = nullptr);
// The next representable value at or above the value; 31744 for anything above it in version 3.
uint igmpRoundUp(uint value, int version);

inline constexpr uint kIgmpMaxCodeValue = 31744;

// Seconds between general queries.
class IgmpQueryInterval : public IoParamT<uint, 125>
{
public:
    using IoParamT::IoParamT;
    bool isValid() const override { return value() >= 1 && value() <= kIgmpMaxCodeValue; }
};

// Milliseconds a member may take to answer.
class IgmpMaxResponse : public IoParamT<uint, 10000>
{
public:
    using IoParamT::IoParamT;
    bool isValid() const override { return value() >= 1 && value() <= kIgmpMaxCodeValue * 100; }
};

using IgmpVersion = IoParamR<int, 1, 3, 2>;
using IgmpRobustness = IoParamR<uint, 2, 255, 2>;

class IgmpQuerierParams : public IoParams
{
public:
    enum ParamId { Querier = 50, Version = 51, Robustness = 52, Interval = 53, MaxResponse = 54 };
    static constexpr char node_name[] = "igmp_params";

    IgmpQuerierParams();
    explicit IgmpQuerierParams(const IoParams& other);
    IgmpQuerierParams(const IgmpQuerierParams& other);
    // Copies every value; a version outside 1..3 and a robustness outside 2..255 become 2.
    IgmpQuerierParams& operator=(const IgmpQuerierParams& other);

    const char* typeId() const override { return node_name; }

    bool querier() const;
    int version() const;
    uint robustness() const;
    uint interval() const;
    uint maxResponse() const;
    void setQuerier(bool on);
    void setVersion(int v);
    void setRobustness(uint v);
    void setInterval(uint seconds);
    void setMaxResponse(uint ms);

private:
    void addParams(const IoParams* from);
};

class IgmpClientParams : public IoParams
{
public:
    enum ParamId { Client = 70, Version = 71 };
    static constexpr char node_name[] = "igmp_client_params";

    IgmpClientParams();
    explicit IgmpClientParams(const IoParams& other);
    IgmpClientParams(const IgmpClientParams& other);
    // A version outside 1..3 becomes 2.
    IgmpClientParams& operator=(const IgmpClientParams& other);

    const char* typeId() const override { return node_name; }

    bool client() const;
    int version() const;
    void setClient(bool on);
    void setVersion(int v);

private:
    void addParams(const IoParams* from);
};

// 25: the port byte; the reply is flags, version, robustness, interval (ms) and response (ms),
// exactly 11 bytes.
class IgmpQuerierReadCmd : public DeviceReadCommand
{
public:
    static constexpr CommandInfo kInfo{25, ReplyKind::ReplyAndAck, false, "read IGMP querier"};
    static constexpr int ReplySize = 11;

    explicit IgmpQuerierReadCmd(quint8 port) : DeviceReadCommand(kInfo), m_port(port) {}
    QByteArray request() const override { return QByteArray(1, char(m_port)); }
    bool requiresData() const override { return true; }
    void parseReply(const QByteArray& reply) override;
    IgmpQuerierParams params;

private:
    quint8 m_port;
};

// 26: port, querier flag, version, robustness, interval (ms), response (ms).
class IgmpQuerierWriteCmd : public DeviceCommand
{
public:
    static constexpr CommandInfo kInfo{26, ReplyKind::ReplyAndAck, false, "write IGMP querier"};
    static constexpr int PayloadSize = 12;

    IgmpQuerierWriteCmd(quint8 port, const IgmpQuerierParams& params)
        : DeviceCommand(kInfo), m_port(port), m_params(params)
    {
    }
    // An invalid set (a board's interval under a second reads as 0 s) is refused before
    // anything is sent: CodeException BAD_ARGUMENT.
    QByteArray request() const override;

private:
    quint8 m_port;
    IgmpQuerierParams m_params;
};

// 37: the port byte; the reply is exactly 8 bytes: flags, version, six bytes not used.
class IgmpClientReadCmd : public DeviceReadCommand
{
public:
    static constexpr CommandInfo kInfo{37, ReplyKind::ReplyAndAck, false, "read IGMP client"};
    static constexpr int ReplySize = 8;

    explicit IgmpClientReadCmd(quint8 port) : DeviceReadCommand(kInfo), m_port(port) {}
    QByteArray request() const override { return QByteArray(1, char(m_port)); }
    bool requiresData() const override { return true; }
    void parseReply(const QByteArray& reply) override;
    IgmpClientParams params;

private:
    quint8 m_port;
};

// 38: port, client flag, version, five zero bytes.
class IgmpClientWriteCmd : public DeviceCommand
{
public:
    static constexpr CommandInfo kInfo{38, ReplyKind::ReplyAndAck, false, "write IGMP client"};
    static constexpr int PayloadSize = 8;

    IgmpClientWriteCmd(quint8 port, const IgmpClientParams& params)
        : DeviceCommand(kInfo), m_port(port), m_params(params)
    {
    }
    QByteArray request() const override;

private:
    quint8 m_port;
    IgmpClientParams m_params;
};

// Reads ports 0 .. count - 1 in order.
template <class Params, class Command>
class IgmpReadThreadT : public DevProgressThread
{
public:
    IgmpReadThreadT(quint32 serial, int portCount, QObject* parent)
        : DevProgressThread(serial, true, parent), m_count(qBound(0, portCount, 256))
    {
        m_progressState.progressRange = m_count + 1;
    }
    // The default set for a port without one.
    Params result(quint8 port) const { return m_results.value(port); }

protected:
    void work(DeviceCommandProcessor* processor, bool) override;

private:
    int m_count;
    QMap<quint8, Params> m_results;
};

// Writes its ports in ascending order.
template <class Params, class Command>
class IgmpWriteThreadT : public DevProgressThread
{
public:
    IgmpWriteThreadT(quint32 serial, QObject* parent) : DevProgressThread(serial, true, parent) {}
    void setParams(quint8 port, const Params& params)
    {
        auto at = m_params.find(port);
        if (at != m_params.end())
            *at = params;
        else
            m_params.insert(port, params);
        setProgressRange(int(m_params.size()) + 1);
    }

protected:
    void work(DeviceCommandProcessor* processor, bool) override;

private:
    QMap<quint8, Params> m_params;
};

class IgmpQuerierReadThread : public IgmpReadThreadT<IgmpQuerierParams, IgmpQuerierReadCmd>
{
    Q_OBJECT
public:
    IgmpQuerierReadThread(quint32 serial, int portCount, QObject* parent = nullptr)
        : IgmpReadThreadT(serial, portCount, parent)
    {
    }
};

class IgmpClientReadThread : public IgmpReadThreadT<IgmpClientParams, IgmpClientReadCmd>
{
    Q_OBJECT
public:
    IgmpClientReadThread(quint32 serial, int portCount, QObject* parent = nullptr)
        : IgmpReadThreadT(serial, portCount, parent)
    {
    }
};

class IgmpQuerierWriteThread : public IgmpWriteThreadT<IgmpQuerierParams, IgmpQuerierWriteCmd>
{
    Q_OBJECT
public:
    explicit IgmpQuerierWriteThread(quint32 serial, QObject* parent = nullptr)
        : IgmpWriteThreadT(serial, parent)
    {
    }
};

class IgmpClientWriteThread : public IgmpWriteThreadT<IgmpClientParams, IgmpClientWriteCmd>
{
    Q_OBJECT
public:
    explicit IgmpClientWriteThread(quint32 serial, QObject* parent = nullptr)
        : IgmpWriteThreadT(serial, parent)
    {
    }
};
