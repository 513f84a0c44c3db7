#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

// One ISO 3166 country, and the country table built from the compiled-in rows. The table is
// rebuilt at start-up and on every change of the interface language, on the GUI thread; records
// taken from it do not outlive a rebuild.
struct tiso_3166
{
    QString en_name;
    QString disp_name;
    int numeric = 0;
    uint32_t alpha2 = 0;
    uint32_t alpha3 = 0;
    char alpha2_text[4] = {};
    char alpha3_text[4] = {};

    // lang "" or "ru": Russian display names; anything else: English ones.
    static void rebuild(const QString& lang);
    static QString display_name(uint32_t code);
    static QString display_name_of_text(const QString& text);
    // The alpha-3 texts, sorted.
    static QStringList codes();
    // Every record by packed alpha-3 code.
    static const QMap<uint32_t, tiso_3166>& table();
};

// One ISO 639-2 language and the language table (same lifetime rules as the countries).
struct tiso_639
{
    QString en_name;
    QString disp_name;
    int numeric = 0;
    uint32_t code2 = 0;     // ISO 639-1, 0 when none
    uint32_t code_main = 0; // ISO 639-2/B
    uint32_t code_alt = 0;  // ISO 639-2/T, 0 when none
    char code2_text[4] = {};
    char main_text[4] = {};
    char alt_text[4] = {};

    static void rebuild(const QString& lang);
    static QString display_name(uint32_t code);
    static QString display_name_of_text(const QString& text);
    static QString display_name_of_chars(const char* chars);
    // The name the language editors measure their columns with.
    static QString sample_name();
    // The record of a normalised main code; when absent, a record with empty texts and zero
    // codes, and *found false.
    static const tiso_639& name_by_code(uint32_t code, bool* found = nullptr);
    static const tiso_639& name_by_text(const QString& text, bool* found = nullptr);
    // Through the two-letter code to the main code.
    static const tiso_639& name_by_alt_code(const QString& text, bool* found = nullptr);
    // The main-code texts in table order.
    static QStringList codes();
    static const QMap<uint32_t, tiso_639>& table();
};
