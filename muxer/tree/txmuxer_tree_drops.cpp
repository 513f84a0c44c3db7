// What the source-stream tree drops into the output, and the whole-tree edits of the widget.

#include <QMimeData>
#include <QTreeWidgetItem>

#include <algorithm>
#include <set>

#include "analysis/images/list_images.h"
#include "core/xdvb_io_params.h"
#include "dvb/desc/tags/txdesc09.h"
#include "dvb/desc/txdvb_desc.h"
#include "muxer/tree/txmuxer_items.h"
#include "muxer/tree/txmuxer_tree.h"
#include "muxer/tree/txmuxer_tree_impl.h"

namespace {

// A null data object and an absent format both give an empty array, so each drop needs only one
// isEmpty test.
QByteArray payload(const QMimeData* data, const char* type)
{
    return data ? data->data(QString::fromLatin1(type)) : QByteArray();
}

// For rows that have not been given to a parent; rows already in the tree belong to it. The list
// keeps its now dangling pointers, so it must not be used again without being cleared.
template <typename T>
void delete_all(const QList<T*>& items)
{
    for (T* item : items)
        delete item;
}

// A QList of a derived pointer type does not convert to a QList of the base type, so the pointers
// are copied. Ownership does not change.
QList<QTreeWidgetItem*> as_rows(const QList<txdvb_item*>& items)
{
    return QList<QTreeWidgetItem*>(items.begin(), items.end());
}

// Inserts after `after` among the parent's children, at the front without one; false when
// `after` is not a child of the parent.
bool insert_rows(QTreeWidgetItem* parent, QTreeWidgetItem* after,
                 const QList<QTreeWidgetItem*>& rows)
{
    int at = 0;
    if (after) {
        at = parent->indexOfChild(after);
        if (at < 0)
            return false;
        ++at;
    }
    parent->insertChildren(at, rows);
    return true;
}

// Null unless the row is a descriptor row that holds a CA descriptor, so callers need no separate
// checks.
const txdvb_desc* ca_descriptor(const QTreeWidgetItem* item)
{
    const auto* row = dynamic_cast<const txdvb_item_xdesc*>(item);
    const txdvb_desc* d = row ? row->descriptor() : nullptr;
    return d && d->is_ca() ? d : nullptr;
}

}  // namespace

// These formats have a fixed destination in the tree. Streams and descriptors are left out because
// they need a row that says which programme or loop takes them.
bool txmuxer_tree_impl::accepts_drop_anywhere(const QMimeData* data)
{
    return data && (data->hasFormat(QString::fromLatin1(xdvb_mime::services_list)) ||
                    data->hasFormat(QString::fromLatin1(xdvb_mime::pids_list)) ||
                    data->hasFormat(QString::fromLatin1(xdvb_mime::cat_table)));
}

bool txmuxer_tree_impl::is_pid_drop_target(const QTreeWidgetItem* item)
{
    return item && (item->type() == txmuxer_type_root_expairs || item->type() == txmuxer_type_expair);
}

// Must list the same types as descriptor_context_of. A type accepted here but absent there would
// be read with txdvb_ctx_none.
bool txmuxer_tree_impl::is_descriptor_owner(const QTreeWidgetItem* item)
{
    switch (item ? item->type() : 0) {
    case txdvb_type_sdt:
    case txdvb_type_nit_root_desc:
    case txdvb_type_nit_transponder:
    case txdvb_type_nit_transponder_root_desc:
    case txdvb_type_root_cat:
    case txmuxer_type_stream:
    case txmuxer_type_pmt: return true;
    default: return false;
    }
}

int txmuxer_tree_impl::descriptor_context_of(const QTreeWidgetItem* owner)
{
    switch (owner ? owner->type() : 0) {
    case txdvb_type_sdt: return txdvb_ctx_sdt;
    case txdvb_type_nit_root_desc:
    case txdvb_type_nit_transponder:
    case txdvb_type_nit_transponder_root_desc: return txdvb_ctx_nit;
    case txdvb_type_root_cat: return txdvb_ctx_cat;
    case txmuxer_type_stream: return txdvb_ctx_pmt_es;
    case txmuxer_type_pmt: return txdvb_ctx_pmt_program;
    default: return txdvb_ctx_none;
    }
}

// The search includes the row itself, so a descriptor row returns itself and a detail line returns
// the descriptor above it.
QTreeWidgetItem* txmuxer_tree_impl::descriptor_item_of(QTreeWidgetItem* item)
{
    for (QTreeWidgetItem* at = item; at; at = at->parent())
        if (at->type() == txdvb_type_xdesc)
            return at;
    return nullptr;
}

// The place depends on the target: after the pair dropped on, at the front when dropped on the
// list's root row, at the end without a target. False means that nothing was added.
bool txmuxer_tree_impl::drop_pids(const QMimeData* data, QTreeWidgetItem* target)
{
    if (target && !is_pid_drop_target(target))
        return false;
    const QByteArray bytes = payload(data, xdvb_mime::pids_list);
    if (bytes.isEmpty())
        return false;
    QList<txdvb_item*> pairs;
    int consumed = 0;
    if (!read_pids_image(reinterpret_cast<const uint8_t*>(bytes.constData()), int(bytes.size()),
                         &consumed, m_input_count, pairs, &txmuxer_image_entry_factory::instance()) ||
        pairs.isEmpty())
        return false;
    const bool was_empty = m_expairs->childCount() == 0;
    // Only a pair row gives a position. For the root row this stays null, which insert_rows takes
    // as the front.
    QTreeWidgetItem* after = target && target->type() == txmuxer_type_expair ? target : nullptr;
    if (!target) {
        m_expairs->addChildren(as_rows(pairs));
    } else if (!insert_rows(m_expairs, after, as_rows(pairs))) {
        // The rows have not found a parent, so nobody else would free them.
        delete_all(pairs);
        return false;
    }
    expairs_changed(txmuxer_change_added, pairs.first());
    if (was_empty)
        m_expairs->setExpanded(true);
    return true;
}

bool txmuxer_tree_impl::drop_streams(const QMimeData* data, QTreeWidgetItem* target)
{
    if (!target || (target->type() != txdvb_type_program &&
                    target->type() != txmuxer_type_stream_parent &&
                    target->type() != txmuxer_type_stream))
        return false;
    const QByteArray bytes = payload(data, xdvb_mime::streams_list);
    if (bytes.isEmpty())
        return false;
    QList<txdvb_item*> streams;
    QList<txdvb_item_xdesc*> cat_items;
    int consumed = 0;
    if (!read_stream_image(reinterpret_cast<const uint8_t*>(bytes.constData()), int(bytes.size()),
                           &consumed, m_input_count, streams, cat_items,
                           &txmuxer_image_entry_factory::instance()))
        return false;
    // The image is read first, so from this point each refusal has to free both lists.
    txmuxer_item_program* programme = program_of(target);
    if (streams.isEmpty() || !programme) {
        delete_all(streams);
        delete_all(cat_items);
        return false;
    }
    txdvb_item* list = programme->stream_parent();
    const bool was_empty = list->childCount() == 0;
    // On a stream the new ones follow it; on the programme or its stream list they go to the
    // front.
    QTreeWidgetItem* after = target->type() == txmuxer_type_stream ? target : nullptr;
    if (!insert_rows(list, after, as_rows(streams))) {
        delete_all(streams);
        delete_all(cat_items);
        return false;
    }
    if (was_empty)
        list->setExpanded(true);
    program_changed(txmuxer_change_added, streams.first(), programme);
    ttreewidget_item_refresh(programme, false, false);
    // The CAT descriptors that came with the streams go last, once the streams are in place. The
    // call takes over the rows, so they must not be touched afterwards.
    add_cat_descriptors(cat_items);
    return true;
}

// Dropping X where A and B exist gives A, X, B on programme A, then X, A, B on the root row of the
// programmes, and A, B, X with no target. Several dropped programmes keep their order.
bool txmuxer_tree_impl::drop_services(const QMimeData* data, QTreeWidgetItem* target)
{
    if (target && target->type() != txdvb_type_program &&
        target->type() != txmuxer_type_root_programms)
        return false;
    const QByteArray bytes = payload(data, xdvb_mime::services_list);
    if (bytes.isEmpty())
        return false;
    QList<txdvb_item*> programmes;
    QList<txdvb_item_xdesc*> cat_items;
    int consumed = 0;
    if (!read_programme_image(reinterpret_cast<const uint8_t*>(bytes.constData()),
                              int(bytes.size()), &consumed, m_input_count, programmes, cat_items,
                              &txmuxer_image_entry_factory::instance()))
        return false;
    if (programmes.isEmpty()) {
        delete_all(cat_items);
        return false;
    }
    const bool was_empty = m_programmes->childCount() == 0;
    QTreeWidgetItem* after = target && target->type() == txdvb_type_program ? target : nullptr;
    if (!target) {
        m_programmes->addChildren(as_rows(programmes));
    } else if (!insert_rows(m_programmes, after, as_rows(programmes))) {
        delete_all(programmes);
        delete_all(cat_items);
        return false;
    }
    programs_changed(txmuxer_change_added, programmes.first());
    add_cat_descriptors(cat_items);
    if (was_empty)
        m_programmes->setExpanded(true);
    return true;
}

bool txmuxer_tree_impl::drop_descriptors(const QMimeData* data, QTreeWidgetItem* target)
{
    // Climbs to the nearest row that may hold descriptors, so a drop on a descriptor or on one of
    // its detail lines reaches the table or stream around it.
    QTreeWidgetItem* owner = target;
    while (owner && !is_descriptor_owner(owner))
        owner = owner->parent();
    if (!owner)
        return false;
    const int context = descriptor_context_of(owner);
    // A transport stream takes them into its descriptor loop.
    QTreeWidgetItem* loop = owner;
    if (auto* ts = dynamic_cast<txdvb_item_nit_transponder*>(owner))
        loop = ts->desc_root();
    if (!loop)
        return false;
    const QByteArray bytes = payload(data, xdvb_mime::desc_list);
    if (bytes.isEmpty())
        return false;
    QList<txdvb_item_xdesc*> items;
    QList<txdvb_item_xdesc*> cat_items;
    bool has_ca = false;
    int consumed = 0;
    if (!read_descriptor_image(reinterpret_cast<const uint8_t*>(bytes.constData()),
                               int(bytes.size()), &consumed, m_input_count, context, &has_ca,
                               items, cat_items))
        return false;
    if (items.isEmpty()) {
        delete_all(cat_items);
        return false;
    }
    // The dropped descriptors go into the CAT themselves, so the accompanying CAT rows are not
    // wanted. The list is cleared as well as freed, because it is handed to add_cat_descriptors
    // below.
    if (owner->type() == txdvb_type_root_cat) {
        delete_all(cat_items);
        cat_items.clear();
    }
    // A drop on the owner itself goes to the front. Otherwise the rows follow the descriptor under
    // the cursor, but only if it is a direct child of the loop; a nested one also leads to the
    // front.
    QTreeWidgetItem* after = nullptr;
    if (target != owner) {
        after = descriptor_item_of(target);
        if (after && after->parent() != loop)
            after = nullptr;
    }
    const bool was_empty = loop->childCount() == 0;
    // The result needs no check: after is either null or was just found to be a child of loop.
    insert_rows(loop, after, QList<QTreeWidgetItem*>(items.begin(), items.end()));
    for (txdvb_item_xdesc* row : items)
        ttreewidget_item_refresh(row, true, false);
    add_cat_descriptors(cat_items);
    if (was_empty)
        owner->setExpanded(true);
    item_desc_changed(has_ca, loop);
    return true;
}

// Adds the CA descriptors the CAT does not have yet. Takes ownership of every row passed in: each
// one ends up under the CAT or is deleted.
void txmuxer_tree_impl::add_cat_descriptors(const QList<txdvb_item_xdesc*>& items)
{
    if (items.isEmpty())
        return;
    txdvb_item_root_cat* cat = m_tables->cat();
    std::set<ca_desc_key> present;
    for (int i = 0; i < cat->childCount(); ++i)
        if (const txdvb_desc* d = ca_descriptor(cat->child(i)))
            present.insert(ca_desc_key(d));
    QList<QTreeWidgetItem*> kept;
    for (txdvb_item_xdesc* item : items) {
        const txdvb_desc* d = ca_descriptor(item);
        // The set grows as rows are accepted, so repeats within the drop are caught too. With A in
        // the CAT and A, B, B dropped, only the first B is kept.
        if (d && present.insert(ca_desc_key(d)).second)
            kept << item;
        else
            delete item;
    }
    if (kept.isEmpty())
        return;
    const bool was_empty = cat->childCount() == 0;
    cat->addChildren(kept);
    for (QTreeWidgetItem* row : kept)
        if (auto* r = dynamic_cast<txdvb_item*>(row))
            ttreewidget_item_refresh(r, true, false);
    // Always a PID change, since only CA descriptors get this far.
    item_desc_changed(true, cat);
    if (was_empty) {
        cat->setExpanded(true);
        // An expanded CAT stays hidden while the row of tables above it is collapsed.
        if (!m_tables->isExpanded())
            m_tables->setExpanded(true);
    }
}

void txmuxer_tree_impl::sort_programmes(bool descending)
{
    if (m_programmes->childCount() == 0)
        return;
    // Takes the rows out without deleting them. Until addChildren below puts them back they have
    // no parent, so leaving the function in between would lose them.
    QList<QTreeWidgetItem*> rows = m_programmes->takeChildren();
    QList<sort_entry> entries;
    for (QTreeWidgetItem* row : rows) {
        entries << txmuxer_sort_entry(row);
    }
    // Sorts indexes rather than rows, so that entries and rows, which match by position, stay
    // aligned. Names b, A, c start as 0, 1, 2 and end as 1, 0, 2, giving A, b, c.
    QList<int> order;
    for (int i = 0; i < rows.size(); ++i)
        order << i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return entries[a].name.compare(entries[b].name, Qt::CaseInsensitive) < 0;
    });
    if (descending)
        std::reverse(order.begin(), order.end());
    QList<QTreeWidgetItem*> sorted;
    for (int i : order)
        sorted << rows[i];
    m_programmes->addChildren(sorted);
    emit m_tree->tree_changed();
}

// The PAT and SDT versions sit in the root's params, the CAT and NIT versions in their table rows,
// and each PMT version in its programme's params, so all three places are visited. This method
// itself neither refreshes rows nor emits tree_changed.
void txmuxer_tree_impl::increment_versions()
{
    s_summary_out_params& p = m_root->params;
    p.pat_vn = dvb_version_next(p.pat_vn);
    p.sdt_vn = dvb_version_next(p.sdt_vn);
    m_tables->nit_actual()->set_version(dvb_version_next(m_tables->nit_actual()->version()));
    m_tables->nit_other()->set_version(dvb_version_next(m_tables->nit_other()->version()));
    m_tables->cat()->set_version(dvb_version_next(m_tables->cat()->version()));
    for (int i = 0; i < m_programmes->childCount(); ++i)
        if (auto* programme = dynamic_cast<txmuxer_item_program*>(m_programmes->child(i)))
            programme->params().pmt_vn = dvb_version_next(programme->params().pmt_vn);
}
