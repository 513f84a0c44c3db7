#include "gui_base/validator.h"

#include <QLocale>

UIntValidator::UIntValidator(QObject* parent) : Validator(parent) {}

void UIntValidator::setTop(uint top)
{
    m_top = top;
}

void UIntValidator::setBottom(uint bottom)
{
    m_bottom = bottom;
}

void UIntValidator::setRange(uint bottom, uint top)
{
    m_bottom = bottom;
    m_top = top;
}

QValidator::State UIntValidator::validate(QString& input, int& pos) const
{
    input = input.trimmed();
    if (pos > input.size())
        pos = int(input.size());
    if (input.isEmpty())
        return Intermediate;
    bool ok = false;
    // The locale knows base 10 only; other bases take the plain digits.
    const qulonglong value = m_base == 10 ? locale().toULongLong(input, &ok) : input.toULongLong(&ok, m_base);
    if (!ok)
        return Invalid;
    return value >= m_bottom && value <= m_top ? Acceptable : Intermediate;
}

namespace {

// Characters are counted as code points so that a cut never splits a surrogate pair.
qsizetype code_point_count(const QString& s)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

} // namespace

StringLengthValidator::StringLengthValidator(int max_length, bool byte_mode, QObject* parent)
    : Validator(parent), m_max_length(max_length), m_byte_mode(byte_mode)
{
}

QValidator::State StringLengthValidator::validate(QString& input, int&) const
{
    if (input.isEmpty())
        return Intermediate;
    const qsizetype length = m_byte_mode ? input.toUtf8().size() : code_point_count(input);
    const State state = length <= m_max_length ? Acceptable : Intermediate;
    emit const_cast<StringLengthValidator*>(this)->validated(state);
    return state;
}

void StringLengthValidator::fixup(QString& input) const
{
    // Walk forward and cut after the last whole code point that still fits; the same result
    // as dropping characters from the end, without re-encoding the text for each one.
    qsizetype used = 0;
    qsizetype i = 0;
    while (i < input.size()) {
        const bool pair = input.at(i).isHighSurrogate() && i + 1 < input.size() && input.at(i + 1).isLowSurrogate();
        const qsizetype units = pair ? 2 : 1;
        qsizetype cost = 1;
        if (m_byte_mode) {
            const char32_t c = pair ? QChar::surrogateToUcs4(input.at(i), input.at(i + 1)) : input.at(i).unicode();
            // A lone surrogate is written as U+FFFD, three bytes.
            cost = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        }
        if (used + cost > m_max_length)
            break;
        used += cost;
        i += units;
    }
    if (i < input.size())
        input.truncate(i);
}
