// The two control boards: identity, connection offer, pages, the action dispatch, the slave
// update after a master-configuration write and the firmware updater's first check.

#include <QDialog>
#include <QtTest>

#include <memory>

#include "core/error_codes.h"
#include "core/exception.h"
#include "core/tree_text.h"
#include "device/firmware/firmware_file.h"
#include "device/model/device_manager.h"
#include "device/model/device_page_makers.h"
#include "device/model/master_config_action.h"
#include "device/model/slave_record.h"
#include "device/widgets/device_firmware_page.h"
#include "device/widgets/slave_device_search_action.h"
#include "oem/control/control_board.h"
#include "oem/oem_creators.h"
#include "support/modal_driver.h"

namespace {

// Stands in for the shell's pages, which live above this library.
class KeyedPage : public DevicePage
{
public:
    // Only the pointer is kept, so the key must outlive the page. The makers below pass string
    // literals, which last for the whole run.
    KeyedPage(const char* key, Device* device, QWidget* parent) : DevicePage(device, parent), m_key(key) {}
    const char* key() const override { return m_key; }

private:
    const char* m_key;
};

// Both makers have the signature that registerMaker() takes. The keys they hand over are the ones
// pages() later expects at positions 0 and 1.
DevicePage* makeNetworkPage(Device* d, QWidget* p) { return new KeyedPage("net_settings_page", d, p); }
DevicePage* makeMasterPage(Device* d, QWidget* p) { return new KeyedPage("master_page", d, p); }

// Its type is Poll, yet its class is one made up here. In dispatch() it shows that a familiar type
// number is not enough for the board to run an action.
class ForeignPoll : public DeviceAction
{
public:
    ForeignPoll() : DeviceAction(Poll) {}
    const char* name() const override { return "foreign"; }
};

// Real search behaviour under an unrelated name. If the board picked its handler by name(),
// dispatch() would get ACTION_NOT_HANDLED instead of a dialog.
class RenamedSearch : public SlaveDeviceSearchAction
{
public:
    using SlaveDeviceSearchAction::SlaveDeviceSearchAction;
    const char* name() const override { return "any-name"; }
};

// Proves that the type check let the file through: the V2 procedure opens the session first.
class ProbeUpdater : public Control::ControlBoardUpdater
{
public:
    using ControlBoardUpdater::ControlBoardUpdater;

protected:
    // Throws before any session exists, so no connection is attempted. The code 4242 serves as a
    // marker: seeing it in updater_first_check() means update() got past the type check and
    // reached this call.
    QSharedPointer<DeviceCommandProcessor> openProtocol() override
    {
        throw CodeException(QStringLiteral("session"), 4242);
    }
};

// The body is zero bytes, sized as header plus check field plus 16 more, so the file is longer
// than its fixed parts. Just the hardware type differs between the rows that use it.
FirmwareFile firmwareOf(uint32_t type)
{
    FirmwareFile f;
    f.hardwareType = type;
    f.data = QByteArray(FirmwareFile::HeaderSize + FirmwareFile::CheckSize + 16, '\0');
    return f;
}

// Values in ioParams are strings, hence the conversion of the port number. Callers pass the same
// port that they use as the key in SlaveConfig.
SlaveRecord menuBoard(int type, int port)
{
    SlaveRecord r;
    r.type = type;
    r.ioParams = {{"io_type", "rs232_brd"}, {"port", QString::number(port)}, {"rate", "115200"}};
    return r;
}

}  // namespace

class TestControlBoard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once, ahead of the first test. Without the creators the factory lookups below find no
    // board, and without the two makers pages() would miss its first two keys. The firmware page
    // needs no maker from here.
    void initTestCase()
    {
        registerOemCreators();
        DevicePageMakers::registerMaker(DevicePageKey::Network, makeNetworkPage);
        DevicePageMakers::registerMaker(DevicePageKey::Master, makeMasterPage);
    }

    // Both kinds go through the same checks and differ in type number, key, name and port count,
    // such as 385 with 6 ports and 386 with 16.
    void identity_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("ports");
        QTest::newRow("6 ports") << 385 << QByteArray("control_brd")
                                 << QString::fromUtf8("Плата управления 6-портовая") << 6;
        QTest::newRow("16 ports") << 386 << QByteArray("control_brd16")
                                  << QString::fromUtf8("Плата управления 16-портовая") << 16;
    }
    void identity()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, key);
        QFETCH(QString, name);
        QFETCH(int, ports);
        // The creator is asked first and the device it makes second, because both report the key,
        // the name and the master and slave roles, and the two answers have to match.
        DeviceCreator* creator = DeviceFactory::instance().creator(type);
        QVERIFY(creator);
        QCOMPARE(QByteArray(creator->typeId()), key);
        QCOMPARE(creator->typeName(), name);
        QVERIFY(creator->canBeMaster());
        QVERIFY(!creator->canBeSlave());
        std::unique_ptr<Device> board(DeviceFactory::instance().create(type, 77));
        QVERIFY(qobject_cast<Control::ControlBoard*>(board.get()));
        QCOMPARE(QByteArray(board->typeId()), key);
        QCOMPARE(board->typeName(), name);
        QCOMPARE(board->slavePortCount(), ports);
        QCOMPARE(board->isConnectable(), true);
        QCOMPARE(board->canBeSlave(), false);
        QCOMPARE(board->canBeMaster(), true);
        // The board itself is reached over tcp, while the slaves behind it use rs232_brd. The
        // empty slave set fits canBeSlave() being false.
        const auto io = board->createIoInfo();
        QCOMPARE(io->ioTypes(), DeviceIoInfo::TypeSet{"tcp"});
        QCOMPARE(io->masterIoTypes(), DeviceIoInfo::TypeSet{"rs232_brd"});
        QVERIFY(io->slaveIoTypes().isEmpty());
        QVERIFY(io->defaultIoParams("tcp").isEmpty());
        // One description shared by both kinds and their creators.
        QCOMPARE(io.data(), DeviceFactory::instance().creator(385)->ioInfo().data());
    }

    void pages()
    {
        std::unique_ptr<Device> board(DeviceFactory::instance().create(386, 78));
        // Declared after the board and therefore destroyed before it, so pages that are its
        // children go while their device still exists.
        QWidget parent;
        const QList<DevicePage*> pages = board->createPages(&parent);
        QStringList keys;
        for (DevicePage* p : pages)
            keys << QString::fromLatin1(p->key());
        // Order counts as well as content: the next check takes index 2 for the firmware page.
        QCOMPARE(keys, (QStringList{"net_settings_page", "master_page", "devpage_load_base"}));
        QVERIFY(qobject_cast<DeviceFirmwarePage2*>(pages.at(2)));
    }

    void dispatch()
    {
        std::unique_ptr<Device> board(DeviceFactory::instance().create(385, 79));
        ForeignPoll poll;
        QCOMPARE(board->runAction(&poll), int(hek_err::ACTION_NOT_HANDLED));
        // The opposite mismatch to ForeignPoll: a master-configuration write whose type is changed
        // to SearchSlaves. The board must refuse it rather than treat it as a search object.
        DeviceMasterConfigWriteAction write(6, {});
        write.setType(DeviceAction::SearchSlaves);
        QCOMPARE(board->runAction(&write), int(hek_err::ACTION_NOT_HANDLED));
        // The search runs whatever the action's name: here its dialog is closed at once.
        RenamedSearch search(79, {0, 1});
        // Has to be armed before runAction(), which does not return while its modal dialog is
        // open. Checking the flag afterwards proves that a dialog really appeared, so the
        // cancelled result did not come from an early exit.
        auto closer = TestSupport::whenModal<QDialog>([](QDialog* d) { d->reject(); });
        QCOMPARE(board->runAction(&search), int(hek_err::ACTION_CANCELLED));
        QVERIFY(*closer);
    }

    void slaves_after_write_only()
    {
        DeviceManager manager;
        QVERIFY(manager.createDevice(385, 80, {}));
        // Declared after the manager, so the lease is given up before the manager goes away.
        DeviceLocker lease(&manager, 80);
        Device* board = lease.device();
        QVERIFY(board);
        // Ports 1 and 3 leave a gap on purpose for the checks below: slaves are keyed by port, not
        // numbered in sequence.
        const SlaveConfig config{{1, menuBoard(577, 1)}, {3, menuBoard(769, 3)}};
        DeviceMasterConfigReadAction read;
        // A read reports false and leaves the slave list empty even though it succeeded. Only the
        // write below makes slaves.
        QVERIFY(!board->actionFinished(&read, true));
        QVERIFY(board->slaves().isEmpty());
        DeviceMasterConfigWriteAction write(6, config);
        // Kept also when the board did not take it.
        QVERIFY(board->actionFinished(&write, false));
        QCOMPARE(board->slaves().keys(), (QList<int>{1, 3}));
        QCOMPARE(board->slaves().value(1)->hardwareType(), 577);
        QCOMPARE(board->slaves().value(3)->hardwareType(), 769);
        // The caller receives a node of its own and must free it with tree_free().
        tree_node* stored = board->copySettingsNode("slaves");
        QVERIFY(stored);
        tree_free(stored);
        // An empty configuration removes the earlier slaves and their stored node too. The second
        // lookup then gives null, which leaves nothing to free.
        DeviceMasterConfigWriteAction none(6, {});
        QVERIFY(board->actionFinished(&none, true));
        QVERIFY(board->slaves().isEmpty());
        stored = board->copySettingsNode("slaves");
        QVERIFY(!stored);
    }

    // Code 4242 marks a file that passed the type check. Either control board takes firmware of
    // either control type, so 386 on 385 passes, while 705 and 641 stop with BAD_ARGUMENT before
    // the session is opened.
    void updater_first_check_data()
    {
        QTest::addColumn<int>("board");
        QTest::addColumn<int>("file");
        QTest::addColumn<int>("code");
        QTest::newRow("385 on 385") << 385 << 385 << 4242;
        QTest::newRow("386 on 385") << 385 << 386 << 4242;
        QTest::newRow("385 on 386") << 386 << 385 << 4242;
        QTest::newRow("705 refused") << 385 << 705 << int(hek_err::BAD_ARGUMENT);
        QTest::newRow("641 refused") << 386 << 641 << int(hek_err::BAD_ARGUMENT);
    }
    void updater_first_check()
    {
        QFETCH(int, board);
        QFETCH(int, file);
        QFETCH(int, code);
        std::unique_ptr<Device> device(DeviceFactory::instance().create(board, 81));
        // Confirms that the board hands out the class ProbeUpdater derives from, so what the probe
        // shows about the check holds for the board's own updater.
        QVERIFY(dynamic_cast<Control::ControlBoardUpdater*>(device->createFirmwareUpdater().data()));
        ProbeUpdater updater(device.get());
        try {
            updater.update(firmwareOf(uint32_t(file)));
            // Covers a normal return from update(), which would otherwise end the test without
            // comparing a code.
            QFAIL("no exception");
        } catch (const CodeException& e) {
            QCOMPARE(e.code, code);
            // Just the refused rows carry this text; in the others the exception is the probe's
            // own, with the message "session".
            if (code == hek_err::BAD_ARGUMENT)
                QCOMPARE(e.message(), QString::fromUtf8("Прошивка данного устройства не поддерживается"));
        }
    }
};

// Provides the QApplication that the widgets and the modal dialog in these tests cannot do
// without.
QTEST_MAIN(TestControlBoard)
#include "test_control_board.moc"
