/*
 * Reads and writes the data port's network settings and its IGMP querier. The actions run worker
 * threads behind a progress dialog, one after the other, and return the dialog's code; the port
 * workers go through their ports and throw a CodeException at the first failed command. The values
 * travel in the port and igmp members of the actions' common base, from which store() puts them
 * into the device's settings.
 */
#include "streamer/device/streamer_netconfig.h"

#include "core/exception.h"
#include "core/tree_text.h"
#include "device/commands/payload_commands.h"
#include "device/io/sleep.h"
#include "device/model/device.h"
#include "gui_base/app_window.h"
#include "gui_base/progress_dialog.h"
#include "streamer/device/settings_store.h"

namespace Streaming {

namespace {

constexpr quint8 kDataPort = 0;

}  // namespace

StreamingPortConfigWriteThread::StreamingPortConfigWriteThread(quint32 serial, QObject* parent)
    : DevProgressThread(serial, true, parent)
{
    m_progressState.dialogWidth = DialogWidth;
    m_progressState.progressRange = 2;
}

void StreamingPortConfigWriteThread::setPortConfig(quint8 port, const StreamingPortConfig& config)
{
    m_configs.insert(port, config);
    // Counts the map's entries, so setting a port twice adds no step. With one port the range is
    // 3, and work() reaches 2: one step for the port and one for the restart wait.
    setProgressRange(int(m_configs.size()) + 2);
}

void StreamingPortConfigWriteThread::work(DeviceCommandProcessor* processor, bool)
{
    setProgressText(QCoreApplication::translate("QObject", "Сохранение настроек"));
    int progress = 0;
    for (auto at = m_configs.cbegin(); at != m_configs.cend(); ++at) {
        setProgressValue(++progress);
        QString error;
        if (const int code = devCmdSetStreamingPortConfig(processor, at.key(), at.value(), error))
            throw CodeException(error, code);
    }
    setProgressValue(++progress);
    setProgressText(Device::tr("Ожидание перезагрузки сетевого модуля"));
    // Holds the worker until the module is back, so that a following command, such as the IGMP
    // write, is not sent while nothing answers.
    sleepMs(RestartWaitMs);
}

StreamingPortConfigReadThread::StreamingPortConfigReadThread(quint32 serial, int portCount,
                                                             QObject* parent)
    : DevProgressThread(serial, true, parent)
{
    // Port numbers are quint8, so the count is held to 0..256: 300 gives ports 0 to 255, and a
    // negative count gives none.
    for (int port = 0; port < qBound(0, portCount, 256); ++port)
        m_ports.append(quint8(port));
    m_progressState.dialogWidth = StreamingPortConfigWriteThread::DialogWidth;
    m_progressState.progressRange = int(m_ports.size()) + 2;
}

void StreamingPortConfigReadThread::work(DeviceCommandProcessor* processor, bool)
{
    setProgressText(QCoreApplication::translate("QObject", "Чтение настроек"));
    int progress = 0;
    for (quint8 port : m_ports) {
        setProgressValue(++progress);
        Result result;
        QString error;
        if (const int code = devCmdGetStreamingPortConfig(processor, port, &result.config,
                                                          &result.linkState, error))
            throw CodeException(error, code);
        // Stored before the stop request is looked at, so a port that was read keeps its result.
        m_results.insert(port, result);
        if (isStopRequested())
            return;
    }
}

int NetConfig2Base::store(Device* device) const
{
    // No device counts as success with nothing stored.
    if (!device)
        return 0;
    storeSettingsNode(device, port);
    storeSettingsNode(device, igmp);
    return 0;
}

void WriteNetConfigAction::setPort(const StreamingPortConfig& config, bool write)
{
    port = config;
    // The flag governs only the sending; the values are kept either way, because store() puts both
    // parts into the settings.
    m_writePort = write;
}

void WriteNetConfigAction::setIgmp(const IgmpQuerierParams& params, bool write)
{
    igmp = params;
    m_writeIgmp = write;
}

int WriteNetConfigAction::write(quint32 serial)
{
    if (m_writePort) {
        StreamingPortConfigWriteThread thread(serial);
        thread.setPortConfig(kDataPort, port);
        if (const int code = runProgressDialog(thread, Device::tr("Применение параметров порта")))
            return code;
    }
    if (m_writeIgmp) {
        IgmpQuerierWriteThread thread(serial);
        thread.setParams(kDataPort, igmp);
        return runProgressDialog(thread, tr("Применение параметров IGMP"));
    }
    return 0;
}

int ReadNetConfigAction::readPort(quint32 serial)
{
    StreamingPortConfigReadThread thread(serial, 1);
    if (const int code = runProgressDialog(thread, Device::tr("Чтение параметров порта")))
        return code;
    // Copied out while the thread object still exists. After a failed read, port and linkState
    // keep their earlier values.
    const StreamingPortConfigReadThread::Result result = thread.result(kDataPort);
    port = result.config;
    linkState = result.linkState;
    return 0;
}

int ReadNetConfigAction::readIgmp(quint32 serial)
{
    IgmpQuerierReadThread thread(serial, 1);
    const int code = runProgressDialog(thread, tr("Чтение параметров IGMP"));
    if (code == 0)
        igmp = thread.result(kDataPort);
    return code;
}

int ReadNetConfigAction::read(quint32 serial)
{
    // A failed port read skips the querier, and igmp stays as it was.
    if (const int code = readPort(serial))
        return code;
    return readIgmp(serial);
}

}  // namespace Streaming
