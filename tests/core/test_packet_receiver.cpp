/*
 * Tests the receiving half of the packet codec in two ways: byte streams pushed through a
 * receiver, and single packets handed straight to packet_unpack_long(). Stream tests build escaped
 * frames, pass them to Rx::feed() and compare two results: the return value, which counts
 * delivered long packets, and rx.sink.got, which records short and long ones alike. Unpack tests
 * use unescaped packets, mostly from rawLong(), whose flags and length field may contradict the
 * body. To damage a frame but keep it parseable, a test unescapes it, changes bytes, renews the
 * outer CRC if a later check is the target, and escapes it again.
 */
#include "core/aes128.h"
#include "core/byte_order.h"
#include "core/crc32.h"
#include "core/error_codes.h"
#include "core/packet_codec.h"

#include "packet_codec_support.h"

#include <QtTest>

using namespace PacketCodecTest;

// Qt Test runs the private slots as separate tests, and a slot ending in _data supplies the rows
// that its namesake reads with QFETCH. Receivers are local to each slot, so no slot depends on
// what another one left behind.
class TestPacketReceiver : public QObject
{
    Q_OBJECT

private slots:
    void receiverFilters_data();
    void receiverFilters();
    void badCrcDropped();
    void feedCountsLongOnly();
    void unpackErrors_data();
    void unpackErrors();
    void unpackEmptyAndLimits();
    void receiverMagicAndReset();
};

// The first three columns set up the receiver, the next four describe the packet. The direction
// must be that of the opposite side: deviceSide 0 takes direction 1, deviceSide 1 takes direction
// 0. The address must equal the filter, unless either of them is PACKET_BROADCAST. The length
// column is read for long packets only, so the 12 in the short rows has no effect.
void TestPacketReceiver::receiverFilters_data()
{
    QTest::addColumn<uint32_t>("filter");
    QTest::addColumn<int>("deviceSide");
    QTest::addColumn<uint32_t>("maxLen");
    QTest::addColumn<uint32_t>("address");
    QTest::addColumn<uint32_t>("direction");
    QTest::addColumn<bool>("isShort");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("accepted");
    const uint32_t all = PACKET_BROADCAST;
    QTest::newRow("short to all, filter 1234") << 1234u << 0 << 65535u << all << 1u << true << 12
                                               << true;
    QTest::newRow("short to all, filter 99") << 99u << 0 << 65535u << all << 1u << true << 12
                                             << true;
    QTest::newRow("short to 1234, filter 1234") << 1234u << 0 << 65535u << 1234u << 1u << true
                                                << 12 << true;
    QTest::newRow("short to 1234, filter 99") << 99u << 0 << 65535u << 1234u << 1u << true << 12
                                              << false;
    QTest::newRow("short to 1234, filter all") << all << 0 << 65535u << 1234u << 1u << true
                                               << 12 << true;
    QTest::newRow("host side ignores host packet") << 1234u << 0 << 65535u << 1234u << 0u
                                                   << true << 12 << false;
    QTest::newRow("device side takes host packet") << 1234u << 1 << 65535u << 1234u << 0u
                                                   << true << 12 << true;
    QTest::newRow("device side ignores device packet") << 1234u << 1 << 65535u << 1234u << 1u
                                                       << false << 8 << false;
    // Filter and address are both 1234 here, so the direction alone causes the drop.
    QTest::newRow("long echo ignored by host") << 1234u << 0 << 65535u << 1234u << 0u << false
                                               << 8 << false;
    QTest::newRow("long to 99, filter 1234") << 1234u << 0 << 65535u << 99u << 1u << false << 8
                                             << false;
    QTest::newRow("long to all, filter 1234") << 1234u << 0 << 65535u << all << 1u << false
                                              << 8 << true;
    // The maximum is inclusive: with maxLen 100, a payload of 100 bytes is delivered and one of
    // 101 is dropped.
    QTest::newRow("length at maximum") << 1234u << 0 << 100u << 1234u << 1u << false << 100
                                       << true;
    QTest::newRow("length over maximum") << 1234u << 0 << 100u << 1234u << 1u << false << 101
                                         << false;
}

void TestPacketReceiver::receiverFilters()
{
    QFETCH(uint32_t, filter);
    QFETCH(int, deviceSide);
    QFETCH(uint32_t, maxLen);
    QFETCH(uint32_t, address);
    QFETCH(uint32_t, direction);
    QFETCH(bool, isShort);
    QFETCH(int, length);
    QFETCH(bool, accepted);
    QByteArray frame;
    if (isShort) {
        // Escaping can lengthen a packet, so the buffer has the size of the longest short frame;
        // len then tells how many bytes were written, and only those are fed.
        uint8_t out[PACKET_SHORT_FRAME_MAX];
        uint32_t len = 0;
        const uint8_t data[3] = {1, 65, 0x81};
        packet_build_short(direction, address, 1, 7, data, &len, out);
        frame = bytes(out, len);
    } else {
        frame = buildLong(randomBytes(length, 7), address, direction);
    }
    Rx rx(filter, deviceSide, maxLen);
    const int n = rx.feed(frame);
    QCOMPARE(int(rx.sink.got.size()), accepted ? 1 : 0);
    // Accepted short packets give one sink entry and a count of 0, accepted long ones give 1 and
    // 1, rejected ones 0 and 0.
    QCOMPARE(n, accepted && !isShort ? 1 : 0);
    if (accepted && isShort) {
        QVERIFY(rx.sink.got[0].isShort);
        // A short packet reaches the sink as the whole unescaped packet, while a long one arrives
        // as its payload alone.
        QCOMPARE(rx.sink.got[0].data, unescape(frame));
    }
}

// Three packets that fail at different checks are sent ahead of a good one in a single feed. The
// receiver must drop each and still find the start of the next, so four frames return 1, for c
// alone.
void TestPacketReceiver::badCrcDropped()
{
    const QByteArray a = buildLong(QByteArray::fromHex("aaaaaaaa"), 1234, 1);
    // Unescaping first makes sure that the changed byte belongs to the packet and not to an escape
    // sequence. The last byte is part of the outer CRC, so one flipped bit there is enough to fail
    // the check.
    QByteArray bad = unescape(buildLong(QByteArray::fromHex("bbbbbbbb"), 1234, 1));
    bad[bad.size() - 1] = char(bad[bad.size() - 1] ^ 0x01);
    const QByteArray c = buildLong(QByteArray::fromHex("cccccccc"), 1234, 1);

    // Inner CRC broken, outer CRC made good again.
    const QByteArray payload = QByteArray::fromHex("dddddddddddd");
    // Six payload bytes and a four-byte inner CRC need 10 bytes, which fit one 16-byte AES block;
    // hence the block count of 1 below.
    QByteArray inner = unescape(buildLong(payload, 1234, 1, kKey));
    auto* body = reinterpret_cast<uint8_t*>(inner.data()) + PACKET_HEADER_SIZE;
    // The bit must change in the plain text. After enciphering again with the same key, the block
    // still deciphers, but to a payload that no longer matches its inner CRC.
    aes128_decrypt_ecb(body, kKey, 1);
    body[0] ^= 0x40;
    aes128_encrypt_ecb(body, kKey, 1);
    // The old outer CRC covers the former cipher text. It has to go before the new sum is taken
    // over header and body; otherwise the packet would already fail at the outer check and never
    // reach the inner one.
    inner.chop(4);
    uint8_t crc[4];
    put_u32_be(crc, crc32_mpeg2_of(inner));
    inner += bytes(crc, 4);

    // A short packet with a broken XOR byte.
    uint8_t out[PACKET_SHORT_FRAME_MAX];
    uint32_t len = 0;
    const uint8_t data[3] = {};
    packet_build_short(1, 1234, 1, 5, data, &len, out);
    QByteArray shortBad = unescape(bytes(out, len));
    shortBad[11] = char(shortBad[11] ^ 0x10);

    Rx rx;
    // This is the key that inner was enciphered with, so that packet fails for its CRC and not for
    // a wrong key. The plain packets a and c are delivered all the same.
    memcpy(rx.r->key, kKey, 16);
    QCOMPARE(rx.feed(a), 1);
    QCOMPARE(rx.feed(escape(bad) + escape(inner) + escape(shortBad) + c), 1);
    QCOMPARE(int(rx.sink.got.size()), 2);
    QCOMPARE(rx.sink.got[0].data, QByteArray::fromHex("aaaaaaaa"));
    QCOMPARE(rx.sink.got[1].data, QByteArray::fromHex("cccccccc"));

    // The feed only shows that the packet vanished. Unpacking the same bytes directly shows the
    // reason, and that both outputs stay null.
    uint8_t* d = nullptr;
    packet_info* info = nullptr;
    QCOMPARE(packet_unpack_long(reinterpret_cast<const uint8_t*>(inner.constData()),
                                uint32_t(inner.size()), 65535, kKey, &d, &info),
             hek_err::CHECKSUM_ERROR);
    QVERIFY(!d && !info);
}

// Stray bytes before the short packet and between the two long ones must not cost a packet.
void TestPacketReceiver::feedCountsLongOnly()
{
    uint8_t out[PACKET_SHORT_FRAME_MAX];
    uint32_t len = 0;
    const uint8_t data[3] = {0x01, 0x41, 0x81};
    packet_build_short(1, 1234, 1, 9, data, &len, out);
    const QByteArray stream = QByteArray::fromHex("00ff94") + bytes(out, len)
                              + buildLong(QByteArray(10, 'a'), 1234, 1) + QByteArray(3, '\x95')
                              + buildLong(QByteArray(300, 'b'), 1234, 1, nullptr, 1);
    Rx rx;
    QCOMPARE(rx.feed(stream), 2);
    QCOMPARE(int(rx.sink.got.size()), 3);
    QVERIFY(rx.sink.got[0].isShort);
    // This packet was built with compression on, so the sink must hold the 300 unpacked bytes, not
    // the gzip member.
    QCOMPARE(rx.sink.got[2].data, QByteArray(300, 'b'));
}

// In the flags byte the low nibble selects the cipher and the high nibble the compression, 1
// meaning AES and gzip: 0x12 is gzip with the unknown cipher 2. The expected codes also fix the
// order of checks, cipher before compression and gzip format before claimed size.
void TestPacketReceiver::unpackErrors_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<bool>("withKey");
    QTest::addColumn<uint32_t>("maxLen");
    QTest::addColumn<int>("code");
    const QByteArray p8 = QByteArray::fromHex("0102030405060708");
    const uint8_t dev = 0x80 | 0x04;
    QByteArray crcBad = rawLong(dev, 0, 8, p8);
    crcBad[3] = char(crcBad[3] ^ 1);
    // Without the header and the four-byte outer CRC, what remains is the bare gzip member, which
    // rawLong() can wrap again with other flags and lengths.
    QByteArray member = unescape(buildLong(referenceText(), 1234, 1, nullptr, 1))
                            .mid(PACKET_HEADER_SIZE);
    member.chop(4);
    QByteArray damaged = member;
    // Byte 20 lies behind gzip's ten-byte fixed header, so the damage does not touch the signature
    // at the start of the member.
    damaged[20] = char(damaged[20] ^ 0x55);
    QByteArray enc = unescape(buildLong(p8, 1234, 1, kKey)).mid(PACKET_HEADER_SIZE);
    enc.chop(4);

    QTest::newRow("15 bytes") << QByteArray(15, 0) << false << 65535u << hek_err::BAD_ARGUMENT;
    QTest::newRow("outer CRC") << crcBad << false << 65535u << hek_err::CHECKSUM_ERROR;
    QTest::newRow("plain") << rawLong(dev, 0, 8, p8) << false << 65535u << 0;
    // For a plain packet the length field is not held against the body: n says 4, the body has 8
    // bytes, and the result is still 0.
    QTest::newRow("plain, n not compared") << rawLong(dev, 0, 4, p8) << false << 65535u << 0;
    QTest::newRow("plain over maximum") << rawLong(dev, 0, 8, p8) << false << 7u
                                        << hek_err::PACKET_BAD_LENGTH;
    QTest::newRow("cipher nibble 2") << rawLong(dev, 0x02, 8, p8) << true << 65535u
                                     << hek_err::PACKET_BAD_CIPHER;
    QTest::newRow("cipher nibble 2 with gzip") << rawLong(dev, 0x12, 8, p8) << true << 65535u
                                               << hek_err::PACKET_BAD_CIPHER;
    QTest::newRow("enciphered") << rawLong(dev, 0x01, 8, enc) << true << 65535u << 0;
    QTest::newRow("enciphered without key") << rawLong(dev, 0x01, 8, enc) << false << 65535u
                                            << hek_err::PACKET_BAD_CIPHER;
    // The deciphered body must hold n payload bytes and a four-byte CRC. One block has 16 bytes,
    // so n = 8 needs 12 and fits, while n = 13 needs 17 and is refused.
    QTest::newRow("enciphered, n too large") << rawLong(dev, 0x01, 13, enc) << true << 65535u
                                             << hek_err::PACKET_BAD_CIPHER;
    QTest::newRow("enciphered, body not whole blocks") << rawLong(dev, 0x01, 8, enc + "x")
                                                       << true << 65535u
                                                       << hek_err::PACKET_BAD_CIPHER;
    QTest::newRow("compression nibble 2") << rawLong(dev, 0x20, 8, p8) << false << 65535u
                                          << hek_err::PACKET_BAD_COMPRESSION;
    QTest::newRow("gzip") << rawLong(dev, 0x10, uint16_t(member.size()), member) << false
                          << 65535u << 0;
    QTest::newRow("gzip damaged") << rawLong(dev, 0x10, uint16_t(damaged.size()), damaged)
                                  << false << 65535u << hek_err::NO_UNPACK;
    const QByteArray small = QByteArray::fromHex("0102030404000000");  // ISIZE 4
    QTest::newRow("gzip not a member") << rawLong(dev, 0x10, 8, small) << false << 65535u
                                       << hek_err::NO_UNPACK;
    // Not a member, though its last four bytes read as a huge size: the format fails first.
    QTest::newRow("gzip not a member, huge ISIZE") << rawLong(dev, 0x10, 8, p8) << false
                                                   << 65535u << hek_err::NO_UNPACK;
    // The last four bytes of a member give its unpacked size, lowest byte first. The rest is
    // intact, so the format check passes and the claimed 134678021 bytes exceed the maximum of
    // 65535.
    QByteArray huge = member;
    put_u32_le(reinterpret_cast<uint8_t*>(huge.data()) + huge.size() - 4, 0x08070605u);
    QTest::newRow("gzip ISIZE over maximum") << rawLong(dev, 0x10, uint16_t(huge.size()), huge)
                                             << false << 65535u << hek_err::PACKET_BAD_LENGTH;
    // For gzip the maximum is compared with the unpacked size: one byte less than the text is
    // refused, and exactly its size is accepted.
    QTest::newRow("gzip over maximum") << rawLong(dev, 0x10, uint16_t(member.size()), member)
                                       << false << uint32_t(referenceText().size() - 1)
                                       << hek_err::PACKET_BAD_LENGTH;
    QTest::newRow("gzip at maximum") << rawLong(dev, 0x10, uint16_t(member.size()), member)
                                     << false << uint32_t(referenceText().size()) << 0;
}

void TestPacketReceiver::unpackErrors()
{
    QFETCH(QByteArray, packet);
    QFETCH(bool, withKey);
    QFETCH(uint32_t, maxLen);
    QFETCH(int, code);
    uint8_t* data = reinterpret_cast<uint8_t*>(&code);  // stale values must be cleared
    packet_info* info = reinterpret_cast<packet_info*>(&code);
    QCOMPARE(packet_unpack_long(reinterpret_cast<const uint8_t*>(packet.constData()),
                                uint32_t(packet.size()), maxLen, withKey ? kKey : nullptr, &data,
                                &info),
             code);
    if (code) {
        QVERIFY(!data);
        QVERIFY(!info);
    } else {
        QVERIFY(data && info);
        QCOMPARE(info->address, 1234u);
        QCOMPARE(info->id, uint16_t(1));
        QCOMPARE(info->second_id, uint16_t(2));
    }
    // After success the caller owns both blocks and frees each by itself. After a failure both
    // pointers are null at this point.
    packet_free(data);
    packet_free(info);
}

void TestPacketReceiver::unpackEmptyAndLimits()
{
    // Header and CRC without a body make 16 bytes, the least that is accepted. Success does not
    // promise data: an empty payload leaves data null, while info is still allocated and must be
    // freed.
    const QByteArray empty = rawLong(0x84, 0, 0, {});
    uint8_t* data = nullptr;
    packet_info* info = nullptr;
    QCOMPARE(packet_unpack_long(reinterpret_cast<const uint8_t*>(empty.constData()), 16, 65535,
                                nullptr, &data, &info),
             0);
    QVERIFY(!data);
    QCOMPARE(info->length, uint16_t(0));
    packet_free(info);

    // Enciphered with n = 0: one block holding the CRC of nothing; no payload comes out.
    QByteArray block(16, 0);
    // The inner CRC directly follows the payload, so with n = 0 it takes the first four bytes of
    // the block and zeros fill the other twelve.
    put_u32_be(reinterpret_cast<uint8_t*>(block.data()), crc32_mpeg2_of(QByteArray()));
    aes128_encrypt_ecb(block.data(), kKey, 1);
    const QByteArray enc = rawLong(0x84, 0x01, 0, block);
    info = nullptr;
    QCOMPARE(packet_unpack_long(reinterpret_cast<const uint8_t*>(enc.constData()),
                                uint32_t(enc.size()), 65535, kKey, &data, &info),
             0);
    QVERIFY(!data);
    QVERIFY(info);
    QCOMPARE(info->length, uint16_t(0));
    packet_free(info);

    // A null packet or a null output pointer is refused, even when the packet itself is good, as
    // in the last two calls.
    QCOMPARE(packet_unpack_long(nullptr, 16, 65535, nullptr, &data, &info),
             hek_err::BAD_ARGUMENT);
    QCOMPARE(packet_unpack_long(reinterpret_cast<const uint8_t*>(empty.constData()), 16, 65535,
                                nullptr, nullptr, &info),
             hek_err::BAD_ARGUMENT);
    QCOMPARE(packet_unpack_long(reinterpret_cast<const uint8_t*>(empty.constData()), 16, 65535,
                                nullptr, &data, nullptr),
             hek_err::BAD_ARGUMENT);

    // A gzip member that claims to unpack beyond what the receiver takes is dropped before
    // anything is inflated; the one after it is still delivered.
    Rx rx(1234, 0, 1000);
    QCOMPARE(rx.feed(buildLong(QByteArray(5000, 'z'), 1234, 1, nullptr, 1)), 0);
    QCOMPARE(rx.feed(buildLong(QByteArray(1000, 'z'), 1234, 1, nullptr, 1)), 1);
    QCOMPARE(rx.sink.got[0].data, QByteArray(1000, 'z'));
}

void TestPacketReceiver::receiverMagicAndReset()
{
    const QByteArray frame = buildLong(QByteArray::fromHex("01020304"), 1234, 1);
    QCOMPARE(packet_receiver_feed(nullptr, reinterpret_cast<const uint8_t*>(frame.constData()),
                                  uint32_t(frame.size())),
             0);
    Rx rx;
    // A value of -1 in both fields marks a receiver that is between packets.
    QCOMPARE(rx.r->position, -1);
    QCOMPARE(rx.r->expected, -1);
    QCOMPARE(rx.r->magic, PACKET_RECEIVER_MAGIC);
    QCOMPARE(packet_receiver_feed(rx.r, nullptr, 5), 0);
    QCOMPARE(packet_receiver_feed(rx.r, reinterpret_cast<const uint8_t*>(frame.constData()), 0),
             0);
    // With a wrong magic, feeding delivers nothing. The value is put back because the same
    // receiver serves the rest of the test, which also shows that the refused free released
    // nothing.
    rx.r->magic = 0;
    QCOMPARE(rx.feed(frame), 0);
    packet_receiver_free(rx.r);  // refused: wrong magic
    rx.r->magic = PACKET_RECEIVER_MAGIC;

    // Ten bytes leave a packet half received. Without the reset, the remaining bytes would
    // complete it and the next feed would return 1. They must also not spoil the whole frame that
    // follows them.
    QCOMPARE(rx.feed(frame.left(10)), 0);
    QVERIFY(rx.r->position > 0);
    packet_receiver_reset(rx.r);
    QCOMPARE(rx.r->position, -1);
    QCOMPARE(rx.r->expected, -1);
    QCOMPARE(rx.feed(frame.mid(10)), 0);  // the rest alone is no packet
    QCOMPARE(rx.feed(frame), 1);

    // Rx comes with a receiver of its own, which is freed before its pointer is overwritten. The
    // frame that just counted as 1 now counts as 0, and the receiver is idle again afterwards.
    Rx silent;
    packet_receiver_free(silent.r);
    silent.r = packet_receiver_new(1234, 0, 65535, nullptr, nullptr);  // no callback
    QCOMPARE(silent.feed(frame), 0);
    QCOMPARE(silent.r->position, -1);
}

QTEST_GUILESS_MAIN(TestPacketReceiver)
#include "test_packet_receiver.moc"
