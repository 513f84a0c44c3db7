// The XMLTV reader: times and zones, languages, the document rules and their messages, and the
// generator's fixtures (UTF-8 and windows-1251) against the table Python's datetime expects.
#include <QtTest>

#include <QTemporaryDir>

#include <memory>

#include "dvb/iso/tiso_tables.h"
#include "epg/model/tepg_base.h"
#include "epg/xmltv/txml_reader.h"
#include "xmltv_support.h"

using namespace XmltvTest;

namespace {

const char* const time_message =
    "недопустимая дата/время \"%1\". \nвведите дату/время корректно, например:\n20110907050000 +0200\n"
    "20100322152000\n(дата должна быть в диапазоне [17.11.1858..22.04.2038] по Гринвичу)";

QByteArray programme(const char* start, const char* stop, const QByteArray& body = "<title>T</title>",
                     const char* channel = "a")
{
    QByteArray p = "<programme start=\"" + QByteArray(start) + "\"";
    if (stop)
        p += " stop=\"" + QByteArray(stop) + "\"";
    return p + " channel=\"" + channel + "\">" + body + "</programme>\n";
}

QByteArray document(const QByteArray& body, const QByteArray& root = "tv")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">\n"
           "<channel id=\"a\"><display-name lang=\"ru\">A</display-name></channel>\n" + body + "</" + root + ">\n";
}

// One programme read by itself; the reader ends on its end tag.
tepg_event* read_alone(const QByteArray& body)
{
    txml_reader xml(programme("20110907050000", "20110907060000", body));
    if (!xml.read_next_start_element())
        return nullptr;
    Epg::tepg_load_options options;
    tepg_from_file_report report(200);
    QString error;
    tepg_event* e = txmltv_reader::read_programme(xml, options, report, &error);
    if (!e)
        qWarning("%s", qPrintable(error));
    if (!xml.is_end_element())
        qWarning("not on the end tag");
    return xml.is_end_element() ? e : nullptr;
}

const tepg_event* only_event(const tepg_src_table& table)
{
    if (table.channels.size() != 1 || table.channels.begin()->second.events.size() != 1)
        return nullptr;
    return table.channels.begin()->second.events.first();
}

}  // namespace

class TestXmltvReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        dvb_cp_create_all();
        tiso_639::rebuild(QString());
    }

    void read_time_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utc");  // empty: the time message
        QTest::newRow("12 digits") << "201109070500" << "20110907050000";
        QTest::newRow("year and zone") << "2011 +0300" << "20101231210000";
        QTest::newRow("BST") << "200007281733 BST" << "20000728163300";
        QTest::newRow("seconds +0300") << "19880523083000 +0300" << "19880523053000";
        QTest::newRow("-0530") << "20110907050000 -0530" << "20110907103000";
        QTest::newRow("CDT") << "20110907050000 CDT" << "20110907100000";
        QTest::newRow("pst is the later row") << "20110907050000 pst" << "20110906210000";
        QTest::newRow("blanks around") << "  20110907050000\t+0200 " << "20110907030000";
        QTest::newRow("+24 hours") << "20110907050000 +2400" << "20110906050000";
        QTest::newRow("third part") << "20110907050000 +0300 x" << "";
        QTest::newRow("one-digit zone") << "20110907050000 +5" << "";
        QTest::newRow("25 hours") << "20110907050000 +2500" << "";
        QTest::newRow("no blank before zone") << "20110907050000+0300" << "";
        QTest::newRow("year 1900") << "19000101" << "";
        QTest::newRow("30 February") << "20110230" << "";
        QTest::newRow("odd length") << "2011090" << "";
        QTest::newRow("hour 25") << "2011090725" << "";
        QTest::newRow("unknown zone") << "20110907050000 XYZ" << "";
        QTest::newRow("after 2038") << "20400101" << "";
        QTest::newRow("empty") << "" << "";
    }

    void read_time()
    {
        QFETCH(QString, text);
        QFETCH(QString, utc);
        dvb_time t{0, 0};
        QString error;
        const bool ok = txmltv_reader::read_time(text, &t, &error);
        QCOMPARE(ok, !utc.isEmpty());
        if (ok)
            QCOMPARE(utc_text(t), utc);
        else
            QCOMPARE(error, QString::fromUtf8(time_message).arg(text));
    }

    void read_zone_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("+0300") << "+0300" << true << qint64(10800000);
        QTest::newRow("no sign") << "0300" << true << qint64(10800000);
        QTest::newRow("-0530") << "-0530" << true << qint64(-19800000);
        QTest::newRow("-05") << "-05" << true << qint64(-18000000);
        QTest::newRow("minutes unchecked") << "+0099" << true << qint64(99 * 60000);
        QTest::newRow("MIT minus half") << "mit" << true << qint64(-(9 * 60 + 30) * 60000);
        QTest::newRow("CHAST") << "CHAST" << true << qint64((12 * 60 + 45) * 60000);
        QTest::newRow("MST") << "MST" << true << qint64(8 * 3600000);
        QTest::newRow("IST") << "IST" << true << qint64(2 * 3600000);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("three digits") << "+030" << false << qint64(0);
        QTest::newRow("sign only") << "+" << false << qint64(0);
    }

    void read_zone()
    {
        QFETCH(QString, zone);
        QFETCH(bool, ok);
        QFETCH(qint64, ms);
        int64_t offset = 0;
        QCOMPARE(txmltv_reader::read_zone(zone, &offset), ok);
        if (ok)
            QCOMPARE(qint64(offset), ms);
    }

    void read_lang_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("code");
        QTest::newRow("ru") << "ru" << 1 << "rus";
        QTest::newRow("de through the two-letter index") << "de" << 1 << "deu";
        QTest::newRow("eng") << "eng" << 1 << "eng";
        QTest::newRow("ger gives the alternative") << "ger" << 1 << "deu";
        QTest::newRow("deu found as alternative") << "deu" << 1 << "deu";
        QTest::newRow("upper case, blanks") << " EN " << 1 << "eng";
        QTest::newRow("title without lang") << "" << 0 << "rus";
        QTest::newRow("sub-title without lang") << "" << 1 << "";
        QTest::newRow("unknown title") << "zzz" << 0 << "rus";
        QTest::newRow("unknown name") << "zzz" << 4 << "";
        QTest::newRow("four letters") << "engl" << 3 << "";
    }

    void read_lang()
    {
        QFETCH(QString, lang);
        QFETCH(int, kind);
        QFETCH(QString, code);
        uint32_t out = 1;
        QVERIFY(txmltv_reader::read_lang(lang, kind, Epg::tepg_load_options(), &out));
        QCOMPARE(lang_text(out), code);
    }

    void refused_documents_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("error");  // a prefix of the message
        const QByteArray good = programme("20110907050000", "20110907060000");
        QTest::newRow("other root") << document(good, "xmltv") << "xml-файл не является файлом xmltv";
        QTest::newRow("malformed") << QByteArray("<tv>\n<channel id=\"a\">\n<display-name>A</channel>\n</tv>")
                                   << "Ошибка в строке 3: ";
        QTest::newRow("wrong root, later syntax error")
            << QByteArray("<other>\n<x/>\n<y></z>\n</other>") << "Ошибка в строке 3: ";
        QTest::newRow("empty name, later syntax error")
            << QByteArray("<tv>\n<channel id=\"b\"><display-name></display-name></channel>\n<x>\n</tv>")
            << "Ошибка в строке 4: ";
        QTest::newRow("empty name")
            << document("<channel id=\"b\"><display-name lang=\"ru\"></display-name></channel>\n" + good)
            << "недопустимое (или пустое) значение \"\" атрибута display-name";
        QTest::newRow("channel without id")
            << document("<channel><display-name>B</display-name></channel>\n" + good)
            << "пропущен обязательный атрибут id в теге channel";
        QTest::newRow("channel without name")
            << document("<channel id=\"b\"/>\n" + good)
            << "пропущен обязательный дочерний тег display-name в теге channel";
        QTest::newRow("attribute Start is not start")
            << document("<programme Start=\"20110907050000\" stop=\"20110907060000\" channel=\"a\"><title>T</title></programme>")
            << "EPG не содержит ни одной корректной передачи";
        QTest::newRow("empty document") << QByteArray() << "Ошибка в строке ";
        // Names are compared whole, prefix and all: the reader does no namespace processing.
        QTest::newRow("prefixed root")
            << QByteArray("<x:tv xmlns:x=\"urn:x\"><channel id=\"a\"><display-name>A</display-name></channel>" +
                          good + "</x:tv>")
            << "xml-файл не является файлом xmltv";
        // The line of a later error counts the line breaks of a comment, whose text is not kept.
        QTest::newRow("error after a comment")
            << QByteArray("<tv>\n<!--\n\n\n-->\n<channel id=\"a\">\n<display-name>A</channel>\n</tv>")
            << "Ошибка в строке 7: ";
    }

    void refused_documents()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, error);
        Load l;
        QVERIFY(!l.text(xml));
        QVERIFY2(l.error.startsWith(error), qPrintable(l.error));
        QVERIFY(l.table.channels.empty());
    }

    void missing_file()
    {
        Load l;
        const QString name = QStringLiteral("/nonexistent/tv.xml");
        QVERIFY(!l.file(name));
        QCOMPARE(l.error, QString::fromUtf8("Ошибка при открытии файла %1").arg(name));
    }

    void upper_case_root_and_tags()
    {
        Load l;
        QVERIFY2(l.text("<TV><Channel id=\"a\"><Display-Name>A</Display-Name></Channel>"
                        "<Programme start=\"20110907050000\" stop=\"20110907060000\" channel=\"a\">"
                        "<Title>T</Title></Programme></TV>"),
                 qPrintable(l.error));
        QVERIFY(only_event(l.table));
        QCOMPARE(l.table.channels.begin()->second.names.first().name, QStringLiteral("A"));
    }

    // Only "programme" itself is a programme: a prefixed one is some other element.
    void prefixed_programme_ignored()
    {
        Load l;
        QVERIFY2(l.text(document(programme("20110907050000", "20110907060000") +
                                 "<y:programme xmlns:y=\"urn:y\" start=\"20110907070000\" stop=\"20110907080000\" "
                                 "channel=\"a\"><title>Y</title></y:programme>\n" +
                                 programme("20110907090000", "20110907100000", "<y:title xmlns:y=\"urn:y\">Z</y:title>"))),
                 qPrintable(l.error));
        QCOMPARE(l.report.loaded, 1);
        // The programme whose only title is prefixed has none.
        QCOMPARE(l.report.ignored, 1);
        QVERIFY2(l.warned(QString::fromUtf8("start=\"20110907090000\" stop=\"20110907100000\" channel=\"a\" ошибка при "
                                            "создании двоичного образа передачи: не задано название передачи")),
                 qPrintable(l.report.warnings().join('\n')));
        QCOMPARE(l.table.channels.begin()->second.events.size(), 1);
    }

    // One element's text is read up to its bound, with a warning; the rest of the file reads on
    // (a description that long is more than an event can carry: its programme is refused).
    void long_texts_cut_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("events");
        const int over = int(txmltv_reader::max_element_text) + 10;
        const QByteArray good = programme("20110907070000", "20110907080000");
        const QString desc = QString::fromUtf8("текст тега desc длиннее 65536 символов и прочитан не полностью");
        QTest::newRow("description")
            << document(programme("20110907050000", "20110907060000",
                                  "<title>T</title><desc>" + QByteArray(over, 'd') + "</desc>") + good)
            << desc << 1;
        QTest::newRow("two-byte description")
            << document(programme("20110907050000", "20110907060000",
                                  "<title>T</title><desc>" + QString(over, QChar(0x0436)).toUtf8() + "</desc>") + good)
            << desc << 1;
        QTest::newRow("references")
            << document(programme("20110907050000", "20110907060000",
                                  "<title>T</title><desc>" + QByteArray("&amp;").repeated(over) + "</desc>") + good)
            << desc << 1;
        QTest::newRow("CDATA title")
            << document(programme("20110907050000", "20110907060000",
                                  "<title><![CDATA[" + QByteArray(over, 't') + "]]></title>") + good)
            << QString::fromUtf8("текст тега title длиннее 65536 символов и прочитан не полностью") << 2;
        QTest::newRow("display-name")
            << document("<channel id=\"b%1\"><display-name>" + QByteArray(over, 'n') + "</display-name></channel>\n" + good)
            << QString::fromUtf8("канал b%1: текст тега display-name длиннее 65536 символов и прочитан не полностью") << 1;
        QTest::newRow("comment") << document("<!--" + QByteArray(over * 4, 'c') + "-->\n" + good) << QString() << 1;
    }
    void long_texts_cut()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, warning);
        QFETCH(int, events);
        Load l;
        QVERIFY2(l.text(xml), qPrintable(l.error));
        QCOMPARE(l.report.loaded, events);
        if (warning.isEmpty())
            QCOMPARE(l.report.warning_count(), 0);
        else
            QVERIFY2(l.warned(warning), qPrintable(l.report.warnings().join('\n')));
    }

    // The same in UTF-16, with a character of two units at the cut.
    void long_text_cut_in_utf16()
    {
        const int over = int(txmltv_reader::max_element_text) * 8 + 1;
        QString body = QStringLiteral("<tv><channel id=\"a\"><display-name>A</display-name></channel>"
                                      "<programme start=\"20110907050000\" stop=\"20110907060000\" channel=\"a\">"
                                      "<title>T</title><desc>");
        body += QString(over, QLatin1Char('d'));
        body += QString::fromUcs4(U"\U0001F600\U0001F600") +
                QStringLiteral("</desc></programme><programme start=\"20110907070000\" stop=\"20110907080000\" "
                               "channel=\"a\"><title>U</title></programme></tv>");
        QByteArray xml = "\xFF\xFE";
        xml += QByteArray(reinterpret_cast<const char*>(body.utf16()), body.size() * 2);
        Load l;
        QVERIFY2(l.text(xml), qPrintable(l.error));
        QCOMPARE(l.report.loaded, 1);
        QVERIFY(l.warned(QString::fromUtf8("текст тега desc длиннее")));
    }

    void later_channel_of_one_id_wins()
    {
        Load l;
        QVERIFY(l.text(document("<channel id=\"a\"><display-name>Later</display-name></channel>\n" +
                                programme("20110907050000", "20110907060000"))));
        QCOMPARE(l.table.channels.begin()->second.names.size(), 1);
        QCOMPARE(l.table.channels.begin()->second.names.first().name, QStringLiteral("Later"));
    }

    void first_name_per_language()
    {
        Load l;
        QVERIFY(l.text("<tv><channel id=\"a\"><display-name lang=\"ru\">Один</display-name>"
                       "<display-name>Без языка</display-name><display-name lang=\"rus\">Два</display-name>"
                       "<display-name lang=\"qq\">Неизвестный</display-name></channel>" +
                       programme("20110907050000", "20110907060000") + "</tv>"));
        const tepg_src_channel& c = l.table.channels.begin()->second;
        QCOMPARE(c.names.size(), 2);
        QCOMPARE(c.names[0].name, QString::fromUtf8("Один"));
        QCOMPARE(c.names[1].name, QString::fromUtf8("Без языка"));
        QCOMPARE(c.names[1].language, 0u);
    }

    void programme_warnings_data()
    {
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<QString>("warning");
        QTest::newRow("stop = start")
            << programme("20110908050000", "20110908050000")
            << "передача start=\"20110908050000\" stop=\"20110908050000\" channel=\"a\" имеет нулевую или отрицательную продолжительность";
        QTest::newRow("stop before start")
            << programme("20110908050000", "20110908040000") << "имеет нулевую или отрицательную продолжительность";
        QTest::newRow("100 hours")
            << programme("20110908050000", "20110912090000")
            << "продолжительность передачи start=\"20110908050000\" stop=\"20110912090000\" channel=\"a\" превышает максимально допустимую (99 ч. 59 мин. 59 сек)";
        // A channel attribute holding "%1" keeps it, and the message keeps every field.
        QTest::newRow("100 hours, channel a%1%2")
            << programme("20110908050000", "20110912090000", "<title>T</title>", "a%1%2")
            << "продолжительность передачи start=\"20110908050000\" stop=\"20110912090000\" channel=\"a%1%2\" превышает максимально допустимую (99 ч. 59 мин. 59 сек)";
        QTest::newRow("no channel") << QByteArray("<programme start=\"20110908050000\" stop=\"20110908060000\"/>")
                                    << "пропущен обязательный атрибут channel в теге programme";
        QTest::newRow("empty channel") << programme("20110908050000", "20110908060000", "<title>T</title>", "")
                                       << "недопустимое (или пустое) значение \"\" атрибута channel";
        QTest::newRow("bad start") << programme("20111", "20110908060000") << "недопустимая дата/время \"20111\"";
        // Named by the first title as the event holds it, in its own language.
        QTest::newRow("conflict")
            << programme("20110907053000", "20110907063000",
                         "<desc lang=\"en\">D</desc><title lang=\"en\">Show</title><title lang=\"ru\">Шоу</title>")
            << "передача \"Show\" start=\"20110907053000\" stop=\"20110907063000\" channel=\"a\" обнаружен "
               "конфликт по времени с передачей (передача \"T\" start=\"20110907050000\" stop=\"20110907060000\" "
               "channel=\"a\") (передача проигнорирована)";
    }

    void programme_warnings()
    {
        QFETCH(QByteArray, bad);
        QFETCH(QString, warning);
        Load l;
        QVERIFY2(l.text(document(programme("20110907050000", "20110907060000") + bad)), qPrintable(l.error));
        QCOMPARE(l.report.ignored, 1);
        QCOMPARE(l.report.loaded, 1);
        QVERIFY2(l.warned(warning), qPrintable(l.report.warnings().join('\n')));
    }

    void stop_needed_without_automatic_durations()
    {
        Load l;
        l.options.automatic_durations = false;
        QVERIFY(l.text(document(programme("20110907050000", "20110907060000") + programme("20110907070000", nullptr))));
        QVERIFY(l.warned(QString::fromUtf8("пропущен обязательный атрибут stop в теге programme")));
        Load automatic;
        QVERIFY(automatic.text(document(programme("20110907050000", nullptr) + programme("20110907070000", "20110907080000"))));
        QCOMPARE(automatic.table.channels.begin()->second.events.first()->duration, 7200u);
    }

    // The parser takes the file in pieces: a text, a character of several bytes or a reference
    // cut by a piece's end reads whole, wherever the cut falls.
    void texts_across_pieces()
    {
        const QString title = QString::fromUtf8("Жук & Ко ") + QString(30, QChar(0x0436));
        const QByteArray written = QByteArray("Жук &amp; Ко ") + QString(30, QChar(0x0436)).toUtf8();
        for (int shift = 0; shift < 160; ++shift) {
            const QByteArray body = QByteArray(65536 - 200 + shift, ' ') +
                                    programme("20110907050000", "20110907060000", "<title>" + written + "</title>");
            Load l;
            QVERIFY2(l.text(document(body)), qPrintable(l.error));
            const tepg_event* e = only_event(l.table);
            QVERIFY(e);
            QCOMPARE(dvb_text_decode(e->texts.first().title), title);
        }
    }

    // A device that gives a few bytes a read, as pipes and filters may, is read to its end.
    void short_reads()
    {
        class Trickle : public QIODevice
        {
        public:
            explicit Trickle(const QByteArray& bytes) : m_bytes(bytes) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

        protected:
            qint64 readData(char* data, qint64 max) override
            {
                const qint64 n = std::min<qint64>({max, 3, m_bytes.size() - m_at});
                std::copy_n(m_bytes.constData() + m_at, n, data);
                m_at += n;
                return n;
            }
            qint64 writeData(const char*, qint64) override { return -1; }

        private:
            QByteArray m_bytes;
            qint64 m_at = 0;
        };
        Trickle device(document(programme("20110907050000", "20110907060000", "<title>Жук</title>")));
        txml_reader xml(&device);
        QByteArray titles;
        while (!xml.at_end())
            if (xml.read_next() == txml_reader::characters)
                titles += xml.text().toByteArray().trimmed();
        QVERIFY2(!xml.has_error(), qPrintable(xml.error_string()));
        QCOMPARE(titles, QByteArray("AЖук"));
    }

    // Undecodable bytes give the parser's message, not an empty document.
    void undecodable_input()
    {
        Load l;
        QVERIFY(!l.text(QByteArray("<\0\0\0<tv/>", 9)));
        QVERIFY2(l.error.startsWith(QString::fromUtf8("Ошибка в строке 1: input conversion failed")), qPrintable(l.error));
    }

    void long_title_cut()
    {
        // Read alone: a title this long does not fit the event's descriptor, which the import
        // then refuses.
        std::unique_ptr<tepg_event> e(read_alone("<title>" + QByteArray(260, 'x') + "</title>"));
        QVERIFY(e);
        QCOMPARE(dvb_text_decode(e->texts.first().title), QString(247, QLatin1Char('x')) + QStringLiteral("..."));
    }

    void texts_and_languages()
    {
        // What the reader gives, before the import merges texts without a language.
        std::unique_ptr<tepg_event> e(read_alone(
            "<title>Title</title><sub-title>Sub</sub-title>"
            "<title lang=\"en\">English</title><title lang=\"en\">Second</title>"
            "<desc lang=\"en\">A<!-- c -->B<![CDATA[<C>]]></desc><desc lang=\"en\">Later</desc>"
            "<description lang=\"ru\">  keeps blanks </description><other>x</other>"));
        QVERIFY(e);
        QCOMPARE(e->texts.size(), 3);
        QCOMPARE(lang_text(e->texts[0].language), QStringLiteral("rus"));
        QCOMPARE(dvb_text_decode(e->texts[0].title), QStringLiteral("Title"));
        QCOMPARE(dvb_text_decode(e->texts[0].extended_text), QStringLiteral("  keeps blanks "));
        QCOMPARE(e->texts[1].language, 0u);
        QCOMPARE(dvb_text_decode(e->texts[1].short_text), QStringLiteral("Sub"));
        QCOMPARE(lang_text(e->texts[2].language), QStringLiteral("eng"));
        QCOMPARE(dvb_text_decode(e->texts[2].title), QStringLiteral("English"));
        QCOMPARE(dvb_text_decode(e->texts[2].extended_text), QStringLiteral("AB<C>"));
        QCOMPARE(e->load_info->source_text(*e),
                 QStringLiteral("\"Title\" start=\"20110907050000\" stop=\"20110907060000\" channel=\"a\""));
    }

    void loaded_texts_change_alone()
    {
        // The texts of a file share blocks: a text changed after the load is its own.
        Load l;
        QVERIFY(l.text(document(programme("20110907050000", "20110907060000", "<title>First</title>") +
                                programme("20110907060000", "20110907070000", "<title>Second</title>"))));
        QList<tepg_event*>& events = l.table.channels.begin()->second.events;
        QCOMPARE(events.size(), 2);
        events[0]->texts[0].title.append("!");
        events[0]->texts[0].title[1] = 'X';
        QCOMPARE(dvb_text_decode(events[0]->texts[0].title), QStringLiteral("FXrst!"));
        QCOMPARE(dvb_text_decode(events[1]->texts[0].title), QStringLiteral("Second"));
        // A text outlives the table it was read into.
        const QByteArray kept = events[1]->texts[0].title;
        l.table.clear();
        QCOMPARE(dvb_text_decode(kept), QStringLiteral("Second"));
    }

    void skipped_texts()
    {
        Load l;
        l.options.skip_annotations = true;
        l.options.skip_sub_titles = true;
        QVERIFY(l.text(document(programme("20110907050000", "20110907060000",
                                          "<title>T</title><sub-title>S</sub-title><desc>D</desc>"))));
        const tepg_event* e = only_event(l.table);
        QVERIFY(e);
        QCOMPARE(e->texts.size(), 1);
        QVERIFY(e->texts[0].short_text.isEmpty());
        QVERIFY(e->texts[0].extended_text.isEmpty());
    }

    void unicode_warning()
    {
        Load l;
        QVERIFY(l.text(document(programme("20110907050000", "20110907060000",
                                          QString::fromUtf8("<title>Ж 中</title>").toUtf8()))));
        QVERIFY2(l.warned(QString::fromUtf8("название передачи было преобразовано в dvb-unicode кодировку")),
                 qPrintable(l.report.warnings().join('\n')));
    }

    void fixtures_read_to_the_expected_table_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("UTF-8") << "tv_utf8.xml";
        QTest::newRow("windows-1251 twin") << "tv_cp1251.xml";
    }

    void fixtures_read_to_the_expected_table()
    {
        QFETCH(QString, file);
        QTemporaryDir dir;
        QVERIFY(fixture(dir.path()));
        const QString path = dir.filePath(file);
        QByteArray err;
        QVERIFY2(dtd_valid(path, &err), err.constData());
        Load l;
        QVERIFY2(l.file(path), qPrintable(l.error));
        const QJsonObject expected = read_json(dir.filePath(QStringLiteral("expected.json")));
        QVERIFY(!expected.isEmpty());
        const QJsonObject got = table_canon(l.table);
        QVERIFY2(got == expected, qPrintable(first_difference(got, expected)));
        QCOMPARE(l.report.ignored, 0);
    }
};

QTEST_MAIN(TestXmltvReader)
#include "test_xmltv_reader.moc"
