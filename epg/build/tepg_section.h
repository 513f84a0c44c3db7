#pragma once

#include "core/dvb_time.h"
#include "epg/image/epg_image.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <cstdint>

class tepg_event;

// What one programme's container is made with: the link's ids, limits and switches.
struct tepg_channel_params
{
    uint16_t start_event_id = 0;  // 0 counts as 1
    uint32_t byte_limit = 0;      // largest uncompressed payload
    uint16_t service_id = 0;
    uint16_t transport_stream_id = 0;
    uint16_t original_network_id = 0;
    uint16_t eit_pid = SVC_PID_EIT;
    uint8_t schedule_table_id = EPG_SCHEDULE_ACTUAL;
    uint8_t pf_table_id = EPG_PF_ACTUAL;
    uint8_t scrambled = 0;
    bool short_from_extended = false;
    bool extended_also = true;
    QByteArray extra_data;
};

// One programme's events as its channel container of the binary EPG image, checked with the
// device's reader before it is handed back.
class tepg_section
{
    Q_DECLARE_TR_FUNCTIONS(tepg_section)

public:
    struct channel_info
    {
        dvb_time first_start;
        QString first_description;
        dvb_time last_start;
        QString last_description;
        uint32_t shortest = 0x7FFFFFFF;
        QString shortest_description;
        uint32_t longest = 0;
        QString longest_description;
        uint32_t segments = 0;
        uint32_t events = 0;
        uint32_t largest_image = 0;
        QString largest_description;
        uint32_t container_size = 0;
        uint32_t uncompressed_size = 0;

        void reset();
    };

    static QByteArray build_channel(const QList<tepg_event*>& events, const tepg_channel_params& params,
                                    channel_info* info, bool titles, QString* error);
    // One segment's bytes; its index records get offsets from the segment's start.
    static QByteArray build_segment(uint32_t segment, const QList<tepg_event*>& events,
                                    uint16_t first_event_id, const tepg_channel_params& params,
                                    QList<epg_event_entry>* index, uint32_t* largest,
                                    QString* largest_description, QString* error);
    static QByteArray event_image(tepg_event* event, uint16_t event_id,
                                  const tepg_channel_params& params, QString* error);
    static bool check_channel(const QByteArray& container, const QList<tepg_event*>& events,
                              uint32_t byte_limit, QString* error);
    // Present and following looked up in the container match the events minute by minute.
    static bool check_pf(const epg_channel_ctx* ctx, const QList<tepg_event*>& sorted);
    static bool check_index(const epg_channel_ctx* ctx, QString* error);
    // start and end ticks of an image's head; false when they do not make valid ticks.
    static bool entry_times(const uint8_t* image, uint32_t* start, uint32_t* end);
};
