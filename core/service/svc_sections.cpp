/*
 * Checks raw sections and stores copies of them, either as numbered sections of one table or as a
 * growing array of single PMTs. svc_section_total supplies the length that the other checks rely
 * on, and it is compared with the readable size before the CRC or a copy runs over the bytes. Both
 * containers start zeroed and carry a magic value that their functions test before using them.
 */
#include "core/service/svc_sections.h"

#include <cstdlib>
#include <cstring>

#include "core/crc32.h"
#include "core/service/svc_sections_impl.h"

using svc_sections_impl::alloc_section;
using svc_sections_impl::get_loop_length;
using svc_sections_impl::read_section_header;
using svc_sections_impl::reserve_pmts;
using svc_sections_impl::section_header;

size_t svc_section_total(const uint8_t* section, size_t size)
{
    if (!section || size < 3)
        return 0;
    ByteReader in(section, 3);
    in.skip(1);
    return get_loop_length(in) + 3;
}

int svc_section_check(const uint8_t* section, size_t size, uint8_t table_id,
                      uint32_t min_section_length, size_t* total)
{
    // Zero covers a null pointer as well as fewer than three bytes, so the table_id can be read
    // next.
    const size_t t = svc_section_total(section, size);
    if (t == 0)
        return hek_err::SVC_SECTION_SHORT;
    if (ByteReader(section, t).get_u8() != table_id)
        return hek_err::SVC_WRONG_TABLE;
    // The minimum leaves out the first three bytes, hence the + 3: a minimum of 9 asks for 12 in
    // total. Testing t against size here keeps the CRC inside the buffer.
    if (t < min_section_length + 3 || t > size)
        return hek_err::SVC_SECTION_SHORT;
    // Run over a section together with its stored CRC, CRC-32/MPEG-2 gives zero when the bytes are
    // intact.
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
    // Slots never filled are null from calloc, and free accepts null.
    for (uint8_t* s : c->sections)
        std::free(s);
    c->magic = 0;
    std::free(c);
    return hek_err::OK;
}

bool svc_sections_complete(const svc_sections* c)
{
    // A new collection has count and expected both 0, so equality alone would call it complete.
    return c && c->magic == SVC_SECTIONS_MAGIC && c->count != 0 && c->count == c->expected;
}

bool svc_sections_add(svc_sections* c, const uint8_t* section, size_t size)
{
    if (!c || c->magic != SVC_SECTIONS_MAGIC || !section)
        return false;
    const size_t total = svc_section_total(section, size);
    // At least 12 bytes are needed, eight of header and four of CRC, before the header fields can
    // be read.
    if (total <= 11 || total > size)
        return false;
    ByteReader in(section, total);
    const section_header h = read_section_header(in);
    const uint8_t num = h.number;
    const uint8_t last = h.last;
    const uint8_t version = h.version;
    if (last < num || crc32_mpeg2(section, total, CRC32_MPEG2_INIT) != 0 ||
        h.table_id != c->table_id)
        return false;
    // One table version at a time: a section of another version or size belongs elsewhere.
    if (c->count != 0 && (version != c->version || last + 1 != c->expected))
        return false;
    // The first section accepted fixes the version and size for the rest. With a last number of
    // 255, expected is 256, which is why it is wider than eight bits.
    if (c->count == 0) {
        c->version = version;
        c->expected = uint16_t(last + 1);
    }
    // A section number already held keeps its first copy and is not counted again, so count stays
    // the number of filled slots.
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
    // Absent collections are null, which svc_sections_free accepts.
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

bool svc_sections_impl::reserve_pmts(svc_tables* t, uint32_t capacity)
{
    if (capacity <= t->pmt_capacity)
        return true;
    auto* p = static_cast<uint8_t**>(std::realloc(t->pmts, capacity * sizeof(uint8_t*)));
    if (!p)
        return false;
    // Stored at once, because realloc may have moved the block. If the second realloc fails, the
    // old capacity still stands and is true of both arrays.
    t->pmts = p;
    auto* l = static_cast<uint16_t*>(std::realloc(t->pmt_lengths, capacity * sizeof(uint16_t)));
    if (!l)
        return false;
    t->pmt_lengths = l;
    t->pmt_capacity = capacity;
    return true;
}

// Only the length is checked here; the table_id and CRC are tested when pmt_read takes the
// section.
int svc_tables_add_pmt(svc_tables* t, const uint8_t* section, size_t size)
{
    if (!t || t->magic != SVC_TABLES_MAGIC)
        return hek_err::BAD_ARGUMENT;
    const size_t total = svc_section_total(section, size);
    if (total == 0 || total > size)
        return hek_err::SVC_SECTION_SHORT;
    // Capacity grows 0, 8, 24, 56, so repeated adds seldom reallocate.
    if (t->pmt_count == t->pmt_capacity && !reserve_pmts(t, t->pmt_capacity * 2 + 8))
        return hek_err::OUT_OF_MEMORY;
    uint8_t* copy = alloc_section(total);
    if (!copy)
        return hek_err::OUT_OF_MEMORY;
    std::memcpy(copy, section, total);
    t->pmts[t->pmt_count] = copy;
    t->pmt_lengths[t->pmt_count] = uint16_t(total);
    // Counted only once the copy and its length are in place, so a failed add leaves the used
    // slots as they were.
    ++t->pmt_count;
    return hek_err::OK;
}
