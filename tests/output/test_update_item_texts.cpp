// Rates of a measurement written into the rows of the DVB trees: the SI, source and multiplexer
// rows and the output-tree rows by their item types, invalid units as no value, other types
// and rows without a unit untouched.
#include <QtTest>

#include <memory>
#include <vector>

#include "dvb/widgets/items/txdvb_item.h"
#include "dvb/widgets/tcolor_delg.h"
#include "output/bitrate/update_item_texts.h"
#include "output/tree/dvb_tree_item.h"

using Baudrates::BaudUnit;
using Baudrates::BaudUnitId;
using Baudrates::BaudUnitsMap;

namespace {

// Marks the rate column so that a row left alone can be told from one whose text was cleared.
const QString kUntouched = QStringLiteral("untouched");

// Stands for the SI, source and multiplexer rows. The caption update does nothing, so it cannot
// overwrite the column under test.
class si_row : public txdvb_item
{
public:
    explicit si_row(int type) : txdvb_item(type, nullptr) {}
    void update_caption() override {}
};

// Stands for the output-tree rows, which keep their rates in another base class and expose them
// through getters.
class output_row : public DvbTreeItem
{
public:
    explicit output_row(int type) : DvbTreeItem(type) {}
    int renameKind() const override { return 0; }
    int itemRole() const override { return PersistentLeafRole; }
    void refreshCaption() override {}
};

// Types 1500 to 1698 become output rows and the rest SI rows, including types such as 1499 and
// 1699 that must not be written. Those rows could hold rates, so it is their type alone that keeps
// them unchanged. The caller owns the row.
QTreeWidgetItem* make_row(int type)
{
    QTreeWidgetItem* row = nullptr;
    if (type >= 1500 && type <= 1698)
        row = new output_row(type);
    else
        row = new si_row(type);
    row->setText(1, kUntouched);
    return row;
}

// (average, maximum) a row holds, whichever kind it is.
QPair<int32_t, int32_t> rates(const QTreeWidgetItem* row)
{
    if (auto* si = dynamic_cast<const txdvb_item*>(row))
        return {si->average_bitrate, si->maximum_bitrate};
    if (auto* out = dynamic_cast<const DvbTreeItem*>(row))
        return {out->averageBitrate(), out->maximumBitrate()};
    // Neither kind of row: -2 cannot be confused with -1, which means no value.
    return {-2, -2};
}

// The id is the same for each unit; the tests tell units apart by their row.
BaudUnit unit(QTreeWidgetItem* row, int64_t average, int64_t maximum, bool valid)
{
    BaudUnit u(row, BaudUnitId(0, 0x100, 0));
    u.average = average;
    u.maximum = maximum;
    u.valid = valid;
    return u;
}

}  // namespace

class TestUpdateItemTexts : public QObject
{
    Q_OBJECT

private slots:
    void rows_by_type_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("written");
        // The ends of the four written ranges are here: 1001 to 1016, 1101 to 1123, 1200 to 1235
        // and 1500 to 1698. The next list holds the types just outside them.
        for (int type : {1001, 1016, 1101, 1123, 1200, 1235, 1500, 1515, 1599, 1602, 1698})
            QTest::newRow(qPrintable(QString::number(type))) << type << true;
        for (int type : {1000, 1017, 1100, 1124, 1199, 1236, 1499, 1699})
            QTest::newRow(qPrintable(QString::number(type))) << type << false;
    }

    void rows_by_type()
    {
        QFETCH(int, type);
        QFETCH(bool, written);
        std::unique_ptr<QTreeWidgetItem> row(make_row(type));
        BaudUnitsMap units;
        Baudrates::insertUnit(units, unit(row.get(), 1504000, 3008000, true));

        // With false the numbers go into the row and the text stays; the second call, with true,
        // writes the column as well.
        Baudrates::updateItemTexts(units, false);
        // A row that was never written still has its initial -1/-1.
        const QPair<int32_t, int32_t> held = written ? qMakePair(1504000, 3008000)
                                                     : qMakePair(-1, -1);
        QCOMPARE(rates(row.get()), held);
        QCOMPARE(row->text(1), kUntouched);

        Baudrates::updateItemTexts(units, true);
        QCOMPARE(rates(row.get()), held);
        QCOMPARE(row->text(1),
                 written ? tcolor_delg::bitrate_pair_text(1504000, 3008000) : kUntouched);
    }

    // An invalid unit is no value: -1/-1 and an empty column.
    void invalid_unit_data()
    {
        // One type for each of the two row classes, as their rates are stored differently.
        QTest::addColumn<int>("type");
        QTest::newRow("source row") << 1109;
        QTest::newRow("output row") << 1514;
    }

    void invalid_unit()
    {
        QFETCH(int, type);
        std::unique_ptr<QTreeWidgetItem> row(make_row(type));
        BaudUnitsMap units;
        // The row is filled from a valid unit first; a fresh row already holds -1/-1 and would not
        // show that the values were reset.
        Baudrates::insertUnit(units, unit(row.get(), 1504000, 3008000, true));
        Baudrates::updateItemTexts(units, true);
        QVERIFY(!row->text(1).isEmpty());
        // The map is keyed by the row pointer. The unit keeps 1504000 and 3008000, so the flag
        // must win over the stored numbers.
        units[row.get()].valid = false;
        Baudrates::updateItemTexts(units, true);
        QCOMPARE(rates(row.get()), qMakePair(-1, -1));
        QCOMPARE(row->text(1), QString());
    }

    void low_32_bits()
    {
        std::unique_ptr<QTreeWidgetItem> si(make_row(1004));
        std::unique_ptr<QTreeWidgetItem> out(make_row(1507));
        BaudUnitsMap units;
        // Rows hold 32-bit rates while units hold 64-bit ones. 2^32 + 16 keeps its low half, 16,
        // and 3 * 2^32 + 1000 keeps 1000; the result is neither clamped nor treated as invalid.
        const int64_t average = (int64_t(1) << 32) + 16;
        const int64_t maximum = (int64_t(3) << 32) + 1000;
        Baudrates::insertUnit(units, unit(si.get(), average, maximum, true));
        Baudrates::insertUnit(units, unit(out.get(), average, maximum, true));
        Baudrates::updateItemTexts(units, false);
        QCOMPARE(rates(si.get()), qMakePair(16, 1000));
        QCOMPARE(rates(out.get()), qMakePair(16, 1000));
    }

    // Only the row itself: its children keep theirs, as do rows without a unit.
    void no_recursion_and_no_unit()
    {
        // The three types lie in a written range, so what protects the child is the missing unit,
        // not its type.
        auto* parent = new si_row(1102);
        auto* child = new si_row(1104);
        parent->addChild(child);
        child->average_bitrate = 7;
        child->maximum_bitrate = 8;
        child->setText(1, kUntouched);
        auto* lone = new si_row(1105);
        lone->average_bitrate = 9;
        // The parent deletes its child, so only the parent and the separate row get an owner here.
        std::unique_ptr<QTreeWidgetItem> own(parent);
        std::unique_ptr<QTreeWidgetItem> own_lone(lone);

        BaudUnitsMap units;
        Baudrates::insertUnit(units, unit(parent, 2000, 4000, true));
        // A unit whose row is gone is skipped, although the map still names the row.
        BaudUnit orphan = unit(lone, 1, 1, true);
        // The unit is inserted by hand under the row's key with a null item. The update must go by
        // the item: following the key would replace the 9 with 1.
        orphan.item = nullptr;
        units.insert(lone, orphan);
        Baudrates::updateItemTexts(units, true);
        QCOMPARE(rates(parent), qMakePair(2000, 4000));
        QCOMPARE(parent->text(1), tcolor_delg::bitrate_pair_text(2000, 4000));
        QCOMPARE(rates(child), qMakePair(7, 8));
        QCOMPARE(child->text(1), kUntouched);
        QCOMPARE(lone->average_bitrate, 9);
    }

    // A row of an SI or output type that is no such row is left alone.
    void foreign_rows()
    {
        // The types match but the objects are plain QTreeWidgetItems without rate fields. Casting
        // on the type number alone would write past them, so the class has to be checked too.
        QTreeWidgetItem plain_si(1003);
        QTreeWidgetItem plain_out(1602);
        BaudUnitsMap units;
        Baudrates::insertUnit(units, unit(&plain_si, 1, 2, true));
        Baudrates::insertUnit(units, unit(&plain_out, 1, 2, true));
        Baudrates::updateItemTexts(units, true);
        QCOMPARE(plain_si.text(1), QString());
        QCOMPARE(plain_out.text(1), QString());
    }
};

// Builds a widget application around the tests; the moc file below is needed because the Q_OBJECT
// class lives in this .cpp.
QTEST_MAIN(TestUpdateItemTexts)
#include "test_update_item_texts.moc"
