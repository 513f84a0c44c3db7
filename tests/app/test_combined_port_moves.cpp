// The combined port's write that moves the connection, end to end against the simulator: the
// check reconnects to the written address and port by the kind's own transport, and the device
// keeps exactly {io_type, host, port} afterwards.
//
// The simulator and the program share a network namespace of the test's own, where 10.77.3.1
// and 10.77.4.1 (two subnets) are local; the interface list is replaced by one address no
// interface holds, so the workers' broadcast fails at once. Needs root; skipped otherwise.

#include <QtTest>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <memory>

#include "app/netconfig/combined_port_config_threads.h"
#include "app/netconfig/device_page_hooks.h"
#include "device/widgets/device_network_page.h"
#include "app/netconfig/net_config_runner.h"
#include "app/startup/hek_application.h"
#include "core/tree_text.h"
#include "device/io/net_io.h"
#include "device/model/combined_port_device.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "device/widgets/combined_port_config_widget.h"
#include "device/widgets/device_network_page2.h"
#include "device/widgets/device_prop_widget.h"
#include "gui_base/tcombobox.h"
#include "gui_base/tline_edit.h"
#include "gui_base/twidget.h"
#include "support/box_script.h"
#include "support/devsim.h"
#include "support/netns.h"

namespace {

// In hexadecimal 1234 is 0x04D2, the same two bytes that end the MAC address typed into the form
// below.
constexpr quint32 kSerial = 1234;
constexpr int kBothType = 321;
constexpr int kUdpType = 322;
const QString kHostA = QStringLiteral("10.77.3.1");
const QString kHostB = QStringLiteral("10.77.4.1");

// The flag decides which transports a kind offers: true gives both tcp and udp, false gives udp
// alone, so a reconnection by tcp would be wrong for the second kind.
template <bool Tcp>
class KindInfo : public DeviceIoInfo
{
public:
    TypeSet ioTypes() const override
    {
        if (Tcp)
            return {QStringLiteral("tcp"), QStringLiteral("udp")};
        return {QStringLiteral("udp")};
    }
};

// The class passes itself to the mixin as a template argument, so each value of Tcp makes a
// separate device class with its own type id and its own transport list.
template <bool Tcp>
class MovingDevice : public DeviceMixinFullT<MovingDevice<Tcp>, CombinedPortDevice>
{
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = false;
    static constexpr bool kIsMaster = false;
    using DeviceMixinFullT<MovingDevice<Tcp>, CombinedPortDevice>::DeviceMixinFullT;
    static const char* classTypeId() { return Tcp ? "test-comb-tcp" : "test-comb-udp"; }
    static QString classTypeName() { return QStringLiteral("Moving"); }
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return QSharedPointer<KindInfo<Tcp>>::create(); }
};

// Serves both as the starting parameters and as the expected result. The port is stored as text,
// and since whole maps are compared, an extra key left by the move fails the test.
IoParamMap connection(const QString& type, const QString& host, int port)
{
    return {{QStringLiteral("io_type"), type}, {QStringLiteral("host"), host},
            {QStringLiteral("port"), QString::number(port)}};
}

}  // namespace

class TestCombinedPortMoves : public QObject
{
    Q_OBJECT

    TestSupport::TestNetNs ns;
    // Descriptor of the namespace the thread started in, or -1 while it is not open; held until
    // cleanup so the thread can return.
    int homeNs = -1;
    bool ready = false;
    QString skipReason;
    NetInterfaceLister previousLister;

    DeviceManager* manager() { return HekApplication::instance()->deviceManager; }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<Device*>();
        installDevicePageHooks();
        DeviceFactory::instance().registerCreator(
            kBothType, new DeviceCreatorFullT<MovingDevice<true>, kBothType>, false);
        DeviceFactory::instance().registerCreator(
            kUdpType, new DeviceCreatorFullT<MovingDevice<false>, kUdpType>, false);
        // A failed creation is not a test failure: the early return leaves ready false, and each
        // row then skips with this reason.
        if (!ns.create()) {
            skipReason = QStringLiteral("needs root for a network namespace: ") + ns.lastError();
            return;
        }
        QVERIFY2(ns.ip({"addr", "add", kHostA + "/24", "dev", "lo"}), qPrintable(ns.lastError()));
        QVERIFY2(ns.ip({"addr", "add", kHostB + "/24", "dev", "lo"}), qPrintable(ns.lastError()));
        // Has to be opened before setns, since afterwards the same path would name the new
        // namespace. Namespaces belong to threads, hence thread-self.
        homeNs = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        const QByteArray path = ("/run/netns/" + ns.name()).toLocal8Bit();
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(homeNs >= 0 && fd >= 0);
        // Moves only the calling thread. Threads started from it later inherit the namespace, so
        // this comes before the simulator and the write.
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
        ready = true;
    }

    void cleanupTestCase()
    {
        if (homeNs >= 0) {
            ::setns(homeNs, CLONE_NEWNET);
            ::close(homeNs);
        }
        // previousLister holds a real value only once setup has completed; otherwise an empty
        // lister would be installed.
        if (ready)
            setNetInterfaceLister(previousLister);
        NetConfigRunner::setCombinedWriteSetup({});
    }

    void moveToOtherSubnet_data()
    {
        QTest::addColumn<bool>("tcp");
        QTest::newRow("tcp and udp kind") << true;
        QTest::newRow("udp-only kind") << false;
    }

    void moveToOtherSubnet()
    {
        if (!ready)
            QSKIP(qPrintable(skipReason));
        QFETCH(bool, tcp);
        TestSupport::DevSim sim;
        TestSupport::DevSim::Options o;
        // Listening on the wildcard address lets one simulator answer at both hosts. Bound to
        // kHostA alone, it could not be reached after the move to kHostB.
        o.bindAddress = QStringLiteral("0.0.0.0");
        o.hardwareType = tcp ? kBothType : kUdpType;
        QVERIFY2(sim.start(o), qPrintable(sim.lastError()));
        AppSettings::instance()->page_policy = 0;
        NetConfigRunner::setCombinedWriteSetup(
            [](CombinedPortConfigWriteThread& t) { t.setStepDelay(20); });

        // The port written is the one the kind's transport reaches the simulator by.
        const QString type = tcp ? QStringLiteral("tcp") : QStringLiteral("udp");
        const int port = tcp ? sim.tcpPort() : sim.udpPort();
        QString error;
        // Clears a device left by a row that failed before its own removal. The result is ignored
        // because there is usually nothing to remove.
        manager()->removeDevice(kSerial, error);
        QVERIFY(manager()->createDevice(tcp ? kBothType : kUdpType, kSerial,
                                        connection(type, kHostA, port)));
        Device* dev = nullptr;
        {
            // The lease ends with this block but the pointer is used to the end of the row, so the
            // device must stay registered until the last comparison.
            DeviceLocker lease(manager(), kSerial);
            dev = lease.device();
        }
        QVERIFY(dev);
        DevicePropWidget w(dev, true);
        // The cast does not check the type, so the key must name a DeviceNetworkPage2; a null
        // result stays null and is caught next.
        auto* page = static_cast<DeviceNetworkPage2*>(w.findPage("net_settings_page2"));
        QVERIFY(page);
        CombinedPortConfigWidget* cw = page->configWidget();
        cw->ipEdit()->setText(kHostB);
        cw->maskEdit()->setText("255.255.255.0");
        cw->gatewayEdit()->setText("10.77.4.254");
        cw->macEdit()->setText("01:41:00:00:04:D2");
        cw->portBox()->setValue(port);

        // The scripted answer must be in place before the action that raises the question.
        TestSupport::BoxScript boxes({"yes"});
        // The checks follow with no wait, so they rely on the write and the reconnection being
        // finished when this call returns.
        page->handleAction(128);
        QVERIFY2(boxes.texts().size() == 1, qPrintable(boxes.texts().join("\n")));  // the question only
        QVERIFY(!page->isChanged());
        // Both counts are exact, so a repeated request fails the row just as a missing one does.
        QCOMPARE(sim.requestCount(33), 1);
        QCOMPARE(sim.requestCount(32), 2);
        // The reconnection went to the new address by the kind's own transport.
        const QJsonArray requests = sim.requests();
        QCOMPARE(requests.last().toObject().value("transport").toString(), type);
        // Reads the device object obtained before the write, so the move has to update that object
        // in place. Only the host differs from the starting map.
        QCOMPARE(dev->ioParams(), connection(type, kHostB, port));
        manager()->removeDevice(kSerial, error);
    }
};

// The application object is built first because the test reaches the device manager through its
// instance.
int main(int argc, char** argv)
{
    HekApplication app(argc, argv);
    TestCombinedPortMoves test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_combined_port_moves.moc"
