// Input scan speed, each case beside an independent anchor over the same bytes in the same run
// (CPU time, medians of pairs, see pair_timing.h), at three sizes so that a growth worse than
// linear shows:
//  - reassembly: the section readers of PAT, PMT, SDT and NIT over a stream in memory against
//    libdvbpsi decoding those tables of the same buffer (`vs_dvbpsi`, its time over ours; want
//    at least 1 on ffmpeg's stream and at least 5 on the large-table stream);
//  - the scanner handed every packet of ffmpeg's stream, 10, 100 and 1000 MB, against a plain
//    read of the buffer, a sum over its 8-byte words (`vs_read`, want at least 0.33);
//  - the scanner on one SDT of 50, 100 and 200 sections sent twice, against dvbinfo's table
//    summary of the same file less its run over a one-packet file (`vs_dvbinfo`, packet rates,
//    want at least 10; `us_per_section` the same at each size).
// The ffmpeg stream is made at run time (5 s of ffmpeg's muxer, repeated to the size).
#include <benchmark/benchmark.h>
#include <dvbpsi/dvbpsi.h>
#include <dvbpsi/demux.h>
#include <dvbpsi/descriptor.h>
#include <dvbpsi/nit.h>
#include <dvbpsi/pat.h>
#include <dvbpsi/pmt.h>
#include <dvbpsi/psi.h>
#include <dvbpsi/sdt.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cstring>
#include <map>
#include <vector>

#include "analysis/scan/readstream_driver.h"
#include "analysis/scan/tdvb_scanner.h"
#include "dvb/sections/section_reader.h"
#include "bench/pair_timing.h"
#include "core/service/svc_model.h"
#include "device/io/sleep.h"
#include "support/pyrun.h"

namespace {

using BenchPairs::kFull;
using Stream = std::vector<uint8_t>;

constexpr size_t kPacket = 188;
constexpr uint16_t kPmtPid = 0x100;
constexpr uint16_t kProgramme = 1;

QTemporaryDir& tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

Stream fromBytes(const QByteArray& b) { return Stream(b.begin(), b.end()); }

// ffmpeg's muxer: one programme (number 1, PMT on 0x100) with video and audio, SDT and NIT.
const Stream& ffmpegBase()
{
    static const Stream base = [] {
        const QString file = tempDir().filePath("base.ts");
        QStringList args{"-loglevel", "error", "-y", "-f", "lavfi", "-i"};
        args << (kFull ? "testsrc=size=720x576:rate=25" : "testsrc=size=64x48:rate=5")
             << "-f" << "lavfi" << "-i" << "sine=frequency=1000" << "-t" << (kFull ? "5" : "1")
             << "-c:v" << "mpeg2video" << "-b:v" << (kFull ? "14M" : "200k") << "-c:a" << "mp2"
             << "-mpegts_flags" << "nit" << "-mpegts_service_id" << QString::number(kProgramme)
             << "-mpegts_pmt_start_pid" << QString::number(kPmtPid) << "-mpegts_start_pid"
             << "0x200" << "-mpegts_transport_stream_id" << "7" << "-metadata"
             << "service_name=Bench" << "-metadata" << "service_provider=Hek" << "-f" << "mpegts"
             << file;
        QProcess p;
        p.start("ffmpeg", args);
        p.waitForFinished(600000);
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        const QByteArray all = f.readAll();
        return fromBytes(all.left(all.size() / qsizetype(kPacket) * qsizetype(kPacket)));
    }();
    return base;
}

// ffmpeg's stream repeated to `mb` MB (a thousandth in the smoke run); one size kept at a time.
const Stream& ffmpegStream(int mb)
{
    static int made = -1;
    static Stream s;
    if (made != mb) {
        const Stream& base = ffmpegBase();
        const size_t bytes = size_t(mb) * (kFull ? 1000000 : 1000) / kPacket * kPacket;
        Stream().swap(s);
        s.reserve(bytes);
        while (s.size() < bytes && !base.empty())
            s.insert(s.end(), base.begin(),
                     base.begin() + ptrdiff_t(std::min(base.size(), bytes - s.size())));
        made = mb;
    }
    return s;
}

QByteArray pyTs(const QString& body)
{
    bool ok = false;
    const QByteArray hex = TestSupport::runPython(
        QStringLiteral("import sys\nsys.path.insert(0, '%1/tests/support')\nimport ts_build as t\n")
                .arg(QStringLiteral(HEK_SOURCE_DIR))
            + body + QStringLiteral("\nsys.stdout.write(ts.hex())\n"),
        {}, &ok);
    return ok ? QByteArray::fromHex(hex) : QByteArray();
}

// PAT and PMT, then one SDT of `n` sections of about 1000 bytes (12 services each), twice.
const Stream& largeTables(int n)
{
    static std::map<int, Stream> made;
    auto it = made.find(n);
    if (it == made.end()) {
        const QByteArray ts = pyTs(QStringLiteral(
            "secs = [t.sdt(7, 1, [(s, 'Service %d' % s + 'x' * 60, 'Provider') for s in range(k * 12 + 1, k * 12 + 13)], sn=k, lsn=%1) for k in range(%2)]\n"
            "ts = b''.join(t.packets(0, [t.pat(7, [(%3, %4)])]) + t.packets(%4, [t.pmt(%3, 0x200, [(2, 0x200)])]) + t.packets(17, secs * 2))")
                                       .arg(n - 1)
                                       .arg(n)
                                       .arg(kProgramme)
                                       .arg(kPmtPid));
        it = made.emplace(n, fromBytes(ts)).first;
    }
    return it->second;
}

// Reassembly: a reader per PID, every packet handed to the one of its PID.

struct OwnReassembly
{
    tdvb_section_reader pat{0, true}, pmt{kPmtPid, true}, nit{16, true}, sdt{17, true};
    std::vector<tdvb_section_reader*> byPid = std::vector<tdvb_section_reader*>(8192, nullptr);
    size_t sections = 0;

    OwnReassembly()
    {
        for (tdvb_section_reader* r : {&pat, &pmt, &nit, &sdt})
            byPid[r->pid()] = r;
    }
    void run(const Stream& s)
    {
        for (size_t at = 0; at + kPacket <= s.size(); at += kPacket) {
            const uint8_t* p = s.data() + at;
            if (tdvb_section_reader* r = byPid[(p[1] & 0x1F) << 8 | p[2]]) {
                r->put_packet(p);
                sections += r->sections.size();
                r->sections.clear();
            }
        }
    }
};

// libdvbpsi: PAT and PMT decoders, and on PIDs 16 and 17 the subtable demultiplexer with the
// NIT and SDT decoders, as dvbinfo sets them up.
struct DvbpsiDecoding
{
    dvbpsi_t* pat = dvbpsi_new(nullptr, DVBPSI_MSG_NONE);
    dvbpsi_t* pmt = dvbpsi_new(nullptr, DVBPSI_MSG_NONE);
    dvbpsi_t* nit = dvbpsi_new(nullptr, DVBPSI_MSG_NONE);
    dvbpsi_t* sdt = dvbpsi_new(nullptr, DVBPSI_MSG_NONE);
    std::vector<dvbpsi_t*> byPid = std::vector<dvbpsi_t*>(8192, nullptr);
    size_t tables = 0;

    static void onPat(void* self, dvbpsi_pat_t* t)
    {
        ++static_cast<DvbpsiDecoding*>(self)->tables;
        dvbpsi_pat_delete(t);
    }
    static void onPmt(void* self, dvbpsi_pmt_t* t)
    {
        ++static_cast<DvbpsiDecoding*>(self)->tables;
        dvbpsi_pmt_delete(t);
    }
    static void onSdt(void* self, dvbpsi_sdt_t* t)
    {
        ++static_cast<DvbpsiDecoding*>(self)->tables;
        dvbpsi_sdt_delete(t);
    }
    static void onNit(void* self, dvbpsi_nit_t* t)
    {
        ++static_cast<DvbpsiDecoding*>(self)->tables;
        dvbpsi_nit_delete(t);
    }
    static void onSubtable(dvbpsi_t* h, uint8_t tid, uint16_t ext, void* self)
    {
        if (tid == 0x42)
            dvbpsi_sdt_attach(h, tid, ext, onSdt, self);
        else if (tid == 0x40)
            dvbpsi_nit_attach(h, tid, ext, onNit, self);
    }

    DvbpsiDecoding()
    {
        dvbpsi_pat_attach(pat, onPat, this);
        dvbpsi_pmt_attach(pmt, kProgramme, onPmt, this);
        dvbpsi_AttachDemux(nit, onSubtable, this);
        dvbpsi_AttachDemux(sdt, onSubtable, this);
        byPid[0] = pat;
        byPid[kPmtPid] = pmt;
        byPid[16] = nit;
        byPid[17] = sdt;
    }
    ~DvbpsiDecoding()
    {
        dvbpsi_pat_detach(pat);
        dvbpsi_pmt_detach(pmt);
        dvbpsi_DetachDemux(nit);
        dvbpsi_DetachDemux(sdt);
        for (dvbpsi_t* h : {pat, pmt, nit, sdt})
            dvbpsi_delete(h);
    }
    DvbpsiDecoding(const DvbpsiDecoding&) = delete;
    DvbpsiDecoding& operator=(const DvbpsiDecoding&) = delete;

    void run(const Stream& s)
    {
        // libdvbpsi takes a non-const packet but only reads it.
        auto* d = const_cast<uint8_t*>(s.data());
        for (size_t at = 0; at + kPacket <= s.size(); at += kPacket)
            if (dvbpsi_t* h = byPid[(d[at + 1] & 0x1F) << 8 | d[at + 2]])
                dvbpsi_packet_push(h, d + at);
    }
};

void reassembly(benchmark::State& st, const Stream& s)
{
    size_t sections = 0, tables = 0;
    BenchPairs::Pair pair;
    for (auto _ : st) {
        pair = BenchPairs::runPairs(
            [&] {
                OwnReassembly own;
                const double t = BenchPairs::cpuOf([&] { own.run(s); });
                sections = own.sections;
                return t;
            },
            [&] {
                DvbpsiDecoding d;
                const double t = BenchPairs::cpuOf([&] { d.run(s); });
                tables = d.tables;
                return t;
            });
    }
    if (sections == 0 || tables == 0)
        st.SkipWithError("no table read");
    BenchPairs::report(st, pair, "own", "dvbpsi");
    st.counters["MB"] = double(s.size()) / 1e6;
    st.counters["packets_per_s"] = double(s.size() / kPacket) / pair.own.median;
    st.counters["vs_dvbpsi"] = 1 / pair.ratio();
}

void BM_reassembly_ffmpeg(benchmark::State& st) { reassembly(st, ffmpegStream(int(st.range(0)))); }
BENCHMARK(BM_reassembly_ffmpeg)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_reassembly_large_tables(benchmark::State& st) { reassembly(st, largeTables(int(st.range(0)))); }
BENCHMARK(BM_reassembly_large_tables)->Arg(50)->Arg(100)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

// The scanner over a buffer.

class NoSleep : public DeviceClock
{
public:
    void sleepMs(int) override {}
};

// A device that hands over every packet of a buffer, 32 records a read, the whole buffer in `ms`
// of device time; past the end the clock still runs, so the last waits time out.
class MemoryDriver : public treadstream_driver
{
public:
    MemoryDriver(const Stream& s, uint32_t ms) : buf(s), packets(s.size() / kPacket), span(ms) {}
    int open_filter(uint16_t, uint16_t, QString&) override { return 0; }
    int close_filter(uint16_t, QString&) override { return 0; }
    int capture_control_303(QString&) override { return 0; }
    int capture_control_305(QString&) override { return 0; }
    int read_packets(uint32_t max, QByteArray* reply, uint32_t* first, uint32_t* clock,
                     uint32_t* records, QString&) override
    {
        *first = 0;
        const uint32_t got = uint32_t(std::min<size_t>(max, packets - at));
        reply->resize(qsizetype(8 + 192 * got));
        char* out = reply->data() + 8;
        for (uint32_t i = 0; i < got; ++i, ++at, out += 192) {
            const uint32_t t = now();
            const char time[4] = {char(t >> 24), char(t >> 16), char(t >> 8), char(t)};
            std::memcpy(out, time, 4);
            std::memcpy(out + 4, buf.data() + at * kPacket, kPacket);
        }
        if (at >= packets)
            tail += 1000;
        *clock = now();
        *records = got;
        return 0;
    }
    int current_time(uint32_t* v, QString&) override
    {
        *v = now();
        return 0;
    }
    bool is_interrupted() override { return false; }
    void set_info(const QString&) override {}
    uint32_t now() const { return uint32_t(at * span / std::max<size_t>(packets, 1)) + tail; }

    const Stream& buf;
    const size_t packets;
    const uint64_t span;
    size_t at = 0;
    uint32_t tail = 0;
};

struct ScanRun
{
    size_t read = 0;      // packets handed to the scanner
    size_t services = 0;  // in its results
    size_t sdtSections = 0;
    double results = 0;   // CPU seconds of building the service list and freeing it
};

// CPU seconds of one scan, with CAT and both NITs or without. With them the stream lasts 20 s
// of device time, so that a NIT-other that never comes keeps the scan reading to its end;
// without, it runs at 40 Mbit/s and the scan ends when its tables are complete. The service
// list made of the tables afterwards (the service model's work) is timed apart.
double scanOnce(const Stream& s, bool allTables, ScanRun* run)
{
    static NoSleep noSleep;
    ScopedDeviceClock clock(&noSleep);
    MemoryDriver driver(s, allTables ? 20000 : uint32_t(s.size() * 8 / 40000));
    const double start = BenchPairs::threadCpu();
    tdvb_scanner scanner(16, &driver, 32, allTables, allTables, allTables);
    QString error;
    scanner.scan(error);
    const double scanned = BenchPairs::threadCpu();
    svc_list* list = scanner.results();
    run->services = 0;
    for (const clist_item* i = list->services; i; i = clist_next(i))
        ++run->services;
    svc_list_free(list);
    run->results = BenchPairs::threadCpu() - scanned;
    run->sdtSections = scanner.fixed(tdvb_scanner::SDT).sections.size();
    run->read = driver.at;
    return scanned - start;
}

void BM_scan_every_packet_vs_read(benchmark::State& st)
{
    const Stream& s = ffmpegStream(int(st.range(0)));
    ScanRun run;
    uint64_t sum = 0;
    BenchPairs::Pair pair;
    for (auto _ : st) {
        pair = BenchPairs::runPairs([&] { return scanOnce(s, true, &run); },
                                    [&] {
                                        return BenchPairs::cpuOf([&] {
                                            for (size_t i = 0; i + 8 <= s.size(); i += 8) {
                                                uint64_t w;
                                                std::memcpy(&w, s.data() + i, 8);
                                                sum += w;
                                            }
                                            benchmark::DoNotOptimize(sum);
                                        });
                                    });
    }
    if (run.read * kPacket != s.size() || run.services != 1)
        st.SkipWithError("the scan did not read the whole stream");
    BenchPairs::report(st, pair, "scan", "read");
    st.counters["MB"] = double(s.size()) / 1e6;
    st.counters["scan_MB_per_s"] = double(s.size()) / 1e6 / pair.own.median;
    st.counters["vs_read"] = 1 / pair.ratio();
}
BENCHMARK(BM_scan_every_packet_vs_read)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

// dvbinfo's CPU seconds over a file, output discarded.
double dvbinfoCpu(const QString& file)
{
    const double before = BenchPairs::childrenCpu();
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start("dvbinfo", {"-f", file, "-s", "table"});
    p.waitForFinished(600000);
    return BenchPairs::childrenCpu() - before;
}

QString writeFile(const QString& name, const uint8_t* data, size_t n)
{
    const QString file = tempDir().filePath(name);
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(reinterpret_cast<const char*>(data), qint64(n));
    return file;
}

void BM_scan_large_tables_vs_dvbinfo(benchmark::State& st)
{
    const int n = int(st.range(0));
    const Stream& s = largeTables(n);
    const QString file = writeFile(QStringLiteral("sdt%1.ts").arg(n), s.data(), s.size());
    const QString one = writeFile(QStringLiteral("one.ts"), s.data(), kPacket);
    ScanRun run;
    BenchPairs::Pair pair;
    for (auto _ : st) {
        pair = BenchPairs::runPairs([&] { return scanOnce(s, false, &run); },
                                    [&] { return dvbinfoCpu(file) - dvbinfoCpu(one); });
    }
    if (run.sdtSections != size_t(n) || run.services != size_t(n) * 12)
        st.SkipWithError("the scan missed the SDT");
    BenchPairs::report(st, pair, "scan", "dvbinfo");
    const double ownRate = double(run.read) / pair.own.median;
    const double theirRate = double(s.size() / kPacket) / pair.anchor.median;
    st.counters["packets"] = double(run.read);
    st.counters["packets_per_s"] = ownRate;
    st.counters["dvbinfo_packets_per_s"] = theirRate;
    st.counters["vs_dvbinfo"] = ownRate / theirRate;
    st.counters["us_per_section"] = pair.own.median * 1e6 / n;
    st.counters["results_ms"] = run.results * 1e3;
}
BENCHMARK(BM_scan_large_tables_vs_dvbinfo)->Arg(50)->Arg(100)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
