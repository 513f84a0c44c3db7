// The multiplexer's output tree: the remapping pass (programme numbers and PIDs,
// `pid_run_for_all`) over 1000 programmes on the 8 inputs, and the collection of a tree the
// checks pass at the device's limits (128 programmes with their own PCR, 16 on each input),
// each in turns with a plain `tree_copy` of the same list's nodes: `vs_copy` is the ratio of
// their CPU times. A programme: its PMT, a video stream carrying the PCR and one audio stream.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStringList>

#include "bench/pair_timing.h"
#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "core/tree_text.h"
#include "muxer/tree/txmuxer_tree.h"
#include "output/s_remapping_params.h"

namespace {

constexpr int kInputs = 8;

// Programme i on input i % 8, its three input PIDs distinct on the input. With `unique` the
// numbers and output PIDs are unique and the input PIDs the output ones; otherwise every
// input repeats the first input's numbers and PIDs, so the pass draws most of them anew.
svc_list* make_list(int programmes, bool unique)
{
    svc_list* l = svc_list_new(1, 1, nullptr);
    svc_list_appender services(&l->services);
    for (int i = 0; i < programmes; ++i) {
        const int input = i % kInputs;
        const int k = i / kInputs;
        const uint16_t base = uint16_t(0x100 + 3 * (unique ? i : k));
        svc_service* s = svc_service_new(uint16_t(unique ? i + 1 : k + 1), nullptr);
        s->in = input;
        s->ipn = uint16_t(k + 1);
        s->ipmt_p = uint16_t(0x100 + 3 * k);
        s->pmt_p = base;
        s->ipcr_p = uint16_t(s->ipmt_p + 1);
        s->pcr_p = uint16_t(base + 1);
        svc_list_appender streams(&s->streams);
        for (int e = 0; e < 2; ++e) {
            svc_stream* st = svc_stream_new(e == 0 ? 2 : 4, uint16_t(base + 1 + e), nullptr);
            st->in = input;
            st->ipid = uint16_t(s->ipmt_p + 1 + e);
            streams.add(st);
        }
        services.add(s);
    }
    return l;
}

// CPU seconds of a plain copy of the list's nodes.
double plain_copy(const svc_list* list)
{
    tree_node* node = svc_list_to_tree(list);
    const double t = BenchPairs::cpuOf([node] { tree_free(tree_copy(node)); });
    tree_free(node);
    return t;
}

// The smoke run of the test build takes a tenth.
int programmes(int full)
{
    return BenchPairs::kFull ? full : full / 10;
}

void BM_RemapPass(benchmark::State& st)
{
    svc_list* list = make_list(programmes(1000), false);
    txmuxer_tree tree(kInputs, 256, 128, 256);
    s_remapping_params options;
    options.pid_run_for_all = 1;
    options.pn_run_for_all = 1;
    QStringList lines;
    QString error;
    BenchPairs::Pair p;
    for (auto _ : st) {
        p = BenchPairs::runPairs(
            [&] {
                tree.set_services(list);
                return BenchPairs::cpuOf([&] {
                    if (!tree.remap(options, &lines, &error))
                        st.SkipWithError(error.toUtf8().constData());
                });
            },
            [&] { return plain_copy(list); });
    }
    BenchPairs::report(st, p, "remap", "copy");
    st.counters["vs_copy"] = p.ratio();
    st.counters["programmes"] = programmes(1000);
    st.SetLabel(lines.join(QStringLiteral("; ")).toStdString());
    svc_list_free(list);
}

void BM_CollectAtLimits(benchmark::State& st)
{
    svc_list* list = make_list(128, true);
    txmuxer_tree tree(kInputs, 256, 128, 256);
    tree.set_services(list);
    QStringList warnings;
    QString error;
    BenchPairs::Pair p;
    for (auto _ : st) {
        p = BenchPairs::runPairs(
            [&] {
                return BenchPairs::cpuOf([&] {
                    svc_list* collected = tree.collect_services(nullptr, &error, &warnings);
                    if (!collected)
                        st.SkipWithError(error.toUtf8().constData());
                    svc_list_free(collected);
                });
            },
            [&] { return plain_copy(list); });
    }
    BenchPairs::report(st, p, "collect", "copy");
    st.counters["vs_copy"] = p.ratio();
    svc_list_free(list);
}

}  // namespace

BENCHMARK(BM_RemapPass)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectAtLimits)->Iterations(1)->Unit(benchmark::kMillisecond);
// The application lives on main's stack, so the widgets' font caches go with it before the
// leak check.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
