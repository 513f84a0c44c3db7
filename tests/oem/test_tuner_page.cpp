// The tuner boards' page without a board to talk to: when it offers the LNB supply, the question
// before a write that switches one on, refused inputs, change tracking, defaults and the actions
// it will not build.

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QtTest>

#include <memory>

#include "core/device_error_text.h"
#include "device/model/device.h"
#include "device/model/device_manager.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/twidget.h"
#include "oem/oem_creators.h"
#include "oem/pages/tuner_s2_page.h"
#include "oem/pages/tuner_settings_widgets.h"
#include "oem/tuner/tuner_actions.h"
#include "oem/tuner_oem.h"
#include "support/box_script.h"

using namespace TunerOem;
using TunerOemUi::TunerS2Page;

namespace {

// The same serial serves each test, since init() starts with a new manager.
constexpr quint32 kMasterSerial = 3850;

// Builds a set through its setters, so their limits apply to the values given here. Frequencies
// are in kHz, whereas the editor's spin box shows MHz. A lo of 0 means no LO frequency.
TunerParams tunerSet(uint freq, int symb, int power, bool tone, int diseqc, uint lo = 0)
{
    TunerParams p;
    p.setFrequency(freq);
    p.setLoFrequency(lo);
    p.setSymbolRate(symb);
    p.setLnbPower(power);
    p.setLnbTone(tone);
    p.setDiseqc(diseqc);
    return p;
}

const QString kLnbQuestion = QString::fromUtf8("Применить выбранные настройки?");

}  // namespace

// Each test gets a new DeviceManager. Boards put behind a master belong to that manager, boards
// without one to m_loose, and both outlive the pages a test creates, because pages are locals and
// cleanup() runs after the test function has returned.
class TestTunerPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<DeviceManager> manager;

    Device* makeMaster(int type)
    {
        if (!manager->createDevice(type, kMasterSerial,
                                   {{"io_type", "tcp"}, {"host", "127.0.0.1"}, {"port", "1"}}))
            return nullptr;
        // The lease ends on return, but the pointer stays good as long as the manager keeps the
        // device, which here is until cleanup().
        DeviceLocker lease(manager.get(), kMasterSerial);
        return lease.device();
    }
    // A board of that type, on the master's port when there is a master; the manager owns it.
    Device* makeBoard(int type, Device* master, int port)
    {
        Device* d = DeviceFactory::instance().create(type, 0);
        if (!d)
            return nullptr;
        if (master) {
            // The port is given twice, as text in the io parameters and as a number to addSlave(),
            // and both come from the same argument.
            d->setIoParams(d->createIoInfo()->defaultSlaveIoParams("rs232_brd", port));
            // When the manager refuses the board it has not taken it over, so it must be deleted
            // here.
            if (!manager->addSlave(d, master, quint32(port))) {
                delete d;
                return nullptr;
            }
        } else {
            m_loose.emplace_back(d);
        }
        return d;
    }
    // The board's own page, as the device view gets it.
    std::unique_ptr<TunerS2Page> pageOf(Device* board)
    {
        QList<DevicePage*> pages = board->createPages(nullptr);
        // A tuner board is expected to have exactly one page. Otherwise the pages, which have no
        // parent, are freed here and the null result makes the caller's check fail.
        if (pages.size() != 1) {
            qDeleteAll(pages);
            return nullptr;
        }
        return std::unique_ptr<TunerS2Page>(dynamic_cast<TunerS2Page*>(pages.first()));
    }

    // A std::vector is used because it accepts elements that can be moved but not copied.
    std::vector<std::unique_ptr<Device>> m_loose;

private Q_SLOTS:
    void initTestCase() { registerOemCreators(); }
    void init() { manager = std::make_unique<DeviceManager>(); }
    void cleanup()
    {
        manager.reset();
        m_loose.clear();
    }

    void only_page()
    {
        Device* single = makeBoard(961, nullptr, 0);
        const auto page = pageOf(single);
        QVERIFY(page);
        QCOMPARE(page->key(), "tuner_s2_page");
        QCOMPARE(page->title(), QString::fromUtf8("Настройки тюнера"));
        QCOMPARE(page->tunerCount(), 1);
        QCOMPARE(page->editor(0)->frequencyRange(), (ValueRange{950000, 2150000, 3}));
        QCOMPARE(page->editor(0)->symbolRateRange(), (ValueRange{1000, 45000, 3}));
        QList<int> types;
        for (DevicePageAction* a : page->pageActions())
            types << a->type();
        // The order counts as well as the set: 64 reads, 5 restores the defaults and 128 writes.
        QCOMPARE(types, (QList<int>{64, 5, 128}));
        // Ranges for a tuner the board lacks go nowhere.
        page->setFrequencyRange(1, {1, 2, 3});
        QVERIFY(!page->editor(1));
        // Plain text keeps characters such as < in a board's status from being taken as markup.
        // The fixed-width font below keeps the dot-padded values in one column.
        QCOMPARE(page->statusLabel(0)->textFormat(), Qt::PlainText);
        QVERIFY(page->statusLabel(0)->font().styleHint() == QFont::TypeWriter);
    }

    void status_beside_or_below()
    {
        // The page's room is its view's: the status goes beside the editor where both fit.
        QWidget view;
        // The view is the parent and deletes the page, so the page is not held in a smart pointer
        // as elsewhere.
        TunerS2Page* page = new TunerS2Page(makeBoard(641, nullptr, 0), 2, &view);
        page->statusLabel(0)->setText("Signal..............Locked");
        view.resize(1000, 700);
        // The page is in no layout, so it does not follow the view's size and has to be resized by
        // hand each time.
        page->resize(view.size());
        view.show();
        // The offscreen platform may not report the window as exposed, so there a failed wait is
        // accepted.
        QVERIFY(QTest::qWaitForWindowExposed(&view) || QGuiApplication::platformName() == "offscreen");
        // Layout changes are posted as events and must be processed before positions are read.
        QCoreApplication::processEvents();
        const QWidget* editor = page->editor(0);
        // The label's parent is the box that gets moved; the label's own position would only be
        // relative to that box.
        const QWidget* status = page->statusLabel(0)->parentWidget();
        QVERIFY(status->x() > editor->x() + editor->width() - 1);
        view.resize(420, 700);
        page->resize(view.size());
        QCoreApplication::processEvents();
        QVERIFY(status->y() >= editor->y() + editor->height());
        // Widening again shows that the arrangement can switch back and does not stay stacked.
        view.resize(1000, 700);
        page->resize(view.size());
        QCoreApplication::processEvents();
        QVERIFY(status->x() > editor->x() + editor->width() - 1);
    }

    void lnb_hide_rule_data()
    {
        QTest::addColumn<int>("master");
        QTest::addColumn<QList<int>>("boards");  // the first is the page's board
        QTest::addColumn<bool>("hidden");
        // Compare this with the next row: it has one dual board less and the same modulators, and
        // there the supply stays on offer.
        QTest::newRow("two dual, one single, two modulators")
            << 385 << QList<int>{641, 641, 961, 577, 769} << true;
        QTest::newRow("one dual, one single") << 385 << QList<int>{641, 961, 577, 769} << false;
        QTest::newRow("two dual, one modulator") << 385 << QList<int>{641, 641, 577} << false;
        // Under master type 386 two single boards and two modulators already suffice, although
        // together they have only two tuners.
        QTest::newRow("two single on the 16-port board")
            << 386 << QList<int>{961, 961, 577, 769} << true;
        // Without a master there are no neighbouring boards to consider, so the supply is offered.
        QTest::newRow("no master") << 0 << QList<int>{641} << false;
    }
    void lnb_hide_rule()
    {
        QFETCH(int, master);
        QFETCH(QList<int>, boards);
        QFETCH(bool, hidden);
        Device* m = master ? makeMaster(master) : nullptr;
        QVERIFY(!master || m);
        QList<Device*> made;
        // The index doubles as the port, giving each board a port of its own.
        for (int i = 0; i < boards.size(); ++i) {
            made << makeBoard(boards.at(i), m, i);
            QVERIFY(made.last());
        }
        const auto page = pageOf(made.first());
        QVERIFY(page);
        page->loadFromModel();
        // The page is never shown, so isVisible() would be false in either case; isHidden() tells
        // whether the group itself was hidden.
        for (int i = 0; i < page->tunerCount(); ++i)
            QCOMPARE(page->editor(i)->lnbGroup()->isHidden(), hidden);
        // Hiding the group must not count as an edit by the user.
        QVERIFY(!page->isChanged());
    }

    void load_shows_stored_sets()
    {
        Device* dual = makeBoard(641, nullptr, 0);
        // The action is used only as a carrier here: its set goes into the board's settings and
        // nothing is sent.
        TunerS2WriteAction stored(
            qobject_cast<TunerS2OemBase*>(dual)->createStringSource(), DeviceAction::Write);
        // Only the second tuner gets a set, so the first shows what happens without a stored node.
        stored.setParams(1, tunerSet(1300000, 30000, 2, true, 3, 10600000));
        QCOMPARE(stored.storeTunerNode(1, *dual), 0);
        const auto page = pageOf(dual);
        page->loadFromModel();
        QCOMPARE(page->editor(1)->params().frequency(), 1300000u);
        QCOMPARE(page->editor(1)->params().loFrequency(), 10600000u);
        // No stored node: the editor keeps what it shows.
        QCOMPARE(page->editor(0)->params().frequency(), 950000u);
        QVERIFY(!page->isChanged());
    }

    void lnb_question_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("yes") << "yes";
    }
    void lnb_question()
    {
        QFETCH(QString, answer);
        const auto page = pageOf(makeBoard(641, nullptr, 0));
        // The supply is on for the second tuner alone, so a page that looked only at the first
        // would ask nothing.
        page->editor(1)->setParams(tunerSet(1200000, 27500, 2, true, 3));
        // The script must exist before createAction(), because the question appears inside that
        // call and waits for an answer.
        TestSupport::BoxScript boxes({answer});
        QString error;
        QWidget* focus = nullptr;
        std::unique_ptr<DeviceAction> action(page->createAction(128, &error, &focus));
        QVERIFY(action);
        QCOMPARE(boxes.informative(), QStringList{kLnbQuestion});
        QVERIFY(boxes.texts().first().contains(QString::fromUtf8("Вы включили питание LNB!")));
        if (answer == "cancel") {
            // A cancelled question gives a harmless action of type 0, not null: null is reserved
            // for refused input and internal errors, which come with an error text.
            QCOMPARE(action->type(), 0);
            QCOMPARE(action->name(), "dummy");
            return;
        }
        // This check has to come before the static_cast below, which does no checking itself.
        QVERIFY(TunerS2ActionBase::isTunerAction(action.get()));
        const auto* write = static_cast<const TunerS2ActionBase*>(action.get());
        QCOMPARE(write->type(), 128);
        // The write carries both tuners, including the one that was not edited.
        QVERIFY(write->hasParams(0) && write->hasParams(1));
        QCOMPARE(write->params(0).lnbPower(), 0);
        QCOMPARE(write->params(1).lnbPower(), 2);
        QCOMPARE(write->params(1).diseqc(), 3);
    }

    void no_question_without_lnb()
    {
        const auto page = pageOf(makeBoard(641, nullptr, 0));
        // No answers are prepared, since no box may appear; texts() would list one that did.
        TestSupport::BoxScript boxes;
        QString error;
        std::unique_ptr<DeviceAction> action(page->createAction(129, &error, nullptr));
        QVERIFY(action);
        QCOMPARE(action->type(), 129);
        QVERIFY(boxes.texts().isEmpty());
    }

    void unfinished_lnb_choice()
    {
        const auto page = pageOf(makeBoard(641, nullptr, 0));
        TunerOemUi::TunerLongSettingsWidget* e = page->editor(0);
        e->setParams(tunerSet(1200000, 27500, 1, false, 1));
        // An exclusive group does not let its checked button be unchecked, so this is switched off
        // to reach the state where neither supply is chosen.
        e->powerButtons()->setExclusive(false);
        e->verticalButton()->setChecked(false);
        QString error;
        QWidget* focus = nullptr;
        // Refused input gives no action, a text for the user and the widget that should get the
        // focus.
        QVERIFY(!page->createAction(128, &error, &focus));
        QCOMPARE(error, QString::fromUtf8("Выберите тип питания LNB!"));
        QCOMPARE(focus, static_cast<QWidget*>(e->verticalButton()));
    }

    void edit_and_undo_data()
    {
        QTest::addColumn<uint>("lo");
        QTest::newRow("loaded") << 0u;
        QTest::newRow("read with a LO") << 9750000u;
    }
    void edit_and_undo()
    {
        QFETCH(uint, lo);
        Device* dual = makeBoard(641, nullptr, 0);
        const auto page = pageOf(dual);
        // The two rows take different ways to a clean page: a LO frequency arrives with a finished
        // read, otherwise the page is loaded from the settings. Both must set the values that
        // later edits are compared with.
        if (lo) {
            TunerS2ReadAction read(qobject_cast<TunerS2OemBase*>(dual)->createStringSource(), 64);
            read.setParams(0, tunerSet(1100000, 27500, 0, false, 1, lo));
            page->actionDone(&read);
        } else {
            page->loadFromModel();
        }
        QVERIFY(!page->isChanged());
        TunerOemUi::TunerLongSettingsWidget* e = page->editor(0);
        // The starting value is taken from the spin box itself, so putting it back restores
        // exactly the same number.
        const double shown = e->frequencySpin()->value();
        e->frequencySpin()->setValue(1400.0);
        // setValue() does not emit editingFinished(), which Qt sends on Enter or loss of focus, so
        // the signal is raised by hand.
        Q_EMIT e->frequencySpin()->editingFinished();
        QVERIFY(page->isChanged());
        e->frequencySpin()->setValue(shown);
        Q_EMIT e->frequencySpin()->editingFinished();
        QVERIFY(!page->isChanged());
        // The LO frequency is not touched by this edit and must still be there afterwards, or the
        // next write would lose it.
        QCOMPARE(e->params().loFrequency(), lo);
    }

    void read_with_one_set()
    {
        Device* dual = makeBoard(641, nullptr, 0);
        const auto page = pageOf(dual);
        // The second editor starts with other values and an old status, so the checks below can
        // tell a reset from doing nothing.
        page->editor(1)->setParams(tunerSet(1700000, 3000, 1, true, 4));
        page->statusLabel(1)->setText("old");
        TunerS2ReadAction read(qobject_cast<TunerS2OemBase*>(dual)->createStringSource(), 64);
        read.setParams(0, tunerSet(1100000, 27500, 0, false, 1));
        read.setStatus(0, "Signal..............Locked");
        page->actionDone(&read);
        QCOMPARE(page->editor(0)->params().frequency(), 1100000u);
        QCOMPARE(page->statusLabel(0)->text(), QStringLiteral("Signal..............Locked"));
        // A tuner for which the read brought no set goes back to the defaults and loses its
        // status, whereas loadFromModel() leaves such an editor as it is.
        QCOMPARE(page->editor(1)->params().frequency(), 950000u);
        QCOMPARE(page->editor(1)->params().lnbPower(), 0);
        QCOMPARE(page->statusLabel(1)->text(), QString());
        QVERIFY(!page->isChanged());
    }

    void defaults_on_single()
    {
        const auto page = pageOf(makeBoard(961, nullptr, 0));
        page->editor(0)->setParams(tunerSet(1700000, 3000, 0, false, 2));
        page->statusLabel(0)->setText("old");
        page->handleAction(5);
        const TunerParams p = page->editor(0)->params();
        QCOMPARE(p.frequency(), 950000u);
        // An untouched set has symbol rate 0, as menu_values() expects, but the editor's range
        // starts at 1000 and that is what it shows.
        QCOMPARE(p.symbolRate(), 1000);
        QCOMPARE(p.lnbPower(), 0);
        QCOMPARE(page->statusLabel(0)->text(), QString());
        // Restoring the defaults leaves the page unchanged, even though the editor held different
        // values just before.
        QVERIFY(!page->isChanged());
    }

    void internal_errors_data()
    {
        QTest::addColumn<int>("board");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("number");
        // Type 577 is not a tuner board. Writing and saving share one error number, while reading
        // has its own.
        QTest::newRow("read, no tuner board") << 577 << 64 << 1330;
        QTest::newRow("write, no tuner board") << 577 << 128 << 1331;
        QTest::newRow("save, no tuner board") << 577 << 129 << 1331;
        // Here the board is right but the action type is not one this page builds.
        QTest::newRow("slave search") << 641 << 65 << 5745;
    }
    void internal_errors()
    {
        QFETCH(int, board);
        QFETCH(int, type);
        QFETCH(int, number);
        Device* device = makeBoard(board, nullptr, 0);
        // The page is built directly, because the board of type 577 would not create a tuner page
        // by itself.
        TunerS2Page page(device, 2);
        QString error;
        QVERIFY(!page.createAction(type, &error, nullptr));
        QCOMPARE(error, internalErrorText(number));
    }
};

// The page needs real widgets, hence the full application object.
QTEST_MAIN(TestTunerPage)
#include "test_tuner_page.moc"
