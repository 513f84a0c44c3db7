/*
 * Edits the rules for remapping PIDs and programme numbers, shown as two parallel sides that can
 * be switched on separately. The constructor creates the widgets, main_layout() arranges them, and
 * show_options() fills them from the given options or from the defaults. accept() checks the sides
 * that are switched on and replaces m_options in one step if all is well. exec_stored() wraps the
 * whole cycle around the shared settings, holding their lock only while it copies them in or out.
 */
#include "output/dialogs/txmuxer_remapping_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QVBoxLayout>

#include "dvb/widgets/attrs/dvb_number_edits.h"
#include "dvb/widgets/attrs/txpn_edit.h"
#include "gui_base/msgbox.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/ticon_store.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"
#include "output/remapping_settings.h"

namespace {

// Links the button handed over in ex_buttons_left() with the test in on_ex_button_click(), so both
// must use the same id.
constexpr int kDefaultsButton = 1;
constexpr int kGap = 20;

// One side of the dialog: the two choices, the source check box, the range and the scope.
QVBoxLayout* side_column(tgroupbox* box, tradiobutton* hash, tradiobutton* pool,
                         tcheckbox* source, const QString& range_title, QWidget* min_edit,
                         QWidget* max_edit, tradiobutton* fresh, tradiobutton* all)
{
    // Constructing the layout on the box installs it there, so callers may ignore the returned
    // pointer. Adding the widgets also makes the box their parent, as several of them were created
    // without one.
    auto* column = new QVBoxLayout(box);
    // Qt treats radio buttons with the same parent as one exclusive set. Without separate groups
    // for method and scope, choosing "all" would clear the choice between hash and pool.
    auto* how = new tbuttongroup(box);
    how->addButton(hash);
    how->addButton(pool);
    column->addWidget(hash);
    column->addWidget(pool);
    column->addWidget(source);
    column->addSpacing(kGap);
    // The row belongs to this inner box, so the two edits become its children and are disabled
    // along with the outer box when that is unchecked.
    auto* range = new tgroupbox(range_title, box);
    auto* row = new QHBoxLayout(range);
    row->addWidget(new QLabel(txmuxer_remapping_dlg::tr("От"), range));
    row->addWidget(min_edit);
    row->addWidget(new QLabel(txmuxer_remapping_dlg::tr("до"), range));
    row->addWidget(max_edit);
    column->addWidget(range);
    column->addSpacing(kGap);
    auto* scope = new tbuttongroup(box);
    scope->addButton(fresh);
    scope->addButton(all);
    column->addWidget(fresh);
    column->addWidget(all);
    column->addStretch(1);
    return column;
}

}  // namespace

txmuxer_remapping_dlg::txmuxer_remapping_dlg(const s_remapping_params& options, QWidget* parent)
    : txdialog(parent), m_options(options)
{
    setWindowTitle(tr("Переназначение PID-ов и номеров программ"));
    m_pid_box = new tgroupbox(tr("Переназначить PID-ы"), this);
    m_pid_box->setCheckable(true);
    m_pid_hash = new tradiobutton(tr("Использовать хэш-функцию"));
    m_pid_pool = new tradiobutton(tr("Использовать пул PID-ов по порядку"));
    m_pid_source = new tcheckbox(tr("По возможности использовать исходные PID-ы"));
    m_min_pid = new txpid_edit(txpid_edit::ordinary_pids, options.min_pid,
                               QStringLiteral("min_remapping_pid"));
    m_max_pid = new txpid_edit(txpid_edit::ordinary_pids, options.max_pid,
                               QStringLiteral("max_remapping_pid"));
    m_pid_new = new tradiobutton(tr("Применить для новых/конфликтующих PID-ов"));
    m_pid_all = new tradiobutton(tr("Применить для всех PID-ов"));

    m_pn_box = new tgroupbox(tr("Переназначить номера программ"), this);
    m_pn_box->setCheckable(true);
    m_pn_hash = new tradiobutton(tr("Использовать хэш-функцию"));
    m_pn_pool = new tradiobutton(tr("Использовать пул номеров по порядку"));
    m_pn_source = new tcheckbox(tr("По возможности использовать исходные номера"));
    m_min_pn = new txpn_edit(options.min_pn, QStringLiteral("min_remapping_pn"));
    m_max_pn = new txpn_edit(options.max_pn, QStringLiteral("max_remapping_pn"));
    m_pn_new = new tradiobutton(tr("Применить для новых/конфликтующих номеров"));
    m_pn_all = new tradiobutton(tr("Применить для всех номеров"));

    m_min_pid->setObjectName(QStringLiteral("min_remapping_pid"));
    m_max_pid->setObjectName(QStringLiteral("max_remapping_pid"));
    m_min_pn->setObjectName(QStringLiteral("min_remapping_pn"));
    m_max_pn->setObjectName(QStringLiteral("max_remapping_pn"));

    m_defaults = new tpushbutton(true, ticon_store::instance().std_icon(2), tr("По умолчанию"));
    // A push button in a dialog is auto-default unless told otherwise; with both settings off,
    // pressing Enter in an edit does not reset the form.
    m_defaults->setDefault(false);
    m_defaults->setAutoDefault(false);
    // The widgets above must exist first, because main_layout() and ex_buttons_left() only arrange
    // or return them.
    create_layout();
    // Comes after the layout, when the button groups exist, so checking one radio button clears
    // its partner.
    show_options(options);
}

QList<txdialog::ex_button> txmuxer_remapping_dlg::ex_buttons_left()
{
    return {{m_defaults, kDefaultsButton}};
}

QLayout* txmuxer_remapping_dlg::main_layout()
{
    side_column(m_pid_box, m_pid_hash, m_pid_pool, m_pid_source,
                tr("Использовать диапазон PID-ов"), m_min_pid, m_max_pid, m_pid_new, m_pid_all);
    side_column(m_pn_box, m_pn_hash, m_pn_pool, m_pn_source,
                tr("Использовать диапазон номеров программ"), m_min_pn, m_max_pn, m_pn_new,
                m_pn_all);
    auto* grid = new QGridLayout;
    grid->addWidget(m_pid_box, 0, 0);
    grid->addWidget(m_pn_box, 0, 1);
    return grid;
}

// Writes to the widgets only and leaves m_options alone, so a reset to defaults can still be
// cancelled. For each pair of radio buttons the one to be set is checked, and its group clears the
// other: pid_use_hash of 0 selects the pool, pid_run_for_all of 0 selects new and conflicting
// PIDs.
void txmuxer_remapping_dlg::show_options(const s_remapping_params& o)
{
    m_pid_box->setChecked(o.is_pid_remapping != 0);
    (o.pid_use_hash ? m_pid_hash : m_pid_pool)->setChecked(true);
    m_pid_source->setChecked(o.pid_use_source != 0);
    m_min_pid->set_value(o.min_pid);
    m_max_pid->set_value(o.max_pid);
    (o.pid_run_for_all ? m_pid_all : m_pid_new)->setChecked(true);
    m_pn_box->setChecked(o.is_pn_remapping != 0);
    (o.pn_use_hash ? m_pn_hash : m_pn_pool)->setChecked(true);
    m_pn_source->setChecked(o.pn_use_source != 0);
    m_min_pn->set_value(o.min_pn);
    m_max_pn->set_value(o.max_pn);
    (o.pn_run_for_all ? m_pn_all : m_pn_new)->setChecked(true);
}

// A default-constructed s_remapping_params supplies the defaults, so they are defined in one
// place, outside this dialog.
void txmuxer_remapping_dlg::on_ex_button_click(int id)
{
    if (id == kDefaultsButton)
        show_options(s_remapping_params());
}

// Shows the message before moving the focus, since the box takes the focus while it is open. A
// null focus is allowed for errors that belong to no single field. The result is always false.
bool txmuxer_remapping_dlg::refuse(const QString& text, QWidget* focus)
{
    MsgBox::error(this, text);
    if (focus)
        focus->setFocus();
    return false;
}

// Collects the input in a local copy and returns at the first error, with the dialog still open
// and m_options unchanged.
void txmuxer_remapping_dlg::accept()
{
    // Fields of an unchecked side keep what the dialog opened with.
    s_remapping_params o = m_options;
    o.is_pid_remapping = m_pid_box->isChecked() ? 1 : 0;
    o.is_pn_remapping = m_pn_box->isChecked() ? 1 : 0;
    // At least one side must be switched on; with both off there would be nothing to remap, so the
    // user has to choose a side or cancel.
    if (!o.is_pid_remapping && !o.is_pn_remapping) {
        refuse(tr("Выберите действие\n(Установите галочку \"Переназначить PID-ы\" либо "
                  "\"Переназначить номера программ\" либо обе)"),
               nullptr);
        return;
    }
    bool ok = false;
    QString error;
    // An unchecked side is not read at all, so unreadable text in its edits does not block the
    // dialog.
    if (o.is_pid_remapping) {
        const quint32 low = m_min_pid->value_or_zero(&ok, &error);
        if (!ok) {
            refuse(error, m_min_pid);
            return;
        }
        const quint32 high = m_max_pid->value_or_zero(&ok, &error);
        if (!ok) {
            refuse(error, m_max_pid);
            return;
        }
        // Compared only after both ends have parsed. Equal ends pass as a range of one PID: 100 to
        // 100 is accepted, while 200 to 100 is refused and the focus goes to the lower end.
        if (high < low) {
            refuse(tr("Недопустимый диапазон PID-ов"), m_min_pid);
            return;
        }
        o.min_pid = uint16_t(low);
        o.max_pid = uint16_t(high);
        o.pid_use_hash = m_pid_hash->isChecked() ? 1 : 0;
        o.pid_run_for_all = m_pid_all->isChecked() ? 1 : 0;
        o.pid_use_source = m_pid_source->isChecked() ? 1 : 0;
    }
    // The same steps as for PIDs. An error here also discards the PID values already placed in o,
    // because m_options has not been written yet.
    if (o.is_pn_remapping) {
        const quint32 low = m_min_pn->value_or_zero(&ok, &error);
        if (!ok) {
            refuse(error, m_min_pn);
            return;
        }
        const quint32 high = m_max_pn->value_or_zero(&ok, &error);
        if (!ok) {
            refuse(error, m_max_pn);
            return;
        }
        if (high < low) {
            refuse(tr("Недопустимый диапазон номеров программ"), m_min_pn);
            return;
        }
        o.min_pn = uint16_t(low);
        o.max_pn = uint16_t(high);
        o.pn_use_hash = m_pn_hash->isChecked() ? 1 : 0;
        o.pn_run_for_all = m_pn_all->isChecked() ? 1 : 0;
        o.pn_use_source = m_pn_source->isChecked() ? 1 : 0;
    }
    // The only write to m_options after construction, so options() returns either the starting
    // values or a fully checked set.
    m_options = o;
    txdialog::accept();
}

// Edits the shared settings and returns true if they were replaced. On cancel neither the stored
// settings nor *options is touched; options may be null if the caller does not need the values.
bool txmuxer_remapping_dlg::exec_stored(QWidget* parent, s_remapping_params* options)
{
    s_remapping_params stored;
    {
        // The lock ends with this block, before the dialog opens. Holding it during exec() would
        // keep other threads waiting for as long as the user has the dialog open.
        QMutexLocker lock(remapping_params_lock());
        stored = *remapping_params_bound();
    }
    txmuxer_remapping_dlg dialog(stored, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    {
        // Taken again for the write alone; the new values replace the stored struct as a whole.
        QMutexLocker lock(remapping_params_lock());
        *remapping_params_bound() = dialog.options();
    }
    if (options)
        *options = dialog.options();
    return true;
}
