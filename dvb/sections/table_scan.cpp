/*
 * Gathers SDT and EIT schedule sections until their tables are complete, then reads service names
 * and events out of them. Each section passes a parse that checks length, CRC and flags before the
 * derived parse reads its own fields; the collections then pick the entry by actual flag and ids.
 * Entries are created by the first section they accept and stop storing once complete. Stored
 * sections stay raw bytes, so the readers take the fields from them again.
 */
#include "dvb/sections/table_scan.h"

#include "core/crc32.h"
#include "core/dvb_tag.h"
#include "core/service/svc_sections.h"
#include "dvb/desc/txdesc48.h"
#include "dvb/sections/eit_table_ids.h"

namespace {

uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// One SDT service entry: its id and name; false when it cannot be read.
bool read_service(const uint8_t* p, int n, uint16_t* service_id, QString* name, int* used)
{
    // The fixed part of an entry is five bytes, the last two holding the 12-bit length of the
    // descriptor loop.
    if (n < 5)
        return false;
    *service_id = be16(p);
    if (*service_id == 0)
        return false;
    const int loop = ((p[3] & 0x0F) << 8) | p[4];
    if (loop > n - 5)
        return false;
    name->clear();
    const uint8_t* d = p + 5;
    int left = loop;
    while (left > 0) {
        // A descriptor needs its two header bytes and must end inside the loop: with 6 bytes left,
        // a length of 5 is refused.
        if (left < 2 || 2 + d[1] > left)
            return false;
        const int len = d[1];
        // The first name that is not empty wins. Three bytes are the least a service descriptor
        // holds: the type and two string lengths.
        if (d[0] == dvb_tag::service && len >= 3 && name->isEmpty()) {
            QString service;
            if (txdesc48_parse_strings(d + 2, len, nullptr, &service, nullptr))
                *name = service;
        }
        d += 2 + len;
        left -= 2 + len;
    }
    *used = 5 + loop;
    // An entry without a name still succeeds, with name empty; the caller decides whether to keep
    // it.
    return true;
}

}  // namespace

bool tdvb_std_table_scan_base::s_dvb_table_section_info::parse(const dvb_section* section)
{
    if (!section)
        return false;
    // Whole before any field is read: a cut vector is refused, not read past its end.
    const auto* s = section->data();
    const int size = int(section->size());
    // Eight header bytes and four of CRC.
    if (size < 12)
        return false;
    total_length = (((s[1] & 0x0F) << 8) | s[2]) + 3;
    if (size < total_length)
        return false;
    section_number = s[6];
    last_section_number = s[7];
    // is_complete counts sections, which works because numbers past the last one are refused here.
    if (last_section_number < section_number)
        return false;
    table_id = s[0];
    // With 0xC7 in this byte the version is 3, and the low bit marks the section as current.
    version_number = (s[5] >> 1) & 0x1F;
    // The fields are already filled when this fails, so callers must not use them after false. The
    // length test comes first because total_length may be shorter than the vector.
    return total_length >= 12 && crc32_mpeg2(s, size_t(total_length), CRC32_MPEG2_INIT) == 0 &&
           (s[1] & 0x80) && (s[5] & 0x01);
}

// Hook for derived scans, asked after the section has parsed and before it can restart the table;
// false refuses it.
bool tdvb_std_table_scan_base::accept_section(const dvb_section&, const s_dvb_table_section_info&)
{
    return true;
}

bool tdvb_std_table_scan_base::put_section(const dvb_section& section)
{
    s_dvb_table_section_info info;
    if (!info.parse(&section) || !accept_section(section, info))
        return false;
    if (last_section_number == -1 || version == -1 || last_section_number != info.last_section_number ||
        version != info.version_number || sections.empty()) {
        sections.clear();
        version = info.version_number;
        last_section_number = info.last_section_number;
    }
    // A repeated section number keeps the copy stored first and still counts as taken.
    sections.emplace(info.section_number, section);
    return true;
}

bool tdvb_std_table_scan_base::is_complete() const
{
    // Keys are distinct and none exceeds the last number, so a last number of 2 with three
    // sections means 0, 1 and 2 are all here.
    return !sections.empty() && int(sections.size()) == last_section_number + 1;
}

bool tdvb_sdt_table_scan_collection::s_sdt_section_info::parse(const dvb_section* section)
{
    if (!s_dvb_table_section_info::parse(section))
        return false;
    // Eleven bytes before the first service entry and four of CRC.
    if ((table_id != SVC_TID_SDT_ACTUAL && table_id != SVC_TID_SDT_OTHER) || total_length < 15)
        return false;
    transport_stream_id = be16(section->data() + 3);
    original_network_id = be16(section->data() + 8);
    return true;
}

tdvb_sdt_table_scan_collection::tdvb_sdt_table_scan_collection(bool actual, bool other)
    : accept_actual(actual), accept_other(other)
{
}

bool tdvb_sdt_table_scan_collection::put_section(const dvb_section& section)
{
    s_sdt_section_info info;
    if (!info.parse(&section))
        return false;
    const bool actual = info.table_id == SVC_TID_SDT_ACTUAL;
    if (actual ? !accept_actual : !accept_other)
        return false;
    const sdt_key key{uint8_t(actual), info.transport_stream_id, info.original_network_id};
    const auto it = entries.find(key);
    if (it == entries.end()) {
        // Filled before it is stored, so a refused section leaves no empty table in entries.
        tdvb_std_table_scan_base table;
        if (!table.put_section(section))
            return false;
        entries.emplace(key, std::move(table));
        return true;
    }
    // A complete table is frozen: later sections, even of a new version, return true but are not
    // stored until clear().
    if (it->second.is_complete())
        return true;
    return it->second.put_section(section);
}

std::vector<int> tdvb_sdt_table_scan_collection::statistics() const
{
    std::vector<int> r(6, 0);
    for (const auto& [key, table] : entries) {
        // An other table holding two of its three sections adds 1 to r[3], nothing to r[4] and 2
        // to r[5].
        const int at = key.actual ? 0 : 3;
        ++r[size_t(at)];
        if (table.is_complete())
            ++r[size_t(at) + 1];
        r[size_t(at) + 2] += int(table.sections.size());
    }
    return r;
}

void tdvb_sdt_table_scan_collection::service_names(names_map* names, bool include_unnamed) const
{
    names->clear();
    for (const auto& entry : entries) {
        for (const auto& stored : entry.second.sections) {
            const dvb_section& s = stored.second;
            if (s.empty())
                continue;
            s_sdt_section_info info;
            if (!info.parse(&s))
                continue;
            const uint8_t actual = info.table_id == SVC_TID_SDT_ACTUAL;
            const uint8_t* p = s.data() + 11;
            // What lies between the 11 header bytes and the CRC: a total length of 40 leaves 25
            // bytes of entries.
            int n = info.total_length - 15;
            while (n > 0) {
                uint16_t sid = 0;
                QString name;
                int used = 0;
                // Without a readable entry the start of the next one is unknown, so the rest of
                // the section is skipped; names found before it stay.
                if (!read_service(p, n, &sid, &name, &used))
                    break;
                if (!name.isEmpty() || include_unnamed)
                    names->emplace(service_key{actual, info.transport_stream_id,
                                               info.original_network_id, sid},
                                   name);
                p += used;
                n -= used;
            }
        }
    }
}

namespace Epg {

bool tdvb_one_service_epg_table_scan::s_epg_section_info::parse(const dvb_section* section)
{
    if (!s_dvb_table_section_info::parse(section) || total_length < 18)
        return false;
    const uint8_t* s = section->data();
    service_id = be16(s + 3);
    transport_stream_id = be16(s + 8);
    original_network_id = be16(s + 10);
    segment_last_section_number = s[12];
    last_table_id = s[13];
    // Takes table_ids 0x50 to 0x6F, which leaves present/following out. The section number may not
    // pass its segment's last, nor that the table's last.
    return table_id >= EPG_SCHEDULE_ACTUAL && table_id <= EPG_SCHEDULE_OTHER_LAST &&
           last_table_id >= table_id && last_table_id - table_id + 1 <= EPG_SCHEDULE_TABLES &&
           last_section_number >= segment_last_section_number &&
           segment_last_section_number >= section_number;
}

bool tdvb_one_service_epg_table_scan::put_section(const dvb_section& section)
{
    s_epg_section_info info;
    if (!info.parse(&section))
        return false;
    const uint8_t is_actual = info.table_id < EPG_SCHEDULE_OTHER;
    if (is_actual != actual || info.service_id != service_id || info.transport_stream_id != ts_id ||
        info.original_network_id != on_id)
        return false;
    const int base = is_actual ? EPG_SCHEDULE_ACTUAL : EPG_SCHEDULE_OTHER;
    // The parse checks just the distance between the two ids. Table 0x5E with last table 0x62
    // passes there, but 0x62 lies beyond the actual range ending at 0x5F.
    if (info.last_table_id > base + EPG_SCHEDULE_TABLES - 1)
        return false;
    const int slot = info.table_id - base;
    // Table 0x51 with last table 0x53 gives slot 1 of 4.
    const int count = info.last_table_id - base + 1;
    if (slot < 0 || slot >= count)
        return false;
    // Another number of tables means another layout of the schedule, so all of its tables start
    // again.
    if (table_count != count) {
        for (auto& t : tables)
            t.clear();
        table_count = count;
    }
    tables[slot].emplace(info.section_number, section);
    return true;
}

bool tdvb_one_service_epg_table_scan::is_complete() const
{
    if (table_count < 1 || table_count > EPG_SCHEDULE_TABLES)
        return false;
    for (int t = 0; t < table_count; ++t) {
        const auto& table = tables[t];
        if (table.empty())
            return false;
        // Bytes 7 and 12 can be read unchecked, since put_section stores nothing shorter than 18
        // bytes.
        const int last = table.begin()->second[7];
        bool segmented = false;
        for (const auto& [number, s] : table)
            segmented |= s[12] != last;
        // Every section names the table's last section as its segment's last, so no gaps are
        // allowed in the numbers.
        if (!segmented) {
            for (int i = 0; i <= last; ++i)
                if (!table.count(uint8_t(i)))
                    return false;
            continue;
        }
        // Segments start at multiples of 8 and may end early. With last 9 and a first segment
        // ending at 1, sections 0, 1, 8 and 9 are enough; 2 to 7 are not missed.
        for (int seg = 0; seg <= last / 8; ++seg) {
            const int j = 8 * seg;
            const auto first = table.find(uint8_t(j));
            if (first == table.end())
                return false;
            const int end = first->second[12];
            if (end < j || end > j + 7)
                return false;
            for (int i = j; i <= end; ++i) {
                const auto it = table.find(uint8_t(i));
                // Sections of one segment must agree on both last numbers, otherwise the table
                // counts as incomplete.
                if (it == table.end() || it->second[12] != end || it->second[7] != last)
                    return false;
            }
        }
    }
    return true;
}

void tdvb_one_service_epg_table_scan::parse_events(std::list<tepg_event*>* events,
                                                   const eit_section_parser& parser,
                                                   const event_deleter& deleter) const
{
    for (tepg_event* e : *events)
        deleter(e);
    events->clear();
    for (int t = 0; t < table_count && t < EPG_SCHEDULE_TABLES; ++t) {
        for (const auto& [number, s] : tables[t]) {
            // 18 bytes are just the header and CRC, with no events.
            if (s.size() <= 18)
                continue;
            std::list<tepg_event*> fresh;
            if (parser(s.data(), int(s.size()), &fresh) == 0) {
                // The list nodes move over without copying the events, so ownership passes to the
                // caller's list, in table and section order.
                events->splice(events->end(), fresh);
            } else {
                for (tepg_event* e : fresh)
                    deleter(e);
            }
        }
    }
}

uint64_t tdvb_one_service_epg_table_scan::service_key(int input) const
{
    // From the low end: service_id, on_id and ts_id in 16 bits each, the actual flag in bit 48,
    // then 15 bits of input. Service 1, on_id 2, ts_id 3, actual, input 0 gives
    // 0x0001000300020001. Inputs 32768 apart share a key.
    return uint64_t(service_id) | uint64_t(on_id) << 16 | uint64_t(ts_id) << 32 |
           uint64_t(actual & 1) << 48 | uint64_t(uint32_t(input) & 0x7FFF) << 49;
}

tdvb_epg_table_scan_collection::tdvb_epg_table_scan_collection(bool actual, bool other)
    : accept_actual(actual), accept_other(other)
{
}

void tdvb_epg_table_scan_collection::put_section(const dvb_section& section)
{
    tdvb_one_service_epg_table_scan::s_epg_section_info info;
    if (!info.parse(&section))
        return;
    const bool actual = info.table_id < EPG_SCHEDULE_OTHER;
    if (actual ? !accept_actual : !accept_other)
        return;
    const key k{uint8_t(actual), info.transport_stream_id, info.original_network_id, info.service_id};
    const auto it = entries.find(k);
    if (it == entries.end()) {
        tdvb_one_service_epg_table_scan entry;
        // The identity must be set before put_section, which refuses sections that do not match
        // it.
        entry.actual = uint8_t(actual);
        entry.ts_id = k.ts_id;
        entry.on_id = k.on_id;
        entry.service_id = k.service_id;
        if (entry.put_section(section))
            entries.emplace(k, std::move(entry));
        return;
    }
    if (!it->second.is_complete())
        it->second.put_section(section);
}

std::vector<int> tdvb_epg_table_scan_collection::statistics() const
{
    std::vector<int> r(6, 0);
    for (const auto& [k, entry] : entries) {
        const size_t at = k.actual ? 0 : 3;
        ++r[at];
        if (entry.is_complete())
            ++r[at + 1];
        for (int t = 0; t < entry.table_count && t < 16; ++t)
            r[at + 2] += int(entry.tables[t].size());
    }
    return r;
}

int tdvb_epg_table_scan_collection::section_total() const
{
    const std::vector<int> s = statistics();
    // Actual and other section counts; repeats are not counted, as each number is stored once per
    // table.
    return s[2] + s[5];
}

}  // namespace Epg
