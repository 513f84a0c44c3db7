#include "muxer/device/tmuxer_threads.h"

#include <QCoreApplication>

#include <exception>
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
    state.dialogWidth = 300;
    state.progressRange = 2;
    state.canCancel = true;
}

}  // namespace

tmuxer_write_services_thread::tmuxer_write_services_thread(quint32 serial,
                                                           const QByteArray& payload,
                                                           QObject* parent)
    : ProgressThread(parent), m_serial(serial), m_payload(payload)
{
    transfer_state(m_progressState);
    m_progressState.progressText = QCoreApplication::translate("tmuxer_threads", "Загрузка списка программ");
}

void tmuxer_write_services_thread::run()
{
    try {
        std::unique_ptr<DeviceProtocolV1> session =
            DeviceManager::openWorkerSession(m_serial, this);
        if (!session)
            return;
        setProgressValue(1);
        QString error;
        const int code = devCmdWriteMuxerServices(session.get(), m_payload, error);
        setProgressValue(2);
        DeviceClock::current().sleepMs(kAfterWriteMs);
        session.reset();
        if (code != hek_err::OK)
            setError(code, error);
    } catch (...) {
        setErrorFromException(std::current_exception());
    }
}

tmuxer_read_services_thread::tmuxer_read_services_thread(quint32 serial, QObject* parent)
    : ProgressThread(parent), m_serial(serial)
{
    transfer_state(m_progressState);
}

void tmuxer_read_services_thread::run()
{
    try {
        std::unique_ptr<DeviceProtocolV1> session =
            DeviceManager::openWorkerSession(m_serial, this);
        if (!session)
            return;
        setProgress(1, QCoreApplication::translate("tmuxer_threads", "Чтение списка программ"));
        QString error;
        QByteArray reply;
        const int code = devCmdReadMuxerServices(session.get(), &reply, error);
        setProgressValue(2);
        DeviceClock::current().sleepMs(kAfterServicesReadMs);
        session.reset();
        if (code != hek_err::OK)
            setError(code, error);
        else
            m_data = reply;
    } catch (...) {
        setErrorFromException(std::current_exception());
    }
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
    try {
        std::unique_ptr<DeviceProtocolV1> session =
            DeviceManager::openWorkerSession(m_serial, this);
        if (!session || isStopRequested())
            return;
        setProgress(1, QCoreApplication::translate("tmuxer_threads", "Изменение настроек"));
        QString error;
        const int code = devCmdWriteMuxerSettings(session.get(), m_record->toPayload(), error);
        setProgressValue(2);
        DeviceClock::current().sleepMs(kAfterWriteMs);
        if (code != hek_err::OK)
            setError(code, error);
        session.reset();
    } catch (...) {
        setErrorFromException(std::current_exception());
    }
}

tmuxer_read_settings_thread::tmuxer_read_settings_thread(quint32 serial, tmuxer_settings* record,
                                                         QObject* parent)
    : ProgressThread(parent), m_serial(serial), m_record(record)
{
    transfer_state(m_progressState);
    m_record->reset();
}

void tmuxer_read_settings_thread::run()
{
    tree_node* chain = nullptr;
    try {
        std::unique_ptr<DeviceProtocolV1> session =
            DeviceManager::openWorkerSession(m_serial, this);
        if (!session || isStopRequested())
            return;
        setProgress(1, QCoreApplication::translate("tmuxer_threads", "Чтение настроек"));
        QString error;
        const int code = devCmdReadMuxerSettings(session.get(), &chain, error);
        setProgressValue(2);
        DeviceClock::current().sleepMs(kAfterSettingsReadMs);
        session.reset();
        if (code != hek_err::OK)
            setError(code, error);
        else if (!chain)
            setError(hek_err::UNSPECIFIED, QCoreApplication::translate("tmuxer_threads", "Не удалось прочитать настройки мультиплексора"));
        else
            m_record->fromNodes(chain);
    } catch (...) {
        setErrorFromException(std::current_exception());
    }
    tree_free(chain);
}
