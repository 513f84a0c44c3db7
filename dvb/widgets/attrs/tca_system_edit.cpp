/*
 * Ties a numeric CA_system_id field to a drop-down of known CA systems so that a change in either
 * shows in the other. Typing reaches the box through on_text_edited(), a choice reaches the edit
 * through on_ca_index_changed(), and a new number base rebuilds the box texts. The box blocks its
 * own signals while code changes it, which stops an update from bouncing back. The outer widget's
 * value() reads the edit alone, so an id that no table entry covers is still returned.
 */
#include "dvb/widgets/attrs/tca_system_edit.h"

#include <QHBoxLayout>
#include <QSignalBlocker>

#include "core/xdvb_io_params.h"
#include "gui_base/txhex_dec_edit.h"

namespace {

QString id_text(uint16_t id, int base)
{
    if (base != 16)
        return QString::number(id);
    // Only the digits are upper-cased, so the prefix keeps its small x: 2816 gives "0x0B00" in
    // base 16 and "2816" in any other base.
    return QStringLiteral("0x") + QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

void tca_system_register_meta_type()
{
    // The function-level static makes the registration run once, however many boxes are created.
    static const int id = qRegisterMetaType<txdvb_attrs::tca_system>("txdvb_attrs::tca_system");
    (void)id;
}

txca_id_box::txca_id_box(QWidget* parent) : tcombobox(parent)
{
    tca_system_register_meta_type();
}

void txca_id_box::fill(int base)
{
    // Clearing the box and adding its first item both move the current index; unblocked, that
    // would reach on_ca_index_changed() and overwrite the typed number.
    const QSignalBlocker block(this);
    clear();
    for (const txdvb_attrs::tca_system& entry : dvb_ca_names()) {
        const QString number =
            entry.first == entry.last
                ? id_text(entry.first, base)
                : QStringLiteral("[%1..%2]").arg(id_text(entry.first, base), id_text(entry.last, base));
        addItem(QStringLiteral("CA_ID = %1; %2").arg(number, entry.name),
                QVariant::fromValue(entry));
    }
}

void txca_id_box::select_value(int value)
{
    const QSignalBlocker block(this);
    // Stays -1 for an id that is out of range or in no entry, which deselects the box. Where
    // ranges overlap, the table order decides.
    int found = -1;
    if (value >= 0 && value <= 0xFFFF) {
        for (int i = 0; i < count(); ++i) {
            const auto entry = itemData(i).value<txdvb_attrs::tca_system>();
            if (entry.first <= value && value <= entry.last) {
                found = i;
                break;
            }
        }
    }
    setCurrentIndex(found);
}

int txca_id_box::selected_first() const
{
    // Without this test an empty selection would yield a default-constructed entry, whose first id
    // could not be told from a chosen one.
    if (currentIndex() < 0)
        return -1;
    return itemData(currentIndex()).value<txdvb_attrs::tca_system>().first;
}

tca_system_edit_impl::tca_system_edit_impl(tca_system_edit* owner, int value, const QString& name)
    : QObject(owner), m_name(name)
{
    const int base = xdvb_ca_id_format();
    const bool shown = value >= 0 && value <= 0xFFFF;
    m_edit = new txhex_dec_edit(tr("Недопустимый идентификатор системы кодирования"), base, 0,
                                0xFFFF, shown ? value : 0, 4, name, shown, owner);
    // The edit was constructed with 0 in place of an unusable value, so that 0 is removed to start
    // empty.
    if (!shown)
        m_edit->clear();
    m_box = new txca_id_box(owner);
    m_box->fill(base);
    m_box->select_value(shown ? value : -1);

    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_edit);
    row->addSpacing(2);
    row->addWidget(m_box, 1);

    // Qt emits textEdited for user input but not for setText(), so this connection follows typing
    // only. All connections come after the initial fill and selection.
    connect(m_edit, &QLineEdit::textEdited, this, &tca_system_edit_impl::on_text_edited);
    connect(m_edit, &txhex_dec_edit::digit_format_changed, this,
            &tca_system_edit_impl::on_digit_format_changed);
    connect(m_box, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &tca_system_edit_impl::on_ca_index_changed);
}

void tca_system_edit_impl::on_text_edited(const QString&)
{
    bool ok = false;
    QString error;
    const qint64 v = m_edit->value(&ok, &error);
    // Text that is no valid id deselects the box instead of leaving the previous system showing.
    m_box->select_value(ok && v >= 0 && v <= 0xFFFF ? int(v) : -1);
}

void tca_system_edit_impl::on_digit_format_changed(int base)
{
    // Has to be read before fill() empties the box. The selection is then found again by id; -1
    // keeps it empty.
    const int first = m_box->selected_first();
    m_box->fill(base);
    m_box->select_value(first);
}

void tca_system_edit_impl::on_ca_index_changed(int)
{
    const QSignalBlocker block(m_edit);
    // A range is represented by its first id: choosing [0x0100..0x01FF] writes 0x0100.
    m_edit->set_value(m_box->selected_first());
}

tca_system_edit::tca_system_edit(int value, const QString& field_name, QWidget* parent,
                                 Qt::WindowFlags flags)
    : twidget(parent, flags), m_impl(new tca_system_edit_impl(this, value, field_name))
{
}

void tca_system_edit::set_value(uint16_t value)
{
    m_impl->edit()->set_value(value);
    // The box is set directly because its link to the edit reacts only to user typing.
    m_impl->box()->select_value(value);
}

int tca_system_edit::value(QString* error) const
{
    bool ok = false;
    QString text;
    const qint64 v = m_impl->edit()->value(&ok, &text);
    if (ok && v >= 0 && v <= 0xFFFF)
        return int(v);
    // The focus moves on failure even when the caller passes no error string.
    m_impl->edit()->setFocus();
    if (error)
        *error = text;
    return -1;
}
