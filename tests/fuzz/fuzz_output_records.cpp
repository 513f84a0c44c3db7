// The table emission node and the remapping options node: any text that parses as a tree loads,
// keeps its values in range, and what is saved loads back to the same node.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/tree_text.h"
#include "output/model/output_records.h"
#include "output/s_remapping_params.h"

namespace {

std::string line(const tree_node* n)
{
    char* t = tree_to_text(n, TREE_WRITE_NO_INDENT, nullptr);
    std::string out(t ? t : "");
    std::free(t);
    return out;
}

// What is saved loads back to the same node.
template <typename Record>
void round_trip(const Record& r)
{
    tree_node* saved = r.saveNode();
    if (!saved)
        return;
    Record back;
    back.loadNode(saved);
    tree_node* again = back.saveNode();
    if (!again || line(saved) != line(again))
        abort();
    tree_free(again);
    tree_free(saved);
}

void tables(const tree_node* n)
{
    s_tables_params t;
    t.set_defaults();
    t.loadNode(n);
    for (const s_table_param& e : t.tables)
        if (e.vn >= 32 || e.en > 1 || e.cycle_tm < 25 || e.cycle_tm > 30000)
            abort();
    round_trip(t);
}

void remapping(const tree_node* n)
{
    s_remapping_params p;
    p.loadNode(n);
    if (p.min_pid < 32 || p.max_pid > 8190 || p.max_pid < p.min_pid || p.min_pn == 0)
        abort();
    round_trip(p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    tree_node* tree = nullptr;
    if (tree_parse_text(text.c_str(), &tree) == 0 && tree) {
        for (tree_node* n = tree; n; n = tree_node_next(n)) {
            tables(n);
            remapping(n);
        }
        tree_free(tree);
    }
    return 0;
}
