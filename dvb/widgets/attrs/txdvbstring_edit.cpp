/*
 * Holds a text as the user types it and converts it to and from DVB bytes under one code page.
 * Setting bytes decodes them and remembers the page the decoder reports, so reading the edit back
 * encodes with that same page. The button opens a dialog that replaces the page without touching
 * the text. The page lives in the impl object, which the edit owns and which points back to the
 * edit for its text and cursor.
 */
#include "dvb/widgets/attrs/txdvbstring_edit.h"

#include <QPixmap>

#include "dvb/widgets/attrs/dvb_cp_combo.h"
#include "dvb/text/dvb_text.h"
#include "gui_base/msgbox.h"
#include "gui_base/tcombobox.h"

tdvbstring_edit_impl::tdvbstring_edit_impl(txdvbstring_edit* owner_, bool empty_allowed_,
                                           const QString& field_name_)
    : owner(owner_), empty_allowed(empty_allowed_), field_name(field_name_)
{
}

QByteArray tdvbstring_edit_impl::dvb_bytes(bool* ok, QString* error) const
{
    // Cleared first so that every failing path reports false; an allowed empty text and a failure
    // both return empty bytes, and only this flag tells them apart.
    if (ok)
        *ok = false;
    const QString text = owner->text();
    if (text.isEmpty()) {
        if (empty_allowed) {
            if (ok)
                *ok = true;
        } else if (error) {
            *error = QStringLiteral("%1 %2").arg(tr("Введите"), field_name);
        }
        return QByteArray();
    }
    int used = 0;
    int fail_pos = -1;
    char32_t fail_char = 0;
    QByteArray out;
    if (dvb_text_encode(text, cp_id, &used, &fail_pos, &fail_char, &out)) {
        if (ok)
            *ok = true;
        return out;
    }
    if (error)
        *error = QStringLiteral("%1 '%2'.\n%3")
                     .arg(tr("Недопустимый символ"),
                          QString::fromUcs4(&fail_char, fail_char ? 1 : 0),
                          tr("Попробуйте выбрать другую кодовую страницу DVB (флажки справа)."));
    // fail_pos stays -1 when the encoder gives no position, and the cursor is then left alone.
    if (fail_pos >= 0)
        owner->setCursorPosition(fail_pos);
    return QByteArray();
}

void tdvbstring_edit_impl::choose_code_page()
{
    QWidget* parent = owner->parentWidget() ? owner->parentWidget() : owner;
    tdvb_select_cp_dialog dialog(cp_id, parent);
    if (dialog.exec() == QDialog::Accepted)
        cp_id = dialog.cp_id();
}

txdvbstring_edit::txdvbstring_edit(bool empty_allowed, const QString& field_name)
    : tbutt_edit(QPixmap(QStringLiteral(":/gui_common/ru_ukr")), nullptr, 4),
      m_impl(new tdvbstring_edit_impl(this, empty_allowed, field_name))
{
    init();
}

txdvbstring_edit::txdvbstring_edit(const QString& field_name, bool empty_allowed,
                                   QWidget* parent, int width_class)
    : tbutt_edit(QPixmap(QStringLiteral(":/gui_common/ru_ukr")), parent, width_class),
      m_impl(new tdvbstring_edit_impl(this, empty_allowed, field_name))
{
    init();
}

txdvbstring_edit::~txdvbstring_edit()
{
    delete m_impl;
}

void txdvbstring_edit::init()
{
    set_button_tool_tip(tr("Выбор кодовой страницы DVB"));
}

void txdvbstring_edit::set_dvb_bytes(const QByteArray& bytes)
{
    int id = dvb_cp_id_auto;
    const QString text = dvb_text_decode(bytes, &id);
    setText(text);
    // Empty bytes carry no page, so the edit goes back to automatic whatever the decoder left in
    // id.
    m_impl->cp_id = bytes.isEmpty() ? uint16_t(dvb_cp_id_auto) : uint16_t(id);
}

QByteArray txdvbstring_edit::dvb_bytes(bool* ok, QString* error) const
{
    return m_impl->dvb_bytes(ok, error);
}

void txdvbstring_edit::on_button_clicked()
{
    m_impl->choose_code_page();
}

tdvb_select_cp_dialog::tdvb_select_cp_dialog(uint16_t cp_id, QWidget* parent,
                                             Qt::WindowFlags flags)
    : txdialog(parent, flags), m_cp_id(cp_id)
{
    setWindowTitle(tr("Выбор кодовой страницы DVB"));
    create_layout();
}

QWidget* tdvb_select_cp_dialog::main_widget()
{
    m_combo = new tcombobox(this);
    dvb_cp_fill_combo(m_combo, true, m_cp_id);
    return m_combo;
}

void tdvb_select_cp_dialog::accept()
{
    // m_combo is null until main_widget() has run; that and an entry without data both keep the
    // dialog open with m_cp_id unchanged.
    const QVariant data = m_combo ? m_combo->current_data() : QVariant();
    if (!data.isValid()) {
        MsgBox::error(this, tr("Выберите тип кодировки"));
        return;
    }
    // Stored before the base class closes the dialog, because choose_code_page() reads cp_id() as
    // soon as exec() returns; cancelling leaves the page passed in.
    m_cp_id = uint16_t(data.toInt());
    txdialog::accept();
}
