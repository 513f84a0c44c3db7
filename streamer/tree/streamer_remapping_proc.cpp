/*
 * Sorts output PIDs into those that stay and those that need a new value, one output stream after
 * another. checkPid refuses an item, records its PID as kept or queues it in m_pidQueue, while
 * checkExpair only refuses or records; allocatePid then fills in queued entries. The maps tie
 * these steps together: three describe the current stream and are emptied when it is left, the
 * other two last until the next begin().
 */
#include "streamer/tree/streamer_remapping_proc.h"

#include "output/tree/dvb_tree_item.h"
#include "streamer/tree/streamer_checking_proc.h"

namespace Remap {

using Checks::raise;

void StreamerRemappingProc::begin()
{
    RemappingProc::begin();
    m_usedPids.clear();
    m_outputKeys.clear();
    m_keyItems.clear();
    m_leftKeys.clear();
    m_keyPids.clear();
}

// The finished stream's input keys move to m_leftKeys before m_keyItems is emptied, so a later
// stream using the same input PID can be refused with the earlier items named. Output PIDs start
// afresh for each stream.
void StreamerRemappingProc::leaveOutputStream()
{
    RemappingProc::leaveOutputStream();
    m_usedPids.clear();
    m_outputKeys.clear();
    for (auto it = m_keyItems.constBegin(); it != m_keyItems.constEnd(); ++it)
        m_leftKeys[it.key()] += it.value();
    m_keyItems.clear();
}

void StreamerRemappingProc::checkPid(const s_output_pid& pid, bool pmt)
{
    const s_remapping_params& o = options();
    if (!o.is_pid_remapping)
        return;
    // A bad output PID is what remapping replaces.
    int rc = pid.validate(m_limits.maxInputs - 1);
    if (rc == 18)
        rc = pid.validateInput(m_limits.maxInputs - 1);
    if (rc == 4)
        raise(CheckLimitsErrorMessage::make(4, m_limits, pid.in), {pid.item});
    if (rc != 0)
        raise(CheckPidErrorMessage::fromItem(rc, pid.item), {pid.item});

    s_pid_remap_entry entry(pid.in, pid.pid, pid.ipid, pid.item);
    entry.pmt = pmt ? 1 : 0;
    const s_input_pid_key key(pid.ipid, pid.in);
    if (!pmt) {
        const auto left = m_leftKeys.constFind(key);
        if (left != m_leftKeys.constEnd())
            raise(CheckPidErrorMessage::fromItemPair(20, left.value().first(), pid.item),
                  left.value() + QList<QTreeWidgetItem*>{pid.item});
        // The first output PID recorded for an input PID wins: if that was 500 and this item says
        // 501, the entry is queued with 500 already assigned.
        const auto kept = m_keyPids.constFind(key);
        if (kept != m_keyPids.constEnd()) {
            if (kept.value() != pid.pid || o.pid_run_for_all) {
                entry.new_pid = kept.value();
                entry.assigned = 1;
                m_pidQueue.append(entry);
            }
            return;
        }
    }
    // Only components of the same input PID may share an output PID; a PMT shares with nothing.
    // The range includes both ends: with 100 to 200, 200 stays and 201 is queued.
    const auto used = m_usedPids.constFind(pid.pid);
    const bool outside = pid.pid < o.min_pid || pid.pid > o.max_pid;
    const bool conflict = used != m_usedPids.constEnd() &&
                          (pmt || used.value().first || m_outputKeys.value(pid.pid).differs(key));
    if (o.pid_run_for_all || outside || conflict) {
        entry.remap = 1;
        m_pidQueue.append(entry);
        return;
    }
    if (used == m_usedPids.constEnd())
        m_usedPids.insert(pid.pid, {pmt, pid.item});
    if (pmt)
        return;
    // The key can be present here without an entry in m_keyPids, because checkExpair fills only
    // m_keyItems.
    auto items = m_keyItems.find(key);
    if (items != m_keyItems.end()) {
        items.value().append(pid.item);
        return;
    }
    m_keyItems.insert(key, {pid.item});
    if (!m_outputKeys.contains(pid.pid))
        m_outputKeys.insert(pid.pid, key);
    m_keyPids.insert(key, pid.pid);
}

void StreamerRemappingProc::checkExpair(const s_output_pid& pid)
{
    const s_input_pid_key key(pid.ipid, pid.in);
    const auto left = m_leftKeys.constFind(key);
    if (left != m_leftKeys.constEnd())
        raise(CheckPidErrorMessage::fromItemPair(20, left.value().first(), pid.item),
              left.value() + QList<QTreeWidgetItem*>{pid.item});
    const auto here = m_keyItems.constFind(key);
    if (here != m_keyItems.constEnd()) {
        QTreeWidgetItem* first = here.value().first();
        if (first->type() == ExpairType)
            raise(CheckPidErrorMessage::fromItemPair(20, first, pid.item), {first, pid.item});
        raise(CheckPidErrorMessage::fromItem(22, pid.item), {pid.item});
    }
    // Such a pair reserves nothing: neither its input key nor its output PID is recorded.
    if (pid.pid >= dvb_null_pid)
        return;
    const auto used = m_usedPids.constFind(pid.pid);
    if (used != m_usedPids.constEnd())
        raise(CheckPidErrorMessage::fromItemPair(19, used.value().second, pid.item),
              {used.value().second, pid.item});
    m_keyItems.insert(key, {pid.item});
    m_outputKeys.insert(pid.pid, key);
    m_usedPids.insert(pid.pid, {false, pid.item});
}

// Adds to what the pool already holds, PMTs and pairs included. It must run before
// leaveOutputStream() empties m_usedPids.
QSet<quint16>& StreamerRemappingProc::preparePidPool(QSet<quint16>& pool)
{
    for (auto it = m_usedPids.constBegin(); it != m_usedPids.constEnd(); ++it)
        pool.insert(it.key());
    return pool;
}

// A PMT takes a PID of its own and leaves no trace in the key maps. For components the allocator
// is asked once per input PID; later entries with that key reuse the result.
void StreamerRemappingProc::allocatePid(s_pid_remap_entry& entry, PidAllocator& allocator)
{
    if (entry.pmt) {
        entry.new_pid = allocator.allocate(entry);
        entry.assigned = 1;
        return;
    }
    const s_input_pid_key key(entry.ipid, entry.in);
    const auto kept = m_keyPids.constFind(key);
    if (kept != m_keyPids.constEnd()) {
        entry.new_pid = kept.value();
    } else {
        entry.new_pid = allocator.allocate(entry);
        m_keyPids.insert(key, entry.new_pid);
    }
    entry.assigned = 1;
    m_keyItems[key].append(entry.item);
}

}  // namespace Remap
