/*
 * Checks that the packet codec builds and reads frames exactly as the wire format demands. An
 * embedded Python script makes reference frames independently, initTestCase stores them in ref_ by
 * name, and later slots compare built frames with them byte for byte or feed them to a receiver.
 * Other slots need no reference: they build a frame, remove the escaping to look at header fields,
 * or send it through Rx and compare what is delivered. Refused arguments, frames cut short and
 * encipherment lengths are covered as well.
 */
#include "core/aes128.h"
#include "core/byte_order.h"
#include "core/crc32.h"
#include "core/error_codes.h"
#include "core/packet_codec.h"

#include "packet_codec_support.h"
#include "support/pyrun.h"

#include <QMap>
#include <QRandomGenerator>
#include <QtTest>

#include <vector>

using namespace PacketCodecTest;

namespace {

// Reference frames made by Python from the wire rules alone (crcmod for CRC-32/MPEG-2, zlib for
// the gzip member, cryptography for AES-128 ECB), one "name hex" line each.
const char* const kReferencePy = R"PY(
import struct, zlib, crcmod.predefined
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
crc = crcmod.predefined.mkCrcFun('crc-32-mpeg')
KEY = bytes(range(16))
def esc(p):
    o = bytearray([0x95])
    for b in p:
        o += bytes([0x94, b - 1]) if b in (0x94, 0x95) else bytes([b])
    return bytes(o)
def short(d, addr, a, b, data):
    p = bytes([d << 7 | 1]) + struct.pack('>I', addr) + bytes([0x5C, a, b]) + bytes(data)
    x = 0
    for c in p: x ^= c
    return esc(p + bytes([x]))
def gz(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15, 9)
    raw = c.compress(data) + c.flush()
    return (bytes([0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 2, 0]) + raw +
            struct.pack('<II', zlib.crc32(data), len(data)))
def long(d, addr, id1, id2, payload, ack=0, rep=0, comp=False, key=None):
    t = 0
    if comp:
        payload = gz(payload); t |= 0x10
    n = len(payload)
    body = payload
    if key is not None:
        inner = payload + struct.pack('>I', crc(payload))
        inner += bytes((n + 19) // 16 * 16 - len(inner))
        e = Cipher(algorithms.AES(key), modes.ECB()).encryptor()
        body = e.update(inner) + e.finalize(); t |= 0x01
    p = struct.pack('>BIBHHH', d << 7 | 4 | ack << 1 | rep, addr, t, id1, id2, n) + body
    return esc(p + struct.pack('>I', crc(p)))
text = bytes(range(32, 127)) * 4
out = {
 'short_query': short(0, 1234, 0x2A, 1, [0, 0, 0]),
 'broadcast_tag94': short(0, 0xFFFFFFFF, 0x94, 1, [3, 0, 0]),
 'broadcast_xor95': short(0, 0xFFFFFFFF, 0xCA, 1, [3, 0, 0]),
 'long_request': long(0, 1234, 0x1234, 0x0095, struct.pack('>I', 8), rep=1),
 'long_ack_reply': long(0, 0x95949594, 7, 8, struct.pack('>I', 10) + b'\x01', ack=1, rep=1),
 'enc_n12': long(0, 1234, 1, 2, bytes(range(12)), ack=1, key=KEY),
 'enc_n13': long(0, 1234, 1, 2, bytes(range(13)), ack=1, key=KEY),
 'gzip_text': long(0, 1234, 3, 4, text, rep=1, comp=True),
 'gzip_enc': long(0, 1234, 3, 4, text, rep=1, comp=True, key=KEY),
 'device_gzip': long(1, 1234, 5, 6, struct.pack('>II', 8, 0) + text, comp=True),
}
for k, v in out.items():
    print(k, v.hex())
)PY";

}  // namespace

// ref_ is filled once and afterwards only read. Qt Test runs initTestCase before the other slots
// and skips them if it fails, so they can rely on the references being there.
class TestPacketCodec : public QObject
{
    Q_OBJECT

    QMap<QString, QByteArray> ref_;

private slots:
    void initTestCase();
    void shortFrames_data();
    void shortFrames();
    void shortFieldsAndNulls();
    void longFrames_data();
    void longFrames();
    void referencePacketsOpen();
    void escaping();
    void byteWiseAndSplitFeed();
    void startByteRestartsFrame();
    void compressionRule_data();
    void compressionRule();
    void buildRefusals_data();
    void buildRefusals();
    void prefixedRestoresBuilder();
    void encryptedBodyLength_data();
    void encryptedBodyLength();
};

// Needs a Python with crcmod and cryptography; without them the whole test fails here, with a
// message, instead of in each comparison.
void TestPacketCodec::initTestCase()
{
    bool ok = false;
    const QByteArray out = TestSupport::runPython(QString::fromLatin1(kReferencePy), {}, &ok);
    QVERIFY2(ok, "python3 with crcmod and cryptography is needed for the reference frames");
    for (const QByteArray& line : out.split('\n')) {
        // A usable line has two fields, the name and the hex text. The empty piece after the last
        // newline has one field and is passed over.
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.size() == 2)
            ref_.insert(QString::fromLatin1(f[0]), QByteArray::fromHex(f[1]));
    }
    // One entry for each frame in the script's table. A lost line would otherwise show up later as
    // a comparison with an empty array, so adding a frame means raising this number.
    QCOMPARE(ref_.size(), 10);
}

void TestPacketCodec::shortFrames_data()
{
    QTest::addColumn<uint32_t>("address");
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("data0");
    QTest::addColumn<QString>("ref");
    QTest::addColumn<QByteArray>("literal");
    // 1234 = 00 00 04 D2; XOR of 01 00 00 04 D2 5C 2A 01 00 00 00 = A0.
    QTest::newRow("query") << 1234u << 0x2A << 0 << "short_query"
                           << QByteArray::fromHex("9501000004d25c2a01000000a0");
    // The tag 0x94 is itself the escape byte and travels as 94 93. The checksum is taken before
    // escaping: the four FF cancel out, and 01 ^ 5C ^ 94 ^ 01 ^ 03 = CB.
    QTest::newRow("broadcast tag 0x94") << PACKET_BROADCAST << 0x94 << 3 << "broadcast_tag94"
                                        << QByteArray::fromHex("9501ffffffff5c9493010300" "00cb");
    // The tag is chosen so that the checksum becomes the start byte: 01 ^ 5C ^ CA ^ 01 ^ 03 = 95,
    // sent as 94 94. It shows that the checksum is escaped too.
    QTest::newRow("broadcast xor 0x95") << PACKET_BROADCAST << 0xCA << 3 << "broadcast_xor95"
                                        << QByteArray::fromHex("9501ffffffff5cca0103000094" "94");
}

void TestPacketCodec::shortFrames()
{
    QFETCH(uint32_t, address);
    QFETCH(int, tag);
    QFETCH(int, data0);
    QFETCH(QString, ref);
    QFETCH(QByteArray, literal);
    const uint8_t data[3] = {uint8_t(data0), 0, 0};
    uint8_t out[PACKET_SHORT_FRAME_MAX];
    // A value no frame can have, so a builder that forgets to set the length is noticed.
    uint32_t len = 99;
    // The order differs from the wire: the 1 comes before the tag in the call but behind it in the
    // frame, as 5C 2A 01.
    packet_build_short(0, address, 1, uint8_t(tag), data, &len, out);
    QCOMPARE(bytes(out, len), ref_.value(ref));
    // The literal guards against a mistake shared by the script and the codec, since it was worked
    // out from the bytes alone.
    QCOMPARE(bytes(out, len), literal);
    // The packet has 12 bytes. With the start byte that makes 13 if nothing is escaped, and 1 + 2
    // * 12 = 25 if each byte is.
    QVERIFY(len >= 13 && len <= 25);
}

void TestPacketCodec::shortFieldsAndNulls()
{
    uint8_t out[PACKET_SHORT_FRAME_MAX];
    uint32_t len = 77;
    const uint8_t data[3] = {0x01, 0x41, 0x81};
    // The address and the tag consist of bytes that need escaping or lie next to them, so a slip
    // in the escaping would change the fields read back.
    packet_build_short(1, 0x95949394, 3, 0x95, data, &len, out);
    const QByteArray packet = unescape(bytes(out, len));
    QCOMPARE(packet.size(), PACKET_SHORT_SIZE);
    // Direction 1 sits in the top bit and the low bits hold 1, which gives 0x81.
    QCOMPARE(uint8_t(packet[0]), uint8_t(0x81));
    uint32_t address = 0;
    uint8_t b = 0, a = 0, d[3] = {};
    QCOMPARE(packet_short_fields(reinterpret_cast<const uint8_t*>(packet.constData()), &address,
                                 &b, &a, d),
             0);
    QCOMPARE(address, 0x95949394u);
    QCOMPARE(b, uint8_t(3));
    QCOMPARE(a, uint8_t(0x95));
    QCOMPARE(bytes(d, 3), bytes(data, 3));
    QCOMPARE(packet_short_fields(nullptr, &address, &b, &a, d), hek_err::BAD_ARGUMENT);
    // Each output pointer may be null on its own account; only the packet itself is required.
    QCOMPARE(packet_short_fields(reinterpret_cast<const uint8_t*>(packet.constData()), nullptr,
                                 nullptr, nullptr, nullptr),
             0);

    // Refusals are seen through the length, which must go from the stale 77 to 0.
    len = 77;
    packet_build_short(0, 1, 1, 1, nullptr, &len, out);
    QCOMPARE(len, 0u);
    len = 77;
    packet_build_short(0, 1, 1, 1, data, &len, nullptr);
    QCOMPARE(len, 0u);
    packet_build_short(0, 1, 1, 1, data, nullptr, out);  // no crash, nothing to report
}

// Each row must repeat the arguments its reference was made from, because the comparison covers
// the whole frame.
void TestPacketCodec::longFrames_data()
{
    QTest::addColumn<QString>("ref");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<uint32_t>("address");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("ack");
    QTest::addColumn<int>("reply");
    QTest::addColumn<bool>("encrypt");
    QTest::addColumn<int>("compress");
    QTest::addColumn<uint32_t>("direction");
    const QByteArray n12 = QByteArray::fromHex("000102030405060708090a0b");
    const QByteArray n13 = QByteArray::fromHex("000102030405060708090a0b0c");
    // The second id 0x95 is the start byte, so the header needs an escape as well.
    QTest::newRow("request code 8") << "long_request" << QByteArray::fromHex("00000008") << 1234u
                                    << 0x1234 << 0x95 << 0 << 1 << false << 0 << 0u;
    QTest::newRow("escaped address") << "long_ack_reply" << QByteArray::fromHex("0000000a01")
                                     << 0x95949594u << 7 << 8 << 1 << 1 << false << 0 << 0u;
    // The cipher input is the payload plus a four-byte CRC, zero padded to 16-byte blocks. 12 + 4
    // fills one block exactly; the next row has 13 + 4 = 17 and needs two.
    QTest::newRow("enciphered n=12") << "enc_n12" << n12 << 1234u << 1 << 2 << 1 << 0 << true
                                     << 0 << 0u;
    QTest::newRow("enciphered n=13") << "enc_n13" << n13 << 1234u << 1 << 2 << 1 << 0 << true
                                     << 0 << 0u;
    // referenceText() has to equal the script's text, the codes 32 to 126 four times over, 380
    // bytes.
    QTest::newRow("gzip") << "gzip_text" << referenceText() << 1234u << 3 << 4 << 0 << 1
                          << false << 1 << 0u;
    QTest::newRow("gzip enciphered") << "gzip_enc" << referenceText() << 1234u << 3 << 4 << 0
                                     << 1 << true << 1 << 0u;
    QByteArray reply = QByteArray::fromHex("0000000800000000") + referenceText();
    QTest::newRow("device reply gzip") << "device_gzip" << reply << 1234u << 5 << 6 << 0 << 0
                                       << false << 1 << 1u;
}

void TestPacketCodec::longFrames()
{
    QFETCH(QString, ref);
    QFETCH(QByteArray, payload);
    QFETCH(uint32_t, address);
    QFETCH(int, id);
    QFETCH(int, second);
    QFETCH(int, ack);
    QFETCH(int, reply);
    QFETCH(bool, encrypt);
    QFETCH(int, compress);
    QFETCH(uint32_t, direction);
    packet_builder b;
    b.id = uint16_t(id);
    b.second_id = uint16_t(second);
    b.address = address;
    // kKey must be the script's KEY, the bytes 0 to 15. A null key leaves the payload in the
    // clear.
    b.key = encrypt ? kKey : nullptr;
    b.compress = compress;
    b.ack_requested = uint8_t(ack | 2);  // only the lowest bit counts
    b.reply_requested = uint8_t(reply | 4);
    b.direction = direction;
    // Split the payload over both pieces to cover the concatenation.
    const int half = payload.size() / 2;
    // The codec has to join both pieces before it compresses or enciphers: a payload of 5 bytes
    // goes in as 2 and 3 and must give the same frame as one piece.
    b.part1 = reinterpret_cast<const uint8_t*>(payload.constData());
    b.part1_len = uint32_t(half);
    b.part2 = reinterpret_cast<const uint8_t*>(payload.constData()) + half;
    b.part2_len = uint32_t(payload.size() - half);
    QCOMPARE(packet_build_long(&b), 0);
    const QByteArray frame = bytes(b.out, b.out_len);
    // packet_build_long hands over an allocated buffer, which the caller releases with
    // packet_free.
    packet_free(b.out);
    // For the gzip rows this also ties down the deflate settings. Another level or memory setting
    // could still unpack correctly and yet give other bytes here.
    QCOMPARE(frame.toHex(), ref_.value(ref).toHex());
    // At worst each packet byte becomes two, and the start byte adds one.
    QVERIFY(frame.size() <= 1 + 2 * unescape(frame).size());
}

void TestPacketCodec::referencePacketsOpen()
{
    // Python's frames, fed through the receiver, give back what Python put in.
    Rx host(1234, 0);
    QCOMPARE(host.feed(ref_.value("device_gzip")), 1);
    QCOMPARE(int(host.sink.got.size()), 1);
    const Delivery& d = host.sink.got[0];
    QCOMPARE(d.data, QByteArray::fromHex("0000000800000000") + referenceText());
    QCOMPARE(d.info.id, uint16_t(5));
    QCOMPARE(d.info.second_id, uint16_t(6));
    QCOMPARE(d.info.address, 1234u);
    // The length reported is that of the unpacked payload, 8 + 380 = 388, and not the smaller one
    // carried in the header.
    QCOMPARE(d.info.length, uint16_t(8 + referenceText().size()));

    const QByteArray packet = unescape(ref_.value("gzip_enc"));
    uint8_t* data = nullptr;
    packet_info* info = nullptr;
    // Here the key is passed directly, without a receiver. Decipherment comes first and unpacking
    // second, the reverse of the order in which the frame was built; 65535 bounds the result.
    QCOMPARE(packet_unpack_long(reinterpret_cast<const uint8_t*>(packet.constData()),
                                uint32_t(packet.size()), 65535, kKey, &data, &info),
             0);
    QCOMPARE(bytes(data, info->length), referenceText());
    QCOMPARE(info->reply_requested, 1u);
    QCOMPARE(info->ack_requested, 0u);
    // The data and the info block are separate allocations, and the caller frees both.
    packet_free(data);
    packet_free(info);

    Rx device(1234, 1);
    QCOMPARE(device.feed(ref_.value("long_ack_reply")), 0);  // other address
    // A receiver set to the broadcast address takes frames for any address, and the info still
    // reports the address that was in the frame.
    Rx deviceAll(PACKET_BROADCAST, 1);
    QCOMPARE(deviceAll.feed(ref_.value("long_ack_reply")), 1);
    QCOMPARE(deviceAll.sink.got[0].info.ack_requested, 1u);
    QCOMPARE(deviceAll.sink.got[0].info.address, 0x95949594u);
}

void TestPacketCodec::escaping()
{
    // Worked through: 95 becomes 94 94 and 94 becomes 94 93, so 00 95 01 94 02 94 95 turns into 00
    // 94 94 01 94 93 02 94 93 94 94.
    const QByteArray payload = QByteArray::fromHex("00950194029495");
    const QByteArray frame = buildLong(payload);
    // Past the first position the start byte must not occur, otherwise a receiver would begin a
    // new frame in the middle of this one.
    QVERIFY(!frame.mid(1).contains(char(PACKET_START)));
    QVERIFY(frame.contains(QByteArray::fromHex("0094940194930294939494")));
    // Every byte value survives a round trip, in both directions.
    QByteArray all;
    // All 256 values, so that no byte other than the two special ones is altered on the way.
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    Rx host;
    QCOMPARE(host.feed(buildLong(all, 1234, 1)), 1);
    QCOMPARE(host.sink.got[0].data, all);
    Rx device(1234, 1);
    QCOMPARE(device.feed(buildLong(payload, 1234, 0)), 1);
    QCOMPARE(device.sink.got[0].data, payload);
}

void TestPacketCodec::byteWiseAndSplitFeed()
{
    // The run 95 94 94 95 gives several escape pairs in a row, which the feeding tests below need.
    const QByteArray payload = QByteArray::fromHex("0000000800000000959494950001");
    const QByteArray frame = buildLong(payload, 1234, 1);
    QVERIFY(frame.contains(char(PACKET_ESCAPE)));
    {
        Rx rx;
        int total = 0;
        // One byte for each call is the hardest case for kept state: the receiver has to remember
        // a pending escape between calls. The sum of 1 also shows that nothing is delivered early
        // or twice.
        for (char c : frame)
            total += rx.feed(QByteArray(1, c));
        QCOMPARE(total, 1);
        QCOMPARE(int(rx.sink.got.size()), 1);
        QCOMPARE(rx.sink.got[0].data, payload);
    }
    // Every split point, among them the ones right after an escape byte.
    int afterEscape = 0;
    // The cut runs from 1 to size - 1, so neither part is empty. A new Rx for each cut keeps state
    // from leaking between rounds.
    for (int cut = 1; cut < frame.size(); ++cut) {
        Rx rx;
        afterEscape += uint8_t(frame[cut - 1]) == PACKET_ESCAPE;
        const int n = rx.feed(frame.left(cut)) + rx.feed(frame.mid(cut));
        QVERIFY2(n == 1 && rx.sink.got.size() == 1, qPrintable(QString::number(cut)));
        QCOMPARE(rx.sink.got[0].data, payload);
    }
    // Makes sure that the case of interest really occurred, should the payload above ever be
    // changed to one without escapes.
    QVERIFY(afterEscape > 0);
}

void TestPacketCodec::startByteRestartsFrame()
{
    const QByteArray a = buildLong(QByteArray::fromHex("11111111"), 1234, 1);
    const QByteArray b = buildLong(QByteArray::fromHex("22222222"), 1234, 1);
    Rx rx;
    // A frame cut off by the next start byte, also right after an escape byte.
    QCOMPARE(rx.feed(a.left(9) + b), 1);
    // An escaped byte is sent as 93 or 94, so 95 behind an escape can only be a new start. Taking
    // it as escaped data would lose the second frame as well.
    QCOMPARE(rx.feed(a.left(5) + char(PACKET_ESCAPE) + b), 1);
    // Only the whole frames arrive: nothing of the cut ones is delivered or mixed into the next.
    QCOMPARE(int(rx.sink.got.size()), 2);
    QCOMPARE(rx.sink.got[0].data, QByteArray::fromHex("22222222"));
    QCOMPARE(rx.sink.got[1].data, QByteArray::fromHex("22222222"));
}

void TestPacketCodec::compressionRule_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("compressed");
    // 47 zeros would shrink well, yet they stay plain: compression is tried from 48 bytes on,
    // whatever the content.
    QTest::newRow("47 zero bytes") << QByteArray(47, 0) << false;
    QTest::newRow("48 zero bytes") << QByteArray(48, 0) << true;
    // Long enough to be tried, but random bytes don't get smaller, so the codec must fall back to
    // the plain payload. Compression is a request and not a promise.
    QTest::newRow("48 random bytes") << randomBytes(48, 1) << false;
    QTest::newRow("1400 random bytes") << randomBytes(1400, 2) << false;
    // Four copies give 1520 bytes, cut to 1400 to match the size of the random row; only the
    // content differs.
    QTest::newRow("1400 text bytes") << referenceText().repeated(4).left(1400) << true;
    QTest::newRow("65535 zero bytes") << QByteArray(65535, 0) << true;
}

void TestPacketCodec::compressionRule()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, compressed);
    int rc = -1;
    const QByteArray frame = buildLong(payload, 1234, 1, nullptr, 1, &rc);
    QCOMPARE(rc, 0);
    const QByteArray packet = unescape(frame);
    // Byte 5 follows the first byte and the four address bytes and holds the type flags.
    QCOMPARE(uint8_t(packet[5]), uint8_t(compressed ? PACKET_GZIP : 0));
    // The length field at offset 10 counts the bytes after compression, so it drops below the
    // payload size exactly when the gzip flag is set.
    const int n = get_u16_be(packet.constData() + 10);
    if (compressed)
        QVERIFY(n < payload.size());
    else
        QCOMPARE(n, payload.size());
    Rx rx;
    // The receiver returns the original payload in either case, so its user needn't know which
    // form was sent.
    QCOMPARE(rx.feed(frame), 1);
    QCOMPARE(rx.sink.got[0].data, payload);
}

// Two rules are at work: a pointer and its length must both be given or both be absent, and the
// sum of the pieces must lie between 4 and 65535, the most the 16-bit length field can hold.
void TestPacketCodec::buildRefusals_data()
{
    QTest::addColumn<int>("len1");
    QTest::addColumn<bool>("ptr1");
    QTest::addColumn<int>("len2");
    QTest::addColumn<bool>("ptr2");
    QTest::addColumn<int>("code");
    QTest::newRow("3 bytes") << 3 << true << 0 << false << hek_err::PACKET_BAD_LENGTH;
    // The limit applies to the sum, so two pieces that are each given properly are still refused
    // at 3 bytes.
    QTest::newRow("2+1 bytes") << 2 << true << 1 << true << hek_err::PACKET_BAD_LENGTH;
    QTest::newRow("65536 bytes") << 65536 << true << 0 << false << hek_err::PACKET_BAD_LENGTH;
    QTest::newRow("65535+1 bytes") << 65535 << true << 1 << true << hek_err::PACKET_BAD_LENGTH;
    // Null with length 0 is consistent, so this fails on the length rule and not as a bad
    // argument.
    QTest::newRow("nothing") << 0 << false << 0 << false << hek_err::PACKET_BAD_LENGTH;
    QTest::newRow("pointer without length") << 0 << true << 0 << false << hek_err::BAD_ARGUMENT;
    QTest::newRow("length without pointer") << 8 << false << 0 << false << hek_err::BAD_ARGUMENT;
    // The second piece may only follow a first one; alone it is a bad argument although its
    // pointer and length agree.
    QTest::newRow("second piece alone") << 0 << false << 8 << true << hek_err::BAD_ARGUMENT;
    QTest::newRow("second length alone") << 8 << true << 4 << false << hek_err::BAD_ARGUMENT;
    QTest::newRow("4 bytes") << 4 << true << 0 << false << 0;
    QTest::newRow("65535 bytes") << 65535 << true << 0 << false << 0;
}

void TestPacketCodec::buildRefusals()
{
    QFETCH(int, len1);
    QFETCH(bool, ptr1);
    QFETCH(int, len2);
    QFETCH(bool, ptr2);
    QFETCH(int, code);
    // Longer than the largest length in the table, 65536, so a builder that did read the data
    // would stay inside the array.
    static const QByteArray big(70000, 'x');
    packet_builder b;
    b.part1 = ptr1 ? reinterpret_cast<const uint8_t*>(big.constData()) : nullptr;
    b.part1_len = uint32_t(len1);
    b.part2 = ptr2 ? reinterpret_cast<const uint8_t*>(big.constData()) : nullptr;
    b.part2_len = uint32_t(len2);
    b.out = reinterpret_cast<uint8_t*>(&b);  // stale values must be cleared
    b.out_len = 5;
    QCOMPARE(packet_build_long(&b), code);
    if (code) {
        QVERIFY(!b.out);
        QCOMPARE(b.out_len, 0u);
    } else {
        QVERIFY(b.out);
        // The sizes add up like this because the frame is neither compressed nor enciphered.
        QCOMPARE(unescape(bytes(b.out, b.out_len)).size(), len1 + len2 + PACKET_OVERHEAD);
    }
    // Runs for refused rows too, where out is null, so packet_free has to accept a null pointer.
    packet_free(b.out);
    QCOMPARE(packet_build_long(nullptr), hek_err::BAD_ARGUMENT);
}

void TestPacketCodec::prefixedRestoresBuilder()
{
    const uint8_t piece[2] = {1, 2};
    const uint8_t data[3] = {0xAA, 0xBB, 0xCC};
    packet_builder b;
    b.address = 1234;
    b.part1 = piece;
    b.part1_len = 2;
    b.direction = 1;
    // The payload becomes the four-byte prefix 00 00 00 0A followed by data. The builder's own
    // piece, 01 02, is not sent, and it must be back in place after the call, so one builder can
    // serve for several frames.
    QCOMPARE(packet_build_long_prefixed(&b, 0x0000000A, data, 3), 0);
    QCOMPARE(b.part1, piece);
    QCOMPARE(b.part1_len, 2u);
    QVERIFY(!b.part2);
    // The frame goes out with direction 0 although the builder says 1, and the builder keeps its
    // 1.
    QCOMPARE(b.direction, 1u);
    const QByteArray packet = unescape(bytes(b.out, b.out_len));
    packet_free(b.out);
    QCOMPARE(uint8_t(packet[0]) & 0x80, 0);  // always from the host
    QCOMPARE(packet.mid(PACKET_HEADER_SIZE, 7), QByteArray::fromHex("0000000aaabbcc"));

    // The prefix alone is 4 bytes and so just meets the smallest payload allowed.
    QCOMPARE(packet_build_long_prefixed(&b, 2, nullptr, 0), 0);  // bare prefix
    QCOMPARE(unescape(bytes(b.out, b.out_len)).size(), 4 + PACKET_OVERHEAD);
    packet_free(b.out);
    // b.out was freed just before and still holds the old address; the refusal must clear it, or a
    // later packet_free would release it twice.
    QCOMPARE(packet_build_long_prefixed(&b, 2, nullptr, 3), hek_err::BAD_ARGUMENT);
    QVERIFY(!b.out);
    QCOMPARE(packet_build_long_prefixed(&b, 2, data, 0), hek_err::BAD_ARGUMENT);
    QCOMPARE(packet_build_long_prefixed(nullptr, 2, data, 3), hek_err::BAD_ARGUMENT);
    // The pieces survive refused calls as well as successful ones.
    QCOMPARE(b.part1, piece);
}

// The body is n plus the four CRC bytes, rounded up to a multiple of 16: 28 + 4 = 32 fits exactly,
// 29 + 4 = 33 takes 48, and 65535 + 4 = 65539 takes 65552, more than the 16-bit length field could
// state.
void TestPacketCodec::encryptedBodyLength_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("body");
    QTest::newRow("n=4") << 4 << 16;
    QTest::newRow("n=12") << 12 << 16;
    QTest::newRow("n=13") << 13 << 32;
    QTest::newRow("n=28") << 28 << 32;
    QTest::newRow("n=29") << 29 << 48;
    QTest::newRow("n=65535") << 65535 << 65552;
}

void TestPacketCodec::encryptedBodyLength()
{
    QFETCH(int, n);
    QFETCH(int, body);
    // The seed is n, so each row gets the same bytes on every run.
    const QByteArray payload = randomBytes(n, uint32_t(n));
    const uint8_t zero[16] = {};
    const QByteArray frame = buildLong(payload, 1234, 1, zero);
    const QByteArray packet = unescape(frame);
    QCOMPARE(packet.size(), body + PACKET_OVERHEAD);
    QCOMPARE(uint8_t(packet[5]), PACKET_AES128);
    // The header carries the payload length and not the padded one; without it the receiver
    // couldn't tell data from padding.
    QCOMPARE(int(get_u16_be(packet.constData() + 10)), n);
    Rx rx;  // the receiver's key is all zero
    QCOMPARE(rx.feed(frame), 1);
    QCOMPARE(rx.sink.got[0].data, payload);
    Rx other;
    // One changed key byte is enough. The outer CRC covers the enciphered bytes and still matches,
    // so it is the CRC inside the body that makes the receiver drop the packet.
    other.r->key[0] = 1;
    QCOMPARE(other.feed(frame), 0);  // inner CRC fails with another key
}

// No GUI application is created, so the test runs without a display. The .moc file is included
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestPacketCodec)
#include "test_packet_codec.moc"
