/*
 * Declares two dialogs for an output programme: one for the whole record, one for the service name
 * and provider only. The full dialog is a thin shell around a helper object that creates the
 * editors, holds the working record and checks the input; its accessors pass on the helper's
 * pointers. Results are meant to be read after acceptance, through get_params() in the first
 * dialog and through descriptor() and changed() in the second.
 */
#pragma once

#include <QByteArray>
#include <QObject>

#include "gui_base/tdialog.h"
#include "output/model/output_records.h"

class QGridLayout;
class QLabel;
class tcheckbox;
class tline_edit;
class trunning_status_box;
class txdvb_desc;
class txdvbstring_edit;
class txnumbers_combobox;
class txpid_edit;
class txpn_edit;
class txservice_type_combobox;
class txtable_vn_edit;
class txmuxer_service_dlg;

// Builds the programme form and checks it.
class txmuxer_service_dlg_impl : public QObject
{
    Q_OBJECT

public:
    // parent is both the QObject owner and the widget the form is built in. It must not be null,
    // since the constructor sets its title and width.
    txmuxer_service_dlg_impl(const s_program_params_ex& params, bool adding, int input_count,
                             txmuxer_service_dlg* parent);

    // Creates the editors that validate() and the accessors rely on, so it has to run before them.
    QLayout* build();
    // The rows of build(), top to bottom.
    void build_titles(QGridLayout* grid);
    void build_input_row(QGridLayout* grid);
    void build_name_rows(QGridLayout* grid);
    void build_number_rows(QGridLayout* grid);
    void build_pcr_row(QGridLayout* grid);
    void build_sdt_rows(QGridLayout* grid);
    void build_notes(QGridLayout* grid);
    // On false the user has already seen a message and params is unchanged.
    bool validate();

    // Holds the initial values until validate() succeeds, then the accepted ones.
    s_program_params_ex params;
    // 1 for a new programme: the editors then start blank or with defaults instead of showing
    // params.
    uint8_t adding;
    txmuxer_service_dlg* dialog;
    int input_count;

    // The editor pointers are null until build() runs. The widgets belong to the dialog's widget
    // tree, so Qt deletes them with it.
    txnumbers_combobox* input_box = nullptr;
    txservice_type_combobox* type_box = nullptr;
    tline_edit* src_name_edit = nullptr;
    txdvbstring_edit* name_edit = nullptr;
    txdvbstring_edit* provider_edit = nullptr;
    txpn_edit* src_pn_edit = nullptr;
    txpn_edit* pn_edit = nullptr;
    txpid_edit* src_pmt_edit = nullptr;
    txpid_edit* pmt_edit = nullptr;
    txtable_vn_edit* pmt_vn_edit = nullptr;
    txpid_edit* src_pcr_edit = nullptr;
    tcheckbox* pcr_box = nullptr;
    txpid_edit* pcr_edit = nullptr;
    tcheckbox* eit_schedule_box = nullptr;
    tcheckbox* eit_pf_box = nullptr;
    tcheckbox* free_ca_box = nullptr;
    trunning_status_box* running_box = nullptr;

public slots:
    void on_pcr_checkbox_changed();
};

// A whole output programme: where it comes from and what the output carries.
class txmuxer_service_dlg : public txdialog
{
    Q_OBJECT

public:
    txmuxer_service_dlg(const s_program_params_ex& params, bool adding, int input_count,
                        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Before a successful accept() this gives the values passed to the constructor.
    void get_params(s_program_params_ex& params) const;
    QLayout* main_layout() override;

    // The form's editors.
    txnumbers_combobox* input_box() const { return m_impl->input_box; }
    txservice_type_combobox* type_box() const { return m_impl->type_box; }
    txdvbstring_edit* name_edit() const { return m_impl->name_edit; }
    txdvbstring_edit* provider_edit() const { return m_impl->provider_edit; }
    txpn_edit* src_pn_edit() const { return m_impl->src_pn_edit; }
    txpn_edit* pn_edit() const { return m_impl->pn_edit; }
    txpid_edit* src_pmt_edit() const { return m_impl->src_pmt_edit; }
    txpid_edit* pmt_edit() const { return m_impl->pmt_edit; }
    txpid_edit* src_pcr_edit() const { return m_impl->src_pcr_edit; }
    tcheckbox* pcr_box() const { return m_impl->pcr_box; }
    txpid_edit* pcr_edit() const { return m_impl->pcr_edit; }
    tcheckbox* eit_schedule_box() const { return m_impl->eit_schedule_box; }
    tcheckbox* eit_pf_box() const { return m_impl->eit_pf_box; }
    tcheckbox* free_ca_box() const { return m_impl->free_ca_box; }
    trunning_status_box* running_box() const { return m_impl->running_box; }

public slots:
    void accept() override;

private:
    // A child QObject of this dialog, so it needs no explicit delete.
    txmuxer_service_dlg_impl* m_impl;
};

// The service name and provider only; the result is a new service descriptor.
class txmuxer_service_rename_dlg : public txdialog
{
    Q_OBJECT

public:
    // service_type cannot be edited here; it goes unchanged into the new descriptor.
    txmuxer_service_rename_dlg(uint8_t service_type, const QByteArray& service_name,
                               const QByteArray& provider_name, QWidget* parent = nullptr,
                               Qt::WindowFlags flags = Qt::WindowFlags());
    ~txmuxer_service_rename_dlg() override;

    // Owned by the dialog; null until accepted.
    const txdvb_desc* descriptor() const { return m_desc; }
    // True when either string's bytes differ from those given to the constructor; false until
    // accepted.
    bool changed() const { return m_changed != 0; }
    QLayout* main_layout() override;
    txdvbstring_edit* name_edit() const { return m_name_edit; }
    txdvbstring_edit* provider_edit() const { return m_provider_edit; }

public slots:
    void accept() override;

private:
    // Replaced on each accept() and deleted in the destructor.
    txdvb_desc* m_desc = nullptr;
    uint8_t m_changed = 0;
    txdvbstring_edit* m_name_edit = nullptr;
    txdvbstring_edit* m_provider_edit = nullptr;
    // The original encoded bytes, kept for the comparison in accept().
    QByteArray m_name;
    QByteArray m_provider;
    uint8_t m_service_type;
};
