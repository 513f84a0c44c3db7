#pragma once

#include <cstddef>
#include <cstdint>

#include "core/service/svc_model.h"

// PSI/SI sections of a service list (PAT, PMT, SDT actual, CAT, NIT actual and other) and back.
// Every section built is complete, its CRC-32/MPEG-2 appended big-endian.

constexpr uint32_t SVC_SECTIONS_MAGIC = 0x4A56D3E8u;
constexpr uint32_t SVC_TABLES_MAGIC = 0xA05674FDu;

constexpr uint8_t SVC_TID_PAT = 0x00;
constexpr uint8_t SVC_TID_CAT = 0x01;
constexpr uint8_t SVC_TID_PMT = 0x02;
constexpr uint8_t SVC_TID_NIT_ACTUAL = 0x40;
constexpr uint8_t SVC_TID_NIT_OTHER = 0x41;
constexpr uint8_t SVC_TID_SDT_ACTUAL = 0x42;
constexpr uint8_t SVC_TID_SDT_OTHER = 0x46;
constexpr uint8_t SVC_TID_TOT = 0x73;

constexpr size_t SVC_PSI_MAX_SECTION = 1024;

// The sections of one table, indexed by section_number.
struct svc_sections {
    uint32_t magic;
    uint8_t table_id;
    uint8_t version;
    uint16_t expected;  // last_section_number + 1
    uint16_t count;
    uint8_t* sections[256];
    uint16_t lengths[256];
};

// The tables of one stream; any collection may be absent.
struct svc_tables {
    uint32_t magic;
    svc_sections* pat;
    svc_sections* sdt;
    svc_sections* cat;
    svc_sections* nit_actual;
    svc_sections* nit_other;
    uint8_t** pmts;  // single PMT sections, the first pmt_count slots used
    uint16_t* pmt_lengths;
    uint32_t pmt_count;
    uint32_t pmt_capacity;
};

svc_sections* svc_sections_new(uint8_t table_id);
int svc_sections_free(svc_sections* c);
// True when the collection is complete after taking the section (size: bytes readable at
// `section`). A section whose header, CRC or table_id is wrong, or whose version or
// last_section_number differs from the sections already held, is refused and changes nothing.
bool svc_sections_add(svc_sections* c, const uint8_t* section, size_t size);
bool svc_sections_complete(const svc_sections* c);

svc_tables* svc_tables_new();
int svc_tables_free(svc_tables* t);
// Copies one PMT section into the set's array.
int svc_tables_add_pmt(svc_tables* t, const uint8_t* section, size_t size);
int svc_list_from_tables(const svc_tables* t, svc_list** out);

// Builders: a code and a complete collection (for a PMT, one malloc'd section and its length).
int svc_pat_build(const svc_list* list, svc_sections** out);
int svc_pmt_build(const svc_service* s, uint8_t** out, size_t* length);
int svc_sdt_build(const svc_list* list, svc_sections** out);
int svc_cat_build(const svc_cat* cat, svc_sections** out);
int svc_nit_build(const svc_nit* nit, uint8_t table_id, svc_sections** out);
int svc_tables_build(const svc_list* list, svc_tables** out);

// Readers of single sections into a list; the list is unchanged when the section is refused.
int svc_pat_read(svc_list* list, const uint8_t* section, size_t size);
int svc_sdt_read(svc_list* list, const uint8_t* section, size_t size);
int svc_pmt_read(svc_list* list, const uint8_t* section, size_t size);
// Records from complete collections.
int svc_cat_from_sections(const svc_sections* c, svc_cat** out);
int svc_nit_from_sections(const svc_sections* c, svc_nit** out);

// Total length of a section (section_length + 3), or 0 when fewer than 3 bytes are given.
size_t svc_section_total(const uint8_t* section, size_t size);
// The header checks a reader makes before touching the body: SVC_SECTION_SHORT,
// SVC_WRONG_TABLE or SVC_BAD_CRC, else 0 and the total length.
int svc_section_check(const uint8_t* section, size_t size, uint8_t table_id,
                      uint32_t min_section_length, size_t* total);
