#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QString>

#include <memory>

#include "core/exception.h"

namespace Tesk {

// Packet types (the type byte).
namespace PacketType {
constexpr quint8 Read = 0;
constexpr quint8 Write = 1;
constexpr quint8 Ack = 8;
constexpr quint8 Answer = 14;
constexpr quint8 ReadNack = 15;
constexpr quint8 WriteNack = 31;
}  // namespace PacketType

// Command codes.
namespace CommandCode {
constexpr quint16 Status = 1;
constexpr quint16 NetworkParams = 2;
constexpr quint16 ConnectedParams = 3;
}  // namespace CommandCode

// Board kinds on the wire.
namespace BoardKind {
constexpr quint16 RfOutput = 1;
constexpr quint16 SweepOscillator = 2;
constexpr quint16 UnitControl = 3;
constexpr quint16 Unknown = 0xFFFF;
}  // namespace BoardKind

// Addresses every device (a status request only).
constexpr quint32 kBroadcastAddress = 0xFFFFFFFF;
// Ports of a unit control board.
constexpr int kUnitPortCount = 8;

// 1, 2 and 3 stay; anything else is Unknown.
quint16 normalBoardKind(quint16 kind);
// The board kind of a hardware type (1473, 1409, 1345), else Unknown.
quint16 boardKindOfHardwareType(int hardwareType);
// The hardware type of a board kind, 0 for an unknown one.
int hardwareTypeOfBoardKind(quint16 kind);

class CommandTypeException : public Exception
{
public:
    CommandTypeException() : Exception(QString()) {}
};

class CommandLengthException : public Exception
{
public:
    CommandLengthException() : Exception(QString()) {}
};

class CommandCodeException : public Exception
{
public:
    CommandCodeException() : Exception(QString()) {}
};

// A request or an answer of protocol V2.
class Command
{
public:
    explicit Command(quint16 code) : code(code) {}
    virtual ~Command() = default;
    virtual quint8 type() const = 0;
    virtual QByteArray payload() const { return {}; }

    quint16 code;
};

class AckCommand : public Command
{
public:
    explicit AckCommand(quint16 code) : Command(code) {}
    quint8 type() const override { return PacketType::Ack; }
};

class NackCommand : public Command
{
public:
    NackCommand(quint16 code, quint8 error) : Command(code), m_error(error) {}
    quint8 error() const { return m_error; }
    QByteArray payload() const override { return QByteArray(1, char(m_error)); }

private:
    quint8 m_error;
};

class RNackCommand : public NackCommand
{
public:
    using NackCommand::NackCommand;
    quint8 type() const override { return PacketType::ReadNack; }
};

class WNackCommand : public NackCommand
{
public:
    using NackCommand::NackCommand;
    quint8 type() const override { return PacketType::WriteNack; }
};

// An answer with data: the packet's payload. It keeps the source of its datagram, when the
// link tells one.
class AnswerCommand : public Command
{
public:
    AnswerCommand(quint16 code, const QByteArray& data) : Command(code), m_data(data) {}
    quint8 type() const override { return PacketType::Answer; }
    QByteArray payload() const override { return m_data; }
    const QByteArray& data() const { return m_data; }

    QHostAddress source() const { return m_source; }
    quint16 sourcePort() const { return m_sourcePort; }
    void setSource(const QHostAddress& address, quint16 port)
    {
        m_source = address;
        m_sourcePort = port;
    }

protected:
    quint32 u32At(int offset) const;
    quint16 u16At(int offset) const;

    QByteArray m_data;

private:
    QHostAddress m_source;
    quint16 m_sourcePort = 0;
};

class GetStatusAnswer : public AnswerCommand
{
public:
    static constexpr int Size = 14;
    // Checks length, type and code of a body (type, code, payload); throws as answerFromBody.
    static std::unique_ptr<GetStatusAnswer> fromBody(const QByteArray& body);
    explicit GetStatusAnswer(const QByteArray& data) : AnswerCommand(CommandCode::Status, data) {}
    // Each 0 unless the data is exactly 14 bytes.
    quint32 address() const;
    quint16 boardKind() const;
    quint16 portMask() const;
};

class GetNetworkParamsAnswer : public AnswerCommand
{
public:
    static constexpr int Size = 22;
    static std::unique_ptr<GetNetworkParamsAnswer> fromBody(const QByteArray& body);
    explicit GetNetworkParamsAnswer(const QByteArray& data)
        : AnswerCommand(CommandCode::NetworkParams, data)
    {
    }
    // Each 0 unless the data is exactly 22 bytes.
    quint32 ipAddress() const;
    quint32 subnetMask() const;
    quint32 gateway() const;
    quint64 macAddress() const;
};

class GetConnectedParamsAnswer : public AnswerCommand
{
public:
    static constexpr int MinSize = 13;
    static std::unique_ptr<GetConnectedParamsAnswer> fromBody(const QByteArray& body);
    explicit GetConnectedParamsAnswer(const QByteArray& data)
        : AnswerCommand(CommandCode::ConnectedParams, data)
    {
    }
    // 0 (and no record) for data shorter than 12 bytes.
    quint32 address() const;
    quint32 serial() const;
    quint16 boardKind() const;
    QByteArray paramsData() const;
};

// Requests.
class AddressedCommand : public Command
{
public:
    AddressedCommand(quint16 code, quint32 address) : Command(code), m_address(address) {}
    quint32 address() const { return m_address; }

protected:
    quint32 m_address;
};

class GetStatusCommand : public AddressedCommand
{
public:
    explicit GetStatusCommand(quint32 address) : AddressedCommand(CommandCode::Status, address) {}
    quint8 type() const override { return PacketType::Read; }
    QByteArray payload() const override;
};

class GetNetworkParamsCommand : public AddressedCommand
{
public:
    explicit GetNetworkParamsCommand(quint32 address)
        : AddressedCommand(CommandCode::NetworkParams, address)
    {
    }
    quint8 type() const override { return PacketType::Read; }
    QByteArray payload() const override;
};

class GetConnectedParamsCommand : public AddressedCommand
{
public:
    GetConnectedParamsCommand(quint32 address, quint8 port)
        : AddressedCommand(CommandCode::ConnectedParams, address), m_port(port)
    {
    }
    quint8 type() const override { return PacketType::Read; }
    QByteArray payload() const override;
    quint8 port() const { return m_port; }

private:
    quint8 m_port;
};

class SetNetworkParamsCommand : public Command
{
public:
    SetNetworkParamsCommand() : Command(CommandCode::NetworkParams), m_data(16, '\0') {}
    quint8 type() const override { return PacketType::Write; }
    QByteArray payload() const override { return m_data; }
    void setAddress(quint32 address) { put(0, address); }
    void setIpAddress(quint32 ip) { put(4, ip); }
    void setSubnetMask(quint32 mask) { put(8, mask); }
    void setGateway(quint32 gateway) { put(12, gateway); }

private:
    void put(int offset, quint32 value);
    QByteArray m_data;
};

class SetConnectedParamsCommand : public Command
{
public:
    static constexpr int MaxData = 0xFFFF;

    SetConnectedParamsCommand(quint32 address, quint8 port)
        : Command(CommandCode::ConnectedParams), m_address(address), m_port(port)
    {
    }
    quint8 type() const override { return PacketType::Write; }
    QByteArray payload() const override;
    // Data longer than its 16-bit length field throws CodeException 3 "invalid data length".
    void setParams(quint32 serial, quint16 boardKind, const QByteArray& data);
    quint32 address() const { return m_address; }

private:
    quint32 m_address;
    quint8 m_port;
    quint32 m_serial = 0;
    quint16 m_boardKind = BoardKind::Unknown;
    QByteArray m_data;
};

// The answer a body (type, code, payload) holds; none for an answer of an unknown code.
// Throws CommandLengthException or CommandTypeException for a malformed body.
std::unique_ptr<Command> answerFromBody(const QByteArray& body);
bool isNack(quint8 type);

class Strings
{
    Q_DECLARE_TR_FUNCTIONS(Tesk::Strings)
public:
    static QString nackText(quint8 error);
};

}  // namespace Tesk
