#pragma once

#include "device/model/device_factory.h"

// Registers the control, modulator and tuner board kinds; a part of the creator table.
void registerOemCreators(DeviceFactory& factory = DeviceFactory::instance());
