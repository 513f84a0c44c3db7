#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QRecursiveMutex>
#include <QSharedPointer>
#include <QString>

#include <memory>

#include "core/error_codes.h"
#include "core/tree_ptr.h"

#include "device/model/device_action.h"
#include "device/io/device_io_info.h"
#include "device/io/io_param_map.h"
#include "device/model/network_change.h"

struct tree_node;
class DeviceCommandProcessor;
class DevicePage;
class FirmwareUpdater;
class QWidget;

// Codes of the action protocol between pages and devices.
namespace DeviceActionResult {
constexpr int NotHandled = hek_err::ACTION_NOT_HANDLED;
constexpr int Cancelled = hek_err::ACTION_CANCELLED;
}  // namespace DeviceActionResult

// Node names of a device's settings subtree; the factory, the tree loader and the settings
// file read them.
namespace device_node_names {
inline constexpr char dev[] = "dev";
inline constexpr char type[] = "type";
inline constexpr char serial[] = "serial";
inline constexpr char alias[] = "alias";
inline constexpr char io_params[] = "io_params";
inline constexpr char active_page[] = "active_page";
// A master's slaves, one "slave" each: its port, group and item, and its own "dev" node.
inline constexpr char slaves[] = "slaves";
inline constexpr char slave[] = "slave";
inline constexpr char port[] = "port";
inline constexpr char group[] = "group";
inline constexpr char item[] = "item";
}  // namespace device_node_names

// One physical unit: identity, connection, settings subtree, place behind a master.
class Device : public QObject
{
    Q_OBJECT
public:
    // platform * 64 + variant
    using HardwareType = int;
    using SlaveMap = QMap<int, Device*>;

    // Runs the control-port configuration workers for the base actions. Installed by the
    // application shell, which owns the workers and their progress dialogs.
    class NetConfigRunner
    {
    public:
        virtual ~NetConfigRunner() = default;
        // Both answer the worker's code, or DeviceActionResult::Cancelled.
        virtual int read(Device* device, DeviceAction* action) = 0;
        virtual int write(Device* device, DeviceAction* action) = 0;
        // The same for the combined port's actions (CombinedPortDevice).
        virtual int readCombined(Device* device, DeviceAction* action) = 0;
        virtual int writeCombined(Device* device, DeviceAction* action) = 0;
    };
    static void setNetConfigRunner(NetConfigRunner* runner);
    // None before the shell installed one.
    static NetConfigRunner* netConfigRunner();

    // `settings` is owned from here on; none gives a new empty "dev" node.
    Device(HardwareType type, quint32 serial, tree_node* settings = nullptr);
    ~Device() override;

    virtual bool hasSerialNumber() const { return true; }
    virtual bool canBeSlave() const { return false; }
    virtual bool isMaster() const { return false; }
    virtual QSharedPointer<DeviceIoInfo> createIoInfo() const { return {}; }
    virtual QSharedPointer<FirmwareUpdater> createFirmwareUpdater();
    virtual int maxAliasLength() const { return 127; }
    virtual const char* typeId() const { return nullptr; }
    virtual QString typeName() const { return {}; }
    virtual QList<DevicePage*> createPages(QWidget* parent);
    virtual int runAction(DeviceAction* action);
    virtual bool actionFinished(DeviceAction* action, bool executed);
    virtual int applyNetworkChange(DeviceCommandProcessor* processor, bool applicationMode,
                                   QString& error);
    virtual int slavePortCount() const { return 0; }
    // Where the network settings last read say the device is (its "netconfig" node), else where
    // its connection goes; none when neither tells.
    virtual std::optional<NetworkPlace> networkPlace() const;
    virtual bool loadFromNode(QString& error);
    // Where a kind reads its own data after the base load.
    virtual bool loadExtra(QString& error);

    // The same questions under the names other subsystems ask them.
    bool isConnectable() const { return hasSerialNumber(); }
    bool isSlaveKind() const { return canBeSlave(); }
    bool canBeMaster() const { return isMaster(); }

    HardwareType hardwareType() const { return m_hardwareType; }
    quint32 serial() const { return m_serial; }
    Device* master() const { return m_master; }
    quint8 group() const { return m_group; }
    quint8 item() const { return m_item; }
    void setGroupItem(quint8 group, quint8 item);

    void lock() const { m_mutex.lock(); }
    void unlock() const { m_mutex.unlock(); }

    QString alias() const;
    void setAlias(const QString& alias);
    QString displayName(bool preferAlias) const;

    IoParamMap ioParams() const;
    void setIoParams(const IoParamMap& params);
    // Connection parameters the last load left out, their names being unsavable.
    int droppedIoParams() const { return m_droppedIoParams; }
    QString ioDescription() const;
    // The connection types by which the kind is reached directly (createIoInfo).
    DeviceIoInfo::TypeSet directIoTypes() const;

    // Settings subtree. A node handed in belongs to the settings once it is taken (result 0);
    // on failure it stays the caller's. Nodes handed out belong to the caller.
    tree_node* copySettingsNode(const char* name) const;
    int putSettingsNode(tree_node* node);
    // The same, freeing the node (and the siblings after it) when the settings do not take it.
    int putSettingsNode(tree_ptr node);
    int setSettingsValue(const char* key, const char* value);
    void removeSettingsNode(const char* name);
    QString activePage() const;
    void setActivePage(const QString& pageKey);
    tree_node* toNode() const;

    // Slaves are owned by their master.
    void addSlave(int port, Device* slave);
    void removeSlave(Device* slave);
    SlaveMap slaves() const { return m_slaves; }
    int storeSlaves();

Q_SIGNALS:
    void needRefresh(Device* device);
    void needRefreshDisplayName(Device* device);
    void needRefreshIo(Device* device);
    void needRefreshGroup(Device* device);

protected:
    // The settings node, for kinds reading their own data in loadExtra (hold the lock).
    tree_node* settingsNode() const { return m_settings; }

private:
    tree_node* slavesNode() const;

    const HardwareType m_hardwareType;
    const quint32 m_serial;
    QString m_alias;
    IoParamMap m_ioParams;
    int m_droppedIoParams = 0;
    tree_node* m_settings = nullptr;
    Device* m_master = nullptr;
    SlaveMap m_slaves;
    quint8 m_group = 0;
    quint8 m_item = 0;
    mutable QRecursiveMutex m_mutex;
};
