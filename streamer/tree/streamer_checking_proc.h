#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>

#include "output/checks/checking_proc.h"

namespace Checks {

// The streamer's rules over its output tree: limits on streams, programmes, PIDs and FEC
// streams, unique programme numbers and output PIDs per stream, and each input PID in one
// output stream with one output PID. The first broken rule is thrown as CheckException.
class StreamerCheckingProc : public CheckingProc
{
    Q_OBJECT

public:
    explicit StreamerCheckingProc(TreeWalker* walker) : CheckingProc(walker) {}

    void begin() override;
    void end() override;
    void enterOutputStream(QTreeWidgetItem* item) override;
    void leaveOutputStream() override;
    void checkProgramme(uint16_t number, QTreeWidgetItem* programme) override;
    void checkPid(const s_output_pid& pid, bool pmt) override;
    void checkExpair(const s_output_pid& pid) override;

private:
    void clearStream();
    void validate(const s_output_pid& pid) const;

    QTreeWidgetItem* m_stream = nullptr;
    int m_streams = 0;
    int m_programmes = 0;
    QList<QTreeWidgetItem*> m_fecStreams;
    // The current output stream.
    QMap<uint16_t, QTreeWidgetItem*> m_numbers;
    QMap<uint16_t, QPair<bool, QTreeWidgetItem*>> m_outputPids;
    QMap<uint16_t, s_input_pid_key> m_outputKeys;
    QMap<s_input_pid_key, QList<QTreeWidgetItem*>> m_keyItems;
    // The whole walk.
    QMap<s_input_pid_key, QList<QTreeWidgetItem*>> m_leftKeys;
    QMap<s_input_pid_key, uint16_t> m_keyPids;
    QHash<int32_t, int> m_inputPids;
};

// Throws the message with its items.
[[noreturn]] void raise(const CheckErrorMessage& message, const QList<QTreeWidgetItem*>& items);

}  // namespace Checks
