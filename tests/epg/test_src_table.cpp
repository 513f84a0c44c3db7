// The EPG source table's import: checks, conflicts, automatic durations, numbering by id text,
// the load report, and the selection of a channel's events.
#include <QtTest>

#include "epg_fixtures.h"

#include "dvb/iso/iso_codes.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/text/dvb_text.h"
#include "epg/model/tepg_event.h"
#include "epg/model/tepg_reports.h"
#include "epg/model/tepg_src_table.h"
#include "epg/model/tepg_records.h"

namespace {

class file_position : public Epg::tepg_event_load_info
{
public:
    explicit file_position(int line) : m_line(line) {}
    QString source_text() const override { return QStringLiteral("(строка %1)").arg(m_line); }

private:
    int m_line;
};

// A programme of a channel starting `minutes` after 01.01.2010 00:00 UTC, with a title
// (empty: refused by the check).
tepg_event* programme(const QString& channel, int minutes, uint32_t seconds, const QString& title = QStringLiteral("T"))
{
    static int line = 0;
    auto* e = new tepg_event;
    e->channel_id = channel;
    e->start = {734139, 0};
    dvbtime_add_seconds(&e->start, &e->start, int64_t(minutes) * 60);
    e->duration = seconds;
    tepg_event_text t;
    t.language = iso639_code_parse3("rus");
    t.title = EpgTest::dvb(title);
    if (!title.isEmpty())
        e->add_text(t);
    e->load_info = std::make_unique<file_position>(++line);
    return e;
}

struct Import
{
    QList<tepg_event*> events;
    QMap<QString, tepg_src_channel> records;
    Epg::tepg_load_options options;
    tepg_from_file_report report{200};
    tepg_src_table table;
    QString error;
    bool ok = false;

    ~Import() { qDeleteAll(events); }
    void run() { ok = table.import_events(records, events, options, report, &error); }
    QList<int> ids() const
    {
        QList<int> out;
        for (const auto& [k, c] : table.channels)
            out << k;
        return out;
    }
};

}  // namespace

class TestEpgSrcTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        dvb_cp_create_all();
        tiso_639::rebuild(QString());
    }

    // Channels in id-text order: "10", "9", "A" are 1, 2, 3; a channel whose events are all
    // dropped keeps its number unused.
    void numbering()
    {
        Import im;
        im.events = {programme("A", 0, 60), programme("9", 0, 60, QString()), programme("10", 0, 60)};
        tepg_src_channel named;
        named.names = {{iso639_code_parse3("rus"), QStringLiteral("Десятый")}};
        im.records.insert(QStringLiteral("10"), named);
        im.run();
        QVERIFY2(im.ok, qPrintable(im.error));
        QVERIFY(im.events.isEmpty());
        QCOMPARE(im.ids(), (QList<int>{1, 3}));
        QCOMPARE(im.table.channels.at(1).id, QStringLiteral("10"));
        QCOMPARE(im.table.channels.at(1).caption(), QStringLiteral("Десятый (id=\"10\")"));
        QCOMPARE(im.table.channels.at(3).caption(), QStringLiteral("(id=\"A\")"));
        QCOMPARE(im.table.channels.at(3).report_label(), QStringLiteral("\"A\" channel_id=\"A\""));
        QCOMPARE(im.table.channels.at(3).events.first()->sequence, 3u);
        QVERIFY(im.table.channels.at(3).events.first()->channel_id.isEmpty());
        QCOMPARE(im.report.loaded, 2);
        QCOMPARE(im.report.ignored, 1);
        QVERIFY(im.report.warnings().contains(QStringLiteral("канал \"9\" не содержит ни одной корректной программы")));
        QVERIFY(im.report.warnings().first().endsWith(QStringLiteral("(передача проигнорирована)")));
        QCOMPARE(im.report.channel_counts.value(QStringLiteral("\"Десятый\" channel_id=\"10\"")), 1);
        QCOMPARE(im.table.captions().value(QStringLiteral("(id=\"A\")")), 3);
    }

    void conflicts_and_durations()
    {
        Import im;
        im.events = {programme("1", 0, 0, "A"), programme("1", 30, 0, "B"), programme("1", 60, 0, "C"),
                     programme("2", 0, 600, "D"), programme("2", 0, 600, "E")};
        im.run();
        QVERIFY2(im.ok, qPrintable(im.error));
        const auto& one = im.table.channels.at(1).events;
        QCOMPARE(one.size(), 2);
        QCOMPARE(one[0]->duration, 1800u);
        QCOMPARE(one[1]->duration, 1800u);
        QCOMPARE(im.report.automatic_durations, 2);
        // The same start later in the file is dropped as a conflict.
        QCOMPARE(im.table.channels.at(2).events.size(), 1);
        QCOMPARE(dvb_text_decode(im.table.channels.at(2).events[0]->texts[0].title), QStringLiteral("D"));
        bool conflict = false, no_duration = false;
        for (const QString& w : im.report.warnings()) {
            conflict |= w.contains(QStringLiteral("обнаружен конфликт по времени с передачей"));
            no_duration |= w.contains(QStringLiteral("не удалось вычислить продолжительность передачи"));
        }
        QVERIFY(conflict && no_duration);
        QCOMPARE(im.report.ignored, 2);
    }

    void ignoring_off_stops()
    {
        Import im;
        im.options.ignore_incorrect = false;
        im.events = {programme("1", 0, 60), programme("1", 5, 60, QString())};
        im.run();
        QVERIFY(!im.ok);
        QVERIFY(im.table.channels.empty());
        QCOMPARE(im.events.size(), 2);
        QVERIFY2(im.error.contains(QStringLiteral("не задано название передачи")), qPrintable(im.error));
        QVERIFY(im.error.startsWith(QStringLiteral("передача (строка")));
    }

    void nothing_left()
    {
        Import im;
        im.events = {programme("1", 0, 60, QString())};
        im.run();
        QVERIFY(!im.ok);
        QCOMPARE(im.error, QStringLiteral("EPG не содержит ни одной корректной передачи"));
        QVERIFY(im.table.channels.empty());
    }

    void select_events_data()
    {
        QTest::addColumn<int>("from");  // minutes
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("current");
        QTest::addColumn<QString>("titles");
        QTest::newRow("to before from: all") << 60 << 30 << false << "A B C";
        QTest::newRow("window") << 30 << 90 << false << "B C";
        QTest::newRow("window, running first") << 45 << 90 << true << "A B C";
        QTest::newRow("window without running") << 45 << 90 << false << "B C";
    }
    void select_events()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, current);
        QFETCH(QString, titles);
        Import im;
        im.events = {programme("1", 0, 3000, "A"), programme("1", 50, 600, "B"), programme("1", 80, 600, "C")};
        im.run();
        QVERIFY(im.ok);
        dvb_time f{734139, uint32_t(from) * 60000}, t{734139, uint32_t(to) * 60000};
        QList<tepg_event*> out;
        QVERIFY(im.table.channel_events(1, f, t, &out, current, &im.error));
        QStringList got;
        for (tepg_event* e : out)
            got << dvb_text_decode(e->texts[0].title);
        QCOMPARE(got.join(QLatin1Char(' ')), titles);
        QVERIFY(!im.table.channel_events(9, f, t, &out, current, &im.error));
        QCOMPARE(im.error, QStringLiteral("канал с с идентификатором 9 не найден"));
    }
};

QTEST_MAIN(TestEpgSrcTable)
#include "test_src_table.moc"
