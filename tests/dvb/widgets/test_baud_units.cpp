/*
 * Pins the bitrate code down from five sides: the rate text and its megabit flag, the ordering of
 * unit ids, the joining of unit maps, the test for an empty request, and a map sent to a worker
 * thread. Rate texts are compared first with fixed rows and then with a Python formatter fed the
 * same pairs. Maps are keyed by made-up row pointers, so no tree widget is built. The threading
 * test needs the meta types registered before its signal is emitted, and the worker stopped before
 * the received map is read.
 */
#include <QtTest>

#include <QRandomGenerator>
#include <QThread>

#include "dvb/widgets/bitrate/baud_units.h"
#include "support/pyrun.h"

using namespace Baudrates;

namespace {

QTreeWidgetItem* row(quintptr n)
{
    return reinterpret_cast<QTreeWidgetItem*>(n * 16);
}

// Receives the units on its own thread.
class Receiver : public QObject
{
    Q_OBJECT
public:
    // Written on the worker thread; the test reads it after the worker has been waited for.
    BaudUnitsMap got;
    // Stays null until take() has run, which is what the test polls for.
    QThread* thread = nullptr;
public Q_SLOTS:
    void take(const Baudrates::BaudUnitsMap& units)
    {
        got = units;
        thread = QThread::currentThread();
    }
};

// Lives on the test's thread, so a queued send() has to carry a copy of the map across to the
// receiver.
class Sender : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void send(const Baudrates::BaudUnitsMap& units);
};

}  // namespace

class TestBaudUnits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rate_text_data()
    {
        QTest::addColumn<int>("average");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("bold");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<int>("megabit");  // -1: left as it was
        // Decimals are cut, not rounded: 999999 % 1000 is 999, and 999 / 10 gives 99, so the text
        // stays 999.99 and does not become 1000.00.
        QTest::newRow("999999") << 999999 << 999999 << "999.99/999.99 Kbps"
                                << "999.99/999.99 Kbps" << 0;
        QTest::newRow("512345") << 512345 << 640000 << "512.34/640.00 Kbps"
                                << "512.34/640.00 Kbps" << 0;
        QTest::newRow("1504000") << 1504000 << 3008000 << "1.50/3.00 <b>Mbps</b>"
                                 << "1.50/3.00 Mbps" << 1;
        // One unit serves both numbers. 1050000 reaches a million, so 999 is shown in megabits
        // too: 999 / 10000 is 0, hence 0.00.
        QTest::newRow("larger decides") << 1050000 << 999 << "1.05/0.00 <b>Mbps</b>"
                                        << "1.05/0.00 Mbps" << 1;
        QTest::newRow("1999999") << 1999999 << 1000000 << "1.99/1.00 <b>Mbps</b>"
                                 << "1.99/1.00 Mbps" << 1;
        QTest::newRow("zero") << 0 << 0 << "0.00/0.00 Kbps" << "0.00/0.00 Kbps" << 0;
        // One negative value is enough to give an empty text and leave the flag alone.
        QTest::newRow("negative") << -1 << 5 << "" << "" << -1;
        QTest::newRow("negative maximum") << 5 << INT32_MIN << "" << "" << -1;
    }
    void rate_text()
    {
        QFETCH(int, average);
        QFETCH(int, maximum);
        QFETCH(QString, bold);
        QFETCH(QString, plain);
        QFETCH(int, megabit);
        // Both starting values are needed: with false alone, a flag left untouched could not be
        // told from one written as false.
        for (bool start : {false, true}) {
            bool mega = start;
            QCOMPARE(rateText(average, maximum, &mega, true), bold);
            QCOMPARE(mega, megabit < 0 ? start : megabit == 1);
            mega = start;
            QCOMPARE(rateText(average, maximum, &mega, false), plain);
            QCOMPARE(mega, megabit < 0 ? start : megabit == 1);
        }
    }

    // Against an independent formatter over random pairs and the bounds.
    void rate_text_oracle()
    {
        // The fixed pairs sit on the kilobit/megabit threshold and at the ends of the 32-bit
        // range.
        QList<QPair<int32_t, int32_t>> pairs = {{999999, 1000000}, {1000000, 0},
                                                 {INT32_MAX, INT32_MAX}, {INT32_MIN, 0},
                                                 {0, INT32_MAX}, {-1, -1}};
        // A fixed seed repeats the same pairs on each run, so a mismatch can be reproduced.
        QRandomGenerator gen(30);
        while (pairs.size() < 10000) {
            // About three draws in four fall in -2000000..4999999, around the threshold; the
            // others take any 32-bit value.
            const int32_t a = gen.bounded(4) ? int32_t(gen.bounded(-2000000, 5000000))
                                             : int32_t(gen.generate());
            const int32_t m = gen.bounded(4) ? int32_t(gen.bounded(-2000000, 5000000))
                                             : int32_t(gen.generate());
            pairs.append({a, m});
        }
        QByteArray input;
        QByteArray ours;
        for (const auto& p : pairs) {
            input += QByteArray::number(p.first) + ' ' + QByteArray::number(p.second) + '\n';
            // Bold comes first, as in the Python loop; the two outputs are compared as whole
            // texts, so line order counts.
            for (bool b : {true, false}) {
                // Reset for each call, because a negative pair leaves it as it was and Python
                // prints 0 there.
                bool mega = false;
                const QString t = rateText(p.first, p.second, &mega, b);
                ours += t.toUtf8() + '|' + (mega ? '1' : '0') + '\n';
            }
        }
        const QString code = QStringLiteral(R"(
import sys
for line in sys.stdin:
    a, m = (int(x) for x in line.split())
    for bold in (True, False):
        if a < 0 or m < 0:
            print('|0')
            continue
        mega = max(a, m) >= 1000000
        d, f = (1000000, 10000) if mega else (1000, 10)
        unit = ('<b>Mbps</b>' if bold else 'Mbps') if mega else 'Kbps'
        print('%d.%02d/%d.%02d %s|%d' % (a // d, (a % d) // f, m // d, (m % d) // f, unit, mega))
)");
        bool ok = false;
        const QByteArray theirs = TestSupport::runPython(code, input, &ok);
        QVERIFY(ok);
        QCOMPARE(ours, theirs);
    }

    void ids_order()
    {
        // The largest unsigned input sorts last although its PID is lower, so the input outweighs
        // the PID.
        const BaudUnitId input(0, 0x100, 0);
        const BaudUnitId output(0xFFFFFFFF, 0x10, 0);
        QVERIFY(input < output);
        QVERIFY(!(output < input));
        // (input, PID, kind)
        const BaudUnitId id(3, 0x200, 7);
        QCOMPARE(id.input, 3u);
        QCOMPARE(id.pid, uint16_t(0x200));
        QCOMPARE(id.kind, 7u);
        // With equal inputs the kind decides before the PID: kind 0 with PID 9 precedes kind 1
        // with PID 1.
        QVERIFY(BaudUnitId(1, 9, 0) < BaudUnitId(1, 1, 1));
        QVERIFY(BaudUnitId(1, 1, 1) < BaudUnitId(1, 2, 1));
    }

    void units_map()
    {
        BaudUnitsMap map;
        insertUnit(map, BaudUnit(row(1), BaudUnitId(0, 0x100, 0)));
        // The row is already a key, so this insert changes nothing and 0x100 stays.
        insertUnit(map, BaudUnit(row(1), BaudUnitId(0, 0x101, 0)));
        QCOMPARE(map.size(), 1);
        QCOMPARE(map[row(1)].ids.begin()->pid, uint16_t(0x100));
        QCOMPARE(map[row(1)].totalCount, 0u);
        QVERIFY(map[row(1)].valid);

        BaudUnitsMap other;
        insertUnit(other, BaudUnit(row(1), BaudUnitId(1, 0x300, 0)));
        insertUnit(other, BaudUnit(row(2), BaudUnitIds{BaudUnitId(1, 0x20, 0),
                                                       BaudUnitId(0, 0x100, 0)}));
        // Merging follows the same rule: row 1 keeps 0x100 and drops 0x300, while row 2 is added.
        mergeUnits(map, other);
        QCOMPARE(map.size(), 2);
        QCOMPARE(map[row(1)].ids.begin()->pid, uint16_t(0x100));

        const BaudUnit all(row(3), map);
        QCOMPARE(all.item, row(3));
        QCOMPARE(int(all.ids.size()), 2);  // 0x100 once, 0x20 on input 1

        BaudUnitIds ids{BaudUnitId(5, 1, 0)};
        // Ids already in the set are kept: one on input 5 plus the two from the map make three.
        collectUnitIds(ids, map);
        QCOMPARE(int(ids.size()), 3);
    }

    void request_empty()
    {
        BaudUnitsMap map;
        QVERIFY(isRequestEmpty(map));
        // Rows without ids do not count as a request, however many there are.
        insertUnit(map, BaudUnit(row(1), BaudUnitIds{}));
        insertUnit(map, BaudUnit(row(2), BaudUnitIds{}));
        QVERIFY(isRequestEmpty(map));
        insertUnit(map, BaudUnit(row(3), BaudUnitId(0, 1, 0)));
        QVERIFY(!isRequestEmpty(map));
    }

    void queued_between_threads()
    {
        // Must come before the emit, since a queued connection copies its argument through the
        // meta type.
        registerMetaTypes();
        QCOMPARE(QMetaType::fromName("Baudrates::BaudUnitsMap"),
                 QMetaType::fromType<BaudUnitsMap>());
        QThread worker;
        Receiver receiver;
        receiver.moveToThread(&worker);
        Sender sender;
        connect(&sender, &Sender::send, &receiver, &Receiver::take, Qt::QueuedConnection);
        worker.start();
        BaudUnitsMap map;
        insertUnit(map, BaudUnit(row(4), BaudUnitId(2, 0x44, 0)));
        emit sender.send(map);
        QTRY_VERIFY(receiver.thread != nullptr);
        // Ends the worker's event loop and waits for it, so got can be read and the receiver
        // destroyed with no thread still using them.
        worker.quit();
        worker.wait();
        QCOMPARE(receiver.thread, &worker);
        QCOMPARE(receiver.got.size(), 1);
        QCOMPARE(receiver.got[row(4)].ids.begin()->pid, uint16_t(0x44));
    }
};

QTEST_MAIN(TestBaudUnits)
#include "test_baud_units.moc"
