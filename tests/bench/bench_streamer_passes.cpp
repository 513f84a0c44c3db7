// The 10-input streamer's output configuration at its size: 250 UDP streams of 4 programmes
// (1000 of 1024), each a video stream carrying its PCR and an audio stream, 100 programmes per
// input (200 input PIDs per input, 2000 in all: limits 256 and 2560), numbers and output PIDs
// unique per stream, no FEC. The check passes on it.
// - upload: save (advanced versions), tree text and gzip, in turns with one zlib deflate of the
//   same text (want at most 1.5); `packed` is the size beside the device's 65000.
// - check and remapping (pid_run_for_all, written back): CPU time, want well under 100 ms.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <zlib.h>

#include "bench/pair_timing.h"
#include "bench/widget_bench_main.h"
#include "core/tree_text.h"
#include "output/streaming_protocol.h"
#include "output/tree/streamer_output_items.h"
#include "output/tree/tree_walker.h"
#include "streamer/device/services_actions.h"
#include "streamer/pages/streamer10_services_page.h"
#include "streamer/tree/streamer_checking_proc.h"
#include "streamer/tree/streamer_output_tree.h"
#include "streamer/tree/streamer_remapping_proc.h"

namespace {

// The application lives in main() and ends before the program does: the font caches the
// trees' widgets fill go with it, so the sanitizer's leak check at exit stays clean.
void app()
{
    Q_ASSERT(QApplication::instance());
}

// The smoke run of the test build takes a tenth of the streams.
int streamCount() { return BenchPairs::kFull ? 250 : 25; }

std::unique_ptr<StreamingUi::Streamer10OutputTree> configuration()
{
    app();
    static bool registered = false;
    if (!registered) {
        auto& f = Streaming::ProtocolParamsFactory::instance();
        f.registerCreator(1, new Streaming::UdpParamsCreator, true);
        f.setSupportedProtocols(193, {1, 4});
        registered = true;
    }
    auto tree = std::make_unique<StreamingUi::Streamer10OutputTree>(nullptr);
    tree->setCheckLimits(StreamingUi::Streamer10ServicesPage::streamerLimits());
    StreamerOutputItem* root = tree->ensureRootItem();
    for (int s = 0; s < streamCount(); ++s) {
        OutputStreamItem* stream = root->addOutputStream(QString());
        ProtocolParamsPtr params(Streaming::ProtocolParamsFactory::instance().create(1));
        params->param(Streaming::ProtocolParams::DestIpAddr)
            ->fromString(QStringLiteral("239.1.%1.%2").arg(s / 200).arg(s % 200 + 1));
        params->param(Streaming::ProtocolParams::DestMacAddr)
            ->fromString(QStringLiteral("01:00:5E:01:%1:%2").arg(s / 200).arg(s % 200 + 1, 2, 16, QLatin1Char('0')));
        params->param(Streaming::ProtocolParams::DestPort)->fromString(QStringLiteral("1234"));
        params->param(Streaming::ProtocolParams::SourcePort)->fromString(QStringLiteral("1234"));
        stream->setProtocolParams(params, false);
        for (int j = 0; j < 4; ++j) {
            const int global = s * 4 + j;
            const int input = global / 100;
            const int k = global % 100;
            OutputProgrammeItem* p = stream->programmesRoot()->addProgramme();
            s_program_params pp;
            pp.in = input;
            pp.ipn = uint16_t(k + 1);
            pp.pn = uint16_t(j + 1);
            pp.ipmt_p = uint16_t(0x1000 + k);
            pp.pmt_p = uint16_t(32 + 3 * j);
            pp.ipcr_p = uint16_t(0x100 + 2 * k);
            pp.pcr_p = uint16_t(33 + 3 * j);
            p->setParams(pp, false);
            for (int e = 0; e < 2; ++e) {
                s_stream_params es;
                es.in = input;
                es.ipid = uint16_t(0x100 + 2 * k + e);
                es.pid = uint16_t(33 + 3 * j + e);
                es.tp = e == 0 ? 2 : 4;
                p->streamsItem()->addStream(es);
            }
        }
    }
    root->refreshTree(true, false);
    return tree;
}

QByteArray textOf(StreamingUi::Streamer10OutputTree* tree)
{
    tree_node* doc = tree->saveToNode(true);
    size_t length = 0;
    char* text = tree_to_text(doc, TREE_WRITE_CRLF | TREE_WRITE_BOM | TREE_WRITE_NO_INDENT, &length);
    QByteArray out(text, qsizetype(length));
    std::free(text);
    tree_free(doc);
    return out;
}

void BM_upload_pack(benchmark::State& st)
{
    auto tree = configuration();
    const QByteArray text = textOf(tree.get());
    int packed = 0;
    BenchPairs::Pair pair;
    for (auto _ : st)
        pair = BenchPairs::runPairs(
            [&] {
                return BenchPairs::cpuOf([&] {
                    tree_node* doc = tree->saveToNode(true);
                    packed = int(Streaming::packServices(doc).size());
                    tree_free(doc);
                });
            },
            [&] {
                return BenchPairs::cpuOf([&] {
                    uLongf size = compressBound(uLong(text.size()));
                    QByteArray out(qsizetype(size), Qt::Uninitialized);
                    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                              reinterpret_cast<const Bytef*>(text.constData()), uLong(text.size()),
                              Z_DEFAULT_COMPRESSION);
                    benchmark::DoNotOptimize(size);
                });
            });
    // Where the time goes, one run each: saving the nodes, writing the text, packing it.
    tree_node* doc = nullptr;
    st.counters["save_ms"] = 1e3 * BenchPairs::cpuOf([&] { doc = tree->saveToNode(true); });
    // The text as the pack writes it, into the thread's kept buffer; "gzip_ms" is the whole
    // pack of the nodes, text included.
    st.counters["text_ms"] = 1e3 * BenchPairs::cpuOf([&] {
        tree_with_text(doc, TREE_WRITE_CRLF | TREE_WRITE_BOM | TREE_WRITE_NO_INDENT,
                       [](const char* text, size_t) { benchmark::DoNotOptimize(text); });
    });
    st.counters["gzip_ms"] = 1e3 * BenchPairs::cpuOf([&] {
        benchmark::DoNotOptimize(Streaming::packServices(doc).size());
    });
    tree_free(doc);
    BenchPairs::report(st, pair, "pack", "deflate");
    st.counters["vs_deflate"] = pair.ratio();
    st.counters["packed"] = packed;
    st.counters["text"] = double(text.size());
}
BENCHMARK(BM_upload_pack)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_check(benchmark::State& st)
{
    auto tree = configuration();
    int code = 0;
    for (auto _ : st) {
        TreeWalker walker;
        Checks::StreamerCheckingProc check(&walker);
        check.setLimits(tree->checkLimits());
        try {
            walker.walkTree(tree.get(), &check, 255);
        } catch (const Checks::CheckException& e) {
            code = e.error.code;
        }
    }
    if (code != 0)
        st.SkipWithError("the configuration fails the check");
}
BENCHMARK(BM_check)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_remap_run_for_all(benchmark::State& st)
{
    auto tree = configuration();
    s_remapping_params options;
    options.pid_run_for_all = 1;
    int changed = 0;
    for (auto _ : st) {
        TreeWalker walker;
        Remap::StreamerRemappingProc remap(&walker);
        remap.setLimits(tree->checkLimits());
        remap.setOptions(options);
        try {
            walker.walkTree(tree.get(), &remap, 255);
            changed = int(remap.applyResults().size());
        } catch (const Checks::CheckException&) {
            st.SkipWithError("refused");
        }
    }
    st.counters["changed"] = changed;
}
BENCHMARK(BM_remap_run_for_all)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return BenchPairs::runInApplication(argc, argv, [] {}, [] {
        Streaming::ProtocolParamsFactory::instance().deleteCreators();
    });
}
