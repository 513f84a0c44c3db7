/*
 * Converts language and country codes between text and a packed integer, with the first letter in
 * the highest used byte: "rus" is 0x727573 and "ru" is 0x7275. The iso639 functions produce lower
 * case and the iso3166 ones upper case, through shared helpers that take the case as a flag. The
 * parse and QString routes replace non-letters with a question mark, while the pack3 and Latin-1
 * routes keep them. Zero is the answer for unusable input.
 */
#include "dvb/iso/iso_codes.h"

namespace {

bool is_letter(unsigned c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

unsigned to_case(unsigned c, bool upper)
{
    if (upper && c >= 'a' && c <= 'z')
        return c - 'a' + 'A';
    if (!upper && c >= 'A' && c <= 'Z')
        return c - 'A' + 'a';
    return c;
}

unsigned letter_or_mark(unsigned c, bool upper)
{
    return is_letter(c) ? to_case(c, upper) : unsigned('?');
}

uint32_t normalize(uint32_t code, bool upper)
{
    // Zero stays zero; otherwise it would become two question marks.
    if (code == 0)
        return 0;
    // A non-zero third byte marks a three-letter code. The top byte is carried over unchanged.
    const int n = (code & 0xFF0000) ? 3 : 2;
    uint32_t out = code & 0xFF000000u;
    for (int i = 0; i < n; ++i) {
        const int shift = 8 * i;
        // In lower case 0x525553 becomes 0x727573, and 0x723173, with a digit in the middle,
        // becomes 0x723F73.
        out |= uint32_t(letter_or_mark((code >> shift) & 0xFF, upper)) << shift;
    }
    return out;
}

uint32_t from_chars(const unsigned* chars, int n, bool upper)
{
    uint32_t code = 0;
    // Non-letters are replaced before shifting, because a UTF-16 unit above 0xFF would spill into
    // the neighbouring letter. It also keeps the first byte non-zero, so normalize still sees
    // three characters.
    for (int i = 0; i < n; ++i)
        code = (code << 8) | (is_letter(chars[i]) ? chars[i] : unsigned('?'));
    return normalize(code, upper);
}

uint32_t from_qstring(const QString& text, bool upper)
{
    const QString t = text.trimmed();
    // The size test also keeps the loop inside the three-element array.
    if (t.size() != 2 && t.size() != 3)
        return 0;
    unsigned chars[3];
    for (int i = 0; i < t.size(); ++i)
        chars[i] = t.at(i).unicode();
    return from_chars(chars, int(t.size()), upper);
}

uint32_t parse(const char* p, int n, bool upper)
{
    if (!p)
        return 0;
    unsigned chars[3];
    // Exactly n bytes are read with no look for a terminator, so the caller must supply that many.
    for (int i = 0; i < n; ++i)
        chars[i] = static_cast<unsigned char>(p[i]);
    return from_chars(chars, n, upper);
}

uint32_t pack3(const char* p, bool upper)
{
    if (!p)
        return 0;
    uint32_t code = 0;
    // Only the low seven bits are kept and non-letters survive: "r1s" packs to 0x723173, where
    // parse gives 0x723F73.
    for (int i = 0; i < 3; ++i)
        code = (code << 8) | to_case(static_cast<unsigned char>(p[i]) & 0x7F, upper);
    return code;
}

uint32_t from_latin1(const QString& text, bool upper)
{
    // Nothing is trimmed here, so surrounding spaces count towards the three characters.
    if (text.size() != 3)
        return 0;
    const QByteArray bytes = text.toLatin1();
    if (bytes.size() != 3)
        return 0;
    return pack3(bytes.constData(), upper);
}

char* to_chars(uint32_t code, char buf[4], bool upper)
{
    const int n = (code & 0xFF0000) ? 3 : 2;
    for (int i = 0; i < n; ++i)
        buf[i] = char(letter_or_mark((code >> (8 * (n - 1 - i))) & 0xFF, upper));
    buf[n] = 0;
    return buf;
}

}  // namespace

uint32_t iso639_code_normalize(uint32_t code) { return normalize(code, false); }
uint32_t iso3166_code_normalize(uint32_t code) { return normalize(code, true); }
uint32_t iso639_code_from_qstring(const QString& text) { return from_qstring(text, false); }
uint32_t iso3166_code_from_qstring(const QString& text) { return from_qstring(text, true); }
uint32_t iso639_code_parse2(const char* chars) { return parse(chars, 2, false); }
uint32_t iso3166_code_parse2(const char* chars) { return parse(chars, 2, true); }
uint32_t iso639_code_parse3(const char* chars) { return parse(chars, 3, false); }
uint32_t iso3166_code_parse3(const char* chars) { return parse(chars, 3, true); }
uint32_t iso639_code_pack3(const char* chars) { return pack3(chars, false); }
uint32_t iso3166_code_pack3(const char* chars) { return pack3(chars, true); }
uint32_t iso639_code_from_latin1(const QString& text) { return from_latin1(text, false); }
uint32_t iso3166_code_from_latin1(const QString& text) { return from_latin1(text, true); }
char* iso639_code_to_chars(uint32_t code, char buf[4]) { return to_chars(code, buf, false); }
char* iso3166_code_to_chars(uint32_t code, char buf[4]) { return to_chars(code, buf, true); }

QString iso639_code_to_qstring(uint32_t code)
{
    char buf[4];
    return QString::fromLatin1(iso639_code_to_chars(code, buf));
}

QString iso3166_code_to_qstring(uint32_t code)
{
    char buf[4];
    return QString::fromLatin1(iso3166_code_to_chars(code, buf));
}

char* iso_code_to_chars3(uint32_t code, char buf[4])
{
    for (int i = 0; i < 3; ++i) {
        const unsigned c = (code >> (8 * (2 - i))) & 0xFF;
        // Printable ASCII passes with its case unchanged, and three characters are always written:
        // 0x7275 gives "?ru".
        buf[i] = c >= 0x20 && c < 0x7F ? char(c) : '?';
    }
    buf[3] = 0;
    return buf;
}

QString iso_code_to_qstring(uint32_t code)
{
    char buf[4];
    return QString::fromLatin1(iso_code_to_chars3(code, buf));
}

QString iso_code_bytes_to_qstring(const uint8_t* bytes)
{
    if (!bytes)
        return {};
    return iso_code_to_qstring(uint32_t(bytes[0]) << 16 | uint32_t(bytes[1]) << 8 | bytes[2]);
}
