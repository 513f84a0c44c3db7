/*
 * Supplies programmes and channel captions to the page's tests without a real services page or
 * source file. programs() hands out opaque handles and program_info() resolves them against the
 * same object, so a handle means nothing to another instance or after its own is gone.
 */
#pragma once

// A programme interface over a fixed list, and a source table of named channels, for the
// EPG page's tests.

#include <QList>
#include <QString>

#include "epg/model/tepg_program_numbers_interface.h"
#include "epg/model/tepg_src_table.h"

namespace EpgTest {

struct Programme
{
    quint16 number;
    QString name;
    int service_type = 1;
    quint8 scrambled = 0;
};

class FixedProgrammes : public Epg::tepg_program_numbers_interface
{
public:
    explicit FixedProgrammes(QList<Programme> list, quint16 ts_id = 7, quint16 on_id = 1)
        : m_list(std::move(list)), m_ts_id(ts_id), m_on_id(on_id)
    {
    }
    bool programs(QList<quintptr>& handles) const override
    {
        handles.clear();
        // A handle is the address of an element in m_list. The list is not changed after
        // construction, so the addresses hold for the object's lifetime.
        for (const Programme& p : m_list)
            handles << reinterpret_cast<quintptr>(&p);
        return true;
    }
    bool program_info(quintptr handle, quint16* number, QString* name, int* type,
                      quint8* scrambled) const override
    {
        // The handle is compared, not dereferenced, so an unknown value just falls through to the
        // failure values below.
        for (const Programme& p : m_list)
            if (reinterpret_cast<quintptr>(&p) == handle) {
                *number = p.number;
                *name = p.name;
                *type = p.service_type;
                *scrambled = p.scrambled;
                return true;
            }
        *number = 0;
        name->clear();
        *type = -1;
        *scrambled = 0;
        return false;
    }
    // Any output may be null here, unlike in program_info(). PID 18 (0x12) is the standard EIT
    // PID.
    void eit_ids(quint16* pid, quint16* ts_id, quint16* on_id, quint8* actual) const override
    {
        if (pid)
            *pid = 18;
        if (ts_id)
            *ts_id = m_ts_id;
        if (on_id)
            *on_id = m_on_id;
        if (actual)
            *actual = 1;
    }
    int program_count() const override { return int(m_list.size()); }

private:
    QList<Programme> m_list;
    quint16 m_ts_id;
    quint16 m_on_id;
};

// Channels 1.. with the names given and ids "c1", "c2", ...
inline QMap<QString, int> channel_captions(const QStringList& names)
{
    QMap<QString, int> out;
    // The id in the key keeps channels of the same name apart: {"A", "A"} gives c1 -> 1 and c2 ->
    // 2. Numbers start at 1.
    for (int i = 0; i < names.size(); ++i)
        out.insert(QStringLiteral("%1 (id=\"c%2\")").arg(names[i]).arg(i + 1), i + 1);
    return out;
}

}  // namespace EpgTest
