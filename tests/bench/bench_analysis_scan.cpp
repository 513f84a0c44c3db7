// Input scan speed. Reassembly: packets per second of the section reader over a section-heavy
// stream, against dvbinfo's table summary of the same file in the same run (counter
// `vs_dvbinfo`, want at least 10). Scan: the table scanner over a 100 MB stream in memory
// (sleeps cost nothing, a NIT-other that never comes keeps it reading to the end), against
// one plain sequential pass over the buffer (counter `vs_read`, want at least 0.33).
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cstring>
#include <vector>

#include "analysis/scan/readstream_driver.h"
#include "analysis/scan/tdvb_scanner.h"
#include "analysis/section_reader.h"
#include "core/service/svc_model.h"
#include "device/io/sleep.h"
#include "support/pyrun.h"

namespace {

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

// SDT sections of about 1000 bytes back to back on PID 17, CCs counting.
const QByteArray& sectionHeavy()
{
    static const QByteArray ts = pyTs(
        "secs = [t.sdt(7, 1, [(s, 'Service %d' % s + 'x' * 60, 'Provider') for s in range(n * 12 + 1, n * 12 + 13)], sn=n, lsn=199) for n in range(200)]\n"
        "ts = b''.join(t.packets(17, secs * 20))");
    return ts;
}

void BM_reassembly_vs_dvbinfo(benchmark::State& st)
{
    const QByteArray& ts = sectionHeavy();
    const int packets = int(ts.size() / 188);
    QTemporaryDir dir;
    const QString file = dir.filePath("heavy.ts");
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(ts);
    }
    QElapsedTimer timer;
    timer.start();
    QProcess p;
    p.start("dvbinfo", {"-f", file, "-s", "table"});
    p.waitForFinished(600000);
    const double dvbinfoPps = packets / (double(timer.nsecsElapsed()) / 1e9);
    int64_t done = 0;
    QElapsedTimer own;
    own.start();
    for (auto _ : st) {
        tdvb_section_reader r(17, true);
        const auto* d = reinterpret_cast<const uint8_t*>(ts.constData());
        for (int i = 0; i < packets; ++i) {
            r.put_packet(d + size_t(i) * 188);
            r.sections.clear();
        }
        done += packets;
    }
    const double ownPps = done / (double(own.nsecsElapsed()) / 1e9);
    st.counters["packets_per_s"] = ownPps;
    st.counters["dvbinfo_packets_per_s"] = dvbinfoPps;
    st.counters["vs_dvbinfo"] = ownPps / dvbinfoPps;
}
BENCHMARK(BM_reassembly_vs_dvbinfo)->Unit(benchmark::kMillisecond);

class NoSleep : public DeviceClock
{
public:
    void sleepMs(int) override {}
};

// A device over a buffer: filters by PID, 32 records a read, the clock following the packets
// at 40 Mbit/s, so 100 MB last about 20 s of device time.
class MemoryDriver : public treadstream_driver
{
public:
    explicit MemoryDriver(const QByteArray& b) : buf(b), open(8192, false) {}
    int open_filter(uint16_t, uint16_t pid, QString&) override
    {
        open[pid] = true;
        return 0;
    }
    int close_filter(uint16_t, QString&) override { return 0; }
    int capture_control_303(QString&) override { return 0; }
    int capture_control_305(QString&) override { return 0; }
    int read_packets(uint32_t max, QByteArray* reply, uint32_t* first, uint32_t* clock,
                     uint32_t* records, QString&) override
    {
        *first = 0;
        reply->resize(8);
        const auto* d = reinterpret_cast<const uint8_t*>(buf.constData());
        const size_t n = size_t(buf.size()) / 188;
        uint32_t got = 0;
        while (got < max && at < n) {
            const uint8_t* p = d + at * 188;
            const uint32_t t = now();
            ++at;
            if (open[((p[1] & 0x1F) << 8) | p[2]]) {
                const char time[4] = {char(t >> 24), char(t >> 16), char(t >> 8), char(t)};
                reply->append(time, 4);
                reply->append(reinterpret_cast<const char*>(p), 188);
                ++got;
            }
        }
        if (at >= n)
            tail += 1000;  // past the end the clock still runs, so the last wait times out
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
    uint32_t now() const { return uint32_t(at * 188 * 8 / 40000) + tail; }

    const QByteArray& buf;
    std::vector<bool> open;
    size_t at = 0;
    uint32_t tail = 0;
};

void BM_scan_100MB_vs_read(benchmark::State& st)
{
    static NoSleep noSleep;
    ScopedDeviceClock clock(&noSleep);
    static const QByteArray cycle = pyTs(
        "ts = b''.join(t.packets(0, [t.pat(7, [(1, 0x100)])]) + t.packets(0x100, [t.pmt(1, 0x200, [(2, 0x200)])])"
        " + t.packets(17, [t.sdt(7, 1, [(1, 'A', 'B')])]) + t.packets(16, [t.nit(1, 'N', [(7, 1)])]))"
        " + b''.join(bytes([0x47, 0x02, 0x00, 0x10 | (i & 15)]) + bytes(184) for i in range(2000))");
    static QByteArray big;
    if (big.isEmpty()) {
        while (big.size() < 100 * 1000 * 1000)
            big += cycle;
    }
    // One plain pass: the sum of the bytes.
    QElapsedTimer timer;
    timer.start();
    uint64_t sum = 0;
    const auto* d = reinterpret_cast<const uint8_t*>(big.constData());
    for (qsizetype i = 0; i < big.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, d + i, 8);
        sum += w;
    }
    benchmark::DoNotOptimize(sum);
    const double readBps = big.size() / (double(timer.nsecsElapsed()) / 1e9);
    double scanNs = 0;
    int64_t bytes = 0;
    for (auto _ : st) {
        MemoryDriver driver(big);
        QElapsedTimer t;
        t.start();
        {
            tdvb_scanner scanner(16, &driver, 32, true, true, true);
            QString error;
            scanner.scan(error);
            svc_list_free(scanner.results());
        }
        scanNs += double(t.nsecsElapsed());
        bytes += qsizetype(driver.at) * 188;
    }
    const double scanBps = bytes / (scanNs / 1e9);
    st.counters["scan_MB_per_s"] = scanBps / 1e6;
    st.counters["read_MB_per_s"] = readBps / 1e6;
    st.counters["vs_read"] = scanBps / readBps;
}
BENCHMARK(BM_scan_100MB_vs_read)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
