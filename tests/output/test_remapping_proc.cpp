// The remapping base: queues, the allocation rule for programme numbers and PIDs, hash positions
// against python3-crcmod, and the write-back into the tree.
#include <QtTest>

#include <memory>

#include "core/exception.h"
#include "core/xdvb_io_params.h"
#include "dvb/desc/txdesc48_build.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/widgets/tcolor_delg.h"
#include "output/remap/remapping_proc.h"
#include "output/streaming_protocol.h"
#include "output/tree/streamer_output_items.h"
#include "support/desc_fixtures.h"
#include "support/pyrun.h"

namespace {

// Queues every PID whose output value is in `bad` (all with `remapAll`); a PID whose input
// value is in `preset` arrives already assigned, as a subclass does for a shared input stream.
class TestRemap : public Remap::RemappingProc
{
public:
    using RemappingProc::RemappingProc;
    // With the default, checkPid() marks every PID it sees; set to false, only the output values
    // in `bad` are marked.
    bool remapAll = true;
    QSet<quint16> bad;
    // Output PIDs that preparePidPool() reports as taken, so the allocator has to step over them.
    QSet<quint16> pool;
    // Maps an input PID to the output PID its entry arrives with.
    QMap<quint16, quint16> preset;
    QList<std::pair<QTreeWidgetItem*, quint16>> extra;  // queued as assigned at the first pair
    // Counts the calls of allocatePid(), which lets writeBack() prove that entries queued as
    // assigned are not allocated a second time.
    int allocations = 0;

    // The two lookups use different keys: `bad` is matched against the output PID, `preset`
    // against the input PID. An entry can be both marked for remapping and already assigned; one
    // that is neither stays out of the queue.
    void checkPid(const s_output_pid& p, bool pmt) override
    {
        s_pid_remap_entry e(p.in, p.pid, p.ipid, p.item);
        e.pmt = pmt;
        e.remap = remapAll || bad.contains(p.pid);
        if (preset.contains(p.ipid)) {
            e.new_pid = preset.value(p.ipid);
            e.assigned = 1;
        }
        if (e.remap || e.assigned)
            m_pidQueue.append(e);
    }
    // Queues the pair like any other PID and then the rows in `extra`. Clearing the list
    // afterwards keeps a second pair from queueing the same rows again.
    void checkExpair(const s_output_pid& p) override
    {
        checkPid(p, false);
        for (const auto& [item, pid] : std::as_const(extra)) {
            // Input 0 and PID 100 are filler: the entry already carries its new PID, and the test
            // cares only about that PID and the row it points to.
            s_pid_remap_entry e(0, 100, 100, item);
            e.new_pid = pid;
            e.assigned = 1;
            m_pidQueue.append(e);
        }
        extra.clear();
    }
    // Overwrites the caller's set instead of adding to it, so the taken PIDs are exactly those the
    // test put in `pool`.
    QSet<quint16>& preparePidPool(QSet<quint16>& p) override
    {
        p = pool;
        return p;
    }
    // PidAllocator::allocate() also accepts a const entry, as pidAllocator() shows, so it can only
    // return the number. Storing it and setting `assigned` has to happen here.
    void allocatePid(s_pid_remap_entry& e, Remap::PidAllocator& a) override
    {
        ++allocations;
        e.new_pid = a.allocate(e);
        e.assigned = 1;
    }
};

// A row without a descriptor of its own. writeBack() uses it in three places: below a CA
// descriptor, below a descriptor of another kind, and with no parent at all.
class DetailRow : public QTreeWidgetItem
{
public:
    DetailRow() : QTreeWidgetItem(1002) {}
};

// CA system 0x0500, CA_PID 256, private data 0xAB.
DescriptorItem* caItem(const QByteArray& raw, uint16_t source, int input, int context)
{
    auto* d = new txdvb_common_desc(reinterpret_cast<const uint8_t*>(raw.constData()), int(raw.size()), context);
    // The source reference is kept apart from the CA_PID in the bytes (400 against 256 in
    // writeBack()), so the test can tell that only the CA_PID is rewritten.
    d->set_pid_ref({source, input});
    d->set_output_flag(1);
    auto* item = new DescriptorItem;
    item->setDescriptor(d, false);
    item->addChild(new DetailRow);
    return item;
}

// Tag 0x09, length 5, system 0x0500, then 0xE100, whose top three bits are reserved and whose low
// thirteen give 0x100 = 256. The explicit size 7 is needed because the zero bytes would otherwise
// end the string early.
const QByteArray kCa("\x09\x05\x05\x00\xE1\x00\xAB", 7);

// `pn` is the output number that remapping may change; `ipn` is the input number that the source
// and hash rules start from.
OutputProgrammeItem* programme(OutputStreamItem& stream, uint16_t pn, uint16_t ipn, int input = 0)
{
    OutputProgrammeItem* p = stream.programmesRoot()->addProgramme();
    s_program_params params;
    params.pn = pn;
    params.ipn = ipn;
    params.in = input;
    p->setParams(params, false);
    return p;
}

// Reads the output numbers in tree order, so one comparison covers both the values and which
// programme holds which.
QList<int> numbers(OutputStreamItem& stream)
{
    QList<int> out;
    for (int i = 0; i < stream.programmesRoot()->childCount(); ++i)
        out << dynamic_cast<DvbProgrammeItem*>(stream.programmesRoot()->child(i))->programmeNumber();
    return out;
}

// Switches off PID remapping and the source rule, so a test adds only the range and the rules it
// is about.
s_remapping_params pnOnly()
{
    s_remapping_params o;
    o.is_pid_remapping = 0;
    o.pn_use_source = 0;
    return o;
}

// Returns the text of the exception that stopped the walk, or an empty string if the walk
// finished. The tree is not written here; that takes a separate call of applyResults().
QString runError(TestRemap& proc, TreeWalker& walker, QTreeWidget& tree)
{
    try {
        walker.walkTree(&tree, &proc, 255);
    } catch (const Exception& e) {
        return e.message();
    }
    return {};
}

}  // namespace

// QtTest runs each slot once per row of the `_data` slot of the same name, if there is one. The
// tests that walk a tree build their own tree and processor, so they share only what
// initTestCase() registers.
class TestRemappingProc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::registerTestDescriptors();
        auto& f = Streaming::ProtocolParamsFactory::instance();
        f.registerCreator(1, new Streaming::UdpParamsCreator, true);
        // The tests create their output streams with 193, so that value is given a supported
        // protocol: number 1, registered just above.
        f.setSupportedProtocols(193, {1});
    }

    // `first` and `second` are the output numbers in two separate streams, `ipn` is the input
    // number shared by all programmes of the row, and `count` is how many numbers change.
    void programmeNumbers_data()
    {
        QTest::addColumn<QList<int>>("first");
        QTest::addColumn<QList<int>>("second");
        QTest::addColumn<int>("ipn");
        QTest::addColumn<bool>("source");
        QTest::addColumn<bool>("hash");
        QTest::addColumn<bool>("forAll");
        QTest::addColumn<int>("low");
        QTest::addColumn<QList<int>>("firstAfter");
        QTest::addColumn<QList<int>>("secondAfter");
        QTest::addColumn<int>("count");
        using L = QList<int>;
        // The first holder keeps 5 and only the repeated one moves, to the lowest free number of
        // the range.
        QTest::newRow("duplicate in one stream") << L{5, 5} << L{} << 9 << false << false << false << 1 << L{5, 1} << L{} << 1;
        // Numbers have to be unique within a stream, not across streams, so nothing moves here.
        QTest::newRow("same in two streams") << L{5} << L{5} << 9 << false << false << false << 1 << L{5} << L{5} << 0;
        QTest::newRow("free source comes back") << L{5, 5} << L{} << 9 << true << false << false << 1 << L{5, 9} << L{} << 1;
        // Input number 9 is already held by the first programme, so the source rule gives way to
        // the lowest free number.
        QTest::newRow("taken source to bottom") << L{9, 9} << L{} << 9 << true << false << false << 1 << L{9, 1} << L{} << 1;
        // Both numbers are unique and in range, so they stay even though the source rule would
        // prefer 7.
        QTest::newRow("run for all") << L{5, 6} << L{} << 7 << true << false << false << 1 << L{5, 6} << L{} << 0;
        // With every programme renumbered, the old 5 and 6 are given up: the first takes its input
        // number 7, the second finds 7 taken and gets 1.
        QTest::newRow("run for all on") << L{5, 6} << L{} << 7 << true << false << true << 1 << L{7, 1} << L{} << 2;
        QTest::newRow("below the range") << L{5} << L{} << 7 << false << false << false << 10 << L{10} << L{} << 1;
        // 33939 is the hash of input 0 and number 1 over the range 1..65535, the first fixed case
        // in hashAgainstCrcmod().
        QTest::newRow("hash free") << L{5, 5} << L{} << 1 << false << true << false << 1 << L{5, 33939} << L{} << 1;
        // A taken hash position falls back to the bottom of the range, not to the next number
        // above it.
        QTest::newRow("hash taken to bottom") << L{33939, 33939} << L{} << 1 << false << true << false << 1
                                              << L{33939, 1} << L{} << 1;
    }
    void programmeNumbers()
    {
        QFETCH(QList<int>, first);
        QFETCH(QList<int>, second);
        QFETCH(int, ipn);
        QFETCH(bool, source);
        QFETCH(bool, hash);
        QFETCH(bool, forAll);
        QFETCH(int, low);
        QTreeWidget tree;
        auto* a = new OutputStreamItem(193);
        auto* b = new OutputStreamItem(193);
        tree.addTopLevelItem(a);
        tree.addTopLevelItem(b);
        for (int pn : first)
            programme(*a, uint16_t(pn), uint16_t(ipn));
        for (int pn : second)
            programme(*b, uint16_t(pn), uint16_t(ipn));
        s_remapping_params o = pnOnly();
        o.pn_use_source = source;
        o.pn_use_hash = hash;
        o.pn_run_for_all = forAll;
        o.min_pn = uint16_t(low);
        o.max_pn = 65535;
        TreeWalker walker;
        // The processor is built on the same walker that later drives it in runError().
        TestRemap proc(&walker);
        proc.setOptions(o);
        QCOMPARE(runError(proc, walker, tree), QString());
        QTEST(proc.renumberedCount(), "count");
        QCOMPARE(proc.nothingRemapped(), proc.renumberedCount() == 0);
        QCOMPARE(numbers(*a), first);  // nothing written by the walk
        // applyResults() is the step that writes the numbers, and it returns one row for each
        // number changed.
        const QList<QTreeWidgetItem*> changed = proc.applyResults();
        QCOMPARE(changed.size(), proc.renumberedCount());
        QTEST(numbers(*a), "firstAfter");
        QTEST(numbers(*b), "secondAfter");
    }

    void failures_data()
    {
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<QString>("text");
        // The expected texts use the same number formatter as the interface, so the rows check the
        // message and its bounds rather than the number format.
        const auto pn = [](int n) { return xdvb_format_prg_num(uint16_t(n)); };
        // 0..100 is not inverted; it is refused because 0 is not accepted as the lower bound.
        QTest::newRow("low 0") << 0 << 100
                               << QStringLiteral("Недопустимый диапазон номеров программ [%1..%2]\nВыберите другой диапазон.")
                                      .arg(pn(0), pn(100));
        QTest::newRow("inverted") << 10 << 9
                                  << QStringLiteral("Недопустимый диапазон номеров программ [%1..%2]\nВыберите другой диапазон.")
                                         .arg(pn(10), pn(9));
        // A range of a single number can serve one programme per stream, so the second 5 of the
        // second stream has nowhere to go.
        QTest::newRow("exhausted") << 5 << 5
                                   << QStringLiteral("Исчерпан лимит номеров программ в диапазоне [%1..%2]\nРасширьте "
                                                     "диапазон номеров программ")
                                          .arg(pn(5), pn(5));
    }
    // The first stream fits, the second fails: the tree keeps every number.
    void failures()
    {
        QFETCH(int, low);
        QFETCH(int, high);
        QTreeWidget tree;
        auto* a = new OutputStreamItem(193);
        auto* b = new OutputStreamItem(193);
        tree.addTopLevelItem(a);
        tree.addTopLevelItem(b);
        programme(*a, 7, 1);
        programme(*b, 5, 1);
        programme(*b, 5, 1);
        s_remapping_params o = pnOnly();
        o.min_pn = uint16_t(low);
        o.max_pn = uint16_t(high);
        // In the exhausted row only misfits are renumbered: 7 is outside 5..5 and can take 5 in
        // its own stream, while in the other stream the first 5 keeps the number and the second
        // fails. The other rows queue every programme, so the range is bound to be checked.
        o.pn_run_for_all = low == 5 ? 0 : 1;
        TreeWalker walker;
        TestRemap proc(&walker);
        proc.setOptions(o);
        QTEST(runError(proc, walker, tree), "text");
        // The 7 stays although its stream could be solved: results are held back until
        // applyResults(), which is not reached after an error.
        QCOMPARE(numbers(*a), QList<int>{7});
        QCOMPARE(numbers(*b), (QList<int>{5, 5}));
    }

    // Uses the lower bound 0 that failures() expects to be refused. With no programme to renumber,
    // the range must not raise an error.
    void emptyStreamNeverFails()
    {
        QTreeWidget tree;
        tree.addTopLevelItem(new OutputStreamItem(193));
        s_remapping_params o = pnOnly();
        o.min_pn = 0;
        TreeWalker walker;
        TestRemap proc(&walker);
        proc.setOptions(o);
        QCOMPARE(runError(proc, walker, tree), QString());
        QVERIFY(proc.nothingRemapped());
    }

    // `given` lists the results of repeated calls with one and the same entry, so a row also shows
    // what happens once the preferred PID has been used up.
    void pidAllocator_data()
    {
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<bool>("source");
        QTest::addColumn<bool>("hash");
        QTest::addColumn<QList<int>>("used");
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("ipid");
        QTest::addColumn<QList<int>>("given");  // -1: the exhaustion text
        using L = QList<int>;
        QTest::newRow("32..33 then exhausted") << 32 << 33 << false << false << L{} << 0 << 256 << L{32, 33, -1};
        // The span is 8190 - 32 + 1 = 8159 and the hash lands on 32 + 6430 = 6462. The second call
        // finds that taken and starts from the bottom.
        QTest::newRow("hash input 0") << 32 << 8190 << false << true << L{} << 0 << 256 << L{6462, 32};
        // The same input PID on another input hashes elsewhere, because the input index is part of
        // the hashed word.
        QTest::newRow("hash input 1") << 32 << 8190 << false << true << L{} << 1 << 256 << L{4665, 32};
        QTest::newRow("hash taken to bottom") << 32 << 8190 << false << true << L{6462, 32} << 0 << 256 << L{33};
        // Shows the full order of the rules: the input PID itself, then its hash position, then
        // the lowest free PID.
        QTest::newRow("source first") << 32 << 8190 << true << true << L{} << 0 << 256 << L{256, 6462, 32};
        // Input PID 256 lies below 300, so the source rule does not apply and the range decides.
        QTest::newRow("source outside") << 300 << 8190 << true << false << L{} << 0 << 256 << L{300};
        // Input PID 40 equals the lower bound, yet an inverted range holds no PID and must fail
        // even with the source rule on.
        QTest::newRow("inverted") << 40 << 39 << true << true << L{} << 0 << 40 << L{-1};
        QTest::newRow("none free") << 32 << 33 << true << true << L{32, 33} << 0 << 32 << L{-1};
    }
    void pidAllocator()
    {
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(QList<int>, used);
        QFETCH(int, input);
        QFETCH(int, ipid);
        QFETCH(QList<int>, given);
        s_remapping_params o;
        o.min_pid = uint16_t(low);
        o.max_pid = uint16_t(high);
        QFETCH(bool, source);
        QFETCH(bool, hash);
        o.pid_use_source = source;
        o.pid_use_hash = hash;
        Remap::PidAllocator a(o);
        QSet<quint16> taken;
        for (int p : used)
            taken.insert(quint16(p));
        a.setUsed(taken);
        // The current output PID 0x1FFF is outside the ranges used here, so it cannot be mistaken
        // for an allocated result.
        const s_pid_remap_entry e(input, 0x1FFF, uint16_t(ipid), nullptr);
        for (int want : given) {
            if (want >= 0) {
                QCOMPARE(int(a.allocate(e)), want);
                // allocate() has to mark its result as used; otherwise the next call with the same
                // entry would return it again.
                QVERIFY(!a.isFree(uint16_t(want)));
                continue;
            }
            try {
                a.allocate(e);
                QFAIL("no exhaustion");
            } catch (const Exception& ex) {
                QCOMPARE(ex.message(), QStringLiteral("Исчерпан лимит PID-ов в диапазоне [%1..%2]\nРасширьте диапазон PID-ов")
                                           .arg(xdvb_format_pid(uint16_t(low)), xdvb_format_pid(uint16_t(high))));
            }
        }
    }

    // Random pairs: low + crc-32-mpeg of the big-endian (input << 16 | value) modulo the span.
    void hashAgainstCrcmod()
    {
        // The fixed seed repeats the same pairs on every run, so a failure can be reproduced.
        QRandomGenerator rng(34);
        QStringList lines;
        struct Case { int input; int value; int low; int high; };
        // These three come first because their results are also written out below and in the
        // tables of programmeNumbers() and pidAllocator().
        QList<Case> cases{{0, 1, 1, 65535}, {0, 256, 32, 8190}, {1, 256, 32, 8190}};
        for (int i = 0; i < 200; ++i) {
            const int low = 32 + int(rng.bounded(4000));
            // bounded() excludes its argument, so the upper bound runs from `low` to 8190 and the
            // span is at least one.
            cases.append({int(rng.bounded(64)), int(rng.bounded(65536)), low, low + int(rng.bounded(8190 - low + 1))});
        }
        for (const Case& c : cases)
            lines << QStringLiteral("%1 %2 %3 %4").arg(c.input).arg(c.value).arg(c.low).arg(c.high);
        bool ok = false;
        const QByteArray out = TestSupport::runPython(
            QStringLiteral("import sys, crcmod.predefined\n"
                           "f = crcmod.predefined.mkCrcFun('crc-32-mpeg')\n"
                           "for line in sys.stdin:\n"
                           "    i, v, lo, hi = map(int, line.split())\n"
                           "    w = ((i << 16) | v) & 0xFFFFFFFF\n"
                           "    print(lo + f(w.to_bytes(4, 'big')) % (hi - lo + 1))\n"),
            lines.join('\n').toUtf8() + '\n', &ok);
        QVERIFY(ok);
        const QList<QByteArray> want = out.trimmed().split('\n');
        QCOMPARE(want.size(), cases.size());
        // Checks the Python side against known values before it is used to judge the C++ side.
        QCOMPARE(want.mid(0, 3), (QList<QByteArray>{"33939", "6462", "4665"}));
        for (int i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            s_remapping_params o;
            o.pid_use_source = 0;
            o.pid_use_hash = 1;
            o.min_pid = uint16_t(c.low);
            o.max_pid = uint16_t(c.high);
            // A fresh allocator for each case has nothing taken, so the hash position itself is
            // returned and never the fallback.
            Remap::PidAllocator a(o);
            QCOMPARE(QByteArray::number(a.allocate({c.input, 0x1FFF, uint16_t(c.value), nullptr})), want[i]);
            o.pn_use_source = 0;
            o.pn_use_hash = 1;
            o.pn_run_for_all = 1;
            o.min_pn = uint16_t(c.low);
            o.max_pn = uint16_t(c.high);
            s_pn_remap_entry pn;
            pn.in = c.input;
            pn.ipn = uint16_t(c.value);
            QList<s_pn_remap_entry> queue{pn};
            // The programme rule must land on the same position as the PID rule for equal input
            // and range. The number is written into the queue entry, and the return value counts
            // the entries renumbered.
            QCOMPARE(Remap::allocateProgrammeNumbers(o, queue), 1);
            QCOMPARE(QByteArray::number(queue[0].new_pn), want[i]);
        }
    }

    void writeBack()
    {
        QTreeWidget tree;
        auto* stream = new OutputStreamItem(193);
        tree.addTopLevelItem(stream);
        OutputProgrammeItem* p = stream->programmesRoot()->addProgramme();
        s_program_params params;
        params.pn = 3;
        params.in = 1;
        params.ipmt_p = 100;
        params.pmt_p = 100;
        params.ipcr_p = 101;
        params.pcr_p = 101;
        p->setParams(params, false);
        DescriptorItem* ca = caItem(kCa, 400, 1, 1);
        p->pmtItem()->addChild(ca);
        s_stream_params es;
        es.in = 1;
        es.ipid = 102;
        es.pid = 102;
        ElementaryStreamItem* esItem = p->streamsItem()->addStream(es);
        es.ipid = 103;  // arrives assigned
        es.pid = 103;
        ElementaryStreamItem* preset = p->streamsItem()->addStream(es);
        s_ex_pidpair pair(1);
        pair.in = 0;
        pair.ipid = 500;
        pair.pid = 500;
        ExpairItem* expair = stream->expairsRoot()->addExpair(pair, false);
        // Rows whose descriptor is gone or is not a CA descriptor are skipped.
        QByteArray service("\x48\x03\x01\x00\x00", 5);
        // A descriptor with tag 0x48 in the same place as the CA one; its child row is queued
        // through `extra` and must leave it untouched.
        auto* notCa = new DescriptorItem;
        notCa->setDescriptor(new txdvb_common_desc(reinterpret_cast<const uint8_t*>(service.constData()), 5, 1), false);
        auto* notCaDetail = new DetailRow;
        notCa->addChild(notCaDetail);
        p->pmtItem()->addChild(notCa);
        // Never added to the tree, so there is no parent row from which a descriptor could be
        // reached.
        DetailRow orphan;

        s_remapping_params o;
        o.is_pn_remapping = 0;
        // Without the source and hash rules the lowest free PID is taken each time, which makes
        // the results below easy to predict.
        o.pid_use_source = 0;
        o.pid_use_hash = 0;
        TreeWalker walker;
        TestRemap proc(&walker);
        proc.setOptions(o);
        // With 32 and 34 taken, the five allocations give 33 for the PMT, 35 for the PCR, 36 for
        // the CA descriptor, 37 for the stream and 38 for the pair.
        proc.pool = {32, 34};
        proc.preset = {{103, 900}};
        proc.extra = {{notCaDetail, 901}, {&orphan, 902}};
        QCOMPARE(runError(proc, walker, tree), QString());
        // Walk order: PMT, PCR, CA, ES, preset ES, pair; the preset one is never allocated.
        QCOMPARE(proc.allocations, 5);
        // Five allocated entries, one preset and two from `extra`. The count includes the two that
        // write-back later skips.
        QCOMPARE(proc.remappedCount(), 8);
        QCOMPARE(p->params().pmt_p, uint16_t(100));
        QCOMPARE(proc.pidResults().size(), 1);

        const QString programmeCaption = p->text(DvbTreeItem::CaptionColumn);
        const QList<QTreeWidgetItem*> changed = proc.applyResults();
        QCOMPARE(p->params().pmt_p, uint16_t(33));
        QCOMPARE(p->params().pcr_p, uint16_t(35));
        // The rows show the new PIDs; the programme's own caption has none of them.
        const s_program_params& now = p->params();
        QCOMPARE(p->pmtItem()->text(DvbTreeItem::CaptionColumn), tcolor_delg::pmt_caption(33, now.ipmt_p));
        QCOMPARE(p->pcrItem()->text(DvbTreeItem::CaptionColumn),
                 tcolor_delg::pcr_caption(35, now.ipcr_p, now.in));
        QCOMPARE(esItem->text(DvbTreeItem::CaptionColumn),
                 tcolor_delg::stream_caption(37, esItem->params().ipid, esItem->params().tp,
                                             esItem->params().in));
        QCOMPARE(p->text(DvbTreeItem::CaptionColumn), programmeCaption);
        QCOMPARE(esItem->params().pid, uint16_t(37));
        QCOMPARE(preset->params().pid, uint16_t(900));
        QCOMPARE(expair->params().pid, uint16_t(38));
        // Fetched only after applyResults(), so the checks below see the descriptor the row holds
        // now.
        const txdvb_desc* d = ca->descriptor();
        QVERIFY(d && d->is_valid());
        QCOMPARE(d->tag(), uint8_t(0x09));
        uint16_t system = 0, caPid = 0;
        QByteArray priv;
        QVERIFY(d->parse_ca(&system, &caPid, &priv));
        QCOMPARE(system, uint16_t(0x0500));
        QCOMPARE(caPid, uint16_t(36));
        QCOMPARE(priv, QByteArray("\xAB", 1));
        // The source reference, context and output flag have to survive the rewrite; only the
        // CA_PID in the bytes changes.
        QCOMPARE(d->pid_ref().pid, uint16_t(400));
        QCOMPARE(d->pid_ref().input_index, 1);
        QCOMPARE(d->context(), 1);
        QCOMPARE(d->output_flag(), 1);
        QTreeWidgetItem* caRow = ca->childCount() ? ca->child(0) : ca;
        // The rows come back in queue order, without the two skipped ones. The CA descriptor is
        // reported by its child row, if it has one.
        QCOMPARE(changed, (QList<QTreeWidgetItem*>{p->pmtItem(), p->pcrItem(), caRow, esItem, preset, expair}));
        QCOMPARE(notCa->descriptor()->tag(), uint8_t(0x48));
    }

    // Two programmes numbered 5 would lead to a change in programmeNumbers(); with both switches
    // off the same conflict must be left alone.
    void switchedOff()
    {
        QTreeWidget tree;
        auto* stream = new OutputStreamItem(193);
        tree.addTopLevelItem(stream);
        programme(*stream, 5, 1);
        programme(*stream, 5, 1);
        s_remapping_params o;
        o.is_pn_remapping = 0;
        o.is_pid_remapping = 0;
        TreeWalker walker;
        TestRemap proc(&walker);
        proc.setOptions(o);
        QCOMPARE(runError(proc, walker, tree), QString());
        QVERIFY(proc.nothingRemapped());
        QVERIFY(proc.applyResults().isEmpty());
    }
};

// The generated main() creates the QApplication that the tree widgets need.
QTEST_MAIN(TestRemappingProc)
#include "test_remapping_proc.moc"
