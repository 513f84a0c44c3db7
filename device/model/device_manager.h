#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QObject>
#include <QRecursiveMutex>
#include <QSet>
#include <QString>

#include <map>
#include <memory>

#include "device/io/io_param_map.h"

struct tree_node;
class Device;
class DeviceProtocolV1;
class ProgressThread;
class ProgressThread;
class DeviceTreeLoader;

// The signals of the device list, for the device tree.
class DeviceManagerBase : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void deviceAppended(Device* device);
    void slaveDeviceAppended(Device* slave, Device* master, quint32 port);
    void deviceChanged(const Device* device);
    void deviceNameChanged(const Device* device);
    void deviceIoChanged(const Device* device);
    void deviceGroupChanged(const Device* device);
    void deviceDeleted(const Device* device);
    void slaveDeviceDeleted(const Device* device);
};

// One managed device. A pinned device (pins above 0) is in use without the manager's mutex
// and must not be destroyed.
struct DeviceEntry
{
    Device* device = nullptr;
    qint32 pins = 0;
};

// Owns the directly reached devices by serial number and lends them to worker threads. The
// lease (lockDevice .. unlockDevice) holds the manager's recursive mutex, so nobody else sees,
// changes or removes any managed device meanwhile. Lock order: this mutex first, then a
// device's own or the factory's.
class DeviceManager : public DeviceManagerBase
{
    Q_OBJECT

public:
    using DeviceMap = QMap<quint32, Device*>;
    // Devices owned by whoever holds the map, by serial (the found devices of a search).
    using OwnedDeviceMap = std::map<quint32, std::unique_ptr<Device>>;

    explicit DeviceManager(QObject* parent = nullptr);
    ~DeviceManager() override;

    // The application's manager: the first one made that is still alive, or none.
    static DeviceManager* instance();

    virtual bool createDevice(int hardwareType, quint32 serial, const IoParamMap& params);
    // False (the caller keeps the device) when its serial is already managed.
    virtual bool addDevice(Device* device);
    // Merges found devices into the managed ones, taking every device of the map.
    virtual void updateDevices(OwnedDeviceMap devices);
    virtual bool removeDevice(quint32 serial, QString& error);
    virtual QSet<quint32> deviceSerials() const;
    // Serial -> hardware type of every managed device, taken under the mutex.
    QMap<quint32, int> deviceTypes() const;
    virtual tree_node* deviceToNode(quint32 serial, QString& error);
    virtual tree_node* devicesToNode();
    // Under the lease: the transport from the device's connection parameters and a protocol
    // with a session. `mode` and `timeoutMs` are kept for callers and not used.
    virtual std::unique_ptr<DeviceProtocolV1> openProtocol(quint32 serial, int mode,
                                                           bool requireApplication,
                                                           int timeoutMs, QString& error);
    // A session through the current manager, or none with `error` set: the manager's text, or
    // the standard NO_CONNECTION one when it gave none.
    static std::unique_ptr<DeviceProtocolV1> openCurrentSession(quint32 serial, QString& error);
    // A worker's session through the current manager, or none with the thread's error set:
    // NO_CONNECTION with the manager's text (unless the worker wants the standard one), or the
    // standard one when it gave none.
    static std::unique_ptr<DeviceProtocolV1> openWorkerSession(quint32 serial, ProgressThread* thread,
                                                               bool managerText = true);
    // The entry with the mutex held (unlock exactly once), or none with the mutex free.
    virtual DeviceEntry* lockDevice(quint32 serial);
    virtual void unlockDevice();

    // Takes every device of the loader; those refused are destroyed.
    void addLoadedDevices(DeviceTreeLoader& loader);

    bool addSlave(Device* slave, Device* master, quint32 port);
    bool removeSlave(Device* slave, Device* master);

private:
    void connectDevice(Device* device);

    mutable QRecursiveMutex m_mutex;
    std::map<quint32, DeviceEntry> m_devices;
};

// The scoped lease.
class DeviceLocker
{
public:
    DeviceLocker(DeviceManager* manager, quint32 serial);
    ~DeviceLocker();
    DeviceLocker(const DeviceLocker&) = delete;
    DeviceLocker& operator=(const DeviceLocker&) = delete;

    void unlock();
    // Unlocks, then leases the device with that serial.
    bool relock(quint32 serial);

    DeviceEntry* entry() const { return m_entry; }
    Device* device() const { return m_entry ? m_entry->device : nullptr; }
    explicit operator bool() const { return m_entry != nullptr; }

private:
    DeviceManager* m_manager;
    DeviceEntry* m_entry = nullptr;
};

// Reads the device list of the settings tree before it goes to the manager. Owns the devices
// it built until they are taken.
class DeviceTreeLoader : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~DeviceTreeLoader() override;

    bool loadDevice(const tree_node* node, QString& error);
    QMap<quint32, Device*> devices() const { return m_devices; }
    // Hands the devices over; the loader is empty afterwards.
    QMap<quint32, Device*> takeDevices();
    // Slave entries of the loaded masters that could not be taken.
    int droppedSlaves() const { return m_droppedSlaves; }
    // Connection parameters of the loaded devices and slaves left out for their names.
    int droppedIoParams() const { return m_droppedIoParams; }

private:
    void loadSlaves(Device* master, const tree_node* slavesNode);

    QMap<quint32, Device*> m_devices;
    int m_droppedSlaves = 0;
    int m_droppedIoParams = 0;
};
