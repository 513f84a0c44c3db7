// The receiving set of an IP input board: its check, copy and text forms, commands 30 and 29 on
// the wire (packed and unpacked by Python's struct from the byte tables) and its editor.

#include <QtTest>

#include "support/pyrun.h"

#include "core/error_codes.h"
#include "core/exception.h"
#include "core/tree_text.h"
#include "gui_base/tline_edit.h"
#include "streamer/pages/protocol_params_widget2.h"
#include "streamer/protocol_params_registration.h"
#include "streamer/receiving/receiving_config.h"
#include "streamer/receiving/receiving_protocol.h"

#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>

#include <memory>

using Receiving::ProtocolParams2;

namespace {

// The bytes a Python expression evaluates to (struct is imported).
QByteArray py(const QString& expr)
{
    // A failed run returns a readable marker, not an empty array, so it can't be mistaken for the
    // real empty result of b'' in readReply_data().
    bool ok = false;
    // The bytes cross the text output as hex, so zero bytes and line ends arrive unchanged:
    // b'\x01\x0a' travels as 010a and fromHex() restores the two bytes.
    const QByteArray out = TestSupport::runPython(
        QStringLiteral("import struct, sys\nsys.stdout.write((%1).hex())").arg(expr), {}, &ok);
    return ok ? QByteArray::fromHex(out) : QByteArray("python failed");
}

// The first octet lands in the top byte, so ip(239, 1, 1, 1) is 0xEF010101. Each part is cast
// before its shift because 239 << 24 doesn't fit a signed int.
uint ip(int a, int b, int c, int d)
{
    return uint(a) << 24 | uint(b) << 16 | uint(c) << 8 | uint(d);
}

// Builds a set from values that may be out of range, which validity() and copyClamps() depend on.
// The result is constructed in the caller, not assigned; an assignment would turn a CBR buffer of
// 600 into 100. The two FEC ports aren't touched, so a test that needs them sets them afterwards.
ProtocolParams2 makeSet(int protocol, uint dest, ushort port, bool vbr = false, uint buffer = 100,
                        uint bitrate = 108000000, uint fec = 0)
{
    ProtocolParams2 p;
    p.setProtocol(protocol);
    p.setDestIp(dest);
    p.setDestPort(port);
    p.setVbr(vbr);
    p.setBufferSize(buffer);
    p.setRefBitrate(bitrate);
    p.setFecIp(fec);
    return p;
}

// Parses a reply and turns the outcome into a number: 0 when it was accepted, else the code of the
// CodeException. On refusal *out keeps its old content. On success it is filled by assignment,
// which can reset buffer and bitrate as copyClamps() shows, so it isn't a raw view of the reply
// bytes.
int badReplyCode(const QByteArray& reply, quint8 port, ProtocolParams2* out)
{
    GetReceivingConfig2Cmd command(port);
    try {
        command.parseReply(reply);
    } catch (const CodeException& e) {
        return e.code;
    }
    *out = command.params();
    return 0;
}

}  // namespace

// Qt Test links the slots by name: validity() runs once for each row of validity_data(), and
// likewise for the other pairs. Columns are fetched by name and type, so a changed column needs
// the same change in its QFETCH.
class TestReceivingParams : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Has to come before the tests because keysAndDefaults() asks the factory to create set 3,
    // which needs a registered creator.
    void initTestCase() { registerProtocolParams(); }

    void validity_data();
    void validity();
    void copyClamps();
    void protocolText_data();
    void protocolText();
    void keysAndDefaults_data();
    void keysAndDefaults();
    void nodeRoundTrip();

    void writePayload_data();
    void writePayload();
    void readReply_data();
    void readReply();

    void editorRadios();
    void editorRefusals_data();
    void editorRefusals();
    void editorKeepsFecSet();
    void editorChanges();
};

// Each refused row breaks a single rule, so the message and id can't come from another check. The
// id is that of the offending parameter in the receiving set: 804 is bufSize and 806 is fecIp.
// Accepted rows carry an empty message and id 0.
void TestReceivingParams::validity_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<uint>("dest");
    QTest::addColumn<int>("port");
    QTest::addColumn<uint>("fec");
    QTest::addColumn<bool>("vbr");
    QTest::addColumn<uint>("buffer");
    QTest::addColumn<uint>("bitrate");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("id");
    const uint d = ip(239, 1, 1, 1);
    QTest::newRow("no creator") << 7 << d << 1234 << 0u << false << 100u << 108000000u
                                << "Неверный протокол вещания!" << 802;
    // With protocol 0 a zero address and a zero port are accepted, while the rows below show both
    // refused for protocols 1 and 2.
    QTest::newRow("protocol 0, defaults") << 0 << 0u << 0 << 0u << false << 100u << 108000000u
                                          << QString() << 0;
    QTest::newRow("no address") << 1 << 0u << 1234 << 0u << false << 100u << 108000000u
                                << "Неверный IP адрес входного потока!" << 800;
    QTest::newRow("no port") << 2 << d << 0 << 0u << false << 100u << 108000000u
                             << "Неверный номер UDP порта входного потока!" << 801;
    QTest::newRow("no FEC address") << 3 << d << 1234 << 0u << false << 100u << 108000000u
                                    << "Неверный IP адрес потока FEC!" << 806;
    // makeSet() leaves both FEC ports alone, so the set passes with only the FEC address given.
    QTest::newRow("FEC, ports unchecked") << 3 << d << 1234 << ip(239, 1, 1, 2) << false << 100u
                                          << 108000000u << QString() << 0;
    // The same buffer of 600 is refused in the VBR row below; in CBR mode the range isn't applied.
    QTest::newRow("CBR buffer 600") << 1 << d << 1234 << 0u << false << 600u << 108000000u
                                    << QString() << 0;
    // One above the limit: the last row accepts 214000000, so 214000001 is the smallest value that
    // must fail.
    QTest::newRow("VBR bitrate too high") << 1 << d << 1234 << 0u << true << 100u << 214000001u
                                          << "Неверное значение Reference Bitrate!" << 805;
    QTest::newRow("VBR buffer 600")
        << 1 << d << 1234 << 0u << true << 600u << 108000000u
        << "Размер буфера может принимать значения в диапазоне [100..500] с шагом 100!" << 804;
    // Both values sit on their upper bounds, 500 and 214000000, which shows that the bounds are
    // inclusive.
    QTest::newRow("VBR") << 2 << d << 1234 << 0u << true << 500u << 214000000u << QString() << 0;
}

void TestReceivingParams::validity()
{
    QFETCH(int, protocol);
    QFETCH(uint, dest);
    QFETCH(int, port);
    QFETCH(uint, fec);
    QFETCH(bool, vbr);
    QFETCH(uint, buffer);
    QFETCH(uint, bitrate);
    QFETCH(QString, message);
    QFETCH(int, id);
    const ProtocolParams2 p = makeSet(protocol, dest, ushort(port), vbr, buffer, bitrate, fec);
    // Both outputs start empty and zero, and for a valid set they must still be so after the call.
    QString text;
    int failed = 0;
    QCOMPARE(p.isValid(&text, &failed), message.isEmpty());
    QCOMPARE(text, message);
    QCOMPARE(failed, id);
}

void TestReceivingParams::copyClamps()
{
    const ProtocolParams2 cbr = makeSet(1, ip(239, 1, 1, 1), 1234, false, 600, 300000000);
    ProtocolParams2 copy;
    // Declaration and assignment are separate on purpose. Written as one initialisation, this
    // would run the copy constructor, which keeps 600, and the clamping of operator= would go
    // untested.
    copy = cbr;
    QCOMPARE(copy.bufferSize(), 100u);
    QCOMPARE(copy.refBitrate(), 108000000u);
    QCOMPARE(copy.destIp(), ip(239, 1, 1, 1));
    // The copy constructor keeps the values as they are.
    QCOMPARE(ProtocolParams2(cbr).bufferSize(), 600u);
}

// Refused texts expect id 0, not the id held before the call, so a failed parse resets the
// protocol.
void TestReceivingParams::protocolText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("ok");
    QTest::newRow("auto is not a receiving protocol") << "auto" << 0 << false;
    QTest::newRow("noproto") << "noproto" << 0 << true;
    QTest::newRow("udp") << "udp" << 1 << true;
    QTest::newRow("rtp") << "rtp" << 2 << true;
    QTest::newRow("rtpfec") << "rtpfec" << 3 << true;
    QTest::newRow("case counts") << "UDP" << 0 << false;
}

void TestReceivingParams::protocolText()
{
    QFETCH(QString, text);
    QFETCH(int, id);
    QFETCH(bool, ok);
    // Starting from 2 makes the reset visible: after "UDP" is refused the id has gone from 2 to 0.
    // The text "noproto" also ends at 0, and only the return value tells the two apart.
    Receiving::ReceivingProtocol p(2);
    QCOMPARE(p.fromString(text), ok);
    QCOMPARE(p.id(), id);
    // This holds for refused texts too, since they leave id 0, which counts as valid.
    QCOMPARE(p.isValid(), true);
    if (ok)
        QCOMPARE(p.toString(), text);
    // The name of 255 works in one direction only: toString() gives "auto", but fromString()
    // refuses that text in the first row.
    QCOMPARE(Receiving::ReceivingProtocol(255).toString(), QStringLiteral("auto"));
    QVERIFY(!Receiving::ReceivingProtocol(255).isValid());
    QCOMPARE(Receiving::ReceivingProtocol(9).toString(), QStringLiteral("unkn"));
}

// The lists run in parallel: entry i of keys and of values belongs to entry i of ids, so all three
// must have the same length. Both sets use the key fecIp, but under id 806 in the receiving set
// and 810 in the created FEC set.
void TestReceivingParams::keysAndDefaults_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("receiving set")
        << "recv" << QList<int>{800, 801, 802, 803, 804, 805, 806, 807, 808}
        << QStringList{"destIpAddr", "destPort", "proto", "vbr", "bufSize", "refBitrate", "fecIp",
                       "fecRowsPort", "fecColsPort"}
        << QStringList{"0.0.0.0", "0", "noproto", "0", "100", "108000000", "0.0.0.0", "0", "0"};
    // The FEC set as its creator makes it: no other default form exists.
    QTest::newRow("RTP with FEC, created")
        << "rtpfec" << QList<int>{800, 801, 810, 811, 812}
        << QStringList{"destIpAddr", "destPort", "fecIp", "fecRowsPort", "fecColsPort"}
        << QStringList{"0.0.0.0", "0", "0.0.0.0", "0", "0"};
}

void TestReceivingParams::keysAndDefaults()
{
    QFETCH(QString, set);
    QFETCH(QList<int>, ids);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, values);
    std::unique_ptr<IoParams> p;
    // "recv" is built directly; the other row takes its object from the creator of id 3, and the
    // unique_ptr then owns it.
    if (set == "recv")
        p = std::make_unique<ProtocolParams2>();
    else
        p.reset(Receiving::ProtocolParamsFactory::instance().create(3));
    // Stops here if the factory returned null, before p is dereferenced.
    QVERIFY(p);
    // The loop below looks parameters up by these ids, so the list has to match first.
    QCOMPARE(p->ids(), ids);
    for (int i = 0; i < ids.size(); ++i) {
        QCOMPARE(QString::fromLatin1(p->paramKey(ids[i])), keys[i]);
        QCOMPARE(p->constParam(ids[i])->toString(), values[i]);
    }
}

// Uses values that differ from the defaults, such as buffer 300 and bitrate 50000000, so a field
// lost on the way through the tree would show up as a difference.
void TestReceivingParams::nodeRoundTrip()
{
    ProtocolParams2 p = makeSet(3, ip(239, 1, 2, 3), 5000, true, 300, 50000000, ip(239, 1, 2, 4));
    p.setFecRowsPort(5002);
    tree_node* node = p.toNode();
    QCOMPARE(QByteArray(tree_node_name(node)), QByteArray("recv_protocol_params"));
    QCOMPARE(QByteArray(tree_node_value(tree_node_find_child(node, "proto"))), QByteArray("rtpfec"));
    ProtocolParams2 back;
    back.fromNode(node);
    // The node from toNode() is released by the caller. Freeing it before the comparison also
    // means that back must hold its own values by then.
    tree_free(node);
    QVERIFY(back == p);
}

// The payload is 49 bytes. A head of 17 ends with the protocol byte, then comes a length byte and
// an address block, and zeros fill the rest. A plain block is 4 + 2 = 6 bytes, leaving 49 - 17 - 1
// - 6 = 25 zeros.
void TestReceivingParams::writePayload_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<bool>("vbr");
    QTest::addColumn<QString>("expected");  // a Python expression
    QTest::addColumn<QByteArray>("frozen");
    // Packed as a big-endian number, this gives the same four bytes that readReply_data() writes
    // as b'IPP1'.
    const QString m = QStringLiteral("struct.pack('>I', 0x49505031)");
    // The frozen bytes check the result without Python: 0000012C is 300, 02FAF080 is 50000000,
    // EF010101 is the address and 04D2 is port 1234.
    QTest::newRow("RTP, VBR")
        << 2 << true
        << QString("struct.pack('>B4sBBBIIBB4sH', 0, %1, 48, 1, 1, 300, 50000000, 2, 6, "
                   "bytes([239, 1, 1, 1]), 1234) + bytes(25)").arg(m)
        << QByteArray::fromHex("00495050313001010000012C02FAF0800206EF01010104D2"
                               "00000000000000000000000000000000000000000000000000");
    // The set still holds buffer 300 and bitrate 50000000, but without VBR both go out as zero.
    QTest::newRow("UDP, CBR: bytes 7 to 15 zero")
        << 1 << false
        << QString("struct.pack('>B4sBBBIIBB4sH', 0, %1, 48, 1, 0, 0, 0, 1, 6, "
                   "bytes([239, 1, 1, 1]), 1234) + bytes(25)").arg(m)
        << QByteArray();
    // The length byte counts both addresses and all three ports, 4 + 2 + 4 + 2 + 2 = 14, which
    // leaves 49 - 17 - 1 - 14 = 17 zeros.
    QTest::newRow("RTP with FEC")
        << 3 << true
        << QString("struct.pack('>B4sBBBIIBB4sH4sHH', 0, %1, 48, 1, 1, 300, 50000000, 3, 14, "
                   "bytes([239, 1, 1, 1]), 1234, bytes([239, 1, 1, 2]), 1236, 1238) + bytes(17)")
               .arg(m)
        << QByteArray();
    QTest::newRow("automatic: an address block")
        << 255 << false
        << QString("struct.pack('>B4sBBBIIBB4sH', 0, %1, 48, 1, 0, 0, 0, 255, 6, "
                   "bytes([239, 1, 1, 1]), 1234) + bytes(25)").arg(m)
        << QByteArray();
    // Protocol 0 also clears byte 6, which is 1 in the other rows, and drops the address although
    // the set has one.
    QTest::newRow("nothing: zeros from 17 on")
        << 0 << false << QString("struct.pack('>B4sBBBIIB', 0, %1, 48, 0, 0, 0, 0, 0) + bytes(32)").arg(m)
        << QByteArray();
    // Unlike protocol 0, an unknown id keeps byte 6 at 1 and is itself sent, but no address block
    // follows.
    QTest::newRow("unknown protocol: zeros from 17 on")
        << 9 << false << QString("struct.pack('>B4sBBBIIB', 0, %1, 48, 1, 0, 0, 0, 9) + bytes(32)").arg(m)
        << QByteArray();
}

void TestReceivingParams::writePayload()
{
    QFETCH(int, protocol);
    QFETCH(bool, vbr);
    QFETCH(QString, expected);
    QFETCH(QByteArray, frozen);
    // Every row gets the same addresses, ports, buffer and bitrate, FEC values included. What a
    // row's expected bytes lack was therefore left out because of the protocol or the mode, not
    // because it was unset.
    ProtocolParams2 p = makeSet(protocol, ip(239, 1, 1, 1), 1234, vbr, 300, 50000000, ip(239, 1, 1, 2));
    p.setFecRowsPort(1236);
    p.setFecColsPort(1238);
    const QByteArray payload = SetReceivingConfig2Cmd(0, p).request();
    QCOMPARE(payload.size(), 49);
    QCOMPARE(payload.toHex(), py(expected).toHex());
    // Only the first row has frozen bytes; an empty array means there is nothing more to compare.
    if (!frozen.isEmpty())
        QCOMPARE(payload.toHex(), frozen.toHex());
    QCOMPARE(SetReceivingConfig2Cmd::kInfo.code, 30);
}

// Refused rows fill the columns after the code with dummies, because readReply() returns before it
// compares them.
void TestReceivingParams::readReply_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("reply");  // a Python expression
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QString>("dest");
    QTest::addColumn<int>("destPort");
    QTest::addColumn<bool>("vbr");
    QTest::addColumn<uint>("buffer");
    QTest::addColumn<uint>("bitrate");
    QTest::addColumn<QString>("fec");
    // Each arg() fills the lowest marker left, so the chained calls give port, VBR flag, buffer,
    // bitrate and protocol in that order. The address parts are filled on their own before being
    // appended, since %1 there means the length byte.
    const QString head = QStringLiteral("struct.pack('>B4sBBBIIB', %1, b'IPP1', 48, 1, %2, %3, %4, %5)");
    const QString addr = QStringLiteral(" + struct.pack('>B4sH', 6, bytes([239, 1, 1, 1]), 1234)");
    const QString fec = QStringLiteral(
        " + struct.pack('>B4sH4sHH', %1, bytes([239, 1, 1, 1]), 1234, bytes([239, 1, 1, 2]), 1236, 1238)");
    const int bad = hek_err::BAD_REPLY;
    // The shortest accepted reply: the 17-byte head plus a zero length byte. The next row drops
    // that byte and is refused.
    QTest::newRow("18 bytes, protocol 0") << 0 << head.arg(0).arg(0).arg(0).arg(0).arg(0) + " + bytes(1)"
                                          << 0 << 0 << "0.0.0.0" << 0 << false << 100u << 108000000u << "0.0.0.0";
    QTest::newRow("17 bytes") << 0 << head.arg(0).arg(0).arg(0).arg(0).arg(0) << bad << 0 << "" << 0 << false
                              << 0u << 0u << "";
    // In Python the slice binds tighter than the plus, so it cuts only the address part: 17 + 6 =
    // 23 bytes, one short of the 24 accepted below.
    QTest::newRow("UDP, 23 bytes") << 0 << head.arg(0).arg(0).arg(0).arg(0).arg(1) + addr + "[:-1]" << bad
                                   << 0 << "" << 0 << false << 0u << 0u << "";
    QTest::newRow("UDP, 24 bytes") << 0 << head.arg(0).arg(0).arg(0).arg(0).arg(1) + addr << 0 << 1
                                   << "239.1.1.1" << 1234 << false << 100u << 108000000u << "0.0.0.0";
    // There are more than enough bytes here; the refusal comes from the length byte, which must be
    // 6 for UDP. The next row is the reverse case, where FEC needs 14.
    QTest::newRow("UDP, length byte 14") << 0 << head.arg(0).arg(0).arg(0).arg(0).arg(1) + fec.arg(14)
                                         << bad << 0 << "" << 0 << false << 0u << 0u << "";
    QTest::newRow("FEC, length byte 6") << 0 << head.arg(0).arg(0).arg(0).arg(0).arg(3) + fec.arg(6)
                                        << bad << 0 << "" << 0 << false << 0u << 0u << "";
    QTest::newRow("FEC, 31 bytes") << 0 << head.arg(0).arg(0).arg(0).arg(0).arg(3) + fec.arg(14) + "[:-1]"
                                   << bad << 0 << "" << 0 << false << 0u << 0u << "";
    QTest::newRow("FEC, VBR") << 1 << head.arg(1).arg(1).arg(300).arg(50000000).arg(3) + fec.arg(14) << 0 << 3
                              << "239.1.1.1" << 1234 << true << 300u << 50000000u << "239.1.1.2";
    QTest::newRow("automatic") << 0 << head.arg(0).arg(0).arg(0).arg(0).arg(255) + addr << 0 << 255
                               << "239.1.1.1" << 1234 << false << 100u << 108000000u << "0.0.0.0";
    QTest::newRow("protocol 4") << 0 << head.arg(0).arg(0).arg(0).arg(0).arg(4) + addr << bad << 0 << ""
                                << 0 << false << 0u << 0u << "";
    // With the VBR flag clear the received 1000 and 50000000 are dropped, and the defaults 100 and
    // 108000000 are expected.
    QTest::newRow("CBR ignores the buffer field")
        << 0 << head.arg(0).arg(0).arg(1000).arg(50000000).arg(1) + addr << 0 << 1 << "239.1.1.1" << 1234
        << false << 100u << 108000000u << "0.0.0.0";
    // Out-of-range values don't make the reply bad. Buffer 1000 and bitrate 300000000 come back as
    // the defaults, and VBR stays on.
    QTest::newRow("VBR out of range")
        << 0 << head.arg(0).arg(1).arg(1000).arg(300000000).arg(1) + addr << 0 << 1 << "239.1.1.1" << 1234
        << true << 100u << 108000000u << "0.0.0.0";
    // The reply carries port 0 while the command was made for port 1, so the first byte has to
    // match the request.
    QTest::newRow("another port") << 1 << head.arg(0).arg(0).arg(0).arg(0).arg(1) + addr << bad << 0 << ""
                                  << 0 << false << 0u << 0u << "";
    QTest::newRow("another marker")
        << 0 << QString("struct.pack('>B4sBBBIIB', 0, b'IPP2', 48, 1, 0, 0, 0, 1)") + addr << bad << 0 << ""
        << 0 << false << 0u << 0u << "";
    QTest::newRow("empty") << 0 << QString("b''") << bad << 0 << "" << 0 << false << 0u << 0u << "";
}

void TestReceivingParams::readReply()
{
    QFETCH(int, port);
    QFETCH(QString, reply);
    QFETCH(int, code);
    QFETCH(int, protocol);
    QFETCH(QString, dest);
    QFETCH(int, destPort);
    QFETCH(bool, vbr);
    QFETCH(uint, buffer);
    QFETCH(uint, bitrate);
    QFETCH(QString, fec);
    ProtocolParams2 p;
    QCOMPARE(badReplyCode(py(reply), quint8(port), &p), code);
    // A refused reply leaves p as it was constructed, so there is nothing further to compare.
    if (code != 0)
        return;
    QCOMPARE(p.protocol(), protocol);
    QCOMPARE(p.constParam(ProtocolParams2::DestIpAddr)->toString(), dest);
    QCOMPARE(int(p.destPort()), destPort);
    QCOMPARE(p.vbr(), vbr);
    QCOMPARE(p.bufferSize(), buffer);
    QCOMPARE(p.refBitrate(), bitrate);
    QCOMPARE(p.constParam(ProtocolParams2::FecIpAddr)->toString(), fec);
    // A reply can be accepted and still give an invalid set: 255 is read from the wire but isn't a
    // valid receiving protocol.
    QCOMPARE(p.isValid(), protocol != 255);
    // The braces matter: with round brackets this line would declare a function taking a quint8
    // named port instead of creating an object.
    GetReceivingConfig2Cmd command{quint8(port)};
    QVERIFY(command.requiresData());
    QCOMPARE(command.request(), QByteArray(1, char(port)));
}

// These tests find the buttons by position, 0 for UDP, 1 for RTP and 3 for VBR, so a radio button
// added ahead of them in the widget would shift the indexes. Type 999 leaves both protocol buttons
// disabled, while 321 enables them.
void TestReceivingParams::editorRadios()
{
    ReceivingUi::ProtocolParamsWidget2 none(999);
    const auto radios = none.findChildren<QRadioButton*>();
    QCOMPARE(radios.size(), 4);
    QVERIFY(!radios[0]->isEnabled());
    QVERIFY(!radios[1]->isEnabled());
    ReceivingUi::ProtocolParamsWidget2 board(321);
    const auto boardRadios = board.findChildren<QRadioButton*>();
    QVERIFY(boardRadios[0]->isEnabled());
    QVERIFY(boardRadios[1]->isEnabled());
    QCOMPARE(boardRadios[0]->text(), QStringLiteral("UDP"));
    QCOMPARE(boardRadios[1]->text(), QStringLiteral("RTP"));
}

void TestReceivingParams::editorRefusals_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("focus");  // "ip" or "port"
    QTest::newRow("0.0.0.0") << "0.0.0.0" << 1234 << "ip";
    QTest::newRow("not an address") << "239.1" << 1234 << "ip";
    QTest::newRow("port 0") << "239.1.1.1" << 0 << "port";
}

void TestReceivingParams::editorRefusals()
{
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(QString, focus);
    ReceivingUi::ProtocolParamsWidget2 w(321);
    auto* edit = w.findChild<tip_edit*>();
    // The port is the first spin box among the widget's children; editorChanges() uses the two
    // after it.
    auto* spin = w.findChildren<QSpinBox*>().first();
    edit->setText(address);
    spin->setValue(port);
    try {
        (void)w.params();
        // Reached only if params() returned normally, which would mean that the bad input was
        // accepted.
        QFAIL("accepted");
    } catch (const GuiException& e) {
        if (focus == "ip") {
            QCOMPARE(e.widget, static_cast<QWidget*>(edit));
            QCOMPARE(e.message(), edit->invalid_address_text());
        } else {
            QCOMPARE(e.widget, static_cast<QWidget*>(spin));
            QCOMPARE(e.message(), QStringLiteral("Неверный номер UDP порта входного потока!"));
        }
    }
    // A refused read doesn't count as saving: the edits are still reported as changes.
    QVERIFY(w.isChanged());
}

// The editor has no FEC button, so a FEC set is shown as RTP. Reading it back must still give
// protocol 3 with its FEC address and ports, or opening and saving the page would lose them.
void TestReceivingParams::editorKeepsFecSet()
{
    ReceivingUi::ProtocolParamsWidget2 w(321);
    ProtocolParams2 fec = makeSet(3, ip(239, 1, 1, 1), 1234, true, 300, 50000000, ip(239, 1, 1, 2));
    fec.setFecRowsPort(1236);
    fec.setFecColsPort(1238);
    w.setParams(fec);
    QVERIFY(w.findChildren<QRadioButton*>()[1]->isChecked());
    QVERIFY(w.params() == fec);
    QVERIFY(!w.isChanged());
    // UDP chosen instead: a plain UDP set.
    w.findChildren<QRadioButton*>()[0]->click();
    const ProtocolParams2 udp = w.params();
    // Picking UDP by hand drops the hidden FEC part, so the old FEC address doesn't leak into the
    // new set.
    QCOMPARE(udp.protocol(), 1);
    QCOMPARE(udp.fecIp(), 0u);
    // A loaded RTP set stays RTP.
    w.setParams(makeSet(2, ip(239, 1, 1, 1), 1234));
    // The same widget held a FEC set before, so this also shows that setParams() doesn't turn a
    // plain RTP set back into protocol 3.
    QCOMPARE(w.params().protocol(), 2);
}

// Follows the flag sent with changed(): true when the first set is loaded, false when the same set
// is loaded again, and true once VBR is clicked.
void TestReceivingParams::editorChanges()
{
    ReceivingUi::ProtocolParamsWidget2 w(321);
    QSignalSpy spy(&w, &ReceivingUi::ProtocolParamsWidget2::changed);
    const ProtocolParams2 udp = makeSet(1, ip(239, 1, 1, 1), 1234);
    w.setParams(udp);
    QCOMPARE(spy.size(), 1);
    // takeFirst() removes the signal it reads, so each later check sees only what was emitted
    // since.
    QCOMPARE(spy.takeFirst().at(0).toBool(), true);
    w.setParams(udp);
    QCOMPARE(spy.takeFirst().at(0).toBool(), false);
    const auto spins = w.findChildren<QSpinBox*>();
    // The loaded set is CBR, so the two spin boxes after the port are disabled until VBR is
    // chosen.
    QVERIFY(!spins[1]->isEnabled() && !spins[2]->isEnabled());
    w.findChildren<QRadioButton*>()[3]->click();  // VBR
    QVERIFY(spins[1]->isEnabled() && spins[2]->isEnabled());
    QCOMPARE(spy.takeFirst().at(0).toBool(), true);
    QVERIFY(w.params().vbr());
    w.clear();
    // Covers everything since the last takeFirst(): the click sent just one signal, and neither
    // params() nor clear() sent another.
    QVERIFY(spy.isEmpty());
    QCOMPARE(w.findChild<tip_edit*>()->address(), 0u);
}

QTEST_MAIN(TestReceivingParams)
#include "test_receiving_params.moc"
