/*
 * Checks a binary EIT section and decodes its events into a list. The parse function sets a reader
 * over the section without its CRC; read_header validates the section and leaves the reader at the
 * first event, and read_events decodes from there to the end. The events reach the caller only if
 * every one decodes. The two functions at the end wrap parsing and deletion as callbacks for the
 * scan collections.
 */
#include "epg/eit/epg_eit_section.h"

#include "core/byte_cursor.h"
#include "core/crc32.h"
#include "core/error_codes.h"
#include "core/service/svc_section_header.h"
#include "epg/model/tepg_event.h"

namespace {

constexpr int kMinSection = 18;  // header 14 + CRC 4
constexpr int kMaxSection = 4096;

// The long header with the EIT's own fields after it (the whole section is at least 18 bytes,
// so every field is there); the checks in the order the device makes them.
int read_header(const uint8_t* s, int size, bool strict_header, ByteReader& in, epg_eit_section_header* out)
{
    const long_section_header head = read_long_section_header(in);
    if (strict_header && head.syntax_bits != 0xF)
        return hek_err::EPG_BAD_HEADER;
    // section_length counts the bytes after its own field, hence the 3: a length of 15 gives 18, a
    // section with no events.
    const int section_size = head.section_length + 3;
    if (strict_header && section_size > kMaxSection)
        return hek_err::EPG_BAD_LENGTH;
    if (section_size < kMinSection || section_size != size)
        return hek_err::EPG_BAD_LENGTH;
    // Run over the section with its stored CRC included, the sum is zero when the data is intact.
    if (crc32_mpeg2(s, size_t(size), 0xFFFFFFFFu) != 0)
        return hek_err::EPG_BAD_CRC;
    if (strict_header && (head.reserved != 3 || !head.current))
        return hek_err::EPG_BAD_HEADER;
    // Reached only without strict checks; a strict caller gets EPG_BAD_HEADER for the same
    // section.
    if (!head.current)
        return hek_err::EPG_NOT_CURRENT;
    out->table_id = head.table_id;
    out->service_id = head.id;
    out->version_number = head.version;
    out->section_number = head.number;
    out->last_section_number = head.last;
    out->transport_stream_id = in.get_u16();
    out->original_network_id = in.get_u16();
    out->segment_last_section_number = in.get_u8();
    out->last_table_id = in.get_u8();
    return 0;
}

// The event loop up to the CRC, every entry read whole.
bool read_events(ByteReader& in, std::list<tepg_event*>* parsed)
{
    while (!in.at_end()) {
        int used = 0;
        tepg_event* event = tepg_event::from_binary(in.here(), int(in.remaining()), &used, nullptr);
        // Events decoded before the failure stay in the list for the caller to delete.
        if (!event || !in.skip(size_t(used))) {
            delete event;
            return false;
        }
        parsed->push_back(event);
    }
    return true;
}

}  // namespace

int epg_eit_section_parse(const uint8_t* s, int size, epg_eit_section_header* header,
                          std::list<tepg_event*>* events, bool strict_header)
{
    if (!s || size < kMinSection)
        return hek_err::EPG_NO_DATA;
    ByteReader in(s, size_t(size) - 4);  // the CRC apart
    epg_eit_section_header h;
    if (const int code = read_header(s, size, strict_header, in, &h))
        return code;
    // Written before the events are read, so it is filled even when EPG_BAD_ENTRY is returned.
    if (header)
        *header = h;
    std::list<tepg_event*> parsed;
    if (!read_events(in, &parsed)) {
        for (tepg_event* e : parsed)
            delete e;
        return hek_err::EPG_BAD_ENTRY;
    }
    // Appends to what the list already holds and passes ownership to the caller. Without a list
    // the decoding serves only as a check.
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
