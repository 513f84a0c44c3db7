/*
 * Exercises a connection to a slave device that runs through a port of its master, against a
 * simulated control board reached over TCP. Bytes written to the proxy travel to the master as 705
 * requests and are fetched back with 706 polls; opening the proxy first selects and configures the
 * port with 703 and 702. The early tests cover refusals and the choice of transport, the middle
 * ones single opens, writes and reads, and the last ones run the slave's own protocol on top. One
 * simulator serves the whole run, so init puts its ports, scripts and counters back before each
 * test, and the tests rely on counts that start at zero.
 */
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <memory>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/commands/control_port_config.h"
#include "device/model/device.h"
#include "device/model/device_link.h"
#include "device/protocol/device_basic_protocol.h"
#include "device/protocol/device_protocol.h"
#include "device/commands/master_port_commands.h"
#include "device/protocol/master_proxy_io.h"
#include "device/io/sleep.h"
#include "support/devsim.h"

namespace {

// The simulator is started with the same serial number and type, and the serial number also
// appears in the proxy's description, "Device #4321: port N".
constexpr quint32 kMasterSerial = 4321;
constexpr int kMasterType = 385;
constexpr quint32 kSlaveSerial = 5555;
constexpr int kSlaveType = 897;

// Minimal device that can stand on either side of the link: a master with six ports, or a slave
// with none. The last constructor argument makes hasSerialNumber() false, which is needed to test
// a master that cannot carry a connection.
class Board : public Device
{
public:
    Board(HardwareType type, quint32 serial, bool master, bool serialNumber = true)
        : Device(type, serial, nullptr), m_master(master), m_serial(serialNumber)
    {
    }
    bool hasSerialNumber() const override { return m_serial; }
    bool isMaster() const override { return m_master; }
    bool canBeSlave() const override { return !m_master; }
    // Matches the ports 0 to 5 that init resets in the simulator.
    int slavePortCount() const override { return m_master ? 6 : 0; }
    const char* typeId() const override { return m_master ? "control_brd" : "modulator-dvb-s2"; }

private:
    bool m_master;
    bool m_serial;
};

// Builds the parameters of a slave behind a master port. An empty rate leaves the key out
// altogether, which is a different case from a rate of "0"; both must be refused.
IoParamMap slaveParams(int port, const QString& rate = QStringLiteral("115200"))
{
    IoParamMap m{{"io_type", "rs232_brd"}, {"port", QString::number(port)}};
    if (!rate.isEmpty())
        m.insert("rate", rate);
    return m;
}

QJsonObject portState(TestSupport::DevSim& sim, int port)
{
    const QJsonObject s = sim.command({{"cmd", "port_state"}});
    // Ports are found by their position in the array. An index outside it gives an empty object,
    // whose fields then read as 0.
    return s.value("ports").toArray().at(port).toObject();
}

// 705 payloads the control board received, oldest first.
QList<QByteArray> rawWrites(TestSupport::DevSim& sim)
{
    QList<QByteArray> out;
    for (const QJsonValue& v : sim.requests()) {
        const QJsonObject r = v.toObject();
        // The simulator reports payloads as hex text. The decoded bytes still start with the port
        // number, so callers strip one byte to get the data.
        if (r.value("code").toInt() == MasterPortCmd::WriteRaw)
            out << QByteArray::fromHex(r.value("payload").toString().toLatin1());
    }
    return out;
}

}  // namespace

class TestMasterProxy : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    // Replaced by init for each test, so slaves added in one test are not seen by the next.
    std::unique_ptr<Board> master;

private Q_SLOTS:
    // Runs once, before the first test; the simulator then stays up until cleanupTestCase.
    void initTestCase()
    {
        TestSupport::DevSim::Options o;
        o.family = QStringLiteral("control");
        o.serial = kMasterSerial;
        o.hardwareType = kMasterType;
        o.firmware = 0x10300;
        o.udpPort = -1;  // TCP only: the fixed local UDP port is for one test at a time
        QVERIFY2(sim.start(o), qPrintable(sim.lastError()));
    }
    // QtTest calls this before each test function and again for each data row. It undoes what a
    // test may leave behind even when it stopped at a failed check.
    void init()
    {
        QVERIFY(sim.clearFaults());
        // write_goes_in_chunks lowers this limit to 384, so it has to be set back here.
        QVERIFY(sim.setIdentity({{"max_packet", 1028}}));
        QVERIFY(sim.command({{"cmd", "clear_script"}}).value("ok").toBool());
        // A null board takes the simulated slave off the port. silent_port_times_out and
        // slow_master_keeps_slave_wait depend on finding nobody on port 4.
        for (int p = 0; p < 6; ++p)
            QVERIFY(sim.commandOk({{"cmd", "port"}, {"port", p}, {"board", QJsonValue()},
                                   {"status", 0}, {"empty_reads", 0},
                                   {"flush", true}}));
        // Several tests compare absolute counts, such as exactly one request 11, and would fail on
        // requests left from an earlier test.
        QVERIFY(sim.resetCounts());
        master.reset(new Board(kMasterType, kMasterSerial, true));
        master->setIoParams({{"io_type", "tcp"},
                             {"host", sim.address().toString()},
                             {"port", QString::number(sim.tcpPort())}});
    }

    void refusals_before_any_connection_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<IoParamMap>("params");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        const QString bad = QString::fromUtf8("Неверные параметры функции");
        // The port parameters of this row and the next are valid, so the port number alone causes
        // the refusal. 256 no longer fits the single port byte of the requests. Too high a port
        // and a missing slave have separate codes and texts.
        QTest::newRow("port 256") << 256 << slaveParams(0) << 0x1F401F5 << internalErrorText(2346);
        QTest::newRow("slave missing") << -1 << slaveParams(0) << 0x1F401F6
                                       << internalErrorText(2345);
        // The io_type must be "rs232_brd"; a plain "rs232" is refused although port and rate are
        // fine.
        QTest::newRow("wrong transport")
            << 2 << IoParamMap{{"io_type", "rs232"}, {"port", "2"}, {"rate", "115200"}}
            << hek_err::BAD_ARGUMENT << bad;
        QTest::newRow("no rate") << 2 << slaveParams(2, QString()) << hek_err::BAD_ARGUMENT << bad;
        QTest::newRow("rate 0") << 2 << slaveParams(2, "0") << hek_err::BAD_ARGUMENT << bad;
        // 16777216 is the first rate that does not fit the three-byte rate field of request 702.
        QTest::newRow("rate 2^24") << 2 << slaveParams(2, "16777216") << hek_err::BAD_ARGUMENT
                                   << bad;
    }
    void refusals_before_any_connection()
    {
        QFETCH(int, port);
        QFETCH(IoParamMap, params);
        QFETCH(int, code);
        QFETCH(QString, text);
        try {
            connectViaMaster(master.get(), port, params);
            QFAIL("no exception");
        } catch (const CodeException& e) {
            QCOMPARE(e.code, code);
            QCOMPARE(e.message(), text);
        }
        // The arguments have to be checked before the master is contacted: the simulator must have
        // seen neither a request nor a TCP connection.
        QCOMPARE(sim.requestCount(-1), 0);
        QCOMPARE(sim.longRequestCount(), 0);
        QCOMPARE(sim.counts().value("tcp_connections").toInt(), 0);
    }

    // 255 is the highest number that fits the port byte. It is accepted although this master has
    // only six ports, so the port count is not checked at this point, and the returned proxy is
    // not open yet.
    void port_255_accepted()
    {
        QSharedPointer<DeviceIo> io = connectViaMaster(master.get(), 255, slaveParams(255));
        QCOMPARE(io->description(), QStringLiteral("Device #4321: port 255"));
        QCOMPARE(io->params(), slaveParams(255));
        QVERIFY(!io->isOpen());
        // A second proxy for the port reads the same.
        QCOMPARE(connectViaMaster(master.get(), 255, slaveParams(255))->description(),
                 io->description());
        QVERIFY_THROWS_EXCEPTION(CodeException,
                                 connectViaMaster(master.get(), 256, slaveParams(0)));
    }

    void create_for_device()
    {
        // Reached directly: its own transport, nothing opened.
        QSharedPointer<DeviceIo> own = transportForDevice(master.get());
        // A device without a master gets the transport of its own parameters, here the TCP address
        // of the simulator.
        QCOMPARE(own->description(),
                 QStringLiteral("TCP/IP %1:%2").arg(sim.address().toString()).arg(sim.tcpPort()));
        QVERIFY(!own->isOpen());
        // A slave is reached through the port its master lists it under.
        Board m2(kMasterType, kMasterSerial, true);
        m2.setIoParams(master->ioParams());
        auto* s = new Board(kSlaveType, 7, false);
        s->setIoParams(slaveParams(0));
        m2.addSlave(0, s);
        // The port in the text is the one given to addSlave. Asking again must give the same
        // answer, so the first call may not use anything up.
        QCOMPARE(transportForDevice(s)->description(),
                 QStringLiteral("Device #4321: port 0"));
        QCOMPARE(transportForDevice(s)->description(),
                 QStringLiteral("Device #4321: port 0"));
        QCOMPARE(transportForDevice(master.get())->description(), own->description());
        QVERIFY_THROWS_EXCEPTION(CodeException, transportForDevice(nullptr));
        // A master without a serial number of its own cannot carry a connection.
        Board anonymous(kMasterType, 0, true, false);
        auto* t = new Board(kSlaveType, 8, false);
        t->setIoParams(slaveParams(1));
        anonymous.addSlave(1, t);
        try {
            transportForDevice(t);
            QFAIL("no exception");
        } catch (const CodeException& e) {
            QCOMPARE(e.code, hek_err::BAD_ARGUMENT);
            QCOMPARE(e.message(), QString::fromUtf8("Невозможно создать подключение к "
                                                    "устройству, не имеющему серийного номера."));
        }
    }

    // Opening the proxy prepares the port on the master: one 703 selects it and one 702 sets its
    // rate. The rate 57600 differs from the usual 115200 of these tests, which shows that it comes
    // from the slave's parameters.
    void open_sets_up_the_port()
    {
        QSharedPointer<DeviceIo> io = connectViaMaster(master.get(), 2, slaveParams(2, "57600"));
        QString error;
        QCOMPARE(io->open(error), 0);
        const QJsonObject state = sim.command({{"cmd", "port_state"}});
        QCOMPARE(state.value("selected").toInt(), 2);
        const QJsonObject p2 = portState(sim, 2);
        QCOMPARE(p2.value("rate").toInt(), 57600);
        QCOMPARE(p2.value("flag").toInt(), 1);
        QCOMPARE(p2.value("value").toInt(), 0);
        QCOMPARE(sim.requestCount(703), 1);
        QCOMPARE(sim.requestCount(702), 1);
        // Closing ends the master session; the object does not open again.
        io->close();
        // Closing sends one request 11 to the master. After that the proxy is used up: a caller
        // that wants the port again has to create a new one.
        QCOMPARE(sim.requestCount(11), 1);
        QCOMPARE(io->open(error), hek_err::CHANNEL_CLOSED);
        QCOMPARE(error, QString::fromUtf8("Канал связи закрыт"));
    }

    // Builds the proxy by hand around a master session, because connectViaMaster would refuse
    // these parameters before there was a proxy to open. It shows that open() checks them once
    // more by itself.
    void wrong_slave_params_at_open_send_nothing()
    {
        int rc = 0;
        QString error;
        std::unique_ptr<DeviceProtocolV1> session = createDeviceProtocolFromParams(
            0, kMasterSerial, kMasterType, true, true, master->ioParams(), rc, error);
        QVERIFY2(session, qPrintable(error));
        // release() hands the session over to the shared pointer, which is its sole owner from
        // here on.
        MasterProxyIo io(kMasterSerial, QSharedPointer<DeviceProtocolBase>(session.release()));
        io.setPortParams(1, {{"io_type", "rs232"}, {"rate", "115200"}});
        // Creating the session may have sent requests of its own; the counts below are to cover
        // open() only.
        QVERIFY(sim.resetCounts());
        QCOMPARE(io.open(error), hek_err::BAD_ARGUMENT);
        QCOMPARE(error, QString::fromUtf8("Неверные параметры функции"));
        QCOMPARE(sim.longRequestCount(), 0);
        io.setPortParams(1, slaveParams(1, QString()));
        QCOMPARE(io.open(error), hek_err::BAD_ARGUMENT);
        QCOMPARE(sim.longRequestCount(), 0);
    }

    void write_goes_in_chunks()
    {
        // Has to be set before the connection is made, so that the session works with the smaller
        // limit.
        QVERIFY(sim.setIdentity({{"max_packet", 384}}));
        QSharedPointer<DeviceIo> io = connectViaMaster(master.get(), 2, slaveParams(2));
        QString error;
        QCOMPARE(io->open(error), 0);
        QByteArray data;
        // The pattern repeats every 251 bytes, which does not divide the chunk size of 379. The
        // chunks therefore start with different values, 0, 128 and 5, and a swapped or repeated
        // chunk would show in the joined data.
        for (int i = 0; i < 1000; ++i)
            data.append(char(i % 251));
        int code = -1;
        QVERIFY(sim.resetCounts());
        QCOMPARE(io->write(data.constData(), int(data.size()), code, error), 1000);
        QCOMPARE(code, 0);
        const QList<QByteArray> writes = rawWrites(sim);
        QCOMPARE(writes.size(), 3);
        // With a limit of 384, a request carries the port byte and up to 379 data bytes. 1000
        // bytes become 379 + 379 + 242, and write still reports them as one result of 1000.
        QCOMPARE(writes[0].size(), 1 + 379);
        QCOMPARE(writes[1].size(), 1 + 379);
        QCOMPARE(writes[2].size(), 1 + 242);
        QByteArray joined;
        for (const QByteArray& w : writes) {
            QCOMPARE(w.at(0), char(2));
            joined += w.mid(1);
        }
        QCOMPARE(joined, data);
        QCOMPARE(portState(sim, 2).value("written").toInt(), 1000);
        // Nothing to write sends nothing.
        QCOMPARE(io->write(data.constData(), 0, code, error), 0);
        // Still the three requests of the write above.
        QCOMPARE(sim.requestCount(705), 3);
    }

    void reads_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("inject");
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("code");
        QTest::newRow("bytes") << 0 << QByteArray("hello") << 16 << 5 << 0;
        QTest::newRow("more than asked") << 0 << QByteArray("hello") << 3 << 3 << 0;
        QTest::newRow("empty reply") << 0 << QByteArray() << 16 << -1 << int(hek_err::REPLY_TIMEOUT);
        // Bytes and an error can come together: read returns 3 and also sets the code to
        // 0x1F40008. A caller that looks only at the count misses the port error. Without bytes,
        // in the next row, the same status gives -1.
        QTest::newRow("status 1 with bytes") << 1 << QByteArray("abc") << 16 << 3 << 0x1F40008;
        QTest::newRow("status 1 no bytes") << 1 << QByteArray() << 16 << -1 << 0x1F40008;
    }
    void reads()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, inject);
        QFETCH(int, maxCount);
        QFETCH(int, result);
        QFETCH(int, code);
        QSharedPointer<DeviceIo> io = connectViaMaster(master.get(), 2, slaveParams(2));
        QString error;
        QCOMPARE(io->open(error), 0);
        // Done after open(), so that the status and the bytes are met by the read under test.
        QVERIFY(sim.commandOk({{"cmd", "port"}, {"port", 2}, {"status", status},
                               {"inject", QString::fromLatin1(inject.toHex())}}));
        char buf[16];
        // A value that no row expects, so a read that leaves the code unset is noticed.
        int rc = -2;
        QCOMPARE(io->read(buf, maxCount, rc, error), result);
        QCOMPARE(rc, code);
        if (result > 0)
            QCOMPARE(QByteArray(buf, result), inject.left(result));
        if (code == 0x1F40008)
            QCOMPARE(error, internalErrorText(5455));
        if (code == hek_err::REPLY_TIMEOUT)
            QCOMPARE(error, deviceErrorText(hek_err::REPLY_TIMEOUT));
        // One read makes one poll. It does not repeat the request by itself when nothing has
        // arrived; that is left to the protocol above it.
        QCOMPARE(sim.requestCount(706), 1);
    }

    void wholly_empty_reply_is_nothing_yet()
    {
        QSharedPointer<DeviceIo> io = connectViaMaster(master.get(), 2, slaveParams(2));
        QString error;
        QCOMPARE(io->open(error), 0);
        // A reply without even the status word.
        QVERIFY(sim.setScript(706, QJsonArray{QJsonObject{{"status", 0}}}));
        char buf[8];
        int code = 0;
        // A missing status word counts like status 0 without bytes: no data yet, reported as a
        // timeout and not as a malformed reply.
        QCOMPARE(io->read(buf, 8, code, error), -1);
        QCOMPARE(code, hek_err::REPLY_TIMEOUT);
        // A master error reaches the reader with the master's text.
        QVERIFY(sim.setScript(706, QJsonArray{QJsonObject{{"status", 5}, {"text", "Порт занят"}}}));
        QCOMPARE(io->read(buf, 8, code, error), -1);
        // The code from the master is passed on unchanged, unlike a non-zero port status, which is
        // turned into 0x1F40008.
        QCOMPARE(code, 5);
        QVERIFY(error.contains(QString::fromUtf8("Порт занят")));
        QVERIFY(sim.clearScript(706));
    }

    // Runs a complete slave session through the proxy: open, read the network settings, close.
    // Requests are counted on both sides, by the simulated board behind the port and by the
    // master.
    void v1_session_behind_port_2()
    {
        QVERIFY(sim.commandOk({{"cmd", "port"},
                               {"port", 2},
                               {"board", QJsonObject{{"serial", int(kSlaveSerial)},
                                                     {"hardware_type", kSlaveType},
                                                     {"firmware", 0x10006}}},
                               // Empty raw reads before the board's answers show: the slave
                               // protocol polls again.
                               {"empty_reads", 3}}));
        QVERIFY(sim.commandOk({{"cmd", "board"},
                               {"port", 2},
                               {"request", QJsonObject{{"cmd", "netconfig"},
                                                       {"ip", "10.20.30.40"},
                                                       {"port", 31145}}}}));
        auto* slave = new Board(kSlaveType, kSlaveSerial, false);
        slave->setIoParams(slaveParams(2));
        master->addSlave(2, slave);
        int rc = 0;
        QString error;
        std::unique_ptr<DeviceProtocolV1> protocol = openDeviceProtocol(slave, true, true, rc, error);
        QVERIFY2(protocol, qPrintable(error));
        QCOMPARE(rc, 0);
        QVERIFY(protocol->isApplicationOpen());
        QCOMPARE(protocol->deviceInfo().serial, kSlaveSerial);
        QCOMPARE(int(protocol->deviceInfo().hardwareType), kSlaveType);
        // Three polls come back empty by the setup above, so at least a fourth was needed to fetch
        // an answer.
        QVERIFY(sim.requestCount(706) > 3);
        ControlPortConfig config;
        QCOMPARE(protocol->getNetConfig(config, error), 0);
        QCOMPARE(config.ip.toString(), QStringLiteral("10.20.30.40"));
        QCOMPARE(int(config.port.value()), 31145);
        const QJsonObject boardCounts =
            sim.command({{"cmd", "board"}, {"port", 2}, {"request", QJsonObject{{"cmd", "counts"}}}})
                .value("counts").toObject();
        QCOMPARE(boardCounts.value("short").toInt(), 2);  // the query goes out twice
        QCOMPARE(boardCounts.value("10").toInt(), 1);
        QCOMPARE(boardCounts.value("8").toInt(), 1);
        QCOMPARE(portState(sim, 2).value("rate").toInt(), 115200);
        // Ending the slave's protocol closes its session, then the master's.
        protocol.reset();
        const QJsonObject after =
            sim.command({{"cmd", "board"}, {"port", 2}, {"request", QJsonObject{{"cmd", "counts"}}}})
                .value("counts").toObject();
        QCOMPARE(after.value("11").toInt(), 1);
        QCOMPARE(sim.requestCount(11), 1);
        QCOMPARE(sim.session().value("open").toBool(), false);
    }

    // The board's answer arrives together with a port error of the control board: the
    // command fails with that error instead of taking the answer.
    void port_error_fails_the_slave_command()
    {
        QVERIFY(sim.commandOk({{"cmd", "port"},
                               {"port", 2},
                               {"board", QJsonObject{{"serial", int(kSlaveSerial)},
                                                     {"hardware_type", kSlaveType},
                                                     {"firmware", 0x10006}}}}));
        auto* slave = new Board(kSlaveType, kSlaveSerial, false);
        slave->setIoParams(slaveParams(2));
        master->addSlave(2, slave);
        int rc = 0;
        QString error;
        std::unique_ptr<DeviceProtocolV1> protocol = openDeviceProtocol(slave, true, true, rc, error);
        QVERIFY2(protocol, qPrintable(error));
        // Set only after the session is open: the opening would otherwise meet the error and the
        // command under test would never run.
        QVERIFY(sim.commandOk({{"cmd", "port"}, {"port", 2}, {"status", 1}}));
        ControlPortConfig config;
        QCOMPARE(protocol->getNetConfig(config, error), 0x1F40008);
        QCOMPARE(error, deviceErrorText(0x1F40008));
        // The answer is dropped as a whole, so the caller's config stays untouched.
        QVERIFY(config.ip.isNull());
        // The board did answer: its reply came with the error.
        const QJsonObject boardCounts =
            sim.command({{"cmd", "board"}, {"port", 2}, {"request", QJsonObject{{"cmd", "counts"}}}})
                .value("counts").toObject();
        QCOMPARE(boardCounts.value("8").toInt(), 1);
        // The protocol is still open and is closed through this port when the function ends, so
        // the port has to work again by then.
        QVERIFY(sim.commandOk({{"cmd", "port"}, {"port", 2}, {"status", 0}}));
    }

    // A slave's 5000 ms wait holds also when the control board answers each raw read late:
    // the last read through the board gets only what is left of it.
    void slow_master_keeps_slave_wait()
    {
        QSharedPointer<DeviceIo> io =
            connectViaMaster(master.get(), 4, slaveParams(4));  // no board there
        QString error;
        QCOMPARE(io->open(error), 0);
        // Two full polls of 3000 ms would take 6000 ms, beyond the 5700 ms allowed below. The test
        // passes only if the second poll is cut to the 2000 ms left after the first.
        QVERIFY(sim.setDelay(MasterPortCmd::ReadRaw, 3000));
        DeviceBasicProtocol slave(io, kSlaveSerial);
        ShortInfo info;
        QElapsedTimer timer;
        // Started after the port is open, so that only the slave's query is measured.
        timer.start();
        QCOMPARE(slave.getShortInfo(info, error), hek_err::REPLY_TIMEOUT);
        const qint64 took = timer.elapsed();
        // Taken back before the time is checked, so that a failure there does not leave the polls
        // slow.
        QVERIFY(sim.setDelay(MasterPortCmd::ReadRaw, 0));
        QVERIFY2(took < 5000 + 700, qPrintable(QString::number(took)));
    }

    void silent_port_times_out()
    {
        // No board behind port 4: the slave's query is answered by nobody.
        auto* slave = new Board(kSlaveType, kSlaveSerial, false);
        slave->setIoParams(slaveParams(4));
        master->addSlave(4, slave);
        // The scope object holds a pointer to this clock, so the clock is declared first and
        // destroyed last.
        ScaledDeviceClock fast(20);
        ScopedDeviceClock scope(&fast);
        int rc = 0;
        QString error;
        std::unique_ptr<DeviceProtocolV1> protocol = openDeviceProtocol(slave, true, true, rc, error);
        // A failed opening gives a null pointer, and the reason is in rc.
        QVERIFY(!protocol);
        QCOMPARE(rc, hek_err::REPLY_TIMEOUT);
    }

    void cleanupTestCase()
    {
        // Reverse order of the setup: the board goes before the simulator that its parameters
        // point to.
        master.reset();
        sim.stop();
    }
};

QTEST_GUILESS_MAIN(TestMasterProxy)
#include "test_master_proxy.moc"
