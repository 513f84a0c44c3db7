// The multiplexer's EPG tab end to end against the simulated multiplexer: three programmes of
// the services page's output offered through the real interface, the generator's XMLTV file
// linked to them, the image built and loaded; the committed image passes the Python checker
// with its links in PID, type, ids and number order, and tshark decodes its sections.

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "support/devsim.h"
#include "support/modal_driver.h"
#include "support/pyrun.h"
#include "support/svc_fixtures.h"
#include "support/ts_tools.h"

#include "core/service/svc_model.h"
#include "device/model/device_manager.h"
#include "device/widgets/device_prop_widget.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/text/dvb_text.h"
#include "epg/pages/epg_device_page.h"
#include "epg/pages/epg_link_widget.h"
#include "epg/pages/epg_param_widgets.h"
#include "epg/pages/epg_source_widget.h"
#include "gui_base/text_report_dialog.h"
#include "muxer/pages/tmuxer_services_page.h"
#include "muxer/tmuxer.h"
#include "muxer/tree/txmuxer_tree.h"

namespace {

// The simulator is started with this serial, and the manager creates and looks up the device by
// it, so all three places must agree.
constexpr quint32 kSerial = 7047;
namespace fx = SvcFixtures;
using ListPtr = std::unique_ptr<svc_list, fx::ListDeleter>;

// The policy is a member of the test object, so it outlives the pages built in load(). It is unset
// in cleanupTestCase.
struct ManualPolicy : DevicePagePolicy
{
    int pagePolicy() const override { return Manual; }
};

// Programmes 3, 1 and 2 in that tree order, TS 0x77 of network 0x55.
ListPtr outputList()
{
    ListPtr list(svc_list_new(0, 0, nullptr));
    list->ts_id = 0x77;
    list->org_net_id = 0x55;
    // Deliberately not in number order: the image must come out as 1, 2, 3, and sorted rows could
    // not show that.
    const std::pair<uint16_t, const char*> rows[] = {{3, "Three"}, {1, "One"}, {2, "Two"}};
    // PMT PIDs follow the row order: 0x100 for programme 3, 0x101 for 1 and 0x102 for 2.
    uint16_t pmt = 0x100;
    for (const auto& [pn, name] : rows) {
        svc_service* s = fx::service(pn, pmt++, 0x1FFF, {});
        s->in = 0;
        s->sdt_descs = fx::descs({fx::serviceDescriptorHex("P", name).constData()});
        svc_list_append(&list->services, s);
    }
    return list;
}

}  // namespace

// The set-up starts the simulator, connects a device to it over TCP and generates the XMLTV files.
// load() then works the real pages in the order a user would: fill the output, open the EPG page,
// load the file, link the channels, send. What the simulator committed is finally checked from
// outside by two independent tools.
class TestMuxerEpgSim : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    DeviceManager manager;
    ManualPolicy policy;
    QTemporaryDir dir;

private Q_SLOTS:
    void initTestCase()
    {
        dvb_cp_create_all();
        tiso_639::rebuild(QString());
        registerMuxerCreators();
        DevicePagePolicy::setSource(&policy);
        TestSupport::DevSim::Options o;
        o.family = QStringLiteral("muxer");
        o.serial = kSerial;
        // The same type number goes to createDevice below, so that both ends agree on the device.
        o.hardwareType = 65;
        QVERIFY2(sim.start(o), qPrintable(sim.lastError()));
        QVERIFY(manager.createDevice(65, kSerial,
                                     {{"io_type", "tcp"},
                                      {"host", sim.address().toString()},
                                      {"port", QString::number(sim.tcpPort())}}));
        // The generator writes its files into the temporary directory, and load() later picks
        // tv_utf8.xml from there. It runs once, and a failure stops the run here.
        bool ok = false;
        TestSupport::runTool(TestSupport::pythonPath(),
                             {QStringLiteral(HEK_SOURCE_DIR "/tests/epg/xmltv_gen.py"), QStringLiteral("fixture"),
                              dir.path()},
                             &ok);
        QVERIFY(ok);
    }
    void cleanupTestCase()
    {
        DevicePagePolicy::clearSource(&policy);
        dvb_cp_free_all();
    }

    void load()
    {
        Device* device = nullptr;
        {
            // The lease lasts only for the lookup and is released before the pages are built.
            DeviceLocker lease(&manager, kSerial);
            device = lease.device();
        }
        const QString committed = dir.filePath(QStringLiteral("committed.bin"));
        // Sent before the load, because it tells the simulator which file takes the committed
        // image. The checker reads that file afterwards.
        QVERIFY(sim.commandOk({{"cmd", "epg"}, {"strict", true}, {"commit_file", committed}}));
        DevicePropWidget pages(device, false);
        auto* services = dynamic_cast<tmuxer_services_page*>(pages.findPage("muxer_services_page"));
        QVERIFY(services);
        // The output is filled before the EPG page is opened, and the three link rows checked
        // below come from it.
        services->impl()->output_tree()->set_services(outputList().get());
        int epg = -1;
        for (int i = 0; i < pages.count(); ++i)
            if (QByteArray(pages.pageAt(i)->key()) == "epg_device_page")
                epg = i;
        QVERIFY(epg >= 0);
        pages.setCurrentIndex(epg);
        auto* page = qobject_cast<EpgUi::tepg_device_page*>(pages.pageAt(epg));
        QVERIFY(page);
        EpgUi::EpgLinkWidget* links = page->linkWidget();
        QCOMPARE(links->rowCount(), 3);

        page->sourceWidget()->setFileName(dir.filePath(QStringLiteral("tv_utf8.xml")));
        page->sourceWidget()->reloadFile();
        QVERIFY(page->sourceWidget()->table());
        // Loading a source leaves the rows alone, as they stand for programmes and not for
        // channels.
        QCOMPARE(links->rowCount(), 3);
        for (int r = 0; r < 3; ++r) {
            // Rows 0, 1 and 2 get channels 1, 2 and 3. The id is made a quint32 explicitly so that
            // the variant holds that type.
            const QVariant id = quint32(r + 1);
            links->item(r, EpgUi::EpgLinkWidget::ChannelColumn)->setData(EpgUi::EpgLinkWidget::value_role, id);
            // Setting the item's data and then calling the handler takes the place of choosing a
            // channel in the cell by hand.
            links->onEpgLinkChanged(links->model()->index(r, EpgUi::EpgLinkWidget::ChannelColumn), id);
        }
        Epg::tepg_select_params select;
        select.selection_on = false;
        page->selectWidget()->setParams(select);
        // Must be armed before loadEpg(), since a modal dialog blocks that call until something
        // closes it. The flag it returns proves that the report did appear.
        auto report = TestSupport::whenModal<TextReportDialog>([](TextReportDialog* d) { d->accept(); });
        page->loadEpg();
        QVERIFY(*report);
        QCOMPARE(sim.requestCount(505), 1);

        bool ok = false;
        // The checker prints JSON, which is parsed below. If it fails, the same output becomes the
        // failure message.
        const QByteArray out = TestSupport::runTool(
            TestSupport::pythonPath(),
            {QStringLiteral(HEK_SOURCE_DIR "/tests/epg/epg_image_check.py"), QStringLiteral("image"), committed}, &ok);
        QVERIFY2(ok, out.constData());
        QList<int> numbers;
        for (const QJsonValue& c : QJsonDocument::fromJson(out).object().value("channels").toArray()) {
            numbers << c.toObject().value("service_id").toInt();
            const QJsonObject options = c.toObject().value("options").toObject();
            QCOMPARE(options.value("pid").toInt(), 18);
            QCOMPARE(options.value("tsid").toInt(), 0x77);
            QCOMPARE(options.value("onid").toInt(), 0x55);
        }
        // The tree order was 3, 1, 2, so this shows the sorting. The extra parentheses keep the
        // macro from splitting the braces at their commas.
        QCOMPARE(numbers, (QList<int>{1, 2, 3}));

        // tshark over every stored section, with the EIT header and CRC the device adds: each
        // channel's events, numbered from 1, as its index lists them.
        QStringList lines;
        int events = 0;
        for (const QJsonValue& c : QJsonDocument::fromJson(out).object().value("channels").toArray()) {
            const QJsonObject o = c.toObject();
            // The index entries of all channels are added up, to be compared with the number of
            // events tshark finds.
            events += int(o.value("index").toArray().size());
            for (const QJsonValue& seg : o.value("segments").toArray())
                for (const QJsonValue& sec : seg.toObject().value("sections").toArray())
                    lines << QStringLiteral("%1 %2").arg(o.value("service_id").toInt()).arg(sec.toObject().value("bytes").toString());
        }
        const QString ts = dir.filePath(QStringLiteral("image_sections.ts"));
        // Wraps each stored section in an EIT with its service id and the ids of outputList, puts
        // them into packets on PID 0x12 and adds four null packets. The arguments are the folder
        // of ts_build and the file to write.
        TestSupport::runPython(
            QStringLiteral("import sys; sys.path.insert(0, sys.argv[1]); import ts_build\n"
                           "rows = [l.split() for l in sys.stdin.read().splitlines() if l]\n"
                           "secs = [ts_build.eit([bytes.fromhex(h)], service_id=int(s), tsid=0x77, onid=0x55) for s, h in rows]\n"
                           "open(sys.argv[2], 'wb').write(b''.join(ts_build.packets(0x12, secs)) + ts_build.null_packet() * 4)\n"),
            lines.join(QLatin1Char('\n')).toLatin1(), &ok, {QStringLiteral(HEK_SOURCE_DIR "/tests/support"), ts});
        QVERIFY(ok);
        const auto fields = TestSupport::tsharkFields(ts, &ok);
        QVERIFY(ok);
        const QStringList crcs = TestSupport::fieldValues(fields, QStringLiteral("mpeg_sect.crc.status"));
        // Status 1 is tshark's mark for a good CRC. Comparing whole lists also demands exactly one
        // result per section, so a lost section fails too.
        QCOMPARE(crcs, QStringList(QVector<QString>(lines.size(), QStringLiteral("1")).toList()));
        const QStringList ids = TestSupport::fieldValues(fields, QStringLiteral("dvb_eit.evt.id"));
        // Each indexed event must be decoded once, and the first must have id 1.
        QCOMPARE(int(ids.size()), events);
        QCOMPARE(ids.first(), QStringLiteral("0x0001"));
    }
};

QTEST_MAIN(TestMuxerEpgSim)
#include "test_muxer_epg_sim.moc"
