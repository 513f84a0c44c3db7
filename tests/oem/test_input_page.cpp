// The modulator boards' input page (offscreen): the actions it builds, what a finished poll
// or write shows, and when it counts as changed.

#include <QDoubleSpinBox>
#include <QtTest>

#include <memory>

#include "device/model/device.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/twidget.h"
#include "oem/modulator_oem.h"
#include "oem/oem_creators.h"
#include "oem/pages/modulator_input_page.h"
#include "oem/pages/tuner_settings_widgets.h"
#include "oem/textmenu/modulator_actions.h"

using namespace ModulatorOem;
using ModulatorOemUi::ModulatorSInputPage;

namespace {

// Frequency is held a thousand times finer than the spin box shows it: 1200000 here appears as
// 1200.0 in poll_and_write_done(). LNB power is set to Vertical, which is the button
// refused_tuner_builds_nothing() later clears.
TunerOem::TunerParams tunerSet()
{
    TunerOem::TunerParams p;
    p.setFrequency(1200000);
    p.setSymbolRate(27500);
    p.setLnbPower(TunerOem::LnbPower::Vertical);
    p.setDiseqc(1);
    return p;
}

}  // namespace

class TestInputPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<Device> board;
    // Holds a page built on a raw pointer to the board. Being declared after it, the page is also
    // destroyed first if cleanup() does not run.
    std::unique_ptr<ModulatorSInputPage> page;

    // The cast is unchecked and relies on init() having created type 769. Read and write actions
    // built by hand in these tests need this source.
    QSharedPointer<TextMenuStringSource> strings()
    {
        return static_cast<ModulatorDeviceBase*>(board.get())->createStringSource();
    }

private Q_SLOTS:
    // QtTest calls this before each test function, so edits, the changed mark and the status text
    // never carry over. Registration is repeated every time as well.
    void init()
    {
        registerOemCreators();
        board.reset(DeviceFactory::instance().create(769, 0));
        QVERIFY(board);
        page = std::make_unique<ModulatorSInputPage>(board.get());
        // Puts the page in its state for a new board with nothing polled yet, which start_state()
        // checks and which later edits are compared against.
        page->loadFromModel();
    }
    void cleanup()
    {
        // The page goes first because it was built on the board's pointer.
        page.reset();
        board.reset();
    }

    void start_state()
    {
        QCOMPARE(QByteArray(page->key()), QByteArray("mod_in_page"));
        QVERIFY(page->otherButton()->isChecked());
        QVERIFY(!page->tunerWidget()->isEnabled());
        QCOMPARE(page->inputMode(), int(InputMode::ExternalClock));
        // Replies are shown as text, never parsed as markup. The "<b>" in poll_and_write_done()
        // depends on this.
        QCOMPARE(page->statusLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(page->statusLabel()->font().family(), QStringLiteral("Monospace"));
        QCOMPARE(page->tunerWidget()->symbolRateSpin()->maximum(), 45000);
        QList<int> types;
        for (DevicePageAction* a : page->pageActions())
            types << a->type();
        // Compared as a list, so the order of the actions is fixed too.
        QCOMPARE(types, (QList<int>{DeviceAction::Poll, DeviceAction::Defaults,
                                    DeviceAction::Write}));
    }

    void actions()
    {
        QString error;
        std::unique_ptr<DeviceAction> poll(page->createAction(DeviceAction::Poll, &error, nullptr));
        QVERIFY(poll);
        // A poll reads section 0 and then 1; the write further down uses the reverse order, 1 and
        // then 0.
        QCOMPARE(static_cast<ModulatorStrActionBase*>(poll.get())->sections(), (QList<int>{0, 1}));
        // "Другой" is still chosen, so the tuner widget is disabled here, but setting its values
        // from code works all the same.
        page->tunerWidget()->setParams(tunerSet());
        std::unique_ptr<DeviceAction> write(
            page->createAction(DeviceAction::Write, &error, nullptr));
        QVERIFY(write);
        auto* w = static_cast<ModulatorStrActionBase*>(write.get());
        QCOMPARE(w->sections(), (QList<int>{1, 0}));
        // "Другой" still sends the tuner widget's values.
        QCOMPARE(w->inputMode(), int(InputMode::ExternalClock));
        QCOMPARE(w->tunerParams().frequency(), 1200000u);
        QCOMPARE(w->tunerParams().diseqc(), 1);
        // Defaults never become a device action: the page answers with null and an error holding
        // 5647. They are applied through localAction() instead.
        QVERIFY(!page->createAction(DeviceAction::Defaults, &error, nullptr));
        QVERIFY2(error.contains(QLatin1String("5647")), qPrintable(error));
    }

    void refused_tuner_builds_nothing()
    {
        page->tunerButton()->setChecked(true);
        page->tunerWidget()->setParams(tunerSet());
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // switched off first. Without that, Vertical would stay on and the write would be
        // accepted.
        page->tunerWidget()->powerButtons()->setExclusive(false);
        page->tunerWidget()->verticalButton()->setChecked(false);
        QString error;
        QWidget* focus = nullptr;
        QVERIFY(!page->createAction(DeviceAction::Write, &error, &focus));
        QCOMPARE(error, QString::fromUtf8("Выберите тип питания LNB!"));
        // The page also names a widget for the caller to move the focus to.
        QVERIFY(focus);
    }

    void poll_and_write_done()
    {
        ModulatorStrReadAction poll({0, 1}, strings());
        // Fills the action by hand with what a board's reply would have given it, so actionDone()
        // can be tested with no connection.
        poll.setInput(InputMode::Tuner, tunerSet());
        poll.appendText(QStringLiteral("Input 1\r\n   Mode....Tuner <b>"));
        // Set beforehand so that the check for a cleared mark cannot pass just because nothing had
        // changed.
        page->setChanged(true);
        page->actionDone(&poll);
        QVERIFY(page->tunerButton()->isChecked());
        QVERIFY(page->tunerWidget()->isEnabled());
        QCOMPARE(page->statusLabel()->text(), poll.text());
        QVERIFY(!page->isChanged());
        // A poll in mode 2 keeps the tuner's values, disabled.
        ModulatorStrReadAction other({0, 1}, strings());
        other.setInput(InputMode::ExternalClock, TunerOem::TunerParams());
        page->actionDone(&other);
        QVERIFY(page->otherButton()->isChecked());
        QVERIFY(!page->tunerWidget()->isEnabled());
        // The second poll brought default tuner values, yet the box still shows 1200.0 from the
        // first.
        QCOMPARE(page->tunerWidget()->frequencySpin()->value(), 1200.0);

        // No input is set on this action, only text: a finished write also replaces the status and
        // clears the mark.
        ModulatorStrWriteAction write({1, 0}, strings());
        write.appendText(QStringLiteral("after"));
        page->setChanged(true);
        page->actionDone(&write);
        QCOMPARE(page->statusLabel()->text(), QStringLiteral("after"));
        QVERIFY(!page->isChanged());
    }

    void edits_mark_the_page()
    {
        QVERIFY(!page->isChanged());
        page->tunerButton()->setChecked(true);
        QVERIFY(page->isChanged());
        // Going back to the loaded choice clears the mark, so the page compares with the loaded
        // state instead of remembering that a click took place.
        page->otherButton()->setChecked(true);
        QVERIFY(!page->isChanged());
        page->tunerButton()->setChecked(true);
        page->otherButton()->setChecked(true);
        // Choosing "Другой" has just disabled the tuner widget, so it is enabled by hand for the
        // edit that follows.
        page->tunerWidget()->setEnabled(true);
        const double loaded = page->tunerWidget()->frequencySpin()->value();
        page->tunerWidget()->frequencySpin()->setValue(1300.0);
        // QDoubleSpinBox emits editingFinished on Enter or loss of focus, not from setValue(), so
        // the test sends it to stand for the end of a user's edit.
        emit page->tunerWidget()->frequencySpin()->editingFinished();
        QVERIFY(page->isChanged());
        // Undoing the tuner edit clears the mark.
        page->tunerWidget()->frequencySpin()->setValue(loaded);
        emit page->tunerWidget()->frequencySpin()->editingFinished();
        QVERIFY(!page->isChanged());
    }

    void defaults_leave_status_and_mark()
    {
        page->statusLabel()->setText(QStringLiteral("kept"));
        page->tunerButton()->setChecked(true);
        page->tunerWidget()->setParams(tunerSet());
        ModulatorStrReadAction poll({0, 1}, strings());
        poll.setInput(InputMode::Tuner, tunerSet());
        // Makes the tuner mode the loaded state. The poll holds no text and its text goes to the
        // status label, which is why "kept" is written again on the next line.
        page->actionDone(&poll);
        page->statusLabel()->setText(QStringLiteral("kept"));
        page->localAction(DeviceAction::Defaults);
        QVERIFY(page->otherButton()->isChecked());
        QCOMPARE(page->statusLabel()->text(), QStringLiteral("kept"));
        // The choice moved from tuner to "Другой", away from what the poll loaded, and still the
        // page does not count as changed.
        QVERIFY(!page->isChanged());
    }
};

// QTEST_MAIN supplies the QApplication needed to create widgets.
QTEST_MAIN(TestInputPage)
#include "test_input_page.moc"
