// The services page's input scans against the simulator playing ffmpeg's two-programme
// stream: a cancelled scan changes no input, an accepted one replaces only what it returned.
#include <QtTest>

#include <QTemporaryDir>

#include <optional>

#include "support/scan_support.h"
#include "../device/sim_device.h"
#include "analysis/scan/xscan_dialog.h"
#include "analysis/scan_params.h"
#include "device/io/net_io.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "gui_base/progress_dialog.h"
#include "services_page_support.h"
#include "support/devsim.h"
#include "support/modal_driver.h"

using namespace SimWorkers;
using PageTest::Page;

// Each test makes its own Page over the shared simulator and device manager, so programme lists
// set in one test do not reach the next. The dialog watchers are armed before the scan call,
// because the dialogs are driven while that call is still running.
class TestServicesPageScan : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    // Declared after sim, so it is destroyed first, while the simulator object still exists.
    DeviceManager manager;
    QTemporaryDir dir;

    // Inputs 0, 1, 2 with programmes 5, 6 and 7.
    static void fill(Page& page)
    {
        page.setScan(0, {5});
        page.setScan(1, {6});
        page.setScan(2, {7});
    }

private slots:
    void initTestCase()
    {
        DeviceFactory::instance().registerCreator(
            kSimType, new DeviceCreatorFullT<SimDevice, kSimType>, false);
        UdpIo::setDefaultLocalPort(0);
        QVERIFY2(sim.start(), qPrintable(sim.lastError()));
        QVERIFY(manager.createDevice(kSimType, kSimSerial,
                                     UdpIo::makeParams(sim.address(), sim.udpPort())));
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("two.ts"));
        QVERIFY(ScanTest::ffmpegStream(file, true));
        QVERIFY(sim.reset());
        QVERIFY(sim.setIdentity({{"max_packet", 65535}}));
        QVERIFY(sim.commandOk({{"cmd", "capture"}, {"capacity", 16}}));
        // The file must be written before this command names it. Input 1 plays it, which is why
        // the single-input tests scan input 1.
        QVERIFY(sim.commandOk({{"cmd", "capture"}, {"input", 1}, {"file", file},
                               {"rate", 2000000}}));
        // No census of the whole PID range: it takes real seconds.
        scan_params p;
        // The limits are shared state behind a pointer, so this change holds for every test until
        // cleanupTestCase assigns default values again.
        p.scan_ex_pids = 0;
        *scan_params_bound() = p;
    }
    void cleanupTestCase() { *scan_params_bound() = scan_params(); }

    void acceptedScanReplacesItsInputs()
    {
        PageTest::Dev dev(kSimSerial);
        Page page(&dev, 3);
        fill(page);
        // -1 is no QDialog result, so a handler that never ran cannot look like an accepted or a
        // rejected dialog.
        int result = -1;
        auto watch = TestSupport::whenModal<xScanDialog>([&](xScanDialog* d) {
            d->on_ex_button_click(2);
            result = d->result();
        }, 60000);
        page.scanInput(1);
        QVERIFY(*watch);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(page.setCalls, QList<int>{1});
        // Input 1 goes from 6 to the two programmes found, 257 and 258, while its neighbours keep
        // 5 and 7.
        QCOMPARE(page.inputs(),
                 (QMap<int, QString>{{0, "5"}, {1, "257,258"}, {2, "7"}}));
    }

    void cancelledSettingsChangeNothing()
    {
        PageTest::Dev dev(kSimSerial);
        Page page(&dev, 3);
        fill(page);
        auto watch = TestSupport::whenModal<xScanDialog>([](xScanDialog* d) { d->reject(); });
        page.scanAllInputs();
        QVERIFY(*watch);
        QVERIFY(page.setCalls.isEmpty());
        QCOMPARE(page.inputs(), (QMap<int, QString>{{0, "5"}, {1, "6"}, {2, "7"}}));
    }

    void cancelledScanChangesNothing()
    {
        PageTest::Dev dev(kSimSerial);
        Page page(&dev, 3);
        fill(page);
        // Held outside the handler so that the inner watch can still be read after the scan dialog
        // has closed.
        std::optional<TestSupport::ModalWatch> progress;
        auto watch = TestSupport::whenModal<xScanDialog>([&](xScanDialog* d) {
            // Armed before the click, since the progress dialog appears while the click is being
            // handled.
            progress.emplace(TestSupport::whenModal<ProgressDialog>(
                [](ProgressDialog* p) { p->reject(); }, 60000));
            d->on_ex_button_click(2);
            // A scan dialog still open after the cancelled progress has to be closed here for
            // scanInput to return.
            if (d->isVisible())
                d->reject();
        }, 60000);
        page.scanInput(1);
        QVERIFY(*watch);
        // The first test proves that the handler created the inner watch, the second that the
        // watch met its dialog.
        QVERIFY(progress && **progress);
        QVERIFY(page.setCalls.isEmpty());
        QCOMPARE(page.inputs(), (QMap<int, QString>{{0, "5"}, {1, "6"}, {2, "7"}}));
    }
};

QTEST_MAIN(TestServicesPageScan)
#include "test_services_page_scan.moc"
