#pragma once

#include <cstdint>

// The PIDs of the PSI and SI tables.
constexpr uint16_t SVC_PID_PAT = 0x0000;
constexpr uint16_t SVC_PID_CAT = 0x0001;
constexpr uint16_t SVC_PID_NIT = 0x0010;
constexpr uint16_t SVC_PID_SDT = 0x0011;
constexpr uint16_t SVC_PID_EIT = 0x0012;
constexpr uint16_t SVC_PID_TOT = 0x0014;

// PIDs below this one are kept for the tables; streams, PMTs and ECM or EMM PIDs lie above.
constexpr uint16_t dvb_lowest_free_pid = 0x0020;

// The PID of the null packets. The service model, the trees and the files also write it where a
// record has no PID.
constexpr uint16_t dvb_null_pid = 0x1FFF;
// The highest PID a stream, table or unmapped-PID pair can take.
constexpr uint16_t dvb_highest_pid = dvb_null_pid - 1;
// PIDs are 13 bits: this many of them, 0 to the null PID.
constexpr uint16_t dvb_pid_count = dvb_null_pid + 1;

// A PID that stands for a stream: not the null PID and within 13 bits.
constexpr bool dvb_pid_is_usable(uint32_t pid)
{
    return pid <= dvb_highest_pid;
}

// A PID of the range kept for the tables.
constexpr bool dvb_pid_is_reserved(uint32_t pid)
{
    return pid < dvb_lowest_free_pid;
}
