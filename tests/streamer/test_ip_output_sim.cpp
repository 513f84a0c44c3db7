// The IP output board (705) against the simulator: its page's read (27 then 25) and write
// (28), the packets per frame a reply's extra block carries, the IGMP buttons, and the board
// behind a control board's port rewriting the control board's slave records.

#include "ip_sim_fixtures.h"
#include "support/box_script.h"
#include "support/devsim.h"
#include "support/pyrun.h"

#include "core/tree_text.h"
#include "device/model/device_creator.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"
#include "output/widgets/protocol_params_widgets.h"
#include "streamer/device/ip_output_actions.h"
#include "streamer/device/ip_output_board.h"
#include "streamer/pages/igmp_widgets.h"
#include "streamer/pages/ip_output_network_page.h"
#include "streamer/protocol_params_registration.h"
#include "streamer/streamer_creators.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "device/io/serial_io.h"

using namespace IpSimTest;
using IpOutputBoardUi::IpOutputNetworkPage;

namespace {

// kBoardSerial is the 705 reached directly. The 705 behind the control board has its own serial,
// kBehindSerial, so the manager holds two distinct boards of one type.
constexpr quint32 kBoardSerial = 2345;
constexpr quint32 kMasterSerial = 4322;
constexpr int kControlType = 385;
constexpr int kControlPort = 2;

// A control board as the device core sees one: a master with six ports.
class FakeControlBoard : public DeviceMixinFullT<FakeControlBoard>
{
public:
    // These constants describe the type to the device core: it has a serial number, can have
    // boards behind it and can't itself stand behind another.
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = false;
    static constexpr bool kIsMaster = true;
    using DeviceMixinFullT<FakeControlBoard>::DeviceMixinFullT;
    static const char* classTypeId() { return "test-control"; }
    static QString classTypeName() { return QStringLiteral("Control"); }
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return {}; }
    // Six ports put kControlPort, 2, in range for addSlave().
    int slavePortCount() const override { return 6; }
};
constexpr quint32 kBehindSerial = 2346;
constexpr quint32 kLineSerial = 2347;

// 28's payload: port, marker, header length, three extra bytes, protocol, block length, MAC,
// IP, destination and source port, TTL.
const char kUnpack28[] =
    "import sys, struct\n"
    "p = bytes.fromhex(sys.stdin.read().strip())\n"
    "port, marker, n, extra, proto, ln, mac, ip, dp, sp, ttl = struct.unpack('>BIB3sBB6s4sHHB', p)\n"
    "print(port, n, extra.hex(), proto, ln, '.'.join(str(b) for b in ip), dp, sp, ttl)\n";

// 26's payload: port, querier, version, robustness, interval and maximum response in ms.
const char kUnpack26[] =
    "import sys, struct\n"
    "p = bytes.fromhex(sys.stdin.read().strip())\n"
    "print(*struct.unpack('>BBBBII', p))\n";

// A querier set that differs from the default, so that loading it into the editor counts as an
// edit. The interval is in seconds and the maximum response in milliseconds.
IgmpQuerierParams editedQuerier()
{
    IgmpQuerierParams set;
    set.setQuerier(true);
    set.setVersion(3);
    set.setRobustness(4);
    set.setInterval(125);
    set.setMaxResponse(10000);
    return set;
}

// Reads the querier kept in the device's settings. With no node stored the result is a default
// set, so a caller can't tell a missing node from stored defaults.
IgmpQuerierParams storedQuerier(Device* dev)
{
    IgmpQuerierParams set;
    tree_node* node = dev->copySettingsNode(IgmpQuerierParams::node_name);
    if (node)
        set.fromNode(node);
    tree_free(node);
    return set;
}

// Lists the board's requests in the order in which they arrived, limited to 25 to 28. Other
// traffic is left out, so the tests can compare exact sequences.
QList<int> codes(TestSupport::DevSim& sim)
{
    QList<int> out;
    for (const QJsonValue& v : sim.requests()) {
        const int code = v.toObject().value("code").toInt();
        if (code == 25 || code == 26 || code == 27 || code == 28)
            out << code;
    }
    return out;
}

// A UDP set to 239.2.2.2:1234 from 5000, TTL 16, in the board's reply form with the given
// extra block (the header length follows it).
QByteArray reply27(const QByteArray& extra)
{
    QByteArray out = QByteArray::fromHex("00" "49505031");
    // The header length counts the four marker bytes, itself and the extra block: three extra
    // bytes give 8, one gives 6, none gives 5.
    out.append(char(5 + extra.size()));
    out.append(extra);
    out.append(QByteArray::fromHex("01" "10" "01005E020202" "EF020202" "04D2" "1388" "10"));
    return out;
}

}  // namespace

// Three devices share the tests: a board reached directly, a control board, and a second output
// board attached to that control board's port. Settings stored in them outlive a test, so tests
// that depend on a node store or remove it first.
class TestIpOutputSim : public QObject
{
    Q_OBJECT

    TestSupport::DevSim boardSim;
    TestSupport::DevSim masterSim;
    DeviceManager manager;
    Device* board = nullptr;
    Device* master = nullptr;
    Device* behind = nullptr;

    // Sets what the simulated board answers to request 27. The value is the whole reply in hex,
    // including the leading byte.
    bool store27(const QByteArray& reply)
    {
        return boardSim.commandOk({{"cmd", "ip_store"}, {"code", 27}, {"hex", QString::fromLatin1(reply.toHex())}});
    }

private slots:
    void initTestCase()
    {
        registerStreamerCreators();
        registerProtocolParams();
        UdpIo::setDefaultLocalPort(0);
        TestSupport::DevSim::Options o;
        o.family = "ipboard";
        o.hardwareType = 705;
        o.serial = kBoardSerial;
        QVERIFY2(boardSim.start(o), qPrintable(boardSim.lastError()));
        // From here the same Options object describes the control board: family, type and serial
        // are all replaced.
        o.family = "control";
        o.hardwareType = kControlType;
        o.serial = kMasterSerial;
        QVERIFY2(masterSim.start(o), qPrintable(masterSim.lastError()));
        // The type exists in this test alone, so its creator is registered before a device of type
        // 385 is added below.
        DeviceFactory::instance().registerCreator(
            kControlType, new DeviceCreatorFullT<FakeControlBoard, kControlType>, false);
        board = addDevice(manager, 705, kBoardSerial, tcp(boardSim));
        master = addDevice(manager, kControlType, kMasterSerial, tcp(masterSim));
        QVERIFY(board && master);
        // Made through the factory rather than addDevice(), since this board is entered into the
        // manager as a slave and not as a device of its own.
        behind = DeviceFactory::instance().create(705, kBehindSerial);
        // The "port" is the control board's port number written as text, not the name of a serial
        // device. It has to agree with the port passed to addSlave().
        behind->setIoParams(
            {{"io_type", "rs232_brd"}, {"port", QString::number(kControlPort)}, {"rate", "115200"}});
        QVERIFY(manager.addSlave(behind, master, kControlPort));
    }
    void init()
    {
        // The control board's simulator isn't reset here. behindMaster() sets up the port that it
        // needs by itself.
        QVERIFY(boardSim.reset());
        QVERIFY(boardSim.resetCounts());
    }

    // A read runs 27, then 25; the page shows the set and the count of the extra block.
    void read()
    {
        // The middle byte of the extra block is the packet count, so 000500 means 5.
        QVERIFY(store27(reply27(QByteArray::fromHex("000500"))));
        IpOutputNetworkPage page(board);
        page.handleAction(64);
        QCOMPARE(codes(boardSim), (QList<int>{27, 25}));
        QCOMPARE(page.packetsBox()->value(), 5);
        QCOMPARE(page.protocolCombo()->currentProtocol(), 1);
        page.protocolEditor()->checkInput();
        const StreamingUi::ParamsPtr shown = page.protocolEditor()->params();
        QCOMPARE(shown->param(Streaming::ProtocolParams::DestIpAddr)->toString(), QStringLiteral("239.2.2.2"));
        tree_node* n = board->copySettingsNode("packetsInFrame");
        QVERIFY(n);
        // The count is kept as a settings node as well as shown, and this checks the stored copy.
        QCOMPARE(tree_node_int(n), 5);
        tree_free(n);
        for (const char* name : {"protocol_params", "igmp_params"}) {
            tree_node* node = board->copySettingsNode(name);
            QVERIFY2(node, name);
            tree_free(node);
        }
        // Showing what was read isn't an edit, so leaving the page now would have nothing to
        // write.
        QVERIFY(!page.isChanged());
    }

    // An extra block of one byte or none gives no count: 0, and the stored node goes.
    void shortExtra_data()
    {
        QTest::addColumn<QString>("mode");
        // The mode names give the header length: n6 leaves one extra byte after the five fixed
        // ones, and n5 leaves none.
        QTest::newRow("one byte") << "n6";
        QTest::newRow("none") << "n5";
    }
    void shortExtra()
    {
        QFETCH(QString, mode);
        QVERIFY(store27(reply27(QByteArray::fromHex("000500"))));
        // Plants a count of 3, so that the missing node at the end means it was removed and not
        // that it never existed.
        QVERIFY(board->putSettingsNode(tree_node_new("packetsInFrame", "3")) == 0);
        QVERIFY(knob(boardSim, mode));
        Streaming::ReadIpOutputNetConfigAction action;
        QCOMPARE(board->runAction(&action), 0);
        QCOMPARE(action.packetsInFrame(), 0);
        // A short extra block costs the count but not the set: the protocol parameters after it
        // are still read.
        QVERIFY(action.protocolParams());
        // Hands the finished action to the device as a success. The stored count is looked at
        // after this step.
        QVERIFY(board->actionFinished(&action, true));
        QVERIFY(!board->copySettingsNode("packetsInFrame"));
    }

    // An action that was given nothing to write succeeds and sends no long request.
    void writeNothing()
    {
        Streaming::WriteIpOutputNetConfigAction action;
        QCOMPARE(action.execute(board), 0);
        // The barrier comes before the count, so that a request still on its way would be
        // included.
        QVERIFY(boardSim.barrier());
        QCOMPARE(boardSim.longRequestCount(), 0);
    }

    // The page's write carries 00 n 00 with the spin box's n, and leaves the querier alone.
    void write()
    {
        IpOutputNetworkPage page(board);
        // Reading a full set first gives the page known values. The write below then has to return
        // all of them unchanged except the count.
        QVERIFY(store27(reply27(QByteArray::fromHex("000500"))));
        page.handleAction(64);
        page.packetsBox()->setValue(4);
        QVERIFY(page.isChanged());
        QVERIFY(page.streamingChanged());
        // Forgets the requests of the read, so that the next list holds the write alone.
        QVERIFY(boardSim.resetCounts());
        page.handleAction(128);
        QCOMPARE(codes(boardSim), (QList<int>{28}));
        const QList<QByteArray> sent = payloads(boardSim, 28);
        QCOMPARE(sent.size(), 1);
        bool ok = false;
        const QByteArray out = TestSupport::runPython(QString::fromLatin1(kUnpack28), sent.first().toHex(), &ok);
        QVERIFY(ok);
        // Port 0, header length 8 (5 + 3), extra block 000400 with the new count 4, then the
        // protocol, its block length, address, ports and TTL exactly as they were read. The
        // script's unpack also demands the full 26 bytes, so a payload of another size fails.
        QCOMPARE(out.trimmed(), QByteArray("0 8 000400 1 16 239.2.2.2 1234 5000 16"));
        QVERIFY(!page.isChanged());
    }

    // Leaving with Yes writes the parts that were edited, and each written part is stored.
    void leaveWithYes_data()
    {
        QTest::addColumn<bool>("streaming");
        QTest::addColumn<bool>("igmp");
        QTest::addColumn<QList<int>>("sent");
        QTest::newRow("streaming only") << true << false << QList<int>{28};
        QTest::newRow("IGMP only") << false << true << QList<int>{26};
        // The order matters: with both parts edited, the streaming set (28) goes out before the
        // querier (26).
        QTest::newRow("both") << true << true << QList<int>{28, 26};
    }
    void leaveWithYes()
    {
        QFETCH(bool, streaming);
        QFETCH(bool, igmp);
        QFETCH(QList<int>, sent);
        // Fixes the starting point in the device's settings, 5 packets and a default querier,
        // because earlier rows and tests leave their own values there.
        QVERIFY(board->putSettingsNode(tree_node_new("packetsInFrame", "5")) == 0);
        QVERIFY(board->putSettingsNode(IgmpQuerierParams().toNode()) == 0);
        IpOutputNetworkPage page(board);
        page.loadFromModel();
        QVERIFY(!page.isChanged());
        // 3 differs from the 5 loaded above, which is what makes this an edit.
        if (streaming)
            page.packetsBox()->setValue(3);
        if (igmp)
            page.igmpEditor()->setParams(editedQuerier());
        QCOMPARE(page.streamingChanged(), streaming);
        QCOMPARE(page.igmpChanged(), igmp);
        QVERIFY(page.isChanged());

        // Answers the page's question with Yes. One answer is enough, since a single question
        // covers both parts even when both were edited.
        TestSupport::BoxScript boxes({"yes"});
        QVERIFY(page.canLeave());
        QCOMPARE(boxes.texts().size(), 1);
        QCOMPARE(codes(boardSim), sent);
        QVERIFY(!page.isChanged());
        QVERIFY(!page.streamingChanged() && !page.igmpChanged());

        const QList<QByteArray> querier = payloads(boardSim, 26);
        QCOMPARE(querier.size(), igmp ? 1 : 0);
        if (igmp) {
            bool ok = false;
            const QByteArray out =
                TestSupport::runPython(QString::fromLatin1(kUnpack26), querier.first().toHex(), &ok);
            QVERIFY(ok);
            // The interval travels in milliseconds, so the 125 seconds of the editor become
            // 125000. The maximum response is in milliseconds already and stays 10000.
            QCOMPARE(out.trimmed(), QByteArray("0 1 3 4 125000 10000"));
        }
        const IgmpQuerierParams kept = storedQuerier(board);
        // Without a querier edit the stored set must still be the default, so a write of the
        // streaming part can't have touched it.
        const IgmpQuerierParams expected = igmp ? editedQuerier() : IgmpQuerierParams();
        QCOMPARE(kept.querier(), expected.querier());
        QCOMPARE(kept.version(), expected.version());
        QCOMPARE(kept.robustness(), expected.robustness());
        QCOMPARE(kept.interval(), expected.interval());
        QCOMPARE(kept.maxResponse(), expected.maxResponse());
        tree_node* packets = board->copySettingsNode("packetsInFrame");
        QVERIFY(packets);
        // 3 if the streaming part was written, otherwise the 5 from the start of the test.
        QCOMPARE(tree_node_int(packets), streaming ? 3 : 5);
        tree_free(packets);
    }

    // The page's write leaves an edited querier changed, and leaving then writes it alone.
    void writeKeepsQuerierEdit()
    {
        QVERIFY(board->putSettingsNode(IgmpQuerierParams().toNode()) == 0);
        IpOutputNetworkPage page(board);
        page.loadFromModel();
        page.packetsBox()->setValue(2);
        // Both parts are now edited, and the write action below takes the streaming part alone.
        page.igmpEditor()->setParams(editedQuerier());
        page.handleAction(128);
        QCOMPARE(codes(boardSim), (QList<int>{28}));
        QVERIFY(!page.streamingChanged());
        QVERIFY(page.igmpChanged());
        QVERIFY(page.isChanged());
        // The stored querier must stay as it was. Storing the edit without sending it would make
        // the settings disagree with the board.
        QCOMPARE(storedQuerier(board).version(), IgmpQuerierParams().version());

        QVERIFY(boardSim.resetCounts());
        TestSupport::BoxScript boxes({"yes"});
        QVERIFY(page.canLeave());
        QCOMPARE(codes(boardSim), (QList<int>{26}));
        // Version 3 comes from editedQuerier(), and it reaches the settings once the querier has
        // really been written.
        QCOMPARE(storedQuerier(board).version(), 3);
        QVERIFY(!page.isChanged());
    }

    // A fresh board (nothing stored, no protocol set on the board) shows the streaming
    // defaults, before and after its first read.
    void freshBoard()
    {
        // A separate Device with the shared board's serial, kept out of the manager. The shared
        // one carries nodes stored by earlier tests. It is declared before the page, so it
        // outlives the page that points to it.
        std::unique_ptr<Device> fresh(DeviceFactory::instance().create(705, kBoardSerial));
        fresh->setIoParams(tcp(boardSim));
        const int udp = Streaming::ProtocolParamsFactory::instance().defaultProtocolId();
        QCOMPARE(udp, 1);
        IpOutputNetworkPage page(fresh.get());
        // Run at four stages, with `when` naming the stage in failure messages. A failed check
        // returns from the lambda alone, and the test then goes on to the next stage.
        const auto shown = [&](const char* when) {
            QVERIFY2(page.protocolCombo()->currentIndex() >= 0, when);
            QCOMPARE(page.protocolCombo()->currentProtocol(), udp);
            QVERIFY2(!page.protocolCombo()->currentText().isEmpty(), when);
            // 7 is the count shown when neither the settings nor the board supply one.
            QCOMPARE(page.packetsBox()->value(), 7);
            QVERIFY(page.protocolEditor()->params());
            QCOMPARE(page.protocolEditor()->params()->protocolId(), udp);
        };
        shown("built");
        page.loadFromModel();
        shown("loaded");
        page.handleAction(64);
        // The read really reached the board, so the defaults checked next have survived a reply
        // without a protocol set.
        QCOMPARE(codes(boardSim), (QList<int>{27, 25}));
        shown("read");
        page.loadFromModel();
        shown("loaded after the read");
        QVERIFY(!page.isChanged());
    }

    // 6 is neither the read (64) nor the write (128). The page returns no action and reports an
    // internal error with its number.
    void unknownType()
    {
        IpOutputNetworkPage page(board);
        QString error;
        QWidget* focus = nullptr;
        QVERIFY(!page.createAction(6, &error, &focus));
        QCOMPARE(error, QStringLiteral("Внутренняя ошибка программы 5741"));
    }

    // The IGMP buttons read 25 and write 26 of the editor's set.
    void igmpButtons()
    {
        IpOutputNetworkPage page(board);
        // Querier on, version 3, robustness 2, then two times in milliseconds: 0xEA60 is 60000,
        // shown as 60 seconds, and 0x1388 is 5000.
        QVERIFY(boardSim.commandOk({{"cmd", "ip_store"}, {"code", 25}, {"hex", "010302" "0000EA60" "00001388"}}));
        page.igmpButton(0)->click();
        QCOMPARE(codes(boardSim), (QList<int>{25}));
        const IgmpQuerierParams shown = page.igmpEditor()->params();
        QCOMPARE(shown.version(), 3);
        QCOMPARE(shown.interval(), 60u);
        QVERIFY(!page.igmpChanged());
        page.igmpButton(2)->click();
        QCOMPARE(codes(boardSim), (QList<int>{25, 26}));
        // The write repeats the bytes that were read with a port byte 00 in front, so converting
        // to seconds and back lost nothing.
        QCOMPARE(payloads(boardSim, 26).first().toHex(), QByteArray("00010302" "0000ea60" "00001388"));
        tree_node* node = board->copySettingsNode("igmp_params");
        QVERIFY(node);
        tree_free(node);
    }

    // Directly on a serial line (a pty pair stands in for the cable) at 115200 8N1.
    void overRs232()
    {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        // Without socat there is no pty pair to test on, so the test is skipped rather than
        // failed.
        if (socat.isEmpty())
            QSKIP("socat is not installed");
        QTemporaryDir dir;
        const QString simEnd = dir.filePath(QStringLiteral("sim"));
        const QString ourEnd = dir.filePath(QStringLiteral("hek"));
        QProcess pair;
        // Raw mode without echo is needed for binary frames: a terminal in its normal mode may
        // translate bytes and would send them back to their sender.
        pair.start(socat, {QStringLiteral("pty,raw,echo=0,link=") + simEnd,
                           QStringLiteral("pty,raw,echo=0,link=") + ourEnd});
        QVERIFY(pair.waitForStarted(5000));
        // A started process doesn't mean that the links exist yet, and both ends are needed before
        // the simulator opens its own.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(simEnd) && QFileInfo::exists(ourEnd), 5000);
        TestSupport::DevSim lineSim;
        TestSupport::DevSim::Options o;
        o.family = "ipboard";
        o.hardwareType = 705;
        o.serial = kLineSerial;
        o.extraArgs = {QStringLiteral("--serial-line"), simEnd};
        QVERIFY2(lineSim.start(o), qPrintable(lineSim.lastError()));
        // The line settings come from the board type's own rs232 set and only the port name is
        // replaced, so the test runs with the parameters that the device would use itself.
        const IoParamMap params = board->createIoInfo()->ioParamSet(QStringLiteral("rs232"));
        IoParamMap line = params;
        line.insert(QStringLiteral("port"), ourEnd);
        Device* dev = addDevice(manager, 705, kLineSerial, line);
        QVERIFY(dev);
        Streaming::ReadIpOutputNetConfigAction action;
        QCOMPARE(dev->runAction(&action), 0);
        QCOMPARE(codes(lineSim), (QList<int>{27, 25}));
        // Confirms that the requests came in over the serial line and not through one of the TCP
        // connections used elsewhere in this class.
        QCOMPARE(lineSim.requests().first().toObject().value("transport").toString(), QStringLiteral("rs232"));
        // The simulator stops first, since it holds one end of the pair that socat keeps open.
        lineSim.stop();
        pair.terminate();
        pair.waitForFinished(5000);
    }

    // Behind a control board the board's read rewrites the control board's slave records.
    void behindMaster()
    {
        // The simulated board on this port has the serial and type of `behind`, so requests passed
        // through the control board meet the device they were meant for.
        QVERIFY(masterSim.commandOk({{"cmd", "port"}, {"port", kControlPort},
                                     {"board", QJsonObject{{"serial", int(kBehindSerial)}, {"hardware_type", 705},
                                                           {"family", "ipboard"}}}}));
        // Removes the slave records first, so that finding them again proves they were rebuilt by
        // this read.
        master->removeSettingsNode("slaves");
        Streaming::ReadIpOutputNetConfigAction action;
        QCOMPARE(behind->runAction(&action), 0);
        QVERIFY(behind->actionFinished(&action, true));
        tree_node* slaves = master->copySettingsNode("slaves");
        QVERIFY(slaves);
        char* text = tree_to_text(slaves, 0, nullptr);
        // QByteArray copies the text, so the C buffer can be freed at once. The buffer goes back
        // through std::free and the tree through tree_free.
        const QByteArray all(text);
        std::free(text);
        tree_free(slaves);
        QVERIFY2(all.contains("protocol_params"), all.constData());
    }
};

// As the Q_OBJECT class is defined in this .cpp, its moc output is included after it.
QTEST_MAIN(TestIpOutputSim)
#include "test_ip_output_sim.moc"
