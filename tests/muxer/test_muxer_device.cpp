// Both multiplexer generations as device kinds: identity, tabs, the action dispatch and what
// actionFinished stores, without a device on the other end.

#include <QtTest>

#include <memory>

#include "support/box_script.h"
#include "support/svc_fixtures.h"

#include "core/error_codes.h"
#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "core/tree_text.h"
#include "device/model/control_port_config_action.h"
#include "device/model/device_page_makers.h"
#include "device/widgets/device_page.h"
#include "muxer/device/tmuxer_services_action.h"
#include "muxer/device/tmuxer_settings.h"
#include "muxer/tmuxer.h"

namespace {

// Registered under the network key, this page gives tabs() a known title, "net", to find at its
// place among the muxer's own pages.
class NetPage : public DevicePage
{
public:
    using DevicePage::DevicePage;
    const char* key() const override { return DevicePageKey::Network; }
    QString title() const override { return QStringLiteral("net"); }
};

DevicePage* makeNetPage(Device* device, QWidget* parent)
{
    return new NetPage(device, parent);
}

// The base's network action reaches the runner; its code tells it came through.
constexpr int kNetRunnerCode = 77;
class NetRunner : public Device::NetConfigRunner
{
public:
    // Read and write return the marker code while the combined calls return 0, so dispatch() would
    // notice a network action that ended up in the combined path.
    int read(Device*, DeviceAction*) override { return kNetRunnerCode; }
    int write(Device*, DeviceAction*) override { return kNetRunnerCode; }
    int readCombined(Device*, DeviceAction*) override { return 0; }
    int writeCombined(Device*, DeviceAction*) override { return 0; }
};

// Its name belongs to neither of the muxer's two actions nor to the network one, so the device has
// to turn it down by name, even with type 64, which it accepts for its own actions.
class ForeignAction : public DeviceAction
{
public:
    using DeviceAction::DeviceAction;
    const char* name() const override { return "streamer_services_action"; }
};

std::unique_ptr<DeviceAction> makeAction(const QByteArray& name, int type)
{
    if (name == tmuxer_settings::kName)
        return std::make_unique<tmuxer_settings>(type);
    if (name == tmuxer_services_action::kName) {
        auto a = std::make_unique<tmuxer_services_action>(type);
        // A write with an empty payload is refused with BAD_ARGUMENT before any connection
        // attempt. The dummy byte gets the action past that check, so the 128 row of dispatch()
        // can see NO_CONNECTION.
        a->setPayload("x");
        return a;
    }
    if (name == ControlPortConfigAction::kName)
        return std::make_unique<ControlPortConfigAction>(type);
    // Any name not matched above ends here, and the object then reports its own fixed name
    // whatever was asked for.
    return std::make_unique<ForeignAction>(type);
}

// Ownership passes from the base pointer to the tmuxer pointer. A device of another class would
// make the cast null, which identity() tests for both types.
std::unique_ptr<tmuxer> newMuxer(int type = 65)
{
    std::unique_ptr<Device> d(DeviceFactory::instance().create(type, 4711));
    return std::unique_ptr<tmuxer>(qobject_cast<tmuxer*>(d.release()));
}

}  // namespace

class TestMuxerDevice : public QObject
{
    Q_OBJECT
    NetRunner runner;

private Q_SLOTS:
    void initTestCase()
    {
        // The creators must be registered before the first newMuxer(), which gets its device from
        // the factory. The runner is a member of the test object, so the pointer stays valid while
        // the tests run.
        registerMuxerCreators();
        DevicePageMakers::registerMaker(DevicePageKey::Network, &makeNetPage);
        Device::setNetConfigRunner(&runner);
    }

    void identity_data();
    void identity();
    void tabs();
    void dispatch_data();
    void dispatch();
    void emptyWriteNeedsNoConnection();
    void finished_data();
    void finished();
    void servicesOfEmptyPayload();
    void scanLists();
};

void TestMuxerDevice::identity_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("65") << 65 << QByteArray("muxer8asi_base");
    QTest::newRow("66") << 66 << QByteArray("muxer8asi_v2");
}

void TestMuxerDevice::identity()
{
    QFETCH(int, type);
    QFETCH(QByteArray, key);
    const DeviceCreator* creator = DeviceFactory::instance().creator(type);
    QVERIFY(creator);
    QCOMPARE(QByteArray(creator->typeId()), key);
    QCOMPARE(creator->typeName(), QString::fromUtf8("Мультиплексор 8-ASI"));
    QCOMPARE(creator->ioInfo()->ioTypes(), DeviceIoInfo::TypeSet{QStringLiteral("tcp")});
    QCOMPARE(creator->hasSerialNumber(), true);
    QCOMPARE(creator->canBeSlave(), false);
    QCOMPARE(creator->canBeMaster(), false);
    std::unique_ptr<tmuxer> device = newMuxer(type);
    QVERIFY(device);
    // The key and name are checked on the creator and again on the device, since the two report
    // them through separate methods that have to agree.
    QCOMPARE(QByteArray(device->typeId()), key);
    QCOMPARE(device->typeName(), creator->typeName());
    QCOMPARE(device->isConnectable(), true);
    QCOMPARE(device->canBeSlave(), false);
    QCOMPARE(device->canBeMaster(), false);
}

void TestMuxerDevice::tabs()
{
    for (int type : {65, 66}) {
        std::unique_ptr<tmuxer> device = newMuxer(type);
        // Declared after the device and so destroyed before it: pages parented to this widget go
        // while their device still exists.
        QWidget parent;
        const QList<DevicePage*> pages = device->createPages(&parent);
        QStringList titles;
        for (DevicePage* p : pages)
            titles << p->title();
        QCOMPARE(titles.mid(0, 4), (QStringList{QString::fromUtf8("Список программ"),
                                                QStringLiteral("EPG"),
                                                QString::fromUtf8("Общие настройки"),
                                                QStringLiteral("net")}));
        // Checked before the pages are indexed, because at() with an index past the end would
        // abort the test. The fifth page is then identified by its class name instead of its
        // title.
        QCOMPARE(pages.size(), 5);
        QCOMPARE(QByteArray(pages.at(0)->key()), QByteArray("muxer_services_page"));
        QCOMPARE(QByteArray(pages.at(4)->metaObject()->className()),
                 QByteArray("DeviceFirmwarePage"));
    }
}

void TestMuxerDevice::dispatch_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("code");
    // Handled muxer actions try to connect: no device manager, so no connection.
    const int none = hek_err::NO_CONNECTION;
    const int foreign = hek_err::ACTION_NOT_HANDLED;
    QTest::newRow("network 64") << QByteArray(ControlPortConfigAction::kName) << 64 << kNetRunnerCode;
    for (const char* name : {tmuxer_settings::kName, tmuxer_services_action::kName}) {
        // Both muxer actions know the types 64, 128 and 129. For these the run gets as far as
        // connecting, while 130 is refused earlier, so the two codes tell a known type from an
        // unknown one.
        for (int type : {64, 128, 129})
            QTest::addRow("%s %d", name, type) << QByteArray(name) << type << none;
        QTest::addRow("%s 130", name) << QByteArray(name) << 130 << foreign;
    }
    QTest::newRow("foreign 64") << QByteArray("streamer_services_action") << 64 << foreign;
}

void TestMuxerDevice::dispatch()
{
    QFETCH(QByteArray, name);
    QFETCH(int, type);
    QFETCH(int, code);
    std::unique_ptr<tmuxer> device = newMuxer();
    std::unique_ptr<DeviceAction> action = makeAction(name, type);
    TestSupport::BoxScript boxes;
    QCOMPARE(device->runAction(action.get()), code);
}

void TestMuxerDevice::emptyWriteNeedsNoConnection()
{
    std::unique_ptr<tmuxer> device = newMuxer();
    // A list that does not pack (no list at all) leaves the payload empty.
    tmuxer_services_action action(nullptr, 128);
    QVERIFY(action.payload().isEmpty());
    TestSupport::BoxScript boxes;
    // BAD_ARGUMENT instead of NO_CONNECTION shows that the payload is checked before the device
    // tries to connect. The empty box list shows that the refusal comes back as a code alone,
    // without a message to the user.
    QCOMPARE(device->runAction(&action), hek_err::BAD_ARGUMENT);
    QVERIFY(boxes.texts().isEmpty());
}

void TestMuxerDevice::finished_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<bool>("stored");
    // `taken` is the return value of actionFinished() and `stored` tells whether a settings node
    // appears. They differ for type 130: the action is recognized by its name, but nothing is
    // saved.
    QTest::newRow("settings 64") << QByteArray(tmuxer_settings::kName) << 64 << true << true;
    QTest::newRow("settings 129") << QByteArray(tmuxer_settings::kName) << 129 << true << true;
    QTest::newRow("settings 130") << QByteArray(tmuxer_settings::kName) << 130 << true << false;
    QTest::newRow("services 128") << QByteArray(tmuxer_services_action::kName) << 128 << true << true;
    QTest::newRow("services 130") << QByteArray(tmuxer_services_action::kName) << 130 << true << false;
    QTest::newRow("foreign") << QByteArray("streamer_services_action") << 64 << false << false;
}

void TestMuxerDevice::finished()
{
    QFETCH(QByteArray, name);
    QFETCH(int, type);
    QFETCH(bool, taken);
    QFETCH(bool, stored);
    std::unique_ptr<tmuxer> device = newMuxer();
    std::unique_ptr<DeviceAction> action;
    const char* node = nullptr;
    if (name == tmuxer_services_action::kName) {
        // The list is freed at the end of this block, before actionFinished() runs. That works
        // because the action packs its payload in the constructor and doesn't need the list
        // afterwards.
        std::unique_ptr<svc_list, SvcFixtures::ListDeleter> list(svc_list_new(3, 4, nullptr));
        action = std::make_unique<tmuxer_services_action>(list.get(), type);
        // Services are saved under a node name of their own, unlike the settings, which use the
        // name of the action.
        node = "out_services";
    } else {
        action = makeAction(name, type);
        node = tmuxer_settings::kName;
    }
    QCOMPARE(device->actionFinished(action.get(), true), taken);
    tree_node* copy = device->copySettingsNode(node);
    QCOMPARE(copy != nullptr, stored);
    // copySettingsNode() hands over a copy that the caller frees. In the rows where nothing was
    // stored the pointer is null here.
    tree_free(copy);
    // The applied flag changes nothing.
    QCOMPARE(device->actionFinished(action.get(), false), taken);
}

void TestMuxerDevice::servicesOfEmptyPayload()
{
    tmuxer_services_action action(64);
    // Even without a payload services() returns a list, owned by the caller, never null in the
    // cases here. It can't be told from a real empty list by itself; checkPayload() reports
    // whether something was loaded.
    std::unique_ptr<svc_list, SvcFixtures::ListDeleter> list(action.services());
    QVERIFY(list);
    // Unlike a device that keeps no list, nothing was read: no versions.
    QCOMPARE(int(list->pat_vn), 0);
    QCOMPARE(int(list->sdt_vn), 0);
    QVERIFY(!list->services);
    QString error;
    QVERIFY(!action.checkPayload(&error));
    QCOMPARE(error, QString::fromUtf8("Список программ не был загружен в устройство"));
    // Data that doesn't unpack gives the same empty list as no data, but checkPayload() has a
    // different message for it.
    action.setPayload("not a gzip member");
    QVERIFY(!action.checkPayload(&error));
    QCOMPARE(error, QString::fromUtf8("Ошибка при распаковке списка программ"));
    list.reset(action.services());
    QVERIFY(list);
    QCOMPARE(int(list->pat_vn), 0);
    QCOMPARE(int(list->sdt_vn), 0);
    QVERIFY(!list->services);

    std::unique_ptr<tmuxer> device = newMuxer(66);
    std::unique_ptr<svc_list, SvcFixtures::ListDeleter> fresh(device->loadOutputServices());
    QVERIFY(fresh);
    // A device with nothing stored starts its output list at version 1, whereas the list from an
    // empty action has version 0.
    QCOMPARE(int(fresh->pat_vn), 1);
    QCOMPARE(int(fresh->sdt_vn), 1);
    QVERIFY(!fresh->services);
}

void TestMuxerDevice::scanLists()
{
    std::unique_ptr<tmuxer> device = newMuxer();
    QVERIFY(!device->loadScanList(3));
    std::unique_ptr<svc_list, SvcFixtures::ListDeleter> list(svc_list_new(5, 6, nullptr));
    svc_list_append(&list->services, SvcFixtures::service(101, 0x100, 0x101, {}));
    // The device stores the content, not the pointer: `list` stays with the test and is stored
    // again under number 7 below. The number becomes part of the node name, so 3 is found as
    // "scan_3".
    device->storeScanList(3, list.get());
    tree_node* node = device->copySettingsNode("scan_3");
    QVERIFY(node);
    tree_free(node);
    std::unique_ptr<svc_list, SvcFixtures::ListDeleter> back(device->loadScanList(3));
    QVERIFY(back);
    QCOMPARE(int(back->pat_vn), 5);
    QCOMPARE(clist_count(back->services), 1);
    // Storing null under a number drops the list kept there, the same outcome as removeScanList()
    // has for number 7.
    device->storeScanList(3, nullptr);
    QVERIFY(!device->loadScanList(3));
    device->storeScanList(7, list.get());
    device->removeScanList(7);
    QVERIFY(!device->loadScanList(7));
}

QTEST_MAIN(TestMuxerDevice)
#include "test_muxer_device.moc"
