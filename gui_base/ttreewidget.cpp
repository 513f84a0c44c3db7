/*
 * Adds to Qt's tree widget items that change without signals, searches by item type, and selection
 * that opens the way to what it selects. The silent setters reach setData with the tree's signals
 * blocked, and setData keeps a checked flag beside the stored data. Selecting leaves out items of
 * other trees, clears the old selection and expands the ancestors before the new items are marked.
 * The expand and collapse actions are made once, retranslated on a language change and lent to
 * menus.
 */
#include "gui_base/ttreewidget.h"

#include "gui_base/taction.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QEvent>
#include <QItemSelection>
#include <QMenu>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// The child positions from the top level down to the item.
QList<int> path_of(const QTreeWidgetItem* item, const QTreeWidget* tree)
{
    // Built from the item upwards, hence the prepending: the third child of the second top-level
    // item gives [1, 2]. A null item gives an empty path.
    QList<int> path;
    for (const QTreeWidgetItem* it = item; it; it = it->parent())
        path.prepend(it->parent() ? it->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(it))
                                  : tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(it)));
    return path;
}

}  // namespace

ttreewidget_item::ttreewidget_item(int type) : QTreeWidgetItem(type) {}

void ttreewidget_item::set_silently(int column, int role, const QVariant& value)
{
    if (QTreeWidget* tree = treeWidget()) {
        // Blocks the tree, not its model, so itemChanged stays quiet while the view still learns
        // of the change. The blocker restores the earlier state, so nesting works.
        const QSignalBlocker block(tree);
        setData(column, role, value);
    } else {
        setData(column, role, value);
    }
}

void ttreewidget_item::set_text_silently(int column, const QString& text)
{
    set_silently(column, Qt::DisplayRole, text);
}

void ttreewidget_item::set_tool_tip_silently(int column, const QString& tip)
{
    set_silently(column, Qt::ToolTipRole, tip);
}

void ttreewidget_item::set_icon_silently(int column, const QIcon& icon)
{
    set_silently(column, Qt::DecorationRole, icon);
}

void ttreewidget_item::set_checked_silently(bool checked)
{
    set_silently(0, Qt::CheckStateRole, int(checked ? Qt::Checked : Qt::Unchecked));
}

bool ttreewidget_item::is_checked() const
{
    // An automatic tristate parent's state comes from its children each time it is read.
    if (flags() & Qt::ItemIsAutoTristate)
        return checkState(0) == Qt::Checked;
    return m_checked;
}

void ttreewidget_item::setData(int column, int role, const QVariant& value)
{
    const bool checkState0 = column == 0 && role == Qt::CheckStateRole;
    // Set first: the tree's itemChanged, which its handlers answer by reading the state, is
    // emitted from within the base class's setData.
    if (checkState0)
        m_checked = qvariant_cast<Qt::CheckState>(value) == Qt::Checked;
    QTreeWidgetItem::setData(column, role, value);
    // Read back because the base class may settle on another state, or a handler may have set a
    // new one during the call.
    if (checkState0)
        m_checked = checkState(0) == Qt::Checked;
}

QTreeWidgetItem* find_ancestor(const QTreeWidgetItem* item, int type)
{
    return find_ancestor(item, [type](const QTreeWidgetItem* up) { return up->type() == type; });
}

QTreeWidgetItem* find_descendant(const QTreeWidgetItem* item, int type)
{
    const QTreeWidgetItem* level = item;
    // level and i are the whole state of the search. Going down overwrites both, with nothing kept
    // to return by; each step moves one sibling on or one level down, so the loop ends.
    int i = 0;
    while (level && i < level->childCount()) {
        QTreeWidgetItem* child = level->child(i);
        if (child->type() == type)
            return child;
        if (dynamic_cast<ttreewidget_item*>(child)) {
            level = child;
            i = 0;
        } else {
            ++i;
        }
    }
    return nullptr;
}

void ttreewidget_item::expand_recursive(QTreeWidgetItem* item, bool expand)
{
    if (!item)
        return;
    QTreeWidget* tree = item->treeWidget();
    if (!expand && tree)
        tree->collapseItem(item);
    for (int i = 0; i < item->childCount(); ++i)
        expand_recursive(item->child(i), expand);
    if (expand && tree)
        tree->expandItem(item);
}

void ttreewidget_item::expand_subtree(bool expand, bool including_self)
{
    QTreeWidget* tree = treeWidget();
    if (including_self && !expand && tree)
        tree->collapseItem(this);
    // Without including_self the item's own state is left alone and just the levels below change.
    for (int i = 0; i < childCount(); ++i)
        expand_recursive(child(i), expand);
    if (including_self && expand && tree)
        tree->expandItem(this);
}

void ttreewidget_item::append_children(QList<QTreeWidgetItem*>& list) const
{
    for (int i = 0; i < childCount(); ++i) {
        if (QTreeWidgetItem* c = child(i))
            list.append(c);
    }
}

void ttreewidget_item::child_items(QList<QTreeWidgetItem*>& list) const
{
    // The list must own what it holds. An item deleted here leaves its parent as it goes, so a
    // child of this item already in the list is gone before the refill.
    qDeleteAll(list);
    list.clear();
    append_children(list);
}

void ttreewidget_item::delete_children()
{
    // Detached first, so no child has to look itself up in the parent while being destroyed.
    qDeleteAll(takeChildren());
}

ttreewidget::ttreewidget(QWidget* parent)
    : QTreeWidget(parent), m_expand(new taction(this)), m_collapse(new taction(this))
{
    m_expand->setObjectName(QStringLiteral("tree_expand_all"));
    m_collapse->setObjectName(QStringLiteral("tree_collapse_all"));
    update_action_texts();
    connect(m_expand, &QAction::triggered, this, &ttreewidget::on_a_expand_all);
    connect(m_collapse, &QAction::triggered, this, &ttreewidget::on_a_unexpand_all);
}

void ttreewidget::update_action_texts()
{
    m_expand->setText(tr("Раскрыть всё"));
    m_collapse->setText(tr("Свернуть всё"));
}

void ttreewidget::accept_as_copy(QDropEvent* event)
{
    // accept() keeps the action just set; acceptProposedAction() would bring the proposed one
    // back.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ttreewidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        update_action_texts();
    QTreeWidget::changeEvent(event);
}

QMenu* ttreewidget::append_expand_actions(QMenu* menu, QTreeWidgetItem* item)
{
    if (!item || item->childCount() == 0)
        return menu;
    if (!menu)
        menu = new QMenu();
    menu->addSeparator();
    // QMenu::addAction does not take ownership, so the same two actions serve one menu after
    // another.
    menu->addAction(m_expand);
    menu->addAction(m_collapse);
    return menu;
}

void ttreewidget::on_a_expand_all()
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.size() == 1)
        ttreewidget_item::expand_recursive(selected.first(), true);
}

void ttreewidget::on_a_unexpand_all()
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.size() == 1)
        ttreewidget_item::expand_recursive(selected.first(), false);
}

bool ttreewidget::owns(const QTreeWidgetItem* item) const
{
    return item && item->treeWidget() == this;
}

void ttreewidget::expand_ancestors(QTreeWidgetItem* item)
{
    if (!owns(item))
        return;
    for (QTreeWidgetItem* it = item->parent(); it; it = it->parent()) {
        if (!it->isExpanded())
            expandItem(it);
    }
}

void ttreewidget::select_items(const QList<QTreeWidgetItem*>& items)
{
    clearSelection();
    // Collected first and applied at once, so the selection model reports one change rather than
    // one for each item.
    QItemSelection selection;
    for (QTreeWidgetItem* item : items) {
        if (!owns(item))
            continue;
        expand_ancestors(item);
        const QModelIndex index = indexFromItem(item, 0);
        selection.select(index, index);
    }
    if (selectionModel())
        selectionModel()->select(selection, QItemSelectionModel::Select);
}

bool ttreewidget::comes_before(const QTreeWidgetItem* a, const QTreeWidgetItem* b) const
{
    const QList<int> pa = path_of(a, this);
    const QList<int> pb = path_of(b, this);
    // Compared position by position, a shorter path first when it is a prefix: [1] comes before
    // [1, 0], which comes before [2].
    return std::lexicographical_compare(pa.begin(), pa.end(), pb.begin(), pb.end());
}

void ttreewidget::select_item_range(const item_range& range, QAbstractItemView::ScrollHint hint)
{
    QItemSelectionModel* model = selectionModel();
    if (!model || !range.is_set())
        return;
    if (range.first && range.last) {
        // Checked before anything is cleared: a foreign end leaves the selection as it was.
        if (!owns(range.first) || !owns(range.last))
            return;
        clearSelection();
        expand_ancestors(range.first);
        expand_ancestors(range.last);
        // NoUpdate moves the current item without touching the selection, which the two
        // setSelected calls then build; items between the ends get no call.
        model->setCurrentIndex(indexFromItem(range.last, 0), QItemSelectionModel::NoUpdate);
        range.first->setSelected(true);
        range.last->setSelected(true);
        // Scroll to the end that comes later, so the whole range tends to be in view.
        scrollToItem(comes_before(range.first, range.last) ? range.last : range.first, hint);
        return;
    }
    // One end alone is treated as a single item, whichever end it is.
    QTreeWidgetItem* only = range.first ? range.first : range.last;
    if (!owns(only))
        return;
    clearSelection();
    expand_ancestors(only);
    model->setCurrentIndex(indexFromItem(only, 0), QItemSelectionModel::NoUpdate);
    only->setSelected(true);
    scrollToItem(only, hint);
}

QTreeWidgetItem* ttreewidget::selected_item_of_type(int type) const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.size() == 1 && selected.first()->type() == type)
        return selected.first();
    return nullptr;
}

QList<QTreeWidgetItem*> ttreewidget::selected_items_of_type(int type) const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    for (const QTreeWidgetItem* item : selected) {
        if (item->type() != type)
            return {};
    }
    return selected;
}

void ttreewidget::group_items_by_type(const QList<QTreeWidgetItem*>& items,
                                      QMap<int, QList<QTreeWidgetItem*>>& groups)
{
    // Types come out in ascending key order, items within a type in list order. Items a, b, c of
    // types 3, 1, 3 give 1: [b], 3: [a, c]; null items are dropped.
    groups.clear();
    for (QTreeWidgetItem* item : items) {
        if (item)
            groups[item->type()].append(item);
    }
}
