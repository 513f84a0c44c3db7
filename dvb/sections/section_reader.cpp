/*
 * Rebuilds PSI/SI sections from the packets of one PID. After the header is decoded, a packet's
 * tail continues the section waiting in the assembler's buffer, and what follows the pointer is
 * cut into whole sections for the owner's list. A section that does not end in its packet waits in
 * the buffer; a fill of 0 means nothing waits. Packets must come in stream order, since the
 * continuity counter decides whether a tail fits.
 */
#include "dvb/sections/section_reader.h"

#include <algorithm>
#include <cstring>

#include "core/crc32.h"
#include "core/ts_packet.h"

namespace {

// Reads three bytes, so callers check for them first. 0xB0 0x0D gives 13 + 3 = 16; the largest
// result, 4095 + 3, is exactly max_section.
int section_total(const uint8_t* p) { return (((p[1] & 0x0F) << 8) | p[2]) + 3; }

}  // namespace

int32_t ts_packet_header::read(const uint8_t* packet)
{
    *this = ts_packet_header();
    if (!packet)
        return ts_err::BAD_PACKET;
    header_word = uint32_t(packet[0]) << 24 | uint32_t(packet[1]) << 16 |
                  uint32_t(packet[2]) << 8 | packet[3];
    if (packet[0] != TS_SYNC_BYTE || (header_word & 0x800000u) || (header_word & 0xC0u))
        return ts_err::BAD_PACKET;
    switch ((header_word >> 4) & 3) {
    case 1:
        payload = packet + 4;
        payload_len = int(TS_PAYLOAD_SIZE);
        kind = 1;
        break;
    case 2:
        kind = 2;
        break;
    case 3: {
        const int afl = packet[4];
        // At 182 one payload byte is left (183 - 182); a longer field leaves none.
        if (afl > 182)
            return ts_err::BAD_PACKET;
        payload = packet + 5 + afl;
        payload_len = 183 - afl;
        kind = 3;
        break;
    }
    default:
        return ts_err::BAD_PACKET;
    }
    pid = uint16_t((header_word >> 8) & 0x1FFF);
    continuity_counter = uint8_t(header_word & 0x0F);
    payload_unit_start_indicator = uint8_t((header_word >> 22) & 1);
    if (!payload)
        return 0;
    if (!payload_unit_start_indicator) {
        tail = payload;
        tail_len = payload_len;
        return 0;
    }
    const int pointer = payload[0];
    // At least one byte must follow the tail: in a 184-byte payload 182 is the largest pointer
    // accepted.
    if (pointer + 1 >= payload_len)
        return ts_err::BAD_POINTER;
    tail = payload + 1;
    tail_len = pointer;
    new_sections = payload + 1 + pointer;
    new_sections_len = payload_len - pointer - 1;
    return 0;
}

int32_t section_assembler::finish(const uint8_t* section, int len)
{
    // Run over the section with its stored CRC included, the sum comes out 0 when the data is
    // intact.
    if (check_crc && crc32_mpeg2(section, size_t(len), CRC32_MPEG2_INIT) != 0) {
        fill = 0;
        return ts_err::SECTION_CRC;
    }
    owner->sections.emplace_back(section, section + len);
    return 0;
}

int32_t section_assembler::append_tail(const ts_packet_header& h)
{
    if (fill >= max_section) {
        fill = 0;
        return ts_err::SECTION_OVERFLOW;
    }
    const int n = std::min(max_section - fill, h.tail_len);
    std::memcpy(buffer + fill, h.tail, size_t(n));
    fill += n;
    if (fill > 2) {
        const int total = section_total(buffer);
        // The tail may run past the section into stuffing; total cuts that off.
        if (fill >= total) {
            const int32_t rc = finish(buffer, total);
            fill = 0;
            return rc;
        }
    }
    // A new section starts in this packet, so the old one had to end in its tail.
    if (h.payload_unit_start_indicator) {
        fill = 0;
        return ts_err::SECTION_CUT;
    }
    return 0;
}

int32_t section_assembler::parse_new(const uint8_t* data, int n)
{
    while (n > 2) {
        if (data[0] == 0xFF) {
            fill = 0;
            return 0;
        }
        const int total = section_total(data);
        if (n < total) {
            std::memcpy(buffer, data, size_t(n));
            fill = n;
            return 0;
        }
        if (const int32_t rc = finish(data, total))
            return rc;
        data += total;
        n -= total;
    }
    // One or two bytes do not reach the end of the length field; append_tail reads it once more
    // bytes arrive.
    if (n > 0 && data[0] != 0xFF) {
        std::memcpy(buffer, data, size_t(n));
        fill = n;
    } else {
        fill = 0;
    }
    return 0;
}

int32_t section_assembler::put_packet(const uint8_t* packet)
{
    ts_packet_header h;
    if (const int32_t rc = h.read(packet)) {
        fill = 0;
        return rc;
    }
    // A packet of another PID also drops the waiting section, so callers filter by PID beforehand.
    if (h.pid != pid) {
        fill = 0;
        return ts_err::OTHER_PID;
    }
    // Without payload the continuity counter does not advance, so the waiting section and last_cc
    // stay.
    if (h.kind == 2)
        return 0;
    if (fill > 0 && fill < max_section && h.tail_len > 0 &&
        h.continuity_counter == ((last_cc + 1) & 0x0F)) {
        // A failed continuation only loses the partial section; new sections still read.
        const int32_t rc = append_tail(h);
        if (rc == 0 && fill > 0 && !h.payload_unit_start_indicator) {
            last_cc = h.continuity_counter;
            return 0;
        }
    }
    fill = 0;
    last_cc = h.continuity_counter;
    if (h.payload_unit_start_indicator)
        return parse_new(h.new_sections, h.new_sections_len);
    return 0;
}

tdvb_section_reader::tdvb_section_reader(uint16_t pid, bool check_crc)
    : asm_(std::make_unique<section_assembler>(this, pid, check_crc))
{
}

tdvb_section_reader::tdvb_section_reader(const tdvb_section_reader& other)
    : sections(other.sections), asm_(std::make_unique<section_assembler>(*other.asm_))
{
    // The copied assembler still points at the other reader, and finished sections would land in
    // its list.
    asm_->owner = this;
}

tdvb_section_reader& tdvb_section_reader::operator=(const tdvb_section_reader& other)
{
    if (this != &other) {
        sections = other.sections;
        *asm_ = *other.asm_;
        asm_->owner = this;
    }
    return *this;
}

tdvb_section_reader::~tdvb_section_reader() = default;

int32_t tdvb_section_reader::put_packet(const uint8_t* packet) { return asm_->put_packet(packet); }

void tdvb_section_reader::set_pid(uint16_t pid)
{
    asm_->pid = pid;
    asm_->fill = 0;
}
