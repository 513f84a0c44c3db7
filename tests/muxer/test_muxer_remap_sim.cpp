// The multiplexer's remapping end to end against the simulated device: two inputs' scans that
// clash in numbers and PIDs are dropped into the output, remapped, written and exported; the
// list the device got holds unique numbers and PIDs inside the chosen ranges (Python's gzip),
// its tables say the same (tshark), and a fresh page that imports the file holds the tree a
// poll of the device gives.

#include <QFile>
#include <QMimeData>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "muxer_sim_scan.h"
#include "support/box_script.h"
#include "support/devsim.h"
#include "support/file_answer.h"
#include "support/modal_driver.h"
#include "support/pyrun.h"
#include "support/svc_fixtures.h"
#include "support/ts_tools.h"

#include "analysis/source/txdvb_src_items.h"
#include "analysis/source/txdvb_tree.h"
#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "core/tree_text.h"
#include "device/io/sleep.h"
#include "device/model/device_manager.h"
#include "dvb/text/dvb_text.h"
#include "dvb/widgets/attrs/dvb_number_edits.h"
#include "dvb/widgets/attrs/txpn_edit.h"
#include "muxer/device/tmuxer_lists.h"
#include "muxer/pages/tmuxer_services_page.h"
#include "muxer/tmuxer.h"
#include "muxer/tree/txmuxer_items.h"
#include "muxer/tree/txmuxer_tree.h"
#include "muxer/tree/txmuxer_tree_impl.h"
#include "output/dialogs/services_choice.h"
#include "output/dialogs/txmuxer_remapping_dlg.h"

namespace {

using ListPtr = std::unique_ptr<svc_list, SvcFixtures::ListDeleter>;
namespace fx = SvcFixtures;

// Two programmes on the input, numbered 1 and 2, PMTs 0x100 and 0x110, each a video stream
// carrying the PCR and an audio stream: every input the same, as twin transponders give.
ListPtr scanList(int input)
{
    ListPtr list(svc_list_new(1, 1, nullptr));
    for (uint16_t n : {1, 2}) {
        const uint16_t pmt = uint16_t(0x100 + 0x10 * (n - 1));
        svc_service* s = fx::service(n, pmt, uint16_t(pmt + 1),
                                     {fx::stream(0x1B, uint16_t(pmt + 1)),
                                      fx::stream(0x0F, uint16_t(pmt + 2))});
        s->sdt_descs = fx::descs(
            {fx::serviceDescriptorHex("Prov", "In" + QByteArray::number(input) + "P" +
                                                  QByteArray::number(n))
                 .constData()});
        svc_list_append(&list->services, s);
    }
    svc_list_set_input(list.get(), input);
    return list;
}

QString tree_text(const svc_list* list)
{
    tree_node* node = svc_list_to_tree(list);
    char* text = tree_to_text(node, 0, nullptr);
    const QString out = QString::fromUtf8(text);
    std::free(text);
    tree_free(node);
    return out;
}

QString hex(int pid)
{
    return QStringLiteral("0x%1").arg(pid, 4, 16, QLatin1Char('0'));
}

}  // namespace

class TestMuxerRemapSim : public QObject
{
    Q_OBJECT

    MuxerTest::SimMuxer mux;
    QTemporaryDir dir;

    tmuxer* device() { return mux.device(); }
    QByteArray stored() { return mux.stored(); }
    int run(tmuxer_services_page& page, int type) { return mux.run(page, type); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY2(mux.start(), qPrintable(mux.error));
    }

    void remapWriteExportImport();
};

void TestMuxerRemapSim::remapWriteExportImport()
{
    // The scans of inputs 0 and 2 as a scan stores them.
    for (int input : {0, 2})
        tmuxer_lists::storeScanList(device(), input, scanList(input).get());
    auto page = std::make_unique<tmuxer_services_page>(device());
    page->loadFromModel();
    txdvb_tree* source = page->impl()->source_tree();
    txmuxer_tree* tree = page->impl()->output_tree();

    // Both inputs' programmes dropped onto the output.
    QList<QTreeWidgetItem*> rows;
    for (int input : {0, 2}) {
        QTreeWidgetItem* programmes = source->input_item(input)->programs_item();
        for (int i = 0; i < programmes->childCount(); ++i)
            rows << programmes->child(i);
    }
    QCOMPARE(rows.size(), 4);
    std::unique_ptr<QMimeData> drag(source->impl()->mime_data(rows));
    QVERIFY(tree->impl()->drop_services(drag.get(), tree->impl()->programmes_root()));
    QCOMPARE(tree->impl()->programmes_root()->childCount(), 4);
    // The clash: an upload is refused until the output is remapped.
    {
        QString error;
        QVERIFY(!tree->collect_services(nullptr, &error, nullptr));
    }

    // Numbers into 100..199 and every PID into 0x200..0x3FF.
    {
        TestSupport::BoxScript boxes;
        auto watch = TestSupport::whenModal<txmuxer_remapping_dlg>([](txmuxer_remapping_dlg* d) {
            d->findChild<txpn_edit*>(QStringLiteral("min_remapping_pn"))->set_value(100);
            d->findChild<txpn_edit*>(QStringLiteral("max_remapping_pn"))->set_value(199);
            d->findChild<txpid_edit*>(QStringLiteral("min_remapping_pid"))->set_value(0x200);
            d->findChild<txpid_edit*>(QStringLiteral("max_remapping_pid"))->set_value(0x3FF);
            for (QRadioButton* r : d->findChildren<QRadioButton*>())
                if (r->text() == QString::fromUtf8("Применить для всех PID-ов"))
                    r->setChecked(true);
            d->accept();
        });
        page->impl()->remap_action()->trigger();
        QVERIFY(*watch);
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts().first().startsWith(QString::fromUtf8("Переназначено номеров программ 4\n")),
                 qPrintable(boxes.texts().first()));
    }
    QVERIFY(page->isChanged());

    QCOMPARE(run(*page, DevicePageActionType::Write), 0);
    const QByteArray member = stored();
    bool ok = false;
    const QByteArray checked = TestSupport::runPython(
        "import gzip, re, sys\n"
        "t = gzip.decompress(sys.stdin.buffer.read()).decode('utf-8-sig')\n"
        "pns = [int(v, 0) for v in re.findall(r'\\bpn=(\\w+)', t)]\n"
        "pmts = [int(v, 0) for v in re.findall(r'\\bpmt_p=(\\w+)', t)]\n"
        "pcrs = [int(v, 0) for v in re.findall(r'\\bpcr_p=(\\w+)', t)]\n"
        "pids = [int(v, 0) for v in re.findall(r'(?<![_a-z])pid=(\\w+)', t)]\n"
        "assert len(pns) == 4 and len(set(pns)) == 4 and all(100 <= n <= 199 for n in pns), pns\n"
        "out = pmts + pids\n"
        "assert len(pids) == 8 and len(set(out)) == len(out), (pmts, pids)\n"
        "assert all(0x200 <= p <= 0x3FF for p in out + pcrs), out\n"
        "assert set(pcrs) <= set(pids), (pcrs, pids)\n"
        "print(len(out))\n",
        member, &ok);
    QVERIFY(ok);
    QCOMPARE(checked.trimmed(), QByteArray("12"));

    // The tables of that list, decoded by tshark: the PMT PIDs of the PAT and the elementary
    // and PCR PIDs of the PMTs are those of the list.
    svc_list* sent = nullptr;
    QCOMPARE(svc_list_from_gzip(member.constData(), size_t(member.size()), &sent), 0);
    ListPtr list(sent);
    QSet<QString> pmtPids, esPids, pcrPids;
    for (clist_item* it = list->services; it; it = clist_next(it)) {
        const svc_service* s = svc_item_service(it);
        pmtPids << hex(s->pmt_p);
        pcrPids << hex(s->pcr_p);
        for (clist_item* e = s->streams; e; e = clist_next(e))
            esPids << hex(svc_item_stream(e)->pid);
    }
    const QByteArray ts = TestSupport::tablePackets(list.get(), &ok);
    QVERIFY(ok);
    const auto fields = TestSupport::tsharkPackets(ts, &ok);
    QVERIFY(ok);
    const auto values = [&](const char* name) {
        const QStringList v = TestSupport::fieldValues(fields, QString::fromLatin1(name));
        return QSet<QString>(v.begin(), v.end());
    };
    // The PAT's programme 0 points at the NIT.
    QCOMPARE(values("mpeg_pat.prog_map_pid") - QSet<QString>{hex(0x10)}, pmtPids);
    QCOMPARE(values("mpeg_pmt.stream.elementary_pid"), esPids);
    QCOMPARE(values("mpeg_pmt.pcr_pid"), pcrPids);
    QVERIFY(!TestSupport::fieldValues(fields, QStringLiteral("mpeg_sect.crc.status"))
                 .contains(QStringLiteral("0")));

    // Exported with the scans, then opened by a fresh page of another device of the kind.
    const QString file = dir.filePath(QStringLiteral("remapped.mpr"));
    {
        TestSupport::BoxScript boxes({"yes"});
        TestSupport::FileAnswer files(file);
        page->impl()->save_action()->trigger();
        QVERIFY(files.seen());
    }
    const QString exported = [&] {
        ListPtr l(tree->services_list(false));
        return tree_text(l.get());
    }();
    page.reset();

    tmuxer_services_page fresh(device());
    fresh.loadFromModel();
    fresh.impl()->output_tree()->set_services(nullptr);
    {
        auto watch = TestSupport::whenModal<ImportServicesDialog>(
            [](ImportServicesDialog* d) { d->accept(); });
        TestSupport::FileAnswer files(file);
        fresh.impl()->open_action()->trigger();
        QVERIFY(*watch);
    }
    const auto current = [&] {
        ListPtr l(fresh.impl()->output_tree()->services_list(false));
        return tree_text(l.get());
    };
    const QString imported = current();
    QCOMPARE(imported, exported);
    ListPtr scan(tmuxer_lists::loadScanList(device(), 2));
    QCOMPARE(clist_count(scan->services), 2);
    // A poll of the device gives the same tree.
    QCOMPARE(run(fresh, DevicePageActionType::Poll), 0);
    QCOMPARE(current(), imported);
}

QTEST_MAIN(TestMuxerRemapSim)
#include "test_muxer_remap_sim.moc"
