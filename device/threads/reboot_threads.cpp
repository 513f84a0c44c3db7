/*
 * Runs two worker jobs around a device restart: one sends the reboot command once within a session
 * and turns a failure into an exception, the other repeats a short packet until it is told to
 * stop. The second opens its own transport, counts successful writes under a mutex because other
 * threads may ask for the count, and closes the transport when the loop ends.
 */
#include "device/threads/reboot_threads.h"

#include <QMutexLocker>
#include <QRandomGenerator>
#include <QTime>

#include "core/error_codes.h"
#include "core/exception.h"
#include "core/packet_codec.h"
#include "device/commands/flash_commands.h"
#include "device/model/device.h"
#include "device/model/device_link.h"
#include "device/io/device_io.h"
#include "device/io/net_io.h"
#include "device/io/sleep.h"

namespace {

constexpr uint8_t kCancelBoot = 3;     // parameter byte B of the short packet
constexpr int kCancelReadTimeoutMs = 100;

}  // namespace

RebootThread::RebootThread(Device* device, QObject* parent)
    : DevProgressThread(device, false, parent)
{
    // One step more than the base class set, for the reboot command itself.
    m_progressState.progressRange += 1;
    m_progressState.canCancel = true;
}

void RebootThread::work(DeviceCommandProcessor* processor, bool)
{
    setProgressText(tr("Перезагрузка устройства"));
    QString error;
    const int result = devCmdReboot(processor, error);
    if (result != hek_err::OK)
        throw CodeException(error, result);
    setProgressValue(2);
}

CancelBootThread::CancelBootThread(Device* device, int intervalMs, QObject* parent)
    : ProgressThread(parent), m_device(device), m_interval(intervalMs),
      m_directParams(UdpIo::broadcastParams())
{
    m_progressState.dialogWidth = 380;
    m_progressState.progressRange = 0;
    m_progressState.canCancel = true;
    m_progressState.progressText.clear();
}

int CancelBootThread::sentCount() const
{
    QMutexLocker lock(&m_countLock);
    return m_sent;
}

void CancelBootThread::run()
{
    QSharedPointer<DeviceIo> io;
    QString error;
    try {
        if (m_device && m_device->master()) {
            io = transportForDevice(m_device);
        } else {
            auto* udp = new UdpIo(m_directParams);
            udp->setReadTimeout(kCancelReadTimeoutMs);
            io.reset(udp);
        }
    } catch (const Exception& e) {
        error = e.message();
    }
    // A failed transport construction leaves io null with the message in error, so open() is
    // skipped and both failures end in the same report.
    if (!io || io->open(error) != hek_err::OK) {
        setError(hek_err::CHANNEL_CLOSED, error);
        return;
    }
    QRandomGenerator random(uint(QTime::currentTime().msecsSinceStartOfDay() / 1000));
    const uint32_t serial = m_device ? m_device->serial() : 0;
    const uint8_t data[3] = {0, 0, 0};
    // Tests the stop flag last, so one packet is built and tried even when the stop came early.
    do {
        uint8_t frame[PACKET_SHORT_FRAME_MAX];
        uint32_t length = 0;
        packet_build_short(0, serial, kCancelBoot, uint8_t(random.generate()), data, &length,
                           frame);
        if (length >= 1 && length <= PACKET_SHORT_FRAME_MAX) {
            QString ignored;
            if (io->write(reinterpret_cast<const char*>(frame), int(length), ignored)
                == hek_err::OK) {
                // The lock must end with this block: sentCount() below takes the same
                // non-recursive mutex and would deadlock.
                QMutexLocker lock(&m_countLock);
                ++m_sent;
            }
        }
        setProgressText(tr("Отправлено: %1").arg(sentCount()));
        DeviceClock::current().sleepMs(m_interval);
    } while (!isStopRequested());
    io->close();
}
