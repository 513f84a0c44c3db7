/*
 * Converts between broadcast times and Qt values, and provides the two edits built on that. A full
 * time is five bytes: a 16-bit Modified Julian Date, high byte first, then hours, minutes and
 * seconds in BCD; an offset is a 16-bit BCD hhmm. Both directions and the date edit share one set
 * of UTC limits, so whatever the edit accepts fits the five bytes. Bad input gives a defined
 * substitute, the fallback date or zero, together with a failure result.
 */
#include "dvb/widgets/attrs/dvb_time_edits.h"

#include <QCoreApplication>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/number_text.h"

namespace {

// Julian day number of MJD 0, 1858-11-17; adding it turns an MJD into the day count QDate uses.
constexpr qint64 kMjdToJulian = 2400001;
constexpr uint16_t kUnsetMjd = 55197;  // 2010-01-01
const char kFormat[] = "dd.MM.yyyy hh:mm:ss";

bool bcd_byte(uint8_t b, int* value)
{
    bool valid = false;
    *value = bcd_to_int(b, &valid);
    return valid;
}

QDateTime utc(qint64 julian_day, int h, int m, int s)
{
    return QDateTime(QDate::fromJulianDay(julian_day), QTime(h, m, s), Qt::UTC);
}

}  // namespace

// The range is everything 16 bits of MJD can hold, 1858-11-17 00:00:00 to 2038-04-22 23:59:59.
const dvb_datetime_limit_set& dvb_datetime_limits()
{
    // A function-local static: built once, safely, whichever thread asks first.
    static const dvb_datetime_limit_set limits{
        utc(kMjdToJulian, 0, 0, 0),
        utc(kMjdToJulian + 0xFFFF, 23, 59, 59),
        utc(kMjdToJulian + kUnsetMjd, 0, 0, 0),
    };
    return limits;
}

// Output pointers may be null, and a failure zeroes all three results, not just the bad one. Bytes
// 0x12 0x34 0x56 give 12:34:56, while 0x24 as the hour is good BCD but fails the range test.
bool bcd_hms_parse(const uint8_t* bcd, int* hours, int* minutes, int* seconds)
{
    int h = 0, m = 0, s = 0;
    const bool ok = bcd && bcd_byte(bcd[0], &h) && bcd_byte(bcd[1], &m) && bcd_byte(bcd[2], &s) &&
                    h <= 23 && m <= 59 && s <= 59;
    if (!ok)
        h = m = s = 0;
    if (hours)
        *hours = h;
    if (minutes)
        *minutes = m;
    if (seconds)
        *seconds = s;
    return ok;
}

bool bcd_hms_make(int hours, int minutes, int seconds, uint8_t* bcd)
{
    if (!bcd)
        return false;
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) {
        // The buffer is zeroed on failure, so it never keeps an earlier time.
        bcd[0] = bcd[1] = bcd[2] = 0;
        return false;
    }
    bcd[0] = int_to_bcd(unsigned(hours));
    bcd[1] = int_to_bcd(unsigned(minutes));
    bcd[2] = int_to_bcd(unsigned(seconds));
    return true;
}

QDateTime utc5_to_qdatetime(const uint8_t* utc5, bool* ok)
{
    const dvb_datetime_limit_set& limits = dvb_datetime_limits();
    // Cleared first, so each early return below already reports failure.
    if (ok)
        *ok = false;
    if (!utc5)
        return limits.fallback;
    const qint64 mjd = qint64(utc5[0]) << 8 | utc5[1];
    int h = 0, m = 0, s = 0;
    if (!bcd_hms_parse(utc5 + 2, &h, &m, &s))
        return limits.fallback;
    if (ok)
        *ok = true;
    return utc(mjd + kMjdToJulian, h, m, s);
}

void utc5_set_unset(uint8_t* utc5)
{
    if (!utc5)
        return;
    // 55197 is 0xD79D, so the bytes become D7 9D 00 00 00, midnight of the fallback date.
    utc5[0] = uint8_t(kUnsetMjd >> 8);
    utc5[1] = uint8_t(kUnsetMjd & 0xFF);
    utc5[2] = utc5[3] = utc5[4] = 0;
}

bool qdatetime_to_utc5(const QDateTime& time, uint8_t* utc5)
{
    if (!utc5)
        return false;
    const dvb_datetime_limit_set& limits = dvb_datetime_limits();
    if (!time.isValid() || time < limits.earliest || time > limits.latest) {
        utc5_set_unset(utc5);
        return false;
    }
    // Date and clock must both be taken after the conversion: 01:30 in a zone three hours ahead of
    // UTC belongs to the previous UTC day.
    const QDateTime t = time.toUTC();
    const qint64 mjd = t.date().toJulianDay() - kMjdToJulian;
    if (mjd < 0 || mjd > 0xFFFF) {
        utc5_set_unset(utc5);
        return false;
    }
    utc5[0] = uint8_t(mjd >> 8);
    utc5[1] = uint8_t(mjd & 0xFF);
    const QTime clock = t.time();
    if (!bcd_hms_make(clock.hour(), clock.minute(), clock.second(), utc5 + 2)) {
        utc5_set_unset(utc5);
        return false;
    }
    return true;
}

// Hours may run to 99, since this is a duration and not a time of day; only minutes are held to
// 59.
bool bcd_hhmm_parse(uint16_t value, int* hours, int* minutes)
{
    int h = 0, m = 0;
    const bool ok = bcd_byte(uint8_t(value >> 8), &h) && bcd_byte(uint8_t(value & 0xFF), &m) &&
                    m <= 59;
    if (!ok)
        h = m = 0;
    if (hours)
        *hours = h;
    if (minutes)
        *minutes = m;
    return ok;
}

uint16_t bcd_hhmm_make(int hours, int minutes, bool* ok)
{
    const bool good = hours >= 0 && hours < 100 && minutes >= 0 && minutes < 60;
    if (ok)
        *ok = good;
    if (!good)
        return 0;
    return uint16_t(int_to_bcd(unsigned(hours)) << 8 | int_to_bcd(unsigned(minutes)));
}

QString time_offset_text(uint16_t value)
{
    int h = 0, m = 0;
    // The result can be ignored because a failure zeroes both fields: 0x0260 has 60 minutes and is
    // shown as 00:00.
    bcd_hhmm_parse(value, &h, &m);
    return QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
}

QString time_offset_error_text(const QString& text)
{
    // Filling all three places in one arg() call keeps a %2 typed by the user from being replaced
    // as a marker.
    return QCoreApplication::translate(
               "ttime_offset_edit",
               "Недопустимое время %1.\nВведите время в формате чч:мм в диапазоне от %2 до %3.")
        .arg(text, QStringLiteral("00:00"), time_offset_text(0x9959));
}

tdvb_datetime_edit::tdvb_datetime_edit(QWidget* parent) : QDateTimeEdit(parent)
{
    const dvb_datetime_limit_set& limits = dvb_datetime_limits();
    setDisplayFormat(QString::fromLatin1(kFormat));
    setCalendarPopup(true);
    // The same spec as the limits, so reading the edit back involves no zone shift.
    setTimeSpec(Qt::UTC);
    setDateTimeRange(limits.earliest, limits.latest);
    setDateTime(limits.fallback);
}

void tdvb_datetime_edit::set_utc5(const uint8_t* utc5)
{
    bool ok = false;
    const QDateTime t = utc5_to_qdatetime(utc5, &ok);
    setDateTime(ok && t.isValid() ? t : dvb_datetime_limits().fallback);
}

// The range is tested before converting so that the user gets the range text; a conversion that
// still fails is reported as an internal error.
bool tdvb_datetime_edit::utc5(uint8_t* out, QString* error) const
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!out)
        return fail(deviceErrorText(int32_t(hek_err::BAD_ARGUMENT)));
    const dvb_datetime_limit_set& limits = dvb_datetime_limits();
    const QDateTime t = dateTime();
    if (!t.isValid() || t < limits.earliest || t > limits.latest)
        return fail(range_error_text());
    if (!qdatetime_to_utc5(t, out))
        return fail(internalErrorText(309584));
    return true;
}

QString tdvb_datetime_edit::range_error_text()
{
    const dvb_datetime_limit_set& limits = dvb_datetime_limits();
    return tr("Введите дату/время в диапазоне от %1 до %2")
        .arg(limits.earliest.toString(QString::fromLatin1(kFormat)),
             limits.latest.toString(QString::fromLatin1(kFormat)));
}

ttime_offset_edit::ttime_offset_edit(QWidget* parent, int width_class)
    : tline_edit(width_class, parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(QStringLiteral("00:00"));
}

void ttime_offset_edit::set_offset(uint16_t value)
{
    setText(time_offset_text(value));
}

uint16_t ttime_offset_edit::offset(bool* ok, QString* error) const
{
    const QString text = this->text().simplified();
    // The 0 returned here is also the value of 00:00, so callers need *ok to tell them apart.
    auto fail = [&]() -> uint16_t {
        if (ok)
            *ok = false;
        if (error)
            *error = time_offset_error_text(text);
        return 0;
    };
    if (text.isEmpty())
        return fail();
    // Empty parts are kept, so "2:" gives two fields and fails at the number check, while
    // "2:30:00" fails on the count.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return fail();
    int fields[2];
    for (int i = 0; i < 2; ++i) {
        bool good = false;
        const uint v = parts[i].toUInt(&good, 10);
        // This bounds both fields to two digits before the cast to int. Minutes 60 to 99 pass here
        // and are refused by bcd_hhmm_make; "2:5" ends as 0x0205.
        if (!good || v > 99)
            return fail();
        fields[i] = int(v);
    }
    bool good = false;
    const uint16_t value = bcd_hhmm_make(fields[0], fields[1], &good);
    if (!good)
        return fail();
    if (ok)
        *ok = true;
    return value;
}
