/*
 * Reads and writes the control port's network settings on worker threads. The writer fills in the
 * steps of the base write thread: check the argument, send, reconnect, read back and compare.
 * Reconnecting and reading back each get two attempts, and m_lastRead carries the answer from the
 * read-back to the comparison.
 */
#include "app/netconfig/control_port_config_threads.h"

#include <QCoreApplication>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/commands/device_core_commands.h"
#include "device/io/io_param_map.h"
#include "device/model/device.h"
#include "device/protocol/device_protocol.h"

namespace {

constexpr int kReadSteps = 1;
constexpr int kConnectAttempts = 2;
constexpr int kReadBackAttempts = 2;

}  // namespace

// ---- ControlPortConfigReadThread ----

ControlPortConfigReadThread::ControlPortConfigReadThread(quint32 serial, QObject* parent)
    : NetConfigThread(serial, kReadSteps, parent)
{
}

ControlPortConfigReadThread::ControlPortConfigReadThread(Device* device, QObject* parent)
    : NetConfigThread(device, kReadSteps, parent)
{
}

void ControlPortConfigReadThread::work(DeviceCommandProcessor* processor, bool)
{
    if (isStopRequested())
        return;
    setProgressText(Device::tr("Чтение настроек"));
    // The command fills a local object that is copied after success, so m_config keeps its default
    // if the read throws.
    ControlPortConfig config;
    GetNetConfigCmd command(config);
    processor->executeRead(command);
    m_config = config;
    setProgressValue(1 + kReadSteps);
}

// ---- ControlPortConfigWriteThread ----

ControlPortConfigWriteThread::ControlPortConfigWriteThread(quint32 serial,
                                                           const ControlPortConfig* config,
                                                           QObject* parent)
    : NetConfigWriteThread(serial, DefaultStepDelayMs, true, parent), m_config(config)
{
}

ControlPortConfigWriteThread::ControlPortConfigWriteThread(Device* device,
                                                           const ControlPortConfig* config,
                                                           QObject* parent)
    : NetConfigWriteThread(device, DefaultStepDelayMs, true, parent), m_config(config)
{
}

// sendCommand(), reopen() and verify() dereference m_config without a test of their own, so this
// check has to come before them.
void ControlPortConfigWriteThread::checkArguments()
{
    if (!m_config)
        throw CodeException(deviceErrorText(hek_err::BAD_ARGUMENT), hek_err::BAD_ARGUMENT);
}

void ControlPortConfigWriteThread::sendCommand(DeviceCommandProcessor* processor)
{
    SetNetConfigCmd command(*m_config);
    processor->executeWrite(command);
}

std::unique_ptr<DeviceProtocolV1> ControlPortConfigWriteThread::reopen()
{
    // The connection the device takes after the write, by the same rule as the device's own
    // (a UDP connection keeps its UDP port: the listen port is for TCP).
    IoParamMap params;
    // Computed once for both attempts; `params` stays empty and unused when the connection does
    // not change.
    if (connIoChanges())
        params = connectionAfterChange(m_config->ip, m_config->port.value());
    std::unique_ptr<DeviceProtocolV1> opened;
    for (int attempt = 1; attempt <= kConnectAttempts; ++attempt) {
        setProgressText(checkText() + QStringLiteral(" (%1)").arg(attempt));
        try {
            opened = connIoChanges() ? reconnectDevice(params, m_requireApplication, m_openSession)
                                     : connectDevice(m_requireApplication, m_openSession);
        } catch (...) {
            // The first failure is swallowed and the loop tries again; the second, or any failure
            // after a stop request, is rethrown to the caller. The loop is therefore left normally
            // only with a connection that opened without an exception.
            if (attempt == kConnectAttempts || isStopRequested())
                throw;
            continue;
        }
        break;
    }
    return opened;
}

// Stops at the first success, so a second read happens only after a failure. After two failures it
// still returns true, with the last error in `code` and `text`; false is kept for a stop request.
bool ControlPortConfigWriteThread::readBack(DeviceCommandProcessor* checker, int& code, QString& text)
{
    for (int attempt = 1; attempt <= kReadBackAttempts; ++attempt) {
        if (isStopRequested())
            return false;
        // Cleared before each attempt so that values left by a failed read cannot mix with the
        // next answer.
        m_lastRead = ControlPortConfig();
        text.clear();
        code = checker->getNetConfig(m_lastRead, text);
        if (code == 0)
            break;
        readBackFailed(attempt);
    }
    return true;
}

void ControlPortConfigWriteThread::verify()
{
    // Assigned before the comparison, so readBack() gives the values the device reported even when
    // the mismatch throws.
    m_readBack = m_lastRead;
    // Compares with what the pointer refers to at this moment, so the owner must leave the
    // configuration unchanged from sending until here.
    if (m_lastRead != *m_config)
        throw CodeException(Device::tr("Не удалось изменить настройки устройства"),
                            hek_err::SETTINGS_NOT_CHANGED);
}
