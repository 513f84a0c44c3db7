#pragma once

#include "device/commands/control_port_config.h"
#include "device/model/device_action.h"

// The base device's own action: read or write the control-port network settings.
class ControlPortConfigAction : public DeviceAction
{
public:
    explicit ControlPortConfigAction(int32_t type) : DeviceAction(type) {}
    ControlPortConfigAction(int32_t type, const ControlPortConfig& config)
        : DeviceAction(type), m_config(config)
    {
    }

    static constexpr const char* kName = "netconfig_input";
    const char* name() const override { return kName; }

    const ControlPortConfig& config() const { return m_config; }
    // The write worker reads the configuration in place; the action outlives it.
    ControlPortConfig* mutableConfig() { return &m_config; }
    void setConfig(const ControlPortConfig& config) { m_config = config; }
    // 1: the device's connection follows the written address.
    quint8 connIoChanges() const { return m_connIoChanges; }
    void setConnIoChanges(quint8 flag) { m_connIoChanges = flag; }

private:
    ControlPortConfig m_config;
    quint8 m_connIoChanges = 1;
};
