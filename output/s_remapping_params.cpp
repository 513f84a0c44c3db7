/*
 * Saves the remapping options as a tree node and reads them back. Two tables tie the node keys to
 * the fields, and both directions loop over them, so a new option of either kind needs one table
 * row. Loading starts from the defaults, takes the known keys and then brings the ranges into
 * order.
 */
#include "output/s_remapping_params.h"

#include "core/dvb_pid.h"
#include "core/tree_text.h"
#include "core/tree_values.h"

namespace {

// The keys in node order.
struct flag_key
{
    const char* key;
    uint8_t s_remapping_params::*field;
};
const flag_key kFlags[] = {
    {"is_pid_remapping", &s_remapping_params::is_pid_remapping},
    {"pid_use_hash", &s_remapping_params::pid_use_hash},
    {"pid_use_source", &s_remapping_params::pid_use_source},
    {"pid_run_for_all", &s_remapping_params::pid_run_for_all},
    {"is_pn_remapping", &s_remapping_params::is_pn_remapping},
    {"pn_use_hash", &s_remapping_params::pn_use_hash},
    {"pn_use_source", &s_remapping_params::pn_use_source},
    {"pn_run_for_all", &s_remapping_params::pn_run_for_all},
};

struct bound_key
{
    const char* key;
    uint16_t s_remapping_params::*field;
};
const bound_key kBounds[] = {
    {"min_pid", &s_remapping_params::min_pid},
    {"max_pid", &s_remapping_params::max_pid},
    {"min_pn", &s_remapping_params::min_pn},
    {"max_pn", &s_remapping_params::max_pn},
};

}  // namespace

tree_node* s_remapping_params::saveNode() const
{
    tree_node* node = tree_node_new(node_name, nullptr);
    if (!node)
        return nullptr;
    tree_child_appender out{node};
    for (const flag_key& f : kFlags)
        out.add_flag(f.key, this->*f.field);
    for (const bound_key& b : kBounds)
        out.add_hex(b.key, this->*b.field);
    return out.finish();
}

void s_remapping_params::loadNode(const tree_node* node)
{
    *this = s_remapping_params();
    if (!tree_node_is(node, node_name))
        return;
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        // Unknown keys are ignored, a key that is absent keeps its default, and of a repeated key
        // the last one counts.
        for (const flag_key& f : kFlags)
            if (tree_node_is(c, f.key))
                this->*f.field = tree_node_dec_or_hex(c) != 0;
        for (const bound_key& b : kBounds)
            if (tree_node_is(c, b.key))
                this->*b.field = static_cast<uint16_t>(tree_node_dec_or_hex(c));
    }
    if (dvb_pid_is_reserved(min_pid))
        min_pid = dvb_lowest_free_pid;
    // A lowest PID past the last usable one would drag the highest one out of range below.
    if (!dvb_pid_is_usable(min_pid))
        min_pid = dvb_highest_pid;
    if (!dvb_pid_is_usable(max_pid))
        max_pid = dvb_highest_pid;
    // Comes last of the PID checks, since it needs both bounds corrected. A range of 200..100
    // becomes 200..200.
    if (max_pid < min_pid)
        max_pid = min_pid;
    // The generator uses 0 for "no number". A max_pn below min_pn is left as loaded, and
    // allocateProgrammeNumbers throws for it.
    if (min_pn == 0)
        min_pn = 1;
}
