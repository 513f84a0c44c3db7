/*
 * Flows two groups of items over one or more lines. Both heightForWidth and setGeometry go through
 * arrange, which collects the items that are not empty with their capped sizes, tries a single
 * line for both groups, and otherwise cuts each group into lines. The helpers work on these
 * collected sizes, so measuring and placing cannot differ. The layout owns its items until takeAt
 * hands them out.
 */
#include "gui_base/button_row_layout.h"

#include <QStyle>
#include <QWidget>

namespace {

// Gap between buttons when neither the layout nor a style says.
constexpr int kFallbackSpacing = 6;

// An item with the size it will get, which may be narrower than its size hint.
struct Placed
{
    QLayoutItem* item;
    QSize size;
};

// Cuts the sequence into lines no wider than `width` (a lone wide item gets a line of its own).
QList<QList<Placed>> lines(const QList<Placed>& items, int width, int gap)
{
    QList<QList<Placed>> out;
    int used = 0;
    for (const Placed& p : items) {
        // The test on used keeps a too wide item from leaving an empty line before it. With a
        // width of 100 and a gap of 6, three items of 40 give 40, then 86, then 132, so the third
        // opens a new line.
        if (out.isEmpty() || (used > 0 && used + gap + p.size.width() > width)) {
            out.append(QList<Placed>());
            used = 0;
        }
        used += (used > 0 ? gap : 0) + p.size.width();
        out.last().append(p);
    }
    return out;
}

int lineHeight(const QList<Placed>& line)
{
    int h = 0;
    for (const Placed& p : line)
        h = qMax(h, p.size.height());
    return h;
}

int lineWidth(const QList<Placed>& line, int gap)
{
    int w = 0;
    for (const Placed& p : line)
        w += (w > 0 ? gap : 0) + p.size.width();
    return w;
}

// Places one line from `x` (left-aligned) or ending at `x` (right-aligned), items centred in
// the line's height.
void place(const QList<Placed>& line, int x, int y, bool right, int gap)
{
    const int h = lineHeight(line);
    if (right)
        x -= lineWidth(line, gap) - 1;
    for (const Placed& p : line) {
        p.item->setGeometry(QRect(QPoint(x, y + (h - p.size.height()) / 2), p.size));
        x += p.size.width() + gap;
    }
}

}  // namespace

ButtonRowLayout::ButtonRowLayout(QWidget* parent) : QLayout(parent) {}

ButtonRowLayout::~ButtonRowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

// Makes the widget a child of the layout's parent widget, as Qt requires of a managed widget, and
// wraps it in an item that the layout owns.
void ButtonRowLayout::addWidget(QWidget* widget, bool right)
{
    addChildWidget(widget);
    m_entries.append({new QWidgetItem(widget), right});
    invalidate();
}

void ButtonRowLayout::addItem(QLayoutItem* item)
{
    m_entries.append({item, false});
    invalidate();
}

int ButtonRowLayout::count() const
{
    return int(m_entries.size());
}

QLayoutItem* ButtonRowLayout::itemAt(int index) const
{
    // Qt probes layouts with growing indexes until it gets null, so an index out of range is a
    // normal call.
    return index >= 0 && index < m_entries.size() ? m_entries[index].item : nullptr;
}

QLayoutItem* ButtonRowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    QLayoutItem* item = m_entries.takeAt(index).item;
    invalidate();
    return item;
}

int ButtonRowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize ButtonRowLayout::minimumSize() const
{
    // As narrow as the widest button; the height of that width comes from heightForWidth.
    QSize size;
    for (const Entry& e : m_entries)
        if (!e.item->isEmpty())
            size = size.expandedTo(e.item->sizeHint());
    const QMargins m = contentsMargins();
    return size.grownBy(m);
}

// The preferred form is everything on one line, both groups together, with one gap between
// neighbours.
QSize ButtonRowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    const int gap = spacing() >= 0 ? spacing() : kFallbackSpacing;
    for (const Entry& e : m_entries) {
        if (e.item->isEmpty())
            continue;
        const QSize s = e.item->sizeHint();
        width += (width > 0 ? gap : 0) + s.width();
        height = qMax(height, s.height());
    }
    return QSize(width, height).grownBy(contentsMargins());
}

void ButtonRowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int ButtonRowLayout::arrange(const QRect& rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect r = rect.marginsRemoved(m);
    int gap = spacing();
    if (gap < 0) {
        const QWidget* w = parentWidget();
        gap = w ? w->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, w) : -1;
        if (gap < 0)
            gap = kFallbackSpacing;
    }
    // At least 1, so that a rectangle smaller than the margins does not give the items a zero or
    // negative width.
    const int width = qMax(1, r.width());
    QList<Placed> left;
    QList<Placed> right;
    for (const Entry& e : m_entries) {
        if (e.item->isEmpty())
            continue;
        QSize s = e.item->sizeHint();
        // Caps a button at the row's width; without this a long caption would reach past the edge
        // even on a line of its own.
        s.setWidth(qMin(s.width(), width));
        (e.right ? right : left).append({e.item, s});
    }

    // Groups of 166 and 60 with a gap of 6 need 232: they share a line at that width and wrap at
    // 231.
    const int all = lineWidth(left, gap) + lineWidth(right, gap) +
                    (!left.isEmpty() && !right.isEmpty() ? gap : 0);
    if (all <= width) {
        const int h = qMax(lineHeight(left), lineHeight(right));
        if (apply) {
            // Each group is centred in the height of the taller one, and place then centres the
            // items within their own group.
            place(left, r.left(), r.top() + (h - lineHeight(left)) / 2, false, gap);
            place(right, r.right(), r.top() + (h - lineHeight(right)) / 2, true, gap);
        }
        return h + m.top() + m.bottom();
    }

    int y = r.top();
    // Shared by both groups, so the gap also separates the last left line from the first right
    // line, and none comes before the very first line.
    bool first = true;
    for (const auto& [group, toRight] : {std::pair{&left, false}, std::pair{&right, true}}) {
        for (const QList<Placed>& line : lines(*group, width, gap)) {
            if (!first)
                y += gap;
            first = false;
            if (apply)
                place(line, toRight ? r.right() : r.left(), y, toRight, gap);
            y += lineHeight(line);
        }
    }
    return y - r.top() + m.top() + m.bottom();
}
