#pragma once

// A drag with the mouse from a tree view into another view: the source view is pressed and
// moved for real, so its own drag start decides the rows, the data and the actions offered.
// The offscreen platform's drag loop ends at once with no drop, so the loop is stood in for:
// the target gets the enter, move and drop events a user's drag with the keys held brings,
// and the source then does with the result what an item view does after its drag loop (a
// move removes the dragged rows).

#include <QAbstractItemView>
#include <QApplication>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace TestSupport {

template <class Tree>
class DragSource : public Tree
{
public:
    using Tree::Tree;

    // Where the drag ends, in the target's viewport, and the keys held over it.
    QAbstractItemView* target = nullptr;
    QPoint at;
    Qt::KeyboardModifiers keys;
    // The action the target took; IgnoreAction when it refused or no drag started.
    Qt::DropAction result = Qt::IgnoreAction;
    Qt::DropActions offered;
    bool started = false;

protected:
    void startDrag(Qt::DropActions supported) override
    {
        started = true;
        offered = supported;
        const QList<QTreeWidgetItem*> rows = this->selectedItems();
        std::unique_ptr<QMimeData> data(this->model()->mimeData(this->selectedIndexes()));
        if (!data || !target)
            return;
        QWidget* port = target->viewport();
        QDragEnterEvent enter(at, supported, data.get(), Qt::LeftButton, keys);
        QApplication::sendEvent(port, &enter);
        QDragMoveEvent move(at, supported, data.get(), Qt::LeftButton, keys);
        QApplication::sendEvent(port, &move);
        if (!enter.isAccepted() || !move.isAccepted())
            return;
        QDropEvent drop(QPointF(at), supported, data.get(), Qt::LeftButton, keys);
        QApplication::sendEvent(port, &drop);
        result = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
        if (result == Qt::MoveAction)
            qDeleteAll(rows);
    }
};

// Presses `row` of `from` and moves the mouse until its drag starts; the drag goes to the
// source's target. False when no drag started.
template <class Tree>
bool dragRow(DragSource<Tree>* from, QTreeWidgetItem* row)
{
    QWidget* top = from ? from->window() : nullptr;
    if (!top || !row || !top->windowHandle())
        return false;
    QWindow* window = top->windowHandle();
    from->clearSelection();
    from->scrollToItem(row);
    row->setSelected(true);
    from->setCurrentItem(row);
    const QPoint start = from->viewport()->mapTo(top, from->visualItemRect(row).center());
    const int step = QApplication::startDragDistance() + 2;
    from->started = false;
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    for (int i = 1; i <= 3 && !from->started; ++i)
        QTest::mouseMove(window, start + QPoint(i * step, 0));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, start + QPoint(3 * step, 0));
    return from->started;
}

// A shown window with a source tree of `inputs` inputs, input 0 filled from `list` and its
// rows expanded, beside `target`, which goes back to no parent when the bench goes.
template <class Tree>
class DragBench
{
public:
    DragBench(int inputs, const auto* list, QAbstractItemView* target) : m_target(target)
    {
        auto* layout = new QHBoxLayout(&m_window);
        from = new DragSource<Tree>(inputs, true);
        m_filled = from->set_input_services(0, list);
        layout->addWidget(from);
        layout->addWidget(target);
        from->target = target;
        m_window.resize(1200, 700);
        m_window.show();
        m_shown = QTest::qWaitForWindowExposed(&m_window);
        from->expandAll();
    }
    ~DragBench() { m_target->setParent(nullptr); }

    bool ready() const { return m_filled && m_shown; }

    DragSource<Tree>* from = nullptr;

private:
    QWidget m_window;
    QAbstractItemView* m_target;
    bool m_filled = false;
    bool m_shown = false;
};

}  // namespace TestSupport
