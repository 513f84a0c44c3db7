// The tuner page against the simulator's dual tuner board behind a control board: read both
// tuners, edit, confirm the LNB supply, write, read back; a changed page saved on leaving; and a
// read cancelled in its progress dialog.

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

#include "core/error_codes.h"
#include "device/io/sleep.h"
#include "device/model/device.h"
#include "device/model/device_manager.h"
#include "gui_base/progress_dialog.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/twidget.h"
#include "oem/oem_creators.h"
#include "oem/pages/tuner_s2_page.h"
#include "oem/pages/tuner_settings_widgets.h"
#include "oem/tuner/tuner_actions.h"
#include "oem/tuner_oem.h"
#include "support/box_script.h"
#include "support/devsim.h"
#include "control_sim.h"
#include "support/modal_driver.h"

using namespace TunerOem;
using TunerOemUi::TunerS2Page;

namespace {

constexpr quint32 kMasterSerial = 4323;
// The simulated board and the slave device have to sit on the same port, so both take it from
// here.
constexpr int kPort = 3;
// As shown: one line each.
const QString kStatus = QStringLiteral("Signal..............Locked\nLevel...............-45 dBm");

}  // namespace

// One simulator serves all tests of the class, while the manager, the master and the clock are new
// for each. A test first plugs a board into the simulator, then adds a device of the same type
// with addTuner(), then opens its page.
class TestTunerPageSim : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    QTemporaryDir home;
    std::unique_ptr<DeviceManager> manager;
    Device* master = nullptr;
    // The manager owns both the tuner and the master, so these are plain pointers and become
    // invalid when it is reset.
    TunerS2OemBase* tuner = nullptr;
    OemTest::HeldClock* clock = nullptr;
    std::unique_ptr<ScopedDeviceClock> clockScope;

    bool plug(int model, const QJsonObject& options = {})
    {
        return sim.commandOk({{"cmd", "port"}, {"port", kPort}, {"model", model},
                              {"options", options}, {"flush", true}});
    }
    // Asks the simulator directly what the board holds, so a write is checked without relying on
    // the program's own reading code.
    QJsonObject values(const QString& menu)
    {
        return sim.command({{"cmd", "board"}, {"port", kPort},
                            {"request", QJsonObject{{"cmd", "values"}, {"title", menu}}}})
            .value("values")
            .toObject();
    }
    QString keys()
    {
        return sim.command({{"cmd", "board"}, {"port", kPort}, {"request", QJsonObject{{"cmd", "keys"}}}})
            .value("keys")
            .toString();
    }
    void addTuner(int type)
    {
        tuner = qobject_cast<TunerS2OemBase*>(DeviceFactory::instance().create(type, 0));
        QVERIFY(tuner);
        tuner->setIoParams(tuner->createIoInfo()->defaultSlaveIoParams("rs232_brd", kPort));
        QVERIFY(manager->addSlave(tuner, master, kPort));
    }
    std::unique_ptr<TunerS2Page> page()
    {
        QList<DevicePage*> pages = tuner->createPages(nullptr);
        // As the pages have no parent, an unexpected number of them is freed here and the caller
        // gets null.
        if (pages.size() != 1) {
            qDeleteAll(pages);
            return nullptr;
        }
        return std::unique_ptr<TunerS2Page>(dynamic_cast<TunerS2Page*>(pages.first()));
    }
    // An edit as the user makes it: a new value, then leaving the field.
    static void typeFrequency(TunerOemUi::TunerLongSettingsWidget* e, double mhz)
    {
        e->frequencySpin()->setValue(mhz);
        Q_EMIT e->frequencySpin()->editingFinished();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(OemTest::startControlSim(sim, home, kMasterSerial), qPrintable(sim.lastError()));
    }
    void init()
    {
        // The call also creates the manager, which nothing else in this class does, so addTuner()
        // depends on it.
        master = OemTest::newControlMaster(manager, sim, kMasterSerial);
        QVERIFY(master);
        clock = new OemTest::HeldClock;
        // The clock starts released, so waits are not held up; cancelled_read() is the one test
        // that holds it.
        clock->released = true;
        clockScope = std::make_unique<ScopedDeviceClock>(clock);
    }
    void cleanup()
    {
        // The scope was given the clock's address, so it has to go before the clock is deleted.
        clockScope.reset();
        delete clock;
        clock = nullptr;
        tuner = nullptr;
        master = nullptr;
        manager.reset();
    }

    void read_edit_write_read_back()
    {
        // The model plugged in must match the type given to addTuner(), because the menus of the
        // single and dual boards differ.
        QVERIFY(plug(641, {{"chunk", 48}}));
        addTuner(641);
        const auto p = page();
        QVERIFY(p);
        p->loadFromModel();
        // Only one answer is prepared for the whole test; the check of pending() at the end shows
        // that it was used.
        TestSupport::BoxScript boxes({"yes"});

        p->handleAction(64);
        QCOMPARE(p->editor(0)->params().frequency(), 950000u);
        QCOMPARE(p->editor(1)->params().symbolRate(), 1000);
        QCOMPARE(p->statusLabel(0)->text(), kStatus);
        QCOMPARE(p->statusLabel(1)->text(), kStatus);
        QVERIFY(!p->isChanged());

        // The editor works in MHz and the board in kHz: 1210.5 must arrive as "1210500".
        typeFrequency(p->editor(0), 1210.5);
        TunerOemUi::TunerLongSettingsWidget* second = p->editor(1);
        // The group comes first: a checkable group box disables its contents while unchecked, and
        // click() does nothing on a disabled button.
        second->lnbGroup()->setChecked(true);
        second->horizontalButton()->click();
        second->toneCheck()->setChecked(true);
        // The button number is the port number, so 2 must reach the board as "B".
        second->portButton(2)->click();
        QVERIFY(p->isChanged());

        p->handleAction(128);
        // One question for the one supply switched on; then written.
        QCOMPARE(boxes.informative().size(), 1);
        QVERIFY(!p->isChanged());
        QCOMPARE(values("Tuner 1 Settings").value("Frequency").toString(),
                 QStringLiteral("1210500"));
        // Tuner 1 must stay without supply, which shows that the settings of the second editor do
        // not leak into the first.
        QCOMPARE(values("Tuner 1 Settings").value("LNB Power").toString(), QStringLiteral("off"));
        const QJsonObject two = values("Tuner 2 Settings");
        QCOMPARE(two.value("LNB Power").toString(), QStringLiteral("Horizontal (18V)"));
        QCOMPARE(two.value("LNB 22kHz Tone").toString(), QStringLiteral("On (High)"));
        QCOMPARE(two.value("LNB Sat").toString(), QStringLiteral("B"));
        QCOMPARE(two.value("Profile").toString(), QStringLiteral("Broadcast"));
        QCOMPARE(p->statusLabel(1)->text(), kStatus);

        // What the board now shows comes back into a fresh page.
        const auto again = page();
        // A new page knows nothing of the edits above, so its values can come only from the board.
        again->handleAction(64);
        QCOMPARE(again->editor(0)->params().frequency(), 1210500u);
        QCOMPARE(again->editor(1)->params().lnbPower(), int(LnbPower::Horizontal));
        QVERIFY(again->editor(1)->params().lnbTone());
        QCOMPARE(again->editor(1)->params().diseqc(), 2);
        QVERIFY(!again->isChanged());
        // Both reads and the write left their sets in the board's settings.
        again->editor(0)->setParams(TunerParams());
        // The editor was just put back to the defaults, so 1210500 can come only from the stored
        // settings.
        again->loadFromModel();
        QCOMPARE(again->editor(0)->params().frequency(), 1210500u);
        QVERIFY(boxes.pending().isEmpty());
    }

    void save_on_leaving()
    {
        QVERIFY(plug(961));
        addTuner(961);
        const auto p = page();
        p->loadFromModel();
        typeFrequency(p->editor(0), 1300.0);
        QVERIFY(p->isChanged());
        // Save? Yes: the page writes as it goes.
        TestSupport::BoxScript boxes({"yes"});
        // canLeave() asks, writes and returns only when the write is done, so the board can be
        // checked right after it.
        QVERIFY(p->canLeave());
        // The supply is off, so the save question is the only one and no LNB question follows.
        QCOMPARE(boxes.texts().size(), 1);
        // With a single tuner the menu title has no number in it.
        QCOMPARE(values("Tuner Settings").value("Frequency").toString(), QStringLiteral("1300000"));
        QVERIFY(!p->isChanged());
    }

    void cancelled_read()
    {
        QVERIFY(plug(641));
        addTuner(641);
        // Holding the clock keeps the read from finishing before the dialog can be cancelled.
        clock->released = false;
        TunerS2ReadAction read(tuner->createStringSource(), DeviceAction::Poll);
        // The watcher is set up first, because runAction() does not return until the action has
        // ended.
        auto watch = TestSupport::whenModal<ProgressDialog>([this](ProgressDialog* d) {
            d->reject();
            // The clock is released after the rejection, so the read goes on with the cancellation
            // already made and can stop.
            clock->released = true;
        });
        QCOMPARE(tuner->runAction(&read), int(hek_err::ACTION_CANCELLED));
        // Confirms that the dialog really appeared and that the cancellation came through it.
        QVERIFY(*watch);
        // A cancelled read must leave no sets and no status behind, so a caller cannot mistake
        // part of a read for a result.
        QVERIFY(!read.hasParams(0) && !read.hasParams(1));
        QCOMPARE(read.status(0), QString());
        QCOMPARE(read.status(1), QString());
    }
};

QTEST_MAIN(TestTunerPageSim)
#include "test_tuner_page_sim.moc"
