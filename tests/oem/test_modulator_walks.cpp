// The DVB-S/S2/T modulator board's menu walks against the simulator's board model behind a
// control board: the keys the board logged, the values it keeps, the errors and the session
// log, unscrambled by Python.

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

#include "core/error_codes.h"
#include "device/io/sleep.h"
#include "device/model/device.h"
#include "device/model/device_manager.h"
#include "oem/oem_creators.h"
#include "oem/textmenu/modulator_s_threads.h"
#include "oem/textmenu/modulator_strings.h"
#include "support/devsim.h"
#include "control_sim.h"
#include "support/pyrun.h"

using namespace ModulatorOem;

namespace {

// The same serial goes to the simulator in initTestCase() and to the master in init(), so both
// sides have to use this one constant.
constexpr quint32 kMasterSerial = 4331;
// The default io settings in addBoard() and those in refused_before_traffic() repeat this number
// as the text "3", so a change here has to be made there too.
constexpr int kPort = 3;

// Each label is filled with dots to 24 columns after the indent: "Mode" takes 20 dots and
// "Stuffing" 16, so that the values line up. Lines are joined by CR LF and the last one has none.
const QString kStatus = QStringLiteral(
    "Input 1\r\n"
    "   Mode....................Tuner\r\n"
    "   Status..................Locked\r\n"
    "   Bitrate.................38.01 Mbit/s\r\n"
    "Output\r\n"
    "   Bitrate.................38.01 Mbit/s\r\n"
    "   Stuffing................0.52 Mbit/s");

// Stops the walk at the first wait after it was armed.
class StoppingClock : public ManualDeviceClock
{
public:
    // The interrupt is requested before the wait itself, in whichever thread called it. The
    // exchange lets only the first armed wait through, so later waits in the same walk pass on as
    // in the base class.
    void sleepMs(int ms) override
    {
        // The order of the tests matters: while armed is false the exchange is not reached, so
        // earlier waits do not use up the single shot.
        if (armed && !fired.exchange(true) && thread)
            thread->interrupt();
        ManualDeviceClock::sleepMs(ms);
    }
    // Both flags are atomic because the worker thread touches them while the walk runs and the
    // test thread reads fired afterwards.
    std::atomic<bool> armed{false};
    std::atomic<bool> fired{false};
    // Not owned. run() sets it to the test's local worker before the start, and a clock serves one
    // test only.
    ProgressThread* thread = nullptr;
};

}  // namespace

// One simulator serves the whole class, while the manager, the devices and the clock are made anew
// around every test. A walk test first calls plug() to set up the board model, then setFaults() if
// needed, then addBoard(), and builds its worker only after that, because the worker takes the
// board and master pointers.
class TestModulatorWalks : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    // Members are built in the order of their declaration and this one is built from sim, so it
    // has to stay below it.
    const OemTest::BoardPort port{sim, kPort};
    QTemporaryDir home;
    std::unique_ptr<DeviceManager> manager;
    // cleanup() only clears this pointer and board, then resets the manager. A board that was
    // never added to the manager has to be released by the test itself.
    Device* master = nullptr;
    Device* board = nullptr;
    // Owned by the test class: created in init() and deleted in cleanup(). It stays a plain
    // pointer so that tests can arm it and read its list of sleeps.
    StoppingClock* clock = nullptr;
    std::unique_ptr<ScopedDeviceClock> clockScope;
    const QSharedPointer<const TextMenuStringSource> strings{new ModulatorDvbSStrings};

    // Screens come in several reads.
    bool plug(const QJsonObject& options = {}) { return port.plug(577, options); }
    QJsonObject boardCmd(const QJsonObject& request) { return port.command(request); }
    QString keys() { return port.keys(); }
    // The reply to the "keys" command carries the restart count as well. A reply without that
    // field would read as 0.
    int restarts() { return boardCmd({{"cmd", "keys"}}).value("restarts").toInt(); }
    QString menuValue(const char* menu, const char* label) { return port.menuValue(menu, label); }
    // Adds the command name to a copy of the faults and expects the reply to echo a "faults"
    // field. A failed QVERIFY leaves only this helper: the failure is recorded, but the calling
    // test runs on.
    void setFaults(const QJsonObject& faults)
    {
        QJsonObject f = faults;
        f.insert("cmd", "faults");
        QVERIFY(boardCmd(f).contains("faults"));
    }
    // Creates a device of type 577, the same type plug() gives the simulator. With onPort false
    // the device is not handed to the manager, so the caller has to delete it.
    void addBoard(const IoParamMap& io = {{"io_type", "rs232_brd"}, {"port", "3"},
                                          {"rate", "115200"}},
                  bool onPort = true)
    {
        board = DeviceFactory::instance().create(577, 0);
        board->setIoParams(io);
        if (onPort)
            QVERIFY(manager->addSlave(board, master, kPort));
    }
    // Starts the worker and blocks the test thread for up to ten minutes of real time. No event
    // loop runs meanwhile, so a slot that must act during the walk needs Qt::DirectConnection; a
    // queued one would not be delivered until the walk was over.
    void run(ModulatorTextProcessThread& w)
    {
        // Has to come before start(), since the worker may reach its first wait at once.
        clock->thread = &w;
        w.setDeviceManager(manager.get());
        w.start();
        QVERIFY(w.wait(600000));
    }
    // A null result becomes a visible marker text, so that a missing log can be told from an empty
    // one when a check fails.
    QByteArray sessionLog()
    {
        const QByteArray plain = OemTest::sessionLog(QDir(home.path()).filePath(".hek/mds2.dat"));
        return plain.isNull() ? QByteArray("<no log>") : plain;
    }

private Q_SLOTS:
    // Runs once, before the first test. If the simulator does not start, Qt Test skips the test
    // functions, and the message shows the simulator's own error.
    void initTestCase()
    {
        QVERIFY2(OemTest::startControlSim(sim, home, kMasterSerial), qPrintable(sim.lastError()));
    }
    // Qt Test calls this before every test function and again for every data row, so no row sees
    // the manager, devices or sleeps of the one before.
    void init()
    {
        master = OemTest::newControlMaster(manager, sim, kMasterSerial);
        QVERIFY(master);
        clock = new StoppingClock;
        clockScope = std::make_unique<ScopedDeviceClock>(clock);
    }
    // Runs after failed tests too, so it must cope with a test that stopped half way.
    void cleanup()
    {
        // The scope was given the raw clock pointer, so it has to end before the clock is deleted.
        clockScope.reset();
        delete clock;
        clock = nullptr;
        board = nullptr;
        master = nullptr;
        manager.reset();
    }

    // In these rows the summary starts after "Status" and ends at the "Menu" title; both have to
    // be there, in that order.
    void status_summary_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("summary");
        // The value ends at the next run of spaces, so the trailing "x" is lost while the single
        // space in "12.5 Mbit/s" stays. "Bitrate" has 7 letters and gets 17 dots to reach 24
        // columns.
        QTest::newRow("output bitrate padded")
            << "\r\nStatus\r\nOutput\r\n   Bitrate   12.5 Mbit/s   x\r\nMenu\r\n1) Status"
            << "Output\r\n   Bitrate.................12.5 Mbit/s";
        // The heading decides first: "Bitrate" is kept under "Output" in the row above but dropped
        // under "Fan" together with that heading. Under "Input 1" the label decides, so "Errors"
        // goes and "Stuffing" stays.
        QTest::newRow("lines under other headings dropped")
            << "Status\r\nFan\r\n   Bitrate   1\r\nInput 1\r\n   Errors   3\r\n"
               "   Stuffing   2 %\r\nMenu"
            << "Input 1\r\n   Stuffing................2 %";
        QTest::newRow("no title after status") << "Status\r\nOutput\r\n   Bitrate   1" << "";
        // A title above "Status" does not close the block, so the result is empty although both
        // words are on the screen.
        QTest::newRow("title before status only") << "Menu\r\nStatus\r\nOutput" << "";
        QTest::newRow("no status") << "Output\r\n   Bitrate   1\r\nMenu" << "";
        // A label without a value gives no line, but its heading is still kept.
        QTest::newRow("name only") << "Status\r\nOutput\r\n   Bitrate   \r\nMenu" << "Output";
    }
    // formatStatus() is called without a worker object, so these rows need no plugged board.
    void status_summary()
    {
        QFETCH(QString, screen);
        QFETCH(QString, summary);
        QCOMPARE(ModulatorTextProcessThread::formatStatus(screen, *strings), summary);
    }

    void read_everything()
    {
        QVERIFY(plug());
        addBoard();
        ModulatorSReadThread w(board, master, strings, false);
        // Section 0 yields statusText(), while 1, 2 and 3 fill values() under the same numbers:
        // input, HF and modulator.
        w.setSections({0, 1, 2, 3});
        run(w);
        QCOMPARE(w.errorCode(), 0);
        QCOMPARE(w.statusText(), kStatus);
        const MenuSectionValues v = w.values();
        // Values are kept as the board shows them, units included. The tuner's items are filed
        // under section 1 next to "Mode", though they come from a menu of their own.
        QCOMPARE(v.value(1), (MenuItemValues{{"Mode", "Tuner"},
                                             {"Frequency", "1200000 kHz"},
                                             {"Symbolrate", "27500 kS/s"},
                                             {"LNC Power", "13V"},
                                             {"LNC 22kHz Tone", "off"},
                                             {"LNC Sat", "A"}}));
        QCOMPARE(v.value(2), (MenuItemValues{{"Modulator Type", "DVB-S2"},
                                             {"LO Frequency", "0 kHz"},
                                             {"Output Frequency", "1550000 kHz"},
                                             {"Attenuation (HF)", "0 dB"},
                                             {"Spectrum", "normal"},
                                             {"Carrier Only", "disabled"},
                                             {"TX", "enabled"}}));
        QCOMPARE(v.value(3), (MenuItemValues{{"Standard", "DVB-S2"},
                                             {"Symbolrate", "27500 kS/s"},
                                             {"Framesize", "normal (64800)"},
                                             {"Constellation", "8-PSK"},
                                             {"Coderate", "3/4"},
                                             {"Rolloff", "0.35"},
                                             {"Pilots", "disabled"}}));
        // Status, Input 1 with its tuner menu and back, HF, Modulator Settings and its
        // key-2 menu, back to the main menu.
        QCOMPARE(keys(), QStringLiteral("012300405200"));
        // The session opens with an empty line and a rule of 77 "=" signs, and the screens follow
        // with the board's own CR LF line ends.
        const QByteArray log = sessionLog();
        QVERIFY(log.startsWith("\n" + QByteArray(77, '=') + "\n"));
        QVERIFY(log.contains("Modulation Parameters\r\n1) Standard   [DVB-S2]"));
    }

    // The sections are given as 3, 2 but walked in menu order. The keys split into "0" for the
    // main menu, "4" and "0" for HF and back, then "5", "2" and "00" for the modulator menus and
    // back. Section 0 was not asked for, so the status text stays empty.
    void read_hf_and_modulator()
    {
        QVERIFY(plug());
        addBoard();
        ModulatorSReadThread w(board, master, strings, false);
        w.setSections({3, 2});
        run(w);
        QCOMPARE(w.errorCode(), 0);
        QCOMPARE(w.statusText(), QString());
        QCOMPARE(w.values().keys(), (QList<int>{2, 3}));
        QCOMPARE(keys(), QStringLiteral("0405200"));
    }

    // The board starts in the key-2 menu. The first "0" leads to Modulator Settings, the second to
    // the main menu, and "1" asks for the status; no restart is needed to get there.
    void read_from_two_levels_down()
    {
        QVERIFY(plug({{"start", "std"}}));
        addBoard();
        ModulatorSReadThread w(board, master, strings, false);
        w.setSections({0});
        run(w);
        QCOMPARE(w.errorCode(), 0);
        QCOMPARE(w.statusText(), kStatus);
        QCOMPARE(keys(), QStringLiteral("001"));
        QCOMPARE(restarts(), 0);
    }

    void status_past_its_read()
    {
        // The main title after the status comes only beyond the 1024 bytes read.
        QJsonArray lines{"Output"};
        // Each line has 13 characters of label, a number right-aligned in 20 columns and 7
        // characters of unit. That makes 40 lines of 40 characters, 1600 before line ends, well
        // over the 1024 read.
        for (int i = 0; i < 40; ++i)
            lines.append(QStringLiteral("   Bitrate   %1 Mbit/s").arg(i, 20));
        QVERIFY(plug({{"status", lines}}));
        addBoard();
        ModulatorSReadThread w(board, master, strings, false);
        w.setSections({0});
        run(w);
        // A status whose end was not seen is no error for the walk: only the text falls back to a
        // placeholder, unlike formatStatus(), which returns an empty string.
        QCOMPARE(w.errorCode(), 0);
        QCOMPARE(w.statusText(), QStringLiteral("<unknown>"));
    }

    // The board hides its main title until it has been restarted, so "0" alone cannot find the
    // main menu. Eight "0" are logged in total with one restart, and then the "1" for the status.
    void main_menu_after_reboot()
    {
        QVERIFY(plug());
        setFaults({{"no_title", true}, {"title_after_restart", true}});
        addBoard();
        ModulatorSReadThread w(board, master, strings, false);
        w.setSections({0});
        run(w);
        QCOMPARE(w.errorCode(), 0);
        QCOMPARE(keys(), QStringLiteral("00000000") + QStringLiteral("1"));
        QCOMPARE(restarts(), 1);
        // The restart pulse is timed through the device clock, so its length shows up in the
        // manual clock's list without any real waiting.
        QVERIFY(clock->sleeps().contains(TextMenuWorkerThread::kRebootPulseMs));
    }

    // Each row spoils one condition and leaves the rest valid: the port type, a rate of zero, a
    // rate that is no number, and a board that hangs under no master.
    void refused_before_traffic_data()
    {
        QTest::addColumn<QString>("ioType");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<bool>("onPort");
        QTest::newRow("not a board port") << "rs232" << "115200" << true;
        QTest::newRow("rate zero") << "rs232_brd" << "0" << true;
        QTest::newRow("rate no number") << "rs232_brd" << "fast" << true;
        QTest::newRow("under no port") << "rs232_brd" << "115200" << false;
    }
    void refused_before_traffic()
    {
        QFETCH(QString, ioType);
        QFETCH(QString, rate);
        QFETCH(bool, onPort);
        QVERIFY(plug());
        addBoard({{"io_type", ioType}, {"port", "3"}, {"rate", rate}}, onPort);
        // Only a board that was kept from the manager is owned here. It is declared before the
        // worker, so the worker is destroyed first and does not outlive its board.
        std::unique_ptr<Device> owned(onPort ? nullptr : board);
        // Counted after the setup, so that only requests made by the walk itself can change the
        // number.
        const int selects = sim.requestCount(702);
        ModulatorSReadThread w(board, master, strings, false);
        w.setSections({0, 1});
        run(w);
        QCOMPARE(w.errorCode(), int(hek_err::BAD_ARGUMENT));
        QCOMPARE(keys(), QString());
        QCOMPARE(sim.requestCount(702), selects);  // no port selected
    }

    // In every row the walk gives up after its first "0". Silence and a missing prompt differ in
    // the code, NO_REPLY against BAD_REPLY, and neither leads to the repeated "0" seen in
    // main_menu_after_reboot().
    void refusals_data()
    {
        QTest::addColumn<QJsonObject>("options");
        QTest::addColumn<QJsonObject>("faults");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("keys");
        QTest::newRow("silent") << QJsonObject{} << QJsonObject{{"silent", true}}
                                << int(hek_err::NO_REPLY) << "0";
        QTest::newRow("no prompt") << QJsonObject{} << QJsonObject{{"no_prompt", true}}
                                   << int(hek_err::BAD_REPLY) << "0";
        // The submenu passes for the main menu, whose items are then missing.
        QTest::newRow("submenu holds the main title")
            << QJsonObject{{"start", "std"}, {"main_title_in", "mod"}} << QJsonObject{}
            << int(hek_err::BAD_REPLY) << "0";
    }
    void refusals()
    {
        QFETCH(QJsonObject, options);
        QFETCH(QJsonObject, faults);
        QFETCH(int, code);
        QFETCH(QString, keys);
        QVERIFY(plug(options));
        if (!faults.isEmpty())
            setFaults(faults);
        addBoard();
        ModulatorSReadThread w(board, master, strings, false);
        w.setSections({1});
        run(w);
        QCOMPARE(w.errorCode(), code);
        // The fetched column hides the method of the same name, hence the explicit this.
        QCOMPARE(this->keys(), keys);
        QVERIFY(w.values().value(1).isEmpty());
    }

    // The setters are called from inside the running walk and must have no effect on it: the
    // result holds section 2 alone, and the keys are those of the HF menu and back, with no "1"
    // for the status.
    void sections_fixed_while_running()
    {
        QVERIFY(plug());
        addBoard();
        ModulatorSReadThread w(board, master, strings, false);
        w.setSections({2});
        // The direct connection makes the slot run in the worker thread, in the middle of the
        // walk.
        connect(&w, &ProgressThread::progressTextChanged, &w, [&w](const QString& text) {
            // The setters run only on this exact progress text, so it has to match the worker's
            // wording.
            if (text == QString::fromUtf8("Чтение настроек")) {
                w.setSections({0});
                w.setValues({{3, {{"Standard", "DVB-S"}}}});
            }
        }, Qt::DirectConnection);
        run(w);
        QCOMPARE(w.errorCode(), 0);
        QCOMPARE(w.values().keys(), QList<int>{2});
        QCOMPARE(keys(), QStringLiteral("040"));
    }

    // Items that already match are skipped, and "27500" counts as equal to the board's "27500
    // kS/s". In the expected keys "11" picks item 1 and its option 1, while "3120" opens PSI, sets
    // item 1 to option 2 and goes back; "4110" does the same for BISS with option 1.
    void write_modulator_and_status()
    {
        QVERIFY(plug());
        addBoard();
        ModulatorSWriteThread w(board, master, strings, false);
        // What the board shows already: nothing in the key-2 menu is sent.
        w.setValues({{0, {}},
                     {3, {{"Standard", "DVB-S2"}, {"Symbolrate", "27500"},
                          {"Framesize", "normal (64800)"}, {"Constellation", "8-PSK"},
                          {"Coderate", "3/4"}, {"Rolloff", "0.35"}, {"Pilots", "disabled"}}}});
        run(w);
        QCOMPARE(w.errorCode(), 0);
        QCOMPARE(w.statusText(), kStatus);
        // Modulator Settings: Mode "1-only", PSI generator and BISS off, the key-2 menu, then
        // two "0" up to the main menu and the status.
        QCOMPARE(keys(), QStringLiteral("05" "11" "3120" "4110" "2" "00" "1"));
        QCOMPARE(menuValue("mod", "Mode"), QStringLiteral("1-only"));
        QCOMPARE(menuValue("psi", "PSI Table Generator"), QStringLiteral("Disabled"));
        QCOMPARE(menuValue("biss", "Biss Mode"), QStringLiteral("Disabled"));
        // The BISS screens show the session word: the log has a marker instead.
        const QByteArray log = sessionLog();
        // The two negative checks would also pass on a missing log; the marker and the PSI text
        // below make sure there is one, and that only the BISS screens are held back.
        QVERIFY(!log.contains("0123456789AB"));
        QVERIFY(!log.contains("Select Biss Mode:"));
        QVERIFY(log.contains("\n<BISS Settings: not logged>\n"));
        QVERIFY(log.contains("PSI Table Generator"));
    }

    void standard_change_writes_its_items()
    {
        // The board lists Bandwidth, Carrier Mode and Guard Interval only under DVB-T: the two
        // steps before "Standard" run once the refreshed menu shows them.
        QVERIFY(plug());
        addBoard();
        ModulatorSWriteThread w(board, master, strings, false);
        w.setValues({{3, {{"Bandwidth", "7 MHz"}, {"Carrier Mode", "2K mode"}, {"Standard", "DVB-T"},
                          {"Constellation", "QAM16"}, {"Coderate", "1/2"},
                          {"Guard Interval", "1/32"}}}});
        run(w);
        // The result is judged by the values the board kept, not by the keys, so the number of
        // menu refreshes on the way is left open.
        QCOMPARE(w.errorCode(), 0);
        QCOMPARE(menuValue("std", "Standard"), QStringLiteral("DVB-T"));
        QCOMPARE(menuValue("std", "Bandwidth"), QStringLiteral("7 MHz"));
        QCOMPARE(menuValue("std", "Carrier Mode"), QStringLiteral("2K mode"));
        QCOMPARE(menuValue("std", "Constellation"), QStringLiteral("QAM16"));
        QCOMPARE(menuValue("std", "Coderate"), QStringLiteral("1/2"));
        QCOMPARE(menuValue("std", "Guard Interval"), QStringLiteral("1/32"));
    }

    // Only "Mode" is given, yet "PSI Tables" is set to "pass" as well. The keys are "2" for Input
    // 1, "11" for the mode and "21" for the tables; "Tuner Settings" is not opened for this mode.
    void write_input_without_tuner()
    {
        QVERIFY(plug());
        addBoard();
        ModulatorSWriteThread w(board, master, strings, false);
        w.setValues({{1, {{"Mode", "External CLK"}}}});
        run(w);
        QCOMPARE(w.errorCode(), 0);
        QCOMPARE(keys(), QStringLiteral("0" "2" "11" "21"));
        QCOMPARE(menuValue("input1", "Mode"), QStringLiteral("External CLK"));
        QCOMPARE(menuValue("input1", "PSI Tables"), QStringLiteral("pass"));
    }

    // The mode, frequency and symbol rate equal what the board holds, so they send no keys. In
    // "31" the 3 is the power item and the 1 its "off" option, and the satellite item keeps its
    // value.
    void write_tuner_lnb_off()
    {
        QVERIFY(plug());
        addBoard();
        ModulatorSWriteThread w(board, master, strings, false);
        w.setValues({{1, {{"Mode", "Tuner"}, {"Frequency", "1200000"}, {"Symbolrate", "27500"},
                          {"LNC Power", "off"}}}});
        run(w);
        QCOMPARE(w.errorCode(), 0);
        // PSI Tables to "pass", Input 1 again, Tuner Settings: only the power, back.
        QCOMPARE(keys(), QStringLiteral("0" "2" "21" "0" "2" "3" "31" "0"));
        QCOMPARE(menuValue("tuner", "LNC Power"), QStringLiteral("off"));
        QCOMPARE(menuValue("tuner", "LNC Sat"), QStringLiteral("A"));
    }

    // The detail column needs only to be contained in the worker's details. An empty one matches
    // anything, so those rows check just the code and the text.
    void write_refusals_data()
    {
        QTest::addColumn<QJsonObject>("options");
        QTest::addColumn<QJsonObject>("faults");
        QTest::addColumn<int>("section");
        QTest::addColumn<QJsonObject>("items");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("detail");
        const QJsonObject modulator{{"Standard", "DVB-S2"}};
        QTest::newRow("tuner settings missing")
            << QJsonObject{{"drop", QJsonArray{"Tuner Settings"}}} << QJsonObject{} << 1
            << QJsonObject{{"Mode", "Tuner"}, {"Frequency", "1100000"}}
            << int(hek_err::SET_VALUE_FAILED)
            << QString::fromUtf8("Настройки тюнера не сохранены!\nУбедитесь, что тюнер "
                                 "подключен к модулятору и повторите попытку.")
            << "";
        // With all three known items gone the menu itself is not recognised, and the details list
        // the items that were there instead. A bare name drops an item by its title; "mod/Mode"
        // limits the drop to one menu, since Input 1 has a "Mode" too.
        QTest::newRow("no mode, psi or biss")
            << QJsonObject{{"drop", QJsonArray{"mod/Mode", "PSI Settings", "BISS Settings"}}}
            << QJsonObject{} << 3 << modulator << int(hek_err::BAD_REPLY)
            << QString::fromUtf8("Недопустимый ответ от устройства")
            << "Expected items not found:\nModulation Parameters\nI/Q Calibration\n";
        // PSI and BISS are still there, so the menu is recognised and the error names the single
        // missing item.
        QTest::newRow("no mode")
            << QJsonObject{{"drop", QJsonArray{"mod/Mode"}}} << QJsonObject{} << 3 << modulator
            << int(hek_err::BAD_REPLY) << QString::fromUtf8("Недопустимый ответ от устройства")
            << QString::fromUtf8("Пункт \"Mode\" отсутствует в следующем меню:\n"
                                 "Modulation Parameters\nPSI Settings\n");
        // The board takes the keys but keeps its old value, which shows only when the value is
        // checked after the entry.
        QTest::newRow("value does not take")
            << QJsonObject{} << QJsonObject{{"stuck", QJsonArray{"Output Frequency"}}} << 2
            << QJsonObject{{"Output Frequency", "1600000"}} << int(hek_err::SET_VALUE_FAILED)
            << QString::fromUtf8("Установка значения параметра \"Output Frequency\" не удалась!")
            << "";
        // Here the choice is not in the board's option list, so the error is a bad reply with the
        // selection screen as its detail, not a failed set.
        QTest::newRow("option not offered")
            << QJsonObject{} << QJsonObject{} << 3
            << QJsonObject{{"Constellation", "QAM256"}} << int(hek_err::BAD_REPLY)
            << QString::fromUtf8("Недопустимый ответ от устройства") << "Select Constellation:";
        QTest::newRow("silent") << QJsonObject{} << QJsonObject{{"silent", true}} << 2
                                << QJsonObject{{"TX", "disabled"}} << int(hek_err::NO_REPLY)
                                << QString::fromUtf8("Нет ответа от устройства") << "";
    }
    void write_refusals()
    {
        QFETCH(QJsonObject, options);
        QFETCH(QJsonObject, faults);
        QFETCH(int, section);
        QFETCH(QJsonObject, items);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(QString, detail);
        QVERIFY(plug(options));
        if (!faults.isEmpty())
            setFaults(faults);
        addBoard();
        ModulatorSWriteThread w(board, master, strings, false);
        MenuItemValues values;
        // The rows carry JSON objects, and toString() turns anything but a string into an empty
        // one, so numbers have to be written as text in the rows.
        for (auto it = items.constBegin(); it != items.constEnd(); ++it)
            values.insert(it.key(), it.value().toString());
        w.setValues({{section, values}});
        run(w);
        QCOMPARE(w.errorCode(), code);
        QCOMPARE(w.errorText(), text);
        QVERIFY2(w.errorDetails().contains(detail), qPrintable(w.errorDetails()));
    }

    // Unlike the missing "Mode" in write_refusals_data(), a missing HF item does not end the walk:
    // "Spectrum" is passed over and "45\r" still sets item 4 to 5.
    void missing_item_skipped()
    {
        QVERIFY(plug({{"drop", QJsonArray{"hf/Spectrum"}}}));
        addBoard();
        ModulatorSWriteThread w(board, master, strings, false);
        w.setValues({{2, {{"Spectrum", "inverse"}, {"Attenuation (HF)", "5"}}}});
        // Starts at -1 so that a walk without any progress signal cannot pass. The slot writes it
        // in the worker thread, and it is read only after run() has waited for the end.
        int lastValue = -1;
        connect(&w, &ProgressThread::progressValueChanged, &w,
                [&lastValue](int v) { lastValue = v; }, Qt::DirectConnection);
        run(w);
        QCOMPARE(w.errorCode(), 0);
        QCOMPARE(lastValue, 1);
        QCOMPARE(keys(), QStringLiteral("0" "4" "45\r"));
        QCOMPARE(menuValue("hf", "Attenuation (HF)"), QStringLiteral("5"));
    }

    void stop_inside_a_step()
    {
        QVERIFY(plug());
        addBoard();
        ModulatorSWriteThread w(board, master, strings, false);
        // The HF section has two items, which gives the range of 2 that the slot below looks for.
        // The status request is there to show that a stop cancels it as well.
        w.setValues({{2, {{"Output Frequency", "1600000"}, {"Attenuation (HF)", "5"}}}, {0, {}}});
        // The HF script's range is set just before its first key: the stop comes while the
        // board is asked for the frequency.
        connect(&w, &ProgressThread::progressRangeChanged, &w, [this](int range) {
            if (range == 2)
                clock->armed = true;
        }, Qt::DirectConnection);
        run(w);
        // Proves that the stop really happened during the walk; the checks that follow would mean
        // little without it.
        QVERIFY(clock->fired);
        // A stop by the user side is not an error: both the code and the text stay empty.
        QCOMPARE(w.errorCode(), 0);
        QCOMPARE(w.errorText(), QString());
        // The frequency step ends; nothing after it is sent.
        QCOMPARE(keys(), QStringLiteral("0" "4" "31600000\r"));
        QCOMPARE(menuValue("hf", "Output Frequency"), QStringLiteral("1600000"));
        QCOMPARE(menuValue("hf", "Attenuation (HF)"), QStringLiteral("0"));
        QCOMPARE(w.statusText(), QString());
    }
};

// The worker threads need an application object but no windows, so the tests run without a
// display. The moc include below is required because the Q_OBJECT class is defined in a source
// file.
QTEST_GUILESS_MAIN(TestModulatorWalks)
#include "test_modulator_walks.moc"
