#pragma once

// What an input port is receiving (command 31), read once for a set of ports or polled once a
// second to measure the bitrate.

#include <QList>
#include <QLoggingCategory>
#include <QMap>
#include <QMutex>

#include "device/commands/device_command.h"
#include "device/threads/dev_progress_thread.h"
#include "streamer/receiving/receiving_protocol.h"

// The measurement's diagnostic lines; off unless the rules turn them on.
Q_DECLARE_LOGGING_CATEGORY(lcReceivingBaud)

namespace Receiving {

// One port's reception as the page shows it.
struct ReceivingState
{
    using PacketsPerFrame = IoParamR<uint, 1, 7, 7>;
    using Bitrate = IoParamT<uint, 0>;

    ReceivingProtocol protocol{0};
    PacketsPerFrame packetsPerFrame;
    Bitrate avgBitrate;
    Bitrate maxBitrate;
    bool flag = false;

    bool isComplete() const { return protocol.isValid() && packetsPerFrame.isValid(); }
    bool receives() const { return protocol.id() != 0; }
};

// 31: the port byte; the reply is port, flags, protocol, packets per frame, time stamp (ms) and
// frame count, at least 12 bytes.
class ReceivingStatusCmd : public DeviceReadCommand
{
public:
    static constexpr CommandInfo kInfo{31, ReplyKind::ReplyAndAck, false, "read receiving status"};
    static constexpr int MinReplySize = 12;

    explicit ReceivingStatusCmd(quint8 port) : DeviceReadCommand(kInfo), m_port(port) {}
    QByteArray request() const override { return QByteArray(1, char(m_port)); }
    bool requiresData() const override { return true; }
    // BAD_REPLY for a short reply or another port.
    void parseReply(const QByteArray& reply) override;

    // The state the reply shows, both bitrates 0.
    ReceivingState state() const;

    quint8 flags = 0;
    quint8 protocol = 0;
    quint8 packetsPerFrame = 0;  // as received
    quint32 timeStamp = 0;
    quint32 frameCount = 0;

private:
    quint8 m_port;
};

class ReceivingStatusReadThread : public DevProgressThread
{
    Q_OBJECT
public:
    ReceivingStatusReadThread(Device* device, int portCount, QObject* parent = nullptr);
    // The default state for a port without one.
    ReceivingState result(quint8 port) const;

protected:
    void work(DeviceCommandProcessor* processor, bool connected) override;

private:
    QList<quint8> m_ports;
    QMap<quint8, ReceivingState> m_results;
};

// Polls one port's status once a second until stopped and turns the frame counts of the last
// five to six seconds into the average and the highest bitrate. Runs without a progress dialog:
// the page takes the states queued for it on readyRead().
class ReceivingBaudMeasureThread : public DevProgressThread
{
    Q_OBJECT
public:
    // Failed requests in a row that are borne; the next one ends the measurement with its error.
    static constexpr int MaxFailures = 16;
    static constexpr quint32 WindowMs = 5000;
    static constexpr quint32 MaxWindowMs = 6000;
    static constexpr int PollMs = 1000;

    ReceivingBaudMeasureThread(Device* device, quint8 port, QObject* parent = nullptr);

    // Takes the oldest queued state; false when none is queued.
    bool takeState(ReceivingState& state);
    // 0 nothing received, 1 collecting, 2 measuring.
    int measureState() const;

signals:
    void readyRead();

protected:
    void work(DeviceCommandProcessor* processor, bool connected) override;

private:
    struct Sample
    {
        quint32 time;
        quint32 packets;
    };

    // What one run keeps: the samples, the running average and maximum, the counters.
    struct Run;

    // The steps of one poll.
    bool requestStatus(DeviceCommandProcessor* processor, ReceivingStatusCmd& command, Run& run);
    static bool isRepeatedReply(const ReceivingStatusCmd& command, const Run& run);
    void queueNoReception(Run& run);
    void startCollecting(const ReceivingStatusCmd& command, Run& run);
    void addSample(const ReceivingStatusCmd& command, Run& run);
    void showProgress(const Run& run);

    void queueState(const ReceivingState& state);

    quint8 m_port;
    // Recursive: readyRead() goes out under the lock, and a slot connected directly may take
    // the state at once.
    mutable QRecursiveMutex m_queueLock;
    QList<ReceivingState> m_queue;
    QAtomicInt m_state = 0;
};

}  // namespace Receiving
