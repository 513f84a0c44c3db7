#pragma once

#include <cstdint>

struct tree_node;

// The broadcast parameters of a device's EPG module (commands 503 and 504 carry its node form).
struct epg_runned_params
{
    uint32_t flags;          // bit 0: present/following broadcast
    uint32_t sh_near4_d;     // near schedule, units of 4 days; 0 = none
    uint32_t sh_far4_d;      // far schedule after the near one, units of 4 days
    uint32_t pf_t;           // repetition periods, ms
    uint32_t sh_near_t;
    uint32_t sh_far_t;
    uint32_t sh_trunc_mode;  // 0 from the current event, 1 from 00:00 UTC of the day
};

constexpr const char* EPG_RUNNED_PARAMS_NODE = "epg_runned_params";

// A null record is ignored by all three.
void epg_runned_params_default(epg_runned_params* p);
void epg_runned_params_normalize(epg_runned_params* p);
// A new node "epg_runned_params" with the fields as decimal children; bare for a null record.
tree_node* epg_runned_params_to_node(const epg_runned_params* p);
// Defaults, then the children by name (the node's own name is not checked), then normalised.
void epg_runned_params_from_node(const tree_node* node, epg_runned_params* p);

// The EPG version of this program; a device's module and an image format are compatible when
// their top 24 bits are the same.
constexpr uint32_t EPG_SYSTEM_VERSION = 0x00020001;
bool epg_version_compatible(uint32_t version);

namespace Epg {

// The EPG module properties a device reports (command 500): eleven words in reply order.
struct tepg_device_info
{
    static constexpr int WordCount = 11;

    // Word 2 is the module version; words 4 to 10 are limits the image and settings obey.
    bool isValid() const;
    void clear() { *this = tepg_device_info(); }

    uint32_t words[WordCount] = {};
};

}  // namespace Epg
