/*
 * Gives reply parsers one shared way to reject an answer they cannot read.
 */
#include "device/commands/device_command.h"

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"


void DeviceReadCommand::raiseBadReply()
{
    throw CodeException(deviceErrorText(hek_err::BAD_REPLY), hek_err::BAD_REPLY);
}
