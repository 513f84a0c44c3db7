/*
 * Arranges widgets as a grid or as a single stack, depending on the width at hand. Measuring and
 * placing share one path: heightForWidth and setGeometry both enter arrange, which compares the
 * width with the grid's minimum and hands the inner rectangle to one of two routines. The `apply`
 * flag separates the two uses, so a height is computed by the same steps that later position the
 * items. Column minimums are worked out afresh from the cells on each pass, and empty items such
 * as hidden widgets claim no size.
 */
#include "gui_base/wide_or_stacked_layout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <numeric>

namespace {

constexpr int kFallbackSpacing = 6;

int itemHeight(const QLayoutItem* item, int width)
{
    // Wrapping items get the height their text needs at this width, but not less than their
    // minimum.
    const int h = item->hasHeightForWidth() ? item->heightForWidth(width)
                                            : item->sizeHint().height();
    return std::max(h, item->minimumSize().height());
}

// The sizes from `from` over `span` entries with the gaps between them; 0 for no entries.
int spanSum(const QList<int>& sizes, int from, int span, int gap)
{
    // Sizes 50 and 70 with a gap of 6 give 126; without this guard a span of 0 would give -6.
    if (span <= 0)
        return 0;
    int sum = 0;
    for (int i = from; i < from + span && i < sizes.size(); ++i)
        sum += sizes.at(i);
    return sum + (span - 1) * gap;
}

}  // namespace

WideOrStackedLayout::WideOrStackedLayout(QWidget* parent) : QLayout(parent) {}

WideOrStackedLayout::~WideOrStackedLayout()
{
    // The layout owns its items but not the widgets in them, which stay with their parent widget.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void WideOrStackedLayout::addWidget(QWidget* widget, int row, int column, int rowSpan,
                                    int columnSpan, Qt::Alignment alignment)
{
    addChildWidget(widget);
    auto* item = new QWidgetItemV2(widget);
    item->setAlignment(alignment);
    // Clamping here lets the arranging code use row and column as list indexes and count on spans
    // of at least 1.
    m_cells.append({item, std::max(row, 0), std::max(column, 0), std::max(rowSpan, 1),
                    std::max(columnSpan, 1)});
    invalidate();
}

void WideOrStackedLayout::setColumnStretch(int column, int stretch)
{
    if (column < 0)
        return;
    // Columns skipped on the way get stretch 0, so they take no share.
    if (m_stretches.size() <= column)
        m_stretches.resize(column + 1, 0);
    m_stretches[column] = std::max(stretch, 0);
    invalidate();
}

void WideOrStackedLayout::addItem(QLayoutItem* item)
{
    // The new row follows the last one covered: a cell at row 1 spanning 2 rows puts the item in
    // row 3.
    int row = 0;
    for (const Cell& c : m_cells)
        row = std::max(row, c.row + c.rowSpan);
    m_cells.append({item, row, 0, 1, 1});
    invalidate();
}

int WideOrStackedLayout::count() const { return int(m_cells.size()); }

QLayoutItem* WideOrStackedLayout::itemAt(int index) const
{
    return index >= 0 && index < m_cells.size() ? m_cells.at(index).item : nullptr;
}

QLayoutItem* WideOrStackedLayout::takeAt(int index)
{
    if (index < 0 || index >= m_cells.size())
        return nullptr;
    QLayoutItem* item = m_cells.takeAt(index).item;
    invalidate();
    return item;
}

int WideOrStackedLayout::gap(Qt::Orientation orientation) const
{
    int g = spacing();
    if (g >= 0)
        return g;
    // A negative spacing leaves the choice to the style, whose metric may be negative too; then
    // the fallback applies.
    if (const QWidget* w = parentWidget())
        g = w->style()->pixelMetric(orientation == Qt::Horizontal
                                        ? QStyle::PM_LayoutHorizontalSpacing
                                        : QStyle::PM_LayoutVerticalSpacing,
                                    nullptr, w);
    return g >= 0 ? g : kFallbackSpacing;
}

QList<int> WideOrStackedLayout::columnMinimums() const
{
    // A stretching column without cells keeps the others to their share.
    int columns = int(m_stretches.size());
    for (const Cell& c : m_cells)
        columns = std::max(columns, c.column + c.columnSpan);
    QList<int> widths(columns, 0);
    for (const Cell& c : m_cells)
        if (c.columnSpan == 1 && !c.item->isEmpty())
            widths[c.column] = std::max(widths[c.column], c.item->minimumSize().width());
    // A cell over several columns widens the last of them when it needs more.
    const int g = gap(Qt::Horizontal);
    // This pass needs the single-column widths first. With columns of 50 and 40, a gap of 6 and a
    // cell needing 120, 24 is missing and the last column becomes 64.
    for (const Cell& c : m_cells) {
        if (c.columnSpan == 1 || c.item->isEmpty())
            continue;
        const int need = c.item->minimumSize().width() - spanSum(widths, c.column, c.columnSpan, g);
        if (need > 0)
            widths[c.column + c.columnSpan - 1] += need;
    }
    return widths;
}

int WideOrStackedLayout::wideMinimumWidth() const
{
    const QList<int> widths = columnMinimums();
    const int g = gap(Qt::Horizontal);
    const int sum = std::accumulate(widths.begin(), widths.end(), 0)
                    + std::max<int>(int(widths.size()) - 1, 0) * g;
    const QMargins m = contentsMargins();
    return sum + m.left() + m.right();
}

int WideOrStackedLayout::heightForWidth(int width) const
{
    // Only the width matters for measuring, so the rectangle can have height 0.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WideOrStackedLayout::minimumSize() const
{
    // As narrow as the widest item; the height of a width comes from heightForWidth.
    QSize size;
    for (const Cell& c : m_cells)
        if (!c.item->isEmpty())
            size = size.expandedTo(c.item->minimumSize());
    return size.grownBy(contentsMargins());
}

QSize WideOrStackedLayout::sizeHint() const
{
    QList<int> widths = columnMinimums();
    // The widths start at the minimums and only grow, so the hinted width is enough for the grid
    // and the height below is the grid's.
    for (const Cell& c : m_cells)
        if (c.columnSpan == 1 && !c.item->isEmpty())
            widths[c.column] = std::max(widths[c.column], c.item->sizeHint().width());
    const int g = gap(Qt::Horizontal);
    const QMargins m = contentsMargins();
    const int width = std::accumulate(widths.begin(), widths.end(), 0)
                      + std::max<int>(int(widths.size()) - 1, 0) * g + m.left() + m.right();
    return QSize(width, heightForWidth(width));
}

void WideOrStackedLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WideOrStackedLayout::arrange(const QRect& rect, bool apply) const
{
    const bool wide = rect.width() >= wideMinimumWidth();
    // A mere measurement must not change what isWide reports about the last real geometry.
    if (apply)
        m_wide = wide;
    const QMargins m = contentsMargins();
    const QRect r = rect.marginsRemoved(m);
    const int used = wide ? arrangeGrid(r, apply) : arrangeStack(r, apply);
    return used + m.top() + m.bottom();
}

int WideOrStackedLayout::arrangeGrid(const QRect& r, bool apply) const
{
    const int hgap = gap(Qt::Horizontal);
    const int vgap = gap(Qt::Vertical);
    QList<int> widths = columnMinimums();
    const int columns = int(widths.size());
    int extra = r.width() - spanSum(widths, 0, columns, hgap);
    int stretchSum = 0;
    for (int c = 0; c < columns; ++c)
        stretchSum += c < m_stretches.size() ? m_stretches.at(c) : 0;
    if (extra > 0 && columns > 0) {
        int given = 0;
        for (int c = 0; c < columns; ++c) {
            const int s = c < m_stretches.size() ? m_stretches.at(c) : 0;
            // With 100 to spare and stretches 1 and 2, integer division gives 33 and 66, and the
            // loop below adds the remaining 1 to the second column. Without stretches the last
            // column takes everything.
            const int share = stretchSum > 0 ? extra * s / stretchSum
                                             : (c == columns - 1 ? extra : 0);
            widths[c] += share;
            given += share;
        }
        // What the division left over goes to the last stretching column.
        for (int c = columns - 1; c >= 0; --c) {
            if (stretchSum == 0 || (c < m_stretches.size() && m_stretches.at(c) > 0)) {
                widths[c] += extra - given;
                break;
            }
        }
    }
    int rows = 0;
    for (const Cell& c : m_cells)
        rows = std::max(rows, c.row + c.rowSpan);
    QList<int> heights(rows, 0);
    // Heights come after the widths are final, since an item's height can depend on its width.
    // Cells within one row go first, so that a spanning cell adds only what its rows still lack.
    for (const Cell& c : m_cells)
        if (c.rowSpan == 1 && !c.item->isEmpty())
            heights[c.row] = std::max(
                heights[c.row], itemHeight(c.item, spanSum(widths, c.column, c.columnSpan, hgap)));
    for (const Cell& c : m_cells) {
        if (c.rowSpan == 1 || c.item->isEmpty())
            continue;
        const int need = itemHeight(c.item, spanSum(widths, c.column, c.columnSpan, hgap))
                         - spanSum(heights, c.row, c.rowSpan, vgap);
        if (need > 0)
            heights[c.row + c.rowSpan - 1] += need;
    }
    // Rows holding nothing take no gap.
    QList<int> ys(rows, r.top());
    int y = r.top();
    for (int row = 0; row < rows; ++row) {
        ys[row] = y;
        if (heights.at(row) > 0)
            y += heights.at(row) + vgap;
    }
    if (apply) {
        for (const Cell& c : m_cells) {
            if (c.item->isEmpty())
                continue;
            // The sum covers the gaps between the preceding columns; one more separates them from
            // this cell. Widths 50 and 70 with a gap of 6 put column 2 at 132.
            const int x = r.left() + spanSum(widths, 0, c.column, hgap) + (c.column > 0 ? hgap : 0);
            c.item->setGeometry(QRect(x, ys.at(c.row),
                                      spanSum(widths, c.column, c.columnSpan, hgap),
                                      spanSum(heights, c.row, c.rowSpan, vgap)));
        }
    }
    // The last filled row added a gap that nothing follows; a grid without filled rows would go
    // negative and gives 0.
    return std::max(y - r.top() - vgap, 0);
}

int WideOrStackedLayout::arrangeStack(const QRect& r, bool apply) const
{
    const int vgap = gap(Qt::Vertical);
    int y = r.top();
    bool first = true;
    for (const Cell& c : m_cells) {
        if (c.item->isEmpty())
            continue;
        // The gap goes before each shown item except the first, so skipped items leave no double
        // gap.
        if (!first)
            y += vgap;
        first = false;
        const int h = itemHeight(c.item, r.width());
        if (apply)
            c.item->setGeometry(QRect(r.left(), y, r.width(), h));
        y += h;
    }
    return y - r.top();
}
