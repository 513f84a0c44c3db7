/*
 * Decodes the status reply of an input port, reads it once for a row of ports, or polls one port
 * to turn its frame counts into a bitrate. In the measurement each accepted reply becomes a
 * ReceivingState, which the worker appends to a locked queue and announces with readyRead(); the
 * receiver drains it through takeState(). The samples and totals live in a Run local to work(), so
 * the queue and the atomic m_state are what the threads share. The state goes from 0 to 1 to 2 and
 * falls back when reception ends or the samples span too little time.
 */
#include "streamer/receiving/receiving_status.h"

#include <QCoreApplication>
#include <QDateTime>

#include <deque>

#include "analysis/bitrate/baud_request.h"
#include "core/byte_cursor.h"
#include "core/common_ops.h"
#include "core/exception.h"
#include "device/commands/device_command_processor.h"
#include "device/io/sleep.h"

Q_LOGGING_CATEGORY(lcReceivingBaud, "hek.streamer.receiving.baud", QtInfoMsg)

namespace Receiving {

void ReceivingStatusCmd::parseReply(const QByteArray& reply)
{
    if (reply.size() < MinReplySize)
        raiseBadReply();
    ByteReader r(reply.constData(), size_t(reply.size()));
    const uint8_t port = r.get_u8();
    const uint8_t f = r.get_u8();
    const uint8_t p = r.get_u8();
    const uint8_t ppf = r.get_u8();
    const uint32_t time = r.get_u32();
    const uint32_t frames = r.get_u32();
    // The fields are assigned only after this check, so a refused reply leaves the command's
    // values as they were.
    if (!r.ok() || port != m_port)
        raiseBadReply();
    flags = f;
    protocol = p;
    packetsPerFrame = ppf;
    timeStamp = time;
    frameCount = frames;
}

ReceivingState ReceivingStatusCmd::state() const
{
    ReceivingState s;
    s.protocol.setId(protocol);
    // A count outside 1..7 is shown as 7, while the raw field keeps the received byte for
    // addSample().
    s.packetsPerFrame.setValue(ReceivingState::PacketsPerFrame::inRange(packetsPerFrame)
                                   ? packetsPerFrame
                                   : ReceivingState::PacketsPerFrame::defaultValue());
    s.flag = (flags & 1) != 0;
    return s;
}

// ---- ReceivingStatusReadThread ----

ReceivingStatusReadThread::ReceivingStatusReadThread(Device* device, int portCount, QObject* parent)
    : DevProgressThread(device, true, parent)
{
    // Port numbers are one byte, so the list ends at 255 instead of wrapping to port 0.
    for (int port = 0; port < portCount && port < 256; ++port)
        m_ports.append(quint8(port));
    m_progressState.progressRange = int(m_ports.size()) + 1;
}

ReceivingState ReceivingStatusReadThread::result(quint8 port) const
{
    return m_results.value(port);
}

void ReceivingStatusReadThread::work(DeviceCommandProcessor* processor, bool)
{
    setProgressText(QCoreApplication::translate("Device", "Чтение информации о состоянии"));
    int progress = 1;
    for (quint8 port : m_ports) {
        // A stop takes effect between ports; results already stored stay available.
        if (isStopRequested())
            return;
        ReceivingStatusCmd command(port);
        processor->executeRead(command);
        setProgressValue(++progress);
        m_results.insert(port, command.state());
    }
}

// ---- ReceivingBaudMeasureThread ----

ReceivingBaudMeasureThread::ReceivingBaudMeasureThread(Device* device, quint8 port, QObject* parent)
    : DevProgressThread(device, true, parent), m_port(port)
{
}

bool ReceivingBaudMeasureThread::takeState(ReceivingState& state)
{
    const QMutexLocker lock(&m_queueLock);
    if (m_queue.isEmpty())
        return false;
    state = m_queue.takeFirst();
    return true;
}

int ReceivingBaudMeasureThread::measureState() const
{
    return m_state.loadRelaxed();
}

void ReceivingBaudMeasureThread::queueState(const ReceivingState& state)
{
    const QMutexLocker lock(&m_queueLock);
    m_queue.append(state);
    emit readyRead();
}

struct ReceivingBaudMeasureThread::Run
{
    qint64 start = 0;
    std::deque<Sample> samples;
    quint32 average = 0;
    quint32 maximum = 0;
    int sampleCount = 0;
    int failures = 0;

    // Unsigned subtraction survives one wrap of the millisecond counter: from 4294967000 to 500
    // gives 796.
    quint32 span() const { return samples.empty() ? 0 : samples.back().time - samples.front().time; }
};

void ReceivingBaudMeasureThread::work(DeviceCommandProcessor* processor, bool)
{
    Run run;
    run.start = QDateTime::currentSecsSinceEpoch();
    m_state.storeRelaxed(0);
    while (!isStopRequested()) {
        ReceivingStatusCmd command(m_port);
        if (requestStatus(processor, command, run)) {
            run.failures = 0;
            if (isRepeatedReply(command, run))
                continue;
            ++run.sampleCount;
            // Protocol 0 is tested first because it must end a measurement from any state.
            if (command.protocol == 0)
                queueNoReception(run);
            else if (m_state.loadRelaxed() == 0)
                startCollecting(command, run);
            else
                addSample(command, run);
        }
        showProgress(run);
        sleepMs(PollMs);
    }
}

bool ReceivingBaudMeasureThread::requestStatus(DeviceCommandProcessor* processor, ReceivingStatusCmd& command,
                                               Run& run)
{
    // A TimeIntervalException ends the run at once; other errors are borne 16 times in a row, and
    // the 17th is rethrown. A success resets the count in work().
    try {
        processor->executeRead(command);
        return true;
    } catch (const Baudrates::TimeIntervalException&) {
        throw;
    } catch (const Exception&) {
        // The last of the failures in a row ends the measurement with its own error.
        if (++run.failures > MaxFailures)
            throw;
    }
    return false;
}

bool ReceivingBaudMeasureThread::isRepeatedReply(const ReceivingStatusCmd& command, const Run& run)
{
    // An equal time stamp means the same count again; adding it would count its packets twice
    // without widening the span.
    return !run.samples.empty() && command.timeStamp == run.samples.back().time;
}

void ReceivingBaudMeasureThread::queueNoReception(Run& run)
{
    m_state.storeRelaxed(0);
    run.sampleCount = 0;
    run.samples.clear();
    ReceivingState state;
    // The last average and maximum are still reported here; they are zeroed when collecting starts
    // again.
    state.avgBitrate.setValue(run.average);
    state.maxBitrate.setValue(run.maximum);
    queueState(state);
}

void ReceivingBaudMeasureThread::startCollecting(const ReceivingStatusCmd& command, Run& run)
{
    // This first reply only switches the state. Its count is not stored, so the window begins with
    // the next reply.
    m_state.storeRelaxed(1);
    run.average = run.maximum = 0;
    queueState(command.state());
}

void ReceivingBaudMeasureThread::addSample(const ReceivingStatusCmd& command, Run& run)
{
    run.samples.push_back({command.timeStamp, command.frameCount * quint32(command.packetsPerFrame)});
    // Stamps 0 to 7000 in steps of 1000 span 7000 ms, so the sample at 0 goes and 6000 ms remain.
    while (run.span() > MaxWindowMs && run.samples.size() > 1)
        run.samples.pop_front();
    if (run.span() >= WindowMs) {
        m_state.storeRelaxed(2);
        quint64 sum = 0;
        // The first sample only marks where the span begins; its packets arrived before that. With
        // 35000 packets in the later samples over 5000 ms, the average is 10528000 bit/s. The
        // product exceeds 32 bits, hence the 64-bit sum.
        for (auto at = run.samples.cbegin() + 1; at != run.samples.cend(); ++at)
            sum += at->packets;
        // 188 bytes × 8 bits × 1000 ms/s: packets per ms into bit/s.
        run.average = quint32(sum * 1504000ULL / run.span());
        // The maximum is the highest window average since collecting began, not the peak of a
        // single interval.
        run.maximum = qMax(run.maximum, run.average);
        qCDebug(lcReceivingBaud).nospace() << "Total time = " << run.span() << ", Total Packets = " << sum;
        qCDebug(lcReceivingBaud).nospace() << "avgbaud = " << run.average;
    } else if (m_state.loadRelaxed() == 2) {
        // A gap can empty the window: after stamps up to 5000, one at 12000 leaves itself alone
        // with span 0, and collecting starts over.
        m_state.storeRelaxed(1);
        run.average = run.maximum = 0;
    }
    ReceivingState state = command.state();
    state.avgBitrate.setValue(run.average);
    state.maxBitrate.setValue(run.maximum);
    queueState(state);
}

void ReceivingBaudMeasureThread::showProgress(const Run& run)
{
    const qint64 elapsed = QDateTime::currentSecsSinceEpoch() - run.start;
    switch (m_state.loadRelaxed()) {
    case 0:
        setProgressText(tr("Прошло времени: %1").arg(format_duration_dhms(elapsed)));
        break;
    case 1: {
        // With fewer than two samples one second is assumed, giving 5 s left; a span of 3000 ms
        // gives 3. State 1 implies a span below WindowMs, so the result is at least 1.
        const qint64 collected = run.samples.size() >= 2 ? qint64(run.span()) : 1000;
        setProgressText(tr("Идёт измерение, подождите %1")
                            .arg(format_duration_dhms((qint64(WindowMs) - collected) / 1000 + 1)));
        break;
    }
    default:
        setProgressText(tr("Прошло времени: %1; сделано выборок %2")
                            .arg(format_duration_dhms(elapsed))
                            .arg(run.sampleCount));
        break;
    }
}

}  // namespace Receiving
