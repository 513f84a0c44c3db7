/*
 * Edits a 32-bit private data specifier through a list of named values and a number field for
 * anything else. The list rows follow the order of txdesc5F_known_specifiers(), with one extra row
 * at the end for a typed value. Decoding picks the row from the payload, and encoding takes the
 * number from the row's data or, for the last row, from the field.
 */
#include "dvb/widgets/desc/tags/txdvb_desc5F_editor_widget.h"

#include <QGridLayout>
#include <QLabel>
#include <QMargins>

#include "core/byte_order.h"
#include "core/xdvb_io_params.h"
#include "dvb/desc/tags/txdesc5F.h"
#include "gui_base/tcombobox.h"
#include "gui_base/txhex_dec_edit.h"

txdvb_desc5F_editor_widget::txdvb_desc5F_editor_widget(int output_flag, int context,
                                                       int input_count, QWidget* parent)
    : txdvb_desc_editor_widget(output_flag, context, input_count, parent)
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Private data specifier"), this), 0, 0);
    m_chooser = new tcombobox(this);
    // Row n must stay the n-th known specifier, because decode() uses indexOf() in that list as
    // the row number. The hexadecimal part is padded to four digits, so 0x28 is shown as 0x0028.
    for (uint32_t v : txdesc5F_known_specifiers())
        m_chooser->addItem(QStringLiteral("0x%1 - %2")
                               .arg(QString::number(v, 16).toUpper(), 4, QLatin1Char('0'))
                               .arg(txdesc5F_specifier_name(v)),
                           QVariant(uint(v)));
    // The zero is a placeholder: encode() replaces it with the typed number. This row has to stay
    // last, since it is recognised by count() - 1.
    m_chooser->addItem(tr("Другое значение"), QVariant(uint(0)));
    m_chooser->reset_index_silently();
    grid->addWidget(m_chooser, 0, 1);
    m_value = new txhex_dec_edit(tr("Недопустимое значение Private data specifier!"),
                                 xdvb_common_format(), 0, 0xFFFFFFFFLL, 0, 8,
                                 QStringLiteral("private_data_specifier"), true, this, 3);
    m_value->setEnabled(false);
    // Room for eight hexadecimal digits beside the base button, whatever the column stretch.
    const QMargins m = m_value->textMargins();
    m_value->setMinimumWidth(m_value->fontMetrics().horizontalAdvance(QStringLiteral("0xDDDDDDDD")) +
                             m.left() + m.right() + 16);
    grid->addWidget(m_value, 0, 2);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 3);
    connect(m_chooser, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &txdvb_desc5F_editor_widget::updateValEditorIndex);
}

void txdvb_desc5F_editor_widget::updateValEditorIndex(int index)
{
    // The test for a negative index keeps an empty list, where count() - 1 is -1, from enabling
    // the field.
    m_value->setEnabled(index >= 0 && index == m_chooser->count() - 1);
}

void txdvb_desc5F_editor_widget::clear()
{
    m_chooser->setCurrentIndex(-1);
    // Called directly because the combo box emits no signal when its index was already -1.
    updateValEditorIndex(-1);
}

void txdvb_desc5F_editor_widget::decode(const txdvb_desc* desc)
{
    // A null descriptor or a payload that is not four bytes long is shown as 0.
    const uint32_t value = desc && desc->length() == 4 ? get_u32_be(desc->payload()) : 0;
    m_value->set_value(qint64(value));
    const int named = txdesc5F_known_specifiers().indexOf(value);
    if (named >= 0) {
        m_chooser->setCurrentIndex(named);
        updateValEditorIndex(named);
        return;
    }
    // The silent change does not reach updateValEditorIndex(), so the field is enabled by hand.
    m_chooser->set_current_index_silently(m_chooser->count() - 1);
    m_value->setEnabled(true);
}

txdvb_desc* txdvb_desc5F_editor_widget::encode(QString* error, QString*)
{
    const int index = m_chooser->currentIndex();
    if (index < 0) {
        *error = tr("Недопустимое значение Private data specifier!");
        return nullptr;
    }
    uint32_t value = m_chooser->itemData(index).toUInt();
    if (index == m_chooser->count() - 1) {
        bool ok = false;
        const qint64 v = m_value->value(&ok, error);
        if (!ok)
            return nullptr;
        value = uint32_t(v);
    }
    uint8_t bytes[4];
    // Big-endian, so 0x233A becomes the bytes 00 00 23 3A.
    put_u32_be(bytes, value);
    // The widget keeps no pointer to the new descriptor; it belongs to the caller.
    auto* desc = new txdesc5F;
    desc->set_payload(bytes, 4, false, false);
    return desc;
}
