/*
 * Builds the NIT part of the tree and turns it back into records. A group row holds up to two NIT
 * rows, actual and other; each has three fixed children for the network id, the network
 * descriptors and the transponders, and each transponder has its own id and descriptor rows.
 * Loading runs from the top down through the svc records, while nit_record and transport_list
 * collect the same data from the rows. Fixed children are made before any loading, because the
 * parent keeps plain pointers to them and uses them without checks.
 */
#include "dvb/widgets/items/txdvb_item_root_nit.h"

#include "core/dvb_pid.h"
#include "core/service/svc_model.h"
#include "core/xdvb_io_params.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/widgets/items/txdvb_item_root_cat.h"
#include "dvb/widgets/tcolor_delg.h"

txdvb_item_nit_network_id::txdvb_item_nit_network_id(uint16_t network_id,
                                                     const txdvb_tree_context* context)
    : txdvb_item(txdvb_type_nit_network_id, context), m_network_id(network_id)
{
}

void txdvb_item_nit_network_id::update_caption()
{
    set_text_silently(caption_column, tcolor_delg::network_id_caption(m_network_id));
}

txdvb_item_nit_root_desc::txdvb_item_nit_root_desc(const clist_item* descs,
                                                   const txdvb_tree_context* context)
    : txdvb_item_xdesc_parent(txdvb_type_nit_root_desc, txdvb_ctx_nit, context)
{
    add_desc_items(descs);
}

void txdvb_item_nit_root_desc::update_caption()
{
    set_text_silently(caption_column, tcolor_delg::nit_desc_root_caption(childCount()));
}

txdvb_item_nit_transponder_org_nw_id::txdvb_item_nit_transponder_org_nw_id(
    uint16_t original_network_id, const txdvb_tree_context* context)
    : txdvb_item(txdvb_type_nit_transponder_org_nw_id, context), m_id(original_network_id)
{
}

void txdvb_item_nit_transponder_org_nw_id::update_caption()
{
    set_text_silently(caption_column, tcolor_delg::original_network_id_caption(m_id));
}

txdvb_item_nit_transponder_root_desc::txdvb_item_nit_transponder_root_desc(
    const txdvb_tree_context* context)
    : txdvb_item_xdesc_parent(txdvb_type_nit_transponder_root_desc, txdvb_ctx_nit, context)
{
}

void txdvb_item_nit_transponder_root_desc::update_caption()
{
    set_text_silently(caption_column, tcolor_delg::transponder_desc_root_caption(childCount()));
}

txdvb_item_nit_transponder::txdvb_item_nit_transponder(const svc_transport* record,
                                                       const txdvb_tree_context* context)
    : txdvb_item(txdvb_type_nit_transponder, context)
{
    // The child rows are made even for a missing or foreign record, so get_ids and
    // transport_record work on such a row too.
    create_children();
    if (!record || record->magic != SVC_TRANSPORT_MAGIC)
        return;
    m_org_nw_id->set_original_network_id(record->org_net_id);
    m_ts_id = record->ts_id;
    m_desc_root->add_desc_items(record->descs);
}

txdvb_item_nit_transponder::txdvb_item_nit_transponder(const ids& ids,
                                                       const txdvb_tree_context* context)
    : txdvb_item(txdvb_type_nit_transponder, context)
{
    create_children();
    // Refreshing from the constructor works because the object already has this class's type here,
    // so the virtual update_caption is the one below.
    set_ids(ids, true);
}

// Call it once per row, from the constructor. addChild hands the rows to this item, so the two
// members do not own them and must not be deleted separately.
void txdvb_item_nit_transponder::create_children()
{
    m_org_nw_id = new txdvb_item_nit_transponder_org_nw_id(0, tree_context());
    m_desc_root = new txdvb_item_nit_transponder_root_desc(tree_context());
    addChild(m_org_nw_id);
    addChild(m_desc_root);
}

txdvb_item_nit_transponder::ids txdvb_item_nit_transponder::get_ids() const
{
    return {m_ts_id, m_org_nw_id->original_network_id()};
}

void txdvb_item_nit_transponder::set_ids(const ids& ids, bool refresh)
{
    m_ts_id = ids.transport_stream_id;
    m_org_nw_id->set_original_network_id(ids.original_network_id);
    // The refresh is recursive because the original network id is displayed by a child row; the
    // bitrate column is not touched. A caller that passes false has to update the captions itself.
    if (refresh)
        ttreewidget_item_refresh(this, true, false);
}

// The ids come from two places, this row and its id child, and the descriptors from the descriptor
// group. The caller owns the result and frees it with svc_transport_free; null means that no
// record could be allocated.
svc_transport* txdvb_item_nit_transponder::transport_record() const
{
    svc_transport* record = svc_transport_new();
    if (!record)
        return nullptr;
    record->ts_id = m_ts_id;
    record->org_net_id = m_org_nw_id->original_network_id();
    record->descs = txdvb_item::desc_list_record(m_desc_root);
    return record;
}

void txdvb_item_nit_transponder::update_caption()
{
    set_text_silently(caption_column, tcolor_delg::transponder_caption(m_ts_id));
}

txdvb_item_nit_root_transponders::txdvb_item_nit_root_transponders(
    const clist_item* transports, const txdvb_tree_context* context)
    : txdvb_item(txdvb_type_nit_root_transponders, context)
{
    load(transports);
}

void txdvb_item_nit_root_transponders::load(const clist_item* transports)
{
    // Old rows go first, so a load replaces the list instead of extending it, and a null list just
    // empties the group.
    delete_children();
    for (const clist_item* it = transports; it; it = clist_next(it)) {
        const svc_transport* record = svc_item_transport(it);
        // The first item that yields no transport ends the loading: if the second of three items
        // is such a one, only one row is made.
        if (!record)
            break;
        addChild(new txdvb_item_nit_transponder(record, tree_context()));
    }
}

// Rebuilds the list in row order. With no transponder rows it stays null, the same form that load
// accepts as an empty list.
clist_item* txdvb_item_nit_root_transponders::transport_list() const
{
    clist_item* list = nullptr;
    svc_list_appender transports(&list);
    for (int i = 0; i < childCount(); ++i) {
        if (child(i)->type() != txdvb_type_nit_transponder)
            continue;
        const auto* row = dynamic_cast<const txdvb_item_nit_transponder*>(child(i));
        svc_transport* record = row ? row->transport_record() : nullptr;
        // When add fails, the list has not taken the record, so it is freed here and the remaining
        // rows are still tried.
        if (record && transports.add(record) != 0)
            svc_transport_free(record);
    }
    return list;
}

void txdvb_item_nit_root_transponders::update_caption()
{
    set_text_silently(caption_column, tcolor_delg::transponders_root_caption(childCount()));
}

// The choice between actual and other is stored only as the row type, which is_nit_actual and
// nit_root read later. The children must exist before load, since load begins by clearing them.
txdvb_item_root_nit::txdvb_item_root_nit(const svc_nit* record, bool actual,
                                         const txdvb_tree_context* context)
    : txdvb_item(actual ? txdvb_type_nit_actual : txdvb_type_nit_other, context)
{
    create_children();
    load(record);
}

void txdvb_item_root_nit::create_children()
{
    m_network_id = new txdvb_item_nit_network_id(0, tree_context());
    // The groups start empty with null lists; load fills them afterwards, so the constructor and
    // later reloads share one path.
    m_desc_root = new txdvb_item_nit_root_desc(nullptr, tree_context());
    m_transponders = new txdvb_item_nit_root_transponders(nullptr, tree_context());
    addChild(m_network_id);
    addChild(m_desc_root);
    addChild(m_transponders);
}

// Empties the two groups but keeps the three fixed rows. Calling delete_children on this row
// instead would leave the member pointers dangling.
void txdvb_item_root_nit::clear()
{
    m_version = 0;
    m_network_id->set_network_id(0);
    m_desc_root->delete_children();
    m_transponders->delete_children();
}

void txdvb_item_root_nit::load(const svc_nit* record)
{
    // Clearing comes before the check, so a missing or foreign record leaves an empty NIT with
    // version 0 and network id 0 rather than the previous content.
    clear();
    if (!record || record->magic != SVC_NIT_MAGIC)
        return;
    m_version = record->nit_vn;
    m_network_id->set_network_id(record->net_id);
    m_desc_root->add_desc_items(record->descs);
    m_transponders->load(record->transports);
}

// Passing next puts the following version number into the record while m_version stays as it is,
// so asking twice gives the same number. The caller owns the record together with both lists.
svc_nit* txdvb_item_root_nit::nit_record(bool next) const
{
    svc_nit* record = svc_nit_new();
    if (!record)
        return nullptr;
    record->nit_vn = next ? dvb_version_next(m_version) : dvb_version_valid(m_version);
    record->net_id = m_network_id->network_id();
    record->descs = txdvb_item::desc_list_record(m_desc_root);
    record->transports = m_transponders->transport_list();
    return record;
}

void txdvb_item_root_nit::collect_pids(Baudrates::BaudUnitsMap& units)
{
    units.clear();
    // This call clears the map it is given, so it can write straight into units only because it
    // comes first.
    txdvb_item::collect_desc_pids(m_desc_root, units);
    for (int i = 0; i < m_transponders->childCount(); ++i) {
        if (m_transponders->child(i)->type() != txdvb_type_nit_transponder)
            continue;
        const auto* row = dynamic_cast<const txdvb_item_nit_transponder*>(m_transponders->child(i));
        if (!row)
            continue;
        // Each transponder collects into its own map and is then merged; passing units directly
        // would wipe what was gathered before. The unit of the NIT's own PID is not added here but
        // once in the group row.
        Baudrates::BaudUnitsMap one;
        txdvb_item::collect_desc_pids(row->desc_root(), one);
        Baudrates::mergeUnits(units, one);
    }
}

void txdvb_item_root_nit::update_caption()
{
    // The count is read from the transponder group, so this caption has to be rebuilt after
    // transponders are added or removed.
    set_text_silently(caption_column,
                      tcolor_delg::nit_root_caption(is_nit_actual(), m_transponders->childCount()));
}

void txdvb_item_root_nit::on_reset()
{
    clear();
}

txdvb_item_table10_parent::txdvb_item_table10_parent(const txdvb_tree_context* context)
    : txdvb_item(txdvb_type_table10_parent, context)
{
}

// Makes the group only if at least one valid NIT is present, so an empty group is never created
// here. A list with just nit_other gives a group with a single child.
txdvb_item_table10_parent* txdvb_item_table10_parent::create(const svc_list* list,
                                                             const txdvb_tree_context* context)
{
    if (!list || list->magic != SVC_LIST_MAGIC)
        return nullptr;
    const auto is_nit = [](const svc_nit* n) { return n && n->magic == SVC_NIT_MAGIC; };
    const bool actual = is_nit(list->nit_actual);
    const bool other = is_nit(list->nit_other);
    if (!actual && !other)
        return nullptr;
    auto* group = new txdvb_item_table10_parent(context);
    // The children take the group's own context, which is filled in even when the context argument
    // is null.
    if (actual)
        group->addChild(new txdvb_item_root_nit(list->nit_actual, true, group->tree_context()));
    if (other)
        group->addChild(new txdvb_item_root_nit(list->nit_other, false, group->tree_context()));
    return group;
}

// Searches by type rather than position, because either table may be absent: with only the other
// NIT present, it is child 0.
txdvb_item_root_nit* txdvb_item_table10_parent::nit_root(bool actual) const
{
    const int type = actual ? txdvb_type_nit_actual : txdvb_type_nit_other;
    for (int i = 0; i < childCount(); ++i)
        if (child(i)->type() == type)
            if (auto* root = dynamic_cast<txdvb_item_root_nit*>(child(i)))
                return root;
    return nullptr;
}

svc_nit* txdvb_item_table10_parent::nit_record(bool actual) const
{
    const txdvb_item_root_nit* root = nit_root(actual);
    // False asks for the current version, so reading a record this way does not advance it.
    return root ? root->nit_record(false) : nullptr;
}

void txdvb_item_table10_parent::collect_pids(Baudrates::BaudUnitsMap& units)
{
    units.clear();
    for (bool actual : {true, false}) {
        if (txdvb_item_root_nit* root = nit_root(actual)) {
            // collect_pids of a NIT row clears its argument, so each table needs a map of its own
            // before merging.
            Baudrates::BaudUnitsMap one;
            root->collect_pids(one);
            Baudrates::mergeUnits(units, one);
        }
    }
    // Both tables travel on the same PID, so it is entered once, under the group row. As with the
    // CAT, an output-side row uses input -1, stored as 4294967295.
    const auto input = uint32_t(txdvb_item_table_unit_input(this));
    Baudrates::insertUnit(units,
                          Baudrates::BaudUnit(this, Baudrates::BaudUnitId(input, SVC_PID_NIT, 0)));
}

void txdvb_item_table10_parent::update_caption()
{
    set_text_silently(caption_column, tcolor_delg::pid10_tables_caption());
}
