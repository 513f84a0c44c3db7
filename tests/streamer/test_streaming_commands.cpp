// Commands 28 and 27 of the IP output board on the wire, packed and unpacked by Python's struct
// from the byte tables.

#include <QtTest>

#include "support/pyrun.h"

#include "core/error_codes.h"
#include "core/exception.h"
#include "streamer/protocol_params_registration.h"
#include "streamer/receiving/ip_params_marker.h"
#include "streamer/streaming/protocol_params_commands.h"

using namespace Streaming;

namespace {

// Evaluates a Python bytes expression and returns its raw bytes. The result crosses stdout as hex
// text, since sys.stdout.write() takes a string, and fromHex() turns it back. When the run fails,
// the 13 bytes of "python failed" come back, which match neither the 11-byte nor the 26-byte
// payload in writePayload().
QByteArray py(const QString& expr)
{
    bool ok = false;
    const QByteArray out = TestSupport::runPython(
        QStringLiteral("import struct, sys\nsys.stdout.write((%1).hex())").arg(expr), {}, &ok);
    return ok ? QByteArray::fromHex(out) : QByteArray("python failed");
}

// Builds the parameters that both tests of the write command send. The casts rely on the
// registered class holding each parameter in the type named here, and the factory has to be filled
// by initTestCase() first.
QSharedPointer<ProtocolParams> addressed(int protocol)
{
    QSharedPointer<ProtocolParams> p(ProtocolParamsFactory::instance().create(protocol));
    // Protocol 0 carries no address fields, so its parameters stay as created.
    if (protocol == 0)
        return p;
    static_cast<MacAddr*>(p->param(ProtocolParams::DestMacAddr))->setOctets(0x01, 0x00, 0x5E, 0x01, 0x01, 0x01);
    static_cast<IpAddr*>(p->param(ProtocolParams::DestIpAddr))->setOctets(239, 1, 1, 1);
    static_cast<NetPort*>(p->param(ProtocolParams::DestPort))->setValue(1234);
    static_cast<NetPort*>(p->param(ProtocolParams::SourcePort))->setValue(5000);
    static_cast<TtlParam*>(p->param(ProtocolParams::Ttl))->setValue(64);
    return p;
}

}  // namespace

class TestStreamingCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the test functions, so the factory knows the protocols by the
    // time addressed() asks it for one.
    void initTestCase() { registerProtocolParams(); }

    void writePayload_data();
    void writePayload();
    void extraBytesLimit();
    void readReply_data();
    void readReply();
};

void TestStreamingCommands::writePayload_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QByteArray>("frozen");
    // The layout is port, marker, N, extra bytes, protocol, L. N = 8 counts the port (1), the
    // marker (4) and three extra bytes; L = 1 counts just itself. The frozen hex repeats the 11
    // bytes as a literal, so this row does not depend on Python alone.
    QTest::newRow("nothing, no extra bytes")
        << 0 << QByteArray() << "struct.pack('>B4sB3sBB', 0, b'IPP1', 8, bytes(3), 0, 1)"
        << QByteArray::fromHex("0049505031080000000001");
    // Two extra bytes are padded with a zero to three, so N stays 8 and the fields behind it do
    // not move.
    QTest::newRow("extra {0, 7}") << 0 << QByteArray::fromHex("0007")
                                  << "struct.pack('>B4sB3sBB', 0, b'IPP1', 8, b'\\x00\\x07\\x00', 0, 1)"
                                  << QByteArray();
    // L = 16 is its own byte plus MAC (6), IP (4), two ports (2 + 2) and TTL (1). With the 10
    // bytes before L the payload is 26 bytes long.
    for (int protocol : {1, 2})
        QTest::addRow("protocol %d", protocol)
            << protocol << QByteArray()
            << QString("struct.pack('>B4sB3sBB6s4sHHB', 0, b'IPP1', 8, bytes(3), %1, 16, "
                       "bytes.fromhex('01005e010101'), bytes([239, 1, 1, 1]), 1234, 5000, 64)")
                   .arg(protocol)
            << QByteArray();
}

void TestStreamingCommands::writePayload()
{
    QFETCH(int, protocol);
    QFETCH(QByteArray, extra);
    QFETCH(QString, expected);
    QFETCH(QByteArray, frozen);
    ProtocolParamsWriteCmd command(0, addressed(protocol));
    QCOMPARE(command.setExtraBytes(extra), 0);
    const QByteArray payload = command.request();
    QCOMPARE(payload.size(), protocol == 0 ? 11 : 26);
    QCOMPARE(payload.toHex(), py(expected).toHex());
    // Rows without a literal leave this column empty and are checked against Python alone.
    if (!frozen.isEmpty())
        QCOMPARE(payload.toHex(), frozen.toHex());
    QCOMPARE(command.code, 28);
    // The marker constant is the big-endian reading of the text 'IPP1' packed above: 49 50 50 31.
    QCOMPARE(kIpParamsMarker, 0x49505031u);
}

void TestStreamingCommands::extraBytesLimit()
{
    ProtocolParamsWriteCmd command(0, addressed(0));
    QCOMPARE(command.setExtraBytes(QByteArray::fromHex("0007")), 0);
    const QByteArray before = command.request();
    // Four bytes do not fit the three-byte area. The refusal must leave the bytes 00 07 set
    // earlier in place, which the unchanged request shows.
    QCOMPARE(command.setExtraBytes(QByteArray::fromHex("01020304")), int(hek_err::DATA_TOO_LONG));
    QCOMPARE(command.request(), before);
}

void TestStreamingCommands::readReply_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<int>("ttl");
    // Placeholders are the protocol, L and the TTL; the port byte stays 0. Chained arg() calls
    // fill the lowest remaining number first, so their order matters.
    const QString udp = QStringLiteral(
        "struct.pack('>B4sB3sBB6s4sHHB', 0, b'IPP1', 8, b'\\x00\\x07\\x00', %1, %2, "
        "bytes.fromhex('01005e010101'), bytes([239, 1, 1, 1]), 1234, 5000, %3)");
    // Placeholders are the port, the marker as a Python literal, the protocol and L. No address
    // fields follow.
    const QString bare = QStringLiteral("struct.pack('>B4sB3sBB', %1, %2, 8, bytes(3), %3, %4)");
    const int bad = hek_err::BAD_REPLY;
    // The slice is Python's and cuts the 11 packed bytes to 10, one less than the shortest reply
    // accepted.
    QTest::newRow("10 bytes") << 0 << bare.arg(0).arg("b'IPP1'").arg(0).arg(1) + "[:10]" << bad << "" << 0
                              << QByteArray() << 0;
    QTest::newRow("empty") << 0 << "b''" << bad << "" << 0 << QByteArray() << 0;
    QTest::newRow("nothing") << 0 << bare.arg(0).arg("b'IPP1'").arg(0).arg(1) << 0 << "" << 0
                             << QByteArray(3, '\0') << 0;
    // N = 5 covers the port and marker alone, so the protocol follows at once. The three trailing
    // bytes bring the reply to 11, so its length is not what is being tested.
    QTest::newRow("N = 5: no extra bytes")
        << 0 << "struct.pack('>B4sBBB', 0, b'IPP1', 5, 0, 1) + bytes(3)" << 0 << "" << 0 << QByteArray() << 0;
    // A header shorter than its own port byte and marker is malformed, not "no extra bytes".
    QTest::newRow("N = 4: refused")
        << 0 << "struct.pack('>B4sBBB', 0, b'IPP1', 4, 0, 1) + bytes(4)" << bad << "" << 0 << QByteArray() << 0;
    // N = 20 means 15 extra bytes at offsets 6 to 20, the protocol at 21 and L at 22. The reply
    // has 8 + 14 = 22 bytes, so it ends just before L.
    QTest::newRow("N above the reply")
        << 0 << "struct.pack('>B4sBBB', 0, b'IPP1', 20, 0, 1) + bytes(14)" << bad << "" << 0 << QByteArray() << 0;
    QTest::newRow("UDP shaped like the write (L = 16)") << 0 << udp.arg(1).arg(16).arg(64) << 0 << "" << 1
                                                       << QByteArray::fromHex("000700") << 64;
    QTest::newRow("RTP, TTL 0 gives 128") << 0 << udp.arg(2).arg(16).arg(0) << 0 << "" << 2
                                          << QByteArray::fromHex("000700") << 128;
    // L = 1 is accepted for UDP as long as the 15 bytes of fields are really there; the next row
    // has the same L without them and is refused.
    QTest::newRow("UDP, L = 1 counts no fields") << 0 << udp.arg(1).arg(1).arg(64) << 0 << "" << 1
                                                << QByteArray::fromHex("000700") << 64;
    QTest::newRow("UDP, L = 1, 11 bytes") << 0 << bare.arg(0).arg("b'IPP1'").arg(1).arg(1) << bad << "" << 0
                                          << QByteArray() << 0;
    QTest::newRow("UDP, 25 bytes") << 0 << udp.arg(1).arg(16).arg(64) + "[:-1]" << bad << "" << 0
                                   << QByteArray() << 0;
    // L = 40 announces 39 bytes after itself while 15 follow, so the reply is refused although the
    // fields it needs are present.
    QTest::newRow("UDP, L = 40 with 15 bytes") << 0 << udp.arg(1).arg(40).arg(64) << bad << "" << 0
                                               << QByteArray() << 0;
    // These 11 bytes are also too short for L = 16. Expecting the message about the protocol pins
    // the order: the protocol is checked before the length.
    QTest::newRow("P = 3 before any length") << 0 << bare.arg(0).arg("b'IPP1'").arg(3).arg(16) << bad
                                             << "Протокол (3) не поддерживается!" << 0 << QByteArray() << 0;
    QTest::newRow("another port") << 1 << bare.arg(0).arg("b'IPP1'").arg(0).arg(1) << bad << "" << 0
                                  << QByteArray() << 0;
    QTest::newRow("another marker") << 0 << bare.arg(0).arg("b'IPP2'").arg(0).arg(1) << bad << "" << 0
                                    << QByteArray() << 0;
}

void TestStreamingCommands::readReply()
{
    QFETCH(int, port);
    QFETCH(QString, reply);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(int, protocol);
    QFETCH(QByteArray, extra);
    QFETCH(int, ttl);
    // Braces are needed here: with parentheses the line would declare a function taking a quint8
    // named port.
    ProtocolParamsReadCmd command{quint8(port)};
    QVERIFY(command.requiresData());
    QCOMPARE(command.request(), QByteArray(1, char(port)));
    // Zero stands for "no exception", which is why the good rows expect code 0.
    int got = 0;
    QString text;
    try {
        command.parseReply(py(reply));
    } catch (const CodeException& e) {
        got = e.code;
        text = e.message();
    }
    QCOMPARE(got, code);
    // An empty message in a row means the text is not compared.
    if (!message.isEmpty())
        QCOMPARE(text, message);
    // A refused reply must leave no result behind. The remaining columns have no meaning for such
    // a row, and the checks below would dereference a null result.
    if (code != 0) {
        QVERIFY(!command.result());
        return;
    }
    QVERIFY(command.result());
    QCOMPARE(command.result()->protocolId(), protocol);
    QCOMPARE(command.extraBytes().toHex(), extra.toHex());
    if (protocol != 0) {
        const ProtocolParams& p = *command.result();
        QCOMPARE(p.constParam(ProtocolParams::DestIpAddr)->toString(), QStringLiteral("239.1.1.1"));
        QCOMPARE(static_cast<const MacAddr*>(p.constParam(ProtocolParams::DestMacAddr))->toByteArray().toHex(),
                 QByteArray("01005e010101"));
        QCOMPARE(p.constParam(ProtocolParams::DestPort)->toString(), QStringLiteral("1234"));
        QCOMPARE(p.constParam(ProtocolParams::SourcePort)->toString(), QStringLiteral("5000"));
        QCOMPARE(p.constParam(ProtocolParams::Ttl)->toString(), QString::number(ttl));
    }
}

QTEST_MAIN(TestStreamingCommands)
#include "test_streaming_commands.moc"
