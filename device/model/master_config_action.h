#pragma once

#include "device/model/device_action.h"
#include "device/model/slave_record.h"

// The master configuration read from or written to a master's port user data. The records
// live here so that master kinds of any subsystem can run them; the work (threads, dialogs)
// belongs to the application shell, reached through MasterConfigRunner.
class DeviceMasterConfigActionBase : public DeviceAction
{
public:
    DeviceMasterConfigActionBase(int type, int portCount, const SlaveConfig& config)
        : DeviceAction(type), m_portCount(portCount), m_config(config)
    {
    }

    int portCount() const { return m_portCount; }
    const SlaveConfig& config() const { return m_config; }
    void setResult(int portCount, const SlaveConfig& config)
    {
        m_portCount = portCount;
        m_config = config;
    }

private:
    int m_portCount;
    SlaveConfig m_config;
};

class DeviceMasterConfigReadAction : public DeviceMasterConfigActionBase
{
public:
    static constexpr const char* kName = "dev_master_config_read_action";
    explicit DeviceMasterConfigReadAction(int type = Poll)
        : DeviceMasterConfigActionBase(type, 0, {})
    {
    }
    const char* name() const override { return kName; }
    // Reads the master's configuration; 0 keeps the port count and the records here.
    int execute(quint32 masterSerial);
};

class DeviceMasterConfigWriteAction : public DeviceMasterConfigActionBase
{
public:
    static constexpr const char* kName = "dev_master_config_write_action";
    DeviceMasterConfigWriteAction(int portCount, const SlaveConfig& config, int type = Write)
        : DeviceMasterConfigActionBase(type, portCount, config)
    {
    }
    const char* name() const override { return kName; }
    // Compares with what the master holds, asks, writes.
    int execute(quint32 masterSerial);
};

// The shell's side of the two actions, installed at start-up. Without one both actions
// answer DeviceActionResult::NotHandled.
class MasterConfigRunner
{
public:
    virtual ~MasterConfigRunner() = default;
    virtual int readConfig(quint32 masterSerial, DeviceMasterConfigReadAction* action) = 0;
    virtual int writeConfig(quint32 masterSerial, DeviceMasterConfigWriteAction* action) = 0;

    static MasterConfigRunner* current();
    // Not owned.
    static void install(MasterConfigRunner* runner);
};
