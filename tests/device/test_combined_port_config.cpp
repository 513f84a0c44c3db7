// The combined control-and-data port: its parameter set, checks and commands 32/33 against the
// simulator, payloads against Python's struct and ipaddress.

#include "payload_session.h"
#include "support/devsim.h"

#include "core/error_codes.h"
#include "core/exception.h"
#include "core/tree_text.h"
#include "device/commands/combined_port_config.h"
#include "device/commands/control_port_config.h"

#include <QtTest>

using PayloadTest::py;

namespace {

const QString kBadReply = QString::fromUtf8("Недопустимый ответ от устройства");

// struct.pack('>BB6s4s4s4sHB', ...) of the fields given as text.
QByteArray pythonReply(int icmp, int link, const QString& mac, const QString& ip,
                       const QString& mask, const QString& gw, int port, int state)
{
    // The '>' prefix makes struct pack big-endian without padding, so the block is 1+1+6+4+4+4+2+1
    // = 23 bytes. The MAC must come as 12 bare hex digits: '6s' cuts a longer value and fills a
    // shorter one with zero bytes, raising no error.
    return py("struct.pack('>BB6s4s4s4sHB', int(a[0]), int(a[1]), bytes.fromhex(a[2]), "
              "ipaddress.IPv4Address(a[3]).packed, ipaddress.IPv4Address(a[4]).packed, "
              "ipaddress.IPv4Address(a[5]).packed, int(a[6]), int(a[7]))",
              {QString::number(icmp), QString::number(link), mac, ip, mask, gw,
               QString::number(port), QString::number(state)});
}

// The defaults are values that the write path accepts, so a test names just the fields it varies.
// The port is narrowed to 16 bits: 65536 would arrive as 0.
CombinedPortConfig config(const QString& ip, const QString& mask, const QString& gw,
                          const QString& mac = "00:25:00:00:04:D2", int port = 5000,
                          int link = 0, bool icmp = true)
{
    CombinedPortConfig c;
    c.ip().fromString(ip);
    c.mask().fromString(mask);
    c.gw().fromString(gw);
    c.mac().fromString(mac);
    c.port().setValue(ushort(port));
    c.link().setValue(link);
    c.icmp().setValue(icmp);
    return c;
}

}  // namespace

// One simulator session serves the whole class. Qt Test calls initTestCase once and init before
// each test and each data row, which lets writeRefused expect a count of zero for command 33
// although write has sent one earlier.
class TestCombinedPortConfig : public QObject
{
    Q_OBJECT

    PayloadTest::Session s;

private slots:
    void initTestCase() { QVERIFY(s.start()); }
    void init() { QVERIFY(s.clean()); }

    void defaults();
    void readReply();
    void readReplyRefused_data();
    void readReplyRefused();
    void write();
    void writeRefused_data();
    void writeRefused();
    void check_data();
    void check();
    void nodeForm();
};

void TestCombinedPortConfig::defaults()
{
    const CombinedPortConfig c(1234, 321);
    const ControlPortConfig control(1234, 321);
    QCOMPARE(c.mac().value(), control.mac.value());
    QCOMPARE(c.ip().toString(), QStringLiteral("192.168.0.134"));
    QCOMPARE(c.mask().value(), control.mask.value());
    QCOMPARE(c.gw().value(), control.gw.value());
    QCOMPARE(c.port().value(), control.port.value());
    QVERIFY(c.icmp().value());
    QCOMPARE(c.link().value(), 0);
    QCOMPARE(IoParamStr::linkModeText(c.link().value()), QStringLiteral("Auto Negotiation"));
    int id = 0;
    QVERIFY(c.check(&id));
    QCOMPARE(QByteArray(c.typeId()), QByteArray("comb_netconfig"));
}

void TestCombinedPortConfig::readReply()
{
    // The MAC follows the factory pattern: 321 = 0x0141 in the first two octets, 1234 = 0x04d2 at
    // the end. The last field, 4, is not part of the configuration and must come out in linkState.
    const QByteArray reply =
        pythonReply(1, 132, "0141000004d2", "192.168.0.134", "255.255.255.0", "192.168.0.1",
                    31145, 4);
    // Guards the reference itself: the address starts at offset 8, after ICMP, link mode and six
    // MAC octets, and goes first octet first, the reverse of the order in ControlPortConfig's
    // block.
    QCOMPARE(reply.mid(8, 4).toHex(' '), QByteArray("c0 a8 00 86"));
    QVERIFY(s.reply(32, reply));
    GetCombinedNetConfigCmd command;
    QCOMPARE(int(command.kind), int(ReplyKind::ReplyAndAck));
    s.protocol->executeRead(command);
    QCOMPARE(command.config.ip().toString(), QStringLiteral("192.168.0.134"));
    QCOMPARE(command.config.mask().toString(), QStringLiteral("255.255.255.0"));
    QCOMPARE(command.config.gw().toString(), QStringLiteral("192.168.0.1"));
    QCOMPARE(command.config.mac().toByteArray().toHex(), QByteArray("0141000004d2"));
    QCOMPARE(command.config.port().value(), 31145);
    QCOMPARE(command.config.link().value(), 132);
    QVERIFY(command.config.icmp().value());
    QCOMPARE(command.linkState.value(), 4);
    // The simulator's own state reads the same.
    GetCombinedNetConfigCmd own;
    // Drops the scripted reply, so that command 32 is answered from the simulator's own settings,
    // the factory ones for serial 1234 and type 321.
    QVERIFY(s.sim.clearScript(32));
    s.protocol->executeRead(own);
    QVERIFY(own.config == CombinedPortConfig(1234, 321));
}

void TestCombinedPortConfig::readReplyRefused_data()
{
    QTest::addColumn<int>("length");
    // The right length is 23; the rows try nothing, one byte less and one byte more. 22 is also
    // the length of the block that command 33 sends, so a reply lacking the link state must not
    // pass.
    QTest::newRow("empty: a read that must carry data") << 0;
    QTest::newRow("22") << 22;
    QTest::newRow("24") << 24;
}

void TestCombinedPortConfig::readReplyRefused()
{
    QFETCH(int, length);
    QVERIFY(s.replyLength(32, length));
    GetCombinedNetConfigCmd command;
    // A marker: 7 must still be there afterwards, which shows that the reply is turned down before
    // the address is overwritten.
    command.config.ip().setValue(7);
    try {
        s.protocol->executeRead(command);
        QFAIL("accepted");
    } catch (const CodeException& e) {
        QCOMPARE(e.code, int(hek_err::BAD_REPLY));
        QCOMPARE(e.message(), kBadReply);
    }
    QVERIFY(s.replyLength(32, -1));
    QCOMPARE(command.config.ip().value(), 7u);
}

void TestCombinedPortConfig::write()
{
    const CombinedPortConfig c =
        config("10.0.0.5", "255.255.255.0", "10.0.0.1", "02:00:00:00:00:09", 6000, 3, false);
    SetCombinedNetConfigCmd command(&c);
    QCOMPARE(int(command.kind), int(ReplyKind::Ack));
    s.protocol->executeWrite(command);
    // Command 33 carries the fields of the reply to 32 without the link state, so the reference is
    // cut from 23 to 22 bytes and the 0 given as state falls away.
    QCOMPARE(s.lastPayload(33),
             pythonReply(0, 3, "020000000009", "10.0.0.5", "255.255.255.0", "10.0.0.1", 6000, 0)
                 .left(22));
    GetCombinedNetConfigCmd back;
    s.protocol->executeRead(back);
    QVERIFY(back.config == c);
}

void TestCombinedPortConfig::writeRefused_data()
{
    QTest::addColumn<QString>("mac");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("link");
    // Each row spoils one field and leaves the other two acceptable, so the refusal can be pinned
    // on that field. Link mode 3 goes through in write, 5 does not.
    QTest::newRow("MAC 0") << "00:00:00:00:00:00" << 5000 << 0;
    QTest::newRow("port 0") << "02:00:00:00:00:09" << 0 << 0;
    QTest::newRow("link mode 5") << "02:00:00:00:00:09" << 5000 << 5;
}

void TestCombinedPortConfig::writeRefused()
{
    QFETCH(QString, mac);
    QFETCH(int, port);
    QFETCH(int, link);
    const CombinedPortConfig c = config("10.0.0.5", "255.255.255.0", "10.0.0.1", mac, port, link);
    SetCombinedNetConfigCmd command(&c);
    try {
        s.protocol->executeWrite(command);
        QFAIL("sent");
    } catch (const CodeException& e) {
        QCOMPARE(e.code, int(hek_err::BAD_ARGUMENT));
        QCOMPARE(e.message(), QString::fromUtf8("Неверные параметры функции"));
    }
    // The parameters are judged on the host: the exception has to come before anything is sent, so
    // the simulator sees no command 33.
    QCOMPARE(s.sim.requestCount(33), 0);
}

void TestCombinedPortConfig::check_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("gw");
    QTest::addColumn<int>("id");  // 0: passes
    // The id names the parameter at fault: 601 the address, 602 the mask, 603 the gateway.
    QTest::newRow("good") << "10.0.0.5" << "255.255.255.0" << "10.0.0.1" << 0;
    QTest::newRow("gateway 224.0.0.1") << "10.0.0.5" << "255.255.255.0" << "224.0.0.1" << 603;
    QTest::newRow("gateway 127.0.0.1") << "10.0.0.5" << "255.255.255.0" << "127.0.0.1" << 603;
    QTest::newRow("gateway 197.1.1.1") << "10.0.0.5" << "255.255.255.0" << "197.1.1.1" << 0;
    QTest::newRow("bad mask") << "10.0.0.5" << "255.0.255.0" << "10.0.0.1" << 602;
    QTest::newRow("network address") << "10.0.0.0" << "255.255.255.0" << "10.0.0.1" << 601;
    QTest::newRow("broadcast") << "10.0.0.255" << "255.255.255.0" << "10.0.0.1" << 601;
    QTest::newRow("loopback") << "127.0.0.5" << "255.255.255.0" << "10.0.0.1" << 601;
    QTest::newRow("TEST-NET-1") << "192.0.2.7" << "255.255.255.0" << "10.0.0.1" << 601;
    QTest::newRow("multicast") << "224.1.1.1" << "255.255.255.0" << "10.0.0.1" << 601;
}

void TestCombinedPortConfig::check()
{
    QFETCH(QString, ip);
    QFETCH(QString, mask);
    QFETCH(QString, gw);
    QFETCH(int, id);
    const CombinedPortConfig c = config(ip, mask, gw);
    int failing = 0;
    QCOMPARE(c.check(&failing), id == 0);
    if (id != 0)
        QCOMPARE(failing, id);
    // The control port's check judges the same addresses the same way.
    ControlPortConfig control;
    control.ip.fromString(ip);
    control.mask.fromString(mask);
    control.gw.fromString(gw);
    // The two classes number failures differently, 601 to 603 here and 1 to 3 there, so just pass
    // or fail is compared. The control object's MAC and port keep their zeros, which its check
    // accepts.
    QCOMPARE(control.check() != 0, id != 0);
}

void TestCombinedPortConfig::nodeForm()
{
    const CombinedPortConfig c =
        config("10.0.0.5", "255.255.255.0", "10.0.0.1", "02:00:00:00:00:09", 6000, 134, false);
    // The caller owns the tree that toNode returns and releases it with tree_free, after the last
    // read from it.
    tree_node* node = c.toNode();
    QCOMPARE(QByteArray(tree_node_name(node)), QByteArray("comb_netconfig"));
    QCOMPARE(QByteArray(tree_node_child_value(node, "pc_listen_port")), QByteArray("6000"));
    CombinedPortConfig read;
    read.fromNode(node);
    tree_free(node);
    QVERIFY(read == c);
    // The cast selects the constructor taking the base class; without it the ordinary copy
    // constructor would run and the conversion from IoParams would go untested.
    const CombinedPortConfig copy(static_cast<const IoParams&>(c));
    QVERIFY(copy == c);
    QCOMPARE(CombinedPortConfig::paramCaption(605),
             QString::fromUtf8("Отвечать на ICMP эхо-запрос (PING)"));
    QCOMPARE(CombinedPortConfig::paramCaption(604), QString::fromUtf8("UDP-порт"));
}

QTEST_GUILESS_MAIN(TestCombinedPortConfig)
#include "test_combined_port_config.moc"
