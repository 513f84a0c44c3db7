#pragma once

#include <cstddef>
#include <cstdint>

// DVB times: a day number (1 = 1 January of year 0, proleptic Gregorian; 0 = no time) and the
// milliseconds of that day; converted to and from calendar fields and the 5-byte UTC_time
// (16-bit MJD, then hours, minutes and seconds in BCD).

struct dvb_time {
    uint32_t day;
    uint32_t ms;
};

struct dvb_time_fields {
    uint32_t day_number;
    uint32_t mjd;  // DVBTIME_NO_MJD for a day before MJD 0
    uint8_t second;
    uint8_t minute;
    uint8_t hour;
    uint8_t day;
    uint8_t weekday;  // 1 Monday .. 7 Sunday
    uint8_t month;
    uint16_t day_of_year;
    uint16_t year;
    uint16_t millisecond;
};

struct dvb_interval {
    uint32_t negative;
    uint32_t days;
    uint32_t ms;
};

constexpr uint32_t DVBTIME_MJD_EPOCH = 678942;  // 17 November 1858
constexpr uint32_t DVBTIME_NO_MJD = 0xFFFFFFFFu;
constexpr uint32_t DVBTIME_DAY_MS = 86400000u;

// Format flags.
constexpr int DVBTIME_FMT_WEEKDAY = 1;  // " (3)" after the date
constexpr int DVBTIME_FMT_MS = 2;       // ":005" after the seconds
// Room for the longest formatted time.
constexpr size_t DVBTIME_TEXT_SIZE = 48;

unsigned dvbtime_weekday(uint32_t day);
uint32_t dvbtime_day_to_mjd(uint32_t day);
unsigned dvbtime_day_of_year(unsigned day, unsigned month, unsigned year);
void dvbtime_month_day(unsigned year, unsigned day_of_year, unsigned* day, unsigned* month);
bool dvbtime_date_valid(unsigned day, unsigned month, unsigned year);
bool dvbtime_fields_valid(const dvb_time_fields* f);
uint32_t dvbtime_date_to_day(unsigned day, unsigned month, unsigned year);
void dvbtime_day_to_date(uint32_t day_number, unsigned* day, unsigned* month, unsigned* year,
                         unsigned* day_of_year);
int dvbtime_from_fields(const dvb_time_fields* f, dvb_time* out);
int dvbtime_to_fields(const dvb_time* t, dvb_time_fields* out);

// Each writes into buf (DVBTIME_TEXT_SIZE bytes) and returns it; null for a missing buffer.
char* dvbtime_format_fields(const dvb_time_fields* f, char* buf, int flags);
char* dvbtime_format(const dvb_time* t, char* buf, int flags);
char* dvbtime_format_date(uint32_t day_number, char* buf);

int dvbtime_add_interval(dvb_time* t, const dvb_interval* iv);
int dvbtime_add_seconds(const dvb_time* src, dvb_time* out, int64_t seconds);
int dvbtime_diff(const dvb_time* a, const dvb_time* b, dvb_interval* out);
int dvbtime_compare(const dvb_time* a, const dvb_time* b);

int bcd_digit_pair(uint8_t b, bool* valid);
uint32_t bcd_time_to_secs(const uint8_t bcd[3], bool* valid);
int secs_to_bcd_time(uint32_t seconds, uint8_t out[3]);
int dvbtime_from_utc5(const uint8_t utc[5], dvb_time* out);
int dvbtime_to_utc5(const dvb_time* t, uint8_t out[5]);
