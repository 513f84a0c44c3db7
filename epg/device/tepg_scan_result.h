#pragma once

#include "dvb/sections/table_scan.h"
#include "dvb/epg/tepg_scan_service_queries.h"

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

class tepg_src_table;

// What an inputs scan collected: per input (0-based) its EIT and SDT collections; an input has
// an entry only when its EIT collection holds a section.
class tepg_scan_result
{
    Q_DECLARE_TR_FUNCTIONS(tepg_scan_result)

public:
    using collections = std::pair<Epg::tdvb_epg_table_scan_collection, tdvb_sdt_table_scan_collection>;

    void clear() { inputs.clear(); }
    bool is_empty() const;
    // One channel per scanned service with events, named from the SDT; none with the reason
    // when nothing was scanned or nothing decoded.
    std::unique_ptr<tepg_src_table> make_src_table(QString* text) const;

    std::map<uint16_t, collections> inputs;
};

// What a services scan collected: the schedule-actual sections of the queried programmes, per
// input.
class tepg_services_scan_result
{
    Q_DECLARE_TR_FUNCTIONS(tepg_services_scan_result)

public:
    explicit tepg_services_scan_result(const Epg::tepg_scan_service_queries& queries)
        : m_queries(queries)
    {
    }

    void clear() { inputs.clear(); }
    // Takes a schedule-actual section of a queried {input, service_id}; ignores the rest.
    void put_section(const dvb_section& section, uint16_t input);
    void actual_statistics(int* services, int* complete, int* sections) const;
    bool is_empty() const;
    const Epg::tepg_scan_service_queries& queries() const { return m_queries; }
    // As the inputs' table, named by the queries.
    std::unique_ptr<tepg_src_table> make_src_table(QString* text) const;

    std::map<uint16_t, Epg::tdvb_epg_table_scan_collection> inputs;

private:
    const Epg::tepg_scan_service_queries& m_queries;
};
