/*
 * Plugs the page makers, the runner of network actions and the second network page into the device
 * core, which can then use them without depending on their classes.
 */
#include "app/netconfig/device_page_hooks.h"

#include "app/netconfig/net_config_runner.h"
#include "device/model/device.h"
#include "device/model/device_page_makers.h"
#include "device/widgets/device_network_page.h"
#include "device/widgets/device_network_page2.h"
#include "device/widgets/device_page.h"

namespace {

DevicePage* makeUnsupportedPage(Device* device, QWidget* parent)
{
    return new UnsupportedDevicePage(device, parent);
}

}  // namespace

void installDevicePageHooks()
{
    // Makers are registered as plain functions under a page key, so the core can ask for a page by
    // key alone.
    DevicePageMakers::registerMaker(DevicePageKey::Network, &makeDeviceNetworkPage);
    DevicePageMakers::registerMaker(DevicePageKey::Unsupported, &makeUnsupportedPage);
    Device::setNetConfigRunner(&NetConfigRunner::instance());
    DeviceNetworkPage2::registerMaker();
}
