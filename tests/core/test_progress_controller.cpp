/*
 * Tests a worker thread that reports progress and errors, and the controller that moves it through
 * numbered states. Starting leads from 0 to 1; the run then ends in 2 for success or 3 for an
 * error, while an abort passes through 4 to 5 and an interrupt through 6 to 7. ScriptThread plays
 * the worker: entered tells that it has begun, proceed lets it go on, and body is the work to do.
 * Stop requests change the state at once, but the end of a run shows only after the queued
 * finished() is handled, so tests wait for it with QTRY_COMPARE.
 */
#include <QtTest>

#include "core/error_codes.h"
#include "core/exception.h"
#include "core/progress_controller.h"
#include "core/progress_thread.h"
#include "support/script_thread.h"

#include <QTranslator>

namespace {

// The tests need a nonzero code that differs from CANCELLED and UNSPECIFIED, so that a row can
// tell whether the worker's own error survived.
constexpr int kDeviceError = 0x1F4001A;

using TestSupport::ScriptThread;

// The AfterRun values name a narrow window: run() has returned, but the controller has not yet
// handled finished() and still reports state 1.
enum class Request { None, AbortWhileRunning, InterruptWhileRunning, AbortAfterRun,
                     InterruptAfterRun };

using Body = std::function<void(ScriptThread*)>;

}  // namespace

// QTest::addColumn and QFETCH need these types known to Qt's meta-type system. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Request)
Q_DECLARE_METATYPE(Body)

class TestProgressController : public QObject
{
    Q_OBJECT

private:
    // Turns the recorded stateChanged signals into a list of new states, taken from the first
    // argument. The initial 0 is never in it, since no signal announces it.
    static QList<int> states(const QSignalSpy& spy)
    {
        QList<int> out;
        for (const auto& args : spy)
            out << args.at(0).toInt();
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qRegisterMetaType<Request>();
    }

    void description_defaults()
    {
        const ProgressState s;
        QCOMPARE(s.dialogWidth, -1);
        QCOMPARE(s.progressRange, 100);
        QCOMPARE(s.summaryRange, 0);
        QVERIFY(!s.canCancel && !s.hasSummary && !s.hasInfo);
        QCOMPARE(s.progressText, QStringLiteral("Подключение..."));
        QVERIFY(s.summaryText.isEmpty() && s.infoText.isEmpty());
        QVERIFY(!s.extraWidget);
    }

    // A range must arrive both ways: in progressState(), for a reader that asks later, and as a
    // signal, for one that is already listening.
    void range_setters_update_description()
    {
        ScriptThread t;
        QSignalSpy range(&t, &ProgressThread::progressRangeChanged);
        QSignalSpy summary(&t, &ProgressThread::summaryProgressRangeChanged);
        t.setProgressRange(0);
        t.setSummaryProgressRange(7);
        QCOMPARE(t.progressState().progressRange, 0);
        QCOMPARE(t.progressState().summaryRange, 7);
        QCOMPARE(range.count(), 1);
        QCOMPARE(range.at(0).at(0).toInt(), 0);
        QCOMPARE(summary.at(0).at(0).toInt(), 7);
    }

    // The two variants differ in one case only: checkResultAllowCancel() given CANCELLED returns
    // false but stores no error and emits nothing. So false alone does not mean that errorCode()
    // is set.
    void check_result_data()
    {
        QTest::addColumn<bool>("allowCancel");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("storedCode");
        QTest::addColumn<int>("emitted");

        QTest::newRow("ok") << false << 0 << true << 0 << 0;
        QTest::newRow("ok allow-cancel") << true << 0 << true << 0 << 0;
        QTest::newRow("error") << false << kDeviceError << false << kDeviceError << 1;
        QTest::newRow("error allow-cancel") << true << kDeviceError << false << kDeviceError << 1;
        QTest::newRow("cancel is an error") << false << int(hek_err::CANCELLED) << false
                                            << int(hek_err::CANCELLED) << 1;
        QTest::newRow("cancel allowed") << true << int(hek_err::CANCELLED) << false << 0 << 0;
    }
    void check_result()
    {
        QFETCH(bool, allowCancel);
        QFETCH(int, code);
        QFETCH(bool, result);
        QFETCH(int, storedCode);
        QFETCH(int, emitted);

        ScriptThread t;
        QSignalSpy spy(&t, &ProgressThread::error);
        const QString text = QStringLiteral("текст");
        const bool r = allowCancel ? t.checkResultAllowCancel(code, text)
                                   : t.checkResult(code, text);
        QCOMPARE(r, result);
        QCOMPARE(t.errorCode(), storedCode);
        // The text passed in is kept only together with a nonzero code; after success or an
        // allowed cancel errorText() stays empty.
        QCOMPARE(t.errorText(), storedCode ? text : QString());
        QCOMPARE(spy.count(), emitted);
        if (emitted)
            QCOMPARE(spy.at(0).at(0).toString(), text);
    }

    void detailed_error_and_abort_text()
    {
        ScriptThread t;
        QSignalSpy spy(&t, &ProgressThread::error);
        t.setDetailedError(kDeviceError, QStringLiteral("a"), QStringLiteral("b"));
        QCOMPARE(t.errorCode(), kDeviceError);
        QCOMPARE(t.errorText(), QStringLiteral("a"));
        QCOMPARE(t.errorDetails(), QStringLiteral("b"));
        QCOMPARE(spy.count(), 1);

        // abort emits nothing and keeps the details; interrupt keeps the whole error.
        t.interrupt();
        // Interrupting raises the stop flags without touching the error. The abort that follows
        // replaces code and text, so the details "b" then stand beside an error they were not
        // stored with.
        QCOMPARE(t.errorCode(), kDeviceError);
        QVERIFY(t.isStopRequested() && t.isInterrupted());
        t.abort();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(t.errorCode(), int(hek_err::CANCELLED));
        QCOMPARE(t.errorText(), QStringLiteral("Отменено пользователем"));
        QCOMPARE(t.errorDetails(), QStringLiteral("b"));
    }

    void abort_text_is_translated()
    {
        QTranslator tr;
        QVERIFY(tr.load(QStringLiteral(":/tr/hek_en.qm")));
        // The translator is installed before the thread and the ProgressState are created, and
        // both texts are copied before it is removed, so the comparisons below do not depend on
        // the language then in force.
        QCoreApplication::installTranslator(&tr);
        ScriptThread t;
        t.abort();
        const QString cancelled = t.errorText();
        const QString connecting = ProgressState().progressText;
        QCoreApplication::removeTranslator(&tr);
        QCOMPARE(connecting, QStringLiteral("Connecting..."));
        QCOMPARE(cancelled, QStringLiteral("Cancelled by user"));
    }

    // Every path from start to an end state, with the states passed on the way.
    void transitions_data()
    {
        QTest::addColumn<Request>("request");
        QTest::addColumn<Body>("body");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<int>("code");

        const Body nothing = [](ScriptThread*) {};
        const Body fails = [](ScriptThread* t) { t->setError(kDeviceError, QStringLiteral("e")); };
        // This body waits for the stop request and only then stores its error, which fixes the
        // order: the worker's error comes after the abort or interrupt.
        const Body pollThenFail = [](ScriptThread* t) {
            ScriptThread::untilStopped(t);
            t->setError(kDeviceError, QStringLiteral("e"));
        };
        const Body poll = &ScriptThread::untilStopped;
        const int cancel = hek_err::CANCELLED;

        QTest::newRow("done") << Request::None << nothing << QList<int>{1, 2} << 0;
        QTest::newRow("failed") << Request::None << fails << QList<int>{1, 3} << kDeviceError;
        QTest::newRow("abort") << Request::AbortWhileRunning << poll << QList<int>{1, 4, 5}
                               << cancel;
        // The request decides the states and the last writer decides the code: abort() stores
        // CANCELLED first, the worker then overwrites it, and the end state is 5 all the same.
        QTest::newRow("abort, worker then fails") << Request::AbortWhileRunning << pollThenFail
                                                  << QList<int>{1, 4, 5} << kDeviceError;
        QTest::newRow("interrupt") << Request::InterruptWhileRunning << poll
                                   << QList<int>{1, 6, 7} << 0;
        QTest::newRow("interrupt with stored error") << Request::InterruptWhileRunning
                                                     << pollThenFail << QList<int>{1, 6, 7}
                                                     << kDeviceError;
        QTest::newRow("abort after run ended") << Request::AbortAfterRun << nothing
                                               << QList<int>{1, 4, 5} << cancel;
        // Here the order is reversed. The worker has stored its error and returned before the
        // abort, so CANCELLED is what remains.
        QTest::newRow("abort after run failed") << Request::AbortAfterRun << fails
                                                << QList<int>{1, 4, 5} << cancel;
        // An interrupt stores nothing, so the worker's error is still there in state 7.
        QTest::newRow("interrupt after run ended with error") << Request::InterruptAfterRun
                                                              << fails << QList<int>{1, 6, 7}
                                                              << kDeviceError;
        QTest::newRow("detailed exception")
            << Request::None
            << Body([](ScriptThread*) {
                   throw DetailedException(QStringLiteral("m"), kDeviceError, QStringLiteral("d"));
               })
            << QList<int>{1, 3} << kDeviceError;
        QTest::newRow("code exception")
            << Request::None
            << Body([](ScriptThread*) { throw CodeException(QStringLiteral("m"), 0x1F40033); })
            << QList<int>{1, 3} << 0x1F40033;
        QTest::newRow("plain exception")
            << Request::None << Body([](ScriptThread*) { throw Exception(QStringLiteral("m")); })
            << QList<int>{1, 3} << int(hek_err::UNSPECIFIED);
        // Even a thrown int must be caught inside the thread and become an ordinary failure,
        // because an exception that leaves a thread's run() ends the program.
        QTest::newRow("foreign exception")
            << Request::None << Body([](ScriptThread*) { throw 42; }) << QList<int>{1, 3}
            << int(hek_err::UNSPECIFIED);
    }
    void transitions()
    {
        QFETCH(Request, request);
        QFETCH(Body, body);
        QFETCH(QList<int>, expected);
        QFETCH(int, code);

        ScriptThread t;
        t.body = body;
        ProgressController c(&t);
        QSignalSpy spy(&c, &ProgressController::stateChanged);
        QCOMPARE(c.state(), 0);

        c.startThread();
        QCOMPARE(c.state(), 1);
        // Waiting here makes sure that the worker is really running before a stop is requested;
        // the timeout turns a thread that never starts into a failed test.
        QVERIFY(t.entered.tryAcquire(1, 5000));

        switch (request) {
        case Request::AbortWhileRunning:
            c.abortThread();
            QCOMPARE(c.state(), 4);
            break;
        case Request::InterruptWhileRunning:
            c.interruptThread();
            QCOMPARE(c.state(), 6);
            break;
        default:
            break;
        }
        t.proceed.release();
        // wait() blocks without running the event loop, so the controller cannot learn yet that
        // the thread is done.
        QVERIFY(t.wait(10000));
        // run() has returned and finished() is queued, not yet handled.
        const int before = request == Request::AbortWhileRunning       ? 4
                           : request == Request::InterruptWhileRunning ? 6
                                                                       : 1;
        QCOMPARE(c.state(), before);
        // These late requests must still count, since the controller is in state 1: an abort now
        // leads through 4 to 5 although the work was already complete.
        if (request == Request::AbortAfterRun)
            c.abortThread();
        if (request == Request::InterruptAfterRun)
            c.interruptThread();

        QTRY_COMPARE(c.state(), expected.last());
        QCOMPARE(states(spy), expected);
        // The state before the last is the second entry from the end: for 1, 4, 5 that is 4.
        QCOMPARE(c.previousState(), expected.at(expected.size() - 2));
        QCOMPARE(t.errorCode(), code);
        QCOMPARE(t.runs.loadRelaxed(), 1);
        if (code == hek_err::CANCELLED)
            QCOMPARE(t.errorText(), QStringLiteral("Отменено пользователем"));
        // currentDataTag() returns a plain char pointer; comparing it with a QByteArray compares
        // the characters and not the addresses.
        if (QTest::currentDataTag() == QByteArray("detailed exception")) {
            QCOMPARE(t.errorText(), QStringLiteral("m"));
            QCOMPARE(t.errorDetails(), QStringLiteral("d"));
        }
        if (QTest::currentDataTag() == QByteArray("foreign exception"))
            QCOMPARE(t.errorText(), QStringLiteral("Неизвестная ошибка"));
    }

    // A second start while running must neither restart the thread nor report it failed;
    // starting an ended controller changes nothing either.
    void second_start_changes_nothing()
    {
        ScriptThread t;
        ProgressController c(&t);
        QSignalSpy spy(&c, &ProgressController::stateChanged);
        c.startThread();
        QVERIFY(t.entered.tryAcquire(1, 5000));
        c.startThread();
        QCOMPARE(c.state(), 1);
        QCOMPARE(spy.count(), 1);

        t.proceed.release();
        QTRY_COMPARE(c.state(), 2);
        c.startThread();
        QCOMPARE(c.state(), 2);
        QCOMPARE(c.previousState(), 1);
        QCOMPARE(spy.count(), 2);
        // A wrongly restarted worker would release entered again; the 50 ms give it time to show
        // up before runs is checked.
        QVERIFY(!t.entered.tryAcquire(1, 50));
        QCOMPARE(t.runs.loadRelaxed(), 1);
    }

    void requests_outside_running_are_ignored()
    {
        ScriptThread t;
        ProgressController c(&t);
        QSignalSpy spy(&c, &ProgressController::stateChanged);
        c.abortThread();
        c.interruptThread();
        // The finish handler is called by hand in state 0 and must not take the controller to an
        // end state.
        c.onThreadFinish();
        QCOMPARE(c.state(), 0);
        QCOMPARE(spy.count(), 0);
        QVERIFY(!t.isStopRequested());
        QCOMPARE(t.errorCode(), 0);

        // Releasing proceed before the start lets the worker run through without being held.
        t.proceed.release();
        c.startThread();
        QTRY_COMPARE(c.state(), 2);
        c.abortThread();
        c.interruptThread();
        QCOMPARE(c.state(), 2);
        // Once the run has ended, the controller must not pass requests on, so the thread's stop
        // flag is still clear.
        QVERIFY(!t.isStopRequested());
    }

    void stop_requests_in_stopping_states_are_ignored()
    {
        ScriptThread t;
        t.body = &ScriptThread::untilStopped;
        ProgressController c(&t);
        c.startThread();
        // There is no wait on entered here, so the interrupt may come before the worker has begun;
        // the request has to last until the body polls for it. The first request wins, and the
        // state stays 6.
        c.interruptThread();
        c.abortThread();
        QCOMPARE(c.state(), 6);
        QCOMPARE(t.errorCode(), 0);  // the abort did not reach the thread
        t.proceed.release();
        QTRY_COMPARE(c.state(), 7);
    }

    void controller_without_thread_fails()
    {
        // With no thread there is no finished() to wait for, so the start goes straight to 3 and
        // can be checked without the event loop.
        ProgressController c(nullptr);
        c.startThread();
        QCOMPARE(c.state(), 3);
    }

    // abort() on the GUI thread while the worker keeps storing errors of its own: both sides
    // go through the thread's mutex (a sanitizer build catches a torn string here).
    void abort_races_worker_errors()
    {
        ScriptThread t;
        // The worker stores a new text on each pass, the number repeated eight times: 12 becomes
        // 1212121212121212. It stops after 20000 passes or as soon as isInterrupted() is true.
        t.body = [](ScriptThread* w) {
            for (int i = 0; i < 20000 && !w->isInterrupted(); ++i)
                w->setDetailedError(kDeviceError, QString::number(i).repeated(8),
                                    QStringLiteral("d%1").arg(i));
        };
        t.proceed.release();
        t.start();
        for (int i = 0; i < 2000; ++i) {
            // The first abort comes before the first read, so some text has been stored by then,
            // either the abort's or the worker's.
            t.abort();
            const QString text = t.errorText();
            QVERIFY(text == QStringLiteral("Отменено пользователем") || !text.isEmpty());
            (void)t.errorDetails();
        }
        // The interrupt ends the worker's loop early if passes are left, so that wait() need not
        // sit through them. The thread has to be finished before t is destroyed.
        t.interrupt();
        QVERIFY(t.wait(10000));
    }
};

QTEST_GUILESS_MAIN(TestProgressController)
#include "test_progress_controller.moc"
