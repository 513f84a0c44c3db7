#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "device/commands/device_command.h"

class DeviceCommandProcessor;

// A command whose payload is packed when it is built and whose parser sees every reply, an empty
// one too: each command says what its reply must hold. The hand-packed commands of every device
// kind derive from it and run through runDeviceCommand.
class PayloadCommand : public DeviceReadCommand
{
public:
    explicit PayloadCommand(int code, const QByteArray& payload = {}, ReplyKind kind = ReplyKind::ReplyAndAck)
        : DeviceReadCommand(code, kind), m_payload(payload)
    {
    }
    QByteArray request() const override { return m_payload; }
    bool requiresData() const override { return true; }

protected:
    QByteArray m_payload;
};

// CodeException with the code and the text (the code's own text when none is given).
[[noreturn]] void raiseCommandError(int code, const QString& text = {});
// Sets error to the text (or the code's own text) and returns the code.
int commandError(int code, QString& error, const QString& text = {});

// Runs the command on an open session with its kind and payload, then its parser over the reply
// (an empty one as requiresData says).
// 0, or the failure's code with its text in error: the command's own failure unchanged, a
// refused reply with the parser's code and text, BAD_ARGUMENT without a processor. Never throws.
int runDeviceCommand(DeviceCommandProcessor* processor, DeviceCommand& command, QString& error);

// Runs a command of that code and payload whose reply is not read.
int runPlainCommand(DeviceCommandProcessor* processor, int code, const QByteArray& payload,
                    QString& error, ReplyKind kind = ReplyKind::ReplyAndAck);

// Big-endian fields appended to a payload.
void putU8(QByteArray& out, uint8_t v);
void putU16(QByteArray& out, uint16_t v);
void putU32(QByteArray& out, uint32_t v);

// A gzip member from a device unpacked only when it declares at most `cap` bytes (its trailer's
// size, which the inflater holds it to), so a small reply cannot make a large allocation.
// False for a member that is larger, damaged or empty.
bool gunzipCapped(const QByteArray& member, uint32_t cap, QByteArray& out);
