/*
 * Checks the control port's settings as a value type: defaults, copying, the 20-byte block, the
 * text node and the address rules. The block is compared both with bytes packed by a Python
 * process and with a fixed hex string, so an error in one reference does not hide. Most cases
 * start from sample() and look for what changed or stayed. No device or simulator takes part, and
 * each test builds its own objects.
 */
#include <QtTest>

#include "core/tree_text.h"
#include "device/commands/control_port_config.h"
#include "support/pyrun.h"

namespace {

ControlPortConfig sample()
{
    ControlPortConfig c;
    c.ip = IpAddr(192, 168, 10, 77);
    c.mask = IpAddr(255, 255, 254, 0);
    c.gw = IpAddr(192, 168, 11, 1);
    c.mac.setOctets(0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e);
    c.port = NetPort(31145);
    return c;
}

// The block as an independent packer lays it out.
QByteArray pythonBlock(const ControlPortConfig& c)
{
    const QString code = QStringLiteral(
        "import struct, sys, ipaddress\n"
        "mac, ip, mask, gw, port = sys.argv[1:6]\n"
        "le = lambda a: int(ipaddress.IPv4Address(a)).to_bytes(4, 'little')\n"
        "b = bytes.fromhex(mac.replace(':', '')) + le(ip) + le(mask) + le(gw)"
        " + struct.pack('>H', int(port))\n"
        "sys.stdout.write(b.hex())\n");
    bool ok = false;
    const QByteArray hex = TestSupport::runPython(
        code, {}, &ok,
        {c.mac.toString(), c.ip.toString(), c.mask.toString(), c.gw.toString(), c.port.toString()});
    // A failed Python run gives an empty array, which the size check in blockMatchesReference
    // catches before any bytes are compared.
    return ok ? QByteArray::fromHex(hex) : QByteArray();
}

QByteArray nodeText(const tree_node* node)
{
    size_t len = 0;
    // The buffer belongs to the caller and is released with free; QByteArray has made its own copy
    // by then.
    char* text = tree_to_text(node, 0, &len);
    const QByteArray out(text, qsizetype(len));
    free(text);
    return out;
}

}  // namespace

class TestControlPortConfig : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultsAreZero()
    {
        const ControlPortConfig c;
        QVERIFY(c.ip.isNull() && c.mask.isNull() && c.gw.isNull());
        QCOMPARE(c.mac.value(), Q_UINT64_C(0));
        QCOMPARE(int(c.port.value()), 0);
        QCOMPARE(c.toByteArray(), QByteArray(20, '\0'));
    }

    void factoryDefaults()
    {
        // The arguments are serial number and hardware type. Both end up in the MAC: 321 = 0x0141
        // gives 01:41 and 1234 = 0x000004d2 gives 00:00:04:d2.
        const ControlPortConfig c(1234, 321);
        QCOMPARE(c.ip.toString(), QStringLiteral("192.168.0.134"));
        QCOMPARE(c.mask.toString(), QStringLiteral("255.255.255.0"));
        QCOMPARE(c.gw.toString(), QStringLiteral("192.168.0.1"));
        QCOMPARE(c.mac.toString(), QStringLiteral("01:41:00:00:04:d2"));
        QCOMPARE(int(c.port.value()), 31145);
    }

    void copyIsFieldByField()
    {
        const ControlPortConfig a = sample();
        ControlPortConfig b = a;
        QVERIFY(b == a);
        b.gw.setOctet(3, 2);
        QVERIFY(b != a);
        QCOMPARE(a.gw.toString(), QStringLiteral("192.168.11.1"));
        ControlPortConfig c;
        c = a;
        QVERIFY(!(c != a));
    }

    void blockMatchesReference_data()
    {
        QTest::addColumn<int>("variant");
        QTest::newRow("sample") << 0;
        QTest::newRow("factory defaults") << 1;
        QTest::newRow("extremes") << 2;
    }
    void blockMatchesReference()
    {
        QFETCH(int, variant);
        ControlPortConfig c = sample();
        // This serial has its top bit set, so a sign extension on the way into the MAC would show.
        if (variant == 1)
            c = ControlPortConfig(0xA1B2C3D4u, 0x0641);
        if (variant == 2) {
            // All bits, just the highest bit and just the lowest bit: the last two reveal swapped
            // ends, which 0xFFFFFFFF cannot.
            c.ip = IpAddr(0xFFFFFFFFu);
            c.mask = IpAddr(0x80000000u);
            c.gw = IpAddr(1);
            c.mac = MacAddr(Q_UINT64_C(0xFFFFFFFFFFFF));
            c.port = NetPort(65535);
        }
        const QByteArray ref = pythonBlock(c);
        QCOMPARE(ref.size(), 20);
        QCOMPARE(c.toByteArray().toHex(), ref.toHex());

        // Decoding starts from the Python bytes, not from toByteArray, so equal mistakes in
        // packing and unpacking cannot cancel out.
        ControlPortConfig back;
        QVERIFY(back.fromByteArray(ref));
        QVERIFY(back == c);
    }

    void blockLayout()
    {
        // MAC first octet first; addresses last octet first; port big-endian.
        QCOMPARE(sample().toByteArray().toHex(),
                 QByteArray("001a2b3c4d5e" "4d0aa8c0" "00feffff" "010ba8c0" "79a9"));
    }

    void shortBlockRefused()
    {
        // One byte short is refused without touching any field. A longer block is accepted and its
        // tail ignored: 20 bytes plus "extra" still gives the factory settings.
        ControlPortConfig c = sample();
        QVERIFY(!c.fromByteArray(QByteArray(19, '\x11')));
        QVERIFY(c == sample());
        QByteArray longer = ControlPortConfig(1234, 321).toByteArray() + QByteArray("extra");
        QVERIFY(c.fromByteArray(longer));
        QVERIFY(c == ControlPortConfig(1234, 321));
    }

    void nodeLeavesInOrder()
    {
        tree_node* node = sample().toNode();
        QVERIFY(node);
        QCOMPARE(QByteArray(tree_node_name(node)), QByteArray("netconfig"));
        QCOMPARE(nodeText(node), QByteArray("netconfig={\n"
                                            " mac='00:1a:2b:3c:4d:5e'\n"
                                            " ip='192.168.10.77'\n"
                                            " mask='255.255.254.0'\n"
                                            " gw='192.168.11.1'\n"
                                            " pc_listen_port=31145\n"
                                            "}\n"));
        ControlPortConfig back;
        back.fromNode(node);
        QVERIFY(back == sample());
        tree_free(node);
    }

    void fromNodeKeepsWhatDoesNotParse()
    {
        tree_node* node = nullptr;
        QCOMPARE(tree_parse_text("netconfig={ ip=10.0.0.9 mask='255.0.255.0x' pc_listen_port=70000 "
                                 "gw=10.0.0.1 }",
                                 &node),
                 0);
        // Starting from sample() makes the kept fields visible. Each leaf is judged alone: the
        // address and gateway are taken even though the mask between them fails.
        ControlPortConfig c = sample();
        c.fromNode(node);
        QCOMPARE(c.ip.toString(), QStringLiteral("10.0.0.9"));
        QCOMPARE(c.mask.toString(), sample().mask.toString());  // unparsable: kept
        QCOMPARE(c.gw.toString(), QStringLiteral("10.0.0.1"));
        QCOMPARE(c.mac.value(), sample().mac.value());  // missing: kept
        QCOMPARE(int(c.port.value()), 31145);           // above 65535: kept
        tree_free(node);
    }

    void check_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("gw");
        QTest::addColumn<int>("result");
        // The result names the field at fault: 1 mask, 2 address, 3 gateway, 0 none. Masks /31 and
        // /32 fail because they leave no ordinary host addresses.
        QTest::newRow("valid") << "192.168.0.10" << "255.255.255.0" << "192.168.0.1" << 0;
        QTest::newRow("mask /31") << "192.168.0.10" << "255.255.255.254" << "192.168.0.1" << 1;
        QTest::newRow("mask all ones") << "192.168.0.10" << "255.255.255.255" << "192.168.0.1" << 1;
        QTest::newRow("network address") << "192.168.0.0" << "255.255.255.0" << "192.168.0.1" << 2;
        QTest::newRow("subnet broadcast") << "192.168.0.255" << "255.255.255.0" << "192.168.0.1" << 2;
        QTest::newRow("loopback") << "127.0.0.5" << "255.255.255.0" << "192.168.0.1" << 2;
        QTest::newRow("test net") << "192.0.2.7" << "255.255.255.0" << "192.168.0.1" << 2;
        QTest::newRow("multicast") << "230.1.1.1" << "255.255.255.0" << "192.168.0.1" << 2;
        QTest::newRow("gateway 197 accepted") << "192.168.0.10" << "255.255.255.0" << "197.1.1.1" << 0;
        QTest::newRow("gateway multicast") << "192.168.0.10" << "255.255.255.0" << "224.0.0.1" << 3;
        QTest::newRow("gateway loopback refused") << "192.168.0.10" << "255.255.255.0" << "127.0.0.1" << 3;
        QTest::newRow("gateway in 197.x net") << "197.1.1.10" << "255.255.255.0" << "197.1.1.1" << 0;
        QTest::newRow("gateway above multicast") << "192.168.0.10" << "255.255.255.0" << "255.255.255.255" << 3;
    }
    void check()
    {
        QFETCH(QString, ip);
        QFETCH(QString, mask);
        QFETCH(QString, gw);
        QFETCH(int, result);
        ControlPortConfig c;
        // The texts must parse first, so the result below comes from check and not from a field
        // left at zero.
        QVERIFY(c.ip.fromString(ip) && c.mask.fromString(mask) && c.gw.fromString(gw));
        QCOMPARE(c.check(), result);
    }
};

QTEST_GUILESS_MAIN(TestControlPortConfig)
#include "test_control_port_config.moc"
