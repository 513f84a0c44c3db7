#include "device/io/serial_io.h"
#include "oem/control/control_board.h"
#include "oem/modulation/modulator_dvb_info.h"
#include "oem/modulator_oem.h"
#include "oem/oem_creators.h"
#include "oem/textmenu/modulator_strings.h"
#include "oem/tuner_oem.h"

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

QSharedPointer<ModulatorDvbInfo> ModulatorDvbSBoardOEM::createInfo() const
{
    return QSharedPointer<ModulatorDvbInfo>(new ModulatorDvbSInfo);
}

QSharedPointer<TextMenuStringSource> ModulatorDvbSBoardOEM::createStringSource() const
{
    return QSharedPointer<TextMenuStringSource>(new ModulatorDvbSStrings);
}

ModulatorDvbSModBoardOEM::ModulatorDvbSModBoardOEM(HardwareType type, quint32 serial,
                                                   tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString ModulatorDvbSModBoardOEM::classTypeName()
{
    return Device::tr("Модулятор DVB-S/S2 Korvane (OEM)");
}

QSharedPointer<ModulatorDvbInfo> ModulatorDvbSModBoardOEM::createInfo() const
{
    return QSharedPointer<ModulatorDvbInfo>(new ModulatorDvbSModInfo);
}

QSharedPointer<TextMenuStringSource> ModulatorDvbSModBoardOEM::createStringSource() const
{
    return QSharedPointer<TextMenuStringSource>(new ModulatorDvbSModStrings);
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

void registerTextMenuSources() { registerTextMenuSources(TextMenuStringSourceRegistry::instance()); }

void registerTextMenuSources(TextMenuStringSourceRegistry& registry)
{
    ModulatorOem::registerModulatorStringSources(registry);
}
