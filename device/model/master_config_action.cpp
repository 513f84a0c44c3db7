/*
 * Forwards reading or writing a master's configuration to the one installed runner, held in an
 * atomic pointer. Each execute loads that pointer once, so the null check and the call see the
 * same runner.
 */
#include "device/model/master_config_action.h"

#include <atomic>

#include "device/model/device.h"

namespace {
std::atomic<MasterConfigRunner*> g_runner{nullptr};
}

MasterConfigRunner* MasterConfigRunner::current()
{
    return g_runner.load();
}

void MasterConfigRunner::install(MasterConfigRunner* runner)
{
    g_runner.store(runner);
}

int DeviceMasterConfigReadAction::execute(quint32 masterSerial)
{
    MasterConfigRunner* runner = MasterConfigRunner::current();
    return runner ? runner->readConfig(masterSerial, this) : DeviceActionResult::NotHandled;
}

int DeviceMasterConfigWriteAction::execute(quint32 masterSerial)
{
    MasterConfigRunner* runner = MasterConfigRunner::current();
    return runner ? runner->writeConfig(masterSerial, this) : DeviceActionResult::NotHandled;
}
