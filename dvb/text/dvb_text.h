#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Ids of the code pages of DVB text; a plain 8859 part has its part number.
constexpr int dvb_cp_id_6937 = 0;
constexpr int dvb_cp_id_utf16 = 0xFF00;
constexpr int dvb_cp_id_utf8 = 0xFF01;
// Passed in where an id is asked for: the first code page in list order that takes the text.
constexpr int dvb_cp_id_auto = 0xFFFF;

// One character table of DVB text (the selector byte scheme of EN 300 468 Annex A).
// The objects are made once at start-up, never changed, and may be used from any thread.
class tdvb_cp
{
public:
    virtual QString name() const = 0;
    virtual int id() const = 0;
    // The bytes that select this table at the start of a DVB string; may be empty.
    virtual QByteArray selector_bytes() const = 0;
    // Encodes UTF-16 text without selector bytes. On failure *fail_pos is the index of the first
    // character without a byte form and *fail_char that character (a whole code point); out holds
    // what was written before it.
    virtual bool encode(const QChar* chars, int count, int* fail_pos, char32_t* fail_char,
                        QByteArray* out) const = 0;
    // Decodes bytes that carry no selector bytes.
    virtual QString decode(const uint8_t* bytes, int count) const = 0;
    // False when encode() fails on the character wherever it stands (after plain ASCII at
    // least); true when it may take it.
    virtual bool takes(char16_t) const { return true; }
    virtual ~tdvb_cp() = default;

    // encode(), with the selector bytes in front of a successful result.
    bool encode_with_selector(const QChar* chars, int count, int* fail_pos, char32_t* fail_char,
                              QByteArray* out) const;
};

// A table code page: ISO/IEC 6937 and the ISO/IEC 8859 parts. Bytes below 0xA0 are ASCII (the
// printable ones, TAB, LF and CR) or controls; the upper half comes from a table of 96 characters.
class tstd_dvb_cp : public tdvb_cp
{
public:
    int id() const override { return m_id; }
    bool encode(const QChar* chars, int count, int* fail_pos, char32_t* fail_char,
                QByteArray* out) const override;
    QString decode(const uint8_t* bytes, int count) const override;
    bool takes(char16_t c) const override;

    // The byte itself for 0x09, 0x0A, 0x0D and 0x20..0x7E, else the table's character, else 0.
    char16_t byte_to_unicode(uint8_t byte) const { return m_byte_map[byte]; }
    // 0x80..0x9F: EN 300 468's control codes, dropped when decoding.
    bool is_control_byte(uint8_t byte) const { return byte >= 0x80 && byte <= 0x9F; }

protected:
    // table: characters of 0xA0..0xFF; 0 (and, with space_unassigned, U+0020) is no character.
    // The non-spacing diacritics (0xC1..0xCF of ISO/IEC 6937) go to the diacritic maps.
    tstd_dvb_cp(int id, const char16_t* table, bool space_unassigned);

private:
    uint8_t table_byte(char16_t c) const
    {
        const uint8_t page = m_page_of[c >> 8];
        return page ? m_pages[page - 1][c & 0xFF] : 0;
    }

    int m_id;
    std::array<char16_t, 256> m_byte_map{};
    std::array<char16_t, 256> m_diacritic_map{};
    // The byte of a character, 0 for none: per high byte of the character a page of 256, the
    // few pages a table touches (encoding every EPG text looks each character up).
    std::array<uint8_t, 256> m_page_of{};  // 1 + the page's index, 0 = no page
    std::vector<std::array<uint8_t, 256>> m_pages;
    std::unordered_map<char16_t, uint8_t> m_combining_map;
};

class tiec_6937_cp : public tstd_dvb_cp
{
public:
    tiec_6937_cp();
    QString name() const override;
    QByteArray selector_bytes() const override { return {}; }
};

// The ISO/IEC 8859 parts; 8859-1 has the selector 10 00 01, the others one byte.
class tiec_8859_cp : public tstd_dvb_cp
{
public:
    QString name() const override;
    QByteArray selector_bytes() const override { return m_selector; }

protected:
    tiec_8859_cp(int part, const char16_t* table, QByteArray selector, const char* name);

private:
    QByteArray m_selector;
    const char* m_name;
};

class tiec_8859_1_cp : public tiec_8859_cp { public: tiec_8859_1_cp(); };
class tiec_8859_5_cp : public tiec_8859_cp { public: tiec_8859_5_cp(); };
class tiec_8859_6_cp : public tiec_8859_cp { public: tiec_8859_6_cp(); };
class tiec_8859_7_cp : public tiec_8859_cp { public: tiec_8859_7_cp(); };
class tiec_8859_8_cp : public tiec_8859_cp { public: tiec_8859_8_cp(); };
class tiec_8859_9_cp : public tiec_8859_cp { public: tiec_8859_9_cp(); };
class tiec_8859_10_cp : public tiec_8859_cp { public: tiec_8859_10_cp(); };
class tiec_8859_13_cp : public tiec_8859_cp { public: tiec_8859_13_cp(); };
class tiec_8859_14_cp : public tiec_8859_cp { public: tiec_8859_14_cp(); };
class tiec_8859_15_cp : public tiec_8859_cp { public: tiec_8859_15_cp(); };

class tdvb_utf8_cp : public tdvb_cp
{
public:
    QString name() const override;
    int id() const override { return dvb_cp_id_utf8; }
    QByteArray selector_bytes() const override { return QByteArray(1, '\x15'); }
    bool encode(const QChar* chars, int count, int* fail_pos, char32_t* fail_char,
                QByteArray* out) const override;
    QString decode(const uint8_t* bytes, int count) const override;
};

// ISO/IEC 10646 as big-endian UTF-16.
class tdvb_utf16_cp : public tdvb_cp
{
public:
    QString name() const override;
    int id() const override { return dvb_cp_id_utf16; }
    QByteArray selector_bytes() const override { return QByteArray(1, '\x11'); }
    bool encode(const QChar* chars, int count, int* fail_pos, char32_t* fail_char,
                QByteArray* out) const override;
    QString decode(const uint8_t* bytes, int count) const override;
};

// Makes the thirteen code pages and their list once; a second call does nothing.
void dvb_cp_create_all();
// Deletes them; the functions below then find no code page (empty results, failed encodings).
void dvb_cp_free_all();
// The code pages in list order: 6937, 8859-1, -5..-10, -13..-15, UTF-8, UTF-16.
const QList<const tdvb_cp*>& dvb_cp_list();
// 1, 5..10, 13..15, 0xFF00 and 0xFF01 give their page; any other id ISO/IEC 6937.
const tdvb_cp* dvb_cp_by_id(int id);
// The page the leading bytes select and the number of selector bytes.
const tdvb_cp* dvb_cp_detect(const uint8_t* bytes, int count, int* selector_count);

QString dvb_text_decode(const uint8_t* bytes, int count, int* id = nullptr);
QString dvb_text_decode(const QByteArray& bytes, int* id = nullptr);

// Encodes with the page of id (dvb_cp_id_auto: the first page in list order that takes the
// whole text), selector bytes in front.
bool dvb_text_encode(const QString& text, int id, int* id_used, int* fail_pos,
                     char32_t* fail_char, QByteArray* out);

enum dvb_text_limit_status {
    dvb_text_fits = 0,      // out holds the text, or the part of it that fits
    dvb_text_unencodable = 1,
    dvb_text_no_room = 2,   // not even the first character fits
};

// Encodes as much of the text as fits into max_bytes, selector included; a character with its
// combining marks, and a surrogate pair, fit whole or not at all. Returns the rest of the text
// (the whole text unless the status is dvb_text_fits).
QString dvb_text_encode_limited(int max_bytes, int id, const QString& text, QByteArray* out,
                                int* status);
