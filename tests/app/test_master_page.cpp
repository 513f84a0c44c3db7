// The master configuration page: panels, duplicates, ".pcfg" files (read back with Python's
// gzip), reading from and detecting behind a control board in the simulator, and screenshots
// of the page and the compare dialog in Russian and English (under <build>/screenshots/master/).

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QMessageBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/devices/device_add_widget.h"
#include "app/master/device_master_config_page.h"
#include "app/master/device_master_summary.h"
#include "app/master/master_config_threads.h"
#include "app/startup/hek_application.h"
#include "core/device_error_text.h"
#include "core/exception.h"
#include "core/tree_file.h"
#include "device/io/sleep.h"
#include "device/model/device.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "device/model/master_config_action.h"
#include "device/model/slave_record.h"
#include "device/textmenu/text_menu_string_source.h"
#include "device/widgets/device_search_dialog.h"
#include "device/widgets/slave_device_search_action.h"
#include "gui_base/msgbox.h"
#include "gui_base/ticon_store.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"
#include "support/devsim.h"
#include "support/modal_driver.h"
#include "support/pyrun.h"
#include "app/startup/device_creator_table.h"
#include "page_screens.h"

using TestSupport::whenModal;

namespace {

// The simulator is started with this serial and type, and the device is created under the same
// pair, so the lease in initTestCase() finds it by this number.
constexpr quint32 kMasterSerial = 4322;
constexpr int kMasterType = 385;
constexpr int kTuner = 641;
constexpr int kFramed = 897;

// Every value is text, the port included: brd(2) gives port "2" and rate "115200".
IoParamMap brd(int port, const QString& rate = QStringLiteral("115200"))
{
    return {{"io_type", "rs232_brd"}, {"port", QString::number(port)}, {"rate", rate}};
}

// A record without a serial: serial and hasSerial keep their defaults, so two such records do not
// count as having the same number. The port here goes into the connection parameters and has to
// match the key the record gets in a SlaveConfig.
SlaveRecord tuner(int port, quint8 group = 0, quint8 item = 0)
{
    SlaveRecord r;
    r.type = kTuner;
    r.ioParams = brd(port);
    r.group = group;
    r.item = item;
    return r;
}

// The serial comes before the port: framed(9, 4, 3, 2) is serial 9 on port 4, item 2 of group 3.
// hasSerial is set along with the number, because that flag tells a numbered board from a tuner()
// record.
SlaveRecord framed(quint32 serial, int port, quint8 group = 0, quint8 item = 0)
{
    SlaveRecord r;
    r.type = kFramed;
    r.serial = serial;
    r.hasSerial = true;
    r.ioParams = brd(port);
    r.group = group;
    r.item = item;
    return r;
}

// Path handed to the page in place of a file dialog. askFile() is a free function with nothing
// captured, so a test sets this variable before it triggers save (7) or load (8).
QString g_file;
QString askFile(QWidget*, const QString&, const QString&, bool)
{
    return g_file;
}

// Menu texts by index for one device type. An index that was not given yields an empty string, as
// index 1 does in the detection test.
class Labels : public TextMenuStringSource
{
public:
    explicit Labels(QMap<unsigned, QString> labels) : m_labels(std::move(labels)) {}
    QString label(unsigned int index) const override { return m_labels.value(index); }

private:
    QMap<unsigned, QString> m_labels;
};

// The platform name is the last directory, so offscreen pictures and those of a real display do
// not overwrite each other. It needs a running application object.
QString shotDir()
{
    return QStringLiteral(HEK_BINARY_DIR "/screenshots/master/") + QGuiApplication::platformName();
}

}  // namespace

// Slots share one simulated control board and one master device, both made in initTestCase().
// init() brings the six ports back to a known state and installs a fresh clock, and cleanup()
// drops the clock, the slaves and the registered menu texts, so no slot depends on what an earlier
// one left. Each slot builds its own page on the shared master and drives it through showConfig(),
// handleAction() and localAction(). A modal window blocks the call that opens it, so its watch is
// set up beforehand.
class TestMasterPage : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    // Shared by the file tests, which is why each of them writes under its own file name.
    QTemporaryDir dir;
    // Taken once and used by the later slots after its lease has ended, so no slot may remove this
    // device from the manager.
    Device* master = nullptr;
    // Declared before clockScope, which holds a plain pointer to it: members are destroyed in
    // reverse order, so the scope goes first.
    std::unique_ptr<ScaledDeviceClock> clock;
    std::unique_ptr<ScopedDeviceClock> clockScope;

    DeviceManager* manager() { return HekApplication::instance()->deviceManager; }

private Q_SLOTS:
    void initTestCase()
    {
        // Device types are registered before createDevice() asks for one, and the file asker is in
        // place before any page can save or load.
        registerDeviceCreators();
        installMasterConfigHooks();
        DeviceMasterConfigPage::setFileAsker(&askFile);
        TestSupport::DevSim::Options o;
        o.family = QStringLiteral("control");
        o.serial = kMasterSerial;
        o.hardwareType = kMasterType;
        o.udpPort = -1;
        // The simulator has to be running by now, since its address and TCP port go into the
        // connection parameters of the device below.
        QVERIFY2(sim.start(o), qPrintable(sim.lastError()));
        QVERIFY(manager()->createDevice(kMasterType, kMasterSerial,
                                        {{"io_type", "tcp"},
                                         {"host", sim.address().toString()},
                                         {"port", QString::number(sim.tcpPort())}}));
        // The lease ends with this function; only the pointer is kept.
        DeviceLocker lease(manager(), kMasterSerial);
        master = lease.device();
        QVERIFY(master);
    }
    // Qt Test calls this before each test function and again before each data row, so every row of
    // duplicates() and screens() starts from empty ports.
    void init()
    {
        // Six ports match the six-port pages used below. Both the attached board and the stored
        // user data are cleared, because the read and detection tests fill them.
        for (int p = 0; p < 6; ++p)
            QVERIFY(sim.commandOk({{"cmd", "port"}, {"port", p}, {"board", QJsonValue()},
                                   {"user_data", ""}, {"flush", true}}));
        QVERIFY(sim.resetCounts());
        clock = std::make_unique<ScaledDeviceClock>(10);
        clockScope = std::make_unique<ScopedDeviceClock>(clock.get());
    }
    // Runs after a failed test as well, so the state is undone here and not at the end of the
    // slots.
    void cleanup()
    {
        // The scope is released before the clock it points to.
        clockScope.reset();
        clock.reset();
        // An empty configuration drops the slaves that the read test creates; the detection test
        // later expects the master to have none.
        updateSlaveDevices(master, {});
        // The registry is a single shared instance, so the tuner texts from the detection test
        // would otherwise stay registered for later slots.
        TextMenuStringSourceRegistry::instance().clear();
    }

    // What showConfig() puts into the panels has to come back unchanged from collectConfig(), and
    // the summary has to follow the panels.
    void panels_round_trip()
    {
        DeviceMasterConfigPage page(6, master);
        QCOMPARE(page.key(), "master_page");
        QCOMPARE(page.title(), QString::fromUtf8("Управляемые устройства"));
        QCOMPARE(page.portSelector()->count(), 6);
        // Indexes count from 0 and captions from 1, so index 5 reads as port 6.
        QCOMPARE(page.portSelector()->itemText(5), QString::fromUtf8("Порт №6"));
        // Detect, save and load at the left: their icons come from the page itself; the two
        // file actions show no text, only the icon and a tool tip.
        const ticon_store& icons = ticon_store::instance();
        const struct { int type; const char* icon; const char* text; const char* tip; } own[] = {
            {65, "search_devs", "Определить устройства", ""},
            {7, "save_file", "", "Сохранить в файл"},
            {8, "open_file", "", "Загрузить из файла"}};
        for (const auto& a : own) {
            DevicePageAction* action = page.pageAction(a.type);
            QVERIFY(action && action->isLeft());
            QVERIFY(!action->icon().isNull());
            // QIcon has no comparison operator; equal cache keys mean that both icons share the
            // same data.
            QCOMPARE(action->icon().cacheKey(), icons.icon(QLatin1String(a.icon)).cacheKey());
            QCOMPARE(action->text(), QString::fromUtf8(a.text));
            // An empty tip in the table means that the tool tip is not checked.
            if (*a.tip)
                QCOMPARE(action->toolTip(), QString::fromUtf8(a.tip));
        }
        SlaveRecord named = framed(77, 2, 4, 3);
        const SlaveConfig config{{0, tuner(0, 1, 2)}, {2, named}};
        // The second argument decides whether the page counts as changed: true makes isChanged()
        // hold below, while false in files() leaves the page unchanged.
        page.showConfig(config, true);
        QVERIFY(page.port(0).box->isChecked());
        QVERIFY(!page.port(1).box->isChecked());
        // The group is read from the entry's data and not from its position in the list.
        QCOMPARE(page.port(2).group->currentData().toInt(), 4);
        QCOMPARE(page.port(2).item->value(), 3);
        QCOMPARE(page.collectConfig(), config);
        QVERIFY(page.isChanged());
        // Unchecking a port takes it out of the summary.
        page.portSelector()->setCurrentIndex(2);
        page.port(2).box->setChecked(false);
        // After this call the summary holds port 0 alone, although port 2 is still the selected
        // panel.
        page.slaveChanged();
        QCOMPARE(page.summaryModel()->config().keys(), (QList<int>{0}));
    }

    // An empty error text means that the configuration has to be accepted; otherwise it is the
    // exact message of the exception.
    void duplicates_data()
    {
        QTest::addColumn<SlaveConfig>("config");
        QTest::addColumn<QString>("error");
        // Numbers must be unique across the whole board, however far apart the ports are: 0 and 3
        // here.
        QTest::newRow("same serial") << SlaveConfig{{0, framed(500, 0)}, {3, framed(500, 3)}}
                                     << QString::fromUtf8(
                                            "Обнаружено дублирование серийных номеров (№500).");
        QTest::newRow("no serial numbers") << SlaveConfig{{0, tuner(0)}, {1, tuner(1)}} << QString();
        // Item 2 of group 3 is taken by a tuner on port 1 and a numbered board on port 4; the
        // clash counts across device types.
        QTest::newRow("group 3 item 2 twice")
            << SlaveConfig{{1, tuner(1, 3, 2)}, {4, framed(9, 4, 3, 2)}}
            << QString::fromUtf8("Обнаружено дублирование номеров (2) в группе №3");
        // Both records are item 0 of group 0, yet this passes: group 0 is exempt from the check
        // for repeated items.
        QTest::newRow("group 0 twice") << SlaveConfig{{1, tuner(1)}, {2, framed(9, 2)}} << QString();
    }
    void duplicates()
    {
        QFETCH(SlaveConfig, config);
        QFETCH(QString, error);
        DeviceMasterConfigPage page(6, master);
        page.showConfig(config, true);
        // collectConfig() reports a clash by throwing. If nothing is thrown, the error text must
        // be empty; if something is thrown, the message must match, so an unexpected exception in
        // an accepted row fails too.
        try {
            QCOMPARE(page.collectConfig(), config);
            QVERIFY(error.isEmpty());
        } catch (const GuiException& e) {
            QCOMPARE(e.message(), error);
            // The page also moves to the later port of the clash, so the user sees the panel to
            // correct: port 3 for the serial row and port 4 for the group row.
            QCOMPARE(page.portSelector()->currentIndex(), config.lastKey());
        }
    }

    void one_port_has_no_summary()
    {
        DeviceMasterConfigPage one(1, master);
        // The pages are never shown, so isVisible() would be false for both; isHidden() tells
        // whether the view itself was hidden.
        QVERIFY(one.summaryView()->isHidden());
        DeviceMasterConfigPage six(6, master);
        QVERIFY(!six.summaryView()->isHidden());
    }

    // Save, load the same file, load a different one with No and then Yes, and finally load a file
    // without ports. The steps build on one page, so their order matters.
    void files()
    {
        DeviceMasterConfigPage page(6, master);
        const SlaveConfig config{{0, tuner(0)}, {3, framed(31, 3, 2, 1)}};
        page.showConfig(config, false);
        g_file = dir.filePath("six.pcfg");
        page.localAction(7);
        bool ok = false;
        // Python unpacks the file independently of the program's own reader, which proves that it
        // is real gzip data.
        const QByteArray text = TestSupport::runPython(
            QStringLiteral("import sys, gzip\n"
                           "sys.stdout.buffer.write(gzip.decompress(open(sys.argv[1], 'rb').read()))\n"),
            {}, &ok, {g_file});
        QVERIFY(ok);
        // Keys in the file are port indexes from 0, so the record of index 3 is written as "3={".
        QVERIFY(text.contains("3={"));
        QVERIFY(text.contains("serial=31"));

        // Equal to what is shown: no question, the page counts as changed.
        QVERIFY(!page.isChanged());
        // No watch is set here, so a compare dialog would have nobody to answer it.
        page.localAction(8);
        QVERIFY(page.isChanged());
        QCOMPARE(page.summaryModel()->config(), config);

        // Another configuration asks; No keeps the shown one.
        QFile plain(dir.filePath("plain.pcfg"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        // Plain text without compression is accepted by the loader as well.
        plain.write("1={ type=tuner-oem io_params={ io_type=rs232_brd port=1 rate=9600 } }\n"
                    "9={ type=tuner-oem }\n");
        plain.close();
        g_file = plain.fileName();
        QString message;
        // The watch is prepared before the load, because localAction() does not return until the
        // dialog is closed. The text is copied inside the callback, while the dialog still exists.
        auto no = whenModal<DeviceMasterCompareDialog>([&](DeviceMasterCompareDialog* d) {
            message = d->messageLabel()->text();
            d->reject();
        });
        page.localAction(8);
        QVERIFY(*no);
        QVERIFY(message.contains(
            QString::fromUtf8("Внимание! В программе управления уже содержится конфигурация!")));
        // After No the summary still shows ports 0 and 3 from the first file.
        QCOMPARE(page.summaryModel()->config(), config);
        auto yes = whenModal<DeviceMasterCompareDialog>([](DeviceMasterCompareDialog* d) {
            d->accept();
        });
        page.localAction(8);
        QVERIFY(*yes);
        // Port 9 is beyond the board's ports.
        QCOMPARE(page.summaryModel()->config().keys(), (QList<int>{1}));

        // A file without a configuration.
        QFile empty(dir.filePath("empty.pcfg"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        // The key "x" is not a port number, so nothing in this file counts as a configuration.
        empty.write("x={ y=1 }\n");
        empty.close();
        g_file = empty.fileName();
        QString error;
        auto box = whenModal<MsgBox>([&](MsgBox* b) {
            // Without the label the text stays empty and the comparison below fails, so a missing
            // label cannot pass unnoticed.
            if (auto* label = b->findChild<QLabel*>(QStringLiteral("msgbox_text")))
                error = label->text();
            b->accept();
        });
        page.localAction(8);
        QVERIFY(*box);
        QCOMPARE(error, QString::fromUtf8("Выбранный файл не содержит конфигурации!"));
        g_file.clear();
    }

    // A file whose entries all lie at or above the board's ports holds a configuration: it is
    // taken (showing no port), not refused as empty.
    void file_with_ports_above_the_board()
    {
        DeviceMasterConfigPage page(6, master);
        QFile file(dir.filePath("above.pcfg"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A six-port board has indexes 0 to 5, so 6 is the first one above it and 9 lies well
        // beyond.
        file.write("6={ type=tuner-oem io_params={ io_type=rs232_brd port=6 rate=9600 } }\n"
                   "9={ type=tuner-oem }\n");
        file.close();
        g_file = file.fileName();
        QString shown;
        // No box is expected. The watch is there so that an unwanted one is closed and its text
        // shown in the failure, instead of stopping the run.
        auto box = whenModal<MsgBox>([&](MsgBox* b) {
            if (auto* label = b->findChild<QLabel*>(QStringLiteral("msgbox_text")))
                shown = label->text();
            b->accept();
        });
        page.localAction(8);
        QVERIFY2(!*box, qPrintable(shown));
        QVERIFY(page.isChanged());
        QVERIFY(page.summaryModel()->config().isEmpty());
        g_file.clear();
    }

    // A value cut while the file was read is told once; the configuration is still taken.
    void file_with_a_cut_value()
    {
        DeviceMasterConfigPage page(6, master);
        QFile file(dir.filePath("long.pcfg"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Both values are 5000 bytes, above the limit of 4096, so two cuts happen in one file and
        // must still give one message.
        file.write("1={ type=tuner-oem alias=" + QByteArray(5000, 'a') + " note=" +
                   QByteArray(5000, 'b') +
                   " io_params={ io_type=rs232_brd port=1 rate=9600 } }\n");
        file.close();
        g_file = file.fileName();
        QStringList shown;
        // Kept as a named function so that both watches share it and append to the same list.
        std::function<void(MsgBox*)> answer = [&](MsgBox* b) {
            if (auto* label = b->findChild<QLabel*>(QStringLiteral("msgbox_text")))
                shown << label->text();
            b->accept();
        };
        // A second box would be answered by the second watch.
        auto first = whenModal<MsgBox>(answer);
        auto second = whenModal<MsgBox>(answer);
        page.localAction(8);
        QVERIFY(*first || *second);
        // Either watch may catch the box, so the sum is checked: 1 means one box, 2 would mean a
        // message for each cut value.
        QCOMPARE(int(*first) + int(*second), 1);
        QCOMPARE(shown, QStringList{QString::fromUtf8("Файл %1 прочитан, но значение длиннее 4096 "
                                                      "байт было обрезано")
                                        .arg(g_file)});
        QCOMPARE(page.summaryModel()->config().keys(), (QList<int>{1}));
        g_file.clear();
    }

    void read_updates_the_slave_devices()
    {
        // The port's user data is sent as hex text; decoding it has to give back the very record
        // encoded here.
        QVERIFY(sim.commandOk({{"cmd", "port"}, {"port", 1},
                               {"user_data", QString(encodePortUserData(1, tuner(1, 2, 1)).toHex())}}));
        QVERIFY(sim.commandOk({{"cmd", "port"}, {"port", 4},
                               {"user_data", QString(encodePortUserData(4, framed(44, 4)).toHex())}}));
        DeviceMasterConfigPage page(6, master);
        page.loadFromModel();
        // Reading goes further than detection: it creates the slave devices on the master at once
        // and leaves the page unchanged, since page and board now agree.
        page.handleAction(64);
        QCOMPARE(master->slaves().keys(), (QList<int>{1, 4}));
        QCOMPARE(master->slaves()[4]->serial(), 44u);
        QCOMPARE(master->slaves()[1]->group(), quint8(2));
        QVERIFY(!page.isChanged());
        QCOMPARE(page.summaryModel()->config(), (SlaveConfig{{1, tuner(1, 2, 1)}, {4, framed(44, 4)}}));
        // The slaves are kept in the master's settings.
        tree_node* slaves = master->copySettingsNode("slaves");
        QVERIFY(slaves);
        tree_free(slaves);
    }

    // Port 0 holds a framed board with a serial, port 1 is empty and port 2 answers with a text
    // menu. The expected result is therefore ports 0 and 2.
    void detection_shows_the_boards_as_edited()
    {
        // These texts are the same as the title and items of the simulated menu on port 2, where
        // the board is expected to be found as kTuner.
        TextMenuStringSourceRegistry::instance().registerSource(
            kTuner, new Labels({{0, "STV0903"}, {2, "Tuner 1 settings"}, {3, "Tuner 2 settings"}}));
        QVERIFY(sim.commandOk({{"cmd", "port"}, {"port", 0},
                               {"board", QJsonObject{{"serial", 5151}, {"hardware_type", kFramed}}}}));
        QJsonArray items{QJsonObject{{"key", "1"}, {"label", "Tuner 1 settings"}, {"type", "text"}},
                         QJsonObject{{"key", "2"}, {"label", "Tuner 2 settings"}, {"type", "text"}}};
        QVERIFY(sim.commandOk(
            {{"cmd", "port"}, {"port", 2},
             {"menu", QJsonObject{{"main", "main"},
                                  {"menus", QJsonObject{{"main", QJsonObject{{"title", "STV0903"},
                                                                             {"items", items}}}}}}}}));
        DeviceMasterConfigPage page(3, master);
        page.loadFromModel();
        bool added = false;
        auto watch = whenModal<SlaveDeviceSearchDialog>([&](SlaveDeviceSearchDialog* d) {
            // The search goes on while the dialog is open, so a timer looks every 20 ms until
            // something is found and the button is enabled. The dialog is both parent and context
            // of the timer, so polling ends with it.
            auto* poll = new QTimer(d);
            QObject::connect(poll, &QTimer::timeout, d, [&added, d, poll] {
                if (d->addButton()->isEnabled() && d->foundCount() > 0) {
                    // Stopped before the click, so that a further tick cannot press the button
                    // again.
                    poll->stop();
                    added = true;
                    d->addButton()->click();
                }
            });
            poll->start(20);
        }, 60000);
        page.handleAction(65);
        QVERIFY(*watch);
        // The watch flag tells that the dialog appeared; this one tells that the boards were
        // really added and the dialog not just closed.
        QVERIFY(added);
        const SlaveConfig shown = page.summaryModel()->config();
        QCOMPARE(shown.keys(), (QList<int>{0, 2}));
        QCOMPARE(shown[0].serial, 5151u);
        QCOMPARE(shown[0].group, quint8(0));
        QCOMPARE(shown[2].type, kTuner);
        QVERIFY(page.summaryModel()->isPortChanged(0));
        QVERIFY(page.isChanged());
        QVERIFY(master->slaves().isEmpty());  // only proposed
    }

    void cancelled_search_finds_nothing()
    {
        // The action is run without a page, on ports 0 and 1. Rejecting the dialog must give this
        // return code and an empty list of devices.
        SlaveDeviceSearchAction action(kMasterSerial, {0, 1});
        auto watch = whenModal<SlaveDeviceSearchDialog>([](SlaveDeviceSearchDialog* d) {
            d->reject();
        });
        QCOMPARE(action.execute(), 0x1F400CA);
        QVERIFY(*watch);
        QVERIFY(action.foundDevices().isEmpty());
    }

    // Supplies the "language" column that screens() fetches, so the pictures are taken once per
    // language.
    void screens_data() { TestSupport::languageRows(); }
    void screens()
    {
        QFETCH(QString, language);
        SlaveRecord named = framed(3301, 3, 1, 2);
        named.alias = QString::fromUtf8("Стойка 2");
        const SlaveConfig reference{{0, tuner(0, 1, 1)}, {1, framed(3300, 1)}, {3, named}};
        SlaveConfig edited = reference;
        // The one difference between the two configurations is the serial on port 1, 3300 against
        // 3302, which gives both pictures a change to show.
        edited[1].serial = 3302;
        {
            // The screen lives in its own block, so it is gone before the language is installed
            // again for the dialog.
            TestSupport::PageScreen screen(master, language);
            auto* page = screen.show<DeviceMasterConfigPage>("master_page");
            QVERIFY(page);
            // The reference is shown first as unchanged and the edited set over it as changed,
            // which gives the page something to compare with.
            page->showConfig(reference, false);
            page->showConfig(edited, true);
            // Port index 3 holds the record with an alias, a group and an item, so its panel has
            // the most fields filled.
            page->portSelector()->setCurrentIndex(3);
            screen.shoot(QStringLiteral("master"), QStringLiteral("master_page"));
        }
        // Installed before the dialog is built, because its title and texts are translated at the
        // moment they are passed in.
        HekApplication::instance()->installLanguage(language);

        DeviceMasterCompareDialog dialog(6, QCoreApplication::translate("MasterConfig",
                                                                        "Подтвердите изменения"));
        dialog.setMessage(
            QStringLiteral("<b>%1</b><br>%2")
                .arg(QCoreApplication::translate(
                         "MasterConfig",
                         "Внимание! Устройство уже содержит сохранённую конфигурацию портов!"),
                     QCoreApplication::translate(
                         "MasterConfig",
                         "Вы действительно хотите записать новую конфигурацию в устройство?")),
            QMessageBox::Warning);
        dialog.setLeftTitle(QCoreApplication::translate("MasterConfig", "Конфигурация в устройстве"));
        dialog.setRightTitle(QCoreApplication::translate("MasterConfig", "Новая конфигурация"));
        dialog.setLeftConfig(reference);
        dialog.setRightConfig(edited);
        dialog.show();
        // The language is part of the file name, so one row does not overwrite the picture of
        // another.
        TestSupport::shootWidget(&dialog, shotDir(), QStringLiteral("compare_dialog_") + language);
        dialog.hide();
        // Russian is put back because other slots compare against Russian texts.
        HekApplication::instance()->installLanguage("ru");
    }
};

int main(int argc, char** argv)
{
    // Qt reads the platform when the application object is built, so the default is set before
    // that. A value already present in the environment is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The tests reach the device manager through HekApplication::instance(), so this class is
    // needed in place of a plain QApplication. It is declared before the test object and therefore
    // outlives it.
    HekApplication app(argc, argv);
    TestMasterPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_master_page.moc"
