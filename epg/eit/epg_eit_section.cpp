#include "epg/eit/epg_eit_section.h"

#include "core/crc32.h"
#include "core/error_codes.h"
#include "epg/model/tepg_event.h"

namespace {

constexpr int kMinSection = 18;  // header 14 + CRC 4
constexpr int kMaxSection = 4096;
constexpr int kLoopStart = 14;

}  // namespace

int epg_eit_section_parse(const uint8_t* s, int size, epg_eit_section_header* header,
                          std::list<tepg_event*>* events, bool strict_header)
{
    if (!s || size < kMinSection)
        return hek_err::EPG_NO_DATA;
    epg_eit_section_header h;
    h.table_id = s[0];
    if (strict_header && (s[1] & 0xF0) != 0xF0)
        return hek_err::EPG_BAD_HEADER;
    const int section_size = ((s[1] & 0x0F) << 8 | s[2]) + 3;
    if (strict_header && section_size > kMaxSection)
        return hek_err::EPG_BAD_LENGTH;
    if (section_size < kMinSection || section_size != size)
        return hek_err::EPG_BAD_LENGTH;
    if (crc32_mpeg2(s, size_t(size), 0xFFFFFFFFu) != 0)
        return hek_err::EPG_BAD_CRC;
    h.service_id = uint16_t(s[3] << 8 | s[4]);
    h.version_number = (s[5] >> 1) & 0x1F;
    if (strict_header && (s[5] & 0xC1) != 0xC1)
        return hek_err::EPG_BAD_HEADER;
    if (!(s[5] & 0x01))
        return hek_err::EPG_NOT_CURRENT;
    h.section_number = s[6];
    h.last_section_number = s[7];
    h.transport_stream_id = uint16_t(s[8] << 8 | s[9]);
    h.original_network_id = uint16_t(s[10] << 8 | s[11]);
    h.segment_last_section_number = s[12];
    h.last_table_id = s[13];
    if (header)
        *header = h;

    std::list<tepg_event*> parsed;
    const int loop_end = size - 4;
    int pos = kLoopStart;
    while (pos < loop_end) {
        int used = 0;
        tepg_event* event = tepg_event::from_binary(s + pos, loop_end - pos, &used, nullptr);
        if (!event || used > loop_end - pos) {
            delete event;
            for (tepg_event* e : parsed)
                delete e;
            return hek_err::EPG_BAD_ENTRY;
        }
        parsed.push_back(event);
        pos += used;
    }
    if (events)
        events->splice(events->end(), parsed);
    else
        for (tepg_event* e : parsed)
            delete e;
    return 0;
}

namespace Epg {

eit_section_parser eit_parser()
{
    return [](const uint8_t* section, int size, std::list<tepg_event*>* events) {
        return epg_eit_section_parse(section, size, nullptr, events, false);
    };
}

event_deleter eit_event_deleter()
{
    return tepg_event_delete;
}

}  // namespace Epg
