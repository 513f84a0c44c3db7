/*
 * Checks the country and language codes: how text and bytes become packed codes and back, what the
 * source rows contain, and what the tables built from them return. The tables are shared by the
 * process and carry display names in the language of the last rebuild. initTestCase builds them
 * with the default language, and the slot that switches languages restores it at the end, because
 * later slots expect Russian names. The last slot compares the source rows with Debian's lists.
 */
#include <QtTest>

#include <QRecursiveMutex>

#include "core/xdvb_io_params.h"
#include "dvb/iso/iso_codes.h"
#include "dvb/iso/iso_tables_data.h"
#include "dvb/iso/tiso_tables.h"
#include "support/pyrun.h"

namespace {

// Puts the first letter in the highest used byte: "rus" gives 0x727573 and "ru" gives 0x7275, with
// the third byte zero. It holds four characters at most, since a fifth would shift the first one
// out.
uint32_t pack(const char* s)
{
    uint32_t c = 0;
    for (; *s; ++s)
        c = (c << 8) | uint8_t(*s);
    return c;
}

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

}  // namespace

class TestIsoTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // An empty language selects the default, whose names are Russian.
        tiso_3166::rebuild(QString());
        tiso_639::rebuild(QString());
    }

    void from_text_data()
    {
        // One text is read as both kinds of code: language codes come out in lower case, country
        // codes in upper case.
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("lang");
        QTest::addColumn<uint>("country");
        QTest::newRow("blanks around") << u(" RUS ") << pack("rus") << pack("RUS");
        QTest::newRow("two letters") << u(" ru") << pack("ru") << pack("RU");
        // Only two or three characters left after trimming make a code, and other lengths give 0.
        QTest::newRow("four letters") << u("russ") << 0u << 0u;
        QTest::newRow("one letter") << u("r") << 0u << 0u;
        // A character that is not a Latin letter becomes a question mark in its place, so the code
        // keeps its length.
        QTest::newRow("digit and Cyrillic") << u("e1Ж") << pack("e??") << pack("E??");
    }
    void from_text()
    {
        QFETCH(QString, text);
        QFETCH(uint, lang);
        QFETCH(uint, country);
        QCOMPARE(uint(iso639_code_from_qstring(text)), lang);
        QCOMPARE(uint(iso3166_code_from_qstring(text)), country);
    }

    void conversions()
    {
        QCOMPARE(iso3166_code_normalize(pack("u1a")), pack("U?A"));
        // The byte above the three letters is passed through unchanged.
        QCOMPARE(iso639_code_normalize(0x7F000000u | pack("ENG")), 0x7F000000u | pack("eng"));
        QCOMPARE(iso639_code_normalize(pack("EN")), pack("en"));
        QCOMPARE(iso639_code_normalize(0), 0u);
        // Three characters and the terminating zero.
        char buf[4];
        // A two-letter code has a zero in the highest of its three bytes, and this conversion
        // prints that byte as a question mark.
        QCOMPARE(QByteArray(iso_code_to_chars3(pack("de"), buf)), QByteArray("?de"));
        QCOMPARE(QByteArray(iso_code_to_chars3(pack("a\x01z"), buf)), QByteArray("a?z"));
        QCOMPARE(QByteArray(iso639_code_to_chars(pack("DEU"), buf)), QByteArray("deu"));
        // Unlike iso_code_to_chars3, this one prints a two-letter code without a filler.
        QCOMPARE(QByteArray(iso3166_code_to_chars(pack("ua"), buf)), QByteArray("UA"));
        QCOMPARE(iso3166_code_to_qstring(pack("r2s")), u("R?S"));
        QCOMPARE(iso639_code_parse2("EN"), pack("en"));
        QCOMPARE(iso3166_code_parse3("ru-"), pack("RU?"));
        QCOMPARE(iso639_code_parse3(nullptr), 0u);
        // pack3 masks to 7 bits and only changes case
        QCOMPARE(iso639_code_pack3("E\xe1" "1"), pack("ea1"));
        QCOMPARE(iso3166_code_pack3(nullptr), 0u);
        QCOMPARE(iso639_code_from_latin1(u("Eng")), pack("eng"));
        // Blanks count as characters here, whereas iso639_code_from_qstring trims them. With
        // exactly three characters needed, " en" is taken as it is and "en" gives 0.
        QCOMPARE(iso639_code_from_latin1(u(" en")), pack(" en"));
        QCOMPARE(iso639_code_from_latin1(u("en")), 0u);
        const uint8_t bytes[3] = {'e', 0x00, 'g'};
        QCOMPARE(iso_code_bytes_to_qstring(bytes), u("e?g"));
        QCOMPARE(iso_code_bytes_to_qstring(nullptr), QString());
    }

    void source_rows()
    {
        QCOMPARE(iso_3166_row_count, 244);
        QCOMPARE(QByteArray(iso_3166_rows[0].alpha3), QByteArray("AFG"));
        QCOMPARE(QByteArray(iso_3166_rows[243].alpha3), QByteArray("ZMB"));
        int shn = -1;
        for (int i = 0; i < iso_3166_row_count; ++i) {
            if (QByteArray(iso_3166_rows[i].alpha3) == "SHN")
                shn = i;
            // The rows go up by number, except that SDN may stand out of line. Both comparisons
            // that touch it are skipped, the one with the row before and the one with the row
            // after.
            if (i > 0 && QByteArray(iso_3166_rows[i].alpha3) != "SDN" &&
                QByteArray(iso_3166_rows[i - 1].alpha3) != "SDN")
                QVERIFY2(iso_3166_rows[i - 1].numeric < iso_3166_rows[i].numeric,
                         iso_3166_rows[i].alpha3);
        }
        // Also guards the indexes below, which count on from this row.
        QVERIFY(shn > 0);
        const iso_3166_row& kn = iso_3166_rows[shn + 1];
        QCOMPARE(QByteArray(kn.alpha3), QByteArray("KNA"));
        QCOMPARE(QByteArray(kn.alpha2), QByteArray("KN"));
        QCOMPARE(kn.numeric, 659);
        QCOMPARE(u(kn.ru_name), u("Сент-Китс и Невис"));
        QCOMPARE(QByteArray(iso_3166_rows[shn + 2].alpha3), QByteArray("AIA"));
        QCOMPARE(iso_639_row_count, 539);
        // Strictly ascending, so a code that occurs twice fails as well.
        for (int i = 1; i < iso_639_row_count; ++i)
            QVERIFY(QByteArray(iso_639_rows[i - 1].main) < QByteArray(iso_639_rows[i].main));
    }

    void names_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("rus");
        QTest::addColumn<QString>("ger");
        // Only the default and "ru" give Russian names. Any other language tried here, Ukrainian
        // included, gets the English ones.
        QTest::newRow("default") << QString() << u("Россия") << u("Немецкий");
        QTest::newRow("ru") << u("ru") << u("Россия") << u("Немецкий");
        QTest::newRow("uk") << u("uk") << u("Russian Federation") << u("German");
        QTest::newRow("en") << u("en") << u("Russian Federation") << u("German");
    }
    void names()
    {
        QFETCH(QString, lang);
        QFETCH(QString, rus);
        QFETCH(QString, ger);
        tiso_3166::rebuild(lang);
        tiso_639::rebuild(lang);
        // The code is given in the case that the table does not use, so the lookup has to
        // normalize it first.
        QCOMPARE(tiso_3166::display_name(pack("rus")), rus);
        QCOMPARE(tiso_3166::display_name_of_text(u("RUS")), rus);
        QCOMPARE(tiso_639::display_name(pack("GER")), ger);
        QCOMPARE(tiso_639::display_name_of_chars("ger"), ger);
        // every record is replaced, the English name stays
        for (const tiso_3166& c : tiso_3166::table())
            QCOMPARE(c.disp_name == c.en_name, !lang.isEmpty() && lang != u("ru"));
        QCOMPARE(tiso_3166::table().value(pack("RUS")).en_name, u("Russian Federation"));
        // Back to the default names, on which the slots after this one depend.
        tiso_3166::rebuild(QString());
        tiso_639::rebuild(QString());
    }

    void lookups()
    {
        // As many entries as source rows, so no two rows share a key.
        QCOMPARE(tiso_3166::table().size(), 244);
        QCOMPARE(tiso_3166::codes().size(), 244);
        QStringList sorted = tiso_3166::codes();
        sorted.sort();
        QCOMPARE(tiso_3166::codes(), sorted);
        QCOMPARE(tiso_639::codes().size(), 539);
        QCOMPARE(tiso_639::codes().first(), u("aar"));
        QCOMPARE(tiso_639::codes().last(), u("zza"));
        const tiso_3166 sun = tiso_3166::table().value(pack("SUN"));
        QCOMPARE(sun.disp_name, u("Советский Союз"));
        QCOMPARE(sun.numeric, 810);
        QCOMPARE(QByteArray(sun.alpha2_text), QByteArray("SU"));
        // display_name answers an unknown code with a word to show, different for countries and
        // languages. The record lookups return an empty name instead, as unknown_language checks.
        QCOMPARE(tiso_3166::display_name(pack("XYZ")), u("Неизвестная"));
        QCOMPARE(tiso_639::display_name(pack("xyz")), u("Неизвестный"));

        bool found = false;
        // The German rows deu and ger both carry the two-letter code de. The lookup by that code
        // gives the deu row.
        const tiso_639& de = tiso_639::name_by_alt_code(u("de"), &found);
        QVERIFY(found);
        QCOMPARE(de.code_main, pack("deu"));
        QCOMPARE(de.en_name, u("German"));
        // The ger row is a record of its own, with its own number, and points to deu through
        // code_alt.
        const tiso_639& ger = tiso_639::name_by_text(u(" ger"), &found);
        QVERIFY(found);
        QCOMPARE(ger.code_alt, pack("deu"));
        QCOMPARE(ger.numeric, 481);
        QCOMPARE(QByteArray(ger.code2_text), QByteArray("de"));
        const tiso_639& rus = tiso_639::name_by_code(pack("rus"), &found);
        QVERIFY(found);
        QCOMPARE(rus.numeric, 570);
        QCOMPARE(rus.disp_name, u("Русский"));
        QCOMPARE(tiso_639::sample_name(), tiso_639::display_name(pack("cai")));
        QVERIFY(!tiso_639::sample_name().isEmpty());
    }

    // An unknown code gives the empty not-found record, never a real language's row.
    void unknown_language_data()
    {
        QTest::addColumn<int>("lookup");  // 0 by code, 1 by text, 2 by two-letter code
        QTest::addColumn<QString>("code");
        QTest::newRow("code qqq") << 0 << u("qqq");
        QTest::newRow("code 0") << 0 << QString();
        QTest::newRow("text qqq") << 1 << u("qqq");
        QTest::newRow("text xx") << 1 << u("xx");
        QTest::newRow("text empty") << 1 << QString();
        QTest::newRow("alt qq") << 2 << u("qq");
    }

    void unknown_language()
    {
        QFETCH(int, lookup);
        QFETCH(QString, code);
        // Starts as true, so the lookup itself has to clear it.
        bool found = true;
        // An empty code in a by-code row stands for the number 0. The temporary Latin-1 copy lives
        // until the end of the full expression, so the pointer given to pack stays valid during
        // the call.
        const tiso_639& none = lookup == 0   ? tiso_639::name_by_code(code.isEmpty() ? 0 : pack(code.toLatin1().constData()), &found)
                               : lookup == 1 ? tiso_639::name_by_text(code, &found)
                                             : tiso_639::name_by_alt_code(code, &found);
        QVERIFY(!found);
        QVERIFY(none.en_name.isEmpty());
        QVERIFY(none.disp_name.isEmpty());
        QCOMPARE(none.numeric, 0);
        QCOMPARE(none.code2, 0u);
        QCOMPARE(none.code_main, 0u);
        QCOMPARE(none.code_alt, 0u);
        QCOMPARE(QByteArray(none.code2_text), QByteArray());
        QCOMPARE(QByteArray(none.main_text), QByteArray());
        QCOMPARE(QByteArray(none.alt_text), QByteArray());
        // the table's own "zxx" row is still a language like any other
        QVERIFY(tiso_639::name_by_text(u("zxx"), &found).code_main == pack("zxx"));
        QVERIFY(found);
    }

    // Debian's iso-codes, read by Python: codes and numbers of every country row, names and T
    // codes of every language row the current ISO 639-2 list knows.
    void against_iso_codes()
    {
        bool ok = false;
        // Prints a line "C alpha3 alpha2 number" for each country and "L code T-code name" for
        // each language code. A language with two codes gets two lines: German is printed under
        // ger and under deu, both with deu as T code.
        const QByteArray out = TestSupport::runPython(
            "import json, sys\n"
            "sys.stdout.reconfigure(encoding='utf-8')\n"
            "d = '/usr/share/iso-codes/json/'\n"
            "for f, k in (('iso_3166-3.json', '3166-3'), ('iso_3166-1.json', '3166-1')):\n"
            "    for e in json.load(open(d + f))[k]:\n"
            "        print('C', e['alpha_3'], e['alpha_2'], int(e.get('numeric', 0)))\n"
            "for e in json.load(open(d + 'iso_639-2.json'))['639-2']:\n"
            "    name = e['name'].split('; ')[0]\n"
            "    for code in {e['alpha_3'], e.get('bibliographic', e['alpha_3'])}:\n"
            "        print('L', code, e['alpha_3'], name)\n",
            {}, &ok);
        QVERIFY(ok);
        QHash<QByteArray, QList<QByteArray>> countries, langs;
        for (const QByteArray& line : out.split('\n')) {
            // Names with blanks fall apart here and are joined again below, where the language
            // rows are compared.
            const QList<QByteArray> f = line.split(' ');
            // Drops the empty piece behind the last line end.
            if (f.size() < 4)
                continue;
            // current codes are read last and win over withdrawn ones of the same alpha-3
            (f[0] == "C" ? countries : langs).insert(f[1], f.mid(2));
        }
        for (const iso_3166_row& row : iso_3166_rows) {
            const QList<QByteArray> ref = countries.value(row.alpha3);
            QVERIFY2(!ref.isEmpty(), row.alpha3);
            QCOMPARE(QByteArray(row.alpha2), ref[0]);
            // SDN keeps 736 in our rows, so its number is checked against that and not against
            // Debian's list.
            if (QByteArray(row.alpha3) == "SDN")
                QCOMPARE(row.numeric, 736);
            else
                QCOMPARE(row.numeric, ref[1].toInt());
        }
        int known = 0;
        for (const iso_639_row& row : iso_639_rows) {
            const QList<QByteArray> ref = langs.value(row.main);
            // Codes that the current list lacks have nothing to be compared with.
            if (ref.isEmpty())
                continue;
            ++known;
            // The first element is the T code, and the words of the name follow it.
            const QByteArray name = ref.mid(1).join(' ');
            if (QByteArray(row.main) != "zxx")  // our name is the short one
                QCOMPARE(QByteArray(row.en_name), name);
            if (QByteArray(row.main) != "roa")
                QCOMPARE(QByteArray(row.alt), ref[0]);
        }
        // Keeps the skip above from hiding a broken comparison: of the 539 rows at most 68 may go
        // unmatched.
        QVERIFY(known > 470);
    }
};

QTEST_MAIN(TestIsoTables)
#include "test_iso_tables.moc"
