/*
 * Lets the user choose what to scan and runs the scan modally. The widgets hold the settings while
 * the dialog is open: the constructor fills them from the bound scan_params record, and
 * start_scan() copies them back before it creates the worker thread. The result map belongs to the
 * caller, is refilled by the thread, and is emptied again unless the progress dialog was accepted.
 * The progress dialog's result also becomes this dialog's own result.
 */
#include "analysis/scan/xscan_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QStringList>
#include <QVBoxLayout>

#include "analysis/scan_params.h"
#include "gui_base/msgbox.h"
#include "gui_base/progress_dialog.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/ticon_store.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"

xScanDialog::xScanDialog(uint32_t serial, xscan_results* results,
                         const std::set<uint16_t>& inputs, QWidget* parent)
    : txdialog(parent), m_serial(serial), m_results(results), m_inputs(inputs)
{
    // main_layout() and the ex_buttons functions hand these widgets out, so each one has to exist
    // before create_layout() is called.
    setMinimumWidth(450);
    setWindowTitle(tr("Настройки сканирования"));
    const QString scan = tr("Сканировать");
    m_cat = new tcheckbox(scan + QStringLiteral(" CAT"));
    m_nit_actual = new tcheckbox(scan + QStringLiteral(" NIT-actual"));
    m_nit_other = new tcheckbox(scan + QStringLiteral(" NIT-other"));
    m_pid_range = new tgroupbox(scan + QLatin1Char(' ') + tr("полный диапазон PID-ов"));
    m_pid_range->setCheckable(true);
    m_timeout = new tspinbox;
    m_timeout->setRange(scan_params::min_timeout, scan_params::max_timeout);
    m_timeout->setAlignment(Qt::AlignRight);
    m_defaults = new tpushbutton(true, ticon_store::instance().std_icon(2), tr("По умолчанию"));
    m_start = new tpushbutton(false, tr("Начать сканирование"));
    create_layout();
    m_start->setDefault(true);
    {
        // The lock covers just the copy from the shared record into the widgets and is released at
        // the end of this block.
        QMutexLocker lock(scan_params_lock());
        set_params(*scan_params_bound());
    }
}

txdialog::std_button_set xScanDialog::std_buttons()
{
    return {0x400000, 0x400000, 0};
}

QList<txdialog::ex_button> xScanDialog::ex_buttons_left()
{
    // The ids 1 here and 2 for the start button are what on_ex_button_click() compares with, so
    // they have to change together.
    return {{m_defaults, 1}};
}

QList<txdialog::ex_button> xScanDialog::ex_buttons_right()
{
    return {{m_start, 2}};
}

QLayout* xScanDialog::main_layout()
{
    auto* column = new QVBoxLayout;
    column->addWidget(m_cat);
    column->addWidget(m_nit_actual);
    column->addWidget(m_nit_other);
    // Giving the group box as parent installs the row inside it, so unchecking the box also
    // disables the timeout field.
    auto* row = new QHBoxLayout(m_pid_range);
    row->addWidget(new QLabel(tr("Время ожидания PID-а, сек (%1-%2)")
                                  .arg(scan_params::min_timeout)
                                  .arg(scan_params::max_timeout)));
    row->addWidget(m_timeout);
    column->addWidget(m_pid_range);
    return column;
}

scan_params xScanDialog::params() const
{
    scan_params p;
    p.scan_cat = m_cat->isChecked();
    p.scan_nit_actual = m_nit_actual->isChecked();
    p.scan_nit_other = m_nit_other->isChecked();
    p.scan_ex_pids = m_pid_range->isChecked();
    p.scan_ex_pids_timeout = m_timeout->value();
    return p;
}

void xScanDialog::set_params(const scan_params& p)
{
    m_cat->setChecked(p.scan_cat);
    m_nit_actual->setChecked(p.scan_nit_actual);
    m_nit_other->setChecked(p.scan_nit_other);
    m_pid_range->setChecked(p.scan_ex_pids);
    m_timeout->setValue(p.scan_ex_pids_timeout);
}

void xScanDialog::on_ex_button_click(int id)
{
    // A freshly constructed scan_params already holds the defaults. They reach only the widgets;
    // the shared record changes when a scan is started.
    if (id == 1)
        set_params(scan_params());
    else if (id == 2)
        start_scan();
}

void xScanDialog::start_scan()
{
    const scan_params p = params();
    {
        // Settings are stored before the scan, so they are kept even when it fails or is
        // cancelled. The lock must not be held across exec() below.
        QMutexLocker lock(scan_params_lock());
        *scan_params_bound() = p;
    }
    // The map owns its lists, so those of an earlier scan are freed before new ones arrive.
    xscan_results_free(*m_results);
    auto* thread = new xScanThread(m_results, m_serial, m_inputs, p.scan_ex_pids,
                                   p.scan_ex_pids_timeout, p.scan_cat, p.scan_nit_actual,
                                   p.scan_nit_other);
    auto* progress = new RichTextProgressDialog(thread, tr("Сканирование входа(ов)"), this);
    progress->setMinimumHeight(250);
    progress->center_over(this);
    const int result = progress->exec();
    if (result != QDialog::Accepted)
        xscan_results_free(*m_results);
    // Both lists are copied out while the thread object still exists.
    const QList<uint16_t> failed = thread->failed_inputs();
    const QList<uint16_t> without_pat = thread->inputs_without_pat();
    delete progress;
    delete thread;
    const auto numbers = [](const QList<uint16_t>& inputs) {
        QStringList out;
        // Inputs are 0-based inside and 1-based on screen: {0, 2} gives "1, 3".
        for (uint16_t input : inputs)
            out << QString::number(input + 1);
        return out.join(QStringLiteral(", "));
    };
    QStringList warnings;
    if (!without_pat.isEmpty())
        warnings << tr("Со входа(ов) %1 получены пакеты, но таблица PAT в них не найдена.")
                        .arg(numbers(without_pat));
    if (!failed.isEmpty())
        warnings << tr("Не удалось построить список программ по таблицам "
                       "входа(ов): %1.\nДля них сохранён пустой список.")
                        .arg(numbers(failed));
    if (result == QDialog::Accepted && !warnings.isEmpty())
        MsgBox::warningMessage(this, warnings.join(QStringLiteral("\n")));
    done(result);
}
