// The main window's device search finds the family's units next to a V1 device, inside network
// namespaces of the test's own (nothing is broadcast on the machine's interfaces), with the port
// that the start-up registration installs; the units' network pages then read and write.
#include <QtTest>

#include "app/mainwindow/main_window.h"
#include "app/startup/hek_application.h"
#include "app/startup/registration.h"
#include "core/progress_controller.h"
#include "device/io/net_io.h"
#include "device/model/device.h"
#include "device/model/device_manager.h"
#include "device/widgets/control_port_config_widget.h"
#include "device/widgets/device_network_page.h"
#include "device/widgets/device_search_dialog.h"
#include "gui_base/tline_edit.h"
#include "support/box_script.h"
#include "support/netlab.h"
#include "support/netns_scope.h"

namespace {

constexpr quint32 kUnitA = 0x5001;
constexpr quint32 kUnitB = 0x5002;
constexpr quint32 kV1 = 1001;

QJsonObject fault(int dev, const QString& mode, int count)
{
    return {{"cmd", "v2_fault"}, {"dev", dev}, {"mode", mode}, {"count", count},
            {"codes", QJsonArray{1}}};
}

}  // namespace

class TestTeskSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerSubsystems(); }

    void searchFindsUnitsAndTheirPagesWork()
    {
        TestSupport::NetLab lab;
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        QVERIFY2(lab.addLink(1, "10.77.1.1/24", "10.77.1.2/24"), qPrintable(lab.lastError()));
        TestSupport::MultiSim sim;
        QVERIFY2(sim.start(lab, {"--device", R"({"serial": 1001, "hardware_type": 321})",
                                 "--device", R"({"family": "tesk", "serial": 20481, "ip": "10.77.1.2"})",
                                 "--device", R"({"family": "tesk", "serial": 20482, "ip": "10.77.1.2"})"}),
                 qPrintable(sim.lastError()));
        // Bad datagrams during the collection window end nothing.
        QVERIFY(sim.commandOk(fault(1, "garbage", 1)));
        QVERIFY(sim.commandOk(fault(1, "stray", 1)));
        QVERIFY(sim.commandOk(fault(2, "long_packet", 1)));
        // Nor do empty ones: before a unit's answer in each pass, and every 900 ms from another.
        QVERIFY(sim.commandOk(fault(1, "empty", 3)));
        QVERIFY(sim.commandOk({{"cmd", "v2_garbage"}, {"dev", 2}, {"every_ms", 900},
                               {"empty", true}}));

        TestSupport::NetNsScope inside(lab.host().name());
        QVERIFY(inside.entered());
        UdpIo::setDefaultLocalPort(UdpIo::LocalPort);
        DeviceManager* manager = HekApplication::instance()->deviceManager;
        MainWindow w;
        bool added = false;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, &w, [&] {
            auto* dialog = qobject_cast<DeviceSearchDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->progressController()->state() != ProgressController::Done)
                return;
            poll.stop();
            QCOMPARE(dialog->foundCount(), 3);
            added = true;
            dialog->addButtonPress();
        });
        poll.start();
        w.searchDevs();
        QVERIFY(added);
        QVERIFY(sim.commandOk({{"cmd", "v2_garbage"}, {"dev", 2}, {"every_ms", 0}}));

        for (quint32 serial : {kUnitA, kUnitB, kV1}) {
            DeviceLocker lease(manager, serial);
            QVERIFY2(lease, qPrintable(QString::number(serial)));
            if (serial == kV1)
                continue;
            QCOMPARE(lease.device()->hardwareType(), 1345);
            QCOMPARE(lease.device()->ioParams(),
                     UdpIo::makeParams(QHostAddress("10.77.1.2"), 31144));
        }

        // The unit's network page reads and writes through the simulator.
        Device* unit = nullptr;
        {
            DeviceLocker lease(manager, kUnitB);
            unit = lease.device();
        }
        QWidget parent;
        const QList<DevicePage*> pages = unit->createPages(&parent);
        QVERIFY(!pages.isEmpty());
        auto* page = qobject_cast<DeviceNetworkPage*>(pages.first());
        QVERIFY(page);
        TestSupport::BoxScript boxes({"yes", "yes"});
        page->handleAction(DeviceAction::Poll);
        QCOMPARE(page->configWidget()->ipEdit()->address(), QHostAddress("10.77.1.2").toIPv4Address());
        page->configWidget()->gatewayEdit()->set_address(QHostAddress("10.77.1.254").toIPv4Address());
        page->handleAction(DeviceAction::Write);
        const QJsonObject state = sim.command({{"cmd", "v2_state"}, {"dev", 2}});
        QCOMPARE(state["network"]["gw"].toString(), QStringLiteral("10.77.1.254"));
        const QJsonObject other = sim.command({{"cmd", "v2_state"}, {"dev", 1}});
        QCOMPARE(other["network"]["gw"].toString(),
                 QStringLiteral("192.168.1.1"));
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    HekApplication app(argc, argv);
    TestTeskSearch test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_tesk_search.moc"
