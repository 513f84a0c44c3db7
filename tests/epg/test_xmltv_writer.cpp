// The XML element writer and the XMLTV writer: escapes and layout, times with their offset,
// channel order, languages, text order, the safe file replacement; and the files written from
// the generator's fixture checked by xmllint against xmltv.dtd, tv_validate_file, xml.etree and
// our own reader.
#include <QtTest>

#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <unistd.h>

#include "dvb/iso/tiso_tables.h"
#include "epg/settings/tepg_save_options.h"
#include "epg/xmltv/txml_element.h"
#include "epg/xmltv/txmltv_writer.h"
#include "epg_fixtures.h"
#include "xmltv_support.h"

using namespace XmltvTest;

namespace {

// Renders a tree to the UTF-8 bytes that write_document() produces. QTextStream holds text in its
// own buffer, so the flush has to come before the return, or the caller could get a document cut
// short.
QByteArray written(const txml_element& e, int step)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QTextStream stream(&buffer);
    e.write_document(stream, step);
    stream.flush();
    return out;
}

txml_element element(const QString& name, const QString& text = QString())
{
    txml_element e;
    e.name = name;
    e.text = text;
    return e;
}

uint32_t lang(const char* code)
{
    return iso639_code_parse3(code);
}

// Builds one language's texts in DVB coding. An empty string stays an empty byte array and doesn't
// go through EpgTest::dvb(), so the writer sees that part as missing.
tepg_event_text text_set(uint32_t language, const QString& title, const QString& sub = QString(),
                         const QString& desc = QString())
{
    tepg_event_text t;
    t.language = language;
    t.title = title.isEmpty() ? QByteArray() : EpgTest::dvb(title);
    t.short_text = sub.isEmpty() ? QByteArray() : EpgTest::dvb(sub);
    t.extended_text = desc.isEmpty() ? QByteArray() : EpgTest::dvb(desc);
    return t;
}

// A channel of the table; its events start at 07.09.2011 03:00 UTC plus `hours`.
tepg_src_channel& add_channel(tepg_src_table& table, int internal_id, const QString& id,
                              const QList<tepg_channel_name>& names, const QList<int>& hours = {0})
{
    tepg_src_channel c;
    c.id = id;
    c.internal_id = internal_id;
    c.names = names;
    // One event for each entry, titled after its hour. An empty list gives a channel without
    // programmes.
    for (int h : hours) {
        auto* e = new tepg_event;
        // A start is a day number plus milliseconds into that day: h = 0 gives 10800000 (03:00)
        // and h = 10 gives 46800000 (13:00). Keep h at 20 or below, since 21 already makes a full
        // day.
        e->start = {dvbtime_date_to_day(7, 9, 2011), uint32_t(3 + h) * 3600000u};
        // In seconds: 90 minutes, so the event at 03:00 stops at 04:30, which the expected stop
        // times rely on.
        e->duration = 5400;
        e->sequence = uint32_t(internal_id);
        e->add_text(text_set(lang("rus"), QStringLiteral("P %1").arg(h)));
        c.events.append(e);
    }
    // emplace() doesn't replace an entry with the same key, so each channel of a table needs its
    // own internal_id. The reference points at the stored channel, which lets text_order() change
    // its events afterwards.
    return table.channels.emplace(internal_id, std::move(c)).first->second;
}

// Builds the tree and renders it with a step of 1, whatever options.indent says; the expected
// texts below therefore have one blank per level. On a refusal *xml keeps its old value and
// *error, if given, gets the message.
bool build(const tepg_src_table& table, const Epg::tepg_save_options& options, QByteArray* xml,
           QString* error = nullptr)
{
    txml_element root;
    QString e;
    if (!txmltv_writer::build(table, options, root, &e)) {
        if (error)
            *error = e;
        return false;
    }
    *xml = written(root, 1);
    return true;
}

// Fails every write after the first `allowed` bytes.
class FailingSaveFile : public QSaveFile
{
public:
    FailingSaveFile(const QString& name, qint64 allowed) : QSaveFile(name), m_allowed(allowed) {}

protected:
    qint64 writeData(const char* data, qint64 len) override
    {
        // A chunk that would cross the limit is refused whole: with a limit of 40 and 38 bytes
        // taken, a chunk of 10 fails because 48 is over 40. The -1 is how a QIODevice learns of a
        // write error.
        if (m_written + len > m_allowed)
            return -1;
        m_written += len;
        return QSaveFile::writeData(data, len);
    }

private:
    qint64 m_allowed;
    qint64 m_written = 0;
};

// A file that can't be opened gives empty bytes, the same as an empty file, so callers compare
// with content they know to be there.
QByteArray file_bytes(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Qt Test pairs each slot with the one of the same name ending in _data: that one fills the rows,
// and the test slot runs once per row, taking its values with QFETCH.
class TestXmltvWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first test, so the shared tables are ready before any
    // text is coded or any language looked up.
    void initTestCase()
    {
        dvb_cp_create_all();
        tiso_639::rebuild(QString());
    }

    void escapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("in_text");
        QTest::addColumn<QString>("in_attribute");
        // The double quote is replaced only in an attribute, as the attribute is written between
        // double quotes; the apostrophe needs no escape in either place. escape_attribute() adds
        // the surrounding quotes itself.
        QTest::newRow("specials") << "a&b<c>d\"e'" << "a&amp;b&lt;c&gt;d\"e'" << "\"a&amp;b&lt;c&gt;d&quot;e'\"";
        // Text that already looks like an entity isn't recognised as one: its ampersand is escaped
        // too, so a reader gets back the five-character sequence and not a bare less-than sign.
        QTest::newRow("escaped again") << "a&lt;b" << "a&amp;lt;b" << "\"a&amp;lt;b\"";
        // XML 1.0 allows tab, line feed and carriage return but no other character below U+0020,
        // not even as a reference, so U+0001 and U+001F turn into blanks and the three allowed
        // ones stay.
        QTest::newRow("controls to blanks") << QString::fromUtf16(u"a\u0001b\u001Fc\tl\nr\r") << QString::fromUtf16(u"a b c\tl\nr\r")
                                           << QString::fromUtf16(u"\"a b c\tl\nr\r\"");
        QTest::newRow("non-characters") << QString::fromUtf16(u"x\uFFFEy\uFFFF") << "x y " << "\"x y \"";
        // Made from a QChar because C++ doesn't accept a lone surrogate as a universal character
        // name in a literal. It has no valid UTF-8 form, so a blank takes its place.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("z") << " z" << "\" z\"";
        // U+1F600 is two UTF-16 units, D83D and DE00. The escape has to look at them together;
        // judged one by one, both would become blanks like the lone surrogate above.
        QTest::newRow("pair kept") << QString::fromUtf16(u"\U0001F600") << QString::fromUtf16(u"\U0001F600")
                                   << QString::fromUtf16(u"\"\U0001F600\"");
    }

    void escapes()
    {
        QFETCH(QString, text);
        QFETCH(QString, in_text);
        QFETCH(QString, in_attribute);
        QCOMPARE(txml_element::escape_text(text), in_text);
        QCOMPARE(txml_element::escape_attribute(text), in_attribute);
    }

    void layout_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QByteArray>("expected");
        // Step 0 drops the indentation but not the line breaks: each tag with children, and each
        // leaf, still has its own line ending in CR LF.
        QTest::newRow("step 0") << 0
                                << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<tv>\r\n<channel id=\"x&quot;\">\r\n"
                                              "<display-name lang=\"ru\">\xd0\x96 \"q\"</display-name>\r\n</channel>\r\n<empty/>\r\n"
                                              "<both>\r\n<c/>\r\n</both>\r\n</tv>\r\n");
        // Two blanks per level below the root: channel at depth 1 gets two, display-name at depth
        // 2 gets four. An element with text only stays on one line, since added white space would
        // become part of its text.
        QTest::newRow("step 2") << 2
                                << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<tv>\r\n  <channel id=\"x&quot;\">\r\n"
                                              "    <display-name lang=\"ru\">\xd0\x96 \"q\"</display-name>\r\n  </channel>\r\n  <empty/>\r\n"
                                              "  <both>\r\n    <c/>\r\n  </both>\r\n</tv>\r\n");
    }

    void layout()
    {
        QFETCH(int, step);
        QFETCH(QByteArray, expected);
        txml_element root = element(QStringLiteral("tv"));
        txml_element channel = element(QStringLiteral("channel"));
        channel.add_attribute(QStringLiteral("id"), QStringLiteral("x\""));
        // An attribute with an empty name must leave no trace in the output.
        channel.add_attribute(QString(), QStringLiteral("skipped"));
        txml_element name = element(QStringLiteral("display-name"), QString::fromUtf8("Ж \"q\""));
        name.add_attribute(QStringLiteral("lang"), QStringLiteral("ru"));
        channel.add_child(name);
        root.add_child(channel);
        root.add_child(element(QStringLiteral("empty")));
        // Has both a text and a child. The children win: the expected output shows the c element
        // and no text.
        txml_element both = element(QStringLiteral("both"), QStringLiteral("dropped"));
        both.add_child(element(QStringLiteral("c")));
        root.add_child(both);
        QCOMPARE(written(root, step), expected);
    }

    void times_with_offset_data()
    {
        QTest::addColumn<int>("hours");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("stop");
        // The local time is written together with its offset: 03:00 UTC becomes 06:00 +0300, still
        // the same moment.
        QTest::newRow("+3") << 3 << "20110907060000 +0300" << "20110907073000 +0300";
        // Without an offset the suffix is left out altogether, and the time stands for UTC.
        QTest::newRow("0") << 0 << "20110907030000" << "20110907043000";
        // Going back 12 hours from 03:00 crosses midnight, so the date has to change to 6
        // September too.
        QTest::newRow("-12") << -12 << "20110906150000 -1200" << "20110906163000 -1200";
        // An offset of 13 gives the same output as 0, with neither shifted times nor a suffix.
        QTest::newRow("13 taken as 0") << 13 << "20110907030000" << "20110907043000";
    }

    void times_with_offset()
    {
        QFETCH(int, hours);
        QFETCH(QString, start);
        QFETCH(QString, stop);
        tepg_src_table table;
        add_channel(table, 1, QStringLiteral("c1"), {{lang("rus"), QStringLiteral("One")}});
        Epg::tepg_save_options options;
        options.hr_hours = hours;
        QByteArray xml;
        QVERIFY(build(table, options, &xml));
        QVERIFY2(xml.contains(QStringLiteral("<programme start=\"%1\" stop=\"%2\" channel=\"c1\">").arg(start, stop).toUtf8()),
                 xml.constData());
    }

    // Covers the order of channels, the choice of names and the place of the programmes in one
    // document. The internal ids run 1, 2, 3 while the output is expected as id3, id2, id1.
    void channel_order_and_names()
    {
        tepg_src_table table;
        add_channel(table, 1, QStringLiteral("id1"), {{lang("rus"), QStringLiteral("b")}});
        // Of two names in the same language only the first is written. Language 0 and the code qqq
        // both give a display-name without a lang attribute, and both names are kept.
        add_channel(table, 2, QStringLiteral("id2"),
                    {{lang("rus"), QStringLiteral("a")}, {lang("rus"), QStringLiteral("a again")},
                     {lang("eng"), QStringLiteral("a en")}, {0, QStringLiteral("a none")},
                     {lang("qqq"), QStringLiteral("a unknown")}});
        add_channel(table, 3, QStringLiteral("id3"), {{lang("rus"), QStringLiteral("B")}});
        add_channel(table, 4, QStringLiteral("id4"), {{lang("ger"), QStringLiteral("z")}}, {});
        QByteArray xml;
        QVERIFY(build(table, Epg::tepg_save_options(), &xml));
        // The order fits a comparison of first names by character code: B is 0x42, a is 0x61, b is
        // 0x62. An order blind to case would put a first. The first programme follows straight
        // after the last channel, and it belongs to the channel that was written first.
        const QByteArray expected =
            "<tv>\r\n"
            " <channel id=\"id3\">\r\n  <display-name lang=\"ru\">B</display-name>\r\n </channel>\r\n"
            " <channel id=\"id2\">\r\n  <display-name lang=\"ru\">a</display-name>\r\n"
            "  <display-name lang=\"en\">a en</display-name>\r\n  <display-name>a none</display-name>\r\n"
            "  <display-name>a unknown</display-name>\r\n </channel>\r\n"
            " <channel id=\"id1\">\r\n  <display-name lang=\"ru\">b</display-name>\r\n </channel>\r\n"
            " <programme start=\"20110907030000\" stop=\"20110907043000\" channel=\"id3\">";
        QVERIFY2(xml.contains(expected), xml.constData());
        // The channel without programmes is left out, unless empty channels are asked for.
        QVERIFY(!xml.contains("id4"));
        Epg::tepg_save_options all;
        all.write_empty_channels = true;
        QVERIFY(build(table, all, &xml));
        // The three-letter code ger comes out as the two-letter de.
        QVERIFY(xml.contains("<channel id=\"id4\">\r\n  <display-name lang=\"de\">z</display-name>"));
    }

    // A channel without names (a scanned service without SDT name) is named by its id, as the
    // DTD wants one display-name at least; the file is valid and reads back.
    void nameless_channel_named_by_id_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("hex id") << "2a0001";
        // Besides the markup, the %1 shows whether the id passes through a chain of QString::arg()
        // calls, where a later argument would replace it.
        QTest::newRow("id with markup and %1") << "a<&\"%1";
    }
    void nameless_channel_named_by_id()
    {
        QFETCH(QString, id);
        tepg_src_table table;
        add_channel(table, 1, id, {});
        QTemporaryDir dir;
        Epg::tepg_save_options options;
        options.file_name = dir.filePath(QStringLiteral("nameless.xml"));
        QString error;
        QVERIFY2(txmltv_writer::save(options, table, &error), qPrintable(error));
        const QByteArray xml = file_bytes(options.file_name);
        // The escapes are tested on their own in escapes(), so they can serve here to build the
        // expected text; this test is about the id turning up in both places. The attribute form
        // already has its quotes.
        const QByteArray attribute = txml_element::escape_attribute(id).toUtf8();
        const QByteArray text = txml_element::escape_text(id).toUtf8();
        QVERIFY2(xml.contains("<channel id=" + attribute + ">\r\n  <display-name>" + text +
                              "</display-name>\r\n </channel>"),
                 xml.constData());
        QByteArray err;
        QVERIFY2(dtd_valid(options.file_name, &err), err.constData());
        Load back;
        QVERIFY2(back.file(options.file_name), qPrintable(back.error));
        QCOMPARE(back.table.channels.begin()->second.names.first().name, id);
        QCOMPARE(back.table.channels.begin()->second.id, id);
    }

    void range_leaves_out_channels()
    {
        tepg_src_table table;
        add_channel(table, 1, QStringLiteral("early"), {{0, QStringLiteral("E")}}, {0});
        add_channel(table, 2, QStringLiteral("late"), {{0, QStringLiteral("L")}}, {10});
        Epg::tepg_save_options options;
        // The range runs from 08:00 to midnight. The early event, 03:00 to 04:30, is over before
        // it begins; the late one, 13:00 to 14:30, lies inside.
        options.from = {int32_t(dvbtime_date_to_day(7, 9, 2011)), 8 * 3600000};
        options.to = {int32_t(dvbtime_date_to_day(8, 9, 2011)), 0};
        QByteArray xml;
        QVERIFY(build(table, options, &xml));
        QVERIFY(xml.contains("channel id=\"late\""));
        // The id would appear in the channel element and in the programme's channel attribute, so
        // one search rules out both.
        QVERIFY(!xml.contains("early"));
    }

    void text_order_data()
    {
        QTest::addColumn<bool>("by_language");
        QTest::addColumn<QByteArray>("children");
        // Grouped by kind: the titles in all languages, then the sub-titles, then the
        // descriptions. A part missing in a language gives no element, so there is no English
        // sub-title and no Russian desc.
        QTest::newRow("by kind") << false
                                 << QByteArray("  <title lang=\"ru\">Т</title>\r\n  <title lang=\"en\">T</title>\r\n"
                                               "  <sub-title lang=\"ru\">С</sub-title>\r\n  <desc lang=\"en\">D</desc>\r\n </programme>");
        // Grouped by language: each language's title is followed by its own sub-title or desc
        // before the next language starts.
        QTest::newRow("by language") << true
                                     << QByteArray("  <title lang=\"ru\">Т</title>\r\n  <sub-title lang=\"ru\">С</sub-title>\r\n"
                                                   "  <title lang=\"en\">T</title>\r\n  <desc lang=\"en\">D</desc>\r\n </programme>");
    }

    void text_order()
    {
        QFETCH(bool, by_language);
        QFETCH(QByteArray, children);
        tepg_src_table table;
        tepg_src_channel& c = add_channel(table, 1, QStringLiteral("c"), {{0, QStringLiteral("C")}});
        // Replaces the title that add_channel() gave the event, so the programme holds just these
        // two sets.
        c.events.first()->texts = {text_set(lang("rus"), QString::fromUtf8("Т"), QString::fromUtf8("С")),
                                   text_set(lang("eng"), QStringLiteral("T"), QString(), QStringLiteral("D"))};
        Epg::tepg_save_options options;
        options.order_by_language = by_language;
        QByteArray xml;
        QVERIFY(build(table, options, &xml));
        // The match begins right after the programme's start tag and ends with its end tag, so an
        // extra or misplaced child makes it fail.
        QVERIFY2(xml.contains("channel=\"c\">\r\n" + QString::fromUtf8(children).toUtf8()), xml.constData());
    }

    void build_refusals_data()
    {
        // Steers the setup: -1 leaves the table empty, 0 adds the channel without selecting any,
        // and a positive number adds the channel and selects that internal id.
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty table") << -1 << "" << "" << "Таблица EPG пуста";
        // The table holds only internal id 1, so selecting 7 must be refused with the number in
        // the message, not give an empty document.
        QTest::newRow("unknown channel") << 7 << "c" << "C" << "не найден канал (внутренний идентификатор 7)";
        QTest::newRow("no id") << 0 << "" << "C" << "не задан идентификатор для канала с внутренним идентификатором 1";
    }

    void build_refusals()
    {
        QFETCH(int, selected);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, error);
        tepg_src_table table;
        if (selected >= 0)
            add_channel(table, 1, id, {{0, name}});
        Epg::tepg_save_options options;
        // For 0 the selection stays empty, which means all channels; that's how the channel
        // without an id is reached in the last row.
        if (selected > 0)
            options.channels.insert(uint32_t(selected));
        QByteArray xml;
        QString message;
        QVERIFY(!build(table, options, &xml, &message));
        QCOMPARE(message, error);
    }

    // Goes through save(), as the build() helper above sets its own step and would never look at
    // options.indent.
    void indentation_step_9_is_1()
    {
        QTemporaryDir dir;
        tepg_src_table table;
        add_channel(table, 1, QStringLiteral("c"), {{0, QStringLiteral("C")}});
        Epg::tepg_save_options options;
        options.file_name = dir.filePath(QStringLiteral("tv.xml"));
        options.indent = 9;
        QString error;
        QVERIFY2(txmltv_writer::save(options, table, &error), qPrintable(error));
        const QByteArray bytes = file_bytes(options.file_name);
        QVERIFY(bytes.contains("\r\n<tv>\r\n <channel id=\"c\">\r\n  <display-name>C</display-name>"));
        QVERIFY(bytes.endsWith("</tv>\r\n"));
    }

    void failures_keep_the_old_file()
    {
        // Three failures in turn, at the file name, during writing and at building; the last two
        // run with an old file in place.
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("tv.xml"));
        {
            // The inner block closes the file, and so puts its bytes on disk, before the writer
            // works on the same name.
            QFile old(name);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        tepg_src_table table;
        add_channel(table, 1, QStringLiteral("c"), {{0, QStringLiteral("C")}});
        Epg::tepg_save_options options;
        QString error;
        // The table is good and only the name is missing, so the message can come from nothing
        // else.
        QVERIFY(!txmltv_writer::save(options, table, &error));
        QCOMPARE(error, QString::fromUtf8("Не задано имя файла"));

        // 40 bytes are just the XML declaration with its line break, so the document is bound to
        // run into the limit. save_to() works on the file object it is given, which is why
        // options.file_name can still be empty.
        FailingSaveFile failing(name, 40);
        QVERIFY(!txmltv_writer::save_to(failing, options, table, &error));
        QCOMPARE(error, QString::fromUtf8("Ошибка при записи файла %1").arg(name));
        // QSaveFile writes elsewhere and replaces the target only on a successful commit, so a
        // write that breaks off must leave the old bytes.
        QCOMPARE(file_bytes(name), QByteArray("old"));

        tepg_src_table empty;
        options.file_name = name;
        QVERIFY(!txmltv_writer::save(options, empty, &error));
        QCOMPARE(file_bytes(name), QByteArray("old"));
        // The failing object still exists here, so a temporary file left beside tv.xml would show
        // up in this list before a destructor could remove it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("tv.xml")});
    }

    void unwritable_folder()
    {
        QTemporaryDir dir;
        // Root writes into a read-only folder anyway; a missing folder is unwritable for all.
        const QString folder = getuid() == 0 ? dir.filePath(QStringLiteral("missing")) : dir.path();
        if (getuid() != 0)
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        tepg_src_table table;
        add_channel(table, 1, QStringLiteral("c"), {{0, QStringLiteral("C")}});
        Epg::tepg_save_options options;
        options.file_name = folder + QStringLiteral("/tv.xml");
        QString error;
        QVERIFY(!txmltv_writer::save(options, table, &error));
        // The message is the one for opening, with the full path, and not the one for writing that
        // failures_keep_the_old_file() expects.
        QCOMPARE(error, QString::fromUtf8("Ошибка при открытии файла %1 в режиме записи").arg(options.file_name));
        // The folder needs its write permission back, or QTemporaryDir can't delete it.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void fixture_written_back_data()
    {
        QTest::addColumn<bool>("by_language");
        QTest::addColumn<int>("hours");
        QTest::newRow("default order, UTC") << false << 0;
        QTest::newRow("default order, +3") << false << 3;
        QTest::newRow("by language, -5") << true << -5;
    }

    // A round trip: the generator's file is read, written with the row's options, then judged by
    // outside tools and read again. The table loaded first is the reference for both comparisons.
    void fixture_written_back()
    {
        QFETCH(bool, by_language);
        QFETCH(int, hours);
        QTemporaryDir dir;
        QVERIFY(fixture(dir.path()));
        Load source;
        QVERIFY2(source.file(dir.filePath(QStringLiteral("tv_utf8.xml"))), qPrintable(source.error));
        Epg::tepg_save_options options;
        options.file_name = dir.filePath(QStringLiteral("out.xml"));
        options.order_by_language = by_language;
        options.hr_hours = hours;
        QString error;
        QVERIFY2(txmltv_writer::save(options, source.table, &error), qPrintable(error));
        // The form holds start times in UTC and durations, so it doesn't depend on hr_hours: a
        // file written with +0300 has to give the same object as one in UTC.
        const QJsonObject table = table_canon(source.table);

        QByteArray err;
        if (by_language) {
            // The operator's order is not the DTD's (all titles first), but it is well formed.
            QCOMPARE(run(QStringLiteral("/usr/bin/xmllint"), {QStringLiteral("--noout"), options.file_name}, nullptr, &err), 0);
        } else {
            QVERIFY2(dtd_valid(options.file_name, &err), err.constData());
            // May end the test function here, by a skip or a failure, so the DTD check, which
            // needs only xmllint, comes before it.
            XMLTV_REQUIRE_VALIDATOR();
            QByteArray out;
            const int rc = validate_file(options.file_name, &out, &err);
            QVERIFY2(rc == 0, (out + err).constData());
            // A parser independent of our reader, so an error that writer and reader share can't
            // hide. If the script fails the object is empty, which never equals a table's form
            // with its two keys.
            const QJsonObject etree = python_canon(options.file_name);
            QVERIFY2(etree == table, qPrintable(first_difference(etree, table)));
        }
        Load back;
        QVERIFY2(back.file(options.file_name), qPrintable(back.error));
        const QJsonObject reread = table_canon(back.table);
        QVERIFY2(reread == table, qPrintable(first_difference(reread, table)));
    }
};

QTEST_MAIN(TestXmltvWriter)
#include "test_xmltv_writer.moc"
