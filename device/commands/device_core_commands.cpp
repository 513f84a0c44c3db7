/*
 * Connects the core commands to the parsers and serializers of their data types. The read commands
 * fill the caller's object through a reference, so it must outlive the command.
 */
#include "device/commands/device_core_commands.h"

#include "core/exception.h"
#include "device/commands/control_port_config.h"
#include "device/commands/device_info.h"

GetShortInfoCmd::GetShortInfoCmd(DeviceInfo& info)
    : DeviceReadCommand(DeviceCmd::DeviceInfo), m_info(info)
{
}

void GetShortInfoCmd::parseReply(const QByteArray& reply)
{
    QString error;
    const int result = parseDeviceInfo(reply, m_info, error);
    if (result != 0)
        throw CodeException(error, result);
}

GetNetConfigCmd::GetNetConfigCmd(ControlPortConfig& config)
    : DeviceReadCommand(DeviceCmd::GetNetConfig), m_config(config)
{
}

void GetNetConfigCmd::parseReply(const QByteArray& reply)
{
    if (!m_config.fromByteArray(reply))
        raiseBadReply();
}

// The block is serialized here, so later changes to config do not alter the request.
SetNetConfigCmd::SetNetConfigCmd(const ControlPortConfig& config)
    : DeviceCommand(DeviceCmd::SetNetConfig), m_block(config.toByteArray())
{
}
