// Passes over a full output configuration: 10 output streams of 100 programmes, each with 4
// elementary streams and a CA descriptor. A plain tree_copy of the same configuration's node
// form runs beside them as the reference.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSet>

#include <memory>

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

std::unique_ptr<StreamerOutputItem> configuration()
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
        for (int n = 0; n < 100; ++n) {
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

void BM_check_pass(benchmark::State& st)
{
    app();
    auto out = configuration();
    TreeWalker walker;
    for (auto _ : st) {
        BenchCheck check(&walker);
        walker.walkItem(out.get(), &check, 255);
        benchmark::DoNotOptimize(check.faults);
    }
}
BENCHMARK(BM_check_pass)->Unit(benchmark::kMillisecond);

void BM_remap_pass(benchmark::State& st)
{
    app();
    auto out = configuration();
    TreeWalker walker;
    s_remapping_params options;
    options.pn_run_for_all = 1;
    options.pid_use_source = 0;
    for (auto _ : st) {
        BenchRemap remap(&walker);
        remap.setOptions(options);
        walker.walkItem(out.get(), &remap, 255);
        benchmark::DoNotOptimize(remap.applyResults().size());
    }
}
BENCHMARK(BM_remap_pass)->Unit(benchmark::kMillisecond);

// The walk and the allocation alone, nothing written back.
void BM_remap_walk(benchmark::State& st)
{
    app();
    auto out = configuration();
    TreeWalker walker;
    s_remapping_params options;
    options.pn_run_for_all = 1;
    options.pid_use_source = 0;
    for (auto _ : st) {
        BenchRemap remap(&walker);
        remap.setOptions(options);
        walker.walkItem(out.get(), &remap, 255);
        benchmark::DoNotOptimize(remap.remappedCount());
    }
}
BENCHMARK(BM_remap_walk)->Unit(benchmark::kMillisecond);

void BM_save(benchmark::State& st)
{
    app();
    auto out = configuration();
    for (auto _ : st)
        tree_free(out->saveNode(false));
}
BENCHMARK(BM_save)->Unit(benchmark::kMillisecond);

void BM_load(benchmark::State& st)
{
    app();
    auto out = configuration();
    tree_node* node = out->saveNode(false);
    for (auto _ : st) {
        StreamerOutputItem back(193);
        benchmark::DoNotOptimize(back.loadNode(node));
    }
    tree_free(node);
}
BENCHMARK(BM_load)->Unit(benchmark::kMillisecond);

// The reference: a plain copy of the same configuration's nodes.
void BM_plain_node_copy(benchmark::State& st)
{
    app();
    auto out = configuration();
    tree_node* node = out->saveNode(false);
    for (auto _ : st)
        tree_free(tree_copy(node));
    tree_free(node);
}
BENCHMARK(BM_plain_node_copy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
