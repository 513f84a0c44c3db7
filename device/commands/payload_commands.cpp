/*
 * Packs and parses the clock, multiplexer, streaming port and PID-scan commands. A devCmd function
 * checks its arguments, builds a command object on the stack and passes it to runDeviceCommand,
 * which sends the payload and calls parseReply on what comes back. Some parsers write through a
 * reference straight into the caller's record, so that record must outlive the command; others
 * keep the result in the command until the devCmd function has seen success and hands it over.
 */
#include "device/commands/payload_commands.h"

#include <QDataStream>
#include <QIODevice>

#include "core/error_codes.h"
#include "core/tree_file.h"
#include "core/tree_text.h"

void GetDateTimeCmd::parseReply(const QByteArray& reply)
{
    // The reply is parsed into a local clock first, so a short or invalid one leaves the caller's
    // clock as it was.
    MuxerDateTime read;
    if (!read.fromByteArray(reply) || !read.isValid())
        raiseCommandError(hek_err::BAD_REPLY);
    m_clock = read;
}

void GetTimeSettingsCmd::parseReply(const QByteArray& reply)
{
    // The exact length is checked before streaming because the stream operator writes directly
    // into the caller's clock, and a truncated reply would otherwise be noticed only after that.
    if (reply.size() != DeviceDateTime::WireSize)
        raiseCommandError(hek_err::BAD_REPLY);
    QDataStream s(reply);
    s >> m_clock;
}

namespace {

// Uses the same stream operators as GetTimeSettingsCmd::parseReply, so the bytes sent and the
// bytes read share one layout. A change to the stream form of DeviceDateTime affects both
// directions.
QByteArray timeSettingsPayload(const DeviceDateTime& clock)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s << clock;
    return out;
}

}  // namespace

SetTimeSettingsCmd::SetTimeSettingsCmd(const DeviceDateTime& clock)
    : PayloadCommand(kCode, timeSettingsPayload(clock))
{
}

int devCmdGetDateTime(DeviceCommandProcessor* processor, MuxerDateTime* clock, QString& error)
{
    if (!processor || !clock)
        return commandError(hek_err::BAD_ARGUMENT, error);
    GetDateTimeCmd command(*clock);
    return runDeviceCommand(processor, command, error);
}

int devCmdSetDateTime(DeviceCommandProcessor* processor, const MuxerDateTime& clock,
                      QString& error)
{
    // The validator's own text is passed on; if it leaves the text empty, commandError falls back
    // to the text of the code.
    QString text;
    if (!clock.isValid(&text))
        return commandError(hek_err::BAD_ARGUMENT, error, text);
    SetDateTimeCmd command(clock);
    return runDeviceCommand(processor, command, error);
}

int devCmdGetTimeSettings(DeviceCommandProcessor* processor, DeviceDateTime* clock,
                          QString& error)
{
    if (!processor || !clock)
        return commandError(hek_err::BAD_ARGUMENT, error);
    GetTimeSettingsCmd command(*clock);
    return runDeviceCommand(processor, command, error);
}

int devCmdSetTimeSettings(DeviceCommandProcessor* processor, const DeviceDateTime& clock,
                          QString& error)
{
    SetTimeSettingsCmd command(clock);
    return runDeviceCommand(processor, command, error);
}

ReadMuxerSettingsCmd::~ReadMuxerSettingsCmd()
{
    tree_free(m_tree);
}

void ReadMuxerSettingsCmd::parseReply(const QByteArray& reply)
{
    // A tree from an earlier reply is released first, so parsing twice does not leak. The pointer
    // is cleared at once because the parser may throw below, and the destructor would then free
    // the same tree again.
    tree_free(m_tree);
    m_tree = nullptr;
    // The unpacked text may be as large as a tree file (the inflater's own cap).
    if (reply.size() <= 2
        || tree_from_gzip(reply.constData(), size_t(reply.size()), &m_tree) != hek_err::OK
        || !m_tree)
        raiseCommandError(hek_err::BAD_REPLY);
}

// Clears the member as it hands the tree over, so the destructor does not free what the caller now
// owns. A second call returns null.
tree_node* ReadMuxerSettingsCmd::takeTree()
{
    tree_node* t = m_tree;
    m_tree = nullptr;
    return t;
}

int devCmdReadMuxerSettings(DeviceCommandProcessor* processor, tree_node** tree, QString& error)
{
    if (!processor || !tree)
        return commandError(hek_err::BAD_ARGUMENT, error);
    // The old tree is freed before the command runs, so *tree must hold null or a tree the caller
    // owns, never an uninitialised pointer. After a failed command it stays null and the previous
    // tree is gone.
    tree_free(*tree);
    *tree = nullptr;
    ReadMuxerSettingsCmd command;
    const int result = runDeviceCommand(processor, command, error);
    if (result == hek_err::OK)
        *tree = command.takeTree();
    return result;
}

int devCmdWriteMuxerSettings(DeviceCommandProcessor* processor, const QByteArray& payload,
                             QString& error)
{
    return runPlainCommand(processor, kCmdWriteMuxerSettings, payload, error);
}

int devCmdWriteMuxerServices(DeviceCommandProcessor* processor, const QByteArray& payload,
                             QString& error)
{
    if (payload.isEmpty())
        return commandError(hek_err::BAD_ARGUMENT, error);
    return runPlainCommand(processor, kCmdWriteMuxerServices, payload, error);
}

int devCmdReadMuxerServices(DeviceCommandProcessor* processor, QByteArray* reply,
                            QString& error)
{
    if (!processor || !reply)
        return commandError(hek_err::BAD_ARGUMENT, error);
    reply->clear();
    ReadMuxerServicesCmd command(*reply);
    return runDeviceCommand(processor, command, error);
}

GetStreamingPortConfigCmd::GetStreamingPortConfigCmd(uint8_t port)
    : PayloadCommand(kCode, QByteArray(1, char(port)))
{
}

// The reply does not repeat the port number, so its fields sit one byte earlier than in the set
// payload: ICMP at 0, link mode at 1, MAC at 2 to 7, IP at 8 to 11, mask at 12 to 15 and link
// state at 16. The length test guards all the indexing that follows.
void GetStreamingPortConfigCmd::parseReply(const QByteArray& reply)
{
    if (reply.size() != ReplySize)
        raiseCommandError(hek_err::BAD_REPLY);
    const auto* b = reinterpret_cast<const uchar*>(reply.constData());
    // Just the lowest bit is the ICMP flag; the other bits of the byte are ignored.
    config.icmp().setValue(b[0] & 1);
    config.link().setValue(b[1]);
    config.mac().fromByteArray(reply.mid(2, 6));
    config.ip().setOctets(b[8], b[9], b[10], b[11]);
    config.mask().setOctets(b[12], b[13], b[14], b[15]);
    linkState = b[16];
}

namespace {

// The field order is fixed by the device: 1 + 1 + 1 + 6 + 4 + 4 = 17 bytes. The MAC is appended as
// raw bytes, while the addresses go through putU32 with their highest byte first.
QByteArray portConfigPayload(uint8_t port, const Streaming::StreamingPortConfig& c)
{
    QByteArray out;
    putU8(out, port);
    putU8(out, c.icmp().value() ? 1 : 0);
    putU8(out, uint8_t(c.link().value()));
    out.append(c.mac().toByteArray());
    putU32(out, c.ip().value());
    putU32(out, c.mask().value());
    return out;
}

}  // namespace

SetStreamingPortConfigCmd::SetStreamingPortConfigCmd(uint8_t port,
                                                     const Streaming::StreamingPortConfig& config)
    : PayloadCommand(kCode, portConfigPayload(port, config))
{
}

int devCmdGetStreamingPortConfig(DeviceCommandProcessor* processor, uint8_t port,
                                 Streaming::StreamingPortConfig* config, LinkState* linkState,
                                 QString& error)
{
    if (!processor || !config)
        return commandError(hek_err::BAD_ARGUMENT, error);
    // The command fills its own record, and the caller's is assigned only after success, so a
    // failure changes neither config nor linkState. A null linkState means the caller does not
    // want it.
    GetStreamingPortConfigCmd command(port);
    const int result = runDeviceCommand(processor, command, error);
    if (result != hek_err::OK)
        return result;
    *config = command.config;
    if (linkState)
        linkState->setValue(command.linkState);
    return hek_err::OK;
}

int devCmdSetStreamingPortConfig(DeviceCommandProcessor* processor, uint8_t port,
                                 const Streaming::StreamingPortConfig& config, QString& error)
{
    if (!config.isValid())
        return commandError(hek_err::BAD_ARGUMENT, error);
    SetStreamingPortConfigCmd command(port, config);
    return runDeviceCommand(processor, command, error);
}

void ReadPidScanResultCmd::parseReply(const QByteArray& reply)
{
    QByteArray bitmap;
    // 512 bytes are 4096 bits, one for each PID of a half. The cap refuses a member that declares
    // more, and the size comparison refuses one that unpacks to less.
    if (!gunzipCapped(reply, BitmapSize, bitmap) || bitmap.size() != BitmapSize)
        raiseCommandError(hek_err::BAD_REPLY);
    m_bitmap = bitmap;
}

int devCmdStartPidScan(DeviceCommandProcessor* processor, uint8_t input, bool upperHalf,
                       QString& error)
{
    // Input 3 with the upper half requested is sent as 03 01.
    QByteArray payload;
    putU8(payload, input);
    putU8(payload, upperHalf ? 1 : 0);
    return runPlainCommand(processor, kCmdStartPidScan, payload, error);
}

int devCmdReadPidScanResult(DeviceCommandProcessor* processor, QByteArray* bitmap,
                            QString& error)
{
    if (!processor || !bitmap)
        return commandError(hek_err::BAD_ARGUMENT, error);
    bitmap->clear();
    ReadPidScanResultCmd command(*bitmap);
    return runDeviceCommand(processor, command, error);
}
