#pragma once

#include <cstdint>

#include "core/dvb_pid.h"
#include "core/service/svc_model.h"

// Which PIDs each input must deliver and onto which output PID each goes, and which output PIDs
// carry a PCR: per-input pair lists and a PCR list, each bounded, counting what does not fit.

constexpr uint32_t SVC_PIDMAP_MAGIC = 0x30FC42AEu;
constexpr uint32_t SVC_PIDMAP_INPUT_MAGIC = 0x4098753Du;
constexpr uint32_t SVC_PIDMAP_MAX_INPUTS = 254;
constexpr uint32_t SVC_PIDMAP_MAX_CAPACITY = 8192;
constexpr uint16_t SVC_PIDMAP_LISTED = 0x8000;  // in a table entry: the pair was listed

struct svc_pidmap_input {
    uint32_t magic;
    uint16_t* pairs;  // capacity pairs: input PID, output PID
    uint32_t stored;
    uint32_t total;
    uint32_t capacity;
};

struct svc_pidmap {
    uint32_t magic;
    uint32_t inputs;
    uint32_t capacity;
    uint32_t pcr_capacity;
    svc_pidmap_input* input_records;
    uint16_t* pcr_list;
    uint32_t pcr_stored;
    uint32_t pcr_total;
    uint64_t* wanted;   // per input a bit per PID
    uint16_t* tables;   // per input an output PID per PID
    uint64_t pcr_bits[dvb_pid_count / 64];
};

svc_pidmap* svc_pidmap_new(uint32_t inputs, uint32_t capacity, uint32_t pcr_capacity);
void svc_pidmap_free(svc_pidmap* map);
bool svc_pidmap_clear(svc_pidmap* map);
// Enters one PID; false for an input out of range or a PID above the null PID.
bool svc_pidmap_enter(svc_pidmap* map, int input, uint32_t ipid, uint32_t pid, bool pcr);
bool svc_pidmap_fill(svc_pidmap* map, const svc_list* list);
// The input's pair list, extra PIDs (big-endian u16 each) appended as (PID, 0); null for an
// input out of range.
const uint16_t* svc_pidmap_input_list(svc_pidmap* map, int input, const uint8_t* extra,
                                      int extra_count, uint32_t* capacity, uint32_t* stored,
                                      uint32_t* total);
const uint16_t* svc_pidmap_used_list(svc_pidmap* map, uint32_t* capacity, uint32_t* stored,
                                     uint32_t* total);
