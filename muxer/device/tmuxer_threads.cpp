/*
 * Moves the programme list and the base settings to and from the device on worker threads. Each
 * constructor prepares the progress state, and each run() passes run_command() a lambda with the
 * one device command that differs. What was read comes back in the thread's own bytes or in the
 * caller's record, and failures are stored as the thread's error. Results should therefore be
 * taken once the thread has finished.
 */
#include "muxer/device/tmuxer_threads.h"

#include <QCoreApplication>

#include <exception>
#include <functional>
#include <memory>

#include "core/error_codes.h"
#include "core/tree_text.h"
#include "device/commands/payload_commands.h"
#include "device/io/sleep.h"
#include "device/model/device_manager.h"
#include "device/protocol/device_protocol.h"
#include "muxer/device/tmuxer_settings.h"

namespace {

// Pauses before the session closes: the device finishes taking the list or settings first.
constexpr int kAfterWriteMs = 50;
constexpr int kAfterServicesReadMs = 100;
constexpr int kAfterSettingsReadMs = 50;

void transfer_state(ProgressState& state)
{
    // The range of 2 matches the two steps run_command() reports, one before and one after the
    // command.
    state.dialogWidth = 300;
    state.progressRange = 2;
    state.canCancel = true;
}

// The one body of the four threads: a session of its own, progress step 1 (with its text when
// there is one), the command, step 2, the pause the device needs before the session closes,
// then the command's error. A stop asked for before the command leaves quietly.
void run_command(ProgressThread* thread, quint32 serial, const QString& text, int pause_ms,
                 const std::function<int(DeviceProtocolV1*, QString&)>& command)
{
    // The session is opened inside the try as well, so an exception from there or from the command
    // becomes the thread's error instead of leaving run().
    try {
        std::unique_ptr<DeviceProtocolV1> session = DeviceManager::openWorkerSession(serial, thread);
        // A missing session sets no error at this point. This is also the one place where this
        // function looks at the stop request; once the command has started, it goes through to the
        // pause and the close.
        if (!session || thread->isStopRequested())
            return;
        // With an empty text only the value moves, so a text already set by the constructor stays
        // visible.
        if (text.isEmpty())
            thread->setProgressValue(1);
        else
            thread->setProgress(1, text);
        QString error;
        const int code = command(session.get(), error);
        thread->setProgressValue(2);
        // The pause is made after a failed command as well.
        DeviceClock::current().sleepMs(pause_ms);
        // Closed explicitly, so that the session is gone before the error is set and not only at
        // the end of the scope.
        session.reset();
        if (code != hek_err::OK)
            thread->setError(code, error);
    } catch (...) {
        thread->setErrorFromException(std::current_exception());
    }
}

}  // namespace

tmuxer_write_services_thread::tmuxer_write_services_thread(quint32 serial,
                                                           const QByteArray& payload,
                                                           QObject* parent)
    : ProgressThread(parent), m_serial(serial), m_payload(payload)
{
    transfer_state(m_progressState);
    // Set here because run() passes an empty text.
    m_progressState.progressText = QCoreApplication::translate("tmuxer_threads", "Загрузка списка программ");
}

void tmuxer_write_services_thread::run()
{
    run_command(this, m_serial, QString(), kAfterWriteMs,
                [this](DeviceProtocolV1* session, QString& error) {
                    // m_payload is the thread's own QByteArray, so the caller's one need not
                    // outlive the constructor.
                    return devCmdWriteMuxerServices(session, m_payload, error);
                });
}

tmuxer_read_services_thread::tmuxer_read_services_thread(quint32 serial, QObject* parent)
    : ProgressThread(parent), m_serial(serial)
{
    transfer_state(m_progressState);
}

void tmuxer_read_services_thread::run()
{
    run_command(this, m_serial,
                QCoreApplication::translate("tmuxer_threads", "Чтение списка программ"),
                kAfterServicesReadMs, [this](DeviceProtocolV1* session, QString& error) {
                    QByteArray reply;
                    const int code = devCmdReadMuxerServices(session, &reply, error);
                    // Taken over only on success, so a reply from a failed read is not shown by
                    // services_data().
                    if (code == hek_err::OK)
                        m_data = reply;
                    return code;
                });
}

tmuxer_load_settings_thread::tmuxer_load_settings_thread(quint32 serial,
                                                         const tmuxer_settings* record,
                                                         QObject* parent)
    : ProgressThread(parent), m_serial(serial), m_record(record)
{
    transfer_state(m_progressState);
}

void tmuxer_load_settings_thread::run()
{
    run_command(this, m_serial,
                QCoreApplication::translate("tmuxer_threads", "Изменение настроек"), kAfterWriteMs,
                [this](DeviceProtocolV1* session, QString& error) {
                    // The record is packed here, on the worker thread, and not in the constructor.
                    // It must stay alive and unchanged until the thread has finished.
                    return devCmdWriteMuxerSettings(session, m_record->toPayload(), error);
                });
}

tmuxer_read_settings_thread::tmuxer_read_settings_thread(quint32 serial, tmuxer_settings* record,
                                                         QObject* parent)
    : ProgressThread(parent), m_serial(serial), m_record(record)
{
    transfer_state(m_progressState);
    // Done while constructing, before the thread can start: a read that fails or is stopped leaves
    // the new-record values, not those of an earlier read. The record must outlive the thread,
    // which fills it from run().
    m_record->reset();
}

void tmuxer_read_settings_thread::run()
{
    run_command(this, m_serial,
                QCoreApplication::translate("tmuxer_threads", "Чтение настроек"),
                kAfterSettingsReadMs, [this](DeviceProtocolV1* session, QString& error) {
                    tree_node* chain = nullptr;
                    int code = devCmdReadMuxerSettings(session, &chain, error);
                    // Success without a chain is turned into an error, as otherwise the values set
                    // by reset() would pass for the device's settings.
                    if (code == hek_err::OK && !chain) {
                        code = hek_err::UNSPECIFIED;
                        error = QCoreApplication::translate(
                            "tmuxer_threads", "Не удалось прочитать настройки мультиплексора");
                    } else if (code == hek_err::OK) {
                        m_record->fromNodes(chain);
                    }
                    // fromNodes() stores only numbers and flags, so the record holds nothing of
                    // the chain and it can go now.
                    tree_free(chain);
                    return code;
                });
}
