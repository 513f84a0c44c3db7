// The network settings page against the device simulator: page, progress dialog, worker,
// protocol V1, packet codec and UDP/TCP, end to end.
//
// The simulator and the program share a network namespace of the test's own, where the
// addresses 10.77.3.1 and 10.77.4.1 (two subnets) are local. The connection fallback of the
// workers first broadcasts on every interface; the interface list is replaced by one address
// that no interface holds, and the namespace has no route for 255.255.255.255, so that
// broadcast fails at once and the stored connection is used. Needs root; skipped otherwise.

#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLineEdit>
#include <QMutex>
#include <QSpinBox>
#include <QtTest>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include "device/widgets/device_prop_widget.h"
#include "app/netconfig/control_port_config_threads.h"
#include "device/widgets/control_port_config_widget.h"
#include "app/netconfig/device_page_hooks.h"
#include "device/widgets/device_network_page.h"
#include "app/netconfig/net_config_runner.h"
#include "app/startup/hek_application.h"
#include "core/tree_text.h"
#include "device/model/control_port_config_action.h"
#include "device/model/device.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "device/io/net_io.h"
#include "device/io/sleep.h"
#include "gui_base/tline_edit.h"
#include "support/box_script.h"
#include "support/devsim.h"
#include "support/netns.h"

namespace {

constexpr int kType = 321;
constexpr quint32 kSerial = 1234;
// The two addresses lie in different /24 networks, which is what makes the page ask its subnet
// question when one is replaced by the other.
const QString kHostA = QStringLiteral("10.77.3.1");
const QString kHostB = QStringLiteral("10.77.4.1");

class NetIoInfo : public DeviceIoInfo
{
public:
    // Because TCP is among the types, a checked write made over UDP goes on by TCP to the listen
    // port written, as reconnectRefusedOnce() expects.
    TypeSet ioTypes() const override { return {QStringLiteral("tcp"), QStringLiteral("udp")}; }
};

class NetSimDevice : public DeviceMixinFullT<NetSimDevice>
{
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = true;
    static constexpr bool kIsMaster = false;
    using DeviceMixinFullT<NetSimDevice>::DeviceMixinFullT;
    static const char* classTypeId() { return "test-netcfg"; }
    static QString classTypeName() { return QStringLiteral("NetSim"); }
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return QSharedPointer<NetIoInfo>::create(); }
};

class UdpIoInfo : public DeviceIoInfo
{
public:
    // Without TCP in this set the connection must remain on UDP and keep its port, which
    // udpWriteKeepsDevicePort() checks.
    TypeSet ioTypes() const override { return {QStringLiteral("udp")}; }
};

// A kind reached only by UDP, as the simulator's type is.
class UdpSimDevice : public DeviceMixinFullT<UdpSimDevice>
{
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = false;
    static constexpr bool kIsMaster = false;
    using DeviceMixinFullT<UdpSimDevice>::DeviceMixinFullT;
    static const char* classTypeId() { return "test-netcfg-udp"; }
    static QString classTypeName() { return QStringLiteral("UdpSim"); }
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return QSharedPointer<UdpIoInfo>::create(); }
};
// The simulator has to be started with this same number as its hardware type when a UdpSimDevice
// is to talk to it.
constexpr int kUdpType = 322;

// Real sleeps, shortened as asked, and a record of every sleep.
class RecordingClock : public ScaledDeviceClock
{
public:
    explicit RecordingClock(int factor) : ScaledDeviceClock(factor) {}
    // The time asked for is recorded, not the shortened one, so tests compare nominal delays
    // whatever the factor. The lock is released before sleeping, so a long sleep on one thread
    // does not hold up sleeps() on another.
    void sleepMs(int ms) override
    {
        {
            QMutexLocker lock(&m_mutex);
            m_sleeps << ms;
        }
        ScaledDeviceClock::sleepMs(ms);
    }
    // Returns a copy made under the lock, since the workers sleep and record on their own threads.
    QList<int> sleeps() const
    {
        QMutexLocker lock(&m_mutex);
        return m_sleeps;
    }

private:
    mutable QMutex m_mutex;
    QList<int> m_sleeps;
};

// The port is stored as text, and the map has exactly these three keys. Tests compare it with the
// whole of ioParams(), so an additional key in the device would fail them.
IoParamMap connection(const QString& type, const QString& host, int port)
{
    return {{QStringLiteral("io_type"), type}, {QStringLiteral("host"), host},
            {QStringLiteral("port"), QString::number(port)}};
}

// The simulator logs short queries under a negative code, and these are dropped: -1, -1, 7, -1,
// -1, 8 becomes 7, 8. An entry without a code would count as 0 and stay in the list.
QList<int> longCodes(const QJsonArray& requests)
{
    QList<int> codes;
    for (const QJsonValue& v : requests) {
        const int code = v.toObject().value(QStringLiteral("code")).toInt();
        if (code >= 0)
            codes.append(code);
    }
    return codes;
}

// The mask and the MAC are the same for all configurations. The MAC matches the test device: its
// first bytes 01:41 are 321, the value of kType, and its last bytes 04:D2 are 1234, the value of
// kSerial.
ControlPortConfig configOf(const QString& ip, const QString& gw, int port)
{
    ControlPortConfig c;
    c.ip.fromString(ip);
    c.mask.fromString(QStringLiteral("255.255.255.0"));
    c.gw.fromString(gw);
    c.mac.fromString(QStringLiteral("01:41:00:00:04:D2"));
    c.port.setValue(ushort(port));
    return c;
}

// copySettingsNode() hands out a copy that has to be freed here. With no node stored, the result
// is what fromNode() makes of null, so a test that cares about absence must ask for "present" and
// not judge by the values.
ControlPortConfig deviceNetConfig(Device* dev, bool* present = nullptr)
{
    ControlPortConfig c;
    tree_node* node = dev->copySettingsNode("netconfig");
    if (present)
        *present = node != nullptr;
    c.fromNode(node);
    tree_free(node);
    return c;
}

// Progress texts of the write workers, caught on the worker thread.
struct ProgressLog
{
    // Texts are added on the worker thread through a direct connection and read on the GUI thread,
    // hence the lock on both sides.
    QMutex mutex;
    QStringList texts;
    void add(const QString& t)
    {
        QMutexLocker lock(&mutex);
        texts << t;
    }
    QStringList all()
    {
        QMutexLocker lock(&mutex);
        return texts;
    }
};

}  // namespace

// A typical test creates a device in the manager, opens DevicePropWidget, fills the network page
// and calls handleAction() with 64 to read or 128 to write. It then compares independent
// witnesses: the page with its change mark, the "netconfig" node of the device, its connection
// parameters, and the simulator's log and stored block. The message boxes are answered and
// recorded by a BoxScript, which must exist before the action. init() and cleanup() give each test
// a new simulator and leave no device behind.
class TestNetConfig : public QObject
{
    Q_OBJECT

private:
    TestSupport::TestNetNs ns;
    // Descriptor of the namespace the GUI thread started in, kept open for the way back. It is -1
    // as long as no namespace has been entered.
    int homeNs = -1;
    bool ready = false;
    QString skipReason;
    NetInterfaceLister previousLister;
    std::unique_ptr<TestSupport::DevSim> sim;
    // Belongs to the manager, so it is valid only until the device is removed. cleanup() removes
    // the device and clears the pointer.
    Device* dev = nullptr;

    DeviceManager* manager() { return HekApplication::instance()->deviceManager; }

    // A fresh device of the simulator's serial, connected as given.
    void makeDevice(const IoParamMap& io)
    {
        // The result is ignored on purpose, because usually there is no device with this serial to
        // remove.
        QString error;
        manager()->removeDevice(kSerial, error);
        QVERIFY(manager()->createDevice(kType, kSerial, io));
        DeviceLocker lease(manager(), kSerial);
        dev = lease.device();
        QVERIFY(dev);
    }

    // The cast is unchecked and relies on the page id. The page comes from the hooks that
    // initTestCase() installs.
    DeviceNetworkPage* pageOf(DevicePropWidget& w)
    {
        return static_cast<DeviceNetworkPage*>(w.findPage("net_settings_page"));
    }

    // Values go in through the editors, as a user would enter them, which marks the page as
    // changed. A test that needs an unchanged page calls setChanged(false) afterwards.
    void enterConfig(DeviceNetworkPage* page, const ControlPortConfig& c)
    {
        ControlPortConfigWidget* w = page->configWidget();
        w->ipEdit()->setText(c.ip.toString());
        w->maskEdit()->setText(c.mask.toString());
        w->gatewayEdit()->setText(c.gw.toString());
        w->macEdit()->setText(c.mac.toString());
        w->portBox()->setValue(c.port.value());
    }

    QJsonObject counts() { return sim->counts(); }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<Device*>();
        installDevicePageHooks();
        // The creators are registered before the namespace is tried, because the tests that can do
        // with loopback need them even without root.
        DeviceFactory::instance().registerCreator(kType, new DeviceCreatorFullT<NetSimDevice, kType>,
                                                  false);
        DeviceFactory::instance().registerCreator(
            kUdpType, new DeviceCreatorFullT<UdpSimDevice, kUdpType>, false);
        // A skip here would drop the whole class, so only the reason is kept. init() then skips
        // just those tests that need the namespace.
        if (!ns.create()) {
            skipReason = QStringLiteral("needs root for a network namespace: ") + ns.lastError();
            return;
        }
        QVERIFY2(ns.ip({"addr", "add", kHostA + "/24", "dev", "lo"}), qPrintable(ns.lastError()));
        QVERIFY2(ns.ip({"addr", "add", kHostB + "/24", "dev", "lo"}), qPrintable(ns.lastError()));
        // A network namespace belongs to a thread, so it is the calling thread's entry that is
        // opened, and this must happen before setns(). O_CLOEXEC keeps the descriptor from the
        // simulator processes.
        homeNs = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        const QByteArray path = ("/run/netns/" + ns.name()).toLocal8Bit();
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(homeNs >= 0 && fd >= 0);
        // The GUI thread, the workers it starts and the simulator it launches all live there.
        QCOMPARE(::setns(fd, CLONE_NEWNET), 0);
        ::close(fd);
        previousLister = setNetInterfaceLister([] {
            NetInterfaceInfo lab;
            lab.name = QStringLiteral("lab0");
            lab.up = true;
            lab.entries = {{QHostAddress(QStringLiteral("10.77.99.1")),
                            QHostAddress(QStringLiteral("255.255.255.0")),
                            QHostAddress(QStringLiteral("10.77.99.255"))}};
            return QList<NetInterfaceInfo>{lab};
        });
        // Set only after every step has succeeded, as init() and cleanupTestCase() take it to mean
        // that the namespace and the lister are in place.
        ready = true;
    }

    void cleanupTestCase()
    {
        // Checked apart from "ready", because the descriptor may already be open when a later step
        // of initTestCase() fails.
        if (homeNs >= 0) {
            ::setns(homeNs, CLONE_NEWNET);
            ::close(homeNs);
        }
        if (ready)
            setNetInterfaceLister(previousLister);
        // The setup function is static and would otherwise outlast the test object.
        NetConfigRunner::setWriteSetup({});
    }

    void init()
    {
        // Through a master the workers use no broadcast, and refused entries send nothing:
        // loopback will do for those.
        const QByteArray name(QTest::currentTestFunction());
        // The choice goes by the name of the test function. A new test whose name begins with
        // "throughMaster" also runs without root, so it must need nothing but loopback.
        const bool loopbackWill = name.startsWith("throughMaster") || name == "refusedEntries" ||
                                  name == "readThreadDescription";
        if (!ready && !loopbackWill)
            QSKIP(qPrintable(skipReason));
        // With policy 0 opening a page starts no poll of its own, so the request counts contain
        // only what the test caused. autoPollReplacesStaleNode() changes this value, and it is
        // reset here for the next test.
        AppSettings::instance()->page_policy = 0;
        NetConfigRunner::setWriteSetup({});
        // A new simulator for each test starts with an empty request log and without leftover
        // "after_write" orders.
        sim = std::make_unique<TestSupport::DevSim>();
        TestSupport::DevSim::Options o;
        o.family = QStringLiteral("netcfg");
        // Every address of the namespace (both subnets); outside it loopback only.
        o.bindAddress = ready ? QStringLiteral("0.0.0.0") : QStringLiteral("127.0.0.1");
        QVERIFY2(sim->start(o), qPrintable(sim->lastError()));
    }

    void cleanup()
    {
        NetConfigRunner::setWriteSetup({});
        // There is no simulator if init() skipped the test before making one.
        if (sim)
            sim->stop();
        sim.reset();
        QString error;
        manager()->removeDevice(kSerial, error);
        dev = nullptr;
    }

    // ---- reading ----

    void readFillsPage_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::newRow("udp") << "udp";
        QTest::newRow("tcp") << "tcp";
    }

    void readFillsPage()
    {
        QFETCH(QString, transport);
        const ControlPortConfig stored = configOf("10.77.3.7", "10.77.3.254", 31145);
        QVERIFY(sim->setNetConfig(QJsonObject{{"ip", "10.77.3.7"}, {"mask", "255.255.255.0"},
                                              {"gw", "10.77.3.254"}, {"mac", "01:41:00:00:04:D2"},
                                              {"port", 31145}}));
        makeDevice(connection(transport, kHostA, transport == "udp" ? sim->udpPort() : sim->tcpPort()));
        DevicePropWidget w(dev, true);
        DeviceNetworkPage* page = pageOf(w);
        QVERIFY(page);
        page->setChanged(false);
        // Without scripted answers the object only collects texts, so the empty list below means
        // that no message box came up.
        TestSupport::BoxScript boxes;
        page->handleAction(64);
        QCOMPARE(boxes.texts(), QStringList{});

        ControlPortConfig shown;
        QString error;
        QWidget* focus = nullptr;
        QVERIFY2(page->configWidget()->getConfig(shown, error, focus), qPrintable(error));
        QVERIFY(shown == stored);
        QVERIFY(!page->isChanged());
        bool present = false;
        QVERIFY(deviceNetConfig(dev, &present) == stored);
        QVERIFY(present);
        // The copy has to be freed, like any from copySettingsNode(). A successful read leaves an
        // entry under the id of the page in this node.
        tree_node* last = dev->copySettingsNode("last_update");
        QVERIFY(tree_node_child_value(last, "net_settings_page"));
        tree_free(last);
        // Command 8 reads the settings and 7 writes them. Exactly one read and nothing else may
        // have been sent.
        QCOMPARE(longCodes(sim->requests()), (QList<int>{8}));
        // The network workers run before any session, as a restarting device needs.
        QVERIFY(!sim->session().value("open").toBool());
        for (const QJsonValue& v : sim->requests())
            QCOMPARE(v.toObject().value("transport").toString(), transport);
        // A read never moves the connection.
        QCOMPARE(dev->ioParams().value("host"), kHostA);
    }

    // The automatic poll updates the device model too: no stale "netconfig" stays behind.
    void autoPollReplacesStaleNode()
    {
        makeDevice(connection("udp", kHostA, sim->udpPort()));
        // The stale node has to be in the device before the widget is built, since with policy 2
        // building it already starts the poll. Unlike the copies from copySettingsNode(), this
        // node is not freed after being handed to putSettingsNode().
        tree_node* stale = configOf("10.1.1.1", "10.1.1.254", 5000).toNode();
        QCOMPARE(dev->putSettingsNode(stale), 0);
        AppSettings::instance()->page_policy = 2;
        DevicePropWidget w(dev, true);
        // The new simulator has not been configured, so it answers with the defaults that follow
        // from serial and type.
        const ControlPortConfig factory(kSerial, kType);
        QVERIFY(deviceNetConfig(dev) == factory);
        QCOMPARE(sim->requestCount(8), 1);
    }

    void shortReply()
    {
        // The simulator will return a block of 19 bytes, which the read must refuse without
        // touching the page or the device.
        QVERIFY(sim->setNetConfig(QByteArray(19, '\x01')));
        makeDevice(connection("udp", kHostA, sim->udpPort()));
        DevicePropWidget w(dev, true);
        DeviceNetworkPage* page = pageOf(w);
        // The page gets an address of its own first, so that the check at the end can tell kept
        // values from cleared or overwritten ones.
        enterConfig(page, configOf("10.77.3.9", "10.77.3.254", 1000));
        page->setChanged(false);
        TestSupport::BoxScript boxes;
        page->handleAction(64);
        QCOMPARE(boxes.texts(), QStringList{"Недопустимый ответ от устройства"});
        // Starts as true, so only a real answer from deviceNetConfig() can make the check pass.
        bool present = true;
        deviceNetConfig(dev, &present);
        QVERIFY(!present);
        QVERIFY(!dev->copySettingsNode("last_update"));
        // The page keeps what it showed.
        QCOMPARE(page->configWidget()->ipEdit()->text(), QStringLiteral("10.77.3.9"));
    }

    // ---- writing ----

    void writeAndReadBack()
    {
        // The factor 1 leaves the sleeps at their nominal length. The clock is here for its
        // record.
        RecordingClock clock(1);
        ScopedDeviceClock scope(&clock);
        makeDevice(connection("tcp", kHostA, sim->tcpPort()));
        // The delay of 120 ms is chosen to stand out in the record, so it can be picked from among
        // other sleeps.
        NetConfigRunner::setWriteSetup([](ControlPortConfigWriteThread& t) { t.setStepDelay(120); });
        DevicePropWidget w(dev, true);
        DeviceNetworkPage* page = pageOf(w);
        // Address and port equal those of the present connection, so the write has no reason to
        // ask about moving it.
        const ControlPortConfig wanted = configOf(kHostA, "10.77.3.254", sim->tcpPort());
        enterConfig(page, wanted);
        QVERIFY(page->isChanged());
        TestSupport::BoxScript boxes;
        page->handleAction(128);
        QCOMPARE(boxes.texts(), QStringList{});
        QVERIFY(!page->isChanged());
        QCOMPARE(sim->netConfig(), wanted.toByteArray());
        QCOMPARE(longCodes(sim->requests()), (QList<int>{7, 8}));
        // There are two connections, one for the write and one for the check after the restart,
        // and 2 x 2 gives 4 short queries.
        QCOMPARE(sim->requestCount(-1), 4);  // the short query twice per connection
        QVERIFY(deviceNetConfig(dev) == wanted);
        QCOMPARE(dev->ioParams(), connection("tcp", kHostA, sim->tcpPort()));
        QList<int> waits;
        for (int ms : clock.sleeps())
            if (ms == 120 || ms == 200)
                waits << ms;
        // A checked write waits three step delays and then makes a final pause of 200 ms. Sleeps
        // of other lengths were left out above.
        QCOMPARE(waits, (QList<int>{120, 120, 120, 200}));
        // A write is not a poll.
        QVERIFY(!dev->copySettingsNode("last_update"));
    }

    // A UDP-only kind on the device's own UDP port: the write moves the connection to the
    // new address but keeps the UDP port (the listen port in the settings is for TCP), so the
    // read-back reaches the device and the write succeeds.
    void udpWriteKeepsDevicePort()
    {
        // The simulator from init() has the wrong type and ports for this test, so another takes
        // its place. cleanup() stops the new one.
        sim->stop();
        sim = std::make_unique<TestSupport::DevSim>();
        TestSupport::DevSim::Options o;
        o.family = QStringLiteral("netcfg");
        o.hardwareType = kUdpType;
        o.bindAddress = QStringLiteral("0.0.0.0");
        // The device's fixed UDP port is used, which the connection below gives as 31144. The
        // listen port written into the settings is 31145, so the two cannot be mistaken for each
        // other.
        o.udpPort = UdpIo::DevicePort;
        o.tcpPort = -1;
        QVERIFY2(sim->start(o), qPrintable(sim->lastError()));
        QString error;
        manager()->removeDevice(kSerial, error);
        QVERIFY(manager()->createDevice(kUdpType, kSerial, connection("udp", kHostA, 31144)));
        {
            DeviceLocker lease(manager(), kSerial);
            dev = lease.device();
        }
        NetConfigRunner::setWriteSetup([](ControlPortConfigWriteThread& t) { t.setStepDelay(10); });
        DevicePropWidget w(dev, true);
        DeviceNetworkPage* page = pageOf(w);
        const ControlPortConfig wanted = configOf(kHostA, "10.77.3.254", 31145);
        enterConfig(page, wanted);
        TestSupport::BoxScript boxes;
        QElapsedTimer timer;
        timer.start();
        page->handleAction(128);
        QCOMPARE(boxes.texts(), QStringList{});
        // The limit makes the test fail if the check gets its answer only after long waiting.
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!page->isChanged());
        QCOMPARE(longCodes(sim->requests()), (QList<int>{7, 8}));
        QVERIFY(deviceNetConfig(dev) == wanted);
        // After the write the port must still be 31144. Had 31145 from the settings been taken
        // over, the comparison would fail.
        QCOMPARE(dev->ioParams(), connection("udp", kHostA, 31144));
    }

    // The device is reached at another address than its own (a forwarded port): writing the
    // page back unchanged asks nothing and leaves the connection alone.
    void unchangedRewriteAsksNothing()
    {
        // The connection goes to kHostB while the device's own settings name kHostA, so the two
        // disagree before anything is written.
        makeDevice(connection("tcp", kHostB, sim->tcpPort()));
        const ControlPortConfig own = configOf(kHostA, "10.77.3.254", 31145);
        // The page starts from this node, and so counts as unchanged against what the device is
        // known to have.
        QCOMPARE(dev->putSettingsNode(own.toNode()), 0);
        QVERIFY(sim->setNetConfig(own.toByteArray()));
        NetConfigRunner::setWriteSetup([](ControlPortConfigWriteThread& t) { t.setStepDelay(10); });
        DevicePropWidget w(dev, true);
        DeviceNetworkPage* page = pageOf(w);
        {
            TestSupport::BoxScript boxes;
            page->handleAction(128);
            QCOMPARE(boxes.texts(), QStringList{});
        }
        QCOMPARE(longCodes(sim->requests()), (QList<int>{7, 8}));
        QCOMPARE(dev->ioParams(), connection("tcp", kHostB, sim->tcpPort()));
        QVERIFY(deviceNetConfig(dev) == own);

        // Another port in the settings is a change the connection may have to follow: asked.
        enterConfig(page, configOf(kHostA, "10.77.3.254", 31146));
        // Only the port differs, 31146 for 31145, and one question must appear. It is cancelled,
        // so the count of command 7 stays at 1, from the first write.
        TestSupport::BoxScript cancel({"cancel"});
        page->handleAction(128);
        QCOMPARE(cancel.texts().size(), 1);
        QCOMPARE(sim->requestCount(7), 1);
    }

    void storesAnotherValue()
    {
        QVERIFY(sim->commandOk({{"cmd", "after_write"}, {"store", QJsonObject{{"gw", "10.77.3.253"}}}}));
        makeDevice(connection("tcp", kHostA, sim->tcpPort()));
        NetConfigRunner::setWriteSetup([](ControlPortConfigWriteThread& t) { t.setStepDelay(10); });
        DevicePropWidget w(dev, true);
        DeviceNetworkPage* page = pageOf(w);
        enterConfig(page, configOf(kHostA, "10.77.3.254", sim->tcpPort()));
        TestSupport::BoxScript boxes;
        page->handleAction(128);
        QCOMPARE(boxes.texts(), QStringList{"Не удалось изменить настройки устройства"});
        QVERIFY(page->isChanged());
        bool present = true;
        deviceNetConfig(dev, &present);
        QVERIFY(!present);
        QCOMPARE(dev->ioParams(), connection("tcp", kHostA, sim->tcpPort()));
        // A mismatch is final: the settings are read once and not asked for again.
        QCOMPARE(sim->requestCount(8), 1);
    }

    void reconnectRefusedOnce_data()
    {
        QTest::addColumn<int>("refusedAttempts");
        QTest::newRow("refused once") << 1;
        QTest::newRow("refused twice") << 2;
    }

    void reconnectRefusedOnce()
    {
        QFETCH(int, refusedAttempts);
        // Each connection attempt sends its short query twice.
        QVERIFY(sim->commandOk({{"cmd", "after_write"}, {"silent_short", 2 * refusedAttempts}}));
        // The waits are shortened by 25, as several reconnect attempts with their pauses would
        // make the test slow.
        RecordingClock clock(25);
        ScopedDeviceClock scope(&clock);
        makeDevice(connection("udp", kHostA, sim->udpPort()));
        // Shared with the lambda, because the stored setup function can live longer than this
        // function.
        auto log = std::make_shared<ProgressLog>();
        // The direct connection runs the lambda on the worker thread at the moment the text
        // changes, so no text is lost or late and the log is complete when the action ends.
        NetConfigRunner::setWriteSetup([log](ControlPortConfigWriteThread& t) {
            t.setStepDelay(10);
            QObject::connect(&t, &ProgressThread::progressTextChanged, &t,
                             [log](const QString& text) { log->add(text); }, Qt::DirectConnection);
        });
        DevicePropWidget w(dev, true);
        DeviceNetworkPage* page = pageOf(w);
        // The kind offers TCP: the check reconnects by TCP to the listen port written.
        const ControlPortConfig wanted = configOf(kHostA, "10.77.3.254", sim->tcpPort());
        enterConfig(page, wanted);
        TestSupport::BoxScript boxes;
        page->handleAction(128);
        const QStringList texts = log->all();
        // The number in brackets is that of the reconnect attempt. Two attempts must be made in
        // both rows and a third in neither.
        QVERIFY2(texts.contains("Проверка сохранённых настроек (1)"), qPrintable(texts.join('|')));
        QVERIFY(texts.contains("Проверка сохранённых настроек (2)"));
        QVERIFY(!texts.contains("Проверка сохранённых настроек (3)"));
        // Each attempt sends two short queries, so 2 are refused in the first row and 4 in the
        // second.
        QCOMPARE(counts().value("refused_short").toInt(), 2 * refusedAttempts);
        // With one refusal the second attempt gets through, and the settings and the TCP
        // connection are stored. With two both attempts are used up, one message appears and the
        // device keeps its UDP connection.
        if (refusedAttempts == 1) {
            QCOMPARE(boxes.texts(), QStringList{});
            QVERIFY(deviceNetConfig(dev) == wanted);
            QCOMPARE(dev->ioParams().value("io_type"), QStringLiteral("tcp"));
        } else {
            QCOMPARE(boxes.texts().size(), 1);
            bool present = true;
            deviceNetConfig(dev, &present);
            QVERIFY(!present);
            QCOMPARE(dev->ioParams(), connection("udp", kHostA, sim->udpPort()));
        }
    }

    // Another subnet: Cancel sends nothing, the middle answer leaves the connection, Yes
    // moves it and the check reconnects to the new address.
    void subnetQuestion_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("hostAfter");
        QTest::newRow("Cancel") << kHostA << "cancel" << false << kHostA;
        QTest::newRow("device only") << kHostA << "Только настройки устройства" << true << kHostA;
        QTest::newRow("Yes") << kHostA << "yes" << true << kHostB;
        // A host name cannot be compared: the same question, no internal error.
        QTest::newRow("host name, Cancel") << "devsim.invalid" << "cancel" << false << "devsim.invalid";
    }

    void subnetQuestion()
    {
        QFETCH(QString, host);
        QFETCH(QString, answer);
        QFETCH(bool, written);
        QFETCH(QString, hostAfter);
        makeDevice(connection("tcp", host, sim->tcpPort()));
        NetConfigRunner::setWriteSetup([](ControlPortConfigWriteThread& t) { t.setStepDelay(10); });
        DevicePropWidget w(dev, true);
        DeviceNetworkPage* page = pageOf(w);
        const ControlPortConfig wanted = configOf(kHostB, "10.77.4.254", sim->tcpPort());
        enterConfig(page, wanted);
        // The single answer is for the subnet question. Any further box would add a text and fail
        // the comparison below.
        TestSupport::BoxScript boxes({answer});
        page->handleAction(128);
        QCOMPARE(boxes.texts(),
                 QStringList{"Похоже, что новый IP адрес устройства и IP адрес подключения не "
                             "принадлежат к одной (под)сети.\nВы можете потерять связь с устройством."});
        QCOMPARE(boxes.informative(),
                 QStringList{"Изменить настройки устройства и параметры подключения?"});
        // A cancelled question must stop the action before command 7. Both other answers send it
        // once.
        QCOMPARE(sim->requestCount(7), written ? 1 : 0);
        QCOMPARE(dev->ioParams().value("host"), hostAfter);
        // The check succeeds whether or not the connection was moved, because the simulator
        // listens on both addresses of the namespace.
        if (written) {
            QCOMPARE(sim->netConfig(), wanted.toByteArray());
            QVERIFY(deviceNetConfig(dev) == wanted);
            QVERIFY(!page->isChanged());
        } else {
            QVERIFY(page->isChanged());
        }
    }

    // Behind a control board the address of the device does not carry the link.
    void throughMasterNoQuestion()
    {
        NetSimDevice master(kType, 99, nullptr);
        // Allocated on the heap and given to the master by addSlave(), so it is not deleted here.
        // The page is declared after the master and is destroyed before it.
        auto* slave = new NetSimDevice(kType, 5, nullptr);
        slave->setIoParams(connection("tcp", kHostA, 1));
        master.addSlave(0, slave);
        DeviceNetworkPage page(slave);
        enterConfig(&page, configOf(kHostB, "10.77.4.254", 31145));
        TestSupport::BoxScript boxes;
        QString error;
        QWidget* focus = nullptr;
        // Only the action is created and nothing is run, so the made-up port 1 is never contacted.
        // The question would have to appear at this point, and the caller owns the returned
        // action.
        std::unique_ptr<DeviceAction> action(page.createAction(128, &error, &focus));
        QVERIFY(action);
        QCOMPARE(boxes.texts(), QStringList{});
        QCOMPARE(QByteArray(action->name()), QByteArray("netconfig_input"));
        // Zero means that the connection is not to be changed. The cast relies on the name checked
        // just before.
        QCOMPARE(int(static_cast<ControlPortConfigAction*>(action.get())->connIoChanges()), 0);
    }

    // The whole write through a control board: no question, the same link for the check,
    // the connection of the slave left as it is.
    void throughMasterWriteAndCheck()
    {
        // The simulator made by init() is not used here, as a control board with its own simulated
        // board takes over.
        sim->stop();
        TestSupport::DevSim board;
        TestSupport::DevSim::Options o;
        o.family = QStringLiteral("control");
        o.serial = 4321;
        o.hardwareType = 385;
        o.udpPort = -1;
        QVERIFY2(board.start(o), qPrintable(board.lastError()));
        // Serial 5555 and type 897 must match those of the slave created below, and port 2 must
        // match its place in the master.
        QVERIFY(board.commandOk({{"cmd", "port"}, {"port", 2},
                                 {"board", QJsonObject{{"serial", 5555}, {"hardware_type", 897}}}}));
        NetSimDevice master(385, 4321, nullptr);
        master.setIoParams(connection("tcp", board.address().toString(), board.tcpPort()));
        auto* slave = new NetSimDevice(897, 5555, nullptr);
        // Kept in a variable so that the whole map can be compared after the write, which must
        // leave it alone.
        const IoParamMap slaveIo{{"io_type", "rs232_brd"}, {"port", "2"}, {"rate", "115200"}};
        slave->setIoParams(slaveIo);
        master.addSlave(2, slave);
        NetConfigRunner::setWriteSetup([](ControlPortConfigWriteThread& t) { t.setStepDelay(10); });

        DevicePropWidget w(slave, true);
        DeviceNetworkPage* page = pageOf(w);
        // With a direct connection this address would bring up the subnet question. Behind the
        // master the write must go through without it.
        const ControlPortConfig wanted = configOf(kHostB, "10.77.4.254", 31145);
        enterConfig(page, wanted);
        TestSupport::BoxScript boxes;
        page->handleAction(128);
        QCOMPARE(boxes.texts(), QStringList{});
        QVERIFY(!page->isChanged());
        // The counters are those of the board behind port 2, reached through the control board.
        // They show one write and one read there.
        const QJsonObject counts =
            board.command({{"cmd", "board"}, {"port", 2}, {"request", QJsonObject{{"cmd", "counts"}}}})
                .value("counts")
                .toObject();
        QCOMPARE(counts.value("7").toInt(), 1);
        QCOMPARE(counts.value("8").toInt(), 1);
        const QJsonObject stored =
            board.command({{"cmd", "board"}, {"port", 2}, {"request", QJsonObject{{"cmd", "netconfig"}}}});
        // The simulator gives its block in hex, so the expected bytes are converted the same way.
        // The board itself has therefore received exactly what was entered.
        QCOMPARE(stored.value("block").toString().toLatin1(), wanted.toByteArray().toHex());
        QVERIFY(deviceNetConfig(slave) == wanted);
        QCOMPARE(slave->ioParams(), slaveIo);
        // One connection to the master for the whole write.
        QCOMPARE(board.counts().value("tcp_connections").toInt(), 1);
    }

    void refusedEntries_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("gw");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");  // 0 ip, 1 port, 2 mask, 3 gw
        QTest::newRow("port 0") << kHostA << "255.255.255.0" << "10.77.3.254" << 0
                                << "Недопустимый номер порта!" << 1;
        QTest::newRow("loopback gateway") << kHostA << "255.255.255.0" << "127.0.0.1" << 31145
                                          << "Недопустимый адрес шлюза" << 3;
        QTest::newRow("multicast gateway") << kHostA << "255.255.255.0" << "224.0.0.1" << 31145
                                           << "Недопустимый адрес шлюза" << 3;
        // The row spoils a single field, the mask, and leaves the others valid, so the message and
        // the focus can come only from it.
        QTest::newRow("mask") << kHostA << "255.255.255.254" << "10.77.3.254" << 31145
                              << "Недопустимая маска подсети" << 2;
        QTest::newRow("ip") << "192.0.2.7" << "255.255.255.0" << "192.0.2.1" << 31145
                            << "Недопустимый IP-адрес" << 0;
        QTest::newRow("unparsable ip") << "10.77.3" << "255.255.255.0" << "10.77.3.254" << 31145
                                       << "" << 0;
    }

    // Refused entries never reach the device.
    void refusedEntries()
    {
        QFETCH(QString, ip);
        QFETCH(QString, mask);
        QFETCH(QString, gw);
        QFETCH(int, port);
        QFETCH(QString, message);
        QFETCH(int, focus);
        makeDevice(connection("tcp", kHostA, sim->tcpPort()));
        DevicePropWidget w(dev, true);
        // The window is shown because the test then asks which editor has the focus.
        w.show();
        DeviceNetworkPage* page = pageOf(w);
        ControlPortConfigWidget* cw = page->configWidget();
        cw->ipEdit()->setText(ip);
        cw->maskEdit()->setText(mask);
        cw->gatewayEdit()->setText(gw);
        cw->macEdit()->setText(QStringLiteral("01:41:00:00:04:D2"));
        cw->portBox()->setValue(port);
        TestSupport::BoxScript boxes;
        page->handleAction(128);
        // Empty: the editor's own text about what it could not read.
        if (message.isEmpty())
            message = cw->ipEdit()->invalid_address_text();
        QCOMPARE(boxes.texts(), QStringList{message});
        // The order follows the numbers of the "focus" column: address, port, mask, gateway.
        QWidget* editors[] = {cw->ipEdit(), cw->portBox(), cw->maskEdit(), cw->gatewayEdit()};
        // The focus may lie on a child of the editor, such as the line edit within a spin box, so
        // the parent is accepted too. The page's own focus widget is asked, which does not need an
        // active window.
        QCOMPARE(page->focusWidget() == editors[focus] ||
                     editors[focus]->isAncestorOf(page->focusWidget()),
                 true);
        QCOMPARE(sim->longRequestCount(), 0);
    }

    // A stop after command 7 ends with the cancel code and the program keeps its old copy.
    void stopAfterCommand7_data()
    {
        QTest::addColumn<QString>("at");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<bool>("abort");
        QTest::newRow("restart wait, interrupt") << "Ожидание перезагрузки сетевого модуля" << 1 << false;
        QTest::newRow("restart wait, abort") << "Ожидание перезагрузки сетевого модуля" << 1 << true;
        QTest::newRow("check wait") << "Проверка сохранённых настроек" << 1 << false;
        QTest::newRow("reconnect") << "Проверка сохранённых настроек (1)" << 1 << false;
        // The text for the check appears twice in one write, first for the wait and then for the
        // read-back, so the occurrence tells the two moments apart.
        QTest::newRow("read-back") << "Проверка сохранённых настроек" << 2 << false;
    }

    void stopAfterCommand7()
    {
        QFETCH(QString, at);
        QFETCH(int, occurrence);
        QFETCH(bool, abort);
        makeDevice(connection("tcp", kHostA, sim->tcpPort()));
        // Incremented on the worker thread and read on the GUI thread, hence atomic. It is shared
        // because the stored setup function keeps a copy.
        auto seen = std::make_shared<std::atomic<int>>(0);
        auto codes = std::make_shared<QList<int>>();
        NetConfigRunner::setWriteSetup([=](ControlPortConfigWriteThread& t) {
            t.setStepDelay(10);
            ControlPortConfigWriteThread* thread = &t;
            // With a direct connection the stop is requested from within the worker, exactly when
            // it announces the step, so the test does not depend on timing.
            QObject::connect(&t, &ProgressThread::progressTextChanged, &t,
                             [=](const QString& text) {
                                 // Only matching texts are counted, and the stop is made at one
                                 // count alone. For "read-back" the first match passes by and the
                                 // second stops the worker.
                                 if (text == at && ++*seen == occurrence) {
                                     if (abort)
                                         thread->abort();
                                     else
                                         thread->interrupt();
                                 }
                             },
                             Qt::DirectConnection);
        });
        DevicePropWidget w(dev, true);
        DeviceNetworkPage* page = pageOf(w);
        enterConfig(page, configOf(kHostA, "10.77.3.254", sim->tcpPort()));

        TestSupport::BoxScript boxes;
        // The action is run on the device without the page at first, because only then is the
        // return code visible.
        ControlPortConfigAction action(128, configOf(kHostA, "10.77.3.254", sim->tcpPort()));
        action.setConnIoChanges(1);
        const int code = dev->runAction(&action);
        QCOMPARE(code, 0x1F4001C);
        QCOMPARE(seen->load(), occurrence);
        QCOMPARE(boxes.texts(), QStringList{});
        // The stop came after the settings had been sent, so command 7 is counted once even though
        // the action reports a cancel.
        QCOMPARE(sim->requestCount(7), 1);
        // The same through the page: nothing is stored.
        seen->store(0);
        // The counter was set back to 0 just before, as otherwise it would already be past the
        // wanted occurrence and this second write would run to its end.
        page->handleAction(128);
        QVERIFY(page->isChanged());
        bool present = true;
        deviceNetConfig(dev, &present);
        QVERIFY(!present);
        QCOMPARE(dev->ioParams(), connection("tcp", kHostA, sim->tcpPort()));
    }

    // ---- the worker on its own ----

    void skipCheckStep()
    {
        RecordingClock clock(1);
        ScopedDeviceClock scope(&clock);
        makeDevice(connection("udp", kHostA, sim->udpPort()));
        // Port 4000 is not where the simulator listens. That does not matter here, since without
        // the check nobody connects to it.
        const ControlPortConfig wanted = configOf(kHostA, "10.77.3.254", 4000);
        // The configuration is passed by pointer and stays alive here until the worker has been
        // waited for.
        ControlPortConfigWriteThread t(kSerial, &wanted);
        QCOMPARE(t.progressState().progressRange, 7);
        QVERIFY(t.progressState().canCancel);
        QCOMPARE(t.stepDelay(), 2000);
        t.setStepDelay(30);
        t.setSkipCheckStep(true);
        t.start();
        // Ignored while running.
        t.setStepDelay(999);
        QVERIFY(t.wait(30000));
        QCOMPARE(t.errorCode(), 0);
        // The delay of 999 set after the start must have been refused, so the value from before
        // the start is still there.
        QCOMPARE(t.stepDelay(), 30);
        QCOMPARE(longCodes(sim->requests()), (QList<int>{7}));
        QCOMPARE(sim->netConfig(), wanted.toByteArray());
        QList<int> waits;
        for (int ms : clock.sleeps())
            if (ms == 30 || ms == 200)
                waits << ms;
        // Without the check there are two step delays, not three, and no 200 ms pause: the third
        // delay and the pause belong to the check. writeAndReadBack() shows the full sequence.
        QCOMPARE(waits, (QList<int>{30, 30}));
    }

    void readThreadDescription()
    {
        // The worker is only constructed and asked for its description, never started, so this
        // test needs no device and no namespace.
        ControlPortConfigReadThread t(kSerial);
        QCOMPARE(t.progressState().progressRange, 2);
        QVERIFY(t.progressState().canCancel);
        QCOMPARE(t.progressState().dialogWidth, 350);
    }

    // The waits at their real length, once: three step delays and the final pause.
    void realTimeWrite()
    {
        makeDevice(connection("tcp", kHostA, sim->tcpPort()));
        const ControlPortConfig wanted = configOf(kHostA, "10.77.3.254", sim->tcpPort());
        ControlPortConfigWriteThread t(kSerial, &wanted);
        // Set directly on the worker, since no page or question is involved here to decide it.
        t.setConnIoChanges(true);
        QElapsedTimer timer;
        timer.start();
        t.start();
        QVERIFY(t.wait(60000));
        const qint64 elapsed = timer.elapsed();
        QCOMPARE(t.errorCode(), 0);
        // No clock is installed, so the default delays apply: 3 x 2000 + 200 makes at least 6200
        // ms. The upper limit adds 5000 ms for the connections and a slow machine.
        QVERIFY2(elapsed >= 3 * 2000 + 200, qPrintable(QString::number(elapsed)));
        QVERIFY2(elapsed < 3 * 2000 + 200 + 5000, qPrintable(QString::number(elapsed)));
        QVERIFY(t.readBack() == wanted);
    }
};

int main(int argc, char** argv)
{
    // The application must exist before the tests run, because manager() takes the device manager
    // from its instance.
    HekApplication app(argc, argv);
    TestNetConfig test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_netconfig.moc"
