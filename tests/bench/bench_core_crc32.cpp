// CRC-32/MPEG-2, AES-128 ECB and gzip members over packet- and file-sized buffers.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <vector>

#include "core/aes128.h"
#include "core/crc32.h"
#include "core/gzip_mem.h"

namespace {

// Measures the throughput of the CRC, cipher and gzip routines, each at two or three buffer sizes.
// Inputs come from generators with fixed contents and are made before the timed loop, so runs work
// on the same data and setup is not timed. Results pass through DoNotOptimize or ClobberMemory so
// that the compiler cannot drop the work.
std::vector<uint8_t> bytes(size_t n)
{
    std::vector<uint8_t> v(n);
    uint32_t x = 12345;
    for (auto& b : v) {
        x = x * 1103515245u + 12345u;
        b = uint8_t(x >> 16);
    }
    return v;
}

void BM_crc32_mpeg2(benchmark::State& st)
{
    const auto v = bytes(size_t(st.range(0)));
    for (auto _ : st)
        benchmark::DoNotOptimize(crc32_mpeg2_buf(v.data(), v.size()));
    st.SetBytesProcessed(int64_t(st.iterations()) * st.range(0));
}
BENCHMARK(BM_crc32_mpeg2)->Arg(188)->Arg(1400)->Arg(1 << 20);

void BM_aes128_encrypt_ecb(benchmark::State& st)
{
    auto v = bytes(size_t(st.range(0)));
    const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    for (auto _ : st) {
        // The last argument counts 16-byte blocks: 1408 bytes make 88. The one buffer is both
        // input and output, so each iteration enciphers what the previous one left.
        aes128_encrypt_ecb(v.data(), key, v.size() / 16);
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * st.range(0));
}
BENCHMARK(BM_aes128_encrypt_ecb)->Arg(1408)->Arg(1 << 20);

// Settings-like text: repetitive lines.
std::vector<uint8_t> text(size_t n)
{
    static const char line[] = " dev={\r\n  type=mux\r\n  serial=12345\r\n  alias=\"Head-end 1\"\r\n";
    std::vector<uint8_t> v;
    // Whole lines are appended, which may overshoot n; the resize below cuts the excess. The "- 1"
    // keeps the terminating NUL out of the text.
    while (v.size() < n)
        v.insert(v.end(), line, line + sizeof line - 1);
    v.resize(n);
    return v;
}

void BM_gzip_compress(benchmark::State& st)
{
    const auto v = text(size_t(st.range(0)));
    for (auto _ : st) {
        size_t n = 0;
        uint8_t* m = gzip_compress(v.data(), v.size(), &n);
        benchmark::DoNotOptimize(m);
        free(m);
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * st.range(0));
}
BENCHMARK(BM_gzip_compress)->Arg(1400)->Arg(1 << 20);

void BM_gzip_decompress(benchmark::State& st)
{
    const auto v = text(size_t(st.range(0)));
    size_t mlen = 0;
    // Compressed once, outside the loop, so the timing covers unpacking and the free. The rate
    // counts unpacked bytes, not mlen.
    uint8_t* m = gzip_compress(v.data(), v.size(), &mlen);
    for (auto _ : st) {
        size_t n = 0;
        uint8_t* d = gzip_decompress(m, mlen, &n);
        benchmark::DoNotOptimize(d);
        free(d);
    }
    free(m);
    st.SetBytesProcessed(int64_t(st.iterations()) * st.range(0));
}
BENCHMARK(BM_gzip_decompress)->Arg(1400)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
