/*
 * Mirrors the manager's devices as a tree of standard items. A device row holds an optional group
 * row, its connection row and, if it can be a master, a list of slaves, each with rows of its own.
 * The manager's signals drive the slots, which find a device's row through m_items, so that map
 * has to change together with the rows. Items compute their own texts in refresh(), and
 * refreshTree() applies this to one row or a whole branch. A master must have its row before its
 * slaves can be added.
 */
#include "app/devices/device_model.h"

#include <QCoreApplication>
#include <QPointer>

#include "device/model/device.h"
#include "device/io/device_io_info.h"
#include "device/model/device_manager.h"
#include "gui_base/ticon_store.h"

namespace {

// Groups above this number have no picture: 8 gives ":/numbers/number_8", 9 gives an empty path.
constexpr int kMaxIconGroup = 8;

}  // namespace

// ---- items

DeviceTreeItem::DeviceTreeItem()
{
    setEditable(false);
}

DeviceTreeItem* DeviceTreeItem::fromIndex(const QModelIndex& index)
{
    const auto* model = qobject_cast<const QStandardItemModel*>(index.model());
    // An invalid index has no model and ends here too, so callers may pass one and test the result
    // for null.
    if (!model || !index.isValid())
        return nullptr;
    return dynamic_cast<DeviceTreeItem*>(model->itemFromIndex(index));
}

DeviceItemBase::DeviceItemBase(Device* device) : m_device(device)
{
    // The base constructor runs before the derived ones append their rows, so the group row comes
    // first. refreshDeviceGroupItem() inserts a later one at row 0 to match.
    if (device && device->group() != 0)
        appendRow(new DeviceGroupItem(device->group(), device->item()));
}

QString DeviceItemBase::groupIconPath(int group)
{
    if (group < 1 || group > kMaxIconGroup)
        return {};
    return QStringLiteral(":/numbers/number_%1").arg(group);
}

void DeviceItemBase::refresh()
{
    if (!m_device)
        return;
    setToolTip(m_device->displayName(false));
    const QString path = groupIconPath(m_device->group());
    // Without a group picture a blank one keeps the names in line with their neighbours'.
    setIcon(path.isEmpty() ? ticon_store::instance().std_icon(0) : QIcon(path));
}

DeviceItem::DeviceItem(Device* device) : DeviceItemBase(device)
{
    appendRow(new IoItem(this));
    // A device without this row cannot show slaves; addSlaveDeviceItem() ignores them.
    if (device && device->canBeMaster())
        appendRow(new SlaveRootItem(this));
}

void DeviceItem::refresh()
{
    DeviceItemBase::refresh();
    if (m_device)
        setText(m_device->displayName(true));
}

void IoItem::refresh()
{
    if (m_owner && m_owner->device())
        setText(Device::tr("Подключение: %1").arg(m_owner->device()->ioDescription()));
}

void DeviceGroupItem::refresh()
{
    if (m_group != 0)
        setText(Device::tr("Группа: %1, номер в группе: %2").arg(m_group).arg(m_item));
}

void SlaveRootItem::refresh()
{
    setText(Device::tr("Управляемые устройства"));
}

SlaveDeviceItem::SlaveDeviceItem(Device* slave, Device* master, quint32 port)
    : DeviceItemBase(slave), m_master(master), m_port(port)
{
    appendRow(new SlaveIoItem(this));
}

QString SlaveDeviceItem::prefix(quint8 group, quint8 item, quint32 port)
{
    // Group 2 with number 5 gives "{2:5}"; an ungrouped slave on port 0 gives "[1]".
    if (group != 0)
        return QStringLiteral("{%1:%2}").arg(group).arg(item);
    // The port is widened before adding 1, so the highest 32-bit port gives 4294967296 instead of
    // wrapping to 0.
    return QStringLiteral("[%1]").arg(quint64(port) + 1);
}

void SlaveDeviceItem::refresh()
{
    DeviceItemBase::refresh();
    // Both texts go into a single arg() call, so a "%1" inside a device name is not replaced as
    // well.
    if (m_device)
        setText(QStringLiteral("%1 %2").arg(prefix(m_device->group(), m_device->item(), m_port),
                                            m_device->displayName(true)));
}

bool SlaveDeviceItem::sortsBefore(const SlaveDeviceItem* a, const SlaveDeviceItem* b)
{
    // A missing device counts as ungrouped, which is why the group branch below can use both
    // devices without a null test.
    const quint8 ga = a->device() ? a->device()->group() : 0;
    const quint8 gb = b->device() ? b->device()->group() : 0;
    // With exactly one of the two grouped, that one goes first: {1:4}, {2:1}, [1], [3] is a
    // correct order. Equal keys give false both ways round.
    if ((ga != 0) != (gb != 0))
        return ga != 0;
    if (ga != 0) {
        if (ga != gb)
            return ga < gb;
        return a->device()->item() < b->device()->item();
    }
    return a->port() < b->port();
}

void SlaveIoItem::refresh()
{
    if (m_owner && m_owner->device())
        setText(m_owner->device()->ioDescription());
}

void refreshTree(QStandardItem* item, bool deep)
{
    if (!item)
        return;
    if (deep) {
        for (int i = 0; i < item->rowCount(); ++i) {
            QStandardItem* child = item->child(i);
            // The item types are consecutive numbers from Device to SlaveIo, and the cast below
            // relies on that range belonging to DeviceTreeItem classes. A new type has to lie
            // inside it to be refreshed.
            if (child && child->type() >= DeviceTreeType::Device
                && child->type() <= DeviceTreeType::SlaveIo)
                refreshTree(child, true);
        }
    }
    if (item->type() >= DeviceTreeType::Device && item->type() <= DeviceTreeType::SlaveIo)
        static_cast<DeviceTreeItem*>(item)->refresh();
}

// ---- model

DeviceModel::DeviceModel(DeviceManager* manager, QObject* parent)
    : QStandardItemModel(parent), m_manager(manager)
{
    setColumnCount(1);
    setHeaderData(0, Qt::Horizontal, Device::tr("Устройства в системе"), Qt::DisplayRole);
    setHeaderData(0, Qt::Horizontal, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    if (!manager)
        return;
    // The signals are connected before the existing devices are read. A device that arrives both
    // ways gets one row, because the add slots skip devices already in m_items.
    connect(manager, &DeviceManagerBase::deviceAppended, this, &DeviceModel::addDeviceItem);
    connect(manager, &DeviceManagerBase::slaveDeviceAppended, this,
            &DeviceModel::addSlaveDeviceItem);
    connect(manager, &DeviceManagerBase::deviceChanged, this, &DeviceModel::refreshDeviceItem);
    connect(manager, &DeviceManagerBase::deviceNameChanged, this,
            &DeviceModel::refreshDeviceNameItem);
    connect(manager, &DeviceManagerBase::deviceIoChanged, this, &DeviceModel::refreshDeviceIoItem);
    connect(manager, &DeviceManagerBase::deviceGroupChanged, this,
            &DeviceModel::refreshDeviceGroupItem);
    connect(manager, &DeviceManagerBase::deviceDeleted, this, &DeviceModel::deleteDeviceItem);
    connect(manager, &DeviceManagerBase::slaveDeviceDeleted, this,
            &DeviceModel::deleteSlaveDeviceItem);
    // Devices the manager held before the model was made.
    QList<quint32> serials = manager->deviceSerials().values();
    // Sorting gives the initial rows serial order; devices that arrive later are appended at the
    // end.
    std::sort(serials.begin(), serials.end());
    for (quint32 serial : serials) {
        DeviceLocker lease(manager, serial);
        Device* device = lease.device();
        // A serial from the list may have no device by the time it is leased.
        if (!device)
            continue;
        // The master's row comes first, since addSlaveDeviceItem() looks it up and drops a slave
        // whose master is unknown.
        addDeviceItem(device);
        const Device::SlaveMap slaves = device->slaves();
        for (auto it = slaves.constBegin(); it != slaves.constEnd(); ++it)
            addSlaveDeviceItem(it.value(), device, quint32(it.key()));
    }
}

void DeviceModel::retranslateItems()
{
    setHeaderData(0, Qt::Horizontal, Device::tr("Устройства в системе"), Qt::DisplayRole);
    for (DeviceItemBase* item : std::as_const(m_items))
        refreshTree(item, true);
}

void DeviceModel::addDeviceItem(Device* device)
{
    if (!device || m_items.contains(device))
        return;
    auto* item = new DeviceItem(device);
    // Texts and icons are filled in before the row is inserted, so views get a finished row.
    refreshTree(item, true);
    appendRow(item);
    // The entry follows the insertion, so while the views are told about the new row itemOf() does
    // not find it yet.
    m_items.insert(device, item);
}

void DeviceModel::addSlaveDeviceItem(Device* slave, Device* master, quint32 port)
{
    if (!slave || m_items.contains(slave))
        return;
    DeviceItemBase* masterItem = m_items.value(master);
    if (!masterItem)
        return;
    QStandardItem* root = nullptr;
    // The slave list is searched by type because its row number depends on whether the master has
    // a group row.
    for (int i = 0; i < masterItem->rowCount() && !root; ++i)
        if (masterItem->child(i)->type() == DeviceTreeType::SlaveRoot)
            root = masterItem->child(i);
    if (!root)
        return;
    auto* item = new SlaveDeviceItem(slave, master, port);
    refreshTree(item, true);
    int row = 0;
    // Finds the first row that does not sort before the new one. With {1:2}, [1], [4] present, a
    // slave on port 2 passes two rows and stops at [4], so it is inserted at row 2.
    while (row < root->rowCount()) {
        auto* existing = root->child(row);
        if (existing->type() != DeviceTreeType::SlaveDevice
            || !SlaveDeviceItem::sortsBefore(static_cast<SlaveDeviceItem*>(existing), item))
            break;
        ++row;
    }
    root->insertRow(row, item);
    m_items.insert(slave, item);
    // This finds the slave through m_items, so it has to follow the insert above.
    refreshDeviceGroupItem(slave);
    emit needExpandToSlaves();
}

void DeviceModel::refreshDeviceItem(const Device* device)
{
    if (DeviceItemBase* item = m_items.value(device))
        refreshTree(item, true);
}

void DeviceModel::refreshDeviceNameItem(const Device* device)
{
    // A new name touches the row's own text and tool tip, so the rows below it are left alone.
    if (DeviceItemBase* item = m_items.value(device))
        refreshTree(item, false);
}

void DeviceModel::refreshDeviceIoItem(const Device* device)
{
    // The connection text sits in a child row, so a shallow refresh of the device row would miss
    // it.
    refreshDeviceItem(device);
}

void DeviceModel::refreshDeviceGroupItem(const Device* device)
{
    DeviceItemBase* item = m_items.value(device);
    if (!item)
        return;
    DeviceGroupItem* groupItem = nullptr;
    for (int i = 0; i < item->rowCount() && !groupItem; ++i)
        if (item->child(i)->type() == DeviceTreeType::Group)
            groupItem = static_cast<DeviceGroupItem*>(item->child(i));
    // The group row exists just while the group is not 0: it is created or updated here, and
    // removed when the device leaves its group.
    if (device->group() != 0) {
        if (!groupItem) {
            groupItem = new DeviceGroupItem(device->group(), device->item());
            item->insertRow(0, groupItem);
        }
        groupItem->setGroup(device->group(), device->item());
        groupItem->refresh();
    } else if (groupItem) {
        // Removing the row deletes the group item, so groupItem must not be used after this.
        item->removeRow(groupItem->row());
    }
    // The group also shows in the icon and, for a slave, in the text prefix.
    item->refresh();
    if (item->type() == DeviceTreeType::SlaveDevice)
        resortSlave(static_cast<SlaveDeviceItem*>(item));
}

void DeviceModel::resortSlave(SlaveDeviceItem* item)
{
    QStandardItem* root = item->parent();
    if (!root || root->type() != DeviceTreeType::SlaveRoot)
        return;
    const int current = item->row();
    // Where it would go if it were added now, among the others.
    int target = 0;
    // Counts the rows that belong before the item, leaving out the item itself, so the result is
    // already the right index once its row has been taken out. With {1:1}, [2], [5], putting the
    // last slave into group 1 as number 2 gives target 1.
    for (int row = 0; row < root->rowCount(); ++row) {
        if (row == current)
            continue;
        QStandardItem* other = root->child(row);
        if (other->type() != DeviceTreeType::SlaveDevice
            || !SlaveDeviceItem::sortsBefore(static_cast<SlaveDeviceItem*>(other), item))
            break;
        ++target;
    }
    if (target == current)
        return;
    // Views see a removal followed by an insertion; the flag tells them that the row is coming
    // back and its device still exists. It has to cover both calls.
    m_moving = true;
    // Taking the row does not delete the items, so the pointers in m_items stay valid.
    const QList<QStandardItem*> taken = root->takeRow(current);
    root->insertRow(target, taken);
    m_moving = false;
}

void DeviceModel::forgetItems(QStandardItem* item)
{
    for (int i = 0; i < item->rowCount(); ++i)
        if (QStandardItem* child = item->child(i))
            forgetItems(child);
    if (item->type() == DeviceTreeType::Device || item->type() == DeviceTreeType::SlaveDevice)
        m_items.remove(static_cast<DeviceItemBase*>(item)->device());
}

void DeviceModel::deleteDeviceItem(const Device* device)
{
    DeviceItemBase* item = m_items.value(device);
    // A top-level item has no parent item, so a slave's row is refused here.
    if (!item || item->parent())
        return;
    // Entries of slaves still shown below it go with the row.
    QList<const Device*> gone;
    // The keys are collected before the removal because it deletes the items, and the walk up
    // through the parents would no longer work.
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it)
        for (QStandardItem* up = it.value(); up; up = up->parent())
            if (up == item)
                gone.append(it.key());
    if (removeRow(item->row()))
        for (const Device* d : gone)
            m_items.remove(d);
}

void DeviceModel::deleteSlaveDeviceItem(const Device* device)
{
    DeviceItemBase* item = m_items.value(device);
    if (!item || item->type() != DeviceTreeType::SlaveDevice)
        return;
    // The item knows its master: the slave may be on its way out already.
    auto* slaveItem = static_cast<SlaveDeviceItem*>(item);
    DeviceItemBase* masterItem = m_items.value(slaveItem->master());
    QStandardItem* root = slaveItem->parent();
    if (!masterItem || !root || root->type() != DeviceTreeType::SlaveRoot
        || root->parent() != masterItem)
        return;
    // The entry goes first, because removeRow() deletes the item it points to.
    m_items.remove(device);
    root->removeRow(slaveItem->row());
}
