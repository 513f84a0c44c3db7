// The EPG page in a property widget against the simulator: loading from the device model, the
// runtime parameters both ways, the checks before any device traffic, the image built from a
// generator file loaded into the simulator and checked by the Python image checker, and the
// nodes written on leaving.
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <QTextEdit>
#include <time.h>

#include "../../device/sim_device.h"
#include "core/tree_ptr.h"
#include "device/io/net_io.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "device/widgets/device_prop_widget.h"
#include "dvb/iso/tiso_tables.h"
#include "epg/model/tepg_base.h"
#include "epg/model/tepg_src_table.h"
#include "epg/pages/epg_device_page.h"
#include "epg/pages/epg_link_widget.h"
#include "epg/pages/epg_param_widgets.h"
#include "epg/pages/epg_source_widget.h"
#include "epg/settings/tepg_src_params.h"
#include "../epg_fixtures.h"
#include "epg_page_fixtures.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"
#include "gui_base/text_report_dialog.h"
#include "support/box_script.h"
#include "support/modal_driver.h"
#include "support/devsim.h"
#include "support/pyrun.h"
#include "support/ts_tools.h"
#include "../xmltv_support.h"

using namespace SimWorkers;
using EpgUi::EpgLinkWidget;
using EpgUi::tepg_device_page;
using TestSupport::BoxScript;

namespace {

// What the sibling page offers: a provider of these programmes, or a page that is none.
QList<EpgTest::Programme> g_programmes;
// Read when the device creates its pages, so a test must set it before open().
bool g_provider = true;

// Has the same key as PlainPage and differs only in the provider base, so the two classes separate
// "page found" from "page offers programmes".
class ServicesPage : public DevicePage, public Epg::tepg_program_numbers_provider
{
public:
    using DevicePage::DevicePage;
    const char* key() const override { return "muxer_services_page"; }
    Epg::tepg_program_numbers_interface* create_epg_interface() override
    {
        // Copies g_programmes as they stand at this call; later changes to the global do not reach
        // an interface already made. No pointer is kept here, so freeing the object is up to the
        // caller.
        return new EpgTest::FixedProgrammes(g_programmes);
    }
};

class PlainPage : public DevicePage
{
public:
    using DevicePage::DevicePage;
    const char* key() const override { return "muxer_services_page"; }
};

// The simulated device with just two pages: the EPG page under test and the sibling it takes its
// programmes from.
class EpgSimDevice : public DeviceMixinFullT<EpgSimDevice>
{
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = false;
    static constexpr bool kIsMaster = false;
    using DeviceMixinFullT<EpgSimDevice>::DeviceMixinFullT;
    static const char* classTypeId() { return "test-epg-sim"; }
    static QString classTypeName() { return QStringLiteral("EpgSim"); }
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return {}; }
    QList<DevicePage*> createPages(QWidget* parent) override
    {
        // The cast gives both branches a common type; two unrelated derived pointers would not
        // compile in a conditional expression.
        DevicePage* sibling = g_provider ? static_cast<DevicePage*>(new ServicesPage(this, parent))
                                         : new PlainPage(this, parent);
        return {new tepg_device_page(this, parent), sibling};
    }
};

// The information reply init() gives the simulator before each test. runtime_both_ways swaps in a
// copy that differs only in the ninth value, 60 instead of 40.
const QJsonArray kInfo{0, 1, 0x00020001, 0, 0x100000, 0x400000, 0x10000, 64, 40, 1000, 2000};

}  // namespace

// One simulator, one device and one source file serve the whole run, while each test opens its own
// widget. Because the device outlives the tests, init() has to undo whatever an earlier one left
// in the simulator, the globals and the device's settings nodes. The widget is declared after the
// manager and so is destroyed before it.
class TestDevicePage : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    DeviceManager manager;
    QTemporaryDir dir;
    std::unique_ptr<DevicePropWidget> widget;
    // Borrowed from the widget: it dangles after widget.reset() until open() looks it up again.
    tepg_device_page* page = nullptr;

    // The locker ends with this call, so the returned pointer outlives it. That relies on the
    // device staying in the manager, and no test removes it.
    Device* device()
    {
        DeviceLocker lease(&manager, kSimSerial);
        return lease.device();
    }
    void open()
    {
        // The new widget is built before the assignment destroys an old one, so tests that reopen
        // the page call widget.reset() first.
        widget = std::make_unique<DevicePropWidget>(device(), false);
        page = qobject_cast<tepg_device_page*>(widget->findPage("epg_device_page"));
        QVERIFY(page);
    }
    // Tests compare the whole list, so an extra or reordered command fails them just as a missing
    // one does.
    QList<int> codes() { return EpgTest::epg_codes(sim); }
    QString fixture() { return dir.filePath(QStringLiteral("tv_utf8.xml")); }
    void load_source()
    {
        page->sourceWidget()->setFileName(fixture());
        page->sourceWidget()->reloadFile();
        QVERIFY(page->sourceWidget()->table());
    }
    // Links rows to the channels of these internal ids (0: none), as the delegate does.
    void link(const QList<int>& ids)
    {
        EpgLinkWidget* w = page->linkWidget();
        for (int r = 0; r < ids.size(); ++r) {
            // 0 turns into an invalid QVariant, not a number 0. For example, link({1, 1, 2}) ties
            // the first two rows to channel 1 and the third to channel 2; rows beyond the list
            // stay as they are.
            const QVariant v = ids[r] ? QVariant(quint32(ids[r])) : QVariant();
            w->item(r, EpgLinkWidget::ChannelColumn)->setData(EpgLinkWidget::value_role, v);
            // The slot is called by hand after the item has its value, because no delegate editor
            // runs here to report the change.
            w->onEpgLinkChanged(w->model()->index(r, EpgLinkWidget::ChannelColumn), v);
        }
    }
    bool has_node(const char* name)
    {
        // tree_ptr takes over the copied node and releases it on return; a null copy means the
        // node is absent.
        tree_ptr node{device()->copySettingsNode(name)};
        return node != nullptr;
    }
    void select(bool on, int days)
    {
        Epg::tepg_select_params s;
        s.selection_on = on;
        s.n_days = days;
        // The day is Python's toordinal() + 366, the same rule selection_range uses: 734385 + 366
        // = 734751. The second value is milliseconds within the day.
        s.start = {734751, 0};  // 05.09.2011 00:00
        page->selectWidget()->setParams(s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A fixed zone keeps local-time conversions the same on every machine; tzset() makes the C
        // library pick up the changed variable.
        qputenv("TZ", "UTC");
        tzset();
        dvb_cp_create_all();
        tiso_639::rebuild(QString());
        // Registered before createDevice(), which is asked for a device of this type.
        DeviceFactory::instance().registerCreator(kSimType, new DeviceCreatorFullT<EpgSimDevice, kSimType>, false);
        // Port 0 lets the system pick a free local port, so parallel runs do not compete for one.
        UdpIo::setDefaultLocalPort(0);
        QVERIFY2(sim.start(), qPrintable(sim.lastError()));
        QVERIFY(manager.createDevice(kSimType, kSimSerial, UdpIo::makeParams(sim.address(), sim.udpPort())));
        QVERIFY(XmltvTest::fixture(dir.path()));
    }
    void init()
    {
        QVERIFY(sim.reset());
        QVERIFY(sim.setIdentity({{"max_packet", 65535}}));
        // Puts back what tests change: info from runtime_both_ways, fail_block and commit_file
        // from load_image.
        QVERIFY(sim.commandOk({{"cmd", "epg"}, {"info", kInfo}, {"strict", true}, {"fail_block", 0}, {"commit_file", ""}}));
        QVERIFY(sim.resetCounts());
        g_programmes = {{1, "Один"}, {2, "Два"}, {3, "Три"}};
        g_provider = true;
        // Leaving the page, writing parameters and a good load all store nodes in the shared
        // device. Without this, fresh_device would depend on which tests ran before it.
        for (const char* name : {EPG_RUNNED_PARAMS_NODE, tepg_device_page::select_node, tepg_device_page::src_node})
            device()->removeSettingsNode(name);
    }
    // QtTest calls this after a failed test too, so no widget carries over into the next one.
    void cleanup()
    {
        widget.reset();
        page = nullptr;
    }

    // No nodes: the defaults, no file, the buttons off and "Откройте файл EPG." without traffic.
    void fresh_device()
    {
        open();
        epg_runned_params defaults;
        epg_runned_params_default(&defaults);
        const epg_runned_params shown = page->runtimeWidget()->params();
        QCOMPARE(shown.pf_t, defaults.pf_t);
        QCOMPARE(shown.sh_near4_d, defaults.sh_near4_d);
        QCOMPARE(page->sourceWidget()->fileName(), QString());
        QVERIFY(!page->loadButton()->isEnabled());
        QVERIFY(!page->appendButton()->isEnabled());
        QVERIFY(!page->deleteButton()->isEnabled());
        // The rows come from the sibling's three programmes, so they are there before any source
        // file is opened.
        QCOMPARE(page->linkWidget()->rowCount(), 3);
        BoxScript boxes;
        page->loadEpg();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Откройте файл EPG.")});
        QCOMPARE(codes(), QList<int>());
        // Leaving writes the source settings.
        QVERIFY(widget->canLeave());
        QVERIFY(has_node(tepg_device_page::src_node));
    }

    void nothing_linked()
    {
        open();
        load_source();
        // An opened file is enough to enable the button; missing links are reported only by
        // loadEpg(), before any command goes out.
        QVERIFY(page->loadButton()->isEnabled());
        BoxScript boxes;
        page->loadEpg();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Ни одной программе не сопоставлена EPG")});
        QCOMPARE(codes(), QList<int>());
    }

    // Duplicate numbers warn once per showing; a sibling that is no provider leaves the table.
    void siblings()
    {
        // Two programmes share number 1, so the table gets one row, not two.
        g_programmes = {{1, "Один"}, {1, "Ещё один"}};
        BoxScript boxes;
        open();
        QCOMPARE(boxes.texts(), QStringList{EpgLinkWidget::warningText()});
        QCOMPARE(page->linkWidget()->rowCount(), 1);
        // Entering again counts as a new showing and adds a second warning. The total then stays
        // at 2, since a page without a provider gives no programmes to warn about.
        page->onEnter();
        QCOMPARE(boxes.texts().size(), 2);
        widget.reset();
        g_provider = false;
        open();
        QCOMPARE(page->linkWidget()->rowCount(), 0);
        QCOMPARE(boxes.texts().size(), 2);
    }

    // pf off below the device's minimum: the device gets 500 and the widget shows it.
    void runtime_both_ways()
    {
        open();
        epg_runned_params p;
        epg_runned_params_default(&p);
        p.flags = 0;
        p.pf_t = 50;
        // The changed reply has to be in place before the write, which asks the device for its
        // information.
        QVERIFY(sim.commandOk({{"cmd", "epg"}, {"info", QJsonArray{0, 1, 0x20001, 0, 0x100000, 0x400000, 0x10000, 64, 60, 1000, 2000}}}));
        page->runtimeWidget()->setParams(p);
        page->onRuntimeSettingsWrite();
        // The 50 set above comes back as 500, so the widget shows the value in force, not the one
        // typed.
        QCOMPARE(page->runtimeWidget()->pfSpin()->value(), 500);
        QVERIFY(has_node(EPG_RUNNED_PARAMS_NODE));
        page->onRuntimeSettingsQuery();
        // Read once after both calls, so this fixes the order of commands across the write and the
        // query together.
        QCOMPARE(codes(), (QList<int>{500, 503, 506, 500, 504}));
        // A fresh page shows the stored node.
        widget.reset();
        // No query is made this time: the 500 and the cleared check box can come only from the
        // node stored in the device.
        open();
        QCOMPARE(page->runtimeWidget()->pfSpin()->value(), 500);
        QVERIFY(!page->runtimeWidget()->pfCheck()->isChecked());
    }

    void selection_range_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("UTC") << QByteArray("UTC");
        // POSIX-style names have the sign reversed: Etc/GMT-3 is UTC+3, so 10:00 local is 07:00
        // UTC. The range expected is day 734751 to day 734758, both at 25200000 ms; for UTC the
        // time is 36000000 ms.
        QTest::newRow("Etc/GMT-3") << QByteArray("Etc/GMT-3");
    }
    // 7 days from 05.09.2011 10:00 local: the range through Python's datetime.
    void selection_range()
    {
        QFETCH(QByteArray, zone);
        EpgUi::EpgSelectParamsWidget w;
        w.selectCheck()->setChecked(true);
        w.daysSpin()->setValue(7);
        // The zone is switched before the date is entered, so the entry and its conversion to UTC
        // use the same one.
        qputenv("TZ", zone);
        tzset();
        w.dateEdit()->setDateTime(QDateTime(QDate(2011, 9, 5), QTime(10, 0)));
        dvb_time from{}, to{};
        tepg_device_page::selectionRange(w.params(), &from, &to);
        // Restored before the first check, because a failing check returns at once and would leave
        // the zone set for later tests.
        qputenv("TZ", "UTC");
        tzset();
        bool ok = false;
        // Python works the range out on its own, printing one "day ms" line for each end, so the
        // expected values do not come from the code under test.
        const QByteArray out = TestSupport::runPython(
            QStringLiteral("import os, time, datetime\nos.environ['TZ'] = '%1'; time.tzset()\n"
                           "t = datetime.datetime(2011, 9, 5, 10, 0).astimezone(datetime.timezone.utc)\n"
                           "e = t + datetime.timedelta(days=7)\n"
                           "f = lambda x: '%d %d' % (x.toordinal() + 366, (x.hour * 3600 + x.minute * 60) * 1000)\n"
                           "print(f(t)); print(f(e))\n")
                .arg(QString::fromLatin1(zone)),
            {}, &ok);
        QVERIFY(ok);
        QCOMPARE(QString::fromLatin1(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("%1 %2").arg(from.day).arg(from.ms),
                              QStringLiteral("%1 %2").arg(to.day).arg(to.ms)}));
        // from and to still hold the range computed above, so the zero sum shows that a
        // switched-off selection overwrites both days.
        Epg::tepg_select_params off;
        off.selection_on = false;
        tepg_device_page::selectionRange(off, &from, &to);
        QCOMPARE(from.day + to.day, 0u);
    }

    // An empty image without a message: the build report with its warning, nothing loaded.
    void empty_image_shows_report()
    {
        open();
        load_source();
        link({1});
        // With the selection off, no date range can be the cause of the empty image; only the
        // missing events are.
        select(false, 7);
        // Channel 1 emptied: the builder only warns.
        auto* table = const_cast<tepg_src_table*>(page->sourceWidget()->table());
        // The list holds plain pointers, so the events are deleted one by one before clear(),
        // which would only drop the pointers.
        for (tepg_event* e : table->channels.at(1).events)
            tepg_event_delete(e);
        table->channels.at(1).events.clear();
        QString report;
        // Set up before loadEpg(), which does not return while the modal report is open. The text
        // is copied before reject() closes the dialog.
        auto seen = TestSupport::whenModal<TextReportDialog>([&](TextReportDialog* d) {
            report = d->findChild<QTextEdit*>(QStringLiteral("report_text"))->toPlainText();
            d->reject();
        });
        BoxScript boxes;
        page->loadEpg();
        QVERIFY(*seen);
        QVERIFY2(report.contains(QStringLiteral("Список передач пуст")), qPrintable(report));
        // The device was asked for its information, but no load command followed.
        QCOMPARE(codes(), QList<int>{500});
        QVERIFY(boxes.texts().isEmpty());
    }

    // Three programmes linked (two of them to one channel), 7 days selected: the image the
    // simulator commits passes the checker, its links ordered by PID, type, ids and number;
    // a failed load keeps "epg_select_params", a good one replaces it.
    void load_image()
    {
        open();
        load_source();
        link({1, 1, 2});
        select(true, 7);
        const QString committed = dir.filePath(QStringLiteral("committed.bin"));
        // Makes the first load fail on the simulator's side, so the page has to cope with an image
        // that was built but not accepted.
        QVERIFY(sim.commandOk({{"cmd", "epg"}, {"fail_block", 1}}));
        {
            BoxScript boxes;
            auto report = TestSupport::whenModal<TextReportDialog>([](TextReportDialog* d) { d->reject(); });
            page->loadEpg();
            // If no report appeared, the texts of the message boxes become the failure message and
            // show what stopped the load.
            QVERIFY2(*report, qPrintable(boxes.texts().join(QLatin1Char('|'))));
        }
        QVERIFY(!has_node(tepg_device_page::select_node));
        // The commit file is named only now, so what the checker reads comes from the second load.
        QVERIFY(sim.commandOk({{"cmd", "epg"}, {"fail_block", 0}, {"commit_file", committed}}));
        {
            auto report = TestSupport::whenModal<TextReportDialog>([](TextReportDialog* d) { d->reject(); });
            page->loadEpg();
            QVERIFY(*report);
        }
        QVERIFY(has_node(tepg_device_page::select_node));
        bool ok = false;
        const QByteArray out = TestSupport::runTool(
            TestSupport::pythonPath(),
            {QStringLiteral(HEK_SOURCE_DIR "/tests/epg/epg_image_check.py"), QStringLiteral("image"), committed}, &ok);
        QVERIFY2(ok, out.constData());
        const QJsonArray channels = QJsonDocument::fromJson(out).object().value("channels").toArray();
        // One entry per programme, not per source channel: two programmes share channel 1 and
        // still get separate entries.
        QCOMPARE(channels.size(), 3);
        QList<int> numbers;
        for (const QJsonValue& c : channels) {
            numbers << c.toObject().value("service_id").toInt();
            // 7 is the default ts_id of FixedProgrammes, which reaches the image through
            // eit_ids().
            QCOMPARE(c.toObject().value("options").toObject().value("tsid").toInt(), 7);
            QCOMPARE(c.toObject().value("options").toObject().value("sch").toInt(), 0x50);
        }
        QCOMPARE(numbers, (QList<int>{1, 2, 3}));
    }
};

// The tests create widgets, which need a QApplication; QTEST_MAIN sets one up when Qt Widgets is
// in use.
QTEST_MAIN(TestDevicePage)
#include "test_device_page.moc"
