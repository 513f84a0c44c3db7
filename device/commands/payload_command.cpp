/*
 * Takes a device command through one exchange and turns failures into a code with a text. Parsers
 * refuse a reply by throwing through raiseCommandError; runDeviceCommand catches that and returns
 * it as a code, while commandError serves checks made without throwing. The put functions append
 * payload fields with the highest byte first.
 */
#include "device/commands/payload_command.h"

#include <cstdlib>

#include "core/byte_order.h"
#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "core/gzip_mem.h"
#include "device/commands/device_command_processor.h"

void raiseCommandError(int code, const QString& text)
{
    throw CodeException(text.isEmpty() ? deviceErrorText(code) : text, code);
}

int commandError(int code, QString& error, const QString& text)
{
    error = text.isEmpty() ? deviceErrorText(code) : text;
    return code;
}

int runDeviceCommand(DeviceCommandProcessor* processor, DeviceCommand& command, QString& error)
{
    if (!processor)
        return commandError(hek_err::BAD_ARGUMENT, error);
    QByteArray reply;
    const int result = processor->execute(command.code, command.request(), command.kind, reply,
                                          error);
    if (result != hek_err::OK)
        return result;
    try {
        // An empty reply still goes to the parser of a read command that requires data, so the
        // parser can refuse it. For other commands an empty reply counts as success.
        const auto* read = dynamic_cast<const DeviceReadCommand*>(&command);
        if (!reply.isEmpty() || (read && read->requiresData()))
            command.parseReply(reply);
    } catch (const CodeException& e) {
        error = e.message();
        return e.code;
    }
    error.clear();
    return hek_err::OK;
}

int runPlainCommand(DeviceCommandProcessor* processor, int code, const QByteArray& payload,
                    QString& error, ReplyKind kind)
{
    PayloadCommand command(code, payload, kind);
    return runDeviceCommand(processor, command, error);
}

void putU8(QByteArray& out, uint8_t v)
{
    out.append(char(v));
}

void putU16(QByteArray& out, uint16_t v)
{
    char b[2];
    put_u16_be(b, v);
    out.append(b, 2);
}

void putU32(QByteArray& out, uint32_t v)
{
    char b[4];
    put_u32_be(b, v);
    out.append(b, 4);
}

// The last four bytes hold the unpacked size, lowest byte first: 00 02 00 00 is 512 and passes a
// cap of 512. The length test must come first, or a very short member would be read before its
// start. On failure out is left empty.
bool gunzipCapped(const QByteArray& member, uint32_t cap, QByteArray& out)
{
    out.clear();
    // Header (10) and trailer (8) at least; the trailer ends with the unpacked size.
    if (member.size() < 18 || get_u32_le(member.constData() + member.size() - 4) > cap)
        return false;
    size_t length = 0;
    uint8_t* data = gzip_decompress(member.constData(), size_t(member.size()), &length);
    if (!data)
        return false;
    out = QByteArray(reinterpret_cast<const char*>(data), qsizetype(length));
    std::free(data);
    return true;
}
