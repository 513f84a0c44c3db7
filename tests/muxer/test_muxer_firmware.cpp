// The multiplexer's firmware update through reserved memory and flash (200, 180, 181, 183,
// 202, 191) against the simulator's flash image, files made by Python (struct, crcmod).

#include "support/devsim.h"
#include "support/firmware_files.h"

#include "core/error_codes.h"
#include "device/firmware/device_firmware_thread.h"
#include "device/firmware/firmware_file.h"
#include "device/io/net_io.h"
#include "device/io/sleep.h"
#include "device/model/device_manager.h"
#include "muxer/device/muxer_firmware_updater.h"
#include "muxer/tmuxer.h"

#include <QJsonArray>
#include <QMutex>
#include <QSignalSpy>
#include <QtTest>

using TestSupport::PrSpec;
using TestSupport::makePr;

namespace {

// The simulator, the device in the manager and the firmware files all use this serial and the type
// below. otherType() departs from the type on purpose.
constexpr quint32 kSerial = 7001;
constexpr int kType = 65;

// Returns at once and only notes the requested time, so the waits of the update cost no real time.
// The list is guarded because the update sleeps in its worker thread while the test thread clears
// the list.
class RecordingClock : public DeviceClock
{
public:
    void sleepMs(int ms) override
    {
        QMutexLocker lock(&mutex);
        sleeps << qMakePair(ms, QThread::currentThread());
    }
    QMutex mutex;
    QList<QPair<int, QThread*>> sleeps;
};

}  // namespace

class TestMuxerFirmware : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    // Members are destroyed in reverse order, so the scope that installs the clock goes before the
    // clock itself. cleanupTestCase() already ends it earlier.
    DeviceManager manager;
    RecordingClock clock;
    std::unique_ptr<ScopedDeviceClock> scope;

    Device* device()
    {
        // The lease ends on return, so the test does not hold it while the worker thread runs the
        // update on the device.
        DeviceLocker lease(&manager, kSerial);
        return lease.device();
    }
    // Sets the flash size and fills it from a fixed seed. Tests that compare contents take image()
    // right afterwards as their reference.
    bool flash(qint64 size) { return sim.commandOk({{"cmd", "flash"}, {"size", size}, {"seed", 5}}); }
    QByteArray image()
    {
        return QByteArray::fromHex(
            sim.command({{"cmd", "flash"}, {"dump", true}}).value("data").toString().toLatin1());
    }
    FirmwareFile file(qint64 size, bool flag2, quint32 type = kType)
    {
        PrSpec s;
        s.serial = kSerial;
        s.type = type;
        s.size = size;
        s.flag2 = flag2 ? 1 : 0;
        FirmwareFile f;
        // A refused file means that the test data is wrong, so the program stops here instead of
        // reporting a failed update.
        if (!f.parse(makePr(s)))
            qFatal("file refused");
        return f;
    }
    QList<int> codes()
    {
        QList<int> out;
        for (const QJsonValue& v : sim.requests()) {
            const int c = v.toObject().value("code").toInt();
            // Drops the codes up to 2 and code 10, as well as entries without a code, which read
            // as 0. Code 11 passes, so an unexpected close would show up in the list.
            if (c > 2 && c != 10)
                out << c;
        }
        return out;
    }
    // Runs the update in its worker; the error code, text in `text`.
    int update(const FirmwareFile& f, QString* text = nullptr, QList<int>* values = nullptr)
    {
        DeviceFirmwareThread thread(device(), &f);
        // The spy records each signal directly in the thread that emits it, so its list may be
        // read only after wait() has returned.
        QSignalSpy spy(&thread, &ProgressThread::progressValueChanged);
        thread.start();
        if (!thread.wait(60000))
            qFatal("update hangs");
        if (text)
            *text = thread.errorText();
        if (values)
            for (const QList<QVariant>& a : spy)
                values->append(a.at(0).toInt());
        return thread.errorCode();
    }

private Q_SLOTS:
    void initTestCase()
    {
        registerMuxerCreators();
        // Port 0 lets the system pick a free local port, so the test does not depend on a fixed
        // one.
        UdpIo::setDefaultLocalPort(0);
        TestSupport::DevSim::Options o;
        o.serial = kSerial;
        o.hardwareType = kType;
        QVERIFY2(sim.start(o), qPrintable(sim.lastError()));
        QVERIFY(manager.createDevice(kType, kSerial,
                                     {{"io_type", "tcp"},
                                      {"host", sim.address().toString()},
                                      {"port", QString::number(sim.tcpPort())}}));
        // Installed last, so that starting the simulator and creating the device still use the
        // normal clock.
        scope = std::make_unique<ScopedDeviceClock>(&clock);
    }
    void init()
    {
        // The maximum packet stays the one the simulator of this kind reports by itself: the
        // 4096-byte blocks must fit it, as they must fit a real multiplexer's.
        QVERIFY(sim.reset());
        // Each test starts with an empty list, so the 5000 ms wait looked for in
        // orderAndProgress() can't stem from an earlier update.
        QMutexLocker lock(&clock.mutex);
        clock.sleeps.clear();
    }
    void cleanupTestCase() { scope.reset(); }

    void updaterOfTheKind();
    void orderAndProgress();
    void layouts_data();
    void layouts();
    void flashBounds_data();
    void flashBounds();
    void corruptedMemory();
    void otherType();
    void silentAfterRestart();
    void blockAboveTheLimit();
};

void TestMuxerFirmware::updaterOfTheKind()
{
    QSharedPointer<FirmwareUpdater> u = device()->createFirmwareUpdater();
    QVERIFY(qobject_cast<MuxerFirmwareUpdater*>(u.data()));
    const ProgressLayout l = u->progressLayout();
    QCOMPARE(l.range, 6);
    QCOMPARE(l.summaryRange, 0);
    QVERIFY(!l.summaryShown);
}

void TestMuxerFirmware::orderAndProgress()
{
    // Body of 20 chunks and 100 bytes: 21 chunks; progress after 0, 8, 16 and the last.
    const qint64 body = 20 * 4096 + 100;
    QVERIFY(flash(body + 4096));
    QList<int> values;
    QString text;
    // The file is 260 bytes longer than its body: 256 in front and 4 behind, the part that
    // layouts() cuts off as well. The 82020 bytes of the body make 20 full chunks and one of 100
    // bytes.
    QCOMPARE(update(file(body + 260, true), &text, &values), 0);
    QList<int> expected{200, 180};
    for (int i = 0; i < 21; ++i)
        expected << 181;
    expected << 183 << 202 << 191;
    QCOMPARE(codes(), expected);  // no close exchange (11)
    // Progress counts bytes of the body: 4096 after chunk 0, 36864 after chunk 8, 69632 after
    // chunk 16, and the exact 82020 after the short last chunk.
    QCOMPARE(values, (QList<int>{4096, 9 * 4096, 17 * 4096, int(body)}));
    bool waited = false;
    // The update must ask for a wait of 5000 ms. The clock notes it without waiting, and other
    // sleeps may occur beside it.
    for (const auto& [ms, who] : clock.sleeps)
        waited = waited || ms == 5000;
    QVERIFY(waited);
}

void TestMuxerFirmware::layouts_data()
{
    QTest::addColumn<bool>("flag2");
    QTest::addColumn<qint64>("size");
    QTest::newRow("flag word 2: body at 0") << true << qint64(3 * 4096 + 260);
    QTest::newRow("no flag: whole file at 0x30000") << false << qint64(3 * 4096);
}

void TestMuxerFirmware::layouts()
{
    QFETCH(bool, flag2);
    QFETCH(qint64, size);
    // Leaves 4 blocks from 0x30000 on while the file fills 3, so there are bytes behind the
    // written range that must stay as they were.
    QVERIFY(flash(0x30000 + 4 * 4096));
    const QByteArray before = image();
    const FirmwareFile f = file(size, flag2);
    QCOMPARE(update(f), 0);
    const QByteArray after = image();
    QCOMPARE(after.size(), before.size());
    const int at = flag2 ? 0 : 0x30000;
    // With the flag only the body goes to flash, here 12548 - 260 = 12288 bytes. Without it the
    // file is written from its first byte, also 12288 bytes, so both rows need three chunks.
    const QByteArray written = flag2 ? f.data.mid(256, int(size - 260)) : f.data;
    QCOMPARE(after.mid(at, written.size()), written);
    QCOMPARE(after.left(at), before.left(at));
    QCOMPARE(after.mid(at + written.size()), before.mid(at + written.size()));
    // An exact multiple of 4096 sends its last chunk full.
    QCOMPARE(sim.requestCount(181), 3);
}

void TestMuxerFirmware::flashBounds_data()
{
    QTest::addColumn<qint64>("flashSize");
    QTest::addColumn<int>("code");
    // Without the flag the whole 5000-byte file goes to 0x30000, so it ends at 201608. A flash of
    // exactly that size is enough, and 201607 is refused.
    const qint64 need = 0x30000 + 5000;
    QTest::newRow("size + offset = flash size") << need << 0;
    QTest::newRow("one byte more") << need - 1 << int(hek_err::DATA_TOO_LONG);
    // An empty flash has no valid description: command 200 itself fails.
    QTest::newRow("flash size 0") << qint64(0) << int(hek_err::UNSPECIFIED);
}

void TestMuxerFirmware::flashBounds()
{
    QFETCH(qint64, flashSize);
    QFETCH(int, code);
    QVERIFY(flash(flashSize));
    QString text;
    QCOMPARE(update(file(5000, false), &text), code);
    if (code == hek_err::DATA_TOO_LONG)
        QCOMPARE(text, QString::fromUtf8("Область данных выходит за размеры flash-памяти"));
    // Both refusals must come before command 180, so no reserved memory is asked for and no data
    // is sent.
    if (code)
        QCOMPARE(sim.requestCount(180), 0);
}

void TestMuxerFirmware::corruptedMemory()
{
    QVERIFY(flash(0x40000));
    QVERIFY(sim.commandOk({{"cmd", "flash_fault"}, {"mode", "memory_corrupt"}}));
    const QByteArray before = image();
    QString text;
    // The memory is checked before anything is copied to flash: the error ends the update ahead of
    // 202 and 191, which the counts below confirm.
    QCOMPARE(update(file(5000 + 260, true), &text), int(hek_err::CHECKSUM_ERROR));
    QCOMPARE(text, QString::fromUtf8("Ошибка контрольной суммы"));
    QCOMPARE(sim.requestCount(202), 0);
    QCOMPARE(sim.requestCount(191), 0);
    QCOMPARE(image(), before);  // the flash stays untouched
}

void TestMuxerFirmware::otherType()
{
    QVERIFY(flash(0x40000));
    QString text;
    // The file itself parses, but its type 193 differs from the device's 65. The update refuses it
    // before any long request goes out.
    QCOMPARE(update(file(1000, true, 193), &text), int(hek_err::BAD_ARGUMENT));
    QCOMPARE(text, QString::fromUtf8("Прошивка данного устройства не поддерживается"));
    QCOMPARE(sim.longRequestCount(), 0);
}

void TestMuxerFirmware::silentAfterRestart()
{
    // The device goes quiet after 191; the update still ends at once, without a close.
    QVERIFY(flash(0x40000));
    QVERIFY(sim.commandOk({{"cmd", "flash_fault"}, {"mode", "reboot_silence"}, {"ms", 5000}}));
    QElapsedTimer t;
    t.start();
    QCOMPARE(update(file(5000, true)), 0);
    // The limit lies below the 5000 ms of silence, so an update that waited for the device to
    // answer again would fail here.
    QVERIFY(t.elapsed() < 4000);
    QCOMPARE(sim.requestCount(11), 0);
}

void TestMuxerFirmware::blockAboveTheLimit()
{
    // One byte short of a 4096-byte block with its guard and offset: the error says which
    // command and both sizes, and the block is not sent.
    QVERIFY(flash(0x40000));
    // The limit becomes 4107 bytes, of which the message counts 4103 for data. A full block needs
    // 4 + 4096 + 4 = 4104, one too many. The body has 8192 bytes, so the very first chunk is a
    // full one.
    QVERIFY(sim.setIdentity({{"max_packet", 4 + 4 + 4096 + 4 - 1}}));
    QString text;
    QCOMPARE(update(file(2 * 4096 + 260, true), &text), int(hek_err::COMMAND_TOO_LONG));
    QCOMPARE(text, QString::fromUtf8("Длина данных команды 181 (4104 байт) превышает допустимый "
                                     "размер (4103 байт)"));
    QCOMPARE(sim.requestCount(181), 0);
    QCOMPARE(sim.requestCount(202), 0);
}

// No widgets are used here, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestMuxerFirmware)
#include "test_muxer_firmware.moc"
