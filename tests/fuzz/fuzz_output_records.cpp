// The table emission node, the remapping options node and the streaming parameter nodes: any text that parses as a tree loads,
// keeps its values in range, and what is saved loads back to the same node.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "core/tree_text.h"
#include "output/model/output_records.h"
#include "output/s_remapping_params.h"
#include "output/streaming_protocol.h"

namespace {

using FuzzSupport::line;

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

void fillFactory()
{
    using namespace Streaming;
    ProtocolParamsFactory& f = ProtocolParamsFactory::instance();
    if (!f.ids().isEmpty())
        return;
    registerStreamingCreators(f);
    f.setSupportedProtocols(193, {1, 4});
    f.setSupportedProtocols(705, {1, 2});
}

// A protocol the hardware type supports, values that write back as they were read.
void protocol(const tree_node* n)
{
    for (int hardware : {193, 705, 999}) {
        std::unique_ptr<Streaming::ProtocolParams> set(
            Streaming::ProtocolParamsFactory::instance().createFromNode(n, hardware));
        if (!set)
            continue;
        const QList<int> supported = Streaming::ProtocolParamsFactory::instance().protocolIds(hardware);
        if (!supported.contains(set->protocolId()))
            abort();
        tree_node* saved = set->toNode();
        std::unique_ptr<Streaming::ProtocolParams> back(
            Streaming::ProtocolParamsFactory::instance().createFromNode(saved, hardware));
        if (!back || back->differs(*set))
            abort();
        tree_free(saved);
    }
}

void streaming(const tree_node* n)
{
    Streaming::StreamingParams p;
    p.fromNode(n, 193);
    if (p.packetsInFrame() < 1 || p.packetsInFrame() > 7 || p.fecCols() < 1 || p.fecCols() > 20 ||
        p.fecRows() < 1 || p.fecRows() > 20 || (p.protocol() != 1 && p.protocol() != 4))
        abort();
    tree_node* saved = p.toNode();
    Streaming::StreamingParams back;
    back.fromNode(saved, 193);
    if (back != p)
        abort();
    tree_free(saved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    tree_node* tree = nullptr;
    fillFactory();
    if (tree_parse_text(text.c_str(), &tree) == 0 && tree) {
        for (tree_node* n = tree; n; n = tree_node_next(n)) {
            tables(n);
            remapping(n);
            protocol(n);
            streaming(n);
        }
        tree_free(tree);
    }
    return 0;
}
