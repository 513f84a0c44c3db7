#pragma once

#include "app/netconfig/net_config_threads.h"
#include "device/commands/control_port_config.h"

// Reads the control-port network settings (command 8).
class ControlPortConfigReadThread : public NetConfigThread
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
    ControlPortConfig m_config;
};

// Writes the control-port network settings (command 7), waits for the device's network module
// to restart, reconnects and reads them back.
class ControlPortConfigWriteThread : public NetConfigWriteThread
{
    Q_OBJECT

public:
    static constexpr int DefaultStepDelayMs = 2000;

    // The configuration is not copied: its owner outlives the thread.
    ControlPortConfigWriteThread(quint32 serial, const ControlPortConfig* config,
                                 QObject* parent = nullptr);
    ControlPortConfigWriteThread(Device* device, const ControlPortConfig* config,
                                 QObject* parent = nullptr);

    // The configuration read back, when the check ran.
    ControlPortConfig readBack() const { return m_readBack; }

protected:
    void checkArguments() override;
    void sendCommand(DeviceCommandProcessor* processor) override;
    std::unique_ptr<DeviceProtocolV1> reopen() override;
    bool readBack(DeviceCommandProcessor* checker, int& code, QString& text) override;
    void verify() override;

private:
    const ControlPortConfig* m_config;
    ControlPortConfig m_readBack;
    ControlPortConfig m_lastRead;
};
