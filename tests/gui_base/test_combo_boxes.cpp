/*
 * Checks combo boxes that are read and set by the value stored with an item instead of by its row.
 * Each test fills a box, sets values that are present and absent, and reads the row and the value
 * back, with an ok flag where the box offers one. An absent value clears the choice, so the row
 * becomes -1. A signal spy tells the setters that stay silent from set_current_data(), which does
 * emit currentIndexChanged.
 */
#include <QtTest>

#include "gui_base/tcombobox.h"

namespace {

QStringList texts(const QComboBox& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}

QVariantList values(const QComboBox& box)
{
    QVariantList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemData(i);
    return out;
}

}  // namespace

class TestComboBoxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void booleanBox()
    {
        // The text for true comes first in the constructor, but the list shows false first, and
        // each text gets its value as a digit.
        BooleanBox box(QStringLiteral("К западу от Гринвича"), QStringLiteral("К востоку от Гринвича"));
        QCOMPARE(texts(box), (QStringList{"К востоку от Гринвича (0)", "К западу от Гринвича (1)"}));
        QCOMPARE(values(box), (QVariantList{false, true}));
        QCOMPARE(box.currentIndex(), -1);
        // The flag starts as the opposite of what is expected, so the check also proves that the
        // call wrote it. The returned false alone cannot be told from a real choice of false.
        bool ok = true;
        QCOMPARE(box.value(&ok), false);
        QVERIFY(!ok);

        QSignalSpy changed(&box, &QComboBox::currentIndexChanged);
        box.setValue(true);
        QCOMPARE(box.currentIndex(), 1);
        QCOMPARE(box.value(&ok), true);
        QVERIFY(ok);
        box.setValue(false);
        QCOMPARE(box.value(&ok), false);
        QVERIFY(ok);
        QCOMPARE(changed.count(), 0);
    }

    // The setters restore an outer block instead of lifting it.
    void silentSettersKeepAnOuterBlock()
    {
        txnumbers_combobox box(0, 4, 0);
        // Blocking in Qt is a flag and not a counter: a setter that simply unblocked at its end
        // would lift this block too. Each setter must put back the state it found.
        box.blockSignals(true);
        box.setValue(2);
        box.set_current_index_silently(1);
        box.reset_index_silently();
        box.set_current_int_data(3);
        QVERIFY(box.signalsBlocked());
        box.blockSignals(false);
        QSignalSpy changed(&box, &QComboBox::currentIndexChanged);
        box.setValue(1);
        QVERIFY(!box.signalsBlocked());
        QCOMPARE(changed.count(), 0);
    }

    void intCombo()
    {
        tint_combobox box;
        box.set_items({"a", "b"}, {10, 20});
        QCOMPARE(box.count(), 2);
        // Three texts with two values cannot be paired, so the box ends up empty, and the two
        // earlier items are gone as well.
        box.set_items({"a", "b", "c"}, {10, 20});
        QCOMPARE(box.count(), 0);
        box.set_items({}, {});
        QCOMPARE(box.count(), 0);

        // The spy is created before the filling, so set_items() has to be silent too, although
        // QComboBox by itself selects the first item added to an empty box.
        QSignalSpy changed(&box, &QComboBox::currentIndexChanged);
        box.set_items({"один", "два", "три"}, {1, 2, 3});
        QCOMPARE(box.currentIndex(), -1);
        bool ok = true;
        QCOMPARE(box.value(&ok), 0);
        QVERIFY(!ok);
        box.set_value(3);
        QCOMPARE(box.value(&ok), 3);
        QVERIFY(ok);
        box.set_value(4);
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(changed.count(), 0);
    }

    void numbersCombo_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("last");
        QTest::newRow("1..8") << 1 << 8 << 0 << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"} << 8;
        // The offset changes only the text shown. The stored values stay 1 to 8, so the item that
        // reads "7" has the value 8.
        QTest::newRow("1..8 shown from 0") << 1 << 8 << -1 << QStringList{"0", "1", "2", "3", "4", "5", "6", "7"} << 8;
        // A count below 1 is taken as 1, so the box holds just its first number.
        QTest::newRow("count 0") << 5 << 0 << 0 << QStringList{"5"} << 5;
        QTest::newRow("negative count") << 5 << -3 << 0 << QStringList{"5"} << 5;
    }
    void numbersCombo()
    {
        QFETCH(int, first);
        QFETCH(int, count);
        QFETCH(int, offset);
        QFETCH(QStringList, texts);
        QFETCH(int, last);
        txnumbers_combobox box(first, count, offset);
        // The fetched column hides the helper of the same name, hence the global qualifier.
        QCOMPARE(::texts(box), texts);
        QCOMPARE(box.last(), last);
        QCOMPARE(box.currentIndex(), -1);
        bool ok = true;
        QCOMPARE(box.value(&ok), -1);
        QVERIFY(!ok);
        box.setValue(last);
        QCOMPARE(box.value(&ok), last);
        QVERIFY(ok);
        QCOMPARE(box.itemData(box.currentIndex()), QVariant(last));
        box.setValue(first - 1);
        QCOMPARE(box.currentIndex(), -1);
        // A valid choice is made again first, so that the -1 below is the work of last + 1 and not
        // left over from first - 1.
        box.setValue(first);
        box.setValue(last + 1);
        QCOMPARE(box.currentIndex(), -1);
    }

    // Values match by type as well as value; duplicate texts stay.
    void currentData()
    {
        tcombobox box;
        box.addItem("x", 1);
        box.addItem("x", true);
        box.addItem("x", QStringLiteral("1"));
        QCOMPARE(box.count(), 3);
        // QComboBox chose row 0 when the first item was added. Starting from no choice makes each
        // of the four calls below change the row.
        box.reset_index_silently();
        QCOMPARE(box.current_data(), QVariant());

        QSignalSpy changed(&box, &QComboBox::currentIndexChanged);
        box.set_current_data(true);
        QCOMPARE(box.currentIndex(), 1);
        box.set_current_data(QStringLiteral("1"));
        QCOMPARE(box.currentIndex(), 2);
        box.set_current_data(1);
        QCOMPARE(box.currentIndex(), 0);
        QCOMPARE(box.current_data(), QVariant(1));
        box.set_current_data(2);
        QCOMPARE(box.currentIndex(), -1);
        // One signal for each change of row: -1 to 1, to 2, to 0 and back to -1.
        QCOMPARE(changed.count(), 4);  // a program choice that reads as a user's

        // The int lookup converts: the bool true and the text "1" both read as 1.
        box.set_current_int_data(1);
        // Three items match the number, and the first one is taken. The row goes from -1 to 0
        // without a signal, as the count below shows.
        QCOMPARE(box.currentIndex(), 0);
        box.set_current_int_data(7);
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(changed.count(), 4);
    }
};

QTEST_MAIN(TestComboBoxes)
#include "test_combo_boxes.moc"
