/*
 * Tests a progress dialog against a scripted worker thread and, at the end, a splash window. A
 * test fills in the thread's description, builds the dialog from it and shows it; showing normally
 * starts the thread, and the worker's updates come back to the widgets through the event loop.
 * Semaphores such as proceed and hold pin the worker at a known point, so that a passing state can
 * be examined. The state codes expected here are 0 before the start, 1 running, 2 done, 3 failed,
 * 4 then 5 for Cancel, 6 then 7 for interrupt(). Threads are declared before their dialogs, so the
 * dialog is destroyed first.
 */
#include <QtTest>

#include "core/error_codes.h"
#include "core/exception.h"
#include "core/progress_controller.h"
#include "gui_base/msgbox.h"
#include "gui_base/progress_dialog.h"
#include "gui_base/tline_edit.h"
#include "gui_base/tstandardbutton.h"
#include "gui_base/twidget.h"
#include "gui_base/xsplash_screen.h"
#include "support/modal_driver.h"
#include "support/screen_checks.h"
#include "support/script_thread.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTranslator>
#include <QHBoxLayout>
#include <QVBoxLayout>

using TestSupport::ScriptThread;
using TestSupport::whenModal;

namespace {

// Both ways of stopping, Cancel and interrupt(), must show this text. The "wait" row of
// texts_fit_data() holds the same string as a translation source, so a change of wording has to be
// made in both places.
const QString kWait = QStringLiteral("Завершение процесса, ждите...");

// Borrowed pointers into a dialog, usable only while that dialog lives. A null member means the
// dialog did not build the widget, which the tests use to check for a missing Cancel button,
// summary or information field.
struct Widgets
{
    QLabel* label;
    QProgressBar* bar;
    QLabel* summaryLabel;
    QProgressBar* summaryBar;
    QPushButton* cancel;
    QTextEdit* info;
};

Widgets widgets(QDialog* d)
{
    // The lookup goes by object name and the braces fill the struct by position, so the order here
    // must follow the order of the members. findChild() gives nullptr for a name it does not find.
    return {d->findChild<QLabel*>("progressLabel"), d->findChild<QProgressBar*>("progressBar"),
            d->findChild<QLabel*>("summaryLabel"), d->findChild<QProgressBar*>("summaryBar"),
            d->findChild<QPushButton*>("cancelButton"), d->findChild<QTextEdit*>("infoEdit")};
}

int state(ProgressDialog& d)
{
    return d.progressController()->state();
}

// Fails the test if a message box shows up while it is alive.
struct NoMessageBox
{
    // Armed as soon as the object is constructed, so it has to be declared before exec() or
    // show(). The click closes an unexpected box, which would otherwise block the test; the test
    // itself then checks that *ran is still false.
    TestSupport::ModalWatch ran =
        whenModal<MsgBox>([](MsgBox* b) { b->findChild<QPushButton*>("msgbox_yes")->click(); });
};

// What a device search dialog does: its own button in the row, bars reset between passes.
class SearchDialog : public ProgressDialog
{
public:
    // The base constructor has already filled the row with its own Cancel button when the body
    // runs, so with canCancel set the stop button becomes item 1 and the stretch item 2. The
    // button is wired to interrupt(), which leads to states 6 and 7 and not to the 4 and 5 of
    // Cancel.
    explicit SearchDialog(ProgressThread* t) : ProgressDialog(t, QStringLiteral("Поиск"))
    {
        stop = new QPushButton(QStringLiteral("Прервать"));
        addWidget(stop, 0, Qt::AlignLeft);
        addStretch(1);
        connect(stop, &QPushButton::clicked, this, &ProgressDialog::interrupt);
    }
    void reset() { resetProgress(); }
    QHBoxLayout* row() const { return buttonRow; }
    QList<int> seen;
    QPushButton* stop;

protected:
    void onStateChange(int state) override
    {
        // Recorded before the base class reacts, so the list stays in order even if that reaction
        // leads to a further state change.
        seen << state;
        ProgressDialog::onStateChange(state);
    }
};

}  // namespace

class TestProgressDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void done_accepts_silently()
    {
        ScriptThread t([](ScriptThread* w) { w->setProgress(50, QStringLiteral("половина")); });
        // A semaphore keeps its permit, so releasing it before the thread has started is enough:
        // the worker finds it later and runs its script without a pause.
        t.proceed.release();
        ProgressDialog d(&t, QStringLiteral("Чтение"));
        NoMessageBox none;
        QCOMPARE(d.exec(), int(QDialog::Accepted));
        QCOMPARE(state(d), 2);
        QVERIFY(!*none.ran);
    }

    // The three rows cover a text alone, a text with details, and an empty text. In the last one
    // the worker passes only the code, and the box must still show a readable message.
    void error_box_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QStringLiteral("Нет ответа от устройства") << QString()
                               << QStringLiteral("Нет ответа от устройства");
        QTest::newRow("detailed") << QStringLiteral("Ошибка записи")
                                  << QStringLiteral("строка 1\nстрока 2")
                                  << QStringLiteral("Ошибка записи");
        QTest::newRow("code without text") << QString() << QString()
                                           << QStringLiteral("Превышено время ожидания ответа от устройства");
    }
    void error_box()
    {
        QFETCH(QString, text);
        QFETCH(QString, details);
        QFETCH(QString, shown);

        // The lambda runs on the worker thread and reads text and details by reference. Both are
        // declared before t and so outlive it.
        ScriptThread t([&](ScriptThread* w) {
            if (details.isEmpty())
                w->setError(0x1F4001A, text);
            else
                w->setDetailedError(0x1F4001A, text, details);
        });
        t.proceed.release();
        ProgressDialog d(&t, QStringLiteral("Запись"));
        QString seenText, seenDetails;
        bool detailed = false;
        // Must be armed before exec(), which blocks until the dialog closes. The callback runs
        // while the box is open, copies out what it shows and clicks the button, so that the box
        // and then the dialog can end.
        auto ran = whenModal<MsgBox>([&](MsgBox* box) {
            QCOMPARE(box->parentWidget(), &d);
            seenText = box->findChild<QLabel*>("msgbox_text")->text();
            auto* area = box->findChild<QTextEdit*>("msgbox_details");
            // The details field exists only if there are details. For the "plain" row area is
            // null, detailed stays false and seenDetails stays empty, which is what the
            // comparisons after exec() expect.
            detailed = area != nullptr;
            if (area)
                seenDetails = area->toPlainText();
            QCOMPARE(box->windowTitle(), QStringLiteral("Ошибка"));
            box->findChild<QPushButton*>("msgbox_yes")->click();
        });
        QCOMPARE(d.exec(), int(QDialog::Rejected));
        QVERIFY(*ran);
        QCOMPARE(state(d), 3);
        QCOMPARE(seenText, shown);
        QCOMPARE(detailed, !details.isEmpty());
        QCOMPARE(seenDetails, details);
    }

    void exception_detail_reaches_the_box()
    {
        // The script throws instead of calling setDetailedError(). The exception has to be caught
        // on the worker side and its detail text carried over to the box on the GUI thread, as an
        // exception cannot cross threads by itself.
        ScriptThread t([](ScriptThread*) {
            throw DetailedException(QStringLiteral("сбой"), 0x1F40033, QStringLiteral("детали"));
        });
        t.proceed.release();
        ProgressDialog d(&t, QString());
        QString seen;
        auto ran = whenModal<MsgBox>([&](MsgBox* box) {
            seen = box->findChild<QTextEdit*>("msgbox_details")->toPlainText();
            box->findChild<QPushButton*>("msgbox_yes")->click();
        });
        d.exec();
        QVERIFY(*ran);
        QCOMPARE(seen, QStringLiteral("детали"));
    }

    // Escape in state 1 aborts even without a Cancel button; the dialog closes silently.
    void escape_aborts_without_cancel_button()
    {
        ScriptThread t(&ScriptThread::untilStopped);
        t.proceed.release();
        ProgressDialog d(&t, QString());
        QVERIFY(!widgets(&d).cancel);
        // The key is sent from inside exec(), once the dialog is modal and the state is 1. Escape
        // takes the same way out as Cancel: the end state is 5 and the thread's error is
        // CANCELLED, yet that error must not raise a box.
        auto pressed = whenModal<ProgressDialog>([&](ProgressDialog* dlg) {
            QCOMPARE(state(*dlg), 1);
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        NoMessageBox none;
        QCOMPARE(d.exec(), int(QDialog::Rejected));
        QVERIFY(*pressed);
        QVERIFY(!*none.ran);
        QCOMPARE(state(d), 5);
        QCOMPARE(t.errorCode(), int(hek_err::CANCELLED));
    }

    void close_refused_while_running_data()
    {
        QTest::addColumn<bool>("canCancel");
        QTest::newRow("without Cancel") << false;
        QTest::newRow("with Cancel") << true;
    }
    // With canCancel the states run 1, 4, 5: close() is refused but requests the stop. Without it
    // close() leaves state 1 alone, and the test needs interrupt() to get out, through 6 to 7. In
    // both rows the dialog hides only after the worker has ended.
    void close_refused_while_running()
    {
        QFETCH(bool, canCancel);
        // This script waits on hold after it has seen the stop request. That keeps the stopping
        // state in place for as long as the test needs to check it; a script that returned at once
        // could finish before the checks.
        ScriptThread t(&ScriptThread::untilStoppedThenHold);
        t.description().canCancel = canCancel;
        t.proceed.release();
        ProgressDialog d(&t, QString());
        d.show();
        QCOMPARE(state(d), 1);
        QVERIFY(!d.close());
        QVERIFY(d.isVisible());
        // With a Cancel button closing asks the thread to stop; without one it does nothing.
        QCOMPARE(state(d), canCancel ? 4 : 1);
        QCOMPARE(t.isStopRequested(), canCancel);
        if (canCancel) {
            QVERIFY(!d.close());  // refused while stopping as well
            QVERIFY(d.isVisible());
        } else {
            d.interrupt();
            QCOMPARE(state(d), 6);
        }
        t.hold.release();
        // The end of the thread reaches the dialog through the event loop, so the test has to keep
        // processing events here. A plain QVERIFY would look too early.
        QTRY_VERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(state(d), canCancel ? 5 : 7);
    }

    // After Cancel: button greyed, both labels read the wait text, both bars busy; then the
    // dialog closes without a message.
    void cancel_shows_wait_state()
    {
        ScriptThread t(&ScriptThread::untilStoppedThenHold);
        t.description().canCancel = true;
        t.description().hasSummary = true;
        t.description().summaryRange = 10;
        t.description().summaryText = QStringLiteral("Всего");
        t.proceed.release();
        ProgressDialog d(&t, QString());
        NoMessageBox none;
        d.show();
        const Widgets w = widgets(&d);
        QVERIFY(w.cancel && w.summaryBar && w.summaryLabel);
        QCOMPARE(w.cancel->text(), QStringLiteral("Отмена"));
        QVERIFY(w.cancel->isEnabled());
        // click() works synchronously, so state 4 and the wait look can be checked on the
        // following lines without waiting for events.
        w.cancel->click();
        QCOMPARE(state(d), 4);
        QVERIFY(!w.cancel->isEnabled());
        QCOMPARE(w.label->text(), kWait);
        QCOMPARE(w.summaryLabel->text(), kWait);
        // A QProgressBar with minimum and maximum both 0 shows a busy indicator instead of a
        // share. The summary bar had a range of 10 before, so this also shows that its range is
        // replaced.
        for (QProgressBar* bar : {w.bar, w.summaryBar}) {
            QCOMPARE(bar->minimum(), 0);
            QCOMPARE(bar->maximum(), 0);
        }
        // Neither Escape nor closing ends the wait.
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.close());
        QVERIFY(d.isVisible());
        QCOMPARE(state(d), 4);

        t.hold.release();
        QTRY_VERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(state(d), 5);
        QVERIFY(!*none.ran);
    }

    // The counterpart of cancel_shows_wait_state(): the wait text and the busy bar are the same,
    // but the Cancel button stays enabled, the states are 6 and 7, and the thread ends with error
    // code 0 instead of CANCELLED.
    void interrupt_keeps_cancel_enabled()
    {
        ScriptThread t(&ScriptThread::untilStoppedThenHold);
        t.description().canCancel = true;
        t.proceed.release();
        ProgressDialog d(&t, QString());
        d.show();
        d.interrupt();
        QCOMPARE(state(d), 6);
        const Widgets w = widgets(&d);
        QVERIFY(w.cancel->isEnabled());
        QCOMPARE(w.label->text(), kWait);
        QCOMPARE(w.bar->maximum(), 0);
        t.hold.release();
        QTRY_VERIFY(!d.isVisible());
        QCOMPARE(state(d), 7);
        QCOMPARE(t.errorCode(), 0);
    }

    // Showing the dialog again must not put the running thread into "failed".
    void second_show_is_ignored()
    {
        ScriptThread t;
        ProgressDialog d(&t, QString());
        NoMessageBox none;
        d.show();
        // Waits up to 5 seconds until the worker is inside its run, so that hiding and showing
        // happen with a thread that is really running. As proceed is not yet released, the worker
        // cannot finish in between.
        QVERIFY(t.entered.tryAcquire(1, 5000));
        d.hide();
        d.show();
        QCOMPARE(state(d), 1);
        t.proceed.release();
        QTRY_COMPARE(state(d), 2);
        // One run in total proves that the second show() did not start the thread again.
        QCOMPARE(t.runs.loadRelaxed(), 1);
        QVERIFY(!*none.ran);
    }

    void reject_in_other_states_closes()
    {
        // Created without a parent. The dialog takes it into its layout at index 0 and becomes its
        // parent, so the label is deleted with the dialog and must not be deleted here.
        auto* extra = new QLabel(QStringLiteral("выбор"));
        ScriptThread t;
        t.description().extraWidget = extra;
        ProgressDialog d(&t, QString());
        d.show();
        QCOMPARE(state(d), 0);  // with an extra widget, starting is the subclass's business
        QVERIFY(!t.isRunning());
        QCOMPARE(extra->parentWidget(), &d);
        QCOMPARE(d.layout()->itemAt(0)->widget(), extra);
        // 42 is a marker that neither Accepted (1) nor Rejected (0) can equal. Finding Rejected
        // afterwards proves that close() wrote the result, not that it was left over from before.
        // The same is done again for reject().
        d.setResult(42);
        QVERIFY(d.close());
        QCOMPARE(d.result(), int(QDialog::Rejected));

        d.setResult(42);
        d.show();
        d.reject();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    // A width of -1 or 0 falls back to a minimum of 300, while 380 is taken as it is. The range
    // goes to the bar unchanged, so 0 gives a busy bar.
    void layout_from_description_data()
    {
        QTest::addColumn<int>("dialogWidth");
        QTest::addColumn<int>("progressRange");
        QTest::addColumn<bool>("hasSummary");
        QTest::addColumn<bool>("hasInfo");
        QTest::addColumn<int>("minimumWidth");
        QTest::newRow("defaults") << -1 << 100 << false << false << 300;
        QTest::newRow("width 380") << 380 << 100 << false << false << 380;
        QTest::newRow("width 0 keeps 300") << 0 << 100 << false << false << 300;
        QTest::newRow("busy bar") << -1 << 0 << false << false << 300;
        QTest::newRow("summary and info") << -1 << 5 << true << true << 300;
    }
    void layout_from_description()
    {
        QFETCH(int, dialogWidth);
        QFETCH(int, progressRange);
        QFETCH(bool, hasSummary);
        QFETCH(bool, hasInfo);
        QFETCH(int, minimumWidth);

        ScriptThread t;
        t.description().dialogWidth = dialogWidth;
        t.description().progressRange = progressRange;
        t.description().hasSummary = hasSummary;
        t.description().hasInfo = hasInfo;
        // Set in every row, also where hasInfo is false; then no field may appear in spite of the
        // text. Where there is a field, the tags must be interpreted, so its plain text is the
        // word alone.
        t.description().infoText = QStringLiteral("<b>инфо</b>");
        ProgressDialog d(&t, QStringLiteral("Заголовок"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Заголовок"));
        QCOMPARE(d.minimumWidth(), minimumWidth);
        const Widgets w = widgets(&d);
        QCOMPARE(w.label->text(), QStringLiteral("Подключение..."));
        QCOMPARE(w.bar->maximum(), progressRange);
        QVERIFY(!w.bar->isTextVisible());
        QCOMPARE(w.summaryBar != nullptr, hasSummary);
        QCOMPARE(w.summaryLabel != nullptr, hasSummary);
        QCOMPARE(w.info != nullptr, hasInfo);
        if (hasInfo) {
            QVERIFY(w.info->isReadOnly());
            // Workers put HTML reports into the information field.
            QCOMPARE(w.info->toPlainText(), QStringLiteral("инфо"));
        }
        QVERIFY(!w.cancel);
    }

    // setProgressRange(0) before the dialog is built gives a busy bar from the start.
    void range_set_before_build()
    {
        ScriptThread t;
        t.setProgressRange(0);
        ProgressDialog d(&t, QString());
        QCOMPARE(widgets(&d).bar->maximum(), 0);
    }

    // Worker signals reach the widgets queued and in order; without summary widgets only the
    // first label and bar change.
    void progress_signals_data()
    {
        QTest::addColumn<bool>("hasSummary");
        QTest::newRow("with summary") << true;
        QTest::newRow("without summary") << false;
    }
    void progress_signals()
    {
        QFETCH(bool, hasSummary);
        // The information text is sent last on purpose. Updates are delivered in order, so once it
        // has arrived all the earlier ones have been applied and the other widgets can be compared
        // without further waiting.
        ScriptThread t([](ScriptThread* w) {
            w->setTitle(QStringLiteral("Новый заголовок"));
            w->setProgressRange(20);
            w->setProgress(7, QStringLiteral("шаг 7"));
            w->setSummaryProgressRange(3);
            w->setSummaryProgressValue(2);
            w->setSummaryProgressText(QStringLiteral("файл 2 из 3"));
            w->setInfoText(QStringLiteral("сведения"));
            // Keeps the worker alive while the test reads the widgets, so that the end of the
            // thread cannot close the dialog first. The limit of 10 seconds lets the thread end
            // even if the test has failed before releasing hold.
            w->hold.tryAcquire(1, 10000);
        });
        t.description().hasSummary = hasSummary;
        t.description().hasInfo = true;
        t.proceed.release();
        ProgressDialog d(&t, QString());
        d.show();
        const Widgets w = widgets(&d);
        QTRY_COMPARE(w.info->toPlainText(), QStringLiteral("сведения"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Новый заголовок"));
        QCOMPARE(w.label->text(), QStringLiteral("шаг 7"));
        QCOMPARE(w.bar->maximum(), 20);
        QCOMPARE(w.bar->value(), 7);
        // Without a summary the worker has made the same summary calls, but the pointers are null
        // here, so nothing may be read through them. That row shows that the calls do no harm when
        // the widgets are not there.
        if (hasSummary) {
            QCOMPARE(w.summaryBar->maximum(), 3);
            QCOMPARE(w.summaryBar->value(), 2);
            QCOMPARE(w.summaryLabel->text(), QStringLiteral("файл 2 из 3"));
        }
        t.hold.release();
        QTRY_COMPARE(state(d), 2);
    }

    void wait_text_translates()
    {
        QTranslator tr;
        QVERIFY(tr.load(QStringLiteral(":/tr/hek_en.qm")));
        // The translator has to be in place before interrupt(), as that call puts the wait text
        // into the label. The text is copied while the translator is installed and compared after
        // its removal.
        QCoreApplication::installTranslator(&tr);
        ScriptThread t(&ScriptThread::untilStoppedThenHold);
        t.proceed.release();
        ProgressDialog d(&t, QString());
        d.show();
        d.interrupt();
        const QString text = widgets(&d).label->text();
        t.hold.release();
        QTRY_COMPARE(state(d), 7);
        QCoreApplication::removeTranslator(&tr);
        QCOMPARE(text, QStringLiteral("Finishing, please wait..."));
    }

    // A dialog without a thread ends at once with an error instead of waiting for ever.
    void no_thread_fails()
    {
        ProgressDialog d(nullptr, QString());
        auto ran = whenModal<MsgBox>([](MsgBox* b) { b->findChild<QPushButton*>("msgbox_yes")->click(); });
        QCOMPARE(d.exec(), int(QDialog::Rejected));
        QVERIFY(*ran);
    }

    // Deleting a dialog whose thread still runs stops the thread first.
    void deleting_a_running_dialog_stops_the_thread()
    {
        ScriptThread t(&ScriptThread::untilStopped);
        t.proceed.release();
        {
            // The inner scope destroys the dialog while t lives on, so the thread can still be
            // inspected. The acquire makes sure that the worker has entered its run before the
            // scope ends.
            ProgressDialog d(&t, QString());
            d.show();
            QVERIFY(t.entered.tryAcquire(1, 5000));
        }
        // Checked without waiting, so the dialog's destructor must have both requested the stop
        // and waited for the thread to end.
        QVERIFY(t.isFinished());
        QCOMPARE(t.errorCode(), int(hek_err::CANCELLED));
    }

    void subclass_hooks()
    {
        ScriptThread t(&ScriptThread::untilStopped);
        t.description().canCancel = true;
        t.description().hasSummary = true;
        t.description().summaryRange = 9;
        t.proceed.release();
        SearchDialog d(&t);
        // In a right-to-left row item 0 stands at the right edge: Cancel is outermost, the
        // subclass's button is to its left, and the stretch takes the remaining space.
        QCOMPARE(d.row()->direction(), QBoxLayout::RightToLeft);
        QCOMPARE(d.row()->itemAt(0)->widget(), widgets(&d).cancel);
        QCOMPARE(d.row()->itemAt(1)->widget(), d.stop);
        QVERIFY(d.row()->itemAt(2)->spacerItem());
        d.reset();
        // The reset replaces both ranges, here the summary's 9, by a maximum of 1.
        // QProgressBar::reset() puts the value one below the minimum, so with a minimum of 0 the
        // value is -1 and the bar counts as not started.
        for (QProgressBar* bar : {widgets(&d).bar, widgets(&d).summaryBar}) {
            QCOMPARE(bar->maximum(), 1);
            QCOMPARE(bar->value(), bar->minimum() - 1);  // reset
        }
        d.show();
        d.stop->click();
        QTRY_VERIFY(!d.isVisible());
        // 1 comes from show(), 6 from the stop button and 7 from the end of the thread. The
        // initial state 0 is not reported, as it is not a change.
        QCOMPARE(d.seen, (QList<int>{1, 6, 7}));
    }

    // The progress texts of scans and transfers, in each language, fit the dialog at its default
    // size: they wrap, and the dialog grows taller; nothing is cut at the right edge.
    void texts_fit_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("rich");
        const struct
        {
            const char* name;
            const char* context;
            const char* source;
            QStringList args;
            int width;
            bool rich;
        } texts[] = {
            {"input scan", "xScanThread", "Сканирование PID-ов %1, найдено %2, прошло времени %3 из %4 сек",
             {"0x1000-0x1FFF", "4095", "131", "300"}, 440, false},
            {"EPG scan time", "Epg::tepg_scan_thread_base", "Прошло времени: %1 (всего %2)",
             {"131.250 sec", "1 442.875 sec"}, 440, true},
            {"EPG load", "tepg_base", "Загрузка EPG", {}, 350, false},
            {"receiving", "Receiving::ReceivingBaudMeasureThread", "Прошло времени: %1; сделано выборок %2",
             {"1 д. 02:03:04", "123456"}, 380, false},
            {"search", "DeviceSearchThread", "Найдено устройств: всего %1, известных %2", {"1234", "1200"},
             300, false},
            {"wait", "ProgressDialog", "Завершение процесса, ждите...", {}, 300, false},
        };
        // Each text is tested in each language, so 6 texts and 3 languages give 18 rows, with
        // names such as "input scan ru".
        for (const char* language : {"ru", "en", "uk"})
            for (const auto& t : texts)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(t.name), QLatin1String(language))))
                    << QString::fromLatin1(language) << QString::fromLatin1(t.context)
                    << QString::fromUtf8(t.source) << t.args << t.width << t.rich;
    }
    void texts_fit()
    {
        QFETCH(QString, language);
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QStringList, args);
        QFETCH(int, width);
        QFETCH(bool, rich);
        TestSupport::ScreenLanguage translator(language);
        QVERIFY(translator.installed());
        QString text = QCoreApplication::translate(context.toLatin1().constData(), source.toUtf8().constData());
        // The sources are Russian, so for "ru" the result may equal the source. In the other
        // languages an equal text means that no translation was found, and the size check would
        // then measure the wrong string.
        QVERIFY2(language == QLatin1String("ru") || text != source, qPrintable(context + QLatin1Char(' ') + source));
        // Each arg() call replaces the lowest numbered marker left. For the "search" row %1
        // becomes 1234 and then %2 becomes 1200, so the args must be listed in marker order.
        for (const QString& a : args)
            text = text.arg(a);
        if (rich)
            text = QStringLiteral("SDT-actual:<font color=\"#006000\"> %1</font><br><br>").arg(text) + text;
        ScriptThread t;
        t.description().dialogWidth = width;
        t.description().progressRange = 3;
        t.description().canCancel = true;
        std::unique_ptr<ProgressDialog> d =
            rich ? std::make_unique<RichTextProgressDialog>(&t, QStringLiteral("Сканирование"))
                 : std::make_unique<ProgressDialog>(&t, QStringLiteral("Сканирование"));
        // The dialog is first shown with an empty label and gets the long text only when it is on
        // screen. This tests that an open dialog grows, not just that it is built large enough.
        d->setProgressText(QString());
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        d->setProgressText(text);
        // Lets the pending layout work run before the geometry is read. After it the width must
        // still be the minimum, so a long text may add height only.
        QCoreApplication::processEvents();
        const Widgets w = widgets(d.get());
        QCOMPARE(d->width(), d->minimumWidth());
        QVERIFY(d->rect().contains(w.label->geometry()));
        // Laid out in the label's width, every line fits in its height and no word is wider.
        QTextDocument plain;
        // Rich text loses its tags here, as only the visible characters need room. Plain text is
        // escaped first, so that characters such as < come through the HTML parser unchanged.
        plain.setHtml(rich ? text : text.toHtmlEscaped());
        const QString shown = plain.toPlainText();
        const QRect room = w.label->contentsRect();
        // The height of 1 << 20, or 1048576 pixels, sets no practical limit, so the result tells
        // how tall the wrapped text really is. Wrapping breaks only between words, so a width
        // above the room means that a single word is too long, and a height above it means that
        // lines are cut.
        const QRect need = w.label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 1 << 20),
                                                              Qt::TextWordWrap, shown);
        QVERIFY2(need.width() <= room.width() && need.height() <= room.height(),
                 qPrintable(QStringLiteral("\"%1\" needs %2x%3 px, has %4x%5")
                                .arg(shown, QString::number(need.width()), QString::number(need.height()),
                                     QString::number(room.width()), QString::number(room.height()))));
        t.proceed.release();
        QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 60000);
    }

    void splash_screen()
    {
        const QPixmap pixmap(QStringLiteral(":/branding/splash_image"));
        QVERIFY(!pixmap.isNull());
        xSplashScreen s(pixmap);
        // The mask keeps the window type and drops the hint flags, so extra hints do not affect
        // the comparison.
        QCOMPARE(int(s.windowFlags() & Qt::WindowType_Mask), 15);
        QCOMPARE(s.windowOpacity(), 0.8);
        auto* label = s.findChild<QLabel*>("splash_label");
        QVERIFY(label);
        QCOMPARE(label->pixmap().size(), pixmap.size());
        QCOMPARE(s.layout()->contentsMargins(), QMargins());
        // The window must be centred by its size hint, as it has not been shown yet. With a screen
        // 1920 wide starting at 0 and a hint of 400, x is (1920 - 400) / 2 = 760; adding left and
        // top keeps this right for a primary screen that does not start at the origin.
        const QRect area = QGuiApplication::primaryScreen()->geometry();
        const QSize hint = s.sizeHint();
        QCOMPARE(s.pos(), QPoint(area.left() + (area.width() - hint.width()) / 2,
                                 area.top() + (area.height() - hint.height()) / 2));
    }
};

// The test class is declared in this .cpp file, so the moc output has to be included after it;
// without that the meta-object code for Q_OBJECT would be missing at link time.
QTEST_MAIN(TestProgressDialog)
#include "test_progress_dialog.moc"
