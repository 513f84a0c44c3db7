/*
 * Exercises a UDP transport tied to one network interface, with real sockets in a small lab of two
 * network namespaces joined by links. The transport runs on the host side inside runInside(),
 * while Python processes on the dev side send or receive the datagrams. Tests that build the lab
 * need root and are skipped without it. The lambdas return early when a step fails, so results are
 * copied to outer variables and checked after the lambda has ended. The transport's local port is
 * 31143 and its peer's port is 31144.
 */
#include <QProcess>
#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include "core/error_codes.h"
#include "device/io/interface_udp_io.h"
#include "device/io/net_io.h"
#include "support/netlab.h"

namespace {

// Sends one datagram "via-<if>" by broadcast to port 31143 out of each named interface of the
// dev namespace, in order.
bool broadcastFromDev(TestSupport::NetLab& lab, const QStringList& interfaces)
{
    const QString code = QStringLiteral(
        "import socket, struct, sys\n"
        "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
        "s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)\n"
        "for n in sys.argv[1:]:\n"
        "    info = struct.pack('=I4s4s', socket.if_nametoindex(n), bytes(4), bytes(4))\n"
        "    s.sendmsg([b'via-' + n.encode()], [(socket.IPPROTO_IP, 8, info)], 0,\n"
        "              ('255.255.255.255', 31143))\n");
    // The call waits until Python has ended, so the datagrams are already sent when it returns.
    // The receiving socket must therefore be open beforehand. An exit code other than 0, or a
    // process that could not start, gives false.
    return QProcess::execute(QStringLiteral("ip"),
                             QStringList{"netns", "exec", lab.dev().name(), "/usr/bin/python3", "-c", code}
                                 + interfaces)
           == 0;
}

// A failed read, a time-out included, comes back as an empty array, and its code and text are
// dropped. Tests that need the code call read() themselves.
QByteArray readOne(DeviceIo& io)
{
    char buffer[256];
    int code = 0;
    QString error;
    const int n = io.read(buffer, sizeof buffer, code, error);
    return n < 0 ? QByteArray() : QByteArray(buffer, n);
}

// Port 31144 is the one that the listener in sendsOutOfItsInterface binds to.
IoParamMap broadcastParams()
{
    return UdpIo::makeParams(QHostAddress(QStringLiteral("255.255.255.255")), 31144);
}

}  // namespace

class TestInterfaceUdpIo : public QObject
{
    Q_OBJECT

private slots:
    // The tests expect the fixed port 31143, both as the destination of the Python senders and in
    // the error texts.
    void initTestCase() { UdpIo::setDefaultLocalPort(UdpIo::LocalPort); }

    void refusesBadTarget()
    {
        // A null address with port 0 is no usable target, so open() has to fail and leave the
        // transport closed.
        InterfaceUdpIo io(UdpIo::makeParams(QHostAddress(), 0));
        QString error;
        QCOMPARE(io.open(error), 0x1F4001D);
        QVERIFY(!io.isOpen());
    }

    void refusesAddressOfNoInterface()
    {
        InterfaceUdpIo io(broadcastParams());
        // The address comes from a range reserved for documentation, so no interface should own
        // it. The refusal has the same code and text as a port that is already taken, see
        // portBusy().
        io.setLocalAddress(QHostAddress(QStringLiteral("203.0.113.7")));
        QString error;
        QCOMPARE(io.open(error), UdpIo::PortBusyCode);
        QCOMPARE(error, QStringLiteral("UDP-порт 31143 занят"));
        QVERIFY(!io.isOpen());
    }

    // Broadcast answers reach the transport of the interface they arrive on, and only that
    // one; a socket bound to the interface's own address never sees them.
    void receivesBroadcastsOfItsInterface()
    {
        TestSupport::NetLab lab;
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        // The first address belongs to the host end of the link and the second to the dev end,
        // whose interface is called d1 for link 1 and d2 for link 2.
        QVERIFY2(lab.addLink(1, "10.77.1.1/24", "10.77.1.2/24"), qPrintable(lab.lastError()));
        QVERIFY2(lab.addLink(2, "10.77.2.1/24", "10.77.2.2/24"), qPrintable(lab.lastError()));
        QByteArray first, second, unicastBound;
        QString sender;
        int index = 0;
        QVERIFY(lab.host().runInside([&] {
            {
                // The plain transport has a scope of its own, so its socket is gone before the
                // next transport takes the same address and port.
                UdpIo plain(broadcastParams());
                plain.setLocalAddress(QHostAddress("10.77.1.1"));
                plain.setReadTimeout(500);
                QString error;
                if (plain.open(error) == 0 && broadcastFromDev(lab, {"d1"}))
                    unicastBound = readOne(plain);
            }
            auto io = createInterfaceUdpIo(broadcastParams(), QHostAddress("10.77.1.1"), 500);
            QString error;
            if (io->open(error) != 0)
                return;
            index = static_cast<InterfaceUdpIo*>(io.data())->interfaceIndex();
            // Foreign datagrams surround the wanted one. The first read has to pass over via-d2
            // and return via-d1, and the second has to pass over the last via-d2 and then time out
            // with nothing.
            if (!broadcastFromDev(lab, {"d2", "d1", "d2"}))
                return;
            first = readOne(*io);
            // The sender is taken before the second read, while it still belongs to the datagram
            // just returned.
            sender = static_cast<InterfaceUdpIo*>(io.data())->lastSender().toString();
            second = readOne(*io);
        }));
        QVERIFY(unicastBound.isEmpty());
        QVERIFY(index > 0);
        QCOMPARE(first, QByteArray("via-d1"));
        QCOMPARE(sender, QStringLiteral("10.77.1.2"));
        QVERIFY(second.isEmpty());
    }

    // Another interface's broadcasts that never pause: the read still ends at its time-out.
    void otherInterfaceFloodEndsAtTheTimeOut()
    {
        TestSupport::NetLab lab;
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        QVERIFY2(lab.addLink(1, "10.77.1.1/24", "10.77.1.2/24"), qPrintable(lab.lastError()));
        QVERIFY2(lab.addLink(2, "10.77.2.1/24", "10.77.2.2/24"), qPrintable(lab.lastError()));
        // Four rounds of fork() make 2 * 2 * 2 * 2 = 16 processes, each sending bursts of 100
        // datagrams for 4 seconds, so foreign datagrams hardly ever stop arriving.
        const QString flood = QStringLiteral(
            "import os, socket, struct, time\n"
            "for _ in range(4):\n"
            "    os.fork()\n"
            "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
            "s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)\n"
            "info = [(socket.IPPROTO_IP, 8, struct.pack('=I4s4s', socket.if_nametoindex('d2'),"
            " bytes(4), bytes(4)))]\n"
            "end = time.time() + 4\n"
            "while time.time() < end:\n"
            "    for _ in range(100):\n"
            "        s.sendmsg([b'x'], info, 0, ('255.255.255.255', 31143))\n");
        int n = 0;
        int code = 0;
        qint64 elapsed = -1;
        QVERIFY(lab.host().runInside([&] {
            auto io = createInterfaceUdpIo(broadcastParams(), QHostAddress("10.77.1.1"), 200);
            QString error;
            if (io->open(error) != 0)
                return;
            QProcess sender;
            sender.start(QStringLiteral("ip"), QStringList{"netns", "exec", lab.dev().name(),
                                                           "/usr/bin/python3", "-c", flood});
            if (!sender.waitForStarted())
                return;
            // Gives Python time to start, so that the flood is under way when the read begins.
            QThread::msleep(300);
            char buffer[256];
            QElapsedTimer t;
            t.start();
            n = io->read(buffer, sizeof buffer, code, error);
            elapsed = t.elapsed();
            sender.waitForFinished(10000);
        }));
        QCOMPARE(n, -1);
        QCOMPARE(code, hek_err::REPLY_TIMEOUT);
        // The read's time-out is 200 ms and the flood lasts 4 s. If each foreign datagram
        // restarted the wait, the read would last about as long as the flood. The limit of 1500 ms
        // lies between the two and leaves room for a slow machine. A value of -1 means that the
        // read was never reached.
        QVERIFY2(elapsed >= 0 && elapsed < 1500, qPrintable(QString::number(elapsed)));
    }

    // A broadcast leaves by the transport's interface only, from the interface's address.
    void sendsOutOfItsInterface()
    {
        TestSupport::NetLab lab;
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        QVERIFY2(lab.addLink(1, "10.77.1.1/24", "10.77.1.2/24"), qPrintable(lab.lastError()));
        QVERIFY2(lab.addLink(2, "10.77.2.1/24", "10.77.2.2/24"), qPrintable(lab.lastError()));
        // The listener prints "ready" after binding, and then one line per datagram: arriving
        // interface, sender address, sender port and data. It ends after 1.5 s without traffic.
        const QString listener = QStringLiteral(
            "import socket, struct, sys, select\n"
            "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
            "s.setsockopt(socket.IPPROTO_IP, 8, 1)\n"
            "s.bind(('0.0.0.0', 31144))\n"
            "print('ready', flush=True)\n"
            "while select.select([s], [], [], 1.5)[0]:\n"
            "    data, anc, _, peer = s.recvmsg(100, 64)\n"
            "    idx = struct.unpack('=I', anc[0][2][:4])[0]\n"
            "    print(socket.if_indextoname(idx), peer[0], peer[1], data.decode(), flush=True)\n");
        QProcess p;
        p.start(QStringLiteral("ip"),
                {"netns", "exec", lab.dev().name(), "/usr/bin/python3", "-c", listener});
        QVERIFY(p.waitForReadyRead(10000));
        // Waiting for this line keeps the datagram from being sent before anyone listens. Reading
        // it here also leaves just the datagram lines in the output.
        QCOMPARE(p.readLine().trimmed(), QByteArray("ready"));
        int written = -1;
        QVERIFY(lab.host().runInside([&] {
            // The second link is used on purpose: a transport that simply took the first interface
            // would show up as d1.
            auto io = createInterfaceUdpIo(broadcastParams(), QHostAddress("10.77.2.1"));
            QString error;
            if (io->open(error) != 0)
                return;
            written = io->write("hello", 5, error);
        }));
        // write() returns 0 for success, not the number of bytes. The initial -1 remains if the
        // transport did not open.
        QCOMPARE(written, 0);
        QVERIFY(p.waitForFinished(10000));
        const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
        // Exactly one line is allowed. A copy sent through the other interface would add a d1 line
        // and fail the comparison.
        QCOMPARE(lines, (QList<QByteArray>{"d2 10.77.2.1 31143 hello"}));
    }

    void portBusy()
    {
        TestSupport::NetLab lab;
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("needs root for network namespaces: ") + lab.lastError()));
        QVERIFY2(lab.addLink(1, "10.77.1.1/24", "10.77.1.2/24"), qPrintable(lab.lastError()));
        int code = -1;
        QString error;
        ushort bound = 0;
        QVERIFY(lab.host().runInside([&] {
            // The first transport stays open until the lambda ends, so the second one meets an
            // address and port that are in use.
            InterfaceUdpIo first(broadcastParams());
            first.setLocalAddress(QHostAddress("10.77.1.1"));
            QString e;
            if (first.open(e) != 0)
                return;
            bound = first.boundPort();
            InterfaceUdpIo second(broadcastParams());
            second.setLocalAddress(QHostAddress("10.77.1.1"));
            code = second.open(error);
        }));
        QCOMPARE(bound, UdpIo::LocalPort);
        QCOMPARE(code, UdpIo::PortBusyCode);
        QCOMPARE(error, QStringLiteral("UDP-порт 31143 занят"));
    }
};

// A core application is enough here, as nothing is displayed. The .moc include below belongs to
// the Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(TestInterfaceUdpIo)
#include "test_interface_udp_io.moc"
