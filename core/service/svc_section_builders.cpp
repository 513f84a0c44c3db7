#include "core/service/svc_sections.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/byte_order.h"
#include "core/crc32.h"
#include "core/service/svc_sections_impl.h"

using svc_sections_impl::alloc_section;
using svc_sections_impl::reserve_pmts;
using svc_sections_impl::valid_list;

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

}  // namespace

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
    w.pid13(s->pcr_p == 0 || s->pcr_p > SVC_NO_PID ? SVC_NO_PID : s->pcr_p);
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
