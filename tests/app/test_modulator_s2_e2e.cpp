// Board 897 end to end: a control board found by the network search in network namespaces of
// the test's own, the board behind its port found by its short answer in the slave search, and
// a board on a serial line (a pty pair); each polled, changed, written and polled again through
// its page, and its settings kept in the settings file, which Python's gzip reads.

#include <QDoubleSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/master/device_master_config_page.h"
#include "app/master/device_master_summary.h"
#include "app/startup/hek_application.h"
#include "app/startup/registration.h"
#include "device/io/sleep.h"
#include "device/model/device.h"
#include "device/model/device_manager.h"
#include "gui_base/tcombobox.h"
#include "oem/modulator_oem.h"
#include "oem/pages/modulator_s2_page.h"
#include "oem/pages/hf_settings_widget.h"
#include "oem/pages/modulation_params_widget.h"
#include "control_board_fixtures.h"
#include "support/devsim.h"
#include "support/netlab.h"
#include "support/netns_scope.h"
#include "support/pty_pair.h"
#include "support/pyrun.h"

using ModulatorOemUi::ModulatorS2Page;

namespace {

// The lines that savedHolds() looks for spell two of these out as text, "5555:" for kBoardSerial
// and "6002:" for kLocalSerial, so a changed serial has to be changed there too.
constexpr quint32 kMasterSerial = 4331;
constexpr quint32 kBoardSerial = 5555;
constexpr quint32 kLocalSerial = 6002;
// The same number addresses the simulator's port, the row of the summary model and the key in
// master->slaves(), so the three must stay in step.
constexpr int kPort = 2;
constexpr int kSubnet = 9;

// "serial: node/child=value" for the "mod-params" and "hf_out_params2" nodes of every device
// in the settings file, slaves included, as Python's gzip and a reader of the tree text see it.
const char kNodeDump[] = R"(
import gzip, sys
raw = gzip.open(sys.argv[1]).read()
text = raw[3:].decode('utf-8') if raw.startswith(b'\xef\xbb\xbf') else raw.decode('utf-8')
stack, serials = [], []
for l in (l.strip() for l in text.split('\r\n')):
    if not l:
        continue
    if l == '}':
        if stack.pop() == 'dev':
            serials.pop()
        continue
    name, _, value = l.partition('=')
    if value == '{':
        stack.append(name)
        if name == 'dev':
            serials.append('?')
        continue
    if name == 'serial' and stack and stack[-1] == 'dev':
        serials[-1] = value
    for node in ('mod-params', 'hf_out_params2'):
        if node in stack:
            i = stack.index(node)
            print('%s: %s=%s' % (serials[-1], '/'.join(stack[i:] + [name]), value))
)";

}  // namespace

// The two tests share one application and its device manager. initTestCase() starts both
// simulators, then each test obtains its Device in its own way, by search or by createDevice(),
// and hands it to the common roundTrip() and savedHolds(). The second test saves a settings file
// that may still hold the first one's devices, which does no harm because savedHolds() asks only
// that certain lines are present.
class TestModulatorS2E2e : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    TestSupport::NetLab lab;
    TestSupport::DevSim control;
    TestSupport::DevSim local;
    TestSupport::PtyPair pty;
    bool labReady = false;

    HekApplication* app() { return HekApplication::instance(); }
    DeviceManager* manager() { return app()->deviceManager; }
    // The lease ends when the function returns, so the caller gets a plain pointer that is good
    // only while the manager keeps the device.
    Device* device(quint32 serial)
    {
        DeviceLocker lease(manager(), serial);
        return lease.device();
    }

    // A board behind the control board is asked by wrapping the request in a "board" command for
    // kPort, while the serial-line simulator gets it directly. The "cmd" entry is inserted last
    // and so replaces one already in the request.
    QJsonObject s2(TestSupport::DevSim& sim, bool behind, const QJsonObject& request = {})
    {
        QJsonObject r = request;
        r.insert("cmd", "s2");
        if (behind)
            return sim.command({{"cmd", "board"}, {"port", kPort}, {"request", r}});
        return sim.command(r);
    }

    // Poll, choose DVB-S2 8-PSK 5/6 at 1234.567 MHz, write, poll again in a fresh page.
    void roundTrip(Device* board, TestSupport::DevSim& sim, bool behind)
    {
        // The pages are created without a parent, so this function has to delete them itself, as
        // it does with qDeleteAll() before the second set is made.
        QList<DevicePage*> pages = board->createPages(nullptr);
        QCOMPARE(pages.size(), 2);
        auto* page = dynamic_cast<ModulatorS2Page*>(pages.first());
        QVERIFY(page);
        page->loadFromModel();
        page->handleAction(64);
        QVERIFY(!page->isChanged());
        // The simulator's new board.
        QCOMPARE(page->currentModulation(), 3);
        QCOMPARE(page->hfWidget2()->params().frequency(), 1500000u);

        // Index 3 is also what currentModulation() gave after the poll, so the editor changed here
        // is the one whose values will be written.
        auto* editor = qobject_cast<ModulationUi::DvbS2ParamsWidget*>(
            page->paramsWidget()->modulationWidget(3));
        QVERIFY(editor);
        // Entries are chosen by their data, not by position or caption, so the order and the
        // language of the lists do not matter. The FEC data reads as its hex digits: 0x56 is 5/6.
        editor->constellationBox()->setCurrentIndex(editor->constellationBox()->findData(2));
        editor->fecBox()->setCurrentIndex(editor->fecBox()->findData(0x56));
        // The spin box takes MHz and the parameters hold kHz: 1234.567 entered here comes back as
        // 1234567, both in tag 190 and in the second page.
        page->hfWidget2()->outFrequencySpin()->setValue(1234.567);
        QVERIFY(page->isChanged());
        page->handleAction(128);
        QVERIFY(!page->isChanged());
        // The values are asked from the simulator itself, because a cleared change mark on the
        // page would not show that anything had reached the board.
        const QJsonObject tags = s2(sim, behind).value("tags").toObject();
        QCOMPARE(tags.value("179").toInt(), 20);
        QCOMPARE(tags.value("180").toInt(), 0x56);
        QCOMPARE(tags.value("190").toInt(), 1234567);
        qDeleteAll(pages);

        // The first pages are gone by now, so what the new page shows after its poll cannot be
        // left over from the edited widgets.
        QList<DevicePage*> again = board->createPages(nullptr);
        auto* reader = dynamic_cast<ModulatorS2Page*>(again.first());
        reader->handleAction(64);
        const Modulation::ModulationParamsPtr set = reader->paramsWidget()->params(3);
        QCOMPARE(set->constParam(Modulation::ModulationParams::ConstellationId)->toString(),
                 QStringLiteral("8-PSK"));
        QCOMPARE(set->constParam(Modulation::ModulationParams::FecId)->toString(),
                 QStringLiteral("5/6"));
        QCOMPARE(reader->hfWidget2()->params().frequency(), 1234567u);
        QVERIFY(!reader->isChanged());
        qDeleteAll(again);
    }

    // The settings saved, and these lines among what Python's gzip reads of them.
    void savedHolds(std::initializer_list<const char*> expected)
    {
        QString error;
        // The file must be written before the script runs, since the script opens it by the path
        // passed as its first argument.
        QCOMPARE(app()->saveSettings(error), 0);
        bool ok = false;
        const QString dump = QString::fromUtf8(TestSupport::runPython(
            QString::fromLatin1(kNodeDump), {}, &ok,
            {homeDataFilePath(QString::fromLatin1(HekApplication::settingsFileName))}));
        QVERIFY2(ok, qPrintable(dump));
        const QStringList lines = dump.split('\n', Qt::SkipEmptyParts);
        // Each expected text has to equal a whole line of the dump. Further lines and their order
        // are ignored, and a missing line is reported together with the full dump.
        for (const char* line : expected)
            QVERIFY2(lines.contains(QString::fromLatin1(line)), qPrintable(line + (": " + dump)));
    }

private Q_SLOTS:
    // HOME is moved to the temporary folder before the subsystems are registered and before any
    // test saves settings.
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("HOME", home.path().toUtf8());
        registerSubsystems();
        QString why;
        // The pty pair comes first because the simulator gets its end, pty.b, on the command line.
        // The program later opens the other end, pty.a.
        QVERIFY2(pty.start(&why, false), qPrintable(why));
        TestSupport::DevSim::Options m;
        m.family = QStringLiteral("modulator");
        m.serial = kLocalSerial;
        m.hardwareType = 897;
        m.udpPort = -1;
        m.tcpPort = -1;
        m.extraArgs = QStringList{QStringLiteral("--serial-line"), pty.b};
        QVERIFY2(local.start(m), qPrintable(local.lastError()));

        // A skip in initTestCase() skips every test of the class, so without root on_serial_line()
        // does not run either, although it uses no namespace. cleanupTestCase() still runs.
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        const QString failed =
            TestSupport::startControlBoardInLab(lab, control, kMasterSerial, kSubnet, 31145);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QVERIFY(control.commandOk({{"cmd", "port"}, {"port", kPort},
                                   {"board", QJsonObject{{"serial", int(kBoardSerial)}}}}));
        labReady = true;
    }

    void behind_control_board()
    {
        QVERIFY(labReady);
        // The scope lasts to the end of the function, so that the search, the slave search and all
        // of roundTrip() talk to the control board from the lab's host.
        TestSupport::NetNsScope inside(lab.host().name());
        QVERIFY(inside.entered());
        Device* master = TestSupport::searchControlBoard(manager(), kMasterSerial);
        QVERIFY(master);

        // The slave search finds the board by its short answer.
        QList<DevicePage*> pages = master->createPages(nullptr);
        // The page is taken by position, and the cast with its check catches a changed page order.
        auto* config = dynamic_cast<DeviceMasterConfigPage*>(pages.at(1));
        QVERIFY(config);
        config->loadFromModel();
        // The clock is declared before its scope object and so outlives it. It stays in force for
        // roundTrip() as well, not just for the slave search.
        ScaledDeviceClock clock(3);
        ScopedDeviceClock clockScope(&clock);
        QVERIFY(TestSupport::runSlaveSearch(config));
        // The search result is checked in the page's summary first. The slave is looked up in the
        // master only after the page has been written.
        QCOMPARE(config->summaryModel()->config().value(kPort).type, 897);
        config->handleAction(128);
        qDeleteAll(pages);
        Device* board = master->slaves().value(kPort);
        QVERIFY(board);
        QVERIFY(qobject_cast<ModulatorOem::ModulatorDvbS2*>(board));
        QCOMPARE(board->serial(), kBoardSerial);

        roundTrip(board, control, true);
        // The master's records carry what was written.
        savedHolds({"5555: mod-params/modulation=DVB-S2", "5555: mod-params/values/constellation=8-PSK",
                    "5555: mod-params/values/fec=5/6", "5555: hf_out_params2/freq=1234567"});
    }

    void on_serial_line()
    {
        // The defaults of the type fill in all the line settings, and only the port is replaced by
        // the program's end of the pty pair.
        IoParamMap io = DeviceFactory::instance().creator(897)->ioInfo()->defaultIoParams("rs232");
        io.insert("port", pty.a);
        QVERIFY(manager()->createDevice(897, kLocalSerial, io));
        Device* board = device(kLocalSerial);
        QVERIFY(board);
        roundTrip(board, local, false);
        savedHolds({"6002: mod-params/values/fec=5/6", "6002: hf_out_params2/freq=1234567"});
    }

    void cleanupTestCase()
    {
        control.stop();
        local.stop();
    }
};

int main(int argc, char** argv)
{
    // Qt picks the platform while the application object is constructed, so the default must be
    // set before that. A platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    HekApplication app(argc, argv);
    TestModulatorS2E2e test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_modulator_s2_e2e.moc"
