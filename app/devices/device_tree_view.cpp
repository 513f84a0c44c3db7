/*
 * Shows the device tree and keeps its selection in step with the device view beside it. A
 * selection change is first offered to the view, which can refuse it. Menu actions and shortcuts
 * end in slots that check the selected row's type and emit a signal for the operation. When rows
 * are about to go, the tree makes the view let go of their devices, unless the model is just
 * moving a slave row, in which case the device is remembered and selected again after the
 * insertion.
 */
#include "app/devices/device_tree_view.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

#include "app/devices/device_model.h"
#include "app/devices/device_view.h"
#include "device/model/device.h"
#include "gui_base/taction.h"

namespace {

bool registeredKind(const Device* device)
{
    // A hardware type of 0 bars editing, renaming and adding slaves, but not deleting.
    return device && device->hardwareType() != 0;
}

Device* ownDevice(DeviceTreeItem* item)
{
    if (!item)
        return nullptr;
    // Each cast depends on the type number. A group row has no owner pointer and gives null here;
    // deviceOfIndex() resolves it through its parent.
    switch (item->type()) {
    case DeviceTreeType::Device:
    case DeviceTreeType::SlaveDevice:
        return static_cast<DeviceItemBase*>(item)->device();
    case DeviceTreeType::Io:
        return static_cast<IoItem*>(item)->owner() ? static_cast<IoItem*>(item)->owner()->device()
                                                   : nullptr;
    case DeviceTreeType::SlaveRoot:
        return static_cast<SlaveRootItem*>(item)->owner()
                   ? static_cast<SlaveRootItem*>(item)->owner()->device()
                   : nullptr;
    case DeviceTreeType::SlaveIo:
        return static_cast<SlaveIoItem*>(item)->owner()
                   ? static_cast<SlaveIoItem*>(item)->owner()->device()
                   : nullptr;
    default:
        return nullptr;
    }
}

}  // namespace

DeviceTreeView::DeviceTreeView(QWidget* parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    // Long names and connection lines scroll instead of being cut.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::DefaultContextMenu);

    m_connAction = new taction(this);
    m_connAction->setObjectName(QStringLiteral("connPropertiesAction"));
    m_connAction->setShortcut(QKeySequence(Qt::Key_F4));
    m_renameAction = new taction(this);
    m_renameAction->setObjectName(QStringLiteral("renameAction"));
    m_renameAction->setShortcut(QKeySequence(Qt::Key_F2));
    m_deleteAction = new taction(this);
    m_deleteAction->setObjectName(QStringLiteral("deleteAction"));
    m_deleteAction->setShortcut(QKeySequence(QKeySequence::Delete));
    for (QAction* action : {m_connAction, m_renameAction, m_deleteAction}) {
        // The shortcuts react only while the tree itself has the focus, and they need the action
        // to be added to the widget, not just to a menu.
        action->setShortcutContext(Qt::WidgetShortcut);
        addAction(action);
    }
    connect(m_connAction, &QAction::triggered, this, &DeviceTreeView::connProperties);
    connect(m_renameAction, &QAction::triggered, this, &DeviceTreeView::renameSelectedDevice);
    connect(m_deleteAction, &QAction::triggered, this, &DeviceTreeView::deleteSelectedDevice);

    m_deviceMenu = new QMenu(this);
    // Both menus share the same action objects, so enabling or disabling one affects both menus
    // and the shortcut.
    m_deviceMenu->addAction(m_connAction);
    m_deviceMenu->addAction(m_renameAction);
    m_deviceMenu->addSeparator();
    m_deviceMenu->addAction(m_deleteAction);
    m_connMenu = new QMenu(this);
    m_connMenu->addAction(m_connAction);
    retranslate();
}

void DeviceTreeView::retranslate()
{
    m_connAction->setText(Device::tr("Свойства подключения"));
    m_renameAction->setText(Device::tr("Задать имя устройства"));
    m_deleteAction->setText(Device::tr("Удалить устройство"));
}

QSize DeviceTreeView::sizeHint() const
{
    QSize size = QTreeView::sizeHint();
    // A base width of 256 becomes 192.
    size.setWidth(size.width() * 3 / 4);
    return size;
}

Device* DeviceTreeView::deviceOfIndex(const QModelIndex& index)
{
    DeviceTreeItem* item = DeviceTreeItem::fromIndex(index);
    if (!item)
        return nullptr;
    if (item->type() == DeviceTreeType::Group) {
        auto* parent = dynamic_cast<DeviceItemBase*>(item->parent());
        return parent ? parent->device() : nullptr;
    }
    return ownDevice(item);
}

QModelIndex DeviceTreeView::singleSelected() const
{
    if (!selectionModel())
        return {};
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    // The model has one column, so a selected row gives one index. With nothing selected the
    // result is invalid, which callers turn into a null item.
    return rows.size() == 1 ? rows.first() : QModelIndex();
}

QItemSelectionModel::SelectionFlags DeviceTreeView::selectionCommand(const QModelIndex& index,
                                                                     const QEvent* event) const
{
    const QItemSelectionModel::SelectionFlags flags = QTreeView::selectionCommand(index, event);
    // Flags that would not alter the selection pass through without the view being asked.
    if (!(flags & (QItemSelectionModel::Select | QItemSelectionModel::Deselect
                   | QItemSelectionModel::Clear)))
        return flags;
    Device* device = nullptr;
    if (!index.isValid()) {
        // A click on empty space keeps a selection.
        if (selectionModel() && selectionModel()->hasSelection())
            return QItemSelectionModel::NoUpdate;
    } else {
        device = deviceOfIndex(index);
    }
    // The view is switched before the selection changes. If it refuses, the old row stays
    // selected, so tree and view still agree. The device is null for empty space and for rows
    // without one.
    if (m_view && !m_view->setDevice(device))
        return QItemSelectionModel::NoUpdate;
    return flags;
}

QMenu* DeviceTreeView::prepareContextMenu(const QModelIndex& index)
{
    DeviceTreeItem* item = DeviceTreeItem::fromIndex(index);
    if (!item)
        return nullptr;
    switch (item->type()) {
    case DeviceTreeType::Device: {
        const bool known = registeredKind(static_cast<DeviceItem*>(item)->device());
        m_connAction->setEnabled(known);
        m_renameAction->setEnabled(known);
        // Deleting stays possible for a device of type 0, which can be neither renamed nor edited.
        m_deleteAction->setEnabled(true);
        return m_deviceMenu;
    }
    case DeviceTreeType::Io:
        m_connAction->setEnabled(registeredKind(ownDevice(item)));
        return m_connMenu;
    case DeviceTreeType::SlaveDevice:
        // A slave can be renamed from here, but its connection and removal are disabled. The
        // actions are shared, so each case has to set every action its menu shows.
        m_renameAction->setEnabled(registeredKind(ownDevice(item)));
        m_connAction->setEnabled(false);
        m_deleteAction->setEnabled(false);
        return m_deviceMenu;
    default:
        return nullptr;
    }
}

void DeviceTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu belongs to the selected row rather than the one under the cursor, so a refused
    // selection change still leaves it matching the selection.
    const QModelIndex index = singleSelected();
    QMenu* menu = index.isValid() ? prepareContextMenu(index) : nullptr;
    // exec() returns after the menu has closed, so the actions can be enabled again below without
    // changing the open menu.
    if (menu)
        menu->exec(event->globalPos());
    // The shortcuts work on whatever is selected; the slots check the item themselves.
    for (QAction* action : {m_connAction, m_renameAction, m_deleteAction})
        action->setEnabled(true);
}

void DeviceTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    DeviceTreeItem* item = DeviceTreeItem::fromIndex(indexAt(event->position().toPoint()));
    if (item && item->type() == DeviceTreeType::Io)
        connProperties();
}

void DeviceTreeView::connProperties()
{
    DeviceTreeItem* item = DeviceTreeItem::fromIndex(singleSelected());
    // A slave row stops here, so F4 has the same limits as the menu although the action is
    // enabled.
    if (!item || (item->type() != DeviceTreeType::Device && item->type() != DeviceTreeType::Io))
        return;
    Device* device = ownDevice(item);
    if (registeredKind(device))
        emit editDevice(device->serial());
}

void DeviceTreeView::renameSelectedDevice()
{
    DeviceTreeItem* item = DeviceTreeItem::fromIndex(singleSelected());
    if (!item
        || (item->type() != DeviceTreeType::Device && item->type() != DeviceTreeType::SlaveDevice))
        return;
    Device* device = ownDevice(item);
    // The signal carries the device itself, not a serial, because the selected row may be a slave.
    if (registeredKind(device))
        emit renameDevice(device);
}

void DeviceTreeView::deleteSelectedDevice()
{
    DeviceTreeItem* item = DeviceTreeItem::fromIndex(singleSelected());
    if (item && item->type() == DeviceTreeType::Device) {
        if (Device* device = ownDevice(item))
            emit deleteDevice(device->serial());
    }
    // Runs on each path, including when nothing was deleted, so that the tree's shortcuts keep
    // working afterwards.
    setFocus();
}

void DeviceTreeView::addSlaveDevice()
{
    DeviceTreeItem* item = DeviceTreeItem::fromIndex(singleSelected());
    if (!item
        || (item->type() != DeviceTreeType::Device && item->type() != DeviceTreeType::SlaveRoot))
        return;
    Device* device = ownDevice(item);
    // The call with a serial picks the other overload, so this emits and does not call the slot
    // again.
    if (registeredKind(device))
        emit addSlaveDevice(device->serial());
}

void DeviceTreeView::expandToSlaveRoot()
{
    const QModelIndex index = singleSelected();
    DeviceTreeItem* item = DeviceTreeItem::fromIndex(index);
    if (!item)
        return;
    if (item->type() == DeviceTreeType::Device)
        expandDeviceToSlaves(index, {});
    else if (item->type() == DeviceTreeType::SlaveRoot)
        expandDeviceToSlaves(index.parent(), index);
    else
        expandDeviceToSlaves(index.parent(), {});
}

void DeviceTreeView::expandDeviceToSlaves(const QModelIndex& device, const QModelIndex& slaveRoot)
{
    if (!device.isValid() || !model())
        return;
    QModelIndex root = slaveRoot;
    if (!root.isValid()) {
        for (int row = 0; row < model()->rowCount(device); ++row) {
            const QModelIndex child = model()->index(row, 0, device);
            DeviceTreeItem* item = DeviceTreeItem::fromIndex(child);
            if (item && item->type() == DeviceTreeType::SlaveRoot) {
                // An empty slave list is not taken as a target, so the device stays as it was. A
                // list handed in by the caller is used without this test.
                if (model()->rowCount(child) > 0)
                    root = child;
                break;
            }
        }
    }
    if (!root.isValid())
        return;
    // Both levels are opened, because an expanded list under a collapsed device would not be
    // visible.
    expand(device);
    expand(root);
}

void DeviceTreeView::expandAllDevicesWithSlaves()
{
    if (!model())
        return;
    for (int row = 0; row < model()->rowCount(); ++row)
        expandDeviceToSlaves(model()->index(row, 0), {});
}

void DeviceTreeView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    const QModelIndex selected = singleSelected();
    auto* deviceModel = qobject_cast<DeviceModel*>(model());
    const bool moving = deviceModel && deviceModel->isMovingRows();
    // Walks from the selected row up to the row being moved and keeps that slave's device for
    // rowsInserted(). A selected child row counts too, and the selection then returns to the slave
    // row itself.
    if (moving) {
        for (QModelIndex up = selected; up.isValid(); up = up.parent())
            if (up.parent() == parent && up.row() >= start && up.row() <= end)
                m_reselect = deviceOfIndex(up);
    } else {
        // This comes before the call to setDevice(nullptr) below, which the view may refuse.
        dropRemovedDevices(parent, start, end);
    }
    if (!moving && selected.isValid()) {
        DeviceTreeItem* selectedItem = DeviceTreeItem::fromIndex(selected);
        Device* selectedDevice = nullptr;
        if (selectedItem) {
            // Group and slave connection rows leave the device null; selectionInside covers them
            // when they lie within the removed rows.
            switch (selectedItem->type()) {
            case DeviceTreeType::Device:
            case DeviceTreeType::SlaveDevice:
            case DeviceTreeType::Io:
            case DeviceTreeType::SlaveRoot:
                selectedDevice = ownDevice(selectedItem);
                break;
            default:
                break;
            }
        }
        Device* removed = nullptr;
        DeviceTreeItem* parentItem = DeviceTreeItem::fromIndex(parent);
        // Finds the device the removal concerns: the first removed slave under a slave list, or
        // the parent itself when one of its own rows goes, such as the group row.
        if (parentItem && parentItem->type() == DeviceTreeType::SlaveRoot) {
            removed = ownDevice(DeviceTreeItem::fromIndex(model()->index(start, 0, parent)));
        } else if (parentItem && (parentItem->type() == DeviceTreeType::Device
                                  || parentItem->type() == DeviceTreeType::SlaveDevice)) {
            removed = ownDevice(parentItem);
        }
        // A slave row that holds the selection also counts as the selected device's.
        bool selectionInside = false;
        for (QModelIndex up = selected; up.isValid(); up = up.parent())
            if (up.parent() == parent && up.row() >= start && up.row() <= end)
                selectionInside = true;
        // An invalid parent means a top-level row is going; the view is then emptied whichever row
        // is selected.
        if (!parent.isValid() || (removed && removed == selectedDevice) || selectionInside) {
            if (m_view)
                m_view->setDevice(nullptr);
            // The selection is cleared just for a top-level device row.
            if (selectedItem && selectedItem->type() == DeviceTreeType::Device)
                selectionModel()->clear();
        }
    }
    // The base class comes last, so the code above still works with the selection as it was.
    QTreeView::rowsAboutToBeRemoved(parent, start, end);
}

void DeviceTreeView::dropRemovedDevices(const QModelIndex& parent, int start, int end)
{
    if (!m_view || !model())
        return;
    // Devices of the rows and of everything below them go with the rows; the view must let
    // them go even when its pages refuse to be left.
    QList<QModelIndex> pending;
    // The list works as a stack: it starts with the rows being removed, and each index taken off
    // adds its children, so slaves below a master are reached as well.
    for (int row = start; row <= end; ++row)
        pending << model()->index(row, 0, parent);
    while (!pending.isEmpty()) {
        const QModelIndex index = pending.takeLast();
        DeviceTreeItem* item = DeviceTreeItem::fromIndex(index);
        // A row that is not a device tree item is skipped together with whatever lies below it.
        if (!item)
            continue;
        if (item->type() == DeviceTreeType::Device || item->type() == DeviceTreeType::SlaveDevice)
            m_view->dropDevice(static_cast<DeviceItemBase*>(item)->device());
        for (int row = 0; row < model()->rowCount(index); ++row)
            pending << model()->index(row, 0, index);
    }
}

void DeviceTreeView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    // The base class has to register the new rows before one of them can be made current.
    QTreeView::rowsInserted(parent, start, end);
    // Set only by a move that carried the selection, so ordinary insertions end here.
    if (!m_reselect)
        return;
    for (int row = start; row <= end; ++row) {
        const QModelIndex index = model()->index(row, 0, parent);
        if (deviceOfIndex(index) == m_reselect) {
            // Cleared before the selection changes, so the device is reselected once.
            // setCurrentIndex() goes through selectionCommand(), which offers the device to the
            // view again.
            m_reselect = nullptr;
            setCurrentIndex(index);
            return;
        }
    }
}
