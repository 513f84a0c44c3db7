#pragma once

#include <QMap>
#include <QPair>

#include "output/remap/remapping_proc.h"

namespace Remap {

// Reassigns the output PIDs of the streamer's output streams: a PID in range and free stays,
// every component of one input PID ends with one output PID, unmapped-PID pairs keep theirs.
// What no remapping can repair is refused with the streamer checks' messages.
class StreamerRemappingProc : public RemappingProc
{
    Q_OBJECT

public:
    explicit StreamerRemappingProc(TreeWalker* walker) : RemappingProc(walker) {}

    void begin() override;
    void leaveOutputStream() override;
    // The PMT and PCR of a programme, its streams and CA PIDs.
    void checkPid(const s_output_pid& pid, bool pmt) override;
    // An unmapped-PID pair.
    void checkExpair(const s_output_pid& pid) override;
    QSet<quint16>& preparePidPool(QSet<quint16>& pool) override;
    void allocatePid(s_pid_remap_entry& entry, PidAllocator& allocator) override;

private:
    // The current output stream.
    QMap<uint16_t, QPair<bool, QTreeWidgetItem*>> m_usedPids;
    QMap<uint16_t, s_input_pid_key> m_outputKeys;
    QMap<s_input_pid_key, QList<QTreeWidgetItem*>> m_keyItems;
    // The whole walk.
    QMap<s_input_pid_key, QList<QTreeWidgetItem*>> m_leftKeys;
    QMap<s_input_pid_key, uint16_t> m_keyPids;
};

}  // namespace Remap
