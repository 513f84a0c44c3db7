/*
 * Exchanges datagrams through one chosen interface over a plain socket bound to the wildcard
 * address. Opening resolves the local address to an interface index, and that index then steers
 * both directions: receiving drops datagrams that arrived elsewhere, and sending attaches the
 * interface and source address to the message. An index of 0, used for the wildcard local address,
 * turns off both the filter and the steering. The local address and port must therefore be set
 * before opening.
 */
#include "device/io/interface_udp_io.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/device_error_text.h"
#include "core/error_codes.h"

namespace {

// Largest UDP payload.
constexpr int kMaxDatagram = 65536;

// QHostAddress gives the address in host byte order, while the socket structures need network
// order.
in_addr toInAddr(const QHostAddress& address)
{
    in_addr a{};
    a.s_addr = htonl(address.toIPv4Address());
    return a;
}

}  // namespace

int interfaceIndexOfAddress(const QHostAddress& address)
{
    bool ok = false;
    const quint32 wanted = address.toIPv4Address(&ok);
    if (!ok)
        return 0;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return 0;
    int index = 0;
    for (ifaddrs* ifa = list; ifa; ifa = ifa->ifa_next) {
        // Interfaces without an address are listed with a null pointer, and one interface appears
        // once for each address it holds.
        if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_INET || !ifa->ifa_name)
            continue;
        const auto* sin = reinterpret_cast<const sockaddr_in*>(ifa->ifa_addr);
        if (ntohl(sin->sin_addr.s_addr) == wanted) {
            // if_nametoindex gives 0 when the interface has vanished meanwhile, which callers read
            // as no interface.
            index = int(if_nametoindex(ifa->ifa_name));
            break;
        }
    }
    freeifaddrs(list);
    return index;
}

InterfaceUdpIo::InterfaceUdpIo(const IoParamMap& params) : DatagramIo(params) {}

InterfaceUdpIo::~InterfaceUdpIo()
{
    // The base destructor does not close the transport, so a socket still open is released here.
    if (m_fd >= 0)
        ::close(m_fd);
}

ushort InterfaceUdpIo::boundPort() const
{
    if (m_fd < 0)
        return 0;
    // The kernel is asked instead of returning m_localPort, because binding to port 0 makes it
    // choose a free port.
    sockaddr_in sin{};
    socklen_t len = sizeof sin;
    if (getsockname(m_fd, reinterpret_cast<sockaddr*>(&sin), &len) != 0)
        return 0;
    return ntohs(sin.sin_port);
}

int InterfaceUdpIo::openImpl(QString& error)
{
    if (!hasValidTarget() || m_host.protocol() != QAbstractSocket::IPv4Protocol) {
        error = invalidParamsText();
        return hek_err::NO_CONNECTION;
    }
    // Bytes left from an earlier session must not be read as answers in this one.
    dropPending();
    const bool anyAddress = m_localAddress.isEqual(QHostAddress(QHostAddress::AnyIPv4));
    m_ifIndex = anyAddress ? 0 : interfaceIndexOfAddress(m_localAddress);
    // An address no interface holds cannot be bound, as with a socket bound to it; sending
    // anyway would let the broadcast out by the default route.
    if (!anyAddress && m_ifIndex == 0) {
        error = IoParamStr::tr("UDP-порт %1 занят").arg(m_localPort);
        return UdpIo::PortBusyCode;
    }
    // Close-on-exec keeps a started child process from inheriting the socket and holding the port.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = IoParamStr::tr("UDP-порт %1 занят").arg(m_localPort);
        return UdpIo::PortBusyCode;
    }
    // Both options are set before bind, so no datagram can be queued before the arrival interface
    // is being recorded. Without SO_BROADCAST the kernel refuses to send to a broadcast address.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    sin.sin_port = htons(m_localPort);
    sin.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sin), sizeof sin) != 0) {
        ::close(fd);
        error = IoParamStr::tr("UDP-порт %1 занят").arg(m_localPort);
        return UdpIo::PortBusyCode;
    }
    // Stored only after bind succeeded, so a failed open leaves m_fd at -1.
    m_fd = fd;
    return 0;
}

void InterfaceUdpIo::closeImpl()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    dropPending();
}

// Waits for one datagram from the right interface within a single time budget shared by all passes
// of the loop. Interrupted waits and foreign datagrams start another pass with the time that
// remains: with a budget of 100 ms and a foreign datagram after 30, the next poll waits at most
// 70. The first pass polls even with a budget of 0, so a datagram already queued is still picked
// up.
bool InterfaceUdpIo::receiveDatagram(int budgetMs, QByteArray& datagram, int& code,
                                     QString& error)
{
    QElapsedTimer timer;
    timer.start();
    if (m_datagram.size() != kMaxDatagram)
        m_datagram.resize(kMaxDatagram);
    char* data = m_datagram.data();
    for (bool first = true;; first = false) {
        const qint64 left = budgetMs - timer.elapsed();
        // Datagrams that keep coming from elsewhere must not hold the read past its time-out.
        if (!first && left <= 0) {
            code = hek_err::REPLY_TIMEOUT;
            error = deviceErrorText(code);
            return false;
        }
        pollfd p{m_fd, POLLIN, 0};
        // Clamped because poll takes a negative time-out as an endless wait.
        const int ready = ::poll(&p, 1, int(qMax<qint64>(left, 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            code = hek_err::REPLY_TIMEOUT;
            error = deviceErrorText(code);
            return false;
        }
        if (ready < 0 || !(p.revents & POLLIN)) {
            code = hek_err::RECEIVE_FAILED;
            error = deviceErrorText(code);
            return false;
        }
        sockaddr_in from{};
        iovec iov{data, size_t(kMaxDatagram)};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
        msghdr msg{};
        msg.msg_name = &from;
        msg.msg_namelen = sizeof from;
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        // Readiness is only a hint: the kernel may discard the datagram after poll, for example
        // for a bad checksum, and a blocking call would then hang past the budget.
        const ssize_t n = ::recvmsg(m_fd, &msg, MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            code = hek_err::RECEIVE_FAILED;
            error = deviceErrorText(code);
            return false;
        }
        // Stays 0 when no packet information came along, so such a datagram fails the filter below
        // whenever an interface is set.
        int arrival = 0;
        for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
                in_pktinfo info{};
                // Copied out because the control data need not be aligned for in_pktinfo.
                std::memcpy(&info, CMSG_DATA(c), sizeof info);
                arrival = info.ipi_ifindex;
            }
        }
        // Another interface's answer belongs to another search.
        if (m_ifIndex != 0 && arrival != m_ifIndex)
            continue;
        m_lastSender = QHostAddress(ntohl(from.sin_addr.s_addr));
        // A deep copy, since the receive buffer is overwritten by the next call. An empty datagram
        // has n equal to 0 and still counts as received.
        datagram = QByteArray(data, int(n));
        return true;
    }
}

// Sends the whole buffer as one datagram and returns count, or -1 with code and error set.
int InterfaceUdpIo::writeImpl(const char* data, int count, int& code, QString& error)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(m_port.value());
    to.sin_addr = toInAddr(m_host);
    iovec iov{const_cast<char*>(data), size_t(count)};
    // Zeroed so that the padding around the control record holds no stray stack bytes.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr msg{};
    msg.msg_name = &to;
    msg.msg_namelen = sizeof to;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    if (m_ifIndex != 0) {
        // Out of this interface, from its address.
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&msg);
        c->cmsg_level = IPPROTO_IP;
        c->cmsg_type = IP_PKTINFO;
        // CMSG_LEN leaves out the trailing padding that CMSG_SPACE counted in msg_controllen.
        c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        info.ipi_ifindex = m_ifIndex;
        info.ipi_spec_dst = toInAddr(m_localAddress);
        std::memcpy(CMSG_DATA(c), &info, sizeof info);
    }
    const ssize_t sent = ::sendmsg(m_fd, &msg, 0);
    if (sent == count) {
        code = 0;
        return count;
    }
    // A short send sets no errno, so its message uses EMSGSIZE instead of a stale value.
    code = hek_err::SEND_FAILED;
    error = IoParamStr::tr("Ошибка при передаче данных: %1")
                .arg(QString::fromLocal8Bit(std::strerror(sent < 0 ? errno : EMSGSIZE)));
    return -1;
}

QSharedPointer<DeviceIo> createInterfaceUdpIo(const IoParamMap& params,
                                              const QHostAddress& localAddress, int readTimeoutMs)
{
    auto* io = new InterfaceUdpIo(params);
    // Set before the transport is handed out, because opening looks up the interface from this
    // address.
    io->setLocalAddress(localAddress);
    if (readTimeoutMs > 0)
        io->setReadTimeout(readTimeoutMs);
    return QSharedPointer<DeviceIo>(io);
}
