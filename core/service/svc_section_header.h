#pragma once

#include <cstdint>

#include "core/byte_cursor.h"

// The eight bytes every long section begins with, read on a cursor; a table's own fields
// follow on the same cursor.
struct long_section_header
{
    uint8_t table_id = 0;
    uint8_t syntax_bits = 0;      // section_syntax_indicator, the private and reserved bits
    uint16_t section_length = 0;  // the bytes after the length field
    uint16_t id = 0;              // transport_stream_id, program_number, service_id, ...
    uint8_t reserved = 0;         // the two bits above the version
    uint8_t version = 0;
    bool current = false;         // current_next_indicator
    uint8_t number = 0;
    uint8_t last = 0;
};

inline long_section_header read_long_section_header(ByteReader& in)
{
    long_section_header h;
    h.table_id = in.get_u8();
    h.syntax_bits = uint8_t(in.get_bits(4));
    h.section_length = uint16_t(in.get_bits(12));
    h.id = in.get_u16();
    h.reserved = uint8_t(in.get_bits(2));
    h.version = uint8_t(in.get_bits(5));
    h.current = in.get_bits(1) != 0;
    h.number = in.get_u8();
    h.last = in.get_u8();
    return h;
}
