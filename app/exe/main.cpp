#include "app/startup/startup.h"
#include "streamer/protocol_params_registration.h"
#include "tesk/device_creator_table.h"

int main(int argc, char* argv[])
{
    StartupHooks hooks;
    hooks.registerDeviceCreators = [] { registerDeviceCreators(); };
    hooks.registerProtocolParams = [] { registerProtocolParams(); };
    return hekMain(argc, argv, hooks);
}
