/*
 * Line edits whose preferred width scales by class, and two masked editors that turn typed text
 * into numbers and back. The setters format a number into the text; the getters pass the text to
 * static parsers that also work without a widget. A parser returns 0 with ok false on malformed
 * text, but 0 is a valid address too, so only ok tells the two apart.
 */
#include "gui_base/tline_edit.h"

#include "gui_base/row_colors.h"

#include <QApplication>
#include <QPalette>
#include <QStringList>

tline_edit::tline_edit(QWidget* parent) : QLineEdit(parent) {}

tline_edit::tline_edit(int width_class, QWidget* parent) : QLineEdit(parent), m_width_class(width_class) {}

tline_edit::tline_edit(const QString& text, QWidget* parent) : QLineEdit(text, parent) {}

void tline_edit::set_width_class(int width_class)
{
    m_width_class = width_class;
    updateGeometry();
}

bool tline_edit::is_blank() const
{
    return text().trimmed().isEmpty();
}

void tline_edit::set_text_silently(const QString& text)
{
    const bool was_blocked = blockSignals(true);
    setText(text);
    // Restores the earlier state instead of plainly unblocking, so a caller that had already
    // blocked the signals keeps them blocked.
    blockSignals(was_blocked);
}

// Integer arithmetic rounds each part down: width 101 in class 1 gives 50 + 25 = 75. A class
// outside 0 to 5 leaves the width as it is.
int tline_edit::scaled_width(int w, int width_class)
{
    switch (width_class) {
    case 0:
        return w / 2;
    case 1:
        return w / 2 + w / 4;
    case 2:
        return w;
    case 3:
        return w + w / 4;
    case 4:
        return w + w / 2;
    case 5:
        return 2 * w;
    default:
        return w;
    }
}

QSize tline_edit::sizeHint() const
{
    QSize hint = QLineEdit::sizeHint();
    hint.setWidth(scaled_width(hint.width(), m_width_class));
    return hint;
}

// Intermediate input is coloured like invalid input. Acceptable takes its colour from the
// application palette, since this widget's own may still hold the red.
void tline_edit::setValidation(QValidator::State state)
{
    QPalette pal = palette();
    switch (state) {
    case QValidator::Invalid:
    case QValidator::Intermediate:
        pal.setBrush(QPalette::All, QPalette::Base, QBrush(RowColors::lightRed()));
        break;
    case QValidator::Acceptable:
        pal.setBrush(QPalette::All, QPalette::Base, QBrush(QApplication::palette().color(QPalette::Base)));
        break;
    default:
        break;
    }
    setPalette(pal);
}

namespace {

// Accepts ASCII digits only, and is true for an empty string, so the callers check the length
// themselves.
bool all_digits(const QString& s, int base)
{
    for (const QChar c : s) {
        const bool ok = (c >= u'0' && c <= u'9') ||
                        (base == 16 && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')));
        if (!ok)
            return false;
    }
    return true;
}

const QString kIpMask = QStringLiteral("000.000.000.000");
// Each field keeps three positions; a short one fills the rest with the blank. A space there
// would read "192.168.0  .100", so the blank is a zero-width space: the address looks as typed,
// and the edit's text leaves blanks out either way.
constexpr char16_t kIpBlank = 0x200B;

} // namespace

tip_edit::tip_edit(QWidget* parent, int width_class) : tline_edit(width_class, parent)
{
    setInputMask(kIpMask + u';' + QChar(kIpBlank));
}

void tip_edit::set_address(quint32 a)
{
    setText(QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF));
}

quint32 tip_edit::parse_address(const QString& text, bool* ok)
{
    if (ok)
        *ok = false;
    // Keeping empty parts makes "1..2.3.4" five parts and a failure; skipping them would read it
    // as 1.2.3.4.
    const QStringList parts = text.split(u'.', Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return 0;
    quint32 result = 0;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3 || !all_digits(part, 10))
            return 0;
        // The explicit base makes "010" ten, not octal eight.
        const uint byte = part.toUInt(nullptr, 10);
        if (byte > 255)
            return 0;
        result = (result << 8) | byte;
    }
    if (ok)
        *ok = true;
    return result;
}

quint32 tip_edit::address(bool* ok) const
{
    return parse_address(text(), ok);
}

QString tip_edit::invalid_address_text() const
{
    return tr("Недопустимый IP-адрес: \"%1\"").arg(text());
}

QString tip_edit::invalid_mask_text() const
{
    return tr("Недопустимая маска подсети: \"%1\"").arg(text());
}

tmac_edit::tmac_edit(QWidget* parent, int width_class) : tline_edit(width_class, parent)
{
    setInputMask(QStringLiteral("HH:HH:HH:HH:HH:HH;_"));
}

QString tmac_edit::mac_text(quint64 mac)
{
    QString out;
    // Starts at bits 47 to 40 and drops higher ones. The zero padding matters: byte 0x0A must
    // become "0a", as parse_mac demands two digits.
    for (int shift = 40; shift >= 0; shift -= 8) {
        if (!out.isEmpty())
            out += u':';
        out += QStringLiteral("%1").arg((mac >> shift) & 0xFF, 2, 16, QLatin1Char('0'));
    }
    return out;
}

void tmac_edit::set_mac(quint64 mac)
{
    setText(mac_text(mac));
}

quint64 tmac_edit::parse_mac(const QString& text, bool* ok)
{
    if (ok)
        *ok = false;
    const QStringList parts = text.split(u':', Qt::KeepEmptyParts);
    if (parts.size() != 6)
        return 0;
    quint64 result = 0;
    for (const QString& part : parts) {
        // A half-filled pair arrives one character short, because text() omits the mask's blanks.
        if (part.size() != 2 || !all_digits(part, 16))
            return 0;
        result = (result << 8) | part.toUInt(nullptr, 16);
    }
    if (ok)
        *ok = true;
    return result;
}

quint64 tmac_edit::mac(bool* ok) const
{
    return parse_mac(text(), ok);
}

QString tmac_edit::invalid_mac_text() const
{
    return tr("Недопустимый mac-адрес: \"%1\"").arg(text());
}
