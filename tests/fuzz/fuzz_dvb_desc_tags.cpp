// Payloads of the registered tags as streams and files bring them: first byte the tag, the rest
// the payload. Every reader either refuses or answers within the payload; what is valid builds
// back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "dvb/desc/tags/txdesc09.h"
#include "dvb/desc/tags/txdesc0A.h"
#include "dvb/desc/tags/txdesc40.h"
#include "dvb/desc/tags/txdesc49.h"
#include "dvb/desc/tags/txdesc58.h"
#include "dvb/desc/tags/txdesc5D.h"
#include "dvb/desc/tags/txdesc83.h"
#include "dvb/desc/txdesc48.h"
#include "dvb/desc/txdesc48_build.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/text/dvb_text.h"

// Builds one descriptor from the input, then runs every reader over it and aborts when an answer
// disagrees with the payload length or with what a builder makes of it. The payload is set twice,
// first unforced to compare the verdict with the standalone check, then forced. The readers
// therefore also meet payloads that the check refused, and most are called whatever the tag is.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool pages = [] {
        dvb_cp_create_all();
        return true;
    }();
    (void)pages;
    if (size < 1 || size > 300)
        return 0;
    static const uint8_t tags[] = {0x09, 0x40, 0x48, 0x5F, 0x0A, 0x49, 0x58, 0x5D, 0x83};
    // The remainder keeps the index within the nine tags: a first byte of 11 gives index 2, tag
    // 0x48.
    const uint8_t tag = tags[data[0] % 9];
    const uint8_t* payload = data + 1;
    const int length = int(size - 1);

    std::unique_ptr<txdvb_desc> d(txdvb_desc_create(tag));
    const bool valid = d->set_payload(payload, length, false, false);
    if (valid != txdvb_desc_check_payload(tag, length ? payload : nullptr, length, nullptr))
        abort();
    if (length > 255) {
        // too long for any descriptor: refused unless forced, and then cut
        d->set_payload(payload, length, true, false);
        if (valid || d->length() != 255)
            abort();
    } else {
        // Forcing stores the bytes but must not change the verdict, so is_valid has to match the
        // unforced result.
        d->set_payload(payload, length, true, false);
        if (d->is_valid() != valid)
            abort();
    }

    uint16_t ca_id = 0, ca_pid = 0;
    QByteArray priv;
    if (d->parse_ca(&ca_id, &ca_pid, &priv)) {
        // A PID has 13 bits, and the private data is what follows the four fixed bytes: a length
        // of 10 leaves 6.
        if (ca_pid > 0x1FFF || priv.size() != d->length() - 4)
            abort();
        std::unique_ptr<txdesc09> again(txdesc09_build(ca_id, ca_pid, priv, nullptr));
        if (!again || (again->payload_bytes().mid(4) != priv))
            abort();
    }
    uint8_t type = 0;
    QByteArray name, provider;
    if (d->parse_service(&type, &name, &provider)) {
        std::unique_ptr<txdesc48> again(txdesc48_build(type, name, provider, nullptr));
        if (!again || again->payload_bytes() != d->payload_bytes())
            abort();
    }
    bool allowed = false;
    QList<uint32_t> codes;
    if (txdesc49_parse(d->payload(), d->length(), &allowed, &codes)) {
        // One flag byte plus three bytes per code, so four codes need a length of 13.
        if (codes.size() * 3 + 1 != d->length())
            abort();
    }
    const QList<txdesc5D_element> names = txdesc5D_parse_elements(d->payload(), d->length());
    // An empty list is not checked, as it does not tell a refusal from a payload without elements.
    // Otherwise the elements must fill the payload: names of 4 and 3 bytes take 5 + 7 = 12.
    if (!names.isEmpty()) {
        int total = 0;
        for (const txdesc5D_element& e : names)
            total += 5 + int(e.service_name.size() + e.provider_name.size());
        if (total != d->length())
            abort();
    }
    QVector<LcnEntry> lcn;
    if (txdesc83_parse(d->payload(), d->length(), &lcn)) {
        const QByteArray again = txdesc83_payload(lcn);
        if (again.size() != d->length())
            abort();
    }
    // The element takes 13 bytes, so a shorter payload must not reach parse.
    if (d->length() >= 13) {
        txdesc58_element e;
        e.parse(d->payload());
        uint8_t out[13];
        e.encode(out);
    }
    QString n, p;
    txdesc48_parse_strings(d->payload(), d->length(), &type, &n, &p);
    txdesc40_name_text(d.get());

    QSet<uint16_t> set;
    d->add_pids(set);
    d->ca_system_ids(set);
    d->serialize(true);
    return 0;
}
