/*
 * Asks the user about adding, renaming, deleting or reconnecting a device and applies the answer
 * through the device manager. Rename, delete and edit first lease the device to copy what the
 * dialog shows, and end that lease before the user is asked. Because the device can change
 * meanwhile, rename and edit lease and check it again before writing, while delete hands the
 * serial to removeDevice(). Without a manager nothing is changed.
 */
#include "app/devices/device_flows.h"

#include "app/devices/device_add_widget.h"
#include "app/devices/device_io_params_widget.h"
#include "device/io/device_io_info.h"
#include "device/model/device.h"
#include "device/model/device_manager.h"
#include "gui_base/msgbox.h"
#include "gui_base/txhex_dec_edit.h"

DeviceFlows::DeviceFlows(DeviceManager* manager, QObject* parent)
    : QObject(parent), m_manager(manager)
{
}

void DeviceFlows::addNewDevice()
{
    DeviceAddDialog dialog(Device::tr("Добавление устройства"), m_dialogParent);
    if (dialog.exec() != QDialog::Accepted || !m_manager)
        return;
    if (!m_manager->createDevice(int(dialog.hardwareType()), dialog.serial(),
                                 dialog.addWidget()->ioParams()))
        MsgBox::error(m_dialogParent, Device::tr("Неизвестная ошибка при добавлении устройства."));
}

void DeviceFlows::renameDevice(Device* device)
{
    if (!device || !m_manager)
        return;
    Device* master = device->master();
    // A slave is leased through its master, so the serial to lock is the master's when there is
    // one.
    const quint32 leaseSerial = master ? master->serial() : device->serial();
    // True when the lease still holds this very device (directly or behind its master).
    auto stillThere = [&](DeviceEntry* entry) {
        if (!entry || !entry->device)
            return false;
        // Only pointers are compared here, so the device itself is not dereferenced before it is
        // known to be held.
        if (!master)
            return entry->device == device;
        return entry->device == master && entry->device->slaves().values().contains(device);
    };

    int maxLength = 0;
    QString typeName;
    QString alias;
    {
        // The inner scope ends this lease before the modal dialog opens; the three values are
        // copied out for that reason.
        DeviceLocker lease(m_manager, leaseSerial);
        if (!stillThere(lease.entry()))
            return;
        maxLength = device->maxAliasLength();
        typeName = device->typeName();
        alias = device->alias();
    }
    DeviceAliasDialog dialog(maxLength, false, m_dialogParent);
    dialog.setNames(typeName, alias);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The first check no longer counts after the dialog, so the same test is repeated under a new
    // lease.
    DeviceLocker lease(m_manager, leaseSerial);
    if (!stillThere(lease.entry()))
        return;
    device->setAlias(dialog.alias());
    if (master)
        master->storeSlaves();
}

void DeviceFlows::deleteDevice(quint32 serial)
{
    if (!m_manager)
        return;
    QString name;
    {
        DeviceLocker lease(m_manager, serial);
        if (!lease.device())
            return;
        name = lease.device()->displayName(true);
    }
    if (!txuser_io::confirm_twice(m_dialogParent,
                                  Device::tr("Вы действительно хотите удалить устройство "
                                             "\"%1\"?\nВсе текущие настройки будут потеряны!")
                                      .arg(name),
                                  true))
        return;
    QString error;
    if (!m_manager->removeDevice(serial, error))
        MsgBox::error(m_dialogParent, error);
}

void DeviceFlows::editDevice(quint32 serial)
{
    if (!m_manager)
        return;
    DeviceLocker lease(m_manager, serial);
    DeviceEntry* entry = lease.entry();
    // An entry that is pinned is not offered for editing, and the pins are tested again before the
    // write.
    if (!entry || !entry->device || entry->pins >= 1)
        return;
    const IoParamMap params = entry->device->ioParams();
    const QSharedPointer<DeviceIoInfo> info = entry->device->createIoInfo();
    // Without an info object the type set is empty, and the dialog then shows its disabled
    // placeholder tab.
    const DeviceIoInfo::TypeSet types = info ? info->ioTypes() : DeviceIoInfo::TypeSet();
    lease.unlock();

    DeviceIoParamsDialog dialog(types, params, m_dialogParent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Nothing editable was offered: the stored connection stays as it is.
    const IoParamMap changed = dialog.ioParams();
    if (changed.isEmpty())
        return;
    if (!lease.relock(serial))
        return;
    // The entry fetched before unlock() may be stale, so it is read anew from the renewed lease.
    entry = lease.entry();
    if (entry && entry->device && entry->pins < 1)
        entry->device->setIoParams(changed);
}
