/*
 * Declares the dialogs that edit an output's identifiers and table versions. Each one takes the
 * caller's values in its constructor, changes its own copy in accept() and gives that copy back
 * through a getter. The summary dialog leaves its form and checks to a child QObject, while the
 * other three keep their record and edits themselves. The input count is only carried along for
 * the caller.
 */
#pragma once

#include <QObject>

#include "gui_base/tdialog.h"
#include "output/model/output_records.h"

class txhex_dec_edit;
class txtable_vn_edit;
class txmuxer_summary_out_dlg;

// The identifiers and table versions of an output.
class txmuxer_summary_out_dlg_impl : public QObject
{
    Q_OBJECT

public:
    txmuxer_summary_out_dlg_impl(const s_summary_out_params_ex& params, int input_count,
                                 txmuxer_summary_out_dlg* parent);

    QLayout* build();
    // Returns false after showing a message, with params unchanged; needs build() to have run.
    bool validate();

    // Holds the starting values, then the accepted ones once validate() succeeds.
    s_summary_out_params_ex params;
    int input_count;
    txmuxer_summary_out_dlg* dialog;
    // The edits belong to the widget tree; these pointers do not own them.
    txhex_dec_edit* ts_id_edit = nullptr;
    txhex_dec_edit* onid_edit = nullptr;
    // PAT, SDT, CAT, NIT-actual, NIT-other
    txtable_vn_edit* vn_edits[5] = {};
};

class txmuxer_summary_out_dlg : public txdialog
{
    Q_OBJECT

public:
    txmuxer_summary_out_dlg(const s_summary_out_params_ex& params, int input_count,
                            QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void get_params(s_summary_out_params_ex& params) const;
    QLayout* main_layout() override;
    txmuxer_summary_out_dlg_impl* impl() const { return m_impl; }

public slots:
    void accept() override;

private:
    // Deleted by Qt as a child of the dialog, which is why this class declares no destructor.
    txmuxer_summary_out_dlg_impl* m_impl;
};

// Edits the version of the CAT alone.
class txmuxer_cat_properties_dlg : public txdialog
{
    Q_OBJECT

public:
    txmuxer_cat_properties_dlg(uint8_t version, int input_count, QWidget* parent = nullptr,
                               Qt::WindowFlags flags = Qt::WindowFlags());
    ~txmuxer_cat_properties_dlg() override;

    void get_version(uint8_t& version) const;
    int input_count() const { return m_input_count; }
    QLayout* main_layout() override;

public slots:
    void accept() override;

private:
    int m_input_count;
    // Owned and deleted in the destructor. QObject forbids copying, so no second dialog can hold
    // the same record.
    s_cat_params* m_params;
    txtable_vn_edit* m_vn_edit = nullptr;
};

// Edits the version and network_id of either NIT-actual or NIT-other.
class txmuxer_nit_properties_dlg : public txdialog
{
    Q_OBJECT

public:
    txmuxer_nit_properties_dlg(const s_nit_params& params, int input_count, bool actual,
                               QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~txmuxer_nit_properties_dlg() override;

    void get_params(s_nit_params& params) const;
    int input_count() const { return m_input_count; }
    QLayout* main_layout() override;

public slots:
    void accept() override;

private:
    QString table_name() const;

    int m_input_count;
    // 1 for NIT-actual, 0 for NIT-other; it affects only the texts.
    uint8_t m_actual;
    s_nit_params* m_params;
    txtable_vn_edit* m_vn_edit = nullptr;
    txhex_dec_edit* m_network_id_edit = nullptr;
};

// Edits the two identifiers of a transponder, either a new or an existing one.
class txmuxer_nit_transponder_dlg : public txdialog
{
    Q_OBJECT

public:
    txmuxer_nit_transponder_dlg(const s_transponder_ids& ids, int input_count, bool flag,
                                bool adding, QWidget* parent = nullptr,
                                Qt::WindowFlags flags = Qt::WindowFlags());
    ~txmuxer_nit_transponder_dlg() override;

    void get_params(s_transponder_ids& ids) const;
    int input_count() const { return m_input_count; }
    // The caller's flag, kept for it.
    bool flag() const { return m_flag != 0; }
    QLayout* main_layout() override;

public slots:
    void accept() override;

private:
    int m_input_count;
    uint8_t m_flag;
    // Read by main_layout(), so it must be set before create_layout() is called.
    uint8_t m_adding;
    s_transponder_ids* m_ids;
    txhex_dec_edit* m_ts_id_edit = nullptr;
    txhex_dec_edit* m_onid_edit = nullptr;
};
