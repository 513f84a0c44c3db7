/*
 * Turns day-and-millisecond times into display text and tests them against the range that EPG data
 * may use, keeping nothing between calls. The checks build on one another: check_event_time runs
 * check_date, then its own millisecond test, then check_duration, and stops at the first failure,
 * so one message is written. A null error pointer drops the message and leaves the result the
 * same. Ranges include their start and exclude their end, both in the comparisons and in the
 * printed intervals.
 */
#include "epg/model/tepg_base.h"

#include "core/common_ops.h"

#include <QDateTime>

QString tepg_base::time_text(const dvb_time& time, bool gmt_note)
{
    char buf[DVBTIME_TEXT_SIZE];
    const QString text = QString::fromLatin1(dvbtime_format(&time, buf, 0));
    // An empty text gets no note, so the caller can still see that there was nothing to format.
    if (!gmt_note || text.isEmpty())
        return text;
    return QStringLiteral("%1 %2").arg(text, tr("(по Гринвичу)"));
}

QString tepg_base::interval_text(const dvb_time& from, const dvb_time& to, bool gmt_note)
{
    // Both ends are formatted without the note, which is then added once after the bracket.
    const QString a = time_text(from, false);
    const QString b = time_text(to, false);
    if (!gmt_note)
        return QStringLiteral("[%1..%2)").arg(a, b);
    return QStringLiteral("[%1..%2) (%3)").arg(a, b, tr("по Гринвичу"));
}

QString tepg_base::segment_text(uint32_t segment, bool gmt_note)
{
    // The quotient is the day and the remainder the slot: 5431537 gives day 678942, 03:00 to
    // 06:00. Dividing segment + 1 anew for the end turns slot 7 into 00:00 of the next day.
    const dvb_time from{segment / 8, (segment % 8) * segment_ms};
    const dvb_time to{(segment + 1) / 8, ((segment + 1) % 8) * segment_ms};
    return interval_text(from, to, gmt_note);
}

QString tepg_base::duration_text(int64_t seconds)
{
    return format_duration_dhms(seconds);
}

QString tepg_base::program_word()
{
    return tr("передача");
}

QString tepg_base::unknown_program_text()
{
    return tr("неизвестная %1").arg(program_word());
}

QString tepg_base::xmltv_time_text(const dvb_time& time, int hours)
{
    // An offset out of range counts as zero, which also drops the suffix.
    if (hours < -12 || hours > 12)
        hours = 0;
    dvb_time local = time;
    if (hours != 0) {
        // The sign and the size travel apart: -3 becomes a negative interval of 10800000 ms.
        const dvb_interval shift{hours < 0 ? 1u : 0u, 0, uint32_t(hours < 0 ? -hours : hours) * 3600000u};
        dvbtime_add_interval(&local, &shift);
    }
    dvb_time_fields f;
    if (!dvbtime_to_fields(&local, &f))
        return QString();
    const QString fields = QString::asprintf("%04i%02i%02i%02i%02i%02i", f.year, f.month, f.day,
                                             f.hour, f.minute, f.second);
    if (hours == 0)
        return fields;
    return fields + QString::asprintf(" %c%02i00", hours < 0 ? '-' : '+', hours < 0 ? -hours : hours);
}

bool tepg_base::check_date(uint32_t day, QString* error, bool gmt_note)
{
    if (day >= first_valid_day && day <= last_valid_day)
        return true;
    if (error) {
        char rejected[DVBTIME_TEXT_SIZE], first[DVBTIME_TEXT_SIZE], last[DVBTIME_TEXT_SIZE];
        *error = tr("недопустимая дата %1\"%2\".\n(дата должна быть в диапазоне [%3..%4]%5)")
                     .arg(gmt_note ? tr("по Гринвичу") + QLatin1Char(' ') : QString(),
                          QString::fromLatin1(dvbtime_format_date(day, rejected)),
                          QString::fromLatin1(dvbtime_format_date(first_valid_day, first)),
                          QString::fromLatin1(dvbtime_format_date(last_valid_day, last)),
                          gmt_note ? QLatin1Char(' ') + tr("(по Гринвичу)") : QString());
    }
    return false;
}

bool tepg_base::check_duration(uint32_t seconds, QString* error)
{
    // The longest duration accepted is 359999 seconds, the 99 h 59 min 59 s that the message
    // names.
    if (seconds > 0 && seconds < duration_limit)
        return true;
    if (error) {
        if (seconds == 0)
            *error = tr("недопустимая продолжительность передачи %1").arg(duration_text(0));
        else
            *error = tr("продолжительность передачи %1 превышает максимально допустимую (%2 ч. %3 мин. %4 секунд)")
                         .arg(duration_text(seconds))
                         .arg(99)
                         .arg(59)
                         .arg(59);
    }
    return false;
}

bool tepg_base::check_event_time(const dvb_time& start, uint32_t seconds, QString* error,
                                 bool gmt_note)
{
    if (!check_date(start.day, error, gmt_note))
        return false;
    // A full day of milliseconds or more would mean a moment on a later day than the one just
    // checked.
    if (start.ms >= DVBTIME_DAY_MS) {
        if (error)
            *error = tr("недопустимое время %1 миллисекунд").arg(start.ms);
        return false;
    }
    return check_duration(seconds, error);
}

bool tepg_base::check_qdatetime(const QDateTime& date_time, dvb_time* out, QString* error)
{
    dvb_time t{};
    if (!dvbtime_from_qdatetime(date_time, &t)) {
        if (error)
            *error = tr("Недопустимая дата/время %1")
                         .arg(date_time.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
        return false;
    }
    // Stored before the range check, so the caller gets the converted time even when false is
    // returned for its date.
    if (out)
        *out = t;
    return check_date(t.day, error, true);
}

bool tepg_base::is_later(const dvb_time& a, const dvb_time& b)
{
    return dvbtime_compare(&a, &b) > 0;
}

bool tepg_base::is_earlier(const dvb_time& a, const dvb_time& b)
{
    return dvbtime_compare(&a, &b) < 0;
}

bool tepg_base::in_range(const dvb_time& from, const dvb_time& to, const dvb_time& t)
{
    // The end is excluded, so back-to-back events never both hold their common boundary.
    return dvbtime_compare(&from, &t) <= 0 && dvbtime_compare(&t, &to) < 0;
}

bool tepg_base::event_covers(const dvb_time& t, const dvb_time& start, uint32_t seconds)
{
    dvb_time end{};
    // An event whose end cannot be computed covers no time.
    if (!dvbtime_add_seconds(&start, &end, seconds))
        return false;
    return in_range(start, end, t);
}

bool tepg_base::in_segment(const dvb_time& t, uint32_t segment)
{
    // Without the first test, 86400000 ms of one day would count as slot 0 of the next.
    return t.ms < DVBTIME_DAY_MS && segment_number(t) == segment;
}

dvb_time tepg_base::current_time(bool check, int64_t add_seconds)
{
    QDateTime now = QDateTime::currentDateTime();
    // Drops the milliseconds, leaving whole seconds.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    now = now.addSecs(add_seconds);
    dvb_time t{};
    // A failed conversion gives the fallback day whatever check says.
    if (!dvbtime_from_qdatetime(now, &t))
        return {fallback_day, 0};
    if (check && (t.day < first_valid_day || t.day > last_valid_day))
        return {fallback_day, 0};
    return t;
}

QString tepg_base::truncate_text(const QString& text, int limit)
{
    // A limit below 3 has no room for the dots, so the text comes back whole, even if longer. A
    // limit of 10 keeps 7 characters and the dots.
    if (limit < 3 || text.size() <= limit)
        return text;
    if (limit == 3)
        return QStringLiteral("...");
    return text.left(limit - 3) + QStringLiteral("...");
}
