// Importing an XMLTV file of the fixture generator (read, times converted, texts coded, events
// built and checked by the import) against a bare QXmlStreamReader pass over the same file
// (every token and attribute read, nothing kept; counter `vs_bare`, want at most 2) and against
// `xmllint --stream --noout` on it (`vs_xmllint`, want at most 3), CPU times in the same run;
// and the peak resident size of an import alone in a child process under GNU time over the
// file size (`rss_ratio`, want at most 2; `base_MB` is that of a document without programmes,
// the libraries and tables). 10, 100 and 1000 MB; the smoke run of the test build takes a
// thousandth.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstdlib>

#include "bench/pair_timing.h"
#include "bench/xmltv_bench_input.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/text/dvb_text.h"
#include "epg/model/tepg_reports.h"
#include "epg/model/tepg_src_table.h"
#include "epg/model/tepg_records.h"
#include "epg/xmltv/txmltv_reader.h"

namespace {

constexpr char import_variable[] = "HEK_BENCH_XMLTV_IMPORT";

void prepare()
{
    static const bool ready = (dvb_cp_create_all(), tiso_639::rebuild(QString()), true);
    (void)ready;
}

bool import_file(const QString& name)
{
    prepare();
    Epg::tepg_load_options options;
    tepg_from_file_report report(200);
    tepg_src_table table;
    QString error;
    return txmltv_reader::load_file(name, options, report, table, &error);
}

qint64 bare_pass(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QXmlStreamReader xml(&file);
    xml.setNamespaceProcessing(false);
    qint64 seen = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            seen += xml.name().size();
            for (const QXmlStreamAttribute& a : xml.attributes())
                seen += a.name().size() + a.value().size();
            break;
        case QXmlStreamReader::Characters:
            seen += xml.text().size();
            break;
        default:
            break;
        }
    }
    return seen;
}

double child_cpu(const QString& program, const QStringList& args)
{
    const double before = BenchPairs::childrenCpu();
    QProcess p;
    p.start(program, args);
    p.waitForFinished(-1);
    return BenchPairs::childrenCpu() - before;
}

// Peak resident kilobytes of an import alone, from GNU time.
double import_peak_kb(const QString& name)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(import_variable), name);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("/usr/bin/time"),
            {QStringLiteral("-f"), QStringLiteral("peak_kb=%M"), QCoreApplication::applicationFilePath()});
    p.waitForFinished(-1);
    const QByteArray err = p.readAllStandardError();
    const int at = err.lastIndexOf("peak_kb=");
    return at < 0 ? 0 : err.mid(at + 8).trimmed().toDouble();
}

// The same for a document with one channel and no programmes.
double base_peak_kb()
{
    static const double kb = [] {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("base.xml"));
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly))
            return 0.0;
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv><channel id=\"a\">"
                "<display-name>A</display-name></channel></tv>\n");
        f.close();
        return import_peak_kb(name);
    }();
    return kb;
}

void BM_xmltv_import(benchmark::State& st)
{
    const XmltvBench::Input* in = XmltvBench::Input::of_size(int(st.range(0)));
    prepare();
    for (auto _ : st) {
        bool ok = true;
        const BenchPairs::Pair bare = BenchPairs::runPairs(
            [&] { return BenchPairs::cpuOf([&] { ok = import_file(in->name) && ok; }); },
            [&] { return BenchPairs::cpuOf([&] { benchmark::DoNotOptimize(bare_pass(in->name)); }); });
        const BenchPairs::Pair lint = BenchPairs::runPairs(
            [&] { return BenchPairs::cpuOf([&] { ok = import_file(in->name) && ok; }); },
            [&] {
                return child_cpu(QStringLiteral("/usr/bin/xmllint"),
                                 {QStringLiteral("--stream"), QStringLiteral("--noout"), in->name});
            });
        if (!ok)
            st.SkipWithError("the fixture did not load");
        BenchPairs::report(st, bare, "import", "bare");
        st.counters["vs_bare"] = bare.ratio();
        st.counters["xmllint_ms"] = lint.anchor.median * 1e3;
        st.counters["vs_xmllint"] = lint.ratio();
        st.counters["MB"] = double(in->size) / 1e6;
        st.counters["rss_ratio"] = import_peak_kb(in->name) * 1024.0 / double(in->size);
        st.counters["base_MB"] = base_peak_kb() * 1024.0 / 1e6;
    }
}

}  // namespace

BENCHMARK(BM_xmltv_import)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    if (const char* name = std::getenv(import_variable))
        return import_file(QString::fromLocal8Bit(name)) ? 0 : 1;
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
