// The bridge between descriptor objects and the service model's descriptor records.
#include <algorithm>
#include <cstring>

#include "core/service/svc_model.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/desc/txdvb_desc_registry.h"

svc_desc* txdvb_desc::to_si_record() const
{
    svc_desc* record = nullptr;
    if (svc_desc_new(tag(), length(), &record) != 0 || !record)
        return nullptr;
    if (length())
        std::memcpy(record->data, payload(), length());
    record->ipid = pid_ref().pid;
    record->in = pid_ref().input_index;
    return record;
}

txdvb_desc* txdvb_desc_from_si_record(const svc_desc* record)
{
    if (!record || record->magic != SVC_DESC_MAGIC)
        return nullptr;
    txdvb_desc* desc = txdvb_desc_create(record->tag);
    // A record of length 0 stands for an empty payload, not the type's defaults.
    desc->set_payload(record->length ? record->data : nullptr, record->length, true, false);
    txdvb_pid_ref ref;
    ref.pid = std::min<uint16_t>(record->ipid, dvb_null_pid);
    ref.input_index = record->in < 0 ? txdvb_pid_ref::no_input : record->in;
    desc->set_pid_ref(ref);
    return desc;
}
