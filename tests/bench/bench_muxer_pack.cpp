// Packing a full multiplexer programme list (256 programmes of 4 streams, with descriptors) into
// the write action, in turns with one zlib deflate of the same text at the same level (9, raw,
// memLevel 9): `vs_deflate` is the ratio of their CPU times. The packing writes the tree text
// and deflates it; the text itself must cost next to nothing beside the deflate.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/muxer_bench_lists.h"
#include "bench/pair_timing.h"
#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "core/tree_text.h"
#include "muxer/device/tmuxer_services_action.h"

namespace {

constexpr int kProgrammes = 256;
constexpr int kStreams = 4;

using MuxerBench::make_desc;

svc_list* make_list()
{
    svc_list* l = svc_list_new(1, 1, nullptr);
    svc_list_appender services(&l->services);
    for (int i = 0; i < kProgrammes; ++i) {
        svc_service* s = svc_service_new(uint16_t(i + 1), nullptr);
        s->in = int16_t(i % 8);
        s->pmt_p = uint16_t(0x20 + i);
        s->pcr_p = uint16_t(0x200 + kStreams * i);
        svc_list_appender streams(&s->streams);
        for (int k = 0; k < kStreams; ++k) {
            svc_stream* st = svc_stream_new(k == 0 ? 2 : 4, uint16_t(s->pcr_p + k), nullptr);
            st->in = s->in;
            st->ipid = uint16_t(0x1000 + kStreams * i + k);
            const uint8_t lang[4] = {'u', 'k', 'r', 0};
            if (k > 0)
                svc_list_append(&st->descs, make_desc(0x0A, lang, 4));
            streams.add(st);
        }
        MuxerBench::add_name(s, i);
        const uint8_t ca[4] = {0x0B, 0x00, uint8_t(0xE0 | 0x1E), uint8_t(i)};
        svc_list_append(&s->pmt_descs, make_desc(0x09, ca, 4));
        services.add(s);
    }
    return l;
}

size_t deflate_once(const char* text, size_t length, std::vector<unsigned char>& out)
{
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    out.resize(deflateBound(&zs, uLong(length)));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text));
    zs.avail_in = uInt(length);
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    const size_t produced = zs.total_out;
    deflateEnd(&zs);
    return produced;
}

void BM_PackFullList(benchmark::State& st)
{
    svc_list* list = make_list();
    tree_node* tree = svc_list_to_tree(list);
    size_t length = 0;
    // The text as the packing writes it: CR LF and a byte-order mark.
    char* text = tree_to_text(tree, TREE_WRITE_CRLF | TREE_WRITE_BOM, &length);
    tree_free(tree);
    std::vector<unsigned char> out;
    BenchPairs::Pair p;
    for (auto _ : st) {
        p = BenchPairs::runPairs(
            [&] {
                return BenchPairs::cpuOf([&] {
                    tmuxer_services_action action(list, 128);
                    benchmark::DoNotOptimize(action.payload().size());
                });
            },
            [&] {
                return BenchPairs::cpuOf(
                    [&] { benchmark::DoNotOptimize(deflate_once(text, length, out)); });
            });
    }
    BenchPairs::report(st, p, "pack", "deflate");
    st.counters["vs_deflate"] = p.ratio();
    st.counters["text_bytes"] = double(length);
    std::free(text);
    svc_list_free(list);
}

}  // namespace

BENCHMARK(BM_PackFullList)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
