#pragma once

#include <cstdint>

// The table_ids of the EIT: present/following, and the first of the schedule's tables, actual
// and other.
constexpr uint8_t EPG_PF_ACTUAL = 0x4E;
constexpr uint8_t EPG_PF_OTHER = 0x4F;
constexpr uint8_t EPG_SCHEDULE_ACTUAL = 0x50;
constexpr uint8_t EPG_SCHEDULE_OTHER = 0x60;
// A schedule spans up to this many table_ids from its first.
constexpr int EPG_SCHEDULE_TABLES = 16;
constexpr uint8_t EPG_SCHEDULE_ACTUAL_LAST = EPG_SCHEDULE_ACTUAL + EPG_SCHEDULE_TABLES - 1;
constexpr uint8_t EPG_SCHEDULE_OTHER_LAST = EPG_SCHEDULE_OTHER + EPG_SCHEDULE_TABLES - 1;
