/*
 * Packets are made here either by the codec's own builder, in buildLong(), or byte by byte in
 * rawLong(), whose result escape() turns into a frame. unescape() goes the other way, from a frame
 * to the packet bytes. Rx passes its Sink to the receiver as the callback's user pointer, so what
 * feed() causes to be delivered can be read from sink.got afterwards.
 */
#pragma once

// Frames for the packet-codec tests: builders, the escaping written out again, and a receiver
// that keeps what it delivers.

#include <QByteArray>
#include <QRandomGenerator>

#include <vector>

#include "core/byte_order.h"
#include "core/crc32.h"
#include "core/packet_codec.h"

namespace PacketCodecTest {

inline constexpr uint8_t kKey[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

inline QByteArray referenceText()
{
    QByteArray t;
    for (int i = 0; i < 4; ++i)
        for (int c = 32; c < 127; ++c)
            t.append(char(c));
    return t;
}

// A delivery copied out of the callback's buffers; for a short packet `info` stays zeroed.
struct Delivery
{
    bool isShort = false;
    packet_info info{};
    QByteArray data;
};

struct Sink
{
    std::vector<Delivery> got;
    static void callback(packet_info* info, uint8_t* data, void* user)
    {
        auto* self = static_cast<Sink*>(user);
        Delivery d;
        d.isShort = info == nullptr;
        if (info)
            d.info = *info;
        // A short packet comes without a packet_info, so its length is the fixed size.
        const int len = info ? info->length : PACKET_SHORT_SIZE;
        if (data)
            d.data = QByteArray(reinterpret_cast<const char*>(data), len);
        // `d` holds deep copies by now, so both buffers, which are the callback's to release, can
        // be freed.
        self->got.push_back(d);
        packet_free(info);
        packet_free(data);
    }
};

// One receiver with its deliveries.
struct Rx
{
    // The receiver keeps this member's address, so an Rx has to stay where it was built while it
    // is fed.
    Sink sink;
    packet_receiver* r;
    explicit Rx(uint32_t filter = 1234, int deviceSide = 0, uint32_t maxLen = 65535)
        : r(packet_receiver_new(filter, deviceSide, maxLen, &Sink::callback, &sink))
    {
    }
    ~Rx() { packet_receiver_free(r); }
    int feed(const QByteArray& b)
    {
        return packet_receiver_feed(r, reinterpret_cast<const uint8_t*>(b.constData()),
                                    uint32_t(b.size()));
    }
};

inline QByteArray bytes(const uint8_t* p, uint32_t n)
{
    return QByteArray(reinterpret_cast<const char*>(p), int(n));
}

// Builds a long packet; returns the frame (empty on failure, *rc the code).
inline QByteArray buildLong(const QByteArray& payload, uint32_t address = 1234, uint32_t direction = 0,
                     const uint8_t* key = nullptr, int compress = 0, int* rc = nullptr,
                     uint16_t id = 1, uint16_t second = 2)
{
    packet_builder b;
    b.id = id;
    b.second_id = second;
    b.address = address;
    b.key = key;
    b.compress = compress;
    b.reply_requested = 1;
    b.part1 = reinterpret_cast<const uint8_t*>(payload.constData());
    b.part1_len = uint32_t(payload.size());
    b.direction = direction;
    const int r = packet_build_long(&b);
    if (rc)
        *rc = r;
    // The bytes are copied before the builder's buffer is released.
    const QByteArray out = b.out ? bytes(b.out, b.out_len) : QByteArray();
    packet_free(b.out);
    return out;
}

// Skips the start byte, then restores an escaped byte by adding the 1 that escape() took off.
inline QByteArray unescape(const QByteArray& frame)
{
    QByteArray p;
    for (int i = 1; i < frame.size(); ++i) {
        const uint8_t c = uint8_t(frame[i]);
        if (c == PACKET_ESCAPE)
            p.append(char(uint8_t(frame[++i]) + 1));
        else
            p.append(char(c));
    }
    return p;
}

// The leading start byte goes in unescaped; the same value inside the packet becomes the escape
// byte followed by the value less 1.
inline QByteArray escape(const QByteArray& packet)
{
    QByteArray f(1, char(PACKET_START));
    for (char ch : packet) {
        const uint8_t c = uint8_t(ch);
        if (c == PACKET_START || c == PACKET_ESCAPE) {
            f.append(char(PACKET_ESCAPE));
            f.append(char(c - 1));
        } else {
            f.append(ch);
        }
    }
    return f;
}

// A raw long packet with a valid outer CRC around any header and body.
inline QByteArray rawLong(uint8_t byte0, uint8_t transform, uint16_t n, const QByteArray& body,
                   uint32_t address = 1234)
{
    // `n` is written as given, not taken from body.size(), so a header that disagrees with its
    // body can be built.
    QByteArray p(PACKET_HEADER_SIZE, 0);
    auto* h = reinterpret_cast<uint8_t*>(p.data());
    h[0] = byte0;
    put_u32_be(h + 1, address);
    h[5] = transform;
    put_u16_be(h + 6, 1);
    put_u16_be(h + 8, 2);
    put_u16_be(h + 10, n);
    p += body;
    uint8_t crc[4];
    // The CRC covers header and body, before its own four bytes are appended.
    put_u32_be(crc, crc32_mpeg2_of(p));
    p += bytes(crc, 4);
    return p;
}

// The same seed gives the same bytes, so a failing case can be repeated.
inline QByteArray randomBytes(int n, quint32 seed)
{
    QRandomGenerator g(seed);
    QByteArray b(n, 0);
    for (auto& c : b)
        c = char(g.generate() & 0xFF);
    return b;
}

}  // namespace PacketCodecTest
