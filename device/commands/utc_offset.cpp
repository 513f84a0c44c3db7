/*
 * Represents an offset from UTC as a magnitude, a sign and a name, and builds it from time parts,
 * seconds, text, the system clock or a table of zone abbreviations. The constructors store
 * magnitude and sign only when the input is in range; seconds() joins them again into a signed
 * number. The lists for choosing an offset all come from the one table, and distinctOffsets relies
 * on the sorting done by namedOffsets.
 */
#include "device/commands/utc_offset.h"

#include <QCoreApplication>
#include <QDateTime>
#include <algorithm>
#include <cstdlib>

#include "device/commands/device_date_time.h"

namespace {

// The sign belongs to the whole entry, not to its parts: -9 with 30 means nine and a half hours
// behind UTC.
struct Zone
{
    // Not a unique key: PST appears twice, at -8 and at 8 hours.
    const char* name;
    int hours;
    int minutes;
};

// Negative half hours are a negative hour with a positive minute value.
constexpr Zone kZones[] = {
    {"ACDT", 10, 30}, {"ACST", 9, 30},   {"ACT", 8, 0},     {"ADT", -3, 0},    {"AEDT", 11, 0},
    {"AEST", 10, 0},  {"AFT", 4, 30},    {"AKDT", -8, 0},   {"AKST", -9, 0},   {"AMST", 5, 0},
    {"AMT", 4, 0},    {"ART", -3, 0},    {"AST", -4, 0},    {"AWDT", 9, 0},    {"AWST", 8, 0},
    {"AZOST", -1, 0}, {"AZT", 4, 0},     {"BDT", 8, 0},     {"BIOT", 6, 0},    {"BIT", -12, 0},
    {"BOT", -4, 0},   {"BRT", -3, 0},    {"BST", 1, 0},     {"BTT", 6, 0},     {"CAT", 2, 0},
    {"CCT", 6, 30},   {"CDT", -5, 0},    {"CEDT", 2, 0},    {"CEST", 2, 0},    {"CET", 1, 0},
    {"CHAST", 12, 45}, {"CIST", -8, 0},  {"CKT", -10, 0},   {"CLST", -3, 0},   {"CLT", -4, 0},
    {"COST", -4, 0},  {"COT", -5, 0},    {"CST", -6, 0},    {"CVT", -1, 0},    {"CXT", 7, 0},
    {"CHST", 10, 0},  {"DFT", 1, 0},     {"EAST", -6, 0},   {"EAT", 3, 0},     {"ECT", -4, 0},
    {"EDT", -4, 0},   {"EEDT", 3, 0},    {"EEST", 3, 0},    {"EET", 2, 0},     {"EST", -5, 0},
    {"FJT", 12, 0},   {"FKST", -4, 0},   {"GALT", -6, 0},   {"GET", 4, 0},     {"GFT", -3, 0},
    {"GILT", 12, 0},  {"GIT", -9, 0},    {"GMT", 0, 0},     {"GST", -2, 0},    {"GYT", -4, 0},
    {"HADT", -9, 0},  {"HAST", -10, 0},  {"HKT", 8, 0},     {"HMT", 5, 0},     {"HST", -10, 0},
    {"IRKT", 8, 0},   {"IRST", 3, 30},   {"IST", 2, 0},     {"JST", 9, 0},     {"KRAT", 7, 0},
    {"KST", 9, 0},    {"LHST", 10, 30},  {"LINT", 14, 0},   {"MAGT", 11, 0},   {"MDT", -6, 0},
    {"MIT", -9, 30},  {"MSD", 4, 0},     {"MSK", 3, 0},     {"MST", 8, 0},     {"MUT", 4, 0},
    {"NDT", -2, 30},  {"NFT", 11, 30},   {"NPT", 5, 45},    {"NST", -3, 30},   {"NT", -3, 30},
    {"OMST", 6, 0},   {"PDT", -7, 0},    {"PETT", 12, 0},   {"PHOT", 13, 0},   {"PKT", 5, 0},
    {"PST", -8, 0},   {"PST", 8, 0},     {"RET", 4, 0},     {"SAMT", 4, 0},    {"SAST", 2, 0},
    {"SBT", 11, 0},   {"SCT", 4, 0},     {"SLT", 5, 30},    {"SST", 8, 0},     {"TAHT", -10, 0},
    {"THA", 7, 0},    {"UTC", 0, 0},     {"UYST", -2, 0},   {"UYT", -3, 0},    {"VET", -4, 30},
    {"VLAT", 10, 0},  {"WAT", 1, 0},     {"WEDT", 1, 0},    {"WEST", 1, 0},    {"WET", 0, 0},
    {"YAKT", 9, 0},   {"YEKT", 5, 0},
};
// Stops the build when a row is added or lost without this count being changed too.
static_assert(std::size(kZones) == 112);

}  // namespace

// One negative part makes the whole offset negative, and the parts add up by size: -3 and 30 give
// -3:30, which is -12600 seconds, not -2:30. Parts that QTime refuses, such as 60 minutes, leave
// magnitude and sign at their initial values, though the name is kept.
UtcOffset::UtcOffset(const QString& name, int hours, int minutes, int seconds) : m_name(name)
{
    const QTime t(std::abs(hours), std::abs(minutes), std::abs(seconds));
    if (t.isValid()) {
        m_magnitude = t;
        m_negative = hours < 0 || minutes < 0 || seconds < 0;
    }
}

UtcOffset::UtcOffset(const QString& name, int seconds) : m_name(name)
{
    // The range is tested before the conversion because QTime::addSecs wraps round at midnight and
    // would turn too large a value into a wrong but valid time.
    if (seconds >= -MaxSeconds && seconds <= MaxSeconds) {
        m_magnitude = QTime(0, 0).addSecs(std::abs(seconds));
        m_negative = seconds < 0;
    }
}

UtcOffset::UtcOffset(const QString& name, const QTime& magnitude, bool negative) : m_name(name)
{
    if (magnitude.isValid()) {
        m_magnitude = magnitude;
        m_negative = negative;
    }
}

// QTime has no sign, so one leading plus or minus is taken off before parsing. With the format
// "hh:mm", "-03:30" becomes the magnitude 03:30 marked negative. Empty or unreadable text gives a
// default-constructed offset.
UtcOffset UtcOffset::fromString(const QString& text, const QString& format)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1Char('+'))) {
        t.remove(0, 1);
    }
    const QTime magnitude = QTime::fromString(t, format);
    if (!magnitude.isValid())
        return {};
    return UtcOffset(QStringLiteral("custom"), magnitude, negative);
}

// Reads the local wall time as if it were UTC and measures its distance from the real UTC time. At
// 14:00 in a zone two hours ahead, UTC is 12:00, so the result is 7200. Daylight saving is
// included as it applies at that moment.
int UtcOffset::systemSecondsAt(const QDateTime& local)
{
    const QDateTime utc = local.toUTC();
    const QDateTime wallAsUtc(local.date(), local.time(), Qt::UTC);
    return int(utc.secsTo(wallAsUtc));
}

UtcOffset UtcOffset::system()
{
    // The offset is the one in force at the call; it does not follow a later clock change.
    return UtcOffset(QStringLiteral("system"), systemSecondsAt(QDateTime::currentDateTime()));
}

int UtcOffset::seconds() const
{
    // An unset offset and a true zero both return 0, so callers that need the difference must ask
    // isSet().
    if (!isSet())
        return 0;
    const int s = QTime(0, 0).secsTo(m_magnitude);
    return m_negative ? -s : s;
}

QString UtcOffset::toString(const QString& format) const
{
    QString sign;
    // Zero is written without a sign, even if the offset was built as negative.
    if (m_magnitude != QTime(0, 0))
        sign = m_negative ? QStringLiteral("-") : QStringLiteral("+");
    return sign + m_magnitude.toString(format);
}

bool UtcOffset::isValidSeconds(int seconds, QString* error)
{
    return DeviceDateTime::isValidOffsetSeconds(seconds, error);
}

bool UtcOffset::isValid(QString* error) const
{
    if (isSet())
        return true;
    // Passes a value one beyond MaxSeconds so that the range validator supplies the error text for
    // an unset offset.
    return isValidSeconds(MaxSeconds + 1, error);
}

QList<UtcOffset> UtcOffset::namedOffsets()
{
    QList<UtcOffset> out;
    for (const Zone& z : kZones) {
        UtcOffset o(QString::fromLatin1(z.name), z.hours, z.minutes, 0);
        if (o.isSet())
            out.append(o);
    }
    // The comparison puts the smaller offset first, and the stable sort keeps table order among
    // those that compare equal.
    std::stable_sort(out.begin(), out.end(),
                     [](const UtcOffset& a, const UtcOffset& b) { return b > a; });
    return out;
}

// Keeps table order and repeated names, unlike namedOffsets. MIT, at -9 and 30, becomes -34200.
QList<std::pair<QString, int>> UtcOffset::zoneRows()
{
    QList<std::pair<QString, int>> out;
    out.reserve(qsizetype(std::size(kZones)));
    for (const Zone& z : kZones)
        out.append({QString::fromLatin1(z.name), UtcOffset(QString(), z.hours, z.minutes, 0).seconds()});
    return out;
}

QList<int> UtcOffset::distinctOffsets()
{
    QList<int> out;
    // Comparing with the last value alone is enough because the list is sorted: AEDT, MAGT and
    // SBT, all at 39600 seconds, leave one entry.
    for (const UtcOffset& o : namedOffsets())
        if (out.isEmpty() || out.last() != o.seconds())
            out.append(o.seconds());
    return out;
}
