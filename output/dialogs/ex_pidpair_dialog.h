/*
 * Declares a dialog that works on its own copy of a pair: params() returns the pair given to the
 * constructor until accept() succeeds, and the edited one after that, so a cancelled dialog leaves
 * the starting values in place.
 */
#pragma once

#include "analysis/model/s_program_params.h"
#include "gui_base/tdialog.h"

class tcheckbox;
class txnumbers_combobox;
class txpid_edit;

// One unmapped-PID pair: a PID taken from an input and sent out outside any programme.
class ExPidpairDialog : public txdialog
{
    Q_OBJECT

public:
    ExPidpairDialog(int input_count, bool adding, const s_ex_pidpair& pair,
                    QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    const s_ex_pidpair& params() const { return m_pair; }
    QLayout* main_layout() override;
    tcheckbox* pcr_box() const { return m_pcr; }

public slots:
    void accept() override;

private:
    int m_input_count;
    uint8_t m_adding;
    s_ex_pidpair m_pair;
    txnumbers_combobox* m_input = nullptr;
    txpid_edit* m_src_pid = nullptr;
    txpid_edit* m_out_pid = nullptr;
    tcheckbox* m_pcr = nullptr;
};
