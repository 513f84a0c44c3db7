#include "epg/image/epg_image.h"

#include "core/byte_order.h"
#include "core/crc32.h"
#include "core/dvb_pid.h"
#include "core/error_codes.h"
#include "core/gzip_mem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace {

constexpr uint32_t kTicksPerDay = 43200;
constexpr uint32_t kMaxTickMjd = 99000;
constexpr uint32_t kSlotMs = 10800000;
constexpr size_t kImageCounts = 278;  // header bytes after the length field up to the extra data
constexpr size_t kContainerHead = 6;
constexpr size_t kSegmentHead = 11;
constexpr size_t kSectionHead = 6;

using namespace hek_err;

uint32_t air_size_of(uint32_t n)
{
    return epg_section_ts_packets(n) * 188 + 4;
}

// The contexts alive: a freed one is refused by its address, never read, so that a stale
// pointer gives EPG_NO_DATA instead of touching released memory.
std::mutex live_mutex;
std::unordered_set<const void*>& live()
{
    static std::unordered_set<const void*> set;
    return set;
}

void register_live(const void* ctx)
{
    std::lock_guard<std::mutex> lock(live_mutex);
    live().insert(ctx);
}

bool forget_live(const void* ctx)
{
    std::lock_guard<std::mutex> lock(live_mutex);
    return live().erase(ctx) == 1;
}

bool is_live(const void* ctx)
{
    std::lock_guard<std::mutex> lock(live_mutex);
    return live().count(ctx) == 1;
}

bool good_image(const epg_image_ctx* ctx)
{
    return ctx && is_live(ctx) && ctx->magic == EPG_IMAGE_MAGIC;
}

bool good_channel(const epg_channel_ctx* ctx)
{
    return ctx && is_live(ctx) && ctx->magic == EPG_CHANNEL_MAGIC;
}

void release_channels(epg_image_ctx* ctx)
{
    for (epg_channel_ctx* c : ctx->channels)
        epg_channel_ctx_free(c);
    ctx->channels.clear();
}

void release_channel(epg_channel_ctx* ctx)
{
    const uint32_t max_payload = ctx->max_payload;
    *ctx = epg_channel_ctx();
    ctx->max_payload = max_payload;
}

}  // namespace

uint32_t epg_time_to_ticks(const dvb_time* t)
{
    if (!t || t->day == 0 || t->ms >= DVBTIME_DAY_MS || t->day < DVBTIME_MJD_EPOCH)
        return EPG_NO_TICKS;
    const uint32_t mjd = t->day - DVBTIME_MJD_EPOCH;
    if (mjd > kMaxTickMjd)
        return EPG_NO_TICKS;
    return mjd * kTicksPerDay + t->ms / 2000;
}

int epg_ticks_to_time(uint32_t ticks, dvb_time* out)
{
    if (!out)
        return EPG_NO_DATA;
    out->day = ticks / kTicksPerDay + DVBTIME_MJD_EPOCH;
    out->ms = (ticks % kTicksPerDay) * 2000;
    return 0;
}

uint32_t epg_segment_number(const dvb_time* t)
{
    if (!t || t->day == 0 || t->ms >= DVBTIME_DAY_MS)
        return 0;
    return t->day * 8 + t->ms / kSlotMs;
}

uint32_t epg_section_ts_packets(uint32_t n)
{
    if (n > EPG_MAX_SECTION)
        return 0;
    if (n + 19 <= 184)
        return 1;
    return (n - 166) / 184 + 2;
}

int epg_event_entry_write(const epg_event_entry* entry, uint8_t* out)
{
    if (!entry || !out)
        return EPG_NO_DATA;
    put_u16_be(out, entry->index);
    put_u16_be(out + 2, entry->event_id);
    put_u32_be(out + 4, entry->offset);
    put_u32_be(out + 8, entry->start);
    put_u32_be(out + 12, entry->end);
    return 0;
}

// -- contexts -------------------------------------------------------------------------------

epg_image_ctx* epg_image_ctx_new(const epg_image_limits* limits)
{
    auto* ctx = new epg_image_ctx;
    if (limits)
        ctx->limits = *limits;
    register_live(ctx);
    return ctx;
}

int epg_image_ctx_clear(epg_image_ctx* ctx)
{
    if (!good_image(ctx))
        return EPG_NO_DATA;
    release_channels(ctx);
    return 0;
}

int epg_image_ctx_free(epg_image_ctx* ctx)
{
    if (!good_image(ctx))
        return EPG_NO_DATA;
    release_channels(ctx);
    ctx->magic = 0;
    forget_live(ctx);
    delete ctx;
    return 0;
}

epg_channel_ctx* epg_channel_ctx_new(uint32_t max_payload)
{
    auto* ctx = new epg_channel_ctx;
    ctx->max_payload = max_payload;
    register_live(ctx);
    return ctx;
}

int epg_channel_ctx_clear(epg_channel_ctx* ctx)
{
    if (!good_channel(ctx))
        return EPG_NO_DATA;
    release_channel(ctx);
    return 0;
}

int epg_channel_ctx_free(epg_channel_ctx* ctx)
{
    if (!good_channel(ctx))
        return EPG_NO_DATA;
    release_channel(ctx);
    ctx->magic = 0;
    forget_live(ctx);
    delete ctx;
    return 0;
}

// -- image ----------------------------------------------------------------------------------

int epg_image_parse(epg_image_ctx* ctx, const uint8_t* d, size_t size)
{
    if (!good_image(ctx) || !d || size == 0)
        return EPG_NO_DATA;
    if (size < EPG_IMAGE_MIN)
        return EPG_IMAGE_SHORT;
    if (size > ctx->limits.max_image)
        return EPG_IMAGE_TOO_BIG;
    if (crc32_mpeg2(d, size, 0xFFFFFFFFu) != 0)
        return EPG_BAD_CRC;
    release_channels(ctx);
    if (get_u16_be(d) != EPG_TAG_IMAGE)
        return EPG_BAD_TAG;
    // Any length but the real one is refused: the walks below go by the bytes given.
    const uint32_t length = get_u32_be(d + 2);
    if (length != size - 6)
        return EPG_BAD_SIZE;
    if ((get_u32_be(d + 6) >> 8) != 0x000200)
        return EPG_BAD_VERSION;
    if (get_u32_be(d + 10) > ctx->limits.max_total)
        return EPG_IMAGE_TOO_BIG;
    const uint32_t count = get_u32_be(d + 14);
    if (count == 0 || count > ctx->limits.max_channels)
        return EPG_CHANNEL_COUNT;
    ctx->pid = get_u16_be(d + 18);
    if (!dvb_pid_is_usable(ctx->pid))
        ctx->pid = EPG_DEFAULT_PID;
    ctx->pf_table_id = d[20];
    ctx->schedule_table_id = d[21];
    ctx->reserved1 = get_u16_be(d + 22);
    ctx->reserved2 = get_u16_be(d + 24);
    const uint32_t extra = get_u16_be(d + 282);
    if (extra > length - kImageCounts || length - kImageCounts - extra < kContainerHead)
        return EPG_BAD_SIZE;

    size_t pos = EPG_IMAGE_HEAD + extra;
    const size_t end = size - 4;  // the CRC
    while (size - pos > 4) {
        const size_t left = pos < end ? end - pos : 0;
        if (left < kContainerHead || get_u16_be(d + pos) != EPG_TAG_CHANNEL ||
            get_u32_be(d + pos + 2) > left - kContainerHead) {
            release_channels(ctx);
            return EPG_BAD_SIZE;
        }
        const size_t container = kContainerHead + get_u32_be(d + pos + 2);
        epg_channel_ctx* channel = epg_channel_ctx_new(ctx->limits.max_channel_payload);
        if (const int code = epg_channel_parse(d + pos, container, channel)) {
            epg_channel_ctx_free(channel);
            release_channels(ctx);
            return code;
        }
        ctx->channels.push_back(channel);
        pos += container;
    }
    if (ctx->channels.size() != count || size - pos != 4) {
        release_channels(ctx);
        return EPG_BAD_SIZE;
    }
    return 0;
}

int epg_image_check(epg_image_ctx** out, const uint8_t* image, size_t size,
                    const epg_image_limits* limits)
{
    if (!out)
        return EPG_NO_DATA;
    *out = nullptr;
    epg_image_ctx* ctx = epg_image_ctx_new(limits);
    if (const int code = epg_image_parse(ctx, image, size)) {
        epg_image_ctx_free(ctx);
        return code;
    }
    *out = ctx;
    return 0;
}

// -- channel --------------------------------------------------------------------------------

namespace {

int parse_payload(epg_channel_ctx* ctx)
{
    const uint8_t* p = ctx->payload.data();
    const size_t size = ctx->payload.size();
    ctx->service_id = get_u16_be(p);
    ctx->segment_count = get_u32_be(p + 2);
    ctx->first_segment = get_u32_be(p + 6);
    ctx->last_segment = get_u32_be(p + 10);
    ctx->event_count = get_u32_be(p + 14);
    if (ctx->service_id == 0)
        return EPG_NO_SERVICE_ID;
    if (ctx->segment_count == 0)
        return EPG_NO_SEGMENTS;
    if (ctx->first_segment > ctx->last_segment || ctx->first_segment < EPG_FIRST_SEGMENT ||
        ctx->last_segment > EPG_LAST_SEGMENT)
        return EPG_SEGMENT_RANGE;
    if (ctx->event_count == 0)
        return EPG_NO_EVENTS;
    if (uint64_t(ctx->event_count) * EPG_ENTRY_SIZE > size - EPG_PAYLOAD_HEAD)
        return EPG_BAD_SIZE;

    ctx->index = p + EPG_PAYLOAD_HEAD;
    uint16_t previous_id = 0;
    uint32_t previous_end = 0;
    for (uint32_t i = 0; i < ctx->event_count; ++i) {
        const size_t at = EPG_PAYLOAD_HEAD + size_t(i) * EPG_ENTRY_SIZE;
        const uint8_t* e = p + at;
        if (get_u16_be(e) != i)
            return EPG_ENTRY_INDEX;
        const uint16_t id = get_u16_be(e + 2);
        if (i > 0 && id < previous_id)
            return EPG_EVENT_ID_ORDER;
        if (i > 0 && id == previous_id)
            return EPG_EVENT_ID_REPEATED;
        const uint64_t target = uint64_t(at) + 4 + get_u32_be(e + 4);
        if (target + EPG_EVENT_HEAD > size || get_u16_be(p + target) != id ||
            target + EPG_EVENT_HEAD + (get_u16_be(p + target + 10) & 0x0FFF) > size)
            return EPG_ENTRY_OFFSET;
        const uint32_t start = get_u32_be(e + 8);
        const uint32_t end = get_u32_be(e + 12);
        if (end < start || (i > 0 && start < previous_end))
            return EPG_ENTRY_TIMES;
        previous_id = id;
        previous_end = end;
    }

    size_t pos = EPG_PAYLOAD_HEAD + size_t(ctx->event_count) * EPG_ENTRY_SIZE;
    ctx->segments_start = p + pos;
    uint32_t smallest = 0, largest = 0;
    for (uint32_t s = 0; s < ctx->segment_count; ++s) {
        if (size - pos < kSegmentHead)
            return EPG_BAD_SIZE;
        const uint8_t* seg = p + pos;
        if (get_u16_be(seg) != EPG_TAG_SEGMENT)
            return EPG_SEGMENT_TAG;
        const uint32_t length = get_u32_be(seg + 2);
        if (length < 5 || length - 5 > size - pos - kSegmentHead)
            return EPG_BAD_SIZE;
        const uint32_t number = get_u32_be(seg + 6);
        if (number < ctx->first_segment || number > ctx->last_segment)
            return EPG_SEGMENT_RANGE;
        if (s > 0 && number <= largest)
            return EPG_SEGMENT_ORDER;
        const uint32_t sections = seg[10];
        if (sections == 0)
            return EPG_SEGMENT_EMPTY;
        if (sections > EPG_MAX_SECTIONS)
            return EPG_SEGMENT_TOO_MANY;
        const size_t seg_end = pos + 6 + length;
        size_t at = pos + kSegmentHead;
        uint32_t air = 0;
        for (uint32_t k = 0; k < sections; ++k) {
            if (seg_end - at < kSectionHead)
                return EPG_BAD_SIZE;
            if (get_u16_be(p + at) != EPG_TAG_SECTION)
                return EPG_BAD_TAG;
            const uint32_t n = get_u32_be(p + at + 2);
            if (n > seg_end - at - kSectionHead)
                return EPG_BAD_SIZE;
            if (n == 0)
                return EPG_SECTION_EMPTY;
            if (n > EPG_MAX_SECTION)
                return EPG_SECTION_TOO_LONG;
            air += air_size_of(n);
            at += kSectionHead + n;
        }
        ctx->segments.push_back({seg, number, air, sections});
        if (s == 0)
            smallest = number;
        largest = number;
        pos = seg_end;
    }
    if (size - pos < 2 || get_u16_be(p + pos) != EPG_TAG_SECTION)
        return EPG_SECTION_TOO_LONG;
    if (smallest != ctx->first_segment || largest != ctx->last_segment)
        return EPG_SEGMENT_RANGE;
    return 0;
}

}  // namespace

int epg_channel_parse(const uint8_t* d, size_t size, epg_channel_ctx* ctx)
{
    if (!good_channel(ctx))
        return EPG_NO_DATA;
    release_channel(ctx);
    if (!d || size < kContainerHead)
        return EPG_NO_DATA;
    if (get_u16_be(d) != EPG_TAG_CHANNEL)
        return EPG_BAD_TAG;
    if (get_u32_be(d + 2) > size - kContainerHead)
        return EPG_BAD_SIZE;
    const size_t end = kContainerHead + get_u32_be(d + 2);

    for (size_t pos = kContainerHead; pos < end;) {
        if (end - pos < 6 || get_u32_be(d + pos + 2) > end - pos - 6)
            return EPG_BAD_SIZE;
        const uint32_t n = get_u32_be(d + pos + 2);
        if (get_u16_be(d + pos) == EPG_TAG_OPTIONS && n >= EPG_OPTIONS_SIZE) {
            const uint8_t* o = d + pos + 6;
            ctx->flags = get_u32_be(o);
            if (ctx->flags & 1)
                ctx->pid = get_u16_be(o + 4) & 0x1FFF;
            if (ctx->flags & 2)
                ctx->transport_stream_id = get_u16_be(o + 6);
            if (ctx->flags & 4)
                ctx->original_network_id = get_u16_be(o + 8);
            if (ctx->flags & 8)
                ctx->pf_table_id = o[10];
            if (ctx->flags & 16)
                ctx->schedule_table_id = o[11];
        }
        pos += 6 + n;
    }

    const uint8_t* member = nullptr;
    size_t member_size = 0;
    for (size_t pos = kContainerHead; pos < end; pos += 6 + get_u32_be(d + pos + 2)) {
        if (get_u16_be(d + pos) == EPG_TAG_PAYLOAD) {
            member = d + pos + 6;
            member_size = get_u32_be(d + pos + 2);
            break;
        }
    }
    if (!member)
        return EPG_NO_PAYLOAD;
    if (size_t(d + end - member) < EPG_PAYLOAD_HEAD)
        return EPG_PAYLOAD_UNPACK;
    // The core's bounded inflater: members declaring more than it allows are refused unread.
    size_t unpacked = 0;
    uint8_t* bytes = gzip_decompress(member, member_size, &unpacked);
    if (!bytes || unpacked == 0) {
        free(bytes);
        return EPG_PAYLOAD_UNPACK;
    }
    if (unpacked > ctx->max_payload) {
        free(bytes);
        return EPG_PAYLOAD_TOO_BIG;
    }
    ctx->payload.assign(bytes, bytes + unpacked);
    free(bytes);
    if (unpacked < EPG_PAYLOAD_HEAD) {
        release_channel(ctx);
        return EPG_BAD_SIZE;
    }
    if (const int code = parse_payload(ctx)) {
        release_channel(ctx);
        return code;
    }
    ctx->parsed = true;
    return 0;
}

// -- lookups --------------------------------------------------------------------------------

const uint8_t* epg_entry_event(const epg_channel_ctx* ctx, const uint8_t* entry, uint32_t* length)
{
    if (length)
        *length = 0;
    if (!good_channel(ctx) || !ctx->parsed || !entry || ctx->payload.empty())
        return nullptr;
    const uint8_t* p = ctx->payload.data();
    const size_t size = ctx->payload.size();
    if (entry < ctx->index || entry >= ctx->index + size_t(ctx->event_count) * EPG_ENTRY_SIZE)
        return nullptr;
    const size_t rel = size_t(entry - ctx->index);
    if (rel % EPG_ENTRY_SIZE || get_u16_be(entry) != rel / EPG_ENTRY_SIZE)
        return nullptr;
    const uint64_t target = uint64_t(entry - p) + 4 + get_u32_be(entry + 4);
    if (target + EPG_EVENT_HEAD > size || get_u16_be(p + target) != get_u16_be(entry + 2))
        return nullptr;
    const uint32_t n = EPG_EVENT_HEAD + (get_u16_be(p + target + 10) & 0x0FFF);
    if (n > EPG_MAX_SECTION || n > size - target)
        return nullptr;
    if (length)
        *length = n;
    return p + target;
}

int epg_pf_lookup(const epg_channel_ctx* ctx, uint32_t tick, const uint8_t** present,
                  uint32_t* present_length, const uint8_t** following, uint32_t* following_length)
{
    const uint8_t* pr = nullptr;
    const uint8_t* fo = nullptr;
    uint32_t pl = 0, fl = 0;
    if (!good_channel(ctx))
        return EPG_NO_DATA;
    if (ctx->parsed && ctx->event_count) {
        const uint32_t count = ctx->event_count;
        const auto start_of = [ctx](uint32_t i) { return get_u32_be(ctx->index + i * EPG_ENTRY_SIZE + 8); };
        // The first entry starting after the tick.
        uint32_t lo = 0, hi = count;
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo) / 2;
            if (start_of(mid) <= tick)
                lo = mid + 1;
            else
                hi = mid;
        }
        const uint32_t after = lo;
        if (after > 0) {
            const uint8_t* e = ctx->index + (after - 1) * EPG_ENTRY_SIZE;
            if (tick < get_u32_be(e + 12))
                pr = epg_entry_event(ctx, e, &pl);
        }
        if (after < count)
            fo = epg_entry_event(ctx, ctx->index + after * EPG_ENTRY_SIZE, &fl);
    }
    if (present)
        *present = pr;
    if (present_length)
        *present_length = pl;
    if (following)
        *following = fo;
    if (following_length)
        *following_length = fl;
    return 0;
}

int epg_locate_section(const epg_channel_ctx* ctx, const uint8_t* pointer, epg_located_section* out)
{
    if (!good_channel(ctx) || !out)
        return EPG_NO_DATA;
    if (!ctx->parsed)
        return EPG_NOT_PARSED;
    const uint8_t* payload_end = ctx->payload.data() + ctx->payload.size();
    for (const epg_segment_record& rec : ctx->segments) {
        const uint8_t* seg = rec.bytes;
        if (get_u16_be(seg) != EPG_TAG_SEGMENT)
            return EPG_BAD_TAG;
        const uint32_t length = get_u32_be(seg + 2);
        const uint32_t sections = seg[10];
        if (length < 5 || sections < 1 || sections > EPG_MAX_SECTIONS)
            return EPG_SEGMENT_HEAD;
        const uint8_t* seg_end = seg + 6 + length;
        if (seg_end > payload_end)
            return EPG_SEGMENT_FIT;
        if (pointer < seg || pointer >= seg_end)
            continue;
        const uint8_t* at = seg + kSegmentHead;
        for (uint32_t k = 0; k < sections; ++k) {
            if (size_t(seg_end - at) < kSectionHead)
                return EPG_SEGMENT_FIT;
            if (get_u16_be(at) != EPG_TAG_SECTION)
                return EPG_BAD_TAG;
            const uint32_t n = get_u32_be(at + 2);
            if (n == 0 || n > EPG_MAX_SECTION || n > size_t(seg_end - at) - kSectionHead)
                return EPG_SECTION_LENGTH;
            const uint8_t* data = at + kSectionHead;
            if (pointer >= data && pointer < data + n) {
                out->segment = &rec;
                out->section = at;
                out->sections_left = sections - k;
                out->bytes_left = uint32_t(data + n - pointer);
                return 0;
            }
            at = data + n;
        }
    }
    return EPG_NOT_IN_SECTION;
}

epg_segment_copy* epg_segment_extract(const epg_channel_ctx* ctx, const uint8_t* event, int* code)
{
    const auto failed = [code](int c) -> epg_segment_copy* {
        if (code)
            *code = c;
        return nullptr;
    };
    epg_located_section where;
    if (epg_locate_section(ctx, event, &where) != 0 || where.sections_left < 1 ||
        where.sections_left > EPG_MAX_SECTIONS || where.bytes_left > EPG_MAX_SECTION)
        return failed(EPG_EXTRACT_FAILED);
    const uint32_t tail = where.bytes_left;
    const uint8_t* seg = where.segment->bytes;
    const uint8_t* seg_end = seg + 6 + get_u32_be(seg + 2);
    // The later sections of the segment, unchanged.
    const uint8_t* later = where.section + kSectionHead + get_u32_be(where.section + 2);
    size_t later_size = 0;
    uint32_t air = air_size_of(tail);
    for (uint32_t k = 1; k < where.sections_left; ++k) {
        const uint8_t* at = later + later_size;
        if (size_t(seg_end - at) < kSectionHead)
            return failed(EPG_SEGMENT_FIT);
        if (get_u16_be(at) != EPG_TAG_SECTION)
            return failed(EPG_BAD_TAG);
        const uint32_t n = get_u32_be(at + 2);
        if (n == 0 || n > EPG_MAX_SECTION || n > size_t(seg_end - at) - kSectionHead)
            return failed(EPG_SECTION_LENGTH);
        later_size += kSectionHead + n;
        air += air_size_of(n);
    }
    const size_t total = kSegmentHead + kSectionHead + tail + later_size;
    auto* copy = static_cast<epg_segment_copy*>(malloc(sizeof(epg_segment_copy) + total));
    if (!copy)
        return failed(OUT_OF_MEMORY);
    uint8_t* out = reinterpret_cast<uint8_t*>(copy + 1);
    put_u16_be(out, EPG_TAG_SEGMENT);
    put_u32_be(out + 2, uint32_t(total - 6));
    put_u32_be(out + 6, where.segment->number);
    out[10] = uint8_t(where.sections_left);
    put_u16_be(out + 11, EPG_TAG_SECTION);
    put_u32_be(out + 13, tail);
    memcpy(out + 17, event, tail);
    memcpy(out + 17 + tail, later, later_size);
    copy->bytes = out;
    copy->number = where.segment->number;
    copy->air_size = air;
    copy->sections = where.sections_left;
    copy->size = uint32_t(total);
    uint32_t check_number = 0, check_air = 0, check_sections = 0;
    if (epg_segment_info(out, total, &check_number, &check_air, &check_sections) != 0 ||
        check_air != air || check_sections != copy->sections) {
        free(copy);
        return failed(EPG_SEGMENT_FIT);
    }
    if (code)
        *code = 0;
    return copy;
}

void epg_segment_copy_free(epg_segment_copy* copy)
{
    free(copy);
}

int epg_segment_info(const uint8_t* seg, size_t size, uint32_t* number, uint32_t* air_size,
                     uint32_t* sections)
{
    if (!seg || size < kSegmentHead)
        return EPG_NO_DATA;
    if (get_u16_be(seg) != EPG_TAG_SEGMENT)
        return EPG_BAD_TAG;
    const uint32_t length = get_u32_be(seg + 2);
    if (length < 5 || length > size - 6)
        return EPG_SEGMENT_FIT;
    const uint32_t count = seg[10];
    if (count == 0 || count > EPG_MAX_SECTIONS)
        return EPG_INFO_SECTION_COUNT;
    const uint8_t* end = seg + 6 + length;
    const uint8_t* at = seg + kSegmentHead;
    uint32_t air = 0;
    for (uint32_t k = 0; k < count; ++k) {
        if (size_t(end - at) < kSectionHead)
            return EPG_SECTION_LENGTH;
        if (get_u16_be(at) != EPG_TAG_SECTION)
            return EPG_BAD_TAG;
        const uint32_t n = get_u32_be(at + 2);
        if (n == 0 || n > EPG_MAX_SECTION)
            return EPG_INFO_SECTION_LENGTH;
        if (n > size_t(end - at) - kSectionHead)
            return EPG_SECTION_TOO_LONG;
        air += air_size_of(n);
        at += kSectionHead + n;
    }
    if (number)
        *number = get_u32_be(seg + 6);
    if (air_size)
        *air_size = air;
    if (sections)
        *sections = count;
    return 0;
}
