/*
 * Transfers one clock record between the caller and a device, in the direction fixed at
 * construction. Each constructor fills one of two record pointers and leaves the other null, and
 * that pointer later selects the command pair. run checks the pointers, and for a write the
 * record's contents, before the base class connects and calls work.
 */
#include "device/threads/date_time_thread.h"

#include "core/error_codes.h"
#include "core/exception.h"
#include "device/commands/payload_commands.h"
#include "device/commands/device_date_time.h"

DateTimeThread::DateTimeThread(quint32 serial, MuxerDateTime* clock, bool write, QObject* parent)
    : DevProgressThread(serial, true, parent), m_muxer(clock), m_write(write)
{
    m_progressState.dialogWidth = 380;
    m_progressState.progressRange = 2;
    m_progressState.canCancel = true;
}

DateTimeThread::DateTimeThread(quint32 serial, DeviceDateTime* clock, bool write,
                               QObject* parent)
    : DevProgressThread(serial, true, parent), m_device(clock), m_write(write)
{
    m_progressState.dialogWidth = 380;
    m_progressState.progressRange = 2;
    m_progressState.canCancel = true;
}

void DateTimeThread::run()
{
    if (!m_muxer && !m_device) {
        setError(hek_err::BAD_ARGUMENT, tr("Внутренняя ошибка: параметры не заданы"));
        return;
    }
    if (m_write) {
        QString text;
        const bool valid = m_muxer ? m_muxer->isValid(&text) : m_device->isValid(&text);
        if (!valid) {
            setError(hek_err::BAD_ARGUMENT, text);
            return;
        }
    }
    DevProgressThread::run();
}

void DateTimeThread::work(DeviceCommandProcessor* processor, bool)
{
    // The only look at a stop request here: once the command has been sent, its result is awaited
    // and reported.
    if (isStopRequested())
        return;
    setProgress(1, m_write ? tr("Установка даты и времени") : tr("Чтение даты и времени"));
    setProgressValue(1);
    QString error;
    int result = 0;
    // run has refused the case of two null pointers, so a null m_muxer means m_device is set. A
    // write passes the record itself, a read the pointer to be filled.
    if (m_muxer)
        result = m_write ? devCmdSetDateTime(processor, *m_muxer, error)
                         : devCmdGetDateTime(processor, m_muxer, error);
    else
        result = m_write ? devCmdSetTimeSettings(processor, *m_device, error)
                         : devCmdGetTimeSettings(processor, m_device, error);
    setProgressValue(2);
    if (result != hek_err::OK)
        throw CodeException(error, result);
}
