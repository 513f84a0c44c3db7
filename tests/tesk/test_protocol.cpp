/*
 * Drives the V2 protocol client over UDP against a simulator that is steered by JSON commands. One
 * simulator serves the whole class and is reset before each test. A test arms a fault or sets unit
 * data first, then makes a protocol object on a link of its own, sends a request and checks the
 * result code, the error text and the decoded answer. Where the number of requests or the effect
 * of a write matters, the test reads it back from the simulator's state. The timing tests replace
 * the device clock while they run.
 */
#include <QtTest>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "device/io/net_io.h"
#include "device/io/sleep.h"
#include "support/devsim.h"
#include "tesk/protocol/tesk_protocol.h"

using namespace Tesk;

namespace {

// Serves both as the simulated unit's serial and as the address in requests, so an identity check
// passes unless a fault changes the answer.
constexpr quint32 kSerial = 0x5001;

// count says how many replies the fault affects; -1 keeps it on for longer than one. It must be
// armed before the request it is meant for.
QJsonObject fault(const QString& mode, int count = 1, const QJsonArray& codes = {})
{
    QJsonObject o{{"cmd", "v2_fault"}, {"mode", mode}, {"count", count}};
    if (!codes.isEmpty())
        o.insert("codes", codes);
    return o;
}

}  // namespace

// Protocol V2 against the simulated unit on 127.0.0.1.
class TestProtocol : public QObject
{
    Q_OBJECT

private:
    TestSupport::DevSim m_sim;

    // Asks the simulator anew on each call. The const return type selects the read-only
    // operator[], which does not insert a missing key.
    const QJsonObject state() { return m_sim.command({{"cmd", "v2_state"}}); }

    // Gives a null pointer when opening fails; the error text is dropped.
    QSharedPointer<DeviceIo> openLink()
    {
        auto link = QSharedPointer<DeviceIo>(
            UdpIo::createForAddress(m_sim.address(), m_sim.udpPort()));
        QString error;
        return link->open(error) == 0 ? link : QSharedPointer<DeviceIo>();
    }

    // Each call opens a new link, so two protocol objects in one test share no socket. Null means
    // that the link did not open.
    std::unique_ptr<DeviceProtocolV2> protocol(quint32 address = kSerial)
    {
        QSharedPointer<DeviceIo> link = openLink();
        return link ? std::make_unique<DeviceProtocolV2>(link, address) : nullptr;
    }

    // Counts in the simulator's own log, so it shows what reached the unit, resent requests
    // included. Type 0 with code 1 is the status query, with code 2 the network read.
    int requests(int type, int code)
    {
        int n = 0;
        for (const QJsonValue& r : state()["v2_requests"].toArray())
            if (r["type"].toInt() == type && r["code"].toInt() == code)
                ++n;
        return n;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Port 0 lets the system pick a free local port, which allows several links at the same
        // time.
        UdpIo::setDefaultLocalPort(0);
        TestSupport::DevSim::Options o;
        o.family = QStringLiteral("tesk");
        o.serial = kSerial;
        o.tcpPort = -1;
        // A failure here makes Qt Test skip all the test functions, and the message then carries
        // the simulator's reason.
        QVERIFY2(m_sim.start(o), qPrintable(m_sim.lastError()));
    }

    // Qt Test runs this before every data row too, so a fault armed with count -1 does not reach
    // the next row.
    void init() { QVERIFY(m_sim.reset()); }

    void readsStatusAndNetwork()
    {
        auto p = protocol();
        QVERIFY(p);
        QVERIFY(m_sim.commandOk({{"cmd", "v2_board"}, {"port", 2},
                                 {"board", QJsonObject{{"serial", 9}, {"kind", 1}}}}));
        QVERIFY(m_sim.commandOk({{"cmd", "v2_network"}, {"ip", "10.1.2.3"},
                                 {"mac", "00:11:22:33:44:55"}}));
        std::unique_ptr<Command> status = p->executeRead(GetStatusCommand(kSerial));
        // The cast gives null both for a missing answer and for one of another type, so the one
        // check below covers both. The unique_ptr keeps ownership.
        auto* s = dynamic_cast<GetStatusAnswer*>(status.get());
        QVERIFY(s);
        QCOMPARE(s->address(), kSerial);
        QCOMPARE(s->boardKind(), quint16(3));
        // The mask has one bit per port: the board on port 2 gives 1 << 2 = 4.
        QCOMPARE(s->portMask(), quint16(4));
        std::unique_ptr<Command> network = p->executeRead(GetNetworkParamsCommand(kSerial));
        auto* n = dynamic_cast<GetNetworkParamsAnswer*>(network.get());
        QVERIFY(n);
        QCOMPARE(QHostAddress(n->ipAddress()), QHostAddress("10.1.2.3"));
        // The first byte of the MAC text is the most significant: 00:11:22:33:44:55 becomes
        // 0x001122334455.
        QCOMPARE(n->macAddress(), Q_UINT64_C(0x001122334455));
        QCOMPARE(n->source(), m_sim.address());
        QCOMPARE(n->sourcePort(), m_sim.udpPort());
    }

    void ackForReadIsBadReply()
    {
        auto p = protocol();
        QVERIFY(m_sim.commandOk(fault("ack_for_read")));
        std::unique_ptr<Command> answer;
        QString error;
        // A read needs data, so a bare acknowledgement is an error and leaves answer null.
        QCOMPARE(p->execute(GetNetworkParamsCommand(kSerial), 3, answer, error),
                 hek_err::BAD_REPLY);
        QCOMPARE(error, deviceErrorText(hek_err::BAD_REPLY));
        QVERIFY(!answer);
    }

    // Whatever comes first, the unit's own answer is still taken.
    void skipsWhatIsNotTheAnswer_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("old answer of another code") << "stale";
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("n = 1010") << "long_packet";
        QTest::newRow("another source") << "other_source";
        QTest::newRow("empty datagram from another source") << "empty_other_source";
    }

    // The result must come from the same wait: the unwanted datagram is dropped and reading goes
    // on, with no error and no second request.
    void skipsWhatIsNotTheAnswer()
    {
        QFETCH(QString, mode);
        auto p = protocol();
        QVERIFY(m_sim.commandOk(fault(mode)));
        std::unique_ptr<Command> answer;
        QString error;
        QCOMPARE(p->execute(GetNetworkParamsCommand(kSerial), 3, answer, error), 0);
        QVERIFY(dynamic_cast<GetNetworkParamsAnswer*>(answer.get()));
        QCOMPARE(requests(0, 2), 1);  // nothing was sent again
    }

    // An empty datagram from the unit itself is no answer and ends the read.
    void emptyDatagramFromTheUnit()
    {
        auto p = protocol();
        QVERIFY(m_sim.commandOk(fault("empty")));
        std::unique_ptr<Command> answer;
        QString error;
        // UNSPECIFIED rather than REPLY_TIMEOUT shows that the datagram itself ended the read. The
        // same datagram from another source is skipped, as the last row above checks.
        QCOMPARE(p->execute(GetNetworkParamsCommand(kSerial), 3, answer, error),
                 hek_err::UNSPECIFIED);
        QCOMPARE(error, deviceErrorText(hek_err::UNSPECIFIED));
        QVERIFY(!answer);
    }

    // The search takes a unit's network answer only from where its status answer came.
    void expectedSourceOnly()
    {
        // Device time runs 50 times as fast as real time, so a wait of 5000 ms takes about 100 ms.
        ScaledDeviceClock clock(50);
        // Holds a pointer to clock, so clock is declared first and destroyed last.
        ScopedDeviceClock scoped(&clock);
        auto p = protocol();
        // The unit answers from udpPort, so with the other port expected its answer is passed over
        // until the wait runs out.
        p->setExpectedSource(m_sim.address(), m_sim.udpAltPort());
        std::unique_ptr<Command> answer;
        QString error;
        QCOMPARE(p->execute(GetNetworkParamsCommand(kSerial), 3, answer, error),
                 hek_err::REPLY_TIMEOUT);
        // The same object is used again: the new source replaces the old one, and the time-out has
        // not made the link unusable.
        p->setExpectedSource(m_sim.address(), m_sim.udpPort());
        QCOMPARE(p->execute(GetNetworkParamsCommand(kSerial), 3, answer, error), 0);
    }

    void answerNamingAnotherUnit_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("result");
        QTest::newRow("status") << 1 << hek_err::SERIAL_MISMATCH;
        QTest::newRow("connected") << 3 << hek_err::SERIAL_MISMATCH;
        QTest::newRow("network: not interpreted") << 2 << 0;
    }

    void answerNamingAnotherUnit()
    {
        QFETCH(int, code);
        QFETCH(int, result);
        // The row with code 3 asks about port 0, so a board is put there.
        QVERIFY(m_sim.commandOk({{"cmd", "v2_board"}, {"port", 0},
                                 {"board", QJsonObject{{"serial", 9}, {"kind", 1},
                                                       {"record", "00"}}}}));
        QVERIFY(m_sim.commandOk(fault("other_address")));
        auto p = protocol();
        std::unique_ptr<Command> answer;
        QString error;
        std::unique_ptr<Command> request;
        if (code == 1)
            request = std::make_unique<GetStatusCommand>(kSerial);
        else if (code == 2)
            request = std::make_unique<GetNetworkParamsCommand>(kSerial);
        else
            request = std::make_unique<GetConnectedParamsCommand>(kSerial, 0);
        QCOMPARE(p->execute(*request, 3, answer, error), result);
        if (result)
            QCOMPARE(error, deviceErrorText(hek_err::SERIAL_MISMATCH));
    }

    void refusal_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("0x30") << 0x30 << QStringLiteral("Попытка доступа к запрещённому элементу");
        QTest::newRow("0x03") << 0x03 << QStringLiteral("Неверная контрольная сумма");
        QTest::newRow("0x18") << 0x18 << QStringLiteral("Неизвестная команда");
        QTest::newRow("0x50") << 0x50 << QStringLiteral("Неверный параметр");
        // A code without a text of its own falls back to the general word and the code in two hex
        // digits.
        QTest::newRow("0x07") << 0x07 << QStringLiteral("Ошибка 0x07");
    }

    void refusal()
    {
        QFETCH(int, error);
        QFETCH(QString, text);
        // The refusal is armed once for code 2 and holds for both requests below, since the read
        // and the write of the network parameters share that code.
        QVERIFY(m_sim.commandOk({{"cmd", "v2_refuse"}, {"code", 2}, {"error", error}}));
        auto p = protocol();
        SetNetworkParamsCommand set;
        set.setAddress(kSerial);
        const GetNetworkParamsCommand get(kSerial);
        // The casts give both pointers one type; without them the list's element type could not be
        // deduced.
        for (const Command* request : {static_cast<const Command*>(&get),
                                       static_cast<const Command*>(&set)}) {
            std::unique_ptr<Command> answer;
            QString got;
            // All device errors share this result code, and the text tells them apart.
            QCOMPARE(p->execute(*request, 3, answer, got), hek_err::DEVICE_REFUSED);
            QCOMPARE(got, text);
        }
    }

    void writeIsAcknowledged()
    {
        auto p = protocol();
        SetNetworkParamsCommand set;
        // Unlike the read commands, this one is built without an address, so it has to be set
        // separately.
        set.setAddress(kSerial);
        set.setIpAddress(IpAddr(10, 0, 0, 7).value());
        set.setSubnetMask(IpAddr(255, 0, 0, 0).value());
        set.setGateway(IpAddr(10, 0, 0, 1).value());
        p->executeWrite(set);
        // The write is checked at the unit's side, in the address the simulator now holds.
        QCOMPARE(state()["network"]["ip"].toString(),
                 QStringLiteral("10.0.0.7"));
    }

    // Nothing at all: the wait ends at its first check after 5000 ms on the device clock.
    void silence()
    {
        ScaledDeviceClock clock(50);
        ScopedDeviceClock scoped(&clock);
        // Two silent replies: one for the send and receive pair, one for execute below.
        QVERIFY(m_sim.commandOk(fault("silent", 2)));
        auto p = protocol();
        QString error;
        std::unique_ptr<Command> answer;
        const qint64 start = clock.nowMs();
        QVERIFY(p->send(GetNetworkParamsCommand(kSerial), 3, error) == 0);
        QCOMPARE(p->receive(GetNetworkParamsCommand(kSerial), answer, 5000, error),
                 hek_err::REPLY_TIMEOUT);
        // Only the lower bound is checked, because at factor 50 a real delay of 10 ms already
        // counts as 500 ms.
        QVERIFY(clock.nowMs() - start >= 5000);
        QCOMPARE(error, QStringLiteral("Превышено время ожидания пакета"));
        QCOMPARE(p->execute(GetNetworkParamsCommand(kSerial), 3, answer, error),
                 hek_err::REPLY_TIMEOUT);
        QCOMPARE(error, deviceErrorText(hek_err::REPLY_TIMEOUT));
        // One request for send and one for execute: a time-out does not cause a resend.
        QCOMPARE(requests(0, 2), 2);
    }

    // Bytes that keep coming do not stretch a wait: each read gets what is left of it.
    void garbageStretchesNoWait()
    {
        constexpr int kFactor = 1;  // the simulator's garbage runs on real time
        ScaledDeviceClock clock(kFactor);
        ScopedDeviceClock scoped(&clock);
        // Must stay below the garbage interval. Counted from the start, garbage comes at 4500 and
        // then at 5400 ms, so a read that ran on to the next datagram would end past 5000 + 300.
        constexpr int kSlackMs = 300;
        // The unit must stay silent throughout, or a real answer would end the wait early.
        QVERIFY(m_sim.commandOk(fault("silent", -1)));
        QVERIFY(m_sim.commandOk({{"cmd", "v2_garbage"}, {"every_ms", 900 / kFactor}}));
        auto p = protocol();
        QString error;
        std::unique_ptr<Command> answer;
        QVERIFY(p->send(GetNetworkParamsCommand(kSerial), 3, error) == 0);
        qint64 start = clock.nowMs();
        QCOMPARE(p->receive(GetNetworkParamsCommand(kSerial), answer, 5000, error),
                 hek_err::REPLY_TIMEOUT);
        QVERIFY2(clock.nowMs() - start <= 5000 + kSlackMs,
                 qPrintable(QString::number(clock.nowMs() - start)));
        start = clock.nowMs();
        QVERIFY(p->collectAnswers(1000).empty());
        QVERIFY2(clock.nowMs() - start <= 1000 + kSlackMs,
                 qPrintable(QString::number(clock.nowMs() - start)));
        QVERIFY(m_sim.commandOk({{"cmd", "v2_garbage"}, {"every_ms", 0}}));
    }

    // The broadcast query: every status answer of the window, a bad datagram ends nothing.
    void collectsStatusAnswers_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("clean") << QString();
        QTest::newRow("garbage first") << "garbage";
        QTest::newRow("stray 0x02 first") << "stray";
        QTest::newRow("n = 1010 first") << "long_packet";
        QTest::newRow("empty datagram before each answer") << "empty";
    }

    void collectsStatusAnswers()
    {
        QFETCH(QString, mode);
        // Two queries follow: count 1 puts the stray reply before the first answer only, while -1
        // repeats the other faults for both.
        if (!mode.isEmpty())
            QVERIFY(m_sim.commandOk(fault(mode, mode == QLatin1String("stray") ? 1 : -1)));
        auto p = protocol(kBroadcastAddress);
        QString error;
        QCOMPARE(p->broadcastStatusQuery(error), 0);
        QCOMPARE(p->broadcastStatusQuery(error), 0);
        const auto answers = p->collectAnswers(1000);
        // Both queries were answered, each after the fault; the unit is listed once.
        QCOMPARE(requests(0, 1), 2);
        // The two answers carry the same address, so they are merged into one entry.
        QCOMPARE(int(answers.size()), 1);
        QCOMPARE(answers.front()->address(), kSerial);
        QCOMPARE(answers.front()->source(), m_sim.address());
        // Querying and collecting work without open() and do not mark the protocol as open.
        QVERIFY(!p->isOpen());
    }

    void openAndIdentity()
    {
        auto p = protocol();
        QString error;
        // A rejected argument changes no state, so the next open succeeds.
        QCOMPARE(p->open(error, 0), hek_err::BAD_ARGUMENT);
        QCOMPARE(p->open(error, 1), 0);
        QCOMPARE(p->open(error, 1), hek_err::ALREADY_CONNECTED);
        QVERIFY(p->close(true));
        QVERIFY(!p->close(true));
        QCOMPARE(p->open(error, 3), 0);
        // A device with another serial answers the identity check.
        QVERIFY(m_sim.commandOk(fault("other_address")));
        auto other = protocol();
        // Needs a second object, as p is still open. The failed identity check must leave it
        // closed.
        QCOMPARE(other->open(error, 3), hek_err::SERIAL_MISMATCH);
        QVERIFY(!other->isOpen());
    }

    void createAndLink()
    {
        int code = 0;
        QString error;
        QVERIFY(!DeviceProtocolBase::create(1, kSerial, 1345, 1, openLink(), code, error));
        QCOMPARE(code, hek_err::PROTOCOL_UNSUPPORTED);
        QVERIFY(error.contains(QStringLiteral("Протокол обмена 1 не поддерживается")));
        // The version is supported here, so the null link is what fails.
        QVERIFY(!DeviceProtocolBase::create(2, kSerial, 1345, 1, {}, code, error));
        QCOMPARE(code, hek_err::CHANNEL_CLOSED);
        // Takes link parameters instead of an open link, and returns a protocol that is already
        // open.
        auto opened = openProtocolLink(2, kSerial, 1345, 3,
                                       UdpIo::makeParams(m_sim.address(), m_sim.udpPort()), code,
                                       error);
        QVERIFY(opened);
        QVERIFY(opened->isOpen());
        QVERIFY(!openProtocolLink(2, kSerial, 1345, 3, {}, code, error));
        QCOMPARE(code, hek_err::NO_CONNECTION);
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output must be included below or linking
// fails.
QTEST_MAIN(TestProtocol)
#include "test_protocol.moc"
