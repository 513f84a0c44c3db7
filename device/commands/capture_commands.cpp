/*
 * Builds the payloads of the capture unit's commands, sends them and decodes their big-endian
 * replies. Where a reply carries data, a command object writes its request in the constructor and
 * fills its fields in parseReply; the devCmd functions check arguments, run it and copy the fields
 * out on success. Commands without reply data go straight through runPlainCommand with a payload
 * built on the spot. Captured records are brought into one layout while the reply is parsed, so
 * callers need not know which way round the device stores them.
 */
#include "device/commands/capture_commands.h"

#include <QCoreApplication>

#include <cstring>

#include "core/byte_order.h"
#include "core/dvb_pid.h"
#include "core/error_codes.h"
#include "core/xdvb_io_params.h"

namespace {

// Free functions have no tr(), so the context is named by hand. The cast fixes the type given to
// arg() whatever size_t is on the platform.
QString filterCountText(size_t count)
{
    return QCoreApplication::translate("QObject", "Недопустимое количество фильтров %1")
        .arg(qulonglong(count));
}

// Duplicates collapse and the list order is lost; the set is walked in ascending order.
template <typename T>
std::set<T> toSet(const QList<T>& list)
{
    return std::set<T>(list.cbegin(), list.cend());
}

}  // namespace

// The limit is not tested here; devCmdReadCapturedPackets refuses counts above MaxRecords before
// it builds the command.
ReadCapturedPacketsCmd::ReadCapturedPacketsCmd(uint32_t maxRecords) : PayloadCommand(kCode)
{
    putU32(m_payload, maxRecords);
}

// One record without the sync byte rules a layout out for the whole reply. The time-first place is
// tested first, so a capture time whose top byte happens to equal the sync byte does not make its
// record look packet-first.
CaptureRecord::Layout CaptureRecord::layoutOf(const uint8_t* records, uint32_t count)
{
    const auto all_at = [records, count](int offset) {
        for (uint32_t i = 0; i < count; ++i)
            if (records[size_t(i) * Size + size_t(offset)] != TS_SYNC_BYTE)
                return false;
        // Also reached for a count of 0, which is why an empty reply counts as TimeFirst and is
        // accepted.
        return true;
    };
    if (all_at(PacketOffset))
        return Layout::TimeFirst;
    if (all_at(PacketFirstOffset))
        return Layout::PacketFirst;
    return Layout::Unknown;
}

void ReadCapturedPacketsCmd::parseReply(const QByteArray& bytes)
{
    const qsizetype n = bytes.size();
    // The header must be complete and the rest whole records: 392 bytes give (392 - 8) / 192 = 2
    // records, 8 bytes give none, and 400 bytes are refused.
    if (n < HeaderSize || (n - HeaderSize) % RecordSize != 0)
        raiseCommandError(hek_err::BAD_REPLY);
    const uint32_t count = uint32_t((n - HeaderSize) / RecordSize);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData()) + HeaderSize;
    const CaptureRecord::Layout layout = CaptureRecord::layoutOf(data, count);
    if (layout == CaptureRecord::Layout::Unknown)
        raiseCommandError(hek_err::BAD_REPLY);
    // Assigned only after both checks, so a refused reply leaves the fields at their defaults.
    reply = bytes;
    firstWord = get_u32_be(bytes.constData());
    secondWord = get_u32_be(bytes.constData() + 4);
    records = count;
    if (layout == CaptureRecord::Layout::PacketFirst) {
        // data() detaches the copy from the received bytes, so the loop writes to one buffer and
        // reads the untouched original from the other.
        char* out = reply.data() + HeaderSize;
        for (uint32_t i = 0; i < count; ++i, out += RecordSize) {
            // The packet moves from bytes 0..187 of its record to 4..191, filling the 192-byte
            // record to its end.
            const char* in = bytes.constData() + HeaderSize + qsizetype(i) * RecordSize;
            std::memmove(out + CaptureRecord::PacketOffset, in + CaptureRecord::PacketFirstOffset,
                         CaptureRecord::PacketSize);
            // A packet-first record brings no time that is read, so all records of one reply get
            // the same one, the second header word.
            put_u32_be(out + CaptureRecord::TimeOffset, secondWord);
        }
    }
}

void GetPidFilterCapacityCmd::parseReply(const QByteArray& reply)
{
    if (reply.size() != 2)
        raiseCommandError(hek_err::BAD_REPLY);
    count = get_u16_be(reply.constData());
}

InputHasSignalCmd::InputHasSignalCmd(uint16_t input) : PayloadCommand(kCode)
{
    putU16(m_payload, input);
}

void InputHasSignalCmd::parseReply(const QByteArray& reply)
{
    if (reply.size() != 1)
        raiseCommandError(hek_err::BAD_REPLY);
    // Any non-zero byte counts as a signal.
    signal = reply.at(0) != 0;
}

void GetValue400Cmd::parseReply(const QByteArray& reply)
{
    if (reply.size() != 4)
        raiseCommandError(hek_err::BAD_REPLY);
    value = get_u32_be(reply.constData());
}

int devCmdReadCapturedPackets(DeviceCommandProcessor* processor, uint32_t maxRecords,
                              QByteArray* reply, uint32_t* firstWord, uint32_t* secondWord,
                              uint32_t* records, QString& error)
{
    // Tested before the outputs are cleared, since clearing writes through these pointers.
    if (!processor || !reply || !firstWord || !secondWord || !records)
        return commandError(hek_err::BAD_ARGUMENT, error);
    // Cleared before the range check and the call, so any later failure leaves empty outputs and
    // not those of an earlier read.
    reply->clear();
    *firstWord = *secondWord = *records = 0;
    if (maxRecords > ReadCapturedPacketsCmd::MaxRecords)
        return commandError(hek_err::BAD_ARGUMENT, error);
    ReadCapturedPacketsCmd command(maxRecords);
    const int result = runDeviceCommand(processor, command, error);
    if (result != hek_err::OK)
        return result;
    *reply = command.reply;
    *firstWord = command.firstWord;
    *secondWord = command.secondWord;
    *records = command.records;
    return hek_err::OK;
}

// Both sets are walked in step and sent as interleaved u16 pairs: filters {1, 4} with PIDs {100,
// 200} go out as 1, 100, 4, 200, which is 8 bytes.
int devCmdSetPidFilters(DeviceCommandProcessor* processor, const std::set<uint16_t>& filters,
                        const std::set<uint16_t>& pids, QString& error)
{
    if (filters.empty() || filters.size() > size_t(kMaxPidFilters))
        return commandError(hek_err::BAD_ARGUMENT, error, filterCountText(filters.size()));
    // Equal sizes also keep the PID iterator from running past its end, as the loop below tests
    // the filter iterator only.
    if (pids.size() != filters.size())
        return commandError(
            hek_err::BAD_ARGUMENT, error,
            QCoreApplication::translate(
                "QObject", "Размеры множества фильтров и множества PID-ов не совпадают"));
    QByteArray payload;
    auto pid = pids.cbegin();
    for (auto filter = filters.cbegin(); filter != filters.cend(); ++filter, ++pid) {
        // A bad PID met halfway drops the local payload, so no partial set reaches the device.
        if (*pid > dvb_highest_pid)
            return commandError(hek_err::BAD_ARGUMENT, error,
                                QCoreApplication::translate("QObject", "Недопустимый PID %1")
                                    .arg(xdvb_format_pid(*pid)));
        putU16(payload, *filter);
        putU16(payload, *pid);
    }
    return runPlainCommand(processor, kCmdSetPidFilters, payload, error);
}

// The sizes compared are those after duplicates are removed, and pairing follows ascending values,
// not list positions.
int devCmdSetPidFiltersFromLists(DeviceCommandProcessor* processor,
                                 const QList<uint16_t>& filters, const QList<uint16_t>& pids,
                                 QString& error)
{
    return devCmdSetPidFilters(processor, toSet(filters), toSet(pids), error);
}

int devCmdSetPidSet302(DeviceCommandProcessor* processor, const std::set<uint16_t>& pids,
                       QString& error)
{
    if (pids.empty() || pids.size() > size_t(kMaxPidFilters))
        return commandError(hek_err::BAD_ARGUMENT, error, filterCountText(pids.size()));
    // Unlike 301, the payload holds bare PIDs, two bytes each, without filter numbers.
    QByteArray payload;
    for (uint16_t pid : pids)
        putU16(payload, pid);
    return runPlainCommand(processor, kCmdSetPidSet302, payload, error);
}

int devCmdSetPidList302(DeviceCommandProcessor* processor, const QList<uint16_t>& pids,
                        QString& error)
{
    return devCmdSetPidSet302(processor, toSet(pids), error);
}

// Uses the same command code as the PID set; the payload is a single u16, here a slot index.
int devCmdCloseFilterSlot302(DeviceCommandProcessor* processor, uint16_t slot, QString& error)
{
    QByteArray payload;
    putU16(payload, slot);
    return runPlainCommand(processor, kCmdSetPidSet302, payload, error);
}

int devCmdCaptureControl303(DeviceCommandProcessor* processor, QString& error)
{
    return runPlainCommand(processor, kCmdCaptureControl303, {}, error);
}

int devCmdCaptureControl305(DeviceCommandProcessor* processor, QString& error)
{
    return runPlainCommand(processor, kCmdCaptureControl305, {}, error);
}

// The count stays 0 unless the command succeeds, so the result code is what tells a failed read
// from a device that reports no filters.
int devCmdGetPidFilterCapacity(DeviceCommandProcessor* processor, uint16_t* count,
                               QString& error)
{
    if (!processor || !count)
        return commandError(hek_err::BAD_ARGUMENT, error);
    *count = 0;
    GetPidFilterCapacityCmd command;
    const int result = runDeviceCommand(processor, command, error);
    if (result == hek_err::OK)
        *count = command.count;
    return result;
}

// False on failure as well as without a signal; only the returned code separates the two.
int devCmdInputHasSignal(DeviceCommandProcessor* processor, uint16_t input, bool* signal,
                         QString& error)
{
    if (!processor || !signal)
        return commandError(hek_err::BAD_ARGUMENT, error);
    *signal = false;
    InputHasSignalCmd command(input);
    const int result = runDeviceCommand(processor, command, error);
    if (result == hek_err::OK)
        *signal = command.signal;
    return result;
}

int devCmdGetValue400(DeviceCommandProcessor* processor, uint32_t* value, QString& error)
{
    if (!processor || !value)
        return commandError(hek_err::BAD_ARGUMENT, error);
    *value = 0;
    GetValue400Cmd command;
    const int result = runDeviceCommand(processor, command, error);
    if (result == hek_err::OK)
        *value = command.value;
    return result;
}
