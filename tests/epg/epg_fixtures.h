#pragma once

// Shared by the EPG tests.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "dvb/text/dvb_text.h"

namespace EpgTest {

// The text as the EPG stores it: DVB-coded, the code page chosen automatically.
inline QByteArray dvb(const QString& text)
{
    QByteArray out;
    int used = 0, pos = 0;
    char32_t bad = 0;
    dvb_text_encode(text, dvb_cp_id_auto, &used, &pos, &bad, &out);
    return out;
}

// The EPG commands (500..507) the simulator received, in order.
template <class Sim>
QList<int> epg_codes(Sim& sim)
{
    QList<int> out;
    for (const auto& r : sim.requests()) {
        const int code = r.toObject().value("code").toInt();
        if (code >= 500 && code <= 507)
            out << code;
    }
    return out;
}

}  // namespace EpgTest
