// The programme-list page filled from the simulated multiplexer's scan of inputs 0 and 2: every
// programme dropped and written, the uploaded list checked against ffprobe's reading of the
// played streams (unpacked by Python's gzip) and its SI tables against tshark, the tree
// emptied and polled back; the measurement shows the rates the simulator plays.

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

#include "muxer_sim_scan.h"
#include "support/box_script.h"
#include "support/devsim.h"
#include "support/pyrun.h"
#include "support/svc_fixtures.h"
#include "support/ts_tools.h"

#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "core/tree_text.h"
#include "dvb/widgets/items/txdvb_item.h"
#include "muxer/device/tmuxer_services_action.h"
#include "muxer/tree/txmuxer_items.h"
#include "muxer/tree/txmuxer_tree_impl.h"
#include "output/tree/dvb_tree_item.h"

namespace {

using ListPtr = std::unique_ptr<svc_list, SvcFixtures::ListDeleter>;

// {"<programme number>": {"pmt", "streams": [[pid, type], ...], "name", "provider"}} of the
// gzip member as Python reads it, after its byte-order mark, "servs" first and CR LF line ends
// are checked.
QJsonObject pythonProgrammes(const QByteArray& member, bool* ok)
{
    // The script keeps a stack of open blocks. Each node is a dict whose '' key lists its child
    // blocks as (name, node) pairs in file order, so repeated blocks such as "serv" all survive,
    // while a plain "key=value" line is stored under its key. Numbers are read with base 0, which
    // takes both decimal and 0x forms. In a service descriptor (tag 0x48) byte 3 is the provider's
    // length n, the provider starts at byte 4 and the name's length stands at 4 + n. text() drops
    // a leading character-table byte below 0x20.
    const QByteArray json = TestSupport::runPython(
        "import gzip, json, sys\n"
        "t = gzip.decompress(sys.stdin.buffer.read())\n"
        "assert t.startswith(b'\\xef\\xbb\\xbfservs={\\r\\n'), t[:20]\n"
        "assert t.count(b'\\n') == t.count(b'\\r\\n')\n"
        "root = {'': []}\n"
        "stack = [('', root)]\n"
        "for line in t[3:].decode().split('\\r\\n'):\n"
        "    line = line.strip()\n"
        "    if line.endswith('={'):\n"
        "        node = {'': []}\n"
        "        stack[-1][1][''].append((line[:-2], node))\n"
        "        stack.append((line[:-2], node))\n"
        "    elif line == '}':\n"
        "        stack.pop()\n"
        "    elif '=' in line:\n"
        "        k, v = line.split('=', 1)\n"
        "        stack[-1][1][k] = v\n"
        "def kids(n, name):\n"
        "    return [c for k, c in n[''] if k == name]\n"
        "def text(b):\n"
        "    return (b[1:] if b and b[0] < 0x20 else b).decode('latin-1')\n"
        "out = {}\n"
        "servs = kids(root, 'servs')[0]\n"
        "for s in kids(servs, 'serv'):\n"
        "    p = {'pmt': int(s['pmt_p'], 0), 'streams': sorted(\n"
        "        [int(m['pid'], 0), int(m['tp'], 0)] for m in kids(s, 'sm'))}\n"
        "    for loop in kids(s, 'sdt_d'):\n"
        "        for d in kids(loop, 'desc'):\n"
        "            raw = bytes.fromhex(d['raw'][2:])\n"
        "            if raw[0] == 0x48:\n"
        "                n = raw[3]\n"
        "                p['provider'] = text(raw[4:4 + n])\n"
        "                p['name'] = text(raw[5 + n:5 + n + raw[4 + n]])\n"
        "    out[str(int(s['pn'], 0))] = p\n"
        "print(json.dumps(out))\n",
        member, ok);
    // Output that is not JSON parses to an empty object, so callers look at ok before they
    // compare.
    return QJsonDocument::fromJson(json).object();
}

// The same from `ffprobe -show_programs -of json` of the played streams.
QJsonObject ffprobeProgrammes(const QStringList& files, bool* ok)
{
    // Programmes of all files go into one object keyed by the decimal programme number, as in
    // pythonProgrammes(). A number found in two files would keep the later entry only, so the
    // files need distinct numbers.
    QJsonObject out;
    *ok = true;
    for (const QString& file : files) {
        bool ran = false;
        // One failed run keeps ok false for good, even when later files are read well.
        const QByteArray json = TestSupport::runTool(
            QStringLiteral("ffprobe"),
            {"-v", "error", "-show_programs", "-of", "json", file}, &ran);
        *ok = *ok && ran;
        for (const QJsonValue& v : QJsonDocument::fromJson(json)["programs"].toArray()) {
            const QJsonObject p = v.toObject();
            QList<QPair<int, int>> streams;
            // ffprobe prints the PID and, for a transport stream, the stream type as hex strings;
            // base 0 turns "0x100" into 256.
            for (const QJsonValue& s : p["streams"].toArray())
                streams << qMakePair(s["id"].toString().toInt(nullptr, 0),
                                     s["codec_tag"].toString().toInt(nullptr, 0));
            // Sorted by PID and then type, the order Python's sorted() gives the rows on the other
            // side.
            std::sort(streams.begin(), streams.end());
            QJsonArray rows;
            for (const auto& [pid, type] : streams)
                rows.append(QJsonArray{pid, type});
            out[QString::number(p["program_num"].toInt())] =
                QJsonObject{{"pmt", p["pmt_pid"].toInt()},
                            {"streams", rows},
                            {"name", p["tags"]["service_name"].toString()},
                            {"provider", p["tags"]["service_provider"].toString()}};
        }
    }
    return out;
}

// The list as text, the form both sides of a round trip are compared in.
QByteArray listText(const svc_list* list)
{
    // The tree is needed only until its text is made. The text is a malloc'd buffer, so its bytes
    // are copied into the result before std::free releases it.
    tree_node* tree = svc_list_to_tree(list);
    size_t length = 0;
    char* text = tree_to_text(tree, 0, &length);
    tree_free(tree);
    const QByteArray out(text, qsizetype(length));
    std::free(text);
    return out;
}

// The measured average of a row of either tree; -2 for a row of neither.
int64_t averageOf(QTreeWidgetItem* row)
{
    // The average is held by two item classes, so each cast is tried in turn. The -2 at the end
    // lets a row of the wrong class fail a comparison with a real rate instead of crashing.
    if (auto* item = dynamic_cast<txdvb_item*>(row))
        return item->average_bitrate;
    if (DvbTreeItem* item = DvbTreeItem::cast(row))
        return item->averageBitrate();
    return -2;
}

// Appends the row itself and then its whole subtree, parents before children, without clearing
// what out already holds.
void allRows(QTreeWidgetItem* row, QList<QTreeWidgetItem*>& out)
{
    out << row;
    for (int i = 0; i < row->childCount(); ++i)
        allRows(row->child(i), out);
}

}  // namespace

// One simulator serves the whole run, while every case gets its own page. Each case starts from
// scanAndDrop(), which scans the inputs through the page and drops all found programmes into the
// output tree; the cases then differ in what they do with that tree.
class TestMuxerPageScan : public QObject
{
    Q_OBJECT

    MuxerTest::SimMuxer mux;
    // Built on the device that mux holds, and destroyed in cleanup() so that no page outlives its
    // case.
    std::unique_ptr<tmuxer_services_page> page;

    txmuxer_tree* tree() { return page->impl()->output_tree(); }
    QTreeWidgetItem* programmes() { return tree()->impl()->programmes_root(); }
    QByteArray stored() { return mux.stored(); }
    int run(int type) { return mux.run(*page, type); }
    QList<int> versions() { return MuxerTest::versions(tree()); }
    void scanAndDrop()
    {
        QVERIFY(MuxerTest::scanAllInputs(*page));
        MuxerTest::dropAllProgrammes(*page);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(mux.start(), qPrintable(mux.error)); }
    void init()
    {
        // The streams must be playing before a case scans them. The cases also compare the
        // simulator's write count with fixed numbers, 1 in one case and 0 in the next, so each has
        // to start from zero.
        QVERIFY(mux.play());
        page = std::make_unique<tmuxer_services_page>(mux.device());
        page->loadFromModel();
        // The list an earlier case polled back.
        tree()->set_services(nullptr);
    }
    void cleanup() { page.reset(); }

    void scanDropWritePoll();
    void refusedWrite();
    void measurement();
};

void TestMuxerPageScan::scanDropWritePoll()
{
    scanAndDrop();
    QCOMPARE(programmes()->childCount(), 3);
    // Both the versions and the expected list are taken before the write, because the write
    // advances the tree. The list asked for with true already carries the advanced versions: it is
    // compared below with the polled list, whose versions are one higher than these.
    const QList<int> before = versions();
    ListPtr next(tree()->services_list(true));
    QCOMPARE(run(DevicePageActionType::Write), 0);
    QCOMPARE(mux.sim.command({{"cmd", "muxer"}}).value("writes").toInt(), 1);

    // The upload against ffprobe's reading of what was played: unremapped, every programme.
    bool ok = false;
    const QJsonObject sent = pythonProgrammes(stored(), &ok);
    QVERIFY(ok);
    // Two files are played, and together they hold the three programmes the tree showed.
    const QJsonObject played = ffprobeProgrammes({mux.two, mux.one}, &ok);
    QVERIFY(ok);
    QCOMPARE(played.size(), 3);
    // QJsonObject keeps its keys sorted, so equal content gives equal text whatever order the
    // programmes were found in.
    QCOMPARE(QJsonDocument(sent).toJson(), QJsonDocument(played).toJson());

    // Its SI tables, as the device would send them, read by tshark.
    ListPtr list;
    {
        svc_list* read = nullptr;
        const QByteArray member = stored();
        // The call hands back a new list through a raw pointer; list takes it over at once so that
        // it is freed on every way out of the case.
        QCOMPARE(svc_list_from_gzip(member.constData(), size_t(member.size()), &read), 0);
        list.reset(read);
    }
    const QByteArray ts = TestSupport::listTables(list.get());
    QVERIFY(!ts.isEmpty());
    const auto fields = TestSupport::tsharkPackets(ts, &ok);
    QVERIFY(ok);
    QStringList tables = TestSupport::fieldValues(fields, QStringLiteral("mpeg_sect.tid"));
    const QStringList crcs = TestSupport::fieldValues(fields, QStringLiteral("mpeg_sect.crc.status"));
    // tshark reports status 1 for a good CRC. Comparing with a list of as many ones as there are
    // table ids also catches a section without a status.
    QCOMPARE(crcs, QStringList(QList<QString>(tables.size(), QStringLiteral("1"))));
    tables.removeDuplicates();
    tables.sort();
    // PAT, PMT and SDT are always expected; the CAT, both kinds of NIT and the TOT only when the
    // list holds them.
    QStringList expected{"0x00", "0x02", "0x42"};
    if (list->cat)
        expected << "0x01";
    if (list->nit_actual)
        expected << "0x40";
    if (list->nit_other)
        expected << "0x41";
    if (list->tot)
        expected << "0x73";
    expected.sort();
    QCOMPARE(tables, expected);
    // Writes a number as tshark prints 16-bit fields, with four digits: 0x10 becomes "0x0010".
    auto hex = [](int v) { return QStringLiteral("0x%1").arg(v, 4, 16, QLatin1Char('0')); };
    QStringList numbers;
    QStringList names;
    QStringList pmts;
    QStringList pids;
    for (auto it = sent.begin(); it != sent.end(); ++it) {
        const QJsonObject p = it.value().toObject();
        numbers << hex(it.key().toInt());
        names << p.value(QStringLiteral("name")).toString();
        pmts << hex(p.value(QStringLiteral("pmt")).toInt());
        // A stream row is [PID, type], so element 0 is the PID.
        for (const QJsonValue& stream : p.value(QStringLiteral("streams")).toArray())
            pids << hex(stream.toArray().at(0).toInt());
    }
    pmts.sort();
    pids.sort();
    QStringList shownPmts = TestSupport::fieldValues(fields, QStringLiteral("mpeg_pat.prog_map_pid"));
    shownPmts.removeAll(hex(0x10));  // the NIT's
    shownPmts.sort();
    QCOMPARE(shownPmts, pmts);
    QStringList shownPids = TestSupport::fieldValues(fields, QStringLiteral("mpeg_pmt.stream.elementary_pid"));
    shownPids.sort();
    QCOMPARE(shownPids, pids);
    // The PAT, the PMTs and the SDT must each name the same programmes, so one expected list
    // serves all three.
    for (const char* field : {"mpeg_pat.prog_num", "mpeg_pmt.pg_num", "dvb_sdt.svc.id"}) {
        QStringList shown = TestSupport::fieldValues(fields, QString::fromLatin1(field));
        shown.removeAll(QStringLiteral("0x0000"));  // the PAT's NIT entry
        shown.sort();
        QCOMPARE(shown, numbers);
    }
    QStringList shownNames = TestSupport::fieldValues(fields, QStringLiteral("mpeg_descr.svc.svc_name"));
    shownNames.sort();
    names.sort();
    QCOMPARE(shownNames, names);

    // Emptied and polled back: the tree written, its versions advanced once.
    QList<int> advanced;
    // The version in a table header has five bits, so 5 becomes 6 and 31 wraps to 0.
    for (int v : before)
        advanced << (v + 1) % 32;
    QCOMPARE(versions(), advanced);
    // Without emptying the tree, a poll that did nothing would pass the checks that follow.
    tree()->set_services(nullptr);
    QCOMPARE(programmes()->childCount(), 0);
    QCOMPARE(run(DevicePageActionType::Poll), 0);
    // Polling takes the versions as the device holds them and must not advance them a second time.
    QCOMPARE(versions(), advanced);
    ListPtr back(tree()->services_list(false));
    QCOMPARE(listText(back.get()), listText(next.get()));
    QVERIFY(!page->isChanged());
}

void TestMuxerPageScan::refusedWrite()
{
    scanAndDrop();
    const QList<int> before = versions();
    // Set after the scan, so that the write is what meets the refusal.
    QVERIFY(mux.sim.commandOk({{"cmd", "muxer"}, {"status_81", 0x1F4002C}}));
    // In place before the write, because the refusal opens a message box while run() is still
    // going.
    TestSupport::BoxScript boxes;
    const int code = run(DevicePageActionType::Write);
    // The refusal needs a code of its own, neither the 0 of success nor -1.
    QVERIFY(code != 0 && code != -1);
    QCOMPARE(boxes.texts().size(), 1);
    QCOMPARE(mux.sim.command({{"cmd", "muxer"}}).value("writes").toInt(), 0);
    // Versions advance only with an accepted write, so a refused one leaves the tree's numbers as
    // they were.
    QCOMPARE(versions(), before);
}

void TestMuxerPageScan::measurement()
{
    scanAndDrop();
    QVERIFY(MuxerTest::measure(*page));
    // Every stream row of both trees, and the output's PAT (both inputs bring one), shows the
    // rate its PID is played at, within one packet a second.
    int sourceRows = 0;
    int outputRows = 0;
    // Allows a difference of one packet in either direction, since a measuring window may catch
    // one packet more or less than the average.
    auto near = [](int64_t shown, int64_t played) {
        return qAbs(shown - played) <= MuxerTest::kPacketBits;
    };
    for (int input : {MuxerTest::kTwoInput, MuxerTest::kOneInput}) {
        QList<QTreeWidgetItem*> rows;
        allRows(page->impl()->source_tree()->input_item(input), rows);
        for (QTreeWidgetItem* row : rows)
            if (auto* s = dynamic_cast<txdvb_item_src_stream*>(row)) {
                const int64_t played = mux.rate(input, s->pid());
                // Without this a stream the simulator does not play would have rate 0, and an
                // empty measurement would count as near it.
                QVERIFY(played > 0);
                QVERIFY2(near(averageOf(s), played),
                         qPrintable(QStringLiteral("input %1 PID %2: %3, played %4")
                                        .arg(input).arg(s->pid()).arg(averageOf(s)).arg(played)));
                ++sourceRows;
            }
    }
    QList<QTreeWidgetItem*> rows;
    allRows(tree()->impl()->output_root(), rows);
    for (QTreeWidgetItem* row : rows)
        if (auto* s = dynamic_cast<txmuxer_item_stream*>(row)) {
            // The rate is looked up by input and input PID, because the simulator knows a stream
            // by where it comes from and not by its output PID.
            const int64_t played = mux.rate(s->pid_key().in, s->pid_key().ipid);
            QVERIFY2(near(averageOf(s), played),
                     qPrintable(QStringLiteral("output PID %1: %2, played %3")
                                    .arg(s->pid_key().ipid).arg(averageOf(s)).arg(played)));
            ++outputRows;
        }
    // The comparisons sit inside loops, so these counts make sure that rows were found at all.
    QVERIFY(sourceRows >= 4);
    QCOMPARE(outputRows, 4);
    QTreeWidgetItem* pat = tree()->impl()->tables_root()->pat();
    // PID 0 carries the PAT. The output's PAT belongs to no single input, so -1 is passed in place
    // of one.
    QVERIFY(near(averageOf(pat), mux.rate(-1, 0)));
}

QTEST_MAIN(TestMuxerPageScan)
#include "test_muxer_page_scan.moc"
