#include "dvb/text/dvb_text.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <memory>
#include <vector>

#include "dvb/text/dvb_cp_tables.h"

namespace {

// ISO/IEC 6937 as EN 300 468 Figure A.1 has it: 0xA4 is the euro sign, 0xD0 the horizontal bar.
const char16_t kTable6937[96] = {
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x20AC, 0x00A5, 0x0000, 0x00A7,
    0x00A4, 0x2018, 0x201C, 0x00AB, 0x2190, 0x2191, 0x2192, 0x2193,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00D7, 0x00B5, 0x00B6, 0x00B7,
    0x00F7, 0x2019, 0x201D, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x0000, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307,
    0x0308, 0x0000, 0x030A, 0x0327, 0x0000, 0x030B, 0x0328, 0x030C,
    0x2015, 0x00B9, 0x00AE, 0x00A9, 0x2122, 0x266A, 0x00AC, 0x00A6,
    0x0000, 0x0000, 0x0000, 0x0000, 0x215B, 0x215C, 0x215D, 0x215E,
    0x2126, 0x00C6, 0x0110, 0x00AA, 0x0126, 0x0000, 0x0132, 0x013F,
    0x0141, 0x00D8, 0x0152, 0x00BA, 0x00DE, 0x0166, 0x014A, 0x0149,
    0x0138, 0x00E6, 0x0111, 0x00F0, 0x0127, 0x0131, 0x0133, 0x0140,
    0x0142, 0x00F8, 0x0153, 0x00DF, 0x00FE, 0x0167, 0x014B, 0x00AD,
};

// ISO/IEC 8859-1: the byte is the character.
const std::array<char16_t, 96> kTable8859_1 = [] {
    std::array<char16_t, 96> t{};
    for (int i = 0; i < 96; ++i)
        t[i] = char16_t(0xA0 + i);
    return t;
}();

bool is_plain_byte(char16_t c)
{
    return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0x7E);
}

// Typographic quotes, dashes and the ellipsis go out as ASCII in every table page, so that
// receivers with a bare table still show them: the number of bytes, 0 for other characters.
int ascii_stand_in(char16_t c, char bytes[3])
{
    switch (c) {
    case 0x00AB: case 0x00BB: case 0x201C: case 0x201D: case 0x201E:
        bytes[0] = 0x22;
        return 1;
    case 0x00B0: case 0x2018: case 0x2019: case 0x201B:
        bytes[0] = 0x27;
        return 1;
    case 0x2013: case 0x2014:
        bytes[0] = 0x2D;
        return 1;
    case 0x2026:
        bytes[0] = bytes[1] = bytes[2] = 0x2E;
        return 3;
    default:
        return 0;
    }
}

// A first byte below 0x20 selects a table: a text of the default table, which has no selector,
// cannot begin with a tab or a line end (it would read as one).
bool reads_as_selector(char16_t c)
{
    return c < 0x20;
}

bool is_combining_mark(char16_t c)
{
    return c >= 0x0300 && c <= 0x036F;
}

char32_t code_point_at(const QChar* chars, int count, int i)
{
    if (chars[i].isHighSurrogate() && i + 1 < count && chars[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(chars[i], chars[i + 1]);
    return chars[i].unicode();
}

struct cp_store
{
    std::vector<std::unique_ptr<tdvb_cp>> owned;
    QList<const tdvb_cp*> list;
    const tdvb_cp* by_id[16] = {};  // ISO/IEC 6937 and the 8859 parts, by id
    const tdvb_cp* utf8 = nullptr;
    const tdvb_cp* utf16 = nullptr;
};

cp_store& store()
{
    static cp_store s;
    return s;
}

}  // namespace

bool tdvb_cp::encode_with_selector(const QChar* chars, int count, int* fail_pos,
                                   char32_t* fail_char, QByteArray* out) const
{
    if (!encode(chars, count, fail_pos, fail_char, out))
        return false;
    out->prepend(selector_bytes());
    return true;
}

tstd_dvb_cp::tstd_dvb_cp(int id, const char16_t* table, bool space_unassigned) : m_id(id)
{
    for (int b = 0; b < 0x80; ++b)
        if (is_plain_byte(char16_t(b)))
            m_byte_map[b] = char16_t(b);
    for (int i = 0; i < 96; ++i) {
        const char16_t c = table[i];
        if (c == 0 || (space_unassigned && c == 0x20))
            continue;
        const uint8_t b = uint8_t(0xA0 + i);
        // Only the non-spacing diacritics of 6937 form pairs; no 8859 part has any there.
        if (c >= 0x0300 && c <= 0x036F && b >= 0xC1 && b <= 0xCF) {
            m_diacritic_map[b] = c;
            m_combining_map.emplace(c, b);
        } else {
            m_byte_map[b] = c;
            uint8_t& page = m_page_of[c >> 8];
            if (page == 0) {
                m_pages.emplace_back();
                m_pages.back().fill(0);
                page = uint8_t(m_pages.size());
            }
            // The first byte of a character stays.
            if (uint8_t& slot = m_pages[page - 1][c & 0xFF]; slot == 0)
                slot = b;
        }
    }
}

bool tstd_dvb_cp::takes(char16_t c) const
{
    char bytes[3];
    return is_plain_byte(c) || ascii_stand_in(c, bytes) > 0 || table_byte(c) != 0;
}

bool tstd_dvb_cp::encode(const QChar* chars, int count, int* fail_pos, char32_t* fail_char,
                         QByteArray* out) const
{
    // Emptied, not released: the automatic choice tries page after page in the same buffer.
    out->resize(0);
    if (fail_pos)
        *fail_pos = 0;
    if (!chars || count <= 0 || chars[0].unicode() == 0)
        return true;
    // Written through a pointer into room for the longest result (three bytes a character),
    // then cut to size: appending byte by byte was most of the time of an EPG build.
    out->resize(qsizetype(count) * 3);
    char* p = out->data();
    const bool combining = !m_combining_map.empty();
    for (int i = 0; i < count; ++i) {
        const char16_t c = chars[i].unicode();
        // Plain ASCII goes out as is, unless a combining mark follows.
        if (is_plain_byte(c) && !(combining && i + 1 < count && is_combining_mark(chars[i + 1].unicode()))) {
            *p++ = char(c);
            continue;
        }
        char bytes[3];
        int n = ascii_stand_in(c, bytes);
        if (n == 0) {
            n = 1;
            if (is_plain_byte(c)) {
                bytes[0] = char(c);
            } else {
                const uint8_t byte = table_byte(c);
                if (byte == 0) {
                    // What was encoded before the failing character stays, as callers expect.
                    out->resize(p - out->data());
                    if (fail_pos)
                        *fail_pos = i;
                    if (fail_char)
                        *fail_char = code_point_at(chars, count, i);
                    return false;
                }
                bytes[0] = char(byte);
            }
        }
        // A combining mark after the character: the diacritic byte leads the pair.
        if (combining && i + 1 < count) {
            const auto d = m_combining_map.find(chars[i + 1].unicode());
            if (d != m_combining_map.end()) {
                *p++ = char(d->second);
                ++i;
            }
        }
        for (int k = 0; k < n; ++k)
            *p++ = bytes[k];
    }
    out->resize(p - out->data());
    return true;
}

QString tstd_dvb_cp::decode(const uint8_t* bytes, int count) const
{
    if (!bytes || count <= 0)
        return {};
    QString text(qsizetype(count) * 2, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(text.data());
    char16_t* const start = o;
    for (int i = 0; i < count; ++i) {
        const uint8_t b = bytes[i];
        if (is_control_byte(b))
            continue;
        const char16_t mark = m_diacritic_map[b];
        if (mark && i + 1 < count) {
            // The mark precedes its letter on the wire; Unicode wants the letter first.
            const char16_t c = m_byte_map[bytes[++i]];
            if (c) {
                *o++ = c;
                *o++ = mark;
            } else {
                *o++ = u'?';
            }
            continue;
        }
        const char16_t c = m_byte_map[b];
        *o++ = c ? c : u'?';
    }
    text.truncate(o - start);
    return text;
}

tiec_6937_cp::tiec_6937_cp() : tstd_dvb_cp(dvb_cp_id_6937, kTable6937, false) {}

QString tiec_6937_cp::name() const
{
    return QCoreApplication::translate("tdvb_cp", "ISO/IEC 6937 (Базовая латиница)");
}

tiec_8859_cp::tiec_8859_cp(int part, const char16_t* table, QByteArray selector,
                           const char* name)
    : tstd_dvb_cp(part, table, true), m_selector(std::move(selector)), m_name(name)
{
}

QString tiec_8859_cp::name() const
{
    return QCoreApplication::translate("tdvb_cp", m_name);
}

tiec_8859_1_cp::tiec_8859_1_cp()
    : tiec_8859_cp(1, kTable8859_1.data(), QByteArray("\x10\x00\x01", 3),
                   QT_TRANSLATE_NOOP("tdvb_cp", "ISO/IEC 8859-1 (Западная Европа)"))
{
}
tiec_8859_5_cp::tiec_8859_5_cp()
    : tiec_8859_cp(5, dvb_cp_table_8859_5, QByteArray(1, '\x01'),
                   QT_TRANSLATE_NOOP("tdvb_cp", "ISO/IEC 8859-5 (Кириллица)"))
{
}
tiec_8859_6_cp::tiec_8859_6_cp()
    : tiec_8859_cp(6, dvb_cp_table_8859_6, QByteArray(1, '\x02'),
                   QT_TRANSLATE_NOOP("tdvb_cp", "ISO/IEC 8859-6 (Арабский)"))
{
}
tiec_8859_7_cp::tiec_8859_7_cp()
    : tiec_8859_cp(7, dvb_cp_table_8859_7, QByteArray(1, '\x03'),
                   QT_TRANSLATE_NOOP("tdvb_cp", "ISO/IEC 8859-7 (Греческий)"))
{
}
tiec_8859_8_cp::tiec_8859_8_cp()
    : tiec_8859_cp(8, dvb_cp_table_8859_8, QByteArray(1, '\x04'),
                   QT_TRANSLATE_NOOP("tdvb_cp", "ISO/IEC 8859-8 (Latin/Hebrew)"))
{
}
tiec_8859_9_cp::tiec_8859_9_cp()
    : tiec_8859_cp(9, dvb_cp_table_8859_9, QByteArray(1, '\x05'),
                   QT_TRANSLATE_NOOP("tdvb_cp", "ISO/IEC 8859-9 (Latin alphabet 5)"))
{
}
tiec_8859_10_cp::tiec_8859_10_cp()
    : tiec_8859_cp(10, dvb_cp_table_8859_10, QByteArray(1, '\x06'),
                   QT_TRANSLATE_NOOP("tdvb_cp", "ISO/IEC 8859-10 (Latin alphabet 6)"))
{
}
tiec_8859_13_cp::tiec_8859_13_cp()
    : tiec_8859_cp(13, dvb_cp_table_8859_13, QByteArray(1, '\x09'),
                   QT_TRANSLATE_NOOP("tdvb_cp", "ISO/IEC 8859-13 (Latin alphabet 7 (Baltic Rim))"))
{
}
tiec_8859_14_cp::tiec_8859_14_cp()
    : tiec_8859_cp(14, dvb_cp_table_8859_14, QByteArray(1, '\x0A'),
                   QT_TRANSLATE_NOOP("tdvb_cp", "ISO/IEC 8859-14 (Latin alphabet 8 (Celtic))"))
{
}
tiec_8859_15_cp::tiec_8859_15_cp()
    : tiec_8859_cp(15, dvb_cp_table_8859_15, QByteArray(1, '\x0B'),
                   QT_TRANSLATE_NOOP("tdvb_cp", "ISO/IEC 8859-15 (Latin alphabet 9)"))
{
}

QString tdvb_utf8_cp::name() const
{
    return QStringLiteral("UTF-8 ") + QCoreApplication::translate("tdvb_cp", "(не рекомендуется)");
}

bool tdvb_utf8_cp::encode(const QChar* chars, int count, int* fail_pos, char32_t*,
                          QByteArray* out) const
{
    if (fail_pos)
        *fail_pos = 0;
    *out = count > 0 && chars ? QStringView(chars, count).toUtf8() : QByteArray();
    return true;
}

QString tdvb_utf8_cp::decode(const uint8_t* bytes, int count) const
{
    if (!bytes || count <= 0)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes), count);
}

QString tdvb_utf16_cp::name() const
{
    return QStringLiteral("ISO/IEC 10646 (Unicode) ") +
           QCoreApplication::translate("tdvb_cp", "(не рекомендуется)");
}

bool tdvb_utf16_cp::encode(const QChar* chars, int count, int* fail_pos, char32_t*,
                           QByteArray* out) const
{
    if (fail_pos)
        *fail_pos = 0;
    out->clear();
    if (!chars || count <= 0)
        return true;
    out->resize(qsizetype(count) * 2);
    char* o = out->data();
    for (int i = 0; i < count; ++i) {
        const char16_t c = chars[i].unicode();
        *o++ = char(c >> 8);
        *o++ = char(c & 0xFF);
    }
    return true;
}

QString tdvb_utf16_cp::decode(const uint8_t* bytes, int count) const
{
    if (!bytes || count < 2)
        return {};
    const int n = count / 2;
    QString text(n, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(text.data());
    for (int i = 0; i < n; ++i)
        o[i] = char16_t((bytes[2 * i] << 8) | bytes[2 * i + 1]);
    return text;
}

void dvb_cp_create_all()
{
    cp_store& s = store();
    if (!s.owned.empty())
        return;
    s.owned.push_back(std::make_unique<tiec_6937_cp>());
    s.owned.push_back(std::make_unique<tiec_8859_1_cp>());
    s.owned.push_back(std::make_unique<tiec_8859_5_cp>());
    s.owned.push_back(std::make_unique<tiec_8859_6_cp>());
    s.owned.push_back(std::make_unique<tiec_8859_7_cp>());
    s.owned.push_back(std::make_unique<tiec_8859_8_cp>());
    s.owned.push_back(std::make_unique<tiec_8859_9_cp>());
    s.owned.push_back(std::make_unique<tiec_8859_10_cp>());
    s.owned.push_back(std::make_unique<tiec_8859_13_cp>());
    s.owned.push_back(std::make_unique<tiec_8859_14_cp>());
    s.owned.push_back(std::make_unique<tiec_8859_15_cp>());
    s.owned.push_back(std::make_unique<tdvb_utf8_cp>());
    s.owned.push_back(std::make_unique<tdvb_utf16_cp>());
    for (const auto& cp : s.owned) {
        s.list.append(cp.get());
        const int id = cp->id();
        if (id < 16)
            s.by_id[id] = cp.get();
    }
    s.utf8 = s.owned[11].get();
    s.utf16 = s.owned[12].get();
}

void dvb_cp_free_all()
{
    cp_store& s = store();
    s.list.clear();
    for (auto& p : s.by_id)
        p = nullptr;
    s.utf8 = s.utf16 = nullptr;
    s.owned.clear();
}

const QList<const tdvb_cp*>& dvb_cp_list()
{
    return store().list;
}

const tdvb_cp* dvb_cp_by_id(int id)
{
    const cp_store& s = store();
    if (id == dvb_cp_id_utf8)
        return s.utf8;
    if (id == dvb_cp_id_utf16)
        return s.utf16;
    if (id >= 1 && id < 16 && s.by_id[id])
        return s.by_id[id];
    return s.by_id[dvb_cp_id_6937];
}

const tdvb_cp* dvb_cp_detect(const uint8_t* bytes, int count, int* selector_count)
{
    const cp_store& s = store();
    int n = 0;
    const tdvb_cp* cp = s.by_id[dvb_cp_id_6937];
    if (bytes && count > 0) {
        const uint8_t b0 = bytes[0];
        if (b0 >= 0x01 && b0 <= 0x06) {
            cp = s.by_id[b0 + 4];
            n = 1;
        } else if (b0 >= 0x09 && b0 <= 0x0B) {
            cp = s.by_id[b0 + 4];
            n = 1;
        } else if (b0 == 0x10 && count >= 3) {
            const int part = bytes[1] * 256 + bytes[2];
            if (part < 16 && s.by_id[part] && part != dvb_cp_id_6937) {
                cp = s.by_id[part];
                n = 3;
            }
        } else if (b0 == 0x11) {
            cp = s.utf16;
            n = 1;
        } else if (b0 == 0x15) {
            cp = s.utf8;
            n = 1;
        }
    }
    if (selector_count)
        *selector_count = cp ? n : 0;
    return cp;
}

QString dvb_text_decode(const uint8_t* bytes, int count, int* id)
{
    if (id)
        *id = 0;
    if (!bytes || count <= 0)
        return {};
    int n = 0;
    const tdvb_cp* cp = dvb_cp_detect(bytes, count, &n);
    if (!cp)
        return {};
    if (id)
        *id = cp->id();
    return cp->decode(bytes + n, count - n);
}

QString dvb_text_decode(const QByteArray& bytes, int* id)
{
    return dvb_text_decode(reinterpret_cast<const uint8_t*>(bytes.constData()),
                           int(bytes.size()), id);
}

bool dvb_text_encode(const QString& text, int id, int* id_used, int* fail_pos,
                     char32_t* fail_char, QByteArray* out)
{
    int pos = 0;
    char32_t ch = 0;
    auto report = [&](bool ok) {
        if (fail_pos)
            *fail_pos = ok ? 0 : pos;
        if (fail_char)
            *fail_char = ok ? 0 : ch;
        return ok;
    };
    if (text.isEmpty() || text.at(0).unicode() == 0) {
        out->clear();
        if (id_used)
            *id_used = id == dvb_cp_id_auto ? 0 : id;
        return report(true);
    }
    const int count = int(text.size());
    if (id == dvb_cp_id_auto) {
        // The pages are tried in one buffer of the thread, and the result copied out at its
        // size: the encoder leaves room for three bytes a character.
        thread_local QByteArray body;
        const auto release = qScopeGuard([] {
            if (body.capacity() > 65536)
                body = QByteArray();
        });
        // A page without the first character past plain ASCII fails there: it is passed over
        // untried (a combining mark may pair with the letter before it, so it is tried).
        int first = 0;
        while (first < count && is_plain_byte(text.at(first).unicode()))
            ++first;
        const bool probe = first < count && !is_combining_mark(text.at(first).unicode());
        const bool needs_selector = reads_as_selector(text.at(0).unicode());
        for (const tdvb_cp* cp : dvb_cp_list()) {
            if (needs_selector && cp->selector_bytes().isEmpty())
                continue;
            if (id_used)
                *id_used = cp->id();
            if (probe && !cp->takes(text.at(first).unicode())) {
                pos = first;
                ch = code_point_at(text.constData(), count, first);
                continue;
            }
            if (cp->encode(text.constData(), count, &pos, &ch, &body)) {
                // A buffer the caller reuses keeps its room.
                const QByteArray selector = cp->selector_bytes();
                out->resize(selector.size() + body.size());
                std::copy(selector.cbegin(), selector.cend(), out->begin());
                std::copy(body.cbegin(), body.cend(), out->begin() + selector.size());
                return report(true);
            }
        }
        out->clear();
        return report(false);
    }
    out->clear();
    const tdvb_cp* cp = dvb_cp_by_id(id);
    if (!cp)
        return report(false);
    if (id_used)
        *id_used = cp->id();
    return report(cp->encode_with_selector(text.constData(), count, &pos, &ch, out));
}

QString dvb_text_encode_limited(int max_bytes, int id, const QString& text, QByteArray* out,
                                int* status)
{
    out->clear();
    auto fail = [&](int st) {
        out->clear();
        if (status)
            *status = st;
        return text;
    };
    if (text.isEmpty()) {
        if (status)
            *status = dvb_text_fits;
        return {};
    }
    const tdvb_cp* cp = dvb_cp_by_id(id);
    if (!cp)
        return fail(dvb_text_unencodable);
    const QByteArray selector = cp->selector_bytes();
    if (max_bytes <= selector.size())
        return fail(dvb_text_no_room);

    const QChar* chars = text.constData();
    const int count = int(text.size());
    // Units encode independently, so a whole text that encodes and fits is the loop's result;
    // most texts are short, and the loop below is for those that must be cut.
    QByteArray whole;
    int fail_pos = 0;
    char32_t fail_char = 0;
    if (cp->encode(chars, count, &fail_pos, &fail_char, &whole) &&
        selector.size() + whole.size() <= max_bytes) {
        *out = selector + whole;
        if (status)
            *status = dvb_text_fits;
        return {};
    }

    QByteArray body;
    QByteArray unit_bytes;
    int i = 0;
    // Where the last unit that may begin a text of this page starts, in the text and the body.
    int last_start = 0;
    qsizetype last_start_bytes = 0;
    while (i < count) {
        // One unit: a code point (a surrogate pair whole) and the combining marks after it.
        int j = i + 1;
        if (chars[i].isHighSurrogate() && j < count && chars[j].isLowSurrogate())
            ++j;
        while (j < count) {
            const char32_t cp32 = code_point_at(chars, count, j);
            const QChar::Category cat = QChar::category(cp32);
            if (cat != QChar::Mark_NonSpacing && cat != QChar::Mark_SpacingCombining &&
                cat != QChar::Mark_Enclosing)
                break;
            j += cp32 > 0xFFFF ? 2 : 1;
        }
        int pos = 0;
        char32_t ch = 0;
        if (!cp->encode(chars + i, j - i, &pos, &ch, &unit_bytes))
            return fail(dvb_text_unencodable);
        if (selector.size() + body.size() + unit_bytes.size() > max_bytes) {
            if (i == 0)
                return fail(dvb_text_no_room);
            break;
        }
        if (!reads_as_selector(chars[i].unicode())) {
            last_start = i;
            last_start_bytes = body.size();
        }
        body += unit_bytes;
        i = j;
    }
    // The rest must not begin with a tab or a line end on a page without a selector: the cut
    // moves back before the run of them.
    if (selector.isEmpty() && i < count && reads_as_selector(chars[i].unicode()) && last_start > 0) {
        i = last_start;
        body.truncate(last_start_bytes);
    }
    *out = selector + body;
    if (status)
        *status = dvb_text_fits;
    return text.mid(i);
}
