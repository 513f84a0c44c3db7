#pragma once

#include <QList>
#include <QString>
#include <QTime>

#include <utility>

// A signed offset from UTC as the clock editors show it: a sign and a magnitude below one day,
// or not set. The name is kept with the value and shown nowhere.
class UtcOffset
{
public:
    static constexpr int MaxSeconds = 86399;

    UtcOffset() = default;
    // Negative when any part is negative; not set when |h|:|m|:|s| is no time of day.
    UtcOffset(const QString& name, int hours, int minutes, int seconds);
    // Not set outside +-MaxSeconds.
    UtcOffset(const QString& name, int seconds);
    UtcOffset(const QString& name, const QTime& magnitude, bool negative);

    // Trimmed text with an optional sign before a time in `format`; named "custom". Empty or
    // unparsable text gives the unset offset.
    static UtcOffset fromString(const QString& text, const QString& format);
    // The computer's offset now, named "system".
    static UtcOffset system();
    // The computer's offset at that moment.
    static int systemSecondsAt(const QDateTime& local);

    bool isSet() const { return m_magnitude.isValid(); }
    QString name() const { return m_name; }
    // 0 when not set.
    int seconds() const;
    // No sign for zero, "-" when negative, "+" otherwise; "hh:mm" gives +05:30 and 00:00.
    QString toString(const QString& format) const;
    bool operator>(const UtcOffset& o) const { return seconds() > o.seconds(); }

    bool isValid(QString* error = nullptr) const;
    static bool isValidSeconds(int seconds, QString* error = nullptr);

    // The built-in zone table (abbreviation, offset), sorted by offset.
    static QList<UtcOffset> namedOffsets();
    // The built-in zone table in its own order, as (abbreviation, seconds); a name that stands
    // twice has both rows.
    static QList<std::pair<QString, int>> zoneRows();
    // Each offset of the table once, ascending.
    static QList<int> distinctOffsets();

private:
    QString m_name;
    bool m_negative = false;
    QTime m_magnitude;
};
