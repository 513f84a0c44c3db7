/*
 * Converts delivery parameters between packed BCD words, doubles and decimal text, and terrestrial
 * frequencies between 10 Hz steps and MHz text. The BCD readers share bcd_to_digits(), which
 * unpacks and checks the nibbles, while the number of decimals only places the comma or the power
 * of ten. Text can go to BCD through a double or digit by digit; the second way avoids binary
 * rounding. Failures come back as false, a cleared ok flag or an empty text.
 */
#include "dvb/attrs/dvb_bcd.h"

#include <cmath>

double ten_power(int n)
{
    double result = 1.0;
    double base = 10.0;
    // Each set bit of the exponent multiplies in the current square: 5 is binary 101, so the
    // result is 10 * 10^4. A negative n gives 1.
    for (int e = n < 0 ? 0 : n; e > 0; e >>= 1) {
        if (e & 1)
            result *= base;
        base *= base;
    }
    return result;
}

bool bcd_to_digits(uint32_t value, int* count, uint8_t digits[8])
{
    int significant = 0;
    bool good = true;
    for (int i = 0; i < 8; ++i) {
        const uint8_t d = uint8_t((value >> (28 - 4 * i)) & 0xF);
        if (d > 9)
            good = false;
        if (digits)
            digits[i] = d;
        // The first non-zero nibble fixes the count: 0x00000120 meets it at i = 5, giving 3.
        if (d != 0 && significant == 0)
            significant = 8 - i;
    }
    // A count of 0 means either zero or a bad nibble; the return value tells them apart.
    if (count)
        *count = good ? significant : 0;
    return good;
}

QString bcd_to_text(uint32_t value, int decimals)
{
    if (decimals < 0 || decimals > 7)
        decimals = 0;
    int count = 0;
    uint8_t digits[8];
    if (!bcd_to_digits(value, &count, digits))
        return QString();
    // At least one digit stays before the comma: 0x00000005 with 4 decimals has count 1 but shows
    // 5 digits, "0,0005".
    const int shown = count > decimals + 1 ? count : decimals + 1;
    QString text;
    text.reserve(shown + 1);
    for (int i = 8 - shown; i < 8; ++i) {
        if (decimals > 0 && i == 8 - decimals)
            text += QLatin1Char(',');
        text += QLatin1Char(char('0' + digits[i]));
    }
    return text;
}

double text_to_double(const QString& text, bool* ok)
{
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool good = false;
    // QString::toDouble reads the C form whatever LC_NUMERIC says.
    const double x = t.toDouble(&good);
    if (!good || !std::isfinite(x)) {
        if (ok)
            *ok = false;
        return 0.0;
    }
    if (ok)
        *ok = true;
    return x;
}

uint32_t double_to_bcd(double x, int decimals, bool* ok)
{
    if (ok)
        *ok = false;
    if (decimals < 0 || decimals > 7 || !std::isfinite(x) || x < 0)
        return 0;
    double y = x * ten_power(decimals);
    if (y > 99999999.0001)
        return 0;
    // Lifts products that fall just short of a whole number: 0.29 * 100 comes out slightly below
    // 29 and would otherwise be cut to 28.
    y += 0.0001;
    uint32_t packed = 0;
    for (int p = 7; p >= 0; --p) {
        const double power = ten_power(p);
        int digit = int(std::floor(y / power));
        // The clamps keep each nibble within 0..9 if the subtraction below leaves a remainder
        // slightly off.
        if (digit > 9)
            digit = 9;
        if (digit < 0)
            digit = 0;
        y -= digit * power;
        packed = (packed << 4) | uint32_t(digit);
    }
    if (ok)
        *ok = true;
    return packed;
}

namespace {

// Integer digits (leading zeros dropped) and decimal digits of a plain decimal text.
bool split_decimal(const QString& text, QString* whole, QString* fraction)
{
    const QString t = text.trimmed();
    bool separator = false;
    bool any_digit = false;
    for (const QChar c : t) {
        if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
            if (separator)
                return false;
            separator = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        // One digit on either side is enough, so ",5" and "5," pass while a lone comma does not.
        any_digit = true;
        (separator ? *fraction : *whole) += c;
    }
    // Leading zeros must not use up the eight digits that decimal_text_to_bcd() allows.
    while (whole->startsWith(QLatin1Char('0')))
        whole->remove(0, 1);
    return any_digit;
}

}  // namespace

bool decimal_text_to_bcd(const QString& text, int decimals, uint32_t* bcd)
{
    if (bcd)
        *bcd = 0;
    QString whole;
    QString fraction;
    if (decimals < 0 || decimals > 7 || !split_decimal(text, &whole, &fraction))
        return false;
    // Cut or padded to exactly the decimals of the field: "8,2" with 4 decimals becomes "82000",
    // packed as 0x00082000.
    fraction = fraction.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    const QString digits = whole + fraction;
    if (digits.size() > 8)
        return false;
    uint32_t packed = 0;
    for (const QChar c : digits)
        packed = (packed << 4) | uint32_t(c.unicode() - '0');
    if (bcd)
        *bcd = packed;
    return true;
}

double bcd_to_double(uint32_t value, int decimals, bool* ok)
{
    if (ok)
        *ok = false;
    uint8_t digits[8];
    if (decimals < 0 || decimals > 7 || !bcd_to_digits(value, nullptr, digits))
        return 0.0;
    double v = 0;
    // The digits add up to a whole number that a double holds exactly, so only the final division
    // rounds.
    for (uint8_t d : digits)
        v = v * 10 + d;
    if (ok)
        *ok = true;
    return v / ten_power(decimals);
}

QString decimal_comma_text(double x, int decimals)
{
    // This rounds to the last decimal, whereas double_to_bcd() drops the rest.
    QString t = QString::number(x, 'f', decimals < 0 ? 0 : decimals);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

QString dvb_t_frequency_text(uint32_t value)
{
    return QStringLiteral("%1,%2").arg(value / 100000u).arg(value % 100000u, 5, 10,
                                                           QLatin1Char('0'));
}

bool dvb_t_frequency_parse(const QString& text, uint32_t* value)
{
    if (value)
        *value = 0;
    const QString t = text.trimmed();
    uint64_t steps = 0;
    int digits = 0;
    int decimals = -1;  // -1 before the separator
    for (const QChar c : t) {
        if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
            if (decimals >= 0)
                return false;
            decimals = 0;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        ++digits;
        if (decimals >= 0) {
            // Further decimals are dropped, yet still have to be digits.
            if (decimals == 5)
                continue;
            ++decimals;
        }
        steps = steps * 10 + uint64_t(c.unicode() - '0');
        if (steps > 0xFFFFFFFFull * 100000ull)
            return false;
    }
    if (digits == 0)
        return false;
    // Scales to five decimals: "8,2" arrives as 82 with one decimal and takes four more tens,
    // giving 820000.
    for (int d = decimals < 0 ? 0 : decimals; d < 5; ++d)
        steps *= 10;
    if (steps > 0xFFFFFFFFull)
        return false;
    if (value)
        *value = uint32_t(steps);
    return true;
}
