// The multiplexer output checks: range checks with their component texts, registration of
// streams and output-only PIDs (one-to-many, shared PIDs, unmapped-pair conflicts), the
// duplicate texts and programme-number checks. Rows of the multiplexer types are made here.
#include <QtTest>

#include <QTreeWidgetItem>

#include <memory>

#include "core/device_error_text.h"
#include "core/xdvb_io_params.h"
#include "dvb/desc/tags/txdesc09.h"
#include "dvb/desc/txdesc48_build.h"
#include "dvb/widgets/items/txdvb_item_program_base.h"
#include "dvb/widgets/items/txdvb_item_sdt.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"
#include "dvb/text/dvb_text.h"
#include "output/muxcheck/tcheck_translate_pids.h"

namespace {

// Test literals hold Cyrillic text, so they must be decoded as UTF-8; a Latin-1 conversion would
// turn each letter into two wrong characters and the comparisons would fail.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Expected texts take their PIDs from the same formatter as the library, so these tests check
// where a PID stands in a message and not how its digits look.
QString pid(uint16_t p)
{
    return xdvb_format_pid(p);
}

// The register's inputs as text, to see that a failed call leaves them as they were.
QStringList snapshot(const tcheck_translate_pids& reg)
{
    // Only the input number, the input PID and the output PIDs go into the text. Item pointers are
    // left out, so a snapshot would not show that a row had been exchanged for another.
    QStringList out;
    for (auto it = reg.inputs().constBegin(); it != reg.inputs().constEnd(); ++it) {
        QStringList pids;
        // One input key holds a list of outputs, so the PIDs are joined by commas behind their
        // key.
        for (const tone_pid_out& o : *it)
            pids << QString::number(o.pid);
        out << QStringLiteral("%1/%2:%3").arg(it.key().input).arg(it.key().pid).arg(pids.join(u','));
    }
    return out;
}

// A concrete programme row with just enough behaviour for the checks: the number comes from the
// constructor, the other overrides do nothing. It has no parent, so whoever creates it must delete
// it.
class test_programme : public txdvb_item_program_base
{
public:
    explicit test_programme(uint16_t number) : txdvb_item_program_base(nullptr), m_number(number)
    {
        // The service-name row has to hang below the programme, because the fixture puts its name
        // descriptor under it and the tree then deletes both with the programme.
        addChild(sdt_item());
    }
    uint16_t programme_number() const override { return m_number; }
    void add_epg_scan_query(Epg::tepg_scan_service_queries&) const override {}
    void update_caption() override {}

private:
    uint16_t m_number;
};

// One programme with a service name and a stream, PCR, PMT and number row below it, and a
// CA descriptor row in the given context.
struct fixture
{
    // Owns the whole tree. The raw pointers below are rows under it, deleted with it by Qt, so
    // they must not be used after the fixture has gone.
    std::unique_ptr<test_programme> prog;
    QTreeWidgetItem* stream = nullptr;
    QTreeWidgetItem* pcr = nullptr;
    QTreeWidgetItem* pmt = nullptr;
    QTreeWidgetItem* number = nullptr;
    txdvb_item_xdesc* ca = nullptr;

    // The defaults give a named programme with a CA row in the elementary-stream context. An empty
    // name leaves out the service descriptor, and ca_context decides how the CA row is worded in
    // the messages.
    explicit fixture(const QByteArray& name = "News", int ca_context = txdvb_ctx_pmt_es,
                     uint16_t pn = 5)
        : prog(new test_programme(pn))
    {
        QString error;
        if (!name.isEmpty()) {
            // The descriptor is deleted at the end of this block while the row made from it stays
            // in the tree, so the row must not rely on sd afterwards.
            std::unique_ptr<txdesc48> sd(txdesc48_build(1, name, "Prov", &error));
            prog->sdt_item()->addChild(txdvb_item_xdesc::create(sd.get(), nullptr));
        }
        // Passing the programme as parent appends the row to it and hands over ownership, so none
        // of these four needs a delete.
        stream = new QTreeWidgetItem(prog.get(), txmuxer_type_stream);
        pcr = new QTreeWidgetItem(prog.get(), txmuxer_type_pcr);
        pmt = new QTreeWidgetItem(prog.get(), txmuxer_type_pmt);
        number = new QTreeWidgetItem(prog.get(), txmuxer_type_pn);
        std::unique_ptr<txdesc09> cd(txdesc09_build(0x0B00, 0x300, {}, &error));
        // The context has to be set before the row is created from the descriptor, since cd itself
        // is deleted when the constructor ends.
        cd->set_context(ca_context);
        ca = txdvb_item_xdesc::create(cd.get(), nullptr);
        // The CA row sits below the stream and not directly below the programme, so finding its
        // programme name means climbing two levels.
        stream->addChild(ca);
    }
};

}  // namespace

class TestMuxOutputChecks : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once before the first test and cleanupTestCase once after the last, so the
    // tables are there for every fixture built in between.
    void initTestCase() { dvb_cp_create_all(); }
    void cleanupTestCase() { dvb_cp_free_all(); }

    // Asks for the name from the programme itself, from its direct children and from the CA row
    // two levels down; all must lead to the same service name.
    void programme_name_of()
    {
        fixture f;
        QCOMPARE(txdvb_item_program_base::programme_name_of(f.prog.get()), u("News"));
        QCOMPARE(txdvb_item_program_base::programme_name_of(f.stream), u("News"));
        QCOMPARE(txdvb_item_program_base::programme_name_of(f.ca), u("News"));
        QCOMPARE(txdvb_item_program_base::programme_name_of(f.number), u("News"));
        // Without a service descriptor the name falls back to "Pn" and the formatted programme
        // number, here 7.
        fixture unnamed(QByteArray(), txdvb_ctx_pmt_es, 7);
        QCOMPARE(txdvb_item_program_base::programme_name_of(unnamed.stream),
                 u("Pn %1").arg(xdvb_format_prg_num(7)));
        // a pair row and a row with no programme above
        const QString unknown = u("Неизвестная программа");
        // These rows live on the stack without a parent, so there is no programme to reach from
        // them. A null row must give the same text.
        QTreeWidgetItem pair(txmuxer_type_expair), lone(txmuxer_type_stream), src(1101);
        QCOMPARE(txdvb_item_program_base::programme_name_of(&pair), unknown);
        QCOMPARE(txdvb_item_program_base::programme_name_of(&lone), unknown);
        QCOMPARE(txdvb_item_program_base::programme_name_of(&src), unknown);
        QCOMPARE(txdvb_item_program_base::programme_name_of(nullptr), unknown);
    }

    // The component column holds the part of the message that names the PID, with %1 left open for
    // the number. The fix_it column selects which of the two advice texts ends the message.
    void output_range_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("out");
        QTest::addColumn<QString>("component");  // empty: passes
        QTest::addColumn<bool>("fix_it");
        // PID 16 passes for an unmapped pair, whose range starts at 0, while the same value fails
        // for the stream two rows below, whose range starts at 32.
        QTest::newRow("pair 0x10") << int(txmuxer_type_expair) << 0x10 << QString() << true;
        QTest::newRow("pair 0x1FFF") << int(txmuxer_type_expair) << 0x1FFF << u("unmapped-PID %1") << true;
        QTest::newRow("stream 0x10") << int(txmuxer_type_stream) << 0x10
                                     << u("PID элементарного потока %1 в программе News") << false;
        // 32 and 8190 are the two ends of the allowed range and must both pass; 0x1FFF is 8191,
        // one above the upper end.
        QTest::newRow("stream 32") << int(txmuxer_type_stream) << 32 << QString() << false;
        QTest::newRow("stream 8190") << int(txmuxer_type_stream) << 8190 << QString() << false;
        QTest::newRow("stream 0x1FFF") << int(txmuxer_type_stream) << 0x1FFF
                                       << u("PID элементарного потока %1 в программе News") << false;
        QTest::newRow("pcr") << int(txmuxer_type_pcr) << 31 << u("PID PCR %1 в программе News") << false;
        QTest::newRow("pmt") << int(txmuxer_type_pmt) << 0 << u("PID PMT %1 в программе News") << false;
        // Type 1230 has no wording of its own, so the message says only "PID" and leaves the
        // programme out.
        QTest::newRow("other") << 1230 << 1 << u("PID %1") << false;
        QTest::newRow("ECM") << int(txdvb_type_xdesc) << 1 << u("PID ECM %1 программы News") << false;
    }

    // A PID in range returns null and leaves the message alone; a PID out of range returns the
    // offending row itself, so the caller can point to it.
    void output_range()
    {
        QFETCH(int, type);
        QFETCH(int, out);
        QFETCH(QString, component);
        QFETCH(bool, fix_it);
        fixture f;
        // The CA case needs a row built from a descriptor, so it takes the one from the fixture.
        // Other types get a fresh row under the programme, which owns it and supplies the name
        // News.
        QTreeWidgetItem* item = type == txdvb_type_xdesc ? f.ca : new QTreeWidgetItem(f.prog.get(), type);
        // A marker text, so that a passing check that cleared or wrote the message would be
        // noticed.
        QString msg = u("untouched");
        QTreeWidgetItem* bad = tone_pid_out(uint16_t(out), item, 0).check_range(&msg);
        if (component.isEmpty()) {
            QVERIFY(!bad);
            QCOMPARE(msg, u("untouched"));
            return;
        }
        QCOMPARE(bad, item);
        // Only the lower end depends on the type: 0 for an unmapped pair, 32 for the rest. The
        // upper end is 8190 for both.
        const uint16_t low = type == txmuxer_type_expair ? 0 : 32;
        // The PID goes into the component first, and the finished component then fills %1 of the
        // frame. The four-argument arg replaces all places in one pass, so inserted text is not
        // searched for places again.
        QCOMPARE(msg, u("Недопустимый выходной %1.\nДопустимые значения для PID-ов - диапазон [%2..%3].\n%4")
                          .arg(component.arg(pid(uint16_t(out))), pid(low), pid(8190),
                               tcheck_translate_pids::advice(fix_it)));
        // The expected message above is built with advice() itself and would follow a changed
        // wording, so both texts are pinned here.
        QCOMPARE(tcheck_translate_pids::advice(false), u("Выполните переназначение PID-ов"));
        QCOMPARE(tcheck_translate_pids::advice(true), u("Исправьте данную ошибку"));
        // without an item nothing is checked
        QVERIFY(!tone_pid_out(uint16_t(out), nullptr, 0).check_range(&msg));
    }

    // The descriptor's context decides the wording: PMT and SDT rows name the programme, CAT rows
    // speak of EMM without one, and NIT rows say ECM without one. An empty key_owner means that
    // the key's description calls its owner unknown.
    void ca_component_texts_data()
    {
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("out_owner");
        QTest::addColumn<QString>("key_owner");
        QTest::newRow("PMT") << int(txdvb_ctx_pmt_program) << u("PID ECM %1 программы News")
                             << u("ECM программы News") << u("ECM программы News");
        QTest::newRow("SDT") << int(txdvb_ctx_sdt) << u("PID ECM %1 программы News")
                             << u("ECM программы News") << u("ECM программы News");
        QTest::newRow("CAT") << int(txdvb_ctx_cat) << u("PID EMM %1") << u("EMM") << u("EMM");
        QTest::newRow("NIT") << int(txdvb_ctx_nit) << u("PID ECM %1") << u("ECM") << QString();
    }

    void ca_component_texts()
    {
        QFETCH(int, context);
        QFETCH(QString, component);
        QFETCH(QString, out_owner);
        QFETCH(QString, key_owner);
        fixture f("News", context);
        QString msg;
        // Input 0 of 1 is valid, so the failure can only come from PID 0x10, which is 16 and below
        // 32. The message speaks of an input PID here, not an output PID.
        QCOMPARE(tcheck_pidkey(0, 0x10, f.ca).check_range(1, &msg), f.ca);
        QCOMPARE(msg, u("Недопустимый входной %1.\nДопустимые значения для PID-ов - диапазон [%2..%3].\n%4")
                          .arg(component.arg(pid(0x10)), pid(32), pid(8190), u("Исправьте данную ошибку")));
        QCOMPARE(tone_pid_out(0x300, f.ca, 0).description(), out_owner + u(" :=> ") + pid(0x300));
        // Inputs are stored from 0 but shown from 1, so input 0 reads as 1.
        const QString key = u("(вход 1, PID %1)").arg(pid(0x10));
        // The key text already has its own brackets, so the unknown case ends up with two pairs
        // around it.
        QCOMPARE(tcheck_pidkey(0, 0x10, f.ca).description(),
                 key_owner.isEmpty() ? u("неизвестно (%1)").arg(key) : key_owner + u(" ") + key);
    }

    // Inputs count from 0, so with 8 inputs 7 is the last valid one and 8 fails. With a count of 0
    // even input 0 must fail.
    void input_range_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("fails");
        QTest::newRow("last input") << 7 << 8 << false;
        QTest::newRow("past the last") << 8 << 8 << true;
        QTest::newRow("minus one") << -1 << 8 << true;
        QTest::newRow("no inputs") << 0 << 0 << true;
    }

    void input_range()
    {
        QFETCH(int, input);
        QFETCH(int, count);
        QFETCH(bool, fails);
        fixture f;
        QString msg;
        // PID 0x100 is within 32..8190, which leaves the input number as the only thing that can
        // fail.
        QTreeWidgetItem* bad = tcheck_pidkey(input, 0x100, f.stream).check_range(count, &msg);
        QCOMPARE(bad != nullptr, fails);
        // The message counts inputs from 1, so input 8 is reported as 9 and -1 as 0, against the
        // range 1 to count.
        if (fails)
            QCOMPARE(msg, u("Недопустимый номер входа %1.\nНомер входа должен быть в диапазоне [1..%2].\nИсправьте данную ошибку")
                              .arg(QString::number(int64_t(input) + 1)).arg(count));
    }

    // Covers the three kinds of description: an output alone, an input key alone, and the two
    // combined as used in the conflict messages.
    void descriptions()
    {
        fixture f;
        QTreeWidgetItem pair(txmuxer_type_expair), other(1230);
        QCOMPARE(tone_pid_out(0x100, f.stream, 0).description(), u("Поток программы News :=> ") + pid(0x100));
        QCOMPARE(tone_pid_out(0x100, &pair, 0).description(), u("Unmapped-PID :=> ") + pid(0x100));
        QCOMPARE(tone_pid_out(0x100, f.pcr, 1).description(), u("PCR программы News :=> ") + pid(0x100));
        QCOMPARE(tone_pid_out(0x100, f.pmt, 0).description(), u("PMT программы News :=> ") + pid(0x100));
        // An unlisted row type and a missing row give the same "unknown" text, and the output PID
        // is still shown.
        QCOMPARE(tone_pid_out(0x100, &other, 0).description(), u("Неизвестно :=> ") + pid(0x100));
        QCOMPARE(tone_pid_out(0x100, nullptr, 0).description(), u("Неизвестно :=> ") + pid(0x100));

        const QString key = u("(вход 2, PID %1)").arg(pid(0x40));
        QCOMPARE(tcheck_pidkey(1, 0x40, f.stream).description(), u("программы News ") + key);
        QCOMPARE(tcheck_pidkey(1, 0x40, &pair).description(), u("unmapped-PID ") + key);
        QCOMPARE(tcheck_pidkey(1, 0x40, f.pcr).description(), u("PCR программы News ") + key);
        // A PMT row is named as an output above but is unknown as an input key; the key text again
        // keeps its own brackets inside the outer ones.
        QCOMPARE(tcheck_pidkey(1, 0x40, f.pmt).description(), u("неизвестно (%1)").arg(key));

        const QString in = u("вход 2, входной PID %1").arg(pid(0x40));
        // Both sides are built from the same row, because the combined description names the row
        // only when the output and the key agree on it.
        const auto info = [](QTreeWidgetItem* it, int input = 1) {
            return tout_pid_info(tone_pid_out(0x100, it, 0), tcheck_pidkey(input, 0x40, it)).description();
        };
        QCOMPARE(info(f.stream), u("News: элементарный поток ") + in);
        QCOMPARE(info(f.pcr), u("News: PCR ") + in);
        QCOMPARE(info(&pair), u("unmapped-PID ") + in);
        QCOMPARE(info(f.ca), u("News: ECM ") + in);
        // With an output and no key there is no input part, so the text ends after the PMT.
        QCOMPARE(tout_pid_info(tone_pid_out(0x100, f.pmt, 0)).description(), u("News: PMT"));
        QCOMPARE(info(&other), u("Неизвестно"));
        // the two sides must be one item
        QCOMPARE(tout_pid_info(tone_pid_out(0x100, f.stream, 0), tcheck_pidkey(1, 0x40, f.pcr)).description(),
                 u("Неизвестно"));
        // The context changes the prefix as well: a CAT row gets CAT in place of the programme
        // name, and a NIT row gets no prefix at all.
        fixture cat("News", txdvb_ctx_cat), nit("News", txdvb_ctx_nit);
        QCOMPARE(info(cat.ca), u("CAT: EMM ") + in);
        QCOMPARE(info(nit.ca), u("ECM ") + in);
    }

    // The steps share one register and build on each other, so their order matters: later clashes
    // are with the stream registered first, and refused calls must leave nothing behind for the
    // steps after them.
    void registration()
    {
        fixture f, g("Sport");
        QTreeWidgetItem pair1(txmuxer_type_expair), pair2(txmuxer_type_expair);
        tcheck_translate_pids reg;
        // Filled with a row beforehand, to see that a successful call clears the pair.
        titem_pair items{f.stream, f.stream};
        QString msg;
        QVERIFY(reg.add_stream(tcheck_pidkey(0, 0x100, f.stream), tone_pid_out(0x100, f.stream, 0), 8, &items, &msg));
        QCOMPARE(items, titem_pair());
        // the same stream twice to one PID passes, and stands twice for the duplicate check
        QVERIFY(reg.add_stream(tcheck_pidkey(0, 0x100, f.stream), tone_pid_out(0x100, f.stream, 0), 8, &items, &msg));
        tcheck_pidkey a, b;
        uint16_t dup = 0;
        // Returns the two keys and the output PID they share. Both come from the repeated call, so
        // the message below prints the same line twice.
        QVERIFY(reg.find_duplicate(&a, &b, &dup));
        QCOMPARE(dup, uint16_t(0x100));
        QCOMPARE(tcheck_translate_pids::check_duplicate_streams(a, b, dup, true),
                 u("Обнаружено дублирование потоков:\n%1 :=> %2\n%1 :=> %2\nИсправьте данную ошибку")
                     .arg(a.description(), pid(0x100)));
        // An empty key in place of the second stream gives the internal error text instead of the
        // duplicate message.
        QCOMPARE(tcheck_translate_pids::check_duplicate_streams(a, tcheck_pidkey(), dup, true),
                 internalErrorText(105483));

        // one to many: (input 1, 0x100) to 0x101 as well
        const QStringList before = snapshot(reg);
        // Output 0x101 is still free, so the clash comes from the input key alone. The key matches
        // the registered one by input and PID, although the rows belong to different programmes.
        QVERIFY(!reg.add_stream(tcheck_pidkey(0, 0x100, g.stream), tone_pid_out(0x101, g.stream, 0), 8, &items, &msg));
        // The row already registered comes first and the refused one second; the lines of the
        // message follow the same order.
        QCOMPARE(items, titem_pair(f.stream, g.stream));
        QCOMPARE(msg, u("Входной поток (вход 1, входной PID %1)\nне может быть преобразован в несколько.\n%2\n%3.\n%4")
                          .arg(pid(0x100), u("Поток программы News :=> ") + pid(0x100),
                               u("Поток программы Sport :=> ") + pid(0x101), u("Выполните переназначение PID-ов")));
        QCOMPARE(snapshot(reg), before);

        // another input to a taken PID
        QVERIFY(!reg.add_stream(tcheck_pidkey(1, 0x200, g.pcr), tone_pid_out(0x100, g.pcr, 1), 8, &items, &msg));
        QCOMPARE(items, titem_pair(f.stream, g.pcr));
        QCOMPARE(msg, u("Нескольким составляющим выходного потока\n%1\n%2\nне может быть назначен один и тот же выходной PID %3\nВыполните переназначение PID-ов")
                          .arg(u("News: элементарный поток вход 1, входной PID %1").arg(pid(0x100)),
                               u("Sport: PCR вход 2, входной PID %1").arg(pid(0x200)), pid(0x100)));
        QCOMPARE(snapshot(reg), before);

        // a range failure names the offending item first
        QVERIFY(!reg.add_stream(tcheck_pidkey(-1, 0x200, g.stream), tone_pid_out(0x300, g.stream, 0), 8, &items, &msg));
        // The second place stays null because a range failure concerns one row, not a clash
        // between two.
        QCOMPARE(items, titem_pair(g.stream, nullptr));
        QVERIFY(msg.startsWith(u("Недопустимый номер входа 0.")));
        QVERIFY(!reg.add_stream(tcheck_pidkey(0, 0x200, g.stream), tone_pid_out(0x1FFF, g.stream, 0), 8, &items, &msg));
        QCOMPARE(items, titem_pair(g.stream, nullptr));

        // a key whose item is not the output's is not registered
        QVERIFY(reg.add_stream(tcheck_pidkey(0, 0x100, g.stream), tone_pid_out(0x900, f.stream, 0), 8, &items, &msg));
        // The call above returned true and yet changed nothing, so a true result does not prove
        // that the stream was registered.
        QCOMPARE(snapshot(reg), before);

        // Input 1, PID 0x200 was refused earlier with output 0x100. It passes now with 0x201,
        // which it could not if the refused call had left an entry.
        QVERIFY(reg.add_stream(tcheck_pidkey(1, 0x200, g.pcr), tone_pid_out(0x201, g.pcr, 1), 8, &items, &msg));
        // Both results start with wrong values, to see that they are replaced and not added to.
        // Input 0 counts 1 although its stream was added twice, and the entry for input 5 must
        // disappear.
        QMap<int32_t, int> per_input{{5, 5}};
        int pcrs = 9;
        reg.pid_statistics(per_input, pcrs);
        QCOMPARE(per_input, (QMap<int32_t, int>{{0, 1}, {1, 1}}));
        QCOMPARE(pcrs, 1);
    }

    void pairs_share_a_pid()
    {
        QTreeWidgetItem pair1(txmuxer_type_expair), pair2(txmuxer_type_expair);
        fixture f;
        tcheck_translate_pids reg;
        titem_pair items;
        QString msg;
        QVERIFY(reg.add_stream(tcheck_pidkey(0, 0x200, &pair1), tone_pid_out(0x200, &pair1, 0), 2, &items, &msg));
        // The inputs differ, so the clash is on output 0x200. Two unmapped pairs get the advice to
        // correct the error, whereas a pair against a stream, just below, gets the advice to
        // reassign PIDs.
        QVERIFY(!reg.add_stream(tcheck_pidkey(1, 0x200, &pair2), tone_pid_out(0x200, &pair2, 0), 2, &items, &msg));
        QVERIFY(msg.endsWith(u("\nИсправьте данную ошибку")));
        QCOMPARE(items, titem_pair(&pair1, &pair2));
        QVERIFY(!reg.add_stream(tcheck_pidkey(1, 0x200, f.stream), tone_pid_out(0x200, f.stream, 0), 2, &items, &msg));
        QVERIFY(msg.endsWith(u("\nВыполните переназначение PID-ов")));

        // a stream of the main structure whose input is an unmapped pair
        QVERIFY(!reg.check_input_free(tcheck_pidkey(0, 0x200, f.stream), &items, &msg));
        // The pair found in the register comes first, the stream that was asked about second.
        QCOMPARE(items, titem_pair(&pair1, f.stream));
        QCOMPARE(msg, u("Элементарный поток (вход 1, входной PID %1)\nне может одновременно входить в список unmapped-PID-ов\nи в основную структуру выходного потока.\nИсправьте данную ошибку")
                          .arg(pid(0x200)));
        // Input 1, PID 0x200 is free because the second pair and the stream were both refused
        // above; the pair of items is cleared again on success.
        QVERIFY(reg.check_input_free(tcheck_pidkey(1, 0x200, f.stream), &items, &msg));
        QCOMPARE(items, titem_pair());
    }

    void pmt_against_stream_data()
    {
        QTest::addColumn<bool>("pmt_first");
        QTest::newRow("PMT first") << true;
        QTest::newRow("stream first") << false;
    }

    // The same clash is tried in both orders, since a PMT enters through add_output without an
    // input key and a stream through add_stream with one.
    void pmt_against_stream()
    {
        QFETCH(bool, pmt_first);
        fixture f;
        tcheck_translate_pids reg;
        titem_pair items;
        QString msg;
        const tone_pid_out pmt(0x100, f.pmt, 0);
        const auto stream = [&] {
            return reg.add_stream(tcheck_pidkey(0, 0x50, f.stream), tone_pid_out(0x100, f.stream, 0), 1, &items, &msg);
        };
        const QString pmt_text = u("News: PMT");
        const QString stream_text = u("News: элементарный поток вход 1, входной PID %1").arg(pid(0x50));
        if (pmt_first) {
            QVERIFY(reg.add_output(pmt, &items, &msg));
            QVERIFY(!stream());
            // Items and message lines follow the order of registration, so both are reversed in
            // the other branch.
            QCOMPARE(items, titem_pair(f.pmt, f.stream));
            QVERIFY(msg.contains(pmt_text + u("\n") + stream_text));
            // The refused stream must not leave its input key behind, even though only the output
            // clashed.
            QVERIFY(reg.inputs().isEmpty());
        } else {
            QVERIFY(stream());
            QVERIFY(!reg.add_output(pmt, &items, &msg));
            QCOMPARE(items, titem_pair(f.stream, f.pmt));
            QVERIFY(msg.contains(stream_text + u("\n") + pmt_text));
        }
        QVERIFY(msg.endsWith(u("\nВыполните переназначение PID-ов")));
        // two PMTs on one PID, and a PMT out of range
        fixture g("Sport");
        tcheck_translate_pids pmts;
        QVERIFY(pmts.add_output(pmt, &items, &msg));
        QVERIFY(!pmts.add_output(tone_pid_out(0x100, g.pmt, 0), &items, &msg));
        QCOMPARE(items, titem_pair(f.pmt, g.pmt));
        // 0x10 is 16, below the lower limit of 32, so this fails on the range and reports one row.
        // With a null row, two lines down, the same PID is not range-checked and passes.
        QVERIFY(!pmts.add_output(tone_pid_out(0x10, g.pmt, 0), &items, &msg));
        QCOMPARE(items, titem_pair(g.pmt, nullptr));
        QVERIFY(pmts.add_output(tone_pid_out(0x10, nullptr, 0), &items, &msg));
    }

    void programme_numbers()
    {
        QString msg;
        s_pid_key key(0, nullptr);
        QVERIFY(!tcheck_prg_number::check_range(key, &msg));
        QCOMPARE(msg, u("Недопустимый номер программы %1.\nДопустимые значения для номеров программ - диапазон [%2..%3]\nВыполните переназначение номеров программ.")
                          .arg(xdvb_format_prg_num(0), xdvb_format_prg_num(1), xdvb_format_prg_num(65535)));
        // 1 and 65535 are the ends of the allowed range; together with the refusal of 0 above they
        // fix both limits.
        key.value = 1;
        QVERIFY(tcheck_prg_number::check_range(key, &msg));
        key.value = 65535;
        QVERIFY(tcheck_prg_number::check_range(key, &msg));

        fixture f, g("Sport");
        // The number rows are passed in, and the message finds each programme's name by climbing
        // from them.
        QCOMPARE(tcheck_prg_number::check_duplicates(f.number, g.number, 7),
                 u("Программам\nNews\nи\nSport\nназначен один и тот же номер %1\nВыполните переназначение номеров программ.")
                     .arg(xdvb_format_prg_num(7)));
        // A missing second row and a row that is not a number row are told apart by two different
        // internal error codes.
        QCOMPARE(tcheck_prg_number::check_duplicates(f.number, nullptr, 7), internalErrorText(98532));
        QCOMPARE(tcheck_prg_number::check_duplicates(f.number, g.stream, 7), internalErrorText(98533));
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TestMuxOutputChecks)
#include "test_mux_output_checks.moc"
