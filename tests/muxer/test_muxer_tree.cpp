// The multiplexer's output tree: its rows, their captions and records, and the engine's menus,
// reactions and notifications, in tables (offscreen).

#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "support/modal_driver.h"
#include "support/svc_fixtures.h"

#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "core/tree_text.h"
#include "core/xdvb_io_params.h"
#include "dvb/desc/txdesc48.h"
#include "dvb/desc/txdesc48_build.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/text/dvb_text.h"
#include "dvb/widgets/tcolor_delg.h"
#include "gui_base/taction.h"
#include "muxer/tree/txmuxer_items.h"
#include "muxer/tree/txmuxer_tree.h"
#include "muxer/tree/txmuxer_tree_impl.h"
#include "output/dialogs/txmuxer_service_dlg.h"
#include "output/dialogs/txmuxer_table_dlgs.h"

namespace {

using ListPtr = std::unique_ptr<svc_list, SvcFixtures::ListDeleter>;
// Inputs are numbered from 0, so 3 is the last one a row can keep; recordLimits uses 5 and -1 as
// numbers outside that range.
constexpr int kInputs = 4;
// Rows are built with the address of this context, so it has static lifetime and outlasts every
// tree and every loose row made here.
const txdvb_tree_context kContext{kInputs, 0, 1};

// Turns a list into text by way of a node tree, so that two lists can be compared in one QCOMPARE
// and a difference in any printed value shows up in the failure message. The list itself is only
// read.
QByteArray listText(const svc_list* list)
{
    tree_node* tree = svc_list_to_tree(list);
    size_t length = 0;
    char* text = tree_to_text(tree, 0, &length);
    // The bytes are copied by their reported length before the buffer goes back to free(); the
    // node tree is released separately afterwards.
    const QByteArray out(text, qsizetype(length));
    std::free(text);
    tree_free(tree);
    return out;
}

// Gives the types of the direct children in row order, so comparing the result checks presence,
// count and order together.
QList<int> childTypes(const QTreeWidgetItem* item)
{
    QList<int> out;
    for (int i = 0; i < item->childCount(); ++i)
        out << item->child(i)->type();
    return out;
}

// Fills the tree from a list root by root. Each root picks its own part out of the same list, and
// the captions are remade once at the end, when all the rows exist. The list stays with the
// caller: roundTrip still prints it afterwards.
void load(txmuxer_tree_impl* impl, const svc_list* list)
{
    impl->output_root()->load(list);
    impl->programmes_root()->load(list);
    impl->tables_root()->load(list);
    impl->expairs_root()->load(list);
    impl->retranslate(true);
}

// A full list: every table, a checked and an unchecked programme, streams, descriptors and
// pairs, all with values the output keeps as they are.
ListPtr fullList()
{
    ListPtr list(svc_list_new(5, 6, nullptr));
    list->ts_id = 0x0201;
    list->org_net_id = 0x0302;
    for (int i = 0; i < 2; ++i) {
        // Nearly every number is shifted by i, so mixing up the two programmes changes the text.
        // Programme 100 has the stream PIDs 0x110 and 0x120, programme 101 has 0x111 and 0x121.
        svc_service* s = SvcFixtures::service(
            uint16_t(100 + i), uint16_t(0x100 + i), uint16_t(0x110 + i),
            {SvcFixtures::stream(2, uint16_t(0x110 + i),
                                 SvcFixtures::descs({"0a04656e6700"})),
             SvcFixtures::stream(4, uint16_t(0x120 + i))});
        // The lowest bit is the check mark, as flags() shows: 7 is a checked programme and 6 an
        // unchecked one.
        s->uf = i == 0 ? 7 : 6;
        s->in = int16_t(i + 1);
        s->ipn = uint16_t(10 + i);
        s->ipmt_p = uint16_t(0x200 + i);
        s->ipcr_p = uint16_t(0x210 + i);
        // A programme's record is written with the ids handed to to_record(), so the records carry
        // the list's own ids here; other values would not come back from a round trip.
        s->ts_id = list->ts_id;
        s->org_net_id = list->org_net_id;
        s->pmt_vn = uint8_t(3 + i);
        s->sdt_f_esh = 1;
        s->sdt_rst = 2;
        // The second stream is unchecked in both programmes, so each combination of programme mark
        // and stream mark occurs in the list.
        svc_item_stream(clist_next(s->streams))->uf = 0;
        for (clist_item* it = s->streams; it; it = clist_next(it)) {
            svc_item_stream(it)->in = s->in;
            // The incoming PID differs from the outgoing one, for example 0x110 becomes 0x410, so
            // swapping the two fields on the way cannot go unnoticed.
            svc_item_stream(it)->ipid = uint16_t(0x300 + svc_item_stream(it)->pid);
        }
        // The temporary hex string lives until the end of this full expression, so the pointer
        // taken from it is valid for the whole call.
        s->sdt_descs = SvcFixtures::descs(
            {SvcFixtures::serviceDescriptorHex("prov", "name " + QByteArray::number(i)).constData()});
        if (i == 0) {
            // Four bytes hold "src" and its terminator. Only the first programme gets a source
            // name, so both the present and the absent case go through the round trip.
            s->utf8_src_name = static_cast<char*>(std::malloc(4));
            std::memcpy(s->utf8_src_name, "src", 4);
        }
        svc_list_append(&list->services, s);
    }
    svc_pidpair* pair = svc_pidpair_new();
    pair->in = 3;
    pair->ipid = 0x500;
    pair->pid = 0x501;
    // The pair starts disabled; pairBox relies on that when it ticks the box.
    pair->enabled = 0;
    svc_list_append(&list->pidpairs, pair);
    list->cat = svc_cat_new();
    list->cat->cat_vn = 7;
    list->cat->descs = SvcFixtures::descs({"09040b00e123"});
    // Going through pointers to the two fields fills the actual and the other table with the same
    // contents, each with its own allocation.
    for (svc_nit** nit : {&list->nit_actual, &list->nit_other}) {
        *nit = svc_nit_new();
        (*nit)->nit_vn = 9;
        (*nit)->net_id = 0x3001;
        svc_transport* t = svc_transport_new();
        t->ts_id = 0x0201;
        t->org_net_id = 0x0302;
        svc_list_append(&(*nit)->transports, t);
    }
    list->tot = svc_tot_new();
    return list;
}

}  // namespace

// Every test, and every row of a data table, works on a new tree made by init(). Most tests put
// rows under the roots directly or load a list, then look at captions, flags and the records built
// back from the rows. No window is shown: clicks are replaced by emitted signals and modal dialogs
// are closed by prepared callbacks.
class TestMuxerTree : public QObject
{
    Q_OBJECT

    std::unique_ptr<txmuxer_tree> tree;
    // Asked from the tree at each use, because init() replaces the tree and a stored pointer would
    // dangle in the next test.
    txmuxer_tree_impl* impl() { return tree->impl(); }

    // Puts a programme straight under the programmes root, past the editing actions and their
    // questions. The root owns the row, so the returned pointer is good until the row is deleted
    // or the tree is reset.
    txmuxer_item_program* addProgramme(uint16_t pn, bool checked = true)
    {
        s_program_params p;
        p.pn = pn;
        auto* row = new txmuxer_item_program(p, &kContext);
        // The silent setter keeps the preparation from counting as a user's change, so spies see
        // just what the test itself does.
        row->set_checked_silently(checked);
        impl()->programmes_root()->addChild(row);
        return row;
    }

private Q_SLOTS:
    // What this creates is shared by all the tests. It is made once before the first tree and
    // freed when cleanup() has already destroyed the last one.
    void initTestCase() { dvb_cp_create_all(); }
    void cleanupTestCase() { dvb_cp_free_all(); }
    void init() { tree = std::make_unique<txmuxer_tree>(kInputs, 256, 128, 256); }
    void cleanup() { tree.reset(); }

    void skeleton();
    void flags_data();
    void flags();
    void recordLimits_data();
    void recordLimits();
    void loadingStops();
    void serviceType_data();
    void serviceType();
    void captions();
    void headers();
    void programmeLimit_data();
    void programmeLimit();
    void menus();
    void doubleClick_data();
    void doubleClick();
    void notifications();
    void versions_data();
    void versions();
    void roundTrip();
    void pairBox();
    void entryFactory();
};

// Pins down the fixed rows of an empty output. The numbers are item types, and their order is the
// order in which the rows appear.
void TestMuxerTree::skeleton()
{
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    QCOMPARE(root->type(), 1200);
    QCOMPARE(childTypes(root), (QList<int>{1202, 1203, 1204}));
    QCOMPARE(childTypes(impl()->tables_root()), (QList<int>{1015, 1220, 1230, 1231, 1232, 1234, 1221}));
    QCOMPARE(childTypes(impl()->tables_root()->tables10()), (QList<int>{1005, 1006}));
    QCOMPARE(childTypes(impl()->tables_root()->tables14()), (QList<int>{1016}));
    txmuxer_item_program* p = addProgramme(1);
    QCOMPARE(childTypes(p), (QList<int>{1219, 1218, 1003, 1217, 1216, 1210}));
    QVERIFY(!(impl()->expairs_root()->flags() & Qt::ItemIsDropEnabled));
    // This row has no parent and lives on the stack, so it goes away at the end of the test
    // without touching the tree.
    txmuxer_item_expair pair(&kContext);
    QVERIFY(pair.flags() & Qt::ItemIsDragEnabled);
    QVERIFY(p->is_checked());
}

void TestMuxerTree::flags_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("programme");
    QTest::addColumn<int>("stream");
    QTest::newRow("checked") << true << 7 << 1;
    QTest::newRow("unchecked") << false << 6 << 0;
}

// Checks how the check marks travel into a record: the programme's mark is the lowest bit of uf,
// giving 7 or 6, while the stream's uf is just 1 or 0.
void TestMuxerTree::flags()
{
    QFETCH(bool, checked);
    QFETCH(int, programme);
    QFETCH(int, stream);
    txmuxer_item_program* p = addProgramme(5, checked);
    s_stream_params key;
    key.pid = 0x101;
    auto* s = new txmuxer_item_stream(key, &kContext);
    // The stream gets the same mark as its programme, so one column of the table drives both
    // expected values.
    s->set_checked_silently(checked);
    p->stream_parent()->addChild(s);
    // The record belongs to the caller, which frees it at the end. The first argument comes back
    // as ts_id.
    svc_service* record = p->to_record(1, 2, false);
    QCOMPARE(int(record->uf), programme);
    QCOMPARE(int(svc_item_stream(record->streams)->uf), stream);
    QCOMPARE(int(record->ts_id), 1);
    // No source name, no utf8_src_name.
    QVERIFY(!record->utf8_src_name);
    svc_service_free(record);
}

void TestMuxerTree::recordLimits_data()
{
    QTest::addColumn<int>("running");
    QTest::addColumn<int>("streamInput");
    QTest::addColumn<int>("runningRead");
    QTest::addColumn<int>("inputRead");
    // A running status has three bits in the service description table, so 9 does not fit and
    // reads as 4, while 7 is the highest value kept. Inputs 5 and -1 lie outside 0 to 3 and both
    // read as 0; input 3 is kept.
    QTest::newRow("running 9, input 5") << 9 << 5 << 4 << 0;
    QTest::newRow("input -1") << 3 << -1 << 3 << 0;
    QTest::newRow("kept") << 7 << 3 << 7 << 3;
}

void TestMuxerTree::recordLimits()
{
    QFETCH(int, running);
    QFETCH(int, streamInput);
    QFETCH(int, runningRead);
    QFETCH(int, inputRead);
    svc_service* s = SvcFixtures::service(9, 0x100, 0x101, {SvcFixtures::stream(2, 0x101)});
    s->sdt_rst = uint8_t(running);
    // The programme's own input is 1, so a stream input that reads as 0 is a replaced value and
    // not one taken over from the programme.
    s->in = 1;
    svc_item_stream(s->streams)->in = int16_t(streamInput);
    std::unique_ptr<txmuxer_item_program> p(txmuxer_item_program_from_record(s, &kContext));
    // The record is freed before the row is examined, so the row must hold its own values by then.
    svc_service_free(s);
    QVERIFY(p);
    QCOMPARE(int(p->params().sdt.running_status), runningRead);
    QCOMPARE(p->stream_count(), 1);
    auto* row = dynamic_cast<txmuxer_item_stream*>(p->stream_parent()->child(0));
    QCOMPARE(row->pid_key().in, inputRead);
}

// A stream record stands between two programme records. Loading ends at the record of the wrong
// kind, so programme 1 is there and programme 3 is not: one child, not two.
void TestMuxerTree::loadingStops()
{
    ListPtr list(svc_list_new(0, 0, nullptr));
    svc_list_append(&list->services, SvcFixtures::service(1, 0x100, 0x101, {}));
    svc_list_append(&list->services, SvcFixtures::stream(2, 0x102));
    svc_list_append(&list->services, SvcFixtures::service(3, 0x200, 0x201, {}));
    load(impl(), list.get());
    QCOMPARE(impl()->programmes_root()->childCount(), 1);
    // The list's own free stops at the stream too: its items go one by one.
    clist_item* items = list->services;
    // The items are detached first, so the list's deleter does not reach them and nothing is freed
    // twice.
    list->services = nullptr;
    for (clist_item* it = items; it; it = clist_next(it)) {
        // Both accessors are asked before anything is freed, which covers services and streams
        // without the loop having to know which one an item holds.
        svc_service* s = svc_item_service(it);
        svc_stream* st = svc_item_stream(it);
        svc_service_free(s);
        svc_stream_free(st);
    }
    // The records are gone by now, so only the links are left to free and no item function is
    // passed.
    clist_free(items, nullptr);
}

void TestMuxerTree::serviceType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<int>("written");
    QTest::addColumn<QByteArray>("name");
    // Neither 255 nor -3 is taken as a service type; both are written as 1, while the name is
    // still replaced.
    QTest::newRow("255") << 255 << 4 << 1 << QByteArray("new!");
    QTest::newRow("-3") << -3 << 4 << 1 << QByteArray("new!");
    QTest::newRow("2") << 2 << 4 << 2 << QByteArray("new!");
    // The body would need 1 byte for the type, 1 + 4 for "prov" and 1 + 249 for the name, 256 in
    // all. A descriptor's length field holds at most 255, so the old descriptor stays whole, with
    // both its type 25 and its name.
    QTest::newRow("253 bytes keep the old") << 2 << 249 << 25 << QByteArray("old");
}

void TestMuxerTree::serviceType()
{
    QFETCH(int, type);
    QFETCH(int, nameLength);
    QFETCH(int, written);
    QFETCH(QByteArray, name);
    txmuxer_item_program* p = addProgramme(7);
    // Type 25 is not among the types written below, so a descriptor that was kept can be told from
    // one that was rebuilt.
    std::unique_ptr<txdesc48> old(txdesc48_build(25, "old", "", nullptr));
    QVERIFY(p->set_service_descriptor(old.get()));
    s_program_params_ex ex;
    // The present values are read first, so that writing the set back changes just the type and
    // the two names.
    p->params_ex(&ex);
    ex.service_type = type;
    ex.provider_name = "prov";
    ex.service_name = QByteArray(nameLength, 'n');
    if (nameLength == 4)
        ex.service_name = "new!";
    p->set_params_ex(ex);
    int readType = -1;
    QByteArray readName;
    p->service_name_bytes(&readType, &readName, nullptr);
    QCOMPARE(readType, written);
    QCOMPARE(readName, name);
    QVERIFY(p->has_service_descriptor());
}

// Follows a programme's caption from the fallback name to a name from a descriptor, then checks
// the pairs root when it is empty.
void TestMuxerTree::captions()
{
    txmuxer_item_program* p = addProgramme(42);
    impl()->retranslate(true);
    // Without a service descriptor the name falls back to "Pn" and the formatted programme number;
    // the first column holds the HTML form of that same name.
    const QString name = QStringLiteral("Pn %1").arg(xdvb_format_prg_num(42));
    QCOMPARE(p->service_name(), name);
    QCOMPARE(p->text(0), tcolor_delg::service_name_html(name));
    QVERIFY(p->pn_item()->text(0).contains(QString::fromUtf8("тип - нет информации")));
    QVERIFY(p->stream_parent()->text(0).contains(
        QString::fromUtf8("Нет ссылок на элементарные потоки программы")));
    QVERIFY(p->src_item()->text(0).contains(QString::fromUtf8("вход")) ||
            !p->src_item()->text(0).isEmpty());
    // Names from outside are shown literally.
    std::unique_ptr<txdesc48> d(txdesc48_build(1, "<b>x</b>", "", nullptr));
    // The caption is examined below without another retranslate(), so setting the descriptor has
    // to refresh it.
    QVERIFY(p->set_service_descriptor(d.get()));
    QCOMPARE(p->service_name(), QStringLiteral("<b>x</b>"));
    QVERIFY2(p->text(0).contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")), qPrintable(p->text(0)));
    // An empty pair root: 0 of 0, no rate.
    txmuxer_item_root_expairs* pairs = impl()->expairs_root();
    // Stale rates are planted on purpose. With no pairs left, update_caption() must empty the rate
    // column and put -1, the mark for an unknown rate, in the field.
    pairs->average_bitrate = 1000;
    pairs->maximum_bitrate = 2000;
    pairs->setText(1, QStringLiteral("1/2"));
    pairs->update_caption();
    QVERIFY(pairs->text(0).contains(QStringLiteral("(0/0)")));
    QVERIFY(pairs->text(1).isEmpty());
    QCOMPARE(pairs->average_bitrate, -1);
}

// Nothing is called between init() and these checks, so the constructor alone has to set the
// headings, the two columns and the selection mode.
void TestMuxerTree::headers()
{
    QCOMPARE(tree->headerItem()->text(0), QString::fromUtf8("Выход"));
    QCOMPARE(tree->headerItem()->text(1), QString::fromUtf8("Битрейты,\nсредн./макс."));
    QCOMPARE(tree->columnCount(), 2);
    QCOMPARE(tree->selectionMode(), QAbstractItemView::ExtendedSelection);
}

void TestMuxerTree::programmeLimit_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("255") << 255 << true;
    // The tree holds at most 256 programmes: with 255 one more can still be added, with 256 the
    // action is disabled.
    QTest::newRow("256") << 256 << false;
}

void TestMuxerTree::programmeLimit()
{
    QFETCH(int, count);
    QFETCH(bool, enabled);
    for (int i = 0; i < count; ++i)
        addProgramme(uint16_t(i + 1));
    // The menu belongs to the caller. Its actions belong to the tree and are shared, so they
    // survive the menu, and the enabled state is read once the menu has been built for the current
    // rows.
    std::unique_ptr<QMenu> menu(impl()->context_menu(impl()->programmes_root()));
    QVERIFY(menu);
    QAction* add = impl()->action(txmuxer_tree_impl::a_service_append);
    QVERIFY(menu->actions().contains(add));
    QCOMPARE(add->isEnabled(), enabled);
}

void TestMuxerTree::menus()
{
    // Takes over the menu, lists its entries with "-" for a separator and deletes it. It needs a
    // real menu, so the rows that have none are checked separately below.
    const auto texts = [](QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        delete menu;
        return out;
    };
    QCOMPARE(texts(impl()->context_menu(impl()->programmes_root())),
             QStringList{QString::fromUtf8("Добавить программу")});
    QCOMPARE(texts(impl()->context_menu(impl()->expairs_root())),
             QStringList{QString::fromUtf8("Добавить unmapped-PID")});
    txmuxer_item_program* p = addProgramme(3);
    QCOMPARE(texts(impl()->context_menu(p)),
             (QStringList{QString::fromUtf8("Свойства"), QString::fromUtf8("Переименовать"),
                          QString::fromUtf8("Добавить элементарный поток"),
                          QString::fromUtf8("Сканировать входное EPG программы"), "-",
                          QString::fromUtf8("Удалить программу")}));
    // With two programmes selected, only the entries that make sense for several rows remain;
    // renaming, properties and adding a stream are gone.
    QCOMPARE(texts(impl()->selection_menu({p, addProgramme(4)})),
             (QStringList{QString::fromUtf8("Сканировать входное EPG выбранных программ"), "-",
                          QString::fromUtf8("Удалить выбранные программы")}));
    // Rows with nothing to offer give a null menu instead of an empty one.
    QVERIFY(!impl()->context_menu(impl()->tables_root()->pat()));
    QVERIFY(!impl()->selection_menu({impl()->tables_root()}));
}

void TestMuxerTree::doubleClick_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("triggered");
    QTest::newRow("column 0") << 0 << 1;
    QTest::newRow("column 1") << 1 << 0;
}

// A double click opens properties from the caption column only; in the rates column it triggers
// nothing and no dialog appears.
void TestMuxerTree::doubleClick()
{
    QFETCH(int, column);
    QFETCH(int, triggered);
    txmuxer_item_program* p = addProgramme(3);
    QSignalSpy props(impl()->action(txmuxer_tree_impl::a_service_properties), &QAction::triggered);
    // The dialogs the actions open are closed unchanged.
    auto closeProgramme =
        TestSupport::whenModal<txmuxer_service_dlg>([](txmuxer_service_dlg* d) { d->reject(); });
    // The click lands on a child row of the programme, yet the action that must fire is the
    // programme's properties.
    emit tree->itemDoubleClicked(p->pcr_item(), column);
    QCOMPARE(props.size(), triggered);
    QSignalSpy summary(impl()->action(txmuxer_tree_impl::a_summary_out_properties),
                       &QAction::triggered);
    auto closeSummary = TestSupport::whenModal<txmuxer_summary_out_dlg>(
        [](txmuxer_summary_out_dlg* d) { d->reject(); });
    emit tree->itemDoubleClicked(impl()->output_root(), column);
    QCOMPARE(summary.size(), triggered);
}

// The deleting functions return a kind that the caller passes on to programs_changed(), which
// refreshes captions, decides about the rates and emits tree_changed. Kind 0 means nothing
// happened and emits nothing.
void TestMuxerTree::notifications()
{
    QSignalSpy changed(tree.get(), &txmuxer_tree::tree_changed);
    impl()->programs_changed(0, nullptr);
    impl()->expairs_changed(0, nullptr);
    impl()->program_changed(0, nullptr, nullptr);
    QCOMPARE(changed.size(), 0);
    // An unchecked programme removed: captions follow, rates stay.
    txmuxer_item_program* p = addProgramme(3, false);
    addProgramme(4, true);
    // Known rates are planted on the programmes root and on the output root, so it shows whether a
    // removal leaves them or resets them to -1.
    for (txdvb_item* row : std::initializer_list<txdvb_item*>{impl()->programmes_root(), impl()->output_root()}) {
        row->average_bitrate = 100;
        row->maximum_bitrate = 200;
    }
    // The row is destroyed here, so p must not be used afterwards. Kind 3 stands for a removal
    // that touched only unchecked programmes.
    const int kind = impl()->delete_item(p);
    QCOMPARE(kind, 3);
    impl()->programs_changed(kind, nullptr);
    QCOMPARE(changed.size(), 1);
    QVERIFY(impl()->programmes_root()->text(0).contains(QStringLiteral("(1/1)")));
    QCOMPARE(impl()->programmes_root()->average_bitrate, 100);
    QCOMPARE(impl()->output_root()->maximum_bitrate, 200);
    // A checked one removed resets them.
    const int checkedKind = impl()->delete_items({impl()->programmes_root()->child(0)});
    // Kind 2 stands for the removal of a checked programme, after which the measured rates no
    // longer hold.
    QCOMPARE(checkedKind, 2);
    impl()->programs_changed(checkedKind, nullptr);
    QCOMPARE(impl()->output_root()->average_bitrate, -1);
}

void TestMuxerTree::versions_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("kept");
    QTest::newRow("30") << 30 << 31 << 30;
    QTest::newRow("31") << 31 << 0 << 31;
    // Versions have five bits, so 31 is followed by 0. A stored 40 is out of range and counts as 0
    // both times; it is not masked, since 41 modulo 32 would give 9.
    QTest::newRow("40") << 40 << 0 << 0;
}

void TestMuxerTree::versions()
{
    QFETCH(int, stored);
    QFETCH(int, next);
    QFETCH(int, kept);
    impl()->output_root()->params.pat_vn = uint8_t(stored);
    impl()->output_root()->params.sdt_vn = uint8_t(stored);
    // Asking with true advances the versions in the returned list only. The second list, asked
    // with false, still has the stored value: after 30 has given 31, it gives 30 again.
    ListPtr advanced(impl()->services_list(true));
    QCOMPARE(int(advanced->pat_vn), next);
    QCOMPARE(int(advanced->sdt_vn), next);
    ListPtr same(impl()->services_list(false));
    QCOMPARE(int(same->pat_vn), kept);
}

// What fullList() puts in must come out of the rows unchanged. The list is built with false, since
// advancing the versions would make the texts differ.
void TestMuxerTree::roundTrip()
{
    ListPtr list = fullList();
    load(impl(), list.get());
    QCOMPARE(impl()->programmes_root()->childCount(), 2);
    ListPtr built(impl()->services_list(false));
    QCOMPARE(listText(built.get()), listText(list.get()));
}

void TestMuxerTree::pairBox()
{
    ListPtr list = fullList();
    load(impl(), list.get());
    auto* pair = dynamic_cast<txmuxer_item_expair*>(impl()->expairs_root()->child(0));
    QVERIFY(pair);
    QVERIFY(!pair->is_checked());
    QSignalSpy changed(tree.get(), &txmuxer_tree::tree_changed);
    // This takes the same path as a user's tick, unlike set_checked_silently(), so exactly one
    // tree_changed must follow.
    pair->setCheckState(0, Qt::Checked);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(int(pair->pair.is_runned), 1);
    // Remaking the caption must not put the box back to its old state; the mark has to come from
    // the pair's own data.
    pair->update_caption();
    QVERIFY(pair->is_checked());
    ListPtr built(impl()->services_list(false));
    QCOMPARE(int(svc_item_pidpair(built->pidpairs)->enabled), 1);
    QVERIFY(impl()->expairs_root()->text(0).contains(QStringLiteral("(1/1)")));
}

// Exercises the factory through its general interface: it makes rows of this tree's types, and the
// image accessors read the same values back from them.
void TestMuxerTree::entryFactory()
{
    const txdvb_image_entry_factory& f = txmuxer_image_entry_factory::instance();
    s_program_params p;
    p.pn = 12;
    s_stream_params s;
    s.pid = 0x44;
    std::unique_ptr<txdvb_item> stream(f.new_stream(s, &kContext, {}));
    QCOMPARE(stream->type(), 1211);
    QVERIFY(txdvb_image_stream_of(stream.get()));
    // The programme takes over the stream, so the pointer is released into the call and the stream
    // is not touched through it afterwards.
    std::unique_ptr<txdvb_item> programme(f.new_programme(p, &kContext, {}, {}, {stream.release()}));
    QCOMPARE(programme->type(), 1004);
    const txdvb_image_programme* read = txdvb_image_programme_of(programme.get());
    QVERIFY(read);
    QCOMPARE(read->image_streams().size(), 1);
    QCOMPARE(int(read->image_params().pn), 12);
    s_ex_pidpair pair(1);
    pair.pid = 0x55;
    std::unique_ptr<txdvb_item> row(f.new_pair(pair, &kContext));
    QCOMPARE(row->type(), 1215);
    QCOMPARE(int(txdvb_image_pair_of(row.get())->image_params().pid), 0x55);
}

QTEST_MAIN(TestMuxerTree)
#include "test_muxer_tree.moc"
