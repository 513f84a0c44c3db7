#pragma once

#include "device/model/device_factory.h"

// Registers the creators of every device kind the program knows, one per hardware type:
// 65, 66, 193, 321, 322, 1089, 385, 386, 577, 769, 897, 705, 641, 961, 1345, 1409, 1473.
// A type already registered keeps its creator. Called once at start-up, before the main
// window is built.
void registerDeviceCreators(DeviceFactory& factory = DeviceFactory::instance());

// Registers the Tesk kinds alone (1345, 1409, 1473).
void registerTeskCreators(DeviceFactory& factory = DeviceFactory::instance());
