/*
 * Converts between integers or bytes and their text, working only on caller buffers and allocating
 * nothing. The formatters write at most NUMBER_TEXT_SIZE bytes, while the hex text of a byte run
 * needs the size given by hex_text_size. Hex decoding is layered: one digit, then a pair, then a
 * whole run, with -1 passed up as the stop signal. Number parsing first decides whether the text
 * is decimal and only then chooses the base.
 */
#include "core/number_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int bcd_to_int(uint8_t b, bool* valid)
{
    const int hi = b >> 4;
    const int lo = b & 0x0F;
    // Each nibble must be a decimal digit: 0x59 gives 59, while 0x5A is refused for its low
    // nibble.
    if (hi > 9 || lo > 9) {
        if (valid)
            *valid = false;
        return 0;
    }
    if (valid)
        *valid = true;
    return hi * 10 + lo;
}

uint8_t int_to_bcd(unsigned v, bool* valid)
{
    if (v >= 100) {
        if (valid)
            *valid = false;
        return 0;
    }
    // The shift binds tighter than the OR, so 42 becomes 4 << 4 | 2, which is 0x42.
    return uint8_t((v / 10) << 4 | (v % 10));
}

char* fmt_dotted(uint32_t v, char* buf, char sep)
{
    if (!buf)
        return nullptr;
    const int b3 = int(v >> 24), b2 = int((v >> 16) & 0xFF), b1 = int((v >> 8) & 0xFF),
              b0 = int(v & 0xFF);
    if (v < 0x1000000u)
        snprintf(buf, NUMBER_TEXT_SIZE, "%i%c%i%c%i", b2, sep, b1, sep, b0);
    else
        snprintf(buf, NUMBER_TEXT_SIZE, "%i%c%i%c%i%c%i", b3, sep, b2, sep, b1, sep, b0);
    return buf;
}

char* fmt_hex(uint32_t v, char* buf)
{
    if (buf)
        snprintf(buf, NUMBER_TEXT_SIZE, "0x%X", unsigned(v));
    return buf;
}

char* fmt_hex8(uint32_t v, char* buf)
{
    if (buf)
        snprintf(buf, NUMBER_TEXT_SIZE, "0x%02X", unsigned(v & 0xFF));
    return buf;
}

char* fmt_hex16(uint32_t v, char* buf)
{
    if (buf)
        snprintf(buf, NUMBER_TEXT_SIZE, "0x%04X", unsigned(v & 0xFFFF));
    return buf;
}

char* fmt_hex32(uint32_t v, char* buf)
{
    if (buf)
        snprintf(buf, NUMBER_TEXT_SIZE, "0x%08X", unsigned(v));
    return buf;
}

char* fmt_int(int32_t v, char* buf)
{
    if (buf)
        snprintf(buf, NUMBER_TEXT_SIZE, "%i", int(v));
    return buf;
}

int hex_digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int hex_byte_value(const char* text)
{
    if (!text)
        return -1;
    const int hi = hex_digit_value(text[0]);
    if (hi < 0)
        return -1;  // also stops at a NUL before the second character is read
    const int lo = hex_digit_value(text[1]);
    if (lo < 0)
        return -1;
    return hi << 4 | lo;
}

size_t hex_text_size(size_t count)
{
    // Two characters for "0x", one for the NUL: 4 bytes need 11. No bytes still need 1, for the
    // empty text.
    return count ? 2 * count + 3 : 1;
}

char* bytes_to_hex_text(const void* bytes, size_t count, char* buf)
{
    static const char digits[] = "0123456789ABCDEF";
    // A given buffer is left as an empty text even though nullptr is returned, so it can still be
    // printed.
    if (!bytes || !buf || !count) {
        if (buf)
            buf[0] = '\0';
        return nullptr;
    }
    const auto* p = static_cast<const uint8_t*>(bytes);
    char* out = buf;
    *out++ = '0';
    *out++ = 'x';
    for (size_t i = 0; i < count; ++i) {
        *out++ = digits[p[i] >> 4];
        *out++ = digits[p[i] & 0x0F];
    }
    *out = '\0';
    return buf;
}

size_t hex_text_to_bytes(const char* text, void* buf, size_t max)
{
    if (!text || !buf || !max)
        return 0;
    auto* out = static_cast<uint8_t*>(buf);
    const int first = hex_digit_value(text[0]);
    if (first < 0)
        return 0;
    size_t n = 0;
    const char second = text[1];
    const char* p;
    // The second character tells the two forms apart. Reading it is within the text because the
    // first was a digit, not the NUL. In the unprefixed form these two characters are already the
    // first byte.
    if (second == 'x' || second == 'X') {
        if (text[0] != '0')
            return 0;
        p = text + 2;
    } else {
        const int lo = hex_digit_value(second);
        if (lo < 0)
            return 0;  // the end of the text or a non-digit
        out[n++] = uint8_t(first << 4 | lo);
        p = text + 2;
    }
    // Stops at a full buffer or the first incomplete pair, keeping what was decoded: "ABC" stores
    // 0xAB and drops the lone C.
    while (n < max) {
        const int v = hex_byte_value(p);
        if (v < 0)
            break;
        out[n++] = uint8_t(v);
        p += 2;
    }
    return n;
}

bool is_decimal_text(const char* text)
{
    if (!text)
        return true;
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        // Only the characters are checked, not their order, so "1-2" counts as decimal and
        // parse_dec_or_hex reads it as 1.
        if (!((c >= '0' && c <= '9') || c == ' ' || c == '\t' || c == '-'))
            return false;
    }
    return true;
}

int32_t parse_dec_or_hex(const char* text)
{
    if (!text)
        return 0;
    // Digits alone are always decimal: "10" is ten, "0x10" is sixteen. "4294967295" wraps to -1.
    if (is_decimal_text(text))
        return int32_t(uint32_t(strtoll(text, nullptr, 10)));  // wraps like the hex form
    if (!*text)
        return 0;
    char* end = nullptr;
    // Base 16 takes the digits with or without "0x". The end pointer must reach the NUL, so "7f"
    // gives 127 and "7fz" gives 0.
    const unsigned long long v = strtoull(text, &end, 16);
    if (!end || *end)
        return 0;
    return int32_t(uint32_t(v));
}

int32_t parse_int_text(const char* text)
{
    return text ? parse_dec_or_hex(text) : 0;
}

int utf8_char_count(const char* text)
{
    if (!text)
        return -1;
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    int count = 0;
    while (*p) {
        const uint8_t b = *p;
        int follow;
        // The lead byte's high bits give the number of continuation bytes, including the old five-
        // and six-byte forms. Bytes 61 C3 A9 count as two characters; code point values are not
        // checked.
        if (b < 0x80)
            follow = 0;
        else if ((b & 0xE0) == 0xC0)
            follow = 1;
        else if ((b & 0xF0) == 0xE0)
            follow = 2;
        else if ((b & 0xF8) == 0xF0)
            follow = 3;
        else if ((b & 0xFC) == 0xF8)
            follow = 4;
        else if ((b & 0xFE) == 0xFC)
            follow = 5;
        else
            return count;  // cannot begin a character
        ++p;
        for (int i = 0; i < follow; ++i, ++p)
            if ((*p & 0xC0) != 0x80)
                return -1;  // a NUL here fails the test too, so the walk never passes the end
        ++count;
    }
    return count;
}
