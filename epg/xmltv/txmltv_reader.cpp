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

#include <QFile>
#include <QHash>
#include <QVarLengthArray>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>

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

// Code units of one text that the XML reader gets to see: more than any text of
// max_element_text characters takes in a file, references and multi-byte characters included.
constexpr qsizetype source_text_units = 8 * txmltv_reader::max_element_text;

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

// The element's own text and CDATA, joined in document order, at most max_element_text
// characters of it (*cut tells whether there was more); the reader ends on its end tag.
// The text lives in a buffer of the thread until the next call: most are copied no further.
QStringView element_text(QXmlStreamReader& xml, bool* cut)
{
    thread_local QString text;
    // Emptied, not released: the buffer serves the whole file.
    text.resize(0);
    *cut = false;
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
            if (depth == 1 && !*cut) {
                const QStringView part = xml.text();
                const qsizetype room = txmltv_reader::max_element_text - text.size();
                *cut = part.size() > room;
                text += part.left(room);
            }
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

QString start_channel_text(const tepg_xmltv_event_load_info& info, const QString& channel)
{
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

// Appends the UTF-8 form of text; time and channel texts are mostly plain ASCII, copied without
// a conversion.
void append_utf8(QVarLengthArray<char, 128>& out, QStringView text)
{
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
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
    if (int(limit) >= 3 && raw.size() > qsizetype(limit)) {
        cut = tepg_base::truncate_text(raw.toString(), int(limit));
        text = cut;
    }
    if (!has_non_space(text))
        return true;
    if (kind == txmltv_reader::kind_title && !info.has_name()) {
        QVarLengthArray<char, 128> name;
        append_utf8(name, text);
        info.set_name(arena.sources().add(QByteArrayView(name.constData(), name.size())));
        *title_language = language;
        *title_plain = !text.contains(QLatin1Char('\r'));
    }

    QString coded = QString::fromRawData(text.data(), text.size());
    if (text.contains(QLatin1Char('\r'))) {
        coded = text.toString();
        coded.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        coded.replace(QLatin1String("\n\r"), QLatin1String("\n"));
        coded.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    // Coded in a buffer of the thread, then copied to the arena.
    thread_local QByteArray bytes;
    int used = 0, pos = 0;
    char32_t bad = 0;
    if (!dvb_text_encode(coded, dvb_cp_id_auto, &used, &pos, &bad, &bytes)) {
        const QChar c = bad > 0xFFFF ? QChar(QChar::highSurrogate(bad)) : QChar(char16_t(bad));
        event.bad_char_text(c, error);
        return false;
    }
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

namespace {

constexpr qsizetype arena_block = 16384 - 64;

}  // namespace

txmltv_source_texts::txmltv_source_texts()
{
    // Number 0 is no text.
    add(QByteArrayView());
}

uint32_t txmltv_source_texts::add(QByteArrayView text)
{
    constexpr qsizetype block = qsizetype(1) << offset_bits;
    const qsizetype size = text.size() + 1;
    if (m_blocks.isEmpty() || m_used + size > m_blocks.last().size()) {
        // Past the numbers' room (gigabytes of texts) a text is not kept: its messages name
        // less of it.
        // The numbers' top bit stays clear for the load record's flag.
        if (m_blocks.size() >= (qsizetype(1) << (31 - offset_bits)))
            return 0;
        // A text longer than a block has one of its own.
        // Not filled: pages never written are not resident.
        m_blocks.append(QByteArray(std::max(block, size), Qt::Uninitialized));
        m_used = 0;
    }
    char* at = m_blocks.last().data() + m_used;
    std::copy_n(text.data(), text.size(), at);
    at[text.size()] = '\0';
    const uint32_t id = uint32_t(m_blocks.size() - 1) << offset_bits | uint32_t(m_used);
    m_used += size;
    return id;
}

uint32_t txmltv_source_texts::add_once(QByteArrayView text)
{
    // Longer texts are rare enough to be kept each time.
    if (text.size() > qsizetype(sizeof(once_slot::text)))
        return add(text);
    uint32_t hash = 2166136261u;
    for (char c : text)
        hash = (hash ^ uint8_t(c)) * 16777619u;
    if (m_once_count * 2 >= qsizetype(m_once.size())) {
        // Grown at half full, the slots of the old table put anew.
        std::vector<once_slot> old(std::max<size_t>(1024, m_once.size() * 2));
        old.swap(m_once);
        for (const once_slot& slot : old)
            if (slot.id)
                *find_slot(slot.hash, QByteArrayView(slot.text, slot.size)) = slot;
    }
    once_slot* slot = find_slot(hash, text);
    if (!slot->id) {
        std::copy_n(text.data(), text.size(), slot->text);
        slot->size = uint8_t(text.size());
        slot->hash = hash;
        slot->id = add(text);
        if (slot->id)
            ++m_once_count;
    }
    return slot->id;
}

txmltv_source_texts::once_slot* txmltv_source_texts::find_slot(uint32_t hash, QByteArrayView text)
{
    const size_t mask = m_once.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        once_slot& slot = m_once[i];
        if (!slot.id || (slot.hash == hash && QByteArrayView(slot.text, slot.size) == text))
            return &slot;
    }
}

txmltv_source_texts::~txmltv_source_texts()
{
    for (void* block : m_record_blocks)
        std::free(block);
}

void* txmltv_source_texts::record_room(size_t size)
{
    size = (size + 7) & ~size_t(7);
    if (m_record_used + size > record_block) {
        void* block = std::aligned_alloc(record_block, record_block);
        if (!block)
            throw std::bad_alloc();
        *static_cast<txmltv_source_texts**>(block) = this;
        m_record_blocks.push_back(block);
        m_record_used = record_head;
    }
    void* at = static_cast<char*>(m_record_blocks.back()) + m_record_used;
    m_record_used += size;
    return at;
}

txmltv_source_texts* txmltv_source_texts::owner_of(const void* record)
{
    return *reinterpret_cast<txmltv_source_texts* const*>(reinterpret_cast<uintptr_t>(record) &
                                                          ~uintptr_t(record_block - 1));
}

static_assert(sizeof(tepg_xmltv_event_load_info) <= 40, "one record per programme: keep it small");

std::unique_ptr<tepg_xmltv_event_load_info> tepg_xmltv_event_load_info::create(txmltv_source_texts& texts)
{
    void* room = texts.record_room(sizeof(tepg_xmltv_event_load_info));
    texts.ref.ref();
    return std::unique_ptr<tepg_xmltv_event_load_info>(::new (room) tepg_xmltv_event_load_info);
}

void tepg_xmltv_event_load_info::operator delete(void* record)
{
    // The room stays with the store, which goes with its last record or arena.
    txmltv_source_texts* texts = txmltv_source_texts::owner_of(record);
    if (!texts->ref.deref())
        delete texts;
}

void txmltv_source_texts::drop_last(uint32_t id)
{
    const qsizetype index = qsizetype(id >> offset_bits);
    const qsizetype offset = qsizetype(id & ((1u << offset_bits) - 1));
    if (id == 0 || index != m_blocks.size() - 1)
        return;
    if (offset + text(id).size() + 1 == m_used)
        m_used = offset;
}

QByteArrayView txmltv_source_texts::text(uint32_t id) const
{
    const qsizetype index = qsizetype(id >> offset_bits);
    if (index >= m_blocks.size())
        return {};
    return QByteArrayView(m_blocks[index].constData() + (id & ((1u << offset_bits) - 1)));
}

txmltv_text_arena::txmltv_text_arena()
    : m_sources(new txmltv_source_texts)
{
}

QByteArray txmltv_text_arena::add(const char* data, qsizetype size)
{
    if (size <= 0)
        return {};
    if (m_block.constAllocatedCapacity() - m_used < size + 1) {
        auto [header, bytes] = QTypedArrayData<char>::allocate(std::max(arena_block, size + 1));
        // The old block stays while texts in it do.
        m_block = QByteArray::DataPointer(header, bytes, 0);
        m_used = 0;
    }
    char* at = m_block.data() + m_used;
    std::copy_n(data, size, at);
    at[size] = '\0';
    m_used += size + 1;
    QByteArray::DataPointer text(m_block);
    text.ptr = at;
    text.size = size;
    return QByteArray(std::move(text));
}

QString tepg_xmltv_event_load_info::text(uint32_t id) const
{
    return id == 0 ? QString() : QString::fromUtf8(txmltv_source_texts::owner_of(this)->text(id));
}

QString tepg_xmltv_event_load_info::source_text() const
{
    return described(name(), QString());
}

QString tepg_xmltv_event_load_info::source_text(const tepg_event& event) const
{
    if (!(m_name & by_title))
        return described(name(), event.channel_id);
    const auto it = event.find_text(m_name & ~by_title);
    return described(it == event.texts.cend() ? QString() : dvb_text_decode(it->title), event.channel_id);
}

QString tepg_xmltv_event_load_info::described(const QString& name, const QString& channel) const
{
    QStringList parts;
    if (!name.isEmpty())
        parts.append(QStringLiteral("\"%1\"").arg(name));
    if (const QString s = start(); !s.isEmpty())
        parts.append(QStringLiteral("%1=\"%2\"").arg(QStringLiteral("start"), s));
    if (const QString s = stop(); !s.isEmpty())
        parts.append(QStringLiteral("%1=\"%2\"").arg(QStringLiteral("stop"), s));
    if (!channel.isEmpty())
        parts.append(QStringLiteral("%1=\"%2\"").arg(QStringLiteral("channel"), channel));
    return parts.join(QLatin1Char(' '));
}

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

bool txmltv_reader::load(QIODevice* device, Epg::tepg_load_options& options,
                         tepg_from_file_report& report, tepg_src_table& table, QString* error)
{
    options.validate();
    table.clear();
    report.clear();

    txml_bounded_source source(device, source_text_units);
    source.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&source);
    xml.setNamespaceProcessing(false);
    QMap<QString, tepg_src_channel> channels;
    QList<tepg_event*> events;
    // A wrong root or a bad channel; reported only when the whole document parsed.
    QString refusal;
    bool root_seen = false;
    txmltv_text_arena texts;

    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (!root_seen) {
            root_seen = true;
            if (!is_tag(xml.qualifiedName(), tag_tv))
                refusal = tr("xml-файл не является файлом xmltv");
            continue;
        }
        if (!refusal.isEmpty()) {
            xml.skipCurrentElement();
            continue;
        }
        // Every child of the root is read to its end tag, so this is the next child.
        if (is_tag(xml.qualifiedName(), tag_channel)) {
            tepg_src_channel channel;
            QString message;
            if (!read_channel(xml, channel, options, report, &message)) {
                refusal = message;
                continue;
            }
            channels.insert(channel.id, channel);
        } else if (is_tag(xml.qualifiedName(), tag_programme)) {
            QString message;
            if (tepg_event* e = read_programme(xml, options, report, &message, &texts)) {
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
        return fail(error, tr("Ошибка в строке %1: %2").arg(QString::number(source.source_line(xml.lineNumber())), xml.errorString()));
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

bool txmltv_reader::read_channel(QXmlStreamReader& xml, tepg_src_channel& channel,
                                 const Epg::tepg_load_options& options,
                                 tepg_from_file_report& report, QString* error)
{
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
        if (!is_tag(xml.qualifiedName(), tag_display_name)) {
            xml.skipCurrentElement();
            continue;
        }
        const QString lang = xml.attributes().value(attr_lang).toString();
        bool cut = false;
        const QString text = element_text(xml, &cut).toString();
        if (cut)
            report.add_warning(tr("канал %1: текст тега %2 длиннее %3 символов и прочитан не полностью")
                                   .arg(channel.id, QStringLiteral("display-name"),
                                        QString::number(max_element_text)));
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
                                          tepg_from_file_report& report, QString* error,
                                          txmltv_text_arena* arena)
{
    std::optional<txmltv_text_arena> own_arena;
    txmltv_text_arena& texts = arena ? *arena : own_arena.emplace();
    QXmlStreamAttributes attributes = xml.attributes();
    const auto refuse = [&](const QString& message) -> tepg_event* {
        xml.skipCurrentElement();
        fail(error, message);
        return nullptr;
    };
    const auto missing = [] { return tr("пропущен обязательный атрибут %1 в теге %2"); };
    auto info = tepg_xmltv_event_load_info::create(texts.sources());

    if (!attributes.hasAttribute(attr_channel))
        return refuse(missing().arg(QStringLiteral("channel"), QStringLiteral("programme")));
    const QStringView channel = attributes.value(attr_channel);
    if (channel.isEmpty())
        return refuse(tr("недопустимое (или пустое) значение \"%1\" атрибута %2")
                          .arg(QString(), QStringLiteral("channel")));
    // Programmes of one channel mostly follow each other: they share its id text.
    if (channel != texts.channel)
        texts.channel = channel.toString();

    if (!attributes.hasAttribute(attr_start))
        return refuse(missing().arg(QStringLiteral("start"), QStringLiteral("programme")));
    const QStringView start_text = attributes.value(attr_start);
    dvb_time start{0, 0};
    QString message;
    if (!read_time(start_text, &start, &message))
        return refuse(message);

    const bool has_stop = attributes.hasAttribute(attr_stop);
    if (!has_stop && !options.automatic_durations)
        return refuse(missing().arg(QStringLiteral("stop"), QStringLiteral("programme")));
    const QStringView stop_text = has_stop ? attributes.value(attr_stop) : QStringView();
    {
        const auto once = [&texts](QStringView text) {
            QVarLengthArray<char, 128> bytes;
            append_utf8(bytes, text);
            return texts.sources().add_once(QByteArrayView(bytes.constData(), bytes.size()));
        };
        info->set_times(once(start_text), stop_text.isEmpty() ? 0 : once(stop_text));
    }

    uint32_t duration = 0;
    if (has_stop) {
        dvb_time stop{0, 0};
        if (!read_time(stop_text, &stop, &message))
            return refuse(message);
        dvb_interval diff{};
        if (!dvbtime_diff(&stop, &start, &diff))
            return refuse(tr("неизвестная ошибка при вычислении длительности программы (передачи) %1")
                              .arg(start_channel_text(*info, texts.channel)));
        if (diff.negative || (diff.days == 0 && diff.ms == 0))
            return refuse(tr("передача %1 имеет нулевую или отрицательную продолжительность")
                              .arg(start_stop_channel_text(*info, texts.channel)));
        const int64_t seconds = int64_t(diff.days) * 86400 + diff.ms / 1000;
        if (seconds >= int64_t(tepg_base::duration_limit))
            return refuse(tr("продолжительность передачи %1\nпревышает максимально допустимую (%2 ч. %3 мин. %4 сек)")
                              .arg(start_stop_channel_text(*info, texts.channel), QString::number(99),
                                   QString::number(59), QString::number(59)));
        duration = uint32_t(seconds);
    }

    // Let go before the children: a copy still held makes the reader copy its own at the next
    // element. The attribute texts are not used after this.
    attributes = QXmlStreamAttributes();

    auto event = std::make_unique<tepg_event>();
    event->channel_id = texts.channel;
    event->start = start;
    event->duration = duration;
    tepg_xmltv_event_load_info* own = info.get();
    event->load_info = std::move(info);

    text_sets sets;
    bool title_plain = false;
    uint32_t title_language = 0;
    while (xml.readNextStartElement()) {
        const QStringView name = xml.qualifiedName();
        int kind = -1;
        const char16_t* tag = nullptr;
        if (is_tag(name, tag_title))
            kind = kind_title, tag = tag_title;
        else if (is_tag(name, tag_sub_title) && !options.skip_sub_titles)
            kind = kind_sub_title, tag = tag_sub_title;
        else if (is_tag(name, tag_desc) && !options.skip_annotations)
            kind = kind_annotation, tag = tag_desc;
        else if (is_tag(name, tag_description) && !options.skip_annotations)
            kind = kind_annotation, tag = tag_description;
        if (kind < 0) {
            xml.skipCurrentElement();
            continue;
        }
        // The language first: reading the text moves the reader off the attributes.
        uint32_t language = 0;
        read_lang(xml.attributes().value(attr_lang), kind, options, &language);
        bool cut = false;
        const QStringView text = element_text(xml, &cut);
        if (cut)
            report.add_event_warning(*event, tr("текст тега %1 длиннее %2 символов и прочитан не полностью")
                                                 .arg(QString::fromUtf16(tag), QString::number(max_element_text)));
        if (!read_text_element(sets, *event, *own, texts, kind, text, language, report, options, &title_plain,
                               &title_language, error)) {
            skip_parent(xml);
            return nullptr;
        }
    }
    // One allocation of the exact size: every loaded event keeps its list.
    event->texts = QList<tepg_event_text>(std::make_move_iterator(sets.begin()), std::make_move_iterator(sets.end()));
    if (title_plain)
        own->name_by_title(title_language);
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
        // A file names few zones: the last ones are kept per thread, as written.
        struct named
        {
            QString text;
            bool known = false;
            int64_t offset = 0;
        };
        thread_local std::array<named, 4> last;
        thread_local size_t next = 0;
        for (const named& n : last)
            if (!n.text.isNull() && n.text == zone) {
                *offset_ms = n.offset;
                return n.known;
            }
        const auto& map = zone_map();
        const auto it = map.constFind(zone.toString().toUpper());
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
