#pragma once

#include <functional>

#include "device/model/device.h"

class CombinedPortConfigWriteThread;
class ControlPortConfigWriteThread;

// Runs the control-port network actions of the device core: each worker under its modal
// progress dialog over the main window.
class NetConfigRunner : public Device::NetConfigRunner
{
public:
    static NetConfigRunner& instance();

    // Read: the worker's code, or the action-cancelled code when the dialog did not end
    // accepted; the action takes the configuration read.
    int read(Device* device, DeviceAction* action) override;
    // Write: the worker's code; a dialog that did not end accepted never gives 0.
    int write(Device* device, DeviceAction* action) override;

    // The combined port's: the same rules, under their own dialog titles.
    int readCombined(Device* device, DeviceAction* action) override;
    int writeCombined(Device* device, DeviceAction* action) override;

    // Called with every write thread before it runs (tests shorten its waits here).
    using WriteSetup = std::function<void(ControlPortConfigWriteThread&)>;
    static void setWriteSetup(WriteSetup setup);
    using CombinedWriteSetup = std::function<void(CombinedPortConfigWriteThread&)>;
    static void setCombinedWriteSetup(CombinedWriteSetup setup);
};
