/*
 * Creates the streamer's device pages and implements those for common settings, data port network
 * settings and firmware. The network page holds two independent groups, port and IGMP, each with
 * its own change flag and its own read, defaults and write buttons. The page framework handles
 * both groups together through createAction and actionDone, while the group buttons run their own
 * actions at once and store the result in the device's settings. Widgets are filled from stored or
 * read data with m_filling set, so that this does not count as an edit.
 */
#include "streamer/pages/streamer_pages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cstring>

#include "core/exception.h"
#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "gui_base/beside_or_below_layout.h"
#include "gui_base/msgbox.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"
#include "streamer/device/streamer_netconfig.h"
#include "streamer/pages/igmp_widgets.h"
#include "streamer/pages/streaming_port_config_widget.h"

#include "device/firmware/flash_archive.h"
#include "device/widgets/date_time_edit_group.h"
#include "device/model/device.h"
#include "gui_base/progress_dialog.h"
#include "streamer/device/streamer10asi.h"
#include "streamer/pages/streamer10_services_page.h"

namespace Streaming {

// The device's pages are made here, beside their classes.
QList<DevicePage*> Streamer10Asi::createPages(QWidget* parent)
{
    // Made before the other pages but listed between them: services and common settings come
    // first, network and firmware last.
    const QList<DevicePage*> base = DeviceMixinFullT::createPages(parent);
    QList<DevicePage*> pages;
    pages << new StreamingUi::Streamer10ServicesPage(this, parent) << new StreamingUi::StreamerCommonPage(this, parent);
    pages << base;
    pages << new StreamingUi::StreamerNetworkPage(this, parent) << new StreamingUi::StreamerFirmwarePage(this, parent);
    return pages;
}

}  // namespace Streaming

namespace StreamingUi {

StreamerCommonPage::StreamerCommonPage(Device* device, QWidget* parent, TickSource* ticks)
    : DevicePage(device, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_group = new DateTimeEditGroup(this, ticks);
    // The group's buttons go below its fields rather than beside them: side by side the group
    // is wider than the page at the main window's smallest size.
    if (auto* box = qobject_cast<QBoxLayout*>(m_group->layout()))
        box->setDirection(QBoxLayout::TopToBottom);
    layout->addWidget(m_group, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch(1);
    // A request makes a round trip: the group's button signal reaches a page slot, which adds the
    // device's serial number and emits readTime or writeTime back to the same group.
    connect(m_group, &DateTimeEditGroup::readDevicePressed, this, &StreamerCommonPage::readDeviceTime);
    connect(m_group, &DateTimeEditGroup::writeDevicePressed, this, &StreamerCommonPage::writeDeviceTime);
    connect(this, &StreamerCommonPage::readTime, m_group, &DateTimeEditGroup::readDevice);
    connect(this, &StreamerCommonPage::writeTime, m_group, &DateTimeEditGroup::writeDevice);
    relang();
}

QString StreamerCommonPage::title() const
{
    return tr("Общие настройки");
}

void StreamerCommonPage::relang()
{
    DevicePage::relang();
    m_group->relang();
}

void StreamerCommonPage::readDeviceTime()
{
    // The group does not know the device, so the serial travels with the signal; it is 0 when
    // there is no device.
    emit readTime(device() ? device()->serial() : 0);
}

void StreamerCommonPage::writeDeviceTime()
{
    emit writeTime(device() ? device()->serial() : 0);
}

namespace {

using namespace DevicePageActionType;

// The position here is the second index of m_buttons. Icons, texts and the click connections in
// the constructor share it, so a new order must be applied to those connections too.
constexpr int kButtonTypes[3] = {Poll, Defaults, Write};
// The type of the reads and writes the page runs itself, outside the page framework.
constexpr int kOwnAction = 1;

// Recognises an action by its name, which is what the static_cast in actionDone rests on. A null
// action or a null name matches nothing.
bool named(const DeviceAction* action, const char* name)
{
    return action && action->name() && std::strcmp(action->name(), name) == 0;
}

}  // namespace

StreamerNetworkPage::StreamerNetworkPage(Device* device, QWidget* parent)
    : DevicePage(device, parent),
      m_portBox(new tgroupbox(this)),
      m_port(new StreamingPortConfigWidget(true, m_portBox)),
      m_igmp(new IgmpQuerierWidget(this))
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);

    // Each group's buttons stand beside its fields, or below them on a page too narrow for both.
    const auto group = [this](int index, QWidget* box, QWidget* fields) {
        auto* row = new BesideOrBelowLayout(box);
        // Moves the fields into the box whatever parent they were made with; m_igmp, for one,
        // starts as a child of the page.
        fields->setParent(box);
        row->setMain(fields);
        for (int i = 0; i < 3; ++i) {
            m_buttons[index][i] = new tpushbutton(true, DevicePageAction::iconForType(kButtonTypes[i]),
                                                  QString(), box);
            row->addButton(m_buttons[index][i]);
        }
    };
    // Both group calls must precede the connections below, because they create the buttons being
    // connected.
    group(0, m_portBox, m_port);
    grid->addWidget(m_portBox, 0, 0);

    auto* igmpBox = new tgroupbox(this);
    group(1, igmpBox, m_igmp);
    grid->addWidget(igmpBox, 2, 0);
    // The empty row 3 and column 1 take up the spare room, which keeps both boxes at the top left.
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);

    connect(m_buttons[0][0], &QPushButton::clicked, this, &StreamerNetworkPage::readPort);
    connect(m_buttons[0][1], &QPushButton::clicked, this, &StreamerNetworkPage::setPortDefaults);
    connect(m_buttons[0][2], &QPushButton::clicked, this, &StreamerNetworkPage::writePort);
    connect(m_buttons[1][0], &QPushButton::clicked, this, &StreamerNetworkPage::readIgmp);
    connect(m_buttons[1][1], &QPushButton::clicked, this, &StreamerNetworkPage::setIgmpDefaults);
    connect(m_buttons[1][2], &QPushButton::clicked, this, &StreamerNetworkPage::writeIgmp);
    connect(m_port, &StreamingPortConfigWidget::changed, this, &StreamerNetworkPage::setPortChanged);
    connect(m_port, &StreamingPortConfigWidget::needUpdateLinkState, this,
            &StreamerNetworkPage::readPortLinkState);
    connect(m_igmp, &IgmpQuerierWidget::changed, this, &StreamerNetworkPage::setIgmpChanged);

    // The change signals are already connected, so without the guard this initial uncheck could
    // mark the page as edited.
    m_filling = true;
    m_igmp->setChecked(false);
    m_filling = false;
    addPageAction(Poll);
    addPageAction(Defaults);
    addPageAction(Write);
    relang();
}

QString StreamerNetworkPage::title() const
{
    return tr("Сетевые настройки (порт данных)");
}

void StreamerNetworkPage::relang()
{
    DevicePage::relang();
    m_portBox->setTitle(tr("Основные настройки"));
    m_port->relang();
    m_igmp->relang();
    for (int group = 0; group < 2; ++group)
        for (int i = 0; i < 3; ++i)
            m_buttons[group][i]->setText(DevicePageAction::textForType(kButtonTypes[i]));
}

// Needs a device; callers get here only after finding one. If no node can be made, the stored
// settings stay as they were.
void StreamerNetworkPage::storeNode(const IoParams& params)
{
    if (tree_node* node = params.toNode())
        device()->putSettingsNode(tree_ptr(node));
}

void StreamerNetworkPage::loadFromModel()
{
    Device* dev = device();
    if (!dev)
        return;
    // Stays set while both groups are filled. A group without a stored node keeps what its widget
    // shows, yet both change flags are cleared at the end.
    m_filling = true;
    if (tree_node* node = dev->copySettingsNode(Streaming::StreamingPortConfig::nodeKey())) {
        Streaming::StreamingPortConfig config(dev->serial(), dev->hardwareType());
        config.fromNode(node);
        tree_free(node);
        m_port->setConfig(config);
    }
    if (tree_node* node = dev->copySettingsNode(IgmpQuerierParams::node_name)) {
        IgmpQuerierParams igmp;
        igmp.fromNode(node);
        tree_free(node);
        m_igmp->setParams(igmp);
    }
    m_filling = false;
    m_portChanged = false;
    m_igmpChanged = false;
}

DeviceAction* StreamerNetworkPage::createAction(int type, QString* error, QWidget** focus)
{
    if (type == Poll)
        return new Streaming::ReadNetConfigAction(Poll);
    // Defaults gets no action here, because localAction carries it out in the widgets without the
    // device.
    if (type != Write && type != WriteOnLeave)
        return nullptr;
    return actionOrError([&]() -> DeviceAction* {
        // Both groups are read before the action is allocated, so if one refuses its input by
        // throwing, no action is left behind. It also means that an unchanged group must be valid
        // even when it will not be written.
        const Streaming::StreamingPortConfig config = m_port->config();
        const IgmpQuerierParams igmp = m_igmp->params();
        auto* action = new Streaming::WriteNetConfigAction(type);
        // Leaving the page writes only the groups that were changed.
        action->setPort(config, type == Write || m_portChanged);
        // For example, leaving the page with only IGMP edited passes false for the port and true
        // here, while an explicit Write passes true for both.
        action->setIgmp(igmp, type == Write || m_igmpChanged);
        return action;
    }, error, focus);
}

// Runs without m_filling, so changes the widgets report mark the groups and the page as changed:
// the defaults are not yet on the device.
void StreamerNetworkPage::localAction(int type)
{
    if (type != Defaults)
        return;
    setPortDefaults();
    setIgmpDefaults();
}

void StreamerNetworkPage::actionDone(DeviceAction* action)
{
    if (named(action, Streaming::ReadNetConfigAction::kName)) {
        auto* read = static_cast<Streaming::ReadNetConfigAction*>(action);
        m_filling = true;
        m_port->setConfigAndLinkState(read->port, read->linkState);
        m_igmp->setParams(read->igmp);
        m_filling = false;
    } else if (named(action, Streaming::WriteNetConfigAction::kName)) {
        // The link state shown dates from before the write, so it is dropped, as in writePort.
        m_port->clearLinkState();
    } else {
        // Other actions say nothing about these two groups, so their change flags must survive.
        return;
    }
    m_portChanged = false;
    m_igmpChanged = false;
    setChanged(false);
}

void StreamerNetworkPage::setPortChanged()
{
    if (m_filling)
        return;
    m_portChanged = true;
    setChanged(true);
}

void StreamerNetworkPage::setIgmpChanged()
{
    if (m_filling)
        return;
    m_igmpChanged = true;
    setChanged(true);
}

void StreamerNetworkPage::setPortDefaults()
{
    if (Device* dev = device())
        m_port->setConfig(Streaming::StreamingPortConfig(dev->serial(), dev->hardwareType()));
}

void StreamerNetworkPage::setIgmpDefaults()
{
    m_igmp->setParams(IgmpQuerierParams());
}

// Replaces the port group with what the device reports; on a failed read, fields and flags stay
// untouched.
void StreamerNetworkPage::readPort()
{
    Device* dev = device();
    if (!dev)
        return;
    Streaming::ReadNetConfigAction action(kOwnAction);
    if (action.readPort(dev->serial()) != 0)
        return;
    storeNode(action.port);
    m_filling = true;
    m_port->setConfigAndLinkState(action.port, action.linkState);
    m_filling = false;
    m_portChanged = false;
    // The page stays changed while the other group has unsaved edits: with m_igmpChanged true,
    // reading the port must not hide them.
    setChanged(m_igmpChanged);
}

// Refreshes the link display alone, so port fields being edited keep their contents. A failed read
// clears the display rather than leaving an old state on it.
void StreamerNetworkPage::readPortLinkState()
{
    Device* dev = device();
    if (!dev)
        return;
    Streaming::ReadNetConfigAction action(kOwnAction);
    if (action.readPort(dev->serial()) != 0)
        m_port->clearLinkState();
    else
        m_port->setLinkState(action.linkState);
}

void StreamerNetworkPage::readIgmp()
{
    Device* dev = device();
    if (!dev)
        return;
    Streaming::ReadNetConfigAction action(kOwnAction);
    if (action.readIgmp(dev->serial()) != 0)
        return;
    storeNode(action.igmp);
    m_filling = true;
    m_igmp->setParams(action.igmp);
    m_filling = false;
    m_igmpChanged = false;
    setChanged(m_portChanged);
}

// Returns true only after a successful write. Without a device, or when fill throws a GuiException
// that is then shown in a box, nothing is sent; a nonzero result of the write also gives false.
bool StreamerNetworkPage::writeFilled(
    Streaming::WriteNetConfigAction& action,
    const std::function<void(Streaming::WriteNetConfigAction&)>& fill)
{
    Device* dev = device();
    if (!dev)
        return false;
    if (!showingErrors<GuiException>(boxParent(), [&] { fill(action); }))
        return false;
    return action.write(dev->serial()) == 0;
}

void StreamerNetworkPage::writePort()
{
    Streaming::WriteNetConfigAction action(kOwnAction);
    // The fields are read inside the callback so that a refusal by config() is caught in
    // writeFilled. Only the port part of the action is filled.
    if (!writeFilled(action, [this](auto& a) { a.setPort(m_port->config(), true); }))
        return;
    // Stored after the write succeeded, so the settings hold what the device was given and not a
    // failed attempt.
    storeNode(action.port);
    m_portChanged = false;
    setChanged(m_igmpChanged);
    // The module restarted; its link must be read again.
    m_port->clearLinkState();
}

void StreamerNetworkPage::writeIgmp()
{
    Streaming::WriteNetConfigAction action(kOwnAction);
    // Fills the IGMP part alone, so edits waiting in the port group are not sent; the page then
    // stays changed if there are any.
    if (!writeFilled(action, [this](auto& a) { a.setIgmp(m_igmp->params(), true); }))
        return;
    storeNode(action.igmp);
    m_igmpChanged = false;
    setChanged(m_portChanged);
}

StreamerFirmwarePage::StreamerFirmwarePage(Device* device, QWidget* parent) : DeviceFirmwarePage(device, parent) {}

// Reads the diagnostic data into a file on a worker thread, with a progress dialog in front. An
// empty name from checkedFileName ends it before anything starts.
void StreamerFirmwarePage::readReport()
{
    const QString name = checkedFileName();
    if (name.isEmpty())
        return;
    // Declared before the dialog that points to it: locals are destroyed in reverse order, so the
    // thread object outlives the dialog.
    FlashArchiverThread thread(device());
    thread.fileName = name;
    thread.setKey(m_archiveKey);
    ProgressDialog dialog(&thread, tr("Чтение диагностических данных"), this);
    dialog.center_over(boxParent());
    dialog.exec();
}

}  // namespace StreamingUi
