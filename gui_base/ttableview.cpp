/*
 * Gives table views and table widgets one shared look, applied in their constructors: rows sized
 * from the font, selected whole and singly. The single-row view adds sorting that keeps the
 * selected row in sight: the indicator slot remembers the selection, sorts with the header's
 * signals blocked, then scrolls back to it. Rows can also be selected by number, with the index of
 * the first cell as the answer, invalid when there is no such row.
 */
#include "gui_base/ttableview.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>

namespace {

// Rows of a fixed height from the font, whole-row single selection, no row numbers.
void apply_row_settings(QTableView* view)
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QHeaderView* vertical = view->verticalHeader();
    vertical->setHighlightSections(false);
    const int text_height = QFontMetrics(view->font()).size(Qt::TextSingleLine, QStringLiteral("0")).height();
    // A quarter more than the text height, in whole pixels: 16 gives 20, 17 gives 21.
    vertical->setDefaultSectionSize(text_height * 5 / 4);
    vertical->hide();
    view->horizontalHeader()->setHighlightSections(false);
}

} // namespace

tsinglerow_table_view::tsinglerow_table_view(QWidget* parent) : ttableview(parent)
{
    setTabKeyNavigation(false);
    apply_row_settings(this);
    verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void tsinglerow_table_view::sort_by_column_silently(int column, Qt::SortOrder order)
{
    if (!model() || column >= model()->columnCount())
        return;
    QHeaderView* header = horizontalHeader();
    // sortByColumn moves the header's sort indicator, and the signal for that would call back into
    // a slot connected to it. The earlier blocking state is put back, so a caller's own block
    // survives.
    const bool was_blocked = header->blockSignals(true);
    sortByColumn(column, order);
    header->blockSignals(was_blocked);
}

void tsinglerow_table_view::on_sort_indicator_changed(int column, Qt::SortOrder order)
{
    if (column < 0 || column > 2)
        return;
    // A persistent index follows its row when the model reorders, where a plain one would keep the
    // old row number.
    QPersistentModelIndex selected;
    if (selectionModel()) {
        const QModelIndexList indexes = selectionModel()->selectedIndexes();
        if (!indexes.isEmpty())
            selected = indexes.first();
    }
    sort_by_column_silently(column, order);
    if (selected.isValid())
        scrollTo(selected, QAbstractItemView::PositionAtCenter);
}

QModelIndex tsinglerow_table_view::select_row_cells(int row)
{
    QItemSelectionModel* selection = selectionModel();
    if (!model() || !selection)
        return QModelIndex();
    if (row >= 0 && row < model()->rowCount()) {
        for (int column = 0; column < 3; ++column) {
            const QModelIndex cell = model()->index(row, column);
            if (cell.isValid())
                selection->select(cell, QItemSelectionModel::Select);
        }
        const QModelIndex first = model()->index(row, 0);
        selection->setCurrentIndex(first, QItemSelectionModel::Current);
        return first;
    }
    // A row outside the model means no selection, so row -1 serves to clear it.
    selection->clearSelection();
    selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    return QModelIndex();
}

ttablewidget::ttablewidget(QWidget* parent) : QTableWidget(parent)
{
    init();
}

ttablewidget::ttablewidget(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent)
{
    init();
}

void ttablewidget::init()
{
    apply_row_settings(this);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

QTableWidgetItem* new_centered_table_item(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}
