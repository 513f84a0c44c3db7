/*
 * Edits one PID pair in a modal form: input number, source PID, output PID and a PCR correction
 * flag. The constructor copies the caller's pair into m_pair and has the layout built, and
 * main_layout() fills the widgets from that copy. accept() reads the widgets back, stops at the
 * first field that fails, and writes m_pair only once all three numbers are valid. The caller then
 * takes the result from params().
 */
#include "output/dialogs/ex_pidpair_dialog.h"

#include <QGridLayout>
#include <QLabel>

#include "dvb/widgets/attrs/dvb_number_edits.h"
#include "gui_base/msgbox.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/tcombobox.h"
#include "gui_base/ticon_store.h"

namespace {

constexpr int kAllPids = txpid_edit::reserved_pids | txpid_edit::ordinary_pids | txpid_edit::null_pid;

}  // namespace

ExPidpairDialog::ExPidpairDialog(int input_count, bool adding, const s_ex_pidpair& pair,
                                 QWidget* parent, Qt::WindowFlags flags)
    : txdialog(parent, flags), m_input_count(input_count), m_adding(adding ? 1 : 0), m_pair(pair)
{
    setWindowTitle(adding ? tr("Добавление unmapped-PID-а") : tr("Редактирование unmapped-PID-а"));
    // m_pair and m_adding must be set by now because main_layout() reads both, and m_pcr exists
    // only after this call.
    create_layout();
    // a device without PCR correction never shows the box, and the pair keeps that
    m_pcr->setVisible(m_pair.pcr_option != 0);
}

QLayout* ExPidpairDialog::main_layout()
{
    auto* grid = new QGridLayout();
    m_input = new txnumbers_combobox(0, m_input_count, 1, this);
    if (m_adding)
        m_input->setCurrentIndex(-1);
    else
        m_input->setValue(m_pair.in);
    m_src_pid = new txpid_edit(kAllPids, m_pair.ipid, QStringLiteral("ex_pidpair_src_pid_edit"), this);
    m_src_pid->setObjectName(QStringLiteral("ex_pidpair_src_pid_edit"));
    m_out_pid = new txpid_edit(kAllPids, m_pair.pid, QStringLiteral("ex_pidpair_out_pid_edit"), this);
    m_out_pid->setObjectName(QStringLiteral("ex_pidpair_out_pid_edit"));
    // The edits were built with the pair's PIDs, so adding mode empties them again; with index -1
    // on the input box, the user starts without preset numbers.
    if (m_adding) {
        m_src_pid->clear();
        m_out_pid->clear();
    }
    m_pcr = new tcheckbox(tr("Включить коррекцию PCR для данного PID-а"), this);
    m_pcr->setChecked(m_pair.is_pcr != 0);
    auto* arrow = new QLabel(this);
    arrow->setPixmap(ticon_store::instance().pixmap(QStringLiteral("remapping")));
    grid->addWidget(new QLabel(tr("Номер входа"), this), 0, 0);
    grid->addWidget(m_input, 0, 1, 1, 4);
    grid->addWidget(new QLabel(tr("Входной PID"), this), 1, 0);
    grid->addWidget(m_src_pid, 1, 1);
    grid->addWidget(arrow, 1, 2);
    grid->addWidget(new QLabel(tr("Выходной PID"), this), 1, 3);
    grid->addWidget(m_out_pid, 1, 4);
    grid->addWidget(m_pcr, 2, 0, 1, 5);
    return grid;
}

void ExPidpairDialog::accept()
{
    bool ok = false;
    const int input = m_input->value(&ok);
    if (!ok) {
        MsgBox::error(this, tr("Выберите номер входа"));
        m_input->setFocus();
        return;
    }
    QString error;
    const quint32 ipid = m_src_pid->value_or_ffff(&ok, &error);
    if (!ok) {
        MsgBox::error(this, error);
        m_src_pid->setFocus();
        return;
    }
    const quint32 pid = m_out_pid->value_or_ffff(&ok, &error);
    if (!ok) {
        MsgBox::error(this, error);
        m_out_pid->setFocus();
        return;
    }
    // Nothing above this point touches m_pair, so a refused field leaves the earlier pair whole.
    m_pair.in = input;
    m_pair.ipid = uint16_t(ipid);
    m_pair.pid = uint16_t(pid);
    m_pair.is_pcr = m_pcr->isChecked() ? 1 : 0;
    // isVisibleTo() asks whether the box was hidden explicitly, not whether the dialog is on
    // screen, so the flag stays right even if accept() runs on a dialog that is not shown.
    m_pair.pcr_option = m_pcr->isVisibleTo(this) ? 1 : 0;
    txdialog::accept();
}
