#pragma once

// The streaming output of one IP output board port on the wire: 28 sets it, 27 reads it.

#include <QByteArray>
#include <QSharedPointer>

#include "device/commands/device_command.h"
#include "output/streaming_protocol.h"

namespace Streaming {

// 27: the port byte; the reply is port, marker, header length N, N - 5 extra bytes, protocol,
// block length L and, for UDP and RTP, MAC, IP, destination and source port and TTL.
class ProtocolParamsReadCmd : public DeviceReadCommand
{
public:
    static constexpr CommandInfo kInfo{27, ReplyKind::ReplyAndAck, false, "read streaming protocol parameters"};
    static constexpr int MinReplySize = 11;
    // The addressing fields behind the block length of UDP and RTP.
    static constexpr int AddressSize = 15;

    explicit ProtocolParamsReadCmd(quint8 port) : DeviceReadCommand(kInfo), m_port(port) {}
    QByteArray request() const override { return QByteArray(1, char(m_port)); }
    bool requiresData() const override { return true; }
    // BAD_REPLY for a reply that does not hold what its lengths say; a protocol the streaming
    // factory does not make fails with "Протокол (%1) не поддерживается!".
    void parseReply(const QByteArray& reply) override;

    QSharedPointer<ProtocolParams> result() const { return m_result; }
    QByteArray extraBytes() const { return m_extra; }

private:
    quint8 m_port;
    QSharedPointer<ProtocolParams> m_result;
    QByteArray m_extra;
};

// 28: port, marker, 8, three extra bytes, protocol, block length and the addressing fields.
class ProtocolParamsWriteCmd : public DeviceCommand
{
public:
    static constexpr CommandInfo kInfo{28, ReplyKind::ReplyAndAck, false, "write streaming protocol parameters"};
    static constexpr int ExtraSize = 3;

    ProtocolParamsWriteCmd(quint8 port, const QSharedPointer<ProtocolParams>& params)
        : DeviceCommand(kInfo), m_port(port), m_params(params)
    {
    }
    QByteArray request() const override;
    // 0, or DATA_TOO_LONG for more than three bytes (the command then stays as it was).
    int setExtraBytes(const QByteArray& bytes);

private:
    quint8 m_port;
    QSharedPointer<ProtocolParams> m_params;
    QByteArray m_extra;
};

// "Протокол (%1) не поддерживается!"
QString unsupportedProtocolText(int protocol);

}  // namespace Streaming
