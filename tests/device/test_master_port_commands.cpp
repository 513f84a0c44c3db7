/*
 * Checks the bytes that port commands 702 to 710 send and how their replies are parsed, with no
 * device or transport involved. Requests are compared with hand-written payloads. For replies, a
 * test puts the answer into nextReply of a RecordingProcessor, runs the command through the base
 * class's executeRead and looks at what the command holds afterwards. Refusals are expected as a
 * CodeException, and a rate that is out of range must be refused before anything is sent.
 */
#include <QtTest>

#include "core/error_codes.h"
#include "core/exception.h"
#include "device/commands/device_command_processor.h"
#include "device/commands/master_port_commands.h"

namespace {

// Answers every command with a fixed reply and records what was sent.
class RecordingProcessor : public DeviceCommandProcessor
{
public:
    // executeWrite and executeRead of the base class end up here, which is how a test sees the
    // code and payload of a command. The result is always 0, so an exception in these tests comes
    // from the command's own checks and not from a failed transfer.
    int execute(int code, const QByteArray& payload, ReplyKind kind, QByteArray& reply,
                QString&) override
    {
        codes << code;
        payloads << payload;
        kinds << int(kind);
        // The reply is not used up: it stays for the next command until the test sets or clears
        // it.
        reply = nextReply;
        return 0;
    }
    int open(bool, QString&) override { return 0; }
    void close(bool) override {}
    bool isOpen() const override { return true; }
    bool isApplicationOpen() const override { return true; }

    // The three lists grow together, one entry per execute call, so one index describes one
    // command in all of them.
    QList<int> codes;
    QList<QByteArray> payloads;
    QList<int> kinds;
    QByteArray nextReply;
};

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

}  // namespace

class TestMasterPortCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void payloads_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("payload");
        // Numbers go out high byte first. After 4A come port 02, flag 01, the value 01F4 = 500 and
        // the rate in three bytes, 01C200 = 115200. The value precedes the rate here, although the
        // constructor takes the rate first.
        QTest::newRow("702 port 2 115200 value 500") << 0 << 702 << hex("4A020101F401C200");
        QTest::newRow("702 flag clear, max rate") << 1 << 702 << hex("4A05000000FFFFFF");
        QTest::newRow("703 port 7") << 2 << 703 << hex("07");
        QTest::newRow("704 port 0 flag 1 500 ms") << 3 << 704 << hex("4A000101F4");
        QTest::newRow("705 port 3 \"0\"") << 4 << 705 << hex("0330");
        // The maximum takes two bytes after the port: 1000 hex is 4096.
        QTest::newRow("706 port 1 max 4096") << 5 << 706 << hex("011000");
        QTest::newRow("707") << 6 << 707 << QByteArray();
        QTest::newRow("708") << 7 << 708 << QByteArray();
        QTest::newRow("709 port 15") << 8 << 709 << hex("0F");
        QTest::newRow("710 port 4") << 9 << 710 << hex("044B0102");
    }
    void payloads()
    {
        QFETCH(int, which);
        QFETCH(int, code);
        QFETCH(QByteArray, payload);
        // Declared before cmd so that it is destroyed after the command that keeps a pointer to
        // it.
        QByteArray target;
        std::unique_ptr<DeviceCommand> cmd;
        // A new row needs a new case here as well: without one cmd stays null and the checks below
        // dereference it.
        switch (which) {
        case 0: cmd.reset(new MasterSetParamsCmd(2, 115200, true, 500)); break;
        case 1: cmd.reset(new MasterSetParamsCmd(5, 0xFFFFFF, false, 0)); break;
        case 2: cmd.reset(new MasterSelectPortCmd(7)); break;
        case 3: cmd.reset(new MasterRebootSlaveCmd(0, true, 500)); break;
        case 4: cmd.reset(new MasterWriteRawCmd(3, QByteArray("0"))); break;
        case 5: cmd.reset(new MasterReadRawCmd(1, 4096)); break;
        case 6: cmd.reset(new MasterGetPortCountCmd); break;
        case 7: cmd.reset(new MasterGetUserDataSizeCmd); break;
        case 8: cmd.reset(new MasterGetUserDataCmd(15, &target)); break;
        case 9: cmd.reset(new MasterSetUserDataCmd(4, hex("4B0102"))); break;
        }
        QCOMPARE(cmd->code, code);
        QCOMPARE(int(cmd->kind), 3);
        QCOMPARE(cmd->request().toHex(), payload.toHex());
        // The request is the same every time it is asked for.
        QCOMPARE(cmd->request(), cmd->request());
    }

    void rate_beyond_24_bits_refused()
    {
        RecordingProcessor p;
        // The rate field has three bytes. 1 << 24 is 16777216 and needs a 25th bit; one less,
        // 16777215, is the largest rate that fits.
        MasterSetParamsCmd tooFast(0, 1u << 24, true, 0);
        QVERIFY(!tooFast.isValid());
        try {
            p.executeWrite(tooFast);
            QFAIL("no exception");
        } catch (const CodeException& e) {
            QCOMPARE(e.code, hek_err::BAD_ARGUMENT);
            QCOMPARE(e.message(), QString::fromUtf8("Неверные параметры функции"));
        }
        // An empty list shows that the refusal came before execute, so no cut-off rate went out.
        QVERIFY(p.codes.isEmpty());
        MasterSetParamsCmd fits(0, (1u << 24) - 1, true, 0);
        QVERIFY(fits.isValid());
        p.executeWrite(fits);
        QCOMPARE(p.codes, QList<int>{702});
    }

    void read_raw_replies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("bad");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray() << false << 0 << QByteArray();
        // One byte cannot hold the two-byte status, so the reply is refused. Status 0 and no data
        // are expected even though the command held status 7 and AABB before: a refused reply must
        // not leave old values behind.
        QTest::newRow("1 byte") << hex("00") << true << 0 << QByteArray();
        QTest::newRow("status only") << hex("0001") << false << 1 << QByteArray();
        QTest::newRow("status and bytes") << hex("0000414243") << false << 0 << QByteArray("ABC");
        // The first two bytes are the status, high byte first, and the rest is data: 12 34 gives
        // 0x1234 and leaves FF.
        QTest::newRow("status 0x1234") << hex("1234FF") << false << 0x1234 << hex("FF");
    }
    void read_raw_replies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, bad);
        QFETCH(int, status);
        QFETCH(QByteArray, data);
        RecordingProcessor p;
        MasterReadRawCmd cmd(2, 256);
        // Left over from an earlier poll: every reply replaces it.
        cmd.parseReply(hex("0007AABB"));
        // The empty row starts from a reset command, so its status 0 and empty data do not depend
        // on what an empty reply does to older values.
        if (reply.isEmpty())
            cmd.reset();
        p.nextReply = reply;
        try {
            p.executeRead(cmd);
            QVERIFY(!bad);
        } catch (const CodeException& e) {
            QVERIFY(bad);
            QCOMPARE(e.code, 0x1F40033);
            QCOMPARE(e.message(), QString::fromUtf8("Недопустимый ответ от устройства"));
        }
        QCOMPARE(int(cmd.status()), status);
        QCOMPARE(cmd.data(), data);
    }

    void port_count_replies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("count");
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("one byte") << hex("06") << 6;
        // Only the first byte counts: 10 hex is 16, and 02 and 03 are ignored.
        QTest::newRow("three bytes") << hex("100203") << 16;
    }
    void port_count_replies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, count);
        RecordingProcessor p;
        p.nextReply = reply;
        MasterGetPortCountCmd cmd;
        p.executeRead(cmd);
        QCOMPARE(int(cmd.count()), count);
    }

    void user_data_size_replies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("bad");
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << QByteArray() << false << 0;
        QTest::newRow("1 byte") << hex("01") << true << 0;
        QTest::newRow("2 bytes") << hex("0100") << false << 256;
        // A size reply has exactly two bytes or none. Unlike the port count, a longer reply is
        // refused and not cut.
        QTest::newRow("3 bytes") << hex("010000") << true << 0;
    }
    void user_data_size_replies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, bad);
        QFETCH(int, size);
        RecordingProcessor p;
        p.nextReply = reply;
        MasterGetUserDataSizeCmd cmd;
        // Noted in a flag so that the size is checked after a refusal too, where it must be 0.
        bool thrown = false;
        try {
            p.executeRead(cmd);
        } catch (const CodeException& e) {
            thrown = true;
            QCOMPARE(e.code, 0x1F40033);
        }
        QCOMPARE(thrown, bad);
        QCOMPARE(int(cmd.size()), size);
    }

    void user_data_reply_goes_to_target()
    {
        RecordingProcessor p;
        QByteArray target("old");
        MasterGetUserDataCmd cmd(1, &target);
        p.nextReply = hex("4B03010203");
        p.executeRead(cmd);
        // The whole reply is stored, leading 4B included, and replaces the old content instead of
        // being appended to it.
        QCOMPARE(target, hex("4B03010203"));
        // An empty reply leaves the target as it was.
        QByteArray untouched;
        MasterGetUserDataCmd empty(1, &untouched);
        p.nextReply.clear();
        p.executeRead(empty);
        QVERIFY(untouched.isEmpty());
    }

    void write_raw_helper()
    {
        RecordingProcessor p;
        masterWriteRaw(p, 5, QByteArray("1\r"));
        QCOMPARE(p.codes, QList<int>{705});
        // The port byte comes first, then the text unchanged: "1" is 31 and the carriage return is
        // 0D.
        QCOMPARE(p.payloads.first(), hex("05310D"));
    }
};

// Runs the tests without a GUI application. The moc include after it is needed because the
// Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestMasterPortCommands)
#include "test_master_port_commands.moc"
