/*
 * Implements the process-wide clock that waits go through: an atomic pointer selects the clock,
 * and the free sleepMs forwards to whichever one is current. The clocks share one monotonic timer,
 * from which the scaled and manual ones derive their own time. An installed clock is only pointed
 * to, so it must stay alive until it is replaced.
 */
#include "device/io/sleep.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>

namespace {

QElapsedTimer& monotonic()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

DeviceClock& realClock()
{
    static DeviceClock clock;
    return clock;
}

// Null stands for the real clock, so install(nullptr) restores real time.
std::atomic<DeviceClock*> g_clock{nullptr};

}  // namespace

qint64 DeviceClock::nowMs() const
{
    return monotonic().elapsed();
}

void DeviceClock::sleepMs(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

DeviceClock& DeviceClock::current()
{
    DeviceClock* c = g_clock.load(std::memory_order_acquire);
    return c ? *c : realClock();
}

DeviceClock* DeviceClock::install(DeviceClock* clock)
{
    return g_clock.exchange(clock, std::memory_order_acq_rel);
}

ScaledDeviceClock::ScaledDeviceClock(int factor)
    : m_factor(factor < 1 ? 1 : factor), m_start(monotonic().elapsed())
{
}

qint64 ScaledDeviceClock::nowMs() const
{
    const qint64 now = monotonic().elapsed();
    // With factor 10, a start of 500 and a timer at 530, this gives 500 + 30 * 10 = 800.
    return m_start + (now - m_start) * m_factor;
}

void ScaledDeviceClock::sleepMs(int ms)
{
    DeviceClock::sleepMs(waitMs(ms));
}

int ScaledDeviceClock::waitMs(int ms) const
{
    if (ms <= 0)
        return ms;
    const int scaled = ms / m_factor;
    // Integer division can reach 0 (30 ms at factor 100), so a positive wait keeps at least 1 ms.
    return scaled < 1 ? 1 : scaled;
}

ManualDeviceClock::ManualDeviceClock(int waitDivisor) : m_divisor(waitDivisor < 1 ? 1 : waitDivisor)
{
}

qint64 ManualDeviceClock::nowMs() const
{
    QMutexLocker lock(&m_mutex);
    return monotonic().elapsed() + m_slept;
}

void ManualDeviceClock::sleepMs(int ms)
{
    QMutexLocker lock(&m_mutex);
    // Zero and negative requests are recorded too, but only positive ones advance the time.
    m_sleeps.append(ms);
    if (ms > 0)
        m_slept += ms;
}

int ManualDeviceClock::waitMs(int ms) const
{
    if (ms <= 0 || m_divisor == 1)
        return ms;
    const int scaled = ms / m_divisor;
    return scaled < 1 ? 1 : scaled;
}

QList<int> ManualDeviceClock::sleeps() const
{
    QMutexLocker lock(&m_mutex);
    return m_sleeps;
}

qint64 ManualDeviceClock::sleptMs() const
{
    QMutexLocker lock(&m_mutex);
    return m_slept;
}

void sleepMs(int ms)
{
    DeviceClock::current().sleepMs(ms);
}
