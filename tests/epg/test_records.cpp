// The EPG settings records in their nodes, and the load and image reports as text.
#include <QtTest>

#include "core/tree_text.h"
#include "dvb/iso/iso_codes.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/text/dvb_text.h"
#include "epg/model/tepg_event.h"
#include "epg/model/tepg_reports.h"
#include "epg/model/tepg_records.h"
#include "support/tree_support.h"

using TestSupport::parseTree;
using TestSupport::treeLine;
using TestSupport::TreePtr;

// The record tests run text to node to record and back to a node, and compare nodes in their
// one-line text form. The report tests fill a report by hand and compare the produced lines, so
// wording, line order and trailing spaces are part of what is checked.
class TestEpgRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, as the def_lang rows need the language codes and the
    // reports deal in dvb text.
    void initTestCase()
    {
        dvb_cp_create_all();
        tiso_639::rebuild(QString());
    }

    void load_options_data()
    {
        QTest::addColumn<QByteArray>("node");
        QTest::addColumn<QString>("expected");  // lang tms sms ams mode flags
        // A limit out of range is replaced by its default and not moved to the nearest bound: 5
        // becomes 250 just as 300 does, and 5000 becomes 4000.
        QTest::newRow("limits") << QByteArray("epg_load_options={ tms=5 sms=300 ams=5000 }") << "rus 250 250 4000 0 3";
        QTest::newRow("ams 100 kept") << QByteArray("epg_load_options={ ams=100 }") << "rus 250 250 100 0 3";
        QTest::newRow("negative limit") << QByteArray("epg_load_options={ tms=-1 }") << "rus 250 250 4000 0 3";
        // An unusable code leaves the default language: "en" is too short and "qqq" is unknown,
        // while "ENG" is accepted and comes out in lower case.
        QTest::newRow("two letters") << QByteArray("load_opt={ def_lang=en }") << "rus 250 250 4000 0 3";
        QTest::newRow("upper case") << QByteArray("load_opt={ def_lang=ENG }") << "eng 250 250 4000 0 3";
        QTest::newRow("unknown code") << QByteArray("load_opt={ def_lang=qqq }") << "rus 250 250 4000 0 3";
        QTest::newRow("lang_flags 2") << QByteArray("load_opt={ lang_flags=2 }") << "rus 250 250 4000 0 3";
        // 12 is 4 + 8, the two skip flags. Given flags replace the default 3 as a whole, so the
        // bits 1 and 2 are cleared here.
        QTest::newRow("lang_flags 1, flags 12") << QByteArray("load_opt={ lang_flags=1 flags=12 }") << "rus 250 250 4000 1 12";
    }
    void load_options()
    {
        QFETCH(QByteArray, node);
        QFETCH(QString, expected);
        TreePtr n(parseTree(node));
        Epg::tepg_load_options o;
        o.fromNode(n.get());
        // Packs the four booleans into the bits that the node's flags number uses, so a row can
        // name them as one number.
        const int flags = (o.ignore_incorrect ? 1 : 0) | (o.automatic_durations ? 2 : 0) |
                          (o.skip_sub_titles ? 4 : 0) | (o.skip_annotations ? 8 : 0);
        QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(iso639_code_to_qstring(o.default_language))
                     .arg(o.title_limit)
                     .arg(o.sub_title_limit)
                     .arg(o.annotation_limit)
                     .arg(o.language_mode)
                     .arg(flags),
                 expected);
        // Written and read back: the same record.
        TreePtr again(o.toNode("load_opt"));
        Epg::tepg_load_options back;
        back.fromNode(again.get());
        // The first write already holds corrected values, so a second trip through a node must
        // change nothing.
        QCOMPARE(treeLine(TreePtr(back.toNode("load_opt")).get()), treeLine(again.get()));
    }

    void load_options_node()
    {
        // Without a name argument toNode uses epg_load_options. The text also fixes the order of
        // the fields and shows that defaults are written out, unlike in tepg_link.
        TreePtr n(Epg::tepg_load_options().toNode());
        QCOMPARE(treeLine(n.get()), QByteArray("epg_load_options={ lang_flags=0 flags=3 def_lang=rus tms=250 "
                                               "sms=250 ams=4000 }"));
    }

    void select_params_data()
    {
        QTest::addColumn<QByteArray>("node");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("on");
        // Both 100 and -1 end at 64, so a negative count is not taken as zero; 0 itself is a valid
        // count and is kept.
        QTest::newRow("100") << QByteArray("epg_select_params={ n_days=100 }") << 64 << true;
        QTest::newRow("-1") << QByteArray("epg_select_params={ n_days=-1 }") << 64 << true;
        // Selection is on when flags is absent, as in the rows above, and off when flags is
        // present without the bit 4.
        QTest::newRow("0") << QByteArray("epg_select_params={ n_days=0 flags=0 }") << 0 << false;
        QTest::newRow("7, flags 4") << QByteArray("x={ n_days=7 flags=4 }") << 7 << true;
    }
    void select_params()
    {
        QFETCH(QByteArray, node);
        QFETCH(int, days);
        QFETCH(bool, on);
        TreePtr n(parseTree(node));
        Epg::tepg_select_params p;
        p.fromNode(n.get());
        QCOMPARE(p.n_days, days);
        QCOMPARE(p.selection_on, on);
        // The nodes carry no start and the written form has none either, so its exact value can't
        // be compared; day 734139, 01.01.2010, serves as a lower bound.
        QVERIFY(p.start.day >= 734139);
        // The node is written under its own name even when it was read from one named "x", and
        // n_days holds the corrected value, 64 for an input of 100.
        QCOMPARE(treeLine(TreePtr(p.toNode()).get()),
                 QByteArray("epg_select_params={ flags=") + (on ? "4" : "0") + " n_days=" + QByteArray::number(days) + " }");
    }

    void link_default_round_trip()
    {
        Epg::tepg_link l;
        TreePtr n(l.toNode());
        // Fields at their defaults are left out, apart from un, which is written even when empty.
        // Reading such a node must therefore fill in the defaults.
        QCOMPARE(treeLine(n.get()), QByteArray("link={ un=; }"));
        Epg::tepg_link back;
        QVERIFY(back.fromNode(n.get()));
        QVERIFY(back == l);
        // Non-Latin text and embedded quotes must survive the node unchanged.
        l.programme_name = QStringLiteral("Первый");
        l.source_channel = QStringLiteral("One (id=\"1\")");
        l.pid = 0x20;
        l.pn = 7;
        l.is_actual = false;
        l.ts_id = 3;
        l.org_net_id = 4;
        TreePtr full(l.toNode());
        // `back` still holds the defaults from the first round, so a field that toNode or fromNode
        // leaves out would show up in the comparison.
        QVERIFY(back.fromNode(full.get()));
        QVERIFY(back == l);
    }

    void link_refusals_data()
    {
        QTest::addColumn<QByteArray>("node");
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("pid");
        QTest::addColumn<int>("pn");
        // A bad number doesn't fail the read: fromNode returns true and the field keeps its
        // default, 18 for pid and 0 for pn. 8191 is the PID of null packets, and 65536 is one past
        // the 16-bit range.
        QTest::newRow("pid 8191") << QByteArray("link={ pid=8191 }") << true << 18 << 0;
        QTest::newRow("pid -1") << QByteArray("link={ pid=-1 }") << true << 18 << 0;
        QTest::newRow("pn 0") << QByteArray("link={ pn=0 }") << true << 18 << 0;
        QTest::newRow("pn 65536") << QByteArray("link={ pn=65536 }") << true << 18 << 0;
        // Another node name does fail the read, and the pid=20 inside it is not taken over.
        QTest::newRow("other name") << QByteArray("lnk={ pid=20 }") << false << 18 << 0;
    }
    void link_refusals()
    {
        QFETCH(QByteArray, node);
        QFETCH(bool, read);
        QFETCH(int, pid);
        QFETCH(int, pn);
        TreePtr n(parseTree(node));
        Epg::tepg_link l;
        QCOMPARE(l.fromNode(n.get()), read);
        // QCOMPARE wants the same type on both sides, hence the casts.
        QCOMPARE(int(l.pid), pid);
        QCOMPARE(int(l.pn), pn);
    }

    void image_request_defaults()
    {
        Epg::tepg_image_request r;
        QCOMPARE(r.version, 0x20001u);
        QCOMPARE(r.include_current, uint8_t(1));
        // The request starts without links, so one is added to look at the link's own defaults;
        // 0x100000 is 1 MiB.
        r.links.append(Epg::tepg_image_link());
        QCOMPARE(r.links[0].byte_limit, 0x100000u);
        QCOMPARE(r.links[0].start_event_id, uint16_t(1));
        r.reset();
        QVERIFY(r.links.isEmpty());
    }

    void report_warnings_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("kept_limit");
        QTest::newRow("200") << 200 << 200;
        // A limit of 0 doesn't mean "keep none": like the too large 20000, it becomes 10000.
        QTest::newRow("0") << 0 << 10000;
        QTest::newRow("20000") << 20000 << 10000;
    }
    void report_warnings()
    {
        QFETCH(int, limit);
        QFETCH(int, kept_limit);
        tepg_from_file_report r(limit);
        QCOMPARE(r.warning_limit(), kept_limit);
        for (int i = 0; i < 250; ++i)
            r.add_warning(QStringLiteral("w%1\n  second\tline ").arg(i));
        // The count goes on past the limit while the stored list stops at it: with 200 it is 250
        // counted and 200 kept, with 10000 both are 250.
        QCOMPARE(r.warning_count(), 250);
        QCOMPARE(r.warnings().size(), std::min(250, kept_limit));
        // Line breaks, tabs and runs of spaces shrink to single spaces and the trailing space
        // goes, so a warning stays on one line of the report.
        QCOMPARE(r.warnings().first(), QStringLiteral("w0 second line"));
        QStringList lines;
        r.text_lines(&lines, false, false, 200);
        // The last argument caps the lines shown, separately from the stored ones. In each row 200
        // are shown, and the total still says 250.
        QVERIFY(lines.contains(QStringLiteral("предупреждения: (показано %1 из 250)").arg(std::min(200, kept_limit))));
        // The filled list is passed again and must come back with two lines, so text_lines
        // replaces its contents. A cap of 0 drops the warnings section with its heading.
        r.text_lines(&lines, true, false, 0);
        QCOMPARE(lines, QStringList({"Отчёт о загрузке EPG", QString(29, QLatin1Char('-'))}));
        // reset keeps the warnings; clear is the call that drops them.
        r.reset();
        QCOMPARE(r.warning_count(), 250);
        r.clear();
        QCOMPARE(r.warning_count(), 0);
    }

    void load_report_golden()
    {
        tepg_from_file_report r(200);
        r.loaded = 3;
        r.ignored = 1;
        r.total_size = 120;
        r.automatic_durations = 2;
        r.largest_title = 7;
        r.largest_title_description = QStringLiteral("(передача A)");
        r.shortest_duration = 60;
        r.longest_duration = 3600;
        r.earliest_start = {734139, 0};
        // Times are a day and milliseconds, so 3600000 is 01:00:00. The range line in the text
        // ends at this latest start, without adding a duration.
        r.latest_start = {734139, 3600000};
        r.channel_counts.insert(QStringLiteral("\"One\" channel_id=\"1\""), 3);
        tepg_event e;
        e.start = {734139, 0};
        // The warning gets the event's start time put in front: "передача 01.01.2010 00:00:00
        // плохо".
        r.add_event_warning(e, QStringLiteral("плохо"));
        QString text;
        r.text(&text, true, true, 200);
        const QString sep(29, QLatin1Char('-'));
        // The largest title has a description, which follows its size. The lines without one end
        // in a space, which must stay in these strings.
        const QString expected = QStringList({
            "Отчёт о загрузке EPG", sep, "",
            "загружено передач: 3", "проигнорировано передач: 1",
            "вычислена автоматически продолжительность для 2 передач", "",
            "файл содержит передачи в диапазоне от 01.01.2010 00:00:00 до 01.01.2010 01:00:00 (по Гринвичу)", "",
            "первая передача 01.01.2010 00:00:00 (по Гринвичу) ",
            "последняя передача 01.01.2010 01:00:00 (по Гринвичу) ",
            "минимальная продолжительность передачи 1 мин. 00 сек. ",
            "максимальная продолжительность передачи 1 ч. 00 мин. 00 сек. ", "",
            "максимальный размер названия передачи 7 байт(а) в dvb-кодировке (передача A)",
            "максимальный размер sub-title передачи 0 байт(а) в dvb-кодировке ",
            "максимальный размер items передачи 0 байт(а) в dvb-кодировке ",
            "максимальный размер аннотации передачи 0 байт(а) в dvb-кодировке ",
            "максимальный суммарный размер передачи 0 байт(а) ",
            "суммарный полезный размер передач в EPG-таблице: 120 байт(а)", "",
            sep, "", "предупреждения: (показано 1 из 1)", "", "передача 01.01.2010 00:00:00 плохо", "",
            sep, "", "Список каналов (всего - 1):", "", "\"One\" channel_id=\"1\" загружено передач: 3", "",
            sep}).join(QLatin1Char('\n'));
        QCOMPARE(text, expected);
    }

    // A channel label holding "%1" is listed as it stands, with its count after it.
    void channel_label_with_placeholders_data()
    {
        QTest::addColumn<QString>("label");
        // QString::arg fills the lowest marker left in the string. If the label went in first and
        // the count by a second arg, "100%1" would turn into "10042".
        QTest::newRow("%1") << QStringLiteral("\"Hits 100%1\" channel_id=\"h\"");
        QTest::newRow("%1 %2 %3") << QStringLiteral("\"%3%2%1\" channel_id=\"%1\"");
    }
    void channel_label_with_placeholders()
    {
        QFETCH(QString, label);
        tepg_from_file_report r(200);
        r.channel_counts.insert(label, 42);
        QStringList lines;
        r.text_lines(&lines, true, false, 0);
        // The expected line is joined with +, so the test doesn't depend on marker replacement
        // itself.
        QVERIFY2(lines.contains(label + QString::fromUtf8(" загружено передач: 42")), qPrintable(lines.join('\n')));
    }

    void image_report_text()
    {
        tfull_create_epg_report r;
        QCOMPARE(r.text(), QString());
        r.add_summary(QStringLiteral("s1"));
        r.add_summary_separator();
        // Lines are joined without a line break at the end; the separator is 41 dashes, against 29
        // in the load report.
        QCOMPARE(r.text(), QStringLiteral("s1\n") + QString(41, QLatin1Char('-')));
        r.add_warning(QStringLiteral("w"));
        QCOMPARE(r.warning_count(), 1);
        QVERIFY(r.text().endsWith(QStringLiteral("\nПредупреждение: w")));
        r.clear();
        // After clear a lone detail stands without a separator or blank line before it.
        r.add_detail(QStringLiteral("d"));
        QCOMPARE(r.text(), QStringLiteral("d"));
    }
};

QTEST_MAIN(TestEpgRecords)
#include "test_records.moc"
