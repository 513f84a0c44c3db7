// The diagnostic report, reboot, cancel-boot and command-queue workers against the simulator.
// The report is checked against the simulator's flash image and python3-crcmod.

#include "sim_device.h"
#include "support/devsim.h"
#include "support/pyrun.h"

#include "core/error_codes.h"
#include "core/exception.h"
#include "device/commands/flash_commands.h"
#include "device/commands/payload_commands.h"
#include "device/model/device.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "device/io/net_io.h"
#include "device/io/sleep.h"
#include "device/threads/command_queue_thread.h"
#include "device/threads/read_report_thread.h"
#include "device/threads/reboot_threads.h"

#include <QJsonArray>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

using namespace SimWorkers;

namespace {

// Sleeps return at once; the sleep that reaches `stopAtMs` of slept time stops the thread, as a
// user's Cancel at that moment would.
class StopAtClock : public ManualDeviceClock
{
public:
    // Keeps a bare pointer to the thread and never deletes it, so the thread has to outlive every
    // sleep made through this clock.
    StopAtClock(ProgressThread* thread, qint64 stopAtMs) : m_thread(thread), m_stopAtMs(stopAtMs) {}
    void sleepMs(int ms) override
    {
        // The base call comes first so that the total tested below includes this sleep. With 500
        // ms sleeps and a limit of 1700, the totals run 500, 1000, 1500, 2000, and the fourth
        // sleep aborts.
        ManualDeviceClock::sleepMs(ms);
        if (sleptMs() >= m_stopAtMs)
            m_thread->abort();
    }

private:
    ProgressThread* m_thread;
    qint64 m_stopAtMs;
};

class MasterBoard : public Device
{
public:
    MasterBoard(quint32 serial) : Device(385, serial, nullptr) {}
    bool hasSerialNumber() const override { return true; }
    bool isMaster() const override { return true; }
    bool canBeSlave() const override { return false; }
    int slavePortCount() const override { return 6; }
    const char* typeId() const override { return "control_brd"; }
};

// The port is read at the time of the call, so initTestCase() starts the simulator before using
// this.
IoParamMap udp(TestSupport::DevSim& sim)
{
    return UdpIo::makeParams(sim.address(), sim.udpPort());
}

// Request codes in log order. Entries without a code read as 0 and the short packets are logged
// under a negative code (see cancelBoot()), so the positive test drops both and leaves only
// ordinary commands.
QList<int> codes(const QJsonArray& log)
{
    QList<int> out;
    for (const QJsonValue& v : log)
        if (v.toObject().value("code").toInt() > 0)
            out << v.toObject().value("code").toInt();
    return out;
}

// Lengths asked for by the memory reads (the second u32 after the guard word).
QList<int> readLengths(const QJsonArray& log)
{
    QList<int> out;
    for (const QJsonValue& v : log) {
        const QJsonObject r = v.toObject();
        if (r.value("code").toInt() == kCmdReadMemoryBlock) {
            // The log holds payloads as hex text. After decoding, the guard word is at offset 0,
            // the first u32 at 4 and the length at 8, big-endian.
            const QByteArray p = QByteArray::fromHex(r.value("payload").toString().toLatin1());
            out << int(qFromBigEndian<quint32>(p.constData() + 8));
        }
    }
    return out;
}

// A read command that runs a hook while it parses (the worker is then running).
class Probe : public DeviceReadCommand
{
public:
    // The hook may be left out: an empty std::function tests false in parseReply() and is skipped.
    explicit Probe(int code, std::function<void()> hook = {})
        : DeviceReadCommand(code, ReplyKind::ReplyAndAck), hook(std::move(hook))
    {
    }
    void parseReply(const QByteArray& reply) override
    {
        // The parameter hides the member, hence this->. The reply is stored before the hook runs,
        // so a hook can already look at it.
        this->reply = reply;
        if (hook)
            hook();
    }
    std::function<void()> hook;
    QByteArray reply;
};

}  // namespace

// One simulator process state and one manager serve all tests, while init() brings the simulator
// back to a known state and builds a new device. Report tests reach their device through the
// manager by serial number; the reboot, cancel and queue tests pass theirs in directly.
class TestDeviceThreads : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    DeviceManager manager;
    std::unique_ptr<SimDevice> device;

    bool flash(int size)
    {
        // The size doubles as the seed, so a given size asks for the same contents on each run.
        return sim.commandOk({{"cmd", "flash"}, {"size", size}, {"seed", size}});
    }
    QByteArray image()
    {
        return QByteArray::fromHex(
            sim.command({{"cmd", "flash"}, {"dump", true}}).value("data").toString().toLatin1());
    }

private slots:
    void initTestCase()
    {
        // The creator has to be registered before createDevice() below can build a device of this
        // type, and the simulator has to be running before udp() asks for its port.
        DeviceFactory::instance().registerCreator(
            kSimType, new DeviceCreatorFullT<SimDevice, kSimType>, false);
        UdpIo::setDefaultLocalPort(0);
        QVERIFY2(sim.start(), qPrintable(sim.lastError()));
        QVERIFY(manager.createDevice(kSimType, kSimSerial, udp(sim)));
    }
    // Qt Test runs this before each test function and again for each data row, so rows do not
    // inherit the device of the row before.
    void init()
    {
        QVERIFY(sim.reset());
        QVERIFY(sim.setIdentity({{"max_packet", 65535}}));
        device = std::make_unique<SimDevice>(kSimType, kSimSerial, nullptr);
        device->setIoParams(udp(sim));
    }

    void reportBlocks_data();
    void reportBlocks();
    void reportFailures_data();
    void reportFailures();
    void reportFromBootLoader();

    void reboot();
    void cancelBoot();
    void cancelBootHoldsBootLoader_data();
    void cancelBootHoldsBootLoader();
    void cancelBootOpenFails();
    void cancelBootThroughMaster();

    void queueResults();
    void queueStopBeforeSecond();
    void queueFailure();
    void queueEmpty();
};

// Lengths follow from splitting the size into 4096-byte blocks with the remainder last: 4097 gives
// 4096 and 1.
void TestDeviceThreads::reportBlocks_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("lengths");
    QTest::addColumn<QList<int>>("progress");  // values after stage 9 began
    QTest::newRow("4096: one block") << 4096 << QList<int>{4096} << QList<int>{4096};
    QTest::newRow("4097: two") << 4097 << QList<int>{4096, 1} << QList<int>{4096, 4097};
    QList<int> twenty;
    for (int i = 0; i < 20; ++i)
        twenty << 4096;
    // Progress is not signalled for each block here: it is expected after blocks 1, 9 and 17, that
    // is every eighth from the first, and after the last one, so the bar ends at 81920.
    QTest::newRow("20 blocks") << 20 * 4096 << twenty
                               << QList<int>{4096, 9 * 4096, 17 * 4096, 20 * 4096};
}

void TestDeviceThreads::reportBlocks()
{
    QFETCH(int, size);
    QFETCH(QList<int>, lengths);
    QFETCH(QList<int>, progress);
    QVERIFY(flash(size));
    QVERIFY(sim.resetCounts());
    ReadReportThread t(kSimSerial);
    t.setDeviceManager(&manager);
    QCOMPARE(t.progressState().progressRange, 0);
    QCOMPARE(t.progressState().dialogWidth, 380);
    QVERIFY(t.progressState().canCancel);
    // A spy records only what is emitted after it is built, so both are set up before the run.
    QSignalSpy values(&t, &ProgressThread::progressValueChanged);
    QSignalSpy range(&t, &ProgressThread::progressRangeChanged);
    runToEnd(t);
    QCOMPARE(t.errorCode(), 0);
    QCOMPARE(t.report(), image());
    // Second opinion on the data: Python computes the CRC from the report bytes on stdin,
    // independently of the C++ code, and the simulator gives the one for its flash.
    const QString crc = TestSupport::runPython(
        "import sys, crcmod.predefined\n"
        "sys.stdout.write(str(crcmod.predefined.mkCrcFun('crc-32-mpeg')(sys.stdin.buffer.read())))",
        t.report());
    // JSON numbers arrive as doubles. A CRC above 2147483647 would not fit toInt(), and the
    // default number format would shorten it to something like 4.29497e+09; 'f' with no decimals
    // prints all digits, as Python's str() does.
    QCOMPARE(crc, QString::number(sim.command({{"cmd", "flash"}}).value("crc").toDouble(), 'f', 0));
    QCOMPARE(readLengths(sim.requests()), lengths);
    QList<int> seen;
    // The smallest byte count in the rows is 4096, so dropping 0 and 1 removes early stage values
    // without losing block progress.
    for (const QList<QVariant>& v : values)
        if (v.at(0).toInt() > 1)
            seen << v.at(0).toInt();
    QCOMPARE(seen, progress);
    // The range starts at 0 and ends as the byte count, which makes the last progress value equal
    // to the range.
    QCOMPARE(range.last().at(0).toInt(), size);
    // The full exchange in order. Flash access is switched off (208) before the first memory read,
    // and there is one 182 per block, so the 4097-byte row has two.
    QCOMPARE(codes(sim.requests()),
             (QList<int>{2, 10, 200, 180, 207, 205, 206, 201, 208, 183} + QList<int>(lengths.size(), 182)
              + QList<int>{190, 11}));
    QCOMPARE(sim.command({{"cmd", "payload_state"}}).value("flash_access").toBool(), false);
}

void TestDeviceThreads::reportFailures_data()
{
    QTest::addColumn<QString>("fault");     // flash_fault mode, or "<code>" scripted to fail
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("offSent");      // 208 went out
    QTest::addColumn<int>("reads");         // memory reads made
    const QString checksum = QString::fromUtf8("Ошибка контрольной суммы");
    // Expected message text; within this function the name hides the simulator member.
    const QString sim = QString::fromUtf8("Ошибка устройства: сбой");
    QTest::newRow("memory checksum: stops at stage 8") << "memory_checksum"
                                                       << int(hek_err::CHECKSUM_ERROR) << checksum
                                                       << true << 0;
    // The 6000-byte image takes two reads, 4096 and 1904 bytes. Both must finish before the CRC
    // over the whole can fail.
    QTest::newRow("final CRC") << "read_corrupt" << int(hek_err::CHECKSUM_ERROR) << checksum
                               << true << 2;
    QTest::newRow("flash information") << "info_length" << int(hek_err::UNSPECIFIED)
                                       << QString::fromUtf8("Недопустимый ответ от устройства")
                                       << false << 0;
    // The border between the rows: if 207 itself fails there is nothing to switch off, but from
    // 205 onwards a failure must still be followed by 208.
    QTest::newRow("stage 3 fails: never switched on") << "207" << 0x1F4002C << sim << false << 0;
    QTest::newRow("stage 4 fails: switched off") << "205" << 0x1F4002C << sim << true << 0;
    QTest::newRow("stage 5 fails: switched off") << "206" << 0x1F4002C << sim << true << 0;
    QTest::newRow("stage 6 fails: switched off") << "201" << 0x1F4002C << sim << true << 0;
    QTest::newRow("stage 9 fails") << "182" << 0x1F4002C << sim << true << 1;
}

void TestDeviceThreads::reportFailures()
{
    QFETCH(QString, fault);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(bool, offSent);
    QFETCH(int, reads);
    QVERIFY(flash(6000));
    bool isCode = false;
    // A fault mode such as "read_corrupt" is no number, so toInt() clears isCode and the row goes
    // to flash_fault; "207" is scripted as a failing command.
    const int failing = fault.toInt(&isCode);
    if (isCode) {
        QJsonObject step{{"status", 0x1F4002C}, {"text", QString::fromUtf8("сбой")}};
        QVERIFY(sim.setScript(failing, QJsonArray{step}));
    } else {
        QVERIFY(sim.commandOk({{"cmd", "flash_fault"}, {"mode", fault}, {"length", 211}}));
    }
    QVERIFY(sim.resetCounts());
    ReadReportThread t(kSimSerial);
    t.setDeviceManager(&manager);
    runToEnd(t);
    QCOMPARE(t.errorCode(), code);
    QCOMPARE(t.errorText(), text);
    QCOMPARE(sim.requestCount(kCmdFlashAccessOff) > 0, offSent);
    QCOMPARE(sim.requestCount(kCmdReadMemoryBlock), reads);
    // Holds for each row, including those where 208 is not sent because access was never switched
    // on.
    QCOMPARE(sim.command({{"cmd", "payload_state"}}).value("flash_access").toBool(), false);
    // Both blocks were read in this row, yet data that failed the CRC must not be handed out as a
    // report.
    if (fault == QLatin1String("read_corrupt"))
        QVERIFY(t.report().isEmpty());
    QCOMPARE(codes(sim.requests()).last(), 11);  // the session is closed
}

// The same report has to come through when the simulator says its application is not running. The
// 100 bytes fit in one block.
void TestDeviceThreads::reportFromBootLoader()
{
    QVERIFY(flash(100));
    QVERIFY(sim.setIdentity({{"application", false}}));
    ReadReportThread t(kSimSerial);
    t.setDeviceManager(&manager);
    runToEnd(t);
    QCOMPARE(t.errorCode(), 0);
    QCOMPARE(t.report(), image());
}

void TestDeviceThreads::reboot()
{
    // A "pending" answer to 191 must count as success: the thread ends without an error and does
    // not send the command again.
    QVERIFY(sim.setScript(191, QJsonArray{QJsonObject{{"status", "pending"}}}));
    RebootThread t(device.get());
    QCOMPARE(t.progressState().progressRange, 2);
    QVERIFY(t.progressState().canCancel);
    QSignalSpy values(&t, &ProgressThread::progressValueChanged);
    QSignalSpy texts(&t, &ProgressThread::progressTextChanged);
    runToEnd(t);
    QCOMPARE(t.errorCode(), 0);
    QCOMPARE(values.last().at(0).toInt(), 2);
    QCOMPARE(texts.last().at(0).toString(), QString::fromUtf8("Перезагрузка устройства"));
    QCOMPARE(sim.requestCount(191), 1);

    // A refusal, by contrast, must surface as the thread's error code unchanged.
    QVERIFY(sim.setScript(191, QJsonArray{QJsonObject{{"status", 0x1F4002C}}}));
    RebootThread refused(device.get());
    runToEnd(refused);
    QCOMPARE(refused.errorCode(), 0x1F4002C);
}

void TestDeviceThreads::cancelBoot()
{
    // The second argument is the interval between packets in ms, as the recorded sleeps below
    // confirm.
    CancelBootThread t(device.get(), 500);
    t.setDirectParams(udp(sim));
    QCOMPARE(t.progressState().progressRange, 0);
    QVERIFY(t.progressState().canCancel);
    QSignalSpy texts(&t, &ProgressThread::progressTextChanged);
    // Cancelled after 1.7 s: sent at 0, 0.5, 1.0 and 1.5 s.
    StopAtClock clock(&t, 1700);
    {
        // The clock stays installed until wait() returns, since the worker sleeps through it until
        // its last step. The 5000 ms is real time and only guards against a hang.
        ScopedDeviceClock scope(&clock);
        t.start();
        QVERIFY(t.wait(5000));
    }
    // A packet precedes each sleep, so four sleeps mean four packets; the abort during the fourth
    // sleep prevents a fifth.
    QCOMPARE(t.sentCount(), 4);
    QCOMPARE(clock.sleeps(), (QList<int>{500, 500, 500, 500}));
    // The datagrams may still be on their way to the simulator.
    QTRY_COMPARE(sim.counts().value("short3").toInt(), 4);
    // A set, so repeated tag bytes collapse into one; three different values out of four packets
    // still pass.
    QSet<int> tags;
    for (const QJsonValue& v : sim.requests()) {
        const QJsonObject r = v.toObject();
        if (r.value("code").toInt() == -3) {
            QCOMPARE(r.value("address").toInt(), int(kSimSerial));
            QCOMPARE(r.value("data").toString(), QStringLiteral("000000"));
            tags << r.value("tag").toInt();
        }
    }
    QVERIFY(tags.size() >= t.sentCount() - 1);  // fresh bytes (one repeat in 256 may happen)
    QCOMPARE(texts.last().at(0).toString(),
             QString::fromUtf8("Отправлено: %1").arg(t.sentCount()));
    // Cancelling works by short packets alone, with no ordinary command sent alongside.
    QCOMPARE(sim.longRequestCount(), 0);
}

void TestDeviceThreads::cancelBootHoldsBootLoader_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancel packets hold it") << true;
    QTest::newRow("without them it starts") << false;
}

void TestDeviceThreads::cancelBootHoldsBootLoader()
{
    QFETCH(bool, cancel);
    // The simulated boot lasts 800 ms. The thread sends every 100 ms, well inside that time, and
    // the 1200 ms wait outlasts it, so the application would be up by then if nothing held it.
    // Sleeps are real here because the simulator keeps its own time.
    QVERIFY(sim.commandOk({{"cmd", "boot"}, {"ms", 800}}));
    RebootThread reboot(device.get());
    runToEnd(reboot);
    QCOMPARE(reboot.errorCode(), 0);
    // Confirms that the reboot left the application stopped; otherwise the final check would prove
    // nothing.
    QCOMPARE(sim.command({{"cmd", "payload_state"}}).value("application").toBool(), false);
    CancelBootThread t(device.get(), 100);
    t.setDirectParams(udp(sim));
    if (cancel)
        t.start();
    QTest::qWait(1200);
    // In the row without cancel packets the thread was never started; QThread::wait() returns true
    // at once for such a thread, so both rows share this ending.
    t.abort();
    QVERIFY(t.wait(5000));
    const QJsonObject state = sim.command({{"cmd", "payload_state"}});
    QCOMPARE(state.value("application").toBool(), !cancel);
    QCOMPARE(state.value("boot_held").toBool(), cancel);
}

void TestDeviceThreads::cancelBootOpenFails()
{
    CancelBootThread t(device.get(), 500);
    // A channel that cannot be opened must end the thread with an error before any packet is
    // counted as sent.
    t.setDirectParams({{"io_type", "udp"}, {"host", "0.0.0.0"}, {"port", "31144"}});
    runToEnd(t);
    QCOMPARE(t.errorCode(), int(hek_err::CHANNEL_CLOSED));
    QVERIFY(!t.errorText().isEmpty());
    QCOMPARE(t.sentCount(), 0);
}

void TestDeviceThreads::cancelBootThroughMaster()
{
    TestSupport::DevSim board;
    TestSupport::DevSim::Options o;
    o.family = QStringLiteral("control");
    o.serial = 4321;
    o.hardwareType = 385;
    o.udpPort = -1;
    QVERIFY2(board.start(o), qPrintable(board.lastError()));
    // Port 2 appears in three places that must agree: here, in the slave's io parameters and in
    // addSlave().
    QVERIFY(board.commandOk({{"cmd", "port"}, {"port", 2},
                             {"board", QJsonObject{{"serial", 5555}, {"hardware_type", 897}}}}));
    MasterBoard master(4321);
    master.setIoParams({{"io_type", "tcp"},
                        {"host", board.address().toString()},
                        {"port", QString::number(board.tcpPort())}});
    auto* slave = new SimDevice(897, 5555, nullptr);
    slave->setIoParams({{"io_type", "rs232_brd"}, {"port", "2"}, {"rate", "115200"}});
    master.addSlave(2, slave);
    // No setDirectParams() this time, so the packets have to travel through the slave's master.
    CancelBootThread t(slave, 200);
    // Cancelled after 0.9 s: sent at 0, 0.2, 0.4, 0.6 and 0.8 s.
    StopAtClock clock(&t, 900);
    {
        ScopedDeviceClock scope(&clock);
        t.start();
        QVERIFY(t.wait(10000));
    }
    QCOMPARE(t.errorCode(), int(hek_err::CANCELLED));
    QCOMPARE(t.sentCount(), 5);
    // Asks the main board to pass a counts request on to the board at port 2, so this is the
    // number of short packets that reached the slave itself.
    const auto behind = [&board] {
        return board.command({{"cmd", "board"}, {"port", 2}, {"request", QJsonObject{{"cmd", "counts"}}}})
            .value("counts").toObject().value("short3").toInt();
    };
    QTRY_COMPARE(behind(), 5);
    QCOMPARE(board.counts().value("short3").toInt(), 0);  // nothing went out as a broadcast
}

void TestDeviceThreads::queueResults()
{
    // Both probes are queued under id 1 to show what a repeated id does: each is sent and gets its
    // own reply, but result(1) returns the later one.
    auto first = QSharedPointer<Probe>::create(19);
    auto second = QSharedPointer<Probe>::create(21);
    const MuxerDateTime clock(730500, 5, 1, 1);
    auto write = QSharedPointer<SetDateTimeCmd>::create(clock);
    CommandQueueThread t(device.get(), true);
    t.enqueue(1, first, QStringLiteral("one"), false);
    t.enqueue(1, second, QStringLiteral("two"), false);
    t.enqueue(7, write, QStringLiteral("write"), true);
    QSignalSpy texts(&t, &ProgressThread::progressTextChanged);
    QSignalSpy values(&t, &ProgressThread::progressValueChanged);
    runToEnd(t);
    QCOMPARE(t.errorCode(), 0);
    int code = -1;
    // Filled beforehand so that the check for an empty text proves result() cleared it.
    QString text = QStringLiteral("x");
    QCOMPARE(t.result(1, &code, &text), QSharedPointer<DeviceCommand>(second));
    QCOMPARE(code, 0);
    QVERIFY(text.isEmpty());
    QCOMPARE(second->reply.size(), 11);
    QCOMPARE(first->reply.size(), 10);
    QCOMPARE(t.result(7, &code), QSharedPointer<DeviceCommand>(write));
    // An unknown id gives a null pointer and the UNSPECIFIED code instead of leaving the old code
    // in place.
    QVERIFY(!t.result(99, &code, &text));
    QCOMPARE(code, int(hek_err::UNSPECIFIED));
    QCOMPARE(codes(sim.requests()), (QList<int>{2, 10, 19, 21, 20, 11}));
    QCOMPARE(texts.at(0).at(0).toString(), QStringLiteral("one"));
    // Three commands, yet the last progress value is 4, so the bar counts one step more than the
    // queue holds.
    QCOMPARE(values.last().at(0).toInt(), 4);
    // Compares the bytes the simulator stored with those of the clock, which shows that the write
    // arrived intact and not merely that it was acknowledged.
    QCOMPARE(sim.command({{"cmd", "clock"}}).value("muxer").toString(),
             QString::fromLatin1(clock.toByteArray().toHex()));
}

void TestDeviceThreads::queueStopBeforeSecond()
{
    CommandQueueThread t(device.get(), true);
    // The hook runs while the first command's reply is parsed, so the stop comes in the middle of
    // a command. That command still keeps its result with code 0; the stop takes effect before the
    // second.
    auto first = QSharedPointer<Probe>::create(19, [&t] {
        t.enqueue(9, QSharedPointer<Probe>::create(19), QString(), false);  // running: dropped
        t.abort();
    });
    t.enqueue(1, first, QString(), false);
    t.enqueue(2, QSharedPointer<Probe>::create(19), QString(), false);
    t.enqueue(3, QSharedPointer<Probe>::create(19), QString(), false);
    runToEnd(t);
    QCOMPARE(t.errorCode(), int(hek_err::CANCELLED));
    int code = -1;
    QVERIFY(t.result(1, &code));
    QCOMPARE(code, 0);
    for (int id : {2, 3, 9}) {
        QVERIFY(!t.result(id, &code));
        QCOMPARE(code, int(hek_err::UNSPECIFIED));
    }
    // Commands 2 and 3 are left over. A count of 3 would mean that the late enqueue of id 9 had
    // been accepted.
    QCOMPARE(t.queuedCount(), 2);
    QCOMPARE(sim.requestCount(19), 1);
}

void TestDeviceThreads::queueFailure()
{
    CommandQueueThread t(device.get(), true);
    // The simulator refuses the middle command, 999. Its error becomes the thread's error and also
    // stays readable under its own id.
    t.enqueue(1, QSharedPointer<Probe>::create(19), QString(), false);
    t.enqueue(2, QSharedPointer<Probe>::create(999), QString(), false);
    t.enqueue(3, QSharedPointer<Probe>::create(19), QString(), false);
    runToEnd(t);
    QCOMPARE(t.errorCode(), 0x1F4002C);
    int code = 0;
    QString text;
    QVERIFY(t.result(2, &code, &text));
    QCOMPARE(code, 0x1F4002C);
    QCOMPARE(text, t.errorText());
    QVERIFY(!t.result(3, &code));
    // Only command 3 remains: the failed command has left the queue, and nothing after it was run.
    QCOMPARE(t.queuedCount(), 1);
}

// With nothing queued the thread still opens and closes a session, sends no command in between and
// sets the range just once, to 0.
void TestDeviceThreads::queueEmpty()
{
    CommandQueueThread t(device.get(), true);
    QSignalSpy range(&t, &ProgressThread::progressRangeChanged);
    runToEnd(t);
    QCOMPARE(t.errorCode(), 0);
    QCOMPARE(range.count(), 1);
    QCOMPARE(range.at(0).at(0).toInt(), 0);
    QCOMPARE(codes(sim.requests()), (QList<int>{2, 10, 11}));
}

// Guiless, so a QCoreApplication runs the tests and no display is needed. The .moc include below
// is required because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestDeviceThreads)
#include "test_device_threads.moc"
