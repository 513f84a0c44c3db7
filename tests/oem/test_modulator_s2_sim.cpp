// Board 897's reads and writes against the simulator's tagged modulator, behind a control
// board's port and directly on a serial line (a pty pair): which groups go out, what the
// payloads carry (checked by the simulator with Python's struct), what the faulty replies
// leave in the settings, and a refused firmware file.

#include <QJsonArray>
#include <QtTest>

#include <memory>

#include "core/error_codes.h"
#include "core/exception.h"
#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "device/firmware/firmware_file.h"
#include "device/io/sleep.h"
#include "device/model/device.h"
#include "device/model/device_manager.h"
#include "gui_base/progress_dialog.h"
#include "oem/modulation/modulator_s2_actions.h"
#include "oem/modulator_oem.h"
#include "oem/oem_creators.h"
#include "support/box_script.h"
#include "support/devsim.h"
#include "support/modal_driver.h"
#include "support/pty_pair.h"
#include "support/tree_support.h"
#include "control_sim.h"

using namespace ModulatorOem;
using Modulation::ModulationParams;
using Modulation::ModulationParamsPtr;

namespace {

// The three serials differ, so a device found by its serial cannot be mistaken for another: the
// control board, the modulator behind its port and the one on the serial line.
constexpr quint32 kMasterSerial = 4327;
constexpr quint32 kBoardSerial = 5555;
constexpr quint32 kLocalSerial = 6001;
constexpr int kPort = 2;

// Bandwidth is not set, so the write carries 8 for tag 185, and a set read back with 8 MHz
// compares equal to this one.
ModulationParamsPtr dvbT(const char* guard, const char* ifft)
{
    ModulationParamsPtr s = ModulationParams::create(1);
    s->param(ModulationParams::ConstellationId)->fromString(QStringLiteral("QAM16"));
    s->param(ModulationParams::FecId)->fromString(QStringLiteral("3/4"));
    s->param(ModulationParams::GuardIntervalId)->fromString(QString::fromLatin1(guard));
    s->param(ModulationParams::IfftId)->fromString(QString::fromLatin1(ifft));
    return s;
}

// An empty text compares equal to QString(), which the test of the empty modulation relies on.
QString childValue(const tree_node* node, const char* name)
{
    return QString::fromUtf8(tree_node_child_value(node, name));
}

}  // namespace

// Each test runs twice, once with the board as a slave of a simulated control board and once
// directly on a pty pair. The simulators start once in initTestCase(), while the manager and board
// are made anew in init(). A test then sets a fault or an order through s2(), runs an action, and
// compares three views: the groups the simulator received, the action's own values and the nodes
// stored in the board.
class TestModulatorS2Sim : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    TestSupport::DevSim control;
    TestSupport::DevSim local;
    TestSupport::PtyPair pty;
    QString ptyWhy;
    std::unique_ptr<DeviceManager> manager;
    // Not owned: the manager holds the device, so this is valid from init() until cleanup() resets
    // the manager.
    ModulatorDvbS2* board = nullptr;
    // Declared before clockScope, which keeps a pointer to it and is therefore destroyed first.
    OemTest::HeldClock clock;
    std::unique_ptr<ScopedDeviceClock> clockScope;

    // Reads the global row that initTestCase_data() set up, so it can be used only while a test is
    // running.
    static bool behindMaster()
    {
        QFETCH_GLOBAL(bool, master);
        return master;
    }

    // A control line for the modulator, wherever it sits.
    QJsonObject ask(const QJsonObject& request)
    {
        // The control board's simulator passes the request on to the board at the port. On the
        // serial line the modulator's own simulator gets it as it is.
        if (behindMaster())
            return control.command({{"cmd", "board"}, {"port", kPort}, {"request", request}});
        return local.command(request);
    }
    // Without arguments this only asks for the state, such as the recorded writes. With them it
    // sets something too, and tests check that the answer is not empty to know that the simulator
    // took it.
    QJsonObject s2(const QJsonObject& request = {})
    {
        QJsonObject r = request;
        r.insert("cmd", "s2");
        return ask(r);
    }
    // The tagged groups the board received, oldest first.
    QList<int> groups()
    {
        QList<int> out;
        for (const QJsonValue& v : ask({{"cmd", "requests"}}).value("requests").toArray()) {
            const int code = v.toObject().value("code").toInt();
            // Keeps the settings groups, 1007 to 1010 for writes and 1020 and 1021 for reads, and
            // drops any request with a code outside these bounds, so expected lists need not name
            // it.
            if (code >= 1007 && code <= 1021)
                out << code;
        }
        return out;
    }
    QJsonArray writes() { return s2().value("writes").toArray(); }
    tree_ptr node(const char* name) { return tree_ptr(board->copySettingsNode(name)); }

    // The action run as the page framework runs it: the store follows success only.
    int run(ModulatorS2ActionBase& action)
    {
        // On failure nothing is stored, so after a failed run the nodes in the board show what was
        // there before.
        const int code = board->runAction(&action);
        if (code == 0)
            board->actionFinished(&action, true);
        return code;
    }

private Q_SLOTS:
    void initTestCase_data()
    {
        QTest::addColumn<bool>("master");
        QTest::newRow("control board") << true;
        QTest::newRow("rs232") << false;
    }
    void initTestCase()
    {
        QVERIFY2(OemTest::startControlSim(control, home, kMasterSerial),
                 qPrintable(control.lastError()));
        // Without a pty pair this returns and does not fail, because the control board rows can
        // run regardless. init() later skips the serial rows and gives the reason kept in ptyWhy.
        if (!pty.start(&ptyWhy, false))
            return;
        TestSupport::DevSim::Options o;
        o.family = QStringLiteral("modulator");
        o.serial = kLocalSerial;
        o.hardwareType = 897;
        o.udpPort = -1;
        o.tcpPort = -1;
        // The simulator takes end b of the pair, and init() gives end a to the program.
        o.extraArgs = QStringList{QStringLiteral("--serial-line"), pty.b};
        QVERIFY2(local.start(o), qPrintable(local.lastError()));
    }
    void init()
    {
        // The clock is in place before the manager and its devices exist. Released, it holds no
        // sleep, and only cancelled_read() changes that.
        clockScope = std::make_unique<ScopedDeviceClock>(&clock);
        clock.released = true;
        manager = std::make_unique<DeviceManager>();
        if (behindMaster()) {
            Device* master = OemTest::newControlMaster(manager, control, kMasterSerial);
            QVERIFY(master);
            // Puts a modulator with this serial at the simulated port before the program adds the
            // matching slave.
            QVERIFY(control.commandOk({{"cmd", "port"}, {"port", kPort}, {"flush", true},
                                       {"board", QJsonObject{{"serial", int(kBoardSerial)}}}}));
            board = qobject_cast<ModulatorDvbS2*>(DeviceFactory::instance().create(897, kBoardSerial));
            QVERIFY(board);
            board->setIoParams(board->createIoInfo()->defaultSlaveIoParams("rs232_brd", kPort));
            QVERIFY(manager->addSlave(board, master, kPort));
        } else {
            if (!local.isRunning())
                QSKIP(qPrintable(QStringLiteral("no serial line: ") + ptyWhy));
            // The simulator outlives the tests, so faults, recorded requests and settings of the
            // previous one are cleared here.
            QVERIFY(local.reset());
            IoParamMap io = DeviceFactory::instance().creator(897)->ioInfo()->defaultIoParams("rs232");
            io.insert("port", pty.a);
            QVERIFY(manager->createDevice(897, kLocalSerial, io));
            // The lease is held just long enough to fetch the pointer. The device itself stays
            // with the manager.
            DeviceLocker lease(manager.get(), kLocalSerial);
            board = qobject_cast<ModulatorDvbS2*>(lease.device());
            QVERIFY(board);
        }
    }
    // The manager goes before the clock scope, so devices being destroyed still find the test's
    // clock.
    void cleanup()
    {
        board = nullptr;
        manager.reset();
        clockScope.reset();
    }

    // Part 0 is the HF output and part 1 the modulation, yet reading both sends 1020 first: the
    // order of groups does not follow the part numbers.
    void read_parts_data()
    {
        QTest::addColumn<QSet<int>>("parts");
        QTest::addColumn<QList<int>>("sent");
        QTest::newRow("both") << QSet<int>{0, 1} << QList<int>{1020, 1021};
        QTest::newRow("HF only") << QSet<int>{0} << QList<int>{1021};
        QTest::newRow("modulation only") << QSet<int>{1} << QList<int>{1020};
    }
    void read_parts()
    {
        QFETCH(QSet<int>, parts);
        QFETCH(QList<int>, sent);
        // In the board's order and reversed alike.
        QVERIFY(!s2({{"order", "reverse"}}).isEmpty());
        ModulatorDvbS2ReadAction read(parts);
        QCOMPARE(run(read), 0);
        QCOMPARE(groups(), sent);
        // The board is new for each row, so a node can only come from this read, and the part that
        // was not asked for must leave none.
        QCOMPARE(bool(node("mod-params")), parts.contains(1));
        QCOMPARE(bool(node("hf_out_params2")), parts.contains(0));
        if (parts.contains(1)) {
            // The simulator's new board: DVB-S2 QPSK 27500 3/4, normal, 0.35, pilots on.
            const tree_ptr mod = node("mod-params");
            QCOMPARE(childValue(mod.get(), "modulation"), QStringLiteral("DVB-S2"));
            const tree_node* values = tree_node_find_child(mod.get(), "values");
            QCOMPARE(childValue(values, "constellation"), QStringLiteral("QPSK"));
            QCOMPARE(childValue(values, "fec"), QStringLiteral("3/4"));
            QCOMPARE(childValue(values, "symbRate"), QStringLiteral("27500"));
            QCOMPARE(childValue(values, "frameSize"), QStringLiteral("normal (64800)"));
            QCOMPARE(childValue(values, "rolloff"), QStringLiteral("0.35"));
            QCOMPARE(childValue(values, "pilots"), QStringLiteral("1"));
        }
        if (parts.contains(0))
            QCOMPARE(read.hfParams().frequency(), 1500000u);
        QVERIFY(!s2({{"order", "board"}}).isEmpty());
    }

    void write_then_read_back()
    {
        ModulatorDvbS2WriteAction write(DeviceAction::Write);
        HfOutputParams2 hf(1234567);
        hf.setAttenuation(12);
        hf.setCarrierOnly(true);
        // HF is set before the modulation, but the groups go out as 1009 and then 1010: the order
        // of the setter calls has no influence.
        write.setHfParams(hf);
        write.setModulationParams(dvbT("1/4", "8K mode"));
        QCOMPARE(run(write), 0);
        QCOMPARE(groups(), (QList<int>{1009, 1010}));
        const QJsonArray w = writes();
        QCOMPARE(w.size(), 2);
        // These are the pairs as the simulator unpacked them, which checks the coding from the
        // receiving side: QAM16 as 40, 3/4 as 0x34, guard 1/4 as 0 and 8K as 1.
        QCOMPARE(w.at(0).toObject().value("pairs").toArray(),
                 (QJsonArray{QJsonArray{179, 40}, QJsonArray{185, 8}, QJsonArray{180, 0x34},
                             QJsonArray{186, 0}, QJsonArray{187, 1}}));
        QCOMPARE(w.at(1).toObject().value("pairs").toArray(),
                 (QJsonArray{QJsonArray{190, 1234567}, QJsonArray{191, 12}, QJsonArray{193, 0},
                             QJsonArray{194, 1}, QJsonArray{188, 1}}));
        QCOMPARE(w.at(0).toObject().value("header").toInt(), 0);
        // What was written is what the subtree holds and what the board now reports.
        const tree_ptr written = node("mod-params");
        ModulatorDvbS2ReadAction read({0, 1});
        QCOMPARE(run(read), 0);
        QVERIFY(*read.modulationParams() == *dvbT("1/4", "8K mode"));
        QVERIFY(read.hfParams() == hf);
        QCOMPARE(childValue(written.get(), "modulation"), QStringLiteral("DVB-T"));
        if (behindMaster()) {
            // The master's records carry the board's new settings.
            const tree_ptr slaves(board->master()->copySettingsNode("slaves"));
            QVERIFY(slaves);
            const tree_node* dev = tree_node_find_child(tree_node_find_child(slaves.get(), "slave"), "dev");
            QCOMPARE(childValue(tree_node_find_child(dev, "mod-params"), "modulation"),
                     QStringLiteral("DVB-T"));
            QCOMPARE(childValue(tree_node_find_child(dev, "hf_out_params2"), "freq"),
                     QStringLiteral("1234567"));
        }
    }

    // Three replies that are well formed but incomplete or odd. None of them fails the read: each
    // returns 0, and what is stored is the result of the same rules as for a normal reply.
    void faulty_replies()
    {
        // No modulation tag: the empty set, stored with an empty modulation.
        QVERIFY(!s2({{"fault", "no_178"}}).isEmpty());
        ModulatorDvbS2ReadAction read({0, 1});
        QCOMPARE(run(read), 0);
        QCOMPARE(read.modulationParams()->modulation(), 0);
        const tree_ptr mod = node("mod-params");
        QVERIFY(mod);
        QCOMPARE(childValue(mod.get(), "modulation"), QString());

        // DVB-S among the tags of every other modulation: only its own three count.
        QVERIFY(!s2({{"fault", "foreign"},
                     {"set", QJsonObject{{"178", 0}, {"179", 10}, {"180", 0x23}, {"181", 8000},
                                         {"182", 0}}}})
                     .isEmpty());
        ModulatorDvbS2ReadAction dvbS({1});
        QCOMPARE(run(dvbS), 0);
        const ModulationParamsPtr s = dvbS.modulationParams();
        QCOMPARE(s->modulation(), 2);
        QCOMPARE(s->count(), 3);
        QCOMPARE(s->constParam(ModulationParams::FecId)->toString(), QStringLiteral("2/3"));
        QCOMPARE(s->constParam(ModulationParams::SymbRateId)->toString(), QStringLiteral("8000"));

        // 50000 kHz is below the range.
        QVERIFY(!s2({{"fault", "freq_50000"}}).isEmpty());
        ModulatorDvbS2ReadAction hf({0});
        QCOMPARE(run(hf), 0);
        // Anything under 65000 kHz is replaced by 2000000, and the stored node carries the
        // replaced value, not the 50000 received.
        QCOMPARE(hf.hfParams().frequency(), 2000000u);
        QCOMPARE(childValue(node("hf_out_params2").get(), "freq"), QStringLiteral("2000000"));
        // A JSON null takes the fault away again.
        QVERIFY(!s2({{"fault", QJsonValue()}}).isEmpty());
    }

    void bad_reply_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("empty") << "empty";
        QTest::newRow("trailing fragment") << "fragment";
    }
    void bad_reply()
    {
        QFETCH(QString, fault);
        QVERIFY(!s2({{"fault", fault}}).isEmpty());
        TestSupport::BoxScript boxes({"yes"});
        ModulatorDvbS2ReadAction read({0, 1});
        // Uses the worker thread directly, without runAction(), because only here can the result
        // of each request be seen, and the box does not hide the error code.
        ModulatorS2ReadThread thread(board);
        QCOMPARE(thread.prepare(read), 0);
        thread.start();
        // The limit keeps a hanging worker from blocking the whole test run.
        QVERIFY(thread.wait(60000));
        QCOMPARE(thread.errorCode(), int(hek_err::BAD_REPLY));
        // Returns the thread's error and leaves the action as it was, which the modulation of 0
        // below confirms.
        QCOMPARE(thread.takeResults(read), int(hek_err::BAD_REPLY));
        QCOMPARE(thread.request(0).result(), int(hek_err::BAD_REPLY));
        // The second is never sent.
        QCOMPARE(thread.request(1).result(), int(hek_err::NOT_RUN));
        QCOMPARE(groups(), QList<int>{1020});
        QCOMPARE(read.modulationParams()->modulation(), 0);
        QVERIFY(!s2({{"fault", QJsonValue()}}).isEmpty());
    }

    // The device refuses the first of two writes. Its own text has to reach the user, the second
    // group must not go out, and since run() stores on success only, neither node may appear.
    void first_request_fails()
    {
        QVERIFY(!s2({{"fail_first", QJsonObject{{"status", 0x1F40005}, {"text", "Перегрев"}}}})
                     .isEmpty());
        TestSupport::BoxScript boxes({"yes"});
        ModulatorDvbS2WriteAction write(DeviceAction::Write);
        write.setModulationParams(dvbT("1/8", "2K mode"));
        write.setHfParams(HfOutputParams2());
        // The error itself has been shown in the box, so the caller gets the code for a cancelled
        // action and not the device's status.
        QCOMPARE(run(write), int(hek_err::ACTION_CANCELLED));
        QCOMPARE(groups(), QList<int>{1009});
        QVERIFY(writes().isEmpty());
        // Waits for the box's text to be recorded instead of expecting it at once.
        QTRY_COMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts().first().contains(QStringLiteral("Перегрев")),
                 qPrintable(boxes.texts().first()));
        QVERIFY(!node("mod-params") && !node("hf_out_params2"));
    }

    void cancelled_read()
    {
        if (!behindMaster())
            QSKIP("the serial line's waits are not the worker's sleeps");
        // The whole board is copied, not just the two settings nodes, so a change anywhere in it
        // would show.
        const tree_ptr before(board->toNode());
        // Raw reads that find nothing make the worker sleep, where the clock holds it.
        QVERIFY(control.commandOk({{"cmd", "port"}, {"port", kPort}, {"empty_reads", 3}}));
        clock.released = false;
        ModulatorDvbS2ReadAction read({0, 1});
        // Rejecting comes before releasing the clock. The other way round the worker could wake
        // and finish the read before the cancel reached it.
        auto watch = TestSupport::whenModal<ProgressDialog>([this](ProgressDialog* d) {
            d->reject();
            clock.released = true;
        });
        QCOMPARE(run(read), int(hek_err::ACTION_CANCELLED));
        // Confirms that the progress dialog did appear. Without it the handler would not have run,
        // and nothing would have been cancelled.
        QVERIFY(*watch);
        const tree_ptr after(board->toNode());
        QCOMPARE(TestSupport::treeLine(after.get()), TestSupport::treeLine(before.get()));
        QCOMPARE(read.modulationParams()->modulation(), 0);
    }

    // The file is for type 577 and the board is 897. The refusal has to come before anything is
    // sent, so the count of long requests is taken before and after.
    void firmware_of_another_kind()
    {
        const auto longCount = [this] {
            return ask({{"cmd", "counts"}}).value("counts").toObject().value("long").toInt();
        };
        const int before = longCount();
        const int masterBefore = control.longRequestCount();
        FirmwareFile file;
        file.hardwareType = 577;
        QString message;
        try {
            // Should update() return normally, message stays empty and the comparison fails.
            board->createFirmwareUpdater()->update(file);
        } catch (const Exception& e) {
            message = e.message();
        }
        QCOMPARE(message, QStringLiteral("Прошивка данного устройства не поддерживается"));
        QCOMPARE(longCount(), before);
        // Behind a control board a transfer could also show on the master's side, so its count is
        // compared too. On the serial line no master is involved.
        if (behindMaster())
            QCOMPARE(control.longRequestCount(), masterBefore);
    }
};

QTEST_MAIN(TestModulatorS2Sim)
#include "test_modulator_s2_sim.moc"
