/*
 * Turns PAT, SDT and PMT sections into entries of a service list, and complete CAT and NIT
 * collections into records of their own. A section has to pass svc_section_check before its body
 * is parsed through a cursor. The SDT and PMT readers gather their loops in temporary vectors and
 * touch the list only after the whole body has parsed; descriptor chains then move into the model,
 * and the source pointer is nulled so that cleanup frees only what was not moved.
 * svc_list_from_tables reads a stored set in the order PAT, SDT, PMT, NIT, CAT, with one index of
 * services shared by the first three.
 */
#include "core/service/svc_sections.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/byte_cursor.h"
#include "core/service/svc_sections_impl.h"

using svc_sections_impl::valid_list;

namespace {

using svc_sections_impl::get_loop_length;
using svc_sections_impl::kPidBits;
using svc_sections_impl::section_body;
using svc_sections_impl::section_header;

// One stream entry of a PMT, held until the whole section has parsed. It has no destructor, so
// whoever holds the vector must either move descs on or free it.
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
    // One slot for each 16-bit service number, null until that service is made. With 8-byte
    // pointers this is 512 KiB, so it belongs on the heap and not on the stack.
    svc_service* by_pn[65536];
};

// Without an index the list itself is searched. With one, the slot alone decides, so the index
// must know every service already in the list, or a second service with the same number would be
// made.
int get_service(svc_list* list, uint16_t pn, service_index* index, svc_service** out)
{
    if (!index)
        return svc_get_service(&list->services, pn, out);
    if ((*out = index->by_pn[pn]))
        return hek_err::OK;
    // Not in the index, so not in the list: made and put first, as svc_get_service does.
    clist_item* none = nullptr;
    // Called on an empty local list, this has nothing to walk, and it leaves the one new node in
    // `none`.
    int rc = svc_get_service(&none, pn, out);
    if (rc != hek_err::OK)
        return rc;
    // Both link directions are set before the head moves. New services go in front, so numbers 1,
    // 2, 3 met in that order end up as 3, 2, 1.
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

// Like the SDT and PMT entry points below, this passes no index, so the list may already hold
// services from elsewhere.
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
    // Eight header bytes, four for each entry and four of CRC make a multiple of four: three
    // programs give 8 + 12 + 4 = 24. Other lengths are refused before the list is touched.
    if (total % 4 != 0)
        return hek_err::SVC_SECTION_SHORT;
    section_header h;
    ByteReader in = section_body(section, total, &h);
    list->ts_id = h.id;
    list->pat_vn = h.version;
    // The body is whole entries: the length was checked above.
    while (!in.at_end()) {
        const uint16_t pn = in.get_u16();
        const uint16_t pid = in.get_u16() & kPidBits;
        // Program number 0 gives the network PID and not a PMT PID, so no service is made for it.
        if (pn == 0)
            continue;
        svc_service* s = nullptr;
        rc = get_service(list, pn, index, &s);
        if (rc != hek_err::OK)
            return rc;
        s->pmt_p = pid;
    }
    return hek_err::OK;
}

// Works in two passes: the first parses every entry into a vector, the second finds or makes the
// services and fills them. A malformed entry therefore ends the read while the list is still as it
// was.
int sdt_read(svc_list* list, const uint8_t* section, size_t size, service_index* index)
{
    if (!valid_list(list))
        return hek_err::BAD_ARGUMENT;
    size_t total = 0;
    // The minimum of 12 counts the bytes after the length field: five of header, three of fixed
    // SDT fields and four of CRC.
    int rc = svc_section_check(section, size, SVC_TID_SDT_ACTUAL, 12, &total);
    if (rc != hek_err::OK)
        return rc;
    struct entry {
        uint16_t sid;
        uint8_t esh, epf, rst, cp;
        clist_item* descs;
    };
    std::vector<entry> entries;
    // Frees the chains still held by the entries and hands the code back, so a failing path is a
    // single return. It captures by reference and so sees entries added later.
    auto drop = [&entries](int code) {
        for (entry& e : entries)
            svc_descs_free(e.descs);
        return code;
    };
    section_header h;
    ByteReader in = section_body(section, total, &h);
    const uint16_t onid = in.get_u16();
    in.skip(1);
    while (!in.at_end()) {
        // The fixed part of an entry is five bytes: two of service id, one of flags, two of status
        // and loop length.
        if (in.remaining() < 5)
            return drop(hek_err::LIST_OVERRUN);
        entry e{};
        e.sid = in.get_u16();
        in.skip_bits(6);
        e.esh = uint8_t(in.get_bits(1));
        e.epf = uint8_t(in.get_bits(1));
        // Three bits can hold 0 to 7; 6 and 7 are stored as 5, lower values as they are.
        e.rst = uint8_t(std::min(in.get_bits(3), 5u));
        e.cp = uint8_t(in.get_bits(1));
        const uint32_t dll = in.get_bits(12);
        if (dll > SVC_MAX_DESC_LOOP)
            return drop(hek_err::SVC_LOOP_TOO_LONG);
        // This also moves `in` past the descriptors to the next entry. A length beyond the body
        // shows up in ok(), which is tested before the bytes are parsed.
        const ByteReader loop = in.sub(dll);
        if (!in.ok())
            return drop(hek_err::LIST_OVERRUN);
        rc = svc_descs_parse(loop.here(), dll, dll, &e.descs);
        // One parser code is reported as LIST_OVERRUN, the same as a cut-off entry; the others
        // pass through unchanged.
        if (rc != hek_err::OK)
            return drop(rc == hek_err::BSTREAM_NO_STREAM ? hek_err::LIST_OVERRUN : rc);
        entries.push_back(e);
    }
    const uint16_t ts_id = h.id;
    list->ts_id = ts_id;
    list->sdt_vn = h.version;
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
        // A repeated SDT replaces the service's descriptors and does not add to them, so the old
        // chain goes first.
        svc_descs_free(s->sdt_descs);
        s->sdt_descs = e.descs;
        // The service owns the chain now. If this pointer stayed, a failure on a later entry would
        // free it through drop while the service still uses it.
        e.descs = nullptr;
    }
    return hek_err::OK;
}

// Parses the program descriptors and all streams first, then looks up the service, so a malformed
// body neither creates a service nor alters one.
int pmt_read(svc_list* list, const uint8_t* section, size_t size, service_index* index)
{
    if (!valid_list(list))
        return hek_err::BAD_ARGUMENT;
    size_t total = 0;
    // Thirteen is five header bytes, two for the PCR PID, two for the program info length and four
    // of CRC, with both loops empty.
    int rc = svc_section_check(section, size, SVC_TID_PMT, 13, &total);
    if (rc != hek_err::OK)
        return rc;
    section_header h;
    ByteReader in = section_body(section, total, &h);
    const uint16_t pn = h.id;
    const uint8_t vn = h.version;
    in.skip_bits(3);
    const uint16_t pcr = uint16_t(in.get_bits(13));
    const uint32_t pil = get_loop_length(in);
    const ByteReader info_bytes = in.sub(pil);
    if (!in.ok())
        return hek_err::SVC_BAD_BODY;
    clist_item* info = nullptr;
    if (svc_descs_parse(info_bytes.here(), pil, pil, &info) != hek_err::OK)
        return hek_err::SVC_BAD_BODY;
    std::vector<read_stream> streams;
    // Frees whatever has not been handed over: info is nulled once the service owns it, and so is
    // each stream's descs.
    auto fail = [&](int code) {
        svc_descs_free(info);
        free_read_streams(streams);
        return code;
    };
    while (!in.at_end()) {
        if (in.remaining() < 5)
            return fail(hek_err::SVC_BAD_BODY);
        read_stream st{in.get_u8(), 0, nullptr};
        in.skip_bits(3);
        st.pid = uint16_t(in.get_bits(13));
        const uint32_t es = get_loop_length(in);
        if (es > SVC_MAX_DESC_LOOP)
            return fail(hek_err::SVC_LOOP_TOO_LONG);
        const ByteReader descs = in.sub(es);
        if (!in.ok() || svc_descs_parse(descs.here(), es, es, &st.descs) != hek_err::OK)
            return fail(hek_err::SVC_BAD_BODY);
        streams.push_back(st);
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
    // Decided once before the loop, because the first stream added makes s->streams non-null. A
    // service with no streams gets new ones appended without a search; otherwise each PID is
    // looked up among those present.
    const bool merge = s->streams != nullptr;
    svc_list_appender made(&s->streams);
    for (read_stream& r : streams) {
        svc_stream* st = nullptr;
        if (merge) {
            rc = svc_get_stream(&s->streams, r.pid, &st);
        } else {
            st = svc_stream_new(0, r.pid, nullptr);
            rc = st ? made.add(st) : hek_err::OUT_OF_MEMORY;
            // A stream that could not be added is in no list, so it has to be freed here.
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

// Joins the descriptors of all sections in section number order. A section that is empty or fails
// its check or parse is skipped, so the result can be OK with no descriptors at all.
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
        section_header h;
        const ByteReader in = section_body(sec, total, &h);
        const uint32_t n = uint32_t(in.remaining());
        clist_item* d = nullptr;
        if (n == 0 || svc_descs_parse(in.here(), n, n, &d) != hek_err::OK)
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
    // Eight header bytes, two loop lengths of two bytes each and four of CRC make 16, the size of
    // a NIT section with both loops empty.
    if (total < 16)
        return hek_err::SVC_BAD_BODY;
    section_header h;
    ByteReader in = section_body(sec, total, &h);
    *net_id = h.id;
    const uint32_t ndl = get_loop_length(in);
    const ByteReader net = in.sub(ndl);
    if (!in.ok() || svc_descs_parse(net.here(), ndl, ndl, descs) != hek_err::OK)
        return hek_err::SVC_BAD_BODY;
    const uint32_t tsl = get_loop_length(in);
    svc_list_appender loop(transports);
    // The transport loop must fill the rest of the body exactly, which lets the loop below run to
    // the end of the cursor.
    rc = in.ok() && tsl == in.remaining() ? hek_err::OK : hek_err::SVC_BAD_BODY;
    while (rc == hek_err::OK && !in.at_end()) {
        if (in.remaining() < 6) {
            rc = hek_err::SVC_BAD_BODY;
            break;
        }
        svc_transport* t = svc_transport_new();
        if (!t) {
            rc = hek_err::OUT_OF_MEMORY;
            break;
        }
        t->ts_id = in.get_u16();
        t->org_net_id = in.get_u16();
        const uint32_t tdl = get_loop_length(in);
        const ByteReader d = in.sub(tdl);
        // Adding comes last in the chain, so when any step fails the transport is not yet in the
        // list and is freed on its own.
        if (!in.ok() || svc_descs_parse(d.here(), tdl, tdl, &t->descs) != hek_err::OK ||
            loop.add(t) != hek_err::OK) {
            svc_transport_free(t);
            rc = hek_err::SVC_BAD_BODY;
            break;
        }
    }
    // Failures after the first transport is reached meet here. Transports already linked are freed
    // with the network descriptors, and both outputs go back to null, leaving the caller nothing
    // to release.
    if (rc != hek_err::OK) {
        svc_descs_free(*descs);
        svc_transports_free(*transports);
        *descs = nullptr;
        *transports = nullptr;
    }
    return rc;
}

// Takes over `more`. An empty destination adopts it as its head, since clist_append needs an
// existing node to append to.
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
        // The collection's own table_id is the one checked, so the same code serves the actual and
        // the other network. Refused sections are skipped, and net_id ends up as that of the last
        // section accepted.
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
    // calloc gives the null slots that get_service reads as "not made yet".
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
            // An empty slot in a collection that counts as complete ends the whole build, while a
            // PAT section that pat_read refuses is only passed over.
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
        // Unlike the PAT and SDT results, a PMT failure is not ignored: the list built so far is
        // freed and the caller gets the code.
        int rc = pmt_read(list, t->pmts[i], t->pmt_lengths[i], index);
        if (rc != hek_err::OK)
            return fail(rc);
    }
    // The result is not checked. The reader nulls its output before any other work, so a failure
    // leaves the list without this record and the build goes on.
    if (svc_sections_complete(t->nit_actual))
        svc_nit_from_sections(t->nit_actual, &list->nit_actual);
    if (svc_sections_complete(t->nit_other))
        svc_nit_from_sections(t->nit_other, &list->nit_other);
    if (svc_sections_complete(t->cat))
        svc_cat_from_sections(t->cat, &list->cat);
    // The index only borrows its services, which the list owns, so freeing it leaves them in
    // place.
    std::free(index);
    *out = list;
    return hek_err::OK;
}
