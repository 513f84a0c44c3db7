/*
 * Translates DVB transmission parameters between the integers the program stores and the names it
 * shows. Most parameters are an index into a name table, whereas FEC rates and frame sizes have
 * values of their own. The free functions do the lookups, and the parameter classes further down
 * wrap them with validity ranges. Entry 0 of each table means none or invalid, and 0 is also what
 * the table and frame-size parsers return when nothing matches.
 */
#include "device/params/dvb_modulation.h"

#include <QStringList>

#include <array>

namespace dvb {
namespace {

// The position in each table is the stored value, so entries must not be reordered or inserted in
// between.
const char* const kModulation[] = {"NONE", "DVB-T", "DVB-S", "DVB-S2", "DVB-C", "DVB-T2", "DVB-H"};
const char* const kConstellation[] = {"NONE",  "QPSK",  "8-PSK", "16-APSK", "32-APSK",
                                      "QAM16", "QAM32", "QAM64", "QAM128",  "QAM256"};
// Must stay in step with kFecValue, which has no element for "INVALID" and so runs one position
// behind.
const char* const kFecRate[] = {"INVALID", "1/4", "1/3", "2/5", "1/2", "3/5", "2/3",
                                "3/4",     "4/5", "5/6", "7/8", "8/9", "9/10"};
// The values of kFecRate's entries 1.. (numerator * 16 + denominator), ascending rate.
constexpr std::array<int, 12> kFecValue = {20, 19, 37, 18, 53, 35, 52, 69, 86, 120, 137, 154};
const char* const kRollOff[] = {"INVALID", "0.20", "0.25", "0.35"};
const char* const kGuardInterval[] = {"INVALID", "1/4", "1/8", "1/16", "1/32"};
const char* const kIfftMode[] = {"INVALID", "2K mode", "4K mode", "8K mode"};
const char* const kInvalid = "INVALID";

template <size_t N>
QString name_at(const char* const (&table)[N], int index)
{
    return index >= 0 && size_t(index) < N ? QString::fromLatin1(table[index]) : QString::fromLatin1(kInvalid);
}

// The index of the first entry equal to the text: trimmed, and upper-cased when `fold`.
template <size_t N>
int index_of(const char* const (&table)[N], const QString& text, bool fold, bool* ok)
{
    // Only the text is upper-cased, not the table, so folding suits only tables without lower-case
    // letters.
    const QString t = fold ? text.trimmed().toUpper() : text.trimmed();
    for (size_t i = 0; i < N; ++i) {
        if (t == QLatin1String(table[i])) {
            if (ok)
                *ok = true;
            return int(i);
        }
    }
    // Entry 0 and a failed match both return 0; only ok tells them apart. "none" matches a table
    // starting with "NONE" when folded and sets ok to true.
    if (ok)
        *ok = false;
    return 0;
}

}  // namespace

QString modulationName(int value)
{
    return name_at(kModulation, value);
}

int parseModulation(const QString& text, bool* ok)
{
    return index_of(kModulation, text, true, ok);
}

QString constellationName(int index)
{
    return name_at(kConstellation, index);
}

int parseConstellation(const QString& text, bool* ok)
{
    return index_of(kConstellation, text, true, ok);
}

int fecRateIndex(int value)
{
    for (size_t i = 0; i < kFecValue.size(); ++i) {
        // For 3/4 the value is 3 * 16 + 4 = 52, found at position 6, so the result is 7, the entry
        // "3/4" of kFecRate.
        if (kFecValue[i] == value)
            return int(i) + 1;
    }
    return 0;
}

QString fecRateName(int value)
{
    // Needs no range check: fecRateIndex returns 0 to 12, and 0 selects "INVALID".
    return QString::fromLatin1(kFecRate[fecRateIndex(value)]);
}

int parseFecRate(const QString& text, bool* ok)
{
    const int index = index_of(kFecRate, text, true, ok);
    // Undoes the shift of fecRateIndex: "3/4" is entry 7 and gives kFecValue[6] = 52. The fraction
    // is matched as text and not calculated, so "6/8" is not recognised.
    return index > 0 ? kFecValue[size_t(index) - 1] : 0;
}

QString fecFrameSizeName(int value)
{
    switch (value) {
    case 64800: return QStringLiteral("normal (64800)");
    case 16200: return QStringLiteral("short (16200)");
    default: return QString::fromLatin1(kInvalid);
    }
}

int parseFecFrameSize(const QString& text, bool* ok)
{
    int value = 0;
    // Searching for parts accepts the full name as well as the bare word or number. "normal" and
    // 64800 are tried first and win if the text holds both sizes.
    if (text.contains(QLatin1String("normal"), Qt::CaseInsensitive) || text.contains(QLatin1String("64800")))
        value = 64800;
    else if (text.contains(QLatin1String("short"), Qt::CaseInsensitive) || text.contains(QLatin1String("16200")))
        value = 16200;
    if (ok)
        *ok = value != 0;
    return value;
}

QString rollOffName(int index)
{
    return name_at(kRollOff, index);
}

QString guardIntervalName(int index)
{
    return name_at(kGuardInterval, index);
}

QString ifftModeName(int index)
{
    return name_at(kIfftMode, index);
}

int parseRollOff(const QString& text, bool* ok)
{
    return index_of(kRollOff, text, false, ok);
}

int parseGuardInterval(const QString& text, bool* ok)
{
    return index_of(kGuardInterval, text, false, ok);
}

int parseIfftMode(const QString& text, bool* ok)
{
    // Matched without folding, because "2K mode" in upper case would no longer equal its table
    // entry. The case must therefore be exact.
    return index_of(kIfftMode, text, false, ok);
}

namespace {

// Stores what the parser read (0 when nothing matched) and answers whether it matched.
bool parse_into(IoParamT<int, 0>* param, int (*parser)(const QString&, bool*), const QString& text)
{
    bool ok = false;
    // The value is overwritten even on failure. The parameter then holds 0, which isValid rejects
    // in each class using this helper.
    param->setValue(parser(text, &ok));
    return ok;
}

}  // namespace

bool Modulation::isValid() const
{
    // 0 is left out although "NONE" parses successfully, so a successful fromString does not imply
    // a valid value.
    return value() >= 1 && value() <= 6;
}

QString Modulation::toString() const
{
    return modulationName(value());
}

bool Modulation::fromString(const QString& text)
{
    return parse_into(this, parseModulation, text);
}

bool Constellation::isValid() const
{
    return value() >= 1 && value() <= 9;
}

QString Constellation::toString() const
{
    return constellationName(value());
}

bool Constellation::fromString(const QString& text)
{
    return parse_into(this, parseConstellation, text);
}

bool FecRate::isValid() const
{
    return fecRateIndex(value()) != 0;
}

QString FecRate::toString() const
{
    return fecRateName(value());
}

bool FecRate::fromString(const QString& text)
{
    return parse_into(this, parseFecRate, text);
}

bool FecFrameSize::isValid() const
{
    return value() == 64800 || value() == 16200;
}

QString FecFrameSize::toString() const
{
    return fecFrameSizeName(value());
}

bool FecFrameSize::fromString(const QString& text)
{
    return parse_into(this, parseFecFrameSize, text);
}

bool RollOffFactor::isValid() const
{
    return value() >= 1 && value() <= 3;
}

QString RollOffFactor::toString() const
{
    return isValid() ? rollOffName(value()) : QString::fromLatin1(kInvalid);
}

bool RollOffFactor::fromString(const QString& text)
{
    return parse_into(this, parseRollOff, text);
}

bool GuardInterval::isValid() const
{
    return value() >= 1 && value() <= 4;
}

QString GuardInterval::toString() const
{
    return isValid() ? guardIntervalName(value()) : QString::fromLatin1(kInvalid);
}

bool GuardInterval::fromString(const QString& text)
{
    return parse_into(this, parseGuardInterval, text);
}

bool IfftMode::isValid() const
{
    return value() >= 1 && value() <= 3;
}

QString IfftMode::toString() const
{
    return isValid() ? ifftModeName(value()) : QString::fromLatin1(kInvalid);
}

bool IfftMode::fromString(const QString& text)
{
    return parse_into(this, parseIfftMode, text);
}

QString Bandwidth::toString() const
{
    return QStringLiteral("%1 MHz").arg(value());
}

bool Bandwidth::fromString(const QString& text)
{
    // Only the first field counts, so "8 MHz" and "8" both read as 8, provided 8 is in range.
    // "8MHz" is a single field that is not a number and fails.
    const QStringList fields = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Blank text leaves the current value as it is, whereas an unreadable or out-of-range number
    // resets it to the default below.
    if (fields.isEmpty())
        return false;
    bool ok = false;
    const int v = fields.first().toInt(&ok, 10);
    if (ok && inRange(v)) {
        setValue(v);
        return true;
    }
    setValue(defaultValue());
    return false;
}

}  // namespace dvb
