// Table image and TOT packets (checked by tshark) and the PID usage map.
#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/byte_order.h"
#include "core/clist.h"
#include "core/crc32.h"
#include "core/dvb_time.h"
#include "core/service/svc_image.h"
#include "core/service/svc_pidmap.h"
#include "core/service/svc_sections.h"
#include "support/svc_fixtures.h"
#include "support/ts_tools.h"

using namespace SvcFixtures;
using ListPtr = std::unique_ptr<svc_list, ListDeleter>;

namespace {

struct ImageDeleter {
    void operator()(svc_image* i) const { svc_image_free(i); }
};
using ImagePtr = std::unique_ptr<svc_image, ImageDeleter>;
struct MapDeleter {
    void operator()(svc_pidmap* m) const { svc_pidmap_free(m); }
};
using MapPtr = std::unique_ptr<svc_pidmap, MapDeleter>;

// Appends the services in the order given, with both version numbers of the list 0. The returned
// ListPtr owns the list and its records; no services leaves l null, which makes an empty list.
ListPtr listOf(std::initializer_list<svc_service*> services)
{
    clist_item* l = nullptr;
    for (svc_service* s : services)
        svc_list_append(&l, s);
    return ListPtr(svc_list_new(0, 0, l));
}

// Deep copy of a block's TS packets, so the result stays usable after the image holding the block
// is freed.
QByteArray packets(const svc_packet_block& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.packets), int(b.packet_count * TS_PACKET_SIZE));
}

// A descriptor loop of exactly n bytes (n >= 2) of private descriptors (tag 0x80).
clist_item* loopOf(int n)
{
    clist_item* list = nullptr;
    while (n > 0) {
        // Each descriptor costs len + 2 bytes. While more than 257 bytes remain the payload is
        // held to 200, because filling it to 255 could strand a single byte, too few for a tag and
        // a length: 258 - 257 = 1, but 258 - 202 = 56. For n = 1012 this gives 4 * 202 + 204.
        const int len = std::min(n - 2, n - 2 > 255 ? 200 : 255);
        svc_desc* d = nullptr;
        svc_desc_new(0x80, uint32_t(len), &d);
        std::memset(d->data, 0x5A, size_t(len));
        svc_list_append(&list, d);
        n -= len + 2;
    }
    return list;
}

}  // namespace

class TestSvcImage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void section_packet_counts_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("count");
        // The first packet has room for 188 - 5 = 183 section bytes, after four header bytes and
        // the pointer field; later ones hold 184. So 183 + 184 = 367 still fits two packets and
        // 368 needs a third. For 1024, five packets hold only 919 bytes, so a sixth is needed.
        QTest::newRow("183") << 183 << 1;
        QTest::newRow("184") << 184 << 2;
        QTest::newRow("367") << 367 << 2;
        QTest::newRow("368") << 368 << 3;
        QTest::newRow("1024") << 1024 << 6;
    }
    void section_packet_counts()
    {
        QFETCH(int, length);
        QFETCH(int, count);
        QByteArray s(length, 'S');
        uint32_t n = 0;
        uint8_t* p = svc_section_to_packets(reinterpret_cast<uint8_t*>(s.data()), size_t(length),
                                            0x1234, &n);
        QCOMPARE(int(n), count);
        const QByteArray b(reinterpret_cast<char*>(p), count * 188);
        std::free(p);
        // 0x52 is the payload start bit 0x40 over the PID's top bits 0x12. 0x10 means payload only
        // with continuity counter 0, and the last 00 is the pointer field: the section starts
        // right after it.
        QCOMPARE(b.left(5).toHex(), QByteArray("4752341000"));
        // Continuation packets lose the start bit, hence 0x12 for 0x52, and have no pointer field.
        // The counter nibble is 0 in each of them too, so this function does not number the
        // packets.
        for (int k = 1; k < count; ++k)
            QCOMPARE(b.mid(k * 188, 4).toHex(), QByteArray("47123410"));
        // The section bytes, then only fill.
        QByteArray payload;
        for (int k = 0; k < count; ++k)
            payload += b.mid(k * 188 + (k ? 4 : 5), k ? 184 : 183);
        QCOMPARE(payload.left(length), s);
        QCOMPARE(payload.mid(length), QByteArray(payload.size() - length, char(0xFF)));
    }

    void single_pat_packet_and_rate()
    {
        // Even with no services there is a PAT: it holds one entry, programme 0, which points to
        // the NIT's PID 0x10.
        ListPtr empty = listOf({});
        svc_image* img = nullptr;
        QCOMPARE(svc_list_to_image(empty.get(), &img), 0);
        const svc_packet_set* pat = img->sets[SVC_SET_PAT];
        QVERIFY(pat && pat->count == 1 && pat->flag == 0);
        QCOMPARE(pat->blocks[0].kind, SVC_BLOCK_PAT);
        const QByteArray pk = packets(pat->blocks[0]);
        QCOMPARE(pk.size(), 188);
        QCOMPARE(pk.left(5).toHex(), QByteArray("4740001000"));
        // section_length 0x0D is 13: five header bytes after it, one four-byte entry and the
        // four-byte CRC. The three bytes up to the length make it 16.
        const QByteArray section = pk.mid(5, 16);
        QCOMPARE(section.left(12).toHex(), QByteArray("00b00d0000c100000000e010"));
        // The MPEG-2 CRC run over a section together with its stored CRC gives 0 when that CRC is
        // right, so no expected value has to be written down.
        QCOMPARE(crc32_mpeg2_of(section), 0u);
        QCOMPARE(pk.mid(21), QByteArray(167, char(0xFF)));
        // 0x100000 / 100 rounded down; the PMT and SDT rates below divide the same number by 200
        // and 1000.
        QCOMPARE(pat->rate, 10485u);
        QCOMPARE(pat->phase, 0u);
        QVERIFY(!img->sets[SVC_SET_PMT]);
        // Freed by hand because img is filled again below.
        svc_image_free(img);

        ListPtr l = listOf({service(1, 0x100, 0x101, {stream(2, 0x101)})});
        QCOMPARE(svc_list_to_image(l.get(), &img), 0);
        ImagePtr ip(img);
        const svc_packet_set* pmt = img->sets[SVC_SET_PMT];
        QVERIFY(pmt && pmt->flag == 1 && pmt->count == 1);
        QCOMPARE(pmt->blocks[0].kind, SVC_BLOCK_PMT);
        QCOMPARE(packets(pmt->blocks[0]).left(3).toHex(), QByteArray("474100"));
        QCOMPARE(pmt->rate, 0x100000u / 200);
        QCOMPARE(img->sets[SVC_SET_SDT]->rate, 0x100000u / 1000);
        QCOMPARE(packets(img->sets[SVC_SET_SDT]->blocks[0]).left(3).toHex(), QByteArray("474011"));
        // A table the list does not have leaves its set pointer null, so a set must be tested
        // before it is used.
        QVERIFY(!img->sets[SVC_SET_CAT] && !img->sets[SVC_SET_NIT_ACTUAL] && !img->sets[SVC_SET_NIT_OTHER]);
    }

    void pmt_not_in_pat_left_out()
    {
        ListPtr l = listOf({service(1, 0x100, 0x101, {}), service(2, 0x200, 0x201, {})});
        svc_tables* t = nullptr;
        QCOMPARE(svc_tables_build(l.get(), &t), 0);
        // A PAT that lists programme 2 only.
        ListPtr only2 = listOf({service(2, 0x222, 0x201, {})});
        // The old PAT is freed first, since the build stores a new one in the same pointer.
        svc_sections_free(t->pat);
        QCOMPARE(svc_pat_build(only2.get(), &t->pat), 0);
        svc_image* img = nullptr;
        QCOMPARE(svc_tables_to_image(t, &img), 0);
        // Programme 1's PMT is dropped for want of a PAT entry. Programme 2's goes out on 0x222,
        // the PID in the PAT, not on the 0x200 of its service record.
        QCOMPARE(img->sets[SVC_SET_PMT]->count, 1u);
        QCOMPARE(packets(img->sets[SVC_SET_PMT]->blocks[0]).left(3).toHex(), QByteArray("474222"));
        svc_image_free(img);
        // Without a PAT there is neither a PAT nor a PMT set.
        svc_sections_free(t->pat);
        // Null marks the PAT as absent for the next conversion and keeps svc_tables_free from
        // meeting the freed pointer.
        t->pat = nullptr;
        QCOMPARE(svc_tables_to_image(t, &img), 0);
        QVERIFY(!img->sets[SVC_SET_PAT] && !img->sets[SVC_SET_PMT] && img->sets[SVC_SET_SDT]);
        svc_image_free(img);
        svc_tables_free(t);
    }

    // A PMT goes on the PID of the first PAT entry of its number, in any PAT section, up to the
    // highest number.
    void pmt_pid_from_first_pat_entry()
    {
        // Services 1 to 300 sit on PID 0x100 + number, and 0xFFFF on 0x1FFE. With twice set,
        // number 300 also comes first, on 0x0ABC, so its two PAT entries disagree.
        auto numbered = [](bool twice) {
            clist_item* services = nullptr;
            svc_list_appender add(&services);
            if (twice)
                add.add(service(300, 0x0ABC, 0x1FFF, {}));
            for (int i = 1; i <= 300; ++i)
                add.add(service(uint16_t(i), uint16_t(0x100 + i), 0x1FFF, {}));
            add.add(service(0xFFFF, 0x1FFE, 0x1FFF, {}));
            return ListPtr(svc_list_new(0, 0, services));
        };
        // The PMTs come from the list without the duplicate, 301 in all; only the PAT is replaced
        // by the one with 302 services.
        ListPtr l = numbered(false);
        svc_tables* t = nullptr;
        QCOMPARE(svc_tables_build(l.get(), &t), 0);
        ListPtr twice = numbered(true);
        svc_sections_free(t->pat);
        QCOMPARE(svc_pat_build(twice.get(), &t->pat), 0);
        // A section of 1024 bytes, less 8 of header and 4 of CRC, holds 1012 / 4 = 253 entries, so
        // 302 services need two sections.
        QCOMPARE(int(t->pat->expected), 2);
        svc_image* img = nullptr;
        QCOMPARE(svc_tables_to_image(t, &img), 0);
        const svc_packet_set* pmts = img->sets[SVC_SET_PMT];
        QCOMPARE(pmts->count, 301u);
        auto pid = [&](int block) { return packets(pmts->blocks[block]).mid(1, 2).toHex(); };
        QCOMPARE(pid(0), QByteArray("4101"));
        // Block 299 is programme 300; 0x4abc is the start bit 0x4000 over PID 0x0ABC. Letting its
        // later entry win would give 0x100 + 300 = 0x22C, seen here as 422c.
        QCOMPARE(pid(299), QByteArray("4abc"));
        QCOMPARE(pid(300), QByteArray("5ffe"));
        svc_image_free(img);
        svc_tables_free(t);
    }

    // The whole image of a list with CAT and NIT, decoded by tshark.
    void image_decoded_by_tshark()
    {
        svc_service* a = service(0x21, 0x1200, 0x140, {stream(2, 0x140), stream(3, 0x141)});
        a->sdt_descs = descs({serviceDescriptorHex("P", "One").constData()});
        ListPtr l = listOf({a, service(0x22, 0x1201, 0x150, {stream(2, 0x150)})});
        l->cat = svc_cat_new();
        l->cat->descs = descs({"09040B00E400"});
        l->nit_actual = svc_nit_new();
        l->nit_actual->net_id = 7;
        svc_image* img = nullptr;
        QCOMPARE(svc_list_to_image(l.get(), &img), 0);
        ImagePtr ip(img);
        QByteArray ts;
        int sections = 0;
        // Slots of absent tables are null, so s is tested before count is read. The 6 blocks are
        // PAT, two PMTs, SDT, CAT and NIT, one section each.
        for (const svc_packet_set* s : img->sets) {
            for (uint32_t i = 0; s && i < s->count; ++i, ++sections)
                ts += packets(s->blocks[i]);
        }
        QCOMPARE(sections, 6);
        bool ok = false;
        const auto f = TestSupport::tsharkPackets(ts, &ok);
        QVERIFY(ok);
        QCOMPARE(TestSupport::fieldValues(f, "mpeg_sect.crc.status"), QStringList(QList<QString>(6, "1")));
        // The table_ids come out in the slot order of sets, so moving a slot changes this list.
        QCOMPARE(TestSupport::fieldValues(f, "mpeg_sect.tid"),
                 QStringList({"0x00", "0x02", "0x02", "0x42", "0x01", "0x40"}));
        QCOMPARE(TestSupport::fieldValues(f, "mpeg_descr.svc.svc_name"), QStringList({"One"}));
    }

    void tot_without_descriptors()
    {
        svc_tot* tot = svc_tot_new();
        const uint8_t utc[5] = {0xC0, 0x79, 0x12, 0x45, 0x00};
        uint8_t buf[SVC_TOT_BUFFER_SIZE];
        int n = 0;
        QCOMPARE(svc_tot_to_packets(tot, utc, buf, &n), 0);
        QCOMPARE(n, 1);
        // svc_tot_to_packets puts four bytes in front of the packets, so the TS data starts at buf
        // + 4; n counts packets, not bytes.
        const QByteArray b(reinterpret_cast<char*>(buf), 4 + 188);
        QCOMPARE(b.left(4).toHex(), QByteArray("49a00100"));
        QCOMPARE(b.mid(4, 5).toHex(), QByteArray("4740141000"));
        const QByteArray section = b.mid(9, 14);
        // section_length 0x0B is 11: five bytes of time, two for the loop length, here 0 under
        // four set reserved bits, and four of CRC. The time follows the length directly, as a TOT
        // has the short header.
        QCOMPARE(section.left(10).toHex(), QByteArray("7370" "0b" "c079124500" "f000"));
        QCOMPARE(crc32_mpeg2_of(section), 0u);
        QCOMPARE(b.mid(23), QByteArray(188 - 19, char(0xFF)));
        QCOMPARE(svc_tot_to_packets(nullptr, utc, buf, &n), hek_err::BAD_ARGUMENT);
        svc_tot_free(tot);
    }

    void tot_sizes_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("count");
        // The section is the loop plus 14 bytes, so 169 gives 183, the most one packet holds, and
        // 170 spills into a second. A loop of 1012 makes section_length 1012 + 11 = 1023, the
        // largest taken; 1013 is refused.
        QTest::newRow("169") << 169 << 0 << 1;
        QTest::newRow("170") << 170 << 0 << 2;
        QTest::newRow("1012") << 1012 << 0 << 6;
        QTest::newRow("1013") << 1013 << int(hek_err::DATA_TOO_LONG) << 0;
    }
    void tot_sizes()
    {
        QFETCH(int, bytes);
        QFETCH(int, code);
        QFETCH(int, count);
        svc_tot* tot = svc_tot_new();
        QCOMPARE(svc_tot_set_descs(tot, loopOf(bytes)), 0);
        uint32_t size = 0;
        svc_descs_size(svc_tot_descs(tot), &size);
        QCOMPARE(int(size), bytes);
        const uint8_t utc[5] = {0xE7, 0x6B, 0x01, 0x02, 0x03};
        uint8_t buf[SVC_TOT_BUFFER_SIZE];
        // Starts at -1 so that the refused case shows n being set to 0 on failure as well.
        int n = -1;
        QCOMPARE(svc_tot_to_packets(tot, utc, buf, &n), code);
        QCOMPARE(n, count);
        if (code == 0) {
            bool ok = false;
            const QByteArray ts(reinterpret_cast<char*>(buf + 4), n * 188);
            const auto f = TestSupport::tsharkPackets(ts, &ok);
            QVERIFY(ok);
            QCOMPARE(TestSupport::fieldValues(f, "mpeg_sect.crc.status"), QStringList({"1"}));
            QCOMPARE(TestSupport::fieldValues(f, "dvb_tot.descr_loop_len"),
                     QStringList({QString::number(bytes)}));
        }
        svc_tot_free(tot);
    }

    // TOT time and local time offset as tshark reads them.
    void tot_decoded_by_tshark()
    {
        // A day number and the milliseconds since midnight; 3723 seconds are 01:02:03.
        dvb_time t{dvbtime_date_to_day(27, 3, 2026), (1 * 3600 + 2 * 60 + 3) * 1000u};
        uint8_t utc[5];
        QVERIFY(dvbtime_to_utc5(&t, utc));
        dvb_time change{dvbtime_date_to_day(25, 10, 2026), 3600 * 1000u};
        uint8_t when[5];
        QVERIFY(dvbtime_to_utc5(&change, when));
        // local_time_offset_descriptor: "UKR", region 0, polarity +, 03:00, change, next 02:00.
        const QByteArray lto = "580D" + QByteArray("UKR").toHex() + "02" "0300" +
                               QByteArray(reinterpret_cast<char*>(when), 5).toHex() + "0200";
        svc_tot* tot = svc_tot_new();
        // Length 0x0D is 13: 3 for the country, 1 for region and polarity, 2 for the offset, 5 for
        // the change time and 2 for the next offset. In the byte 0x02 the upper six bits are the
        // region, then comes a set reserved bit, then polarity 0.
        svc_tot_set_descs(tot, descs({lto.constData()}));
        uint8_t buf[SVC_TOT_BUFFER_SIZE];
        int n = 0;
        QCOMPARE(svc_tot_to_packets(tot, utc, buf, &n), 0);
        svc_tot_free(tot);
        bool ok = false;
        const auto f = TestSupport::tsharkPackets(QByteArray(reinterpret_cast<char*>(buf + 4), n * 188), &ok);
        QVERIFY(ok);
        QCOMPARE(TestSupport::fieldValues(f, "mpeg_sect.tid"), QStringList({"0x73"}));
        QCOMPARE(TestSupport::fieldValues(f, "mpeg_sect.crc.status"), QStringList({"1"}));
        const QStringList utcShown = TestSupport::fieldValues(f, "dvb_tot.utc_time");
        QCOMPARE(utcShown.size(), 1);
        QVERIFY2(utcShown[0].contains("2026") && utcShown[0].contains("01:02:03"),
                 qPrintable(utcShown[0]));
        QCOMPARE(TestSupport::fieldValues(f, "mpeg_descr.local_time_offset.country_code"),
                 QStringList({"UKR"}));
        QCOMPARE(TestSupport::fieldValues(f, "mpeg_descr.local_time_offset.region_id"),
                 QStringList({"0x00"}));
        const QStringList offset = TestSupport::fieldValues(f, "mpeg_descr.local_time_offset.offset");
        QCOMPARE(offset.size(), 1);
        // 03:00 is 3 * 3600 = 10800 seconds; only the start is compared, as the rest of the text
        // is tshark's formatting.
        QVERIFY2(offset[0].startsWith("10800"), qPrintable(offset[0]));
        const QStringList changeShown =
            TestSupport::fieldValues(f, "mpeg_descr.local_time_offset.time_of_change");
        QVERIFY2(changeShown.size() == 1 && changeShown[0].contains("2026") &&
                     changeShown[0].contains("01:00:00"),
                 qPrintable(changeShown.join(',')));
    }

    // ---- PID map ----

    void pidmap_example()
    {
        svc_stream* st = stream(2, 0x201);
        st->in = 0;
        st->ipid = 0x101;
        svc_service* s = service(1, 0x100, 0x200, {st});
        s->in = 0;
        s->ipcr_p = 0x100;
        ListPtr l = listOf({s});
        // Two inputs, room for 16 pairs on each and for 4 PIDs in the PCR list.
        MapPtr m(svc_pidmap_new(2, 16, 4));
        QVERIFY(svc_pidmap_fill(m.get(), l.get()));
        uint32_t cap = 0, stored = 0, total = 0;
        const uint16_t* pairs = svc_pidmap_input_list(m.get(), 0, nullptr, 0, &cap, &stored, &total);
        QVERIFY(pairs);
        QCOMPARE(stored, 2u);
        QCOMPARE(total, 2u);
        QCOMPARE(cap, 16u);
        // Each pair is the input PID, then the output PID with bit 15 set: 0x8200 is output 0x200.
        // The first pair is the service's PCR, the second its stream.
        QVERIFY(pairs[0] == 0x100 && pairs[1] == 0x8200 && pairs[2] == 0x101 && pairs[3] == 0x8201);
        const uint16_t* pcr = svc_pidmap_used_list(m.get(), &cap, &stored, &total);
        QCOMPARE(stored, 1u);
        QCOMPARE(pcr[0], uint16_t(0x200));
        // An input with nothing on it gives a total of 0, while an index past the last input gives
        // a null pointer. The out parameters may be null.
        svc_pidmap_input_list(m.get(), 1, nullptr, 0, &cap, &stored, &total);
        QCOMPARE(total, 0u);
        QVERIFY(!svc_pidmap_input_list(m.get(), 2, nullptr, 0, nullptr, nullptr, nullptr));
    }

    void pidmap_stream_without_input()
    {
        // This stream has an input PID but no input number, so it cannot be entered.
        svc_stream* lost = stream(2, 0x301);
        lost->ipid = 0x301;
        svc_stream* ok = stream(2, 0x302);
        ok->in = 1;
        ok->ipid = 0x102;
        svc_desc* ca = desc("09040B00E333");
        ca->in = 1;
        ca->ipid = 0x133;
        svc_list_append(&ok->descs, ca);
        // A CA descriptor without an input adds no pair either: 0x334 is missing from the result.
        svc_desc* ca_no_input = desc("09040B00E334");
        svc_list_append(&ok->descs, ca_no_input);
        svc_pidpair* pair = svc_pidpair_new();
        pair->in = 1;
        pair->ipid = 0x50;
        pair->pid = 0x60;
        pair->is_pcr = 1;
        ListPtr l = listOf({service(1, 0x100, 0x200, {lost, ok})});
        svc_list_append(&l->pidpairs, pair);
        MapPtr m(svc_pidmap_new(2, 16, 4));
        QVERIFY(!svc_pidmap_fill(m.get(), l.get()));
        uint32_t stored = 0, total = 0;
        // The false result does not undo the rest: the three sources with an input are in the map,
        // ordered by input PID and not by list. The CA pair takes its output PID from the
        // descriptor's bytes: 0xE333 & 0x1FFF = 0x333.
        const uint16_t* p = svc_pidmap_input_list(m.get(), 1, nullptr, 0, nullptr, &stored, &total);
        QCOMPARE(stored, 3u);
        QVERIFY(p[0] == 0x50 && p[1] == 0x8060 && p[2] == 0x102 && p[3] == 0x8302 &&
                p[4] == 0x133 && p[5] == 0x8333);
        const uint16_t* pcr = svc_pidmap_used_list(m.get(), nullptr, &stored, &total);
        QVERIFY(stored == 1 && pcr[0] == 0x60);
    }

    // A record of another kind in any list fails the fill and is passed over; what follows it
    // is still entered.
    void pidmap_foreign_records_passed_over()
    {
        // A genuine record of the wrong kind, on the stack and shared by the lists it is planted
        // in.
        svc_expid foreign{SVC_EXPID_MAGIC, 0x77};
        QList<clist_item*> planted;
        const auto plant = [&](clist_item** list) {
            svc_list_append(list, &foreign);
            planted << clist_last(*list);
        };
        const auto ca = [](const char* hex, uint16_t ipid) {
            svc_desc* d = desc(hex);
            d->in = 0;
            d->ipid = ipid;
            return d;
        };
        svc_stream* first = stream(2, 0x201);
        first->in = 0;
        first->ipid = 0x101;
        svc_service* s = service(1, 0x100, 0x200, {});
        s->in = 0;
        s->ipcr_p = 0x100;
        // In each list the foreign record goes in before the good one, so a fill that stopped at
        // the first bad record would lose a pair from the expected result.
        plant(&s->streams);
        svc_list_append(&s->streams, first);
        plant(&s->pmt_descs);
        svc_list_append(&s->pmt_descs, ca("09040B00E333", 0x130));
        svc_stream* second = stream(2, 0x202);
        second->in = 0;
        second->ipid = 0x102;
        plant(&second->descs);
        svc_list_append(&second->descs, ca("09040B00E335", 0x150));
        // PCR PID 8191 means none, so this service adds no PCR pair of its own.
        svc_service* later = service(2, 0x110, 8191, {second});
        later->in = 0;

        ListPtr l = listOf({});
        plant(&l->services);
        svc_list_append(&l->services, s);
        svc_list_append(&l->services, later);
        svc_pidpair* pair = svc_pidpair_new();
        pair->in = 0;
        pair->ipid = 0x50;
        pair->pid = 0x60;
        plant(&l->pidpairs);
        svc_list_append(&l->pidpairs, pair);
        l->nit_actual = svc_nit_new();
        plant(&l->nit_actual->transports);
        svc_transport* t = svc_transport_new();
        svc_list_append(&t->descs, ca("09040B00E344", 0x140));
        svc_list_append(&l->nit_actual->transports, t);

        MapPtr m(svc_pidmap_new(1, 16, 4));
        QVERIFY(!svc_pidmap_fill(m.get(), l.get()));
        uint32_t stored = 0, total = 0;
        const uint16_t* p = svc_pidmap_input_list(m.get(), 0, nullptr, 0, nullptr, &stored, &total);
        QList<uint16_t> pairs(p, p + 2 * stored);
        // The last three rows of CA pairs come from the programme's descriptors (0x130), the NIT
        // transport (0x140) and a stream (0x150). Sorting by input PID puts the transport between
        // the other two.
        QCOMPARE(pairs, (QList<uint16_t>{0x50, 0x8060, 0x100, 0x8200, 0x101, 0x8201, 0x102, 0x8202,
                                         0x130, 0x8333, 0x140, 0x8344, 0x150, 0x8335}));
        // The list is destroyed on leaving the function and would otherwise try to free the stack
        // object, so this must come after the last use of the lists.
        for (clist_item* i : planted)
            i->data = nullptr;  // not the lists' to free
    }

    void pidmap_capacity_and_extras()
    {
        MapPtr m(svc_pidmap_new(1, 1, 1));
        QVERIFY(svc_pidmap_enter(m.get(), 0, 0x200, 0x20, false));
        QVERIFY(svc_pidmap_enter(m.get(), 0, 0x100, 0x10, true));
        QVERIFY(svc_pidmap_enter(m.get(), 0, 0x300, 0x30, true));
        // 8192 is one past the 13-bit PID range, and a map of one input has no input 1. Refused
        // calls do not add to total.
        QVERIFY(!svc_pidmap_enter(m.get(), 0, 8192, 0x30, false));
        QVERIFY(!svc_pidmap_enter(m.get(), 1, 0x10, 0x30, false));
        uint32_t cap = 0, stored = 0, total = 0;
        const uint16_t* p = svc_pidmap_input_list(m.get(), 0, nullptr, 0, &cap, &stored, &total);
        // total counts the three accepted entries, so an accepted entry need not be stored. With
        // room for one, the lowest input PID is kept, 0x100, although 0x200 was entered first.
        QVERIFY(cap == 1 && stored == 1 && total == 3);
        QVERIFY(p[0] == 0x100 && p[1] == 0x8010);
        const uint16_t* pcr = svc_pidmap_used_list(m.get(), &cap, &stored, &total);
        QVERIFY(cap == 1 && stored == 1 && total == 2 && pcr[0] == 0x10);

        MapPtr wide(svc_pidmap_new(1, 8, 1));
        svc_pidmap_enter(wide.get(), 0, 0x100, 0x10, false);
        // Three big-endian PIDs, 0x0300, 0x0100 and 0x2000; the count passed is in PIDs, not
        // bytes. 0x100 is already in the map and is not repeated, 0x2000 is above 8191 and is
        // dropped, and 0x300 is added with 0 in place of an output PID.
        const uint8_t extra[] = {0x03, 0x00, 0x01, 0x00, 0x20, 0x00};
        p = svc_pidmap_input_list(wide.get(), 0, extra, 3, &cap, &stored, &total);
        QVERIFY(stored == 2 && total == 2);
        QVERIFY(p[0] == 0x100 && p[1] == 0x8010 && p[2] == 0x300 && p[3] == 0);
        QVERIFY(svc_pidmap_clear(wide.get()));
        svc_pidmap_input_list(wide.get(), 0, nullptr, 0, &cap, &stored, &total);
        QCOMPARE(total, 0u);
    }

    void pidmap_limits()
    {
        // Inputs run from 1 to 254, and both capacities go up to 8192, one place for each possible
        // PID.
        QVERIFY(!svc_pidmap_new(255, 1, 1));
        QVERIFY(!svc_pidmap_new(0, 1, 1));
        QVERIFY(!svc_pidmap_new(1, 0, 1));
        QVERIFY(!svc_pidmap_new(1, 8193, 1));
        QVERIFY(!svc_pidmap_new(1, 1, 8193));
        MapPtr big(svc_pidmap_new(254, 8192, 8192));
        QVERIFY(big);
        QVERIFY(!svc_pidmap_fill(big.get(), nullptr));
    }
};

QTEST_GUILESS_MAIN(TestSvcImage)
#include "test_svc_image.moc"
