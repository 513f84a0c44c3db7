/*
 * Qt Test cases for DeviceManager, DeviceLocker and DeviceTreeLoader, run against small device
 * kinds defined here. initTestCase registers those kinds with the shared factory, and the cases
 * then build devices through the manager or loader by type, or directly with new. PlainDevice and
 * MasterDevice raise g_alive when built and lower it when destroyed, and cleanup demands zero
 * after each case, so ownership is checked along with the subject of the case. Managers, loaders
 * and leases are locals of the test functions for that reason: they are gone before cleanup runs.
 */
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "core/tree_text.h"
#include "device/commands/control_port_config.h"
#include "device/model/device.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "device/protocol/device_protocol.h"

namespace {

// Number of PlainDevice and MasterDevice objects now alive; ReachedKind objects are not counted.
// Being atomic, it stays correct when devices are built or destroyed on different threads.
std::atomic<int> g_alive{0};

// Type numbers under which initTestCase registers creators. addAndUpdate relies on 4242 having no
// creator, so a new kind must not take that number.
constexpr int kPlainType = 7001;
constexpr int kMasterType = 7002;

// Answers ioTypes() with the set given at construction, so a test kind states by plain data which
// connections reach it.
class TypesIoInfo : public DeviceIoInfo
{
public:
    explicit TypesIoInfo(TypeSet types) : m_types(std::move(types)) {}
    TypeSet ioTypes() const override { return m_types; }

private:
    TypeSet m_types;
};

// Kinds told apart by the connections that reach them directly.
constexpr int kTcpType = 7011;
constexpr int kUdpType = 7012;
constexpr int kBothType = 7013;
constexpr int kSerialType = 7014;

// One template gives a separate kind for each number N. The kinds differ only in the set chosen in
// classIoInfo(); type id and name are the same for all of them, so they can be told apart by
// hardware type number but not by the id text.
template <int N>
class ReachedKind : public DeviceMixinFullT<ReachedKind<N>>
{
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = false;
    static constexpr bool kIsMaster = false;
    using DeviceMixinFullT<ReachedKind<N>>::DeviceMixinFullT;
    static const char* classTypeId() { return "test-reached"; }
    static QString classTypeName() { return QStringLiteral("Reached"); }
    static QSharedPointer<DeviceIoInfo> classIoInfo()
    {
        const QString tcp = QStringLiteral("tcp"), udp = QStringLiteral("udp");
        DeviceIoInfo::TypeSet types;
        // N is a compile-time constant, so one branch applies per kind: 7011 gives tcp, 7012 gives
        // udp, 7013 gives both. Any other number, here 7014, falls through to rs232 and so has no
        // network connection.
        if (N == kTcpType)
            types = {tcp};
        else if (N == kUdpType)
            types = {udp};
        else if (N == kBothType)
            types = {tcp, udp};
        else
            types = {QStringLiteral("rs232")};
        return QSharedPointer<DeviceIoInfo>(new TypesIoInfo(types));
    }
};

// The ordinary device of these tests, reached by UDP and marked as able to be a slave. It writes
// out its constructor and destructor, where ReachedKind inherits them, to keep g_alive in step
// with its lifetime.
class PlainDevice : public DeviceMixinFullT<PlainDevice>
{
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = true;
    static constexpr bool kIsMaster = false;

    PlainDevice(HardwareType type, quint32 serial, tree_node* settings)
        : DeviceMixinFullT<PlainDevice>(type, serial, settings)
    {
        ++g_alive;
    }
    ~PlainDevice() override { --g_alive; }

    static const char* classTypeId() { return "test-plain"; }
    static QString classTypeName() { return QStringLiteral("Plain"); }
    static QSharedPointer<DeviceIoInfo> classIoInfo()
    {
        return QSharedPointer<DeviceIoInfo>(new TypesIoInfo({QStringLiteral("udp")}));
    }
};

class MasterDevice : public DeviceMixinFullT<MasterDevice>
{
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = false;
    static constexpr bool kIsMaster = true;

    MasterDevice(HardwareType type, quint32 serial, tree_node* settings)
        : DeviceMixinFullT<MasterDevice>(type, serial, settings)
    {
        ++g_alive;
    }
    ~MasterDevice() override { --g_alive; }
    // Valid ports are 0 to 5: loaderSlaves_data expects port 5 to be accepted and port 6 to be
    // dropped.
    int slavePortCount() const override { return 6; }

    static const char* classTypeId() { return "test-master"; }
    static QString classTypeName() { return QStringLiteral("Master"); }
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return {}; }
};

// Returns null when the text does not parse. Otherwise the tree belongs to the caller, who must
// release it with tree_free; loading a device from it does not hand it over.
tree_node* parse(const char* text)
{
    tree_node* node = nullptr;
    if (tree_parse_text(text, &node) != 0)
        return nullptr;
    return node;
}

// name={ key=value }
tree_node* namedNode(const char* name, const char* key, const char* value)
{
    tree_node* node = tree_node_new(name, nullptr);
    tree_node_new_child(node, key, value);
    return node;
}

// The port is stored as text, so 31144 becomes the string 31144 and compares equal to maps written
// with quoted ports.
IoParamMap udpParams(const QString& host, int port)
{
    return {{QStringLiteral("io_type"), QStringLiteral("udp")},
            {QStringLiteral("host"), host},
            {QStringLiteral("port"), QString::number(port)}};
}

// Runs fn on another thread; true when it returned within the time.
bool finishesWithin(const std::function<void()>& fn, int ms)
{
    // The future's destructor waits for the thread to end. Whatever fn captured by reference
    // therefore stays valid while it runs, and a false result reaches the caller only after fn has
    // finished.
    auto f = std::async(std::launch::async, fn);
    return f.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. It calls cleanup after each one,
// and after each row of those that have a _data function.
class TestDeviceManager : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the other slots. The factory is a single shared instance, so kinds
    // registered here serve all later cases, and they must be there before createDevice or a
    // loader asks for them.
    void initTestCase()
    {
        DeviceFactory& f = DeviceFactory::instance();
        f.registerCreator(kPlainType, new DeviceCreatorFullT<PlainDevice, kPlainType>, false);
        f.registerCreator(kMasterType, new DeviceCreatorFullT<MasterDevice, kMasterType>, false);
        f.registerCreator(kTcpType, new DeviceCreatorFullT<ReachedKind<kTcpType>, kTcpType>, false);
        f.registerCreator(kUdpType, new DeviceCreatorFullT<ReachedKind<kUdpType>, kUdpType>, false);
        f.registerCreator(kBothType, new DeviceCreatorFullT<ReachedKind<kBothType>, kBothType>,
                          false);
        f.registerCreator(kSerialType,
                          new DeviceCreatorFullT<ReachedKind<kSerialType>, kSerialType>, false);
    }

    // A device of a counted kind that is leaked fails the case that leaked it, rather than a later
    // one.
    void cleanup() { QCOMPARE(g_alive.load(), 0); }

    // A failed lookup must release the mutex itself, because the caller gets null and has no lease
    // to give back. Two lookups fail here, one raw and one through DeviceLocker. The check then
    // needs a different thread, since the thread holding the mutex can lock it again and would
    // notice nothing.
    void unmanagedLeaseLeavesMutexFree()
    {
        DeviceManager m;
        QVERIFY(m.createDevice(kPlainType, 10, udpParams("10.0.0.1", 31144)));
        QVERIFY(m.lockDevice(999) == nullptr);
        DeviceLocker none(&m, 998);
        QVERIFY(!none);
        QVERIFY(none.device() == nullptr);
        // Another thread gets a lease at once.
        QVERIFY(finishesWithin(
            [&] {
                DeviceEntry* e = m.lockDevice(10);
                if (e)
                    m.unlockDevice();
            },
            2000));
    }

    // Leases on one thread nest, even for different serials, and each needs its own
    // unlockDevice(). With 10 and 11 both leased, the first unlock still leaves one lock held and
    // the other thread waits; the second unlock lets it in.
    void nestedLeases()
    {
        DeviceManager m;
        QVERIFY(m.createDevice(kPlainType, 10, {}));
        QVERIFY(m.createDevice(kPlainType, 11, {}));
        DeviceEntry* a = m.lockDevice(10);
        QVERIFY(a && a->device->serial() == 10);
        DeviceEntry* b = m.lockDevice(11);
        QVERIFY(b && b->device->serial() == 11);

        std::atomic<bool> got{false};
        std::thread other([&] {
            if (m.lockDevice(10)) {
                got = true;
                m.unlockDevice();
            }
        });
        m.unlockDevice();
        // Gives the other thread 100 ms in which it could take the lease if a single unlock were
        // enough.
        QTest::qWait(100);
        QVERIFY2(!got, "the mutex was free after one of two unlocks");
        m.unlockDevice();
        QTRY_VERIFY_WITH_TIMEOUT(got.load(), 3000);
        other.join();

        // The scoped lease: relock moves to another serial, unlock happens once.
        {
            DeviceLocker lease(&m, 10);
            QVERIFY(lease.device() && lease.device()->serial() == 10);
            QVERIFY(lease.relock(11));
            QCOMPARE(lease.device()->serial(), 11u);
            // The second unlock() must do nothing, and so must the destructor that follows. A
            // further release would no longer match the one lock this lease holds.
            lease.unlock();
            lease.unlock();
        }
        QVERIFY(finishesWithin([&] { DeviceLocker l(&m, 10); }, 2000));
    }

    // Takes a removal through three outcomes: refused while a save uses the device, done once the
    // save is over, and refused again when the serial is gone. deviceToNode pins the entry and
    // then works on the device without holding the manager's mutex, which is why lockDevice still
    // succeeds in the loop below. The pin is what keeps removeDevice from destroying the device
    // during the save.
    void removeWhileSavingIsBusy()
    {
        DeviceManager m;
        QVERIFY(m.createDevice(kPlainType, 10, udpParams("10.0.0.2", 31144)));
        Device* device = nullptr;
        {
            DeviceLocker lease(&m, 10);
            // The pointer is used after the lease ends. That works here because serial 10 is
            // removed only after the pointer's last use, the unlock() below.
            device = lease.device();
        }
        QVERIFY(device);
        device->lock();  // holds toNode on the other thread after the pin
        tree_node* node = nullptr;
        QString saveError;
        std::thread saver([&] { node = m.deviceToNode(10, saveError); });
        // Waits until the saver has pinned the entry, for 3000 rounds of 1 ms at most. The count
        // is read under the manager's lock because the saver changes it on its own thread. Going
        // on too early would let removeDevice succeed, and device would then point to a destroyed
        // object.
        for (int i = 0; i < 3000; ++i) {
            DeviceEntry* e = m.lockDevice(10);
            const int pins = e ? e->pins : -1;
            m.unlockDevice();
            if (pins == 1)
                break;
            QThread::msleep(1);
        }
        QString error;
        QVERIFY(!m.removeDevice(10, error));
        QCOMPARE(error, QStringLiteral("Устройство занято"));
        // The saver can finish only after this unlock, so the join has to come second; in the
        // other order both threads would wait forever.
        device->unlock();
        saver.join();
        QVERIFY(node);
        QCOMPARE(QByteArray(tree_node_name(node)), QByteArray("dev"));
        QCOMPARE(QByteArray(tree_node_child_value(node, "serial")), QByteArray("10"));
        tree_free(node);

        QSignalSpy deleted(&m, &DeviceManagerBase::deviceDeleted);
        QVERIFY(m.removeDevice(10, error));
        QCOMPARE(deleted.count(), 1);
        QVERIFY(!m.removeDevice(10, error));
        QCOMPARE(error, QStringLiteral("Устройство не найдено"));
    }

    // Removing a master removes its slaves too, with one slaveDeviceDeleted signal for each.
    // Slaves go in on ports 2 and 3. removeSlave takes the first, which makes one signal, and
    // removing the master takes the other, which makes two.
    void removeDeviceDropsSlaves()
    {
        DeviceManager m;
        QVERIFY(m.createDevice(kMasterType, 20, {}));
        Device* master = nullptr;
        {
            DeviceLocker lease(&m, 20);
            master = lease.device();
        }
        QSignalSpy appended(&m, &DeviceManagerBase::slaveDeviceAppended);
        QSignalSpy slaveDeleted(&m, &DeviceManagerBase::slaveDeviceDeleted);
        QVERIFY(m.addSlave(new PlainDevice(kPlainType, 21, nullptr), master, 2));
        QVERIFY(m.addSlave(new PlainDevice(kPlainType, 22, nullptr), master, 3));
        QCOMPARE(appended.count(), 2);
        // The third argument of the signal is the port, so the first slave gives 2.
        QCOMPARE(appended.at(0).at(2).toUInt(), 2u);
        // A master that is not managed refuses; the caller keeps the slave.
        PlainDevice stray(kPlainType, 23, nullptr);
        // Both objects live on the stack. If the refused addSlave kept or deleted the slave, it
        // would be destroyed a second time at the end of this function.
        MasterDevice foreign(kMasterType, 99, nullptr);
        QVERIFY(!m.addSlave(&stray, &foreign, 1));

        QVERIFY(m.removeSlave(master->slaves().value(2), master));
        QCOMPARE(slaveDeleted.count(), 1);
        QCOMPARE(master->slaves().size(), 1);
        QString error;
        QVERIFY(m.removeDevice(20, error));
        QCOMPARE(slaveDeleted.count(), 2);
    }

    // Covers the ways a device enters the list. A duplicate serial and a type with no creator are
    // refused without a deviceAppended signal, and a refused addDevice leaves the object with the
    // caller, hence the delete of twin. updateDevices then goes by serial: 30 is managed, so the
    // found object only updates it, while 32 is new and the very object passed in is adopted.
    void addAndUpdate()
    {
        DeviceManager m;
        QSignalSpy appended(&m, &DeviceManagerBase::deviceAppended);
        QSignalSpy ioChanged(&m, &DeviceManagerBase::deviceIoChanged);
        QVERIFY(m.createDevice(kPlainType, 30, udpParams("10.0.0.3", 31144)));
        QVERIFY(!m.createDevice(kPlainType, 30, {}));
        QVERIFY(!m.createDevice(4242, 31, {}));  // no creator
        QCOMPARE(appended.count(), 1);

        PlainDevice* twin = new PlainDevice(kPlainType, 30, nullptr);
        QVERIFY(!m.addDevice(twin));
        QCOMPARE(appended.count(), 1);
        delete twin;

        // A found device with a managed serial lends its net settings and parameters, then goes.
        auto* found = new PlainDevice(kPlainType, 30, nullptr);
        found->putSettingsNode(namedNode("netconfig", "ip", "10.9.9.9"));
        found->setIoParams(udpParams("10.9.9.9", 31144));
        auto* fresh = new PlainDevice(kPlainType, 32, nullptr);
        // Three counted devices are alive at this point: the managed 30, found and fresh. The
        // merge destroys found, which leaves two.
        const int aliveBefore = g_alive;
        DeviceManager::OwnedDeviceMap both;
        both[30].reset(found);
        both[32].reset(fresh);
        m.updateDevices(std::move(both));
        QCOMPARE(g_alive.load(), aliveBefore - 1);
        QCOMPARE(appended.count(), 2);
        QCOMPARE(appended.last().at(0).value<Device*>(), static_cast<Device*>(fresh));
        {
            DeviceLocker lease(&m, 30);
            QVERIFY(lease);
            QCOMPARE(lease.device()->ioParams().value("host"), QStringLiteral("10.9.9.9"));
            // The copy belongs to the caller, who frees it; the device keeps its own node.
            tree_node* net = lease.device()->copySettingsNode("netconfig");
            QVERIFY(net);
            QCOMPARE(QByteArray(tree_node_child_value(net, "ip")), QByteArray("10.9.9.9"));
            tree_free(net);
        }
        QVERIFY(ioChanged.count() >= 1);
        QCOMPARE(m.deviceSerials(), (QSet<quint32>{30, 32}));
    }

    // Checks that a comb_netconfig node is carried over by a merge just as netconfig is, with a
    // found device that has nothing but that node.
    void updateTakesCombNetconfig()
    {
        DeviceManager m;
        QVERIFY(m.createDevice(kPlainType, 40, udpParams("10.0.0.4", 31144)));
        auto* found = new PlainDevice(kPlainType, 40, nullptr);
        found->putSettingsNode(namedNode("comb_netconfig", "ip", "1.2.3.4"));
        DeviceManager::OwnedDeviceMap one;
        one[40].reset(found);
        m.updateDevices(std::move(one));
        DeviceLocker lease(&m, 40);
        tree_node* net = lease.device()->copySettingsNode("comb_netconfig");
        QVERIFY(net);
        tree_free(net);
        // No parameters in the found device: the managed ones stay.
        QCOMPARE(lease.device()->ioParams().value("host"), QStringLiteral("10.0.0.4"));
    }

    // A found device whose serial is kept as another kind: the connection written into the kept
    // device follows the kept kind's rule, to the place the found device's settings name. The
    // found device was built as the UDP-only kind and read 10.98.0.2 with listen port 31145.
    void updateFollowsTheKeptKind_data()
    {
        QTest::addColumn<int>("kept");
        QTest::addColumn<IoParamMap>("stored");
        QTest::addColumn<bool>("settingsRead");  // false: the found device has a connection only
        QTest::addColumn<IoParamMap>("expected");
        const IoParamMap tcpHere{{"io_type", "tcp"}, {"host", "127.0.0.1"}, {"port", "31145"}};
        const IoParamMap udpHere{{"io_type", "udp"}, {"host", "127.0.0.1"}, {"port", "40000"}};
        const IoParamMap serial{{"io_type", "rs232"}, {"port", "ttyS0"}};
        auto at = [](const char* type, const char* host, const char* port) {
            return IoParamMap{{"io_type", type}, {"host", host}, {"port", port}};
        };
        // A TCP connection needs the listen port, so both host and port are taken from the found
        // settings and not from the found UDP connection.
        QTest::newRow("TCP-only kind") << kTcpType << tcpHere << true
                                       << at("tcp", "10.98.0.2", "31145");
        // The kept connection is already UDP, so its port 40000 survives and only the host
        // changes.
        QTest::newRow("UDP-only kind keeps its port") << kUdpType << udpHere << true
                                                      << at("udp", "10.98.0.2", "40000");
        // With no kept connection there is no port to preserve, and 31144 is used.
        QTest::newRow("UDP-only kind, no connection") << kUdpType << IoParamMap() << true
                                                      << at("udp", "10.98.0.2", "31144");
        // TCP is preferred when both are possible, even though the kept connection was UDP.
        QTest::newRow("TCP and UDP") << kBothType << udpHere << true
                                     << at("tcp", "10.98.0.2", "31145");
        // Neither network type applies to this kind, so its serial connection must come through
        // the merge unchanged.
        QTest::newRow("reached by neither") << kSerialType << serial << true << serial;
        // A found device that read no settings (the second family) names no listen port.
        QTest::newRow("no settings, TCP-only kind") << kTcpType << tcpHere << false << tcpHere;
        // Without settings the found UDP connection is taken whole: port 40000 gives way to 31144,
        // unlike in the row where settings were read.
        QTest::newRow("no settings, UDP-only kind") << kUdpType << udpHere << false
                                                    << at("udp", "10.77.1.50", "31144");
    }
    // Both devices have serial 60, but the found one is always built as the UDP-only kind.
    // Checking hardwareType after the merge makes sure that only the connection changed and that
    // the kept device was not replaced by one of the found kind.
    void updateFollowsTheKeptKind()
    {
        QFETCH(int, kept);
        QFETCH(IoParamMap, stored);
        QFETCH(bool, settingsRead);
        QFETCH(IoParamMap, expected);
        DeviceManager m;
        QVERIFY(m.createDevice(kept, 60, stored));
        QCOMPARE(m.deviceTypes(), (QMap<quint32, int>{{60, kept}}));
        Device* found = DeviceFactory::instance().create(kUdpType, 60);
        QVERIFY(found);
        if (settingsRead) {
            ControlPortConfig config;
            config.ip.fromString(QStringLiteral("10.98.0.2"));
            config.port = NetPort(31145);
            // Zero means the node was stored. If storing failed unnoticed, this row would run as
            // one without settings and fail for a misleading reason.
            QCOMPARE(found->putSettingsNode(config.toNode()), 0);
            found->setIoParams(udpParams("10.98.0.2", 31144));
        } else {
            found->setIoParams(udpParams("10.77.1.50", 31144));
        }
        DeviceManager::OwnedDeviceMap devices;
        devices.emplace(60, std::unique_ptr<Device>(found));
        m.updateDevices(std::move(devices));
        DeviceLocker lease(&m, 60);
        QVERIFY(lease);
        QCOMPARE(lease.device()->hardwareType(), kept);
        QCOMPARE(lease.device()->ioParams(), expected);
    }

    // An empty list gives a null chain, not an empty node. Serials go in as 52 and then 51 and
    // come out as 51, 52, so the chain is ordered by serial and not by insertion.
    void nodesOfTheList()
    {
        DeviceManager m;
        QVERIFY(m.devicesToNode() == nullptr);
        QString error;
        QVERIFY(m.deviceToNode(77, error) == nullptr);
        QCOMPARE(error, QStringLiteral("Устройство с серийным номером 77 не найдено"));
        QVERIFY(m.createDevice(kPlainType, 52, {}));
        QVERIFY(m.createDevice(kPlainType, 51, {}));
        tree_node* chain = m.devicesToNode();
        QVERIFY(chain);
        QCOMPARE(QByteArray(tree_node_child_value(chain, "serial")), QByteArray("51"));
        QVERIFY(tree_node_next(chain));
        QCOMPARE(QByteArray(tree_node_child_value(tree_node_next(chain), "serial")), QByteArray("52"));
        QVERIFY(!tree_node_next(tree_node_next(chain)));
        tree_free(chain);
    }

    // The list is empty, so the call has to return false with the text that removeDevice also
    // gives for a missing serial. deviceToNode uses a different one that includes the number.
    void openProtocolOfUnmanagedSerial()
    {
        DeviceManager m;
        QString error;
        QVERIFY(!m.openProtocol(5, 2, false, 5000, error));
        QCOMPARE(error, QStringLiteral("Устройство не найдено"));
    }

    // The first manager built becomes instance(), and a second one does not take its place. When
    // the block ends, second is destroyed before first, and by then the pointer must be null again
    // and not refer to a dead object.
    void instanceIsTheFirstManager()
    {
        QVERIFY(DeviceManager::instance() == nullptr);
        {
            DeviceManager first;
            DeviceManager second;
            QCOMPARE(DeviceManager::instance(), &first);
        }
        QVERIFY(DeviceManager::instance() == nullptr);
    }

    // The loader owns the devices it builds, while the tree nodes stay with the test. On a
    // duplicate serial the device loaded first is kept, which the alias shows.
    void loaderRefusesDuplicates()
    {
        DeviceTreeLoader loader;
        tree_node* a = parse("dev={\n type=test-plain\n serial=60\n alias=first\n}\n");
        tree_node* b = parse("dev={\n type=test-plain\n serial=60\n alias=second\n}\n");
        QVERIFY(a && b);
        QString error;
        QVERIFY(loader.loadDevice(a, error));
        // Taken after the first load, so it includes the device that is kept. Equality afterwards
        // means the second device did not outlive the refused call.
        const int alive = g_alive;
        QVERIFY(!loader.loadDevice(b, error));
        QCOMPARE(error, QStringLiteral("Устройство с серийным номером 60 уже существует"));
        QCOMPARE(g_alive.load(), alive);  // the refused device is gone again
        QCOMPARE(loader.devices().size(), 1);
        QCOMPARE(loader.devices().value(60)->alias(), QStringLiteral("first"));
        // A node the factory refuses hands its text on.
        tree_node* bad = parse("dev={\n serial=61\n}\n");
        QVERIFY(!loader.loadDevice(bad, error));
        QVERIFY(!error.isEmpty());
        tree_free(a);
        tree_free(b);
        tree_free(bad);
    }

    // Each row gives the beginning of one slave node and what must come of it. An item is clamped
    // to 0..255, so 300 gives 255 and -4 gives 0. A group that is too high becomes 0 and not the
    // nearest limit: 8 is kept, 9 gives 0. A port is not corrected at all; when it is missing, not
    // a number or outside 0..5, the slave is dropped.
    void loaderSlaves_data()
    {
        QTest::addColumn<QByteArray>("slave");
        QTest::addColumn<int>("port");  // -1: dropped
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("item");
        QTest::newRow("clamped") << QByteArray("port=5\n group=9\n item=300") << 5 << 0 << 255;
        QTest::newRow("kept") << QByteArray("port=0\n group=8\n item=7") << 0 << 8 << 7;
        QTest::newRow("group 0") << QByteArray("port=1\n group=0\n item=-4") << 1 << 0 << 0;
        QTest::newRow("second port ignored") << QByteArray("port=2\n port=9") << 2 << 0 << 0;
        QTest::newRow("beyond the board") << QByteArray("port=6") << -1 << 0 << 0;
        QTest::newRow("negative") << QByteArray("port=-1") << -1 << 0 << 0;
        QTest::newRow("no port") << QByteArray("group=1") << -1 << 0 << 0;
        // The text must not be read as 0, since 0 is a valid port and the slave would be attached
        // there.
        QTest::newRow("not a number") << QByteArray("port=abc") << -1 << 0 << 0;
    }

    // Besides the slave from the row, the tree holds a slave node with a port but no dev, and a
    // child that is not a slave node. Both must be passed over without failing the load, so serial
    // 71 is the only slave that can appear.
    void loaderSlaves()
    {
        QFETCH(QByteArray, slave);
        QFETCH(int, port);
        QFETCH(int, group);
        QFETCH(int, item);
        const QByteArray text = "dev={\n type=test-master\n serial=70\n slaves={\n  slave={\n  " + slave
                                + "\n   dev={\n    type=test-plain\n    serial=71\n   }\n  }\n"
                                  "  slave={\n   port=3\n  }\n  other=1\n }\n}\n";
        tree_node* node = parse(text.constData());
        QVERIFY(node);
        {
            DeviceTreeLoader loader;
            QString error;
            QVERIFY2(loader.loadDevice(node, error), qPrintable(error));
            Device* master = loader.devices().value(70);
            QVERIFY(master);
            const Device::SlaveMap slaves = master->slaves();
            // A dropped slave does not fail the load: loadDevice has returned true by now, and the
            // master stands without it.
            if (port < 0) {
                QVERIFY(slaves.isEmpty());
                QCOMPARE(g_alive.load(), 1);  // the refused slave was destroyed
            } else {
                QCOMPARE(slaves.size(), 1);
                Device* s = slaves.value(port);
                QVERIFY(s);
                QCOMPARE(s->serial(), 71u);
                QCOMPARE(int(s->group()), group);
                QCOMPARE(int(s->item()), item);
                QCOMPARE(s->master(), master);
            }
        }
        tree_free(node);
    }

    // Three levels go in: master 80 holds master 81, which holds device 82. Slaves are read for
    // the top device only, so 81 is attached without slaves of its own and 82 does not appear. The
    // count of two live objects confirms it.
    void loaderReadsOneLevel()
    {
        tree_node* node = parse(
            "dev={\n type=test-master\n serial=80\n slaves={\n  slave={\n   port=1\n   dev={\n"
            "    type=test-master\n    serial=81\n    slaves={\n     slave={\n      port=1\n"
            "      dev={\n       type=test-plain\n       serial=82\n      }\n     }\n    }\n"
            "   }\n  }\n }\n}\n");
        QVERIFY(node);
        DeviceTreeLoader loader;
        QString error;
        QVERIFY(loader.loadDevice(node, error));
        Device* inner = loader.devices().value(80)->slaves().value(1);
        QVERIFY(inner);
        QVERIFY(inner->slaves().isEmpty());
        QCOMPARE(g_alive.load(), 2);
        tree_free(node);
    }

    // Hands a loader's devices to a manager that already has serial 90. The managed 90 stays and
    // the loaded one is destroyed, while 91 arrives together with its slave 92 on port 4. That
    // leaves three live objects: 90, 91 and 92.
    void addLoadedDevices()
    {
        DeviceManager m;
        QVERIFY(m.createDevice(kPlainType, 90, {}));
        tree_node* a = parse("dev={\n type=test-plain\n serial=90\n}\n");
        tree_node* b = parse(
            "dev={\n type=test-master\n serial=91\n slaves={\n  slave={\n   port=4\n   dev={\n"
            "    type=test-plain\n    serial=92\n   }\n  }\n }\n}\n");
        DeviceTreeLoader loader;
        QString error;
        QVERIFY(loader.loadDevice(a, error));
        QVERIFY(loader.loadDevice(b, error));
        QSignalSpy appended(&m, &DeviceManagerBase::deviceAppended);
        QSignalSpy slaveAppended(&m, &DeviceManagerBase::slaveDeviceAppended);
        QSignalSpy changed(&m, &DeviceManagerBase::deviceNameChanged);
        m.addLoadedDevices(loader);
        // The loader owned these devices, so it must be empty afterwards; a leftover entry would
        // mean two owners for one device.
        QVERIFY(loader.devices().isEmpty());
        QCOMPARE(appended.count(), 1);  // 90 was managed already: that one is destroyed
        QCOMPARE(slaveAppended.count(), 1);
        QCOMPARE(slaveAppended.at(0).at(2).toUInt(), 4u);
        QCOMPARE(g_alive.load(), 3);
        // The slave's signals reach the manager.
        DeviceLocker lease(&m, 91);
        lease.device()->slaves().value(4)->setAlias(QStringLiteral("x"));
        lease.unlock();
        QVERIFY(changed.count() >= 1);
        tree_free(a);
        tree_free(b);
    }
};

// The macro creates a QCoreApplication, which the waiting macros above need for their event loop,
// and asks for no display. The moc include after it is needed because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDeviceManager)
#include "test_device_manager.moc"
