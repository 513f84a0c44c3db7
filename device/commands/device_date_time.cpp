/*
 * Converts two device clock formats between wire bytes, UTC and the device's wall-clock time.
 * MuxerDateTime loads raw fields without judging them and leaves the ranges to isValid, whereas
 * DeviceDateTime's factories turn bad input into the empty value. Its stream reader goes through
 * fromUtc, so it follows the same rule.
 */
#include "device/commands/device_date_time.h"

#include "device/commands/utc_offset.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>

namespace {

void setError(QString* error, const char* text)
{
    // The literals are only marked for translation where they are passed in; the lookup happens
    // here, under the same "QObject" context.
    if (error)
        *error = QCoreApplication::translate("QObject", text);
}

}  // namespace

bool MuxerDateTime::isValid(QString* error) const
{
    if (msOfDay >= MsPerDay) {
        setError(error, QT_TRANSLATE_NOOP("QObject", "Недопустимая дата"));
        return false;
    }
    if (day < FirstDay || day > LastDay) {
        setError(error, QT_TRANSLATE_NOOP("QObject",
                                          "Дата (UTC) должна быть в диапазоне [01.01.2000-22.04.2038]"));
        return false;
    }
    if (clockCorrection < -31 || clockCorrection > 31) {
        setError(error, QT_TRANSLATE_NOOP(
                            "QObject", "Коэффициент коррекции часов должен быть в диапазоне [-31..+31]"));
        return false;
    }
    if (timeZoneHours < -12 || timeZoneHours > 12) {
        setError(error,
                 QT_TRANSLATE_NOOP("QObject", "Часовой пояс должен быть в диапазоне [-12..+12]"));
        return false;
    }
    return true;
}

QByteArray MuxerDateTime::toByteArray() const
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    // The casts fix the layout at 4 + 4 + 1 + 1 = 10 bytes, and QDataStream writes big-endian by
    // default. Zone -3 goes out as the byte FD.
    s << quint32(day) << quint32(msOfDay) << qint8(timeZoneHours) << qint8(clockCorrection);
    return out;
}

bool MuxerDateTime::fromByteArray(const QByteArray& bytes)
{
    if (bytes.size() < WireSize)
        return false;
    QDataStream s(bytes);
    quint32 d = 0, ms = 0;
    // Signed bytes restore negative values: FD reads back as -3, where an unsigned type would give
    // 253.
    qint8 zone = 0, correction = 0;
    s >> d >> ms >> zone >> correction;
    day = d;
    msOfDay = ms;
    timeZoneHours = zone;
    clockCorrection = correction;
    return true;
}

QDateTime MuxerDateTime::localDateTime() const
{
    // Day 1 is 1 January of year 0, Julian day 1721060.
    constexpr qint64 kJulianOfDayZero = 1721059;
    if (msOfDay >= MsPerDay || day == 0)
        return {};
    // Day 730486 gives Julian day 2451545, which is 1 January 2000.
    const QDate date = QDate::fromJulianDay(qint64(day) + kJulianOfDayZero);
    if (!date.isValid())
        return {};
    const QDateTime utc = QDateTime(date, QTime(0, 0), Qt::UTC).addMSecs(msOfDay);
    const QDateTime local = utc.addSecs(qint64(timeZoneHours) * 3600);
    // Only the date and time fields are carried over, so the result shows the device's clock
    // reading without conversion to the computer's zone.
    return QDateTime(local.date(), local.time());
}

DeviceDateTime DeviceDateTime::fromSystem(const QDateTime& local)
{
    if (!local.isValid())
        return {};
    return fromUtc(local.toUTC(), UtcOffset::systemSecondsAt(local));
}

DeviceDateTime DeviceDateTime::fromUtc(const QDateTime& utc, int offsetSeconds)
{
    DeviceDateTime t;
    if (!utc.isValid() || !isValidOffsetSeconds(offsetSeconds))
        return t;
    t.m_utc = utc.toUTC();
    t.m_offset = offsetSeconds;
    return t;
}

DeviceDateTime DeviceDateTime::fromLocal(const QDateTime& wallClock, int offsetSeconds)
{
    if (!wallClock.isValid())
        return {};
    // Labelling the wall clock as UTC makes the subtraction plain arithmetic, free of the
    // computer's daylight-saving rules. 12:00 with offset 10800 becomes 09:00 UTC.
    const QDateTime asUtc(wallClock.date(), wallClock.time(), Qt::UTC);
    return fromUtc(asUtc.addSecs(-offsetSeconds), offsetSeconds);
}

QDateTime DeviceDateTime::localDateTime() const
{
    if (m_utc.isNull())
        return {};
    const QDateTime wall = m_utc.addSecs(m_offset);
    return QDateTime(wall.date(), wall.time());
}

bool DeviceDateTime::isValidOffsetSeconds(int seconds, QString* error)
{
    if (seconds >= -MaxOffsetSeconds && seconds <= MaxOffsetSeconds)
        return true;
    setError(error,
             QT_TRANSLATE_NOOP("QObject", "Часовой пояс должен быть в диапазоне [-23:59...23:59]"));
    return false;
}

bool DeviceDateTime::isValid(QString* error) const
{
    if (!isValidOffsetSeconds(m_offset, error))
        return false;
    // The empty value fails here, because its offset of 0 passes the first rule. The shifted time
    // is tested too, as localDateTime() depends on it.
    if (!m_utc.isValid() || !m_utc.addSecs(m_offset).isValid()) {
        setError(error, QT_TRANSLATE_NOOP("QObject", "Значение даты и/или времени неверно."));
        return false;
    }
    return true;
}

QDataStream& operator<<(QDataStream& s, const DeviceDateTime& t)
{
    const QDateTime utc = t.utcDateTime();
    const QDate d = utc.date();
    const QTime tm = utc.time();
    const bool set = utc.isValid();
    // An empty value writes zeros for its date and time. The largest offset, 86399 s, becomes
    // 86399000 ms and fits the 32-bit field; fractions of a second in the time are dropped.
    s << quint16(set ? d.year() : 0) << quint8(set ? d.month() : 0) << quint8(set ? d.day() : 0)
      << quint8(set ? tm.hour() : 0) << quint8(set ? tm.minute() : 0)
      << quint8(set ? tm.second() : 0) << qint32(t.offsetSeconds() * 1000);
    return s;
}

QDataStream& operator>>(QDataStream& s, DeviceDateTime& t)
{
    quint16 year = 0;
    quint8 month = 0, day = 0, hour = 0, minute = 0, second = 0;
    qint32 offsetMs = 0;
    s >> year >> month >> day >> hour >> minute >> second >> offsetMs;
    // Clearing the target before the checks makes every early return yield the empty value. All
    // fields have been read by then, so a bad date still leaves the stream just past the record.
    t = DeviceDateTime();
    if (s.status() != QDataStream::Ok)
        return s;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return s;
    // The division drops part seconds, so 1500 ms becomes 1 s; an offset out of range gives the
    // empty value.
    t = DeviceDateTime::fromUtc(QDateTime(date, time, Qt::UTC), offsetMs / 1000);
    return s;
}
