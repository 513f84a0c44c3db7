#pragma once

// Pieces of the multiplexer benchmarks' programme lists.

#include <cstdio>
#include <cstring>

#include "core/service/svc_model.h"

namespace MuxerBench {

inline svc_desc* make_desc(uint8_t tag, const void* payload, uint8_t len)
{
    svc_desc* d = nullptr;
    svc_desc_new(tag, len, &d);
    std::memcpy(d->data, payload, len);
    return d;
}

// The service descriptor of "Program <i>" from "Provid".
inline void add_name(svc_service* s, int i)
{
    char name[16];
    const int n = std::snprintf(name, sizeof name, "Program %04d", i);
    char sd[40] = {1, 6, 'P', 'r', 'o', 'v', 'i', 'd', char(n)};
    std::memcpy(sd + 9, name, size_t(n));
    svc_list_append(&s->sdt_descs, make_desc(0x48, sd, uint8_t(9 + n)));
}

}  // namespace MuxerBench
