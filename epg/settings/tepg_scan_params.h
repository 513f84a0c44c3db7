#pragma once

#include "core/dvb_pid.h"

#include <cstdint>

struct tree_node;

namespace Epg {

// The EPG scan settings the application settings keep under "epg_scan_params"; each scan works
// on a copy.
struct tepg_scan_params
{
    static constexpr const char* node_name = "epg_scan_params";

    // Capture time per input, seconds.
    int32_t epg_wait_time = 40;
    uint16_t epg_pid = SVC_PID_EIT;
    uint16_t sdt_pid = SVC_PID_SDT;
    uint8_t scan_others = 0;

    // A new node_name node; the caller owns it. None when it cannot be made.
    tree_node* toNode() const;
    // Starts from the defaults; a null node leaves them.
    void fromNode(const tree_node* node);
};

}  // namespace Epg
