#include "epg/build/tepg_section.h"

#include "core/byte_cursor.h"
#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/gzip_mem.h"
#include "epg/model/tepg_base.h"
#include "epg/model/tepg_event.h"

#include <QMap>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr uint16_t kTerminator = EPG_TAG_SECTION;
constexpr uint32_t kFlagsWritten = 0x1F;
constexpr int kPfMarginTicks = 100;
constexpr int kPfStepTicks = 30;  // one minute
// A missing result of the segment extract, which reports no code of its own then.
constexpr int kNoExtract = 4008;

bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// The start and duration in an event's 12-byte head; false when they are not valid.
bool head_times(const uint8_t* head, dvb_time* start, uint32_t* duration)
{
    ByteReader in(head, EPG_EVENT_HEAD);
    in.skip(2);  // event_id
    bool valid = false;
    if (!dvbtime_from_utc5(in.get_bytes(5), start))
        return false;
    *duration = bcd_time_to_secs(in.get_bytes(3), &valid);
    return valid;
}

QString describe(const tepg_event* e, bool titles)
{
    return titles ? e->title_text(false, false) : e->ident_text();
}

}  // namespace

void tepg_section::channel_info::reset()
{
    *this = channel_info();
    first_start = tepg_base::max_time();
    last_start = tepg_base::null_time();
}

bool tepg_section::entry_times(const uint8_t* image, uint32_t* start, uint32_t* end)
{
    dvb_time t{};
    uint32_t seconds = 0;
    dvb_time e{};
    if (!head_times(image, &t, &seconds) || !dvbtime_add_seconds(&t, &e, seconds))
        return false;
    *start = epg_time_to_ticks(&t);
    *end = epg_time_to_ticks(&e);
    return *start != EPG_NO_TICKS && *end != EPG_NO_TICKS;
}

QByteArray tepg_section::event_image(tepg_event* event, uint16_t event_id,
                                     const tepg_channel_params& params, QString* error)
{
    const uint16_t own_id = event->event_id;
    const uint8_t own_scrambled = event->scrambled;
    event->event_id = event_id;
    event->scrambled = params.scrambled;
    QString message;
    QByteArray image;
    const bool ok = event->make_binary(&message, false, params.short_from_extended,
                                       params.extended_also, true, &image);
    event->event_id = own_id;
    event->scrambled = own_scrambled;
    if (ok && !image.isEmpty())
        return image;
    fail(error, message.isEmpty()
                    ? event->message_text(tr("неизвестная ошибка при создании\nдвоичного образа передачи"))
                    : message);
    return {};
}

namespace {

// The images of a segment's events, in order, with their total (step 2 of a segment).
bool segment_images(uint32_t segment, const QList<tepg_event*>& events, uint16_t first_event_id,
                    const tepg_channel_params& params, QList<QByteArray>* images, int* total,
                    uint32_t* largest, QString* largest_description, QString* error)
{
    uint16_t id = first_event_id;
    for (tepg_event* e : events) {
        if (!tepg_base::in_segment(e->start, segment))
            return fail(error, e->message_text(tepg_section::tr("передача не входит в диапазон %1")
                                                   .arg(tepg_base::segment_text(segment, true))));
        QString message;
        const QByteArray image = tepg_section::event_image(e, id++, params, &message);
        if (image.isEmpty() || image.size() > int(EPG_MAX_SECTION))
            return fail(error, !message.isEmpty()
                                   ? message
                                   : e->message_text(tepg_section::tr("недопустимый размер двоичного образа передачи %1 байт(а)")
                                                         .arg(image.size())));
        if (largest && uint32_t(image.size()) > *largest) {
            *largest = uint32_t(image.size());
            if (largest_description)
                *largest_description = e->title_text(false, false);
        }
        images->append(image);
        *total += int(image.size());
    }
    return true;
}

// Greedy packing into at most 8 sections of at most 4078 bytes (step 3): each section's first
// image and its byte count.
struct packed_section
{
    int first = 0;
    int count = 0;
    int size = 0;
};

bool pack_sections(const QList<QByteArray>& images, QList<packed_section>* sections, QString* error)
{
    const QString too_long = tepg_section::tr("суммарная длина передач превышает максимально допустимую");
    packed_section open;
    for (int i = 0; i < images.size(); ++i) {
        if (sections->size() == int(EPG_MAX_SECTIONS))
            return fail(error, too_long);
        if (open.count && open.size + images[i].size() > int(EPG_MAX_SECTION)) {
            sections->append(open);
            open = {i, 0, 0};
            if (sections->size() == int(EPG_MAX_SECTIONS))
                return fail(error, too_long);
        }
        ++open.count;
        open.size += int(images[i].size());
    }
    if (sections->size() == int(EPG_MAX_SECTIONS))
        return fail(error, too_long);
    sections->append(open);
    return true;
}

// The segment's bytes, an index record for each image (step 4).
bool write_segment(ByteWriter& w, uint32_t segment, const QList<tepg_event*>& events,
                   uint16_t first_event_id, const QList<QByteArray>& images,
                   const QList<packed_section>& sections, QList<epg_event_entry>* index, QString* error)
{
    w.put_u16(EPG_TAG_SEGMENT);
    const ByteWriter::Length length = w.open_length(32);
    w.put_u32(segment);
    w.put_u8(uint32_t(sections.size()));
    for (const packed_section& s : sections) {
        w.put_u16(EPG_TAG_SECTION);
        w.put_u32(uint32_t(s.size));
        for (int i = s.first; i < s.first + s.count; ++i) {
            epg_event_entry entry;
            entry.event_id = uint16_t(first_event_id + i);
            entry.offset = uint32_t(w.position());
            if (!tepg_section::entry_times(reinterpret_cast<const uint8_t*>(images[i].constData()),
                                           &entry.start, &entry.end))
                return fail(error, events[i]->message_text(tepg_section::tr("ошибка при создании заголовка передачи")));
            if (index)
                index->append(entry);
            w.put_bytes(images[i].constData(), size_t(images[i].size()));
        }
    }
    w.close_length(length);
    return true;
}

}  // namespace

QByteArray tepg_section::build_segment(uint32_t segment, const QList<tepg_event*>& events,
                                       uint16_t first_event_id, const tepg_channel_params& params,
                                       QList<epg_event_entry>* index, uint32_t* largest,
                                       QString* largest_description, QString* error)
{
    const auto failed = [segment, error](const QString& message) {
        fail(error, tr("Ошибка при создании сегмента EPG %1:\n%2")
                        .arg(tepg_base::segment_text(segment, true), message));
        return QByteArray();
    };
    if (index)
        index->clear();
    if (events.isEmpty())
        return failed(tr("список передач пуст"));
    QList<QByteArray> images;
    images.reserve(events.size());
    int total = 0;
    QString message;
    if (!segment_images(segment, events, first_event_id, params, &images, &total, largest,
                        largest_description, &message))
        return failed(message);
    QList<packed_section> sections;
    if (!pack_sections(images, &sections, &message))
        return failed(message);
    QByteArray out(int(total + 6 * sections.size() + 11), Qt::Uninitialized);
    ByteWriter w(out.data(), size_t(out.size()));
    if (!write_segment(w, segment, events, first_event_id, images, sections, index, &message))
        return failed(message);
    // Step 5: the bytes written are those reckoned.
    if (!w.ok() || !w.at_end())
        return failed(tr("ошибка расчёта длины сегмента"));
    return out;
}

namespace {

// The events in start order, each checked against the one before and filed under its segment
// number, the statistics kept (steps 2 to 4).
bool file_events(const QList<tepg_event*>& input, bool titles, tepg_section::channel_info& stats,
                 QList<tepg_event*>* events, QMap<uint32_t, QList<tepg_event*>>* segments, QString* error)
{
    for (tepg_event* e : input) {
        QString message;
        if (!e->check_time(&message))
            return fail(error, e->message_text(message));
    }
    *events = input;
    std::stable_sort(events->begin(), events->end(), [](const tepg_event* a, const tepg_event* b) {
        return tepg_base::is_earlier(a->start, b->start);
    });
    for (int i = 0; i < events->size(); ++i) {
        tepg_event* e = (*events)[i];
        QString message;
        if (i > 0 && !e->check_conflict(*(*events)[i - 1], &message))
            return fail(error, e->message_text(message));
        if (e->duration < stats.shortest) {
            stats.shortest = e->duration;
            stats.shortest_description = describe(e, titles);
        }
        if (e->duration > stats.longest) {
            stats.longest = e->duration;
            stats.longest_description = describe(e, titles);
        }
        if (tepg_base::is_earlier(e->start, stats.first_start)) {
            stats.first_start = e->start;
            stats.first_description = describe(e, titles);
        }
        if (tepg_base::is_later(e->start, stats.last_start)) {
            stats.last_start = e->start;
            stats.last_description = describe(e, titles);
        }
        const uint32_t number = epg_segment_number(&e->start);
        if (number == 0)
            return fail(error, e->message_text(tepg_section::tr("ошибка при вычислении абсолютного номера сегмента")));
        (*segments)[number].append(e);
        ++stats.events;
    }
    return true;
}

// Every segment built after the head, its index records moved to their payload offsets
// (step 7).
bool build_segments(const QMap<uint32_t, QList<tepg_event*>>& segments, uint32_t first_id, size_t head,
                    const tepg_channel_params& params, tepg_section::channel_info& stats, QByteArray* body,
                    QList<epg_event_entry>* index, QString* error)
{
    uint32_t next_id = first_id;
    for (auto it = segments.cbegin(); it != segments.cend(); ++it) {
        QList<epg_event_entry> records;
        QString message;
        const QByteArray segment = tepg_section::build_segment(it.key(), it.value(), uint16_t(next_id), params, &records,
                                                               &stats.largest_image, &stats.largest_description, &message);
        if (segment.isEmpty())
            return fail(error, message);
        if (records.size() != it.value().size())
            return fail(error, tepg_section::tr("Ошибка при создании сегмента EPG %1:\n%2")
                                   .arg(tepg_base::segment_text(it.key(), true),
                                        tepg_section::tr("ошибка при создании списка заголовков передач")));
        for (epg_event_entry& r : records)
            r.offset += uint32_t(head + size_t(body->size()));
        *index += records;
        body->append(segment);
        next_id += uint32_t(it.value().size());
    }
    return true;
}

// The head, the index with offsets from each entry's offset field, the segments and the
// terminator (steps 9 and 10).
QByteArray write_payload(const QMap<uint32_t, QList<tepg_event*>>& segments, uint16_t service_id,
                         const QList<epg_event_entry>& index, const QByteArray& body)
{
    const uint32_t count = uint32_t(index.size());
    QByteArray payload(qsizetype(EPG_PAYLOAD_HEAD + EPG_ENTRY_SIZE * count) + body.size() + 2, Qt::Uninitialized);
    ByteWriter w(payload.data(), size_t(payload.size()));
    w.put_u16(service_id);
    w.put_u32(uint32_t(segments.size()));
    w.put_u32(segments.firstKey());
    w.put_u32(segments.lastKey());
    w.put_u32(count);
    for (uint32_t i = 0; i < count; ++i) {
        epg_event_entry e = index[int(i)];
        e.index = uint16_t(i);
        e.offset -= uint32_t(22 + EPG_ENTRY_SIZE * i);
        w.put_u16(e.index);
        w.put_u16(e.event_id);
        w.put_u32(e.offset);
        w.put_u32(e.start);
        w.put_u32(e.end);
    }
    w.put_bytes(body.constData(), size_t(body.size()));
    w.put_u16(kTerminator);
    return payload;
}

// The container around the packed payload: the extra data when there is some, the options
// and the payload (step 12).
QByteArray write_container(const tepg_channel_params& params, const uint8_t* packed, size_t packed_size, bool extra)
{
    const size_t extra_size = extra ? size_t(params.extra_data.size()) + 6 : 0;
    QByteArray container(qsizetype(6 + extra_size + 6 + EPG_OPTIONS_SIZE + 6 + packed_size), Qt::Uninitialized);
    ByteWriter w(container.data(), size_t(container.size()));
    w.put_u16(EPG_TAG_CHANNEL);
    const ByteWriter::Length inner = w.open_length(32);
    if (extra) {
        w.put_u16(EPG_TAG_EXTRA);
        w.put_u32(uint32_t(params.extra_data.size()));
        w.put_bytes(params.extra_data.constData(), size_t(params.extra_data.size()));
    }
    w.put_u16(EPG_TAG_OPTIONS);
    w.put_u32(EPG_OPTIONS_SIZE);
    w.put_u32(kFlagsWritten);
    w.put_u16(params.eit_pid);
    w.put_u16(params.transport_stream_id);
    w.put_u16(params.original_network_id);
    w.put_u8(params.pf_table_id);
    w.put_u8(params.schedule_table_id);
    w.put_zeros(EPG_OPTIONS_SIZE - 12);
    w.put_u16(EPG_TAG_PAYLOAD);
    w.put_u32(uint32_t(packed_size));
    w.put_bytes(packed, packed_size);
    w.close_length(inner);
    return container;
}

}  // namespace

QByteArray tepg_section::build_channel(const QList<tepg_event*>& input, const tepg_channel_params& params,
                                       channel_info* info, bool titles, QString* error)
{
    channel_info own;
    channel_info& stats = info ? *info : own;
    stats.reset();
    const auto group = [error](const QString& message) {
        fail(error, tr("Ошибка при создании группы сегментов EPG:\n%1").arg(message));
        return QByteArray();
    };
    if (params.service_id == 0) {
        fail(error, tr("Недопустимый service_id %1").arg(params.service_id));
        return {};
    }
    if (input.isEmpty()) {
        fail(error, tr("Список передач пуст"));
        return {};
    }
    QList<tepg_event*> events;
    QMap<uint32_t, QList<tepg_event*>> segments;
    if (!file_events(input, titles, stats, &events, &segments, error))
        return {};
    stats.segments = uint32_t(segments.size());
    const uint32_t first_id = params.start_event_id ? params.start_event_id : 1;
    if (uint32_t(events.size()) > 65536 - first_id) {
        fail(error, tr("общее количество передач для одного канала (%1)\nне может быть больше %2 c start_event_id=%3")
                        .arg(events.size())
                        .arg(65536 - first_id)
                        .arg(first_id));
        return {};
    }
    const uint32_t count = uint32_t(events.size());
    const size_t head = EPG_PAYLOAD_HEAD + EPG_ENTRY_SIZE * count;
    QByteArray body;  // the segments, after the header and index
    QList<epg_event_entry> index;
    if (!build_segments(segments, first_id, head, params, stats, &body, &index, error))
        return {};
    if (uint32_t(index.size()) != count)
        return group(tr("некорректный список заголовков передач"));
    if (uint64_t(head) + uint64_t(body.size()) + 2 > params.byte_limit)
        return group(tr("суммарная длина передач одного канала не может\nпревышать %1 байт(а) для данного устройства")
                         .arg(params.byte_limit));
    const QByteArray payload = write_payload(segments, params.service_id, index, body);
    size_t packed_size = 0;
    uint8_t* packed = gzip_compress(payload.constData(), size_t(payload.size()), &packed_size);
    if (!packed || packed_size == 0) {
        free(packed);
        return group(tr("ошибка при архивировании"));
    }
    const bool extra = params.extra_data.size() >= 1 && params.extra_data.size() <= 65534;
    const QByteArray container = write_container(params, packed, packed_size, extra);
    free(packed);
    stats.container_size = uint32_t(container.size());
    stats.uncompressed_size = uint32_t(payload.size()) + 12 + (extra ? uint32_t(params.extra_data.size()) + 6 : 0);

    QString message;
    if (!check_channel(container, events, params.byte_limit, &message)) {
        fail(error, tr("Ошибка при проверке списка сегментов EPG:\n%1").arg(message));
        return {};
    }
    return container;
}

bool tepg_section::check_channel(const QByteArray& container, const QList<tepg_event*>& events,
                                 uint32_t byte_limit, QString* error)
{
    if (container.isEmpty())
        return fail(error, tr("список сегментов пуст"));
    std::unique_ptr<epg_channel_ctx, int (*)(epg_channel_ctx*)> ctx(epg_channel_ctx_new(byte_limit),
                                                                   epg_channel_ctx_free);
    if (const int code = epg_channel_parse(reinterpret_cast<const uint8_t*>(container.constData()),
                                           size_t(container.size()), ctx.get()))
        return fail(error, tr("Ошибка %1 при проверке списка сегментов EPG").arg(code));
    QList<tepg_event*> sorted = events;
    std::stable_sort(sorted.begin(), sorted.end(), [](const tepg_event* a, const tepg_event* b) {
        return tepg_base::is_earlier(a->start, b->start);
    });
    if (!check_pf(ctx.get(), sorted))
        return fail(error, tr("ошибка поиска present/following"));
    return check_index(ctx.get(), error);
}

namespace {

struct event_ticks
{
    const tepg_event* event;
    uint32_t start;
    uint32_t end;
};

// Within one whole second of the true time, milliseconds dropped.
bool close_to(uint32_t ticks, const dvb_time& truth)
{
    dvb_time back{};
    epg_ticks_to_time(ticks, &back);
    dvb_interval diff{};
    if (!dvbtime_diff(&back, &truth, &diff))
        return false;
    return diff.days == 0 && diff.ms / 1000 <= 1;
}

bool matches(const uint8_t* image, uint32_t length, const event_ticks* expected, uint32_t t, bool present)
{
    if (!image || !expected)
        return !image && !expected;
    if (length < EPG_EVENT_HEAD)
        return false;
    dvb_time start{};
    uint32_t duration = 0;
    if (!head_times(image, &start, &duration) || start.day != expected->event->start.day || start.ms != expected->event->start.ms ||
        duration != expected->event->duration)
        return false;
    return present ? (t >= expected->start && t < expected->end) : t < expected->start;
}

}  // namespace

bool tepg_section::check_pf(const epg_channel_ctx* ctx, const QList<tepg_event*>& sorted)
{
    QList<event_ticks> ticks;
    uint32_t lowest = EPG_NO_TICKS, highest = 0;
    for (const tepg_event* e : sorted) {
        dvb_time end{};
        if (!dvbtime_add_seconds(&e->start, &end, e->duration))
            return false;
        const uint32_t s = epg_time_to_ticks(&e->start);
        const uint32_t f = epg_time_to_ticks(&end);
        if (s == EPG_NO_TICKS || f == EPG_NO_TICKS || !close_to(s, e->start) || !close_to(f, end))
            return false;
        ticks.append({e, s, f});
        lowest = std::min(lowest, s);
        highest = std::max(highest, f);
    }
    if (ticks.isEmpty())
        return true;
    const uint64_t from = lowest < uint32_t(kPfMarginTicks) ? lowest : lowest - kPfMarginTicks;
    const uint64_t to = uint64_t(highest) + kPfMarginTicks;
    // The events do not overlap (the build refused conflicts), so the one on air is the last
    // that started; `next` moves on with the minute.
    int next = 0;
    for (uint64_t t64 = from; t64 <= to; t64 += kPfStepTicks) {
        const uint32_t t = uint32_t(t64);
        while (next < ticks.size() && ticks[next].start <= t)
            ++next;
        const event_ticks* present = next > 0 && t < ticks[next - 1].end ? &ticks[next - 1] : nullptr;
        const event_ticks* following = next < ticks.size() ? &ticks[next] : nullptr;
        const uint8_t *p = nullptr, *f = nullptr;
        uint32_t pl = 0, fl = 0;
        epg_pf_lookup(ctx, t, &p, &pl, &f, &fl);
        if (!matches(p, pl, present, t, true) || !matches(f, fl, following, t, false))
            return false;
    }
    return true;
}

bool tepg_section::check_index(const epg_channel_ctx* ctx, QString* error)
{
    if (!ctx || !ctx->parsed)
        return fail(error, deviceErrorText(hek_err::BAD_ARGUMENT));
    for (uint32_t i = 0; i < ctx->event_count; ++i) {
        const uint8_t* entry = ctx->index + i * EPG_ENTRY_SIZE;
        uint32_t length = 0;
        const uint8_t* target = epg_entry_event(ctx, entry, &length);
        ByteReader at_target(target, length), at_entry(entry, EPG_ENTRY_SIZE);
        at_entry.skip(2);
        if (!target || at_target.get_u16() != at_entry.get_u16())
            return fail(error, tr("идентификаторы передач не совпадают"));
        int code = 0;
        std::unique_ptr<epg_segment_copy, void (*)(epg_segment_copy*)> copy(
            epg_segment_extract(ctx, target, &code), epg_segment_copy_free);
        if (!copy)
            return fail(error, tr("критическая ошибка %1").arg(code ? code : kNoExtract));
        epg_located_section where;
        uint32_t number = 0, air = 0, sections = 0;
        if (epg_segment_info(copy->bytes, copy->size, &number, &air, &sections) != 0 ||
            sections != copy->sections || air != copy->air_size || number != copy->number ||
            epg_locate_section(ctx, target, &where) != 0 || number != where.segment->number)
            return fail(error, tr("недопустимый формат сегмента EPG"));
    }
    return true;
}
