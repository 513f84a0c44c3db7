/*
 * Qt Test cases that pin how the device parameter values parse text, report validity, print,
 * compare and stream: addresses, port, link mode and state, and the two generic templates behind
 * them. Table-driven tests come in pairs, where a _data slot fills the rows and the slot of the
 * same stem runs once per row on freshly built objects. Several parse tests start from a value
 * that no row expects, so a refused text has to replace the old value visibly. The last test
 * installs a translator for the whole application and takes it out again before it compares the
 * strings.
 */
#include <QtTest>

#include <QDataStream>
#include <QTranslator>

#include <memory>

#include "device/params/io_param.h"

namespace {

// Packs four octets with the first in the top byte, so that rows can hold the expected address as
// a uint: ip(192, 168, 1, 20) is 0xC0A80114. It goes through IpAddr itself, and ipOperations
// checks that packing against a literal.
uint ip(uchar a, uchar b, uchar c, uchar d)
{
    return IpAddr(a, b, c, d).value();
}

}  // namespace

// QtTest finds the tests through the private slots and links X_data to X by name, so both halves
// of a pair must be renamed together. Each QFETCH must also match a column's name and type in its
// table.
class TestIoParam : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Empty fields between dots are dropped before the count, so "192..168.1.1" still has four
    // fields while "192.168.1" has three and is refused. Fields are decimal even with leading
    // zeros: "010" is 10, not octal 8. The refused rows expect the address to become 0.0.0.0.
    void ipFromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<uint>("value");
        QTest::addColumn<QString>("back");
        QTest::newRow("plain") << "192.168.1.1" << true << ip(192, 168, 1, 1) << "192.168.1.1";
        QTest::newRow("doubled dot") << "192..168.1.1" << true << ip(192, 168, 1, 1) << "192.168.1.1";
        QTest::newRow("leading and trailing dots") << ".10.0.0.1." << true << ip(10, 0, 0, 1) << "10.0.0.1";
        QTest::newRow("leading zeros") << "010.001.000.009" << true << ip(10, 1, 0, 9) << "10.1.0.9";
        QTest::newRow("all ones") << "255.255.255.255" << true << 0xFFFFFFFFu << "255.255.255.255";
        QTest::newRow("zero") << "0.0.0.0" << true << 0u << "0.0.0.0";
        QTest::newRow("three fields") << "192.168.1" << false << 0u << "0.0.0.0";
        QTest::newRow("five fields") << "192.168.1.1.1" << false << 0u << "0.0.0.0";
        QTest::newRow("octet 256") << "192.168.1.256" << false << 0u << "0.0.0.0";
        QTest::newRow("letters") << "192.168.a.1" << false << 0u << "0.0.0.0";
        QTest::newRow("negative") << "192.168.-1.1" << false << 0u << "0.0.0.0";
        QTest::newRow("empty") << "" << false << 0u << "0.0.0.0";
    }
    void ipFromString()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(uint, value);
        QFETCH(QString, back);
        IpAddr a(0x01020304u);
        QCOMPARE(a.fromString(text), ok);
        QCOMPARE(a.value(), value);
        QCOMPARE(a.toString(), back);
        QVERIFY(a.isValid());
    }

    void ipOperations()
    {
        IpAddr a(192, 168, 1, 20);
        QCOMPARE(a.value(), 0xC0A80114u);
        QCOMPARE(a.octet(0), uchar(192));
        QCOMPARE(a.octet(3), uchar(20));
        // Octets are numbered 0 to 3 from the left. Reading outside that range gives 0, and
        // writing outside it, as below, leaves the address unchanged.
        QCOMPARE(a.octet(4), uchar(0));
        QCOMPARE(a.octet(-1), uchar(0));
        a.setOctet(4, 99);
        a.setOctet(-1, 99);
        QCOMPARE(a.toString(), QStringLiteral("192.168.1.20"));
        a.setOctet(2, 7);
        QCOMPARE(a.toString(), QStringLiteral("192.168.7.20"));
        QCOMPARE(a.toByteArray(), QByteArray::fromHex("1407a8c0"));
        QVERIFY(IpAddr(200, 0, 0, 1) >= IpAddr(10, 0, 0, 1));  // unsigned comparison
        QVERIFY(IpAddr().isNull());
        QVERIFY(!a.isNull());
        QVERIFY(a.isSameSubnet(IpAddr(192, 168, 7, 1), IpAddr(255, 255, 255, 0)));
        QVERIFY(!a.isSameSubnet(IpAddr(192, 168, 8, 1), IpAddr(255, 255, 255, 0)));
    }

    void ipClasses_data()
    {
        QTest::addColumn<uint>("addr");
        QTest::addColumn<bool>("multicast");
        QTest::addColumn<bool>("broadcastOf192_168_1_0_24");
        QTest::newRow("224.0.0.0") << ip(224, 0, 0, 0) << true << false;
        QTest::newRow("239.255.255.255") << ip(239, 255, 255, 255) << true << false;
        QTest::newRow("223.255.255.255") << ip(223, 255, 255, 255) << false << false;
        QTest::newRow("240.0.0.0") << ip(240, 0, 0, 0) << false << false;
        QTest::newRow("0.0.0.0") << 0u << false << true;
        QTest::newRow("all ones") << 0xFFFFFFFFu << false << true;
        QTest::newRow("subnet broadcast") << ip(192, 168, 1, 255) << false << true;
        QTest::newRow("host") << ip(192, 168, 1, 254) << false << false;
        QTest::newRow("other subnet's broadcast") << ip(192, 168, 2, 255) << false << false;
    }
    void ipClasses()
    {
        QFETCH(uint, addr);
        QFETCH(bool, multicast);
        QFETCH(bool, broadcastOf192_168_1_0_24);
        QCOMPARE(IpAddr(addr).isMulticast(), multicast);
        QCOMPARE(IpAddr(addr).isBroadcastOf(IpAddr(192, 168, 1, 7), IpAddr(255, 255, 255, 0)),
                 broadcastOf192_168_1_0_24);
    }

    // Fields are hexadecimal in either case, one digit is enough, and the text comes back in lower
    // case with two digits each. Empty fields are dropped, then exactly six must remain. "100" is
    // refused because 0x100 does not fit one byte, and dashes do not separate fields.
    void macFromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qulonglong>("value");
        QTest::addColumn<QString>("back");
        QTest::newRow("mixed case") << "00:1A:2b:3c:4d:5e" << true << Q_UINT64_C(0x001A2B3C4D5E) << "00:1a:2b:3c:4d:5e";
        QTest::newRow("single digits") << "1:2:3:4:5:6" << true << Q_UINT64_C(0x010203040506) << "01:02:03:04:05:06";
        QTest::newRow("empty fields dropped") << ":01::02:03:04:05:06:" << true << Q_UINT64_C(0x010203040506) << "01:02:03:04:05:06";
        QTest::newRow("all ff") << "FF:FF:FF:FF:FF:FF" << true << Q_UINT64_C(0xFFFFFFFFFFFF) << "ff:ff:ff:ff:ff:ff";
        QTest::newRow("not hex") << "00:1a:2b:3c:4d:zz" << false << Q_UINT64_C(0) << "00:00:00:00:00:00";
        QTest::newRow("above ff") << "00:1a:2b:3c:4d:100" << false << Q_UINT64_C(0) << "00:00:00:00:00:00";
        QTest::newRow("five fields") << "00:1a:2b:3c:4d" << false << Q_UINT64_C(0) << "00:00:00:00:00:00";
        QTest::newRow("seven fields") << "00:1a:2b:3c:4d:5e:6f" << false << Q_UINT64_C(0) << "00:00:00:00:00:00";
        QTest::newRow("dashes") << "00-1a-2b-3c-4d-5e" << false << Q_UINT64_C(0) << "00:00:00:00:00:00";
    }
    void macFromString()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qulonglong, value);
        QFETCH(QString, back);
        MacAddr m(Q_UINT64_C(0x112233445566));
        QCOMPARE(m.fromString(text), ok);
        QCOMPARE(m.value(), value);
        QCOMPARE(m.toString(), back);
        // A refused text leaves the zero address, which is invalid for a MacAddr, so validity
        // follows ok. This holds only while no accepted row is all zeros.
        QCOMPARE(m.isValid(), ok);
    }

    // Valid values run from 1 to 2^48 - 1, the largest that six bytes can hold; the rows test both
    // ends and the first value outside each.
    void macValidity_data()
    {
        QTest::addColumn<qulonglong>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("zero") << Q_UINT64_C(0) << false;
        QTest::newRow("one") << Q_UINT64_C(1) << true;
        QTest::newRow("48 bits") << Q_UINT64_C(0xFFFFFFFFFFFF) << true;
        QTest::newRow("2^48") << (Q_UINT64_C(1) << 48) << false;
    }
    void macValidity()
    {
        QFETCH(qulonglong, value);
        QFETCH(bool, valid);
        QCOMPARE(MacAddr(value).isValid(), valid);
    }

    void macBytes()
    {
        MacAddr m;
        m.setOctets(0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e);
        QCOMPARE(m.toByteArray(), QByteArray::fromHex("001a2b3c4d5e"));
        QVERIFY(!m.fromByteArray(QByteArray::fromHex("0102030405")));
        QVERIFY(!m.fromByteArray(QByteArray::fromHex("01020304050607")));
        // Only arrays of exactly six bytes are taken, first octet first. After the five-byte and
        // seven-byte refusals the old address is still there, unlike fromString, which resets it
        // to zero.
        QCOMPARE(m.value(), Q_UINT64_C(0x001a2b3c4d5e));
        QVERIFY(m.fromByteArray(QByteArray::fromHex("a1b2c3d4e5f6")));
        QCOMPARE(m.toString(), QStringLiteral("a1:b2:c3:d4:e5:f6"));
    }

    void multicastMac_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("mac");
        QTest::newRow("239.1.2.3") << "239.1.2.3" << true << "01:00:5e:01:02:03";
        QTest::newRow("high bit of octet 2 dropped") << "239.129.2.3" << true << "01:00:5e:01:02:03";
        QTest::newRow("224.0.0.1") << "224.0.0.1" << true << "01:00:5e:00:00:01";
        QTest::newRow("239.255.255.255") << "239.255.255.255" << true << "01:00:5e:7f:ff:ff";
        QTest::newRow("unicast") << "192.168.0.1" << false << "00:00:00:00:00:00";
        QTest::newRow("240.0.0.1") << "240.0.0.1" << false << "00:00:00:00:00:00";
    }
    void multicastMac()
    {
        QFETCH(QString, group);
        QFETCH(bool, ok);
        QFETCH(QString, mac);
        IpAddr g;
        QVERIFY(g.fromString(group));
        // Starts as the opposite of the expected result, so the constructor must write the flag on
        // success and on refusal alike.
        bool isOk = !ok;
        const MacAddr m(g, &isOk);
        QCOMPARE(isOk, ok);
        QCOMPARE(m.toString(), mac);
        const MacAddr noFlag(g);  // the flag is optional
        QCOMPARE(noFlag.value(), m.value());
    }

    void netMask_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("valid");
        QTest::newRow("255.255.255.254") << "255.255.255.254" << false;
        QTest::newRow("all ones") << "255.255.255.255" << false;
        QTest::newRow("zero") << "0.0.0.0" << false;
        QTest::newRow("gap") << "255.0.255.0" << false;
        QTest::newRow("lowest bit 1") << "255.255.255.253" << false;
        QTest::newRow("255.255.255.252") << "255.255.255.252" << true;
        QTest::newRow("128.0.0.0") << "128.0.0.0" << true;
        QTest::newRow("255.255.255.0") << "255.255.255.0" << true;
        QTest::newRow("host bits only") << "0.0.0.255" << false;
        QTest::newRow("255.255.128.0") << "255.255.128.0" << true;
    }
    void netMask()
    {
        QFETCH(QString, mask);
        QFETCH(bool, valid);
        IpAddr m;
        QVERIFY(m.fromString(mask));
        uint net = 0x12345678u;
        uint host = 0x12345678u;
        QCOMPARE(isValidNetMask(m.value(), &net, &host), valid);
        // Both output pointers may be omitted, and the verdict must not depend on them.
        QCOMPARE(isValidNetMask(m.value()), valid);
        if (valid) {
            QCOMPARE(net, m.value());
            QCOMPARE(host, ~m.value());
        } else {
            QCOMPARE(net, 0x12345678u);  // outputs untouched on refusal
            QCOMPARE(host, 0x12345678u);
        }
    }

    void hostAddress_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("addr");
        QTest::addColumn<bool>("valid");
        QTest::newRow("host") << "255.255.255.0" << "192.168.1.10" << true;
        QTest::newRow("host part zero") << "255.255.255.0" << "192.168.1.0" << false;
        QTest::newRow("host part all ones") << "255.255.255.0" << "192.168.1.255" << false;
        QTest::newRow("network part zero") << "255.255.255.0" << "0.0.0.10" << false;
        QTest::newRow("bad mask") << "255.0.255.0" << "192.168.1.10" << false;
        QTest::newRow("/30 first host") << "255.255.255.252" << "10.0.0.1" << true;
    }
    void hostAddress()
    {
        QFETCH(QString, mask);
        QFETCH(QString, addr);
        QFETCH(bool, valid);
        IpAddr m, a;
        QVERIFY(m.fromString(mask));
        QVERIFY(a.fromString(addr));
        QCOMPARE(isValidHostAddress(m.value(), a.value()), valid);
    }

    // Parsing takes 0 to 65535, but port 0 is not valid. An accepted "0" and a refused text
    // therefore end in the same invalid state, and only the return value tells them apart.
    void netPort_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("31143") << "31143" << true << 31143 << true;
        QTest::newRow("65535") << "65535" << true << 65535 << true;
        QTest::newRow("0 parses but is invalid") << "0" << true << 0 << false;
        QTest::newRow("65536") << "65536" << false << 0 << false;
        QTest::newRow("-1") << "-1" << false << 0 << false;
        QTest::newRow("text") << "http" << false << 0 << false;
    }
    void netPort()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        QFETCH(bool, valid);
        NetPort p(1234);
        QCOMPARE(p.fromString(text), ok);
        QCOMPARE(int(p.value()), value);
        QCOMPARE(p.isValid(), valid);
        QCOMPARE(p.toString(), QString::number(value));
    }

    // The valid modes are 0, 1 to 4, 6, and the nonzero ones again with 128 added: 129 is 128 + 1
    // and reads "Auto " plus the text of mode 1. 5 and 7 are gaps, and 128 alone is no mode.
    void linkMode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("display");
        QTest::newRow("0") << "0" << true << 0 << "Auto Negotiation";
        QTest::newRow("1") << "1" << true << 1 << "10Mb half duplex";
        QTest::newRow("4") << "4" << true << 4 << "100Mb full duplex";
        QTest::newRow("5 invalid") << "5" << false << 0 << "";
        QTest::newRow("6") << "6" << true << 6 << "1 Gbit full duplex";
        QTest::newRow("7 invalid") << "7" << false << 0 << "";
        QTest::newRow("128 invalid") << "128" << false << 0 << "";
        QTest::newRow("129") << "129" << true << 129 << "Auto 10Mb half duplex";
        QTest::newRow("132") << "132" << true << 132 << "Auto 100Mb full duplex";
        QTest::newRow("133 invalid") << "133" << false << 0 << "";
        QTest::newRow("134") << "134" << true << 134 << "Auto 1 Gbit full duplex";
        QTest::newRow("text") << "auto" << false << 0 << "Auto Negotiation";
    }
    void linkMode()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        QFETCH(QString, display);
        LinkMode m(3);
        QCOMPARE(m.fromString(text), ok);
        QCOMPARE(m.value(), value);
        QCOMPARE(m.toString(), QString::number(value));
        QCOMPARE(m.isValid(), true);  // a refused text leaves the valid default
        // In the refused numeric rows, display describes the number in the text, not the value
        // held. For "5" the object holds 0, yet linkModeText(5) must be empty. "auto" is no
        // number, so that row checks the text of the default 0 instead.
        if (ok || text == QLatin1String("auto"))
            QCOMPARE(IoParamStr::linkModeText(m.value()), display);
        else
            QCOMPARE(IoParamStr::linkModeText(text.toInt()), display);
    }

    void linkModeLists()
    {
        const QList<int> values = LinkMode::selectableValues();
        // List comparison is by position, so the order is fixed too: 0 first, then the modes with
        // 128 added from high to low, then the plain ones from high to low.
        QCOMPARE(values, (QList<int>{0, 134, 132, 131, 130, 129, 6, 4, 3, 2, 1}));
        for (int v : values)
            QVERIFY(LinkMode(v).isValid());
    }

    // LinkState has the same gap at 5 as LinkMode, but its 0 means "not connected" rather than
    // auto negotiation. Invalid values have an empty text.
    void linkState_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << true << QStringLiteral("Не подключен");
        QTest::newRow("3") << 3 << true << QStringLiteral("100Mb half duplex");
        QTest::newRow("5") << 5 << false << QString();
        QTest::newRow("6") << 6 << true << QStringLiteral("1 Gbit full duplex");
        QTest::newRow("7") << 7 << false << QString();
        QTest::newRow("-1") << -1 << false << QString();
    }
    void linkState()
    {
        QFETCH(int, value);
        QFETCH(bool, valid);
        QFETCH(QString, text);
        // The constructor keeps an invalid number such as 5 and lets isValid report it, whereas
        // fromString below refuses the same number and falls back to 0.
        LinkState s(value);
        QCOMPARE(s.isValid(), valid);
        QCOMPARE(s.stateText(), text);
        LinkState parsed;
        QCOMPARE(parsed.fromString(QString::number(value)), valid);
        QCOMPARE(parsed.value(), valid ? value : 0);
    }

    // The templates' own parse rules, one row per instance kind.
    void templateFromString_data()
    {
        // The kind column names a template instance that the slot below creates, and held is the
        // text of its value after parsing. A refused text gives the template's default, not the
        // old value: r18 starts at 3, refuses "9" and then holds 8. The bool instances take any
        // whole number and treat nonzero as true.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("held");
        QTest::newRow("bool true: not a number") << "bool1" << "yes" << false << "1";
        QTest::newRow("bool true: 7") << "bool1" << "7" << true << "1";
        QTest::newRow("bool true: 0") << "bool1" << "0" << true << "0";
        QTest::newRow("bool false: 2") << "bool0" << "2" << true << "1";
        QTest::newRow("bool false: junk") << "bool0" << "x" << false << "0";
        QTest::newRow("uchar 255") << "uchar" << "255" << true << "255";
        // 256 must be refused, not narrowed. Cut down to a uchar it would become 0, which is also
        // the default, so only ok tells the two cases apart.
        QTest::newRow("uchar 256") << "uchar" << "256" << false << "0";
        QTest::newRow("ushort 65536") << "ushort" << "65536" << false << "0";
        QTest::newRow("int -5") << "int" << "-5" << true << "-5";
        // Texts are read in base 10 only, so a 0x prefix is an error instead of 16.
        QTest::newRow("int hex refused") << "int" << "0x10" << false << "0";
        QTest::newRow("uint 9600 default") << "uint9600" << "" << false << "9600";
        QTest::newRow("uint 4294967295") << "uint9600" << "4294967295" << true << "4294967295";
        QTest::newRow("ullong 2^64-1") << "ullong" << "18446744073709551615" << true << "18446744073709551615";
        QTest::newRow("range 1..8: 0") << "r18" << "0" << false << "8";
        QTest::newRow("range 1..8: 9") << "r18" << "9" << false << "8";
        QTest::newRow("range 1..8: 1") << "r18" << "1" << true << "1";
        QTest::newRow("range 1..8: 8") << "r18" << "8" << true << "8";
        QTest::newRow("range 100..500: 99") << "r100" << "99" << false << "100";
        QTest::newRow("range uchar 1..255: 0") << "ruchar" << "0" << false << "128";
        QTest::newRow("range uchar 1..255: 256") << "ruchar" << "256" << false << "128";
        QTest::newRow("range uchar 1..255: 255") << "ruchar" << "255" << true << "255";
    }
    void templateFromString()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, held);
        std::unique_ptr<IoParam> p;
        // Each start value differs from its instance's default, so a refusal that merely kept the
        // old value would fail the held comparison.
        if (kind == "bool1") p = std::make_unique<IoParamT<bool, true>>(false);
        else if (kind == "bool0") p = std::make_unique<IoParamT<bool, false>>(true);
        else if (kind == "uchar") p = std::make_unique<IoParamT<uchar, 0>>(uchar(7));
        else if (kind == "ushort") p = std::make_unique<IoParamT<ushort, 0>>(ushort(7));
        else if (kind == "int") p = std::make_unique<IoParamT<int, 0>>(7);
        else if (kind == "uint9600") p = std::make_unique<IoParamT<uint, 9600>>(7u);
        else if (kind == "ullong") p = std::make_unique<IoParamT<qulonglong, 0>>(7u);
        else if (kind == "r18") p = std::make_unique<IoParamR<int, 1, 8, 8>>(3);
        else if (kind == "r100") p = std::make_unique<IoParamR<uint, 100, 500, 100>>(300u);
        else if (kind == "ruchar") p = std::make_unique<IoParamR<uchar, 1, 255, 128>>(uchar(3));
        // A misspelt kind in a row leaves p null, and this check stops the test before it is
        // dereferenced.
        QVERIFY(p);
        QCOMPARE(p->fromString(text), ok);
        QCOMPARE(p->toString(), held);
        // Holds for refused texts too, because the default of each range instance lies within its
        // own bounds.
        QVERIFY(p->isValid());
    }

    // setValue neither clamps nor refuses: an out-of-range number is stored and shows up only
    // through isValid. The bounds are inclusive, so 20000000 is valid and 20000001 is not.
    void rangeValidity()
    {
        IoParamR<int, 1, 8, 8> bw;
        QVERIFY(bw.isValid());
        bw.setValue(0);
        QVERIFY(!bw.isValid());
        bw.setValue(9);
        QVERIFY(!bw.isValid());
        IoParamR<uint, 0, 20000000, 0> f;
        f.setValue(20000000);
        QVERIFY(f.isValid());
        f.setValue(20000001);
        QVERIFY(!f.isValid());
    }

    void equality()
    {
        // Both hold true, so the template default is the only difference between them.
        const IoParamT<bool, false> f(true);
        const IoParamT<bool, true> t(true);
        QVERIFY(!f.equals(t));  // different instances never compare equal
        QVERIFY(!t.equals(f));
        QVERIFY(f.equals(IoParamT<bool, false>(true)));
        QVERIFY(!f.equals(IoParamT<bool, false>(false)));

        const IpAddr a(10, 0, 0, 1);
        const IoParamT<uint, 0> plain(a.value());
        QVERIFY(a.equals(plain));  // same instance by derivation
        QVERIFY(plain.equals(a));
        // The value is the same uint, but the default of 125 makes this a different template
        // instance from the one IpAddr matches.
        QVERIFY(!a.equals(IoParamT<uint, 125>(a.value())));
        QVERIFY(!a.equals(IpAddr(10, 0, 0, 2)));

        QVERIFY(NetPort(80).equals(NetPort(80)));
        using PortRange = IoParamR<ushort, 0, 65535, 0>;
        // NetPort matches the ushort range instance with these bounds and default, but not the
        // plain IoParamT<ushort, 0> tested below, even when both hold 80.
        QVERIFY(NetPort(80).equals(PortRange(80)));
        QVERIFY(!NetPort(80).equals(NetPort(81)));
        QVERIFY(!NetPort(80).equals(IoParamT<ushort, 0>(80)));
        using Bandwidth = IoParamR<int, 1, 8, 8>;
        using DataBits = IoParamR<int, 5, 9, 8>;
        // Value type, held value 3 and default 8 are all the same here; differing bounds alone
        // make the two unequal.
        QVERIFY(!Bandwidth(3).equals(DataBits(3)));
        QVERIFY(!MacAddr(1).equals(IpAddr(1)));
    }

    void streamForms()
    {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setByteOrder(QDataStream::LittleEndian);
            out << IpAddr(192, 168, 1, 2) << MacAddr(Q_UINT64_C(0x001a2b3c4d5e)) << NetPort(0x1234);
        }
        // Addresses go first octet first whatever the stream's order; the port follows it.
        QCOMPARE(bytes, QByteArray::fromHex("c0a80102" "001a2b3c4d5e" "3412"));
        QDataStream in(bytes);
        // The port's bytes 34 12 read back as 0x1234 only with the writer's byte order. The values
        // must also be read in the order written, since the 4 + 6 + 2 bytes carry no names or type
        // marks.
        in.setByteOrder(QDataStream::LittleEndian);
        IpAddr a;
        MacAddr m;
        NetPort p;
        in >> a >> m >> p;
        QCOMPARE(a.toString(), QStringLiteral("192.168.1.2"));
        QCOMPARE(m.toString(), QStringLiteral("00:1a:2b:3c:4d:5e"));
        QCOMPARE(int(p.value()), 0x1234);

        QByteArray be;
        {
            QDataStream out(&be, QIODevice::WriteOnly);
            // No byte order is set, and QDataStream defaults to big-endian, so the high byte 12
            // comes first.
            out << NetPort(0x1234);
        }
        QCOMPARE(be, QByteArray::fromHex("1234"));
    }

    // The texts are Russian in the source, except for the link names, which are English there
    // already. Without a translator those source texts are returned as they are.
    void texts()
    {
        QCOMPARE(IoParamStr::notMulticast(IpAddr(10, 1, 2, 3)),
                 QStringLiteral("IP-адрес 10.1.2.3 не является multicast-адресом!"));
        QCOMPARE(IoParamStr::unknownParameter(), QStringLiteral("Неизвестный параметр"));
        QCOMPARE(IoParamStr::linkStateText(4), QStringLiteral("100Mb full duplex"));

        QTranslator en;
        // The path is a Qt resource, so the translation must be built into the test program or the
        // load fails here.
        QVERIFY(en.load(QStringLiteral(":/tr/hek_en.qm")));
        QCoreApplication::installTranslator(&en);
        // The strings are fetched while the translator is installed but compared after its
        // removal, because a failing QCOMPARE returns from the slot at once and would skip the
        // removal.
        const QString english = IoParamStr::notMulticast(IpAddr(10, 1, 2, 3));
        const QString notConnected = IoParamStr::linkStateText(0);
        QCoreApplication::removeTranslator(&en);
        QCOMPARE(english, QStringLiteral("IP address 10.1.2.3 is not a multicast address!"));
        QCOMPARE(notConnected, QStringLiteral("Not connected"));
        QCOMPARE(IoParamStr::linkModeText(0), QStringLiteral("Auto Negotiation"));
    }
};

QTEST_GUILESS_MAIN(TestIoParam)
#include "test_io_param.moc"
