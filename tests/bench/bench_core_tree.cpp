// Tree text of settings-sized trees (100, 1000 and 10 000 device nodes of 20 values each):
// writing, reading, and the compressed load (unpacking, reading, freeing) in turns with zlib's
// inflate alone of the same text's gzip form, the reference (CPU time, medians of pairs;
// `vs_inflate`, want at most 2). For instructions, callgrind counts one of the noinline
// functions below, called once per pair:
//   valgrind --tool=callgrind --toggle-collect='*load_once*' bench_core_tree
//       --benchmark_filter=GzipTreeLoad/1000
// and again with '*inflate_once*'; each total divided by the pairs (7) is one run.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "bench/pair_timing.h"
#include "core/byte_stream.h"
#include "core/gzip_mem.h"
#include "core/tree_text.h"

namespace {

tree_node* settings_tree(int devices)
{
    tree_node* root = tree_node_new("hek_config", nullptr);
    tree_node* ver = tree_node_new_child(root, "hek_version", "1.0.0");
    tree_node* last = ver;
    char buf[96];
    for (int i = 0; i < devices; ++i) {
        std::snprintf(buf, sizeof buf, "device_%04d", i);
        tree_node* dev = tree_node_new_next(last, buf, "");
        last = dev;
        auto put = [&](const char* name, const char* value) { tree_node_put_value(dev, name, value); };
        std::snprintf(buf, sizeof buf, "%d", 65 + (i % 17) * 64);
        put("hw_type", buf);
        std::snprintf(buf, sizeof buf, "0x%08X", 0x10000 + i * 7919);
        put("serial", buf);
        std::snprintf(buf, sizeof buf, "Головная станция %d", i);
        put("alias", buf);
        std::snprintf(buf, sizeof buf, "10.%d.%d.%d", i / 250, i % 250, 10 + i % 7);
        put("ip_addr", buf);
        put("net_mask", "255.255.255.0");
        std::snprintf(buf, sizeof buf, "10.%d.%d.1", i / 250, i % 250);
        put("gateway", buf);
        std::snprintf(buf, sizeof buf, "00:1A:2B:%02X:%02X:%02X", i & 0xFF, (i * 3) & 0xFF, (i * 5) & 0xFF);
        put("mac_addr", buf);
        std::snprintf(buf, sizeof buf, "%d", 5000 + i);
        put("udp_port", buf);
        put("tcp_port", "6000");
        put("io_type", i % 3 ? "udp" : "tcp");
        put("com_port", "/dev/ttyS0");
        put("baud_rate", "115200");
        std::snprintf(buf, sizeof buf, "%d", i % 16);
        put("group", buf);
        std::snprintf(buf, sizeof buf, "%d", i);
        put("item", buf);
        put("master", i % 10 ? "0" : "1");
        put("page_policy", "1");
        std::snprintf(buf, sizeof buf, "2026-12-%02d 10:%02d:00", 1 + i % 28, i % 60);
        put("last_poll", buf);
        put("firmware", "3.14.159");
        put("comment", "Вход ASI 1; резерв \"B\"");
        const uint8_t key[8] = {uint8_t(i), 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};
        tree_node* hex = tree_node_new_hex("key", key, sizeof key);
        tree_node_put_child(dev, hex);
    }
    return root;
}

struct Fixture {
    tree_node* tree = nullptr;
    std::string text;
    uint8_t* member = nullptr;
    size_t member_len = 0;

    explicit Fixture(int devices)
    {
        tree = settings_tree(devices);
        size_t len = 0;
        char* t = tree_to_text(tree, TREE_WRITE_CRLF | TREE_WRITE_BOM, &len);
        text.assign(t, len);
        std::free(t);
        member = gzip_compress(text.data(), text.size(), &member_len);
    }
    ~Fixture()
    {
        tree_free(tree);
        std::free(member);
    }
};

// The devices of a size argument: the smoke run takes a tenth.
Fixture& fixture(const benchmark::State& st)
{
    static std::map<int, Fixture> made;
    const int devices = int(st.range(0)) / (BenchPairs::kFull ? 1 : 10);
    return made.try_emplace(devices, devices).first->second;
}

void BM_TreeWrite(benchmark::State& state)
{
    Fixture& f = fixture(state);
    for (auto _ : state) {
        size_t len = 0;
        char* t = tree_to_text(f.tree, TREE_WRITE_CRLF | TREE_WRITE_BOM, &len);
        benchmark::DoNotOptimize(t);
        std::free(t);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.text.size()));
    state.counters["text_bytes"] = double(f.text.size());
}

// Parsing only: the tree is freed outside the timed part (a load keeps its tree). Timed by hand:
// pausing the benchmark's own timer costs more than a tenth of the read.
void BM_TreeRead(benchmark::State& state)
{
    Fixture& f = fixture(state);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        byte_stream* s = bstream_new_memory(f.text.data(), uint32_t(f.text.size()), false);
        tree_node* t = nullptr;
        if (tree_read(s, &t) != 0)
            state.SkipWithError("tree_read failed");
        bstream_free(s);
        auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        tree_free(t);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.text.size()));
}

void BM_TreeReadAndFree(benchmark::State& state)
{
    Fixture& f = fixture(state);
    for (auto _ : state) {
        byte_stream* s = bstream_new_memory(f.text.data(), uint32_t(f.text.size()), false);
        tree_node* t = nullptr;
        if (tree_read(s, &t) != 0)
            state.SkipWithError("tree_read failed");
        bstream_free(s);
        tree_free(t);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.text.size()));
}

// zlib alone: inflate of the member, gzip header and trailer checked by zlib, into a buffer
// of the text's size.
[[gnu::noinline]] bool inflate_once(const Fixture& f, std::string& out)
{
    z_stream z{};
    inflateInit2(&z, 16 + MAX_WBITS);
    z.next_in = f.member;
    z.avail_in = uInt(f.member_len);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const bool ok = inflate(&z, Z_FINISH) == Z_STREAM_END;
    inflateEnd(&z);
    benchmark::DoNotOptimize(out.data());
    return ok;
}

// A settings load: the project's unpacking (inflate, CRC-32, fresh buffer), reading, freeing.
[[gnu::noinline]] bool load_once(const Fixture& f)
{
    size_t len = 0;
    uint8_t* text = gzip_decompress(f.member, f.member_len, &len);
    byte_stream* s = text ? bstream_new_memory(text, uint32_t(len), false) : nullptr;
    tree_node* t = nullptr;
    const bool ok = s && tree_read(s, &t) == 0;
    bstream_free(s);
    tree_free(t);
    std::free(text);
    return ok;
}

void BM_ZlibInflate(benchmark::State& state)
{
    Fixture& f = fixture(state);
    std::string out(f.text.size(), '\0');
    for (auto _ : state)
        if (!inflate_once(f, out))
            state.SkipWithError("inflate failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.text.size()));
    state.counters["gzip_bytes"] = double(f.member_len);
}

// What a load runs before the reader.
void BM_GzipDecompress(benchmark::State& state)
{
    Fixture& f = fixture(state);
    for (auto _ : state) {
        size_t len = 0;
        uint8_t* text = gzip_decompress(f.member, f.member_len, &len);
        if (!text)
            state.SkipWithError("gzip_decompress failed");
        benchmark::DoNotOptimize(text);
        std::free(text);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.text.size()));
}

// The whole load of a compressed tree in turns with inflate alone; a pair is far below a
// millisecond, so each side runs a batch of loads.
void BM_GzipTreeLoad(benchmark::State& state)
{
    Fixture& f = fixture(state);
    std::string out(f.text.size(), '\0');
    const int batch = int(std::max<size_t>(1, 4000000 / f.text.size()));
    bool ok = true;
    BenchPairs::Pair pair;
    for (auto _ : state)
        pair = BenchPairs::runPairs(
            [&] {
                return BenchPairs::cpuOf([&] {
                           for (int i = 0; i < batch; ++i)
                               ok &= load_once(f);
                       })
                       / batch;
            },
            [&] {
                return BenchPairs::cpuOf([&] {
                           for (int i = 0; i < batch; ++i)
                               ok &= inflate_once(f, out);
                       })
                       / batch;
            });
    if (!ok)
        state.SkipWithError("load failed");
    BenchPairs::report(state, pair, "load", "inflate");
    state.counters["text_bytes"] = double(f.text.size());
    state.counters["vs_inflate"] = pair.ratio();
}

}  // namespace

BENCHMARK(BM_TreeWrite)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_TreeRead)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime();
BENCHMARK(BM_TreeReadAndFree)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_ZlibInflate)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_GzipDecompress)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_GzipTreeLoad)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(1);
BENCHMARK_MAIN();
