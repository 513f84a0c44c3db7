#pragma once

#include <QAbstractItemView>
#include <QList>
#include <QMap>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <type_traits>

class QDropEvent;
class QMenu;
class taction;

// Searches by item type (or any test) over the items of a tree, never the item itself.

// The nearest item above the item, starting at its parent, that the test accepts, or none.
template <class Match>
    requires std::is_invocable_r_v<bool, Match&, QTreeWidgetItem*>
QTreeWidgetItem* find_ancestor(const QTreeWidgetItem* item, Match match)
{
    for (QTreeWidgetItem* up = item ? item->parent() : nullptr; up; up = up->parent()) {
        if (match(up))
            return up;
    }
    return nullptr;
}
QTreeWidgetItem* find_ancestor(const QTreeWidgetItem* item, int type);
// The first child of the type. At the first child that does not match and is a
// ttreewidget_item the search goes on among that child's children and never back to its later
// siblings; other children are passed over.
QTreeWidgetItem* find_descendant(const QTreeWidgetItem* item, int type);

// The base of every tree item: the item type (QTreeWidgetItem's) names the kind of row, and the
// trees find rows by it. The silent setters change an item without the tree's signals firing.
class ttreewidget_item : public QTreeWidgetItem
{
public:
    explicit ttreewidget_item(int type);

    void set_text_silently(int column, const QString& text);
    void set_tool_tip_silently(int column, const QString& tip);
    void set_icon_silently(int column, const QIcon& icon);
    void set_checked_silently(bool checked);
    // Column 0's check state is Qt::Checked. Kept beside the item's data: reading it from
    // there (a QVariant found and converted) was a good part of saving a tree of thousands.
    bool is_checked() const;
    void setData(int column, int role, const QVariant& value) override;

    // The free functions above, from this item.
    QTreeWidgetItem* find_ancestor(int type) const { return ::find_ancestor(this, type); }
    QTreeWidgetItem* find_descendant(int type) const { return ::find_descendant(this, type); }

    // The item and all below it: collapsing from the top down, expanding from the bottom up.
    // Items outside a tree are skipped, their children still visited.
    static void expand_recursive(QTreeWidgetItem* item, bool expand);
    void expand_subtree(bool expand, bool including_self);

    // Appends the children, in order, to the list as it is.
    void append_children(QList<QTreeWidgetItem*>& list) const;
    // Deletes what the list held, then fills it with the children.
    void child_items(QList<QTreeWidgetItem*>& list) const;
    virtual void delete_children();

private:
    void set_silently(int column, int role, const QVariant& value);

    bool m_checked = false;
};

class ttreewidget : public QTreeWidget
{
    Q_OBJECT

public:
    // A saved selection: both ends may be none.
    struct item_range
    {
        QTreeWidgetItem* first = nullptr;
        QTreeWidgetItem* last = nullptr;

        bool is_set() const { return first || last; }
        void clear() { first = last = nullptr; }
    };

    explicit ttreewidget(QWidget* parent = nullptr);

    void update_action_texts();
    // For an item with children: a separator and the expand and collapse actions, appended to
    // the menu or to a new parentless one that the caller owns. Otherwise the menu as given.
    QMenu* append_expand_actions(QMenu* menu, QTreeWidgetItem* item);

    void expand_ancestors(QTreeWidgetItem* item);
    // Only this tree's items, in one selection request.
    void select_items(const QList<QTreeWidgetItem*>& items);
    void select_item_range(const item_range& range,
                           QAbstractItemView::ScrollHint hint = QAbstractItemView::EnsureVisible);

    QTreeWidgetItem* selected_item_of_type(int type) const;
    // Empty unless every selected item has that type.
    QList<QTreeWidgetItem*> selected_items_of_type(int type) const;
    static void group_items_by_type(const QList<QTreeWidgetItem*>& items,
                                    QMap<int, QList<QTreeWidgetItem*>>& groups);

    taction* expand_action() const { return m_expand; }
    taction* collapse_action() const { return m_collapse; }

public slots:
    void on_a_expand_all();
    void on_a_unexpand_all();

protected:
    void changeEvent(QEvent* event) override;
    // Accepts a drag or drop into this tree as a copy, whatever the keys proposed: the tree it
    // comes from removes the dragged rows after a move.
    static void accept_as_copy(QDropEvent* event);

private:
    bool owns(const QTreeWidgetItem* item) const;
    // True when a comes before b in the depth-first order of the tree.
    bool comes_before(const QTreeWidgetItem* a, const QTreeWidgetItem* b) const;

    taction* m_expand;
    taction* m_collapse;
};
