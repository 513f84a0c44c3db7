#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace Tesk {

class Command;

// CRC-16/CCITT-FALSE: polynomial 0x1021, initial value 0xFFFF, no reflection, no final XOR.
quint16 crc16(const char* data, int length);

// Result codes of the packet layer, with fixed English texts (packetErrorText).
namespace PacketResult {
constexpr int Ok = 0;
constexpr int NoPacket = 1;
constexpr int UnknownVersion = 2;
constexpr int InvalidLength = 3;
constexpr int TooLong = 4;
constexpr int BadCrc = 5;
}  // namespace PacketResult

// One packet of protocol V2: start byte (the version), time, length, type, code, payload and
// CRC-16, every integer little-endian. A packet is n + 12 bytes for a payload of n bytes.
class Packet
{
public:
    static constexpr quint8 Version = 2;
    // Offsets in the packet: the time after the start byte, the payload length, and the
    // body (type, code, payload) that a record keeps.
    static constexpr int TimeOffset = 1;
    static constexpr int LengthOffset = 5;
    static constexpr int BodyOffset = 7;
    // Offsets in the body.
    static constexpr int BodyCodeOffset = 1;
    static constexpr int BodyHeaderSize = 3;
    static constexpr int HeaderSize = 10;
    static constexpr int CrcSize = 2;
    static constexpr int MaxPayload = 1012;  // the largest length the frame search accepts
    static constexpr int MaxBody = 1012;     // what a packet record keeps

    explicit Packet(quint8 version = Version) : version(version) {}

    // Seconds since 1970 in UTC; 0xFFFFFFFF when out of range.
    void setTime(const QDateTime& dateTime);
    // Throws CodeException 3 "invalid data length" above MaxBody; the old body stays.
    void setBody(const QByteArray& bytes);
    // Length, type, code and payload of the command; throws as setBody (payload over 1007).
    void setCommand(const Command& command);
    // Empty for an empty body: nothing to send.
    QByteArray toBytes() const;
    // parsePacket, throwing CodeException with the code and its text on failure.
    static Packet fromBytes(const QByteArray& bytes);

    quint8 version;
    quint32 time = 0;
    // Sent: length, type, code, payload. Parsed: type, code, payload.
    QByteArray body;
};

// The first start byte decides: a stray 0x02 before a packet fails the search, which is never
// retried at a later offset.
int findPacket(const QByteArray& bytes, int* start = nullptr, int* total = nullptr);
// findPacket, then the record; a packet whose body would not fit a record gives 3. Never throws.
int parsePacket(const QByteArray& bytes, Packet& packet, int* start = nullptr,
                int* total = nullptr);
QString packetErrorText(int code);

// A stream link (TCP, a serial line) delivers a packet in pieces, or several in one read: the
// bytes are gathered here and packets are taken whole. A datagram link needs none of it.
class PacketStream
{
public:
    // Largest run of bytes kept while a packet is incomplete: one whole packet and a read.
    static constexpr int MaxPending = 2 * (Packet::MaxPayload + Packet::HeaderSize + Packet::CrcSize);

    void append(const char* data, int n);
    // The next whole packet, taken out of the stream; false when more bytes are needed. Bytes
    // before a start byte, and frames that fail their check, are dropped.
    bool take(Packet& packet);
    void clear() { m_pending.clear(); }
    int pendingSize() const { return int(m_pending.size()); }

private:
    QByteArray m_pending;
};

}  // namespace Tesk
