/*
 * Turns commands into checksummed binary packets and finds such packets again in received bytes.
 * On the way out, setCommand lays length, type, code and payload into the body, and toBytes puts
 * version and time before it and the CRC behind it. On the way in, findPacket checks the frame and
 * parsePacket copies it into a Packet, whose body then starts at the type and no longer holds the
 * length. PacketStream gathers the pieces of a byte stream and tries its start bytes in turn with
 * the same two functions until one yields a packet.
 */
#include "tesk/protocol/tesk_packet.h"

#include <array>

#include "core/byte_order.h"
#include "core/exception.h"
#include "tesk/protocol/tesk_commands.h"

namespace Tesk {

namespace {

constexpr char kStartByte = 0x02;

const std::array<quint16, 256>& crcTable()
{
    // Built once, on first use; read-only afterwards.
    static const std::array<quint16, 256> table = [] {
        std::array<quint16, 256> t{};
        for (int i = 0; i < 256; ++i) {
            // Entry i is the CRC of the single byte i from a zero start, worked out from the top
            // bit down: entry 0 is 0, entry 1 is 0x1021.
            quint16 crc = 0;
            quint16 a = quint16(i << 8);
            for (int bit = 0; bit < 8; ++bit) {
                crc = quint16((crc << 1) ^ (((crc ^ a) & 0x8000) ? 0x1021 : 0));
                a = quint16(a << 1);
            }
            t[size_t(i)] = crc;
        }
        return t;
    }();
    return table;
}

// Does no bounds check, so callers compare the size first; the pointer holds only while the array
// is neither changed nor destroyed.
const uchar* bytesOf(const QByteArray& a, int offset)
{
    return reinterpret_cast<const uchar*>(a.constData()) + offset;
}

}  // namespace

quint16 crc16(const char* data, int length)
{
    // The top byte of the CRC and the next data byte pick the table entry. With length 0 the
    // initial 0xFFFF comes back.
    const auto& table = crcTable();
    quint16 crc = 0xFFFF;
    for (int i = 0; i < length; ++i)
        crc = quint16((crc << 8) ^ table[((crc >> 8) ^ uchar(data[i])) & 0xFF]);
    return crc;
}

void Packet::setTime(const QDateTime& dateTime)
{
    const qint64 secs = dateTime.toSecsSinceEpoch();
    // 0xFFFFFFFF is the out-of-range mark, so that second itself counts as out of range, and times
    // before 1970 get the mark instead of wrapping.
    time = secs < 0 || secs >= 0xFFFFFFFFLL ? 0xFFFFFFFFu : quint32(secs);
}

void Packet::setBody(const QByteArray& bytes)
{
    if (bytes.size() > MaxBody)
        throw CodeException(packetErrorText(PacketResult::InvalidLength),
                            PacketResult::InvalidLength);
    body = bytes;
}

void Packet::setCommand(const Command& command)
{
    const QByteArray payload = command.payload();
    // Must come before the cast to 16 bits, which would cut a longer size short. The tighter limit
    // is setBody's: the 5 bytes built here leave 1007 of 1012 for the payload.
    if (payload.size() > 0xFFFF)
        throw CodeException(packetErrorText(PacketResult::InvalidLength),
                            PacketResult::InvalidLength);
    // Length, then the body's type and code.
    QByteArray b(Packet::HeaderSize - Packet::LengthOffset, '\0');
    uchar* p = reinterpret_cast<uchar*>(b.data());
    put_u16_le(p, quint16(payload.size()));
    // Length takes bytes 0 and 1, the type byte 2, the code bytes 3 and 4.
    p[BodyOffset - LengthOffset] = command.type();
    put_u16_le(p + BodyOffset - LengthOffset + BodyCodeOffset, command.code);
    b += payload;
    setBody(b);
}

// Expects a body that begins with the length, as setCommand builds it; a body filled by
// parsePacket lacks those two bytes.
QByteArray Packet::toBytes() const
{
    if (body.isEmpty())
        return {};
    // Five bytes for version and time; a 4-byte payload makes the body 9 and the CRC adds 2, 16 in
    // all.
    QByteArray out(LengthOffset, '\0');
    uchar* p = reinterpret_cast<uchar*>(out.data());
    p[0] = version;
    put_u32_le(p + TimeOffset, time);
    // Appending may move the buffer, so p is not used from here on.
    out += body;
    uchar crc[2];
    put_u16_le(crc, crc16(out.constData(), int(out.size())));
    out.append(reinterpret_cast<const char*>(crc), 2);
    return out;
}

Packet Packet::fromBytes(const QByteArray& bytes)
{
    Packet packet;
    const int code = parsePacket(bytes, packet);
    if (code != PacketResult::Ok)
        throw CodeException(packetErrorText(code), code);
    return packet;
}

int findPacket(const QByteArray& bytes, int* start, int* total)
{
    if (bytes.isEmpty())
        return PacketResult::NoPacket;
    const qsizetype at = bytes.indexOf(kStartByte);
    if (at < 0)
        return PacketResult::NoPacket;
    const qsizetype left = bytes.size() - at;
    // An empty payload still needs 12 bytes; this check also keeps the read of the length field
    // inside the data.
    if (left < Packet::HeaderSize + Packet::CrcSize)
        return PacketResult::InvalidLength;
    const int n = get_u16_le(bytesOf(bytes, int(at) + Packet::LengthOffset));
    if (n > Packet::MaxPayload)
        return PacketResult::TooLong;
    // Only now is the CRC known to lie inside the data. More bytes may follow the packet; they are
    // ignored.
    if (left < n + Packet::HeaderSize + Packet::CrcSize)
        return PacketResult::InvalidLength;
    const quint16 crc = get_u16_le(bytesOf(bytes, int(at) + Packet::HeaderSize + n));
    if (crc16(bytes.constData() + at, Packet::HeaderSize + n) != crc)
        return PacketResult::BadCrc;
    if (start)
        *start = int(at);
    if (total)
        *total = n + Packet::HeaderSize + Packet::CrcSize;
    return PacketResult::Ok;
}

int parsePacket(const QByteArray& bytes, Packet& packet, int* start, int* total)
{
    int at = 0;
    int length = 0;
    const int code = findPacket(bytes, &at, &length);
    if (code != PacketResult::Ok)
        return code;
    // The body is the payload plus 3 bytes of type and code, so a payload of 1009 just fits, while
    // 1010 to 1012 pass findPacket and are refused here. The packet is not touched until both
    // checks have passed.
    const int bodySize = length - Packet::BodyOffset - Packet::CrcSize;
    // A length the frame accepts but a record cannot keep: a bad packet, not a failure of
    // the caller.
    if (bodySize > Packet::MaxBody)
        return PacketResult::InvalidLength;
    packet.version = quint8(bytes[at]);
    packet.time = get_u32_le(bytesOf(bytes, at + Packet::TimeOffset));
    packet.body = bytes.mid(at + Packet::BodyOffset, bodySize);
    if (start)
        *start = at;
    if (total)
        *total = length;
    return PacketResult::Ok;
}

void PacketStream::append(const char* data, int n)
{
    if (n <= 0)
        return;
    // The oldest bytes go first: 2000 pending and 100 new ones lose the first 52 to stay at 2048.
    m_pending.append(data, n);
    // Noise that never completes a packet is not kept without end.
    if (m_pending.size() > MaxPending)
        m_pending.remove(0, m_pending.size() - MaxPending);
}

bool PacketStream::take(Packet& packet)
{
    constexpr int frameSize = Packet::HeaderSize + Packet::CrcSize;
    // The earliest start byte that may still grow into a packet. Later ones are tried all the
    // same, so a stray 0x02 with a large false length does not hold back a whole packet behind it.
    qsizetype firstIncomplete = -1;
    for (qsizetype at = m_pending.indexOf(kStartByte); at >= 0;
         at = m_pending.indexOf(kStartByte, at + 1)) {
        const qsizetype left = m_pending.size() - at;
        if (left < frameSize) {
            if (firstIncomplete < 0)
                firstIncomplete = at;
            continue;
        }
        const int n = get_u16_le(bytesOf(m_pending, int(at) + Packet::LengthOffset));
        if (n <= Packet::MaxPayload && left < n + frameSize) {
            if (firstIncomplete < 0)
                firstIncomplete = at;
            continue;
        }
        // A length above MaxPayload also gets here; findPacket refuses it and the search moves on.
        const QByteArray candidate = m_pending.mid(at, n + frameSize);
        int total = 0;
        if (findPacket(candidate, nullptr, &total) != PacketResult::Ok)
            continue;  // a start byte inside noise or a damaged frame: the next one
        const int code = parsePacket(candidate, packet);
        // Everything up to the end of the frame goes, including earlier incomplete candidates;
        // what follows stays for the next call.
        m_pending.remove(0, at + total);
        if (code == PacketResult::Ok)
            return true;
        // A whole frame that no record keeps is gone; look on.
        return take(packet);
    }
    // No packet yet: bytes before the first candidate that could still complete are of no use, and
    // without such a candidate none are.
    if (firstIncomplete < 0)
        m_pending.clear();
    else
        m_pending.remove(0, firstIncomplete);
    return false;
}

QString packetErrorText(int code)
{
    switch (code) {
    case PacketResult::Ok:
        return {};
    case PacketResult::NoPacket:
        return QStringLiteral("no packet in data");
    case PacketResult::UnknownVersion:
        return QStringLiteral("unknown protocol version");
    case PacketResult::InvalidLength:
        return QStringLiteral("invalid data length");
    case PacketResult::TooLong:
        return QStringLiteral("packet too long");
    case PacketResult::BadCrc:
        return QStringLiteral("invalid packet CRC");
    default:
        return QStringLiteral("unknown error (code %1)").arg(code);
    }
}

}  // namespace Tesk
