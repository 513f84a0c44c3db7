// PSI/SI sections of the service model: byte cases, collections, readers, and the built tables
// decoded by tshark; a stream made by ffmpeg read by our readers and compared with ffprobe.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <memory>

#include "core/byte_order.h"
#include "core/crc32.h"
#include "core/service/svc_image.h"
#include "core/service/svc_sections.h"
#include "core/service/svc_tree.h"
#include "core/tree_text.h"
#include "support/svc_fixtures.h"
#include "support/ts_tools.h"
#include "support/tree_support.h"

using namespace SvcFixtures;
using ListPtr = std::unique_ptr<svc_list, ListDeleter>;

namespace {

// QCOMPARE and QVERIFY return from the test function when they fail, so a collection held in a
// smart pointer is still freed on that path. Results freed by hand further down do not have that
// cover.
struct SectionsDeleter {
    void operator()(svc_sections* c) const { svc_sections_free(c); }
};
using SectionsPtr = std::unique_ptr<svc_sections, SectionsDeleter>;
struct TablesDeleter {
    void operator()(svc_tables* t) const { svc_tables_free(t); }
};
using TablesPtr = std::unique_ptr<svc_tables, TablesDeleter>;

// Copies the section, CRC included, so the result stays valid after the collection is freed. The
// index is not checked; callers compare count first where more than one section matters.
QByteArray sec(const svc_sections* c, int i)
{
    return QByteArray(reinterpret_cast<const char*>(c->sections[i]), c->lengths[i]);
}

// Borrows the array's buffer: the pointer holds as long as the array lives and is not modified.
const uint8_t* bytes(const QByteArray& b) { return reinterpret_cast<const uint8_t*>(b.constData()); }

// A section from its bytes without CRC, the CRC appended.
QByteArray withCrc(const QByteArray& body)
{
    // The CRC is stored big-endian, so running the same CRC over body and trailer together gives
    // 0, the check used throughout these tests. The section_length inside the body must already
    // count these 4 bytes, or a reader will look for the CRC in the wrong place.
    uint8_t crc[4];
    put_u32_be(crc, crc32_mpeg2_of(body));
    return body + QByteArray(reinterpret_cast<char*>(crc), 4);
}

// Keeps the order of the arguments and hands the services to the list, so a test must not free
// them itself. The first append turns the null head into the first item; with no services the head
// stays null, which is the empty-list case.
ListPtr listOf(std::initializer_list<svc_service*> services)
{
    clist_item* l = nullptr;
    for (svc_service* s : services)
        svc_list_append(&l, s);
    return ListPtr(svc_list_new(0, 0, l));
}

// Service numbers in list order, so one comparison checks both which services are present and how
// they are ordered.
QList<int> pns(const svc_list* l)
{
    QList<int> out;
    for (const clist_item* i = l->services; i; i = clist_next(i))
        out << svc_item_service(i)->pn;
    return out;
}

// A rich list: three services (one disabled), descriptors everywhere, CAT and both NITs.
ListPtr richList()
{
    // Descriptors are written as tag, length and data in hex: 5201AA is tag 0x52 with one byte. In
    // 09040B00E300 the last two bytes are a PID under three set reserved bits, 0xE300 & 0x1FFF =
    // 0x0300, which is what tshark must report.
    svc_service* a = service(0x21, 0x1200, 0x140,
                             {stream(2, 0x140, descs({"5201AA"})), stream(4, 0x141)});
    a->sdt_descs = descs({serviceDescriptorHex("Prov", "Alpha").constData()});
    a->pmt_descs = descs({"09040B00E300"});
    a->sdt_f_esh = 1;
    a->pmt_vn = 3;
    // The second service gets the schedule and present/following flags the other way round from
    // the first, plus scrambling and another running status, so swapped bits or swapped services
    // show up in the comparisons.
    svc_service* b = service(0x22, 0x1201, 0x150, {stream(0x1B, 0x150)});
    b->sdt_descs = descs({serviceDescriptorHex("Prov", "Beta").constData()});
    b->sdt_f_epf = 1;
    b->sdt_f_cp = 1;
    b->sdt_rst = 1;
    svc_service* off = service(0x23, 0x1202, 0x160, {stream(2, 0x160)});
    // Bit 0 is clear in 6, as it is in the 0 used by pat_entries_and_split, and both values keep a
    // service out of the tables. The other set bits must not bring it back.
    off->uf = 6;
    ListPtr l = listOf({a, b, off});
    // The versions differ from table to table (PAT 7, SDT 9, first PMT 3, NIT 4), so a version
    // written into the wrong table cannot pass unnoticed.
    l->pat_vn = 7;
    l->sdt_vn = 9;
    l->ts_id = 0x4321;
    l->org_net_id = 0x2;
    l->cat = svc_cat_new();
    l->cat->descs = descs({"09040B00E400", "09040B01E401"});
    l->nit_actual = svc_nit_new();
    l->nit_actual->net_id = 0x3001;
    l->nit_actual->nit_vn = 4;
    l->nit_actual->descs = descs({"40044E657431"});  // network_name "Net1"
    svc_transport* t1 = svc_transport_new();
    t1->ts_id = 0x4321;
    t1->org_net_id = 0x2;
    // Tag 0x41, length 3, service 0x0021, type 0x01: five bytes in all, the desc_len that tshark
    // must show for this transport. The second transport has no descriptors and must show 0.
    t1->descs = descs({"41030021" "01"});
    svc_transport* t2 = svc_transport_new();
    t2->ts_id = 0x4322;
    t2->org_net_id = 0x3;
    svc_list_append(&l->nit_actual->transports, t1);
    svc_list_append(&l->nit_actual->transports, t2);
    // Just the network id is set here. The missing version and loops test an almost empty NIT,
    // which must come out with version 0.
    l->nit_other = svc_nit_new();
    l->nit_other->net_id = 0x3002;
    return l;
}

}  // namespace

class TestSvcSections : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // With no services the PAT still carries the network entry, program 0 on PID 0x0010. Its
    // section_length is 5 header bytes + 4 entry bytes + 4 CRC bytes = 13 (0x00d). Byte 5 packs
    // two reserved bits, the version and the current flag: version 1 gives 0xC3.
    void empty_list_tables()
    {
        ListPtr l = listOf({});
        l->ts_id = 0x0102;
        l->pat_vn = 1;
        svc_sections* pat = nullptr;
        QCOMPARE(svc_pat_build(l.get(), &pat), 0);
        SectionsPtr patp(pat);
        QCOMPARE(pat->count, uint16_t(1));
        QCOMPARE(sec(pat, 0).left(12).toHex(), QByteArray("00b00d0102c3000000 00e010").replace(" ", ""));
        QCOMPARE(crc32_mpeg2_of(sec(pat, 0)), 0u);
        svc_sections* sdt = nullptr;
        QCOMPARE(svc_sdt_build(l.get(), &sdt), 0);
        SectionsPtr sdtp(sdt);
        // An SDT without entries is 3 + 8 header bytes + 4 CRC bytes = 15, so section_length is 12
        // (0x00c). The sections start with 0xf0 in the length field where the PAT has 0xb0.
        QCOMPARE(sec(sdt, 0).size(), 15);
        QCOMPARE(sec(sdt, 0).left(11).toHex(), QByteArray("42f00c0102c1000000" "00ff").left(22));
    }

    void pat_entries_and_split()
    {
        svc_service* off = service(9, 0x900, 0x901, {});
        off->uf = 0;
        ListPtr small = listOf({service(1, 0x100, 0x101, {}), off, svc_service_new(2, nullptr)});
        svc_sections* pat = nullptr;
        // PIDs are written with the three reserved bits set: 0x0010 becomes e010, 0x0100 becomes
        // e100 and 0x1FFF becomes ffff. The entries start at offset 8, right after the header.
        QCOMPARE(svc_pat_build(small.get(), &pat), 0);
        // Network entry first; the disabled service is left out; no PMT PID gives 0x1FFF.
        QCOMPARE(sec(pat, 0).mid(8, 12).toHex(), QByteArray("0000e0100001e1000002ffff"));
        // Freed by hand because the same pointer receives the second build below.
        svc_sections_free(pat);

        clist_item* many = nullptr;
        // A section of 1024 bytes holds (1024 - 12) / 4 = 253 entries. The network entry takes one
        // of them, so 252 services fit in section 0 and the 253rd is the smallest case that needs
        // a second section.
        for (int i = 1; i <= 253; ++i)
            svc_list_append(&many, service(uint16_t(i), uint16_t(0x100 + i), 0x100, {}));
        ListPtr l(svc_list_new(0, 0, many));
        QCOMPARE(svc_pat_build(l.get(), &pat), 0);
        SectionsPtr p(pat);
        QCOMPARE(pat->count, uint16_t(2));
        QCOMPARE(sec(pat, 0).size(), 253 * 4 + 12);
        QCOMPARE(sec(pat, 1).size(), 1 * 4 + 12);
        // Byte 6 is section_number and byte 7 last_section_number. The last number must already be
        // 1 in section 0, so the number of sections has to be known before the first is finished.
        QVERIFY(pat->sections[0][6] == 0 && pat->sections[0][7] == 1);
        QVERIFY(pat->sections[1][6] == 1 && pat->sections[1][7] == 1);
        // Section 1 begins directly with service 253: the network entry is not repeated there.
        QCOMPARE(get_u16_be(pat->sections[1] + 8), uint16_t(253));
    }

    void pmt_size_limit_data()
    {
        QTest::addColumn<int>("streamDescLength");
        QTest::addColumn<int>("code");
        // Three 257-byte programme descriptors and one stream: 771 + 5 + (2 + n) bytes.
        QTest::newRow("1008 bytes") << 230 << 0;
        // The fixed part of a PMT is 12 bytes and the CRC 4, so 1008 body bytes make exactly 1024.
        // One more byte gives 1025, and the table is refused instead of split.
        QTest::newRow("1009 bytes") << 231 << int(hek_err::SVC_PMT_TOO_LONG);
    }
    void pmt_size_limit()
    {
        QFETCH(int, streamDescLength);
        QFETCH(int, code);
        // The length byte 0xFF is the largest a descriptor can have, making 2 + 255 = 257 bytes.
        // Three of these leave the stream descriptor to set the total to the byte.
        const QByteArray big = "48FF" + QByteArray(255, 'x').toHex();
        const QByteArray es = QByteArray::number(0x52, 16) +
                              QByteArray(1, char(streamDescLength)).toHex() +
                              QByteArray(streamDescLength, 'y').toHex();
        svc_service* s = service(1, 0x100, 0, {stream(2, 0x101, descs({es.constData()}))});
        s->pmt_descs = descs({big.constData(), big.constData(), big.constData()});
        uint8_t* out = nullptr;
        size_t len = 0;
        QCOMPARE(svc_pmt_build(s, &out, &len), code);
        if (code == 0) {
            QCOMPARE(len, size_t(1024));
            QCOMPARE(crc32_mpeg2(out, len, CRC32_MPEG2_INIT), 0u);
            // PCR 0 is written as none.
            QCOMPARE(get_u16_be(out + 8), uint16_t(0xFFFF));
        } else {
            // A refused build must leave the output pointer null, so the caller has nothing to
            // free.
            QVERIFY(!out);
        }
        // The buffer comes from the C allocator and belongs to the caller. On the refused row the
        // pointer is null, which free accepts.
        std::free(out);
        svc_service_free(s);
    }

    void pmt_bytes()
    {
        svc_stream* hidden = stream(3, 0x102);
        // A stream with uf 0 must vanish from the section altogether, so the expected bytes hold a
        // single stream loop entry.
        hidden->uf = 0;
        svc_service* s = service(0x1F4, 0x100, 0x101, {stream(2, 0x101, descs({"5201AA"})), hidden});
        // 33 & 0x1F = 1, which gives 0xC3 in the version byte.
        s->pmt_vn = 33;  // only the low 5 bits reach the section
        uint8_t* out = nullptr;
        size_t len = 0;
        QCOMPARE(svc_pmt_build(s, &out, &len), 0);
        const QByteArray b(reinterpret_cast<char*>(out), int(len));
        // section_length is 0x015 = 21: 9 fixed bytes after the length field, 5 for the stream, 3
        // for its descriptor and 4 for the CRC. The CRC is cut off so the expected text shows the
        // fields alone.
        QCOMPARE(b.left(b.size() - 4).toHex(), QByteArray("02b01501f4c30000e101f00002e101f0035201aa"));
        std::free(out);
        svc_service_free(s);
    }

    void sdt_entry_bytes_data()
    {
        QTest::addColumn<int>("esh");
        QTest::addColumn<int>("epf");
        QTest::addColumn<int>("cp");
        QTest::addColumn<int>("rst");
        QTest::addColumn<QByteArray>("entry");
        // The third byte has six reserved bits set, then the schedule and present/following flags:
        // fe, fd or fc. The next two bytes hold running status (3 bits), scrambling (1 bit) and
        // descriptor length (12 bits), so status 4 unscrambled with 3 bytes is 8003, and status 3
        // scrambled is 7003.
        QTest::newRow("running, schedule") << 1 << 0 << 0 << 4 << QByteArray("0007fe8003480100");
        QTest::newRow("p/f, scrambled, paused") << 0 << 1 << 1 << 3 << QByteArray("0007fd7003480100");
        QTest::newRow("none, undefined") << 0 << 0 << 0 << 0 << QByteArray("0007fc0003480100");
    }
    void sdt_entry_bytes()
    {
        QFETCH(int, esh);
        QFETCH(int, epf);
        QFETCH(int, cp);
        QFETCH(int, rst);
        QFETCH(QByteArray, entry);
        svc_service* s = svc_service_new(7, nullptr);
        s->sdt_f_esh = uint8_t(esh);
        s->sdt_f_epf = uint8_t(epf);
        s->sdt_f_cp = uint8_t(cp);
        s->sdt_rst = uint8_t(rst);
        s->sdt_descs = descs({"480100"});
        ListPtr l = listOf({s});
        svc_sections* sdt = nullptr;
        QCOMPARE(svc_sdt_build(l.get(), &sdt), 0);
        // The first entry follows the 11-byte SDT header. Its 8 bytes are 5 fixed ones and the
        // 3-byte descriptor 480100.
        QCOMPARE(sec(sdt, 0).mid(11, 8).toHex(), entry);
        svc_sections_free(sdt);
    }

    void sdt_splits_at_1009_bytes()
    {
        // Entries of 5 + 202 bytes: four fit in 1009 bytes, the fifth opens section 1.
        const QByteArray d = "48C8" + QByteArray(200, 'n').toHex();
        clist_item* list = nullptr;
        for (int i = 1; i <= 5; ++i) {
            svc_service* s = svc_service_new(uint16_t(i), nullptr);
            s->sdt_descs = descs({d.constData()});
            svc_list_append(&list, s);
        }
        ListPtr l(svc_list_new(0, 0, list));
        svc_sections* sdt = nullptr;
        QCOMPARE(svc_sdt_build(l.get(), &sdt), 0);
        SectionsPtr p(sdt);
        QCOMPARE(sdt->count, uint16_t(2));
        // Five entries would need 5 × 207 = 1035 bytes, over the 1009 left by 15 bytes of header
        // and CRC. Entries are kept whole: section 0 ends after 4 × 207 = 828 bytes even though
        // 181 remain free.
        QCOMPARE(int(sdt->lengths[0]), 4 * 207 + 15);
        QCOMPARE(int(sdt->lengths[1]), 207 + 15);

        // Both sections are read into one list, so the second call must add to what the first
        // found. Each new service goes to the front: section 0 gives 4, 3, 2, 1 and section 1 then
        // puts 5 before them.
        svc_list* back = svc_list_new(0, 0, nullptr);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(svc_sdt_read(back, sdt->sections[i], sdt->lengths[i]), 0);
        QCOMPARE(pns(back), QList<int>({5, 4, 3, 2, 1}));
        svc_list_free(back);
    }

    void cat_without_descriptors()
    {
        svc_cat* cat = svc_cat_new();
        svc_sections* c = nullptr;
        QCOMPARE(svc_cat_build(cat, &c), 0);
        // The version is not set here: 5 is what a new CAT starts with, giving 0xCB (two reserved
        // bits, 00101, current flag). The two ffff bytes fill the place where other tables carry
        // an id.
        QCOMPARE(sec(c, 0).left(8).toHex(), QByteArray("01b009ffffcb0000"));
        QCOMPARE(sec(c, 0).size(), 12);
        QCOMPARE(crc32_mpeg2_of(sec(c, 0)), 0u);
        svc_cat* back = nullptr;
        QCOMPARE(svc_cat_from_sections(c, &back), 0);
        QCOMPARE(back->cat_vn, 5u);
        // An empty descriptor loop reads back as a null list, not as an empty object.
        QVERIFY(!back->descs);
        svc_cat_free(back);
        svc_sections_free(c);
        svc_cat_free(cat);
    }

    void nit_body_limit()
    {
        svc_nit* n = svc_nit_new();
        // 4 + 4 × 257 = 1032 body bytes.
        const QByteArray d = "40FF" + QByteArray(255, 'n').toHex();
        // The 4 extra bytes are the two length fields, for the network descriptors and for the
        // transport loop. The body does not fit in one 1024-byte section and is refused, where the
        // PAT and SDT builders would open another section.
        n->descs = descs({d.constData(), d.constData(), d.constData(), d.constData()});
        svc_sections* c = nullptr;
        QCOMPARE(svc_nit_build(n, SVC_TID_NIT_ACTUAL, &c), hek_err::DATA_TOO_LONG);
        QVERIFY(!c);
        svc_nit_free(n);
    }

    void collection_order_and_refusals()
    {
        svc_sections* pat = nullptr;
        clist_item* many = nullptr;
        // With the network entry there are 301 entries: 253 fill section 0 and 48 go to section 1.
        for (int i = 1; i <= 300; ++i)
            svc_list_append(&many, service(uint16_t(i), 0x100, 0x100, {}));
        ListPtr l(svc_list_new(0, 0, many));
        QCOMPARE(svc_pat_build(l.get(), &pat), 0);
        SectionsPtr built(pat);
        const QByteArray s0 = sec(pat, 0), s1 = sec(pat, 1);

        SectionsPtr c(svc_sections_new(SVC_TID_PAT));
        // Sections are accepted in order of section_number. Section 1 is refused while the
        // collection is empty, and the same bytes are accepted once section 0 is in.
        QCOMPARE(svc_sections_add(c.get(), bytes(s1), size_t(s1.size())), false);
        QCOMPARE(svc_sections_add(c.get(), bytes(s0), size_t(s0.size())), true);
        QCOMPARE(svc_sections_add(c.get(), bytes(s1), size_t(s1.size())), true);
        QCOMPARE(c->count, uint16_t(2));

        // Another version, another last_section_number, a broken CRC, a cut buffer, another
        // table: each refused and nothing changes.
        SectionsPtr d(svc_sections_new(SVC_TID_PAT));
        QVERIFY(!svc_sections_add(d.get(), bytes(s1), size_t(s1.size())));
        QByteArray other = s0.left(s0.size() - 4);
        // 0xC3 is version 1 with the current flag set. The CRC is computed again afterwards, so
        // the version is the sole difference from the section as built.
        other[5] = char(0xC3);
        other = withCrc(other);
        QVERIFY(!svc_sections_add(d.get(), bytes(other), size_t(other.size())));
        QByteArray last = s0.left(s0.size() - 4);
        last[7] = 2;
        last = withCrc(last);
        QVERIFY(!svc_sections_add(d.get(), bytes(last), size_t(last.size())));
        QByteArray bad = s0;
        // Here the CRC is deliberately left as it was, so the flipped bit makes the section
        // inconsistent.
        bad[20] = char(bad[20] ^ 1);
        QVERIFY(!svc_sections_add(d.get(), bytes(bad), size_t(bad.size())));
        // The bytes are intact but the given size is one less than section_length asks for.
        QVERIFY(!svc_sections_add(d.get(), bytes(s0), size_t(s0.size() - 1)));
        SectionsPtr sdt(svc_sections_new(SVC_TID_SDT_ACTUAL));
        QVERIFY(!svc_sections_add(sdt.get(), bytes(s0), size_t(s0.size())));
        QCOMPARE(d->count, uint16_t(1));
        QCOMPARE(d->version, uint8_t(0));
        QCOMPARE(d->expected, uint16_t(2));
    }

    void pat_read_order()
    {
        svc_sections* pat = nullptr;
        ListPtr l = listOf({service(1, 0x101, 0, {}), service(2, 0x102, 0, {}), service(3, 0x103, 0, {})});
        l->ts_id = 0x55;
        l->pat_vn = 6;
        QCOMPARE(svc_pat_build(l.get(), &pat), 0);
        ListPtr back(svc_list_new(0, 0, nullptr));
        QCOMPARE(svc_pat_read(back.get(), pat->sections[0], pat->lengths[0]), 0);
        // Each service found is put at the front of the list, so the PAT order comes out reversed.
        // The network entry, program 0, does not become a service.
        QCOMPARE(pns(back.get()), QList<int>({3, 2, 1}));
        QCOMPARE(svc_item_service(back->services)->pmt_p, uint16_t(0x103));
        QCOMPARE(back->ts_id, uint16_t(0x55));
        QCOMPARE(back->pat_vn, uint8_t(6));
        svc_sections_free(pat);
    }

    // Every reader refuses a wrong CRC, another table, and a section longer than its buffer or
    // shorter than its header, before it reads a field.
    void readers_check_before_reading_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<int>("code");
        // The three sections are minimal but valid, one per reader. Their length fields already
        // count the CRC that withCrc appends: 0x00d = 13 for the PAT is 9 bytes after the length
        // field plus 4.
        const QByteArray pat = withCrc(QByteArray::fromHex("00b00d0001c100000001e100"));
        const QByteArray sdt = withCrc(QByteArray::fromHex("42f0110001c1000000 02ff 0001fc8000").replace(" ", ""));
        const QByteArray pmt = withCrc(QByteArray::fromHex("02b0120001c10000e100f00002e101f000"));
        QByteArray patBad = pat;
        patBad[9] = char(patBad[9] ^ 0x40);
        for (int r = 0; r < 3; ++r) {
            const QByteArray& good = r == 0 ? pat : r == 1 ? sdt : pmt;
            QByteArray bad = good;
            bad[bad.size() - 1] = char(bad[bad.size() - 1] ^ 1);
            QTest::addRow("%d good", r) << r << good << 0;
            QTest::addRow("%d crc", r) << r << bad << int(hek_err::SVC_BAD_CRC);
            QTest::addRow("%d cut", r) << r << good.left(good.size() - 1) << int(hek_err::SVC_SECTION_SHORT);
            QTest::addRow("%d two bytes", r) << r << good.left(2) << int(hek_err::SVC_SECTION_SHORT);
            // The length field is cut down to 4, so the section claims 3 + 4 = 7 bytes and the
            // buffer holds exactly 7. It is complete by its own account, yet too small for the
            // header, which needs a check of its own.
            QByteArray tiny = good.left(3);
            tiny[1] = char(tiny[1] & 0xF0);
            tiny[2] = 4;
            QTest::addRow("%d tiny", r) << r << tiny + QByteArray(4, 0) << int(hek_err::SVC_SECTION_SHORT);
            QByteArray other = good;
            // The CRC is not computed again, so it no longer matches either. Expecting the
            // wrong-table code therefore also fixes the order of the checks: table id before CRC.
            other[0] = char(0x46);
            QTest::addRow("%d table", r) << r << other << int(hek_err::SVC_WRONG_TABLE);
        }
        // An SDT entry running past the section, a PMT stream loop cut in the middle.
        QTest::newRow("sdt entry overruns")
            << 1 << withCrc(QByteArray::fromHex("42f0110001c100000002ff0001fc8005")) << int(hek_err::LIST_OVERRUN);
        // The length bits of 8fff give 4095, which is both above the limit and past the end of the
        // section. The expected code shows that the limit is tested first.
        QTest::newRow("sdt loop above 1021")
            << 1 << withCrc(QByteArray::fromHex("42f0110001c100000002ff0001fc8fff")) << int(hek_err::SVC_LOOP_TOO_LONG);
        // f009 announces 9 bytes of programme descriptors, but just the 5 bytes of the stream
        // entry stand before the CRC.
        QTest::newRow("pmt info too long")
            << 2 << withCrc(QByteArray::fromHex("02b0120001c10000e100f00902e101f000")) << int(hek_err::SVC_BAD_BODY);
        // The stream entry has 4 of its 5 fixed bytes. The section length and CRC agree with the
        // cut, so the loop parser itself has to notice it.
        QTest::newRow("pmt stream cut")
            << 2 << withCrc(QByteArray::fromHex("02b0110001c10000e100f00002e101f0")) << int(hek_err::SVC_BAD_BODY);
        // f001 promises one descriptor byte after the last stream entry, where the CRC already
        // begins.
        QTest::newRow("pmt es descriptors past loop")
            << 2 << withCrc(QByteArray::fromHex("02b0120001c10000e100f00002e101f001")) << int(hek_err::SVC_BAD_BODY);
    }
    void readers_check_before_reading()
    {
        QFETCH(int, reader);
        QFETCH(QByteArray, section);
        QFETCH(int, code);
        ListPtr l(svc_list_new(0, 0, nullptr));
        const auto* p = bytes(section);
        const size_t n = size_t(section.size());
        const int rc = reader == 0 ? svc_pat_read(l.get(), p, n)
                       : reader == 1 ? svc_sdt_read(l.get(), p, n)
                                     : svc_pmt_read(l.get(), p, n);
        QCOMPARE(rc, code);
        if (code != 0) {
            // A refused section must leave the list as it was. The SDT rows carry ts_id 1 and a
            // valid CRC, so a reader that stored header fields before checking the entries would
            // fail here.
            QVERIFY(!l->services);
            QCOMPARE(l->ts_id, uint16_t(0));
        }
    }

    // Built and read back: the list comes back with its output fields.
    void tables_round_trip()
    {
        ListPtr l = richList();
        svc_tables* t = nullptr;
        QCOMPARE(svc_tables_build(l.get(), &t), 0);
        TablesPtr tp(t);
        // The disabled service has no PMT, which leaves two of the three.
        QCOMPARE(t->pmt_count, 2u);
        QVERIFY(t->pat && t->sdt && t->cat && t->nit_actual && t->nit_other);
        svc_list* back = nullptr;
        QCOMPARE(svc_list_from_tables(t, &back), 0);
        ListPtr bp(back);
        // Services found while reading come out in reverse order of first appearance.
        QCOMPARE(pns(back), QList<int>({0x22, 0x21}));
        QCOMPARE(back->ts_id, uint16_t(0x4321));
        QCOMPARE(back->org_net_id, uint16_t(0x2));
        QCOMPARE(back->pat_vn, uint8_t(7));
        QCOMPARE(back->sdt_vn, uint8_t(9));
        // The list is reversed, so service 0x21 is the second item and 0x22 the first.
        const svc_service* a = svc_item_service(clist_next(back->services));
        QVERIFY(a->pmt_p == 0x1200 && a->pcr_p == 0x140 && a->pmt_vn == 3 && a->sdt_f_esh == 1);
        // richList sets these ids on the list, and the reader has to copy them to each service as
        // well.
        QVERIFY(a->ts_id == 0x4321 && a->org_net_id == 0x2);
        QCOMPARE(clist_count(a->streams), 2);
        // Unlike services, streams keep the order they have in the PMT.
        QCOMPARE(svc_item_stream(a->streams)->pid, uint16_t(0x140));
        QCOMPARE(svc_item_stream(clist_next(a->streams))->tp, uint16_t(4));
        const svc_service* b = svc_item_service(back->services);
        QVERIFY(b->sdt_f_epf == 1 && b->sdt_f_cp == 1 && b->sdt_rst == 1);
        QCOMPARE(clist_count(back->cat->descs), 2);
        QCOMPARE(back->nit_actual->net_id, uint16_t(0x3001));
        QCOMPARE(back->nit_actual->nit_vn, uint8_t(4));
        QCOMPARE(clist_count(back->nit_actual->transports), 2);
        QCOMPARE(svc_item_transport(clist_next(back->nit_actual->transports))->ts_id, uint16_t(0x4322));
        QCOMPARE(back->nit_other->net_id, uint16_t(0x3002));

        // A PMT read into a service that has streams updates them by PID and appends new ones.
        svc_service* s = svc_service_new(0x21, nullptr);
        // The service already has PID 0x141 with type 9, while the PMT holds 0x140 and then 0x141
        // with type 4. The known stream keeps its place and takes the new type; 0x140 is added
        // behind it.
        svc_list_append(&s->streams, stream(9, 0x141));
        ListPtr merge = listOf({s});
        QCOMPARE(svc_pmt_read(merge.get(), t->pmts[0], t->pmt_lengths[0]), 0);
        QCOMPARE(clist_count(s->streams), 2);
        QCOMPARE(svc_item_stream(s->streams)->tp, uint16_t(4));
        QCOMPARE(svc_item_stream(clist_next(s->streams))->pid, uint16_t(0x140));
    }

    void foreign_records_refused()
    {
        ListPtr l = listOf({svc_service_new(1, nullptr)});
        svc_expid* foreign = svc_expid_new();
        // The record is of a different kind from the services in the list. The build must refuse
        // the whole list and leave the output null instead of skipping the item.
        svc_list_append(&l->services, foreign);
        svc_tables* t = nullptr;
        QCOMPARE(svc_tables_build(l.get(), &t), hek_err::SVC_NO_SERVS);
        QVERIFY(!t);
        // The list's free stops at the foreign record: take it out first.
        clist_item* second = clist_next(l->services);
        // Both links are cut before the item is freed, so the list ends at its service and its own
        // free no longer meets the record. The item and the record are then released separately.
        l->services->next = nullptr;
        second->prev = nullptr;
        clist_free(second, nullptr);
        svc_expid_free(foreign);
    }

    // The built tables, cut into packets, decoded by tshark: CRCs, reserved bits and fields.
    void tshark_decodes_built_tables()
    {
        ListPtr l = richList();
        svc_tables* t = nullptr;
        QCOMPARE(svc_tables_build(l.get(), &t), 0);
        TablesPtr tp(t);
        QByteArray ts;
        int sections = 0;
        // Each section is packed on its own and the temporary packet buffer freed at once. The
        // counter records how many sections tshark has to find.
        auto add = [&](const uint8_t* s, size_t n, uint16_t pid) {
            uint32_t count = 0;
            uint8_t* p = svc_section_to_packets(s, n, pid, &count);
            ts += QByteArray(reinterpret_cast<char*>(p), int(count * TS_PACKET_SIZE));
            std::free(p);
            ++sections;
        };
        // The order of these calls is the order of the values in each comparison below; adding or
        // moving a section means changing those lists too.
        add(t->pat->sections[0], t->pat->lengths[0], SVC_PID_PAT);
        add(t->pmts[0], t->pmt_lengths[0], 0x1200);
        add(t->pmts[1], t->pmt_lengths[1], 0x1201);
        add(t->sdt->sections[0], t->sdt->lengths[0], SVC_PID_SDT);
        add(t->cat->sections[0], t->cat->lengths[0], SVC_PID_CAT);
        // Both NITs go out on the same PID and are told apart by table id, 0x40 and 0x41.
        add(t->nit_actual->sections[0], t->nit_actual->lengths[0], SVC_PID_NIT);
        add(t->nit_other->sections[0], t->nit_other->lengths[0], SVC_PID_NIT);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("tables.ts"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(TestSupport::withContinuity(ts));
        // Closing flushes the buffered data, which must be on disk before tshark opens the file.
        f.close();
        bool ok = false;
        const auto fields = TestSupport::tsharkFields(file, &ok);
        QVERIFY(ok);
        using TestSupport::fieldValues;
        // One status of 1 is expected per section, so a section that tshark missed fails the test
        // just as a bad CRC does.
        QCOMPARE(fieldValues(fields, "mpeg_sect.crc.status"), QStringList(QList<QString>(sections, "1")));
        QCOMPARE(fieldValues(fields, "mpeg_sect.tid"),
                 QStringList({"0x00", "0x02", "0x02", "0x42", "0x01", "0x40", "0x41"}));
        // reserved_future_use: 0 in MPEG tables (PAT, PMT, CAT), 1 in DVB SI tables.
        QCOMPARE(fieldValues(fields, "mpeg_sect.reserved"),
                 QStringList({"0x0003", "0x0003", "0x0003", "0x0007", "0x0003", "0x0007", "0x0007"}));
        QCOMPARE(fieldValues(fields, "mpeg_pat.tsid"), QStringList({"0x4321"}));
        QCOMPARE(fieldValues(fields, "mpeg_pat.version"), QStringList({"0x07"}));
        // The network entry is listed first as program 0, and the disabled service 0x23 must not
        // appear.
        QCOMPARE(fieldValues(fields, "mpeg_pat.prog_num"), QStringList({"0x0000", "0x0021", "0x0022"}));
        QCOMPARE(fieldValues(fields, "mpeg_pat.prog_map_pid"), QStringList({"0x0010", "0x1200", "0x1201"}));
        QCOMPARE(fieldValues(fields, "mpeg_pmt.pg_num"), QStringList({"0x0021", "0x0022"}));
        QCOMPARE(fieldValues(fields, "mpeg_pmt.version"), QStringList({"0x03", "0x00"}));
        QCOMPARE(fieldValues(fields, "mpeg_pmt.pcr_pid"), QStringList({"0x0140", "0x0150"}));
        QCOMPARE(fieldValues(fields, "mpeg_pmt.stream.type"), QStringList({"0x02", "0x04", "0x1b"}));
        QCOMPARE(fieldValues(fields, "mpeg_pmt.stream.elementary_pid"),
                 QStringList({"0x0140", "0x0141", "0x0150"}));
        QCOMPARE(fieldValues(fields, "dvb_sdt.tsid"), QStringList({"0x4321"}));
        QCOMPARE(fieldValues(fields, "dvb_sdt.original_nid"), QStringList({"0x0002"}));
        QCOMPARE(fieldValues(fields, "dvb_sdt.version"), QStringList({"0x09"}));
        QCOMPARE(fieldValues(fields, "dvb_sdt.svc.id"), QStringList({"0x0021", "0x0022"}));
        QCOMPARE(fieldValues(fields, "dvb_sdt.svc.eit_schedule_flag"), QStringList({"1", "0"}));
        QCOMPARE(fieldValues(fields, "dvb_sdt.svc.eit_present_following_flag"), QStringList({"0", "1"}));
        // richList does not set a status for service 0x21: 4 is the value its record starts with.
        // The 1 of service 0x22 is set there.
        QCOMPARE(fieldValues(fields, "dvb_sdt.svc.running_status"), QStringList({"0x0004", "0x0001"}));
        QCOMPARE(fieldValues(fields, "dvb_sdt.svc.free_ca_mode"), QStringList({"0x0000", "0x0001"}));
        QCOMPARE(fieldValues(fields, "mpeg_descr.svc.svc_name"), QStringList({"Alpha", "Beta"}));
        QCOMPARE(fieldValues(fields, "mpeg_descr.svc.type"), QStringList({"0x01", "0x01"}));
        // Tags in section order: CA and stream descriptor from the first PMT, two service
        // descriptors from the SDT, two CA descriptors from the CAT, then network name and service
        // list from the NIT.
        QCOMPARE(fieldValues(fields, "mpeg_descr.tag"),
                 QStringList({"0x09", "0x52", "0x48", "0x48", "0x09", "0x09", "0x40", "0x41"}));
        QCOMPARE(fieldValues(fields, "mpeg_ca.version"), QStringList({"0x000005"}));
        QCOMPARE(fieldValues(fields, "dvb_nit.sid"), QStringList({"0x3001", "0x3002"}));
        QCOMPARE(fieldValues(fields, "dvb_nit.version"), QStringList({"0x04", "0x00"}));
        QCOMPARE(fieldValues(fields, "dvb_nit.ts.id"), QStringList({"0x4321", "0x4322"}));
        QCOMPARE(fieldValues(fields, "dvb_nit.ts.original_network_id"), QStringList({"0x0002", "0x0003"}));
        QCOMPARE(fieldValues(fields, "dvb_nit.ts.desc_len"), QStringList({"5", "0"}));
        QCOMPARE(fieldValues(fields, "mpeg_descr.ca.pid"), QStringList({"0x0300", "0x0400", "0x0401"}));
        QCOMPARE(fieldValues(fields, "mpeg_descr.net_name.name"), QStringList({"Net1"}));
    }

    // ffmpeg's mpegts muxer writes a stream; our readers see what ffprobe sees.
    void reads_ffmpeg_stream()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("ff.ts"));
        bool ok = false;
        // Three short synthetic inputs become two video streams and one audio stream. The st
        // numbers refer to the output order of the maps, so programme 0x21 owns streams 0 and 1
        // and programme 0x22 owns stream 2. The ids and first PIDs are set explicitly to make the
        // result predictable.
        TestSupport::runTool(
            QStringLiteral("ffmpeg"),
            QStringList{"-loglevel", "error", "-y",
                        "-f", "lavfi", "-i", "testsrc=size=64x48:rate=5",
                        "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000",
                        "-f", "lavfi", "-i", "testsrc=size=32x32:rate=5",
                        "-t", "0.4", "-map", "0:v", "-map", "1:a", "-map", "2:v",
                        "-c:v", "mpeg2video", "-c:a", "mp2",
                        "-program", "title=Alpha:program_num=0x21:st=0:st=1",
                        "-program", "title=Beta:program_num=0x22:st=2",
                        "-mpegts_transport_stream_id", "0x77", "-mpegts_original_network_id", "0x88",
                        "-mpegts_pmt_start_pid", "0x1200", "-mpegts_start_pid", "0x140",
                        "-f", "mpegts", file},
            &ok);
        QVERIFY(ok);
        const QByteArray probe = TestSupport::runTool(
            QStringLiteral("ffprobe"),
            {"-v", "error", "-show_programs", "-of", "json", file}, &ok);
        QVERIFY(ok);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray ts = f.readAll();

        // The smart pointer takes the tables at once, so the collections attached below are
        // released with them on an early return.
        svc_tables* t = svc_tables_new();
        TablesPtr tp(t);
        t->pat = svc_sections_new(SVC_TID_PAT);
        t->sdt = svc_sections_new(SVC_TID_SDT_ACTUAL);
        // The results of the single calls are not looked at; whether each table was gathered in
        // full is asserted after both loops.
        for (const QByteArray& s : TestSupport::sectionsOnPid(ts, SVC_PID_PAT))
            svc_sections_add(t->pat, bytes(s), size_t(s.size()));
        for (const QByteArray& s : TestSupport::sectionsOnPid(ts, SVC_PID_SDT))
            svc_sections_add(t->sdt, bytes(s), size_t(s.size()));
        QVERIFY(svc_sections_complete(t->pat));
        QVERIFY(svc_sections_complete(t->sdt));
        // The PMT PIDs are known just from the PAT, so it is read into a separate list first to
        // find them. The list compared with ffprobe is built later from all tables together.
        ListPtr pat(svc_list_new(0, 0, nullptr));
        QCOMPARE(svc_pat_read(pat.get(), t->pat->sections[0], t->pat->lengths[0]), 0);
        for (const clist_item* i = pat->services; i; i = clist_next(i)) {
            const QList<QByteArray> pmts =
                TestSupport::sectionsOnPid(ts, svc_item_service(i)->pmt_p);
            // The count is checked before the first element is used: a PMT PID without a section
            // fails here instead of reading past an empty list.
            QCOMPARE(pmts.size(), 1);
            QCOMPARE(svc_tables_add_pmt(t, bytes(pmts[0]), size_t(pmts[0].size())), 0);
        }
        svc_list* mine = nullptr;
        QCOMPARE(svc_list_from_tables(t, &mine), 0);
        ListPtr mp(mine);
        QCOMPARE(mine->ts_id, uint16_t(0x77));
        QCOMPARE(mine->org_net_id, uint16_t(0x88));

        const QJsonArray programs = QJsonDocument::fromJson(probe).object()["programs"].toArray();
        QCOMPARE(programs.size(), svc_service_count(mine->services, false));
        for (const QJsonValue& pv : programs) {
            const QJsonObject p = pv.toObject();
            clist_item* item = nullptr;
            // Programmes are looked up by number because our list runs in reverse order of
            // appearance and cannot be matched with ffprobe's by position.
            QCOMPARE(svc_find_service(mine->services, uint16_t(p["program_num"].toInt()), &item), 0);
            const svc_service* s = svc_item_service(item);
            QCOMPARE(int(s->pmt_p), p["pmt_pid"].toInt());
            QCOMPARE(int(s->pcr_p), p["pcr_pid"].toInt());
            // The service name from the SDT's service descriptor.
            const svc_desc* d = svc_item_desc(s->sdt_descs);
            QVERIFY(d && d->tag == 0x48);
            // The descriptor data is service type, provider length, provider, name length, name.
            // With a 4-letter provider the name length is at data[6] and the name starts at
            // data[7].
            const int provLen = d->data[1];
            const QByteArray name(reinterpret_cast<const char*>(d->data + 3 + provLen),
                                  d->data[2 + provLen]);
            QCOMPARE(QString::fromLatin1(name), p["tags"].toObject()["service_name"].toString());
            const QJsonArray streams = p["streams"].toArray();
            // Equal counts are needed before the loop, which walks both stream lists in step and
            // indexes ffprobe's array by position.
            QCOMPARE(clist_count(s->streams), streams.size());
            int k = 0;
            for (const clist_item* j = s->streams; j; j = clist_next(j), ++k) {
                const QJsonObject st = streams[k].toObject();
                const svc_stream* m = svc_item_stream(j);
                // ffprobe gives the PID and the codec tag as hex text, so they are parsed in base
                // 16. For a transport stream the codec tag is the stream type from the PMT.
                QCOMPARE(int(m->pid), st["id"].toString().toInt(nullptr, 16));
                QCOMPARE(int(m->tp), st["codec_tag"].toString().toInt(nullptr, 16));
            }
        }
    }
};

// Runs the tests with a core application and no GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestSvcSections)
#include "test_svc_sections.moc"
