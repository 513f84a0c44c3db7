#pragma once

#include <atomic>
#include <memory>

#include "device/threads/dev_progress_thread.h"

class DeviceProtocolV1;

// A cancellable device thread of a port's network settings with its own steps of progress.
class NetConfigThread : public DevProgressThread2
{
    Q_OBJECT

protected:
    NetConfigThread(quint32 serial, int steps, QObject* parent);
    // For a device behind a master, which the manager does not hold.
    NetConfigThread(Device* device, int steps, QObject* parent);

private:
    void init(int steps);
};

// Writes a port's network settings, waits for the device's network module to restart,
// reconnects and reads them back. A stop after the command went out ends with the cancel code,
// so that nobody takes the new settings for granted.
class NetConfigWriteThread : public NetConfigThread
{
    Q_OBJECT

public:
    static constexpr int FinalDelayMs = 200;

    int stepDelay() const { return m_stepDelay; }
    bool skipCheckStep() const { return m_skipCheckStep; }
    bool connIoChanges() const { return m_connIoChanges; }
    // The write command went out.
    bool commandSent() const { return m_commandSent.load(); }

public slots:
    // Each takes effect only while the thread is not running.
    void setConnIoChanges(bool on);
    void setStepDelay(int ms);
    void setSkipCheckStep(bool on);

protected:
    // `early_wait`: one more step delay before the restart wait.
    NetConfigWriteThread(quint32 serial, int step_delay, bool early_wait, QObject* parent);
    NetConfigWriteThread(Device* device, int step_delay, bool early_wait, QObject* parent);

    void work(DeviceCommandProcessor* processor, bool connected) final;

    // Refuses what cannot be written, before anything else.
    virtual void checkArguments() {}
    virtual void sendCommand(DeviceCommandProcessor* processor) = 0;
    // The connection for the check, after the old one was closed; none when stopped.
    virtual std::unique_ptr<DeviceProtocolV1> reopen() = 0;
    // Reads the settings back, leaving the last failure's code and text; false when stopped.
    virtual bool readBack(DeviceCommandProcessor* checker, int& code, QString& text) = 0;
    // After a read-back without failure: throws when the device did not take the settings.
    virtual void verify() = 0;

    static QString checkText();
    // A failed read-back attempt (1 based): its step of progress, then a step delay.
    void readBackFailed(int attempt);

private:
    void cancelled();
    // The waits, the reconnection and the read-back after the write command.
    void afterWrite(DeviceCommandProcessor* processor);

    int m_stepDelay;
    bool m_earlyWait;
    bool m_skipCheckStep = false;
    bool m_connIoChanges = false;
    std::atomic<bool> m_commandSent{false};
};
