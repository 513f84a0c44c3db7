// Drops from the source-stream tree into the multiplexer's output, sorting, and the bitrate
// units of the output rows (offscreen). The drag data are what the source tree itself offers.

#include <QDropEvent>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QMimeData>
#include <QTextDocument>
#include <QtTest>

#include <memory>

#include "support/drag_support.h"
#include "support/svc_fixtures.h"

#include "analysis/images/list_images.h"
#include "analysis/source/txdvb_src_items.h"
#include "analysis/source/txdvb_tree.h"
#include "core/service/svc_model.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/text/dvb_text.h"
#include "muxer/tree/txmuxer_items.h"
#include "muxer/tree/txmuxer_tree.h"
#include "muxer/tree/txmuxer_tree_impl.h"

namespace {

using ListPtr = std::unique_ptr<svc_list, SvcFixtures::ListDeleter>;
using MimePtr = std::unique_ptr<QMimeData>;
namespace fx = SvcFixtures;
// Both trees and the drag bench are built with this many inputs, but the tests fill only input 0.
constexpr int kInputs = 8;

// Parses the row's HTML and returns what a reader would see. Escaped text comes back as its
// characters, so "&lt;img" gives "<img", while a real tag would be consumed as markup and its text
// would be lost.
QString plain(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

// Builds a service whose SDT part carries one service descriptor with the given name. The result
// is a raw pointer, so the caller has to append it to a list. The hex text is a temporary that
// lives only until the end of the statement that parses it.
svc_service* named(uint16_t pn, const QByteArray& name, uint16_t pmt, uint16_t pcr)
{
    svc_service* s = fx::service(pn, pmt, pcr, {});
    s->sdt_descs = fx::descs({fx::serviceDescriptorHex("Prov", name).constData()});
    return s;
}

// Two programmes, the first with a CA descriptor and two streams; a CAT of the same system.
ListPtr sourceList(const QByteArray& first = "Alpha")
{
    ListPtr list(svc_list_new(0, 0, nullptr));
    svc_service* a = named(1, first, 0x100, 0x300);
    // CA descriptor in hex: tag 09, length 4, system 0x0B00, then E140, whose low 13 bits are PID
    // 0x140. The CAT entry below names the same system, which is what lets it travel with this
    // programme.
    a->pmt_descs = fx::descs({"09040B00E140"});
    // PID 0x300 is also the PCR PID given to this programme above. The language descriptor on the
    // stream is the row that nitTransportStream drags.
    svc_list_append(&a->streams, fx::stream(2, 0x300, fx::descs({"0a04656e6700"})));
    svc_list_append(&a->streams, fx::stream(4, 0x301));
    svc_list_append(&list->services, a);
    // Beta has no streams and no CA descriptor, and 0x1FFF means it has no PCR. Dropping it
    // therefore leaves the output CAT empty, which later row counts depend on.
    svc_list_append(&list->services, named(2, "Beta", 0x101, 0x1FFF));
    list->cat = svc_cat_new();
    list->cat->descs = fx::descs({"09040B00E160"});
    return list;
}

}  // namespace

// Each test takes drag data from the source tree, sends drag events straight to the output tree
// and then inspects the output rows. Both trees are rebuilt before every test, so row indexes
// start from an empty output. The helpers keep three steps apart: dragOf makes the data, moveOver
// asks whether a target would take it, and drop delivers it.
class TestMuxerDrops : public QObject
{
    Q_OBJECT

    std::unique_ptr<txdvb_tree> source;
    std::unique_ptr<txmuxer_tree> tree;
    txmuxer_tree_impl* impl() { return tree->impl(); }

    // Index 0 is the first programme of sourceList and 1 is Beta. The result is null if the row is
    // missing or of another type.
    txdvb_item_src_program* sourceProgramme(int i)
    {
        return dynamic_cast<txdvb_item_src_program*>(source->input_item(0)->programs_item()->child(i));
    }
    // Asks the source tree's implementation directly, so no selection or mouse is involved. The
    // caller owns the data and must keep it alive while an event refers to it.
    MimePtr dragOf(std::initializer_list<QTreeWidgetItem*> rows)
    {
        return MimePtr(source->impl()->mime_data(QList<QTreeWidgetItem*>(rows)));
    }
    // Gives the viewport position at which an event hits the target row. A null target stands for
    // the empty area below the rows.
    QPoint pointOf(QTreeWidgetItem* target)
    {
        // Three pixels above the bottom edge. This is empty only while the rows do not fill the
        // viewport, which the height of 900 set in init() provides for.
        if (!target)
            return QPoint(5, tree->viewport()->height() - 3);
        // The order matters: a row inside a collapsed branch has no valid rectangle, and the
        // rectangle is in viewport coordinates, so it must be read after scrolling.
        tree->expand_ancestors(target);
        tree->scrollToItem(target);
        return tree->visualItemRect(target).center();
    }
    bool drop(const QMimeData* data, QTreeWidgetItem* target)
    {
        QDropEvent event(QPointF(pointOf(target)), Qt::CopyAction, data, Qt::LeftButton,
                         Qt::NoModifier);
        // Acceptance is cleared first, so the returned value tells what the tree's handler
        // decided.
        event.ignore();
        tree->dropEvent(&event);
        return event.isAccepted();
    }
    // Sends a single move event without a preceding enter event. It tells whether the tree would
    // take the data here, and nothing is dropped.
    bool moveOver(const QMimeData* data, QTreeWidgetItem* target)
    {
        QDragMoveEvent event(pointOf(target), Qt::CopyAction, data, Qt::LeftButton,
                             Qt::NoModifier);
        event.ignore();
        tree->dragMoveEvent(&event);
        return event.isAccepted();
    }
    // Looks the row up afresh at each call, so after an insertion the same index may give another
    // programme.
    txmuxer_item_program* outputProgramme(int i)
    {
        return dynamic_cast<txmuxer_item_program*>(impl()->programmes_root()->child(i));
    }
    // One output programme dropped from the source's second programme.
    txmuxer_item_program* droppedProgramme()
    {
        // Beta brings neither streams nor a CAT entry, so tests starting from here see only what
        // they drop themselves. The result is null if the drop is refused, and callers check for
        // that.
        MimePtr data = dragOf({sourceProgramme(1)});
        if (!drop(data.get(), impl()->programmes_root()))
            return nullptr;
        return outputProgramme(0);
    }

private Q_SLOTS:
    void initTestCase() { dvb_cp_create_all(); }
    void cleanupTestCase() { dvb_cp_free_all(); }
    void init()
    {
        source = std::make_unique<txdvb_tree>(kInputs, true);
        // The temporary list is freed at the end of this statement, so the test needs a tree that
        // does not refer to it afterwards.
        QVERIFY(source->set_input_services(0, sourceList().get()));
        tree = std::make_unique<txmuxer_tree>(kInputs, 256, 128, 256);
        // The tree needs a real size and has to be shown, since pointOf works from laid out row
        // rectangles.
        tree->resize(700, 900);
        tree->show();
    }
    void cleanup()
    {
        tree.reset();
        source.reset();
    }

    void programmesAndCat();
    void descriptorsOverProgrammeRefused();
    void streamsPlacement();
    void nitTransportStream();
    void catAnywhere();
    void malformedRefused();
    void escapedName();
    void nothingDraggedOut();
    void sorting();
    void units();
    void epgUnits_data();
    void epgUnits();
    void tablesUnit();
    void dragKeepsSource_data();
    void dragKeepsSource();
};

// The values are wrapped in the flags type because a data row must match its column's type
// exactly, and a bare Qt::ShiftModifier has the enum's type.
void TestMuxerDrops::dragKeepsSource_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("keys");
    QTest::newRow("plain") << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("Shift: a move offered") << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("Ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier);
}

// A programme dragged with the mouse from the source tree into the output is copied: the
// source keeps its rows whatever keys are held (Shift offers a move).
void TestMuxerDrops::dragKeepsSource()
{
    QFETCH(Qt::KeyboardModifiers, keys);
    // The bench brings its own source tree filled from the same list, so the member tree source
    // plays no part here. The output tree is the usual one.
    TestSupport::DragBench<txdvb_tree> bench(kInputs, sourceList().get(), tree.get());
    QVERIFY(bench.ready());
    auto* from = bench.from;
    QTreeWidgetItem* programmes = from->input_item(0)->programs_item();
    QCOMPARE(programmes->childCount(), 2);
    from->at = pointOf(nullptr);
    from->keys = keys;
    QVERIFY(TestSupport::dragRow(from, programmes->child(1)));
    // The move has to be on offer for the next check to mean something. Qt's item views remove the
    // dragged rows when a drag ends as a move, so the result must be a copy for the source to keep
    // them.
    QVERIFY(from->offered & Qt::MoveAction);
    QCOMPARE(from->result, Qt::CopyAction);
    QCOMPARE(impl()->programmes_root()->childCount(), 1);
    QCOMPARE(programmes->childCount(), 2);
}

void TestMuxerDrops::programmesAndCat()
{
    MimePtr data = dragOf({sourceProgramme(0)});
    QVERIFY(data && data->hasFormat(xdvb_mime::services_list));
    QSignalSpy changed(tree.get(), &txmuxer_tree::tree_changed);
    QVERIFY(moveOver(data.get(), nullptr));
    QVERIFY(drop(data.get(), nullptr));
    QCOMPARE(impl()->programmes_root()->childCount(), 1);
    QVERIFY(impl()->programmes_root()->isExpanded());
    QVERIFY(changed.size() > 0);
    txmuxer_item_program* p = outputProgramme(0);
    // Both streams come along with the programme, and the CAT entry of the same CA system lands in
    // the output's CAT.
    QCOMPARE(p->stream_count(), 2);
    QCOMPARE(impl()->tables_root()->cat()->childCount(), 1);
    // The same CA descriptor of the CAT is not added twice.
    QVERIFY(drop(data.get(), p));
    QCOMPARE(impl()->programmes_root()->childCount(), 2);
    QCOMPARE(impl()->tables_root()->cat()->childCount(), 1);
    // Right after the programme it was dropped on; the root takes them at its front.
    MimePtr beta = dragOf({sourceProgramme(1)});
    QVERIFY(drop(beta.get(), p));
    QCOMPARE(outputProgramme(1)->params().ipn, 2);
    // The order before this drop is first Alpha, Beta, second Alpha. Beta then goes in front,
    // which gives Beta, Alpha, Beta, Alpha: four rows.
    QVERIFY(drop(beta.get(), impl()->programmes_root()));
    QCOMPARE(outputProgramme(0)->params().ipn, 2);
    QCOMPARE(impl()->programmes_root()->childCount(), 4);
}

void TestMuxerDrops::descriptorsOverProgrammeRefused()
{
    txmuxer_item_program* p = droppedProgramme();
    QVERIFY(p);
    // The first row below the source's PMT line is Alpha's CA descriptor.
    MimePtr data = dragOf({sourceProgramme(0)->pmt_item()->child(0)});
    QVERIFY(data && data->hasFormat(xdvb_mime::desc_list));
    // With programmes in the same drag the descriptors still decide.
    data->setData(QString::fromLatin1(xdvb_mime::services_list),
                  dragOf({sourceProgramme(0)})->data(xdvb_mime::services_list));
    const int before = p->childCount();
    // The hover and the drop must agree: both refuse, and neither the programme's rows nor the
    // programme count may change.
    QVERIFY(!moveOver(data.get(), p));
    QVERIFY(!drop(data.get(), p));
    QCOMPARE(p->childCount(), before);
    QCOMPARE(impl()->programmes_root()->childCount(), 1);
    // Onto the PMT line they go to the front of its loop, their CAT part to the CAT.
    QVERIFY(moveOver(data.get(), p->pmt_item()));
    QVERIFY(drop(data.get(), p->pmt_item()));
    QCOMPARE(p->pmt_item()->childCount(), 1);
    // The context shows that the row was created as a programme-level PMT descriptor. The enum is
    // cast because QCOMPARE wants both sides of one type.
    QCOMPARE(txdvb_item_descriptor(p->pmt_item()->child(0))->context(), int(txdvb_ctx_pmt_program));
    QCOMPARE(impl()->tables_root()->cat()->childCount(), 1);
}

void TestMuxerDrops::streamsPlacement()
{
    txmuxer_item_program* p = droppedProgramme();
    QVERIFY(p);
    txdvb_item_src_program* a = sourceProgramme(0);
    MimePtr first = dragOf({a->streams_item()->child(0)});
    MimePtr second = dragOf({a->streams_item()->child(1)});
    QVERIFY(first && first->hasFormat(xdvb_mime::streams_list));
    // The second stream is dropped before the first on purpose. Insertion at the front then gives
    // 0x300, 0x301, whereas appending would give 0x301, 0x300.
    QVERIFY(drop(second.get(), p));
    QVERIFY(drop(first.get(), p));
    QTreeWidgetItem* streams = p->stream_parent();
    QCOMPARE(streams->childCount(), 2);
    // Reads the row anew at each call, so the same lambda serves before and after later drops.
    auto key = [streams](int i) {
        return dynamic_cast<txmuxer_item_stream*>(streams->child(i))->pid_key().ipid;
    };
    // Over a programme: the front.
    QCOMPARE(key(0), 0x300);
    QCOMPARE(key(1), 0x301);
    // Over a stream: right after it.
    QVERIFY(drop(second.get(), streams->child(0)));
    QCOMPARE(key(1), 0x301);
    QCOMPARE(streams->childCount(), 3);
    // Programmes are not taken over a stream row. The temporary drag data lives until the whole
    // expression ends, so it outlasts the event.
    QVERIFY(!moveOver(dragOf({sourceProgramme(0)}).get(), streams->child(0)));
}

void TestMuxerDrops::nitTransportStream()
{
    ListPtr list(svc_list_new(1, 1, nullptr));
    // The output needs an actual NIT with one transport stream, because that row is the drop
    // target.
    list->nit_actual = svc_nit_new();
    svc_transport* t = svc_transport_new();
    t->ts_id = 0x0201;
    svc_list_append(&list->nit_actual->transports, t);
    tree->set_services(list.get());
    auto* ts = dynamic_cast<txdvb_item_nit_transponder*>(
        impl()->tables_root()->nit_actual()->transponders_root()->child(0));
    QVERIFY(ts);
    // Row 0 of the streams is PID 0x300, and its first child is the language descriptor. It comes
    // from a PMT, so the NIT context checked below shows that the drop changed it.
    MimePtr data = dragOf({sourceProgramme(0)->streams_item()->child(0)->child(0)});
    QVERIFY(data && data->hasFormat(xdvb_mime::desc_list));
    QVERIFY(drop(data.get(), ts));
    QTreeWidgetItem* loop = ts->desc_root();
    QCOMPARE(loop->childCount(), 1);
    QCOMPARE(txdvb_item_descriptor(loop->child(0))->context(), int(txdvb_ctx_nit));
    // Onto one of its descriptors: right after it.
    QVERIFY(drop(data.get(), loop->child(0)));
    // Both rows hold the same descriptor, so the count and the context of the second row are what
    // can be checked.
    QCOMPARE(loop->childCount(), 2);
    QCOMPARE(txdvb_item_descriptor(loop->child(1))->context(), int(txdvb_ctx_nit));
}

void TestMuxerDrops::catAnywhere()
{
    QMimeData data;
    // One byte that is no valid CAT, under the right format name. The move is accepted on this
    // data, yet the drop refuses it and leaves the CAT empty.
    data.setData(QString::fromLatin1(xdvb_mime::cat_table), QByteArray("x"));
    QVERIFY(moveOver(&data, nullptr));
    QVERIFY(!drop(&data, nullptr));
    QCOMPARE(impl()->tables_root()->cat()->childCount(), 0);
    QVERIFY(!moveOver(&data, impl()->programmes_root()));
}

void TestMuxerDrops::malformedRefused()
{
    MimePtr data = dragOf({sourceProgramme(0), sourceProgramme(1)});
    QByteArray bytes = data->data(xdvb_mime::services_list);
    // Cuts after the first byte, in the middle and one byte before the end. The last cut matters
    // most: the first programme may be readable by then, but nothing at all may be added.
    for (int cut : {1, int(bytes.size()) / 2, int(bytes.size()) - 1}) {
        QMimeData broken;
        broken.setData(QString::fromLatin1(xdvb_mime::services_list), bytes.left(cut));
        QVERIFY(!drop(&broken, nullptr));
        QCOMPARE(impl()->programmes_root()->childCount(), 0);
        QCOMPARE(impl()->tables_root()->cat()->childCount(), 0);
    }
}

void TestMuxerDrops::escapedName()
{
    QVERIFY(source->set_input_services(0, sourceList("<img src=x>").get()));
    MimePtr data = dragOf({sourceProgramme(0)});
    QVERIFY(drop(data.get(), nullptr));
    txmuxer_item_program* p = outputProgramme(0);
    QCOMPARE(p->service_name(), QStringLiteral("<img src=x>"));
    // The cell holds HTML, so the name must be escaped there: it is visible once rendered, while
    // the raw markup has no literal tag. service_name() returns it unescaped.
    QVERIFY(plain(p->text(0)).contains(QStringLiteral("<img src=x>")));
    QVERIFY(!p->text(0).contains(QStringLiteral("<img")));
}

void TestMuxerDrops::nothingDraggedOut()
{
    QVERIFY(droppedProgramme());
    // Null drag data keeps Qt's item view from starting a drag at all.
    QCOMPARE(tree->mimeData({outputProgramme(0)}), nullptr);
}

void TestMuxerDrops::sorting()
{
    // All three programmes have number 1 and the same PIDs, so only the name tells them apart.
    for (const char* name : {"b", "A", "a"}) {
        ListPtr list(svc_list_new(0, 0, nullptr));
        svc_list_append(&list->services, named(1, name, 0x100, 0x1FFF));
        QVERIFY(source->set_input_services(0, list.get()));
        MimePtr data = dragOf({sourceProgramme(0)});
        QVERIFY(drop(data.get(), nullptr));
    }
    QSignalSpy changed(tree.get(), &txmuxer_tree::tree_changed);
    tree->sort_programmes(false);
    // One sort gives exactly one signal, however many rows move.
    QCOMPARE(changed.size(), 1);
    QStringList names;
    for (int i = 0; i < 3; ++i)
        names << outputProgramme(i)->service_name();
    QCOMPARE(names, QStringList({"A", "a", "b"}));
    // The argument true sorts descending. Only the first row is checked, which leaves open how "A"
    // and "a" are ordered this way.
    tree->sort_programmes(true);
    QCOMPARE(outputProgramme(0)->service_name(), QStringLiteral("b"));
}

void TestMuxerDrops::units()
{
    MimePtr data = dragOf({sourceProgramme(0)});
    QVERIFY(drop(data.get(), nullptr));
    QVERIFY(drop(data.get(), nullptr));
    txmuxer_item_program* on = outputProgramme(0);
    txmuxer_item_program* off = outputProgramme(1);
    // Different PMT PIDs let the two copies of one programme be told apart in the unit sets.
    on->params().pmt_p = 0x100;
    off->params().pmt_p = 0x150;
    off->setCheckState(0, Qt::Unchecked);
    // A stream of no input PID has no unit of its own.
    auto* none = dynamic_cast<txmuxer_item_stream*>(on->stream_parent()->child(1));
    // The key is read, changed and set back as a whole; the other fields keep their values.
    s_stream_params key = none->pid_key();
    key.ipid = 0x1FFF;
    none->set_key(key);
    Baudrates::BaudUnitsMap units;
    tree->baud_units(units);
    QVERIFY(units.contains(off));
    QVERIFY(units.contains(on));
    QVERIFY(!units.contains(none));
    QVERIFY(units.contains(on->stream_parent()->child(0)));
    // value() returns a copy, and binding the reference to its member keeps that copy alive to the
    // end of the test.
    const Baudrates::BaudUnitIds& programmes = units.value(impl()->programmes_root()).ids;
    // The unchecked one has its own unit and adds nothing above it.
    QCOMPARE(programmes, units.value(on).ids);
    QVERIFY(units.value(off).ids.count(Baudrates::BaudUnitId(0xFFFFFFFF, 0x150, 0)));
    QVERIFY(!units.value(impl()->output_root()).ids.count(Baudrates::BaudUnitId(0xFFFFFFFF, 0x150, 0)));
    // The first number of an id is 0xFFFFFFFF for PIDs of the output itself and the input number
    // for incoming ones. The checked programme thus counts its own PMT 0x100 and PID 0x300 of
    // input 0.
    QVERIFY(units.value(on).ids.count(Baudrates::BaudUnitId(0xFFFFFFFF, 0x100, 0)));
    QVERIFY(units.value(on).ids.count(Baudrates::BaudUnitId(0, 0x300, 0)));
    // The output root counts what its groups give.
    for (const Baudrates::BaudUnitId& id : programmes)
        QVERIFY(units.value(impl()->output_root()).ids.count(id));
}

void TestMuxerDrops::epgUnits_data()
{
    QTest::addColumn<QList<uint16_t>>("pids");
    QTest::newRow("none") << QList<uint16_t>{};
    QTest::newRow("two") << QList<uint16_t>{0x12, 0x20};
}

void TestMuxerDrops::epgUnits()
{
    QFETCH(QList<uint16_t>, pids);
    tree->set_epg_pids(pids);
    Baudrates::BaudUnitsMap units;
    tree->baud_units(units);
    txmuxer_item_epg_boudrate* epg = impl()->tables_root()->epg();
    // Without PIDs the EPG row has no unit at all. With 0x12 and 0x20 it has two child rows and
    // two ids, and each child has one id.
    QCOMPARE(units.contains(epg), !pids.isEmpty());
    QCOMPARE(epg->childCount(), pids.size());
    if (!pids.isEmpty())
        QCOMPARE(units.value(epg).ids.size(), size_t(pids.size()));
    for (int i = 0; i < epg->childCount(); ++i)
        QCOMPARE(units.value(epg->child(i)).ids.size(), size_t(1));
}

void TestMuxerDrops::tablesUnit()
{
    MimePtr data = dragOf({sourceProgramme(0)});
    QVERIFY(drop(data.get(), nullptr));
    outputProgramme(0)->params().pmt_p = 0x100;
    txmuxer_item_root_tables* t = impl()->tables_root();
    // Without NIT and TOT rows the tables stand for CAT, PAT, SDT and the checked PMTs.
    txmuxer_item_tables10_parent* g10 = t->tables10();
    txmuxer_item_tables14_parent* g14 = t->tables14();
    // The taken rows belong to the test until they are put back below, so a check that returns
    // early in between would leak them.
    QList<QTreeWidgetItem*> nits = g10->takeChildren();
    QList<QTreeWidgetItem*> tots = g14->takeChildren();
    Baudrates::BaudUnitsMap units;
    tree->baud_units(units);
    g10->addChildren(nits);
    g14->addChildren(tots);
    const uint32_t out = 0xFFFFFFFF;
    // PID 0 is the PAT, 1 the CAT, 0x11 the SDT and 0x100 the PMT set above.
    const Baudrates::BaudUnitIds expected = {{out, 0, 0}, {out, 1, 0}, {out, 0x11, 0},
                                             {out, 0x100, 0}};
    QCOMPARE(units.value(t).ids, expected);
    // With the rows back in place the same map is filled again, and PIDs 0x10 and 0x14 must now
    // appear.
    tree->baud_units(units);
    QVERIFY(units.value(t).ids.count({out, 0x10, 0}));
    QVERIFY(units.value(t).ids.count({out, 0x14, 0}));
}

QTEST_MAIN(TestMuxerDrops)
#include "test_muxer_drops.moc"
