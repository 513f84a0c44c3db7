#pragma once

#include <QString>

#include <cstdint>

// Delivery parameters as BCD words: eight digits, the first in the highest nibble; a field with
// n decimals puts a comma before its last n digits. Texts use a decimal comma and take a point
// as well; none of this depends on the C locale.

// 10^n for n in 0..7 (by repeated squaring).
double ten_power(int n);
// False when a nibble is above 9. count: the position of the highest non-zero digit (1 for the
// lowest, 0 for zero); digits[0] is the highest.
bool bcd_to_digits(uint32_t value, int* count, uint8_t digits[8]);
// Without leading zeros but with at least n + 1 digits; n outside 0..7 counts as 0. Empty for a
// value that is not BCD.
QString bcd_to_text(uint32_t value, int decimals);
// Commas read as points; 0 and *ok false for anything that is no finite number.
double text_to_double(const QString& text, bool* ok);
// Digits beyond n decimals are dropped, not rounded. Fails for n above 7, a negative or
// non-finite number, or one too large for eight digits.
uint32_t double_to_bcd(double x, int decimals, bool* ok);
// The text read exactly as a decimal (digits, one comma or point, digits; blanks around it),
// digits beyond n decimals dropped: what double_to_bcd gives, without the binary rounding that
// turns 99,99999 at one decimal into 1000. False when it does not fit eight digits.
bool decimal_text_to_bcd(const QString& text, int decimals, uint32_t* bcd);
double bcd_to_double(uint32_t value, int decimals, bool* ok);
// Fixed-point with exactly n decimals and a comma: 0.0001, 4 -> "0,0001".
QString decimal_comma_text(double x, int decimals);

// A terrestrial centre_frequency (10 Hz steps) in MHz with five decimals: 47400000 -> "474,00000".
QString dvb_t_frequency_text(uint32_t value);
// The text read exactly as a decimal (digits, one comma or point, digits; blanks around it) in
// 10 Hz steps: "8,2" -> 820000. Decimals past the fifth are dropped. False for anything else or
// a count beyond 32 bits.
bool dvb_t_frequency_parse(const QString& text, uint32_t* value);
