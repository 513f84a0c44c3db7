/*
 * Encodes the requests for a master board's serial ports and decodes the replies. Commands with a
 * longer payload build it in their constructor, and the others assemble it from stored fields when
 * request() is called. A parser stores its result in the command, or in the caller's array for
 * user data, so results are read after the command has run. Apart from masterWriteRaw, which also
 * sends, the code here only forms and reads bytes.
 */
#include "device/commands/master_port_commands.h"

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/commands/device_command_processor.h"

namespace {

// High byte first: 500 is sent as 01 F4.
void appendU16(QByteArray& out, quint16 v)
{
    out.append(char(v >> 8));
    out.append(char(v & 0xFF));
}

}  // namespace

QByteArray masterPortRequest(quint8 port) { return QByteArray(1, char(port)); }

MasterSetParamsCmd::MasterSetParamsCmd(quint8 port, quint32 baudrate, bool flag, quint16 value)
    : DeviceCommand(MasterPortCmd::SetParams, ReplyKind::ReplyAndAck),
      m_valid(baudrate <= MasterPortCmd::MaxBaudrate)
{
    // Eight bytes: tag, port, flag, value (2) and rate (3). Port 2 at 115200 with the flag set and
    // value 500 gives 4A 02 01 01 F4 01 C2 00.
    m_payload.reserve(8);
    m_payload.append(MasterPortCmd::Tag);
    m_payload.append(char(port));
    m_payload.append(char(flag ? 1 : 0));
    appendU16(m_payload, value);
    // A rate of 0x1000000 would lose its top bit here and go out as 0. m_valid records this
    // beforehand, and request() then refuses the payload.
    m_payload.append(char((baudrate >> 16) & 0xFF));
    m_payload.append(char((baudrate >> 8) & 0xFF));
    m_payload.append(char(baudrate & 0xFF));
}

QByteArray MasterSetParamsCmd::request() const
{
    // The constructor does not throw, so a caller can build the command and ask isValid() before
    // sending it.
    if (!m_valid)
        throw CodeException(deviceErrorText(hek_err::BAD_ARGUMENT), hek_err::BAD_ARGUMENT);
    return m_payload;
}

MasterSelectPortCmd::MasterSelectPortCmd(quint8 port)
    : DeviceCommand(MasterPortCmd::SelectPort, ReplyKind::ReplyAndAck), m_port(port)
{
}

QByteArray MasterSelectPortCmd::request() const { return masterPortRequest(m_port); }

MasterRebootSlaveCmd::MasterRebootSlaveCmd(quint8 port, bool flag, quint16 durationMs)
    : DeviceCommand(MasterPortCmd::RebootSlave, ReplyKind::ReplyAndAck)
{
    // Five bytes without a rate; a duration of 1000 ms ends the payload as 03 E8.
    m_payload.append(MasterPortCmd::Tag);
    m_payload.append(char(port));
    m_payload.append(char(flag ? 1 : 0));
    appendU16(m_payload, durationMs);
}

MasterWriteRawCmd::MasterWriteRawCmd(quint8 port, const QByteArray& bytes)
    : DeviceCommand(MasterPortCmd::WriteRaw, ReplyKind::ReplyAndAck)
{
    m_payload.reserve(bytes.size() + 1);
    m_payload.append(char(port));
    m_payload.append(bytes);
}

MasterReadRawCmd::MasterReadRawCmd(quint8 port, quint16 maxCount)
    : DeviceReadCommand(MasterPortCmd::ReadRaw, ReplyKind::ReplyAndAck), m_port(port),
      m_maxCount(maxCount)
{
}

QByteArray MasterReadRawCmd::request() const
{
    QByteArray payload = masterPortRequest(m_port);
    // Three bytes in all: the port, then the largest count as a big-endian number.
    appendU16(payload, m_maxCount);
    return payload;
}

void MasterReadRawCmd::parseReply(const QByteArray& reply)
{
    // The object is reused while polling, so the old status and data go first; an empty or refused
    // reply then leaves none of them.
    reset();
    // One byte is half a status and is refused. An empty reply is accepted as nothing received,
    // and two bytes are a status without data.
    if (reply.size() == 1)
        raiseBadReply();
    if (reply.size() < 2)
        return;
    // The casts matter where char is signed: a byte of 0x80 or more would otherwise extend its
    // sign over the upper bits.
    m_status = quint16((quint8(reply[0]) << 8) | quint8(reply[1]));
    m_data = reply.mid(2);
}

void MasterReadRawCmd::reset()
{
    m_status = 0;
    m_data.clear();
}

MasterGetPortCountCmd::MasterGetPortCountCmd()
    : DeviceReadCommand(MasterPortCmd::GetPortCount, ReplyKind::ReplyAndAck)
{
}

void MasterGetPortCountCmd::parseReply(const QByteArray& reply)
{
    // An empty reply is no error and leaves the count as it was, 0 in a new object.
    if (!reply.isEmpty())
        m_count = quint8(reply[0]);
}

MasterGetUserDataSizeCmd::MasterGetUserDataSizeCmd()
    : DeviceReadCommand(MasterPortCmd::GetUserDataSize, ReplyKind::ReplyAndAck)
{
}

void MasterGetUserDataSizeCmd::parseReply(const QByteArray& reply)
{
    // Set to 0 before the test, so a refused reply does not leave an earlier size. Exactly two
    // bytes are accepted.
    m_size = 0;
    if (reply.size() != 2)
        raiseBadReply();
    m_size = quint16((quint8(reply[0]) << 8) | quint8(reply[1]));
}

MasterGetUserDataCmd::MasterGetUserDataCmd(quint8 port, QByteArray* target)
    : DeviceReadCommand(MasterPortCmd::GetUserData, ReplyKind::ReplyAndAck), m_port(port),
      m_target(target)
{
}

QByteArray MasterGetUserDataCmd::request() const { return masterPortRequest(m_port); }

void MasterGetUserDataCmd::parseReply(const QByteArray& reply)
{
    // The array belongs to the caller and must live until the command has run; with a null target
    // the reply is dropped.
    if (m_target)
        *m_target = reply;
}

MasterSetUserDataCmd::MasterSetUserDataCmd(quint8 port, const QByteArray& bytes)
    : DeviceCommand(MasterPortCmd::SetUserData, ReplyKind::ReplyAndAck)
{
    // The extra byte is the port. An empty block still sends that one byte.
    m_payload.reserve(bytes.size() + 1);
    m_payload.append(char(port));
    m_payload.append(bytes);
}

void masterWriteRaw(DeviceCommandProcessor& master, quint8 port, const QByteArray& bytes)
{
    // The command holds its own payload, with the port byte in front, and lives until executeWrite
    // returns.
    MasterWriteRawCmd command(port, bytes);
    master.executeWrite(command);
}
