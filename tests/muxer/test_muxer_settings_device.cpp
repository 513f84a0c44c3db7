// The base settings against the simulated multiplexer: 16's payload unpacked by Python's gzip
// against the texts of the settings table, 15's replies good and bad, and "Общие настройки"
// polling, writing and setting the clock.

#include "support/box_script.h"
#include "support/devsim.h"
#include "support/modal_driver.h"
#include "support/pyrun.h"

#include <QDateTimeEdit>
#include <QtTest>

#include <memory>

#include "core/error_codes.h"
#include "core/tree_file.h"
#include "core/tree_text.h"
#include "device/io/sleep.h"
#include "device/model/device_manager.h"
#include "device/widgets/muxer_date_time_widget.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/tcombobox.h"
#include "gui_base/tline_edit.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"
#include "muxer/device/tmuxer_settings.h"
#include "muxer/pages/tmuxer_settings_page.h"
#include "muxer/tmuxer.h"

namespace {

// One serial for the simulator, for createDevice and for the lookup in device(); they must agree
// for the device to be found.
constexpr quint32 kSerial = 7144;
using S = tmuxer_settings;

// Unpacks with Python's gzip, so the packed data is judged by an implementation other than the
// program's own. If Python fails, the marker text is returned and the comparison with the expected
// text fails visibly.
QByteArray gunzip(const QByteArray& member)
{
    bool ok = false;
    const QByteArray out = TestSupport::runPython(
        "import gzip, sys\nsys.stdout.buffer.write(gzip.decompress(sys.stdin.buffer.read()))\n",
        member, &ok);
    return ok ? out : QByteArray("<python failed>");
}

// The controls as a comparable text.
QString controls(tmuxer_settings_page_impl* impl)
{
    // Mode index and bitrate come first, then period and check state for each table, so a single
    // string comparison covers the whole page. With defaults on mode 1 it begins "1,150 000
    // 000,100,1,200,1".
    QStringList parts{QString::number(impl->mode_combo()->currentIndex()),
                      impl->bitrate_edit()->text()};
    for (int t = 0; t < S::TABLE_COUNT; ++t)
        parts << QString::number(impl->table_spin(t)->value())
              << QString::number(impl->table_check(t)->isChecked());
    return parts.join(',');
}

}  // namespace

// Every test talks to one simulated multiplexer over TCP. Reads use a record of type 64 and writes
// one of type 128; runAction does the exchange, and actionFinished puts the record into the
// device's stored settings, which storedText shows.
class TestMuxerSettingsDevice : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    // Declared after sim, so the manager and its device are destroyed while the simulator object
    // still exists.
    DeviceManager manager;
    ManualDeviceClock clock;
    // Declared after clock, to which it is given a pointer, so it is gone before the clock is.
    std::unique_ptr<ScopedDeviceClock> scope;

    // Looks the device up by serial on each call; the lease covers only the lookup. The cast gives
    // null if the device is not a tmuxer.
    tmuxer* device()
    {
        DeviceLocker lease(&manager, kSerial);
        return qobject_cast<tmuxer*>(lease.device());
    }
    // The settings bytes the simulator last took in, still packed. It reports them as hex, which
    // is decoded here.
    QByteArray received()
    {
        return QByteArray::fromHex(
            sim.command({{"cmd", "muxer"}}).value("settings").toString().toLatin1());
    }
    QByteArray storedText()
    {
        // A copy owned by this function and freed below. With nothing stored there is no node and
        // the result is an empty array.
        tree_node* node = device()->copySettingsNode(S::kName);
        QByteArray out;
        if (node) {
            size_t length = 0;
            char* text = tree_to_text(node, 0, &length);
            out = QByteArray(text, qsizetype(length));
            // The text buffer is released with free, unlike the node, which needs tree_free.
            std::free(text);
        }
        tree_free(node);
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Order matters: the creators are registered before a device is created, and the simulator
        // is started before its address and port are read for the connection.
        registerMuxerCreators();
        TestSupport::DevSim::Options o;
        o.family = QStringLiteral("muxer");
        o.serial = kSerial;
        o.hardwareType = 66;
        QVERIFY2(sim.start(o), qPrintable(sim.lastError()));
        QVERIFY(manager.createDevice(66, kSerial,
                                     {{"io_type", "tcp"},
                                      {"host", sim.address().toString()},
                                      {"port", QString::number(sim.tcpPort())}}));
        scope = std::make_unique<ScopedDeviceClock>(&clock);
    }
    void init()
    {
        // Resets both sides, the simulator and the settings stored in the device object. The tests
        // count requests from zero and compare stored text, so leftovers from an earlier row would
        // break them.
        QVERIFY(sim.reset());
        device()->removeSettingsNode(S::kName);
    }
    void cleanupTestCase() { scope.reset(); }

    void writtenText_data();
    void writtenText();
    void readNewDevice();
    void readOlderDevice();
    void badReplies_data();
    void badReplies();
    void pageRoundTrip();
    void pageClock();
};

void TestMuxerSettingsDevice::writtenText_data()
{
    QTest::addColumn<bool>("patIn");
    QTest::addColumn<bool>("catIn");
    QTest::addColumn<QByteArray>("flags");
    QTest::newRow("defaults") << true << false << QByteArray("0x0");
    QTest::newRow("PAT out, CAT in") << false << true << QByteArray("0x9");
}

void TestMuxerSettingsDevice::writtenText()
{
    QFETCH(bool, patIn);
    QFETCH(bool, catIn);
    QFETCH(QByteArray, flags);
    // Type 128 makes runAction write. Everything the expected text contains is set here, except
    // the two TDT nodes that toNode derives: 5000 ms gives tdt_cycle_time_s=5, and the inserted
    // TDT gives tdt_in_stream=1.
    S record(128);
    record.bitrate = 38000000;
    record.out_mode = 2;
    for (int t = 0; t < S::TABLE_COUNT; ++t)
        record.period_ms[t] = S::table(t).default_ms;
    record.inserted[S::PAT] = patIn;
    record.inserted[S::CAT] = catIn;
    QCOMPARE(device()->runAction(&record), 0);
    QCOMPARE(sim.requestCount(16), 1);
    // Keys in the order of the settings table, periods in decimal, flags as 0x%X; LF, no BOM.
    const QByteArray golden = "out_boudrate=38000000\nout_mode=2\npat_cycle_time_ms=100\n"
                              "pmt_cycle_time_ms=200\nsdt_cycle_time_ms=1000\n"
                              "tdt_cycle_time_ms=5000\ntdt_cycle_time_s=5\ntdt_in_stream=1\n"
                              "tot_cycle_time_ms=5000\ncat_cycle_time_ms=500\n"
                              "nit_actual_cycle_time_ms=500\nnit_other_cycle_time_ms=500\n"
                              "tables_forbidden_flags=" + flags + "\n";
    // The unpacked text is compared, not the gzip bytes, because those may differ between
    // compressors for the same content.
    QCOMPARE(gunzip(received()), golden);
    // runAction alone is not relied on to store the settings; this call is what the stored text
    // below is checked after. There the keys are children of muxer_base_settings, indented by one
    // space.
    QVERIFY(device()->actionFinished(&record, true));
    QVERIFY(storedText().startsWith("muxer_base_settings={\n out_boudrate=38000000\n"));
}

void TestMuxerSettingsDevice::readNewDevice()
{
    S record(64);
    // A value the read must overwrite: a device with no configuration gives -1, mode 4 and zero
    // periods, the same state that the page shows as empty controls.
    record.bitrate = 1;
    QCOMPARE(device()->runAction(&record), 0);
    QCOMPARE(record.bitrate, -1);
    QCOMPARE(record.out_mode, 4);
    for (int t = 0; t < S::TABLE_COUNT; ++t)
        QCOMPARE(record.period_ms[t], 0);
    // The insertion flags still take their defaults, TDT in and CAT out, although no period is
    // known.
    QCOMPARE(record.inserted[S::TDT], true);
    QCOMPARE(record.inserted[S::CAT], false);
}

void TestMuxerSettingsDevice::readOlderDevice()
{
    // The simulator now answers in the older form, which gives the TDT period in seconds: 7
    // becomes 7000 ms. TOT is then read as not inserted, unlike in the test above.
    QVERIFY(sim.commandOk({{"cmd", "muxer"}, {"settings_reply", "older"}, {"tdt_s", 7},
                           {"tdt_in_stream", 1}}));
    S record(64);
    QCOMPARE(device()->runAction(&record), 0);
    QCOMPARE(record.period_ms[S::TDT], 7000);
    QCOMPARE(record.inserted[S::TDT], true);
    QCOMPARE(record.inserted[S::TOT], false);
}

void TestMuxerSettingsDevice::badReplies_data()
{
    QTest::addColumn<QString>("mode");
    // 15's reply must carry data: none, two bytes, or what does not unpack.
    for (const char* m : {"empty", "two", "not_gzip", "empty_text", "isize_over", "past_isize"})
        QTest::newRow(m) << QString(m);
}

void TestMuxerSettingsDevice::badReplies()
{
    QFETCH(QString, mode);
    // Stored through actionFinished without any exchange, so there is a known configuration that a
    // failed read could damage.
    S kept(64);
    kept.bitrate = 1234;
    QVERIFY(device()->actionFinished(&kept, true));
    const QByteArray before = storedText();
    QVERIFY(sim.commandOk({{"cmd", "muxer"}, {"settings_reply", mode}}));
    S record(64);
    // Created before the read so that it catches the message box. Each bad reply must produce
    // exactly one box as well as the BAD_REPLY code.
    TestSupport::BoxScript boxes;
    QCOMPARE(device()->runAction(&record), hek_err::BAD_REPLY);
    QCOMPARE(boxes.texts().size(), 1);
    // A failed read must leave the earlier settings, bitrate 1234 included, exactly as they were.
    QCOMPARE(storedText(), before);
}

void TestMuxerSettingsDevice::pageRoundTrip()
{
    tmuxer_settings_page page(device());
    page.loadFromModel();
    page.setChanged(false);
    tmuxer_settings_page_impl* impl = page.impl();
    // The device holds a written configuration.
    S record(128);
    // Written straight through the device, past the page, so the controls can learn these values
    // only by polling. NIT_ACTUAL is switched on because it is off by default, which makes it a
    // visible sign of both the poll and the later return to defaults.
    record.bitrate = 150000000;
    record.out_mode = 1;
    for (int t = 0; t < S::TABLE_COUNT; ++t)
        record.period_ms[t] = S::table(t).default_ms;
    record.inserted[S::NIT_ACTUAL] = true;
    QCOMPARE(device()->runAction(&record), 0);

    TestSupport::BoxScript boxes;
    // Action 64 polls and fills the controls. Filling them must not count as an edit, so the page
    // stays unchanged.
    page.handleAction(64);
    QVERIFY(!page.isChanged());
    QCOMPARE(impl->mode_combo()->currentIndex(), 1);
    QCOMPARE(impl->bitrate_edit()->text(), QString("150 000 000"));
    QVERIFY(impl->table_check(S::NIT_ACTUAL)->isChecked());
    const QString polled = controls(impl);

    // Differs from the default of 1000 just written, so the edit shows up in the comparison text.
    impl->table_spin(S::SDT)->setValue(1500);
    QVERIFY(page.isChanged());
    const QString edited = controls(impl);
    // Action 128 writes the page, and the poll that follows reads it back, so equal texts mean the
    // values survived the trip to the device and back.
    page.handleAction(128);
    page.setChanged(false);
    page.handleAction(64);
    QCOMPARE(controls(impl), edited);
    // Without this the comparison above would prove little: had the edit not reached the controls,
    // both texts would match anyway.
    QVERIFY(polled != edited);

    // Defaults leave mode and bitrate.
    page.handleAction(5);
    QCOMPARE(impl->mode_combo()->currentIndex(), 1);
    QCOMPARE(impl->bitrate_edit()->text(), QString("150 000 000"));
    QVERIFY(!impl->table_check(S::NIT_ACTUAL)->isChecked());
    // Covers the whole test: neither the polls, the write nor the defaults may raise a message
    // box.
    QVERIFY(boxes.texts().isEmpty());
}

void TestMuxerSettingsDevice::pageClock()
{
    tmuxer_settings_page page(device());
    page.loadFromModel();
    page.setChanged(false);
    // Taken before the dialog opens; only a change is checked later, not the exact time.
    const QByteArray before =
        sim.command({{"cmd", "clock"}}).value("muxer").toString().toLatin1();
    QString title;
    // Set up before the click, because the modal dialog keeps click() from returning until it is
    // closed. The handler runs while the dialog is open, enters 2021-06-07 08:09:10 and presses
    // the write button.
    auto watch = TestSupport::whenModal<tdatetime_dlg>([&](tdatetime_dlg* dlg) {
        title = dlg->windowTitle();
        dlg->widget()->dateTimeEdit()->setDateTime(QDateTime(QDate(2021, 6, 7), QTime(8, 9, 10)));
        dlg->writeButton()->click();
    });
    page.impl()->datetime_button()->click();
    // Confirms that the dialog really appeared; otherwise the handler would never have run and
    // title would be empty.
    QVERIFY(*watch);
    QCOMPARE(title, QString::fromUtf8("Установка даты и времени"));
    // One pass through the dialog costs exactly one request 19 and one request 20.
    QCOMPARE(sim.requestCount(19), 1);
    QCOMPARE(sim.requestCount(20), 1);
    const QByteArray after =
        sim.command({{"cmd", "clock"}}).value("muxer").toString().toLatin1();
    QVERIFY(after != before);
    // Setting the clock is no edit of the base settings, so the page must not be marked as
    // changed.
    QVERIFY(!page.isChanged());
}

QTEST_MAIN(TestMuxerSettingsDevice)
#include "test_muxer_settings_device.moc"
