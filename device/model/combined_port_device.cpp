/*
 * Handles a device whose single port serves both transports. Actions go to the base class first
 * and are matched here by type and name only if it leaves them unhandled. When one finishes, its
 * configuration is stored in the settings, where networkPlace later finds the address. A finished
 * write moves the connection only if the action says so, while applyNetworkChange reads the
 * configuration from the device and updates both settings and connection.
 */
#include "device/model/combined_port_device.h"

#include <cstring>

#include "core/error_codes.h"
#include "core/exception.h"
#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "device/model/combined_port_config_action.h"
#include "device/commands/device_command_processor.h"
#include "device/model/device_page_makers.h"
#include "device/model/network_change.h"

namespace {

constexpr const char* kPageKey = DevicePageKey::CombinedNetwork;

// The type alone does not identify an action's class, so the static_casts below rely on this name
// match; a null action or a null name never matches.
bool named(const DeviceAction* action, const char* name)
{
    return action && action->name() && std::strcmp(action->name(), name) == 0;
}

bool isWriteType(int type)
{
    return type == DeviceAction::Write || type == DeviceAction::WriteOnLeave;
}

}  // namespace

CombinedPortDevice::CombinedPortDevice(HardwareType type, quint32 serial, tree_node* settings)
    : Device(type, serial, settings)
{
}

QList<int> CombinedPortDevice::linkModes() const
{
    return CombinedPortConfig::linkModeOrder();
}

int CombinedPortDevice::networkPageFields() const
{
    return CombinedPortPageControl::LinkStateField | CombinedPortPageControl::IcmpField;
}

QList<DevicePage*> CombinedPortDevice::createPages(QWidget* parent)
{
    // The combined port replaces the control-port page of the base.
    QList<DevicePage*> pages;
    DevicePage* page = DevicePageMakers::make(kPageKey, this, parent);
    if (!page)
        return pages;
    // A page without this control is still returned, just without link modes and field visibility
    // set.
    if (CombinedPortPageControl* control = DevicePageMakers::control(kPageKey, page)) {
        control->setLinkModes(linkModes());
        control->setFieldsVisible(networkPageFields());
    }
    pages.append(page);
    return pages;
}

int CombinedPortDevice::runAction(DeviceAction* action)
{
    const int base = Device::runAction(action);
    // Any result other than NotHandled, error codes included, is final and keeps the action from
    // running a second time here.
    if (base != DeviceActionResult::NotHandled)
        return base;
    if (!action)
        return DeviceActionResult::NotHandled;
    const int type = action->type();
    if (type == DeviceAction::Poll && named(action, CombinedPortConfigReadAction::kName))
        return static_cast<CombinedPortConfigReadAction*>(action)->execute(this);
    if (isWriteType(type) && named(action, CombinedPortConfigWriteAction::kName))
        return static_cast<CombinedPortConfigWriteAction*>(action)->execute(this);
    return DeviceActionResult::NotHandled;
}

IoParamMap CombinedPortDevice::connectionAfterChange(const CombinedPortConfig& config) const
{
    // One port for both transports: the listen port is the device's UDP port too.
    const quint16 port = config.port().value();
    const std::optional<IoParamMap> next =
        connectionAfterNetworkChange(directIoTypes(), ioParams(), config.ip(), port, port);
    return next ? *next : ioParams();
}

std::optional<NetworkPlace> CombinedPortDevice::networkPlace() const
{
    // The node is a copy owned by this function, so it is freed as soon as the configuration has
    // been read from it.
    if (tree_node* node = copySettingsNode(CombinedPortConfig::typeKey())) {
        CombinedPortConfig config;
        config.fromNode(node);
        tree_free(node);
        // Address 0 counts as not configured and falls through to the base class's answer.
        if (config.ip().value() != 0)
            return NetworkPlace{config.ip(), config.port().value(), config.port().value()};
    }
    return Device::networkPlace();
}

bool CombinedPortDevice::actionFinished(DeviceAction* action, bool executed)
{
    if (Device::actionFinished(action, executed))
        return true;
    if (!action)
        return false;
    const int type = action->type();
    if (type == DeviceAction::Poll && named(action, CombinedPortConfigReadAction::kName)) {
        if (static_cast<CombinedPortConfigReadAction*>(action)->storeToDevice(this) != 0)
            return false;
    } else if (isWriteType(type) && named(action, CombinedPortConfigWriteAction::kName)) {
        auto* write = static_cast<CombinedPortConfigWriteAction*>(action);
        // The settings are stored first; if that fails, the connection stays as it was and the
        // master is not asked to store.
        if (write->storeToDevice(this) != 0)
            return false;
        if (write->connIoChanges())
            setIoParams(connectionAfterChange(*write->configPointer()));
    } else {
        return false;
    }
    // This comes last so that a master stores its slaves with the new settings and connection
    // already in place.
    if (Device* m = master())
        m->storeSlaves();
    return true;
}

int CombinedPortDevice::applyNetworkChange(DeviceCommandProcessor* processor, bool,
                                           QString& error)
{
    if (!processor)
        return hek_err::BAD_ARGUMENT;
    GetCombinedNetConfigCmd command;
    try {
        processor->executeRead(command);
    } catch (const CodeException& e) {
        // A CodeException passes on its own code, while a plain Exception yields UNSPECIFIED with
        // its message; either way settings and connection remain untouched.
        error = e.message();
        return e.code;
    } catch (const Exception& e) {
        error = e.message();
        return hek_err::UNSPECIFIED;
    }
    tree_node* node = command.config.toNode();
    if (!node)
        return hek_err::UNSPECIFIED;
    putSettingsNode(tree_ptr(node));
    setIoParams(connectionAfterChange(command.config));
    return 0;
}
