// Section reassembly over arbitrary packet runs (any PID, flags, pointer fields), every section
// it yields, and the raw input cut into sections, fed to the SDT and EIT collections.
#include <cstdint>
#include <cstdlib>
#include <list>

#include "dvb/sections/section_reader.h"
#include "dvb/sections/table_scan.h"
#include "dvb/text/dvb_text.h"

class tepg_event
{
};

namespace {

void feed(tdvb_sdt_table_scan_collection& sdt, Epg::tdvb_epg_table_scan_collection& eit,
          const dvb_section& s)
{
    sdt.put_section(s);
    eit.put_section(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool pages = (dvb_cp_create_all(), true);
    (void)pages;
    if (size < 1)
        return 0;
    // The first byte picks the PID of the reader (low bits) and the CRC check.
    const bool check = data[0] & 0x80;
    tdvb_section_reader reader(uint16_t(data[0] & 0x1F), check);
    tdvb_sdt_table_scan_collection sdt(true, true);
    Epg::tdvb_epg_table_scan_collection eit(true, true);
    for (size_t at = 1; at + 188 <= size; at += 188) {
        reader.put_packet(data + at);
        for (const auto& s : reader.sections) {
            const size_t total = (size_t(s[1] & 0x0F) << 8 | s[2]) + 3;
            if (s.size() != total || s.size() > 4098)
                abort();
            feed(sdt, eit, s);
        }
        reader.sections.clear();
    }
    // Unchecked CRCs reach the collections only through a reader without the check; give them
    // the raw bytes too, whole and in cut pieces.
    const dvb_section whole(data + 1, data + size);
    feed(sdt, eit, whole);
    for (size_t cut = 0; cut < whole.size() && cut < 40; ++cut)
        feed(sdt, eit, dvb_section(whole.begin(), whole.begin() + long(cut)));
    sdt.statistics();
    tdvb_sdt_table_scan_collection::names_map names;
    sdt.service_names(&names, true);
    eit.statistics();
    std::list<tepg_event*> events;
    for (const auto& [k, e] : eit.entries) {
        e.is_complete();
        e.parse_events(
            &events,
            [](const uint8_t* d, int n, std::list<tepg_event*>* out) {
                out->push_back(new tepg_event);
                return n > 0 ? d[n - 1] & 1 : 0;
            },
            [](tepg_event* ev) { delete ev; });
    }
    for (tepg_event* ev : events)
        delete ev;
    return 0;
}
