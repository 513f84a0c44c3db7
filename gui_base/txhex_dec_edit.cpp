/*
 * Edits a 64-bit number as decimal or hexadecimal text, and pairs such a field with a combo box of
 * value ranges. The edit's text holds the value: value() parses it and checks the range on each
 * call, and set_base rewrites it in the other base. In the pair, typing selects the range that
 * holds the number, picking a range writes its lower end, and a change of base relabels the items;
 * silent setters keep one from triggering the other. set_range must come first, since it fills the
 * ranges and links the two widgets.
 */
#include "gui_base/txhex_dec_edit.h"

#include "core/number_text.h"
#include "core/tree_text.h"
#include "gui_base/msgbox.h"

#include <QSignalBlocker>

#include <limits>

int digit_value_in_base(QChar c, int base)
{
    // The test for ASCII comes before the narrowing to char, which would turn U+0141 into 0x41,
    // the letter A. A digit too big for the base fails too: 10 passes in base 16, not in base 10.
    const int v = c.unicode() < 0x80 ? hex_digit_value(char(c.unicode())) : -1;
    return v < base ? v : -1;
}

// digits counts hex digits alone, without sign or prefix, and pads but never cuts: 10 with digits
// 4 gives 0x000A, -10 gives -0x000A. Above 16 it means neither padding nor prefix, so 10 gives A.
// Decimal ignores it, and a base other than 10 or 16 gives an empty text.
QString int64_to_text(qint64 value, int base, int digits)
{
    if (base == 10)
        return QString::number(value);
    if (base != 16)
        return QString();
    // The magnitude as unsigned, so the most negative value has one too.
    const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    QString text = QString::number(magnitude, 16).toUpper();
    if (digits > 16)
        return value < 0 ? QLatin1Char('-') + text : text;
    if (digits > 0 && text.size() < digits)
        text = QString(digits - text.size(), u'0') + text;
    return (value < 0 ? QStringLiteral("-0x") : QStringLiteral("0x")) + text;
}

qint64 int64_from_text(const QString& text, int base, bool* ok)
{
    bool good = false;
    qint64 result = 0;
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    // The prefix is optional in base 16. With nothing after it, as in 0x alone, the test below
    // finds no digit left and the text is refused.
    if (base == 16 && i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X'))
        i += 2;
    if ((base == 10 || base == 16) && i < t.size()) {
        // Accumulate the magnitude; the negative range reaches one further than the positive.
        const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                       : quint64(std::numeric_limits<qint64>::max());
        quint64 magnitude = 0;
        good = true;
        for (; i < t.size() && good; ++i) {
            const int d = digit_value_in_base(t[i], base);
            // Tested before multiplying, so the magnitude cannot overflow. For 9223372036854775808
            // the last digit meets 922337203685477580 > (limit - 8) / 10 = 922337203685477579 and
            // fails; with a minus the limit is one higher, the quotient is 922337203685477580, and
            // it passes.
            if (d < 0 || magnitude > (limit - quint64(d)) / quint64(base))
                good = false;
            else
                magnitude = magnitude * quint64(base) + quint64(d);
        }
        // Negated as unsigned, since the magnitude 2^63 has no positive qint64.
        if (good)
            result = negative ? qint64(0 - magnitude) : qint64(magnitude);
    }
    if (ok)
        *ok = good;
    return good ? result : 0;
}

// A maximum below the minimum is raised to it. Without show_value the text, the button letter and
// the minimum width are left for refresh() to set.
txhex_dec_edit::txhex_dec_edit(const QString& caption, int base, qint64 minimum, qint64 maximum,
                               qint64 value, int digits, const QString& name, bool show_value,
                               QWidget* parent, int width_class)
    : tbutt_edit(QString(), parent, width_class),
      m_minimum(minimum),
      m_maximum(maximum < minimum ? minimum : maximum),
      m_base(base),
      m_digits(digits),
      m_caption(caption),
      m_name(name)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    set_button_tool_tip(txuser_io::base_tool_tip());
    if (show_value)
        refresh(value);
}

// A value outside the range blanks the field instead of being clamped.
void txhex_dec_edit::set_value(qint64 value)
{
    set_text_silently(value >= m_minimum && value <= m_maximum
                          ? int64_to_text(value, m_base, m_digits)
                          : QString());
}

// error is written on failure alone. The 0 returned then may also be a valid value, so callers
// need ok to tell them apart.
qint64 txhex_dec_edit::value(bool* ok, QString* error) const
{
    bool read = false;
    const qint64 v = int64_from_text(text(), m_base == 16 ? 16 : 10, &read);
    const bool good = read && v >= m_minimum && v <= m_maximum;
    if (ok)
        *ok = good;
    if (good)
        return v;
    if (error)
        *error = txuser_io::range_error_text(m_minimum, m_maximum, m_base, m_digits, m_caption,
                                             text());
    return 0;
}

// Keeps the low 32 bits, so a range that allows -1 yields 0xFFFFFFFF for it.
quint32 txhex_dec_edit::value_or_zero(bool* ok, QString* error) const
{
    bool good = false;
    const qint64 v = value(&good, error);
    if (ok)
        *ok = good;
    return good ? quint32(v) : 0;
}

quint8 txhex_dec_edit::value_u8_or_zero(bool* ok, QString* error) const
{
    return quint8(value_or_zero(ok, error) & 0xFF);
}

quint32 txhex_dec_edit::value_or_ffff(bool* ok, QString* error) const
{
    bool good = false;
    const qint64 v = value(&good, error);
    if (ok)
        *ok = good;
    return good ? quint32(v) : 0xFFFF;
}

void txhex_dec_edit::refresh(qint64 value)
{
    setMinimumWidth(3 * sizeHint().height());
    if (m_base == 10)
        set_button_text(QStringLiteral("D"));
    else if (m_base == 16)
        set_button_text(QStringLiteral("H"));
    set_value(value);
}

void txhex_dec_edit::set_base(int base)
{
    if (base == m_base)
        return;
    const int old = m_base;
    m_base = base;
    set_button_text(base == 16 ? QStringLiteral("H") : QStringLiteral("D"));
    if (!is_blank()) {
        bool ok = false;
        // Parsed in the old base, as the text was written before the switch: 255 in decimal
        // becomes 0xFF with digits 2. Text that does not parse is blanked.
        const qint64 v = int64_from_text(text(), old == 16 ? 16 : 10, &ok);
        // No range check: what was typed is converted, right or wrong.
        set_text_silently(ok ? int64_to_text(v, base, m_digits) : QString());
    }
    // Last, so listeners read the new base and text; rebuild_combo labels its items from them.
    emit digit_format_changed(base);
}

void txhex_dec_edit::set_caption(const QString& caption)
{
    m_caption = caption;
}

void txhex_dec_edit::set_range(qint64 minimum, qint64 maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void txhex_dec_edit::on_button_clicked()
{
    set_base(m_base == 16 ? 10 : 16);
}

// gender picks the ending of the Russian adjectives: 0 masculine, 1 neuter, otherwise feminine.
// The base itself is the item data, which value() returns.
txdig_format_box::txdig_format_box(bool binary, int gender, QWidget* parent)
    : tcombobox(parent), m_what(tr("систему счисления")), m_binary(binary), m_gender(gender)
{
    const QSignalBlocker block(this);
    switch (gender) {
    case 0:
        addItem(tr("Десятичный"), 10);
        addItem(tr("Шестнадцатиричный"), 16);
        if (binary)
            addItem(tr("Двоичный"), 2);
        break;
    case 1:
        addItem(tr("Десятичное"), 10);
        addItem(tr("Шестнадцатиричное"), 16);
        if (binary)
            addItem(tr("Двоичное"), 2);
        break;
    default:
        addItem(tr("Десятичная"), 10);
        addItem(tr("Шестнадцатиричная"), 16);
        if (binary)
            addItem(tr("Двоичная"), 2);
        break;
    }
    // Adding the first item to an empty combo box makes it current, so the choice is cleared;
    // value() then fails until one is made.
    setCurrentIndex(-1);
}

txdig_format_box::txdig_format_box(bool binary, int base, int gender, QWidget* parent)
    : txdig_format_box(binary, gender, parent)
{
    set_current_int_data(base);
}

int txdig_format_box::value(bool* ok, QString* error) const
{
    const QVariant v = current_data();
    if (ok)
        *ok = v.isValid();
    if (v.isValid())
        return v.toInt();
    if (error)
        *error = QStringLiteral("%1 %2.").arg(tr("Выберите"), m_what);
    return 0;
}

txhex_dec_combobox_impl::txhex_dec_combobox_impl(txhex_dec_combobox* owner, bool combo_first,
                                                 int digits, int base)
    : QObject(owner), owner(owner)
{
    auto make_edit = [&] {
        // The range 0..100 and the value 0 hold until set_range() replaces the limits and clears
        // the text.
        edit = new txhex_dec_edit(QString(), base, 0, 100, 0, digits, QString(), true, nullptr, 2);
    };
    if (combo_first) {
        combo = new tcombobox(nullptr);
        make_edit();
    } else {
        make_edit();
        combo = new tcombobox(nullptr);
    }
}

txhex_dec_combobox_impl::~txhex_dec_combobox_impl()
{
    // Widgets that no layout adopted are still ours.
    if (edit && !edit->parent())
        delete edit.data();
    if (combo && !combo->parent())
        delete combo.data();
}

void txhex_dec_combobox_impl::select_range_of(qint64 v)
{
    int found = -1;
    for (int i = 0; i < combo->count() && found < 0; ++i) {
        const QVariant data = combo->itemData(i, Qt::UserRole);
        if (data.canConvert<txhex_dec_combobox::tint64pair>() &&
            data.value<txhex_dec_combobox::tint64pair>().contains(v))
            found = i;
    }
    combo->set_current_index_silently(found);
}

void txhex_dec_combobox_impl::rebuild_combo()
{
    const QSignalBlocker block(combo.data());
    const QVariant current = combo->current_data();
    const bool had = current.canConvert<txhex_dec_combobox::tint64pair>();
    // Clearing the combo loses the choice, so its lower end is remembered and looked up among the
    // new items. After set_range() it may be in none of them, which leaves no choice.
    const qint64 remembered = had ? current.value<txhex_dec_combobox::tint64pair>().first : 0;
    combo->clear();
    for (const txhex_dec_combobox::tint64pair& range : owner->m_ranges)
        combo->addItem(owner->item_text(range, edit->base(), edit->digits()),
                       QVariant::fromValue(range));
    if (had)
        select_range_of(remembered);
    else
        combo->setCurrentIndex(-1);
}

void txhex_dec_combobox_impl::on_edit_text_changed()
{
    bool ok = false;
    QString error;
    const qint64 v = edit->value(&ok, &error);
    // Text that is unfinished or out of range drops the choice but stays in the field for more
    // typing.
    if (ok)
        select_range_of(v);
    else
        combo->reset_index_silently();
}

void txhex_dec_combobox_impl::on_edit_format_changed()
{
    rebuild_combo();
}

void txhex_dec_combobox_impl::on_cb_index_changed(int index)
{
    if (index < 0) {
        edit->set_text_silently(QString());
        return;
    }
    const QVariant data = combo->itemData(index, Qt::UserRole);
    edit->set_value(data.value<txhex_dec_combobox::tint64pair>().first);
}

txhex_dec_combobox::txhex_dec_combobox(bool combo_first, int digits, int base, QWidget* parent)
    : QObject(parent), m_impl(new txhex_dec_combobox_impl(this, combo_first, digits, base))
{
    qRegisterMetaType<tint64pair>("txhex_dec_combobox::tint64pair");
}

// The widgets are linked here, so before the first call neither follows the other. textEdited
// fires for typing and not for setText, so filling the field from code does not come back.
void txhex_dec_combobox::set_range(qint64 minimum, qint64 maximum)
{
    m_impl->edit->set_range(minimum, maximum);
    m_ranges.clear();
    fill_ranges(m_ranges);
    m_impl->rebuild_combo();
    // Unique: a second set_range must not pair the widgets twice.
    connect(m_impl->edit, &QLineEdit::textEdited, m_impl,
            &txhex_dec_combobox_impl::on_edit_text_changed, Qt::UniqueConnection);
    connect(m_impl->edit, &txhex_dec_edit::digit_format_changed, m_impl,
            &txhex_dec_combobox_impl::on_edit_format_changed, Qt::UniqueConnection);
    connect(m_impl->combo, &QComboBox::currentIndexChanged, m_impl,
            &txhex_dec_combobox_impl::on_cb_index_changed, Qt::UniqueConnection);
    clear_value();
}

// The field keeps the exact number; a signal from the combo would overwrite it with the lower end
// of the range.
void txhex_dec_combobox::set_value(qint64 v)
{
    m_impl->select_range_of(v);
    m_impl->edit->set_value(v);
}

qint64 txhex_dec_combobox::value(bool* ok, QString* error) const
{
    return m_impl->edit->value(ok, error);
}

void txhex_dec_combobox::clear_value()
{
    m_impl->edit->set_text_silently(QString());
    m_impl->combo->reset_index_silently();
}

void txhex_dec_combobox::set_focus()
{
    m_impl->edit->setFocus(Qt::OtherFocusReason);
}

tcombobox* txhex_dec_combobox::combo() const
{
    return m_impl->combo;
}

txhex_dec_edit* txhex_dec_combobox::edit() const
{
    return m_impl->edit;
}

// A range of one number shows it once: (5), against (5..9).
QString txhex_dec_combobox::range_text(const tint64pair& range, int base, int digits)
{
    const QString span = range.first == range.second
                             ? int64_to_text(range.first, base, digits)
                             : int64_to_text(range.first, base, digits) + QStringLiteral("..") +
                                   int64_to_text(range.second, base, digits);
    return tr("(%1)").arg(span);
}

QString txhex_dec_combobox::range_name(const tint64pair&)
{
    return QString();
}

QString txhex_dec_combobox::item_text(const tint64pair& range, int base, int digits)
{
    return range_name(range) + QStringLiteral("    ") + range_text(range, base, digits);
}

QString txuser_io::range_error_text(qint64 minimum, qint64 maximum, int base, int digits,
                                    const QString& caption, const QString& text)
{
    // One arg() call with all the texts replaces the markers in a single pass, so a %1 typed into
    // the field is shown as typed.
    return QStringLiteral("%1 %2\n%3 [%4..%5]")
        .arg(caption.isEmpty() ? tr("Недопустимое число") : caption, text,
             tr("Введите число в диапазоне"), int64_to_text(minimum, base, digits),
             int64_to_text(maximum, base, digits));
}

QString txuser_io::base_tool_tip()
{
    return tr("Выбор системы счисления.\n%1=шестнадцатиричная, %2=десятичная.")
        .arg(QStringLiteral("H"), QStringLiteral("D"));
}

bool txuser_io::confirm_twice(QWidget* parent, const QString& text, bool twice)
{
    const int first = MsgBox::questionYesNo(parent, text,
                                            twice ? MsgBox::ResultYes : MsgBox::ResultNo, true);
    // Anything but a yes to the first question refuses without asking the second.
    if (first != MsgBox::ResultYes)
        return false;
    if (!twice)
        return true;
    return MsgBox::questionYesNo(parent, tr("Подтвердите ещё раз"), MsgBox::ResultNo, true) ==
           MsgBox::ResultYes;
}

QString txuser_io::superscript_number(int n)
{
    return QStringLiteral("<sup><b>%1</b></sup>").arg(n);
}

// Hexadecimal is the fallback: for no node, for an unknown number, and for 2 where binary is not
// allowed.
int digit_base_from_node(const tree_node* node, bool binary_allowed)
{
    if (!node)
        return 16;
    const int32_t v = tree_node_int(node);
    if (v == 10)
        return 10;
    if (v == 2 && binary_allowed)
        return 2;
    return 16;
}
