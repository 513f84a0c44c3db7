#pragma once

#include "core/dvb_pid.h"
#include "core/dvb_time.h"
#include "device/commands/epg_params.h"
#include "dvb/sections/eit_table_ids.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

struct tree_node;

namespace Epg {

// How an XMLTV file is read into the EPG table (kept per source file as "load_opt").
struct tepg_load_options
{
    static constexpr const char* default_node_name = "epg_load_options";

    tepg_load_options();
    void reset() { *this = tepg_load_options(); }
    // Every field outside its valid values back to its default.
    void validate();
    tree_node* toNode(const char* name = nullptr) const;
    void fromNode(const tree_node* node);

    uint32_t default_language;  // packed ISO 639-2, "rus"
    uint32_t title_limit = 250;
    uint32_t sub_title_limit = 250;
    uint32_t annotation_limit = 4000;
    int language_mode = 0;  // 0 complement every language, 1 ignore texts without language
    bool ignore_incorrect = true;
    bool automatic_durations = true;
    bool skip_sub_titles = false;
    bool skip_annotations = false;
};

// The EPG page's choice of days to load; the start is now, never stored.
struct tepg_select_params
{
    static constexpr const char* default_node_name = "epg_select_params";
    static constexpr int max_days = 64;

    tepg_select_params();
    void reset() { *this = tepg_select_params(); }
    tree_node* toNode(const char* name = nullptr) const;
    void fromNode(const tree_node* node);

    bool selection_on = true;
    int n_days = max_days;
    dvb_time start;
};

// An extra programme linked to a source channel.
struct tepg_link
{
    static constexpr const char* node_name = "link";

    void reset() { *this = tepg_link(); }
    tree_node* toNode() const;
    // False for a node of another name (the record then keeps its defaults).
    bool fromNode(const tree_node* node);
    bool operator==(const tepg_link&) const = default;

    QString programme_name;
    QString source_channel;
    int output = -1;
    uint16_t pid = SVC_PID_EIT;
    uint16_t ts_id = 0;
    uint16_t org_net_id = 0;
    uint16_t pn = 0;
    bool is_actual = true;
    bool working = false;
};

// One programme of an image build: its source channel and how its container is made.
struct tepg_image_link
{
    uint32_t channel = 0;  // internal id in the source table
    QString programme_name;
    uint32_t reserved = 0;
    uint16_t start_event_id = 1;
    uint32_t byte_limit = 0x100000;
    uint16_t service_id = 1;
    uint16_t transport_stream_id = 0;
    uint16_t original_network_id = 0;
    uint16_t eit_pid = SVC_PID_EIT;
    uint8_t schedule_table_id = EPG_SCHEDULE_ACTUAL;
    uint8_t pf_table_id = EPG_PF_ACTUAL;
    uint8_t scrambled = 0;
    uint8_t short_from_extended = 1;
    uint8_t extended_also = 1;
    QByteArray extra_data;
};

// One image build: the device's limits, the header values and the linked programmes.
struct tepg_image_request
{
    tepg_image_request() = default;
    tepg_image_request(const tepg_image_request&) = default;
    tepg_image_request& operator=(const tepg_image_request&) = default;
    void reset() { *this = tepg_image_request(); }

    // The EPG system the image is made for, written into its header.
    uint32_t version = EPG_SYSTEM_VERSION;
    uint32_t max_image = 0;
    uint32_t max_total = 0;
    uint32_t max_channel_payload = 0;
    uint32_t max_channels = 0;
    uint16_t eit_pid = SVC_PID_EIT;
    uint8_t pf_table_id = EPG_PF_ACTUAL;
    uint8_t schedule_table_id = EPG_SCHEDULE_ACTUAL;
    uint16_t reserved1 = 0;
    uint16_t reserved2 = 0;
    QByteArray extra_data;
    QList<tepg_image_link> links;
    dvb_time from{0, 0};
    dvb_time to{0, 0};
    uint8_t include_current = 1;
};

}  // namespace Epg
