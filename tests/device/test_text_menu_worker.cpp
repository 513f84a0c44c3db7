/*
 * Drives TextMenuWorkerThread against a simulated master and a simulated modulator board, from
 * port setup and menu entry to changing values and writing the session log. Each test passes a job
 * to run(), which executes it on a worker thread and waits for it; the test then checks the
 * worker's error, the keys the board received and the board's values. A manual device clock skips
 * the long waits. Before each test init() replugs the board, resets the request counts and builds
 * a new manager, so faults and changed values do not carry over.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include "board_kinds.h"
#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/model/device_manager.h"
#include "core/home_data.h"
#include "device/commands/master_port_commands.h"
#include "device/io/sleep.h"
#include "device/textmenu/text_menu_worker_thread.h"
#include "menu_sim.h"
#include "support/devsim.h"

using namespace MenuSim;

namespace {

constexpr quint8 kPort = 2;
const QString kTitle = QStringLiteral("DVB-S MODULATOR");

// Lets a test supply the thread's work as a function, so that each test can call the worker's menu
// methods in its own order.
class Worker : public TextMenuWorkerThread
{
public:
    using TextMenuWorkerThread::TextMenuWorkerThread;
    // Must be set before start(), because work() calls it without checking for an empty function.
    std::function<void(Worker*, DeviceCommandProcessor*)> job;

protected:
    void work(DeviceCommandProcessor* processor, bool) override { job(this, processor); }
};

// Undoes the log's scrambling: XOR with the same byte twice restores the original. An unreadable
// file gives an empty array, so the checks on its content then fail.
QByteArray unscrambled(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray b = f.readAll();
    for (char& c : b)
        c = char(quint8(c) ^ TextMenuWorkerThread::kLogScramble);
    return b;
}

// Written at the start of each logging session; 77 signs and two line feeds make 79 bytes.
const QByteArray kSeparator = '\n' + QByteArray(77, '=') + '\n';

}  // namespace

class TestTextMenuWorker : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    // Stands in for the user's home folder, so that session logs do not touch the real one.
    QTemporaryDir home;
    std::unique_ptr<DeviceManager> manager;
    // Owned by this class through init() and cleanup(); it has to outlive clockScope, which makes
    // it the current clock.
    ManualDeviceClock* clock = nullptr;
    std::unique_ptr<ScopedDeviceClock> clockScope;

    // Runs the job on a worker over the master's session; the worker's error stays behind.
    std::unique_ptr<Worker> run(std::function<void(Worker*, DeviceCommandProcessor*)> job)
    {
        auto w = std::make_unique<Worker>(kMasterSerial, true);
        w->setDeviceManager(manager.get());
        w->job = std::move(job);
        w->start();
        w->wait();
        return w;
    }

    // Raw writes carry the keystrokes, so this shows whether anything was typed since init() reset
    // the counts.
    int rawWrites()
    {
        return sim.requestCount(MasterPortCmd::WriteRaw);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // Has to happen before any test asks for a path in the home data folder.
        qputenv("HOME", home.path().toUtf8());
        TestBoards::registerKinds();
        QVERIFY2(start(sim), qPrintable(sim.lastError()));
    }
    void init()
    {
        QVERIFY(unplugAll(sim));
        QVERIFY(plug(sim, kPort, modulatorMenu()));
        // Comes after plugging in the board, so the counts cover only what follows.
        QVERIFY(sim.resetCounts());
        manager = std::make_unique<DeviceManager>();
        QVERIFY(manager->createDevice(TestBoards::kControlType, kMasterSerial, masterParams(sim)));
        clock = new ManualDeviceClock;
        clockScope = std::make_unique<ScopedDeviceClock>(clock);
    }
    void cleanup()
    {
        // The scope must go first: it takes the clock out of use, and only then may the clock be
        // deleted.
        clockScope.reset();
        delete clock;
        // Keeps a later cleanup() from deleting the same clock twice if init() stops before making
        // a new one.
        clock = nullptr;
        manager.reset();
    }

    void set_up_port()
    {
        auto w = run([](Worker* w, DeviceCommandProcessor* p) {
            QVERIFY(w->setupPort(p, kPort,
                                 {{"io_type", "rs232_brd"}, {"port", "2"}, {"rate", "57600"}},
                                 false, 500, 1));
        });
        QCOMPARE(w->errorCode(), 0);
        // Asks the simulator for its own view of the port, so the check does not depend on what
        // the worker believes it sent.
        const QJsonObject s = sim.command({{"cmd", "port_state"}});
        QCOMPARE(s.value("selected").toInt(), int(kPort));
        const QJsonObject p2 = s.value("ports").toArray().at(kPort).toObject();
        QCOMPARE(p2.value("rate").toInt(), 57600);
        QCOMPARE(p2.value("value").toInt(), 0);
        QCOMPARE(p2.value("flag").toInt(), 1);
    }

    void set_up_port_refusals_data()
    {
        QTest::addColumn<IoParamMap>("params");
        QTest::newRow("wrong type") << IoParamMap{{"io_type", "rs232"}, {"rate", "9600"}};
        QTest::newRow("no rate") << IoParamMap{{"io_type", "rs232_brd"}, {"port", "2"}};
        QTest::newRow("rate text") << IoParamMap{{"io_type", "rs232_brd"}, {"rate", "fast"}};
        QTest::newRow("rate 0") << IoParamMap{{"io_type", "rs232_brd"}, {"rate", "0"}};
        // 2^24 = 16777216 is the first number that no longer fits in 24 bits.
        QTest::newRow("rate 2^24") << IoParamMap{{"io_type", "rs232_brd"}, {"rate", "16777216"}};
    }
    void set_up_port_refusals()
    {
        QFETCH(IoParamMap, params);
        auto w = run([params](Worker* w, DeviceCommandProcessor* p) {
            w->setupPort(p, kPort, params, false, 0, 0);
        });
        QCOMPARE(w->errorCode(), hek_err::BAD_ARGUMENT);
        QCOMPARE(w->errorText(), deviceErrorText(hek_err::BAD_ARGUMENT));
        // The parameters are checked before the first request, so a refused setup leaves neither
        // the port selection nor its settings changed.
        QCOMPARE(sim.requestCount(MasterPortCmd::SelectPort), 0);
        QCOMPARE(sim.requestCount(MasterPortCmd::SetParams), 0);
    }

    void enter_menu()
    {
        TextMenuEntries entries;
        QString screen;
        auto w = run([&](Worker* w, DeviceCommandProcessor* p) {
            screen = w->enterMenu(p, kPort, kTitle, &entries, true);
        });
        QCOMPARE(w->errorCode(), 0);
        // A single "0" brings up the main menu. Although a restart is allowed here, a board that
        // answers properly must not be restarted.
        QCOMPARE(keys(sim, kPort), QStringLiteral("0"));
        QVERIFY(screen.contains(QLatin1String("*** Sim board v1.0 ***")));
        QCOMPARE(entries.size(), 5);
        QCOMPARE(entries[0], (TextMenuEntry{'1', "Frequency", "1000 kHz"}));
        QCOMPARE(entries[1], (TextMenuEntry{'2', "Modulation", "QPSK"}));
        QCOMPARE(entries[3].label, QString::fromUtf8("Réglages"));
        QCOMPARE(sim.requestCount(MasterPortCmd::RebootSlave), 0);
    }

    // A board that never shows the title: eight "0" keys, one restart, one long wait.
    void title_never_shown_data()
    {
        QTest::addColumn<bool>("titleAfterRestart");
        QTest::addColumn<bool>("reboot");
        QTest::addColumn<int>("code");
        // Rows give whether the title appears after a restart, whether a restart is allowed, and
        // the expected error code.
        QTest::newRow("bad reply after the restart") << false << true << int(hek_err::BAD_REPLY);
        QTest::newRow("title after the restart") << true << true << 0;
        QTest::newRow("no restart allowed") << false << false << int(hek_err::BAD_REPLY);
    }
    void title_never_shown()
    {
        QFETCH(bool, titleAfterRestart);
        QFETCH(bool, reboot);
        QFETCH(int, code);
        QVERIFY(board(sim, kPort, {{"cmd", "faults"}, {"no_title", true},
                                   {"title_after_restart", titleAfterRestart}})
                    .value("ok").toBool());
        TextMenuEntries entries;
        auto w = run([&](Worker* w, DeviceCommandProcessor* p) {
            w->enterMenu(p, kPort, kTitle, &entries, reboot);
        });
        QCOMPARE(w->errorCode(), code);
        // The number of keys is the same in every row: after the restart the worker only waits for
        // the title and types nothing more.
        QCOMPARE(keys(sim, kPort), QStringLiteral("00000000"));
        QCOMPARE(sim.requestCount(MasterPortCmd::RebootSlave), reboot ? 1 : 0);
        if (reboot) {
            // The pause that goes with the restart is recorded by the manual clock rather than
            // really waited for.
            QVERIFY(clock->sleeps().contains(500));
            const QJsonArray log = sim.requests();
            for (const QJsonValue& v : log)
                if (v.toObject().value("code").toInt() == MasterPortCmd::RebootSlave)
                    QCOMPARE(v.toObject().value("payload").toString(), QStringLiteral("4a020101f4"));
        }
        // On failure the details carry the screen that did arrive, which shows a maintainer what
        // the board sent in place of the expected title.
        if (code == hek_err::BAD_REPLY)
            QVERIFY(w->errorDetails().contains(QLatin1String("Frequency")));
        else
            QCOMPARE(entries.size(), 5);
    }

    void silent_board_data()
    {
        QTest::addColumn<bool>("reboot");
        QTest::addColumn<int>("minimumWaitMs");
        QTest::newRow("first wait") << false << 5000;
        // Adds up the first wait, the pause around the restart and the longer second wait: 5000 +
        // 500 + 10000 = 15500 ms.
        QTest::newRow("after the restart") << true << 5000 + 500 + 10000;
    }
    void silent_board()
    {
        QFETCH(bool, reboot);
        QFETCH(int, minimumWaitMs);
        QVERIFY(board(sim, kPort, {{"cmd", "faults"}, {"silent", true}}).value("ok").toBool());
        // Taken before the worker starts, so the difference below covers the whole attempt.
        const qint64 start = clock->nowMs();
        auto w = run([&](Worker* w, DeviceCommandProcessor* p) {
            w->enterMenu(p, kPort, kTitle, nullptr, reboot);
        });
        QCOMPARE(w->errorCode(), hek_err::NO_REPLY);
        QCOMPARE(w->errorText(), deviceErrorText(hek_err::NO_REPLY));
        // A silent board gets just one key; the eight tries are for a board that answers with the
        // wrong screen.
        QCOMPARE(keys(sim, kPort), QStringLiteral("0"));
        // The device clock runs on real time as well as the skipped sleeps, so on a loaded
        // machine part of the wait is real: the whole wait holds, the sleeps alone need not.
        QVERIFY(clock->nowMs() - start >= minimumWaitMs);
        // Bounds the recorded sleeps from above, so extra retries would show: with the restart
        // they must stay below 16500 ms.
        QVERIFY(clock->sleptMs() < minimumWaitMs + 1000);
    }

    void text_without_prompt()
    {
        QVERIFY(board(sim, kPort, {{"cmd", "faults"}, {"no_prompt", true}}).value("ok").toBool());
        auto w = run([&](Worker* w, DeviceCommandProcessor* p) {
            w->enterMenu(p, kPort, kTitle, nullptr, false);
        });
        // Text that never reaches a prompt is a bad reply, not a missing one, and what was
        // received is kept in the details.
        QCOMPARE(w->errorCode(), hek_err::BAD_REPLY);
        QCOMPARE(w->errorText(), deviceErrorText(hek_err::BAD_REPLY));
        QVERIFY(w->errorDetails().contains(kTitle));
        QVERIFY(w->errorDetails().contains(QLatin1String("1) Frequency   [1000 kHz]")));
        QCOMPARE(keys(sim, kPort), QStringLiteral("0"));
    }

    void script_sends_nothing_for_equal_values()
    {
        auto w = run([&](Worker* w, DeviceCommandProcessor* p) {
            TextMenuEntries entries;
            w->enterMenu(p, kPort, kTitle, &entries, true);
            TextMenuScript script;
            script.title = kTitle;
            // The board shows "1000 kHz" while the step asks for "1000"; the two count as equal,
            // so nothing is typed.
            script.addRangeStep("Frequency", "1000", 950, 2150, false);
            // The label differs from the board's "Modulation" only in case and must still be
            // found.
            script.addItemStep("MODULATION", "Modulation type", "QPSK", false);
            // The board has no such item, yet the script goes on and ends without an error.
            script.addItemStep("Missing", "List", "x", false);
            script.addMenuStep("Exit", "1", false);  // no value: skipped
            QCOMPARE(w->runScript(p, kPort, entries, script, 10), 12);
        });
        QCOMPARE(w->errorCode(), 0);
        // The one write is the "0" sent by enterMenu, so the script itself sent nothing.
        QCOMPARE(rawWrites(), 1);
    }

    void script_changes_values()
    {
        auto w = run([&](Worker* w, DeviceCommandProcessor* p) {
            TextMenuEntries entries;
            w->enterMenu(p, kPort, kTitle, &entries, true);
            TextMenuScript script;
            script.title = kTitle;
            script.addRangeStep("Frequency", "1200", 950, 2150, false);
            script.addItemStep("Modulation", "Modulation type", "8PSK", true);
            w->runScript(p, kPort, entries, script, 0);
        });
        QCOMPARE(w->errorCode(), 0);
        // Key by key: "0" opens the menu, "1" picks Frequency, "1200" and a carriage return enter
        // the value, "2" opens Modulation and the last "2" picks 8PSK.
        QCOMPARE(keys(sim, kPort), QStringLiteral("011200\r22"));
        const QJsonObject v = values(sim, kPort);
        QCOMPARE(v.value("Frequency").toString(), QStringLiteral("1200"));
        QCOMPARE(v.value("Modulation").toString(), QStringLiteral("8PSK"));
    }

    void value_that_does_not_take_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("typed");
        QTest::newRow("typed") << "Frequency" << true;
        QTest::newRow("chosen") << "Modulation" << false;
    }
    void value_that_does_not_take()
    {
        QFETCH(QString, label);
        QFETCH(bool, typed);
        // Makes the board ignore changes to this one item. The worker can notice it only by
        // comparing the menu shown afterwards with the value it asked for.
        QVERIFY(board(sim, kPort, {{"cmd", "faults"}, {"stuck", QJsonArray{label}}})
                    .value("ok").toBool());
        auto w = run([&](Worker* w, DeviceCommandProcessor* p) {
            TextMenuEntries entries;
            w->enterMenu(p, kPort, kTitle, &entries, true);
            // Covers both ways of changing an item, typing a value and picking from a list; each
            // must report the same error with the item's label in the text.
            if (typed)
                w->enterValue(p, kPort, kTitle, '1', label, "999", &entries);
            else
                w->selectOption(p, kPort, kTitle, '2', "Modulation type", label, "16APSK",
                                &entries);
        });
        QCOMPARE(w->errorCode(), 0x1F4001E);
        QCOMPARE(w->errorText(),
                 QString::fromUtf8("Установка значения параметра \"%1\" не удалась!").arg(label));
    }

    // Values from the user are checked before anything goes to the board.
    void typed_values_checked_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("range");
        // 2151 and 949 lie just outside the limits 950 to 2150 given to the script step.
        QTest::newRow("above the range") << "2151" << true;
        QTest::newRow("below the range") << "949" << true;
        QTest::newRow("not a number") << "12a" << true;
        // A carriage return ends a typed value, so the "0" after it would reach the board as a
        // menu key of its own.
        QTest::newRow("carriage return") << "1200\r0" << false;
        QTest::newRow("line feed") << "12\n" << false;
        QTest::newRow("beyond latin-1") << QString::fromUtf8("12Ж") << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("exponent") << "1e3" << false;
        QTest::newRow("plus sign") << "+12" << false;
        QTest::newRow("blank inside") << "12 0" << false;
        QTest::newRow("fraction without digits") << "12." << false;
        QTest::newRow("letters") << "on" << false;
    }
    // Only decimal numbers go out as keystrokes.
    void typed_value_forms()
    {
        // Accepted are an optional minus sign, digits, and optionally a point followed by more
        // digits.
        for (const char* good : {"0", "-5", "1200000", "12.5", "-0.25"})
            QVERIFY2(TextMenuWorkerThread::typedValueAcceptable(QLatin1String(good)), good);
        for (const char* bad : {"-", ".5", "1.2.3", "12\r", " 12"})
            QVERIFY2(!TextMenuWorkerThread::typedValueAcceptable(QLatin1String(bad)), bad);
    }
    void typed_values_checked()
    {
        QFETCH(QString, value);
        QFETCH(bool, range);
        auto w = run([&](Worker* w, DeviceCommandProcessor* p) {
            TextMenuEntries entries;
            w->enterMenu(p, kPort, kTitle, &entries, true);
            // The limits belong to the script step, so those rows go through runScript; the others
            // call enterValue directly to show that it checks the form of the value itself.
            if (range) {
                TextMenuScript script;
                script.title = kTitle;
                script.addRangeStep("Frequency", value, 950, 2150, false);
                w->runScript(p, kPort, entries, script, 0);
            } else {
                w->enterValue(p, kPort, kTitle, '1', "Frequency", value, &entries);
            }
        });
        QCOMPARE(w->errorCode(), hek_err::BAD_ARGUMENT);
        // Only the key that opened the menu went out, not even the "1" that would select
        // Frequency.
        QCOMPARE(keys(sim, kPort), QStringLiteral("0"));
    }

    void choice_not_offered()
    {
        auto w = run([&](Worker* w, DeviceCommandProcessor* p) {
            TextMenuEntries entries;
            w->enterMenu(p, kPort, kTitle, &entries, true);
            w->selectOption(p, kPort, kTitle, '2', "Modulation type", "Modulation", "64QAM",
                            &entries);
        });
        QCOMPARE(w->errorCode(), hek_err::BAD_REPLY);
        QVERIFY(w->errorDetails().contains(QLatin1String("1) QPSK [X]")));
        // The list had to be opened with "2" to see the choices, but no choice key follows, so the
        // current value stays selected.
        QCOMPARE(keys(sim, kPort), QStringLiteral("02"));
    }

    void submenu_and_read_value()
    {
        TextMenuEntries settings;
        auto w = run([&](Worker* w, DeviceCommandProcessor* p) {
            w->enterMenu(p, kPort, kTitle, nullptr, true);
            // Opens the submenu with a bare key; readValue then waits for the screen with the
            // submenu's title and returns its entries.
            masterWriteRaw(*p, kPort, "4");
            settings = w->readValue(p, kPort, QString::fromUtf8("RÉGLAGES"), 5000);
            w->selectOption(p, kPort, QString::fromUtf8("RÉGLAGES"), '1', "Tone", "Tone", "on",
                            &settings);
        });
        QCOMPARE(w->errorCode(), 0);
        // selectOption refreshes the list it is given, so the entries already show the new value.
        QCOMPARE(settings, (TextMenuEntries{{'1', "Tone", "on"}}));
    }

    void session_log()
    {
        const QString path = homeDataFilePath("mds2.dat");
        QFile::remove(path);
        // rmdir removes only an empty folder. With file and folder gone, opening the log has to
        // create both, and the permissions checked below are the ones it sets.
        QDir(home.path()).rmdir(".hek");
        auto w = run([&](Worker* w, DeviceCommandProcessor* p) {
            w->openSessionLog("mds2.dat");
            w->openSessionLog("other.dat");  // already open: nothing changes
            w->enterMenu(p, kPort, kTitle, nullptr, true);
        });
        QCOMPARE(w->errorCode(), 0);
        QCOMPARE(w->sessionLogPath(), path);
        // Destroying the worker lets go of the log before the file is read back.
        w.reset();
        QVERIFY(!QFile::exists(homeDataFilePath("other.dat")));
        // The mask 0x0077 covers the group and other bits: nobody but the owner may enter the
        // folder.
        QCOMPARE(QFileInfo(home.path() + "/.hek").permissions() & 0x0077, QFileDevice::Permissions());
        // Qt reports the owner's rights and the current user's rights separately; for a file of
        // one's own both sets appear.
        QCOMPARE(QFile::permissions(path),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                     QFileDevice::WriteUser);
        const QByteArray log = unscrambled(path);
        QVERIFY(log.startsWith(kSeparator));
        QVERIFY(log.contains("DVB-S MODULATOR\r\n1) Frequency   [1000 kHz]"));
        QVERIFY(!log.mid(kSeparator.size()).startsWith("0"));  // keys are not logged
        // Scrambled on disk.
        QFile raw(path);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QVERIFY(!raw.readAll().contains("Frequency"));
    }

    void session_log_size_rule_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("appended");
        // The limit is 128 * 1024 = 131072 bytes: a log below it is continued, one that has
        // reached it starts anew.
        QTest::newRow("131071 appended") << 131071 << true;
        QTest::newRow("131072 restarted") << 131072 << false;
    }
    void session_log_size_rule()
    {
        QFETCH(int, size);
        QFETCH(bool, appended);
        // Opening a file for writing does not create its folder, so the folder has to exist first.
        QVERIFY(ensureHomeDataFolder());
        const QString path = homeDataFilePath("tnrs2.dat");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Only the size matters here, so the filler is not scrambled like a real log.
            QCOMPARE(f.write(QByteArray(size, 'x')), qint64(size));
        }
        auto w = run([](Worker* w, DeviceCommandProcessor*) { w->openSessionLog("tnrs2.dat"); });
        QCOMPARE(w->errorCode(), 0);
        w.reset();
        // Opening the log adds one separator of 79 bytes: 131071 grows to 131150, while 131072 is
        // emptied first and ends at 79.
        QCOMPARE(QFileInfo(path).size(), (appended ? size : 0) + kSeparator.size());
    }
};

QTEST_GUILESS_MAIN(TestTextMenuWorker)
#include "test_text_menu_worker.moc"
