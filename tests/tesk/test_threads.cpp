/*
 * Runs the tesk worker threads against a simulated device over UDP and checks what each leaves
 * behind: its error code, the data it read and the requests the simulator logged. One simulator
 * and one device manager serve the whole class, and the simulator is reset before each test. A
 * test first loads boards, network settings or faults into the simulator by JSON command, then
 * gives the thread the manager, runs it to its end and reads the results. Tests that watch or
 * shorten waits also install a device clock before the thread starts.
 */
#include <QtTest>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "device/io/net_io.h"
#include "device/io/sleep.h"
#include "device/model/device_manager.h"
#include "support/devsim.h"
#include "tesk/units/tesk_devices.h"
#include "tesk/units/tesk_threads.h"

using namespace Tesk;

namespace {

constexpr quint32 kSerial = 0x6001;

QJsonObject board(int port, int serial, int kind, const QString& record = QStringLiteral("00052f000000"))
{
    return {{"cmd", "v2_board"}, {"port", port},
            {"board", QJsonObject{{"serial", serial}, {"kind", kind}, {"record", record}}}};
}

// Makes the next `count` answers to one kind of request go wrong. The type and code are those that
// requests() counts, so fault("silent", 3, 0, 2) hits three reads of code 2 and leaves the write
// of code 2 (type 1) alone.
QJsonObject fault(const QString& mode, int count, int type, int code)
{
    return {{"cmd", "v2_fault"}, {"mode", mode}, {"count", count},
            {"types", QJsonArray{type}}, {"codes", QJsonArray{code}}};
}

// Asks the thread to stop during the wait of the given length.
class StopInWait : public ManualDeviceClock
{
public:
    StopInWait(ProgressThread* thread, int waitMs) : m_thread(thread), m_waitMs(waitMs) {}
    // The base call comes first, so the wait is handled as usual and the stop is already requested
    // when the worker comes out of it. Waits of other lengths pass untouched.
    void sleepMs(int ms) override
    {
        ManualDeviceClock::sleepMs(ms);
        if (ms == m_waitMs)
            m_thread->abort();
    }

private:
    ProgressThread* m_thread;
    int m_waitMs;
};

// Returns false if the thread is still running after 60 seconds. Results are read only after this
// returns true, when the worker no longer changes them.
bool runThread(ProgressThread& thread)
{
    thread.start();
    return thread.wait(60000);
}

}  // namespace

// The family's workers against the simulated unit.
class TestThreads : public QObject
{
    Q_OBJECT

private:
    TestSupport::DevSim m_sim;

    // The const return type selects the const operator[] of QJsonObject, which yields a plain
    // value and does not insert a missing key.
    const QJsonObject state() { return m_sim.command({{"cmd", "v2_state"}}); }
    DeviceManager m_manager;

    // Counts by asking the simulator for its state anew, so the number is current at the time of
    // the call. The exact counts expected by the tests rely on the reset in init().
    int requests(int type, int code)
    {
        int n = 0;
        for (const QJsonValue& r : state()["v2_requests"].toArray())
            if (r["type"].toInt() == type && r["code"].toInt() == code)
                ++n;
        return n;
    }

    template <class Thread>
    void prepare(Thread& thread)
    {
        thread.setManager(&m_manager);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Local port 0 lets the system pick a free one, so a run does not depend on a fixed port
        // being available.
        UdpIo::setDefaultLocalPort(0);
        TestSupport::DevSim::Options o;
        o.family = QStringLiteral("tesk");
        o.serial = kSerial;
        o.tcpPort = -1;
        QVERIFY2(m_sim.start(o), qPrintable(m_sim.lastError()));
        auto* unit = new TeskDevices::UnitControlBoard(1345, kSerial, nullptr);
        // The simulator must be running by now, because its address and UDP port are taken from
        // it.
        unit->setIoParams(UdpIo::makeParams(m_sim.address(), m_sim.udpPort()));
        QVERIFY(m_manager.addDevice(unit));
    }

    // QtTest calls this before each test function and each data row, so faults and boards set by
    // one row do not reach the next.
    void init() { QVERIFY(m_sim.reset()); }

    void portSearchReadsOnlyOccupiedPorts()
    {
        QVERIFY(m_sim.commandOk(board(0, 71, 1)));
        QVERIFY(m_sim.commandOk(board(2, 72, 9)));
        MasterConfigReadThread thread(kSerial);
        prepare(thread);
        // The spy is connected before the start, or the first progress values would be lost.
        QSignalSpy values(&thread, &ProgressThread::progressValueChanged);
        QVERIFY(runThread(thread));
        QCOMPARE(thread.errorCode(), 0);
        const SlaveConfig config = thread.config();
        QCOMPARE(config.keys(), (QList<int>{0, 2}));
        QCOMPARE(config[0].type, 1473);
        QCOMPARE(config[0].serial, 71u);
        QCOMPARE(config[0].ioParams.value(QStringLiteral("io_type")), QStringLiteral("noparam_brd"));
        QCOMPARE(config[0].ioParams.value(QStringLiteral("port")), QStringLiteral("0"));
        // A kind with no known type still gets its entry in the result, with type 0, rather than
        // being dropped.
        QCOMPARE(config[2].type, 0);  // board kind 9
        QCOMPARE(requests(0, 3), 2);
        QList<int> seen;
        for (const QList<QVariant>& v : values)
            seen << v.at(0).toInt();
        // Only presence is checked: repeated values, other values and their order do not matter.
        for (int value = 3; value <= 10; ++value)
            QVERIFY2(seen.contains(value), qPrintable(QString::number(value)));
    }

    void portSearchAnswerOfAnotherUnit()
    {
        QVERIFY(m_sim.commandOk(board(1, 71, 2)));
        QVERIFY(m_sim.commandOk(fault("other_address", 1, 0, 3)));
        MasterConfigReadThread thread(kSerial);
        prepare(thread);
        QVERIFY(runThread(thread));
        // One bad answer fails the whole search, and the result stays empty even though port 1
        // holds a board.
        QCOMPARE(thread.errorCode(), hek_err::SERIAL_MISMATCH);
        QVERIFY(thread.config().isEmpty());
    }

    void readsABoardRecord()
    {
        QVERIFY(m_sim.commandOk(board(3, 73, 2, QStringLiteral("00112233"))));
        GetConnectedParamsThread thread(kSerial, 3);
        prepare(thread);
        QVERIFY(runThread(thread));
        QCOMPARE(thread.errorCode(), 0);
        QCOMPARE(thread.boardSerial(), 73u);
        QCOMPARE(thread.boardKind(), quint16(2));
        QCOMPARE(thread.record(), QByteArray::fromHex("00112233"));
        QCOMPARE(requests(0, 1), 0);  // this one connects without the identity check
    }

    void writeReadBackOfAnotherUnit()
    {
        ManualDeviceClock clock;
        ScopedDeviceClock scoped(&clock);
        QVERIFY(m_sim.commandOk(board(4, 74, 1)));
        // The fault is on reads only (type 0), so the write itself succeeds and just the read-back
        // is refused. That is why the simulator holds the new record at the end although the
        // thread reports an error.
        QVERIFY(m_sim.commandOk(fault("other_address", 1, 0, 3)));
        SetConnectedParamsThread thread(kSerial, 4);
        prepare(thread);
        thread.setRequest(74, 1, QByteArray::fromHex("000300050000"));
        QVERIFY(runThread(thread));
        QCOMPARE(thread.errorCode(), hek_err::SERIAL_MISMATCH);
        QVERIFY(thread.readBackRecord().isEmpty());
        QCOMPARE(thread.readBackSerial(), 0u);
        QCOMPARE(clock.sleeps(), QList<int>{2000});
        QCOMPARE(state()["boards"]["4"]["record"].toString(),
                 QStringLiteral("000300050000"));
    }

    void writeCancelledInItsWait()
    {
        QVERIFY(m_sim.commandOk(board(5, 75, 1)));
        SetConnectedParamsThread thread(kSerial, 5);
        prepare(thread);
        // The clock needs the thread's pointer, so it is made after the thread, yet it must be
        // installed before the run.
        StopInWait clock(&thread, SetConnectedParamsThread::ApplyDelayMs);
        ScopedDeviceClock scoped(&clock);
        thread.setRequest(75, 1, QByteArray::fromHex("000100000000"));
        QVERIFY(runThread(thread));
        QCOMPARE(thread.errorCode(), hek_err::CANCELLED);
        QCOMPARE(requests(1, 3), 1);
        QCOMPARE(requests(0, 3), 0);  // no read-back
        QVERIFY(thread.readBackRecord().isEmpty());
    }

    void networkRead()
    {
        QVERIFY(m_sim.commandOk({{"cmd", "v2_network"}, {"ip", "10.9.8.7"},
                                 {"mask", "255.255.0.0"}, {"gw", "10.9.0.1"},
                                 {"mac", "00:11:22:33:44:55"}}));
        ControlPortConfigReadThread thread(kSerial);
        prepare(thread);
        QVERIFY(runThread(thread));
        QCOMPARE(thread.errorCode(), 0);
        QCOMPARE(thread.config().ip.value(), IpAddr(10, 9, 8, 7).value());
        QCOMPARE(thread.config().mask.value(), IpAddr(255, 255, 0, 0).value());
        QCOMPARE(thread.config().gw.value(), IpAddr(10, 9, 0, 1).value());
        // The first octet of the text is the most significant byte of the value.
        QCOMPARE(thread.config().mac.value(), Q_UINT64_C(0x001122334455));
        QCOMPARE(thread.config().port.value(), ushort(0));
    }

    void networkWrite_data()
    {
        QTest::addColumn<bool>("skipCheck");
        QTest::addColumn<QString>("storedGateway");
        QTest::addColumn<int>("silentReads");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("reads");
        QTest::newRow("skip-check ends after the ack") << true << QString() << 0 << 0 << 0;
        QTest::newRow("three passes agree") << false << QString() << 0 << 0 << 3;
        // Silence on the read-backs is not an error: the thread tries three times and still ends
        // with code 0. An answer with different settings, as in the next row, fails at the first
        // read.
        QTest::newRow("all three time out") << false << QString() << 3 << 0 << 3;
        QTest::newRow("another gateway") << false << QStringLiteral("10.5.0.99") << 0
                                         << hek_err::SETTINGS_NOT_CHANGED << 1;
    }

    void networkWrite()
    {
        QFETCH(bool, skipCheck);
        QFETCH(QString, storedGateway);
        QFETCH(int, silentReads);
        QFETCH(int, code);
        QFETCH(int, reads);
        ScaledDeviceClock clock(50);
        ScopedDeviceClock scoped(&clock);
        QVERIFY(m_sim.commandOk({{"cmd", "v2_network"}, {"mac", "00:11:22:33:44:55"}}));
        if (!storedGateway.isEmpty())
            QVERIFY(m_sim.commandOk({{"cmd", "v2_after_write"}, {"gw", storedGateway}}));
        if (silentReads)
            QVERIFY(m_sim.commandOk(fault("silent", silentReads, 0, 2)));
        ControlPortConfig config;
        config.ip = IpAddr(10, 5, 0, 2);
        config.mask = IpAddr(255, 255, 255, 0);
        config.gw = IpAddr(10, 5, 0, 1);
        config.mac = MacAddr(0x001122334455);
        config.port = NetPort(31144);
        // The thread gets a pointer to the config, which is declared first and so outlives it.
        ControlPortConfigWriteThread thread(kSerial, &config);
        prepare(thread);
        thread.setSkipCheckStep(skipCheck);
        QVERIFY(runThread(thread));
        QCOMPARE(thread.errorCode(), code);
        if (code)
            QCOMPARE(thread.errorText(), QStringLiteral("Не удалось изменить настройки устройства"));
        QCOMPARE(requests(1, 2), 1);
        QCOMPARE(requests(0, 2), reads);
        // The address is stored in every row, including the one that ends with an error.
        QCOMPARE(state()["network"]["ip"].toString(),
                 QStringLiteral("10.5.0.2"));
    }

    void unknownSerial()
    {
        // 0x6008 was never added to the manager, so the lookup fails.
        ControlPortConfigReadThread thread(kSerial + 7);
        prepare(thread);
        QVERIFY(runThread(thread));
        QCOMPARE(thread.errorCode(), hek_err::UNSPECIFIED);
        QCOMPARE(thread.errorText(), QStringLiteral("Устройство не найдено"));
    }

    void serialZero()
    {
        // Serial 0 gives a different error from an unknown serial: NO_CONNECTION, not UNSPECIFIED.
        ControlPortConfigReadThread thread(0);
        prepare(thread);
        QVERIFY(runThread(thread));
        QCOMPARE(thread.errorCode(), hek_err::NO_CONNECTION);
    }
};

// The class with Q_OBJECT is defined in this source, so its moc output has to be included after
// it, or the meta-object code would be missing at link time.
QTEST_MAIN(TestThreads)
#include "test_threads.moc"
