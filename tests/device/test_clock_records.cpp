// The clock records and their thread: validity texts, local time, UTC offsets and the zone
// table, against Python's datetime and zoneinfo; DateTimeThread against the simulator.

#include "sim_device.h"
#include "support/devsim.h"
#include "support/pyrun.h"

#include "core/error_codes.h"
#include "device/model/device.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "device/commands/device_date_time.h"
#include "device/commands/utc_offset.h"
#include "device/io/net_io.h"
#include "device/threads/date_time_thread.h"

#include <QJsonArray>
#include <QtTest>

#include <cstdlib>
#include <ctime>

// Lets QTest::addColumn and QFETCH carry a MuxerDateTime in a QVariant. It must stand at global
// scope, ahead of the first use as a column type.
Q_DECLARE_METATYPE(MuxerDateTime)

using namespace SimWorkers;

namespace {

// Runs a script and returns its output as text. A non-empty tz is placed in the environment for
// the run, where the child process inherits it. A failed run returns a marker text, so the
// caller's comparison fails and shows the reason.
QString python(const QString& code, const QStringList& args = {}, const QByteArray& tz = {})
{
    const QByteArray saved = qgetenv("TZ");
    if (!tz.isEmpty())
        qputenv("TZ", tz);
    bool ok = false;
    const QByteArray out = TestSupport::runPython(code, {}, &ok, args);
    if (!tz.isEmpty())
        qputenv("TZ", saved);
    return ok ? QString::fromUtf8(out) : QStringLiteral("<python failed>");
}

}  // namespace

// The first tests check the record classes alone, with Python or fixed tables as the reference.
// The two thread tests use the simulator and the device that initTestCase() creates, and the
// device's clock state passes from one thread run to the next.
class TestClockRecords : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    // Members are destroyed in reverse order, so the manager and its device go before the
    // simulator they talk to.
    DeviceManager manager;

private slots:
    // The order matters: the creator for kSimType is registered before a device of that type is
    // requested, and the simulator must be running before its address and port can go into the
    // parameters.
    void initTestCase()
    {
        DeviceFactory::instance().registerCreator(
            kSimType, new DeviceCreatorFullT<SimDevice, kSimType>, false);
        // By socket convention port 0 asks the system for any free port, so a busy fixed port
        // can't break the run.
        UdpIo::setDefaultLocalPort(0);
        QVERIFY2(sim.start(), qPrintable(sim.lastError()));
        QVERIFY(manager.createDevice(kSimType, kSimSerial,
                                     UdpIo::makeParams(sim.address(), sim.udpPort())));
    }

    void muxerValidity_data();
    void muxerValidity();
    void muxerLocalTime();
    void dayNumberSweep();
    void deviceClockValidity();
    void deviceClockFromSystem();
    void offsetsFromText_data();
    void offsetsFromText();
    void offsetConstructors();
    void zoneTable();

    void threadRoundTrips();
    void threadRefusals();
};

// Each refused row breaks one limit by a single step, so its text shows which check fired. The
// arguments are day number, milliseconds of the day, zone in hours and clock correction.
void TestClockRecords::muxerValidity_data()
{
    QTest::addColumn<MuxerDateTime>("clock");
    QTest::addColumn<QString>("text");
    const QString range =
        QString::fromUtf8("Дата (UTC) должна быть в диапазоне [01.01.2000-22.04.2038]");
    const QString correction =
        QString::fromUtf8("Коэффициент коррекции часов должен быть в диапазоне [-31..+31]");
    const QString zone = QString::fromUtf8("Часовой пояс должен быть в диапазоне [-12..+12]");
    QTest::newRow("730485") << MuxerDateTime(730485, 0, 0, 0) << range;
    QTest::newRow("744478") << MuxerDateTime(744478, 0, 0, 0) << range;
    QTest::newRow("730486") << MuxerDateTime(730486, 0, 0, 0) << QString();
    // Every field at its upper limit. Day 744477 is 22.04.2038, or 678942 + 65535, the last day
    // whose Modified Julian Date fits in 16 bits.
    QTest::newRow("744477") << MuxerDateTime(744477, 86399999, 12, 31) << QString();
    // A day has 24 * 3600 * 1000 = 86400000 ms, so the last valid value is one less. This error
    // has its own text, not the date range one.
    QTest::newRow("ms 86400000") << MuxerDateTime(730486, 86400000, 0, 0)
                                 << QString::fromUtf8("Недопустимая дата");
    QTest::newRow("correction 32") << MuxerDateTime(730486, 0, 0, 32) << correction;
    QTest::newRow("correction -32") << MuxerDateTime(730486, 0, 0, -32) << correction;
    QTest::newRow("zone 13") << MuxerDateTime(730486, 0, 13, 0) << zone;
    QTest::newRow("zone -13") << MuxerDateTime(730486, 0, -13, 0) << zone;
}

void TestClockRecords::muxerValidity()
{
    QFETCH(MuxerDateTime, clock);
    QFETCH(QString, text);
    // The preset text shows that a valid clock leaves error alone; only a failure writes to it.
    // The last check covers the call without a pointer.
    QString error = QStringLiteral("unchanged");
    QCOMPARE(clock.isValid(&error), text.isEmpty());
    QCOMPARE(error, text.isEmpty() ? QStringLiteral("unchanged") : text);
    QCOMPARE(clock.isValid(), text.isEmpty());
}

void TestClockRecords::muxerLocalTime()
{
    const MuxerDateTime clock(730486, 3600000, 3, 0);
    // The record takes 10 bytes: the day (730486 = 0x000B2576) and the milliseconds (3600000 =
    // 0x0036EE80) as big-endian words, then one byte each for zone and correction.
    QCOMPARE(clock.toByteArray().toHex(' '), QByteArray("00 0b 25 76 00 36 ee 80 03 00"));
    // The stored time is UTC: 01:00 plus zone 3 gives 04:00 local. The next case shows a negative
    // zone moving the date back, even to a day before the valid range.
    QCOMPARE(clock.localDateTime(), QDateTime(QDate(2000, 1, 1), QTime(4, 0)));
    QCOMPARE(MuxerDateTime(730486, 0, -1, 0).localDateTime(),
             QDateTime(QDate(1999, 12, 31), QTime(23, 0)));
    // Milliseconds past the end of the day give a null QDateTime, not a roll-over into the next
    // day.
    QVERIFY(MuxerDateTime(730486, 86400000, 0, 0).localDateTime().isNull());
}

void TestClockRecords::dayNumberSweep()
{
    // Day number = Python ordinal + 366; MJD = days since 1858-11-17 = day - 678942.
    const QString out = python(
        "import datetime\n"
        "d = datetime.date(2000, 1, 1)\n"
        "while d.year < 2039:\n"
        "    print(d.isoformat(), d.toordinal() + 366, (d - datetime.date(1858, 11, 17)).days)\n"
        "    d += datetime.timedelta(days=37)\n");
    // Counts the compared rows, because empty output would pass the loop without checking
    // anything.
    int rows = 0;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(' ');
        QCOMPARE(f.size(), 3);
        const uint day = f[1].toUInt();
        // 45296789 ms is 12:34:56.789, so a mix-up of hours, minutes, seconds or milliseconds
        // would show.
        const MuxerDateTime clock(day, 45296789, 0, 0);
        const QDateTime local = clock.localDateTime();
        QCOMPARE(local.date().toString(Qt::ISODate), f[0]);
        QCOMPARE(local.time(), QTime(12, 34, 56, 789));
        QCOMPARE(int(day) - 678942, f[2].toInt());
        // The sweep runs on to late 2038, past LastDay. Those days must still convert to the right
        // date above, but isValid() has to refuse them.
        QCOMPARE(clock.isValid(), day <= MuxerDateTime::LastDay);
        ++rows;
    }
    // A step of 37 days from 2000-01-01 up to the end of 2038 gives 385 rows.
    QVERIFY(rows > 380);
}

void TestClockRecords::deviceClockValidity()
{
    QString error;
    // A leap day with the most negative offset allowed, one second short of 24 hours.
    const DeviceDateTime good =
        DeviceDateTime::fromUtc(QDateTime(QDate(2020, 2, 29), QTime(23, 59, 59), Qt::UTC), -86399);
    QVERIFY(good.isValid(&error));
    // An offset of a full day isn't clamped: fromUtc() returns an empty record.
    QVERIFY(DeviceDateTime::fromUtc(QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC), 86400)
                .isEmpty());
    QVERIFY(!DeviceDateTime().isValid(&error));
    QCOMPARE(error, QString::fromUtf8("Значение даты и/или времени неверно."));
    QVERIFY(!UtcOffset::isValidSeconds(-86400, &error));
    QCOMPARE(error, QString::fromUtf8("Часовой пояс должен быть в диапазоне [-23:59...23:59]"));
    QVERIFY(UtcOffset::isValidSeconds(86399));
}

void TestClockRecords::deviceClockFromSystem()
{
    // The computer's offset at a moment, against zoneinfo, with TZ set for this process.
    const QByteArray saved = qgetenv("TZ");
    // None of these zones is a whole number of hours from UTC, so an offset cut to hours would
    // fail. St. John's is also negative, which tests the sign of the minutes.
    for (const char* zone : {"Asia/Kolkata", "Asia/Kathmandu", "America/St_Johns"}) {
        qputenv("TZ", zone);
        // The C library keeps the zone it has read, so a change of TZ has to be followed by
        // tzset() before local time is used.
        tzset();
        const QDateTime now = QDateTime::currentDateTime();
        const DeviceDateTime d = DeviceDateTime::fromSystem(now);
        // Python gets the moment and the zone name as arguments and so doesn't depend on this
        // process's TZ. It prints whole seconds without a newline, ready to compare as text.
        const QString want = python(
            "import datetime, zoneinfo, sys\n"
            "t = datetime.datetime.fromtimestamp(int(sys.argv[1]), zoneinfo.ZoneInfo(sys.argv[2]))\n"
            "print(int(t.utcoffset().total_seconds()), end='')\n",
            {QString::number(now.toSecsSinceEpoch()), QString::fromLatin1(zone)});
        QCOMPARE(QString::number(d.offsetSeconds()), want);
        QCOMPARE(d.utcDateTime().toSecsSinceEpoch(), now.toSecsSinceEpoch());
        QCOMPARE(QString::number(UtcOffset::system().seconds()), want);
    }
    qputenv("TZ", saved);
    // Needed after this change of TZ too; otherwise later tests would run with the last zone of
    // the loop.
    tzset();
}

// The set column separates a true zero from a refusal, as both report 0 seconds. The shown column
// is the normal form: a plus sign is added, blanks are dropped and zero has no sign.
void TestClockRecords::offsetsFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("set");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("shown");
    // The sign covers hours and minutes alike: -(5 * 3600 + 30 * 60) = -19800.
    QTest::newRow("-05:30") << "-05:30" << true << -19800 << "-05:30";
    QTest::newRow("blanks +05:30") << " +05:30 " << true << 19800 << "+05:30";
    QTest::newRow("no sign") << "03:00" << true << 10800 << "+03:00";
    QTest::newRow("zero") << "00:00" << true << 0 << "00:00";
    QTest::newRow("minus zero") << "-00:00" << true << 0 << "00:00";
    QTest::newRow("empty") << "" << false << 0 << "";
    // The limit is -23:59, so a full day is refused, not wrapped to zero.
    QTest::newRow("-24:00") << "-24:00" << false << 0 << "";
    QTest::newRow("garbage") << "+5h" << false << 0 << "";
}

void TestClockRecords::offsetsFromText()
{
    QFETCH(QString, text);
    QFETCH(bool, set);
    QFETCH(int, seconds);
    QFETCH(QString, shown);
    const UtcOffset o = UtcOffset::fromString(text, QStringLiteral("hh:mm"));
    QCOMPARE(o.isSet(), set);
    QCOMPARE(o.seconds(), seconds);
    QString error;
    // Text that can't be parsed, the empty string included, gives an unset offset, and isValid()
    // reports it with the same range message as an offset that is too large.
    QCOMPARE(o.isValid(&error), set);
    if (set) {
        QCOMPARE(o.toString(QStringLiteral("hh:mm")), shown);
        QCOMPARE(o.name(), QStringLiteral("custom"));
    } else {
        QCOMPARE(error,
                 QString::fromUtf8("Часовой пояс должен быть в диапазоне [-23:59...23:59]"));
    }
}

void TestClockRecords::offsetConstructors()
{
    // With zero hours the minutes must carry the sign, as an int has no minus zero: -30 minutes is
    // -1800 seconds.
    QCOMPARE(UtcOffset("x", 0, -30, 0).toString("hh:mm"), QStringLiteral("-00:30"));
    QCOMPARE(UtcOffset("x", 0, -30, 0).seconds(), -1800);
    // Negative hours make the minutes count the same way: -(3 * 3600 + 30 * 60) = -12600, not
    // -9000.
    QCOMPARE(UtcOffset("x", -3, 30, 0).seconds(), -12600);
    QVERIFY(!UtcOffset("x", 24, 0, 0).isSet());
    QCOMPARE(UtcOffset("x", -86399).toString("hh:mm:ss"), QStringLiteral("-23:59:59"));
    QVERIFY(!UtcOffset("x", 86400).isSet());
    // The order follows the offset, not the name; by name "x" would come before "y".
    QVERIFY(UtcOffset("x", 3600) > UtcOffset("y", -3600));
    // 5 * 3600 + 45 * 60 = 20700, positive with false as the last argument.
    QCOMPARE(UtcOffset("x", QTime(5, 45), false).seconds(), 20700);
}

void TestClockRecords::zoneTable()
{
    const QList<UtcOffset> named = UtcOffset::namedOffsets();
    QCOMPARE(named.size(), 112);
    // Neighbours may be equal, since many names share an offset, but the list must never step
    // down.
    for (int i = 1; i < named.size(); ++i)
        QVERIFY(!(named[i - 1] > named[i]));
    QStringList texts;
    // The 112 named entries reduce to 39 different offsets. Comparing the joined text checks
    // values and ascending order at once.
    for (int s : UtcOffset::distinctOffsets())
        texts << UtcOffset("x", s).toString("hh:mm");
    QCOMPARE(texts.size(), 39);
    QCOMPARE(texts.join(' '),
             QStringLiteral("-12:00 -10:00 -09:30 -09:00 -08:00 -07:00 -06:00 -05:00 -04:30 "
                            "-04:00 -03:30 -03:00 -02:30 -02:00 -01:00 00:00 +01:00 +02:00 "
                            "+03:00 +03:30 +04:00 +04:30 +05:00 +05:30 +05:45 +06:00 +06:30 "
                            "+07:00 +08:00 +09:00 +09:30 +10:00 +10:30 +11:00 +11:30 +12:00 "
                            "+12:45 +13:00 +14:00"));
}

// Writes a clock, reads it into an empty object and compares, first for the muxer record and then
// for the device record. The last constructor argument selects the direction: true writes, false
// reads.
void TestClockRecords::threadRoundTrips()
{
    MuxerDateTime muxer(740000, 1234567, -5, 7);
    // The thread works on the caller's object through the pointer, so that object must outlive the
    // run, and a result may be read only after runToEnd().
    DateTimeThread write(kSimSerial, &muxer, true);
    write.setDeviceManager(&manager);
    QCOMPARE(write.progressState().progressRange, 2);
    QCOMPARE(write.progressState().dialogWidth, 380);
    runToEnd(write);
    QCOMPARE(write.errorCode(), 0);
    MuxerDateTime back;
    DateTimeThread read(kSimSerial, &back, false);
    read.setDeviceManager(&manager);
    runToEnd(read);
    QCOMPARE(read.errorCode(), 0);
    QCOMPARE(back, muxer);

    // 01:02:03 at +05:45 is 19:17:03 UTC on the previous day, so the round trip fails if the
    // offset is lost or applied the wrong way.
    DeviceDateTime device =
        DeviceDateTime::fromLocal(QDateTime(QDate(2030, 6, 1), QTime(1, 2, 3)), 20700);
    DateTimeThread write2(kSimSerial, &device, true);
    write2.setDeviceManager(&manager);
    runToEnd(write2);
    QCOMPARE(write2.errorCode(), 0);
    DeviceDateTime back2;
    DateTimeThread read2(kSimSerial, &back2, false);
    read2.setDeviceManager(&manager);
    runToEnd(read2);
    QCOMPARE(read2.errorCode(), 0);
    QCOMPARE(back2, device);
    QCOMPARE(back2.localDateTime(), QDateTime(QDate(2030, 6, 1), QTime(1, 2, 3)));

    // A zone of 13 read back is a bad reply.
    QVERIFY(sim.commandOk({{"cmd", "clock"}, {"muxer", "000b4a40000000000d00"}}));
    // Planted bytes: day 0x000B4A40 = 739904, which is in range, 0 ms, zone 0x0D = 13 and
    // correction 0. Only the zone is wrong, so a read must validate what it receives, not just its
    // length.
    DateTimeThread bad(kSimSerial, &back, false);
    bad.setDeviceManager(&manager);
    runToEnd(bad);
    QCOMPARE(bad.errorCode(), int(hek_err::BAD_REPLY));
}

void TestClockRecords::threadRefusals()
{
    // Earlier tests have talked to the simulator, so the counts are cleared for the zero checks at
    // the end.
    QVERIFY(sim.resetCounts());
    // The day before the first valid one. The write is refused with the record's own validity
    // text.
    MuxerDateTime invalid(730485, 0, 0, 0);
    DateTimeThread t(kSimSerial, &invalid, true);
    t.setDeviceManager(&manager);
    runToEnd(t);
    QCOMPARE(t.errorCode(), int(hek_err::BAD_ARGUMENT));
    QCOMPARE(t.errorText(),
             QString::fromUtf8("Дата (UTC) должна быть в диапазоне [01.01.2000-22.04.2038]"));
    // A default-constructed record has no date and can't be written.
    DeviceDateTime empty;
    DateTimeThread t2(kSimSerial, &empty, true);
    t2.setDeviceManager(&manager);
    runToEnd(t2);
    QCOMPARE(t2.errorCode(), int(hek_err::BAD_ARGUMENT));
    // The cast chooses between the constructors for the two record types, which a bare nullptr
    // would leave ambiguous. A null target is refused even for a read.
    DateTimeThread none(kSimSerial, static_cast<MuxerDateTime*>(nullptr), false);
    none.setDeviceManager(&manager);
    runToEnd(none);
    QCOMPARE(none.errorCode(), int(hek_err::BAD_ARGUMENT));
    QCOMPARE(none.errorText(), QString::fromUtf8("Внутренняя ошибка: параметры не заданы"));
    QCOMPARE(sim.longRequestCount(), 0);  // no connection was made
    QCOMPARE(sim.requestCount(-1), 0);
}

// As the tests need no window, a console application object is enough.
QTEST_GUILESS_MAIN(TestClockRecords)
#include "test_clock_records.moc"
