// SI table rows: the CAT and TOT with their descriptors, the NITs with network_id, network
// descriptors and transponders, the PID 0x10 group and the version rule of exported tables;
// built from service-model records and turned back into them, with their bitrate units. A NIT
// and a CAT made by Python go in as sections and come back out, decoded by Python again.
#include <QtTest>

#include <QTextDocument>

#include <memory>

#include "core/service/svc_model.h"
#include "core/service/svc_sections.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/widgets/items/txdvb_item_root_cat.h"
#include "dvb/widgets/items/txdvb_item_root_nit.h"
#include "dvb/widgets/tcolor_delg.h"
#include "dvb/text/dvb_text.h"
#include "support/pyrun.h"
#include "support/svc_fixtures.h"

namespace {

// Decodes the literals as UTF-8 whatever the build's default conversion is.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Binds the C free function into the type, so a record can be guarded by naming its pointer alone.
// A plain unique_ptr with a function-pointer deleter would need the function at each construction.
// Null is never passed to the free function.
template <typename T, int (*F)(T*)>
struct record_ptr : std::unique_ptr<T, int (*)(T*)>
{
    explicit record_ptr(T* p = nullptr) : std::unique_ptr<T, int (*)(T*)>(p, F) {}
};
using list_ptr = record_ptr<svc_list, svc_list_free>;
using cat_ptr = record_ptr<svc_cat, svc_cat_free>;
using nit_ptr = record_ptr<svc_nit, svc_nit_free>;
using tot_ptr = record_ptr<svc_tot, svc_tot_free>;
using sections_ptr = record_ptr<svc_sections, svc_sections_free>;

struct transports_guard
{
    clist_item* list = nullptr;
    ~transports_guard() { svc_transports_free(list); }
};

// Returns a record that the caller owns until it is put into a NIT's list. With no descriptors
// given, the loop is made from an empty list.
svc_transport* transport(uint16_t ts, uint16_t onid, std::initializer_list<const char*> descs = {})
{
    svc_transport* t = svc_transport_new();
    t->ts_id = ts;
    t->org_net_id = onid;
    t->descs = SvcFixtures::descs(descs);
    return t;
}

// The transports are appended in the order given and belong to the NIT from then on, so callers
// pass fresh records and guard only the result.
svc_nit* nit(uint8_t version, uint16_t network_id, std::initializer_list<const char*> descs,
             std::initializer_list<svc_transport*> transports)
{
    svc_nit* n = svc_nit_new();
    n->nit_vn = version;
    n->net_id = network_id;
    n->descs = SvcFixtures::descs(descs);
    for (svc_transport* t : transports)
        svc_list_append(&n->transports, t);
    return n;
}

// The version is stored as given, without limiting it to the five bits a section can hold.
svc_cat* cat(uint8_t version, std::initializer_list<const char*> descs)
{
    svc_cat* c = svc_cat_new();
    c->cat_vn = version;
    c->descs = SvcFixtures::descs(descs);
    return c;
}

// Gives the complete descriptor, tag and length included. A child row that holds no descriptor
// yields an empty array, which fails a comparison instead of crashing.
QByteArray desc_hex(const txdvb_item* row, int i)
{
    const txdvb_desc* d = txdvb_item_descriptor(row->child(i));
    return d ? QByteArray(reinterpret_cast<const char*>(d->raw_bytes()), d->total_length()).toHex()
             : QByteArray();
}

// Reads tag, length and payload as one run of bytes starting at the tag, hence 2 + length. Each
// descriptor is followed by a semicolon, the last one too, so a loop with just 4D00 prints as
// "4d00;".
QByteArray list_hex(const clist_item* descs)
{
    QByteArray out;
    for (const clist_item* it = descs; it; it = clist_next(it)) {
        const svc_desc* d = svc_item_desc(it);
        out += QByteArray(reinterpret_cast<const char*>(&d->tag), 2 + d->length).toHex() + ";";
    }
    return out;
}

// One unit per row; its ids as "input/pid".
QMap<QTreeWidgetItem*, QStringList> unit_keys(const Baudrates::BaudUnitsMap& units)
{
    // The signed cast makes the input of the output side print as -1, so a CAT there reads "-1/1".
    // Rows whose unit has no ids get no entry in the result.
    QMap<QTreeWidgetItem*, QStringList> out;
    for (auto it = units.begin(); it != units.end(); ++it)
        for (const Baudrates::BaudUnitId& id : it.value().ids)
            out[it.key()] << u("%1/%2").arg(int32_t(id.input)).arg(id.pid);
    return out;
}

// Escaped markup comes back as its characters while real tags disappear, so finding the raw name
// in the result shows that it was escaped.
QString plain_text(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

// Python: a section's fields, CRC checked (table_id, version, extension, loops as hex).
const char* kDecode =
    "import sys, struct, crcmod.predefined\n"
    "crc = crcmod.predefined.mkCrcFun('crc-32-mpeg')\n"
    "s = bytes.fromhex(sys.stdin.read().strip())\n"
    "length = (struct.unpack('>H', s[1:3])[0] & 0xFFF) + 3\n"
    "assert length == len(s), (length, len(s))\n"
    "assert crc(s) == 0, 'crc'\n"
    "tid, ext, vb = s[0], struct.unpack('>H', s[3:5])[0], s[5]\n"
    "out = ['%02x' % tid, str((vb >> 1) & 0x1F), '%d' % (vb & 1), '%04x' % ext]\n"
    "if tid == 0x01:\n"
    "    out.append(s[8:-4].hex())\n"
    "else:\n"
    "    n = struct.unpack('>H', s[8:10])[0] & 0xFFF\n"
    "    out.append(s[10:10 + n].hex())\n"
    "    p = 10 + n\n"
    "    total = struct.unpack('>H', s[p:p + 2])[0] & 0xFFF\n"
    "    p += 2\n"
    "    end = p + total\n"
    "    while p < end:\n"
    "        ts, on, dl = struct.unpack('>HHH', s[p:p + 6])\n"
    "        dl &= 0xFFF\n"
    "        out.append('%04x/%04x/%s' % (ts, on, s[p + 6:p + 6 + dl].hex()))\n"
    "        p += 6 + dl\n"
    "print(' '.join(out))\n";

// Python: a NIT section from EN 300 468 alone.
const char* kBuildNit =
    "import struct, crcmod.predefined\n"
    "crc = crcmod.predefined.mkCrcFun('crc-32-mpeg')\n"
    "net = bytes.fromhex('4005' + 'Net-1'.encode().hex())\n"
    "ts1 = bytes.fromhex('4103000101')\n"
    "tsl = struct.pack('>HHH', 0x0101, 0x0022, 0xF000 | len(ts1)) + ts1\n"
    "tsl += struct.pack('>HHH', 0x0102, 0x0023, 0xF000)\n"
    "body = struct.pack('>H', 0xF000 | len(net)) + net + struct.pack('>H', 0xF000 | len(tsl)) + tsl\n"
    "head = struct.pack('>BHHBBB', 0x40, 0xF000 | (5 + len(body) + 4), 0x1234, 0xC1 | (30 << 1), 0, 0)\n"
    "s = head + body\n"
    "print((s + struct.pack('>I', crc(s))).hex())\n";

}  // namespace

// Most tests follow one path: a service-model record is built, loaded into rows, checked and
// exported again. Two tests go on to binary sections and let Python check the bytes.
class TestSiTables : public QObject
{
    Q_OBJECT

private slots:
    // Runs before all tests; the counterpart in cleanupTestCase runs after the last row has gone.
    void initTestCase() { dvb_cp_create_all(); }
    void cleanupTestCase() { dvb_cp_free_all(); }

    // A version has five bits. The next version of 31 wraps to 0. A stored value above 31 is
    // exported as 0 whether or not the next one is asked for: 40 gives neither 41 nor 9, the low
    // five bits of 41.
    void cat_versions_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("next");
        QTest::addColumn<int>("exported");
        QTest::newRow("31 next wraps") << 31 << true << 0;
        QTest::newRow("31 current") << 31 << false << 31;
        QTest::newRow("40 next") << 40 << true << 0;
        QTest::newRow("40 current") << 40 << false << 0;
        QTest::newRow("30 next") << 30 << true << 31;
        QTest::newRow("0 next") << 0 << true << 1;
        QTest::newRow("255 current") << 255 << false << 0;
    }

    void cat_versions()
    {
        QFETCH(int, stored);
        QFETCH(bool, next);
        QFETCH(int, exported);
        txdvb_item_root_cat row(nullptr);
        row.set_version(uint8_t(stored));
        // True asks for the version after the stored one, false for the stored one itself.
        cat_ptr r(row.cat_record(next));
        QVERIFY(r);
        QCOMPARE(int(r->cat_vn), exported);
        QVERIFY(!r->descs);
        // Exporting must not move the row's own version, or every further export would count up
        // again.
        QCOMPARE(int(row.version()), stored);

        // the same rule for a NIT
        txdvb_item_root_nit n(nullptr, true, nullptr);
        n.set_version(uint8_t(stored));
        nit_ptr nr(n.nit_record(next));
        QCOMPARE(int(nr->nit_vn), exported);
        QCOMPARE(int(n.version()), stored);
    }

    // The record says input 3 while the tree belongs to input 2. A source tree puts its own input
    // in place of the record's; the output side keeps the record's, since its descriptors can come
    // from different inputs.
    void cat_from_list_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("in");  // the descriptor record's input
        QTest::addColumn<int>("want_in");
        QTest::newRow("source tree of input 2") << 0 << 3 << 2;
        QTest::newRow("output side") << 1 << 3 << 3;
    }

    void cat_from_list()
    {
        QFETCH(int, side);
        QFETCH(int, in);
        QFETCH(int, want_in);
        const txdvb_tree_context ctx{4, 2, side};
        list_ptr list(svc_list_new(0, 0, nullptr));
        list->cat = cat(7, {"09040B00E100", "4D00"});
        // The first descriptor gets an origin PID, 0x300, that differs from the 0x100 in its
        // payload, so the two cannot be confused.
        svc_item_desc(list->cat->descs)->in = in;
        svc_item_desc(list->cat->descs)->ipid = 0x300;
        std::unique_ptr<txdvb_item_root_cat> row(txdvb_item_root_cat::create(list.get(), &ctx));
        QVERIFY(row);
        QCOMPARE(row->type(), 1015);
        QCOMPARE(row->desc_context(), 4);
        QCOMPARE(int(row->version()), 7);
        QCOMPARE(row->childCount(), 2);
        const txdvb_desc* ca = txdvb_item_descriptor(row->child(0));
        QCOMPARE(ca->context(), 4);
        // The side of the tree is passed down to each descriptor, where it decides between the
        // origin and the payload PID; cat_units shows the effect.
        QCOMPARE(ca->output_flag(), side);
        QCOMPARE(ca->pid_ref().input_index, want_in);
        QCOMPARE(desc_hex(row.get(), 1), QByteArray("4d00"));
        row->update_caption();
        QCOMPARE(row->text(0), tcolor_delg::cat_root_caption(2));
        QVERIFY(row->toolTip(0).isEmpty());

        // The way back: bytes and order are unchanged, the input is the one the row settled on,
        // and the origin PID survives although it is not part of the descriptor bytes.
        cat_ptr back(row->cat_record(false));
        QCOMPARE(int(back->cat_vn), 7);
        QCOMPARE(list_hex(back->descs), QByteArray("09040b00e100;4d00;"));
        QCOMPARE(svc_item_desc(back->descs)->in, want_in);
        QCOMPARE(svc_item_desc(back->descs)->ipid, uint16_t(0x300));
    }

    // A list is refused when it is null, has no CAT, or when either the CAT or the list itself is
    // of the wrong kind. Each damaged magic is put back, so the next step and the final free see
    // proper records.
    void cat_refused()
    {
        QVERIFY(!txdvb_item_root_cat::create(nullptr, nullptr));
        list_ptr list(svc_list_new(0, 0, nullptr));
        QVERIFY(!txdvb_item_root_cat::create(list.get(), nullptr));
        list->cat = cat(3, {"4D00"});
        list->cat->magic = SVC_NIT_MAGIC;
        QVERIFY(!txdvb_item_root_cat::create(list.get(), nullptr));
        list->cat->magic = SVC_CAT_MAGIC;
        list->magic = SVC_CAT_MAGIC;
        QVERIFY(!txdvb_item_root_cat::create(list.get(), nullptr));
        list->magic = SVC_LIST_MAGIC;

        // a reload from a foreign record keeps the defaults
        txdvb_item_root_cat row(nullptr);
        // A good load comes first, so the row has something to lose when the foreign record
        // follows.
        row.load_table(list->cat);
        QCOMPARE(row.childCount(), 1);
        row.average_bitrate = row.maximum_bitrate = 100;
        svc_tot* tot = svc_tot_new();
        tot_ptr tg(tot);
        // The cast lets a TOT pass the compiler, so only the magic number can tell the kinds
        // apart. The row ends empty, with version 0 and bitrates of -1, instead of keeping the CAT
        // loaded before.
        row.load_table(reinterpret_cast<const svc_cat*>(tot));
        QCOMPARE(row.childCount(), 0);
        QCOMPARE(int(row.version()), 0);
        QCOMPARE(row.average_bitrate, -1);
        QCOMPARE(row.maximum_bitrate, -1);
    }

    void cat_reset()
    {
        list_ptr list(svc_list_new(0, 0, nullptr));
        list->cat = cat(9, {"4D00", "4D00"});
        std::unique_ptr<txdvb_item_root_cat> row(txdvb_item_root_cat::create(list.get(), nullptr));
        row->update_caption();
        QCOMPARE(row->text(0), tcolor_delg::cat_root_caption(2));
        row->average_bitrate = 10;
        // The reset has to clear the descriptors, the version and the bitrate together.
        ttreewidget_item_reset_bitrates(row.get(), true);
        QCOMPARE(row->childCount(), 0);
        QCOMPARE(int(row->version()), 0);
        // The caption already counts 0 although update_caption was not called again. A NIT row
        // behaves differently, as nit_reset_keeps_fixed_rows shows.
        QCOMPARE(row->text(0), tcolor_delg::cat_root_caption(0));
        QCOMPARE(row->average_bitrate, -1);
    }

    // On the output side the CAT has no single input and is counted under -1, whatever the index
    // says. A source tree uses its own index, 0 included.
    void cat_units_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("input");
        QTest::newRow("output side") << 1 << 0 << -1;
        QTest::newRow("source of input 2") << 0 << 2 << 2;
        QTest::newRow("source of input 0") << 0 << 0 << 0;
    }

    void cat_units()
    {
        QFETCH(int, side);
        QFETCH(int, index);
        QFETCH(int, input);
        const txdvb_tree_context ctx{4, index, side};
        list_ptr list(svc_list_new(0, 0, nullptr));
        list->cat = cat(1, {"09040B00E100"});
        // The origin is input 1, PID 0x400 (1024), against PID 0x100 (256) in the payload, so each
        // side of the tree gives a different key.
        svc_item_desc(list->cat->descs)->in = 1;
        svc_item_desc(list->cat->descs)->ipid = 0x400;
        std::unique_ptr<txdvb_item_root_cat> row(txdvb_item_root_cat::create(list.get(), &ctx));
        QCOMPARE(row->child(0)->childCount(), 1);
        Baudrates::BaudUnitsMap units;
        // The map is not empty when collection starts. Even so, exactly two rows with ids may
        // result: the CAT and the PID row of its CA descriptor.
        units.insert(nullptr, Baudrates::BaudUnit());
        row->collect_pids(units);
        const auto keys = unit_keys(units);
        QCOMPARE(keys.size(), 2);
        // The CAT itself travels on PID 1, hence the second half of the key.
        QCOMPARE(keys.value(row.get()), QStringList{u("%1/1").arg(input)});
        // the CA PID of the payload on the source side, the one it came from on the output side
        QCOMPARE(keys.value(row->child(0)->child(0)),
                 QStringList{side ? u("1/1024") : u("%1/256").arg(index)});
    }

    // Follows a TOT record into rows, out again and into bitrate units, then tries null and a
    // record of another kind.
    void tot_rows()
    {
        const txdvb_tree_context ctx{2, 1, 0};
        tot_ptr record(svc_tot_new());
        QCOMPARE(svc_tot_set_descs(record.get(), SvcFixtures::descs({"5803444555", "09040B00E100"})), 0);
        txdvb_item_root_tot row(record.get(), &ctx);
        QCOMPARE(row.type(), 1016);
        QCOMPARE(row.desc_context(), 32);
        QCOMPARE(row.childCount(), 2);
        QCOMPARE(txdvb_item_descriptor(row.child(0))->context(), 32);
        row.update_caption();
        QCOMPARE(row.text(0), tcolor_delg::tot_root_caption(2));
        tot_ptr back(row.desc_loop_record());
        QCOMPARE(list_hex(back->descs), QByteArray("5803444555;09040b00e100;"));
        Baudrates::BaudUnitsMap units;
        // Only the CA descriptor's PID is counted. Unlike the CAT, the TOT row adds no unit for
        // its own table, so the map has a single entry.
        row.collect_pids(units);
        QCOMPARE(unit_keys(units).value(row.child(1)->child(0)), QStringList{u("1/256")});
        QCOMPARE(units.size(), 1);

        // Loading null is allowed and clears the rows that were there.
        row.load_desc_loop(nullptr);
        QCOMPARE(row.childCount(), 0);
        record->magic = SVC_CAT_MAGIC;
        txdvb_item_root_tot foreign(record.get(), nullptr);
        QCOMPARE(foreign.childCount(), 0);
        record->magic = SVC_TOT_MAGIC;
        txdvb_item_root_tot none(nullptr, nullptr);
        QCOMPARE(none.childCount(), 0);
        // An empty row still exports a record, just one without descriptors, so callers need not
        // expect null here.
        tot_ptr empty(none.desc_loop_record());
        QVERIFY(empty);
        QVERIFY(!empty->descs);
    }

    // Type 1005 is the NIT of the actual network and 1006 that of another one. With both present,
    // the actual one comes first.
    void pid10_group_data()
    {
        QTest::addColumn<bool>("actual");
        QTest::addColumn<bool>("other");
        QTest::addColumn<QList<int>>("types");
        QTest::newRow("both") << true << true << QList<int>{1005, 1006};
        QTest::newRow("actual only") << true << false << QList<int>{1005};
        QTest::newRow("other only") << false << true << QList<int>{1006};
        QTest::newRow("neither") << false << false << QList<int>{};
    }

    void pid10_group()
    {
        QFETCH(bool, actual);
        QFETCH(bool, other);
        QFETCH(QList<int>, types);
        list_ptr list(svc_list_new(0, 0, nullptr));
        if (actual)
            list->nit_actual = nit(3, 0x11, {}, {transport(1, 2)});
        if (other)
            list->nit_other = nit(4, 0x22, {}, {transport(5, 6), transport(7, 8)});
        // Without any NIT there is nothing to group, and create returns null instead of an empty
        // row.
        std::unique_ptr<txdvb_item_table10_parent> group(txdvb_item_table10_parent::create(list.get(), nullptr));
        if (types.isEmpty()) {
            QVERIFY(!group);
            // The empty case ends here, because everything below uses the group.
            return;
        }
        QVERIFY(group);
        QCOMPARE(group->type(), 1007);
        QList<int> got;
        for (int i = 0; i < group->childCount(); ++i)
            got << group->child(i)->type();
        QCOMPARE(got, types);
        // A missing table gives null from both nit_root and nit_record. The guards below accept
        // that, so each record is checked before its fields are read.
        QCOMPARE(group->nit_root(true) != nullptr, actual);
        QCOMPARE(group->nit_root(false) != nullptr, other);
        nit_ptr a(group->nit_record(true));
        nit_ptr o(group->nit_record(false));
        QCOMPARE(a != nullptr, actual);
        QCOMPARE(o != nullptr, other);
        if (a)
            QCOMPARE(a->net_id, uint16_t(0x11));
        if (o) {
            QCOMPARE(o->net_id, uint16_t(0x22));
            QCOMPARE(int(o->nit_vn), 4);  // always the current version
            QCOMPARE(clist_count(o->transports), 2);
        }
        group->update_caption();
        QCOMPARE(group->text(0), tcolor_delg::pid10_tables_caption());
    }

    // A NIT of the wrong kind counts as absent, which leaves the group without tables and makes
    // create return null. A list of the wrong kind is refused even when its NIT is good.
    void pid10_refused()
    {
        QVERIFY(!txdvb_item_table10_parent::create(nullptr, nullptr));
        list_ptr list(svc_list_new(0, 0, nullptr));
        list->nit_other = nit(1, 1, {}, {});
        list->nit_other->magic = SVC_CAT_MAGIC;
        QVERIFY(!txdvb_item_table10_parent::create(list.get(), nullptr));
        list->nit_other->magic = SVC_NIT_MAGIC;
        list->magic = 0;
        QVERIFY(!txdvb_item_table10_parent::create(list.get(), nullptr));
        // Restored so that the guard frees a proper list.
        list->magic = SVC_LIST_MAGIC;
    }

    // Walks a complete NIT in both directions: the record into a tree with three fixed rows, then
    // that tree back into a record and into bitrate units.
    void nit_rows()
    {
        const txdvb_tree_context ctx{4, 3, 0};
        nit_ptr record(nit(12, 0x3344, {"4003414243", "09040B00E100"},
                           {transport(0x101, 0x22, {"4103000101"}), transport(0x102, 0x23),
                            transport(0x103, 0x24), transport(0x104, 0x25)}));
        // the third transport record is of another kind: the list ends there
        clist_item* third = clist_next(clist_next(record->transports));
        // Loading stops at the third record and does not skip it: the fourth is valid but must not
        // appear either, so two transponder rows are expected from four records.
        auto* t3 = static_cast<svc_transport*>(clist_item_data(third));
        t3->magic = SVC_NIT_MAGIC;
        txdvb_item_root_nit root(record.get(), false, &ctx);
        // The constructor has finished reading, so the true kind is put back before the record is
        // freed.
        t3->magic = SVC_TRANSPORT_MAGIC;
        QCOMPARE(root.type(), 1006);
        QVERIFY(!root.is_nit_actual());
        QCOMPARE(int(root.version()), 12);
        // These three rows always exist, in this order: network id, descriptors, transponders. Two
        // descriptors and two transponders sit below them and do not add to this count.
        QCOMPARE(root.childCount(), 3);
        QCOMPARE(root.child(0), root.network_id_item());
        QCOMPARE(root.child(1), root.desc_root());
        QCOMPARE(root.child(2), root.transponders_root());
        QCOMPARE(root.network_id_item()->type(), 1008);
        QCOMPARE(root.desc_root()->type(), 1009);
        QCOMPARE(root.transponders_root()->type(), 1010);
        QCOMPARE(root.network_id_item()->network_id(), uint16_t(0x3344));
        QCOMPARE(root.desc_root()->childCount(), 2);
        // Network and transponder descriptors share context 8, as the check on the transponder's
        // own loop further down shows.
        QCOMPARE(txdvb_item_descriptor(root.desc_root()->child(0))->context(), 8);
        QCOMPARE(txdvb_item_descriptor(root.desc_root()->child(0))->output_flag(), 0);
        QCOMPARE(root.transponders_root()->childCount(), 2);
        auto* tp = static_cast<txdvb_item_nit_transponder*>(root.transponders_root()->child(0));
        QCOMPARE(tp->type(), 1011);
        QCOMPARE(tp->transport_stream_id(), uint16_t(0x101));
        QCOMPARE(tp->org_nw_id_item()->type(), 1012);
        QCOMPARE(tp->org_nw_id_item()->original_network_id(), uint16_t(0x22));
        QCOMPARE(tp->desc_root()->type(), 1014);
        QCOMPARE(tp->desc_root()->desc_context(), 8);
        QCOMPARE(tp->desc_root()->childCount(), 1);
        // A transponder has two fixed rows of its own, the original network id and the descriptor
        // loop; its transport stream id is held without a child row.
        QCOMPARE(tp->childCount(), 2);
        QCOMPARE(tp->child(0), tp->org_nw_id_item());
        QCOMPARE(tp->child(1), tp->desc_root());

        // The second argument takes the update down the tree, so one call writes the captions of
        // all the levels checked below.
        ttreewidget_item_update_captions(&root, true);
        QCOMPARE(root.text(0), tcolor_delg::nit_root_caption(false, 2));
        QCOMPARE(root.network_id_item()->text(0), tcolor_delg::network_id_caption(0x3344));
        QCOMPARE(root.desc_root()->text(0), tcolor_delg::nit_desc_root_caption(2));
        QCOMPARE(root.transponders_root()->text(0), tcolor_delg::transponders_root_caption(2));
        QCOMPARE(tp->text(0), tcolor_delg::transponder_caption(0x101));
        QCOMPARE(tp->org_nw_id_item()->text(0), tcolor_delg::original_network_id_caption(0x22));
        QCOMPARE(tp->desc_root()->text(0), tcolor_delg::transponder_desc_root_caption(1));
        for (const QTreeWidgetItem* r : {static_cast<QTreeWidgetItem*>(&root), root.child(0), root.child(1),
                                         root.child(2), static_cast<QTreeWidgetItem*>(tp), tp->child(0), tp->child(1)})
            QVERIFY(r->toolTip(0).isEmpty());

        // back into a record, in row order
        nit_ptr back(root.nit_record(true));
        // The export asked for the next version, so the stored 12 becomes 13.
        QCOMPARE(int(back->nit_vn), 13);
        QCOMPARE(back->net_id, uint16_t(0x3344));
        QCOMPARE(list_hex(back->descs), QByteArray("4003414243;09040b00e100;"));
        // The record never named an input. The 3 comes from the tree context, as for any source
        // tree.
        QCOMPARE(svc_item_desc(back->descs)->in, 3);
        QCOMPARE(clist_count(back->transports), 2);
        const svc_transport* b1 = svc_item_transport(back->transports);
        const svc_transport* b2 = svc_item_transport(clist_next(back->transports));
        QCOMPARE(b1->ts_id, uint16_t(0x101));
        QCOMPARE(b1->org_net_id, uint16_t(0x22));
        QCOMPARE(list_hex(b1->descs), QByteArray("4103000101;"));
        QCOMPARE(b2->ts_id, uint16_t(0x102));
        QCOMPARE(b2->org_net_id, uint16_t(0x23));
        // A transponder without descriptor rows exports a null loop, not an empty list object.
        QVERIFY(!b2->descs);

        // CA units of the network loop and of every transponder
        auto* tp2 = static_cast<txdvb_item_nit_transponder*>(root.transponders_root()->child(1));
        // Adds a CA descriptor to the second transponder by hand, so units must be collected from
        // more than the first one.
        svc_desc* ca_record = SvcFixtures::desc("09040B00E200");
        std::unique_ptr<txdvb_desc> ca(txdvb_desc_from_si_record(ca_record));
        // The record is freed while the converted descriptor is still in use below, so the
        // conversion must not leave pointers into it.
        svc_desc_free(ca_record);
        // Loading would have set the context; for a descriptor added by hand it is set here to the
        // loop's value.
        ca->set_context(8);
        tp2->desc_root()->addChild(txdvb_item_xdesc::create(ca.get(), tp2->tree_context()));
        Baudrates::BaudUnitsMap units;
        root.collect_pids(units);
        const auto keys = unit_keys(units);
        // Only the two CA rows count. The NIT row adds nothing for its own PID, because that unit
        // belongs to the group row above it, as pid10_units shows.
        QCOMPARE(keys.size(), 2);
        QCOMPARE(keys.value(root.desc_root()->child(1)->child(0)), QStringList{u("3/256")});
        // The payload word E200 masked to 13 bits is PID 0x200, which is 512.
        QCOMPARE(keys.value(tp2->desc_root()->child(0)->child(0)), QStringList{u("3/512")});
    }

    // A reset may delete the descriptor and transponder rows but not the three rows that hold
    // them. The root keeps pointers to those and hands them out through its accessors.
    void nit_reset_keeps_fixed_rows()
    {
        nit_ptr record(nit(5, 9, {"4D00"}, {transport(1, 1), transport(2, 2)}));
        txdvb_item_root_nit root(record.get(), true, nullptr);
        QCOMPARE(root.type(), 1005);
        ttreewidget_item_update_captions(&root, true);
        QCOMPARE(root.text(0), tcolor_delg::nit_root_caption(true, 2));
        ttreewidget_item_reset_bitrates(&root, true);
        QCOMPARE(root.childCount(), 3);
        QCOMPARE(root.child(0), root.network_id_item());
        QCOMPARE(root.desc_root()->childCount(), 0);
        QCOMPARE(root.transponders_root()->childCount(), 0);
        QCOMPARE(int(root.version()), 0);
        QCOMPARE(root.network_id_item()->network_id(), uint16_t(0));
        // the caption keeps the old count until it is written again
        QCOMPARE(root.text(0), tcolor_delg::nit_root_caption(true, 2));
        root.update_caption();
        QCOMPARE(root.text(0), tcolor_delg::nit_root_caption(true, 0));

        // a reload from a foreign record leaves the defaults
        root.load(record.get());
        // Rows are loaded again first, so the load after it has something to clear when it meets
        // the wrong kind.
        QCOMPARE(root.transponders_root()->childCount(), 2);
        record->magic = SVC_CAT_MAGIC;
        root.load(record.get());
        record->magic = SVC_NIT_MAGIC;
        QCOMPARE(root.transponders_root()->childCount(), 0);
        QCOMPARE(root.desc_root()->childCount(), 0);
        QCOMPARE(int(root.version()), 0);
        // Even without a record the three fixed rows are made, and the export gives a record whose
        // two lists are null.
        txdvb_item_root_nit none(nullptr, true, nullptr);
        QCOMPARE(none.childCount(), 3);
        nit_ptr empty(none.nit_record(false));
        QVERIFY(!empty->descs);
        QVERIFY(!empty->transports);
    }

    // Covers a transponder made from ids alone, without a record, and the choice between changing
    // the ids with and without new captions.
    void transponder_ids()
    {
        const txdvb_tree_context ctx{2, 1, 1};
        txdvb_item_nit_transponder tp({0x0A0B, 0x0C0D}, &ctx);
        QCOMPARE(tp.transport_stream_id(), uint16_t(0x0A0B));
        QCOMPARE(tp.org_nw_id_item()->original_network_id(), uint16_t(0x0C0D));
        // This constructor writes the captions itself: no update was called before these checks.
        QCOMPARE(tp.text(0), tcolor_delg::transponder_caption(0x0A0B));
        QCOMPARE(tp.org_nw_id_item()->text(0), tcolor_delg::original_network_id_caption(0x0C0D));
        QCOMPARE(tp.desc_root()->text(0), tcolor_delg::transponder_desc_root_caption(0));
        // The tree context reaches the child rows; the 1 is the third value given above.
        QCOMPARE(tp.org_nw_id_item()->tree_context()->output_side, 1);
        // With false only the ids change. The caption still shows the old number, which the check
        // after the next two confirms.
        tp.set_ids({1, 2}, false);
        QCOMPARE(tp.get_ids().transport_stream_id, uint16_t(1));
        QCOMPARE(tp.get_ids().original_network_id, uint16_t(2));
        QCOMPARE(tp.text(0), tcolor_delg::transponder_caption(0x0A0B));
        // With true both rows are written again, the transponder's own and that of its original
        // network id.
        tp.set_ids({3, 4}, true);
        QCOMPARE(tp.text(0), tcolor_delg::transponder_caption(3));
        QCOMPARE(tp.org_nw_id_item()->text(0), tcolor_delg::original_network_id_caption(4));

        // A null record gives ids of 0 and still both fixed rows, so the accessors stay usable.
        txdvb_item_nit_transponder foreign(nullptr, nullptr);
        QCOMPARE(foreign.get_ids().transport_stream_id, uint16_t(0));
        QCOMPARE(foreign.childCount(), 2);
        txdvb_item_nit_root_transponders list(nullptr, nullptr);
        // With no transponder rows there is no list at all, which is why an empty NIT exports null
        // transports.
        QVERIFY(!list.transport_list());
    }

    // PID 0x10 carries both NITs, so the group is counted once: under -1 on the output side, under
    // the tree's input on the source side.
    void pid10_units_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("input");
        QTest::newRow("output side") << 1 << -1;
        QTest::newRow("source of input 2") << 0 << 2;
    }

    void pid10_units()
    {
        QFETCH(int, side);
        QFETCH(int, input);
        const txdvb_tree_context ctx{4, 2, side};
        list_ptr list(svc_list_new(0, 0, nullptr));
        list->nit_actual = nit(1, 1, {"09040B00E100"}, {});
        list->nit_other = nit(1, 2, {}, {transport(1, 1, {"09040B00E200"})});
        clist_item* ds = list->nit_actual->descs;
        // The origins differ from the payload PIDs in both descriptors: 0x111 is 273 and 0x222 is
        // 546, against 256 and 512.
        svc_item_desc(ds)->in = 0;
        svc_item_desc(ds)->ipid = 0x111;
        svc_item_desc(svc_item_transport(list->nit_other->transports)->descs)->in = 1;
        svc_item_desc(svc_item_transport(list->nit_other->transports)->descs)->ipid = 0x222;
        std::unique_ptr<txdvb_item_table10_parent> group(txdvb_item_table10_parent::create(list.get(), &ctx));
        Baudrates::BaudUnitsMap units;
        group->collect_pids(units);
        const auto keys = unit_keys(units);
        // One entry for the group and one for each CA row. The two NIT rows have none, otherwise
        // PID 0x10 would be counted more than once.
        QCOMPARE(keys.size(), 3);
        QCOMPARE(keys.value(group.get()), QStringList{u("%1/16").arg(input)});
        // The output side counts the PID on the input the descriptor came from, the source side
        // the payload's PID on the tree's own input.
        QCOMPARE(keys.value(group->nit_root(true)->desc_root()->child(0)->child(0)),
                 QStringList{side ? u("0/273") : u("2/256")});
        auto* tp = static_cast<txdvb_item_nit_transponder*>(group->nit_root(false)->transponders_root()->child(0));
        QCOMPARE(keys.value(tp->desc_root()->child(0)->child(0)), QStringList{side ? u("1/546") : u("2/512")});
    }

    // A network named with markup shows it as text in the rows of its name descriptor.
    void network_name_shown_literally()
    {
        const QByteArray evil("<b>x</b>&<img src=x>");
        // Builds a network name descriptor: tag 40, the length as one hex byte, then the text. The
        // name has 20 characters, so the length byte is 14.
        const QByteArray hex = (QByteArray("40") + QByteArray(1, char(evil.size())).toHex() + evil.toHex());
        nit_ptr record(nit(1, 1, {hex.constData()}, {}));
        txdvb_item_root_nit root(record.get(), true, nullptr);
        // Refreshes the whole tree so that the descriptor row has the child rows looked at below.
        ttreewidget_item_refresh(&root, true, false);
        auto* row = root.desc_root()->child(0);
        QVERIFY(row->childCount() > 0);
        bool shown = false;
        // No child may contain the raw image tag, but one child showing the full name is enough,
        // since the others can hold different fields.
        for (int i = 0; i < row->childCount(); ++i) {
            const QString caption = row->child(i)->text(0);
            QVERIFY2(!caption.contains(u("<img")), qPrintable(caption));
            shown = shown || plain_text(caption).contains(QString::fromLatin1(evil));
        }
        QVERIFY(shown);
        QVERIFY(!row->text(0).contains(u("<img")));
        QVERIFY(!row->toolTip(0).contains(u("<img")));
    }

    // A NIT section made by Python is read, shown and written again with the next version;
    // Python decodes what comes out.
    void nit_section_round_trip()
    {
        bool ok = false;
        // The script prints hex with a line end, which is trimmed before decoding. The ok flag is
        // checked next, before the bytes are used.
        const QByteArray in = QByteArray::fromHex(TestSupport::runPython(u(kBuildNit), {}, &ok).trimmed());
        QVERIFY(ok);
        sections_ptr secs(svc_sections_new(SVC_TID_NIT_ACTUAL));
        QVERIFY(svc_sections_add(secs.get(), reinterpret_cast<const uint8_t*>(in.constData()), size_t(in.size())));
        svc_nit* read = nullptr;
        // The parsed record comes back through the pointer and is handed to the list straight
        // away, which owns it from there.
        QCOMPARE(svc_nit_from_sections(secs.get(), &read), 0);
        list_ptr list(svc_list_new(0, 0, nullptr));
        list->nit_actual = read;
        std::unique_ptr<txdvb_item_table10_parent> group(txdvb_item_table10_parent::create(list.get(), nullptr));
        QVERIFY(group);
        txdvb_item_root_nit* root = group->nit_root(true);
        // The script packs the version into bits 1 to 5 of the byte 0xC1 | (30 << 1), so 30 has to
        // come out here.
        QCOMPARE(int(root->version()), 30);
        QCOMPARE(root->network_id_item()->network_id(), uint16_t(0x1234));
        QCOMPARE(root->transponders_root()->childCount(), 2);

        nit_ptr out(root->nit_record(true));
        svc_sections* built = nullptr;
        QCOMPARE(svc_nit_build(out.get(), SVC_TID_NIT_ACTUAL, &built), 0);
        // Guards the sections as soon as the build has succeeded, before any check that could
        // return early.
        sections_ptr bg(built);
        QCOMPARE(int(built->count), 1);
        const QByteArray sec(reinterpret_cast<const char*>(built->sections[0]), built->lengths[0]);
        const QByteArray decoded = TestSupport::runPython(u(kDecode), sec.toHex(), &ok).trimmed();
        QVERIFY(ok);
        // In order: table id 40, version 31, the current flag, network id 1234, the network name
        // descriptor, then each transponder as stream id, network id and descriptors. The second
        // transponder has an empty loop, so nothing follows its last slash.
        QCOMPARE(decoded, QByteArray("40 31 1 1234 40054e65742d31 0101/0022/4103000101 0102/0023/"));
        // Writing version 31 leaves the row itself at 30.
        QCOMPARE(int(root->version()), 30);
    }

    // The wrap from 31 to 0 has to show in the finished section too, not just in the record. The
    // field ffff is the table id extension of the CAT section.
    void cat_section_versions_data()
    {
        QTest::addColumn<bool>("next");
        QTest::addColumn<QByteArray>("decoded");
        QTest::newRow("next") << true << QByteArray("01 0 1 ffff 09040b00e100");
        QTest::newRow("current") << false << QByteArray("01 31 1 ffff 09040b00e100");
    }

    void cat_section_versions()
    {
        QFETCH(bool, next);
        QFETCH(QByteArray, decoded);
        list_ptr list(svc_list_new(0, 0, nullptr));
        list->cat = cat(31, {"09040B00E100"});
        std::unique_ptr<txdvb_item_root_cat> row(txdvb_item_root_cat::create(list.get(), nullptr));
        cat_ptr out(row->cat_record(next));
        svc_sections* built = nullptr;
        QCOMPARE(svc_cat_build(out.get(), &built), 0);
        sections_ptr bg(built);
        const QByteArray sec(reinterpret_cast<const char*>(built->sections[0]), built->lengths[0]);
        bool ok = false;
        // The script asserts the length and the CRC before it prints, so a broken section gives no
        // output to match and this comparison fails.
        QCOMPARE(TestSupport::runPython(u(kDecode), sec.toHex(), &ok).trimmed(), decoded);
        QVERIFY(ok);
    }
};

// Creates the application object and runs the slots. The .moc include after it is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSiTables)
#include "test_si_tables.moc"
