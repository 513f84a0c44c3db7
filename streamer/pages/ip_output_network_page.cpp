/*
 * Edits an output port's protocol set, packets per frame and IGMP querier, and turns them into
 * device actions. Values arrive from the settings tree through loadFromModel or from a finished
 * read through actionDone, and leave through createAction. The querier's own read and write
 * buttons run their commands directly, without a page action. Two flags record which part was
 * edited, and m_filling must be true while loaded values are put into the editors, or their
 * signals would count as edits.
 */
#include "streamer/pages/ip_output_network_page.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLineEdit>

#include <cstring>

#include "core/device_error_text.h"
#include "core/exception.h"
#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "device/model/device.h"
#include "device/widgets/device_firmware_page.h"
#include "gui_base/beside_or_below_layout.h"
#include "gui_base/msgbox.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"
#include "output/widgets/protocol_params_widgets.h"
#include "streamer/device/ip_output_actions.h"
#include "streamer/device/ip_output_board.h"
#include "streamer/pages/igmp_widgets.h"

namespace IpOutputBoardUi {

namespace {

using namespace DevicePageActionType;
using Streaming::IpOutputNetworkActionBase;
using Streaming::ReadIpOutputNetConfigAction;
using Streaming::WriteIpOutputNetConfigAction;

// Internal error number of a page action the page does not know.
constexpr int kUnknownActionError = 5741;
// The order is shared with m_igmpButtons: the constructor connects index 0 to the read, 1 to the
// defaults and 2 to the write. Reordering this array alone would put the wrong icon and text on a
// button.
constexpr int kIgmpButtonTypes[3] = {Poll, Defaults, Write};

// Tells action classes apart by name, and actionDone relies on a match before its static_cast. A
// null action or a null name matches nothing.
bool named(const DeviceAction* action, const char* name)
{
    return action && action->name() && std::strcmp(action->name(), name) == 0;
}

// The widgets hold std::shared_ptr sets, the commands QSharedPointer ones: both share one set.
StreamingUi::ParamsPtr toWidget(const QSharedPointer<Streaming::ProtocolParams>& set)
{
    if (!set)
        return {};
    // The deleter frees nothing itself. Its captured copy keeps the original pointer's share
    // alive, so the set is deleted once, by its first owner, after both kinds of pointer have let
    // go.
    return StreamingUi::ParamsPtr(set.data(), [keep = set](Streaming::ProtocolParams*) {});
}

QSharedPointer<Streaming::ProtocolParams> fromWidget(const StreamingUi::ParamsPtr& set)
{
    if (!set)
        return {};
    // The mirror of toWidget: the captured std::shared_ptr keeps the set alive for as long as the
    // command holds it.
    return QSharedPointer<Streaming::ProtocolParams>(set.get(), [keep = set](Streaming::ProtocolParams*) {});
}

}  // namespace

// A null device is accepted and counts as hardware type 0 for both the selector and the editor.
IpOutputNetworkPage::IpOutputNetworkPage(Device* device, QWidget* parent)
    : DevicePage(device, parent),
      m_packetsLabel(new tlabel(this)),
      m_protocolLabel(new tlabel(this)),
      m_packets(new tspinbox(this)),
      m_protocol(new StreamingUi::StreamingProtocolCombo(device ? device->hardwareType() : 0, this)),
      m_editor(new StreamingUi::ProtocolParamsEditWidget(
          Streaming::ProtocolParamsFactory::instance().protocolIds(device ? device->hardwareType() : 0),
          this)),
      m_igmp(new IgmpQuerierWidget(this))
{
    // The minimum of 1 means the box can never hold 0, which is why actionDone tests the count
    // before setting it.
    m_packets->setRange(1, IpOutputNetworkActionBase::kMaxPacketsInFrame);
    m_packetsLabel->setBuddy(m_packets);
    m_protocolLabel->setBuddy(m_protocol);
    m_editor->setEnableTitle(false);
    m_editor->setPropagateInput(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_packetsLabel, 0, 0);
    grid->addWidget(m_packets, 0, 1);
    grid->addWidget(m_protocolLabel, 1, 0);
    grid->addWidget(m_protocol, 1, 1);
    grid->addWidget(m_editor, 2, 0, 1, 3);

    auto* igmpBox = new tgroupbox(this);
    // The buttons stand beside the editor, or below it on a page too narrow for both.
    auto* igmpRow = new BesideOrBelowLayout(igmpBox);
    m_igmp->setParent(igmpBox);
    igmpRow->setMain(m_igmp);
    for (int i = 0; i < 3; ++i) {
        m_igmpButtons[i] = new tpushbutton(true, DevicePageAction::iconForType(kIgmpButtonTypes[i]),
                                           QString(), igmpBox);
        igmpRow->addButton(m_igmpButtons[i]);
    }
    grid->addWidget(igmpBox, 3, 0, 1, 3);
    grid->setRowStretch(4, 1);
    // The spin box and the selector keep their own width.
    grid->setColumnStretch(2, 1);

    // This connection comes before the one that marks an edit. Qt calls slots in connection order,
    // so the editor has already switched protocol when the page is marked as changed.
    connect(m_protocol, &StreamingUi::StreamingProtocolCombo::currentProtocolChanged, m_editor,
            &StreamingUi::ProtocolParamsEditWidget::setCurrentProtocol);
    connect(m_igmpButtons[0], &QPushButton::clicked, this, &IpOutputNetworkPage::readIgmp);
    connect(m_igmpButtons[1], &QPushButton::clicked, this, &IpOutputNetworkPage::setIgmpDefaults);
    connect(m_igmpButtons[2], &QPushButton::clicked, this, &IpOutputNetworkPage::writeIgmp);

    // Every edit marks its part, so that leaving with edits asks to save them.
    connect(m_packets, qOverload<int>(&QSpinBox::valueChanged), this,
            &IpOutputNetworkPage::setStreamingChanged);
    connect(m_protocol, &StreamingUi::StreamingProtocolCombo::currentProtocolChanged, this,
            &IpOutputNetworkPage::setStreamingChanged);
    // The search runs once, so only controls that exist now are watched. A line edit reports just
    // the user's typing through textEdited, whereas a spin box also signals when code sets its
    // value, which is what m_filling is for.
    for (QLineEdit* edit : m_editor->findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textEdited, this, &IpOutputNetworkPage::setStreamingChanged);
    for (QSpinBox* box : m_editor->findChildren<QSpinBox*>())
        connect(box, qOverload<int>(&QSpinBox::valueChanged), this,
                &IpOutputNetworkPage::setStreamingChanged);
    for (QAbstractButton* button : m_editor->findChildren<QAbstractButton*>())
        connect(button, &QAbstractButton::clicked, this, &IpOutputNetworkPage::setStreamingChanged);
    connect(m_igmp, &IgmpQuerierWidget::changed, this, &IpOutputNetworkPage::setIgmpChanged);

    // The signals are already connected, so filling in the first values without this flag would
    // open the page as edited.
    m_filling = true;
    setStreamingDefaults();
    m_igmp->setParams(IgmpQuerierParams());
    m_filling = false;
    addPageAction(Poll);
    addPageAction(Defaults);
    addPageAction(Write);
    // Comes last because the labels and buttons were made without text and get it here.
    relang();
}

QString IpOutputNetworkPage::title() const
{
    return QCoreApplication::translate("IpOutputBoard::IpOutputBoardOem", "Настройки вещания");
}

void IpOutputNetworkPage::relang()
{
    DevicePage::relang();
    m_packetsLabel->setText(Streaming::StreamingParams::fieldName(Streaming::StreamingParams::PacketsInFrame));
    m_protocolLabel->setText(Streaming::StreamingParams::fieldName(Streaming::StreamingParams::Proto));
    m_editor->updateTitle();
    m_igmp->relang();
    for (int i = 0; i < 3; ++i)
        m_igmpButtons[i]->setText(DevicePageAction::textForType(kIgmpButtonTypes[i]));
}

// Leaves m_filling to the caller: the constructor sets it, so the values are no edits, while
// localAction does not, so changed values are.
void IpOutputNetworkPage::setStreamingDefaults()
{
    m_packets->setValue(IpOutputNetworkActionBase::kDefaultPacketsInFrame);
    showStreamingSet({});
}

void IpOutputNetworkPage::showStreamingSet(const StreamingUi::ParamsPtr& set)
{
    // A board that sends nothing yet answers the empty protocol, which the selector does not
    // offer: the page shows the defaults rather than an empty selector.
    StreamingUi::ParamsPtr shown = set;
    if (!shown || !m_protocol->protocolIds().contains(shown->protocolId())) {
        Streaming::ProtocolParamsFactory& factory = Streaming::ProtocolParamsFactory::instance();
        // The new set belongs to shown, which frees it if the widgets do not keep it. If the
        // factory gives nothing, the widgets stay as they were.
        shown.reset(factory.create(factory.defaultProtocolId()));
        if (!shown)
            return;
    }
    // The selector goes first, since its signal switches the editor to the protocol. The editor
    // then receives the values for it.
    m_protocol->setCurrentProtocol(shown->protocolId());
    m_editor->setParams(shown);
}

void IpOutputNetworkPage::clearFlags()
{
    m_streamingChanged = false;
    m_igmpChanged = false;
}

// Each part is loaded on its own, and a node missing from the settings leaves its editor
// untouched. The copied nodes belong to this method, which frees each one after reading it.
void IpOutputNetworkPage::loadFromModel()
{
    Device* dev = device();
    if (!dev)
        return;
    m_filling = true;
    if (tree_node* node = dev->copySettingsNode(IpOutputNetworkActionBase::kPacketsNode)) {
        m_packets->setValue(tree_node_int(node));
        tree_free(node);
    }
    if (tree_node* node = dev->copySettingsNode(protocol_params_node)) {
        StreamingUi::ParamsPtr set(
            Streaming::ProtocolParamsFactory::instance().createFromNode(node, dev->hardwareType()));
        tree_free(node);
        // An empty set, when the node yields none, is allowed here and shows the defaults.
        showStreamingSet(set);
    }
    if (tree_node* node = dev->copySettingsNode(IgmpQuerierParams::node_name)) {
        IgmpQuerierParams igmp;
        igmp.fromNode(node);
        tree_free(node);
        m_igmp->setParams(igmp);
    }
    m_filling = false;
    clearFlags();
}

// Builds a read for Poll and a write for Write or WriteOnLeave; other types give null and an error
// text. The action is allocated here and handed to the caller as a raw pointer.
DeviceAction* IpOutputNetworkPage::createAction(int type, QString* error, QWidget** focus)
{
    if (type == Poll)
        return new ReadIpOutputNetConfigAction(Poll);
    if (type != Write && type != WriteOnLeave) {
        if (error)
            *error = internalErrorText(kUnknownActionError);
        return nullptr;
    }
    return actionOrError([&]() -> DeviceAction* {
        m_editor->checkInput();
        const QSharedPointer<Streaming::ProtocolParams> set = fromWidget(m_editor->params());
        QString invalid;
        // An unusable set stops the write before an action exists, and the focus goes to the
        // editor so that the user can correct it.
        if (!set || !set->isValid(&invalid)) {
            if (error)
                *error = invalid;
            if (focus)
                *focus = m_editor;
            return nullptr;
        }
        const IgmpQuerierParams igmp = m_igmp->params();
        // With only the querier edited, Write still sends the streaming part and no querier, while
        // WriteOnLeave sends the querier alone. With both edited, WriteOnLeave sends both.
        auto* action = new WriteIpOutputNetConfigAction(type);
        // The page's write sends the streaming part and leaves the querier to its own button;
        // leaving the page writes the parts that were changed.
        if (type == Write || m_streamingChanged) {
            action->setPacketsInFrame(m_packets->value());
            action->setProtocolParams(set, true);
        }
        if (type == WriteOnLeave && m_igmpChanged)
            action->setIgmpParams(igmp, true);
        return action;
    }, error, focus);
}

// Runs without m_filling, so defaults that differ from the shown values mark the streaming part as
// edited and leaving the page can still write them.
void IpOutputNetworkPage::localAction(int type)
{
    if (type != Defaults)
        return;
    setStreamingDefaults();
    setIgmpDefaults();
}

// Brings the editors and flags in line with a finished action; actions with other names are
// ignored.
void IpOutputNetworkPage::actionDone(DeviceAction* action)
{
    if (named(action, ReadIpOutputNetConfigAction::kName)) {
        auto* read = static_cast<ReadIpOutputNetConfigAction*>(action);
        m_filling = true;
        // A board that sent no count keeps the spin box's value (0 is outside its range).
        if (read->packetsInFrame() > 0)
            m_packets->setValue(read->packetsInFrame());
        if (const auto set = read->protocolParams())
            showStreamingSet(toWidget(set));
        if (read->holdsIgmp())
            m_igmp->setParams(read->igmpParams());
        m_filling = false;
        clearFlags();
    } else if (named(action, WriteIpOutputNetConfigAction::kName)) {
        auto* write = static_cast<WriteIpOutputNetConfigAction*>(action);
        // A part the write did not send keeps its edits.
        if (write->writesStreaming())
            m_streamingChanged = false;
        if (write->writesIgmp())
            m_igmpChanged = false;
    } else {
        return;
    }
    // After a Write with querier edits pending, m_streamingChanged is false but m_igmpChanged is
    // still true, so the page stays changed.
    setChanged(m_streamingChanged || m_igmpChanged);
}

// Reads the querier at once with an action on the stack. A failed read returns early, leaving both
// the fields and the edit flag as they were.
void IpOutputNetworkPage::readIgmp()
{
    Device* dev = device();
    if (!dev)
        return;
    ReadIpOutputNetConfigAction action(1);
    if (action.readIgmp(dev) != 0)
        return;
    tree_node* node = action.igmpParams().toNode();
    dev->putSettingsNode(tree_ptr(node));
    m_filling = true;
    m_igmp->setParams(action.igmpParams());
    m_filling = false;
    m_igmpChanged = false;
    // Only the querier is now in step with the device, so unsaved streaming edits must keep the
    // page marked.
    setChanged(m_streamingChanged);
}

// The steps run from input check to device to settings tree, and the flag is cleared last. A
// failure at any of them keeps the querier marked as edited.
void IpOutputNetworkPage::writeIgmp()
{
    Device* dev = device();
    if (!dev)
        return;
    IgmpQuerierParams set;
    // The params call can throw GuiException on bad input. The error is then shown and nothing is
    // sent.
    if (!showingErrors<GuiException>(boxParent(), [&] { set = m_igmp->params(); }))
        return;
    WriteIpOutputNetConfigAction action(1);
    action.setIgmpParams(set, true);
    if (action.execute(dev) != 0)
        return;
    tree_node* node = set.toNode();
    if (dev->putSettingsNode(tree_ptr(node)) != 0)
        return;
    m_igmpChanged = false;
    setChanged(m_streamingChanged);
}

void IpOutputNetworkPage::setIgmpDefaults()
{
    m_igmp->setParams(IgmpQuerierParams());
}

// Serves signals with different arguments, since Qt lets a slot take fewer than the signal sends.
void IpOutputNetworkPage::setStreamingChanged()
{
    if (m_filling)
        return;
    m_streamingChanged = true;
    setChanged();
}

void IpOutputNetworkPage::setIgmpChanged()
{
    if (m_filling)
        return;
    m_igmpChanged = true;
    setChanged(true);
}

}  // namespace IpOutputBoardUi

namespace IpOutputBoard {

// The device's pages are made here, beside their classes.
QList<DevicePage*> IpOutputBoardOem::createPages(QWidget* parent)
{
    // The base class's pages keep their place at the front, and the network and firmware pages
    // follow.
    QList<DevicePage*> pages = CombinedPortDevice::createPages(parent);
    pages.append(new IpOutputBoardUi::IpOutputNetworkPage(this, parent));
    pages.append(new DeviceFirmwarePage2(this, parent));
    return pages;
}

}  // namespace IpOutputBoard
