// Programme-number and PID remapping of the multiplexer's output tree: what is kept, what is
// drawn, what is shared, the report lines, the refusals that leave the tree as it was; and the
// services page's remapping action with its options dialog.

#include <QSignalSpy>
#include <QtTest>

#include "muxer_rows.h"

#include <memory>

#include "core/service/svc_model.h"
#include "core/tree_text.h"
#include "core/xdvb_io_params.h"
#include "device/model/device_factory.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/text/dvb_text.h"
#include "dvb/widgets/attrs/txpn_edit.h"
#include "dvb/widgets/items/txdvb_item_root_cat.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"
#include "muxer/pages/tmuxer_services_page.h"
#include "muxer/tmuxer.h"
#include "muxer/tree/txmuxer_checks.h"
#include "muxer/tree/txmuxer_items.h"
#include "muxer/tree/txmuxer_remapping.h"
#include "muxer/tree/txmuxer_tree.h"
#include "muxer/tree/txmuxer_tree_impl.h"
#include "output/dialogs/txmuxer_remapping_dlg.h"
#include "output/muxcheck/tcheck_translate_pids.h"
#include "output/muxcheck/txpids_generator.h"
#include "output/remapping_settings.h"
#include "output/s_remapping_params.h"
#include "support/box_script.h"
#include "support/modal_driver.h"
#include "support/svc_fixtures.h"

namespace {

using MuxerRows::kContext;
using MuxerRows::kInputs;

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString pnLine(int n)
{
    return u("Переназначено номеров программ %1").arg(n);
}

QString pidLine(int n)
{
    return u("Переназначено PID-ов %1").arg(n);
}

// A CA descriptor row (CA_system_id 0x0B00) fed by the input stream `ref`.
txdvb_item_xdesc* caRow(uint16_t ca_pid, int context, txdvb_pid_ref ref)
{
    // The bytes are tag 09, length 04, the system id 0b00 and two bytes of PID. The PID has 13
    // bits and the three bits above it are set, so 0x81 gives "e081". Those set bits also keep the
    // number at four hex digits.
    const QByteArray hex = "09040b00" + QByteArray::number(0xE000 | ca_pid, 16);
    return MuxerRows::descRow(hex.constData(), context, ref);
}

uint16_t caPid(const QTreeWidgetItem* row)
{
    // The system id and the other output are not wanted here, so null is passed for them; pid
    // stays 0 if nothing is parsed.
    uint16_t pid = 0;
    txdvb_item_descriptor(row)->parse_ca(nullptr, &pid, nullptr);
    return pid;
}

// The scenes of the remapping table.
enum Scene {
    DuplicateNumbers,
    NumberZero,
    SharedInputPid,
    AllPidsAnew,
    NothingToChange,
    NumbersExhausted,
    PidsExhausted,
    PairConflict,
};

}  // namespace

// The remapping is tested on two levels. pass(), pidEntries() and visitOrder() build rows by hand
// in a bare output tree and call its methods directly. The page cases create a device and a
// services page, trigger the remapping action and answer its dialog.
class TestMuxerRemapping : public QObject
{
    Q_OBJECT

    std::unique_ptr<txmuxer_tree> tree;
    txmuxer_tree_impl* impl() { return tree->impl(); }

    // Takes each number as an input and output pair. The PCR defaults to 0x1FFF, the null packet
    // PID, which stands for a programme without a PCR; pidEntries() relies on such a row not being
    // a PID to remap.
    txmuxer_item_program* addProgramme(uint16_t pn, uint16_t ipn, int input, uint16_t ipmt,
                                       uint16_t pmt, uint16_t ipcr = 0x1FFF, uint16_t pcr = 0x1FFF)
    {
        s_program_params p;
        p.pn = pn;
        p.ipn = ipn;
        p.in = input;
        p.ipmt_p = ipmt;
        p.pmt_p = pmt;
        p.ipcr_p = ipcr;
        p.pcr_p = pcr;
        return MuxerRows::addProgramme(impl(), p);
    }
    txmuxer_item_stream* addStream(txmuxer_item_program* p, uint16_t ipid, uint16_t pid)
    {
        return MuxerRows::addStream(p, ipid, pid);
    }
    // The record is freed as soon as the row is built, so the row has to hold its own copy. The
    // tree owns the row after addChild(), and the returned pointer is only borrowed.
    txmuxer_item_expair* addPair(int input, uint16_t ipid, uint16_t pid)
    {
        svc_pidpair* record = svc_pidpair_new();
        record->in = input;
        record->ipid = ipid;
        record->pid = pid;
        auto* row = new txmuxer_item_expair(&kContext, record);
        svc_pidpair_free(record);
        impl()->expairs_root()->addChild(row);
        return row;
    }
    // Looks the row up by position each time, so the checks after a remapping read what the tree
    // holds then.
    txmuxer_item_program* programme(int i)
    {
        return dynamic_cast<txmuxer_item_program*>(impl()->programmes_root()->child(i));
    }
    uint16_t streamPid(int p, int s)
    {
        return dynamic_cast<txmuxer_item_stream*>(programme(p)->stream_parent()->child(s))
            ->pid_key()
            .pid;
    }

private Q_SLOTS:
    void initTestCase()
    {
        dvb_cp_create_all();
        // The page cases create their device through the factory, which needs the creators
        // registered first.
        registerMuxerCreators();
    }
    void cleanupTestCase() { dvb_cp_free_all(); }
    void init()
    {
        // Each case gets an empty tree and default options; otherwise options stored by one page
        // case would reach the next one's dialog.
        tree = std::make_unique<txmuxer_tree>(kInputs, 256, 128, 256);
        *remapping_params_bound() = s_remapping_params();
    }
    void cleanup() { tree.reset(); }

    void pass_data();
    void pass();
    void pidEntries();
    void visitOrder();
    void pageStoresOptions_data();
    void pageStoresOptions();
    void pageShowsReport();
};

void TestMuxerRemapping::pass_data()
{
    // The report lines are compared only for scenes that succeed, so the refusing scenes leave
    // them empty. The last column tells whether tree_changed is expected.
    QTest::addColumn<int>("scene");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("changed");
    QTest::newRow("two numbered 5: the first keeps it")
        << int(DuplicateNumbers) << QStringList{pnLine(1)} << true;
    QTest::newRow("number 0 with min_pn 1") << int(NumberZero) << QStringList{pnLine(1)} << true;
    QTest::newRow("stream and PCR of one input PID share")
        << int(SharedInputPid) << QStringList{pnLine(0), pidLine(1)} << true;
    // Only a PID line is expected, because this scene switches the renumbering of programmes off.
    QTest::newRow("all PIDs anew, pairs keep theirs")
        << int(AllPidsAnew) << QStringList{pidLine(4)} << true;
    QTest::newRow("nothing to change")
        << int(NothingToChange) << QStringList{pnLine(0), pidLine(0)} << false;
    QTest::newRow("numbers exhausted") << int(NumbersExhausted) << QStringList() << false;
    QTest::newRow("PIDs exhausted") << int(PidsExhausted) << QStringList() << false;
    QTest::newRow("pair conflict") << int(PairConflict) << QStringList() << false;
}

void TestMuxerRemapping::pass()
{
    QFETCH(int, scene);
    QFETCH(QStringList, lines);
    QFETCH(bool, changed);
    s_remapping_params options;
    QString expectedError;
    QList<QTreeWidgetItem*> expectedSelection;
    // Each scene sets its options and rows, and also the error and the selected rows expected
    // after the remapping. An empty expectedError means that the remapping succeeds.
    switch (scene) {
    case DuplicateNumbers:
        // With PID remapping off the report holds the programme line alone.
        options.is_pid_remapping = 0;
        addProgramme(5, 5, 0, 0x100, 0x100);
        addProgramme(5, 5, 1, 0x100, 0x101);
        expectedSelection = {programme(1)->pn_item()};
        break;
    case NumberZero:
        options.is_pid_remapping = 0;
        // Number 0 is below the allowed range, so the programme falls back to its input number 7,
        // which is free.
        addProgramme(0, 7, 0, 0x100, 0x100);
        expectedSelection = {programme(0)->pn_item()};
        break;
    case SharedInputPid: {
        // The PCR and the stream both come from input PID 0x200 but are sent to 0x300 and 0x201.
        // One input PID may have only one output PID; the PCR is visited first, so the stream
        // moves to 0x300 and a single PID is reported.
        auto* p = addProgramme(1, 1, 0, 0x100, 0x100, 0x200, 0x300);
        addStream(p, 0x200, 0x201);
        expectedSelection = {p->stream_parent()->child(0)};
        break;
    }
    case AllPidsAnew: {
        options.is_pn_remapping = 0;
        options.pid_run_for_all = 1;
        options.pid_use_source = 0;
        // An unmapped pair on output PID 32 that the remapping has to leave alone and must not
        // hand out again.
        addPair(1, 0x90, 32);
        // Five rows get a new PID here: PMT, PCR, CA descriptor and two streams. The PCR and the
        // first stream share input PID 0x60, so four PIDs are reported.
        auto* p = addProgramme(1, 1, 0, 0x50, 0x100, 0x60, 0x61);
        p->pmt_item()->addChild(caRow(0x81, txdvb_ctx_pmt_program, {0x80, 0}));
        addStream(p, 0x60, 0x61);
        addStream(p, 0x70, 0x71);
        break;
    }
    case NothingToChange: {
        // Input PID 0x200 occurs on both inputs with different output PIDs. That is no clash,
        // since a PID is told apart by its input as well.
        auto* p = addProgramme(1, 1, 0, 0x100, 0x100, 0x200, 0x200);
        addStream(p, 0x200, 0x200);
        auto* q = addProgramme(2, 2, 1, 0x100, 0x101, 0x200, 0x201);
        addStream(q, 0x200, 0x201);
        break;
    }
    case NumbersExhausted:
        options.pn_run_for_all = 1;
        // A range of one number for two programmes: the first takes 10 and nothing is left for the
        // second.
        options.min_pn = options.max_pn = 10;
        addProgramme(1, 1, 0, 0x100, 0x100);
        addProgramme(2, 2, 0, 0x101, 0x101);
        expectedError = u("Исчерпан лимит номеров программ в диапазоне [%1..%2]\nРасширьте "
                          "диапазон номеров программ")
                            .arg(xdvb_format_prg_num(10), xdvb_format_prg_num(10));
        break;
    case PidsExhausted:
        options.pid_run_for_all = 1;
        // The two PMTs come from different input PIDs and so need two output PIDs, but the range
        // holds only 0x40.
        options.min_pid = options.max_pid = 0x40;
        addProgramme(1, 1, 0, 0x100, 0x100);
        addProgramme(2, 2, 0, 0x101, 0x101);
        expectedError = u("Исчерпан лимит PID-ов в диапазоне [%1..%2]\nРасширьте диапазон PID-ов")
                            .arg(xdvb_format_pid(0x40), xdvb_format_pid(0x40));
        break;
    case PairConflict: {
        // Both pairs take input PID 0x300 but send it to 0x300 and 0x301, a contradiction the
        // remapping cannot resolve, as it leaves pairs as they are.
        auto* a = addPair(0, 0x300, 0x300);
        auto* b = addPair(0, 0x300, 0x301);
        // The number 0 would be replaced if the remapping went ahead, so finding it unchanged
        // later shows that the refusal came before any renumbering.
        addProgramme(0, 1, 0, 0x100, 0x100);
        tcheck_translate_pids check;
        ttreewidget::item_range range;
        QString text;
        // The expected message is built from the text the pair check itself gives, so this case
        // does not repeat its wording.
        QVERIFY(!check_expair_translation(impl()->expairs_root(), check, kInputs, &range, &text));
        expectedError = u("Автоматическое переназначение PID-ов невозможно") + ":\n" + text;
        expectedSelection = {a, b};
        break;
    }
    }
    // The rows are refreshed before the state is noted and the spy is connected, so signals from
    // building the scene are not counted.
    ttreewidget_item_refresh(impl()->output_root(), true, false);
    QList<s_program_params> before;
    for (int i = 0; i < impl()->programmes_root()->childCount(); ++i)
        before << programme(i)->params();

    QSignalSpy spy(tree.get(), &txmuxer_tree::tree_changed);
    // Starts with a leftover line to show that a successful remapping replaces the report instead
    // of adding to it.
    QStringList report{u("stale")};
    QString error;
    QCOMPARE(tree->remap(options, &report, &error), expectedError.isEmpty());
    QCOMPARE(error, expectedError);
    if (expectedError.isEmpty())
        QCOMPARE(report, lines);
    // However many rows change, the signal comes once; a refusal or a remapping without effect
    // sends none.
    QCOMPARE(spy.count(), changed ? 1 : 0);

    switch (scene) {
    case DuplicateNumbers:
        QCOMPARE(programme(0)->params().pn, uint16_t(5));
        // The first programme keeps 5 and the second gets 1, the lowest number of the default
        // range.
        QCOMPARE(programme(1)->params().pn, uint16_t(1));
        break;
    case NumberZero:
        QCOMPARE(programme(0)->params().pn, uint16_t(7));
        break;
    case SharedInputPid:
        QCOMPARE(programme(0)->params().pcr_p, uint16_t(0x300));
        // The stream has followed the PCR from 0x201 to 0x300, while the PMT, which clashed with
        // nothing, keeps its PID.
        QCOMPARE(streamPid(0, 0), uint16_t(0x300));
        QCOMPARE(programme(0)->params().pmt_p, uint16_t(0x100));
        break;
    case AllPidsAnew: {
        // The pair's 32 is never given out; the PMT, then the PCR with its video stream, the
        // CA PID and the audio stream get the next free PIDs in the walk's order.
        txmuxer_item_program* p = programme(0);
        QCOMPARE(p->params().pmt_p, uint16_t(33));
        QCOMPARE(p->params().pcr_p, uint16_t(34));
        QCOMPARE(streamPid(0, 0), uint16_t(34));
        QCOMPARE(streamPid(0, 1), uint16_t(36));
        // Fetched from the tree again, because a new PID means a rebuilt descriptor. The checks
        // below show that only the PID changed: tag, system id, context and input reference are
        // those given to caRow().
        auto* ca = dynamic_cast<txdvb_item_xdesc*>(p->pmt_item()->child(0));
        const txdvb_desc* d = ca->descriptor();
        QCOMPARE(d->tag(), uint8_t(0x09));
        QCOMPARE(caPid(ca), uint16_t(35));
        uint16_t system = 0;
        QVERIFY(d->parse_ca(&system, nullptr, nullptr));
        QCOMPARE(system, uint16_t(0x0B00));
        QCOMPARE(d->context(), int(txdvb_ctx_pmt_program));
        QCOMPARE(d->pid_ref().pid, uint16_t(0x80));
        QCOMPARE(d->pid_ref().input_index, 0);
        QCOMPARE(d->output_flag(), 1);
        auto* pair = dynamic_cast<txmuxer_item_expair*>(impl()->expairs_root()->child(0));
        // The pair still sends its PID to 32, even with the option to renumber every PID.
        QCOMPARE(pair->pair.pid, uint16_t(32));
        // The PID line of the rebuilt descriptor is among the rows shown as changed.
        QVERIFY(ca->childCount() > 0);
        QVERIFY(ca->child(0)->isSelected());
        QVERIFY(p->pmt_item()->isSelected() && p->pcr_item()->isSelected());
        break;
    }
    default:
        // For the scene without changes and the three refusals, each programme must have the
        // number, PMT PID and PCR PID it had before.
        for (int i = 0; i < before.size(); ++i) {
            QCOMPARE(programme(i)->params().pn, before[i].pn);
            QCOMPARE(programme(i)->params().pmt_p, before[i].pmt_p);
            QCOMPARE(programme(i)->params().pcr_p, before[i].pcr_p);
        }
        break;
    }
    // The selection shows the user which rows were changed or, after a pair conflict, which rows
    // stand in the way.
    for (QTreeWidgetItem* item : expectedSelection)
        QVERIFY(item->isSelected());
}

// Which rows hold a PID to remap, and from where it comes.
void TestMuxerRemapping::pidEntries()
{
    // All PIDs differ, so an entry that mixed up two rows, or the input and output side, would not
    // match.
    auto* p = addProgramme(1, 1, 3, 0x40, 0x41, 0x50, 0x51);
    auto* s = addStream(p, 0x60, 0x61);
    // The descriptor refers to input 2 although its programme is on input 3; the entry must take
    // the input from the descriptor's own reference.
    auto* ca = caRow(0x71, txdvb_ctx_pmt_es, {0x70, 2});
    s->addChild(ca);
    // Without a reference the input PID of the descriptor is unknown, so there is nothing to remap
    // it from.
    auto* noRef = caRow(0x72, txdvb_ctx_pmt_es, {});
    s->addChild(noRef);
    // This programme has no PCR (0x1FFF on both sides), so its PCR row must not count as an entry.
    auto* q = addProgramme(2, 2, 0, 0x42, 0x43);
    const struct
    {
        QTreeWidgetItem* row;
        bool entry;
        int in;
        int ipid;
        int pid;
        int pmt;
    } rows[] = {
        {p->pmt_item(), true, 3, 0x40, 0x41, 1}, {p->pcr_item(), true, 3, 0x50, 0x51, 0},
        {s, true, 3, 0x60, 0x61, 0},             {ca, true, 2, 0x70, 0x71, 0},
        {noRef, false, 0, 0, 0, 0},              {q->pcr_item(), false, 0, 0, 0, 0},
        {p->pn_item(), false, 0, 0, 0, 0},       {p, false, 0, 0, 0, 0},
    };
    for (const auto& r : rows) {
        txmuxer_pid_entry e;
        QCOMPARE(txmuxer_pid_entry::from_item(r.row, &e), r.entry);
        // For a row that is no entry only the false result matters; the fields of e are not looked
        // at.
        if (!r.entry)
            continue;
        QCOMPARE(e.item, r.row);
        QCOMPARE(e.in, r.in);
        QCOMPARE(int(e.ipid), r.ipid);
        QCOMPARE(int(e.pid), r.pid);
        // The flag is set for the PMT row alone; the PCR, stream and descriptor rows have 0.
        QCOMPARE(int(e.pmt), r.pmt);
        // The same PID writes nothing.
        QCOMPARE(e.apply(), static_cast<QTreeWidgetItem*>(nullptr));
    }
}

// The rows the PID walk sees, in order, with and without the unmapped pairs.
void TestMuxerRemapping::visitOrder()
{
    // The pair is added first, yet the walk must reach it last.
    auto* pair = addPair(0, 0x90, 0x91);
    auto* p = addProgramme(1, 1, 0, 0x40, 0x41, 0x50, 0x51);
    auto* sdtDesc = caRow(0x61, txdvb_ctx_sdt, {0x60, 0});
    p->sdt_item()->addChild(sdtDesc);
    auto* pmtDesc = caRow(0x63, txdvb_ctx_pmt_program, {0x62, 0});
    p->pmt_item()->addChild(pmtDesc);
    auto* s = addStream(p, 0x64, 0x65);
    auto* esDesc = caRow(0x67, txdvb_ctx_pmt_es, {0x66, 0});
    s->addChild(esDesc);
    auto* catDesc = caRow(0x69, txdvb_ctx_cat, {0x68, 0});
    impl()->tables_root()->cat()->addChild(catDesc);
    // The PMT and PCR rows come before the descriptors, then each stream followed by its own
    // descriptors, and the CAT after the programmes. The PIDs handed out in AllPidsAnew depend on
    // this order.
    const QList<QTreeWidgetItem*> main{p->pmt_item(), p->pcr_item(), sdtDesc, pmtDesc,
                                       s,             esDesc,         catDesc};
    for (bool pairs : {false, true}) {
        QList<QTreeWidgetItem*> seen;
        // Set to a row beforehand, to show that a walk without a refusal clears the range.
        ttreewidget::item_range range{pair, pair};
        QVERIFY(impl()->visit_descriptors(
            [&](QTreeWidgetItem* item, QString*, ttreewidget::item_range*) {
                seen << item;
                return true;
            },
            nullptr, &range, pairs));
        QCOMPARE(seen, pairs ? main + QList<QTreeWidgetItem*>{pair} : main);
        QVERIFY(!range.is_set());
    }
    // A refusal stops the walk.
    int calls = 0;
    QString error;
    QVERIFY(!impl()->visit_descriptors(
        [&](QTreeWidgetItem*, QString* text, ttreewidget::item_range*) {
            *text = u("stop");
            // True for calls 1 and 2, false for the third; a count above 3 would mean that the
            // walk went on after the refusal.
            return ++calls < 3;
        },
        &error, nullptr, true));
    QCOMPARE(calls, 3);
    QCOMPARE(error, u("stop"));
}

// The options the dialog gives are stored, also when the remapping then fails; Cancel
// stores nothing.
void TestMuxerRemapping::pageStoresOptions_data()
{
    // A cancelled dialog never gets as far as remapping, so it needs no failing variant.
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("fails");
    QTest::newRow("accepted, remapped") << true << false;
    QTest::newRow("accepted, remapping fails") << true << true;
    QTest::newRow("cancelled") << false << false;
}

void TestMuxerRemapping::pageStoresOptions()
{
    QFETCH(bool, accept);
    QFETCH(bool, fails);
    std::unique_ptr<Device> device(DeviceFactory::instance().create(65, 78));
    tmuxer_services_page page(device.get());
    page.loadFromModel();
    txmuxer_tree_impl* t = page.impl()->output_tree()->impl();
    // Numbers 1 and 2 lie outside both ranges the dialog is given, 10..20 and 10..10, so each
    // needs a new number.
    for (uint16_t pn : {1, 2}) {
        s_program_params params;
        params.pn = pn;
        params.ipn = pn;
        params.in = 0;
        params.ipmt_p = params.pmt_p = uint16_t(0x100 + pn);
        t->programmes_root()->addChild(new txmuxer_item_program(params, &kContext));
    }
    // The record a restart reads back: the application settings' own, when bound.
    s_remapping_params bound;
    QRecursiveMutex lock;
    // From here the page stores its options in the local record; the network remapping options
    // stay bound to what they were.
    remapping_params_bind(&bound, net_remap_params_bound(), &lock);
    TestSupport::BoxScript boxes;
    // The watcher is set up before the action is triggered, because the modal dialog holds
    // trigger() until something closes it.
    auto watch = TestSupport::whenModal<txmuxer_remapping_dlg>([&](txmuxer_remapping_dlg* d) {
        d->findChild<txpn_edit*>(QStringLiteral("min_remapping_pn"))->set_value(10);
        // With 10..10 there is room for one of the two programmes, which makes the remapping fail
        // after the options were accepted.
        d->findChild<txpn_edit*>(QStringLiteral("max_remapping_pn"))->set_value(fails ? 10 : 20);
        if (accept)
            d->accept();
        else
            d->reject();
    });
    page.impl()->remap_action()->trigger();
    QVERIFY(*watch);
    // The binding points at locals of this function and has to be undone before they go out of
    // scope.
    remapping_params_bind(nullptr, nullptr, nullptr);
    // After Cancel the record still has its defaults, the range 1..65535.
    QCOMPARE(bound.min_pn, uint16_t(accept ? 10 : 1));
    QCOMPARE(bound.max_pn, uint16_t(accept ? (fails ? 10 : 20) : 65535));
    if (accept) {
        // One box in either case, the report or the error.
        QCOMPARE(boxes.texts().size(), 1);
        if (fails)
            QVERIFY(boxes.texts().first().startsWith(u("Исчерпан лимит номеров программ")));
    } else {
        QVERIFY(boxes.texts().isEmpty());
    }
    // Programme 2 could not be renumbered into 10..10: nothing changed.
    QCOMPARE(dynamic_cast<txmuxer_item_program*>(t->programmes_root()->child(0))->params().pn,
             uint16_t(accept && !fails ? 10 : 1));
    QCOMPARE(page.isChanged(), accept && !fails);
    // What the page stored survives the settings file.
    tree_node* node = bound.saveNode();
    // Starts from the defaults, so an accepted range of 10..20 can match only if it really went
    // through the saved node.
    s_remapping_params read;
    read.loadNode(node);
    tree_free(node);
    QCOMPARE(read.min_pn, bound.min_pn);
    QCOMPARE(read.max_pn, bound.max_pn);
}

// The report: each line followed by a line break, in a message box; the output tree has the
// focus afterwards.
void TestMuxerRemapping::pageShowsReport()
{
    std::unique_ptr<Device> device(DeviceFactory::instance().create(65, 78));
    tmuxer_services_page page(device.get());
    page.loadFromModel();
    page.show();
    // The page is shown as a real window because the case ends by asking which of its widgets has
    // the focus.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    txmuxer_tree_impl* t = page.impl()->output_tree()->impl();
    s_program_params params;
    // Number 0 is replaced by the input number 4, while the PMT keeps 0x100. That gives one
    // renumbered programme and no PIDs, the two figures of the report below.
    params.pn = 0;
    params.ipn = 4;
    params.in = 0;
    params.ipmt_p = params.pmt_p = 0x100;
    t->programmes_root()->addChild(new txmuxer_item_program(params, &kContext));
    TestSupport::BoxScript boxes;
    auto watch = TestSupport::whenModal<txmuxer_remapping_dlg>(
        [](txmuxer_remapping_dlg* d) { d->accept(); });
    page.impl()->remap_action()->trigger();
    QVERIFY(*watch);
    QCOMPARE(boxes.texts(), QStringList{pnLine(1) + "\n" + pidLine(0) + "\n"});
    QCOMPARE(dynamic_cast<txmuxer_item_program*>(t->programmes_root()->child(0))->params().pn,
             uint16_t(4));
    QCOMPARE(page.focusWidget(), static_cast<QWidget*>(page.impl()->output_tree()));
}

QTEST_MAIN(TestMuxerRemapping)
#include "test_muxer_remapping.moc"
