/*
 * Edits the multiplexer's general settings and its clock through one page and its helper object,
 * which holds the widgets. Settings travel as a tmuxer_settings record: loadFromModel fills one
 * from the stored node and show_record puts it into the widgets, while make_record turns the
 * widgets back into a checked record when a write action is created. A Poll starts with an empty
 * record, whose values reach the widgets in actionDone. The clock bypasses all this: its button
 * runs its own threads at once and never touches the record.
 */
#include "muxer/pages/tmuxer_settings_page.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>

#include <cstring>

#include "core/device_error_text.h"
#include "core/tree_text.h"
#include "device/commands/device_date_time.h"
#include "device/model/device.h"
#include "device/threads/date_time_thread.h"
#include "device/widgets/muxer_date_time_widget.h"
#include "gui_base/app_window.h"
#include "gui_base/common_ops.h"
#include "gui_base/progress_dialog.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/tcombobox.h"
#include "gui_base/ticon_store.h"
#include "gui_base/tline_edit.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"

namespace {

using namespace DevicePageActionType;

// Internal error number of a request of another type.
constexpr int kUnknownTypeError = 5834;
// Common upper bound of the period boxes. A table's own limits are enforced by make_record, not by
// the box, so a value outside them can be typed and stays visible.
constexpr int kSpinMaximum = 100000;

// Blocks until the dialog closes and returns true only if it was accepted; a failure and a cancel
// look the same to the caller. The thread stays the caller's.
bool run_dialog(ProgressThread* thread, const QString& title)
{
    QWidget* parent = AppWindow::get();
    ProgressDialog dialog(thread, title, parent);
    if (parent)
        dialog.center_over(parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

tmuxer_settings_page_impl::tmuxer_settings_page_impl(tmuxer_settings_page* page)
    : QObject(page), m_page(page)
{
    m_output_box = new tgroupbox(page);
    m_datetime_box = new tgroupbox(page);
    m_tables_box = new tgroupbox(page);
    m_mode_label = new tlabel(m_output_box);
    m_bitrate_label = new tlabel(m_output_box);
    m_mode = new tcombobox(m_output_box);
    m_bitrate = new tline_edit(m_output_box);
    m_datetime = new tpushbutton(true, m_datetime_box);
    m_datetime->setIcon(ticon_store::instance().icon(QStringLiteral("datetime")));
    m_datetime->setIconSize(QSize(16, 16));

    auto* output = new QGridLayout(m_output_box);
    output->addWidget(m_mode_label, 0, 0);
    output->addWidget(m_mode, 0, 1);
    output->addWidget(m_bitrate_label, 1, 0);
    output->addWidget(m_bitrate, 1, 1);

    auto* datetime = new QHBoxLayout(m_datetime_box);
    datetime->addStretch();
    datetime->addWidget(m_datetime);

    auto* tables = new QGridLayout(m_tables_box);
    // Index t ties a table to its check box, its spin box and its grid row; the other methods rely
    // on the same numbering.
    for (int t = 0; t < tmuxer_settings::TABLE_COUNT; ++t) {
        const tmuxer_settings::TableInfo& info = tmuxer_settings::table(t);
        m_checks[t] = new tcheckbox(m_tables_box);
        m_spins[t] = new tspinbox(m_tables_box);
        m_spins[t]->setRange(0, kSpinMaximum);
        m_spins[t]->setSingleStep(info.step_ms);
        tables->addWidget(m_checks[t], t, 0);
        tables->addWidget(m_spins[t], t, 1);
        connect(m_spins[t], &QSpinBox::valueChanged, page, qOverload<>(&DevicePage::setChanged));
        connect(m_checks[t], &QCheckBox::stateChanged, page, qOverload<>(&DevicePage::setChanged));
    }

    // The tables on the left beside the output above the clock; stacked in one column when
    // the page is too narrow for both, so no text is cut.
    m_grid = new QGridLayout(page);
    m_grid->setContentsMargins(0, 0, 0, 0);
    // Lets arrange follow the page's size without the page overriding its event handlers. It comes
    // after m_grid is created because arrange uses the grid.
    page->installEventFilter(this);

    connect(m_mode, &QComboBox::currentIndexChanged, page, qOverload<>(&DevicePage::setChanged));
    // textEdited fires for the user's typing only, so setText in show_record does not mark the
    // page as changed. The spin and check boxes do signal changes made by code.
    connect(m_bitrate, &QLineEdit::textEdited, page, qOverload<>(&DevicePage::setChanged));
    connect(m_datetime, &QPushButton::clicked, this, &tmuxer_settings_page_impl::on_set_datetime);
    // Must stay last: it sets texts on all the widgets, fills the modes and lays out the boxes, so
    // everything has to exist by now.
    relang();
}

void tmuxer_settings_page_impl::relang()
{
    m_output_box->setTitle(tr("Настройка выхода"));
    m_mode_label->setText(tr("Режим выхода"));
    m_bitrate_label->setText(tr("Битрейт, бит/с"));
    m_datetime_box->setTitle(tr("Дата и время"));
    m_datetime->setText(tr("Установка даты и времени"));
    m_tables_box->setTitle(tr("Внедрять таблицы в поток"));
    for (int t = 0; t < tmuxer_settings::TABLE_COUNT; ++t) {
        const tmuxer_settings::TableInfo& info = tmuxer_settings::table(t);
        m_checks[t]->setText(tr("%1 с периодом, ms (%2-%3)")
                                 .arg(QString::fromLatin1(info.check_name))
                                 .arg(info.min_ms)
                                 .arg(info.max_ms));
    }
    // The mode is remembered by its value, since refilling the list in the new language drops the
    // selection; -1 stands for nothing selected.
    const int index = m_mode->currentIndex();
    fill_modes(index >= 0 ? m_mode->itemData(index).toInt() : -1);
    // New texts change the size hints. Without this reset arrange would return early when the
    // column count stays the same, leaving the old minimum width.
    m_arranged = false;
    arrange();
}

// The wider of the two right-hand boxes counts, as they share a column. With hints of 300 for the
// tables, 250 and 200 on the right and a spacing of 6, the result is 300 + 6 + 250 = 556: a page
// 556 wide gets two columns, one of 555 gets one. The grid's margins are zero and so are left out.
int tmuxer_settings_page_impl::two_column_width() const
{
    const int right = qMax(m_output_box->minimumSizeHint().width(),
                           m_datetime_box->minimumSizeHint().width());
    return m_tables_box->minimumSizeHint().width() + m_grid->horizontalSpacing() + right;
}

void tmuxer_settings_page_impl::arrange()
{
    const bool two = m_page->width() >= two_column_width();
    if (m_arranged && two == m_two_columns)
        return;
    // Recorded before the layout is touched, so that a resize caused by the changes below finds
    // the state up to date and returns early unless the column count really differs.
    m_arranged = true;
    m_two_columns = two;
    for (QWidget* box : {static_cast<QWidget*>(m_tables_box), static_cast<QWidget*>(m_output_box),
                         static_cast<QWidget*>(m_datetime_box)})
        m_grid->removeWidget(box);
    // Stretch factors outlive the removed widgets, so those of the previous arrangement are
    // cleared. Index 3 is the highest that either arrangement uses.
    for (int i = 0; i < 4; ++i) {
        m_grid->setRowStretch(i, 0);
        m_grid->setColumnStretch(i, 0);
    }
    if (two) {
        // The tables span rows 0 to 2, while the empty row 2 takes the spare height and keeps the
        // output and clock boxes together at the top. Row 3 does the same for the single column.
        m_grid->addWidget(m_tables_box, 0, 0, 3, 1, Qt::AlignTop);
        m_grid->addWidget(m_output_box, 0, 1);
        m_grid->addWidget(m_datetime_box, 1, 1);
        m_grid->setRowStretch(2, 1);
        m_grid->setColumnStretch(0, 1);
        m_grid->setColumnStretch(1, 1);
    } else {
        m_grid->addWidget(m_output_box, 0, 0);
        m_grid->addWidget(m_tables_box, 1, 0);
        m_grid->addWidget(m_datetime_box, 2, 0);
        m_grid->setRowStretch(3, 1);
    }
    // The one-column width, so that the window around the page can always shrink to it.
    int narrow = 0;
    for (QWidget* box : {static_cast<QWidget*>(m_tables_box), static_cast<QWidget*>(m_output_box),
                         static_cast<QWidget*>(m_datetime_box)})
        narrow = qMax(narrow, box->minimumSizeHint().width());
    m_page->setMinimumWidth(narrow);
}

// Only observes: the base class's result is returned, so the page still receives the event.
bool tmuxer_settings_page_impl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_page && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        arrange();
    return QObject::eventFilter(watched, event);
}

void tmuxer_settings_page_impl::fill_modes(int value)
{
    // Clearing and refilling the combo box moves its current index, and that signal would mark the
    // page as changed.
    const QSignalBlocker block(m_mode);
    m_mode->clear();
    for (int i = 0; i < tmuxer_settings::kModeCount; ++i)
        m_mode->addItem(tmuxer_settings::mode_text(i), tmuxer_settings::mode(i).value);
    // A value that matches no mode gives index -1, which leaves the box without a selection;
    // make_record then refuses until the user picks a mode.
    m_mode->setCurrentIndex(m_mode->findData(value));
}

// Setting the boxes may mark the page as changed, so a caller showing device data has to clear the
// mark afterwards. A spin box clamps what it is given: a period of 120000 would appear as 100000.
// A bitrate of zero or less is shown as an empty field.
void tmuxer_settings_page_impl::show_record(const tmuxer_settings& record)
{
    for (int t = 0; t < tmuxer_settings::TABLE_COUNT; ++t) {
        m_spins[t]->setValue(record.period_ms[t]);
        m_checks[t]->setChecked(record.inserted[t]);
    }
    if (record.bitrate > 0)
        m_bitrate->setText(group_digits_int(record.bitrate));
    else
        m_bitrate->clear();
    fill_modes(record.out_mode);
}

// Checks the mode first, because the bitrate limit depends on it, then the bitrate, then the
// periods, and stops at the first failure. On success the caller gets a new record of the
// requested type.
tmuxer_settings* tmuxer_settings_page_impl::make_record(int type, QString* error,
                                                        QWidget** focus) const
{
    // Fills whichever out-parameters were supplied and returns null, so each check can report and
    // leave in one statement.
    const auto refuse = [&](const QString& text, QWidget* widget) -> tmuxer_settings* {
        if (error)
            *error = text;
        if (focus)
            *focus = widget;
        return nullptr;
    };
    const int index = m_mode->currentIndex();
    if (index < 0)
        return refuse(tr("Выберите режим выхода"), nullptr);
    const tmuxer_settings::Mode* mode = tmuxer_settings::find_mode(m_mode->itemData(index).toInt());
    if (!mode)
        return refuse(tr("Выберите режим выхода"), nullptr);
    const int bitrate = parse_int_without_spaces(m_bitrate->text());
    // Both bounds are allowed: with a mode limit of 50000000, 1 and 50000000 pass, while 0 and
    // 50000001 are refused.
    if (bitrate < 1 || bitrate > mode->max_bitrate)
        return refuse(tr("Недопустимый битрейт %1 для данного режима входа.\n"
                         "Введите число в диапазоне от %2 до %3")
                          .arg(m_bitrate->text(), group_digits_int(1),
                               group_digits_int(mode->max_bitrate)),
                      m_bitrate);
    auto* record = new tmuxer_settings(type);
    record->out_mode = mode->value;
    record->bitrate = bitrate;
    for (int t = 0; t < tmuxer_settings::TABLE_COUNT; ++t) {
        const tmuxer_settings::TableInfo& info = tmuxer_settings::table(t);
        record->inserted[t] = m_checks[t]->isChecked();
        int period = m_spins[t]->value();
        // A bad period blocks the write only if its table is inserted. For limits 100-500 and a
        // default of 400, a box showing 50 is refused when checked; when unchecked, 400 goes into
        // the record and the box keeps 50.
        if (period < info.min_ms || period > info.max_ms) {
            if (record->inserted[t]) {
                // The record is a raw pointer that nobody else holds yet, so it has to be freed
                // before refusing.
                delete record;
                return refuse(number_range_prompt_text(info.min_ms, info.max_ms), m_spins[t]);
            }
            period = info.default_ms;
        }
        record->period_ms[t] = period;
    }
    return record;
}

// Resets the tables only; the output mode and the bitrate keep what the user entered.
void tmuxer_settings_page_impl::set_defaults()
{
    for (int t = 0; t < tmuxer_settings::TABLE_COUNT; ++t) {
        const tmuxer_settings::TableInfo& info = tmuxer_settings::table(t);
        m_spins[t]->setValue(info.default_ms);
        m_checks[t]->setChecked(info.inserted_by_default);
    }
}

void tmuxer_settings_page_impl::on_set_datetime()
{
    Device* device = m_page->device();
    if (!device)
        return;
    // Declared outside the block below because both threads and the dialog work with it, while the
    // reading thread is destroyed before the dialog opens.
    MuxerDateTime clock;
    bool read = false;
    {
        DateTimeThread thread(device->serial(), &clock, false);
        read = run_dialog(&thread, tr("Опрос устройства"));
    }
    // A failed or cancelled read does not end the operation: the dialog still opens and is told
    // through the flag that the clock was not read.
    tdatetime_dlg dialog(&clock, read, m_page);
    if (QWidget* window = AppWindow::get())
        dialog.center_over(window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    clock = dialog.muxerDateTime();
    DateTimeThread thread(device->serial(), &clock, true);
    run_dialog(&thread, tr("Установка даты и времени"));
}

tmuxer_settings_page::tmuxer_settings_page(Device* device, QWidget* parent)
    : DevicePage(device, parent), m_impl(nullptr)
{
    addPageAction(Poll);
    addPageAction(Defaults);
    addPageAction(Write);
    m_impl = new tmuxer_settings_page_impl(this);
}

QString tmuxer_settings_page::title() const
{
    // Translated in the helper class's context, so the string must be looked up there in the
    // translation files.
    return tmuxer_settings_page_impl::tr("Общие настройки");
}

void tmuxer_settings_page::relang()
{
    DevicePage::relang();
    // The pointer is null until the constructor's last statement, so a call before that only
    // reaches the base class.
    if (m_impl)
        m_impl->relang();
}

void tmuxer_settings_page::loadFromModel()
{
    // Without a device or a stored node this record keeps its initial values, and those are shown.
    tmuxer_settings record(None);
    if (Device* dev = device()) {
        tree_node* node = dev->copySettingsNode(tmuxer_settings::kName);
        if (node && tree_node_child(node))
            record.fromNodes(tree_node_child(node));
        // The node is this method's own copy, freed once fromNodes has read it.
        tree_free(node);
    }
    m_impl->show_record(record);
}

DeviceAction* tmuxer_settings_page::createAction(int type, QString* error, QWidget** focus)
{
    if (type == Poll)
        return new tmuxer_settings(Poll);
    if (type == Write || type == WriteOnLeave)
        return m_impl->make_record(type, error, focus);
    if (error)
        *error = internalErrorText(kUnknownTypeError);
    return nullptr;
}

void tmuxer_settings_page::localAction(int type)
{
    if (type != Defaults)
        return;
    m_impl->set_defaults();
    // Marked explicitly, since boxes already at their defaults emit no signal.
    setChanged(true);
}

void tmuxer_settings_page::actionDone(DeviceAction* action)
{
    DevicePage::actionDone(action);
    // The name is compared before the cast below, because actions of other classes may also arrive
    // here as Poll.
    if (action && action->type() == Poll && action->name() &&
        std::strcmp(action->name(), tmuxer_settings::kName) == 0) {
        m_impl->show_record(*static_cast<tmuxer_settings*>(action));
        // Has to follow show_record, whose changes to the boxes set the mark.
        setChanged(false);
    }
}
