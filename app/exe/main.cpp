#include "app/startup/startup.h"
#include "tesk/device_creator_table.h"

int main(int argc, char* argv[])
{
    StartupHooks hooks;
    hooks.registerDeviceCreators = [] { registerDeviceCreators(); };
    return hekMain(argc, argv, hooks);
}
