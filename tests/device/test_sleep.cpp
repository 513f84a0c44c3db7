/*
 * Checks sleepMs and the clocks behind it: the real one, one that runs faster by a factor, and one
 * that skips sleeps and records them. A test installs a replacement through ScopedDeviceClock, and
 * sleepMs and DeviceClock::current() use it until that scope ends. QElapsedTimer measures real
 * time alongside, which tells a shortened sleep from a full one.
 */
#include <QtTest>

#include <QElapsedTimer>

#include "device/io/sleep.h"

class TestSleep : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void realTime()
    {
        QElapsedTimer t;
        t.start();
        sleepMs(60);
        QVERIFY(t.elapsed() >= 59);
        sleepMs(0);
        sleepMs(-5);  // nothing to wait for
        QVERIFY(t.elapsed() < 2000);
        // The default clock leaves a wait limit unchanged.
        QCOMPARE(DeviceClock::current().waitMs(5000), 5000);
    }

    void scaled()
    {
        ScaledDeviceClock clock(100);
        ScopedDeviceClock scope(&clock);
        QCOMPARE(&DeviceClock::current(), static_cast<DeviceClock*>(&clock));
        const qint64 before = DeviceClock::current().nowMs();
        QElapsedTimer t;
        t.start();
        // At a factor of 100 this takes about 100 ms of real time, well under the limit below.
        sleepMs(10000);
        QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(DeviceClock::current().nowMs() - before >= 9900);  // time ran as fast as the sleep
        QCOMPARE(clock.waitMs(5000), 50);
        QCOMPARE(clock.waitMs(10), 1);  // never a zero wait, which would mean "do not wait"
        QCOMPARE(clock.waitMs(0), 0);
    }

    void manual()
    {
        ManualDeviceClock clock;
        {
            ScopedDeviceClock scope(&clock);
            QElapsedTimer t;
            t.start();
            const qint64 before = DeviceClock::current().nowMs();
            sleepMs(2000);
            sleepMs(2000);
            sleepMs(200);
            QVERIFY(t.elapsed() < 500);
            QCOMPARE(clock.sleeps(), (QList<int>{2000, 2000, 200}));
            QCOMPARE(clock.sleptMs(), qint64(4200));
            QVERIFY(DeviceClock::current().nowMs() - before >= 4200);
            QCOMPARE(clock.waitMs(3000), 3000);
        }
        QVERIFY(&DeviceClock::current() != &clock);  // the real clock is back
        // With a factor of 10 a manual clock shortens waits too: 3000 / 10 = 300.
        QCOMPARE(ManualDeviceClock(10).waitMs(3000), 300);
    }

    void nested()
    {
        ManualDeviceClock outer, inner;
        ScopedDeviceClock a(&outer);
        {
            ScopedDeviceClock b(&inner);
            // Only the innermost clock records a sleep; once b is gone, outer takes over again.
            sleepMs(1);
        }
        sleepMs(2);
        QCOMPARE(inner.sleeps(), QList<int>{1});
        QCOMPARE(outer.sleeps(), QList<int>{2});
    }

    void otherThreadsSeeTheClock()
    {
        ManualDeviceClock clock;
        ScopedDeviceClock scope(&clock);
        // The replacement holds for the whole process, so a sleep on a new thread is skipped and
        // recorded too.
        QThread* t = QThread::create([] { sleepMs(10000); });
        QElapsedTimer timer;
        timer.start();
        t->start();
        QVERIFY(t->wait(5000));
        delete t;
        QVERIFY(timer.elapsed() < 5000);
        QCOMPARE(clock.sleeps(), QList<int>{10000});
    }
};

QTEST_GUILESS_MAIN(TestSleep)
#include "test_sleep.moc"
