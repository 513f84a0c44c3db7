/*
 * Holds the SDT flags of one programme and compares two sets of them field by field.
 */
#pragma once

#include <cstdint>

// The SDT flags of one programme.
struct s_sdt_service_params
{
    uint8_t eit_schedule_flag = 0;
    uint8_t eit_present_following_flag = 0;
    uint8_t free_ca_mode = 0;
    uint8_t running_status = 4;  // running

    // A field added to the struct must be compared here too; differs is just the negation and
    // follows along.
    bool equals(const s_sdt_service_params& o) const
    {
        return eit_schedule_flag == o.eit_schedule_flag &&
               eit_present_following_flag == o.eit_present_following_flag &&
               free_ca_mode == o.free_ca_mode && running_status == o.running_status;
    }
    bool differs(const s_sdt_service_params& o) const { return !equals(o); }
};
