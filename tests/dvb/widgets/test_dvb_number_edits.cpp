/*
 * Checks the editors for table version and PID and the box for running status. The two number
 * editors share one pattern: a value may be shown although it is not acceptable, and value() then
 * reports failure through its flag and error text. The box keeps its list index equal to the
 * status code and has no current entry when nothing valid is set.
 */
#include <QtTest>

#include <QRecursiveMutex>

#include "core/xdvb_io_params.h"
#include "dvb/widgets/attrs/dvb_number_edits.h"

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

}  // namespace

class TestDvbNumberEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void table_version()
    {
        txtable_vn_edit empty(u("version"));
        QVERIFY(empty.text().isEmpty());
        bool ok = true;
        QString error;
        empty.value(&ok, &error);
        QVERIFY(!ok);
        txtable_vn_edit e(5, u("version"));
        QCOMPARE(e.text(), u("0x05"));
        // 40 is 0x28 and too large for the 5-bit version field, whose top value is 31. The editor
        // still shows it, but value() returns 0 with ok false.
        e.set_value(40);
        QCOMPARE(e.text(), u("0x28"));
        QCOMPARE(e.value(&ok, &error), 0);
        QVERIFY(!ok);
        QVERIFY(error.startsWith(u("Недопустимая версия таблицы")));
        e.set_value(31);
        QCOMPARE(e.value(&ok, &error), 31);
        QVERIFY(ok);
    }

    // The classes are bits to be combined: 1 reaches up to 31, 2 covers 32 to 8190, and 4 is 8191.
    // A combination spans from its lowest to its highest PID: 5, made of 1 and 4, accepts 100
    // although that lies between the two.
    void pid_data()
    {
        QTest::addColumn<int>("classes");
        QTest::addColumn<int>("pid");
        QTest::addColumn<bool>("ok");
        QTest::newRow("2: 31") << 2 << 31 << false;
        QTest::newRow("2: 32") << 2 << 32 << true;
        QTest::newRow("2: 8190") << 2 << 8190 << true;
        QTest::newRow("2: 8191") << 2 << 8191 << false;
        QTest::newRow("3: 0") << 3 << 0 << true;
        QTest::newRow("3: 8191") << 3 << 8191 << false;
        QTest::newRow("6: 8191") << 6 << 8191 << true;
        QTest::newRow("6: 31") << 6 << 31 << false;
        QTest::newRow("5: 100") << 5 << 100 << true;
        QTest::newRow("1: 31") << 1 << 31 << true;
        QTest::newRow("1: 32") << 1 << 32 << false;
        QTest::newRow("4: 8191") << 4 << 8191 << true;
        QTest::newRow("4: 8190") << 4 << 8190 << false;
    }
    void pid()
    {
        QFETCH(int, classes);
        QFETCH(int, pid);
        QFETCH(bool, ok);
        txpid_edit e(classes, pid, u("PID"));
        QCOMPARE(e.pid_classes, classes);
        QVERIFY(!e.text().isEmpty());  // shown even when out of the classes' range
        // Starts as the opposite of the expected result, so a call that leaves the flag alone
        // fails the test.
        bool got = !ok;
        QString error;
        const qint64 v = e.value(&got, &error);
        QCOMPARE(got, ok);
        if (ok)
            QCOMPARE(v, qint64(pid));
        else
            QVERIFY(error.startsWith(u("Недопустимый PID")));
    }

    void pid_display()
    {
        xdvb_io_params params;
        QRecursiveMutex lock;
        xdvb_io_params_bind(&params, &lock);
        txpid_edit hex(3, 0x1FF, u("PID"));
        QCOMPARE(hex.text(), u("0x01FF"));
        // 8192 needs 14 bits and empties the field, while 8191 below still fits 13 bits and is
        // shown, although classes 3 would not accept it.
        hex.set_value(8192);
        QVERIFY(hex.text().isEmpty());
        hex.set_value(8191);
        QCOMPARE(hex.text(), u("0x1FFF"));
        params.pid_io_format = 10;
        txpid_edit dec(3, 0x1FF, u("PID"));
        QCOMPARE(dec.text(), u("511"));
        // an existing edit keeps the base it was made with
        QCOMPARE(hex.base(), 16);
        // params and lock are locals, so they are unbound before they go out of scope.
        xdvb_io_params_bind(nullptr, nullptr);
    }

    void running_status()
    {
        trunning_status_box box;
        QCOMPARE(box.count(), 8);
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(box.itemText(2), u("starts in a few seconds (2)"));
        QCOMPARE(box.itemText(7), u("reserved for future use (7)"));
        int changes = 0;
        connect(&box, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [&changes] { ++changes; });
        // 0x104 selects entry 4, as its low byte is 4. It is not cut down to three bits: 9 below
        // would then select entry 1, but it clears the selection.
        box.set_status(0x104);
        QCOMPARE(box.currentText(), u("running (4)"));
        QString error;
        QCOMPARE(int(box.status(&error)), 4);
        box.set_status(9);
        QCOMPARE(box.currentIndex(), -1);
        // 0xFF stands for no choice, being outside the codes 0 to 7.
        QCOMPARE(int(box.status(&error)), 0xFF);
        QCOMPARE(error, u("Выберите статус программы"));
        // Neither set_status call may emit currentIndexChanged, although both change the index.
        QCOMPARE(changes, 0);
        QCOMPARE(trunning_status_box::caption(), u("Статус программы"));
    }
};

QTEST_MAIN(TestDvbNumberEdits)
#include "test_dvb_number_edits.moc"
