/*
 * Draws new programme numbers and output PIDs for the rows of the output tree and writes them
 * back. The entry point is remap, which lets the generators fill a queue of numbers and a queue of
 * PIDs, passes these to the apply functions and then refreshes and selects the changed rows in one
 * go. CA descriptors, streams, PCR lines and PMT lines are reduced to the same entry by from_item,
 * and apply switches on the same row types to put the PID back where that row keeps it. The order
 * of visit_descriptors decides which row gets to keep a contested PID. Queue entries hold plain
 * row pointers, so no queued row may be deleted between generation and apply.
 */
#include "muxer/tree/txmuxer_remapping.h"

#include <QCoreApplication>
#include <QTreeWidgetItem>

#include <memory>
#include <set>

#include "core/dvb_pid.h"
#include "core/dvb_tag.h"
#include "dvb/desc/tags/txdesc09.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/widgets/items/txdvb_item_root_cat.h"
#include "dvb/widgets/items/txdvb_item_root_nit.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"
#include "muxer/tree/txmuxer_checks.h"
#include "muxer/tree/txmuxer_items.h"
#include "muxer/tree/txmuxer_tree.h"
#include "muxer/tree/txmuxer_tree_impl.h"
#include "output/muxcheck/tcheck_translate_pids.h"
#include "output/muxcheck/txpids_generator.h"

namespace {

// The translation context of the report lines.
class txmuxer_remapping
{
    Q_DECLARE_TR_FUNCTIONS(txmuxer_remapping)
};

// Looks at the direct parent only, which is enough because the PCR and PMT lines are immediate
// children of their programme.
txmuxer_item_program* programme_above(const QTreeWidgetItem* item)
{
    QTreeWidgetItem* up = item ? item->parent() : nullptr;
    return up && up->type() == txdvb_type_program ? dynamic_cast<txmuxer_item_program*>(up)
                                                  : nullptr;
}

// Accepts a row only if it holds a valid CA descriptor that refers to an input PID below
// dvb_null_pid. One without such a reference has no source to key a new PID on and is left out of
// the remapping.
const txdvb_desc* ca_descriptor(const QTreeWidgetItem* item, uint16_t* ca_pid)
{
    const txdvb_desc* desc = txdvb_item_descriptor(item);
    if (!desc || desc->tag() != dvb_tag::ca || !desc->is_valid())
        return nullptr;
    // The parse comes first, so *ca_pid may already be written when null is returned; callers have
    // to go by the result.
    if (!desc->parse_ca(nullptr, ca_pid, nullptr) || desc->pid_ref().pid >= dvb_null_pid)
        return nullptr;
    return desc;
}

}  // namespace

bool txmuxer_pid_entry::from_item(QTreeWidgetItem* item, txmuxer_pid_entry* entry)
{
    if (!item || !entry)
        return false;
    // Filled locally and copied at the end, so *entry stays untouched whenever false is returned.
    txmuxer_pid_entry e;
    e.item = item;
    switch (item->type()) {
    case txdvb_type_xdesc: {
        uint16_t ca_pid = 0;
        const txdvb_desc* desc = ca_descriptor(item, &ca_pid);
        if (!desc)
            return false;
        // The input side comes from the reference attached to the descriptor, while the output PID
        // is the one parsed from its own bytes.
        e.ipid = desc->pid_ref().pid;
        e.in = desc->pid_ref().input_index;
        e.pid = ca_pid;
        break;
    }
    case txmuxer_type_stream: {
        const auto* s = dynamic_cast<const txmuxer_item_stream*>(item);
        if (!s)
            return false;
        const s_stream_params key = s->pid_key();
        e.ipid = key.ipid;
        e.in = key.in;
        e.pid = key.pid;
        break;
    }
    case txmuxer_type_pcr: {
        const txmuxer_item_program* p = programme_above(item);
        // A programme whose ipcr_p lies above dvb_highest_pid has no PCR to move, so its line is
        // skipped.
        if (!p || p->params().ipcr_p > dvb_highest_pid)
            return false;
        e.ipid = p->params().ipcr_p;
        e.in = p->params().in;
        e.pid = p->params().pcr_p;
        break;
    }
    case txmuxer_type_pmt: {
        const txmuxer_item_program* p = programme_above(item);
        if (!p)
            return false;
        e.ipid = p->params().ipmt_p;
        e.in = p->params().in;
        e.pid = p->params().pmt_p;
        // Marks the entry so that generate_pids skips the source test and handles it by output PID
        // instead of by source key.
        e.pmt = 1;
        break;
    }
    default:
        return false;
    }
    // Starting from the current PID makes apply a no-op for an entry that never had a new one
    // drawn.
    e.new_pid = e.pid;
    *entry = e;
    return true;
}

QTreeWidgetItem* txmuxer_pid_entry::apply()
{
    if (new_pid == pid)
        return nullptr;
    // Recorded before the write, so a second call on the same entry finds nothing to do and
    // returns null.
    pid = new_pid;
    switch (item->type()) {
    case txdvb_type_xdesc: {
        auto* row = dynamic_cast<txdvb_item_xdesc*>(item);
        const txdvb_desc* old = row ? row->descriptor() : nullptr;
        uint16_t system = 0;
        QByteArray priv;
        // The PID sits inside the descriptor's bytes, so the descriptor is rebuilt: system and
        // private data are carried over and only the PID differs.
        if (!old || !old->parse_ca(&system, nullptr, &priv))
            return nullptr;
        std::unique_ptr<txdesc09> fresh(txdesc09_build(system, new_pid, priv, nullptr));
        if (!fresh)
            return nullptr;
        // The builder receives only system, PID and private data, so the rest is copied by hand.
        // Without pid_ref the row would lose its link to the input stream, which from_item needs
        // on the next run.
        fresh->set_context(old->context());
        fresh->set_pid_ref(old->pid_ref());
        fresh->set_output_flag(old->output_flag());
        // The unique_ptr keeps ownership, so set_desc has to make its own copy. The old pointer
        // belongs to the row and must not be used after this call.
        row->set_desc(fresh.get());
        // Reports the first detail row below the descriptor, so that is the row remap selects.
        return row->childCount() > 0 ? row->child(0) : nullptr;
    }
    case txmuxer_type_stream: {
        auto* s = dynamic_cast<txmuxer_item_stream*>(item);
        // Changes a copy of the key and writes it back whole, so input, ipid and type stay the
        // same.
        s_stream_params key = s->pid_key();
        key.pid = new_pid;
        s->set_key(key);
        return s;
    }
    case txmuxer_type_pcr:
        // Used without a null test because from_item accepts PCR and PMT lines only under a
        // programme; entries must therefore come from there, and the row must not have been moved
        // since.
        programme_above(item)->params().pcr_p = new_pid;
        return item;
    case txmuxer_type_pmt:
        programme_above(item)->params().pmt_p = new_pid;
        return item;
    default:
        return nullptr;
    }
}

// Queues the programmes that need a number and then draws one for each. False means a draw failed,
// and the queue is then only partly filled and must not be applied.
bool generate_program_numbers(const s_remapping_params& options, const txmuxer_tree_impl& tree,
                              QList<txmuxer_program_entry>& queue, QString* error)
{
    queue.clear();
    std::set<uint16_t> kept;
    const QTreeWidgetItem* root = tree.programmes_root();
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem* row = root->child(i);
        auto* p = row->type() == txdvb_type_program ? dynamic_cast<txmuxer_item_program*>(row)
                                                    : nullptr;
        if (!p)
            continue;
        const s_program_params& params = p->params();
        const txmuxer_program_entry e{p, params.in, params.ipn, params.pn, 0};
        // Both limits count as inside. With limits 1 to 100 and numbers 5, 5 and 200, the first 5
        // is kept, while the second 5 and 200 are queued. With pn_run_for_all the test stops
        // before the insert, so kept stays empty and every programme is queued.
        const bool in_range = e.pn >= options.min_pn && e.pn <= options.max_pn;
        // The first programme in tree order keeps a number that several carry.
        if (options.pn_run_for_all || !in_range || !kept.insert(e.pn).second)
            queue.append(e);
    }
    // Created after the loop because the set of kept numbers is complete only then.
    txpn_generator generator(options, kept);
    for (txmuxer_program_entry& e : queue) {
        e.new_pn = generator.generate(e.in, e.ipn, error);
        // 0 is the sign of a failed draw, so it can never be handed out as a number.
        if (e.new_pn == 0)
            return false;
    }
    return true;
}

// Works in three steps: test the translation pairs, walk the rows to sort out which PIDs may stay,
// then draw new ones for the queue. The generator remembers what the walk has claimed, so the
// steps cannot change places.
bool generate_pids(const s_remapping_params& options, const txmuxer_tree_impl& tree,
                   QList<txmuxer_pid_entry>& queue, QString* error,
                   QList<QTreeWidgetItem*>* items)
{
    queue.clear();
    if (items)
        items->clear();
    tcheck_translate_pids check;
    ttreewidget::item_range range;
    QString text;
    // The pairs feed check, whose inputs the generator is built from, so they must be consistent
    // before anything can be drawn.
    if (!check_expair_translation(tree.expairs_root(), check, tree.input_count(), &range, &text)) {
        if (error)
            *error = txpids_generator::impossible_message() + text;
        // Either end of the range may be null; remap removes nulls before it selects the rows.
        if (items)
            *items = {range.first, range.last};
        return false;
    }
    txpids_generator generator(options, check.inputs(), {}, {}, tree.input_count());
    // Returning true continues the walk and false aborts it with message and range set. A row
    // without a PID is no error and is simply passed over.
    const auto visit = [&](QTreeWidgetItem* item, QString* message,
                           ttreewidget::item_range* at) {
        txmuxer_pid_entry e;
        if (!txmuxer_pid_entry::from_item(item, &e))
            return true;
        const tcheck_pidkey key(e.in, e.ipid, item);
        if (!e.pmt) {
            titem_pair refused;
            if (!generator.check_source(key, &refused, message)) {
                at->first = refused.first;
                at->last = refused.second;
                return false;
            }
        }
        // A row keeps its PID if it can. A PMT needs the PID to be free, while the others need it
        // to be assignable to their source key. Either way the PID is claimed at once: if two PMT
        // lines both carry 100, the first keeps it and the second is queued.
        if (!options.pid_run_for_all) {
            if (e.pmt && generator.is_free(e.pid)) {
                generator.take(e.pid);
                return true;
            }
            if (!e.pmt && generator.can_assign(key, e.pid)) {
                generator.assign(key, e.pid);
                return true;
            }
        }
        queue.append(e);
        return true;
    };
    // The translation pairs are left out because from_item does not take them; they were already
    // dealt with above.
    if (!tree.visit_descriptors(visit, error, &range, false)) {
        if (items)
            *items = {range.first, range.last};
        return false;
    }
    // Drawing waits until the walk is over, because only then are all the kept PIDs claimed. Drawn
    // earlier, a new PID could collide with one that a later row was about to keep.
    for (txmuxer_pid_entry& e : queue) {
        e.new_pid = e.pmt ? generator.generate(e.in, e.ipid, error)
                          : generator.generate_for_key(tcheck_pidkey(e.in, e.ipid, e.item), error);
        // 0 means that no PID could be drawn. No row is to blame for that, so *items stays empty
        // and only the error text reports it.
        if (e.new_pid == 0)
            return false;
    }
    return true;
}

void apply_program_numbers(QList<txmuxer_program_entry>& queue, QList<QTreeWidgetItem*>& changed,
                           QStringList& lines)
{
    int count = 0;
    for (txmuxer_program_entry& e : queue) {
        // Skips entries without a number and those that drew the number they already had, so
        // neither is counted or selected.
        if (e.new_pn == 0 || e.new_pn == e.item->params().pn)
            continue;
        e.item->params().pn = e.new_pn;
        changed.append(e.item->pn_item());
        ++count;
    }
    lines.append(txmuxer_remapping::tr("Переназначено номеров программ %1").arg(count));
}

void apply_pids(QList<txmuxer_pid_entry>& queue, QList<QTreeWidgetItem*>& changed,
                QStringList& lines)
{
    // A set, because several rows can end up on the same PID: three rows moved to 300 and one to
    // 301 are reported as 2.
    std::set<uint16_t> pids;
    for (txmuxer_pid_entry& e : queue) {
        if (QTreeWidgetItem* row = e.apply()) {
            changed.append(row);
            pids.insert(e.new_pid);
        }
    }
    lines.append(txmuxer_remapping::tr("Переназначено PID-ов %1").arg(pids.size()));
}

// Goes one level deep and stops at the first refusal. A null item counts as having no children and
// gives true.
bool txmuxer_tree_impl::visit_desc_children(QTreeWidgetItem* item, const item_visitor& visitor,
                                            QString* error, ttreewidget::item_range* range) const
{
    for (int i = 0; item && i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        if (child->type() == txdvb_type_xdesc && !visitor(child, error, range))
            return false;
    }
    return true;
}

bool txmuxer_tree_impl::visit_descriptors(const item_visitor& visitor, QString* error,
                                          ttreewidget::item_range* range, bool with_expairs) const
{
    // Local substitutes take the place of null arguments, so a visitor can write to both pointers
    // without testing them.
    ttreewidget::item_range own;
    ttreewidget::item_range* at = range ? range : &own;
    at->clear();
    QString text;
    QString* message = error ? error : &text;
    for (int i = 0; i < m_programmes->childCount(); ++i) {
        QTreeWidgetItem* row = m_programmes->child(i);
        auto* p = row->type() == txdvb_type_program ? dynamic_cast<txmuxer_item_program*>(row)
                                                    : nullptr;
        if (!p)
            continue;
        // The order matters and relies on left-to-right evaluation: in generate_pids an earlier
        // row claims its PID first. The PMT and PCR lines therefore go before the descriptors and
        // streams of the same programme, and whole programmes before the CAT and NIT.
        if (!visitor(p->pmt_item(), message, at) || !visitor(p->pcr_item(), message, at) ||
            !visit_desc_children(p->sdt_item(), visitor, message, at) ||
            !visit_desc_children(p->pmt_item(), visitor, message, at))
            return false;
        QTreeWidgetItem* streams = p->stream_parent();
        for (int s = 0; s < streams->childCount(); ++s) {
            QTreeWidgetItem* stream = streams->child(s);
            if (stream->type() != txmuxer_type_stream)
                continue;
            if (!visitor(stream, message, at) ||
                !visit_desc_children(stream, visitor, message, at))
                return false;
        }
    }
    if (!visit_desc_children(m_tables->cat(), visitor, message, at))
        return false;
    for (txdvb_item_root_nit* nit : {m_tables->nit_actual(), m_tables->nit_other()}) {
        // Each NIT has descriptors of its own and further ones under each transponder, so both
        // levels are walked.
        if (!visit_desc_children(nit->desc_root(), visitor, message, at))
            return false;
        QTreeWidgetItem* list = nit->transponders_root();
        for (int t = 0; t < list->childCount(); ++t) {
            auto* ts = list->child(t)->type() == txdvb_type_nit_transponder
                           ? dynamic_cast<txdvb_item_nit_transponder*>(list->child(t))
                           : nullptr;
            if (ts && !visit_desc_children(ts->desc_root(), visitor, message, at))
                return false;
        }
    }
    if (with_expairs) {
        for (int i = 0; i < m_expairs->childCount(); ++i) {
            QTreeWidgetItem* pair = m_expairs->child(i);
            if (pair->type() == txmuxer_type_expair && !visitor(pair, message, at))
                return false;
        }
    }
    return true;
}

bool txmuxer_tree_impl::remap(const s_remapping_params& options, QStringList* lines,
                              QString* error)
{
    QStringList report;
    QString text;
    QString* message = error ? error : &text;
    message->clear();
    QList<txmuxer_program_entry> numbers;
    QList<txmuxer_pid_entry> pids;
    // Both generations have to succeed before the first apply call; applying the numbers any
    // earlier would leave the tree half changed if the PIDs then failed.
    if (options.is_pn_remapping && !generate_program_numbers(options, *this, numbers, message))
        return false;
    QList<QTreeWidgetItem*> at_fault;
    if (options.is_pid_remapping && !generate_pids(options, *this, pids, message, &at_fault)) {
        // The range may have one or both ends empty, and a null must not reach select_items.
        at_fault.removeAll(nullptr);
        if (!at_fault.isEmpty())
            m_tree->select_items(at_fault);
        return false;
    }
    QList<QTreeWidgetItem*> changed;
    if (options.is_pn_remapping)
        apply_program_numbers(numbers, changed, report);
    if (options.is_pid_remapping)
        apply_pids(pids, changed, report);
    // With nothing changed there is no refresh and no signal, yet the call still succeeds and
    // delivers its report.
    if (!changed.isEmpty()) {
        // Painting is held back so that the refresh and the new selection appear in one step. The
        // apply functions wrote data only, so the captions are still old until retranslate has
        // run.
        m_tree->setUpdatesEnabled(false);
        retranslate(true);
        m_tree->select_items(changed);
        m_tree->setUpdatesEnabled(true);
        emit m_tree->tree_changed();
    }
    if (lines)
        *lines = report;
    return true;
}
