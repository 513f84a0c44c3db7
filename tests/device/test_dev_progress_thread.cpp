/*
 * Runs the device worker threads against simulators and checks which commands reach the device,
 * which progress texts appear and which error remains. Small subclasses pass the processor given
 * to work() on to a job; a test sets the manager and the job, starts the thread, waits for its end
 * and then reads the results. Loopback cases talk to DevSim, while the broadcast cases build
 * network namespaces, run MultiSim there and are skipped when the namespaces cannot be created.
 * The default local port, the interface lister and the device clock outlive a single object, so
 * tests that change them put them back.
 */
#include <QElapsedTimer>
#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <functional>
#include <stdexcept>

#include "core/error_codes.h"
#include "core/exception.h"
#include "device/threads/dev_progress_thread.h"
#include "device/model/device.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "device/protocol/device_protocol.h"
#include "device/io/net_io.h"
#include "device/io/sleep.h"
#include "support/devsim.h"
#include "support/netlab.h"
#include "support/netns.h"

namespace {

constexpr int kSimType = 321;  // the simulator's default hardware type
constexpr quint32 kSimSerial = 1234;

// The least a device class needs for DeviceCreatorFullT and the manager. The mixin takes the class
// itself as template argument and so can use these static members without virtual calls.
class SimDevice : public DeviceMixinFullT<SimDevice>
{
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = false;
    static constexpr bool kIsMaster = false;
    using DeviceMixinFullT<SimDevice>::DeviceMixinFullT;
    static const char* classTypeId() { return "test-sim"; }
    static QString classTypeName() { return QStringLiteral("Sim"); }
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return {}; }
};

using Job = std::function<void(DeviceCommandProcessor*)>;

// The job has to be set before start(), because work() reads it on the worker thread without a
// lock. The counter is atomic as it is written there and read by the test.
class Worker : public DevProgressThread
{
public:
    using DevProgressThread::DevProgressThread;
    Job job;
    std::atomic<int> calls{0};

protected:
    void work(DeviceCommandProcessor* processor, bool connected) override
    {
        // Counted before anything can fail, so a job that throws still shows as one call; zero
        // means that the connection failed and work() was not reached.
        ++calls;
        QVERIFY(connected);
        if (job)
            job(processor);
    }
};

// The same harness over DevProgressThread2, which tries UDP broadcast before the stored
// connection. The third constructor argument decides whether work() gets an open session;
// sessionlessWorkerRunsNetworkCommandsOnly passes false.
class Worker2 : public DevProgressThread2
{
public:
    using DevProgressThread2::DevProgressThread2;
    Job job;
    std::atomic<int> calls{0};

protected:
    void work(DeviceCommandProcessor* processor, bool connected) override
    {
        ++calls;
        QVERIFY(connected);
        if (job)
            job(processor);
    }
};

// Reconnects with parameters of its own instead of the stored ones.
class Reconnector : public DevProgressThread2
{
public:
    using DevProgressThread2::DevProgressThread2;
    // Set before start(), like a job. They are handed to reconnectDevice and differ from what the
    // manager holds for the device.
    IoParamMap params;
    int result = -1;

protected:
    void run() override
    {
        // This run() replaces the inherited one, so it must catch everything itself: an exception
        // leaving QThread::run would end the process. The handler stores it as the thread's error,
        // where errorCode() finds it.
        try {
            std::unique_ptr<DeviceProtocolV1> p = reconnectDevice(params, false, true);
            QByteArray reply;
            QString error;
            // The result tells the outcomes apart: 0 is success, -2 means no protocol came back,
            // and -1 stays when an exception cut the attempt short.
            result = p ? p->execute(DeviceCmd::GetNetConfig, {}, reply, error) : -2;
        } catch (...) {
            setErrorFromException(std::current_exception());
        }
    }
    void work(DeviceCommandProcessor*, bool) override {}
};

IoParamMap udp(const QString& host, int port)
{
    return UdpIo::makeParams(QHostAddress(host), quint16(port));
}

// The long command codes the device received, in order.
QList<int> longCodes(const QJsonArray& requests)
{
    QList<int> codes;
    for (const QJsonValue& v : requests) {
        // An entry without a code reads as 0 and is kept; a negative code marks an entry that is
        // left out of the list.
        const int code = v.toObject().value(QStringLiteral("code")).toInt();
        if (code >= 0)
            codes.append(code);
    }
    return codes;
}

// Returns just the result code. The reply and the error text are dropped, since the callers
// compare the code and the commands seen by the simulator.
int execute(DeviceCommandProcessor* p, int code, const QByteArray& payload = {})
{
    QByteArray reply;
    QString error;
    return p->execute(code, payload, ReplyKind::Reply, reply, error);
}

// The well-known answer port inside a lab; the loopback cases go back to any free port.
struct LabPort
{
    // Declared before runInside so that the port is set when the worker opens its socket. The
    // destructor restores 0, the value from initTestCase, even when a failed check leaves the test
    // early.
    LabPort() { UdpIo::setDefaultLocalPort(UdpIo::LocalPort); }
    ~LabPort() { UdpIo::setDefaultLocalPort(0); }
};

// The limit of 60 seconds turns a hanging worker into a test failure. Locals captured by the job
// must outlive this call, which holds because it waits for the thread to end.
void runToEnd(QThread& t)
{
    t.start();
    QVERIFY(t.wait(60000));
}

}  // namespace

class TestDevProgressThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Without a creator for type 321 the manager could not build the devices that the tests
        // add with createDevice.
        DeviceFactory::instance().registerCreator(kSimType, new DeviceCreatorFullT<SimDevice, kSimType>,
                                                  false);
        // Loopback cases share the machine: a free port instead of the well-known one.
        UdpIo::setDefaultLocalPort(0);
    }

    void descriptions()
    {
        // The threads are never started here: the progress range and dialog width must be known
        // before the run, when a dialog is set up.
        Worker w(quint32(5), false);
        QCOMPARE(w.progressState().progressRange, 1);
        Worker2 w2(quint32(5), false, true);
        QCOMPARE(w2.progressState().progressRange, 1);
        QCOMPARE(w2.progressState().dialogWidth, 350);
    }

    // work runs inside the session, between opening (10) and closing (11), also when it throws.
    void workInsideSession_data()
    {
        // A worker can be given a serial number, looked up in the manager, or a device object.
        // Both ways must give the same command sequence, with and without an exception.
        QTest::addColumn<bool>("byDevice");
        QTest::addColumn<bool>("throws");
        QTest::newRow("serial") << false << false;
        QTest::newRow("serial, throwing") << false << true;
        QTest::newRow("device") << true << false;
        QTest::newRow("device, throwing") << true << true;
    }

    void workInsideSession()
    {
        QFETCH(bool, byDevice);
        QFETCH(bool, throws);
        TestSupport::DevSim sim;
        QVERIFY2(sim.start(), qPrintable(sim.lastError()));
        DeviceManager manager;
        QVERIFY(manager.createDevice(kSimType, kSimSerial, udp(sim.address().toString(), sim.udpPort())));
        // This device has no manager behind it and gets its connection parameters directly, so the
        // device rows do not depend on a lookup by serial number.
        SimDevice loose(kSimType, kSimSerial, nullptr);
        loose.setIoParams(udp(sim.address().toString(), sim.udpPort()));

        std::unique_ptr<Worker> w = byDevice ? std::make_unique<Worker>(&loose, true)
                                             : std::make_unique<Worker>(kSimSerial, true);
        w->setDeviceManager(&manager);
        bool sessionOpen = false;
        // Runs on the worker thread. Throwing comes after command 8, so the list below shows
        // whether the session is still closed once the job has failed.
        w->job = [&](DeviceCommandProcessor* p) {
            sessionOpen = p->isApplicationOpen();
            QCOMPARE(execute(p, 8), 0);
            if (throws)
                throw CodeException(QStringLiteral("сбой"), 0x1F4002C);
        };
        QSignalSpy value(w.get(), &ProgressThread::progressValueChanged);
        runToEnd(*w);
        QCOMPARE(w->calls.load(), 1);
        QVERIFY(sessionOpen);
        // Command 2 goes out before the session opens with 10; then come the job's 8 and the
        // closing 11. The list is the same when the job throws.
        QCOMPARE(longCodes(sim.requests()), (QList<int>{2, 10, 8, 11}));
        // A CodeException keeps its own code on the way out of the thread; a normal end leaves 0.
        QCOMPARE(w->errorCode(), throws ? 0x1F4002C : 0);
        // Progress moves once, to 1, which is the full range, and does so for a failed job too.
        QCOMPARE(value.count(), 1);
        QCOMPARE(value.at(0).at(0).toInt(), 1);
    }

    void exceptionsBecomeCodes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("details");
        // What survives depends on the type thrown. A DetailedException keeps code, text and
        // details, a CodeException loses nothing but has no details, and a plain Exception gets
        // the general code 0x1F40002. Anything else, such as an int or std::runtime_error, also
        // gets a general text, so its what() is not shown.
        QTest::newRow("detailed") << 0 << 0x1F40033 << "ответ" << "подробно";
        QTest::newRow("coded") << 1 << 0x1F4002C << "параметры" << "";
        QTest::newRow("plain") << 2 << 0x1F40002 << "просто" << "";
        QTest::newRow("foreign") << 3 << 0x1F40002 << "Неизвестная ошибка" << "";
        QTest::newRow("std") << 4 << 0x1F40002 << "Неизвестная ошибка" << "";
    }

    void exceptionsBecomeCodes()
    {
        QFETCH(int, kind);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(QString, details);
        TestSupport::DevSim sim;
        QVERIFY2(sim.start(), qPrintable(sim.lastError()));
        DeviceManager manager;
        QVERIFY(manager.createDevice(kSimType, kSimSerial, udp(sim.address().toString(), sim.udpPort())));
        Worker w(kSimSerial, false);
        w.setDeviceManager(&manager);
        w.job = [&](DeviceCommandProcessor*) {
            // Each branch throws, so no case falls through into the next.
            switch (kind) {
            case 0:
                throw DetailedException(text, code, details);
            case 1:
                throw CodeException(text, code);
            case 2:
                throw Exception(text);
            case 3:
                throw 42;
            default:
                throw std::runtime_error("x");
            }
        };
        runToEnd(w);
        QCOMPARE(w.errorCode(), code);
        QCOMPARE(w.errorText(), text);
        QCOMPARE(w.errorDetails(), details);
        // The closing command comes last whatever was thrown, foreign types included.
        QCOMPARE(longCodes(sim.requests()).last(), 11);
    }

    void connectionFailures()
    {
        DeviceManager manager;
        // The manager is empty, so the lookup fails before any connection is tried. Worker reports
        // this as 0x1F4001D, while Worker2 below gives the same text with the general code
        // 0x1F40002.
        Worker unknown(quint32(4321), false);
        unknown.setDeviceManager(&manager);
        runToEnd(unknown);
        QCOMPARE(unknown.errorCode(), 0x1F4001D);
        QCOMPARE(unknown.errorText(), QStringLiteral("Устройство не найдено"));
        QCOMPARE(unknown.calls.load(), 0);

        // The cast matters: a bare 0 could also be taken as a null device pointer. Serial number 0
        // counts as missing connection parameters, not as an unknown device.
        Worker2 zero(quint32(0), false, true);
        zero.setDeviceManager(&manager);
        runToEnd(zero);
        QCOMPARE(zero.errorCode(), 0x1F4001D);
        QCOMPARE(zero.errorText(), QStringLiteral("Недопустимые (или не заданы) параметры подключения"));

        Worker2 missing(quint32(4321), false, true);
        missing.setDeviceManager(&manager);
        runToEnd(missing);
        QCOMPARE(missing.errorCode(), 0x1F40002);
        QCOMPARE(missing.errorText(), QStringLiteral("Устройство не найдено"));
        QCOMPARE(missing.calls.load(), 0);
    }

    // Nothing to broadcast on: the configured connection is tried, and its failure is the
    // thread's error.
    void noActiveInterfaceTriesDirect()
    {
        DeviceManager manager;
        QVERIFY(manager.createDevice(kSimType, kSimSerial, udp("127.0.0.1", 9)));
        // The replaced lister reports no interfaces at all, whatever the machine has. The previous
        // one is kept because the setting is global to the tests.
        auto previous = setNetInterfaceLister([] { return QList<NetInterfaceInfo>{}; });
        ScaledDeviceClock fast(50);
        // fast is declared first so that it is destroyed last; the scope object holds its address
        // until then.
        ScopedDeviceClock clock(&fast);
        Worker2 w(kSimSerial, false, true);
        w.setDeviceManager(&manager);
        QStringList progress;
        // A direct connection calls the lambda on the worker thread at the moment of the signal. A
        // queued one would wait for the event loop of the test thread, which is blocked in wait(),
        // and the list would stay empty. Reading it after the thread has ended needs no lock.
        QObject::connect(&w, &ProgressThread::progressTextChanged, &w,
                         [&](const QString& t) { progress << t; }, Qt::DirectConnection);
        runToEnd(w);
        // Put back before the checks, because a failing QCOMPARE leaves the function at once.
        setNetInterfaceLister(previous);
        QCOMPARE(w.errorCode(), 0x1F4001D);
        // The final error has to come from the direct attempt, so it must not be the message about
        // network interfaces from the broadcast stage.
        QVERIFY2(!w.errorText().contains(QStringLiteral("интерфейсы")), qPrintable(w.errorText()));
        QCOMPARE(progress, (QStringList{"Подключение по broadcast UDP...",
                                        "Подключение к UDP 127.0.0.1:9..."}));
        QCOMPARE(w.calls.load(), 0);
    }

    // A machine with only the loopback up (a namespace of the test's own): the device at its
    // configured address 127.0.0.1:31144 is reached directly.
    void loopbackOnlyReachedDirectly()
    {
        TestSupport::TestNetNs ns;
        if (!ns.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + ns.lastError()));
        LabPort labPort;
        bool started = false;
        QString simError;
        int rc = -1;
        int calls = 0;
        int code = -1;
        QString text;
        QStringList progress;
        QList<int> codes;
        // Simulator, manager and worker are all created inside, since the namespace has a loopback
        // of its own. The results are copied to outer variables because these objects end with the
        // lambda; the comparisons follow outside.
        QVERIFY(ns.runInside([&] {
            TestSupport::DevSim sim;
            TestSupport::DevSim::Options o;
            o.udpPort = UdpIo::DevicePort;
            o.tcpPort = 31145;
            started = sim.start(o);
            simError = sim.lastError();
            // Leaves started false; the check after runInside then reports the simulator's error
            // text instead of a failed connection.
            if (!started)
                return;
            DeviceManager manager;
            manager.createDevice(kSimType, kSimSerial, udp("127.0.0.1", UdpIo::DevicePort));
            Worker2 w(kSimSerial, true, true);
            w.setDeviceManager(&manager);
            QObject::connect(&w, &ProgressThread::progressTextChanged, &w,
                             [&](const QString& t) { progress << t; }, Qt::DirectConnection);
            w.job = [&](DeviceCommandProcessor* p) { rc = execute(p, 8); };
            w.start();
            w.wait();
            calls = w.calls;
            code = w.errorCode();
            text = w.errorText();
            codes = longCodes(sim.requests());
        }));
        QVERIFY2(started, qPrintable(simError));
        // A connection failure shows here as zero calls, so the thread's error text is given as
        // the message before the codes are compared.
        QVERIFY2(calls == 1, qPrintable(text));
        QCOMPARE(code, 0);
        QCOMPARE(rc, 0);
        // With no interface to broadcast on, there is no line naming one: the general broadcast
        // text is followed directly by the stored address.
        QCOMPARE(progress, (QStringList{"Подключение по broadcast UDP...",
                                        "Подключение к UDP 127.0.0.1:31144..."}));
        QCOMPARE(codes, (QList<int>{2, 10, 8, 11}));
    }

    // ---- broadcast fallback in a lab of two namespaces ----

    void fallbackReachesMovedDevice()
    {
        TestSupport::NetLab lab;
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        // The device has just moved to another subnet: the host's interface cannot reach it
        // by unicast, and it answers by broadcast.
        QVERIFY2(lab.addLink(1, "10.77.1.1/24", "10.77.9.2/24"), qPrintable(lab.lastError()));
        TestSupport::MultiSim sim;
        QVERIFY2(sim.start(lab, {"--reply", "broadcast", "--device",
                                 R"({"serial": 1234, "hardware_type": 321})"}),
                 qPrintable(sim.lastError()));
        LabPort labPort;
        int rc = -1;
        int calls = 0;
        QString text;
        QStringList progress;
        QVERIFY(lab.host().runInside([&] {
            DeviceManager manager;
            // The stored address lies in the host's own subnet, but the device has left it, so a
            // direct attempt could not succeed.
            manager.createDevice(kSimType, kSimSerial, udp("10.77.1.2", 31144));
            Worker2 w(kSimSerial, true, true);
            w.setDeviceManager(&manager);
            QObject::connect(&w, &ProgressThread::progressTextChanged, &w,
                             [&](const QString& t) { progress << t; }, Qt::DirectConnection);
            w.job = [&](DeviceCommandProcessor* p) { rc = execute(p, 8); };
            w.start();
            w.wait();
            calls = w.calls;
            text = w.errorText();
            // The stored connection is left as it was.
            DeviceLocker lease(&manager, kSimSerial);
            // Connecting by broadcast helps this one session. The manager must still hold the old
            // address, which shows that the worker does not rewrite the device's parameters.
            QCOMPARE(lease.device()->ioParams().value("host"), QStringLiteral("10.77.1.2"));
        }));
        QVERIFY2(calls == 1, qPrintable(text));
        QCOMPARE(rc, 0);
        QCOMPARE(progress.value(0), QStringLiteral("Подключение по broadcast UDP..."));
        QCOMPARE(progress.value(1), QStringLiteral("Подключение по broadcast UDP (h1)..."));
        QCOMPARE(progress.size(), 2);  // no direct attempt
        // MultiSim is asked for its request log while it is still running; the entries have the
        // same form as those of DevSim, so longCodes reads both.
        const QList<int> codes = longCodes(sim.command({{"cmd", "requests"}}).value("requests").toArray());
        QCOMPARE(codes, (QList<int>{2, 10, 8, 11}));
    }

    // The device sits on the interface's own subnet but not at the stored address: the
    // broadcast finds it and the stale address is never tried.
    void fallbackFindsStaleAddressByBroadcast()
    {
        TestSupport::NetLab lab;
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        QVERIFY2(lab.addLink(1, "10.77.1.1/24", "10.77.1.2/24"), qPrintable(lab.lastError()));
        TestSupport::MultiSim sim;
        QVERIFY2(sim.start(lab, {"--device", R"({"serial": 1234, "hardware_type": 321})"}),
                 qPrintable(sim.lastError()));
        LabPort labPort;
        int rc = -1;
        int calls = 0;
        QString text;
        QStringList progress;
        QVERIFY(lab.host().runInside([&] {
            DeviceManager manager;
            manager.createDevice(kSimType, kSimSerial, udp("10.77.1.99", 31144));
            Worker2 w(kSimSerial, false, true);
            w.setDeviceManager(&manager);
            QObject::connect(&w, &ProgressThread::progressTextChanged, &w,
                             [&](const QString& t) { progress << t; }, Qt::DirectConnection);
            w.job = [&](DeviceCommandProcessor* p) { rc = execute(p, 8); };
            w.start();
            w.wait();
            calls = w.calls;
            text = w.errorText();
        }));
        QVERIFY2(calls == 1, qPrintable(text));
        QCOMPARE(rc, 0);
        // Two lines and no "Подключение к UDP" line: once the broadcast has succeeded, the stored
        // connection is skipped.
        QCOMPARE(progress, (QStringList{"Подключение по broadcast UDP...",
                                        "Подключение по broadcast UDP (h1)..."}));
        const QList<int> codes = longCodes(sim.command({{"cmd", "requests"}}).value("requests").toArray());
        QCOMPARE(codes, (QList<int>{2, 10, 8, 11}));
    }

    void sessionlessWorkerRunsNetworkCommandsOnly()
    {
        TestSupport::NetLab lab;
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        QVERIFY2(lab.addLink(1, "10.77.1.1/24", "10.77.1.2/24"), qPrintable(lab.lastError()));
        TestSupport::MultiSim sim;
        QVERIFY2(sim.start(lab, {"--device", R"({"serial": 1234, "hardware_type": 321})"}),
                 qPrintable(sim.lastError()));
        LabPort labPort;
        QList<int> results;
        QVERIFY(lab.host().runInside([&] {
            DeviceManager manager;
            manager.createDevice(kSimType, kSimSerial, udp("10.77.1.2", 31144));
            // The false at the end asks for no session, so the commands 2, 10 and 11 of the other
            // cases do not appear in the log.
            Worker2 w(kSimSerial, false, false);
            w.setDeviceManager(&manager);
            w.job = [&](DeviceCommandProcessor* p) {
                QByteArray block;
                QString error;
                // The block read by the first command is sent back unchanged by the second, so the
                // write is valid and leaves the simulator's settings as they were.
                results << p->execute(DeviceCmd::GetNetConfig, {}, block, error);
                QByteArray ack;
                results << p->execute(DeviceCmd::SetNetConfig.code, block, ReplyKind::Reply, ack, error);
                // Not a network command, so it is refused on the host with NOT_CONNECTED. The
                // simulator's log ends with 8 and 7, which shows that 21 was not sent.
                results << execute(p, 21);
                results << int(p->isOpen());
            };
            w.start();
            w.wait();
        }));
        // The last 0 is isOpen(): the processor reports itself closed even though the two network
        // commands have just worked.
        QCOMPARE(results, (QList<int>{0, 0, hek_err::NOT_CONNECTED, 0}));
        const QList<int> codes = longCodes(sim.command({{"cmd", "requests"}}).value("requests").toArray());
        QCOMPARE(codes, (QList<int>{8, 7}));
    }

    // A device of another type on every interface: the broadcast ends as a time-out and the
    // stored connection is still tried.
    void directAttemptAfterWrongType()
    {
        TestSupport::NetLab lab;
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        QVERIFY2(lab.addLink(1, "10.77.1.1/24", "10.77.1.2/24"), qPrintable(lab.lastError()));
        QVERIFY2(lab.addLink(2, "10.77.2.1/24", "10.77.2.2/24"), qPrintable(lab.lastError()));
        TestSupport::MultiSim sim;
        // Serial 1234 matches but type 322 does not match the stored 321, so the device answers
        // and still cannot be accepted.
        QVERIFY2(sim.start(lab, {"--device", R"({"serial": 1234, "hardware_type": 322})"}),
                 qPrintable(sim.lastError()));
        LabPort labPort;
        QStringList progress;
        int code = 0;
        QString text;
        QVERIFY(lab.host().runInside([&] {
            DeviceManager manager;
            // The stored address sits behind the second link. Both interfaces are tried by
            // broadcast first, and then this address directly.
            manager.createDevice(kSimType, kSimSerial, udp("10.77.2.2", 31144));
            Worker2 w(kSimSerial, false, true);
            w.setDeviceManager(&manager);
            QObject::connect(&w, &ProgressThread::progressTextChanged, &w,
                             [&](const QString& t) { progress << t; }, Qt::DirectConnection);
            w.start();
            w.wait();
            code = w.errorCode();
            text = w.errorText();
        }));
        QCOMPARE(progress,
                 (QStringList{"Подключение по broadcast UDP...", "Подключение по broadcast UDP (h1)...",
                              "Подключение по broadcast UDP (h2)...",
                              "Подключение к UDP 10.77.2.2:31144..."}));
        QCOMPARE(code, 0x1F4001D);
        // The text about mismatched types shows that the direct attempt reached the device and was
        // turned down there, instead of ending in silence.
        QVERIFY2(text.contains(QStringLiteral("несоответствия типов")), qPrintable(text));
    }

    // Nothing answers the broadcast (the device listens on another port): the direct attempt
    // uses the given parameters, and a worker with the stored ones fails.
    void reconnectUsesGivenParameters()
    {
        TestSupport::NetLab lab;
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        QVERIFY2(lab.addLink(1, "10.77.1.1/24", "10.77.1.2/24"), qPrintable(lab.lastError()));
        TestSupport::MultiSim sim;
        // Port 31150 is not the one the broadcast goes to, so the broadcast stage runs out on this
        // device and the given parameters decide the result.
        QVERIFY2(sim.start(lab, {"--udp-port", "31150", "--device", R"({"serial": 1234, "hardware_type": 321})"}),
                 qPrintable(sim.lastError()));
        LabPort labPort;
        ScaledDeviceClock fast(20);
        ScopedDeviceClock clock(&fast);
        int result = -1;
        int storedCode = -1;
        QStringList progress;
        QVERIFY(lab.host().runInside([&] {
            DeviceManager manager;
            // The stored port 31155 has no listener. Success with 31150 can therefore come just
            // from the parameters passed to reconnectDevice.
            manager.createDevice(kSimType, kSimSerial, udp("10.77.1.2", 31155));
            Reconnector r(kSimSerial, false, true);
            r.setDeviceManager(&manager);
            r.params = udp("10.77.1.2", 31150);
            QObject::connect(&r, &ProgressThread::progressTextChanged, &r,
                             [&](const QString& t) { progress << t; }, Qt::DirectConnection);
            r.start();
            r.wait();
            result = r.result;
            // Runs after the successful reconnect and still fails, which shows that the parameters
            // given to Reconnector were used for that attempt and not stored in the manager.
            Worker2 stored(kSimSerial, false, true);
            stored.setDeviceManager(&manager);
            stored.start();
            stored.wait();
            storedCode = stored.errorCode();
        }));
        QCOMPARE(result, 0);
        QCOMPARE(progress.last(), QStringLiteral("Подключение к UDP 10.77.1.2:31150..."));
        QCOMPARE(storedCode, 0x1F4001D);
    }

    void stopDuringFallback()
    {
        TestSupport::NetLab lab;
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        QVERIFY2(lab.addLink(1, "10.77.1.1/24", "10.77.1.2/24"), qPrintable(lab.lastError()));
        TestSupport::MultiSim sim;
        // Nobody answers to serial 1234.
        QVERIFY2(sim.start(lab, {"--device", R"({"serial": 99, "hardware_type": 321})"}),
                 qPrintable(sim.lastError()));
        LabPort labPort;
        ScaledDeviceClock fast(10);
        ScopedDeviceClock clock(&fast);
        int calls = -1;
        int code = -1;
        QStringList progress;
        QVERIFY(lab.host().runInside([&] {
            DeviceManager manager;
            manager.createDevice(kSimType, kSimSerial, udp("10.77.1.2", 31144));
            Worker2 w(kSimSerial, false, true);
            w.setDeviceManager(&manager);
            QObject::connect(&w, &ProgressThread::progressTextChanged, &w,
                             [&](const QString& t) {
                                 // The direct connection runs this on the worker thread just as
                                 // the attempt on h1 is announced, so the stop lands at a fixed
                                 // point and does not depend on timing.
                                 progress << t;
                                 if (t.contains(QStringLiteral("(h1)")))
                                     w.interrupt();
                             },
                             Qt::DirectConnection);
            w.start();
            w.wait();
            calls = w.calls;
            code = w.errorCode();
        }));
        QCOMPARE(calls, 0);
        // An interrupted run is no error: the code stays 0 although work() was not called.
        QCOMPARE(code, 0);
        // No line for the stored address follows, so the stop also prevents the direct attempt.
        QCOMPARE(progress.last(), QStringLiteral("Подключение по broadcast UDP (h1)..."));
        // The broadcast went out and reached the other device.
        const QJsonObject counts = sim.command({{"cmd", "counts"}}).value("counts").toObject();
        // The device with serial 99 counts requests meant for another address. At least one is
        // asked for, since the number of broadcasts sent before the stop is not fixed.
        QVERIFY(counts.value("other_address").toInt() >= 1);
    }
};

// The guiless main creates a QCoreApplication, which is enough for threads and sockets and needs
// no display.
QTEST_GUILESS_MAIN(TestDevProgressThread)
#include "test_dev_progress_thread.moc"
