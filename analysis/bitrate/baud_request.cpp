/*
 * Builds the compressed request that tells the device which PIDs to count, and decodes the
 * counters it sends back. MuxerRequestGen groups the units' PIDs by input, writeBody lays them out
 * as big-endian records and compress packs them for sendRequest. On the way back readCounters
 * fetches a reply, and CounterSample::parse unpacks it into a map keyed by input and PID. Encoding
 * and parsing report failures by throwing, while sendRequest and readCounters return false with a
 * text.
 */
#include "analysis/bitrate/baud_request.h"

#include <QCoreApplication>

#include <cstdlib>

#include "core/byte_order.h"
#include "core/device_error_text.h"
#include "core/gzip_mem.h"
#include "device/commands/device_command_processor.h"

namespace Baudrates {

namespace {

// Translates at run time, so literals passed through it carry QT_TRANSLATE_NOOP with the same
// context for lupdate to find them.
QString qtr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

void putU16(QByteArray& out, uint16_t v)
{
    out.append(char(v >> 8));
    out.append(char(v & 0xFF));
}

void putU32(QByteArray& out, uint32_t v)
{
    putU16(out, uint16_t(v >> 16));
    putU16(out, uint16_t(v & 0xFFFF));
}

// One text for every way unpackReply can fail.
const char* const kUnpackFailed = QT_TRANSLATE_NOOP("QObject", "Ошибка при распаковке данных");

}  // namespace

NoPidsException::NoPidsException()
    : Exception(qtr(QT_TRANSLATE_NOOP("QObject", "Нет PID-ов для измерения битрейтов")))
{
}

EmptyRequestException::EmptyRequestException()
    : Exception(qtr(QT_TRANSLATE_NOOP("QObject", "Пустой запрос на измерение битрейтов")))
{
}

InvalidResponseException::InvalidResponseException()
    : Exception(qtr(QT_TRANSLATE_NOOP("QObject", "Недопустимый ответ от устройства")))
{
}

RequestTooLargeException::RequestTooLargeException()
    : Exception(qtr(QT_TRANSLATE_NOOP("QObject",
                                      "Превышен лимит длины запроса на измерение битрейтов")))
{
}

TimeIntervalException::TimeIntervalException()
    : Exception(qtr(QT_TRANSLATE_NOOP("QObject",
                                      "Ошибка временного интервала при измерении битрейтов")))
{
}

RequestGenerator::RequestGenerator(int32_t inputCount, QObject* parent)
    : QObject(parent), m_inputCount(inputCount)
{
}

// With an input count of 4 this accepts 0 to 3 and 0xFFFFFFFF, the output side.
bool RequestGenerator::takesInput(uint32_t input) const
{
    return input < uint32_t(m_inputCount) || input == kOutputSide;
}

// Each record is a 4-byte input, a 2-byte count and 2 bytes per PID. Input 0 with PIDs 0x0100 and
// 0x0101 becomes 00000000 0002 0100 0101, ten bytes. The map and set keep inputs and PIDs
// ascending, so equal groups give equal bytes.
QByteArray RequestGenerator::writeBody(const InputPidSets& groups)
{
    QByteArray body;
    int total = 0;
    for (const auto& [input, pids] : groups) {
        const size_t count = pids.size();
        // The count must fit its 16-bit field, while a set of 16-bit PIDs can hold up to 65536;
        // the largest accepted count is 65534.
        if (count >= 0xFFFF)
            throw Exception(
                qtr(QT_TRANSLATE_NOOP(
                        "QObject",
                        "Недопустимое количество PID-ов %1 для входа %2 в запросе на измерение "
                        "битрейтов"))
                    .arg(qulonglong(count))
                    .arg(input));
        if (count == 0)
            continue;
        total += int(count);
        putU32(body, input);
        putU16(body, uint16_t(count));
        for (uint16_t pid : pids)
            putU16(body, pid);
    }
    if (total > kMaxRequestPids)
        throw Exception(qtr(QT_TRANSLATE_NOOP(
            "QObject", "Превышено максимальное количество PID-ов в запросе на измерение битрейтов")));
    // Reached when no group holds a PID, since empty groups write no record.
    if (body.isEmpty())
        throw Exception(internalErrorText(309192));
    if (body.size() > kMaxRequestBody)
        throw RequestTooLargeException();
    return body;
}

QByteArray RequestGenerator::compress(const QByteArray& body)
{
    size_t n = 0;
    uint8_t* packed = gzip_compress(body.constData(), size_t(body.size()), &n);
    if (!packed || n == 0) {
        // The packed buffer is released with std::free on both paths; freeing null does nothing.
        std::free(packed);
        throw Exception(qtr(QT_TRANSLATE_NOOP("QObject",
                                              "Ошибка при сжатии запроса на измерение битрейтов")));
    }
    QByteArray out(reinterpret_cast<const char*>(packed), qsizetype(n));
    std::free(packed);
    return out;
}

MuxerRequestGen::MuxerRequestGen(int32_t inputCount, QObject* parent)
    : RequestGenerator(inputCount, parent)
{
}

// Sets merge repeats, so a PID shared by several units of one input is requested once. A group is
// created only together with its first PID and is therefore never empty.
InputPidSets MuxerRequestGen::group(const BaudUnitsMap& units) const
{
    InputPidSets groups;
    for (const BaudUnit& unit : units)
        for (const BaudUnitId& id : unit.ids)
            if (takesInput(id.input))
                groups[id.input].insert(id.pid);
    return groups;
}

QByteArray MuxerRequestGen::build(const BaudUnitsMap& units) const
{
    const InputPidSets groups = group(units);
    if (groups.empty())
        throw NoPidsException();
    // Checked before the body is written, as each group costs a 6-byte header on top of its PIDs.
    if (groups.size() > size_t(kMaxRequestGroups))
        throw Exception(qtr(QT_TRANSLATE_NOOP(
                                "QObject",
                                "Недопустимое количество входов %1 в запросе на измерение битрейтов"))
                            .arg(qulonglong(groups.size())));
    return compress(writeBody(groups));
}

QByteArray unpackReply(const QByteArray& reply)
{
    const int n = reply.size();
    // Guards the tail pointer below, which would otherwise point before the buffer.
    if (n < 4)
        throw Exception(qtr(kUnpackFailed));
    const auto* tail = reinterpret_cast<const uint8_t*>(reply.constData()) + n - 4;
    // A gzip member ends with its unpacked size, modulo 2^32, in little-endian order, unlike the
    // big-endian body. Tail bytes 00 00 01 00 mean 65536.
    const uint32_t isize = uint32_t(tail[0]) | uint32_t(tail[1]) << 8 | uint32_t(tail[2]) << 16
                           | uint32_t(tail[3]) << 24;
    if (isize > kMaxReplyIsize)
        throw Exception(qtr(kUnpackFailed));
    size_t len = 0;
    uint8_t* body = gzip_decompress(reply.constData(), size_t(n), &len);
    if (!body || len == 0) {
        std::free(body);
        throw Exception(qtr(kUnpackFailed));
    }
    QByteArray out(reinterpret_cast<const char*>(body), qsizetype(len));
    std::free(body);
    return out;
}

// Decodes a 4-byte device time followed by groups of a 4-byte input, a 2-byte count and that many
// 6-byte counters. The fields are reset first and filled last, so a throw leaves the sample empty
// rather than half read.
void CounterSample::parse(const QByteArray& reply)
{
    counters.clear();
    deviceTime = 0;
    if (reply.isEmpty())
        throw InvalidResponseException();
    const QByteArray body = unpackReply(reply);
    // The shortest accepted body is the time plus one group header, 4 + 6 bytes; a group with
    // count 0 is valid.
    if (body.size() < 10)
        throw InvalidResponseException();
    const auto* p = reinterpret_cast<const uint8_t*>(body.constData());
    const size_t end = size_t(body.size());
    CounterMap read;
    const uint32_t time = get_u32_be(p);
    size_t at = 4;
    while (at < end) {
        // The offset never passes the end, so the unsigned subtraction cannot wrap. With one
        // counter it goes 4, 10, 16 and stops at a 16-byte body; an 11-byte body leaves 1 byte and
        // is refused.
        if (end - at < 6)
            throw InvalidResponseException();
        const uint32_t input = get_u32_be(p + at);
        const uint16_t count = get_u16_be(p + at + 4);
        at += 6;
        for (uint16_t i = 0; i < count; ++i) {
            if (end - at < 6)
                throw InvalidResponseException();
            // Kind is set to 0 because the reply has none; MuxerBaudrateCalc::updateUnit must look
            // counters up with the same 0.
            const BaudUnitId id(input, get_u16_be(p + at), 0);
            read.emplace(id, get_u32_be(p + at + 2));  // the first counter of a key wins
            at += 6;
        }
    }
    deviceTime = time;
    counters = std::move(read);
}

// Only the result code matters here; the reply data is dropped.
bool sendRequest(DeviceCommandProcessor* protocol, const QByteArray& payload, QString& error)
{
    QByteArray reply;
    const int code =
        protocol->execute(kCmdBitrateRequest, payload, ReplyKind::ReplyAndAck, reply, error);
    return code == 0;
}

bool readCounters(DeviceCommandProcessor* protocol, CounterMap& counters, uint32_t& deviceTime,
                  QString& error)
{
    // Cleared before the command, so on failure the caller gets no counters and time 0 instead of
    // the previous sample.
    counters.clear();
    deviceTime = 0;
    QByteArray reply;
    const int code = protocol->execute(kCmdBitrateCounters, QByteArray(), ReplyKind::ReplyAndAck,
                                       reply, error);
    if (code != 0)
        return false;
    try {
        CounterSample sample;
        sample.parse(reply);
        counters = std::move(sample.counters);
        deviceTime = sample.deviceTime;
        return true;
    } catch (const Exception& e) {
        // Turns a parse failure into the same false and text that a failed command gives.
        error = e.message();
        return false;
    }
}

}  // namespace Baudrates
