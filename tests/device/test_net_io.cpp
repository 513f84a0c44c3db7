/*
 * Exercises the UDP and TCP transports against real sockets on loopback, and the table of local
 * interface addresses. UDP tests pair a transport with plain sockets in the same process, while
 * TCP tests that need a live peer start a Python child that prints its port and then follows one
 * mode. Time-outs run in real time or under a substituted device clock. The default UDP port, the
 * interface lister and the installed translator are shared by the whole process, so tests that
 * change them also set them back. Two tests build a network namespace and are skipped without
 * root.
 */
#include <QtTest>

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTcpServer>
#include <QTranslator>
#include <QUdpSocket>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/error_codes.h"
#include "device/io/net_io.h"
#include "device/io/sleep.h"
#include "support/netns.h"
#include "support/pyrun.h"

namespace {

const QHostAddress kLocal(QStringLiteral("127.0.0.1"));
// A second loopback address: a sender that is not the connected host.
const QHostAddress kOther(QStringLiteral("127.0.0.2"));

// A TCP peer in Python on 127.0.0.1. Modes:
//   reply10  accept, read the request, answer 10 bytes, keep the connection until stdin ends
//   close    accept and close at once
//   full     listen with a full accept queue, so new connections are never answered
const char kTcpPeer[] = R"(
import socket, sys
mode = sys.argv[1]
s = socket.socket()
s.bind(('127.0.0.1', 0))
s.listen(0)
port = s.getsockname()[1]
keep = []
if mode == 'full':
    c = socket.socket()
    c.connect(('127.0.0.1', port))
    keep.append(c)
print(port, flush=True)
if mode == 'reply10':
    conn, _ = s.accept()
    req = conn.recv(100)
    conn.sendall(b'0123456789')
    keep.append(conn)
elif mode == 'close':
    conn, _ = s.accept()
    conn.close()
sys.stdin.read()
)";

// Owns a child process running the script above. The destructor stops it, so a test that returns
// early at a failed check does not leave the child behind.
class PyPeer
{
public:
    ~PyPeer() { stop(); }
    // Returns true once the script has printed a usable port. The script prints after listen, and
    // in full mode after filling its own queue, so the peer is ready for its role when this
    // returns. It gives up when the process does not start, or stays silent for ten seconds.
    bool start(const QString& mode)
    {
        // Python errors go to the test's own error output and stay out of standard output, where
        // the port line is read.
        proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc.start(TestSupport::pythonPath(), {QStringLiteral("-c"), QString::fromLatin1(kTcpPeer), mode});
        if (!proc.waitForStarted(10000))
            return false;
        while (!proc.canReadLine())
            if (!proc.waitForReadyRead(10000))
                return false;
        // A line that is no number becomes 0, which is reported as a failed start.
        port = ushort(proc.readLine().trimmed().toUInt());
        return port != 0;
    }
    void stop()
    {
        if (proc.state() == QProcess::NotRunning)
            return;
        // The end of input lets the script's final stdin read return, so it exits by itself. A
        // script still blocked in accept does not get that far and is killed after five seconds.
        proc.closeWriteChannel();
        if (!proc.waitForFinished(5000)) {
            proc.kill();
            proc.waitForFinished(5000);
        }
    }
    QProcess proc;
    ushort port = 0;
};

IoParamMap udpParams(const QHostAddress& host, ushort port)
{
    return UdpIo::makeParams(host, port);
}

// The port travels as text, which is why construction() can also pass one that does not parse.
IoParamMap tcpParams(ushort port)
{
    return {{QStringLiteral("io_type"), QStringLiteral("tcp")},
            {QStringLiteral("host"), QStringLiteral("127.0.0.1")},
            {QStringLiteral("port"), QString::number(port)}};
}

// A UDP transport on a free local port towards a peer socket bound on 127.0.0.1.
struct UdpPair {
    QUdpSocket peer;
    std::unique_ptr<UdpIo> io;
    // The peer is bound first because its port becomes the transport's target. Only the target
    // address follows host; the peer stays on 127.0.0.1. The error text is dropped, so a caller
    // learns only that opening failed.
    bool open(const QHostAddress& host = kLocal)
    {
        if (!peer.bind(kLocal, 0))
            return false;
        io.reset(new UdpIo(udpParams(host, peer.localPort())));
        io->setLocalAddress(kLocal);
        // Port 0 lets the system pick a free port, which keeps these tests off the fixed default
        // one. The real number comes from boundPort().
        io->setLocalPort(0);
        QString error;
        return io->open(error) == 0;
    }
    // The caller chooses the socket and thereby the sender address the transport sees. Call it
    // after open(), since io is null before. An empty datagram counts as sent too, because 0 bytes
    // written equals its size.
    bool sendFrom(QUdpSocket& from, const QByteArray& data)
    {
        return from.writeDatagram(data, kLocal, io->boundPort()) == data.size();
    }
};

// The listener is closed on return, so nothing listens on the port and a connection to it is
// refused.
ushort freeTcpPort()
{
    QTcpServer s;
    s.listen(kLocal, 0);
    return s.serverPort();
}

}  // namespace

class TestNetIo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void construction()
    {
        // No transport is opened here; the checks cover what the constructor takes from the map
        // and its defaults. The target port 31145 and the local port 31143 are separate values.
        UdpIo u(udpParams(QHostAddress(QStringLiteral("10.0.0.7")), 31145));
        QCOMPARE(u.host().toString(), QStringLiteral("10.0.0.7"));
        QCOMPARE(int(u.port()), 31145);
        QCOMPARE(u.readTimeout(), 5000);
        QCOMPARE(u.writeTimeout(), 3000);
        QCOMPARE(int(u.localPort()), 31143);
        QCOMPARE(u.params().value("io_type"), QStringLiteral("udp"));
        QCOMPARE(u.description(), QStringLiteral("UDP 10.0.0.7:31145"));
        TcpIo t(tcpParams(80));
        QCOMPARE(t.readTimeout(), 5000);
        // Values that do not parse do not stop construction: the host becomes a null address and
        // the port 0.
        TcpIo bad({{QStringLiteral("io_type"), QStringLiteral("tcp")},
                   {QStringLiteral("host"), QStringLiteral("nohost")},
                   {QStringLiteral("port"), QStringLiteral("x")}});
        QVERIFY(bad.host().isNull());
        QCOMPARE(int(bad.port()), 0);
    }

    // ---- UDP ----

    void udpReadTimeout_data()
    {
        QTest::addColumn<int>("factor");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<int>("minMs");
        QTest::addColumn<int>("maxMs");
        QTest::newRow("real time") << 1 << 300 << 280 << 2000;
        // 5000 ms at 100x is about 50 ms of real time. The lower bound of 40 catches a read that
        // returns without waiting, the upper one a read that ignores the clock.
        QTest::newRow("5000 ms at 100x") << 100 << 5000 << 40 << 1500;
    }
    void udpReadTimeout()
    {
        QFETCH(int, factor);
        QFETCH(int, timeout);
        QFETCH(int, minMs);
        QFETCH(int, maxMs);
        // Declared before scope, so it is destroyed after it and the installed clock never
        // dangles. With factor 1 a null pointer is passed and the row expects real time.
        ScaledDeviceClock clock(factor);
        ScopedDeviceClock scope(factor > 1 ? &clock : nullptr);
        UdpPair p;
        QVERIFY(p.open());
        p.io->setReadTimeout(timeout);
        char buf[16];
        // Starts at 0 because a failure is expected; tests that expect success start at -1. Either
        // way a call that never sets the code is caught.
        int code = 0;
        QString error;
        QElapsedTimer t;
        t.start();
        QCOMPARE(p.io->read(buf, sizeof buf, code, error), -1);
        const qint64 took = t.elapsed();
        QCOMPARE(code, hek_err::REPLY_TIMEOUT);
        QCOMPARE(error, QStringLiteral("Превышено время ожидания ответа от устройства"));
        QVERIFY2(took >= minMs && took <= maxMs, qPrintable(QString::number(took)));
        QVERIFY(p.io->isOpen());  // a failed read leaves the transport open
    }

    void udpBusyPort()
    {
        // The transport below gets no setLocalPort, so it uses this process-wide default.
        UdpIo::setDefaultLocalPort(UdpIo::LocalPort);
        // DontShareAddress refuses a second bind to the same port, which is the state open() has
        // to report.
        QUdpSocket holder;
        // If something else holds the port already, it is just as busy for the transport.
        holder.bind(QHostAddress::AnyIPv4, UdpIo::LocalPort, QAbstractSocket::DontShareAddress);
        UdpIo io(udpParams(kLocal, 31145));
        QString error;
        QCOMPARE(io.open(error), UdpIo::PortBusyCode);
        QCOMPARE(error, QStringLiteral("UDP-порт 31143 занят"));
        QVERIFY(!io.isOpen());
    }

    void udpSecondTransportOnSamePortIsBusy()
    {
        UdpPair p;
        QVERIFY(p.open());
        const ushort port = p.io->boundPort();
        QVERIFY(port != 0);
        // Here the port is held by another transport rather than a plain socket, so the test also
        // shows that a transport takes its port exclusively.
        UdpIo second(udpParams(kLocal, 31145));
        second.setLocalPort(port);
        QString error;
        // The failed open must leave the object usable, because the same one is opened again
        // below.
        QCOMPARE(second.open(error), UdpIo::PortBusyCode);
        QCOMPARE(error, QStringLiteral("UDP-порт %1 занят").arg(port));
        // Once the first lets go, the port can be taken.
        p.io->close();
        QCOMPARE(second.open(error), 0);
        QCOMPARE(second.boundPort(), port);
    }

    // A plain UDP socket discards what does not fit the buffer. The transport has to keep the rest
    // and hand it out in later reads: 600 bytes through a 256-byte buffer give 256, 256 and 88.
    void udpWholeDatagramInPieces()
    {
        UdpPair p;
        QVERIFY(p.open());
        p.io->setReadTimeout(2000);
        QByteArray datagram(600, '\0');
        // The values run 3, 10, 17 and so on. Neighbouring bytes differ, so a lost or doubled byte
        // shifts the rest and shows in the comparison.
        for (int i = 0; i < datagram.size(); ++i)
            datagram[i] = char(i * 7 + 3);
        QVERIFY(p.sendFrom(p.peer, datagram));
        // Queued before the first read, so both datagrams are waiting. If reads ran across the
        // boundary, the third piece would be 92 bytes instead of 88.
        QVERIFY(p.sendFrom(p.peer, "next"));

        QByteArray got;
        QList<int> sizes;
        char buf[256];
        int code = -1;
        QString error;
        QElapsedTimer t;
        for (int i = 0; i < 3; ++i) {
            t.start();
            const int n = p.io->read(buf, sizeof buf, code, error);
            QCOMPARE(code, 0);
            sizes << n;
            got.append(buf, n);
            if (i > 0)
                QVERIFY(t.elapsed() < 500);  // the rest of the datagram is there already
        }
        QCOMPARE(sizes, (QList<int>{256, 256, 88}));
        QCOMPARE(got, datagram);
        QCOMPARE(p.io->read(buf, sizeof buf, code, error), 4);  // the following datagram
        QCOMPARE(QByteArray(buf, 4), QByteArray("next"));
        // Compared as IPv4 numbers, so an address reported in IPv4-mapped IPv6 form would still
        // match.
        QCOMPARE(p.io->lastSender().toIPv4Address(), kLocal.toIPv4Address());
        QCOMPARE(p.io->lastSenderPort(), p.peer.localPort());
    }

    void udpBigDatagramWhole()
    {
        UdpPair p;
        QVERIFY(p.open());
        // Larger than the usual 1500-byte Ethernet frame, so a receive buffer sized for one frame
        // would not be enough.
        const QByteArray datagram(9000, 'z');
        QVERIFY(p.sendFrom(p.peer, datagram));
        QByteArray buf(16384, '\0');
        int code = -1;
        QString error;
        QCOMPARE(p.io->read(buf.data(), buf.size(), code, error), 9000);
        QCOMPARE(code, 0);
    }

    void udpEmptyDatagram()
    {
        UdpPair p;
        QVERIFY(p.open());
        // Zero bytes with code 0 is a successful read. Callers must tell it from -1, which marks a
        // failure such as a time-out.
        QVERIFY(p.sendFrom(p.peer, QByteArray()));
        char buf[8];
        int code = -1;
        QString error;
        QCOMPARE(p.io->read(buf, sizeof buf, code, error), 0);
        QCOMPARE(code, 0);
    }

    void udpWrite()
    {
        UdpPair p;
        QVERIFY(p.open());
        int code = -1;
        QString error;
        // The escape \x02 ends before h, which is no hex digit, so the literal holds two control
        // bytes and five letters, 7 in all.
        QCOMPARE(p.io->write("\x01\x02hello", 7, code, error), 7);
        QCOMPARE(code, 0);
        QVERIFY(p.peer.waitForReadyRead(2000));
        const QNetworkDatagram d = p.peer.receiveDatagram();
        QCOMPARE(d.data(), QByteArray("\x01\x02hello", 7));
        QCOMPARE(d.senderPort(), int(p.io->boundPort()));  // answers go back to the bound port
    }

    void udpWriteTooLong()
    {
        UdpPair p;
        QVERIFY(p.open());
        // An IPv4 UDP payload ends at 65507 bytes, which is 65535 less 20 for the IP header and 8
        // for the UDP header. The system therefore refuses this send without any network fault.
        const QByteArray huge(70000, 'x');
        int code = 0;
        QString error;
        QCOMPARE(p.io->write(huge.constData(), huge.size(), code, error), -1);
        QCOMPARE(code, hek_err::SEND_FAILED);
        QVERIFY2(error.startsWith(QStringLiteral("Ошибка при передаче данных: ")), qPrintable(error));
        QVERIFY(error.size() > int(qstrlen("Ошибка при передаче данных: ")));
    }

    void udpSourceCheck_data()
    {
        // The steps in setting are joined by a plus sign and applied in order; "default" applies
        // none.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("foreignAccepted");
        QTest::newRow("unicast, default") << "default" << "127.0.0.1" << false;
        QTest::newRow("unicast, check on") << "on" << "127.0.0.1" << false;
        QTest::newRow("unicast, check off") << "off" << "127.0.0.1" << true;
        QTest::newRow("unicast, check on, then off") << "on+off" << "127.0.0.1" << true;
        QTest::newRow("unicast, check off, then on") << "off+on" << "127.0.0.1" << false;
        QTest::newRow("limited broadcast") << "default" << "255.255.255.255" << true;
        QTest::newRow("interface broadcast") << "default" << "10.77.0.255" << true;
        // With a broadcast target the check stays off even when asked for, since answers come from
        // the devices' own addresses and not from the broadcast address.
        QTest::newRow("interface broadcast, check on") << "on" << "10.77.0.255" << true;
    }
    void udpSourceCheck()
    {
        QFETCH(QString, setting);
        QFETCH(QString, host);
        QFETCH(bool, foreignAccepted);
        const NetInterfaceLister former = setNetInterfaceLister([] {
            NetInterfaceInfo eth;
            eth.name = QStringLiteral("eth9");
            eth.up = true;
            eth.entries.append({QHostAddress(QStringLiteral("10.77.0.5")), QHostAddress(QStringLiteral("255.255.255.0")),
                                QHostAddress(QStringLiteral("10.77.0.255"))});
            return QList<NetInterfaceInfo>{eth};
        });

        QUdpSocket peer, foreign;
        QVERIFY(peer.bind(kLocal, 0));
        QVERIFY(foreign.bind(kOther, 0));
        UdpIo io(udpParams(QHostAddress(host), peer.localPort()));
        io.setLocalAddress(QHostAddress::AnyIPv4);
        io.setLocalPort(0);
        io.setReadTimeout(300);
        // The last setting holds.
        for (const QString& step : setting.split(QLatin1Char('+'))) {
            if (step == QLatin1String("on"))
                io.setSourceCheck(true);
            else if (step == QLatin1String("off"))
                io.setSourceCheck(false);
        }
        QString error;
        const int opened = io.open(error);
        // Put back before the result is compared, because a failing QCOMPARE returns from the
        // function and later tests would see the made-up interface.
        setNetInterfaceLister(former);
        QCOMPARE(opened, 0);
        QCOMPARE(io.checksSource(), !foreignAccepted);

        // The foreign datagram goes first and is at the head of the queue. With the check on, a
        // single read has to drop it and go on to the genuine one; with the check off, it is the
        // one returned.
        QCOMPARE(foreign.writeDatagram("spoofed", kLocal, io.boundPort()), qint64(7));
        QCOMPARE(peer.writeDatagram("genuine", kLocal, io.boundPort()), qint64(7));
        char buf[32];
        int code = -1;
        int n = io.read(buf, sizeof buf, code, error);
        QCOMPARE(code, 0);
        QCOMPARE(QByteArray(buf, n), foreignAccepted ? QByteArray("spoofed") : QByteArray("genuine"));
        if (!foreignAccepted) {
            // The spoofed datagram is gone for good, not queued behind the genuine one.
            QCOMPARE(io.read(buf, sizeof buf, code, error), -1);
            QCOMPARE(code, hek_err::REPLY_TIMEOUT);
        }
    }

    void udpForeignDatagramsDoNotExtendTheWait()
    {
        UdpPair p;
        QVERIFY(p.open());
        p.io->setReadTimeout(400);
        QUdpSocket foreign;
        QVERIFY(foreign.bind(kOther, 0));
        // All fifty are sent before the read begins. The read has to discard them and still end by
        // its own 400 ms, counted from its start and not from the last datagram it dropped.
        for (int i = 0; i < 50; ++i)
            QVERIFY(p.sendFrom(foreign, "noise"));
        char buf[16];
        int code = 0;
        QString error;
        QElapsedTimer t;
        t.start();
        QCOMPARE(p.io->read(buf, sizeof buf, code, error), -1);
        QCOMPARE(code, hek_err::REPLY_TIMEOUT);
        QVERIFY(t.elapsed() < 2000);
    }

    void udpForeignFloodEndsAtTheTimeOut()
    {
        // A foreign sender that never pauses: the read still ends at its time-out.
        UdpPair p;
        QVERIFY(p.open());
        p.io->setReadTimeout(200);
        std::atomic<bool> stop{false};
        // Copied out so that the threads never touch the transport, which belongs to the test
        // thread.
        const ushort port = p.io->boundPort();
        std::vector<std::thread> senders;
        for (int i = 0; i < 3; ++i) {
            senders.emplace_back([&stop, port] {
                // Plain system sockets keep Qt socket objects out of these threads. The port in
                // from stays 0, so each sender gets one of its own.
                const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
                sockaddr_in from{};
                from.sin_family = AF_INET;
                from.sin_addr.s_addr = htonl(0x7F000002);  // 127.0.0.2
                ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
                sockaddr_in to{};
                to.sin_family = AF_INET;
                to.sin_port = htons(port);
                to.sin_addr.s_addr = htonl(0x7F000001);
                QElapsedTimer t;
                t.start();
                // The 4000 ms cap ends the flood even if the read does not. A read that lasts as
                // long as the datagrams keep coming then returns late and fails the 1500 ms check
                // instead of hanging the test.
                while (!stop && t.elapsed() < 4000)
                    ::sendto(fd, "noise", 5, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
                ::close(fd);
            });
        }
        QTest::qWait(100);  // the queue is full before the read starts
        char buf[16];
        int code = 0;
        QString error;
        QElapsedTimer t;
        t.start();
        const int n = p.io->read(buf, sizeof buf, code, error);
        const qint64 elapsed = t.elapsed();
        // The senders are stopped and joined before the first check. A failing QCOMPARE returns at
        // once, and destroying a std::thread that is still joinable terminates the program.
        stop = true;
        for (std::thread& s : senders)
            s.join();
        QCOMPARE(n, -1);
        QCOMPARE(code, hek_err::REPLY_TIMEOUT);
        QVERIFY2(elapsed < 1500, qPrintable(QString::number(elapsed)));
    }

    void udpLocalAddressFixedWhileOpen()
    {
        UdpIo io(udpParams(kLocal, 31145));
        io.setLocalPort(0);
        io.setLocalAddress(kLocal);
        QString error;
        QCOMPARE(io.open(error), 0);
        // Both setters are ignored while the transport is open. localPort() goes on giving the
        // requested 0, not the port the system assigned, which is what boundPort() is for.
        io.setLocalAddress(kOther);
        io.setLocalPort(1);
        QCOMPARE(io.localAddress(), kLocal);
        QCOMPARE(int(io.localPort()), 0);
        io.close();
        QCOMPARE(io.open(error), 0);  // reopened with the same parameters
        QCOMPARE(io.socket()->localAddress(), kLocal);
        // Opening twice is an error, but it must not disturb the open socket.
        QCOMPARE(io.open(error), hek_err::CHANNEL_ALREADY_OPEN);
        QVERIFY(io.isOpen());
    }

    void udpReopenDropsLeftovers()
    {
        UdpPair p;
        QVERIFY(p.open());
        p.io->setReadTimeout(200);
        QVERIFY(p.sendFrom(p.peer, QByteArray(100, 'a')));
        char buf[10];
        int code = 0;
        QString error;
        // Takes 10 of 100 bytes, so the transport still holds 90 when it is closed.
        QCOMPARE(p.io->read(buf, sizeof buf, code, error), 10);
        const ushort port = p.io->boundPort();
        p.io->close();
        // Accepted because the transport is closed now. The same port is taken again, so only the
        // reopening separates the old data from the new read.
        p.io->setLocalPort(port);
        QCOMPARE(p.io->open(error), 0);
        QCOMPARE(p.io->read(buf, sizeof buf, code, error), -1);  // nothing of the old datagram
        QCOMPARE(code, hek_err::REPLY_TIMEOUT);
    }

    // ---- TCP ----

    void tcpConnectRefused()
    {
        const ushort port = freeTcpPort();
        TcpIo io(tcpParams(port));
        QString error;
        QElapsedTimer t;
        t.start();
        QCOMPARE(io.open(error), hek_err::NO_CONNECTION);
        QCOMPARE(error, QStringLiteral("Невозможно соединиться с 127.0.0.1:%1").arg(port));
        // Less than the 5000 ms connection limit, so a refusal has to be reported when it happens
        // and not at the end of the wait.
        QVERIFY(t.elapsed() < 4000);
        QVERIFY(!io.isOpen());
    }

    void tcpConnectTimeout_data()
    {
        QTest::addColumn<int>("factor");
        QTest::addColumn<int>("minMs");
        QTest::addColumn<int>("maxMs");
        // 5000 ms at 50x is about 100 ms of real time, hence a lower bound of 80.
        QTest::newRow("5000 ms at 50x") << 50 << 80 << 2000;
        QTest::newRow("real time") << 1 << 4900 << 8000;
    }
    void tcpConnectTimeout()
    {
        QFETCH(int, factor);
        QFETCH(int, minMs);
        QFETCH(int, maxMs);
        PyPeer peer;
        QVERIFY(peer.start(QStringLiteral("full")));
        ScaledDeviceClock clock(factor);
        ScopedDeviceClock scope(factor > 1 ? &clock : nullptr);
        TcpIo io(tcpParams(peer.port));
        QString error;
        QElapsedTimer t;
        t.start();
        // An unanswered connection gives the same code and text as a refused one; only the time
        // taken tells them apart.
        QCOMPARE(io.open(error), hek_err::NO_CONNECTION);
        const qint64 took = t.elapsed();
        QCOMPARE(error, QStringLiteral("Невозможно соединиться с 127.0.0.1:%1").arg(peer.port));
        QVERIFY2(took >= minMs && took <= maxMs, qPrintable(QString::number(took)));
    }

    // Ten bytes through a 4-byte buffer give 4, 4 and 2. The last read returns what is there
    // instead of waiting to fill the buffer.
    void tcpReplyInPieces()
    {
        PyPeer peer;
        QVERIFY(peer.start(QStringLiteral("reply10")));
        TcpIo io(tcpParams(peer.port));
        io.setReadTimeout(3000);
        QString error;
        QCOMPARE(io.open(error), 0);
        QCOMPARE(io.description(), QStringLiteral("TCP/IP 127.0.0.1:%1").arg(peer.port));
        int code = -1;
        QCOMPARE(io.write("ping", 4, code, error), 4);
        QCOMPARE(code, 0);
        char buf[4];
        QList<int> sizes;
        QByteArray got;
        QElapsedTimer t;
        for (int i = 0; i < 3; ++i) {
            // Waiting only in the first round puts all the data in place, so the later reads can
            // be held to 100 ms.
            if (i == 0)
                QTest::qWait(200);  // let all ten bytes arrive
            t.start();
            const int n = io.read(buf, sizeof buf, code, error);
            QCOMPARE(code, 0);
            sizes << n;
            got.append(buf, n);
            if (i > 0)
                QVERIFY2(t.elapsed() < 100, qPrintable(QString::number(t.elapsed())));
        }
        QCOMPARE(sizes, (QList<int>{4, 4, 2}));
        QCOMPARE(got, QByteArray("0123456789"));

        // The peer keeps the connection open but sends nothing more, so this read runs into its
        // time-out. That is an error for the read only, and the connection stays usable.
        io.setReadTimeout(300);
        QCOMPARE(io.read(buf, sizeof buf, code, error), -1);
        QCOMPARE(code, hek_err::REPLY_TIMEOUT);
        QCOMPARE(error, QStringLiteral("Истёкло время ожидания данных от 127.0.0.1:%1").arg(peer.port));
        QVERIFY(io.isOpen());
    }

    void tcpReadTimeoutScaled()
    {
        PyPeer peer;
        QVERIFY(peer.start(QStringLiteral("reply10")));
        ScaledDeviceClock clock(100);
        ScopedDeviceClock scope(&clock);
        // No read time-out is set, so the default 5000 ms applies, about 50 ms at 100x. The peer
        // answers only after a request, and none is written here.
        TcpIo io(tcpParams(peer.port));
        QString error;
        QCOMPARE(io.open(error), 0);
        char buf[4];
        int code = 0;
        QElapsedTimer t;
        t.start();
        QCOMPARE(io.read(buf, sizeof buf, code, error), -1);  // nothing asked, nothing sent
        QCOMPARE(code, hek_err::REPLY_TIMEOUT);
        QVERIFY(t.elapsed() < 1500);
    }

    void tcpPeerGone()
    {
        PyPeer peer;
        QVERIFY(peer.start(QStringLiteral("close")));
        TcpIo io(tcpParams(peer.port));
        io.setReadTimeout(3000);
        QString error;
        QCOMPARE(io.open(error), 0);
        char buf[4];
        int code = 0;
        QElapsedTimer t;
        t.start();
        int n = io.read(buf, sizeof buf, code, error);
        if (code == hek_err::REPLY_TIMEOUT)  // the close may come after the first wait began
            n = io.read(buf, sizeof buf, code, error);
        QCOMPARE(n, -1);
        // A closed connection has its own code, so callers can tell a lost peer from one that is
        // merely slow.
        QCOMPARE(code, hek_err::RECEIVE_FAILED);
        QCOMPARE(error, QStringLiteral("Ошибка при чтении данных из 127.0.0.1:%1").arg(peer.port));
        // Below the 3000 ms read time-out, so the closed connection has to be noticed rather than
        // waited out.
        QVERIFY(t.elapsed() < 2500);
    }

    void tcpCloseSleepsAndReopens()
    {
        PyPeer peer;
        QVERIFY(peer.start(QStringLiteral("reply10")));
        // Records the requested sleeps, so the pause in close() can be checked by its length
        // instead of by measuring time.
        ManualDeviceClock clock;
        ScopedDeviceClock scope(&clock);
        TcpIo io(tcpParams(peer.port));
        io.setReadTimeout(300);
        QString error;
        QCOMPARE(io.open(error), 0);
        int code = -1;
        QCOMPARE(io.write("ping", 4, code, error), 4);
        char buf[4];
        QCOMPARE(io.read(buf, sizeof buf, code, error), 4);  // six bytes stay behind
        io.close();
        // The list must hold exactly one entry, so opening, writing and reading may not sleep
        // through this clock either.
        QCOMPARE(clock.sleeps(), (QList<int>{TcpIo::CloseDelayMs}));
        QCOMPARE(TcpIo::CloseDelayMs, 100);
        QVERIFY(!io.isOpen());
        // This form of write returns the error code itself, while the longer form and read return
        // -1 and deliver the code through a parameter.
        QCOMPARE(io.write("x", 1, error), hek_err::CHANNEL_CLOSED);
        QCOMPARE(io.read(buf, sizeof buf, code, error), -1);
        QCOMPARE(code, hek_err::CHANNEL_CLOSED);

        // A new connection does not hand out what the old one left.
        QCOMPARE(io.open(error), 0);
        QCOMPARE(io.read(buf, sizeof buf, code, error), -1);
        QCOMPARE(code, hek_err::REPLY_TIMEOUT);
    }

    // ---- local interfaces ----

    void interfaceTable()
    {
        // A null bc gives a null address, for entries without a broadcast address.
        auto entry = [](const char* ip, const char* mask, const char* bc) {
            return NetInterfaceInfo::Entry{QHostAddress(QLatin1String(ip)), QHostAddress(QLatin1String(mask)),
                                           bc ? QHostAddress(QLatin1String(bc)) : QHostAddress()};
        };
        NetInterfaceInfo lo{QStringLiteral("lo"), QString(), true, {entry("127.0.0.1", "255.0.0.0", nullptr),
                                                                   entry("::1", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", nullptr)}};
        NetInterfaceInfo eth{QStringLiteral("eth0"), QStringLiteral("Ethernet"), true,
                             {entry("192.168.1.5", "255.255.255.0", "192.168.1.255"),
                              entry("fe80::1", "ffff:ffff:ffff:ffff::", nullptr),
                              entry("10.0.0.5", "255.0.0.0", "10.255.255.255")}};
        NetInterfaceInfo down{QStringLiteral("eth1"), QString(), false, {entry("172.16.0.1", "255.255.0.0", "172.16.255.255")}};
        NetInterfaceInfo noFriendly{QStringLiteral("veth7"), QString(), true, {entry("172.17.0.1", "255.255.0.0", "172.17.255.255")}};
        NetInterfaceInfo alias{QStringLiteral("lo2"), QString(), true, {entry("127.0.0.2", "255.0.0.0", nullptr)}};

        const auto table = localInterfaceAddresses({lo, eth, down, noFriendly, alias});
        QCOMPARE(table.size(), 4);
        QVERIFY(!table.contains(QHostAddress(QStringLiteral("127.0.0.1"))));
        QVERIFY(!table.contains(QHostAddress(QStringLiteral("172.16.0.1"))));
        const LocalInterfaceAddress a = table.value(QHostAddress(QStringLiteral("192.168.1.5")));
        QCOMPARE(a.name, QStringLiteral("Ethernet"));
        QCOMPARE(a.netmask.toString(), QStringLiteral("255.255.255.0"));
        QCOMPARE(a.broadcast.toString(), QStringLiteral("192.168.1.255"));
        QCOMPARE(table.value(QHostAddress(QStringLiteral("10.0.0.5"))).name, QStringLiteral("Ethernet"));
        // Without a friendly name the system name is used; eth0 above appears under its friendly
        // name instead.
        QCOMPARE(table.value(QHostAddress(QStringLiteral("172.17.0.1"))).name, QStringLiteral("veth7"));
        QVERIFY(table.contains(QHostAddress(QStringLiteral("127.0.0.2"))));  // only 127.0.0.1 is left out

        QVERIFY(localInterfaceAddresses({lo}).isEmpty());
    }

    void interfaceListerInjected()
    {
        const NetInterfaceLister former = setNetInterfaceLister([] {
            NetInterfaceInfo eth{QStringLiteral("x0"), QString(), true,
                                 {{QHostAddress(QStringLiteral("10.9.9.9")), QHostAddress(QStringLiteral("255.255.255.0")),
                                   QHostAddress(QStringLiteral("10.9.9.255"))}}};
            return QList<NetInterfaceInfo>{eth};
        });
        // Called without a list, the function asks the installed lister. That one is put back
        // before the checks, as a failing check would return first.
        const auto table = localInterfaceAddresses();
        setNetInterfaceLister(former);
        QCOMPARE(table.keys(), (QList<QHostAddress>{QHostAddress(QStringLiteral("10.9.9.9"))}));
        // Shows that the made-up interface is gone once the former lister is back.
        QVERIFY(!localInterfaceAddresses().contains(QHostAddress(QStringLiteral("10.9.9.9"))));
    }

    void interfaceTableInNamespace()
    {
        if (!TestSupport::isRoot())
            QSKIP("network namespaces need root");
        TestSupport::TestNetNs ns;
        QVERIFY2(ns.create(), qPrintable(ns.lastError()));
        const QStringList setup[] = {
            {"link", "add", "hkva", "type", "veth", "peer", "name", "hkvb"},
            {"addr", "add", "10.200.1.1/24", "brd", "+", "dev", "hkva"},
            {"addr", "add", "10.200.1.2/24", "brd", "+", "dev", "hkvb"},
            {"link", "set", "hkva", "up"},
            {"link", "set", "hkvb", "up"},
            {"link", "add", "hkvc", "type", "veth", "peer", "name", "hkvd"},
            {"addr", "add", "10.200.2.1/24", "brd", "+", "dev", "hkvc"},
        };
        for (const QStringList& args : setup)
            QVERIFY2(ns.ip(args), qPrintable(ns.lastError()));

        QHash<QHostAddress, LocalInterfaceAddress> table;
        // The table is filled inside the namespace and checked outside, since a failing check
        // within the lambda would leave only the lambda and not the test.
        QVERIFY2(ns.runInside([&] { table = localInterfaceAddresses(); }), qPrintable(ns.lastError()));
        QCOMPARE(table.size(), 2);  // hkvc is down, lo's 127.0.0.1 is left out
        const LocalInterfaceAddress a = table.value(QHostAddress(QStringLiteral("10.200.1.1")));
        QCOMPARE(a.name, QStringLiteral("hkva"));
        QCOMPARE(a.netmask.toString(), QStringLiteral("255.255.255.0"));
        QCOMPARE(a.broadcast.toString(), QStringLiteral("10.200.1.255"));
        QCOMPARE(table.value(QHostAddress(QStringLiteral("10.200.1.2"))).name, QStringLiteral("hkvb"));
    }

    // The limited broadcast leaves through the interface whose address the transport binds,
    // and the answer comes back from any sender.
    void udpBroadcastInNamespace()
    {
        if (!TestSupport::isRoot())
            QSKIP("network namespaces need root");
        TestSupport::TestNetNs ns;
        QVERIFY2(ns.create(), qPrintable(ns.lastError()));
        const QStringList setup[] = {
            {"link", "add", "hkva", "type", "veth", "peer", "name", "hkvb"},
            {"addr", "add", "10.200.1.1/24", "brd", "+", "dev", "hkva"},
            {"addr", "add", "10.200.1.2/24", "brd", "+", "dev", "hkvb"},
            {"link", "set", "hkva", "up"},
            {"link", "set", "hkvb", "up"},
        };
        for (const QStringList& args : setup)
            QVERIFY2(ns.ip(args), qPrintable(ns.lastError()));

        QByteArray seen, answer;
        QString sender;
        // These starting values, like the empty strings and the false below, do not pass the
        // checks at the end. A lambda that returns early therefore still fails the test.
        int writeCode = -1, readCode = -1;
        bool broadcast = false;
        const bool entered = ns.runInside([&] {
            QUdpSocket device;
            if (!device.bind(QHostAddress::AnyIPv4, 0))
                return;
            UdpIo io(udpParams(QHostAddress(QHostAddress::Broadcast), device.localPort()));
            io.setLocalAddress(QHostAddress(QStringLiteral("10.200.1.1")));
            io.setLocalPort(0);
            io.setReadTimeout(2000);
            QString error;
            if (io.open(error) != 0)
                return;
            broadcast = !io.checksSource();
            io.write("hello", 5, writeCode, error);
            // A datagram may have arrived already, so the queue is looked at before waiting for a
            // new one.
            if (!device.hasPendingDatagrams() && !device.waitForReadyRead(2000))
                return;
            const QNetworkDatagram d = device.receiveDatagram();
            seen = d.data();
            sender = d.senderAddress().toString();
            // The answer comes from the other address of the subnet.
            QUdpSocket other;
            other.bind(QHostAddress(QStringLiteral("10.200.1.2")), 0);
            other.writeDatagram("answer", QHostAddress(QStringLiteral("10.200.1.1")), io.boundPort());
            char buf[16];
            const int n = io.read(buf, sizeof buf, readCode, error);
            if (n > 0)
                answer = QByteArray(buf, n);
        });
        QVERIFY2(entered, qPrintable(ns.lastError()));
        // The checks follow the order of the steps in the lambda, so the first one to fail tells
        // how far it got.
        QVERIFY(broadcast);
        QCOMPARE(writeCode, 0);
        QCOMPARE(seen, QByteArray("hello"));
        QCOMPARE(sender, QStringLiteral("10.200.1.1"));
        QCOMPARE(readCode, 0);
        QCOMPARE(answer, QByteArray("answer"));
    }

    void englishTransportTexts()
    {
        QTranslator en;
        QVERIFY(en.load(QStringLiteral(":/tr/hek_en.qm")));
        // The texts are made while open() runs, so both failing opens have to lie between
        // installing and removing the translator.
        QCoreApplication::installTranslator(&en);
        UdpIo::setDefaultLocalPort(UdpIo::LocalPort);
        QUdpSocket holder;
        // Holds the default port, so the open below fails as busy. Only the texts matter here; the
        // return codes are checked in the tests above.
        holder.bind(QHostAddress::AnyIPv4, UdpIo::LocalPort, QAbstractSocket::DontShareAddress);
        UdpIo io(udpParams(kLocal, 31145));
        QString busy;
        io.open(busy);
        const ushort port = freeTcpPort();
        TcpIo tcp(tcpParams(port));
        QString refused;
        tcp.open(refused);
        QCoreApplication::removeTranslator(&en);
        QCOMPARE(busy, QStringLiteral("UDP port 31143 busy"));
        QCOMPARE(refused, QStringLiteral("Cannot connect to 127.0.0.1:%1").arg(port));
    }

    // Qt Test calls this after each test function and data row, also after a failed one, so a
    // changed default port does not reach the next test.
    void cleanup()
    {
        UdpIo::setDefaultLocalPort(UdpIo::LocalPort);
    }
};

// Sockets, processes and translators need only a core application, so the tests run without a
// display.
QTEST_GUILESS_MAIN(TestNetIo)
#include "test_net_io.moc"
