#pragma once

#include "device/model/device_factory.h"

// Registers the streamer and IP board kinds (193, 321, 322, 1089, 705).
void registerStreamerCreators(DeviceFactory& factory = DeviceFactory::instance());
