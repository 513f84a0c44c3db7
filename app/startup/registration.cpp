// Every downward port: a registry or interface that a lower library declares and an upper one
// fills, with the library that fills it. tests/app/test_registration.cpp reads this list: each
// port must be filled after start-up or stand under "still empty".
//
// Filled by registerSubsystems(), in this order:
//   queued-signal meta types                app (registerMetaTypes), dvb (Baudrates units)
//   DevicePageMakers net_settings_page      app/netconfig: the control port's network page
//   DevicePageMakers unsupported_device_page  app/netconfig: the unknown kind's page
//   Device::NetConfigRunner                 app/netconfig: the network-configuration workers
//   DevicePageMakers net_settings_page2     device/widgets: the combined port's network page
//   MasterConfigRunner                      app/master: the master configuration workers
//   DevicePageMakers master_page            app/master: the master configuration page
//   DevicePageMakers tesk_master_config_page  app/master: a Tesk unit's port page
//   DeviceFactory creators                  app/startup: every kind of every family, by hardware type
//   TextMenuStringSourceRegistry            oem: the boards' text-menu string sources
//   Streaming::ProtocolParamsFactory        streamer: streaming parameter creators and lists
//   Receiving::ProtocolParamsFactory        streamer: receiving parameter creators and lists
//   TeskSearch::Port                        tesk: the second family's search port
//   EpgUi::ScanSettingsEntry                epg: the EPG scan-settings dialog
// Filled by registerMainWindow():
//   AppWindow                               app/mainwindow: the parent of boxes and dialogs
//   ConnInfoReceiver                        app/mainwindow: the status bar's connection texts
// Filled by the application's AppSettings while it lives (app/startup/app_settings):
//   xdvb_io_params                          core: the input-format settings
//   scan_params                             analysis: the scan settings
//   remapping_params                        output: the remapping settings
//   DevicePagePolicy                        device/widgets: the pages' polling policy
//
// Test seams with a default of their own are not ports and are never set here: the device
// clock, the interface lister, UdpIo's default local port, the network-configuration write
// setups and the master page's file dialogs.

#include "app/startup/registration.h"

#include "app/mainwindow/main_window.h"
#include "app/master/master_config_threads.h"
#include "app/netconfig/device_page_hooks.h"
#include "app/startup/device_creator_table.h"
#include "app/startup/hek_application.h"
#include "device/commands/device_command_processor.h"
#include "dvb/widgets/bitrate/baud_units.h"
#include "epg/pages/epg_scan_settings_dialog.h"
#include "gui_base/app_window.h"
#include "oem/oem_creators.h"
#include "streamer/protocol_params_registration.h"
#include "tesk/protocol/tesk_search.h"

void registerSubsystems()
{
    registerMetaTypes();
    Baudrates::registerMetaTypes();
    installDevicePageHooks();
    installMasterConfigHooks();
    registerDeviceCreators();
    // Before the first slave search: it knows the text-menu boards only by these.
    registerTextMenuSources();
    registerProtocolParams();
    TeskSearch::setPort(&Tesk::SearchPort::instance());
    EpgUi::ScanSettingsEntry::set(&EpgUi::tepg_scan_settings_entry::instance());
}

void registerMainWindow(MainWindow* window)
{
    AppWindow::set(window);
    DeviceCommandProcessor::setConnInfoReceiver(window);
}
