#pragma once

#include <atomic>

#include "device/commands/control_port_config.h"
#include "device/model/dev_progress_thread.h"

// Reads the control-port network settings (command 8).
class ControlPortConfigReadThread : public DevProgressThread2
{
    Q_OBJECT

public:
    explicit ControlPortConfigReadThread(quint32 serial, QObject* parent = nullptr);
    // For a device behind a master, which the manager does not hold.
    explicit ControlPortConfigReadThread(Device* device, QObject* parent = nullptr);

    ControlPortConfig config() const { return m_config; }

protected:
    void work(DeviceCommandProcessor* processor, bool connected) override;

private:
    void init();

    ControlPortConfig m_config;
};

// Writes the control-port network settings (command 7), waits for the device's network module
// to restart, reconnects and reads them back. A stop after the command went out ends with the
// cancel code, so that nobody takes the new settings for granted.
class ControlPortConfigWriteThread : public DevProgressThread2
{
    Q_OBJECT

public:
    static constexpr int DefaultStepDelayMs = 2000;
    static constexpr int FinalDelayMs = 200;

    // The configuration is not copied: its owner outlives the thread.
    ControlPortConfigWriteThread(quint32 serial, const ControlPortConfig* config,
                                 QObject* parent = nullptr);
    ControlPortConfigWriteThread(Device* device, const ControlPortConfig* config,
                                 QObject* parent = nullptr);

    int stepDelay() const { return m_stepDelay; }
    bool skipCheckStep() const { return m_skipCheckStep; }
    bool connIoChanges() const { return m_connIoChanges; }
    // The configuration read back, when the check ran.
    ControlPortConfig readBack() const { return m_readBack; }
    // Command 7 went out.
    bool commandSent() const { return m_commandSent.load(); }

public slots:
    // Each takes effect only while the thread is not running.
    void setConnIoChanges(bool on);
    void setStepDelay(int ms);
    void setSkipCheckStep(bool on);

protected:
    void work(DeviceCommandProcessor* processor, bool connected) override;

private:
    void init();
    void cancelled();
    // The waits, the reconnection and the read-back after command 7.
    void afterWrite(DeviceCommandProcessor* processor);

    const ControlPortConfig* m_config;
    int m_stepDelay = DefaultStepDelayMs;
    bool m_skipCheckStep = false;
    bool m_connIoChanges = false;
    ControlPortConfig m_readBack;
    std::atomic<bool> m_commandSent{false};
};
