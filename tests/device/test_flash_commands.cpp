// Reserved memory, flash and restart commands against the simulator's flash image; requests are
// checked against Python's struct, checksums against python3-crcmod.

#include "payload_session.h"
#include "support/devsim.h"

#include "core/error_codes.h"
#include "device/commands/flash_commands.h"
#include "device/io/sleep.h"

#include <QtTest>

using PayloadTest::py;
using PayloadTest::pyText;

namespace {

// The text shared by replies whose length or contents are refused. Command 203 reports a wrong
// length with a text of its own, see readLengths_data.
const QString kBadReply = QString::fromUtf8("Недопустимый ответ от устройства");

// The guard word and the fields, as Python packs them.
QByteArray guarded(const QString& fields = {})
{
    // The fields are pasted in as Python source, so they have to begin with "+". guarded("+
    // struct.pack('>I', 8192)") gives the eight bytes 5A A5 C3 3C 00 00 20 00.
    return py(QStringLiteral("struct.pack('>I', 0x5AA5C33C)%1").arg(fields));
}

// A flash-information block made by Python: size, sectors, then the regions given.
QByteArray infoBlock(const QString& size, const QString& sectors, const QString& count,
                     const QString& regions)
{
    // The block is always 212 bytes: 16 of numbers, 40 of text, 24 zeros, the region count, and 16
    // region slots of 8 bytes, with unused slots zeroed. The count is a separate argument, so a
    // row can claim more or fewer regions than it supplies. No more than 16 regions may be given,
    // as bytes() rejects a negative length.
    return py(QStringLiteral("(lambda r: struct.pack('>IIIHH', %1, %2, 0, 1, 2) + b'A' * 40 + "
                             "bytes(24) + struct.pack('>I', %3) + b''.join(struct.pack('>II', *x) "
                             "for x in r) + bytes(8 * (16 - len(r))))(%4)")
                  .arg(size, sectors, count, regions));
}

}  // namespace

// One session with its simulator serves all tests. Before each row it is cleaned and given a flash
// image of 3 * 4096 + 100 = 12388 bytes, a size that is no multiple of 4096.
class TestFlashCommands : public QObject
{
    Q_OBJECT

    PayloadTest::Session s;

private slots:
    void initTestCase() { QVERIFY(s.start()); }
    void init()
    {
        QVERIFY(s.clean());
        QVERIFY(s.sim.commandOk({{"cmd", "flash"}, {"size", 3 * 4096 + 100}, {"seed", 3}}));
    }

    void guardedRequests();
    void flashInfo_data();
    void flashInfo();
    void flashInfoDefaults();
    void readLengths_data();
    void readLengths();
    void readFlashTimeOut();
    void checksumsInPieces();
    void wordReplies_data();
    void wordReplies();
    void memoryRoundTrip();
    void reboot_data();
    void reboot();
};

// Each command is sent for real and the payload the simulator logged is compared with Python's
// packing, so a request can be checked even when the command itself is refused.
void TestFlashCommands::guardedRequests()
{
    QString error;
    uint32_t word = 0;
    // The allocation comes first because the copy and the block write further down need reserved
    // memory to work on. The reply's word is the reserved size.
    QCOMPARE(devCmdAllocateMemory(s.protocol.get(), 8192, error, &word), 0);
    QCOMPARE(word, 8192u);
    QCOMPARE(s.lastPayload(180), guarded("+ struct.pack('>I', 8192)"));
    // The flag travels as a whole word: true becomes 0xFFFFFFFF and false becomes 0, as the two
    // calls show.
    QCOMPARE(devCmdWriteFlash(s.protocol.get(), 0x11223344, 0x30000, 0, 0, true, error),
             int(hek_err::BAD_COMMAND_PARAMS));  // the simulator's checksum test refuses it
    QCOMPARE(s.lastPayload(202),
             guarded("+ struct.pack('>IIIII', 0x11223344, 0x30000, 0, 0, 0xFFFFFFFF)"));
    QVERIFY(s.lastPayload(202).endsWith(QByteArray(4, '\xff')));
    // The result is ignored here, since this call is made just for the request it sends.
    devCmdWriteFlash(s.protocol.get(), 1, 2, 3, 4, false, error);
    QCOMPARE(s.lastPayload(202), guarded("+ struct.pack('>IIIII', 1, 2, 3, 4, 0)"));
    QCOMPARE(devCmdCopyFlashToMemory(s.protocol.get(), 0, 0, 100, error), 0);
    QCOMPARE(s.lastPayload(201), guarded("+ struct.pack('>III', 0, 0, 100)"));
    QCOMPARE(devCmdWriteMemoryBlock(s.protocol.get(), 7, "abc", error), 0);
    QCOMPARE(s.lastPayload(181), guarded("+ struct.pack('>I', 7) + b'abc'"));
    // These four requests carry the guard word and nothing else. 207 has to come before 208,
    // because the check after the loop expects the flash to be closed again.
    for (int code : {190, 205, 207, 208}) {
        const int r = code == 190   ? devCmdCommand190(s.protocol.get(), error)
                      : code == 205 ? devCmdCommand205(s.protocol.get(), error)
                                    : devCmdFlashAccess(s.protocol.get(), code == 207, error);
        QCOMPARE(r, 0);
        QCOMPARE(s.lastPayload(code), guarded());
    }
    QCOMPARE(s.state().value("flash_access").toBool(), false);
}

void TestFlashCommands::flashInfo_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("code");
    QTest::addColumn<uint>("size");
    // The sums agree: 4 * 4096 + 2 * 2048 = 20480 bytes, and 4 + 2 = 6 sectors. The rows below
    // depart from this in one respect at a time.
    const QByteArray good = infoBlock("20480", "6", "2", "[(4, 4096), (2, 2048)]");
    QTest::newRow("two regions") << good << 0 << 20480u;
    // One byte less and one byte more than the 212 of a full block are both refused: the length
    // has to match exactly.
    QTest::newRow("211 bytes") << good.left(211) << int(hek_err::UNSPECIFIED) << 0u;
    QTest::newRow("213 bytes") << good + '\0' << int(hek_err::UNSPECIFIED) << 0u;
    QTest::newRow("sizes do not add up")
        << infoBlock("20481", "6", "2", "[(4, 4096), (2, 2048)]") << int(hek_err::UNSPECIFIED)
        << 0u;
    QTest::newRow("sector counts do not add up")
        << infoBlock("20480", "7", "2", "[(4, 4096), (2, 2048)]") << int(hek_err::UNSPECIFIED)
        << 0u;
    // Both sums are right here (4 * 4096 + 1 * 0 = 16384, and 4 + 1 = 5), so the refusal comes
    // from the zero region size alone.
    QTest::newRow("region of size 0")
        << infoBlock("16384", "5", "2", "[(4, 4096), (1, 0)]") << int(hek_err::UNSPECIFIED) << 0u;
    // The block has room for 16 regions, so a larger count is cut down to 16 and the block is
    // still accepted: 16 * 4096 = 65536 bytes in 16 sectors.
    QTest::newRow("count 20 read as 16")
        << infoBlock("65536", "16", "20", "[(1, 4096)] * 16") << 0 << 65536u;
    // With a count of 0 the region in the first slot is not counted, so nothing adds up to the
    // 4096 bytes and the one sector stated.
    QTest::newRow("count 0") << infoBlock("4096", "1", "0", "[(1, 4096)]")
                             << int(hek_err::UNSPECIFIED) << 0u;
}

void TestFlashCommands::flashInfo()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, code);
    QFETCH(uint, size);
    QVERIFY(s.reply(200, reply));
    DeviceFlashInfo info;
    // A leftover value: after a refused reply flashSize() has to be 0, not this 5.
    info.size = 5;
    QString error;
    QCOMPARE(devCmdGetFlashInfo(s.protocol.get(), &info, error), code);
    QCOMPARE(info.flashSize(), size);
    // The reply carries 40 letters without an end mark, and text1 has to come out as 31 letters
    // followed by a terminating zero.
    if (code != 0)
        QCOMPARE(error, kBadReply);
    else
        QCOMPARE(QByteArray(info.text1), QByteArray(31, 'A'));
}

void TestFlashCommands::flashInfoDefaults()
{
    const DeviceFlashInfo fresh;
    QCOMPARE(fresh.flashSize(), 0u);
    QVERIFY(!fresh.valid);
    // The simulator's own image, and its region fault.
    DeviceFlashInfo info;
    QString error;
    QCOMPARE(devCmdGetFlashInfo(s.protocol.get(), &info, error), 0);
    QCOMPARE(info.flashSize(), uint(3 * 4096 + 100));
    // The same info object is used again after a success, so the refusal is also tested on a
    // structure that was already filled.
    QVERIFY(s.sim.commandOk({{"cmd", "flash_fault"}, {"mode", "info_regions"}}));
    QCOMPARE(devCmdGetFlashInfo(s.protocol.get(), &info, error), int(hek_err::UNSPECIFIED));
    QCOMPARE(error, kBadReply);
}

// Both read commands insist on exactly the length asked for, but they report a mismatch
// differently: 203 with UNSPECIFIED and its own text, 182 with BAD_DATA_FORMAT and the common one.
void TestFlashCommands::readLengths_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("got");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    const QString length = QString::fromUtf8("недопустимая длина запрашиваемых данных");
    QTest::newRow("203: 100 of 100") << 203 << 100 << 0 << QString();
    QTest::newRow("203: 99 of 100") << 203 << 99 << int(hek_err::UNSPECIFIED) << length;
    QTest::newRow("203: 101 of 100") << 203 << 101 << int(hek_err::UNSPECIFIED) << length;
    QTest::newRow("182: 100 of 100") << 182 << 100 << 0 << QString();
    QTest::newRow("182: 99 of 100") << 182 << 99 << int(hek_err::BAD_DATA_FORMAT) << kBadReply;
    QTest::newRow("182: none of 100") << 182 << 0 << int(hek_err::BAD_DATA_FORMAT) << kBadReply;
}

void TestFlashCommands::readLengths()
{
    QFETCH(int, command);
    QFETCH(int, got);
    QFETCH(int, code);
    QFETCH(QString, text);
    QString error;
    // The start of the flash is copied into reserved memory, so 203 from flash and 182 from memory
    // return the same bytes for offset 50, and one comparison with the image serves both.
    QCOMPARE(devCmdAllocateMemory(s.protocol.get(), 4096, error), 0);
    QCOMPARE(devCmdCopyFlashToMemory(s.protocol.get(), 0, 0, 4096, error), 0);
    QVERIFY(s.replyLength(command, got));
    // Old contents show that a failed read empties the buffer instead of leaving earlier data in
    // it.
    QByteArray data("stale");
    const int r = command == 203 ? devCmdReadFlash(s.protocol.get(), 50, 100, &data, error)
                                 : devCmdReadMemoryBlock(s.protocol.get(), 50, 100, &data, error);
    // The length override is lifted before anything is compared, because a failing QCOMPARE would
    // leave the function with the override still set.
    QVERIFY(s.replyLength(command, -1));
    QCOMPARE(r, code);
    QCOMPARE(s.lastPayload(command), guarded("+ struct.pack('>II', 50, 100)"));
    if (code == 0) {
        const QByteArray image = QByteArray::fromHex(
            s.sim.command({{"cmd", "flash"}, {"dump", true}}).value("data").toString().toLatin1());
        QCOMPARE(data, image.mid(50, 100));
    } else {
        QCOMPARE(error, text);
        QVERIFY(data.isEmpty());
    }
}

void TestFlashCommands::readFlashTimeOut()
{
    // A faster clock shortens the wait for the reply time-out.
    ScaledDeviceClock fast(50);
    DeviceClock* previous = DeviceClock::install(&fast);
    QVERIFY(s.sim.setScript(203, {}));  // counted, never answered
    QByteArray data;
    QString error;
    const int r = devCmdReadFlash(s.protocol.get(), 0, 100, &data, error);
    // The former clock goes back before the comparisons: QCOMPARE returns on failure, and the
    // installed pointer would then refer to a local object that no longer exists.
    DeviceClock::install(previous);
    QCOMPARE(r, int(hek_err::REPLY_TIMEOUT));
    QCOMPARE(error, QString::fromUtf8("Превышено время ожидания ответа от устройства"));
}

void TestFlashCommands::checksumsInPieces()
{
    const QJsonObject flash = s.sim.command({{"cmd", "flash"}, {"dump", true}});
    const QString image = flash.value("data").toString();
    const uint whole = pyText("crc(bytes.fromhex(a[0]))", {image}).toUInt();
    QString error;
    uint32_t range = 0;
    // Command 206 sums the whole range in one request and has to agree with Python's result over
    // the dumped image.
    QCOMPARE(devCmdFlashRangeChecksum(s.protocol.get(), 0, 3 * 4096 + 100, &range, error), 0);
    QCOMPARE(range, whole);
    // The running sum starts with all bits set, and each result is the start value of the next
    // request, with no final inversion in between. The 12388 bytes are summed in pieces of 5000,
    // 5000 and 2388.
    uint32_t running = 0xFFFFFFFF;
    for (uint32_t offset = 0; offset < 3 * 4096 + 100; offset += 5000) {
        const uint32_t n = qMin<uint32_t>(5000, 3 * 4096 + 100 - offset);
        QCOMPARE(devCmdFlashChecksum(s.protocol.get(), offset, n, &running, error), 0);
    }
    QCOMPARE(running, whole);
    // Sixteen bytes are the guard word and three more words, which fits the offset, the length and
    // the running value passed in.
    QCOMPARE(s.lastPayload(209).size(), 16);
    // A range checksum followed by the whole image's residue: 0.
    QCOMPARE(pyText("crc(bytes.fromhex(a[0]) + struct.pack('>I', int(a[1])))",
                    {image, QString::number(whole)}),
             QStringLiteral("0"));
}

// A reply shorter than one word is refused. A longer one is accepted, and the bytes after its
// first word are ignored.
void TestFlashCommands::wordReplies_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("code");
    for (int c : {180, 183, 206, 209}) {
        QTest::addRow("%d: 3 bytes", c) << c << 3 << int(hek_err::UNSPECIFIED);
        QTest::addRow("%d: 8 bytes", c) << c << 8 << 0;
    }
}

void TestFlashCommands::wordReplies()
{
    QFETCH(int, command);
    QFETCH(int, length);
    QFETCH(int, code);
    // Cut to 3 bytes this is A1 B2 C3, too short for a word. At 8 bytes the first word is
    // 0xA1B2C3D4 and the 5 behind it must not matter.
    QVERIFY(s.reply(command, py("struct.pack('>II', 0xA1B2C3D4, 5)").left(length)));
    QString error;
    // The 7 has to survive a refused reply, so a caller's variable is written on success alone.
    // For command 209 it is also the start value that is sent.
    uint32_t word = 7;
    int r = 0;
    switch (command) {
    case 180: r = devCmdAllocateMemory(s.protocol.get(), 10, error, &word); break;
    case 183: r = devCmdMemoryChecksum(s.protocol.get(), 0, 10, &word, error); break;
    case 206: r = devCmdFlashRangeChecksum(s.protocol.get(), 0, 10, &word, error); break;
    default: r = devCmdFlashChecksum(s.protocol.get(), 0, 10, &word, error); break;
    }
    QCOMPARE(r, code);
    QCOMPARE(word, code == 0 ? 0xA1B2C3D4u : 7u);
    if (code != 0)
        QCOMPARE(error, kBadReply);
}

void TestFlashCommands::memoryRoundTrip()
{
    QString error;
    QCOMPARE(devCmdAllocateMemory(s.protocol.get(), 300, error), 0);
    // 260 bytes covering every byte value, zero included. Written at offset 10 they end at 270,
    // inside the 300 bytes reserved.
    const QByteArray block = py("bytes(range(256)) + b'tail'");
    QCOMPARE(devCmdWriteMemoryBlock(s.protocol.get(), 10, block, error), 0);
    QByteArray back;
    QCOMPARE(devCmdReadMemoryBlock(s.protocol.get(), 10, uint32_t(block.size()), &back, error), 0);
    QCOMPARE(back, block);
    uint32_t sum = 0;
    QCOMPARE(devCmdMemoryChecksum(s.protocol.get(), 10, uint32_t(block.size()), &sum, error), 0);
    QCOMPARE(QString::number(sum), pyText("crc(bytes(range(256)) + b'tail')"));
}

// A pending status already counts as success. The refusal comes back unchanged as the result:
// 32768044 is 0x1F4002C.
void TestFlashCommands::reboot_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("code");
    QTest::newRow("pending ends it") << "pending" << 0;
    QTest::newRow("success") << "0" << 0;
    QTest::newRow("refused") << "32768044" << 0x1F4002C;
}

void TestFlashCommands::reboot()
{
    QFETCH(QString, status);
    QFETCH(int, code);
    // The word "pending" is passed to the simulator as text and the other rows as numbers.
    QJsonObject step{{"status", status == "pending" ? QJsonValue(status)
                                                    : QJsonValue(status.toInt())}};
    QVERIFY(s.sim.setScript(191, QJsonArray{step}));
    QString error;
    QElapsedTimer t;
    t.start();
    QCOMPARE(devCmdReboot(s.protocol.get(), error), code);
    QVERIFY(t.elapsed() < 4000);  // a pending answer does not wait for a final one
    QCOMPARE(s.lastPayload(191), guarded());
    const QJsonArray log = s.sim.requests();
    // The request asks for an acknowledgement (ack 1) but for no reply (reply 0). It also has to
    // be the last entry in the log.
    QCOMPARE(log.last().toObject().value("ack").toInt(), 1);
    QCOMPARE(log.last().toObject().value("reply").toInt(), 0);
}

// Runs the tests with a core application and no GUI. The .moc include below is needed for the
// Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(TestFlashCommands)
#include "test_flash_commands.moc"
