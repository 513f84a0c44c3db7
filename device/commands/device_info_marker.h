#pragma once

#include <cstdint>

// Marker at offset 102 of the device information reply (command 2): when these four bytes
// (big-endian) hold this value, the hardware version at offset 106 is present. The firmware's
// value is not published; this is our own choice, and the loopback device simulator
// (tests/devsim) writes the same value. Change both together.
constexpr uint32_t kDeviceInfoMarker = 0x48575631;  // "HWV1"

// Offsets of the marker and of the hardware version it guards.
constexpr int kDeviceInfoMarkerOffset = 102;
constexpr int kDeviceInfoHardwareVersionOffset = 106;
