#pragma once

#include <cstddef>
#include <cstdint>

#include "core/clist.h"
#include "core/dvb_pid.h"
#include "core/error_codes.h"

struct byte_stream;

// The service model: plain records describing the services of one transport stream. Every
// record starts with a magic word that each operation checks and that freeing clears. Lists are
// clist chains handed around as their first item (null = empty), each item holding one record;
// nothing here sorts them. The null PID means no PID, input -1 no input.

constexpr int SVC_NO_INPUT = -1;
constexpr uint32_t SVC_UF_ENABLED = 1;  // bit 0 of a service's or stream's uf: output

constexpr uint32_t SVC_LIST_MAGIC = 0x7A3D08E3u;
constexpr uint32_t SVC_SERVICE_MAGIC = 0x56D0A341u;
constexpr uint32_t SVC_STREAM_MAGIC = 0x42698014u;
constexpr uint32_t SVC_DESC_MAGIC = 0x9FAAC1B7u;
constexpr uint32_t SVC_CAT_MAGIC = 0x45FDAAB7u;
constexpr uint32_t SVC_NIT_MAGIC = 0x3D900321u;
constexpr uint32_t SVC_TRANSPORT_MAGIC = 0x16043312u;
constexpr uint32_t SVC_TOT_MAGIC = 0x987543FAu;
constexpr uint32_t SVC_PIDPAIR_MAGIC = 0xFC40997Du;
constexpr uint32_t SVC_EXPID_MAGIC = 0xF0083D51u;
constexpr uint32_t TAGGED_BLOCK_MAGIC = 0x49FCCB17u;

// Longest descriptor loop that still fits a section.
constexpr uint32_t SVC_MAX_DESC_LOOP = 1021;

struct svc_desc {
    uint32_t magic;
    int32_t in;
    uint16_t ipid;
    // tag, length and data lie one behind the other: &tag is the descriptor's byte form.
    uint8_t tag;
    uint8_t length;
    uint8_t data[];
};

struct svc_stream {
    uint32_t magic;
    uint32_t uf;
    uint16_t tp;
    uint16_t pid;
    int16_t in;
    uint16_t ipid;
    clist_item* descs;
};

struct svc_service {
    uint32_t magic;
    uint32_t uf;
    uint16_t pn;
    uint16_t pcr_p;
    uint16_t ipcr_p;
    uint16_t ipmt_p;
    uint16_t ts_id;
    uint16_t org_net_id;
    int16_t in;
    uint16_t ipn;
    uint16_t pmt_p;
    uint8_t pmt_vn;
    uint8_t sdt_f_esh;
    uint8_t sdt_f_epf;
    uint8_t sdt_f_cp;
    uint8_t sdt_rst;
    clist_item* pmt_descs;
    clist_item* sdt_descs;
    char* utf8_src_name;  // malloc'd, or null
    clist_item* streams;
};

struct svc_cat {
    uint32_t magic;
    uint32_t cat_vn;
    clist_item* descs;
};

struct svc_transport {
    uint32_t magic;
    uint16_t ts_id;
    uint16_t org_net_id;
    clist_item* descs;
};

struct svc_nit {
    uint32_t magic;
    uint8_t nit_vn;
    uint16_t net_id;
    clist_item* descs;
    clist_item* transports;
};

struct svc_tot {
    uint32_t magic;
    clist_item* descs;
};

struct svc_pidpair {
    uint32_t magic;
    uint32_t enabled;
    uint32_t is_pcr;
    uint8_t in;
    uint16_t ipid;
    uint16_t pid;
};

struct svc_expid {
    uint32_t magic;
    uint16_t pid;
};

struct svc_list {
    uint32_t magic;
    uint8_t pat_vn;
    uint8_t sdt_vn;
    uint16_t ts_id;
    uint16_t org_net_id;
    clist_item* services;
    clist_item* pidpairs;
    clist_item* expids;
    svc_cat* cat;
    svc_nit* nit_actual;
    svc_nit* nit_other;
    svc_tot* tot;
};

// Creation: the defaults of each record; null when memory runs out. The lists given are owned
// by the new record from then on.
svc_list* svc_list_new(uint8_t pat_vn, uint8_t sdt_vn, clist_item* services);
svc_service* svc_service_new(uint16_t pn, clist_item* streams);
svc_stream* svc_stream_new(uint16_t tp, uint16_t pid, clist_item* descs);
// Payload left for the caller; SVC_DESC_TOO_LONG for a length of 256 or more.
int svc_desc_new(uint32_t tag, uint32_t length, svc_desc** out);
svc_cat* svc_cat_new();
svc_nit* svc_nit_new();
svc_transport* svc_transport_new();
svc_tot* svc_tot_new();
svc_pidpair* svc_pidpair_new();
svc_expid* svc_expid_new();
// A copy of a descriptor (null for a foreign record).
svc_desc* svc_desc_copy(const svc_desc* d);

// Release: 0, the first error met while freeing what the record owns, or BAD_ARGUMENT for a
// record of another kind. Null is accepted and gives 0.
int svc_list_free(svc_list* list);
int svc_service_free(svc_service* s);
int svc_stream_free(svc_stream* s);
int svc_desc_free(svc_desc* d);
int svc_cat_free(svc_cat* c);
int svc_nit_free(svc_nit* n);
int svc_transport_free(svc_transport* t);
int svc_tot_free(svc_tot* t);
int svc_pidpair_free(svc_pidpair* p);
int svc_expid_free(svc_expid* e);
// Lists: every record, then the items; null lists give 0.
int svc_services_free(clist_item* list);
int svc_streams_free(clist_item* list);
int svc_descs_free(clist_item* list);
int svc_transports_free(clist_item* list);
int svc_pidpairs_free(clist_item* list);
int svc_expids_free(clist_item* list);
// A heap block whose first word is TAGGED_BLOCK_MAGIC.
int tagged_block_free(void* block);

// Typed views of a list item: null for an item holding another kind of record.
svc_service* svc_item_service(const clist_item* item);
svc_stream* svc_item_stream(const clist_item* item);
svc_desc* svc_item_desc(const clist_item* item);
svc_transport* svc_item_transport(const clist_item* item);
svc_pidpair* svc_item_pidpair(const clist_item* item);
svc_expid* svc_item_expid(const clist_item* item);

// Appends a record to a list (the list made when empty); 0 or a code, the record then not owned.
int svc_list_append(clist_item** list, void* record);

// Appends records to one list and keeps its last item, so a list built record by record costs
// a step each (svc_list_append walks to the end every time). Nothing else may change the list
// while the appender is in use.
class svc_list_appender
{
public:
    explicit svc_list_appender(clist_item** list);
    // As svc_list_append.
    int add(void* record);

private:
    clist_item** m_list;
    clist_item* m_last = nullptr;
    bool m_broken = false;
};

// The item whose service has that pn: LIST_NOT_FOUND, LIST_BROKEN_ITEM or SVC_NO_SERVICE
// otherwise.
int svc_find_service(clist_item* services, uint16_t pn, clist_item** out);
// The service of that pn; a new one is put first in the list when there is none.
int svc_get_service(clist_item** services, uint16_t pn, svc_service** out);
// The stream of that output PID; a new one (type 0) is appended when there is none.
int svc_get_stream(clist_item** streams, uint16_t pid, svc_stream** out);
// Services, or services with uf bit 0; -1 for a broken list.
int svc_service_count(const clist_item* services, bool enabled_only);
// A new[]'d array of the (enabled) services in list order; null when there are none or an item
// holds a foreign record.
svc_service** svc_services_array(const clist_item* services, bool enabled_only, int* count);
int svc_list_set_input(svc_list* list, int input);
// True for a CA descriptor (tag 9, 4 bytes or more) with its CA_system_id and 13-bit CA PID.
bool svc_desc_ca_info(const svc_desc* d, uint16_t* ca_system_id, uint16_t* ca_pid);
int svc_tot_set_descs(svc_tot* tot, clist_item* descs);
clist_item* svc_tot_descs(const svc_tot* tot);

// Descriptor loops in byte form (tag, length, payload each).
// The loop's size; BAD_ARGUMENT for an item that holds no descriptor.
int svc_descs_size(const clist_item* descs, uint32_t* size);
// Writes the loop, carrying *crc (optional) over the bytes written.
int svc_descs_write(const clist_item* descs, byte_stream* stream, uint32_t* crc);
// Reads descriptors until exactly `length` bytes are taken (length 0 gives an empty list).
int svc_descs_read(byte_stream* stream, uint32_t length, clist_item** out);
// The same over bytes: a loop announced as `length` bytes inside `avail` readable bytes.
// BSTREAM_NO_STREAM for a payload cut short, LIST_OVERRUN for one running past `length`.
int svc_descs_parse(const uint8_t* data, uint32_t avail, uint32_t length, clist_item** out);
