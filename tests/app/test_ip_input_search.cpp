// The slave IP input board (321) end to end, in network namespaces of the test's own: found by
// the network search, which reads its combined port and reaches it by UDP at the port's
// address, then polled and measured from "Настройки приёма".

#include <QTemporaryDir>
#include <QtTest>

#include "app/startup/hek_application.h"
#include "app/startup/registration.h"
#include "device/io/net_io.h"
#include "device/io/sleep.h"
#include "device/model/device_manager.h"
#include "device/search/device_search_thread.h"
#include "gui_base/tline_edit.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"
#include "streamer/device/ip_input_board.h"
#include "streamer/pages/ip_input_network_page.h"
#include "streamer/pages/protocol_params_widget2.h"
#include "streamer/pages/receiving_status_widget.h"
#include "control_board_fixtures.h"
#include "support/box_script.h"
#include "support/devsim.h"
#include "support/netlab.h"
#include "support/netns_scope.h"

namespace {

// Takes one simulated board from discovery to a measured bit rate. initTestCase builds the lab,
// starts the simulator in it and gives the board its network settings; foundAndPolled then enters
// the host namespace, searches, passes the found device to the manager and drives its receiving
// page. The steps depend on each other: the search can find the board just when its address is
// already set, and the page needs the device that the search produced.
constexpr quint32 kSerial = 4747;
const char kDevAddress[] = "10.77.2.2";

}  // namespace

class TestIpInputSearch : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    TestSupport::NetLab lab;
    TestSupport::DevSim sim;
    // Set as the last step of initTestCase, because a failed check or a skip leaves that function
    // early.
    bool labReady = false;

    DeviceManager* manager() { return HekApplication::instance()->deviceManager; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("HOME", home.path().toUtf8());
        registerSubsystems();
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        TestSupport::DevSim::Options o;
        o.family = QStringLiteral("ipboard");
        o.serial = kSerial;
        o.hardwareType = 321;
        o.tcpPort = -1;
        const QString started = TestSupport::startSimInLab(lab, sim, o, 2, 31144);
        QVERIFY2(started.isEmpty(), qPrintable(started));
        // The combined port: 10.77.2.2/24, the board listening on the UDP device port.
        QVERIFY(sim.commandOk({{"cmd", "comb_netconfig"},
                               {"block", "0104" "01410000128B" "0A4D0202" "FFFFFF00" "0A4D0201" "79A8"}}));
        labReady = true;
    }

    void foundAndPolled()
    {
        QVERIFY(labReady);
        // Held to the end of the function. A Linux thread starts in the network namespace of the
        // thread that creates it, so the search started below runs inside the lab too.
        TestSupport::NetNsScope inside(lab.host().name());
        QVERIFY(inside.entered());
        {
            DeviceSearchThread search(DeviceSearchThread::Timing{1000, 300, 10000});
            search.start();
            QVERIFY(search.wait(60000));
            DeviceManager::OwnedDeviceMap found = search.takeFoundDevices();
            QVERIFY(found.count(kSerial) == 1);
            // The port is the one given to startSimInLab, and the host is the address programmed
            // into the simulator.
            const IoParamMap expected{{"io_type", "udp"}, {"host", kDevAddress}, {"port", "31144"}};
            QCOMPARE(found.at(kSerial)->ioParams(), expected);
            // release() gives up the map's ownership, so the device survives the end of this
            // block, where the map is destroyed.
            QVERIFY(manager()->addDevice(found.at(kSerial).release()));
        }
        Device* device = nullptr;
        {
            // The lease ends with this block, before the page starts its own work on the device.
            // The plain pointer stays usable because the test does not remove the device.
            DeviceLocker lease(manager(), kSerial);
            device = lease.device();
        }
        QVERIFY(qobject_cast<IpInputBoard::IpInputBoardOem*>(device));

        QVERIFY(sim.commandOk({{"cmd", "ip_stream"}, {"rate", 150400}, {"ppf", 1}, {"protocol", 1}}));
        // The pages get no parent, hence the qDeleteAll at the end.
        QList<DevicePage*> pages = device->createPages(nullptr);
        IpInputBoardUi::IpInputNetworkPage* page = nullptr;
        for (DevicePage* p : pages)
            if (auto* own = qobject_cast<IpInputBoardUi::IpInputNetworkPage*>(p))
                page = own;
        QVERIFY(page);
        TestSupport::BoxScript boxes;
        // One action must cost exactly one request 29 and one request 31, without a message box.
        page->handleAction(64);
        QCOMPARE(sim.requestCount(29), 1);
        QCOMPARE(sim.requestCount(31), 1);
        QVERIFY(boxes.texts().isEmpty());

        {
            ManualDeviceClock clock;
            // Declared after the clock, so it is destroyed first and the clock outlives its use.
            ScopedDeviceClock use(&clock);
            const QList<LocalizedSpinBox*> rates = page->stateWidget()->findChildren<LocalizedSpinBox*>();
            QCOMPARE(rates.size(), 2);
            // The first click starts measuring and the second stops it. Both results arrive
            // through the event loop, so the checks keep polling for up to 30 seconds instead of
            // reading once.
            page->measureButton()->click();
            QTRY_COMPARE_WITH_TIMEOUT(rates[0]->value(), 150400, 30000);
            page->measureButton()->click();
            QTRY_VERIFY_WITH_TIMEOUT(!page->isMeasuring(), 30000);
            QCOMPARE(page->infoEdit()->text(), QString());
        }
        qDeleteAll(pages);
    }

    void cleanupTestCase() { sim.stop(); }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    HekApplication app(argc, argv);
    TestIpInputSearch test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_ip_input_search.moc"
