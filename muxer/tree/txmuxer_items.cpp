/*
 * Turns a services list into rows of the multiplexer's output tree and turns the edited rows back
 * into record lists. Each load checks the list's magic, drops the old rows or values first and
 * then fills in new ones, so a null or foreign list leaves the branch empty or at its defaults. On
 * the way out, to_records walks the direct children in tree order and appends one new record per
 * matching row to a list the caller must free. Captions are derived from the current children and
 * fields, so they have to be refreshed after either changes. Parents own their child rows in the
 * usual Qt way, and the factory at the end builds the same row classes for list-image entries.
 */
#include "muxer/tree/txmuxer_items.h"

#include <cstdlib>
#include <cstring>

#include "core/service/svc_model.h"
#include "core/xdvb_io_params.h"
#include "dvb/desc/txdesc48_build.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/epg/tepg_scan_service_queries.h"
#include "dvb/widgets/dvb_service_icons.h"
#include "dvb/widgets/items/tsdt_service_params_dlg.h"
#include "dvb/widgets/tcolor_delg.h"

namespace {

// The multiplexer corrects the PCR of unmapped PIDs.
constexpr uint8_t kPcrOption = 1;

// Looks at direct children only and matches on the row type, so a ticked row deeper down does not
// count. With three rows of the type of which two are ticked, the result is 2; partially checked
// rows are left out.
int checked_children(const QTreeWidgetItem* item, int type)
{
    int n = 0;
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->type() == type && item->child(i)->checkState(0) == Qt::Checked)
            ++n;
    return n;
}

// Sets both rates to -1 rather than 0, which keeps "not measured" apart from a measured rate of
// zero.
void no_rates(txdvb_item* item)
{
    item->average_bitrate = -1;
    item->maximum_bitrate = -1;
}

}  // namespace

int txmuxer_item_count_children(const QTreeWidgetItem* item, int type)
{
    int n = 0;
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->type() == type)
            ++n;
    return n;
}

// ---- base and skeleton ----

txmuxer_item::txmuxer_item(int type, const txdvb_tree_context* context) : txdvb_item(type, context)
{
    // Qt gives a new tree item the drop flag by default, so it has to be taken away explicitly;
    // the other flags stay as the base class set them.
    setFlags(flags() & ~Qt::ItemIsDropEnabled);
}

txmuxer_item::~txmuxer_item()
{
    no_rates(this);
}

txmuxer_item_root::txmuxer_item_root(const txdvb_tree_context* context)
    : txmuxer_item(txmuxer_type_root, context)
{
}

void txmuxer_item_root::load(const svc_list* list)
{
    no_rates(this);
    // Reset before the list is checked, so a rejected list leaves default parameters instead of
    // those of the previous load.
    params = s_summary_out_params();
    if (!list || list->magic != SVC_LIST_MAGIC)
        return;
    params.ts_id = list->ts_id;
    params.org_net_id = list->org_net_id;
    // Both version numbers go through dvb_version_valid, while the two identifiers are copied as
    // they are.
    params.pat_vn = dvb_version_valid(list->pat_vn);
    params.sdt_vn = dvb_version_valid(list->sdt_vn);
}

// Searches the direct children by type on each call, so nothing cached can go stale; null until a
// programmes branch has been added.
QTreeWidgetItem* txmuxer_item_root::programmes_root() const
{
    for (int i = 0; i < childCount(); ++i)
        if (child(i)->type() == txmuxer_type_root_programms)
            return child(i);
    return nullptr;
}

void txmuxer_item_root::update_caption()
{
    set_text_silently(caption_column, tcolor_delg::output_stream_caption());
}

txmuxer_item_root_programms::txmuxer_item_root_programms(const txdvb_tree_context* context)
    : txmuxer_item(txmuxer_type_root_programms, context)
{
}

void txmuxer_item_root_programms::load(const svc_list* list)
{
    // The old rows go before the list is checked, so loading null empties the branch.
    txmuxer_item_clear_children(this);
    no_rates(this);
    if (!list || list->magic != SVC_LIST_MAGIC)
        return;
    QList<QTreeWidgetItem*> rows;
    for (const clist_item* it = list->services; it; it = clist_next(it)) {
        const svc_service* s = svc_item_service(it);
        if (!s)
            break;
        // A record that yields no row is skipped and the loop goes on, unlike an entry that is not
        // a service, which ends it.
        if (txmuxer_item_program* p = txmuxer_item_program_from_record(s, tree_context()))
            rows << p;
    }
    if (rows.isEmpty())
        return;
    // Captioned before they join the tree: written in place, every text would notify the view.
    for (QTreeWidgetItem* row : rows)
        ttreewidget_item_refresh(static_cast<txdvb_item*>(row), true, true);
    addChildren(rows);
    // Qt ignores setExpanded on an item that is not yet in a tree widget, so this branch must have
    // been added to the view before it is loaded.
    setExpanded(true);
}

// Builds the list through an appender that writes to the local head pointer, so the result stays
// null when no programme yields a record. Identifiers and the version choice are handed unchanged
// to each programme's to_record.
clist_item* txmuxer_item_root_programms::to_records(uint16_t ts_id, uint16_t org_net_id,
                                                    bool next_versions) const
{
    clist_item* list = nullptr;
    svc_list_appender out(&list);
    for (int i = 0; i < childCount(); ++i) {
        const auto* p = dynamic_cast<const txmuxer_item_program*>(child(i));
        if (!p)
            continue;
        svc_service* s = p->to_record(ts_id, org_net_id, next_versions);
        // A non-zero result from add means the list did not take the record, so it is still owned
        // here and has to be freed.
        if (s && out.add(s) != 0)
            svc_service_free(s);
    }
    return list;
}

int txmuxer_item_root_programms::checked_count() const
{
    return checked_children(this, txdvb_type_program);
}

QTreeWidgetItem* txmuxer_item_root_programms::programmes_root() const
{
    // The node interface is const but hands out a mutable item, hence the cast; this branch is its
    // own programmes root.
    return const_cast<txmuxer_item_root_programms*>(this);
}

void txmuxer_item_root_programms::update_caption()
{
    set_text_silently(caption_column,
                      tcolor_delg::muxer_programmes_root_caption(
                          checked_count(), txmuxer_item_count_children(this, txdvb_type_program)));
}

txmuxer_item_root_expairs::txmuxer_item_root_expairs(const txdvb_tree_context* context)
    : txmuxer_item(txmuxer_type_root_expairs, context)
{
}

void txmuxer_item_root_expairs::load(const svc_list* list)
{
    txmuxer_item_clear_children(this);
    no_rates(this);
    if (!list || list->magic != SVC_LIST_MAGIC)
        return;
    QList<QTreeWidgetItem*> rows;
    for (const clist_item* it = list->pidpairs; it; it = clist_next(it)) {
        const svc_pidpair* p = svc_item_pidpair(it);
        if (!p)
            break;
        rows << new txmuxer_item_expair(tree_context(), p);
    }
    // Rows join with their check state already set by the constructor, but their caption text
    // comes from update_caption.
    if (!rows.isEmpty())
        addChildren(rows);
}

// Each row is written from its pair except for the enabled flag, which is read from the check box.
// Unticked pairs are therefore kept in the list with enabled 0 rather than left out.
clist_item* txmuxer_item_root_expairs::to_records() const
{
    clist_item* list = nullptr;
    svc_list_appender out(&list);
    for (int i = 0; i < childCount(); ++i) {
        const auto* row = dynamic_cast<const txmuxer_item_expair*>(child(i));
        if (!row)
            continue;
        svc_pidpair* p = svc_pidpair_new();
        if (!p)
            continue;
        p->enabled = row->is_checked() ? 1 : 0;
        p->is_pcr = row->pair.is_pcr ? 1 : 0;
        p->in = uint8_t(row->pair.in);
        p->ipid = row->pair.ipid;
        p->pid = row->pair.pid;
        if (out.add(p) != 0)
            svc_pidpair_free(p);
    }
    return list;
}

int txmuxer_item_root_expairs::checked_count() const
{
    return checked_children(this, txmuxer_type_expair);
}

void txmuxer_item_root_expairs::update_caption()
{
    const int total = txmuxer_item_count_children(this, txmuxer_type_expair);
    // Without pairs there is nothing left to measure, so rates from earlier rows must not stay on
    // display.
    if (total == 0)
        ttreewidget_item_clear_bitrates(this, false, true);
    set_text_silently(caption_column,
                      tcolor_delg::muxer_expairs_root_caption(checked_count(), total));
}

txmuxer_item_tables10_parent::txmuxer_item_tables10_parent(const txdvb_tree_context* context)
    : txmuxer_item(txmuxer_type_tables10_parent, context)
{
}

void txmuxer_item_tables10_parent::update_caption()
{
    set_text_silently(caption_column, tcolor_delg::pid10_tables_caption());
}

txmuxer_item_tables14_parent::txmuxer_item_tables14_parent(const txdvb_tree_context* context)
    : txmuxer_item(txmuxer_type_tables14_parent, context)
{
}

void txmuxer_item_tables14_parent::update_caption()
{
    set_text_silently(caption_column, tcolor_delg::pid14_tables_caption());
}

txmuxer_item_bitrate_only::txmuxer_item_bitrate_only(int type, const txdvb_tree_context* context)
    : txmuxer_item(type, context)
{
}

void txmuxer_item_bitrate_only::update_caption()
{
    QString text;
    switch (type()) {
    case txmuxer_type_pat_boudrate: text = tcolor_delg::bitrate_only_caption(QStringLiteral("PAT")); break;
    case txmuxer_type_pmt_boudrate: text = tcolor_delg::pmt_bitrate_caption(); break;
    case txmuxer_type_sdt_boudrate: text = tcolor_delg::bitrate_only_caption(QStringLiteral("SDT")); break;
    // Every type without a case of its own is captioned as EPG, which is how the derived EPG row
    // gets its text. A new rate-only type needs its own case here.
    default: text = tcolor_delg::bitrate_only_caption(QStringLiteral("EPG")); break;
    }
    set_text_silently(caption_column, text);
}

txmuxer_item_epg_boudrate_one_pid::txmuxer_item_epg_boudrate_one_pid(
    uint16_t pid, const txdvb_tree_context* context)
    : txmuxer_item(txmuxer_type_epg_boudrate_one_pid, context), m_pid(pid)
{
}

void txmuxer_item_epg_boudrate_one_pid::update_caption()
{
    set_text_silently(caption_column, QStringLiteral("%1 %2").arg(tcolor_delg::pid_label(),
                                                                  tcolor_delg::pid_value_html(m_pid)));
}

txmuxer_item_epg_boudrate::txmuxer_item_epg_boudrate(const txdvb_tree_context* context)
    : txmuxer_item_bitrate_only(txmuxer_type_epg_boudrate, context)
{
}

// Only stores the list; the child rows keep showing the old PIDs until rebuild runs.
void txmuxer_item_epg_boudrate::set_pids(const QList<uint16_t>& pids)
{
    m_pids = pids;
}

// Replaces all child rows from the stored PIDs. Duplicates are not merged: a list of 18, 18, 20
// gives three rows.
void txmuxer_item_epg_boudrate::rebuild()
{
    txmuxer_item_clear_children(this);
    if (m_pids.isEmpty())
        return;
    QList<QTreeWidgetItem*> rows;
    for (uint16_t pid : m_pids) {
        auto* row = new txmuxer_item_epg_boudrate_one_pid(pid, tree_context());
        row->update_caption();
        rows << row;
    }
    addChildren(rows);
    expand_subtree(true, true);
}

txmuxer_item_root_tables::txmuxer_item_root_tables(const txdvb_tree_context* context)
    : txmuxer_item(txmuxer_type_root_tables, context)
{
    m_cat = new txdvb_item_root_cat(context);
    m_tables10 = new txmuxer_item_tables10_parent(context);
    m_nit_actual = new txdvb_item_root_nit(nullptr, true, context);
    m_nit_other = new txdvb_item_root_nit(nullptr, false, context);
    // The groups are filled before they are attached below, and from then on the tree owns the
    // rows. The member pointers are plain shortcuts, valid as long as the rows stay in place.
    m_tables10->addChildren({m_nit_actual, m_nit_other});
    m_pat = new txmuxer_item_bitrate_only(txmuxer_type_pat_boudrate, context);
    m_pmt = new txmuxer_item_bitrate_only(txmuxer_type_pmt_boudrate, context);
    m_sdt = new txmuxer_item_bitrate_only(txmuxer_type_sdt_boudrate, context);
    m_epg = new txmuxer_item_epg_boudrate(context);
    m_tables14 = new txmuxer_item_tables14_parent(context);
    m_tot = new txdvb_item_root_tot(nullptr, context);
    m_tables14->addChild(m_tot);
    addChildren({m_cat, m_tables10, m_pat, m_pmt, m_sdt, m_epg, m_tables14});
}

void txmuxer_item_root_tables::load(const svc_list* list)
{
    for (txdvb_item* row : std::initializer_list<txdvb_item*>{this, m_tables10, m_tables14, m_pat,
                                                              m_pmt, m_sdt, m_epg})
        no_rates(row);
    // Removes the per-PID rows but not the stored PID list, so a later rebuild would bring the
    // same rows back.
    txmuxer_item_clear_children(m_epg);
    const bool valid = list && list->magic == SVC_LIST_MAGIC;
    // An invalid list is passed on as null tables, so the table rows are still told to load and
    // the list's pointers are never read.
    m_cat->load_table(valid ? list->cat : nullptr);
    m_nit_actual->load(valid ? list->nit_actual : nullptr);
    m_nit_other->load(valid ? list->nit_other : nullptr);
    m_tot->load_desc_loop(valid ? list->tot : nullptr);
    // Remembers that the list held the table even if it was empty, which the rows alone could not
    // tell afterwards. Each flag is assigned on every load, so none survives from an earlier list.
    m_had_cat = valid && list->cat && list->cat->magic == SVC_CAT_MAGIC;
    m_had_nit_actual = valid && list->nit_actual && list->nit_actual->magic == SVC_NIT_MAGIC;
    m_had_nit_other = valid && list->nit_other && list->nit_other->magic == SVC_NIT_MAGIC;
    m_had_tot = valid && list->tot && list->tot->magic == SVC_TOT_MAGIC;
}

bool txmuxer_item_root_tables::carries_cat() const
{
    return m_had_cat || m_cat->childCount() > 0;
}

bool txmuxer_item_root_tables::carries_nit(bool actual) const
{
    const txdvb_item_root_nit* nit = actual ? m_nit_actual : m_nit_other;
    // For a NIT absent from the list, a network id of 0 with no descriptors and no transponders
    // gives false; setting the id to 1 or adding one descriptor is enough to give true.
    return (actual ? m_had_nit_actual : m_had_nit_other) ||
           nit->network_id_item()->network_id() != 0 || nit->desc_root()->childCount() > 0 ||
           nit->transponders_root()->childCount() > 0;
}

bool txmuxer_item_root_tables::carries_tot() const
{
    return m_had_tot || m_tot->childCount() > 0;
}

void txmuxer_item_root_tables::set_epg_pids(const QList<uint16_t>& pids)
{
    m_epg->set_pids(pids);
    m_epg->rebuild();
}

void txmuxer_item_root_tables::update_caption()
{
    set_text_silently(caption_column, tcolor_delg::tables_root_caption());
}

// ---- unmapped-PID pairs ----

txmuxer_item_expair::txmuxer_item_expair(const txdvb_tree_context* context,
                                         const svc_pidpair* record)
    : txmuxer_item(txmuxer_type_expair, context), pair(kPcrOption)
{
    // Added to the current flags, so the drop flag cleared by the base constructor stays cleared.
    setFlags(flags() | Qt::ItemIsDragEnabled);
    set_pair(record);
    // Must follow set_pair, which decides is_runned; with a null record the box shows the pair's
    // initial value.
    set_checked_silently(pair.is_runned);
}

// A null or foreign record leaves the pair untouched, so the constructor can pass its default
// argument straight in. The two flags are reduced to 0 or 1, so an enabled value of 4 is stored as
// 1.
void txmuxer_item_expair::set_pair(const svc_pidpair* record)
{
    if (!record || record->magic != SVC_PIDPAIR_MAGIC)
        return;
    pair.is_runned = record->enabled ? 1 : 0;
    pair.is_pcr = record->is_pcr ? 1 : 0;
    pair.in = record->in;
    pair.ipid = record->ipid;
    pair.pid = record->pid;
}

void txmuxer_item_expair::update_caption()
{
    // Overwrites the check box from the pair, so a new state has to be in is_runned before the
    // caption is refreshed.
    set_checked_silently(pair.is_runned);
    set_text_silently(caption_column, tcolor_delg::expair_caption(pair.pid, pair.ipid, pair.in,
                                                                  pair.is_pcr, true));
}

int txmuxer_item_clear_children(QTreeWidgetItem* item)
{
    if (!item || item->childCount() == 0)
        return 0;
    bool checked = false;
    // Detaches all rows in one step, so the loop deletes items that no longer belong to the parent
    // and the child list cannot shift under it.
    const QList<QTreeWidgetItem*> rows = item->takeChildren();
    for (QTreeWidgetItem* row : rows) {
        // Read before the delete, and once true it stays true: one ticked row among five gives 2,
        // five unticked rows give 3.
        checked = checked || row->checkState(0) == Qt::Checked;
        delete row;
    }
    return checked ? 2 : 3;
}

// ---- list-image entries ----

txdvb_item* txmuxer_image_entry_factory::new_programme(
    const s_program_params& params, const txdvb_tree_context* context,
    const QList<txdvb_item_xdesc*>& pmt_descriptors,
    const QList<txdvb_item_xdesc*>& sdt_descriptors, const QList<txdvb_item*>& streams) const
{
    // Starts from the lines the programme row creates for itself and hangs the given descriptors
    // and streams below them, which passes their ownership to the tree.
    auto* row = new txmuxer_item_program(params, context);
    for (txdvb_item_xdesc* d : pmt_descriptors)
        row->pmt_item()->addChild(d);
    for (txdvb_item_xdesc* d : sdt_descriptors)
        row->sdt_item()->addChild(d);
    for (txdvb_item* s : streams) {
        if (s && s->type() == txmuxer_type_stream)
            row->stream_parent()->addChild(s);
        else
            delete s;
    }
    return row;
}

txdvb_item* txmuxer_image_entry_factory::new_stream(const s_stream_params& params,
                                                    const txdvb_tree_context* context,
                                                    const QList<txdvb_item_xdesc*>& descriptors) const
{
    auto* row = new txmuxer_item_stream(params, context);
    for (txdvb_item_xdesc* d : descriptors)
        row->addChild(d);
    return row;
}

txdvb_item* txmuxer_image_entry_factory::new_pair(const s_ex_pidpair& params,
                                                  const txdvb_tree_context* context) const
{
    // Created without a record, so the constructor sets the box from the pair's initial value; it
    // has to be set again once the fields are copied.
    auto* row = new txmuxer_item_expair(context);
    row->pair.ipid = params.ipid;
    row->pair.pid = params.pid;
    row->pair.in = params.in;
    row->pair.is_runned = params.is_runned;
    row->pair.is_pcr = params.is_pcr;
    row->set_checked_silently(row->pair.is_runned);
    return row;
}

const txmuxer_image_entry_factory& txmuxer_image_entry_factory::instance()
{
    // Created on first use and shared by all callers, which works because the factory holds no
    // state.
    static const txmuxer_image_entry_factory factory;
    return factory;
}
