/*
 * Formats a span of seconds as text, starting at its largest unit that is not zero, by splitting
 * an unsigned magnitude and adding the sign last.
 */
#include "core/duration_text.h"

#include <QCoreApplication>

QString format_duration_dhms(qint64 seconds)
{
    // The most negative span has a magnitude too.
    const quint64 total = seconds < 0 ? 0 - quint64(seconds) : quint64(seconds);
    const quint64 days = total / 86400;
    // The remainder of a day is divided into hours: for 93784 seconds, 7384 / 3600 = 2, after 1
    // day.
    const int hours = int(total % 86400 / 3600);
    const int minutes = int(total % 3600 / 60);
    const int secs = int(total % 60);
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString text;
    // Zero units below the first stay visible: 7205 seconds give "2 ч. 00 мин. 05 сек.".
    if (days != 0)
        text = QCoreApplication::translate("QObject", "%1 сут. %2 ч. %3 мин. %4 сек.")
                   .arg(QString::number(days), two(hours), two(minutes), two(secs));
    else if (hours != 0)
        text = QCoreApplication::translate("QObject", "%1 ч. %2 мин. %3 сек.").arg(QString::number(hours), two(minutes), two(secs));
    else if (minutes != 0)
        text = QCoreApplication::translate("QObject", "%1 мин. %2 сек.").arg(QString::number(minutes), two(secs));
    else
        text = QCoreApplication::translate("QObject", "%1 сек.").arg(secs);
    return seconds < 0 ? QLatin1Char('-') + text : text;
}
