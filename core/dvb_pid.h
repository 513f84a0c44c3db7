#pragma once

#include <cstdint>

// The PID of the null packets. The service model, the trees and the files also write it where a
// record has no PID.
constexpr uint16_t dvb_null_pid = 0x1FFF;
// The highest PID a stream, table or unmapped-PID pair can take.
constexpr uint16_t dvb_highest_pid = dvb_null_pid - 1;

// A PID that stands for a stream: not the null PID and within 13 bits.
constexpr bool dvb_pid_is_usable(uint32_t pid)
{
    return pid <= dvb_highest_pid;
}
