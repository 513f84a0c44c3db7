#include <QCoreApplication>

#include <cstring>

#include "device/model/master_config_action.h"
#include "device/model/slave_record.h"
#include "device/model/device_page_makers.h"
#include "device/widgets/slave_device_search_action.h"

#include "device/io/serial_io.h"
#include "oem/control_board.h"
#include "oem/modulator_oem.h"
#include "oem/oem_creators.h"
#include "oem/tuner_oem.h"

namespace {


}  // namespace

namespace Control {

ControlBoard::ControlBoard(HardwareType type, quint32 serial, tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString ControlBoard::classTypeName() { return Device::tr("Плата управления 6-портовая"); }

QList<DevicePage*> ControlBoard::createPages(QWidget* parent)
{
    QList<DevicePage*> pages = Device::createPages(parent);
    if (DevicePage* page = DevicePageMakers::make(DevicePageKey::Master, this, parent))
        pages.append(page);
    return pages;
}

int ControlBoard::runAction(DeviceAction* action)
{
    const int base = Device::runAction(action);
    if (base != DeviceActionResult::NotHandled || !action)
        return base;
    const char* name = action->name();
    switch (action->type()) {
    case DeviceAction::Poll:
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
    const auto* write = static_cast<DeviceMasterConfigWriteAction*>(action);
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

namespace ModulatorOem {

IoParamMap ModulatorIoInfo::defaultSlaveIoParams(const QString& type, int port) const
{
    return boardSlaveSerialParams(type, port);
}

IoParamMap ModulatorDvbS2IoInfo::defaultIoParams(const QString& type) const
{
    return boardLocalSerialParams(type);
}

ModulatorDvbSBoardOEM::ModulatorDvbSBoardOEM(HardwareType type, quint32 serial,
                                             tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString ModulatorDvbSBoardOEM::classTypeName() { return Device::tr("Модулятор DVB-S/S2/T (OEM)"); }

ModulatorDvbSModBoardOEM::ModulatorDvbSModBoardOEM(HardwareType type, quint32 serial,
                                                   tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString ModulatorDvbSModBoardOEM::classTypeName()
{
    return Device::tr("Модулятор DVB-S/S2 Korvane (OEM)");
}

ModulatorDvbS2::ModulatorDvbS2(HardwareType type, quint32 serial, tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString ModulatorDvbS2::classTypeName() { return Device::tr("Модулятор DVB-S/S2/T Qir (OEM)"); }

}  // namespace ModulatorOem

namespace TunerOem {

IoParamMap TunerIoInfo::defaultSlaveIoParams(const QString& type, int port) const
{
    return boardSlaveSerialParams(type, port);
}

TunerS2DualBoardOem::TunerS2DualBoardOem(HardwareType type, quint32 serial, tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString TunerS2DualBoardOem::classTypeName()
{
    return Device::tr("Тюнер DVB-S/S2 двухканальный (OEM)");
}

TunerS2SingleBoardOem::TunerS2SingleBoardOem(HardwareType type, quint32 serial,
                                             tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString TunerS2SingleBoardOem::classTypeName()
{
    return Device::tr("Тюнер DVB-S/S2 одноканальный (OEM)");
}

}  // namespace TunerOem

void registerOemCreators(DeviceFactory& factory)
{
    factory.registerCreators({new Control::ControlBoardCreator, new Control::ControlBoard16Creator,
                              new ModulatorOem::ModulatorDvbSBoardCreator,
                              new ModulatorOem::ModulatorDvbSModBoardCreator,
                              new ModulatorOem::ModulatorDvbS2Creator,
                              new TunerOem::TunerS2DualBoardCreator,
                              new TunerOem::TunerS2SingleBoardCreator});
}
