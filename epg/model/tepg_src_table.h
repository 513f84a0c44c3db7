#pragma once

#include "core/dvb_time.h"

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <map>

class tepg_event;
class tepg_from_file_report;

class tfull_create_epg_report;

namespace Epg {
struct tepg_load_options;
struct tepg_image_request;
}

struct tepg_channel_name
{
    uint32_t language = 0;  // packed ISO 639-2, 0 = none
    QString name;
};

// One channel of an EPG source: its id text in the source, its key in the table and its events
// in start order (owned).
struct tepg_src_channel
{
    QString id;
    int internal_id = 0;
    QList<tepg_channel_name> names;
    QList<tepg_event*> events;

    QString display_name(bool fall_back) const;
    QString caption() const;
    QString report_label() const;
    void clear();
};

// The EPG of one source in memory: channels by internal id (1 and up), each with its events in
// time order; the table owns channels and events.
class tepg_src_table
{
    Q_DECLARE_TR_FUNCTIONS(tepg_src_table)

public:
    tepg_src_table() = default;
    tepg_src_table(const tepg_src_table&) = delete;
    tepg_src_table& operator=(const tepg_src_table&) = delete;
    ~tepg_src_table() { clear(); }

    void clear();
    // Checks, orders and numbers the events read from a file. On success the table owns the
    // events kept, the dropped ones are deleted and `events` is emptied; on failure the table is
    // empty and `events` still owns everything.
    bool import_events(const QMap<QString, tepg_src_channel>& channels, QList<tepg_event*>& events,
                       const Epg::tepg_load_options& options, tepg_from_file_report& report,
                       QString* error);
    bool channel_events(int internal_id, const dvb_time& from, const dvb_time& to,
                        QList<tepg_event*>* out, bool include_current, QString* error) const;
    static bool select_events(const QList<tepg_event*>& events, QList<tepg_event*>* out,
                              const dvb_time& from, const dvb_time& to, bool include_current);
    QMap<QString, int> captions() const;
    // The binary EPG image of the request's linked programmes, checked as the device checks it;
    // empty with the reason on failure (without a range and without events the reason is only a
    // warning of the report).
    QByteArray build_image(const Epg::tepg_image_request& request, tfull_create_epg_report* report,
                           QString* error) const;

    // Ascending internal id; a channel is inserted only by the import or the scan analysis.
    std::map<int, tepg_src_channel> channels;
};
