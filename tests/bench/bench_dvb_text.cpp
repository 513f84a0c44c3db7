// Decoding DVB text in ISO/IEC 6937 and 8859-5 beside glibc's iconv(3) on the same bytes; the
// counters report bytes per second for each, so the two can be set side by side.
#include <benchmark/benchmark.h>

#include <iconv.h>

#include <vector>

#include "dvb/text/dvb_text.h"

namespace {

// Event-text-like bytes: mostly letters and blanks, some upper-half characters.
std::vector<uint8_t> sample(bool cyrillic, size_t n)
{
    std::vector<uint8_t> v;
    v.reserve(n);
    uint32_t x = 777;
    while (v.size() < n) {
        x = x * 1103515245u + 12345u;
        const uint32_t r = (x >> 16) % 100;
        if (r < 15)
            v.push_back(' ');
        else if (cyrillic && r < 85)
            v.push_back(uint8_t(0xB0 + (x >> 8) % 64));
        else if (!cyrillic && r < 25)
            v.push_back(uint8_t(0xA1 + (x >> 8) % 5));  // symbols of the upper half
        else
            v.push_back(uint8_t('a' + (x >> 8) % 26));
    }
    return v;
}

constexpr size_t kSize = 4 << 20;

void run_ours(benchmark::State& st, int id)
{
    dvb_cp_create_all();
    const auto v = sample(id == 5, kSize);
    const tdvb_cp* cp = dvb_cp_by_id(id);
    for (auto _ : st)
        benchmark::DoNotOptimize(cp->decode(v.data(), int(v.size())));
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(v.size()));
}

void run_iconv(benchmark::State& st, const char* from, bool cyrillic)
{
    const auto v = sample(cyrillic, kSize);
    std::vector<char> out(v.size() * 4);
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == iconv_t(-1)) {
        st.SkipWithError("iconv_open failed");
        return;
    }
    for (auto _ : st) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* ip = reinterpret_cast<char*>(const_cast<uint8_t*>(v.data()));
        size_t il = v.size();
        char* op = out.data();
        size_t ol = out.size();
        // ISO_6937 refuses some symbols; skip the byte and go on, as a decoder would
        while (il > 0 && iconv(cd, &ip, &il, &op, &ol) == size_t(-1)) {
            ++ip;
            --il;
        }
        benchmark::DoNotOptimize(op);
    }
    iconv_close(cd);
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(v.size()));
}

void BM_decode_6937(benchmark::State& st) { run_ours(st, 0); }
void BM_iconv_6937(benchmark::State& st) { run_iconv(st, "ISO_6937", false); }
void BM_decode_8859_5(benchmark::State& st) { run_ours(st, 5); }
void BM_iconv_8859_5(benchmark::State& st) { run_iconv(st, "ISO-8859-5", true); }
BENCHMARK(BM_decode_6937);
BENCHMARK(BM_iconv_6937);
BENCHMARK(BM_decode_8859_5);
BENCHMARK(BM_iconv_8859_5);

}  // namespace

BENCHMARK_MAIN();
