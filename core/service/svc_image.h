#pragma once

#include <cstddef>
#include <cstdint>

#include "core/dvb_pid.h"
#include "core/service/svc_model.h"
#include "core/ts_packet.h"

struct svc_tables;

// The table image of a service list: every section cut into 188-byte transport-stream packets
// on its PID, one packet set per table with its insertion rate; and the TOT in packets.

constexpr uint32_t SVC_IMAGE_MAGIC = 0x93450876u;
constexpr uint32_t SVC_PACKET_SET_MAGIC = 0x609E4321u;
constexpr uint32_t SVC_PACKET_BLOCK_MAGIC = 0x4D207AC2u;

// Block kinds.
constexpr uint32_t SVC_BLOCK_PAT = 0;
constexpr uint32_t SVC_BLOCK_PMT = 1;
constexpr uint32_t SVC_BLOCK_SI = 2;  // SDT, CAT and both NITs

// The sets of an image, in this order.
enum svc_image_set { SVC_SET_PAT, SVC_SET_PMT, SVC_SET_SDT, SVC_SET_CAT, SVC_SET_NIT_ACTUAL,
                     SVC_SET_NIT_OTHER, SVC_SET_COUNT };

struct svc_packet_block {
    uint32_t magic;
    uint32_t kind;
    uint8_t* packets;
    uint32_t packet_count;
};

struct svc_packet_set {
    uint32_t magic;
    svc_packet_block* blocks;
    uint32_t count;
    uint32_t flag;   // 1 for the PMT set
    uint32_t rate;   // count × (0x100000 / period in ms), at most 0x800000
    uint32_t phase;
};

struct svc_image {
    uint32_t magic;
    svc_packet_set* sets[SVC_SET_COUNT];  // each may be absent
};

// Room svc_tot_to_packets needs: the 4-byte header and six packets.
constexpr size_t SVC_TOT_BUFFER_SIZE = 4 + 6 * TS_PACKET_SIZE;
constexpr uint16_t SVC_TOT_BUFFER_MARK = 0xA049;

// Packets of one section on a PID, continuity_counter 0 throughout; malloc'd.
uint8_t* svc_section_to_packets(const uint8_t* section, size_t total, uint16_t pid,
                                uint32_t* packet_count);
int svc_tables_to_image(const svc_tables* tables, svc_image** out);
int svc_list_to_image(const svc_list* list, svc_image** out);
void svc_image_free(svc_image* image);
// The TOT of the UTC_time `utc` on PID 0x14 into `buffer` (SVC_TOT_BUFFER_SIZE bytes):
// 0xA049 and the packet count little-endian, then the packets.
int svc_tot_to_packets(const svc_tot* tot, const uint8_t utc[5], uint8_t* buffer, int* count);
