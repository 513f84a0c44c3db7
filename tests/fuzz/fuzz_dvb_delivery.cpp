// Delivery system descriptor payloads as a stream or a file brings them: the first byte picks
// the tag (0x43, 0x44, 0x5A), the rest is the payload. The check and the terrestrial field
// record must cope with anything (the detail captions are fuzz_dvb_widgets_rows').
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "dvb/desc/tags/txdesc43.h"
#include "dvb/desc/tags/txdesc44.h"
#include "dvb/desc/tags/txdesc5A.h"
#include "dvb/desc/txdvb_desc_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 300)
        return 0;
    static const uint8_t tags[] = {0x43, 0x44, 0x5A};
    const uint8_t tag = tags[data[0] % 3];
    const uint8_t* payload = data + 1;
    const int length = int(size - 1);
    std::unique_ptr<txdvb_desc> d(txdvb_desc_create(tag));
    const bool valid = d->set_payload(payload, length, true);
    if (valid != (length == 11) || d->is_valid() != valid)
        abort();
    if (length >= 11) {
        txdesc5A_params p;
        p.parse(payload);
        uint8_t out[11];
        p.encode(out);
        // the fields come back; reserved bits are ones
        if (std::memcmp(out, payload, 4) != 0 || (out[4] | 0x03) != (payload[4] | 0x03) ||
            out[5] != payload[5] || out[6] != payload[6] || (out[4] & 0x03) != 0x03)
            abort();
        for (int i = 7; i < 11; ++i)
            if (out[i] != 0xFF)
                abort();
    }
    return 0;
}
