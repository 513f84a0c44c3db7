// The combined control-and-data port end to end against the device simulator on loopback:
// page, progress dialog, worker, protocol V1 and UDP/TCP; the connection switch of its kinds;
// the editor's checks; a screenshot of the page (under <build>/screenshots/netconfig/).

#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <atomic>
#include <memory>

#include "app/netconfig/combined_port_config_threads.h"
#include "app/netconfig/device_page_hooks.h"
#include "device/widgets/device_network_page.h"
#include "app/netconfig/net_config_runner.h"
#include "app/startup/hek_application.h"
#include "core/error_codes.h"
#include "core/tree_text.h"
#include "device/model/combined_port_config_action.h"
#include "device/commands/device_command_processor.h"
#include "device/io/net_io.h"
#include "device/io/sleep.h"
#include "device/model/combined_port_device.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "device/protocol/device_protocol.h"
#include "device/widgets/combined_port_config_widget.h"
#include "device/widgets/device_network_page2.h"
#include "device/widgets/device_prop_widget.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/tcombobox.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/tline_edit.h"
#include "support/box_script.h"
#include "support/devsim.h"
#include "support/pyrun.h"
#include "support/screen_checks.h"
#include "page_screens.h"

namespace {

constexpr int kType = 321;
// The device's key in the manager: makeDevice, the workers and cleanup all find the record by it.
constexpr quint32 kSerial = 1234;
const QString kLoopback = QStringLiteral("127.0.0.1");
// The caption of the button to press in the subnet question; BoxScript is given it as the answer,
// so it has to match the shown text.
const QString kDeviceOnly = QString::fromUtf8("Только настройки устройства");

// Makes the set of connection types a compile-time choice, so that one device template yields
// kinds that differ only in how they can be reached. Each N is a separate type, which the static
// classIoInfo needs.
template <int N>
class TypesInfo : public DeviceIoInfo
{
public:
    TypeSet ioTypes() const override
    {
        switch (N) {
        case 0:
            return {QStringLiteral("tcp"), QStringLiteral("udp")};
        case 1:
            return {QStringLiteral("tcp")};
        case 2:
            return {QStringLiteral("udp")};
        default:
            return {QStringLiteral("rs232")};
        }
    }
};

// A kind on the combined port, reached as N says (0 tcp+udp, 1 tcp, 2 udp, 3 rs232).
template <int N>
class CombSimDevice : public DeviceMixinFullT<CombSimDevice<N>, CombinedPortDevice>
{
public:
    static constexpr bool kHasSerialNumber = true;
    // Needed by slaveWriteStoresMastersSlaves, which puts such a device under a master.
    static constexpr bool kCanBeSlave = true;
    static constexpr bool kIsMaster = false;
    using DeviceMixinFullT<CombSimDevice<N>, CombinedPortDevice>::DeviceMixinFullT;
    static const char* classTypeId() { return "test-comb"; }
    static QString classTypeName() { return QStringLiteral("CombSim"); }
    static QSharedPointer<DeviceIoInfo> classIoInfo()
    {
        return QSharedPointer<TypesInfo<N>>::create();
    }
};

// A master that keeps its slaves node.
class MasterSim : public DeviceMixinFullT<MasterSim>
{
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = false;
    static constexpr bool kIsMaster = true;
    using DeviceMixinFullT<MasterSim>::DeviceMixinFullT;
    static const char* classTypeId() { return "test-comb-master"; }
    static QString classTypeName() { return QStringLiteral("Master"); }
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return QSharedPointer<TypesInfo<0>>::create(); }
};

// Serves both as input for createDevice and as the expected result of ioParams(). It therefore
// holds exactly the three keys of a network connection, with the port as text.
IoParamMap connection(const QString& type, const QString& host, int port)
{
    return {{QStringLiteral("io_type"), type}, {QStringLiteral("host"), host},
            {QStringLiteral("port"), QString::number(port)}};
}

// Mask and MAC are fixed and valid, so a test varies only what it names. The defaults are link 0,
// Auto Negotiation, and ICMP on.
CombinedPortConfig configOf(const QString& ip, const QString& gw, int port, int link = 0,
                            bool icmp = true)
{
    CombinedPortConfig c;
    c.ip().fromString(ip);
    c.mask().fromString(QStringLiteral("255.255.255.0"));
    c.gw().fromString(gw);
    c.mac().fromString(QStringLiteral("01:41:00:00:04:D2"));
    // The cast keeps 16 bits: 0 passes unchanged for the refusal tests, while 65536 would also
    // become 0.
    c.port().setValue(ushort(port));
    c.link().setValue(link);
    c.icmp().setValue(icmp);
    return c;
}

// The 22 bytes the device keeps, packed by Python from the fields.
QByteArray pythonBlock(const CombinedPortConfig& c)
{
    bool ok = false;
    // Big-endian and without padding: ICMP and link in one byte each, MAC in 6, address, mask and
    // gateway in 4 each, port in 2, so 2 + 6 + 12 + 2 = 22. Packing it outside the C++ code makes
    // the comparison a check of the byte order too.
    const QByteArray out = TestSupport::runPython(
        "import sys, struct, ipaddress\n"
        "a = sys.argv[1:]\n"
        "sys.stdout.write(struct.pack('>BB6s4s4s4sH', int(a[0]), int(a[1]), bytes.fromhex(a[2]),"
        " ipaddress.IPv4Address(a[3]).packed, ipaddress.IPv4Address(a[4]).packed,"
        " ipaddress.IPv4Address(a[5]).packed, int(a[6])).hex())\n",
        {}, &ok,
        {QString::number(c.icmp().value() ? 1 : 0), QString::number(c.link().value()),
         QString::fromLatin1(c.mac().toByteArray().toHex()), c.ip().toString(),
         c.mask().toString(), c.gw().toString(), QString::number(c.port().value())});
    // A failed script gives an empty array, which can't equal a stored block of 22 bytes.
    return ok ? QByteArray::fromHex(out.trimmed()) : QByteArray();
}

// Reads the settings saved in the device's tree, not those on the simulator. With no node the
// result is a default config, so a test that must tell "nothing stored" from "defaults stored"
// passes `present`.
CombinedPortConfig storedConfig(Device* dev, bool* present = nullptr)
{
    CombinedPortConfig c;
    tree_node* node = dev->copySettingsNode("comb_netconfig");
    if (present)
        *present = node != nullptr;
    if (node)
        c.fromNode(node);
    // copySettingsNode hands over a copy, and the caller has to free it.
    tree_free(node);
    return c;
}

// Types the values into the separate editors as a user would, instead of calling setConfig. The
// page then counts as changed, which subnetCancel checks after the refused write.
void enterConfig(CombinedPortConfigWidget* w, const CombinedPortConfig& c)
{
    w->ipEdit()->setText(c.ip().toString());
    w->maskEdit()->setText(c.mask().toString());
    w->gatewayEdit()->setText(c.gw().toString());
    w->macEdit()->setText(c.mac().toString());
    w->portBox()->setValue(c.port().value());
    // The mode is found by its value, not its row. A value without an item gives -1, which leaves
    // the box with no selection.
    w->linkBox()->setCurrentIndex(w->linkBox()->findData(c.link().value()));
    w->icmpBox()->setChecked(c.icmp().value());
}

}  // namespace

// Each test row gets its own simulator from init(); makeDevice then registers a device connected
// to it. A case enters settings in a page, runs an action on the device or starts a worker thread
// itself, then looks at three places: the block and request counts on the simulator, the
// comb_netconfig node, and the connection parameters. On the simulator code 33 is the write of the
// settings and code 32 their read.
class TestCombinedPort : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::DevSim> sim;
    // Borrowed from the manager. It is set by makeDevice and valid until the record is removed, so
    // cleanup clears it.
    Device* dev = nullptr;
    // The lister is global to the process; the one found at the start is kept here and put back at
    // the end.
    NetInterfaceLister previousLister;

    DeviceManager* manager() { return HekApplication::instance()->deviceManager; }

    // Replaces the record under kSerial, so a test can call it whatever was there before. The
    // removal's result is ignored, since usually there is nothing to remove.
    void makeDevice(const IoParamMap& io)
    {
        QString error;
        manager()->removeDevice(kSerial, error);
        QVERIFY(manager()->createDevice(kType, kSerial, io));
        // The lease serves only to look the device up and ends with this function. The pointer
        // stays usable after it because the manager keeps the device.
        DeviceLocker lease(manager(), kSerial);
        dev = lease.device();
        QVERIFY(dev);
    }

    // The cast is unchecked and relies on the page's id. A missing page comes back as null.
    DeviceNetworkPage2* pageOf(DevicePropWidget& w)
    {
        return static_cast<DeviceNetworkPage2*>(w.findPage("net_settings_page2"));
    }

    // Changes the simulator's state or behaviour: `fields` may set the stored block or the link
    // state, or make it refuse reads, keep other values or fall silent for a time. Call it before
    // the action that should meet that state.
    bool setComb(const QJsonObject& fields)
    {
        QJsonObject req = fields;
        req.insert("cmd", "comb_netconfig");
        return sim->commandOk(req);
    }

    QByteArray simBlock()
    {
        // Goes through the simulator's control channel and not the device protocol, so it adds
        // nothing to the count of code 32 requests.
        return QByteArray::fromHex(
            sim->command({{"cmd", "comb_netconfig"}}).value("block").toString().toLatin1());
    }

    // A write of `wanted` through the page, the connection kept ("device settings only").
    void writeThroughPage(const CombinedPortConfig& wanted, QStringList* boxTexts = nullptr)
    {
        DevicePropWidget w(dev, true);
        DeviceNetworkPage2* page = pageOf(w);
        QVERIFY(page);
        enterConfig(page->configWidget(), wanted);
        // Must exist before the action starts: handleAction returns only when the write is over,
        // and the question comes up inside it.
        TestSupport::BoxScript boxes({kDeviceOnly});
        // 128 is the page's write action, as 64 is its read.
        page->handleAction(128);
        if (boxTexts)
            *boxTexts = boxes.texts();
    }

private slots:
    void initTestCase()
    {
        // Qt can carry a Device* in a queued signal between threads only once the type is
        // registered.
        qRegisterMetaType<Device*>();
        installDevicePageHooks();
        // Only the tcp+udp kind is known to the manager; connectionSwitch constructs the other
        // kinds directly.
        DeviceFactory::instance().registerCreator(
            kType, new DeviceCreatorFullT<CombSimDevice<0>, kType>, false);
        // No broadcast: the workers go straight to the stored connection.
        previousLister = setNetInterfaceLister([] { return QList<NetInterfaceInfo>{}; });
        // Off the well-known local port: another test process holding it in a parallel run
        // would fail the connections as "port busy".
        UdpIo::setDefaultLocalPort(0);
    }

    void cleanupTestCase()
    {
        // The lister, the local port and the write setup are process-wide, so each is put back.
        setNetInterfaceLister(previousLister);
        UdpIo::setDefaultLocalPort(UdpIo::LocalPort);
        NetConfigRunner::setCombinedWriteSetup({});
    }

    void init()
    {
        AppSettings::instance()->page_policy = 0;
        // The runner applies this to the write threads it creates, cutting the wait of 3000 ms per
        // step to 10 ms. Threads that a test constructs itself don't pass through it and set their
        // own delay.
        NetConfigRunner::setCombinedWriteSetup(
            [](CombinedPortConfigWriteThread& t) { t.setStepDelay(10); });
        // A new simulator starts its request counts at zero, so the tests can compare them with
        // absolute numbers.
        sim = std::make_unique<TestSupport::DevSim>();
        QVERIFY2(sim->start(), qPrintable(sim->lastError()));
    }

    void cleanup()
    {
        // Some tests install a setup of their own, with a longer delay or with a stop in it; it
        // must not reach the next test.
        NetConfigRunner::setCombinedWriteSetup({});
        if (sim)
            sim->stop();
        sim.reset();
        QString error;
        // The result is ignored because the editor tests create no device.
        manager()->removeDevice(kSerial, error);
        dev = nullptr;
    }

    // ---- the editor ----

    void editorDefaults()
    {
        CombinedPortConfigWidget w;
        QList<int> modes;
        QStringList texts;
        for (int i = 0; i < w.linkBox()->count(); ++i) {
            modes << w.linkBox()->itemData(i).toInt();
            texts << w.linkBox()->itemText(i);
        }
        // Both the order and the values matter, as the values go to the device. An "Auto" mode is
        // the plain one plus 128: 134 is 128 + 6, 1 Gbit full duplex. There is no 5, and 0 is Auto
        // Negotiation.
        QCOMPARE(modes, (QList<int>{134, 132, 131, 130, 129, 6, 4, 3, 2, 1, 0}));
        QCOMPARE(texts, (QStringList{"Auto 1 Gbit full duplex", "Auto 100Mb full duplex",
                                     "Auto 100Mb half duplex", "Auto 10Mb full duplex",
                                     "Auto 10Mb half duplex", "1 Gbit full duplex",
                                     "100Mb full duplex", "100Mb half duplex", "10Mb full duplex",
                                     "10Mb half duplex", "Auto Negotiation"}));
        QVERIFY(w.icmpBox()->isChecked());
        QVERIFY(!w.linkStateEdit()->isEnabled());

        // Serial 1234, type 321: the control port's factory settings, ICMP on, Auto Negotiation.
        const CombinedPortConfig defaults(1234, 321);
        w.setConfig(defaults);
        QCOMPARE(w.ipEdit()->text(), QStringLiteral("192.168.0.134"));
        QCOMPARE(w.linkBox()->currentText(), QStringLiteral("Auto Negotiation"));
        CombinedPortConfig read;
        QString error;
        QWidget* focus = nullptr;
        QVERIFY2(w.getConfig(read, error, focus), qPrintable(error));
        // What was put in comes out unchanged, including the fields the test doesn't look at one
        // by one.
        QVERIFY(read == defaults);
    }

    void setLinkModes()
    {
        CombinedPortConfigWidget w;
        QSignalSpy changed(&w, &CombinedPortConfigWidget::changed);
        w.linkBox()->setCurrentIndex(w.linkBox()->findData(4));
        // The selection above is a normal change and is reported; only signals from setLinkModes
        // should be counted.
        changed.clear();
        // The new list still has mode 4, so the choice is kept by value although the items are
        // replaced.
        w.setLinkModes({0, 4, 3});
        QCOMPARE(w.linkBox()->current_data().toInt(), 4);
        // Mode 4 is no longer offered, so the first item of the new list, 2, is taken.
        w.setLinkModes({2, 1});
        QCOMPARE(w.linkBox()->currentIndex(), 0);
        QCOMPARE(w.linkBox()->current_data().toInt(), 2);
        // Neither the kept nor the replaced choice is reported, so a new list of modes doesn't
        // look like a user's edit.
        QCOMPARE(changed.count(), 0);
    }

    void hiddenIcmpIsOn()
    {
        CombinedPortConfigWidget w;
        w.setConfig(configOf("192.168.5.7", "192.168.5.1", 5000));
        w.icmpBox()->setChecked(false);
        // The argument is the whole set of optional fields to show, so naming only the link state
        // hides the ICMP box. Its unchecked state is then ignored and the config says "on".
        w.setFieldsVisible(CombinedPortPageControl::LinkStateField);
        CombinedPortConfig read;
        QString error;
        QWidget* focus = nullptr;
        QVERIFY(w.getConfig(read, error, focus));
        QVERIFY(read.icmp().value());
        // Hiding did not touch the box itself: once it is shown again, its unchecked state counts.
        w.setFieldsVisible(CombinedPortPageControl::IcmpField);
        QVERIFY(w.getConfig(read, error, focus));
        QVERIFY(!read.icmp().value());
        // Without the link-state bit the field and its caption go, the reload button stays.
        QVERIFY(w.linkStateEdit()->isHidden());
        QVERIFY(!w.reloadButton()->isHidden());
    }

    void refusedEntries_data()
    {
        // Each row spoils one field and leaves the others valid, so the message and the editor to
        // focus can only come from that field. An empty error means that the entry is accepted.
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("gw");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("noLink");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("focus");
        const QString mac = "01:41:00:00:04:D2";
        const QString m = "255.255.255.0";
        QTest::newRow("mac 0") << "192.168.5.7" << m << "192.168.5.1" << "00:00:00:00:00:00" << 5000
                               << false << "Недопустимый MAC-адрес!" << "mac";
        // The address is well formed and the gateway lies in the same subnet, yet the entry must
        // be refused as an address.
        QTest::newRow("bad ip") << "192.0.2.7" << m << "192.0.2.1" << mac << 5000 << false
                                << "Недопустимый IP-адрес!" << "ip";
        // The ones in the mask are not contiguous.
        QTest::newRow("bad mask") << "192.168.5.7" << "255.0.255.0" << "192.168.5.1" << mac << 5000
                                  << false << "Недопустимая маска подсети!" << "mask";
        QTest::newRow("gw 224.0.0.1") << "192.168.5.7" << m << "224.0.0.1" << mac << 5000 << false
                                      << "Недопустимый адрес шлюза по умолчанию!" << "gw";
        QTest::newRow("gw 127.0.0.1") << "192.168.5.7" << m << "127.0.0.1" << mac << 5000 << false
                                      << "Недопустимый адрес шлюза по умолчанию!" << "gw";
        QTest::newRow("gw 197.1.1.1") << "192.168.5.7" << m << "197.1.1.1" << mac << 5000 << false
                                      << "" << "";
        QTest::newRow("port 0") << "192.168.5.7" << m << "192.168.5.1" << mac << 0 << false
                                << "Недопустимый номер порта!" << "port";
        QTest::newRow("no link item") << "192.168.5.7" << m << "192.168.5.1" << mac << 5000 << true
                                      << "Недопустимое значение скорости!" << "link";
    }

    void refusedEntries()
    {
        QFETCH(QString, ip);
        QFETCH(QString, mask);
        QFETCH(QString, gw);
        QFETCH(QString, mac);
        QFETCH(int, port);
        QFETCH(bool, noLink);
        QFETCH(QString, error);
        QFETCH(QString, focus);
        CombinedPortConfigWidget w;
        w.ipEdit()->setText(ip);
        w.maskEdit()->setText(mask);
        w.gatewayEdit()->setText(gw);
        w.macEdit()->setText(mac);
        w.portBox()->setValue(port);
        if (noLink)
            w.linkBox()->setCurrentIndex(-1);
        // Turns the row's name into the editor that getConfig must point to. The empty name of the
        // accepted row isn't in the map and gives null, the value `faulty` keeps on success.
        const QMap<QString, QWidget*> editors{{"ip", w.ipEdit()},     {"mask", w.maskEdit()},
                                              {"gw", w.gatewayEdit()}, {"mac", w.macEdit()},
                                              {"port", w.portBox()},   {"link", w.linkBox()}};
        CombinedPortConfig read;
        QString text;
        QWidget* faulty = nullptr;
        QCOMPARE(w.getConfig(read, text, faulty), error.isEmpty());
        QCOMPARE(text, error);
        QCOMPARE(faulty, editors.value(focus, nullptr));
    }

    // ---- reading ----

    void readFillsPage()
    {
        makeDevice(connection("udp", kLoopback, sim->udpPort()));
        // The setting is 132, Auto 100Mb full duplex, while the simulator reports link state 3.
        // The two differ so that a mix-up of setting and actual state would show.
        const CombinedPortConfig stored = configOf("192.168.5.7", "192.168.5.1", 5000, 132, false);
        const QByteArray block = pythonBlock(stored);
        // Also catches a failed Python run, which would give an empty block.
        QCOMPARE(block.size(), 22);
        QVERIFY(setComb({{"block", QString::fromLatin1(block.toHex())}, {"link_state", 3}}));
        DevicePropWidget w(dev, true);
        DeviceNetworkPage2* page = pageOf(w);
        QVERIFY(page);
        QCOMPARE(page->title(), QString::fromUtf8("Сетевые настройки"));
        QList<int> actions;
        for (DevicePageAction* a : page->pageActions())
            actions << a->type();
        // The page offers its actions in this order; the tests use 64 to read and 128 to write.
        QCOMPARE(actions, (QList<int>{64, 5, 128}));
        // The combined port replaces the control port's page.
        QVERIFY(!w.findPage("net_settings_page"));

        TestSupport::BoxScript boxes;
        page->handleAction(64);
        QCOMPARE(boxes.texts(), QStringList{});
        CombinedPortConfigWidget* cw = page->configWidget();
        QCOMPARE(cw->ipEdit()->text(), QStringLiteral("192.168.5.7"));
        QCOMPARE(cw->linkBox()->currentText(), QStringLiteral("Auto 100Mb full duplex"));
        QVERIFY(!cw->icmpBox()->isChecked());
        QCOMPARE(cw->linkStateEdit()->text(), QStringLiteral("100Mb half duplex"));
        // Values that come from the device are not edits, so filling the page must leave it
        // unchanged.
        QVERIFY(!page->isChanged());
        // A read also saves the settings in the device's tree, where a page opened later finds
        // them.
        QVERIFY(storedConfig(dev) == stored);

        // Loading again from the model shows the stored node.
        DevicePropWidget w2(dev, true);
        DeviceNetworkPage2* page2 = pageOf(w2);
        page2->loadFromModel();
        QCOMPARE(page2->configWidget()->ipEdit()->text(), QStringLiteral("192.168.5.7"));
    }

    void readReplyRefused_data()
    {
        // A reply of 22 bytes is the bare settings block, and it is refused like the empty one. A
        // reply one block long is not taken as settings without a link state, nor is a longer one
        // cut to fit.
        QTest::addColumn<int>("length");
        QTest::newRow("empty") << 0;
        QTest::newRow("22 bytes") << 22;
        QTest::newRow("24 bytes") << 24;
    }

    void readReplyRefused()
    {
        QFETCH(int, length);
        makeDevice(connection("udp", kLoopback, sim->udpPort()));
        QVERIFY(sim->commandOk({{"cmd", "reply_length"}, {"code", 32}, {"length", length}}));
        // Run without the runner and the page, so that the thread's own error code and text can be
        // read.
        CombinedPortConfigReadThread t(kSerial);
        t.start();
        // Bounds the test: a thread that hangs fails here instead of stopping the whole run.
        QVERIFY(t.wait(30000));
        QCOMPARE(t.errorCode(), int(hek_err::BAD_REPLY));
        QCOMPARE(t.errorText(), QString::fromUtf8("Недопустимый ответ от устройства"));
    }

    void readLinkStateOnly()
    {
        makeDevice(connection("udp", kLoopback, sim->udpPort()));
        QVERIFY(setComb({{"link_state", 6}}));
        DevicePropWidget w(dev, true);
        DeviceNetworkPage2* page = pageOf(w);
        CombinedPortConfigWidget* cw = page->configWidget();
        // A value typed but not written. The reload below has to leave it alone, unlike the full
        // read.
        cw->ipEdit()->setText("10.1.1.1");
        page->setChanged(false);
        TestSupport::BoxScript boxes;
        cw->reloadButton()->click();
        QCOMPARE(cw->linkStateEdit()->text(), QStringLiteral("1 Gbit full duplex"));
        QCOMPARE(cw->ipEdit()->text(), QStringLiteral("10.1.1.1"));
        // Starts as true, so the false checked below can only come from storedConfig.
        bool present = true;
        storedConfig(dev, &present);
        QVERIFY(!present);
        // A failed read empties the field.
        QVERIFY(sim->commandOk({{"cmd", "reply_length"}, {"code", 32}, {"length", 5}}));
        cw->reloadButton()->click();
        QVERIFY(cw->linkStateEdit()->text().isEmpty());
    }

    // ---- writing ----

    void writeAndReadBack()
    {
        makeDevice(connection("udp", kLoopback, sim->udpPort()));
        // Differs from the loopback connection in address and port, so a connection that was moved
        // by mistake would show at the end.
        const CombinedPortConfig wanted = configOf("192.168.5.7", "192.168.5.1", 5000, 4, false);
        QStringList texts;
        writeThroughPage(wanted, &texts);
        // The subnet question only: the device stays at the connection's address.
        QCOMPARE(texts.size(), 1);
        QCOMPARE(simBlock(), pythonBlock(wanted));
        QCOMPARE(sim->requestCount(33), 1);
        QCOMPARE(sim->requestCount(32), 2);  // always two read-backs
        QVERIFY(storedConfig(dev) == wanted);
        // The answer "device settings only" leaves the stored connection as it was, although the
        // device now holds another address.
        QCOMPARE(dev->ioParams(), connection("udp", kLoopback, sim->udpPort()));
    }

    void subnetCancel()
    {
        makeDevice(connection("udp", kLoopback, sim->udpPort()));
        DevicePropWidget w(dev, true);
        DeviceNetworkPage2* page = pageOf(w);
        enterConfig(page->configWidget(), configOf("192.168.5.7", "192.168.5.1", 5000));
        // Answers the subnet question with its cancel button.
        TestSupport::BoxScript boxes({"cancel"});
        page->handleAction(128);
        QCOMPARE(boxes.texts().size(), 1);  // the question, no error after it
        QCOMPARE(sim->requestCount(33), 0);
        // The entered values were not written, so the page still counts them as changes.
        QVERIFY(page->isChanged());
    }

    void readBacks_data()
    {
        // `failing` is the number of the read-back that the device refuses. The first may fail,
        // for example while the module is still starting; the second decides the result.
        QTest::addColumn<int>("failing");
        QTest::addColumn<bool>("ok");
        QTest::newRow("first fails") << 1 << true;
        QTest::newRow("second fails") << 2 << false;
    }

    void readBacks()
    {
        QFETCH(int, failing);
        QFETCH(bool, ok);
        makeDevice(connection("udp", kLoopback, sim->udpPort()));
        QVERIFY(setComb({{"fail_reads", QJsonArray{failing}}}));
        // The second argument says whether the stored connection moves to the new address, here
        // no. Running the action directly on the device leaves out the page and its question.
        CombinedPortConfigWriteAction action(configOf("192.168.5.7", "192.168.5.1", 5000), false,
                                             128);
        TestSupport::BoxScript boxes;
        const int result = dev->runAction(&action);
        QCOMPARE(result == 0, ok);
        // The second read's own error, not a mismatch.
        if (!ok) {
            // 0x1F40014 is the code for settings that differ, as deviceKeepsOtherValues shows.
            QVERIFY(result != 0x1F40014);
            QCOMPARE(boxes.texts().size(), 1);
            QVERIFY2(boxes.texts().value(0).contains("read-back refused"),
                     qPrintable(boxes.texts().value(0)));
        }
        // A refused first read does not end the check, and a refused second one is not repeated.
        QCOMPARE(sim->requestCount(32), 2);
    }

    void deviceKeepsOtherValues()
    {
        makeDevice(connection("udp", kLoopback, sim->udpPort()));
        QVERIFY(setComb({{"store", QJsonObject{{"gw", "192.168.5.9"}}}}));
        CombinedPortConfigWriteAction action(configOf("192.168.5.7", "192.168.5.1", 5000), false,
                                             128);
        TestSupport::BoxScript boxes;
        QCOMPARE(dev->runAction(&action), 0x1F40014);
        QCOMPARE(boxes.texts(), QStringList{"Не удалось изменить настройки устройства"});
    }

    void restartWait()
    {
        // The device is silent after 33 for longer than the first wait but not the two waits
        // before the check: nothing is sent while it restarts, and the read-back reaches it.
        makeDevice(connection("udp", kLoopback, sim->udpPort()));
        QVERIFY(setComb({{"restart_ms", 300}}));
        // With 200 ms a step the first wait ends at 200 ms, inside the silence of 300 ms, and the
        // second at 400 ms, after it. Init's 10 ms would send the read-back into the restart.
        NetConfigRunner::setCombinedWriteSetup(
            [](CombinedPortConfigWriteThread& t) { t.setStepDelay(200); });
        CombinedPortConfigWriteAction action(configOf("192.168.5.7", "192.168.5.1", 5000), false,
                                             128);
        TestSupport::BoxScript boxes;
        QCOMPARE(dev->runAction(&action), 0);
        QCOMPARE(boxes.texts(), QStringList{});
        // No request went unanswered; the read-back came after the restart.
        QCOMPARE(sim->counts().value("silent").toInt(), 0);
        QCOMPARE(sim->requestCount(32), 2);
    }

    // A stop anywhere after 33 ends with the cancel code; nothing is stored.
    void stopAfterCommand33_data()
    {
        // `at` is the progress text at which to stop. The text of the check is shown twice, first
        // for its wait and then for the read-back, so `occurrence` picks the step.
        QTest::addColumn<QString>("at");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<bool>("abort");
        QTest::newRow("restart wait") << "Ожидание перезагрузки сетевого модуля" << 1 << false;
        QTest::newRow("restart wait, abort") << "Ожидание перезагрузки сетевого модуля" << 1 << true;
        QTest::newRow("check wait") << "Проверка сохранённых настроек" << 1 << false;
        QTest::newRow("read-back") << "Проверка сохранённых настроек" << 2 << false;
    }

    void stopAfterCommand33()
    {
        QFETCH(QString, at);
        QFETCH(int, occurrence);
        QFETCH(bool, abort);
        makeDevice(connection("udp", kLoopback, sim->udpPort()));
        // Shared, since the lambdas below copy the pointer; atomic, because the worker thread
        // counts and the test's thread reads.
        auto seen = std::make_shared<std::atomic<int>>(0);
        NetConfigRunner::setCombinedWriteSetup([=](CombinedPortConfigWriteThread& t) {
            t.setStepDelay(10);
            CombinedPortConfigWriteThread* thread = &t;
            // The direct connection runs the lambda in the thread that emits, so the stop is set
            // before the worker goes on from that step. A queued call would reach it at some later
            // point.
            QObject::connect(
                &t, &ProgressThread::progressTextChanged, &t,
                [=](const QString& text) {
                    // The count grows only on a matching text, and the equality lets the stop be
                    // given once.
                    if (text == at && ++*seen == occurrence) {
                        if (abort)
                            thread->abort();
                        else
                            thread->interrupt();
                    }
                },
                Qt::DirectConnection);
        });
        // The connection is kept: on loopback the new address leads nowhere.
        CombinedPortConfigWriteAction action(configOf("192.168.5.7", "192.168.5.1", 5000), false,
                                             128);
        TestSupport::BoxScript boxes;
        const int code = dev->runAction(&action);
        QCOMPARE(code, 0x1F4001C);
        // No further text of that kind appeared after the stop. In the "check wait" row the count
        // stays 1, so the read-back was not begun.
        QCOMPARE(seen->load(), occurrence);
        // The stop comes after the write has gone out: the device has the new settings, while the
        // computer records nothing.
        QCOMPARE(sim->requestCount(33), 1);
        if (code == 0)
            dev->actionFinished(&action, true);
        bool present = true;
        storedConfig(dev, &present);
        QVERIFY(!present);
        QCOMPARE(dev->ioParams(), connection("udp", kLoopback, sim->udpPort()));
    }

    // A device that stays silent after 33: the check connects once, without retries, and the
    // write fails with that connection's error.
    void reconnectTriedOnce()
    {
        makeDevice(connection("udp", kLoopback, sim->udpPort()));
        // A minute of silence against step waits of 10 ms, so the device is still silent when the
        // check tries to connect.
        QVERIFY(setComb({{"restart_ms", 60000}}));
        auto connects = std::make_shared<std::atomic<int>>(0);
        CombinedPortConfigWriteThread t(kSerial, configOf("192.168.5.7", "192.168.5.1", 5000));
        t.setStepDelay(10);
        QObject::connect(
            &t, &ProgressThread::progressTextChanged, &t,
            [=](const QString& text) {
                // Each connection the worker makes is announced by a text with this beginning, so
                // counting the texts counts the connections.
                if (text.startsWith(QString::fromUtf8("Подключение к")))
                    ++*connects;
            },
            Qt::DirectConnection);
        t.start();
        QVERIFY(t.wait(120000));
        QCOMPARE(t.errorCode(), int(hek_err::NO_CONNECTION));
        QCOMPARE(connects->load(), 2);  // the first connection and the one reconnection
        QCOMPARE(sim->requestCount(33), 1);
        // The check never got as far as a read, so the error is that of the connection and not of
        // a reply.
        QCOMPARE(sim->requestCount(32), 0);
    }

    void skipCheckStep()
    {
        makeDevice(connection("udp", kLoopback, sim->udpPort()));
        const CombinedPortConfig wanted = configOf("192.168.5.7", "192.168.5.1", 5000);
        CombinedPortConfigWriteThread t(kSerial, wanted);
        // Range and delay are checked as the constructor leaves them, before the test shortens the
        // wait.
        QCOMPARE(t.progressState().progressRange, 7);
        QCOMPARE(t.stepDelay(), 3000);
        t.setStepDelay(10);
        // The write then counts as successful without a read-back: 33 goes out once and 32 not at
        // all.
        t.setSkipCheckStep(true);
        t.start();
        QVERIFY(t.wait(30000));
        QCOMPARE(t.errorCode(), 0);
        QCOMPARE(sim->requestCount(33), 1);
        QCOMPARE(sim->requestCount(32), 0);
    }

    void refusedSetSendsNothing_data()
    {
        // One bad value a row. Link 5 is a number the editor's list doesn't have, so it can only
        // come from code that bypasses the editor.
        QTest::addColumn<QString>("mac");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("link");
        QTest::newRow("mac 0") << "00:00:00:00:00:00" << 5000 << 0;
        QTest::newRow("port 0") << "01:41:00:00:04:D2" << 0 << 0;
        QTest::newRow("link 5") << "01:41:00:00:04:D2" << 5000 << 5;
    }

    void refusedSetSendsNothing()
    {
        QFETCH(QString, mac);
        QFETCH(int, port);
        QFETCH(int, link);
        makeDevice(connection("udp", kLoopback, sim->udpPort()));
        CombinedPortConfig c = configOf("192.168.5.7", "192.168.5.1", port, link);
        // configOf always sets a valid MAC, so the row's own is put in afterwards.
        c.mac().fromString(mac);
        CombinedPortConfigWriteThread t(kSerial, c);
        t.setStepDelay(10);
        t.start();
        QVERIFY(t.wait(30000));
        // The thread checks the settings itself and doesn't rely on the page having done so.
        QCOMPARE(t.errorCode(), 0x1F40001);
        QCOMPARE(t.errorText(), QString::fromUtf8("Неверные параметры функции"));
        QCOMPARE(sim->requestCount(33), 0);
    }

    // ---- the connection switch ----

    void connectionSwitch_data()
    {
        // `expected` is the connection type after the switch; empty means that the connection has
        // to stay as it was.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tcp") << 1 << "tcp";
        QTest::newRow("udp") << 2 << "udp";
        QTest::newRow("rs232") << 3 << "";
    }

    void connectionSwitch()
    {
        QFETCH(int, kind);
        QFETCH(QString, expected);
        // Built without the manager under another serial, 77, so that it doesn't clash with the
        // record that makeDevice creates further down.
        std::unique_ptr<CombinedPortDevice> d;
        switch (kind) {
        case 1:
            d = std::make_unique<CombSimDevice<1>>(kType, 77, nullptr);
            break;
        case 2:
            d = std::make_unique<CombSimDevice<2>>(kType, 77, nullptr);
            break;
        default:
            d = std::make_unique<CombSimDevice<3>>(kType, 77, nullptr);
        }
        // Every kind starts on a serial line. A tcp or udp kind must then change the type as well
        // as the address, and the extra key `rate` must go.
        const IoParamMap before{{"io_type", "rs232"}, {"port", "/dev/ttyS0"}, {"rate", "115200"}};
        d->setIoParams(before);
        const CombinedPortConfig written = configOf("192.168.5.7", "192.168.5.1", 5000);
        CombinedPortConfigWriteAction action(written, true, 128);
        // Only the finishing step is called, as after a successful write; nothing is sent to a
        // device here.
        QVERIFY(d->actionFinished(&action, true));
        const IoParamMap after =
            expected.isEmpty() ? before : connection(expected, "192.168.5.7", 5000);
        QCOMPARE(d->ioParams(), after);
        QVERIFY(storedConfig(d.get()) == written);

        // The settings read by a search move the connection by the same rule.
        d->setIoParams(before);
        // Without this the last check could pass on the node left by the write above.
        d->removeSettingsNode("comb_netconfig");
        QVERIFY(setComb({{"block", QString::fromLatin1(pythonBlock(written).toHex())}}));
        makeDevice(connection("udp", kLoopback, sim->udpPort()));
        QString error;
        std::unique_ptr<DeviceProtocolV1> p = manager()->openProtocol(kSerial, 1, 1, 5000, error);
        QVERIFY2(p, qPrintable(error));
        // The protocol talks to the simulator, while the result is applied to `d`: the settings
        // are read over one device's connection and stored in another object.
        QCOMPARE(d->applyNetworkChange(p.get(), true, error), 0);
        QCOMPARE(d->ioParams(), after);
        QVERIFY(storedConfig(d.get()) == written);
    }

    void slaveWriteStoresMastersSlaves()
    {
        MasterSim master(385, 99, nullptr);
        auto* slave = new CombSimDevice<0>(kType, 5, nullptr);
        master.addSlave(2, slave);
        // Removes whatever node is there after addSlave, so that finding one below proves that
        // finishing the slave's action stored it.
        master.removeSettingsNode("slaves");
        const CombinedPortConfig written = configOf("192.168.5.7", "192.168.5.1", 5000);
        CombinedPortConfigWriteAction action(written, false, 128);
        QVERIFY(slave->actionFinished(&action, true));
        tree_node* slaves = master.copySettingsNode("slaves");
        // A slave's settings are kept as part of its master's record, so a write to the slave has
        // to save the master's node too.
        QVERIFY(slaves);
        tree_free(slaves);
        // Through a master the page asks nothing and the connection stays.
        DeviceNetworkPage2 page(slave);
        enterConfig(page.configWidget(), written);
        TestSupport::BoxScript boxes;
        QString error;
        QWidget* focus = nullptr;
        // createAction gives the action to the caller, and no question is put here, since the
        // slave is reached through its master's connection.
        std::unique_ptr<DeviceAction> made(page.createAction(128, &error, &focus));
        QVERIFY(made);
        QCOMPARE(boxes.texts(), QStringList{});
        // The written address belongs to the slave; moving the connection to it would cut off the
        // way through the master.
        QVERIFY(!static_cast<CombinedPortConfigWriteAction*>(made.get())->connIoChanges());
    }

    // ---- what the user sees ----

    void screenshot_data() { TestSupport::languageRows(); }
    // Runs once for each language. The values are set directly and not read from the simulator, so
    // the picture doesn't depend on a reply.
    void screenshot()
    {
        QFETCH(QString, language);
        makeDevice(connection("udp", kLoopback, sim->udpPort()));
        TestSupport::PageScreen screen(dev, language);
        auto* page = screen.show<DeviceNetworkPage2>("net_settings_page2");
        QVERIFY(page);
        page->configWidget()->setConfig(configOf("192.168.5.7", "192.168.5.1", 5000, 132));
        // The state 4 differs from the setting 132, so the picture shows that the two fields are
        // separate.
        page->configWidget()->setLinkState(LinkState(4));
        QVERIFY(page->isVisible());
        screen.shoot(QStringLiteral("netconfig"), QStringLiteral("net_settings_page2"));
        if (language == QLatin1String("ru"))
            QCOMPARE(page->configWidget()->linkStateEdit()->text(), QStringLiteral("100Mb full duplex"));
        QVERIFY(!page->configWidget()->reloadButton()->icon().isNull());
    }
};

int main(int argc, char** argv)
{
    // Has to come first: the test reaches the device manager through this application, and pages
    // and dialogs need it running.
    HekApplication app(argc, argv);
    TestCombinedPort test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_combined_port.moc"
