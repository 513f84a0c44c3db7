#pragma once

// The simulated multiplexer playing ffmpeg's two-programme stream on input 0 and a
// one-programme stream with its own service id and start PIDs on input 2, scanned by the
// programme-list page through its scan dialog, every programme dropped into the output and the
// rates measured: for the tests that build the page from a real scan.

#include <QDropEvent>
#include <QFile>
#include <QJsonArray>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>

#include "support/devsim.h"
#include "support/modal_driver.h"
#include "support/scan_support.h"

#include "analysis/bitrate/baud_measure.h"
#include "analysis/scan/xscan_dialog.h"
#include "analysis/scan_params.h"
#include "analysis/source/txdvb_src_items.h"
#include "analysis/source/txdvb_tree.h"
#include "device/io/sleep.h"
#include "device/model/device_manager.h"
#include "dvb/text/dvb_text.h"
#include "muxer/pages/tmuxer_services_page.h"
#include "muxer/tmuxer.h"
#include "muxer/tree/txmuxer_items.h"
#include "muxer/tree/txmuxer_tree.h"
#include "muxer/tree/txmuxer_tree_impl.h"

namespace MuxerTest {

constexpr quint32 kSimSerial = 7047;
// Inputs that play a stream.
constexpr int kTwoInput = 0;
constexpr int kOneInput = 2;
// Bits of one packet: an input plays its file at this many bits per second times the file's
// packets, once a second, so every second of the device clock counts each PID's packets of
// the file exactly once.
constexpr int kPacketBits = 188 * 8;

class SimMuxer
{
public:
    SimMuxer() = default;
    SimMuxer(const SimMuxer&) = delete;
    SimMuxer& operator=(const SimMuxer&) = delete;
    ~SimMuxer() { dvb_cp_free_all(); }

    // The simulator up, its device known to the manager, the device clock manual; false with
    // `error` set otherwise.
    bool start()
    {
        dvb_cp_create_all();
        registerMuxerCreators();
        TestSupport::DevSim::Options o;
        o.family = QStringLiteral("muxer");
        o.serial = kSimSerial;
        o.hardwareType = 65;
        if (!dir.isValid() || !sim.start(o)) {
            error = sim.lastError();
            return false;
        }
        if (!manager.createDevice(65, kSimSerial,
                                  {{"io_type", "tcp"},
                                   {"host", sim.address().toString()},
                                   {"port", QString::number(sim.tcpPort())}})) {
            error = QStringLiteral("no simulated multiplexer");
            return false;
        }
        scope = std::make_unique<ScopedDeviceClock>(&clock);
        scan_params p = *scan_params_bound();
        p.scan_ex_pids = 0;  // the census of the whole PID range takes real seconds
        *scan_params_bound() = p;
        return true;
    }

    // A fresh device playing both streams (made once in the temporary folder).
    bool play()
    {
        if (!sim.reset())
            return false;
        if (two.isEmpty()) {
            two = dir.filePath(QStringLiteral("two.ts"));
            one = dir.filePath(QStringLiteral("one.ts"));
            if (!ScanTest::ffmpegStream(two, true) ||
                !ScanTest::ffmpegStream(one, false, 0x500, 0x300, 0x600))
                return false;
            for (const QString& file : {two, one}) {
                QFile f(file);
                if (!f.open(QIODevice::ReadOnly))
                    return false;
                const QByteArray ts = f.readAll();
                std::map<int, int>& counts = pidCounts[file == two ? kTwoInput : kOneInput];
                for (qsizetype at = 0; at + 188 <= ts.size(); at += 188)
                    ++counts[(uchar(ts[at + 1]) & 0x1F) << 8 | uchar(ts[at + 2])];
                packets[file == two ? kTwoInput : kOneInput] = int(ts.size() / 188);
            }
        }
        QJsonArray files{QJsonObject{{"file", two}, {"rate", packets[kTwoInput] * kPacketBits}},
                         QJsonValue(),
                         QJsonObject{{"file", one}, {"rate", packets[kOneInput] * kPacketBits}}};
        return sim.commandOk({{"cmd", "inputs"}, {"files", files}});
    }

    // Bits per second of the PID on the input as the simulator plays it; on input -1, the
    // output, over every input.
    int64_t rate(int input, int pid) const
    {
        int64_t n = 0;
        for (const auto& [in, counts] : pidCounts)
            if (input < 0 || in == input) {
                auto it = counts.find(pid);
                n += it == counts.end() ? 0 : it->second;
            }
        return n * kPacketBits;
    }

    tmuxer* device()
    {
        DeviceLocker lease(&manager, kSimSerial);
        return qobject_cast<tmuxer*>(lease.device());
    }
    // The programme list the simulator keeps, as the last 81 wrote it.
    QByteArray stored()
    {
        return QByteArray::fromHex(
            sim.command({{"cmd", "muxer"}}).value("services").toString().toLatin1());
    }
    // The page's action of the type run on the device; 0 when it was done, -1 when the page
    // made none.
    int run(tmuxer_services_page& page, int type)
    {
        QString error;
        QWidget* focus = nullptr;
        std::unique_ptr<DeviceAction> action(page.createAction(type, &error, &focus));
        if (!action) {
            qWarning().noquote() << error;
            return -1;
        }
        const int code = device()->runAction(action.get());
        if (code != 0)
            return code;
        device()->actionFinished(action.get(), true);
        page.actionDone(action.get());
        return 0;
    }

    TestSupport::DevSim sim;
    DeviceManager manager;
    ManualDeviceClock clock;
    std::unique_ptr<ScopedDeviceClock> scope;
    QTemporaryDir dir;
    QString two;
    QString one;
    std::map<int, std::map<int, int>> pidCounts;  // input → PID → packets of its file
    std::map<int, int> packets;                   // input → packets of its file
    QString error;
};

// The PMT versions of the output programmes, in order.
inline QList<int> versions(txmuxer_tree* tree)
{
    QList<int> out;
    const QTreeWidgetItem* root = tree->impl()->programmes_root();
    for (int i = 0; i < root->childCount(); ++i)
        out << dynamic_cast<const txmuxer_item_program*>(root->child(i))->params().pmt_vn;
    return out;
}

// The page's scan of every input, run in its dialog; true when it ended accepted.
inline bool scanAllInputs(tmuxer_services_page& page)
{
    int result = -1;
    auto watch = TestSupport::whenModal<xScanDialog>([&](xScanDialog* d) {
        d->on_ex_button_click(2);
        result = d->result();
    }, 120000);
    page.impl()->on_scan_input(tmuxer_services_page_impl::kAllInputs);
    return *watch && result == QDialog::Accepted;
}

// Every output programme number, PMT, PCR and stream PID set to the input's, as the operator
// keeps them in the properties dialogs: the played streams repeat none, so nothing needs
// remapping.
inline void keepInputNumbers(txmuxer_tree* tree)
{
    QTreeWidgetItem* programmes = tree->impl()->programmes_root();
    for (int i = 0; i < programmes->childCount(); ++i) {
        auto* p = dynamic_cast<txmuxer_item_program*>(programmes->child(i));
        QVERIFY(p);
        p->params().pn = p->params().ipn;
        p->params().pmt_p = p->params().ipmt_p;
        p->params().pcr_p = p->params().ipcr_p;
        QTreeWidgetItem* streams = p->stream_parent();
        for (int k = 0; k < streams->childCount(); ++k) {
            auto* s = dynamic_cast<txmuxer_item_stream*>(streams->child(k));
            QVERIFY(s);
            s_stream_params key = s->pid_key();
            key.pid = key.ipid;
            s->set_key(key);
        }
    }
    tree->refresh();
}

// Every scanned programme of the playing inputs dropped into the output, with the input's
// numbers and PIDs.
inline void dropAllProgrammes(tmuxer_services_page& page)
{
    txdvb_tree* source = page.impl()->source_tree();
    txmuxer_tree* tree = page.impl()->output_tree();
    for (int input : {kTwoInput, kOneInput}) {
        txdvb_item_src_root_input* in = source->input_item(input);
        QVERIFY(in && in->programs_item() && in->programs_item()->childCount() > 0);
        QList<QTreeWidgetItem*> rows;
        for (int i = 0; i < in->programs_item()->childCount(); ++i)
            rows << in->programs_item()->child(i);
        std::unique_ptr<QMimeData> data(source->impl()->mime_data(rows));
        QVERIFY(data);
        // Below the last row: the programmes' root takes them.
        QDropEvent drop(QPointF(5, 5000), Qt::CopyAction, data.get(), Qt::LeftButton,
                        Qt::NoModifier);
        tree->dropEvent(&drop);
        QVERIFY(drop.isAccepted());
    }
    keepInputNumbers(tree);
}

// The page's measurement, finished after its first samples; true when the dialog ended
// accepted.
inline bool measure(tmuxer_services_page& page)
{
    bool sampled = false;
    int result = -1;
    auto watch = TestSupport::whenModal<Baudrates::BaudrateDialog>([&](Baudrates::BaudrateDialog* d) {
        QObject::connect(d, &QDialog::finished, d, [&](int r) { result = r; });
        // The status names the samples taken once there are any, in every language.
        sampled = QTest::qWaitFor([d] {
            return d->statusText().contains(QRegularExpression(QStringLiteral("\\d")));
        }, 60000);
        d->onFinish();
    }, 120000);
    page.impl()->on_boudrate_run();
    return *watch && sampled && result == QDialog::Accepted;
}

}  // namespace MuxerTest
