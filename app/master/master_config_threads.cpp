/*
 * Moves a master's per-port configuration between the device and the program. Two worker threads
 * issue the device commands, and each is run under a modal progress dialog whose result is weighed
 * together with the thread's error code. The runner builds on them: a read hands the port count
 * and decoded configuration to the action, while a write first reads what the device holds,
 * encodes the new blocks against the real port count, asks the user if something would be
 * replaced, and then starts the write thread. A code of 0 means success throughout.
 */
#include "app/master/master_config_threads.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMessageBox>

#include <memory>

#include "app/master/device_master_config_page.h"
#include "app/master/device_master_summary.h"
#include "app/master/tesk_master_config_page.h"
#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/commands/device_command_processor.h"
#include "device/commands/master_port_commands.h"
#include "device/model/device.h"
#include "device/model/device_page_makers.h"
#include "gui_base/app_window.h"
#include "gui_base/msgbox.h"
#include "gui_base/progress_dialog.h"
#include "tesk/units/tesk_devices.h"

namespace {

// Blocks until the dialog closes. The main window may be null, in which case the dialog has no
// parent and is not centred.
int runDialog(ProgressThread* thread, const QString& title)
{
    QWidget* parent = AppWindow::get();
    ProgressDialog dialog(thread, title, parent);
    if (parent)
        dialog.center_over(parent);
    return dialog.exec();
}

}  // namespace

MasterConfigReadThread::MasterConfigReadThread(quint32 masterSerial, QObject* parent)
    : DevProgressThread(masterSerial, true, parent)
{
    m_progressState.canCancel = true;
}

// The port count comes first because it bounds both the loop and the progress range. A stop
// request is looked at before the first command and before each port, so a command under way is
// finished and the blocks gathered so far stay in m_blocks.
void MasterConfigReadThread::work(DeviceCommandProcessor* processor, bool)
{
    setProgressText(QCoreApplication::translate("MasterConfig", "Чтение конфигурации портов"));
    if (isStopRequested())
        return;
    MasterGetPortCountCmd count;
    processor->executeRead(count);
    m_portCount = count.count();
    setProgressValue(0);
    setProgressRange(m_portCount);
    for (int port = 0; port < m_portCount && !isStopRequested(); ++port) {
        QByteArray block;
        MasterGetUserDataCmd read(quint8(port), &block);
        processor->executeRead(read);
        // A port without data leaves no key, so a missing key marks it, not an empty value. With
        // three ports of which port 1 returns nothing, the map holds keys 0 and 2.
        if (!block.isEmpty())
            m_blocks.insert(port, block);
        setProgressValue(port);
    }
}

MasterConfigWriteThread::MasterConfigWriteThread(quint32 masterSerial,
                                                 const QMap<int, QByteArray>& blocks,
                                                 QObject* parent)
    : DevProgressThread(masterSerial, true, parent), m_blocks(blocks)
{
    m_progressState.canCancel = false;
    // One step for the start, one per block and one for the size query: three blocks give 5.
    // work() counts from 1, shows 2 after the size query and 3, 4 and 5 after the writes.
    m_progressState.progressRange = 1 + int(blocks.size()) + 1;
}

void MasterConfigWriteThread::work(DeviceCommandProcessor* processor, bool)
{
    int progress = 1;
    setProgressText(QCoreApplication::translate("MasterConfig", "Чтение конфигурации портов"));
    MasterGetUserDataSizeCmd size;
    processor->executeRead(size);
    setProgressValue(++progress);
    if (isStopRequested())
        return;
    const int blockSize = size.size();
    // This pass ends before the first write, so an oversized block throws while the device still
    // has its old data. With a block size of 4, an empty block becomes four zero bytes, a 3-byte
    // one stays as it is and a 5-byte one throws. The thread edits its own map, not the caller's.
    for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it) {
        if (it->isEmpty())
            *it = QByteArray(blockSize, '\0');
        else if (it->size() > blockSize)
            throw CodeException(internalErrorText(kMasterConfigTooBig),
                                hek_err::DATA_TOO_LONG);
    }
    setProgressText(QCoreApplication::translate("MasterConfig", "Запись конфигурации портов"));
    for (auto it = m_blocks.constBegin(); it != m_blocks.constEnd() && !isStopRequested(); ++it) {
        MasterSetUserDataCmd write(quint8(it.key()), it.value());
        processor->executeWrite(write);
        setProgressValue(++progress);
    }
}

MasterConfigReading readMasterConfig(quint32 masterSerial)
{
    MasterConfigReading out;
    MasterConfigReadThread thread(masterSerial);
    const int result = runDialog(&thread, QCoreApplication::translate("MasterConfig", "Чтение конфигурации портов"));
    out.code = thread.errorCode();
    // A dialog that was not accepted although the thread reports no error counts as cancelled, so
    // a partly filled block map is not decoded as if it were complete.
    if (out.code == 0 && result != QDialog::Accepted)
        out.code = hek_err::ACTION_CANCELLED;
    if (out.code != 0)
        return out;
    out.portCount = thread.portCount();
    out.config = decodeSlaveConfig(thread.blocks());
    return out;
}

// Checks each key before encoding, so on refusal `blocks` stays as the caller passed it. With 16
// board ports, key 15 passes and key 16 is refused; a page of 32 ports is then encoded for 16.
int masterConfigBlocks(const SlaveConfig& config, int pagePorts, int boardPorts,
                       QMap<int, QByteArray>& blocks)
{
    for (auto it = config.constBegin(); it != config.constEnd(); ++it)
        if (it.key() < 0 || it.key() >= boardPorts)
            return hek_err::DATA_TOO_LONG;
    blocks = encodeSlaveConfig(config, qMin(pagePorts, boardPorts));
    return 0;
}

MasterConfigShellRunner& MasterConfigShellRunner::instance()
{
    static MasterConfigShellRunner runner;
    return runner;
}

// The action may be null: the device is still read and the code returned. After a failed or
// cancelled read the action gets no result.
int MasterConfigShellRunner::readConfig(quint32 masterSerial, DeviceMasterConfigReadAction* action)
{
    const MasterConfigReading read = readMasterConfig(masterSerial);
    if (read.code == 0 && action)
        action->setResult(read.portCount, read.config);
    return read.code;
}

int MasterConfigShellRunner::writeConfig(quint32 masterSerial,
                                         DeviceMasterConfigWriteAction* action)
{
    if (!action)
        return hek_err::BAD_ARGUMENT;
    // Needed before encoding: the port count limits the blocks, and the configuration held decides
    // whether the user is asked. A failed or cancelled read ends the write here.
    const MasterConfigReading held = readMasterConfig(masterSerial);
    if (held.code != 0)
        return held.code;
    QMap<int, QByteArray> blocks;
    if (masterConfigBlocks(action->config(), action->portCount(), held.portCount, blocks) != 0) {
        MsgBox::error(AppWindow::get(), internalErrorText(kMasterConfigTooBig));
        return hek_err::DATA_TOO_LONG;
    }
    // A device with an empty configuration is written without asking. An identical configuration
    // needs a Yes to the question, a different one needs the side-by-side dialog accepted;
    // otherwise `write` stays false and the device is not changed.
    if (!held.config.isEmpty()) {
        bool write = false;
        if (held.config == action->config()) {
            write = MsgBox::questionYesNo(
                        AppWindow::get(),
                        QCoreApplication::translate("MasterConfig", "Устройство уже содержит такую-же конфигурацию! Записать всё равно?"),
                        MsgBox::ResultNo) == MsgBox::ResultYes;
        } else {
            DeviceMasterCompareDialog dialog(action->portCount(), QCoreApplication::translate("MasterConfig", "Подтвердите изменения"),
                                             AppWindow::get());
            dialog.setMessage(
                QStringLiteral("<b>%1</b><br>%2")
                    .arg(QCoreApplication::translate("MasterConfig", "Внимание! Устройство уже содержит сохранённую конфигурацию портов!"),
                         QCoreApplication::translate("MasterConfig", "Вы действительно хотите записать новую конфигурацию в устройство?")),
                QMessageBox::Warning);
            dialog.setLeftTitle(QCoreApplication::translate("MasterConfig", "Конфигурация в устройстве"));
            dialog.setRightTitle(QCoreApplication::translate("MasterConfig", "Новая конфигурация"));
            dialog.setLeftConfig(held.config);
            dialog.setRightConfig(action->config());
            if (AppWindow::get())
                dialog.center_over(AppWindow::get());
            write = dialog.exec() == QDialog::Accepted;
        }
        if (!write)
            return hek_err::ACTION_CANCELLED;
    }
    MasterConfigWriteThread thread(masterSerial, blocks);
    const int result = runDialog(&thread, QCoreApplication::translate("MasterConfig", "Запись конфигурации портов"));
    const int code = thread.errorCode();
    // An error from the thread takes precedence over the dialog's result, so a failure is not
    // reported as a cancellation.
    if (code == 0 && result != QDialog::Accepted)
        return hek_err::ACTION_CANCELLED;
    return code;
}

namespace {

DevicePage* makeMasterPage(Device* device, QWidget* parent)
{
    return device ? new DeviceMasterConfigPage(device->slavePortCount(), device, parent) : nullptr;
}

}  // namespace

void installMasterConfigHooks()
{
    // The runner is a function-local static, so the installed pointer stays valid until static
    // objects are destroyed at exit.
    MasterConfigRunner::install(&MasterConfigShellRunner::instance());
    DevicePageMakers::registerMaker(DevicePageKey::Master, &makeMasterPage);
    DevicePageMakers::registerMaker(TeskDevices::kMasterConfigPageKey, &makeTeskMasterConfigPage);
}
