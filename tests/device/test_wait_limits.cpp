// Every documented wait ends when it says, whatever arrives while it runs: a hostile responder
// on 127.0.0.1 answers each request with a stray start byte and garbage shortly before the
// wait's end, which must not buy the reader another read time-out.

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

#include "core/byte_order.h"
#include "core/error_codes.h"
#include "core/packet_codec.h"
#include "device/protocol/device_basic_protocol.h"
#include "device/protocol/device_protocol.h"
#include "device/io/net_io.h"

namespace {

constexpr uint32_t kSerial = 1234;
constexpr int kType = 321;
// Lateness allowed past a wait's end: scheduling and one datagram on a loaded machine.
constexpr int kSlackMs = 700;
// Earliness allowed: the clocks of the test and of the code under test round apart.
constexpr int kEarlyMs = 20;

// Noise that opens a frame and never completes one.
const QByteArray kNoise = QByteArray::fromHex("9581") + QByteArray(20, '\x5A');

// What the responder sends for each request it receives.
struct Plan
{
    bool pending = false;   // a "pending" reply to a long request at once
    int noiseAfterMs = -1;  // noise that long after the request; -1 none
};

// One V1 "pending" reply to the long request in `datagram`, or nothing for other bytes.
QByteArray pendingReplyTo(const QByteArray& datagram)
{
    struct Seen
    {
        packet_info info{};
        uint32_t code = 0;
        bool got = false;
    } seen;
    packet_receiver* r = packet_receiver_new(
        0xFFFFFFFFu, 1, 65535,
        [](packet_info* info, uint8_t* data, void* user) {
            auto* s = static_cast<Seen*>(user);
            if (info && data && info->length >= 4) {
                s->info = *info;
                s->code = get_u32_be(data);
                s->got = true;
            }
            packet_free(info);
            packet_free(data);
        },
        &seen);
    packet_receiver_feed(r, reinterpret_cast<const uint8_t*>(datagram.constData()),
                         uint32_t(datagram.size()));
    packet_receiver_free(r);
    if (!seen.got)
        return {};
    uint8_t payload[8];
    put_u32_be(payload, seen.code);
    put_u32_be(payload + 4, 0xFFFFFFFFu);
    packet_builder b{};
    b.id = seen.info.id;
    b.second_id = seen.info.second_id;
    b.address = seen.info.address;
    b.part1 = payload;
    b.part1_len = sizeof payload;
    b.direction = 1;
    if (packet_build_long(&b) != 0)
        return {};
    const QByteArray frame(reinterpret_cast<const char*>(b.out), int(b.out_len));
    packet_free(b.out);
    return frame;
}

// A UDP responder on its own thread, following the plan for every datagram.
class HostileUdp
{
public:
    explicit HostileUdp(Plan plan) : m_plan(plan)
    {
        m_thread = std::thread([this] { run(); });
        while (m_port.load() == 0 && !m_failed.load())
            std::this_thread::yield();
    }
    ~HostileUdp()
    {
        m_stop = true;
        m_thread.join();
    }
    quint16 port() const { return quint16(m_port.load()); }
    int requests() const { return m_requests.load(); }

private:
    void run()
    {
        QUdpSocket socket;
        if (!socket.bind(QHostAddress::LocalHost, 0)) {
            m_failed = true;
            return;
        }
        m_port = socket.localPort();
        struct Due
        {
            qint64 at;
            QHostAddress to;
            quint16 port;
        };
        QList<Due> due;
        QElapsedTimer clock;
        clock.start();
        while (!m_stop.load()) {
            if (socket.waitForReadyRead(10)) {
                while (socket.hasPendingDatagrams()) {
                    QByteArray data(int(socket.pendingDatagramSize()), 0);
                    QHostAddress from;
                    quint16 fromPort = 0;
                    socket.readDatagram(data.data(), data.size(), &from, &fromPort);
                    ++m_requests;
                    if (m_plan.pending) {
                        const QByteArray reply = pendingReplyTo(data);
                        if (!reply.isEmpty())
                            socket.writeDatagram(reply, from, fromPort);
                    }
                    if (m_plan.noiseAfterMs >= 0)
                        due.append({clock.elapsed() + m_plan.noiseAfterMs, from, fromPort});
                }
            }
            for (int i = 0; i < due.size();) {
                if (due[i].at <= clock.elapsed()) {
                    socket.writeDatagram(kNoise, due[i].to, due[i].port);
                    due.removeAt(i);
                } else {
                    ++i;
                }
            }
        }
    }

    Plan m_plan;
    std::thread m_thread;
    std::atomic<int> m_port{0};
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
};

// A TCP peer on its own thread: takes one connection and sends noise that long after the
// first bytes it receives.
class HostileTcp
{
public:
    explicit HostileTcp(int noiseAfterMs) : m_noiseAfterMs(noiseAfterMs)
    {
        m_thread = std::thread([this] { run(); });
        while (m_port.load() == 0 && !m_failed.load())
            std::this_thread::yield();
    }
    ~HostileTcp()
    {
        m_stop = true;
        m_thread.join();
    }
    quint16 port() const { return quint16(m_port.load()); }

private:
    void run()
    {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            m_failed = true;
            return;
        }
        m_port = server.serverPort();
        QTcpSocket* conn = nullptr;
        while (!conn && !m_stop.load()) {
            if (server.waitForNewConnection(10))
                conn = server.nextPendingConnection();
        }
        QElapsedTimer since;
        bool sent = false;
        while (conn && !m_stop.load()) {
            if (conn->waitForReadyRead(10)) {
                conn->readAll();
                if (!since.isValid())
                    since.start();
            }
            if (!sent && since.isValid() && since.elapsed() >= m_noiseAfterMs) {
                conn->write(kNoise);
                conn->waitForBytesWritten(100);
                sent = true;
            }
        }
    }

    int m_noiseAfterMs;
    std::thread m_thread;
    std::atomic<int> m_port{0};
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_stop{false};
};

QSharedPointer<DeviceIo> openUdp(quint16 port)
{
    QSharedPointer<DeviceIo> io(new UdpIo(UdpIo::makeParams(QHostAddress::LocalHost, port)));
    QString error;
    if (io->open(error) != 0) {
        qWarning("open: %s", qPrintable(error));
        return {};
    }
    return io;
}

}  // namespace

class TestWaitLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Loopback cases share the machine: a free port instead of the well-known one.
        UdpIo::setDefaultLocalPort(0);
    }

    // The short information query waits 5000 ms for its answer; noise at 4.9 s changes
    // nothing.
    void shortInformation()
    {
        HostileUdp responder({false, 4900});
        QSharedPointer<DeviceIo> io = openUdp(responder.port());
        QVERIFY(io);
        DeviceBasicProtocol basic(io, kSerial);
        ShortInfo info;
        QString error;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(basic.getShortInfo(info, error), hek_err::REPLY_TIMEOUT);
        const qint64 took = timer.elapsed();
        QVERIFY2(took > 5000 - kEarlyMs && took < 5000 + kSlackMs,
                 qPrintable(QString::number(took)));
        QCOMPARE(error, QStringLiteral("Превышено время ожидания ответа от устройства"));
    }

    // A command's answer wait of 5000 ms, over UDP and over TCP.
    void answer_data()
    {
        QTest::addColumn<bool>("tcp");
        QTest::newRow("udp") << false;
        QTest::newRow("tcp") << true;
    }
    void answer()
    {
        QFETCH(bool, tcp);
        std::unique_ptr<HostileUdp> udp;
        std::unique_ptr<HostileTcp> stream;
        QSharedPointer<DeviceIo> io;
        if (tcp) {
            stream = std::make_unique<HostileTcp>(4900);
            io.reset(new TcpIo({{"io_type", "tcp"}, {"host", "127.0.0.1"},
                                {"port", QString::number(stream->port())}}));
            QString error;
            QCOMPARE(io->open(error), 0);
        } else {
            udp = std::make_unique<HostileUdp>(Plan{false, 4900});
            io = openUdp(udp->port());
            QVERIFY(io);
        }
        DeviceProtocolV1 protocol(io, kSerial, kType);
        QByteArray reply;
        QString error;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(protocol.execute(DeviceCmd::GetNetConfig, {}, reply, error), hek_err::REPLY_TIMEOUT);
        const qint64 took = timer.elapsed();
        QVERIFY2(took > 5000 - kEarlyMs && took < 5000 + kSlackMs,
                 qPrintable(QString::number(took)));
        QCOMPARE(error, QStringLiteral("Превышено время ожидания ответа от устройства"));
    }

    // After "pending" the wait grows to 10000 ms from the request, not more.
    void pending()
    {
        HostileUdp responder({true, 9900});
        QSharedPointer<DeviceIo> io = openUdp(responder.port());
        QVERIFY(io);
        DeviceProtocolV1 protocol(io, kSerial, kType);
        QByteArray reply;
        QString error;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(protocol.execute(DeviceCmd::GetNetConfig, {}, reply, error), hek_err::REPLY_TIMEOUT);
        const qint64 took = timer.elapsed();
        QVERIFY2(took > 10000 - kEarlyMs && took < 10000 + kSlackMs,
                 qPrintable(QString::number(took)));
    }

    // A search collection over a transport with the usual 5000 ms read time-out takes the
    // collection's own time, also while noise comes in.
    void searchCollection_data()
    {
        QTest::addColumn<int>("noiseMs");
        QTest::newRow("silence") << -1;
        QTest::newRow("noise before the end") << 350;
    }
    void searchCollection()
    {
        QFETCH(int, noiseMs);
        HostileUdp responder({false, noiseMs});
        QSharedPointer<DeviceIo> io = openUdp(responder.port());
        QVERIFY(io);
        DeviceBasicProtocol search(io, kBroadcastAddress);
        const uint8_t tag = DeviceBasicProtocol::nextTag();
        search.sendSearch(3, tag);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(search.collectSearchReplies(400, tag), 0);
        const qint64 took = timer.elapsed();
        QVERIFY2(took > 400 - kEarlyMs && took < 400 + kSlackMs,
                 qPrintable(QString::number(took)));
        QCOMPARE(responder.requests(), 1);
    }
};

QTEST_GUILESS_MAIN(TestWaitLimits)
#include "test_wait_limits.moc"
