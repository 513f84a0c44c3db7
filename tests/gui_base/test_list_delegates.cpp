/*
 * Checks how rows supplied by a filler object appear through an item model and a combo box, and
 * how delegates turn the value stored under Qt::UserRole into a caption, an editor entry and a
 * background. CountFiller supplies the rows for the model and combo tests, while Table gives the
 * delegate tests a real model and view. A delegate test first writes a value into a cell, then
 * reads the result through painted_text, the opened editor or the view's pixels. Each slot builds
 * its own objects, so no state passes between tests.
 */
#include <QtTest>

#include "gui_base/tstring_list_delegate.h"
#include "gui_base/txlist_filler.h"

#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Rows "row 0".."row n-1"; the value of column 0 is the row times ten when `with_data`.
class CountFiller : public txlist_filler
{
public:
    CountFiller(int rows, bool with_data) : m_rows(rows), m_with_data(with_data) {}
    bool has_data(int column) const override { return m_with_data && column == 0; }
    // Only row 1 has a tool tip, so one model shows both the present and the absent case.
    bool has_tooltip(int row, int) const override { return row == 1; }
    QString text(int row, int) const override { return QStringLiteral("row %1").arg(row); }
    QString tooltip(int row, int) const override { return QStringLiteral("tip %1").arg(row); }
    QVariant data(int row, int) const override { return row * 10; }
    int row_count() const override { return m_rows; }
    // Public so that fillerModel() can raise the count after a model has been built over the
    // filler.
    int m_rows;
    bool m_with_data;
};

// A one-cell table whose value the delegate edits.
struct Table
{
    // Two rows in one column. The model is declared before the view, so it is destroyed after the
    // view that points to it.
    QStandardItemModel model{2, 1};
    QTableView view;
    Table()
    {
        view.setModel(&model);
        view.resize(300, 200);
    }
    QModelIndex cell(int row = 0) { return model.index(row, 0); }
};

// Asks the delegate for its caption without painting anything. The found flag is dropped, so a
// mapped name and the fallback for an unknown value come back alike.
QString painted_text(tstring_list_delegate& delegate, const QModelIndex& index)
{
    bool found = false;
    return delegate.impl()->name_of(index, &found);
}

}  // namespace

class TestListDelegates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fillerModel()
    {
        CountFiller filler(3, false);
        // The model gets the filler's address, so the filler is declared first and outlives it.
        txlist_filler_model model(&filler);
        QVERIFY(model.usable());
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 1);
        QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral("row 2"));
        QVERIFY(!model.index(3, 0).isValid());
        QVERIFY(!model.index(0, 1).isValid());
        // The list is flat: a valid parent has no children, neither through index() nor through
        // rowCount().
        QVERIFY(!model.index(0, 0, model.index(0, 0)).isValid());
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);
        // No has_data override: every value is invalid; tool tips only where the filler says.
        QVERIFY(!model.index(1, 0).data(Qt::UserRole).isValid());
        QCOMPARE(model.index(1, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("tip 1"));
        QVERIFY(!model.index(0, 0).data(Qt::ToolTipRole).isValid());
        QVERIFY(!model.index(0, 0).data(Qt::DecorationRole).isValid());

        CountFiller valued(3, true);
        txlist_filler_model with_data(&valued);
        QCOMPARE(with_data.index(2, 0).data(Qt::UserRole), QVariant(20));

        // Usability is decided once: rows that come later are not shown.
        CountFiller late(0, false);
        txlist_filler_model empty(&late);
        late.m_rows = 5;
        QVERIFY(!empty.usable());
        QCOMPARE(empty.rowCount(), 0);
        QVERIFY(!empty.index(0, 0).isValid());
    }

    void comboPrompts_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("named") << "тип сервиса" << "Выберите тип сервиса";
        QTest::newRow("unnamed") << "" << "Выберите пункт из списка";
    }
    void comboPrompts()
    {
        QFETCH(QString, what);
        QFETCH(QString, prompt);
        CountFiller filler(4, true);
        txcombobox_ex combo(&filler, what);
        QCOMPARE(combo.count(), 4);
        QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
        // Four rows make 0 to 3 the accepted range, so 3 is the last index that succeeds.
        QVERIFY(combo.set_current_index(3));
        QCOMPARE(combo.currentIndex(), 3);
        bool ok = false;
        QString error;
        QCOMPARE(combo.current_index_checked(&ok, &error), 3);
        QVERIFY(ok);
        // One past the end is refused, and the earlier selection of 3 is cleared to -1 instead of
        // being kept.
        QVERIFY(!combo.set_current_index(4));
        QCOMPARE(combo.currentIndex(), -1);
        // A failed check returns 0, which is also a row number, so a caller has to look at the
        // flag and not at the result.
        QCOMPARE(combo.current_index_checked(&ok, &error), 0);
        QVERIFY(!ok);
        QCOMPARE(error, prompt);
        // The first row fails like no selection.
        QVERIFY(combo.set_current_index(0));
        // Emptied so that the text left by the previous failure cannot satisfy the next
        // comparison.
        error.clear();
        QCOMPARE(combo.current_index_checked(&ok, &error), 0);
        QVERIFY(!ok);
        QCOMPARE(error, prompt);
        // The index went to 3, then -1, then 0, yet the signal never fired: set_current_index() is
        // silent, unlike QComboBox::setCurrentIndex().
        QCOMPARE(changed.count(), 0);
    }

    void comboOverEmptyFiller()
    {
        CountFiller filler(0, false);
        txcombobox_ex combo(&filler, QString());
        QVERIFY(!combo.set_current_index(0));
        QCOMPARE(combo.currentIndex(), -1);
    }

    void actualOther()
    {
        Table t;
        tEpgActualOtherDelegate delegate(&t.view);
        t.model.setData(t.cell(0), true, Qt::UserRole);
        t.model.setData(t.cell(1), false, Qt::UserRole);
        QCOMPARE(painted_text(delegate, t.cell(0)), QStringLiteral("Actual"));
        QCOMPARE(painted_text(delegate, t.cell(1)), QStringLiteral("Other"));
        t.model.setData(t.cell(1), QVariant(), Qt::UserRole);
        QCOMPARE(painted_text(delegate, t.cell(1)), QString());
        // The int 1 is not the bool true.
        t.model.setData(t.cell(1), 1, Qt::UserRole);
        QCOMPARE(painted_text(delegate, t.cell(1)), QString());
    }

    void valueMapTypes()
    {
        Table t;
        tstring_list_delegate delegate("?", false, {}, {}, {}, {}, &t.view);
        // Equal numbers of different types, 1 and 1u, must stay separate keys, and 1 << 40 does
        // not fit in 32 bits.
        delegate.set_map({{"one", 1}, {"one unsigned", 1u}, {"big", qlonglong(1) << 40},
                          {"letter", QChar(u'x')}, {"word", QStringLiteral("w")},
                          {"point", QPointF(1, 2)}, {"none", QVariant()}});
        // The point is in the map but is still answered with the fallback "?", just like the
        // unmapped 2 and the invalid value.
        const QList<std::pair<QVariant, QString>> cases = {
            {1, "one"},           {1u, "one unsigned"}, {qlonglong(1) << 40, "big"}, {QChar(u'x'), "letter"},
            {QStringLiteral("w"), "word"}, {QPointF(1, 2), "?"}, {2, "?"},           {QVariant(), "?"}};
        for (const auto& [value, name] : cases) {
            t.model.setData(t.cell(0), value, Qt::UserRole);
            QCOMPARE(painted_text(delegate, t.cell(0)), name);
        }
        // All seven names are kept, but only five values can be looked up: 7 less the point and
        // the invalid one.
        QCOMPARE(delegate.impl()->names.size(), 7);
        QCOMPARE(int(delegate.impl()->values.size()), 5);
    }

    void variantOrder()
    {
        tvariant_less less;
        QVERIFY(less(false, true));
        QVERIFY(!less(true, false));
        QVERIFY(less(-5, 3));
        QVERIFY(less(QVariant(true), QVariant(0)));  // by type number first: bool before int
        // 'B' is 0x42 and 'a' is 0x61; an alphabetical order that ignores case would give the
        // opposite answer.
        QVERIFY(less(QStringLiteral("B"), QStringLiteral("a")));  // code unit order
        QVERIFY(less(QChar(u'a'), QChar(u'b')));
        // 1 << 63 turns negative when read as signed, so this holds only if the values are
        // compared as unsigned.
        QVERIFY(less(qulonglong(1), qulonglong(1) << 63));
    }

    void editorEntriesAndCommit()
    {
        Table t;
        tstring_list_delegate delegate("не задано", false, {}, {}, {}, {}, &t.view);
        delegate.set_map({{"Actual", true}, {"Other", false}});
        delegate.set_alignment(Qt::AlignRight | Qt::AlignVCenter);
        // The view does not take ownership of the delegate, which therefore stays a local of the
        // test.
        t.view.setItemDelegate(&delegate);
        t.model.setData(t.cell(0), false, Qt::UserRole);
        t.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.view));
        t.view.setCurrentIndex(t.cell(0));
        t.view.edit(t.cell(0));
        auto* editor = t.view.findChild<tstringlist_combo_delg_edit*>();
        QVERIFY(editor);
        // The two mapped values plus the leading "не задано" entry, which carries an invalid
        // value.
        QCOMPARE(editor->count(), 3);
        QCOMPARE(editor->itemText(0), QStringLiteral("не задано"));
        QVERIFY(!editor->itemData(0).isValid());
        QCOMPARE(editor->itemText(1), QStringLiteral("Actual"));
        QCOMPARE(editor->itemData(1, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(editor->currentIndex(), 2);  // "Other" holds false
        QVERIFY(editor->lineEdit()->isReadOnly());
        QCOMPARE(editor->maxVisibleItems(), 20);

        QSignalSpy written(&delegate, &tstring_list_delegate::value_changed);
        editor->setCurrentIndex(1);  // a choice commits at once, while the editor is open
        QCOMPARE(written.count(), 1);
        QCOMPARE(t.model.data(t.cell(0), Qt::UserRole), QVariant(true));
        QVERIFY(t.view.findChild<tstringlist_combo_delg_edit*>());
        // Choosing the leading entry clears the cell: an invalid value is written and the caption
        // falls back to "не задано".
        editor->setCurrentIndex(0);
        QCOMPARE(written.count(), 2);
        QVERIFY(!t.model.data(t.cell(0), Qt::UserRole).isValid());
        QCOMPARE(painted_text(delegate, t.cell(0)), QStringLiteral("не задано"));
    }

    // Arrows on the closed editor go to the view, which moves to the next cell.
    void arrowsMoveTheView()
    {
        Table t;
        tstring_list_delegate delegate(QString(), false, {}, {}, {}, {}, &t.view);
        delegate.set_map({{"Actual", true}, {"Other", false}});
        t.view.setItemDelegate(&delegate);
        t.model.setData(t.cell(0), true, Qt::UserRole);
        t.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.view));
        t.view.setCurrentIndex(t.cell(0));
        t.view.edit(t.cell(0));
        auto* editor = t.view.findChild<tstringlist_combo_delg_edit*>();
        QVERIFY(editor);
        editor->setFocus();
        QSignalSpy written(&delegate, &tstring_list_delegate::value_changed);
        // An ordinary closed combo box would step from "Actual" to "Other" here and change the
        // value.
        QTest::keyClick(editor, Qt::Key_Down);
        // Retried because the move may need the event loop to run first.
        QTRY_COMPARE(t.view.currentIndex(), t.cell(1));
        // Leaving the cell writes the entry back as it was: true, not the next entry.
        for (const QList<QVariant>& args : written)
            QCOMPARE(args.at(1), QVariant(true));
        QCOMPARE(t.model.data(t.cell(0), Qt::UserRole), QVariant(true));
    }

    void backgrounds()
    {
        Table t;
        const QBrush unknown(Qt::red), editable(Qt::green), disabled(Qt::gray), read_only(Qt::blue);
        tstring_list_delegate delegate(QString(), true, unknown, editable, disabled, read_only, &t.view);
        delegate.set_map({{"Actual", true}});
        t.view.setItemDelegate(&delegate);
        // Samples one pixel near the right edge at mid-height, where a short caption is unlikely
        // to be hit. View coordinates serve as image coordinates, which agree at a device pixel
        // ratio of 1.
        auto colour_at = [&](int row) {
            t.view.show();
            const QImage shot = t.view.viewport()->grab().toImage();
            const QRect r = t.view.visualRect(t.cell(row));
            return shot.pixelColor(r.right() - 2, r.center().y());
        };
        // These writes also create the items: a QStandardItemModel built from a size holds none,
        // and item() would return null below.
        t.model.setData(t.cell(0), true, Qt::UserRole);
        // 7 is not in the map, so row 1 gets the brush for unknown values.
        t.model.setData(t.cell(1), 7, Qt::UserRole);
        QCOMPARE(colour_at(0), QColor(Qt::green));
        QCOMPARE(colour_at(1), QColor(Qt::red));
        t.model.item(0)->setEditable(false);
        QCOMPARE(colour_at(0), QColor(Qt::blue));
        // Row 1 is now both unknown and disabled, and the disabled brush wins.
        t.model.item(1)->setEnabled(false);
        QCOMPARE(colour_at(1), QColor(Qt::gray));
    }
};

// The moc output is included after this because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestListDelegates)
#include "test_list_delegates.moc"
