/*
 * Declares the modal form through which a caller gets an extra programme's link record filled in,
 * with accessors that expose the fields.
 */
#pragma once

#include "gui_base/tdialog.h"

class tcombobox;
class tline_edit;
class txhex_dec_edit;
class txpid_edit;
class txpn_edit;

namespace Epg {
struct tepg_link;
}

namespace EpgUi {

class EpgSourceWidget;

// Adds a programme outside the device's output whose EPG is still to be built; Ok fills the
// caller's record.
class tepg_extended_program_dlg : public txdialog
{
    Q_OBJECT

public:
    // link must not be null, since its pid and is_actual preset the form; source may be null, but
    // then no channel can be chosen.
    tepg_extended_program_dlg(const EpgSourceWidget* source, Epg::tepg_link* link,
                              QWidget* parent = nullptr);

    QLayout* main_layout() override;

    tline_edit* nameEdit() const { return m_name; }
    tcombobox* channelBox() const { return m_channel; }
    txpid_edit* pidEdit() const { return m_pid; }
    tcombobox* typeBox() const { return m_type; }
    txhex_dec_edit* tsIdEdit() const { return m_ts_id; }
    txhex_dec_edit* onIdEdit() const { return m_on_id; }
    txpn_edit* pnEdit() const { return m_pn; }

public slots:
    void accept() override;

private:
    void fill();

    const EpgSourceWidget* m_source;
    // Not owned; it has to outlive the dialog, as accept() writes through it.
    Epg::tepg_link* m_link;
    // These null defaults apply before the constructor body, so they do not overwrite the widgets
    // created there.
    tline_edit* m_name = nullptr;
    tcombobox* m_channel = nullptr;
    txpid_edit* m_pid = nullptr;
    tcombobox* m_type = nullptr;
    txhex_dec_edit* m_ts_id = nullptr;
    txhex_dec_edit* m_on_id = nullptr;
    txpn_edit* m_pn = nullptr;
};

}  // namespace EpgUi
