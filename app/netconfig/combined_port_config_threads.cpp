/*
 * Reads and writes the settings of the combined port on worker threads. The writer plugs its own
 * steps into the base write thread: send the settings, reconnect, read them back and compare. The
 * copy in m_config serves as the data sent, the source of the new address and the expected value
 * of the comparison.
 */
#include "app/netconfig/combined_port_config_threads.h"

#include "core/error_codes.h"
#include "core/exception.h"
#include "device/protocol/device_protocol.h"

namespace {

constexpr int kReadSteps = 1;
constexpr int kReadBacks = 2;

}  // namespace

// ---- CombinedPortConfigReadThread ----

CombinedPortConfigReadThread::CombinedPortConfigReadThread(quint32 serial, QObject* parent)
    : NetConfigThread(serial, kReadSteps, parent)
{
}

CombinedPortConfigReadThread::CombinedPortConfigReadThread(Device* device, QObject* parent)
    : NetConfigThread(device, kReadSteps, parent)
{
}

void CombinedPortConfigReadThread::work(DeviceCommandProcessor* processor, bool)
{
    // Stopping here skips the single command, so the configuration keeps its default value.
    if (isStopRequested())
        return;
    setProgressText(QObject::tr("Чтение настроек"));
    GetCombinedNetConfigCmd command;
    processor->executeRead(command);
    m_config.assign(command.config);
    m_linkState = command.linkState;
    setProgressValue(1 + kReadSteps);
}

// ---- CombinedPortConfigWriteThread ----

CombinedPortConfigWriteThread::CombinedPortConfigWriteThread(quint32 serial,
                                                             const CombinedPortConfig& config,
                                                             QObject* parent)
    : NetConfigWriteThread(serial, DefaultStepDelayMs, false, parent), m_config(config)
{
}

CombinedPortConfigWriteThread::CombinedPortConfigWriteThread(Device* device,
                                                             const CombinedPortConfig& config,
                                                             QObject* parent)
    : NetConfigWriteThread(device, DefaultStepDelayMs, false, parent), m_config(config)
{
}

void CombinedPortConfigWriteThread::sendCommand(DeviceCommandProcessor* processor)
{
    SetCombinedNetConfigCmd command(&m_config);
    processor->executeWrite(command);
}

// Both port arguments are the same number, because these settings hold one port. A failure to
// connect leaves as an exception straight away. If the connection parameters do not change, the
// existing ones are used again.
std::unique_ptr<DeviceProtocolV1> CombinedPortConfigWriteThread::reopen()
{
    // One reconnection, no retries: the two read-backs absorb a slow restart.
    const quint16 port = m_config.port().value();
    return connIoChanges() ? reconnectDevice(connectionAfterChange(m_config.ip(), port, port),
                                             m_requireApplication, m_openSession)
                           : connectDevice(m_requireApplication, m_openSession);
}

// Both reads are made even if the first succeeds, and the later success replaces the earlier one
// in m_readBack. `code` and `text` describe the last read: a failure followed by a success ends
// with 0 and an empty text. A CodeException is recorded and the loop goes on; other exceptions
// leave the method. False means a stop was requested.
bool CombinedPortConfigWriteThread::readBack(DeviceCommandProcessor* checker, int& code, QString& text)
{
    m_haveReadBack = false;
    for (int read = 1; read <= kReadBacks; ++read) {
        if (isStopRequested())
            return false;
        GetCombinedNetConfigCmd command;
        try {
            checker->executeRead(command);
            m_readBack.assign(command.config);
            m_haveReadBack = true;
            code = 0;
            text.clear();
        } catch (const CodeException& e) {
            code = e.code;
            text = e.message();
            readBackFailed(read);
        }
    }
    return true;
}

void CombinedPortConfigWriteThread::verify()
{
    // The flag is tested first, so a default-constructed m_readBack is not taken for the device's
    // answer.
    if (!m_haveReadBack || m_readBack != m_config)
        throw CodeException(QObject::tr("Не удалось изменить настройки устройства"),
                            hek_err::SETTINGS_NOT_CHANGED);
}
