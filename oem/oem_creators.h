#pragma once

#include "device/model/device_factory.h"

// Registers the control, modulator and tuner board kinds (385, 386, 577, 769, 897, 641, 961).
void registerOemCreators(DeviceFactory& factory = DeviceFactory::instance());
