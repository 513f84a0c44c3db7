// Protocol V2 over a stream link (TCP, a serial line): a read may bring part of a packet, or a
// packet and the start of the next. The packets are built by the simulator's Python code.
#include <QtTest>

#include <deque>

#include "core/error_codes.h"
#include "device/io/device_io.h"
#include "device/io/sleep.h"
#include "support/pyrun.h"
#include "tesk/protocol/tesk_packet.h"
#include "tesk/protocol/tesk_protocol.h"

using namespace Tesk;

namespace {

constexpr quint32 kSerial = 0x5001;

// A stream that hands out the given pieces, one a read; then time-outs on the device clock.
class PiecesIo : public DeviceIo
{
public:
    explicit PiecesIo(const QList<QByteArray>& pieces) : m_pieces(pieces.begin(), pieces.end()) {}
    QString description() const override { return QStringLiteral("pieces"); }
    IoParamMap params() const override { return {}; }
    QByteArray written() const { return m_written; }

protected:
    int openImpl(QString&) override { return 0; }
    void closeImpl() override {}
    int readImpl(char* buffer, int maxCount, int& code, QString&) override
    {
        if (m_pieces.empty()) {
            sleepMs(readWaitMs(1000));
            code = hek_err::REPLY_TIMEOUT;
            return -1;
        }
        QByteArray piece = m_pieces.front();
        m_pieces.pop_front();
        if (piece.size() > maxCount) {
            m_pieces.push_front(piece.mid(maxCount));
            piece.truncate(maxCount);
        }
        memcpy(buffer, piece.constData(), size_t(piece.size()));
        code = 0;
        return int(piece.size());
    }
    int writeImpl(const char* data, int count, int& code, QString&) override
    {
        m_written.append(data, count);
        code = 0;
        return count;
    }

private:
    std::deque<QByteArray> m_pieces;
    QByteArray m_written;
};

// The unit's status answer (mask 0x0005) and a network answer, as the simulator sends them.
QList<QByteArray> simulatorPackets()
{
    bool ok = false;
    const QByteArray out = TestSupport::runPython(QStringLiteral(
        "import struct, sys\n"
        "from devsim.tesk_unit import packet\n"
        "print(packet(14, 1, struct.pack('<IH4xH2x', %1, 3, 5), 77).hex())\n"
        "print(packet(14, 2, bytes(22)).hex())\n").arg(kSerial), {}, &ok);
    if (!ok)
        return {};
    QList<QByteArray> packets;
    for (const QByteArray& line : out.split('\n'))
        if (!line.trimmed().isEmpty())
            packets << QByteArray::fromHex(line.trimmed());
    return packets;
}

}  // namespace

class TestStreamLink : public QObject
{
    Q_OBJECT

    QByteArray m_status;
    QByteArray m_network;

    // The status read over a link that delivers these pieces.
    quint16 readMask(const QList<QByteArray>& pieces, int* code = nullptr)
    {
        ManualDeviceClock clock;
        ScopedDeviceClock scoped(&clock);
        auto* io = new PiecesIo(pieces);
        QSharedPointer<DeviceIo> link(io);
        QString error;
        if (link->open(error) != 0)
            return 0;
        DeviceProtocolV2 protocol(link, kSerial);
        std::unique_ptr<Command> answer;
        const int c = protocol.execute(GetStatusCommand(kSerial), DeviceProtocolV2::AwaitAnswer,
                                       answer, error);
        if (code)
            *code = c;
        const auto* status = dynamic_cast<const GetStatusAnswer*>(answer.get());
        return status ? status->portMask() : 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QList<QByteArray> packets = simulatorPackets();
        QCOMPARE(packets.size(), 2);
        m_status = packets[0];
        m_network = packets[1];
        QCOMPARE(m_status.size(), 14 + 12);
    }

    // A packet split at every byte boundary, alone or after noise, a stray start byte or
    // another answer.
    void splitAnywhere_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("cut");
        const QList<QPair<const char*, QByteArray>> heads{
            {"alone", {}},
            {"after noise", QByteArray::fromHex("95110700ff")},
            {"after a stray start byte", QByteArray::fromHex("02")},
            {"after another answer", m_network}};
        for (const auto& head : heads)
            for (int cut = 1; cut < m_status.size(); ++cut)
                QTest::addRow("%s, cut at %d", head.first, cut) << head.second << cut;
    }

    void splitAnywhere()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, cut);
        const QByteArray stream = before + m_status;
        const int at = int(before.size()) + cut;
        int code = -1;
        QCOMPARE(readMask({stream.left(at), stream.mid(at)}, &code), quint16(5));
        QCOMPARE(code, 0);
    }

    // One byte a read, and the two answers in one read with the wanted one second.
    void byteByByteAndTwoInOne()
    {
        QList<QByteArray> bytes;
        for (char c : m_status)
            bytes << QByteArray(1, c);
        QCOMPARE(readMask(bytes), quint16(5));
        QCOMPARE(readMask({m_network + m_status}), quint16(5));
    }

    // Answers of a unit already listed, then more forged units than a pass keeps: the unit
    // once, then forged ones up to the bound.
    void floodOfStatusAnswers()
    {
        constexpr int kForged = 3 * DeviceProtocolV2::MaxUnitsPerPass;
        bool ok = false;
        const QByteArray out = TestSupport::runPython(QStringLiteral(
            "import struct\n"
            "from devsim.tesk_unit import packet\n"
            "print(''.join(packet(14, 1, struct.pack('<IH4xH2x', 0x100000 + i, 1, 0)).hex()\n"
            "              for i in range(%1)))\n").arg(kForged), {}, &ok);
        QVERIFY(ok);
        const QByteArray forged = QByteArray::fromHex(out.trimmed());
        QCOMPARE(forged.size(), kForged * m_status.size());
        QList<QByteArray> pieces;
        for (int i = 0; i < 100; ++i)
            pieces << m_status;
        for (int i = 0; i < kForged; ++i)
            pieces << forged.mid(i * m_status.size(), m_status.size());
        ManualDeviceClock clock;
        ScopedDeviceClock scoped(&clock);
        QSharedPointer<DeviceIo> link(new PiecesIo(pieces));
        QString error;
        QCOMPARE(link->open(error), 0);
        DeviceProtocolV2 protocol(link, kBroadcastAddress);
        const auto answers = protocol.collectAnswers(1000);
        QCOMPARE(int(answers.size()), DeviceProtocolV2::MaxUnitsPerPass);
        QCOMPARE(answers.front()->address(), kSerial);
        for (int i = 1; i < int(answers.size()); ++i)
            QCOMPARE(answers[size_t(i)]->address(), quint32(0x100000 + i - 1));
    }

    // A packet that never completes is a time-out, not a half-read answer.
    void incompleteIsTimeOut()
    {
        int code = 0;
        QCOMPARE(readMask({m_status.left(m_status.size() - 1)}, &code), quint16(0));
        QCOMPARE(code, hek_err::REPLY_TIMEOUT);
    }

    // The gathered bytes: packets taken whole and in order, a damaged frame skipped, noise
    // never kept past its bound.
    void packetStream()
    {
        PacketStream stream;
        QByteArray damaged = m_network;
        damaged[12] = char(damaged[12] ^ 0x40);
        const QByteArray all = damaged + m_network + m_status;
        stream.append(all.constData(), int(all.size()));
        Packet packet;
        QVERIFY(stream.take(packet));
        QCOMPARE(packet.body.mid(Packet::BodyCodeOffset, 1), QByteArray(1, '\x02'));
        QVERIFY(stream.take(packet));
        QCOMPARE(packet.body.mid(Packet::BodyCodeOffset, 1), QByteArray(1, '\x01'));
        QCOMPARE(packet.time, quint32(77));
        QVERIFY(!stream.take(packet));
        QCOMPARE(stream.pendingSize(), 0);
        const QByteArray noise(5000, '\x02');
        stream.append(noise.constData(), int(noise.size()));
        QVERIFY(stream.pendingSize() <= PacketStream::MaxPending);
        QVERIFY(!stream.take(packet));
    }
};

QTEST_GUILESS_MAIN(TestStreamLink)
#include "test_stream_link.moc"
