#pragma once

#include "app/netconfig/net_config_threads.h"
#include "device/commands/combined_port_config.h"

// Reads the combined port's settings and link state (command 32).
class CombinedPortConfigReadThread : public NetConfigThread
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
    CombinedPortConfig m_config;
    LinkState m_linkState;
};

// Writes the combined port's settings (command 33), waits for the network module to restart,
// reconnects once and reads them back twice.
class CombinedPortConfigWriteThread : public NetConfigWriteThread
{
    Q_OBJECT

public:
    static constexpr int DefaultStepDelayMs = 3000;

    CombinedPortConfigWriteThread(quint32 serial, const CombinedPortConfig& config,
                                  QObject* parent = nullptr);
    CombinedPortConfigWriteThread(Device* device, const CombinedPortConfig& config,
                                  QObject* parent = nullptr);

    // The configuration read back, when a read-back succeeded.
    CombinedPortConfig readBack() const { return m_readBack; }

protected:
    void sendCommand(DeviceCommandProcessor* processor) override;
    std::unique_ptr<DeviceProtocolV1> reopen() override;
    bool readBack(DeviceCommandProcessor* checker, int& code, QString& text) override;
    void verify() override;

private:
    CombinedPortConfig m_config;
    CombinedPortConfig m_readBack;
    bool m_haveReadBack = false;
};
