/*
 * Keeps the directly reached devices in a map by serial number, guarded by one recursive mutex,
 * and announces changes to the list through signals. Single devices are borrowed with lockDevice
 * and unlockDevice, mostly through DeviceLocker; building a settings node instead pins the entry,
 * which makes removeDevice refuse meanwhile. Slaves are not in the map: they belong to their
 * master and are added or removed under the master's lease. A settings tree is first built into
 * devices by DeviceTreeLoader and then moved in by addLoadedDevices. The static session functions
 * go through the current instance.
 */
#include "device/model/device_manager.h"

#include <QMutexLocker>

#include <atomic>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/progress_thread.h"
#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "core/tree_values.h"
#include "device/model/device.h"
#include "device/model/device_factory.h"
#include "device/model/device_link.h"
#include "device/protocol/device_protocol.h"

namespace dnn = device_node_names;

namespace {

std::atomic<DeviceManager*> g_instance{nullptr};

// Internal error number of a device node that could not be built.
constexpr int kNodeBuildFailed = 5097;

// Group numbers a slave may carry; anything else is no group.
constexpr int kMaxGroup = 8;
// Also the largest value that fits the quint8 the item is stored in.
constexpr int kMaxItem = 255;

}  // namespace

// ---- DeviceManager ----

DeviceManager::DeviceManager(QObject* parent) : DeviceManagerBase(parent)
{
    // The exchange succeeds only while no instance is set, so a second manager does not displace
    // the first. It does not move up later either, as this is tried only at construction.
    DeviceManager* none = nullptr;
    g_instance.compare_exchange_strong(none, this);
}

DeviceManager::~DeviceManager()
{
    // Clears the pointer only if it is this manager; destroying a second one leaves the current
    // one in place.
    DeviceManager* self = this;
    g_instance.compare_exchange_strong(self, nullptr);
    std::map<quint32, DeviceEntry> devices;
    {
        // The map is emptied under the mutex, but the devices are deleted after it is released.
        QMutexLocker locker(&m_mutex);
        devices.swap(m_devices);
    }
    for (auto& entry : devices)
        delete entry.second.device;
}

DeviceManager* DeviceManager::instance()
{
    return g_instance.load();
}

// Relays the device's refresh signals as the manager's own. Call it once per device: a second call
// would make each signal arrive twice.
void DeviceManager::connectDevice(Device* device)
{
    connect(device, &Device::needRefresh, this, &DeviceManagerBase::deviceChanged);
    connect(device, &Device::needRefreshDisplayName, this, &DeviceManagerBase::deviceNameChanged);
    connect(device, &Device::needRefreshIo, this, &DeviceManagerBase::deviceIoChanged);
    connect(device, &Device::needRefreshGroup, this, &DeviceManagerBase::deviceGroupChanged);
}

bool DeviceManager::createDevice(int hardwareType, quint32 serial, const IoParamMap& params)
{
    Device* device = nullptr;
    {
        QMutexLocker locker(&m_mutex);
        // Checked before the factory runs, so a duplicate serial builds no device that would have
        // to be destroyed again.
        if (m_devices.count(serial))
            return false;
        device = DeviceFactory::instance().create(hardwareType, serial);
        if (!device)
            return false;
        device->setIoParams(params);
        m_devices[serial] = DeviceEntry{device, 0};
    }
    // Connecting and announcing wait until this method's own lock is released, so slots called
    // directly do not run under it.
    connectDevice(device);
    Q_EMIT deviceAppended(device);
    return true;
}

bool DeviceManager::addDevice(Device* device)
{
    if (!device)
        return false;
    {
        QMutexLocker locker(&m_mutex);
        if (m_devices.count(device->serial()))
            return false;
        m_devices[device->serial()] = DeviceEntry{device, 0};
    }
    connectDevice(device);
    Q_EMIT deviceAppended(device);
    return true;
}

void DeviceManager::updateDevices(OwnedDeviceMap devices)
{
    for (auto& entry : devices) {
        // Owns the found device for this round: it is deleted at the end of the round unless
        // addDevice takes it.
        std::unique_ptr<Device> owned = std::move(entry.second);
        Device* found = owned.get();
        if (!found)
            continue;
        DeviceLocker lease(this, found->serial());
        if (Device* managed = lease.device()) {
            // The settings under "netconfig" are preferred, with "comb_netconfig" as the fallback.
            // A found device with neither leaves the managed one's settings node alone.
            tree_node* net = found->copySettingsNode("netconfig");
            if (!net)
                net = found->copySettingsNode("comb_netconfig");
            if (net)
                managed->putSettingsNode(tree_ptr(net));
            // The device may have answered as another kind than the one kept: the connection
            // follows the kept kind's rule, to the place the found device's settings tell.
            if (const std::optional<NetworkPlace> place = found->networkPlace()) {
                const std::optional<IoParamMap> next = connectionAfterNetworkChange(
                    managed->directIoTypes(), managed->ioParams(), *place);
                if (next)
                    managed->setIoParams(*next);
            }
            continue;
        }
        lease.unlock();
        // The mutex was free since the lookup, so another thread may have added the serial by now.
        // addDevice then refuses, and the found device is deleted here.
        if (addDevice(found))
            owned.release();
    }
}

bool DeviceManager::removeDevice(quint32 serial, QString& error)
{
    // On null the mutex is already free, so this path must not unlock; the later paths each unlock
    // once.
    DeviceEntry* entry = lockDevice(serial);
    if (!entry) {
        error = deviceErrorText(hek_err::DEVICE_NOT_FOUND);
        return false;
    }
    // A pinned device is being read outside the mutex by deviceToNode, so deleting it now would
    // pull it from under that call.
    if (entry->pins >= 1) {
        unlockDevice();
        error = deviceErrorText(hek_err::DEVICE_BUSY);
        return false;
    }
    Device* device = entry->device;
    // A copy, because removeSlave changes the device's own map during the loop.
    const Device::SlaveMap slaves = device->slaves();
    for (Device* slave : slaves) {
        // Sent before the delete, so directly connected slots still get a live pointer.
        Q_EMIT slaveDeviceDeleted(slave);
        device->removeSlave(slave);
        delete slave;
    }
    // Destroys the entry, so only the device pointer saved above may be used from here on. With
    // the serial gone from the map no new lease can reach the device, and it is announced and
    // deleted without the mutex.
    m_devices.erase(serial);
    unlockDevice();
    Q_EMIT deviceDeleted(device);
    delete device;
    return true;
}

QSet<quint32> DeviceManager::deviceSerials() const
{
    QMutexLocker locker(&m_mutex);
    QSet<quint32> serials;
    for (const auto& entry : m_devices)
        serials.insert(entry.first);
    return serials;
}

QMap<quint32, int> DeviceManager::deviceTypes() const
{
    QMutexLocker locker(&m_mutex);
    QMap<quint32, int> types;
    for (const auto& [serial, entry] : m_devices)
        types.insert(serial, entry.device->hardwareType());
    return types;
}

tree_node* DeviceManager::deviceToNode(quint32 serial, QString& error)
{
    DeviceEntry* entry = lockDevice(serial);
    if (!entry) {
        error = Device::tr("Устройство с серийным номером %1 не найдено").arg(serial);
        return nullptr;
    }
    Device* device = entry->device;
    // The count changes only under the mutex; the matching decrement below takes the lease again.
    ++entry->pins;
    unlockDevice();

    // Built without the manager's mutex: the pin keeps the device alive.
    tree_node* node = device->toNode();

    if (DeviceEntry* again = lockDevice(serial)) {
        --again->pins;
        unlockDevice();
    }
    if (!node) {
        error = internalErrorText(kNodeBuildFailed);
        return nullptr;
    }
    return node;
}

tree_node* DeviceManager::devicesToNode()
{
    QList<quint32> serials = deviceSerials().values();
    // QSet has no fixed order; sorting gives the nodes in ascending serial order on each run.
    std::sort(serials.begin(), serials.end());
    tree_child_appender out = tree_child_appender::chain();
    for (quint32 serial : serials) {
        QString error;
        out.add_node(deviceToNode(serial, error));
    }
    return out.first;
}

std::unique_ptr<DeviceProtocolV1> DeviceManager::openProtocol(quint32 serial, int, bool requireApplication,
                                                              int, QString& error)
{
    // The lease lasts until the protocol is opened, so the device cannot be removed while its
    // parameters are in use. Other threads that need the manager wait for that long.
    DeviceLocker lease(this, serial);
    Device* device = lease.device();
    if (!device) {
        error = deviceErrorText(hek_err::DEVICE_NOT_FOUND);
        return nullptr;
    }
    int result = 0;
    return openDeviceProtocol(0, serial, device->hardwareType(), true, requireApplication,
                              device->ioParams(), result, error);
}

// Success leaves the mutex locked for the caller. It is recursive, so a thread may nest leases,
// but each successful call needs its own unlockDevice.
DeviceEntry* DeviceManager::lockDevice(quint32 serial)
{
    m_mutex.lock();
    const auto it = m_devices.find(serial);
    if (it == m_devices.end()) {
        m_mutex.unlock();
        return nullptr;
    }
    return &it->second;
}

void DeviceManager::unlockDevice()
{
    m_mutex.unlock();
}

void DeviceManager::addLoadedDevices(DeviceTreeLoader& loader)
{
    const QMap<quint32, Device*> devices = loader.takeDevices();
    for (Device* device : devices) {
        if (!addDevice(device)) {
            delete device;
            continue;
        }
        // A copy, since addSlave below works on the master's own map. The loader has already
        // placed these slaves on the master; this pass connects their signals and announces them.
        const Device::SlaveMap slaves = device->slaves();
        for (auto it = slaves.constBegin(); it != slaves.constEnd(); ++it)
            addSlave(it.value(), device, quint32(it.key()));
    }
}

bool DeviceManager::addSlave(Device* slave, Device* master, quint32 port)
{
    if (!slave || !master)
        return false;
    DeviceLocker lease(this, master->serial());
    // Compares pointers, not just serials: a master that is not the managed object under its
    // serial is refused, and the slave stays with the caller.
    if (lease.device() != master)
        return false;
    master->addSlave(int(port), slave);
    connectDevice(slave);
    // Emitted with the lease still held; a slot running in this thread can lock the manager again
    // because the mutex is recursive.
    Q_EMIT slaveDeviceAppended(slave, master, port);
    return true;
}

bool DeviceManager::removeSlave(Device* slave, Device* master)
{
    if (!slave || !master)
        return false;
    DeviceLocker lease(this, master->serial());
    if (lease.device() != master)
        return false;
    Q_EMIT slaveDeviceDeleted(slave);
    master->removeSlave(slave);
    delete slave;
    // Comes last, so that the stored list no longer holds the removed slave.
    master->storeSlaves();
    return true;
}

// ---- DeviceLocker ----

DeviceLocker::DeviceLocker(DeviceManager* manager, quint32 serial) : m_manager(manager)
{
    // Without a manager the locker stays empty and unlock does nothing.
    if (m_manager)
        m_entry = m_manager->lockDevice(serial);
}

DeviceLocker::~DeviceLocker()
{
    unlock();
}

void DeviceLocker::unlock()
{
    if (m_entry) {
        // Cleared so that the destructor does not unlock a second time after an explicit unlock.
        m_entry = nullptr;
        m_manager->unlockDevice();
    }
}

// The old lease is dropped first, so pointers taken under it may be stale afterwards, even for the
// same serial. On failure the locker holds nothing.
bool DeviceLocker::relock(quint32 serial)
{
    unlock();
    if (m_manager)
        m_entry = m_manager->lockDevice(serial);
    return m_entry != nullptr;
}

// ---- DeviceTreeLoader ----

DeviceTreeLoader::~DeviceTreeLoader()
{
    // Deletes only what takeDevices has not handed over.
    qDeleteAll(m_devices);
}

QMap<quint32, Device*> DeviceTreeLoader::takeDevices()
{
    QMap<quint32, Device*> devices;
    devices.swap(m_devices);
    return devices;
}

bool DeviceTreeLoader::loadDevice(const tree_node* node, QString& error)
{
    Device* device = DeviceFactory::instance().createFromNode(node, error);
    if (!device)
        return false;
    // The first device with a serial stays; a later one is destroyed before its slaves are read or
    // its dropped parameters counted.
    if (m_devices.contains(device->serial())) {
        error = Device::tr("Устройство с серийным номером %1 уже существует").arg(device->serial());
        delete device;
        return false;
    }
    m_devices.insert(device->serial(), device);
    m_droppedIoParams += device->droppedIoParams();
    if (device->isMaster()) {
        if (const tree_node* slaves = tree_node_find_child(node, dnn::slaves))
            loadSlaves(device, slaves);
    }
    return true;
}

// Builds the slaves from their entries and puts them on the master. An entry without a device
// node, with a device that cannot be built or with an unusable port is counted and skipped, and
// the rest still load.
void DeviceTreeLoader::loadSlaves(Device* master, const tree_node* slavesNode)
{
    // The counters run on over all masters, so only their growth from here on shows that this
    // master lost something.
    const int droppedBefore = m_droppedSlaves + m_droppedIoParams;
    for (const tree_node* slave = tree_node_child(slavesNode); slave; slave = tree_node_next(slave)) {
        if (!tree_node_is(slave, dnn::slave))
            continue;
        bool hasPort = false;
        qint64 port = -1;
        int group = 0;
        int item = 0;
        const tree_node* devNode = nullptr;
        for (const tree_node* c = tree_node_child(slave); c; c = tree_node_next(c)) {
            if (!hasPort && tree_node_is(c, dnn::port)) {
                hasPort = true;
                bool ok = false;
                // Parsed as 64 bits so that a huge number is not cut down into the valid range:
                // 4294967297 stays out of range instead of becoming 1. Text that is no number
                // gives -1.
                port = QByteArray(tree_node_value(c)).trimmed().toLongLong(&ok);
                if (!ok)
                    port = -1;
            } else if (tree_node_is(c, dnn::group)) {
                // An out-of-range group becomes 0, so 9 means no group, whereas an item is
                // clamped, so 300 becomes 255.
                const int value = tree_node_int(c);
                group = (value >= 1 && value <= kMaxGroup) ? value : 0;
            } else if (tree_node_is(c, dnn::item)) {
                item = qBound(0, int(tree_node_int(c)), kMaxItem);
            } else if (!devNode && tree_node_is(c, dnn::dev)) {
                devNode = c;
            }
        }
        if (!devNode) {
            ++m_droppedSlaves;
            continue;
        }
        QString ignored;
        Device* device = DeviceFactory::instance().createFromNode(devNode, ignored);
        if (!device) {
            ++m_droppedSlaves;
            continue;
        }
        // Ports count from 0: with a port count of 4, port 3 is taken and port 4 dropped.
        if (!hasPort || port < 0 || port >= master->slavePortCount()) {
            delete device;
            ++m_droppedSlaves;
            continue;
        }
        m_droppedIoParams += device->droppedIoParams();
        device->setGroupItem(quint8(group), quint8(item));
        master->addSlave(int(port), device);
    }
    // The master keeps only what it took: a skipped entry saved back would set the settings
    // file aside again at every save. The file set aside once still holds it.
    if (m_droppedSlaves + m_droppedIoParams != droppedBefore)
        master->storeSlaves();
}

// With a null thread the failure shows only in the null return.
std::unique_ptr<DeviceProtocolV1> DeviceManager::openWorkerSession(quint32 serial, ProgressThread* thread,
                                                                  bool managerText)
{
    QString error;
    std::unique_ptr<DeviceProtocolV1> session = openCurrentSession(serial, error);
    if (!session && thread)
        thread->setError(hek_err::NO_CONNECTION,
                         managerText ? error : deviceErrorText(hek_err::NO_CONNECTION));
    return session;
}

std::unique_ptr<DeviceProtocolV1> DeviceManager::openCurrentSession(quint32 serial, QString& error)
{
    DeviceManager* manager = instance();
    std::unique_ptr<DeviceProtocolV1> session =
        manager ? manager->openProtocol(serial, 1, true, 5000, error) : nullptr;
    // Covers both a missing manager and a failure that came without a text.
    if (!session && error.isEmpty())
        error = deviceErrorText(hek_err::NO_CONNECTION);
    return session;
}
