#pragma once

// The programmes chosen for an EPG scan: per (input, service_id) the names they were chosen
// under, the first being the programme's own. A plain value: a copy keeps what it held then.

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace Epg {

struct tepg_scan_service_key
{
    uint16_t input = 0;  // 0-based
    uint16_t service_id = 0;

    bool operator<(const tepg_scan_service_key& o) const
    {
        return input != o.input ? input < o.input : service_id < o.service_id;
    }
    bool operator==(const tepg_scan_service_key& o) const
    {
        return input == o.input && service_id == o.service_id;
    }
};

class tepg_scan_service_queries
{
public:
    using map_type = QMap<tepg_scan_service_key, QStringList>;

    // Makes the key, or adds the name to it when the key does not hold that name yet.
    void add(uint16_t input, uint16_t service_id, const QString& name)
    {
        QStringList& names = m_queries[tepg_scan_service_key{input, service_id}];
        if (!names.contains(name))
            names.append(name);
    }
    bool isEmpty() const { return m_queries.isEmpty(); }
    int size() const { return int(m_queries.size()); }
    const map_type& queries() const { return m_queries; }
    QStringList names(uint16_t input, uint16_t service_id) const
    {
        return m_queries.value(tepg_scan_service_key{input, service_id});
    }
    void clear() { m_queries.clear(); }

private:
    map_type m_queries;
};

}  // namespace Epg
