/*
 * Drives the Tesk unit and its boards through device actions rather than page widgets, and
 * compares the results with what the simulated unit received and holds. A test sets a board in the
 * simulator, plugs the matching object into the unit, calls runAction(), and then actionFinished()
 * where the stored settings or the connection are to follow. The unit, manager and simulator are
 * shared by the whole run; init() resets the simulator and restores the unit's connection.
 */
#include <QtTest>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/tree_text.h"
#include "device/io/net_io.h"
#include "device/io/sleep.h"
#include "device/model/control_port_config_action.h"
#include "device/model/device_manager.h"
#include "device/model/firmware_updater.h"
#include "device/widgets/device_network_page.h"
#include "support/box_script.h"
#include "support/devsim.h"
#include "tesk/units/board_params.h"
#include "tesk/units/tesk_devices.h"
#include "tesk/units/tesk_threads.h"

using namespace TeskDevices;

namespace {

constexpr quint32 kUnit = 0x7001;
constexpr quint32 kBoard = 0x7101;
constexpr int kPort = 1;

// Takes the record as raw hex, so a test can give the simulated board a length or an alarm byte
// that the program itself would not write.
QJsonObject board(int kind, const QString& record)
{
    return {{"cmd", "v2_board"}, {"port", kPort},
            {"board", QJsonObject{{"serial", int(kBoard)}, {"kind", kind}, {"record", record}}}};
}

}  // namespace

// The three kinds with their actions, the unit and its boards against the simulated unit.
class TestDevices : public QObject
{
    Q_OBJECT

private:
    TestSupport::DevSim m_sim;

    const QJsonObject state() { return m_sim.command({{"cmd", "v2_state"}}); }
    DeviceManager m_manager;  // the process's manager, which the workers lease from
    UnitControlBoard* m_unit = nullptr;

    QJsonObject lastRequest()
    {
        const QJsonArray all = state()["v2_requests"].toArray();
        return all.isEmpty() ? QJsonObject() : all.last().toObject();
    }

    // A board on the unit's port; the one there before is deleted by the unit.
    template <class Board>
    Board* plug(int type)
    {
        auto* b = new Board(type, kBoard, nullptr);
        m_unit->addSlave(kPort, b);
        return b;
    }

private Q_SLOTS:
    void initTestCase()
    {
        UdpIo::setDefaultLocalPort(0);
        TestSupport::DevSim::Options o;
        o.family = QStringLiteral("tesk");
        o.serial = kUnit;
        o.tcpPort = -1;
        QVERIFY2(m_sim.start(o), qPrintable(m_sim.lastError()));
        m_unit = new UnitControlBoard(1345, kUnit, nullptr);
        // Constructing the member makes it the process's manager. The workers look devices up
        // there, so the unit must be added to this very object.
        QCOMPARE(DeviceManager::instance(), &m_manager);
        QVERIFY(m_manager.addDevice(m_unit));
    }

    void init()
    {
        QVERIFY(m_sim.reset());
        // Needed before each test because networkWriteKeepsTheUnitsPort() leaves the unit pointed
        // at port 31144, which the simulator need not use.
        m_unit->setIoParams(UdpIo::makeParams(m_sim.address(), m_sim.udpPort()));
    }

    // The unit takes no name: its limit is 0, so setAlias() has no effect, while a board accepts
    // up to 127.
    void unitAliasStaysEmpty()
    {
        UnitControlBoard unit(1345, 5, nullptr);
        unit.setAlias(QStringLiteral("стойка 1"));
        QVERIFY(unit.alias().isEmpty());
        QCOMPARE(unit.maxAliasLength(), 0);
        QVERIFY(!unit.createFirmwareUpdater().dynamicCast<NoFirmwareUpdater>().isNull());
        RfOutputBoard rf(1473, 6, nullptr);
        QCOMPARE(rf.maxAliasLength(), 127);
        QVERIFY(!rf.createFirmwareUpdater().dynamicCast<NoFirmwareUpdater>().isNull());
        QString error;
        QCOMPARE(rf.applyNetworkChange(nullptr, false, error), 0);
    }

    void pages()
    {
        QWidget parent;
        const QList<DevicePage*> unitPages = m_unit->createPages(&parent);
        QCOMPARE(unitPages.size(), 1);
        auto* network = qobject_cast<DeviceNetworkPage*>(unitPages.first());
        QVERIFY(network);
        QCOMPARE(network->flags(), 3);
        RfOutputBoard rf(1473, 6, nullptr);
        const QList<DevicePage*> rfPages = rf.createPages(&parent);
        QCOMPARE(rfPages.size(), 1);
        QCOMPARE(rfPages.first()->key(), "rf_output_page");
    }

    void networkRead()
    {
        QVERIFY(m_sim.commandOk({{"cmd", "v2_network"}, {"ip", "127.0.0.1"},
                                 {"gw", "127.0.0.254"}}));
        ControlPortConfigAction action(DeviceAction::Poll);
        QCOMPARE(m_unit->runAction(&action), 0);
        QCOMPARE(action.config().ip.value(), IpAddr(127, 0, 0, 1).value());
        QCOMPARE(action.config().gw.value(), IpAddr(127, 0, 0, 254).value());
        // The unit's answer carries no port (it has address, IP, mask, gateway and MAC), so 31144
        // is filled in on this side.
        QCOMPARE(action.config().port.value(), ushort(31144));
    }

    // The port of the form is not sent: the unit listens on 31144, and so does its connection.
    void networkWriteKeepsTheUnitsPort()
    {
        ControlPortConfig config;
        config.ip = IpAddr(127, 0, 0, 1);
        config.mask = IpAddr(255, 0, 0, 0);
        config.gw = IpAddr(127, 0, 0, 254);
        config.port = NetPort(5000);
        ControlPortConfigAction action(DeviceAction::Write, config);
        QCOMPARE(m_unit->runAction(&action), 0);
        QCOMPARE(action.config().port.value(), ushort(31144));
        const QJsonObject write = lastRequest();
        QCOMPARE(write["type"].toInt(), 1);
        QCOMPARE(write["payload"].toString(),
                 QStringLiteral("01700000" "0100007f" "000000ff" "fe00007f"));
        // Moving the connection to the new address is part of finishing the action, so the
        // parameters are compared after this call.
        QVERIFY(m_unit->actionFinished(&action, true));
        QCOMPARE(m_unit->ioParams(), UdpIo::makeParams(QHostAddress("127.0.0.1"), 31144));
    }

    void boardWithoutMaster()
    {
        // Belongs to no unit, so there is nobody to pass the request on: the user sees a message,
        // and the simulator gets nothing.
        RfOutputBoard rf(1473, 6, nullptr);
        TestSupport::BoxScript boxes;
        Tesk::RfOutputBoardAction action(DeviceAction::Poll, kPort);
        QCOMPARE(rf.runAction(&action), hek_err::DEVICE_NOT_FOUND);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Устройство не найдено")});
        QCOMPARE(state()["v2_requests"].toArray().size(), 0);
    }

    void rfRecordOfFiveBytes()
    {
        // An RF record has six bytes. A short one is refused whole, so not even the fields that
        // did arrive are stored.
        QVERIFY(m_sim.commandOk(board(1, QStringLiteral("00052f0000"))));
        auto* rf = plug<RfOutputBoard>(1473);
        TestSupport::BoxScript boxes;
        Tesk::RfOutputBoardAction action(DeviceAction::Poll, kPort);
        QCOMPARE(rf->runAction(&action), hek_err::BAD_REPLY);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Недопустимый ответ от устройства")});
        QVERIFY(!rf->copySettingsNode("rf_output_params"));
    }

    void rfReadIsStored()
    {
        QVERIFY(m_sim.commandOk(board(1, QStringLiteral("01052f000000"))));
        auto* rf = plug<RfOutputBoard>(1473);
        Tesk::RfOutputBoardAction action(DeviceAction::Poll, kPort);
        QCOMPARE(rf->runAction(&action), 0);
        QCOMPARE(action.params().outputEnable(), quint8(5));
        QCOMPARE(action.params().outputAtten(), quint16(47));
        QCOMPARE(action.alarmState(), Tesk::AlarmState::Alarm);
        // runAction() is called directly here, so the test has to finish the action itself before
        // it looks for the stored set.
        QVERIFY(rf->actionFinished(&action, true));
        tree_node* node = rf->copySettingsNode("rf_output_params");
        QVERIFY(node);
        Tesk::RfOutputBoardIoParams stored;
        stored.fromNode(node);
        tree_free(node);
        QCOMPARE(stored.outputAtten(), quint16(47));
    }

    void sweepWriteTakesTheReadBackAlarm()
    {
        // Lets the wait between write and read-back pass at once. The scope is declared after the
        // clock it points at, so it is taken down first.
        ManualDeviceClock clock;
        ScopedDeviceClock scoped(&clock);
        QVERIFY(m_sim.commandOk(board(2, QString(QByteArray(19, '\0').toHex()))));
        auto* sweep = plug<SweepOscillatorV63Board>(1409);
        Tesk::SweepOscillatorBoardAction action(DeviceAction::Write, kPort);
        action.params().setU32(Tesk::SweepOscillatorBoardIoParams::Frequency, 950000);
        action.params().setU8(Tesk::SweepOscillatorBoardIoParams::Algorithm, 3);
        QCOMPARE(sweep->runAction(&action), 0);
        QCOMPARE(action.alarmState(), Tesk::AlarmState::None);
        const QString record =
            state()["boards"][QString::number(kPort)]["record"].toString();
        // 950000 is 0x0E7EF0, sent as f0 7e 0e 00; fields left unset go out as zeros, and the last
        // byte is the algorithm, 3.
        QCOMPARE(record, QStringLiteral("00" "f07e0e00" "00" "00000000" "00000000" "00000000" "03"));
        QVERIFY(sweep->actionFinished(&action, true));
        tree_node* node = sweep->copySettingsNode("sweep_osc_params");
        QVERIFY(node);
        tree_free(node);
    }

    void actionsOfOtherKinds()
    {
        // This board has no unit either, as in boardWithoutMaster(), yet the code differs: the
        // kind of the action is settled before a master is looked for.
        RfOutputBoard rf(1473, 6, nullptr);
        Tesk::SweepOscillatorBoardAction sweep(DeviceAction::Write, 0);
        QCOMPARE(rf.runAction(&sweep), hek_err::ACTION_NOT_HANDLED);
        QVERIFY(!rf.actionFinished(&sweep, true));
        // Defaults are a matter for the page's widgets, so the device declines even an action of
        // its own class with that type.
        Tesk::RfOutputBoardAction defaults(DeviceAction::Defaults, 0);
        QCOMPARE(rf.runAction(&defaults), hek_err::ACTION_NOT_HANDLED);
        QCOMPARE(m_unit->runAction(&sweep), hek_err::ACTION_NOT_HANDLED);
    }

    void portSearchThroughTheUnit()
    {
        QVERIFY(m_sim.commandOk(board(1, QStringLiteral("000000000000"))));
        Tesk::MasterConfigReadAction action;
        QCOMPARE(m_unit->runAction(&action), 0);
        // The exact key list shows that ports without a board are left out and not reported with
        // serial 0.
        QCOMPARE(action.config().keys(), QList<int>{kPort});
        QCOMPARE(action.config().value(kPort).serial, kBoard);
    }
};

QTEST_MAIN(TestDevices)
#include "test_devices.moc"
