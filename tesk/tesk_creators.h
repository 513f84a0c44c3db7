#pragma once

#include "device/model/device_factory.h"

// Registers the Tesk kinds; a part of the creator table.
void registerTeskCreators(DeviceFactory& factory = DeviceFactory::instance());
