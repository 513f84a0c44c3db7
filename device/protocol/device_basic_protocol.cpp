/*
 * Finds devices and reads their short information with 12-byte packets over a shared, already open
 * DeviceIo. Queries leave through sendSearch() or getShortInfo(). Answers come back through
 * receiveShort(), which reads bytes and hands them to feed(); the receiver then calls onPacket(),
 * and takeShort() appends a record to m_received. receiveTagged() and collectSearchReplies() build
 * on receiveShort() and drop packets whose tag does not fit. For a search the caller draws a tag,
 * sends it, and collects with the same tag.
 */
#include "device/protocol/device_basic_protocol.h"

#include "core/byte_order.h"
#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/packet_codec.h"
#include "device/io/device_io.h"
#include "device/io/sleep.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>

namespace {

constexpr int kReadChunk = 256;

// Sets the standard text and hands the code back, so that a caller can report and return in one
// statement.
int fail(int code, QString& error)
{
    error = deviceErrorText(code);
    return code;
}

// Waits are differences between two readings of this clock, so its absolute value does not matter.
qint64 now()
{
    return DeviceClock::current().nowMs();
}

}  // namespace

DeviceBasicProtocol::DeviceBasicProtocol(QSharedPointer<DeviceIo> transport,
                                         uint32_t addressFilter, QObject* parent)
    : DeviceBasicProtocolBase(parent), m_transport(std::move(transport)),
      m_addressFilter(addressFilter),
      // Every address, so that the filter below decides; no room for long packets, which are
      // refused at their header.
      m_receiver(packet_receiver_new(PACKET_BROADCAST, 0, 0, &DeviceBasicProtocol::onPacket,
                                     this))
{
}

DeviceBasicProtocol::~DeviceBasicProtocol()
{
    // The receiver keeps a raw pointer to this object for its callback, so it must not outlive the
    // object.
    packet_receiver_free(m_receiver);
}

uint8_t DeviceBasicProtocol::nextTag()
{
    // Only 8 bits are kept, so there are 256 tags and they can repeat: a tag separates nearby
    // queries but is no unique id.
    return uint8_t(QRandomGenerator::global()->generate());
}

bool DeviceBasicProtocol::transportOpen() const
{
    return m_transport && m_transport->isOpen();
}

// Goes to the broadcast address whatever the address filter is; with a serial filter, takeShort()
// then keeps the answers of that one device.
void DeviceBasicProtocol::sendSearch(uint8_t firstDataByte, uint8_t tag)
{
    if (!transportOpen())
        return;
    const uint8_t data[3] = {firstDataByte, 0, 0};
    uint8_t frame[PACKET_SHORT_FRAME_MAX];
    uint32_t length = 0;
    packet_build_short(0, kBroadcastAddress, kShortInfoQuery, tag, data, &length, frame);
    QString ignored;
    m_transport->write(reinterpret_cast<const char*>(frame), int(length), ignored);
}

// Also empties the queue of packets not yet taken, so that a new search starts without leftovers.
// No searched_changed() is emitted.
void DeviceBasicProtocol::clearReceived()
{
    m_received.clear();
    m_found.clear();
}

int DeviceBasicProtocol::collectSearchReplies(int timeoutMs, uint8_t tag)
{
    const qint64 start = now();
    int found = 0;
    while (now() - start < timeoutMs) {
        ShortRecord record;
        QString error;
        // The clock can move on after the loop test, so this may come out as 0 or less. At least 1
        // ms is passed on, because receiveTagged() reads nothing for a wait of 0.
        const int left = int(timeoutMs - (now() - start));
        if (receiveTagged(record, std::max(left, 1), tag, error) == hek_err::OK
            && record.paramB() == kShortInfoQuery) {
            // Appended before the signal, so that a directly connected slot already sees the
            // record in foundDevices(). Addresses are not compared: two answers with the right tag
            // count as two.
            m_found.append(record);
            emit searched_changed();
            ++found;
        }
    }
    return found;
}

// Needs a serial number as the address filter, since an answer counts only if its address equals
// the filter.
int DeviceBasicProtocol::getShortInfo(ShortInfo& info, QString& error)
{
    if (!transportOpen())
        return fail(hek_err::CHANNEL_CLOSED, error);

    // Both copies of the query carry this tag, so whichever answer comes first ends the wait.
    const uint8_t tag = nextTag();
    const uint8_t data[3] = {0, 0, 0};
    uint8_t frame[PACKET_SHORT_FRAME_MAX];
    uint32_t length = 0;
    packet_build_short(0, m_addressFilter, kShortInfoQuery, tag, data, &length, frame);
    // Sent twice: a datagram lost on the way costs no time-out.
    for (int i = 0; i < 2; ++i) {
        const int result =
            m_transport->write(reinterpret_cast<const char*>(frame), int(length), error);
        if (result != hek_err::OK)
            return result;
    }

    const qint64 start = now();
    for (;;) {
        const qint64 left = kShortInfoTimeoutMs - (now() - start);
        if (left <= 0)
            break;
        ShortRecord record;
        QString readError;
        const int result = receiveShort(record, int(left), readError);
        // Not final here: the remaining time is worked out again at the top of the loop, which
        // ends the wait.
        if (result == hek_err::REPLY_TIMEOUT)
            continue;
        if (result != hek_err::OK) {
            error = readError;
            return result;
        }
        if (record.address != m_addressFilter || record.paramA() != tag
            || record.paramB() != kShortInfoQuery)
            continue;  // an answer to an earlier query, or to someone else
        // The type is big-endian, and the third byte packs a flag and the version. Data bytes 01
        // 2C 81 give type 300, application running, protocol version 1.
        info.hardwareType = uint16_t(record.data(0) << 8 | record.data(1));
        info.applicationRunning = record.data(2) & 0x80;
        info.protocolVersion = record.data(2) & 0x1F;
        return hek_err::OK;
    }
    return fail(hek_err::REPLY_TIMEOUT, error);
}

int DeviceBasicProtocol::receiveShort(ShortRecord& record, int timeoutMs, QString& error)
{
    if (!transportOpen())
        return fail(hek_err::CHANNEL_CLOSED, error);

    const qint64 start = now();
    do {
        // One feed can queue several packets. Those left from an earlier read go first, so a
        // queued packet is returned even when timeoutMs is 0.
        if (!m_received.isEmpty()) {
            record = m_received.takeFirst();
            return hek_err::OK;
        }
        char buffer[kReadChunk];
        int code = 0;
        QString readError;
        // No read outlasts this wait: bytes that come late must not buy a read time-out more.
        const int left = int(qMax<qint64>(timeoutMs - (now() - start), 0));
        const int n = m_transport->read(buffer, kReadChunk, left, code, readError);
        if (n > 0 && code == hek_err::OK) {
            feed(reinterpret_cast<const uint8_t*>(buffer), n);
            if (!m_received.isEmpty()) {
                record = m_received.takeFirst();
                return hek_err::OK;
            }
        } else if (n == 0 && code == hek_err::OK) {
            // A read that succeeds without bytes counts as a failure; repeating it could spin
            // without waiting.
            return fail(hek_err::UNSPECIFIED, error);
        } else if (!(code == hek_err::REPLY_TIMEOUT && n <= 0)) {
            // Only a read time-out without bytes goes round the loop again; other results end the
            // wait here.
            return fail(code != hek_err::OK ? code : hek_err::UNSPECIFIED, error);
        }
    } while (now() - start < timeoutMs);
    error = QCoreApplication::translate("QObject", "Превышено время ожидания пакета");
    return hek_err::REPLY_TIMEOUT;
}

int DeviceBasicProtocol::receiveTagged(ShortRecord& record, int timeoutMs, uint8_t tag,
                                       QString& error)
{
    const qint64 start = now();
    while (now() - start < timeoutMs) {
        const int left = int(timeoutMs - (now() - start));
        const int result = receiveShort(record, std::max(left, 1), error);
        if (result == hek_err::OK) {
            // A packet with another tag is dropped, not put back: the next receiveShort()
            // overwrites record.
            if (record.paramA() == tag)
                return hek_err::OK;
        } else if (result != hek_err::REPLY_TIMEOUT) {
            return result;
        }
    }
    return fail(hek_err::REPLY_TIMEOUT, error);
}

int DeviceBasicProtocol::feed(const uint8_t* bytes, int count)
{
    if (!bytes || count <= 0)
        return 0;
    // onPacket() runs inside the feed call and raises this count through takeShort(), so it must
    // start from zero each time.
    m_queued = 0;
    packet_receiver_feed(m_receiver, bytes, uint32_t(count));
    return m_queued;
}

void DeviceBasicProtocol::onPacket(packet_info* info, uint8_t* data, void* self)
{
    // A short packet comes as data without a packet_info; other packets are dropped. takeShort()
    // copies the bytes, so both buffers can be freed right after it.
    if (!info && data)
        static_cast<DeviceBasicProtocol*>(self)->takeShort(data);
    packet_free(info);
    packet_free(data);
}

// The address lies in bytes 1 to 4, most significant first: 00 00 03 E8 is device 1000.
void DeviceBasicProtocol::takeShort(const uint8_t* packet)
{
    // A serial filter refuses broadcast-addressed answers as well.
    const uint32_t address = get_u32_be(packet + 1);
    if (m_addressFilter != kBroadcastAddress && address != m_addressFilter)
        return;
    m_received.append(
        {address, QByteArray(reinterpret_cast<const char*>(packet), PACKET_SHORT_SIZE)});
    ++m_queued;
}
