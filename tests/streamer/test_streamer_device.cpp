// The 10-input streamer as a device kind: identity, pages, action dispatch, the firmware types
// and the programme-list page's answers.
#include <QtTest>

#include <QAction>

#include <memory>

#include "core/error_codes.h"
#include "core/exception.h"
#include "core/service/svc_model.h"
#include "core/tree_text.h"
#include "device/firmware/firmware_file.h"
#include "device/model/device_factory.h"
#include "device/model/device_page_makers.h"
#include "device/widgets/device_page.h"
#include "output/remapping_settings.h"
#include "output/tree/streamer_output_items.h"
#include "streamer/device/services_actions.h"
#include "streamer/device/streamer10asi.h"
#include "streamer/device/streamer_firmware_updater.h"
#include "streamer/pages/streamer10_services_page.h"
#include "streamer/pages/streamer_pages.h"
#include "streamer/streamer_creators.h"
#include "streamer/tree/streamer_epg_services_interface.h"
#include "streamer/tree/streamer_output_tree.h"
#include "support/box_script.h"
#include "support/modal_driver.h"
#include "streamer_fixtures.h"

using namespace StreamerTest;
using Streaming::ReadServicesAction;
using Streaming::Streamer10Asi;
using Streaming::WriteServicesAction;
using StreamingUi::Streamer10ServicesPage;

namespace {

// An action whose class the streamer does not know. The type is chosen by the test, so a matching
// type such as Write or KeepInMemory can be paired with the wrong class, which shows that the
// device looks at the class as well.
class OtherAction : public DeviceAction
{
public:
    explicit OtherAction(int type) : DeviceAction(type) {}
    const char* name() const override { return "some_other_action"; }
};

// Minimal page for the network slot. Its key and title are fixed here, so pages() can recognise it
// among the streamer's own pages.
class NetPage : public DevicePage
{
public:
    using DevicePage::DevicePage;
    const char* key() const override { return "netconfig_page"; }
    QString title() const override { return QStringLiteral("net"); }
};

// Has the signature that DevicePageMakers expects. initTestCase() registers it under
// DevicePageKey::Network, and createPages() then delivers a NetPage in that place.
DevicePage* makeNetPage(Device* device, QWidget* parent)
{
    return new NetPage(device, parent);
}

}  // namespace

class TestStreamerDevice : public QObject
{
    Q_OBJECT

    std::unique_ptr<Streamer10Asi> m_device;

private Q_SLOTS:
    void initTestCase()
    {
        // init() asks the factory for kType before each test, so the creators have to be
        // registered here, once, before the first test runs.
        registerProtocols();
        registerStreamerCreators();
        DevicePageMakers::registerMaker(DevicePageKey::Network, &makeNetPage);
    }
    // Each test gets a new device, so settings stored by one test, such as out_services or scan_9,
    // do not reach the next. The cast is unchecked and relies on the creator for kType building a
    // Streamer10Asi. The new device is created before reset() deletes the previous one.
    void init() { m_device.reset(static_cast<Streamer10Asi*>(DeviceFactory::instance().create(kType, 77))); }

    void identity()
    {
        const DeviceCreator* creator = DeviceFactory::instance().creator(kType);
        QVERIFY(creator);
        QCOMPARE(QByteArray(creator->typeId()), QByteArray("streamer10asi"));
        QCOMPARE(creator->typeName(), QStringLiteral("Стример 10-входовый"));
        // The IO types are asked twice, from the creator and from the device itself, because the
        // two answers have to agree: tcp and nothing else.
        QCOMPARE(creator->ioInfo()->ioTypes(), DeviceIoInfo::TypeSet{QStringLiteral("tcp")});
        QCOMPARE(m_device->createIoInfo()->ioTypes(), DeviceIoInfo::TypeSet{QStringLiteral("tcp")});
        QVERIFY(m_device->isConnectable());
        QVERIFY(!m_device->canBeSlave());
        QVERIFY(!m_device->canBeMaster());
        QCOMPARE(Streamer10Asi::supportedProtocols(), (QList<int>{1, 4}));
        QVERIFY(qobject_cast<Streaming::Streamer*>(m_device.get()));
    }

    void pages()
    {
        QWidget parent;
        const QList<DevicePage*> pages = m_device->createPages(&parent);
        QStringList keys;
        QStringList titles;
        for (DevicePage* p : pages) {
            keys << QString::fromLatin1(p->key());
            titles << p->title();
        }
        // The order of the pages is part of the expectation. The third key is that of NetPage, so
        // this also proves that the registered maker was used.
        QCOMPARE(keys, (QStringList{"services_page", "streamer_common_page", "netconfig_page",
                                    "streamer_network_page", "streamer_upload_page"}));
        // Index 2 is left out of the title checks because that title belongs to the test's own
        // NetPage. mid(0, 2) covers indexes 0 and 1, and index 3 is the streamer's data port page.
        QCOMPARE(titles.mid(0, 2), (QStringList{"Список программ", "Общие настройки"}));
        QCOMPARE(titles.at(3), QStringLiteral("Сетевые настройки (порт данных)"));
        // The pages are deleted while the parent widget still exists. Deleting a child widget
        // removes it from its parent, so the parent does not delete it a second time.
        qDeleteAll(pages);
    }

    void dispatch()
    {
        StreamingUi::Streamer10OutputTree tree(m_device.get());
        // A write action asked as a read is nobody's.
        WriteServicesAction asRead(DeviceAction::Poll, &tree, 0);
        QCOMPARE(m_device->runAction(&asRead), int(hek_err::ACTION_NOT_HANDLED));
        // The type is one that the streamer handles, but the class is foreign, so the answer has
        // to be the same ACTION_NOT_HANDLED.
        OtherAction other(DeviceAction::Write);
        QCOMPARE(m_device->runAction(&other), int(hek_err::ACTION_NOT_HANDLED));
        // The opposite mismatch: a read action that carries the Write type. Class and type must
        // both fit before the device runs anything.
        ReadServicesAction asWrite(DeviceAction::Write, &tree);
        QCOMPARE(m_device->runAction(&asWrite), int(hek_err::ACTION_NOT_HANDLED));
        // The name follows the class and not the type: asRead has the Poll type and still reports
        // the write action's name.
        QCOMPARE(QByteArray(asRead.name()), QByteArray("streamer_write_services_action"));
        QCOMPARE(QByteArray(asWrite.name()), QByteArray("streamer_read_services_action"));
    }

    void keepInMemory()
    {
        StreamingUi::Streamer10OutputTree tree(m_device.get());
        addStream(tree.ensureRootItem(), QStringLiteral("A"));
        OtherAction other(DeviceAction::KeepInMemory);
        // A false result means that the device did not take the action. The type is right, but the
        // class is foreign, so out_services must stay absent even though the tree already holds a
        // stream.
        QVERIFY(!m_device->actionFinished(&other, false));
        QVERIFY(!m_device->copySettingsNode("out_services"));
        WriteServicesAction keep(DeviceAction::KeepInMemory, &tree, 1);
        QVERIFY(m_device->actionFinished(&keep, false));
        // copySettingsNode() hands out a copy that the caller releases with tree_free(), or null
        // when the device has no node of that name.
        tree_node* stored = m_device->copySettingsNode("out_services");
        QVERIFY(stored);
        QCOMPARE(QByteArray(tree_node_name(tree_node_child(stored))), QByteArray("streams"));
        tree_free(stored);
        // An empty tree removes the stored list.
        tree.clear();
        // The same action object is finished a second time. It refers to the tree and not to a
        // snapshot, so it now finds the tree empty.
        QVERIFY(m_device->actionFinished(&keep, false));
        QVERIFY(!m_device->copySettingsNode("out_services"));
    }

    // Acceptance is wider than equality with the streamer's own kind 193: 129 and 257 pass too,
    // while 194, right next to 193, does not.
    void firmwareTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("193") << 193 << true;
        QTest::newRow("129") << 129 << true;
        QTest::newRow("257") << 257 << true;
        QTest::newRow("194") << 194 << false;
        QTest::newRow("65") << 65 << false;
    }
    void firmwareTypes()
    {
        QFETCH(int, type);
        QTEST(Streaming::StreamerFirmwareUpdater::accepts(type), "accepted");
        // Only the 194 row goes on to a real update(). An accepted type would get past the type
        // check, and there is no connected device behind this test.
        if (type == 194) {
            // Refused before any connection: the device is not even known to a manager.
            auto updater = m_device->createFirmwareUpdater();
            QVERIFY(qobject_cast<Streaming::StreamerFirmwareUpdater*>(updater.data()));
            FirmwareFile file;
            file.hardwareType = 194;
            file.data = QByteArray(300, '\0');
            // Both the text and the code of the exception are checked, so a failure for another
            // reason, such as a missing connection, would not pass for the refusal of the type.
            try {
                updater->update(file);
                QFAIL("accepted");
            } catch (const CodeException& e) {
                QCOMPARE(e.message(), QStringLiteral("Прошивка данного устройства не поддерживается"));
                QCOMPARE(e.code, int(hek_err::BAD_ARGUMENT));
            }
        }
    }

    // No file name has been entered on the new page, so readReport() must stop at the prompt.
    // Comparing the whole list of texts also proves that exactly one box was shown.
    void emptyReportName()
    {
        StreamingUi::StreamerFirmwarePage page(m_device.get());
        // The script has to exist before readReport(), which shows its box during the call.
        TestSupport::BoxScript boxes;
        page.readReport();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Введите имя файла")});
    }

    // Even straight after construction, without any load, the page must report no change and let
    // the user leave.
    void commonPageNeverChanged()
    {
        StreamingUi::StreamerCommonPage page(m_device.get());
        QVERIFY(!page.isChanged());
        QVERIFY(page.canLeave());
    }

    // ---- The programme-list page ----

    void pageLoadIsNotAChange()
    {
        StreamingUi::Streamer10OutputTree tree(m_device.get());
        addStream(tree.ensureRootItem(), QStringLiteral("stored"));
        // The stream gets to the page only through the device's settings: this tree is separate
        // from the one that the page fills in loadFromModel().
        QCOMPARE(m_device->putSettingsNode(tree.saveToNode(false)), 0);
        Streamer10ServicesPage page(m_device.get());
        page.loadFromModel();
        // Loading adds items to the page's tree, and those insertions must not count as the user's
        // edits.
        QVERIFY(!page.isChanged());
        QCOMPARE(page.streamerTree()->rootItem()->outputStreams().size(), 1);
        QCOMPARE(page.streamerTree()->rootItem()->outputStreams().first()->title(), QStringLiteral("stored"));
    }

    // The action type picks the class: Poll gives a read action, while Write, WriteOnLeave and
    // KeepInMemory all give a write action. The latter carries a refusal code, which is 0 for the
    // valid stream A. The caller owns each returned action.
    void pageActions()
    {
        Streamer10ServicesPage page(m_device.get());
        addStream(page.streamerTree()->ensureRootItem(), QStringLiteral("A"));
        QString error;
        std::unique_ptr<DeviceAction> read(page.createAction(DeviceAction::Poll, &error, nullptr));
        QVERIFY(dynamic_cast<ReadServicesAction*>(read.get()));
        std::unique_ptr<DeviceAction> write(page.createAction(DeviceAction::Write, &error, nullptr));
        auto* w = dynamic_cast<WriteServicesAction*>(write.get());
        QVERIFY(w);
        QCOMPARE(w->refusal(), 0);
        // An unconfigured stream: the leave-time write carries the check's code.
        addStream(page.streamerTree()->rootItem(), QStringLiteral("B"), 1, false, true, false);
        std::unique_ptr<DeviceAction> leave(page.createAction(DeviceAction::WriteOnLeave, &error, nullptr));
        QCOMPARE(dynamic_cast<WriteServicesAction*>(leave.get())->refusal(), 13);
        std::unique_ptr<DeviceAction> keep(page.createAction(DeviceAction::KeepInMemory, &error, nullptr));
        // The tree still holds the faulty stream B, but keeping in memory reports 1 where the
        // write on leaving reports the check's own code 13.
        QCOMPARE(dynamic_cast<WriteServicesAction*>(keep.get())->refusal(), 1);
        std::unique_ptr<Epg::EpgServicesInterfaceBase> epg(page.epgServicesInterface());
        auto* streamerEpg = dynamic_cast<Epg::StreamerEpgServicesInterface*>(epg.get());
        QVERIFY(streamerEpg);
        // The cast to the base class gives both sides of QCOMPARE one pointer type. Equal pointers
        // mean that the interface works on the page's live tree and not on a copy.
        QCOMPARE(static_cast<StreamingUi::StreamerOutputTree*>(page.streamerTree()), streamerEpg->tree());
        // The map starts with a foreign entry, key 7, to show that outputs() replaces the content.
        // No updateOutputs() has run yet, so the result is empty although the tree has two
        // streams.
        QMap<quint32, QString> outputs{{7, QStringLiteral("stale")}};
        streamerEpg->outputs(outputs);
        QVERIFY(outputs.isEmpty());
    }

    void sortIcon_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("icon");
        QTest::newRow("ru") << "ru" << "sort_action";
        QTest::newRow("en") << "en" << "sort_eng_action";
        // A language that is neither ru nor en falls to the English icon, so ru is the special
        // case.
        QTest::newRow("uk") << "uk" << "sort_eng_action";
    }
    void sortIcon()
    {
        QFETCH(QString, language);
        QTEST(Streamer10ServicesPage::sortIconName(language), "icon");
        QString bound = language == "ru" ? QString() : language;
        application_language_bind(&bound);
        QTEST(Streamer10ServicesPage::sortIconName(application_language()), "icon");
        // The address of a local string was bound above, so the binding is reset to null once the
        // test is done with it.
        application_language_bind(nullptr);
    }

    // Inputs count from 0, so 9 is the last of ten and 10 is out of range. The first is stored as
    // scan_9, the second leaves no node, and a null list removes what was stored.
    void scansStoredByInput()
    {
        Streamer10ServicesPage page(m_device.get());
        svc_list* list = svc_list_new(1, 1, nullptr);
        page.setInputServices(9, list);
        page.setInputServices(10, list);
        // The list stays the caller's: it was passed twice, is freed here, and scan_9 is read only
        // afterwards.
        svc_list_free(list);
        tree_node* scan = m_device->copySettingsNode("scan_9");
        QVERIFY(scan);
        tree_free(scan);
        QVERIFY(!m_device->copySettingsNode("scan_10"));
        page.setInputServices(9, nullptr);
        QVERIFY(!m_device->copySettingsNode("scan_9"));
    }

    void remapWithoutStreamsDoesNothing()
    {
        Streamer10ServicesPage page(m_device.get());
        bool opened = false;
        // The watcher closes a dialog if one does open, so a failure shows up as opened == true
        // instead of a test that hangs in a modal loop.
        auto watch = TestSupport::whenModal<QDialog>([&](QDialog* d) {
            opened = true;
            d->reject();
        }, 300);
        // Two cases of nothing to remap: first a page on which no stream has been added, then a
        // stream that has no programmes.
        page.remapAllStreams();
        OutputStreamItem* empty = addStream(page.streamerTree()->ensureRootItem(), QStringLiteral("A"));
        page.remapSingleStream(empty);
        // The event loop runs for a moment so that a dialog opened late would still be noticed.
        QTest::qWait(50);
        QVERIFY(!opened);
    }

    void remapCountsBox()
    {
        Streamer10ServicesPage page(m_device.get());
        OutputStreamItem* s = addStream(page.streamerTree()->ensureRootItem(), QStringLiteral("A"));
        addEs(addProgramme(s, 1, 0, 0x100), 0, 0x101, 0x101);
        // The watcher is set up before remapSingleStream(), because the modal dialog blocks that
        // call until something accepts it.
        auto accept = TestSupport::whenModal<QDialog>([](QDialog* d) { d->accept(); });
        TestSupport::BoxScript boxes;
        page.remapSingleStream(s);
        QVERIFY(*accept);
        // Programme number 1 and the PIDs 0x100 and 0x101 do not collide, so both counts are 0,
        // and the box is shown all the same.
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Переназначено номеров программ: 0\nПереназначено PID-ов: 0")});
    }

    void fixOfFecCode()
    {
        Streamer10ServicesPage page(m_device.get());
        StreamerOutputItem* root = page.streamerTree()->ensureRootItem();
        // Two streams with the same settings together give code 12.
        addStream(root, QStringLiteral("a"), 4, true);
        addStream(root, QStringLiteral("b"), 4, true);
        QString error;
        ServicesCheck check = page.checkServices(&error);
        QCOMPARE(check.code, 12);
        auto cancel = TestSupport::whenModal<QDialog>([](QDialog* d) { d->reject(); });
        page.fixServices(check);
        QVERIFY(*cancel);
        // The dialog was rejected, and yet the check comes back with 0: clearing code 12 does not
        // depend on accepting that dialog. The error text is optional here, hence the null.
        QCOMPARE(page.checkServices(nullptr).code, 0);
    }
};

QTEST_MAIN(TestStreamerDevice)
#include "test_streamer_device.moc"
