// The tables of service lists of 100, 1000 and 9000 services (PAT, a PMT each, SDT, NIT, CAT,
// TOT): built alone, built and packed into packets, and read back, each in turns with a memcpy
// of what it makes (the packets, or the section bytes it reads): `vs_memcpy` is their ratio of
// CPU times.
// 9000 is about the most services of this shape that the SDT's 256 sections hold.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "bench/bench_sizes.h"
#include "bench/pair_timing.h"
#include "core/service/svc_image.h"
#include "core/service/svc_sections.h"

namespace {

svc_desc* make_desc(uint8_t tag, const void* payload, uint8_t len)
{
    svc_desc* d = nullptr;
    svc_desc_new(tag, len, &d);
    std::memcpy(d->data, payload, len);
    return d;
}

// Appends behind a known last item, so making a list of many services is not itself the cost.
struct tail_append {
    clist_item** list;
    clist_item* last = nullptr;
    void add(void* record)
    {
        clist_item* item = nullptr;
        clist_item_new(&item, 0);
        item->data = record;
        if (last)
            clist_insert_after(last, item);
        else
            *list = item;
        last = item;
    }
};

svc_list* make_list(int count)
{
    svc_list* l = svc_list_new(1, 1, nullptr);
    l->ts_id = 1;
    l->org_net_id = 2;
    tail_append services{&l->services};
    for (int i = 0; i < count; ++i) {
        svc_service* s = svc_service_new(uint16_t(i + 1), nullptr);
        s->pmt_p = uint16_t(0x20 + i % 0xFD0);
        s->pcr_p = uint16_t(0x1000 + (4 * i) % 0xE00);
        for (int k = 0; k < 3; ++k) {
            svc_stream* st = svc_stream_new(k == 0 ? 2 : 4, uint16_t(s->pcr_p + k), nullptr);
            const uint8_t lang[4] = {'u', 'k', 'r', 0};
            if (k > 0)
                svc_list_append(&st->descs, make_desc(0x0A, lang, 4));
            svc_list_append(&s->streams, st);
        }
        char name[16];
        const int n = std::snprintf(name, sizeof name, "Program %04d", i);
        char sd[40] = {1, 6, 'P', 'r', 'o', 'v', 'i', 'd', char(n)};
        std::memcpy(sd + 9, name, size_t(n));
        svc_list_append(&s->sdt_descs, make_desc(0x48, sd, uint8_t(9 + n)));
        const uint16_t ca_pid = uint16_t(0x1E00 + i % 0x100);
        const uint8_t ca[4] = {0x0B, 0x00, uint8_t(0xE0 | (ca_pid >> 8)), uint8_t(ca_pid)};
        svc_list_append(&s->pmt_descs, make_desc(0x09, ca, 4));
        services.add(s);
    }
    l->cat = svc_cat_new();
    const uint8_t emm[4] = {0x0B, 0x00, 0xE7, 0x00};
    svc_list_append(&l->cat->descs, make_desc(0x09, emm, 4));
    l->nit_actual = svc_nit_new();
    l->nit_actual->net_id = 0x3001;
    svc_list_append(&l->nit_actual->descs, make_desc(0x40, "Network", 7));
    svc_transport* t = svc_transport_new();
    t->ts_id = 1;
    t->org_net_id = 2;
    svc_list_append(&l->nit_actual->transports, t);
    l->tot = svc_tot_new();
    const uint8_t lto[13] = {'U', 'K', 'R', 0x02, 0x02, 0x00, 0xE7, 0x6B, 0x01, 0x00, 0x00, 0x03, 0x00};
    svc_list_append(&l->tot->descs, make_desc(0x58, lto, 13));
    return l;
}

const uint8_t kUtc[5] = {0xE7, 0x6B, 0x12, 0x00, 0x00};

// Every section of the set, one behind the other.
std::string all_sections(const svc_tables* t)
{
    std::string out;
    auto add = [&out](const svc_sections* c) {
        for (unsigned i = 0; c && i < c->expected; ++i)
            out.append(reinterpret_cast<const char*>(c->sections[i]), c->lengths[i]);
    };
    add(t->pat);
    add(t->sdt);
    add(t->cat);
    add(t->nit_actual);
    for (uint32_t i = 0; i < t->pmt_count; ++i)
        out.append(reinterpret_cast<const char*>(t->pmts[i]), t->pmt_lengths[i]);
    return out;
}

// Bytes of the packets of an image and of the TOT.
size_t packet_bytes(const svc_image* img, int tot_packets)
{
    size_t n = size_t(tot_packets) * TS_PACKET_SIZE;
    for (const svc_packet_set* s : img->sets) {
        for (uint32_t i = 0; s && i < s->count; ++i)
            n += size_t(s->blocks[i].packet_count) * TS_PACKET_SIZE;
    }
    return n;
}

struct Fixture {
    svc_list* list;
    svc_tables* tables = nullptr;
    std::string sections;
    size_t packets = 0;
    explicit Fixture(int count) : list(make_list(count))
    {
        if (svc_tables_build(list, &tables) != 0)
            std::fprintf(stderr, "tables of %d services do not build\n", count);
        sections = all_sections(tables);
        svc_image* img = nullptr;
        svc_list_to_image(list, &img);
        uint8_t tot[SVC_TOT_BUFFER_SIZE];
        int n = 0;
        svc_tot_to_packets(list->tot, kUtc, tot, &n);
        packets = packet_bytes(img, n);
        svc_image_free(img);
    }
    ~Fixture()
    {
        svc_tables_free(tables);
        svc_list_free(list);
    }
};

// The benchmark's time is the work's CPU time alone; each iteration also copies `bytes` three
// times and takes the fastest copy, its source in the cache as the work's output would be.
void against_memcpy(benchmark::State& st, size_t bytes, const std::function<void()>& work)
{
    std::string from(bytes, 'x');
    std::string to(bytes, '\0');
    double copy = 0;
    double done = 0;
    for (auto _ : st) {
        const double t = BenchPairs::cpuOf(work);
        double fastest = 0;
        for (int k = 0; k < 3; ++k) {
            const double c = BenchPairs::cpuOf([&] {
                std::memcpy(to.data(), from.data(), bytes);
                benchmark::ClobberMemory();
            });
            if (k == 0 || c < fastest)
                fastest = c;
        }
        st.SetIterationTime(t);
        done += t;
        copy += fastest;
    }
    const double n = double(st.iterations());
    st.counters["services"] = BenchSizes::scaled(st);
    st.counters["bytes"] = double(bytes);
    st.counters["memcpy_us"] = copy * 1e6 / n;
    st.counters["vs_memcpy"] = copy > 0 ? done / copy : 0;
}

// Build every table and pack it into packets, TOT included.
void BM_SvcBuildImage(benchmark::State& state)
{
    Fixture& f = BenchSizes::fixture<Fixture>(BenchSizes::scaled(state));
    uint8_t tot[SVC_TOT_BUFFER_SIZE];
    against_memcpy(state, f.packets, [&] {
        svc_image* img = nullptr;
        if (svc_list_to_image(f.list, &img) != 0)
            state.SkipWithError("image failed");
        int n = 0;
        svc_tot_to_packets(f.list->tot, kUtc, tot, &n);
        benchmark::DoNotOptimize(img);
        svc_image_free(img);
    });
}

// The sections alone, through the builders.
void BM_SvcBuildTables(benchmark::State& state)
{
    Fixture& f = BenchSizes::fixture<Fixture>(BenchSizes::scaled(state));
    against_memcpy(state, f.sections.size(), [&] {
        svc_tables* t = nullptr;
        if (svc_tables_build(f.list, &t) != 0)
            state.SkipWithError("build failed");
        benchmark::DoNotOptimize(t);
        svc_tables_free(t);
    });
}

// Read the built tables back into a new list: the section readers.
void BM_SvcReadTables(benchmark::State& state)
{
    Fixture& f = BenchSizes::fixture<Fixture>(BenchSizes::scaled(state));
    against_memcpy(state, f.sections.size(), [&] {
        svc_list* l = nullptr;
        if (svc_list_from_tables(f.tables, &l) != 0)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(l);
        svc_list_free(l);
    });
}

}  // namespace

BENCHMARK(BM_SvcBuildImage)->Arg(100)->Arg(1000)->Arg(9000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SvcBuildTables)->Arg(100)->Arg(1000)->Arg(9000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SvcReadTables)->Arg(100)->Arg(1000)->Arg(9000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
