/*
 * Sizes column 0 of a tree from the captions of its visible rows and the room the other columns
 * leave. Signals of the tree, its model, header and scroll bar, and events of the tree and
 * viewport, all lead to schedule, which merges a burst of them into one fit on the next pass of
 * the event loop. The constructor fits once directly, so the column is right from the start.
 */
#include "gui_base/caption_column_fit.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Room around a caption's parts, as the item delegate draws them.
constexpr int kPadding = 8;

}  // namespace

CaptionColumnFit::CaptionColumnFit(QTreeWidget* tree)
    : QObject(tree), m_tree(tree), m_viewport(tree->viewport())
{
    QHeaderView* head = tree->header();
    // A stretched last section would take up the free room itself, and fit would then count it
    // among the other columns.
    head->setStretchLastSection(false);
    // Fixed stops the user from dragging the column, while resizeSection in fit still works.
    head->setSectionResizeMode(0, QHeaderView::Fixed);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(tree, &QTreeWidget::itemExpanded, this, &CaptionColumnFit::schedule);
    connect(tree, &QTreeWidget::itemCollapsed, this, &CaptionColumnFit::schedule);
    // Captions are often written with the tree's signals blocked; the model still reports them.
    QAbstractItemModel* model = tree->model();
    connect(model, &QAbstractItemModel::dataChanged, this, &CaptionColumnFit::schedule);
    connect(model, &QAbstractItemModel::rowsInserted, this, &CaptionColumnFit::schedule);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &CaptionColumnFit::schedule);
    connect(model, &QAbstractItemModel::modelReset, this, &CaptionColumnFit::schedule);
    connect(head, &QHeaderView::sectionResized, this, [this](int section) {
        // Column 0 is resized by fit itself; reacting to that would schedule a fit after each
        // change of its own.
        if (section != 0)
            schedule();
    });
    // The room changes when the vertical scroll bar comes or goes.
    connect(tree->verticalScrollBar(), &QScrollBar::rangeChanged, this, &CaptionColumnFit::schedule);
    // The viewport's own size, after the scroll bars are placed.
    m_viewport->installEventFilter(this);
    tree->installEventFilter(this);
    fit();
}

bool CaptionColumnFit::eventFilter(QObject* watched, QEvent* event)
{
    // Only pointers are compared: events still come while the tree is being destroyed.
    if ((watched == m_viewport && event->type() == QEvent::Resize) ||
        (watched == m_tree && event->type() == QEvent::FontChange))
        schedule();
    return QObject::eventFilter(watched, event);
}

void CaptionColumnFit::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    // With this object as context, the call is dropped if the object is destroyed before the timer
    // fires.
    QTimer::singleShot(0, this, [this] {
        // Cleared before fitting, so a change that fit itself sets off, such as a scroll bar
        // appearing, can schedule another pass.
        m_pending = false;
        fit();
    });
}

int CaptionColumnFit::captionsWidth() const
{
    const int check = m_tree->style()->pixelMetric(QStyle::PM_IndicatorWidth) + kPadding;
    const int icon = m_tree->iconSize().width() + kPadding;
    int widest = 0;
    QTextDocument doc;
    doc.setDefaultFont(m_tree->font());
    // The padding is counted separately, so the document's own margin must not be added to it.
    doc.setDocumentMargin(0);
    // Only the rows shown: the children of expanded items.
    QList<std::pair<QTreeWidgetItem*, int>> open;
    for (int i = m_tree->topLevelItemCount() - 1; i >= 0; --i)
        open.append({m_tree->topLevelItem(i), m_tree->rootIsDecorated() ? 1 : 0});
    while (!open.isEmpty()) {
        const auto [item, depth] = open.takeLast();
        // Leaving here also skips the children, which are not shown under a hidden item.
        if (item->isHidden())
            continue;
        doc.setHtml(item->text(0));
        // At depth 2 with an indentation of 20, a text of 100 needs 40 + 8 + 100 = 148, before any
        // check box or icon.
        int width = depth * m_tree->indentation() + kPadding + int(doc.idealWidth());
        if (item->flags() & Qt::ItemIsUserCheckable)
            width += check;
        if (!item->icon(0).isNull())
            width += icon;
        widest = std::max(widest, width);
        if (item->isExpanded()) {
            for (int i = item->childCount() - 1; i >= 0; --i)
                open.append({item->child(i), depth + 1});
        }
    }
    return widest;
}

void CaptionColumnFit::fit()
{
    QHeaderView* head = m_tree->header();
    int others = 0;
    for (int c = 1; c < head->count(); ++c)
        if (!head->isSectionHidden(c))
            others += head->sectionSize(c);
    const int room = m_tree->viewport()->width() - others;
    // With a viewport of 400 and other columns of 150 the room is 250: captions of 200 give 250,
    // captions of 300 give 300 and the tree scrolls by 50.
    const int width = std::max(room, captionsWidth());
    if (head->sectionSize(0) != width)
        head->resizeSection(0, width);
}
