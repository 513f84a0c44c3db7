/*
 * Runs a firmware update on a worker thread and relays what the updater reports to the progress
 * dialog. The constructor picks the updater, copies its progress layout and wires its signals.
 * run() then makes the one call that does the update and turns exceptions into a stored error.
 */
#include "device/firmware/device_firmware_thread.h"

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/model/firmware_updater.h"
#include "device/firmware/firmware_file.h"
#include "device/io/sleep.h"
#include "device/model/device.h"

DeviceFirmwareThread::DeviceFirmwareThread(Device* device, const FirmwareFile* file,
                                           QObject* parent)
    : ProgressThread(parent), m_file(file)
{
    if (device)
        m_updater = device->createFirmwareUpdater();
    // From here on m_updater is not null, so the code below and run() use it without a check.
    if (!m_updater)
        m_updater.reset(new NoFirmwareUpdater);

    const ProgressLayout layout = m_updater->progressLayout();
    m_progressState.dialogWidth = 380;
    m_progressState.canCancel = false;
    m_progressState.progressRange = layout.range;
    m_progressState.summaryRange = layout.summaryRange;
    m_progressState.hasSummary = layout.summaryShown;

    // The updater runs on the worker thread: direct connections keep its reports in order and
    // make the restart wait happen inside run().
    FirmwareUpdater* u = m_updater.data();
    const auto direct = Qt::DirectConnection;
    connect(u, &FirmwareUpdater::progressRange, this, &ProgressThread::progressRangeChanged, direct);
    connect(u, &FirmwareUpdater::progressValue, this, &ProgressThread::progressValueChanged, direct);
    connect(u, &FirmwareUpdater::progressText, this, &ProgressThread::progressTextChanged, direct);
    connect(u, &FirmwareUpdater::progress, this, &ProgressThread::progressChanged, direct);
    connect(u, &FirmwareUpdater::totalRange, this, &ProgressThread::summaryProgressRangeChanged,
            direct);
    connect(u, &FirmwareUpdater::totalValue, this, &ProgressThread::summaryProgressValueChanged,
            direct);
    connect(u, &FirmwareUpdater::totalText, this, &ProgressThread::summaryProgressTextChanged,
            direct);
    connect(u, &FirmwareUpdater::total, this, &ProgressThread::summaryProgressChanged, direct);
    connect(u, &FirmwareUpdater::needDelay, this, &DeviceFirmwareThread::doSleep, direct);
}

DeviceFirmwareThread::~DeviceFirmwareThread()
{
    // The members are destroyed after this body, so run() must have finished with the updater and
    // the file by then.
    wait();
}

void DeviceFirmwareThread::doSleep(int ms)
{
    if (ms > 0)
        sleepMs(ms);
}

void DeviceFirmwareThread::run()
{
    // No exception may leave run(): one that escapes a thread's run function ends the program.
    try {
        if (!m_file)
            throw CodeException(deviceErrorText(hek_err::BAD_ARGUMENT), hek_err::BAD_ARGUMENT);
        m_updater->update(*m_file);
    } catch (const CodeException& e) {
        setError(e.code, e.message());
    } catch (...) {
        // Other exceptions lose their own text here and are shown as the unspecified error.
        setError(hek_err::UNSPECIFIED, deviceErrorText(hek_err::UNSPECIFIED));
    }
}
