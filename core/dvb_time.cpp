/*
 * Converts between day numbers with milliseconds, calendar dates, display text and the 5-byte UTC
 * form, and does arithmetic on such times. Calendar work rests on one table of days before each
 * month, and the year formulas run both ways between a date and its day number. Day 0 means no
 * time, so it doubles as the failure result of date conversions. Functions returning int give 1
 * for success and 0 for refused input. Apart from the constant table no state is shared, so calls
 * may come in any order.
 */
#include "core/dvb_time.h"

#include <cstdio>

#include "core/number_text.h"

namespace {

// First index is 1 in a leap year. Entry m holds the days up to the end of month m, so month m
// starts after entry m - 1 and entry 12 is the year's length.
constexpr uint16_t kDaysBefore[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

bool leap(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be within 1 to 12, since it indexes the table unchecked;
// dvbtime_date_valid tests it first.
unsigned month_length(unsigned month, unsigned year)
{
    const int l = leap(year);
    return kDaysBefore[l][month] - kDaysBefore[l][month - 1];
}

bool time_valid(const dvb_time* t) { return t && t->day != 0 && t->ms < DVBTIME_DAY_MS; }

}  // namespace

// The offset 4 makes day 1 a Saturday: (1 + 4) % 7 + 1 = 6.
unsigned dvbtime_weekday(uint32_t day) { return day == 0 ? 0 : (day + 4) % 7 + 1; }

uint32_t dvbtime_day_to_mjd(uint32_t day)
{
    return day < DVBTIME_MJD_EPOCH ? DVBTIME_NO_MJD : day - DVBTIME_MJD_EPOCH;
}

bool dvbtime_date_valid(unsigned day, unsigned month, unsigned year)
{
    return month >= 1 && month <= 12 && day >= 1 && day <= month_length(month, year);
}

unsigned dvbtime_day_of_year(unsigned day, unsigned month, unsigned year)
{
    if (!dvbtime_date_valid(day, month, year))
        return 0;
    return kDaysBefore[leap(year)][month - 1] + day;
}

void dvbtime_month_day(unsigned year, unsigned day_of_year, unsigned* day, unsigned* month)
{
    unsigned d = 0;
    unsigned m = 0;
    const int l = leap(year);
    // The upper bound also ends the search below, at month 12 at the latest. Day 60 gives 29
    // February in a leap year and 1 March otherwise; a day outside the year gives 0 and 0.
    if (day_of_year >= 1 && day_of_year <= kDaysBefore[l][12]) {
        m = 1;
        while (day_of_year > kDaysBefore[l][m])
            ++m;
        d = day_of_year - kDaysBefore[l][m - 1];
    }
    if (day)
        *day = d;
    if (month)
        *month = m;
}

bool dvbtime_fields_valid(const dvb_time_fields* f)
{
    return f && f->hour <= 23 && f->minute <= 59 && f->second <= 59 && f->millisecond <= 999 &&
           dvbtime_date_valid(f->day, f->month, f->year);
}

uint32_t dvbtime_date_to_day(unsigned day, unsigned month, unsigned year)
{
    const unsigned d = dvbtime_day_of_year(day, month, year);
    if (d == 0)
        return 0;
    // Year 0 has no years before it, and y - 1 below would wrap around.
    if (year == 0)
        return d;
    const uint32_t y = year;
    // Adds one day for each leap year before y, year 0 included. For 17 November 1858: 678170 +
    // 465 - 18 + 4 + 321 = 678942.
    return 365 * y + (y + 3) / 4 - (y - 1) / 100 + (y - 1) / 400 + d;
}

void dvbtime_day_to_date(uint32_t day_number, unsigned* day, unsigned* month, unsigned* year,
                         unsigned* day_of_year)
{
    unsigned d = 0, m = 0, y = 0, doy = 0;
    if (day_number != 0) {
        const uint32_t n = day_number - 1;
        // Year 0 is a leap year of 366 days and is split off, so that the 400-year cycles below
        // start at year 1.
        if (n <= 365) {
            doy = n + 1;
        } else {
            // Peels off cycles of 400, 100, 4 and 1 years. Day 678942 leaves r = 678575, then q =
            // 4, c = 2, f = 14, k = 1 and r = 320, which is day 321 of 1858.
            uint32_t r = n - 366;
            const uint32_t q = r / 146097;
            r %= 146097;
            uint32_t c = r / 36524;
            // The last day of a 400-year cycle, r = 146096, would divide to 4, yet it belongs to
            // the fourth century. The cap on k does the same for 31 December of a leap year.
            if (c > 3)
                c = 3;
            r -= c * 36524;
            const uint32_t f = r / 1461;
            r -= f * 1461;
            uint32_t k = r / 365;
            if (k > 3)
                k = 3;
            r -= k * 365;
            y = 400 * q + 100 * c + 4 * f + k + 1;
            doy = r + 1;
        }
        dvbtime_month_day(y, doy, &d, &m);
    }
    if (day)
        *day = d;
    if (month)
        *month = m;
    if (year)
        *year = y;
    if (day_of_year)
        *day_of_year = doy;
}

int dvbtime_from_fields(const dvb_time_fields* f, dvb_time* out)
{
    if (!out || !dvbtime_fields_valid(f))
        return 0;
    out->day = dvbtime_date_to_day(f->day, f->month, f->year);
    out->ms = ((uint32_t(f->hour) * 60 + f->minute) * 60 + f->second) * 1000 + f->millisecond;
    return 1;
}

int dvbtime_to_fields(const dvb_time* t, dvb_time_fields* out)
{
    if (!out || !time_valid(t))
        return 0;
    unsigned d, m, y, doy;
    dvbtime_day_to_date(t->day, &d, &m, &y, &doy);
    // The year field has 16 bits, so later years are refused before anything is written to out.
    if (d == 0 || m == 0 || y > 0xFFFF)
        return 0;
    uint32_t rest = t->ms;
    out->hour = uint8_t(rest / 3600000);
    rest %= 3600000;
    out->minute = uint8_t(rest / 60000);
    rest %= 60000;
    out->second = uint8_t(rest / 1000);
    out->millisecond = uint16_t(rest % 1000);
    out->day = uint8_t(d);
    out->month = uint8_t(m);
    out->year = uint16_t(y);
    out->day_of_year = uint16_t(doy);
    out->weekday = uint8_t(dvbtime_weekday(t->day));
    out->mjd = dvbtime_day_to_mjd(t->day);
    out->day_number = t->day;
    return 1;
}

char* dvbtime_format_fields(const dvb_time_fields* f, char* buf, int flags)
{
    if (!buf)
        return nullptr;
    buf[0] = '\0';
    if (!f)
        return buf;
    char wd[8] = "";
    char ms[8] = "";
    // A weekday outside 1 to 7 is left out of the text, as are milliseconds above 999; the other
    // fields are printed unchecked.
    if ((flags & DVBTIME_FMT_WEEKDAY) && f->weekday >= 1 && f->weekday <= 7)
        std::snprintf(wd, sizeof wd, " (%i)", int(f->weekday));
    if ((flags & DVBTIME_FMT_MS) && f->millisecond < 1000)
        std::snprintf(ms, sizeof ms, ":%03i", int(f->millisecond));
    std::snprintf(buf, DVBTIME_TEXT_SIZE, "%02i.%02i.%04i%s %02i:%02i:%02i%s", int(f->day),
                  int(f->month), int(f->year), wd, int(f->hour), int(f->minute), int(f->second),
                  ms);
    return buf;
}

char* dvbtime_format(const dvb_time* t, char* buf, int flags)
{
    if (!buf)
        return nullptr;
    dvb_time_fields f;
    if (!dvbtime_to_fields(t, &f)) {
        buf[0] = '\0';
        return buf;
    }
    return dvbtime_format_fields(&f, buf, flags);
}

char* dvbtime_format_date(uint32_t day_number, char* buf)
{
    if (!buf)
        return nullptr;
    unsigned d, m, y;
    dvbtime_day_to_date(day_number, &d, &m, &y, nullptr);
    std::snprintf(buf, DVBTIME_TEXT_SIZE, "%02u.%02u.%04u", d, m, y);
    return buf;
}

int dvbtime_add_interval(dvb_time* t, const dvb_interval* iv)
{
    if (!t || !iv)
        return 0;
    // Folds whole days out of ms first, so that the sum below carries at most one day.
    if (t->ms >= DVBTIME_DAY_MS) {
        t->day += t->ms / DVBTIME_DAY_MS;
        t->ms %= DVBTIME_DAY_MS;
    }
    const uint32_t days = iv->days + iv->ms / DVBTIME_DAY_MS;
    const uint32_t rest = iv->ms % DVBTIME_DAY_MS;
    if (!iv->negative) {
        uint32_t ms = t->ms + rest;
        uint32_t carry = 0;
        if (ms >= DVBTIME_DAY_MS) {
            ms -= DVBTIME_DAY_MS;
            carry = 1;
        }
        t->ms = ms;
        t->day += days + carry;
        return 1;
    }
    const uint32_t borrow = rest > t->ms ? 1 : 0;
    // Taking 2000 ms from day 10, ms 1000 borrows a day and gives day 9, ms 86399000.
    const uint32_t ms = borrow ? t->ms + DVBTIME_DAY_MS - rest : t->ms - rest;
    // Day 0 is not a time, so a result before day 1 stops at the start of day 1 and reports 0. The
    // 64-bit sum keeps the borrow from wrapping.
    if (uint64_t(days) + borrow >= t->day) {
        t->day = 1;
        t->ms = 0;
        return 0;
    }
    t->day -= days + borrow;
    t->ms = ms;
    return 1;
}

int dvbtime_add_seconds(const dvb_time* src, dvb_time* out, int64_t seconds)
{
    if (!src || !out)
        return 0;
    // Negating as unsigned also covers the lowest int64_t, which has no positive counterpart.
    const uint64_t a = seconds < 0 ? uint64_t(0) - uint64_t(seconds) : uint64_t(seconds);
    dvb_interval iv{seconds < 0 ? 1u : 0u, uint32_t(a / 86400), uint32_t(a % 86400) * 1000};
    *out = *src;
    return dvbtime_add_interval(out, &iv);
}

int dvbtime_diff(const dvb_time* a, const dvb_time* b, dvb_interval* out)
{
    if (!out || !time_valid(a) || !time_valid(b))
        return 0;
    out->negative = 0;
    // Swaps so that a is the later time; the borrow below then cannot take days under 0.
    if (dvbtime_compare(a, b) < 0) {
        out->negative = 1;
        const dvb_time* s = a;
        a = b;
        b = s;
    }
    out->days = a->day - b->day;
    if (a->ms < b->ms) {
        out->days -= 1;
        out->ms = a->ms + DVBTIME_DAY_MS - b->ms;
    } else {
        out->ms = a->ms - b->ms;
    }
    return 1;
}

int dvbtime_compare(const dvb_time* a, const dvb_time* b)
{
    // A missing time sorts before a present one, and two missing ones are equal.
    if (!a || !b)
        return (a ? 1 : 0) - (b ? 1 : 0);
    if (a->day != b->day)
        return a->day < b->day ? -1 : 1;
    if (a->ms != b->ms)
        return a->ms < b->ms ? -1 : 1;
    return 0;
}

int bcd_digit_pair(uint8_t b, bool* valid) { return bcd_to_int(b, valid); }

uint32_t bcd_time_to_secs(const uint8_t bcd[3], bool* valid)
{
    bool ok = bcd != nullptr;
    uint32_t secs = 0;
    if (ok) {
        bool vh = false, vm = false, vs = false;
        const int h = bcd_to_int(bcd[0], &vh);
        const int m = bcd_to_int(bcd[1], &vm);
        const int s = bcd_to_int(bcd[2], &vs);
        // Hours have no limit of 23 here, as the value may be a duration. On failure the result is
        // 0, the same as midnight, so only valid tells them apart.
        ok = vh && vm && vs && m < 60 && s < 60;
        if (ok)
            secs = uint32_t(h) * 3600 + uint32_t(m) * 60 + uint32_t(s);
    }
    if (valid)
        *valid = ok;
    return secs;
}

int secs_to_bcd_time(uint32_t seconds, uint8_t out[3])
{
    // 359999 is 99:59:59, the most that two BCD digits of hours can hold.
    if (!out || seconds > 359999)
        return 0;
    out[0] = int_to_bcd(seconds / 3600);
    out[1] = int_to_bcd(seconds / 60 % 60);
    out[2] = int_to_bcd(seconds % 60);
    return 1;
}

int dvbtime_from_utc5(const uint8_t utc[5], dvb_time* out)
{
    if (!utc || !out)
        return 0;
    bool ok = false;
    const uint32_t secs = bcd_time_to_secs(utc + 2, &ok);
    if (!ok)
        return 0;
    out->ms = secs * 1000;
    out->day = (uint32_t(utc[0]) << 8 | utc[1]) + DVBTIME_MJD_EPOCH;
    return 1;
}

int dvbtime_to_utc5(const dvb_time* t, uint8_t out[5])
{
    // The day must fit the 16-bit MJD; milliseconds below a full second are dropped.
    if (!out || !t || t->ms >= DVBTIME_DAY_MS || t->day < DVBTIME_MJD_EPOCH ||
        t->day - DVBTIME_MJD_EPOCH > 0xFFFF)
        return 0;
    const uint32_t mjd = t->day - DVBTIME_MJD_EPOCH;
    out[0] = uint8_t(mjd >> 8);
    out[1] = uint8_t(mjd);
    return secs_to_bcd_time(t->ms / 1000, out + 2);
}
