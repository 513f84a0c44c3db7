/*
 * Collects, per input, the PIDs it has to deliver with the output PID each becomes, and the output
 * PIDs that carry a PCR. svc_pidmap_fill clears the map, walks the enabled services, streams and
 * PID pairs plus the CA descriptors, and hands what it finds to svc_pidmap_enter, which sets a bit
 * and a table entry. The list functions then turn the bits into bounded arrays, lowest PID first.
 * Those arrays belong to the map: the next listing, clear or fill overwrites them, and
 * svc_pidmap_free releases them.
 */
#include "core/service/svc_pidmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/byte_order.h"
#include "core/dvb_pid.h"

namespace {

constexpr uint32_t kWords = dvb_pid_count / 64;

bool valid(const svc_pidmap* m) { return m && m->magic == SVC_PIDMAP_MAGIC; }

// PID i is bit i % 64 of word i / 64: PID 256 is bit 0 of word 4, PID 100 bit 36 of word 1.
bool test_bit(const uint64_t* bits, uint32_t i) { return bits[i / 64] >> (i % 64) & 1; }
void set_bit(uint64_t* bits, uint32_t i) { bits[i / 64] |= uint64_t(1) << (i % 64); }

// Enters the CA descriptors of a list; false for a foreign record in it, which is passed over.
bool enter_ca(svc_pidmap* m, const clist_item* descs)
{
    bool ok = true;
    for (const clist_item* i = descs; i; i = i->next) {
        const svc_desc* d = svc_item_desc(i);
        if (!d) {
            ok = false;
            continue;
        }
        uint16_t ca_pid = 0;
        if (!svc_desc_ca_info(d, nullptr, &ca_pid))
            continue;
        // The descriptor's own in and ipid say where the CA PID comes from; the PID in its payload
        // is the output side. A descriptor without a usable origin is skipped and leaves the
        // result true, whereas a refused svc_pidmap_enter makes it false.
        if (d->in < 0 || uint32_t(d->in) >= m->inputs || !dvb_pid_is_usable(d->ipid) ||
            !dvb_pid_is_usable(ca_pid))
            continue;
        ok &= svc_pidmap_enter(m, d->in, d->ipid, ca_pid, false);
    }
    return ok;
}

bool enter_nit_ca(svc_pidmap* m, const svc_nit* n)
{
    if (!n)
        return true;
    if (n->magic != SVC_NIT_MAGIC)
        return false;
    bool ok = enter_ca(m, n->descs);
    for (const clist_item* i = n->transports; i; i = i->next) {
        const svc_transport* t = svc_item_transport(i);
        if (!t) {
            ok = false;
            continue;
        }
        ok &= enter_ca(m, t->descs);
    }
    return ok;
}

}  // namespace

// Null for a zero or excessive size and when memory runs out. The wanted bits and the tables are
// one block each for all inputs, so input k's part starts at k * kWords and k * dvb_pid_count.
svc_pidmap* svc_pidmap_new(uint32_t inputs, uint32_t capacity, uint32_t pcr_capacity)
{
    if (inputs == 0 || capacity == 0 || pcr_capacity == 0 || inputs > SVC_PIDMAP_MAX_INPUTS ||
        capacity > SVC_PIDMAP_MAX_CAPACITY || pcr_capacity > SVC_PIDMAP_MAX_CAPACITY)
        return nullptr;
    auto* m = static_cast<svc_pidmap*>(std::calloc(1, sizeof(svc_pidmap)));
    if (!m)
        return nullptr;
    m->inputs = inputs;
    m->capacity = capacity;
    m->pcr_capacity = pcr_capacity;
    m->input_records = static_cast<svc_pidmap_input*>(std::calloc(inputs, sizeof(svc_pidmap_input)));
    m->pcr_list = static_cast<uint16_t*>(std::calloc(pcr_capacity, sizeof(uint16_t)));
    m->wanted = static_cast<uint64_t*>(std::calloc(size_t(inputs) * kWords, sizeof(uint64_t)));
    m->tables = static_cast<uint16_t*>(std::calloc(size_t(inputs) * dvb_pid_count, sizeof(uint16_t)));
    bool ok = m->input_records && m->pcr_list && m->wanted && m->tables;
    for (uint32_t i = 0; ok && i < inputs; ++i) {
        svc_pidmap_input& in = m->input_records[i];
        in.pairs = static_cast<uint16_t*>(std::calloc(size_t(capacity) * 2, sizeof(uint16_t)));
        in.capacity = capacity;
        in.magic = SVC_PIDMAP_INPUT_MAGIC;
        ok = in.pairs != nullptr;
    }
    // The magic has to be set before the failure path, because svc_pidmap_free ignores a map
    // without it. calloc left the pointers not yet allocated null, so a half-built map can be
    // freed the same way.
    m->magic = SVC_PIDMAP_MAGIC;
    if (!ok) {
        svc_pidmap_free(m);
        return nullptr;
    }
    return m;
}

void svc_pidmap_free(svc_pidmap* m)
{
    if (!valid(m))
        return;
    if (m->input_records) {
        for (uint32_t i = 0; i < m->inputs; ++i) {
            m->input_records[i].magic = 0;
            std::free(m->input_records[i].pairs);
        }
    }
    std::free(m->input_records);
    std::free(m->pcr_list);
    std::free(m->wanted);
    std::free(m->tables);
    m->magic = 0;
    std::free(m);
}

// Empties the map for a new fill. An input record with a wrong magic keeps its pairs and turns the
// result false, and svc_pidmap_fill then enters nothing.
bool svc_pidmap_clear(svc_pidmap* m)
{
    if (!valid(m))
        return false;
    std::memset(m->wanted, 0, size_t(m->inputs) * kWords * sizeof(uint64_t));
    std::memset(m->tables, 0, size_t(m->inputs) * dvb_pid_count * sizeof(uint16_t));
    std::memset(m->pcr_bits, 0, sizeof m->pcr_bits);
    std::memset(m->pcr_list, 0, m->pcr_capacity * sizeof(uint16_t));
    m->pcr_stored = m->pcr_total = 0;
    bool whole = true;
    for (uint32_t i = 0; i < m->inputs; ++i) {
        svc_pidmap_input& in = m->input_records[i];
        if (in.magic != SVC_PIDMAP_INPUT_MAGIC) {
            whole = false;
            continue;
        }
        std::memset(in.pairs, 0, size_t(in.capacity) * 2 * sizeof(uint16_t));
        in.stored = in.total = 0;
    }
    return whole;
}

// There is one table slot per input PID: a second entry for the same input and ipid replaces the
// output PID and drops its SVC_PIDMAP_LISTED flag, while a PCR bit set earlier stays.
bool svc_pidmap_enter(svc_pidmap* m, int input, uint32_t ipid, uint32_t pid, bool pcr)
{
    if (!valid(m) || input < 0 || uint32_t(input) >= m->inputs || ipid >= dvb_pid_count ||
        pid >= dvb_pid_count)
        return false;
    set_bit(m->wanted + size_t(input) * kWords, ipid);
    m->tables[size_t(input) * dvb_pid_count + ipid] = uint16_t(pid);
    if (pcr)
        set_bit(m->pcr_bits, pid);
    return true;
}

// The order of the walk matters, as a later entry replaces an earlier one for the same input PID:
// services in list order, then PID pairs, the CAT and both NITs. A service's PCR is entered before
// its streams, so an enabled stream sharing the PCR's input PID decides the output PID.
bool svc_pidmap_fill(svc_pidmap* m, const svc_list* list)
{
    if (!svc_pidmap_clear(m) || !list || list->magic != SVC_LIST_MAGIC)
        return false;
    // A foreign record or a refused entry makes the result false; the rest is entered all the
    // same.
    bool ok = true;
    for (const clist_item* i = list->services; i; i = i->next) {
        const svc_service* s = svc_item_service(i);
        if (!s) {
            ok = false;
            continue;
        }
        if (!(s->uf & SVC_UF_ENABLED))
            continue;
        if (dvb_pid_is_usable(s->ipcr_p) && dvb_pid_is_usable(s->pcr_p) && s->in >= 0)
            ok &= svc_pidmap_enter(m, s->in, s->ipcr_p, s->pcr_p, true);
        ok &= enter_ca(m, s->sdt_descs);
        ok &= enter_ca(m, s->pmt_descs);
        for (const clist_item* j = s->streams; j; j = j->next) {
            const svc_stream* st = svc_item_stream(j);
            if (!st) {
                ok = false;
                continue;
            }
            if (!(st->uf & SVC_UF_ENABLED))
                continue;
            // A stream with input -1 is refused and makes the result false; a PCR without an input
            // is just left out above.
            ok &= svc_pidmap_enter(m, st->in, st->ipid, st->pid, false);
            ok &= enter_ca(m, st->descs);
        }
    }
    for (const clist_item* i = list->pidpairs; i; i = i->next) {
        const svc_pidpair* p = svc_item_pidpair(i);
        if (!p) {
            ok = false;
            continue;
        }
        if (p->enabled)
            ok &= svc_pidmap_enter(m, p->in, p->ipid, p->pid, p->is_pcr != 0);
    }
    if (list->cat)
        ok &= list->cat->magic == SVC_CAT_MAGIC && enter_ca(m, list->cat->descs);
    ok &= enter_nit_ca(m, list->nit_actual);
    ok &= enter_nit_ca(m, list->nit_other);
    for (uint32_t in = 0; in < m->inputs; ++in)
        ok &= svc_pidmap_input_list(m, int(in), nullptr, 0, nullptr, nullptr, nullptr) != nullptr;
    ok &= svc_pidmap_used_list(m, nullptr, nullptr, nullptr) != nullptr;
    return ok;
}

// Rebuilds the pairs from the wanted bits at each call, then adds the extras. total counts all
// pairs, stored those within capacity: 10 pairs at capacity 8 give total 10 and stored 8. The
// count pointers may be null.
const uint16_t* svc_pidmap_input_list(svc_pidmap* m, int input, const uint8_t* extra,
                                      int extra_count, uint32_t* capacity, uint32_t* stored,
                                      uint32_t* total)
{
    if (!valid(m) || input < 0 || uint32_t(input) >= m->inputs)
        return nullptr;
    svc_pidmap_input& rec = m->input_records[input];
    if (rec.magic != SVC_PIDMAP_INPUT_MAGIC)
        return nullptr;
    const uint64_t* wanted = m->wanted + size_t(input) * kWords;
    uint16_t* table = m->tables + size_t(input) * dvb_pid_count;
    uint32_t n = 0;
    for (uint32_t w = 0; w < kWords; ++w) {
        // bits & (bits - 1) drops the lowest set bit, so the loop runs once per wanted PID.
        for (uint64_t bits = wanted[w]; bits; bits &= bits - 1) {
            const uint32_t pid = w * 64 + uint32_t(__builtin_ctzll(bits));
            // Set even for a pair that does not fit, and before the copy, so the output PID handed
            // out carries the flag too: 0x0200 appears as 0x8200.
            table[pid] |= SVC_PIDMAP_LISTED;
            if (n < rec.capacity) {
                rec.pairs[2 * n] = uint16_t(pid);
                rec.pairs[2 * n + 1] = table[pid];
            }
            ++n;
        }
    }
    for (int k = 0; extra && k < extra_count; ++k) {
        const uint16_t pid = get_u16_be(extra + 2 * k);
        if (pid >= dvb_pid_count || test_bit(wanted, pid))
            continue;
        if (n < rec.capacity) {
            rec.pairs[2 * n] = pid;
            rec.pairs[2 * n + 1] = 0;
        }
        ++n;
    }
    rec.total = n;
    rec.stored = std::min(n, rec.capacity);
    if (capacity)
        *capacity = rec.capacity;
    if (stored)
        *stored = rec.stored;
    if (total)
        *total = rec.total;
    return rec.pairs;
}

// A PID entered as PCR several times, even from different inputs, is a single bit and is listed
// once.
const uint16_t* svc_pidmap_used_list(svc_pidmap* m, uint32_t* capacity, uint32_t* stored,
                                     uint32_t* total)
{
    if (!valid(m))
        return nullptr;
    uint32_t n = 0;
    for (uint32_t w = 0; w < kWords; ++w) {
        for (uint64_t bits = m->pcr_bits[w]; bits; bits &= bits - 1) {
            if (n < m->pcr_capacity)
                m->pcr_list[n] = uint16_t(w * 64 + uint32_t(__builtin_ctzll(bits)));
            ++n;
        }
    }
    m->pcr_total = n;
    m->pcr_stored = std::min(n, m->pcr_capacity);
    if (capacity)
        *capacity = m->pcr_capacity;
    if (stored)
        *stored = m->pcr_stored;
    if (total)
        *total = m->pcr_total;
    return m->pcr_list;
}
