#include "core/service/svc_sections.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/byte_order.h"
#include "core/service/svc_sections_impl.h"

using svc_sections_impl::valid_list;

namespace {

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
