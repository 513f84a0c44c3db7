#pragma once

#include <QList>
#include <QSet>

#include <cstdint>

#include "core/dvb_pid.h"
#include "output/checks/checking_proc.h"
#include "output/s_remapping_params.h"

class DvbProgrammeItem;
class QTreeWidgetItem;

// One programme of the output stream being remapped.
struct s_pn_remap_entry
{
    int32_t in = 0;
    uint16_t ipn = 0;
    uint16_t pn = 0;
    uint16_t new_pn = 0;
    uint8_t renumber = 0;
    uint8_t assigned = 0;
    DvbProgrammeItem* item = nullptr;
};

// One PID of the output stream being remapped; the item is the row that stands for it.
struct s_pid_remap_entry
{
    uint8_t pmt = 0;
    int32_t in = 0;
    uint16_t new_pid = dvb_null_pid;
    uint16_t ipid = dvb_null_pid;
    uint16_t pid = dvb_null_pid;
    uint8_t remap = 0;
    uint8_t assigned = 0;
    QTreeWidgetItem* item = nullptr;

    s_pid_remap_entry(int32_t input, uint16_t outputPid, uint16_t inputPid, QTreeWidgetItem* row)
        : in(input), ipid(inputPid), pid(outputPid), item(row)
    {
    }
};

namespace Remap {

// Output PIDs of one output stream by the allocation rule; failures throw Exception.
class PidAllocator
{
public:
    explicit PidAllocator(const s_remapping_params& options);

    void setUsed(const QSet<quint16>& used)
    {
        m_used = used;
        m_bottom = m_low;
    }
    const QSet<quint16>& used() const { return m_used; }
    bool isFree(uint16_t pid) const;
    // The PID given out is taken.
    uint16_t allocate(const s_pid_remap_entry& entry);

private:
    uint16_t m_low;
    uint16_t m_high;
    uint8_t m_useHash;
    uint8_t m_useSource;
    QSet<quint16> m_used;
    // Everything below is taken: the set only grows between setUsed calls, so the search from
    // the bottom resumes here instead of rescanning the range for every PID.
    uint32_t m_bottom;
};

// Renumbers the queued programmes of one output stream; the number renumbered. Throws Exception.
int allocateProgrammeNumbers(const s_remapping_params& options, QList<s_pn_remap_entry>& queue);

// The base of a remapping pass: the walk only queues and allocates; the tree changes in
// applyResults, so a failed walk leaves it untouched.
class RemappingProc : public Checks::CheckingProc
{
    Q_OBJECT

public:
    explicit RemappingProc(TreeWalker* walker) : CheckingProc(walker) {}

    void setOptions(const s_remapping_params& options) { m_options = options; }
    const s_remapping_params& options() const { return m_options; }

    void begin() override;
    void end() override;
    void enterOutputStream(QTreeWidgetItem* item) override;
    void leaveOutputStream() override;
    void enterProgramme(QTreeWidgetItem* item) override;
    void checkProgramme(uint16_t, QTreeWidgetItem*) override {}

    // The PIDs of the current output stream no remapping may take.
    virtual QSet<quint16>& preparePidPool(QSet<quint16>& pool) = 0;
    virtual void allocatePid(s_pid_remap_entry& entry, PidAllocator& allocator) = 0;

    bool nothingRemapped() const { return m_renumbered == 0 && m_remapped == 0; }
    // The items changed; only after a walk that did not fail.
    QList<QTreeWidgetItem*> applyResults();

    int renumberedCount() const { return m_renumbered; }
    int remappedCount() const { return m_remapped; }
    const QList<QList<s_pn_remap_entry>>& programmeResults() const { return m_pnResults; }
    const QList<QList<s_pid_remap_entry>>& pidResults() const { return m_pidResults; }

protected:
    QList<s_pn_remap_entry> m_pnQueue;
    QList<s_pid_remap_entry> m_pidQueue;

private:
    void clearQueues();

    QList<QList<s_pn_remap_entry>> m_pnResults;
    QList<QList<s_pid_remap_entry>> m_pidResults;
    s_remapping_params m_options;
    int32_t m_renumbered = 0;
    int32_t m_remapped = 0;
};

}  // namespace Remap
