#include "device/commands/device_command.h"

#include "core/device_error_text.h"
#include "core/exception.h"

namespace {
constexpr int kBadReply = 0x1F40033;
}

void DeviceReadCommand::raiseBadReply()
{
    throw CodeException(deviceErrorText(kBadReply), kBadReply);
}
