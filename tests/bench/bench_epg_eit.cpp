// EIT reading speed: the section reader and the EIT section parser over an EIT-heavy stream in
// memory, against libdvbpsi's EIT decoder on PID 0x12 over the same buffer in the same run
// (counter `vs_dvbpsi`: our CPU time over its, want at most 2; libdvbpsi builds its event and
// descriptor lists but decodes no text), at 10, 100 and 1000 MB so that a growth worse than
// linear shows; and packets per second against tshark reading the 10 MB file (`vs_tshark`,
// want at least 10). The stream cycles through 32 versions, each table sent twice (libdvbpsi
// hands a table over once it has seen it again), so that libdvbpsi decodes every version
// instead of skipping repeats.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <list>

extern "C" {
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include <dvbpsi/dvbpsi.h>
#include <dvbpsi/psi.h>
#include <dvbpsi/descriptor.h>
#include <dvbpsi/demux.h>
#include <dvbpsi/eit.h>
}

#include "dvb/sections/section_reader.h"
#include "bench/bench_sizes.h"
#include "bench/pair_timing.h"
#include "dvb/text/dvb_text.h"
#include "epg/eit/epg_eit_section.h"
#include "epg/model/tepg_event.h"
#include "support/pyrun.h"
#include "support/ts_tools.h"

namespace {

// The smoke run of the test build reads a hundredth of each size.
constexpr int64_t kScale = BenchPairs::kFull ? 1 : 100;

constexpr int kEitPid = 0x12;

// 32 versions of the schedules of 8 services, 8 sections of 10 events each with titles and
// short texts, each version twice: made once by the section builder.
const QByteArray& base_stream()
{
    static const QByteArray base = [] {
        bool ok = false;
        const QByteArray made = QByteArray::fromHex(TestSupport::runPython(
            QStringLiteral(
                "import sys\nsys.path.insert(0, '%1/tests/support')\nimport ts_build as t\n"
                "secs = []\n"
                "for v in range(32):\n"
                "  for sid in range(1, 9):\n"
                "    for sn in range(8):\n"
                "      ev = [t.event_entry(sn * 10 + i, 55000, (sn * 10 + i) * 600, 600,\n"
                "            title='Programme %d of %d' % (i, sid), text='About the programme ' * 3)\n"
                "            for i in range(10)]\n"
                "      secs.append(t.eit(ev, service_id=sid, tsid=7, sn=sn, lsn=7, version=v))\n"
                "  secs += secs[-64:]\n"
                "sys.stdout.write(b''.join(t.packets(0x12, secs)).hex())\n")
                .arg(QStringLiteral(HEK_SOURCE_DIR)),
            {}, &ok));
        if (!ok || made.isEmpty())
            qFatal("the EIT stream could not be made");
        return made;
    }();
    return base;
}

// Whole repetitions of the base stream up to a size in MB, continuity counters counting on.
struct EitStream
{
    explicit EitStream(int mb)
    {
        const int64_t bytes = int64_t(mb) * 1024 * 1024 / kScale;
        const QByteArray& base = base_stream();
        QByteArray whole;
        whole.reserve(bytes + base.size());
        while (whole.size() < bytes)
            whole += base;
        whole.truncate(whole.size() / 188 * 188);
        ts = TestSupport::withContinuity(whole);
    }
    QByteArray ts;
};

const QByteArray& stream(int mb)
{
    return BenchSizes::fixture<EitStream>(mb).ts;
}

// Our reading: reassembly, then every section parsed into events, which are freed.
int64_t read_ours(const QByteArray& ts)
{
    static const bool pages = (dvb_cp_create_all(), true);
    (void)pages;
    tdvb_section_reader reader(kEitPid, true);
    std::list<tepg_event*> events;
    epg_eit_section_header header;
    int64_t count = 0;
    const auto* d = reinterpret_cast<const uint8_t*>(ts.constData());
    const qsizetype packets = ts.size() / 188;
    for (qsizetype i = 0; i < packets; ++i) {
        const uint8_t* p = d + i * 188;
        if (((p[1] & 0x1F) << 8 | p[2]) != kEitPid)
            continue;
        reader.put_packet(p);
        for (const auto& s : reader.sections) {
            if (epg_eit_section_parse(s.data(), int(s.size()), &header, &events, false) == 0)
                count += int64_t(events.size());
            for (tepg_event* e : events)
                tepg_event_delete(e);
            events.clear();
        }
        reader.sections.clear();
    }
    return count;
}

struct dvbpsi_count
{
    int64_t events = 0;
};

void on_eit(void* data, dvbpsi_eit_t* eit)
{
    auto* c = static_cast<dvbpsi_count*>(data);
    for (dvbpsi_eit_event_t* e = eit->p_first_event; e; e = e->p_next)
        ++c->events;
    dvbpsi_eit_delete(eit);
}

void on_new_table(dvbpsi_t* handle, uint8_t table_id, uint16_t extension, void* data)
{
    if (table_id >= 0x4E && table_id <= 0x6F)
        dvbpsi_eit_attach(handle, table_id, extension, on_eit, data);
}

int64_t read_dvbpsi(const QByteArray& ts)
{
    dvbpsi_count count;
    dvbpsi_t* handle = dvbpsi_new(nullptr, DVBPSI_MSG_NONE);
    dvbpsi_AttachDemux(handle, on_new_table, &count);
    const auto* d = reinterpret_cast<const uint8_t*>(ts.constData());
    const qsizetype packets = ts.size() / 188;
    for (qsizetype i = 0; i < packets; ++i) {
        uint8_t* p = const_cast<uint8_t*>(d + i * 188);
        if (((p[1] & 0x1F) << 8 | p[2]) == kEitPid)
            dvbpsi_packet_push(handle, p);
    }
    dvbpsi_DetachDemux(handle);
    dvbpsi_delete(handle);
    return count.events;
}

void BM_eit_vs_dvbpsi(benchmark::State& st)
{
    const QByteArray& ts = stream(int(st.range(0)));
    double ours = 0, theirs = 0;
    int64_t events = 0, dvbpsi_events = 0;
    for (auto _ : st) {
        ours += BenchPairs::cpuOf([&] { events = read_ours(ts); });
        theirs += BenchPairs::cpuOf([&] { dvbpsi_events = read_dvbpsi(ts); });
    }
    st.counters["MB"] = double(ts.size()) / 1e6;
    st.counters["ours_MB_per_s"] = double(ts.size()) * double(st.iterations()) / ours / 1e6;
    st.counters["dvbpsi_MB_per_s"] = double(ts.size()) * double(st.iterations()) / theirs / 1e6;
    st.counters["vs_dvbpsi"] = ours / theirs;
    st.counters["events"] = double(events);
    st.counters["dvbpsi_events"] = double(dvbpsi_events);
}
BENCHMARK(BM_eit_vs_dvbpsi)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_eit_vs_tshark(benchmark::State& st)
{
    const QByteArray& ts = stream(10);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("eit.ts"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(ts) != ts.size())
            qFatal("cannot write the stream");
    }
    // The least CPU time of three tshark runs and of ten of ours: the machine may be shared.
    double tshark_cpu = 0;
    for (int run = 0; run < 3; ++run) {
        const double before = BenchPairs::childrenCpu();
        QProcess p;
        p.start(QStringLiteral("tshark"), {QStringLiteral("-o"), QStringLiteral("mpeg_sect.verify_crc:TRUE"),
                                           QStringLiteral("-r"), file});
        p.waitForFinished(-1);
        const double cpu = BenchPairs::childrenCpu() - before;
        tshark_cpu = run == 0 ? cpu : std::min(tshark_cpu, cpu);
    }
    const double packets = double(ts.size() / 188);
    double ours = 0;
    for (auto _ : st) {
        for (int run = 0; run < 10; ++run) {
            const double cpu = BenchPairs::cpuOf([&] { benchmark::DoNotOptimize(read_ours(ts)); });
            ours = run == 0 ? cpu : std::min(ours, cpu);
        }
    }
    const double ours_pps = packets / ours;
    st.counters["packets_per_s"] = ours_pps;
    st.counters["tshark_packets_per_s"] = packets / tshark_cpu;
    st.counters["vs_tshark"] = ours_pps / (packets / tshark_cpu);
}
BENCHMARK(BM_eit_vs_tshark)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
