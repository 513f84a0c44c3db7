// The status reply of an input port (command 31), unpacked from replies packed by Python's
// struct from the byte table.

#include <QtTest>

#include "support/pyrun.h"

#include "core/error_codes.h"
#include "core/exception.h"
#include "streamer/protocol_params_registration.h"
#include "streamer/receiving/receiving_status.h"

class TestReceivingStatus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerProtocolParams(); }

    void reply_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<uint>("ppf");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<uint>("time");
        QTest::addColumn<uint>("frames");
        const int bad = hek_err::BAD_REPLY;
        // The format '>BBBBII' is big-endian without padding: four single bytes and two 32-bit
        // numbers, 12 bytes in all. They are port, flags, protocol, packets per frame, time and
        // frame count. The time 4000000000 is above 2147483647, so it would turn negative if it
        // were read as signed.
        QTest::newRow("12 bytes") << 0 << "struct.pack('>BBBBII', 0, 3, 1, 5, 4000000000, 100)" << 0 << 1 << 5u
                                  << true << 4000000000u << 100u;
        // The flags byte is 2 here and the flag is false, while 3 in the row above gives true:
        // only the lowest bit counts.
        QTest::newRow("more bytes ignored") << 1 << "struct.pack('>BBBBII', 1, 2, 3, 7, 1000, 9) + b'xyz'" << 0
                                            << 3 << 7u << false << 1000u << 9u;
        QTest::newRow("0 packets per frame") << 0 << "struct.pack('>BBBBII', 0, 0, 2, 0, 1, 1)" << 0 << 2 << 7u
                                             << false << 1u << 1u;
        QTest::newRow("8 packets per frame") << 0 << "struct.pack('>BBBBII', 0, 0, 2, 8, 1, 1)" << 0 << 2 << 7u
                                             << false << 1u << 1u;
        QTest::newRow("11 bytes") << 0 << "struct.pack('>BBBBII', 0, 0, 2, 7, 1, 1)[:11]" << bad << 0 << 0u
                                  << false << 0u << 0u;
        // The reply names port 1 but port 0 was asked, so it is rejected although its length is
        // right.
        QTest::newRow("another port") << 0 << "struct.pack('>BBBBII', 1, 0, 2, 7, 1, 1)" << bad << 0 << 0u
                                      << false << 0u << 0u;
        QTest::newRow("empty") << 0 << "b''" << bad << 0 << 0u << false << 0u << 0u;
    }

    void reply()
    {
        QFETCH(int, port);
        QFETCH(QString, reply);
        QFETCH(int, code);
        QFETCH(int, protocol);
        QFETCH(uint, ppf);
        QFETCH(bool, flag);
        QFETCH(uint, time);
        QFETCH(uint, frames);
        bool ok = false;
        // The row's Python expression is put into a small script that prints the bytes as hex,
        // which keeps binary data out of the text output.
        const QByteArray bytes = QByteArray::fromHex(TestSupport::runPython(
            QStringLiteral("import struct, sys\nsys.stdout.write((%1).hex())").arg(reply), {}, &ok));
        // Needed because a failed script and the row "empty" would both yield no bytes.
        QVERIFY(ok);
        Receiving::ReceivingStatusCmd command{quint8(port)};
        QVERIFY(command.requiresData());
        QCOMPARE(command.request(), QByteArray(1, char(port)));
        // Stays 0 if parseReply() doesn't throw, so rows with and without an error share one
        // comparison.
        int got = 0;
        try {
            command.parseReply(bytes);
        } catch (const CodeException& e) {
            got = e.code;
        }
        QCOMPARE(got, code);
        // After a rejected reply the state isn't looked at; the remaining columns of those rows
        // are fillers.
        if (code)
            return;
        const Receiving::ReceivingState s = command.state();
        QCOMPARE(s.protocol.id(), protocol);
        QCOMPARE(s.packetsPerFrame.value(), ppf);
        QCOMPARE(s.flag, flag);
        QCOMPARE(s.avgBitrate.value(), 0u);
        QCOMPARE(command.timeStamp, time);
        QCOMPARE(command.frameCount, frames);
        QCOMPARE(s.isComplete(), true);
    }

    void defaults()
    {
        const Receiving::ReceivingState s;
        QCOMPARE(s.protocol.id(), 0);
        QCOMPARE(s.packetsPerFrame.value(), 7u);
        QVERIFY(s.isComplete());
        QVERIFY(!s.receives());
        // Protocol 0 counts as complete though nothing is received, whereas an id that isn't
        // known, such as 9, makes the state incomplete.
        Receiving::ReceivingState unknown;
        unknown.protocol.setId(9);
        QVERIFY(!unknown.isComplete());
    }
};

QTEST_MAIN(TestReceivingStatus)
#include "test_receiving_status.moc"
