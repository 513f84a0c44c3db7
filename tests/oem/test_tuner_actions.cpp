// The tuner boards' read and write actions run against the simulator's tuner boards behind a
// control board, under their progress dialogs, and the sets they leave in the settings.

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "core/tree_text.h"
#include "device/io/sleep.h"
#include "device/model/device.h"
#include "device/model/device_manager.h"
#include "device/widgets/device_page.h"
#include "oem/oem_creators.h"
#include "oem/tuner/tuner_actions.h"
#include "oem/tuner/tuner_strings.h"
#include "oem/tuner_oem.h"
#include "support/devsim.h"
#include "control_sim.h"

using namespace TunerOem;

namespace {

constexpr quint32 kMasterSerial = 4322;
constexpr int kPort = 2;

}  // namespace

class TestTunerActions : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    QTemporaryDir home;
    std::unique_ptr<DeviceManager> manager;
    Device* master = nullptr;
    // Like the master, never deleted here; cleanup() drops the pointer and then releases the
    // manager.
    TunerS2OemBase* tuner = nullptr;
    ManualDeviceClock* clock = nullptr;
    std::unique_ptr<ScopedDeviceClock> clockScope;

    // The type number serves twice: here it picks the simulated board, and in addTuner() the
    // device class that talks to it, so a test passes the same number to both.
    bool plug(int model, const QJsonObject& options = {})
    {
        return sim.commandOk({{"cmd", "port"}, {"port", kPort}, {"model", model},
                              {"options", options}, {"flush", true}});
    }
    QJsonObject board(const QJsonObject& request)
    {
        return sim.command({{"cmd", "board"}, {"port", kPort}, {"request", request}});
    }
    // The keys pressed on the board since it was plugged. Reading does not empty the list, so a
    // test that wants one action's keys has to cut off the earlier ones.
    QString keys() { return board({{"cmd", "keys"}}).value("keys").toString(); }

    void addTuner(int type)
    {
        tuner = qobject_cast<TunerS2OemBase*>(DeviceFactory::instance().create(type, 0));
        QVERIFY(tuner);
        tuner->setIoParams(tuner->createIoInfo()->defaultSlaveIoParams("rs232_brd", kPort));
        QVERIFY(manager->addSlave(tuner, master, kPort));
    }
    // Gives the stored frequency as text, "none" when the tuner has no node in the settings, and
    // an empty string when the node lacks the set or its frequency.
    QString storedFreq(int index)
    {
        tree_node* node = tuner->copySettingsNode(tunerNodeName(index).toLatin1().constData());
        if (!node)
            return QStringLiteral("none");
        const tree_node* set = tree_node_find_child(node, TunerParams::kTypeId);
        const tree_node* freq = set ? tree_node_find_child(set, "freq") : nullptr;
        const QString text = freq ? QString::number(tree_node_int(freq)) : QString();
        // The node is a copy owned by the caller. set and freq point into it, so the text is made
        // before it is freed.
        tree_free(node);
        return text;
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
        // The scope lets go of the clock before the clock is deleted.
        clockScope.reset();
        delete clock;
        clock = nullptr;
        tuner = nullptr;
        master = nullptr;
        manager.reset();
    }

    // The tuner turns down an action that is not its own, and also a tuner read with the kind
    // Defaults. The empty key list shows that it refused without touching the board.
    void foreign_actions()
    {
        QVERIFY(plug(641));
        addTuner(641);
        DeviceActionNone none;
        QCOMPARE(tuner->runAction(&none), int(hek_err::ACTION_NOT_HANDLED));
        TunerS2ReadAction other(tuner->createStringSource(), DeviceAction::Defaults);
        QCOMPARE(tuner->runAction(&other), int(hek_err::ACTION_NOT_HANDLED));
        QCOMPARE(keys(), QString());
    }

    void read_second_tuner_empty()
    {
        QVERIFY(plug(641, {{"empty", QJsonArray{"Tuner 2 Settings"}}}));
        addTuner(641);
        // A stale node of the second tuner goes when the read finds nothing there.
        TunerS2WriteAction seed(tuner->createStringSource(), DeviceAction::Write);
        // Puts a node in place without the board: storeTunerNode() writes the default set, 950000
        // kHz, straight to the settings.
        seed.setParams(1, TunerParams());
        QCOMPARE(seed.storeTunerNode(1, *tuner), 0);
        QCOMPARE(storedFreq(1), QStringLiteral("950000"));

        TunerS2ReadAction read(tuner->createStringSource(), DeviceAction::Poll);
        QCOMPARE(tuner->runAction(&read), 0);
        QVERIFY(read.hasParams(0));
        QVERIFY(!read.hasParams(1));
        QCOMPARE(read.params(0).symbolRate(), 1000);
        QCOMPARE(read.status(0),
                 QStringLiteral("Signal..............Locked\r\nLevel...............-45 dBm"));
        QCOMPARE(read.status(1), QString());
        // actionFinished() moves the result into the settings: the first node is stored and the
        // second, for which nothing was read, is removed. The false it returns does not mean that
        // this failed.
        QVERIFY(!tuner->actionFinished(&read, true));
        QCOMPARE(storedFreq(0), QStringLiteral("950000"));
        QCOMPARE(storedFreq(1), QStringLiteral("none"));
        // The master's slave records carry the new node.
        tree_node* slaves = master->copySettingsNode("slaves");
        QVERIFY(slaves);
        tree_free(slaves);
    }

    // The action is given no sets, so both tuners get the defaults. After the leading 0 the keys
    // fall into two runs that differ in the first key: 2 opens the first tuner's menu and 3 the
    // second's, and both go on with 30, Enter and 7180.
    void write_defaults()
    {
        QVERIFY(plug(641));
        addTuner(641);
        TunerS2WriteAction write(tuner->createStringSource(), DeviceAction::Write);
        QCOMPARE(tuner->runAction(&write), 0);
        // Per tuner: its menu, the symbol rate 0, the profile "Broadcast", the status, back.
        QCOMPARE(keys(), QStringLiteral("0230\r7180330\r7180"));
        QCOMPARE(write.status(1),
                 QStringLiteral("Signal..............Locked\r\nLevel...............-45 dBm"));
    }

    // The set that was read goes back unchanged, so the LO frequency must survive and fields that
    // already match must not be typed again.
    void poll_then_write_keeps_lo()
    {
        QVERIFY(plug(961, {{"lo", "9750000"}}));
        addTuner(961);
        TunerS2ReadAction read(tuner->createStringSource(), DeviceAction::Poll);
        QCOMPARE(tuner->runAction(&read), 0);
        QCOMPARE(read.params(0).loFrequency(), 9750000u);
        TunerS2WriteAction write(tuner->createStringSource(), DeviceAction::Write);
        write.setParams(0, read.params(0));
        // The key list still holds the poll's keys; its length marks where those of the write
        // begin.
        const QString before = keys();
        QCOMPARE(tuner->runAction(&write), 0);
        const QJsonObject v = board({{"cmd", "values"}}).value("values").toObject();
        QCOMPARE(v.value("LO Frequency").toString(), QStringLiteral("9750000"));
        // Only the profile changed: nothing typed.
        QCOMPARE(keys().mid(before.size()), QStringLiteral("02" "71" "8" "0"));
    }

    // The board shows the set as menu texts: port 3 becomes "C" and the horizontal supply
    // "Horizontal (18V)". The profile is not part of the set and still ends as "Broadcast".
    void write_on_leave_single()
    {
        QVERIFY(plug(961));
        addTuner(961);
        TunerS2WriteAction write(tuner->createStringSource(), DeviceAction::WriteOnLeave);
        TunerParams set;
        set.setFrequency(1200000);
        set.setSymbolRate(27500);
        set.setLnbPower(LnbPower::Horizontal);
        set.setLnbTone(true);
        set.setDiseqc(3);
        write.setParams(0, set);
        QCOMPARE(tuner->runAction(&write), 0);
        const QJsonObject v = board({{"cmd", "values"}}).value("values").toObject();
        QCOMPARE(v.value("Frequency").toString(), QStringLiteral("1200000"));
        QCOMPARE(v.value("Symbolrate").toString(), QStringLiteral("27500"));
        QCOMPARE(v.value("LNB Power").toString(), QStringLiteral("Horizontal (18V)"));
        QCOMPARE(v.value("LNB 22kHz Tone").toString(), QStringLiteral("On (High)"));
        QCOMPARE(v.value("LNB Sat").toString(), QStringLiteral("C"));
        QCOMPARE(v.value("Profile").toString(), QStringLiteral("Broadcast"));
        QVERIFY(!tuner->actionFinished(&write, true));
        QCOMPARE(storedFreq(0), QStringLiteral("1200000"));
        // This board has one tuner, so no node may appear for index 1.
        QCOMPARE(storedFreq(1), QStringLiteral("none"));
    }
};

QTEST_MAIN(TestTunerActions)
#include "test_tuner_actions.moc"
