#include "app/netconfig/combined_port_config_threads.h"

#include <memory>

#include "app/netconfig/control_port_config_threads.h"
#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/io/device_io.h"
#include "device/io/sleep.h"
#include "device/model/device.h"
#include "device/protocol/device_protocol.h"

namespace {

QString checkText()
{
    return QObject::tr("Проверка сохранённых настроек");
}

constexpr int kReadSteps = 1;
constexpr int kWriteSteps = 6;
constexpr int kWriteLastStep = 7;
constexpr int kReadBacks = 2;

}  // namespace

// ---- CombinedPortConfigReadThread ----

CombinedPortConfigReadThread::CombinedPortConfigReadThread(quint32 serial, QObject* parent)
    : DevProgressThread2(serial, false, false, parent)
{
    init();
}

CombinedPortConfigReadThread::CombinedPortConfigReadThread(Device* device, QObject* parent)
    : DevProgressThread2(device, false, false, parent)
{
    init();
}

void CombinedPortConfigReadThread::init()
{
    m_progressState.progressRange += kReadSteps;
    m_progressState.canCancel = true;
}

void CombinedPortConfigReadThread::work(DeviceCommandProcessor* processor, bool)
{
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
    : DevProgressThread2(serial, false, false, parent), m_config(config)
{
    init();
}

CombinedPortConfigWriteThread::CombinedPortConfigWriteThread(Device* device,
                                                             const CombinedPortConfig& config,
                                                             QObject* parent)
    : DevProgressThread2(device, false, false, parent), m_config(config)
{
    init();
}

void CombinedPortConfigWriteThread::init()
{
    m_progressState.progressRange += kWriteSteps;
    m_progressState.canCancel = true;
}

void CombinedPortConfigWriteThread::setConnIoChanges(bool on)
{
    if (!isRunning())
        m_connIoChanges = on;
}

void CombinedPortConfigWriteThread::setStepDelay(int ms)
{
    if (!isRunning())
        m_stepDelay = ms;
}

void CombinedPortConfigWriteThread::setSkipCheckStep(bool on)
{
    if (!isRunning())
        m_skipCheckStep = on;
}

void CombinedPortConfigWriteThread::cancelled()
{
    // A stop leaves no error of its own; the write must still not count as done.
    setError(hek_err::CANCELLED, deviceErrorText(hek_err::CANCELLED));
}

void CombinedPortConfigWriteThread::work(DeviceCommandProcessor* processor, bool)
{
    if (isStopRequested())
        return cancelled();
    setProgressText(QObject::tr("Сохранение настроек"));
    SetCombinedNetConfigCmd command(&m_config);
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

void CombinedPortConfigWriteThread::afterWrite(DeviceCommandProcessor* processor)
{
    const int s = 1;
    const int d = m_stepDelay;
    setProgressValue(s + 1);

    setProgressText(QObject::tr("Ожидание перезагрузки сетевого модуля"));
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

    // One reconnection, no retries: the two read-backs absorb a slow restart.
    std::unique_ptr<DeviceProtocolV1> opened;
    DeviceCommandProcessor* checker = processor;
    if (!viaMaster()) {
        processor->close(true);
        if (auto* protocol = qobject_cast<DeviceProtocol*>(processor))
            if (QSharedPointer<DeviceIo> transport = protocol->transport())
                transport->close();
        const quint16 port = m_config.port().value();
        opened = m_connIoChanges
                     ? reconnectDevice(connectionAfterChange(m_config.ip(), port, port),
                                       m_requireApplication, m_openSession)
                     : connectDevice(m_requireApplication, m_openSession);
        if (!opened)
            return cancelled();
        checker = opened.get();
    }

    setProgressText(checkText());
    int code = 0;
    QString text;
    bool haveReadBack = false;
    for (int read = 1; read <= kReadBacks; ++read) {
        if (isStopRequested())
            return cancelled();
        GetCombinedNetConfigCmd command;
        try {
            checker->executeRead(command);
            m_readBack.assign(command.config);
            haveReadBack = true;
            code = 0;
            text.clear();
        } catch (const CodeException& e) {
            code = e.code;
            text = e.message();
            setProgressValue(s + 3 + read);
            sleepMs(d);
        }
    }
    opened.reset();
    setProgressValue(kWriteLastStep);
    sleepMs(FinalDelayMs);

    if (code != 0)
        throw CodeException(text.isEmpty() ? deviceErrorText(code) : text, code);
    if (!haveReadBack || m_readBack != m_config)
        throw CodeException(QObject::tr("Не удалось изменить настройки устройства"),
                            hek_err::SETTINGS_NOT_CHANGED);
}
