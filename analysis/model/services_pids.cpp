/*
 * Collects the PIDs a service list refers to, with flags choosing which references count. The set
 * is added to and not emptied, so several lists can be gathered in one set, and a PID named twice
 * is held once. A walk over a list ends at the first item that does not give the expected object.
 */
#include "analysis/model/services_pids.h"

#include "core/clist.h"
#include "core/dvb_pid.h"
#include "core/service/svc_model.h"

namespace {

void add_ca_pids(const clist_item* descs, std::set<uint16_t>& pids)
{
    for (const clist_item* i = descs; i; i = clist_next(i)) {
        const svc_desc* d = svc_item_desc(i);
        if (!d)
            break;
        uint16_t ca_id = 0, ca_pid = 0;
        if (svc_desc_ca_info(d, &ca_id, &ca_pid))
            pids.insert(ca_pid);
    }
}

}  // namespace

void services_list_collect_pids(const svc_list* list, std::set<uint16_t>& pids, uint32_t flags)
{
    if (!list || list->magic != SVC_LIST_MAGIC)
        return;
    if ((flags & svc_pids::cat_ca) && list->cat && list->cat->magic == SVC_CAT_MAGIC)
        add_ca_pids(list->cat->descs, pids);
    // The four low flags, streams, pcr, pmt and service_ca, need the walk over the services;
    // cat_ca alone (0x10) skips it.
    if (flags & 0x0F) {
        for (const clist_item* i = list->services; i; i = clist_next(i)) {
            const svc_service* s = svc_item_service(i);
            if (!s)
                break;
            // PID 0 is excluded by a test of its own, here and for the PMT.
            if ((flags & svc_pids::pcr) && s->pcr_p >= 1 && dvb_pid_is_usable(s->pcr_p))
                pids.insert(s->pcr_p);
            if ((flags & svc_pids::pmt) && s->pmt_p >= 1 && dvb_pid_is_usable(s->pmt_p))
                pids.insert(s->pmt_p);
            for (const clist_item* j = s->streams; j; j = clist_next(j)) {
                const svc_stream* st = svc_item_stream(j);
                if (!st)
                    break;
                if (flags & svc_pids::streams)
                    pids.insert(st->pid);
                if (flags & svc_pids::service_ca)
                    add_ca_pids(st->descs, pids);
            }
            if (flags & svc_pids::service_ca)
                add_ca_pids(s->pmt_descs, pids);
        }
    }
    if (flags & svc_pids::extra) {
        // Has an effect only together with extra: 0x40 alone adds nothing, while 0x60 adds the
        // extra PIDs and the null PID if listed.
        const bool with_null = flags & svc_pids::extra_null;
        for (const clist_item* i = list->expids; i; i = clist_next(i)) {
            const svc_expid* e = svc_item_expid(i);
            if (!e)
                break;
            if (dvb_pid_is_usable(e->pid) || (with_null && e->pid == dvb_null_pid))
                pids.insert(e->pid);
        }
    }
}
