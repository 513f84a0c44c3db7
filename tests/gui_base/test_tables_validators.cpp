/*
 * Checks the input validators for unsigned numbers and text length, then the table views and their
 * selection and sorting. The validator tests are driven by tables of input, expected state and
 * expected text, and they also count the validated signal. The table tests build a small model
 * with make_model, whose columns run in known opposite orders, so the row that ends up first
 * reveals whether a sort happened. Sorting is reached both through the header's indicator signal
 * and through a call that must keep that signal quiet. The application font is changed for one
 * check and then restored.
 */
#include "gui_base/ttableview.h"
#include "gui_base/validator.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

class TestTablesValidators : public QObject
{
    Q_OBJECT

private slots:
    void uint_validator_data();
    void uint_validator();
    void uint_validator_slots();

    void length_validator_data();
    void length_validator();
    void length_validator_emits();

    void single_row_view_settings();
    void table_widget_settings();
    void select_row_cells_data();
    void select_row_cells();
    void sort_through_indicator_data();
    void sort_through_indicator();
    void sort_silently();
};

void TestTablesValidators::uint_validator_data()
{
    QTest::addColumn<uint>("bottom");
    QTest::addColumn<uint>("top");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("trimmed");
    QTest::addColumn<int>("state");

    const uint max = 0xFFFFFFFFu;
    // The states are copied into ints because Qt Test requires each value to have exactly its
    // column's type; the 0u and 10u literals below serve the uint columns in the same way.
    const int inv = QValidator::Invalid, mid = QValidator::Intermediate, ok = QValidator::Acceptable;
    QTest::newRow("blanks trimmed") << 0u << max << QStringLiteral(" 42 ") << QStringLiteral("42") << ok;
    QTest::newRow("tab and newline") << 0u << max << QStringLiteral("\t7\n") << QStringLiteral("7") << ok;
    // One above the 32-bit maximum is still Intermediate, like any number outside the range. Only
    // a number that does not fit 64 bits, as in the row for 18446744073709551616, becomes Invalid.
    QTest::newRow("above 32 bits") << 0u << max << QStringLiteral("4294967296") << QStringLiteral("4294967296") << mid;
    QTest::newRow("32-bit max") << 0u << max << QStringLiteral("4294967295") << QStringLiteral("4294967295") << ok;
    QTest::newRow("above 64 bits") << 0u << max << QStringLiteral("18446744073709551616")
                                   << QStringLiteral("18446744073709551616") << inv;
    QTest::newRow("letters") << 0u << max << QStringLiteral("abc") << QStringLiteral("abc") << inv;
    QTest::newRow("negative") << 0u << max << QStringLiteral("-1") << QStringLiteral("-1") << inv;
    QTest::newRow("empty") << 0u << max << QString() << QString() << mid;
    // Trimming comes before the judgement, so blanks alone count as empty and give Intermediate,
    // while a blank between digits survives and gives Invalid.
    QTest::newRow("only blanks") << 0u << max << QStringLiteral("   ") << QString() << mid;
    QTest::newRow("inner blank") << 0u << max << QStringLiteral("1 2") << QStringLiteral("1 2") << inv;
    QTest::newRow("zero") << 0u << max << QStringLiteral("0") << QStringLiteral("0") << ok;
    QTest::newRow("below range") << 10u << 20u << QStringLiteral("5") << QStringLiteral("5") << mid;
    QTest::newRow("in range") << 10u << 20u << QStringLiteral("15") << QStringLiteral("15") << ok;
    QTest::newRow("bottom") << 10u << 20u << QStringLiteral("10") << QStringLiteral("10") << ok;
    QTest::newRow("top") << 10u << 20u << QStringLiteral("20") << QStringLiteral("20") << ok;
    QTest::newRow("above range") << 10u << 20u << QStringLiteral("21") << QStringLiteral("21") << mid;
}

void TestTablesValidators::uint_validator()
{
    QFETCH(uint, bottom);
    QFETCH(uint, top);
    QFETCH(QString, input);
    QFETCH(QString, trimmed);
    QFETCH(int, state);

    UIntValidator validator(nullptr);
    // The defaults are read before setRange, since they cover the whole 32-bit range and the row's
    // limits would hide them.
    QCOMPARE(validator.bottom(), 0u);
    QCOMPARE(validator.top(), 0xFFFFFFFFu);
    QCOMPARE(validator.base(), 10);
    validator.setRange(bottom, top);
    QSignalSpy validated(&validator, &Validator::validated);

    QString text = input;
    // The cursor starts behind the last character of the untrimmed text. For " 42 " that is 4, and
    // after trimming to "42" it must have come back to 2 or less.
    int pos = int(text.size());
    QCOMPARE(int(validator.validate(text, pos)), state);
    QCOMPARE(text, trimmed);
    QVERIFY(pos <= text.size());
    // This validator reports through the return value alone; the length validator below does emit
    // validated.
    QCOMPARE(validated.size(), 0);

    // The platform's fix-up changes nothing.
    QString fixed = input;
    validator.fixup(fixed);
    QCOMPARE(fixed, input);
}

void TestTablesValidators::uint_validator_slots()
{
    UIntValidator validator(nullptr);
    validator.setBottom(5);
    validator.setTop(9);
    QCOMPARE(validator.bottom(), 5u);
    QCOMPARE(validator.top(), 9u);
    // 4 lies below the range 5 to 9 that was set one limit at a time, so it is Intermediate and
    // not Invalid.
    QString text = QStringLiteral("4");
    int pos = 1;
    QCOMPARE(validator.validate(text, pos), QValidator::Intermediate);
    // A range given upside down accepts nothing; it is stored as given.
    validator.setRange(9, 5);
    // 7 would fit between 5 and 9, but no number is at least 9 and at most 5.
    text = QStringLiteral("7");
    QCOMPARE(validator.validate(text, pos), QValidator::Intermediate);
}

void TestTablesValidators::length_validator_data()
{
    // max counts UTF-8 bytes when bytes is true and code points otherwise. Text that is too long
    // is Intermediate, not Invalid, and so is empty text.
    QTest::addColumn<int>("max");
    QTest::addColumn<bool>("bytes");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("fixed");

    const int mid = QValidator::Intermediate, ok = QValidator::Acceptable;
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // one code point, two UTF-16 units, four bytes

    QTest::newRow("bytes: four latin") << 4 << true << QStringLiteral("abcd") << ok << QStringLiteral("abcd");
    // Each Cyrillic letter takes two bytes, so three make six, and the fix-up keeps the two that
    // fit into four.
    QTest::newRow("bytes: three cyrillic") << 4 << true << QStringLiteral("абв") << mid << QStringLiteral("аб");
    QTest::newRow("bytes: two cyrillic") << 4 << true << QStringLiteral("аб") << ok << QStringLiteral("аб");
    // The letters take 1, 2, 2 and 2 bytes. The first two use three, a third would make five, so
    // the fix-up stops at three bytes rather than cutting a letter in half.
    QTest::newRow("bytes: mixed odd") << 4 << true << QStringLiteral("aбвг") << mid << QStringLiteral("aб");
    QTest::newRow("bytes: empty") << 4 << true << QString() << mid << QString();
    // Two emoji take eight bytes. Within a limit of five only one whole emoji of four bytes fits,
    // and the spare byte stays unused.
    QTest::newRow("bytes: emoji kept whole") << 5 << true << (smile + smile) << mid << smile;
    QTest::newRow("bytes: emoji too long") << 3 << true << smile << mid << QString();
    QTest::newRow("bytes: zero max") << 0 << true << QStringLiteral("a") << mid << QString();
    // A negative limit leaves nothing, as zero does.
    QTest::newRow("bytes: negative max") << -1 << true << QStringLiteral("ab") << mid << QString();
    QTest::newRow("chars: four cyrillic") << 4 << false << QStringLiteral("абвг") << ok << QStringLiteral("абвг");
    QTest::newRow("chars: five cut to four") << 4 << false << QStringLiteral("абвгд") << mid << QStringLiteral("абвг");
    QTest::newRow("chars: two unchanged") << 4 << false << QStringLiteral("аб") << ok << QStringLiteral("аб");
    QTest::newRow("chars: empty") << 4 << false << QString() << mid << QString();
    // The text has three UTF-16 units but two code points, so it just fits a limit of two.
    QTest::newRow("chars: emoji is one") << 2 << false << (smile + QStringLiteral("x")) << ok
                                         << (smile + QStringLiteral("x"));
    QTest::newRow("chars: emoji not split") << 1 << false << (QStringLiteral("x") + smile) << mid
                                            << QStringLiteral("x");
    QTest::newRow("chars: negative max") << -3 << false << QStringLiteral("abc") << mid << QString();
}

void TestTablesValidators::length_validator()
{
    QFETCH(int, max);
    QFETCH(bool, bytes);
    QFETCH(QString, input);
    QFETCH(int, state);
    QFETCH(QString, fixed);

    StringLengthValidator validator(max, bytes, nullptr);
    // The limit is reported as it was given, even when negative; the fix-up copes with it later.
    QCOMPARE(validator.max_length(), max);
    QCOMPARE(validator.byte_mode(), bytes);
    QString text = input;
    int pos = 0;
    QCOMPARE(int(validator.validate(text, pos)), state);
    // Validating leaves too long text alone, so shortening happens only in fixup.
    QCOMPARE(text, input);

    QString repaired = input;
    validator.fixup(repaired);
    QCOMPARE(repaired, fixed);
    // What the fix-up leaves is never too long.
    if (!repaired.isEmpty())
        QCOMPARE(validator.validate(repaired, pos), QValidator::Acceptable);
}

void TestTablesValidators::length_validator_emits()
{
    StringLengthValidator validator(2, false, nullptr);
    QSignalSpy validated(&validator, &Validator::validated);
    QString text;
    int pos = 0;
    validator.validate(text, pos);
    // Empty text gives Intermediate without a signal, whereas the two later calls emit one each,
    // whether or not the text fits.
    QCOMPARE(validated.size(), 0);

    text = QStringLiteral("ab");
    validator.validate(text, pos);
    text = QStringLiteral("abc");
    validator.validate(text, pos);
    QCOMPARE(validated.size(), 2);
    QCOMPARE(validated.at(0).at(0).value<QValidator::State>(), QValidator::Acceptable);
    QCOMPARE(validated.at(1).at(0).value<QValidator::State>(), QValidator::Intermediate);
}

void TestTablesValidators::single_row_view_settings()
{
    tsinglerow_table_view view;
    QVERIFY(!view.tabKeyNavigation());
    QCOMPARE(view.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(view.selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(view.verticalScrollMode(), QAbstractItemView::ScrollPerItem);
    QVERIFY(view.verticalHeader()->isHidden());
    QVERIFY(!view.verticalHeader()->highlightSections());
    QVERIFY(!view.horizontalHeader()->highlightSections());
    QCOMPARE(int(view.verticalHeader()->defaultAlignment()), 0x82);
    const int text_height = QFontMetrics(view.font()).size(Qt::TextSingleLine, QStringLiteral("0")).height();
    // The platform never goes below the header's minimum section size.
    QCOMPARE(view.verticalHeader()->defaultSectionSize(),
             qMax(text_height * 5 / 4, view.verticalHeader()->minimumSectionSize()));

    // With a large font the five quarters rule shows.
    const QFont previous = QApplication::font();
    QFont large = previous;
    // A pixel size does not depend on the screen's resolution, so the text is tall enough for the
    // rule to exceed the header's minimum.
    large.setPixelSize(40);
    QApplication::setFont(large);
    {
        // The view is created after the font change, so its constructor already works with the
        // large font.
        tsinglerow_table_view big;
        const int h = QFontMetrics(big.font()).size(Qt::TextSingleLine, QStringLiteral("0")).height();
        // Guards the next comparison: if the minimum were in force, the section size would say
        // nothing about the five quarters.
        QVERIFY(h * 5 / 4 > big.verticalHeader()->minimumSectionSize());
        QCOMPARE(big.verticalHeader()->defaultSectionSize(), h * 5 / 4);
    }
    QApplication::setFont(previous);
}

void TestTablesValidators::table_widget_settings()
{
    ttablewidget table(3, 2, nullptr);
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(table.columnCount(), 2);
    // A plain QTableWidget supplies the expected values for settings that ttablewidget leaves as
    // they are, so the test does not depend on the platform's defaults.
    QTableWidget platform;
    QCOMPARE(table.tabKeyNavigation(), platform.tabKeyNavigation());
    QCOMPARE(table.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(table.selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(table.verticalHeader()->isHidden());
    QCOMPARE(int(table.horizontalHeader()->defaultAlignment()), 0x84);
    QCOMPARE(table.verticalHeader()->defaultAlignment(), platform.verticalHeader()->defaultAlignment());

    QTableWidgetItem* item = new_centered_table_item(QStringLiteral("Россия"));
    QCOMPARE(item->text(), QStringLiteral("Россия"));
    QCOMPARE(item->textAlignment(), 0x84);
    // setItem passes ownership of the item to the table, which deletes it.
    table.setItem(0, 0, item);
}

// Rows "n<row>" in column 0 and the row number counted down in column 1.
static QStandardItemModel* make_model(int rows, int columns)
{
    // The model has no parent, so the caller owns it; the tests hold it in a QScopedPointer. The
    // items belong to the model once set.
    auto* model = new QStandardItemModel(rows, columns);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            auto* item = new QStandardItem;
            // Column 1 holds integers, so it sorts by value, and it runs against the row order:
            // five rows give 5, 4, 3, 2, 1. The other columns hold text padded to three digits,
            // such as a000 and c012, so that sorting as text follows the row order.
            if (c == 1)
                item->setData(rows - r, Qt::DisplayRole);
            else
                item->setText(QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r, 3, 10, QLatin1Char('0')));
            model->setItem(r, c, item);
        }
    }
    return model;
}

void TestTablesValidators::select_row_cells_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("valid");

    // The test's model has ten rows, so 9 is the last valid row and 10 the first one past the end.
    QTest::newRow("first") << 0 << true;
    QTest::newRow("last") << 9 << true;
    QTest::newRow("minus one") << -1 << false;
    QTest::newRow("row count") << 10 << false;
}

void TestTablesValidators::select_row_cells()
{
    QFETCH(int, row);
    QFETCH(bool, valid);

    tsinglerow_table_view view;
    QScopedPointer<QStandardItemModel> model(make_model(10, 4));
    view.setModel(model.data());
    // With row 3 selected beforehand, an invalid row must actively clear both the selection and
    // the current index, not merely fail to select.
    view.select_row_cells(3); // something selected before

    const QModelIndex index = view.select_row_cells(row);
    QCOMPARE(index.isValid(), valid);
    const QModelIndexList selected = view.selectionModel()->selectedIndexes();
    if (valid) {
        QCOMPARE(index, model->index(row, 0));
        QCOMPARE(view.currentIndex(), index);
        int in_row = 0;
        for (const QModelIndex& i : selected) {
            if (i.row() == row) {
                ++in_row;
                // The model has four columns, but only columns 0 to 2 belong to a selected row,
                // which gives the three cells counted below.
                QVERIFY(i.column() <= 2);
            }
        }
        QCOMPARE(in_row, 3);
    } else {
        QVERIFY(selected.isEmpty());
        QVERIFY(!view.currentIndex().isValid());
    }

    // Without a model even row 0 does not exist, and the call must return an invalid index.
    tsinglerow_table_view empty;
    QVERIFY(!empty.select_row_cells(0).isValid());
}

namespace {

// Table view whose header indicator drives the sorting slot, so the test can sort just by setting
// the indicator, as a click on the header would.
class SortingView : public tsinglerow_table_view
{
public:
    SortingView()
    {
        connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
                &tsinglerow_table_view::on_sort_indicator_changed);
    }
};

} // namespace

void TestTablesValidators::sort_through_indicator_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<bool>("sorted");

    // Each order is the one that reverses the rows of make_model.
    QTest::newRow("column 0") << 0 << Qt::DescendingOrder << true;
    QTest::newRow("column 1") << 1 << Qt::AscendingOrder << true;
    QTest::newRow("column 2") << 2 << Qt::DescendingOrder << true;
    // Column 3 exists in the four-column model, so it is the slot that passes it over, not a
    // missing column.
    QTest::newRow("column 3 ignored") << 3 << Qt::DescendingOrder << false;
}

void TestTablesValidators::sort_through_indicator()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(bool, sorted);

    SortingView view;
    // 60 rows are far more than 120 pixels can show, so the selected row is visible after the sort
    // only if the view scrolled to it.
    view.resize(300, 120);
    QScopedPointer<QStandardItemModel> model(make_model(60, 4));
    view.setModel(model.data());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QString first_before = model->index(0, 0).data().toString();
    view.select_row_cells(0);
    // Start from an indicator that differs from every row's, so that setting it signals.
    view.horizontalHeader()->blockSignals(true);
    // The signal is blocked for this step because the slot would otherwise react to the
    // preparation itself.
    view.horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view.horizontalHeader()->blockSignals(false);

    // The signal is delivered directly, so the slot has finished sorting when this call returns.
    view.horizontalHeader()->setSortIndicator(column, order);
    const QString first_after = model->index(0, 0).data().toString();
    if (!sorted) {
        QCOMPARE(first_after, first_before);
        return;
    }
    // The selected row moved and was scrolled into view.
    const QModelIndex current = view.selectionModel()->selectedIndexes().value(0);
    QVERIFY(current.isValid());
    QCOMPARE(current.data().toString(), first_before);
    QVERIFY(view.viewport()->rect().intersects(view.visualRect(current)));
    // Reversing 60 rows takes the selected row 0 to row 59, and the selection must follow the data
    // rather than stay at the old position.
    QCOMPARE(current.row(), 59);
    QVERIFY(first_after != first_before);
}

void TestTablesValidators::sort_silently()
{
    tsinglerow_table_view view;
    view.sort_by_column_silently(0, Qt::AscendingOrder); // no model: nothing happens
    QScopedPointer<QStandardItemModel> model(make_model(5, 2));
    view.setModel(model.data());
    QSignalSpy indicator(view.horizontalHeader(), &QHeaderView::sortIndicatorChanged);

    // Column 1 starts as 5 to 1, so ascending order must bring 1 to the top while the spy sees no
    // indicator signal.
    view.sort_by_column_silently(1, Qt::AscendingOrder);
    QCOMPARE(indicator.size(), 0);
    QVERIFY(!view.horizontalHeader()->signalsBlocked());
    QCOMPARE(model->index(0, 1).data().toInt(), 1);

    // The header may already be blocked by the caller. The call has to restore the state it found,
    // so blocked stays blocked here, just as unblocked stayed unblocked above.
    view.horizontalHeader()->blockSignals(true);
    view.sort_by_column_silently(0, Qt::AscendingOrder);
    QVERIFY(view.horizontalHeader()->signalsBlocked());
    view.horizontalHeader()->blockSignals(false);
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("a000"));

    // A column beyond the model is ignored.
    view.sort_by_column_silently(2, Qt::DescendingOrder);
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("a000"));
    // The model has columns 0 and 1. A request for column 2 must leave both the row order and the
    // indicator from the previous sort untouched.
    QCOMPARE(view.horizontalHeader()->sortIndicatorSection(), 0);

    // Also when the view sorts by itself on indicator changes, whose signal is blocked here.
    tsinglerow_table_view sorting;
    QScopedPointer<QStandardItemModel> second(make_model(5, 2));
    sorting.setModel(second.data());
    sorting.setSortingEnabled(true);
    // With sorting enabled, Qt sorts in response to the indicator signal. As that signal is held
    // back, the rows change only if the call sorts the model itself, and both directions are tried
    // to show it.
    sorting.sort_by_column_silently(1, Qt::AscendingOrder);
    QCOMPARE(second->index(0, 1).data().toInt(), 1);
    sorting.sort_by_column_silently(1, Qt::DescendingOrder);
    QCOMPARE(second->index(0, 1).data().toInt(), 5);
}

// Supplies a main function that creates a QApplication, which the widgets need. The moc file comes
// after it because the Q_OBJECT class is defined in this source file and its generated code needs
// that definition first.
QTEST_MAIN(TestTablesValidators)
#include "test_tables_validators.moc"
