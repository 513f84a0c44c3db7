#pragma once

#include "device/commands/combined_port_config.h"
#include "device/model/device_action.h"

class Device;

// The combined port's actions hold a configuration; CombinedPortDevice runs them.
class CombinedPortConfigActionBase : public DeviceAction
{
public:
    explicit CombinedPortConfigActionBase(int32_t type) : DeviceAction(type) {}
    CombinedPortConfigActionBase(int32_t type, const CombinedPortConfig& config)
        : DeviceAction(type), m_config(config)
    {
    }

    CombinedPortConfig config() const { return m_config; }
    // The workers read the configuration in place; the action outlives them.
    const CombinedPortConfig* configPointer() const { return &m_config; }
    void setConfig(const CombinedPortConfig& config) { m_config.assign(config); }
    // The configuration's node replaces the device's "comb_netconfig"; UNSPECIFIED without one.
    int storeToDevice(Device* device) const;

protected:
    CombinedPortConfig m_config;
};

class CombinedPortConfigReadAction : public CombinedPortConfigActionBase
{
public:
    static constexpr const char* kName = "combo_netconfig_read";
    explicit CombinedPortConfigReadAction(int32_t type) : CombinedPortConfigActionBase(type) {}
    const char* name() const override { return kName; }

    // The read worker under its progress dialog; on success the action holds what it read.
    int execute(Device* device);
    LinkState linkState() const { return m_linkState; }
    void setLinkState(int state) { m_linkState.setValue(state); }

private:
    LinkState m_linkState;
};

class CombinedPortConfigWriteAction : public CombinedPortConfigActionBase
{
public:
    static constexpr const char* kName = "combo_netconfig_write";
    CombinedPortConfigWriteAction(const CombinedPortConfig& config, bool connIoChanges,
                                  int32_t type)
        : CombinedPortConfigActionBase(type, config), m_connIoChanges(connIoChanges)
    {
    }
    const char* name() const override { return kName; }

    // The write worker under its progress dialog: its code, never 0 for a stopped write.
    int execute(Device* device);
    // The device's connection follows the written address.
    bool connIoChanges() const { return m_connIoChanges; }

private:
    bool m_connIoChanges;
};
