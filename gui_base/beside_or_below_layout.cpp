/*
 * Lays out a main item with side items at its right or below it, and answers Qt's size questions
 * from the same arithmetic. columnSize measures the side items that are not empty, besideAt
 * compares the result with the width on offer, and arrange then places the parts or only measures
 * them, so heightForWidth and setGeometry agree. Buttons live in a nested ButtonRowLayout made on
 * first use. Below, that layout wraps them itself; beside, arrange goes past it and places its
 * items one by one.
 */
#include "gui_base/beside_or_below_layout.h"

#include <QStyle>
#include <QWidget>

#include "gui_base/button_row_layout.h"

namespace {

// Gap between the parts when neither the layout nor a style says.
constexpr int kFallbackSpacing = 6;

// An item whose height depends on its width, such as a wrapping label, is asked about the width it
// will really get; its size hint may assume another.
int preferredHeight(const QLayoutItem* item, int width)
{
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

}  // namespace

BesideOrBelowLayout::BesideOrBelowLayout(QWidget* parent) : QLayout(parent) {}

BesideOrBelowLayout::~BesideOrBelowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void BesideOrBelowLayout::setMain(QWidget* widget)
{
    // Deletes only the layout item of the former main part: a QWidgetItem does not own its widget,
    // which stays a child of its parent.
    delete m_main;
    addChildWidget(widget);
    m_main = new QWidgetItem(widget);
    invalidate();
}

ButtonRowLayout* BesideOrBelowLayout::buttons()
{
    if (!m_buttons) {
        m_buttons = new ButtonRowLayout;
        addChildLayout(m_buttons);
        // The outer layout already applies its margins, so the nested one must add none.
        m_buttons->setContentsMargins(0, 0, 0, 0);
        m_buttons->setSpacing(spacing());
    }
    return m_buttons;
}

void BesideOrBelowLayout::setSpacing(int spacing)
{
    QLayout::setSpacing(spacing);
    if (m_buttons)
        m_buttons->setSpacing(spacing);
}

void BesideOrBelowLayout::addButton(QWidget* button)
{
    buttons()->addWidget(button, false);
    invalidate();
}

void BesideOrBelowLayout::setBlock(QWidget* widget)
{
    delete m_block;
    addChildWidget(widget);
    m_block = new QWidgetItem(widget);
    invalidate();
}

// The nested button layout takes ownership of the item and deletes it in its destructor.
void BesideOrBelowLayout::addItem(QLayoutItem* item)
{
    buttons()->addItem(item);
    invalidate();
}

int BesideOrBelowLayout::count() const
{
    return (m_main ? 1 : 0) + (m_buttons ? 1 : 0) + (m_block ? 1 : 0);
}

QLayoutItem* BesideOrBelowLayout::itemAt(int index) const
{
    // Indexes skip the absent parts: with no main part, index 0 is the button layout. Qt walks a
    // layout until itemAt gives null, so the numbering must have no holes.
    QLayoutItem* items[3] = {m_main, m_buttons, m_block};
    for (QLayoutItem* item : items) {
        if (!item)
            continue;
        if (index-- == 0)
            return item;
    }
    return nullptr;
}

// Ownership passes to the caller. The member is cleared here, which is what lets the destructor's
// loop of takeAt(0) come to an end.
QLayoutItem* BesideOrBelowLayout::takeAt(int index)
{
    QLayoutItem* item = itemAt(index);
    if (item == m_main)
        m_main = nullptr;
    else if (item == m_buttons)
        m_buttons = nullptr;
    else if (item == m_block)
        m_block = nullptr;
    if (item)
        invalidate();
    return item;
}

int BesideOrBelowLayout::gap() const
{
    if (spacing() >= 0)
        return spacing();
    const QWidget* w = parentWidget();
    const int gap = w ? w->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, w) : -1;
    return gap >= 0 ? gap : kFallbackSpacing;
}

// Flattens the button layout into its single items and appends the block. Hidden widgets have
// empty items and are left out, so they take neither room nor a gap.
QList<QLayoutItem*> BesideOrBelowLayout::sideItems() const
{
    QList<QLayoutItem*> out;
    if (m_buttons)
        for (int i = 0; i < m_buttons->count(); ++i)
            if (!m_buttons->itemAt(i)->isEmpty())
                out << m_buttons->itemAt(i);
    if (m_block && !m_block->isEmpty())
        out << m_block;
    return out;
}

QSize BesideOrBelowLayout::columnSize() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : sideItems()) {
        const QSize s = item->sizeHint().expandedTo(item->minimumSize());
        width = qMax(width, s.width());
        height += (height > 0 ? gap() : 0) + s.height();
    }
    return {width, height};
}

bool BesideOrBelowLayout::besideAt(int width) const
{
    const QSize column = columnSize();
    // With nothing to put at the side, or no main part, there is nothing to go below. The lower
    // half of arrange therefore runs only with a main part and a column.
    if (column.isEmpty() || !m_main)
        return true;
    const QMargins m = contentsMargins();
    // With a minimum main width of 300, a gap of 6 and a column of 100, an inner width of 406
    // stays beside and 405 goes below.
    return width - m.left() - m.right() >= m_main->minimumSize().width() + gap() + column.width();
}

int BesideOrBelowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize BesideOrBelowLayout::minimumSize() const
{
    // Below is the narrowest form: the main part's minimum, or the widest side item.
    QSize size = m_main ? m_main->minimumSize() : QSize();
    for (const QLayoutItem* item : sideItems())
        size.setWidth(qMax(size.width(), item->sizeHint().expandedTo(item->minimumSize()).width()));
    size.setHeight(qMax(size.height(), columnSize().height()));
    return size.grownBy(contentsMargins());
}

QSize BesideOrBelowLayout::sizeHint() const
{
    const QSize main = m_main ? m_main->sizeHint() : QSize(0, 0);
    const QSize column = columnSize();
    const int width = main.width() + (column.isEmpty() ? 0 : gap() + column.width());
    return QSize(width, qMax(main.height(), column.height())).grownBy(contentsMargins());
}

void BesideOrBelowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int BesideOrBelowLayout::arrange(const QRect& rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect r = rect.marginsRemoved(m);
    const int width = qMax(1, r.width());
    const QSize column = columnSize();
    if (besideAt(rect.width())) {
        const int mainWidth = column.isEmpty() ? width : qMax(1, width - gap() - column.width());
        int height = 0;
        if (m_main) {
            height = preferredHeight(m_main, mainWidth);
            if (apply)
                m_main->setGeometry(QRect(r.left(), r.top(), mainWidth, height));
        }
        int y = r.top();
        for (QLayoutItem* item : sideItems()) {
            const int h = item->sizeHint().height();
            // QRect::right() is left plus width minus 1, hence the 1 added. For a width of 400
            // from 0, a column of 100 starts at 399 - 100 + 1 = 300, and the main part of 294
            // leaves the gap of 6.
            if (apply)
                item->setGeometry(QRect(r.right() - column.width() + 1, y, column.width(), h));
            y += h + gap();
        }
        return qMax(height, column.height()) + m.top() + m.bottom();
    }
    int y = r.top();
    if (m_main) {
        const int h = preferredHeight(m_main, width);
        if (apply)
            m_main->setGeometry(QRect(r.left(), y, width, h));
        y += h + gap();
    }
    if (m_buttons) {
        const int h = m_buttons->heightForWidth(width);
        if (apply)
            m_buttons->setGeometry(QRect(r.left(), y, width, h));
        y += h + gap();
    }
    if (m_block && !m_block->isEmpty()) {
        const int h = preferredHeight(m_block, width);
        if (apply)
            m_block->setGeometry(QRect(r.left(), y, width, h));
        y += h + gap();
    }
    // Each part placed has added a gap after itself, so the last one is taken off: heights 100 and
    // 25 with a gap of 6 bring y to 137 and give 131, plus margins.
    return y - gap() - r.top() + m.top() + m.bottom();
}
