/*
 * Carries requests and answers over UDP datagrams or a TCP stream, with Qt sockets driven by
 * blocking waits, and lists the machine's IPv4 interface addresses. Host and port are parsed at
 * construction but judged only at opening, so a transport with bad parameters can be built and
 * then fails to open. A read first hands out the bytes left from the previous datagram or chunk
 * and turns to the socket only when none are left. The UDP side also uses the interface table, to
 * tell a subnet's broadcast address from a single host.
 */
#include "device/io/net_io.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QUdpSocket>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "device/io/sleep.h"

namespace {

// Atomic, as one thread may build transports while another changes the default. Each transport
// copies the value at construction, so a later change leaves existing ones alone.
std::atomic<int> g_defaultLocalPort{UdpIo::LocalPort};

// An empty lister means that the system's own interfaces are read; the mutex guards the swap and
// the copy.
struct ListerSlot {
    QMutex mutex;
    NetInterfaceLister lister;
};

ListerSlot& listerSlot()
{
    // Built at the first call, which C++ makes thread-safe, so it is ready even during static
    // initialisation.
    static ListerSlot slot;
    return slot;
}

// The sockets are driven only by blocking waits, from whichever worker uses the transport.
template <typename Socket>
std::unique_ptr<Socket> detachedSocket()
{
    auto s = std::make_unique<Socket>();
    // A device is reached directly, never through a proxy; asking the system for one would
    // cost every connection a round to the proxy resolver's thread.
    s->setProxy(QNetworkProxy::NoProxy);
    // Lets a transport be built on one thread and used on another. Qt allows only the owning
    // thread to push an object away, so this happens right after construction; from then on no
    // event loop serves the socket and the waitFor calls must drive it.
    s->moveToThread(nullptr);
    return s;
}

// Qt's waits take -1 as "no time limit": a budget of 200 after 201 ms would give exactly that, so
// a spent budget becomes 0.
int remainingMs(const QElapsedTimer& timer, int budget)
{
    const qint64 left = budget - timer.elapsed();
    return left > 0 ? int(left) : 0;
}

}  // namespace

// ---- NetIo ----

NetIo::NetIo(const IoParamMap& params) : m_params(params)
{
    const auto host = params.constFind(QLatin1String(IoParamKey::host));
    // Only a full dotted quad: a shortened form such as "10.1" would name another address.
    IpAddr addr;
    if (host != params.constEnd() && addr.fromString(host.value()) && !addr.isNull())
        m_host.setAddress(addr.value());
    // The result of the conversion is not looked at here; hasValidTarget() decides at opening.
    const auto port = params.constFind(QLatin1String(IoParamKey::port));
    if (port != params.constEnd())
        m_port.fromString(port.value());
}

// ---- DatagramIo ----

DatagramIo::DatagramIo(const IoParamMap& params)
    : NetIo(params),
      m_localAddress(QHostAddress::AnyIPv4),
      m_localPort(ushort(g_defaultLocalPort.load()))
{
    // Replaces NetIo's 3000 ms for reading; the write time-out keeps it.
    m_readTimeout = 5000;
}

QString DatagramIo::description() const
{
    return QStringLiteral("UDP %1:%2").arg(m_host.toString(), QString::number(m_port.value()));
}

void DatagramIo::setLocalAddress(const QHostAddress& address)
{
    if (!isOpen())
        m_localAddress = address;
}

void DatagramIo::setLocalPort(ushort port)
{
    if (!isOpen())
        m_localPort = port;
}

// Moves bytes from the front of the kept datagram to the caller. With 300 bytes kept and room for
// 256, the first call returns 256 and the next one 44.
int DatagramIo::takePending(char* buffer, int maxCount)
{
    const int n = qMin(int(m_pending.size()), maxCount);
    if (n > 0)
        std::memcpy(buffer, m_pending.constData(), size_t(n));
    m_pending.remove(0, n);
    return n;
}

// A read stays within one datagram: the next is fetched only when the last has been handed out
// completely, so answers are not joined. With maxCount 0 and nothing kept it still waits, returns
// 0 and keeps the datagram for the next read.
int DatagramIo::readImpl(char* buffer, int maxCount, int& code, QString& error)
{
    if (!buffer || maxCount < 0) {
        code = hek_err::BAD_ARGUMENT;
        error = deviceErrorText(code);
        return -1;
    }
    if (m_pending.isEmpty()
        && !receiveDatagram(DeviceClock::current().waitMs(readWaitMs(m_readTimeout)), m_pending,
                            code, error))
        return -1;
    code = 0;
    return takePending(buffer, maxCount);
}

// ---- UdpIo ----

UdpIo::UdpIo(const IoParamMap& params)
    : DatagramIo(params), m_socket(detachedSocket<QUdpSocket>())
{
}

// A base destructor can no longer reach this class's closeImpl(), so the socket is closed here.
UdpIo::~UdpIo()
{
    m_socket->close();
}

ushort UdpIo::boundPort() const
{
    // With m_localPort 0 the system picks the port, so the socket is asked and not the setting.
    return isOpen() ? m_socket->localPort() : 0;
}

void UdpIo::setBindMode(QAbstractSocket::BindMode mode)
{
    if (!isOpen())
        m_bindMode = mode;
}

void UdpIo::setSourceCheck(bool on)
{
    // Allowed while open, unlike the bind settings: receiveDatagram() reads the flag at the start
    // of each call.
    m_sourceCheck = on;
}

bool UdpIo::checksSource() const
{
    if (isBroadcast())
        return false;
    return m_sourceCheck;
}

void UdpIo::setDefaultLocalPort(ushort port)
{
    g_defaultLocalPort = port;
}

ushort UdpIo::defaultLocalPort()
{
    return ushort(g_defaultLocalPort.load());
}

// While open this is the answer fixed at opening; while closed it is worked out from the
// interfaces as they are now. openImpl() stores that result in m_anySource, so it must ask before
// the transport counts as open, or it would only get the old flag back.
bool UdpIo::isBroadcast() const
{
    if (isOpen())
        return m_anySource;
    // An IPv4 address in its IPv6-mapped form must equal the plain one, hence the conversion here
    // and in the sender check.
    if (m_host.isEqual(QHostAddress(QHostAddress::Broadcast), QHostAddress::ConvertV4MappedToIPv4))
        return true;
    const auto table = localInterfaceAddresses();
    // The null test keeps an unset host from matching an interface that has no broadcast address.
    for (const LocalInterfaceAddress& entry : table)
        if (!entry.broadcast.isNull()
            && entry.broadcast.isEqual(m_host, QHostAddress::ConvertV4MappedToIPv4))
            return true;
    return false;
}

IoParamMap UdpIo::makeParams(const QHostAddress& address, ushort port)
{
    return {{QLatin1String(IoParamKey::ioType), QStringLiteral("udp")},
            {QLatin1String(IoParamKey::host), address.toString()},
            {QLatin1String(IoParamKey::port), QString::number(port)}};
}

IoParamMap UdpIo::broadcastParams()
{
    return makeParams(QHostAddress(QHostAddress::Broadcast), DevicePort);
}

UdpIo* UdpIo::createForAddress(const QHostAddress& address, ushort port)
{
    return new UdpIo(makeParams(address, port));
}

int UdpIo::openImpl(QString& error)
{
    // Checked before the port is touched, so bad parameters are reported as such even when the
    // port is taken.
    if (!hasValidTarget()) {
        error = invalidParamsText();
        return hek_err::NO_CONNECTION;
    }
    dropPending();
    if (!m_socket->bind(m_localAddress, m_localPort, m_bindMode)) {
        error = IoParamStr::tr("UDP-порт %1 занят").arg(m_localPort);
        // A code of its own lets the caller tell this from bad parameters, which give
        // NO_CONNECTION.
        return PortBusyCode;
    }
    // Decided once per opening: the interface table is not read on every datagram.
    m_anySource = isBroadcast();
    return 0;
}

void UdpIo::closeImpl()
{
    m_socket->close();
    dropPending();
    m_anySource = false;
}

// Loops until a datagram passes the sender check or the budget is spent. One timer spans all
// rounds: with a budget of 500 ms and a foreign datagram dropped after 200, the next wait lasts
// 300 at most.
bool UdpIo::receiveDatagram(int budgetMs, QByteArray& data, int& code, QString& error)
{
    const bool check = !m_anySource && m_sourceCheck;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // A datagram already queued is taken without waiting, even when the budget is 0.
        if (!m_socket->hasPendingDatagrams()
            && !m_socket->waitForReadyRead(remainingMs(timer, budgetMs))) {
            code = hek_err::REPLY_TIMEOUT;
            error = deviceErrorText(code);
            return false;
        }
        // A wait that succeeds with nothing to take is a receive failure, not a time-out, so it is
        // not mistaken for a silent device.
        if (!m_socket->hasPendingDatagrams()) {
            code = hek_err::RECEIVE_FAILED;
            error = deviceErrorText(code);
            return false;
        }
        // The whole datagram, however long: a cut frame would only fail its CRC later.
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        if (!datagram.isValid()) {
            code = hek_err::RECEIVE_FAILED;
            error = deviceErrorText(code);
            return false;
        }
        if (check
            && !datagram.senderAddress().isEqual(m_host, QHostAddress::ConvertV4MappedToIPv4)) {
            // Not from the device: dropped, the wait goes on, but a sender that never stops
            // must not hold the read past its time-out.
            if (timer.elapsed() >= budgetMs) {
                code = hek_err::REPLY_TIMEOUT;
                error = deviceErrorText(code);
                return false;
            }
            continue;
        }
        // Set only for an accepted datagram; after a drop or a failure these still describe the
        // one before.
        m_lastSender = datagram.senderAddress();
        m_lastSenderPort = ushort(datagram.senderPort());
        m_lastDestination = datagram.destinationAddress();
        data = datagram.data();
        return true;
    }
}

int UdpIo::writeImpl(const char* data, int count, int& code, QString& error)
{
    const qint64 sent = m_socket->writeDatagram(data, count, m_host, m_port.value());
    // A datagram is sent whole or not at all, so any other count is a failure.
    if (sent == count) {
        code = 0;
        return count;
    }
    code = hek_err::SEND_FAILED;
    error = IoParamStr::tr("Ошибка при передаче данных: %1").arg(m_socket->errorString());
    return -1;
}

// ---- TcpIo ----

TcpIo::TcpIo(const IoParamMap& params) : NetIo(params), m_socket(detachedSocket<QTcpSocket>())
{
    m_readTimeout = 5000;
}

TcpIo::~TcpIo()
{
    // Drops the connection at once; close() could stay waiting to flush, with no event loop to
    // finish it.
    m_socket->abort();
}

QString TcpIo::description() const
{
    return QStringLiteral("TCP/IP %1:%2").arg(m_host.toString(), QString::number(m_port.value()));
}

int TcpIo::openImpl(QString& error)
{
    if (!hasValidTarget()) {
        error = invalidParamsText();
        return hek_err::NO_CONNECTION;
    }
    // Bytes left from an earlier connection can never answer a request on this one.
    m_buffer.clear();
    m_socket->connectToHost(m_host, m_port.value(), QIODevice::ReadWrite);
    if (m_socket->waitForConnected(DeviceClock::current().waitMs(ConnectTimeoutMs)))
        return 0;
    // An attempt still under way must be dropped, or the socket would refuse the next
    // connectToHost().
    m_socket->abort();
    error = IoParamStr::tr("Невозможно соединиться с %1:%2")
                .arg(m_host.toString(), QString::number(m_port.value()));
    return hek_err::NO_CONNECTION;
}

void TcpIo::closeImpl()
{
    // close() first tries to send what is still buffered and may leave the socket closing. abort()
    // then ends that, so the next opening finds it unconnected.
    m_socket->close();
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    sleepMs(CloseDelayMs);
}

// TCP keeps no message bounds: one read may return part of an answer or several together, and the
// caller has to find the ends.
int TcpIo::readImpl(char* buffer, int maxCount, int& code, QString& error)
{
    if (!buffer || maxCount < 0) {
        code = hek_err::BAD_ARGUMENT;
        error = deviceErrorText(code);
        return -1;
    }
    if (m_buffer.isEmpty()) {
        // A failed wait is not yet an error: bytes that came in just as the peer closed are looked
        // for once more before the connection state is judged.
        if (m_socket->bytesAvailable() == 0
            && !m_socket->waitForReadyRead(DeviceClock::current().waitMs(readWaitMs(m_readTimeout)))
            && m_socket->bytesAvailable() == 0) {
            if (m_socket->state() != QAbstractSocket::ConnectedState) {
                // The peer is gone: no later read can succeed, so no time-out to poll on.
                code = hek_err::RECEIVE_FAILED;
                error = IoParamStr::tr("Ошибка при чтении данных из %1:%2")
                            .arg(m_host.toString(), QString::number(m_port.value()));
                return -1;
            }
            code = hek_err::REPLY_TIMEOUT;
            error = IoParamStr::tr("Истёкло время ожидания данных от %1:%2")
                        .arg(m_host.toString(), QString::number(m_port.value()));
            return -1;
        }
        m_buffer += m_socket->readAll();
    }
    if (!m_buffer.isEmpty()) {
        const int n = qMin(int(m_buffer.size()), maxCount);
        if (n > 0)
            std::memcpy(buffer, m_buffer.constData(), size_t(n));
        m_buffer.remove(0, n);
        code = 0;
        return n;
    }
    // Reached only when data was reported but reading gave no bytes.
    code = hek_err::RECEIVE_FAILED;
    error = IoParamStr::tr("Ошибка при чтении данных из %1:%2")
                .arg(m_host.toString(), QString::number(m_port.value()));
    return -1;
}

int TcpIo::writeImpl(const char* data, int count, int& code, QString& error)
{
    if (m_socket->write(data, count) == count) {
        // write() fills Qt's buffer and this wait pushes it out. The count returned means accepted
        // for sending, not received by the device.
        m_socket->waitForBytesWritten(DeviceClock::current().waitMs(m_writeTimeout));
        code = 0;
        return count;
    }
    code = hek_err::SEND_FAILED;
    error = deviceErrorText(code);
    return -1;
}

// ---- local interfaces ----

QList<NetInterfaceInfo> netInterfaces()
{
    NetInterfaceLister lister;
    {
        // The lister is copied under the lock and called after its release, so a slow one blocks
        // nobody and one that itself calls setNetInterfaceLister() cannot deadlock.
        ListerSlot& slot = listerSlot();
        QMutexLocker lock(&slot.mutex);
        lister = slot.lister;
    }
    if (lister)
        return lister();
    QList<NetInterfaceInfo> result;
    const auto all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : all) {
        NetInterfaceInfo info;
        info.name = iface.name();
        info.humanName = iface.humanReadableName();
        // Interfaces that are down stay in this list; localInterfaceAddresses() leaves them out.
        info.up = iface.flags().testFlag(QNetworkInterface::IsUp);
        const auto entries = iface.addressEntries();
        for (const QNetworkAddressEntry& e : entries)
            info.entries.append({e.ip(), e.netmask(), e.broadcast()});
        result.append(info);
    }
    return result;
}

NetInterfaceLister setNetInterfaceLister(NetInterfaceLister lister)
{
    ListerSlot& slot = listerSlot();
    QMutexLocker lock(&slot.mutex);
    // After the swap the parameter holds the former lister, which the caller can install again
    // later.
    std::swap(slot.lister, lister);
    return lister;
}

QHash<QHostAddress, LocalInterfaceAddress> localInterfaceAddresses()
{
    return localInterfaceAddresses(netInterfaces());
}

QList<QPair<QHostAddress, LocalInterfaceAddress>> sortedLocalInterfaceAddresses()
{
    const auto table = localInterfaceAddresses();
    QList<QPair<QHostAddress, LocalInterfaceAddress>> list;
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
        list.append({it.key(), it.value()});
    // A QHash has no stable order. Comparing the addresses as numbers puts a last byte of 9 before
    // 10, which text order would reverse.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a.first.toIPv4Address() < b.first.toIPv4Address();
    });
    return list;
}

QHash<QHostAddress, LocalInterfaceAddress> localInterfaceAddresses(const QList<NetInterfaceInfo>& interfaces)
{
    QHash<QHostAddress, LocalInterfaceAddress> table;
    const QHostAddress loopback(QHostAddress::LocalHost);
    for (const NetInterfaceInfo& iface : interfaces) {
        if (!iface.up)
            continue;
        const QString name = iface.humanName.isEmpty() ? iface.name : iface.humanName;
        for (const NetInterfaceInfo::Entry& e : iface.entries) {
            if (e.ip.protocol() != QAbstractSocket::IPv4Protocol || e.ip == loopback)
                continue;
            // insert() replaces, so an address found on two interfaces keeps the later one's
            // entry.
            table.insert(e.ip, {name, e.netmask, e.broadcast});
        }
    }
    return table;
}
