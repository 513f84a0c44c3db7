/*
 * Cuts the sections of a service list's tables into transport-stream packets and groups them into
 * one set per table. svc_list_to_image builds the tables first; svc_tables_to_image then makes the
 * sets, taking the PID of each PMT from the PAT, and works out their insertion rates last. Each
 * section passes through pack_section, which the TOT path shares while writing into the caller's
 * buffer. An image owns its sets, blocks and packets, and svc_image_free can release a half-built
 * one too, since the image starts zeroed.
 */
#include "core/service/svc_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/byte_cursor.h"
#include "core/crc32.h"
#include "core/service/svc_sections.h"
#include "core/service/svc_sections_impl.h"

namespace {

// given applies while it lies within smallest to largest, otherwise fallback does.
struct period_rule {
    uint32_t given, smallest, largest, fallback;
};

// Repetition periods in ms, by set.
constexpr period_rule kPeriods[SVC_SET_COUNT] = {
    {100, 25, 500, 100},     {200, 50, 500, 200},     {1000, 250, 2000, 1000},
    {500, 50, 2000, 500},    {500, 100, 10000, 500},  {500, 100, 10000, 500},
};

constexpr uint32_t kRateMax = 0x800000;

// The capacity is not kept in the set, so the caller must add no more blocks than it asked for. At
// least one block is allocated, since calloc of zero may return null and look like a lack of
// memory.
svc_packet_set* new_set(uint32_t capacity, uint32_t flag)
{
    auto* s = static_cast<svc_packet_set*>(std::calloc(1, sizeof(svc_packet_set)));
    if (!s)
        return nullptr;
    s->blocks = static_cast<svc_packet_block*>(std::calloc(capacity ? capacity : 1,
                                                           sizeof(svc_packet_block)));
    if (!s->blocks) {
        std::free(s);
        return nullptr;
    }
    s->magic = SVC_PACKET_SET_MAGIC;
    s->flag = flag;
    return s;
}

void free_set(svc_packet_set* s)
{
    if (!s || s->magic != SVC_PACKET_SET_MAGIC)
        return;
    for (uint32_t i = 0; i < s->count; ++i) {
        s->blocks[i].magic = 0;
        std::free(s->blocks[i].packets);
    }
    std::free(s->blocks);
    s->magic = 0;
    std::free(s);
}

bool add_block(svc_packet_set* s, const uint8_t* section, size_t total, uint16_t pid,
               uint32_t kind)
{
    // The block is filled in place but counted at the very end: after a failure count is unchanged
    // and free_set does not touch it.
    svc_packet_block& b = s->blocks[s->count];
    b.packets = svc_section_to_packets(section, total, pid, &b.packet_count);
    if (!b.packets)
        return false;
    b.magic = SVC_PACKET_BLOCK_MAGIC;
    b.kind = kind;
    ++s->count;
    return true;
}

int collection_to_set(const svc_sections* c, uint16_t pid, uint32_t kind, svc_packet_set** out)
{
    *out = nullptr;
    if (!svc_sections_complete(c))
        return hek_err::SVC_INCOMPLETE;
    svc_packet_set* s = new_set(c->expected, 0);
    if (!s)
        return hek_err::OUT_OF_MEMORY;
    for (unsigned i = 0; i < c->expected; ++i) {
        if (!add_block(s, c->sections[i], c->lengths[i], pid, kind)) {
            free_set(s);
            return hek_err::OUT_OF_MEMORY;
        }
    }
    *out = s;
    return hek_err::OK;
}

// The PMT PIDs the PAT gives programme numbers, looked up once per PMT: a walk of the PAT for
// each would make the image of a large list quadratic. The first entry of a number counts.
class pmt_pid_table
{
public:
    // Each PAT entry is four bytes: the programme number, then the PID in the low 13 bits. The
    // table grows to the highest number seen, at most 65536 entries. Number 0, which in a PAT
    // stands for the network PID, is entered too; the PMT loop skips it.
    explicit pmt_pid_table(const svc_sections* pat)
    {
        for (unsigned i = 0; i < pat->expected; ++i) {
            svc_sections_impl::section_header h;
            ByteReader in = svc_sections_impl::section_body(pat->sections[i], pat->lengths[i], &h);
            while (in.remaining() >= 4) {
                const uint16_t pn = in.get_u16();
                const uint16_t pid = in.get_u16() & svc_sections_impl::kPidBits;
                if (pn >= m_pids.size())
                    m_pids.resize(size_t(pn) + 1);
                if (m_pids[pn] == 0)
                    m_pids[pn] = uint16_t(pid + 1);
            }
        }
    }
    // False when the PAT lists none.
    bool find(uint16_t pn, uint16_t* pid) const
    {
        if (pn >= m_pids.size() || m_pids[pn] == 0)
            return false;
        *pid = uint16_t(m_pids[pn] - 1);
        return true;
    }

private:
    std::vector<uint16_t> m_pids;  // PID + 1 by programme number, 0 where the PAT has none
};

}  // namespace

// Rounds up total plus one byte for the pointer_field: 183 bytes fit one packet (367 / 184), 184
// need two (368 / 184).
static size_t packets_for(size_t total) { return (total + TS_PAYLOAD_SIZE) / TS_PAYLOAD_SIZE; }

static size_t pack_section(const uint8_t* section, size_t total, uint16_t pid, uint8_t* out)
{
    const size_t n = packets_for(total);
    // The 0xFF written here remains as stuffing behind the section's end. A 300-byte section takes
    // two packets: 183 bytes, then 117, with 67 bytes of stuffing.
    std::memset(out, 0xFF, n * TS_PACKET_SIZE);
    size_t done = 0;
    for (size_t k = 0; k < n; ++k) {
        uint8_t* p = out + k * TS_PACKET_SIZE;
        p[0] = TS_SYNC_BYTE;
        // The low five bits hold the top of the PID; 0x40 marks the packet in which the section
        // starts. PID 0x1234 gives 0x52 0x34 in the first packet and 0x12 0x34 in the next.
        p[1] = uint8_t(((pid >> 8) & 0x1F) | (k == 0 ? 0x40 : 0));
        p[2] = uint8_t(pid);
        p[3] = 0x10;
        uint8_t* payload = p + 4;
        size_t room = TS_PAYLOAD_SIZE;
        if (k == 0) {
            *payload++ = 0;  // pointer_field
            --room;
        }
        const size_t take = std::min(room, total - done);
        std::memcpy(payload, section + done, take);
        done += take;
    }
    return n;
}

uint8_t* svc_section_to_packets(const uint8_t* section, size_t total, uint16_t pid,
                                uint32_t* packet_count)
{
    if (packet_count)
        *packet_count = 0;
    if (!section || total == 0)
        return nullptr;
    auto* out = static_cast<uint8_t*>(std::malloc(packets_for(total) * TS_PACKET_SIZE));
    if (!out)
        return nullptr;
    const size_t n = pack_section(section, total, pid, out);
    if (packet_count)
        *packet_count = uint32_t(n);
    return out;
}

void svc_image_free(svc_image* image)
{
    if (!image || image->magic != SVC_IMAGE_MAGIC)
        return;
    for (svc_packet_set* s : image->sets)
        free_set(s);
    image->magic = 0;
    std::free(image);
}

int svc_tables_to_image(const svc_tables* t, svc_image** out)
{
    if (!out)
        return hek_err::BAD_ARGUMENT;
    *out = nullptr;
    if (!t || t->magic != SVC_TABLES_MAGIC)
        return hek_err::BAD_ARGUMENT;
    auto* img = static_cast<svc_image*>(std::calloc(1, sizeof(svc_image)));
    if (!img)
        return hek_err::OUT_OF_MEMORY;
    img->magic = SVC_IMAGE_MAGIC;
    auto fail = [img](int rc) {
        svc_image_free(img);
        return rc;
    };
    // An incomplete PAT is no error: the PAT and PMT sets both stay absent, as the PMT PIDs come
    // from the PAT.
    if (svc_sections_complete(t->pat)) {
        int rc = collection_to_set(t->pat, SVC_PID_PAT, SVC_BLOCK_PAT, &img->sets[SVC_SET_PAT]);
        if (rc != hek_err::OK)
            return fail(rc);
        // Not part of the image until the loop is over, so a failure inside the loop has to free
        // this set separately.
        svc_packet_set* pmts = new_set(t->pmt_count, 1);
        if (!pmts)
            return fail(hek_err::OUT_OF_MEMORY);
        const pmt_pid_table pmt_pids(t->pat);
        for (uint32_t i = 0; i < t->pmt_count; ++i) {
            size_t total = 0;
            // A PMT that fails the check, or that the PAT does not list, is left out, so count may
            // end below pmt_count.
            if (svc_section_check(t->pmts[i], t->pmt_lengths[i], SVC_TID_PMT, 13, &total) !=
                hek_err::OK)
                continue;
            svc_sections_impl::section_header h;
            svc_sections_impl::section_body(t->pmts[i], total, &h);
            uint16_t pid = 0;
            if (h.id == 0 || !pmt_pids.find(h.id, &pid))
                continue;
            if (!add_block(pmts, t->pmts[i], total, pid, SVC_BLOCK_PMT)) {
                free_set(pmts);
                return fail(hek_err::OUT_OF_MEMORY);
            }
        }
        if (pmts->count > 0)
            img->sets[SVC_SET_PMT] = pmts;
        else
            free_set(pmts);
    }
    if (svc_sections_complete(t->sdt)) {
        int rc = collection_to_set(t->sdt, SVC_PID_SDT, SVC_BLOCK_SI, &img->sets[SVC_SET_SDT]);
        if (rc != hek_err::OK)
            return fail(rc);
    }
    // Optional tables: a failure leaves the set absent.
    if (svc_sections_complete(t->cat))
        collection_to_set(t->cat, SVC_PID_CAT, SVC_BLOCK_SI, &img->sets[SVC_SET_CAT]);
    if (svc_sections_complete(t->nit_actual))
        collection_to_set(t->nit_actual, SVC_PID_NIT, SVC_BLOCK_SI,
                          &img->sets[SVC_SET_NIT_ACTUAL]);
    if (svc_sections_complete(t->nit_other))
        collection_to_set(t->nit_other, SVC_PID_NIT, SVC_BLOCK_SI,
                          &img->sets[SVC_SET_NIT_OTHER]);
    for (int k = 0; k < SVC_SET_COUNT; ++k) {
        svc_packet_set* s = img->sets[k];
        if (!s || s->count == 0)
            continue;
        const period_rule& r = kPeriods[k];
        const uint32_t period =
            r.given < r.smallest || r.given > r.largest ? r.fallback : r.given;
        // The division comes first, in integers: ten PMTs at 200 ms give 10 × 5242 = 52420. From
        // 1601 PMTs on the cap applies; the 64-bit product cannot wrap before it is compared.
        const uint64_t rate = uint64_t(s->count) * (0x100000u / period);
        s->rate = uint32_t(std::min<uint64_t>(rate, kRateMax));
        s->phase = 0;
    }
    *out = img;
    return hek_err::OK;
}

int svc_list_to_image(const svc_list* list, svc_image** out)
{
    if (!out)
        return hek_err::BAD_ARGUMENT;
    *out = nullptr;
    svc_tables* t = nullptr;
    int rc = svc_tables_build(list, &t);
    if (rc != hek_err::OK)
        return rc;
    // The packets are copies of the sections, so the tables can be freed whatever the result.
    rc = svc_tables_to_image(t, out);
    svc_tables_free(t);
    return rc;
}

int svc_tot_to_packets(const svc_tot* tot, const uint8_t utc[5], uint8_t* buffer, int* count)
{
    if (count)
        *count = 0;
    if (!tot || tot->magic != SVC_TOT_MAGIC || !utc || !buffer)
        return hek_err::BAD_ARGUMENT;
    constexpr uint32_t kMaxDescs = 1012;
    uint32_t d = 0;
    if (tot->descs) {
        if (svc_descs_size(tot->descs, &d) != hek_err::OK || d == 0)
            return hek_err::BAD_ARGUMENT;
        if (d > kMaxDescs)
            return hek_err::DATA_TOO_LONG;
    }
    // 14 bytes surround the descriptors: 3 of header, 5 of time, 2 of loop length and 4 of CRC.
    // With 1012 descriptor bytes the section is 1026 long and needs six packets, the most the
    // buffer holds.
    const size_t n = packets_for(d + 14);
    if (n < 1 || n > 6)
        return hek_err::UNSPECIFIED;
    uint8_t sec[kMaxDescs + 14];
    ByteWriter w(sec, d + 14);
    w.put_u8(SVC_TID_TOT);
    const ByteWriter::Length length = w.open_length(12, 0x7);
    w.put_bytes(utc, 5);
    const ByteWriter::Length loop = w.open_length(12, 0xF);
    // svc_descs_size has already checked each item, so desc is not null here.
    for (const clist_item* i = tot->descs; i; i = clist_next(i)) {
        const svc_desc* desc = svc_item_desc(i);
        w.put_bytes(&desc->tag, desc->length + 2u);
    }
    w.close_length(loop);
    // The CRC covers the length field, so the length is closed first, with the four CRC bytes
    // counted in ahead.
    w.close_length(length, 4);
    w.put_u32(crc32_mpeg2(sec, w.position(), CRC32_MPEG2_INIT));
    if (!w.ok() || w.remaining() != 0)
        return hek_err::UNSPECIFIED;
    ByteWriter head(buffer, 4);
    head.put_u16_le(SVC_TOT_BUFFER_MARK);
    head.put_u16_le(uint16_t(n));
    pack_section(sec, d + 14, SVC_PID_TOT, buffer + 4);
    if (count)
        *count = int(n);
    return hek_err::OK;
}
