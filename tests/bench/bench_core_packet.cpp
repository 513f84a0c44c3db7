// Frame + unframe of 1400-byte long packets (a full datagram of device payload), plain, with
// gzip and enciphered: build the frame, feed it through a host-side receiver.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/packet_codec.h"

namespace {

// Times a full round trip: each iteration builds a long packet from a fixed payload and feeds the
// bytes to a receiver, which calls on_packet. The benchmarks differ in the payload kind, compress
// flag and key they pass to run(). Builder settings and receiver are prepared once and reused by
// every iteration.
constexpr size_t kPayload = 1400;

// Payload that compresses somewhat, like a tree-text reply.
std::vector<uint8_t> payload(bool text)
{
    std::vector<uint8_t> v(kPayload);
    uint32_t x = 12345;
    for (size_t i = 0; i < v.size(); ++i) {
        x = x * 1103515245u + 12345u;
        // The text repeats a 14-character line, and one generator bit flips the lowest bit of some
        // characters: 'n' (0x6E) stays or becomes 'o' (0x6F). That keeps the repetition from being
        // perfect.
        v[i] = text ? uint8_t("name = value\r\n"[i % 14] ^ ((x >> 28) & 1)) : uint8_t(x >> 16);
    }
    return v;
}

void on_packet(packet_info* info, uint8_t* data, void* user)
{
    *static_cast<size_t*>(user) += info ? info->length : 0;
    // The callback releases both blocks itself, after the length has been read from info.
    packet_free(info);
    packet_free(data);
}

void run(benchmark::State& st, bool text, int compress, const uint8_t* key)
{
    const auto v = payload(text);
    size_t delivered = 0;
    packet_receiver* r = packet_receiver_new(1234, 0, 65535, on_packet, &delivered);
    // The receiver needs the key the builder uses; the copy reads sizeof r->key bytes, so the
    // caller's array must hold that many.
    if (key)
        std::memcpy(r->key, key, sizeof r->key);
    packet_builder b;
    b.address = 1234;
    b.direction = 1;
    b.part1 = v.data();
    b.part1_len = uint32_t(v.size());
    b.compress = compress;
    b.key = key;
    size_t wire = 0;
    for (auto _ : st) {
        if (packet_build_long(&b) != 0)
            st.SkipWithError("build failed");
        wire += b.out_len;
        // One frame must yield exactly one packet. b.out is freed after this call because the
        // receiver reads from it.
        if (packet_receiver_feed(r, b.out, b.out_len) != 1)
            st.SkipWithError("not delivered");
        packet_free(b.out);
    }
    packet_receiver_free(r);
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(kPayload));
    // Average frame size per iteration, to compare with the 1400 payload bytes; the fallback to 1
    // avoids dividing by zero.
    st.counters["wire_bytes"] = double(wire) / double(st.iterations() ? st.iterations() : 1);
}

const uint8_t kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

void BM_packet_plain_random(benchmark::State& st) { run(st, false, 0, nullptr); }
void BM_packet_plain_text(benchmark::State& st) { run(st, true, 0, nullptr); }
void BM_packet_gzip_text(benchmark::State& st) { run(st, true, 1, nullptr); }
void BM_packet_gzip_random(benchmark::State& st) { run(st, false, 1, nullptr); }
void BM_packet_aes_random(benchmark::State& st) { run(st, false, 0, kKey); }

BENCHMARK(BM_packet_plain_random);
BENCHMARK(BM_packet_plain_text);
BENCHMARK(BM_packet_gzip_text);
BENCHMARK(BM_packet_gzip_random);
BENCHMARK(BM_packet_aes_random);

}  // namespace

BENCHMARK_MAIN();
