// The streamer's PID remapping: which PIDs stay, which are reassigned, which share one, and the
// configurations it refuses.
#include <QtTest>

#include "output/tree/tree_walker.h"
#include "streamer/pages/streamer10_services_page.h"
#include "streamer/tree/streamer_checking_proc.h"
#include "streamer/tree/streamer_remapping_proc.h"
#include "streamer_fixtures.h"

using namespace StreamerTest;

class TestStreamerRemap : public QObject
{
    Q_OBJECT

    QTreeWidget m_tree;
    // Both pointers refer to items owned by m_tree, and init() sets them anew for each test.
    StreamerOutputItem* m_root = nullptr;
    OutputStreamItem* m_stream = nullptr;

    // 0 or the refusal's code; the results are written back.
    int remap(const s_remapping_params& options)
    {
        // The walk only collects and checks; a refusal leaves it as an exception. applyResults()
        // runs after a complete walk, so a refused configuration keeps its old PIDs.
        TreeWalker walker;
        Remap::StreamerRemappingProc proc(&walker);
        proc.setLimits(StreamingUi::Streamer10ServicesPage::streamerLimits());
        proc.setOptions(options);
        try {
            walker.walkTree(&m_tree, &proc, 255);
        } catch (const Checks::CheckException& e) {
            return e.error.code;
        }
        proc.applyResults();
        return 0;
    }
    // Programme numbers stay as they are. With forAll false, PIDs that are already usable are kept
    // and only the others get new ones; with true, the streams are renumbered as well.
    // is_pid_remapping keeps its default here, and refusals() sets it itself.
    static s_remapping_params pidsOnly(bool forAll = false)
    {
        s_remapping_params o;
        o.is_pn_remapping = 0;
        o.pid_use_source = 0;
        o.pid_run_for_all = forAll ? 1 : 0;
        return o;
    }
    // After a remapping the configuration passes the check.
    int check()
    {
        // Uses the same limits and the same walk as remap(), but with the checking procedure, so
        // both judge the tree by one set of rules.
        TreeWalker walker;
        Checks::StreamerCheckingProc proc(&walker);
        proc.setLimits(StreamingUi::Streamer10ServicesPage::streamerLimits());
        try {
            walker.walkTree(&m_tree, &proc, 255);
        } catch (const Checks::CheckException& e) {
            return e.error.code;
        }
        return 0;
    }

private Q_SLOTS:
    void initTestCase() { registerProtocols(); }
    void init()
    {
        // clear() deletes the items of the previous test, which leaves m_root and m_stream
        // dangling until they are assigned below.
        m_tree.clear();
        m_root = new StreamerOutputItem(kType);
        m_tree.addTopLevelItem(m_root);
        m_stream = addStream(m_root, QStringLiteral("A"));
    }

    void nullPidReassigned()
    {
        OutputProgrammeItem* p = addProgramme(m_stream, 1, 0, 0x100);
        // 8191 (0x1FFF) is the null PID of MPEG-TS, which cannot carry a stream. The check reports
        // it as 18, and the remapping must find a free PID from 32 to 8190 that is not the
        // programme's 0x100.
        ElementaryStreamItem* es = addEs(p, 0, 0x101, 8191);
        QCOMPARE(check(), 18);
        QCOMPARE(remap(pidsOnly()), 0);
        QVERIFY(es->params().pid >= 32 && es->params().pid <= 8190);
        QVERIFY(es->params().pid != 0x100);
        QCOMPARE(check(), 0);
    }

    void oneInputPidOneOutputPid()
    {
        // The PCR is taken from input PID 0x101 and sent out on 0x150. The video has the same
        // input PID but asks for output 0x101, so the two disagree, and the PCR's 0x150 wins for
        // both.
        OutputProgrammeItem* p = addProgramme(m_stream, 1, 0, 0x100, 0x101, 0x150);
        ElementaryStreamItem* video = addEs(p, 0, 0x101, 0x101);
        ElementaryStreamItem* twin = addEs(p, 0, 0x102, 8191);
        ElementaryStreamItem* twin2 = addEs(p, 0, 0x102, 8191);
        QCOMPARE(remap(pidsOnly()), 0);
        QCOMPARE(video->params().pid, uint16_t(0x150));
        QCOMPARE(p->params().pcr_p, uint16_t(0x150));
        // Both twins read input PID 0x102, so they must share one new output PID, even though each
        // came in with the null PID.
        QCOMPARE(twin->params().pid, twin2->params().pid);
        QVERIFY(twin->params().pid != 0x150 && twin->params().pid != 0x100);
        QCOMPARE(check(), 0);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("pidRemapping");
        QTest::addColumn<int>("code");
        // The pair goes out on 0x101, the PID that the elementary stream already holds and would
        // keep.
        QTest::newRow("pair on a kept PID") << "pair_kept" << true << 19;
        QTest::newRow("same input PID in two streams") << "two_streams" << true << 20;
        QTest::newRow("pair on a stream's input PID") << "pair_input" << true << 22;
        // Input 1, PID 0x200 is sent to both 0x200 and 0x201. One input PID may have only one
        // output PID, and for pairs this holds even when PID remapping is off.
        QTest::newRow("pairs checked with PID remapping off") << "two_pairs" << false << 20;
        // The same tree as in the first row, but with the option off the clash between stream and
        // pair is not examined and the result is 0.
        QTest::newRow("PID remapping off leaves the streams") << "pair_kept" << false << 0;
    }
    void refusals()
    {
        QFETCH(QString, scenario);
        QFETCH(bool, pidRemapping);
        OutputProgrammeItem* p = addProgramme(m_stream, 1, 0, 0x100);
        ElementaryStreamItem* es = addEs(p, 0, 0x101, 0x101);
        if (scenario == "pair_kept")
            addPair(m_stream, 1, 0x200, 0x101);
        else if (scenario == "two_streams")
            addEs(addProgramme(addStream(m_root, QStringLiteral("B")), 2, 0, 0x100), 0, 0x101, 0x101);
        else if (scenario == "pair_input")
            addPair(m_stream, 0, 0x101, 0x300);
        else if (scenario == "two_pairs") {
            addPair(m_stream, 1, 0x200, 0x200);
            addPair(m_stream, 1, 0x200, 0x201);
        }
        s_remapping_params o = pidsOnly();
        o.is_pid_remapping = pidRemapping ? 1 : 0;
        QTEST(remap(o), "code");
        // Holds for every row: a refusal applies nothing, and with PID remapping off the stream is
        // left alone.
        QCOMPARE(es->params().pid, uint16_t(0x101));
    }

    // The old PIDs lie at 0x1000 and above, so a value below 0x1000 proves that a new one was
    // given.
    void runForAllRenewsAllButPairs()
    {
        OutputProgrammeItem* p = addProgramme(m_stream, 1, 0, 0x1000, 0x1001, 0x1001);
        ElementaryStreamItem* es = addEs(p, 0, 0x1001, 0x1001);
        ElementaryStreamItem* audio = addEs(p, 0, 0x1002, 0x1002);
        // A pair is not renumbered even in this mode. It keeps 0x40, and that PID must not be
        // given to a programme or stream.
        ExpairItem* pair = addPair(m_stream, 1, 0x40, 0x40);
        QCOMPARE(remap(pidsOnly(true)), 0);
        QVERIFY(p->params().pmt_p < 0x1000);
        QVERIFY(es->params().pid < 0x1000);
        // PCR and video share input PID 0x1001, so they must still share one PID after both have
        // been renewed.
        QCOMPARE(p->params().pcr_p, es->params().pid);
        QVERIFY(audio->params().pid < 0x1000 && audio->params().pid != es->params().pid);
        QCOMPARE(pair->params().pid, uint16_t(0x40));
        for (uint16_t v : {p->params().pmt_p, es->params().pid, audio->params().pid})
            QVERIFY(v != 0x40);
        QCOMPARE(check(), 0);
    }
};

QTEST_MAIN(TestStreamerRemap)
#include "test_streamer_remap.moc"
