#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

class QDataStream;

// The multiplexer's clock setting: UTC as a day number (day 1 = 1 January of year 0) and
// milliseconds of the day, the zone hours the device adds for its local time and its clock-rate
// correction. Commands 19 and 20 carry it.
class MuxerDateTime
{
public:
    static constexpr int WireSize = 10;
    static constexpr uint32_t FirstDay = 730486;  // 01.01.2000
    static constexpr uint32_t LastDay = 744477;   // 22.04.2038
    static constexpr uint32_t MsPerDay = 86400000;

    MuxerDateTime() = default;
    MuxerDateTime(uint32_t day, uint32_t msOfDay, int timeZoneHours, int clockCorrection)
        : day(day), msOfDay(msOfDay), timeZoneHours(timeZoneHours),
          clockCorrection(clockCorrection)
    {
    }

    // The first failing rule sets its message (context "QObject") when one is asked for.
    bool isValid(QString* error = nullptr) const;

    // Big-endian day and milliseconds, then the low bytes of zone and correction.
    QByteArray toByteArray() const;
    // The first WireSize bytes; false, and nothing changed, for fewer.
    bool fromByteArray(const QByteArray& bytes);

    // The device's local time: the UTC of day and milliseconds plus the zone hours; null when
    // the day and milliseconds make no date-time.
    QDateTime localDateTime() const;

    bool operator==(const MuxerDateTime& o) const = default;

    uint32_t day = 0;
    uint32_t msOfDay = 0;
    int32_t timeZoneHours = 0;
    int32_t clockCorrection = 0;
};

// The streamer's clock: a UTC date-time and the offset of the device's local time in seconds.
// Commands 21 and 22 carry it in its 11-byte stream form. The default value is empty.
class DeviceDateTime
{
public:
    static constexpr int WireSize = 11;
    static constexpr int MaxOffsetSeconds = 86399;

    DeviceDateTime() = default;

    // Empty for an invalid date-time or an offset outside +-MaxOffsetSeconds.
    static DeviceDateTime fromUtc(const QDateTime& utc, int offsetSeconds);
    // The wall-clock fields are the device's local time: UTC = wall clock - offset.
    static DeviceDateTime fromLocal(const QDateTime& wallClock, int offsetSeconds);
    // The computer's time and its UTC offset at that moment.
    static DeviceDateTime fromSystem(const QDateTime& local);

    bool isEmpty() const { return m_utc.isNull(); }
    QDateTime utcDateTime() const { return m_utc; }
    // The device's wall-clock time, labelled as local time.
    QDateTime localDateTime() const;
    int offsetSeconds() const { return m_offset; }

    bool isValid(QString* error = nullptr) const;
    // The offset rule of the device clocks ("Часовой пояс должен быть в диапазоне
    // [-23:59...23:59]").
    static bool isValidOffsetSeconds(int seconds, QString* error = nullptr);

    bool operator==(const DeviceDateTime& o) const
    {
        return m_utc == o.m_utc && m_offset == o.m_offset;
    }

private:
    QDateTime m_utc;
    int m_offset = 0;
};

// u16 year, month, day, hour, minute, second, then the offset in milliseconds (i32), big-endian.
QDataStream& operator<<(QDataStream& s, const DeviceDateTime& t);
// Never fails: bad fields or a short stream give the empty value.
QDataStream& operator>>(QDataStream& s, DeviceDateTime& t);
