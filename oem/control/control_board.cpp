/*
 * Ties the control boards to the device framework: firmware updates, pages, and the reading,
 * searching and writing of the master configuration. An action goes to the base class first and is
 * handled here only if the base leaves it unhandled. After a configuration write, actionFinished
 * turns the configuration into slave devices and then stores them. The 16-port board inherits this
 * behaviour and supplies its own type id, name and port count.
 */
#include "oem/control/control_board.h"

#include <cstring>

#include "device/firmware/firmware_file.h"
#include "device/model/device_page_makers.h"
#include "device/model/master_config_action.h"
#include "device/model/slave_record.h"
#include "device/widgets/device_firmware_page.h"
#include "device/widgets/slave_device_search_action.h"

namespace Control {

void ControlBoardUpdater::update(const FirmwareFile& file)
{
    // Either board's image passes here: the two differ only in their port count.
    if (file.hardwareType != uint32_t(HardwareTypes::ControlBoard) &&
        file.hardwareType != uint32_t(HardwareTypes::ControlBoard16))
        throwNotSupported();
    // Named explicitly, so the V2 implementation runs even if the V3 class in between has an
    // update() of its own.
    V2FirmwareUpdater::update(file);
}

ControlBoard::ControlBoard(HardwareType type, quint32 serial, tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString ControlBoard::classTypeName() { return Device::tr("Плата управления 6-портовая"); }

QSharedPointer<FirmwareUpdater> ControlBoard::createFirmwareUpdater()
{
    return QSharedPointer<FirmwareUpdater>(new ControlBoardUpdater(this));
}

QList<DevicePage*> ControlBoard::createPages(QWidget* parent)
{
    QList<DevicePage*> pages = Device::createPages(parent);
    // A null from the maker leaves this page out; the firmware page is added either way.
    if (DevicePage* page = DevicePageMakers::make(DevicePageKey::Master, this, parent))
        pages.append(page);
    pages.append(new DeviceFirmwarePage2(this, parent));
    return pages;
}

int ControlBoard::runAction(DeviceAction* action)
{
    const int base = Device::runAction(action);
    // A null action still reaches the base but stops here, before its name and type are read.
    if (base != DeviceActionResult::NotHandled || !action)
        return base;
    const char* name = action->name();
    switch (action->type()) {
    case DeviceAction::Poll:
        // The static_cast below checks nothing itself, so type and name together must identify the
        // class.
        if (std::strcmp(name, DeviceMasterConfigReadAction::kName) == 0)
            return static_cast<DeviceMasterConfigReadAction*>(action)->execute(serial());
        return DeviceActionResult::NotHandled;
    case DeviceAction::SearchSlaves:
        if (auto* search = dynamic_cast<SlaveDeviceSearchAction*>(action))
            return search->execute();
        return DeviceActionResult::NotHandled;
    case DeviceAction::Write:
    case DeviceAction::WriteOnLeave:
        if (std::strcmp(name, DeviceMasterConfigWriteAction::kName) == 0)
            return static_cast<DeviceMasterConfigWriteAction*>(action)->execute(serial());
        return DeviceActionResult::NotHandled;
    default:
        return DeviceActionResult::NotHandled;
    }
}

bool ControlBoard::actionFinished(DeviceAction* action, bool executed)
{
    if (Device::actionFinished(action, executed))
        return true;
    if (!action || (action->type() != DeviceAction::Write &&
                    action->type() != DeviceAction::WriteOnLeave) ||
        std::strcmp(action->name(), DeviceMasterConfigWriteAction::kName) != 0)
        return false;
    // Kept in the program whether or not the board took it: `executed` is not asked.
    const auto* write = static_cast<DeviceMasterConfigWriteAction*>(action);
    // Nonzero counts as failure: the result is false and storeSlaves() is not reached.
    if (updateSlaveDevices(this, write->config()) != 0)
        return false;
    return storeSlaves() == 0;
}

ControlBoard16::ControlBoard16(HardwareType type, quint32 serial, tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString ControlBoard16::classTypeName() { return Device::tr("Плата управления 16-портовая"); }

}  // namespace Control
