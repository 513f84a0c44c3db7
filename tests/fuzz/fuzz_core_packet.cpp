// The packet receiver on arbitrary byte streams (every device reply passes through it), and
// packet_unpack_long on the bytes as one packet.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/packet_codec.h"

namespace {

struct Seen
{
    int longs = 0;
    uint32_t max_length = 0;
};

void on_packet(packet_info* info, uint8_t* data, void* user)
{
    auto* seen = static_cast<Seen*>(user);
    if (info) {
        ++seen->longs;
        if (info->length > seen->max_length || (info->length == 0) != (data == nullptr))
            abort();
        // Touch every delivered byte so the sanitizer sees any overrun.
        volatile uint8_t x = 0;
        for (uint32_t i = 0; i < info->length; ++i)
            x = x ^ data[i];
        (void)x;
    } else if (!data || data[5] != PACKET_SHORT_MARK) {
        abort();
    }
    packet_free(info);
    packet_free(data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // Byte 0 picks the receiver: side, address filter, length limit; byte 1 the chunk size.
    const uint8_t cfg = data[0];
    const uint32_t chunk = data[1] ? data[1] : 1;
    const uint32_t max_length = (cfg & 0x04) ? 300 : 65535;
    const uint32_t filter = (cfg & 0x02) ? PACKET_BROADCAST : 1234;
    Seen seen;
    seen.max_length = max_length;
    packet_receiver* r = packet_receiver_new(filter, cfg & 0x01, max_length, on_packet, &seen);
    if (!r)
        abort();
    if (cfg & 0x08)
        r->key[0] = 0x5A;
    const uint8_t* p = data + 2;
    size_t left = size - 2;
    int total = 0;
    while (left) {
        const uint32_t n = left < chunk ? uint32_t(left) : chunk;
        total += packet_receiver_feed(r, p, n);
        if (r->position > r->expected)
            abort();
        p += n;
        left -= n;
    }
    if (total != seen.longs)
        abort();
    packet_receiver_free(r);

    uint8_t* out = nullptr;
    packet_info* info = nullptr;
    static const uint8_t key[16] = {};
    if (packet_unpack_long(data + 2, uint32_t(size - 2), max_length, key, &out, &info) == 0) {
        if (!info || info->length > max_length)
            abort();
    }
    packet_free(out);
    packet_free(info);
    return 0;
}
