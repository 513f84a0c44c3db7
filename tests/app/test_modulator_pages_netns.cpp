// The modulator boards' pages end to end, in network namespaces of the test's own: a control
// board found by the network search in the simulator, its 577 and 769 found by the slave
// search; on each board the input page and the modulation page polled, edited, written (the
// simulated menus then hold the values) and polled again into fresh pages; the sets kept in
// the settings file over a restart.

#include <QDoubleSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include "app/master/device_master_config_page.h"
#include "app/startup/hek_application.h"
#include "app/startup/registration.h"
#include "device/io/sleep.h"
#include "device/model/device.h"
#include "device/model/device_manager.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/tcombobox.h"
#include "gui_base/twidget.h"
#include "oem/pages/modulator_input_page.h"
#include "oem/pages/modulator_mod_page.h"
#include "oem/pages/hf_settings_widget.h"
#include "oem/pages/modulation_params_widget.h"
#include "oem/pages/tuner_settings_widgets.h"
#include "control_board_fixtures.h"
#include "support/box_script.h"
#include "support/devsim.h"
#include "support/netlab.h"
#include "support/netns_scope.h"

using Modulation::ModulationParams;
using Modulation::ModulationParamsPtr;
using ModulatorOemUi::ModulatorModulationPage;
using ModulatorOemUi::ModulatorSInputPage;

namespace {

constexpr quint32 kBoardSerial = 4322;
constexpr int kBoardType = 385;
// Modulation codes: passed to ModulationParams::create() and compared with currentModulation().
constexpr int kDvbS = 2;
constexpr int kDvbS2 = 3;

// The cast is not checked at run time, so the id must name an integer parameter that exists in
// this set. Pilots is a boolean and needs its own cast in editedSet().
void setInt(ModulationParams& set, int id, int value)
{
    static_cast<IoParamT<int, 0>*>(set.param(id))->setValue(value);
}

// What each board is given: the 577 DVB-S, the 769 DVB-S2 with pilots.
ModulationParamsPtr editedSet(int type)
{
    // Each call builds a new set with the same values, so the set written in editBoard() and the
    // one expected in checkStored() are equal without being shared.
    if (type == 577) {
        ModulationParamsPtr s = ModulationParams::create(kDvbS);
        setInt(*s, ModulationParams::ConstellationId, 1);  // QPSK
        setInt(*s, ModulationParams::SymbRateId, 20000);
        setInt(*s, ModulationParams::FecId, 0x56);
        return s;
    }
    ModulationParamsPtr s2 = ModulationParams::create(kDvbS2);
    setInt(*s2, ModulationParams::ConstellationId, 1);  // QPSK
    setInt(*s2, ModulationParams::SymbRateId, 30000);
    setInt(*s2, ModulationParams::FrameSizeId, 64800);
    setInt(*s2, ModulationParams::FecId, 0x23);
    setInt(*s2, ModulationParams::RolloffId, 1);  // 0.20
    static_cast<IoParamT<bool, false>*>(s2->param(ModulationParams::PilotsId))->setValue(true);
    return s2;
}

// A board's pages, deleted however the check ends.
struct OwnedPages
{
    // The pages are created with a null parent, so no widget deletes them. Failed Qt Test checks
    // return from the function at once, which is why the deletion sits in a destructor.
    QList<DevicePage*> list;
    ~OwnedPages() { qDeleteAll(list); }
};

}  // namespace

// One long scenario on a shared lab: initTestCase() starts a simulated control board with two
// modulators, then the test finds them, edits each, saves, removes the devices and loads them
// again. editBoard() compares the pages with the simulated menus, and checkStored() compares fresh
// pages with the loaded settings, both against the values of editedSet().
class TestModulatorPagesNetns : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    TestSupport::NetLab lab;
    TestSupport::DevSim sim;
    // Set as the last step of initTestCase(), so it is true only once the lab, the control board
    // and both modulators are in place.
    bool labReady = false;

    HekApplication* app() { return HekApplication::instance(); }
    DeviceManager* manager() { return app()->deviceManager; }

    // Looks the board up anew on each call, which matters after the devices were removed and
    // loaded again. The lease ends on return, and the caller checks for null.
    Device* board()
    {
        DeviceLocker lease(manager(), kBoardSerial);
        return lease.device();
    }
    // Asks the board behind the port for its values directly from the simulator, past the
    // program's own code. A missing answer turns into an empty object, so the comparisons fail on
    // empty text.
    QJsonObject menus(int port)
    {
        return sim.command({{"cmd", "board"}, {"port", port},
                            {"request", QJsonObject{{"cmd", "menu_values"}}}})
            .value("values").toObject();
    }
    // Returns the first page of the wanted class, or null if there is none. The list still owns
    // the page.
    template <class P>
    static P* pageOf(const QList<DevicePage*>& pages)
    {
        for (DevicePage* p : pages)
            if (auto* page = qobject_cast<P*>(p))
                return page;
        return nullptr;
    }

    // Poll, edit, write, and poll into fresh pages; the menus hold what was written.
    void editBoard(Device* slave, int port)
    {
        const int type = slave->hardwareType();
        const OwnedPages pages{slave->createPages(nullptr)};
        auto* input = pageOf<ModulatorSInputPage>(pages.list);
        auto* mod = pageOf<ModulatorModulationPage>(pages.list);
        QVERIFY(input && mod);
        input->loadFromModel();
        mod->loadFromModel();

        input->handleAction(DeviceAction::Poll);
        // The boards start in different input modes, 3 for the 577 and 2 for the 769; after the
        // edit both have to report 3.
        QCOMPARE(input->inputMode(), type == 577 ? 3 : 2);
        QVERIFY(input->statusLabel()->text().contains(QLatin1String("Locked")));
        input->tunerButton()->setChecked(true);
        input->tunerWidget()->frequencySpin()->setValue(1310.0);
        // Setting a spin box from code does not emit editingFinished(), so the signal is raised by
        // hand to stand for the user leaving the field.
        Q_EMIT input->tunerWidget()->frequencySpin()->editingFinished();
        QVERIFY(input->isChanged());
        input->handleAction(DeviceAction::Write);
        QVERIFY(!input->isChanged());

        mod->handleAction(DeviceAction::Poll);
        // Both boards start in DVB-S2 at 1550 MHz.
        QCOMPARE(mod->currentModulation(), kDvbS2);
        QCOMPARE(mod->hfWidget()->outFrequencySpin()->value(), 1550.0);
        QVERIFY(!mod->isChanged());
        const ModulationParamsPtr wanted = editedSet(type);
        // The modulation is chosen before its parameters are filled in. For the 577 this switches
        // from DVB-S2 to DVB-S; the 769 stays in DVB-S2.
        mod->modulationButton(wanted->modulation())->click();
        mod->paramsWidget()->setParams(wanted);
        // The two boards get different values because the field is stored differently: the 577
        // holds it as "Attenuation (HF)", the 769 as "Output Power", where -3 is a valid entry.
        mod->hfWidget()->attenuationSpin()->setValue(type == 577 ? 12 : -3);
        mod->hfWidget()->outFrequencySpin()->setValue(1600.0);
        QVERIFY(mod->isChanged());
        mod->handleAction(DeviceAction::Write);
        QVERIFY(!mod->isChanged());

        const QJsonObject m = menus(port);
        QCOMPARE(m.value("input1").toObject().value("Mode").toString(), QStringLiteral("Tuner"));
        // The page shows 1310.0 while the menu holds 1310000, a factor of 1000. The output
        // frequency follows the same rule, 1600.0 becoming 1600000.
        QCOMPARE(m.value("tuner").toObject().value("Frequency").toString(), QStringLiteral("1310000"));
        // The standard sits in a different submenu on each board, "std" on the 577 and "mod" on
        // the 769.
        QCOMPARE(m.value(type == 577 ? "std" : "mod").toObject().value("Standard").toString(),
                 type == 577 ? QStringLiteral("DVB-S") : QStringLiteral("DVB-S2"));
        QCOMPARE(m.value("hf").toObject().value(type == 577 ? "Attenuation (HF)" : "Output Power").toString(),
                 type == 577 ? QStringLiteral("12") : QStringLiteral("-3"));

        // loadFromModel() is not called on these pages, unlike the first pair, so the poll has to
        // bring the values from the board.
        const OwnedPages again{slave->createPages(nullptr)};
        auto* input2 = pageOf<ModulatorSInputPage>(again.list);
        auto* mod2 = pageOf<ModulatorModulationPage>(again.list);
        QVERIFY(input2 && mod2);
        input2->handleAction(DeviceAction::Poll);
        mod2->handleAction(DeviceAction::Poll);
        QCOMPARE(input2->inputMode(), 3);
        QCOMPARE(input2->tunerWidget()->params().frequency(), 1310000u);
        QCOMPARE(mod2->currentModulation(), wanted->modulation());
        // Both sides are dereferenced, so the parameter values are compared and not the pointers.
        QCOMPARE(*mod2->paramsWidget()->params(wanted->modulation()), *wanted);
        QCOMPARE(mod2->hfWidget()->params().attenuation(), type == 577 ? 12 : -3);
        QCOMPARE(mod2->hfWidget()->params().frequency(), 1600000u);
        QVERIFY(!input2->isChanged() && !mod2->isChanged());
    }

    // A fresh page of the board shows the stored sets.
    void checkStored(Device* slave)
    {
        const int type = slave->hardwareType();
        const OwnedPages pages{slave->createPages(nullptr)};
        auto* input = pageOf<ModulatorSInputPage>(pages.list);
        auto* mod = pageOf<ModulatorModulationPage>(pages.list);
        // Pages are only loaded and never polled here, so the values come from what the settings
        // brought back and not from the simulator.
        input->loadFromModel();
        mod->loadFromModel();
        QCOMPARE(input->inputMode(), 3);
        QCOMPARE(input->tunerWidget()->params().frequency(), 1310000u);
        const ModulationParamsPtr wanted = editedSet(type);
        QCOMPARE(mod->currentModulation(), wanted->modulation());
        QCOMPARE(*mod->paramsWidget()->params(wanted->modulation()), *wanted);
        QCOMPARE(mod->hfWidget()->params().attenuation(), type == 577 ? 12 : -3);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // Set before the subsystems are registered and the settings saved, so paths taken from
        // HOME from here on lead into the temporary directory.
        qputenv("HOME", home.path().toUtf8());
        registerSubsystems();
        // Skipping in initTestCase() skips the test function too, so a run without the needed
        // rights is not reported as a failure.
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        // The helper returns an error text; an empty one means success.
        const QString started = TestSupport::startControlBoardInLab(lab, sim, kBoardSerial, 2, 31146);
        QVERIFY2(started.isEmpty(), qPrintable(started));
        QVERIFY(sim.commandOk({{"cmd", "port"}, {"port", 1}, {"model", 577}}));
        QVERIFY(sim.commandOk({{"cmd", "port"}, {"port", 3}, {"model", 769}}));
        labReady = true;
    }

    void polled_written_and_kept()
    {
        QVERIFY(labReady);
        // Lasts to the end of the function, so the search, the edits and the reload all run inside
        // the host's namespace.
        TestSupport::NetNsScope inside(lab.host().name());
        QVERIFY(inside.entered());
        Device* master = TestSupport::searchControlBoard(manager(), kBoardSerial);
        QVERIFY(master);
        QString searchTexts;
        {
            // The block deletes the master's pages before the slaves are edited.
            const OwnedPages pages{master->createPages(nullptr)};
            auto* page = pageOf<DeviceMasterConfigPage>(pages.list);
            QVERIFY(page);
            page->loadFromModel();
            // Unscaled: the simulator answers in real time.
            QVERIFY(TestSupport::runSlaveSearch(page, &searchTexts));
            // The search only proposes boards on the page. This action follows it, and afterwards
            // the master must list slaves on ports 1 and 3.
            page->handleAction(128);
        }
        // QVERIFY2 is used so that a failure carries the search texts and a trace of both ports.
        QVERIFY2(master->slaves().keys() == (QList<int>{1, 3}),
                 qPrintable(searchTexts + TestSupport::slavePortTrace(sim, {1, 3})));

        {
            // Installed only after the search, which needs real time. The scope is declared after
            // the clock it points to and so is released first.
            ManualDeviceClock clock;
            ScopedDeviceClock clockScope(&clock);
            TestSupport::BoxScript boxes;
            editBoard(master->slaves().value(1), 1);
            editBoard(master->slaves().value(3), 3);
            // Polling and writing both boards must not raise a single message box.
            QCOMPARE(boxes.texts(), QStringList());
        }

        // The order counts: slaves are stored, the settings file is written, and only then are the
        // devices removed, so loading has to bring everything back from the file.
        QCOMPARE(master->storeSlaves(), 0);
        QString error;
        QCOMPARE(app()->saveSettings(error), 0);
        // Removing every device stands for the restart. The old master pointer must not be used
        // after this loop, so it is fetched again below.
        for (quint32 serial : manager()->deviceSerials())
            QVERIFY(manager()->removeDevice(serial, error));
        QCOMPARE(app()->loadSettings(error), 0);
        master = board();
        QVERIFY(master);
        QCOMPARE(master->slaves().keys(), (QList<int>{1, 3}));
        checkStored(master->slaves().value(1));
        checkStored(master->slaves().value(3));
    }

    // Stops the simulator explicitly while the lab object still exists.
    void cleanupTestCase() { sim.stop(); }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    HekApplication app(argc, argv);
    TestModulatorPagesNetns test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_modulator_pages_netns.moc"
