/*
 * Runs a modal form over one s_sdt_service_params record, for viewing or for editing. The static
 * entry points build the dialog on the stack and run it. setParams puts a record into the kept
 * copy and the controls together, and accept reads the controls back in edit mode once the status
 * has passed its check. The caller's record changes only in edit_service, after an accepted edit
 * that made a difference.
 */
#include "dvb/widgets/items/tsdt_service_params_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

#include "dvb/widgets/attrs/dvb_number_edits.h"
#include "gui_base/msgbox.h"
#include "gui_base/tcheckbox.h"

tsdt_service_params_dlg::tsdt_service_params_dlg(const s_sdt_service_params& params, bool edit,
                                                 QWidget* parent)
    : tsdt_service_params_dlg(edit, parent)
{
    setParams(params);
}

// The controls and m_edit are set before the body runs because main_layout and std_buttons, which
// create_layout depends on, read them.
tsdt_service_params_dlg::tsdt_service_params_dlg(bool edit, QWidget* parent)
    : txdialog(parent),
      m_edit(edit),
      m_schedule(new tcheckbox(tr("Присутствует расписание EPG для программы"))),
      m_present_following(
          new tcheckbox(tr("Присутствует present/following информация EPG для программы"))),
      m_scrambled(new tcheckbox(tr("В программе есть кодированные потоки"))),
      m_status(new trunning_status_box)
{
    setWindowTitle(edit ? tr("Редактирование SDT-параметорв программы")
                        : tr("Просмотр SDT-параметров программы"));
    create_layout();
    // Loads the default record so that the controls agree with m_params even if the caller never
    // calls setParams.
    setParams(m_params);
}

void tsdt_service_params_dlg::show_service(const s_sdt_service_params& params, QWidget* parent)
{
    tsdt_service_params_dlg dialog(params, false, parent);
    dialog.exec();
}

bool tsdt_service_params_dlg::edit_service(s_sdt_service_params& params, QWidget* parent)
{
    tsdt_service_params_dlg dialog(params, true, parent);
    // Pressing OK without changing a flag counts as no edit, so params stays untouched and the
    // result is false.
    if (dialog.exec() != QDialog::Accepted || dialog.params().equals(params))
        return false;
    params = dialog.params();
    return true;
}

void tsdt_service_params_dlg::setParams(const s_sdt_service_params& params)
{
    m_params = params;
    m_schedule->setChecked(params.eit_schedule_flag);
    m_present_following->setChecked(params.eit_present_following_flag);
    m_scrambled->setChecked(params.free_ca_mode);
    m_status->set_status(params.running_status);
}

txdialog::std_button_set tsdt_service_params_dlg::std_buttons()
{
    if (m_edit)
        return txdialog::std_buttons();
    return {QDialogButtonBox::Close, QDialogButtonBox::Close, 0};
}

QLayout* tsdt_service_params_dlg::main_layout()
{
    auto* grid = new QGridLayout;
    grid->addWidget(m_schedule, 0, 0, 1, 2);
    grid->addWidget(m_present_following, 1, 0, 1, 2);
    grid->addWidget(m_scrambled, 2, 0, 1, 2);
    auto* label = new QLabel(trunning_status_box::caption());
    label->setBuddy(m_status);
    grid->addWidget(label, 3, 0);
    grid->addWidget(m_status, 3, 1);
    return grid;
}

void tsdt_service_params_dlg::accept()
{
    // In view mode an accept, from whatever source, ends as a rejection, so exec never reports
    // Accepted for a dialog that read nothing back.
    if (!m_edit) {
        txdialog::reject();
        return;
    }
    // The new values go into a copy, so a refused status leaves m_params as it was.
    s_sdt_service_params result = m_params;
    result.eit_schedule_flag = m_schedule->isChecked() ? 1 : 0;
    result.eit_present_following_flag = m_present_following->isChecked() ? 1 : 0;
    result.free_ca_mode = m_scrambled->isChecked() ? 1 : 0;
    QString error;
    const uint8_t status = m_status->status(&error);
    // running_status is a three-bit field, so 0 to 7 are valid: 4 is stored, while 8 or more shows
    // the error text and keeps the dialog open.
    if (status >= 8) {
        MsgBox::error(this, error);
        m_status->setFocus(Qt::OtherFocusReason);
        return;
    }
    result.running_status = status;
    m_params = result;
    txdialog::accept();
}
