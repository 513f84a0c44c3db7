// A control board end to end, in network namespaces of the test's own: found by the network
// search in the simulator, the boards behind its ports recognised by their product screens
// with the string sources start-up registers, the configuration written (708/710) and read
// back (709), shown under the board in the device tree and kept in the settings file over a
// restart. Python's gzip reads the stored nodes, which are compared with text written from the
// boards' descriptions.

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/devices/device_model.h"
#include "app/master/device_master_config_page.h"
#include "app/master/device_master_summary.h"
#include "app/startup/hek_application.h"
#include "app/startup/registration.h"
#include "core/tree_text.h"
#include "device/io/net_io.h"
#include "device/model/device.h"
#include "device/model/device_manager.h"
#include "device/search/device_search_thread.h"
#include "device/widgets/device_search_dialog.h"
#include "gui_base/tpushbutton.h"
#include "oem/modulation/hf_output_params.h"
#include "oem/tuner/tuner_params.h"
#include "control_board_fixtures.h"
#include "support/devsim.h"
#include "support/modal_driver.h"
#include "support/netlab.h"
#include "support/netns_scope.h"
#include "support/pyrun.h"

namespace {

constexpr quint32 kBoardSerial = 4321;
constexpr int kBoardType = 385;
const char kDevAddress[] = "10.77.1.2";

// The settings file's nodes under a device with that serial, one "path=value" line each, as
// Python's gzip and a reader of the tree text written here see them.
const char kNodeDump[] = R"(
import gzip, sys
raw = gzip.open(sys.argv[1]).read()
text = raw[3:].decode('utf-8') if raw.startswith(b'\xef\xbb\xbf') else raw.decode('utf-8')
lines = [l.strip() for l in text.split('\r\n') if l.strip()]
stack, out, devices = [], [], []
for l in lines:
    if l == '}':
        stack.pop()
        continue
    name, _, value = l.partition('=')
    if value == '{':
        stack.append(name)
        continue
    path = '/'.join(stack + [name])
    out.append((path, value))
serial = sys.argv[2]
# The top-level "dev" whose serial is the board's, and everything below its "slaves".
current = None
for path, value in out:
    if path == 'hek_config/dev/serial':
        current = value
    if current == serial and path.startswith('hek_config/dev/slaves/'):
        print(path[len('hek_config/dev/'):] + '=' + value)
)";

// Written from the node descriptions: each slave's port (no group or item when 0) and its own
// settings node with the type key, the connection and the sets in id order, booleans as 1/0.
const QStringList kStoredSlaves{
    "slaves/slave/port=1",
    "slaves/slave/dev/serial=0",
    "slaves/slave/dev/type=modulator-dvb-s-oem",
    "slaves/slave/dev/io_params/io_type=rs232_brd",
    "slaves/slave/dev/io_params/port=1",
    "slaves/slave/dev/io_params/rate=115200",
    "slaves/slave/dev/tuner_oem_params/freq=1200000",
    "slaves/slave/dev/tuner_oem_params/lo_freq=0",
    "slaves/slave/dev/tuner_oem_params/symb_rate=27500",
    "slaves/slave/dev/tuner_oem_params/lnb_pwr=1",
    "slaves/slave/dev/tuner_oem_params/lnb_tone=1",
    "slaves/slave/dev/tuner_oem_params/diseqc=2",
    "slaves/slave/dev/hf_out_params/freq=1500000",
    "slaves/slave/dev/hf_out_params/lo_freq=0",
    "slaves/slave/dev/hf_out_params/att=-3",
    "slaves/slave/dev/hf_out_params/inv_spectr=0",
    "slaves/slave/dev/hf_out_params/carr_only=0",
    "slaves/slave/dev/hf_out_params/out_en=1",
    "slaves/slave/port=3",
    "slaves/slave/dev/serial=0",
    "slaves/slave/dev/type=modulator-dvb-s-mod-oem",
    "slaves/slave/dev/io_params/io_type=rs232_brd",
    "slaves/slave/dev/io_params/port=3",
    "slaves/slave/dev/io_params/rate=115200",
};

}  // namespace

class TestControlBoardSlaves : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    TestSupport::NetLab lab;
    TestSupport::DevSim sim;
    bool labReady = false;

    HekApplication* app() { return HekApplication::instance(); }
    DeviceManager* manager() { return app()->deviceManager; }

    Device* board()
    {
        DeviceLocker lease(manager(), kBoardSerial);
        return lease.device();
    }

    QList<int> requestedPorts(int code)
    {
        QList<int> ports;
        for (const QJsonValue& v : sim.requests()) {
            const QJsonObject r = v.toObject();
            if (r.value("code").toInt() == code) {
                const QByteArray payload = QByteArray::fromHex(r.value("payload").toString().toLatin1());
                ports << (payload.isEmpty() ? -1 : int(quint8(payload.at(0))));
            }
        }
        return ports;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("HOME", home.path().toUtf8());
        registerSubsystems();
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        const QString started = TestSupport::startControlBoardInLab(lab, sim, kBoardSerial, 1, 31145);
        QVERIFY2(started.isEmpty(), qPrintable(started));
        QVERIFY(sim.commandOk({{"cmd", "port"}, {"port", 1}, {"model", 577}}));
        QVERIFY(sim.commandOk({{"cmd", "port"}, {"port", 3}, {"model", 769}}));
        labReady = true;
    }

    void found_configured_and_kept()
    {
        QVERIFY(labReady);
        TestSupport::NetNsScope inside(lab.host().name());
        QVERIFY(inside.entered());

        // 1. The network search finds the board.
        Device* found = TestSupport::searchControlBoard(manager(), kBoardSerial);
        QVERIFY(found);
        QCOMPARE(found->hardwareType(), kBoardType);
        QCOMPARE(found->ioParams().value("host"), QString::fromLatin1(kDevAddress));
        Device* master = board();
        QVERIFY(master);
        QCOMPARE(master->slavePortCount(), 6);

        // 2. The slave search behind its ports, from the master configuration page.
        QList<DevicePage*> pages = master->createPages(nullptr);
        QCOMPARE(pages.size(), 3);
        auto* page = dynamic_cast<DeviceMasterConfigPage*>(pages.at(1));
        QVERIFY(page);
        QCOMPARE(page->portCount(), 6);
        page->loadFromModel();
        // The boards' own answer times, unscaled: the simulator answers in real time, so a
        // shortened wait would turn a slow machine into a missing board.
        QString searchTexts;
        QVERIFY(TestSupport::runSlaveSearch(page, &searchTexts));
        SlaveConfig shown = page->summaryModel()->config();
        QVERIFY2(shown.keys() == (QList<int>{1, 3}),
                 qPrintable(searchTexts + TestSupport::slavePortTrace(sim, {1, 3})));
        QCOMPARE(shown.value(1).type, 577);
        QCOMPARE(shown.value(3).type, 769);
        QCOMPARE(shown.value(1).ioParams,
                 (IoParamMap{{"io_type", "rs232_brd"}, {"port", "1"}, {"rate", "115200"}}));
        QVERIFY(master->slaves().isEmpty());  // only proposed

        // 3. Written: 708 for the block size, 710 for every port.
        QVERIFY(sim.resetCounts());
        page->handleAction(128);
        QVERIFY(!page->isChanged());
        QVERIFY(sim.requestCount(708) >= 1);
        QCOMPARE(requestedPorts(710), (QList<int>{0, 1, 2, 3, 4, 5}));
        QCOMPARE(master->slaves().keys(), (QList<int>{1, 3}));

        // 4. Read back (709) into a fresh page.
        QVERIFY(sim.resetCounts());
        {
            QList<DevicePage*> again = master->createPages(nullptr);
            auto* reader = dynamic_cast<DeviceMasterConfigPage*>(again.at(1));
            reader->loadFromModel();
            reader->handleAction(64);
            QCOMPARE(requestedPorts(709), (QList<int>{0, 1, 2, 3, 4, 5}));
            QCOMPARE(reader->summaryModel()->config().keys(), (QList<int>{1, 3}));
            QCOMPARE(reader->summaryModel()->config().value(3).type, 769);
            qDeleteAll(again);
        }
        qDeleteAll(pages);

        // 5. Under the board in the device tree.
        {
            DeviceModel model(manager());
            DeviceItemBase* item = model.itemOf(master);
            QVERIFY(item);
            QStandardItem* root = nullptr;
            for (int r = 0; r < item->rowCount(); ++r)
                if (item->child(r)->type() == DeviceTreeType::SlaveRoot)
                    root = item->child(r);
            QVERIFY(root);
            QStringList texts;
            for (int r = 0; r < root->rowCount(); ++r)
                texts << root->child(r)->text();
            QCOMPARE(texts, (QStringList{QString::fromUtf8("[2] Модулятор DVB-S/S2/T (OEM)"),
                                         QString::fromUtf8("[4] Модулятор DVB-S/S2 Korvane (OEM)")}));
        }

        // 6. Kept over a restart, the slaves' own nodes with them.
        Device* small = master->slaves().value(1);
        QVERIFY(small);
        ModulatorOem::HfOutputParams hf(1500000);
        hf.setAttenuation(-3);
        QCOMPARE(small->putSettingsNode(hf.toNode()), 0);
        TunerOem::TunerParams tuner;
        tuner.setFrequency(1200000);
        tuner.setSymbolRate(27500);
        tuner.setLnbPower(1);
        tuner.setLnbTone(true);
        tuner.setDiseqc(2);
        QCOMPARE(small->putSettingsNode(tuner.toNode()), 0);
        QCOMPARE(master->storeSlaves(), 0);
        QString error;
        QCOMPARE(app()->saveSettings(error), 0);
        const QString file = homeDataFilePath(QString::fromLatin1(HekApplication::settingsFileName));
        bool ok = false;
        const QString dump = QString::fromUtf8(TestSupport::runPython(
            QString::fromLatin1(kNodeDump), {}, &ok, {file, QString::number(kBoardSerial)}));
        QVERIFY2(ok, qPrintable(dump));
        QCOMPARE(dump.split('\n', Qt::SkipEmptyParts), kStoredSlaves);

        for (quint32 serial : manager()->deviceSerials())
            QVERIFY(manager()->removeDevice(serial, error));
        QCOMPARE(app()->loadSettings(error), 0);
        master = board();
        QVERIFY(master);
        QCOMPARE(master->slaves().keys(), (QList<int>{1, 3}));
        QCOMPARE(master->slaves().value(1)->hardwareType(), 577);
        QCOMPARE(master->slaves().value(3)->hardwareType(), 769);
        tree_node* kept = master->slaves().value(1)->copySettingsNode("hf_out_params");
        QVERIFY(kept);
        ModulatorOem::HfOutputParams back;
        back.fromNode(kept);
        tree_free(kept);
        QCOMPARE(back.attenuation(), -3);
    }

    void cleanupTestCase() { sim.stop(); }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    HekApplication app(argc, argv);
    TestControlBoardSlaves test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_control_board_slaves.moc"
