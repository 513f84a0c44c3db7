#include "muxer/tree/txmuxer_tree.h"

#include <QContextMenuEvent>
#include <QMenu>

#include "muxer/tree/txmuxer_tree_impl.h"

txmuxer_tree::txmuxer_tree(int input_count, int programme_limit, int pcr_pid_limit,
                           int input_pid_limit, QWidget* parent)
    : ttreewidget(parent)
{
    m_impl = std::make_unique<txmuxer_tree_impl>(this, input_count, programme_limit,
                                                 pcr_pid_limit, input_pid_limit);
}

txmuxer_tree::~txmuxer_tree()
{
    // The rows go before the engine that points at them.
    clear();
}

void txmuxer_tree::contextMenuEvent(QContextMenuEvent* event)
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    QMenu* menu = selected.size() > 1 ? m_impl->selection_menu(selected)
                                      : m_impl->context_menu(itemAt(event->pos()));
    if (!menu)
        return;
    menu->exec(event->globalPos());
    delete menu;
}
