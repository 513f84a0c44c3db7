#pragma once

#include "dvb/sections/eit_table_ids.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <tuple>
#include <vector>

using dvb_section = std::vector<uint8_t>;

// The sections of one table, gathered until it is complete.
class tdvb_std_table_scan_base
{
public:
    struct s_dvb_table_section_info
    {
        int32_t total_length = 0;
        uint8_t section_number = 0;
        uint8_t last_section_number = 0;
        uint8_t version_number = 0;
        uint8_t table_id = 0;
        virtual ~s_dvb_table_section_info() = default;
        // Whether the section is usable: whole, CRC good, long syntax, current.
        virtual bool parse(const dvb_section* section);
    };

    tdvb_std_table_scan_base() = default;
    virtual ~tdvb_std_table_scan_base() = default;

    // False when the section is refused; a new version or last number restarts the table.
    bool put_section(const dvb_section& section);
    bool is_complete() const;
    virtual bool accept_section(const dvb_section& section, const s_dvb_table_section_info& info);

    int32_t version = -1;
    int32_t last_section_number = -1;
    std::map<uint8_t, dvb_section> sections;
};

// The SDT tables (actual and other) of one input.
class tdvb_sdt_table_scan_collection
{
public:
    struct s_sdt_section_info : tdvb_std_table_scan_base::s_dvb_table_section_info
    {
        uint16_t transport_stream_id = 0;
        uint16_t original_network_id = 0;
        bool parse(const dvb_section* section) override;
    };
    // {actual flag, transport_stream_id, original_network_id}; actual sorts first.
    struct sdt_key
    {
        uint8_t actual;
        uint16_t ts_id;
        uint16_t on_id;
        bool operator<(const sdt_key& o) const
        {
            return std::make_tuple(!actual, ts_id, on_id) < std::make_tuple(!o.actual, o.ts_id, o.on_id);
        }
    };
    // {actual flag, transport_stream_id, original_network_id, service_id}; actual sorts first.
    struct service_key
    {
        uint8_t actual;
        uint16_t ts_id;
        uint16_t on_id;
        uint16_t service_id;
        bool operator<(const service_key& o) const
        {
            return std::make_tuple(!actual, ts_id, on_id, service_id) <
                   std::make_tuple(!o.actual, o.ts_id, o.on_id, o.service_id);
        }
        bool operator==(const service_key& o) const = default;
    };
    using names_map = std::map<service_key, QString>;

    tdvb_sdt_table_scan_collection(bool accept_actual, bool accept_other);

    bool put_section(const dvb_section& section);
    void clear() { entries.clear(); }
    // Actual tables, complete actual, actual sections, other tables, complete other, other sections.
    std::vector<int> statistics() const;
    void service_names(names_map* names, bool include_unnamed) const;

    std::map<sdt_key, tdvb_std_table_scan_base> entries;
    bool accept_actual;
    bool accept_other;
};

class tepg_event;

namespace Epg {

// Decodes one EIT section into events (the EPG's parser); 0 on success.
using eit_section_parser = std::function<int(const uint8_t* section, int size, std::list<tepg_event*>* events)>;
using event_deleter = std::function<void(tepg_event*)>;

// The EIT schedule of one service: up to EPG_SCHEDULE_TABLES tables of sections.
class tdvb_one_service_epg_table_scan
{
public:
    struct s_epg_section_info : tdvb_std_table_scan_base::s_dvb_table_section_info
    {
        uint16_t service_id = 0;
        uint16_t transport_stream_id = 0;
        uint16_t original_network_id = 0;
        uint8_t segment_last_section_number = 0;
        uint8_t last_table_id = 0;
        bool parse(const dvb_section* section) override;
    };

    tdvb_one_service_epg_table_scan() = default;

    bool put_section(const dvb_section& section);
    bool is_complete() const;
    // Clears `events` (deleting what it held), then appends the events of every stored section
    // the parser takes; the events of a refused section are deleted.
    void parse_events(std::list<tepg_event*>* events, const eit_section_parser& parser,
                      const event_deleter& deleter) const;
    uint64_t service_key(int input) const;

    uint8_t actual = 1;
    uint16_t ts_id = 0;
    uint16_t on_id = 0;
    uint16_t service_id = 0;
    int32_t table_count = -1;
    std::map<uint8_t, dvb_section> tables[EPG_SCHEDULE_TABLES];
};

// The EIT schedules of every service of one input.
class tdvb_epg_table_scan_collection
{
public:
    using key = tdvb_sdt_table_scan_collection::service_key;

    tdvb_epg_table_scan_collection(bool accept_actual, bool accept_other);

    void put_section(const dvb_section& section);
    // Actual services, complete actual, actual sections, other services, complete other, other sections.
    std::vector<int> statistics() const;
    int section_total() const;
    bool is_empty() const { return section_total() == 0; }

    std::map<key, tdvb_one_service_epg_table_scan> entries;
    bool accept_actual;
    bool accept_other;
};

}  // namespace Epg
