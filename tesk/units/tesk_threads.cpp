/*
 * Runs blocking exchanges with a device on worker threads, so that progress, cancelling and errors
 * all pass through the thread object. The base run() copies the link parameters under a short
 * lease, opens the protocol link and passes it to the subclass's work() with progress already at
 * 1. A subclass sends commands, casts each answer to the expected type and stores the result in
 * members, which callers read once the thread has ended. Failures travel as exceptions up to
 * run(), which turns them into the thread's error. A stop request is only polled between steps, so
 * an exchange or sleep in progress finishes first.
 */
#include "tesk/units/tesk_threads.h"

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/io/device_io.h"
#include "device/io/serial_io.h"
#include "device/io/sleep.h"
#include "device/model/device.h"
#include "device/model/device_manager.h"
#include "gui_base/app_window.h"
#include "gui_base/progress_dialog.h"
#include "tesk/protocol/tesk_protocol.h"

namespace Tesk {

namespace {

// The ranges count the steps that work() reports, including the one for connecting, so adding or
// removing a setProgressValue call means changing the matching range.
constexpr int kConnectedReadRange = 3;
constexpr int kConnectedWriteRange = 4;
constexpr int kMasterReadRange = 10;
constexpr int kNetworkReadRange = 2;
constexpr int kNetworkWriteRange = 7;
constexpr int kNetworkWriteSkipRange = 2;
constexpr int kFinalPauseMs = 200;

// The reference points into the object owned by the given pointer, so the caller must keep that
// pointer alive while using it. A null answer also ends in BAD_REPLY, because dynamic_cast of null
// gives null.
template <class Answer>
const Answer& answerAs(const std::unique_ptr<Command>& answer)
{
    const auto* typed = dynamic_cast<const Answer*>(answer.get());
    if (!typed)
        throw CodeException(deviceErrorText(hek_err::BAD_REPLY), hek_err::BAD_REPLY);
    return *typed;
}

// Compares the address inside the answer with the serial that was asked, so that a reply from
// another unit is not stored as this one's.
void checkUnit(const GetConnectedParamsAnswer& answer, quint32 serial)
{
    if (answer.address() != serial)
        throw CodeException(deviceErrorText(hek_err::SERIAL_MISMATCH), hek_err::SERIAL_MISMATCH);
}

}  // namespace

// ---- DeviceThread ----

DeviceThread::DeviceThread(quint32 serial, QObject* parent)
    : ProgressThread(parent), m_serial(serial)
{
    // A default for the connecting step alone; the subclasses here replace the range in their
    // constructors.
    m_progressState.progressRange = 1;
    m_progressState.canCancel = true;
}

DeviceManager* DeviceThread::manager() const
{
    return m_manager ? m_manager : DeviceManager::instance();
}

// A subclass that overrides this changes how run() opens the link, without touching run() itself.
int DeviceThread::connectFlags() const
{
    return DeviceProtocolV2::OpenFlag | DeviceProtocolV2::CheckIdentityFlag;
}

// Zero is refused before the manager is asked. The text given to the user names the bad
// parameters, while the code is NO_CONNECTION, the same as for a link that fails to open.
std::unique_ptr<DeviceProtocolV2> DeviceThread::connectDevice(int flags)
{
    if (m_serial == 0)
        throw CodeException(deviceErrorText(hek_err::BAD_CONNECTION_PARAMS), hek_err::NO_CONNECTION);
    int hardwareType = 0;
    IoParamMap params;
    {
        // The lease lasts only for this block. Hardware type and parameters are copied out so that
        // the slow opening below does not keep the device locked.
        DeviceLocker lease(manager(), m_serial);
        if (!lease)
            throw Exception(deviceErrorText(hek_err::DEVICE_NOT_FOUND));
        hardwareType = lease.device()->hardwareType();
        params = lease.device()->ioParams();
    }
    // A null result without an exception means a stop, and run() tells the two apart in this way.
    if (isStopRequested())
        return nullptr;
    setProgressText(tr("Подключение к %1...").arg(DeviceIo::describeParams(params)));
    int code = hek_err::OK;
    QString error;
    std::unique_ptr<DeviceProtocolV2> protocol =
        openProtocolLink(2, m_serial, hardwareType, flags, params, code, error);
    if (!protocol)
        throw CodeException(error, hek_err::NO_CONNECTION);
    return protocol;
}

std::unique_ptr<Command> DeviceThread::exchange(DeviceProtocolV2& protocol, const Command& command)
{
    return protocol.executeRead(command);
}

void DeviceThread::run()
{
    // An exception must not leave a QThread's run(), as that would terminate the program. The
    // protocol object lives inside the try block, so it is already destroyed when the error is
    // recorded.
    try {
        std::unique_ptr<DeviceProtocolV2> protocol = connectDevice(connectFlags());
        if (protocol && !isStopRequested()) {
            setProgressValue(1);
            work(*protocol, 1);
        }
    } catch (...) {
        setErrorFromException(std::current_exception());
    }
}

// ---- GetConnectedParamsThread ----

GetConnectedParamsThread::GetConnectedParamsThread(quint32 unitSerial, quint8 port, QObject* parent)
    : DeviceThread(unitSerial, parent), m_port(port)
{
    m_progressState.progressRange = kConnectedReadRange;
}

// Leaves out the identity check on opening; checkUnit() in work() then compares the address in the
// answer with the unit's serial.
int GetConnectedParamsThread::connectFlags() const
{
    return DeviceProtocolV2::OpenFlag;
}

void GetConnectedParamsThread::work(DeviceProtocolV2& protocol, int step)
{
    setProgressText(tr("Чтение настроек устройства"));
    const std::unique_ptr<Command> answer =
        exchange(protocol, GetConnectedParamsCommand(serial(), m_port));
    setProgressValue(step + 1);
    // Type and address are checked before any member is assigned, so a bad reply leaves the
    // earlier values untouched.
    const auto& connected = answerAs<GetConnectedParamsAnswer>(answer);
    checkUnit(connected, serial());
    m_boardKind = normalBoardKind(connected.boardKind());
    m_boardSerial = connected.serial();
    m_record = connected.paramsData();
}

// ---- SetConnectedParamsThread ----

SetConnectedParamsThread::SetConnectedParamsThread(quint32 unitSerial, quint8 port, QObject* parent)
    : DeviceThread(unitSerial, parent), m_port(port)
{
    m_progressState.progressRange = kConnectedWriteRange;
}

// Call this before starting the thread, as work() reads these members without a lock. The m_serial
// set here is the board's and hides the private one of the base, so serial() still returns the
// unit's.
void SetConnectedParamsThread::setRequest(quint32 boardSerial, quint16 boardKind,
                                          const QByteArray& record)
{
    m_serial = boardSerial;
    m_kind = boardKind;
    m_record = record;
}

void SetConnectedParamsThread::work(DeviceProtocolV2& protocol, int step)
{
    // Clears the read-back values first, so a stop or an error later on leaves them empty instead
    // of showing those of an earlier run.
    m_readSerial = 0;
    m_readKind = BoardKind::Unknown;
    m_readRecord.clear();
    SetConnectedParamsCommand write(serial(), m_port);
    write.setParams(m_serial, m_kind, m_record);
    protocol.executeWrite(write);
    setProgressValue(step + 1);
    // The write has already been sent at this point; stopping skips the read-back but does not
    // undo it.
    if (isStopRequested())
        return;
    setProgressText(tr("Ожидание применения настроек..."));
    sleepMs(ApplyDelayMs);
    setProgressValue(step + 2);
    if (isStopRequested())
        return;
    setProgressText(tr("Чтение настроек устройства"));
    const std::unique_ptr<Command> answer =
        exchange(protocol, GetConnectedParamsCommand(serial(), m_port));
    setProgressValue(step + 3);
    const auto& connected = answerAs<GetConnectedParamsAnswer>(answer);
    checkUnit(connected, serial());
    m_readKind = normalBoardKind(connected.boardKind());
    m_readSerial = connected.serial();
    m_readRecord = connected.paramsData();
}

// ---- MasterConfigReadThread ----

MasterConfigReadThread::MasterConfigReadThread(quint32 unitSerial, QObject* parent)
    : DeviceThread(unitSerial, parent)
{
    m_progressState.progressRange = kMasterReadRange;
}

void MasterConfigReadThread::work(DeviceProtocolV2& protocol, int step)
{
    m_config.clear();
    setProgressText(tr("Чтение конфигурации портов"));
    if (isStopRequested())
        return;
    const std::unique_ptr<Command> status = exchange(protocol, GetStatusCommand(serial()));
    setProgressValue(step + 1);
    const quint16 mask = answerAs<GetStatusAnswer>(status).portMask();
    SlaveConfig config;
    // Bit n of the mask stands for port n: a mask of 0x05 queries ports 0 and 2 and leaves the
    // others out of the map. A stop ends the loop early and keeps the ports found so far.
    for (int port = 0; port < kUnitPortCount && !isStopRequested(); ++port) {
        if (mask & (1u << port)) {
            const std::unique_ptr<Command> answer =
                exchange(protocol, GetConnectedParamsCommand(serial(), quint8(port)));
            const auto& connected = answerAs<GetConnectedParamsAnswer>(answer);
            SlaveRecord record;
            record.type = hardwareTypeOfBoardKind(connected.boardKind());
            record.serial = connected.serial();
            record.hasSerial = true;
            record.ioParams = OnboardNoParamsIo::makeParams(port);
            config.insert(port, record);
        }
        // Advances for empty ports too, so the bar does not depend on how many boards are present.
        // With step 1, port 0 gives 3, following the 2 set after the status.
        setProgressValue(step + port + 2);
    }
    m_config = config;
}

// The dialog is declared after the thread and so is destroyed before it. On any code but OK,
// m_config keeps what the last successful run stored.
int MasterConfigReadAction::run(quint32 unitSerial)
{
    MasterConfigReadThread thread(unitSerial);
    ProgressDialog dialog(&thread, MasterConfigReadThread::tr("Чтение конфигурации портов"));
    dialog.center_over(AppWindow::get());
    dialog.exec();
    const int code = thread.errorCode();
    if (code == hek_err::OK)
        m_config = thread.config();
    return code;
}

// ---- ControlPortConfigReadThread ----

ControlPortConfigReadThread::ControlPortConfigReadThread(quint32 serial, QObject* parent)
    : DeviceThread(serial, parent)
{
    m_progressState.progressRange = kNetworkReadRange;
}

void ControlPortConfigReadThread::work(DeviceProtocolV2& protocol, int step)
{
    if (isStopRequested())
        return;
    setProgressText(tr("Чтение настроек"));
    const std::unique_ptr<Command> answer = exchange(protocol, GetNetworkParamsCommand(serial()));
    setProgressValue(step + 1);
    const auto& network = answerAs<GetNetworkParamsAnswer>(answer);
    ControlPortConfig config;
    config.ip.setValue(network.ipAddress());
    config.mask.setValue(network.subnetMask());
    config.gw.setValue(network.gateway());
    config.mac.setValue(network.macAddress());
    // No port is taken from the answer, so the field is set to 0 explicitly.
    config.port.setValue(0);
    m_config = config;
}

// ---- ControlPortConfigWriteThread ----

ControlPortConfigWriteThread::ControlPortConfigWriteThread(quint32 serial,
                                                           const ControlPortConfig* config,
                                                           QObject* parent)
    : DeviceThread(serial, parent), m_config(config)
{
    m_progressState.progressRange = kNetworkWriteRange;
}

// Ignored while the thread runs, since work() reads the delay without a lock.
void ControlPortConfigWriteThread::setStepDelay(int ms)
{
    if (!isRunning())
        m_stepDelayMs = ms;
}

void ControlPortConfigWriteThread::setSkipCheckStep(bool skip)
{
    if (isRunning())
        return;
    m_skipCheck = skip;
    // Without the check only connecting and writing are counted, which makes 2 steps in place of
    // 7.
    setProgressRange(skip ? kNetworkWriteSkipRange : kNetworkWriteRange);
}

void ControlPortConfigWriteThread::work(DeviceProtocolV2& protocol, int step)
{
    if (!m_config)
        throw CodeException(deviceErrorText(hek_err::BAD_ARGUMENT), hek_err::BAD_ARGUMENT);
    SetNetworkParamsCommand write;
    write.setAddress(serial());
    write.setIpAddress(m_config->ip.value());
    write.setSubnetMask(m_config->mask.value());
    write.setGateway(m_config->gw.value());
    if (isStopRequested())
        return;
    setProgressText(tr("Сохранение настроек"));
    protocol.executeWrite(write);
    // Runs from 2 after the write to 3 after the wait and 4 to 6 over the three passes; the
    // closing call sets 7.
    int value = step + 1;
    setProgressValue(value);
    if (m_skipCheck)
        return;
    setProgressText(tr("Ожидание перезагрузки сетевого модуля"));
    sleepMs(m_stepDelayMs);
    setProgressValue(++value);
    if (isStopRequested())
        return;
    setProgressText(tr("Проверка сохранённых настроек"));
    // A matching answer does not end the loop: each pass that gets a reply must match. A timeout
    // uses up a pass without failing, so a unit that stays silent throughout ends with no error,
    // while any other code is rethrown.
    for (int pass = 0; pass < ReadBackPasses; ++pass) {
        if (isStopRequested())
            return;
        std::unique_ptr<Command> answer;
        try {
            answer = exchange(protocol, GetNetworkParamsCommand(serial()));
        } catch (const CodeException& e) {
            if (e.code != hek_err::REPLY_TIMEOUT)
                throw;
            // The unit may be restarting, or already answer at its new address.
            setProgressValue(++value);
            sleepMs(m_stepDelayMs);
            continue;
        }
        setProgressValue(++value);
        const auto& network = answerAs<GetNetworkParamsAnswer>(answer);
        ControlPortConfig read;
        read.ip.setValue(network.ipAddress());
        read.mask.setValue(network.subnetMask());
        read.gw.setValue(network.gateway());
        read.mac.setValue(network.macAddress());
        // The port is copied from the requested configuration because the answer supplies none
        // here; otherwise it could make the comparison fail by itself.
        read.port.setValue(m_config->port.value());
        if (read != *m_config)
            throw CodeException(tr("Не удалось изменить настройки устройства"),
                                hek_err::SETTINGS_NOT_CHANGED);
    }
    setProgressValue(kNetworkWriteRange);
    sleepMs(kFinalPauseMs);
}

}  // namespace Tesk
