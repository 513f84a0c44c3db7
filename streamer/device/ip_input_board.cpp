/*
 * Handles actions, firmware images and network changes for three related boards, each class
 * extending the one before it. An action goes to the base class first; only one answered with
 * NotHandled is matched here by type and name, cast and executed. When it ends, actionFinished
 * follows the same order and copies the result into the device's settings or slave records. After
 * a network change the first board reads its configuration back and derives its new connection
 * from it, while the master/slave board and the one built on it use the combined port's procedure.
 */
#include "streamer/device/ip_input_board.h"

#include <cstring>

#include "core/exception.h"
#include "core/tree_text.h"
#include "device/commands/combined_port_config.h"
#include "device/commands/device_command_processor.h"
#include "device/firmware/firmware_file.h"
#include "device/io/serial_io.h"
#include "device/model/device_page_makers.h"
#include "device/model/master_config_action.h"
#include "device/model/slave_record.h"
#include "device/widgets/slave_device_search_action.h"
#include "streamer/device/ip_input_actions.h"

namespace IpInputBoard {

namespace {

constexpr Device::HardwareType kSlaveType = 321;
constexpr Device::HardwareType kMasterType = 322;
constexpr Device::HardwareType kGigaType = 1089;

// Compares the text of the names, and a null action or a null name simply does not match. A match,
// together with the type check, is what permits the static_cast that follows in the callers.
bool named(const DeviceAction* action, const char* name)
{
    return action && action->name() && std::strcmp(action->name(), name) == 0;
}

// Dereferences the action without a check, so callers must have ruled out null first.
bool isWrite(const DeviceAction* action)
{
    return action->type() == DeviceAction::Write || action->type() == DeviceAction::WriteOnLeave;
}

}  // namespace

QList<int> linkModes()
{
    return {0, 132, 131, 130, 129, 4, 3, 2, 1};
}

QList<int> gigaLinkModes()
{
    QList<int> modes = linkModes();
    // Index 1 is right behind the leading 0, so the list becomes 0, 134, 132, 131 and so on.
    modes.insert(1, 134);
    return modes;
}

IoParamMap IpInputBoardIoInfo::defaultSlaveIoParams(const QString& type, int port) const
{
    return boardSlaveSerialParams(type, port);
}

void IpInputBoardUpdater::update(const FirmwareFile& file)
{
    // The check looks at the image alone, not at which of the three boards is being updated: an
    // image for 322 also passes when the device is a 321.
    if (file.hardwareType != uint32_t(kSlaveType) && file.hardwareType != uint32_t(kMasterType) &&
        file.hardwareType != uint32_t(kGigaType))
        throwNotSupported();
    V2FirmwareUpdater::update(file);
}

IpInputBoardOem::IpInputBoardOem(HardwareType type, quint32 serial, tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString IpInputBoardOem::classTypeName() { return Device::tr("Плата IP входа Slave (OEM)"); }

QSharedPointer<FirmwareUpdater> IpInputBoardOem::createFirmwareUpdater()
{
    return QSharedPointer<FirmwareUpdater>(new IpInputBoardUpdater(this));
}

int IpInputBoardOem::runAction(DeviceAction* action)
{
    const int base = CombinedPortDevice::runAction(action);
    // Any answer but NotHandled, an error code included, ends the search. A null action leaves
    // here too, so the lines below may dereference it.
    if (base != DeviceActionResult::NotHandled || !action)
        return base;
    // The type and the name must both fit: a read action created with a write type is not executed
    // and ends as NotHandled.
    if (action->type() == DeviceAction::Poll && named(action, ReadNetConfigAction::kName))
        return static_cast<ReadNetConfigAction*>(action)->execute(this);
    if (isWrite(action) && named(action, WriteNetConfigAction::kName))
        return static_cast<WriteNetConfigAction*>(action)->execute(this);
    return DeviceActionResult::NotHandled;
}

bool IpInputBoardOem::actionFinished(DeviceAction* action, bool executed)
{
    if (CombinedPortDevice::actionFinished(action, executed))
        return true;
    if (!action)
        return false;
    // Accepts the same type and name pairs as runAction. Both actions share the base
    // NetConfig2Base, so one cast serves the read and the write.
    if ((action->type() == DeviceAction::Poll && named(action, ReadNetConfigAction::kName)) ||
        (isWrite(action) && named(action, WriteNetConfigAction::kName)))
        static_cast<NetConfig2Base*>(action)->storeToDevice(this);
    // Also reached after storing, so the override in IpInputBoardModOem goes on to its own checks
    // instead of stopping at this result.
    return false;
}

// Learns the outcome of the change by reading the configuration from the board. The settings and
// the connection parameters are touched only after that read has succeeded, so a failure leaves
// both as they were.
int IpInputBoardOem::applyNetworkChange(DeviceCommandProcessor* processor, bool, QString& error)
{
    if (!processor)
        return hek_err::BAD_ARGUMENT;
    GetCombinedNetConfigCmd command;
    try {
        // A failed open returns its code at once, without a close.
        if (const int code = processor->open(false, error))
            return code;
        processor->executeRead(command);
        // An exception from the read skips this line, so each handler below closes the processor
        // itself before it returns.
        processor->close(true);
    } catch (const CodeException& e) {
        processor->close(true);
        error = e.message();
        // This exception brings its own code, which is passed on; the next handler has to settle
        // for UNSPECIFIED.
        return e.code;
    } catch (const Exception& e) {
        processor->close(true);
        error = e.message();
        return hek_err::UNSPECIFIED;
    }
    // Without a node the stored settings stay, but the connection below is still updated from the
    // same configuration.
    if (tree_node* node = command.config.toNode())
        putSettingsNode(tree_ptr(node));
    setIoParams(connectionAfterChange(command.config));
    return 0;
}

IpInputBoardModOem::IpInputBoardModOem(HardwareType type, quint32 serial, tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString IpInputBoardModOem::classTypeName()
{
    return Device::tr("Плата IP входа Master/Slave (OEM)");
}

int IpInputBoardModOem::networkPageFields() const
{
    return CombinedPortPageControl::LinkStateField;
}

DevicePage* IpInputBoardModOem::masterPage(QWidget* parent)
{
    // Reached through another board's port, its own port is that board's business.
    if (master())
        return nullptr;
    return DevicePageMakers::make(DevicePageKey::Master, this, parent);
}

int IpInputBoardModOem::runAction(DeviceAction* action)
{
    // The chain grows by one link: the combined port first, then the receiving actions, then the
    // master configuration and the slave search.
    const int base = IpInputBoardOem::runAction(action);
    if (base != DeviceActionResult::NotHandled || !action)
        return base;
    if (action->type() == DeviceAction::Poll && named(action, DeviceMasterConfigReadAction::kName))
        return static_cast<DeviceMasterConfigReadAction*>(action)->execute(serial());
    if (action->type() == DeviceAction::SearchSlaves) {
        // This branch is chosen by type alone, with no name to confirm the class, hence the
        // dynamic_cast; an action of another class is left as NotHandled.
        if (auto* search = dynamic_cast<SlaveDeviceSearchAction*>(action))
            return search->execute();
        return DeviceActionResult::NotHandled;
    }
    if (isWrite(action) && named(action, DeviceMasterConfigWriteAction::kName))
        return static_cast<DeviceMasterConfigWriteAction*>(action)->execute(serial());
    return DeviceActionResult::NotHandled;
}

bool IpInputBoardModOem::actionFinished(DeviceAction* action, bool executed)
{
    if (IpInputBoardOem::actionFinished(action, executed))
        return true;
    if (!action)
        return false;
    if (!(action->type() == DeviceAction::Poll && named(action, DeviceMasterConfigReadAction::kName)) &&
        !(isWrite(action) && named(action, DeviceMasterConfigWriteAction::kName)))
        return false;
    const auto* config = static_cast<const DeviceMasterConfigActionBase*>(action);
    // The slave list must be updated before it is stored, and a failure here leaves the stored
    // records alone.
    if (updateSlaveDevices(this, config->config()) != 0)
        return false;
    const bool stored = storeSlaves() == 0;
    // The master rewrites its records only after this board has stored its own, and the answer
    // reports this board's result.
    if (stored)
        if (Device* m = master())
            m->storeSlaves();
    return stored;
}

int IpInputBoardModOem::applyNetworkChange(DeviceCommandProcessor* processor,
                                           bool applicationMode, QString& error)
{
    // Names CombinedPortDevice directly to step over the IpInputBoardOem version, which opens and
    // closes the processor itself.
    return CombinedPortDevice::applyNetworkChange(processor, applicationMode, error);
}

IpInputBoardGigaOem::IpInputBoardGigaOem(HardwareType type, quint32 serial, tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString IpInputBoardGigaOem::classTypeName() { return Device::tr("Плата IP входа Q40 (OEM)"); }

}  // namespace IpInputBoard
