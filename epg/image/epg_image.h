#pragma once

// The binary EPG image a device broadcasts from, read and checked by the device's own rules:
// plain records with a magic checked on every call, create/free pairs, integer result codes
// (0, or hek_err::EPG_*). Every read stays inside the bytes given, whatever a length says.

#include "core/dvb_pid.h"
#include "core/dvb_time.h"
#include "dvb/sections/eit_table_ids.h"
#include "epg/model/tepg_section_limit.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t EPG_IMAGE_MAGIC = 0x05070809;
constexpr uint32_t EPG_CHANNEL_MAGIC = 0xFA974569;

constexpr uint16_t EPG_TAG_IMAGE = 0xCD22;
constexpr uint16_t EPG_TAG_CHANNEL = 0xCD23;
constexpr uint16_t EPG_TAG_OPTIONS = 0xCD24;
constexpr uint16_t EPG_TAG_PAYLOAD = 0xCD33;
constexpr uint16_t EPG_TAG_EXTRA = 0x8C33;
constexpr uint16_t EPG_TAG_SEGMENT = 0x8C43;
constexpr uint16_t EPG_TAG_SECTION = 0x8C53;  // also the payload's terminator

constexpr uint32_t EPG_NO_TICKS = 0xFFFFFFFFu;
constexpr uint32_t EPG_MAX_SECTION = tepg_max_section;
constexpr uint32_t EPG_MAX_SECTIONS = 8;
constexpr uint32_t EPG_FIRST_SEGMENT = 5431536;  // MJD 0, slot 0
constexpr uint32_t EPG_LAST_SEGMENT = 5955815;   // MJD 65534, slot 7
constexpr size_t EPG_IMAGE_MIN = 288;
constexpr size_t EPG_IMAGE_HEAD = 284;  // up to the extra data
constexpr size_t EPG_OPTIONS_SIZE = 128;
constexpr size_t EPG_PAYLOAD_HEAD = 18;
constexpr size_t EPG_ENTRY_SIZE = 16;
constexpr size_t EPG_EVENT_HEAD = 12;

// Ticks of 2 seconds since MJD 0; EPG_NO_TICKS for a null time, an MJD above 99000 or before 0,
// or milliseconds of a day or more.
uint32_t epg_time_to_ticks(const dvb_time* t);
int epg_ticks_to_time(uint32_t ticks, dvb_time* out);
// Day number × 8 + the 3-hour slot; 0 for a null time or milliseconds of a day or more.
uint32_t epg_segment_number(const dvb_time* t);
// 188-byte packets a stored section of n bytes takes with its EIT header, CRC and pointer
// field; 0 from 4079 bytes on.
uint32_t epg_section_ts_packets(uint32_t n);

struct epg_event_entry
{
    uint16_t index = 0;
    uint16_t event_id = 0;
    uint32_t offset = 0;  // from the entry's offset field
    uint32_t start = 0;   // ticks
    uint32_t end = 0;
};
int epg_event_entry_write(const epg_event_entry* entry, uint8_t* out16);

struct epg_segment_record
{
    const uint8_t* bytes = nullptr;  // the segment's tag, inside the payload
    uint32_t number = 0;
    uint32_t air_size = 0;           // the sections' packets × 188 + 4 each
    uint32_t sections = 0;
};

struct epg_channel_ctx
{
    uint32_t magic = EPG_CHANNEL_MAGIC;
    uint32_t max_payload = 0;
    // options
    uint32_t flags = 0;
    uint16_t pid = SVC_PID_EIT;
    uint16_t transport_stream_id = 0;
    uint16_t original_network_id = 0;
    uint8_t pf_table_id = EPG_PF_ACTUAL;
    uint8_t schedule_table_id = EPG_SCHEDULE_ACTUAL;
    // payload
    uint16_t service_id = 0;
    uint32_t segment_count = 0;
    uint32_t first_segment = 0;
    uint32_t last_segment = 0;
    uint32_t event_count = 0;
    std::vector<uint8_t> payload;
    const uint8_t* index = nullptr;
    const uint8_t* segments_start = nullptr;
    std::vector<epg_segment_record> segments;
    bool parsed = false;
};

struct epg_image_limits
{
    uint32_t max_image = 0;
    uint32_t max_total = 0;            // uncompressed, all channels
    uint32_t max_channel_payload = 0;  // uncompressed, one channel
    uint32_t max_channels = 0;
};

struct epg_image_ctx
{
    uint32_t magic = EPG_IMAGE_MAGIC;
    epg_image_limits limits;
    uint16_t pid = SVC_PID_EIT;
    uint8_t pf_table_id = EPG_PF_ACTUAL;
    uint8_t schedule_table_id = EPG_SCHEDULE_ACTUAL;
    uint16_t reserved1 = 0;
    uint16_t reserved2 = 0;
    std::vector<epg_channel_ctx*> channels;
};

epg_image_ctx* epg_image_ctx_new(const epg_image_limits* limits);
int epg_image_ctx_clear(epg_image_ctx* ctx);
int epg_image_ctx_free(epg_image_ctx* ctx);
int epg_image_parse(epg_image_ctx* ctx, const uint8_t* image, size_t size);
// A new context with the image parsed into it (the caller frees it), or a code and none.
int epg_image_check(epg_image_ctx** out, const uint8_t* image, size_t size,
                    const epg_image_limits* limits);

epg_channel_ctx* epg_channel_ctx_new(uint32_t max_payload);
int epg_channel_ctx_clear(epg_channel_ctx* ctx);
int epg_channel_ctx_free(epg_channel_ctx* ctx);
int epg_channel_parse(const uint8_t* container, size_t size, epg_channel_ctx* ctx);

// The event bytes an index entry of the context points at, or null.
const uint8_t* epg_entry_event(const epg_channel_ctx* ctx, const uint8_t* entry, uint32_t* length);
// The event on air at the tick and the one after it, each null with length 0 when none.
int epg_pf_lookup(const epg_channel_ctx* ctx, uint32_t tick, const uint8_t** present,
                  uint32_t* present_length, const uint8_t** following, uint32_t* following_length);

struct epg_located_section
{
    const epg_segment_record* segment = nullptr;
    const uint8_t* section = nullptr;  // its tag
    uint32_t sections_left = 0;        // this one to the end of the segment
    uint32_t bytes_left = 0;           // from the pointer to the end of this section
};
int epg_locate_section(const epg_channel_ctx* ctx, const uint8_t* pointer, epg_located_section* out);

// A segment copy as it would be if it began at the event: the record, then the bytes it points
// at; freed with epg_segment_copy_free.
struct epg_segment_copy
{
    const uint8_t* bytes;
    uint32_t number;
    uint32_t air_size;
    uint32_t sections;
    uint32_t size;
};
epg_segment_copy* epg_segment_extract(const epg_channel_ctx* ctx, const uint8_t* event, int* code);
void epg_segment_copy_free(epg_segment_copy* copy);
int epg_segment_info(const uint8_t* segment, size_t size, uint32_t* number, uint32_t* air_size,
                     uint32_t* sections);
