/*
 * Drives a port settings write from the command to the check that the device took it. The base
 * class adds progress steps and allows cancelling; the write thread fixes the sequence in work()
 * and afterWrite(), and derived classes supply the sending, reconnecting, reading back and
 * verifying. A stop is polled between the waits and ends in the cancel error. Failures travel as
 * exceptions.
 */
#include "app/netconfig/net_config_threads.h"

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/io/device_io.h"
#include "device/io/sleep.h"
#include "device/model/device.h"
#include "device/protocol/device_protocol.h"

namespace {

// Failed read-backs report 1 + 3 + attempt, so attempts 1 and 2 show 5 and 6, and 7 is left for
// the end.
constexpr int kWriteLastStep = 7;

}  // namespace

NetConfigThread::NetConfigThread(quint32 serial, int steps, QObject* parent)
    : DevProgressThread2(serial, false, false, parent)
{
    init(steps);
}

NetConfigThread::NetConfigThread(Device* device, int steps, QObject* parent)
    : DevProgressThread2(device, false, false, parent)
{
    init(steps);
}

void NetConfigThread::init(int steps)
{
    // Adds to the range the base class has already set instead of replacing it.
    m_progressState.progressRange += steps;
    m_progressState.canCancel = true;
}

NetConfigWriteThread::NetConfigWriteThread(quint32 serial, int step_delay, bool early_wait, QObject* parent)
    : NetConfigThread(serial, 6, parent), m_stepDelay(step_delay), m_earlyWait(early_wait)
{
}

NetConfigWriteThread::NetConfigWriteThread(Device* device, int step_delay, bool early_wait, QObject* parent)
    : NetConfigThread(device, 6, parent), m_stepDelay(step_delay), m_earlyWait(early_wait)
{
}

QString NetConfigWriteThread::checkText()
{
    return Device::tr("Проверка сохранённых настроек");
}

void NetConfigWriteThread::readBackFailed(int attempt)
{
    setProgressValue(1 + 3 + attempt);
    sleepMs(m_stepDelay);
}

void NetConfigWriteThread::setConnIoChanges(bool on)
{
    // The worker reads these settings without a lock, so they must not change while it runs.
    if (!isRunning())
        m_connIoChanges = on;
}

void NetConfigWriteThread::setStepDelay(int ms)
{
    if (!isRunning())
        m_stepDelay = ms;
}

void NetConfigWriteThread::setSkipCheckStep(bool on)
{
    if (!isRunning())
        m_skipCheckStep = on;
}

void NetConfigWriteThread::cancelled()
{
    // A stop leaves no error of its own; the write must still not count as done.
    setError(hek_err::CANCELLED, deviceErrorText(hek_err::CANCELLED));
}

void NetConfigWriteThread::work(DeviceCommandProcessor* processor, bool)
{
    checkArguments();
    if (isStopRequested())
        return cancelled();
    setProgressText(Device::tr("Сохранение настроек"));
    sendCommand(processor);
    // Set only once sendCommand has returned; if that throws, the flag stays false and the
    // exception leaves work() unchanged.
    m_commandSent = true;
    try {
        afterWrite(processor);
    } catch (...) {
        // Whatever a stop broke, the write is not done.
        if (isStopRequested())
            return cancelled();
        throw;
    }
}

void NetConfigWriteThread::afterWrite(DeviceCommandProcessor* processor)
{
    const int s = 1;
    const int d = m_stepDelay;
    setProgressValue(s + 1);
    if (m_earlyWait)
        sleepMs(d);

    setProgressText(Device::tr("Ожидание перезагрузки сетевого модуля"));
    sleepMs(d);
    setProgressValue(s + 2);
    if (isStopRequested())
        return cancelled();
    // Ends the write without error, with neither a read-back nor verify().
    if (m_skipCheckStep)
        return;

    setProgressText(checkText());
    sleepMs(d);
    setProgressValue(s + 3);
    if (isStopRequested())
        return cancelled();

    std::unique_ptr<DeviceProtocolV1> opened;
    DeviceCommandProcessor* checker = processor;
    // A direct connection is closed and opened anew after the restart wait; behind a master the
    // same processor goes on serving the check.
    if (!viaMaster()) {
        processor->close(true);
        if (auto* protocol = qobject_cast<DeviceProtocol*>(processor))
            if (QSharedPointer<DeviceIo> transport = protocol->transport())
                transport->close();
        opened = reopen();
        if (!opened)
            return cancelled();
        checker = opened.get();
    }

    setProgressText(checkText());
    int code = 0;
    QString text;
    if (!readBack(checker, code, text))
        return cancelled();
    // Drops the temporary connection before the last wait. From here on checker may dangle and
    // must not be used.
    opened.reset();
    setProgressValue(kWriteLastStep);
    sleepMs(FinalDelayMs);

    // A failed read-back is reported before verify(), which needs settings that were really read.
    if (code != 0)
        throw CodeException(text.isEmpty() ? deviceErrorText(code) : text, code);
    verify();
}
