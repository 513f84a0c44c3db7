#include "app/netconfig/control_port_config_threads.h"

#include <QCoreApplication>

#include <memory>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/commands/device_core_commands.h"
#include "device/io/device_io.h"
#include "device/io/io_param_map.h"
#include "device/io/sleep.h"
#include "device/model/device.h"
#include "device/protocol/device_protocol.h"

namespace {

QString checkText()
{
    return Device::tr("Проверка сохранённых настроек");
}

constexpr int kReadSteps = 1;
constexpr int kWriteSteps = 6;
constexpr int kWriteLastStep = 7;
constexpr int kConnectAttempts = 2;
constexpr int kReadBackAttempts = 2;

}  // namespace

// ---- ControlPortConfigReadThread ----

ControlPortConfigReadThread::ControlPortConfigReadThread(quint32 serial, QObject* parent)
    : DevProgressThread2(serial, false, false, parent)
{
    init();
}

ControlPortConfigReadThread::ControlPortConfigReadThread(Device* device, QObject* parent)
    : DevProgressThread2(device, false, false, parent)
{
    init();
}

void ControlPortConfigReadThread::init()
{
    m_progressState.progressRange += kReadSteps;
    m_progressState.canCancel = true;
}

void ControlPortConfigReadThread::work(DeviceCommandProcessor* processor, bool)
{
    if (isStopRequested())
        return;
    setProgressText(Device::tr("Чтение настроек"));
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
    : DevProgressThread2(serial, false, false, parent), m_config(config)
{
    init();
}

ControlPortConfigWriteThread::ControlPortConfigWriteThread(Device* device,
                                                           const ControlPortConfig* config,
                                                           QObject* parent)
    : DevProgressThread2(device, false, false, parent), m_config(config)
{
    init();
}

void ControlPortConfigWriteThread::init()
{
    m_progressState.progressRange += kWriteSteps;
    m_progressState.canCancel = true;
}

void ControlPortConfigWriteThread::setConnIoChanges(bool on)
{
    if (!isRunning())
        m_connIoChanges = on;
}

void ControlPortConfigWriteThread::setStepDelay(int ms)
{
    if (!isRunning())
        m_stepDelay = ms;
}

void ControlPortConfigWriteThread::setSkipCheckStep(bool on)
{
    if (!isRunning())
        m_skipCheckStep = on;
}

void ControlPortConfigWriteThread::cancelled()
{
    // An interrupt leaves no error of its own; the write must still not count as done.
    setError(hek_err::CANCELLED, deviceErrorText(hek_err::CANCELLED));
}

void ControlPortConfigWriteThread::work(DeviceCommandProcessor* processor, bool)
{
    if (!m_config)
        throw CodeException(deviceErrorText(hek_err::BAD_ARGUMENT), hek_err::BAD_ARGUMENT);
    if (isStopRequested())
        return cancelled();

    setProgressText(Device::tr("Сохранение настроек"));
    SetNetConfigCmd command(*m_config);
    processor->executeWrite(command);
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

void ControlPortConfigWriteThread::afterWrite(DeviceCommandProcessor* processor)
{
    const int s = 1;
    const int d = m_stepDelay;
    setProgressValue(s + 1);
    sleepMs(d);

    setProgressText(
        Device::tr("Ожидание перезагрузки сетевого модуля"));
    sleepMs(d);
    setProgressValue(s + 2);
    if (isStopRequested())
        return cancelled();
    if (m_skipCheckStep)
        return;

    setProgressText(checkText());
    sleepMs(d);
    setProgressValue(s + 3);
    if (isStopRequested())
        return cancelled();

    // The connection for the check.
    std::unique_ptr<DeviceProtocolV1> opened;
    DeviceCommandProcessor* checker = processor;
    if (!viaMaster()) {
        processor->close(true);
        if (auto* protocol = qobject_cast<DeviceProtocol*>(processor))
            if (QSharedPointer<DeviceIo> transport = protocol->transport())
                transport->close();
        // The connection the device takes after the write, by the same rule as the device's
        // own (a UDP connection keeps its UDP port: the listen port is for TCP).
        IoParamMap params;
        if (m_connIoChanges)
            params = connectionAfterChange(m_config->ip, m_config->port.value());
        for (int attempt = 1; attempt <= kConnectAttempts; ++attempt) {
            setProgressText(checkText() + QStringLiteral(" (%1)").arg(attempt));
            try {
                opened = m_connIoChanges
                             ? reconnectDevice(params, m_requireApplication, m_openSession)
                             : connectDevice(m_requireApplication, m_openSession);
            } catch (...) {
                if (attempt == kConnectAttempts || isStopRequested())
                    throw;
                continue;
            }
            break;
        }
        if (!opened)
            return cancelled();
        checker = opened.get();
    }

    setProgressText(checkText());
    int code = 0;
    QString text;
    ControlPortConfig readBack;
    for (int attempt = 1; attempt <= kReadBackAttempts; ++attempt) {
        if (isStopRequested())
            return cancelled();
        readBack = ControlPortConfig();
        text.clear();
        code = checker->getNetConfig(readBack, text);
        if (code == 0)
            break;
        setProgressValue(s + 3 + attempt);
        sleepMs(d);
    }
    opened.reset();
    setProgressValue(kWriteLastStep);
    sleepMs(FinalDelayMs);

    if (code != 0)
        throw CodeException(text.isEmpty() ? deviceErrorText(code) : text, code);
    m_readBack = readBack;
    if (readBack != *m_config)
        throw CodeException(
            Device::tr("Не удалось изменить настройки устройства"),
            hek_err::SETTINGS_NOT_CHANGED);
}
