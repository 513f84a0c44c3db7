// EIT reading speed: the section reader and the EIT section parser over an EIT-heavy stream in
// memory, against libdvbpsi's EIT decoder on PID 0x12 over the same buffer in the same run
// (counter `vs_dvbpsi`: our CPU time over its, want at most 2; libdvbpsi builds its event and
// descriptor lists but decodes no text), at 10, 100 and 1000 MB so that a growth worse than
// linear shows; and packets per second against tshark reading the 10 MB file (`vs_tshark`,
// want at least 10). The stream cycles through 32 versions, each table sent twice (libdvbpsi
// hands a table over once it has seen it again), so that libdvbpsi decodes every version
// instead of skipping repeats. Sanitizer builds (the test command's smoke
// run) use a hundredth of the sizes.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <algorithm>
#include <ctime>
#include <list>
#include <map>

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

#include "analysis/section_reader.h"
#include "dvb/text/dvb_text.h"
#include "epg/eit/epg_eit_section.h"
#include "epg/model/tepg_event.h"
#include "support/pyrun.h"
#include "support/ts_tools.h"

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int64_t kScale = 100;
#else
constexpr int64_t kScale = 1;
#endif
#elif defined(__SANITIZE_ADDRESS__)
constexpr int64_t kScale = 100;
#else
constexpr int64_t kScale = 1;
#endif

constexpr int kEitPid = 0x12;

double cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// 32 versions of the schedules of 8 services, 8 sections of 10 events each with titles and
// short texts, each version twice, then whole repetitions up to `bytes`, continuity counters
// counting on.
const QByteArray& stream(int64_t bytes)
{
    static std::map<int64_t, QByteArray> made;
    auto& ts = made[bytes];
    if (!ts.isEmpty())
        return ts;
    bool ok = false;
    const QByteArray base = QByteArray::fromHex(TestSupport::runPython(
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
    if (!ok || base.isEmpty())
        qFatal("the EIT stream could not be made");
    QByteArray whole;
    whole.reserve(bytes + base.size());
    while (whole.size() < bytes)
        whole += base;
    whole.truncate(whole.size() / 188 * 188);
    ts = TestSupport::withContinuity(whole);
    return ts;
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
    const QByteArray& ts = stream(st.range(0) * 1024 * 1024 / kScale);
    double ours = 0, theirs = 0;
    int64_t events = 0, dvbpsi_events = 0;
    for (auto _ : st) {
        const double a = cpu_seconds();
        events = read_ours(ts);
        const double b = cpu_seconds();
        dvbpsi_events = read_dvbpsi(ts);
        ours += b - a;
        theirs += cpu_seconds() - b;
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
    const QByteArray& ts = stream(10 * 1024 * 1024 / kScale);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("eit.ts"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(ts) != ts.size())
            qFatal("cannot write the stream");
    }
    // The least CPU time of three tshark runs and of ten of ours: the machine may be shared.
    const auto secs = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    double tshark_cpu = 0;
    for (int run = 0; run < 3; ++run) {
        rusage before{}, after{};
        getrusage(RUSAGE_CHILDREN, &before);
        QProcess p;
        p.start(QStringLiteral("tshark"), {QStringLiteral("-o"), QStringLiteral("mpeg_sect.verify_crc:TRUE"),
                                           QStringLiteral("-r"), file});
        p.waitForFinished(-1);
        getrusage(RUSAGE_CHILDREN, &after);
        const double cpu = secs(after.ru_utime) - secs(before.ru_utime) + secs(after.ru_stime) -
                           secs(before.ru_stime);
        tshark_cpu = run == 0 ? cpu : std::min(tshark_cpu, cpu);
    }
    const double packets = double(ts.size() / 188);
    double ours = 0;
    for (auto _ : st) {
        for (int run = 0; run < 10; ++run) {
            const double a = cpu_seconds();
            benchmark::DoNotOptimize(read_ours(ts));
            const double cpu = cpu_seconds() - a;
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
