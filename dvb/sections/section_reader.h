#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "core/error_codes.h"

// One transport-stream packet's header, read in place.
struct ts_packet_header
{
    uint32_t header_word = 0;
    uint16_t pid = 0;
    uint8_t continuity_counter = 0;
    uint8_t payload_unit_start_indicator = 0;
    // adaptation_field_control: 1 payload only, 2 adaptation field only, 3 both.
    int32_t kind = 0;
    const uint8_t* payload = nullptr;
    int payload_len = 0;
    // Bytes continuing a section begun earlier.
    const uint8_t* tail = nullptr;
    int tail_len = 0;
    // Where new sections begin (payload_unit_start_indicator 1 only).
    const uint8_t* new_sections = nullptr;
    int new_sections_len = 0;

    // 0 or ts_err::BAD_PACKET / ts_err::BAD_POINTER.
    int32_t read(const uint8_t* packet);
};

class tdvb_section_reader;

// The state of one section being put together; owned by its reader.
struct section_assembler
{
    static constexpr int max_section = 4098;

    tdvb_section_reader* owner;
    uint16_t pid;
    bool check_crc;
    uint8_t buffer[max_section];
    uint8_t last_cc = 0;
    int32_t fill = 0;

    section_assembler(tdvb_section_reader* o, uint16_t p, bool crc)
        : owner(o), pid(p), check_crc(crc)
    {
    }

    int32_t put_packet(const uint8_t* packet);

private:
    int32_t append_tail(const ts_packet_header& h);
    int32_t parse_new(const uint8_t* data, int n);
    // 0, or ts_err::SECTION_CRC with fill reset.
    int32_t finish(const uint8_t* section, int len);
};

// Turns the packets of one PID into complete PSI/SI sections, CRC-checked when asked.
class tdvb_section_reader
{
public:
    tdvb_section_reader(uint16_t pid, bool check_crc);
    tdvb_section_reader(const tdvb_section_reader& other);
    tdvb_section_reader& operator=(const tdvb_section_reader& other);
    ~tdvb_section_reader();

    // packet: the sync byte of one 188-byte packet. Complete sections are appended to
    // `sections`, also when a later section of the same packet fails.
    int32_t put_packet(const uint8_t* packet);
    // A new PID; an unfinished section is dropped.
    void set_pid(uint16_t pid);
    uint16_t pid() const { return asm_->pid; }

    // Complete sections in the order completed; the caller reads and clears it.
    std::list<std::vector<uint8_t>> sections;

private:
    std::unique_ptr<section_assembler> asm_;
};
