// Source-stream rows: captions of PMT, PCR, programme number and input rows, the order of the
// programmes, the PID groups from the extra-PID list and the PID uses, bitrate units, resets, and
// a service list loaded into an input and read back field by field.
#include <QtTest>

#include <QTextDocument>

#include <memory>

#include "analysis/source/txdvb_src_items.h"
#include "core/clist.h"
#include "core/service/svc_model.h"
#include "core/xdvb_io_params.h"
#include "dvb/epg/tepg_scan_service_queries.h"
#include "dvb/widgets/items/txdvb_item_sdt.h"
#include "dvb/names/dvb_names.h"
#include "dvb/text/dvb_text.h"
#include "support/svc_fixtures.h"

namespace {

using ListPtr = std::unique_ptr<svc_list, SvcFixtures::ListDeleter>;
namespace fx = SvcFixtures;

// Captions are rich text. Rendering them through a document drops the markup and resolves
// entities, so the tests compare what a user would read. A name that was not escaped would lose
// its tags here and fail the comparison.
QString plain(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

QString caption(const QTreeWidgetItem* row)
{
    return plain(row->text(0));
}

// Builds a service without streams whose name comes from a service descriptor, with "Prov" as the
// provider. The default PIDs are shared by every service made this way, so tests that count PIDs
// pass their own where the difference matters.
svc_service* named(uint16_t pn, const QByteArray& name, uint16_t pmt = 0x100, uint16_t pcr = 0x200)
{
    svc_service* s = fx::service(pn, pmt, pcr, {});
    s->sdt_descs = fx::descs({fx::serviceDescriptorHex("Prov", name).constData()});
    return s;
}

// Builds an owned list and keeps both arguments in the order given. The services and extra PID
// records are released with the list, so a test must not free them itself or append one service to
// two lists.
ListPtr list_of(std::initializer_list<svc_service*> services, std::initializer_list<uint16_t> extra = {})
{
    ListPtr list(svc_list_new(0, 0, nullptr));
    for (svc_service* s : services)
        svc_list_append(&list->services, s);
    for (uint16_t pid : extra) {
        svc_expid* e = svc_expid_new();
        e->pid = pid;
        svc_list_append(&list->expids, e);
    }
    return list;
}

// The cast is unchecked, so the group may hold nothing but PID rows. The result keeps the order of
// the rows, which lets the tests check sorting as well as content.
QList<uint16_t> pids_of(const QTreeWidgetItem* group)
{
    QList<uint16_t> out;
    for (int i = 0; i < group->childCount(); ++i)
        out << static_cast<const txdvb_item_src_main_pid*>(group->child(i))->pid();
    return out;
}

// Skips entries that are not extra PID records. A null list gives an empty result.
QList<int> extra_pids(const svc_list* list)
{
    QList<int> out;
    for (const clist_item* i = list ? list->expids : nullptr; i; i = clist_next(i))
        if (const svc_expid* e = svc_item_expid(i))
            out << e->pid;
    return out;
}

// Turns a unit into (input, PID) pairs. The set removes order and duplicates, so a comparison says
// which PIDs are measured but not in which sequence they were added.
std::set<std::pair<int, int>> ids_of(const Baudrates::BaudUnit& unit)
{
    std::set<std::pair<int, int>> out;
    for (const Baudrates::BaudUnitId& id : unit.ids)
        out.insert({int(id.input), int(id.pid)});
    return out;
}

// Owns a root row together with the context it is built on. The root gets the address of context,
// so context must stay declared first: members are built in that order and destroyed in reverse.
struct Input
{
    txdvb_tree_context context;
    std::unique_ptr<txdvb_item_src_root_input> root;

    explicit Input(int count = 1, int index = 0) : context{count, index, 0}
    {
        root = std::make_unique<txdvb_item_src_root_input>(&context);
    }
    // The index is the position on screen, after sorting by name, and not the position in the
    // loaded list. Gives null when there is no such row or when it is of another type.
    txdvb_item_src_program* programme(int i) const
    {
        return dynamic_cast<txdvb_item_src_program*>(root->programs_item()->child(i));
    }
};

}  // namespace

// The tests share a pattern: build a list, load it into the root row of a fresh Input, then look
// at the rows, the units or the list that services() gives back. Only the bound formats are shared
// between tests, so the tests do not depend on their order.
class TestSrcItems : public QObject
{
    Q_OBJECT

    xdvb_io_params formats;

private slots:
    void initTestCase()
    {
        // The name tables and number formats must be ready before any row builds a caption. With
        // these formats the captions show decimal numbers, for example 0x100 as 256, and the
        // expected strings below rely on that.
        dvb_cp_create_all();
        formats.pid_io_format = formats.prg_num_io_format = formats.common_dvb_io_format = 10;
        xdvb_io_params_bind(&formats, nullptr);
    }
    // The bound object is a member of this class, so it is unbound before the test object is
    // destroyed.
    void cleanupTestCase() { xdvb_io_params_bind(nullptr, nullptr); }

    void fixedChildren()
    {
        // Nothing is loaded here. The four rows below the root, and the three rows below its third
        // child, exist from construction.
        Input in;
        const txdvb_item_src_root_input* root = in.root.get();
        QCOMPARE(root->type(), 1101);
        QCOMPARE(root->childCount(), 4);
        QCOMPARE(root->child(0)->type(), 1102);
        QCOMPARE(root->child(1)->type(), 1111);
        QCOMPARE(root->child(2)->type(), 1114);
        QCOMPARE(root->child(3)->type(), 1123);
        QCOMPARE(root->child(2)->childCount(), 3);
        QCOMPARE(root->child(2)->child(0)->type(), 1118);
        QCOMPARE(root->child(2)->child(1)->type(), 1119);
        QCOMPARE(root->child(2)->child(2)->type(), 1121);
        QVERIFY(!root->icon(0).isNull());
    }

    void pmtAndPcrCaptions_data()
    {
        QTest::addColumn<int>("pmt");
        QTest::addColumn<int>("pcr");
        QTest::addColumn<QString>("pmtCaption");
        QTest::addColumn<QString>("pcrCaption");
        QTest::newRow("both") << 0x100 << 0x200 << "PID PMT 256" << "PID PCR 512";
        // Both 0 and 8191 count as no PID, for the PMT as well as the PCR. This row and the next
        // swap the two values to cover each case.
        QTest::newRow("PMT 0, PCR none") << 0 << 8191 << "PID PMT не найден" << "PID PCR отсутствует";
        QTest::newRow("PMT none, PCR 0") << 8191 << 0 << "PID PMT не найден" << "PID PCR отсутствует";
        // A PID has 13 bits, so 8191 is the largest value. Larger numbers are treated as absent
        // and are not cut down to 13 bits, which would turn 9000 into the valid-looking 808.
        QTest::newRow("beyond the PID range") << 9000 << 0xFFFF << "PID PMT не найден"
                                              << "PID PCR отсутствует";
        // 8190 and 1 are the outermost values still shown as real PIDs.
        QTest::newRow("8190") << 8190 << 1 << "PID PMT 8190" << "PID PCR 1";
    }
    void pmtAndPcrCaptions()
    {
        QFETCH(int, pmt);
        QFETCH(int, pcr);
        Input in;
        // The list is a temporary and is freed at the end of this statement. The rows checked
        // afterwards must therefore hold their own copies and not point into the list.
        in.root->load(list_of({fx::service(1, uint16_t(pmt), uint16_t(pcr), {})}).get());
        txdvb_item_src_program* p = in.programme(0);
        QVERIFY(p);
        QFETCH(QString, pmtCaption);
        QFETCH(QString, pcrCaption);
        QCOMPARE(caption(p->pmt_item()), pmtCaption);
        QCOMPARE(caption(p->pcr_item()), pcrCaption);
        // The stored values are limited too, not just the captions: 9000 and 65535 must not be
        // readable from the row.
        QVERIFY(p->pmt_pid() <= 8191 && p->pcr_pid() <= 8191);
    }

    void programmeChildrenAndNumberRow()
    {
        Input in;
        svc_service* s = named(5, "Chan");
        svc_list_append(&s->streams, fx::stream(2, 0x300));
        // The second service has no descriptor and gets the name "Pn 6", which sorts after "Chan".
        // That is why it is programme(1) below.
        in.root->load(list_of({s, fx::service(6, 0x101, 0x201, {})}).get());
        txdvb_item_src_program* p = in.programme(0);
        QCOMPARE(p->childCount(), 5);
        const QList<int> types{1104, 1003, 1106, 1107, 1108};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(p->child(i)->type(), types[i]);
        QCOMPARE(p->child(1), static_cast<QTreeWidgetItem*>(p->sdt_item()));
        QCOMPARE(caption(p->pn_item()), QString("№ 5, тип - %1 %2")
                                            .arg(xdvb_format_service_type(1), dvb_service_type_name(1)));
        // The three PIDs are the PMT 0x100, the PCR 0x200 and the stream 0x300.
        QCOMPARE(caption(p), QString("Chan (PID-ов 3)"));
        QCOMPARE(caption(p->streams_item()->child(0)),
                 QString("PID 768, тип - %1 %2").arg(xdvb_format_stream_type(2), dvb_stream_type_short_name(2)));
        QCOMPARE(p->streams_item()->child(0)->toolTip(0), "Тип потока - " + dvb_stream_type_name(2));
        // Without a service descriptor: no type, the default name.
        txdvb_item_src_program* bare = in.programme(1);
        // The default name is "Pn" and the programme number. Its two PIDs are the PMT 0x101 and
        // the PCR 0x201.
        QCOMPARE(caption(bare), QString("Pn 6 (PID-ов 2)"));
        QCOMPARE(caption(bare->pn_item()), QString("№ 6, тип - нет информации"));
        QCOMPARE(caption(bare->streams_item()),
                 QString("Нет ссылок на элементарные потоки программы"));
    }

    void programmesSortedByName()
    {
        Input in;
        // Loaded as 1, 2, 3 and shown as 2, 3, 1, since the names order as "A", "a", "b".
        // Programme numbers do not decide the order.
        in.root->load(list_of({named(1, "b"), named(2, "A"), named(3, "a")}).get());
        const QTreeWidgetItem* programmes = in.root->programs_item();
        QCOMPARE(programmes->childCount(), 3);
        QCOMPARE(in.programme(0)->programme_number(), uint16_t(2));
        QCOMPARE(in.programme(1)->programme_number(), uint16_t(3));
        QCOMPARE(in.programme(2)->programme_number(), uint16_t(1));
        QCOMPARE(caption(programmes), QString("Программы (3)"));
    }

    void inputRootCaption()
    {
        // A lone input needs no number. With two inputs the caption shows the zero-based index
        // plus one, so index 1 becomes "Вход 2".
        Input one(1, 0);
        one.root->update_caption();
        QCOMPARE(caption(one.root.get()), QString("Вход"));
        QCOMPARE(one.root->caption_key(), QString("Вход"));
        Input second(2, 1);
        second.root->update_caption();
        QCOMPARE(caption(second.root.get()), QString("Вход 2"));
        QCOMPARE(second.root->caption_key(), QString("Вход 2"));
        QCOMPARE(second.root->programmes_root(), static_cast<QTreeWidgetItem*>(second.root->programs_item()));
    }

    void extraPidsOnly()
    {
        Input in;
        // One PID for each place an extra PID can go: 0 and 17 are reserved, 100 is not referenced
        // by any table, and 8191 belongs to the row for null packets.
        in.root->load(list_of({}, {0, 17, 100, 8191}).get());
        const txdvb_item_src_root_pids* pids = in.root->pids_item();
        QCOMPARE(pids_of(pids->reserved_item()), (QList<uint16_t>{0, 17}));
        QCOMPARE(pids_of(pids->unreferenced_item()), (QList<uint16_t>{100}));
        QCOMPARE(pids->referenced_item()->childCount(), 0);
        QVERIFY(in.root->void_item()->present());
        // 8191 is left out of the count, so four extra PIDs give 3.
        QCOMPARE(pids->pid_count(), 3);
        QCOMPARE(caption(pids), QString("PID-ы (3)"));
        QCOMPARE(caption(pids->reserved_item()), QString("Зарезервированные (2)"));
        QCOMPARE(caption(pids->reserved_item()->child(0)), QString("PID 0 PAT"));
        QCOMPARE(caption(pids->unreferenced_item()->child(0)), QString("PID 100"));
        QCOMPARE(caption(in.root->void_item()), QString("Нулевые пакеты (PID 8191)"));
        // An extra PID creates a PID row but no table row, even when it is the PID of a known
        // table such as the PAT.
        QCOMPARE(in.root->tables_item()->childCount(), 0);
        for (const QTreeWidgetItem* row : {pids->reserved_item()->child(0), pids->unreferenced_item()->child(0)})
            QCOMPARE(row->type(), 1122);
    }

    void pidUses()
    {
        Input in;
        // 0x300 is one stream's; 0x100 is the PMT of two programmes.
        svc_service* a = named(1, "A", 0x100, 0x200);
        svc_list_append(&a->streams, fx::stream(2, 0x300));
        svc_service* b = named(2, "B", 0x100, 0x201);
        in.root->load(list_of({a, b}).get());
        const QTreeWidgetItem* referenced = in.root->pids_item()->referenced_item();
        // The rows are sorted by PID, and a PID used twice has one row. The two programmes give
        // five references but four rows.
        QCOMPARE(pids_of(referenced), (QList<uint16_t>{0x100, 0x200, 0x201, 0x300}));
        QCOMPARE(caption(referenced), QString("Обнаруженные в SI/PSI (4)"));

        const auto* pmt = static_cast<const txdvb_item_tablepid*>(referenced->child(0));
        // With more than one use the row shows the number of references, and each use becomes a
        // child row. A PMT use has nothing further to tell, so those children are leaves.
        QVERIFY(!pmt->single_use());
        QCOMPARE(caption(pmt), QString("PID 256 (ссылок из SI/PSI 2)"));
        QCOMPARE(pmt->childCount(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(pmt->child(i)->type(), 1120);
            QCOMPARE(pmt->child(i)->childCount(), 0);
            QVERIFY(!static_cast<const txdvb_item_src_tablepid_detail*>(pmt->child(i))->is_detail());
        }
        QVERIFY(caption(pmt->child(0)).contains("A, № 1"));
        QVERIFY(caption(pmt->child(1)).contains("B, № 2"));

        const auto* pcr = static_cast<const txdvb_item_tablepid*>(referenced->child(1));
        // A single use is folded into the PID row itself and gets no child row for the use. For a
        // PCR that leaves the row without children.
        QVERIFY(pcr->single_use());
        QCOMPARE(pcr->childCount(), 0);

        const auto* stream = static_cast<const txdvb_item_tablepid*>(referenced->child(3));
        QVERIFY(stream->single_use());
        QCOMPARE(stream->use().kind, int(svc_pid_usage::stream));
        QVERIFY2(caption(stream).startsWith("PID 768"), qPrintable(caption(stream)));
        // The use is folded into the row here as well, so the one child is the detail of the
        // stream use and sits directly under the PID.
        QCOMPARE(stream->childCount(), 1);
        const auto* detail = static_cast<const txdvb_item_src_tablepid_detail*>(stream->child(0));
        QVERIFY(detail->is_detail());
        QCOMPARE(caption(detail), QString("Поток программы A, № 1"));
        QCOMPARE(in.root->pids_item()->pid_count(), 4);
    }

    void usesOfTwoStreamsHaveDetails()
    {
        Input in;
        svc_service* a = named(1, "A", 0x100, 0x200);
        svc_list_append(&a->streams, fx::stream(2, 0x300));
        svc_service* b = named(2, "B", 0x101, 0x201);
        svc_list_append(&b->streams, fx::stream(4, 0x300));
        in.root->load(list_of({a, b}).get());
        const QTreeWidgetItem* referenced = in.root->pids_item()->referenced_item();
        // The rows are sorted by PID and 0x300 is the highest, so the shared stream PID is the
        // last row.
        const QTreeWidgetItem* shared = referenced->child(referenced->childCount() - 1);
        QCOMPARE(static_cast<const txdvb_item_src_main_pid*>(shared)->pid(), uint16_t(0x300));
        QCOMPARE(shared->childCount(), 2);
        // With two uses the tree is one level deeper than for a single one: PID row, then a row
        // for each use, then the detail of that use.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(shared->child(i)->childCount(), 1);
            QVERIFY(static_cast<const txdvb_item_src_tablepid_detail*>(shared->child(i)->child(0))
                        ->is_detail());
        }
    }

    void units()
    {
        Input in(2, 1);
        svc_service* a = named(1, "A", 0x100, 0x200);
        svc_list_append(&a->streams, fx::stream(2, 0x300));
        svc_list_append(&a->streams, fx::stream(3, 8191));
        // The list mixes a programme with streams, a programme whose PMT and PCR are both absent,
        // and one extra PID of each kind. The input index is 1, which is the first number in every
        // pair expected below.
        in.root->load(list_of({a, fx::service(2, 8191, 8191, {})}, {18, 0x400, 8191}).get());
        Baudrates::BaudUnitsMap units;
        in.root->collect_units(units);
        txdvb_item_src_program* p = in.programme(0);
        txdvb_item_src_program* empty = in.programme(1);
        QCOMPARE(ids_of(units.value(p->pmt_item())), (std::set<std::pair<int, int>>{{1, 0x100}}));
        QCOMPARE(ids_of(units.value(p->pcr_item())), (std::set<std::pair<int, int>>{{1, 0x200}}));
        QTreeWidgetItem* stream = p->streams_item()->child(0);
        QCOMPARE(ids_of(units.value(stream)), (std::set<std::pair<int, int>>{{1, 0x300}}));
        // Stream PID 8191 is still measured (the null PID of that stream).
        QVERIFY(units.contains(p->streams_item()->child(1)));
        // A programme's unit is the union of its PMT, PCR and stream PIDs, including the stream on
        // 8191.
        QCOMPARE(ids_of(units.value(p)), (std::set<std::pair<int, int>>{{1, 0x100}, {1, 0x200}, {1, 0x300}, {1, 8191}}));
        // A programme without PIDs still has its unit, with no ids.
        QVERIFY(units.contains(empty));
        QVERIFY(units.value(empty).ids.empty());
        QVERIFY(!units.contains(p->pn_item()));
        QVERIFY(!units.contains(p->sdt_item()));
        txdvb_item_src_root_pids* pids = in.root->pids_item();
        // The group row has no unit of its own, while the PID rows inside it do.
        QVERIFY(!units.contains(pids->reserved_item()));
        QCOMPARE(ids_of(units.value(pids->reserved_item()->child(0))), (std::set<std::pair<int, int>>{{1, 18}}));
        QCOMPARE(ids_of(units.value(pids->unreferenced_item()->child(0))),
                 (std::set<std::pair<int, int>>{{1, 0x400}}));
        QCOMPARE(ids_of(units.value(in.root->void_item())), (std::set<std::pair<int, int>>{{1, 8191}}));
        QVERIFY(!units.contains(in.root->tables_item()));
        QVERIFY(!units.contains(pids->referenced_item()->child(0)->child(0)));
        // Six distinct PIDs: 0x100, 0x200, 0x300, 18, 0x400 and 8191. The last comes from both a
        // stream and the extra list but counts once.
        QCOMPARE(ids_of(units.value(in.root.get())).size(), size_t(6));
        QVERIFY(units.contains(in.root->programs_item()));
        QVERIFY(units.contains(pids));
    }

    void emptyInputHasNoUnits()
    {
        Input in;
        in.root->load(list_of({}).get());
        Baudrates::BaudUnitsMap units;
        in.root->collect_units(units);
        // Rows that have a unit once something is loaded, such as the programmes and PID rows,
        // must add none for an empty list.
        QVERIFY(units.isEmpty());
    }

    void readBack()
    {
        Input in(3, 2);
        svc_service* a = named(0x101, "Chan", 0x1000, 0x1001);
        a->sdt_f_esh = 1;
        a->sdt_f_epf = 0;
        a->sdt_f_cp = 1;
        a->sdt_rst = 2;
        a->pmt_descs = fx::descs({"0a04656e6700"});
        svc_list_append(&a->streams, fx::stream(0x1B, 0x1011, fx::descs({"52010a"})));
        svc_list_append(&a->streams, fx::stream(0x03, 0x1012));
        svc_service* b = fx::service(0x102, 9000, 0x1FFF, {});
        b->sdt_f_epf = 1;
        // The second service has no descriptors or streams and an invalid PMT PID, so the list
        // covers both full and empty fields. Extra PIDs again cover the reserved, unreferenced and
        // null cases.
        ListPtr list = list_of({a, b}, {0x12, 0x500, 8191});
        list->ts_id = 7;
        list->org_net_id = 0x2114;
        in.root->load(list.get());
        // services() builds a new list that the caller must free, hence the owning pointer.
        ListPtr back(in.root->services());
        QVERIFY(back);
        QCOMPARE(back->ts_id, uint16_t(7));
        QCOMPARE(back->org_net_id, uint16_t(0x2114));
        QCOMPARE(back->pat_vn, uint8_t(0));
        QCOMPARE(back->sdt_vn, uint8_t(0));
        // Only PIDs that no programme refers to come back as extra ones. 0x1000, 0x1001, 0x1011
        // and 0x1012 follow from the service and must not be repeated here.
        QCOMPARE(extra_pids(back.get()), (QList<int>{0x12, 0x500, 8191}));
        QCOMPARE(back->cat, nullptr);
        QCOMPARE(back->nit_actual, nullptr);
        QCOMPARE(back->nit_other, nullptr);

        // Sorted by name: "Chan" before "Pn 258".
        const svc_service* s = svc_item_service(back->services);
        QVERIFY(s);
        QCOMPARE(s->pn, uint16_t(0x101));
        QCOMPARE(s->pmt_p, uint16_t(0x1000));
        QCOMPARE(s->pcr_p, uint16_t(0x1001));
        QCOMPARE(s->sdt_f_esh, uint8_t(1));
        QCOMPARE(s->sdt_f_epf, uint8_t(0));
        QCOMPARE(s->sdt_f_cp, uint8_t(1));
        QCOMPARE(s->sdt_rst, uint8_t(2));
        QCOMPARE(s->uf, uint32_t(7));
        const svc_desc* sd = svc_item_desc(s->sdt_descs);
        QVERIFY(sd);
        // Compares the raw descriptor: the length field counts only the body, so two bytes are
        // added for the tag and the length itself. Reading on from the tag needs tag, length and
        // body to lie next to each other in memory.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&sd->tag), sd->length + 2),
                 QByteArray::fromHex(fx::serviceDescriptorHex("Prov", "Chan")));
        QCOMPARE(sd->in, 2);
        const svc_desc* pd = svc_item_desc(s->pmt_descs);
        QVERIFY(pd);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&pd->tag), pd->length + 2).toHex(),
                 QByteArray("0a04656e6700"));
        QCOMPARE(clist_count(s->streams), 2);
        const svc_stream* st = svc_item_stream(s->streams);
        QCOMPARE(st->tp, uint16_t(0x1B));
        QCOMPARE(st->pid, uint16_t(0x1011));
        const svc_desc* stdesc = svc_item_desc(st->descs);
        QVERIFY(stdesc);
        // Three bytes: the tag 0x52, the length 1 and one byte of body.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&stdesc->tag), 3).toHex(), QByteArray("52010a"));
        const svc_stream* st2 = svc_item_stream(clist_next(s->streams));
        QCOMPARE(st2->tp, uint16_t(3));
        QCOMPARE(st2->pid, uint16_t(0x1012));
        // Where there were no descriptors the list is null. The same holds for the second
        // service's lists below.
        QCOMPARE(st2->descs, nullptr);

        const svc_service* s2 = svc_item_service(clist_next(back->services));
        QVERIFY(s2);
        QCOMPARE(s2->pn, uint16_t(0x102));
        QCOMPARE(s2->pmt_p, uint16_t(8191));  // 9000 is no PID
        QCOMPARE(s2->pcr_p, uint16_t(8191));
        QCOMPARE(s2->sdt_f_epf, uint8_t(1));
        QCOMPARE(s2->sdt_rst, uint8_t(4));
        QCOMPARE(s2->sdt_descs, nullptr);
        QCOMPARE(s2->pmt_descs, nullptr);
        QCOMPARE(s2->streams, nullptr);

        // Loaded again from what it gave, the input gives the same list.
        Input again(3, 2);
        again.root->load(back.get());
        ListPtr twice(again.root->services());
        QCOMPARE(extra_pids(twice.get()), extra_pids(back.get()));
        QCOMPARE(clist_count(twice->services), 2);
    }

    void tables()
    {
        Input in(3, 2);
        ListPtr list = list_of({named(1, "A")});
        list->cat = svc_cat_new();
        list->cat->cat_vn = 7;
        // A CA descriptor: tag 09, length 4, system id 0B00, then the PID in the low 13 bits of
        // E140. 0xE140 & 0x1FFF is 0x140, the PID expected among the referenced ones.
        list->cat->descs = fx::descs({"09040B00E140"});
        list->nit_other = svc_nit_new();
        list->nit_other->net_id = 0x2114;
        list->nit_other->nit_vn = 3;
        in.root->load(list.get());
        const txdvb_item_src_root_tables* tables = in.root->tables_item();
        // Only tables present in the list get a row. nit_actual is null here, so there are two
        // rows, with the CAT first.
        QCOMPARE(tables->childCount(), 2);
        QCOMPARE(tables->child(0)->type(), 1015);
        QCOMPARE(tables->child(1)->type(), 1007);
        QCOMPARE(tables->cat_row(), tables->child(0));
        // 1 for the CAT, 16 for the NIT; the CAT's CA PID is referenced.
        const txdvb_item_src_root_pids* pids = in.root->pids_item();
        QCOMPARE(pids_of(pids->reserved_item()), (QList<uint16_t>{1, 16}));
        QCOMPARE(pids_of(pids->referenced_item()), (QList<uint16_t>{0x100, 0x140, 0x200}));

        Baudrates::BaudUnitsMap units;
        in.root->collect_units(units);
        // The map is keyed by non-const row pointers, so the cast is needed for the lookup and
        // nothing is changed through it. The parent row measures the PIDs of both tables, its CAT
        // child just PID 1.
        QCOMPARE(ids_of(units.value(const_cast<txdvb_item_src_root_tables*>(tables))),
                 (std::set<std::pair<int, int>>{{2, 1}, {2, 16}}));
        QCOMPARE(ids_of(units.value(tables->child(0))), (std::set<std::pair<int, int>>{{2, 1}}));

        ListPtr back(in.root->services());
        QVERIFY(back->cat);
        QCOMPARE(back->cat->cat_vn, 7u);
        QVERIFY(back->cat->descs);
        QCOMPARE(back->nit_actual, nullptr);
        QVERIFY(back->nit_other);
        QCOMPARE(back->nit_other->net_id, uint16_t(0x2114));
        QCOMPARE(back->nit_other->nit_vn, uint8_t(3));
        // The referenced PIDs follow from the tables; 1 and 16 come back as extra PIDs.
        QCOMPARE(extra_pids(back.get()), (QList<int>{1, 16}));

        // Here the call removes the loaded tables as well as the bitrates. The pointer to the CAT
        // row must become null along with the row, or cat_row() would return a deleted item.
        ttreewidget_item_reset_bitrates(in.root.get(), true);
        QCOMPARE(tables->childCount(), 0);
        QCOMPARE(tables->cat_row(), nullptr);
        ListPtr empty(in.root->services());
        QCOMPARE(empty->cat, nullptr);
        QCOMPARE(empty->nit_other, nullptr);
    }

    void invalidListLeavesTheInputEmpty()
    {
        Input in;
        in.root->load(list_of({named(1, "A")}, {0x20, 8191}).get());
        QCOMPARE(in.root->programs_item()->childCount(), 1);
        // A value that differs from -1 is planted so that the check below proves the load has
        // reset it.
        in.root->average_bitrate = 5;
        // The magic value marks the list as not one of the model's own. The load must refuse its
        // content but still clear what was loaded before, so stale programmes do not stay on
        // screen. It lives on the stack, so nobody may free it.
        svc_list foreign{};
        foreign.magic = 1;
        in.root->load(&foreign);
        QCOMPARE(in.root->programs_item()->childCount(), 0);
        QCOMPARE(in.root->pids_item()->unreferenced_item()->childCount(), 0);
        QCOMPARE(in.root->pids_item()->pid_count(), 0);
        QVERIFY(!in.root->void_item()->present());
        QCOMPARE(in.root->average_bitrate, -1);
        QCOMPARE(caption(in.root->programs_item()), QString("Программы (0)"));
        // The row for null packets stays in the tree when the PID is absent. present() turns false
        // and the caption gets the suffix "(нет)".
        QCOMPARE(caption(in.root->void_item()), QString("Нулевые пакеты (PID 8191) (нет)"));
        ListPtr back(in.root->services());
        QCOMPARE(back->services, nullptr);
        QCOMPARE(back->expids, nullptr);
        // A null list too.
        in.root->load(nullptr);
        QCOMPARE(in.root->transport_stream_id(), uint16_t(0));
    }

    void recordsOfAnotherKind()
    {
        Input in;
        ListPtr list = list_of({named(1, "A")});
        // A stream list whose second entry is no stream record ends there.
        svc_service* s = svc_item_service(list->services);
        svc_list_append(&s->streams, fx::stream(2, 0x300));
        svc_list_append(&s->streams, svc_expid_new());
        // This stream is valid in itself. It stands behind the foreign record to show that the
        // walk ends there, so the programme gets one stream row and not two.
        svc_list_append(&s->streams, fx::stream(2, 0x301));
        // A service list entry that is no service record is skipped.
        svc_list_append(&list->services, svc_expid_new());
        // Unlike the stream walk, the service walk goes on after a foreign entry. "B" follows it
        // and must still appear, which gives two programmes.
        svc_list_append(&list->services, named(2, "B"));
        in.root->load(list.get());
        QCOMPARE(in.root->programs_item()->childCount(), 2);
        QCOMPARE(in.programme(0)->streams_item()->childCount(), 1);
        // The model's walks stop at the foreign records too: free them by hand.
        const auto unlink_foreign = [](clist_item* first) {
            for (clist_item* i = first; i; i = clist_next(i))
                if (auto* e = svc_item_expid(i)) {
                    svc_expid_free(e);
                    clist_item* rest = i->next;
                    i->prev->next = nullptr;
                    if (rest)
                        rest->prev = nullptr;
                    // The record is already freed and the neighbours are still in use. Clearing
                    // all three pointers limits clist_free to this one node.
                    i->data = i->next = i->prev = nullptr;
                    clist_free(i, nullptr);
                    if (rest)
                        clist_append(first, rest);
                    // The node has just been freed, so the loop must not step on from it. Each
                    // call handles one record, which is enough for the single foreign entry in
                    // each list.
                    return;
                }
        };
        unlink_foreign(s->streams);
        unlink_foreign(list->services);
    }

    void epgQueries()
    {
        Input in(4, 3);
        Epg::tepg_scan_service_queries queries;
        // Without programmes nothing is added, and the same object can then be used for the second
        // call.
        in.root->programs_item()->add_epg_scan_queries(queries);
        QVERIFY(queries.isEmpty());
        in.root->load(list_of({named(7, "Seven"), fx::service(8, 0x100, 0x100, {})}).get());
        in.root->programs_item()->add_epg_scan_queries(queries);
        QCOMPARE(queries.size(), 2);
        // Queries are looked up by input index and programme number, so the first argument is 3,
        // the index given to Input. A service without a name is listed under its default one.
        QCOMPARE(queries.names(3, 7), QStringList{"Seven"});
        QCOMPARE(queries.names(3, 8), QStringList{"Pn 8"});
    }

    void scrambled()
    {
        Input in;
        svc_service* clear = named(1, "A");
        svc_service* flagged = named(2, "B");
        flagged->sdt_f_cp = 1;
        svc_service* ca = named(3, "C");
        // Another CA descriptor, this time with PID 0x1F0 (0xE1F0 & 0x1FFF). The flag stays unset
        // on this service, so the descriptor alone must mark it as scrambled, just as the flag
        // alone does for "B".
        ca->pmt_descs = fx::descs({"09040604E1F0"});
        in.root->load(list_of({clear, flagged, ca}).get());
        QVERIFY(!in.programme(0)->is_scrambled());
        QVERIFY(in.programme(1)->is_scrambled());
        QVERIFY(in.programme(2)->is_scrambled());
        // The CA PID counts among the programme's PIDs.
        QCOMPARE(in.programme(2)->pids(), (QSet<uint16_t>{0x100, 0x200, 0x1F0}));
    }

    void resetEmptiesTheRows()
    {
        Input in;
        svc_service* a = named(1, "A");
        svc_list_append(&a->streams, fx::stream(2, 0x300));
        ListPtr list = list_of({a}, {8191, 0x40});
        list->ts_id = 9;
        in.root->load(list.get());
        ttreewidget_item_reset_bitrates(in.root.get(), true);
        QCOMPARE(in.root->transport_stream_id(), uint16_t(0));
        QCOMPARE(in.root->programs_item()->childCount(), 0);
        QCOMPARE(in.root->pids_item()->pid_count(), 0);
        // The reset removes the PID rows but keeps the three group rows, so pointers to the groups
        // stay usable for the next load.
        QCOMPARE(in.root->pids_item()->childCount(), 3);
        QCOMPARE(in.root->pids_item()->unreferenced_item()->childCount(), 0);
        QVERIFY(!in.root->void_item()->present());
    }

    void outsideNamesShowLiterally()
    {
        Input in;
        // The name contains tags and an ampersand. Since captions are rich text, it must be
        // escaped when a caption is built, otherwise the visible text would lose the tags.
        const QByteArray evil("<b>x</b>&<img src=x>");
        svc_service* s = named(1, evil);
        svc_list_append(&s->streams, fx::stream(2, 0x300));
        in.root->load(list_of({s}).get());
        QCOMPARE(caption(in.programme(0)), QString::fromLatin1(evil) + " (PID-ов 3)");
        // The name enters captions along three paths, each of which must escape it: the programme
        // row, a PID row with its single use folded in (PID 0x100, the first row) and the stream
        // detail under PID 0x300, the third row.
        const QTreeWidgetItem* use = in.root->pids_item()->referenced_item()->child(0);
        QVERIFY2(caption(use).contains(QString::fromLatin1(evil)), qPrintable(caption(use)));
        const QTreeWidgetItem* detail = in.root->pids_item()->referenced_item()->child(2)->child(0);
        QVERIFY2(caption(detail).contains(QString::fromLatin1(evil)), qPrintable(caption(detail)));
    }
};

// Unlike a guiless main, this one creates an application with GUI support, which the tree rows,
// icons and text documents used here need. The moc include must follow because the Q_OBJECT class
// is defined in this source and not in a header.
QTEST_MAIN(TestSrcItems)
#include "test_src_items.moc"
