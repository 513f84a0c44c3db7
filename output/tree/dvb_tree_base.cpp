/*
 * Provides the shared behaviour of the DVB trees: selection, rename, delete, context menu, bitrate
 * invalidation and the first checks of a drag. Menu and shortcuts trigger the same actions, which
 * work on the current item or the selection and leave type-specific work to overridable methods.
 * Edits end in setChanged, which marks the header and announces the first change. Rows that
 * DvbTreeItem::cast does not recognise are tolerated but get no rename, delete or menu.
 */
#include "output/tree/dvb_tree_base.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QMimeData>

#include "dvb/widgets/tcolor_delg.h"
#include "gui_base/caption_column_fit.h"
#include "gui_base/msgbox.h"
#include "gui_base/taction.h"
#include "output/tree/dvb_tree_item.h"

DvbTreeBase::DvbTreeBase(Device* device, QWidget* parent)
    : ttreewidget(parent),
      m_device(device),
      m_expandAll(new taction(this)),
      m_collapseAll(new taction(this)),
      m_delete(new taction(this)),
      m_rename(new taction(this))
{
    setColumnCount(2);
    setIconSize(QSize(36, 16));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A double click therefore does not toggle the branch.
    setExpandsOnDoubleClick(false);
    tcolor_delg::install(this);
    headerItem()->setTextAlignment(0, Qt::AlignCenter);
    headerItem()->setTextAlignment(1, Qt::AlignCenter);
    QHeaderView* head = header();
    head->setSectionsMovable(false);
    head->setStretchLastSection(false);
    head->setSectionResizeMode(0, QHeaderView::Fixed);
    head->setSectionResizeMode(1, QHeaderView::Fixed);
    // The bitrate column has a fixed width measured from a sample text, so it follows the font in
    // use but not the figures shown later.
    head->resizeSection(1, QFontMetrics(font()).horizontalAdvance(tr("_999.00/000.00 Mbps_")));

    connect(m_expandAll, &QAction::triggered, this, &DvbTreeBase::expandSelected);
    connect(m_collapseAll, &QAction::triggered, this, &DvbTreeBase::collapseSelected);
    m_rename->setShortcut(QKeySequence(Qt::Key_F2));
    m_delete->setShortcut(QKeySequence::Delete);
    for (taction* a : {m_rename, m_delete}) {
        // Widget context limits F2 and Delete to the moment the tree has focus. The actions must
        // also be added to the tree, since a shortcut works only through a widget that holds its
        // action.
        a->setShortcutContext(Qt::WidgetShortcut);
        addAction(a);
    }
    connect(m_rename, &QAction::triggered, this, &DvbTreeBase::renameSelected);
    connect(m_delete, &QAction::triggered, this, &DvbTreeBase::deleteSelected);
    connect(this, &QTreeWidget::itemChanged, this, &DvbTreeBase::refreshChanged);
    retranslate();
    new CaptionColumnFit(this);
}

// Sets all visible texts in one place, so it can be called again after a language change without
// touching the tree's contents.
void DvbTreeBase::retranslate()
{
    setHeaderLabels({tr("Выход"), tr("Битрейты,\nсредн./макс.")});
    m_expandAll->setText(tr("Раскрыть всё"));
    m_collapseAll->setText(tr("Свернуть всё"));
    m_delete->setText(tr("Удалить..."));
    m_rename->setText(tr("Переименовать..."));
}

void DvbTreeBase::setHeaderMark(bool changed)
{
    QFont f = headerItem()->font(0);
    f.setWeight(changed ? QFont::Bold : QFont::Normal);
    f.setItalic(changed);
    headerItem()->setFont(0, f);
}

// treeChanged is emitted only on the step from unchanged to changed: a second edit emits nothing,
// and resetting to false just restores the header font.
void DvbTreeBase::setChanged(bool changed)
{
    if (changed == m_changed)
        return;
    m_changed = changed;
    setHeaderMark(changed);
    if (changed)
        emit treeChanged();
}

void DvbTreeBase::expandSelected()
{
    for (QTreeWidgetItem* item : selectedItems()) {
        if (DvbTreeItem::cast(item))
            ttreewidget_item::expand_recursive(item, true);
    }
}

void DvbTreeBase::collapseSelected()
{
    for (QTreeWidgetItem* item : selectedItems()) {
        if (DvbTreeItem* d = DvbTreeItem::cast(item))
            d->expand_subtree(false, false);
    }
}

// Works on the current item, not the selection. Kind 1 is an output stream and kind 2 a programme;
// other kinds are ignored.
void DvbTreeBase::renameSelected()
{
    DvbTreeItem* item = DvbTreeItem::cast(currentItem());
    if (!item)
        return;
    if (item->renameKind() == 1)
        renameOutputStream(item);
    else if (item->renameKind() == 2)
        renameProgramme(item);
}

void DvbTreeBase::renameOutputStream(DvbTreeItem* item)
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, tr("Введите новое название"),
                                               tr("Новое название выходного потока:"), QLineEdit::Normal,
                                               item->title(), &ok);
    // Cancelling, an empty name and an unchanged name all leave the tree unmarked.
    if (!ok || text.isEmpty() || text == item->title())
        return;
    item->renameTo(text);
    item->refreshCaption();
    setChanged(true);
}

// The parent is passed in because it cannot be asked from the item once that is deleted. Deleting
// a tree item also detaches it and frees its children.
void DvbTreeBase::deleteItem(QTreeWidgetItem* item, DvbTreeItem* parent)
{
    delete item;
    if (parent)
        parent->refreshTree(false, false);
}

// Deletes without asking, unlike deleteSelected, and marks the tree as changed.
void DvbTreeBase::removeItem(QTreeWidgetItem* item, QTreeWidgetItem* parent)
{
    deleteItem(item, DvbTreeItem::cast(parent));
    setChanged(true);
}

void DvbTreeBase::deleteSelected()
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    if (items.isEmpty())
        return;
    // Role bit 1 marks an item that must stay. Rows that are not DvbTreeItem count as not
    // deletable either.
    const auto deletable = [](QTreeWidgetItem* i) {
        const DvbTreeItem* d = DvbTreeItem::cast(i);
        return d && !(d->itemRole() & 1);
    };
    if (items.size() == 1) {
        DvbTreeItem* item = DvbTreeItem::cast(items.first());
        if (!deletable(item))
            return;
        // A programme's title is empty: the question names it by its programme name. A
        // plain-text box: the name may come from a file or a device.
        const auto* service = dynamic_cast<const DvbServiceItem*>(item);
        const QString text = tr("Вы действительно хотите удалить элемент \"%1\"?")
                                 .arg(service ? service->storedName() : item->title());
        if (MsgBox::questionYesNo(this, text, MsgBox::ResultNo, true) != MsgBox::ResultYes)
            return;
        deleteItem(item, DvbTreeItem::cast(item->parent()));
        setChanged(true);
        return;
    }
    // One protected row in the selection cancels the whole deletion before any question is asked,
    // so no partial deletion happens.
    for (QTreeWidgetItem* item : items) {
        if (!deletable(item))
            return;
    }
    if (MsgBox::questionYesNo(this, tr("Вы действительно хотите удалить выделенные элементы?"), MsgBox::ResultNo,
                              true) != MsgBox::ResultYes)
        return;
    // Deleting an item deletes its subtree: items inside an earlier one go with it.
    QList<QPersistentModelIndex> order;
    // Persistent indexes become invalid when their row disappears, which raw pointers cannot show.
    // With a programme and one of its streams selected, deleting the programme first makes the
    // stream's index invalid and the loop skips it.
    for (QTreeWidgetItem* item : items)
        order.append(QPersistentModelIndex(indexFromItem(item)));
    for (const QPersistentModelIndex& index : order) {
        if (!index.isValid())
            continue;
        QTreeWidgetItem* item = itemFromIndex(index);
        deleteItem(item, DvbTreeItem::cast(item->parent()));
    }
    setChanged(true);
}

void DvbTreeBase::showSelectedProperties()
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    if (items.size() != 1)
        return;
    DvbTreeItem* item = DvbTreeItem::cast(items.first());
    // Both property methods return whether something was changed, so a dialog closed without
    // changes leaves the tree unmarked.
    const bool changed = item ? showItemProperties(item) : showOtherItemProperties(items.first());
    if (changed)
        setChanged(true);
}

void DvbTreeBase::refreshChanged(QTreeWidgetItem* changed, int column)
{
    DvbTreeItem* item = DvbTreeItem::cast(changed);
    // Column 1 holds the bitrates; changes there stop here and do not count as edits.
    if (column != 0 || !item)
        return;
    item->refreshCaption();
    DvbTreeItem* parent = DvbTreeItem::cast(item->parent());
    if (parent)
        parent->refreshCaption();
    // Forced: the item the user just unchecked clears its ancestors as well.
    invalidateBitrates(item, item->parent(), true);
    setChanged(true);
}

// Clears the bitrates of the item and its ancestors. An unchecked item stops the walk unless
// forced, and an unchecked ancestor is still cleared but nothing above it is. With no item the
// walk starts at the given parent.
void DvbTreeBase::invalidateBitrates(QTreeWidgetItem* item, QTreeWidgetItem* parent, bool force)
{
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    // Rows without a check box never count as unchecked, so they do not stop the walk.
    const auto unchecked = [](const QTreeWidgetItem* i) {
        return (i->flags() & Qt::ItemIsUserCheckable) && i->checkState(0) != Qt::Checked;
    };
    const auto clear = [](QTreeWidgetItem* i) {
        if (DvbTreeItem* d = DvbTreeItem::cast(i)) {
            d->setBitrates(-1, -1);
            d->updateBitrateText(false);
        }
    };
    bool walk = true;
    if (item) {
        clear(item);
        if (unchecked(item) && !force)
            walk = false;
    }
    for (QTreeWidgetItem* up = parent ? parent : (item ? item->parent() : nullptr); walk && up;
         up = up->parent()) {
        clear(up);
        if (unchecked(up))
            break;
    }
    setUpdatesEnabled(updates);
}

// The menu needs rows of one type. If any selected row differs in type from the clicked one, the
// clicked row becomes current and the menu applies to it alone.
QList<QTreeWidgetItem*> DvbTreeBase::contextItems(QTreeWidgetItem* clicked)
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (clicked) {
        for (QTreeWidgetItem* item : selected) {
            if (item->type() != clicked->type()) {
                setCurrentItem(clicked);
                return {clicked};
            }
        }
    }
    return selected;
}

// Null entries stand for separators and are added only between groups. A single renamable item
// with role 2 gives rename, null, delete, null, expand, collapse; with role 3 delete drops out,
// and a read-only tree leaves only expand and collapse.
QList<QAction*> DvbTreeBase::contextActions(const QList<QTreeWidgetItem*>& items)
{
    QList<QAction*> out;
    const DvbTreeItem* first = items.isEmpty() ? nullptr : DvbTreeItem::cast(items.first());
    if (!first)
        return out;
    const int role = first->itemRole();
    if (!m_readOnly) {
        if (items.size() == 1 && first->renameKind() != 0)
            out.append(m_rename);
        if (!(role & 1)) {
            if (!out.isEmpty())
                out.append(nullptr);
            out.append(m_delete);
        }
    }
    if (role & 2) {
        if (!out.isEmpty())
            out.append(nullptr);
        out.append(m_expandAll);
        out.append(m_collapseAll);
    }
    return out;
}

void DvbTreeBase::contextMenuEvent(QContextMenuEvent* event)
{
    const QList<QAction*> actions = contextActions(contextItems(itemAt(event->pos())));
    if (!actions.isEmpty()) {
        QMenu menu(this);
        for (QAction* a : actions) {
            if (a)
                menu.addAction(a);
            else
                menu.addSeparator();
        }
        menu.exec(event->globalPos());
    }
    // Accepted even when no menu was shown, so the event does not travel on to the parent widget.
    event->accept();
}

// Checks only whether a format is acceptable at all; whether the row under the cursor takes it is
// decided on each move.
void DvbTreeBase::dragEnterEvent(QDragEnterEvent* event)
{
    for (const QString& type : acceptedMimeTypes()) {
        if (event->mimeData()->hasFormat(type)) {
            accept_as_copy(event);
            return;
        }
    }
    event->ignore();
}

void DvbTreeBase::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    // Rows that are not DvbTreeItem refuse every drop. Over empty space the item is null and is
    // still passed on, so canDrop has to cope with null.
    if (item && !DvbTreeItem::cast(item)) {
        event->ignore();
        return;
    }
    if (canDrop(item, event->mimeData()))
        accept_as_copy(event);
    else
        event->ignore();
}
