// The loopback device simulator (tests/devsim, Python) against the packet codec: two codecs
// written apart must agree on every frame, and each fault mode must reach the wire as
// described, since the device-core tests rely on both.
#include "core/byte_order.h"
#include "core/packet_codec.h"
#include "device/commands/device_info_marker.h"

#include "support/devsim.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtTest>

#include <vector>

namespace {

// One packet as the receiver handed it to collect, copied so that it outlives the receiver's
// buffers.
struct Got
{
    // Tells the two packet forms apart; for a short packet info stays zeroed, so its fields mean
    // nothing.
    bool isShort = false;
    packet_info info{};
    QByteArray data;
};

// Receiver callback; user points at the Link's got vector. A null info marks a short packet, which
// brings no length of its own, so PACKET_SHORT_SIZE bytes are taken. A null data block leaves the
// copy empty. Both blocks belong to this function, and the copies must be made before packet_free
// releases them.
void collect(packet_info* info, uint8_t* data, void* user)
{
    Got g;
    g.isShort = !info;
    if (info)
        g.info = *info;
    if (data)
        g.data = QByteArray(reinterpret_cast<const char*>(data),
                            info ? info->length : PACKET_SHORT_SIZE);
    static_cast<std::vector<Got>*>(user)->push_back(g);
    packet_free(info);
    packet_free(data);
}

// One link to the simulator, UDP or TCP, with a host-side receiver behind it.
class Link
{
public:
    // The receiver is given the address of got, so the Link has to stay where it was built. With
    // the default filter of 1234 it passes packets of the simulator's normal serial number;
    // PACKET_BROADCAST lets other serials through too.
    Link(TestSupport::DevSim& sim, bool tcp, uint32_t filter = 1234) : tcp_(tcp)
    {
        rx_ = packet_receiver_new(filter, 0, 65535, collect, &got);
        if (tcp) {
            socket_.connectToHost(sim.address(), sim.tcpPort());
            // A failed connect or bind is just recorded in ok, which the test functions can check
            // with QVERIFY.
            ok = socket_.waitForConnected(5000);
        } else {
            // Port 0 lets the system pick a free port, so several Links can be open at once and
            // each gets the replies to its own requests.
            ok = udp_.bind(QHostAddress::LocalHost, 0);
            peer_ = sim.address();
            port_ = sim.udpPort();
        }
    }
    ~Link() { packet_receiver_free(rx_); }

    void send(const QByteArray& frame)
    {
        if (tcp_) {
            socket_.write(frame);
            // write() only queues the bytes and no event loop runs here, so this wait is what
            // pushes them out.
            socket_.waitForBytesWritten(2000);
        } else {
            udp_.writeDatagram(frame, peer_, port_);
        }
    }

    // Sends a short request with three data bytes, of which data0 is the first and the others are
    // zero: data0 = 3 shows up in the simulator's log as "030000".
    void sendShort(uint32_t address, uint8_t tag, uint8_t cmd = 1, uint8_t data0 = 0)
    {
        uint8_t out[PACKET_SHORT_FRAME_MAX];
        uint32_t len = 0;
        const uint8_t data[3] = {data0, 0, 0};
        packet_build_short(0, address, cmd, tag, data, &len, out);
        send(QByteArray(reinterpret_cast<const char*>(out), int(len)));
    }

    // kind holds two bits: bit 0 asks for a reply, bit 1 for an acknowledgement. So 1 is reply
    // only, 2 acknowledgement only, 3 both, and 0 is a command that expects no answer.
    void sendCommand(uint32_t code, const QByteArray& payload = {}, uint16_t session = 0x1234,
                     uint16_t sequence = 0x0100, int kind = 1, uint32_t address = 1234)
    {
        packet_builder b;
        b.id = session;
        b.second_id = sequence;
        b.address = address;
        b.reply_requested = kind & 1;
        b.ack_requested = (kind >> 1) & 1;
        const int rc = packet_build_long_prefixed(
            &b, code, payload.isEmpty() ? nullptr : reinterpret_cast<const uint8_t*>(payload.constData()),
            uint32_t(payload.size()));
        // A failed comparison leaves just this helper: nothing is sent, the test is marked failed,
        // and the calling test function goes on to its own checks.
        QCOMPARE(rc, 0);
        send(QByteArray(reinterpret_cast<const char*>(b.out), int(b.out_len)));
        // The builder allocated the frame; send() was given a QByteArray copy, so it can be freed
        // here.
        packet_free(b.out);
    }

    // Reads for `ms`, or until `want` packets arrived; returns the number of reads that
    // brought bytes (datagrams or TCP segments).
    int wait(int ms, size_t want = 1)
    {
        QElapsedTimer t;
        t.start();
        int reads = 0;
        // want is compared with the total in got since the Link was made, not with new arrivals.
        // After one packet a caller must ask for 2 to wait for the next; asking for 1 again would
        // return 0 at once without reading.
        while (got.size() < want && t.elapsed() < ms) {
            if (tcp_) {
                // waitForReadyRead waits for new data, so bytes already buffered have to be looked
                // for first. The 20 ms step brings the loop back to the time check regularly.
                if (!socket_.bytesAvailable() && !socket_.waitForReadyRead(20))
                    continue;
                const QByteArray b = socket_.readAll();
                reads += !b.isEmpty();
                feed(b);
            } else {
                if (!udp_.hasPendingDatagrams() && !udp_.waitForReadyRead(20))
                    continue;
                // Drains everything queued before looking at want again, so got can end up with
                // more than want packets.
                while (udp_.hasPendingDatagrams()) {
                    QByteArray b(int(udp_.pendingDatagramSize()), 0);
                    QHostAddress from;
                    quint16 fromPort = 0;
                    udp_.readDatagram(b.data(), b.size(), &from, &fromPort);
                    sources.push_back(fromPort);
                    // Kept raw, whether or not the receiver finds a packet in it: one datagram may
                    // give no packet (bad_crc) or two (two_replies).
                    datagrams.push_back(b);
                    ++reads;
                    feed(b);
                }
            }
        }
        return reads;
    }

    bool ok = false;
    std::vector<Got> got;
    // Sender ports, with the same index as datagrams. Both vectors stay empty over TCP.
    std::vector<quint16> sources;
    std::vector<QByteArray> datagrams;

private:
    // The receiver keeps its state between calls, so a frame may arrive in pieces; the split_bytes
    // tests depend on that.
    void feed(const QByteArray& b)
    {
        packet_receiver_feed(rx_, reinterpret_cast<const uint8_t*>(b.constData()),
                             uint32_t(b.size()));
    }

    bool tcp_;
    packet_receiver* rx_;
    QTcpSocket socket_;
    QUdpSocket udp_;
    QHostAddress peer_;
    quint16 port_ = 0;
};

// Reads a big-endian word; the caller must know that four bytes exist at that offset.
uint32_t u32(const QByteArray& b, int at)
{
    return get_u32_be(b.constData() + at);
}

}  // namespace

// All test functions share one simulator process, started once; init() puts it back to its
// defaults so that faults and counts do not leak from one test into the next.
class TestDevSim : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim_;

private slots:
    void initTestCase();
    void init();
    void controlRefusals();
    void shortInformation_data();
    void shortInformation();
    void sessionCommands_data();
    void sessionCommands();
    void networkBlock();
    void scriptedReplies();
    void faults_data();
    void faults();
    void splitBytesOverTcp();
    void splitRepliesKeepOrder_data();
    void splitRepliesKeepOrder();
    void delays();
    void udpPortNotShared();
};

void TestDevSim::initTestCase()
{
    // If this fails, Qt Test skips the test functions, so the reason given by lastError() is the
    // one worth printing.
    QVERIFY2(sim_.start(), qPrintable(sim_.lastError()));
    QVERIFY(sim_.udpPort() != 0);
    QVERIFY(sim_.tcpPort() != 0);
    // The other_source fault answers from the second port, which could not be told from a normal
    // reply if the two were equal.
    QVERIFY(sim_.udpAltPort() != 0 && sim_.udpAltPort() != sim_.udpPort());
}

// Runs before each test function and again before each data row, so every row starts with serial
// 1234, no faults and zero counts.
void TestDevSim::init()
{
    QVERIFY(sim_.isRunning());
    QVERIFY(sim_.reset());
}

void TestDevSim::controlRefusals()
{
    QVERIFY(!sim_.setFault("no_such_mode"));
    QVERIFY(sim_.lastError().contains("no_such_mode"));
    QVERIFY(!sim_.commandOk({{"cmd", "no_such_command"}}));
    // A refused command must leave the control channel usable, which this ping shows.
    QVERIFY(sim_.commandOk({{"cmd", "ping"}}));

    QVERIFY(sim_.setIdentity({{"serial", 77}, {"info_length", 109}}));
    QVERIFY(sim_.setFault("no_answer"));
    Link link(sim_, false);
    link.sendCommand(2, {}, 0, 1, 3, 77);
    // This Link filters on 1234 and would drop a packet from serial 77 anyway. The check therefore
    // looks at the number of reads, which is 0 only if no bytes came back at all.
    QCOMPARE(link.wait(300), 0);
    QVERIFY(sim_.clearFaults());
    // Sent for the count alone: link is not read again, and a reply to its port cannot turn up in
    // the receiver opened next.
    link.sendCommand(2, {}, 0, 2, 3, 77);
    // The broadcast filter is needed here, because the simulator now answers as 77 and not as
    // 1234.
    Link all(sim_, false, PACKET_BROADCAST);
    all.sendCommand(2, {}, 0, 3, 3, 77);
    all.wait(3000);
    QCOMPARE(int(all.got.size()), 1);
    // Four bytes of command code and four of status come before the block, whose length was set to
    // 109 above.
    QCOMPARE(all.got[0].data.size(), 8 + 109);
    all.sendCommand(2, {}, 0, 4, 3, 1234);  // not its serial any more
    // One packet is already held, so want has to be 2 for the wait to read at all.
    QCOMPARE(all.wait(300, 2), 0);
    QCOMPARE(sim_.counts().value("other_address").toInt(), 1);
    // Sequences 1, 2 and 3 are counted, including the one that no_answer swallowed. The request
    // sent to 1234 went to other_address instead.
    QCOMPARE(sim_.requestCount(2), 3);

    // reset() must undo the identity, the counts and the faults together, since init() relies on
    // it for every test.
    QVERIFY(sim_.reset());
    const QJsonObject id = sim_.command({{"cmd", "identity"}}).value("identity").toObject();
    QCOMPARE(id.value("serial").toInt(), 1234);
    QCOMPARE(id.value("info_length").toInt(), 110);
    QCOMPARE(sim_.requestCount(2), 0);
    QCOMPARE(sim_.command({{"cmd", "faults"}}).value("faults").toArray().size(), 0);
}

// byte2 packs three settings: the application bit is 0x80, the flags start at bit 5, and the
// version fills the low five bits. For version 2 with flags 1 that is 0x80 + 0x20 + 0x02 = 0xA2;
// version 31 with flags 3 fills all the bits, 0xFF.
void TestDevSim::shortInformation_data()
{
    QTest::addColumn<bool>("tcp");
    QTest::addColumn<bool>("application");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("flags");
    QTest::addColumn<uint32_t>("address");
    QTest::addColumn<int>("byte2");
    QTest::newRow("udp application v1") << false << true << 1 << 0 << 1234u << 0x81;
    QTest::newRow("udp boot loader v1") << false << false << 1 << 0 << 1234u << 0x01;
    QTest::newRow("udp v31 unused bits") << false << true << 31 << 3 << 1234u << 0xFF;
    // A request sent to the broadcast address is answered too, and the reply carries the
    // simulator's own serial number, 1234.
    QTest::newRow("udp broadcast") << false << true << 0 << 0 << PACKET_BROADCAST << 0x80;
    QTest::newRow("tcp application v2") << true << true << 2 << 1 << 1234u << 0xA2;
}

void TestDevSim::shortInformation()
{
    QFETCH(bool, tcp);
    QFETCH(bool, application);
    QFETCH(int, version);
    QFETCH(int, flags);
    QFETCH(uint32_t, address);
    QFETCH(int, byte2);
    QVERIFY(sim_.setIdentity({{"application", application}, {"protocol_version", version},
                              {"short_flags", flags}}));
    Link link(sim_, tcp);
    QVERIFY(link.ok);
    link.sendShort(address, 0x95, 1, 3);
    link.wait(3000);
    QCOMPARE(int(link.got.size()), 1);
    const QByteArray p = link.got[0].data;
    QVERIFY(link.got[0].isShort);
    QCOMPARE(uint8_t(p[0]), uint8_t(0x81));
    QCOMPARE(u32(p, 1), 1234u);
    // The tag comes back unchanged, which is how a caller matches a short answer to its request.
    QCOMPARE(uint8_t(p[6]), uint8_t(0x95));
    QCOMPARE(uint8_t(p[7]), uint8_t(1));
    QCOMPARE(get_u16_be(p.constData() + 8), uint16_t(321));
    QCOMPARE(uint8_t(p[10]), uint8_t(byte2));
    // Short requests have no command code of the long kind and are counted under -1.
    QCOMPARE(sim_.requestCount(-1), 1);
    const QJsonObject last = sim_.requests().last().toObject();
    QCOMPARE(last.value("tag").toInt(), 0x95);
    QCOMPARE(last.value("data").toString(), QString("030000"));
}

void TestDevSim::sessionCommands_data()
{
    QTest::addColumn<bool>("tcp");
    QTest::newRow("udp") << false;
    QTest::newRow("tcp") << true;
}

// Follows one session through in order: information before it opens, a refusal, opening, closing,
// and a command without an answer. The order matters, because command 15 is refused only while no
// session is open.
void TestDevSim::sessionCommands()
{
    QFETCH(bool, tcp);
    QVERIFY(sim_.setIdentity({{"hardware_version", 0x01020304}, {"max_packet", 1028}}));
    Link link(sim_, tcp);
    QVERIFY(link.ok);
    link.sendCommand(2, {}, 0, 7, 3);
    link.wait(3000);
    QCOMPARE(int(link.got.size()), 1);
    // This reference points into got, where a later packet may move the elements, so it must not
    // be used after the next wait().
    const Got& info = link.got[0];
    QCOMPARE(info.info.id, uint16_t(0));
    QCOMPARE(info.info.second_id, uint16_t(7));
    QCOMPARE(info.info.address, 1234u);
    // A long reply starts with the command code and the status, four big-endian bytes each; what
    // the command returns begins at offset 8.
    QCOMPARE(u32(info.data, 0), 2u);
    QCOMPARE(u32(info.data, 4), 0u);
    const QByteArray block = info.data.mid(8);
    QCOMPARE(block.size(), 110);
    QCOMPARE(u32(block, 0), 1234u);
    QCOMPARE(get_u16_be(block.constData() + 4), uint16_t(321));
    QCOMPARE(u32(block, 6), 0x10100u);
    QCOMPARE(uint8_t(block[34]) & 1, 1);
    QCOMPARE(get_u16_be(block.constData() + 38), uint16_t(1028));
    QCOMPARE(uint8_t(block[40]), uint8_t(1));
    // The offsets and the marker come from the header of the device code, so the simulator's block
    // is held to the layout that code uses.
    QCOMPARE(u32(block, kDeviceInfoMarkerOffset), kDeviceInfoMarker);
    QCOMPARE(u32(block, kDeviceInfoHardwareVersionOffset), 0x01020304u);

    // A command outside the pre-session set before command 10 gets "not connected".
    link.sendCommand(15, {}, 0x1111, 8, 1);
    link.wait(3000, 2);
    QCOMPARE(int(link.got.size()), 2);
    QCOMPARE(u32(link.got[1].data, 4), 0x1F40012u);

    // Command 10 opens the session under the identifier in the packet header, here 0x1111, which
    // the simulator then reports as its own.
    link.sendCommand(10, QByteArray(1, '\x01'), 0x1111, 9, 3);
    link.wait(3000, 3);
    QCOMPARE(int(link.got.size()), 3);
    QCOMPARE(u32(link.got[2].data, 0), 10u);
    QCOMPARE(u32(link.got[2].data, 4), 0u);
    QCOMPARE(sim_.session().value("open").toBool(), true);
    QCOMPARE(sim_.session().value("session").toInt(), 0x1111);

    // Kind 2 asks for an acknowledgement without a reply, and it still brings the code and a
    // status.
    link.sendCommand(11, {}, 0x1111, 10, 2);
    link.wait(3000, 4);
    QCOMPARE(int(link.got.size()), 4);
    QCOMPARE(u32(link.got[3].data, 4), 0u);
    QCOMPARE(sim_.session().value("open").toBool(), false);

    link.sendCommand(12, {}, 0x1111, 11, 0);  // kind 0: counted, never answered
    QCOMPARE(link.wait(300, 5), 0);
    const QJsonObject c = sim_.counts();
    QCOMPARE(c.value("2").toInt(), 1);
    QCOMPARE(c.value("15").toInt(), 1);
    QCOMPARE(c.value("10").toInt(), 1);
    QCOMPARE(c.value("11").toInt(), 1);
    QCOMPARE(c.value("12").toInt(), 1);
    // Commands 2, 15, 10, 11 and 12 make five: the refused one and the unanswered one count as
    // well.
    QCOMPARE(c.value("long").toInt(), 5);
    // The log is in order of arrival, so index 2 is command 10, after 2 and 15. Payloads are
    // logged as hex, and flags has the same bits as kind.
    const QJsonObject open = sim_.requests()[2].toObject();
    QCOMPARE(open.value("payload").toString(), QString("01"));
    QCOMPARE(open.value("flags").toInt(), 3);
    QCOMPARE(open.value("transport").toString(), QString(tcp ? "tcp" : "udp"));
}

void TestDevSim::networkBlock()
{
    // IP 192.168.1.10 travels as 10, 1, 168, 192; port 5000 as 0x13 0x88.
    QVERIFY(sim_.setNetConfig(QJsonObject{{"mac", "01:41:00:00:04:D2"}, {"ip", "192.168.1.10"},
                                          {"mask", "255.255.255.0"}, {"gw", "192.168.1.1"},
                                          {"port", 5000}}));
    // Twenty bytes: six of MAC address in normal order, then address, mask and gateway with their
    // four bytes reversed, then the port high byte first.
    const QByteArray expected = QByteArray::fromHex("014100 0004d2 0a01a8c0 00ffffff 0101a8c0 1388");
    QCOMPARE(sim_.netConfig(), expected);
    Link link(sim_, false);
    link.sendCommand(8);
    link.wait(3000);
    QCOMPARE(int(link.got.size()), 1);
    QCOMPARE(link.got[0].data.mid(8), expected);

    const QByteArray written = QByteArray::fromHex("0a0b0c0d0e0f 6400a8c0 0000ffff 0100a8c0 7a69");
    link.sendCommand(7, written, 0x1234, 0x0101, 2);
    link.wait(3000, 2);
    QCOMPARE(int(link.got.size()), 2);
    QCOMPARE(u32(link.got[1].data, 4), 0u);
    QCOMPARE(sim_.netConfig(), written);
    QCOMPARE(sim_.command({{"cmd", "netconfig"}}).value("fields").toObject().value("ip").toString(),
             QString("192.168.0.100"));

    // A 19-byte stored block answers command 8 with 19 bytes.
    QVERIFY(sim_.setNetConfig(expected.left(19)));
    link.sendCommand(8, {}, 0x1234, 0x0102);
    link.wait(3000, 3);
    QCOMPARE(link.got[2].data.size(), 8 + 19);
}

void TestDevSim::scriptedReplies()
{
    // One request draws all four steps in order. "pending" becomes status 0xFFFFFFFF, text follows
    // the status as UTF-8, and data is given as hex. Code 33 is 0x21 in the expected bytes.
    const QJsonArray steps{QJsonObject{{"status", "pending"}},
                           QJsonObject{{"delay_ms", 50}, {"status", 5}, {"text", "Перегрев"}},
                           QJsonObject{{"status", 0x1F40013}},
                           QJsonObject{{"status", 0}, {"data", "a1b2"}}};
    QVERIFY(sim_.setScript(33, steps));
    Link link(sim_, false);
    link.sendCommand(33, {}, 0x1234, 0x0200, 3);
    link.wait(3000, 4);
    QCOMPARE(int(link.got.size()), 4);
    QCOMPARE(link.got[0].data, QByteArray::fromHex("00000021ffffffff"));
    QCOMPARE(link.got[1].data, QByteArray::fromHex("0000002100000005")
                                   + QString("Перегрев").toUtf8());
    QCOMPARE(link.got[2].data, QByteArray::fromHex("0000002101f40013"));
    QCOMPARE(link.got[3].data, QByteArray::fromHex("0000002100000000a1b2"));
    // The empty script replaces the four steps above; it does not bring back a default answer.
    QVERIFY(sim_.setScript(33, {}));  // counted, never answered
    link.sendCommand(33, {}, 0x1234, 0x0201, 3);
    QCOMPARE(link.wait(300, 5), 0);
    QCOMPARE(sim_.requestCount(33), 2);
}

// delivered is what the receiver passes on, datagrams what reached the socket. 0 and 1 means that
// the codec dropped the frame, 0 and 0 that nothing was sent. A wrong session, sequence, code,
// length or tag is still delivered, so the layer above the codec has to catch it.
void TestDevSim::faults_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QJsonObject>("params");
    QTest::addColumn<bool>("shortQuery");
    QTest::addColumn<int>("delivered");
    QTest::addColumn<int>("datagrams");
    QTest::newRow("no answer") << "no_answer" << QJsonObject{} << false << 0 << 0;
    QTest::newRow("bad crc") << "bad_crc" << QJsonObject{} << false << 0 << 1;
    QTest::newRow("bad crc short") << "bad_crc" << QJsonObject{} << true << 0 << 1;
    // then_good sends the correct reply after the spoiled one, giving two datagrams of which one
    // is delivered.
    QTest::newRow("bad crc then good") << "bad_crc" << QJsonObject{{"then_good", true}} << false
                                       << 1 << 2;
    QTest::newRow("other serial") << "other_serial" << QJsonObject{} << false << 0 << 1;
    QTest::newRow("other serial short") << "other_serial" << QJsonObject{} << true << 0 << 1;
    QTest::newRow("wrong direction") << "wrong_direction" << QJsonObject{} << false << 0 << 1;
    QTest::newRow("other session") << "other_session" << QJsonObject{} << false << 1 << 1;
    QTest::newRow("stale sequence") << "stale_sequence" << QJsonObject{} << false << 1 << 1;
    QTest::newRow("other code") << "other_code" << QJsonObject{} << false << 1 << 1;
    QTest::newRow("short payload") << "short_payload" << QJsonObject{} << false << 1 << 1;
    QTest::newRow("wrong tag then good") << "wrong_tag" << QJsonObject{{"then_good", true}}
                                         << true << 2 << 2;
    QTest::newRow("garbage") << "garbage" << QJsonObject{} << false << 1 << 1;
    // Both replies travel in one datagram, so the receiver must go on after the first packet.
    QTest::newRow("two replies") << "two_replies" << QJsonObject{} << false << 2 << 1;
    QTest::newRow("two replies, next") << "two_replies" << QJsonObject{{"second", "next"}}
                                       << false << 2 << 1;
    QTest::newRow("other source then good") << "other_source"
                                            << QJsonObject{{"then_good", true}} << false << 2
                                            << 2;
    // codes limits the fault to the listed commands; the test sends 8, so a fault for 7 leaves it
    // alone.
    QTest::newRow("only other codes") << "no_answer" << QJsonObject{{"codes", QJsonArray{7}}}
                                      << false << 1 << 1;
    // A count of 0 means that the fault hits no request, not that it has no limit.
    QTest::newRow("count 0") << "no_answer" << QJsonObject{{"count", 0}} << false << 1 << 1;
}

void TestDevSim::faults()
{
    QFETCH(QString, mode);
    QFETCH(QJsonObject, params);
    QFETCH(bool, shortQuery);
    QFETCH(int, delivered);
    QFETCH(int, datagrams);
    QVERIFY(sim_.setFault(mode, params));
    Link link(sim_, false);
    if (shortQuery)
        link.sendShort(1234, 0x40);
    else
        link.sendCommand(8, {}, 0x2222, 0x0300);
    // qMax keeps want at 1 or more: with 0 the loop would end before its first read, and a packet
    // that should not have come would go unseen.
    link.wait(delivered ? 2000 : 400, size_t(qMax(delivered, 1)));
    // 99 packets are never reached here, so this reads for the full 150 ms and catches extras.
    link.wait(150, 99);  // anything that follows
    QCOMPARE(int(link.got.size()), delivered);
    QCOMPARE(int(link.datagrams.size()), datagrams);
    QCOMPARE(shortQuery ? sim_.requestCount(-1) : sim_.requestCount(8), 1);
    // Nothing was delivered, so there is no got[0] to look at.
    if (!delivered)
        return;
    const Got& g = link.got[0];
    if (mode == "other_session")
        QCOMPARE(g.info.id, uint16_t(0x2223));
    // One less than the request's 0x0300; other_session and other_code instead go one up, 0x2222
    // to 0x2223 and 8 to 9.
    if (mode == "stale_sequence")
        QCOMPARE(g.info.second_id, uint16_t(0x02FF));
    if (mode == "other_code")
        QCOMPARE(u32(g.data, 0), 9u);
    // Six bytes hold the command code and just half of the status, so a reader of the status must
    // check the length first.
    if (mode == "short_payload")
        QCOMPARE(g.data.size(), 6);
    if (mode == "wrong_tag") {
        QCOMPARE(uint8_t(g.data[6]), uint8_t(0x41));
        QCOMPARE(uint8_t(link.got[1].data[6]), uint8_t(0x40));
    }
    // The receiver drops the garbage, so it can be seen only in the raw datagram, as extra start
    // bytes.
    if (mode == "garbage")
        QVERIFY(link.datagrams[0].count(char(PACKET_START)) > 2);
    if (mode == "two_replies") {
        QCOMPARE(link.got[1].info.second_id,
                 uint16_t(params.value("second") == "next" ? 0x0301 : 0x0300));
        if (params.value("second") == "next") {
            // The device answered the next request in advance; it stays silent for it.
            link.sendCommand(8, {}, 0x2222, 0x0301);
            // Two packets are already held, hence want 3. The silent request must still be
            // counted, which makes two for command 8.
            QCOMPARE(link.wait(300, 3), 0);
            QCOMPARE(sim_.requestCount(8), 2);
        }
    }
    if (mode == "other_source") {
        // The receiver sees bytes, not addresses, and passes both replies; telling the sources
        // apart is left to whoever owns the socket.
        QCOMPARE(link.sources[0], sim_.udpAltPort());
        QCOMPARE(link.sources[1], sim_.udpPort());
    }
}

void TestDevSim::splitBytesOverTcp()
{
    // Two faults are in force together: garbage adds bytes, and split_bytes sends the result piece
    // by piece.
    QVERIFY(sim_.setFault("split_bytes", {{"interval_ms", 2}}));
    QVERIFY(sim_.setFault("garbage"));
    Link link(sim_, true);
    QVERIFY(link.ok);
    link.sendCommand(2, {}, 0, 1, 3);
    const int reads = link.wait(10000);
    QCOMPARE(int(link.got.size()), 1);
    QCOMPARE(link.got[0].data.size(), 8 + 110);
    // TCP may join several bytes into one read, so the number of reads is not the number of bytes.
    // More than 20 is enough to show that the reply did not come whole.
    QVERIFY2(reads > 20, qPrintable(QString::number(reads)));
    link.wait(300, 2);
    QCOMPARE(int(link.got.size()), 1);
}

// Two transports times four kinds gives eight rows, named like "udp script".
void TestDevSim::splitRepliesKeepOrder_data()
{
    QTest::addColumn<bool>("tcp");
    QTest::addColumn<QString>("kind");
    for (bool tcp : {false, true}) {
        const QString link = tcp ? "tcp " : "udp ";
        for (const char* kind : {"short twice", "script", "duplicate then next", "delayed"})
            QTest::newRow(qPrintable(link + kind)) << tcp << QString(kind);
    }
}

// Replies due at overlapping times leave one after the other, each byte-wise, never with
// their bytes mixed, and in the order they were made.
void TestDevSim::splitRepliesKeepOrder()
{
    QFETCH(bool, tcp);
    QFETCH(QString, kind);
    QVERIFY(sim_.setFault("split_bytes", {{"interval_ms", 0.5}}));
    Link link(sim_, tcp);
    QVERIFY(link.ok);
    // 0 can stand for a short answer because no long request in this test uses sequence 0.
    std::vector<uint16_t> sequences;  // expected second identifiers, 0 = short answer
    if (kind == "short twice") {
        link.sendShort(1234, 0x40);
        link.sendShort(1234, 0x41);
        sequences = {0, 0};
    } else if (kind == "script") {
        QVERIFY(sim_.setScript(33, QJsonArray{QJsonObject{{"status", "pending"}},
                                              QJsonObject{{"status", 5}, {"text", "Перегрев"}},
                                              QJsonObject{{"data", "a1b2"}}}));
        link.sendCommand(33, {}, 0x1234, 0x0200, 3);
        sequences = {0x0200, 0x0200, 0x0200};
    } else {
        // With count 1 the fault hits request 0x0300 only. Under "delayed" the answer to 0x0301 is
        // then due first but must still leave second; under two_replies 0x0300 comes twice before
        // 0x0301.
        QVERIFY(sim_.setFault(kind == "delayed" ? "delay" : "two_replies",
                              {{"ms", 30}, {"count", 1}}));
        link.sendCommand(8, {}, 0x2222, 0x0300);
        link.sendCommand(8, {}, 0x2222, 0x0301);
        sequences = kind == "delayed" ? std::vector<uint16_t>{0x0300, 0x0301}
                                      : std::vector<uint16_t>{0x0300, 0x0300, 0x0301};
    }
    link.wait(5000, sequences.size());
    link.wait(100, 99);  // anything that follows
    QCOMPARE(int(link.got.size()), int(sequences.size()));
    for (size_t i = 0; i < sequences.size(); ++i) {
        const Got& g = link.got[i];
        QCOMPARE(g.isShort, sequences[i] == 0);
        if (g.isShort)
            QCOMPARE(uint8_t(g.data[6]), uint8_t(0x40 + i));
        else
            QCOMPARE(g.info.second_id, sequences[i]);
    }
    if (kind == "script") {
        QCOMPARE(u32(link.got[0].data, 4), 0xFFFFFFFFu);
        QCOMPARE(u32(link.got[1].data, 4), 5u);
        // The last step names no status, and the reply carries 0.
        QCOMPARE(link.got[2].data, QByteArray::fromHex("0000002100000000a1b2"));
    }
    QVERIFY(sim_.clearFaults());
}

void TestDevSim::delays()
{
    // A delay set this way stays with the command until it is set back to 0, unlike the delay
    // fault below, which ends by its count.
    QVERIFY(sim_.setDelay(8, 300));
    Link link(sim_, false);
    QElapsedTimer t;
    t.start();
    link.sendCommand(8);
    link.wait(3000);
    QCOMPARE(int(link.got.size()), 1);
    // 10 ms less than the delay, to allow for rounding between the two clocks.
    QVERIFY(t.elapsed() >= 290);
    QVERIFY(sim_.setDelay(8, 0));
    // Long enough that a loaded machine's own slowness cannot pass for it.
    QVERIFY(sim_.setFault("delay", {{"ms", 1500}, {"count", 1}}));
    t.restart();
    link.sendCommand(8, {}, 0x1234, 0x0101);
    link.wait(5000, 2);
    QVERIFY(t.elapsed() >= 1490);
    t.restart();
    link.sendCommand(8, {}, 0x1234, 0x0102);  // the fault hit once only
    // The limit is well above 1500 ms, so a fault that hit twice would show up as a long time
    // below and not as a missing packet.
    link.wait(5000, 3);
    QCOMPARE(int(link.got.size()), 3);
    QVERIFY2(t.elapsed() < 1490, qPrintable(QString::number(t.elapsed())));
}

// A port the simulator picked itself is its own: a socket that asks to share it is refused,
// so a test running beside this one cannot take the datagrams meant for the simulator.
void TestDevSim::udpPortNotShared()
{
    QUdpSocket other;
    QVERIFY(!other.bind(QHostAddress::LocalHost, sim_.udpPort(),
                        QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
    // After the refused bind the simulator must still receive on its port and answer.
    Link link(sim_, false);
    QVERIFY(link.ok);
    link.sendShort(1234, 0x95);
    link.wait(3000);
    QCOMPARE(int(link.got.size()), 1);
}

// Needs just a QCoreApplication for the sockets, so the test runs without a display.
QTEST_GUILESS_MAIN(TestDevSim)
#include "test_devsim.moc"
