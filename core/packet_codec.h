#pragma once

#include <cstdint>

#include "core/error_codes.h"

// Framed packets of the device link. A frame is the start byte 0x95 followed by the packet
// with 0x95 and 0x94 escaped (0x94, byte - 1). Two packet forms: the 12-byte short packet
// (discovery and one-shot requests) and the long packet (session commands, optional gzip and
// AES-128, CRC-32/MPEG-2). The receiver is a byte-driven state machine that resynchronises on
// every start byte and hands whole, checked packets to a callback.
//
// Every buffer and packet_info handed out (builder output, unpacked data, callback
// arguments) comes from the standard allocator; release it with packet_free (= free).

constexpr uint8_t PACKET_START = 0x95;
constexpr uint8_t PACKET_ESCAPE = 0x94;
constexpr uint32_t PACKET_BROADCAST = 0xFFFFFFFFu;   // address of every device
constexpr uint8_t PACKET_SHORT_MARK = 0x5C;          // byte 5 of a short packet
constexpr int PACKET_SHORT_SIZE = 12;
constexpr int PACKET_SHORT_FRAME_MAX = 1 + 2 * PACKET_SHORT_SIZE;
constexpr int PACKET_HEADER_SIZE = 12;
constexpr int PACKET_OVERHEAD = PACKET_HEADER_SIZE + 4;  // header and trailing CRC
constexpr uint32_t PACKET_MIN_PAYLOAD = 4;
constexpr uint32_t PACKET_MAX_PAYLOAD = 65535;
constexpr uint32_t PACKET_COMPRESS_MIN = 48;         // shorter payloads are never compressed
constexpr uint32_t PACKET_RECEIVER_MAGIC = 0x49021189u;

// Transform byte (header byte 5).
constexpr uint8_t PACKET_GZIP = 0x10;
constexpr uint8_t PACKET_AES128 = 0x01;

// Body length of an enciphered packet with n payload bytes: payload, its CRC, padding to 16.
constexpr uint32_t packet_encrypted_length(uint32_t n) { return (n + 19) / 16 * 16; }

struct packet_builder
{
    uint16_t id = 0;                 // header bytes 6-7
    uint16_t second_id = 0;          // header bytes 8-9
    uint32_t address = 0;            // header bytes 1-4
    const uint8_t* key = nullptr;    // 16-byte AES-128 key, null = no encryption
    int compress = 0;                // non-zero: try gzip
    uint8_t ack_requested = 0;       // bit 1 of byte 0 (lowest bit used)
    uint8_t reply_requested = 0;     // bit 0 of byte 0 (lowest bit used)
    const uint8_t* part1 = nullptr;
    uint32_t part1_len = 0;
    const uint8_t* part2 = nullptr;  // appended to part1
    uint32_t part2_len = 0;
    uint32_t direction = 0;          // 0 host, 1 device (low byte shifted into bit 7)
    uint8_t* out = nullptr;          // framed packet, owned by the caller (packet_free)
    uint32_t out_len = 0;
};

struct packet_info
{
    uint16_t id;
    uint16_t second_id;
    uint16_t length;                 // delivered data length
    uint32_t ack_requested;
    uint32_t reply_requested;
    uint32_t address;
};

// For a short packet: info null, data a 12-byte copy of the packet. For a long packet: the
// info and the payload (null when empty). The callback owns both.
using packet_callback = void (*)(packet_info* info, uint8_t* data, void* user_data);

struct packet_receiver
{
    uint32_t magic;
    int position;                    // next index in buffer, -1 outside a frame
    int expected;                    // position of the next check, -1 when idle
    uint32_t address_filter;         // own address, PACKET_BROADCAST accepts every address
    int device_side;                 // 0: accept device packets (bit 7 set); else host ones
    int escape_pending;
    packet_callback callback;
    void* user_data;
    uint32_t max_length;             // largest stored and delivered length
    uint8_t* buffer;
    uint8_t key[16];                 // decryption key, all zero
};

void packet_free(void* p);

// Builds and frames a short packet into out (at least PACKET_SHORT_FRAME_MAX bytes); data is
// 3 bytes. *out_len is the framed length, 0 when data or out is null.
void packet_build_short(uint32_t direction, uint32_t address, uint8_t param_b, uint8_t param_a,
                        const uint8_t* data, uint32_t* out_len, uint8_t* out);
// Reads the fields of an unframed 12-byte short packet into the non-null outputs.
int packet_short_fields(const uint8_t* packet, uint32_t* address, uint8_t* param_b,
                        uint8_t* param_a, uint8_t* data);

int packet_build_long(packet_builder* builder);
// Payload = prefix (u32 big-endian) + data; the direction is forced to host. The builder's
// part1/part2/direction are restored afterwards.
int packet_build_long_prefixed(packet_builder* builder, uint32_t prefix, const uint8_t* data,
                               uint32_t length);

// Checks and opens one whole unescaped long packet. *data and *info are cleared first; on
// success *data holds the payload (null when empty) and *info a new packet_info.
int packet_unpack_long(const uint8_t* packet, uint32_t length, uint32_t max_length,
                       const uint8_t* key, uint8_t** data, packet_info** info);

packet_receiver* packet_receiver_new(uint32_t address_filter, int device_side,
                                     uint32_t max_length, packet_callback callback,
                                     void* user_data);
// Returns the number of long packets delivered by this call.
int packet_receiver_feed(packet_receiver* receiver, const uint8_t* bytes, uint32_t count);
void packet_receiver_reset(packet_receiver* receiver);
void packet_receiver_free(packet_receiver* receiver);
