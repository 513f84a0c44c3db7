// Passes over an output configuration of 10 output streams of 10, 100 and 1000 programmes (a
// tenth of that in the smoke run), each programme with a PMT, a PCR, 4 elementary streams and
// a CA descriptor. Each pass takes turns with a plain tree_copy of the same configuration's
// node form, the reference (CPU time, medians of pairs; `vs_copy`, want at most 4 for the
// remapping pass, or 20 ms at 1000 programmes).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSet>

#include <functional>
#include <memory>

#include "bench/pair_timing.h"
#include "core/tree_text.h"
#include "output/checks/checking_proc.h"
#include "output/remap/remapping_proc.h"
#include "output/streaming_protocol.h"
#include "output/tree/streamer_output_items.h"
#include "support/desc_fixtures.h"

namespace {

class DetailRow : public QTreeWidgetItem
{
public:
    DetailRow() : QTreeWidgetItem(1002) {}
};

// What a concrete check pass does per item: validate and look for a clash in its stream.
class BenchCheck : public Checks::CheckingProc
{
public:
    using CheckingProc::CheckingProc;
    int faults = 0;
    void enterOutputStream(QTreeWidgetItem*) override
    {
        m_pns.clear();
        m_pids.clear();
    }
    void checkProgramme(uint16_t number, QTreeWidgetItem*) override
    {
        if (m_pns.contains(number))
            ++faults;
        m_pns.insert(number);
    }
    void checkPid(const s_output_pid& p, bool) override { checkExpair(p); }
    void checkExpair(const s_output_pid& p) override
    {
        if (p.validate(15) != 0 || m_pids.contains(p.pid))
            ++faults;
        m_pids.insert(p.pid);
    }

private:
    QSet<quint16> m_pns;
    QSet<quint16> m_pids;
};

// Every PID and programme number renumbered.
class BenchRemap : public Remap::RemappingProc
{
public:
    using RemappingProc::RemappingProc;
    void checkPid(const s_output_pid& p, bool pmt) override
    {
        s_pid_remap_entry e(p.in, p.pid, p.ipid, p.item);
        e.pmt = pmt;
        e.remap = 1;
        m_pidQueue.append(e);
    }
    void checkExpair(const s_output_pid& p) override { checkPid(p, false); }
    QSet<quint16>& preparePidPool(QSet<quint16>& pool) override { return pool; }
    void allocatePid(s_pid_remap_entry& e, Remap::PidAllocator& a) override
    {
        e.new_pid = a.allocate(e);
        e.assigned = 1;
    }
};

txdvb_desc* desc(const QByteArray& raw, uint16_t pid, int input)
{
    auto* d = new txdvb_common_desc(reinterpret_cast<const uint8_t*>(raw.constData()), int(raw.size()));
    d->set_pid_ref({pid, input});
    return d;
}

// 10 output streams of `programmes` / 10 programmes.
std::unique_ptr<StreamerOutputItem> configuration(int programmes)
{
    static bool registered = false;
    if (!registered) {
        TestSupport::registerTestDescriptors();
        auto& f = Streaming::ProtocolParamsFactory::instance();
        f.registerCreator(1, new Streaming::UdpParamsCreator, true);
        f.setSupportedProtocols(193, {1});
        registered = true;
    }
    auto out = std::make_unique<StreamerOutputItem>(193);
    for (int s = 0; s < 10; ++s) {
        OutputStreamItem* stream = out->addOutputStream(QString());
        for (int n = 0; n < programmes / 10; ++n) {
            OutputProgrammeItem* p = stream->programmesRoot()->addProgramme();
            const uint16_t base = uint16_t(32 + n * 6);
            s_program_params params;
            params.in = s % 4;
            params.ipn = uint16_t(n + 1);
            params.pn = uint16_t(n + 1);
            params.ipmt_p = params.pmt_p = base;
            params.ipcr_p = params.pcr_p = uint16_t(base + 1);
            p->setParams(params, false);
            DescriptorItem* ca = p->pmtItem()->addDescriptor(
                desc(QByteArray("\x09\x04\x05\x00\xE1\x00", 6), uint16_t(base + 5), params.in));
            if (ca->childCount() == 0)
                ca->addChild(new DetailRow);
            for (int e = 0; e < 4; ++e) {
                s_stream_params es;
                es.in = params.in;
                es.ipid = es.pid = uint16_t(base + 1 + e);
                p->streamsItem()->addStream(es);
            }
        }
    }
    return out;
}

QApplication* app()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication a(argc, argv);
    return &a;
}

// The programmes of a size argument: the smoke run takes a tenth.
int programmes(const benchmark::State& st) { return int(st.range(0)) / (BenchPairs::kFull ? 1 : 10); }

// CPU seconds of a plain copy of the configuration's nodes.
double plainCopy(StreamerOutputItem* out)
{
    tree_node* node = out->saveNode(false);
    const double t = BenchPairs::cpuOf([node] { tree_free(tree_copy(node)); });
    tree_free(node);
    return t;
}

// `pass` against the plain copy, in turns.
void againstCopy(benchmark::State& st, StreamerOutputItem* out, const std::function<void()>& pass)
{
    BenchPairs::Pair pair;
    for (auto _ : st)
        pair = BenchPairs::runPairs([&] { return BenchPairs::cpuOf(pass); },
                                    [&] { return plainCopy(out); });
    BenchPairs::report(st, pair, "pass", "copy");
    st.counters["programmes"] = programmes(st);
    st.counters["vs_copy"] = pair.ratio();
}

void BM_check_pass(benchmark::State& st)
{
    app();
    auto out = configuration(programmes(st));
    TreeWalker walker;
    againstCopy(st, out.get(), [&] {
        BenchCheck check(&walker);
        walker.walkItem(out.get(), &check, 255);
        benchmark::DoNotOptimize(check.faults);
    });
}
BENCHMARK(BM_check_pass)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Every PID and programme number renumbered and written back.
void BM_remap_pass(benchmark::State& st)
{
    app();
    auto out = configuration(programmes(st));
    TreeWalker walker;
    s_remapping_params options;
    options.pn_run_for_all = 1;
    options.pid_use_source = 0;
    againstCopy(st, out.get(), [&] {
        BenchRemap remap(&walker);
        remap.setOptions(options);
        walker.walkItem(out.get(), &remap, 255);
        benchmark::DoNotOptimize(remap.applyResults().size());
    });
}
BENCHMARK(BM_remap_pass)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The walk and the allocation alone, nothing written back.
void BM_remap_walk(benchmark::State& st)
{
    app();
    auto out = configuration(programmes(st));
    TreeWalker walker;
    s_remapping_params options;
    options.pn_run_for_all = 1;
    options.pid_use_source = 0;
    againstCopy(st, out.get(), [&] {
        BenchRemap remap(&walker);
        remap.setOptions(options);
        walker.walkItem(out.get(), &remap, 255);
        benchmark::DoNotOptimize(remap.remappedCount());
    });
}
BENCHMARK(BM_remap_walk)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_save(benchmark::State& st)
{
    app();
    auto out = configuration(programmes(st));
    againstCopy(st, out.get(), [&] { tree_free(out->saveNode(false)); });
}
BENCHMARK(BM_save)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_load(benchmark::State& st)
{
    app();
    auto out = configuration(programmes(st));
    tree_node* node = out->saveNode(false);
    againstCopy(st, out.get(), [&] {
        StreamerOutputItem back(193);
        benchmark::DoNotOptimize(back.loadNode(node));
    });
    tree_free(node);
}
BENCHMARK(BM_load)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
