// Firmware update of the boards with a V1 session (750, 760 in versions 2 and 3) and the
// firmware worker, against the simulator's step log and flash images. Files come from Python
// (struct, python3-crcmod); step requests are compared byte for byte with Python's.

#include "payload_session.h"
#include "sim_device.h"
#include "support/devsim.h"
#include "support/firmware_files.h"

#include "core/error_codes.h"
#include "core/exception.h"
#include "device/model/firmware_updater.h"
#include "device/firmware/device_firmware_thread.h"
#include "device/firmware/firmware_file.h"
#include "device/firmware/fw_update_v2v3.h"
#include "device/io/net_io.h"
#include "device/model/device_factory.h"
#include "device/io/sleep.h"

#include <QJsonArray>
#include <QMutex>
#include <QSignalSpy>
#include <QtTest>

using namespace SimWorkers;
using PayloadTest::py;
using TestSupport::PrSpec;
using TestSupport::makePr;

namespace {

// Runs firmware updates against the simulated board and checks both what the updater reports and
// what the board received. Before each row init resets the shared simulator and makes a new
// device. Most tests then set the board's update description with describe, call run, and compare
// the returned code and text with the step log, the flash image and the request counts. The thread
// tests drive DeviceFirmwareThread instead, with devices that supply a working updater, a throwing
// one or none. asAUserStartsIt starts a simulator of its own.
const QString kBadFormat = QString::fromUtf8("Недопустимый формат прошивки");
const QString kBadReply = QString::fromUtf8("Недопустимый ответ от устройства");
const QString kTooLarge = QString::fromUtf8("Размер прошивки слишком велик.");
// Shared by the serial and the type mismatch, so only the error code tells the two apart.
const QString kNotForThis =
    QString::fromUtf8("Данная прошивка не предназначена для загрузки в это устройство.");

// The simulator's board: a V3 updater, as every board kind's.
class BoardUpdater : public FwUpdateV3::V3FirmwareUpdater
{
public:
    using V3FirmwareUpdater::V3FirmwareUpdater;
};

class BoardDevice : public SimDevice
{
public:
    using SimDevice::SimDevice;
    // The worker thread is given a device and a file but no updater, so this override is what
    // leads it to BoardUpdater. Tests that call run build the updater directly and do not pass
    // through here.
    QSharedPointer<FirmwareUpdater> createFirmwareUpdater() override
    {
        return QSharedPointer<FirmwareUpdater>(new BoardUpdater(this));
    }
};

// Updater that throws something other than the program's exceptions.
class ThrowingUpdater : public FirmwareUpdater
{
public:
    // std::runtime_error is not a CodeException, so it carries no error code for the worker to
    // report.
    void update(const FirmwareFile&) override { throw std::runtime_error("boom"); }
};

class ThrowingDevice : public SimDevice
{
public:
    using SimDevice::SimDevice;
    QSharedPointer<FirmwareUpdater> createFirmwareUpdater() override
    {
        return QSharedPointer<FirmwareUpdater>(new ThrowingUpdater);
    }
};

// Records every sleep and the thread that asked for it; sleeps return at once.
class RecordingClock : public DeviceClock
{
public:
    // Called from the worker thread as well, hence the lock around the list. Inside a QThread's
    // run, currentThread returns that QThread object, which lets a test tell whether the wait
    // happened in the worker.
    void sleepMs(int ms) override
    {
        QMutexLocker lock(&mutex);
        sleeps << qMakePair(ms, QThread::currentThread());
    }
    QMutex mutex;
    // Milliseconds asked for and the calling thread, in call order. Tests read it without the
    // lock, so the worker has to be finished by then.
    QList<QPair<int, QThread*>> sleeps;
};

// Goes through the real parser and aborts the test program on a refusal, so it suits only files
// that must be acceptable. Tests of odd sizes use rawPr.
FirmwareFile pr(const PrSpec& s)
{
    FirmwareFile f;
    if (!f.parse(makePr(s)))
        qFatal("firmware file not accepted");
    return f;
}

// Bypasses the reader so that sizes it refuses reach the updater.
FirmwareFile rawPr(qint64 size)
{
    PrSpec s;
    s.size = size;
    FirmwareFile f;
    // Only the bytes, serial and type are filled in; the fields that parse would also set keep
    // their defaults.
    f.data = makePr(s);
    f.serial = s.serial;
    f.hardwareType = s.type;
    return f;
}

}  // namespace

class TestFirmwareUpdate : public QObject
{
    Q_OBJECT

    PayloadTest::Session s;
    // Replaced by init before each row, so nothing set on one row's device carries over to the
    // next.
    std::unique_ptr<BoardDevice> device;

    // Fields that are left out keep the simulator's own values, so a row names only what it
    // changes. Returns false when the simulator does not accept the command, which is why callers
    // wrap it in QVERIFY.
    bool describe(const QJsonObject& fields)
    {
        QJsonObject req = fields;
        req.insert("cmd", "fw_update");
        return s.sim.commandOk(req);
    }
    QJsonArray steps() { return s.sim.command({{"cmd", "fw_state"}}).value("steps").toArray(); }
    // The simulator reports its images as an object of hex strings keyed by the area number as
    // text. An area with no entry gives an empty array, so a comparison with file data fails
    // instead of crashing.
    QByteArray image(int area = 1)
    {
        return QByteArray::fromHex(s.sim.command({{"cmd", "fw_state"}})
                                       .value("images")
                                       .toObject()
                                       .value(QString::number(area))
                                       .toString()
                                       .toLatin1());
    }
    // flags/param/offset/length (V2) or flags/index/length (V3) of every step.
    static QList<QList<qint64>> log(const QJsonArray& steps)
    {
        // Version 2 entries have four numbers and the others three, so element 3 may be read only
        // from version 2 steps.
        QList<QList<qint64>> out;
        for (const QJsonValue& v : steps) {
            const QJsonObject o = v.toObject();
            if (o.value("version").toInt() == 2)
                out << QList<qint64>{o.value("flags").toInteger(), o.value("param").toInteger(),
                                     o.value("offset").toInteger(), o.value("length").toInteger()};
            else
                out << QList<qint64>{o.value("flags").toInteger(), o.value("index").toInteger(),
                                     o.value("length").toInteger()};
        }
        return out;
    }
    // Runs the update; the code and text of its failure (0 and empty on success).
    QPair<int, QString> run(const FirmwareFile& file)
    {
        BoardUpdater u(device.get());
        // Only CodeException becomes a result; another kind of exception would leave run and the
        // test itself.
        try {
            u.update(file);
        } catch (const CodeException& e) {
            return {e.code, e.message()};
        }
        return {0, {}};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The factory is one object for the whole process, so registering once here serves all the
        // tests.
        DeviceFactory::instance().registerCreator(
            kSimType, new DeviceCreatorFullT<SimDevice, kSimType>, false);
        QVERIFY(s.start());
    }
    void init()
    {
        QVERIFY(s.sim.reset());
        // Tests on the shared simulator run with this maximum packet; asAUserStartsIt covers the
        // value the simulator reports by itself.
        QVERIFY(s.sim.setIdentity({{"max_packet", 65535}}));
        device = std::make_unique<BoardDevice>(kSimType, kSimSerial, nullptr);
        device->setIoParams(UdpIo::makeParams(s.sim.address(), s.sim.udpPort()));
    }

    void fileSizes_data();
    void fileSizes();
    void v2Partition_data();
    void v2Partition();
    void v2Requests();
    void v2VerifyChain();
    void v2Failures_data();
    void v2Failures();
    void describeRefused_data();
    void describeRefused();
    void v3Steps();
    void v3Requests();
    void v3Failures_data();
    void v3Failures();
    void wordAt32_data();
    void wordAt32();
    void asAUserStartsIt_data();
    void asAUserStartsIt();
    void threadWaitsInside();
    void threadOtherException();
    void threadWithoutUpdater();
};

void TestFirmwareUpdate::fileSizes_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("passes");
    // The last 4 bytes are not part of the payload, and the payload has to be a multiple of 16:
    // 276 - 4 = 272 = 17 * 16 passes, 277 - 4 = 273 leaves a remainder of 1, and 292 - 4 = 288 =
    // 18 * 16 passes.
    QTest::newRow("276") << qint64(276) << true;
    QTest::newRow("277") << qint64(277) << false;
    QTest::newRow("292") << qint64(292) << true;
}

void TestFirmwareUpdate::fileSizes()
{
    QFETCH(qint64, size);
    QFETCH(bool, passes);
    const auto [code, text] = run(rawPr(size));
    if (passes) {
        QCOMPARE(code, 0);
        // The board receives the file without its last 4 bytes.
        QCOMPARE(image(), rawPr(size).data.left(int(size - 4)));
    } else {
        QCOMPARE(code, int(hek_err::BAD_ARGUMENT));
        QCOMPARE(text, kBadFormat);
        QCOMPARE(s.sim.requestCount(750), 0);  // refused before connecting
    }
}

void TestFirmwareUpdate::v2Partition_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<QList<QList<qint64>>>("expected");
    // 276-byte file: payload 272, verify region 272.
    QTest::newRow("payload = block")
        << 272
        << QList<QList<qint64>>{{0xC001, 0, 0, 272}, {0xC102, 256, 0, 272},
                                {0xC008, 0xFFFFFFFF, 0, 272}};
    // In the flags, 0x4000 marks the first step of a phase and 0x8000 the last, so 0xC000 means a
    // single step; the low byte is 1 for erase, 2 for write and 8 for verify. A block of 271
    // splits 272 bytes into 271 + 1, giving two steps per phase. Five of the six are listed,
    // because the sixth carries a checksum that depends on the file.
    QList<QList<qint64>> two{{0x4001, 0, 0, 271}, {0x8001, 0, 271, 1}, {0x4102, 256, 0, 271},
                             {0x8102, 0, 271, 1}, {0x4008, 0xFFFFFFFF, 0, 271}};
    QTest::newRow("payload = block + 1") << 271 << two;
}

void TestFirmwareUpdate::v2Partition()
{
    QFETCH(int, block);
    QFETCH(QList<QList<qint64>>, expected);
    QVERIFY(describe({{"block_size", block}, {"minimum_block", 1}}));
    PrSpec spec;
    spec.size = 276;
    const FirmwareFile file = pr(spec);
    QCOMPARE(run(file).first, 0);
    QList<QList<qint64>> got = log(steps());
    // Five expected entries identify the row with two steps per phase; the other row has three and
    // is compared directly.
    if (expected.size() == 5) {
        // The second verify step continues from the first's checksum.
        QCOMPARE(got.size(), 6);
        QCOMPARE(got[5][0], 0x8008);
        QCOMPARE(got[5][2], 271);
        QCOMPARE(got[5][3], 1);
        // Python computes the checksum of the first 271 bytes. With no final XOR, the result is
        // also the running state, so it can serve as the start value for the remaining byte.
        const QString first = PayloadTest::pyText(
            QStringLiteral("crcmod.Crc(0x104C11DB7, initCrc=0xFFFFFFFF, rev=False, xorOut=0)"
                           ".new(bytes.fromhex(a[0])[:271]).crcValue"),
            {QString::fromLatin1(file.data.toHex())});
        QCOMPARE(got[5][1], first.toLongLong());
        // Its fields were checked one by one above, so dropping it leaves the five entries that
        // the row lists.
        got.removeLast();
    }
    QCOMPARE(got, expected);
    QCOMPARE(image(), file.data.left(272));
}

// A block of 300 holds the whole 288-byte payload, so each phase is one request and p[0], p[1] and
// p[2] are erase, write and verify. Area 7 differs from the usual 1, which proves that the number
// is taken from the board's description.
void TestFirmwareUpdate::v2Requests()
{
    // One erase, write and verify request, byte for byte against struct + crcmod.
    QVERIFY(describe({{"block_size", 300}, {"area", 7}}));
    PrSpec spec;
    spec.size = 292;
    const FirmwareFile file = pr(spec);
    QCOMPARE(run(file).first, 0);
    const QList<QByteArray> p = s.payloads(760);
    QCOMPARE(p.size(), 3);
    // Python wraps each step body s in a fixed leading word and a trailing checksum of s alone;
    // the leading word is not covered by it.
    const QString step =
        QStringLiteral("(lambda s: struct.pack('>I', 0x5AA5C33C) + s + struct.pack('>I', crc(s)))");
    QCOMPARE(p[0], py(step + "(struct.pack('>HHIIII', 7, 0xC001, 0, 0, 288, 24))"));
    // The last header field counts the data that follows: 24 + 288 = 312 here, but 24 for erase
    // and verify, which carry none. The format '>HHIIII' packs 20 bytes, so 24 is four more than
    // that.
    QCOMPARE(p[1], py(step + "(struct.pack('>HHIIII', 7, 0xC102, 256, 0, 288, 24 + 288) + "
                             "bytes.fromhex(a[0])[:288])",
                      {QString::fromLatin1(file.data.toHex())}));
    QCOMPARE(p[2], py(step + "(struct.pack('>HHIIII', 7, 0xC008, 0xFFFFFFFF, 0, 288, 24))"));
    // A completed update ends with exactly one 191 request; the failure tests expect none.
    QCOMPARE(s.sim.requestCount(191), 1);
    QCOMPARE(s.sim.requestCount(11), 0);  // no close exchange with a restarting board
}

void TestFirmwareUpdate::v2VerifyChain()
{
    // Verify region 1000 + 4 in blocks of 256: params chain, the last step is short.
    QVERIFY(describe({{"block_size", 256}}));
    PrSpec spec;
    spec.size = 1012;
    const FirmwareFile file = pr(spec);
    QCOMPARE(file.verifyLength(), 1004u);
    QCOMPARE(run(file).first, 0);
    QList<QList<qint64>> verify;
    // The low byte selects the verify steps whatever their first and last marks are.
    for (const QList<qint64>& st : log(steps()))
        if ((st[0] & 0xFF) == 8)
            verify << st;
    QCOMPARE(verify.size(), 4);
    QCOMPARE(verify.last()[0], 0x8008);
    // 1008 - 768 = 240 bytes remain for the fourth step.
    QCOMPARE(verify.last()[3], 1008 - 3 * 256);
    // The first step starts from the checksum's initial value, all ones, as nothing has been
    // summed yet.
    QCOMPARE(verify[0][1], 0xFFFFFFFF);
    // Step i must carry the checksum of everything before it: for i = 3 that is the first 768
    // bytes, not just the previous block of 256.
    for (int i = 1; i < 4; ++i) {
        const QString expected = PayloadTest::pyText(
            QStringLiteral("crcmod.Crc(0x104C11DB7, initCrc=0xFFFFFFFF, rev=False, xorOut=0)"
                           ".new(bytes.fromhex(a[0])[:%1]).crcValue")
                .arg(i * 256),
            {QString::fromLatin1(file.data.toHex())});
        QCOMPARE(verify[i][1], expected.toLongLong());
    }
}

void TestFirmwareUpdate::v2Failures_data()
{
    QTest::addColumn<QJsonObject>("description");
    // Signed 64 bits, so that -1, used by rows that ask for no particular length, stays distinct
    // from 0xFFFFFFFE.
    QTest::addColumn<qint64>("verifyLength");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("steps");  // 760 requests that went out
    // A count of 12 means that all three phases ran and the fault showed only in the last reply.
    // Rows with 0 are refused after the description is read and before anything is erased.
    QTest::newRow("final checksum not 0") << QJsonObject{{"verify_bad", true}} << qint64(-1)
                                          << int(hek_err::CHECKSUM_ERROR)
                                          << QString::fromUtf8("Ошибка контрольной суммы") << 12;
    QTest::newRow("last verify without checksum") << QJsonObject{{"verify_empty", true}}
                                                  << qint64(-1) << int(hek_err::BAD_REPLY)
                                                  << kBadReply << 12;
    QTest::newRow("serial differs") << QJsonObject{{"serial", 1235}} << qint64(-1) << 0x1F40017
                                    << kNotForThis << 0;
    QTest::newRow("type differs") << QJsonObject{{"hardware_type", 322}} << qint64(-1)
                                  << 0x1F40016 << kNotForThis << 0;
    // One byte less than the payload of 1008.
    QTest::newRow("capacity below payload") << QJsonObject{{"capacity", 1007}} << qint64(-1)
                                            << int(hek_err::DATA_TOO_LONG) << kTooLarge << 0;
    QTest::newRow("minimum above block") << QJsonObject{{"minimum_block", 257}} << qint64(-1)
                                         << int(hek_err::BAD_REPLY) << kBadReply << 0;
    // The minimum is 0 as well, so the row cannot fail merely because the minimum exceeds the
    // block.
    QTest::newRow("block 0") << QJsonObject{{"block_size", 0}, {"minimum_block", 0}}
                             << qint64(-1) << int(hek_err::BAD_REPLY) << kBadReply << 0;
    // The region is the verify length plus 4, so 1005 gives 1009 bytes, one more than the payload
    // of 1008.
    QTest::newRow("verify region beyond payload")
        << QJsonObject{} << qint64(1008 - 4 + 1) << int(hek_err::BAD_ARGUMENT) << kBadFormat << 0;
    // In 32 bits 0xFFFFFFFE + 4 wraps to 2, which would look like a region inside the payload. The
    // row demands a refusal all the same.
    QTest::newRow("verify length wraps") << QJsonObject{} << qint64(0xFFFFFFFE)
                                         << int(hek_err::BAD_ARGUMENT) << kBadFormat << 0;
    QTest::newRow("version 4") << QJsonObject{{"version", 4}} << qint64(-1)
                               << int(hek_err::BAD_REPLY)
                               << QString::fromUtf8("Версия протокола 4 не поддерживается.") << 0;
    // Thirty hex digits are 15 bytes. A known version with surplus data is refused with the same
    // wording as an unknown version.
    QTest::newRow("version 2 with 15 extra bytes")
        << QJsonObject{{"extra", QString(30, QLatin1Char('0'))}} << qint64(-1)
        << int(hek_err::BAD_REPLY)
        << QString::fromUtf8("Версия протокола 2 не поддерживается.") << 0;
}

void TestFirmwareUpdate::v2Failures()
{
    QFETCH(QJsonObject, description);
    QFETCH(qint64, verifyLength);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(int, steps);
    QVERIFY(describe(description));
    PrSpec spec;
    spec.size = 1012;  // payload 1008: 4 steps each of erase, write, verify
    spec.verifyLength = verifyLength;
    // Filled without parse, so the refusal under test can only come from the updater.
    FirmwareFile file;
    file.data = makePr(spec);
    file.serial = spec.serial;
    file.hardwareType = spec.type;
    const auto [gotCode, gotText] = run(file);
    QCOMPARE(gotCode, code);
    QCOMPARE(gotText, text);
    QCOMPARE(s.sim.requestCount(760), steps);
    // After a failure the closing 191 request must not go out, whether the update stopped before
    // the erase or at the last verify.
    QCOMPARE(s.sim.requestCount(191), 0);
}

void TestFirmwareUpdate::describeRefused_data()
{
    QTest::addColumn<QJsonObject>("description");
    QTest::newRow("empty") << QJsonObject{{"cut", 0}};
    QTest::newRow("15 bytes") << QJsonObject{{"cut", 15}};
    QTest::newRow("short reply") << QJsonObject{{"cut", 20}};
    // Off by one in either direction is refused, so the length field has to match the reply
    // exactly.
    QTest::newRow("length field + 1") << QJsonObject{{"length_delta", 1}};
    QTest::newRow("length field - 1") << QJsonObject{{"length_delta", -1}};
}

void TestFirmwareUpdate::describeRefused()
{
    QFETCH(QJsonObject, description);
    QVERIFY(describe(description));
    const auto [code, text] = run(pr(PrSpec()));
    QCOMPARE(code, int(hek_err::BAD_REPLY));
    QCOMPARE(text, kBadReply);
    // The 750 reply is judged before the first step, so a malformed description never leads to an
    // erase.
    QCOMPARE(s.sim.requestCount(760), 0);
}

void TestFirmwareUpdate::v3Steps()
{
    // Payload 1008 bytes = 63 units in pieces of 16: 4 steps, the last of 15 units.
    QVERIFY(describe({{"version", 3}, {"erase_steps", 3}, {"block_units", 16},
                      {"capacity_units", 63}}));
    PrSpec spec;
    spec.size = 1012;
    const FirmwareFile file = pr(spec);
    QCOMPARE(run(file).first, 0);
    // Each entry is flags, index, length. The erase index counts steps 0 to 2, while the write
    // index counts units of 16 bytes: 0, 16, 32, 48. The last write holds 63 - 48 = 15 units, or
    // 240 bytes. Verify is a single step without data. The capacity of 63 units equals the
    // payload, so an exact fit must be accepted.
    const QList<QList<qint64>> expected{
        {0x4001, 0, 0},       {0x0001, 1, 0},       {0x8001, 2, 0},        {0x4002, 0, 256},
        {0x0002, 16, 256},    {0x0002, 32, 256},    {0x8002, 48, 15 * 16}, {0xC008, 0, 0}};
    QCOMPARE(log(steps()), expected);
    QCOMPARE(image(), file.data.left(1008));
    QCOMPARE(s.sim.requestCount(191), 1);
}

// One block of 100 units holds the whole payload of 18 units, so there is one request per phase.
// The version 3 header is just area, flags and index; unlike version 2 it has no offset, length or
// checksum fields.
void TestFirmwareUpdate::v3Requests()
{
    QVERIFY(describe({{"version", 3}, {"erase_steps", 1}, {"block_units", 100}, {"area", 3}}));
    PrSpec spec;
    spec.size = 292;
    const FirmwareFile file = pr(spec);
    QCOMPARE(run(file).first, 0);
    const QList<QByteArray> p = s.payloads(760);
    QCOMPARE(p.size(), 3);
    const QString step =
        QStringLiteral("(lambda s: struct.pack('>I', 0x5AA5C33C) + s + struct.pack('>I', crc(s)))");
    QCOMPARE(p[0], py(step + "(struct.pack('>HHH', 3, 0xC001, 0))"));
    QCOMPARE(p[1], py(step + "(struct.pack('>HHH', 3, 0xC002, 0) + bytes.fromhex(a[0])[:288])",
                      {QString::fromLatin1(file.data.toHex())}));
    QCOMPARE(p[2], py(step + "(struct.pack('>HHH', 3, 0xC008, 0))"));
}

void TestFirmwareUpdate::v3Failures_data()
{
    QTest::addColumn<QJsonObject>("description");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("steps");
    const QJsonObject v3{{"version", 3}, {"erase_steps", 2}, {"block_units", 32}};
    // Copies the base description and then applies the row's fields. Inserting an existing key
    // replaces its value, so a row can set erase_steps to 0 over the base value of 2.
    auto with = [&](const QJsonObject& more) {
        QJsonObject o = v3;
        for (auto it = more.begin(); it != more.end(); ++it)
            o.insert(it.key(), it.value());
        return o;
    };
    QTest::newRow("9 extra bytes") << QJsonObject{{"version", 3}, {"extra", "000000000000000000"}}
                                   << int(hek_err::BAD_REPLY)
                                   << QString::fromUtf8("Версия протокола 3 не поддерживается.")
                                   << 0;
    // 62 units are 992 bytes, less than the payload of 1008; 63 would fit exactly.
    QTest::newRow("capacity below payload") << with({{"capacity_units", 62}})
                                            << int(hek_err::DATA_TOO_LONG) << kTooLarge << 0;
    // The capacity is just enough for the payload, so only the block size can cause the refusal.
    QTest::newRow("block above capacity")
        << with({{"capacity_units", 63}, {"block_units", 64}}) << int(hek_err::BAD_REPLY)
        << kBadReply << 0;
    QTest::newRow("no erase steps") << with({{"erase_steps", 0}}) << int(hek_err::BAD_REPLY)
                                    << kBadReply << 0;
    QTest::newRow("block 0") << with({{"block_units", 0}}) << int(hek_err::BAD_REPLY)
                             << kBadReply << 0;
    // 2 erase steps, 2 writes (63 units in blocks of 32 make 32 + 31) and 1 verify give 5
    // requests.
    QTest::newRow("board's verify fails") << with({{"verify_bad", true}})
                                          << int(hek_err::CHECKSUM_ERROR)
                                          << QString::fromUtf8("Ошибка контрольной суммы") << 5;
}

void TestFirmwareUpdate::v3Failures()
{
    QFETCH(QJsonObject, description);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(int, steps);
    QVERIFY(describe(description));
    PrSpec spec;
    spec.size = 1012;
    FirmwareFile file;
    file.data = makePr(spec);
    file.serial = spec.serial;
    file.hardwareType = spec.type;
    const auto [gotCode, gotText] = run(file);
    QCOMPARE(gotCode, code);
    // A board's own error status comes with the link's wording around the text.
    QVERIFY2(gotText.endsWith(text), qPrintable(gotText));
    QCOMPARE(s.sim.requestCount(760), steps);
}

void TestFirmwareUpdate::wordAt32_data()
{
    // Payload 1008: a verify length of 1005 makes a V2 verify region of 1009 bytes.
    QTest::addColumn<int>("version");
    QTest::addColumn<qint64>("word");
    QTest::addColumn<int>("code");
    // Includes 1005, the very word that the version 2 row below is refused for, along with both
    // extremes of 32 bits. The row names show the word in hex, so 1005 appears as 3ed.
    for (const qint64 word : {qint64(1008 - 3), qint64(0xFFFFFFFF), qint64(0x12345678), qint64(0)})
        QTest::newRow(qPrintable(QStringLiteral("V3, %1").arg(word, 0, 16))) << 3 << word << 0;
    QTest::newRow("V2, payload - 3") << 2 << qint64(1008 - 3) << int(hek_err::BAD_ARGUMENT);
}

// Only the version 2 steps read the word at offset 32: a V3 board takes any word there, and a
// V2 board's refusal comes after 750, before anything is erased.
void TestFirmwareUpdate::wordAt32()
{
    QFETCH(int, version);
    QFETCH(qint64, word);
    QFETCH(int, code);
    QVERIFY(describe({{"version", version}, {"erase_steps", 2}, {"block_units", 32}}));
    PrSpec spec;
    spec.size = 1012;
    spec.verifyLength = word;
    const FirmwareFile file = pr(spec);
    // Confirms that the parser kept the unusual word, so the result below is the updater's
    // decision.
    QCOMPARE(file.verifyLength(), quint32(word));
    const auto [gotCode, gotText] = run(file);
    QCOMPARE(gotCode, code);
    // Holds for both outcomes: even the refused update has asked the board for its description
    // once, since the version is known only from that reply.
    QCOMPARE(s.sim.requestCount(750), 1);
    if (code != 0) {
        QCOMPARE(gotText, kBadFormat);
        QCOMPARE(s.sim.requestCount(760), 0);
        QCOMPARE(s.sim.requestCount(191), 0);
        return;
    }
    QCOMPARE(log(steps()).last(), (QList<qint64>{0xC008, 0, 0}));
    QCOMPARE(image(), file.data.left(1008));
    QCOMPARE(s.sim.requestCount(191), 1);
}

void TestFirmwareUpdate::asAUserStartsIt_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("version 2") << 2;
    QTest::newRow("version 3") << 3;
}

// The simulator as the README starts it, with the maximum packet it reports by itself, and
// the update descriptions it gives by itself.
void TestFirmwareUpdate::asAUserStartsIt()
{
    QFETCH(int, version);
    // A separate simulator, without the maximum packet that init sets on the shared one.
    TestSupport::DevSim plain;
    QVERIFY2(plain.start(TestSupport::DevSim::Options()), qPrintable(plain.lastError()));
    QVERIFY(plain.commandOk({{"cmd", "fw_update"}, {"version", version}}));
    BoardDevice board(kSimType, kSimSerial, nullptr);
    board.setIoParams(UdpIo::makeParams(plain.address(), plain.udpPort()));
    const FirmwareFile file = pr(PrSpec());
    // run works on the shared device, so the update of this board is driven by hand.
    BoardUpdater u(&board);
    try {
        u.update(file);
    } catch (const CodeException& e) {
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(QByteArray::fromHex(plain.command({{"cmd", "fw_state"}})
                                     .value("images")
                                     .toObject()
                                     .value("1")
                                     .toString()
                                     .toLatin1()),
             file.data.left(1008));
    QCOMPARE(plain.requestCount(191), 1);
}

void TestFirmwareUpdate::threadWaitsInside()
{
    RecordingClock clock;
    // Declared after the clock and therefore destroyed before it, so the replacement ends while
    // the clock still exists. With it the worker's 10-second wait takes no time.
    ScopedDeviceClock scope(&clock);
    QVERIFY(s.sim.commandOk({{"cmd", "flash_fault"}, {"mode", "reboot_silence"}, {"ms", 3000}}));
    const FirmwareFile file = pr(PrSpec());
    // The thread keeps being handed a pointer to the file, which is declared first and so outlives
    // it.
    DeviceFirmwareThread thread(device.get(), &file);
    QCOMPARE(thread.progressState().progressRange, 3);
    QCOMPARE(thread.progressState().dialogWidth, 380);
    QVERIFY(!thread.progressState().canCancel);
    // Attached before the thread runs, because a spy records only signals emitted after its
    // creation.
    QSignalSpy texts(&thread, &ProgressThread::progressChanged);
    runToEnd(thread);
    QCOMPARE(thread.errorCode(), 0);
    bool waited = false;
    // Looks for the wait of 10000 ms and requires that it was made in the worker thread, not in
    // the thread that started it. With several such waits the last one decides.
    for (const auto& [ms, who] : clock.sleeps)
        if (ms == 10000)
            waited = who == &thread;
    QVERIFY(waited);
    QStringList seen;
    // The second argument of progressChanged is the text shown to the user.
    for (const QList<QVariant>& args : texts)
        seen << args.at(1).toString();
    QCOMPARE(seen.last(), QString::fromUtf8("Перезагрузка устройства, ждите"));
    QVERIFY(seen.contains(QString::fromUtf8("Стирание")));
}

void TestFirmwareUpdate::threadOtherException()
{
    ThrowingDevice dev(kSimType, kSimSerial, nullptr);
    const FirmwareFile file = pr(PrSpec());
    DeviceFirmwareThread thread(&dev, &file);
    runToEnd(thread);
    // The worker must turn a foreign exception into a general code and text; its own message,
    // "boom", does not reach the user.
    QCOMPARE(thread.errorCode(), int(hek_err::UNSPECIFIED));
    QCOMPARE(thread.errorText(), QString::fromUtf8("Неизвестная ошибка"));
}

void TestFirmwareUpdate::threadWithoutUpdater()
{
    SimDevice dev(kSimType, kSimSerial, nullptr);  // the base offers no updater
    const FirmwareFile file = pr(PrSpec());
    DeviceFirmwareThread thread(&dev, &file);
    // With no updater there are no phases to count, so the range is 0 instead of the 3 seen in
    // threadWaitsInside. The refusal itself is reported only once the thread has run.
    QCOMPARE(thread.progressState().progressRange, 0);
    runToEnd(thread);
    QCOMPARE(thread.errorCode(), int(hek_err::BAD_ARGUMENT));
    QCOMPARE(thread.errorText(), QString::fromUtf8("Прошивка данного устройства не поддерживается"));
    // The refusal must come without a single long request to the board.
    QCOMPARE(s.sim.longRequestCount(), 0);
}

// Needs an event loop but no display, so it also runs on machines without a screen. The moc file
// is included after it because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestFirmwareUpdate)
#include "test_firmware_update.moc"
