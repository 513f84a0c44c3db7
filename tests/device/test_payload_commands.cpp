// Tagged parameter blocks, clocks, multiplexer settings and programme list, streaming data
// ports and the PID scan, end to end against the simulator. Expected bytes come from Python
// (struct, gzip, datetime), never from the code under test.

#include "payload_session.h"
#include "support/devsim.h"

#include "core/error_codes.h"
#include "core/exception.h"
#include "core/tree_text.h"
#include "device/commands/payload_commands.h"
#include "device/commands/tagged_commands.h"
#include "device/commands/device_date_time.h"
#include "device/commands/streaming_port_config.h"

#include <QDataStream>
#include <QtTest>

using PayloadTest::py;
using PayloadTest::pyText;

Q_DECLARE_METATYPE(MuxerDateTime)

namespace {

const QString kBadReply = QString::fromUtf8("Недопустимый ответ от устройства");
const QString kBadArgs = QString::fromUtf8("Неверные параметры функции");

Streaming::StreamingPortConfig portConfig(const QString& ip, const QString& mask,
                                          const QString& mac, bool icmp, int link)
{
    Streaming::StreamingPortConfig c;
    c.ip().fromString(ip);
    c.mask().fromString(mask);
    c.mac().fromString(mac);
    c.icmp().setValue(icmp);
    c.link().setValue(link);
    return c;
}

}  // namespace

class TestPayloadCommands : public QObject
{
    Q_OBJECT

    PayloadTest::Session s;

private slots:
    void initTestCase() { QVERIFY(s.start()); }
    void init() { QVERIFY(s.clean()); }

    void taggedWrite_data();
    void taggedWrite();
    void taggedRead_data();
    void taggedRead();
    void taggedRequestResult();

    void clockDayNumbers();
    void muxerClockWrite();
    void muxerClockRefusedBeforeSending_data();
    void muxerClockRefusedBeforeSending();
    void muxerClockReply_data();
    void muxerClockReply();
    void deviceClock();
    void deviceClockReply_data();
    void deviceClockReply();

    void muxerSettings();
    void muxerSettingsReply_data();
    void muxerSettingsReply();
    void muxerServices();

    void streamingPort();
    void streamingPortReplyLength_data();
    void streamingPortReplyLength();
    void streamingPortRefused();
    void streamingPortDefaults();

    void pidScan();
    void pidScanReply_data();
    void pidScanReply();
};

void TestPayloadCommands::taggedWrite_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<int>>("tags");  // tag, value pairs
    QTest::addColumn<QString>("expected"); // Python expression
    QTest::newRow("1008 vector") << 1008 << QList<int>{179, 2, 181, 1000}
                                 << "struct.pack('>I', 0) + struct.pack('>HI', 179, 2)"
                                    " + struct.pack('>HI', 181, 1000)";
    QTest::newRow("no tags") << 1009 << QList<int>{} << "struct.pack('>I', 0)";
    QTest::newRow("duplicates kept") << 1010 << QList<int>{7, 1, 7, 2}
                                     << "struct.pack('>IHIHI', 0, 7, 1, 7, 2)";
}

void TestPayloadCommands::taggedWrite()
{
    QFETCH(int, code);
    QFETCH(QList<int>, tags);
    QFETCH(QString, expected);
    DeviceTaggedRequest request(code, 0);
    for (int i = 0; i + 1 < tags.size(); i += 2)
        request.addTag(uint16_t(tags[i]), uint32_t(tags[i + 1]));
    DeviceTaggedWriteCommand command(request, ReplyKind::ReplyAndAck);
    QCOMPARE(command.code, code);
    s.protocol->executeWrite(command);
    QCOMPARE(s.lastPayload(code), py(expected));
    if (code == 1008)
        QCOMPARE(s.lastPayload(code).toHex(' '),
                 QByteArray("00 00 00 00 00 b3 00 00 00 02 00 b5 00 00 03 e8"));
}

void TestPayloadCommands::taggedRead_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("code");     // of executeRead, then of storeReply
    QTest::addColumn<int>("entries");
    QTest::newRow("12 bytes") << py("struct.pack('>HIHI', 179, 2, 181, 1000)") << 0 << 2;
    QTest::newRow("7 bytes") << QByteArray(7, '\1') << int(hek_err::BAD_REPLY) << -1;
    QTest::newRow("empty") << QByteArray() << int(hek_err::BAD_REPLY) << -1;
}

void TestPayloadCommands::taggedRead()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, code);
    QFETCH(int, entries);
    QVERIFY(s.reply(1020, reply));
    DeviceTaggedRequest request(1020, 0);
    request.addTag(1, 1);
    DeviceTaggedReadCommand command(request, ReplyKind::ReplyAndAck);
    int got = 0;
    try {
        s.protocol->executeRead(command);
        got = command.storeReply(request);
    } catch (const CodeException& e) {
        QCOMPARE(e.code, code);
        QCOMPARE(e.message(), kBadReply);
        // The request is as it was.
        QCOMPARE(request.tags().size(), 1);
        QCOMPARE(request.result(), int(hek_err::NOT_RUN));
        return;
    }
    QCOMPARE(code, 0);
    QCOMPARE(got, entries);
    const QList<DeviceTaggedRequest::Entry> want{{179, 2}, {181, 1000}};
    QCOMPARE(request.tags(), want);
    QVERIFY(s.lastPayload(1020).isEmpty());
}

void TestPayloadCommands::taggedRequestResult()
{
    DeviceTaggedRequest request(1007, 5);
    QString text = QStringLiteral("x");
    QCOMPARE(request.result(&text), 0x1F40003);
    QVERIFY(text.isEmpty());
    request.addTag(2, 3);
    request.setResult(hek_err::REPLY_TIMEOUT, QStringLiteral("late"));
    const DeviceTaggedRequest copy(request);
    QCOMPARE(copy.result(&text), int(hek_err::REPLY_TIMEOUT));
    QVERIFY(text.isEmpty());
    QCOMPARE(copy.tags(), request.tags());
    QCOMPARE(copy.headerValue(), 5u);
    request.reset();
    QVERIFY(request.tags().isEmpty());
    QCOMPARE(request.result(&text), 0x1F40003);
    QVERIFY(text.isEmpty());
}

void TestPayloadCommands::clockDayNumbers()
{
    // Day 1 is 1 January of year 0: Python's ordinal (day 1 = 1 January of year 1) + 366.
    QCOMPARE(pyText("datetime.date(2000, 1, 1).toordinal() + 366").toUInt(),
             MuxerDateTime::FirstDay);
    QCOMPARE(pyText("datetime.date(2038, 4, 22).toordinal() + 366").toUInt(),
             MuxerDateTime::LastDay);
}

void TestPayloadCommands::muxerClockWrite()
{
    const MuxerDateTime clock(730486, 3600000, 3, 0);
    QString error;
    QCOMPARE(devCmdSetDateTime(s.protocol.get(), clock, error), 0);
    QCOMPARE(s.lastPayload(20), py("struct.pack('>IIbb', 730486, 3600000, 3, 0)"));
    QCOMPARE(s.lastPayload(20).toHex(' '), QByteArray("00 0b 25 76 00 36 ee 80 03 00"));
    const MuxerDateTime negative(744477, 86399999, -12, -31);
    QCOMPARE(devCmdSetDateTime(s.protocol.get(), negative, error), 0);
    QCOMPARE(s.lastPayload(20), py("struct.pack('>IIbb', 744477, 86399999, -12, -31)"));
    MuxerDateTime back;
    QCOMPARE(devCmdGetDateTime(s.protocol.get(), &back, error), 0);
    QCOMPARE(back, negative);
}

void TestPayloadCommands::muxerClockRefusedBeforeSending_data()
{
    QTest::addColumn<MuxerDateTime>("clock");
    QTest::addColumn<QString>("text");
    const QString range = QString::fromUtf8("Дата (UTC) должна быть в диапазоне [01.01.2000-22.04.2038]");
    QTest::newRow("day 730485") << MuxerDateTime(730485, 0, 0, 0) << range;
    QTest::newRow("day 744478") << MuxerDateTime(744478, 0, 0, 0) << range;
    QTest::newRow("ms 86400000") << MuxerDateTime(730486, 86400000, 0, 0)
                                 << QString::fromUtf8("Недопустимая дата");
    QTest::newRow("bad day and ms: ms first") << MuxerDateTime(1, 86400000, 0, 0)
                                               << QString::fromUtf8("Недопустимая дата");
    QTest::newRow("correction 32")
        << MuxerDateTime(730486, 0, 0, 32)
        << QString::fromUtf8("Коэффициент коррекции часов должен быть в диапазоне [-31..+31]");
    QTest::newRow("zone -13") << MuxerDateTime(730486, 0, -13, 0)
                              << QString::fromUtf8("Часовой пояс должен быть в диапазоне [-12..+12]");
}

void TestPayloadCommands::muxerClockRefusedBeforeSending()
{
    QFETCH(MuxerDateTime, clock);
    QFETCH(QString, text);
    QString error;
    QCOMPARE(devCmdSetDateTime(s.protocol.get(), clock, error), int(hek_err::BAD_ARGUMENT));
    QCOMPARE(error, text);
    QCOMPARE(s.sim.requestCount(20), 0);
}

void TestPayloadCommands::muxerClockReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("code");
    const QByteArray good = py("struct.pack('>IIbb', 740000, 1000, 5, -3)");
    QTest::newRow("10 bytes") << good << 0;
    QTest::newRow("12 bytes") << good + QByteArray(2, '\x7f') << 0;
    QTest::newRow("9 bytes") << good.left(9) << int(hek_err::BAD_REPLY);
    QTest::newRow("empty") << QByteArray() << int(hek_err::BAD_REPLY);
    QTest::newRow("zone 13") << py("struct.pack('>IIbb', 740000, 1000, 13, 0)")
                             << int(hek_err::BAD_REPLY);
    QTest::newRow("day before 2000") << py("struct.pack('>IIbb', 730485, 0, 0, 0)")
                                     << int(hek_err::BAD_REPLY);
}

void TestPayloadCommands::muxerClockReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, code);
    QVERIFY(s.reply(19, reply));
    MuxerDateTime clock(1, 2, 3, 4);
    QString error;
    QCOMPARE(devCmdGetDateTime(s.protocol.get(), &clock, error), code);
    if (code == 0) {
        QCOMPARE(clock, MuxerDateTime(740000, 1000, 5, -3));
    } else {
        QCOMPARE(error, kBadReply);
        QCOMPARE(clock, MuxerDateTime(1, 2, 3, 4));
    }
}

void TestPayloadCommands::deviceClock()
{
    const DeviceDateTime clock =
        DeviceDateTime::fromLocal(QDateTime(QDate(2012, 3, 4), QTime(10, 0, 0)), 10800);
    QCOMPARE(clock.utcDateTime(), QDateTime(QDate(2012, 3, 4), QTime(7, 0, 0), Qt::UTC));
    QString error;
    QCOMPARE(devCmdSetTimeSettings(s.protocol.get(), clock, error), 0);
    QCOMPARE(s.lastPayload(22), py("struct.pack('>HBBBBBi', 2012, 3, 4, 7, 0, 0, 10800000)"));
    QCOMPARE(s.lastPayload(22).toHex(' '), QByteArray("07 dc 03 04 07 00 00 00 a4 cb 80"));
    DeviceDateTime back;
    QCOMPARE(devCmdGetTimeSettings(s.protocol.get(), &back, error), 0);
    QCOMPARE(back, clock);
    QCOMPARE(back.localDateTime(), QDateTime(QDate(2012, 3, 4), QTime(10, 0, 0)));
    QVERIFY(back.isValid());
}

void TestPayloadCommands::deviceClockReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("empty");
    const QString f = QStringLiteral("struct.pack('>HBBBBBi', %1)");
    QTest::newRow("negative offset") << py(f.arg("2030, 12, 31, 23, 59, 59, -19800000")) << 0
                                     << false;
    QTest::newRow("offset of a day") << py(f.arg("2012, 3, 4, 7, 0, 0, 86400000")) << 0 << true;
    QTest::newRow("13th month") << py(f.arg("2012, 13, 4, 7, 0, 0, 0")) << 0 << true;
    QTest::newRow("10 bytes") << py(f.arg("2012, 3, 4, 7, 0, 0, 0")).left(10)
                              << int(hek_err::BAD_REPLY) << true;
    QTest::newRow("12 bytes") << py(f.arg("2012, 3, 4, 7, 0, 0, 0")) + '\0'
                              << int(hek_err::BAD_REPLY) << true;
}

void TestPayloadCommands::deviceClockReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, code);
    QFETCH(bool, empty);
    QVERIFY(s.reply(21, reply));
    DeviceDateTime clock;
    QString error;
    QCOMPARE(devCmdGetTimeSettings(s.protocol.get(), &clock, error), code);
    QCOMPARE(clock.isEmpty(), empty);
    if (!empty) {
        QCOMPARE(clock.utcDateTime(), QDateTime(QDate(2030, 12, 31), QTime(23, 59, 59), Qt::UTC));
        QCOMPARE(clock.offsetSeconds(), -19800);
    }
}

void TestPayloadCommands::muxerSettings()
{
    const QByteArray packed = py("gzip.compress(b'muxer={\\n rate=5\\n}\\n')");
    QString error;
    QCOMPARE(devCmdWriteMuxerSettings(s.protocol.get(), packed, error), 0);
    QCOMPARE(s.lastPayload(16), packed);
    tree_node* tree = tree_node_new("stale", nullptr);
    QCOMPARE(devCmdReadMuxerSettings(s.protocol.get(), &tree, error), 0);
    QVERIFY(tree);
    QCOMPARE(QByteArray(tree_node_name(tree)), QByteArray("muxer"));
    QCOMPARE(QByteArray(tree_node_child_value(tree, "rate")), QByteArray("5"));
    tree_free(tree);
}

void TestPayloadCommands::muxerSettingsReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("2 bytes") << QByteArray("\x1f\x8b");
    QTest::newRow("not gzip") << QByteArray("muxer {\n}\n");
    QTest::newRow("not a tree") << py("gzip.compress(b'{{{ = ')");
    QTest::newRow("empty") << QByteArray();
}

void TestPayloadCommands::muxerSettingsReply()
{
    QFETCH(QByteArray, reply);
    QVERIFY(s.reply(15, reply));
    tree_node* tree = tree_node_new("stale", nullptr);
    QString error;
    QCOMPARE(devCmdReadMuxerSettings(s.protocol.get(), &tree, error), int(hek_err::BAD_REPLY));
    QCOMPARE(error, kBadReply);
    QVERIFY(!tree);
}

void TestPayloadCommands::muxerServices()
{
    QString error;
    QCOMPARE(devCmdWriteMuxerServices(s.protocol.get(), {}, error), int(hek_err::BAD_ARGUMENT));
    QCOMPARE(error, kBadArgs);
    QCOMPARE(s.sim.requestCount(81), 0);
    const QByteArray list = py("gzip.compress(b'\\xef\\xbb\\xbfservs={\\r\\n}\\r\\n')");
    QCOMPARE(devCmdWriteMuxerServices(s.protocol.get(), list, error), 0);
    QCOMPARE(s.lastPayload(81), list);
    QByteArray back("stale");
    QCOMPARE(devCmdReadMuxerServices(s.protocol.get(), &back, error), 0);
    QCOMPARE(back, list);
    QVERIFY(s.reply(85, {}));
    QCOMPARE(devCmdReadMuxerServices(s.protocol.get(), &back, error), 0);
    QVERIFY(back.isEmpty());
}

void TestPayloadCommands::streamingPort()
{
    const Streaming::StreamingPortConfig config =
        portConfig("10.1.2.3", "255.255.0.0", "00:25:00:00:04:D2", false, 3);
    QVERIFY(config.isValid());
    QString error;
    QCOMPARE(devCmdSetStreamingPortConfig(s.protocol.get(), 2, config, error), 0);
    QCOMPARE(s.lastPayload(24),
             py("struct.pack('>BBB6s4s4s', 2, 0, 3, bytes.fromhex('0025000004d2'),"
                " ipaddress.IPv4Address('10.1.2.3').packed,"
                " ipaddress.IPv4Address('255.255.0.0').packed)"));
    QVERIFY(s.sim.commandOk({{"cmd", "stream_port"}, {"port", 2}, {"link_state", 4}}));
    Streaming::StreamingPortConfig back;
    LinkState state;
    QCOMPARE(devCmdGetStreamingPortConfig(s.protocol.get(), 2, &back, &state, error), 0);
    QCOMPARE(s.lastPayload(23), QByteArray(1, '\x02'));
    QVERIFY(back == config);
    QCOMPARE(back.ip().toString(), QStringLiteral("10.1.2.3"));
    QCOMPARE(state.value(), 4);
    QCOMPARE(devCmdGetStreamingPortConfig(s.protocol.get(), 2, &back, nullptr, error), 0);
}

void TestPayloadCommands::streamingPortReplyLength_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("code");
    QTest::newRow("16") << 16 << int(hek_err::BAD_REPLY);
    QTest::newRow("17") << 17 << 0;
    QTest::newRow("18") << 18 << int(hek_err::BAD_REPLY);
    QTest::newRow("0") << 0 << int(hek_err::BAD_REPLY);
}

void TestPayloadCommands::streamingPortReplyLength()
{
    QFETCH(int, length);
    QFETCH(int, code);
    QVERIFY(s.replyLength(23, length));
    Streaming::StreamingPortConfig back(1234, 193);
    const Streaming::StreamingPortConfig before(back);
    QString error;
    QCOMPARE(devCmdGetStreamingPortConfig(s.protocol.get(), 7, &back, nullptr, error), code);
    QVERIFY(s.replyLength(23, -1));
    if (code != 0) {
        QCOMPARE(error, kBadReply);
        QVERIFY(back == before);
    }
}

void TestPayloadCommands::streamingPortRefused()
{
    QString error;
    const Streaming::StreamingPortConfig noMac =
        portConfig("10.1.2.3", "255.255.0.0", "00:00:00:00:00:00", true, 0);
    const Streaming::StreamingPortConfig badMask =
        portConfig("10.1.2.3", "255.0.255.0", "00:25:00:00:04:D2", true, 0);
    const Streaming::StreamingPortConfig netAddress =
        portConfig("10.1.0.0", "255.255.0.0", "00:25:00:00:04:D2", true, 0);
    for (const auto* c : {&noMac, &badMask, &netAddress}) {
        QCOMPARE(devCmdSetStreamingPortConfig(s.protocol.get(), 0, *c, error),
                 int(hek_err::BAD_ARGUMENT));
        QCOMPARE(error, kBadArgs);
    }
    int id = 0;
    QVERIFY(!badMask.isValid(&error, &id));
    QCOMPARE(id, 201);
    QVERIFY(!netAddress.isValid(&error, &id));
    QCOMPARE(id, 200);
    QCOMPARE(s.sim.requestCount(24), 0);
}

void TestPayloadCommands::streamingPortDefaults()
{
    const Streaming::StreamingPortConfig plain;
    QCOMPARE(plain.ip().value(), 0u);
    QVERIFY(plain.icmp().value());
    QCOMPARE(plain.link().value(), 0);
    const Streaming::StreamingPortConfig factory(0x01020304 + 55, 193);
    QCOMPARE(factory.ip().toString(), QStringLiteral("192.168.1.115"));
    QCOMPARE(factory.mask().toString(), QStringLiteral("255.255.255.0"));
    QCOMPARE(factory.mac().toByteArray().toHex(), QByteArray("00250102033b"));
    QVERIFY(factory.isValid());
    tree_node* node = factory.toNode();
    QCOMPARE(QByteArray(tree_node_name(node)), QByteArray("stream_netconfig"));
    Streaming::StreamingPortConfig read;
    read.fromNode(node);
    tree_free(node);
    QVERIFY(read == factory);
}

void TestPayloadCommands::pidScan()
{
    QVERIFY(s.sim.commandOk({{"cmd", "pids"}, {"pids", QJsonArray{0, 16, 23, 4095, 4096, 8190}}}));
    QString error;
    for (int half = 0; half < 2; ++half) {
        QCOMPARE(devCmdStartPidScan(s.protocol.get(), 5, half == 1, error), 0);
        QCOMPARE(s.lastPayload(86), py(QStringLiteral("bytes([5, %1])").arg(half)));
        QByteArray bitmap("stale");
        QCOMPARE(devCmdReadPidScanResult(s.protocol.get(), &bitmap, error), 0);
        const QString want = half == 0 ? QStringLiteral("[0, 16, 23, 4095]")
                                       : QStringLiteral("[0, 4094]");
        QCOMPARE(pyText("[n for n in range(4096) if bytes.fromhex(a[0])[n // 8] >> (n % 8) & 1]",
                        {QString::fromLatin1(bitmap.toHex())}),
                 want);
    }
}

void TestPayloadCommands::pidScanReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("unpacks to 511") << py("gzip.compress(bytes(511))");
    QTest::newRow("unpacks to 1024") << py("gzip.compress(bytes(1024))");
    QTest::newRow("not gzip") << QByteArray(512, '\0');
    QTest::newRow("empty") << QByteArray();
    // 16 MB of zeros in about 16 KB: refused by its trailer before anything is inflated.
    QTest::newRow("gzip bomb") << py("gzip.compress(bytes(16 << 20), 9)");
}

void TestPayloadCommands::pidScanReply()
{
    QFETCH(QByteArray, reply);
    QVERIFY(s.reply(87, reply));
    QByteArray bitmap("stale");
    QString error;
    QCOMPARE(devCmdReadPidScanResult(s.protocol.get(), &bitmap, error), int(hek_err::BAD_REPLY));
    QCOMPARE(error, kBadReply);
    QVERIFY(bitmap.isEmpty());
}

QTEST_GUILESS_MAIN(TestPayloadCommands)
#include "test_payload_commands.moc"
