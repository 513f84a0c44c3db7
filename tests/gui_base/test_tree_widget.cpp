/*
 * Exercises a tree widget and its items through small hand-built trees, checking silent setters,
 * check states, searches up and down, expansion, context-menu actions, selection and grouping.
 * Most tests create a Fixture of their own, so selection, expansion and texts do not carry over
 * from one to the next. Results are compared as item pointers, as names of expanded rows, or as
 * index paths that helper functions compute. The search table goes the other way first: a short
 * text line is parsed into a tree, and the item found is turned back into a path.
 */
#include <QtTest>

#include "gui_base/taction.h"
#include "gui_base/ttreewidget.h"

#include <QMenu>

namespace {

// Qt leaves item types from QTreeWidgetItem::UserType (1000) upwards to applications, so these
// three cannot collide with its own.
constexpr int kFolder = 1001;
constexpr int kLeaf = 1002;
constexpr int kOther = 1003;

// Builds: a(folder) { b(folder) { c(leaf) }, d(leaf) }, e(folder) { f(leaf) }
struct Fixture
{
    ttreewidget tree;
    // Raw pointers are enough here: once the constructor has linked the items, the tree owns a and
    // e, and through them the rest, and deletes them with itself.
    ttreewidget_item* a = new ttreewidget_item(kFolder);
    ttreewidget_item* b = new ttreewidget_item(kFolder);
    ttreewidget_item* c = new ttreewidget_item(kLeaf);
    ttreewidget_item* d = new ttreewidget_item(kLeaf);
    ttreewidget_item* e = new ttreewidget_item(kFolder);
    ttreewidget_item* f = new ttreewidget_item(kLeaf);

    Fixture()
    {
        // Extended mode permits more than one selected row, the state that the action and
        // selection tests set up.
        tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
        a->addChild(b);
        b->addChild(c);
        a->addChild(d);
        e->addChild(f);
        tree.addTopLevelItem(a);
        tree.addTopLevelItem(e);
    }
};

// Names come out in the fixed order a to f, whatever order the rows were expanded in. Leaves can
// appear too, since the view keeps the expanded flag even for a row without children.
QStringList expanded_names(Fixture& fx)
{
    QStringList out;
    const QList<std::pair<const char*, QTreeWidgetItem*>> items = {
        {"a", fx.a}, {"b", fx.b}, {"c", fx.c}, {"d", fx.d}, {"e", fx.e}, {"f", fx.f}};
    for (const auto& [name, item] : items)
        if (item->isExpanded())
            out << QLatin1String(name);
    return out;
}

// Children from a line: w a wanted leaf, o another tree item, p a plain item of another type;
// a child's own children follow it in brackets, as in "o[o] w".
void add_children(QTreeWidgetItem* parent, const QString& line, int& at)
{
    // The position is shared by all recursion levels. A nested call stops on the closing bracket
    // without consuming it. In "o[o] w" the inner call starts at 2, reads one letter and stops at
    // 3; the outer call resumes at 4, skips the space and adds w.
    while (at < line.size() && line[at] != QLatin1Char(']')) {
        const QChar c = line[at++];
        QTreeWidgetItem* child = nullptr;
        if (c == QLatin1Char('w'))
            child = new ttreewidget_item(kLeaf);
        else if (c == QLatin1Char('o'))
            child = new ttreewidget_item(kOther);
        else if (c == QLatin1Char('p'))
            child = new QTreeWidgetItem(kOther);
        else
            continue;
        parent->addChild(child);
        // The bracket has to follow its letter directly. In "o [w]" the bracket would be skipped
        // like a space and w would become a sibling of o.
        if (at < line.size() && line[at] == QLatin1Char('[')) {
            ++at;
            add_children(child, line, at);
            // Steps over the bracket the nested call stopped at; otherwise this loop would end
            // there too and lose the later siblings.
            ++at;
        }
    }
}

// The child indexes from the root down to the item, "1.0"; empty for none.
QString path_of(const QTreeWidgetItem* item, const QTreeWidgetItem* root)
{
    QStringList steps;
    // Climbs from the item and prepends each index, so the root's step ends up first. A non-null
    // item must be the root or lie below it, because each step reads the item's parent. The cast
    // is there because indexOfChild takes a non-const pointer.
    for (; item && item != root; item = item->parent())
        steps.prepend(QString::number(item->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(item))));
    return steps.join(QLatin1Char('.'));
}

}  // namespace

class TestTreeWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The setters leave an outer block in place and fire nothing.
    void silentSetters()
    {
        Fixture fx;
        QSignalSpy changed(&fx.tree, &QTreeWidget::itemChanged);
        fx.c->set_text_silently(0, "c");
        fx.c->set_tool_tip_silently(1, "tip");
        fx.c->set_icon_silently(0, QIcon());
        fx.c->set_checked_silently(true);
        QCOMPARE(changed.count(), 0);
        // A setter that blocks signals for its own change has to lift the block again before it
        // returns.
        QVERIFY(!fx.tree.signalsBlocked());
        QCOMPARE(fx.c->text(0), QStringLiteral("c"));
        QCOMPARE(fx.c->toolTip(1), QStringLiteral("tip"));
        QVERIFY(fx.c->is_checked());
        QCOMPARE(fx.c->checkState(0), Qt::Checked);

        // With the block already set by the caller, a setter ending in an unconditional unblock
        // would fail the next check; the earlier state has to be restored.
        fx.tree.blockSignals(true);
        fx.c->set_checked_silently(false);
        QVERIFY(fx.tree.signalsBlocked());
        QVERIFY(!fx.c->is_checked());
        fx.tree.blockSignals(false);

        // An item in no tree has no widget whose signals could be blocked, and the setter still
        // has to store the text.
        ttreewidget_item loose(kLeaf);
        loose.set_text_silently(0, "loose");
        QCOMPARE(loose.text(0), QStringLiteral("loose"));
    }

    // is_checked follows every way a check state is set: the item's setters, the model as a
    // click sets it, and an automatic tristate parent's state that comes from its children.
    void checkStateKept()
    {
        Fixture fx;
        QVERIFY(!fx.c->is_checked());
        // Already while the tree tells of the change.
        QList<bool> seen;
        connect(&fx.tree, &QTreeWidget::itemChanged, this,
                [&](QTreeWidgetItem* item) { seen << static_cast<ttreewidget_item*>(item)->is_checked(); });
        fx.c->setCheckState(0, Qt::Checked);
        QCOMPARE(seen, QList<bool>{true});
        // The lambda refers to the local list, which is destroyed before fx, so it is detached
        // once its one expected entry is checked.
        disconnect(&fx.tree, &QTreeWidget::itemChanged, this, nullptr);
        QVERIFY(fx.c->is_checked());
        // A partial state counts as not checked.
        fx.c->setCheckState(0, Qt::PartiallyChecked);
        QVERIFY(!fx.c->is_checked());
        // Only column 0 counts: it is still partial here, and a tick in column 1 does not change
        // the answer.
        fx.c->setCheckState(1, Qt::Checked);
        QVERIFY(!fx.c->is_checked());
        const QModelIndex index = fx.tree.indexFromItem(fx.c, 0);
        QVERIFY(fx.tree.model()->setData(index, int(Qt::Checked), Qt::CheckStateRole));
        QVERIFY(fx.c->is_checked());
        QVERIFY(fx.tree.model()->setData(index, int(Qt::Unchecked), Qt::CheckStateRole));
        QVERIFY(!fx.c->is_checked());

        // With this flag Qt derives the parent's state from its children. After the first
        // Unchecked nothing is set on e itself, so its two later answers come from f, its only
        // child.
        fx.e->setFlags(fx.e->flags() | Qt::ItemIsAutoTristate);
        fx.e->setCheckState(0, Qt::Unchecked);
        fx.f->setCheckState(0, Qt::Checked);
        QVERIFY(fx.e->is_checked());
        fx.f->setCheckState(0, Qt::Unchecked);
        QVERIFY(!fx.e->is_checked());
    }

    void findAncestor()
    {
        Fixture fx;
        // The nearest match wins: b, although a is a folder as well.
        QCOMPARE(fx.c->find_ancestor(kFolder), fx.b);
        QCOMPARE(fx.c->find_ancestor(kOther), nullptr);
        // The search starts at the parent. The item itself is a folder here, yet is not returned.
        QCOMPARE(fx.a->find_ancestor(kFolder), nullptr);
    }

    // At a non-matching first child the search goes down into it and never sees the second.
    void findDescendantOrder()
    {
        Fixture fx;
        QCOMPARE(fx.a->find_descendant(kLeaf), fx.c);  // a -> b (folder) -> c
        ttreewidget_item root(kOther);
        auto* folder = new ttreewidget_item(kFolder);
        auto* wanted = new ttreewidget_item(kLeaf);
        root.addChild(folder);
        root.addChild(wanted);
        // The folder comes first and does not match, so the search enters it, finds it empty and
        // ends, although the wanted leaf is a direct child of the root.
        QCOMPARE(root.find_descendant(kLeaf), nullptr);
        QCOMPARE(root.find_descendant(kFolder), folder);
        // A plain item that does not match is passed over, not descended into.
        ttreewidget_item mixed(kOther);
        auto* plain = new QTreeWidgetItem(kOther);
        plain->addChild(new ttreewidget_item(kLeaf));
        auto* second = new ttreewidget_item(kLeaf);
        mixed.addChild(plain);
        mixed.addChild(second);
        QCOMPARE(mixed.find_descendant(kLeaf), second);
    }

    // Any item, not only a ttreewidget_item, can start a search; the descent follows the first
    // non-matching tree item and never comes back for a wanted row on a later branch.
    void findDescendantRows_data()
    {
        QTest::addColumn<QString>("children");
        QTest::addColumn<QString>("found");
        QTest::newRow("first child") << "w o" << "0";
        QTest::newRow("below the first child") << "o[o[w]] w" << "0.0.0";
        QTest::newRow("on a second branch") << "o[o] w" << "";
        // The descent takes the first o, then the first o inside it, passes over p and runs out of
        // rows. Neither the w in the neighbouring branch nor the last one is reached.
        QTest::newRow("on a second branch lower down") << "o[o[p] o[w]] w" << "";
        QTest::newRow("past a plain item") << "p[w] w" << "1";
        QTest::newRow("none") << "o p" << "";
    }

    void findDescendantRows()
    {
        QFETCH(QString, children);
        QFETCH(QString, found);
        // The start has the wanted type itself. A search that returned it would give an empty path
        // and fail the rows that expect an index.
        QTreeWidgetItem root(kLeaf);
        int at = 0;
        add_children(&root, children, at);
        QCOMPARE(path_of(find_descendant(&root, kLeaf), &root), found);
        QCOMPARE(find_descendant(nullptr, kLeaf), nullptr);
    }

    void findAncestorByTest()
    {
        Fixture fx;
        // True for an item whose first child is a leaf: b because of c, but not a, whose first
        // child is the folder b.
        const auto leaf_below = [](const QTreeWidgetItem* up) {
            return up->childCount() > 0 && up->child(0)->type() == kLeaf;
        };
        QCOMPARE(find_ancestor(fx.c, leaf_below), fx.b);
        QCOMPARE(find_ancestor(fx.c, kFolder), fx.b);
        // b would pass the test itself, but only items above it are asked, and a fails.
        QCOMPARE(find_ancestor(fx.b, leaf_below), nullptr);
        QCOMPARE(find_ancestor(nullptr, kFolder), nullptr);
    }

    void expandAndCollapse()
    {
        Fixture fx;
        QStringList order;
        connect(&fx.tree, &QTreeWidget::itemExpanded, this, [&](QTreeWidgetItem* it) { order << it->text(0); });
        connect(&fx.tree, &QTreeWidget::itemCollapsed, this, [&](QTreeWidgetItem* it) { order << it->text(0); });
        // The recorded order consists of these texts, so they must be set before the first
        // expansion.
        fx.a->setText(0, "a");
        fx.b->setText(0, "b");
        fx.c->setText(0, "c");
        fx.d->setText(0, "d");
        ttreewidget_item::expand_recursive(fx.a, true);
        QCOMPARE(order, (QStringList{"c", "b", "d", "a"}));  // children first
        QCOMPARE(expanded_names(fx), (QStringList{"a", "b", "c", "d"}));
        order.clear();
        ttreewidget_item::expand_recursive(fx.a, false);
        QCOMPARE(order, (QStringList{"a", "b", "c", "d"}));  // the item first
        QVERIFY(expanded_names(fx).isEmpty());

        // The second argument decides whether the item itself is included. All rows were collapsed
        // just before, so a is missing from the result.
        fx.a->expand_subtree(true, false);
        QCOMPARE(expanded_names(fx), (QStringList{"b", "c", "d"}));
        // An item outside a tree is skipped; its children are still visited.
        ttreewidget_item loose(kFolder);
        auto* inner = new ttreewidget_item(kLeaf);
        loose.addChild(inner);
        ttreewidget_item::expand_recursive(&loose, true);
        QVERIFY(!loose.isExpanded());
        fx.a->expand_subtree(true, true);
        QCOMPARE(expanded_names(fx), (QStringList{"a", "b", "c", "d"}));
    }

    void expandActions()
    {
        Fixture fx;
        fx.tree.clearSelection();
        fx.a->setSelected(true);
        fx.e->setSelected(true);
        fx.tree.expand_action()->trigger();
        QVERIFY(expanded_names(fx).isEmpty());  // two selected: nothing
        // Leaves a as the single selected row, which is what the actions need to work on its
        // subtree.
        fx.e->setSelected(false);
        fx.tree.expand_action()->trigger();
        QCOMPARE(expanded_names(fx), (QStringList{"a", "b", "c", "d"}));
        fx.tree.collapse_action()->trigger();
        QVERIFY(expanded_names(fx).isEmpty());
        QCOMPARE(fx.tree.expand_action()->text(), QStringLiteral("Раскрыть всё"));
        QCOMPARE(fx.tree.collapse_action()->text(), QStringLiteral("Свернуть всё"));
    }

    void appendExpandActions()
    {
        Fixture fx;
        // Given no menu, the call creates one for a row with children, and the separator is added
        // even though nothing precedes it.
        QMenu* menu = fx.tree.append_expand_actions(nullptr, fx.a);
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 3);
        QVERIFY(menu->actions().at(0)->isSeparator());
        QCOMPARE(menu->actions().at(1), fx.tree.expand_action());
        QCOMPARE(menu->actions().at(2), fx.tree.collapse_action());
        // The childless row c adds nothing, and the menu passed in comes back unchanged.
        QCOMPARE(fx.tree.append_expand_actions(menu, fx.c), menu);
        QCOMPARE(menu->actions().size(), 3);
        // A menu created by the call belongs to the caller.
        delete menu;
        QCOMPARE(fx.tree.append_expand_actions(nullptr, fx.c), nullptr);
        QCOMPARE(fx.tree.append_expand_actions(nullptr, nullptr), nullptr);
    }

    void selectionByType()
    {
        Fixture fx;
        // The null entry is skipped, and the folders above c and f are expanded so that both rows
        // can be seen.
        fx.tree.select_items({fx.c, fx.f, nullptr});
        QVERIFY(fx.b->isExpanded() && fx.a->isExpanded() && fx.e->isExpanded());
        QCOMPARE(fx.tree.selected_items_of_type(kLeaf).size(), 2);
        QCOMPARE(fx.tree.selected_item_of_type(kLeaf), nullptr);  // two selected
        fx.tree.select_items({fx.c, fx.b});
        QVERIFY(fx.tree.selected_items_of_type(kLeaf).isEmpty());  // mixed types
        QVERIFY(fx.tree.selected_items_of_type(kFolder).isEmpty());
        fx.tree.select_items({fx.d});
        QCOMPARE(fx.tree.selected_item_of_type(kLeaf), fx.d);
        QCOMPARE(fx.tree.selected_item_of_type(kFolder), nullptr);

        ttreewidget other;
        auto* stranger = new ttreewidget_item(kLeaf);
        other.addTopLevelItem(stranger);
        // A row of another tree is not selected, but the earlier selection of d is dropped all the
        // same; select_item_range differs in this.
        fx.tree.select_items({stranger});
        QVERIFY(fx.tree.selectedItems().isEmpty());
    }

    void selectRange()
    {
        Fixture fx;
        // Only the two ends are selected: c, d, e and f are all visible afterwards, yet the count
        // is 2. The second end becomes current, even when it lies above the first.
        fx.tree.select_item_range({fx.f, fx.c});
        QCOMPARE(fx.tree.selectedItems().size(), 2);
        QCOMPARE(fx.tree.currentItem(), fx.c);
        QVERIFY(fx.a->isExpanded() && fx.b->isExpanded() && fx.e->isExpanded());

        // With one end null the other is selected alone and becomes current, replacing the earlier
        // pair.
        fx.tree.select_item_range({nullptr, fx.d});
        QCOMPARE(fx.tree.selectedItems(), QList<QTreeWidgetItem*>{fx.d});
        QCOMPARE(fx.tree.currentItem(), fx.d);

        // One end in another tree: nothing at all, the selection stays.
        ttreewidget other;
        auto* stranger = new ttreewidget_item(kLeaf);
        other.addTopLevelItem(stranger);
        fx.tree.select_item_range({fx.c, stranger});
        QCOMPARE(fx.tree.selectedItems(), QList<QTreeWidgetItem*>{fx.d});
        fx.tree.select_item_range({stranger, nullptr});
        QCOMPARE(fx.tree.selectedItems(), QList<QTreeWidgetItem*>{fx.d});
        fx.tree.select_item_range({});
        QCOMPARE(fx.tree.selectedItems(), QList<QTreeWidgetItem*>{fx.d});
        // One end is enough for a range to count as set.
        ttreewidget::item_range range{fx.a, nullptr};
        QVERIFY(range.is_set());
        range.clear();
        QVERIFY(!range.is_set());
    }

    void childrenAndGroups()
    {
        Fixture fx;
        QList<QTreeWidgetItem*> list{fx.e};
        // Appends after what the list already holds, and takes direct children only, so c is
        // absent.
        fx.a->append_children(list);
        QCOMPARE(list, (QList<QTreeWidgetItem*>{fx.e, fx.b, fx.d}));
        // The stale empty group must be gone afterwards. Within each group the input order is
        // kept, hence b before a, and the null entry is ignored.
        QMap<int, QList<QTreeWidgetItem*>> groups{{kOther, {}}};
        ttreewidget::group_items_by_type({fx.c, fx.b, nullptr, fx.d, fx.a}, groups);
        QCOMPARE(groups.keys(), (QList<int>{kFolder, kLeaf}));
        QCOMPARE(groups[kFolder], (QList<QTreeWidgetItem*>{fx.b, fx.a}));
        QCOMPARE(groups[kLeaf], (QList<QTreeWidgetItem*>{fx.c, fx.d}));

        QList<QTreeWidgetItem*> children;
        fx.a->child_items(children);
        QCOMPARE(children, (QList<QTreeWidgetItem*>{fx.b, fx.d}));
        // Deletes b and d, and c along with b, so those three fixture pointers must not be used
        // after this.
        fx.a->delete_children();
        QCOMPARE(fx.a->childCount(), 0);
    }
};

QTEST_MAIN(TestTreeWidget)
#include "test_tree_widget.moc"
