// The services page base over a page of a made-up kind: the check loop before a write, the
// actions it makes, leaving the page, the remapping dialogs and the EPG entry.
#include <QtTest>

#include <QDialog>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QRecursiveMutex>
#include <QTemporaryDir>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "gui_base/app_window.h"
#include "gui_base/msgbox.h"
#include "gui_base/txhex_dec_edit.h"
#include "output/checks/check_messages.h"
#include "output/dialogs/services_choice.h"
#include "output/dialogs/txmuxer_remapping_dlg.h"
#include "output/epg/epg_scan_entry.h"
#include "output/files/services_file.h"
#include "output/net_remap_params.h"
#include "output/remap/net_remap_dialog.h"
#include "output/remapping_settings.h"
#include "output/s_remapping_params.h"
#include "services_page_support.h"
#include "support/box_script.h"
#include "support/modal_driver.h"
#include "support/pyrun.h"
#include "support/tree_support.h"

using PageTest::FileAnswer;
using PageTest::Page;
using TestSupport::BoxScript;

namespace {

// The general refusal. createAction gives it back when the user cancels a correction and when a
// check ends with code 3; other failures bring a text of their own.
const QString kErrors = QString::fromUtf8("Список программ содержит ошибки и не может быть загружен в устройство.");

// Takes the place of the real EPG entry and writes down each call as a line of text. The n-th
// entry of `parents` belongs to the n-th entry of `calls`, so both lists have to grow together.
class EpgDouble : public EpgUi::ScanSettingsEntry
{
public:
    void scanInputs(const std::set<uint16_t>& inputs, uint32_t serial, QWidget* parent) override
    {
        QStringList n;
        // A std::set runs in ascending order, so the numbers can be compared as one fixed text
        // such as "0,1,2".
        for (uint16_t i : inputs)
            n << QString::number(i);
        calls << QStringLiteral("inputs %1 serial %2").arg(n.join(',')).arg(serial);
        parents << parent;
    }
    void scanServices(const Epg::tepg_scan_service_queries& queries, uint32_t serial,
                      QWidget* parent) override
    {
        // Only the number of queries is noted, not what they contain.
        calls << QStringLiteral("services %1 serial %2").arg(queries.size()).arg(serial);
        parents << parent;
    }
    QStringList calls;
    QList<QWidget*> parents;
};

}  // namespace

// The tests put the results of the coming checks in page.checks, and each pass of the page's check
// loop uses up one of them. The page counts its corrections in fixCalls, and the device double
// lists the finished actions as "type:result" in dev.finished. Boxes and dialogs get their answers
// in advance, because createAction and the exec functions do not return before they are closed.
class TestServicesPageChecks : public QObject
{
    Q_OBJECT

private slots:
    // ---- Actions ----

    void actionsOfTheTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("checkCode");
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("value");
        QTest::newRow("64 read") << 64 << 0 << true << -1;
        QTest::newRow("128 sound write") << 128 << 0 << false << 0;
        // Types 129 and 130 come back without a question even though check 18 is waiting. 129
        // carries the code as its value, so 18 gives 18 and a sound list gives 0, while 130 has
        // the value 1 here despite the failed check.
        QTest::newRow("129 with the check's code") << 129 << 18 << false << 18;
        QTest::newRow("129 sound") << 129 << 0 << false << 0;
        QTest::newRow("130 store") << 130 << 18 << false << 1;
    }
    void actionsOfTheTypes()
    {
        QFETCH(int, type);
        QFETCH(int, checkCode);
        QFETCH(bool, read);
        QFETCH(int, value);
        PageTest::Dev dev;
        Page page(&dev);
        page.checks = {{checkCode, Checks::errorSeverity(checkCode)}};
        QString error;
        // The pointer starts out on the page itself, so finding it null afterwards proves that
        // createAction has reset it.
        QWidget* focus = &page;
        BoxScript boxes;
        // The action belongs to the caller. The cast to the test's own action type gives access to
        // the fields that the rows compare.
        std::unique_ptr<DeviceAction> a(page.createAction(type, &error, &focus));
        QVERIFY(boxes.texts().isEmpty());
        QCOMPARE(focus, nullptr);
        auto* action = dynamic_cast<PageTest::Action*>(a.get());
        QVERIFY(action);
        QCOMPARE(action->type(), type);
        QCOMPARE(action->read, read);
        QCOMPARE(action->value, value);
        QCOMPARE(action->tree, page.outputTree());
    }

    void unknownTypeIsAnInternalError()
    {
        PageTest::Dev dev;
        Page page(&dev);
        QString error;
        QWidget* focus = &page;
        // 5 is none of the types in the rows above. The answer is no action, a text, and a cleared
        // focus pointer.
        QCOMPARE(page.createAction(5, &error, &focus), nullptr);
        QCOMPARE(error, QString::fromUtf8("Внутренняя ошибка программы 5891"));
        QCOMPARE(focus, nullptr);
    }

    // The check loop of a write: the questions, the corrections and the text given back.
    void checkLoop_data()
    {
        QTest::addColumn<QList<int>>("codes");  // the checks, in order
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("fixThrows");
        QTest::addColumn<int>("fixGives");  // code the correction leaves (0: unchanged)
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<int>("fixes");
        QTest::addColumn<QString>("error");  // empty: an action comes back
        // The loop step by step: check 18 asks, Yes runs one correction, the next check gives 0,
        // and the action comes back.
        QTest::newRow("18, Yes, then sound")
            << QList<int>{18, 0} << QStringList{"yes"} << "" << 0 << QStringList{"check 18"} << 1
            << "";
        // After a correction the list is checked afresh. The new failure 7 is of a kind that
        // cannot be put right by asking, so the loop ends with its text.
        QTest::newRow("18, Yes, then a severity-1 failure")
            << QList<int>{18, 7} << QStringList{"yes"} << "" << 0 << QStringList{"check 18"} << 1
            << "check 7";
        // Cancel ends the loop before any correction runs, and the general text takes the place of
        // the check's own.
        QTest::newRow("18, Cancel") << QList<int>{18} << QStringList{"cancel"} << "" << 0
                                    << QStringList{"check 18"} << 0 << kErrors;
        QTest::newRow("severity 1 asks nothing")
            << QList<int>{7} << QStringList() << "" << 0 << QStringList() << 0 << "check 7";
        QTest::newRow("code 3 gives the general text")
            << QList<int>{3} << QStringList() << "" << 0 << QStringList() << 0 << kErrors;
        // The correction counts as called although it throws, and the text it throws is passed on
        // as the error.
        QTest::newRow("the correction throws")
            << QList<int>{14} << QStringList{"yes"} << QString::fromUtf8("Диапазон исчерпан") << 0
            << QStringList{"check 14"} << 1 << QString::fromUtf8("Диапазон исчерпан");
        // A correction can itself end in a code. Code 3 stops the loop at once, and the error is
        // the text of check 13, the one being corrected, not the general text that code 3 brings
        // when a check reports it.
        QTest::newRow("the correction gives code 3")
            << QList<int>{13} << QStringList{"yes"} << "" << 3 << QStringList{"check 13"} << 1
            << "check 13";
        QTest::newRow("two corrections")
            << QList<int>{19, 16, 0} << QStringList{"yes", "yes"} << "" << 0
            << QStringList{"check 19", "check 16"} << 2 << "";
    }
    void checkLoop()
    {
        QFETCH(QList<int>, codes);
        QFETCH(QStringList, answers);
        QFETCH(QString, fixThrows);
        QFETCH(int, fixGives);
        QFETCH(QStringList, questions);
        QFETCH(int, fixes);
        QFETCH(QString, error);
        PageTest::Dev dev;
        Page page(&dev);
        // The severity comes from the program's own table, so the rows name only codes and follow
        // that table if it changes.
        for (int c : codes)
            page.checks << ServicesCheck{c, Checks::errorSeverity(c)};
        page.fixThrows = fixThrows;
        // 0 leaves fixGives as the page set it up, which stands for a correction that adds no
        // result of its own.
        if (fixGives)
            page.fixGives = ServicesCheck{fixGives, Checks::errorSeverity(fixGives)};
        BoxScript boxes(answers);
        QString text;
        QWidget* focus = nullptr;
        std::unique_ptr<DeviceAction> a(page.createAction(128, &text, &focus));
        QCOMPARE(boxes.texts(), questions);
        QCOMPARE(page.fixCalls, fixes);
        // The list must be used up exactly. A check left over would mean that the loop stopped too
        // early.
        QVERIFY(page.checks.isEmpty());
        // Either there is an action or there is an error text, never both.
        if (error.isEmpty()) {
            auto* action = dynamic_cast<PageTest::Action*>(a.get());
            QVERIFY(action);
            QCOMPARE(action->value, 0);
        } else {
            QVERIFY(!a);
            QCOMPARE(text, error);
        }
    }

    // The write question and the store's error box open over the main window.
    void boxesOverTheMainWindow()
    {
        QWidget window;
        AppWindow::set(&window);
        PageTest::Dev dev;
        Page page(&dev);
        page.checks = {{18, Checks::errorSeverity(18)}};
        QList<QWidget*> parents;
        // The parent is noted before the click, since the click closes the box.
        auto answer = [&](MsgBox* box) {
            parents << box->parentWidget();
            box->findChild<QPushButton*>(QStringLiteral("msgbox_cancel"))->click();
        };
        {
            auto watch = TestSupport::whenModal<MsgBox>(answer);
            QString error;
            // No focus pointer is passed, which the call has to put up with.
            QCOMPARE(page.createAction(128, &error, nullptr), nullptr);
            QVERIFY(*watch);
            QCOMPARE(error, kErrors);
        }
        // The window is a local variable, so it is taken out of AppWindow again before the
        // function ends.
        AppWindow::set(nullptr);
        QCOMPARE(parents, QList<QWidget*>{&window});
    }

    void writeDoneTellsTheTree()
    {
        PageTest::Dev dev;
        Page page(&dev);
        page.setChanged(true);
        page.tree->setChanged(true);
        // Storing (130) moves the page's settings into the tree only. The page counts as unchanged
        // afterwards, but the tree still differs from the device and stays changed. Only the write
        // (128) below reports to the tree and clears its flag.
        PageTest::Action store(130, page.tree, 1, false);
        page.actionDone(&store);
        QCOMPARE(page.tree->written, 0);
        QVERIFY(page.tree->isChanged());
        QVERIFY(!page.isChanged());
        PageTest::Action write(128, page.tree, 0, false);
        page.actionDone(&write);
        QCOMPARE(page.tree->written, 1);
        QVERIFY(!page.tree->isChanged());
    }

    // ---- Leaving ----

    void unchangedPageStoresSilently()
    {
        PageTest::Dev dev;
        Page page(&dev);
        BoxScript boxes;
        // Leaving runs the store action even when nothing was changed; it just does not ask first.
        QVERIFY(page.canLeave());
        QVERIFY(boxes.texts().isEmpty());
        QCOMPARE(dev.finished, QStringList{"130:0"});
    }

    void changedPageAsks()
    {
        PageTest::Dev dev;
        Page page(&dev);
        page.setChanged(true);
        BoxScript boxes({"cancel"});
        // Cancel keeps the user on the page, and no action may have run by then.
        QVERIFY(!page.canLeave());
        QCOMPARE(boxes.texts(),
                 QStringList{QString::fromUtf8("Настройки устройства были изменены.\nПопытаться сохранить "
                               "настройки?")});
        QVERIFY(dev.finished.isEmpty());
    }

    void storeServicesDoesTheActionsWork()
    {
        PageTest::Dev dev;
        Page page(&dev);
        page.setChanged(true);
        // Called directly, the store asks nothing, and it has the same effect as the action: 130
        // finishes with 0 and the page is no longer changed.
        QVERIFY(page.storeServices());
        QCOMPARE(dev.finished, QStringList{"130:0"});
        QVERIFY(!page.isChanged());
    }

    // ---- Remapping dialogs ----

    void remappingDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("Ok") << true;
        QTest::newRow("Cancel") << false;
    }
    void remappingDialog()
    {
        QFETCH(bool, accept);
        s_remapping_params bound;
        // Three different numbers tell the sources apart: 100 is stored, 1 is in the caller's
        // structure and 200 is typed in. The dialog has to show 100, so it is filled from the
        // stored parameters and not from `out`.
        bound.min_pid = 100;
        QRecursiveMutex lock;
        // Only the first set of parameters is exchanged. The other is bound again as it was.
        remapping_params_bind(&bound, net_remap_params_bound(), &lock);
        PageTest::Dev dev;
        Page page(&dev);
        bool lockFree = false;
        uint16_t shown = 0;
        auto watch = TestSupport::whenModal<txmuxer_remapping_dlg>([&](txmuxer_remapping_dlg* d) {
            // The dialog runs without the lock held.
            lockFree = lock.tryLock();
            if (lockFree)
                lock.unlock();
            auto* e = d->findChild<txhex_dec_edit*>(QStringLiteral("min_remapping_pid"));
            shown = uint16_t(e->value(nullptr, nullptr));
            e->set_value(200);
            if (accept)
                d->accept();
            else
                d->reject();
        });
        s_remapping_params out;
        out.min_pid = 1;
        QCOMPARE(page.execRemappingDialog(&out), accept);
        // The bound structure and the mutex are local, so they are unbound before the comparisons,
        // where a failure would leave the function early.
        remapping_params_bind(nullptr, nullptr, nullptr);
        QVERIFY(*watch);
        QCOMPARE(shown, uint16_t(100));
        // Ok writes 200 both to the stored parameters and to the caller's structure. Cancel leaves
        // each with its own old value, 100 and 1.
        QCOMPARE(bound.min_pid, uint16_t(accept ? 200 : 100));
        QCOMPARE(out.min_pid, uint16_t(accept ? 200 : 1));
    }

    void netRemapDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("Ok") << true;
        QTest::newRow("Cancel") << false;
    }
    void netRemapDialog()
    {
        QFETCH(bool, accept);
        Remap::NetRemapParams bound;
        // Nothing assigned: the dialog's checks of addresses and ports pass.
        bound.assignMac = bound.assignIp = bound.assignDstPort = bound.assignSrcPort = 0;
        bound.allStreams = 0;
        bound.dstStep = 3;
        QRecursiveMutex lock;
        remapping_params_bind(remapping_params_bound(), &bound, &lock);
        PageTest::Dev dev;
        Page page(&dev);
        // Starts as true, the opposite of what the stored value 0 should show, so a dialog that
        // was never filled or never opened cannot pass.
        bool shownAll = true;
        auto watch = TestSupport::whenModal<Remap::NetRemapDialog>([&](Remap::NetRemapDialog* d) {
            QRadioButton* all = nullptr;
            // The button is found by its caption, so a change of that text in the dialog has to be
            // repeated here.
            for (QRadioButton* r : d->findChildren<QRadioButton*>())
                if (r->text() == QString::fromUtf8("Применить для всех"))
                    all = r;
            shownAll = all->isChecked();
            all->setChecked(true);
            if (accept)
                d->accept();
            else
                d->reject();
        });
        Remap::NetRemapParams out;
        out.allStreams = 0;
        // This field is not touched in the dialog. After Ok it changes from 9 to the stored 3,
        // which shows that the caller receives the whole set and not just the edited field. After
        // Cancel the 9 remains.
        out.dstStep = 9;
        QCOMPARE(page.execNetRemapDialog(&out), accept);
        remapping_params_bind(nullptr, nullptr, nullptr);
        QVERIFY(*watch);
        // Filled from the stored parameters before it was shown.
        QVERIFY(!shownAll);
        QCOMPARE(bound.allStreams, uint8_t(accept ? 1 : 0));
        QCOMPARE(out.allStreams, uint8_t(accept ? 1 : 0));
        QCOMPARE(out.dstStep, uint16_t(accept ? 3 : 9));
    }

    // Unbound, the defaults serve and what is accepted stays for the next dialog.
    void unboundRemappingKeepsItsOwn()
    {
        // With nothing bound, remapping_params_bound still gives a usable structure, whose max_pn
        // starts at 65535.
        remapping_params_bind(nullptr, nullptr, nullptr);
        PageTest::Dev dev;
        Page page(&dev);
        QCOMPARE(remapping_params_bound()->max_pn, uint16_t(65535));
        auto watch = TestSupport::whenModal<txmuxer_remapping_dlg>([&](txmuxer_remapping_dlg* d) {
            d->findChild<txhex_dec_edit*>(QStringLiteral("max_remapping_pn"))->set_value(500);
            d->accept();
        });
        // A caller that does not want the values may pass nullptr; they are stored all the same.
        QVERIFY(page.execRemappingDialog(nullptr));
        // The 500 outlives the dialog and the page, so the next statement restores the defaults.
        // Otherwise whatever runs later without a binding would start from 500.
        QCOMPARE(remapping_params_bound()->max_pn, uint16_t(500));
        *remapping_params_bound() = s_remapping_params();
    }

    // ---- EPG ----

    void epgWithoutEntryOpensNothing()
    {
        PageTest::Dev dev(4321);
        Page page(&dev);
        BoxScript boxes;
        // No entry is registered in this test, so each of the four calls has to return quietly,
        // without a box.
        page.scanAllInputsEpg();
        page.scanInputEpg(2);
        Epg::tepg_scan_service_queries q;
        q.add(0, 1, QStringLiteral("a"));
        page.scanEpg(q);
        page.scanOutputEpg(q);
        QVERIFY(boxes.texts().isEmpty());
    }

    void epgThroughTheEntry()
    {
        PageTest::Dev dev(4321);
        // The page gets three inputs, which is why the scan of all of them is expected as "0,1,2".
        Page page(&dev, 3);
        EpgDouble entry;
        EpgUi::ScanSettingsEntry::set(&entry);
        BoxScript boxes;
        page.scanAllInputsEpg();
        page.scanInputEpg(2);
        Epg::tepg_scan_service_queries q;
        q.add(0, 1, QStringLiteral("a"));
        q.add(1, 5, QStringLiteral("b"));
        page.scanEpg(q);
        page.scanOutputEpg(q);
        // An empty list of output services never reaches the entry. The user gets a box instead,
        // so five scan calls leave only four recorded ones.
        page.scanOutputEpg(Epg::tepg_scan_service_queries());
        // The entry is a local object and has to be withdrawn before it goes out of scope, as the
        // registration holds its address.
        EpgUi::ScanSettingsEntry::clear(&entry);
        QCOMPARE(EpgUi::ScanSettingsEntry::get(), nullptr);
        QCOMPARE(entry.calls, (QStringList{"inputs 0,1,2 serial 4321", "inputs 2 serial 4321",
                                           "services 2 serial 4321", "services 2 serial 4321"}));
        QCOMPARE(entry.parents, (QList<QWidget*>{&page, &page, &page, &page}));
        QCOMPARE(boxes.texts(), QStringList{QString::fromUtf8("Список выходных программ пуст")});
    }
};

QTEST_MAIN(TestServicesPageChecks)
#include "test_services_page_checks.moc"
