#include "epg/device/tepg_scan_result.h"

bool tepg_scan_result::is_empty() const
{
    for (const auto& [input, c] : inputs)
        if (!c.first.is_empty())
            return false;
    return true;
}

void tepg_services_scan_result::put_section(const dvb_section& section, uint16_t input)
{
    Epg::tdvb_one_service_epg_table_scan::s_epg_section_info info;
    if (!info.parse(&section))
        return;
    if (info.table_id < 0x50 || info.table_id > 0x5F)
        return;
    if (!m_queries.queries().contains(Epg::tepg_scan_service_key{input, info.service_id}))
        return;
    const auto found = inputs.find(input);
    if (found != inputs.end()) {
        found->second.put_section(section);
        return;
    }
    Epg::tdvb_one_service_epg_table_scan service;
    service.actual = 1;
    service.ts_id = info.transport_stream_id;
    service.on_id = info.original_network_id;
    service.service_id = info.service_id;
    if (!service.put_section(section))
        return;
    Epg::tdvb_epg_table_scan_collection collection(true, false);
    collection.entries.emplace(
        Epg::tdvb_epg_table_scan_collection::key{1, service.ts_id, service.on_id, service.service_id},
        service);
    inputs.emplace(input, std::move(collection));
}

void tepg_services_scan_result::actual_statistics(int* services, int* complete, int* sections) const
{
    int s = 0, c = 0, n = 0;
    for (const auto& [input, collection] : inputs) {
        const std::vector<int> stats = collection.statistics();
        s += stats[0];
        c += stats[1];
        n += stats[2];
    }
    if (services)
        *services = s;
    if (complete)
        *complete = c;
    if (sections)
        *sections = n;
}

bool tepg_services_scan_result::is_empty() const
{
    for (const auto& [input, collection] : inputs)
        if (!collection.is_empty())
            return false;
    return true;
}
