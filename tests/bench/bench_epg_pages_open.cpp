// Opening an XMLTV file on the EPG page driven offscreen, from the file dialog closed to the
// lamp green with the report and the link table filled (wall time, counter `vs_import`, want at
// most 1.3), against the import alone of the same file in this process; and the longest the GUI
// thread was held meanwhile, from a heartbeat timer (`gui_stall_ms`, want at most 50; beside it
// `idle_stall_ms`, the same over an idle second, and `link_fill_ms`, the link table's part). 10,
// 100 and 1000 MB; the smoke run of the test build takes a thousandth.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <chrono>

#include "bench/pair_timing.h"
#include "bench/widget_bench_main.h"
#include "bench/xmltv_bench_input.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/text/dvb_text.h"
#include "epg/model/tepg_reports.h"
#include "epg/model/tepg_src_table.h"
#include "epg/pages/epg_device_page.h"
#include "epg/pages/epg_link_widget.h"
#include "epg/pages/epg_source_widget.h"
#include "epg/xmltv/tepg_load_file_thread.h"
#include "epg/xmltv/txmltv_reader.h"
#include "epg/pages/epg_page_fixtures.h"

namespace {

double wall_of(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The longest gap between beats of a timer on the GUI thread while it runs.
class Heartbeat
{
public:
    Heartbeat()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { beat(); });
        m_clock.start();
        m_timer.start();
    }
    // The last stretch counts too: the GUI thread comes back to its loop only after the caller.
    double longest_ms()
    {
        beat();
        return double(m_longest) / 1e6;
    }

private:
    void beat()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

void BM_epg_page_open(benchmark::State& st)
{
    const XmltvBench::Input* in = XmltvBench::Input::of_size(int(st.range(0)));
    EpgUi::tepg_device_page page(nullptr);
    page.loadFromModel();
    QList<EpgTest::Programme> programmes;
    for (int i = 1; i <= 40; ++i)
        programmes.append({quint16(i), QStringLiteral("P%1").arg(i)});
    page.linkWidget()->setProgramInterface(new EpgTest::FixedProgrammes(programmes));
    page.linkWidget()->refreshRows();
    page.resize(1200, 900);
    page.show();
    QCoreApplication::processEvents();

    bool ok = true;
    double stall = 0;
    for (auto _ : st) {
        const BenchPairs::Pair pair = BenchPairs::runPairs(
            [&] {
                page.sourceWidget()->setFileName(QString());
                // The file before is freed off the GUI thread: not part of this opening.
                QThreadPool::globalInstance()->waitForDone();
                QCoreApplication::processEvents();
                Heartbeat heartbeat;
                const double seconds = wall_of([&] {
                    // What the page does once the dialog gave the file.
                    page.sourceWidget()->setFileName(in->name);
                    page.sourceWidget()->reloadFile();
                });
                stall = std::max(stall, heartbeat.longest_ms());
                ok = ok && page.sourceWidget()->table() && page.linkWidget()->rowCount() > 0;
                return seconds;
            },
            [&] {
                return wall_of([&] {
                    Epg::tepg_load_options options;
                    tepg_from_file_report report(Epg::tepg_load_file_thread::report_warnings);
                    tepg_src_table table;
                    QString error;
                    ok = txmltv_reader::load_file(in->name, options, report, table, &error) && ok;
                    QString text;
                    report.text(&text, true, true, Epg::tepg_load_file_thread::report_warnings);
                });
            });
        if (!ok)
            st.SkipWithError("the fixture did not load");
        // The link table's part alone, as the page fills it once the source is ready.
        const double fill = wall_of([&] {
            page.linkWidget()->setPreparedSource(in->name, page.sourceWidget()->channelChoices());
            page.linkWidget()->refreshRows();
        });
        // What the machine's load alone holds the thread for, over an idle second.
        double idle = 0;
        {
            Heartbeat heartbeat;
            QEventLoop loop;
            QTimer::singleShot(1000, &loop, &QEventLoop::quit);
            loop.exec();
            idle = heartbeat.longest_ms();
        }
        st.counters["link_fill_ms"] = fill * 1e3;
        st.counters["idle_stall_ms"] = idle;
        BenchPairs::report(st, pair, "page", "import");
        st.counters["vs_import"] = pair.ratio();
        st.counters["gui_stall_ms"] = stall;
        st.counters["MB"] = double(in->size) / 1e6;
    }
}

}  // namespace

BENCHMARK(BM_epg_page_open)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    return BenchPairs::runInApplication(
        argc, argv, [] { dvb_cp_create_all(), tiso_639::rebuild(QString()); }, [] { dvb_cp_free_all(); });
}
