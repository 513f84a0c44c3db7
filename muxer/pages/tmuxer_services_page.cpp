/*
 * Runs the page on which the multiplexer's output list is built from the services of its inputs.
 * The source tree on the left is filled from scans, from an imported file or from the stored scan
 * lists; the output tree on the right is what the page sends and polls. Scans are also kept
 * through tmuxer_lists, from which loadFromModel() rebuilds the source tree. createAction()
 * collects the output tree into an action, and actionDone() fills it from a polled one. Lists
 * obtained from the trees, the store or an action are freed by the method that asked for them.
 */
#include "muxer/pages/tmuxer_services_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include <vector>

#include "analysis/bitrate/baud_measure.h"
#include "analysis/bitrate/baud_request.h"
#include "analysis/scan/xscan_dialog.h"
#include "analysis/scan/xscan_thread.h"
#include "analysis/source/txdvb_tree.h"
#include "core/device_error_text.h"
#include "core/exception.h"
#include "core/service/svc_model.h"
#include "device/model/device.h"
#include "gui_base/app_window.h"
#include "gui_base/msgbox.h"
#include "gui_base/progress_dialog.h"
#include "gui_base/taction.h"
#include "gui_base/ticon_store.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"
#include "muxer/device/tmuxer_lists.h"
#include "muxer/device/tmuxer_services_action.h"
#include "muxer/pages/tmuxer_programme_file_questions.h"
#include "muxer/tree/tepg_muxer_interface.h"
#include "muxer/tree/txmuxer_tree.h"
#include "output/bitrate/update_item_texts.h"
#include "output/dialogs/txmuxer_remapping_dlg.h"
#include "output/epg/epg_scan_entry.h"
#include "output/remapping_settings.h"

// Builds the widgets and connections but leaves the texts empty; relang() fills them in and must
// run before the page is shown, which the page's constructor sees to. The page is the QObject
// parent, so this object is deleted with it.
tmuxer_services_page_impl::tmuxer_services_page_impl(tmuxer_services_page* page)
    : QObject(page), m_page(page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addStretch(1);
    m_tool_bar = new ttoolbar(page);
    m_tool_bar->setIconSize(QSize(16, 16));
    const ticon_store& icons = ticon_store::instance();
    m_scan_epg = m_tool_bar->addAction(icons.icon(QStringLiteral("scan_epg")), QString());
    m_sort = m_tool_bar->addAction(QIcon(), QString());
    m_open = m_tool_bar->addAction(icons.icon(QStringLiteral("open_file")), QString());
    m_save = m_tool_bar->addAction(icons.icon(QStringLiteral("save_file")), QString());
    top->addWidget(m_tool_bar);
    layout->addLayout(top);

    m_splitter = new tsplitter(Qt::Horizontal, page);
    m_source = new txdvb_tree(kInputs, true, m_splitter);
    m_tree = new txmuxer_tree(kInputs, kProgrammeLimit, kPcrPidLimit, kInputPidLimit, m_splitter);
    m_splitter->addWidget(m_source);
    m_splitter->addWidget(m_tree);
    // The output's lines are the longer ones and carry the rates the user builds it by.
    m_splitter->setStretchFactor(0, 2);
    m_splitter->setStretchFactor(1, 3);
    layout->addWidget(m_splitter, 1);

    auto* bottom = new QGridLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    m_scan_button = new tpushbutton(false, page);
    m_scan_menu = new QMenu(m_scan_button);
    m_programme_scan_menu = m_scan_menu->addMenu(QString());
    m_epg_scan_menu = m_scan_menu->addMenu(QString());
    // The pass with -1 puts the entry for all inputs first, so in both action lists position 0
    // means all and input i sits at i + 1. relang() relies on this.
    for (int i = -1; i < kInputs; ++i) {
        const int index = i < 0 ? kAllInputs : i;
        QAction* scan = m_programme_scan_menu->addAction(QString());
        // The index is captured by value, as the loop variable is long gone when the action fires.
        connect(scan, &QAction::triggered, this, [this, index] { on_scan_input(index); });
        m_scan_actions << scan;
        QAction* epg = m_epg_scan_menu->addAction(QString());
        connect(epg, &QAction::triggered, this, [this, index] { on_epg_scan_input(index); });
        m_epg_scan_actions << epg;
    }
    m_scan_button->setMenu(m_scan_menu);
    m_bitrate = new taction(this);
    m_bitrate_button = new tpushbutton(false, page);
    m_bitrate_button->set_action(m_bitrate);
    m_remap = new taction(this);
    m_remap_button = new tpushbutton(false, page);
    m_remap_button->set_action(m_remap);
    // The remapping button has the longest text: it takes a row of its own so the page keeps to
    // the window's smallest width.
    bottom->addWidget(m_scan_button, 0, 0);
    bottom->addWidget(m_bitrate_button, 0, 1);
    bottom->setColumnStretch(2, 1);
    bottom->addWidget(m_remap_button, 1, 0, 1, 3, Qt::AlignRight);
    layout->addLayout(bottom);

    connect(m_scan_epg, &QAction::triggered, this, &tmuxer_services_page_impl::on_epg_scan_all_output);
    connect(m_sort, &QAction::triggered, this, &tmuxer_services_page_impl::on_sort_out_services);
    connect(m_open, &QAction::triggered, this, &tmuxer_services_page_impl::on_import_out_services);
    connect(m_save, &QAction::triggered, this, &tmuxer_services_page_impl::on_export_out_services);
    // setChanged() is overloaded, so qOverload<>() picks the one without arguments. Only the
    // output tree marks the page as changed; the source tree is not part of what createAction()
    // sends.
    connect(m_tree, &txmuxer_tree::tree_changed, page, qOverload<>(&DevicePage::setChanged));
    connect(m_tree, &txmuxer_tree::sgn_scan_epg_services, this,
            &tmuxer_services_page_impl::on_epg_scan_services);
    // The source tree's own requests end in the same slots as the menu entries, so both ways
    // behave alike.
    connect(m_source, &txdvb_tree::sgn_services_scan, this, &tmuxer_services_page_impl::on_scan_input);
    connect(m_source, &txdvb_tree::sgn_epg_scan, this, &tmuxer_services_page_impl::on_epg_scan_input);
    connect(m_source, &txdvb_tree::sgn_scan_epg_services, this,
            &tmuxer_services_page_impl::on_epg_scan_services);
    connect(m_bitrate, &QAction::triggered, this, &tmuxer_services_page_impl::on_boudrate_run);
    connect(m_remap, &QAction::triggered, this, &tmuxer_services_page_impl::on_pid_remapping);
    // The trees show formatted numbers, so both are refreshed when the format changes. With this
    // object as the context the connection ends together with it.
    connect(AppWindow::notifier(), &AppWindowNotifier::numberFormatsChanged, this,
            [this] { full_refresh(); });
}

QString tmuxer_services_page_impl::sort_icon_name(const QString& language)
{
    return language == QLatin1String("ru") ? QStringLiteral("sort_action")
                                           : QStringLiteral("sort_eng_action");
}

std::set<uint16_t> tmuxer_services_page_impl::input_set(int index)
{
    // kAllInputs gives every input and a valid index gives just itself, so 2 gives {2}. Any other
    // index leaves the set empty, which the scan slots take as nothing to do.
    std::set<uint16_t> inputs;
    if (index == kAllInputs) {
        for (int i = 0; i < kInputs; ++i)
            inputs.insert(uint16_t(i));
    } else if (index >= 0 && index < kInputs) {
        inputs.insert(uint16_t(index));
    }
    return inputs;
}

uint32_t tmuxer_services_page_impl::serial() const
{
    // A page without a device gives 0, so callers need no null check of their own.
    return m_page->device() ? m_page->device()->serial() : 0;
}

void tmuxer_services_page_impl::relang()
{
    m_source->refresh();
    m_tree->retranslate();
    m_scan_button->setText(tr("Сканирование"));
    m_programme_scan_menu->setTitle(tr("Сканировать программы"));
    m_epg_scan_menu->setTitle(tr("Сканировать EPG"));
    // Position 0 is the entry for all inputs. The user sees inputs counted from 1: input 0 is at
    // position 1 and its text says 1.
    m_scan_actions.at(0)->setText(tr("Сканировать программы всех входов"));
    m_epg_scan_actions.at(0)->setText(tr("Сканировать EPG всех входов"));
    for (int i = 0; i < kInputs; ++i) {
        m_scan_actions.at(i + 1)->setText(tr("Сканировать программы входа %1").arg(i + 1));
        m_epg_scan_actions.at(i + 1)->setText(tr("Сканировать EPG входа %1").arg(i + 1));
    }
    m_bitrate->setText(tr("Измерение битрейтов"));
    m_remap->setText(tr("Переназначение PID-ов / номеров программ"));
    m_sort->setText(tr("Сортировать список программ"));
    // The icon depends on the language, so the constructor leaves it empty and it is chosen anew
    // on each language change.
    m_sort->setIcon(ticon_store::instance().icon(sort_icon_name(application_language())));
    m_scan_epg->setText(tr("Сканировать входное EPG программ\nвыходного потока"));
    m_open->setText(tr("Открыть список программ"));
    m_save->setText(tr("Сохранить список программ"));
}

void tmuxer_services_page_impl::full_refresh()
{
    m_source->refresh();
    m_tree->refresh();
}

void tmuxer_services_page_impl::on_scan_input(int index)
{
    const std::set<uint16_t> inputs = input_set(index);
    if (inputs.empty())
        return;
    // Filled by the dialog through the pointer, so it has to outlive the dialog.
    xscan_results results;
    auto* dialog = new xScanDialog(serial(), &results, inputs, m_page);
    const int answer = dialog->exec();
    delete dialog;
    if (answer == QDialog::Accepted) {
        Device* device = m_page->device();
        for (auto it = results.constBegin(); it != results.constEnd(); ++it) {
            const int input = it.key();
            // The tree has no place for such an input, so its result is not stored either.
            if (input >= m_source->input_count())
                continue;
            // Cleared even when the new scan brought nothing, so old services do not pass for
            // current ones. Inputs missing from the results keep what they had.
            m_source->clear_input(input);
            if (it.value()) {
                tmuxer_lists::storeScanList(device, input, it.value());
                m_source->set_input_services(input, it.value());
            } else {
                // The stored list has to go as well, or loadFromModel() would bring the old
                // services back.
                tmuxer_lists::removeScanList(device, input);
            }
        }
        m_source->refresh();
    }
    // Reached after a cancelled dialog too: this method frees the results in either case.
    xscan_results_free(results);
}

void tmuxer_services_page_impl::on_epg_scan_input(int index)
{
    const std::set<uint16_t> inputs = input_set(index);
    if (inputs.empty())
        return;
    // Without a registered entry the request is dropped and nothing is shown.
    if (EpgUi::ScanSettingsEntry* entry = EpgUi::ScanSettingsEntry::get())
        entry->scanInputs(inputs, serial(), m_page);
}

void tmuxer_services_page_impl::on_epg_scan_services(Epg::tepg_scan_service_queries queries)
{
    if (EpgUi::ScanSettingsEntry* entry = EpgUi::ScanSettingsEntry::get())
        entry->scanServices(queries, serial(), m_page);
}

void tmuxer_services_page_impl::on_epg_scan_all_output()
{
    Epg::tepg_scan_service_queries queries;
    QString error;
    // On failure the tree supplies the text for the user and no scan is started.
    if (!m_tree->epg_scan_queries(queries, &error)) {
        MsgBox::error(m_page, error);
        return;
    }
    on_epg_scan_services(queries);
}

void tmuxer_services_page_impl::on_pid_remapping()
{
    s_remapping_params options;
    if (!txmuxer_remapping_dlg::exec_stored(m_page, &options))
        return;
    m_tree->clearSelection();
    QStringList lines;
    QString error;
    if (!m_tree->remap(options, &lines, &error)) {
        MsgBox::error(m_page, error);
        m_tree->setFocus();
        return;
    }
    // An empty report after a successful remapping needs no message.
    if (lines.isEmpty())
        return;
    QString text;
    for (const QString& line : std::as_const(lines))
        text += line + QLatin1Char('\n');
    MsgBox::message(m_page, text);
    m_tree->setFocus();
}

void tmuxer_services_page_impl::on_sort_out_services()
{
    m_tree->sort_programmes(false);
}

void tmuxer_services_page_impl::on_export_out_services()
{
    // The list and the scans below are this method's to free, whatever the user answers in the
    // export.
    svc_list* out = m_tree->services_list(false);
    std::vector<svc_list*> scans = m_source->all_input_services();
    // An input that holds nothing was not scanned: it gets no node in the file.
    for (svc_list*& list : scans) {
        // The loop variable is a reference, so the null lands in the vector itself. The entry is
        // emptied and not removed, because its position is the input number in the file. A scan
        // without programmes but with pidpairs or expids is kept.
        if (list && !list->services && !list->pidpairs && !list->expids) {
            svc_list_free(list);
            list = nullptr;
        }
    }
    exportProgrammeLists(out, scans, m_page);
    for (svc_list* list : scans)
        svc_list_free(list);
    svc_list_free(out);
}

void tmuxer_services_page_impl::on_import_out_services()
{
    tmuxer_import_result result;
    // The page's unsaved changes decide whether the user is asked before the output list is
    // replaced. On false nothing on the page has been touched yet.
    if (!importProgrammeLists(result, m_page->isChanged(), m_page))
        return;
    if (!result.scans.isEmpty()) {
        Device* device = m_page->device();
        // An input the file has no scan of ends up empty.
        svc_list* empty = svc_list_new(0, 0, nullptr);
        // Goes over the tree's inputs, not the file's scans. With scans for 0 and 2 in the file,
        // input 1 is cleared and its stored list removed. A scan numbered beyond the tree's inputs
        // is never looked up and is freed with the result.
        for (int i = 0; i < m_source->input_count(); ++i) {
            m_source->clear_input(i);
            if (svc_list* list = result.scans.value(i, nullptr)) {
                // The number comes from the place in the file, so the list agrees with the input
                // it is stored and shown under.
                svc_list_set_input(list, i);
                tmuxer_lists::storeScanList(device, i, list);
                m_source->set_input_services(i, list);
            } else {
                tmuxer_lists::removeScanList(device, i);
                m_source->set_input_services(i, empty);
            }
        }
        svc_list_free(empty);
        m_source->refresh();
    }
    if (result.output) {
        m_tree->set_services(result.output);
        // The imported output list has not been written to the device yet. An import of scans
        // alone does not come here.
        m_page->setChanged(true);
    }
}

void tmuxer_services_page_impl::on_boudrate_run()
{
    // Declared outside the block below, because the thread fills it through a pointer and the
    // values are needed after the thread is gone.
    std::vector<uint16_t> pids;
    {
        // The block ends the polling thread and its dialog before the measurement opens its own.
        // Cancelling here leaves the rates already shown as they are.
        Baudrates::EpgGetPidsThread thread(serial(), &pids);
        ProgressDialog dialog(&thread, tr("Опрос устройства"), m_page);
        dialog.center_over(AppWindow::get());
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    m_tree->set_epg_pids(QList<uint16_t>(pids.begin(), pids.end()));
    // The units of both trees go into one map, so that a single measurement serves the inputs and
    // the output.
    Baudrates::BaudUnitsMap units;
    m_source->collect_baud_units(units);
    Baudrates::BaudUnitsMap output;
    m_tree->baud_units(output);
    for (auto it = output.constBegin(); it != output.constEnd(); ++it)
        units.insert(it.key(), it.value());
    showingErrors(m_page, [&] {
        // Thrown inside showingErrors(), so that an empty request takes the same way to the user
        // as a failure of the measurement.
        if (Baudrates::isRequestEmpty(units))
            throw Baudrates::EmptyRequestException();
        Baudrates::MuxerRequestGen generator(kInputs);
        Baudrates::MuxerBaudrateCalc calc(&units);
        Baudrates::BaudrateThread thread(serial(), &generator, &calc);
        // Shows intermediate rates while the dialog is still open.
        connect(&thread, &Baudrates::BaudrateThread::baudratesUpdated, this,
                &tmuxer_services_page_impl::on_update_boudrates);
        Baudrates::BaudrateDialog dialog(&thread, m_page);
        const bool accepted = dialog.exec() == QDialog::Accepted;
        // The thread works with pointers to the generator, the calculator and, through it, the
        // units. It must have ended before these go out of scope and before the units are read for
        // the last update.
        thread.wait();
        if (accepted)
            on_update_boudrates(units);
    });
}

void tmuxer_services_page_impl::on_update_boudrates(Baudrates::BaudUnitsMap units)
{
    // Repainting is held back while both trees are emptied and filled again, so the user does not
    // see the cleared state. Since the old rates go first, an item without a unit in this update
    // ends up with no rate.
    m_source->setUpdatesEnabled(false);
    m_tree->setUpdatesEnabled(false);
    m_source->clear_baudrates();
    m_tree->clear_bitrates();
    Baudrates::updateItemTexts(units, true);
    m_tree->setUpdatesEnabled(true);
    m_source->setUpdatesEnabled(true);
}

// The implementation is created in the initializer list because relang(), called at the end of the
// body, already uses it.
tmuxer_services_page::tmuxer_services_page(Device* device, QWidget* parent)
    : DevicePage(device, parent), m_impl(new tmuxer_services_page_impl(this))
{
    addPageAction(DevicePageActionType::Poll);
    addPageAction(DevicePageActionType::Write);
    relang();
}

tmuxer_services_page::~tmuxer_services_page() = default;

QString tmuxer_services_page::title() const
{
    return tr("Список программ");
}

Epg::tepg_program_numbers_interface* tmuxer_services_page::create_epg_interface()
{
    // A new object on each call. It works on this page's output tree, so it must not be used after
    // the page is gone.
    return new tepg_muxer_interface(m_impl->output_tree()->impl());
}

void tmuxer_services_page::relang()
{
    // The base class handles its own texts first, then the implementation renews those of its
    // widgets.
    DevicePage::relang();
    m_impl->relang();
}

void tmuxer_services_page::loadFromModel()
{
    txdvb_tree* source = m_impl->source_tree();
    // All inputs are emptied before loading, so one without a stored list does not keep the
    // services of an earlier load.
    for (int i = 0; i < source->input_count(); ++i)
        source->clear_input(i);
    for (int i = 0; i < source->input_count(); ++i) {
        svc_list* list = tmuxer_lists::loadScanList(device(), i);
        if (!list)
            continue;
        // The number is set from the position, as the import does, whatever the stored list says.
        svc_list_set_input(list, i);
        source->set_input_services(i, list);
        svc_list_free(list);
    }
    source->refresh();
    svc_list* out = tmuxer_lists::loadOutputServices(device());
    m_impl->output_tree()->set_services(out);
    svc_list_free(out);
    // Comes last, so that a tree_changed raised while the output tree is filled cannot leave a
    // freshly loaded page marked as changed.
    setChanged(false);
}

// A poll gets an action without a list, to be filled by the device. Both kinds of write collect
// the output tree, and any other type ends in an internal error. A null result comes with a text
// in `error`; `focus` names the output tree when its content is the reason and stays null
// otherwise.
DeviceAction* tmuxer_services_page::createAction(int type, QString* error, QWidget** focus)
{
    if (focus)
        *focus = nullptr;
    QString text;
    // Points to the caller's string or to a local one, so the code below can write the text
    // without checking.
    QString* message = error ? error : &text;
    if (type == DevicePageActionType::Poll)
        return new tmuxer_services_action(type);
    if (type != DevicePageActionType::Write && type != DevicePageActionType::WriteOnLeave) {
        *message = internalErrorText(5890);
        return nullptr;
    }
    txmuxer_tree* tree = m_impl->output_tree();
    ttreewidget::item_range range;
    QStringList warnings;
    if (svc_list* list = tree->collect_services(&range, message, &warnings)) {
        auto* action = new tmuxer_services_action(list, type);
        svc_list_free(list);
        // The limit applies to the finished payload and not to the number of programmes, so the
        // action has to be built before it can be checked. A size of exactly kMaxPayload passes;
        // one byte more deletes the action and reports both numbers.
        const qsizetype size = action->payload().size();
        if (size <= tmuxer_services_page_impl::kMaxPayload)
            return action;
        *message = tr("Превышен максимальный размер списка программ (%1/%2) байт")
                       .arg(size)
                       .arg(tmuxer_services_page_impl::kMaxPayload);
        delete action;
    } else if (range.is_set()) {
        // Collecting failed and named the lines at fault: they are selected and scrolled to the
        // middle, so the user finds them at once.
        tree->select_item_range(range, QAbstractItemView::PositionAtCenter);
    }
    if (focus)
        *focus = tree;
    return nullptr;
}

void tmuxer_services_page::actionDone(DeviceAction* action)
{
    DevicePage::actionDone(action);
    if (!action)
        return;
    // The type only says that it was a poll. The name shows that the action is a
    // tmuxer_services_action, which the cast below depends on; wrapping it in QByteArray compares
    // the text and not the pointers.
    if (action->type() == DevicePageActionType::Poll &&
        QByteArray(action->name()) == tmuxer_services_action::kName) {
        svc_list* list = static_cast<tmuxer_services_action*>(action)->services();
        m_impl->output_tree()->set_services(list);
        svc_list_free(list);
        // The tree now shows what the device returned, so there is nothing left to write. This
        // must follow set_services(), which may mark the page as changed.
        setChanged(false);
    } else if (action->type() == DevicePageActionType::Write) {
        // Raised after the write, so the list just sent carried the versions the tree held before.
        // A write on leaving the page does not come here.
        m_impl->output_tree()->increment_versions();
    }
}
