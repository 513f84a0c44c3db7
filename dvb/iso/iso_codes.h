#pragma once

#include <QString>

#include <cstdint>

// Packed ISO codes: three letters in bits 23..16, 15..8 and 7..0, the first highest; a two-letter
// code has bits 23..16 zero. Bits 31..24 ride along unchanged. 0 is no code. Language codes are
// kept lower-case, country codes upper-case; a position that is not a letter holds '?'.

uint32_t iso639_code_normalize(uint32_t code);
uint32_t iso3166_code_normalize(uint32_t code);
// The trimmed text must have 2 or 3 characters, else 0.
uint32_t iso639_code_from_qstring(const QString& text);
uint32_t iso3166_code_from_qstring(const QString& text);
uint32_t iso639_code_parse2(const char* chars);
uint32_t iso3166_code_parse2(const char* chars);
uint32_t iso639_code_parse3(const char* chars);
uint32_t iso3166_code_parse3(const char* chars);
// Each character masked to 7 bits and brought to the table's case, without further checks.
uint32_t iso639_code_pack3(const char* chars);
uint32_t iso3166_code_pack3(const char* chars);
// Exactly three characters, else 0.
uint32_t iso639_code_from_latin1(const QString& text);
uint32_t iso3166_code_from_latin1(const QString& text);
// 2 or 3 characters in the table's case and a terminator.
char* iso639_code_to_chars(uint32_t code, char buf[4]);
char* iso3166_code_to_chars(uint32_t code, char buf[4]);
QString iso639_code_to_qstring(uint32_t code);
QString iso3166_code_to_qstring(uint32_t code);
// Always three characters from the three low bytes, '?' for a non-printable byte, case kept.
char* iso_code_to_chars3(uint32_t code, char buf[4]);
QString iso_code_to_qstring(uint32_t code);
// Three bytes as they stand in a descriptor payload; empty for null.
QString iso_code_bytes_to_qstring(const uint8_t* bytes);
