// The bitrate calculation on hand-made counter samples, and the measurement thread and dialog
// against the simulator's counters (scripted samples, and packets counted over an ffmpeg
// stream whose per-PID counts dvbinfo reports).
#include <QJsonArray>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "../device/sim_device.h"
#include "analysis/bitrate/baud_measure.h"
#include "core/error_codes.h"
#include "device/io/net_io.h"
#include "device/io/sleep.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "gui_base/common_ops.h"
#include "gui_base/msgbox.h"
#include "support/scan_support.h"
#include "support/devsim.h"
#include "support/modal_driver.h"

using namespace Baudrates;
using namespace SimWorkers;

namespace {

// Makes distinct made-up pointers, such as 0x1010 for row(1), that serve purely as map keys. No
// tree item exists behind them, so nothing may dereference one.
QTreeWidgetItem* row(int n)
{
    return reinterpret_cast<QTreeWidgetItem*>(quintptr(0x1000 + 16 * n));
}

// Builds a sample for input 0 with kind 0 in every key. A PID listed twice keeps its last count.
CounterMap counters(std::initializer_list<std::pair<int, uint32_t>> pids)
{
    CounterMap m;
    for (const auto& [pid, n] : pids)
        m[BaudUnitId(0, uint16_t(pid), 0)] = n;
    return m;
}

// A counter list of one (input 0, PID, count).
QJsonArray one(int pid, int n)
{
    QJsonArray list;
    list.append(QJsonArray{0, pid, n});
    return list;
}

// Returns the message of an Exception, or an empty string when nothing was thrown, so callers can
// test isEmpty() for success. Other exception types pass through and fail the test.
QString thrown(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.message();
    }
    return {};
}

}  // namespace

// The simulator and the manager are shared by all tests of the class and set up once, while init()
// puts the simulator back to a known state before each test function and data row. Units,
// calculator and request generator are locals of each test; the thread works on them through
// pointers, so it has to finish before they go out of scope.
class TestBaudMeasure : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    DeviceManager manager;
    // Takes effect only where a test puts it in a ScopedDeviceClock.
    ManualDeviceClock fast;

    // Scripts the counter samples the simulator will report, one object per step, holding either a
    // time with counters or a status with text. False means that the simulator refused the
    // command.
    bool samples(const QJsonArray& steps)
    {
        return sim.commandOk({{"cmd", "capture"}, {"samples", steps}});
    }

private slots:
    // The order matters: the creator must be registered before createDevice() can build this type,
    // and the simulator must be running before its address and port are read.
    void initTestCase()
    {
        DeviceFactory::instance().registerCreator(
            kSimType, new DeviceCreatorFullT<SimDevice, kSimType>, false);
        UdpIo::setDefaultLocalPort(0);
        QVERIFY2(sim.start(), qPrintable(sim.lastError()));
        QVERIFY(manager.createDevice(kSimType, kSimSerial,
                                     UdpIo::makeParams(sim.address(), sim.udpPort())));
    }
    void init()
    {
        QVERIFY(sim.reset());
        QVERIFY(sim.setIdentity({{"max_packet", 65535}}));
    }

    // Rows sit on both sides of each limit, showing that 10 and 120000 ms are still accepted. In
    // the last row the 32-bit millisecond clock wraps: 0x300 - 0xFFFFFF00 is 0x400 modulo 2^32,
    // which is 1024 ms.
    void intervals_data()
    {
        QTest::addColumn<uint>("from");
        QTest::addColumn<uint>("to");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("9 ms") << 1000u << 1009u << false;
        QTest::newRow("10 ms") << 1000u << 1010u << true;
        QTest::newRow("120000 ms") << 1000u << 121000u << true;
        QTest::newRow("120001 ms") << 1000u << 121001u << false;
        QTest::newRow("clock wraps: 1024 ms") << 0xFFFFFF00u << 0x00000300u << true;
    }
    void intervals()
    {
        QFETCH(uint, from);
        QFETCH(uint, to);
        QFETCH(bool, accepted);
        BaudUnitsMap units;
        units.insert(row(0), BaudUnit(row(0), BaudUnitId(0, 0x100, 0)));
        MuxerBaudrateCalc calc(&units);
        calc.firstSample(counters({{0x100, 0}}), from);
        const QString error = thrown([&] { calc.nextSample(counters({{0x100, 10}}), to); });
        QCOMPARE(error.isEmpty(), accepted);
        if (!accepted) {
            QCOMPARE(error, QString("Ошибка временного интервала при измерении битрейтов"));
            // A refused interval must not have added its 10 packets to the unit.
            QCOMPARE(units[row(0)].totalCount, uint64_t(0));
        } else {
            QCOMPARE(calc.totalTime(), uint64_t(to - from));
        }
        // The expectation above wraps in the same way as the calculation would, so the literal
        // number pins the result independently.
        if (from == 0xFFFFFF00u)
            QCOMPARE(calc.totalTime(), uint64_t(1024));
    }

    // A transport stream packet is 188 bytes, or 1504 bits, so 1000 packets in 1000 ms make
    // 1504000 bit/s. Each row covers one case: a plain count, a wrapped counter, a jump too large
    // to believe, a PID missing from the samples, and a unit with no PIDs, which stays valid at 0.
    void rates()
    {
        BaudUnitsMap units;
        units.insert(row(0), BaudUnit(row(0), BaudUnitId(0, 0x100, 0)));
        units.insert(row(1), BaudUnit(row(1), BaudUnitId(0, 0x101, 3)));  // kind 3: key kind 0
        units.insert(row(2), BaudUnit(row(2), BaudUnitId(0, 0x102, 0)));
        units.insert(row(3), BaudUnit(row(3), BaudUnitId(0, 0x1FF, 0)));  // never reported
        units.insert(row(4), BaudUnit(row(4), BaudUnitIds{}));
        MuxerBaudrateCalc calc(&units);
        // For PID 0x101 the count goes from 0xFFFFFFF0 to 0x10, which is 16 packets up to the wrap
        // and 16 after it, 32 in all.
        calc.firstSample(counters({{0x100, 0}, {0x101, 0xFFFFFFF0u}, {0x102, 0}}), 0);
        calc.nextSample(counters({{0x100, 1000}, {0x101, 0x10}, {0x102, 10000001}}), 1000);
        QCOMPARE(units[row(0)].average, int64_t(1504000));
        QCOMPARE(units[row(0)].maximum, int64_t(1504000));
        QCOMPARE(units[row(1)].totalCount, uint64_t(32));  // the counter wrapped
        QVERIFY(units[row(1)].valid);
        QVERIFY(!units[row(2)].valid);
        QVERIFY(!units[row(3)].valid);
        QVERIFY(units[row(4)].valid);
        QCOMPARE(units[row(4)].average, int64_t(0));
        // An invalid unit stays so, though its counters look sound again.
        calc.nextSample(counters({{0x100, 1500}, {0x101, 0x20}, {0x102, 10000002}}), 2000);
        QVERIFY(!units[row(2)].valid);
        // The average covers the whole time: 1500 packets in 2000 ms give 1128000 bit/s. The
        // second interval alone runs at 752000, so the maximum stays at the first one's 1504000.
        QCOMPARE(units[row(0)].average, int64_t(1500) * 1504000 / 2000);
        QCOMPARE(units[row(0)].maximum, int64_t(1504000));
    }

    void pauses()
    {
        QCOMPARE(samplePause(1, 2), 500);
        QCOMPARE(samplePause(3, 2), 1380);
        QCOMPARE(samplePause(5, 5), 1000);
        // A zero second argument must still give a finite pause.
        QCOMPARE(samplePause(1, 0), 2100);
    }

    void dialogLabels()
    {
        BaudUnitsMap units;
        MuxerBaudrateCalc calc(&units);
        MuxerRequestGen gen(4);
        BaudrateThread thread(999999, &gen, &calc);  // no such device: ends at once
        BaudrateDialog dialog(&thread);
        QCOMPARE(dialog.windowTitle(), QString("Измерение битрейтов"));
        QCOMPARE(dialog.statusText(), QString("Соединение с устройством"));
        QVERIFY(!dialog.finishEnabled());
        // Up to 59 seconds the label shows plain seconds; from 60 on it shows the formatted
        // duration with the seconds in brackets, hence the pair of calls on either side of the
        // change.
        dialog.changeOutInfo(59, 59);
        QCOMPARE(dialog.statusText(), QString("Прошло времени: 59 сек.; сделано выборок 59"));
        dialog.changeOutInfo(60, 60);
        QCOMPARE(dialog.statusText(), QString("Прошло времени: %1 (60 сек.); сделано выборок 60")
                                          .arg(format_duration_dhms(60)));
        QString shown;
        // The watch has to be set up before exec(), which blocks until the dialog closes. It
        // gathers the text of all labels, so the check does not depend on which one carries the
        // message.
        auto watch = TestSupport::whenModal<MsgBox>([&shown](MsgBox* b) {
            for (QLabel* l : b->findChildren<QLabel*>())
                shown += l->text();
            b->accept();
        });
        QCOMPARE(dialog.exec(), 0);
        QVERIFY(*watch);
        QVERIFY2(shown.contains("Устройство не найдено"), qPrintable(shown));
        // Closing again after the error: rejected, no second box.
        auto second = TestSupport::whenModal<MsgBox>([](MsgBox* b) { b->accept(); }, 300);
        dialog.reject();
        // Waits longer than the 300 given to the watch, so that a box opened late would still be
        // noticed.
        QTest::qWait(400);
        QVERIFY(!*second);
        QCOMPARE(dialog.result(), 0);
    }

    void finishBeforeTheFirstSample()
    {
        ScopedDeviceClock clock(&fast);
        BaudUnitsMap units;
        units.insert(row(0), BaudUnit(row(0), BaudUnitId(0, 0x100, 0)));
        MuxerBaudrateCalc calc(&units);
        MuxerRequestGen gen(4);
        QVERIFY(samples({QJsonObject{{"time", 1000}, {"counters", one(0x100, 5)}}}));
        // Holds the reply back so that Finish, fired as soon as the dialog's event loop runs,
        // comes before any sample has arrived.
        QVERIFY(sim.setDelay(89, 500));
        BaudrateThread thread(kSimSerial, &gen, &calc);
        BaudrateDialog dialog(&thread);
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.onFinish(); });
        // Finishing without a sample still counts as accepted, so exec() returns 1 and not the 0
        // of a rejected dialog.
        QCOMPARE(dialog.exec(), 1);
        // The thread may still be waiting for the delayed reply when the dialog closes, and it
        // uses the locals above, so it must end before they are destroyed.
        QVERIFY(thread.wait(10000));
    }

    void onlyTheFirstErrorShows()
    {
        ScopedDeviceClock clock(&fast);
        BaudUnitsMap units;
        units.insert(row(0), BaudUnit(row(0), BaudUnitId(0, 0x100, 0)));
        MuxerBaudrateCalc calc(&units);
        MuxerRequestGen gen(4);
        // The two samples are 9 ms apart, one below the shortest accepted interval, so the thread
        // is bound to raise an error of its own.
        QVERIFY(samples({QJsonObject{{"time", 1000}, {"counters", one(0x100, 5)}},
                         QJsonObject{{"time", 1009}, {"counters", one(0x100, 6)}}}));
        BaudrateThread thread(kSimSerial, &gen, &calc);
        BaudrateDialog dialog(&thread);
        dialog.onError("later");  // from before: the thread's own error is not shown instead
        QString shown;
        auto watch = TestSupport::whenModal<MsgBox>([&shown](MsgBox* b) {
            for (QLabel* l : b->findChildren<QLabel*>())
                shown += l->text();
            b->accept();
        });
        QCOMPARE(dialog.exec(), 0);
        QVERIFY(*watch);
        QVERIFY(shown.contains("later"));
        QVERIFY(!shown.contains("интервала"));
    }

    // An empty step object selects the oversized reply in the test below; any other object is
    // played as a scripted sample.
    void deviceErrorAndReplyBomb_data()
    {
        QTest::addColumn<QJsonObject>("step");
        QTest::addColumn<QString>("text");
        QTest::newRow("error status") << QJsonObject{{"status", 0x1F4000C}, {"text", ""}}
                                      << QString("Ошибка");
        QTest::newRow("bomb") << QJsonObject() << QString("Ошибка при распаковке данных");
    }
    void deviceErrorAndReplyBomb()
    {
        QFETCH(QJsonObject, step);
        QFETCH(QString, text);
        ScopedDeviceClock clock(&fast);
        BaudUnitsMap units;
        units.insert(row(0), BaudUnit(row(0), BaudUnitId(0, 0x100, 0)));
        MuxerBaudrateCalc calc(&units);
        MuxerRequestGen gen(4);
        if (step.isEmpty()) {
            bool ok = false;
            // Compresses 4 MiB of zeros, which gives a tiny reply that unpacks to far more than
            // the thread should accept.
            const QByteArray hex = TestSupport::runPython(
                "import gzip, sys\nsys.stdout.write(gzip.compress(bytes(4 * 1024 * 1024)).hex())",
                {}, &ok);
            QVERIFY(ok);
            QVERIFY(samples({QJsonObject{{"time", 0}}}));
            QVERIFY(sim.setScript(89, QJsonArray{QJsonObject{{"data", QString::fromLatin1(hex)}}}));
        } else {
            QVERIFY(samples({step}));
        }
        BaudrateThread thread(kSimSerial, &gen, &calc);
        QSignalSpy errors(&thread, &BaudrateThread::error);
        thread.start();
        QVERIFY(thread.wait(20000));
        // One failure must give exactly one signal. The spy is read only after wait(), when the
        // worker can no longer add to it.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0][0].toString().contains(text), qPrintable(errors[0][0].toString()));
    }

    void epgPids()
    {
        QVERIFY(sim.commandOk({{"cmd", "epg"}, {"pids", QJsonArray{0x1FFF, 18, 0x12C, 0}}}));
        // Starts with a leftover entry to show that the constructor itself empties the caller's
        // vector, before the thread is started.
        std::vector<uint16_t> pids{7};
        EpgGetPidsThread t(kSimSerial, &pids);
        QVERIFY(pids.empty());
        QCOMPARE(t.progressState().progressRange, 3);
        QCOMPARE(t.progressState().dialogWidth, 380);
        t.start();
        QVERIFY(t.wait(10000));
        QCOMPARE(t.errorCode(), 0);
        // The PIDs were given out of order and come back ascending. 0 and 0x1FFF are the lowest
        // and highest 13-bit PIDs, so both ends of the bitmap are covered.
        QCOMPARE(pids, (std::vector<uint16_t>{0, 18, 0x12C, 0x1FFF}));
        // A bomb in place of the bitmap is refused with the command's text.
        bool ok = false;
        const QByteArray hex = TestSupport::runPython(
            "import gzip, sys\nsys.stdout.write(gzip.compress(bytes(8 * 1024 * 1024)).hex())", {}, &ok);
        QVERIFY(ok);
        QVERIFY(sim.setScript(507, QJsonArray{QJsonObject{{"data", QString::fromLatin1(hex)}}}));
        EpgGetPidsThread bomb(kSimSerial, &pids);
        bomb.start();
        QVERIFY(bomb.wait(10000));
        QCOMPARE(bomb.errorText(), QString("Недопустимый ответ от устройства"));
        // The vector held four PIDs after the first thread, so this shows that a refused reply
        // leaves none of them behind.
        QVERIFY(pids.empty());
    }

    // Ten samples over ffmpeg's two-programme stream: each PID within 2 % (or a packet per
    // interval) of dvbinfo's count over the loop time.
    void measuredAgainstDvbinfo()
    {
        ScopedDeviceClock clock(&fast);
        QTemporaryDir dir;
        const QString file = dir.filePath("two.ts");
        QVERIFY(ScanTest::ffmpegStream(file, true));
        QVERIFY(sim.commandOk({{"cmd", "capture"}, {"input", 0}, {"file", file},
                               {"rate", 2000000}, {"bitrate_step_ms", 1000}}));
        bool ok = false;
        const QString info = QString::fromUtf8(
            TestSupport::runTool("dvbinfo", {"-f", file, "-s", "bandwidth"}, &ok));
        QVERIFY(ok);
        // The map is ordered by PID, and both loops below number their rows in that order, so
        // row(i) means the same PID when units are created and when they are checked.
        std::map<int, int> seen;
        auto it = QRegularExpression("Found PID:\\s+(\\d+) .*seen (\\d+) packets").globalMatch(info);
        while (it.hasNext()) {
            const auto m = it.next();
            seen[m.captured(1).toInt()] = m.captured(2).toInt();
        }
        // Guards against a tool output that the pattern no longer matches, which would leave the
        // comparison loop with nothing to check.
        QVERIFY(seen.size() >= 6);
        int all = 0;
        for (const auto& [pid, n] : seen)
            all += n;
        // Time of one pass through the file at 2000000 bit/s: 10000 packets of 1504 bits would
        // take 7.52 s.
        const double loopSeconds = all * 1504.0 / 2000000.0;
        BaudUnitsMap units;
        int i = 0;
        for (const auto& [pid, n] : seen) {
            units.insert(row(i), BaudUnit(row(i), BaudUnitId(0, uint16_t(pid), 0)));
            ++i;
        }
        MuxerBaudrateCalc calc(&units);
        MuxerRequestGen gen(4);
        BaudrateThread thread(kSimSerial, &gen, &calc);
        int updates = 0;
        // The direct connection runs the lambda in the worker thread. A queued call would wait for
        // this thread's event loop, which is blocked in wait(), and the measurement would not be
        // stopped.
        connect(&thread, &BaudrateThread::baudratesUpdated, &thread,
                [&](const BaudUnitsMap&) {
                    if (++updates == 10)
                        thread.abortRequest();
                },
                Qt::DirectConnection);
        thread.start();
        QVERIFY(thread.wait(60000));
        // The abort made during the tenth update must take effect before an eleventh is sent.
        QCOMPARE(updates, 10);
        i = 0;
        for (const auto& [pid, n] : seen) {
            const BaudUnit& u = units[row(i++)];
            QVERIFY(u.valid);
            // A PID with 1000 of 10000 packets is expected at 1000 * 1504 / 7.52 = 200000 bit/s,
            // its share of the stream's rate.
            const double expected = n * 1504.0 / loopSeconds;
            // At 200000 bit/s the 2 % allows 4000. Below 75200 it would be less than one packet
            // per one-second interval, so 1504 takes over for the sparse PIDs.
            const double slack = qMax(expected * 0.02, 1504.0);
            QVERIFY2(qAbs(double(u.average) - expected) <= slack,
                     qPrintable(QString("PID %1: %2 against %3").arg(pid).arg(u.average).arg(expected)));
        }
    }
};

// The test opens widgets, so it needs the application object this macro creates. The class is
// declared in a .cpp file, which is why its moc output is included after it.
QTEST_MAIN(TestBaudMeasure)
#include "test_baud_measure.moc"
