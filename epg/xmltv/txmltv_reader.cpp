#include "epg/xmltv/txmltv_reader.h"

#include "device/commands/utc_offset.h"
#include "dvb/iso/iso_codes.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/text/dvb_text.h"
#include "epg/model/tepg_base.h"
#include "epg/model/tepg_reports.h"
#include "epg/model/tepg_src_table.h"
#include "epg/tepg_records.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

constexpr char16_t tag_tv[] = u"tv";
constexpr char16_t tag_channel[] = u"channel";
constexpr char16_t tag_programme[] = u"programme";
constexpr char16_t tag_display_name[] = u"display-name";
constexpr char16_t tag_title[] = u"title";
constexpr char16_t tag_sub_title[] = u"sub-title";
constexpr char16_t tag_desc[] = u"desc";
constexpr char16_t tag_description[] = u"description";

constexpr QLatin1String attr_id("id");
constexpr QLatin1String attr_lang("lang");
constexpr QLatin1String attr_start("start");
constexpr QLatin1String attr_stop("stop");
constexpr QLatin1String attr_channel("channel");

bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// Element names match in any case, attribute names exactly.
bool is_tag(QStringView name, QStringView tag)
{
    // Files mostly write the names as the format does: the exact match first.
    return name == tag || (name.size() == tag.size() && name.compare(tag, Qt::CaseInsensitive) == 0);
}

// The element's own text and CDATA, joined in document order; the reader ends on its end tag.
QString element_text(QXmlStreamReader& xml)
{
    QString text;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (depth == 1)
                text += xml.text();
            break;
        default:
            break;
        }
    }
    return text;
}

// Reads to the end of the element whose child's end tag the reader is on.
void skip_parent(QXmlStreamReader& xml)
{
    xml.skipCurrentElement();
}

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

bool ascii_digits(QStringView s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

int digits_value(QStringView s)
{
    int v = 0;
    for (QChar c : s)
        v = v * 10 + (c.unicode() - u'0');
    return v;
}

QString start_channel_text(const tepg_xmltv_event_load_info& info)
{
    return QStringLiteral("%1=\"%2\" %3=\"%4\"")
        .arg(QStringLiteral("start"), info.start(), QStringLiteral("channel"), info.channel);
}

QString start_stop_channel_text(const tepg_xmltv_event_load_info& info)
{
    return QStringLiteral("%1=\"%2\" %3=\"%4\" %5=\"%6\"")
        .arg(QStringLiteral("start"), info.start(), QStringLiteral("stop"), info.stop(),
             QStringLiteral("channel"), info.channel);
}

// The alternative code of a three-letter code found as key or alternative code, else its key
// code; 0 when unknown. Looked up once per code and thread.
uint32_t three_letter_language(const QString& text)
{
    const uint32_t code = iso639_code_from_qstring(text);
    thread_local QHash<uint32_t, uint32_t> cache;
    if (const auto it = cache.constFind(code); it != cache.constEnd())
        return *it;
    uint32_t result = 0;
    bool found = false;
    const tiso_639& entry = tiso_639::name_by_code(code, &found);
    if (found) {
        result = entry.code_alt ? entry.code_alt : entry.code_main;
    } else {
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

bool read_text_element(tepg_event& event, tepg_xmltv_event_load_info& info, int kind,
                       const QString& raw, uint32_t language, tepg_from_file_report& report,
                       const Epg::tepg_load_options& options, QString* error)
{
    const uint32_t limit = kind == txmltv_reader::kind_title       ? options.title_limit
                           : kind == txmltv_reader::kind_sub_title ? options.sub_title_limit
                                                                   : options.annotation_limit;
    const QString text = tepg_base::truncate_text(raw, int(limit));
    if (!has_non_space(text))
        return true;
    if (kind == txmltv_reader::kind_title && !info.has_name())
        info.set_name(text);

    QString coded = text;
    if (coded.contains(QLatin1Char('\r'))) {
        coded.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        coded.replace(QLatin1String("\n\r"), QLatin1String("\n"));
        coded.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    QByteArray bytes;
    int used = 0, pos = 0;
    char32_t bad = 0;
    if (!dvb_text_encode(coded, dvb_cp_id_auto, &used, &pos, &bad, &bytes)) {
        const QChar c = bad > 0xFFFF ? QChar(QChar::highSurrogate(bad)) : QChar(char16_t(bad));
        event.bad_char_text(c, error);
        return false;
    }
    // The encoder leaves room for three bytes a character; the event keeps the bytes.
    bytes.squeeze();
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
    auto it = event.find_text(language);
    if (it == event.texts.end()) {
        tepg_event_text t;
        t.language = language;
        part(t) = bytes;
        event.add_text(t);
    } else if (part(*it).isEmpty()) {
        part(*it) = bytes;
    }
    return true;
}

}  // namespace

QString tepg_xmltv_event_load_info::name() const
{
    return QString::fromUtf8(QByteArrayView(texts).sliced(name_at));
}

QString tepg_xmltv_event_load_info::start() const
{
    return QString::fromUtf8(QByteArrayView(texts).first(stop_at));
}

QString tepg_xmltv_event_load_info::stop() const
{
    return QString::fromUtf8(QByteArrayView(texts).sliced(stop_at, name_at - stop_at));
}

namespace {

bool is_ascii(QStringView s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
}

}  // namespace

void tepg_xmltv_event_load_info::set_times(QStringView start, QStringView stop)
{
    if (is_ascii(start) && is_ascii(stop)) {
        // Time texts are plain ASCII: copied without a conversion.
        texts = QByteArray(start.size() + stop.size(), Qt::Uninitialized);
        char* p = texts.data();
        for (QChar c : start)
            *p++ = char(c.unicode());
        for (QChar c : stop)
            *p++ = char(c.unicode());
        stop_at = int(start.size());
    } else {
        const QByteArray first = start.toUtf8();
        texts = first + stop.toUtf8();
        stop_at = int(first.size());
    }
    name_at = int(texts.size());
}

void tepg_xmltv_event_load_info::set_name(QStringView name)
{
    // The buffer grows once, to its exact size: no spare room is held to the import's end.
    const QByteArray bytes = name.toUtf8();
    QByteArray joined(texts.size() + bytes.size(), Qt::Uninitialized);
    std::copy(texts.cbegin(), texts.cend(), joined.begin());
    std::copy(bytes.cbegin(), bytes.cend(), joined.begin() + texts.size());
    texts = joined;
}

QString tepg_xmltv_event_load_info::source_text() const
{
    QString out;
    if (has_name())
        out += QStringLiteral("\"%1\" ").arg(name());
    if (const QString s = start(); !s.isEmpty())
        out += QStringLiteral("%1=\"%2\" ").arg(QStringLiteral("start"), s);
    if (const QString s = stop(); !s.isEmpty())
        out += QStringLiteral("%1=\"%2\" ").arg(QStringLiteral("stop"), s);
    if (!channel.isEmpty())
        out += QStringLiteral("%1=\"%2\"").arg(QStringLiteral("channel"), channel);
    return out;
}

bool txmltv_reader::load_file(const QString& file_name, Epg::tepg_load_options& options,
                              tepg_from_file_report& report, tepg_src_table& table, QString* error)
{
    table.clear();
    QFile file(file_name);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QObject::tr("Ошибка при открытии файла %1").arg(file_name));
    return load(&file, options, report, table, error);
}

bool txmltv_reader::load(QIODevice* device, Epg::tepg_load_options& options,
                         tepg_from_file_report& report, tepg_src_table& table, QString* error)
{
    options.validate();
    table.clear();
    report.clear();

    QXmlStreamReader xml(device);
    xml.setNamespaceProcessing(false);
    QMap<QString, tepg_src_channel> channels;
    QList<tepg_event*> events;
    // A wrong root or a bad channel; reported only when the whole document parsed.
    QString refusal;
    bool root_seen = false;

    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (!root_seen) {
            root_seen = true;
            if (!is_tag(xml.name(), tag_tv))
                refusal = tr("xml-файл не является файлом xmltv");
            continue;
        }
        if (!refusal.isEmpty()) {
            xml.skipCurrentElement();
            continue;
        }
        // Every child of the root is read to its end tag, so this is the next child.
        if (is_tag(xml.name(), tag_channel)) {
            tepg_src_channel channel;
            QString message;
            if (!read_channel(xml, channel, options, report, &message)) {
                refusal = message;
                continue;
            }
            channels.insert(channel.id, channel);
        } else if (is_tag(xml.name(), tag_programme)) {
            QString message;
            if (tepg_event* e = read_programme(xml, options, report, &message)) {
                events.append(e);
            } else {
                report.add_warning(message);
                ++report.ignored;
            }
        } else {
            xml.skipCurrentElement();
        }
    }

    if (xml.hasError()) {
        qDeleteAll(events);
        return fail(error, tr("Ошибка в строке %1: %2").arg(xml.lineNumber()).arg(xml.errorString()));
    }
    if (!refusal.isEmpty()) {
        qDeleteAll(events);
        return fail(error, refusal);
    }
    if (!table.import_events(channels, events, options, report, error)) {
        qDeleteAll(events);
        return false;
    }
    return true;
}

bool txmltv_reader::read_channel(QXmlStreamReader& xml, tepg_src_channel& channel,
                                 const Epg::tepg_load_options& options,
                                 tepg_from_file_report& report, QString* error)
{
    Q_UNUSED(report);
    channel.clear();
    const QXmlStreamAttributes attributes = xml.attributes();
    if (!attributes.hasAttribute(attr_id)) {
        xml.skipCurrentElement();
        return fail(error, tr("пропущен обязательный атрибут %1 в теге %2")
                               .arg(QStringLiteral("id"), QStringLiteral("channel")));
    }
    channel.id = attributes.value(attr_id).toString();
    if (channel.id.isEmpty()) {
        xml.skipCurrentElement();
        return fail(error, tr("недопустимое (или пустое) значение \"%1\" атрибута %2")
                               .arg(channel.id, QStringLiteral("id")));
    }
    while (xml.readNextStartElement()) {
        if (!is_tag(xml.name(), tag_display_name)) {
            xml.skipCurrentElement();
            continue;
        }
        const QString lang = xml.attributes().value(attr_lang).toString();
        const QString text = element_text(xml);
        if (text.isEmpty()) {
            skip_parent(xml);
            return fail(error, tr("недопустимое (или пустое) значение \"%1\" атрибута %2")
                                   .arg(text, QStringLiteral("display-name")));
        }
        uint32_t code = 0;
        read_lang(lang, kind_display_name, options, &code);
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

tepg_event* txmltv_reader::read_programme(QXmlStreamReader& xml, const Epg::tepg_load_options& options,
                                          tepg_from_file_report& report, QString* error)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    const auto refuse = [&](const QString& message) -> tepg_event* {
        xml.skipCurrentElement();
        fail(error, message);
        return nullptr;
    };
    const auto missing = [] { return tr("пропущен обязательный атрибут %1 в теге %2"); };
    auto info = std::make_unique<tepg_xmltv_event_load_info>();

    if (!attributes.hasAttribute(attr_channel))
        return refuse(missing().arg(QStringLiteral("channel"), QStringLiteral("programme")));
    // Programmes of one channel mostly follow each other: they share its id text.
    thread_local QString last_channel;
    if (const QStringView channel = attributes.value(attr_channel); channel != last_channel)
        last_channel = channel.toString();
    info->channel = last_channel;
    if (info->channel.isEmpty())
        return refuse(tr("недопустимое (или пустое) значение \"%1\" атрибута %2")
                          .arg(info->channel, QStringLiteral("channel")));

    if (!attributes.hasAttribute(attr_start))
        return refuse(missing().arg(QStringLiteral("start"), QStringLiteral("programme")));
    const QStringView start_text = attributes.value(attr_start);
    dvb_time start{0, 0};
    QString message;
    if (!read_time(start_text, &start, &message))
        return refuse(message);

    uint32_t duration = 0;
    if (!attributes.hasAttribute(attr_stop)) {
        if (!options.automatic_durations)
            return refuse(missing().arg(QStringLiteral("stop"), QStringLiteral("programme")));
        info->set_times(start_text, QStringView());
    } else {
        const QStringView stop_text = attributes.value(attr_stop);
        info->set_times(start_text, stop_text);
        dvb_time stop{0, 0};
        if (!read_time(stop_text, &stop, &message))
            return refuse(message);
        dvb_interval diff{};
        if (!dvbtime_diff(&stop, &start, &diff))
            return refuse(tr("неизвестная ошибка при вычислении длительности программы (передачи) %1")
                              .arg(start_channel_text(*info)));
        if (diff.negative || (diff.days == 0 && diff.ms == 0))
            return refuse(tr("передача %1 имеет нулевую или отрицательную продолжительность")
                              .arg(start_stop_channel_text(*info)));
        const int64_t seconds = int64_t(diff.days) * 86400 + diff.ms / 1000;
        if (seconds >= int64_t(tepg_base::duration_limit))
            return refuse(tr("продолжительность передачи %1\nпревышает максимально допустимую (%2 ч. %3 мин. %4 сек)")
                              .arg(start_stop_channel_text(*info))
                              .arg(99)
                              .arg(59)
                              .arg(59));
        duration = uint32_t(seconds);
    }

    auto event = std::make_unique<tepg_event>();
    event->channel_id = info->channel;
    event->start = start;
    event->duration = duration;
    tepg_xmltv_event_load_info* own = info.get();
    event->load_info = std::move(info);

    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        int kind = -1;
        if (is_tag(name, tag_title))
            kind = kind_title;
        else if (is_tag(name, tag_sub_title) && !options.skip_sub_titles)
            kind = kind_sub_title;
        else if ((is_tag(name, tag_desc) || is_tag(name, tag_description)) && !options.skip_annotations)
            kind = kind_annotation;
        if (kind < 0) {
            xml.skipCurrentElement();
            continue;
        }
        // The language first: reading the text moves the reader off the attributes.
        uint32_t language = 0;
        read_lang(xml.attributes().value(attr_lang), kind, options, &language);
        const QString text = element_text(xml);
        if (!read_text_element(*event, *own, kind, text, language, report, options, error)) {
            skip_parent(xml);
            return nullptr;
        }
    }
    event->texts.squeeze();
    return event.release();
}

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
    if (count == 0 || count > 2)
        return refuse();
    const QStringView stamp = parts[0];
    const int n = int(stamp.size());
    if (n < 4 || n > 14 || n % 2 != 0 || !ascii_digits(stamp))
        return refuse();
    const auto field = [&](int at, int fallback) {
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
        const dvb_interval shift{offset > 0 ? 1u : 0u, 0, uint32_t(offset > 0 ? offset : -offset)};
        if (!dvbtime_add_interval(&t, &shift))
            return refuse();
    }
    if (t.day < tepg_base::first_valid_day || t.day > tepg_base::last_valid_day)
        return refuse();
    *out = t;
    return true;
}

bool txmltv_reader::read_zone(QStringView text, int64_t* offset_ms)
{
    const QStringView zone = text.trimmed();
    if (zone.isEmpty())
        return false;
    if (zone[0].isLetter()) {
        const auto& map = zone_map();
        const auto it = map.constFind(zone.toString().toUpper());
        if (it == map.constEnd())
            return false;
        *offset_ms = *it;
        return true;
    }
    QStringView rest = zone;
    bool negative = false;
    if (rest.startsWith(u'+') || rest.startsWith(u'-')) {
        negative = rest.startsWith(u'-');
        rest = rest.mid(1);
    }
    if ((rest.size() != 2 && rest.size() != 4) || !ascii_digits(rest))
        return false;
    const int hours = digits_value(rest.left(2));
    const int minutes = rest.size() == 4 ? digits_value(rest.mid(2)) : 0;
    if (hours > 24)
        return false;
    const int64_t offset = int64_t(minutes) * 60000 + int64_t(hours) * 3600000;
    *offset_ms = negative ? -offset : offset;
    return true;
}

bool txmltv_reader::read_lang(QStringView lang, int kind, const Epg::tepg_load_options& options,
                              uint32_t* code)
{
    // Short ASCII codes are looked up once per thread; the tables do not change while loading.
    uint64_t key = 0;
    const bool cached = lang.size() <= 7 && std::all_of(lang.begin(), lang.end(), [](QChar c) {
        return c.unicode() > 0 && c.unicode() < 0x80;
    });
    thread_local QHash<uint64_t, uint32_t> cache;
    uint32_t result = 0;
    if (cached) {
        for (QChar c : lang)
            key = key << 8 | c.unicode();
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
    if (text.size() == 2) {
        bool found = false;
        const tiso_639& entry = tiso_639::name_by_alt_code(text, &found);
        result = found ? entry.code_main : 0;
    } else if (text.size() == 3) {
        result = three_letter_language(text);
    }
    if (cached)
        cache.insert(key, result);
    if (result == 0 && kind == kind_title)
        result = options.default_language;
    *code = result;
    return true;
}
