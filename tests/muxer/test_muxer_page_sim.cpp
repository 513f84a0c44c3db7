// The programme-list page against the simulated multiplexer: the output written from the tree,
// unpacked by Python's gzip, the tree emptied and polled back with its versions advanced once.

#include <QtTest>

#include <memory>

#include "muxer_sim_scan.h"
#include "support/box_script.h"
#include "support/devsim.h"
#include "support/pyrun.h"
#include "support/svc_fixtures.h"

#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "device/io/sleep.h"
#include "device/model/device_manager.h"
#include "dvb/text/dvb_text.h"
#include "muxer/device/tmuxer_services_action.h"
#include "muxer/pages/tmuxer_services_page.h"
#include "muxer/tmuxer.h"
#include "muxer/tree/txmuxer_items.h"
#include "muxer/tree/txmuxer_tree.h"
#include "muxer/tree/txmuxer_tree_impl.h"

namespace {

using ListPtr = std::unique_ptr<svc_list, SvcFixtures::ListDeleter>;
namespace fx = SvcFixtures;

// Two programmes of inputs 0 and 2 with their streams, as a drop of both scans leaves them.
ListPtr outputList()
{
    ListPtr list(svc_list_new(3, 4, nullptr));
    // The second number is above 255 and both programmes come from different inputs, so a mix-up
    // of number, input or byte order would show.
    const struct
    {
        uint16_t pn;
        int input;
        uint16_t pmt;
        uint16_t video;
        const char* name;
    } rows[] = {{1, 0, 0x1000, 0x100, "One <b>"}, {0x300, 2, 0x500, 0x600, "Three"}};
    for (const auto& r : rows) {
        // Each programme has a video stream (type 0x1B) and an audio stream (0x0F) on the next
        // PID: 0x100 and 0x101, then 0x600 and 0x601.
        svc_service* s = fx::service(r.pn, r.pmt, r.video,
                                     {fx::stream(0x1B, r.video), fx::stream(0x0F, uint16_t(r.video + 1))});
        // The input-side number and PIDs equal the output-side ones, so nothing is remapped on the
        // way.
        s->in = int16_t(r.input);
        s->ipn = r.pn;
        s->ipmt_p = r.pmt;
        s->ipcr_p = r.video;
        // The starting version: one write has to make it 6, which is what the cases look for.
        s->pmt_vn = 5;
        for (clist_item* it = s->streams; it; it = clist_next(it)) {
            svc_item_stream(it)->in = r.input;
            svc_item_stream(it)->ipid = svc_item_stream(it)->pid;
        }
        // The name "One <b>" carries markup characters that must come back from the device as
        // plain text.
        s->sdt_descs = fx::descs({fx::serviceDescriptorHex("Prov", r.name).constData()});
        svc_list_append(&list->services, s);
    }
    return list;
}

// The programme numbers of the gzip member as Python reads them, after its byte-order mark,
// "servs" first and CR LF line ends are checked.
QByteArray pythonProgrammeNumbers(const QByteArray& member, bool* ok)
{
    // The \b before "pn=" keeps "ipn=" out of the matches, so only output numbers are printed, in
    // decimal and in file order.
    return TestSupport::runPython(
        "import gzip, sys, re\n"
        "t = gzip.decompress(sys.stdin.buffer.read())\n"
        "assert t.startswith(b'\\xef\\xbb\\xbfservs={\\r\\n'), t[:20]\n"
        "assert t.count(b'\\n') == t.count(b'\\r\\n')\n"
        "print(' '.join(str(int(v, 0)) for v in re.findall(rb'\\bpn=(\\w+)', t)))\n",
        member, ok);
}

}  // namespace

// Fills the output tree by hand instead of scanning, then writes to and polls the simulator
// through the page. The simulator runs for all cases but is reset before each, and each case has
// its own page.
class TestMuxerPageSim : public QObject
{
    Q_OBJECT

    MuxerTest::SimMuxer mux;
    // A reference into mux, so mux has to be declared before it.
    TestSupport::DevSim& sim = mux.sim;
    std::unique_ptr<tmuxer_services_page> page;

    tmuxer* device() { return mux.device(); }
    txmuxer_tree* tree() { return page->impl()->output_tree(); }
    QByteArray stored() { return mux.stored(); }
    int run(int type) { return mux.run(*page, type); }
    QList<int> versions() { return MuxerTest::versions(tree()); }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(mux.start(), qPrintable(mux.error)); }
    void init()
    {
        // Clears what an earlier case wrote: the request count must start at zero, and
        // pollOfEmptyDevice() needs a device without a list.
        QVERIFY(sim.reset());
        page = std::make_unique<tmuxer_services_page>(device());
        page->loadFromModel();
    }
    void cleanup() { page.reset(); }

    void writeEmptyPoll();
    void pollOfEmptyDevice();
};

void TestMuxerPageSim::writeEmptyPoll()
{
    // The temporary list is freed at the end of this statement, so the tree cannot go on using its
    // nodes.
    tree()->set_services(outputList().get());
    QCOMPARE(run(DevicePageActionType::Write), 0);
    // The whole list goes out in a single request 81.
    QCOMPARE(sim.requestCount(81), 1);
    bool ok = false;
    // 768 is 0x300, the second programme's number; trimmed() removes the line break that print
    // adds.
    QCOMPARE(pythonProgrammeNumbers(stored(), &ok).trimmed(), QByteArray("1 768"));
    QVERIFY(ok);
    ListPtr sent;
    {
        svc_list* list = nullptr;
        const QByteArray member = stored();
        QCOMPARE(svc_list_from_gzip(member.constData(), size_t(member.size()), &list), 0);
        sent.reset(list);
    }
    QCOMPARE(clist_count(sent->services), 2);
    // The list sent to the device carries version 6, one above the 5 that outputList() sets.
    QCOMPARE(int(svc_item_service(sent->services)->pmt_vn), 6);
    // The button write advanced the tree's own versions as well.
    QCOMPARE(versions(), (QList<int>{6, 6}));
    // Emptied so that the two programmes counted after the poll can only have come from the
    // device.
    tree()->set_services(nullptr);
    QCOMPARE(tree()->impl()->programmes_root()->childCount(), 0);
    QCOMPARE(run(DevicePageActionType::Poll), 0);
    QCOMPARE(tree()->impl()->programmes_root()->childCount(), 2);
    // Still 6: the poll takes over the device's versions without advancing them.
    QCOMPARE(versions(), (QList<int>{6, 6}));
    QVERIFY(!page->isChanged());
    auto* first = dynamic_cast<txmuxer_item_program*>(tree()->impl()->programmes_root()->child(0));
    QCOMPARE(first->service_name(), QStringLiteral("One <b>"));
}

void TestMuxerPageSim::pollOfEmptyDevice()
{
    // The tree is filled first so that a failed poll has something to lose. The simulator was
    // reset and has no list to give, so the poll must return an error and leave both programmes in
    // place.
    tree()->set_services(outputList().get());
    TestSupport::BoxScript boxes;
    QVERIFY(run(DevicePageActionType::Poll) != 0);
    QCOMPARE(tree()->impl()->programmes_root()->childCount(), 2);
}

QTEST_MAIN(TestMuxerPageSim)
#include "test_muxer_page_sim.moc"
