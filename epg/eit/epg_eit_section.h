#pragma once

#include "dvb/sections/table_scan.h"

#include <cstdint>
#include <list>

class tepg_event;

// The header fields of one EIT section.
struct epg_eit_section_header
{
    uint8_t table_id = 0;
    uint16_t service_id = 0;
    uint8_t version_number = 0;
    uint8_t section_number = 0;
    uint8_t last_section_number = 0;
    uint16_t transport_stream_id = 0;
    uint16_t original_network_id = 0;
    uint8_t segment_last_section_number = 0;
    uint8_t last_table_id = 0;
};

// Reads one complete EIT section (present/following or schedule, actual or other); on success
// its events are appended to `events`, which then owns them. The scan reads leniently
// (strict_header off): the fixed header bits are not checked.
int epg_eit_section_parse(const uint8_t* section, int size, epg_eit_section_header* header,
                          std::list<tepg_event*>* events, bool strict_header);

namespace Epg {

// The parser and deleter the input analysis' EIT collections are handed by the EPG.
eit_section_parser eit_parser();
event_deleter eit_event_deleter();

}  // namespace Epg
