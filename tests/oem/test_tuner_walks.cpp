// The tuner boards' menu walks against the simulator's tuner boards behind a control board:
// every byte typed is checked against what the board's menus ask for, and the session log
// against what the board sent, unscrambled by Python.

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "core/error_codes.h"
#include "device/io/sleep.h"
#include "device/model/device.h"
#include "device/model/device_manager.h"
#include "device/search/slave_device_search_thread.h"
#include "oem/oem_creators.h"
#include "oem/tuner/tuner_strings.h"
#include "oem/tuner/tuner_threads.h"
#include "support/devsim.h"
#include "control_sim.h"
#include "support/pyrun.h"

using namespace TunerOem;

namespace {

// The simulator is started with this serial number, and the master device and the slave search use
// the same one, so the three must agree.
constexpr quint32 kMasterSerial = 4321;
constexpr int kPort = 1;
const QString kTuner1 = QStringLiteral("Tuner 1 Settings");
const QString kTuner2 = QStringLiteral("Tuner 2 Settings");
// The status as the walk returns it, not as the board sends it: the name is filled with dots to 20
// columns, so "Signal" gets 14 dots and "Level" 15.
const QString kStatus = QStringLiteral("Signal..............Locked\r\nLevel...............-45 dBm");

}  // namespace

// The simulator runs for the whole class, while init builds a fresh manager, master and clock for
// each test. A test usually plugs a simulated board, adds the matching device, runs a walk thread
// to its end and only then compares error code, values and typed keys.
class TestTunerWalks : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    // Built from sim, so it has to be declared after it.
    const OemTest::BoardPort port{sim, kPort};
    QTemporaryDir home;
    std::unique_ptr<DeviceManager> manager;
    Device* master = nullptr;
    Device* tuner = nullptr;
    // Owned by hand: init creates the clock and cleanup deletes it. clockScope is given this
    // pointer and must go first.
    ManualDeviceClock* clock = nullptr;
    std::unique_ptr<ScopedDeviceClock> clockScope;

    // Screens come in several reads.
    bool plug(int model, const QJsonObject& options = {}) { return port.plug(model, options); }
    QJsonObject board(const QJsonObject& request) { return port.command(request); }
    QString keys() { return port.keys(); }
    // The values the simulated board itself holds, for checking a write independently of what the
    // walk reports.
    QJsonObject values() { return board({{"cmd", "values"}}).value("values").toObject(); }

    // A tuner board of that type on the master's port.
    void addTuner(int type)
    {
        tuner = DeviceFactory::instance().create(type, 0);
        // The port given here and the one passed to addSlave have to match the port that plug
        // uses; all three come from kPort.
        tuner->setIoParams({{"io_type", "rs232_brd"}, {"port", QString::number(kPort)},
                            {"rate", "115200"}});
        QVERIFY(manager->addSlave(tuner, master, kPort));
    }
    QSharedPointer<const TextMenuStringSource> strings(int type)
    {
        // 961 is the single tuner board; other types get the dual board's texts.
        if (type == 961)
            return QSharedPointer<const TextMenuStringSource>(new TunerS2SingleStringSource);
        return QSharedPointer<const TextMenuStringSource>(new TunerS2DualStringSource);
    }
    template <class T>
    void run(T& w)
    {
        // The manager is set before the start, and the wait ends after ten minutes at most. Once
        // it has succeeded the thread is finished, so the tests can read its results without
        // locking.
        w.setDeviceManager(manager.get());
        w.start();
        QVERIFY(w.wait(600000));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(OemTest::startControlSim(sim, home, kMasterSerial), qPrintable(sim.lastError()));
    }
    void init()
    {
        master = OemTest::newControlMaster(manager, sim, kMasterSerial);
        QVERIFY(master);
        clock = new ManualDeviceClock;
        clockScope = std::make_unique<ScopedDeviceClock>(clock);
    }
    void cleanup()
    {
        // The scope goes before the clock it was given. The device pointers are only cleared here,
        // not deleted, and the manager is dropped last.
        clockScope.reset();
        delete clock;
        clock = nullptr;
        tuner = nullptr;
        master = nullptr;
        manager.reset();
    }

    void labels_match_board_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("dual") << 641;
        QTest::newRow("single") << 961;
    }
    void labels_match_board()
    {
        QFETCH(int, type);
        const QJsonObject table =
            sim.command({{"cmd", "labels"}, {"model", type}}).value("labels").toObject();
        QVERIFY(!table.isEmpty());
        const auto source = strings(type);
        // Compares the label numbers 0 to 29 with the simulator's table. A number missing from the
        // table must give "unknown", so gaps are checked as well as texts.
        for (unsigned i = 0; i < 30; ++i)
            QCOMPARE(source->label(i), table.value(QString::number(i)).toString("unknown"));
    }

    void read_dual()
    {
        QVERIFY(plug(641));
        addTuner(641);
        TunerS2ReadThread w(tuner, master, strings(641), false);
        w.requestRead(kTuner1);
        w.requestRead(kTuner2);
        run(w);
        QCOMPARE(w.errorCode(), 0);
        // LNB 22kHz Tone and LNB Sat are missing on purpose: the board hides them while the power
        // is "off".
        const TunerMenuItems expected{{"Frequency", "950000 kHz"}, {"LO Frequency", "0 kHz"},
                                      {"Symbolrate", "1000 kS/s"}, {"LNB Power", "off"},
                                      {"Profile", "Expert"}};
        QCOMPARE(w.values(kTuner1), expected);
        QCOMPARE(w.values(kTuner2), expected);
        QCOMPARE(w.status(kTuner1), kStatus);
        QCOMPARE(w.status(kTuner2), kStatus);
        // A menu that was not asked for gives this placeholder instead of an empty text.
        QCOMPARE(w.status(QStringLiteral("Tuner 3 Settings")), QStringLiteral("< unknown >"));
        // Main menu, tuner 1 with its status, back; the same for tuner 2.
        QCOMPARE(keys(), QStringLiteral("0280380"));

        // The log holds every byte the board sent.
        const QString log = QDir(home.path()).filePath(".hek/tnrs2.dat");
        QVERIFY(QFileInfo::exists(log));
        // The session log must not be readable by the group or by others.
        QCOMPARE(QFileInfo(log).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
        const QByteArray plain = OemTest::sessionLog(log);
        QVERIFY(!plain.isNull());
        QVERIFY(plain.contains("Stv0900\r\n"));
        // One status screen per tuner. The log keeps the board's own spacing, while status()
        // returns the dotted form of kStatus.
        QCOMPARE(plain.count("Show Status\r\nSignal   Locked\r\nLevel   -45 dBm\r\n"), 2);
        // The menu text is sent twice although tuner 2 was entered once, with the single key 3.
        QCOMPARE(plain.count("Tuner 2 Settings\r\n1) Frequency   [950000 kHz]"), 2);
    }

    void read_refusals_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QJsonObject>("options");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("detailHas");
        // The board titles its menu "Tuner 1 Settings" while "Tuner Settings" is asked for, and
        // the error details must show what the board offered.
        QTest::newRow("single shows tuner 1")
            << 961 << QJsonObject{{"numbered", true}} << QStringList{"Tuner Settings"}
            << int(hek_err::BAD_REPLY) << "Tuner 1 Settings";
        // Tuner 1 is present, yet it must not be entered either: the requested menus are checked
        // against the main menu before the first one is opened. The next row shows the same for a
        // main-menu item that is no tuner menu.
        QTest::newRow("dual with one tuner item")
            << 641 << QJsonObject{{"drop", QJsonArray{"Tuner 2 Settings"}}}
            << QStringList{kTuner1, kTuner2} << int(hek_err::BAD_REPLY) << "Stv0900";
        QTest::newRow("status is no tuner menu")
            << 641 << QJsonObject{} << QStringList{kTuner1, "Status"}
            << int(hek_err::BAD_REPLY) << "Stv0900";
        QTest::newRow("silent") << 641 << QJsonObject{} << QStringList{kTuner1}
                                << int(hek_err::NO_REPLY) << "";
    }
    void read_refusals()
    {
        QFETCH(int, type);
        QFETCH(QJsonObject, options);
        QFETCH(QStringList, requests);
        QFETCH(int, code);
        QFETCH(QString, detailHas);
        QVERIFY(plug(type, options));
        // Silence is switched on after the board is plugged and before the walk starts, so the
        // walk meets it with its first key.
        if (code == int(hek_err::NO_REPLY))
            QVERIFY(board({{"cmd", "faults"}, {"silent", true}}).contains("faults"));
        addTuner(type);
        TunerS2ReadThread w(tuner, master, strings(type), false);
        for (const QString& r : requests)
            w.requestRead(r);
        run(w);
        QCOMPARE(w.errorCode(), code);
        QVERIFY2(w.errorDetails().contains(detailHas), qPrintable(w.errorDetails()));
        // No tuner menu was entered: only main-menu keys were typed.
        QVERIFY2(!keys().contains(QRegularExpression("[1-9]")), qPrintable(keys()));
        QVERIFY(w.values(requests.first()).isEmpty());
    }

    void status_screen_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<QJsonObject>("options");
        QTest::addColumn<QString>("status");
        QJsonArray lines;
        QStringList shown;
        for (int i = 0; i < 60; ++i) {
            const QString name = QStringLiteral("Counter %1").arg(i, 2, 10, QLatin1Char('0'));
            const QString value = QStringLiteral("%1 packets").arg(1000000 + i);
            // The board separates name and value with three spaces, and the walk is expected to
            // pad with dots: "Counter 07" has 10 characters, so it gets 10 dots before "1000007
            // packets". Sixty such lines of 30 bytes with their line ends make about 1800 bytes,
            // well over 1024.
            lines.append(name + QStringLiteral("   ") + value);
            shown << name.leftJustified(20, QLatin1Char('.')) + value;
        }
        const QJsonObject cut{{"status_cut", true}};
        const QJsonObject longer{{"status", lines}, {"chunk", 200}};
        // With the status screen cut, no status text is kept, but the walk must still end with
        // error code 0.
        QTest::newRow("read, status cut") << false << cut << QString();
        QTest::newRow("write, status cut") << true << cut << QString();
        QTest::newRow("read, status over 1024 bytes")
            << false << longer << shown.join(QStringLiteral("\r\n"));
        QTest::newRow("write, status over 1024 bytes")
            << true << longer << shown.join(QStringLiteral("\r\n"));
    }
    void status_screen()
    {
        // However the status screen ends, the walk goes on: a write whose keys took is done.
        QFETCH(bool, write);
        QFETCH(QJsonObject, options);
        QFETCH(QString, status);
        QVERIFY(plug(641, options));
        addTuner(641);
        // Held through the common base so that running and the shared checks are written once; the
        // branches below differ only in how the walk is set up.
        std::unique_ptr<TunerS2TextThread> walk;
        if (write) {
            auto* w = new TunerS2WriteThread(tuner, master, strings(641), false);
            w->setWriteValues(kTuner1, {{"Symbolrate", "27500"}});
            w->setWriteValues(kTuner2, {{"Symbolrate", "27500"}});
            walk.reset(w);
        } else {
            auto* r = new TunerS2ReadThread(tuner, master, strings(641), false);
            r->requestRead(kTuner1);
            r->requestRead(kTuner2);
            walk.reset(r);
        }
        run(*walk);
        QCOMPARE(walk->errorCode(), 0);
        QCOMPARE(walk->status(kTuner1), status);
        QCOMPARE(walk->status(kTuner2), status);
        if (write) {
            // Reads as 0, then for tuner 1: 2 to enter, 3 for Symbolrate, 27500 and return, 8 for
            // the status, 0 back. Tuner 2 is the same with 3 to enter, hence "33" before its
            // 27500.
            QCOMPARE(keys(), QStringLiteral("02327500\r803327500\r80"));
            // Goes through port because this variable hides the board() helper. The board counts
            // its menus from 0, so "tuner0" belongs to "Tuner 1 Settings".
            const QJsonObject board = port.command({{"cmd", "menu_values"}});
            for (const char* menu : {"tuner0", "tuner1"})
                QCOMPARE(board.value("values").toObject().value(menu).toObject()
                             .value("Symbolrate").toString(), QStringLiteral("27500"));
        } else {
            QCOMPARE(keys(), QStringLiteral("0280380"));
            // The cast is valid because this branch runs only when write is false, and then a read
            // thread was created above.
            const auto* r = static_cast<TunerS2ReadThread*>(walk.get());
            QCOMPARE(r->values(kTuner2).value("Symbolrate"), QStringLiteral("1000 kS/s"));
        }
    }

    void stop_during_first_tuner()
    {
        QVERIFY(plug(641));
        addTuner(641);
        TunerS2ReadThread w(tuner, master, strings(641), false);
        w.requestRead(kTuner1);
        w.requestRead(kTuner2);
        // The direct connection runs the lambda at once in the thread that emits the signal. The
        // thread object belongs to the test's thread, which is blocked in wait(), so a queued call
        // would not arrive in time. The text must equal the walk's progress text exactly, or the
        // interrupt is not sent.
        connect(&w, &ProgressThread::progressTextChanged, &w, [&w](const QString& text) {
            if (text == QString::fromUtf8("Чтение настроек тюнера"))
                w.interrupt();
        }, Qt::DirectConnection);
        run(w);
        // A stop on request is not an error. Key 3 would open tuner 2, so its absence shows that
        // the second tuner was left out.
        QCOMPARE(w.errorCode(), 0);
        QVERIFY2(!keys().contains('3'), qPrintable(keys()));
    }

    void write_dual()
    {
        QVERIFY(plug(641));
        addTuner(641);
        TunerS2WriteThread w(tuner, master, strings(641), false);
        // Typed values are given as bare numbers, chosen ones with the full text of the board's
        // choice.
        w.setWriteValues(kTuner2, {{"Frequency", "1200000"}, {"Symbolrate", "27500"},
                                   {"LNB Power", "Horizontal (18V)"},
                                   {"LNB 22kHz Tone", "On (High)"}, {"LNB Sat", "C"},
                                   {"Profile", "Broadcast"}});
        run(w);
        QCOMPARE(w.errorCode(), 0);
        QCOMPARE(w.status(kTuner2), kStatus);
        QCOMPARE(w.status(kTuner1), QStringLiteral("< unknown >"));
        // Tuner 2, typed frequency and symbol rate, power 18 V, then tone and input, which
        // power "off" had hidden, the profile, the status, back.
        QCOMPARE(keys(), QStringLiteral("0311200000\r327500\r4352637180"));
    }

    void typed_value_already_shown()
    {
        QVERIFY(plug(961));
        addTuner(961);
        TunerS2WriteThread w(tuner, master, strings(961), false);
        // 950000 matches the shown "950000 kHz", so the comparison must disregard the unit. The
        // hidden LNB Sat is passed over without an error.
        w.setWriteValues("Tuner Settings", {{"Frequency", "950000"}, {"LNB Sat", "B"}});
        run(w);
        QCOMPARE(w.errorCode(), 0);
        // Nothing typed; LNB Sat is hidden while the power is off.
        QCOMPARE(keys(), QStringLiteral("0280"));
    }

    void value_not_taken()
    {
        QVERIFY(plug(641));
        // The board accepts the keys for Symbolrate but keeps the old value, so the walk can
        // notice the failure only by looking at the menu again.
        QVERIFY(board({{"cmd", "faults"}, {"stuck", QJsonArray{"Symbolrate"}}}).contains("faults"));
        addTuner(641);
        TunerS2WriteThread w(tuner, master, strings(641), false);
        w.setWriteValues(kTuner1, {{"Symbolrate", "27500"}});
        w.setWriteValues(kTuner2, {{"Symbolrate", "27500"}});
        run(w);
        QCOMPARE(w.errorCode(), int(hek_err::SET_VALUE_FAILED));
        QCOMPARE(w.errorText(),
                 QString::fromUtf8("Установка значения параметра \"Symbolrate\" не удалась!"));
        // The second tuner menu is not entered after the first one failed.
        QCOMPARE(keys(), QStringLiteral("02327500\r"));
        QCOMPARE(values().value("Symbolrate").toString(), QStringLiteral("1000"));
    }

    void slave_search_finds_both()
    {
        // The registry is shared by the whole process, so the sources are registered only if type
        // 641 has none yet.
        const TextMenuStringSource* before = TextMenuStringSourceRegistry::instance().source(641);
        if (!before)
            registerTextMenuSources();
        QVERIFY(plug(641));
        QVERIFY(sim.commandOk({{"cmd", "port"}, {"port", 3}, {"model", 961}, {"flush", true}}));
        // No tuner device is added beforehand: the types and connection settings must come from
        // the search itself, which is given ports 0 to 5 while boards sit on kPort and 3.
        SlaveDeviceSearchThread search(kMasterSerial, {0, 1, 2, 3, 4, 5});
        search.setDeviceManager(manager.get());
        search.start();
        QVERIFY(search.wait(600000));
        QCOMPARE(search.errorCode(), 0);
        const SlaveSearchMap found = search.foundDevices();
        QVERIFY(found.contains(kPort) && found.contains(3));
        QCOMPARE(found.value(kPort).type, 641);
        QCOMPARE(found.value(3).type, 961);
        QCOMPARE(found.value(3).ioParams.value("io_type"), QStringLiteral("rs232_brd"));
        QCOMPARE(found.value(3).ioParams.value("port"), QStringLiteral("3"));
        // The simulator outlives this test, so the extra board is taken off port 3 again.
        QVERIFY(sim.commandOk({{"cmd", "port"}, {"port", 3}, {"board", QJsonValue()}}));
    }
};

QTEST_GUILESS_MAIN(TestTunerWalks)
#include "test_tuner_walks.moc"
