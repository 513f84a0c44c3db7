#pragma once

#include "device/model/device_factory.h"

// Registers the streamer and IP board kinds; a part of the creator table.
void registerStreamerCreators(DeviceFactory& factory = DeviceFactory::instance());
