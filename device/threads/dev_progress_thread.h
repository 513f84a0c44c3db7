#pragma once

#include <QHostAddress>
#include <QString>

#include <memory>
#include <optional>

#include "core/progress_thread.h"
#include "device/io/io_param_map.h"

class Device;
class IpAddr;
class DeviceCommandProcessor;
class DeviceManager;
class DeviceProtocolV1;

// Base of the workers that talk to one device: connect, open the session, `work`, close the
// session (by destroying the protocol, also when `work` throws) and turn exceptions into the
// thread's error.
class DevProgressThread : public ProgressThread
{
    Q_OBJECT
public:
    DevProgressThread(quint32 serial, bool requireApplication, QObject* parent = nullptr);
    DevProgressThread(Device* device, bool requireApplication, QObject* parent = nullptr);

    // The manager that lends the device; DeviceManager::instance() unless set.
    void setDeviceManager(DeviceManager* manager) { m_manager = manager; }

protected:
    void run() override;
    virtual void work(DeviceCommandProcessor* processor, bool connected) = 0;

    // With `override` clear the stored requirement holds. Throws CodeException NO_CONNECTION.
    std::unique_ptr<DeviceProtocolV1> connect(bool override, bool requireApplication);
    // The signal connections stay reachable by their short name in subclasses.
    using QObject::connect;

    DeviceManager* manager() const;

    quint32 m_serial = 0;
    Device* m_device = nullptr;
    bool m_requireApplication = false;

private:
    DeviceManager* m_manager = nullptr;
};

// Base of the workers that may change a device's address: the device is looked for by UDP
// broadcast on every active interface first, then at its (stored or given) parameters.
class DevProgressThread2 : public ProgressThread
{
    Q_OBJECT
public:
    DevProgressThread2(quint32 serial, bool requireApplication, bool openSession,
                       QObject* parent = nullptr);
    DevProgressThread2(Device* device, bool requireApplication, bool openSession,
                       QObject* parent = nullptr);

    void setDeviceManager(DeviceManager* manager) { m_manager = manager; }

    bool viaMaster() const;
    // Empty through a master or without a serial; throws Exception for an unmanaged serial.
    IoParamMap deviceIoParams() const;
    // The connection that follows a change of the device's settings to address and ports
    // (connectionAfterNetworkChange over its kind and its stored connection); the stored one
    // when the kind is reached neither by TCP nor by UDP. Empty as deviceIoParams is.
    IoParamMap connectionAfterChange(const IpAddr& address, quint16 tcpPort,
                                     quint16 udpPort = 0) const;

protected:
    void run() override;
    virtual void work(DeviceCommandProcessor* processor, bool connected) = 0;

    // Null after a stop request; throws CodeException / Exception otherwise.
    std::unique_ptr<DeviceProtocolV1> connectDevice(bool requireApplication, bool openSession);
    std::unique_ptr<DeviceProtocolV1> reconnectDevice(const IoParamMap& params,
                                                      bool requireApplication, bool openSession);

    DeviceManager* manager() const;

    quint32 m_serial = 0;
    Device* m_device = nullptr;
    bool m_requireApplication = false;
    bool m_openSession = true;

private:
    std::unique_ptr<DeviceProtocolV1> connectWith(const std::optional<IoParamMap>& params,
                                                  bool requireApplication, bool openSession);
    std::unique_ptr<DeviceProtocolV1> fallback(quint32 serial,
                                               const std::optional<IoParamMap>& params,
                                               bool requireApplication, bool openSession);
    std::unique_ptr<DeviceProtocolV1> broadcastAttempt(quint32 serial, int hardwareType,
                                                       bool requireApplication,
                                                       bool openSession, int& result,
                                                       QString& error);

    DeviceManager* m_manager = nullptr;
};
