/*
 * Hands the combined port's read and write actions to the runner registered with Device, and puts
 * an action's configuration into a device's settings as a tree node.
 */
#include "device/model/combined_port_config_action.h"

#include "core/error_codes.h"
#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "device/model/device.h"

int CombinedPortConfigActionBase::storeToDevice(Device* device) const
{
    if (!device)
        return hek_err::BAD_ARGUMENT;
    tree_node* node = m_config.toNode();
    if (!node)
        return hek_err::UNSPECIFIED;
    return device->putSettingsNode(tree_ptr(node));
}

int CombinedPortConfigReadAction::execute(Device* device)
{
    Device::NetConfigRunner* runner = Device::netConfigRunner();
    // With no runner registered nothing is executed, and the caller gets UNSPECIFIED.
    return runner ? runner->readCombined(device, this) : hek_err::UNSPECIFIED;
}

int CombinedPortConfigWriteAction::execute(Device* device)
{
    Device::NetConfigRunner* runner = Device::netConfigRunner();
    return runner ? runner->writeCombined(device, this) : hek_err::UNSPECIFIED;
}
