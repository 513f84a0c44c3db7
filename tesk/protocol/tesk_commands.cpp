/*
 * Turns requests into packet payloads and received bodies into typed answers. A body is a type
 * byte, a 16-bit code and the payload; answerFromBody picks the class by type and code, and the
 * fromBody builders check the length before they read anything. Answers keep the raw payload and
 * decode a field on each call, giving 0 when the size does not fit. Numbers are little-endian,
 * except the MAC address, whose first byte is the highest.
 */
#include "tesk/protocol/tesk_commands.h"

#include "core/byte_cursor.h"
#include "core/byte_order.h"
#include "core/exception.h"
#include "device/search/tesk_search_port.h"
#include "tesk/protocol/tesk_packet.h"

namespace Tesk {

namespace {

constexpr int kBodyHeader = 3;  // type and code before the payload

// The code after the type byte of a body of at least three bytes.
quint16 bodyCode(const QByteArray& body)
{
    ByteReader in(body.constData(), size_t(body.size()));
    in.skip(1);
    return in.get_u16_le();
}

QByteArray u32Bytes(quint32 value)
{
    QByteArray b(4, '\0');
    put_u32_le(b.data(), value);
    return b;
}

// The typed builders' checks, in their order: length, type, code.
void checkBody(const QByteArray& body, bool lengthOk, quint16 code)
{
    // Length comes first: the two checks after it read the first three bytes, which a passed
    // length check guarantees.
    if (!lengthOk)
        throw CommandLengthException();
    if (quint8(body[0]) != PacketType::Answer)
        throw CommandTypeException();
    if (bodyCode(body) != code)
        throw CommandCodeException();
}

}  // namespace

quint16 normalBoardKind(quint16 kind)
{
    return kind >= BoardKind::RfOutput && kind <= BoardKind::UnitControl ? kind : BoardKind::Unknown;
}

quint16 boardKindOfHardwareType(int hardwareType)
{
    switch (hardwareType) {
    case TeskSearch::kRfOutputBoard:
        return BoardKind::RfOutput;
    case TeskSearch::kSweepOscillatorBoard:
        return BoardKind::SweepOscillator;
    case TeskSearch::kUnitControlBoard:
        return BoardKind::UnitControl;
    default:
        return BoardKind::Unknown;
    }
}

int hardwareTypeOfBoardKind(quint16 kind)
{
    return TeskSearch::hardwareTypeOfBoardKind(kind);
}

// ---- answers ----

namespace {

// A cursor over the data from `offset` on; failed, so that every field reads 0, outside it.
ByteReader readerAt(const QByteArray& data, int offset)
{
    ByteReader in(data.constData(), size_t(data.size()));
    // A negative offset becomes a skip of one byte past the end, 15 for 14 bytes of data, so it
    // fails like an offset beyond the data instead of turning into a huge size_t.
    in.skip(offset < 0 ? size_t(data.size()) + 1 : size_t(offset));
    return in;
}

}  // namespace

quint32 AnswerCommand::u32At(int offset) const
{
    return readerAt(m_data, offset).get_u32_le();
}

quint16 AnswerCommand::u16At(int offset) const
{
    return readerAt(m_data, offset).get_u16_le();
}

std::unique_ptr<GetStatusAnswer> GetStatusAnswer::fromBody(const QByteArray& body)
{
    checkBody(body, body.size() == kBodyHeader + Size, CommandCode::Status);
    return std::make_unique<GetStatusAnswer>(body.mid(kBodyHeader));
}

// The constructor takes data of any size, so each getter checks it again. The address fills bytes
// 0 to 3, the kind 4 and 5, the mask 10 and 11; the other bytes have no getter. The kind is
// returned as sent, without normalBoardKind.
quint32 GetStatusAnswer::address() const { return m_data.size() == Size ? u32At(0) : 0; }
quint16 GetStatusAnswer::boardKind() const { return m_data.size() == Size ? u16At(4) : 0; }
quint16 GetStatusAnswer::portMask() const { return m_data.size() == Size ? u16At(10) : 0; }

std::unique_ptr<GetNetworkParamsAnswer> GetNetworkParamsAnswer::fromBody(const QByteArray& body)
{
    checkBody(body, body.size() == kBodyHeader + Size, CommandCode::NetworkParams);
    return std::make_unique<GetNetworkParamsAnswer>(body.mid(kBodyHeader));
}

// These offsets match the ones SetNetworkParamsCommand writes; the first four bytes have no getter
// here.
quint32 GetNetworkParamsAnswer::ipAddress() const { return m_data.size() == Size ? u32At(4) : 0; }
quint32 GetNetworkParamsAnswer::subnetMask() const { return m_data.size() == Size ? u32At(8) : 0; }
quint32 GetNetworkParamsAnswer::gateway() const { return m_data.size() == Size ? u32At(12) : 0; }

quint64 GetNetworkParamsAnswer::macAddress() const
{
    if (m_data.size() != Size)
        return 0;
    quint64 mac = 0;
    // Bytes 00 11 22 33 44 55 become 0x001122334455.
    for (int i = 16; i < 22; ++i)
        mac = mac << 8 | quint8(m_data[i]);
    return mac;
}

std::unique_ptr<GetConnectedParamsAnswer> GetConnectedParamsAnswer::fromBody(const QByteArray& body)
{
    // A minimum, since the record varies in length. A body that passes has 16 bytes or more and so
    // at least one record byte, while the getters need just the 12 bytes before the record.
    checkBody(body, body.size() >= kBodyHeader + MinSize, CommandCode::ConnectedParams);
    return std::make_unique<GetConnectedParamsAnswer>(body.mid(kBodyHeader));
}

quint32 GetConnectedParamsAnswer::address() const { return m_data.size() >= 12 ? u32At(0) : 0; }
quint32 GetConnectedParamsAnswer::serial() const { return m_data.size() >= 12 ? u32At(4) : 0; }
quint16 GetConnectedParamsAnswer::boardKind() const { return m_data.size() >= 12 ? u16At(8) : 0; }

QByteArray GetConnectedParamsAnswer::paramsData() const
{
    // The record is everything from byte 12 to the end of the data; bytes 10 and 11 have no
    // getter.
    return m_data.size() >= 12 ? m_data.mid(12) : QByteArray();
}

// ---- requests ----

QByteArray GetStatusCommand::payload() const { return u32Bytes(m_address); }
QByteArray GetNetworkParamsCommand::payload() const { return u32Bytes(m_address); }

QByteArray GetConnectedParamsCommand::payload() const
{
    return u32Bytes(m_address) + QByteArray(1, char(m_port));
}

// No bound is checked: offset plus 4 must stay within the 16 bytes the constructor allocates, as
// it does for the setters' 0, 4, 8 and 12.
void SetNetworkParamsCommand::put(int offset, quint32 value)
{
    put_u32_le(m_data.data() + offset, value);
}

void SetConnectedParamsCommand::setParams(quint32 serial, quint16 boardKind, const QByteArray& data)
{
    // The length field has 16 bits: a longer record would go out cut or empty.
    if (data.size() > MaxData)
        throw CodeException(packetErrorText(PacketResult::InvalidLength),
                            PacketResult::InvalidLength);
    // Stored after the check, so a throw leaves the earlier record whole.
    m_serial = serial;
    m_boardKind = boardKind;
    m_data = data;
}

QByteArray SetConnectedParamsCommand::payload() const
{
    // The 13 bytes are address 4, port 1, serial 4, kind 2 and length 2; the record follows.
    // Without setParams the kind is Unknown and the length 0.
    QByteArray b(13, '\0');
    ByteWriter w(b.data(), size_t(b.size()));
    w.put_u32_le(m_address);
    w.put_u8(m_port);
    w.put_u32_le(m_serial);
    w.put_u16_le(m_boardKind);
    // The cast is exact, as setParams admits no more than 65535 bytes.
    w.put_u16_le(quint16(m_data.size()));
    return b + m_data;
}

// ---- decoding ----

std::unique_ptr<Command> answerFromBody(const QByteArray& body)
{
    // bodyCode needs three bytes, so shorter bodies stop here.
    if (body.size() <= 2)
        throw CommandLengthException();
    const quint8 type = quint8(body[0]);
    const quint16 code = bodyCode(body);
    switch (type) {
    case PacketType::Ack:
        if (body.size() != kBodyHeader)
            throw CommandLengthException();
        return std::make_unique<AckCommand>(code);
    case PacketType::Answer:
        switch (code) {
        case CommandCode::Status:
            return GetStatusAnswer::fromBody(body);
        case CommandCode::NetworkParams:
            return GetNetworkParamsAnswer::fromBody(body);
        case CommandCode::ConnectedParams:
            return GetConnectedParamsAnswer::fromBody(body);
        // An answer of another code is not an error: the caller gets null and has to test for it.
        default:
            return nullptr;
        }
    case PacketType::ReadNack:
    case PacketType::WriteNack:
        if (body.size() != kBodyHeader + 1)
            throw CommandLengthException();
        if (type == PacketType::ReadNack)
            return std::make_unique<RNackCommand>(code, quint8(body[3]));
        return std::make_unique<WNackCommand>(code, quint8(body[3]));
    // Requests, types 0 and 1, end here too.
    default:
        throw CommandTypeException();
    }
}

bool isNack(quint8 type)
{
    return type == PacketType::ReadNack || type == PacketType::WriteNack;
}

QString Strings::nackText(quint8 error)
{
    switch (error) {
    case 0x03:
        return tr("Неверная контрольная сумма");
    case 0x18:
        return tr("Неизвестная команда");
    case 0x30:
        return tr("Попытка доступа к запрещённому элементу");
    case 0x50:
        return tr("Неверный параметр");
    default:
        // Two hex digits with a leading zero: 5 gives 0x05.
        return tr("Ошибка 0x%1").arg(error, 2, 16, QLatin1Char('0'));
    }
}

}  // namespace Tesk
