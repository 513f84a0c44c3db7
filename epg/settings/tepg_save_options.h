#pragma once

#include <QSet>
#include <QString>

#include <cstdint>

struct tree_node;

namespace Epg {

// The XMLTV export choices; the application settings keep one under "epg_save_options", of
// which only the file name and the hour offset are stored.
struct tepg_save_options
{
    // A point of the date range: DVB day number and milliseconds of the day.
    struct time_point
    {
        int32_t day = 0;
        int32_t ms = 0;
    };

    QString file_name;
    // Spaces per nesting level; the writer uses 1 outside 0..8.
    int indent = 1;
    // Internal channel numbers to write; empty = every channel.
    QSet<uint32_t> channels;
    bool order_by_language = false;
    // Hours east of UTC of the written times, -12..12.
    int hr_hours = 0;
    // The range applies only when both ends are set and from < to.
    time_point from;
    time_point to;
    bool write_empty_channels = false;

    static constexpr const char* default_node_name = "epg_save_options";
    // Longest file name stored, in UTF-8 bytes.
    static constexpr int max_stored_name = 511;

    void reset() { *this = tepg_save_options(); }

    // A new node of that name (the default name when empty); the caller owns it.
    tree_node* toNode(const char* name = nullptr) const;
    // Starts from the defaults.
    void fromNode(const tree_node* node);
};

}  // namespace Epg
