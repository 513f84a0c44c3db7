#pragma once

// The simulated streamer's inputs 0 and 1 playing ffmpeg's two-programme stream, scanned by
// the programme-list page through its scan dialog, and the scanned programmes dropped into
// output streams as a drag from the scan list ends: for the tests that build the page from a
// real scan.

#include <QDropEvent>
#include <QFile>
#include <QJsonArray>
#include <QMimeData>
#include <QtTest>

#include <memory>

#include "support/scan_support.h"
#include "analysis/scan/xscan_dialog.h"
#include "analysis/scan_params.h"
#include "analysis/source/txdvb_src_items.h"
#include "analysis/source/txdvb_tree.h"
#include "output/tree/streamer_output_items.h"
#include "streamer/pages/streamer10_services_page.h"
#include "streamer/tree/streamer_output_tree.h"
#include "support/devsim.h"
#include "support/modal_driver.h"

namespace StreamerTest {

// Inputs of the simulator that play the stream.
constexpr int kPlayedInputs = 2;

// The stream (made in `file` when missing) on inputs 0 and 1, the others without signal.
inline bool playScanStream(TestSupport::DevSim& sim, const QString& file)
{
    if (!QFile::exists(file) && !ScanTest::ffmpegStream(file, true))
        return false;
    return sim.commandOk({{"cmd", "inputs"}, {"files", QJsonArray{file, file}}});
}

// The page's scan of every input, started in its dialog; true when it ended accepted. Without
// the census of the whole PID range, which takes real seconds.
inline bool scanAllInputs(StreamingUi::Streamer10ServicesPage& page)
{
    scan_params p = *scan_params_bound();
    p.scan_ex_pids = 0;
    *scan_params_bound() = p;
    int result = -1;
    auto watch = TestSupport::whenModal<xScanDialog>([&](xScanDialog* d) {
        d->on_ex_button_click(2);
        result = d->result();
    }, 120000);
    page.scanAllInputs();
    return *watch && result == QDialog::Accepted;
}

// The tree's drop handler, as a drag from the scan list ends in it.
struct TreeDrop : StreamingUi::StreamerOutputTree {
    static void drop(StreamingUi::StreamerOutputTree* tree, QDropEvent* event)
    {
        (tree->*(&TreeDrop::dropEvent))(event);
    }
};

// Every scanned programme of the input dropped on the stream's programmes.
inline void dropProgrammes(StreamingUi::Streamer10ServicesPage& page, int input, OutputStreamItem* stream)
{
    txdvb_item_src_root_input* in = page.sourceTree()->input_item(input);
    QVERIFY(in && in->programs_item() && in->programs_item()->childCount() > 0);
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < in->programs_item()->childCount(); ++i)
        items << in->programs_item()->child(i);
    std::unique_ptr<QMimeData> mime(page.sourceTree()->impl()->mime_data(items));
    QVERIFY(mime);
    StreamingUi::Streamer10OutputTree* tree = page.streamerTree();
    tree->expandAll();
    const QPoint at = tree->visualItemRect(stream->programmesRoot()).center();
    QCOMPARE(tree->itemAt(at), stream->programmesRoot());
    QDropEvent event(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    event.setAccepted(false);
    TreeDrop::drop(tree, &event);
    QCOMPARE(stream->programmesRoot()->childCount(), items.size());
}

}  // namespace StreamerTest
