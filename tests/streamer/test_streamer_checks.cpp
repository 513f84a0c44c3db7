// The streamer's output checks: one row per rule with its code, text and advice line.
#include <QtTest>

#include "core/xdvb_io_params.h"
#include "output/tree/tree_walker.h"
#include "streamer/pages/streamer10_services_page.h"
#include "streamer/tree/streamer_checking_proc.h"
#include "streamer_fixtures.h"

using namespace StreamerTest;

namespace {

// Outcome of one check run. Code 0 with no text and no items means that the tree passed. The items
// are the offending tree nodes, which the tree still owns, so they are valid only until it is
// cleared.
struct Result
{
    int code = 0;
    QString text;
    QList<QTreeWidgetItem*> items;
};

// Walks the whole tree with the checks attached. A broken rule ends the walk by an exception, so
// only the first error is seen, and a scenario must not break an earlier rule than the one it is
// meant for.
Result run(QTreeWidget& tree, const s_check_limits& limits)
{
    TreeWalker walker;
    Checks::StreamerCheckingProc proc(&walker);
    proc.setLimits(limits);
    try {
        walker.walkTree(&tree, &proc, 255);
    } catch (const Checks::CheckException& e) {
        return {e.error.code, e.error.text(), e.items};
    }
    return {};
}

QString pid(int p)
{
    return xdvb_format_pid(uint16_t(p));
}

// Advice line for the rules without one of their own; it is part of the error text, after a line
// break.
const QString kFix = QStringLiteral("\nИсправьте ошибку.");

}  // namespace

class TestStreamerChecks : public QObject
{
    Q_OBJECT

    QTreeWidget m_tree;
    // Owned by m_tree once added. Clearing the tree deletes it, so init() sets it anew right after
    // the clear.
    StreamerOutputItem* m_root = nullptr;
    s_check_limits m_limits;

private Q_SLOTS:
    void initTestCase() { registerProtocols(); }
    void init()
    {
        m_tree.clear();
        m_root = new StreamerOutputItem(kType);
        m_tree.addTopLevelItem(m_root);
        // Takes the limits from the real services page, so the numbers in the expected texts
        // follow what the page allows.
        m_limits = StreamingUi::Streamer10ServicesPage::streamerLimits();
    }

    void rules_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("items");
        // The columns are scenario, code, text and number of offending items. An empty text means
        // that the text isn't compared, which also holds for rows that expect an error, such as 16
        // or 19.
        QTest::newRow("passes") << "good" << 0 << QString() << 0;
        QTest::newRow("two FEC streams") << "fec2" << 12
                                         << QStringLiteral("Превышено ограничение на максимальное количество выходных "
                                                           "потоков с включённым FEC:\nразрешено: 1, найдено: 2") +
                                                kFix
                                         << 2;
        // Only enabled streams count towards the FEC limit of 1, so the second one does no harm
        // while it is off.
        QTest::newRow("FEC beside a disabled FEC stream") << "fec_disabled" << 0 << QString() << 0;
        QTest::newRow("disabled unusable stream") << "disabled" << 0 << QString() << 0;
        QTest::newRow("unconfigured stream")
            << "unconfigured" << 13 << QStringLiteral("Выходной поток \"<b>x</b>\" не сконфигурирован.") + kFix << 1;
        QTest::newRow("programme 0") << "pn0" << 14
                                     << QStringLiteral("Недопустимый номер программы %1.\nДопустимые значения для "
                                                       "номеров программ - диапазон [%2..%3].\nВыполните "
                                                       "переназначение программ.")
                                            .arg(xdvb_format_prg_num(0), xdvb_format_prg_num(1),
                                                 xdvb_format_prg_num(65535))
                                     << 1;
        // The upper end of the range [1..65535] is itself allowed.
        QTest::newRow("programme 65535") << "pn65535" << 0 << QString() << 0;
        QTest::newRow("duplicate number") << "pn_twice" << 16 << QString() << 2;
        QTest::newRow("PCR in the video PID") << "pcr_same" << 0 << QString() << 0;
        QTest::newRow("PCR from another input PID") << "pcr_other" << 19 << QString() << 2;
        QTest::newRow("input PID in two streams") << "two_streams" << 20 << QString() << 2;
        QTest::newRow("input PID, two output PIDs") << "split" << 21 << QString() << 2;
        QTest::newRow("257 PIDs of one input")
            << "input_pids" << 10
            << QStringLiteral("Превышено ограничение на максимальное количество PID-ов с одного входа:\nразрешено: "
                              "256, найдено: 257") +
                   kFix
            << 0;
        QTest::newRow("pair on a stream's input PID")
            << "pair_on_stream" << 22
            << QStringLiteral("Элементарный поток (вход 1, входной PID %1)\nне может одновременно входить в список "
                              "unmapped-PID-ов\nи в основную структуру выходного потока.")
                       .arg(pid(0x101)) +
                   kFix
            << 1;
        QTest::newRow("pair on a used output PID") << "pair_pid" << 23 << QString() << 2;
        // Inputs are numbered from 0 in the code and from 1 for the user: index 10 is input 11,
        // and the text of rule 22 calls index 0 input 1.
        QTest::newRow("input 11") << "input11" << 4 << QString() << 1;
        QTest::newRow("257 streams") << "streams" << 7 << QString() << 0;
    }
    void rules()
    {
        QFETCH(QString, scenario);
        // Stream A exists in every scenario. It counts towards the stream limit and is child 0 of
        // the root, ahead of whatever a scenario adds.
        OutputStreamItem* a = addStream(m_root, QStringLiteral("A"));
        if (scenario == "good") {
            OutputProgrammeItem* p = addProgramme(a, 1, 0, 0x100, 0x101, 0x101);
            // This stream has the same input and output PID as the programme's PCR, which is
            // allowed: both stand for one and the same input PID.
            addEs(p, 0, 0x101, 0x101);
            addEs(p, 0, 0x102, 0x102, 4);
            addPair(a, 1, 0x200, 0x200);
        } else if (scenario == "fec2") {
            addStream(m_root, QStringLiteral("F1"), 4, true);
            addStream(m_root, QStringLiteral("F2"), 4, true);
        } else if (scenario == "fec_disabled") {
            addStream(m_root, QStringLiteral("F1"), 4, true);
            // The last argument switches the stream off; otherwise this is the tree of "fec2".
            addStream(m_root, QStringLiteral("F2"), 4, true, false);
        } else if (scenario == "disabled") {
            // The stream is both disabled and unconfigured. The next scenario differs in being
            // enabled, and only that one is an error.
            addStream(m_root, QStringLiteral("off"), 1, false, false, false);
        } else if (scenario == "unconfigured") {
            addStream(m_root, QStringLiteral("<b>x</b>"), 1, false, true, false);
        } else if (scenario == "pn0") {
            addProgramme(a, 0, 0, 0x100);
        } else if (scenario == "pn65535") {
            addProgramme(a, 65535, 0, 0x100);
        } else if (scenario == "pn_twice") {
            addProgramme(a, 7, 0, 0x100);
            addProgramme(a, 7, 0, 0x110);
        } else if (scenario == "pcr_same" || scenario == "pcr_other") {
            // The PCR goes out on 0x101 in both cases. Taken from 0x101 it matches the elementary
            // stream below; taken from 0x105 it would put two input PIDs into one output PID,
            // which is rule 19.
            OutputProgrammeItem* p = addProgramme(a, 1, 0, 0x100, scenario == "pcr_same" ? 0x101 : 0x105, 0x101);
            addEs(p, 0, 0x101, 0x101);
        } else if (scenario == "two_streams") {
            addEs(addProgramme(a, 1, 0, 0x100), 0, 0x101, 0x101);
            // Stream B takes the same PID 0x101 from the same input as A. The equal programme
            // number 1 does no harm, since numbers have to be unique only within a stream.
            addEs(addProgramme(addStream(m_root, QStringLiteral("B")), 1, 0, 0x100), 0, 0x101, 0x101);
        } else if (scenario == "split") {
            OutputProgrammeItem* p = addProgramme(a, 1, 0, 0x100);
            addEs(p, 0, 0x101, 0x101);
            // One input PID is sent to two output PIDs of the same stream, the reverse of the PCR
            // case, where two input PIDs meet in one.
            addEs(p, 0, 0x101, 0x102);
        } else if (scenario == "input_pids") {
            OutputProgrammeItem* p = addProgramme(a, 1, 1, 0x20);
            // The loop takes 256 PIDs, 0x100 to 0x1FF, from the input with index 1, exactly the
            // limit. Stream B adds 0x300 as number 257. The programmes' own PID 0x20 isn't part of
            // the count, and B uses a different PID so that rule 20 doesn't fire.
            for (int i = 0; i < 256; ++i)
                addEs(p, 1, uint16_t(0x100 + i), uint16_t(0x100 + i));
            addEs(addProgramme(addStream(m_root, QStringLiteral("B")), 1, 1, 0x20), 1, 0x300, 0x300);
        } else if (scenario == "pair_on_stream") {
            addEs(addProgramme(a, 1, 0, 0x100), 0, 0x101, 0x101);
            // The pair reads input PID 0x101, which the elementary stream already uses. Its output
            // PID 0x300 is free, so rule 23 can't be the cause.
            addPair(a, 0, 0x101, 0x300);
        } else if (scenario == "pair_pid") {
            addEs(addProgramme(a, 1, 0, 0x100), 0, 0x101, 0x101);
            // The other way round: input PID 0x201 is new, but the output PID 0x101 is taken.
            addPair(a, 0, 0x201, 0x101);
        } else if (scenario == "input11") {
            addProgramme(a, 1, 10, 0x100);
        } else if (scenario == "streams") {
            // 256 streams plus A make 257.
            for (int i = 0; i < 256; ++i)
                addStream(m_root, QString::number(i));
        }
        const Result r = run(m_tree, m_limits);
        // QTEST compares the value with the column of that name in the current row.
        QTEST(r.code, "code");
        QFETCH(QString, text);
        if (!text.isEmpty())
            QCOMPARE(r.text, text);
        QTEST(int(r.items.size()), "items");
        // The items must be the two FEC streams in tree order, not stream A, which is child 0.
        if (scenario == "fec2")
            QCOMPARE(r.items, (QList<QTreeWidgetItem*>{m_root->child(1), m_root->child(2)}));
    }

    // The advice line follows the code.
    void advice_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("advice");
        QTest::newRow("14") << 14 << "Выполните переназначение программ.";
        QTest::newRow("16") << 16 << "Выполните переназначение программ.";
        QTest::newRow("19") << 19 << "Выполните переназначение PID-ов.";
        QTest::newRow("21") << 21 << "Выполните переназначение PID-ов.";
        QTest::newRow("20") << 20 << "Исправьте ошибку.";
    }
    void advice()
    {
        QFETCH(int, code);
        OutputStreamItem* a = addStream(m_root, QStringLiteral("A"));
        // Only the rule of 19 has a PCR, so no other rule comes first.
        const bool pcr = code == 19;
        // For code 14 the programme number 0 is the error itself. In the other rows it is 1, and
        // the steps below add just enough to break the one rule. PID 8191 stands for no PCR.
        OutputProgrammeItem* p = addProgramme(a, code == 14 ? 0 : 1, 0, 0x100, pcr ? 0x105 : 8191, pcr ? 0x101 : 8191);
        // Repeats number 1 within the same stream, with another programme PID so that only the
        // number clashes.
        if (code == 16)
            addProgramme(a, 1, 0, 0x110);
        if (code == 19 || code == 21 || code == 20)
            addEs(p, 0, 0x101, 0x101);
        if (code == 21)
            addEs(p, 0, 0x101, 0x102);
        // The second use of input PID 0x101 has to be in another stream; within A it would lead to
        // rule 21 instead.
        if (code == 20)
            addEs(addProgramme(addStream(m_root, QStringLiteral("B")), 1, 0, 0x100), 0, 0x101, 0x101);
        const Result r = run(m_tree, m_limits);
        QCOMPARE(r.code, code);
        QFETCH(QString, advice);
        // The line break in front makes sure that the advice is a whole line of its own and not
        // just the end of a longer sentence.
        QVERIFY2(r.text.endsWith(QLatin1Char('\n') + advice), qPrintable(r.text));
    }

    // A name with markup reaches the text as typed; the boxes show plain text.
    void namesStayText()
    {
        // An enabled but unconfigured stream is the simplest error whose text quotes the stream's
        // name.
        addStream(m_root, QStringLiteral("<b>x</b>"), 1, false, true, false);
        QVERIFY(run(m_tree, m_limits).text.contains(QStringLiteral("\"<b>x</b>\"")));
    }
};

QTEST_MAIN(TestStreamerChecks)
#include "test_streamer_checks.moc"
