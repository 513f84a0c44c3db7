/*
 * Connects worker threads to a device, hands the open protocol to the subclass's work and turns
 * whatever is thrown into the thread's error. The first base makes one attempt, through a given
 * device or the manager. The second goes directly for a device behind a master; otherwise it tries
 * UDP broadcast on the local interfaces and then the configured parameters. There a null protocol
 * means a requested stop, while a failed connection is thrown.
 */
#include "device/threads/dev_progress_thread.h"

#include <QCoreApplication>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/model/device.h"
#include "device/io/device_io.h"
#include "device/model/device_manager.h"
#include "device/protocol/device_protocol.h"
#include "device/io/interface_udp_io.h"
#include "device/model/device_link.h"
#include "device/io/net_io.h"
#include "device/model/network_change.h"

// ---- DevProgressThread ----

DevProgressThread::DevProgressThread(quint32 serial, bool requireApplication, QObject* parent)
    : ProgressThread(parent), m_serial(serial), m_requireApplication(requireApplication)
{
    m_progressState.progressRange = 1;
}

DevProgressThread::DevProgressThread(Device* device, bool requireApplication, QObject* parent)
    : ProgressThread(parent), m_device(device), m_requireApplication(requireApplication)
{
    m_progressState.progressRange = 1;
}

DeviceManager* DevProgressThread::manager() const
{
    return m_manager ? m_manager : DeviceManager::instance();
}

// A given device takes precedence over the serial. Whichever way fails, the exception carries
// NO_CONNECTION as its code, and the actual cause survives only in the text.
std::unique_ptr<DeviceProtocolV1> DevProgressThread::connect(bool override, bool requireApplication)
{
    const bool require = override ? requireApplication : m_requireApplication;
    std::unique_ptr<DeviceProtocolV1> protocol;
    QString error;
    if (m_device) {
        int result = 0;
        protocol = openDeviceProtocol(m_device, true, require, result, error);
    } else if (DeviceManager* m = manager()) {
        protocol = m->openProtocol(m_serial, 2, require, 5000, error);
    } else {
        error = deviceErrorText(hek_err::DEVICE_NOT_FOUND);
    }
    if (!protocol)
        throw CodeException(error, hek_err::NO_CONNECTION);
    return protocol;
}

void DevProgressThread::run()
{
    try {
        // The first false selects the requirement stored by the constructor, so the second
        // argument has no effect.
        std::unique_ptr<DeviceProtocolV1> protocol = connect(false, false);
        setProgressValue(1);
        // The protocol (and with it the session) goes when this scope unwinds.
        work(protocol.get(), true);
    } catch (...) {
        setErrorFromException(std::current_exception());
    }
}

// ---- DevProgressThread2 ----

DevProgressThread2::DevProgressThread2(quint32 serial, bool requireApplication, bool openSession,
                                       QObject* parent)
    : ProgressThread(parent),
      m_serial(serial),
      m_requireApplication(requireApplication),
      m_openSession(openSession)
{
    m_progressState.dialogWidth = 350;
    m_progressState.progressRange = 1;
}

DevProgressThread2::DevProgressThread2(Device* device, bool requireApplication, bool openSession,
                                       QObject* parent)
    : ProgressThread(parent),
      m_device(device),
      m_requireApplication(requireApplication),
      m_openSession(openSession)
{
    m_progressState.dialogWidth = 350;
    m_progressState.progressRange = 1;
}

DeviceManager* DevProgressThread2::manager() const
{
    return m_manager ? m_manager : DeviceManager::instance();
}

bool DevProgressThread2::viaMaster() const
{
    return m_device && m_device->master();
}

// Gives the parameters by which the device itself is reached. A device behind a master has none of
// its own to offer here, so an empty map is a regular answer and not an error.
IoParamMap DevProgressThread2::deviceIoParams() const
{
    if (viaMaster())
        return {};
    const quint32 serial = m_device ? m_device->serial() : m_serial;
    if (serial == 0)
        return {};
    // The lease lasts until the return, which keeps the device borrowed while its parameters are
    // copied into the result.
    DeviceLocker lease(manager(), serial);
    if (!lease)
        throw Exception(deviceErrorText(hek_err::DEVICE_NOT_FOUND));
    return lease.device()->ioParams();
}

IoParamMap DevProgressThread2::connectionAfterChange(const IpAddr& address, quint16 tcpPort,
                                                    quint16 udpPort) const
{
    if (viaMaster())
        return {};
    const quint32 serial = m_device ? m_device->serial() : m_serial;
    if (serial == 0)
        return {};
    DeviceLocker lease(manager(), serial);
    if (!lease)
        throw Exception(deviceErrorText(hek_err::DEVICE_NOT_FOUND));
    const Device* device = lease.device();
    const IoParamMap stored = device->ioParams();
    // connectionAfterNetworkChange may give no value; the caller then gets the stored connection
    // back unchanged.
    return connectionAfterNetworkChange(device->directIoTypes(), stored, address, tcpPort, udpPort)
        .value_or(stored);
}

void DevProgressThread2::run()
{
    try {
        std::unique_ptr<DeviceProtocolV1> protocol =
            connectDevice(m_requireApplication, m_openSession);
        // A stop can come while connecting, which yields null, or just after it, with a live
        // protocol. Both end the thread without work and without an error.
        if (protocol && !isStopRequested()) {
            setProgressValue(1);
            work(protocol.get(), true);
        }
    } catch (...) {
        setErrorFromException(std::current_exception());
    }
}

std::unique_ptr<DeviceProtocolV1> DevProgressThread2::connectDevice(bool requireApplication,
                                                                    bool openSession)
{
    return connectWith(std::nullopt, requireApplication, openSession);
}

std::unique_ptr<DeviceProtocolV1> DevProgressThread2::reconnectDevice(const IoParamMap& params,
                                                                      bool requireApplication,
                                                                      bool openSession)
{
    return connectWith(params, requireApplication, openSession);
}

// Shared by the first connection and a reconnection; only the latter supplies params. They matter
// solely on the direct attempt in fallback: a device behind a master ignores them, and the
// broadcast uses its own.
std::unique_ptr<DeviceProtocolV1> DevProgressThread2::connectWith(
    const std::optional<IoParamMap>& params, bool requireApplication, bool openSession)
{
    if (viaMaster()) {
        int result = 0;
        QString error;
        auto protocol = openDeviceProtocol(m_device, openSession, requireApplication, result, error);
        if (!protocol)
            throw CodeException(error, hek_err::NO_CONNECTION);
        return protocol;
    }
    const quint32 serial = m_device ? m_device->serial() : m_serial;
    // Zero stands for no serial, and without one there is nothing to address by broadcast or to
    // look up in the manager.
    if (serial == 0)
        throw CodeException(tr("Недопустимые (или не заданы) параметры подключения"),
                            hek_err::NO_CONNECTION);
    return fallback(serial, params, requireApplication, openSession);
}

// Tries broadcast first because it does not depend on the configured address, which may no longer
// match the device. Stop requests are checked between the attempts, so a stop takes effect once
// the current one returns.
std::unique_ptr<DeviceProtocolV1> DevProgressThread2::fallback(
    quint32 serial, const std::optional<IoParamMap>& params, bool requireApplication,
    bool openSession)
{
    int hardwareType = 0;
    {
        // The inner scope ends the lease before the attempts start, so the device is not held
        // while they wait for replies.
        DeviceLocker lease(manager(), serial);
        if (!lease)
            throw Exception(deviceErrorText(hek_err::DEVICE_NOT_FOUND));
        hardwareType = lease.device()->hardwareType();
    }
    if (isStopRequested())
        return nullptr;

    int result = 0;
    QString error;
    std::unique_ptr<DeviceProtocolV1> protocol =
        broadcastAttempt(serial, hardwareType, requireApplication, openSession, result, error);
    if (protocol)
        return protocol;
    if (result != hek_err::REPLY_TIMEOUT)
        throw CodeException(error, hek_err::NO_CONNECTION);

    // Read only after the broadcast has failed; given parameters replace the stored ones entirely
    // and are not merged with them.
    const IoParamMap direct = params ? *params : deviceIoParams();
    if (isStopRequested())
        return nullptr;
    setProgressText(tr("Подключение к %1...").arg(DeviceIo::describeParams(direct)));
    error.clear();
    protocol = openDeviceProtocol(0, serial, hardwareType, openSession, requireApplication,
                                  direct, result, error);
    if (!protocol)
        throw CodeException(error, hek_err::NO_CONNECTION);
    return protocol;
}

// Makes one attempt per local interface and returns the first protocol that opens. With three
// interfaces, where the first cannot open its socket, the second gets no reply and the third does,
// the third's protocol is returned.
std::unique_ptr<DeviceProtocolV1> DevProgressThread2::broadcastAttempt(
    quint32 serial, int hardwareType, bool requireApplication, bool openSession, int& result,
    QString& error)
{
    const IoParamMap broadcast = UdpIo::broadcastParams();
    setProgressText(tr("Подключение по broadcast UDP..."));
    // With no interface but the loopback nothing can be broadcast; the table stays empty and
    // the attempt ends as a time-out, so the configured connection is still tried.
    const auto interfaces = sortedLocalInterfaceAddresses();
    for (const auto& entry : interfaces) {
        // A stop ends the attempt as a time-out would; the caller then returns without work.
        if (isStopRequested())
            break;
        setProgressText(tr("Подключение по broadcast UDP (%1)...").arg(entry.second.name));
        QSharedPointer<DeviceIo> transport = createInterfaceUdpIo(broadcast, entry.first);
        QString openError;
        // An interface that cannot be opened is skipped, since the device may be reachable through
        // another.
        if (transport->open(openError) != 0)
            continue;
        // Kept apart from result and error: why a single interface failed is dropped, and the
        // caller sees one common time-out.
        int attempt = 0;
        QString attemptError;
        auto protocol = createDeviceProtocol(0, serial, hardwareType, openSession,
                                             requireApplication, transport, attempt, attemptError);
        if (protocol) {
            result = 0;
            return protocol;
        }
    }
    // fallback goes on to the direct connection only on this code; any other would be thrown as a
    // final failure.
    result = hek_err::REPLY_TIMEOUT;
    error = deviceErrorText(hek_err::REPLY_TIMEOUT);
    return nullptr;
}
