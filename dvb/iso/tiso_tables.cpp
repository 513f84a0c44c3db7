/*
 * Builds the country and language tables from the compiled-in rows and answers name lookups from
 * them. Each table is a function-local static that its rebuild clears and refills, so lookups made
 * before the first rebuild find nothing. The display_name functions turn their input into a packed
 * code, look it up and fall back to a translated "unknown" text. The name_by functions return a
 * reference to a record, or to one shared empty record. No lock guards the tables, so a rebuild
 * must not overlap a lookup.
 */
#include "dvb/iso/tiso_tables.h"

#include <QCoreApplication>
#include <QRecursiveMutex>

#include <cstring>

#include "core/xdvb_io_params.h"
#include "dvb/iso/iso_codes.h"
#include "dvb/iso/iso_tables_data.h"

namespace {

struct country_table
{
    QMap<uint32_t, tiso_3166> map;
    QStringList codes;
};

struct language_table
{
    QMap<uint32_t, tiso_639> map;
    QMap<uint32_t, uint32_t> by_code2;
    QStringList codes;
};

country_table& countries()
{
    static country_table t;
    return t;
}

// Created on first use and empty until tiso_639::rebuild runs. The map is keyed by main code
// alone; by_code2 leads from a two-letter code to that key, and the alt code is stored in the
// record but is no key.
language_table& languages()
{
    static language_table t;
    return t;
}

// The comparison is exact and case-sensitive, so "RU" or "ru_RU" selects English names.
bool russian_names(const QString& lang)
{
    return lang.isEmpty() || lang == QLatin1String("ru");
}

// An empty or null English text falls back to the Russian one, while an empty Russian text is
// returned as it is and makes rebuild skip the row.
QString pick_name(bool russian, const char* ru, const char* en)
{
    if (!russian && en && *en)
        return QString::fromUtf8(en);
    return QString::fromUtf8(ru);
}

// strncpy stops after three characters and fills a shorter text with zeros: "ru" becomes 'r', 'u',
// 0, 0. It writes no terminator after a three-character text, hence the explicit zero in dst[3].
void copy_text(char dst[4], const char* src)
{
    std::strncpy(dst, src ? src : "", 3);
    dst[3] = 0;
}

// What the lookups give for a code the table lacks: empty texts and zero codes, so a caller
// never takes a fallback for a real language. Never changed, so it may be shared by reference.
const tiso_639& not_found_language()
{
    static const tiso_639 record;
    return record;
}

}  // namespace

// Emptying the table first ends the life of the records handed out by reference through table().
void tiso_3166::rebuild(const QString& lang)
{
    country_table& t = countries();
    t.map.clear();
    t.codes.clear();
    const bool russian = russian_names(lang);
    for (const iso_3166_row& row : iso_3166_rows) {
        // The lengths are checked before parsing because the parse functions get only a pointer
        // and read a fixed number of characters.
        if (std::strlen(row.alpha2) != 2 || std::strlen(row.alpha3) != 3)
            continue;
        tiso_3166 r;
        r.alpha2 = iso3166_code_parse2(row.alpha2);
        r.alpha3 = iso3166_code_parse3(row.alpha3);
        r.en_name = QString::fromUtf8(row.en_name);
        r.disp_name = pick_name(russian, row.ru_name, row.en_name);
        if (!r.alpha2 || !r.alpha3 || r.en_name.isEmpty() || r.disp_name.isEmpty())
            continue;
        r.numeric = row.numeric;
        copy_text(r.alpha2_text, row.alpha2);
        copy_text(r.alpha3_text, row.alpha3);
        t.codes.append(QString::fromLatin1(row.alpha3));
        t.map.insert(r.alpha3, r);
    }
    // The list was filled in row order; sorting once at the end gives codes() its promised order.
    t.codes.sort();
}

QString tiso_3166::display_name(uint32_t code)
{
    const auto& map = countries().map;
    const auto it = map.constFind(iso3166_code_normalize(code));
    if (it == map.constEnd())
        return QCoreApplication::translate("tiso_3166", "Неизвестная");
    return it->disp_name;
}

QString tiso_3166::display_name_of_text(const QString& text)
{
    return display_name(iso3166_code_from_latin1(text));
}

QStringList tiso_3166::codes()
{
    return countries().codes;
}

const QMap<uint32_t, tiso_3166>& tiso_3166::table()
{
    return countries().map;
}

// Unlike the country table, the code list is left in row order. The two-letter and alt codes are
// optional and become 0 when their text is empty; a row is skipped only when its main code or one
// of its names is missing.
void tiso_639::rebuild(const QString& lang)
{
    language_table& t = languages();
    t.map.clear();
    t.by_code2.clear();
    t.codes.clear();
    const bool russian = russian_names(lang);
    for (const iso_639_row& row : iso_639_rows) {
        tiso_639 r;
        r.code2 = *row.code2 ? iso639_code_parse2(row.code2) : 0;
        r.code_main = iso639_code_parse3(row.main);
        r.code_alt = *row.alt ? iso639_code_parse3(row.alt) : 0;
        r.en_name = QString::fromUtf8(row.en_name);
        r.disp_name = pick_name(russian, row.ru_name, row.en_name);
        // Skipping a zero main code keeps key 0 out of the map, which name_by_alt_code relies on
        // for its "not found" case.
        if (!r.code_main || r.en_name.isEmpty() || r.disp_name.isEmpty())
            continue;
        r.numeric = row.numeric;
        copy_text(r.code2_text, row.code2);
        copy_text(r.main_text, row.main);
        copy_text(r.alt_text, row.alt);
        t.codes.append(QString::fromLatin1(row.main));
        t.map.insert(r.code_main, r);
        // the first row with a two-letter code keeps it
        if (r.code2 && !t.by_code2.contains(r.code2))
            t.by_code2.insert(r.code2, r.code_main);
    }
}

QString tiso_639::display_name(uint32_t code)
{
    const auto& map = languages().map;
    const auto it = map.constFind(iso639_code_normalize(code));
    if (it == map.constEnd())
        return QCoreApplication::translate("tiso_639", "Неизвестный");
    return it->disp_name;
}

QString tiso_639::display_name_of_text(const QString& text)
{
    return display_name(iso639_code_from_latin1(text));
}

QString tiso_639::display_name_of_chars(const char* chars)
{
    return display_name(iso639_code_pack3(chars));
}

QString tiso_639::sample_name()
{
    return display_name(iso639_code_parse3("cai"));
}

// The code is looked up as given, without the normalising that display_name does, so the caller
// must pass it in lower case. The reference points into the map and is valid until the next
// rebuild.
const tiso_639& tiso_639::name_by_code(uint32_t code, bool* found)
{
    language_table& t = languages();
    const auto it = t.map.constFind(code);
    if (found)
        *found = it != t.map.constEnd();
    return it == t.map.constEnd() ? not_found_language() : *it;
}

const tiso_639& tiso_639::name_by_text(const QString& text, bool* found)
{
    return name_by_code(iso639_code_from_qstring(text), found);
}

// A two-letter code with no entry is passed on as 0, which is never a key, so name_by_code returns
// the empty record and sets *found to false.
const tiso_639& tiso_639::name_by_alt_code(const QString& text, bool* found)
{
    const auto& by2 = languages().by_code2;
    const auto it = by2.constFind(iso639_code_from_qstring(text));
    return name_by_code(it == by2.constEnd() ? 0 : *it, found);
}

QStringList tiso_639::codes()
{
    return languages().codes;
}

const QMap<uint32_t, tiso_639>& tiso_639::table()
{
    return languages().map;
}
