// The IP input and output board kinds as the factory makes them: identity, connection offers,
// link modes, pages, the actions they refuse, what they store and the firmware they take.
#include <QtTest>

#include <memory>

#include "core/tree_text.h"
#include "device/firmware/firmware_file.h"
#include "device/model/combined_port_config_action.h"
#include "device/model/device_factory.h"
#include "device/model/device_page_makers.h"
#include "device/model/master_config_action.h"
#include "device/widgets/combined_port_config_widget.h"
#include "device/widgets/device_network_page2.h"
#include "core/exception.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/tcombobox.h"
#include "streamer/device/ip_input_actions.h"
#include "streamer/device/ip_output_actions.h"
#include "streamer/device/ip_input_board.h"
#include "streamer/device/ip_output_board.h"
#include "streamer/protocol_params_registration.h"
#include "streamer/streamer_creators.h"

namespace {

using Set = QSet<QString>;

// Stands in for the master page, of which pages() needs nothing but the key, in the right place
// among the other pages.
class StubMasterPage : public DevicePage
{
public:
    using DevicePage::DevicePage;
    const char* key() const override { return DevicePageKey::Master; }
};

// A plain function with this signature is what registerMaker() takes. The page becomes a child of
// the given parent and is deleted with it.
DevicePage* makeStubMaster(Device* device, QWidget* parent)
{
    return new StubMasterPage(device, parent);
}

// The caller owns the board. The default serial 77 is the one connectionAfterWrite() uses for its
// port configuration, so the two belong to the same device.
std::unique_ptr<Device> make(int type, quint32 serial = 77)
{
    return std::unique_ptr<Device>(DeviceFactory::instance().create(type, serial));
}

QStringList keys(const QList<DevicePage*>& pages)
{
    QStringList out;
    for (DevicePage* p : pages)
        out << QString::fromLatin1(p->key());
    return out;
}

// Returns the codes in row order, so comparing the list checks the order the user sees as well as
// the contents.
QList<int> comboData(tcombobox* box)
{
    QList<int> out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemData(i).toInt();
    return out;
}

}  // namespace

class TestIpBoardKinds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The factory and the page makers are shared by the whole process, so registering once serves
    // each test below. It has to happen before the first make() and createPages().
    void initTestCase()
    {
        registerStreamerCreators();
        registerProtocolParams();
        DeviceNetworkPage2::registerMaker();
        DevicePageMakers::registerMaker(DevicePageKey::Master, &makeStubMaster);
    }

    // The sets name the connection types offered directly, to slaves of this board and to the
    // board when it is a slave itself. Boards without slave ports offer nothing as a master. The
    // link modes of 1089 differ from the rest by one more code, 134.
    void kinds_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Set>("direct");
        QTest::addColumn<Set>("masterTypes");
        QTest::addColumn<Set>("slaveTypes");
        QTest::addColumn<int>("ports");
        QTest::addColumn<QList<int>>("modes");
        QTest::addColumn<bool>("icmpShown");
        const QList<int> modes{0, 132, 131, 130, 129, 4, 3, 2, 1};
        const Set brd{"rs232_brd"};
        QTest::newRow("321") << 321 << "oem-ip-in" << "Плата IP входа Slave (OEM)" << Set{"udp"} << Set{}
                             << brd << 0 << modes << true;
        QTest::newRow("322") << 322 << "oem-ip-in-mod" << "Плата IP входа Master/Slave (OEM)"
                             << Set{"tcp"} << brd << brd << 1 << modes << false;
        QTest::newRow("1089") << 1089 << "oem-ip-in-giga" << "Плата IP входа Q40 (OEM)" << Set{"tcp"}
                              << brd << brd << 1 << QList<int>{0, 134, 132, 131, 130, 129, 4, 3, 2, 1}
                              << false;
        QTest::newRow("705") << 705 << "oem-ip-out" << "Плата IP выхода (OEM)" << Set{"tcp", "rs232"}
                             << Set{} << brd << 0 << modes << false;
    }
    void kinds()
    {
        QFETCH(int, type);
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(Set, direct);
        QFETCH(Set, masterTypes);
        QFETCH(Set, slaveTypes);
        QFETCH(int, ports);
        QFETCH(QList<int>, modes);
        QFETCH(bool, icmpShown);
        DeviceFactory& f = DeviceFactory::instance();
        QCOMPARE(f.typeKey(type), key);
        QCOMPARE(f.typeName(type), name);
        std::unique_ptr<Device> dev = make(type);
        QVERIFY(qobject_cast<CombinedPortDevice*>(dev.get()));
        QCOMPARE(QString::fromLatin1(dev->typeId()), key);
        QVERIFY(dev->isConnectable());
        QVERIFY(dev->canBeSlave());
        // Being a master follows from having slave ports: 322 and 1089 have one, 321 and 705 none.
        QCOMPARE(dev->canBeMaster(), ports > 0);
        QCOMPARE(dev->slavePortCount(), ports);
        const QSharedPointer<DeviceIoInfo> io = dev->createIoInfo();
        QCOMPARE(io->ioTypes(), direct);
        QCOMPARE(io->masterIoTypes(), masterTypes);
        QCOMPARE(io->slaveIoTypes(), slaveTypes);
        // One description per kind.
        QCOMPARE(dev->createIoInfo().data(), io.data());

        // Declared after the board and so destroyed before it, which lets the child pages go while
        // their device still exists.
        QWidget parent;
        const QList<DevicePage*> pages = dev->createPages(&parent);
        // value(0) gives null for an empty list, so a board without pages fails the check below
        // and does not crash. The network page has to come first.
        auto* net = qobject_cast<DeviceNetworkPage2*>(pages.value(0));
        QVERIFY(net);
        QCOMPARE(comboData(net->configWidget()->linkBox()), modes);
        // isHidden() tells whether the widget itself was hidden. The parent is never shown here,
        // so isVisible() would be false for each of them.
        QVERIFY(!net->configWidget()->linkStateEdit()->isHidden());
        QCOMPARE(!net->configWidget()->icmpBox()->isHidden(), icmpShown);
    }

    void serialDefaults()
    {
        for (int type : {321, 322, 1089}) {
            // The temporary board is deleted at the end of this statement; the shared pointer
            // keeps the description alive without it.
            const QSharedPointer<DeviceIoInfo> io = make(type)->createIoInfo();
            // The slave port number given here comes back as the text "3" under "port". A type the
            // board does not offer to its slave side, such as tcp, gives an empty map.
            const IoParamMap brd = io->defaultSlaveIoParams(QStringLiteral("rs232_brd"), 3);
            QCOMPARE(brd.value("io_type"), QStringLiteral("rs232_brd"));
            QCOMPARE(brd.value("port"), QStringLiteral("3"));
            QCOMPARE(brd.value("rate"), QStringLiteral("115200"));
            QVERIFY(io->defaultSlaveIoParams(QStringLiteral("tcp"), 3).isEmpty());
        }
        const QSharedPointer<DeviceIoInfo> out = make(705)->createIoInfo();
        const IoParamMap rs232 = out->ioParamSet(QStringLiteral("rs232"));
        QCOMPARE(rs232.value("io_type"), QStringLiteral("rs232"));
        QCOMPARE(rs232.value("rate"), QStringLiteral("115200"));
        QCOMPARE(rs232.value("bits"), QStringLiteral("8"));
        QCOMPARE(rs232.value("parity"), QStringLiteral("none"));
        QCOMPARE(rs232.value("stop"), QStringLiteral("1"));
        QVERIFY(out->ioParamSet(QStringLiteral("tcp")).isEmpty());
        // The output board has no slave ports to number: port 0 gives a set without a "port"
        // entry, and port 1 gives an empty map.
        const IoParamMap brd = out->defaultSlaveIoParams(QStringLiteral("rs232_brd"), 0);
        QCOMPARE(brd.value("io_type"), QStringLiteral("rs232_brd"));
        QCOMPARE(brd.value("rate"), QStringLiteral("115200"));
        QVERIFY(!brd.contains("port"));
        QVERIFY(out->defaultSlaveIoParams(QStringLiteral("rs232_brd"), 1).isEmpty());
    }

    // A board that can be a master shows the master page only while it is connected directly.
    // Behind another master, 1089 loses that page and keeps the rest in the same order.
    void pages_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("behindMaster");
        QTest::addColumn<QStringList>("expected");
        const QString net = DevicePageKey::CombinedNetwork;
        QTest::newRow("321") << 321 << false << QStringList{net, "ipinput_network_page", "devpage_load_base"};
        QTest::newRow("322 direct") << 322 << false
                                    << QStringList{net, "ipinput_network_page", "master_page", "devpage_load_base"};
        QTest::newRow("1089 direct") << 1089 << false
                                     << QStringList{net, "ipinput_network_page", "master_page", "devpage_load_base"};
        QTest::newRow("1089 behind a master") << 1089 << true
                                              << QStringList{net, "ipinput_network_page", "devpage_load_base"};
        QTest::newRow("705") << 705 << false << QStringList{net, "ipoutput_network_page", "devpage_load_base"};
    }
    void pages()
    {
        QFETCH(int, type);
        QFETCH(bool, behindMaster);
        QFETCH(QStringList, expected);
        std::unique_ptr<Device> master = make(322, 5);
        Device* dev = nullptr;
        std::unique_ptr<Device> own;
        if (behindMaster) {
            // release() gives the board up to the master, which holds it from here on, and own
            // stays empty, so it is not deleted twice. In the other branch own keeps it until the
            // end of the test.
            dev = make(type, 6).release();
            master->addSlave(0, dev);
        } else {
            own = make(type, 6);
            dev = own.get();
        }
        QWidget parent;
        QCOMPARE(keys(dev->createPages(&parent)), expected);
    }

    // An action is accepted by its number and its name together. The rows break one of the two at
    // a time: a name from another kind of board under the poll number 64, or the right read name
    // under the write number 128.
    void refusedActions_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("actionType");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("321 slave search") << 321 << 65 << QByteArray("slave_search");
        QTest::newRow("321 poll, another name") << 321 << 64 << QByteArray("dev_master_config_read_action");
        QTest::newRow("322 poll, another name") << 322 << 64 << QByteArray("ipout_read_netconfig_action");
        QTest::newRow("705 poll, input name") << 705 << 64 << QByteArray("ipinput_read_netconfig_action");
        QTest::newRow("321 write of a read") << 321 << 128 << QByteArray("ipinput_read_netconfig_action");
    }
    void refusedActions()
    {
        QFETCH(int, type);
        QFETCH(int, actionType);
        QFETCH(QByteArray, name);
        // Carries a number and a name of the test's choice. It keeps its own copy of the bytes,
        // because name() hands out a pointer into them that must stay valid as long as the action
        // does.
        struct Named : DeviceAction
        {
            Named(int type, const QByteArray& n) : DeviceAction(type), n(n) {}
            const char* name() const override { return n.constData(); }
            QByteArray n;
        } action(actionType, name);
        // A refusal is reported as not handled, which differs from an action that was tried and
        // failed.
        QCOMPARE(make(type)->runAction(&action), int(DeviceActionResult::NotHandled));
    }

    // A finished receiving read or write leaves both sets in the settings, and the board still
    // answers false.
    void receivingStored_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("actionType");
        QTest::newRow("321 read") << 321 << 64;
        QTest::newRow("322 write") << 322 << 128;
        QTest::newRow("1089 leave") << 1089 << 129;
    }
    void receivingStored()
    {
        QFETCH(int, type);
        QFETCH(int, actionType);
        std::unique_ptr<Device> dev = make(type);
        // Reading and writing share this base, which holds both parameter sets, so one test body
        // can fill in and check either kind.
        std::unique_ptr<IpInputBoard::NetConfig2Base> action;
        if (actionType == 64)
            action.reset(new IpInputBoard::ReadNetConfigAction(actionType));
        else
            action.reset(new IpInputBoard::WriteNetConfigAction(actionType));
        action->params.setProtocol(1);
        action->params.setDestPort(1234);
        action->igmp.setVersion(3);
        // The action is never run: the board is simply told that it finished successfully, and
        // storing is the board's own work in this call.
        QVERIFY(!dev->actionFinished(action.get(), true));
        tree_node* recv = dev->copySettingsNode("recv_protocol_params");
        tree_node* igmp = dev->copySettingsNode("igmp_client_params");
        QVERIFY(recv);
        QVERIFY(igmp);
        Receiving::ProtocolParams2 params;
        params.fromNode(recv);
        QCOMPARE(params.destPort(), ushort(1234));
        IgmpClientParams client;
        client.fromNode(igmp);
        QCOMPARE(client.version(), 3);
        // Both nodes are copies owned by the test and are freed only after the sets have been read
        // out of them.
        tree_free(recv);
        tree_free(igmp);
    }

    // A write that moves the connection goes to the port's new address, by UDP for the slave
    // board and by TCP for the others.
    void connectionAfterWrite_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("ioType");
        QTest::newRow("321") << 321 << "udp";
        QTest::newRow("322") << 322 << "tcp";
        QTest::newRow("1089") << 1089 << "tcp";
        QTest::newRow("705") << 705 << "tcp";
    }
    void connectionAfterWrite()
    {
        QFETCH(int, type);
        QFETCH(QString, ioType);
        std::unique_ptr<Device> dev = make(type);
        // The old host and port differ from the new ones, so each of the two entries has to be
        // replaced for the comparison to pass, while io_type has to stay.
        dev->setIoParams({{"io_type", ioType}, {"host", "10.0.0.1"}, {"port", "31144"}});
        CombinedPortConfig config(77, type);
        config.ip().fromString(QStringLiteral("192.168.5.7"));
        config.port().setValue(5001);
        CombinedPortConfigWriteAction write(config, true, 128);
        // Here the board answers true, unlike after a receiving write, which leaves the connection
        // where it was.
        QVERIFY(dev->actionFinished(&write, true));
        const IoParamMap expected{{"io_type", ioType}, {"host", "192.168.5.7"}, {"port", "5001"}};
        QCOMPARE(dev->ioParams(), expected);
    }

    void updater_data()
    {
        QTest::addColumn<int>("board");
        QTest::addColumn<int>("fileType");
        QTest::addColumn<bool>("taken");
        // The three input kinds take each other's files and refuse that of the output board. Each
        // pair gets a row name of its own, so a failure names both sides.
        for (int type : {321, 322, 1089})
            for (int file : {321, 322, 1089, 705})
                QTest::addRow("%d takes %d", type, file) << type << file << (file != 705);
        // The output board also takes files of type 1025, but none made for an input board.
        for (int file : {705, 1025, 321})
            QTest::addRow("705 takes %d", file) << 705 << file << (file != 321);
    }
    void updater()
    {
        QFETCH(int, board);
        QFETCH(int, fileType);
        QFETCH(bool, taken);
        std::unique_ptr<Device> dev = make(board);
        QSharedPointer<FirmwareUpdater> updater = dev->createFirmwareUpdater();
        FirmwareFile file;
        // Only the hardware type is filled in, since it decides whether the file is taken; the
        // rest stays empty so that no real update can start.
        file.hardwareType = uint32_t(fileType);
        QString text;
        try {
            updater->update(file);
        } catch (const Exception& e) {
            text = e.message();
        }
        // A taken file goes on to the update itself, which refuses this empty one.
        QCOMPARE(text == QStringLiteral("Прошивка данного устройства не поддерживается"), !taken);
        // Both outcomes have to end in an exception. Without this check, an update that silently
        // did nothing would pass as a file that was taken.
        QVERIFY(!text.isEmpty());
    }

    // The permitted range is 0 to 7, and the rows test both ends from inside and outside.
    void packetsInFrame_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("taken");
        QTest::newRow("-1") << -1 << false;
        QTest::newRow("0") << 0 << true;
        QTest::newRow("7") << 7 << true;
        QTest::newRow("8") << 8 << false;
    }
    void packetsInFrame()
    {
        QFETCH(int, n);
        QFETCH(bool, taken);
        Streaming::WriteIpOutputNetConfigAction action;
        QCOMPARE(action.packetsInFrame(), 7);
        // A refused number returns false and leaves the earlier one in place, here the default 7.
        // Each row makes a new action, so no row depends on the one before.
        QCOMPARE(action.setPacketsInFrame(n), taken);
        QCOMPARE(action.packetsInFrame(), taken ? n : 7);
    }

    // Packets per frame 0 removes its node; a streaming-only write keeps the stored IGMP set.
    void outputStore()
    {
        std::unique_ptr<Device> dev = make(705);
        // A node with 5 is stored first, so that its absence later proves a removal and not just
        // that nothing was written.
        QVERIFY(dev->putSettingsNode(tree_node_new("packetsInFrame", "5")) == 0);
        IgmpQuerierParams stored;
        stored.setVersion(3);
        // 60 s differs from the default of 125 s, so a default set written over the stored one
        // would be noticed at the end.
        stored.setInterval(60);
        QVERIFY(dev->putSettingsNode(stored.toNode()) == 0);
        Streaming::WriteIpOutputNetConfigAction action;
        QSharedPointer<Streaming::ProtocolParams> set(Streaming::ProtocolParamsFactory::instance().create(2));
        // Only the streaming set is handed to the action and no querier parameters, so the board
        // must not store the action's own IGMP values.
        action.setProtocolParams(set, true);
        action.setPacketsInFrame(0);
        QVERIFY(dev->actionFinished(&action, true));
        // The expected result is null, so there is no copy to free.
        QVERIFY(!dev->copySettingsNode("packetsInFrame"));
        tree_node* proto = dev->copySettingsNode("protocol_params");
        QVERIFY(proto);
        // The node names the protocol by its creator's name and not by the number 2, so renaming a
        // creator would change what stored settings say.
        QCOMPARE(QByteArray(tree_node_child_value(proto, "proto")), QByteArray(Streaming::ProtocolParamsFactory::instance().findCreator(2)->name()));
        tree_free(proto);
        tree_node* igmp = dev->copySettingsNode("igmp_params");
        IgmpQuerierParams kept;
        kept.fromNode(igmp);
        tree_free(igmp);
        QCOMPARE(kept.version(), 3);
        QCOMPARE(kept.interval(), 60u);
    }
};

QTEST_MAIN(TestIpBoardKinds)
#include "test_ip_board_kinds.moc"
