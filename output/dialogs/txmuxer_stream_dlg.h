/*
 * Declares the dialog for one elementary stream and the helper that does its work. The helper owns
 * the record being edited, and the dialog exposes that record and the editors.
 */
#pragma once

#include <QObject>

#include "analysis/model/s_program_params.h"
#include "gui_base/tdialog.h"

class txnumbers_combobox;
class txpid_edit;
class txstream_type_combobox;
class txmuxer_stream_dlg;

// Keeps the editors and the record together; as a child QObject of the dialog, it is deleted with
// it.
class txmuxer_stream_dlg_impl : public QObject
{
    Q_OBJECT

public:
    txmuxer_stream_dlg_impl(int input_count, bool adding, const s_stream_params& params,
                            txmuxer_stream_dlg* parent);

    // Must run before validate(), which reads the editors created here.
    QLayout* build();
    bool validate();

    int input_count;
    uint8_t adding;
    // Changes only when validate() succeeds.
    s_stream_params params;
    txmuxer_stream_dlg* dialog;
    // Null until build() runs.
    txnumbers_combobox* input_box = nullptr;
    txpid_edit* src_pid_edit = nullptr;
    txpid_edit* out_pid_edit = nullptr;
    txstream_type_combobox* type_box = nullptr;
};

// One elementary stream of a programme: input, stream type, input and output PID.
class txmuxer_stream_dlg : public txdialog
{
    Q_OBJECT

public:
    // When adding, the record's input is the programme's, offered as the default.
    txmuxer_stream_dlg(int input_count, bool adding, const s_stream_params& params,
                       QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Refers to the helper's record, so the reference is valid only while the dialog exists.
    const s_stream_params& stream_params() const { return m_impl->params; }
    QLayout* main_layout() override;

    // The form's editors.
    txnumbers_combobox* input_box() const { return m_impl->input_box; }
    txstream_type_combobox* type_box() const { return m_impl->type_box; }
    txpid_edit* src_pid_edit() const { return m_impl->src_pid_edit; }
    txpid_edit* out_pid_edit() const { return m_impl->out_pid_edit; }

public slots:
    void accept() override;

private:
    txmuxer_stream_dlg_impl* m_impl;
};
