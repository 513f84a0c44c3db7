#include "app/startup/registration.h"

#include "app/mainwindow/main_window.h"
#include "app/master/master_config_threads.h"
#include "app/netconfig/device_network_page.h"
#include "device/commands/device_command_processor.h"
#include "gui_base/app_window.h"
#include "streamer/protocol_params_registration.h"
#include "tesk/device_creator_table.h"

void registerSubsystems()
{
    installDevicePageHooks();
    installMasterConfigHooks();
    registerDeviceCreators();
    registerProtocolParams();
}

void registerMainWindow(MainWindow* window)
{
    AppWindow::set(window);
    DeviceCommandProcessor::setConnInfoReceiver(window);
}
