// The RF output board's and the sweep oscillator's pages, read and written through the
// simulated unit; the simulator decodes every record written with Python's struct.
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QtTest>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/tree_text.h"
#include "device/io/net_io.h"
#include "device/io/serial_io.h"
#include "device/io/sleep.h"
#include "device/model/device_manager.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/twidget.h"
#include "support/box_script.h"
#include "support/devsim.h"
#include "tesk/pages/graphic_status_widget.h"
#include "tesk/pages/rf_output_board_page.h"
#include "tesk/pages/sweep_oscillator_board_page.h"
#include "tesk/units/tesk_devices.h"

using namespace TeskDevices;
using TeskUi::RfOutputBoardPage;
using TeskUi::SweepOscillatorBoardPage;
using Sweep = Tesk::SweepOscillatorBoardIoParams;

namespace {

// plug() gives its boards the same kBoard that rfBoard() and sweepBoard() announce. The two
// serials differ, so a write addressed to the board can be told from one that names the unit.
constexpr quint32 kUnit = 0x7201;
constexpr quint32 kBoard = 0x7301;
constexpr int kPort = 3;

// A simulator command that puts a kind 1 board on port 3 with the given RF fields; the caller
// still has to send it with commandOk(). An empty object serves where the board's old contents do
// not matter.
QJsonObject rfBoard(const QJsonObject& fields)
{
    return {{"cmd", "v2_board"}, {"port", kPort},
            {"board", QJsonObject{{"serial", int(kBoard)}, {"kind", 1}, {"rf", fields}}}};
}

// The same for a kind 2 board, whose fields travel under "sweep". A record of the wrong length
// cannot be expressed this way, so sweepRecordOf18Bytes() writes out its own command.
QJsonObject sweepBoard(const QJsonObject& fields)
{
    return {{"cmd", "v2_board"}, {"port", kPort},
            {"board", QJsonObject{{"serial", int(kBoard)}, {"kind", 2}, {"sweep", fields}}}};
}

// Box states in carrier order, where position i stands for bit i of the enable byte: 5 is binary
// 101, so the first and third boxes are on.
QList<bool> checked(const RfOutputBoardPage& page)
{
    QList<bool> out;
    for (tcheckbox* box : page.carriers())
        out << box->isChecked();
    return out;
}

}  // namespace

// One simulator, manager and unit serve the whole run, so what a test leaves behind must be undone
// by init() or replaced by plug(). A test sets the simulated board first, plugs the matching board
// object, then drives a page through handleAction(): 64 reads, 5 loads the defaults, 128 writes.
class TestBoardPages : public QObject
{
    Q_OBJECT

    TestSupport::DevSim m_sim;
    DeviceManager m_manager;
    UnitControlBoard* m_unit = nullptr;
    ManualDeviceClock m_clock;  // the write's wait before its read-back returns at once
    // Keeps m_clock installed while it lives. It points at m_clock, so it has to go first, which
    // cleanupTestCase() and the declaration order both ensure.
    std::unique_ptr<ScopedDeviceClock> m_clockScope;

    QJsonObject state() { return m_sim.command({{"cmd", "v2_state"}}); }
    QJsonObject lastWrite()
    {
        const QJsonArray writes = state()["writes"].toArray();
        return writes.isEmpty() ? QJsonObject() : writes.last().toObject()["fields"].toObject();
    }
    int writeCount() { return int(state()["writes"].toArray().size()); }

    // Makes a fresh board object and hands it to the unit, which keeps it on port 3 in place of
    // the one from the test before. A fresh object has no stored settings, which
    // sweepRecordOf18Bytes() relies on. Do not use a pointer from an earlier plug() once this has
    // run.
    template <class Board>
    Board* plug(int type)
    {
        auto* board = new Board(type, kBoard, nullptr);
        // The board is reached through its unit, so its connection is just the port number;
        // rfOverUdpIsRefused() swaps this for a UDP address to provoke the refusal.
        board->setIoParams(OnboardNoParamsIo::makeParams(kPort));
        m_unit->addSlave(kPort, board);
        return board;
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
        QVERIFY(m_manager.addDevice(m_unit));
        m_clockScope = std::make_unique<ScopedDeviceClock>(&m_clock);
    }

    // Runs before each test and each data row, so the write list starts empty and writes[0] is the
    // first write of the current row.
    void init()
    {
        QVERIFY(m_sim.reset());
        m_unit->setIoParams(UdpIo::makeParams(m_sim.address(), m_sim.udpPort()));
    }

    void cleanupTestCase() { m_clockScope.reset(); }

    void pagesOfTheBoards()
    {
        auto* rf = plug<RfOutputBoard>(1473);
        const QList<DevicePage*> rfPages = rf->createPages(nullptr);
        QCOMPARE(rfPages.size(), 1);
        QCOMPARE(rfPages[0]->key(), "rf_output_page");
        QCOMPARE(rfPages[0]->title(), QStringLiteral("RF output board V-63"));
        QList<int> types;
        for (DevicePageAction* a : rfPages[0]->pageActions())
            types << a->type();
        QCOMPARE(types, (QList<int>{64, 5, 128}));
        // Pages made without a parent belong to the caller. They go before the next plug()
        // replaces the board they were made for.
        qDeleteAll(rfPages);
        auto* sweep = plug<SweepOscillatorV63Board>(1409);
        const QList<DevicePage*> sweepPages = sweep->createPages(nullptr);
        QCOMPARE(sweepPages.size(), 1);
        QCOMPARE(sweepPages[0]->key(), "sweep_ocs_page");
        QCOMPARE(sweepPages[0]->title(), QStringLiteral("Sweep oscillator V-63"));
        qDeleteAll(sweepPages);
    }

    // 00 05 2F 00 00 00: carriers 1 and 3, 4.7 dB, no alarm; the level the board reported goes
    // back unchanged with the write.
    void rfReadSwitchWriteReadAgain()
    {
        QVERIFY(m_sim.commandOk(rfBoard({{"enable", 5}, {"atten", 47}, {"level", 0x1234}})));
        // The record is little-endian: alarm 00, enable 05, 47 tenths as 2f 00, level 0x1234 as 34
        // 12.
        QCOMPARE(state()["boards"][QString::number(kPort)]["record"].toString(),
                 QStringLiteral("00052f003412"));
        auto* rf = plug<RfOutputBoard>(1473);
        RfOutputBoardPage page(rf);
        page.handleAction(64);
        QCOMPARE(checked(page), (QList<bool>{true, false, true, false, false, false, false}));
        QCOMPARE(page.attenuation()->value(), 4.7);
        QCOMPARE(page.lamp()->status(), GraphicStatusWidget::Ok);
        // Filling the widgets from a read must not count as an edit, or leaving the page would ask
        // about saving.
        QVERIFY(!page.isChanged());

        // The clicks turn the first carrier off and the seventh on: 0x05 loses bit 0 and gains bit
        // 6, which gives 0x44.
        page.carriers()[0]->click();
        page.carriers()[6]->click();
        QVERIFY(page.isChanged());
        page.attenuation()->setValue(12.5);
        page.handleAction(128);
        QVERIFY(!page.isChanged());
        const QJsonObject sent = lastWrite();
        QCOMPARE(sent["alarm"].toInt(), 0);
        QCOMPARE(sent["enable"].toInt(), 0x44);
        QCOMPARE(sent["atten"].toInt(), 125);
        QCOMPARE(sent["level"].toInt(), 0x1234);
        QCOMPARE(state()["writes"][0]["serial"].toInt(), int(kBoard));
        QCOMPARE(state()["writes"][0]["kind"].toInt(), 1);

        // A second page on the same board object starts from its stored set, so 12.5 here shows
        // that the write was kept by the board and not just by the first page's widgets.
        RfOutputBoardPage again(rf);
        again.loadFromModel();  // the stored set
        QCOMPARE(again.attenuation()->value(), 12.5);
        again.handleAction(64);
        QCOMPARE(checked(again), (QList<bool>{false, false, true, false, false, false, true}));
        // A write from the stored set alone carries the stored level too.
        RfOutputBoardPage stored(rf);
        stored.loadFromModel();
        stored.handleAction(128);
        QCOMPARE(lastWrite()["level"].toInt(), 0x1234);
    }

    // Attenuation goes out as whole tenths of a dB. 4.7 has no exact binary form, so that row
    // shows the conversion still lands on 47.
    void rfAttenuationEncoding_data()
    {
        QTest::addColumn<double>("db");
        QTest::addColumn<int>("tenths");
        QTest::newRow("31.5") << 31.5 << 315;
        QTest::newRow("0.5") << 0.5 << 5;
        QTest::newRow("4.7") << 4.7 << 47;
        QTest::newRow("0") << 0.0 << 0;
    }

    void rfAttenuationEncoding()
    {
        QFETCH(double, db);
        QFETCH(int, tenths);
        QVERIFY(m_sim.commandOk(rfBoard({})));
        auto* rf = plug<RfOutputBoard>(1473);
        RfOutputBoardPage page(rf);
        page.attenuation()->setValue(db);
        QCOMPARE(int(page.paramsFromWidgets().outputAtten()), tenths);
        page.handleAction(128);
        QCOMPARE(lastWrite()["atten"].toInt(), tenths);
    }

    // The lamp after a write follows the read-back: its alarm byte, or no status when it does
    // not decode; the write succeeds either way.
    void rfLampAfterWrite_data()
    {
        QTest::addColumn<QJsonObject>("readBack");
        QTest::addColumn<int>("lamp");
        // The row's fields alter what the board answers after the write: a raised alarm byte, or
        // five bytes where the record needs six. The empty object leaves the answer as written.
        QTest::newRow("alarm raised") << QJsonObject{{"alarm", 1}} << int(GraphicStatusWidget::Alarm);
        QTest::newRow("5 bytes") << QJsonObject{{"length", 5}} << int(GraphicStatusWidget::NoStatus);
        QTest::newRow("as written") << QJsonObject{} << int(GraphicStatusWidget::Ok);
    }

    void rfLampAfterWrite()
    {
        QFETCH(QJsonObject, readBack);
        QFETCH(int, lamp);
        QVERIFY(m_sim.commandOk(rfBoard({{"atten", 10}})));
        auto* rf = plug<RfOutputBoard>(1473);
        RfOutputBoardPage page(rf);
        // Brings the lamp to Ok first, so that Alarm or NoStatus later must come from the
        // read-back.
        page.handleAction(64);
        QCOMPARE(page.lamp()->status(), GraphicStatusWidget::Ok);
        QJsonObject command = readBack;
        command.insert("cmd", "v2_read_back");
        command.insert("port", kPort);
        QVERIFY(m_sim.commandOk(command));
        TestSupport::BoxScript boxes;
        page.setChanged(true);
        page.handleAction(128);
        QCOMPARE(boxes.texts(), QStringList());
        QVERIFY(!page.isChanged());
        QCOMPARE(int(page.lamp()->status()), lamp);
        QCOMPARE(writeCount(), 1);
    }

    // A board reached over anything but its unit's port is refused before anything is sent.
    void rfOverUdpIsRefused_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("read") << 64;
        QTest::newRow("write") << 128;
    }

    void rfOverUdpIsRefused()
    {
        QFETCH(int, type);
        auto* rf = plug<RfOutputBoard>(1473);
        rf->setIoParams(UdpIo::makeParams(m_sim.address(), m_sim.udpPort()));
        RfOutputBoardPage page(rf);
        TestSupport::BoxScript boxes;
        page.handleAction(type);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral(
                                    "Недопустимые (или не заданы) параметры подключения")});
        QCOMPARE(state()["v2_requests"].toArray().size(), 0);
        QString error;
        // Type 5 is carried out by the page on its own widgets, so there is no device action to
        // create for it.
        QVERIFY(!page.createAction(5, &error, nullptr));
    }

    void rfDefaultsLeaveTheLamp()
    {
        QVERIFY(m_sim.commandOk(rfBoard({{"alarm", 1}, {"enable", 0x7F}, {"atten", 300}})));
        auto* rf = plug<RfOutputBoard>(1473);
        RfOutputBoardPage page(rf);
        page.handleAction(64);
        QCOMPARE(page.lamp()->status(), GraphicStatusWidget::Alarm);
        QCOMPARE(checked(page), QList<bool>(7, true));
        page.handleAction(5);
        QCOMPARE(checked(page), QList<bool>(7, false));
        QCOMPARE(page.attenuation()->value(), 0.0);
        // The lamp shows what the board reported, not a setting, so resetting the widgets leaves
        // the alarm lit.
        QCOMPARE(page.lamp()->status(), GraphicStatusWidget::Alarm);
        QString error;
        QVERIFY(!page.createAction(65, &error, nullptr));
        QCOMPARE(error, internalErrorText(8539));
    }

    void sweepRecordsShown_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<int>("freq");
        QTest::addColumn<int>("shape");
        QTest::addColumn<bool>("sweeping");
        // Shape 9 is not among the page's choices and falls back to the first one.
        QTest::newRow("shape 9") << QJsonObject{{"freq", 1200000}, {"algo", 9}, {"en", 1}}
                                 << 1200000 << 0 << true;
        QTest::newRow("shape 2") << QJsonObject{{"freq", 2250000}, {"algo", 2}} << 2250000 << 2
                                 << false;
        // A centre of 0 lies below the band and is shown as 950000, its lower end.
        QTest::newRow("centre 0") << QJsonObject{{"freq", 0}, {"algo", 4}} << 950000 << 4 << false;
    }

    void sweepRecordsShown()
    {
        QFETCH(QJsonObject, record);
        QFETCH(int, freq);
        QFETCH(int, shape);
        QFETCH(bool, sweeping);
        QVERIFY(m_sim.commandOk(sweepBoard(record)));
        auto* sweep = plug<SweepOscillatorV63Board>(1409);
        SweepOscillatorBoardPage page(sweep);
        page.handleAction(64);
        QCOMPARE(page.frequency()->value(), freq);
        QCOMPARE(page.sweepBox()->isChecked(), sweeping);
        for (int i = 0; i < page.shapes().size(); ++i)
            QCOMPARE(page.shapes()[i]->isChecked(), i == shape);
        QCOMPARE(page.shapes()[0]->text(), QStringLiteral("Треугольник"));
        // What is shown is what a write sends: the centre frequency within the band.
        page.handleAction(128);
        QCOMPARE(lastWrite()["freq"].toInt(), freq);
        QCOMPARE(lastWrite()["algo"].toInt(), shape);
    }

    void sweepDefaults()
    {
        auto* sweep = plug<SweepOscillatorV63Board>(1409);
        SweepOscillatorBoardPage page(sweep);
        // Moves three settings off their defaults first, as otherwise a reset that did nothing to
        // them would pass. No board is set up in the simulator: defaults need no exchange with the
        // device.
        page.sweepBox()->setChecked(true);
        page.shapes()[3]->setChecked(true);
        page.frequency()->setValue(2000000);
        page.handleAction(5);
        QCOMPARE(page.frequency()->value(), 950000);
        QCOMPARE(page.range()->value(), 100);
        QCOMPARE(page.step()->value(), 50);
        QCOMPARE(page.dwell()->value(), 200);
        QVERIFY(!page.sweepBox()->isChecked());
        QVERIFY(page.shapes()[0]->isChecked());
        QString error;
        QVERIFY(!page.createAction(5, &error, nullptr));
        QCOMPARE(error, internalErrorText(8540));
    }

    // After an alarm was read, a write still sends alarm byte 0; the lamp follows the
    // read-back. Every field the page sets arrives as set.
    void sweepWriteAfterAlarm()
    {
        QVERIFY(m_sim.commandOk(sweepBoard({{"alarm", 1}, {"freq", 1000000}})));
        auto* sweep = plug<SweepOscillatorV63Board>(1409);
        SweepOscillatorBoardPage page(sweep);
        page.handleAction(64);
        QCOMPARE(page.lamp()->status(), GraphicStatusWidget::Alarm);
        page.frequency()->setValue(1500000);
        page.sweepBox()->setChecked(true);
        page.range()->setValue(7200);
        page.step()->setValue(150);
        page.dwell()->setValue(999999);
        page.shapes()[1]->click();
        QVERIFY(page.isChanged());
        page.handleAction(128);
        const QJsonObject sent = lastWrite();
        // Compares the whole object, so a field that is missing or extra fails too, not just a
        // wrong value.
        QCOMPARE(sent, (QJsonObject{{"alarm", 0}, {"freq", 1500000}, {"en", 1}, {"range", 7200},
                                    {"step", 150}, {"time", 999999}, {"algo", 1}}));
        QCOMPARE(page.lamp()->status(), GraphicStatusWidget::Ok);
        // The node is a copy that the caller must free with tree_free(), after fromNode() has
        // taken the values out.
        tree_node* node = sweep->copySettingsNode("sweep_osc_params");
        QVERIFY(node);
        Sweep stored;
        stored.fromNode(node);
        tree_free(node);
        QCOMPARE(stored.u32(Sweep::Time), quint32(999999));
    }

    void sweepRecordOf18Bytes()
    {
        // The raw record is 36 hex zeros, 18 bytes, one short of the 19 a sweep record takes.
        QVERIFY(m_sim.commandOk({{"cmd", "v2_board"}, {"port", kPort},
                                 {"board", QJsonObject{{"serial", int(kBoard)}, {"kind", 2},
                                                       {"record", QString(18 * 2, '0')}}}}));
        auto* sweep = plug<SweepOscillatorV63Board>(1409);
        SweepOscillatorBoardPage page(sweep);
        // The edit marks the page as changed, so the read first asks whether to discard it; "yes"
        // lets the read go ahead and fail on the short record.
        page.frequency()->setValue(1111111);
        TestSupport::BoxScript boxes({"yes"});
        page.handleAction(64);
        QCOMPARE(boxes.texts(), (QStringList{discardChangesQuestion(),
                                             QStringLiteral("Недопустимый ответ от устройства")}));
        // Agreeing to discard does not lose the edit here: the widgets are filled from a decoded
        // record, and there was none.
        QCOMPARE(page.frequency()->value(), 1111111);
        QVERIFY(!sweep->copySettingsNode("sweep_osc_params"));
    }

    // A read-back that names another unit: the mismatch, nothing stored, the lamp as it was.
    void writeReadBackFromAnotherUnit()
    {
        QVERIFY(m_sim.commandOk(rfBoard({{"atten", 20}})));
        auto* rf = plug<RfOutputBoard>(1473);
        RfOutputBoardPage page(rf);
        page.handleAction(64);
        QCOMPARE(page.lamp()->status(), GraphicStatusWidget::Ok);
        // Hits one request, and just type 0 with code 3, the read of a connected board. The first
        // read is already done, so the fault lands on the read-back that follows the write.
        QVERIFY(m_sim.commandOk({{"cmd", "v2_fault"}, {"mode", "other_address"}, {"count", 1},
                                 {"codes", QJsonArray{3}}, {"types", QJsonArray{0}}}));
        page.attenuation()->setValue(30.0);
        TestSupport::BoxScript boxes;
        page.handleAction(128);
        QCOMPARE(deviceErrorText(0x1F40030), QStringLiteral("Несовпадение серийных номеров устройства."));
        QCOMPARE(boxes.texts(), QStringList{deviceErrorText(0x1F40030)});
        QCOMPARE(page.lamp()->status(), GraphicStatusWidget::Ok);
        // The write is not confirmed, so the edit still counts as unsaved.
        QVERIFY(page.isChanged());
        tree_node* after = rf->copySettingsNode("rf_output_params");
        QVERIFY(after);
        Tesk::RfOutputBoardIoParams stored;
        stored.fromNode(after);
        tree_free(after);
        // Still the 20 tenths of the first read, not the 300 sent.
        QCOMPARE(stored.outputAtten(), quint16(20));
    }

    // Leaving a changed page asks whether to save; saving writes (type 129).
    void leavingAskedAndSaved()
    {
        QVERIFY(m_sim.commandOk(sweepBoard({{"freq", 1000000}})));
        auto* sweep = plug<SweepOscillatorV63Board>(1409);
        SweepOscillatorBoardPage page(sweep);
        page.handleAction(64);
        page.frequency()->setValue(1234567);
        QVERIFY(page.isChanged());
        TestSupport::BoxScript boxes({"yes"});
        QVERIFY(page.canLeave());
        QCOMPARE(boxes.texts().size(), 1);
        // canLeave() returns after the write has been done, so its result can be checked right
        // away.
        QCOMPARE(lastWrite()["freq"].toInt(), 1234567);
        QVERIFY(!page.isChanged());
    }
};

QTEST_MAIN(TestBoardPages)
#include "test_board_pages.moc"
