#pragma once

#include <QDateTime>
#include <QDateTimeEdit>

#include <cstdint>

#include "gui_base/tline_edit.h"

// The earliest (MJD 0), latest (MJD 65535, 23:59:59) and default (2010-01-01, the unset
// UTC_time) times a UTC_time can hold, in UTC.
struct dvb_datetime_limit_set
{
    QDateTime earliest;
    QDateTime latest;
    QDateTime fallback;
};
const dvb_datetime_limit_set& dvb_datetime_limits();

// Three BCD bytes of hours (0..23), minutes and seconds (0..59); all outputs 0 on failure.
bool bcd_hms_parse(const uint8_t* bcd, int* hours, int* minutes, int* seconds);
bool bcd_hms_make(int hours, int minutes, int seconds, uint8_t* bcd);
// A UTC_time (16-bit MJD and BCD time) as a UTC time; the default and ok false when it is not one.
QDateTime utc5_to_qdatetime(const uint8_t* utc5, bool* ok);
// False, with the unset bytes written, for a time outside the limits.
bool qdatetime_to_utc5(const QDateTime& time, uint8_t* utc5);
void utc5_set_unset(uint8_t* utc5);

// Time offsets: BCD hours (0..99) in the high byte, BCD minutes (0..59) in the low byte.
bool bcd_hhmm_parse(uint16_t value, int* hours, int* minutes);
uint16_t bcd_hhmm_make(int hours, int minutes, bool* ok);
// "hh:mm"; "00:00" for a value that is not an offset.
QString time_offset_text(uint16_t value);
QString time_offset_error_text(const QString& text);

// A UTC_time: "dd.MM.yyyy hh:mm:ss" with a calendar, limited to what the bytes can hold.
class tdvb_datetime_edit : public QDateTimeEdit
{
    Q_OBJECT

public:
    explicit tdvb_datetime_edit(QWidget* parent = nullptr);
    // Null or bytes that are no time show the default.
    void set_utc5(const uint8_t* utc5);
    bool utc5(uint8_t* out, QString* error) const;
    static QString range_error_text();
};

// A local_time_offset or next_time_offset as "hh:mm".
class ttime_offset_edit : public tline_edit
{
    Q_OBJECT

public:
    explicit ttime_offset_edit(QWidget* parent = nullptr, int width_class = 2);
    void set_offset(uint16_t value);
    // 0, ok false and the message naming the range when the text is no offset.
    uint16_t offset(bool* ok, QString* error) const;
};
