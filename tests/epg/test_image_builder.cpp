// The complete EPG image of an image request, from a source table, read back by the Python image
// checker; the request's refusals and the report.
#include <QTemporaryDir>
#include <QtTest>

#include "epg_fixtures.h"

#include "dvb/iso/iso_codes.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/text/dvb_text.h"
#include "epg/model/tepg_event.h"
#include "epg/model/tepg_reports.h"
#include "epg/model/tepg_src_table.h"
#include "epg/model/tepg_records.h"
#include "support/pyrun.h"
#include "support/ts_tools.h"

namespace {

// A table of `channels` channels ("1", "2", ...) with `per` hour-long programmes each from
// 01.01.2010 00:00 UTC.
void fill(tepg_src_table& table, int channels, int per)
{
    // The events are bare heap pointers that change hands at import_events: on success the table
    // keeps them, on failure they are still this function's to delete.
    QList<tepg_event*> events;
    for (int c = 1; c <= channels; ++c) {
        for (int i = 0; i < per; ++i) {
            auto* e = new tepg_event;
            // Ids are padded to three digits, "001" to "017" in the largest table here, so text
            // order equals number order; unpadded, "10" would sort before "2". image_read_back
            // looks for "001" in the report.
            e->channel_id = QString::number(c).rightJustified(3, QLatin1Char('0'));
            e->start = {734139, 0};
            // Programme i begins where i - 1 ends: i = 25 adds 90000 seconds to day 734139 and
            // lands on day 734140 at 01:00.
            dvbtime_add_seconds(&e->start, &e->start, int64_t(i) * 3600);
            e->duration = 3600;
            tepg_event_text t;
            t.language = iso639_code_parse3("rus");
            t.title = EpgTest::dvb(QStringLiteral("Передача %1").arg(i));
            e->add_text(t);
            events.append(e);
        }
    }
    Epg::tepg_load_options options;
    tepg_from_file_report report(200);
    QString error;
    if (!table.import_events({}, events, options, report, &error)) {
        qDeleteAll(events);
        QFAIL(qPrintable(error));
    }
}

// Link i pairs the table's channel i with service_id 100 + i and the name "P" plus i. The limits
// are roomy, 16 MiB for the image and 1 MiB for a channel's payload, so a test can tighten one
// without tripping another.
Epg::tepg_image_request request(int links)
{
    Epg::tepg_image_request r;
    r.max_image = 1 << 24;
    r.max_total = 1 << 24;
    r.max_channel_payload = 1 << 20;
    // The row with 17 links in refusals_data depends on this value and repeats it in its message.
    r.max_channels = 16;
    for (int i = 1; i <= links; ++i) {
        Epg::tepg_image_link l;
        l.channel = uint32_t(i);
        l.service_id = uint16_t(100 + i);
        l.programme_name = QStringLiteral("P%1").arg(i);
        l.short_from_extended = 0;
        r.links.append(l);
    }
    return r;
}

}  // namespace

// The tests share nothing but the tables set up in initTestCase: each fills its own
// tepg_src_table, builds a request and calls build_image. An empty image with an error text is a
// refusal, an empty image without one means there was nothing to put in.
class TestEpgImageBuilder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        dvb_cp_create_all();
        tiso_639::rebuild(QString());
    }

    void image_read_back()
    {
        tepg_src_table table;
        // 3 channels with 168 programmes, a week of hours, give the 504 in the summary below.
        fill(table, 3, 24 * 7);
        tfull_create_epg_report report;
        QString error;
        const QByteArray image = table.build_image(request(3), &report, &error);
        QVERIFY2(!image.isEmpty(), qPrintable(error));
        QVERIFY(error.isEmpty());
        QVERIFY(report.summary().contains(QStringLiteral("Полный размер EPG %1 байт(а)").arg(image.size())));
        QVERIFY(report.summary().contains(QStringLiteral("Обнаружено 504 передач в 3 программах")));
        QVERIFY(report.summary().at(3).startsWith(QStringLiteral("C")));  // the Latin C
        // The Cyrillic letter U+0421 looks just like the Latin C, U+0043. Comparing the code unit
        // tells them apart and shows the numbers on a mismatch.
        QCOMPARE(report.summary().at(3).at(0).unicode(), ushort('C'));
        QVERIFY(report.details().contains(QStringLiteral("Программа в устройстве: \"P1\" (в файле - \"(id=\"001\")\")")));

        // The directory goes away with this object, so it has to outlive the checker's run.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("epg.bin"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(image);
        // Closing flushes the buffered bytes; the checker is another process and reads the file
        // from disk.
        f.close();
        bool ok = false;
        const QByteArray out = TestSupport::runTool(
            TestSupport::pythonPath(),
            {QStringLiteral(HEK_SOURCE_DIR "/tests/epg/epg_image_check.py"), QStringLiteral("image"), file}, &ok);
        QVERIFY2(ok, out.constData());
        QVERIFY(out.contains("\"service_id\": 101"));
        QVERIFY(out.contains("\"service_id\": 103"));
    }

    // The image's full size is what a device refuses and what the message names.
    void image_size_limit()
    {
        tepg_src_table table;
        fill(table, 1, 3);
        Epg::tepg_image_request r = request(1);
        QString error;
        const QByteArray image = table.build_image(r, nullptr, &error);
        QVERIFY(!image.isEmpty());
        // The first build, under the roomy limit, supplies the exact size, so the test holds no
        // size of its own. One byte less must be refused.
        r.max_image = uint32_t(image.size()) - 1;
        QVERIFY(table.build_image(r, nullptr, &error).isEmpty());
        QCOMPARE(error, QStringLiteral("Полный размер EPG ( %1 байт(а))\nне может превышать %2 байт для данного устройства.")
                            .arg(image.size())
                            .arg(image.size() - 1));
        // The limit is inclusive: an image of just max_image bytes passes, and the same table and
        // request give the same bytes again.
        r.max_image = uint32_t(image.size());
        QCOMPARE(table.build_image(r, nullptr, &error), image);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("warnings");
        QTest::newRow("no links") << "none" << "Запрос на создание образа EPG пуст" << 0;
        // Day 734139 is 01.01.2010, so + 31 is 01.02.2010 and + 32 the day after, the open end of
        // the range. The two warnings match the two links of request(2).
        QTest::newRow("nothing in the range") << "range"
                                             << "Нет передач в выбранном диапазоне дат [01.02.2010 00:00:00..02.02.2010 00:00:00) (по Гринвичу)"
                                             << 2;
        QTest::newRow("unknown channel after a good one") << "unknown" << "Программа с внутренним идентификатором 9 не найдена" << 0;
        QTest::newRow("17 channels at 16") << "seventeen" << "Данное устройство поддерживает не более 16 каналов EPG" << 0;
        QTest::newRow("service_id 0") << "sid" << "Недопустимый номер программы 0x0000" << 0;
    }
    void refusals()
    {
        QFETCH(QString, what);
        QFETCH(QString, error);
        QFETCH(int, warnings);
        tepg_src_table table;
        // 17 channels exist, so the request with 17 links can fail on the channel limit and not on
        // a missing channel.
        fill(table, 17, 2);
        Epg::tepg_image_request r = request(2);
        if (what == u"none") {
            r.links.clear();
        } else if (what == u"range") {
            r.from = {734139 + 31, 0};
            r.to = {734139 + 32, 0};
        } else if (what == u"unknown") {
            // The first link stays good, so the refusal has to come from a later link. Channel 9
            // is removed from the table after its events are freed by hand, because the entry
            // holds bare pointers.
            r.links[1].channel = 9;
            qDeleteAll(table.channels.at(9).events);
            table.channels.erase(9);
        } else if (what == u"seventeen") {
            r = request(17);
        } else if (what == u"sid") {
            r.links[0].service_id = 0;
        }
        tfull_create_epg_report report;
        QString got;
        QVERIFY(table.build_image(r, &report, &got).isEmpty());
        QCOMPARE(got, error);
        QCOMPARE(report.warning_count(), warnings);
    }

    // Without a range and without events: no error text, a warning per link and one more.
    void no_events_without_range()
    {
        tepg_src_table table;
        fill(table, 2, 1);
        for (auto& [k, c] : table.channels) {
            // The channels stay, so the links still resolve; clearing the lists leaves no pointers
            // to the deleted events.
            qDeleteAll(c.events);
            c.events.clear();
        }
        tfull_create_epg_report report;
        // The text set here must be gone afterwards, which shows that build_image clears the error
        // itself.
        QString error = QStringLiteral("x");
        QVERIFY(table.build_image(request(2), &report, &error).isEmpty());
        QVERIFY(error.isEmpty());
        QCOMPARE(report.warning_count(), 3);
        QCOMPARE(report.details().last(), QStringLiteral("Предупреждение: Список передач пуст"));
    }
};

QTEST_MAIN(TestEpgImageBuilder)
#include "test_image_builder.moc"
