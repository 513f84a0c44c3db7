#pragma once

#include <QByteArray>

#include "device/commands/command_table.h"


// One numbered request to a device: its code, what answer it awaits, how its payload is built
// and how the answer is read into the command's target.
class DeviceCommand
{
public:
    DeviceCommand(int code, ReplyKind kind) : code(code), kind(kind) {}
    explicit DeviceCommand(const CommandInfo& info) : code(info.code), kind(info.kind) {}
    virtual ~DeviceCommand() = default;
    virtual QByteArray request() const = 0;
    // Reads the answer payload (non-empty unless the command requires data); throws
    // CodeException when it cannot.
    virtual void parseReply(const QByteArray& reply) { (void)reply; }

    int code;
    ReplyKind kind;
};

// A command whose answer is parsed; the payload is empty unless a subclass says otherwise.
class DeviceReadCommand : public DeviceCommand
{
public:
    using DeviceCommand::DeviceCommand;
    QByteArray request() const override { return {}; }
    // Whether the answer must carry data: an empty one then goes to parseReply as well, which
    // refuses it. Otherwise an empty answer leaves the target as it is.
    virtual bool requiresData() const { return false; }

    // Throws CodeException BAD_REPLY "Недопустимый ответ от устройства".
    [[noreturn]] static void raiseBadReply();
};
