/*
 * Runs commands over a session with one device and builds the protocol object for it.
 * DeviceProtocol::execute() checks a command, sends it through sendPacket() and waits in
 * receivePacket() until a matching reply or the deadline. In DeviceProtocolV1 the bytes go from
 * the transport through takeReply() to the receiver, whose callback queues parsed replies in
 * m_replies. Session id and sequence number tie a reply to its request, so openSession() must draw
 * them before the first session command. The factory functions at the end check the transport, the
 * version and, when asked to, the device itself before they return an object.
 */
#include "device/protocol/device_protocol.h"

#include "core/byte_order.h"
#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/protocol/device_basic_protocol.h"
#include "device/io/device_io.h"
#include "device/io/sleep.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kReadChunk = 4096;
// Limits received packets only; the commands sent are limited by maxPacketSize().
constexpr uint32_t kReceiverMaxLength = 65535;
// Internal error number of an unexpected exception while a packet is built or sent.
constexpr int kSendInternalError = 6654;
// Ids are kept to 15 bits: that is the range devices have always seen.
constexpr uint32_t kIdRange = 32768;

// Gives the free functions and the execute() messages one translation context, named
// DeviceProtocol.
struct DeviceProtocolText
{
    Q_DECLARE_TR_FUNCTIONS(DeviceProtocol)
};

int fail(int code, QString& error)
{
    error = deviceErrorText(code);
    return code;
}

qint64 now()
{
    return DeviceClock::current().nowMs();
}

QString deviceErrorMessage(const QString& text)
{
    return DeviceProtocolText::tr("Ошибка устройства: %1").arg(text);
}

// Fills both output parameters and returns null, so that the factory can refuse a version in one
// return statement.
std::unique_ptr<DeviceProtocolV1> unsupportedVersion(int version, int& result, QString& error)
{
    error = DeviceProtocolText::tr("Протокол обмена %1 не поддерживается. "
                                   "Требуется более новая версия компьютерной программы.")
                .arg(version);
    result = hek_err::PROTOCOL_UNSUPPORTED;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

DeviceProtocol::DeviceProtocol(QSharedPointer<DeviceIo> transport, QObject* parent)
    : DeviceProtocolBase(parent), m_transport(std::move(transport))
{
}

// Sends no close command: at this point the subclass that implements sendPacket() is already
// destroyed, so a subclass has to close the session in its own destructor.
DeviceProtocol::~DeviceProtocol() = default;

bool DeviceProtocol::transportOpen() const
{
    return m_transport && m_transport->isOpen();
}

// The checks run before anything is written, and reply is cleared first, so a failed command
// leaves it empty. The result is OK, a local error code, or the status word the device sent.
int DeviceProtocol::execute(int code, const QByteArray& payload, ReplyKind kind, QByteArray& reply,
                            QString& error)
{
    reply.clear();
    if (!transportOpen())
        return fail(hek_err::CHANNEL_CLOSED, error);
    // The 4 extra bytes count against the limit: with the default of 384 a payload of 380 bytes
    // passes and one of 381 is refused. The sum is made in 64 bits so that it cannot overflow.
    if (qint64(payload.size()) + 4 > maxPacketSize()) {
        // The command and both sizes: which block did not fit the device's limit.
        error = DeviceProtocolText::tr(
                    "Длина данных команды %1 (%2 байт) превышает допустимый размер (%3 байт)")
                    .arg(code)
                    .arg(payload.size())
                    .arg(maxPacketSize() - 4);
        return hek_err::COMMAND_TOO_LONG;
    }
    // SessionOpen has to pass here without a session, because open() sets m_sessionOpen only after
    // openSession() has returned.
    if (!m_sessionOpen && !isPreSessionCommand(code))
        return fail(hek_err::NOT_CONNECTED, error);

    int result = sendPacket(code, payload, kind, error);
    if (result != hek_err::OK)
        return result;
    // Nothing will be answered, so success means only that the transport took the bytes.
    if (kind == ReplyKind::None)
        return hek_err::OK;

    const qint64 start = now();
    // A negative cap means no cut. A cap of 2000 makes both waits 2000 ms; a cap of 7000 leaves
    // the answer wait at 5000 and cuts the pending wait to 7000.
    auto capped = [this](qint64 wait) {
        return m_waitCapMs >= 0 && m_waitCapMs < wait ? qint64(m_waitCapMs) : wait;
    };
    qint64 deadline = capped(kAnswerTimeoutMs);
    for (;;) {
        const qint64 left = deadline - (now() - start);
        if (left <= 0)
            break;
        uint32_t status = 0;
        QByteArray data;
        QString deviceText;
        QString receiveError;
        // One call waits at most kAnswerTimeoutMs, even when a pending status has left more time;
        // a time-out then only leads back to the deadline test.
        result = receivePacket(code, status, data, deviceText,
                               int(std::min<qint64>(kAnswerTimeoutMs, left)), receiveError);
        if (result == hek_err::REPLY_TIMEOUT)
            continue;
        if (result != hek_err::OK) {
            error = receiveError;
            return result;
        }
        if (status == kStatusOk) {
            reply = data;
            return hek_err::OK;
        }
        // Pending means that the device has taken the command but not finished it. That is enough
        // for an Ack command; other kinds go on waiting for the final status.
        if (status == kStatusPending) {
            if (kind == ReplyKind::Ack)
                return hek_err::OK;
            // The deadline still counts from start, not from this reply. Pending after 4 s leaves
            // 6 s more, and further pending replies add nothing.
            deadline = capped(kPendingTimeoutMs);
            continue;
        }
        // Other status words are the device's own error: its text was prepared in queueReply(),
        // and its number becomes the result.
        error = deviceText;
        return int(status);
    }
    return fail(hek_err::REPLY_TIMEOUT, error);
}

int DeviceProtocol::open(bool requireApplication, QString& error)
{
    if (m_sessionOpen)
        return fail(hek_err::ALREADY_CONNECTED, error);
    if (!transportOpen())
        return fail(hek_err::CHANNEL_CLOSED, error);
    const int result = openSession(requireApplication, error);
    // Set only after success, so a failed opening leaves the object closed and open() can be tried
    // again.
    if (result == hek_err::OK) {
        m_sessionOpen = true;
        if (requireApplication)
            m_applicationMode = true;
    }
    return result;
}

void DeviceProtocol::close(bool sendClose)
{
    if (!m_sessionOpen)
        return;
    // Must come before the flag is cleared, since execute() refuses the close command once
    // m_sessionOpen is false.
    if (sendClose)
        closeSession();
    m_sessionOpen = false;
    m_applicationMode = false;
}

// ---------------------------------------------------------------------------------------------

DeviceProtocolV1::DeviceProtocolV1(QSharedPointer<DeviceIo> transport, uint32_t serial,
                                   int hardwareType, QObject* parent)
    : DeviceProtocol(std::move(transport), parent), m_serial(serial),
      m_hardwareType(hardwareType), m_idSource(&DeviceProtocolV1::systemIds)
{
    // The receiver keeps a raw pointer to this object and is freed in the destructor. It is given
    // the serial number as its address, and receivePacket() still compares the address of each
    // reply.
    m_receiver = packet_receiver_new(m_serial, 0, kReceiverMaxLength, &DeviceProtocolV1::onPacket,
                                     this);
}

DeviceProtocolV1::~DeviceProtocolV1()
{
    // Without a session the close command is refused before anything is written.
    closeSession();
    // Last, because closeSession() still reads its answer through the receiver and then resets it.
    packet_receiver_free(m_receiver);
}

void DeviceProtocolV1::setIdSource(IdSource source)
{
    // Keeps m_idSource callable: openSession() calls it without a test, and an empty std::function
    // would throw.
    m_idSource = source ? std::move(source) : IdSource(&DeviceProtocolV1::systemIds);
}

void DeviceProtocolV1::systemIds(uint16_t& sessionId, uint16_t& sequence)
{
    // The system source is thread-safe and never reseeded, so two sessions opened in the
    // same second still get unrelated ids.
    QRandomGenerator* g = QRandomGenerator::system();
    // bounded() excludes its limit, so both values start in 0..32767. The sequence number may grow
    // past that later, as sendPacket() counts in 16 bits.
    sessionId = uint16_t(g->bounded(kIdRange));
    sequence = uint16_t(g->bounded(kIdRange));
}

void DeviceProtocolV1::clearPacketParams()
{
    // Turns compression and encryption off as well, so that the SessionOpen command goes out
    // plain.
    m_sessionId = 0;
    m_sequence = 0;
    std::memset(m_key, 0, sizeof m_key);
    m_compress = false;
    m_encrypt = false;
}

// First makes sure that the right device answers, then opens the session. The order of the checks
// decides which error is reported when several apply: protocol, type, serial number, boot loader.
int DeviceProtocolV1::openSession(bool requireApplication, QString& error)
{
    DeviceInfo info;
    int result = getShortInfo(info, error);
    if (result != hek_err::OK)
        return result;
    if (!info.supportsBaseProtocol())
        return fail(hek_err::PROTOCOL_UNSUPPORTED, error);
    if (info.hardwareType != m_hardwareType)
        return fail(hek_err::TYPE_MISMATCH, error);
    if (info.serial != m_serial)
        return fail(hek_err::SERIAL_MISMATCH, error);
    if (requireApplication && !info.applicationRunning)
        return fail(hek_err::BOOT_LOADER_ACTIVE, error);
    // Stored only once the device has passed the checks, so a mismatch leaves the earlier
    // deviceInfo() in place. It stays stored even if SessionOpen fails below.
    m_info = info;

    // Must come before the ids are drawn, because it sets both of them to zero.
    clearPacketParams();
    m_idSource(m_sessionId, m_sequence);

    QByteArray reply;
    const char openMode = 0x01;
    result = execute(DeviceCmd::SessionOpen, QByteArray(&openMode, 1), reply, error);
    if (result != hek_err::OK)
        return result;

    // A device that reports less than a bare command could not even be closed again.
    if (info.maxPacketSize >= 4)
        m_maxPacketSize = info.maxPacketSize;
    // Taken from the device's report, so isApplicationOpen() is also right for a session opened
    // without requireApplication.
    m_applicationMode = info.applicationRunning;
    emitConnInfo(deviceInfoText(info), 1000);
    return hek_err::OK;
}

void DeviceProtocolV1::closeSession()
{
    QByteArray reply;
    QString error;
    // The result is ignored: the receiver and the queue are cleared even if the device did not
    // answer, so that no old reply waits for the next session.
    execute(DeviceCmd::SessionClose, QByteArray(), reply, error);
    packet_receiver_reset(m_receiver);
    m_replies.clear();
}

// Builds one long packet from the session state and writes it. Failures while building are thrown
// and turned into a code and text below, so exceptions do not leave this method.
int DeviceProtocolV1::sendPacket(int code, const QByteArray& payload, ReplyKind kind, QString& error)
{
    try {
        packet_builder b{};
        b.id = m_sessionId;
        b.second_id = m_sequence;
        b.address = m_serial;
        b.key = m_encrypt ? m_key : nullptr;
        b.compress = m_compress ? 1 : 0;
        b.reply_requested = asksReply(kind) ? 1 : 0;
        b.ack_requested = asksAck(kind) ? 1 : 0;
        const bool empty = payload.isEmpty();
        const auto* data = reinterpret_cast<const uint8_t*>(payload.constData());
        int result = packet_build_long_prefixed(&b, uint32_t(code), empty ? nullptr : data,
                                                empty ? 0 : uint32_t(payload.size()));
        // Takes over the buffer before the result is checked, so that it is freed on each way out,
        // the throw included.
        const std::unique_ptr<uint8_t, void (*)(void*)> frame(b.out, &packet_free);
        if (result == hek_err::OK && (!frame || b.out_len == 0))
            result = hek_err::UNSPECIFIED;
        if (result != hek_err::OK)
            throw CodeException(deviceErrorText(result), result);
        // Counted before the write, so a number is not used again even if the write fails.
        // receivePacket() relies on it: the reply to the latest request carries m_sequence - 1.
        ++m_sequence;  // wraps at 16 bits
        return m_transport->write(reinterpret_cast<const char*>(frame.get()), int(b.out_len),
                                  error);
    } catch (const CodeException& e) {
        // Keeps the code carried by the exception; the handlers below have none to pass on and
        // return UNSPECIFIED.
        error = e.message();
        return e.code;
    } catch (const Exception& e) {
        error = e.message();
        return hek_err::UNSPECIFIED;
    } catch (...) {
        error = internalErrorText(kSendInternalError);
        return hek_err::UNSPECIFIED;
    }
}

// Takes replies until one belongs to the latest request; the others are dropped. After request 10,
// m_sequence is 11, so a late reply numbered 9 gives 10 and does not match. A pending reply and
// the final one can both match, since the number moves only with the next send.
int DeviceProtocolV1::receivePacket(int code, uint32_t& status, QByteArray& reply,
                                    QString& deviceText, int timeoutMs, QString& error)
{
    const qint64 start = now();
    for (;;) {
        const qint64 left = timeoutMs - (now() - start);
        DeviceReply r;
        // At least 1 ms, as the time may already be used up; the test at the end of the loop stops
        // the wait.
        const int result = takeReply(r, int(std::max<qint64>(left, 1)), error);
        if (result == hek_err::OK) {
            // The sequence number went up when the request was sent; compare in 16 bits so
            // that the wrap from 0xFFFF to 0 still matches.
            if (r.info.id == m_sessionId && uint16_t(r.info.second_id + 1) == m_sequence
                && r.info.address == m_serial && r.code == uint32_t(code)) {
                status = r.status;
                reply = r.payload;
                deviceText = r.deviceText;
                return hek_err::OK;
            }
        } else if (result != hek_err::REPLY_TIMEOUT) {
            // Failures other than a reply time-out end the wait at once, DATA_TIMEOUT included.
            return result;
        }
        if (now() - start >= timeoutMs)
            break;
    }
    error = deviceErrorText(hek_err::REPLY_TIMEOUT);
    return hek_err::REPLY_TIMEOUT;
}

// Returns the next reply from the queue, whatever request it belongs to, and reads from the
// transport only while the queue is empty.
int DeviceProtocolV1::takeReply(DeviceReply& reply, int timeoutMs, QString& error)
{
    const qint64 start = now();
    do {
        // A single read can complete several replies; those left over are served here by later
        // calls, without touching the transport.
        if (!m_replies.isEmpty()) {
            reply = m_replies.takeFirst();
            return hek_err::OK;
        }
        char buffer[kReadChunk];
        int code = 0;
        QString readError;
        // No read outlasts this wait: bytes that come late must not buy a read time-out more.
        const int left = int(std::max<qint64>(timeoutMs - (now() - start), 0));
        const int n = m_transport->read(buffer, kReadChunk, left, code, readError);
        if (code == hek_err::OK) {
            // Success without bytes is treated as a failure, so that the loop cannot spin on reads
            // that return at once.
            if (n <= 0)
                return fail(hek_err::UNSPECIFIED, error);
            packet_receiver_feed(m_receiver, reinterpret_cast<const uint8_t*>(buffer), uint32_t(n));
            if (!m_replies.isEmpty()) {
                reply = m_replies.takeFirst();
                return hek_err::OK;
            }
        } else if (code == hek_err::REPLY_TIMEOUT || code == hek_err::DATA_TIMEOUT) {
            // These bytes are not fed to the receiver. Time-outs without bytes go round the loop
            // until timeoutMs is used up.
            if (n > 0)
                return fail(code, error);  // a time-out that still brought bytes
        } else {
            // Bytes that came with a failure (a control board's port error) are not an answer.
            return fail(code, error);
        }
    } while (now() - start < timeoutMs);
    error = QCoreApplication::translate("QObject", "Превышено время ожидания пакета");
    return hek_err::REPLY_TIMEOUT;
}

void DeviceProtocolV1::onPacket(packet_info* info, uint8_t* data, void* user)
{
    static_cast<DeviceProtocolV1*>(user)->queueReply(info, data);
}

// Turns a long packet into a DeviceReply: 4 bytes of command code, 4 bytes of status, then the
// answer or an error text. Packets without info or shorter than 8 bytes are freed and not queued.
void DeviceProtocolV1::queueReply(packet_info* info, uint8_t* data)
{
    // The callback owns both buffers.
    if (info && data && info->length >= 8) {
        DeviceReply r;
        // Copied by value, because info is freed at the end while the reply stays in the queue.
        r.info = *info;
        r.code = get_u32_be(data);
        r.status = get_u32_be(data + 4);
        if (r.status == kStatusOk) {
            // Copies what follows the two words: a length of 12 leaves a payload of 4 bytes, and a
            // length of 8 an empty one.
            r.payload = QByteArray(reinterpret_cast<const char*>(data) + 8, int(info->length) - 8);
        } else if (r.status != kStatusPending) {
            QString text;
            if (info->length > 8)
                text = QString::fromUtf8(reinterpret_cast<const char*>(data) + 8,
                                         int(info->length) - 8)
                           .trimmed();
            // A device may send only the number, or blanks after it; the text is then looked up by
            // the status, read as a signed code.
            if (text.isEmpty())
                text = deviceErrorText(int32_t(r.status));
            r.deviceText = deviceErrorMessage(text);
        }
        m_replies.append(r);
    }
    packet_free(info);
    packet_free(data);
}

// ---------------------------------------------------------------------------------------------

std::unique_ptr<DeviceProtocolV1> createDeviceProtocol(int version, uint32_t serial,
                                                       int hardwareType, bool openSession,
                                                       bool requireApplication,
                                                       QSharedPointer<DeviceIo> transport,
                                                       int& result, QString& error,
                                                       int* reportedType)
{
    if (!transport || !transport->isOpen()) {
        result = fail(hek_err::CHANNEL_CLOSED, error);
        return nullptr;
    }
    if (version == 0) {
        // Lives only inside this block, so its receiver is gone before the session protocol starts
        // to read from the same transport.
        DeviceBasicProtocol basic(transport, serial);
        ShortInfo info;
        result = basic.getShortInfo(info, error);
        if (result != hek_err::OK)
            return nullptr;
        // Checked before the version, so a device of another type is reported as such even if its
        // protocol is also unsupported.
        if (info.hardwareType != hardwareType) {
            if (reportedType)
                *reportedType = info.hardwareType;
            result = fail(hek_err::FACTORY_TYPE_MISMATCH, error);
            return nullptr;
        }
        // This check has its own code, FACTORY_BOOT_LOADER; openSession() reports the same state
        // as BOOT_LOADER_ACTIVE when the version was given by the caller.
        if (requireApplication && !info.applicationRunning) {
            error = DeviceProtocolText::tr("Команда не может быть выполнена загрузчиком");
            result = hek_err::FACTORY_BOOT_LOADER;
            return nullptr;
        }
        // The device's answer replaces the 0. If it reports 0 itself, that is refused like other
        // versions than 1, not asked again.
        version = info.protocolVersion;
        if (version != 1)
            return unsupportedVersion(version, result, error);
    }
    if (version != 1)
        return unsupportedVersion(version, result, error);
    // With a given version of 1 and openSession false, nothing has been exchanged with the device
    // so far, and its type and serial number are unchecked.
    auto protocol = std::make_unique<DeviceProtocolV1>(transport, serial, hardwareType);
    result = hek_err::OK;
    if (openSession) {
        // On failure the object is destroyed on return; its destructor sends no close command,
        // since no session is open.
        result = protocol->open(requireApplication, error);
        if (result != hek_err::OK)
            return nullptr;
    }
    return protocol;
}

std::unique_ptr<DeviceProtocolV1> createDeviceProtocolFromParams(int version, uint32_t serial,
                                                                 int hardwareType,
                                                                 bool openSession,
                                                                 bool requireApplication,
                                                                 const IoParamMap& params,
                                                                 int& result, QString& error,
                                                                 int* reportedType)
{
    QSharedPointer<DeviceIo> transport;
    try {
        // Only a CodeException becomes a result here; other exceptions pass through to the caller.
        transport = DeviceIo::create(params);
    } catch (const CodeException& e) {
        error = e.message();
        result = e.code;
        return nullptr;
    }
    result = transport->open(error);
    if (result != hek_err::OK)
        return nullptr;
    // The protocol object shares ownership of the transport, which therefore lives on after this
    // function. If the call fails, the transport is released here unless something else holds it.
    return createDeviceProtocol(version, serial, hardwareType, openSession, requireApplication,
                                transport, result, error, reportedType);
}
