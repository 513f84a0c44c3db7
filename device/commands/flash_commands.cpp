/*
 * Sends the guarded memory, flash and restart commands and decodes their replies. The FlashCommand
 * constructor puts the guard word first and the fields after it in list order, so the order in
 * each devCmd function is the wire order. Three helpers serve the common shapes: runFlash where no
 * reply data is kept, runWord for one leading word, and runRead for data of an exact length.
 * Results reach the caller only on OK; on failure a word keeps its old value, while a byte array
 * or flash record that was passed in is left empty or at its defaults.
 */
#include "device/commands/flash_commands.h"

#include <QCoreApplication>

#include "core/byte_order.h"
#include "core/device_error_text.h"
#include "core/error_codes.h"

namespace {

// These replies are refused with the general code but the bad-reply text.
[[noreturn]] void raiseFlashReply()
{
    raiseCommandError(hek_err::UNSPECIFIED, deviceErrorText(hek_err::BAD_REPLY));
}

// The reply kind is passed through so that a restart can end differently from the other commands.
int runFlash(DeviceCommandProcessor* processor, int code, std::initializer_list<uint32_t> fields,
             QString& error, ReplyKind kind = ReplyKind::ReplyAndAck)
{
    FlashCommand command(code, fields, kind);
    return runDeviceCommand(processor, command, error);
}

int runWord(DeviceCommandProcessor* processor, int code, std::initializer_list<uint32_t> fields,
            uint32_t* word, QString& error)
{
    FlashWordCommand command(code, fields);
    const int result = runDeviceCommand(processor, command, error);
    // A null word is allowed here; callers that need the value test the pointer themselves. On
    // failure *word is not touched, which devCmdFlashChecksum depends on.
    if (result == hek_err::OK && word)
        *word = command.word;
    return result;
}

// The caller builds the command, because the two reading commands refuse a wrong length with
// different codes and texts.
int runRead(DeviceCommandProcessor* processor, FlashReadCommand& command, QByteArray* reply,
            QString& error)
{
    if (!reply)
        return commandError(hek_err::BAD_ARGUMENT, error);
    // Emptied before the run, so a failure cannot leave bytes of an earlier read behind.
    reply->clear();
    const int result = runDeviceCommand(processor, command, error);
    if (result == hek_err::OK)
        *reply = command.data;
    return result;
}

}  // namespace

FlashCommand::FlashCommand(int code, std::initializer_list<uint32_t> fields, ReplyKind kind)
    : PayloadCommand(code, {}, kind)
{
    // The guard must come before the fields. Reading 256 bytes at offset 0x1000 gives three words:
    // the guard, 0x1000 and 0x100.
    putU32(m_payload, kFlashCommandGuard);
    for (uint32_t f : fields)
        putU32(m_payload, f);
}

void FlashWordCommand::parseReply(const QByteArray& reply)
{
    // Only the first four bytes count and a longer reply passes: 00 00 01 00 gives 256.
    if (reply.size() < 4)
        raiseFlashReply();
    word = get_u32_be(reply.constData());
}

// The length is both sent and kept, since the parser needs it to tell a complete reply from a
// short or long one.
FlashReadCommand::FlashReadCommand(int code, uint32_t offset, uint32_t length, int badCode,
                                   const QString& badText)
    : FlashCommand(code, {offset, length}), m_length(length), m_badCode(badCode),
      m_badText(badText)
{
}

void FlashReadCommand::parseReply(const QByteArray& reply)
{
    // Both sides are widened to signed 64 bits, so a length above 0x7FFFFFFF keeps its value and
    // no sign conversion enters the comparison. A length of 0 accepts only an empty reply.
    if (qint64(reply.size()) != qint64(m_length))
        raiseCommandError(m_badCode, m_badText);
    data = reply;
}

void GetFlashInfoCmd::parseReply(const QByteArray& reply)
{
    if (!info.fromByteArray(reply))
        raiseFlashReply();
}

int devCmdAllocateMemory(DeviceCommandProcessor* processor, uint32_t size, QString& error,
                         uint32_t* result)
{
    // A null result only drops the returned word. The reply is still parsed, so one shorter than
    // four bytes fails the command all the same.
    return runWord(processor, kCmdAllocateMemory, {size}, result, error);
}

int devCmdWriteMemoryBlock(DeviceCommandProcessor* processor, uint32_t offset,
                           const QByteArray& data, QString& error)
{
    // No length field is sent: the payload is the guard, the offset and then the raw bytes, so
    // 1024 bytes of data make 1032. The data has to be appended after the constructor has written
    // the two words.
    FlashCommand command(kCmdWriteMemoryBlock, {offset});
    command.appendData(data);
    return runDeviceCommand(processor, command, error);
}

int devCmdReadMemoryBlock(DeviceCommandProcessor* processor, uint32_t offset, uint32_t length,
                          QByteArray* reply, QString& error)
{
    // A reply of the wrong length counts as badly formed data here, while devCmdReadFlash reports
    // UNSPECIFIED with a text about the requested length.
    FlashReadCommand command(kCmdReadMemoryBlock, offset, length, hek_err::BAD_DATA_FORMAT,
                             deviceErrorText(hek_err::BAD_REPLY));
    return runRead(processor, command, reply, error);
}

int devCmdMemoryChecksum(DeviceCommandProcessor* processor, uint32_t offset, uint32_t length,
                         uint32_t* checksum, QString& error)
{
    // Tested here because runWord would accept null and run the command with its result lost.
    if (!checksum)
        return commandError(hek_err::BAD_ARGUMENT, error);
    return runWord(processor, kCmdMemoryChecksum, {offset, length}, checksum, error);
}

int devCmdCommand190(DeviceCommandProcessor* processor, QString& error)
{
    return runFlash(processor, kCmdCommand190, {}, error);
}

int devCmdReboot(DeviceCommandProcessor* processor, QString& error)
{
    // The one command here that asks for ReplyKind::Ack instead of the default ReplyAndAck.
    return runFlash(processor, kCmdReboot, {}, error, ReplyKind::Ack);
}

int devCmdGetFlashInfo(DeviceCommandProcessor* processor, DeviceFlashInfo* info,
                       QString& error)
{
    if (!info)
        return commandError(hek_err::BAD_ARGUMENT, error);
    *info = DeviceFlashInfo();
    GetFlashInfoCmd command;
    // The parser fills the command's own record, so a refused reply leaves the caller with the
    // default record set above.
    const int result = runDeviceCommand(processor, command, error);
    if (result == hek_err::OK)
        *info = command.info;
    return result;
}

int devCmdCopyFlashToMemory(DeviceCommandProcessor* processor, uint32_t firstOffset,
                            uint32_t secondOffset, uint32_t length, QString& error)
{
    return runFlash(processor, kCmdCopyFlashToMemory, {firstOffset, secondOffset, length}, error);
}

int devCmdWriteFlash(DeviceCommandProcessor* processor, uint32_t checksum,
                     uint32_t flashOffset, uint32_t memoryOffset, uint32_t length, bool flag,
                     QString& error)
{
    // The flag fills a whole word, all ones or all zeros. With the guard the request is six words,
    // 24 bytes.
    return runFlash(processor, kCmdWriteFlash,
                    {checksum, flashOffset, memoryOffset, length, flag ? 0xFFFFFFFFu : 0u},
                    error);
}

int devCmdReadFlash(DeviceCommandProcessor* processor, uint32_t offset, uint32_t length,
                    QByteArray* reply, QString& error)
{
    FlashReadCommand command(
        kCmdReadFlash, offset, length, hek_err::UNSPECIFIED,
        QCoreApplication::translate("QObject", "недопустимая длина запрашиваемых данных"));
    return runRead(processor, command, reply, error);
}

int devCmdCommand205(DeviceCommandProcessor* processor, QString& error)
{
    return runFlash(processor, kCmdCommand205, {}, error);
}

int devCmdFlashRangeChecksum(DeviceCommandProcessor* processor, uint32_t offset,
                             uint32_t length, uint32_t* checksum, QString& error)
{
    if (!checksum)
        return commandError(hek_err::BAD_ARGUMENT, error);
    return runWord(processor, kCmdFlashRangeChecksum, {offset, length}, checksum, error);
}

int devCmdFlashAccess(DeviceCommandProcessor* processor, bool on, QString& error)
{
    // On and off are two separate command codes, so the request carries no field beyond the guard.
    return runFlash(processor, on ? kCmdFlashAccessOn : kCmdFlashAccessOff, {}, error);
}

int devCmdFlashChecksum(DeviceCommandProcessor* processor, uint32_t offset, uint32_t length,
                        uint32_t* running, QString& error)
{
    if (!running)
        return commandError(hek_err::BAD_ARGUMENT, error);
    // The checksum so far is copied into the request before the reply replaces it. To cover 0x2000
    // bytes in two steps, start with 0xFFFFFFFF for offset 0, length 0x1000, then pass the result
    // on with offset 0x1000. After a failure *running still holds the earlier value, so the same
    // step can be repeated.
    return runWord(processor, kCmdFlashChecksum, {offset, length, *running}, running, error);
}
