// The multiplexer's output tree at the device's limits, in turns with `svc_list_to_image` of
// the same list (the SI tables the device builds from it), CPU time:
// - set_services: 1000 programmes over 8 inputs loaded into the tree (loading checks no limit);
// - collect_services: 256 programmes over 8 inputs, 128 with their PCR in the video PID and 128
//   without PCR (128 PCR PIDs, 96 PIDs per input), distinct numbers and output PIDs, a video
//   and an audio stream each with descriptors; the checks pass (the 128 PCR warnings aside).
// Want each well under 100 ms (aim 30 ms); `vs_image` is the ratio of the medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "bench/muxer_bench_lists.h"
#include "bench/pair_timing.h"
#include "bench/widget_bench_main.h"
#include "support/svc_fixtures.h"
#include "core/dvb_pid.h"
#include "core/service/svc_image.h"
#include "core/service/svc_model.h"
#include "dvb/text/dvb_text.h"
#include "gui_base/ttreewidget.h"
#include "muxer/tree/txmuxer_tree.h"

namespace {

constexpr int kInputs = 8;
using ListPtr = std::unique_ptr<svc_list, SvcFixtures::ListDeleter>;

using MuxerBench::make_desc;

// `count` programmes round the inputs; every second one carries its PCR in its video PID.
svc_list* make_list(int count)
{
    svc_list* l = svc_list_new(1, 1, nullptr);
    svc_list_appender services(&l->services);
    for (int i = 0; i < count; ++i) {
        svc_service* s = svc_service_new(uint16_t(i + 1), nullptr);
        const int input = i % kInputs;
        s->in = int16_t(input);
        s->ipn = uint16_t(i + 1);
        s->pmt_p = uint16_t(0x20 + i);
        s->ipmt_p = uint16_t(0x100 + i / kInputs);
        const auto video = uint16_t(0x1000 + 2 * i);
        const auto ivideo = uint16_t(0x200 + 2 * (i / kInputs));
        const bool pcr = i % 2 == 0;
        s->pcr_p = pcr ? video : dvb_null_pid;
        s->ipcr_p = pcr ? ivideo : dvb_null_pid;
        svc_list_appender streams(&s->streams);
        for (int k = 0; k < 2; ++k) {
            svc_stream* st = svc_stream_new(k == 0 ? 2 : 4, uint16_t(video + k), nullptr);
            st->in = input;
            st->ipid = uint16_t(ivideo + k);
            if (k == 0) {
                const uint8_t tag[1] = {uint8_t(i)};
                svc_list_append(&st->descs, make_desc(0x52, tag, 1));
            } else {
                const uint8_t lang[4] = {'u', 'k', 'r', 0};
                svc_list_append(&st->descs, make_desc(0x0A, lang, 4));
            }
            streams.add(st);
        }
        MuxerBench::add_name(s, i);
        services.add(s);
    }
    return l;
}

// The smoke run of the test build takes a tenth.
int scaled(int n) { return BenchPairs::kFull ? n : n / 10; }

double imageCpu(const svc_list* list)
{
    return BenchPairs::cpuOf([&] {
        svc_image* image = nullptr;
        benchmark::DoNotOptimize(svc_list_to_image(list, &image));
        svc_image_free(image);
    });
}

void BM_set_services(benchmark::State& st)
{
    ListPtr list(make_list(scaled(1000)));
    txmuxer_tree tree(kInputs, 256, 128, 256);
    BenchPairs::Pair pair;
    for (auto _ : st)
        pair = BenchPairs::runPairs([&] { return BenchPairs::cpuOf([&] { tree.set_services(list.get()); }); },
                                    [&] { return imageCpu(list.get()); });
    BenchPairs::report(st, pair, "load", "image");
    st.counters["vs_image"] = pair.ratio();
}
BENCHMARK(BM_set_services)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_collect_services(benchmark::State& st)
{
    ListPtr list(make_list(scaled(256)));
    txmuxer_tree tree(kInputs, 256, 128, 256);
    tree.set_services(list.get());
    QString error;
    QStringList warnings;
    ttreewidget::item_range range;
    ListPtr collected(tree.collect_services(&range, &error, &warnings));
    if (!collected) {
        st.SkipWithError(qPrintable(error));
        return;
    }
    BenchPairs::Pair pair;
    for (auto _ : st)
        pair = BenchPairs::runPairs(
            [&] {
                return BenchPairs::cpuOf([&] {
                    warnings.clear();
                    svc_list* out = tree.collect_services(&range, &error, &warnings);
                    benchmark::DoNotOptimize(out);
                    svc_list_free(out);
                });
            },
            [&] { return imageCpu(collected.get()); });
    BenchPairs::report(st, pair, "collect", "image");
    st.counters["vs_image"] = pair.ratio();
    st.counters["warnings"] = double(warnings.size());
}
BENCHMARK(BM_collect_services)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return BenchPairs::runInApplication(argc, argv, [] { dvb_cp_create_all(); },
                                        [] { dvb_cp_free_all(); });
}
