#pragma once

// Installs the network page, the unsupported-device page and the workers of the network actions
// into the device core. Called once at start-up, before the first device's pages are built.
void installDevicePageHooks();
