#pragma once

#include "device/model/device_factory.h"

class TextMenuStringSourceRegistry;

// Registers the control, modulator and tuner board kinds; a part of the creator table.
void registerOemCreators(DeviceFactory& factory = DeviceFactory::instance());

// Registers the string sources of the text-menu boards by hardware type, for the slave search.
void registerTextMenuSources();
void registerTextMenuSources(TextMenuStringSourceRegistry& registry);
