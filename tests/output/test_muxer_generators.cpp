// The PID and programme-number generators of the multiplexer output: the allocation rule
// (source, hash, first free, exhausted), reserved unmapped PIDs, one PID per key, the range
// texts, the programme-number range check, and the hash against python3-crcmod's crc-32-mpeg.
#include <QtTest>

#include <QRandomGenerator>
#include <QTreeWidgetItem>

#include "core/xdvb_io_params.h"
#include "output/muxcheck/txpids_generator.h"
#include "support/pyrun.h"

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Fields not set here keep the defaults of the type. Called without arguments it gives the full
// range 32..8190, with the source PID preferred and the hash off.
s_remapping_params options(uint16_t min_pid = 32, uint16_t max_pid = 8190, bool hash = false,
                           bool source = true)
{
    s_remapping_params o;
    o.min_pid = min_pid;
    o.max_pid = max_pid;
    o.pid_use_hash = hash ? 1 : 0;
    o.pid_use_source = source ? 1 : 0;
    return o;
}

// Sets the programme-number fields only, so the result suits txpn_generator; the range has no
// default and must be given.
s_remapping_params pn_options(uint16_t min_pn, uint16_t max_pn, bool hash = false,
                              bool source = true)
{
    s_remapping_params o;
    o.min_pn = min_pn;
    o.max_pn = max_pn;
    o.pn_use_hash = hash ? 1 : 0;
    o.pn_use_source = source ? 1 : 0;
    return o;
}

}  // namespace

class TestMuxerGenerators : public QObject
{
    Q_OBJECT

private slots:
    void source_kept_then_first_free()
    {
        // The arguments after the options are the unmapped pairs, the PIDs already taken, the
        // assignments made earlier and the number of inputs. All but the last are empty here, so
        // the generator starts with the whole range free.
        txpids_generator g(options(), {}, {}, {}, 8);
        QTreeWidgetItem a(1211), b(1211);
        QString msg;
        QCOMPARE(g.generate_for_key(tcheck_pidkey(0, 0x100, &a), &msg), uint16_t(0x100));
        // the same input PID of another input: the first free PID from 32
        QCOMPARE(g.generate_for_key(tcheck_pidkey(1, 0x100, &b), &msg), uint16_t(32));
        // the same key twice, the same PID
        QCOMPARE(g.generate_for_key(tcheck_pidkey(1, 0x100, &a), &msg), uint16_t(32));
        // Input 2 is a new key. Its source PID 0x100 and the first free one, 32, are both taken by
        // now, so the scan arrives at 33.
        QCOMPARE(g.generate_for_key(tcheck_pidkey(2, 0x100, &b), &msg), uint16_t(33));
        QVERIFY(!g.is_free(32));
        QVERIFY(g.is_free(34));
        // the PMT takes free PIDs too
        QCOMPARE(g.generate(0, 0x100, &msg), uint16_t(34));
        // A source PID that is still free is kept here as well, just as with a key.
        QCOMPARE(g.generate(0, 0x500, &msg), uint16_t(0x500));
        // Input 3 has no assignment yet, and 0x500 was handed out without a key just above, so the
        // key may not claim it.
        QVERIFY(!g.can_assign(tcheck_pidkey(3, 0x500, nullptr), 0x500));
    }

    void reserved_pid_never_generated()
    {
        QTreeWidgetItem pair(1215), stream(1211);
        // the unmapped-pair register: input 1, PID 0x40 goes out as 0x200
        tcheck_translate_pids::inputs_map pairs;
        // The entry maps an input key to its outputs: 0x200 is thereby reserved as an output, and
        // input 1, PID 0x40 as a source.
        pairs[tcheck_pidkey(0, 0x40, &pair)].append(tone_pid_out(0x200, &pair, 0));
        titem_pair items;
        QString msg;
        // The range holds two PIDs, 0x200 and 0x201. With the first reserved by the pair, one is
        // left to give out.
        txpids_generator g(options(0x200, 0x201), pairs, {}, {}, 8);
        QVERIFY(!g.is_free(0x200));
        QCOMPARE(g.generate_for_key(tcheck_pidkey(1, 0x200, &stream), &msg), uint16_t(0x201));
        // Nothing is left after 0x201, and 0 is the result that stands for failure.
        QCOMPARE(g.generate_for_key(tcheck_pidkey(2, 0x200, &stream), &msg), uint16_t(0));
        QVERIFY(msg.startsWith(u("Исчерпан лимит PID-ов в диапазоне [0x0200..0x0201]")));
        // the pair's own input stream cannot be remapped
        QVERIFY(!g.check_source(tcheck_pidkey(0, 0x40, &stream), &items, &msg));
        QVERIFY(msg.startsWith(u("Автоматическое переназначение PID-ов невозможно:\nЭлементарный поток (вход 1, входной PID 0x0040)")));
        QVERIFY(msg.endsWith(u("Исправьте данную ошибку")));
        // The stream that was asked about comes first and the pair second, the reverse of the
        // order that check_input_free of the register uses.
        QCOMPARE(items.first, &stream);
        QCOMPARE(items.second, &pair);
    }

    // The first column is the result of the first request. The second request must fail in each
    // row, with second_text as its message.
    void ranges_data()
    {
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("first");
        QTest::addColumn<QString>("second_text");
        // Source 0x100 lies outside 32..32, so the first request gets 32 and the second finds the
        // range used up.
        QTest::newRow("32..32") << 32 << 32 << 32 << u("Исчерпан лимит PID-ов в диапазоне [0x0020..0x0020]\nРасширьте диапазон PID-ов");
        // 16 is below the lowest allowed PID, 8191 above the highest, and 100..99 is reversed;
        // such ranges refuse the first request too.
        QTest::newRow("lowest 16") << 16 << 100 << 0 << u("Недопустимый диапазон PID-ов [0x0010..0x0064]\nВыберите другой диапазон.");
        QTest::newRow("highest 8191") << 32 << 8191 << 0 << u("Недопустимый диапазон PID-ов [0x0020..0x1FFF]\nВыберите другой диапазон.");
        QTest::newRow("reversed") << 100 << 99 << 0 << u("Недопустимый диапазон PID-ов [0x0064..0x0063]\nВыберите другой диапазон.");
    }

    void ranges()
    {
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(int, first);
        QFETCH(QString, second_text);
        // Both ways of asking, with a key and without, must obey the same range rules. Each pass
        // needs a new generator, since the first one has used up its PIDs.
        for (bool keyed : {false, true}) {
            txpids_generator g(options(uint16_t(low), uint16_t(high)), {}, {}, {}, 8);
            QString msg;
            const auto ask = [&](uint16_t pid) {
                return keyed ? g.generate_for_key(tcheck_pidkey(0, pid, nullptr), &msg)
                             : g.generate(0, pid, &msg);
            };
            QCOMPARE(ask(0x100), uint16_t(first));
            QCOMPARE(ask(0x101), uint16_t(0));
            QCOMPARE(msg, second_text);
        }
    }

    void check_source_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("pid");
        QTest::addColumn<QString>("text");
        // The frame is common to all failures and each row fills in its reason. The advice is to
        // correct the error, because a new output PID would not cure a bad source.
        const QString frame = u("Автоматическое переназначение PID-ов невозможно:\n%1\nИсправьте данную ошибку");
        // Inputs count from 0 and are shown from 1, so 8 is one past the last of 8 inputs and is
        // reported as 9.
        QTest::newRow("input 8 of 8") << 8 << 0x100 << frame.arg(u("недопустимый номер входа 9"));
        QTest::newRow("input -1") << -1 << 0x100 << frame.arg(u("недопустимый номер входа 0"));
        QTest::newRow("PID 31") << 0 << 31 << frame.arg(u("недопустимый входной PID 0x001F"));
        QTest::newRow("PID 8191") << 0 << 8191 << frame.arg(u("недопустимый входной PID 0x1FFF"));
        // The last of 8 inputs together with the highest allowed PID.
        QTest::newRow("valid") << 7 << 8190 << QString();
    }

    void check_source()
    {
        QFETCH(int, input);
        QFETCH(int, pid);
        QFETCH(QString, text);
        txpids_generator g(options(), {}, {}, {}, 8);
        QTreeWidgetItem item(1216);
        // Both places are filled beforehand, to see that the call rewrites them: on success both
        // become null, on failure the first holds the row and the second is null.
        titem_pair items{&item, &item};
        QString msg;
        QCOMPARE(g.check_source(tcheck_pidkey(input, uint16_t(pid), &item), &items, &msg), text.isEmpty());
        QCOMPARE(msg, text);
        QCOMPARE(items.first, text.isEmpty() ? nullptr : &item);
        QCOMPARE(items.second, static_cast<QTreeWidgetItem*>(nullptr));
    }

    void programme_numbers_data()
    {
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("text");
        // Source 5 lies inside 0..100, but a range starting at 0 is refused as a whole, so neither
        // call gives a number.
        QTest::newRow("lowest 0") << 0 << 100 << 5 << 0 << 0
                                  << u("Недопустимый диапазон номеров программ [0x0000..0x0064]\nВыберите другой диапазон.");
        // 40001 is free the first time and kept. The second time it is taken, and the scan from
        // the bottom finds 40000.
        QTest::newRow("source kept") << 40000 << 65535 << 40001 << 40001 << 40000 << QString();
        // The scan has to end after 65535, where a 16-bit counter would wrap round to 0 instead of
        // passing the limit.
        QTest::newRow("top of the range") << 65535 << 65535 << 1 << 65535 << 0
                                          << u("Исчерпан лимит номеров программ в диапазоне [0xFFFF..0xFFFF]\nРасширьте диапазон номеров программ");
    }

    void programme_numbers()
    {
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(int, source);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QString, text);
        txpn_generator g(pn_options(uint16_t(low), uint16_t(high)), {});
        QString msg;
        // The same source is requested twice from one generator, so the second call shows what
        // happens once the first result is taken.
        QCOMPARE(g.generate(0, uint16_t(source), &msg), uint16_t(first));
        QCOMPARE(g.generate(0, uint16_t(source), &msg), uint16_t(second));
        QCOMPARE(msg, text);
    }

    void programme_numbers_taken()
    {
        txpn_generator g(pn_options(1, 3), {2});
        QVERIFY(g.is_free(1));
        QVERIFY(!g.is_free(2));
        // 0 and 4 are outside 1..3, and a number outside the range counts as not free.
        QVERIFY(!g.is_free(0));
        QVERIFY(!g.is_free(4));
        QString msg;
        // Source 2 is taken, so the scan gives 1, then skips 2 and gives 3, and after that nothing
        // is left.
        QCOMPARE(g.generate(0, 2, &msg), uint16_t(1));
        QCOMPARE(g.generate(0, 2, &msg), uint16_t(3));
        QCOMPARE(g.generate(0, 2, &msg), uint16_t(0));
    }

    // The hash against crcmod's crc-32-mpeg: the Part's three values and random triples.
    void hash_against_crcmod()
    {
        struct Triple
        {
            int input;
            int value;
            int low;
            int high;
        };
        QList<Triple> triples = {{0, 0x100, 32, 8190}, {1, 0x200, 32, 8190}, {7, 8190, 1, 65535}};
        // A fixed seed gives the same triples in each run, so a mismatch can be repeated.
        QRandomGenerator rnd(20261217);
        for (int i = 0; i < 300; ++i) {
            const int low = int(rnd.bounded(1, 60000));
            // The upper bound of bounded is exclusive, so high lies between low and 65535 and the
            // range is never reversed, though it may hold a single value. Inputs reach below 0 and
            // beyond 16 bits to test the shift.
            triples << Triple{int(rnd.bounded(-3, 70000)), int(rnd.bounded(0, 65536)), low,
                              int(rnd.bounded(low, 65536))};
        }
        QByteArray input;
        for (const Triple& t : triples)
            input += QByteArray::number(t.input) + ' ' + QByteArray::number(t.value) + ' ' +
                     QByteArray::number(t.low) + ' ' + QByteArray::number(t.high) + '\n';
        bool ok = false;
        // The script hashes a big-endian 32-bit word with the input in the upper half and the
        // value in the lower: input 1, value 0x200 gives the bytes 00 01 02 00. Input -3 becomes
        // FFFD in the upper half. The remainder by the range's width is then added to the low end.
        const QByteArray out = TestSupport::runPython(
            u("import sys, crcmod.predefined\n"
              "crc = crcmod.predefined.mkCrcFun('crc-32-mpeg')\n"
              "for line in sys.stdin:\n"
              "    i, v, lo, hi = map(int, line.split())\n"
              "    word = (((i << 16) & 0xFFFFFFFF) | v).to_bytes(4, 'big')\n"
              "    print(lo + crc(word) % (hi - lo + 1))\n"),
            input, &ok);
        QVERIFY(ok);
        const QList<QByteArray> lines = out.trimmed().split('\n');
        // Lines are matched to triples by position, so the counts must agree before any line is
        // read by index.
        QCOMPARE(lines.size(), triples.size());
        for (int i = 0; i < triples.size(); ++i) {
            const Triple& t = triples[i];
            QCOMPARE(int(remap_hash(t.input, uint16_t(t.value), uint16_t(t.low), uint16_t(t.high))),
                     lines[i].toInt());
        }
        // through the generators' own ranges
        txpids_generator g(options(), {}, {}, {}, 8);
        // The first two triples use the range 32..8190, the same as these generators, so their
        // lines serve as the expected values here.
        QCOMPARE(g.hash(0, 0x100), uint16_t(lines[0].toInt()));
        txpn_generator p(pn_options(32, 8190), {});
        QCOMPARE(p.hash(1, 0x200), uint16_t(lines[1].toInt()));
    }

    void hash_position_used()
    {
        const uint16_t h = remap_hash(0, 0x100, 32, 8190);
        // The hash is on and the source off, so 0x100 is not tried first although it is free.
        txpids_generator g(options(32, 8190, true, false), {}, {}, {}, 8);
        QString msg;
        QCOMPARE(g.generate_for_key(tcheck_pidkey(0, 0x100, nullptr), &msg), h);
        // taken: the scan from 32 decides
        txpids_generator g2(options(32, 8190, true, false), {}, {h}, {}, 8);
        // With the hash position taken, the scan starts at the low end. It gives 32, or 33 if the
        // hash itself fell on 32.
        QCOMPARE(g2.generate_for_key(tcheck_pidkey(0, 0x100, nullptr), &msg), uint16_t(h == 32 ? 33 : 32));
        txpn_generator pn(pn_options(1, 65535, true, false), {});
        // The same hash function serves programme numbers, with their own range in place of the
        // PID range.
        QCOMPARE(pn.generate(0, 0x100, &msg), remap_hash(0, 0x100, 1, 65535));
    }

    void programme_number_zero()
    {
        QString msg;
        // A passing check must leave the message empty, which is verified before the failing call
        // fills it.
        QVERIFY(tcheck_prg_number::check_range(s_pid_key(1, nullptr), &msg));
        QVERIFY(msg.isEmpty());
        QVERIFY(!tcheck_prg_number::check_range(s_pid_key(0, nullptr), &msg));
        QCOMPARE(msg, u("Недопустимый номер программы 0x0000.\nДопустимые значения для номеров программ - диапазон [0x0001..0xFFFF]\nВыполните переназначение номеров программ."));
        QCOMPARE(tcheck_translate_pids::advice(false), u("Выполните переназначение PID-ов"));
        QCOMPARE(tcheck_translate_pids::advice(true), u("Исправьте данную ошибку"));
    }

    void given_assignments_and_taken()
    {
        QTreeWidgetItem a(1211);
        txpids_generator::assignments_map given;
        // Input 1, PID 0x300 already goes out as 0x301 before the generator is asked for anything.
        given.insert(tcheck_pidkey(0, 0x300, &a), 0x301);
        txpids_generator g(options(), {}, {0x100}, given, 8);
        QVERIFY(!g.is_free(0x100));
        // A given assignment occupies its output PID just as the separate list of taken PIDs does.
        QVERIFY(!g.is_free(0x301));
        // The key may have 0x301 because it already owns it, even though the PID is not free. The
        // entry was made with a row and is found here with null, so the row plays no part in the
        // lookup.
        QVERIFY(g.can_assign(tcheck_pidkey(0, 0x300, nullptr), 0x301));
        // 0x302 is free, but the key is bound to 0x301 and may not get a second output.
        QVERIFY(!g.can_assign(tcheck_pidkey(0, 0x300, nullptr), 0x302));
        QVERIFY(!g.can_assign(tcheck_pidkey(1, 0x300, nullptr), 0x301));
        QString msg;
        QCOMPARE(g.generate_for_key(tcheck_pidkey(0, 0x300, nullptr), &msg), uint16_t(0x301));
        g.take(0x500);
        QVERIFY(!g.is_free(0x500));
        // The key is stored even though its input PID 0x10 is below 32; limits on the source are
        // the business of check_source.
        g.assign(tcheck_pidkey(2, 0x10, nullptr), 0x600);
        g.assign(tcheck_pidkey(2, 0x10, nullptr), 0x601);  // an existing entry stays
        QCOMPARE(g.generate_for_key(tcheck_pidkey(2, 0x10, nullptr), &msg), uint16_t(0x600));
    }
};

QTEST_MAIN(TestMuxerGenerators)
#include "test_muxer_generators.moc"
