// The data port's record: factory settings and the mask and host checks, the latter over
// random addresses against Python's ipaddress, and the refusals ipaddress does not make.
#include <QtTest>

#include <QRandomGenerator>

#include "device/commands/streaming_port_config.h"
#include "support/pyrun.h"
#include "support/test_seed.h"

using Streaming::StreamingPortConfig;

namespace {

// Valid host: neither the network nor the broadcast address, and a network part that is not 0.
const char kOracle[] =
    "import sys, ipaddress\n"
    "for line in sys.stdin:\n"
    "    ip, prefix = line.split()\n"
    "    n = ipaddress.IPv4Network(f'{ip}/{prefix}', strict=False)\n"
    "    a = ipaddress.IPv4Address(ip)\n"
    "    ok = a != n.network_address and a != n.broadcast_address and int(n.network_address) != 0\n"
    "    print(1 if ok else 0)\n";

// The constructor fills in the factory address and mask, and the two texts then replace them, so a
// test row decides both values that isValid() looks at. The result of fromString() is not looked
// at, so the rows must hold well-formed dotted addresses.
StreamingPortConfig record(const QString& ip, const QString& mask)
{
    StreamingPortConfig c(1234567, 193);
    c.ip().fromString(ip);
    c.mask().fromString(mask);
    return c;
}

}  // namespace

class TestDataPortChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void factorySettings()
    {
        const StreamingPortConfig c(1234567, 193);
        QCOMPARE(c.ip().toString(), QStringLiteral("192.168.1.167"));
        QCOMPARE(c.mask().toString(), QStringLiteral("255.255.255.0"));
        // The MAC ends in the serial number: 1234567 is 0x12D687, which gives the last three bytes
        // 12 d6 87.
        QCOMPARE(c.mac().toByteArray().toHex(), QByteArray("00250012d687"));
        QCOMPARE(c.link().value(), 0);
        QVERIFY(c.icmp().value());
        QVERIFY(c.isValid());
    }

    void againstIpaddress()
    {
        QRandomGenerator rng(TestSupport::testSeed());
        QByteArray input;
        QList<StreamingPortConfig> cases;
        for (int i = 0; i < 2000; ++i) {
            // bounded(30) gives 0 to 29, so prefixes run from 1 to 30. Lengths 0, 31 and 32 stay
            // out because isValid() refuses such masks while the script has no rule for them;
            // refusals_data() covers them.
            const int prefix = 1 + int(rng.bounded(30));
            quint32 ip = rng.generate();
            // Every tenth a network or broadcast address on purpose.
            const quint32 host = (prefix == 32) ? 0 : ((1u << (32 - prefix)) - 1);
            // For prefix 24, host is 255: clearing these bits gives the network address x.x.x.0,
            // setting them the broadcast address x.x.x.255. With short prefixes random addresses
            // would hardly ever hit either.
            if (i % 10 == 1)
                ip &= ~host;
            else if (i % 10 == 2)
                ip |= host;
            const quint32 mask = prefix == 0 ? 0 : ~quint32(0) << (32 - prefix);
            StreamingPortConfig c(1234567, 193);
            c.ip().setValue(ip);
            c.mask().setValue(mask);
            cases << c;
            // One line per case, in the order of the list, is what ties answer i to case i below.
            input += c.ip().toString().toLatin1() + ' ' + QByteArray::number(prefix) + '\n';
        }
        bool ok = false;
        const QList<QByteArray> answers = TestSupport::runPython(QString::fromLatin1(kOracle), input, &ok).split('\n');
        QVERIFY(ok);
        for (int i = 0; i < cases.size(); ++i) {
            int id = 0;
            const bool valid = cases[i].isValid(nullptr, &id);
            // value(i) gives an empty array past the end, so missing output reads as a refusal and
            // fails the first valid case instead of crashing.
            QVERIFY2(valid == (answers.value(i) == "1"),
                     qPrintable(cases[i].ip().toString() + QLatin1Char('/') + cases[i].mask().toString()));
            // The masks generated here are proper ones, so a refusal has to be blamed on the
            // address.
            if (!valid)
                QCOMPARE(id, int(StreamingPortConfig::IpId));
        }
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<int>("id");
        QTest::newRow("mask 0.0.0.0") << "10.1.2.3" << "0.0.0.0" << int(StreamingPortConfig::MaskId);
        QTest::newRow("mask /31") << "10.1.2.3" << "255.255.255.254" << int(StreamingPortConfig::MaskId);
        QTest::newRow("mask /32") << "10.1.2.3" << "255.255.255.255" << int(StreamingPortConfig::MaskId);
        QTest::newRow("mask with a gap") << "10.1.2.3" << "255.0.255.0" << int(StreamingPortConfig::MaskId);
        QTest::newRow("zero network") << "0.0.0.5" << "255.255.255.0" << int(StreamingPortConfig::IpId);
    }
    void refusals()
    {
        QFETCH(QString, ip);
        QFETCH(QString, mask);
        QFETCH(int, id);
        int got = 0;
        // The text starts non-empty so that the last check proves isValid() clears it even when it
        // refuses; the reason is reported through the id alone.
        QString error = QStringLiteral("x");
        QVERIFY(!record(ip, mask).isValid(&error, &got));
        QCOMPARE(got, id);
        QVERIFY(error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDataPortChecks)
#include "test_data_port_checks.moc"
