/*
 * Carries the steps common to the structure editors around the virtual encode and decode. Loading
 * checks a descriptor before decode sees it; building calls encode, stamps context and output flag
 * on the result, then reports an error or asks about a warning.
 */
#include "dvb/widgets/desc/txdvb_desc_editor_widget.h"

#include "dvb/desc/txdvb_desc.h"
#include "gui_base/msgbox.h"
#include "gui_base/txhex_dec_edit.h"

txdvb_desc_editor_widget::txdvb_desc_editor_widget(int output_flag, int context, int input_count,
                                                   QWidget* parent, Qt::WindowFlags flags)
    : twidget(parent, flags), m_output_flag(output_flag), m_context(context),
      m_input_count(input_count)
{
}

void txdvb_desc_editor_widget::set_input_index(int) {}

bool txdvb_desc_editor_widget::load(const txdvb_desc* desc, bool clear_on_failure)
{
    if (desc && desc->tag() == tag() && desc->is_valid()) {
        decode(desc);
        return true;
    }
    if (clear_on_failure)
        clear();
    return false;
}

txdvb_desc* txdvb_desc_editor_widget::encode_with_context(QString* error, QString* warning)
{
    if (warning)
        warning->clear();
    QString local_error;
    QString local_warning;
    // Local strings stand in for a null error or warning, so encode can write to both pointers.
    txdvb_desc* desc = encode(error ? error : &local_error, warning ? warning : &local_warning);
    if (desc) {
        desc->set_context(m_context);
        desc->set_output_flag(m_output_flag);
    }
    return desc;
}

txdvb_desc* txdvb_desc_editor_widget::make_descriptor(bool confirm)
{
    QString error;
    QString warning;
    txdvb_desc* desc = encode_with_context(&error, &warning);
    if (!desc) {
        MsgBox::error(this, error);
        return nullptr;
    }
    // Without confirm a warning is dropped and the descriptor is returned. If the user declines,
    // the new descriptor is deleted here, as nobody else holds it.
    if (confirm && !warning.isEmpty() &&
        !txuser_io::confirm_twice(
            this, QStringLiteral("%1\n%2").arg(warning, tr("Всё равно продолжить?")), false)) {
        delete desc;
        return nullptr;
    }
    return desc;
}
