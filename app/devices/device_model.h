#pragma once

#include <QMap>
#include <QStandardItem>
#include <QStandardItemModel>

class Device;
class DeviceManager;
class DeviceItem;
class SlaveDeviceItem;

// Item types of the device tree.
namespace DeviceTreeType {
enum {
    Device = 1001,
    Io = 1002,
    Group = 1003,
    SlaveRoot = 1004,
    SlaveDevice = 1005,
    SlaveIo = 1006,
};
}  // namespace DeviceTreeType

// Items are not editable; the view finds the item of an index through the model.
class DeviceTreeItem : public QStandardItem
{
public:
    DeviceTreeItem();
    // Recomputes the item's own texts and icon.
    virtual void refresh() = 0;

    static DeviceTreeItem* fromIndex(const QModelIndex& index);
};

// A device (top-level or behind a master): tool tip and group icon.
class DeviceItemBase : public DeviceTreeItem
{
public:
    explicit DeviceItemBase(Device* device);
    Device* device() const { return m_device; }
    void refresh() override;

    // ":/numbers/number_<group>" for groups 1..8, else none.
    static QString groupIconPath(int group);

protected:
    Device* m_device;
};

class DeviceItem : public DeviceItemBase
{
public:
    explicit DeviceItem(Device* device);
    int type() const override { return DeviceTreeType::Device; }
    void refresh() override;
};

class IoItem : public DeviceTreeItem
{
public:
    explicit IoItem(DeviceItem* owner) : m_owner(owner) {}
    int type() const override { return DeviceTreeType::Io; }
    void refresh() override;
    DeviceItem* owner() const { return m_owner; }

private:
    DeviceItem* m_owner;
};

class DeviceGroupItem : public DeviceTreeItem
{
public:
    DeviceGroupItem(quint8 group, quint8 item) : m_group(group), m_item(item) {}
    int type() const override { return DeviceTreeType::Group; }
    void refresh() override;
    void setGroup(quint8 group, quint8 item)
    {
        m_group = group;
        m_item = item;
    }
    quint8 group() const { return m_group; }
    quint8 item() const { return m_item; }

private:
    quint8 m_group;
    quint8 m_item;
};

class SlaveRootItem : public DeviceTreeItem
{
public:
    explicit SlaveRootItem(DeviceItem* owner) : m_owner(owner) {}
    int type() const override { return DeviceTreeType::SlaveRoot; }
    void refresh() override;
    DeviceItem* owner() const { return m_owner; }

private:
    DeviceItem* m_owner;
};

class SlaveDeviceItem : public DeviceItemBase
{
public:
    SlaveDeviceItem(Device* slave, Device* master, quint32 port);
    int type() const override { return DeviceTreeType::SlaveDevice; }
    void refresh() override;
    Device* master() const { return m_master; }
    quint32 port() const { return m_port; }

    // "{group:number}" for a grouped device, else "[port + 1]".
    static QString prefix(quint8 group, quint8 item, quint32 port);
    // Grouped slaves first by group and number, then the others by port.
    static bool sortsBefore(const SlaveDeviceItem* a, const SlaveDeviceItem* b);

private:
    Device* m_master;
    quint32 m_port;
};

class SlaveIoItem : public DeviceTreeItem
{
public:
    explicit SlaveIoItem(SlaveDeviceItem* owner) : m_owner(owner) {}
    int type() const override { return DeviceTreeType::SlaveIo; }
    void refresh() override;
    SlaveDeviceItem* owner() const { return m_owner; }

private:
    SlaveDeviceItem* m_owner;
};

// Refreshes the item and, when deep, first every device-tree item below it.
void refreshTree(QStandardItem* item, bool deep);

// The device tree's model: kept in step with the manager's signals. It shows no boxes or
// dialogs; the user's operations are DeviceFlows'.
class DeviceModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit DeviceModel(DeviceManager* manager, QObject* parent = nullptr);

    void retranslateItems();
    DeviceItemBase* itemOf(const Device* device) const { return m_items.value(device); }
    DeviceManager* manager() const { return m_manager; }

    // True while a slave row is taken out to go back at its new place.
    bool isMovingRows() const { return m_moving; }

signals:
    void needExpandToSlaves();

public slots:
    void addDeviceItem(Device* device);
    void addSlaveDeviceItem(Device* slave, Device* master, quint32 port);
    void refreshDeviceItem(const Device* device);
    void refreshDeviceNameItem(const Device* device);
    void refreshDeviceIoItem(const Device* device);
    void refreshDeviceGroupItem(const Device* device);
    void deleteDeviceItem(const Device* device);
    void deleteSlaveDeviceItem(const Device* device);

private:
    void forgetItems(QStandardItem* item);
    // Puts a slave whose group changed back into the order of its master's list.
    void resortSlave(SlaveDeviceItem* item);

    DeviceManager* m_manager;
    QMap<const Device*, DeviceItemBase*> m_items;
    bool m_moving = false;
};
