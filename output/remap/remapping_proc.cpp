/*
 * Gives the programmes and PIDs of output streams new numbers, one stream at a time. During the
 * walk enterProgramme fills the queues, and leaveOutputStream allocates for the stream just
 * finished and moves its queues to the result lists. applyResults then writes the results into the
 * tree, so it has to run after the walk and while the queued rows still exist. PidAllocator and
 * allocateProgrammeNumbers choose the numbers and throw when a range runs out, which ends the walk
 * before any row is changed.
 */
#include "output/remap/remapping_proc.h"

#include <QCoreApplication>
#include <QHash>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/dvb_pid.h"
#include "core/dvb_tag.h"
#include "core/exception.h"
#include "core/xdvb_io_params.h"
#include "dvb/desc/tags/txdesc09.h"
#include "dvb/desc/txdvb_desc.h"
#include "output/muxcheck/txpids_generator.h"
#include "output/tree/dvb_tree_item.h"
#include "output/tree/streamer_output_items.h"

namespace Remap {

namespace {

QString pidExhaustedText(uint16_t low, uint16_t high)
{
    return QCoreApplication::translate("QObject",
                                       "Исчерпан лимит PID-ов в диапазоне [%1..%2]\nРасширьте диапазон PID-ов")
        .arg(xdvb_format_pid(low), xdvb_format_pid(high));
}

// The CA descriptor row a CA detail row belongs to.
DescriptorItem* descriptorAbove(QTreeWidgetItem* item)
{
    // Starts at the parent, so a descriptor row passed in is not its own answer. The nearest row
    // of DescriptorType ends the search, even if the cast then gives null.
    for (QTreeWidgetItem* up = item ? item->parent() : nullptr; up; up = up->parent()) {
        if (up->type() == DescriptorType)
            return dynamic_cast<DescriptorItem*>(up);
    }
    return nullptr;
}

DvbProgrammeItem* programmeAbove(QTreeWidgetItem* item)
{
    const auto* row = dynamic_cast<DvbTreeItem*>(item);
    return row ? dynamic_cast<DvbProgrammeItem*>(row->ancestorOfType(ProgrammeType)) : nullptr;
}

// The descriptor row's new first detail row, or the row itself; null when nothing changed.
QTreeWidgetItem* replaceCaPid(QTreeWidgetItem* detail, uint16_t pid)
{
    DescriptorItem* row = descriptorAbove(detail);
    const txdvb_desc* old = row ? row->descriptor() : nullptr;
    if (!old || !old->is_valid() || old->tag() != dvb_tag::ca)
        return nullptr;
    uint16_t system = 0;
    uint16_t caPid = 0;
    QByteArray priv;
    if (!old->parse_ca(&system, &caPid, &priv))
        return nullptr;
    QString error;
    // A new descriptor is built from the old one's system id and private bytes, so the PID is what
    // differs. The smart pointer owns it until release() below.
    std::unique_ptr<txdesc09> fresh(txdesc09_build(system, pid, priv, &error));
    if (!fresh)
        return nullptr;
    // These three are not part of what txdesc09_build receives, so they are carried over by hand,
    // before the row gets its new descriptor.
    fresh->set_pid_ref(old->pid_ref());
    fresh->set_context(old->context());
    fresh->set_output_flag(old->output_flag());
    row->setDescriptor(fresh.release(), true);
    return row->childCount() > 0 ? row->child(0) : row;
}

}  // namespace

PidAllocator::PidAllocator(const s_remapping_params& options)
    : m_low(options.min_pid), m_high(options.max_pid), m_useHash(options.pid_use_hash),
      m_useSource(options.pid_use_source), m_bottom(options.min_pid)
{
}

bool PidAllocator::isFree(uint16_t pid) const
{
    return pid >= m_low && pid <= m_high && !m_used.contains(pid);
}

uint16_t PidAllocator::allocate(const s_pid_remap_entry& entry)
{
    // An inverted range holds nothing, and its span would divide by zero.
    if (m_high < m_low)
        throw Exception(pidExhaustedText(m_low, m_high));
    uint16_t chosen = 0;
    bool found = false;
    // Tries the input PID first, then the hash, then the lowest free PID. With the range 32..40,
    // PIDs 32 and 33 taken, input PID 100 and no hash, the first try fails as out of range and the
    // scan gives 34.
    if (m_useSource && isFree(entry.ipid)) {
        chosen = entry.ipid;
        found = true;
    }
    if (!found && m_useHash) {
        const uint16_t h = remap_hash(entry.in, entry.ipid, m_low, m_high);
        if (isFree(h)) {
            chosen = h;
            found = true;
        }
    }
    // The counter is wider than a PID, so it can pass a high bound of 65535 and end the loop
    // instead of wrapping to 0. It also steps past the PID just found.
    for (; !found && m_bottom <= m_high; ++m_bottom) {
        if (isFree(uint16_t(m_bottom))) {
            chosen = uint16_t(m_bottom);
            found = true;
        }
    }
    if (!found)
        throw Exception(pidExhaustedText(m_low, m_high));
    m_used.insert(chosen);
    return chosen;
}

int allocateProgrammeNumbers(const s_remapping_params& options, QList<s_pn_remap_entry>& queue)
{
    const uint16_t low = options.min_pn;
    const uint16_t high = options.max_pn;
    // A programme number of 0 cannot be in the range, because a 0 from the generator below means
    // that no number is left.
    if (low == 0 || high < low)
        throw Exception(QCoreApplication::translate(
                            "QObject", "Недопустимый диапазон номеров программ [%1..%2]\nВыберите другой диапазон.")
                            .arg(xdvb_format_prg_num(low), xdvb_format_prg_num(high)));
    std::set<uint16_t> taken;
    for (s_pn_remap_entry& e : queue) {
        // The first programme with a number inside the range keeps it. For 1..100 and the numbers
        // 5, 5, 200 the first 5 stays, while the second 5 and 200 are marked for renumbering. With
        // pn_run_for_all all are marked and taken stays empty.
        if (options.pn_run_for_all || e.pn < low || e.pn > high || taken.count(e.pn))
            e.renumber = 1;
        else
            taken.insert(e.pn);
    }
    // Made after the whole first pass, so a number kept by a programme late in the queue is
    // already known when an earlier one is renumbered.
    txpn_generator generator(options, taken);
    int count = 0;
    for (s_pn_remap_entry& e : queue) {
        if (!e.renumber)
            continue;
        const uint16_t n = generator.generate(e.in, e.ipn, nullptr);
        if (n == 0)
            throw Exception(QCoreApplication::translate(
                                "QObject",
                                "Исчерпан лимит номеров программ в диапазоне [%1..%2]\nРасширьте диапазон номеров программ")
                                .arg(xdvb_format_prg_num(low), xdvb_format_prg_num(high)));
        e.new_pn = n;
        e.assigned = 1;
        ++count;
    }
    return count;
}

void RemappingProc::clearQueues()
{
    m_pnQueue.clear();
    m_pidQueue.clear();
}

void RemappingProc::begin()
{
    m_renumbered = 0;
    m_remapped = 0;
    m_pnResults.clear();
    m_pidResults.clear();
    clearQueues();
}

void RemappingProc::end()
{
    // The result lists stay, as applyResults reads them after the walk.
    clearQueues();
}

void RemappingProc::enterOutputStream(QTreeWidgetItem*)
{
    clearQueues();
}

void RemappingProc::leaveOutputStream()
{
    if (!m_pnQueue.isEmpty()) {
        // This may throw, and the queue joins the results only afterwards, so they hold no
        // half-numbered stream.
        m_renumbered += allocateProgrammeNumbers(m_options, m_pnQueue);
        m_pnResults.append(m_pnQueue);
        m_pnQueue.clear();
    }
    if (!m_pidQueue.isEmpty()) {
        // A new allocator for each stream: PIDs have to differ within one output stream, not
        // between streams.
        PidAllocator allocator(m_options);
        QSet<quint16> pool;
        allocator.setUsed(preparePidPool(pool));
        for (s_pid_remap_entry& e : m_pidQueue) {
            // The flag is read at each turn, so an entry already marked assigned, for instance by
            // an earlier allocatePid call, does not get a second PID.
            if (e.remap && !e.assigned)
                allocatePid(e, allocator);
        }
        m_remapped += int32_t(m_pidQueue.size());
        m_pidResults.append(m_pidQueue);
        m_pidQueue.clear();
    }
}

void RemappingProc::enterProgramme(QTreeWidgetItem* item)
{
    auto* p = dynamic_cast<DvbProgrammeItem*>(item);
    if (!p)
        return;
    const s_program_params& params = p->params();
    if (m_options.is_pn_remapping) {
        s_pn_remap_entry e;
        e.in = params.in;
        e.ipn = params.ipn;
        e.pn = params.pn;
        e.item = p;
        m_pnQueue.append(e);
    }
    if (m_options.is_pid_remapping) {
        checkPid({params.ipmt_p, params.in, p->pmtItem(), params.pmt_p}, true);
        // Skipped when both the input and the output PCR PID are null; one real PID is enough for
        // the check.
        if (params.ipcr_p != dvb_null_pid || params.pcr_p != dvb_null_pid)
            checkPid({params.ipcr_p, params.in, p->pcrItem(), params.pcr_p}, false);
    }
}

QList<QTreeWidgetItem*> RemappingProc::applyResults()
{
    QList<QTreeWidgetItem*> changed;
    for (const QList<s_pn_remap_entry>& list : std::as_const(m_pnResults)) {
        for (const s_pn_remap_entry& e : list) {
            if (!e.assigned || !e.item)
                continue;
            // Done before the parameter copies below are taken, as a copy made earlier would bring
            // the old number back when it is written.
            e.item->setProgrammeNumber(e.new_pn, true);
            changed.append(e.item->pnItem());
        }
    }
    // A programme's new PMT and PCR PIDs are set together, so its captions are built once.
    std::vector<std::pair<DvbProgrammeItem*, s_program_params>> programmes;
    // Maps a programme to its index in the vector, not to an address, because emplace_back may
    // move the elements. If the PMT comes first it adds the copy at index 0, and the PCR of the
    // same programme finds 0 and changes the same copy.
    QHash<DvbProgrammeItem*, size_t> programmeAt;
    for (const QList<s_pid_remap_entry>& list : std::as_const(m_pidResults)) {
        for (const s_pid_remap_entry& e : list) {
            if (!e.assigned || !e.item)
                continue;
            switch (e.item->type()) {
            case PmtType:
            case PcrType:
                if (DvbProgrammeItem* p = programmeAbove(e.item)) {
                    const auto at = programmeAt.constFind(p);
                    const size_t i = at != programmeAt.cend() ? at.value() : programmes.size();
                    if (i == programmes.size()) {
                        programmeAt.insert(p, i);
                        programmes.emplace_back(p, p->params());
                    }
                    s_program_params& params = programmes[i].second;
                    (e.item->type() == PmtType ? params.pmt_p : params.pcr_p) = e.new_pid;
                    changed.append(e.item);
                }
                break;
            case ElementaryStreamType:
                if (auto* es = dynamic_cast<ElementaryStreamItem*>(e.item)) {
                    // The PID is changed in a full copy, so the stream's other parameters go back
                    // as they were.
                    s_stream_params params = es->params();
                    params.pid = e.new_pid;
                    es->setParams(params, true);
                    changed.append(e.item);
                }
                break;
            case ExpairType:
                if (auto* pair = dynamic_cast<ExpairItem*>(e.item)) {
                    s_ex_pidpair params = pair->params();
                    params.pid = e.new_pid;
                    pair->setParams(params, true);
                    changed.append(e.item);
                }
                break;
            case txdvb_type_xdesc_detail:
                // The row returned is reported in place of e.item, since the descriptor's rows may
                // have been rebuilt. Null means nothing changed, so nothing is reported.
                if (QTreeWidgetItem* row = replaceCaPid(e.item, e.new_pid))
                    changed.append(row);
                break;
            default:
                break;
            }
        }
    }
    // Of a programme's rows only those of the PMT and the PCR show these PIDs.
    for (const auto& [programme, params] : programmes) {
        programme->setParams(params, false);
        for (DvbTreeItem* row : {static_cast<DvbTreeItem*>(programme->pmtItem()),
                                 static_cast<DvbTreeItem*>(programme->pcrItem())}) {
            if (row) {
                row->updateBitrateText(false);
                row->refreshCaption();
                row->stateChanged();
            }
        }
    }
    return changed;
}

}  // namespace Remap
