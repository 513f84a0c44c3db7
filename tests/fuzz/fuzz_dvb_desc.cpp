// Serialized descriptors as drag and drop images bring them: any bytes, read one after another.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "dvb/desc/txdvb_desc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    const int total = int(size);
    int offset = 0;
    while (offset < total) {
        int consumed = -1;
        std::unique_ptr<txdvb_desc> d(txdvb_desc_deserialize(data + offset, total - offset,
                                                             &consumed));
        if (!d) {
            if (consumed != 0)
                abort();
            break;
        }
        if (consumed < 8 || consumed > total - offset || d->pid_ref().pid > 8191 ||
            d->pid_ref().input_index < -1)
            abort();
        // what was read writes back to the same tag and payload, an empty one too
        const QByteArray again = d->serialize(false);
        const uint8_t* p = data + offset;
        if (again.size() != consumed ||
            std::memcmp(again.constData() + 6, p + 6, size_t(consumed - 6)) != 0)
            abort();
        offset += consumed;
    }
    return 0;
}
