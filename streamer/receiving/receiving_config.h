#pragma once

// The receiving set of one input port on the wire: 30 writes it, 29 reads it, and the two
// workers that run them for a set of ports.

#include <QByteArray>
#include <QList>
#include <QMap>

#include "device/commands/device_command.h"
#include "device/threads/dev_progress_thread.h"
#include "streamer/receiving/receiving_protocol.h"

// 30: port, marker, 48, enabled, VBR, buffer, reference bitrate, protocol, address block;
// zeros up to 49 bytes.
class SetReceivingConfig2Cmd : public DeviceCommand
{
public:
    static constexpr CommandInfo kInfo{30, ReplyKind::ReplyAndAck, false, "write receiving configuration"};
    static constexpr int PayloadSize = 49;

    SetReceivingConfig2Cmd(quint8 port, const Receiving::ProtocolParams2& params)
        : DeviceCommand(kInfo), m_port(port), m_params(params)
    {
    }
    QByteArray request() const override;

private:
    quint8 m_port;
    Receiving::ProtocolParams2 m_params;
};

// 29: the port byte; the reply has the layout of 30's payload, at least 18 bytes.
class GetReceivingConfig2Cmd : public DeviceReadCommand
{
public:
    static constexpr CommandInfo kInfo{29, ReplyKind::ReplyAndAck, false, "read receiving configuration"};
    static constexpr int MinReplySize = 18;

    explicit GetReceivingConfig2Cmd(quint8 port) : DeviceReadCommand(kInfo), m_port(port) {}
    QByteArray request() const override { return QByteArray(1, char(m_port)); }
    bool requiresData() const override { return true; }
    // BAD_REPLY for a short reply, another port or marker, a wrong address block length or an
    // unknown protocol byte; the set is then left as it was.
    void parseReply(const QByteArray& reply) override;

    Receiving::ProtocolParams2 params() const { return m_params; }

private:
    quint8 m_port;
    Receiving::ProtocolParams2 m_params;
};

namespace Receiving {

class ProtocolParams2ReadThread : public DevProgressThread
{
    Q_OBJECT
public:
    ProtocolParams2ReadThread(Device* device, int portCount, QObject* parent = nullptr);
    // The set read for the port; a default set when it has none.
    ProtocolParams2 result(quint8 port) const;

protected:
    void work(DeviceCommandProcessor* processor, bool connected) override;

private:
    QList<quint8> m_ports;
    QMap<quint8, ProtocolParams2> m_results;
};

class ProtocolParams2WriteThread : public DevProgressThread
{
    Q_OBJECT
public:
    explicit ProtocolParams2WriteThread(Device* device, QObject* parent = nullptr);
    // Inserts or replaces the port's set; the progress range becomes the entries plus one.
    void setParams(quint8 port, const ProtocolParams2& params);

protected:
    void work(DeviceCommandProcessor* processor, bool connected) override;

private:
    QMap<quint8, ProtocolParams2> m_params;
};

}  // namespace Receiving
