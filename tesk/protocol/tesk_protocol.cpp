/*
 * Carries out request and answer exchanges with a device over a link that is already open. execute
 * sends a command and lets receive loop over nextPacket, which does at most one read, and
 * takeAnswer, which decides whether the packet answers the command. waitPacket and collectAnswers
 * use the same nextPacket without matching against a request. Failures travel as a code plus a
 * text, which executeRead and executeWrite turn into exceptions. Bytes of a stream link stay in
 * m_stream between calls until the next send clears them.
 */
#include "tesk/protocol/tesk_protocol.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/io/device_io.h"
#include "device/io/net_io.h"
#include "device/io/sleep.h"

namespace Tesk {

namespace {

// receive() goes on with the next read.
constexpr int kSkip = -1;

// Sets the text and hands the code back, so a single return statement reports both.
int fail(int code, QString& error)
{
    error = deviceErrorText(code);
    return code;
}

qint64 now()
{
    return DeviceClock::current().nowMs();
}

// Computed in 64 bits and held at 0: of 5000 ms, 3800 are left after 1200, and 0 after 5300. If
// the clock steps back the result exceeds the time-out, which is why the loops treat a negative
// elapsed time as the end.
int leftOf(int timeoutMs, qint64 start)
{
    return int(std::max<qint64>(timeoutMs - (now() - start), 0));
}

QString packetTimeoutText()
{
    return QCoreApplication::translate("QObject", "Превышено время ожидания пакета");
}

bool linkOpen(const QSharedPointer<DeviceIo>& link)
{
    return link && link->isOpen();
}

// The address an answer names, for the answers whose requests name one.
bool namesAnotherDevice(const Command& command, const Command& answer)
{
    const auto* request = dynamic_cast<const AddressedCommand*>(&command);
    // A broadcast names no single device, so an answer from any address fits it.
    if (!request || request->address() == kBroadcastAddress)
        return false;
    if (const auto* status = dynamic_cast<const GetStatusAnswer*>(&answer))
        return status->address() != request->address();
    if (const auto* connected = dynamic_cast<const GetConnectedParamsAnswer*>(&answer))
        return connected->address() != request->address();
    return false;  // the network answer's address is not interpreted
}

// A status, a link error or an empty read ends a wait; a time-out without bytes does not.
// Returns true with code and error set when the wait ends.
bool readEndsWait(int n, int code, QString& error)
{
    if (code == hek_err::OK) {
        if (n > 0)
            return false;
        // Only the text reaches the caller here; code came by value, and nextPacket sets its own
        // to match.
        fail(hek_err::UNSPECIFIED, error);
        return true;
    }
    if ((code == hek_err::REPLY_TIMEOUT || code == hek_err::DATA_TIMEOUT) && n <= 0)
        return false;
    fail(code, error);
    return true;
}

}  // namespace

// The link is checked before the version, so a closed link is reported first. The unnamed
// parameter, the hardware type, has no effect.
std::unique_ptr<DeviceProtocolV2> DeviceProtocolBase::create(int version, quint32 serial, int,
                                                             int flags,
                                                             QSharedPointer<DeviceIo> link,
                                                             int& code, QString& error)
{
    if (!linkOpen(link)) {
        code = fail(hek_err::CHANNEL_CLOSED, error);
        return nullptr;
    }
    if (version != 2) {
        code = hek_err::PROTOCOL_UNSUPPORTED;
        error = QCoreApplication::translate(
                    "Device", "Протокол обмена %1 не поддерживается. Требуется более новая версия "
                              "компьютерной программы.")
                    .arg(version);
        return nullptr;
    }
    auto protocol = std::make_unique<DeviceProtocolV2>(std::move(link), serial);
    // open() refuses flags of 0, so the protocol is then handed back unopened. If opening fails,
    // the new object is destroyed on return.
    if (flags != 0) {
        code = protocol->open(error, flags);
        if (code != hek_err::OK)
            return nullptr;
    }
    code = hek_err::OK;
    return protocol;
}

DeviceProtocolV2::DeviceProtocolV2(QSharedPointer<DeviceIo> link, quint32 address, QObject* parent)
    : DeviceProtocolBase(parent), m_link(std::move(link)), m_address(address)
{
}

void DeviceProtocolV2::setExpectedSource(const QHostAddress& address, quint16 port)
{
    m_source = address;
    m_sourcePort = port;
}

// Any nonzero flags open the protocol: 1 does so without traffic, 2 or 3 first query the device's
// status.
int DeviceProtocolV2::open(QString& error, int flags)
{
    if (flags == 0)
        return fail(hek_err::BAD_ARGUMENT, error);
    if (m_open)
        return fail(hek_err::ALREADY_CONNECTED, error);
    if (!linkOpen(m_link))
        return fail(hek_err::CHANNEL_CLOSED, error);
    if (flags & CheckIdentityFlag) {
        // Works before m_open is set because execute looks only at the link. A failed check leaves
        // the protocol closed, so open can be called again.
        const int code = checkIdentity(error);
        if (code != hek_err::OK)
            return code;
    }
    m_open = true;
    return hek_err::OK;
}

// Ends only the protocol's open state; the link is neither closed nor released.
bool DeviceProtocolV2::close(bool closeSessionFirst)
{
    if (!m_open)
        return false;
    if (closeSessionFirst)
        closeSession();
    m_open = false;
    return true;
}

int DeviceProtocolV2::send(const Command& command, int, QString& error)
{
    Packet packet(Packet::Version);
    packet.setTime(QDateTime::currentDateTimeUtc());
    // Throws CodeException for a payload over 1007 bytes instead of returning a code.
    packet.setCommand(command);
    const QByteArray bytes = packet.toBytes();
    if (!linkOpen(m_link))
        return fail(hek_err::CHANNEL_CLOSED, error);
    // The rest of an earlier answer is not this request's.
    m_stream.clear();
    return m_link->write(bytes.constData(), int(bytes.size()), error);
}

// Judges the sender of the last datagram. A source given by setExpectedSource takes precedence
// over the link's own rule, and without either every sender is accepted.
bool DeviceProtocolV2::fromExpectedSource() const
{
    const auto* datagrams = dynamic_cast<const DatagramIo*>(m_link.data());
    if (!datagrams)
        return true;  // a serial line or a master's port: no sender to tell
    const auto* udp = dynamic_cast<const UdpIo*>(datagrams);
    if (!m_source.isNull()) {
        // An IPv4 sender may be reported in its IPv6-mapped form; the conversion makes both forms
        // equal.
        if (!datagrams->lastSender().isEqual(m_source, QHostAddress::ConvertV4MappedToIPv4))
            return false;
        // The port counts only when one was given and the link is UDP; other datagram links are
        // judged by address alone.
        return m_sourcePort == 0 || !udp || udp->lastSenderPort() == m_sourcePort;
    }
    // The link keeps to the device's address; the port is checked here.
    if (udp && udp->checksSource())
        return datagrams->lastSender().isEqual(udp->host(), QHostAddress::ConvertV4MappedToIPv4)
               && udp->lastSenderPort() == udp->port();
    return true;
}

void DeviceProtocolV2::noteSource(AnswerCommand* answer) const
{
    const auto* datagrams = dynamic_cast<const DatagramIo*>(m_link.data());
    if (!answer || !datagrams)
        return;
    const auto* udp = dynamic_cast<const UdpIo*>(datagrams);
    // Port 0 stands for a datagram link that is not UDP.
    answer->setSource(datagrams->lastSender(), udp ? udp->lastSenderPort() : 0);
}

bool DeviceProtocolV2::isStreamLink() const
{
    return !dynamic_cast<const DatagramIo*>(m_link.data());
}

// Does at most one read, so callers loop until it returns true or sets ended. A packet completed
// by the last read is still delivered after the time has run out, since the clock is checked only
// when there is none.
bool DeviceProtocolV2::nextPacket(int timeoutMs, qint64 start, Packet& packet, bool& ended,
                                  int& code, QString& error, bool* linkFailed)
{
    ended = false;
    if (linkFailed)
        *linkFailed = false;
    // Two packets that came in one read are handed out by two calls, the second without touching
    // the link.
    const bool stream = isStreamLink();
    // A stream may hold a whole packet from the last read already.
    if (stream && m_stream.take(packet))
        return true;
    code = hek_err::OK;
    QString readError;
    // No read outlasts the wait, however many bytes keep coming.
    const int n = m_link->read(m_buffer, ReceiveBufferSize, leftOf(timeoutMs, start), code,
                               readError);
    // Whatever a datagram from anyone else holds, even nothing, it is not read.
    const bool foreign = code == hek_err::OK && n >= 0 && !fromExpectedSource();
    if (!foreign && readEndsWait(n, code, error)) {
        ended = true;
        // Still OK means the read succeeded but was empty. That end is not marked as a link
        // failure, which lets collectAnswers carry on.
        if (code == hek_err::OK)
            code = hek_err::UNSPECIFIED;
        else if (linkFailed)
            *linkFailed = true;
        return false;
    }
    if (code == hek_err::OK && !foreign) {
        if (stream) {
            m_stream.append(m_buffer, n);
            if (m_stream.take(packet))
                return true;
        } else if (parsePacket(QByteArray(m_buffer, n), packet) == PacketResult::Ok) {
            // One datagram, one packet: what is left of it is not kept.
            return true;
        }
    }
    // Reached after a foreign datagram, unusable data or a read time-out; without it, a steady
    // flow of such data would keep the wait alive.
    const qint64 elapsed = now() - start;
    if (elapsed < 0 || elapsed >= timeoutMs) {
        ended = true;
        error = packetTimeoutText();
        code = hek_err::REPLY_TIMEOUT;
    }
    return false;
}

int DeviceProtocolV2::receive(const Command& command, std::unique_ptr<Command>& answer,
                              int timeoutMs, QString& error)
{
    answer.reset();
    if (!linkOpen(m_link))
        return fail(hek_err::CHANNEL_CLOSED, error);
    const qint64 start = now();
    for (;;) {
        // A fresh packet and code each round, so nothing of a skipped packet carries over.
        Packet packet;
        bool ended = false;
        int code = hek_err::OK;
        if (nextPacket(timeoutMs, start, packet, ended, code, error)) {
            const int taken = takeAnswer(command, packet, answer, error);
            if (taken != kSkip)
                return taken;
            // nextPacket does not check the clock when it returns a packet, so a run of packets
            // for other requests has to be stopped here.
            const qint64 elapsed = now() - start;
            if (elapsed < 0 || elapsed >= timeoutMs) {
                error = packetTimeoutText();
                return hek_err::REPLY_TIMEOUT;
            }
        } else if (ended) {
            return code;
        }
    }
}

// The order of the tests decides the result. Packets that are malformed or bear another code are
// skipped; once the code matches, a refusal, a wrong type or a wrong address ends the wait with an
// error. answer is set only on OK.
int DeviceProtocolV2::takeAnswer(const Command& command, const Packet& packet,
                                 std::unique_ptr<Command>& answer, QString& error)
{
    std::unique_ptr<Command> got;
    try {
        got = answerFromBody(packet.body);
    } catch (const Exception&) {
        return kSkip;  // a malformed body never ends the wait
    }
    if (!got || got->code != command.code)
        return kSkip;  // an old answer, or one to another request
    // Comes before the type test, which would report a refusal as a bad reply and lose the
    // device's own reason.
    if (isNack(got->type())) {
        error = Strings::nackText(static_cast<const NackCommand*>(got.get())->error());
        return hek_err::DEVICE_REFUSED;
    }
    // A Read is met by an Answer and a Write by an Ack. For other command types only a refusal
    // ends the wait; everything else is skipped until the time-out.
    quint8 wanted = 0;
    if (command.type() == PacketType::Read)
        wanted = PacketType::Answer;
    else if (command.type() == PacketType::Write)
        wanted = PacketType::Ack;
    else
        return kSkip;
    if (got->type() != wanted)
        return fail(hek_err::BAD_REPLY, error);
    if (namesAnotherDevice(command, *got))
        return fail(hek_err::SERIAL_MISMATCH, error);
    // Must precede the move, which leaves got empty. For an acknowledgement that is no
    // AnswerCommand the cast gives null and noteSource does nothing.
    noteSource(dynamic_cast<AnswerCommand*>(got.get()));
    answer = std::move(got);
    return hek_err::OK;
}

// Any kind other than SendOnly waits. The command is sent once and never repeated.
int DeviceProtocolV2::execute(const Command& command, int kind, std::unique_ptr<Command>& answer,
                              QString& error)
{
    answer.reset();
    if (!linkOpen(m_link))
        return fail(hek_err::CHANNEL_CLOSED, error);
    int code = send(command, kind, error);
    if (code != hek_err::OK || kind == SendOnly)
        return code;
    // Taken after the write, so the time spent sending does not shorten the wait.
    const qint64 start = now();
    code = receive(command, answer, AnswerTimeoutMs, error);
    // A read that reports REPLY_TIMEOUT yet brought bytes ends receive early. The rest of the time
    // is then used: after 2000 ms, the next call may wait up to 3000.
    while (code == hek_err::REPLY_TIMEOUT && now() - start < AnswerTimeoutMs)
        code = receive(command, answer, leftOf(AnswerTimeoutMs, start), error);
    // Replaces the packet time-out text with the general text for this code.
    if (code == hek_err::REPLY_TIMEOUT)
        fail(code, error);
    return code;
}

int DeviceProtocolV2::checkIdentity(QString& error)
{
    std::unique_ptr<Command> answer;
    const int code = execute(GetStatusCommand(m_address), AwaitAnswer, answer, error);
    if (code != hek_err::OK)
        return code;
    const auto* status = dynamic_cast<const GetStatusAnswer*>(answer.get());
    // Tested again here because namesAnotherDevice compares nothing for a broadcast address.
    if (!status || status->address() != m_address)
        return fail(hek_err::SERIAL_MISMATCH, error);
    return hek_err::OK;
}

// The answer is never null: after AwaitAnswer, execute gives OK only when takeAnswer has set one.
std::unique_ptr<Command> DeviceProtocolV2::executeRead(const Command& command)
{
    std::unique_ptr<Command> answer;
    QString error;
    const int code = execute(command, AwaitAnswer, answer, error);
    if (code != hek_err::OK)
        throw CodeException(error, code);
    return answer;
}

void DeviceProtocolV2::executeWrite(const Command& command)
{
    const std::unique_ptr<Command> answer = executeRead(command);
    // receive picks the wanted type by the command's own type, so a Read command passed here would
    // come back with an Answer and is rejected at this point.
    if (!answer || answer->type() != PacketType::Ack || answer->code != command.code)
        throw CodeException(deviceErrorText(hek_err::BAD_REPLY), hek_err::BAD_REPLY);
}

// Returns once the query is written; the answers are picked up by a later collectAnswers. Another
// send in between would clear what a stream link has already gathered.
int DeviceProtocolV2::broadcastStatusQuery(QString& error)
{
    if (!linkOpen(m_link))
        return fail(hek_err::CHANNEL_CLOSED, error);
    return send(GetStatusCommand(kBroadcastAddress), SendOnly, error);
}

// Does not clear m_stream, so a packet left from an earlier read comes first. With a time-out of 0
// one read with no waiting time is still made. The packet is meaningful only on OK.
int DeviceProtocolV2::waitPacket(int timeoutMs, Packet& packet, QString& error)
{
    if (!linkOpen(m_link))
        return fail(hek_err::CHANNEL_CLOSED, error);
    const qint64 start = now();
    for (;;) {
        // A datagram without a packet, or with one that no record can keep, is skipped.
        bool ended = false;
        int code = hek_err::OK;
        if (nextPacket(timeoutMs, start, packet, ended, code, error))
            return hek_err::OK;
        if (ended)
            return code;
    }
}

// fromExpectedSource applies here too: while a source is set, or the UDP link checks its sender,
// answers from other units are dropped.
std::vector<std::unique_ptr<GetStatusAnswer>> DeviceProtocolV2::collectAnswers(int windowMs)
{
    std::vector<std::unique_ptr<GetStatusAnswer>> answers;
    if (!linkOpen(m_link))
        return answers;
    const qint64 start = now();
    for (;;) {
        // Checked at the top because every path below leads back here, including a nextPacket that
        // ended on time or on an empty read.
        const qint64 elapsed = now() - start;
        if (elapsed < 0 || elapsed >= windowMs)
            break;
        Packet packet;
        bool ended = false;
        bool linkFailed = false;
        int code = hek_err::OK;
        QString error;
        if (!nextPacket(windowMs, start, packet, ended, code, error, &linkFailed)) {
            // An empty datagram or a time-out ends no window; a failed link sends nothing more.
            if (linkFailed)
                break;
            continue;
        }
        std::unique_ptr<Command> answer;
        try {
            answer = answerFromBody(packet.body);
        } catch (const Exception&) {
            continue;  // one bad datagram ends nothing
        }
        if (!answer || answer->type() != PacketType::Answer
            || answer->code != CommandCode::Status)
            continue;
        // The cast rests on the type and code test just above.
        auto* status = static_cast<GetStatusAnswer*>(answer.get());
        // A unit is listed once, and a flood of forged answers costs no more than this.
        if (int(answers.size()) >= MaxUnitsPerPass
            || std::any_of(answers.begin(), answers.end(), [status](const auto& listed) {
                   return listed->address() == status->address();
               }))
            continue;
        // Done before the next read, since the link tells only its last sender.
        noteSource(status);
        answers.emplace_back(static_cast<GetStatusAnswer*>(answer.release()));
    }
    return answers;
}

// Three steps, each ending the call on failure: build the link, open it, create the protocol. The
// local pointer lets go of the link on failure, and on success the protocol shares it.
std::unique_ptr<DeviceProtocolV2> openProtocolLink(int version, quint32 serial, int hardwareType,
                                                   int flags, const IoParamMap& params, int& code,
                                                   QString& error)
{
    QSharedPointer<DeviceIo> link;
    try {
        link = DeviceIo::create(params);
    } catch (const CodeException& e) {
        // Only a CodeException becomes a code and text; other exceptions pass through to the
        // caller.
        code = e.code;
        error = e.message();
        return nullptr;
    }
    code = link->open(error);
    if (code != hek_err::OK)
        return nullptr;
    return DeviceProtocolBase::create(version, serial, hardwareType, flags, link, code, error);
}

}  // namespace Tesk
