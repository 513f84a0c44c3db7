/*
 * Loads an XMLTV document from a file or device and hands its channels and programmes to the event
 * table in one import at the end. One streaming reader walks the root's children; the channel and
 * programme readers leave it on their element's end tag, on failure too, and the main loop relies
 * on that. A programme has its channel, start and stop checked first, then its child texts encoded
 * for DVB and grouped by language. A bad programme costs only itself and a warning, while a parse
 * error, a wrong root or a bad channel refuses the whole document. Programmes share a text arena,
 * and thread-local buffers and caches save repeated allocations and lookups.
 */
#include "epg/xmltv/txmltv_reader.h"

#include "core/regular_file.h"
#include "device/commands/utc_offset.h"
#include "dvb/iso/iso_codes.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/text/dvb_text.h"
#include "epg/model/tepg_base.h"
#include "epg/model/tepg_reports.h"
#include "epg/model/tepg_src_table.h"
#include "epg/model/tepg_records.h"
#include "epg/xmltv/txml_bounded_source.h"
#include "epg/xmltv/txml_reader.h"

#include <QFile>
#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>

namespace {

constexpr char tag_tv[] = "tv";
constexpr char tag_channel[] = "channel";
constexpr char tag_programme[] = "programme";
constexpr char tag_display_name[] = "display-name";
constexpr char tag_title[] = "title";
constexpr char tag_sub_title[] = "sub-title";
constexpr char tag_desc[] = "desc";
constexpr char tag_description[] = "description";

constexpr char attr_id[] = "id";
constexpr char attr_lang[] = "lang";

// Code units of one text that the XML reader gets to see: more than any text of
// max_element_text characters takes in a file, references and multi-byte characters included.
constexpr qsizetype source_text_units = 8 * txmltv_reader::max_element_text;

// Returns false in every case, so that a caller can set the message and leave with one return
// statement. A null error pointer just drops the message.
bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// Element names match in any case, attribute names exactly.
bool is_tag(QByteArrayView name, QByteArrayView tag)
{
    // Files mostly write the names as the format does: the exact match first.
    return name == tag || (name.size() == tag.size() && name.compare(tag, Qt::CaseInsensitive) == 0);
}

// The element's own text and CDATA, joined in document order, at most max_element_text
// characters of it (*cut tells whether there was more); the reader ends on its end tag.
// The text lives in a buffer of the thread until the next call: most are copied no further.
QStringView element_text(txml_reader& xml, bool* cut)
{
    thread_local QString text;
    // Emptied, not released: the buffer serves the whole file.
    text.resize(0);
    *cut = false;
    // The reader stands on the element's start tag, so one level is already open; the loop ends
    // when its own end tag brings the depth to 0, or at the end of a broken document.
    int depth = 1;
    while (depth > 0 && !xml.at_end()) {
        switch (xml.read_next()) {
        case txml_reader::start_element:
            ++depth;
            break;
        case txml_reader::end_element:
            --depth;
            break;
        case txml_reader::characters:
            // Only depth 1 is the element's own text: "a<b>c</b>d" gives "ad". After a cut the
            // remaining pieces are dropped, but the tokens are still read, so that the reader
            // reaches the end tag.
            if (depth == 1 && !*cut) {
                txml_reader::append_utf16(text, xml.text());
                *cut = text.size() > txmltv_reader::max_element_text;
                if (*cut)
                    text.truncate(txmltv_reader::max_element_text);
            }
            break;
        default:
            break;
        }
    }
    return text;
}

// Reads to the end of the element whose child's end tag the reader is on.
void skip_parent(txml_reader& xml)
{
    // The child is already closed, so the innermost open element is its parent, and the skip runs
    // to the parent's end tag.
    xml.skip_current_element();
}

// Zone names with their offsets in milliseconds, built at the first call and shared by all
// threads. read_zone looks names up in upper case, so only rows written in upper case can be
// found.
const QHash<QString, int64_t>& zone_map()
{
    static const QHash<QString, int64_t> map = [] {
        QHash<QString, int64_t> m;
        // Later rows win over earlier rows of the same name.
        for (const auto& [name, seconds] : UtcOffset::zoneRows())
            m.insert(name, int64_t(seconds) * 1000);
        return m;
    }();
    return map;
}

// True for an empty text too, so callers check the length themselves. Digits of other scripts
// refuse, because digits_value subtracts the code of '0'.
bool ascii_digits(QStringView s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Needs ASCII digits only and does not check for overflow; the callers pass at most four digits,
// so the result stays within 9999.
int digits_value(QStringView s)
{
    int v = 0;
    for (QChar c : s)
        v = v * 10 + (c.unicode() - u'0');
    return v;
}

QString start_channel_text(const tepg_xmltv_event_load_info& info, const QString& channel)
{
    // The arguments go in by one call, which replaces all places in a single pass: a "%1" inside a
    // channel id stays as it is. Chained calls would take it for a place to fill.
    return QStringLiteral("%1=\"%2\" %3=\"%4\"")
        .arg(QStringLiteral("start"), info.start(), QStringLiteral("channel"), channel);
}

QString start_stop_channel_text(const tepg_xmltv_event_load_info& info, const QString& channel)
{
    return QStringLiteral("%1=\"%2\" %3=\"%4\" %5=\"%6\"")
        .arg(QStringLiteral("start"), info.start(), QStringLiteral("stop"), info.stop(),
             QStringLiteral("channel"), channel);
}

// The alternative code of a three-letter code found as key or alternative code, else its key
// code; 0 when unknown. Looked up once per code and thread.
uint32_t three_letter_language(const QString& text)
{
    const uint32_t code = iso639_code_from_qstring(text);
    thread_local QHash<uint32_t, uint32_t> cache;
    // Unknown codes are kept as well, with 0 as their result, so a code the tables lack costs the
    // full table scan only once per thread.
    if (const auto it = cache.constFind(code); it != cache.constEnd())
        return *it;
    uint32_t result = 0;
    bool found = false;
    const tiso_639& entry = tiso_639::name_by_code(code, &found);
    if (found) {
        result = entry.code_alt ? entry.code_alt : entry.code_main;
    } else {
        // The lookup above missed, so the code may still stand in the table as an alternative
        // code. Code 0 is left out, or it would match a row that has no alternative code.
        for (const tiso_639& e : tiso_639::table())
            if (e.code_alt == code && code != 0) {
                result = e.code_alt;
                break;
            }
    }
    cache.insert(code, result);
    return result;
}

bool has_non_space(QStringView text)
{
    for (QChar c : text)
        if (!c.isSpace())
            return true;
    return false;
}

// Appends the UTF-8 form of text; time and channel texts are mostly plain ASCII, copied without
// a conversion.
void append_utf8(QVarLengthArray<char, 128>& out, QStringView text)
{
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        // Both paths append behind what out already holds. In ASCII one code unit makes one byte,
        // so the final size is known before the copy.
        const qsizetype at = out.size();
        out.resize(at + text.size());
        char* p = out.data() + at;
        for (QChar c : text)
            *p++ = char(c.unicode());
        return;
    }
    const QByteArray bytes = text.toUtf8();
    out.append(bytes.constData(), bytes.size());
}

using text_sets = QVarLengthArray<tepg_event_text, 4>;

// *title_plain tells whether the first title was coded as read (no line ends changed), and
// *title_language its language.
bool read_text_element(text_sets& sets, tepg_event& event, tepg_xmltv_event_load_info& info,
                       txmltv_text_arena& arena, int kind, QStringView raw, uint32_t language,
                       tepg_from_file_report& report, const Epg::tepg_load_options& options,
                       bool* title_plain, uint32_t* title_language, QString* error)
{
    const uint32_t limit = kind == txmltv_reader::kind_title       ? options.title_limit
                           : kind == txmltv_reader::kind_sub_title ? options.sub_title_limit
                                                                   : options.annotation_limit;
    // Texts within the limit, nearly all, are not copied.
    QString cut;
    QStringView text = raw;
    // A limit below 3 switches the cut off: with 0, 1 or 2 the text stays whole. With a limit of
    // 100, a text of 100 characters passes uncopied and one of 101 is cut.
    if (int(limit) >= 3 && raw.size() > qsizetype(limit)) {
        cut = tepg_base::truncate_text(raw.toString(), int(limit));
        text = cut;
    }
    // A blank text is no error: it is left out, and the programme goes on without it. It does not
    // count as the first title either, so a later title with visible text can still give the name.
    if (!has_non_space(text))
        return true;
    // Only the first title with visible text names the programme, whatever its language. The name
    // is stored after the limit's cut but with its line ends as read, hence the check for carriage
    // returns.
    if (kind == txmltv_reader::kind_title && !info.has_name()) {
        QVarLengthArray<char, 128> name;
        append_utf8(name, text);
        info.set_name(arena.sources().add(QByteArrayView(name.constData(), name.size())));
        *title_language = language;
        *title_plain = !text.contains(QLatin1Char('\r'));
    }

    // This string only points at the characters of text and does not own them; raw and cut outlive
    // it. The branch below makes a copy of its own before it changes anything.
    QString coded = QString::fromRawData(text.data(), text.size());
    if (text.contains(QLatin1Char('\r'))) {
        coded = text.toString();
        // The pairs go before the single carriage return: "a\r\nb" becomes "a\nb". Replacing the
        // single one first would turn the pair into two line feeds and add an empty line.
        coded.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        coded.replace(QLatin1String("\n\r"), QLatin1String("\n"));
        coded.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    // Coded in a buffer of the thread, then copied to the arena.
    thread_local QByteArray bytes;
    int used = 0, pos = 0;
    char32_t bad = 0;
    if (!dvb_text_encode(coded, dvb_cp_id_auto, &used, &pos, &bad, &bytes)) {
        // One QChar cannot hold a character above U+FFFF, so its high surrogate stands for it in
        // the message: U+1F600 is reported by U+D83D.
        const QChar c = bad > 0xFFFF ? QChar(QChar::highSurrogate(bad)) : QChar(char16_t(bad));
        event.bad_char_text(c, error);
        return false;
    }
    // The automatic choice fell on a Unicode coding. The text is loaded all the same; the warning
    // only tells the user about it.
    if (used == dvb_cp_id_utf16 || used == dvb_cp_id_utf8) {
        const QString what = kind == txmltv_reader::kind_title       ? txmltv_reader::tr("название")
                             : kind == txmltv_reader::kind_sub_title ? QStringLiteral("sub-title")
                                                                     : txmltv_reader::tr("описание");
        report.add_event_warning(
            event, txmltv_reader::tr("%1 передачи было преобразовано в dvb-unicode кодировку").arg(what));
    }

    const auto part = [kind](tepg_event_text& t) -> QByteArray& {
        return kind == txmltv_reader::kind_title       ? t.title
               : kind == txmltv_reader::kind_sub_title ? t.short_text
                                                       : t.extended_text;
    };
    // One set per language holds all three kinds of text: a Russian title, an English title and a
    // Russian description make two sets, the Russian one with title and extended text.
    auto it = std::find_if(sets.begin(), sets.end(),
                           [language](const tepg_event_text& t) { return t.language == language; });
    if (it == sets.end()) {
        tepg_event_text& t = sets.emplace_back();
        t.language = language;
        part(t) = arena.add(bytes.constData(), bytes.size());
    } else if (part(*it).isEmpty()) {
        part(*it) = arena.add(bytes.constData(), bytes.size());
    }
    return true;
}

}  // namespace

// The table is emptied before the file is touched, so a file that cannot be opened leaves no
// events of an earlier load behind. The report is cleared only in load.
bool txmltv_reader::load_file(const QString& file_name, Epg::tepg_load_options& options,
                              tepg_from_file_report& report, tepg_src_table& table, QString* error)
{
    table.clear();
    if (is_special_file(file_name))
        return fail(error, QObject::tr("Ошибка при чтении файла %1").arg(file_name));
    QFile file(file_name);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QObject::tr("Ошибка при открытии файла %1").arg(file_name));
    return load(&file, options, report, table, error);
}

// The events are plain pointers that this function owns until the import succeeds, so each failing
// exit after the loop deletes them. An import that returns false must therefore leave them
// undeleted.
bool txmltv_reader::load(QIODevice* device, Epg::tepg_load_options& options,
                         tepg_from_file_report& report, tepg_src_table& table, QString* error)
{
    options.validate();
    table.clear();
    report.clear();

    // Stands between the device and the parser. It is declared before the reader and so destroyed
    // after it, as the reader needs its device alive.
    txml_bounded_source source(device, source_text_units);
    // The reader has buffers of its own.
    source.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    txml_reader xml(&source);
    QMap<QString, tepg_src_channel> channels;
    QList<tepg_event*> events;
    // A wrong root or a bad channel; reported only when the whole document parsed.
    QString refusal;
    bool root_seen = false;
    txmltv_text_arena texts;

    while (!xml.at_end()) {
        // White space, comments and the root's end tag need no action here; each start tag seen at
        // this point is the root or one of its children.
        if (xml.read_next() != txml_reader::start_element)
            continue;
        if (!root_seen) {
            root_seen = true;
            if (!is_tag(xml.qualified_name(), tag_tv))
                refusal = tr("xml-файл не является файлом xmltv");
            continue;
        }
        // After a refusal the remaining children are only skipped, not loaded. Reading on still
        // matters: a parse error further down is reported in place of the refusal.
        if (!refusal.isEmpty()) {
            xml.skip_current_element();
            continue;
        }
        // Every child of the root is read to its end tag, so this is the next child.
        if (is_tag(xml.qualified_name(), tag_channel)) {
            tepg_src_channel channel;
            QString message;
            if (!read_channel(xml, channel, options, report, &message)) {
                refusal = message;
                continue;
            }
            // A later channel with the same id replaces the earlier one completely; their names
            // are not merged.
            channels.insert(channel.id, channel);
        } else if (is_tag(xml.qualified_name(), tag_programme)) {
            QString message;
            if (tepg_event* e = read_programme(xml, options, report, &message, &texts)) {
                events.append(e);
            } else {
                // A refused programme does not stop the load: it is counted, its message becomes a
                // warning, and the next child is read.
                report.add_warning(message);
                ++report.ignored;
            }
        } else {
            xml.skip_current_element();
        }
    }

    if (xml.has_error()) {
        qDeleteAll(events);
        // The parser counts lines in what the source gives it, so its number goes through the
        // source to get the line to report.
        return fail(error, tr("Ошибка в строке %1: %2").arg(QString::number(source.source_line(xml.line_number())), xml.error_string()));
    }
    if (!refusal.isEmpty()) {
        qDeleteAll(events);
        return fail(error, refusal);
    }
    // Every programme read stays until the import: no spare room.
    events.squeeze();
    if (!table.import_events(channels, events, options, report, error)) {
        qDeleteAll(events);
        return false;
    }
    return true;
}

// Reads one channel from its start tag to its end tag. It fails without an id or without a display
// name, and each failing path first moves the reader to the channel's end tag, so that the caller
// can go on with the next child.
bool txmltv_reader::read_channel(txml_reader& xml, tepg_src_channel& channel,
                                 const Epg::tepg_load_options& options,
                                 tepg_from_file_report& report, QString* error)
{
    channel.clear();
    if (!xml.attribute(attr_id, &channel.id)) {
        xml.skip_current_element();
        return fail(error, tr("пропущен обязательный атрибут %1 в теге %2")
                               .arg(QStringLiteral("id"), QStringLiteral("channel")));
    }
    if (channel.id.isEmpty()) {
        xml.skip_current_element();
        return fail(error, tr("недопустимое (или пустое) значение \"%1\" атрибута %2")
                               .arg(channel.id, QStringLiteral("id")));
    }
    while (xml.read_next_start_element()) {
        if (!is_tag(xml.qualified_name(), tag_display_name)) {
            xml.skip_current_element();
            continue;
        }
        QString lang;
        // A missing language is allowed, so the result is not checked: lang stays empty and the
        // name gets code 0.
        xml.attribute(attr_lang, &lang);
        bool cut = false;
        // The copy is needed because the name is kept, while the returned view lasts only until
        // the next text is read.
        const QString text = element_text(xml, &cut).toString();
        if (cut)
            report.add_warning(tr("канал %1: текст тега %2 длиннее %3 символов и прочитан не полностью")
                                   .arg(channel.id, QStringLiteral("display-name"),
                                        QString::number(max_element_text)));
        // One empty display name refuses the channel, even beside good ones, and with it the
        // document. White space alone is not empty here and passes, unlike in a programme's texts.
        if (text.isEmpty()) {
            skip_parent(xml);
            return fail(error, tr("недопустимое (или пустое) значение \"%1\" атрибута %2")
                                   .arg(text, QStringLiteral("display-name")));
        }
        uint32_t code = 0;
        read_lang(lang, kind_display_name, options, &code);
        // One name per language, the first one read: "ru", "en" and again "ru" keep two names.
        // Names with no language or an unknown one share code 0, so only the first of those stays.
        const bool known = std::any_of(channel.names.cbegin(), channel.names.cend(),
                                       [code](const tepg_channel_name& n) { return n.language == code; });
        if (!known)
            channel.names.append({code, text});
    }
    if (channel.names.isEmpty())
        return fail(error, tr("пропущен обязательный дочерний тег %1 в теге %2")
                               .arg(QStringLiteral("display-name"), QStringLiteral("channel")));
    return true;
}

namespace {

// A programme's attributes, as read.
struct programme_attributes
{
    // These numbers index names and values and give the bit in present, so the order here and in
    // names must agree. Channel and start without stop give present = 1 + 2 = 3.
    enum { channel, start, stop, count };
    static constexpr const char* names[count] = {"channel", "start", "stop"};
    unsigned present = 0;
    QString values[count];

    bool has(int which) const { return present & (1u << which); }
    // Ask has() first: the object is reused from programme to programme, so the value of an absent
    // attribute may still be that of an earlier one.
    QStringView value(int which) const { return values[which]; }
};

// What a programme's attributes give its event.
struct programme_head
{
    dvb_time start{0, 0};
    uint32_t duration = 0;
    std::unique_ptr<tepg_xmltv_event_load_info> info;
};

QString missing_attribute(const char* name)
{
    return txmltv_reader::tr("пропущен обязательный атрибут %1 в теге %2")
        .arg(QLatin1String(name), QStringLiteral("programme"));
}

// Its id text goes to the arena's channel: programmes of one channel mostly follow each other
// and share it.
bool read_channel_attribute(const programme_attributes& attributes, txmltv_text_arena& texts, QString* error)
{
    if (!attributes.has(programme_attributes::channel))
        return fail(error, missing_attribute("channel"));
    const QStringView channel = attributes.value(programme_attributes::channel);
    if (channel.isEmpty())
        return fail(error, txmltv_reader::tr("недопустимое (или пустое) значение \"%1\" атрибута %2")
                               .arg(QString(), QStringLiteral("channel")));
    // Assigned only on a change, so a run of programmes of one channel shares a single string
    // instead of each allocating its own.
    if (channel != texts.channel)
        texts.channel = channel.toString();
    return true;
}

bool read_start_attribute(const programme_attributes& attributes, programme_head& head, QString* error)
{
    if (!attributes.has(programme_attributes::start))
        return fail(error, missing_attribute("start"));
    return txmltv_reader::read_time(attributes.value(programme_attributes::start), &head.start, error);
}

// The source record keeps the time texts as read, each kept once in the store.
void keep_time_texts(QStringView start_text, QStringView stop_text, programme_head& head, txmltv_text_arena& texts)
{
    const auto once = [&texts](QStringView text) {
        QVarLengthArray<char, 128> bytes;
        append_utf8(bytes, text);
        return texts.sources().add_once(QByteArrayView(bytes.constData(), bytes.size()));
    };
    // An offset of 0 stands for no stop text. Where one programme's stop text equals the next
    // one's start text, add_once stores it a single time.
    head.info->set_times(once(start_text), stop_text.isEmpty() ? 0 : once(stop_text));
}

// Takes stop minus start. The texts of the programme must already be in head.info, since the error
// messages quote them.
bool programme_duration(const dvb_time& stop, programme_head& head, const QString& channel, QString* error)
{
    dvb_interval diff{};
    if (!dvbtime_diff(&stop, &head.start, &diff))
        return fail(error, txmltv_reader::tr("неизвестная ошибка при вычислении длительности программы (передачи) %1")
                               .arg(start_channel_text(*head.info, channel)));
    // Equal times refuse just as a stop before the start does, so a duration that passes is above
    // 0. That leaves 0 free to mean "to be computed".
    if (diff.negative || (diff.days == 0 && diff.ms == 0))
        return fail(error, txmltv_reader::tr("передача %1 имеет нулевую или отрицательную продолжительность")
                               .arg(start_stop_channel_text(*head.info, channel)));
    // From 23:30 to 01:00 the next day is 0 days and 5400000 ms, which gives 5400 seconds. Times
    // from read_time are whole seconds, so the division loses nothing.
    const int64_t seconds = int64_t(diff.days) * 86400 + diff.ms / 1000;
    if (seconds >= int64_t(tepg_base::duration_limit))
        return fail(error, txmltv_reader::tr("продолжительность передачи %1\nпревышает максимально допустимую (%2 ч. %3 мин. %4 сек)")
                               .arg(start_stop_channel_text(*head.info, channel), QString::number(99),
                                    QString::number(59), QString::number(59)));
    head.duration = uint32_t(seconds);
    return true;
}

// Without a stop (automatic durations) the duration stays 0: the import computes it.
bool read_stop_attribute(const programme_attributes& attributes, programme_head& head,
                         const Epg::tepg_load_options& options, txmltv_text_arena& texts, QString* error)
{
    const bool has_stop = attributes.has(programme_attributes::stop);
    // Automatic durations only allow the stop to be absent. A stop that is there must still be
    // valid and later than the start, or the programme is refused.
    if (!has_stop && !options.automatic_durations)
        return fail(error, missing_attribute("stop"));
    const QStringView stop_text = has_stop ? attributes.value(programme_attributes::stop) : QStringView();
    // Stored before the stop is parsed, because the messages of programme_duration read both texts
    // back from the info.
    keep_time_texts(attributes.value(programme_attributes::start), stop_text, head, texts);
    if (!has_stop)
        return true;
    dvb_time stop{0, 0};
    return txmltv_reader::read_time(stop_text, &stop, error) && programme_duration(stop, head, texts.channel, error);
}

// Moves the info out of head, so head.info is null afterwards; call it once, after the attribute
// checks that still need the info.
std::unique_ptr<tepg_event> new_event(programme_head& head, const txmltv_text_arena& texts)
{
    auto event = std::make_unique<tepg_event>();
    event->channel_id = texts.channel;
    event->start = head.start;
    event->duration = head.duration;
    event->load_info = std::move(head.info);
    return event;
}

// The kind of a programme's child read as text, -1 for any other child; *tag names it.
int text_kind_of(QByteArrayView name, const Epg::tepg_load_options& options, const char** tag)
{
    // The comma sets *tag and then returns the kind. A kind switched off in the options falls
    // through to -1 and is skipped like an unknown tag. Both description tags give the same kind,
    // so *tag is what tells them apart in a warning.
    if (is_tag(name, tag_title))
        return *tag = tag_title, txmltv_reader::kind_title;
    if (is_tag(name, tag_sub_title) && !options.skip_sub_titles)
        return *tag = tag_sub_title, txmltv_reader::kind_sub_title;
    if (is_tag(name, tag_desc) && !options.skip_annotations)
        return *tag = tag_desc, txmltv_reader::kind_annotation;
    if (is_tag(name, tag_description) && !options.skip_annotations)
        return *tag = tag_description, txmltv_reader::kind_annotation;
    return -1;
}

// The children in document order; the reader ends on the programme's end tag.
bool read_programme_texts(txml_reader& xml, tepg_event& event, const Epg::tepg_load_options& options,
                          tepg_from_file_report& report, txmltv_text_arena& texts, QString* error)
{
    // The cast relies on new_event, which gave the event exactly this type of info.
    auto& info = static_cast<tepg_xmltv_event_load_info&>(*event.load_info);
    text_sets sets;
    bool title_plain = false;
    uint32_t title_language = 0;
    while (xml.read_next_start_element()) {
        const char* tag = nullptr;
        const int kind = text_kind_of(xml.qualified_name(), options, &tag);
        if (kind < 0) {
            xml.skip_current_element();
            continue;
        }
        // The language first: reading the text moves the reader off the attributes.
        thread_local QString lang;
        // The string still holds the previous element's language, so it must be emptied when the
        // attribute is missing.
        if (!xml.attribute(attr_lang, &lang))
            lang.clear();
        uint32_t language = 0;
        txmltv_reader::read_lang(lang, kind, options, &language);
        bool cut = false;
        const QStringView text = element_text(xml, &cut);
        if (cut)
            report.add_event_warning(event, txmltv_reader::tr("текст тега %1 длиннее %2 символов и прочитан не полностью")
                                                .arg(QLatin1String(tag), QString::number(txmltv_reader::max_element_text)));
        // The text is a view into the thread's buffer and must be used up here, before the next
        // element is read into the same buffer.
        if (!read_text_element(sets, event, info, texts, kind, text, language, report, options, &title_plain,
                               &title_language, error)) {
            skip_parent(xml);
            return false;
        }
    }
    // One allocation of the exact size: every loaded event keeps its list.
    event.texts = QList<tepg_event_text>(std::make_move_iterator(sets.begin()), std::make_move_iterator(sets.end()));
    // Holds only when the first title was encoded with its line ends unchanged, so that the stored
    // name and the coded title are the same text. With no usable title the flag stays false.
    if (title_plain)
        info.name_by_title(title_language);
    return true;
}

}  // namespace

// Returns an event that the caller must delete or pass on, or null with the message set. The
// reader then stands on the programme's end tag either way. Without an arena from the caller, a
// local one serves this single programme.
tepg_event* txmltv_reader::read_programme(txml_reader& xml, const Epg::tepg_load_options& options,
                                          tepg_from_file_report& report, QString* error,
                                          txmltv_text_arena* arena)
{
    std::optional<txmltv_text_arena> own_arena;
    txmltv_text_arena& texts = arena ? *arena : own_arena.emplace();
    programme_head head;
    head.info = tepg_xmltv_event_load_info::create(texts.sources());
    {
        // Kept per thread: the texts' room serves every programme.
        thread_local programme_attributes attributes;
        attributes.present = xml.attributes(programme_attributes::names, programme_attributes::count, attributes.values);
        // The order matters: the duration needs the parsed start, and its messages need the
        // channel already in the arena. The first failure ends the checks, with the reader still
        // on the programme's start tag, hence the skip.
        if (!read_channel_attribute(attributes, texts, error) || !read_start_attribute(attributes, head, error) ||
            !read_stop_attribute(attributes, head, options, texts, error)) {
            xml.skip_current_element();
            return nullptr;
        }
    }
    std::unique_ptr<tepg_event> event = new_event(head, texts);
    // No skip is needed on this failure, as the text reader has already moved to the programme's
    // end tag; the event is freed with its pointer.
    if (!read_programme_texts(xml, *event, options, report, texts, error))
        return nullptr;
    return event.release();
}

// Turns a stamp with an optional zone into UTC. *out is written only on success, so a refused text
// leaves the caller's value alone.
bool txmltv_reader::read_time(QStringView text, dvb_time* out, QString* error)
{
    const auto refuse = [&] {
        char first[DVBTIME_TEXT_SIZE], last[DVBTIME_TEXT_SIZE];
        return fail(error,
                    tr("недопустимая дата/время \"%1\". \nвведите дату/время корректно, например:\n"
                       "20110907050000 +0200\n20100322152000\n(дата должна быть в диапазоне [%2..%3] по Гринвичу)")
                        .arg(text.toString(), QString::fromLatin1(dvbtime_format_date(tepg_base::first_valid_day, first)),
                             QString::fromLatin1(dvbtime_format_date(tepg_base::last_valid_day, last))));
    };
    // At most a stamp and a zone; a third word refuses.
    QStringView parts[3];
    int count = 0;
    const QStringView all = text;
    for (qsizetype i = 0; i < all.size() && count < 3;) {
        while (i < all.size() && all[i].isSpace())
            ++i;
        const qsizetype begin = i;
        while (i < all.size() && !all[i].isSpace())
            ++i;
        if (i > begin)
            parts[count++] = all.mid(begin, i - begin);
    }
    // The split stops at the third word, so a count of 3 means too many words, however many
    // follow.
    if (count == 0 || count > 2)
        return refuse();
    const QStringView stamp = parts[0];
    const int n = int(stamp.size());
    // The length must be even, from a bare year (4) to full seconds (14), so that no two-digit
    // field is cut in half.
    if (n < 4 || n > 14 || n % 2 != 0 || !ascii_digits(stamp))
        return refuse();
    const auto field = [&](int at, int fallback) {
        // Fields beyond the end of the stamp take their lowest value: "201109" has no room for a
        // day at position 6 and means 1 September 2011, 00:00:00.
        return at + 2 <= n ? digits_value(stamp.mid(at, 2)) : fallback;
    };
    const int year = digits_value(stamp.left(4));
    const int month = field(4, 1), day = field(6, 1), hour = field(8, 0), minute = field(10, 0),
              second = field(12, 0);
    if (year < 1901 || year > 2999 || !dvbtime_date_valid(unsigned(day), unsigned(month), unsigned(year)) ||
        hour > 23 || minute > 59 || second > 59)
        return refuse();
    int64_t offset = 0;
    if (count == 2 && !read_zone(parts[1], &offset))
        return refuse();
    dvb_time t{dvbtime_date_to_day(unsigned(day), unsigned(month), unsigned(year)),
               uint32_t((hour * 3600 + minute * 60 + second) * 1000)};
    if (offset != 0) {
        // The offset is taken away to reach UTC, so an eastern zone gives a negative interval:
        // "20110907050000 +0200" becomes 03:00:00 on the same day.
        const dvb_interval shift{offset > 0 ? 1u : 0u, 0, uint32_t(offset > 0 ? offset : -offset)};
        if (!dvbtime_add_interval(&t, &shift))
            return refuse();
    }
    // Checked after the shift, because the limits are UTC days and the zone can move a time across
    // midnight: 01:00 at +0200 falls on the day before.
    if (t.day < tepg_base::first_valid_day || t.day > tepg_base::last_valid_day)
        return refuse();
    *out = t;
    return true;
}

// Reads a zone name or a numeric offset into milliseconds, positive for east. Take *offset_ms only
// when the result is true.
bool txmltv_reader::read_zone(QStringView text, int64_t* offset_ms)
{
    const QStringView zone = text.trimmed();
    if (zone.isEmpty())
        return false;
    // The first character decides: a letter means a name from the table, anything else must be a
    // numeric offset.
    if (zone[0].isLetter()) {
        // A file names few zones: the last ones are kept per thread, as written.
        struct named
        {
            QString text;
            bool known = false;
            int64_t offset = 0;
        };
        thread_local std::array<named, 4> last;
        thread_local size_t next = 0;
        // The text is compared as written, so "msk" and "MSK" take two places although the table
        // finds both under one key. Unknown names are kept as well and refuse again without a
        // lookup.
        for (const named& n : last)
            if (!n.text.isNull() && n.text == zone) {
                *offset_ms = n.offset;
                return n.known;
            }
        const auto& map = zone_map();
        const auto it = map.constFind(zone.toString().toUpper());
        // The places are filled in turn: the fifth different name overwrites the first.
        named& n = last[next++ % last.size()];
        n.text = zone.toString();
        n.known = it != map.constEnd();
        n.offset = n.known ? *it : 0;
        if (!n.known)
            return false;
        *offset_ms = n.offset;
        return true;
    }
    QStringView rest = zone;
    bool negative = false;
    if (rest.startsWith(u'+') || rest.startsWith(u'-')) {
        negative = rest.startsWith(u'-');
        rest = rest.mid(1);
    }
    // Hours alone or hours with minutes, and a missing sign counts as plus. A colon is not
    // accepted: "02:00" has five characters and refuses.
    if ((rest.size() != 2 && rest.size() != 4) || !ascii_digits(rest))
        return false;
    const int hours = digits_value(rest.left(2));
    const int minutes = rest.size() == 4 ? digits_value(rest.mid(2)) : 0;
    if (hours > 24)
        return false;
    // "+0530" gives 30 * 60000 + 5 * 3600000 = 19800000, and "-03" gives -10800000.
    const int64_t offset = int64_t(minutes) * 60000 + int64_t(hours) * 3600000;
    *offset_ms = negative ? -offset : offset;
    return true;
}

// Returns true in every case: an unknown or missing language is not an error but gives 0, or the
// default language for a title.
bool txmltv_reader::read_lang(QStringView lang, int kind, const Epg::tepg_load_options& options,
                              uint32_t* code)
{
    // Short ASCII codes are looked up once per thread; the tables do not change while loading.
    uint64_t key = 0;
    // Seven characters of eight bits fill 56 bits and leave the top byte for the length.
    // Characters outside ASCII would overlap in the key, so such texts go past the cache.
    const bool cached = lang.size() <= 7 && std::all_of(lang.begin(), lang.end(), [](QChar c) {
        return c.unicode() > 0 && c.unicode() < 0x80;
    });
    thread_local QHash<uint64_t, uint32_t> cache;
    uint32_t result = 0;
    if (cached) {
        for (QChar c : lang)
            key = key << 8 | c.unicode();
        // "ru" gives 0x7275 with length 2 in the top byte, so the key is 0x0200000000007275.
        key |= uint64_t(lang.size()) << 56;
        if (const auto it = cache.constFind(key); it != cache.constEnd()) {
            result = *it;
            if (result == 0 && kind == kind_title)
                result = options.default_language;
            *code = result;
            return true;
        }
    }
    const QString text = lang.toString().simplified();
    // Only two and three letters are looked up. "en-US" has five characters and stays unknown, so
    // a title marked with it gets the default language.
    if (text.size() == 2) {
        bool found = false;
        const tiso_639& entry = tiso_639::name_by_alt_code(text, &found);
        result = found ? entry.code_main : 0;
    } else if (text.size() == 3) {
        result = three_letter_language(text);
    }
    // Stored before the default language is applied: the default depends on the kind and the
    // options, which can differ between calls, while the key holds only the text.
    if (cached)
        cache.insert(key, result);
    if (result == 0 && kind == kind_title)
        result = options.default_language;
    *code = result;
    return true;
}
