/*
 * Ties the IP output board into the device model: connection defaults, accepted firmware images,
 * link modes and the actions for its streaming and IGMP sets. An action is offered to
 * CombinedPortDevice first, then matched here by type and name and executed. Once it has finished,
 * its values go into the board's settings and a master, if there is one, saves its slave records.
 */
#include "streamer/device/ip_output_board.h"

#include <cstring>

#include "device/firmware/firmware_file.h"
#include "device/io/serial_io.h"
#include "device/model/device_page_makers.h"
#include "streamer/device/ip_input_board.h"
#include "streamer/device/ip_output_actions.h"

namespace IpOutputBoard {

namespace {

constexpr Device::HardwareType kBoardType = 705;
// A board of the same family whose images this board takes too.
constexpr Device::HardwareType kSiblingType = 1025;

// A null action or a null name counts as no match.
bool named(const DeviceAction* action, const char* name)
{
    return action && action->name() && std::strcmp(action->name(), name) == 0;
}

// The action must not be null; callers check that beforehand.
bool isWrite(const DeviceAction* action)
{
    return action->type() == DeviceAction::Write || action->type() == DeviceAction::WriteOnLeave;
}

}  // namespace

IoParamMap IpOutputBoardIoInfo::defaultIoParams(const QString& type) const
{
    return boardLocalSerialParams(type);
}

IoParamMap IpOutputBoardIoInfo::defaultSlaveIoParams(const QString& type, int port) const
{
    // Only the first port of a control board is supported: port 1, or another connection type,
    // gets an empty map.
    if (type != QLatin1String("rs232_brd") || port != 0)
        return {};
    IoParamMap map;
    map.insert(QLatin1String(IoParamKey::ioType), QStringLiteral("rs232_brd"));
    map.insert(QLatin1String(IoParamKey::rate), QString::number(BoardSerialRate));
    return map;
}

void IpOutputBoardUpdater::update(const FirmwareFile& file)
{
    if (file.hardwareType != uint32_t(kBoardType) && file.hardwareType != uint32_t(kSiblingType))
        throwNotSupported();
    V2FirmwareUpdater::update(file);
}

IpOutputBoardOem::IpOutputBoardOem(HardwareType type, quint32 serial, tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString IpOutputBoardOem::classTypeName() { return Device::tr("Плата IP выхода (OEM)"); }

QSharedPointer<FirmwareUpdater> IpOutputBoardOem::createFirmwareUpdater()
{
    return QSharedPointer<FirmwareUpdater>(new IpOutputBoardUpdater(this));
}

QList<int> IpOutputBoardOem::linkModes() const
{
    // Shares the input board's list, so a change there shows up here as well; the gigabit mode 134
    // is not in it.
    return IpInputBoard::linkModes();
}

int IpOutputBoardOem::networkPageFields() const
{
    return CombinedPortPageControl::LinkStateField;
}

int IpOutputBoardOem::runAction(DeviceAction* action)
{
    const int base = CombinedPortDevice::runAction(action);
    // Results and errors of the base class are final; past this point the action is known to be
    // non-null.
    if (base != DeviceActionResult::NotHandled || !action)
        return base;
    if (action->type() == DeviceAction::Poll &&
        named(action, Streaming::ReadIpOutputNetConfigAction::kName))
        return static_cast<Streaming::ReadIpOutputNetConfigAction*>(action)->execute(this);
    if (isWrite(action) && named(action, Streaming::WriteIpOutputNetConfigAction::kName))
        return static_cast<Streaming::WriteIpOutputNetConfigAction*>(action)->execute(this);
    return DeviceActionResult::NotHandled;
}

bool IpOutputBoardOem::actionFinished(DeviceAction* action, bool executed)
{
    if (CombinedPortDevice::actionFinished(action, executed))
        return true;
    if (!action)
        return false;
    // Must accept the same pairs as runAction, because the cast below relies on them.
    if (!(action->type() == DeviceAction::Poll &&
          named(action, Streaming::ReadIpOutputNetConfigAction::kName)) &&
        !(isWrite(action) && named(action, Streaming::WriteIpOutputNetConfigAction::kName)))
        return false;
    static_cast<Streaming::IpOutputNetworkActionBase*>(action)->storeToDevice(this);
    // Comes after storeToDevice, so the board's settings are already up to date when the master
    // saves its records.
    if (Device* m = master())
        m->storeSlaves();
    return true;
}

}  // namespace IpOutputBoard
