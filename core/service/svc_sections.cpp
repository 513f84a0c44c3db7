#include "core/service/svc_sections.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "core/byte_order.h"
#include "core/crc32.h"

namespace {

uint8_t version_byte(uint32_t v) { return uint8_t((v << 1) | 0xC1); }

// Appends into a buffer sized beforehand.
struct writer {
    uint8_t* p;
    void u8(uint32_t v) { *p++ = uint8_t(v); }
    void u16(uint32_t v)
    {
        put_u16_be(p, uint16_t(v));
        p += 2;
    }
    // A 12-bit length behind a flag nibble.
    void len12(uint8_t flags, uint32_t v) { u16(uint32_t(flags) << 8 | (v & 0x0FFF)); }
    void pid13(uint32_t pid) { u16(0xE000 | (pid & 0x1FFF)); }
    void descs(const clist_item* list)
    {
        for (const clist_item* i = list; i; i = i->next) {
            if (const svc_desc* d = svc_item_desc(i)) {
                std::memcpy(p, &d->tag, d->length + 2u);
                p += d->length + 2u;
            }
        }
    }
};

// Closes a section whose bytes run from `start` to w.p: the CRC goes behind them.
void close_section(uint8_t* start, writer& w)
{
    const uint32_t crc = crc32_mpeg2(start, size_t(w.p - start), CRC32_MPEG2_INIT);
    put_u32_be(w.p, crc);
    w.p += 4;
}

uint8_t* alloc_section(size_t total) { return static_cast<uint8_t*>(std::malloc(total)); }

// Stores a section built here (ownership moves) in its slot.
void take_built(svc_sections* c, uint8_t* sec, size_t total)
{
    const uint8_t num = sec[6];
    if (c->count == 0) {
        c->version = (sec[5] >> 1) & 0x1F;
        c->expected = uint16_t(sec[7] + 1);
    }
    c->sections[num] = sec;
    c->lengths[num] = uint16_t(total);
    ++c->count;
}

int finish_collection(svc_sections* c, svc_sections** out, int incomplete_code)
{
    if (!svc_sections_complete(c)) {
        svc_sections_free(c);
        return incomplete_code;
    }
    *out = c;
    return hek_err::OK;
}

// Descriptor bytes of a list that may hold foreign items, which are passed over.
uint32_t loose_descs_size(const clist_item* list)
{
    uint32_t n = 0;
    for (const clist_item* i = list; i; i = clist_next(i)) {
        if (const svc_desc* d = svc_item_desc(i))
            n += d->length + 2u;
    }
    return n;
}

svc_cat* as_cat(const svc_cat* c) { return c && c->magic == SVC_CAT_MAGIC ? const_cast<svc_cat*>(c) : nullptr; }

bool valid_list(const svc_list* l) { return l && l->magic == SVC_LIST_MAGIC; }

// A bounded view of section bytes.
struct cursor {
    const uint8_t* p;
    size_t left;
    bool take(size_t n)
    {
        if (n > left)
            return false;
        p += n;
        left -= n;
        return true;
    }
};

struct read_stream {
    uint8_t tp;
    uint16_t pid;
    clist_item* descs;
};

void free_read_streams(std::vector<read_stream>& v)
{
    for (read_stream& s : v)
        svc_descs_free(s.descs);
    v.clear();
}

}  // namespace

size_t svc_section_total(const uint8_t* section, size_t size)
{
    if (!section || size < 3)
        return 0;
    return (size_t(section[1] & 0x0F) << 8 | section[2]) + 3;
}

int svc_section_check(const uint8_t* section, size_t size, uint8_t table_id,
                      uint32_t min_section_length, size_t* total)
{
    const size_t t = svc_section_total(section, size);
    if (t == 0)
        return hek_err::SVC_SECTION_SHORT;
    if (section[0] != table_id)
        return hek_err::SVC_WRONG_TABLE;
    if (t < min_section_length + 3 || t > size)
        return hek_err::SVC_SECTION_SHORT;
    if (crc32_mpeg2(section, t, CRC32_MPEG2_INIT) != 0)
        return hek_err::SVC_BAD_CRC;
    if (total)
        *total = t;
    return hek_err::OK;
}

svc_sections* svc_sections_new(uint8_t table_id)
{
    auto* c = static_cast<svc_sections*>(std::calloc(1, sizeof(svc_sections)));
    if (!c)
        return nullptr;
    c->magic = SVC_SECTIONS_MAGIC;
    c->table_id = table_id;
    return c;
}

int svc_sections_free(svc_sections* c)
{
    if (!c)
        return hek_err::OK;
    if (c->magic != SVC_SECTIONS_MAGIC)
        return hek_err::BAD_ARGUMENT;
    for (uint8_t* s : c->sections)
        std::free(s);
    c->magic = 0;
    std::free(c);
    return hek_err::OK;
}

bool svc_sections_complete(const svc_sections* c)
{
    return c && c->magic == SVC_SECTIONS_MAGIC && c->count != 0 && c->count == c->expected;
}

bool svc_sections_add(svc_sections* c, const uint8_t* section, size_t size)
{
    if (!c || c->magic != SVC_SECTIONS_MAGIC || !section)
        return false;
    const size_t total = svc_section_total(section, size);
    if (total <= 11 || total > size)
        return false;
    const uint8_t num = section[6];
    const uint8_t last = section[7];
    const uint8_t version = (section[5] >> 1) & 0x1F;
    if (last < num || crc32_mpeg2(section, total, CRC32_MPEG2_INIT) != 0 ||
        section[0] != c->table_id)
        return false;
    // One table version at a time: a section of another version or size belongs elsewhere.
    if (c->count != 0 && (version != c->version || last + 1 != c->expected))
        return false;
    if (c->count == 0) {
        c->version = version;
        c->expected = uint16_t(last + 1);
    }
    if (!c->sections[num]) {
        auto* copy = alloc_section(total);
        if (!copy)
            return false;
        std::memcpy(copy, section, total);
        c->sections[num] = copy;
        c->lengths[num] = uint16_t(total);
        ++c->count;
    }
    return c->count == c->expected;
}

svc_tables* svc_tables_new()
{
    auto* t = static_cast<svc_tables*>(std::calloc(1, sizeof(svc_tables)));
    if (t)
        t->magic = SVC_TABLES_MAGIC;
    return t;
}

int svc_tables_free(svc_tables* t)
{
    if (!t)
        return hek_err::OK;
    if (t->magic != SVC_TABLES_MAGIC)
        return hek_err::BAD_ARGUMENT;
    svc_sections_free(t->pat);
    svc_sections_free(t->sdt);
    svc_sections_free(t->cat);
    svc_sections_free(t->nit_actual);
    svc_sections_free(t->nit_other);
    for (uint32_t i = 0; i < t->pmt_count; ++i)
        std::free(t->pmts[i]);
    std::free(t->pmts);
    std::free(t->pmt_lengths);
    t->magic = 0;
    std::free(t);
    return hek_err::OK;
}

namespace {

bool reserve_pmts(svc_tables* t, uint32_t capacity)
{
    if (capacity <= t->pmt_capacity)
        return true;
    auto* p = static_cast<uint8_t**>(std::realloc(t->pmts, capacity * sizeof(uint8_t*)));
    if (!p)
        return false;
    t->pmts = p;
    auto* l = static_cast<uint16_t*>(std::realloc(t->pmt_lengths, capacity * sizeof(uint16_t)));
    if (!l)
        return false;
    t->pmt_lengths = l;
    t->pmt_capacity = capacity;
    return true;
}

}  // namespace

int svc_tables_add_pmt(svc_tables* t, const uint8_t* section, size_t size)
{
    if (!t || t->magic != SVC_TABLES_MAGIC)
        return hek_err::BAD_ARGUMENT;
    const size_t total = svc_section_total(section, size);
    if (total == 0 || total > size)
        return hek_err::SVC_SECTION_SHORT;
    if (t->pmt_count == t->pmt_capacity && !reserve_pmts(t, t->pmt_capacity * 2 + 8))
        return hek_err::OUT_OF_MEMORY;
    uint8_t* copy = alloc_section(total);
    if (!copy)
        return hek_err::OUT_OF_MEMORY;
    std::memcpy(copy, section, total);
    t->pmts[t->pmt_count] = copy;
    t->pmt_lengths[t->pmt_count] = uint16_t(total);
    ++t->pmt_count;
    return hek_err::OK;
}

// ---- Builders ----

int svc_pat_build(const svc_list* list, svc_sections** out)
{
    if (!out)
        return hek_err::BAD_ARGUMENT;
    *out = nullptr;
    if (!valid_list(list))
        return hek_err::BAD_ARGUMENT;
    std::vector<const svc_service*> enabled;
    for (const clist_item* i = list->services; i; i = clist_next(i)) {
        const svc_service* s = svc_item_service(i);
        if (!s)
            return hek_err::SVC_NO_SERVS;
        if (s->uf & SVC_UF_ENABLED)
            enabled.push_back(s);
    }
    const size_t entries = enabled.size() + 1;
    const size_t nsec = (entries + 252) / 253;
    if (nsec > 256)
        return hek_err::SVC_PAT_TOO_MANY;
    svc_sections* c = svc_sections_new(SVC_TID_PAT);
    if (!c)
        return hek_err::OUT_OF_MEMORY;
    size_t next = 0;  // entry index, the network entry being 0
    for (size_t i = 0; i < nsec; ++i) {
        const size_t k = std::min<size_t>(253, entries - next);
        const size_t total = 4 * k + 12;
        uint8_t* sec = alloc_section(total);
        if (!sec) {
            svc_sections_free(c);
            return hek_err::OUT_OF_MEMORY;
        }
        writer w{sec};
        w.u8(SVC_TID_PAT);
        w.len12(0xB0, uint32_t(4 * k + 9));
        w.u16(list->ts_id);
        w.u8(version_byte(list->pat_vn));
        w.u8(uint32_t(i));
        w.u8(uint32_t(nsec - 1));
        for (size_t e = 0; e < k; ++e, ++next) {
            if (next == 0) {
                w.u16(0);
                w.pid13(0x0010);
            } else {
                w.u16(enabled[next - 1]->pn);
                w.pid13(enabled[next - 1]->pmt_p);
            }
        }
        close_section(sec, w);
        take_built(c, sec, total);
    }
    return finish_collection(c, out, hek_err::SVC_NOT_MADE);
}

int svc_pmt_build(const svc_service* s, uint8_t** out, size_t* length)
{
    if (!out || !length)
        return hek_err::BAD_ARGUMENT;
    *out = nullptr;
    *length = 0;
    if (!s || s->magic != SVC_SERVICE_MAGIC)
        return hek_err::BAD_ARGUMENT;
    uint32_t info = 0;
    if (s->pmt_descs && (svc_descs_size(s->pmt_descs, &info) != hek_err::OK || info == 0))
        return hek_err::SVC_PMT_DESCS_EMPTY;
    uint32_t loop = 0;
    for (const clist_item* i = s->streams; i; i = clist_next(i)) {
        const svc_stream* st = svc_item_stream(i);
        if (!st)
            return hek_err::SVC_NO_SERVICE;
        if (!(st->uf & SVC_UF_ENABLED))
            continue;
        uint32_t es = 0;
        int rc = svc_descs_size(st->descs, &es);
        if (rc != hek_err::OK)
            return rc;
        if (es > SVC_MAX_DESC_LOOP)
            return hek_err::SVC_DESC_TOO_LONG;
        loop += 5 + es;
        if (loop > SVC_PSI_MAX_SECTION)
            return hek_err::SVC_PMT_TOO_LONG;
    }
    const uint32_t total = 16 + info + loop;
    if (total > SVC_PSI_MAX_SECTION)
        return hek_err::SVC_PMT_TOO_LONG;
    uint8_t* sec = alloc_section(total);
    if (!sec)
        return hek_err::OUT_OF_MEMORY;
    writer w{sec};
    w.u8(SVC_TID_PMT);
    w.len12(0xB0, total - 3);
    w.u16(s->pn);
    w.u8(version_byte(s->pmt_vn));
    w.u8(0);
    w.u8(0);
    w.pid13(s->pcr_p == 0 || s->pcr_p > dvb_null_pid ? dvb_null_pid : s->pcr_p);
    w.len12(0xF0, info);
    w.descs(s->pmt_descs);
    for (const clist_item* i = s->streams; i; i = clist_next(i)) {
        const svc_stream* st = svc_item_stream(i);
        if (!(st->uf & SVC_UF_ENABLED))
            continue;
        uint32_t es = 0;
        svc_descs_size(st->descs, &es);
        w.u8(st->tp & 0xFF);
        w.pid13(st->pid);
        w.len12(0xF0, es);
        w.descs(st->descs);
    }
    close_section(sec, w);
    *out = sec;
    *length = total;
    return hek_err::OK;
}

int svc_sdt_build(const svc_list* list, svc_sections** out)
{
    if (!out)
        return hek_err::BAD_ARGUMENT;
    *out = nullptr;
    if (!valid_list(list))
        return hek_err::BAD_ARGUMENT;
    constexpr uint32_t kMaxLoop = 1009;
    struct entry {
        const svc_service* s;
        uint32_t descs;
    };
    std::vector<entry> entries;
    std::vector<uint32_t> loops{0};  // service loop bytes per section
    std::vector<size_t> firsts{0};
    for (const clist_item* i = list->services; i; i = clist_next(i)) {
        const svc_service* s = svc_item_service(i);
        if (!s)
            return hek_err::SVC_NO_SERVS;
        if (!(s->uf & SVC_UF_ENABLED))
            continue;
        uint32_t d = 0;
        if (svc_descs_size(s->sdt_descs, &d) != hek_err::OK)
            return hek_err::SVC_NO_SERVICE;
        if (5 + d > kMaxLoop)
            return hek_err::SVC_SDT_ENTRY_TOO_LONG;
        if (loops.back() + 5 + d > kMaxLoop) {
            loops.push_back(0);
            firsts.push_back(entries.size());
        }
        loops.back() += 5 + d;
        entries.push_back({s, d});
    }
    if (loops.size() > 256)
        return hek_err::SVC_SDT_TOO_MANY;
    svc_sections* c = svc_sections_new(SVC_TID_SDT_ACTUAL);
    if (!c)
        return hek_err::OUT_OF_MEMORY;
    firsts.push_back(entries.size());
    for (size_t i = 0; i < loops.size(); ++i) {
        const size_t total = loops[i] + 15;
        uint8_t* sec = alloc_section(total);
        if (!sec) {
            svc_sections_free(c);
            return hek_err::OUT_OF_MEMORY;
        }
        writer w{sec};
        w.u8(SVC_TID_SDT_ACTUAL);
        w.len12(0xF0, loops[i] + 12);
        w.u16(list->ts_id);
        w.u8(version_byte(list->sdt_vn));
        w.u8(uint32_t(i));
        w.u8(uint32_t(loops.size() - 1));
        w.u16(list->org_net_id);
        w.u8(0xFF);
        for (size_t e = firsts[i]; e < firsts[i + 1]; ++e) {
            const svc_service* s = entries[e].s;
            w.u16(s->pn);
            w.u8(0xFC | (s->sdt_f_esh ? 2 : 0) | (s->sdt_f_epf ? 1 : 0));
            w.u16(uint32_t(uint8_t(s->sdt_rst << 5) | (s->sdt_f_cp ? 0x10 : 0)) << 8 |
                  entries[e].descs);
            w.descs(s->sdt_descs);
        }
        close_section(sec, w);
        take_built(c, sec, total);
    }
    return finish_collection(c, out, hek_err::SVC_NOT_MADE);
}

int svc_cat_build(const svc_cat* cat, svc_sections** out)
{
    if (!out)
        return hek_err::BAD_ARGUMENT;
    *out = nullptr;
    if (!as_cat(cat))
        return hek_err::BAD_ARGUMENT;
    constexpr uint32_t kMaxDescs = 1012;
    std::vector<uint32_t> bytes{0};
    std::vector<const clist_item*> firsts{cat->descs};
    for (const clist_item* i = cat->descs; i; i = clist_next(i)) {
        const svc_desc* d = svc_item_desc(i);
        if (!d)
            return hek_err::BAD_ARGUMENT;
        const uint32_t n = d->length + 2u;
        if (bytes.back() + n > kMaxDescs && bytes.back() > 0) {
            bytes.push_back(0);
            firsts.push_back(i);
        }
        bytes.back() += n;
    }
    if (bytes.size() >= 256)
        return hek_err::SVC_CAT_TOO_MANY;
    svc_sections* c = svc_sections_new(SVC_TID_CAT);
    if (!c)
        return hek_err::OUT_OF_MEMORY;
    firsts.push_back(nullptr);
    for (size_t s = 0; s < bytes.size(); ++s) {
        const size_t total = bytes[s] + 12;
        uint8_t* sec = alloc_section(total);
        if (!sec) {
            svc_sections_free(c);
            return hek_err::OUT_OF_MEMORY;
        }
        writer w{sec};
        w.u8(SVC_TID_CAT);
        w.len12(0xB0, bytes[s] + 9);
        w.u16(0xFFFF);
        w.u8(version_byte(cat->cat_vn));
        w.u8(uint32_t(s));
        w.u8(uint32_t(bytes.size() - 1));
        for (const clist_item* i = firsts[s]; i != firsts[s + 1]; i = clist_next(i)) {
            const svc_desc* d = svc_item_desc(i);
            std::memcpy(w.p, &d->tag, d->length + 2u);
            w.p += d->length + 2u;
        }
        close_section(sec, w);
        take_built(c, sec, total);
    }
    return finish_collection(c, out, hek_err::UNSPECIFIED);
}

int svc_nit_build(const svc_nit* nit, uint8_t table_id, svc_sections** out)
{
    if (!out)
        return hek_err::BAD_ARGUMENT;
    *out = nullptr;
    if (!nit || nit->magic != SVC_NIT_MAGIC)
        return hek_err::BAD_ARGUMENT;
    constexpr uint32_t kMaxBody = 1012;
    constexpr uint32_t kMaxTransportDescs = 4095;
    const uint32_t net = loose_descs_size(nit->descs);
    uint32_t loop = 0;
    for (const clist_item* i = nit->transports; i; i = clist_next(i)) {
        const svc_transport* t = svc_item_transport(i);
        if (!t)
            continue;
        const uint32_t d = loose_descs_size(t->descs);
        if (d <= kMaxTransportDescs)
            loop += 6 + d;
    }
    if (net > 0x0FFF || loop > 0x0FFF)
        return hek_err::DATA_TOO_LONG;
    const uint32_t body = 4 + net + loop;
    if (body > kMaxBody)
        return hek_err::DATA_TOO_LONG;
    const size_t total = body + 12;
    uint8_t* sec = alloc_section(total);
    if (!sec)
        return hek_err::OUT_OF_MEMORY;
    writer w{sec};
    w.u8(table_id);
    w.len12(0xF0, body + 9);
    w.u16(nit->net_id);
    w.u8(version_byte(nit->nit_vn));
    w.u8(0);
    w.u8(0);
    w.len12(0xF0, net);
    w.descs(nit->descs);
    w.len12(0xF0, loop);
    for (const clist_item* i = nit->transports; i; i = clist_next(i)) {
        const svc_transport* t = svc_item_transport(i);
        if (!t)
            continue;
        const uint32_t d = loose_descs_size(t->descs);
        if (d > kMaxTransportDescs)
            continue;
        w.u16(t->ts_id);
        w.u16(t->org_net_id);
        w.len12(0xF0, d);
        w.descs(t->descs);
    }
    if (size_t(w.p - sec) != total - 4) {
        std::free(sec);
        return hek_err::INVALID_CONTENT;
    }
    close_section(sec, w);
    svc_sections* c = svc_sections_new(table_id);
    if (!c) {
        std::free(sec);
        return hek_err::OUT_OF_MEMORY;
    }
    take_built(c, sec, total);
    return finish_collection(c, out, hek_err::SVC_NOT_MADE);
}

int svc_tables_build(const svc_list* list, svc_tables** out)
{
    if (!out)
        return hek_err::BAD_ARGUMENT;
    *out = nullptr;
    if (!valid_list(list))
        return hek_err::BAD_ARGUMENT;
    svc_tables* t = svc_tables_new();
    if (!t)
        return hek_err::OUT_OF_MEMORY;
    auto fail = [t](int rc) {
        svc_tables_free(t);
        return rc;
    };
    const int n = clist_count(list->services);
    if (n > 0 && !reserve_pmts(t, uint32_t(n)))
        return fail(hek_err::OUT_OF_MEMORY);
    for (const clist_item* i = list->services; i; i = clist_next(i)) {
        const svc_service* s = svc_item_service(i);
        if (!s)
            return fail(hek_err::SVC_NO_SERVS);
        if (!(s->uf & SVC_UF_ENABLED))
            continue;
        uint8_t* sec = nullptr;
        size_t len = 0;
        int rc = svc_pmt_build(s, &sec, &len);
        if (rc != hek_err::OK)
            return fail(rc);
        t->pmts[t->pmt_count] = sec;
        t->pmt_lengths[t->pmt_count] = uint16_t(len);
        ++t->pmt_count;
    }
    int rc = svc_pat_build(list, &t->pat);
    if (rc == hek_err::OK)
        rc = svc_sdt_build(list, &t->sdt);
    if (rc != hek_err::OK)
        return fail(rc);
    // Optional tables: one that cannot be built is simply absent.
    if (list->cat)
        svc_cat_build(list->cat, &t->cat);
    if (list->nit_actual)
        svc_nit_build(list->nit_actual, SVC_TID_NIT_ACTUAL, &t->nit_actual);
    if (list->nit_other)
        svc_nit_build(list->nit_other, SVC_TID_NIT_OTHER, &t->nit_other);
    *out = t;
    return hek_err::OK;
}

// ---- Readers ----

namespace {

// While a whole table set is read, services are found by number through an index instead of a
// walk of the list, which would make reading a large stream quadratic.
struct service_index {
    svc_service* by_pn[65536];
};

int get_service(svc_list* list, uint16_t pn, service_index* index, svc_service** out)
{
    if (!index)
        return svc_get_service(&list->services, pn, out);
    if ((*out = index->by_pn[pn]))
        return hek_err::OK;
    // Not in the index, so not in the list: made and put first, as svc_get_service does.
    clist_item* none = nullptr;
    int rc = svc_get_service(&none, pn, out);
    if (rc != hek_err::OK)
        return rc;
    none->next = list->services;
    if (list->services)
        list->services->prev = none;
    list->services = none;
    index->by_pn[pn] = *out;
    return hek_err::OK;
}

int pat_read(svc_list* list, const uint8_t* section, size_t size, service_index* index);
int sdt_read(svc_list* list, const uint8_t* section, size_t size, service_index* index);
int pmt_read(svc_list* list, const uint8_t* section, size_t size, service_index* index);

}  // namespace

int svc_pat_read(svc_list* list, const uint8_t* section, size_t size)
{
    return pat_read(list, section, size, nullptr);
}

int svc_sdt_read(svc_list* list, const uint8_t* section, size_t size)
{
    return sdt_read(list, section, size, nullptr);
}

int svc_pmt_read(svc_list* list, const uint8_t* section, size_t size)
{
    return pmt_read(list, section, size, nullptr);
}

namespace {

int pat_read(svc_list* list, const uint8_t* section, size_t size, service_index* index)
{
    if (!valid_list(list))
        return hek_err::BAD_ARGUMENT;
    size_t total = 0;
    // Room for the header and the CRC at least.
    int rc = svc_section_check(section, size, SVC_TID_PAT, 9, &total);
    if (rc != hek_err::OK)
        return rc;
    if (total % 4 != 0)
        return hek_err::SVC_SECTION_SHORT;
    list->ts_id = get_u16_be(section + 3);
    list->pat_vn = (section[5] >> 1) & 0x1F;
    for (size_t p = 8; p + 4 <= total - 4; p += 4) {
        const uint16_t pn = get_u16_be(section + p);
        if (pn == 0)
            continue;
        svc_service* s = nullptr;
        rc = get_service(list, pn, index, &s);
        if (rc != hek_err::OK)
            return rc;
        s->pmt_p = get_u16_be(section + p + 2) & 0x1FFF;
    }
    return hek_err::OK;
}

int sdt_read(svc_list* list, const uint8_t* section, size_t size, service_index* index)
{
    if (!valid_list(list))
        return hek_err::BAD_ARGUMENT;
    size_t total = 0;
    int rc = svc_section_check(section, size, SVC_TID_SDT_ACTUAL, 12, &total);
    if (rc != hek_err::OK)
        return rc;
    struct entry {
        uint16_t sid;
        uint8_t esh, epf, rst, cp;
        clist_item* descs;
    };
    std::vector<entry> entries;
    auto drop = [&entries](int code) {
        for (entry& e : entries)
            svc_descs_free(e.descs);
        return code;
    };
    cursor c{section + 11, total - 15};
    while (c.left > 0) {
        if (c.left < 5)
            return drop(hek_err::LIST_OVERRUN);
        const uint8_t* p = c.p;
        const uint32_t dll = get_u16_be(p + 3) & 0x0FFF;
        if (dll > SVC_MAX_DESC_LOOP)
            return drop(hek_err::SVC_LOOP_TOO_LONG);
        entry e{get_u16_be(p), uint8_t((p[2] >> 1) & 1), uint8_t(p[2] & 1),
                uint8_t(std::min(p[3] >> 5, 5)), uint8_t((p[3] >> 4) & 1), nullptr};
        c.take(5);
        rc = svc_descs_parse(c.p, uint32_t(c.left), dll, &e.descs);
        if (rc != hek_err::OK)
            return drop(rc == hek_err::BSTREAM_NO_STREAM ? hek_err::LIST_OVERRUN : rc);
        entries.push_back(e);
        c.take(dll);
    }
    const uint16_t ts_id = get_u16_be(section + 3);
    const uint16_t onid = get_u16_be(section + 8);
    list->ts_id = ts_id;
    list->sdt_vn = (section[5] >> 1) & 0x1F;
    list->org_net_id = onid;
    for (size_t k = 0; k < entries.size(); ++k) {
        entry& e = entries[k];
        svc_service* s = nullptr;
        rc = get_service(list, e.sid, index, &s);
        if (rc != hek_err::OK)
            return drop(rc);  // entries taken so far hold no descriptors any more
        s->ts_id = ts_id;
        s->org_net_id = onid;
        s->sdt_f_esh = e.esh;
        s->sdt_f_epf = e.epf;
        s->sdt_rst = e.rst;
        s->sdt_f_cp = e.cp;
        svc_descs_free(s->sdt_descs);
        s->sdt_descs = e.descs;
        e.descs = nullptr;
    }
    return hek_err::OK;
}

int pmt_read(svc_list* list, const uint8_t* section, size_t size, service_index* index)
{
    if (!valid_list(list))
        return hek_err::BAD_ARGUMENT;
    size_t total = 0;
    int rc = svc_section_check(section, size, SVC_TID_PMT, 13, &total);
    if (rc != hek_err::OK)
        return rc;
    const uint16_t pn = get_u16_be(section + 3);
    const uint8_t vn = (section[5] >> 1) & 0x1F;
    const uint16_t pcr = get_u16_be(section + 8) & 0x1FFF;
    const uint32_t pil = get_u16_be(section + 10) & 0x0FFF;
    cursor c{section + 12, total - 16};
    if (pil > c.left)
        return hek_err::SVC_BAD_BODY;
    clist_item* info = nullptr;
    if (svc_descs_parse(c.p, pil, pil, &info) != hek_err::OK)
        return hek_err::SVC_BAD_BODY;
    c.take(pil);
    std::vector<read_stream> streams;
    auto fail = [&](int code) {
        svc_descs_free(info);
        free_read_streams(streams);
        return code;
    };
    while (c.left > 0) {
        if (c.left < 5)
            return fail(hek_err::SVC_BAD_BODY);
        const uint32_t es = get_u16_be(c.p + 3) & 0x0FFF;
        if (es > SVC_MAX_DESC_LOOP)
            return fail(hek_err::SVC_LOOP_TOO_LONG);
        read_stream st{c.p[0], uint16_t(get_u16_be(c.p + 1) & 0x1FFF), nullptr};
        c.take(5);
        if (es > c.left || svc_descs_parse(c.p, es, es, &st.descs) != hek_err::OK)
            return fail(hek_err::SVC_BAD_BODY);
        streams.push_back(st);
        c.take(es);
    }
    svc_service* s = nullptr;
    rc = get_service(list, pn, index, &s);
    if (rc != hek_err::OK)
        return fail(rc);
    s->pcr_p = pcr;
    s->pmt_vn = vn;
    svc_descs_free(s->pmt_descs);
    s->pmt_descs = info;
    info = nullptr;
    const bool merge = s->streams != nullptr;
    for (read_stream& r : streams) {
        svc_stream* st = nullptr;
        if (merge) {
            rc = svc_get_stream(&s->streams, r.pid, &st);
        } else {
            st = svc_stream_new(0, r.pid, nullptr);
            rc = st ? svc_list_append(&s->streams, st) : hek_err::OUT_OF_MEMORY;
            if (rc != hek_err::OK)
                svc_stream_free(st);
        }
        if (rc != hek_err::OK)
            return fail(rc);
        st->tp = r.tp;
        svc_descs_free(st->descs);
        st->descs = r.descs;
        r.descs = nullptr;
    }
    return hek_err::OK;
}

}  // namespace

int svc_cat_from_sections(const svc_sections* c, svc_cat** out)
{
    if (!out)
        return hek_err::BAD_ARGUMENT;
    *out = nullptr;
    if (!svc_sections_complete(c))
        return hek_err::SVC_INCOMPLETE;
    svc_cat* cat = svc_cat_new();
    if (!cat)
        return hek_err::OUT_OF_MEMORY;
    cat->cat_vn = c->version;
    for (unsigned i = 0; i < c->expected; ++i) {
        const uint8_t* sec = c->sections[i];
        size_t total = 0;
        if (svc_section_check(sec, c->lengths[i], SVC_TID_CAT, 9, &total) != hek_err::OK)
            continue;
        const uint32_t n = uint32_t(total - 12);
        clist_item* d = nullptr;
        if (n == 0 || svc_descs_parse(sec + 8, n, n, &d) != hek_err::OK)
            continue;
        if (!cat->descs)
            cat->descs = d;
        else
            clist_append(cat->descs, d);
    }
    *out = cat;
    return hek_err::OK;
}

namespace {

// One NIT section's network descriptors and transports; 0 or the code that refuses it.
int read_nit_section(const uint8_t* sec, size_t size, uint8_t table_id, uint16_t* net_id,
                     clist_item** descs, clist_item** transports)
{
    *descs = nullptr;
    *transports = nullptr;
    size_t total = 0;
    int rc = svc_section_check(sec, size, table_id, 9, &total);
    if (rc != hek_err::OK)
        return rc;
    if (total < 16)
        return hek_err::SVC_BAD_BODY;
    *net_id = get_u16_be(sec + 3);
    cursor c{sec + 8, total - 12};
    const uint32_t ndl = get_u16_be(c.p) & 0x0FFF;
    c.take(2);
    if (ndl + 2 > c.left || svc_descs_parse(c.p, ndl, ndl, descs) != hek_err::OK)
        return hek_err::SVC_BAD_BODY;
    c.take(ndl);
    const uint32_t tsl = get_u16_be(c.p) & 0x0FFF;
    c.take(2);
    rc = tsl == c.left ? hek_err::OK : hek_err::SVC_BAD_BODY;
    while (rc == hek_err::OK && c.left > 0) {
        if (c.left < 6) {
            rc = hek_err::SVC_BAD_BODY;
            break;
        }
        const uint32_t tdl = get_u16_be(c.p + 4) & 0x0FFF;
        svc_transport* t = svc_transport_new();
        if (!t) {
            rc = hek_err::OUT_OF_MEMORY;
            break;
        }
        t->ts_id = get_u16_be(c.p);
        t->org_net_id = get_u16_be(c.p + 2);
        c.take(6);
        if (tdl > c.left || svc_descs_parse(c.p, tdl, tdl, &t->descs) != hek_err::OK ||
            svc_list_append(transports, t) != hek_err::OK) {
            svc_transport_free(t);
            rc = hek_err::SVC_BAD_BODY;
            break;
        }
        c.take(tdl);
    }
    if (rc != hek_err::OK) {
        svc_descs_free(*descs);
        svc_transports_free(*transports);
        *descs = nullptr;
        *transports = nullptr;
    }
    return rc;
}

void append_list(clist_item** list, clist_item* more)
{
    if (!more)
        return;
    if (!*list)
        *list = more;
    else
        clist_append(*list, more);
}

}  // namespace

int svc_nit_from_sections(const svc_sections* c, svc_nit** out)
{
    if (!out)
        return hek_err::BAD_ARGUMENT;
    *out = nullptr;
    if (!svc_sections_complete(c))
        return hek_err::SVC_INCOMPLETE;
    svc_nit* nit = svc_nit_new();
    if (!nit)
        return hek_err::OUT_OF_MEMORY;
    nit->nit_vn = c->version;
    for (unsigned i = 0; i < c->expected; ++i) {
        clist_item* descs = nullptr;
        clist_item* transports = nullptr;
        uint16_t net_id = 0;
        if (read_nit_section(c->sections[i], c->lengths[i], c->table_id, &net_id, &descs,
                             &transports) != hek_err::OK)
            continue;
        nit->net_id = net_id;
        append_list(&nit->descs, descs);
        append_list(&nit->transports, transports);
    }
    *out = nit;
    return hek_err::OK;
}

int svc_list_from_tables(const svc_tables* t, svc_list** out)
{
    if (!out)
        return hek_err::BAD_ARGUMENT;
    *out = nullptr;
    if (!t || t->magic != SVC_TABLES_MAGIC)
        return hek_err::BAD_ARGUMENT;
    svc_list* list = svc_list_new(0, 0, nullptr);
    if (!list)
        return hek_err::SVC_NOT_MADE;
    auto* index = static_cast<service_index*>(std::calloc(1, sizeof(service_index)));
    if (!index) {
        svc_list_free(list);
        return hek_err::OUT_OF_MEMORY;
    }
    auto fail = [list, index](int rc) {
        svc_list_free(list);
        std::free(index);
        return rc;
    };
    if (svc_sections_complete(t->pat)) {
        for (unsigned i = 0; i < t->pat->expected; ++i) {
            if (!t->pat->sections[i])
                return fail(hek_err::SVC_INCOMPLETE);
            pat_read(list, t->pat->sections[i], t->pat->lengths[i], index);
        }
    }
    if (svc_sections_complete(t->sdt)) {
        for (unsigned i = 0; i < t->sdt->expected; ++i)
            sdt_read(list, t->sdt->sections[i], t->sdt->lengths[i], index);
    }
    for (uint32_t i = 0; i < t->pmt_count; ++i) {
        int rc = pmt_read(list, t->pmts[i], t->pmt_lengths[i], index);
        if (rc != hek_err::OK)
            return fail(rc);
    }
    if (svc_sections_complete(t->nit_actual))
        svc_nit_from_sections(t->nit_actual, &list->nit_actual);
    if (svc_sections_complete(t->nit_other))
        svc_nit_from_sections(t->nit_other, &list->nit_other);
    if (svc_sections_complete(t->cat))
        svc_cat_from_sections(t->cat, &list->cat);
    std::free(index);
    *out = list;
    return hek_err::OK;
}
