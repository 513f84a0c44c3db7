// An event as an EIT event-loop entry, both ways, and the acceptance round trip.

#include "epg/model/tepg_event.h"

#include "core/byte_cursor.h"
#include "core/dvb_tag.h"
#include "dvb/iso/iso_codes.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/text/dvb_text.h"
#include "epg/model/tepg_base.h"

#include <QSet>
#include <QVarLengthArray>

namespace {

// Two bytes of event_id, five of start, three of duration and two of flags and loop length.
constexpr int kEntryHead = 12;
// title + short text of one short_event
constexpr int kShortEventText = 250;
// items and text of one extended_event, so that its length byte stays within 255
constexpr int kExtendedRoom = 249;
// The descriptor number has four bits, 0 to 15.
constexpr int kMaxExtended = 16;

bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// The three letters a text set is written with; the undefined language takes the table's
// "zxx" row.
QByteArray language_letters(uint32_t language, QString* name)
{
    // When nothing is found the row serves only for the name, and the letters come from the
    // fallbacks below.
    bool found = false;
    const tiso_639& row = language == 0 ? tiso_639::name_by_text(QStringLiteral("zxx"), &found)
                                        : tiso_639::name_by_code(iso639_code_normalize(language), &found);
    if (name)
        *name = row.disp_name;
    if (found && row.main_text[0])
        return QByteArray(row.main_text, 3);
    if (language == 0)
        return QByteArrayLiteral("zxx");
    char buf[4];
    // A language missing from the table is spelled from its own code, so it can still be written.
    return QByteArray(iso_code_to_chars3(language, buf), 3);
}

// The same without the name, looked up once per language and thread: every event's check
// writes its sets' letters. The letters come from fixed rows; only a table built anew with
// other rows (none, before the first build) gives others.
QByteArray cached_language_letters(uint32_t language)
{
    // One cache per thread needs no lock.
    thread_local QVarLengthArray<std::pair<uint32_t, QByteArray>, 8> cache;
    thread_local qsizetype rows = -1;
    // The row count stands for the state of the table. Starting from -1, which no size equals,
    // makes the first call take this branch as well.
    if (const qsizetype now = tiso_639::table().size(); now != rows) {
        cache.clear();
        rows = now;
    }
    for (const auto& [code, letters] : cache)
        if (code == language)
            return letters;
    QByteArray letters = language_letters(language, nullptr);
    // The bound keeps odd input from growing the cache without end; languages beyond it are looked
    // up on each call.
    if (cache.size() < 64)
        cache.append({language, letters});
    return letters;
}

}  // namespace

QByteArray tepg_event_text::descriptors(bool short_from_extended, bool extended_also,
                                        QString* error) const
{
    QByteArray out;
    // A failure can come after some descriptors were appended, so the partial buffer is dropped
    // here.
    if (!append_descriptors(out, short_from_extended, extended_also, error))
        return {};
    return out;
}

namespace {

// A text set's language in messages: its letters and its name, the name looked up only for a
// message.
struct language_words
{
    uint32_t language = 0;
    QByteArray letters;

    bool undefined() const { return language == 0; }
    QString lang() const { return QString::fromLatin1(letters); }
    QString name() const
    {
        QString text;
        language_letters(language, &text);
        return text;
    }
};

// Steps 1 and 2: a title, and title and short text within the short_event's room.
bool check_short_texts(const tepg_event_text& set, const language_words& w, QString* error)
{
    if (set.title.isEmpty())
        return fail(error, w.undefined()
                               ? tepg_event::tr("не задано название передачи (для неопределённого языка)")
                               : tepg_event::tr("не задано название передачи для языка %1 (%2)").arg(w.lang(), w.name()));
    // Sizes are coded bytes, not characters. Together with 5 bytes of letters and lengths, 250 is
    // the most that the descriptor's length byte can state.
    if (set.title.size() + set.short_text.size() > kShortEventText) {
        const int sum = int(set.title.size() + set.short_text.size());
        return fail(error,
                    w.undefined()
                        ? tepg_event::tr("название передачи+примечание (для неопределённого языка)\nсоставляет %1 байт (байта) и превышает максимально допустимую длину\n(%2 байт в dvb-кодировке)")
                              .arg(sum)
                              .arg(kShortEventText)
                        : tepg_event::tr("название передачи+примечание для языка %1 (%2)\nсоставляет %3 байт (байта) и превышает максимально допустимую длину\n(%4 байт в dvb-кодировке)")
                              .arg(w.lang(), w.name(), QString::number(sum), QString::number(kShortEventText)));
    }
    return true;
}

// Step 3, written in place: every event's check writes one per language.
void write_short_event(QByteArray& out, const QByteArray& letters, const QByteArray& title, const QByteArray& text)
{
    const qsizetype at = out.size();
    // Seven bytes surround the texts: tag, length, three letters and two text lengths. A title of
    // 20 and a text of 30 take 57 bytes, with 55 in the length byte. The caller must have kept the
    // two texts within 250 bytes.
    out.resize(at + 7 + title.size() + text.size());
    ByteWriter w(out.data() + at, size_t(out.size() - at));
    w.put_u8(dvb_tag::short_event);
    w.put_u8(uint32_t(5 + title.size() + text.size()));
    w.put_bytes(letters.constData(), 3);
    w.put_u8(uint32_t(title.size()));
    w.put_bytes(title.constData(), size_t(title.size()));
    w.put_u8(uint32_t(text.size()));
    w.put_bytes(text.constData(), size_t(text.size()));
}

// Step 5: the items from `next` on that fit one descriptor's room, taken off the room.
bool take_items(const QList<tepg_event_item>& items, int* next, int* room, QByteArray* bytes,
                const language_words& w, QString* error)
{
    for (; *next < items.size(); ++*next) {
        const tepg_event_item& item = items[*next];
        // An empty key is refused rather than skipped, because read_extended drops such items and
        // the event would not read back the same.
        if (item.key.isEmpty())
            return fail(error, w.undefined()
                                   ? tepg_event::tr("не задан ключ атрибута программы (для неопределённого языка)")
                                   : tepg_event::tr("не задан ключ атрибута программы для языка %1 (%2)").arg(w.lang(), w.name()));
        // The key and the value each take a length byte. A key of 10 with a value of 100 costs
        // 112, so two such items fit the 249 bytes and leave 25.
        const int size = int(item.key.size() + item.value.size()) + 2;
        if (size > kExtendedRoom)
            return fail(error,
                        w.undefined()
                            ? tepg_event::tr("суммарная длина ключ атрибута+значение (для неопределённого языка)\nпревышает максимально допустимую длину (%1 байт в dvb-кодировке)")
                                  .arg(kExtendedRoom - 2)
                            : tepg_event::tr("суммарная длина ключ атрибута+значение для языка %1 (%2)\nпревышает максимально допустимую длину (%3 байт в dvb-кодировке)")
                                  .arg(w.lang(), w.name(), QString::number(kExtendedRoom - 2)));
        // An item is never split, so one that does not fit waits for the next descriptor. Each
        // descriptor starts with the full room and larger items were refused above, so its first
        // item fits and the caller's loop advances.
        if (size > *room)
            break;
        bytes->append(char(item.key.size()));
        bytes->append(item.key);
        bytes->append(char(item.value.size()));
        bytes->append(item.value);
        *room -= size;
    }
    return true;
}

// Step 6: as much of the text left as fits the room, coded with the text's own code page.
bool take_text(int room, int code_page, bool have_items, QString* rest, QByteArray* piece, QString* error)
{
    // No room means the items filled this descriptor. The text stays in rest and starts in the
    // next one.
    if (rest->isEmpty() || room <= 0)
        return true;
    int status = dvb_text_fits;
    const QString left = dvb_text_encode_limited(room, code_page, *rest, piece, &status);
    // If no character fits a descriptor that has no items either, another descriptor would do no
    // better and the caller's loop would never end, so this is an error.
    if (status == dvb_text_unencodable || piece->size() > room || (status == dvb_text_no_room && !have_items))
        return fail(error, tepg_event::tr("ошибка при создании цикла дескрипторов"));
    // The items took too much room for any text. The piece is emptied and rest stays as it was, so
    // nothing is lost or written twice.
    if (status == dvb_text_no_room)
        piece->clear();
    else
        *rest = left;
    return true;
}

// Steps 5 to 7: the bodies of the extended_event descriptors, their numbers still unset.
bool extended_bodies(const tepg_event_text& set, bool write_text, const language_words& w,
                     QList<QByteArray>* bodies, QString* error)
{
    // Decoding also reports the code page of the text, which is then used for each piece. The
    // split works on characters, and the reader decodes each piece by itself.
    int code_page = dvb_cp_id_auto;
    QString rest = write_text ? dvb_text_decode(set.extended_text, &code_page) : QString();
    int next_item = 0;
    // Items go first and the text fills the room they leave, so the last items and the start of
    // the text may share a descriptor.
    while (next_item < set.items.size() || !rest.isEmpty()) {
        // Tested before a body is built, so a set that needs exactly 16 descriptors passes and a
        // 17th fails.
        if (bodies->size() == kMaxExtended)
            return fail(error,
                        w.undefined()
                            ? tepg_event::tr("описание передачи+аттрибуты (для неопределённого языка)\nпревышает максимально допустимую длину\n(%1 байт в dvb-кодировке)")
                                  .arg(kMaxExtended * kExtendedRoom)
                            : tepg_event::tr("описание передачи+аттрибуты для языка %1 (%2)\nпревышает максимально допустимую длину\n(%3 байт в dvb-кодировке)")
                                  .arg(w.lang(), w.name(), QString::number(kMaxExtended * kExtendedRoom)));
        QByteArray item_bytes;
        int room = kExtendedRoom;
        if (!take_items(set.items, &next_item, &room, &item_bytes, w, error))
            return false;
        QByteArray piece;
        if (!take_text(room, code_page, !item_bytes.isEmpty(), &rest, &piece, error))
            return false;
        QByteArray body;
        // The number, three letters and two length bytes make 6, and with 249 bytes of items and
        // text the body reaches 255, the most its length byte can hold.
        body.append(char(0));  // numbers set below
        body.append(w.letters);
        body.append(char(item_bytes.size()));
        body.append(item_bytes);
        body.append(char(piece.size()));
        body.append(piece);
        bodies->append(body);
    }
    return true;
}

// Step 8: numbered, each after its tag and length.
void write_extended_events(QByteArray& out, QList<QByteArray>& bodies)
{
    // The last number goes into each descriptor but is known only once the bodies are all built.
    // With no bodies the loop does not run and the -1 is not used.
    const int last = int(bodies.size()) - 1;
    for (int i = 0; i < bodies.size(); ++i) {
        // The high four bits are the descriptor's own number and the low four the last one: three
        // bodies get 0x02, 0x12 and 0x22.
        bodies[i][0] = char(i << 4 | last);
        out.append(char(dvb_tag::extended_event));
        out.append(char(bodies[i].size()));
        out.append(bodies[i]);
    }
}

}  // namespace

bool tepg_event_text::append_descriptors(QByteArray& out, bool short_from_extended, bool extended_also,
                                         QString* error) const
{
    const language_words words{language, cached_language_letters(language)};
    if (!check_short_texts(*this, words, error))
        return false;
    // Step 4: an extended text short enough may stand in for a missing short text.
    const bool moved = short_text.isEmpty() && short_from_extended && !extended_text.isEmpty() &&
                       extended_text.size() <= kShortEventText - title.size();
    // With a title of 20 bytes and no short text, an extended text of 200 bytes fits the 230 left
    // and moves here, if the caller allows it. One of 240 bytes stays out and goes to the
    // extended_event descriptors.
    write_short_event(out, words.letters, title, moved ? extended_text : short_text);
    // A text that moved is written a second time only when extended_also asks for it.
    const bool write_text = !extended_text.isEmpty() && (!moved || extended_also);
    if (items.isEmpty() && !write_text)
        return true;
    QList<QByteArray> bodies;
    // The short_event is already in out when this fails, so a caller must discard the buffer on
    // false, as descriptors and binary_image do.
    if (!extended_bodies(*this, write_text, words, &bodies, error))
        return false;
    write_extended_events(out, bodies);
    return true;
}

QByteArray tepg_event::content_descriptor(QString* error) const
{
    const QList<uint16_t> codes = unique_content_codes();
    // Empty with no message means there is nothing to write, which is not a failure.
    if (codes.isEmpty())
        return {};
    // 127 codes of two bytes make 254, the most whole codes that a length byte can count.
    if (codes.size() > max_content_codes) {
        fail(error, tr("количество определений типа передачи превышает максимально допустимое (%1)")
                        .arg(max_content_codes));
        return {};
    }
    QByteArray out;
    out.append(char(dvb_tag::content));
    out.append(char(2 * codes.size()));
    for (uint16_t code : codes) {
        out.append(char(code >> 8));
        out.append(char(code));
    }
    return out;
}

QByteArray tepg_event::parental_descriptor(QString* error) const
{
    QList<uint32_t> ratings;
    QSet<uint32_t> countries;
    for (uint32_t rating : parental_ratings) {
        // Repeats are looked for after normalizing, so codes that normalize to the same country
        // give one entry with the first rating.
        const uint32_t country = iso3166_code_normalize(rating & 0xFFFFFF);
        if (countries.contains(country))
            continue;
        countries.insert(country);
        ratings.append((rating & 0xFF000000u) | country);
    }
    if (ratings.isEmpty())
        return {};
    // 63 entries of four bytes make 252; one more would need 256 and overflow the length byte.
    if (ratings.size() > max_ratings) {
        fail(error, tr("количество определений возрастых ограничений для передачи превышает максимально допустимое (%1)")
                        .arg(max_ratings));
        return {};
    }
    QByteArray out;
    out.append(char(dvb_tag::parental_rating));
    out.append(char(4 * ratings.size()));
    // The country goes first and the rating last, though the rating is the top byte in memory:
    // 0x05525553 is written as 52 55 53 05.
    for (uint32_t r : ratings) {
        out.append(char(r >> 16));
        out.append(char(r >> 8));
        out.append(char(r));
        out.append(char(r >> 24));
    }
    return out;
}

QByteArray tepg_event::classification_descriptors(QString* error) const
{
    // An empty array is a valid result of both builders, so the message alone tells a failure. A
    // local one works even when error is null.
    QString message;
    const QByteArray content = content_descriptor(&message);
    if (!message.isEmpty()) {
        fail(error, message);
        return {};
    }
    const QByteArray parental = parental_descriptor(&message);
    if (!message.isEmpty()) {
        fail(error, message);
        return {};
    }
    return content + parental;
}

QByteArray tepg_event::binary_image(bool short_from_extended, bool extended_also, QString* error)
{
    // Cleared before the first check, so a build that fails leaves no figures from an earlier
    // image.
    if (load_info) {
        load_info->max_title = load_info->max_short_text = load_info->max_extended_text = 0;
        load_info->max_item = load_info->image_size = 0;
    }
    if (!check_time(error))
        return {};
    QString message;
    const QByteArray classification = classification_descriptors(&message);
    if (!message.isEmpty()) {
        fail(error, message);
        return {};
    }
    if (texts.isEmpty()) {
        fail(error, tr("не задано название передачи"));
        return {};
    }
    // The loop is written after room for the head, in one buffer.
    QByteArray out;
    // Only an estimate to save reallocations; the buffer grows if the texts need more.
    out.reserve(kEntryHead + classification.size() + 128 * texts.size());
    out.resize(kEntryHead, '\0');
    out.append(classification);
    uint32_t max_title = 0, max_short = 0, max_extended = 0, max_item = 0;
    QVarLengthArray<uint32_t, 4> used;
    for (const tepg_event_text& set : texts) {
        // Only the first set of a language is written, and equals picks its sets by the same rule.
        if (used.contains(set.language))
            continue;
        used.append(set.language);
        if (!set.append_descriptors(out, short_from_extended, extended_also, error))
            return {};
        // The measures are coded bytes of the source texts, taken even when the extended text
        // moved into the short_event. An item counts its key and value without their length bytes.
        max_title = std::max<uint32_t>(max_title, set.title.size());
        max_short = std::max<uint32_t>(max_short, set.short_text.size());
        max_extended = std::max<uint32_t>(max_extended, set.extended_text.size());
        for (const tepg_event_item& item : set.items)
            max_item = std::max<uint32_t>(max_item, item.key.size() + item.value.size());
    }
    const qsizetype loop_size = out.size() - kEntryHead;
    // The limit covers the head as well as the loop, and an entry of exactly that size is already
    // refused.
    if (out.size() >= max_entry_size) {
        fail(error, tr("размер передачи не может превышать %1 байт").arg(max_entry_size));
        return {};
    }
    // The head comes last because the loop length is known only now. The writer covers just the 12
    // bytes, so it cannot run into the descriptors.
    ByteWriter head(out.data(), kEntryHead);
    head.put_u16(event_id);
    // The address is taken before put_zeros moves past the field, and the converter then fills the
    // bytes in place. The duration below is done the same way.
    uint8_t* time = head.here();
    if (!head.put_zeros(5) || !dvbtime_to_utc5(&start, time)) {
        fail(error, tr("ошибка при преобразовании даты/времени начала передачи в dvb-формат"));
        return {};
    }
    time = head.here();
    if (!head.put_zeros(3) || !secs_to_bcd_time(duration, time)) {
        fail(error, tr("ошибка при преобразовании продолжительности передачи в dvb-формат"));
        return {};
    }
    // The top three bits, running_status, stay 0, the next is the scrambled flag and the low 12
    // are the loop length. A scrambled event with a 57-byte loop gives 0x1039.
    head.put_u16(uint32_t((scrambled ? 0x1000 : 0) | (loop_size & 0x0FFF)));
    if (load_info) {
        load_info->max_title = max_title;
        load_info->max_short_text = max_short;
        load_info->max_extended_text = max_extended;
        load_info->max_item = max_item;
        load_info->image_size = uint32_t(out.size());
    }
    return out;
}

namespace {

// Gathers what the loop says in one language. The readers in extended point into the entry's
// bytes, so these parts must not outlive that buffer. The descriptor number is the index, which
// puts the pieces in order however they arrive.
struct language_parts
{
    uint32_t language = 0;
    bool have_short = false;
    QByteArray title;
    QByteArray short_text;
    ByteReader extended[kMaxExtended];  // each body, from its number on; none unset
};

// What the descriptors of one loop give, before the text sets are made.
struct loop_parts
{
    QVarLengthArray<language_parts, 4> languages;
    QList<uint16_t> codes;
    QList<uint32_t> ratings;

    language_parts& of(const uint8_t* letters)
    {
        // Languages keep the order in which the loop first names them, and the sets follow it. The
        // reference returned holds only until another language is added, since the array may move,
        // so callers use it at once.
        const uint32_t code = iso639_code_parse3(reinterpret_cast<const char*>(letters));
        for (language_parts& p : languages)
            if (p.language == code)
                return p;
        languages.append(language_parts{});
        languages.back().language = code;
        return languages.back();
    }
};

QByteArray bytes_of(ByteReader r)
{
    // The count is taken first because get_bytes moves the reader. The reader is a copy, so the
    // caller's own position stays.
    const size_t n = r.remaining();
    return QByteArray(reinterpret_cast<const char*>(r.get_bytes(n)), qsizetype(n));
}

QString bad_format()
{
    return tepg_event::tr("недопустимый формат образа epg-передачи");
}

// The event_id, start, duration and scrambled bit into the event; the reader of its descriptor
// loop, or false with the message.
bool read_head(ByteReader& in, tepg_event* event, ByteReader* loop, QString* error)
{
    // from_binary has made sure of 12 bytes, so these fixed fields are present. Only the loop can
    // be cut short, and the last line tests for that.
    event->event_id = in.get_u16();
    if (!dvbtime_from_utc5(in.get_bytes(5), &event->start))
        return fail(error, tepg_event::tr("недопустимое время начала передачи"));
    bool valid = false;
    event->duration = bcd_time_to_secs(in.get_bytes(3), &valid);
    if (!valid)
        return fail(error, tepg_event::tr("недопустимая продолжительность передачи"));
    // Three bits, one bit and a 12-bit length make up the last two bytes of the head, so they must
    // be read in this order.
    in.skip_bits(3);  // running_status
    event->scrambled = uint8_t(in.get_bits(1));
    *loop = in.sub_prefixed(12);
    return in.ok() || fail(error, bad_format());
}

// Whether every descriptor of the loop ends inside it: the loop is checked whole first, then
// walked, as the scan reads millions of entries.
bool loop_is_whole(ByteReader loop)
{
    // Only tags and lengths are stepped over here. The reader is a copy, so the real walk still
    // starts at the first descriptor.
    while (loop.ok() && !loop.at_end()) {
        loop.skip(1);
        loop.sub_prefixed(8);
    }
    return loop.ok();
}

bool read_short_event(ByteReader body, loop_parts* parts)
{
    const uint8_t* letters = body.get_bytes(3);
    const ByteReader title = body.sub_prefixed(8);
    const ByteReader text = body.sub_prefixed(8);
    // The two texts must fill the body exactly; leftover bytes count as a wrong layout.
    if (!body.ok() || !body.at_end())
        return false;
    language_parts& p = parts->of(letters);
    // The first short_event of a language wins. A flag is needed because its title may be empty,
    // and a later descriptor must not fill it then.
    if (!p.have_short) {
        p.have_short = true;
        p.title = bytes_of(title);
        p.short_text = bytes_of(text);
    }
    return true;
}

bool read_extended_event(ByteReader body, loop_parts* parts)
{
    // The smallest body is the number byte, three letters and two zero lengths.
    if (body.remaining() < 6)
        return false;
    // The number and language are read from a copy, since the stored reader must begin at the
    // number byte: read_extended skips those four bytes itself.
    ByteReader head = body;
    const int number = head.get_u8() >> 4;
    language_parts& p = parts->of(head.get_bytes(3));
    // The first descriptor with a given number wins. Four bits give 0 to 15, so the index stays
    // inside the array.
    if (!p.extended[number].here())
        p.extended[number] = body;
    return true;
}

bool read_content(ByteReader body, loop_parts* parts)
{
    // An odd length cannot hold two-byte codes. An empty body passes and adds none.
    if (body.remaining() % 2)
        return false;
    while (!body.at_end())
        parts->codes.append(body.get_u16());
    return true;
}

bool read_parental_rating(ByteReader body, loop_parts* parts)
{
    if (body.remaining() % 4)
        return false;
    while (!body.at_end()) {
        const uint32_t country = body.get_u24();
        // Puts the rating back into the top byte, the reverse of the order in parental_descriptor.
        parts->ratings.append(uint32_t(body.get_u8()) << 24 | country);
    }
    return true;
}

// Each descriptor by its tag, others passed over; the name of one of a wrong layout, or null.
const char* read_descriptors(ByteReader loop, loop_parts* parts)
{
    // The loop must have passed loop_is_whole, since no length is tested again here.
    while (!loop.at_end()) {
        const uint8_t tag = loop.get_u8();
        const ByteReader body = loop.sub_prefixed(8);
        switch (tag) {
        case dvb_tag::short_event:
            if (!read_short_event(body, parts))
                return "short_event";
            break;
        case dvb_tag::extended_event:
            if (!read_extended_event(body, parts))
                return "extended_event";
            break;
        case dvb_tag::content:
            if (!read_content(body, parts))
                return "content";
            break;
        case dvb_tag::parental_rating:
            if (!read_parental_rating(body, parts))
                return "parental_rating";
            break;
        default:
            break;
        }
    }
    return nullptr;
}

// The items and text of one extended_event body; false on a wrong layout.
bool read_extended(ByteReader body, QList<tepg_event_item>* items, QString* text)
{
    body.skip(4);  // the numbers and the language
    ByteReader list = body.sub_prefixed(8);
    const ByteReader own = body.sub_prefixed(8);
    if (!body.ok() || !body.at_end())
        return false;
    while (!list.at_end()) {
        const ByteReader key = list.sub_prefixed(8);
        const ByteReader value = list.sub_prefixed(8);
        if (!list.ok())
            return false;
        // An item without a key is dropped, but its value has been stepped over, so the next item
        // is read from the right place.
        if (key.remaining())
            items->append({bytes_of(key), bytes_of(value)});
    }
    ByteReader t = own;
    const size_t n = t.remaining();
    // Each piece is decoded by itself and joined as characters, so the pieces may differ in code
    // page.
    text->append(dvb_text_decode(t.get_bytes(n), int(n)));
    return true;
}

// One text set per language, its extended texts joined and coded again; false on an
// extended_event of a wrong layout.
bool make_text_sets(const loop_parts& parts, tepg_event* event)
{
    event->texts.reserve(parts.languages.size());
    for (const language_parts& p : parts.languages) {
        tepg_event_text& set = event->texts.emplaceBack();
        set.language = p.language;
        set.title = p.title;
        set.short_text = p.short_text;
        QString extended;
        // Goes by descriptor number, so pieces sent out of order are joined in the right order. A
        // missing number is passed over without an error.
        for (const ByteReader& body : p.extended)
            if (body.here() && !read_extended(body, &set.items, &extended))
                return false;
        if (!extended.isEmpty()) {
            int id_used = 0, fail_pos = 0;
            char32_t fail_char = 0;
            QByteArray encoded;
            // The code page is chosen anew for the joined text, so the bytes may differ from those
            // the event was built with. A text that cannot be coded leaves the field empty.
            if (dvb_text_encode(extended, dvb_cp_id_auto, &id_used, &fail_pos, &fail_char, &encoded))
                set.extended_text = encoded;
        }
    }
    return true;
}

// Each content code once, and each country's first rating.
void add_classification(const loop_parts& parts, tepg_event* event)
{
    // Repeats are removed here because tepg_event::equals compares its own reduced lists with
    // these as they are.
    for (uint16_t code : parts.codes)
        if (!event->content_codes.contains(code))
            event->content_codes.append(code);
    QSet<uint32_t> countries;
    for (uint32_t r : parts.ratings) {
        if (countries.contains(r & 0xFFFFFF))
            continue;
        countries.insert(r & 0xFFFFFF);
        event->parental_ratings.append(r);
    }
}

}  // namespace

tepg_event* tepg_event::from_binary(const uint8_t* bytes, int count, int* used, QString* error)
{
    // This also stops a negative count before it is turned into a size.
    if (!bytes || count < kEntryHead) {
        fail(error, bad_format());
        return nullptr;
    }
    ByteReader in(bytes, size_t(count));
    // Held by a smart pointer so that each failure below frees the event; release passes it to the
    // caller, who must delete it.
    auto event = std::make_unique<tepg_event>();
    ByteReader loop;
    if (!read_head(in, event.get(), &loop, error))
        return nullptr;
    // Set as soon as the head is read, so the caller has the entry's length even if a descriptor
    // is refused later.
    if (used)
        *used = int(in.position());
    // An entry without descriptors is valid and gives an event with no texts.
    if (loop.at_end())
        return event.release();
    if (!loop_is_whole(loop)) {
        fail(error, tr("ошибка в цикле дескрипторов передачи"));
        return nullptr;
    }
    const auto bad_descriptor = [error](const char* name) {
        fail(error, tr("недопустимый формат %1 дескриптора").arg(QLatin1String(name)));
        return nullptr;
    };
    loop_parts parts;
    if (const char* bad = read_descriptors(loop, &parts))
        return bad_descriptor(bad);
    if (!make_text_sets(parts, event.get()))
        return bad_descriptor("extended_event");
    add_classification(parts, event.get());
    return event.release();
}

namespace {

// Whether reading the event's image gives the event back, known without reading it: whole
// seconds, no classification, and per language only a title and a short text, which the image
// carries byte for byte, under letters that read back as the same language. Most programmes of
// a file are such; the others take the round trip.
bool reads_back_as_is(const tepg_event& e)
{
    // The image keeps whole seconds and one scrambled bit, so a fraction of a second or a value
    // above 1 would come back changed.
    if (!e.content_codes.isEmpty() || !e.parental_ratings.isEmpty() || e.start.ms % 1000 != 0 ||
        e.scrambled > 1)
        return false;
    for (const tepg_event_text& set : e.texts) {
        // Extended texts are coded anew on reading and may move to the short text, so they need
        // the real comparison.
        if (!set.extended_text.isEmpty() || !set.items.isEmpty())
            return false;
        const QByteArray letters = cached_language_letters(set.language);
        // Reading the letters back settles whether the language survives, the undefined one
        // included, which is written under letters of its own.
        if (iso639_code_parse3(letters.constData()) != set.language)
            return false;
    }
    return true;
}

}  // namespace

bool tepg_event::make_binary(QString* error, bool check_channel_id, bool short_from_extended,
                             bool extended_also, bool compare, QByteArray* out)
{
    const auto failed = [this, error](const QString& message) {
        return fail(error, message_text(tr(" ошибка при создании двоичного образа передачи: ") + message));
    };
    if (check_channel_id && channel_id.isEmpty())
        return failed(tr("не задан идентификатор канала"));
    // Kept apart from error so that failed can put the event's name in front of the cause.
    QString message;
    const QByteArray image = binary_image(short_from_extended, extended_also, &message);
    // Handed over before the round trip, so the caller may hold an image although the result is
    // false. After a failed build it is empty.
    if (out)
        *out = image;
    // A good image has at least its 12-byte head, so an empty one can only mean failure.
    if (image.isEmpty())
        return failed(message);
    if (reads_back_as_is(*this))
        return true;
    int used = 0;
    std::unique_ptr<tepg_event> reread(
        from_binary(reinterpret_cast<const uint8_t*>(image.constData()), int(image.size()), &used, &message));
    if (!reread)
        return failed(message);
    // The lengths inside the image must account for all its bytes, or a reader stepping by them
    // would lose its place.
    if (used != image.size())
        return failed(tr("недопустимый формат образа epg-передачи"));
    // Without compare, the image only has to be readable and of the right length.
    if (compare && !equals(*reread, &message))
        return failed(message);
    return true;
}
