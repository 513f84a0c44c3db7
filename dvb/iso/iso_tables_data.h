#pragma once

// The compiled-in source rows of the country and language tables (made by
// scripts/gen_iso_tables.py).
struct iso_3166_row
{
    const char* alpha2;
    const char* alpha3;
    int numeric;
    const char* ru_name;
    const char* en_name;
};

struct iso_639_row
{
    const char* code2;  // ISO 639-1, "" when none
    const char* main;   // ISO 639-2/B
    const char* alt;    // ISO 639-2/T, "" when none
    int numeric;        // 0 when none
    const char* ru_name;
    const char* en_name;
};

constexpr int iso_3166_row_count = 244;
constexpr int iso_639_row_count = 539;
extern const iso_3166_row iso_3166_rows[iso_3166_row_count];
extern const iso_639_row iso_639_rows[iso_639_row_count];
