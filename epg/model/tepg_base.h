#pragma once

#include "core/dvb_time.h"

#include <QCoreApplication>
#include <QString>

class QDateTime;

// Stateless EPG time helpers: the texts of times, intervals and three-hour segments, the XMLTV
// time text, the validity ranges of dates and durations with their messages, and text cutting.
// Times are UTC unless a function says otherwise; durations are whole seconds.
class tepg_base
{
    Q_DECLARE_TR_FUNCTIONS(tepg_base)

public:
    static constexpr uint32_t first_valid_day = 678942;  // MJD 0, 17.11.1858
    static constexpr uint32_t last_valid_day = 744477;   // MJD 65535, 22.04.2038
    static constexpr uint32_t fallback_day = 734139;     // 01.01.2010
    static constexpr uint32_t duration_limit = 360000;   // seconds; valid is 1..359999
    static constexpr uint32_t segment_ms = 10800000;     // three hours, eight a day
    static constexpr uint32_t latest_day = 0x7FFFFF;

    static QString time_text(const dvb_time& time, bool gmt_note);
    static QString interval_text(const dvb_time& from, const dvb_time& to, bool gmt_note);
    static QString segment_text(uint32_t segment, bool gmt_note);
    static QString duration_text(int64_t seconds);
    static QString program_word();
    static QString unknown_program_text();
    static QString xmltv_time_text(const dvb_time& time, int hours);

    static bool check_date(uint32_t day, QString* error, bool gmt_note);
    static bool check_duration(uint32_t seconds, QString* error);
    static bool check_event_time(const dvb_time& start, uint32_t seconds, QString* error,
                                 bool gmt_note);
    static bool check_qdatetime(const QDateTime& date_time, dvb_time* out, QString* error);

    static dvb_time max_time() { return {latest_day, 0}; }
    static dvb_time null_time() { return {0, 0}; }
    static bool is_later(const dvb_time& a, const dvb_time& b);
    static bool is_earlier(const dvb_time& a, const dvb_time& b);
    static bool is_set(const dvb_time& t) { return t.day != 0; }
    static bool in_range(const dvb_time& from, const dvb_time& to, const dvb_time& t);
    static bool event_covers(const dvb_time& t, const dvb_time& start, uint32_t seconds);
    static uint32_t segment_number(const dvb_time& t) { return t.day * 8 + t.ms / segment_ms; }
    static bool in_segment(const dvb_time& t, uint32_t segment);
    static uint32_t default_day() { return fallback_day; }
    static dvb_time current_time(bool check, int64_t add_seconds);
    static QString truncate_text(const QString& text, int limit);
};
