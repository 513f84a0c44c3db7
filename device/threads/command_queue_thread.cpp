/*
 * Runs queued device commands over one connection, in the order they were added, and stores the
 * outcome of a finished command under the caller's id. The queue is filled before the start; the
 * base class then connects and calls work, which empties it from the front. Queue and outcomes
 * share one mutex. The first failure ends the run, so the commands behind it stay queued without
 * an outcome.
 */
#include "device/threads/command_queue_thread.h"

#include <QMutexLocker>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/commands/device_command.h"
#include "device/commands/device_command_processor.h"

CommandQueueThread::CommandQueueThread(Device* device, bool requireApplication, QObject* parent)
    : DevProgressThread(device, requireApplication, parent)
{
}

void CommandQueueThread::enqueue(int id, const QSharedPointer<DeviceCommand>& command,
                                 const QString& text, bool write)
{
    if (isRunning())
        return;
    QMutexLocker lock(&m_lock);
    m_queue.append({id, command, text, write});
}

QSharedPointer<DeviceCommand> CommandQueueThread::result(int id, int* code, QString* text) const
{
    QMutexLocker lock(&m_lock);
    const auto it = m_results.constFind(id);
    if (it == m_results.cend()) {
        if (code)
            *code = hek_err::UNSPECIFIED;
        if (text)
            *text = deviceErrorText(hek_err::UNSPECIFIED);
        return {};
    }
    if (code)
        *code = it->code;
    if (text)
        *text = it->text;
    return it->command;
}

int CommandQueueThread::queuedCount() const
{
    QMutexLocker lock(&m_lock);
    return int(m_queue.size());
}

void CommandQueueThread::work(DeviceCommandProcessor* processor, bool)
{
    setProgressRange(queuedCount());
    for (int finished = 0;; ++finished) {
        if (isStopRequested())
            return;
        Entry entry;
        {
            // The lock covers only the removal, not the exchange with the device, so result and
            // queuedCount need not wait for a slow command.
            QMutexLocker lock(&m_lock);
            if (m_queue.isEmpty())
                return;
            entry = m_queue.takeFirst();
        }
        setProgressText(entry.text);
        try {
            // A queued read whose object is not a DeviceReadCommand throws inside the try, so it
            // is recorded under its id like a failure of the device.
            auto* read = dynamic_cast<DeviceReadCommand*>(entry.command.data());
            if (entry.write)
                processor->executeWrite(*entry.command);
            else if (read)
                processor->executeRead(*read);
            else
                throw CodeException(deviceErrorText(hek_err::BAD_ARGUMENT), hek_err::BAD_ARGUMENT);
        } catch (const CodeException& e) {
            {
                QMutexLocker lock(&m_lock);
                m_results.insert(entry.id, {entry.command, e.code, e.message()});
            }
            // With ids 1, 2 and 3 queued and 2 failing, result gives OK for 1, the thrown code for
            // 2 and UNSPECIFIED for 3.
            setError(e.code, e.message());
            return;
        }
        {
            QMutexLocker lock(&m_lock);
            m_results.insert(entry.id, {entry.command, hek_err::OK, QString()});
        }
        setProgressValue(1 + finished + 1);
    }
}
