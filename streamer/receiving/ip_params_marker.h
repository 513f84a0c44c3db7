#pragma once

#include <cstdint>

// The fixed word behind the port byte of commands 28, 29 and 30, checked in the replies of 27
// and 29. Its value on real boards is not known to us: "IPP1" is this program's own choice
// until a board shows it. The simulator's IP_PARAMS_MARKER (tests/devsim/ip_boards.py) must
// hold the same value.
inline constexpr uint32_t kIpParamsMarker = 0x49505031;
