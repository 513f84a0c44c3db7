/*
 * Builds descriptors, streams and services in few words so that a test can set up a service list,
 * starting from hex for the descriptors and ending with a deleter that frees the list.
 */
#pragma once

#include <QByteArray>

#include <cstring>

#include "core/service/svc_model.h"

// Small builders for the service-model tests.
namespace SvcFixtures {

// A descriptor from its byte form (tag, length, payload) in hex.
inline svc_desc* desc(const char* hex)
{
    const QByteArray b = QByteArray::fromHex(hex);
    svc_desc* d = nullptr;
    if (b.size() < 2 || svc_desc_new(uint8_t(b[0]), uint8_t(b[1]), &d) != 0)
        return nullptr;
    // The copy size comes from the hex, not from the length byte, so the two must agree.
    std::memcpy(d->data, b.constData() + 2, size_t(b.size() - 2));
    return d;
}

inline clist_item* descs(std::initializer_list<const char*> hex)
{
    clist_item* list = nullptr;
    for (const char* h : hex)
        svc_list_append(&list, desc(h));
    return list;
}

// A service descriptor (tag 0x48) of type 1.
inline QByteArray serviceDescriptorHex(const QByteArray& provider, const QByteArray& name)
{
    // "Prov" and "Chan" give an 11-byte payload, so the hex starts 480b0104. Each length is one
    // byte, which limits provider and name together to 252 bytes.
    QByteArray p;
    p += char(1);
    p += char(provider.size()) + provider;
    p += char(name.size()) + name;
    return (QByteArray(1, char(0x48)) + char(p.size()) + p).toHex();
}

inline svc_stream* stream(uint16_t tp, uint16_t pid, clist_item* d = nullptr)
{
    return svc_stream_new(tp, pid, d);
}

inline svc_service* service(uint16_t pn, uint16_t pmt, uint16_t pcr,
                            std::initializer_list<svc_stream*> streams)
{
    svc_service* s = svc_service_new(pn, nullptr);
    s->pmt_p = pmt;
    s->pcr_p = pcr;
    for (svc_stream* st : streams)
        svc_list_append(&s->streams, st);
    return s;
}

struct ListDeleter {
    void operator()(svc_list* l) const { svc_list_free(l); }
};

}  // namespace SvcFixtures
