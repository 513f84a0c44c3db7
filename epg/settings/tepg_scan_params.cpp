/*
 * Writes the scan settings to a tree node and reads them back, replacing values out of range so
 * that a scan never starts from an impossible PID or wait time.
 */
#include "epg/settings/tepg_scan_params.h"

#include "core/dvb_pid.h"
#include "core/tree_text.h"
#include "core/tree_values.h"

namespace Epg {

namespace {

namespace names {
constexpr char epg_wait_time[] = "epg_wait_time";
constexpr char epg_pid[] = "epg_pid";
constexpr char sdt_pid[] = "sdt_pid";
constexpr char scan_others[] = "scan_others";
}  // namespace names

}  // namespace

tree_node* tepg_scan_params::toNode() const
{
    tree_node* node = tree_node_new(node_name, nullptr);
    if (!node)
        return nullptr;
    tree_child_appender out{node};
    out.add_int(names::epg_wait_time, epg_wait_time);
    out.add_int(names::epg_pid, epg_pid);
    out.add_int(names::sdt_pid, sdt_pid);
    out.add_flag(names::scan_others, scan_others);
    return out.finish();
}

void tepg_scan_params::fromNode(const tree_node* node)
{
    *this = tepg_scan_params();
    if (!node)
        return;
    // Read wide, so that a value that does not fit the field is seen as out of range.
    int32_t pid = epg_pid;
    // Both locals start from the defaults, so a missing child leaves the default PID in place.
    int32_t sdt = sdt_pid;
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        if (tree_node_is(c, names::epg_wait_time))
            epg_wait_time = tree_node_int(c);
        else if (tree_node_is(c, names::epg_pid))
            pid = tree_node_int(c);
        else if (tree_node_is(c, names::sdt_pid))
            sdt = tree_node_int(c);
        else if (tree_node_is(c, names::scan_others))
            scan_others = tree_node_int(c) != 0;
    }
    // The same 5 to 480 seconds that the settings dialog has as its limits.
    if (epg_wait_time < 5 || epg_wait_time > 480)
        epg_wait_time = 30;
    // The unsigned comparison catches negative values too, as -1 turns into 4294967295. A stored
    // 65552 is refused here, whereas narrowing it first would have given 16.
    epg_pid = uint32_t(pid) > dvb_highest_pid ? SVC_PID_EIT : uint16_t(pid);
    sdt_pid = uint32_t(sdt) > dvb_highest_pid ? SVC_PID_SDT : uint16_t(sdt);
}

}  // namespace Epg
