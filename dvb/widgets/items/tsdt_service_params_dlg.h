#pragma once

#include "dvb/model/s_sdt_service_params.h"
#include "gui_base/tdialog.h"

class QCheckBox;
class trunning_status_box;

// Shows or edits the four SDT flags of a programme. Only an accepted edit changes the kept
// flags; in view mode the controls stay live but nothing is read back.
class tsdt_service_params_dlg : public txdialog
{
    Q_OBJECT

public:
    tsdt_service_params_dlg(const s_sdt_service_params& params, bool edit,
                            QWidget* parent = nullptr);
    // The flags come later through setParams.
    explicit tsdt_service_params_dlg(bool edit, QWidget* parent = nullptr);

    static void show_service(const s_sdt_service_params& params, QWidget* parent);
    // True when accepted with changed flags, which are then stored into params.
    static bool edit_service(s_sdt_service_params& params, QWidget* parent);

    void setParams(const s_sdt_service_params& params);
    const s_sdt_service_params& params() const { return m_params; }

    std_button_set std_buttons() override;
    QLayout* main_layout() override;

public slots:
    void accept() override;

private:
    s_sdt_service_params m_params;
    bool m_edit;
    QCheckBox* m_schedule;
    QCheckBox* m_present_following;
    QCheckBox* m_scrambled;
    trunning_status_box* m_status;
};
