// The IP input boards against the simulator (family ipboard): the receiving page's poll, write
// and measurement on a 321, its own network change over UDP, and a 322 that reads its master
// configuration and finds the 321 behind its port.

#include "ip_sim_fixtures.h"
#include "support/box_script.h"
#include "support/devsim.h"
#include "support/pyrun.h"

#include "core/error_codes.h"
#include "core/tree_text.h"
#include "device/commands/combined_port_config.h"
#include "device/io/sleep.h"
#include "device/model/device_link.h"
#include "device/protocol/device_protocol.h"
#include "device/widgets/device_search_dialog.h"
#include "device/widgets/slave_device_search_action.h"
#include "gui_base/tline_edit.h"
#include "gui_base/twidget.h"
#include "gui_base/tpushbutton.h"
#include "streamer/device/ip_input_actions.h"
#include "streamer/device/ip_input_board.h"
#include "streamer/pages/ip_input_network_page.h"
#include "streamer/protocol_params_registration.h"
#include "streamer/pages/protocol_params_widget2.h"
#include "streamer/receiving/receiving_status.h"
#include "streamer/pages/receiving_status_widget.h"
#include "streamer/streamer_creators.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>

using namespace IpSimTest;
using IpInputBoardUi::IpInputNetworkPage;

namespace {

// The first two serials belong to boards reached directly. The third is given to a board that
// exists behind the master's port during masterFindsSlave().
constexpr quint32 kSlaveSerial = 1234;
constexpr quint32 kMasterSerial = 4321;
constexpr quint32 kBehindSerial = 5555;

// 30's payload: port, marker, 48, enabled, VBR, buffer, reference, protocol, length, IP, port.
const char kUnpack30[] =
    "import sys, struct\n"
    "p = bytes.fromhex(sys.stdin.read().strip())\n"
    "port, marker, n, en, vbr, buf, ref, proto, ln, ip, dport = struct.unpack('>BIBBBIIBB4sH', p[:24])\n"
    "print(port, n, proto, '.'.join(str(b) for b in ip), dport, len(p))\n";

// Collects the texts of all line edits at any depth below the widget. Blank ones are left out, so
// an empty list means that the widget shows no state.
QStringList infoTexts(ReceivingUi::ReceivingStatusWidget* w)
{
    QStringList out;
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (!e->text().trimmed().isEmpty())
            out << e->text();
    return out;
}

}  // namespace

// Both simulators and both devices live through all tests. init() resets the simulators before
// each one, but not the settings kept in the Device objects, so a test that depends on a stored
// node has to prepare it.
class TestIpInputSim : public QObject
{
    Q_OBJECT

    TestSupport::DevSim slaveSim;
    TestSupport::DevSim masterSim;
    DeviceManager manager;
    Device* slave = nullptr;
    Device* master = nullptr;

private slots:
    void initTestCase()
    {
        registerStreamerCreators();
        registerProtocolParams();
        UdpIo::setDefaultLocalPort(0);
        TestSupport::DevSim::Options o;
        o.family = "ipboard";
        o.serial = kSlaveSerial;
        QVERIFY2(slaveSim.start(o), qPrintable(slaveSim.lastError()));
        o.hardwareType = 322;
        o.serial = kMasterSerial;
        QVERIFY2(masterSim.start(o), qPrintable(masterSim.lastError()));
        // The two boards cover both transports: the 321 is spoken to over UDP, the 322 over TCP.
        slave = addDevice(manager, 321, kSlaveSerial, udp(slaveSim));
        master = addDevice(manager, 322, kMasterSerial, tcp(masterSim));
        QVERIFY(slave && master);
    }
    void init()
    {
        QVERIFY(slaveSim.reset());
        QVERIFY(masterSim.reset());
        // Request counts are cleared for the 321 alone, because the tests below read counts from
        // that simulator and not from the master's.
        QVERIFY(slaveSim.resetCounts());
    }

    // The poll reads the set, then the state; the page shows both and the board keeps both
    // nodes.
    void poll()
    {
        // UDP to 239.1.2.3:5004.
        QByteArray stored = QByteArray::fromHex("00" "49505031" "30" "01" "00" "00000064" "00000000" "01" "06"
                                                "EF010203" "138C");
        // Fills the 24 spelled bytes with zeros to 49: one leading byte and the 48 bytes announced
        // by 0x30.
        stored.append(QByteArray(49 - stored.size(), '\0'));
        QVERIFY(slaveSim.commandOk({{"cmd", "ip_store"}, {"code", 29}, {"hex", QString::fromLatin1(stored.toHex())}}));
        QVERIFY(slaveSim.commandOk({{"cmd", "ip_stream"}, {"rate", 1504000}, {"ppf", 7}, {"protocol", 1}}));
        // Drops what an earlier test may have stored, so that finding the node after the poll
        // proves that this poll put it there.
        slave->removeSettingsNode("recv_protocol_params");
        IpInputNetworkPage page(slave);
        page.handleAction(64);
        const Receiving::ProtocolParams2 shown = page.editor()->params();
        QCOMPARE(shown.destIp(), 0xEF010203u);
        QCOMPARE(shown.destPort(), ushort(5004));
        QVERIFY(infoTexts(page.stateWidget()).contains(QStringLiteral("UDP")));
        // Exactly one request of each kind: the poll neither repeats the set (29) nor asks for the
        // state (31) more than once.
        QCOMPARE(slaveSim.requestCount(29), 1);
        QCOMPARE(slaveSim.requestCount(31), 1);
        for (const char* name : {"recv_protocol_params", "igmp_client_params"}) {
            // copySettingsNode() hands out a copy, which the caller has to free.
            tree_node* node = slave->copySettingsNode(name);
            QVERIFY2(node, name);
            tree_free(node);
        }
        // Values that arrive from the board become the page's new starting point and don't count
        // as an edit.
        QVERIFY(!page.isChanged());
    }

    // A failed set read reads no state; a failed state read returns its code and a default
    // state.
    void pollFailures()
    {
        // Takes the place of the user for message boxes that the failing actions open. Its list of
        // texts is counted at the end.
        TestSupport::BoxScript boxes;
        QVERIFY(knob(slaveSim, "wrong_marker"));
        IpInputBoard::ReadNetConfigAction first;
        QCOMPARE(first.execute(slave), int(hek_err::BAD_REPLY));
        // A bad set and a bad state give the same BAD_REPLY, so this zero count is what shows that
        // the action stopped at the set.
        QCOMPARE(slaveSim.requestCount(31), 0);

        QVERIFY(slaveSim.commandOk({{"cmd", "ip_stream"}, {"rate", 1504000}, {"ppf", 7}, {"protocol", 1}}));
        QVERIFY(knob(slaveSim, "short31"));
        IpInputBoard::ReadNetConfigAction second;
        // The id is preset to 1 so that the 0 found afterwards can only come from the action
        // resetting the state, not from a member that was never touched.
        second.state.protocol.setId(1);
        QCOMPARE(second.execute(slave), int(hek_err::BAD_REPLY));
        QCOMPARE(second.state.protocol.id(), 0);
        QVERIFY(!second.state.receives());
        // Two failed actions, two boxes: one for the bad set and one for the short state.
        QCOMPARE(boxes.texts().size(), 2);
    }

    // A write carries the editor's set; afterwards the state widget is empty.
    void write()
    {
        IpInputNetworkPage page(slave);
        Receiving::ProtocolParams2 set;
        set.setProtocol(1);
        set.setDestIp(0xE0000001);
        set.setDestPort(1234);
        page.editor()->setParams(set);
        // Puts a state on show before the write. Without it the widget would be empty from the
        // start and the check after the write would prove nothing.
        page.stateWidget()->showState([] {
            Receiving::ReceivingState s;
            s.protocol.setId(1);
            return s;
        }());
        page.handleAction(128);
        QVERIFY(infoTexts(page.stateWidget()).isEmpty());
        const QList<QByteArray> sent = payloads(slaveSim, 30);
        QCOMPARE(sent.size(), 1);
        bool ok = false;
        const QByteArray out = TestSupport::runPython(QString::fromLatin1(kUnpack30), sent.first().toHex(), &ok);
        QVERIFY(ok);
        // In the order printed by the script: port 0, length 48, protocol 1, the address
        // 0xE0000001 in dotted form, destination port 1234, and 49 bytes in all.
        QCOMPARE(out.trimmed(), QByteArray("0 48 1 224.0.0.1 1234 49"));
        QCOMPARE(slaveSim.requestCount(38), 0);
    }

    // A zero address must stop the write before an action exists: createAction() returns null,
    // hands back the field's own error text and names the widget that should get the focus.
    void zeroAddress()
    {
        IpInputNetworkPage page(slave);
        Receiving::ProtocolParams2 set;
        set.setProtocol(1);
        set.setDestIp(0xE0000001);
        set.setDestPort(1234);
        page.editor()->setParams(set);
        tip_edit* ip = page.editor()->findChild<tip_edit*>();
        QVERIFY(ip);
        // The valid set went in first, so the address typed here is the one thing wrong with the
        // form, and the error can't stem from another field.
        ip->setText(QStringLiteral("0.0.0.0"));
        QString error;
        QWidget* focus = nullptr;
        QVERIFY(!page.createAction(128, &error, &focus));
        QCOMPARE(error, ip->invalid_address_text());
        // The cast gives both sides of QCOMPARE the same pointer type.
        QCOMPARE(focus, static_cast<QWidget*>(ip));
    }

    // Pressed twice: the measurement runs, shows states, blocks leaving, then stops with an
    // empty information line.
    void measureAndStop()
    {
        ManualDeviceClock clock;
        ScopedDeviceClock use(&clock);
        // Gives the simulator a list of frame counts rather than a steady rate, beginning with 0
        // and 10 before it settles at 100.
        QVERIFY(slaveSim.commandOk({{"cmd", "ip_stream"}, {"ppf", 1}, {"protocol", 1},
                                    {"frames", QJsonArray{0, 10, 100, 100, 100, 100, 100, 100}}}));
        IpInputNetworkPage page(slave);
        QCOMPARE(page.measureButton()->text(), QStringLiteral("Измерение битрейтов"));
        page.measureButton()->click();
        QVERIFY(page.isMeasuring());
        // isMeasuring() holds right after the click, while the changed caption is awaited through
        // the event loop.
        QVERIFY(spin([&] { return page.measureButton()->text() == QStringLiteral("Завершить измерение"); }));
        QVERIFY(!page.canLeave());
        // Reading and writing are locked together with leaving for as long as the measurement
        // runs; all three are released again below.
        QVERIFY(!page.reloadButton()->isEnabled());
        QVERIFY(!page.pageAction(128)->isEnabled());
        // Lets the measurement get through at least seven state requests, so that the stop hits
        // one that is well under way.
        QVERIFY(spin([&] { return slaveSim.requestCount(31) >= 7; }));
        page.measureButton()->click();
        // The click merely asks for the stop. The end arrives later, so the checks on text and
        // buttons have to wait for it.
        QVERIFY(spin([&] { return !page.isMeasuring(); }));
        // A stop by the user leaves no message, unlike the end after failures in
        // measureFailures().
        QCOMPARE(page.infoEdit()->text(), QString());
        QCOMPARE(page.measureButton()->text(), QStringLiteral("Измерение битрейтов"));
        QVERIFY(page.canLeave());
        QVERIFY(page.reloadButton()->isEnabled());
        QVERIFY(page.pageAction(128)->isEnabled());
    }

    // The shown bitrates are the model's: 100 frames of one packet each second, 150400 bit/s.
    void measureAverage()
    {
        ManualDeviceClock clock;
        ScopedDeviceClock use(&clock);
        QVERIFY(slaveSim.commandOk({{"cmd", "ip_stream"}, {"rate", 150400}, {"ppf", 1}, {"protocol", 1}}));
        IpInputNetworkPage page(slave);
        const QList<LocalizedSpinBox*> boxes = page.stateWidget()->findChildren<LocalizedSpinBox*>();
        // The next check indexes the list directly, so the number of boxes is pinned first.
        QCOMPARE(boxes.size(), 2);
        page.measureButton()->click();
        // 150400 bit/s is 100 packets of 1504 bits, the 188 bytes of a transport stream packet
        // times 8. Both boxes have to settle on exactly that figure.
        QVERIFY(spin([&] { return boxes[0]->value() == 150400 && boxes[1]->value() == 150400; }));
        const QJsonArray log = ipState(slaveSim).value("status_log").toArray();
        // At least six logged requests are required, so the loop below can't pass on an empty log.
        QVERIFY(log.size() >= 6);
        for (const QJsonValue& v : log)
            QCOMPARE(v.toObject().value("frames").toInt(), 100);
        page.measureButton()->click();
        QVERIFY(spin([&] { return !page.isMeasuring(); }));
    }

    // 17 failed requests end it with the last request's error in the information line.
    void measureFailures()
    {
        ManualDeviceClock clock;
        ScopedDeviceClock use(&clock);
        QVERIFY(slaveSim.commandOk({{"cmd", "ip_stream"}, {"rate", 1000000}, {"ppf", 7}, {"protocol", 1}}));
        // With -1 the fault stays on for all requests of the run. A single short reply would not
        // bring the measurement to its limit.
        QVERIFY(knob(slaveSim, "short31", -1));
        IpInputNetworkPage page(slave);
        page.measureButton()->click();
        // Nobody presses the button a second time here: the measurement has to end by itself.
        QVERIFY(spin([&] { return !page.isMeasuring(); }));
        // An exact count, so that giving up one request earlier or later fails the test.
        QCOMPARE(slaveSim.requestCount(31), 17);
        QCOMPARE(page.infoEdit()->text(), QStringLiteral("Недопустимый ответ от устройства"));
    }

    // Destroyed mid-measurement, the page stops and joins the thread.
    void destroyWhileMeasuring()
    {
        QVERIFY(slaveSim.commandOk({{"cmd", "ip_stream"}, {"rate", 1000000}, {"ppf", 7}, {"protocol", 1}}));
        // Made with new so that the test chooses the moment of destruction, in the middle of the
        // measurement.
        auto* page = new IpInputNetworkPage(slave);
        page->measureButton()->click();
        // A QPointer turns null once its object is destroyed, which lets the test look at the
        // thread after the page that started it is gone.
        QPointer<QThread> thread = page->measureThread();
        // Waits for a first request, so that the thread is known to be at work when the page is
        // deleted.
        QVERIFY(spin([&] { return slaveSim.requestCount(31) >= 1; }));
        delete page;
        // Checked right after delete with no event loop in between: the thread object must be gone
        // when the page's destructor returns, not at some later time.
        QVERIFY(thread.isNull());
    }

    // The slave board opens and closes the protocol itself and moves to the port's address by
    // UDP, as the one connection switch says.
    void slaveNetworkChange()
    {
        // The block carries the new settings in hex. C0A80507 is the host expected below, and 1389
        // is its port, 5001.
        QVERIFY(slaveSim.commandOk({{"cmd", "comb_netconfig"},
                                    {"block", "0104" "0025000004D2" "C0A80507" "FFFFFF00" "C0A80501" "1389"}}));
        QString error;
        int result = 0;
        // As the search hands it over: a transport without a session.
        std::unique_ptr<DeviceProtocolV1> p =
            openDeviceProtocol(0, kSlaveSerial, 321, false, false, slave->ioParams(), result, error);
        QVERIFY2(p, qPrintable(error));
        // The device is shared with the other tests, so its connection is saved here and put back
        // at the end. Otherwise they would look for the simulator at the new address.
        const IoParamMap before = slave->ioParams();
        // The protocol is lent as a plain pointer, and the unique_ptr keeps ownership until the
        // test ends.
        QCOMPARE(slave->applyNetworkChange(p.get(), true, error), 0);
        const IoParamMap expected{{"io_type", "udp"}, {"host", "192.168.5.7"}, {"port", "5001"}};
        QCOMPARE(slave->ioParams(), expected);
        slave->setIoParams(before);
    }

    // 322 reached directly: its search finds the 321 behind its port by the short packet.
    void masterFindsSlave()
    {
        QVERIFY(masterSim.commandOk({{"cmd", "port"}, {"port", 0},
                                     {"board", QJsonObject{{"serial", int(kBehindSerial)}, {"hardware_type", 321},
                                                           {"family", "ipboard"}}}}));
        SlaveDeviceSearchAction search(kMasterSerial, {0});
        // runAction() blocks in a modal dialog, so the test can't act after calling it. The timer
        // fires inside the dialog's own event loop every 20 ms and closes it from there.
        QTimer accept;
        accept.setInterval(20);
        connect(&accept, &QTimer::timeout, this, [] {
            auto* d = qobject_cast<SlaveDeviceSearchDialog*>(QApplication::activeModalWidget());
            // A disabled interrupt button marks the end of the search. Accepting earlier would cut
            // it short and could leave the result empty.
            if (d && d->isVisible() && !d->interruptButton()->isEnabled())
                d->accept();
        });
        accept.start();
        QCOMPARE(master->runAction(&search), 0);
        const SlaveSearchMap found = search.foundDevices();
        QCOMPARE(found.size(), 1);
        // The result is keyed by port, and value(0) would give a default entry if port 0 were
        // absent, so type and serial are both checked.
        QCOMPARE(found.value(0).type, 321);
        QCOMPARE(found.value(0).serial, kBehindSerial);
    }
};

QTEST_MAIN(TestIpInputSim)
#include "test_ip_input_sim.moc"
