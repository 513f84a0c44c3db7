/*
 * Tests for a set of device parameters registered by id and key: writing the set to a tree node,
 * reading it back, validating, comparing and copying it. One small set imitates a network settings
 * set, and another starts empty so that single tests can register what they need. Tree text is
 * parsed into an owning pointer, fed to the set, and the values are then checked through their
 * text form. Reading is tolerant: a bad value resets its own parameter, and the others still load.
 */
#include <QtTest>

#include <QTranslator>

#include <memory>

#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "device/params/io_params.h"

namespace {

// The numbers matter beyond lookup: isValid reports the invalid parameter with the lowest id, so a
// bad port (202) is named before a bad mode (204).
enum { IdIp = 200, IdMask = 201, IdPort = 202, IdMac = 203, IdMode = 204, IdPing = 205, IdTtl = 206 };

// A set laid out the way the device settings sets are.
class PortParams : public IoParams
{
public:
    PortParams()
    {
        addParam(IdIp, "ip", new IpAddr(192, 168, 0, 10));
        addParam(IdMask, "mask", new IpAddr(255, 255, 255, 0));
        addParam(IdPort, "port", new NetPort(31145));
        addParam(IdMac, "mac", new MacAddr(Q_UINT64_C(0x0141000004d2)));
        addParam(IdMode, "mode", new LinkMode(0));
        addParam(IdPing, "ping", new IoParamT<bool, true>(true));
    }
    // Registers each id again with a new object made from o's parameter. Ids, keys and types must
    // stay in step with the default constructor, or a copy would no longer equal its source.
    PortParams(const PortParams& o) : IoParams(o)
    {
        addParam(IdIp, "ip", o.newIpAddr(IdIp));
        addParam(IdMask, "mask", o.newIpAddr(IdMask));
        addParam(IdPort, "port", o.newNetPort(IdPort));
        addParam(IdMac, "mac", o.newMacAddr(IdMac));
        addParam(IdMode, "mode", o.newLinkMode(IdMode));
        // The variant for default true is required: a bool parameter with default false is a
        // different template instance and would never compare equal to the source's.
        addParam(IdPing, "ping", o.copyBoolParamDefTrue(IdPing));
    }
    // toNode uses this as the node's name, and fromNode reads only a node with exactly this name.
    const char* typeId() const override { return "stream_netconfig"; }

    // The cast is unchecked. It relies on the constructors having registered this id with this
    // type; param returns null for an id that is not registered.
    IpAddr& ip() { return *static_cast<IpAddr*>(param(IdIp)); }
    NetPort& port() { return *static_cast<NetPort*>(param(IdPort)); }
};

// A set with no parameters of its own. The using declaration makes addParam callable from the
// tests.
class OtherParams : public IoParams
{
public:
    const char* typeId() const override { return "other"; }
    using IoParams::addParam;
};

using Tree = tree_ptr;

// Returns an empty pointer when the text does not parse, so callers check the result with QVERIFY.
// On success the returned Tree owns the node.
Tree parse(const char* text)
{
    tree_node* n = nullptr;
    if (tree_parse_text(text, &n) != 0)
        return Tree();
    return Tree(n);
}

QByteArray text(const tree_node* n)
{
    size_t len = 0;
    char* t = tree_to_text(n, TREE_WRITE_NO_INDENT, &len);
    const QByteArray out(t, qsizetype(len));
    // The QByteArray above has already copied the bytes, so the buffer from tree_to_text can be
    // released.
    free(t);
    return out;
}

// Collects the direct children only. QMap sorts by name, so comparisons made with it ignore the
// order of children; nodeFormRoundTrip covers the order through the text form.
QMap<QByteArray, QByteArray> leaves(const tree_node* n)
{
    QMap<QByteArray, QByteArray> m;
    for (const tree_node* c = tree_node_child(n); c; c = tree_node_next(c))
        m.insert(tree_node_name(c), tree_node_value(c));
    return m;
}

}  // namespace

class TestIoParams : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writeValuesMakesValuesNode()
    {
        const PortParams p;
        // Called without a node, writeValues creates one named "values" and the caller must own
        // it, hence the Tree.
        const Tree node(p.writeValues());
        QVERIFY(node);
        QCOMPARE(QByteArray(tree_node_name(node.get())), QByteArray("values"));
        QCOMPARE(tree_node_value(node.get()), "");
        const QMap<QByteArray, QByteArray> expected{{"ip", "192.168.0.10"}, {"mask", "255.255.255.0"},
                                                   {"port", "31145"},     {"mac", "01:41:00:00:04:d2"},
                                                   {"mode", "0"},         {"ping", "1"}};
        QCOMPARE(leaves(node.get()), expected);
    }

    void writeValuesAppends()
    {
        const PortParams p;
        Tree node = parse("holder={ first=1 }");
        QVERIFY(node);
        // Given a node, writeValues adds to it and returns that same node. The result is not
        // wrapped in a second Tree, which would free it twice. The existing child stays first, and
        // 1 + 6 parameters make 7.
        QCOMPARE(p.writeValues(node.get()), node.get());
        QCOMPARE(QByteArray(tree_node_name(tree_node_child(node.get()))), QByteArray("first"));
        QCOMPARE(leaves(node.get()).size(), 7);
    }

    void nodeFormRoundTrip()
    {
        PortParams p;
        p.ip().setOctets(10, 1, 2, 3);
        p.port().setValue(5000);
        const Tree node(p.toNode());
        QCOMPARE(QByteArray(tree_node_name(node.get())), QByteArray("stream_netconfig"));
        // Fixes the exact text: children in the order of their ids, addresses in quotes and plain
        // numbers without.
        QCOMPARE(text(node.get()), QByteArray("stream_netconfig={\n"
                                              "ip='10.1.2.3'\n"
                                              "mask='255.255.255.0'\n"
                                              "port=5000\n"
                                              "mac='01:41:00:00:04:d2'\n"
                                              "mode=0\n"
                                              "ping=1\n"
                                              "}\n"));
        PortParams back;
        // Makes sure the sets differ beforehand, so the equality below can only come from
        // fromNode.
        QVERIFY(back != p);
        back.fromNode(node.get());
        QVERIFY(back == p);
    }

    // A child that is present but unreadable resets its parameter to the type's default, not to
    // the set's initial value: port=70000 gives 0, not 31145. A missing child leaves the value
    // alone. Keys are case-sensitive, so Port=81 is ignored as unknown. An empty value, as in
    // "port=;", counts as present and unreadable, and also gives 0.
    void readValues_data()
    {
        QTest::addColumn<QByteArray>("tree");
        QTest::addColumn<QByteArray>("ip");
        QTest::addColumn<QByteArray>("port");
        QTest::addColumn<QByteArray>("mac");
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QByteArray>("ping");
        QTest::newRow("all good")
            << QByteArray("values={ ip=10.0.0.1 port=80 mac=00:00:00:00:00:01 mode=134 ping=0 }")
            << QByteArray("10.0.0.1") << QByteArray("80") << QByteArray("00:00:00:00:00:01")
            << QByteArray("134") << QByteArray("0");
        QTest::newRow("unknown child ignored")
            << QByteArray("values={ colour=red ip=10.0.0.2 Port=81 }") << QByteArray("10.0.0.2")
            << QByteArray("31145") << QByteArray("01:41:00:00:04:d2") << QByteArray("0") << QByteArray("1");
        QTest::newRow("bad values fall back, others load")
            << QByteArray("values={ ip=10.0.0 port=70000 mac=zz mode=5 ping=yes }") << QByteArray("0.0.0.0")
            << QByteArray("0") << QByteArray("00:00:00:00:00:00") << QByteArray("0") << QByteArray("1");
        QTest::newRow("bad port, good ip")
            << QByteArray("values={ port=-1 ip=172.16.0.9 }") << QByteArray("172.16.0.9")
            << QByteArray("0") << QByteArray("01:41:00:00:04:d2") << QByteArray("0") << QByteArray("1");
        QTest::newRow("missing children keep values")
            << QByteArray("values={ mode=4 }") << QByteArray("192.168.0.10") << QByteArray("31145")
            << QByteArray("01:41:00:00:04:d2") << QByteArray("4") << QByteArray("1");
        QTest::newRow("empty value")
            << QByteArray("values={ port=; mode=3 }") << QByteArray("192.168.0.10") << QByteArray("0")
            << QByteArray("01:41:00:00:04:d2") << QByteArray("3") << QByteArray("1");
    }
    void readValues()
    {
        QFETCH(QByteArray, tree);
        QFETCH(QByteArray, ip);
        QFETCH(QByteArray, port);
        QFETCH(QByteArray, mac);
        QFETCH(QByteArray, mode);
        QFETCH(QByteArray, ping);
        const Tree node = parse(tree.constData());
        QVERIFY(node);
        PortParams p;
        p.readValues(node.get());
        QCOMPARE(p.constParam(IdIp)->toString().toUtf8(), ip);
        QCOMPARE(p.constParam(IdPort)->toString().toUtf8(), port);
        QCOMPARE(p.constParam(IdMac)->toString().toUtf8(), mac);
        QCOMPARE(p.constParam(IdMode)->toString().toUtf8(), mode);
        QCOMPARE(p.constParam(IdPing)->toString().toUtf8(), ping);
        // No row contains a mask child, so the constructor's value must survive each of them.
        QCOMPARE(p.constParam(IdMask)->toString(), QStringLiteral("255.255.255.0"));
    }

    void fromNodeNeedsExactName_data()
    {
        QTest::addColumn<QByteArray>("tree");
        QTest::addColumn<bool>("read");
        QTest::newRow("exact") << QByteArray("stream_netconfig={ port=99 }") << true;
        QTest::newRow("case differs") << QByteArray("Stream_netconfig={ port=99 }") << false;
        QTest::newRow("values") << QByteArray("values={ port=99 }") << false;
        QTest::newRow("prefix") << QByteArray("stream_netconfig2={ port=99 }") << false;
    }
    void fromNodeNeedsExactName()
    {
        QFETCH(QByteArray, tree);
        QFETCH(bool, read);
        const Tree node = parse(tree.constData());
        PortParams p;
        p.fromNode(node.get());
        // When the node's name does not match, nothing is read and the port stays at the
        // constructor's 31145.
        QCOMPARE(int(p.port().value()), read ? 99 : 31145);
        // A null node is accepted and ignored; the test only has to get past this call.
        p.fromNode(nullptr);
    }

    // addParam refuses a duplicate id, a null or empty key and a null parameter, each time leaving
    // the set as it was, so count stays 1. Lookups of an unknown id give null or an empty key.
    void registration()
    {
        OtherParams s;
        QVERIFY(s.addParam(1, "a", new IoParamT<int, 0>(5)));
        QVERIFY(!s.addParam(1, "b", new IoParamT<int, 0>(6)));  // duplicate id: the first stays
        QVERIFY(!s.addParam(2, nullptr, new IoParamT<int, 0>(7)));
        QVERIFY(!s.addParam(3, "", new IoParamT<int, 0>(7)));
        QVERIFY(!s.addParam(4, "d", nullptr));
        QCOMPARE(s.count(), 1);
        QCOMPARE(s.paramKey(1), QByteArray("a"));
        QCOMPARE(s.constParam(1)->toString(), QStringLiteral("5"));
        QVERIFY(!s.contains(2) && !s.contains(3) && !s.contains(4));
        QVERIFY(!s.param(9));
        QVERIFY(!s.constParam(9));
        QCOMPARE(s.paramKey(9), QByteArray());
        QCOMPARE(s.typeIdString(), QStringLiteral("other"));
        QCOMPARE(IoParams::unknownParameterText(), QStringLiteral("Неизвестный параметр"));
    }

    void validity()
    {
        PortParams p;
        QString error = QStringLiteral("untouched");
        int id = -1;
        // Both outputs are optional and are written only when an invalid parameter is found, so on
        // success the start values remain.
        QVERIFY(p.isValid(&error, &id));
        QCOMPARE(error, QStringLiteral("untouched"));
        QCOMPARE(id, -1);
        p.port().setValue(0);
        QVERIFY(!p.isValid());
        QVERIFY(!p.isValid(&error, &id));
        QCOMPARE(error, QStringLiteral("Неверное значение параметра \"port\"."));
        QCOMPARE(id, int(IdPort));
        static_cast<LinkMode*>(p.param(IdMode))->setValue(5);
        QVERIFY(!p.isValid(&error, &id));
        QCOMPARE(id, int(IdPort));  // the first by id

        QTranslator en;
        QVERIFY(en.load(QStringLiteral(":/tr/hek_en.qm")));
        QCoreApplication::installTranslator(&en);
        // The message is translated when isValid builds it, so the call has to happen while the
        // translator is installed.
        p.isValid(&error);
        QCoreApplication::removeTranslator(&en);
        QCOMPARE(error, QStringLiteral("Invalid value of parameter \"port\"."));
    }

    void equality()
    {
        PortParams a, b;
        QVERIFY(a == b);
        b.port().setValue(1);
        QVERIFY(a != b);
        b.port().setValue(31145);
        QVERIFY(a == b);

        // Sets are equal only if they hold the same ids with equal parameters. The unequal sizes
        // are tested in both directions, because a comparison that walked only the left set's ids
        // would miss the extra one in big.
        OtherParams small, big;
        small.addParam(1, "x", new IoParamT<bool, false>(true));
        big.addParam(1, "x", new IoParamT<bool, false>(true));
        QVERIFY(small == big);
        big.addParam(2, "y", new IoParamT<bool, false>(true));
        QVERIFY(small != big);
        QVERIFY(big != small);

        OtherParams otherIds;
        otherIds.addParam(3, "x", new IoParamT<bool, false>(true));
        QVERIFY(small != otherIds);
        OtherParams otherDefault;
        otherDefault.addParam(1, "x", new IoParamT<bool, true>(true));
        QVERIFY(small != otherDefault);  // bool parameters of different defaults never match
    }

    void deepCopy()
    {
        PortParams a;
        a.ip().setOctets(1, 2, 3, 4);
        // Sets ping to the opposite of its default, so a copy that recreated the default instead
        // of carrying the value over would fail.
        static_cast<IoParamT<bool, true>*>(a.param(IdPing))->setValue(false);
        PortParams b(a);
        QVERIFY(b == a);
        QVERIFY(b.constParam(IdIp) != a.constParam(IdIp));
        // Changing the source after copying must not reach the copy, which keeps its own 1.2.3.4.
        a.ip().setOctets(9, 9, 9, 9);
        QCOMPARE(b.constParam(IdIp)->toString(), QStringLiteral("1.2.3.4"));
        QCOMPARE(b.constParam(IdPing)->toString(), QStringLiteral("0"));
    }

    // The copy helpers never return null here: for an absent id they create a parameter with its
    // type's default, which is true for copyBoolParamDefTrue. The caller owns each result, hence
    // the unique_ptrs.
    void copiesOfAbsentIds()
    {
        const OtherParams empty;
        const std::unique_ptr<IpAddr> ip(empty.newIpAddr(1));
        const std::unique_ptr<NetPort> port(empty.newNetPort(1));
        const std::unique_ptr<MacAddr> mac(empty.newMacAddr(1));
        const std::unique_ptr<LinkMode> mode(empty.newLinkMode(1));
        const std::unique_ptr<IoParamT<bool, false>> f(empty.copyBoolParam(1));
        const std::unique_ptr<IoParamT<bool, true>> t(empty.copyBoolParamDefTrue(1));
        QCOMPARE(ip->toString(), QStringLiteral("0.0.0.0"));
        QCOMPARE(int(port->value()), 0);
        QCOMPARE(mac->value(), Q_UINT64_C(0));
        QCOMPARE(mode->value(), 0);
        QCOMPARE(f->value(), false);
        QCOMPARE(t->value(), true);

        // A parameter of another value type is not reinterpreted.
        OtherParams mixed;
        mixed.addParam(1, "s", new IoParamT<ushort, 0>(7));
        const std::unique_ptr<IpAddr> notIp(mixed.newIpAddr(1));
        QCOMPARE(notIp->value(), 0u);
        // IoParamT<uint, 0> is the instance that IpAddr compares equal to, so this value is
        // copied: 0x0A000001 becomes 10.0.0.1. The ushort parameter above yields a default address
        // instead.
        mixed.addParam(2, "plain", new IoParamT<uint, 0>(0x0A000001u));
        const std::unique_ptr<IpAddr> sameLayout(mixed.newIpAddr(2));
        QCOMPARE(sameLayout->toString(), QStringLiteral("10.0.0.1"));
    }
};

// As the class is defined in this .cpp, its moc output has to be included below for the test to
// link.
QTEST_GUILESS_MAIN(TestIoParams)
#include "test_io_params.moc"
