/*
 * Checks a binary EPG image, a head and one container per channel closed by a CRC, and answers
 * lookups in the channels parsed from it. epg_image_parse hands each container to
 * epg_channel_parse, which applies its options, inflates its payload and records where the event
 * index and the segments lie. Those records point into the channel's own payload, so they last
 * until the channel is cleared, parsed again or freed. The lookups go from a time to events, from
 * a pointer to its section, and from an event to a separate segment copy. One segment walk serves
 * all of them, with a table of result codes for each use.
 */
#include "epg/image/epg_image.h"

#include "core/byte_cursor.h"
#include "core/crc32.h"
#include "core/dvb_pid.h"
#include "core/error_codes.h"
#include "core/gzip_mem.h"
#include "core/ts_packet.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace {

// A tick is two seconds, so a day has 86400 / 2 of them.
constexpr uint32_t kTicksPerDay = 43200;
// Keeps ticks within 32 bits: 99000 * 43200 + 43199 = 4276843199, below 4294967295.
constexpr uint32_t kMaxTickMjd = 99000;
// Three hours, which makes eight slots a day.
constexpr uint32_t kSlotMs = 10800000;
constexpr size_t kImageCounts = 278;  // header bytes after the length field up to the extra data
constexpr size_t kContainerHead = 6;
// Tag (2), length (4), segment number (4) and section count (1).
constexpr size_t kSegmentHead = 11;
constexpr size_t kSectionHead = 6;
// It comes after the index (2), event id (2) and offset (4).
constexpr size_t kEntryStart = 8;  // an index entry's start tick
constexpr size_t kEntryEnd = 12;

using namespace hek_err;

// Whole transport packets plus 4 bytes: a section of 165 bytes takes one packet, 188 + 4 = 192,
// and one of 166 takes two, 376 + 4 = 380.
uint32_t air_size_of(uint32_t n)
{
    return epg_section_ts_packets(n) * uint32_t(TS_PACKET_SIZE) + 4;
}

// The contexts alive: a freed one is refused by its address, never read, so that a stale
// pointer gives EPG_NO_DATA instead of touching released memory.
std::mutex live_mutex;
std::unordered_set<const void*>& live()
{
    // Made on first use; the callers here hold live_mutex around each use.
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
    // The address is looked up before magic is read. Magic then tells image contexts from channel
    // contexts, since both kinds share one set.
    return ctx && is_live(ctx) && ctx->magic == EPG_IMAGE_MAGIC;
}

bool good_channel(const epg_channel_ctx* ctx)
{
    return ctx && is_live(ctx) && ctx->magic == EPG_CHANNEL_MAGIC;
}

void release_channels(epg_image_ctx* ctx)
{
    // Each free takes live_mutex itself, so this must not run with that lock held.
    for (epg_channel_ctx* c : ctx->channels)
        epg_channel_ctx_free(c);
    ctx->channels.clear();
}

void release_channel(epg_channel_ctx* ctx)
{
    // Assigning a fresh context drops the payload together with the pointers into it and sets
    // magic back to its live value. Only the limit given at creation is carried over.
    const uint32_t max_payload = ctx->max_payload;
    *ctx = epg_channel_ctx();
    ctx->max_payload = max_payload;
}

}  // namespace

// Counts two-second ticks from the MJD epoch, dropping an odd second: MJD 60000 at 01:02:03 is
// 60000 * 43200 + 3723000 / 2000 = 2592001861. A null, unset or out-of-range time gives
// EPG_NO_TICKS.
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

// Numbers the three-hour slots by dvb_time's own day count, not by MJD: day 1000 at 07:30 is 1000
// * 8 + 27000000 / 10800000 = 8002. Day 0 is refused, so 0 can stand for no number.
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
    if (n + 19 <= TS_PAYLOAD_SIZE)
        return 1;
    // n is at least 166 here, so the subtraction cannot wrap. Each further packet takes 184 bytes:
    // 349 bytes give 183 / 184 + 2 = 2 packets, 350 give 3.
    return (n - 166) / uint32_t(TS_PAYLOAD_SIZE) + 2;
}

int epg_event_entry_write(const epg_event_entry* entry, uint8_t* out)
{
    if (!entry || !out)
        return EPG_NO_DATA;
    // The field order must match read_entry and the kEntryStart and kEntryEnd offsets; out needs
    // room for EPG_ENTRY_SIZE bytes.
    ByteWriter w(out, EPG_ENTRY_SIZE);
    w.put_u16(entry->index);
    w.put_u16(entry->event_id);
    w.put_u32(entry->offset);
    w.put_u32(entry->start);
    w.put_u32(entry->end);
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
    // Only the channels go; the limits and the head fields stay as they were.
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
    // This has to follow release_channel, which sets the magic back to its live value.
    ctx->magic = 0;
    forget_live(ctx);
    delete ctx;
    return 0;
}

// -- the segment walk -------------------------------------------------------------------------

namespace {

// What a walk over a segment stops at; each caller gives its own code for each.
struct segment_codes
{
    int short_head = EPG_BAD_SIZE;     // fewer than 11 bytes
    int tag = EPG_BAD_TAG;             // a segment tag other than 0x8C43
    int length_short = EPG_BAD_SIZE;   // a length below 5
    int length_over = EPG_BAD_SIZE;    // a length past the bytes given
    int count_zero = EPG_BAD_SIZE;     // no sections
    int count_many = EPG_BAD_SIZE;     // more than 8
    int short_section = EPG_BAD_SIZE;  // fewer than 6 bytes for a section's head
    int section_tag = EPG_BAD_TAG;
    int section_over = EPG_BAD_SIZE;   // a section past its segment
    int section_empty = EPG_BAD_SIZE;
    int section_long = EPG_BAD_SIZE;   // above 4078 bytes
    bool over_first = true;            // a section past its segment before its own bounds
};

// A segment's head as read from its tag on.
struct segment_head
{
    uint32_t number = 0;
    uint32_t sections = 0;
    ByteReader body;  // the sections
};

int read_segment_head(ByteReader& r, const segment_codes& c, segment_head* head)
{
    if (!r.has(kSegmentHead))
        return c.short_head;
    if (r.get_u16() != EPG_TAG_SEGMENT)
        return c.tag;
    // The length counts the bytes after itself, so the number (4) and the section count (1) are
    // the least it can cover.
    const uint32_t length = r.get_u32();
    if (length < 5)
        return c.length_short;
    if (!r.has(length))
        return c.length_over;
    // A reader of its own keeps the section reads inside the segment, while r moves past the whole
    // of it.
    ByteReader segment = r.sub(length);
    head->number = segment.get_u32();
    head->sections = segment.get_u8();
    head->body = segment;
    return 0;
}

int check_section_count(uint32_t sections, const segment_codes& c)
{
    if (sections == 0)
        return c.count_zero;
    if (sections > EPG_MAX_SECTIONS)
        return c.count_many;
    return 0;
}

// The next section of a segment: its data, passed over.
int read_section(ByteReader& body, const segment_codes& c, ByteReader* data)
{
    if (!body.has(kSectionHead))
        return c.short_section;
    if (body.get_u16() != EPG_TAG_SECTION)
        return c.section_tag;
    const uint32_t n = body.get_u32();
    // Two cases can hold at once: a length of 5000 with 100 bytes left gives section_over when
    // over_first is set, and section_long otherwise.
    const bool over = !body.has(n);
    if (over && c.over_first)
        return c.section_over;
    if (n == 0)
        return c.section_empty;
    if (n > EPG_MAX_SECTION)
        return c.section_long;
    if (over)
        return c.section_over;
    *data = body.sub(n);
    return 0;
}

// `count` sections from the body's start, each given to on_section (which returns true to stop
// the walk there), their air sizes summed.
template <typename OnSection>
int walk_sections(ByteReader& body, uint32_t count, const segment_codes& c, uint32_t* air,
                  OnSection&& on_section)
{
    // The air size is added to, not reset, so the caller supplies the start value. A stop by
    // on_section also returns 0; a caller that must tell it from a full walk keeps a flag of its
    // own, as locate_section does.
    for (uint32_t k = 0; k < count; ++k) {
        ByteReader data;
        if (const int code = read_section(body, c, &data))
            return code;
        *air += air_size_of(uint32_t(data.remaining()));
        if (on_section(k, data))
            return 0;
    }
    return 0;
}

const auto no_stop = [](uint32_t, const ByteReader&) { return false; };

// The codes of a payload's parse.
segment_codes parse_codes()
{
    segment_codes c;
    c.tag = EPG_SEGMENT_TAG;
    c.count_zero = EPG_SEGMENT_EMPTY;
    c.count_many = EPG_SEGMENT_TOO_MANY;
    c.section_empty = EPG_SECTION_EMPTY;
    c.section_long = EPG_SECTION_TOO_LONG;
    return c;
}

// The codes of a lookup in a parsed payload.
segment_codes lookup_codes()
{
    segment_codes c;
    c.length_short = c.count_zero = c.count_many = EPG_SEGMENT_HEAD;
    c.length_over = c.short_section = EPG_SEGMENT_FIT;
    c.section_over = c.section_empty = c.section_long = EPG_SECTION_LENGTH;
    return c;
}

// The codes of a segment copy's check.
segment_codes info_codes()
{
    segment_codes c;
    c.short_head = EPG_NO_DATA;
    c.length_short = c.length_over = EPG_SEGMENT_FIT;
    c.count_zero = c.count_many = EPG_INFO_SECTION_COUNT;
    c.short_section = EPG_SECTION_LENGTH;
    c.section_over = EPG_SECTION_TOO_LONG;
    c.section_empty = c.section_long = EPG_INFO_SECTION_LENGTH;
    c.over_first = false;
    return c;
}

// A reader from the payload's byte at `offset` to its end; failed past the end.
ByteReader payload_from(const std::vector<uint8_t>& payload, uint64_t offset)
{
    ByteReader r(payload.data(), payload.size());
    // Skipping one byte more than there is puts the reader in its failed state. The 64-bit offset
    // is compared before it is narrowed to size_t.
    r.skip(offset > payload.size() ? payload.size() + 1 : size_t(offset));
    return r;
}

// The length of the event an entry of event_id `id` points at (its head and loop), or 0 when
// the event is not there whole.
uint32_t event_length_at(const std::vector<uint8_t>& payload, uint64_t target, uint16_t id)
{
    // The reads are not checked one by one; ok() at the end covers them all. The low 12 bits of
    // the last field are the loop's length: 0x9020 gives 32, so with its 12-byte head the event
    // has 44 bytes.
    ByteReader r = payload_from(payload, target);
    const uint16_t found = r.get_u16();
    r.skip(8);
    const uint32_t loop = r.get_u16() & 0x0FFF;
    r.skip(loop);
    return r.ok() && found == id ? uint32_t(EPG_EVENT_HEAD + loop) : 0;
}

struct index_entry
{
    uint16_t index = 0;
    uint16_t event_id = 0;
    uint32_t offset = 0;
    uint32_t start = 0;
    uint32_t end = 0;
};

// The counterpart of epg_event_entry_write; the caller makes sure that EPG_ENTRY_SIZE bytes can be
// read.
index_entry read_entry(const uint8_t* bytes)
{
    ByteReader r(bytes, EPG_ENTRY_SIZE);
    index_entry e;
    e.index = r.get_u16();
    e.event_id = r.get_u16();
    e.offset = r.get_u32();
    e.start = r.get_u32();
    e.end = r.get_u32();
    return e;
}

// The payload offset an entry at `at` points at.
uint64_t entry_target(size_t at, const index_entry& e)
{
    // The offset counts from its own field, 4 bytes into the entry: an entry at 18 with offset 30
    // points at 52. The sum is 64-bit so that a huge offset cannot wrap back into the payload.
    return uint64_t(at) + 4 + e.offset;
}

}  // namespace

// -- image ----------------------------------------------------------------------------------

namespace {

// The image's head up to its extra data, checked (steps 4 to 7); the reader is left at the
// first container.
int read_image_head(epg_image_ctx* ctx, ByteReader& r, size_t size, uint32_t* count)
{
    if (r.get_u16() != EPG_TAG_IMAGE)
        return EPG_BAD_TAG;
    // Any length but the real one is refused: the walks below go by the bytes given.
    const uint32_t length = r.get_u32();
    if (length != size - 6)
        return EPG_BAD_SIZE;
    // Only the upper 24 bits are compared; the low byte may hold anything.
    if ((r.get_u32() >> 8) != 0x000200)
        return EPG_BAD_VERSION;
    if (r.get_u32() > ctx->limits.max_total)
        return EPG_IMAGE_TOO_BIG;
    *count = r.get_u32();
    if (*count == 0 || *count > ctx->limits.max_channels)
        return EPG_CHANNEL_COUNT;
    ctx->pid = r.get_u16();
    // An unusable PID is replaced by the standard EIT one, not refused.
    if (!dvb_pid_is_usable(ctx->pid))
        ctx->pid = SVC_PID_EIT;
    ctx->pf_table_id = r.get_u8();
    ctx->schedule_table_id = r.get_u8();
    ctx->reserved1 = r.get_u16();
    ctx->reserved2 = r.get_u16();
    // The 28 are the 26 bytes read so far and the 2-byte extra length that ends the head.
    r.skip(EPG_IMAGE_HEAD - 28);
    const uint32_t extra = r.get_u16();
    // The length also counts the CRC. The first test keeps the second's last subtraction from
    // wrapping.
    if (extra > length - kImageCounts || length - kImageCounts - extra < kContainerHead)
        return EPG_BAD_SIZE;
    r.skip(extra);
    return 0;
}

// The containers up to the CRC, each parsed into a channel of its own (step 8).
int read_containers(epg_image_ctx* ctx, ByteReader& r)
{
    while (!r.at_end()) {
        // Kept because epg_channel_parse reads the container again from its tag.
        const uint8_t* at = r.here();
        const bool whole = r.has(kContainerHead);
        const uint16_t tag = r.get_u16();
        const uint32_t length = r.get_u32();
        if (!whole || tag != EPG_TAG_CHANNEL || !r.skip(length))
            return EPG_BAD_SIZE;
        // The channel belongs to this function until it is pushed, then to ctx->channels. On a
        // later failure the caller releases those already pushed.
        epg_channel_ctx* channel = epg_channel_ctx_new(ctx->limits.max_channel_payload);
        if (const int code = epg_channel_parse(at, kContainerHead + length, channel)) {
            epg_channel_ctx_free(channel);
            return code;
        }
        ctx->channels.push_back(channel);
    }
    return 0;
}

}  // namespace

int epg_image_parse(epg_image_ctx* ctx, const uint8_t* d, size_t size)
{
    if (!good_image(ctx) || !d || size == 0)
        return EPG_NO_DATA;
    if (size < EPG_IMAGE_MIN)
        return EPG_IMAGE_SHORT;
    if (size > ctx->limits.max_image)
        return EPG_IMAGE_TOO_BIG;
    // Run over the data and the stored CRC together, the CRC comes out as 0 when the two agree.
    if (crc32_mpeg2(d, size, 0xFFFFFFFFu) != 0)
        return EPG_BAD_CRC;
    // The failures above leave the former channels in place; from here on they are gone, whatever
    // the result.
    release_channels(ctx);
    ByteReader r(d, size - 4);  // the CRC apart
    uint32_t count = 0;
    if (const int code = read_image_head(ctx, r, size, &count))
        return code;
    if (const int code = read_containers(ctx, r)) {
        release_channels(ctx);
        return code;
    }
    if (ctx->channels.size() != count) {
        release_channels(ctx);
        return EPG_BAD_SIZE;
    }
    return 0;
}

// Makes a context, parses into it and passes it to the caller, who frees it with
// epg_image_ctx_free. On failure *out is null and the caller has nothing to free.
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

// The payload's head (step 4).
int read_payload_head(epg_channel_ctx* ctx, ByteReader& r)
{
    ctx->service_id = r.get_u16();
    ctx->segment_count = r.get_u32();
    ctx->first_segment = r.get_u32();
    ctx->last_segment = r.get_u32();
    ctx->event_count = r.get_u32();
    if (ctx->service_id == 0)
        return EPG_NO_SERVICE_ID;
    if (ctx->segment_count == 0)
        return EPG_NO_SEGMENTS;
    if (ctx->first_segment > ctx->last_segment || ctx->first_segment < EPG_FIRST_SEGMENT ||
        ctx->last_segment > EPG_LAST_SEGMENT)
        return EPG_SEGMENT_RANGE;
    if (ctx->event_count == 0)
        return EPG_NO_EVENTS;
    // Multiplied in 64 bits: 268435457 entries of 16 bytes would wrap to 16 in 32 bits and pass.
    // check_event_index relies on this test when it takes each entry's bytes unchecked.
    if (uint64_t(ctx->event_count) * EPG_ENTRY_SIZE > r.remaining())
        return EPG_BAD_SIZE;
    return 0;
}

// The event index, entry by entry (step 5); the reader passes over it.
int check_event_index(epg_channel_ctx* ctx, ByteReader& r)
{
    // Points into ctx->payload, which must not change while the index is in use.
    ctx->index = r.here();
    uint16_t previous_id = 0;
    uint32_t previous_end = 0;
    for (uint32_t i = 0; i < ctx->event_count; ++i) {
        const size_t at = r.position();
        const index_entry e = read_entry(r.get_bytes(EPG_ENTRY_SIZE));
        if (e.index != i)
            return EPG_ENTRY_INDEX;
        // Ids must rise strictly; a fall and a repeat have codes of their own.
        if (i > 0 && e.event_id < previous_id)
            return EPG_EVENT_ID_ORDER;
        if (i > 0 && e.event_id == previous_id)
            return EPG_EVENT_ID_REPEATED;
        if (!event_length_at(ctx->payload, entry_target(at, e), e.event_id))
            return EPG_ENTRY_OFFSET;
        // An event may start just when the one before it ends, but not sooner: after 100 to 200, a
        // start of 200 passes and 199 does not. The binary search in epg_pf_lookup depends on this
        // order.
        if (e.end < e.start || (i > 0 && e.start < previous_end))
            return EPG_ENTRY_TIMES;
        previous_id = e.event_id;
        previous_end = e.end;
    }
    return 0;
}

// The segments, one by one, recorded (step 6).
int read_segments(epg_channel_ctx* ctx, ByteReader& r)
{
    static const segment_codes codes = parse_codes();
    ctx->segments_start = r.here();
    for (uint32_t s = 0; s < ctx->segment_count; ++s) {
        const uint8_t* bytes = r.here();
        segment_head head;
        if (const int code = read_segment_head(r, codes, &head))
            return code;
        if (head.number < ctx->first_segment || head.number > ctx->last_segment)
            return EPG_SEGMENT_RANGE;
        // Strictly rising numbers rule out duplicates and let check_payload_end take the first and
        // last records as the extremes.
        if (s > 0 && head.number <= ctx->segments.back().number)
            return EPG_SEGMENT_ORDER;
        if (const int code = check_section_count(head.sections, codes))
            return code;
        uint32_t air = 0;
        if (const int code = walk_sections(head.body, head.sections, codes, &air, no_stop))
            return code;
        // The record keeps the address of the segment's tag; locate_section searches the records
        // by that address.
        ctx->segments.push_back({bytes, head.number, air, head.sections});
    }
    return 0;
}

// The terminator after the last segment (step 7) and the range the segments cover (step 8).
int check_payload_end(const epg_channel_ctx* ctx, ByteReader& r)
{
    // The terminator is a bare section tag, so a further segment here, as when segment_count is
    // too low, is refused.
    const bool whole = r.has(2);
    if (!whole || r.get_u16() != EPG_TAG_SECTION)
        return EPG_SECTION_TOO_LONG;
    // Both records exist, because read_payload_head refuses a segment count of 0.
    if (ctx->segments.front().number != ctx->first_segment ||
        ctx->segments.back().number != ctx->last_segment)
        return EPG_SEGMENT_RANGE;
    return 0;
}

// The stages share one reader, so each must leave it where the next begins, and the counts and
// range from the head bound the later ones. A failure can leave the context half filled;
// epg_channel_parse then resets it.
int parse_payload(epg_channel_ctx* ctx)
{
    ByteReader r(ctx->payload.data(), ctx->payload.size());
    if (const int code = read_payload_head(ctx, r))
        return code;
    if (const int code = check_event_index(ctx, r))
        return code;
    if (const int code = read_segments(ctx, r))
        return code;
    return check_payload_end(ctx, r);
}

// An element of a container: its tag, its data and the bytes from its data to the container's
// end.
struct container_element
{
    uint16_t tag = 0;
    ByteReader data;
    size_t to_end = 0;
};

// to_end is taken before the data is passed over, so it includes the data. A short head is read
// all the same, which fails the reader; unpack_payload needs that to tell the end of the elements
// from a payload found.
bool next_element(ByteReader& r, container_element* e)
{
    const bool whole = r.has(6);
    e->tag = r.get_u16();
    const uint32_t n = r.get_u32();
    e->to_end = r.remaining();
    e->data = r.sub(n);
    return whole && r.ok();
}

// The options of the first pass (step 2).
void read_options(epg_channel_ctx* ctx, ByteReader o)
{
    // Every field is read whatever the flags say, so that the later ones are found at their
    // places. Flags of 9 (8 + 1) set only pid and pf_table_id and leave the rest alone.
    ctx->flags = o.get_u32();
    const uint16_t pid = o.get_u16();
    const uint16_t tsid = o.get_u16();
    const uint16_t onid = o.get_u16();
    const uint8_t pf = o.get_u8();
    const uint8_t schedule = o.get_u8();
    if (ctx->flags & 1)
        ctx->pid = pid & 0x1FFF;
    if (ctx->flags & 2)
        ctx->transport_stream_id = tsid;
    if (ctx->flags & 4)
        ctx->original_network_id = onid;
    if (ctx->flags & 8)
        ctx->pf_table_id = pf;
    if (ctx->flags & 16)
        ctx->schedule_table_id = schedule;
}

// Goes through all elements before anything is unpacked, so a broken one refuses the container
// even when it comes after the payload. Options that are too short are passed over, and a later
// options element overrides the fields it flags. The reader is a copy, so the caller's stays at
// the start for unpack_payload.
int check_elements(epg_channel_ctx* ctx, ByteReader r)
{
    while (!r.at_end()) {
        container_element e;
        if (!next_element(r, &e))
            return EPG_BAD_SIZE;
        if (e.tag == EPG_TAG_OPTIONS && e.data.remaining() >= EPG_OPTIONS_SIZE)
            read_options(ctx, e.data);
    }
    return 0;
}

// The first payload element, unpacked into the context (step 3).
int unpack_payload(epg_channel_ctx* ctx, ByteReader r)
{
    container_element e;
    // check_elements has found every element whole, so this stops at a payload or at the end,
    // where the failed read clears ok().
    while (next_element(r, &e) && e.tag != EPG_TAG_PAYLOAD) {
    }
    if (!r.ok())
        return EPG_NO_PAYLOAD;
    if (e.to_end < EPG_PAYLOAD_HEAD)
        return EPG_PAYLOAD_UNPACK;
    // The core's bounded inflater: members declaring more than it allows are refused unread.
    size_t unpacked = 0;
    const size_t member_size = e.data.remaining();
    uint8_t* bytes = gzip_decompress(e.data.get_bytes(member_size), member_size, &unpacked);
    if (!bytes || unpacked == 0) {
        free(bytes);
        return EPG_PAYLOAD_UNPACK;
    }
    // The context's own limit, applied on top of the inflater's.
    if (unpacked > ctx->max_payload) {
        free(bytes);
        return EPG_PAYLOAD_TOO_BIG;
    }
    // Copied so that the index and segment pointers refer to memory the context owns.
    ctx->payload.assign(bytes, bytes + unpacked);
    free(bytes);
    // read_payload_head reads its fields without checking the size, so a payload shorter than its
    // head has to stop here.
    if (unpacked < EPG_PAYLOAD_HEAD) {
        release_channel(ctx);
        return EPG_BAD_SIZE;
    }
    return 0;
}

}  // namespace

int epg_channel_parse(const uint8_t* d, size_t size, epg_channel_ctx* ctx)
{
    if (!good_channel(ctx))
        return EPG_NO_DATA;
    // Done before the data is looked at, so that a failed parse does not leave the former
    // channel's contents behind.
    release_channel(ctx);
    if (!d || size < kContainerHead)
        return EPG_NO_DATA;
    ByteReader r(d, size);
    if (r.get_u16() != EPG_TAG_CHANNEL)
        return EPG_BAD_TAG;
    const uint32_t length = r.get_u32();
    if (!r.has(length))
        return EPG_BAD_SIZE;
    const ByteReader elements = r.sub(length);
    if (const int code = check_elements(ctx, elements))
        return code;
    if (const int code = unpack_payload(ctx, elements))
        return code;
    if (const int code = parse_payload(ctx)) {
        release_channel(ctx);
        return code;
    }
    // Set last, as the lookups take it to mean that the index and segments have been checked.
    ctx->parsed = true;
    return 0;
}

// -- lookups --------------------------------------------------------------------------------

namespace {

// The lookups below on a context already checked: the check takes a lock, and the build's
// self-check makes millions of lookups.
const uint8_t* entry_event_of(const epg_channel_ctx* ctx, const uint8_t* entry, uint32_t* length)
{
    if (length)
        *length = 0;
    if (!ctx->parsed || !entry || ctx->payload.empty())
        return nullptr;
    // A pointer outside the index is turned away before anything is read through it.
    if (entry < ctx->index || entry >= ctx->index + size_t(ctx->event_count) * EPG_ENTRY_SIZE)
        return nullptr;
    const size_t rel = size_t(entry - ctx->index);
    const index_entry e = read_entry(entry);
    // The pointer must be at an entry's start and the entry must hold its own position: 48 bytes
    // in is entry 3, while 50 bytes in leaves a remainder of 2 and is refused.
    if (rel % EPG_ENTRY_SIZE || e.index != rel / EPG_ENTRY_SIZE)
        return nullptr;
    const uint64_t target = entry_target(size_t(entry - ctx->payload.data()), e);
    const uint32_t n = event_length_at(ctx->payload, target, e.event_id);
    if (n == 0 || n > EPG_MAX_SECTION)
        return nullptr;
    if (length)
        *length = n;
    return ctx->payload.data() + target;
}

}  // namespace

const uint8_t* epg_entry_event(const epg_channel_ctx* ctx, const uint8_t* entry, uint32_t* length)
{
    if (length)
        *length = 0;
    return good_channel(ctx) ? entry_event_of(ctx, entry, length) : nullptr;
}

// Present is the event running at the tick, following the next one to start. Either can be
// missing: its pointer is then null and its length 0, but the result is still 0, as it is for a
// channel not yet parsed. A refused context leaves the outputs untouched.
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
        const auto entry = [ctx](uint32_t i) { return ctx->index + size_t(i) * EPG_ENTRY_SIZE; };
        // One field of an entry: the search reads only the starts.
        const auto tick_at = [&entry](uint32_t i, size_t field) {
            ByteReader r(entry(i) + field, 4);
            return r.get_u32();
        };
        // The first entry starting after the tick.
        uint32_t lo = 0, hi = count;
        // With entries 100-200, 200-300 and 350-400, tick 200 ends with lo at 2: entry 1 is
        // present and entry 2 follows. Tick 320 also ends at 2, but entry 1 is over by then, so no
        // event is present.
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo) / 2;
            if (tick_at(mid, kEntryStart) <= tick)
                lo = mid + 1;
            else
                hi = mid;
        }
        const uint32_t after = lo;
        if (after > 0 && tick < tick_at(after - 1, kEntryEnd))
            pr = entry_event_of(ctx, entry(after - 1), &pl);
        if (after < count)
            fo = entry_event_of(ctx, entry(after), &fl);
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

namespace {

int locate_section(const epg_channel_ctx* ctx, const uint8_t* pointer, epg_located_section* out)
{
    static const segment_codes codes = lookup_codes();
    const uint8_t* payload_end = ctx->payload.data() + ctx->payload.size();
    // The segments lie in the payload in the order recorded: the walk starts at the last one
    // beginning at or before the pointer.
    const auto from = std::upper_bound(ctx->segments.begin(), ctx->segments.end(), pointer,
                                       [](const uint8_t* p, const epg_segment_record& rec) { return p < rec.bytes; });
    // A pointer before the first segment also starts there; the range test below then passes over
    // each segment in turn.
    const auto first = from == ctx->segments.begin() ? from : from - 1;
    for (auto it = first; it != ctx->segments.end(); ++it) {
        const epg_segment_record& rec = *it;
        ByteReader r(rec.bytes, size_t(payload_end - rec.bytes));
        segment_head head;
        int code = read_segment_head(r, codes, &head);
        if (!code)
            code = check_section_count(head.sections, codes);
        if (code)
            return code;
        // read_segment_head has moved r past the whole segment, so this is its end.
        const uint8_t* seg_end = r.here();
        if (pointer < rec.bytes || pointer >= seg_end)
            continue;
        bool found = false;
        uint32_t air = 0;
        code = walk_sections(head.body, head.sections, codes, &air,
                             [&](uint32_t k, const ByteReader& data) {
                                 // Only a section's data counts: a pointer into a segment's or
                                 // section's head ends in EPG_NOT_IN_SECTION.
                                 const uint8_t* begin = data.here();
                                 const uint8_t* end = begin + data.remaining();
                                 if (pointer < begin || pointer >= end)
                                     return false;
                                 // Points into ctx->segments, so the result lasts no longer than
                                 // the channel's parsed contents.
                                 out->segment = &rec;
                                 out->section = begin - kSectionHead;
                                 // The section holding the pointer is counted too: at k = 2 of 5
                                 // sections, 3 are left.
                                 out->sections_left = head.sections - k;
                                 out->bytes_left = uint32_t(end - pointer);
                                 found = true;
                                 return true;
                             });
        if (code)
            return code;
        if (found)
            return 0;
    }
    return EPG_NOT_IN_SECTION;
}

}  // namespace

int epg_locate_section(const epg_channel_ctx* ctx, const uint8_t* pointer, epg_located_section* out)
{
    if (!good_channel(ctx) || !out)
        return EPG_NO_DATA;
    if (!ctx->parsed)
        return EPG_NOT_PARSED;
    return locate_section(ctx, pointer, out);
}

namespace {

// The copy's bytes: a segment whose first section holds the tail from the event on, then the
// later sections unchanged (step 3).
bool write_segment_copy(ByteWriter& w, const epg_located_section& where, const uint8_t* event,
                        const uint8_t* later, size_t later_size)
{
    w.put_u16(EPG_TAG_SEGMENT);
    // Filled in by close_length once the bytes it counts are written.
    const ByteWriter::Length length = w.open_length(32);
    w.put_u32(where.segment->number);
    w.put_u8(where.sections_left);
    w.put_u16(EPG_TAG_SECTION);
    w.put_u32(where.bytes_left);
    w.put_bytes(event, where.bytes_left);
    w.put_bytes(later, later_size);
    // The buffer is sized beforehand to the exact total, so it must end up full.
    return w.close_length(length) && w.at_end();
}

}  // namespace

// Cuts a segment down to what starts at the event. Take three sections, with the event 40 bytes
// into a second one of 100 and a third of 200: the tail is 60, the later part 6 + 200 = 206, the
// total 11 + 6 + 60 + 206 = 283 and the air size 192 + 380 = 572. The caller frees the result with
// epg_segment_copy_free; on failure it is null and the reason goes to code, if given.
epg_segment_copy* epg_segment_extract(const epg_channel_ctx* ctx, const uint8_t* event, int* code)
{
    const auto failed = [code](int c) -> epg_segment_copy* {
        if (code)
            *code = c;
        return nullptr;
    };
    epg_located_section where;
    // Every refusal here gives the one code; what locate_section returned is not passed on.
    if (!good_channel(ctx) || !ctx->parsed || locate_section(ctx, event, &where) != 0 || where.sections_left < 1 ||
        where.sections_left > EPG_MAX_SECTIONS || where.bytes_left > EPG_MAX_SECTION)
        return failed(EPG_EXTRACT_FAILED);
    static const segment_codes codes = lookup_codes();
    const uint32_t tail = where.bytes_left;
    // The later sections of the segment, unchanged.
    const uint8_t* payload_end = ctx->payload.data() + ctx->payload.size();
    ByteReader r(where.segment->bytes, size_t(payload_end - where.segment->bytes));
    segment_head head;
    if (const int c = read_segment_head(r, codes, &head))
        return failed(c);
    const uint8_t* event_end = event + tail;
    // Moves from the first section to the end of the event's own. locate_section found the event
    // in this segment, so the distance stays inside the body.
    head.body.skip(size_t(event_end - head.body.here()));
    const uint8_t* later = head.body.here();
    uint32_t air = air_size_of(tail);
    // When the event's section is the last, this walks nothing and later_size is 0.
    if (const int c = walk_sections(head.body, where.sections_left - 1, codes, &air, no_stop))
        return failed(c);
    // Measured by where the walk ended, not by the segment's end, so just the counted sections are
    // copied.
    const size_t later_size = size_t(head.body.here() - later);
    const size_t total = kSegmentHead + kSectionHead + tail + later_size;
    // One block holds the struct and the bytes behind it, so a single free releases both;
    // copy->bytes points into that block.
    auto* copy = static_cast<epg_segment_copy*>(malloc(sizeof(epg_segment_copy) + total));
    if (!copy)
        return failed(OUT_OF_MEMORY);
    uint8_t* out = reinterpret_cast<uint8_t*>(copy + 1);
    ByteWriter w(out, total);
    copy->bytes = out;
    copy->number = where.segment->number;
    copy->air_size = air;
    copy->sections = where.sections_left;
    copy->size = uint32_t(total);
    uint32_t check_number = 0, check_air = 0, check_sections = 0;
    // The finished copy is read back through epg_segment_info, and its air size and section count
    // must match before it is handed out.
    if (!write_segment_copy(w, where, event, later, later_size) ||
        epg_segment_info(out, total, &check_number, &check_air, &check_sections) != 0 ||
        check_air != air || check_sections != copy->sections) {
        free(copy);
        return failed(EPG_SEGMENT_FIT);
    }
    if (code)
        *code = 0;
    return copy;
}

// A null copy is fine, as free ignores it.
void epg_segment_copy_free(epg_segment_copy* copy)
{
    free(copy);
}

// Checks a segment that stands alone, such as a copy. The outputs are optional and are written
// only when the whole segment passes.
int epg_segment_info(const uint8_t* seg, size_t size, uint32_t* number, uint32_t* air_size,
                     uint32_t* sections)
{
    if (!seg)
        return EPG_NO_DATA;
    static const segment_codes codes = info_codes();
    ByteReader r(seg, size);
    segment_head head;
    int code = read_segment_head(r, codes, &head);
    if (!code)
        code = check_section_count(head.sections, codes);
    uint32_t air = 0;
    if (!code)
        code = walk_sections(head.body, head.sections, codes, &air, no_stop);
    if (code)
        return code;
    if (number)
        *number = head.number;
    if (air_size)
        *air_size = air;
    if (sections)
        *sections = head.sections;
    return 0;
}
