// SI rows: tree context, bitrates, subtree operations in children-first order, descriptor search;
// descriptor rows and loops built from service-model records and turned back into them, with
// detail rows, CA PID bitrate units and tooltips; the descriptor loop of a real SDT made by
// ffmpeg, against what tshark decodes from the same file.
#include <QtTest>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

#include "core/service/svc_model.h"
#include "core/service/svc_sections.h"
#include "core/xdvb_io_params.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/widgets/desc/txdvb_desc_editor_registry.h"
#include "dvb/widgets/items/txdvb_item.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"
#include "dvb/widgets/tcolor_delg.h"
#include "dvb/text/dvb_text.h"
#include "support/pyrun.h"
#include "support/ts_tools.h"

namespace {

// Lets the tests write literals as plain UTF-8; it also feeds the log entries that are compared as
// whole strings.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Shared by the probe rows of a tree, so one list shows the order in which different rows were
// visited. While it is null they log nothing.
QStringList* g_log = nullptr;

// A CA_descriptor class for this test: one detail row, its CA_PID as a referenced PID.
class test_ca_detail : public txdvb_item_xdesc_detail
{
public:
    // Tag 0x09 and kind 1 are what detail_tag() and detail_kind() return later. The tag also
    // decides whether descriptor() accepts the parent's descriptor.
    explicit test_ca_detail(const txdvb_tree_context* c) : txdvb_item_xdesc_detail(0x09, 1, c) {}
    void update_caption() override
    {
        // The row stores no descriptor of its own: descriptor() looks it up through the parent on
        // each call, so the caption follows whatever the parent holds now.
        set_text_silently(caption_column, tcolor_delg::ca_detail_caption(descriptor()));
    }
};

// Because initTestCase registers this class for tag 0x09, make_desc builds one for hex strings
// that begin with 09.
class test_ca_desc : public txdvb_native_desc
{
public:
    test_ca_desc() { set_tag(0x09); }
    bool has_details() const override { return true; }
    void add_pids(QSet<uint16_t>& pids) const override
    {
        // 8191 (0x1FFF, the largest 13-bit PID) stands for "no PID" here. A payload that does not
        // parse, or one that carries 8191 itself, adds nothing to the set.
        uint16_t pid = 8191;
        if (parse_ca(nullptr, &pid, nullptr) && pid < 8191)
            pids.insert(pid);
    }
};

// A row that logs what the subtree operations do to it.
class probe_row : public txdvb_item
{
public:
    // Type 1100 lies outside the 1001 to 1016 range checked in item_types, so a probe row cannot
    // pass for one of the real row kinds. A null context gives the defaults checked in
    // context_and_defaults.
    probe_row(const QString& name, const txdvb_tree_context* c = nullptr)
        : txdvb_item(1100, c), m_name(name)
    {
    }
    void update_caption() override
    {
        // the caption counts the children and sees the bitrate text already written
        if (g_log)
            *g_log << u("%1 caption %2 [%3]").arg(m_name).arg(childCount()).arg(text(bitrate_column));
        // The new caption is written after the log entry and without a change signal. For a row
        // "a" with one child it reads "a (1)".
        set_text_silently(caption_column, u("%1 (%2)").arg(m_name).arg(childCount()));
    }
    void update_tooltip() override
    {
        if (g_log)
            *g_log << m_name + u(" tooltip");
    }
    void on_reset() override
    {
        if (g_log)
            *g_log << m_name + u(" reset");
    }

private:
    QString m_name;
};

// A descriptor loop whose caption counts its rows.
class loop_row : public txdvb_item_xdesc_parent
{
public:
    using txdvb_item_xdesc_parent::txdvb_item_xdesc_parent;
    void update_caption() override
    {
        set_text_silently(caption_column, tcolor_delg::cat_root_caption(childCount()));
    }
};

// The output tree's descriptor row, as far as detail rows see it.
class holder_row : public ttreewidget_item, public txdvb_descriptor_holder
{
public:
    // Takes ownership of d and deletes it in the destructor, so callers hand it over with
    // release().
    explicit holder_row(txdvb_desc* d) : ttreewidget_item(DescriptorType), m_desc(d) {}
    ~holder_row() override { delete m_desc; }
    // A detail row reaches the descriptor through this interface, since this parent is not a
    // txdvb_item_xdesc.
    txdvb_desc* held_descriptor() const override { return m_desc; }

private:
    txdvb_desc* m_desc;
};

// Builds a descriptor from hex laid out as tag, length, payload. The length byte is skipped, and
// the payload is everything after it: "090401000100" is 6 bytes, so tag 0x09 gets the 4 bytes 01
// 00 01 00. At least two bytes are needed. The class is picked by tag, so 0x09 depends on the
// registration in initTestCase.
std::unique_ptr<txdvb_desc> make_desc(const QByteArray& hex, int context = 0, int output_flag = 1,
                                      txdvb_pid_ref ref = {})
{
    const QByteArray raw = QByteArray::fromHex(hex);
    std::unique_ptr<txdvb_desc> d(txdvb_desc_create(uint8_t(raw[0])));
    d->set_payload(reinterpret_cast<const uint8_t*>(raw.constData()) + 2, int(raw.size()) - 2, true);
    d->set_context(context);
    d->set_output_flag(output_flag);
    d->set_pid_ref(ref);
    return d;
}

// Builds a service-model record from the same hex layout as make_desc. The defaults, input -1 and
// PID 8191, mean that no source is known. The caller owns the result and frees it with
// svc_desc_free, or appends it to a list that is freed as a whole.
svc_desc* record(const QByteArray& hex, int in = -1, uint16_t ipid = 8191)
{
    const QByteArray raw = QByteArray::fromHex(hex);
    svc_desc* r = nullptr;
    if (svc_desc_new(uint8_t(raw[0]), uint32_t(raw.size() - 2), &r) != 0)
        return nullptr;
    // The record was allocated for exactly this many bytes: total size less the tag and length
    // bytes.
    std::memcpy(r->data, raw.constData() + 2, size_t(raw.size() - 2));
    r->in = in;
    r->ipid = ipid;
    return r;
}

// Frees the whole record list at scope exit. QCOMPARE and QVERIFY return from the slot when they
// fail, so a plain call at the end would be skipped.
struct ListGuard
{
    clist_item* list = nullptr;
    ~ListGuard() { svc_descs_free(list); }
};

// Four inputs, this tree showing input 1, on the source side (output_side 0).
const txdvb_tree_context source_of_input1{4, 1, 0};

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row.
class TestTxdvbItems : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the other slots, which rely on tag 0x09 having a class, a description and one
    // detail row.
    void initTestCase()
    {
        txdvb_desc_type type;
        type.create = [] { return static_cast<txdvb_desc*>(new test_ca_desc); };
        type.description = [] { return u("Conditional access"); };
        QVERIFY(txdvb_desc_register(0x09, type));
        txdvb_desc_editor_type widgets;
        // No editor is opened in these tests, so the factory may return null.
        widgets.create_editor = [](int, int, int, txdvb_item*) {
            return static_cast<txdvb_desc_editor_widget*>(nullptr);
        };
        // Returns newly allocated rows on each call, because the descriptor row that receives them
        // becomes their parent and owner. They are given the tree context of that row.
        widgets.detail_items = [](const txdvb_desc&, const txdvb_tree_context& c) {
            return QList<txdvb_item*>{new test_ca_detail(&c)};
        };
        QVERIFY(txdvb_desc_editor_register(0x09, widgets));
        dvb_cp_create_all();
    }

    void cleanupTestCase() { dvb_cp_free_all(); }

    void item_types()
    {
        // The order matters: the list is compared with ascending numbers, so txdvb_type_xdesc must
        // be 1001, its detail row 1002, and so on.
        const int types[] = {txdvb_type_xdesc, txdvb_type_xdesc_detail, txdvb_type_sdt,
                             txdvb_type_program, txdvb_type_nit_actual, txdvb_type_nit_other,
                             txdvb_type_table10_parent, txdvb_type_nit_network_id,
                             txdvb_type_nit_root_desc, txdvb_type_nit_root_transponders,
                             txdvb_type_nit_transponder, txdvb_type_nit_transponder_org_nw_id,
                             txdvb_type_nit_transponder_root_desc, txdvb_type_root_cat,
                             txdvb_type_root_tot};
        QList<int> got(std::begin(types), std::end(types));
        QList<int> want;
        // 1001 to 1016 without 1013 makes 15 values, one for each type in the list. Type 12 in the
        // list is therefore 1012 and type 13 is 1014.
        for (int t = 1001; t <= 1016; ++t)
            if (t != 1013)
                want << t;
        QCOMPARE(got, want);
        probe_row nit(u("n"));
        QVERIFY(!nit.is_nit_actual());
        loop_row actual(txdvb_type_nit_actual, 8, nullptr);
        QVERIFY(actual.is_nit_actual());
    }

    void context_and_defaults()
    {
        // Without a context a row behaves as input 0 of a single-input source tree, and -1 marks a
        // bitrate that has not been measured.
        probe_row plain(u("p"));
        QCOMPARE(plain.tree_context()->input_count, 1);
        QCOMPARE(plain.tree_context()->input_index, 0);
        QCOMPARE(plain.tree_context()->output_side, 0);
        QCOMPARE(plain.average_bitrate, -1);
        QCOMPARE(plain.maximum_bitrate, -1);
        loop_row loop(txdvb_type_root_cat, 4, &source_of_input1);
        auto ca = make_desc("090401000100");
        // create() already builds the detail rows, so the context has to travel from the loop to
        // the descriptor row and on to its detail row. Input count 4 and index 1 are checked at
        // both levels.
        loop.addChild(txdvb_item_xdesc::create(ca.get(), loop.tree_context()));
        auto* row = static_cast<txdvb_item*>(loop.child(0));
        QCOMPARE(row->tree_context()->input_count, 4);
        QCOMPARE(row->input_index(), 1);
        auto* detail = static_cast<txdvb_item*>(row->child(0));
        QCOMPARE(detail->type(), int(txdvb_type_xdesc_detail));
        QCOMPARE(detail->tree_context()->input_count, 4);
        QCOMPARE(detail->tree_context()->input_index, 1);
    }

    // The tree is root with children a and b, and a1 below a. Children-first order therefore gives
    // a1, a, b, root in each recursive operation.
    void subtree_order()
    {
        QStringList log;
        g_log = &log;
        probe_row root(u("root"));
        auto* a = new probe_row(u("a"));
        auto* a1 = new probe_row(u("a1"));
        auto* b = new probe_row(u("b"));
        a->addChild(a1);
        root.addChild(a);
        root.addChild(b);
        // Only a1 has bitrates, so it is the one row whose log entry can show text between the
        // brackets.
        a1->average_bitrate = 1500000;
        a1->maximum_bitrate = 2000000;
        // A caption update alone does not write the bitrate column: a1 still logs empty brackets
        // although its values are set.
        ttreewidget_item_update_captions(&root, true);
        QCOMPARE(log, QStringList({u("a1 caption 0 []"), u("a caption 1 []"), u("b caption 0 []"),
                                   u("root caption 2 []")}));
        log.clear();
        // For each row the refresh writes the bitrate text, then the caption, then the tooltip,
        // and finishes a row before it moves on to the next.
        ttreewidget_item_refresh(&root, true, true);
        const QString rate = tcolor_delg::bitrate_pair_text(1500000, 2000000);
        QCOMPARE(log, QStringList({u("a1 caption 0 [%1]").arg(rate), u("a1 tooltip"),
                                   u("a caption 1 []"), u("a tooltip"), u("b caption 0 []"),
                                   u("b tooltip"), u("root caption 2 []"), u("root tooltip")}));
        log.clear();
        // With both flags false only the root is visited, but its caption and its tooltip are
        // still rebuilt.
        ttreewidget_item_refresh(&root, false, false);
        QCOMPARE(log, QStringList({u("root caption 2 []"), u("root tooltip")}));
        log.clear();
        // a childless row: only itself
        ttreewidget_item_update_captions(b, true);
        QCOMPARE(log, QStringList({u("b caption 0 []")}));
        log.clear();
        // on_reset is called for each row, children first, and no caption or tooltip entry may
        // appear in the log.
        ttreewidget_item_reset_bitrates(&root, true);
        QCOMPARE(log, QStringList({u("a1 reset"), u("a reset"), u("b reset"), u("root reset")}));
        QCOMPARE(a1->average_bitrate, -1);
        QCOMPARE(a1->maximum_bitrate, -1);
        // resetting only clears bitrates: captions stay
        QCOMPARE(a->text(0), u("a (1)"));
        // The list is local to this slot, and later slots create probe rows too; they must not log
        // into a list that has gone.
        g_log = nullptr;
    }

    void bitrate_texts_data()
    {
        QTest::addColumn<int>("average");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("text");
        // A text needs both values: if either one is -1, the column becomes empty.
        QTest::newRow("none") << -1 << -1 << QString();
        QTest::newRow("average missing") << -1 << 500 << QString();
        QTest::newRow("maximum missing") << 500 << -1 << QString();
        // Units are decimal: 1500 / 1000 gives 1.50 Kbps and 1500000 / 1000000 gives 1.50 Mbps.
        // The larger unit is marked bold.
        QTest::newRow("kbit") << 1500 << 2500 << u("1.50/2.50 Kbps");
        QTest::newRow("mbit") << 1500000 << 2000000 << u("1.50/2.00 <b>Mbps</b>");
    }

    void bitrate_texts()
    {
        QFETCH(int, average);
        QFETCH(int, maximum);
        QFETCH(QString, text);
        probe_row row(u("r"));
        // The old text proves that missing values actively empty the column and do not just leave
        // it untouched.
        row.setText(1, u("old"));
        row.average_bitrate = average;
        row.maximum_bitrate = maximum;
        ttreewidget_item_show_bitrates(&row, true);
        QCOMPARE(row.text(1), text);
        // The last argument decides about the text. With false only the numbers go back to -1 and
        // the column keeps what it showed; with true the column is emptied as well.
        ttreewidget_item_clear_bitrates(&row, true, false);
        QCOMPARE(row.average_bitrate, -1);
        QCOMPARE(row.text(1), text);
        ttreewidget_item_clear_bitrates(&row, true, true);
        QCOMPARE(row.text(1), QString());
    }

    // Every write is silent: the tree reports no change.
    void writes_are_silent()
    {
        // itemChanged is emitted by the tree that holds the row, so a row outside a tree could not
        // show whether a write is silent.
        QTreeWidget tree;
        tree.setColumnCount(2);
        auto* loop = new loop_row(txdvb_type_root_cat, 4, &source_of_input1);
        tree.addTopLevelItem(loop);
        auto ca = make_desc("090401000100", 4, 0);
        auto* row = txdvb_item_xdesc::create(ca.get(), loop->tree_context());
        loop->addChild(row);
        row->average_bitrate = 2000;
        row->maximum_bitrate = 3000;
        // The spy is attached after the rows are in place, so only the writes below are counted.
        QSignalSpy spy(&tree, &QTreeWidget::itemChanged);
        ttreewidget_item_refresh(row, true, true);
        ttreewidget_item_show_bitrates(row, true);
        ttreewidget_item_clear_bitrates(row, true, true);
        // Replacing the descriptor replaces the detail rows too, and this must be as quiet as the
        // text updates.
        row->set_desc(ca.get());
        ttreewidget_item_refresh(row, true, true);
        QCOMPARE(spy.count(), 0);
        // The texts must be there: a count of zero would also come from calls that wrote nothing.
        QVERIFY(!row->text(0).isEmpty());
        QVERIFY(!row->toolTip(0).isEmpty());
        QVERIFY(!row->child(0)->text(0).isEmpty());
        // Whatever keeps the writes quiet must be undone afterwards, or the tree would stay mute
        // for later edits by the user.
        QVERIFY(!tree.signalsBlocked());
    }

    void find_desc()
    {
        // The descriptor rows sit two levels below the row that is searched, so the search has to
        // go through the loop row.
        probe_row programme(u("prog"));
        auto* sdt = new loop_row(txdvb_type_sdt, 16, nullptr);
        programme.addChild(sdt);
        auto service = make_desc("48060104505256310143", 16);
        // The temporary descriptor is destroyed at the end of this statement, so the row must not
        // go on using that object.
        sdt->addChild(txdvb_item_xdesc::create(make_desc("4D00").get(), nullptr));
        sdt->addChild(txdvb_item_xdesc::create(service.get(), nullptr));
        sdt->addChild(new txdvb_item_xdesc(nullptr));  // holds nothing, never matches
        // 0x4D has no registered class: found only without the flag
        QVERIFY(!programme.find_desc(0x4D, true));
        QVERIFY(programme.find_desc(0x4D, false));
        QCOMPARE(programme.find_desc_item(0x48, true), sdt->child(1));
        txdvb_desc* found = programme.find_desc(0x48, false);
        QVERIFY(found);
        QCOMPARE(found->payload_bytes(), service->payload_bytes());
        QCOMPARE(programme.find_desc_item(0x48, false), sdt->child(1));
        QVERIFY(!programme.find_desc(0x4E, false));
        // a descriptor row is tested itself first; a registered CA with the flag is found
        auto* ca = txdvb_item_xdesc::create(make_desc("090401000100").get(), nullptr);
        sdt->addChild(ca);
        QCOMPARE(ca->find_desc_item(0x09, true), ca);
        QCOMPARE(programme.find_desc_item(0x09, true), ca);
    }

    // Looks upwards for the enclosing descriptor row. The row itself does not count, and a parent
    // of another kind, or no parent at all, gives null.
    void owning_desc_item()
    {
        auto* outer = new txdvb_item_xdesc(nullptr);
        probe_row top(u("t"));
        top.addChild(outer);
        auto* inner = new txdvb_item_xdesc(nullptr);
        outer->addChild(inner);
        QCOMPARE(inner->owning_desc_item(), outer);
        QVERIFY(!outer->owning_desc_item());
        QVERIFY(!top.owning_desc_item());
    }

    void expanded_row_keeps_state()
    {
        // The expanded state of an item lives in the tree view, so setExpanded has no effect on a
        // row outside a tree.
        QTreeWidget tree;
        auto* row = txdvb_item_xdesc::create(make_desc("090401000100").get(), nullptr);
        tree.addTopLevelItem(row);
        QCOMPARE(row->childCount(), 1);
        row->setExpanded(true);
        // Setting a descriptor removes the old detail rows and adds new ones. Without its children
        // a row loses its expanded state, so set_desc has to restore it.
        row->set_desc(make_desc("090402000200").get());
        QCOMPARE(row->childCount(), 1);
        QVERIFY(row->isExpanded());
        // 0x4D has no detail rows registered, so the old CA detail row must go and nothing takes
        // its place.
        row->set_desc(make_desc("4D020102").get());
        QCOMPARE(row->childCount(), 0);
        // a collapsed row stays collapsed
        auto* other = txdvb_item_xdesc::create(make_desc("090401000100").get(), nullptr);
        tree.addTopLevelItem(other);
        other->set_desc(make_desc("090402000200").get());
        QCOMPARE(other->childCount(), 1);
        QVERIFY(!other->isExpanded());
    }

    void desc_context_kept()
    {
        auto* row = txdvb_item_xdesc::create(make_desc("4D00", 16).get(), nullptr);
        std::unique_ptr<txdvb_item_xdesc> owner(row);
        QCOMPARE(row->descriptor()->context(), 16);
        // The context belongs to the position of the row in the tree. The new descriptor arrives
        // with 4 but takes over the 16 of the row; only set_desc_context changes it.
        row->set_desc(make_desc("4E00", 4).get());
        QCOMPARE(row->descriptor()->context(), 16);
        QCOMPARE(row->descriptor()->tag(), uint8_t(0x4E));
        row->set_desc_context(8);
        QCOMPARE(row->descriptor()->context(), 8);
        row->set_desc_output_flag(0);
        QCOMPARE(row->descriptor()->output_flag(), 0);
        // A row without a descriptor accepts these calls and simply shows an empty caption.
        txdvb_item_xdesc empty(nullptr);
        empty.set_desc_context(8);
        empty.update_caption();
        QCOMPARE(empty.text(0), QString());
    }

    void record_input_by_side_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("input");
        // The record says input 3 in both cases. A source tree shows one input, so its index 1
        // wins; the output side mixes inputs and keeps the 3 of the record.
        QTest::newRow("source tree of input 1") << 0 << 1;
        QTest::newRow("output side") << 1 << 3;
    }

    void record_input_by_side()
    {
        QFETCH(int, side);
        QFETCH(int, input);
        const txdvb_tree_context ctx{4, 1, side};
        std::unique_ptr<svc_desc, int (*)(svc_desc*)> r(record("4D03010203", 3, 0x40), svc_desc_free);
        std::unique_ptr<txdvb_item_xdesc> row(txdvb_item_xdesc::create_from_record(r.get(), 16, &ctx));
        QVERIFY(row);
        QCOMPARE(row->descriptor()->pid_ref().input_index, input);
        QCOMPARE(row->descriptor()->pid_ref().pid, uint16_t(0x40));
        QCOMPARE(row->descriptor()->context(), 16);
        // The output flag of the new descriptor is taken from the side of the tree.
        QCOMPARE(row->descriptor()->output_flag(), side);
        row->update_caption();
        QCOMPARE(row->text(0), tcolor_delg::descriptor_caption(row->descriptor(), true, false, false));
        // and back into a record
        std::unique_ptr<svc_desc, int (*)(svc_desc*)> back(txdvb_item::desc_record(row.get()), svc_desc_free);
        QVERIFY(back);
        QCOMPARE(back->tag, uint8_t(0x4D));
        QCOMPARE(back->length, uint8_t(3));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(back->data), 3), QByteArray::fromHex("010203"));
        // The input of the row is written back, not that of the first record: on the source side a
        // record that came in with 3 goes out with 1.
        QCOMPARE(back->in, input);
        QCOMPARE(back->ipid, uint16_t(0x40));
    }

    void ca_units_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QByteArray>("desc");
        QTest::addColumn<int>("ref_pid");
        QTest::addColumn<int>("ref_input");
        QTest::addColumn<bool>("unit");
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("pid");
        // On the source side the PID comes from the payload: the bytes E1 00 masked with 0x1FFF
        // give 0x100. FF FF gives 8191, which means no PID, and the two-byte payload of the third
        // row ends before the PID field.
        QTest::newRow("source CA PID") << 0 << QByteArray("09040B00E100") << 8191 << -1 << true << 1 << 0x100;
        QTest::newRow("source CA PID 8191") << 0 << QByteArray("09040B00FFFF") << 8191 << -1 << false << 0 << 0;
        QTest::newRow("source invalid") << 0 << QByteArray("09020B00") << 8191 << -1 << false << 0 << 0;
        // On the output side the reference of the descriptor counts, not its payload: the unit
        // gets 0x300 although the payload still says 0x100. With four inputs the reference must
        // lie in 0 to 3, so -1 and 4 give no unit.
        QTest::newRow("output reference") << 1 << QByteArray("09040B00E100") << 0x300 << 2 << true << 2 << 0x300;
        QTest::newRow("output input -1") << 1 << QByteArray("09040B00E100") << 0x300 << -1 << false << 0 << 0;
        QTest::newRow("output input = count") << 1 << QByteArray("09040B00E100") << 0x300 << 4 << false << 0 << 0;
        QTest::newRow("output no PID") << 1 << QByteArray("09040B00E100") << 8191 << 2 << false << 0 << 0;
        QTest::newRow("not CA") << 0 << QByteArray("4D040B00E100") << 8191 << -1 << false << 0 << 0;
        // Side 2 is neither source (0) nor output (1), so no unit is made even though the
        // reference is complete.
        QTest::newRow("other side") << 2 << QByteArray("09040B00E100") << 0x300 << 1 << false << 0 << 0;
    }

    void ca_units()
    {
        QFETCH(int, side);
        QFETCH(QByteArray, desc);
        QFETCH(int, ref_pid);
        QFETCH(int, ref_input);
        QFETCH(bool, unit);
        QFETCH(int, input);
        QFETCH(int, pid);
        const txdvb_tree_context ctx{4, 1, side};
        loop_row loop(txdvb_type_root_cat, 4, &ctx);
        auto d = make_desc(desc, 4, side, {uint16_t(ref_pid), ref_input});
        auto* row = txdvb_item_xdesc::create(d.get(), loop.tree_context());
        loop.addChild(row);
        // a stale entry goes
        Baudrates::BaudUnitsMap units;
        // The map is filled afresh by each call. If this entry survived, the sizes below would be
        // 2 and 1, not 1 and 0.
        units.insert(nullptr, Baudrates::BaudUnit());
        txdvb_item_ca_pid_unit(row, units);
        QCOMPARE(units.size(), unit ? 1 : 0);
        if (unit) {
            // The unit hangs on the detail row, not on the CA row, because that is where the
            // bitrate will be shown.
            QCOMPARE(units.firstKey(), row->child(0));
            const Baudrates::BaudUnit& got = units.first();
            QCOMPARE(got.item, row->child(0));
            QCOMPARE(int(got.ids.size()), 1);
            QCOMPARE(got.ids.begin()->input, uint32_t(input));
            QCOMPARE(got.ids.begin()->kind, 0u);
            QCOMPARE(got.ids.begin()->pid, uint16_t(pid));
        }
        Baudrates::BaudUnitsMap collected;
        // Collecting from the loop must reach the CA row below it and arrive at the same number of
        // units.
        loop.collect_pids(collected);
        QCOMPARE(collected.size(), unit ? 1 : 0);
    }

    void ca_unit_needs_detail_row()
    {
        // a CA row without its detail row has nowhere to put the unit
        txdvb_item_xdesc row(&source_of_input1);
        auto d = make_desc("09040B00E100");
        row.set_desc(d.get());
        // The same payload yields a unit for PID 0x100 in ca_units, so the missing child is the
        // only reason for the empty map here.
        row.delete_children();
        Baudrates::BaudUnitsMap units;
        txdvb_item_ca_pid_unit(&row, units);
        QVERIFY(units.isEmpty());
    }

    void loops_from_records()
    {
        ListGuard g;
        for (const char* hex : {"4D0101", "090401000100", "4E00", "5F0400000001"})
            QCOMPARE(svc_list_append(&g.list, record(hex)), 0);
        loop_row loop(txdvb_type_nit_root_desc, 8, &source_of_input1);
        // Filling the loop replaces its children: four records must give four rows, not five.
        loop.addChild(new probe_row(u("old")));
        loop.add_desc_items(g.list);
        QCOMPARE(loop.childCount(), 4);
        QCOMPARE(loop.child(1)->childCount(), 1);  // the CA detail row
        // The records carry no context; each new descriptor takes the 8 of its loop.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(txdvb_item_descriptor(loop.child(i))->context(), 8);
        QSet<uint16_t> pids;
        // Only the CA row contributes: its payload 01 00 01 00 has the PID in the last two bytes,
        // 0x0100.
        loop.add_desc_pids(pids);
        QCOMPARE(pids, QSet<uint16_t>({0x100}));
        // A detail row stands for the descriptor of its parent, while a loop row or a null item
        // has none.
        QCOMPARE(txdvb_item_descriptor(loop.child(1)->child(0)), txdvb_item_descriptor(loop.child(1)));
        QVERIFY(!txdvb_item_descriptor(&loop));
        QVERIFY(!txdvb_item_descriptor(nullptr));

        // a third entry of another kind ends the list there
        svc_desc* third = svc_item_desc(clist_next(clist_next(g.list)));
        // The magic value marks an entry as a descriptor. With it cleared, reading stops at the
        // third entry, and the fourth is not reached although it is intact.
        third->magic = 0;
        loop.add_desc_items(g.list);
        QCOMPARE(loop.childCount(), 2);
        // Restored so that the guard frees the list in the state in which it was built.
        third->magic = SVC_DESC_MAGIC;

        // back into records, in row order, other children skipped
        loop.addChild(new probe_row(u("not a descriptor")));
        clist_item* back = txdvb_item::desc_list_record(&loop);
        ListGuard gb{back};
        QCOMPARE(clist_count(back), 2);
        QCOMPARE(svc_item_desc(back)->tag, uint8_t(0x4D));
        QCOMPARE(svc_item_desc(clist_next(back))->tag, uint8_t(0x09));
        // The record was appended with input -1. The row took input 1 from the source tree, and
        // that is what goes back.
        QCOMPARE(svc_item_desc(clist_next(back))->in, 1);

        loop_row empty(txdvb_type_root_tot, 32, nullptr);
        // An empty loop gives a null list, and a null list in turn gives an empty loop, so "no
        // descriptors" survives the round trip.
        QVERIFY(!txdvb_item::desc_list_record(&empty));
        empty.add_desc_items(nullptr);
        QCOMPARE(empty.childCount(), 0);
    }

    void tooltips()
    {
        std::unique_ptr<txdvb_item_xdesc> ca(txdvb_item_xdesc::create(make_desc("090401000100", 4).get(), nullptr));
        // create() fills in the tooltip by itself. It is the title kept on one line, followed by
        // the registered description as a paragraph.
        QCOMPARE(ca->toolTip(0), u("<nobr>%1</nobr>%2").arg(tcolor_delg::descriptor_title(0x09, 4, true, true, true),
                                                           txdvb_desc_description(0x09)));
        QCOMPARE(txdvb_desc_description(0x09), u("<p align=\"left\">Conditional access</p>"));
        std::unique_ptr<txdvb_item_xdesc> other(txdvb_item_xdesc::create(make_desc("4D00").get(), nullptr));
        // An unregistered tag has no description, and the update must then clear the old tooltip,
        // not keep it.
        other->setToolTip(0, u("stale"));
        other->update_tooltip();
        QCOMPARE(other->toolTip(0), QString());
    }

    void detail_descriptor_lookup()
    {
        // under a descriptor row
        std::unique_ptr<txdvb_item_xdesc> ca(txdvb_item_xdesc::create(make_desc("090401000100").get(), nullptr));
        auto* detail = static_cast<txdvb_item_xdesc_detail*>(ca->child(0));
        QCOMPARE(detail->descriptor(), ca->descriptor());
        QCOMPARE(detail->detail_tag(), uint8_t(0x09));
        QCOMPARE(detail->detail_kind(), 1);
        // under the output tree's descriptor row
        holder_row holder(make_desc("090401000200").release());
        auto* d2 = new test_ca_detail(nullptr);
        holder.addChild(d2);
        QCOMPARE(d2->descriptor(), holder.held_descriptor());
        // another tag, or an unregistered type, shows nothing
        holder_row wrong(make_desc("4D00").release());
        auto* d3 = new test_ca_detail(nullptr);
        wrong.addChild(d3);
        QVERIFY(!d3->descriptor());
        // A detail row without a parent has nowhere to look, so descriptor() returns null.
        test_ca_detail orphan(nullptr);
        QVERIFY(!orphan.descriptor());
    }

    // ffmpeg writes a stream with one service; the rows of its SDT loop match what tshark
    // decodes from the same file.
    void sdt_loop_of_a_real_stream()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u("chan.ts"));
        bool ok = false;
        // A short sine tone encoded as MP2 is enough, since only the service tables matter. Both
        // names are set so that they can be checked at the end. The tool must be installed.
        TestSupport::runTool(u("ffmpeg"),
                             {u("-loglevel"), u("error"), u("-y"), u("-f"), u("lavfi"), u("-i"),
                              u("sine=frequency=440:sample_rate=8000"), u("-t"), u("0.3"),
                              u("-c:a"), u("mp2"), u("-metadata"), u("service_name=Chan"),
                              u("-metadata"), u("service_provider=Prov"), u("-f"), u("mpegts"), file},
                             &ok);
        QVERIFY(ok);
        // the first SDT packet: its section after the pointer field, as hex
        const QByteArray hex = TestSupport::runPython(
            u("import sys\n"
              "data = open(sys.argv[1], 'rb').read()\n"
              "for i in range(0, len(data) - 187, 188):\n"
              "    p = data[i:i + 188]\n"
              "    pid = ((p[1] & 0x1F) << 8) | p[2]\n"
              "    if p[0] == 0x47 and pid == 0x11 and p[1] & 0x40:\n"
              "        off = 4 + (1 + p[4] if p[3] & 0x20 else 0)\n"
              "        off += 1 + p[off]\n"
              "        length = ((p[off + 1] & 0x0F) << 8 | p[off + 2]) + 3\n"
              "        print(p[off:off + length].hex())\n"
              "        break\n"),
            {}, &ok, {file});
        QVERIFY(ok);
        const QByteArray section = QByteArray::fromHex(hex.trimmed());
        // If no SDT packet was found, the script prints nothing and the slot stops here, before
        // anything is parsed.
        QVERIFY(section.size() > 12);
        svc_list* list = svc_list_new(0, 0, nullptr);
        QVERIFY(list);
        std::unique_ptr<svc_list, int (*)(svc_list*)> guard(list, svc_list_free);
        QCOMPARE(svc_sdt_read(list, reinterpret_cast<const uint8_t*>(section.constData()), size_t(section.size())), 0);
        // ffmpeg writes a single service here, so the first list entry is the one to compare.
        const svc_service* service = svc_item_service(list->services);
        QVERIFY(service);

        loop_row loop(txdvb_type_sdt, 16, nullptr);
        loop.add_desc_items(service->sdt_descs);

        // tshark prints one line per packet, with tabs between the four requested fields and
        // commas between repeated values of one field.
        const QByteArray fields = TestSupport::runTool(
            u("tshark"),
            {u("-o"), u("mpeg_sect.verify_crc:TRUE"), u("-r"), file, u("-T"), u("fields"),
             u("-e"), u("mpeg_descr.tag"), u("-e"), u("mpeg_descr.len"), u("-e"),
             u("mpeg_descr.svc.svc_name"), u("-e"), u("mpeg_descr.svc.provider_name")},
            &ok);
        QVERIFY(ok);
        QStringList columns;
        for (const QByteArray& line : fields.split('\n')) {
            const QStringList c = QString::fromUtf8(line).split(QLatin1Char('\t'));
            // Packets without a service descriptor leave the third column empty; the first line
            // with a service name belongs to the SDT.
            if (c.size() == 4 && !c[2].isEmpty()) {
                columns = c;
                break;
            }
        }
        QVERIFY2(!columns.isEmpty(), fields.constData());
        const QStringList tags = columns[0].split(QLatin1Char(','));
        const QStringList lengths = columns[1].split(QLatin1Char(','));
        QCOMPARE(loop.childCount(), tags.size());
        for (int i = 0; i < loop.childCount(); ++i) {
            const txdvb_desc* d = txdvb_item_descriptor(loop.child(i));
            QVERIFY(d);
            bool okTag = false;
            // Base 0 accepts both decimal and 0x-prefixed numbers, so the test does not depend on
            // how tshark prints the tag. A failed conversion gives 0, hence the separate check of
            // okTag.
            QCOMPARE(int(d->tag()), tags[i].toInt(&okTag, 0));
            QVERIFY(okTag);
            // The length field does not count the tag byte and itself, so the total is 2 more than
            // the value tshark reports.
            QCOMPARE(d->total_length(), lengths[i].toInt() + 2);
            auto* row = static_cast<txdvb_item_xdesc*>(loop.child(i));
            row->update_caption();
            QVERIFY(row->text(0).endsWith(u("(%1 bytes)").arg(d->total_length())));
        }
        const txdvb_desc* svc = loop.find_desc(0x48, false);
        QVERIFY(svc);
        uint8_t type = 0;
        QString name;
        QString provider;
        // service_strings gives decoded text and parse_service below gives the raw bytes. For
        // plain ASCII names both must read the same.
        QVERIFY(svc->service_strings(&type, &name, &provider));
        QCOMPARE(name, columns[2]);
        QCOMPARE(provider, columns[3]);
        QCOMPARE(name, u("Chan"));
        QByteArray nameBytes;
        QByteArray providerBytes;
        QVERIFY(svc->parse_service(&type, &nameBytes, &providerBytes));
        QCOMPARE(nameBytes, QByteArray("Chan"));
        QCOMPARE(providerBytes, QByteArray("Prov"));
        // the service descriptor shows no detail rows
        QCOMPARE(loop.find_desc_item(0x48, false)->childCount(), 0);
    }
};

// QTEST_MAIN supplies main() with the application object that the widgets need. The moc output is
// included below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestTxdvbItems)
#include "test_txdvb_items.moc"
