/*
 * Allocates, links, searches and frees the records of a service list, and converts descriptor
 * lists to and from their byte form. Each record carries a magic number that is checked before the
 * record is used and cleared before its memory goes back, so a record of another kind is refused
 * rather than misread. Records hang as data in clist items. Ownership runs downwards, from list to
 * service to stream to descriptor, and freeing a parent frees what hangs below it. The item
 * accessors lend pointers that remain the list's.
 */
#include "core/service/svc_model.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/byte_order.h"
#include "core/byte_stream.h"
#include "core/crc32.h"
#include "core/dvb_tag.h"

namespace {

// calloc leaves pointers null and numbers 0, so freeing a half-filled record finds empty lists;
// the creating functions set just the fields that need another default.
template <typename T>
T* alloc_record(uint32_t magic)
{
    auto* r = static_cast<T*>(std::calloc(1, sizeof(T)));
    if (r)
        r->magic = magic;
    return r;
}

template <typename T>
T* as(const void* p, uint32_t magic)
{
    auto* r = static_cast<T*>(const_cast<void*>(p));
    return r && r->magic == magic ? r : nullptr;
}

// Frees the record alone, so the lists it owns must go first. A foreign record is reported and
// left allocated.
template <typename T>
int release(T* r, uint32_t magic)
{
    if (!r)
        return hek_err::OK;
    if (r->magic != magic)
        return hek_err::BAD_ARGUMENT;
    r->magic = 0;
    std::free(r);
    return hek_err::OK;
}

// Frees a list whose items hold records of one kind; a foreign record stops the walk.
int free_list(clist_item* list, int (*free_one)(void*))
{
    return list ? clist_free(list, free_one) : hek_err::OK;
}

// The list code hands over void pointers; calling the typed functions through a cast function
// pointer would be undefined behaviour, hence these adapters.
int free_desc_any(void* p) { return svc_desc_free(static_cast<svc_desc*>(p)); }
int free_stream_any(void* p) { return svc_stream_free(static_cast<svc_stream*>(p)); }
int free_service_any(void* p) { return svc_service_free(static_cast<svc_service*>(p)); }
int free_transport_any(void* p) { return svc_transport_free(static_cast<svc_transport*>(p)); }
int free_pidpair_any(void* p) { return svc_pidpair_free(static_cast<svc_pidpair*>(p)); }
int free_expid_any(void* p) { return svc_expid_free(static_cast<svc_expid*>(p)); }

// First error wins; later ones are still freed.
void keep_first(int& rc, int more)
{
    if (rc == hek_err::OK)
        rc = more;
}

}  // namespace

// services is adopted on success; after a null return it is still the caller's. The same holds for
// the lists given to svc_service_new and svc_stream_new.
svc_list* svc_list_new(uint8_t pat_vn, uint8_t sdt_vn, clist_item* services)
{
    auto* l = alloc_record<svc_list>(SVC_LIST_MAGIC);
    if (!l)
        return nullptr;
    l->pat_vn = pat_vn;
    l->sdt_vn = sdt_vn;
    l->services = services;
    return l;
}

svc_service* svc_service_new(uint16_t pn, clist_item* streams)
{
    auto* s = alloc_record<svc_service>(SVC_SERVICE_MAGIC);
    if (!s)
        return nullptr;
    s->uf = 7;
    s->pn = pn;
    // The null PID serves as the unset value, because the 0 left by calloc is a real PID, that of
    // the PAT.
    s->pcr_p = s->ipcr_p = s->ipmt_p = s->pmt_p = dvb_null_pid;
    s->in = SVC_NO_INPUT;
    s->sdt_rst = 4;
    s->streams = streams;
    return s;
}

svc_stream* svc_stream_new(uint16_t tp, uint16_t pid, clist_item* descs)
{
    auto* s = alloc_record<svc_stream>(SVC_STREAM_MAGIC);
    if (!s)
        return nullptr;
    s->uf = 1;
    s->tp = tp;
    s->pid = pid;
    s->in = SVC_NO_INPUT;
    s->ipid = dvb_null_pid;
    s->descs = descs;
    return s;
}

// Record and data share one allocation, and the data starts zeroed. The limit of 255 is that of
// the one-byte length field; of tag the low eight bits are kept.
int svc_desc_new(uint32_t tag, uint32_t length, svc_desc** out)
{
    if (!out)
        return hek_err::BAD_ARGUMENT;
    *out = nullptr;
    if (length > 255)
        return hek_err::SVC_DESC_TOO_LONG;
    auto* d = static_cast<svc_desc*>(std::calloc(1, sizeof(svc_desc) + length));
    if (!d)
        return hek_err::OUT_OF_MEMORY;
    d->magic = SVC_DESC_MAGIC;
    d->in = SVC_NO_INPUT;
    d->ipid = dvb_null_pid;
    d->tag = uint8_t(tag);
    d->length = uint8_t(length);
    *out = d;
    return hek_err::OK;
}

svc_desc* svc_desc_copy(const svc_desc* d)
{
    if (!as<svc_desc>(d, SVC_DESC_MAGIC))
        return nullptr;
    svc_desc* c = nullptr;
    if (svc_desc_new(d->tag, d->length, &c) != hek_err::OK)
        return nullptr;
    std::memcpy(c->data, d->data, d->length);
    c->in = d->in;
    c->ipid = d->ipid;
    return c;
}

svc_cat* svc_cat_new()
{
    auto* c = alloc_record<svc_cat>(SVC_CAT_MAGIC);
    if (c)
        c->cat_vn = 5;
    return c;
}

svc_nit* svc_nit_new() { return alloc_record<svc_nit>(SVC_NIT_MAGIC); }
svc_transport* svc_transport_new() { return alloc_record<svc_transport>(SVC_TRANSPORT_MAGIC); }
svc_tot* svc_tot_new() { return alloc_record<svc_tot>(SVC_TOT_MAGIC); }

svc_pidpair* svc_pidpair_new()
{
    auto* p = alloc_record<svc_pidpair>(SVC_PIDPAIR_MAGIC);
    if (p) {
        p->enabled = 1;
        p->ipid = 0x1000;
        p->pid = 0x1001;
    }
    return p;
}

svc_expid* svc_expid_new()
{
    auto* e = alloc_record<svc_expid>(SVC_EXPID_MAGIC);
    if (e)
        e->pid = dvb_null_pid;
    return e;
}

int svc_desc_free(svc_desc* d) { return release(d, SVC_DESC_MAGIC); }
int svc_pidpair_free(svc_pidpair* p) { return release(p, SVC_PIDPAIR_MAGIC); }
int svc_expid_free(svc_expid* e) { return release(e, SVC_EXPID_MAGIC); }

int svc_descs_free(clist_item* list) { return free_list(list, free_desc_any); }
int svc_streams_free(clist_item* list) { return free_list(list, free_stream_any); }
int svc_services_free(clist_item* list) { return free_list(list, free_service_any); }
int svc_transports_free(clist_item* list) { return free_list(list, free_transport_any); }
int svc_pidpairs_free(clist_item* list) { return free_list(list, free_pidpair_any); }
int svc_expids_free(clist_item* list) { return free_list(list, free_expid_any); }

int svc_stream_free(svc_stream* s)
{
    if (!s)
        return hek_err::OK;
    if (s->magic != SVC_STREAM_MAGIC)
        return hek_err::BAD_ARGUMENT;
    // The descriptors go first, as their list is reached through the record. An error among them
    // does not stop the release of the stream; it is returned at the end.
    int rc = svc_descs_free(s->descs);
    s->descs = nullptr;
    keep_first(rc, release(s, SVC_STREAM_MAGIC));
    return rc;
}

int svc_service_free(svc_service* s)
{
    if (!s)
        return hek_err::OK;
    if (s->magic != SVC_SERVICE_MAGIC)
        return hek_err::BAD_ARGUMENT;
    int rc = svc_descs_free(s->pmt_descs);
    keep_first(rc, svc_descs_free(s->sdt_descs));
    keep_first(rc, svc_streams_free(s->streams));
    std::free(s->utf8_src_name);
    s->utf8_src_name = nullptr;
    keep_first(rc, release(s, SVC_SERVICE_MAGIC));
    return rc;
}

int svc_cat_free(svc_cat* c)
{
    if (!c)
        return hek_err::OK;
    if (c->magic != SVC_CAT_MAGIC)
        return hek_err::BAD_ARGUMENT;
    int rc = svc_descs_free(c->descs);
    keep_first(rc, release(c, SVC_CAT_MAGIC));
    return rc;
}

int svc_transport_free(svc_transport* t)
{
    if (!t)
        return hek_err::OK;
    if (t->magic != SVC_TRANSPORT_MAGIC)
        return hek_err::BAD_ARGUMENT;
    int rc = svc_descs_free(t->descs);
    keep_first(rc, release(t, SVC_TRANSPORT_MAGIC));
    return rc;
}

int svc_nit_free(svc_nit* n)
{
    if (!n)
        return hek_err::OK;
    if (n->magic != SVC_NIT_MAGIC)
        return hek_err::BAD_ARGUMENT;
    int rc = svc_descs_free(n->descs);
    keep_first(rc, svc_transports_free(n->transports));
    keep_first(rc, release(n, SVC_NIT_MAGIC));
    return rc;
}

int svc_tot_free(svc_tot* t)
{
    if (!t)
        return hek_err::OK;
    if (t->magic != SVC_TOT_MAGIC)
        return hek_err::BAD_ARGUMENT;
    int rc = svc_descs_free(t->descs);
    keep_first(rc, release(t, SVC_TOT_MAGIC));
    return rc;
}

int svc_list_free(svc_list* list)
{
    if (!list)
        return hek_err::OK;
    if (list->magic != SVC_LIST_MAGIC)
        return hek_err::BAD_ARGUMENT;
    const int rc = svc_services_free(list->services);
    svc_pidpairs_free(list->pidpairs);
    svc_cat_free(list->cat);
    svc_nit_free(list->nit_actual);
    svc_nit_free(list->nit_other);
    svc_tot_free(list->tot);
    svc_expids_free(list->expids);
    list->magic = 0;
    std::free(list);
    return rc;
}

// Accepts a block whose first 32-bit word is the tag. Unlike the record functions, it answers null
// with BAD_ARGUMENT.
int tagged_block_free(void* block)
{
    auto* word = static_cast<uint32_t*>(block);
    if (!word || *word != TAGGED_BLOCK_MAGIC)
        return hek_err::BAD_ARGUMENT;
    *word = 0;
    std::free(block);
    return hek_err::OK;
}

// Like the accessors below, gives null when the item's data is a record of another kind, so a walk
// can test one pointer instead of the magic.
svc_service* svc_item_service(const clist_item* item)
{
    return as<svc_service>(clist_item_data(item), SVC_SERVICE_MAGIC);
}
svc_stream* svc_item_stream(const clist_item* item)
{
    return as<svc_stream>(clist_item_data(item), SVC_STREAM_MAGIC);
}
svc_desc* svc_item_desc(const clist_item* item)
{
    return as<svc_desc>(clist_item_data(item), SVC_DESC_MAGIC);
}
svc_transport* svc_item_transport(const clist_item* item)
{
    return as<svc_transport>(clist_item_data(item), SVC_TRANSPORT_MAGIC);
}
svc_pidpair* svc_item_pidpair(const clist_item* item)
{
    return as<svc_pidpair>(clist_item_data(item), SVC_PIDPAIR_MAGIC);
}
svc_expid* svc_item_expid(const clist_item* item)
{
    return as<svc_expid>(clist_item_data(item), SVC_EXPID_MAGIC);
}

// Looks up the last item anew on each call; a loop that adds many records does better with one
// svc_list_appender, which remembers it.
int svc_list_append(clist_item** list, void* record) { return svc_list_appender(list).add(record); }

svc_list_appender::svc_list_appender(clist_item** list) : m_list(list)
{
    // The tail is found once and then tracked in m_last, so nothing else may append to the list or
    // free it while this object is in use. If a non-empty list yields no tail, each add() is
    // refused.
    if (list && *list) {
        m_last = clist_last(*list);
        m_broken = !m_last;
    }
}

// The list owns the record after OK. After an error it is still the caller's, so just the new item
// is freed below.
int svc_list_appender::add(void* record)
{
    if (!m_list || !record)
        return hek_err::BAD_ARGUMENT;
    if (m_broken)
        return hek_err::LIST_BROKEN_ITEM;
    clist_item* item = nullptr;
    int rc = clist_item_new(&item, 0);
    if (rc != hek_err::OK)
        return rc;
    item->data = record;
    if (!m_last)
        *m_list = item;
    else if ((rc = clist_insert_after(m_last, item)) != hek_err::OK) {
        std::free(item);
        return rc;
    }
    m_last = item;
    return hek_err::OK;
}

// Gives the list item, not the service. LIST_NOT_FOUND means the whole list was walked without a
// match; the other errors mean the walk stopped at a bad item, a difference svc_get_service builds
// on.
int svc_find_service(clist_item* services, uint16_t pn, clist_item** out)
{
    if (out)
        *out = nullptr;
    for (clist_item* i = services; i; i = i->next) {
        if (i->magic != CLIST_ITEM_MAGIC)
            return hek_err::LIST_BROKEN_ITEM;
        svc_service* s = svc_item_service(i);
        if (!s)
            return hek_err::SVC_NO_SERVICE;
        if (s->pn == pn) {
            if (out)
                *out = i;
            return hek_err::OK;
        }
    }
    return hek_err::LIST_NOT_FOUND;
}

int svc_get_service(clist_item** services, uint16_t pn, svc_service** out)
{
    if (!services || !out)
        return hek_err::BAD_ARGUMENT;
    *out = nullptr;
    clist_item* found = nullptr;
    int rc = svc_find_service(*services, pn, &found);
    if (rc == hek_err::OK) {
        *out = svc_item_service(found);
        return rc;
    }
    // A service is created just when the number is really absent; a broken list is reported
    // instead of extended.
    if (rc != hek_err::LIST_NOT_FOUND)
        return rc;
    svc_service* s = svc_service_new(pn, nullptr);
    clist_item* item = nullptr;
    if (!s || clist_item_new(&item, 0) != hek_err::OK) {
        svc_service_free(s);
        return hek_err::OUT_OF_MEMORY;
    }
    // The new service goes to the front: asking for 3 in a list of 1, 2 gives 3, 1, 2.
    // svc_get_stream appends instead.
    item->data = s;
    item->next = *services;
    if (*services)
        (*services)->prev = item;
    *services = item;
    *out = s;
    return hek_err::OK;
}

int svc_get_stream(clist_item** streams, uint16_t pid, svc_stream** out)
{
    if (!streams || !out)
        return hek_err::BAD_ARGUMENT;
    *out = nullptr;
    for (clist_item* i = *streams; i; i = i->next) {
        if (i->magic != CLIST_ITEM_MAGIC)
            return hek_err::LIST_BROKEN_ITEM;
        svc_stream* s = svc_item_stream(i);
        if (!s)
            return hek_err::SVC_NO_SERVICE;
        if (s->pid == pid) {
            *out = s;
            return hek_err::OK;
        }
    }
    // A new stream gets tp 0 and no descriptors and goes to the end, which keeps the order of
    // first request.
    svc_stream* s = svc_stream_new(0, pid, nullptr);
    if (!s)
        return hek_err::OUT_OF_MEMORY;
    int rc = svc_list_append(streams, s);
    if (rc != hek_err::OK) {
        svc_stream_free(s);
        return rc;
    }
    *out = s;
    return hek_err::OK;
}

int svc_service_count(const clist_item* services, bool enabled_only)
{
    int n = 0;
    for (const clist_item* i = services; i; i = i->next) {
        if (i->magic != CLIST_ITEM_MAGIC)
            return -1;
        svc_service* s = svc_item_service(i);
        if (s && (!enabled_only || (s->uf & SVC_UF_ENABLED)))
            ++n;
    }
    return n;
}

// Null covers no match, a foreign record and lack of memory, each with count 0. The array comes
// from new[] and is to be released with delete[]; the services in it still belong to the list.
svc_service** svc_services_array(const clist_item* services, bool enabled_only, int* count)
{
    if (count)
        *count = 0;
    int n = 0;
    for (const clist_item* i = services; i; i = i->next) {
        svc_service* s = svc_item_service(i);
        if (!s)
            return nullptr;
        if (!enabled_only || (s->uf & SVC_UF_ENABLED))
            ++n;
    }
    if (n == 0)
        return nullptr;
    auto* arr = new (std::nothrow) svc_service*[size_t(n)];
    if (!arr)
        return nullptr;
    int k = 0;
    for (const clist_item* i = services; i; i = i->next) {
        svc_service* s = svc_item_service(i);
        if (!enabled_only || (s->uf & SVC_UF_ENABLED))
            arr[k++] = s;
    }
    if (count)
        *count = n;
    return arr;
}

// Reaches the services and their streams; descriptors keep their own input. An error stops the
// walk with the earlier services already changed, while a foreign record among the streams is
// passed over.
int svc_list_set_input(svc_list* list, int input)
{
    if (!list || list->magic != SVC_LIST_MAGIC)
        return hek_err::BAD_ARGUMENT;
    for (clist_item* i = list->services; i; i = i->next) {
        if (i->magic != CLIST_ITEM_MAGIC)
            return hek_err::LIST_BROKEN_ITEM;
        svc_service* s = svc_item_service(i);
        if (!s)
            return hek_err::SVC_NO_SERVICE;
        s->in = int16_t(input);
        for (clist_item* j = s->streams; j; j = clist_next(j)) {
            if (svc_stream* st = svc_item_stream(j))
                st->in = int16_t(input);
        }
    }
    return hek_err::OK;
}

bool svc_desc_ca_info(const svc_desc* d, uint16_t* ca_system_id, uint16_t* ca_pid)
{
    // Four bytes are needed: a 16-bit system id and a 16-bit field whose low 13 bits are the PID.
    // Data 06 00 E1 00 gives 0x0600 and 0x0100. On false neither output is written.
    if (!as<svc_desc>(d, SVC_DESC_MAGIC) || d->tag != dvb_tag::ca || d->length < 4)
        return false;
    if (ca_system_id)
        *ca_system_id = get_u16_be(d->data);
    if (ca_pid)
        *ca_pid = get_u16_be(d->data + 2) & 0x1FFF;
    return true;
}

// The TOT takes over descs and frees the list it held. Passing the list already set is allowed:
// the comparison keeps it from being freed and then stored.
int svc_tot_set_descs(svc_tot* tot, clist_item* descs)
{
    if (!as<svc_tot>(tot, SVC_TOT_MAGIC))
        return hek_err::BAD_ARGUMENT;
    if (tot->descs != descs)
        svc_descs_free(tot->descs);
    tot->descs = descs;
    return hek_err::OK;
}

clist_item* svc_tot_descs(const svc_tot* tot)
{
    return as<svc_tot>(tot, SVC_TOT_MAGIC) ? tot->descs : nullptr;
}

// The size as written, each descriptor counting its data plus the tag and length bytes: data
// lengths 3 and 10 give 5 + 12 = 17. On failure the size stays 0.
int svc_descs_size(const clist_item* descs, uint32_t* size)
{
    if (!size)
        return hek_err::BAD_ARGUMENT;
    *size = 0;
    uint32_t sum = 0;
    for (const clist_item* i = descs; i; i = i->next) {
        const svc_desc* d = svc_item_desc(i);
        if (!d)
            return hek_err::BAD_ARGUMENT;
        sum += d->length + 2u;
    }
    *size = sum;
    return hek_err::OK;
}

// Each descriptor goes out in one write starting at its tag, which relies on tag, length and data
// lying next to each other in svc_desc. The CRC carries on from the value the caller put in it. On
// an error the earlier descriptors are already written.
int svc_descs_write(const clist_item* descs, byte_stream* stream, uint32_t* crc)
{
    for (const clist_item* i = descs; i; i = i->next) {
        const svc_desc* d = svc_item_desc(i);
        if (!d)
            return hek_err::BAD_ARGUMENT;
        const uint32_t n = d->length + 2u;
        int code = hek_err::OK;
        if (bstream_write(stream, &d->tag, n, &code) != n)
            return code != hek_err::OK ? code : hek_err::WRITE_FAILED;
        if (crc)
            *crc = crc32_mpeg2(&d->tag, n, *crc);
    }
    return hek_err::OK;
}

// length is the size the descriptor loop declares, avail the number of bytes that can be read at
// data. It is all or nothing: after an error the partial list is freed and the output is null.
int svc_descs_parse(const uint8_t* data, uint32_t avail, uint32_t length, clist_item** out)
{
    if (!out || (!data && length > 0))
        return hek_err::BAD_ARGUMENT;
    *out = nullptr;
    clist_item* first = nullptr;
    clist_item* last = nullptr;
    uint32_t pos = 0;
    while (pos < length) {
        int rc = hek_err::OK;
        // The length byte is read after two bytes are known to be there. pos cannot pass avail,
        // since the earlier descriptors lay inside it, so the subtractions do not wrap. Take
        // length 6, a first descriptor of 4 bytes and a second declaring 3 data bytes: avail 6
        // gives BSTREAM_NO_STREAM, avail 20 gives LIST_OVERRUN, as 4 + 2 + 3 is above 6.
        if (avail - pos < 2 || avail - pos - 2 < data[pos + 1])
            rc = hek_err::BSTREAM_NO_STREAM;
        else if (pos + 2u + data[pos + 1] > length)
            rc = hek_err::LIST_OVERRUN;
        svc_desc* d = nullptr;
        clist_item* item = nullptr;
        if (rc == hek_err::OK)
            rc = svc_desc_new(data[pos], data[pos + 1], &d);
        if (rc == hek_err::OK) {
            std::memcpy(d->data, data + pos + 2, d->length);
            rc = clist_item_new(&item, 0);
            if (rc != hek_err::OK) {
                // Not in the list yet, so freeing the list below would miss it.
                svc_desc_free(d);
            } else {
                item->data = d;
                if (last)
                    clist_insert_after(last, item);
                else
                    first = item;
                last = item;
            }
        }
        if (rc != hek_err::OK) {
            svc_descs_free(first);
            return rc;
        }
        pos += 2u + d->length;
    }
    *out = first;
    return hek_err::OK;
}

int svc_descs_read(byte_stream* stream, uint32_t length, clist_item** out)
{
    if (!out || !stream)
        return hek_err::BAD_ARGUMENT;
    *out = nullptr;
    if (length == 0)
        return hek_err::OK;
    const uint8_t* direct = nullptr;
    uint32_t avail = 0;
    // A memory stream that holds the whole loop is parsed in place, without a copy, and is moved
    // on after success alone.
    if (bstream_memory_peek(stream, &direct, &avail) && avail >= length) {
        int rc = svc_descs_parse(direct, avail, length, out);
        if (rc == hek_err::OK)
            bstream_memory_advance(stream, length);
        return rc;
    }
    auto* buf = static_cast<uint8_t*>(std::malloc(length));
    if (!buf)
        return hek_err::OUT_OF_MEMORY;
    // A short read needs no check of its own: svc_descs_parse gets the true count as avail and
    // fails at the first descriptor that goes beyond it.
    const uint32_t got = bstream_read(stream, buf, length, nullptr);
    const int rc = svc_descs_parse(buf, got, length, out);
    std::free(buf);
    return rc;
}
