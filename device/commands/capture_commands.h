#pragma once

// The capture unit of devices with transport-stream inputs: PID filters on one input, a buffer
// that collects the packets, and the commands that hand them to the host.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <set>

#include "core/ts_packet.h"
#include "device/commands/payload_command.h"

class DeviceCommandProcessor;

// Two points the device descriptions give two ways: the layout of a captured record (the
// packet first, or its capture time first) and what command 302 carries (a PID set, or one
// filter slot). Devices are built both ways round for the record, so 300 reads either: the
// sync byte of every record's packet tells which (a reply where it stands in neither place is
// refused), and a reply of packet-first records is rewritten into the layout below, each
// record taking the reply's clock as its capture time. Every reader of captured records sees
// only this layout. 302 closes one filter slot; under it the scanner's completion times are
// device-clock times. Both are named here only, so this is the one place that switches them.
namespace CaptureRecord {
constexpr int Size = 192;
constexpr int TimeOffset = 0;    // u32 big-endian, ms of the device clock
constexpr int PacketOffset = 4;  // the 188-byte transport-stream packet
constexpr int PacketSize = int(TS_PACKET_SIZE);
static_assert(PacketOffset + PacketSize <= Size && TimeOffset + 4 <= Size);
// Where the packet stands in a packet-first record; the 4 bytes after it are not read.
constexpr int PacketFirstOffset = 0;

enum class Layout { TimeFirst, PacketFirst, Unknown };
// The layout of `count` records back to back: the packet's sync byte at PacketOffset in every
// record, else at PacketFirstOffset in every record, else Unknown. No records read as
// TimeFirst.
Layout layoutOf(const uint8_t* records, uint32_t count);

inline uint32_t time(const uint8_t* record)
{
    const uint8_t* t = record + TimeOffset;
    return uint32_t(t[0]) << 24 | uint32_t(t[1]) << 16 | uint32_t(t[2]) << 8 | t[3];
}
inline const uint8_t* packet(const uint8_t* record) { return record + PacketOffset; }
}  // namespace CaptureRecord

// 300: two status words, then records of CaptureRecord::Size bytes, in either layout; `reply`
// holds them in the time-first one.
class ReadCapturedPacketsCmd : public PayloadCommand
{
public:
    static constexpr int kCode = 300;
    static constexpr uint32_t MaxRecords = 340;
    static constexpr int HeaderSize = 8;
    static constexpr int RecordSize = CaptureRecord::Size;
    explicit ReadCapturedPacketsCmd(uint32_t maxRecords);
    void parseReply(const QByteArray& reply) override;

    QByteArray reply;
    uint32_t firstWord = 0;
    uint32_t secondWord = 0;
    uint32_t records = 0;
};

// 304: the number of PID filters the device offers (u16).
class GetPidFilterCapacityCmd : public PayloadCommand
{
public:
    static constexpr int kCode = 304;
    GetPidFilterCapacityCmd() : PayloadCommand(kCode) {}
    void parseReply(const QByteArray& reply) override;
    uint16_t count = 0;
};

// 306: whether the input has a signal (one byte).
class InputHasSignalCmd : public PayloadCommand
{
public:
    static constexpr int kCode = 306;
    explicit InputHasSignalCmd(uint16_t input);
    void parseReply(const QByteArray& reply) override;
    bool signal = false;
};

// 400: one u32 of the capture unit, handed to the table collectors.
class GetValue400Cmd : public PayloadCommand
{
public:
    static constexpr int kCode = 400;
    GetValue400Cmd() : PayloadCommand(kCode) {}
    void parseReply(const QByteArray& reply) override;
    uint32_t value = 0;
};

constexpr int kCmdSetPidFilters = 301;
constexpr int kCmdSetPidSet302 = 302;
constexpr int kCmdCaptureControl303 = 303;
constexpr int kCmdCaptureControl305 = 305;
// A filter or PID set holds 1 to this many entries.
constexpr int kMaxPidFilters = 16000;

// More than MaxRecords is refused with BAD_ARGUMENT. The outputs are cleared first; the reply
// bytes stay in *reply.
int devCmdReadCapturedPackets(DeviceCommandProcessor* processor, uint32_t maxRecords,
                              QByteArray* reply, uint32_t* firstWord, uint32_t* secondWord,
                              uint32_t* records, QString& error);
// Filter i pairs with PID i in ascending order; nothing is sent for a refused set.
int devCmdSetPidFilters(DeviceCommandProcessor* processor, const std::set<uint16_t>& filters,
                        const std::set<uint16_t>& pids, QString& error);
int devCmdSetPidFiltersFromLists(DeviceCommandProcessor* processor,
                                 const QList<uint16_t>& filters, const QList<uint16_t>& pids,
                                 QString& error);
int devCmdSetPidSet302(DeviceCommandProcessor* processor, const std::set<uint16_t>& pids,
                       QString& error);
int devCmdSetPidList302(DeviceCommandProcessor* processor, const QList<uint16_t>& pids,
                        QString& error);
// 302 as the scanners send it (see CaptureRecord): one u16 filter slot index, whose filter
// the device closes.
int devCmdCloseFilterSlot302(DeviceCommandProcessor* processor, uint16_t slot, QString& error);
int devCmdCaptureControl303(DeviceCommandProcessor* processor, QString& error);
int devCmdGetPidFilterCapacity(DeviceCommandProcessor* processor, uint16_t* count,
                               QString& error);
int devCmdCaptureControl305(DeviceCommandProcessor* processor, QString& error);
int devCmdInputHasSignal(DeviceCommandProcessor* processor, uint16_t input, bool* signal,
                         QString& error);
int devCmdGetValue400(DeviceCommandProcessor* processor, uint32_t* value, QString& error);
