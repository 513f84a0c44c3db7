#pragma once

#include "device/commands/device_command.h"

class ControlPortConfig;
struct DeviceInfo;

// Command 2: the device information reply of a V1 session, into a DeviceInfo.
class GetShortInfoCmd : public DeviceReadCommand
{
public:
    static constexpr int kCode = DeviceCmd::DeviceInfo.code;
    explicit GetShortInfoCmd(DeviceInfo& info);
    // At least 110 bytes: an empty answer is refused too (BAD_DATA_FORMAT).
    bool requiresData() const override { return true; }
    void parseReply(const QByteArray& reply) override;

private:
    DeviceInfo& m_info;
};

// Command 8: reads the control-port network settings.
class GetNetConfigCmd : public DeviceReadCommand
{
public:
    static constexpr int kCode = DeviceCmd::GetNetConfig.code;
    explicit GetNetConfigCmd(ControlPortConfig& config);
    bool requiresData() const override { return true; }
    // The 20-byte block of ControlPortConfig; fewer bytes (none included) give BAD_REPLY,
    // extra ones are ignored.
    void parseReply(const QByteArray& reply) override;

private:
    ControlPortConfig& m_config;
};

// Command 7: writes the control-port network settings.
class SetNetConfigCmd : public DeviceCommand
{
public:
    static constexpr int kCode = DeviceCmd::SetNetConfig.code;
    explicit SetNetConfigCmd(const ControlPortConfig& config);
    QByteArray request() const override { return m_block; }

private:
    QByteArray m_block;
};
