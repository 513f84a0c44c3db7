#pragma once

#include <atomic>

#include "device/commands/combined_port_config.h"
#include "device/model/dev_progress_thread.h"

// Reads the combined port's settings and link state (command 32).
class CombinedPortConfigReadThread : public DevProgressThread2
{
    Q_OBJECT

public:
    explicit CombinedPortConfigReadThread(quint32 serial, QObject* parent = nullptr);
    // For a device behind a master, which the manager does not hold.
    explicit CombinedPortConfigReadThread(Device* device, QObject* parent = nullptr);

    CombinedPortConfig config() const { return m_config; }
    LinkState linkState() const { return m_linkState; }

protected:
    void work(DeviceCommandProcessor* processor, bool connected) override;

private:
    void init();

    CombinedPortConfig m_config;
    LinkState m_linkState;
};

// Writes the combined port's settings (command 33), waits for the network module to restart,
// reconnects once and reads them back twice. A stop after the command went out ends with the
// cancel code, so that nobody takes the new settings for granted.
class CombinedPortConfigWriteThread : public DevProgressThread2
{
    Q_OBJECT

public:
    static constexpr int DefaultStepDelayMs = 3000;
    static constexpr int FinalDelayMs = 200;

    CombinedPortConfigWriteThread(quint32 serial, const CombinedPortConfig& config,
                                  QObject* parent = nullptr);
    CombinedPortConfigWriteThread(Device* device, const CombinedPortConfig& config,
                                  QObject* parent = nullptr);

    int stepDelay() const { return m_stepDelay; }
    bool skipCheckStep() const { return m_skipCheckStep; }
    bool connIoChanges() const { return m_connIoChanges; }
    // The configuration read back, when a read-back succeeded.
    CombinedPortConfig readBack() const { return m_readBack; }
    // Command 33 went out.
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
    void afterWrite(DeviceCommandProcessor* processor);

    CombinedPortConfig m_config;
    int m_stepDelay = DefaultStepDelayMs;
    bool m_skipCheckStep = false;
    bool m_connIoChanges = false;
    CombinedPortConfig m_readBack;
    std::atomic<bool> m_commandSent{false};
};
