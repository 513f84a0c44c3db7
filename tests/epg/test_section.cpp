// One programme's events packed into its channel container: numbering, 3-hour segments of at
// most 8 sections, the index, the limits and the self-check; every container read back by the
// Python image checker and its stored sections decoded by tshark.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "epg_fixtures.h"

#include "core/byte_order.h"
#include "core/error_codes.h"
#include "dvb/iso/iso_codes.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/text/dvb_text.h"
#include "epg/build/tepg_section.h"
#include "epg/model/tepg_event.h"
#include "support/pyrun.h"
#include "support/ts_tools.h"

#include <memory>
#include <vector>

namespace {

class Events
{
public:
    // An event of `seconds` at `start_s` seconds of 01.01.2010 (day 734139).
    tepg_event* add(int64_t start_s, uint32_t seconds, const QString& title = QStringLiteral("T"),
                    int extended = 0)
    {
        auto e = std::make_unique<tepg_event>();
        dvb_time base{734139, 0};
        dvbtime_add_seconds(&base, &e->start, start_s);
        e->duration = seconds;
        tepg_event_text t;
        t.language = iso639_code_parse3("rus");
        t.title = EpgTest::dvb(title);
        if (extended)
            t.extended_text = QByteArray(extended, 'x');
        e->add_text(t);
        m_list.append(e.get());
        m_owned.push_back(std::move(e));
        return m_list.last();
    }
    const QList<tepg_event*>& list() const { return m_list; }

private:
    std::vector<std::unique_ptr<tepg_event>> m_owned;
    QList<tepg_event*> m_list;
};

tepg_channel_params params(uint16_t start_id = 1, uint32_t limit = 1 << 20)
{
    tepg_channel_params p;
    p.start_event_id = start_id;
    p.byte_limit = limit;
    p.service_id = 5;
    p.transport_stream_id = 7;
    p.original_network_id = 1;
    return p;
}

// The gzip member of the payload element.
QByteArray payload_of(const QByteArray& container)
{
    for (int pos = 6; pos + 6 <= container.size();) {
        const uint16_t tag = get_u16_be(container.constData() + pos);
        const uint32_t n = get_u32_be(container.constData() + pos + 2);
        if (tag == EPG_TAG_PAYLOAD)
            return container.mid(pos + 6, n);
        pos += 6 + int(n);
    }
    return {};
}

// The Python checker's reading of a container, or an empty object when it refuses it.
QJsonObject python_reading(const QByteArray& container)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("c.bin"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(container) != container.size())
        return {};
    f.close();
    bool ok = false;
    const QByteArray out = TestSupport::runTool(
        TestSupport::pythonPath(),
        {QStringLiteral(HEK_SOURCE_DIR "/tests/epg/epg_image_check.py"), QStringLiteral("container"), file}, &ok);
    return ok ? QJsonDocument::fromJson(out).object() : QJsonObject();
}

}  // namespace

class TestEpgSection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        dvb_cp_create_all();
        tiso_639::rebuild(QString());
    }

    // Numbering, segments and index as the Python checker reads them, and each stored section
    // through tshark.
    void container_read_back()
    {
        Events ev;
        ev.add(9000, 1800, QStringLiteral("A"));   // 02:30, slot 0 only though it ends in slot 1
        ev.add(10800 + 600, 600, QStringLiteral("B"));
        ev.add(10800 + 1800, 3600, QStringLiteral("C"), 600);
        ev.add(86400 + 100, 60, QStringLiteral("D"));
        tepg_section::channel_info info;
        QString error;
        const QByteArray c = tepg_section::build_channel(ev.list(), params(0), &info, true, &error);
        QVERIFY2(!c.isEmpty(), qPrintable(error));
        QCOMPARE(info.events, 4u);
        QCOMPARE(info.segments, 3u);
        QCOMPARE(info.first_description, QStringLiteral("A"));
        QCOMPARE(info.last_description, QStringLiteral("D"));
        QCOMPARE(info.shortest, 60u);
        QCOMPARE(info.longest, 3600u);
        QCOMPARE(info.container_size, uint32_t(c.size()));
        QCOMPARE(info.container_size, uint32_t(payload_of(c).size()) + 146);

        const QJsonObject r = python_reading(c);
        QVERIFY(!r.isEmpty());
        QCOMPARE(r.value("service_id").toInt(), 5);
        QCOMPARE(r.value("uncompressed").toInt(), int(info.uncompressed_size));
        const QJsonArray segments = r.value("segments").toArray();
        QCOMPARE(segments.size(), 3);
        QCOMPARE(segments[0].toObject().value("number").toInt(), 734139 * 8);
        QCOMPARE(segments[1].toObject().value("number").toInt(), 734139 * 8 + 1);
        const QJsonArray index = r.value("index").toArray();
        QStringList ids;
        for (const auto& e : index)
            ids << QString::number(e.toObject().value("event_id").toInt());
        // Start id 0 counts as 1; the second segment goes on from the first one's count.
        QCOMPARE(ids, QStringList({"1", "2", "3", "4"}));
        // The first entry points at its event: payload offset minus 22.
        const QByteArray p = gzip_payload(c);
        QCOMPARE(int(get_u32_be(p.constData() + 18 + 4)), index[0].toObject().value("target").toInt() - 22);

        // tshark over every stored section, with the EIT header and CRC the device adds.
        QStringList hexes;
        for (const auto& s : segments)
            for (const auto& sec : s.toObject().value("sections").toArray())
                hexes << sec.toObject().value("bytes").toString();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("s.ts"));
        bool ok = false;
        const QByteArray counts = TestSupport::runPython(
            QStringLiteral("import sys; sys.path.insert(0, sys.argv[1]); import ts_build\n"
                           "secs = [ts_build.eit([bytes.fromhex(h)], service_id=5, tsid=7) for h in sys.stdin.read().split()]\n"
                           "pk = [ts_build.packets(0x12, [s]) for s in secs]\n"
                           "print(' '.join(str(len(p)) for p in pk))\n"
                           "open(sys.argv[2], 'wb').write(b''.join(sum(pk, [])) + ts_build.null_packet() * 4)\n"),
            hexes.join(QLatin1Char(' ')).toLatin1(), &ok,
            {QStringLiteral(HEK_SOURCE_DIR "/tests/support"), file});
        QVERIFY(ok);
        QStringList expected_counts;
        for (const QString& h : hexes)
            expected_counts << QString::number(epg_section_ts_packets(uint32_t(h.size() / 2)));
        QCOMPARE(QString::fromLatin1(counts.trimmed()), expected_counts.join(QLatin1Char(' ')));
        const auto fields = TestSupport::tsharkFields(file, &ok);
        QVERIFY(ok);
        QCOMPARE(TestSupport::fieldValues(fields, QStringLiteral("mpeg_sect.crc.status")),
                 QStringList(QVector<QString>(hexes.size(), QStringLiteral("1")).toList()));
        QCOMPARE(TestSupport::fieldValues(fields, QStringLiteral("dvb_eit.evt.id")),
                 QStringList({"0x0001", "0x0002", "0x0003", "0x0004"}));
        QCOMPARE(TestSupport::fieldValues(fields, QStringLiteral("dvb_eit.evt.duration")),
                 QStringList({"0x003000", "0x001000", "0x010000", "0x000100"}));
        // The index's ticks are the events' own start and end.
        for (int i = 0; i < index.size(); ++i) {
            const QJsonObject e = index[i].toObject();
            const tepg_event* event = ev.list()[i];
            QCOMPARE(uint32_t(e.value("start").toDouble()), epg_time_to_ticks(&event->start));
            QCOMPARE(uint32_t(e.value("end").toDouble() - e.value("start").toDouble()), event->duration / 2);
        }
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("overlap of a second")
            << "overlap" << QStringList{"передача A 01.01.2010 00:59:59 обнаружен конфликт по времени с передачей "
                                        "(передача T 01.01.2010 00:00:00)"};
        QTest::newRow("a ninth section") << "nine"
                                         << QStringList{"Ошибка при создании сегмента EPG [01.01.2010 00:00:00..01.01.2010 03:00:00) (по Гринвичу):\n",
                                                        "суммарная длина передач превышает максимально допустимую"};
        QTest::newRow("537 events from 65000") << "ids" << QStringList{"(537)", "536", "65000"};
        QTest::newRow("22.04.2038") << "2038" << QStringList{"Ошибка при проверке списка сегментов EPG:\nОшибка 3039"};
        QTest::newRow("service_id 0") << "sid" << QStringList{"Недопустимый service_id 0"};
        QTest::newRow("no events") << "none" << QStringList{"Список передач пуст"};
    }
    void refusals()
    {
        QFETCH(QString, what);
        QFETCH(QStringList, parts);
        Events ev;
        tepg_channel_params p = params();
        if (what == u"overlap") {
            ev.add(0, 3600, QStringLiteral("T"));
            ev.add(3599, 60, QStringLiteral("A"));
        } else if (what == u"nine") {
            for (int i = 0; i < 9; ++i)
                ev.add(i * 1200, 1200, QStringLiteral("E%1").arg(i), 3800);
        } else if (what == u"ids") {
            p.start_event_id = 65000;
            for (int i = 0; i < 537; ++i)
                ev.add(i * 600, 600);
        } else if (what == u"2038") {
            dvb_time t{744477, 0};
            ev.add(0, 60)->start = t;
        } else if (what == u"sid") {
            p.service_id = 0;
            ev.add(0, 60);
        }
        QString error;
        tepg_section::channel_info info;
        QVERIFY(tepg_section::build_channel(ev.list(), p, &info, true, &error).isEmpty());
        for (const QString& part : parts)
            QVERIFY2(error.contains(part), qPrintable(error));
    }

    void start_id_limit()
    {
        Events ev;
        for (int i = 0; i < 536; ++i)
            ev.add(i * 600, 600);
        QString error;
        const QByteArray c = tepg_section::build_channel(ev.list(), params(65000), nullptr, true, &error);
        QVERIFY2(!c.isEmpty(), qPrintable(error));
        const QByteArray p = gzip_payload(c);
        QCOMPARE(int(get_u16_be(p.constData() + 18 + 2)), 65000);
        QCOMPARE(int(get_u16_be(p.constData() + 18 + 16 * 535 + 2)), 65535);
    }

    // A payload exactly at the byte limit is built; one byte more is refused.
    void byte_limit()
    {
        Events ev;
        ev.add(0, 600);
        ev.add(600, 600);
        QString error;
        tepg_section::channel_info info;
        QVERIFY(!tepg_section::build_channel(ev.list(), params(), &info, true, &error).isEmpty());
        const uint32_t size = info.uncompressed_size - 12;
        QVERIFY(!tepg_section::build_channel(ev.list(), params(1, size), &info, true, &error).isEmpty());
        QVERIFY(tepg_section::build_channel(ev.list(), params(1, size - 1), &info, true, &error).isEmpty());
        QVERIFY2(error.startsWith(QStringLiteral("Ошибка при создании группы сегментов EPG:\nсуммарная длина")), qPrintable(error));
        QVERIFY(error.contains(QString::number(size - 1)));
    }

    void check_channel_refuses_empty()
    {
        QString error;
        QVERIFY(!tepg_section::check_channel({}, {}, 1000, &error));
        QCOMPARE(error, QStringLiteral("список сегментов пуст"));
    }

private:
    static QByteArray gzip_payload(const QByteArray& container)
    {
        const QByteArray member = payload_of(container);
        bool ok = false;
        return QByteArray::fromHex(TestSupport::runPython(
            QStringLiteral("import gzip, sys\nsys.stdout.write(gzip.decompress(bytes.fromhex(sys.stdin.read())).hex())\n"),
            member.toHex(), &ok));
    }
};

QTEST_MAIN(TestEpgSection)
#include "test_section.moc"
