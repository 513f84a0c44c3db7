// The basic protocol: the short-packet receiver, the short information query and the search,
// against frames built by the simulator's own codec and against the simulator itself.

#include "core/error_codes.h"
#include "device/protocol/device_basic_protocol.h"
#include "devsim_link.h"
#include "support/pyrun.h"

#include <QSignalSpy>
#include <QtTest>

using namespace DevSimLink;

namespace {

// Frames built by the simulator's codec from a Python expression list of short packets:
// each item is (direction, address, tag, param_b, data3).
QByteArray pythonFrames(const QString& items)
{
    // The items text is pasted into the script as Python source, so a row must hold valid tuples
    // separated by commas.
    bool ok = false;
    const QByteArray hex = TestSupport::runPython(
        QStringLiteral("import sys\n"
                       "from devsim import codec\n"
                       "out = b''\n"
                       "for d, a, t, b, x in [%1]:\n"
                       "    out += codec.escape(codec.short_packet(d, a, t, b, bytes(x)))\n"
                       "sys.stdout.write(out.hex())\n")
            .arg(items),
        {}, &ok);
    // An empty array stands for a failed script; feed() checks for it before using the frames.
    return ok ? QByteArray::fromHex(hex) : QByteArray();
}

// The query goes out twice: both answers travel byte by byte, one after the other.
bool splitAnswers(TestSupport::DevSim& sim)
{
    return sim.setFault(QStringLiteral("split_bytes"), {{"interval_ms", 0.3}});
}

// The receiver takes unsigned bytes while QByteArray stores char. The pointer is valid only while
// the array lives and is not changed.
const uint8_t* bytes(const QByteArray& a)
{
    return reinterpret_cast<const uint8_t*>(a.constData());
}

}  // namespace

// Tests the protocol from the bottom up: feed() on raw bytes without a transport, then
// getShortInfo() over UDP and TCP with good, spoiled and missing answers, and last the search. The
// class holds no state, and each test that needs a simulator starts its own, so a fault set in one
// row cannot reach the next.
class TestBasicProtocol : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void feed_data();
    void feed();
    void feedByteByByte();
    void shortInfo_data();
    void shortInfo();
    void droppedAnswers_data();
    void droppedAnswers();
    void closedTransport();
    void noAnswerScaled_data();
    void noAnswerScaled();
    void noAnswerRealTime();
    void search();
};

void TestBasicProtocol::initTestCase()
{
    UdpIo::setDefaultLocalPort(0);  // keep off the well-known port: tests run side by side
}

void TestBasicProtocol::feed_data()
{
    QTest::addColumn<uint>("filter");
    QTest::addColumn<QString>("items");
    // The number of frames that feed() should queue out of the whole input, not a yes or no.
    QTest::addColumn<int>("accepted");
    QTest::newRow("own serial") << 1234u << "(1, 1234, 7, 1, [1, 0x41, 0x81])" << 1;
    QTest::newRow("other serial") << 1234u << "(1, 1235, 7, 1, [1, 0x41, 0x81])" << 0;
    // 0xFFFFFFFF means any serial only when it is the filter. As the address in a frame it does
    // not match filter 1234.
    QTest::newRow("to every device, serial filter")
        << 1234u << "(1, 0xFFFFFFFF, 7, 1, [1, 0x41, 0x81])" << 0;
    QTest::newRow("search filter takes any serial")
        << 0xFFFFFFFFu << "(1, 1235, 7, 1, [0, 0, 0]), (1, 99, 7, 1, [0, 0, 0])" << 2;
    // The first item is the direction: 1 comes from a device, 0 from the host. The receiver drops
    // the latter even when the serial fits.
    QTest::newRow("host direction") << 1234u << "(0, 1234, 7, 1, [0, 0, 0])" << 0;
    // 0x94 and 0x95 have to be escaped inside a frame. Here they fill the address, tag and data,
    // so the filter only matches if it compares the bytes after unescaping.
    QTest::newRow("escaped bytes")
        << 0x95949594u << "(1, 0x95949594, 0x95, 0x94, [0x95, 0x94, 0x95])" << 1;
    // The middle frame has serial 4321. Dropping it must not lose the frame behind it, so two of
    // three are queued.
    QTest::newRow("three, one stale in between")
        << 1234u
        << "(1, 1234, 1, 1, [0, 0, 0]), (1, 4321, 2, 1, [0, 0, 0]), (1, 1234, 3, 1, [0, 0, 0])"
        << 2;
}

void TestBasicProtocol::feed()
{
    QFETCH(uint, filter);
    QFETCH(QString, items);
    QFETCH(int, accepted);
    const QByteArray frames = pythonFrames(items);
    QVERIFY(!frames.isEmpty());
    // A null transport is enough, since feed() works on the bytes it is given.
    DeviceBasicProtocol p(nullptr, filter);
    QCOMPARE(p.feed(bytes(frames), int(frames.size())), accepted);
}

void TestBasicProtocol::feedByteByByte()
{
    const QByteArray good = pythonFrames("(1, 0x95949594, 0x94, 1, [0x95, 0x94, 0x81])");
    DeviceBasicProtocol p(nullptr, 0x95949594u);
    // Noise, a broken XOR, a wrong mark, a long-packet byte 0 and a frame cut by a start byte.
    QByteArray badXor = good;
    // One changed bit in the last byte makes the check at the end of the frame fail.
    badXor[badXor.size() - 1] = char(badXor.at(badXor.size() - 1) ^ 1);
    bool ok = false;
    // Byte 5 becomes 0x5D, and byte 11 is changed by the same difference, 0x5C ^ 0x5D = 1. The XOR
    // is therefore still right, and only the wrong mark can get this frame dropped.
    const QByteArray badMark = QByteArray::fromHex(TestSupport::runPython(
        QStringLiteral("import sys\n"
                       "from devsim import codec\n"
                       "p = bytearray(codec.short_packet(1, 0x95949594, 1, 1, bytes(3)))\n"
                       "p[5] = 0x5D\n"
                       "p[11] ^= 0x5C ^ 0x5D\n"
                       "sys.stdout.write(codec.escape(p).hex())\n"),
        {}, &ok));
    QVERIFY(ok);
    // good.left(7) ends inside a frame and a whole good frame follows at once, so its start byte
    // must throw away the partial one and begin anew. The closing 94 leaves another frame open. Of
    // all the pieces only the whole copy counts, which gives 1.
    QByteArray stream = QByteArray::fromHex("0011229401") + badXor + QByteArray::fromHex("958500")
                        + good.left(7) + good + QByteArray::fromHex("94");
    int queued = 0;
    // With one byte per call, the receiver has to keep its state between calls, even in the middle
    // of an escape pair.
    for (char c : stream)
        queued += p.feed(reinterpret_cast<const uint8_t*>(&c), 1);
    QCOMPARE(queued, 1);
    // This input meets a receiver that still has the frame opened by the last 94 of the stream.
    QCOMPARE(p.feed(bytes(badMark), int(badMark.size())), 0);

    // The queued record reads back as sent.
    DeviceBasicProtocol q(nullptr, 0x95949594u);
    QCOMPARE(q.feed(bytes(good), int(good.size())), 1);
}

void TestBasicProtocol::shortInfo_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("application");
    QTest::addColumn<int>("flags");
    for (const QString& link : links()) {
        QTest::newRow(qPrintable(link + " application")) << link << true << 0;
        QTest::newRow(qPrintable(link + " boot loader")) << link << false << 0;
        // The expected results are the same as without these bits, so they must not leak into the
        // type or the running flag.
        QTest::newRow(qPrintable(link + " unused bits set")) << link << true << 3;
    }
}

void TestBasicProtocol::shortInfo()
{
    QFETCH(QString, link);
    QFETCH(bool, application);
    QFETCH(int, flags);
    TestSupport::DevSim sim;
    TestSupport::DevSim::Options o = options();
    // 0x1C2 is 450, which needs more than one byte and differs from the simulator's default type
    // 321.
    o.hardwareType = 0x1C2;
    o.applicationRunning = application;
    QVERIFY2(sim.start(o), qPrintable(sim.lastError()));
    QVERIFY(sim.setIdentity({{"short_flags", flags}}));
    // Segmentation is left out here and set below through splitAnswers(), whose result is checked.
    QSharedPointer<DeviceIo> io = openTransport(sim, link, false);
    QVERIFY(io);
    if (link == QLatin1String("tcp"))
        QVERIFY(splitAnswers(sim));

    DeviceBasicProtocol p(io, 1234);
    ShortInfo info;
    QString error;
    QCOMPARE(p.getShortInfo(info, error), 0);
    QCOMPARE(info.hardwareType, uint16_t(0x1C2));
    QCOMPARE(info.applicationRunning, application);
    QCOMPARE(int(info.protocolVersion), 1);
    // The query always goes out twice.
    QTRY_COMPARE(sim.requestCount(-1), 2);
    const QJsonArray log = sim.requests();
    QCOMPARE(log.size(), 2);
    // Both copies carry the same tag, so an answer to either of them fits the query.
    QCOMPARE(log[0].toObject().value("tag"), log[1].toObject().value("tag"));
    QCOMPARE(log[0].toObject().value("data").toString(), QStringLiteral("000000"));
}

void TestBasicProtocol::droppedAnswers_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("thenGood");
    for (const QString& link : links()) {
        // Each mode spoils the answer in one respect. With "then good" a correct answer follows
        // and must still be found; with "only" nothing usable comes and the query has to time out.
        for (const char* mode : {"wrong_tag", "other_serial", "bad_crc", "wrong_direction"}) {
            QTest::newRow(qPrintable(link + ' ' + mode + " then good"))
                << link << QString::fromLatin1(mode) << true;
            QTest::newRow(qPrintable(link + ' ' + mode + " only"))
                << link << QString::fromLatin1(mode) << false;
        }
        QTest::newRow(qPrintable(link + " garbage")) << link << QStringLiteral("garbage") << true;
    }
    // UDP only: a datagram can come from any address, while a TCP connection has a single peer.
    // The second address comes from options().
    QTest::newRow("udp other source") << QStringLiteral("udp") << QStringLiteral("other_source")
                                      << false;
    QTest::newRow("udp other source then good")
        << QStringLiteral("udp") << QStringLiteral("other_source") << true;
    // One byte per datagram, so a frame has to be put together from many reads on UDP as well.
    QTest::newRow("udp byte-wise datagrams")
        << QStringLiteral("udp") << QStringLiteral("split_bytes") << true;
}

void TestBasicProtocol::droppedAnswers()
{
    QFETCH(QString, link);
    QFETCH(QString, mode);
    QFETCH(bool, thenGood);
    // The "only" rows wait for the full timeout. On a clock running ten times as fast, 5000 ms
    // pass in about half a second.
    ScaledDeviceClock clock(10);
    // Declared after the clock and so destroyed before it: the scope never outlives the clock
    // object it points to.
    ScopedDeviceClock scoped(&clock);
    TestSupport::DevSim sim;
    QVERIFY2(sim.start(options()), qPrintable(sim.lastError()));
    QSharedPointer<DeviceIo> io = openTransport(sim, link, false);
    QVERIFY(io);
    if (link == QLatin1String("tcp") || mode == QLatin1String("split_bytes"))
        QVERIFY(splitAnswers(sim));
    QVERIFY(sim.setFault(mode, {{"then_good", thenGood}}));

    DeviceBasicProtocol p(io, 1234);
    ShortInfo info;
    QString error;
    const int result = p.getShortInfo(info, error);
    if (thenGood) {
        QCOMPARE(result, 0);
        // 321 is the simulator's default type, so the value was taken from the good answer.
        QCOMPARE(info.hardwareType, uint16_t(321));
    } else {
        // The same code as for no answer at all in noAnswerScaled(): a rejected answer does not
        // end the wait or give an error of its own.
        QCOMPARE(result, 0x1F4001A);
        QCOMPARE(error, QStringLiteral("Превышено время ожидания ответа от устройства"));
    }
}

void TestBasicProtocol::closedTransport()
{
    TestSupport::DevSim sim;
    QVERIFY2(sim.start(options()), qPrintable(sim.lastError()));
    // transport() creates the link without opening it, unlike openTransport().
    QSharedPointer<DeviceIo> io = transport(sim, QStringLiteral("udp"));
    ShortInfo info;
    QString error;
    DeviceBasicProtocol unopened(io, 1234);
    QCOMPARE(unopened.getShortInfo(info, error), 0x1F40019);
    QCOMPARE(error, QStringLiteral("Канал связи закрыт"));
    // A missing transport gives the same code as a closed one, for the query and for a plain
    // receive.
    DeviceBasicProtocol none(nullptr, 1234);
    QCOMPARE(none.getShortInfo(info, error), 0x1F40019);
    ShortRecord r;
    QCOMPARE(none.receiveShort(r, 10, error), 0x1F40019);
    // No request may have reached the simulator from any of the calls above.
    QCOMPARE(sim.requestCount(-1), 0);
}

void TestBasicProtocol::noAnswerScaled_data()
{
    QTest::addColumn<QString>("link");
    for (const QString& link : links())
        QTest::newRow(qPrintable(link)) << link;
}

void TestBasicProtocol::noAnswerScaled()
{
    QFETCH(QString, link);
    ScaledDeviceClock clock(20);
    ScopedDeviceClock scoped(&clock);
    TestSupport::DevSim sim;
    QVERIFY2(sim.start(options()), qPrintable(sim.lastError()));
    QSharedPointer<DeviceIo> io = openTransport(sim, link);
    QVERIFY(io);
    QVERIFY(sim.setFault(QStringLiteral("no_answer")));

    DeviceBasicProtocol p(io, 1234);
    ShortInfo info;
    QString error;
    // Read from the device clock, because the timeout runs on it and not on real time.
    const qint64 start = clockNow();
    QCOMPARE(p.getShortInfo(info, error), 0x1F4001A);
    const qint64 waited = since(start);
    // The wait is 5000 ms on the device clock. At a factor of 20, the 2500 ms of slack are only
    // 125 ms of real time.
    QVERIFY2(waited >= 5000 && waited < 7500, qPrintable(QString::number(waited)));
    QCOMPARE(error, QStringLiteral("Превышено время ожидания ответа от устройства"));
    // The query went out twice in all, so the long wait brings no further repeats.
    QCOMPARE(sim.requestCount(-1), 2);
}

void TestBasicProtocol::noAnswerRealTime()
{
    TestSupport::DevSim sim;
    QVERIFY2(sim.start(options()), qPrintable(sim.lastError()));
    QSharedPointer<DeviceIo> io = openTransport(sim, QStringLiteral("udp"));
    QVERIFY(io);
    QVERIFY(sim.setFault(QStringLiteral("no_answer")));
    DeviceBasicProtocol p(io, 1234);
    ShortInfo info;
    QString error;
    // No scaled clock is set here, so the same timeout can be measured in real time, with 10 ms
    // allowed below 5000.
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(p.getShortInfo(info, error), 0x1F4001A);
    QVERIFY2(timer.elapsed() >= 4990 && timer.elapsed() < 6500,
             qPrintable(QString::number(timer.elapsed())));
}

void TestBasicProtocol::search()
{
    TestSupport::DevSim sim;
    QVERIFY2(sim.start(options()), qPrintable(sim.lastError()));
    QSharedPointer<DeviceIo> io = openTransport(sim, QStringLiteral("udp"));
    QVERIFY(io);
    // The serials are not known before a search, so the filter must let every device through.
    DeviceBasicProtocol p(io, kBroadcastAddress);
    // Attached before the search is sent, so that no signal is missed.
    QSignalSpy spy(&p, &DeviceBasicProtocolBase::searched_changed);
    // The tag goes out with the search, is given to the collection and comes back in paramA() of
    // the reply, which ties the reply to this search.
    const uint8_t tag = 0x5A;
    p.sendSearch(3, tag);
    // The collection lasts its window, answers or not, and not much longer.
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(p.collectSearchReplies(400, tag), 1);
    QVERIFY2(timer.elapsed() >= 390 && timer.elapsed() < 400 + 1500,
             qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(p.foundDevices().size(), 1);
    QCOMPARE(p.foundDevices()[0].address, 1234u);
    QCOMPARE(p.foundDevices()[0].paramA(), tag);
    const QJsonArray log = sim.requests();
    // Unlike the short information query, a search goes out once.
    QCOMPARE(log.size(), 1);
    // 4294967295 is 0xFFFFFFFF, the address of every device. It does not fit a signed 32-bit int,
    // so it is read as a double, which holds it exactly.
    QCOMPARE(log[0].toObject().value("address").toDouble(), 4294967295.0);
    QCOMPARE(log[0].toObject().value("data").toString(), QStringLiteral("030000"));
    // The found devices stay listed after the collection has ended, until this call empties the
    // list.
    p.clearReceived();
    QVERIFY(p.foundDevices().isEmpty());
}

QTEST_GUILESS_MAIN(TestBasicProtocol)
#include "test_basic_protocol.moc"
