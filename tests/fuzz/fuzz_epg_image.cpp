// The EPG image and channel readers over arbitrary bytes; most inputs get a CRC that checks (the
// image) or a length that fits (a container), so mutations reach the walks behind them. A
// parsed channel is then asked for present/following, and its first event's segment extracted.
#include <cstdint>
#include <vector>

#include "core/byte_order.h"
#include "core/crc32.h"
#include "epg/image/epg_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1 << 20))
        return 0;
    const uint8_t mode = data[0];
    std::vector<uint8_t> bytes(data + 1, data + size);
    const auto exercise = [](const epg_channel_ctx* ch) {
        const uint8_t *p = nullptr, *f = nullptr;
        uint32_t pl = 0, fl = 0;
        for (uint32_t t : {0u, 1000u, 2226703500u, 0xFFFFFFFFu})
            epg_pf_lookup(ch, t, &p, &pl, &f, &fl);
        if (ch->event_count) {
            uint32_t length = 0;
            if (const uint8_t* e = epg_entry_event(ch, ch->index, &length)) {
                int code = 0;
                epg_segment_copy_free(epg_segment_extract(ch, e, &code));
            }
        }
    };
    if (mode & 1) {
        if ((mode & 2) && bytes.size() >= 10) {
            put_u32_be(bytes.data() + 2, uint32_t(bytes.size() - 6));
            const uint32_t crc = crc32_mpeg2(bytes.data(), bytes.size() - 4, 0xFFFFFFFFu);
            put_u32_be(bytes.data() + bytes.size() - 4, crc);
        }
        epg_image_limits limits{1 << 20, 8 << 20, 4 << 20, 64};
        epg_image_ctx* ctx = nullptr;
        if (epg_image_check(&ctx, bytes.data(), bytes.size(), &limits) == 0) {
            for (const epg_channel_ctx* ch : ctx->channels)
                exercise(ch);
            epg_image_ctx_free(ctx);
        }
        return 0;
    }
    if ((mode & 2) && bytes.size() >= 6)
        put_u32_be(bytes.data() + 2, uint32_t(bytes.size() - 6));
    epg_channel_ctx* ch = epg_channel_ctx_new(4 << 20);
    if (epg_channel_parse(bytes.data(), bytes.size(), ch) == 0)
        exercise(ch);
    epg_channel_ctx_free(ch);
    return 0;
}
