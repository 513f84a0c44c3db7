/*
 * Passes the tree widget's public calls on to its txmuxer_tree_impl and handles the context menu
 * and drag events itself. A drag is judged in stages: on entry by its data types alone, on each
 * move also by the row under the pointer, and on the drop by the engine, whose result is final.
 * The move and drop handlers test the formats in the same order, so data that carries several of
 * them is treated alike in both.
 */
#include "muxer/tree/txmuxer_tree.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

#include "analysis/images/list_images.h"
#include "dvb/model/tree_row_types.h"
#include "muxer/tree/txmuxer_tree_impl.h"

namespace {

// The drag types the tree takes, in the order they are looked at.
const char* const kEntryTypes[] = {
    xdvb_mime::desc_list,  xdvb_mime::streams_list,          xdvb_mime::services_list,
    xdvb_mime::pids_list,  xdvb_mime::nit_transponders_list, xdvb_mime::nit_table,
    xdvb_mime::cat_table,
};

bool carries(const QMimeData* data, const char* type)
{
    return data->hasFormat(QString::fromLatin1(type));
}

bool one_of(int type, std::initializer_list<int> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

}  // namespace

txmuxer_tree::txmuxer_tree(int input_count, int programme_limit, int pcr_pid_limit,
                           int input_pid_limit, QWidget* parent)
    : ttreewidget(parent)
{
    // The public methods use m_impl without a test, so it has to exist from construction on.
    m_impl = std::make_unique<txmuxer_tree_impl>(this, input_count, programme_limit,
                                                 pcr_pid_limit, input_pid_limit);
}

txmuxer_tree::~txmuxer_tree()
{
    // The rows go before the engine that points at them.
    clear();
}

void txmuxer_tree::retranslate()
{
    m_impl->retranslate(false);
}

// Makes the same engine call as retranslate() but with true, the value remap also passes after it
// has changed rows.
void txmuxer_tree::refresh()
{
    m_impl->retranslate(true);
}

void txmuxer_tree::set_services(const svc_list* list)
{
    m_impl->set_services(list);
}

svc_list* txmuxer_tree::collect_services(item_range* range, QString* error,
                                         QStringList* warnings) const
{
    return m_impl->collect_services(range, error, warnings);
}

svc_list* txmuxer_tree::services_list(bool next_versions) const
{
    return m_impl->services_list(next_versions);
}

bool txmuxer_tree::epg_scan_queries(Epg::tepg_scan_service_queries& queries, QString* error) const
{
    return m_impl->collect_all_programs(queries, error);
}

void txmuxer_tree::sort_programmes(bool descending)
{
    m_impl->sort_programmes(descending);
}

bool txmuxer_tree::remap(const s_remapping_params& options, QStringList* lines, QString* error)
{
    return m_impl->remap(options, lines, error);
}

void txmuxer_tree::increment_versions()
{
    m_impl->increment_versions();
}

void txmuxer_tree::contextMenuEvent(QContextMenuEvent* event)
{
    if (!event)
        return;
    QTreeWidgetItem* item = itemAt(event->pos());
    if (!item)
        return;
    // A click on an unselected row makes it the whole selection, while a click inside a selection
    // keeps it, so that the menu can act on several rows.
    if (!item->isSelected()) {
        clearSelection();
        item->setSelected(true);
        setCurrentItem(item);
    }
    const QList<QTreeWidgetItem*> selected = selectedItems();
    QMap<int, QList<QTreeWidgetItem*>> groups;
    group_items_by_type(selected, groups);
    QMenu* menu = nullptr;
    // The engine offers a menu only if all selected rows have one type. Two streams get the
    // selection menu; a stream together with a programme gets none, and the event ends without a
    // popup.
    if (groups.size() == 1)
        menu = selected.size() == 1 ? m_impl->context_menu(selected.first())
                                    : m_impl->selection_menu(selected);
    // Must accept a null menu, since the engine may have nothing to offer for the row; the
    // returned pointer replaces the old one.
    if (selected.size() == 1)
        menu = append_expand_actions(menu, selected.first());
    if (!menu)
        return;
    // Blocks until the menu closes, so it can be deleted right after. The chosen action may have
    // removed rows, so item and selected should not be used beyond this point.
    menu->exec(event->globalPos());
    delete menu;
}

void txmuxer_tree::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event ? event->mimeData() : nullptr;
    // Null data means either no event at all or an event without data, and only the latter can be
    // told that it is ignored.
    if (!data)
        return event ? event->ignore() : void();
    for (const char* type : kEntryTypes) {
        if (carries(data, type)) {
            accept_as_copy(event);
            return;
        }
    }
    event->ignore();
}

// Decides again at each position, since the same data may fit one row and not its neighbour.
void txmuxer_tree::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* data = event ? event->mimeData() : nullptr;
    if (!data)
        return event ? event->ignore() : void();
    const QTreeWidgetItem* item = itemAt(event->position().toPoint());
    bool ok = false;
    if (!item) {
        // Over the empty area there is no row type to compare, so the engine judges the data
        // alone.
        ok = txmuxer_tree_impl::accepts_drop_anywhere(data);
    } else {
        const int type = item->type();
        // The first format found decides, even when it refuses the row. Data with both streams and
        // services is refused over txmuxer_type_root_programms, although services alone would be
        // accepted there.
        if (carries(data, xdvb_mime::desc_list))
            ok = one_of(type, {txdvb_type_xdesc, txdvb_type_xdesc_detail, txdvb_type_sdt, txdvb_type_nit_root_desc, txdvb_type_nit_transponder, txdvb_type_nit_transponder_root_desc, txdvb_type_root_cat, txmuxer_type_stream, txmuxer_type_pmt});
        else if (carries(data, xdvb_mime::streams_list))
            ok = one_of(type, {txdvb_type_program, txmuxer_type_stream_parent, txmuxer_type_stream});
        else if (carries(data, xdvb_mime::services_list))
            ok = one_of(type, {txdvb_type_program, txmuxer_type_root_programms});
        else if (carries(data, xdvb_mime::pids_list))
            ok = txmuxer_tree_impl::is_pid_drop_target(item);
    }
    if (ok)
        accept_as_copy(event);
    else
        event->ignore();
}

void txmuxer_tree::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event ? event->mimeData() : nullptr;
    if (!data)
        return event ? event->ignore() : void();
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    bool done = false;
    // Descriptors and streams need a row to land on, so a drop on the empty area fails for them.
    // Services and PIDs are passed on with a null item, which the engine has to handle.
    if (carries(data, xdvb_mime::desc_list))
        done = item && m_impl->drop_descriptors(data, item);
    else if (carries(data, xdvb_mime::streams_list))
        done = item && m_impl->drop_streams(data, item);
    else if (carries(data, xdvb_mime::services_list))
        done = m_impl->drop_services(data, item);
    else if (carries(data, xdvb_mime::pids_list))
        done = m_impl->drop_pids(data, item);
    // The answer follows what the engine actually did, not what the move handler promised, so a
    // failed drop is reported as ignored.
    if (done)
        accept_as_copy(event);
    else
        event->ignore();
}

// Qt's standard drag start gives up when it gets no data, so rows cannot be dragged out of the
// tree that way.
QMimeData* txmuxer_tree::mimeData(const QList<QTreeWidgetItem*>&) const
{
    return nullptr;
}
