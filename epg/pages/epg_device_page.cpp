/*
 * Builds a device's EPG page. The upper pane reads, resets and writes the runtime parameters; the
 * lower one opens a source file, links programmes to its channels and sends the EPG image built
 * from them. Exchanges with the device run in a worker under a modal dialog, and what they carried
 * is put in the device's settings only after they succeeded. The source widget's ready signal
 * refreshes the links and enables the buttons that need an open source. A load first asks the
 * device for its limits, because they go into the build request.
 */
#include "epg/pages/epg_device_page.h"

#include "core/dvb_pid.h"
#include "core/exception.h"
#include "core/tree_ptr.h"
#include "device/model/device.h"
#include "dvb/sections/eit_table_ids.h"
#include "epg/device/tepg_device_threads.h"
#include "epg/model/tepg_program_numbers_interface.h"
#include "epg/model/tepg_reports.h"
#include "epg/model/tepg_src_table.h"
#include "epg/pages/epg_extended_program_dlg.h"
#include "epg/pages/epg_link_widget.h"
#include "epg/pages/epg_param_widgets.h"
#include "epg/pages/epg_source_widget.h"
#include "epg/model/tepg_records.h"
#include "epg/settings/tepg_src_params.h"
#include "gui_base/app_window.h"
#include "gui_base/button_row_layout.h"
#include "gui_base/msgbox.h"
#include "gui_base/progress_dialog.h"
#include "gui_base/text_report_dialog.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"

#include <QResizeEvent>
#include <QVBoxLayout>

namespace EpgUi {

namespace {

constexpr int kSecondsPerDay = 86400;

// Runs the worker under its modal dialog centred over the main window; true when it finished
// without error (the dialog has shown the error otherwise).
bool run_worker(ProgressThread& thread, const QString& title, QWidget* parent)
{
    // exec() returns only when the dialog has closed. The callers count on that: they keep the
    // worker, and the parameters or image it points to, on their own stack.
    ProgressDialog dialog(&thread, title, parent);
    dialog.center_over(AppWindow::get());
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

tepg_device_page::tepg_device_page(Device* device, QWidget* parent)
    : DevicePage(device, parent), m_settings(std::make_unique<Epg::tepg_src_params>())
{
    setContentsMargins(0, 0, 0, 0);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_splitter = new tsplitter(Qt::Vertical, this);
    outer->addWidget(m_splitter);

    m_runtime_group = new tgroupbox(m_splitter);
    auto* upper = new QVBoxLayout(m_runtime_group);
    upper->setContentsMargins(0, 0, 0, 0);
    m_runtime = new EpgRuntimeParamsWidget(m_runtime_group);
    upper->addWidget(m_runtime, 0, Qt::AlignTop);
    upper->addSpacing(4);
    m_query = new tpushbutton(true, DevicePageAction::iconForType(DevicePageActionType::Poll), QString(),
                              m_runtime_group);
    m_runtime_default = new tpushbutton(true, DevicePageAction::iconForType(DevicePageActionType::Defaults),
                                        QString(), m_runtime_group);
    m_write = new tpushbutton(true, DevicePageAction::iconForType(DevicePageActionType::Write), QString(),
                              m_runtime_group);
    auto* runtime_row = new ButtonRowLayout();
    runtime_row->addWidget(m_query, true);
    runtime_row->addWidget(m_runtime_default, true);
    runtime_row->addWidget(m_write, true);
    upper->addLayout(runtime_row);

    m_forming_group = new tgroupbox(m_splitter);
    auto* lower = new QVBoxLayout(m_forming_group);
    lower->setContentsMargins(4, 2, 4, 2);
    // Both widgets get the same settings object, the one loadFromModel() fills and storeToModel()
    // saves. It is created in the initializer list, so it exists before them.
    m_source = new EpgSourceWidget(m_settings.get(), m_forming_group);
    m_links = new EpgLinkWidget(m_settings.get(), m_forming_group);
    m_links->setMinimumHeight(40);
    m_append = new tpushbutton(false, m_forming_group);
    m_delete = new tpushbutton(false, m_forming_group);
    auto* extra_row = new ButtonRowLayout();
    extra_row->addWidget(m_append, true);
    extra_row->addWidget(m_delete, true);
    m_select = new EpgSelectParamsWidget(m_forming_group);
    m_properties = new tpushbutton(true, DevicePageAction::iconForType(DevicePageActionType::Info), QString(),
                                   m_forming_group);
    m_src_default = new tpushbutton(true, DevicePageAction::iconForType(DevicePageActionType::Defaults), QString(),
                                    m_forming_group);
    m_load = new tpushbutton(true, DevicePageAction::iconForType(DevicePageActionType::Write), QString(),
                             m_forming_group);
    auto* load_row = new ButtonRowLayout();
    load_row->addWidget(m_properties, false);
    load_row->addWidget(m_src_default, true);
    load_row->addWidget(m_load, true);
    lower->addWidget(m_source);
    lower->addWidget(m_links);
    lower->addLayout(extra_row);
    lower->addWidget(m_select);
    lower->addLayout(load_row);

    // The splitter numbers its panes in the order they were created: 0 is the runtime group, which
    // may be collapsed, and 1 is the forming group, which may not and takes the extra height.
    // Creating the groups in another order would swap these roles.
    m_splitter->setCollapsible(0, true);
    m_splitter->setCollapsible(1, false);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);

    connect(m_query, &QPushButton::clicked, this, &tepg_device_page::onRuntimeSettingsQuery);
    connect(m_runtime_default, &QPushButton::clicked, this, &tepg_device_page::onRuntimeSettingsDefault);
    connect(m_write, &QPushButton::clicked, this, &tepg_device_page::onRuntimeSettingsWrite);
    connect(m_append, &QPushButton::clicked, this, &tepg_device_page::appendPn);
    connect(m_delete, &QPushButton::clicked, this, &tepg_device_page::deletePn);
    connect(m_properties, &QPushButton::clicked, this, &tepg_device_page::getEpgProperties);
    connect(m_src_default, &QPushButton::clicked, this, &tepg_device_page::onSrcSettingsDefault);
    connect(m_load, &QPushButton::clicked, this, &tepg_device_page::loadEpg);

    // The buttons were made without text and get it here. The defaults then fill the widgets
    // without asking the device, and they remain wherever loadFromModel() finds no stored node.
    relang();
    onRuntimeSettingsDefault();
    onSrcSettingsDefault();
}

void tepg_device_page::resizeEvent(QResizeEvent* event)
{
    DevicePage::resizeEvent(event);
    fitGroupHeights(event->size().width());
}

void tepg_device_page::fitGroupHeights(int width)
{
    // The splitter asks its panes for no more than one line per row; rows that wrap on a narrow
    // page need the height their width gives them, or the page would squeeze them together.
    // The panes are as wide as the page.
    for (QWidget* group : {static_cast<QWidget*>(m_runtime_group), static_cast<QWidget*>(m_forming_group)})
        group->setMinimumHeight(group->heightForWidth(width));
}

tepg_device_page::~tepg_device_page() = default;

QString tepg_device_page::title() const
{
    return tr("EPG");
}

void tepg_device_page::relang()
{
    DevicePage::relang();
    m_runtime_group->setTitle(tr("Внедрять компоненты EPG в поток"));
    m_query->setText(DevicePageAction::textForType(DevicePageActionType::Poll));
    m_runtime_default->setText(DevicePageAction::textForType(DevicePageActionType::Defaults));
    m_write->setText(tr("Загрузить настройки в устройство"));
    m_forming_group->setTitle(tr("Формирование EPG"));
    m_append->setText(tr("Добавить дополнительную программу"));
    m_delete->setText(tr("Удалить дополнительную программу"));
    m_properties->setText(tr("Свойства модуля EPG"));
    m_src_default->setText(DevicePageAction::textForType(DevicePageActionType::Defaults));
    m_load->setText(tr("Загрузить EPG в устройство"));
    m_runtime->retranslate();
    m_source->retranslate();
    m_select->retranslate();
    m_links->retranslate();
    // Texts of another length may wrap differently, so the minimum heights must follow them. A
    // hidden page leaves this to its next resize.
    if (isVisible())
        fitGroupHeights(width());
}

void tepg_device_page::storeNode(const char* name, tree_node* node)
{
    if (!device())
        return;
    // A null node removes the setting of that name. The name matters only for this: a node that is
    // stored goes in without it, wrapped in the owning pointer.
    if (!node) {
        device()->removeSettingsNode(name);
        return;
    }
    device()->putSettingsNode(tree_ptr(node));
}

void tepg_device_page::loadFromModel()
{
    if (Device* d = device()) {
        // The copy belongs to the caller, and tree_ptr frees it at the end of the block. When the
        // device has no such node, the widget keeps what it shows.
        if (tree_ptr node{d->copySettingsNode(select_node)}) {
            Epg::tepg_select_params select;
            select.fromNode(node.get());
            m_select->setParams(select);
        }
        if (tree_ptr node{d->copySettingsNode(src_node)})
            m_settings->fromNode(node.get());
    }
    // Must follow the reading of the settings node above, which brings in last_file. Without a
    // device or a node the widgets get the name the settings object already holds.
    m_source->setFileName(m_settings->last_file);
    m_links->setSourceFile(m_settings->last_file);
    if (Device* d = device()) {
        if (tree_ptr node{d->copySettingsNode(EPG_RUNNED_PARAMS_NODE)}) {
            epg_runned_params params;
            epg_runned_params_from_node(node.get(), &params);
            m_runtime->setParams(params);
        }
    }
    // Loading may happen more than once, and the unique connection keeps the slot from running
    // several times for one signal. The direct call after it covers a source that was ready, or
    // not, before the connection was made.
    connect(m_source, &EpgSourceWidget::sourceReady, this, &tepg_device_page::onSourceStateChanged,
            Qt::UniqueConnection);
    onSourceStateChanged(m_source->table() != nullptr);
}

void tepg_device_page::onEnter()
{
    // The sibling page may be missing or may not provide programme numbers; the links then stay as
    // they were.
    auto* provider = dynamic_cast<Epg::tepg_program_numbers_provider*>(findSiblingPage(sibling_key));
    if (!provider)
        return;
    Epg::tepg_program_numbers_interface* programs = provider->create_epg_interface();
    if (!programs)
        return;
    m_links->setProgramInterface(programs);
    if (!m_links->refreshRows())
        MsgBox::warningMessage(this, EpgLinkWidget::warningText());
}

void tepg_device_page::storeToModel()
{
    // Only the source settings are saved here. The selection and the runtime parameters are stored
    // after a successful exchange with the device.
    storeNode(src_node, m_settings->toNode());
}

void tepg_device_page::onSourceStateChanged(bool ready)
{
    // The choices of the new source must be in place before the rows are refreshed, as the refresh
    // works with them. This runs also when the source is not ready, and the buttons are then
    // disabled.
    m_links->setPreparedSource(m_source->fileName(), m_source->channelChoices());
    m_links->refreshRows();
    m_append->setEnabled(ready);
    m_delete->setEnabled(ready);
    m_load->setEnabled(ready);
}

void tepg_device_page::onRuntimeSettingsDefault()
{
    epg_runned_params params;
    epg_runned_params_default(&params);
    m_runtime->setParams(params);
}

void tepg_device_page::onSrcSettingsDefault()
{
    // Resets the period selection only; the opened file, the links and the settings object are not
    // touched.
    m_select->setParams(Epg::tepg_select_params());
}

void tepg_device_page::onRuntimeSettingsQuery()
{
    if (!device())
        return;
    epg_runned_params params;
    epg_runned_params_default(&params);
    Epg::tepg_query_settings_thread thread(&params, device()->serial());
    if (!run_worker(thread, tr("Чтение параметров EPG"), nullptr))
        return;
    // Done before both the display and the storing, so that the widget and the saved node hold the
    // same values.
    epg_runned_params_normalize(&params);
    m_runtime->setParams(params);
    storeNode(EPG_RUNNED_PARAMS_NODE, epg_runned_params_to_node(&params));
}

void tepg_device_page::onRuntimeSettingsWrite()
{
    if (!device())
        return;
    epg_runned_params read;
    // Reading the widget can throw on input it does not accept. The message is then shown and
    // nothing is sent.
    if (!showingErrors(this, [&] { read = m_runtime->params(); }, true))
        return;
    // The worker gets its own copy and may change it, while the values read from the widget stay
    // for the comparison below.
    epg_runned_params sent = read;
    Epg::tepg_load_settings_thread thread(&sent, device()->serial());
    if (!run_worker(thread, tr("Загрузка параметров EPG"), nullptr))
        return;
    // A difference means the exchange ended with other values than the user entered, so the widget
    // is set to them. What is stored is the returned copy in either case.
    if (sent.pf_t != read.pf_t || sent.sh_near_t != read.sh_near_t || sent.sh_far_t != read.sh_far_t)
        m_runtime->setParams(sent);
    storeNode(EPG_RUNNED_PARAMS_NODE, epg_runned_params_to_node(&sent));
}

void tepg_device_page::appendPn()
{
    // The dialog fills this local link; when it is cancelled the link is discarded and the table
    // stays unchanged.
    Epg::tepg_link link;
    tepg_extended_program_dlg dialog(m_source, &link, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_links->appendExtraProgram(link);
    m_links->setFocus(Qt::OtherFocusReason);
}

void tepg_device_page::deletePn()
{
    QString error;
    if (!m_links->removeSelectedPrograms(&error))
        MsgBox::error(this, error);
}

bool tepg_device_page::queryDeviceInfo(Epg::tepg_device_info* info)
{
    // Without a device the result is false and no message appears. After a failed worker the
    // dialog has already shown the error, so callers simply return.
    if (!device())
        return false;
    Epg::tepg_query_device_support_thread thread(info, device()->serial());
    return run_worker(thread, tr("Запрос свойств модуля EPG"), nullptr);
}

bool tepg_device_page::loadImage(const QByteArray& image)
{
    if (!device())
        return false;
    Epg::tepg_load_epg_table_thread thread(&image, device()->serial());
    return run_worker(thread, tr("Загрузка EPG"), this);
}

void tepg_device_page::showBuildReport(const QString& text)
{
    TextReportDialog dialog(tr("Отчёт о создании образа EPG"), text, this);
    dialog.exec();
}

void tepg_device_page::getEpgProperties()
{
    Epg::tepg_device_info info;
    info.clear();
    if (!queryDeviceInfo(&info))
        return;
    EpgDeviceInfoDialog dialog(info, this);
    dialog.exec();
}

void tepg_device_page::selectionRange(const Epg::tepg_select_params& select, dvb_time* from, dvb_time* to)
{
    *from = {0, 0};
    *to = {0, 0};
    // With the selection off both ends stay zero, which stands for no range.
    if (!select.selection_on)
        return;
    *from = select.start;
    // The end is the start plus whole days: 3 days add 259200 seconds. The day count is widened
    // before the multiplication, so a large one does not overflow an int. If the addition fails,
    // the end goes back to zero while the start stays.
    if (!dvbtime_add_seconds(from, to, int64_t(select.n_days) * kSecondsPerDay))
        *to = {0, 0};
}

void tepg_device_page::loadEpg()
{
    const tepg_src_table* table = m_source->table();
    if (!table) {
        MsgBox::error(this, tr("Откройте файл EPG."));
        m_source->focusFileName();
        return;
    }
    // Two ways out: a thrown Exception ends the load and its text is shown, while a plain return
    // is used where the user has already been told by the worker's dialog or the report.
    showingErrors(this, [&] {
        Epg::tepg_image_request request;
        request.links.clear();
        QString error;
        // The links are collected before the device is asked, so a mistake in the table is
        // reported without any exchange.
        if (!m_links->collectLinks(&request.links, &error))
            throw Exception(error);
        // Read once: the same values give the range of the image and are stored at the end, even
        // if the widget changes meanwhile.
        const Epg::tepg_select_params select = m_select->params();
        selectionRange(select, &request.from, &request.to);
        Epg::tepg_device_info info;
        info.clear();
        if (!queryDeviceInfo(&info))
            return;
        // These limits are the device's own answer, so the query above must have succeeded. Word 6
        // is used twice: as the payload limit of a channel here and as the byte limit of each link
        // below.
        request.max_total = info.words[5];
        request.max_image = info.words[4];
        request.max_channel_payload = info.words[6];
        request.max_channels = info.words[7];
        request.version = EPG_SYSTEM_VERSION;
        request.eit_pid = SVC_PID_EIT;
        request.pf_table_id = EPG_PF_ACTUAL;
        request.schedule_table_id = EPG_SCHEDULE_ACTUAL;
        request.reserved1 = 0;
        request.reserved2 = 0;
        request.include_current = 1;
        request.extra_data.clear();
        // These fields are set alike for all links, replacing whatever collectLinks() left in
        // them. Event ids start from 1 in each link.
        for (Epg::tepg_image_link& link : request.links) {
            link.extra_data.clear();
            link.start_event_id = 1;
            link.byte_limit = info.words[6];
            link.short_from_extended = 0;
            link.extended_also = 1;
        }
        tfull_create_epg_report report;
        const QByteArray image = table->build_image(request, &report, &error);
        // Only an empty image with a message is a failure. An empty image without one passes on to
        // the report.
        if (image.isEmpty() && !error.isEmpty())
            throw Exception(error);
        // Shown before the transfer, which waits until the dialog is closed. How it is closed is
        // not looked at, so closing it does not cancel the load.
        showBuildReport(report.text());
        // Without a range and without events the builder only warns; its report says why.
        if (image.isEmpty())
            return;
        if (!loadImage(image))
            return;
        // Reached only after the transfer succeeded, so the stored selection is the one of the
        // last table loaded into the device.
        storeNode(select_node, select.toNode());
    }, true);
}

}  // namespace EpgUi
