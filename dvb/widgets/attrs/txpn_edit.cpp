/*
 * Edits a programme number in hex or decimal, with its own rule for which values are shown and
 * which leave the field empty.
 */
#include "dvb/widgets/attrs/txpn_edit.h"

#include "core/xdvb_io_params.h"

namespace {

constexpr int kDigits = 4;
constexpr int kWidthClass = 2;

}  // namespace

txpn_edit::txpn_edit(const QString& name, QWidget* parent)
    : txhex_dec_edit(tr("Недопустимый номер программы"), xdvb_prg_num_format(), 1, 0xFFFF, 1, kDigits,
                     name, true, parent, kWidthClass)
{
    // The base is started with 1 as a valid value, so its text is wiped here.
    set_text_silently(QString());
}

txpn_edit::txpn_edit(quint16 value, const QString& name, QWidget* parent)
    : txhex_dec_edit(tr("Недопустимый номер программы"), xdvb_prg_num_format(), 1, 0xFFFF, value,
                     kDigits, name, true, parent, kWidthClass)
{
    // The base class showed the value before this class's own rule applied.
    set_value(value);
}

void txpn_edit::set_value(qint64 value)
{
    // Written in the base the edit has at this moment.
    set_text_silently(value >= 0 && value <= 0xFFFF ? int64_to_text(value, base(), digits()) : QString());
}
