/*
 * Checks a single EPG event from its date and duration rules up to its binary EIT entry and whole
 * EIT sections. The small helpers build events and sections, and the tests push them through
 * binary_image or make_binary in one direction and from_binary or epg_eit_section_parse in the
 * other. Where possible the other side is independent: Python for the calendar and for building
 * sections, tshark for decoding, libdvbpsi for generating. The code tables filled in initTestCase
 * are shared state that the language, country and text conversions work with.
 */
#include <QtTest>

#include "epg_fixtures.h"

#include "core/dvb_time.h"
#include "core/error_codes.h"
#include "dvb/iso/iso_codes.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/text/dvb_text.h"
#include "epg/eit/epg_eit_section.h"
#include "epg/model/tepg_base.h"
#include "epg/model/tepg_event.h"
#include "support/pyrun.h"
#include "support/ts_tools.h"

#include <QTemporaryDir>

#include <array>
#include <list>

#include <memory>

using TestSupport::runPython;

namespace {

// Packs the three letters into the number that tepg_event_text keeps as its language.
uint32_t lang(const char* code)
{
    return iso639_code_parse3(code);
}

// 07.09.2011 03:00:00 UTC
dvb_time sample_start()
{
    // A dvb_time is a day number and the milliseconds since midnight, here 10800000.
    return {dvbtime_date_to_day(7, 9, 2011), 3 * 3600000u};
}

// A one-hour event with one text. Language 0 stands for "rus" here, so a test that wants an
// undefined language has to clear the field afterwards.
std::unique_ptr<tepg_event> titled(const QString& title, uint32_t language = 0)
{
    auto e = std::make_unique<tepg_event>();
    e->start = sample_start();
    e->duration = 3600;
    tepg_event_text t;
    t.language = language ? language : lang("rus");
    t.title = EpgTest::dvb(title);
    e->add_text(t);
    return e;
}

QByteArray hex(const char* text)
{
    // The spaces in the byte strings merely group the fields for reading.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Gives an event a known origin, so that messages can name the place it was read from.
class source_info : public Epg::tepg_event_load_info
{
public:
    QString source_text() const override { return QStringLiteral("file.xml:12"); }
};

// A section with a recomputed CRC, as the Python builder would make it.
QByteArray eit_section(const QList<QByteArray>& entries, const QString& extra = QString())
{
    // The entries travel to Python as hex words on standard input, while extra is pasted into the
    // call itself, for example ", cni=0" to clear the current/next bit.
    QStringList hexes;
    for (const QByteArray& e : entries)
        hexes << QString::fromLatin1(e.toHex());
    bool ok = false;
    const QByteArray out = runPython(
        QStringLiteral("import sys; sys.path.insert(0, sys.argv[1]); import ts_build\n"
                       "entries = [bytes.fromhex(h) for h in sys.stdin.read().split()]\n"
                       "print(ts_build.eit(entries%1).hex())\n")
            .arg(extra),
        hexes.join(QLatin1Char(' ')).toLatin1(), &ok,
        {QStringLiteral(HEK_SOURCE_DIR "/tests/support")});
    // A failed script yields an empty array; eit_sections rejects that before parsing, so it
    // cannot pass for a refused section.
    return ok ? QByteArray::fromHex(out.trimmed()) : QByteArray();
}

}  // namespace

class TestEpgEvent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Must run before the other tests: they encode DVB text and parse "rus" both as a language
        // and as a country.
        dvb_cp_create_all();
        tiso_639::rebuild(QString());
        tiso_3166::rebuild(QString());
    }

    // Day numbers against Python's proleptic calendar (toordinal() + 366).
    void day_numbers_match_python()
    {
        // 01.01.2010 has toordinal() 733773, so the expected default day is 734139. The first date
        // is day 0 of the Modified Julian Date, and the last lies 65535 days later, the most a
        // 16-bit day field can hold.
        const QByteArray out = runPython(QStringLiteral(
            "import datetime\n"
            "for d in (datetime.date(1858, 11, 17), datetime.date(2038, 4, 22), datetime.date(2010, 1, 1)):\n"
            "    print(d.toordinal() + 366)\n"));
        // The output ends with a line end, so split() returns an empty fourth part, which mid()
        // drops.
        QCOMPARE(out.split('\n').mid(0, 3),
                 QList<QByteArray>({QByteArray::number(tepg_base::first_valid_day),
                                    QByteArray::number(tepg_base::last_valid_day),
                                    QByteArray::number(tepg_base::default_day())}));
    }

    // 678942 and 744477 are the first and last valid days; the other two rows lie one day outside.
    void check_date_data()
    {
        QTest::addColumn<uint>("day");
        QTest::addColumn<bool>("valid");
        QTest::newRow("day before") << 678941u << false;
        QTest::newRow("first") << 678942u << true;
        QTest::newRow("last") << 744477u << true;
        QTest::newRow("day after") << 744478u << false;
    }
    void check_date()
    {
        QFETCH(uint, day);
        QFETCH(bool, valid);
        QString error;
        QCOMPARE(tepg_base::check_date(day, &error, false), valid);
        // The refusal has to name the whole permitted range, whichever end was passed.
        if (!valid)
            QVERIFY2(error.contains(QStringLiteral("[17.11.1858..22.04.2038]")), qPrintable(error));
    }

    // The largest duration is 99 * 3600 + 59 * 60 + 59 = 359999 seconds, the last one that fits
    // six decimal digits hhmmss. Zero is refused as well.
    void check_duration_data()
    {
        QTest::addColumn<uint>("seconds");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("part");
        QTest::newRow("0") << 0u << false << QStringLiteral("недопустимая продолжительность");
        QTest::newRow("1") << 1u << true << QString();
        QTest::newRow("359999") << 359999u << true << QString();
        QTest::newRow("360000") << 360000u << false << QStringLiteral("(99 ч. 59 мин. 59 секунд)");
    }
    void check_duration()
    {
        QFETCH(uint, seconds);
        QFETCH(bool, valid);
        QFETCH(QString, part);
        QString error;
        QCOMPARE(tepg_base::check_duration(seconds, &error), valid);
        // Accepted rows have an empty part, which every string contains, so this line constrains
        // the refused ones alone.
        QVERIFY2(error.contains(part), qPrintable(error));
    }

    // A bad date is named before a bad time of day, and that before a bad duration.
    void check_event_time_order()
    {
        QString error;
        // All three values are wrong here, and each following call repairs the first fault, so the
        // next check gets its turn. 86400000 ms is exactly 24 hours, one past the last valid time
        // of day.
        QVERIFY(!tepg_base::check_event_time({744478, 86400000}, 0, &error, false));
        QVERIFY(error.startsWith(QStringLiteral("недопустимая дата")));
        QVERIFY(!tepg_base::check_event_time({744477, 86400000}, 0, &error, false));
        QCOMPARE(error, QStringLiteral("недопустимое время 86400000 миллисекунд"));
        QVERIFY(!tepg_base::check_event_time({744477, 0}, 0, &error, false));
        QVERIFY(error.startsWith(QStringLiteral("недопустимая продолжительность")));
        // The latest day, the last millisecond and the shortest duration are valid together.
        QVERIFY(tepg_base::check_event_time({744477, 86399999}, 1, &error, false));
    }

    // The text is in local time with the offset behind it: 03:00 UTC at +2 is written as 05:00
    // +0200. Offset 0 adds no suffix, and one beyond 12 hours either way counts as 0.
    void xmltv_time_text_data()
    {
        QTest::addColumn<int>("hours");
        QTest::addColumn<QString>("text");
        QTest::newRow("+2") << 2 << "20110907050000 +0200";
        QTest::newRow("0") << 0 << "20110907030000";
        QTest::newRow("13 as 0") << 13 << "20110907030000";
        QTest::newRow("-13 as 0") << -13 << "20110907030000";
        QTest::newRow("-3") << -3 << "20110907000000 -0300";
    }
    void xmltv_time_text()
    {
        QFETCH(int, hours);
        QFETCH(QString, text);
        QCOMPARE(tepg_base::xmltv_time_text(sample_start(), hours), text);
    }

    // The limit includes the three dots: 300 characters at 250 become 247 and "...". At limit 3
    // just the dots remain; below that they do not fit, and the text is returned whole, longer
    // than the limit.
    void truncate_text_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");  // "keep", "dots" or "cut"
        QTest::newRow("300 at 250") << 300 << 250 << "cut";
        QTest::newRow("limit 3") << 300 << 3 << "dots";
        QTest::newRow("limit 2") << 300 << 2 << "keep";
        QTest::newRow("negative limit") << 10 << -1 << "keep";
        QTest::newRow("fits") << 250 << 250 << "keep";
    }
    void truncate_text()
    {
        QFETCH(int, length);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        QString text;
        // Neighbouring letters differ, so a cut one character off would show.
        for (int i = 0; i < length; ++i)
            text += QChar(u'a' + i % 26);
        const QString out = tepg_base::truncate_text(text, limit);
        if (expected == u"keep")
            QCOMPARE(out, text);
        else if (expected == u"dots")
            QCOMPARE(out, QStringLiteral("..."));
        else
            QCOMPARE(out, text.left(limit - 3) + QStringLiteral("..."));
    }

    void segments()
    {
        const uint32_t day = 734139;
        // A segment number is day * 8 plus the index of a three-hour slice, so index 7 runs from
        // 21:00 to midnight of the next day.
        QCOMPARE(tepg_base::segment_text(day * 8 + 7, false),
                 QStringLiteral("[01.01.2010 21:00:00..02.01.2010 00:00:00)"));
        // Segments are half open: 10800000 ms is 03:00 sharp and belongs to segment 1, one
        // millisecond earlier does not.
        QVERIFY(tepg_base::in_segment({day, 10800000}, day * 8 + 1));
        QVERIFY(!tepg_base::in_segment({day, 10799999}, day * 8 + 1));
        // A zero time is unset and gives no text.
        QCOMPARE(tepg_base::time_text({0, 0}, true), QString());
    }

    // Both events last 3600000 ms. A start exactly at the other's end does not overlap, one
    // millisecond earlier does, so the end is exclusive.
    void overlaps_data()
    {
        QTest::addColumn<qint64>("offset_ms");  // the later start after the earlier one
        QTest::addColumn<bool>("overlap");
        QTest::newRow("back to back") << qint64(3600000) << false;
        QTest::newRow("1 ms earlier") << qint64(3599999) << true;
        QTest::newRow("starts before") << qint64(-1000) << true;
        QTest::newRow("same start") << qint64(0) << true;
    }
    void overlaps()
    {
        QFETCH(qint64, offset_ms);
        QFETCH(bool, overlap);
        auto earlier = titled(QStringLiteral("A"));
        auto later = titled(QStringLiteral("B"));
        // The interval holds its sign apart from its size: -1000 becomes {1, 0, 1000}.
        dvb_interval iv{offset_ms < 0 ? 1u : 0u, 0, uint32_t(std::abs(offset_ms))};
        dvbtime_add_interval(&later->start, &iv);
        QCOMPARE(later->overlaps(*earlier), overlap);
        QString error;
        // The result is the reverse of overlaps(): true means no conflict. The message describes
        // the other event, the one passed in, by its title and start.
        QCOMPARE(later->check_conflict(*earlier, &error), !overlap);
        if (overlap)
            QCOMPARE(error, QStringLiteral("обнаружен конфликт по времени с передачей "
                                           "(передача A 07.09.2011 03:00:00)"));
    }

    void ident_texts()
    {
        // With an empty title the start time alone identifies the event.
        auto e = titled(QString());
        QCOMPARE(e->ident_text(), QStringLiteral("(передача 07.09.2011 03:00:00)"));
        e->texts.clear();
        // Without texts and with a zero start nothing is left to name it by.
        e->start = {0, 0};
        QCOMPARE(e->ident_text(), QStringLiteral("(неизвестная передача)"));
        QCOMPARE(e->message_text(QStringLiteral("x")), QStringLiteral("неизвестная передача x"));
        // The source text can still name the event when it has neither a title nor a start.
        e->load_info = std::make_unique<source_info>();
        QCOMPARE(e->ident_text(), QStringLiteral("(передача file.xml:12)"));
        QString error;
        // The message shows the character itself and its code in hex, since many characters cannot
        // be told apart by eye.
        e->bad_char_text(QChar(0x263A), &error);
        QCOMPARE(error, QStringLiteral("передача file.xml:12 недопустимый символ \"\u263A\" "
                                       "(unicode код 0x263A)"));
    }

    // a and b share a language, and s holds a short text without a language. One text titled A
    // must remain either way: the first of a language wins. With keep_own false, A takes its
    // missing short text from s; with true, it stays empty.
    void normalize_texts_data()
    {
        QTest::addColumn<bool>("keep_own");
        QTest::addColumn<QByteArray>("short_text");
        QTest::newRow("donor gives") << false << EpgTest::dvb(QStringLiteral("S"));
        QTest::newRow("keep own") << true << QByteArray();
    }
    void normalize_texts()
    {
        QFETCH(bool, keep_own);
        QFETCH(QByteArray, short_text);
        tepg_event e;
        tepg_event_text a, b, s;
        a.language = b.language = lang("rus");
        a.title = EpgTest::dvb(QStringLiteral("A"));
        b.title = EpgTest::dvb(QStringLiteral("B"));
        s.short_text = EpgTest::dvb(QStringLiteral("S"));
        e.texts = {a, b, s};
        e.normalize_texts(keep_own);
        QCOMPARE(e.texts.size(), 1);
        QCOMPARE(e.texts[0].title, EpgTest::dvb(QStringLiteral("A")));
        QCOMPARE(e.texts[0].short_text, short_text);
    }

    void unique_items()
    {
        tepg_event_text t;
        // An item without a name is dropped, and of two with the same name the first keeps its
        // value, so k1 stays "a".
        t.items = {{"k1", "a"}, {"", "b"}, {"k1", "c"}, {"k2", "d"}};
        t.unique_items();
        QCOMPARE(t.items, QList<tepg_event_item>({{"k1", "a"}, {"k2", "d"}}));
    }

    // Limits of one entry: accepted at the limit, refused one step past it with the number the
    // message names.
    void entry_limits_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("refusal");  // empty: accepted
        // A descriptor's length byte allows 255 bytes; language and two length bytes take 5 of
        // them, which leaves 250 for title and short text together. The title has 200, so 50 fit
        // and 51 do not.
        QTest::newRow("title+short 250") << "short" << 50 << QString();
        QTest::newRow("title+short 251") << "short" << 51 << "251";
        // A content code takes two bytes, so 127 codes make 254 and a 128th would need 256.
        QTest::newRow("127 content codes") << "content" << 127 << QString();
        QTest::newRow("128 content codes") << "content" << 128 << "(127)";
        // The name has 120 bytes; with a value of 127 and two length bytes the item takes 249. The
        // 247 in the refusal is what remains for name and value together.
        QTest::newRow("item 249") << "item" << 127 << QString();
        QTest::newRow("item 250") << "item" << 128 << "247";
        // An extended descriptor has 6 bytes of fixed fields after its length byte, so 249 remain
        // for text. Its number is a four-bit field, which allows 16 descriptors and 16 * 249 =
        // 3984 bytes; one byte more would need a seventeenth.
        QTest::newRow("12 extended descriptors") << "extended" << 12 * 249 << QString();
        QTest::newRow("17 extended descriptors") << "extended" << 16 * 249 + 1 << "3984";
        // The 12-byte head of the entry comes on top of the loop: 4065 gives 4077 bytes in all,
        // and 4066 gives 4078, the number found in the message.
        QTest::newRow("descriptors 4065") << "loop" << 4065 << QString();
        QTest::newRow("descriptors 4066") << "loop" << 4066 << "4078";
    }
    void entry_limits()
    {
        QFETCH(QString, what);
        QFETCH(int, size);
        QFETCH(QString, refusal);
        auto e = titled(QStringLiteral("T"));
        tepg_event_text& t = e->texts[0];
        if (what == u"short") {
            t.title = QByteArray(200, 'a');
            t.short_text = QByteArray(size, 'b');
        } else if (what == u"content") {
            // Each code is added twice, and duplicates must not count: 254 list members still have
            // to fit as 127 codes.
            for (int i = 0; i < size; ++i)
                e->content_codes << uint16_t(i) << uint16_t(i);
        } else if (what == u"item") {
            t.items = {{QByteArray(120, 'k'), QByteArray(size, 'v')}};
        } else if (what == u"extended") {
            // Latin text without selector bytes: 249 text bytes a descriptor.
            t.extended_text = QByteArray(size, 'x');
        } else {
            // Short events of further languages (7 bytes + title each) fill the loop up to
            // `size` after the 8 bytes of "T".
            int rest = size - 8;
            for (int n = 0; rest > 0; ++n) {
                // 257 is a full descriptor: tag, length and 255 bytes, with a title of 250. Taking
                // at most rest - 8 leaves enough for a last descriptor with at least one title
                // byte. For 4065 the rest is 4057: fifteen chunks of 257, then one of 202.
                const int chunk = rest > 257 ? std::min(257, rest - 8) : rest;
                tepg_event_text other;
                // Counts through three-letter codes, aaa, aab and so on, so that each added text
                // has a language of its own.
                const char letters[4] = {char('a' + n / 26 / 26 % 26), char('a' + n / 26 % 26),
                                         char('a' + n % 26), 0};
                other.language = lang(letters);
                other.title = QByteArray(chunk - 7, 't');
                e->add_text(other);
                rest -= chunk;
            }
        }
        QString error;
        // An empty array is the sign of refusal; the reason is in error.
        const QByteArray image = e->binary_image(false, true, &error);
        if (refusal.isEmpty()) {
            QVERIFY2(!image.isEmpty(), qPrintable(error));
            // Byte 12 is the tag of the first descriptor and byte 13 its length, so the content
            // descriptor is expected ahead of the title.
            if (what == u"content")
                QCOMPARE(uint8_t(image[13]), uint8_t(254));
            if (what == u"loop")
                QCOMPARE(image.size(), 12 + size);
        } else {
            QVERIFY(image.isEmpty());
            QVERIFY2(error.contains(refusal), qPrintable(error));
        }
    }

    // Round trips through the acceptance check; the undefined language comes back as "zxx".
    void make_binary_round_trip()
    {
        // Carries every kind of field at once, with doubled codes and ratings, and a long text
        // that needs several extended descriptors.
        auto e = titled(QStringLiteral("Новости"));
        e->channel_id = QStringLiteral("one");
        e->texts[0].short_text = EpgTest::dvb(QStringLiteral("кратко"));
        e->texts[0].extended_text = EpgTest::dvb(QString(600, QChar(u'ж')));
        e->texts[0].items = {{"Режиссёр", "X"}};
        e->content_codes = {0x1234, 0x1234, 0x2000};
        // The rating is in the top byte and the country in the lower three. Both entries mean the
        // same country in different case, so just the first, 0x05, must come back, under the
        // upper-case code.
        e->parental_ratings = {0x05000000u | iso3166_code_parse3("rus"),
                               0x07000000u | iso3166_code_parse3("RUS")};
        e->scrambled = 1;
        e->event_id = 77;
        e->load_info = std::make_unique<source_info>();
        QString error;
        QByteArray image;
        QVERIFY2(e->make_binary(&error, true, true, true, true, &image), qPrintable(error));
        // make_binary also records the size of the image in the event's load info.
        QCOMPARE(e->load_info->image_size, uint32_t(image.size()));

        int used = 0;
        // from_binary returns a new event that the caller owns, or null; used receives the number
        // of bytes read, here the whole image.
        std::unique_ptr<tepg_event> back(tepg_event::from_binary(
            reinterpret_cast<const uint8_t*>(image.constData()), int(image.size()), &used, &error));
        QVERIFY(back);
        QCOMPARE(used, int(image.size()));
        QCOMPARE(back->parental_ratings, QList<uint32_t>({0x05000000u | iso3166_code_parse3("RUS")}));
        QCOMPARE(back->content_codes, QList<uint16_t>({0x1234, 0x2000}));
        QCOMPARE(dvb_text_decode(back->texts[0].extended_text), QString(600, QChar(u'ж')));

        // The rest of the event is unchanged and was accepted above, so the missing channel is the
        // one reason for this refusal.
        e->channel_id.clear();
        QVERIFY(!e->make_binary(&error, true, false, true, true));
        QVERIFY(error.endsWith(QStringLiteral("не задан идентификатор канала")));

        auto undefined = titled(QStringLiteral("U"));
        // Cleared here because titled() would have replaced a 0 with "rus".
        undefined->texts[0].language = 0;
        QByteArray u;
        // The image is filled in although the call fails: the undefined language is written as
        // "zxx", and the comparison with the event read back then finds different languages.
        QVERIFY(!undefined->make_binary(&error, false, false, true, true, &u));
        QVERIFY2(error.endsWith(QStringLiteral("коды языков различаются")), qPrintable(error));
        // Offset 14 is the language of the first short event, after the 12-byte head, the tag and
        // the length.
        QCOMPARE(u.mid(14, 3), QByteArray("zxx"));
    }

    // A text of the default table cannot begin with a tab or a line end, which read as a table
    // selector: neither a whole text nor a descriptor's piece of one starts with them.
    void line_ends_at_the_start_data()
    {
        QTest::addColumn<QString>("extended");
        // 249 bytes fill the first descriptor exactly, so a plain cut would put the line end at
        // the start of the second.
        QTest::newRow("line end after a full descriptor") << QString(249, u'x') + u'\n';
        QTest::newRow("line ends first") << QStringLiteral("\n\n\n") + QString(300, u'x');
        QTest::newRow("tab first, short") << QStringLiteral("\tx");
        // The line ends occupy bytes 247 to 250. Cutting at 249 lands among them, and moving the
        // cut back by a single byte still does.
        QTest::newRow("run of line ends at the cut") << QString(247, u'x') + QStringLiteral("\n\n\n\ny");
        QTest::newRow("accented, line end at the cut") << QString(248, QChar(0xE9)) + QStringLiteral("\nz");
    }
    void line_ends_at_the_start()
    {
        QFETCH(QString, extended);
        auto e = titled(QStringLiteral("T"));
        e->channel_id = QStringLiteral("one");
        e->texts[0].extended_text = EpgTest::dvb(extended);
        e->load_info = std::make_unique<source_info>();
        QString error;
        QByteArray image;
        QVERIFY2(e->make_binary(&error, false, true, true, true, &image), qPrintable(error));
        int used = 0;
        std::unique_ptr<tepg_event> back(tepg_event::from_binary(
            reinterpret_cast<const uint8_t*>(image.constData()), int(image.size()), &used, &error));
        QVERIFY(back);
        // The text must come back unchanged: line ends at the front may not be lost, and whatever
        // keeps them from being read as a selector may not show in the decoded text.
        QCOMPARE(dvb_text_decode(back->texts[0].extended_text), extended);
    }

    // EN 300 468 Annex C: 93/10/13 12:45:00 is C0 79 12 45 00, 01:45:30 is 01 45 30.
    void annex_c_head()
    {
        auto e = titled(QStringLiteral("A"));
        // 12:45 is 45900 seconds, stored as milliseconds; the duration below is 6330 and stays in
        // seconds.
        e->start = {dvbtime_date_to_day(13, 10, 1993), (12 * 3600 + 45 * 60) * 1000u};
        e->duration = 3600 + 45 * 60 + 30;
        e->event_id = 1;
        QString error;
        const QByteArray image = e->binary_image(false, true, &error);
        // In order: event id, 16-bit day 0xC079, start and duration with two decimal digits a
        // byte, and the loop length 8 with the flag bits at zero.
        QCOMPARE(image.left(12).toHex(' '), QByteArray("00 01 c0 79 12 45 00 01 45 30 00 08"));
        // Tag 4d, length 6, "rus", a title of one byte and a short text of none.
        QCOMPARE(image.mid(12), hex("4d 06 727573 01 41 00"));
    }

    // Descriptors may arrive in any order or twice; the event read from them must not depend on
    // that.
    void read_order_data()
    {
        QTest::addColumn<QByteArray>("loop");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("extended");
        // extended numbers 1 then 0: text in order 0, 1
        QTest::newRow("extended 1, 0")
            << hex("4d 06 727573 01 41 00"
                   "4e 08 11 727573 00 02 4344"
                   "4e 08 01 727573 00 02 4142")
            << "A" << "ABCD";
        // A second short event in the same language is ignored, not taken as a replacement or an
        // error.
        QTest::newRow("two short_event, first kept")
            << hex("4d 06 727573 01 41 00  4d 06 727573 01 42 00") << "A" << "";
    }
    void read_order()
    {
        QFETCH(QByteArray, loop);
        QFETCH(QString, title);
        QFETCH(QString, extended);
        QByteArray entry = hex("0001 c079124500 014530") + QByteArray(2, '\0') + loop;
        // Fills in the two length bytes left at zero above. The first row's loop is 8 + 10 + 10 =
        // 28 bytes, so they become 00 1c.
        entry[10] = char(loop.size() >> 8);
        entry[11] = char(loop.size());
        QString error;
        int used = 0;
        std::unique_ptr<tepg_event> e(tepg_event::from_binary(
            reinterpret_cast<const uint8_t*>(entry.constData()), int(entry.size()), &used, &error));
        QVERIFY2(e, qPrintable(error));
        QCOMPARE(e->texts.size(), 1);
        QCOMPARE(dvb_text_decode(e->texts[0].title), title);
        QCOMPARE(dvb_text_decode(e->texts[0].extended_text), extended);
        // Annex C: 93/10/13 12:45:00, 01:45:30
        QCOMPARE(e->start.day, 0xC079u + DVBTIME_MJD_EPOCH);
        QCOMPARE(e->start.ms, (12 * 3600 + 45 * 60) * 1000u);
        QCOMPARE(e->duration, uint32_t(3600 + 45 * 60 + 30));
    }

    void bad_entries_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("message");
        // Nine bytes, less than the fixed head of twelve.
        QTest::newRow("short") << hex("0001 c079124500 0145") << "недопустимый формат образа";
        // The digit a in the hour byte 1a is not decimal; the next row has the same fault in the
        // minutes of the duration.
        QTest::newRow("bad start") << hex("0001 c0791a4500 014530 0000") << "недопустимое время начала";
        QTest::newRow("bad duration") << hex("0001 c079124500 01a530 0000") << "недопустимая продолжительность";
        // The loop length claims one byte, and none follows the head.
        QTest::newRow("loop too long") << hex("0001 c079124500 014530 0001") << "недопустимый формат образа";
        // The descriptor announces 5 bytes, but only one is left in the loop.
        QTest::newRow("descriptor past end") << hex("0001 c079124500 014530 0003 4d0500")
                                              << "ошибка в цикле дескрипторов";
        // The descriptor fits its loop, but its title claims 5 bytes where 2 remain. The lengths
        // inside a descriptor are checked on their own.
        QTest::newRow("short_event layout") << hex("0001 c079124500 014530 0008 4d06 727573 05 41 00")
                                             << "short_event";
        QTest::newRow("content odd") << hex("0001 c079124500 014530 0003 5401 00") << "content";
        // A rating entry is four bytes, the country and the rating; here just the country is
        // present.
        QTest::newRow("rating") << hex("0001 c079124500 014530 0005 5503 525553") << "parental_rating";
        // The item list claims 5 bytes with a single one left in the descriptor.
        QTest::newRow("extended layout") << hex("0001 c079124500 014530 0008 4e06 00 727573 05 00")
                                          << "extended_event";
    }
    void bad_entries()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, message);
        QString error;
        int used = 0;
        std::unique_ptr<tepg_event> e(tepg_event::from_binary(
            reinterpret_cast<const uint8_t*>(entry.constData()), int(entry.size()), &used, &error));
        QVERIFY(!e);
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void eit_sections_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("events");
        // A complete section of 38 bytes: 14 of header, one entry of 20 and 4 of CRC. Its length
        // field 0x23 counts the 35 bytes after the first three.
        const QByteArray anchor = hex("50 f0 23 00 01 c1 00 00 00 01 00 01 00 50 00 01 c0 79 12 45 00 01"
                                      " 45 30 00 08 4d 06 72 75 73 01 41 00 1d c4 38 4d");
        QTest::newRow("anchor") << anchor << true << 0 << 1;
        QTest::newRow("empty loop") << eit_section({}) << true << 0 << 0;
        // Header and CRC alone take 18 bytes, so 17 cannot hold even an empty section.
        QTest::newRow("17 bytes") << eit_section({}).left(17) << false << int(hek_err::EPG_NO_DATA) << 0;
        QByteArray flipped = anchor;
        // Byte 20 lies in the entry and byte 37 is the last of the CRC; a changed bit in either
        // must end as a CRC error.
        flipped[20] = char(flipped[20] ^ 0x01);
        QTest::newRow("loop bit") << flipped << false << int(hek_err::EPG_BAD_CRC) << 0;
        flipped = anchor;
        flipped[37] = char(flipped[37] ^ 0x80);
        QTest::newRow("crc bit") << flipped << false << int(hek_err::EPG_BAD_CRC) << 0;
        flipped = anchor;
        // The length now says 37 bytes for a section of 38. This is reported as a bad length, so
        // that check comes before the CRC.
        flipped[2] = char(flipped[2] ^ 0x01);
        QTest::newRow("length bit") << flipped << false << int(hek_err::EPG_BAD_LENGTH) << 0;
        const QByteArray entry = anchor.mid(14, 20);
        QTest::newRow("not current") << eit_section({entry}, QStringLiteral(", cni=0")) << false
                                     << int(hek_err::EPG_NOT_CURRENT) << 0;
        // Both faults at once: the CRC error wins, so the current/next bit is not judged until the
        // section is known to be intact.
        QByteArray not_current_bad_crc = eit_section({entry}, QStringLiteral(", cni=0"));
        not_current_bad_crc[not_current_bad_crc.size() - 1] ^= 1;
        QTest::newRow("not current, bad crc") << not_current_bad_crc << false << int(hek_err::EPG_BAD_CRC) << 0;
        // The builder clears both flag bits but still writes a matching CRC, so this difference
        // alone decides: lenient parsing accepts the section, strict parsing refuses the header.
        const QByteArray byte1 = eit_section({entry}, QStringLiteral(", private=0, ssi=0"));
        QTest::newRow("byte 1 0x30 lenient") << byte1 << false << 0 << 1;
        QTest::newRow("byte 1 0x30 strict") << byte1 << true << int(hek_err::EPG_BAD_HEADER) << 0;
        QByteArray longer = entry;
        longer[11] = char(longer[11] + 1);  // claims one byte more than is left
        // The first entry is good, yet no event may be returned: a section is taken whole or not
        // at all.
        QTest::newRow("second entry too long") << eit_section({entry, longer}) << false
                                               << int(hek_err::EPG_BAD_ENTRY) << 0;
    }
    void eit_sections()
    {
        QFETCH(QByteArray, section);
        QFETCH(bool, strict);
        QFETCH(int, code);
        QFETCH(int, events);
        QVERIFY(!section.isEmpty());
        // The parser appends new events to the list, and the caller has to delete them, as the
        // loop at the end does.
        std::list<tepg_event*> list;
        epg_eit_section_header header;
        QCOMPARE(epg_eit_section_parse(reinterpret_cast<const uint8_t*>(section.constData()),
                                       int(section.size()), &header, &list, strict),
                 code);
        QCOMPARE(int(list.size()), events);
        if (code == 0)
            QCOMPARE(header.table_id, uint8_t(0x50));
        if (events)
            QCOMPARE(dvb_text_decode(list.front()->texts[0].title), QStringLiteral("A"));
        for (tepg_event* e : list)
            tepg_event_delete(e);
    }

    // Sections from libdvbpsi's generator, checked by tshark first, read back strictly.
    void libdvbpsi_sections()
    {
#ifndef HEK_EIT_GEN_DVBPSI
        QSKIP("libdvbpsi is not installed");
#else
        bool ok = false;
        const QByteArray out = TestSupport::runTool(QStringLiteral(HEK_EIT_GEN_DVBPSI), {}, &ok);
        QVERIFY(ok);
        const QList<QByteArray> lines = out.trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        // The generator prints one section as a line of hex.
        const QByteArray section = QByteArray::fromHex(lines[0]);

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("dvbpsi.ts"));
        // The section is packed into transport packets on PID 0x12, the EIT's, because tshark
        // reads a stream file and not a bare section.
        runPython(QStringLiteral("import sys; sys.path.insert(0, sys.argv[1]); import ts_build\n"
                                 "pk = ts_build.packets(0x12, [bytes.fromhex(sys.stdin.read())])\n"
                                 "pk += [ts_build.null_packet()] * 4\n"
                                 "open(sys.argv[2], 'wb').write(b''.join(pk))\n"),
                  lines[0], &ok, {QStringLiteral(HEK_SOURCE_DIR "/tests/support"), file});
        QVERIFY(ok);
        const auto fields = TestSupport::tsharkFields(file, &ok);
        QVERIFY(ok);
        // Status 1 is tshark's mark for a good CRC. Checking this first shows that the input
        // itself is well formed, so a later mismatch points to the parser.
        QCOMPARE(TestSupport::fieldValues(fields, QStringLiteral("mpeg_sect.crc.status")),
                 QStringList({QStringLiteral("1")}));
        QCOMPARE(TestSupport::fieldValues(fields, QStringLiteral("dvb_eit.evt.id")).size(), 3);

        std::list<tepg_event*> events;
        epg_eit_section_header header;
        QCOMPARE(epg_eit_section_parse(reinterpret_cast<const uint8_t*>(section.constData()),
                                       int(section.size()), &header, &events, true),
                 0);
        QCOMPARE(header.version_number, uint8_t(3));
        QCOMPARE(header.transport_stream_id, uint16_t(7));
        QStringList seen;
        for (tepg_event* e : events) {
            QStringList texts;
            // The temporary array lives to the end of the whole expression, and fromLatin1 copies
            // the letters out before that.
            for (const tepg_event_text& t : e->texts)
                texts << QStringLiteral("%1:%2/%3/%4")
                             .arg(QString::fromLatin1(iso639_code_to_chars(t.language, std::array<char, 4>().data())),
                                  dvb_text_decode(t.title), dvb_text_decode(t.short_text),
                                  dvb_text_decode(t.extended_text));
            // One line an event: id, day, start in seconds, duration, scrambled flag, texts, and
            // the number of content codes and ratings together.
            seen << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                        .arg(e->event_id)
                        .arg(e->start.day - DVBTIME_MJD_EPOCH)
                        .arg(e->start.ms / 1000)
                        .arg(e->duration)
                        .arg(e->scrambled)
                        .arg(texts.join(QLatin1Char(',')))
                        .arg(e->content_codes.size() + e->parental_ratings.size());
            tepg_event_delete(e);
        }
        // 49273 is 0xC079 again and 45900 is 12:45. The last event is at the edges: the highest
        // id, the last second of the day and the longest duration.
        QCOMPARE(seen, QStringList({"1 49273 45900 6330 0 rus:A// 0",
                                    "2 49273 49500 300 1 eng:News/Today/Long 0",
                                    "65535 49273 86399 359999 0 fra:Ci// 3"}));
#endif
    }

    // What the builder writes decodes in tshark with a good CRC and the same fields.
    void entries_decode_in_tshark()
    {
        auto a = titled(QStringLiteral("Title A"), lang("eng"));
        a->event_id = 0x1234;
        a->texts[0].short_text = EpgTest::dvb(QStringLiteral("sub"));
        // 400 bytes need two extended descriptors, 249 and 151, which is why tshark should report
        // the numbers 0 and 1, both with 1 as the last.
        a->texts[0].extended_text = EpgTest::dvb(QString(400, QChar(u'e')));
        a->content_codes = {0x1000};
        auto b = titled(QStringLiteral("Б"), lang("rus"));
        b->event_id = 2;
        b->start.ms += 3600000;
        b->duration = 359999;
        QString error;
        const QByteArray ea = a->binary_image(false, true, &error);
        const QByteArray eb = b->binary_image(false, true, &error);
        QVERIFY(!ea.isEmpty() && !eb.isEmpty());

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("eit.ts"));
        bool ok = false;
        // Each entry gets a section of its own, numbered 0 and 1 with 1 as the last section
        // number, so the two CRC results below belong to one section each.
        runPython(QStringLiteral("import sys; sys.path.insert(0, sys.argv[1]); import ts_build\n"
                                 "secs = [ts_build.eit([bytes.fromhex(h)], sn=i, lsn=1)"
                                 " for i, h in enumerate(sys.stdin.read().split())]\n"
                                 "pk = ts_build.packets(0x12, secs) + [ts_build.null_packet()] * 4\n"
                                 "open(sys.argv[2], 'wb').write(b''.join(pk))\n"),
                  ea.toHex() + ' ' + eb.toHex(), &ok,
                  {QStringLiteral(HEK_SOURCE_DIR "/tests/support"), file});
        QVERIFY(ok);
        const auto fields = TestSupport::tsharkFields(file, &ok);
        QVERIFY(ok);
        QCOMPARE(TestSupport::fieldValues(fields, QStringLiteral("mpeg_sect.crc.status")),
                 QStringList({QStringLiteral("1"), QStringLiteral("1")}));
        QCOMPARE(TestSupport::fieldValues(fields, QStringLiteral("dvb_eit.evt.id")),
                 QStringList({QStringLiteral("0x1234"), QStringLiteral("0x0002")}));
        QCOMPARE(TestSupport::fieldValues(fields, QStringLiteral("dvb_eit.evt.start_time")),
                 QStringList({QStringLiteral("Sep  7, 2011 03:00:00.000000000 UTC"),
                              QStringLiteral("Sep  7, 2011 04:00:00.000000000 UTC")}));
        // tshark shows the raw decimal-coded field: one hour is 0x010000 and 359999 seconds is
        // 0x995959.
        QCOMPARE(TestSupport::fieldValues(fields, QStringLiteral("dvb_eit.evt.duration")),
                 QStringList({QStringLiteral("0x010000"), QStringLiteral("0x995959")}));
        QCOMPARE(TestSupport::fieldValues(fields, QStringLiteral("mpeg_descr.short_evt.lang_code")),
                 QStringList({QStringLiteral("eng"), QStringLiteral("rus")}));
        const QStringList names = TestSupport::fieldValues(fields, QStringLiteral("mpeg_descr.short_evt.name"));
        QCOMPARE(names.value(0), QStringLiteral("Title A"));
        QCOMPARE(TestSupport::fieldValues(fields, QStringLiteral("mpeg_descr.ext_evt.descr_num")),
                 QStringList({QStringLiteral("0"), QStringLiteral("1")}));
        QCOMPARE(TestSupport::fieldValues(fields, QStringLiteral("mpeg_descr.ext_evt.last_descr_num")),
                 QStringList({QStringLiteral("1"), QStringLiteral("1")}));
    }
};

// The test class is declared in this .cpp, so the .moc include that follows is needed to compile
// its meta-object code.
QTEST_MAIN(TestEpgEvent)
#include "test_event.moc"
