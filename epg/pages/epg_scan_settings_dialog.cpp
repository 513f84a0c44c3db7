/*
 * Shows a modal form with a waiting time and two PIDs, then runs an EPG scan with them and exports
 * the schedule it collected. One implementation class serves two modes: scanning whole inputs, or
 * scanning chosen services by query. The form starts from the shared stored parameters; OK
 * validates the fields, writes them back under the settings lock, runs a scan thread behind a
 * progress dialog and turns the result into a table for XMLTV export. The entry functions at the
 * end build the dialog, block until it closes and delete it.
 */
#include "epg/pages/epg_scan_settings_dialog.h"

#include "core/dvb_pid.h"
#include "dvb/widgets/attrs/dvb_number_edits.h"
#include "epg/device/tepg_scan_result.h"
#include "epg/device/tepg_scan_threads.h"
#include "epg/settings/epg_settings.h"
#include "epg/model/tepg_src_table.h"
#include "epg/pages/epg_file_dialogs.h"
#include "epg/settings/tepg_scan_params.h"
#include "gui_base/common_ops.h"
#include "gui_base/msgbox.h"
#include "gui_base/progress_dialog.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/ticon_store.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/tstandardbutton.h"
#include "gui_base/twidget.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QSpacerItem>

#include <memory>

namespace EpgUi {

namespace {

// Both class flags are combined because the standard DVB table PIDs, such as 17 and 18, lie in the
// reserved range, while a stream may carry these tables on ordinary PIDs too.
constexpr int kPidClasses = txpid_edit::reserved_pids | txpid_edit::ordinary_pids;

}  // namespace

tepg_scan_settings_dialog_impl::tepg_scan_settings_dialog_impl(
    tepg_scan_settings_dialog* dialog, bool inputs_mode, const std::set<uint16_t>& inputs,
    const Epg::tepg_scan_service_queries& queries, uint32_t serial)
    : QObject(dialog), m_dialog(dialog), m_inputs_mode(inputs_mode), m_queries(queries),
      m_inputs(inputs), m_serial(serial)
{
}

// Must run once, after construction, because it creates the controls that the other methods use.
// An empty input set or query list leaves the window title unset.
void tepg_scan_settings_dialog_impl::build_form()
{
    if (m_inputs_mode) {
        // Inputs are counted from zero in the set and from one in the title, so input 0 is shown
        // as 1.
        if (m_inputs.size() == 1)
            m_dialog->setWindowTitle(tr("Сканирование EPG входа %1").arg(*m_inputs.begin() + 1));
        else if (m_inputs.size() > 1)
            m_dialog->setWindowTitle(tr("Сканирование EPG выбранных входов"));
    } else {
        if (m_queries.size() == 1)
            m_dialog->setWindowTitle(tr("Сканирование EPG выбранной программы"));
        else if (m_queries.size() > 1)
            m_dialog->setWindowTitle(tr("Сканирование EPG выбранных программ"));
    }
    m_dialog->setMinimumWidth(400);
    auto* grid = new QGridLayout(m_dialog);
    m_wait = new tspinbox(m_dialog);
    m_wait->setObjectName(QStringLiteral("epg_scan_wait"));
    m_wait->setRange(wait_min, wait_max);
    m_wait->setAlignment(Qt::AlignRight);
    m_epg_pid =
        new txpid_edit(kPidClasses, SVC_PID_EIT, QStringLiteral("epg_scan_epg_pid"), m_dialog);
    m_epg_pid->setObjectName(QStringLiteral("epg_scan_epg_pid"));
    m_sdt_pid =
        new txpid_edit(kPidClasses, SVC_PID_SDT, QStringLiteral("epg_scan_sdt_pid"), m_dialog);
    m_sdt_pid->setObjectName(QStringLiteral("epg_scan_sdt_pid"));
    int row = 0;
    // The label leaves row unchanged and the control beside it advances it, so each pair shares
    // one row.
    grid->addWidget(new tlabel(tr("Время ожидания EPG, sec ( %1-%2 )").arg(wait_min).arg(wait_max), m_dialog),
                    row, 0);
    grid->addWidget(m_wait, row++, 1);
    grid->addWidget(new tlabel(tr("Выберите PID EPG"), m_dialog), row, 0);
    grid->addWidget(m_epg_pid, row++, 1);
    grid->addWidget(new tlabel(tr("Выберите PID SDT"), m_dialog), row, 0);
    grid->addWidget(m_sdt_pid, row++, 1);
    // Only the inputs mode has this box; elsewhere m_others has to stay null, which set_params and
    // get_params test for.
    if (m_inputs_mode) {
        m_others = new tcheckbox(tr("Сканировать таблицы EPG-others"), m_dialog);
        m_others->setObjectName(QStringLiteral("epg_scan_others"));
        grid->addWidget(m_others, row++, 0, 1, 2);
    }
    // The empty row takes the spare height and keeps the buttons at the bottom: with the extra
    // check box it is row 4 and the buttons are in row 5, otherwise 3 and 4.
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), row, 0, 1, 2);
    grid->setRowStretch(row++, 1);
    auto* defaults = new tpushbutton(true, ticon_store::instance().std_icon(2), tr("По умолчанию"), m_dialog);
    defaults->setObjectName(QStringLiteral("epg_scan_defaults"));
    auto* ok = new tstandardbutton(QDialogButtonBox::Ok, m_dialog);
    ok->setObjectName(QStringLiteral("epg_scan_ok"));
    ok->setDefault(true);
    auto* cancel = new tstandardbutton(QDialogButtonBox::Cancel, m_dialog);
    cancel->setObjectName(QStringLiteral("epg_scan_cancel"));
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(defaults);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, row, 0, 1, 2);

    connect(defaults, &QPushButton::clicked, this, &tepg_scan_settings_dialog_impl::on_defalut);
    connect(ok, &QPushButton::clicked, this, &tepg_scan_settings_dialog_impl::on_ok);
    connect(cancel, &QPushButton::clicked, this, &tepg_scan_settings_dialog_impl::on_cancel);

    // The parameters are copied under the lock, so it is already released when the controls are
    // filled.
    Epg::tepg_scan_params stored;
    {
        QMutexLocker lock(epg_settings_lock());
        stored = *epg_scan_params_bound();
    }
    set_params(stored);
}

// Fills the form from stored or default parameters.
void tepg_scan_settings_dialog_impl::set_params(const Epg::tepg_scan_params& params)
{
    m_wait->setValue(params.epg_wait_time);
    m_epg_pid->set_value(params.epg_pid);
    m_sdt_pid->set_value(params.sdt_pid);
    if (m_others)
        m_others->setChecked(params.scan_others != 0);
    // Kept for the mode without the check box, where get_params returns this value unchanged.
    // Resetting to the defaults replaces it as well, although nothing on the form shows it.
    m_kept_others = params.scan_others;
}

void tepg_scan_settings_dialog_impl::on_defalut()
{
    set_params(Epg::tepg_scan_params());
}

void tepg_scan_settings_dialog_impl::on_cancel()
{
    m_dialog->done(0);
}

// On success fills *out and returns true. On failure *out stays untouched, while *text gets the
// message and *widget the control to focus; the first bad field ends the check.
bool tepg_scan_settings_dialog_impl::get_params(Epg::tepg_scan_params* out, QString* text,
                                                QWidget** widget) const
{
    Epg::tepg_scan_params p;
    const int wait = m_wait->value();
    if (wait < wait_min || wait > wait_max) {
        *text = number_range_prompt_text(wait_min, wait_max);
        *widget = m_wait;
        return false;
    }
    p.epg_wait_time = wait;
    bool ok = false;
    const quint32 epg = m_epg_pid->value_or_ffff(&ok, text);
    if (!ok) {
        *widget = m_epg_pid;
        return false;
    }
    const quint32 sdt = m_sdt_pid->value_or_ffff(&ok, text);
    if (!ok) {
        *widget = m_sdt_pid;
        return false;
    }
    // Equal PIDs are refused, and the focus goes to the field more likely to be wrong. With 18,
    // the standard EIT PID, in both, that is the SDT field; with 17 in both, it is the EPG field.
    if (epg == sdt) {
        *text = tr("PID-ы EPG и SDT не могут совпадать");
        *widget = epg == 18 ? static_cast<QWidget*>(m_sdt_pid) : m_epg_pid;
        return false;
    }
    p.epg_pid = uint16_t(epg);
    p.sdt_pid = uint16_t(sdt);
    // A stored 1 thus survives a scan of services, which has no control for it.
    p.scan_others = m_others ? (m_others->isChecked() ? 1 : 0) : m_kept_others;
    *out = p;
    return true;
}

void tepg_scan_settings_dialog_impl::on_ok()
{
    Epg::tepg_scan_params params;
    QString text;
    QWidget* widget = nullptr;
    // Invalid input leaves the dialog open, with nothing stored and no scan started.
    if (!get_params(&params, &text, &widget)) {
        MsgBox::error(m_dialog, text);
        if (widget)
            widget->setFocus(Qt::OtherFocusReason);
        return;
    }
    {
        // The block ends the lock before the scan, which may take long. The parameters are stored
        // before the scan starts, so they remain even if it is cancelled.
        QMutexLocker lock(epg_settings_lock());
        *epg_scan_params_bound() = params;
    }
    // Blocks in the progress dialog's own event loop; only an accepted finish counts as a
    // completed scan.
    const auto run = [this](ProgressThread& thread, const QString& title) {
        RichTextProgressDialog progress(&thread, title, m_dialog);
        progress.center_over(m_dialog);
        return progress.exec() == QDialog::Accepted;
    };
    bool accepted = false;
    std::unique_ptr<tepg_src_table> table;
    if (m_inputs_mode) {
        auto result = std::make_unique<tepg_scan_result>();
        // The thread gets raw pointers to params and result, so both must outlive it.
        auto thread = std::make_unique<Epg::tepg_scan_inputs_thread>(m_serial, m_inputs, &params, result.get());
        accepted = run(*thread, tr("Сканирование EPG"));
        // The thread is destroyed before the result is read, so it no longer exists when the table
        // is built.
        thread.reset();
        if (accepted)
            table = result->make_src_table(&text);
    } else {
        auto result = std::make_unique<tepg_services_scan_result>(m_queries);
        auto thread =
            std::make_unique<Epg::tepg_scan_services_thread>(m_serial, &m_queries, &params, result.get());
        accepted = run(*thread, tr("Сканирование EPG выбранных программ"));
        thread.reset();
        if (accepted)
            table = result->make_src_table(&text);
    }
    // A scan that was not accepted closes the dialog without a message. An accepted one without a
    // table shows text instead of exporting, and still ends with code 1.
    if (accepted) {
        if (table)
            export_xmltv_file(table.get(), m_dialog);
        else
            MsgBox::error(m_dialog, text);
    }
    m_dialog->done(accepted ? 1 : 0);
}

// The implementation is a QObject child of the dialog and is deleted with it. The query list is
// left empty in this mode, as the input set is in the other.
tepg_scan_settings_dialog::tepg_scan_settings_dialog(const std::set<uint16_t>& inputs, uint32_t serial,
                                                     QWidget* parent)
    : tdialog(parent),
      m_impl(new tepg_scan_settings_dialog_impl(this, true, inputs, Epg::tepg_scan_service_queries(), serial))
{
    m_impl->build_form();
}

tepg_scan_settings_dialog::tepg_scan_settings_dialog(const Epg::tepg_scan_service_queries& queries,
                                                     uint32_t serial, QWidget* parent)
    : tdialog(parent), m_impl(new tepg_scan_settings_dialog_impl(this, false, {}, queries, serial))
{
    m_impl->build_form();
}

// The single instance is created on the first call.
tepg_scan_settings_entry& tepg_scan_settings_entry::instance()
{
    static tepg_scan_settings_entry entry;
    return entry;
}

// Returns only after the dialog has closed, and ignores its result code. Deleting it explicitly
// keeps closed dialogs from piling up under a long-lived parent.
void tepg_scan_settings_entry::scanInputs(const std::set<uint16_t>& inputs, uint32_t serial, QWidget* parent)
{
    auto* dialog = new tepg_scan_settings_dialog(inputs, serial, parent);
    dialog->exec();
    delete dialog;
}

void tepg_scan_settings_entry::scanServices(const Epg::tepg_scan_service_queries& queries, uint32_t serial,
                                            QWidget* parent)
{
    auto* dialog = new tepg_scan_settings_dialog(queries, serial, parent);
    dialog->exec();
    delete dialog;
}

}  // namespace EpgUi
