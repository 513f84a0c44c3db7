/*
 * Runs the actions of the unit control board and of the two boards behind it. runAction()
 * recognises an action by its name before casting it; network and board reads and writes then run
 * in a worker thread under a modal progress dialog, and their results are taken from the thread
 * once the dialog returns. Board traffic is addressed to the master unit's serial plus the board's
 * port. actionFinished() turns a handled action into stored state: board parameters into settings,
 * a changed network address into connection parameters. Both boards share the same templates,
 * filled in with their record and action types.
 */
#include "tesk/units/tesk_devices.h"

#include <QCoreApplication>
#include <QDialog>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "device/commands/device_command_processor.h"
#include "device/io/net_io.h"
#include "device/model/control_port_config_action.h"
#include "device/model/device_page_makers.h"
#include "device/model/network_change.h"
#include "device/model/firmware_updater.h"
#include "device/widgets/device_network_page.h"
#include "gui_base/app_window.h"
#include "gui_base/msgbox.h"
#include "gui_base/progress_dialog.h"
#include "tesk/protocol/tesk_commands.h"
#include "tesk/units/board_params.h"
#include "tesk/units/tesk_threads.h"

namespace TeskDevices {

namespace {

// WriteOnLeave takes the same path as Write everywhere in these classes.
bool isWrite(int type)
{
    return type == DeviceAction::Write || type == DeviceAction::WriteOnLeave;
}

// Stands in for a type check before a static_cast, so each action class needs a name of its own. A
// null action matches nothing.
bool named(const DeviceAction* action, const char* name)
{
    return action && qstrcmp(action->name(), name) == 0;
}

// Runs the worker modally over the main window; the dialog's result.
int runDialog(ProgressThread* thread, const QString& title)
{
    // exec() blocks until the dialog closes, which is why callers can keep the thread as a local
    // and read its results on the next line.
    QWidget* window = AppWindow::get();
    ProgressDialog dialog(thread, title, window);
    dialog.center_over(window);
    return dialog.exec();
}

// Shows the error and gives the same code back, so a caller can report and return in one
// statement.
int refuse(int code)
{
    MsgBox::error(AppWindow::get(), deviceErrorText(code));
    return code;
}

// A board's read and write, the same for both kinds but for their records.
template <class Record, class Action>
int readBoard(Device* board, Action* action)
{
    // A board has no connection of its own, so without a master there is nothing to ask.
    Device* unit = board->master();
    if (!unit)
        return refuse(hek_err::DEVICE_NOT_FOUND);
    // The cast keeps the low byte only, so the port must be below 256: 258 would become 2.
    Tesk::GetConnectedParamsThread thread(unit->serial(), quint8(action->port()));
    runDialog(&thread, Device::tr("Чтение настроек устройства"));
    // A thread error is returned without a message box here; refuse() is for the errors found in
    // this function.
    if (const int code = thread.errorCode())
        return code;
    Record record;
    // Decoding goes into a local record first, so a reply of the wrong size leaves the action's
    // parameters as they were.
    if (!Record::decode(thread.record(), record))
        return refuse(hek_err::BAD_REPLY);
    action->params().setRecord(record);
    // Any nonzero alarm byte counts as an alarm: 4 gives Alarm just as 1 does.
    action->setAlarmState(record.alarm ? Tesk::AlarmState::Alarm : Tesk::AlarmState::None);
    return hek_err::OK;
}

template <class Record, class Action>
int writeBoard(Device* board, Action* action)
{
    // Reset before the first possible return, so a failed write can't leave the alarm state of an
    // earlier exchange.
    action->setAlarmState(Tesk::AlarmState::Unknown);
    Device* unit = board->master();
    if (!unit)
        return refuse(hek_err::DEVICE_NOT_FOUND);
    const Record request = action->params().record();
    Tesk::SetConnectedParamsThread thread(unit->serial(), quint8(action->port()));
    // The thread is addressed to the unit, while the request names the board by serial and kind.
    thread.setRequest(board->serial(), Tesk::boardKindOfHardwareType(board->hardwareType()),
                      request.encode());
    runDialog(&thread, Device::tr("Запись настроек устройства"));
    if (const int code = thread.errorCode())
        return code;
    Record readBack;
    // The read-back only supplies the alarm state. If it can't be decoded, the state stays Unknown
    // and the write still counts as done.
    if (Record::decode(thread.readBackRecord(), readBack))
        action->setAlarmState(readBack.alarm ? Tesk::AlarmState::Alarm : Tesk::AlarmState::None);
    return hek_err::OK;
}

// Casts the action once its name has matched, then picks the function by type: Poll reads, the two
// write types write. Another name or type gives NotHandled.
template <class Action>
int runBoardAction(Device* board, DeviceAction* action, int (*read)(Device*, Action*),
                   int (*write)(Device*, Action*))
{
    if (!named(action, Action::kName))
        return DeviceActionResult::NotHandled;
    auto* own = static_cast<Action*>(action);
    if (action->type() == DeviceAction::Poll)
        return read(board, own);
    if (isWrite(action->type()))
        return write(board, own);
    return DeviceActionResult::NotHandled;
}

// Saves the parameters of a finished read or write as the board's settings. True means they were
// stored: putSettingsNode() returned 0.
template <class Action>
bool storeBoardParams(Device* board, DeviceAction* action)
{
    if (!named(action, Action::kName))
        return false;
    const int type = action->type();
    if (type != DeviceAction::Poll && !isWrite(type))
        return false;
    tree_node* node = static_cast<Action*>(action)->params().toNode();
    return node && board->putSettingsNode(tree_ptr(node)) == 0;
}

}  // namespace

IoParamMap UnitControlBoardIoInfo::defaultIoParams(const QString& type) const
{
    // Only udp has defaults; another type gets an empty map.
    if (type != QLatin1String("udp"))
        return {};
    IoParamMap map;
    map.insert(QLatin1String(IoParamKey::ioType), QStringLiteral("udp"));
    map.insert(QLatin1String(IoParamKey::port), QString::number(UdpIo::DevicePort));
    return map;
}

// ---- UnitControlBoard ----

UnitControlBoard::UnitControlBoard(HardwareType type, quint32 serial, tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString UnitControlBoard::classTypeName() { return Device::tr("Unit control board"); }

QSharedPointer<FirmwareUpdater> UnitControlBoard::createFirmwareUpdater()
{
    return QSharedPointer<FirmwareUpdater>(new NoFirmwareUpdater);
}

QList<DevicePage*> UnitControlBoard::createPages(QWidget* parent)
{
    QList<DevicePage*> pages;
    pages.append(new DeviceNetworkPage(this, DeviceNetworkPage::MacReadOnly
                                                 | DeviceNetworkPage::DefaultsClear, parent));
    // This page comes from a maker found by key. If make() gives null, the unit is left with the
    // network page alone.
    if (DevicePage* page = DevicePageMakers::make(kMasterConfigPageKey, this, parent))
        pages.append(page);
    return pages;
}

int UnitControlBoard::runAction(DeviceAction* action)
{
    // type() is read below before named() could catch a null action.
    if (!action)
        return DeviceActionResult::NotHandled;
    const int type = action->type();
    if (named(action, ControlPortConfigAction::kName)) {
        auto* network = static_cast<ControlPortConfigAction*>(action);
        if (type == DeviceAction::Poll)
            return readNetworkSettings(network->mutableConfig());
        // Passes the action's own config by reference, so the port forced in
        // writeNetworkSettings() is also seen by actionFinished(). The config must not be null
        // here, while the read accepts null.
        if (isWrite(type))
            return writeNetworkSettings(*network->mutableConfig());
        return DeviceActionResult::NotHandled;
    }
    // Both name and type must match; the action then does its own work, given only the unit's
    // serial.
    if (named(action, Tesk::MasterConfigReadAction::kName) && type == DeviceAction::SearchSlaves)
        return static_cast<Tesk::MasterConfigReadAction*>(action)->run(serial());
    return DeviceActionResult::NotHandled;
}

bool UnitControlBoard::actionFinished(DeviceAction* action, bool executed)
{
    // The base goes first, and its result is returned in every case. Only a handled network write
    // goes on to the connection update.
    const bool handled = Device::actionFinished(action, executed);
    if (!handled || !named(action, ControlPortConfigAction::kName) || !isWrite(action->type()))
        return handled;
    // The unit takes requests on its fixed UDP port, wherever the connection went before.
    auto* network = static_cast<ControlPortConfigAction*>(action);
    if (network->connIoChanges()) {
        // An empty result leaves the current connection parameters in place.
        if (const std::optional<IoParamMap> next = connectionAfterNetworkChange(
                directIoTypes(), ioParams(), network->config().ip, 0, kUnitUdpPort))
            setIoParams(*next);
    }
    return handled;
}

int UnitControlBoard::applyNetworkChange(DeviceCommandProcessor* processor, bool, QString& error)
{
    if (!processor)
        return hek_err::BAD_ARGUMENT;
    // close() is called even when open() fails. The code from open() is the result unless close()
    // throws a CodeException, whose code and message then replace it.
    const int code = processor->open(false, error);
    try {
        processor->close(true);
    } catch (const CodeException& e) {
        error = e.message();
        return e.code;
    }
    return code;
}

int UnitControlBoard::readNetworkSettings(ControlPortConfig* config)
{
    Tesk::ControlPortConfigReadThread thread(serial());
    // Anything but Accepted counts as cancelled, and the thread's error code is not looked at.
    if (runDialog(&thread, Device::tr("Получение сетевых настроек устройства")) != QDialog::Accepted)
        return DeviceActionResult::Cancelled;
    if (thread.errorCode() == hek_err::OK && config) {
        *config = thread.config();
        // Set after the copy, which would otherwise overwrite it. With a null config the read
        // still runs and only its code is returned.
        config->port.setValue(kUnitUdpPort);
    }
    return thread.errorCode();
}

int UnitControlBoard::writeNetworkSettings(ControlPortConfig& config)
{
    // The unit listens on its fixed port whatever the form says; the port is not sent.
    config.port.setValue(kUnitUdpPort);
    // The thread gets a pointer to the caller's config, which must stay alive until the dialog
    // returns.
    Tesk::ControlPortConfigWriteThread thread(serial(), &config);
    thread.setSkipCheckStep(true);
    runDialog(&thread, Device::tr("Изменение сетевых настроек устройства"));
    return thread.errorCode();
}

// ---- SweepOscillatorV63Board ----

SweepOscillatorV63Board::SweepOscillatorV63Board(HardwareType type, quint32 serial,
                                                 tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString SweepOscillatorV63Board::classTypeName() { return Device::tr("Sweep oscillator V-63"); }

QSharedPointer<FirmwareUpdater> SweepOscillatorV63Board::createFirmwareUpdater()
{
    return QSharedPointer<FirmwareUpdater>(new NoFirmwareUpdater);
}

int SweepOscillatorV63Board::readSettings(Tesk::SweepOscillatorBoardAction* action)
{
    // The record type can't be deduced from the arguments, so it is named; the action type follows
    // from the pointer.
    return readBoard<Tesk::SweepOscillatorBoardRecord>(this, action);
}

int SweepOscillatorV63Board::writeSettings(Tesk::SweepOscillatorBoardAction* action)
{
    return writeBoard<Tesk::SweepOscillatorBoardRecord>(this, action);
}

int SweepOscillatorV63Board::runAction(DeviceAction* action)
{
    // The action type must be given explicitly: a lambda doesn't convert to a function pointer
    // while that type is still being deduced. The downcasts hold because the device passed in is
    // this object.
    return runBoardAction<Tesk::SweepOscillatorBoardAction>(
        this, action,
        [](Device* d, Tesk::SweepOscillatorBoardAction* a) {
            return static_cast<SweepOscillatorV63Board*>(d)->readSettings(a);
        },
        [](Device* d, Tesk::SweepOscillatorBoardAction* a) {
            return static_cast<SweepOscillatorV63Board*>(d)->writeSettings(a);
        });
}

bool SweepOscillatorV63Board::actionFinished(DeviceAction* action, bool)
{
    // Unlike the unit, this doesn't call Device::actionFinished(): the result depends only on
    // storing the parameters.
    return storeBoardParams<Tesk::SweepOscillatorBoardAction>(this, action);
}

// ---- RfOutputBoard ----

RfOutputBoard::RfOutputBoard(HardwareType type, quint32 serial, tree_node* settings)
    : DeviceMixinFullT(type, serial, settings)
{
}

QString RfOutputBoard::classTypeName() { return Device::tr("RF output board V-63"); }

QSharedPointer<FirmwareUpdater> RfOutputBoard::createFirmwareUpdater()
{
    return QSharedPointer<FirmwareUpdater>(new NoFirmwareUpdater);
}

int RfOutputBoard::readSettings(Tesk::RfOutputBoardAction* action)
{
    return readBoard<Tesk::RfOutputBoardRecord>(this, action);
}

int RfOutputBoard::writeSettings(Tesk::RfOutputBoardAction* action)
{
    return writeBoard<Tesk::RfOutputBoardRecord>(this, action);
}

int RfOutputBoard::runAction(DeviceAction* action)
{
    // Same dispatch as the sweep oscillator, with this board's action type; an action made for the
    // other board fails the name test and is not handled.
    return runBoardAction<Tesk::RfOutputBoardAction>(
        this, action,
        [](Device* d, Tesk::RfOutputBoardAction* a) {
            return static_cast<RfOutputBoard*>(d)->readSettings(a);
        },
        [](Device* d, Tesk::RfOutputBoardAction* a) {
            return static_cast<RfOutputBoard*>(d)->writeSettings(a);
        });
}

bool RfOutputBoard::actionFinished(DeviceAction* action, bool)
{
    // After a poll this stores the values just read, after a write the values that were requested,
    // since the read-back record is not copied into the parameters.
    return storeBoardParams<Tesk::RfOutputBoardAction>(this, action);
}

}  // namespace TeskDevices
