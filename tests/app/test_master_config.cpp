// The master configuration: the summary model, the page, and the read and write actions of a
// control board against the simulator (port user data framed with a CRC that Python's crcmod
// checks, gzip ".pcfg" files that Python's gzip reads).

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/devices/device_add_widget.h"
#include "app/master/device_master_config_page.h"
#include "app/master/device_master_summary.h"
#include "app/master/master_config_threads.h"
#include "app/startup/device_creator_table.h"
#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/tree_file.h"
#include "device/io/sleep.h"
#include "device/model/device.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "device/model/master_config_action.h"
#include "device/model/slave_record.h"
#include "device/textmenu/text_menu_string_source.h"
#include "device/widgets/device_search_dialog.h"
#include "gui_base/msgbox.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/tstandardbutton.h"
#include "support/devsim.h"
#include "support/modal_driver.h"
#include "support/pyrun.h"

using TestSupport::whenModal;

namespace {

constexpr quint32 kMasterSerial = 4321;
constexpr int kMasterType = 386;  // 16 ports on its page
constexpr int kTuner = 641;
constexpr int kFramed = 897;  // with a serial number

// The connection parameters of a board behind the control board. The values are text, the port
// too, so records compare equal only when the rate is spelled the same way.
IoParamMap brd(int port, const QString& rate = QStringLiteral("115200"))
{
    return {{"io_type", "rs232_brd"}, {"port", QString::number(port)}, {"rate", rate}};
}

// A record without a serial number: serial and hasSerial keep their defaults. The rate differs
// from the default of brd(), so a rate lost on the way through a slot would show up in the
// comparison.
SlaveRecord tuner(int port, quint8 group = 0, quint8 item = 0, const QString& rate = "9600")
{
    SlaveRecord r;
    r.type = kTuner;
    r.ioParams = brd(port, rate);
    r.group = group;
    r.item = item;
    return r;
}

// hasSerial is set together with serial. A number alone would not say that the device has one.
SlaveRecord framed(quint32 serial, int port)
{
    SlaveRecord r;
    r.type = kFramed;
    r.serial = serial;
    r.hasSerial = true;
    r.ioParams = brd(port);
    return r;
}

// Answers the program's message box that comes up ("yes" is also an error box's Ok), keeping
// its text and the name of its default button.
struct BoxAnswer
{
    QString text;
    QString defaultButton;
};

// Must be called before the action that brings up the box, because that action blocks until the
// box is closed. The returned watch turns true once a box was handled, and seen must live as long
// as the watch.
TestSupport::ModalWatch answerBox(BoxAnswer* seen, const QString& answer)
{
    return whenModal<MsgBox>([seen, answer](MsgBox* box) {
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("msgbox_text")))
            seen->text = label->text();
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->isDefault())
                seen->defaultButton = b->objectName();
        // If the box lacks the wanted button it is rejected, so a wrong expectation ends in a
        // failed check and not in a test that hangs.
        if (auto* b = box->findChild<QAbstractButton*>(QStringLiteral("msgbox_") + answer))
            b->click();
        else
            box->reject();
    });
}

class Sources : public TextMenuStringSource
{
public:
    explicit Sources(QMap<unsigned, QString> labels) : m_labels(std::move(labels)) {}
    QString label(unsigned int index) const override { return m_labels.value(index); }

private:
    QMap<unsigned, QString> m_labels;
};

}  // namespace

// The simulator is started once and shared by the tests, so init() puts its state back each time.
// The device manager, the board and the clock are made anew for each test.
class TestMasterConfig : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    std::unique_ptr<DeviceManager> manager;
    // Borrowed from the manager, which owns the device. It is valid from init() until cleanup()
    // resets the manager.
    Device* master = nullptr;
    std::unique_ptr<ScaledDeviceClock> clock;
    // Holds a plain pointer to the clock above, so it has to be reset first.
    std::unique_ptr<ScopedDeviceClock> clockScope;

    QJsonArray ports() { return sim.command({{"cmd", "port_state"}}).value("ports").toArray(); }
    // Asks the simulator anew on each call, so it shows what the board holds now. A port the
    // simulator does not list gives an empty array.
    QByteArray slot(int port)
    {
        return QByteArray::fromHex(
            ports().at(port).toObject().value("user_data").toString().toLatin1());
    }
    // Puts a block into the board behind the program's back, without a request that written()
    // would count. An empty block empties the slot.
    bool seed(int port, const QByteArray& block)
    {
        return sim.commandOk({{"cmd", "port"}, {"port", port}, {"user_data", QString(block.toHex())}});
    }
    // Ports that got a 710, in order.
    QList<int> written()
    {
        QList<int> out;
        // The first payload byte is the port. The log also holds requests the board refused, so a
        // failed write appears here as well.
        for (const QJsonValue& v : sim.requests()) {
            const QJsonObject r = v.toObject();
            if (r.value("code").toInt() == 710)
                out << QByteArray::fromHex(r.value("payload").toString().toLatin1()).at(0);
        }
        return out;
    }
    // The outputs are filled whatever the result is, so a caller has to check the code before it
    // relies on them.
    int runRead(SlaveConfig* config, int* portCount)
    {
        DeviceMasterConfigReadAction action;
        const int code = master->runAction(&action);
        *config = action.config();
        *portCount = action.portCount();
        return code;
    }
    // pagePorts is the port count of the page, which may be larger than what the board has.
    int runWrite(int pagePorts, const SlaveConfig& config)
    {
        DeviceMasterConfigWriteAction action(pagePorts, config);
        return master->runAction(&action);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The creators have to be there before init() makes the first device of type 386.
        registerDeviceCreators();
        MasterConfigRunner::install(&MasterConfigShellRunner::instance());
        TestSupport::DevSim::Options o;
        o.family = QStringLiteral("control");
        o.serial = kMasterSerial;
        o.hardwareType = kMasterType;
        o.udpPort = -1;
        QVERIFY2(sim.start(o), qPrintable(sim.lastError()));
    }
    void init()
    {
        // The count is raised to 16 so that data on any port from 0 to 15 can be cleared. It then
        // drops to 6, which leaves the board smaller than its 16-port page.
        QVERIFY(sim.commandOk({{"cmd", "port_count"}, {"count", 16}}));
        for (int p = 0; p < 16; ++p)
            QVERIFY(sim.commandOk({{"cmd", "port"}, {"port", p}, {"board", QJsonValue()},
                                   {"user_data", ""}, {"fail_user_data", false}, {"flush", true}}));
        QVERIFY(sim.commandOk({{"cmd", "port_count"}, {"count", 6}}));
        // Some tests shrink the block to 32 or 8 bytes, so the usual 64 is restored here.
        QVERIFY(sim.commandOk({{"cmd", "user_data_size"}, {"size", 64}}));
        // Comes after the setup commands, so the counts checked in a test begin at zero.
        QVERIFY(sim.resetCounts());
        manager = std::make_unique<DeviceManager>();
        QVERIFY(manager->createDevice(kMasterType, kMasterSerial,
                                      {{"io_type", "tcp"},
                                       {"host", sim.address().toString()},
                                       {"port", QString::number(sim.tcpPort())}}));
        // The lease ends with this function while the pointer stays in use. The manager keeps the
        // device alive.
        DeviceLocker lease(manager.get(), kMasterSerial);
        master = lease.device();
        QVERIFY(master);
        // This 16 comes with the device type, although the simulated board was just set to 6
        // ports. The tests on wide pages rest on that difference.
        QCOMPARE(master->slavePortCount(), 16);
        clock = std::make_unique<ScaledDeviceClock>(10);
        clockScope = std::make_unique<ScopedDeviceClock>(clock.get());
    }
    void cleanup()
    {
        // Runs in the reverse order of init(): the scope lets go of the clock before the clock is
        // deleted, and master is cleared before the manager deletes the device it points to.
        clockScope.reset();
        clock.reset();
        master = nullptr;
        manager.reset();
        // The registry is one object for the whole process, so what one test leaves in it would be
        // seen by the next.
        TextMenuStringSourceRegistry::instance().clear();
    }

    // ---- summary model ----

    void summary_model()
    {
        DeviceMasterSummaryModel model(8);
        // The signal carries a bool that tells whether the shown configuration differs from the
        // reference set by setDeviceConfig().
        QSignalSpy changed(&model, &DeviceMasterSummaryModel::configChanged);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Группа"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Устройство"));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(),
                 QString::fromUtf8("Серийный номер"));
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QString());
        // Rows count from 0 and their labels from 1, so row 4 is labelled 5.
        QCOMPARE(model.headerData(4, Qt::Vertical).toString(), QStringLiteral("5"));
        SlaveRecord empty;
        // Port 2 has a record that is empty, and port 9 lies outside a model of 8 ports.
        SlaveConfig config{{0, tuner(0, 2, 5)}, {1, framed(77, 1)}, {2, empty}, {9, tuner(9)}};
        model.setDeviceConfig(config);
        // Setting the reference is not a change by the user, so no signal comes.
        QCOMPARE(changed.size(), 0);
        // Port 9 is dropped. The empty record on port 2 stays in the configuration, although its
        // row reads as not connected.
        QCOMPARE(model.config().keys(), (QList<int>{0, 1, 2}));
        auto cell = [&](int row, int column, int role = Qt::DisplayRole) {
            return model.data(model.index(row, column), role);
        };
        // The text gives only the item, 5. The group is left to the icon, which is why the icon is
        // checked as well.
        QCOMPARE(cell(0, 0).toString(), QStringLiteral(": 5"));
        QVERIFY(!cell(0, 0, Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(cell(0, 1).toString(), DeviceFactory::instance().typeDisplayName(kTuner));
        QCOMPARE(cell(0, 2).toString(), QString::fromUtf8("н/д"));
        QCOMPARE(cell(1, 2).toString(), QStringLiteral("77"));
        QVERIFY(cell(1, 0).isNull());
        QCOMPARE(cell(2, 1).toString(), QString::fromUtf8("Не подключено"));
        QCOMPARE(cell(2, 2).toString(), QString());
        // Port 3 has no record at all and shows the same text as port 2 with its empty one.
        QCOMPARE(cell(3, 1).toString(), QString::fromUtf8("Не подключено"));
        QVERIFY(cell(1, 1, Qt::FontRole).isNull());
        // An alias-only change is bold.
        SlaveRecord renamed = framed(77, 1);
        renamed.alias = "rack";
        model.setSlave(1, renamed);
        QVERIFY(cell(1, 1, Qt::FontRole).value<QFont>().bold());
        QCOMPARE(changed.last().at(0).toBool(), true);
        // Back to the reference: not bold.
        model.setSlave(1, framed(77, 1));
        QVERIFY(cell(1, 1, Qt::FontRole).isNull());
        QCOMPARE(changed.last().at(0).toBool(), false);
        // Removed and added again unchanged: no mark.
        model.clearSlave(0);
        // A port that the reference has and the shown configuration lacks counts as changed.
        QVERIFY(model.isPortChanged(0));
        model.setSlave(0, tuner(0, 2, 5));
        QVERIFY(!model.isPortChanged(0));
        // A port past the end is ignored, neither stored nor wrapped round.
        model.setSlave(12, tuner(12));
        QVERIFY(!model.config().contains(12));
        // setConfig marks against the reference.
        model.setConfig({{0, tuner(0, 2, 5)}, {3, tuner(3)}});
        QVERIFY(!model.isPortChanged(0));
        QVERIFY(model.isPortChanged(1));
        QVERIFY(model.isPortChanged(3));
        QCOMPARE(model.config().keys(), (QList<int>{0, 3}));
    }

    // ---- reading ----

    // Slots built in Python (crcmod), read by the program.
    void read_slots()
    {
        bool ok = false;
        // The frames come from an independent CRC implementation, so an error shared by the
        // program's own encoder and decoder cannot hide. A frame is a letter, a length byte, the
        // record and a big-endian CRC over length and record, without the letter. The tuner record
        // has 17 bytes, so its frame has 1 + 1 + 17 + 4 = 23.
        const QByteArray out = TestSupport::runPython(
            QStringLiteral(
                "import crcmod.predefined\n"
                "f = crcmod.predefined.mkCrcFun('crc-32-mpeg')\n"
                "def frame(letter, rec):\n"
                "    body = bytes([len(rec)]) + rec\n"
                "    return bytes([letter]) + body + f(body).to_bytes(4, 'big')\n"
                "tuner = bytes.fromhex('00000281' '00000000' '06' '02' '0301' '04' '00002580')\n"
                "old = bytes.fromhex('00000381' '0000004d' '00' '04' '0000e100')\n"
                "k = frame(0x4b, tuner)\n"
                "bad = bytearray(k); bad[-1] ^= 1\n"
                "for b in (k, frame(0x4a, old), bytes(bad), k[:4], k[:-1], b'\\0' + k[1:]):\n"
                "    print(b.hex())\n"),
            {}, &ok);
        QVERIFY(ok);
        const QList<QByteArray> blocks = out.trimmed().split('\n');
        QCOMPARE(blocks.size(), 6);
        // The slots hold, in order, a good frame, a good one with the letter 0x4a, one with a
        // flipped CRC bit, one cut to 4 bytes, one short of its last byte and one whose letter is
        // zero.
        for (int p = 0; p < 6; ++p)
            QVERIFY(seed(p, QByteArray::fromHex(blocks[p])));
        SlaveConfig config;
        int count = 0;
        // Broken slots do not fail the read. They are left out of the result, and only ports 0 and
        // 1 come back.
        QCOMPARE(runRead(&config, &count), 0);
        // The count is the board's own 6, not the 16 of its page.
        QCOMPARE(count, 6);
        QCOMPARE(config.keys(), (QList<int>{0, 1}));
        // The record does not contain its port, so port 0 here comes from the slot it was read
        // from.
        QCOMPARE(config[0], tuner(0, 3, 1));
        SlaveRecord old = framed(77, 1);
        // The bytes 0000e100 are 57600, so the rate is taken from the slot and not from the
        // default in brd().
        old.ioParams = brd(1, "57600");
        QCOMPARE(config[1], old);
        QCOMPARE(sim.requestCount(707), 1);
        // One 709 request goes out for each port, broken slots included.
        QCOMPARE(sim.requestCount(709), 6);
    }

    // ---- writing ----

    void write_to_an_empty_board_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("32") << 32;
        QTest::newRow("64") << 64;
    }
    // Run with blocks of 32 and 64 bytes, to show that the cleared slots follow the size the board
    // reports.
    void write_to_an_empty_board()
    {
        QFETCH(int, size);
        QVERIFY(sim.commandOk({{"cmd", "user_data_size"}, {"size", size}}));
        BoxAnswer box;
        // The answer is "no", so if a question did come up the write would be refused and the
        // result code would show it.
        auto watch = answerBox(&box, "no");
        const SlaveConfig config{{0, tuner(0, 3, 1)}, {2, framed(5555, 2)}};
        QCOMPARE(runWrite(16, config), 0);
        QVERIFY(!*watch);  // nothing asked
        // Each port of the board is written, also those missing from the configuration. Their
        // slots are filled with zeros over the whole block, so nothing old is left in them.
        QCOMPARE(written(), (QList<int>{0, 1, 2, 3, 4, 5}));
        QCOMPARE(slot(1), QByteArray(size, '\0'));
        QCOMPARE(slot(5), QByteArray(size, '\0'));
        QCOMPARE(slot(0), encodePortUserData(0, tuner(0, 3, 1)));
        // The blocks as Python reads them.
        bool ok = false;
        // The script reads the length n from the second byte and wants exactly n + 6 bytes, so a
        // filled slot carries no padding. With n = 17 the CRC covers bytes 1 to 18 and is stored
        // in bytes 19 to 22.
        const QByteArray out = TestSupport::runPython(
            QStringLiteral("import sys, crcmod.predefined\n"
                           "f = crcmod.predefined.mkCrcFun('crc-32-mpeg')\n"
                           "for line in sys.stdin.read().split():\n"
                           "    b = bytes.fromhex(line); n = b[1]\n"
                           "    assert b[0] == 0x4b and len(b) == n + 6, line\n"
                           "    assert f(b[1:2 + n]) == int.from_bytes(b[2 + n:], 'big'), line\n"
                           "    print(int.from_bytes(b[2:6], 'big'), int.from_bytes(b[6:10], 'big'))\n"),
            slot(0).toHex() + "\n" + slot(2).toHex(), &ok);
        QVERIFY(ok);
        // A tuner has no serial number, and its record carries 0 in that place.
        QCOMPARE(out.trimmed(), QByteArray("641 0\n897 5555"));
        // Two sessions: the read and the write.
        QCOMPARE(sim.requestCount(10), 2);
    }

    void entry_longer_than_the_block()
    {
        // Letter, length and CRC take 6 bytes, and type and serial another 8, so even the shortest
        // frame cannot fit into 8.
        QVERIFY(sim.commandOk({{"cmd", "user_data_size"}, {"size", 8}}));
        BoxAnswer box;
        auto watch = answerBox(&box, "yes");
        QCOMPARE(runWrite(16, {{0, tuner(0)}}), 0x1F4000B);
        QVERIFY(*watch);
        QVERIFY(box.text.contains(internalErrorText(7555)));
        // The size is checked before the first port is written, so the board keeps what it had.
        QCOMPARE(written(), QList<int>());
    }

    // A 16-port page on a 6-port board: nothing goes to ports the board lacks.
    void page_wider_than_the_board()
    {
        // The page has 16 ports, but both entries lie below the board's 6, so the write goes
        // through.
        const SlaveConfig within{{0, tuner(0)}, {5, tuner(5)}};
        QCOMPARE(runWrite(16, within), 0);
        QCOMPARE(written(), (QList<int>{0, 1, 2, 3, 4, 5}));
        QVERIFY(sim.resetCounts());
        // The first write left a configuration behind. Without emptying the slots, the next write
        // would find data on the board, and the box could be a different one.
        for (int p = 0; p < 6; ++p)
            QVERIFY(seed(p, QByteArray()));
        BoxAnswer box;
        auto watch = answerBox(&box, "yes");
        QCOMPARE(runWrite(16, {{0, tuner(0)}, {8, tuner(8)}}), 0x1F4000B);
        QVERIFY(*watch);
        QCOMPARE(box.text, internalErrorText(7555));
        // Port 8 does not exist on the board, and the whole write is refused for it. Port 0 would
        // have fitted and is not written either.
        QCOMPARE(written(), QList<int>());
    }

    void same_configuration_asks_yes_no_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void same_configuration_asks_yes_no()
    {
        QFETCH(bool, yes);
        const SlaveConfig config{{1, tuner(1)}};
        // The board already holds exactly what is about to be written, which leads to the plain
        // question and not to the comparison dialog.
        QVERIFY(seed(1, encodePortUserData(1, tuner(1))));
        BoxAnswer box;
        auto watch = answerBox(&box, yes ? "yes" : "no");
        // Answering "no" is reported as a code of its own, not as success.
        QCOMPARE(runWrite(6, config), yes ? 0 : 0x1F400CA);
        QVERIFY(*watch);
        QCOMPARE(box.text, QString::fromUtf8("Устройство уже содержит такую-же конфигурацию! "
                                             "Записать всё равно?"));
        // "No" is the default, so pressing Enter without reading does not overwrite the board.
        QCOMPARE(box.defaultButton, QStringLiteral("msgbox_no"));
        QCOMPARE(written().size(), yes ? 6 : 0);
    }

    void other_configuration_is_compared_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void other_configuration_is_compared()
    {
        QFETCH(bool, yes);
        // The board has a tuner on port 1 and the new configuration a device on port 2, so the two
        // differ and the comparison dialog comes up.
        QVERIFY(seed(1, encodePortUserData(1, tuner(1))));
        QString title, message, left, right;
        SlaveConfig leftConfig, rightConfig;
        // The handler runs while runWrite() blocks in the dialog. It copies the texts and both
        // configurations, because the dialog is no longer there to ask when the checks below run.
        auto watch = whenModal<DeviceMasterCompareDialog>([&](DeviceMasterCompareDialog* d) {
            title = d->windowTitle();
            message = d->messageLabel()->text();
            leftConfig = d->leftModel()->config();
            rightConfig = d->rightModel()->config();
            // Buttons are picked by their standard role, so the test does not depend on the
            // language of their captions.
            for (tstandardbutton* b : d->findChildren<tstandardbutton*>())
                if (b->standard_button() == (yes ? QDialogButtonBox::Yes : QDialogButtonBox::No))
                    b->click();
        });
        const SlaveConfig next{{2, framed(9, 2)}};
        QCOMPARE(runWrite(6, next), yes ? 0 : 0x1F400CA);
        QVERIFY(*watch);
        QCOMPARE(title, QString::fromUtf8("Подтвердите изменения"));
        QCOMPARE(message,
                 QString::fromUtf8("<b>Внимание! Устройство уже содержит сохранённую конфигурацию "
                                   "портов!</b><br>Вы действительно хотите записать новую "
                                   "конфигурацию в устройство?"));
        // The left side shows what the board holds and the right side what would replace it.
        QCOMPARE(leftConfig, (SlaveConfig{{1, tuner(1)}}));
        QCOMPARE(rightConfig, next);
        QCOMPARE(written().size(), yes ? 6 : 0);
        // Reading what the board holds takes one session. The second is opened for the write, so
        // after a "no" it never begins.
        QCOMPARE(sim.requestCount(10), yes ? 2 : 1);
        // Port 1 is not in the new configuration, so its old record is wiped with zeros over the
        // 64-byte block set in init().
        if (yes)
            QCOMPARE(slot(1), QByteArray(64, '\0'));
    }

    // Port 2 refuses the write. It is in the list because the request was sent, while ports 3 to 5
    // are not tried. Ports 0 and 1 are not written a second time, so nothing puts their old
    // contents back.
    void refused_port_write_stops()
    {
        QVERIFY(sim.commandOk({{"cmd", "port"}, {"port", 2}, {"fail_user_data", true}}));
        BoxAnswer box;
        auto watch = answerBox(&box, "yes");
        QCOMPARE(runWrite(6, {{0, tuner(0)}, {3, tuner(3)}}), 0x1F4002C);
        QVERIFY(*watch);
        QCOMPARE(written(), (QList<int>{0, 1, 2}));
    }

    void write_action_updates_slaves()
    {
        // The action is a local object here, and not made by runWrite(), because actionFinished()
        // needs it again after the run.
        DeviceMasterConfigWriteAction action(16, {{0, tuner(0)}, {4, framed(12, 4)}});
        QCOMPARE(master->runAction(&action), 0);
        // The slaves of the device are checked after this call, which follows a successful run.
        // The configuration then appears as slaves on ports 0 and 4.
        QVERIFY(master->actionFinished(&action, true));
        QCOMPARE(master->slaves().keys(), (QList<int>{0, 4}));
        QCOMPARE(master->slaves()[4]->serial(), 12u);
        // Other actions are not the board's.
        DeviceMasterConfigReadAction wrongType(DeviceAction::Write);
        QCOMPARE(master->runAction(&wrongType), 0x1F400C9);
    }
};

// Supplies a main() that creates the application object and runs the private slots as tests, with
// init() and cleanup() around each one.
QTEST_MAIN(TestMasterConfig)
#include "test_master_config.moc"
