// EIT sections and single event-loop entries: the reader, and the builder's round trip over
// whatever event the reader made.
#include <cstdint>
#include <list>
#include <vector>

#include "core/crc32.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/text/dvb_text.h"
#include "epg/eit/epg_eit_section.h"
#include "epg/model/tepg_event.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (dvb_cp_create_all(), tiso_639::rebuild(QString()), true);
    (void)ready;
    if (size < 1 || size > 8192)
        return 0;
    const uint8_t mode = data[0];
    std::vector<uint8_t> bytes(data + 1, data + size);
    if (mode & 1) {
        // Most inputs get a length and CRC that check, so mutations reach the event loop.
        if ((mode & 2) && bytes.size() >= 18 && bytes.size() <= 4099) {
            const size_t length = bytes.size() - 3;
            bytes[1] = uint8_t((bytes[1] & 0xF0) | (length >> 8));
            bytes[2] = uint8_t(length);
            const uint32_t crc = crc32_mpeg2(bytes.data(), bytes.size() - 4, 0xFFFFFFFFu);
            for (int i = 0; i < 4; ++i)
                bytes[bytes.size() - 4 + i] = uint8_t(crc >> (24 - 8 * i));
        }
        std::list<tepg_event*> events;
        epg_eit_section_header header;
        epg_eit_section_parse(bytes.data(), int(bytes.size()), &header, &events, mode & 4);
        for (tepg_event* e : events)
            tepg_event_delete(e);
        return 0;
    }
    int used = 0;
    QString error;
    tepg_event* e = tepg_event::from_binary(bytes.data(), int(bytes.size()), &used, &error);
    if (e) {
        if (used < 12 || used > int(bytes.size()))
            __builtin_trap();
        QByteArray image;
        e->make_binary(&error, false, mode & 2, mode & 4, true, &image);
        tepg_event_delete(e);
    }
    return 0;
}
