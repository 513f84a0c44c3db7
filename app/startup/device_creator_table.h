#pragma once

#include "device/model/device_factory.h"

// Registers the creators of every device kind the program knows, one per hardware type, each
// under the type its creator carries: the table is the families' lists, in the order
// multiplexers, streamer and IP boards, control/modulator/tuner boards, Tesk units. A type
// already registered keeps its creator. Called once at start-up, before the main window is
// built.
void registerDeviceCreators(DeviceFactory& factory = DeviceFactory::instance());
