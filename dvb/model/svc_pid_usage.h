#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>

// One use of a PID in a scanned input.
struct svc_pid_usage
{
    enum kind_t : int32_t {
        none = 0,
        pmt = 1,
        pcr = 2,
        stream = 3,
        programme_ca = 4,
        stream_ca = 5,
        cat_ca = 6,
        nit_ca = 7,
    };

    int32_t kind = none;
    uint16_t programme_number = 0;  // kinds 1 to 5
    QString programme_name;         // kinds 1 to 5; plain text
    uint16_t ca_system_id = 0;      // kinds 4 to 7
    uint8_t stream_type = 0;        // kinds 3 and 5
    uint16_t stream_pid = 0;        // kinds 3 and 5
};

// Every use of each PID, in the order found.
using svc_pid_usage_map = QMap<uint16_t, QList<svc_pid_usage>>;
