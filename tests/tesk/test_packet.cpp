/*
 * Checks the Tesk wire format with no device or simulator: the CRC, whole packets, the search for
 * a packet in received bytes, the answers made from packet bodies, and the board records that
 * travel as payload. Expected bytes are written out in full or computed by Python, so an error
 * made alike in encoding and decoding still shows. built() goes through Packet and Command, while
 * frame() assembles bytes itself and can pass the limits those classes enforce. Failures appear as
 * return codes, exceptions or zero values, depending on the layer.
 */
#include <QtTest>

#include "core/exception.h"
#include "device/params/io_param.h"
#include "support/pyrun.h"
#include "tesk/protocol/tesk_commands.h"
#include "tesk/protocol/tesk_packet.h"
#include "tesk/units/board_params.h"

using namespace Tesk;

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// A packet built as the program sends it, with the time fixed to 0.
QByteArray built(const Command& command)
{
    Packet p;
    // The time is part of the header and so of the CRC; left to the clock, the expected bytes
    // would change from run to run.
    p.setTime(QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc()));
    p.setCommand(command);
    return p.toBytes();
}

// A frame with a payload of n bytes and a good CRC, however long n is.
QByteArray frame(int n, quint8 type = PacketType::Answer, quint16 code = 1)
{
    // Ten header bytes: start byte 2, four of time, length low byte first, type, and a two-byte
    // code. The payload and a CRC over everything before it follow, so the frame is n + 12 bytes;
    // n = 0 gives the shortest, 12.
    QByteArray b(10, '\0');
    b[0] = 2;
    b[5] = char(n & 0xFF);
    b[6] = char(n >> 8);
    b[7] = char(type);
    b[8] = char(code & 0xFF);
    b[9] = char(code >> 8);
    b += QByteArray(n, '\x5a');
    const quint16 crc = crc16(b.constData(), int(b.size()));
    b += char(crc & 0xFF);
    b += char(crc >> 8);
    return b;
}

// A command whose payload can be made as long as a test wants, for probing the limit in
// setCommand().
class BigCommand : public Command
{
public:
    explicit BigCommand(int n) : Command(1), m_n(n) {}
    quint8 type() const override { return PacketType::Read; }
    QByteArray payload() const override { return QByteArray(m_n, 'x'); }

private:
    int m_n;
};

}  // namespace

class TestPacket : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void crcOfTheCheckString()
    {
        // The usual check value for the CRC with polynomial 0x1021 and start value 0xFFFF.
        QCOMPARE(crc16("123456789", 9), quint16(0x29B1));
    }

    // Against Python's binascii.crc_hqx, an implementation no one here wrote.
    void crcMatchesPython()
    {
        QByteArray data;
        // 37 is odd, so the pattern runs through the 256 byte values before it repeats, and 700
        // bytes cover them more than twice.
        for (int i = 0; i < 700; ++i)
            data += char((i * 37 + 11) & 0xFF);
        bool ok = false;
        const QByteArray out = TestSupport::runPython(
            QStringLiteral("import binascii,sys\n"
                           "d=sys.stdin.buffer.read()\n"
                           "print(' '.join('%d' % binascii.crc_hqx(d[:n], 0xFFFF)"
                           " for n in (0, 1, 10, 255, 700)))\n"),
            data, &ok);
        QVERIFY(ok);
        const QList<QByteArray> want = out.trimmed().split(' ');
        // The same lengths in the same order as in the Python line above. Length 0 leaves the
        // start value, 65535.
        const int lengths[] = {0, 1, 10, 255, 700};
        QCOMPARE(want.size(), 5);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(int(crc16(data.constData(), lengths[i])), want[i].toInt());
    }

    void packetsByteForByte_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QByteArray>("bytes");
        // Start 02, time 0, length 4, type 0, code 1, address lowest byte first, CRC 1d 56. The
        // length counts the payload alone, so the acknowledgement below has 0 there.
        QTest::newRow("status 0x12345678") << 0 << hex("02000000000400000100785634121d56");
        QTest::newRow("broadcast status") << 1 << hex("02000000000400000100ffffffff281f");
        QTest::newRow("connected read 1/7") << 2 << hex("0200000000050000030001000000075ec3");
        QTest::newRow("ack of code 2") << 3 << hex("020000000000000802" "0070f0");
    }

    void packetsByteForByte()
    {
        QFETCH(int, which);
        QFETCH(QByteArray, bytes);
        QByteArray got;
        switch (which) {
        case 0: got = built(GetStatusCommand(0x12345678)); break;
        case 1: got = built(GetStatusCommand(kBroadcastAddress)); break;
        case 2: got = built(GetConnectedParamsCommand(1, 7)); break;
        default: got = built(AckCommand(2)); break;
        }
        QCOMPARE(got.toHex(' '), bytes.toHex(' '));
    }

    void frameSearch_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("results");  // the codes allowed
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("total");
        const QByteArray good = built(GetStatusCommand(5));
        QTest::newRow("empty") << QByteArray() << QList<int>{1} << -1 << -1;
        QTest::newRow("no start byte") << hex("0011ff95") << QList<int>{1} << -1 << -1;
        QTest::newRow("junk, packet, more") << hex("ff0011") + good + hex("0203")
                                            << QList<int>{0} << 3 << int(good.size());
        // One byte less than the shortest possible packet; the code is the same 3 as for a packet
        // whose end has not arrived.
        QTest::newRow("11 bytes from the start") << hex("aa") + good.left(11) << QList<int>{3}
                                                 << -1 << -1;
        QTest::newRow("cut by one") << good.left(good.size() - 1) << QList<int>{3} << -1 << -1;
        // 1012 is the longest payload the search accepts; one more is refused although the CRC is
        // good.
        QTest::newRow("n = 1013") << frame(1013) << QList<int>{4} << -1 << -1;
        QByteArray flipped = good;
        // Index 11 is the second payload byte, past the ten of the header, so length and type stay
        // readable and the CRC alone fails.
        flipped[11] = char(flipped[11] ^ 0x10);
        QTest::newRow("payload bit flipped") << flipped << QList<int>{5} << -1 << -1;
        // The search does not move on to the second 0x02. Read one byte off, the length 04 00
        // becomes 00 04, which is 1024 instead of 4; which check refuses it first is left open.
        QTest::newRow("stray 0x02 first") << hex("02") + good << QList<int>{3, 4, 5} << -1 << -1;
        QTest::newRow("empty payload") << frame(0) << QList<int>{0} << 0 << 12;
    }

    void frameSearch()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, results);
        QFETCH(int, start);
        QFETCH(int, total);
        int at = -1;
        int length = -1;
        const int code = findPacket(bytes, &at, &length);
        QVERIFY2(results.contains(code), qPrintable(QString::number(code)));
        // The position and length are compared for a found packet alone; the -1 in the other rows
        // is a filler.
        if (code == 0) {
            QCOMPARE(at, start);
            QCOMPARE(length, total);
            Packet p;
            QCOMPARE(parsePacket(bytes, p), 0);
            QCOMPARE(p.version, quint8(2));
            // The body is type, code and payload. The nine bytes outside it are start, time (4),
            // length (2) and CRC (2): an empty payload gives 12 - 9 = 3.
            QCOMPARE(p.body.size(), total - 9);
        }
    }

    // A length the frame accepts but no record keeps: a bad packet, not an exception.
    void longFramesParseAsBadLength_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("1009") << 1009;
        QTest::newRow("1010") << 1010;
        QTest::newRow("1012") << 1012;
    }

    void longFramesParseAsBadLength()
    {
        QFETCH(int, n);
        const QByteArray bytes = frame(n);
        QCOMPARE(findPacket(bytes), 0);
        Packet p;
        int code = -1;
        try {
            code = parsePacket(bytes, p);
        } catch (...) {
            QFAIL("the parse threw");
        }
        // The search accepts payloads up to 1012 bytes, but parsing keeps at most 1009.
        // parsePacket() reports the difference as code 3, while fromBytes() throws for the same
        // bytes.
        QCOMPARE(code, n <= 1009 ? 0 : 3);
        if (n > 1009)
            QVERIFY_THROWS_EXCEPTION(CodeException, Packet::fromBytes(bytes));
    }

    void bodyLimit()
    {
        Packet p;
        p.setCommand(BigCommand(1007));
        QCOMPARE(p.body.size(), 1012);
        const QByteArray before = p.body;
        try {
            p.setCommand(BigCommand(1008));
            QFAIL("no throw");
        } catch (const CodeException& e) {
            QCOMPARE(e.code, 3);
            QCOMPARE(e.message(), QStringLiteral("invalid data length"));
        }
        // A refused command must leave the packet as it was, still holding the earlier one.
        QCOMPARE(p.body, before);
        QVERIFY(Packet().toBytes().isEmpty());
    }

    void errorTexts()
    {
        QVERIFY(packetErrorText(0).isEmpty());
        QCOMPARE(packetErrorText(7), QStringLiteral("unknown error (code 7)"));
        QCOMPARE(packetErrorText(5), QStringLiteral("invalid packet CRC"));
    }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("result");  // class, "none" or the exception
        // A body starts with the type and the two-byte code, low byte first: 08 02 00 is type 8,
        // code 2.
        QTest::newRow("ack") << hex("080200") << "ack 2";
        QTest::newRow("ack with a fourth byte") << hex("08020000") << "length";
        QTest::newRow("two bytes") << hex("0802") << "length";
        QTest::newRow("status of 13 bytes") << hex("0e0100") + QByteArray(13, 0) << "length";
        QTest::newRow("status of 14 bytes") << hex("0e0100") + QByteArray(14, 0) << "status";
        // Type 0x0e with a code that has no answer class gives a null pointer, unlike an unknown
        // type, which throws.
        QTest::newRow("code 4") << hex("0e0400") + QByteArray(13, 0) << "none";
        QTest::newRow("network of 22 bytes") << hex("0e0200") + QByteArray(22, 0) << "network";
        QTest::newRow("network of 23 bytes") << hex("0e0200") + QByteArray(23, 0) << "length";
        QTest::newRow("connected, 12 bytes") << hex("0e0300") + QByteArray(12, 0) << "length";
        QTest::newRow("connected, 13 bytes") << hex("0e0300") + QByteArray(13, 0) << "connected";
        QTest::newRow("type 9") << hex("090100") << "type";
        // A refusal is four bytes: type, code, error. 0f 03 00 30 gives type 15 and error 48.
        QTest::newRow("read refusal") << hex("0f030030") << "nack 15 48";
        QTest::newRow("write refusal") << hex("1f020007") << "nack 31 7";
        QTest::newRow("refusal of 5 bytes") << hex("0f03003000") << "length";
    }

    void answers()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, result);
        QString got;
        try {
            std::unique_ptr<Command> answer = answerFromBody(body);
            if (!answer)
                got = QStringLiteral("none");
            else if (answer->type() == PacketType::Ack)
                got = QStringLiteral("ack %1").arg(answer->code);
            else if (isNack(answer->type()))
                got = QStringLiteral("nack %1 %2")
                          .arg(answer->type())
                          .arg(static_cast<NackCommand*>(answer.get())->error());
            else if (dynamic_cast<GetStatusAnswer*>(answer.get()))
                got = QStringLiteral("status");
            else if (dynamic_cast<GetNetworkParamsAnswer*>(answer.get()))
                got = QStringLiteral("network");
            else if (dynamic_cast<GetConnectedParamsAnswer*>(answer.get()))
                got = QStringLiteral("connected");
        } catch (const CommandLengthException&) {
            got = QStringLiteral("length");
        } catch (const CommandTypeException&) {
            got = QStringLiteral("type");
        }
        QCOMPARE(got, result);
    }

    void readers()
    {
        const GetStatusAnswer status(hex("78563412" "0300" "00000000" "0500" "0000"));
        QCOMPARE(status.address(), 0x12345678u);
        QCOMPARE(status.boardKind(), quint16(3));
        QCOMPARE(status.portMask(), quint16(5));
        // One byte short of 14: the readers return 0 and do not pick out the fields that did
        // arrive.
        const GetStatusAnswer shortStatus(hex("78563412030000000000050000"));
        QCOMPARE(shortStatus.address(), 0u);
        QCOMPARE(shortStatus.portMask(), quint16(0));
        const GetNetworkParamsAnswer network(hex("01000000" "0a01a8c0" "00ffffff" "0101a8c0"
                                                 "001122334455"));
        // The MAC is read in the order it arrives, first byte highest, unlike the IP addresses,
        // where 0a 01 a8 c0 is 192.168.1.10.
        QCOMPARE(network.macAddress(), Q_UINT64_C(0x001122334455));
        QCOMPARE(network.ipAddress(), IpAddr(192, 168, 1, 10).value());
        QCOMPARE(network.gateway(), IpAddr(192, 168, 1, 1).value());
        const GetConnectedParamsAnswer connected(hex("01000000" "4d000000" "0100" "0600"
                                                     "00052f000000"));
        QCOMPARE(connected.serial(), 77u);
        QCOMPARE(connected.paramsData(), hex("00052f000000"));
        QCOMPARE(GetConnectedParamsAnswer(hex("0100000002")).serial(), 0u);
    }

    void requests()
    {
        QCOMPARE(GetConnectedParamsCommand(1, 7).payload(), hex("0100000007"));
        SetNetworkParamsCommand write;
        write.setAddress(5);
        write.setIpAddress(IpAddr(192, 168, 1, 10).value());
        write.setSubnetMask(IpAddr(255, 255, 255, 0).value());
        write.setGateway(IpAddr(192, 168, 1, 1).value());
        QCOMPARE(write.payload().toHex(), QByteArray("05000000" "0a01a8c0" "00ffffff" "0101a8c0"));
        SetConnectedParamsCommand board(0x01020304, 3);
        board.setParams(77, BoardKind::RfOutput, hex("00052f000000"));
        // Address, port 3, then serial 77 (4d), kind 1, and the record length 6 in two bytes ahead
        // of the record.
        QCOMPARE(board.payload().toHex(),
                 QByteArray("04030201" "03" "4d000000" "0100" "0600" "00052f000000"));
    }

    // The length field has 16 bits: more would go out cut, so it is refused before sending.
    void connectedWriteOverLengthRefused()
    {
        SetConnectedParamsCommand board(1, 0);
        try {
            // 65536 is 0x10000 and would be cut to 0 in 16 bits.
            board.setParams(77, 1, QByteArray(65536, 'x'));
            QFAIL("no throw");
        } catch (const CodeException& e) {
            QCOMPARE(e.code, 3);
            QCOMPARE(e.message(), QStringLiteral("invalid data length"));
        }
        // The fixed part alone: address 4, port 1, serial 4, kind 2, length 2. The refused record
        // added nothing.
        QCOMPARE(board.payload().size(), 13);
    }

    void nackTexts_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("0x03") << 0x03 << QStringLiteral("Неверная контрольная сумма");
        QTest::newRow("0x18") << 0x18 << QStringLiteral("Неизвестная команда");
        QTest::newRow("0x30") << 0x30 << QStringLiteral("Попытка доступа к запрещённому элементу");
        QTest::newRow("0x50") << 0x50 << QStringLiteral("Неверный параметр");
        // A code without its own text is shown as two lowercase hex digits, with a leading zero
        // when needed.
        QTest::newRow("0x07") << 0x07 << QStringLiteral("Ошибка 0x07");
        QTest::newRow("0xab") << 0xab << QStringLiteral("Ошибка 0xab");
    }

    void nackTexts()
    {
        QFETCH(int, error);
        QFETCH(QString, text);
        QCOMPARE(Strings::nackText(quint8(error)), text);
    }

    void boardKinds()
    {
        // Values outside the known ones map to Unknown or 0, whichever way the lookup goes, and do
        // not throw.
        QCOMPARE(normalBoardKind(9), BoardKind::Unknown);
        QCOMPARE(normalBoardKind(2), quint16(2));
        QCOMPARE(boardKindOfHardwareType(1409), quint16(2));
        QCOMPARE(boardKindOfHardwareType(321), BoardKind::Unknown);
        QCOMPARE(hardwareTypeOfBoardKind(9), 0);
    }

    void rfRecord()
    {
        RfOutputBoardRecord r;
        QVERIFY(RfOutputBoardRecord::decode(hex("00052f000000"), r));
        QCOMPARE(r.outputEnable, quint8(5));
        QCOMPARE(r.outputAtten, quint16(47));
        QCOMPARE(r.encode(), hex("00052f000000"));
        QVERIFY(!RfOutputBoardRecord::decode(hex("00052f0000"), r));
        RfOutputBoardIoParams params;
        params.setRecord(r);
        RfOutputBoardIoParams copy(params);
        QVERIFY(copy == params);
        // The same name that copySettingsNode() is asked for in the board tests, so the two must
        // stay equal.
        QCOMPARE(QByteArray(params.typeId()), QByteArray("rf_output_params"));
    }

    void sweepRecord()
    {
        // Nineteen bytes: alarm, frequency, enable, range, step, dwell, algorithm. f0 7e 0e 00 is
        // 950000 and c8 00 00 00 is 200.
        const QByteArray bytes = hex("01" "f07e0e00" "01" "64000000" "32000000" "c8000000" "02");
        SweepOscillatorBoardRecord r;
        QVERIFY(SweepOscillatorBoardRecord::decode(bytes, r));
        QCOMPARE(r.alarm, quint8(1));
        QCOMPARE(r.frequency, 950000u);
        QCOMPARE(r.dwell, 200u);
        QCOMPARE(r.algorithm, quint8(2));
        // The alarm is the board's to report: written as 0.
        QCOMPARE(r.encode(), QByteArray(1, '\0') + bytes.mid(1));
        QVERIFY(!SweepOscillatorBoardRecord::decode(bytes.left(18), r));
        SweepOscillatorBoardIoParams params;
        params.setRecord(r);
        QCOMPARE(params.record().encode(), r.encode());
    }
};

QTEST_MAIN(TestPacket)
#include "test_packet.moc"
