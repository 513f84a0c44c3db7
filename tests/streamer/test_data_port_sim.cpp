// The streamer's data port against the simulator (family ipboard as hardware type 193, which
// answers 23/24 and the querier's 25/26): the factory settings, the 24 payload, the checks of
// the editor, the restart wait, and which groups a write sends and stores.

#include "ip_sim_fixtures.h"
#include "support/box_script.h"
#include "support/devsim.h"
#include "support/pyrun.h"

#include "core/error_codes.h"
#include "core/tree_text.h"
#include "device/io/sleep.h"
#include "gui_base/tcombobox.h"
#include "gui_base/tline_edit.h"
#include "streamer/device/streamer_netconfig.h"
#include "streamer/pages/igmp_widgets.h"
#include "streamer/pages/streamer_pages.h"
#include "streamer/pages/streaming_port_config_widget.h"
#include "streamer/protocol_params_registration.h"
#include "streamer/streamer_creators.h"

#include <QJsonArray>

using namespace IpSimTest;
using StreamingUi::StreamerNetworkPage;

namespace {

constexpr quint32 kSerial = 1234567;
constexpr int kType = 193;

// The '>' means big-endian without padding, so the record is 1 + 1 + 1 + 6 + 4 + 4 = 17 bytes.
// badReplies() sets its wrong lengths around the same size.
const char kUnpack24[] =
    "import sys, struct, ipaddress\n"
    "p = bytes.fromhex(sys.stdin.read().strip())\n"
    "port, icmp, link, mac, ip, mask = struct.unpack('>BBB6s4s4s', p)\n"
    "print(port, icmp, link, '-'.join('%02X' % b for b in mac), ipaddress.IPv4Address(ip),"
    " ipaddress.IPv4Address(mask))\n";

// copySettingsNode() hands out a copy that the caller has to free, and a null pointer when there
// is no such node; tree_free() is called in both cases.
bool hasNode(Device* dev, const char* name)
{
    tree_node* node = dev->copySettingsNode(name);
    tree_free(node);
    return node != nullptr;
}

}  // namespace

class TestDataPortSim : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    // Declared after the simulator and therefore destroyed before it, so the manager and its
    // devices go while the simulator still exists.
    DeviceManager manager;
    // Set once in initTestCase() and used by each test, so what one test stores in it is seen by
    // the next unless init() removes it.
    Device* streamer = nullptr;

private slots:
    // The creators are registered before addDevice() asks for a device of type 193. The simulator
    // has to be running by then too, since tcp(sim) describes the connection to it.
    void initTestCase()
    {
        registerStreamerCreators();
        registerProtocolParams();
        TestSupport::DevSim::Options o;
        o.family = "ipboard";
        o.hardwareType = kType;
        o.serial = kSerial;
        QVERIFY2(sim.start(o), qPrintable(sim.lastError()));
        streamer = addDevice(manager, kType, kSerial, tcp(sim));
        QVERIFY(streamer);
    }
    // Qt runs this before each test function and each data row. Zeroed counts let a test expect
    // exact request numbers, length -1 ends the forced length left by badReplies(), and clearing
    // the script ends the failure set up in failedPortWrite(). Without the two removals hasNode()
    // could find a node stored by an earlier test.
    void init()
    {
        QVERIFY(sim.reset());
        QVERIFY(sim.resetCounts());
        QVERIFY(sim.commandOk({{"cmd", "reply_length"}, {"code", 23}, {"length", -1}}));
        QVERIFY(sim.clearScript(24));
        streamer->removeSettingsNode("stream_netconfig");
        streamer->removeSettingsNode("igmp_params");
    }

    // The factory settings of serial 1234567, written with link 4, as the device receives them.
    void defaultsWritten()
    {
        // The manual clock records the sleeps asked for, so the test can compare the restart wait
        // of 750 ms exactly. The scoped object puts it in use for this test only.
        ManualDeviceClock clock;
        ScopedDeviceClock use(&clock);
        StreamerNetworkPage page(streamer);
        page.setPortDefaults();
        StreamingUi::StreamingPortConfigWidget* w = page.portWidget();
        QCOMPARE(w->ipEdit()->text(), QStringLiteral("192.168.1.167"));
        QCOMPARE(w->macEdit()->text().toUpper().replace(':', '-'), QStringLiteral("00-25-00-12-D6-87"));
        // The row is looked up by its link code, so the test does not depend on the order of the
        // list.
        w->linkBox()->setCurrentIndex(w->linkBox()->findData(4));
        page.writePort();
        const QList<QByteArray> sent = payloads(sim, 24);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().toHex(), QByteArray("00010400250012d687c0a801a7ffffff00"));
        bool ok = false;
        const QByteArray out = TestSupport::runPython(QString::fromLatin1(kUnpack24), sent.first().toHex(), &ok);
        QVERIFY(ok);
        QCOMPARE(out.trimmed(), QByteArray("0 1 4 00-25-00-12-D6-87 192.168.1.167 255.255.255.0"));
        QCOMPARE(clock.sleeps(), QList<int>{750});
        QVERIFY(hasNode(streamer, "stream_netconfig"));
        // A successful write makes the written values the new reference, so the page no longer
        // counts as changed.
        QVERIFY(!page.portChanged());
    }

    // The write thread's steps: saving, then the wait for the network module after the command.
    void restartWait()
    {
        ManualDeviceClock clock;
        ScopedDeviceClock use(&clock);
        Streaming::StreamingPortConfigWriteThread thread(kSerial);
        thread.setDeviceManager(&manager);
        thread.setPortConfig(0, Streaming::StreamingPortConfig(kSerial, kType));
        QStringList texts;
        // The thread object lives in the test's thread, so an automatic connection would queue the
        // texts, and wait() blocks the event loop that would deliver them. A direct connection
        // runs the lambda in the working thread; the list is read only after wait() has returned,
        // so the two threads do not use it at the same time.
        connect(&thread, &ProgressThread::progressTextChanged, &thread,
                [&](const QString& t) { texts << t; }, Qt::DirectConnection);
        thread.start();
        QVERIFY(thread.wait(60000));
        QCOMPARE(thread.errorCode(), 0);
        QVERIFY(texts.contains(QStringLiteral("Сохранение настроек")));
        QCOMPARE(texts.last(), QStringLiteral("Ожидание перезагрузки сетевого модуля"));
        QCOMPARE(clock.sleeps(), QList<int>{750});
        QCOMPARE(sim.requestCount(24), 1);
    }

    void readPort()
    {
        // Gives the simulated port a link state in advance, so that the state field has something
        // to show after the read.
        QVERIFY(sim.commandOk({{"cmd", "stream_port"}, {"port", 0}, {"link_state", 4}}));
        StreamerNetworkPage page(streamer);
        page.readPort();
        QCOMPARE(page.portWidget()->ipEdit()->text(), QStringLiteral("192.168.1.167"));
        QVERIFY(!page.portWidget()->linkStateEdit()->text().isEmpty());
        QVERIFY(hasNode(streamer, "stream_netconfig"));
    }

    // A correct reply has 17 bytes. The rows take no data at all and one byte to either side, so a
    // reply that is too long is refused just like one cut short.
    void badReplies_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("empty") << 0;
        QTest::newRow("16 bytes") << 16;
        QTest::newRow("18 bytes") << 18;
    }
    void badReplies()
    {
        QFETCH(int, length);
        TestSupport::BoxScript boxes;
        QVERIFY(sim.commandOk({{"cmd", "reply_length"}, {"code", 23}, {"length", length}}));
        // The action is run directly, without a page, to get at the error code itself.
        Streaming::ReadNetConfigAction action(1);
        QCOMPARE(action.readPort(kSerial), int(hek_err::BAD_REPLY));
    }

    // The mask rows use an ordinary host address and the address rows an ordinary mask, so one
    // field is wrong in each row and both the text and the widget to focus are unambiguous.
    void refusedInput_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("focus");  // 0 IP, 1 mask
        QTest::newRow("mask all ones") << "192.168.1.10" << "255.255.255.255" << "Недопустимая маска подсети!" << 1;
        QTest::newRow("mask zero") << "192.168.1.10" << "0.0.0.0" << "Недопустимая маска подсети!" << 1;
        QTest::newRow("network address") << "192.168.1.0" << "255.255.255.0" << "Недопустимый IP-адрес!" << 0;
        QTest::newRow("broadcast address") << "192.168.1.255" << "255.255.255.0" << "Недопустимый IP-адрес!" << 0;
    }
    void refusedInput()
    {
        QFETCH(QString, ip);
        QFETCH(QString, mask);
        QFETCH(QString, text);
        QFETCH(int, focus);
        StreamerNetworkPage page(streamer);
        // Starting from the defaults leaves the MAC and link fields valid, so a refusal can come
        // only from the two texts set next.
        page.setPortDefaults();
        page.portWidget()->ipEdit()->setText(ip);
        page.portWidget()->maskEdit()->setText(mask);
        QString error;
        QWidget* at = nullptr;
        // A refused form yields no action: createAction() returns null and fills in the message
        // and the widget where the user should correct the input. Nothing is sent to the device.
        QVERIFY(!page.createAction(128, &error, &at));
        QCOMPARE(error, text);
        // The casts give both sides the type QWidget*, which QCOMPARE needs in order to compare
        // them.
        QCOMPARE(at, focus == 0 ? static_cast<QWidget*>(page.portWidget()->ipEdit())
                                : static_cast<QWidget*>(page.portWidget()->maskEdit()));
    }

    // A link code the list does not offer selects nothing, and a write is refused.
    void unknownLink()
    {
        Streaming::StreamingPortConfig shown(kSerial, kType);
        // The code is put straight into the record, because the list itself has no way to choose
        // 99.
        shown.link().setValue(99);
        StreamerNetworkPage page(streamer);
        page.portWidget()->setConfig(shown);
        QCOMPARE(page.portWidget()->linkBox()->currentIndex(), -1);
        QString error;
        QWidget* at = nullptr;
        QVERIFY(!page.createAction(128, &error, &at));
        QCOMPARE(error, QStringLiteral("Недопустимое значение скорости!"));
        QCOMPARE(at, static_cast<QWidget*>(page.portWidget()->linkBox()));
    }

    // Leaving after an IGMP change alone writes 26 only; both groups are stored.
    void leaveAfterIgmpChange()
    {
        // Both groups are stored first, so that loadFromModel() finds them and the page starts out
        // unchanged. This baseline is what makes the later change flags meaningful.
        QVERIFY(streamer->putSettingsNode(Streaming::StreamingPortConfig(kSerial, kType).toNode()) == 0);
        QVERIFY(streamer->putSettingsNode(IgmpQuerierParams().toNode()) == 0);
        StreamerNetworkPage page(streamer);
        page.loadFromModel();
        QVERIFY(!page.isChanged());
        IgmpQuerierParams changed;
        changed.setQuerier(true);
        changed.setVersion(3);
        page.igmpWidget()->setParams(changed);
        QVERIFY(page.igmpChanged());
        QVERIFY(!page.portChanged());
        QVERIFY(page.isChanged());
        // 129 is the action on leaving the page. Only the changed group goes over the wire, which
        // spares the device the network module's restart that follows a port write.
        page.handleAction(129);
        QCOMPARE(sim.requestCount(24), 0);
        QCOMPARE(sim.requestCount(26), 1);
        QVERIFY(hasNode(streamer, "stream_netconfig"));
        tree_node* node = streamer->copySettingsNode("igmp_params");
        IgmpQuerierParams kept;
        // The set has to be read out of the copy before tree_free() releases it.
        kept.fromNode(node);
        tree_free(node);
        QCOMPARE(kept.version(), 3);
        QVERIFY(!page.isChanged());
    }

    // A failed port write attempts no querier write and stores nothing.
    void failedPortWrite()
    {
        ManualDeviceClock clock;
        ScopedDeviceClock use(&clock);
        TestSupport::BoxScript boxes;
        // The simulator answers command 24 with an error status, so the write fails at the port,
        // which is the first of the two steps.
        QVERIFY(sim.setScript(24, QJsonArray{QJsonObject{{"status", int(hek_err::BAD_REPLY)}}}));
        StreamerNetworkPage page(streamer);
        page.setPortDefaults();
        page.setIgmpDefaults();
        page.handleAction(128);
        QCOMPARE(sim.requestCount(24), 1);
        QCOMPARE(sim.requestCount(26), 0);
        QVERIFY(!hasNode(streamer, "stream_netconfig"));
        QVERIFY(!hasNode(streamer, "igmp_params"));
        // One failure must give exactly one message box, even though the querier write was skipped
        // as well.
        QCOMPARE(boxes.texts().size(), 1);
    }

    // The page's poll reads the port and the querier and shows both.
    void poll()
    {
        // The stored reply reads: on, version 3, robustness 2, then 0xEA60 = 60000 ms between
        // queries and 0x1388 = 5000 ms response time. It has no port byte in front.
        QVERIFY(sim.commandOk({{"cmd", "ip_store"}, {"code", 25}, {"hex", "010302" "0000EA60" "00001388"}}));
        StreamerNetworkPage page(streamer);
        page.handleAction(64);
        QCOMPARE(sim.requestCount(23), 1);
        QCOMPARE(sim.requestCount(25), 1);
        QCOMPARE(page.igmpWidget()->params().version(), 3);
        QVERIFY(hasNode(streamer, "stream_netconfig"));
        QVERIFY(hasNode(streamer, "igmp_params"));
    }
};

QTEST_MAIN(TestDataPortSim)
#include "test_data_port_sim.moc"
