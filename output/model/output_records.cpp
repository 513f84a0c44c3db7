/*
 * Compares, resets and stores the parameters of programmes, outputs and tables. For the tables,
 * kTables holds the node name, defaults and cycle limits; set_defaults(), saveNode() and
 * loadNode() all walk it in step with the tables array. Values read from a tree are normalized
 * against the same rows.
 */
#include "output/model/output_records.h"

#include <cstring>

#include "core/tree_text.h"
#include "core/tree_values.h"
#include "core/xdvb_io_params.h"
#include "dvb/desc/txdesc48_build.h"

void s_program_params_ex::clear()
{
    s_program_params::clear();
    service_type = -1;
    service_name.clear();
    provider_name.clear();
}

bool s_program_params_ex::equals(const s_program_params_ex& o) const
{
    return !differs(o) && service_name == o.service_name && provider_name == o.provider_name &&
           service_type == o.service_type;
}

// The tests run from narrow to broad: no difference, then the source fields, then anything else. A
// new service_name alone gives s_change_output; together with a new pmt_p it gives
// s_change_source.
int s_program_params_ex::compare(const s_program_params_ex& old) const
{
    if (equals(old))
        return s_change_none;
    if (in != old.in || ipcr_p != old.ipcr_p || pmt_p != old.pmt_p)
        return s_change_source;
    return s_change_output;
}

txdvb_desc* s_program_params_ex::makeServiceDescriptor(QString* error) const
{
    // A type that does not fit a byte falls back to 1: -1 and 300 both give 1, while 25 stays 25.
    const uint8_t type = service_type < 0 || service_type > 255 ? 1 : uint8_t(service_type);
    return txdesc48_build(type, service_name, provider_name, error);
}

void s_summary_out_params::clear()
{
    ts_id = org_net_id = 0;
    pat_vn = sdt_vn = 0;
}

void s_summary_out_params_ex::clear()
{
    s_summary_out_params::clear();
    cat_vn = nit_actual_vn = nit_other_vn = 0;
}

bool s_summary_out_params_ex::differs(const s_summary_out_params_ex& o) const
{
    return ts_id != o.ts_id || org_net_id != o.org_net_id || pat_vn != o.pat_vn ||
           sdt_vn != o.sdt_vn || cat_vn != o.cat_vn || nit_actual_vn != o.nit_actual_vn ||
           nit_other_vn != o.nit_other_vn;
}

void s_table_param::normalize(int32_t min_ms, int32_t max_ms, int32_t default_ms)
{
    // An out-of-range cycle is replaced by the default, not moved to the nearest limit. For "pat",
    // 600 becomes 100 and not 500; the limits 25 and 500 themselves are accepted.
    if (cycle_tm < min_ms || cycle_tm > max_ms)
        cycle_tm = default_ms;
    vn = dvb_version_valid(vn);
}

namespace {

// The leaves of each table's node.
namespace names {
constexpr char en[] = "en";
constexpr char cycle_tm[] = "cycle_tm";
constexpr char vn[] = "vn";
}  // namespace names

struct table_row
{
    const char* name;
    uint8_t en;
    int32_t cycle_ms;
    int32_t min_ms;
    int32_t max_ms;
};
// Rows must follow the order of the enum in s_tables_params, because both are indexed by the same
// number. The names are also the node names in saved trees, so renaming one makes older trees lose
// that table's settings.
const table_row kTables[s_tables_params::count] = {
    {"pat", 1, 100, 25, 500},
    {"pmt", 1, 200, 50, 500},
    {"sdt_actual", 1, 1000, 250, 2000},
    {"tdt", 1, 5000, 1000, 30000},
    {"tot", 1, 5000, 1000, 30000},
    {"cat", 0, 500, 50, 2000},
    {"nit_actual", 0, 500, 100, 10000},
    {"nit_other", 0, 500, 100, 10000},
};

}  // namespace

void s_tables_params::set_defaults()
{
    for (int i = 0; i < count; ++i) {
        tables[i].en = kTables[i].en;
        tables[i].cycle_tm = kTables[i].cycle_ms;
        tables[i].vn = 0;
    }
}

// Any failed step clears children.ok and leaves the loop, so the outcome is settled in one place,
// by finish().
tree_node* s_tables_params::saveNode() const
{
    tree_node* node = tree_node_new(node_name, nullptr);
    if (!node)
        return nullptr;
    tree_child_appender children{node};
    for (int i = 0; i < count; ++i) {
        tree_node* child = tree_node_new(kTables[i].name, nullptr);
        if (!child) {
            children.ok = false;
            break;
        }
        children.add_node(child);
        if (!children.ok)
            break;
        // A half-made child is freed with the node.
        tree_child_appender out{child};
        out.add_int(names::en, tables[i].en);
        out.add_int(names::cycle_tm, tables[i].cycle_tm);
        out.add_int(names::vn, tables[i].vn);
        if (!out.ok) {
            children.ok = false;
            break;
        }
    }
    return children.finish();
}

// Tables and leaves absent from the tree keep their present values and unknown nodes are skipped,
// so call set_defaults() first when a known start is needed.
void s_tables_params::loadNode(const tree_node* node)
{
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        for (int i = 0; i < count; ++i) {
            if (!tree_node_is(c, kTables[i].name))
                continue;
            s_table_param& t = tables[i];
            for (const tree_node* v = tree_node_child(c); v; v = tree_node_next(v)) {
                // Only the exact text "0" switches a table off; "00" would leave it on.
                if (tree_node_is(v, names::en))
                    t.en = std::strcmp(tree_node_value(v), "0") != 0;
                else if (tree_node_is(v, names::cycle_tm))
                    t.cycle_tm = tree_node_dec_or_hex(v);
                else if (tree_node_is(v, names::vn))
                    t.vn = uint8_t(tree_node_dec_or_hex(v));
            }
            // Runs after all leaves are read, so their order does not matter and a value kept from
            // before is checked too.
            t.normalize(kTables[i].min_ms, kTables[i].max_ms, kTables[i].cycle_ms);
        }
    }
}
