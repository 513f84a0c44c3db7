// Service-model records and their tree form. The golden texts are written out by hand from the
// format's rules, not produced by our writer.
#include <QtTest>

#include <cstdlib>
#include <memory>

#include "core/gzip_mem.h"
#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "core/tree_text.h"
#include "support/pyrun.h"
#include "support/svc_fixtures.h"
#include "support/tree_support.h"

using namespace SvcFixtures;
using ListPtr = std::unique_ptr<svc_list, ListDeleter>;

namespace {

// tree_to_text returns a string that the caller releases with std::free; a null result reads as
// empty text.
QByteArray treeText(const tree_node* n)
{
    char* t = tree_to_text(n, 0, nullptr);
    QByteArray out(t ? t : "");
    std::free(t);
    return out;
}

QByteArray listText(const svc_list* l)
{
    TestSupport::TreePtr t(svc_list_to_tree(l));
    return treeText(t.get());
}

// Parses the text, then builds a list from the tree. If no list is made l keeps its null and the
// caller gets an empty ListPtr, so tests of refusals look at the pointer, the code or both.
ListPtr readList(const QByteArray& text, int* code = nullptr)
{
    TestSupport::TreePtr t = TestSupport::parseTree(text);
    svc_list* l = nullptr;
    const int rc = svc_list_from_tree(t.get(), &l);
    if (code)
        *code = rc;
    return ListPtr(l);
}

// Counts from 0; a position beyond the end hands a null item to svc_item_service.
svc_service* nth_service(const svc_list* l, int n)
{
    const clist_item* i = l->services;
    while (i && n-- > 0)
        i = clist_next(i);
    return svc_item_service(i);
}

}  // namespace

class TestSvcModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void service_defaults()
    {
        svc_service* s = svc_service_new(12, nullptr);
        QCOMPARE(s->magic, SVC_SERVICE_MAGIC);
        // 7 has the low three bits set. Bit 0 is the one that enables the service:
        // set_input_reaches_disabled_services clears it by writing 6.
        QCOMPARE(s->uf, 7u);
        QCOMPARE(s->pn, uint16_t(12));
        // 8191, the null PID, stands for no PID and an in of -1 for no input; the tree form leaves
        // both out.
        QVERIFY(s->pcr_p == 8191 && s->ipcr_p == 8191 && s->ipmt_p == 8191 && s->pmt_p == 8191);
        QCOMPARE(s->in, int16_t(-1));
        QCOMPARE(s->ipn, uint16_t(0));
        QCOMPARE(s->sdt_rst, uint8_t(4));
        QVERIFY(!s->streams && !s->pmt_descs && !s->sdt_descs && !s->utf8_src_name);
        QCOMPARE(svc_service_free(s), 0);

        svc_stream* st = svc_stream_new(2, 0x100, nullptr);
        QVERIFY(st->uf == 1 && st->in == -1 && st->ipid == 8191);
        svc_pidpair* p = svc_pidpair_new();
        // Unlike a stream or a service, a fresh PID pair is already on an input, number 0, and
        // leads 0x1000 to 0x1001.
        QVERIFY(p->enabled == 1 && p->is_pcr == 0 && p->in == 0 && p->ipid == 0x1000 &&
                p->pid == 0x1001);
        svc_cat* c = svc_cat_new();
        QCOMPARE(c->cat_vn, 5u);
        svc_expid* e = svc_expid_new();
        QCOMPARE(e->pid, uint16_t(8191));
        svc_stream_free(st);
        svc_pidpair_free(p);
        svc_cat_free(c);
        svc_expid_free(e);
    }

    void freed_and_foreign_records_refused()
    {
        svc_desc* d = nullptr;
        // Records carry a magic for their kind. A free given another kind must refuse before it
        // changes the record, so that the right free still works afterwards.
        QCOMPARE(svc_desc_new(9, 4, &d), 0);
        // A descriptor is no service: the free of the wrong kind changes nothing.
        QCOMPARE(svc_service_free(reinterpret_cast<svc_service*>(d)), hek_err::BAD_ARGUMENT);
        QCOMPARE(d->magic, SVC_DESC_MAGIC);
        QCOMPARE(svc_desc_free(d), 0);
        svc_tot* tot = svc_tot_new();
        QCOMPARE(svc_list_free(reinterpret_cast<svc_list*>(tot)), hek_err::BAD_ARGUMENT);
        QCOMPARE(svc_tot_free(tot), 0);
    }

    void get_service_puts_new_first()
    {
        clist_item* list = nullptr;
        svc_service* s = nullptr;
        // The call finds a service by number or makes one. The second 5 finds the first, so there
        // are two records, and 7, made later, stands in front.
        for (uint16_t pn : {5, 7, 5})
            QCOMPARE(svc_get_service(&list, pn, &s), 0);
        QCOMPARE(clist_count(list), 2);
        QCOMPARE(svc_item_service(list)->pn, uint16_t(7));
        QCOMPARE(svc_item_service(clist_next(list))->pn, uint16_t(5));
        clist_item* found = nullptr;
        QCOMPARE(svc_find_service(list, 9, &found), hek_err::LIST_NOT_FOUND);
        QCOMPARE(svc_find_service(list, 5, &found), 0);
        // The search gives back the list item, not the service record in it.
        QCOMPARE(found, clist_next(list));
        svc_services_free(list);
    }

    // The appender keeps the order svc_list_append gives, from an empty or a filled list, and
    // its refusals.
    void appender_data()
    {
        // An appender may be started on a list that already has items, so it is tried from none,
        // one and several.
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("added");
        QTest::newRow("empty list") << 0 << 5;
        QTest::newRow("one item") << 1 << 3;
        QTest::newRow("several items") << 4 << 1000;
    }
    void appender()
    {
        QFETCH(int, before);
        QFETCH(int, added);
        clist_item* list = nullptr;
        for (int i = 0; i < before; ++i)
            QCOMPARE(svc_list_append(&list, svc_service_new(uint16_t(i), nullptr)), 0);
        svc_list_appender add(&list);
        for (int i = 0; i < added; ++i)
            QCOMPARE(add.add(svc_service_new(uint16_t(before + i), nullptr)), 0);
        // A refused null must leave the list as it was, which the count on the next line shows.
        QCOMPARE(add.add(nullptr), hek_err::BAD_ARGUMENT);
        QCOMPARE(clist_count(list), before + added);
        int pn = 0;
        for (const clist_item* i = list; i; i = clist_next(i), ++pn) {
            QCOMPARE(svc_item_service(i)->pn, uint16_t(pn));
            // Checks the backward links as well: the item before must point to this one, and the
            // first item, with no prev, must be the head of the list.
            QCOMPARE(i->prev ? i->prev->next : list, i);
        }
        svc_services_free(list);
    }

    void appender_refuses_a_broken_list()
    {
        clist_item* list = nullptr;
        svc_list_append(&list, svc_service_new(1, nullptr));
        svc_list_append(&list, svc_service_new(2, nullptr));
        clist_item* second = list->next;
        // A wrong item magic stands for a damaged list. Both ways of adding must refuse with the
        // same code and leave s with the caller.
        second->magic = 0;
        svc_service* s = svc_service_new(3, nullptr);
        QCOMPARE(svc_list_appender(&list).add(s), hek_err::LIST_BROKEN_ITEM);
        QCOMPARE(svc_list_append(&list, s), hek_err::LIST_BROKEN_ITEM);
        QCOMPARE(svc_list_appender(nullptr).add(s), hek_err::BAD_ARGUMENT);
        // The magic is put back so that the list can be walked and freed. None of the refused
        // calls took s, so it is freed on its own.
        second->magic = CLIST_ITEM_MAGIC;
        svc_service_free(s);
        svc_services_free(list);
    }

    void get_stream_appends()
    {
        clist_item* list = nullptr;
        svc_stream* s = nullptr;
        // Finds or makes a stream by PID, as svc_get_service does by number, but a new one goes to
        // the end, so streams keep the order in which they were first asked for.
        for (uint16_t pid : {0x100, 0x101, 0x100})
            QCOMPARE(svc_get_stream(&list, pid, &s), 0);
        QCOMPARE(clist_count(list), 2);
        QCOMPARE(svc_item_stream(list)->pid, uint16_t(0x100));
        QCOMPARE(svc_item_stream(clist_next(list))->pid, uint16_t(0x101));
        QCOMPARE(svc_item_stream(list)->tp, uint16_t(0));
        QCOMPARE(svc_get_stream(nullptr, 1, &s), hek_err::BAD_ARGUMENT);
        svc_streams_free(list);
    }

    void descriptor_lengths()
    {
        svc_desc* d = nullptr;
        // The length field is one byte, so 255 is the longest payload and 256 is refused.
        QCOMPARE(svc_desc_new(0x48, 255, &d), 0);
        QCOMPARE(d->length, uint8_t(255));
        QVERIFY(d->in == -1 && d->ipid == 8191);
        // The byte form is one run: tag, length, payload.
        QCOMPARE(reinterpret_cast<uint8_t*>(&d->tag) + 2, d->data);
        svc_desc_free(d);
        QCOMPARE(svc_desc_new(0x48, 256, &d), hek_err::SVC_DESC_TOO_LONG);
        // d still held the freed record before the failed call, which must reset it to null so
        // that no caller uses it.
        QVERIFY(!d);
    }

    void ca_info_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<bool>("ca");
        QTest::addColumn<int>("system");
        QTest::addColumn<int>("pid");
        // The PID is the low 13 bits of the second word: 0xE123 & 0x1FFF = 0x0123. Four payload
        // bytes are enough and further ones are ignored; with three, or under another tag, the
        // answer is false.
        QTest::newRow("tag 9, 4 bytes") << QByteArray("09040B00E123") << true << 0x0B00 << 0x0123;
        QTest::newRow("tag 9, 6 bytes") << QByteArray("0906010FFFFF0102") << true << 0x010F << 0x1FFF;
        QTest::newRow("tag 9, 3 bytes") << QByteArray("09030B00E1") << false << 0 << 0;
        QTest::newRow("tag 10") << QByteArray("0A040B00E123") << false << 0 << 0;
    }
    void ca_info()
    {
        QFETCH(QByteArray, hex);
        QFETCH(bool, ca);
        QFETCH(int, system);
        QFETCH(int, pid);
        svc_desc* d = desc(hex.constData());
        uint16_t sys = 0, p = 0;
        QCOMPARE(svc_desc_ca_info(d, &sys, &p), ca);
        if (ca) {
            QCOMPARE(int(sys), system);
            QCOMPARE(int(p), pid);
        }
        svc_desc_free(d);
    }

    void set_input_reaches_disabled_services()
    {
        svc_service* off = service(1, 0x100, 0x101, {stream(2, 0x101), stream(4, 0x102)});
        // 6 clears bit 0 of the default 7, which disables the service but leaves it in the list.
        off->uf = 6;
        clist_item* services = nullptr;
        svc_list_append(&services, off);
        svc_list_append(&services, service(2, 0x200, 0x201, {stream(2, 0x201)}));
        ListPtr l(svc_list_new(0, 0, services));
        QCOMPARE(svc_list_set_input(l.get(), 2), 0);
        for (const clist_item* i = l->services; i; i = clist_next(i)) {
            QCOMPARE(svc_item_service(i)->in, int16_t(2));
            for (const clist_item* j = svc_item_service(i)->streams; j; j = clist_next(j))
                QCOMPARE(svc_item_stream(j)->in, int16_t(2));
        }
        QCOMPARE(svc_service_count(l->services, false), 2);
        QCOMPARE(svc_service_count(l->services, true), 1);
        int n = 0;
        // The array comes from new[] and belongs to the caller, while the services in it still
        // belong to the list, so only the array is deleted.
        svc_service** arr = svc_services_array(l->services, true, &n);
        QCOMPARE(n, 1);
        QCOMPARE(arr[0]->pn, uint16_t(2));
        delete[] arr;
    }

    void descriptor_loop_bytes()
    {
        clist_item* list = descs({"4803010203", "0A00"});
        uint32_t size = 0;
        QCOMPARE(svc_descs_size(list, &size), 0);
        // Each descriptor takes two bytes more than its payload: 3 + 2 and 0 + 2 give 7.
        QCOMPARE(size, 7u);
        const QByteArray bytes = QByteArray::fromHex("48030102030A00");
        clist_item* back = nullptr;
        // The second argument is the number of bytes at hand, the third the announced loop length.
        QCOMPARE(svc_descs_parse(reinterpret_cast<const uint8_t*>(bytes.constData()), 7, 7, &back), 0);
        QCOMPARE(clist_count(back), 2);
        svc_descs_free(back);
        // A payload cut short, and a descriptor running past the announced loop.
        QCOMPARE(svc_descs_parse(reinterpret_cast<const uint8_t*>(bytes.constData()), 4, 5, &back),
                 hek_err::BSTREAM_NO_STREAM);
        // The first descriptor needs 2 + 3 = 5 bytes. Above, 4 are at hand for a loop of 5 and the
        // data runs out; here 7 are at hand, but the loop ends after 4. Each case has its own
        // code, and back must be null afterwards.
        QCOMPARE(svc_descs_parse(reinterpret_cast<const uint8_t*>(bytes.constData()), 7, 4, &back),
                 hek_err::LIST_OVERRUN);
        QVERIFY(!back);
        svc_descs_free(list);
    }

    // ---- Tree form ----

    void golden_default_list_and_service()
    {
        ListPtr empty(svc_list_new(0, 0, nullptr));
        QCOMPARE(listText(empty.get()), QByteArray("servs={\n pat_vn=0\n sdt_vn=0\n}\n"));
        clist_item* services = nullptr;
        svc_list_append(&services, svc_service_new(500, nullptr));
        ListPtr one(svc_list_new(3, 4, services));
        // 500 is written as 0x1F4: ids and PIDs go out in hex, version numbers in decimal.
        // Versions are written even when 0, while PIDs of 8191, an in of -1 and empty lists leave
        // no line.
        QCOMPARE(listText(one.get()),
                 QByteArray("servs={\n pat_vn=3\n sdt_vn=4\n serv={\n  pn=0x1F4\n  uf=0x7\n"
                            "  pmt_vn=0\n }\n}\n"));
    }

    void golden_full_service()
    {
        svc_service* s = service(0x10, 0x100, 0x101, {});
        s->ipcr_p = 0x201;
        s->ipmt_p = 0x200;
        s->ipn = 3;
        s->in = 1;
        s->ts_id = 0x22;
        s->org_net_id = 0x33;
        s->utf8_src_name = strdup("Перший");
        s->pmt_vn = 2;
        s->pmt_descs = descs({"0903010203"});
        s->sdt_f_esh = 1;
        // A flag of 5 must come out as 1: the tree form keeps only whether it is set.
        s->sdt_f_epf = 5;
        s->sdt_f_cp = 1;
        s->sdt_rst = 0;
        s->sdt_descs = descs({"4803010203"});
        svc_stream* video = stream(2, 0x101);
        video->in = 1;
        video->ipid = 0x201;
        video->descs = descs({"5203AABBCC"});
        // This descriptor has an input and a PID, so ipid and in are written after raw; the others
        // get raw alone.
        svc_desc* ca = desc("09040B00E123");
        ca->in = 1;
        ca->ipid = 0x300;
        svc_list_append(&video->descs, ca);
        svc_list_append(&s->streams, video);
        // A stream with the null PID is written without a pid line.
        svc_list_append(&s->streams, stream(3, dvb_null_pid));
        clist_item* services = nullptr;
        svc_list_append(&services, s);
        ListPtr l(svc_list_new(1, 2, services));
        l->ts_id = 0x1234;
        l->org_net_id = 0x1;
        // The comparison is exact, so the order of lines counts: within a stream in comes before
        // ipid, within a descriptor after it.
        const QByteArray golden(
            "servs={\n pat_vn=1\n sdt_vn=2\n ts_id=0x1234\n org_net_id=0x1\n serv={\n"
            "  pn=0x10\n  pcr_p=0x101\n  ipcr_p=0x201\n  pmt_p=0x100\n  ipmt_p=0x200\n"
            "  ipn=0x3\n  in=1\n  ts_id=0x22\n  org_net_id=0x33\n  uf=0x7\n"
            "  utf8_src_name=Перший\n  pmt_vn=2\n  pmt_d={\n   desc={\n    raw=0x0903010203\n"
            "   }\n  }\n  sdt_f_esh=1\n  sdt_f_epf=1\n  sdt_f_cp=1\n  sdt_rst=0\n  sdt_d={\n"
            "   desc={\n    raw=0x4803010203\n   }\n  }\n  sm={\n   tp=2\n   pid=0x101\n"
            "   in=1\n   ipid=0x201\n   uf=0x1\n   pmt_d={\n    desc={\n     raw=0x5203AABBCC\n"
            "    }\n    desc={\n     raw=0x09040B00E123\n     ipid=0x300\n     in=1\n    }\n"
            "   }\n  }\n  sm={\n   tp=3\n   uf=0x1\n  }\n }\n}\n");
        QCOMPARE(listText(l.get()), golden);

        // Read back and written again: the same text.
        ListPtr back = readList(golden);
        QVERIFY(back);
        QCOMPARE(listText(back.get()), golden);
        svc_service* r = nth_service(back.get(), 0);
        QCOMPARE(QByteArray(r->utf8_src_name), QByteArray("Перший"));
        QCOMPARE(r->sdt_f_epf, uint8_t(5 != 0));
    }

    // A stream saved without "pid" has none, and reads back with none (not the PAT's PID 0).
    void stream_without_pid_reads_as_none()
    {
        ListPtr l = readList("servs={serv={pn=1 sm={tp=2 uf=1}}}");
        const svc_stream* st = svc_item_stream(nth_service(l.get(), 0)->streams);
        QCOMPARE(st->pid, dvb_null_pid);
        QCOMPARE(st->in, int16_t(-1));
        QCOMPARE(st->ipid, dvb_null_pid);
    }

    void omission_rules_data()
    {
        // The expected text runs from the opening to the closing brace, so an extra line between
        // them fails the match. The value 4 can be omitted only because svc_service_new sets the
        // same 4; changing that default alone would change what saved lists mean.
        QTest::addColumn<int>("rst");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("rst 4 omitted") << 4 << QByteArray("serv={\n  pn=0x1\n  uf=0x7\n  pmt_vn=0\n }");
        QTest::newRow("rst 0 written")
            << 0 << QByteArray("serv={\n  pn=0x1\n  uf=0x7\n  pmt_vn=0\n  sdt_rst=0\n }");
    }
    void omission_rules()
    {
        QFETCH(int, rst);
        QFETCH(QByteArray, text);
        svc_service* s = svc_service_new(1, nullptr);
        s->sdt_rst = uint8_t(rst);
        clist_item* services = nullptr;
        svc_list_append(&services, s);
        ListPtr l(svc_list_new(0, 0, services));
        QVERIFY2(listText(l.get()).contains(text), listText(l.get()).constData());
    }

    void raw_descriptor_forms_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("5 bytes") << QByteArray("0x4803010203") << QByteArray("4803010203");
        // 0x48 0x05 promises five payload bytes and three follow, so the descriptor is refused
        // rather than shortened or padded. A single byte has no length at all and is refused too.
        QTest::newRow("announces 5, holds 3") << QByteArray("0x4805010203") << QByteArray();
        QTest::newRow("one byte") << QByteArray("0x48") << QByteArray();
        QTest::newRow("no prefix") << QByteArray("0A00") << QByteArray("0a00");
        QTest::newRow("255 payload") << "0x48FF" + QByteArray(255, 'a').toHex().toUpper()
                                     << "48ff" + QByteArray(255, 'a').toHex();
    }
    void raw_descriptor_forms()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QByteArray, bytes);
        TestSupport::TreePtr n = TestSupport::parseTree("desc={raw=" + raw + " in=2 ipid=0x10}");
        svc_desc* d = svc_desc_from_node(n.get());
        if (bytes.isEmpty()) {
            QVERIFY(!d);
            return;
        }
        QVERIFY(d);
        // Reading length + 2 bytes from tag relies on tag, length and payload lying next to each
        // other, as descriptor_lengths checks.
        QCOMPARE(QByteArray(reinterpret_cast<char*>(&d->tag), d->length + 2).toHex(), bytes);
        QCOMPARE(d->in, 2);
        QCOMPARE(d->ipid, uint16_t(0x10));
        // Writing brings the text to one form: 0x prefix, capital digits, and ipid before in,
        // though the text read had in first.
        TestSupport::TreePtr again(svc_desc_to_node(d));
        QCOMPARE(TestSupport::treeLine(again.get()),
                 QByteArray("desc={ raw=0x" + bytes.toUpper() + " ipid=0x10 in=2 }"));
        svc_desc_free(d);
    }

    void pidpairs_data()
    {
        QTest::addColumn<QByteArray>("node");
        QTest::addColumn<bool>("kept");
        // 7 is the highest input taken. A missing in drops the pair although svc_pidpair_new
        // starts with input 0, so that default does not stand in for it. An output PID of 8191 is
        // refused as well.
        QTest::newRow("in 7") << QByteArray("ex_pidpair={in=7 ipid=0x100 pid=0x200}") << true;
        QTest::newRow("in 8") << QByteArray("ex_pidpair={in=8 ipid=0x100 pid=0x200}") << false;
        QTest::newRow("no in") << QByteArray("ex_pidpair={ipid=0x100 pid=0x200}") << false;
        QTest::newRow("pid 8191") << QByteArray("ex_pidpair={in=0 ipid=0x100 pid=8191}") << false;
        QTest::newRow("no children") << QByteArray("ex_pidpair=;") << false;
    }
    void pidpairs()
    {
        QFETCH(QByteArray, node);
        QFETCH(bool, kept);
        ListPtr l = readList("servs={" + node + "}");
        QVERIFY(l);
        QCOMPARE(l->pidpairs != nullptr, kept);
        if (kept) {
            const svc_pidpair* p = svc_item_pidpair(l->pidpairs);
            QVERIFY(p->in == 7 && p->ipid == 0x100 && p->pid == 0x200 && p->enabled == 1 &&
                    p->is_pcr == 0);
        }
    }

    void pidpair_flags_written()
    {
        svc_pidpair* p = svc_pidpair_new();
        p->enabled = 0;
        p->is_pcr = 1;
        p->in = 3;
        ListPtr l(svc_list_new(0, 0, nullptr));
        svc_list_append(&l->pidpairs, p);
        // enabled is saved under the name is_runned, so a search for the field's name will not
        // find its place in the saved text.
        QVERIFY(listText(l.get()).contains(
            " ex_pidpair={\n  in=3\n  ipid=0x1000\n  pid=0x1001\n  is_runned=0\n  is_pcr=1\n }\n"));
    }

    void extra_pids()
    {
        // The second 0x20 is dropped as a duplicate and 8192 as beyond the 13-bit range. 8191 is
        // kept here, though a PID pair with it as output is refused.
        ListPtr l = readList("servs={ex_pids={pid=0x20 pid=0x20 pid=0x30 pid=8191 pid=8192}}");
        QVERIFY(l);
        QList<int> pids;
        for (const clist_item* i = l->expids; i; i = clist_next(i))
            pids << svc_item_expid(i)->pid;
        QCOMPARE(pids, QList<int>({0x20, 0x30, 8191}));
        QVERIFY(listText(l.get()).contains(" ex_pids={\n  pid=0x20\n  pid=0x30\n  pid=0x1FFF\n }\n"));
        // A node yielding no PID leaves the earlier list.
        ListPtr keep = readList("servs={ex_pids={pid=0x40} ex_pids={pid=9000}}");
        // 9000 is out of range, so the second ex_pids yields nothing and 0x40 from the first
        // survives.
        QCOMPARE(clist_count(keep->expids), 1);
    }

    void nit_transports_either_order()
    {
        // nit_vn keeps five bits, the width of a version number: 33 & 31 = 1. The two full
        // transports give ts_id and org_net_id in opposite orders, so neither may depend on being
        // read first.
        ListPtr l = readList(
            "servs={nit_actual={nit_vn=33 net_id=0x3001 nit_transponders={"
            "nit_trsp={ts_id=0x10 org_net_id=0x20} nit_trsp={org_net_id=0x21 ts_id=0x11 "
            "d_list={desc={raw=0x41030001FF}}} nit_trsp=; }}}");
        QVERIFY(l && l->nit_actual);
        QCOMPARE(l->nit_actual->nit_vn, uint8_t(1));
        // A transport node without children is still a transport 0/0.
        QCOMPARE(clist_count(l->nit_actual->transports), 3);
        const svc_transport* a = svc_item_transport(l->nit_actual->transports);
        const svc_transport* b = svc_item_transport(clist_next(l->nit_actual->transports));
        QVERIFY(a->ts_id == 0x10 && a->org_net_id == 0x20);
        QVERIFY(b->ts_id == 0x11 && b->org_net_id == 0x21 && b->descs);
        const svc_transport* c = svc_item_transport(clist_next(clist_next(l->nit_actual->transports)));
        QVERIFY(c->ts_id == 0 && c->org_net_id == 0 && !c->descs);
        const QByteArray text = listText(l.get());
        // Writing has one fixed order, org_net_id before ts_id, whatever order was read.
        QVERIFY2(text.contains(" nit_actual={\n  nit_vn=1\n  net_id=0x3001\n  nit_transponders={\n"
                               "   nit_trsp={\n    org_net_id=0x20\n    ts_id=0x10\n   }\n"),
                 text.constData());
    }

    void tables_round_trip()
    {
        const QByteArray text(
            "servs={\n pat_vn=0\n sdt_vn=0\n cat_table={\n  cat_vn=7\n  cat_d={\n   desc={\n"
            "    raw=0x09040B00E123\n   }\n  }\n }\n nit_other={\n  nit_vn=0\n  net_id=0x0\n"
            " }\n tot={\n  d_list={\n   desc={\n    raw=0x580D\n   }\n  }\n }\n}\n");
        // raw=0x580D announces 13 bytes and has none: the TOT keeps no descriptor.
        ListPtr l = readList(text);
        // A table exists because its node does, even if nothing usable is in it; only nit_actual,
        // which has no node, stays null.
        QVERIFY(l->cat && l->nit_other && l->tot && !l->nit_actual);
        QCOMPARE(l->cat->cat_vn, 7u);
        QVERIFY(!l->tot->descs);
        // The TOT has lost its descriptor and is written as a node without children, so the table
        // itself is not lost from the saved text.
        QCOMPARE(listText(l.get()),
                 QByteArray("servs={\n pat_vn=0\n sdt_vn=0\n cat_table={\n  cat_vn=7\n  cat_d={\n"
                            "   desc={\n    raw=0x09040B00E123\n   }\n  }\n }\n nit_other={\n"
                            "  nit_vn=0\n  net_id=0x0\n }\n tot=;\n}\n"));
    }

    void wrong_root_and_foreign()
    {
        int code = 0;
        // A list is accepted only under a root called servs, so a serv node on its own is refused
        // and no list is made.
        ListPtr l = readList("serv={pn=1}", &code);
        QCOMPARE(code, hek_err::WRONG_NODE_NAME);
        QVERIFY(!l);
        QVERIFY(!svc_list_to_tree(nullptr));
        svc_tot* tot = svc_tot_new();
        // A record of another kind gives a null tree, as a null list does.
        QVERIFY(!svc_list_to_tree(reinterpret_cast<svc_list*>(tot)));
        svc_tot_free(tot);
    }

    // Python's gzip unpacks our upload form to BOM + CR LF text.
    void gzip_form_read_by_python()
    {
        clist_item* services = nullptr;
        svc_list_append(&services, svc_service_new(1, nullptr));
        ListPtr l(svc_list_new(0, 0, services));
        size_t len = 0;
        uint8_t* gz = svc_list_to_gzip(l.get(), &len);
        QVERIFY(gz && len > 0);
        bool ok = false;
        // An independent reader checks the container, since a round trip through our own code
        // would not notice the same mistake on both sides. The binary streams keep Python from
        // changing the line ends.
        const QByteArray out = TestSupport::runPython(
            QStringLiteral("import sys, gzip\n"
                           "sys.stdout.buffer.write(gzip.decompress(sys.stdin.buffer.read()))\n"),
            QByteArray(reinterpret_cast<char*>(gz), int(len)), &ok);
        std::free(gz);
        QVERIFY(ok);
        QCOMPARE(out, QByteArray("\xEF\xBB\xBF" "servs={\r\n pat_vn=0\r\n sdt_vn=0\r\n serv={\r\n"
                                 "  pn=0x1\r\n  uf=0x7\r\n  pmt_vn=0\r\n }\r\n}\r\n"));
    }

    void gzip_servs_second_node()
    {
        // The list is looked for by name among the top nodes, so another node may stand before it.
        const QByteArray text("other={a=1}\r\nservs={pat_vn=9 serv={pn=0x2}}\r\n");
        size_t len = 0;
        uint8_t* gz = gzip_compress(text.constData(), size_t(text.size()), &len);
        svc_list* l = nullptr;
        QCOMPARE(svc_list_from_gzip(gz, len, &l), 0);
        QCOMPARE(l->pat_vn, uint8_t(9));
        QCOMPARE(svc_item_service(l->services)->pn, uint16_t(2));
        svc_list_free(l);
        std::free(gz);

        const QByteArray none("other={a=1}\r\n");
        gz = gzip_compress(none.constData(), size_t(none.size()), &len);
        // This text unpacks and parses but has no servs node, which has a code of its own. l still
        // points to the list freed above, so the failed call must set it to null.
        QCOMPARE(svc_list_from_gzip(gz, len, &l), hek_err::SVC_NO_SERVS);
        QVERIFY(!l);
        std::free(gz);
        QCOMPARE(svc_list_from_gzip(nullptr, 4, &l), hek_err::BAD_ARGUMENT);
        // Begins with the two gzip signature bytes, so a look at the signature alone would not
        // reject it. Any nonzero code will do.
        const char junk[] = "\x1F\x8B garbage";
        QVERIFY(svc_list_from_gzip(junk, sizeof junk, &l) != 0);
        QVERIFY(!l);
    }
    void scan_node_name_round_trip()
    {
        QCOMPARE(svc_scan_node_name(0), QByteArray("scan_0"));
        QCOMPARE(svc_scan_node_name(12), QByteArray("scan_12"));
        QCOMPARE(svc_scan_node_input(svc_scan_node_name(7).constData()), 7);
    }

    void scan_node_input_data()
    {
        // An expected input of -1 means that the name is not that of a scan node.
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("input");
        QTest::newRow("scan_0") << QByteArray("scan_0") << 0;
        QTest::newRow("scan_9") << QByteArray("scan_9") << 9;
        // Leading zeros are taken on reading, though svc_scan_node_name writes none, so two names
        // can mean the same input.
        QTest::newRow("leading zero") << QByteArray("scan_007") << 7;
        QTest::newRow("int max") << QByteArray("scan_2147483647") << 2147483647;
        // Only decimal digits name an input: the forms a number reader would also take do not.
        QTest::newRow("plus sign") << QByteArray("scan_+1") << -1;
        QTest::newRow("minus sign") << QByteArray("scan_-1") << -1;
        QTest::newRow("space") << QByteArray("scan_ 1") << -1;
        QTest::newRow("hex") << QByteArray("scan_0x1") << -1;
        // One more than the largest int must be refused, not wrapped to a negative number or cut
        // off at the limit.
        QTest::newRow("beyond int") << QByteArray("scan_2147483648") << -1;
        QTest::newRow("no digits") << QByteArray("scan_") << -1;
        QTest::newRow("no underscore") << QByteArray("scan1") << -1;
        QTest::newRow("second part") << QByteArray("scan_1_2") << -1;
        QTest::newRow("other name") << QByteArray("out_services") << -1;
        QTest::newRow("capital") << QByteArray("Scan_1") << -1;
    }

    void scan_node_input()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, input);
        QCOMPARE(svc_scan_node_input(name.constData()), input);
    }
};

QTEST_GUILESS_MAIN(TestSvcModel)
#include "test_svc_model.moc"
