#pragma once

#include <cstdint>

#include "core/dvb_pid.h"

struct tree_node;

// How the output PIDs and programme numbers are reassigned; kept in the application settings
// under "xmuxer_remapping".
struct s_remapping_params
{
    uint8_t is_pid_remapping = 1;
    uint8_t pid_use_hash = 0;
    uint8_t pid_use_source = 1;
    uint8_t pid_run_for_all = 0;
    uint8_t is_pn_remapping = 1;
    uint8_t pn_use_hash = 0;
    uint8_t pn_use_source = 1;
    uint8_t pn_run_for_all = 0;
    uint16_t min_pid = 32;
    uint16_t max_pid = dvb_highest_pid;
    uint16_t min_pn = 1;
    uint16_t max_pn = 65535;

    static constexpr const char* node_name = "xmuxer_remapping";

    // A new node "xmuxer_remapping"; the caller owns it. None when it cannot be made.
    tree_node* saveNode() const;
    // Starts from the defaults; a missing node or one of another name leaves them.
    void loadNode(const tree_node* node);
};
