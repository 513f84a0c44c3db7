// The clock editors: the multiplexer's dialog and the streamer's group, offscreen, with the
// computer's zone set per test (Asia/Kolkata, Asia/Kathmandu); the group's read and write
// against the device simulator; screenshots under <build>/screenshots/clock/. The computer's
// clock and the editors' one-second ticks come from a manual tick source that the tests step;
// one case runs on real time.

#include <QDateTimeEdit>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QValidator>
#include <QtTest>

#include <ctime>

#include "app/startup/hek_application.h"
#include "core/dvb_time.h"
#include "device/commands/device_date_time.h"
#include "device/commands/utc_offset.h"
#include "device/io/net_io.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "device/widgets/date_time_edit_group.h"
#include "device/widgets/muxer_date_time_widget.h"
#include "gui_base/common_ops.h"
#include "gui_base/tcombobox.h"
#include "gui_base/tick_source.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"
#include "support/box_script.h"
#include "support/devsim.h"
#include "support/pyrun.h"
#include "support/screen_checks.h"

namespace {

// The number must agree between registerCreator, the creator's template argument and createDevice,
// because it links the simulated kind to the device record.
constexpr int kType = 321;
constexpr quint32 kSerial = 1234;
// Where the manual clock starts: a whole second, so that editors of seconds show it exactly.
const QDateTime kStart(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::UTC);

// The smallest kind the device manager can create. It adds no clock code of its own, so what the
// group test reads and writes goes through the general device path.
class ClockSimDevice : public DeviceMixinFullT<ClockSimDevice>
{
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = false;
    static constexpr bool kIsMaster = false;
    using DeviceMixinFullT<ClockSimDevice>::DeviceMixinFullT;
    static const char* classTypeId() { return "test-clock"; }
    static QString classTypeName() { return QStringLiteral("ClockSim"); }
    // A null pointer: this kind declares no connection types. The connection is given outright as
    // createDevice's parameters.
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return {}; }
};

// TZ for the scope of a test.
class ScopedTz
{
public:
    // Must be constructed before the widgets of a test, since they take the computer's offset from
    // the zone in force at that moment.
    explicit ScopedTz(const char* zone) : m_saved(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // The C library keeps its own copy of the zone. Calls such as localtime_r need not look at
        // TZ again, so the changed variable alone could leave the old zone in use.
        tzset();
    }
    ~ScopedTz()
    {
        // qgetenv gives an empty array both for an unset and for an empty TZ, so either one ends
        // up unset here.
        if (m_saved.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_saved);
        // Comes after the variable is restored; the other way round the C library would keep the
        // test's zone for the cases that follow.
        tzset();
    }

private:
    QByteArray m_saved;
};

QStringList itemTexts(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Reads only the day and the milliseconds, which are UTC, and leaves timeZoneHours out. Day 730486
// with 3600000 ms gives 01:00 on 1 January 2000, whatever zone the value carries.
QDateTime utcOf(const MuxerDateTime& m)
{
    QDateTime out;
    dvbtime_to_qdatetime(dvb_time{m.day, m.msOfDay}, &out);
    return out;
}

// Saves a picture after checking that no text is cut off. The platform name is part of the path,
// so runs on different Qt platforms don't overwrite each other's pictures. A failed check returns
// from this helper only; the calling test is marked failed but goes on with its next line.
void shot(QWidget* w, const QString& name)
{
    const QString dir =
        QStringLiteral(HEK_BINARY_DIR "/screenshots/clock/") + QGuiApplication::platformName();
    // Saving a pixmap does not create directories, so the path has to exist first.
    QDir().mkpath(dir);
    w->show();
    // Delivers the layout requests that show() has posted; the clipping check and the picture need
    // the final geometry.
    QCoreApplication::sendPostedEvents();
    const QStringList cut = TestSupport::clippedTexts(w);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    QVERIFY2(w->grab().save(path), qPrintable(path));
}

}  // namespace

// One simulator and one device record serve the whole run, but only groupReadsAndWrites talks to
// them; the other cases work on editors alone. A case usually builds a tick source, then an editor
// on it, steps the time and compares the shown or returned value with one computed separately.
// Expected wire bytes and zone offsets come from Python, so an error in the C++ conversion can't
// hide by appearing on both sides.
class TestClockWidgets : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;

    // Works only while a HekApplication exists, which main constructs before the test object.
    DeviceManager* manager() { return HekApplication::instance()->deviceManager; }

private slots:
    void initTestCase()
    {
        DeviceFactory::instance().registerCreator(
            kType, new DeviceCreatorFullT<ClockSimDevice, kType>, false);
        // The simulator has to be running before its address and port go into the device's
        // connection parameters below.
        QVERIFY2(sim.start(), qPrintable(sim.lastError()));
        QVERIFY(manager()->createDevice(kType, kSerial,
                                        UdpIo::makeParams(sim.address(), sim.udpPort())));
    }

    // ---- the multiplexer's clock ----

    void muxerZones()
    {
        MuxerDateTimeWidget w;
        QStringList want;
        // Builds 25 whole-hour captions. The sign is written by the format, so negative hours are
        // passed as -h: -5 gives "-05:00", 0 gives "00:00" without a sign, 3 gives "+03:00".
        for (int h = -12; h <= 12; ++h)
            want << (h < 0 ? QString::asprintf("-%02d:00", -h)
                           : h == 0 ? QStringLiteral("00:00") : QString::asprintf("+%02d:00", h));
        QCOMPARE(itemTexts(w.zoneBox()), want);
        // A fresh editor has no zone chosen, and the read below reports that as a zone out of
        // range.
        QCOMPARE(w.zoneBox()->currentIndex(), -1);
        QCOMPARE(w.correctionBox()->minimum(), -31);
        QCOMPARE(w.correctionBox()->maximum(), 31);
        MuxerDateTime value;
        QString error;
        QVERIFY(!w.getMuxerDateTime(value, error));
        QCOMPARE(error, QString::fromUtf8("Часовой пояс должен быть в пределах [-12..+12]"));
    }

    void muxerRoundTrip()
    {
        MuxerDateTimeWidget w;
        // Day 730486 is 1 January 2000 and 3600000 ms is 01:00 UTC, so at +3 hours the editor must
        // show 04:00. The last argument, -7, is the correction, inside the box's -31 to 31.
        const MuxerDateTime value(730486, 3600000, 3, -7);
        w.setMuxerDateTime(value);
        QCOMPARE(w.dateTimeEdit()->dateTime(), QDateTime(QDate(2000, 1, 1), QTime(4, 0)));
        QCOMPARE(w.zoneBox()->currentText(), QStringLiteral("+03:00"));
        MuxerDateTime back;
        QString error;
        QVERIFY2(w.getMuxerDateTime(back, error), qPrintable(error));
        QVERIFY(back == value);
        // Before 2000 in UTC: the range message.
        w.dateTimeEdit()->setDateTime(QDateTime(QDate(2000, 1, 1), QTime(2, 0)));
        // The limit applies to UTC, not to the shown date: 02:00 on 1 January 2000 at +03:00 is
        // 23:00 on 31 December 1999.
        QVERIFY(!w.getMuxerDateTime(back, error));
        QCOMPARE(error, QString::fromUtf8("Дата (UTC) должна быть в диапазоне [01.01.2000-22.04.2038]"));
    }

    void muxerDialogRuns()
    {
        // Declared before the dialog, which is given its address, so that it is destroyed after
        // the dialog.
        ManualTickSource ticks(kStart);
        const MuxerDateTime value(740000, 1000, 2, 0);
        tdatetime_dlg dlg(&value, true, nullptr, &ticks);
        QVERIFY(dlg.isRunning());
        QVERIFY(dlg.isSyncing());
        const QDateTime shown = dlg.widget()->dateTimeEdit()->dateTime();
        // One millisecond short of a second must not move the display; the next step completes the
        // second.
        ticks.advance(999);
        QCOMPARE(dlg.widget()->dateTimeEdit()->dateTime(), shown);
        ticks.advance(1);
        QCOMPARE(dlg.widget()->dateTimeEdit()->dateTime(), shown.addSecs(1));
        // Several seconds passed in one step all count: one from before and three now make four.
        ticks.advance(3000);
        QCOMPARE(dlg.widget()->dateTimeEdit()->dateTime(), shown.addSecs(4));
        // The user's edit freezes the display.
        dlg.widget()->dateTimeEdit()->setDateTime(QDateTime(QDate(2020, 5, 5), QTime(5, 5)));
        // Setting the editor's time from outside counts as an edit, while the dialog's own ticks
        // above did not stop the clock.
        QVERIFY(!dlg.isRunning());
        QVERIFY(!dlg.isSyncing());
        ticks.advance(5000);
        QCOMPARE(dlg.widget()->dateTimeEdit()->dateTime(),
                 QDateTime(QDate(2020, 5, 5), QTime(5, 5)));
    }

    // The one case on real time: the computer's timer moves the shown clock.
    void muxerDialogRunsOnRealTime()
    {
        const MuxerDateTime value(740000, 1000, 2, 0);
        tdatetime_dlg dlg(&value, true);
        QVERIFY(dlg.isRunning());
        const QDateTime shown = dlg.widget()->dateTimeEdit()->dateTime();
        // Asks only that the time grows and returns as soon as it does; an exact number of seconds
        // would make the case depend on the machine's load.
        QTRY_VERIFY_WITH_TIMEOUT(dlg.widget()->dateTimeEdit()->dateTime() > shown, 10000);
    }

    // The computer in a half-hour (or 45-minute) zone: the dialog selects the truncated hours and
    // still writes the true UTC.
    void muxerSyncInHalfHourZone_data()
    {
        // Kolkata is at +05:30 and Kathmandu at +05:45. The multiplexer's list has whole hours
        // only, so both must select +05:00.
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("item");
        QTest::newRow("Asia/Kolkata") << QByteArray("Asia/Kolkata") << "+05:00";
        QTest::newRow("Asia/Kathmandu") << QByteArray("Asia/Kathmandu") << "+05:00";
    }

    void muxerSyncInHalfHourZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, item);
        ScopedTz tz(zone.constData());
        bool ok = false;
        // The expected offset comes from Python's zone data: 19800 seconds for Kolkata, 20700 for
        // Kathmandu. This also proves that ScopedTz took effect before the dialog is tried.
        const QByteArray offset = TestSupport::runPython(
            "import datetime, zoneinfo, sys\n"
            "print(int(datetime.datetime.now(zoneinfo.ZoneInfo(sys.argv[1])).utcoffset()"
            ".total_seconds()), end='')\n",
            {}, &ok, {QString::fromLatin1(zone)});
        // Without this check a failed script would give empty output, which toInt turns into 0.
        QVERIFY(ok);
        QCOMPARE(UtcOffset::system().seconds(), offset.toInt());

        ManualTickSource ticks(kStart);
        // With no value given, the dialog starts from the computer's clock, here the manual one.
        tdatetime_dlg dlg(nullptr, false, nullptr, &ticks);
        QVERIFY(dlg.isRunning());
        QCOMPARE(dlg.widget()->zoneBox()->currentText(), item);
        ticks.advance(1000);  // one tick of the following clock
        dlg.writeButton()->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        const MuxerDateTime written = dlg.muxerDateTime();
        // The zone is stored as 5, but the UTC time must not be computed from it. Kolkata's local
        // 14:56:54 less the truncated 5 hours would be 09:56:54 instead of 09:26:54.
        QCOMPARE(written.timeZoneHours, 5);
        QCOMPARE(utcOf(written), kStart.addSecs(1));
    }

    // ---- the streamer's clock ----

    void deviceZones()
    {
        DateTimeWidget w;
        QStringList want;
        for (int s : UtcOffset::distinctOffsets())
            want << UtcOffset(QString(), s).toString("hh:mm");
        QCOMPARE(itemTexts(w.zoneBox()), want);
        // The list above comes from the same distinctOffsets as the box, so a change there would
        // alter both alike. The literal count and the two end items catch it.
        QCOMPARE(w.zoneBox()->count(), 39);
        QCOMPARE(w.zoneBox()->itemText(0), QStringLiteral("-12:00"));
        QCOMPARE(w.zoneBox()->itemText(38), QStringLiteral("+14:00"));
        QCOMPARE(w.zoneBox()->currentIndex(), -1);
        QVERIFY(!w.systemTimeEdit()->isEnabled());
    }

    void deviceOffsets_data()
    {
        // Offsets are in seconds: 5:45 is 18000 + 2700 = 20700. The row 1:15 is an offset missing
        // from the list.
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("text");
        QTest::newRow("5:45") << 20700 << true << "+05:45";
        QTest::newRow("1:15") << 4500 << false << "+01:15";
        QTest::newRow("-3:30") << -12600 << true << "-03:30";
        QTest::newRow("0") << 0 << true << "00:00";
    }

    void deviceOffsets()
    {
        QFETCH(int, offset);
        QFETCH(bool, listed);
        QFETCH(QString, text);
        DateTimeWidget w;
        // fromLocal takes the time as already local at the offset, so the editor must show
        // 01:02:03 unchanged in every row.
        w.setDeviceDateTime(
            DeviceDateTime::fromLocal(QDateTime(QDate(2030, 6, 1), QTime(1, 2, 3)), offset));
        QCOMPARE(w.zoneBox()->currentText(), text);
        // An unlisted offset stands in the box as plain text with no current item, and reading the
        // value back has to parse that text.
        QCOMPARE(w.zoneBox()->currentIndex() >= 0, listed);
        QCOMPARE(w.deviceEdit()->dateTime(), QDateTime(QDate(2030, 6, 1), QTime(1, 2, 3)));
        QVERIFY(w.isSyncing());
        DeviceDateTime back;
        QString error;
        QVERIFY(w.getDeviceDateTime(back, error));
        QCOMPARE(back.offsetSeconds(), offset);
    }

    void typedOffsetRefusedOnWrite()
    {
        DateTimeWidget w;
        int pos = 0;
        QString typed = QStringLiteral("-24:00");
        // The validator judges the form only: -24:00 is well written and passes, and the range is
        // checked when the value is taken.
        QCOMPARE(w.zoneBox()->validator()->validate(typed, pos), QValidator::Acceptable);
        QString bad = QStringLiteral("+5h");
        QVERIFY(w.zoneBox()->validator()->validate(bad, pos) != QValidator::Acceptable);
        w.zoneBox()->setEditText(typed);
        DeviceDateTime value;
        QString error;
        QVERIFY(!w.getDeviceDateTime(value, error));
        QCOMPARE(error, QString::fromUtf8("Часовой пояс должен быть в диапазоне [-23:59...23:59]"));
        QCOMPARE(w.zoneBox()->count(), 39);  // typed text never becomes an item
    }

    void groupReadsAndWrites()
    {
        bool ok = false;
        // Eleven big-endian bytes: year in two, then month, day, hour, minute and second in one
        // each, then the offset in four as milliseconds. The time is UTC, and 10800000 ms is 3
        // hours, so 07:00 must appear as 10:00.
        const QByteArray stored = TestSupport::runPython(
            "import struct, sys\n"
            "sys.stdout.write(struct.pack('>HBBBBBi', 2012, 3, 4, 7, 0, 0, 10800000).hex())\n",
            {}, &ok);
        QVERIFY(ok);
        QCOMPARE(stored, QByteArray("07dc030407000000a4cb80"));
        QVERIFY(sim.commandOk({{"cmd", "clock"}, {"device", QString::fromLatin1(stored)}}));

        ManualTickSource ticks(kStart);
        DateTimeEditGroup group(nullptr, &ticks);
        QCOMPARE(group.title(), QString::fromUtf8("Установка даты и времени"));
        QCOMPARE(group.readButton()->text(), QString::fromUtf8("Опросить устройство"));
        QCOMPARE(group.writeButton()->text(), QString::fromUtf8("Загрузить в устройство"));
        QVERIFY(!group.widget()->systemZoneEdit()->text().isEmpty());
        // Collects the texts of message boxes from here on. The list keeps growing, so later
        // checks compare its total size.
        TestSupport::BoxScript boxes;
        group.readDevice(kSerial);
        QCOMPARE(boxes.texts(), QStringList{});
        QCOMPARE(group.widget()->zoneBox()->currentText(), QStringLiteral("+03:00"));
        const QDateTime shown = group.widget()->deviceEdit()->dateTime();
        QCOMPARE(shown, QDateTime(QDate(2012, 3, 4), QTime(10, 0)));
        ticks.advance(2000);
        QCOMPARE(group.widget()->deviceEdit()->dateTime(), shown.addSecs(2));

        // An edit freezes the display; a failed write leaves it frozen, a good one runs again.
        group.widget()->deviceEdit()->setDateTime(QDateTime(QDate(2031, 2, 3), QTime(4, 5, 6)));
        QVERIFY(!group.widget()->isSyncing());
        // The scripted reply to code 22 carries an error status, which makes the next write fail
        // with one box.
        QVERIFY(sim.setScript(22, QJsonArray{QJsonObject{{"status", 5}, {"text", "Перегрев"}}}));
        group.writeDevice(kSerial);
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(!group.widget()->isSyncing());
        QVERIFY(sim.clearScript(22));
        group.writeDevice(kSerial);
        // Still the one box of the failed write: the good one reports nothing.
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(group.widget()->isSyncing());
        const QString written = sim.command({{"cmd", "payload_state"}}).value("device_clock").toString();
        // The edited 04:05:06 at +03:00 must reach the device as 01:05:06 UTC with the offset
        // kept.
        const QByteArray want = TestSupport::runPython(
            "import struct, sys\n"
            "sys.stdout.write(struct.pack('>HBBBBBi', 2031, 2, 3, 1, 5, 6, 10800000).hex())\n",
            {}, &ok);
        QCOMPARE(written.toLatin1(), want);
    }

    void groupSyncsWithComputer()
    {
        ScopedTz tz("Asia/Kathmandu");
        ManualTickSource ticks(kStart);
        DateTimeEditGroup group(nullptr, &ticks);
        // The group takes the time from its tick source, not from the real clock, so the value can
        // be compared with kStart exactly. Unlike the multiplexer's list, this one has +05:45, and
        // nothing is truncated.
        group.syncButton()->click();
        QCOMPARE(group.widget()->zoneBox()->currentText(), QStringLiteral("+05:45"));
        QVERIFY(group.widget()->isSyncing());
        DeviceDateTime value;
        QString error;
        QVERIFY(group.widget()->getDeviceDateTime(value, error));
        QCOMPARE(value.utcDateTime(), kStart);
        // The computer's own clock runs beside it.
        QCOMPARE(group.widget()->systemTimeEdit()->text(),
                 QLocale::system().toString(kStart.toLocalTime(), QLocale::ShortFormat));
        // A whole minute, so that a short time format without seconds changes too: 15:11 becomes
        // 15:12 in Kathmandu.
        ticks.advance(60000);
        QCOMPARE(group.widget()->systemTimeEdit()->text(),
                 QLocale::system().toString(kStart.addSecs(60).toLocalTime(), QLocale::ShortFormat));
        QVERIFY(group.widget()->getDeviceDateTime(value, error));
        QCOMPARE(value.utcDateTime(), kStart.addSecs(60));
    }

    // ---- what the user sees ----

    void screenshots()
    {
        ManualTickSource ticks(kStart);
        // 45296000 ms is 12:34:56 UTC, shown as 14:34:56 at +02:00.
        const MuxerDateTime value(740000, 45296000, 2, 3);
        tdatetime_dlg dlg(&value, true, nullptr, &ticks);
        shot(&dlg, QStringLiteral("tdatetime_dlg"));
        QCOMPARE(dlg.widget()->zoneBox()->currentText(), QStringLiteral("+02:00"));

        DateTimeEditGroup group(nullptr, &ticks);
        group.widget()->setDeviceDateTime(
            DeviceDateTime::fromLocal(QDateTime(QDate(2030, 6, 1), QTime(1, 2, 3)), 20700));
        // The clipping check in shot() is made at the size the group itself asks for.
        group.resize(group.sizeHint());
        shot(&group, QStringLiteral("date_time_edit_group"));
        QCOMPARE(group.widget()->zoneBox()->currentText(), QStringLiteral("+05:45"));
    }
};

int main(int argc, char** argv)
{
    // Constructed before the test object and destroyed after it, since widgets need a running
    // application and manager() goes through its instance.
    HekApplication app(argc, argv);
    TestClockWidgets test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_clock_widgets.moc"
