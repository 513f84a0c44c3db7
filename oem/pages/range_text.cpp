/*
 * Formats a range for display, with one helper choosing the brackets for all three number types.
 */
#include "oem/pages/range_text.h"

namespace {

QString enclose(const QString& inner, int bounds)
{
    // Each end is tested by its own bit: 5 to 10 with only MinIncluded set gives "[5 - 10)".
    const QLatin1Char open(bounds & ValueRange::MinIncluded ? '[' : '(');
    const QLatin1Char close(bounds & ValueRange::MaxIncluded ? ']' : ')');
    return open + inner + close;
}

}  // namespace

QString rangeText(double minimum, double maximum, int bounds)
{
    // 2.5 is written with three decimals, as 2.500 in an English locale.
    return enclose(QStringLiteral("%L1 - %L2").arg(minimum, 0, 'f', 3).arg(maximum, 0, 'f', 3),
                   bounds);
}

QString rangeText(int minimum, int maximum, int bounds)
{
    return enclose(QStringLiteral("%L1 - %L2").arg(minimum).arg(maximum), bounds);
}

QString rangeText(uint minimum, uint maximum, int bounds)
{
    return enclose(QStringLiteral("%L1 - %L2").arg(minimum).arg(maximum), bounds);
}
