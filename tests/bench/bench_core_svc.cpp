// The tables of a 1000-service list (PAT, 1000 PMTs, SDT, NIT, CAT, TOT): built and packed into
// packets, and read back; beside one memcpy of the same section bytes for scale.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

svc_list* big_list()
{
    svc_list* l = svc_list_new(1, 1, nullptr);
    l->ts_id = 1;
    l->org_net_id = 2;
    for (int i = 0; i < 1000; ++i) {
        svc_service* s = svc_service_new(uint16_t(i + 1), nullptr);
        s->pmt_p = uint16_t(0x100 + i);
        s->pcr_p = uint16_t(0x1000 + 4 * i);
        for (int k = 0; k < 3; ++k) {
            svc_stream* st = svc_stream_new(k == 0 ? 2 : 4, uint16_t(0x1000 + 4 * i + k), nullptr);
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
        const uint8_t ca[4] = {0x0B, 0x00, uint8_t(0xE0 | ((0x1800 + i) >> 8)), uint8_t(0x1800 + i)};
        svc_list_append(&s->pmt_descs, make_desc(0x09, ca, 4));
        svc_list_append(&l->services, s);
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

struct Fixture {
    svc_list* list = big_list();
    svc_tables* tables = nullptr;
    std::string bytes;
    Fixture()
    {
        svc_tables_build(list, &tables);
        bytes = all_sections(tables);
    }
    ~Fixture()
    {
        svc_tables_free(tables);
        svc_list_free(list);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Build every table and pack it into packets, TOT included.
void BM_SvcBuildImage(benchmark::State& state)
{
    Fixture& f = fixture();
    uint8_t tot[SVC_TOT_BUFFER_SIZE];
    for (auto _ : state) {
        svc_image* img = nullptr;
        if (svc_list_to_image(f.list, &img) != 0)
            state.SkipWithError("image failed");
        int n = 0;
        svc_tot_to_packets(f.list->tot, kUtc, tot, &n);
        benchmark::DoNotOptimize(img);
        svc_image_free(img);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes.size()));
    state.counters["section_bytes"] = double(f.bytes.size());
}

// Read the built tables back into a new list.
void BM_SvcReadTables(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        svc_list* l = nullptr;
        if (svc_list_from_tables(f.tables, &l) != 0)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(l);
        svc_list_free(l);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes.size()));
}

// For scale: one copy of the same section bytes.
void BM_SvcMemcpy(benchmark::State& state)
{
    Fixture& f = fixture();
    std::string out(f.bytes.size(), '\0');
    for (auto _ : state) {
        std::memcpy(out.data(), f.bytes.data(), f.bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes.size()));
}

}  // namespace

BENCHMARK(BM_SvcBuildImage);
BENCHMARK(BM_SvcReadTables);
BENCHMARK(BM_SvcMemcpy);
BENCHMARK_MAIN();
