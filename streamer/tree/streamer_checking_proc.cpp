/*
 * Checks the output tree during one walk and throws at the first broken rule. begin() clears the
 * state, then each stream is entered, its programmes and PIDs are checked, and it is left again.
 * Some maps describe the current stream and are emptied between streams, while others gather input
 * PIDs over the whole walk. Leaving a stream moves its input PIDs into the second group, which is
 * how a later stream is caught using the same one.
 */
#include "streamer/tree/streamer_checking_proc.h"

#include "output/streaming_protocol.h"
#include "output/tree/dvb_tree_item.h"
#include "output/tree/streamer_output_items.h"
#include "streamer/tree/streamer_fec.h"

namespace Checks {

// The items travel with the message, so the catcher can tell which rows of the tree it concerns.
// The list may be empty.
void raise(const CheckErrorMessage& message, const QList<QTreeWidgetItem*>& items)
{
    throw CheckException{message, items};
}

void StreamerCheckingProc::clearStream()
{
    m_numbers.clear();
    m_outputPids.clear();
    m_outputKeys.clear();
    m_keyItems.clear();
}

// Resets the counters and maps by itself and does not rely on end(), because a walk cut short by a
// throw may leave them filled.
void StreamerCheckingProc::begin()
{
    m_stream = nullptr;
    m_streams = 0;
    m_programmes = 0;
    m_fecStreams.clear();
    clearStream();
    m_leftKeys.clear();
    m_keyPids.clear();
    m_inputPids.clear();
}

void StreamerCheckingProc::end()
{
    m_fecStreams.clear();
    clearStream();
    m_leftKeys.clear();
    m_keyPids.clear();
    m_inputPids.clear();
}

void StreamerCheckingProc::enterOutputStream(QTreeWidgetItem* item)
{
    m_stream = item;
    clearStream();
    // Counted before the comparison: with a limit of 4 the fifth stream throws and reports 5.
    if (++m_streams > m_limits.maxOutputStreams)
        raise(CheckLimitsErrorMessage::make(7, m_limits, m_streams), {});
    auto* stream = dynamic_cast<OutputStreamItem*>(item);
    if (!stream)
        return;
    // The protocol parameters of a stream that is switched off are not checked.
    if (stream->is_checked()) {
        const ProtocolParamsPtr params = stream->protocolParams();
        if (!params || !params->isValid())
            raise(CheckOutputStreamErrorMessage::fromOutputStream(13, item), {item});
    }
    // A stream that is switched off is not sent: its FEC counts for nothing.
    if (Streaming::generatesFec(stream)) {
        m_fecStreams.append(item);
        // The exception carries the whole list, so the streams that already fitted the limit are
        // named along with the one that exceeds it.
        if (m_fecStreams.size() > m_limits.maxFecStreams)
            raise(CheckLimitsErrorMessage::make(12, m_limits, int(m_fecStreams.size())), m_fecStreams);
    }
}

void StreamerCheckingProc::leaveOutputStream()
{
    // The map holds one entry per programme number, and checkProgramme() refuses duplicates, so
    // its size is the stream's programme count.
    m_programmes += int(m_numbers.size());
    if (m_programmes > m_limits.maxProgrammes)
        raise(CheckLimitsErrorMessage::make(5, m_limits, m_programmes), {m_stream});
    m_numbers.clear();
    m_outputPids.clear();
    m_outputKeys.clear();
    for (auto it = m_keyItems.constBegin(); it != m_keyItems.constEnd(); ++it) {
        // A key is one input PID of one input and stands once in the map however many items use
        // it. Three components fed by one input PID therefore add 1 to that input's count.
        const int used = ++m_inputPids[it.key().in];
        if (used > m_limits.maxPidsPerInput)
            raise(CheckLimitsErrorMessage::make(10, m_limits, used), {});
    }
    // From here on the keys belong to a finished stream. This must come after the stream's own
    // checks, or its components could not share an input PID among themselves.
    for (auto it = m_keyItems.constBegin(); it != m_keyItems.constEnd(); ++it)
        m_leftKeys[it.key()] += it.value();
    m_keyItems.clear();
    if (m_leftKeys.size() > m_limits.maxPids)
        raise(CheckLimitsErrorMessage::make(8, m_limits, int(m_leftKeys.size())), {m_stream});
}

void StreamerCheckingProc::checkProgramme(uint16_t number, QTreeWidgetItem* programme)
{
    auto* p = dynamic_cast<DvbProgrammeItem*>(programme);
    // Errors point at the programme's number row when it has one, otherwise at the programme
    // itself.
    QTreeWidgetItem* line = p && p->pnItem() ? static_cast<QTreeWidgetItem*>(p->pnItem()) : programme;
    if (number < 1)
        raise(CheckProgrammeErrorMessage::fromProgramme(14, programme), {line});
    if (QTreeWidgetItem* earlier = m_numbers.value(number)) {
        auto* e = dynamic_cast<DvbProgrammeItem*>(earlier);
        QTreeWidgetItem* earlierLine = e && e->pnItem() ? static_cast<QTreeWidgetItem*>(e->pnItem()) : earlier;
        raise(CheckProgrammeErrorMessage::fromProgrammePair(16, earlier, programme), {line, earlierLine});
    }
    m_numbers.insert(number, programme);
}

void StreamerCheckingProc::validate(const s_output_pid& pid) const
{
    // The argument is the highest input index: with 10 inputs it is 9. Result 4 is reported as a
    // broken limit with the input number, other non-zero results as a PID error.
    const int rc = pid.validate(m_limits.maxInputs - 1);
    if (rc == 4)
        raise(CheckLimitsErrorMessage::make(4, m_limits, pid.in), {pid.item});
    if (rc != 0)
        raise(CheckPidErrorMessage::fromItem(rc, pid.item), {pid.item});
}

void StreamerCheckingProc::checkPid(const s_output_pid& pid, bool pmt)
{
    validate(pid);
    const s_input_pid_key key(pid.ipid, pid.in);
    // A PMT has no input PID to keep apart, so it skips these two rules. It still needs an output
    // PID of its own.
    if (!pmt) {
        const auto left = m_leftKeys.constFind(key);
        if (left != m_leftKeys.constEnd())
            raise(CheckPidErrorMessage::fromItemPair(20, left.value().first(), pid.item), left.value() + QList<QTreeWidgetItem*>{pid.item});
        const auto kept = m_keyPids.constFind(key);
        // One input PID keeps one output PID: if 100 is already sent as 200, sending it as 201 as
        // well is refused.
        if (kept != m_keyPids.constEnd() && kept.value() != pid.pid) {
            const QList<QTreeWidgetItem*> items = m_keyItems.value(key);
            raise(CheckPidErrorMessage::fromItemPair(21, items.value(0, pid.item), pid.item), items + QList<QTreeWidgetItem*>{pid.item});
        }
    }
    const auto used = m_outputPids.constFind(pid.pid);
    if (used == m_outputPids.constEnd()) {
        m_outputPids.insert(pid.pid, {pmt, pid.item});
        // PMTs stop here and stay out of m_keyItems, so they count towards neither the input PID
        // limit nor the total.
        if (pmt)
            return;
    } else if (pmt || used.value().first) {
        raise(CheckPidErrorMessage::fromItemPair(19, used.value().second, pid.item), {used.value().second, pid.item});
    } else if (m_outputKeys.value(pid.pid).differs(key)) {
        // One input PID may feed two components, as a PCR carried in the video PID.
        raise(CheckPidErrorMessage::fromItemPair(19, used.value().second, pid.item), {used.value().second, pid.item});
    }
    auto items = m_keyItems.find(key);
    // A further component on a known input PID joins its list. The lists start with one item and
    // only grow, which lets other code call first() on them.
    if (items != m_keyItems.end()) {
        items.value().append(pid.item);
        return;
    }
    m_keyItems.insert(key, {pid.item});
    if (!m_keyPids.contains(key))
        m_keyPids.insert(key, pid.pid);
    if (!m_outputKeys.contains(pid.pid))
        m_outputKeys.insert(pid.pid, key);
}

void StreamerCheckingProc::checkExpair(const s_output_pid& pid)
{
    validate(pid);
    const s_input_pid_key key(pid.ipid, pid.in);
    const auto left = m_leftKeys.constFind(key);
    if (left != m_leftKeys.constEnd())
        raise(CheckPidErrorMessage::fromItemPair(20, left.value().first(), pid.item), left.value() + QList<QTreeWidgetItem*>{pid.item});
    const auto here = m_keyItems.constFind(key);
    // An extra pair needs an input PID that nothing else in the stream uses. The error differs by
    // what holds it: another pair, or a programme's component.
    if (here != m_keyItems.constEnd()) {
        QTreeWidgetItem* first = here.value().first();
        if (first->type() == ExpairType)
            raise(CheckPidErrorMessage::fromItemPair(20, first, pid.item), {first, pid.item});
        raise(CheckPidErrorMessage::fromItem(22, pid.item), {pid.item});
    }
    const auto used = m_outputPids.constFind(pid.pid);
    if (used != m_outputPids.constEnd())
        raise(CheckPidErrorMessage::fromItemPair(23, used.value().second, pid.item), {used.value().second, pid.item});
    m_keyItems.insert(key, {pid.item});
    m_outputKeys.insert(pid.pid, key);
    m_outputPids.insert(pid.pid, {false, pid.item});
}

}  // namespace Checks
