// Stream capture commands end to end against the simulator; payloads against Python's struct.

#include "payload_session.h"
#include "support/devsim.h"

#include "core/error_codes.h"
#include "core/xdvb_io_params.h"
#include "device/commands/capture_commands.h"

#include <QRecursiveMutex>
#include <QtTest>

using PayloadTest::py;

namespace {

// The text expected in error wherever a case ends in BAD_REPLY, whichever command was sent.
const QString kBadReply = QString::fromUtf8("Недопустимый ответ от устройства");

// Builds count consecutive values starting at first. The cast wraps above 65535 and the set would
// then swallow the repeats, so the size equals count only while the values fit in 16 bits;
// range(0, 16001) holds 0 to 16000.
std::set<uint16_t> range(int first, int count)
{
    std::set<uint16_t> out;
    for (int i = 0; i < count; ++i)
        out.insert(uint16_t(first + i));
    return out;
}

}  // namespace

// One session serves the whole class. Each test either plants a raw reply with s.reply() or lets
// the simulator answer, calls a devCmd function, then compares its outputs and the bytes sent
// (lastPayload, requestCount) with what Python packs. Expected request counts are absolute, so
// they rely on init() running first.
class TestCaptureCommands : public QObject
{
    Q_OBJECT

    PayloadTest::Session s;

private slots:
    // A failure here makes QtTest skip every test function, so none of them runs without a started
    // session.
    void initTestCase() { QVERIFY(s.start()); }
    // QtTest calls this before each test function and again before each data row, so rows of one
    // table don't build on each other.
    void init() { QVERIFY(s.clean()); }

    void readPackets_data();
    void readPackets();
    void packetRecords();
    void recordLayouts_data();
    void recordLayouts();
    void filters_data();
    void filters();
    void pidTextInChosenBase_data();
    void pidTextInChosenBase();
    void pidSet302();
    void smallReplies_data();
    void smallReplies();
};

// Rows probe the two limits of the read command: the requested maximum, where 340 passes and 341
// doesn't, and the reply length, which must be 8 header bytes plus a whole number of 192-byte
// records.
void TestCaptureCommands::readPackets_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("replyLength");  // -1: the simulator's own answer
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("records");
    // A header with no records after it is a success with a count of 0, not a bad reply.
    QTest::newRow("340") << 340 << 8 << 0 << 0;
    QTest::newRow("341 refused") << 341 << -1 << int(hek_err::BAD_ARGUMENT) << 0;
    QTest::newRow("8 + 2 x 192") << 10 << 8 + 2 * 192 << 0 << 2;
    // 199 is 8 + 191, one byte short of a full record.
    QTest::newRow("199 bytes") << 10 << 199 << int(hek_err::BAD_REPLY) << 0;
    // One byte short of the header itself.
    QTest::newRow("7 bytes") << 10 << 7 << int(hek_err::BAD_REPLY) << 0;
}

void TestCaptureCommands::readPackets()
{
    QFETCH(int, maximum);
    QFETCH(int, replyLength);
    QFETCH(int, code);
    QFETCH(int, records);
    // The planted reply is the two header words followed by 0x47 filler, then cut to length. For
    // 392 the filler is 384 bytes; for 7 qMax gives no filler and left() trims the header. With -1
    // nothing is planted.
    if (replyLength >= 0)
        QVERIFY(s.reply(300, (py("struct.pack('>II', 0xA0B0C0D0, 7)")
                              + QByteArray(qMax(0, replyLength - 8), '\x47'))
                                 .left(replyLength)));
    // The outputs start with values that no failing row expects, so the checks below catch a
    // function that returns an error but leaves old data in them.
    QByteArray reply("stale");
    uint32_t first = 1, second = 1, n = 1;
    QString error;
    QCOMPARE(devCmdReadCapturedPackets(s.protocol.get(), uint32_t(maximum), &reply, &first,
                                       &second, &n, error),
             code);
    QCOMPARE(int(n), records);
    // An oversized maximum is refused before anything is sent. The payload checks below need a
    // request to look at, so this path ends here.
    if (code == int(hek_err::BAD_ARGUMENT)) {
        QCOMPARE(s.sim.requestCount(300), 0);
        return;
    }
    QCOMPARE(s.lastPayload(300), py(QStringLiteral("struct.pack('>I', %1)").arg(maximum)));
    // A literal check beside the Python one: 340 is 0x154, sent as four bytes with the high byte
    // first.
    if (maximum == 340)
        QCOMPARE(s.lastPayload(300).toHex(' '), QByteArray("00 00 01 54"));
    // On success the reply keeps its header, so its size is the full planted length, and the
    // records start at offset 8. On a bad reply the buffer is emptied and the first header word is
    // zeroed.
    if (code == 0) {
        QCOMPARE(first, 0xA0B0C0D0u);
        QCOMPARE(second, 7u);
        QCOMPARE(reply.size(), replyLength);
    } else {
        QCOMPARE(error, kBadReply);
        QVERIFY(reply.isEmpty());
        QCOMPARE(first, 0u);
    }
}

// Uses the simulator's own capture instead of a planted reply: filters are set, commands 303 and
// 305 are sent, and only then are the packets read.
void TestCaptureCommands::packetRecords()
{
    QVERIFY(s.sim.commandOk({{"cmd", "pids"}, {"pids", QJsonArray{0x100, 0x200, 0x300}}}));
    QString error;
    // Filter 0 gets PID 0x100 and filter 1 gets 0x300. The simulator also carries 0x200, which no
    // filter names, so two records are expected and not three.
    QCOMPARE(devCmdSetPidFilters(s.protocol.get(), {0, 1}, {0x100, 0x300}, error), 0);
    QCOMPARE(devCmdCaptureControl303(s.protocol.get(), error), 0);
    QCOMPARE(devCmdCaptureControl305(s.protocol.get(), error), 0);
    QByteArray reply;
    uint32_t first = 0, second = 0, n = 0;
    QCOMPARE(devCmdReadCapturedPackets(s.protocol.get(), 340, &reply, &first, &second, &n, error),
             0);
    QCOMPARE(n, 2u);
    // The PID of each record's packet, bytes 1 and 2; the capture time before it.
    const auto record = [&reply](int i) {
        // Skips the 8-byte header: record 0 is at offset 8, record 1 at offset 200. The lambda
        // holds reply by reference, so the pointer is valid only while reply is unchanged.
        return reinterpret_cast<const uchar*>(reply.constData()) + 8 + 192 * i;
    };
    // A PID has 13 bits: the low five of byte 1 and all of byte 2. The mask drops the three flag
    // bits above them; bytes 0x41 0x00 would still give 0x100.
    const auto pid = [&record](int i) {
        const uchar* p = CaptureRecord::packet(record(i));
        return (p[1] & 0x1F) << 8 | p[2];
    };
    QCOMPARE(pid(0), 0x100);
    QCOMPARE(pid(1), 0x300);
    QCOMPARE(CaptureRecord::time(record(1)), 1u);
    // The packet follows a 4-byte time, and 4 + 188 fills the 192-byte record.
    QCOMPARE(CaptureRecord::packet(record(0)), record(0) + 4);
}

void TestCaptureCommands::recordLayouts_data()
{
    // Two records of PID 0x101 and 0x102 (payload byte 0xAB), the time 5 and 6 when the record
    // carries it first; the reply's clock is 0x1234.
    QTest::addColumn<QString>("records");
    // A row with code 0 lists one time per record; a refused row leaves the list empty because no
    // record survives.
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<uint32_t>>("times");
    const QString timeFirst = "struct.pack('>I', 5) + pkt(0x101) + struct.pack('>I', 6) + pkt(0x102)";
    QTest::newRow("time first") << timeFirst << 0 << QList<uint32_t>{5, 6};
    // The word that trails each packet is not used as its time. Both records get the clock from
    // the header, 0x1234, and the 5 and 6 are dropped.
    QTest::newRow("packet first: the reply's clock")
        << "pkt(0x101) + struct.pack('>I', 5) + pkt(0x102) + struct.pack('>I', 6)" << 0
        << QList<uint32_t>{0x1234, 0x1234};
    // The size is right, 2 + 188 + 2 = 192, but the packet starts at offset 2, so 0x47 is neither
    // at offset 0 nor at offset 4.
    QTest::newRow("neither")
        << "b'\\0\\0' + pkt(0x101) + b'\\0\\0' + b'\\0\\0' + pkt(0x102) + b'\\0\\0'"
        << int(hek_err::BAD_REPLY) << QList<uint32_t>{};
    // Each record would be readable alone, but a reply must use one layout for all its records.
    QTest::newRow("one of each")
        << "struct.pack('>I', 5) + pkt(0x101) + pkt(0x102) + struct.pack('>I', 6)"
        << int(hek_err::BAD_REPLY) << QList<uint32_t>{};
}

void TestCaptureCommands::recordLayouts()
{
    QFETCH(QString, records);
    QFETCH(int, code);
    QFETCH(QList<uint32_t>, times);
    // The first lambda is called with the second as its argument, which is how pkt(...) inside the
    // row's text becomes a packet builder. A packet is 1 + 2 + 1 + 184 = 188 bytes, so with 4
    // extra bytes per record the body is 8 + 2 * 192 = 392.
    const QString body =
        QStringLiteral("(lambda pkt: struct.pack('>II', 2, 0x1234) + %1)"
                       "(lambda pid: struct.pack('>BHB', 0x47, pid, 0x10) + b'\\xab' * 184)")
            .arg(records);
    QVERIFY(s.reply(300, py(body)));
    QByteArray reply;
    uint32_t first = 0, second = 0, n = 0;
    QString error;
    QCOMPARE(devCmdReadCapturedPackets(s.protocol.get(), 340, &reply, &first, &second, &n, error),
             code);
    if (code != 0) {
        QCOMPARE(error, kBadReply);
        QCOMPARE(n, 0u);
        QVERIFY(reply.isEmpty());
        return;
    }
    QCOMPARE(n, 2u);
    QCOMPARE(second, 0x1234u);
    QCOMPARE(reply.size(), 8 + 2 * 192);
    // The same loop serves both accepted layouts: the accessors get only the record's address, so
    // callers need not know which layout the device used.
    for (int i = 0; i < 2; ++i) {
        const auto* record = reinterpret_cast<const uchar*>(reply.constData()) + 8 + 192 * i;
        const uchar* p = CaptureRecord::packet(record);
        QCOMPARE(int(p[0]), 0x47);
        QCOMPARE((p[1] & 0x1F) << 8 | p[2], 0x101 + i);
        // Byte 187 is the packet's last; finding the payload byte there shows that the packet is
        // whole and not shifted.
        QCOMPARE(int(p[187]), 0xAB);
        QCOMPARE(CaptureRecord::time(record), times.at(i));
    }
}

// The payload interleaves filter and PID as 16-bit big-endian words. Refused rows give the error
// text and leave the payload empty, since nothing is sent.
void TestCaptureCommands::filters_data()
{
    QTest::addColumn<QList<uint16_t>>("filters");
    QTest::addColumn<QList<uint16_t>>("pids");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("payload");  // Python expression
    QTest::newRow("sorted before pairing")
        << QList<uint16_t>{3, 1} << QList<uint16_t>{0x200, 0x100} << 0 << QString()
        << "struct.pack('>HHHH', 1, 0x100, 3, 0x200)";
    // Both lists become sorted sets before they are paired, so input positions don't matter: {5,
    // 5, 2} becomes 2, 5 and {7, 9, 7} becomes 7, 9, giving 2-7 and 5-9.
    QTest::newRow("duplicates fall away")
        << QList<uint16_t>{5, 5, 2} << QList<uint16_t>{7, 9, 7} << 0 << QString()
        << "struct.pack('>HHHH', 2, 7, 5, 9)";
    QTest::newRow("8190 accepted") << QList<uint16_t>{0} << QList<uint16_t>{8190} << 0 << QString()
                                   << "struct.pack('>HH', 0, 8190)";
    // 8191 is 0x1FFF, the null packet PID in MPEG transport streams. Command 301 refuses it, while
    // pidSet302() shows command 302 taking it.
    QTest::newRow("8191 refused")
        << QList<uint16_t>{0} << QList<uint16_t>{8191} << int(hek_err::BAD_ARGUMENT)
        << QString::fromUtf8("Недопустимый PID 8191") << QString();
    QTest::newRow("empty set")
        << QList<uint16_t>{} << QList<uint16_t>{} << int(hek_err::BAD_ARGUMENT)
        << QString::fromUtf8("Недопустимое количество фильтров 0") << QString();
    QTest::newRow("sizes differ")
        << QList<uint16_t>{1, 2} << QList<uint16_t>{7} << int(hek_err::BAD_ARGUMENT)
        << QString::fromUtf8("Размеры множества фильтров и множества PID-ов не совпадают")
        << QString();
}

void TestCaptureCommands::filters()
{
    QFETCH(QList<uint16_t>, filters);
    QFETCH(QList<uint16_t>, pids);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, payload);
    // The error text prints the PID in the base held by the bound parameters, so decimal is fixed
    // here to make "8191" predictable.
    xdvb_io_params decimal;
    decimal.pid_io_format = 10;
    QRecursiveMutex lock;
    xdvb_io_params_bind(&decimal, &lock);
    QString error;
    const int r = devCmdSetPidFiltersFromLists(s.protocol.get(), filters, pids, error);
    // Unbinds before any check: a failing QCOMPARE returns at once, and the binding would then
    // point at locals that no longer exist.
    xdvb_io_params_bind(nullptr, nullptr);
    QCOMPARE(r, code);
    if (code == 0) {
        QCOMPARE(s.lastPayload(301), py(payload));
    } else {
        QCOMPARE(error, text);
        QCOMPARE(s.sim.requestCount(301), 0);
    }
}

// The same refused PID in both bases; only the bound format differs between the rows.
void TestCaptureCommands::pidTextInChosenBase_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("text");
    QTest::newRow("decimal") << 10 << QString::fromUtf8("Недопустимый PID 8191");
    QTest::newRow("hexadecimal") << 16 << QString::fromUtf8("Недопустимый PID 0x1FFF");
}

void TestCaptureCommands::pidTextInChosenBase()
{
    QFETCH(int, base);
    QFETCH(QString, text);
    xdvb_io_params formats;
    formats.pid_io_format = base;
    QRecursiveMutex lock;
    xdvb_io_params_bind(&formats, &lock);
    QString error;
    const int r = devCmdSetPidFilters(s.protocol.get(), {4}, {8191}, error);
    // As in filters(), the locals must be unbound before a check can leave the function.
    xdvb_io_params_bind(nullptr, nullptr);
    QCOMPARE(r, int(hek_err::BAD_ARGUMENT));
    QCOMPARE(error, text);
}

void TestCaptureCommands::pidSet302()
{
    QString error;
    // The list is sorted and stripped of repeats like the filter lists, so four inputs become
    // three words: 0, 3, 0x1FFF.
    QCOMPARE(devCmdSetPidList302(s.protocol.get(), {0x1FFF, 3, 3, 0}, error), 0);
    QCOMPARE(s.lastPayload(302), py("struct.pack('>HHH', 0, 3, 0x1FFF)"));
    // The largest accepted set: 16000 values of two bytes each make 32000 bytes. It runs past
    // 8191, so this command doesn't apply the PID limit of 301.
    const std::set<uint16_t> full = range(0, 16000);
    QCOMPARE(devCmdSetPidSet302(s.protocol.get(), full, error), 0);
    QCOMPARE(s.lastPayload(302).size(), 32000);
    QCOMPARE(devCmdSetPidSet302(s.protocol.get(), range(0, 16001), error),
             int(hek_err::BAD_ARGUMENT));
    QCOMPARE(error, QString::fromUtf8("Недопустимое количество фильтров 16001"));
    // These sets also contain PIDs above 8190, yet the error names the count, so the count is
    // checked before the values.
    QCOMPARE(devCmdSetPidFilters(s.protocol.get(), range(0, 16001), range(0, 16001), error),
             int(hek_err::BAD_ARGUMENT));
    QCOMPARE(error, QString::fromUtf8("Недопустимое количество фильтров 16001"));
    QCOMPARE(devCmdSetPidSet302(s.protocol.get(), {}, error), int(hek_err::BAD_ARGUMENT));
    // Only the two accepted sets were sent; the oversized and empty ones were refused earlier. The
    // count must be read before the slot command below, which uses 302 as well.
    QCOMPARE(s.sim.requestCount(302), 2);
    // As the scanners send it: one slot index.
    QCOMPARE(devCmdCloseFilterSlot302(s.protocol.get(), 0x0102, error), 0);
    QCOMPARE(s.lastPayload(302), py("struct.pack('>H', 0x0102)"));
}

// Each command accepts exactly one reply length: 2 bytes for 304, 1 for 306, 4 for 400. Any other
// length is a bad reply with the value 0.
void TestCaptureCommands::smallReplies_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("code");
    QTest::addColumn<qint64>("value");
    QTest::newRow("304: 2 bytes") << 304 << QByteArray("\x01\x02", 2) << 0 << qint64(0x102);
    QTest::newRow("304: 3 bytes") << 304 << QByteArray("\x01\x02\x03", 3)
                                  << int(hek_err::BAD_REPLY) << qint64(0);
    QTest::newRow("306: no signal") << 306 << QByteArray(1, '\0') << 0 << qint64(0);
    QTest::newRow("306: signal") << 306 << QByteArray(1, '\x80') << 0 << qint64(1);
    QTest::newRow("306: 2 bytes") << 306 << QByteArray(2, '\1') << int(hek_err::BAD_REPLY)
                                  << qint64(0);
    QTest::newRow("306: empty") << 306 << QByteArray() << int(hek_err::BAD_REPLY) << qint64(0);
    // The value column is qint64 because 0xDEADBEEF doesn't fit in a signed 32-bit int.
    QTest::newRow("400: 4 bytes") << 400 << QByteArray("\xde\xad\xbe\xef", 4) << 0
                                  << qint64(0xDEADBEEF);
    QTest::newRow("400: 5 bytes") << 400 << QByteArray(5, '\1') << int(hek_err::BAD_REPLY)
                                  << qint64(0);
}

// One body for three commands whose outputs differ in type; each result is widened into got so
// that the checks at the end are shared.
void TestCaptureCommands::smallReplies()
{
    QFETCH(int, command);
    QFETCH(QByteArray, reply);
    QFETCH(int, code);
    QFETCH(qint64, value);
    QVERIFY(s.reply(command, reply));
    QString error;
    qint64 got = -1;
    int r = 0;
    if (command == 304) {
        // Starts at 9, and the signal flag below at true, so the 0 expected after a bad reply
        // proves that the function cleared its output.
        uint16_t n = 9;
        r = devCmdGetPidFilterCapacity(s.protocol.get(), &n, error);
        got = n;
    } else if (command == 306) {
        bool signal = true;
        r = devCmdInputHasSignal(s.protocol.get(), 0x0102, &signal, error);
        got = signal;
        // The input number 0x0102 is sent with the high byte first; this holds for the bad-reply
        // rows too, as the request precedes the reply.
        QCOMPARE(s.lastPayload(306), QByteArray("\x01\x02", 2));
    } else {
        uint32_t v = 9;
        r = devCmdGetValue400(s.protocol.get(), &v, error);
        got = v;
    }
    QCOMPARE(r, code);
    QCOMPARE(got, value);
    if (code != 0)
        QCOMPARE(error, kBadReply);
}

// Runs the tests with a QCoreApplication, so no display is needed. The class is declared in this
// source file, which is why its moc output is included right after.
QTEST_GUILESS_MAIN(TestCaptureCommands)
#include "test_capture_commands.moc"
