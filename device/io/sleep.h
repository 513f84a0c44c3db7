#pragma once

#include <QList>
#include <QMutex>
#include <QtGlobal>

// Every wait of the device core goes through one process-wide clock so that tests can run
// waits of seconds in milliseconds. The default clock is real time.
class DeviceClock
{
public:
    virtual ~DeviceClock() = default;

    // Monotonic time in milliseconds.
    virtual qint64 nowMs() const;
    // Blocks the calling thread.
    virtual void sleepMs(int ms);
    // The real length of a blocking wait (socket time-out) that the code asks for as ms.
    virtual int waitMs(int ms) const { return ms; }

    // The clock in use.
    static DeviceClock& current();
    // Installs a clock (not owned); none restores real time. Returns the previous one.
    static DeviceClock* install(DeviceClock* clock);
};

// Time runs `factor` times faster: sleeps and waits last 1/factor of what is asked and nowMs
// advances factor times as fast, so deadlines and sleeps keep their proportions.
class ScaledDeviceClock : public DeviceClock
{
public:
    explicit ScaledDeviceClock(int factor);
    qint64 nowMs() const override;
    void sleepMs(int ms) override;
    int waitMs(int ms) const override;
    int factor() const { return m_factor; }

private:
    int m_factor;
    qint64 m_start;
};

// Sleeps return at once and are recorded; nowMs is real time plus everything slept so far, so a
// deadline loop still ends. Socket waits keep their real length unless a divisor is set.
class ManualDeviceClock : public DeviceClock
{
public:
    explicit ManualDeviceClock(int waitDivisor = 1);
    qint64 nowMs() const override;
    void sleepMs(int ms) override;
    int waitMs(int ms) const override;
    // Every sleep asked for, in order.
    QList<int> sleeps() const;
    qint64 sleptMs() const;

private:
    int m_divisor;
    mutable QMutex m_mutex;
    QList<int> m_sleeps;
    qint64 m_slept = 0;
};

// Installs a clock for the lifetime of the object, then puts the former one back.
class ScopedDeviceClock
{
public:
    explicit ScopedDeviceClock(DeviceClock* clock) : m_previous(DeviceClock::install(clock)) {}
    ~ScopedDeviceClock() { DeviceClock::install(m_previous); }
    ScopedDeviceClock(const ScopedDeviceClock&) = delete;
    ScopedDeviceClock& operator=(const ScopedDeviceClock&) = delete;

private:
    DeviceClock* m_previous;
};

// Blocks the calling thread for that many milliseconds (through the current clock).
void sleepMs(int ms);
