/*
 * Lets the user edit a whole output programme, or just a service's name and provider. In the full
 * dialog, main_layout() has the helper's build() fill the editors from params, and accept() has
 * validate() read them into a copy that replaces params only when every field passes. The caller
 * then takes the result through get_params(). The rename dialog works without a helper and
 * produces a newly built service descriptor. In both, a refused field brings up a message and the
 * base accept() is not reached.
 */
#include "output/dialogs/txmuxer_service_dlg.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <memory>

#include "dvb/widgets/attrs/dvb_number_edits.h"
#include "dvb/widgets/attrs/dvb_type_lists.h"
#include "dvb/widgets/attrs/txdvbstring_edit.h"
#include "dvb/widgets/attrs/txpn_edit.h"
#include "core/dvb_pid.h"
#include "dvb/desc/txdesc48_build.h"
#include "dvb/desc/txdvb_desc.h"
#include "gui_base/msgbox.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/tcombobox.h"
#include "gui_base/ticon_store.h"
#include "gui_base/tline_edit.h"
#include "gui_base/twidget.h"
#include "gui_base/txhex_dec_edit.h"

namespace {

// All three PID groups are combined, so the PID editors here are not limited to one group.
constexpr int kAllPids = txpid_edit::reserved_pids | txpid_edit::ordinary_pids | txpid_edit::null_pid;

// The format is set explicitly because QLabel would otherwise guess from the text whether it holds
// markup.
QLabel* rich_label(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::RichText);
    return label;
}

QLabel* arrow(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(ticon_store::instance().pixmap(QStringLiteral("remapping")));
    return label;
}

// Appends a note reference to a caption. n counts from 1, so 2 points to notes[1] in
// build_notes(). The callers show the result through rich_label().
QString noted(const QString& text, int n)
{
    return text + txuser_io::superscript_number(n);
}

// The value is needed to construct the editor even when it is to start blank, so the blank case
// clears it afterwards.
txpid_edit* pid_edit(uint16_t value, const char* name, bool empty, QWidget* parent)
{
    auto* e = new txpid_edit(kAllPids, value, QLatin1String(name), parent);
    e->setObjectName(QLatin1String(name));
    if (empty)
        e->clear();
    return e;
}

// Unlike pid_edit(), this picks a constructor without a value for the blank case, so value is
// ignored then.
txpn_edit* make_pn_edit(uint16_t value, const char* name, bool empty, QWidget* parent)
{
    auto* e = empty ? new txpn_edit(QLatin1String(name), parent)
                    : new txpn_edit(value, QLatin1String(name), parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// Reads a number edit; on failure shows its text and focuses it.
template <typename Edit, typename Read>
bool read_field(Edit* edit, QWidget* dialog, Read read)
{
    // Starts as false, so a reader that leaves it untouched counts as a failure.
    bool ok = false;
    QString error;
    read(&ok, &error);
    if (!ok) {
        MsgBox::error(dialog, error);
        edit->setFocus();
    }
    return ok;
}

// Handles failure like read_field(), but for encoded text. out is overwritten even on failure, so
// callers pass locals or fields of a local copy.
bool read_bytes(txdvbstring_edit* edit, QWidget* dialog, QByteArray& out)
{
    bool ok = false;
    QString error;
    out = edit->dvb_bytes(&ok, &error);
    if (!ok) {
        MsgBox::error(dialog, error);
        edit->setFocus();
    }
    return ok;
}

}  // namespace

// The helper becomes a child of the dialog, so Qt deletes the two together. This runs from the
// dialog's initializer list, when only the dialog's base part is constructed, so it may use
// nothing but base-class calls on it.
txmuxer_service_dlg_impl::txmuxer_service_dlg_impl(const s_program_params_ex& p, bool add,
                                                   int count, txmuxer_service_dlg* parent)
    : QObject(parent), params(p), adding(add ? 1 : 0), dialog(parent), input_count(count)
{
    dialog->setMinimumWidth(740);
    dialog->setWindowTitle(add ? tr("Добавление новой программы") : tr("Свойства программы"));
}

// The rows share one five-column grid: 0 and 1 hold the input caption and editor, 2 the arrow, 3
// and 4 the output caption and editor. The helpers use fixed row numbers, so inserting a row means
// renumbering those below it, down to the notes in rows 13 to 15.
QLayout* txmuxer_service_dlg_impl::build()
{
    QWidget* d = dialog;
    auto* grid = new QGridLayout();
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(4, 3);
    grid->setColumnMinimumWidth(2, 25);
    build_titles(grid);
    build_input_row(grid);
    build_name_rows(grid);
    build_number_rows(grid);
    build_pcr_row(grid);
    build_sdt_rows(grid);
    build_notes(grid);
    return grid;
}

void txmuxer_service_dlg_impl::build_titles(QGridLayout* grid)
{
    QWidget* d = dialog;
    auto* in_title = new QLabel(tr("Входные параметры"), d);
    in_title->setAlignment(Qt::AlignCenter);
    auto* out_title = new QLabel(tr("Выходные параметры"), d);
    out_title->setAlignment(Qt::AlignCenter);
    grid->addWidget(in_title, 0, 0, 1, 2);
    grid->addWidget(out_title, 0, 3, 1, 2);
}

void txmuxer_service_dlg_impl::build_input_row(QGridLayout* grid)
{
    QWidget* d = dialog;
    input_box = new txnumbers_combobox(0, input_count, 1, d);
    // Index -1 leaves a Qt combo box with nothing selected, so a new programme gets no input by
    // default.
    if (adding)
        input_box->setCurrentIndex(-1);
    else
        input_box->setValue(params.in);
    // 256 is one above the largest 8-bit value, so it cannot coincide with an existing 8-bit
    // service type.
    type_box = new txservice_type_combobox(adding ? 256 : params.service_type, d);
    grid->addWidget(rich_label(noted(tr("Номер входа"), 1), d), 1, 0);
    grid->addWidget(input_box, 1, 1);
    grid->addWidget(new QLabel(tr("Тип сервиса"), d), 1, 3);
    grid->addWidget(type_box, 1, 4);
}

void txmuxer_service_dlg_impl::build_name_rows(QGridLayout* grid)
{
    QWidget* d = dialog;
    src_name_edit = new tline_edit(5, d);
    if (!adding)
        src_name_edit->setText(params.utf8_src_name);
    auto* names = new tgroupbox(tr("Новое название программы"), d);
    auto* names_grid = new QGridLayout(names);
    name_edit = new txdvbstring_edit(tr("имя программы"), false, names);
    provider_edit = new txdvbstring_edit(tr("навание провайдера"), true, names);
    // The new name and provider are held as encoded DVB bytes, while the source name above is
    // ordinary text; hence the different setters here and readers in validate().
    if (!adding) {
        name_edit->set_dvb_bytes(params.service_name);
        provider_edit->set_dvb_bytes(params.provider_name);
    }
    names_grid->addWidget(new QLabel(tr("Имя программы"), names), 0, 0);
    names_grid->addWidget(name_edit, 0, 1);
    names_grid->addWidget(new QLabel(tr("Провайдер"), names), 1, 0);
    names_grid->addWidget(provider_edit, 1, 1);
    grid->addWidget(rich_label(noted(tr("Исходное название программы"), 2), d), 2, 0);
    grid->addWidget(src_name_edit, 2, 1);
    grid->addWidget(arrow(d), 2, 2);
    grid->addWidget(names, 2, 3, 1, 2);
}

// The programme number, the PMT PID and the PMT version.
void txmuxer_service_dlg_impl::build_number_rows(QGridLayout* grid)
{
    QWidget* d = dialog;
    // The fields ipn and ipmt_p belong to the input side, pn and pmt_p to the output side.
    src_pn_edit = make_pn_edit(params.ipn, "service_old_pn_edit", adding, d);
    pn_edit = make_pn_edit(params.pn, "service_pn_edit", adding, d);
    grid->addWidget(rich_label(noted(tr("Исходный номер программы"), 2), d), 3, 0);
    grid->addWidget(src_pn_edit, 3, 1);
    grid->addWidget(arrow(d), 3, 2);
    grid->addWidget(new QLabel(tr("Номер программы"), d), 3, 3);
    grid->addWidget(pn_edit, 3, 4);

    src_pmt_edit = pid_edit(params.ipmt_p, "service_old_pmtpid_edit", adding, d);
    pmt_edit = pid_edit(params.pmt_p, "service_pmtpid_edit", adding, d);
    grid->addWidget(rich_label(noted(tr("Исходный PID PMT"), 2), d), 4, 0);
    grid->addWidget(src_pmt_edit, 4, 1);
    grid->addWidget(arrow(d), 4, 2);
    grid->addWidget(new QLabel(tr("PID PMT"), d), 4, 3);
    grid->addWidget(pmt_edit, 4, 4);

    pmt_vn_edit = new txtable_vn_edit(adding ? 0 : params.pmt_vn, QStringLiteral("pmt_vn_edit"));
    // The constructor call passes no parent, so ownership is given to the dialog here.
    pmt_vn_edit->setParent(d);
    pmt_vn_edit->setObjectName(QStringLiteral("pmt_vn_edit"));
    grid->addWidget(rich_label(noted(tr("Версия PMT"), 3), d), 5, 3);
    grid->addWidget(pmt_vn_edit, 5, 4);
}

void txmuxer_service_dlg_impl::build_pcr_row(QGridLayout* grid)
{
    QWidget* d = dialog;
    // Only the input PID decides whether there is a PCR. Without one both editors start blank,
    // whatever pcr_p holds.
    const bool has_pcr = !adding && dvb_pid_is_usable(params.ipcr_p);
    src_pcr_edit = pid_edit(params.ipcr_p, "service_old_pcrpid_edit", !has_pcr, d);
    pcr_edit = pid_edit(params.pcr_p, "service_pcrpid_edit", !has_pcr, d);
    pcr_box = new tcheckbox(tr("PID PCR"), d);
    // A new programme starts with the box ticked and both PIDs blank; an existing one without a
    // PCR starts with it cleared.
    pcr_box->setChecked(adding || has_pcr);
    grid->addWidget(new QLabel(tr("Исходный PID PCR"), d), 6, 0);
    grid->addWidget(src_pcr_edit, 6, 1);
    grid->addWidget(arrow(d), 6, 2);
    grid->addWidget(pcr_box, 6, 3);
    grid->addWidget(pcr_edit, 6, 4);
    // Called directly because the box was set before the signal is connected; otherwise the
    // editors would stay enabled beside a cleared box.
    on_pcr_checkbox_changed();
    connect(pcr_box, &QCheckBox::stateChanged, this,
            &txmuxer_service_dlg_impl::on_pcr_checkbox_changed);
}

// The service description's flags and running status.
void txmuxer_service_dlg_impl::build_sdt_rows(QGridLayout* grid)
{
    QWidget* d = dialog;
    eit_schedule_box = new tcheckbox(tr("Присутствует расписание EPG для программы"), d);
    eit_pf_box = new tcheckbox(tr("Присутствует present/following информация EPG для программы"), d);
    free_ca_box = new tcheckbox(tr("В программе есть кодированные потоки"), d);
    // Any non-zero flag ticks its box, and validate() writes back exactly 1 or 0. For a new
    // programme the boxes stay unticked.
    if (!adding) {
        eit_schedule_box->setChecked(params.sdt.eit_schedule_flag != 0);
        eit_pf_box->setChecked(params.sdt.eit_present_following_flag != 0);
        free_ca_box->setChecked(params.sdt.free_ca_mode != 0);
    }
    grid->addWidget(eit_schedule_box, 7, 3, 1, 2);
    grid->addWidget(eit_pf_box, 8, 3, 1, 2);
    grid->addWidget(free_ca_box, 9, 3, 1, 2);

    running_box = new trunning_status_box(d);
    running_box->set_status(adding ? 4 : params.sdt.running_status);
    grid->addWidget(new QLabel(trunning_status_box::caption(), d), 10, 3);
    grid->addWidget(running_box, 10, 4);
}

// A line, then the notes the captions' numbers point to.
void txmuxer_service_dlg_impl::build_notes(QGridLayout* grid)
{
    QWidget* d = dialog;
    // Row 11 holds no widget and takes the spare height, which keeps the form together above and
    // the notes at the bottom.
    grid->setRowStretch(11, 1);
    auto* line = new QFrame(d);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 12, 0, 1, 5);
    // The order must match the numbers passed to noted(): 1 for the input, 2 for the source name,
    // number and PMT PID, 3 for the PMT version.
    const QString notes[3] = {
        tr("Используется как номер входа для PCR и номер входа по умолчанию для элементарных потоков программы"),
        tr("Данные параметры носят справочный характер и не влияют на выходной поток"),
        tr("При загрузке версия PMT будет увеличена на единицу")};
    for (int i = 0; i < 3; ++i) {
        auto* note = rich_label(txuser_io::superscript_number(i + 1) + QLatin1Char(' ') + notes[i], d);
        note->setWordWrap(true);
        // With i = 0 note 1 lands in row 13, with i = 2 note 3 lands in row 15.
        grid->addWidget(note, 13 + i, 0, 1, 5);
    }
}

// Disabling an editor keeps its text, so ticking the box again brings the typed PIDs back.
void txmuxer_service_dlg_impl::on_pcr_checkbox_changed()
{
    const bool on = pcr_box->isChecked();
    src_pcr_edit->setEnabled(on);
    pcr_edit->setEnabled(on);
}

// Checks the fields in a fixed order and stops at the first failure, so the user gets one message
// at a time with the focus on an editor to correct. All reading goes into the local p, so a
// refused form leaves params as it was.
bool txmuxer_service_dlg_impl::validate()
{
    s_program_params_ex p = params;
    p.clear();
    bool ok = false;
    const int input = input_box->value(&ok);
    if (!ok) {
        MsgBox::error(dialog, tr("Выберите номер входа"));
        input_box->setFocus();
        return false;
    }
    p.in = input;
    QString error;
    const int type = type_box->service_type(&ok, &error);
    if (!ok) {
        MsgBox::error(dialog, error);
        type_box->setFocus();
        return false;
    }
    p.service_type = type;
    p.utf8_src_name = src_name_edit->text();
    if (!read_bytes(name_edit, dialog, p.service_name) ||
        !read_bytes(provider_edit, dialog, p.provider_name))
        return false;
    {
        // Builds a descriptor only to learn whether the strings can be encoded together, then
        // discards it; type, name and provider must already be in p. A descriptor's payload is
        // limited to 255 bytes, so a 150-byte name and a 110-byte provider, each acceptable alone,
        // cannot fit with the type and two length bytes: 150 + 110 + 3 = 263.
        std::unique_ptr<txdvb_desc> trial(p.makeServiceDescriptor(&error));
        if (!trial) {
            MsgBox::error(dialog, error);
            name_edit->setFocus();
            return false;
        }
    }
    // Reads either kind of number, with pid choosing the fallback: value_or_ffff() for PIDs,
    // value_or_zero() for programme numbers. out is written even on failure, but it belongs to p,
    // which is dropped on return.
    const auto u16 = [this](txhex_dec_edit* e, uint16_t& out, bool pid) {
        return read_field(e, dialog, [&](bool* good, QString* err) {
            out = uint16_t(pid ? e->value_or_ffff(good, err) : e->value_or_zero(good, err));
        });
    };
    // The || chain stops at the first failing editor, so later ones neither show a message nor
    // take the focus.
    if (!u16(src_pn_edit, p.ipn, false) || !u16(pn_edit, p.pn, false) ||
        !u16(src_pmt_edit, p.ipmt_p, true) || !u16(pmt_edit, p.pmt_p, true))
        return false;
    if (!read_field(pmt_vn_edit, dialog, [&](bool* good, QString* err) {
            p.pmt_vn = pmt_vn_edit->value_u8_or_zero(good, err);
        }))
        return false;
    if (!pcr_box->isChecked()) {
        // In a PMT, the null PID as PCR PID means that the programme has no PCR. Text left in the
        // disabled editors is not read.
        p.ipcr_p = p.pcr_p = dvb_null_pid;
    } else if (!u16(src_pcr_edit, p.ipcr_p, true) || !u16(pcr_edit, p.pcr_p, true)) {
        return false;
    }
    p.sdt.eit_present_following_flag = eit_pf_box->isChecked() ? 1 : 0;
    p.sdt.eit_schedule_flag = eit_schedule_box->isChecked() ? 1 : 0;
    const uint8_t status = running_box->status(&error);
    // 0xFF marks failure; it cannot be a real status, since running_status has only three bits in
    // the SDT.
    if (status == 0xFF) {
        MsgBox::error(dialog, error);
        running_box->setFocus();
        return false;
    }
    p.sdt.running_status = status;
    p.sdt.free_ca_mode = free_ca_box->isChecked() ? 1 : 0;
    // The only place where the edited values reach the stored record.
    params = p;
    return true;
}

// m_impl is set in the initializer list because main_layout() dereferences it. The layout is
// requested in this constructor's body, where virtual calls already reach this class's overrides.
txmuxer_service_dlg::txmuxer_service_dlg(const s_program_params_ex& params, bool adding,
                                         int input_count, QWidget* parent, Qt::WindowFlags flags)
    : txdialog(parent, flags), m_impl(new txmuxer_service_dlg_impl(params, adding, input_count, this))
{
    create_layout();
}

// Assigns the s_program_params base part as a whole, then three more fields by name. Other members
// added by s_program_params_ex keep the caller's values, so a new field there has to be copied
// here explicitly.
void txmuxer_service_dlg::get_params(s_program_params_ex& params) const
{
    static_cast<s_program_params&>(params) = m_impl->params;
    params.service_name = m_impl->params.service_name;
    params.provider_name = m_impl->params.provider_name;
    params.service_type = m_impl->params.service_type;
}

QLayout* txmuxer_service_dlg::main_layout()
{
    return m_impl->build();
}

// The base accept() runs only after validate() has stored the record, so get_params() gives the
// edited values once the dialog is accepted.
void txmuxer_service_dlg::accept()
{
    if (m_impl->validate())
        txdialog::accept();
}

// The original strings must be stored before create_layout(), since main_layout() loads the
// editors from them.
txmuxer_service_rename_dlg::txmuxer_service_rename_dlg(uint8_t service_type,
                                                       const QByteArray& service_name,
                                                       const QByteArray& provider_name,
                                                       QWidget* parent, Qt::WindowFlags flags)
    : txdialog(parent, flags), m_name(service_name), m_provider(provider_name),
      m_service_type(service_type)
{
    setWindowTitle(tr("Переименование программы"));
    create_layout();
}

// The pointer returned by descriptor() dies here, so a caller must finish with it before
// destroying the dialog.
txmuxer_service_rename_dlg::~txmuxer_service_rename_dlg()
{
    delete m_desc;
}

QLayout* txmuxer_service_rename_dlg::main_layout()
{
    auto* grid = new QGridLayout();
    m_name_edit = new txdvbstring_edit(tr("название программы"), false, this, 5);
    m_provider_edit = new txdvbstring_edit(tr("название провайдера"), true, this, 5);
    m_name_edit->set_dvb_bytes(m_name);
    m_provider_edit->set_dvb_bytes(m_provider);
    grid->addWidget(new QLabel(tr("Название программы"), this), 0, 0);
    grid->addWidget(m_name_edit, 0, 1);
    grid->addWidget(new QLabel(tr("Провайдер"), this), 1, 0);
    grid->addWidget(m_provider_edit, 1, 1);
    return grid;
}

// Drops any earlier result first, so after a refusal descriptor() is null and changed() is false.
// Resetting the pointer also keeps the destructor from deleting the same object twice.
void txmuxer_service_rename_dlg::accept()
{
    delete m_desc;
    m_desc = nullptr;
    m_changed = 0;
    QByteArray name;
    QByteArray provider;
    if (!read_bytes(m_name_edit, this, name) || !read_bytes(m_provider_edit, this, provider))
        return;
    QString error;
    // Building can fail even when both strings were read successfully; the dialog then stays
    // unaccepted with no descriptor.
    txdvb_desc* desc = txdesc48_build(m_service_type, name, provider, &error);
    if (!desc) {
        MsgBox::error(this, error);
        return;
    }
    // Compares encoded bytes, not displayed text. Changing only the provider gives 1; accepting
    // untouched bytes gives 0, yet a descriptor is still produced.
    m_changed = (name != m_name || provider != m_provider) ? 1 : 0;
    m_desc = desc;
    txdialog::accept();
}
