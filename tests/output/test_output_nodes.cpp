// The node forms of the output-tree items: what is written, what is read back, and the file.
#include <QtTest>

#include <QTemporaryDir>

#include <memory>

#include "core/tree_file.h"
#include "core/tree_text.h"
#include "dvb/desc/txdvb_desc.h"
#include "output/streaming_protocol.h"
#include "output/tree/output_table_items.h"
#include "output/tree/streamer_output_items.h"
#include "support/desc_fixtures.h"
#include "support/pyrun.h"
#include "support/tree_support.h"

using namespace Streaming;
using TestSupport::parseTree;
using TestSupport::treeLine;
using TestSupport::TreePtr;

namespace {

// Saves an item and returns its node as one line of text. An item that writes no node gives an
// empty array. With bump set, the version numbers are written advanced.
QByteArray line(const DvbTreeItem& item, bool bump = false)
{
    TreePtr node(item.saveNode(bump));
    return treeLine(node.get());
}

// The defaults 8191 and -1 mean no source PID; such a descriptor is written with its raw bytes
// only, while one with a source gets "ipid" and "in" as well. Callers pass the data length
// themselves because the bytes contain zeros.
txdvb_desc* desc(const QByteArray& raw, uint16_t pid = 8191, int input = -1)
{
    auto* d = new txdvb_common_desc(reinterpret_cast<const uint8_t*>(raw.constData()), int(raw.size()));
    d->set_pid_ref({pid, input});
    return d;
}

// Two output streams with programmes, descriptors, both NITs, the TOT and pairs.
std::unique_ptr<StreamerOutputItem> fullTree()
{
    // The two streams differ in title, transport stream ID (10 and 11) and programme input (0 and
    // 1), so a mix-up between them shows in the saved text.
    auto out = std::make_unique<StreamerOutputItem>(193);
    for (int s = 0; s < 2; ++s) {
        OutputStreamItem* stream = out->addOutputStream(s ? QString() : QStringLiteral("Поток 1"));
        s_output_general_params general;
        general.ts_id = uint16_t(10 + s);
        general.org_net_id = 0x22;
        stream->setGeneralParams(general);
        stream->protocolParams()->param(300)->fromString("239.1.1.1");
        OutputProgrammeItem* p = stream->programmesRoot()->addProgramme();
        s_program_params params;
        params.in = s;
        params.ipn = 3;
        // A number with hex letters, so that the case of the digits can be checked: lower case in
        // programme keys, upper case in the "ipid" of a descriptor.
        params.pn = 0x1ab;
        params.ipmt_p = 0x100;
        params.pmt_p = 0x101;
        params.ipcr_p = 0x1ff;
        params.pcr_p = 0x1ff;
        params.utf8_src_name = "Src";
        params.sdt.eit_schedule_flag = 1;
        params.sdt.running_status = 2;
        p->setParams(params, false);
        p->sdtItem()->addDescriptor(desc(QByteArray("\x48\x03\x01\x00\x00", 5)));
        p->pmtItem()->addDescriptor(desc(QByteArray("\x09\x04\x05\x00\xE1\x00", 6), 0x1AB, 1));
        s_stream_params es;
        es.pid = 0x1ab;
        es.ipid = 0x1ab;
        es.tp = 2;
        ElementaryStreamItem* e = p->streamsItem()->addStream(es);
        e->addDescriptor(desc(QByteArray("\x52\x01\x07", 3)));
        TablesRootItem* tables = stream->tablesRoot();
        tables->catItem()->addDescriptor(desc(QByteArray("\x09\x04\x05\x00\xE2\x00", 6)));
        NitRootItem* nits = tables->nitRootItem();
        // A new stream already has its actual NIT as the first child, so it is looked up here;
        // only the other NIT has to be added.
        auto* actual = dynamic_cast<NitItem*>(nits->child(0));
        actual->setNetworkId(0x3001, false);
        s_transponder_ids ids;
        ids.ts_id = 5;
        ids.org_net_id = 6;
        actual->transpondersItem()->addTransponder(ids)->descRootItem()->addDescriptor(
            desc(QByteArray("\x41\x00", 2)));
        nits->addNitOther()->setNetworkId(7, false);
        tables->tables14Item()->totItem()->addDescriptor(desc(QByteArray("\x58\x00", 2)));
        s_ex_pidpair pair(1);
        pair.in = 1;
        pair.ipid = 0x20;
        pair.pid = 0x21;
        // Set so that the pair writes its optional "is_pcr" key.
        pair.is_pcr = 1;
        stream->expairsRoot()->addExpair(pair, false);
    }
    return out;
}

}  // namespace

class TestOutputNodes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Descriptors and protocols must be known before a test builds or loads a tree. Two
        // protocols are allowed for type 193, and the new streams of fullTree() are saved with
        // "proto=udp".
        TestSupport::registerTestDescriptors();
        ProtocolParamsFactory& f = ProtocolParamsFactory::instance();
        f.registerCreator(1, new UdpParamsCreator, true);
        f.registerCreator(4, new RtpFecCompatParamsCreator, false);
        f.setSupportedProtocols(193, {1, 4});
    }

    void emptyLists()
    {
        OutputStreamItem stream(193);
        // Lists without children write nothing; the tables root and "nit_ts" always.
        QCOMPARE(line(*stream.programmesRoot()), QByteArray());
        QCOMPARE(line(*stream.expairsRoot()), QByteArray());
        QCOMPARE(line(*stream.tablesRoot()),
                 QByteArray("tables={ nit_ts={ nit_actual={ net_id=0x0 } } }"));
        OutputProgrammeItem* p = stream.programmesRoot()->addProgramme();
        QCOMPARE(line(*p->sdtItem()), QByteArray());
        QCOMPARE(line(*p->streamsItem()), QByteArray());
        // PIDs still at 8191 are left out, whereas input 0 and programme number 0 are written.
        QCOMPARE(line(*p), QByteArray("serv={ in=0 ipn=0x1 pmt_vn=0x0 pn=0x0 uf=0x7 }"));
    }

    void flags()
    {
        OutputStreamItem stream(193);
        OutputProgrammeItem* p = stream.programmesRoot()->addProgramme();
        ElementaryStreamItem* es = p->streamsItem()->addStream();
        es->setCheckState(0, Qt::Unchecked);
        // Bit 0 of "uf" is the check mark of a stream, so clearing it gives 0x0. Unlike in the
        // programme, PIDs of 8191 are written here.
        QCOMPARE(line(*es), QByteArray("sm={ uf=0x0 tp=1 pid=0x1fff in=0 ipid=0x1fff }"));
        // Expansion is a tree's: the items below sit in one.
        QTreeWidget view;
        // The tree widget deletes its top-level items, so this stream is made with new and not on
        // the stack.
        auto* owned = new OutputStreamItem(193);
        view.addTopLevelItem(owned);
        OutputProgrammeItem* q = owned->programmesRoot()->addProgramme();
        ElementaryStreamItem* e = q->streamsItem()->addStream();
        e->addDescriptor(desc(QByteArray("\x52\x01\x07", 3)));
        // Expansion is stored in the top bit of "uf": a checked stream with 0x1 becomes
        // 0x80000001, and a programme with 0x7 becomes 0x80000007. Collapsing takes just that bit
        // away again.
        ttreewidget_item::expand_recursive(owned, true);
        // The stream's expansion is in its own "uf"; its "pmt_d" holds the descriptors only.
        QCOMPARE(line(*e), QByteArray("sm={ uf=0x80000001 tp=1 pid=0x1fff in=0 ipid=0x1fff "
                                      "pmt_d={ desc={ raw=0x520107 } } }"));
        QVERIFY(line(*q).contains(" uf=0x80000007 "));
        ttreewidget_item::expand_recursive(owned, false);
        QVERIFY(line(*q).contains(" uf=0x7 "));
        QCOMPARE(line(*e), QByteArray("sm={ uf=0x1 tp=1 pid=0x1fff in=0 ipid=0x1fff "
                                      "pmt_d={ desc={ raw=0x520107 } } }"));
    }

    void values()
    {
        std::unique_ptr<StreamerOutputItem> out = fullTree();
        // The items stay owned by the output tree, which has to live to the end of the test.
        auto* stream = dynamic_cast<OutputStreamItem*>(out->child(0));
        auto* p = dynamic_cast<OutputProgrammeItem*>(stream->programmesRoot()->child(0));
        const QByteArray serv = line(*p);
        // Only flags that are set appear: there is "sdt_f_esh" but no key for the other SDT flags,
        // which are zero.
        QVERIFY2(serv.startsWith("serv={ in=0 ipcr_p=0x1ff ipmt_p=0x100 ipn=0x3 pcr_p=0x1ff pmt_p=0x101 pmt_vn=0x0 "
                                 "pn=0x1ab sdt_f_esh=1 sdt_rst=2 uf=0x7 utf8_src_name=Src sdt_d="),
                 serv.constData());
        // Descriptors keep the service model's upper-case form.
        QVERIFY2(serv.contains("pmt_d={ desc={ raw=0x090405 ipid=0x1AB in=1 } }") ||
                     serv.contains("raw=0x09040500E100 ipid=0x1AB in=1"),
                 serv.constData());
        // A stream node keeps its own fixed key order, with "uf" first, and does not sort its keys
        // as the programme does.
        QVERIFY(serv.contains("sm={ uf=0x1 tp=2 pid=0x1ab in=0 ipid=0x1ab pmt_d="));
        s_program_params params = p->params();
        // 8191 stands for no PID, so the key disappears instead of being written with that value.
        params.pcr_p = 8191;
        // 31 is the highest value of the five-bit version field, so the advanced version wraps to
        // 0.
        params.pmt_vn = 31;
        p->setParams(params, false);
        QVERIFY(!line(*p).contains(" pcr_p="));
        QVERIFY(line(*p, true).contains(" pmt_vn=0x0 "));
        // Advancing touches only the written node; the item itself keeps 31.
        QCOMPARE(int(p->params().pmt_vn), 31);
        params.sdt.free_ca_mode = 1;
        params.sdt.eit_present_following_flag = 1;
        // The outer blanks are trimmed on saving. The inner one makes the value need quotes, which
        // "Src" above does without.
        params.utf8_src_name = QStringLiteral(" A b ");
        p->setParams(params, false);
        QVERIFY2(line(*p).contains(" pn=0x1ab sdt_f_cp=1 sdt_f_epf=1 sdt_f_esh=1 sdt_rst=2 uf=0x7 utf8_src_name='A b' "),
                 line(*p).constData());
        // A name of this length is left out altogether and not cut short.
        params.utf8_src_name = QString(4096, QLatin1Char('n'));
        p->setParams(params, false);
        QVERIFY(!line(*p).contains("utf8_src_name"));

        auto* pair = dynamic_cast<ExpairItem*>(stream->expairsRoot()->child(0));
        QCOMPARE(line(*pair), QByteArray("ex_pidpair={ in=1 ipid=0x20 is_pcr=1 pid=0x21 }"));
        // The check mark drives the running flag, and "is_runned" is written only when it is off;
        // a pair that runs has no such key.
        pair->setCheckState(0, Qt::Unchecked);
        QCOMPARE(line(*pair), QByteArray("ex_pidpair={ in=1 ipid=0x20 is_pcr=1 is_runned=0 pid=0x21 }"));
    }

    void bumpedTables()
    {
        OutputStreamItem stream(193);
        s_tables_params t;
        t.set_defaults();
        // Starting from 31, an advanced version reads 0 and an untouched one still reads 31, so
        // the loop below can tell them apart and tests the wrap as well.
        for (auto& table : t.tables)
            table.vn = 31;
        stream.setTablesParams(t);
        TreePtr node(stream.saveNode(true));
        s_tables_params read;
        // The child found here is part of the tree that node owns, so node must stay alive while
        // it is read.
        read.loadNode(tree_node_find_child(node.get(), "table_parm"));
        for (int i = 0; i < s_tables_params::count; ++i) {
            // Five tables advance: PAT, actual SDT, CAT and the two kinds of NIT. The other
            // entries keep their version even when saving with bump.
            const bool advanced = i == s_tables_params::pat || i == s_tables_params::sdt_actual ||
                                  i == s_tables_params::cat || i == s_tables_params::nit_actual ||
                                  i == s_tables_params::nit_other;
            QCOMPARE(int(read.tables[i].vn), advanced ? 0 : 31);
        }
        // As with the programme, saving leaves the version in the stream unchanged.
        QCOMPARE(int(stream.tablesParams().tables[0].vn), 31);
    }

    void loading()
    {
        OutputStreamItem stream(193);
        OutputProgrammeItem* p = stream.programmesRoot()->addProgramme();
        // Most of these values are out of range or absent: PIDs of 0 and the missing "pmt_p"
        // become 8191, version 0x20 lies past 31 and becomes 0, and running status 9 becomes 4.
        // The number 0x10 is kept.
        TreePtr serv = parseTree("serv={ pn=0x10 pcr_p=0 ipmt_p=0x0 pmt_vn=0x20 sdt_rst=9 uf=0x0 "
                                 "streams={ sm={ pid=0x40 } } pmt_d={ desc={ raw=0x4100 } uf=0x1 } }");
        // Replaced values do not count as an error, so the load still returns 0.
        QCOMPARE(p->loadNode(serv.get()), 0);
        QCOMPARE(p->params().pn, 0x10);
        QCOMPARE(p->params().pcr_p, 8191);
        QCOMPARE(p->params().ipmt_p, 8191);
        QCOMPARE(p->params().pmt_p, 8191);
        QCOMPARE(int(p->params().pmt_vn), 0);
        QCOMPARE(int(p->params().sdt.running_status), 4);
        QCOMPARE(p->checkState(0), Qt::Unchecked);
        QCOMPARE(p->sdtItem()->childCount(), 0);
        auto* es = dynamic_cast<ElementaryStreamItem*>(p->streamsItem()->child(0));
        QVERIFY(es);
        QCOMPARE(es->checkState(0), Qt::Checked);  // "sm" without "uf"
        QCOMPARE(es->params().pid, 0x40);
        // A descriptor saved anywhere takes the context of the loop it loads into.
        auto* d = dynamic_cast<DescriptorItem*>(p->pmtItem()->child(0));
        QVERIFY(d);
        QCOMPARE(d->descriptor()->context(), 1);

        // A node with the wrong name is refused before the old children are removed. The temporary
        // tree lives until the end of the statement, long enough for the call.
        QCOMPARE(p->pmtItem()->loadNode(parseTree("sdt_d={ }").get()), 0x1F4000E);
        QCOMPARE(p->pmtItem()->childCount(), 1);  // nothing changed
        // The programme answers a wrong node name with a code of its own, different from that of
        // the descriptor list above.
        QCOMPARE(p->loadNode(parseTree("sm={ }").get()), 0x1F4000D);

        NitRootItem nits;
        // There can be one actual NIT only. The first node, with ID 5, wins and the second is
        // passed over without an error, which leaves one actual and one other NIT.
        TreePtr two = parseTree("nit_ts={ nit_actual={ net_id=0x5 } nit_actual={ net_id=0x6 } nit_other={ } }");
        QCOMPARE(nits.loadNode(two.get()), 0);
        QCOMPARE(nits.childCount(), 2);
        QCOMPARE(dynamic_cast<NitItem*>(nits.child(0))->networkId(), 5);

        OutputStreamItem loaded(193);
        // "en" sets the check mark here, where programmes and streams use "uf". The absent
        // "org_net_id" reads as 0, and the quotes keep the blank in the name.
        QCOMPARE(loaded.loadNode(parseTree("osm={ en=0 name='A b' ts_id=7 }").get()), 0);
        QCOMPARE(loaded.generalParams().ts_id, 7);
        QCOMPARE(loaded.generalParams().org_net_id, 0);
        QCOMPARE(loaded.title(), QStringLiteral("A b"));
        QCOMPARE(loaded.checkState(0), Qt::Unchecked);
    }

    void expairs_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("ipid");
        QTest::addColumn<bool>("emitted");
        // Numbers may be written in decimal or hex: "pid=21" has no prefix and loads without an
        // error.
        QTest::newRow("good") << QByteArray("ex_pidpair={ in=1 ipid=0x20 pid=21 }") << 0 << 1 << 0x20 << true;
        // A required key is missing: the load reports an error, the input stays at -1, and the PID
        // that could be read is kept.
        QTest::newRow("no in") << QByteArray("ex_pidpair={ ipid=0x20 pid=0x21 }") << 0x1F4000C << -1 << 0x20 << false;
        // 0x2000 is 8192, one more than 13 bits can hold, so the PID falls back to 8191 and the
        // load fails.
        QTest::newRow("big pid") << QByteArray("ex_pidpair={ in=0 ipid=0x2000 pid=0x21 }") << 0x1F4000C << 0 << 8191
                                 << false;
        // A pair switched off on purpose is a valid one: the result is 0, and only the check mark
        // is off.
        QTest::newRow("not run") << QByteArray("ex_pidpair={ in=0 ipid=0x20 pid=0x21 is_runned=0 }") << 0 << 0 << 0x20
                                 << false;
        // Input and PID are good here; one unreadable flag is enough to fail the load and switch
        // the pair off.
        QTest::newRow("bad pcr") << QByteArray("ex_pidpair={ in=0 ipid=0x20 pid=0x21 is_pcr=x }") << 0x1F4000C << 0
                                 << 0x20 << false;
    }
    void expairs()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, result);
        QFETCH(int, input);
        QFETCH(int, ipid);
        QFETCH(bool, emitted);
        ExpairItem pair(true);
        QCOMPARE(pair.loadNode(parseTree(text).get()), result);
        QCOMPARE(pair.params().in, input);
        QCOMPARE(int(pair.params().ipid), ipid);
        // The flag and the check mark must agree, and both are off after a failed load, so a
        // damaged pair is not emitted.
        QCOMPARE(pair.params().is_runned != 0, emitted);
        QCOMPARE(pair.checkState(0) == Qt::Checked, emitted);
    }

    // Saved, loaded and saved again: the same text; the file read by Python's gzip.
    void roundTripFile()
    {
        std::unique_ptr<StreamerOutputItem> out = fullTree();
        TreePtr first(out->saveNode(false));
        // This tree is the reference for the rest of the test: it is loaded back, written to the
        // file and compared twice as text.
        QVERIFY(first);
        StreamerOutputItem back(193);
        QCOMPARE(back.loadNode(first.get()), 0);
        QCOMPARE(back.childCount(), 2);
        TreePtr second(back.saveNode(false));
        QCOMPARE(treeLine(second.get()), treeLine(first.get()));

        // The directory is removed with its contents when the function ends, so the file exists
        // for both readers below.
        QTemporaryDir dir;
        const QString file = dir.filePath("settings.gz");
        QString error;
        QCOMPARE(tree_save_file(first.get(), file, error), 0);
        bool ok = false;
        // Unpacking with Python checks the file against an independent gzip reader; going through
        // tree_load_file() alone would miss an error shared by writer and reader.
        const QByteArray unpacked = TestSupport::runPython(
            "import gzip, sys\n"
            "sys.stdout.buffer.write(gzip.decompress(open(sys.argv[1], 'rb').read()))\n",
            {}, &ok, {file});
        QVERIFY(ok);
        // The file starts with a UTF-8 byte order mark, ends its lines with CR LF and indents by
        // one blank per level.
        QVERIFY(unpacked.startsWith("\xEF\xBB\xBF" "streams={\r\n streaming_params={\r\n  proto=udp\r\n"));
        // The programme's keys in sorted order, as the format fixes them.
        const QByteArray serv = "  servs={\r\n   serv={\r\n    in=0\r\n    ipcr_p=0x1ff\r\n    ipmt_p=0x100\r\n"
                                "    ipn=0x3\r\n    pcr_p=0x1ff\r\n    pmt_p=0x101\r\n    pmt_vn=0x0\r\n    pn=0x1ab\r\n"
                                "    sdt_f_esh=1\r\n    sdt_rst=2\r\n    uf=0x7\r\n    utf8_src_name=Src\r\n";
        QVERIFY2(unpacked.contains(serv), unpacked.constData());
        // The IDs of a stream are decimal, so 0x22 appears as 34. The NIT and transponder IDs
        // checked below are written in hex.
        QVERIFY2(unpacked.contains(" osm={\r\n  en=1\r\n  name='Поток 1'\r\n  ts_id=10\r\n  org_net_id=34\r\n"), unpacked.left(400).constData());
        QVERIFY(unpacked.contains("   nit_ts={\r\n    nit_actual={\r\n     net_id=0x3001\r\n"));
        QVERIFY(unpacked.contains("      nit_trsp={\r\n       ts_id=0x5\r\n       org_net_id=0x6\r\n"));
        QVERIFY(unpacked.contains("   ex_pidpair={\r\n    in=1\r\n    ipid=0x20\r\n    is_pcr=1\r\n    pid=0x21\r\n"));
        tree_node* loaded = nullptr;
        QCOMPARE(tree_load_file(file, &loaded, error), 0);
        // The loaded tree is put under an owner at once, so that it is freed when a later check
        // leaves the function early.
        TreePtr fromFile(loaded);
        StreamerOutputItem third(193);
        QCOMPARE(third.loadNode(loaded), 0);
        TreePtr again(third.saveNode(false));
        // Closes the circle through the file: the text is the same after saving, packing,
        // unpacking and loading, including the Cyrillic title.
        QCOMPARE(treeLine(again.get()), treeLine(first.get()));
    }
};

QTEST_MAIN(TestOutputNodes)
#include "test_output_nodes.moc"
