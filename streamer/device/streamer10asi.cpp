/*
 * Routes the actions of the device's pages to the code that runs them: runAction does the transfer
 * with the device, and actionFinished puts the outcome into the device's settings. Both let the
 * base class go first and then pick the action by its type and its name.
 */
#include "streamer/device/streamer10asi.h"

#include <cstring>

#include "streamer/device/services_actions.h"
#include "streamer/device/streamer_firmware_updater.h"
#include "streamer/device/streamer_netconfig.h"

namespace Streaming {

namespace {

// The name takes the place of a runtime type check: a match is what makes the static_cast after it
// valid, so two action classes must not share a name within one case.
bool named(const DeviceAction* action, const char* name)
{
    return std::strcmp(action->name(), name) == 0;
}

}  // namespace

Streamer10Asi::Streamer10Asi(HardwareType type, quint32 serial, tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString Streamer10Asi::classTypeName() { return Device::tr("Стример 10-входовый"); }

QSharedPointer<FirmwareUpdater> Streamer10Asi::createFirmwareUpdater()
{
    return QSharedPointer<FirmwareUpdater>(new StreamerFirmwareUpdater(serial()));
}

int Streamer10Asi::runAction(DeviceAction* action)
{
    const int base = DeviceMixinFullT::runAction(action);
    // The base's answer stands unless it is NotHandled. A null action also ends here, so action
    // can be dereferenced below.
    if (base != DeviceActionResult::NotHandled || !action)
        return base;
    switch (action->type()) {
    case DeviceAction::Poll:
        if (named(action, ReadServicesAction::kName))
            return static_cast<ReadServicesAction*>(action)->download(serial());
        if (named(action, ReadNetConfigAction::kName))
            return static_cast<ReadNetConfigAction*>(action)->read(serial());
        break;
    case DeviceAction::Write:
    case DeviceAction::WriteOnLeave:
        if (named(action, WriteServicesAction::kName))
            return static_cast<WriteServicesAction*>(action)->upload(serial());
        if (named(action, WriteNetConfigAction::kName))
            return static_cast<WriteNetConfigAction*>(action)->write(serial());
        break;
    default:
        break;
    }
    return DeviceActionResult::NotHandled;
}

bool Streamer10Asi::actionFinished(DeviceAction* action, bool executed)
{
    if (DeviceMixinFullT::actionFinished(action, executed))
        return true;
    if (!action)
        return false;
    switch (action->type()) {
    case DeviceAction::Poll:
    case DeviceAction::Write:
    case DeviceAction::WriteOnLeave:
    case DeviceAction::KeepInMemory:
        if (named(action, WriteServicesAction::kName)) {
            static_cast<WriteServicesAction*>(action)->store(this, executed);
            return true;
        }
        // The type is tested again because this group of cases also admits KeepInMemory, for which
        // network settings are not stored here. The cast goes to the common base, so one call
        // serves both the read and the write action.
        if ((action->type() == DeviceAction::Poll && named(action, ReadNetConfigAction::kName)) ||
            ((action->type() == DeviceAction::Write || action->type() == DeviceAction::WriteOnLeave) &&
             named(action, WriteNetConfigAction::kName))) {
            static_cast<NetConfig2Base*>(action)->store(this);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

}  // namespace Streaming
