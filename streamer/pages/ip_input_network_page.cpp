/*
 * Shows and edits the receiving settings of an IP input board and measures the bitrates of its
 * input. Polls and writes go through the page framework: createAction() builds the action, and
 * actionDone() takes its result back into the editor and the status view. The status read and the
 * measurement are run by the page itself. A set m_thread means that a measurement exists: the page
 * cannot be left, and the measure button stops it. onBaudStop() or the destructor clears m_thread
 * and deletes the thread.
 */
#include "streamer/pages/ip_input_network_page.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

#include "core/error_codes.h"
#include "core/exception.h"
#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "device/model/device.h"
#include "device/widgets/device_firmware_page.h"
#include "gui_base/beside_or_below_layout.h"
#include "gui_base/ticon_store.h"
#include "gui_base/tline_edit.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"
#include "streamer/device/ip_input_actions.h"
#include "streamer/device/ip_input_board.h"
#include "streamer/pages/protocol_params_widget2.h"
#include "streamer/pages/receiving_status_widget.h"
#include "streamer/receiving/receiving_status.h"

namespace IpInputBoardUi {

namespace {

using namespace DevicePageActionType;

// The type of the reads the page runs itself, outside the page framework.
constexpr int kOwnRead = 1;
constexpr quint8 kPort = 0;


// Accepts a null action and a null name, so actionDone() needs no check before its casts.
bool named(const DeviceAction* action, const char* name)
{
    return action && action->name() && std::strcmp(action->name(), name) == 0;
}

}  // namespace

IpInputNetworkPage::IpInputNetworkPage(Device* device, QWidget* parent)
    : DevicePage(device, parent),
      m_editor(new ReceivingUi::ProtocolParamsWidget2(device ? device->hardwareType() : 0, this)),
      m_state(new ReceivingUi::ReceivingStatusWidget(this)),
      m_inputBox(new tgroupbox(this)),
      m_infoBox(new tgroupbox(this)),
      m_reload(new tpushbutton(true, this)),
      m_measure(new tpushbutton(false, this)),
      m_info(new tline_edit(this))
{
    // The two columns stand side by side, or one above the other on a page too narrow for both.
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    auto* columns = new BesideOrBelowLayout;
    page->addLayout(columns);
    page->addStretch();

    auto* inputLayout = new QVBoxLayout(m_inputBox);
    inputLayout->addWidget(m_editor);

    auto* infoLayout = new QVBoxLayout(m_infoBox);
    auto* buttons = new QHBoxLayout;
    m_reload->setIcon(QIcon(ticon_store::instance().pixmap(QStringLiteral("reload_action"))));
    buttons->addWidget(m_reload);
    buttons->addWidget(m_measure);
    buttons->addStretch();
    infoLayout->addLayout(buttons);
    m_info->setReadOnly(true);
    m_info->setEnabled(false);
    infoLayout->addWidget(m_info);
    m_state->setPixmaps(ticon_store::instance().pixmap(QStringLiteral("semaphore_green")),
                        ticon_store::instance().pixmap(QStringLiteral("semaphore_red")));
    m_state->clear();
    infoLayout->addWidget(m_state);
    columns->setMain(m_inputBox);
    columns->setBlock(m_infoBox);

    DevicePageAction* actions[] = {addPageAction(Poll), addPageAction(Defaults),
                                   addPageAction(Write)};

    connect(m_editor, &ReceivingUi::ProtocolParamsWidget2::changed, this,
            &IpInputNetworkPage::setReceivingChanged);
    connect(m_reload, &QPushButton::clicked, this, &IpInputNetworkPage::readReceivingState);
    connect(m_measure, &QPushButton::clicked, this, &IpInputNetworkPage::measureBaudrates);
    // The signal's argument goes straight to setDisabled: true locks the control, false frees it.
    // m_measure is left out because it has to stay usable to stop the run.
    connect(this, &IpInputNetworkPage::baudrateStarted, m_reload, &QWidget::setDisabled);
    for (DevicePageAction* action : actions)
        connect(this, &IpInputNetworkPage::baudrateStarted, action, &QAction::setDisabled);
    relang();
}

IpInputNetworkPage::~IpInputNetworkPage()
{
    // The thread may still post to the page: cut it off, stop it and wait without a limit.
    if (Receiving::ReceivingBaudMeasureThread* thread = m_thread) {
        // Cleared first, so that onBaudStop() and readBaudrate() return at once should they still
        // be called.
        m_thread = nullptr;
        thread->disconnect(this);
        m_info->disconnect(thread);
        thread->abort();
        // A QThread must not be deleted while it runs, so the delete has to wait for the end of
        // the run.
        thread->wait();
        delete thread;
    }
}

QString IpInputNetworkPage::title() const
{
    return QCoreApplication::translate("IpInputBoard::IpInputBoardOem", "Настройки приёма");
}

void IpInputNetworkPage::relang()
{
    DevicePage::relang();
    m_inputBox->setTitle(QCoreApplication::translate("IpInputBoard::IpInputBoardOem", "Настройки входного потока"));
    m_infoBox->setTitle(QCoreApplication::translate("IpInputBoard::IpInputBoardOem", "Информация"));
    m_editor->relang();
    m_state->relang();
    // The caption follows m_thread, so relang() is also called when a measurement starts or ends.
    m_measure->setText(m_thread ? Device::tr("Завершить измерение")
                                : Device::tr("Измерение битрейтов"));
}

void IpInputNetworkPage::loadFromModel()
{
    Receiving::ProtocolParams2 params;
    if (Device* dev = device()) {
        // The node is a copy that belongs to this function, hence the tree_free(). With no device
        // or no stored node the editor gets default parameters.
        if (tree_node* node = dev->copySettingsNode(Receiving::ProtocolParams2::node_name)) {
            params.fromNode(node);
            tree_free(node);
        }
    }
    {
        // Keeps the editor's changed signal from marking freshly loaded values as an edit.
        const QSignalBlocker block(m_editor);
        m_editor->setParams(params);
    }
    m_receivingChanged = false;
    m_igmpChanged = false;
}

bool IpInputNetworkPage::canLeave()
{
    // Holds after abort() as well, until onBaudStop() has removed the thread.
    if (m_thread)
        return false;
    return DevicePage::canLeave();
}

DeviceAction* IpInputNetworkPage::createAction(int type, QString* error, QWidget** focus)
{
    if (type == Poll)
        return new IpInputBoard::ReadNetConfigAction(Poll);
    // Other types get no action; Defaults is handled by localAction() without the device.
    if (type != Write && type != WriteOnLeave)
        return nullptr;
    return actionOrError(
        [&]() -> DeviceAction* {
            // The unique_ptr frees the action if reading the editor throws; release() hands it to
            // the caller.
            auto action = std::make_unique<IpInputBoard::WriteNetConfigAction>(type);
            action->params = m_editor->params();
            action->writeParams = true;
            return action.release();
        },
        error, focus);
}

void IpInputNetworkPage::localAction(int type)
{
    if (type == Defaults)
        setReceivingDefaults();
}

void IpInputNetworkPage::actionDone(DeviceAction* action)
{
    if (named(action, IpInputBoard::ReadNetConfigAction::kName)) {
        auto* read = static_cast<IpInputBoard::ReadNetConfigAction*>(action);
        const QSignalBlocker block(m_editor);
        m_editor->setParams(read->params);
        m_state->showState(read->state);
    } else if (named(action, IpInputBoard::WriteNetConfigAction::kName)) {
        // The state on view was read under the old settings, so it is cleared rather than left
        // beside the new ones.
        m_state->clear();
    } else {
        // Other actions leave the editor and the change flags alone.
        return;
    }
    m_receivingChanged = false;
    m_igmpChanged = false;
    setChanged(false);
}

void IpInputNetworkPage::setReceivingChanged(bool changed)
{
    m_receivingChanged = changed;
    // Two flags feed one mark: when the receiving edit is undone, the page stays changed as long
    // as m_igmpChanged is set.
    setChanged(m_receivingChanged || m_igmpChanged);
}

void IpInputNetworkPage::setIgmpChanged()
{
    m_igmpChanged = true;
    setChanged(true);
}

void IpInputNetworkPage::setReceivingDefaults()
{
    // The signals are not blocked here, unlike when values are loaded: defaults count as an edit
    // that still has to be written.
    m_editor->setParams(Receiving::ProtocolParams2());
}

void IpInputNetworkPage::setIgmpDefaults() {}

void IpInputNetworkPage::writeIgmp() {}

void IpInputNetworkPage::readReceivingState()
{
    // Run here and now on a local action, so unsaved edits and the change flags stay as they are.
    // A failed read clears the view instead of leaving an old state.
    IpInputBoard::ReadNetConfigAction action(kOwnRead);
    if (action.readState(device()) != 0)
        m_state->clear();
    else
        m_state->showState(action.state);
}

void IpInputNetworkPage::readIgmp()
{
    Device* dev = device();
    IpInputBoard::ReadNetConfigAction action(kOwnRead);
    if (!dev || action.readIgmp(dev) != 0)
        return;
    tree_node* node = action.igmp.toNode();
    // The tree_ptr takes the node over, so there is no tree_free() here, unlike in
    // loadFromModel().
    if (node)
        dev->putSettingsNode(tree_ptr(node));
    m_igmpChanged = false;
    // Only the IGMP part was refreshed, so the mark stays if receiving edits are still open.
    setChanged(m_receivingChanged);
}

void IpInputNetworkPage::measureBaudrates()
{
    // A second click asks the running thread to stop. m_thread stays set until onBaudStop(), so no
    // second measurement can start meanwhile.
    if (m_thread) {
        m_thread->abort();
        return;
    }
    m_thread = new Receiving::ReceivingBaudMeasureThread(device(), kPort, this);
    // The connections come before start(), so that neither the started signal nor the first texts
    // are missed.
    connect(m_thread, &QThread::started, this, &IpInputNetworkPage::onBaudStart);
    connect(m_thread, &QThread::finished, this, &IpInputNetworkPage::onBaudStop);
    connect(m_thread, &Receiving::ReceivingBaudMeasureThread::readyRead, this,
            &IpInputNetworkPage::readBaudrate);
    connect(m_thread, &ProgressThread::progressTextChanged, m_info, &QLineEdit::setText);
    m_info->setText(QObject::tr("Подключение..."));
    m_thread->start();
}

void IpInputNetworkPage::onBaudStart()
{
    m_state->clear();
    // m_thread is set by now, so this turns the button's caption into the one that ends the
    // measurement.
    relang();
    emit baudrateStarted(true);
}

void IpInputNetworkPage::onBaudStop()
{
    Receiving::ReceivingBaudMeasureThread* thread = m_thread;
    if (!thread)
        return;
    const int code = thread->errorCode();
    // Cancelling is the user's own choice and not shown as an error; the line is just emptied.
    if (code != 0 && code != hek_err::CANCELLED)
        m_info->setText(thread->errorText());
    else
        m_info->clear();
    emit baudrateStarted(false);
    // Cleared before relang() below, which would otherwise keep the caption for a running
    // measurement.
    m_thread = nullptr;
    // Queued states and texts that are still on their way go with it.
    thread->disconnect(this);
    m_info->disconnect(thread);
    // QThread emits finished shortly before the thread has really ended, so it is waited for
    // before the delete.
    thread->wait();
    delete thread;
    relang();
}

void IpInputNetworkPage::readBaudrate()
{
    if (!m_thread)
        return;
    Receiving::ReceivingState state;
    // Several states may be waiting by the time the slot runs, so all are taken: the newest stays
    // on view, and a later call may find none.
    while (m_thread->takeState(state))
        m_state->showState(state);
}

}  // namespace IpInputBoardUi

namespace IpInputBoard {

// The device's pages are made here, beside their classes.
QList<DevicePage*> IpInputBoardOem::createPages(QWidget* parent)
{
    QList<DevicePage*> pages = CombinedPortDevice::createPages(parent);
    pages.append(new IpInputBoardUi::IpInputNetworkPage(this, parent));
    // masterPage() may give no page, which is then left out; the firmware page stays last either
    // way.
    if (DevicePage* page = masterPage(parent))
        pages.append(page);
    pages.append(new DeviceFirmwarePage2(this, parent));
    return pages;
}

}  // namespace IpInputBoard
