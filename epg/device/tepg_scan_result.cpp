/*
 * Turns the sections gathered by a scan into a source table of channels with events, and picks out
 * the sections that a scan of chosen programmes keeps. Each result holds its collections by input;
 * make_src_table walks them in key order and passes each service to add_channel, which decodes,
 * sorts and stores its events. The inputs scan names channels from the SDT, the services scan from
 * its queries, and both fall back to the id. The text argument is written only on failure and must
 * not be null then.
 */
#include "epg/device/tepg_scan_result.h"

#include "dvb/sections/eit_table_ids.h"
#include "epg/eit/epg_eit_section.h"
#include "epg/model/tepg_base.h"
#include "epg/model/tepg_event.h"
#include "epg/model/tepg_src_table.h"

#include <algorithm>
#include <list>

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
    if (info.table_id < EPG_SCHEDULE_ACTUAL || info.table_id > EPG_SCHEDULE_ACTUAL_LAST)
        return;
    // The input is part of the key, so the same service_id seen on another input is ignored.
    if (!m_queries.queries().contains(Epg::tepg_scan_service_key{input, info.service_id}))
        return;
    const auto found = inputs.find(input);
    if (found != inputs.end()) {
        found->second.put_section(section);
        return;
    }
    // The first section of an input builds its collection by hand around one service. A refused
    // section returns before the emplace, so it leaves no empty entry for the input.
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
    // statistics() puts the counts of actual tables first: services, complete ones, sections. They
    // are summed over the inputs, and a null argument is skipped.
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

namespace {

// Enters the service's decoded events as channel `index`; their number.
int add_channel(tepg_src_table& table, int index, const QString& id, const QString& name,
                const Epg::tdvb_one_service_epg_table_scan& service)
{
    std::list<tepg_event*> decoded;
    service.parse_events(&decoded, Epg::eit_parser(), Epg::eit_event_deleter());
    // A service with no decoded event gets no channel, but the caller has already advanced the
    // index: of three services with the second empty, channels 1 and 3 are made.
    if (decoded.empty())
        return 0;
    QList<tepg_event*> events(decoded.begin(), decoded.end());
    // The stable sort keeps events of equal start in the order they were decoded.
    std::stable_sort(events.begin(), events.end(), [](const tepg_event* a, const tepg_event* b) {
        return tepg_base::is_earlier(a->start, b->start);
    });
    for (tepg_event* e : events) {
        e->channel_id = id;
        e->sequence = uint32_t(index);
    }
    tepg_src_channel& channel = table.channels[index];
    // The table holds raw event pointers, so those already in the slot are deleted before their
    // list is replaced.
    for (tepg_event* e : channel.events)
        tepg_event_delete(e);
    channel.clear();
    channel.events.clear();
    channel.id = id;
    channel.internal_id = index;
    channel.names = {tepg_channel_name{0, name}};
    channel.events = events;
    return int(events.size());
}

QString id_text(const Epg::tdvb_one_service_epg_table_scan& service, uint16_t input)
{
    // Plain hexadecimal without prefix or padding: a key of 0x00A1 gives a1.
    return QString::number(service.service_key(input), 16);
}

}  // namespace

std::unique_ptr<tepg_src_table> tepg_scan_result::make_src_table(QString* text) const
{
    if (is_empty()) {
        *text = tr("Во входном потоке не обнаружено расписание EPG");
        return nullptr;
    }
    auto table = std::make_unique<tepg_src_table>();
    int index = 0, total = 0;
    for (const auto& [input, c] : inputs) {
        tdvb_sdt_table_scan_collection::names_map names;
        c.second.service_names(&names, false);
        for (const auto& [key, service] : c.first.entries) {
            const QString id = id_text(service, input);
            // The names use the same key as the EIT entries; a service absent from the SDT, or
            // with an empty name there, shows its id.
            const auto named = names.find(key);
            const QString name = named != names.end() && !named->second.isEmpty() ? named->second : id;
            total += add_channel(*table, ++index, id, name, service);
        }
    }
    if (total == 0) {
        *text = tr("Не найдено ни одной передачи при анализе EPG");
        return nullptr;
    }
    return table;
}

std::unique_ptr<tepg_src_table> tepg_services_scan_result::make_src_table(QString* text) const
{
    if (is_empty()) {
        *text = tr("Во входном потоке не обнаружено расписание EPG");
        return nullptr;
    }
    auto table = std::make_unique<tepg_src_table>();
    int index = 0, total = 0;
    for (const auto& [input, collection] : inputs) {
        for (const auto& [key, service] : collection.entries) {
            const QString id = id_text(service, input);
            const QStringList queried = m_queries.names(input, service.service_id);
            const QString name = !queried.isEmpty() && !queried.first().isEmpty() ? queried.first() : id;
            total += add_channel(*table, ++index, id, name, service);
        }
    }
    // An empty table would only become an empty file.
    if (total == 0) {
        *text = tr("Не найдено ни одной передачи при анализе EPG");
        return nullptr;
    }
    return table;
}
