// Which PIDs each row of the output stands for when the rates are measured.

#include <QTreeWidgetItem>

#include "core/dvb_pid.h"
#include "muxer/tree/txmuxer_items.h"
#include "muxer/tree/txmuxer_tree.h"
#include "muxer/tree/txmuxer_tree_impl.h"

namespace {

using Baudrates::BaudUnit;
using Baudrates::BaudUnitId;
using Baudrates::BaudUnitIds;
using Baudrates::BaudUnitsMap;

constexpr int kOutputSide = -1;  // a table the multiplexer makes itself

BaudUnitId unit_id(int input, uint16_t pid)
{
    // The cast turns kOutputSide (-1) into 0xFFFFFFFF, so a PID the multiplexer makes itself never
    // equals the same PID number arriving on input 0, 1 and so on.
    return BaudUnitId(uint32_t(input), pid, 0);
}

void add(BaudUnitsMap& units, QTreeWidgetItem* row, const BaudUnitIds& ids)
{
    Baudrates::insertUnit(units, BaudUnit(row, ids));
}

void add(BaudUnitsMap& units, QTreeWidgetItem* row, const BaudUnitId& id)
{
    Baudrates::insertUnit(units, BaudUnit(row, id));
}

// The descriptor units of a loop, merged into the map; their ids into the set when given.
void add_desc_units(const QTreeWidgetItem* loop, BaudUnitsMap& units, BaudUnitIds* ids)
{
    // Collected into a map of its own first: taking the ids straight from units would also pick up
    // the rows that were already there.
    BaudUnitsMap found;
    txdvb_item::collect_desc_pids(loop, found);
    if (ids)
        Baudrates::collectUnitIds(*ids, found);
    Baudrates::mergeUnits(units, found);
}

bool is_checked(const QTreeWidgetItem* row)
{
    return row->checkState(0) == Qt::Checked;
}

// The pair gets its own unit whether checked or not; the check mark only decides if its ids count
// in the group's total. A PID above dvb_highest_pid gives no unit.
void pair_units(txmuxer_item_expair* pair, BaudUnitsMap& units, BaudUnitIds& group)
{
    units.clear();
    if (pair->pair.ipid <= dvb_highest_pid)
        add(units, pair, unit_id(pair->pair.in, pair->pair.ipid));
    if (is_checked(pair))
        Baudrates::collectUnitIds(group, units);
}

void stream_units(txmuxer_item_stream* stream, BaudUnitsMap& units, BaudUnitIds& group)
{
    units.clear();
    // The descriptor units under the stream are gathered along with the stream's own PID, so a
    // checked stream brings both into the group's ids.
    txdvb_item::collect_desc_pids(stream, units);
    const s_stream_params key = stream->pid_key();
    if (key.ipid <= dvb_highest_pid)
        add(units, stream, unit_id(key.in, key.ipid));
    if (is_checked(stream))
        Baudrates::collectUnitIds(group, units);
}

// A group row over its children's units, when its checked children gave any.
template <typename Child, typename Collect>
void group_units(QTreeWidgetItem* group, Collect collect, BaudUnitsMap& units, BaudUnitIds& ids)
{
    // Clears units but not ids, so the caller must pass an empty id set or the group row would
    // also stand for foreign PIDs. The collect callback adds to ids only for checked children,
    // while the units of unchecked children are still merged and keep their own rates.
    units.clear();
    for (int i = 0; i < group->childCount(); ++i) {
        auto* child = dynamic_cast<Child*>(group->child(i));
        if (!child)
            continue;
        BaudUnitsMap own;
        collect(child, own, ids);
        Baudrates::mergeUnits(units, own);
    }
    // With no checked child the group row gets no unit at all, not an empty one.
    if (!ids.empty())
        add(units, group, ids);
}

void programme_units(txmuxer_item_program* p, BaudUnitsMap& units, BaudUnitIds& group)
{
    units.clear();
    BaudUnitIds own;
    BaudUnitsMap lines;
    add_desc_units(p->sdt_item(), lines, nullptr);
    const s_program_params& params = p->params();
    // The PMT is made by the multiplexer and so is keyed to the output side, while the PCR below
    // is keyed to the input it comes from and its PID there. The null PID and anything above it is
    // left out of both.
    if (params.pmt_p < dvb_null_pid)
        add(lines, p->pmt_item(), unit_id(kOutputSide, params.pmt_p));
    add_desc_units(p->pmt_item(), lines, nullptr);
    if (params.ipcr_p < dvb_null_pid)
        add(lines, p->pcr_item(), unit_id(params.in, params.ipcr_p));
    Baudrates::collectUnitIds(own, lines);
    Baudrates::mergeUnits(units, lines);
    // The stream list stands for its streams alone; the programme takes them on top of its lines.
    BaudUnitsMap streams;
    BaudUnitIds stream_ids;
    // A separate map is needed because group_units clears the one it gets: passing units here
    // would drop the lines merged just above.
    group_units<txmuxer_item_stream>(p->stream_parent(), stream_units, streams, stream_ids);
    Baudrates::mergeUnits(units, streams);
    // The ids form a set, so a PCR carried inside a stream, say input 0 PID 100 for both, counts
    // once in the programme's total. Unchecked streams are not in stream_ids.
    own.insert(stream_ids.begin(), stream_ids.end());
    add(units, p, own);
    // An unchecked programme keeps its own unit but adds nothing to the list above it.
    if (is_checked(p))
        group.insert(own.begin(), own.end());
}

}  // namespace

void txmuxer_tree_impl::tables_units(BaudUnitsMap& units, BaudUnitIds& ids) const
{
    units.clear();
    txmuxer_item_root_tables* t = m_tables;
    BaudUnitIds own;
    // A table row taken out of the tree is not sent, so it is not measured.
    const bool cat = t->cat()->parent();
    // Both NIT tables go out on one PID, so either row being in the tree is enough to measure it.
    const bool nit = t->nit_actual()->parent() || t->nit_other()->parent();
    const bool tot = t->tot()->parent();
    BaudUnitsMap part;
    if (cat) {
        t->cat()->collect_pids(part);
        Baudrates::mergeUnits(units, part);
    }
    for (txdvb_item_root_nit* root : {t->nit_actual(), t->nit_other()}) {
        if (!root->parent())
            continue;
        root->collect_pids(part);
        Baudrates::mergeUnits(units, part);
    }
    if (tot)
        add_desc_units(t->tot(), units, nullptr);
    // From here on own gathers the PIDs of the tables themselves, which become the unit of the
    // tables row at the end.
    if (cat)
        own.insert(unit_id(kOutputSide, SVC_PID_CAT));
    if (nit) {
        own.insert(unit_id(kOutputSide, SVC_PID_NIT));
        add(units, t->tables10(), unit_id(kOutputSide, SVC_PID_NIT));
    }
    if (tot) {
        own.insert(unit_id(kOutputSide, SVC_PID_TOT));
        add(units, t->tables14(), unit_id(kOutputSide, SVC_PID_TOT));
    }
    // The PAT and, further down, the SDT are measured without a condition, unlike the CAT, NIT and
    // TOT.
    add(units, t->pat(), unit_id(kOutputSide, SVC_PID_PAT));
    own.insert(unit_id(kOutputSide, SVC_PID_PAT));
    // The PMT row gets a unit only while the tables hang under the root and the programmes are its
    // first child. It then covers the PMT PIDs of the checked programmes; otherwise these PIDs
    // stay out of the tables' total.
    if (t->parent() == m_root && m_root->child(0) == m_programmes) {
        BaudUnitIds pmts;
        for (int i = 0; i < m_programmes->childCount(); ++i) {
            auto* p = dynamic_cast<txmuxer_item_program*>(m_programmes->child(i));
            if (p && is_checked(p) && p->params().pmt_p <= dvb_highest_pid)
                pmts.insert(unit_id(kOutputSide, p->params().pmt_p));
        }
        add(units, t->pmt(), pmts);
        own.insert(pmts.begin(), pmts.end());
    }
    add(units, t->sdt(), unit_id(kOutputSide, SVC_PID_SDT));
    own.insert(unit_id(kOutputSide, SVC_PID_SDT));
    txmuxer_item_epg_boudrate* epg = t->epg();
    const QList<uint16_t> pids = epg->pids();
    // With no EPG PIDs the EPG row gets no unit. Otherwise it stands for all of them together, and
    // each child row for its own PID.
    if (!pids.isEmpty()) {
        BaudUnitIds epg_ids;
        for (uint16_t pid : pids)
            epg_ids.insert(unit_id(kOutputSide, pid));
        add(units, epg, epg_ids);
        own.insert(epg_ids.begin(), epg_ids.end());
        for (int i = 0; i < epg->childCount(); ++i)
            if (auto* one = dynamic_cast<txmuxer_item_epg_boudrate_one_pid*>(epg->child(i)))
                add(units, one, unit_id(kOutputSide, one->pid()));
    }
    add(units, t, own);
    // Taken from the whole map and not from own, so the PIDs found in the CAT, NIT and TOT
    // descriptors reach the caller's total as well.
    Baudrates::collectUnitIds(ids, units);
}

// Builds the three branches one after another and keeps the ids of each in its own set, because
// group_units would otherwise give a branch row the PIDs of the branch before it. The map part can
// be reused, since both helpers clear it first. The root comes last, when the union of the three
// sets is complete.
void txmuxer_tree_impl::baud_units(BaudUnitsMap& units) const
{
    units.clear();
    BaudUnitIds all;
    BaudUnitsMap part;
    BaudUnitIds programmes;
    group_units<txmuxer_item_program>(m_programmes, programme_units, part, programmes);
    Baudrates::mergeUnits(units, part);
    all.insert(programmes.begin(), programmes.end());
    BaudUnitIds tables;
    tables_units(part, tables);
    Baudrates::mergeUnits(units, part);
    all.insert(tables.begin(), tables.end());
    BaudUnitIds pairs;
    group_units<txmuxer_item_expair>(m_expairs, pair_units, part, pairs);
    Baudrates::mergeUnits(units, part);
    all.insert(pairs.begin(), pairs.end());
    add(units, m_root, all);
}

void txmuxer_tree_impl::set_epg_pids(const QList<uint16_t>& pids)
{
    m_tables->set_epg_pids(pids);
}

void txmuxer_tree_impl::clear_bitrates()
{
    ttreewidget_item_clear_bitrates(m_root, true, true);
}

void txmuxer_tree::baud_units(Baudrates::BaudUnitsMap& units) const
{
    m_impl->baud_units(units);
}

void txmuxer_tree::set_epg_pids(const QList<uint16_t>& pids)
{
    m_impl->set_epg_pids(pids);
}

void txmuxer_tree::clear_bitrates()
{
    m_impl->clear_bitrates();
}
