/*
 * Gives names to the coded values of DVB tuning parameters and provides the input widgets through
 * which a user enters them. Frequency, symbol rate and longitude edits keep their value as text: a
 * setter formats the packed number, a reader parses the text again and checks its range. Coded
 * fields are combo boxes filled from the name functions, either through a shared base that lists
 * single codes and ranges, or as a fixed list of consecutive values. The checked readers report
 * success by a flag and, on failure, fill an optional error text for the user. The static captions
 * and detail texts need no widget, so a stored value can be described without an editor.
 */
#include "dvb/widgets/attrs/delivery_edits.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QResizeEvent>

#include "core/xdvb_io_params.h"
#include "dvb/attrs/dvb_bcd.h"
#include "dvb/widgets/tcolor_delg.h"
#include "gui_base/tpushbutton.h"

namespace {

const QChar kAlpha(0x03B1);
const QChar kDegree(0x00B0);

// The array arrives as a bare pointer, so count has to equal its length. Codes past the end get
// the beyond text. Conversion is from UTF-8 because some tables hold a Greek alpha.
QString pick(const char* const* names, int count, unsigned value, const char* beyond)
{
    return QString::fromUtf8(value < unsigned(count) ? names[value] : beyond);
}

// The value of a pair checked against the table's limit; the pair's own text gives way to the
// field's.
uint8_t checked_pair_value(const txhex_dec_combobox* pair, qint64 limit, const QString& text,
                           bool* ok, QString* error)
{
    bool good = false;
    const qint64 v = pair->value(&good, nullptr);
    // The limit is exclusive: 16 admits 0..15. No caller passes more than 256, so the cast to
    // uint8_t below loses nothing.
    good = good && v >= 0 && v < limit;
    if (ok)
        *ok = good;
    if (!good) {
        if (error)
            *error = text;
        // Zero is also a real code in these fields, so only ok tells a failed read from a chosen
        // 0.
        return 0;
    }
    return uint8_t(v);
}

// Same check for a fixed list, but the flag is the result and the value goes through a pointer. A
// failure stores 0 in it; the error text is left untouched on success.
bool checked_list_value(const tint_combobox* box, int limit, const QString& text, uint8_t* value,
                        QString* error)
{
    bool good = false;
    const int v = box->value(&good);
    good = good && v >= 0 && v < limit;
    if (value)
        *value = good ? uint8_t(v) : 0;
    if (!good && error)
        *error = text;
    return good;
}

// Both ends are included: 0 and 3 append four ranges of one value each.
void add_singles(QList<txhex_dec_combobox::tint64pair>& ranges, int first, int last)
{
    for (int v = first; v <= last; ++v)
        ranges.append(txhex_dec_combobox::tint64pair(v));
}

}  // namespace

// Value names.

QString fec_inner_name(unsigned value)
{
    // The code is the index. Entry 0 is only a placeholder, since 0 is answered before the lookup.
    static const char* const names[] = {"", "1/2", "2/3", "3/4", "5/6", "7/8",
                                        "8/9", "3/5", "4/5", "9/10"};
    // A free function has no tr(), so the translation context is named explicitly.
    if (value == 0)
        return QStringLiteral("not defined (%1)")
            .arg(QCoreApplication::translate("tfec_edit", "не определён"));
    // Has to come before the lookup, which would call 15 reserved. What reaches pick() is 1..14,
    // of which 10..14 fall past the table.
    if (value >= 15)
        return QStringLiteral("no conv. coding (%1)")
            .arg(QCoreApplication::translate("tfec_edit", "отключён"));
    return pick(names, 10, value, "reserved");
}

QString fec_outer_name(unsigned value)
{
    switch (value) {
    case 0:
        return QStringLiteral("not defined (%1)")
            .arg(QCoreApplication::translate("tcable_fec_outer_edit", "не определён"));
    case 1: return QStringLiteral("no outer FEC coding");
    case 2: return QStringLiteral("RS (204/188)");
    default: return QStringLiteral("reserved");
    }
}

QString cable_modulation_name(unsigned value)
{
    static const char* const names[] = {"not defined", "16-QAM", "32-QAM",
                                        "64-QAM",      "128-QAM", "256-QAM"};
    return pick(names, 6, value, "reserved for future use");
}

QString bandwidth_name(unsigned value)
{
    static const char* const names[] = {"8 MHz", "7 MHz", "6 MHz", "5 MHz"};
    return pick(names, 4, value, "reserved");
}

// Code 3 is past the table and so gets the reserved text, although the edit lists it as a single
// value.
QString constellation_name(unsigned value)
{
    static const char* const names[] = {"QPSK", "16-QAM", "64-QAM"};
    return pick(names, 3, value, "reserved for future use");
}

QString hierarchy_name(unsigned value)
{
    // The upper four entries repeat the lower four with the other interleaver: code 6 is 4 + 2, so
    // it has the alpha of code 2 with the in-depth interleaver.
    static const char* const names[] = {
        "non-hierarchical, native interleaver",   "α = 1, native interleaver",
        "α = 2, native interleaver",              "α = 4, native interleaver",
        "non-hierarchical, in-depth interleaver", "α = 1, in-depth interleaver",
        "α = 2, in-depth interleaver",            "α = 4, in-depth interleaver"};
    return pick(names, 8, value, "unknown");
}

QString code_rate_name(unsigned value)
{
    static const char* const names[] = {"1/2", "2/3", "3/4", "5/6", "7/8"};
    return pick(names, 5, value, "reserved for future use");
}

QString guard_interval_name(unsigned value)
{
    static const char* const names[] = {"1/32", "1/16", "1/8", "1/4"};
    return pick(names, 4, value, "unknown");
}

QString transmission_mode_name(unsigned value)
{
    // The order is that of the codes, not of the sizes: 4k is code 2, after 8k.
    static const char* const names[] = {"2k mode", "8k mode", "4k mode",
                                        "reserved for future use"};
    return pick(names, 4, value, "unknown");
}

QString polarization_name(unsigned value)
{
    switch (value) {
    case 0: return QCoreApplication::translate("tpolarization_box", "Линейная горизонтальная");
    case 1: return QCoreApplication::translate("tpolarization_box", "Линейная вертикальная");
    case 2: return QCoreApplication::translate("tpolarization_box", "Круговая левая");
    case 3: return QCoreApplication::translate("tpolarization_box", "Круговая правая");
    // Unknown codes give a null string here, not a reserved text; roll-off, modulation system and
    // satellite modulation type do the same.
    default: return QString();
    }
}

QString roll_off_name(unsigned value)
{
    switch (value) {
    case 0: return QStringLiteral("%1 = 0,35").arg(kAlpha);
    case 1: return QStringLiteral("%1 = 0,25").arg(kAlpha);
    case 2: return QStringLiteral("%1 = 0,20").arg(kAlpha);
    case 3: return QStringLiteral("reserved");
    default: return QString();
    }
}

QString modulation_system_name(unsigned value)
{
    static const char* const names[] = {"DVB-S", "DVB-S2"};
    return value < 2 ? QString::fromLatin1(names[value]) : QString();
}

QString satellite_modulation_type_name(unsigned value)
{
    static const char* const names[] = {"Auto", "QPSK", "8PSK", "16-QAM (n/a for DVB-S2)"};
    return value < 4 ? QString::fromLatin1(names[value]) : QString();
}

// BCD edits.

tBCD_edit::tBCD_edit(int decimals_, QWidget* parent, int width_class)
    : tline_edit(width_class, parent), decimals(decimals_ < 0 || decimals_ > 7 ? 0 : decimals_)
{
    // The initialiser list has already replaced a decimals argument outside 0..7 by 0. Eight BCD
    // digits fill the 32 bits, so at least one digit stays in front of the decimal point.
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// The packed word has no decimal point of its own; decimals places it. With four decimals
// 0x00273502 stands for 27.3502.
void tBCD_edit::set_value(uint32_t value)
{
    setText(bcd_to_text(value, decimals));
}

uint32_t tBCD_edit::value(bool* ok) const
{
    // The typed digits are taken as they stand: through a binary double, digits meant to be
    // dropped could round the last kept one up.
    uint32_t bcd = 0;
    const bool good = decimal_text_to_bcd(text(), decimals, &bcd);
    if (ok)
        *ok = good;
    // After a failed parse this is whatever the parser left in bcd, so a caller has to look at ok
    // before using it.
    return bcd;
}

tcable_frequency_edit::tcable_frequency_edit(QWidget* parent, int width_class)
    : tBCD_edit(4, parent, width_class)
{
}

uint32_t tcable_frequency_edit::value(bool* ok, QString* error) const
{
    bool good = false;
    const uint32_t bcd = tBCD_edit::value(&good);
    // Zero parses as a number but is refused. The smallest accepted entry is therefore one unit of
    // the last decimal, 0.0001 MHz, and eight nines, 9999.9999, are the largest, as the error text
    // says.
    good = good && bcd != 0;
    if (ok)
        *ok = good;
    if (good)
        return bcd;
    if (error)
        *error = tr("Недопустимая частота транспондера %1.\nВведите число в диапазоне от %2 до %3.")
                     .arg(text(), decimal_comma_text(0.0001, 4), decimal_comma_text(9999.9999, 4));
    return 0;
}

QString tcable_frequency_edit::caption()
{
    return tr("Частота транспондера, МГц");
}

QString tcable_frequency_edit::detail_text(uint32_t bcd)
{
    return tr("Частота: %1 МГц").arg(tcolor_delg::detail_caption(bcd_to_text(bcd, 4)));
}

tsputnik_frequency_edit::tsputnik_frequency_edit(QWidget* parent, int width_class)
    : tBCD_edit(5, parent, width_class)
{
}

// Same scheme as the cable frequency, but in GHz with five decimals, which leaves three digits
// before the point: 11.7275 is packed as 0x01172750.
uint32_t tsputnik_frequency_edit::value(bool* ok, QString* error) const
{
    bool good = false;
    const uint32_t bcd = tBCD_edit::value(&good);
    good = good && bcd != 0;
    if (ok)
        *ok = good;
    if (good)
        return bcd;
    if (error)
        *error = tr("Недопустимая частота транспондера %1.\nВведите число в диапазоне %2 от до %3.")
                     .arg(text(), decimal_comma_text(0.00001, 5),
                          decimal_comma_text(999.99999, 5));
    return 0;
}

QString tsputnik_frequency_edit::caption()
{
    return tr("Частота транспондера, ГГц");
}

tsymbolrate_edit::tsymbolrate_edit(QWidget* parent) : tBCD_edit(4, parent, 2) {}

// A symbol rate has seven BCD digits, 28 bits, so the top four bits must be clear. 0x10000000
// would read as 1000.0000 and empties the field instead of being shown.
void tsymbolrate_edit::set_value(uint32_t value)
{
    if (value < 0x10000000u)
        tBCD_edit::set_value(value);
    else
        setText(QString());
}

uint32_t tsymbolrate_edit::value(bool* ok, QString* error) const
{
    bool good = false;
    const uint32_t bcd = tBCD_edit::value(&good);
    // The same seven-digit limit as in set_value(): 999.9999 packs to 0x09999999 and passes, 1000
    // does not. Keep both limits equal, or a value could be read that cannot be shown again.
    good = good && bcd != 0 && bcd < 0x10000000u;
    if (ok)
        *ok = good;
    if (good)
        return bcd;
    if (error)
        *error = tr("Недопустимая символьная скорость %1.\nВведите число в диапазоне от %2 до %3")
                     .arg(text(), decimal_comma_text(0.0001, 4), decimal_comma_text(999.9999, 4));
    return 0;
}

QString tsymbolrate_edit::caption()
{
    return tr("Символьная скорость, Мсимв/сек");
}

QString tsymbolrate_edit::hint()
{
    return tr("Определяется с точностью до 4-x знаков после запятой (сотни символов/сек), "
              "например: %1")
        .arg(decimal_comma_text(27.3502, 4));
}

QString tsymbolrate_edit::detail_text(uint32_t bcd)
{
    return tr("Символьная скорость: %1 Мсимв/сек")
        .arg(tcolor_delg::detail_caption(bcd_to_text(bcd, 4)));
}

tlongitude_edit::tlongitude_edit(int decimals_, QWidget* parent, int width_class)
    : tBCD_edit(decimals_, parent, width_class), m_button(new tpushbutton(false, this))
{
    // The button lies inside the line edit and would otherwise inherit its text cursor.
    m_button->setCursor(Qt::ArrowCursor);
    // Without focus of its own, a click on the button leaves the keyboard with the text.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolTip(tr("Выбор долготы к востоку или западу от Гринвича.\n"
                            "В.Д. - восточная долгота; З.Д. - западная"));
    connect(m_button, &QPushButton::clicked, this, &tlongitude_edit::on_button_click);
    show_direction();
}

// Changing the button's text changes the width it needs but does not resize the edit, so no resize
// event would come. The layout is redone by calling resizeEvent() directly with the unchanged
// size.
void tlongitude_edit::show_direction()
{
    m_button->setText(east ? tr(" %1 В.Д. ").arg(kDegree) : tr(" %1 З.Д. ").arg(kDegree));
    QResizeEvent event(size(), size());
    resizeEvent(&event);
}

void tlongitude_edit::set_value(uint16_t value)
{
    bool good = false;
    const double degrees = bcd_to_double(value, decimals, &good);
    // The small tolerance keeps a rounding error of the double from rejecting exactly 180 degrees.
    // Anything larger, or a value the conversion refuses, empties the field.
    if (good && degrees <= 180.001)
        tBCD_edit::set_value(value);
    else
        setText(QString());
}

void tlongitude_edit::set_east(bool value)
{
    // An unchanged direction needs no new button text and no new layout.
    if (value == east)
        return;
    east = value;
    show_direction();
}

void tlongitude_edit::on_button_click()
{
    set_east(!east);
}

// The longitude is unsigned; east or west comes from the button's state, not from the text. Each
// output pointer may be null.
bool tlongitude_edit::value(uint16_t* bcd, bool* east_out, QString* error) const
{
    // The outputs get defined values first, so a failed read leaves 0 and east behind, never a
    // half-finished result.
    if (bcd)
        *bcd = 0;
    if (east_out)
        *east_out = true;
    bool good = false;
    // The text is parsed twice. The double serves only for the range check, with a tolerance for
    // rounding; the digits returned come from the BCD parser, which reuses good and can still
    // refuse the text.
    const double degrees = text_to_double(text(), &good);
    uint32_t packed = 0;
    if (good && degrees >= 0 && degrees <= 180.0001)
        packed = tBCD_edit::value(&good);
    else
        good = false;
    // Sixteen bits hold four BCD digits. With one decimal, 180.0 packs to 0x1800 and fits; a fifth
    // digit is refused here instead of being cut off by the cast below.
    good = good && packed <= 0xFFFFu;
    if (!good) {
        if (error)
            *error = tr("Недопустимая долгота %1\nВведите число в диапазоне от %2 до %3")
                         .arg(text(), decimal_comma_text(0, decimals),
                              decimal_comma_text(180, decimals));
        return false;
    }
    if (bcd)
        *bcd = uint16_t(packed);
    if (east_out)
        *east_out = east;
    return true;
}

void tlongitude_edit::resizeEvent(QResizeEvent* event)
{
    tBCD_edit::resizeEvent(event);
    // The button is a quarter wider than its text. For a text of 40 pixels bw is 50: the button is
    // 48 wide, ends one pixel before the right edge, and the text margin is 48 as well.
    const int w = QFontMetrics(m_button->font()).horizontalAdvance(m_button->text());
    const int bw = w * 5 / 4;
    m_button->setGeometry(width() + 1 - bw, 1, bw - 2, height() - 2);
    // Typed text never runs under the button.
    setTextMargins(0, 0, bw - 2, 0);
}

tdvb_t_frequency_edit::tdvb_t_frequency_edit(QWidget* parent, int width_class)
    : tline_edit(width_class, parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// The value is a plain binary count of 10 Hz steps, not BCD, which is why this class does not
// derive from tBCD_edit. 474 MHz is 47400000.
void tdvb_t_frequency_edit::set_value(uint32_t value)
{
    setText(dvb_t_frequency_text(value));
}

uint32_t tdvb_t_frequency_edit::value(bool* ok, QString* error) const
{
    // Read as a decimal, not through a double: a binary double truncated to 10 Hz steps comes
    // out one step short for many typed values.
    uint32_t steps = 0;
    // The step count is looked at only after a successful parse. Zero steps are refused, so the
    // accepted range is 1 up to the largest uint32_t.
    const bool good = dvb_t_frequency_parse(text(), &steps) && steps >= 1;
    if (ok)
        *ok = good;
    if (good)
        return steps;
    // Both bounds go through the formatter used for the field, so the message shows them just as
    // they would be typed.
    if (error)
        *error = tr("Введите число в диапазоне от %1 до %2")
                     .arg(dvb_t_frequency_text(1), dvb_t_frequency_text(0xFFFFFFFFu));
    return 0;
}

QString tdvb_t_frequency_edit::caption()
{
    return tr("Центральная частота, МГц");
}

QString tdvb_t_frequency_edit::detail_text(uint32_t value)
{
    return QStringLiteral("%1: %2 %3")
        .arg(tr("Центральная частота"), tcolor_delg::detail_caption(dvb_t_frequency_text(value)),
             tr("МГц"));
}

// Coded pairs.

tcoded_pair_edit::tcoded_pair_edit(qint64 maximum, QString (*name)(unsigned), int last_single,
                                   const QList<tint64pair>& rest, QWidget* parent)
    : txhex_dec_combobox(true, 2, xdvb_common_format(), parent), m_name(name),
      m_last_single(last_single), m_rest(rest)
{
    // Each subclass passes the largest code its field can hold, one less than a power of two: 3,
    // 7, 15 or 255. The reader's limit is that maximum plus one, and the two have to change
    // together.
    set_range(0, maximum);
}

// Single codes come first, then the remaining ranges, so the list stays ascending. For the FEC
// that is 0 to 9 one by one, then 10..14, then 15, which covers 0..15 without a gap.
void tcoded_pair_edit::fill_ranges(QList<tint64pair>& ranges)
{
    add_singles(ranges, 0, m_last_single);
    ranges.append(m_rest);
}

// Only the first code is used for the name, so a range may join only codes that share one name, as
// 10..14 do in the FEC list.
QString tcoded_pair_edit::range_name(const tint64pair& range)
{
    return m_name(unsigned(range.first));
}

// 15 is kept apart from 10..14 because it has a name of its own.
tfec_edit::tfec_edit(QWidget* parent) : tcoded_pair_edit(15, fec_inner_name, 9, {tint64pair(10, 14), tint64pair(15)}, parent) {}

tcable_fec_outer_edit::tcable_fec_outer_edit(QWidget* parent) : tcoded_pair_edit(15, fec_outer_name, 2, {tint64pair(3, 15)}, parent) {}

tcable_modulation_type_edit::tcable_modulation_type_edit(QWidget* parent) : tcoded_pair_edit(255, cable_modulation_name, 5, {tint64pair(6, 255)}, parent) {}

tbandwidth_edit::tbandwidth_edit(QWidget* parent) : tcoded_pair_edit(7, bandwidth_name, 3, {tint64pair(4, 7)}, parent) {}

// All four codes are listed singly, so no range remains. The same holds for the hierarchy, guard
// interval and transmission mode lists.
tconstellation_edit::tconstellation_edit(QWidget* parent) : tcoded_pair_edit(3, constellation_name, 3, {}, parent) {}

thierarchy_information_edit::thierarchy_information_edit(QWidget* parent) : tcoded_pair_edit(7, hierarchy_name, 7, {}, parent) {}

tguard_interval_edit::tguard_interval_edit(QWidget* parent) : tcoded_pair_edit(3, guard_interval_name, 3, {}, parent) {}

ttransmission_mode_edit::ttransmission_mode_edit(QWidget* parent) : tcoded_pair_edit(3, transmission_mode_name, 3, {}, parent) {}

uint8_t tfec_edit::fec(bool* ok, QString* error) const
{
    return checked_pair_value(this, 16, tr("Недопустимый FEC.\nВыберите FEC."), ok, error);
}

QString tfec_edit::caption()
{
    return QStringLiteral("FEC");
}

// Codes 0 and 15 are spelled out here because fec_inner_name() adds a translated remark in
// brackets to them. Codes above 15 count as reserved here, while fec_inner_name() treats them like
// 15.
QString tfec_edit::detail_text(uint8_t value)
{
    QString name;
    if (value == 0)
        name = QStringLiteral("not defined");
    else if (value <= 9)
        name = fec_inner_name(value);
    else if (value == 15)
        name = QStringLiteral("no conv. coding");
    else
        name = QStringLiteral("reserved for future use");
    return QStringLiteral("FEC: %1").arg(tcolor_delg::detail_caption(name));
}

uint8_t tcable_fec_outer_edit::fec_outer(bool* ok, QString* error) const
{
    return checked_pair_value(this, 16, tr("Недопустимый FEC_outer.\nВыберите FEC_outer."), ok,
                              error);
}

QString tcable_fec_outer_edit::caption()
{
    return QStringLiteral("FEC_outer");
}

QString tcable_fec_outer_edit::detail_text(uint8_t value)
{
    return QStringLiteral("FEC_outer: %1").arg(tcolor_delg::detail_caption(fec_outer_name(value)));
}

uint8_t tcable_modulation_type_edit::modulation(bool* ok, QString* error) const
{
    // Every byte value is a legal code, reserved ones included, so this fails only when the box
    // yields no number in 0..255.
    return checked_pair_value(this, 256, tr("Выберите тип модуляции"), ok, error);
}

QString tcable_modulation_type_edit::caption()
{
    return tr("Тип модуляции");
}

QString tcable_modulation_type_edit::detail_text(uint8_t value)
{
    return QStringLiteral("%1: %2").arg(caption(),
                                        tcolor_delg::detail_caption(cable_modulation_name(value)));
}

uint8_t tbandwidth_edit::bandwidth(bool* ok, QString* error) const
{
    return checked_pair_value(this, 8, tr("Недопустимая ширина спектра.\nВыберите ширину спектра."),
                              ok, error);
}

QString tbandwidth_edit::caption()
{
    return tr("Ширина спектра");
}

QString tbandwidth_edit::detail_text(uint8_t value)
{
    // The defined codes go down in steps of 1 MHz, so 8 - value gives the width: code 0 is 8 MHz,
    // code 3 is 5 MHz. This has to agree with the table in bandwidth_name(). The number stands
    // apart from the unit so that only the number passes through detail_caption().
    if (value <= 3)
        return QStringLiteral("%1: %2 %3")
            .arg(caption(), tcolor_delg::detail_caption(QString::number(8 - value)), tr("МГц"));
    return QStringLiteral("%1: %2").arg(
        caption(), tcolor_delg::detail_caption(QStringLiteral("reserved (%1)").arg(value)));
}

uint8_t tconstellation_edit::constellation(bool* ok, QString* error) const
{
    return checked_pair_value(this, 4, tr("Недопустимый тип модуляции.\nВыберите тип модуляции."),
                              ok, error);
}

QString tconstellation_edit::caption()
{
    return tr("Тип модуляции");
}

QString tconstellation_edit::detail_text(uint8_t value)
{
    return tr("Тип модуляции: %1").arg(tcolor_delg::detail_caption(constellation_name(value)));
}

uint8_t thierarchy_information_edit::hierarchy(bool* ok, QString* error) const
{
    return checked_pair_value(
        this, 8,
        tr("Недопустимый режим иерархической модуляции.\nВыберите режим иерархической модуляции."),
        ok, error);
}

QString thierarchy_information_edit::caption()
{
    return tr("Режим иерархической модуляции");
}

QString thierarchy_information_edit::detail_text(uint8_t value)
{
    return tr("Режим иерархической модуляции: %1")
        .arg(tcolor_delg::detail_caption(hierarchy_name(value)));
}

tcoderate_fec_edit::tcoderate_fec_edit(bool hp_, QWidget* parent)
    : tcoded_pair_edit(7, code_rate_name, 4, {tint64pair(5, 7)}, parent), hp(hp_)
{
}

// Both streams use the same code table and limit; hp changes only the wording of the message.
uint8_t tcoderate_fec_edit::code_rate(bool* ok, QString* error) const
{
    return checked_pair_value(this, 8,
                              hp ? tr("Недопустимый FEC HP-потока.\nВыберите FEC HP-потока.")
                                 : tr("Недопустимый FEC LP-потока.\nВыберите FEC LP-потока."),
                              ok, error);
}

QString tcoderate_fec_edit::caption(bool hp)
{
    return hp ? tr("FEC HP-потока") : tr("FEC LP-потока");
}

// Static, so the stream has to be passed in; the member hp is out of reach here.
QString tcoderate_fec_edit::detail_text(bool hp, uint8_t value)
{
    return QStringLiteral("%1: %2").arg(caption(hp),
                                        tcolor_delg::detail_caption(code_rate_name(value)));
}

uint8_t tguard_interval_edit::guard_interval(bool* ok, QString* error) const
{
    return checked_pair_value(this, 4,
                              tr("Недопустимый относительный защитный интервал.\n"
                                 "Выберите относительный защитный интервал."),
                              ok, error);
}

QString tguard_interval_edit::caption()
{
    return tr("Относительный защитный интервал");
}

QString tguard_interval_edit::detail_text(uint8_t value)
{
    return tr("Относительный защитный интервал: %1")
        .arg(tcolor_delg::detail_caption(guard_interval_name(value)));
}

uint8_t ttransmission_mode_edit::transmission_mode(bool* ok, QString* error) const
{
    return checked_pair_value(this, 4, tr("Недопустимый режим OFDM.\nВыберите режим OFDM."), ok,
                              error);
}

QString ttransmission_mode_edit::caption()
{
    return tr("Режим OFDM");
}

QString ttransmission_mode_edit::detail_text(uint8_t value)
{
    return tr("Режим OFDM: %1").arg(tcolor_delg::detail_caption(transmission_mode_name(value)));
}

// Fixed lists.

namespace {

// Item and value run in step from 0 to count - 1. The count has to equal the limit that the box's
// reader passes to checked_list_value(), or an entry could be offered and then refused. The name
// function must know every one of these codes, since an unknown one would give an empty entry.
void fill_list(tint_combobox* box, QString (*name)(unsigned), int count)
{
    QStringList names;
    QList<int> values;
    for (int v = 0; v < count; ++v) {
        names.append(name(unsigned(v)));
        values.append(v);
    }
    box->set_items(names, values);
}

}  // namespace

tpolarization_box::tpolarization_box(QWidget* parent) : tint_combobox(parent)
{
    fill_list(this, polarization_name, 4);
}

bool tpolarization_box::polarization(uint8_t* value, QString* error) const
{
    return checked_list_value(this, 4, tr("Выберите поляризацию"), value, error);
}

QString tpolarization_box::caption()
{
    return tr("Поляризация");
}

tdvbs2_roll_of_box::tdvbs2_roll_of_box(QWidget* parent) : tint_combobox(parent)
{
    // Code 3 is offered too, under its reserved name, and the reader accepts it.
    fill_list(this, roll_off_name, 4);
}

bool tdvbs2_roll_of_box::roll_off(uint8_t* value, QString* error) const
{
    return checked_list_value(this, 4, tr("Выберите DVB-S2 roll_of фактор"), value, error);
}

QString tdvbs2_roll_of_box::caption()
{
    return tr("DVB-S2 roll_of фактор");
}

tsputnik_modulation_system_box::tsputnik_modulation_system_box(QWidget* parent)
    : tint_combobox(parent)
{
    fill_list(this, modulation_system_name, 2);
}

bool tsputnik_modulation_system_box::modulation_system(uint8_t* value, QString* error) const
{
    // Only two systems are defined, so the limit is 2, matching the names in
    // modulation_system_name().
    return checked_list_value(this, 2, tr("Выберите вид модуляции"), value, error);
}

QString tsputnik_modulation_system_box::caption()
{
    return tr("Вид модуляции");
}

tsputnik_modulation_type_box::tsputnik_modulation_type_box(QWidget* parent)
    : tint_combobox(parent)
{
    fill_list(this, satellite_modulation_type_name, 4);
}

bool tsputnik_modulation_type_box::modulation_type(uint8_t* value, QString* error) const
{
    // Only the range of this box is checked; the chosen modulation system plays no part here, even
    // though one entry's name refers to it.
    return checked_list_value(this, 4, tr("Выберите тип модуляции"), value, error);
}

QString tsputnik_modulation_type_box::caption()
{
    return tr("Тип модуляции");
}
