// The multiplexer's settings reply (15) on arbitrary bytes: as the device sends it (a gzip
// member) and as plain tree text, read into a settings record. Every period read is 0 or in its
// table's range, and what was read writes and reads back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/tree_file.h"
#include "core/tree_text.h"
#include "muxer/device/tmuxer_settings.h"

namespace {

constexpr size_t kMaxSize = 1 << 16;

bool same(const tmuxer_settings& a, const tmuxer_settings& b)
{
    return a.bitrate == b.bitrate && a.out_mode == b.out_mode && a.period_ms == b.period_ms &&
           a.inserted == b.inserted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxSize)
        return 0;
    tree_node* chain = nullptr;
    if (tree_from_gzip(data, size, &chain) != 0) {
        tree_free(chain);
        chain = nullptr;
        char* text = static_cast<char*>(std::malloc(size + 1));
        std::memcpy(text, data, size);
        text[size] = 0;
        if (tree_parse_text(text, &chain) != 0) {
            tree_free(chain);
            chain = nullptr;
        }
        std::free(text);
    }
    tmuxer_settings record(64);
    record.fromNodes(chain);
    tree_free(chain);
    for (int t = 0; t < tmuxer_settings::TABLE_COUNT; ++t) {
        const int p = record.period_ms[t];
        const tmuxer_settings::TableInfo& info = tmuxer_settings::table(t);
        if (p != 0 && (p < info.min_ms || p > info.max_ms))
            abort();
    }
    tree_node* written = record.toNode();
    tmuxer_settings back(64);
    back.fromNodes(written);
    tree_free(written);
    if (!same(record, back))
        abort();
    return 0;
}
