/*
 * Shows and checks the form for one elementary stream. main_layout() has build() create the
 * editors from params, and accept() has validate() read them into a copy that replaces params only
 * if every field passes. After that stream_params() gives the edited record.
 */
#include "output/dialogs/txmuxer_stream_dlg.h"

#include <QGridLayout>
#include <QLabel>

#include "dvb/widgets/attrs/dvb_number_edits.h"
#include "dvb/widgets/attrs/dvb_type_lists.h"
#include "gui_base/msgbox.h"
#include "gui_base/tcombobox.h"
#include "gui_base/ticon_store.h"

namespace {

constexpr int kAllPids = txpid_edit::reserved_pids | txpid_edit::ordinary_pids | txpid_edit::null_pid;

}  // namespace

txmuxer_stream_dlg_impl::txmuxer_stream_dlg_impl(int count, bool add, const s_stream_params& p,
                                                 txmuxer_stream_dlg* parent)
    : QObject(parent), input_count(count), adding(add ? 1 : 0), params(p), dialog(parent)
{
    dialog->setWindowTitle(add ? tr("Добавление нового потока") : tr("Свойства элементарного потока"));
}

QLayout* txmuxer_stream_dlg_impl::build()
{
    QWidget* d = dialog;
    auto* grid = new QGridLayout();
    input_box = new txnumbers_combobox(0, input_count, 1, d);
    // Done even for a new stream: unlike the type and the PIDs, the input starts from the record.
    input_box->setValue(params.in);
    // 256 lies outside the 8-bit range of stream types, so it matches none of them.
    type_box = new txstream_type_combobox(adding ? 256 : params.tp, d);
    src_pid_edit = new txpid_edit(kAllPids, params.ipid, QStringLiteral("stream_src_pid_edit"), d);
    src_pid_edit->setObjectName(QStringLiteral("stream_src_pid_edit"));
    out_pid_edit = new txpid_edit(kAllPids, params.pid, QStringLiteral("stream_out_pid_edit"), d);
    out_pid_edit->setObjectName(QStringLiteral("stream_out_pid_edit"));
    // The PID editors need a value when constructed, so a new stream's are blanked afterwards.
    if (adding) {
        src_pid_edit->clear();
        out_pid_edit->clear();
    }
    auto* arrow = new QLabel(d);
    arrow->setPixmap(ticon_store::instance().pixmap(QStringLiteral("remapping")));
    grid->addWidget(new QLabel(tr("Номер входа"), d), 0, 0);
    // Spans columns 1 to 4, the width that the PID row fills with editor, arrow, caption and
    // editor.
    grid->addWidget(input_box, 0, 1, 1, 4);
    grid->addWidget(new QLabel(tr("Тип потока"), d), 1, 0);
    grid->addWidget(type_box, 1, 1, 1, 4);
    grid->addWidget(new QLabel(tr("Входной PID"), d), 2, 0);
    grid->addWidget(src_pid_edit, 2, 1);
    grid->addWidget(arrow, 2, 2);
    grid->addWidget(new QLabel(tr("Выходной PID"), d), 2, 3);
    grid->addWidget(out_pid_edit, 2, 4);
    return grid;
}

// Starts from a copy of params, so anything in the record that the form does not show is carried
// over. The first failing field ends the check, and params stays as it was.
bool txmuxer_stream_dlg_impl::validate()
{
    s_stream_params p = params;
    bool ok = false;
    const int input = input_box->value(&ok);
    if (!ok) {
        MsgBox::error(dialog, tr("Выберите номер входа"));
        input_box->setFocus();
        return false;
    }
    p.in = input;
    QString error;
    const int type = type_box->stream_type(&ok, &error);
    if (!ok) {
        MsgBox::error(dialog, error);
        type_box->setFocus();
        return false;
    }
    p.tp = uint8_t(type);
    // The cast loses nothing from a valid PID, which has 13 bits and is at most 8191.
    p.ipid = uint16_t(src_pid_edit->value_or_ffff(&ok, &error));
    if (!ok) {
        MsgBox::error(dialog, error);
        src_pid_edit->setFocus();
        return false;
    }
    p.pid = uint16_t(out_pid_edit->value_or_ffff(&ok, &error));
    if (!ok) {
        MsgBox::error(dialog, error);
        out_pid_edit->setFocus();
        return false;
    }
    params = p;
    return true;
}

// main_layout() needs m_impl, so the helper is created before the layout is requested.
txmuxer_stream_dlg::txmuxer_stream_dlg(int input_count, bool adding, const s_stream_params& params,
                                       QWidget* parent, Qt::WindowFlags flags)
    : txdialog(parent, flags), m_impl(new txmuxer_stream_dlg_impl(input_count, adding, params, this))
{
    create_layout();
}

QLayout* txmuxer_stream_dlg::main_layout()
{
    return m_impl->build();
}

void txmuxer_stream_dlg::accept()
{
    if (m_impl->validate())
        txdialog::accept();
}
