// Building the binary EPG image: `build_image` over channels of 2000 events in seven days
// (Cyrillic titles and descriptions), self-check included, against gzip_compress of every
// channel's payload taken from the built image, in the same run (counter `vs_gzip`, want at
// most 3). 5, 20 and 50 channels, so that a growth worse than linear shows.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/pair_timing.h"
#include "core/gzip_mem.h"
#include "dvb/iso/iso_codes.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/text/dvb_text.h"
#include "epg/image/epg_image.h"
#include "epg/model/tepg_event.h"
#include "epg/model/tepg_reports.h"
#include "epg/model/tepg_src_table.h"
#include "epg/model/tepg_records.h"

namespace {

// The smoke run of the test build takes a tenth of the events.
constexpr int kEvents = BenchPairs::kFull ? 2000 : 200;

// Needs the code page tables, so the benchmark calls `dvb_cp_create_all` before `fill` gets here.
QByteArray dvb(const QString& text)
{
    QByteArray out;
    int used = 0, pos = 0;
    char32_t bad = 0;
    dvb_text_encode(text, dvb_cp_id_auto, &used, &pos, &bad, &out);
    return out;
}

// Every channel gets the same timetable of back-to-back events: the duration equals the step
// between starts, so there are neither gaps nor overlaps.
void fill(tepg_src_table& table, int channels)
{
    QList<tepg_event*> events;
    // Whole seconds, rounded down: 604800 / 2000 gives 302, so the last event ends at 604000 s,
    // still inside the seven days.
    const uint32_t step = 7 * 86400 / kEvents;
    for (int c = 1; c <= channels; ++c)
        for (int i = 0; i < kEvents; ++i) {
            auto* e = new tepg_event;
            e->channel_id = QString::number(c).rightJustified(3, QLatin1Char('0'));
            e->start = {734139, 0};
            // Counted from the common base and not from the event before; the last of 2000 starts
            // 1999 * 302 = 603698 s after it.
            dvbtime_add_seconds(&e->start, &e->start, int64_t(i) * step);
            e->duration = step;
            tepg_event_text t;
            t.language = iso639_code_parse3("rus");
            t.title = dvb(QStringLiteral("Новости канала %1, выпуск %2").arg(c).arg(i));
            // The number keeps the descriptions within a channel distinct; the same `i` gives the
            // same description in every channel, while the titles differ by channel too.
            t.extended_text = dvb(QStringLiteral("Подробный рассказ о событиях дня, выпуск %1. ").arg(i).repeated(3));
            e->add_text(t);
            events.append(e);
        }
    tepg_from_file_report report(200);
    QString error;
    if (!table.import_events({}, events, Epg::tepg_load_options(), report, &error))
        qFatal("import: %s", qPrintable(error));
}

void BM_build_image_vs_gzip(benchmark::State& st)
{
    // The static initialiser runs once per process, though the function is entered for each
    // channel count.
    static const bool ready = (dvb_cp_create_all(), tiso_639::rebuild(QString()), true);
    (void)ready;
    const int channels = int(st.range(0));
    tepg_src_table table;
    fill(table, channels);
    Epg::tepg_image_request request;
    request.max_image = 64u << 20;
    request.max_total = 256u << 20;
    request.max_channel_payload = 8u << 20;
    // Has to hold the largest argument registered below, 50.
    request.max_channels = 64;
    for (int c = 1; c <= channels; ++c) {
        Epg::tepg_image_link link;
        link.channel = uint32_t(c);
        link.service_id = uint16_t(c);
        link.byte_limit = 8u << 20;
        link.short_from_extended = 0;
        request.links.append(link);
    }
    double build = 0, pack = 0;
    QByteArray image;
    for (auto _ : st) {
        tfull_create_epg_report report;
        QString error;
        // Only the build is on the clock; filling the table and checking the image stay outside.
        build += BenchPairs::cpuOf([&] { image = table.build_image(request, &report, &error); });
        if (image.isEmpty())
            qFatal("build: %s", qPrintable(error));
        // The limits the image was built under, so the check accepts whatever size the build was
        // allowed.
        const epg_image_limits limits{request.max_image, request.max_total, request.max_channel_payload,
                                      request.max_channels};
        epg_image_ctx* ctx = nullptr;
        // A non-zero result is a failure. The context gives the payloads to compress, so it is
        // freed only after the gzip pass.
        if (epg_image_check(&ctx, reinterpret_cast<const uint8_t*>(image.constData()), size_t(image.size()), &limits))
            qFatal("check");
        pack += BenchPairs::cpuOf([&] {
            for (const epg_channel_ctx* ch : ctx->channels) {
                size_t n = 0;
                // The caller owns the compressed buffer; its release is timed with the
                // compression.
                free(gzip_compress(ch->payload.data(), ch->payload.size(), &n));
            }
        });
        epg_image_ctx_free(ctx);
    }
    st.counters["events"] = double(channels) * kEvents;
    st.counters["image_MB"] = double(image.size()) / 1e6;
    st.counters["build_ms"] = build * 1e3 / double(st.iterations());
    st.counters["gzip_ms"] = pack * 1e3 / double(st.iterations());
    // Both sums cover the same iterations, so their count cancels out.
    st.counters["vs_gzip"] = build / pack;
}
BENCHMARK(BM_build_image_vs_gzip)->Arg(5)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
