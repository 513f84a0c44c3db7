#pragma once

#include <cstddef>
#include <cstdint>

// BCD bytes: tens digit in the high nibble, units digit in the low nibble.
// A nibble above 9 clears *valid (when given) and gives 0; otherwise *valid is set.
int bcd_to_int(uint8_t b, bool* valid = nullptr);
// 0..99 give their BCD byte with *valid untouched; 100 and above clear *valid and give 0.
uint8_t int_to_bcd(unsigned v, bool* valid = nullptr);

// Number text into caller buffers. Each returns buf, or nullptr when buf is missing.
// NUMBER_TEXT_SIZE holds any of them ("255.255.255.255", "0xFFFFFFFF", "-2147483648").
constexpr size_t NUMBER_TEXT_SIZE = 16;

char* fmt_dotted(uint32_t v, char* buf, char sep);
char* fmt_hex(uint32_t v, char* buf);
char* fmt_hex8(uint32_t v, char* buf);
char* fmt_hex16(uint32_t v, char* buf);
char* fmt_hex32(uint32_t v, char* buf);
char* fmt_int(int32_t v, char* buf);

// 0..15 for 0-9, a-f, A-F; -1 otherwise.
int hex_digit_value(char c);
// The byte of the first two characters as hexadecimal digits; -1 when either is no digit.
int hex_byte_value(const char* text);
// Room for "0x", two digits a byte and the NUL (1 for no bytes).
size_t hex_text_size(size_t count);
// "0x" + upper-case digits; nullptr when an argument is missing or count is 0.
char* bytes_to_hex_text(const void* bytes, size_t count, char* buf);
// Decodes "0x0A0B" or "0A0B" into at most max bytes; returns the number of bytes stored.
size_t hex_text_to_bytes(const char* text, void* buf, size_t max);

// True when every character is a digit, blank, tab or minus; missing or empty counts too.
bool is_decimal_text(const char* text);
// Decimal text as decimal, anything else as a whole hexadecimal number ("7f", "0x7F"); a hex
// text with trailing rubbish gives 0. The result is taken as a 32-bit integer.
int32_t parse_dec_or_hex(const char* text);
int32_t parse_int_text(const char* text);

// Characters of a NUL-terminated UTF-8 text; -1 for a missing text or a lead byte whose
// continuation bytes are missing. A stray byte (10xxxxxx, FE, FF) ends the count there.
int utf8_char_count(const char* text);
