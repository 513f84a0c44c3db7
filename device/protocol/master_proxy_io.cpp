/*
 * Carries a slave board's bytes over the command session of its master. Opening selects the
 * master's port and sets its rate; after that a write is cut into raw-write commands and a read
 * becomes one raw-read command. Port and parameters have to be set before opening, since the setup
 * sends them. Exceptions from the session become a code and a text here, so users of the transport
 * deal with return values, and closing the proxy closes the session too.
 */
#include "device/protocol/master_proxy_io.h"

#include <cstring>
#include <limits>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/protocol/device_protocol.h"
#include "device/commands/master_port_commands.h"

namespace {

[[noreturn]] void throwBadParams()
{
    throw CodeException(deviceErrorText(hek_err::BAD_ARGUMENT), hek_err::BAD_ARGUMENT);
}

// The rate the master is to set: the slave's "rs232_brd" rate, not 0 and within 24 bits.
quint32 slaveRate(const IoParamMap& params)
{
    if (params.value(QLatin1String(IoParamKey::ioType)) != QLatin1String("rs232_brd"))
        throwBadParams();
    const auto it = params.constFind(QLatin1String(IoParamKey::rate));
    if (it == params.constEnd())
        throwBadParams();
    bool ok = false;
    const uint rate = it.value().toUInt(&ok, 10);
    if (!ok || rate == 0 || rate > MasterPortCmd::MaxBaudrate)
        throwBadParams();
    return rate;
}

}  // namespace

void MasterProxyIo::checkSlaveParams(const IoParamMap& slaveParams)
{
    slaveRate(slaveParams);
}

MasterProxyIo::MasterProxyIo(quint32 masterSerial, QSharedPointer<DeviceProtocolBase> session)
    : m_masterSerial(masterSerial), m_session(std::move(session))
{
}

MasterProxyIo::~MasterProxyIo()
{
    if (m_session)
        m_session->close(true);
}

QString MasterProxyIo::description() const
{
    return QStringLiteral("Device #%1: port %2").arg(m_masterSerial).arg(m_port);
}

void MasterProxyIo::setPortParams(int port, const IoParamMap& params)
{
    if (isOpen())
        return;
    // Port 258 (0x102) is kept as 2.
    m_port = quint8(port & 0xFF);
    m_params = params;
}

void MasterProxyIo::setupPort()
{
    const quint32 rate = slaveRate(m_params);
    MasterSelectPortCmd select(m_port);
    m_session->executeWrite(select);
    // Only the rate travels; bits, parity and stop stay as the master has them.
    MasterSetParamsCmd setParams(m_port, rate, true, 0);
    m_session->executeWrite(setParams);
}

int MasterProxyIo::openImpl(QString& error)
{
    // The proxy does not open the session itself: it has to come in already open.
    if (!m_session || !m_session->isOpen()) {
        error = deviceErrorText(hek_err::CHANNEL_CLOSED);
        return hek_err::CHANNEL_CLOSED;
    }
    try {
        setupPort();
    } catch (const CodeException& e) {
        error = e.message();
        return e.code;
    }
    return 0;
}

void MasterProxyIo::closeImpl()
{
    if (m_session)
        m_session->close(true);
}

int MasterProxyIo::readImpl(char* buffer, int maxCount, int& code, QString& error)
{
    if (!buffer || maxCount <= 0) {
        code = hek_err::BAD_ARGUMENT;
        error = deviceErrorText(code);
        return -1;
    }
    MasterReadRawCmd command(m_port, quint16(qMin(maxCount, 0xFFFF)));
    // The master's answer wait is cut to what the reader has left of its own.
    auto* protocol = qobject_cast<DeviceProtocol*>(m_session.data());
    // Asked with the largest int, readWaitMs gives that same value back when the reader has no
    // limit of its own, and then no cap is set.
    const int cap = readWaitMs(std::numeric_limits<int>::max());
    if (protocol && cap != std::numeric_limits<int>::max())
        protocol->setWaitCap(cap);
    try {
        m_session->executeRead(command);
    } catch (const CodeException& e) {
        // The cap is lifted on the failing path too, because later commands on this session would
        // otherwise inherit it.
        if (protocol)
            protocol->setWaitCap(-1);
        code = e.code;
        error = e.message();
        return -1;
    }
    if (protocol)
        protocol->setWaitCap(-1);
    code = 0;
    if (command.status() != 0) {
        code = hek_err::MASTER_PORT_STATUS;
        error = internalErrorText(5455);
    }
    const QByteArray& data = command.data();
    if (!data.isEmpty()) {
        // With a non-zero status the bytes come with the error for the protocol above.
        const int n = qMin(int(data.size()), maxCount);
        memcpy(buffer, data.constData(), size_t(n));
        return n;
    }
    // An empty answer with status 0 counts as a timeout; with another status the port error set
    // above stays.
    if (code == 0) {
        code = hek_err::REPLY_TIMEOUT;
        error = deviceErrorText(code);
    }
    return -1;
}

int MasterProxyIo::writeImpl(const char* data, int count, int& code, QString& error)
{
    if (count < 0 || (count > 0 && !data)) {
        code = hek_err::BAD_ARGUMENT;
        error = deviceErrorText(code);
        return -1;
    }
    // The session takes a payload while payload + 4 fits its packet size; the raw-write
    // payload is the port byte and the chunk.
    const int chunk = m_session->maxPacketSize() - 5;
    if (count > 0 && chunk <= 0) {
        code = hek_err::COMMAND_TOO_LONG;
        error = deviceErrorText(code);
        return -1;
    }
    int sent = 0;
    while (sent < count) {
        // With a packet size of 64 a chunk is 59 bytes (59 + 1 + 4 = 64), so 130 bytes go out as
        // 59, 59 and 12. A count of 0 sends nothing and returns 0.
        const int n = qMin(chunk, count - sent);
        MasterWriteRawCmd command(m_port, QByteArray(data + sent, n));
        try {
            m_session->executeWrite(command);
        } catch (const CodeException& e) {
            // Earlier chunks may already have gone out; the caller gets -1 and not their number.
            code = e.code;
            error = e.message();
            return -1;
        }
        sent += n;
    }
    code = 0;
    return count;
}
