/*
 * Builds the PAT, PMT, SDT, CAT and NIT sections from the service model. Each builder first walks
 * its lists to work out exact sizes, then allocates a section and writes it through a ByteWriter
 * in a second walk. close_section patches the length, adds the CRC and demands an exactly full
 * buffer, so both walks must count and skip the same items. Finished sections go into an
 * svc_sections collection, except the PMT, which is returned as bare bytes. svc_tables_build runs
 * the builders and gathers their results in one svc_tables.
 */
#include "core/service/svc_sections.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/byte_cursor.h"
#include "core/dvb_pid.h"
#include "core/crc32.h"
#include "core/service/svc_image.h"
#include "core/service/svc_sections_impl.h"

using svc_sections_impl::alloc_section;
using svc_sections_impl::reserve_pmts;
using svc_sections_impl::valid_list;

namespace {

using svc_sections_impl::kCrcSize;
using svc_sections_impl::kPidBits;
using svc_sections_impl::section_header;

// The bits in front of a section's 12-bit length: section_syntax_indicator and reserved bits,
// with the bit between them set in the SI tables.
constexpr uint32_t kPsiLengthFlags = 0xB;
constexpr uint32_t kSiLengthFlags = 0xF;
// Reserved bits in front of a descriptor loop's length and of a PID.
constexpr uint32_t kLoopFlags = 0xF;
constexpr uint32_t kPidReserved = 0xE000;

// Narrows the values to their fields: the version wraps at 32, and number and last must lie within
// 0 to 255, which the builders ensure by making at most 256 sections.
section_header header(uint8_t table_id, uint32_t id, uint32_t version, size_t number, size_t last)
{
    section_header h;
    h.table_id = table_id;
    h.id = uint16_t(id);
    h.version = uint8_t(version & 0x1F);
    h.number = uint8_t(number);
    h.last = uint8_t(last);
    return h;
}

// The header of a long section, current_next_indicator set; the length is patched when the
// section is closed.
ByteWriter::Length put_header(ByteWriter& w, const section_header& h, uint32_t flags)
{
    w.put_u8(h.table_id);
    const ByteWriter::Length length = w.open_length(12, flags);
    w.put_u16(h.id);
    w.put_u8(0xC1 | h.version << 1);  // reserved bits, version_number, current_next_indicator
    w.put_u8(h.number);
    w.put_u8(h.last);
    return length;
}

// The top three bits are always ones, so PID 0x0100 is written as 0xE100; the mask keeps a larger
// value from reaching them.
void put_pid(ByteWriter& w, uint32_t pid) { w.put_u16(kPidReserved | (pid & kPidBits)); }

// The descriptors' bytes; items holding other records are passed over.
void put_desc_bytes(ByteWriter& w, const clist_item* list)
{
    for (const clist_item* i = list; i; i = i->next) {
        if (const svc_desc* d = svc_item_desc(i))
            w.put_bytes(&d->tag, d->length + 2u);
    }
}

// A descriptor loop behind its 12-bit length.
void put_desc_loop(ByteWriter& w, const clist_item* list)
{
    const ByteWriter::Length loop = w.open_length(12, kLoopFlags);
    put_desc_bytes(w, list);
    w.close_length(loop);
}

// Sets the section's length and puts the CRC behind its bytes; false unless that fills the
// buffer, sized beforehand, exactly.
bool close_section(ByteWriter& w, const ByteWriter::Length& length)
{
    // The length must be patched before the CRC is taken, since the CRC covers it, and it counts
    // the four CRC bytes that are still to come.
    w.close_length(length, kCrcSize);
    w.put_u32(crc32_mpeg2(w.begin(), w.position(), CRC32_MPEG2_INIT));
    return w.ok() && w.remaining() == 0;
}

// Stores a section built here (ownership moves) in its slot.
void take_built(svc_sections* c, uint8_t* sec, size_t total, const section_header& h)
{
    // The first section fixes the version and the expected count for the whole collection: last =
    // 2 means 3 sections.
    if (c->count == 0) {
        c->version = h.version;
        c->expected = uint16_t(h.last + 1);
    }
    c->sections[h.number] = sec;
    c->lengths[h.number] = uint16_t(total);
    ++c->count;
}

// Gives up a collection whose section `sec` did not come out as sized.
int drop_built(svc_sections* c, uint8_t* sec)
{
    std::free(sec);
    svc_sections_free(c);
    return hek_err::INVALID_CONTENT;
}

// Hands the collection over only when it is complete; otherwise it is freed and *out stays null,
// as the builder set it at its start.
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
    // Has to skip just what put_desc_bytes skips, otherwise close_section would not find the
    // buffer exactly full.
    uint32_t n = 0;
    for (const clist_item* i = list; i; i = clist_next(i)) {
        if (const svc_desc* d = svc_item_desc(i))
            n += d->length + 2u;
    }
    return n;
}

svc_cat* as_cat(const svc_cat* c) { return c && c->magic == SVC_CAT_MAGIC ? const_cast<svc_cat*>(c) : nullptr; }

}  // namespace

// Writes one entry per enabled service in list order, behind the network entry (program 0 with the
// NIT PID). Without enabled services the result is a single section holding just that entry. A
// foreign record in the list fails the whole table.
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
    // Rounds up: 253 entries of 4 bytes plus 12 bytes of header and CRC make 1024, so 253 entries
    // need one section and 254 need two.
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
        ByteWriter w(sec, total);
        const section_header h = header(SVC_TID_PAT, list->ts_id, list->pat_vn, i, nsec - 1);
        const ByteWriter::Length length = put_header(w, h, kPsiLengthFlags);
        for (size_t e = 0; e < k; ++e, ++next) {
            if (next == 0) {
                w.put_u16(0);
                put_pid(w, SVC_PID_NIT);
            } else {
                w.put_u16(enabled[next - 1]->pn);
                put_pid(w, enabled[next - 1]->pmt_p);
            }
        }
        if (!close_section(w, length))
            return drop_built(c, sec);
        take_built(c, sec, total, h);
    }
    return finish_collection(c, out, hek_err::SVC_NOT_MADE);
}

// Makes one section for one service, with the enabled streams in list order; on success the caller
// owns the buffer. A foreign record, or an enabled stream with too long a descriptor loop, ends
// the build before anything is allocated.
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
        // Stream type, PID and loop length take 5 bytes. Checking the sum after each stream stops
        // it long before it could wrap.
        loop += 5 + es;
        if (loop > SVC_PSI_MAX_SECTION)
            return hek_err::SVC_PMT_TOO_LONG;
    }
    // The 16 are 8 bytes of header, 2 of PCR PID, 2 of program info length and 4 of CRC: two
    // streams without descriptors give 16 + 10 = 26 bytes.
    const uint32_t total = 16 + info + loop;
    if (total > SVC_PSI_MAX_SECTION)
        return hek_err::SVC_PMT_TOO_LONG;
    uint8_t* sec = alloc_section(total);
    if (!sec)
        return hek_err::OUT_OF_MEMORY;
    ByteWriter w(sec, total);
    const ByteWriter::Length section =
        put_header(w, header(SVC_TID_PMT, s->pn, s->pmt_vn, 0, 0), kPsiLengthFlags);
    // A PCR PID of 0 or above the null PID is written as the null PID, which tells receivers that
    // the service has no PCR.
    put_pid(w, s->pcr_p == 0 || s->pcr_p > dvb_null_pid ? dvb_null_pid : s->pcr_p);
    put_desc_loop(w, s->pmt_descs);
    for (const clist_item* i = s->streams; i; i = clist_next(i)) {
        // No null check is needed, as the first walk already returned on a foreign record.
        const svc_stream* st = svc_item_stream(i);
        if (!(st->uf & SVC_UF_ENABLED))
            continue;
        w.put_u8(st->tp & 0xFF);
        put_pid(w, st->pid);
        put_desc_loop(w, st->descs);
    }
    if (!close_section(w, section)) {
        std::free(sec);
        return hek_err::INVALID_CONTENT;
    }
    *out = sec;
    *length = total;
    return hek_err::OK;
}

// Packs the enabled services in list order and opens a new section when the next entry no longer
// fits; an entry is never split. Without enabled services one section with an empty loop is still
// made.
int svc_sdt_build(const svc_list* list, svc_sections** out)
{
    if (!out)
        return hek_err::BAD_ARGUMENT;
    *out = nullptr;
    if (!valid_list(list))
        return hek_err::BAD_ARGUMENT;
    // 1009 bytes of entries plus 15 others (8 header, 2 original network id, 1 reserved, 4 CRC)
    // make 1024.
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
        // Two entries with 500 descriptor bytes take 505 each; together 1010 exceeds 1009, so the
        // second starts a new section.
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
        ByteWriter w(sec, total);
        const section_header h =
            header(SVC_TID_SDT_ACTUAL, list->ts_id, list->sdt_vn, i, loops.size() - 1);
        const ByteWriter::Length length = put_header(w, h, kSiLengthFlags);
        w.put_u16(list->org_net_id);
        w.put_u8(0xFF);
        for (size_t e = firsts[i]; e < firsts[i + 1]; ++e) {
            const svc_service* s = entries[e].s;
            w.put_u16(s->pn);
            w.put_bits(0x3F, 6);
            w.put_bits(s->sdt_f_esh ? 1 : 0, 1);
            w.put_bits(s->sdt_f_epf ? 1 : 0, 1);
            // running_status and free_CA_mode share the bytes of the loop's length.
            const ByteWriter::Length loop =
                w.open_length(12, uint32_t(s->sdt_rst & 7) << 1 | (s->sdt_f_cp ? 1 : 0));
            // With running status 4 and the CA flag set, the prefix is 9, so 32 descriptor bytes
            // are announced as 0x9020.
            put_desc_bytes(w, s->sdt_descs);
            w.close_length(loop);
        }
        if (!close_section(w, length))
            return drop_built(c, sec);
        take_built(c, sec, total, h);
    }
    return finish_collection(c, out, hek_err::SVC_NOT_MADE);
}

// Splits the descriptors over sections in list order, breaking only between two of them. A foreign
// record fails the table, unlike in the NIT.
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
        // A descriptor takes at most 257 bytes, so an empty section has room for it. Three of that
        // size make 771; a fourth would make 1028 and goes to the next section.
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
    // The null that ends the chain closes the last section's range. With an empty list both bounds
    // are null, and a section of 12 bytes without descriptors results.
    firsts.push_back(nullptr);
    for (size_t s = 0; s < bytes.size(); ++s) {
        const size_t total = bytes[s] + 12;
        uint8_t* sec = alloc_section(total);
        if (!sec) {
            svc_sections_free(c);
            return hek_err::OUT_OF_MEMORY;
        }
        ByteWriter w(sec, total);
        // The CAT has no id of its own; the field is reserved and set to ones.
        const section_header h = header(SVC_TID_CAT, 0xFFFF, cat->cat_vn, s, bytes.size() - 1);
        const ByteWriter::Length length = put_header(w, h, kPsiLengthFlags);
        for (const clist_item* i = firsts[s]; i != firsts[s + 1]; i = clist_next(i)) {
            const svc_desc* d = svc_item_desc(i);
            w.put_bytes(&d->tag, d->length + 2u);
        }
        if (!close_section(w, length))
            return drop_built(c, sec);
        take_built(c, sec, total, h);
    }
    return finish_collection(c, out, hek_err::UNSPECIFIED);
}

// Fits the network into a single section or fails with DATA_TOO_LONG. Foreign records, and
// transports with more than 4095 descriptor bytes, are passed over instead of failing the table.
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
    // The 4 are two length fields of 2 bytes. With 10 network descriptor bytes and one transport
    // holding 20 (6 + 20 = 26), the body is 40 bytes and the section 52.
    const uint32_t body = 4 + net + loop;
    if (body > kMaxBody)
        return hek_err::DATA_TOO_LONG;
    const size_t total = body + 12;
    uint8_t* sec = alloc_section(total);
    if (!sec)
        return hek_err::OUT_OF_MEMORY;
    ByteWriter w(sec, total);
    const section_header h = header(table_id, nit->net_id, nit->nit_vn, 0, 0);
    const ByteWriter::Length length = put_header(w, h, kSiLengthFlags);
    put_desc_loop(w, nit->descs);
    const ByteWriter::Length transports = w.open_length(12, kLoopFlags);
    for (const clist_item* i = nit->transports; i; i = clist_next(i)) {
        const svc_transport* t = svc_item_transport(i);
        // This must skip the same transports as the sizing walk, or close_section would fail.
        if (!t || loose_descs_size(t->descs) > kMaxTransportDescs)
            continue;
        w.put_u16(t->ts_id);
        w.put_u16(t->org_net_id);
        put_desc_loop(w, t->descs);
    }
    w.close_length(transports);
    if (!close_section(w, length)) {
        std::free(sec);
        return hek_err::INVALID_CONTENT;
    }
    svc_sections* c = svc_sections_new(table_id);
    if (!c) {
        std::free(sec);
        return hek_err::OUT_OF_MEMORY;
    }
    take_built(c, sec, total, h);
    return finish_collection(c, out, hek_err::SVC_NOT_MADE);
}

// Builds the PMTs first, then the PAT and the SDT; a failure in these discards everything. The
// PMTs lie in the order of the PAT's service entries, since both walks take the enabled services
// in list order.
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
    // Reserves room for disabled services too, so pmt_count cannot outgrow the arrays.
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
        // Stored at once, so that fail() releases it with the rest if a later step goes wrong.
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
    // The return codes can be dropped: each builder sets its slot to null first and fills it only
    // on success.
    if (list->nit_actual)
        svc_nit_build(list->nit_actual, SVC_TID_NIT_ACTUAL, &t->nit_actual);
    if (list->nit_other)
        svc_nit_build(list->nit_other, SVC_TID_NIT_OTHER, &t->nit_other);
    *out = t;
    return hek_err::OK;
}
