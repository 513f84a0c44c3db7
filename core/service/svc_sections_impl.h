#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/byte_cursor.h"
#include "core/service/svc_section_header.h"
#include "core/service/svc_sections.h"

// Shared by the section builders and readers.
namespace svc_sections_impl {

// Bytes of a long section in front of its body.
constexpr size_t kHeaderSize = 8;
constexpr size_t kCrcSize = 4;
// A PID's bits in the 16 that carry it.
constexpr uint32_t kPidBits = 0x1FFF;

using section_header = long_section_header;

// A 12-bit length (of a section or a descriptor loop) behind four other bits.
inline uint32_t get_loop_length(ByteReader& in)
{
    in.skip_bits(4);
    return in.get_bits(12);
}

// The header of a section whose length was checked.
inline section_header read_section_header(ByteReader& in)
{
    return read_long_section_header(in);
}

// A reader over a section of `total` bytes without its CRC, past the header into *h.
inline ByteReader section_body(const uint8_t* section, size_t total, section_header* h)
{
    ByteReader in(section, total - kCrcSize);
    *h = read_section_header(in);
    return in;
}

inline uint8_t* alloc_section(size_t total) { return static_cast<uint8_t*>(std::malloc(total)); }

inline bool valid_list(const svc_list* l) { return l && l->magic == SVC_LIST_MAGIC; }

// Room for at least `capacity` PMTs in the set.
bool reserve_pmts(svc_tables* t, uint32_t capacity);

}  // namespace svc_sections_impl
