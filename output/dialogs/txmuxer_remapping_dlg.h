#pragma once

#include "gui_base/tdialog.h"
#include "output/s_remapping_params.h"

class tcheckbox;
class tgroupbox;
class tpushbutton;
class tradiobutton;
class txpid_edit;
class txpn_edit;

// Chooses how the output PIDs and programme numbers are reassigned; the accepted choice is in
// options().
class txmuxer_remapping_dlg : public txdialog
{
    Q_OBJECT

public:
    txmuxer_remapping_dlg(const s_remapping_params& options, QWidget* parent = nullptr);

    // Meaningful after acceptance.
    const s_remapping_params& options() const { return m_options; }

    // Edits the options in use (remapping_params_bound); true when accepted, and then they
    // are stored back and copied to *options. They stay stored whatever the remapping does.
    static bool exec_stored(QWidget* parent, s_remapping_params* options);

    QList<ex_button> ex_buttons_left() override;
    QLayout* main_layout() override;

public slots:
    void accept() override;
    void on_ex_button_click(int id) override;

private:
    void show_options(const s_remapping_params& options);
    bool refuse(const QString& text, QWidget* focus);

    s_remapping_params m_options;
    tgroupbox* m_pid_box;
    tradiobutton* m_pid_hash;
    tradiobutton* m_pid_pool;
    tcheckbox* m_pid_source;
    txpid_edit* m_min_pid;
    txpid_edit* m_max_pid;
    tradiobutton* m_pid_new;
    tradiobutton* m_pid_all;
    tgroupbox* m_pn_box;
    tradiobutton* m_pn_hash;
    tradiobutton* m_pn_pool;
    tcheckbox* m_pn_source;
    txpn_edit* m_min_pn;
    txpn_edit* m_max_pn;
    tradiobutton* m_pn_new;
    tradiobutton* m_pn_all;
    tpushbutton* m_defaults;
};
