// Reading programme-list files of one input's scan with 1000, 10 000 and 50 000 services
// (`ServicesImport::load`), in turns with a plain tree load of the same file (counter
// `vs_tree_load`). `us_per_service` stays the same across the sizes when reading is linear.
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/bench_sizes.h"
#include "bench/pair_timing.h"
#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "core/tree_file.h"
#include "core/tree_text.h"
#include "output/files/services_file.h"

namespace {

// A scanned list of named services, lean enough for 50 000 to stay within the 8 MB of text a
// compressed tree may hold.
svc_list* make_list(int count)
{
    svc_list* l = svc_list_new(1, 1, nullptr);
    svc_list_appender services(&l->services);
    for (int i = 0; i < count; ++i) {
        svc_service* s = svc_service_new(uint16_t(i % 65535 + 1), nullptr);
        s->pmt_p = uint16_t(0x20 + i % 0x1000);
        s->pcr_p = uint16_t(0x1100 + i % 0xE00);
        char name[24];
        std::snprintf(name, sizeof name, "Program %05d", i);
        s->utf8_src_name = strdup(name);
        services.add(s);
    }
    return l;
}

struct Fixture {
    QTemporaryDir dir;
    QString path;
    qint64 bytes = 0;
    explicit Fixture(int count)
    {
        path = dir.filePath(QStringLiteral("list.spr"));
        svc_list* list = make_list(count);
        ServicesExport out("bench");
        out.addNode(0, 0, svc_list_to_tree(list));
        if (out.save(path) != 0)
            std::fprintf(stderr, "the list of %d services was not saved\n", count);
        svc_list_free(list);
        bytes = QFileInfo(path).size();
    }
};

// The reader's CPU time; each iteration also loads the file as a plain tree, the part of
// reading that does not depend on services.
void BM_ServicesFileLoad(benchmark::State& state)
{
    const int count = BenchSizes::scaled(state);
    Fixture& f = BenchSizes::fixture<Fixture>(count);
    const auto load = [&] {
        ServicesImport in;
        QString error;
        if (in.load(f.path, &error) != 0 || in.inputLists().size() != 1)
            state.SkipWithError(error.isEmpty() ? "no list read" : qPrintable(error));
    };
    const auto tree = [&] {
        QString text;
        tree_node* first = nullptr;
        tree_load_file(f.path, &first, text);
        tree_free(first);
    };
    double loads = 0;
    double trees = 0;
    for (auto _ : state) {
        const double t = BenchPairs::cpuOf(load);
        trees += BenchPairs::cpuOf(tree);
        state.SetIterationTime(t);
        loads += t;
    }
    const double n = double(state.iterations());
    state.counters["services"] = count;
    state.counters["us_per_service"] = loads * 1e6 / n / count;
    state.counters["tree_load_ms"] = trees * 1e3 / n;
    state.counters["vs_tree_load"] = trees > 0 ? loads / trees : 0;
    state.counters["file_bytes"] = double(f.bytes);
}

}  // namespace

BENCHMARK(BM_ServicesFileLoad)->Arg(1000)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
