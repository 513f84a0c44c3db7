// SDT and EIT section collections over sections whose CRCs python3-crcmod computed.
#include <QtTest>

#include "dvb/sections/table_scan.h"
#include "dvb/text/dvb_text.h"
#include "support/pyrun.h"

// The included headers use this type without defining it, so the test completes it with one field.
// parse_events_with_double fills id from a section byte and reads it back to tell kept events from
// those handed to the deleter.
class tepg_event
{
public:
    int id = 0;
};

namespace {

// Each prefix is table_id, a flags byte (section_syntax_indicator in bit 7) and the bytes from
// byte 3 on; Python sets section_length and appends the CRC (a wrong one after a leading '!').
QList<dvb_section> withCrc(const QList<QByteArray>& prefixes)
{
    // L counts what follows the three header bytes: the prefix without its first two bytes, plus
    // four CRC bytes. A 10-byte SDT prefix without services gives L = 12 and a section of 15
    // bytes. For a line marked '!', bad counts as 1, so the XOR flips the lowest CRC bit and
    // nothing else.
    static const QString code = QStringLiteral(
        "import sys, crcmod.predefined\n"
        "f = crcmod.predefined.mkCrcFun('crc-32-mpeg')\n"
        "for line in sys.stdin.read().split():\n"
        "    bad = line.startswith('!')\n"
        "    p = bytes.fromhex(line.lstrip('!'))\n"
        "    L = len(p) - 2 + 4\n"
        "    b = bytes([p[0], (p[1] & 0xF0) | (L >> 8), L & 0xFF]) + p[2:]\n"
        "    print((b + (f(b) ^ bad).to_bytes(4, 'big')).hex())\n");
    QByteArray in;
    // The marker stays outside the hex text so that Python can tell it from data. A prefix with
    // table_id 0x21, the code of '!', would be taken for a marked one.
    for (const QByteArray& p : prefixes)
        in += (p.startsWith('!') ? "!" + p.mid(1).toHex() : p.toHex()) + "\n";
    bool ok = false;
    const QByteArray out = TestSupport::runPython(code, in, &ok);
    QList<dvb_section> r;
    // Sections come back in the order of the prefixes, which lets the tests address them by index.
    // A closing newline leaves an empty last piece, which is passed over.
    for (const QByteArray& line : out.split('\n'))
        if (!line.isEmpty()) {
            const QByteArray b = QByteArray::fromHex(line);
            r.append(dvb_section(b.begin(), b.end()));
        }
    return r;
}

QByteArray be16(int v) { return QByteArray(1, char(v >> 8)) + char(v & 0xFF); }

QByteArray serviceDesc(const QByteArray& name)
{
    // The length byte counts three single bytes (type and two string lengths), the four of "Prov"
    // and the name. For "A" that is 8, so the whole descriptor takes 10 bytes.
    return QByteArray("\x48", 1) + char(3 + 4 + name.size()) + char(1) + char(4) + "Prov" +
           char(name.size()) + name;
}

QByteArray service(int sid, const QByteArray& descs)
{
    // The descriptor length has 12 bits: the upper four sit in the low half of the fourth byte,
    // the rest in the fifth. Without descriptors the entry is exactly five bytes.
    return be16(sid) + char(0xFC) + char(0xF0 | (descs.size() >> 8)) + char(descs.size() & 0xFF) + descs;
}

// An SDT prefix; cni and syntax as given.
QByteArray sdt(int tid, int ts, int on, int version, int sn, int lsn, const QByteArray& services,
               bool syntax = true, bool cni = true)
{
    // The version occupies bits 1 to 5 above cni, so version 3 with cni set gives 0xC7. In the
    // finished section the services start at byte 11.
    return QByteArray(1, char(tid)) + char(syntax ? 0xF0 : 0x70) + be16(ts) +
           char(0xC0 | version << 1 | (cni ? 1 : 0)) + char(sn) + char(lsn) + be16(on) + char(0xFF) +
           services;
}

QByteArray eit(int tid, int sid, int sn, int lsn, int segLast, int lastTid, const QByteArray& events = {})
{
    // Transport id 1, network id 2 and version 0 are fixed here, so a scan entry filled by hand
    // must carry ts_id 1 and on_id 2. Events start at byte 14 of the finished section.
    return QByteArray(1, char(tid)) + char(0xF0) + be16(sid) + char(0xC1) + char(sn) + char(lsn) +
           be16(1) + be16(2) + char(segLast) + char(lastTid) + events;
}

}  // namespace

class TestTableScan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Names decode through the program's code pages, made at start-up.
    void initTestCase() { dvb_cp_create_all(); }
    void cleanupTestCase() { dvb_cp_free_all(); }

    void sdt_refused_data()
    {
        QTest::addColumn<QByteArray>("prefix");
        // A positive cut removes that many bytes from the end; a negative one gives the length to
        // keep. Keeping 11 leaves the SDT header alone, with no service and no CRC.
        QTest::addColumn<int>("cut");
        const QByteArray one = service(5, serviceDesc("A"));
        QTest::newRow("current_next 0") << sdt(0x42, 1, 2, 0, 0, 0, one, true, false) << 0;
        QTest::newRow("syntax 0") << sdt(0x42, 1, 2, 0, 0, 0, one, false) << 0;
        QTest::newRow("bad crc") << "!" + sdt(0x42, 1, 2, 0, 0, 0, one) << 0;
        QTest::newRow("not an SDT") << sdt(0x4A, 1, 2, 0, 0, 0, one) << 0;
        QTest::newRow("last below number") << sdt(0x42, 1, 2, 0, 1, 0, one) << 0;
        QTest::newRow("cut short") << sdt(0x42, 1, 2, 0, 0, 0, one) << 3;
        QTest::newRow("cut to 11") << sdt(0x42, 1, 2, 0, 0, 0, one) << -11;
    }
    void sdt_refused()
    {
        QFETCH(QByteArray, prefix);
        QFETCH(int, cut);
        dvb_section s = withCrc({prefix}).value(0);
        // value(0) yields an empty section when the helper returned none. Without this check the
        // refusal below could pass for that reason.
        QVERIFY(!s.empty());
        s.resize(cut < 0 ? size_t(-cut) : s.size() - size_t(cut));
        tdvb_sdt_table_scan_collection c(true, true);
        QVERIFY(!c.put_section(s));
        QVERIFY(c.entries.empty());
    }

    void sdt_versions_and_kinds()
    {
        // In turn: half of version 3, all of version 4, version 4 again with other content, and
        // half of a table of the other kind, 0x46.
        const auto s = withCrc({sdt(0x42, 1, 2, 3, 0, 1, service(5, serviceDesc("A"))),
                                sdt(0x42, 1, 2, 4, 0, 0, service(5, serviceDesc("B"))),
                                sdt(0x42, 1, 2, 4, 0, 0, service(5, serviceDesc("C"))),
                                sdt(0x46, 9, 2, 0, 0, 1, service(6, serviceDesc("D")))});
        tdvb_sdt_table_scan_collection c(true, true);
        QVERIFY(c.put_section(s[0]));
        // The numbers form two groups of three, for 0x42 and then 0x46: tables, complete tables
        // and stored sections. One of two sections has arrived, hence 1, 0, 1.
        QCOMPARE(c.statistics(), (std::vector<int>{1, 0, 1, 0, 0, 0}));
        QVERIFY(c.put_section(s[1]));
        // This is a reference into entries, so the checks after later put_section calls see the
        // live table. The new version has replaced version 3 together with its section.
        const auto& table = c.entries.begin()->second;
        QCOMPARE(table.version, 4);
        QCOMPARE(table.sections.size(), size_t(1));
        QCOMPARE(table.sections.at(0), s[1]);
        // Complete: taken without storing.
        QVERIFY(c.put_section(s[2]));
        QCOMPARE(table.sections.at(0), s[1]);
        QVERIFY(c.put_section(s[3]));
        QCOMPARE(c.statistics(), (std::vector<int>{1, 1, 1, 1, 0, 1}));
        tdvb_sdt_table_scan_collection actualOnly(true, false);
        QVERIFY(!actualOnly.put_section(s[3]));
        c.clear();
        QVERIFY(c.entries.empty());
    }

    void sdt_service_names()
    {
        // Section 0: an unnamed entry (no descriptors) followed directly by a named one, then a
        // corrupt entry that ends the section; section 1 names service 7 again.
        const QByteArray corrupt = be16(9) + char(0xFC) + char(0xF0) + char(3) + "\x48\x05" + "x";
        // The corrupt entry's descriptor claims five bytes where one is left, which costs service
        // 8 its place but must not affect section 1. For service 7 the first name wins. In the
        // 0x46 section the first descriptor has an empty name, so the next one supplies "Other".
        const auto s = withCrc({sdt(0x42, 1, 2, 0, 0, 1,
                                    service(4, {}) + service(7, serviceDesc("First")) + corrupt +
                                        service(8, serviceDesc("Lost"))),
                                sdt(0x42, 1, 2, 0, 1, 1, service(7, serviceDesc("Second")) +
                                                             service(10, serviceDesc("Ten"))),
                                sdt(0x46, 3, 4, 0, 0, 0, service(7, QByteArray("\x48\x03\x01\x00\x00", 5) +
                                                                        serviceDesc("Other")))});
        tdvb_sdt_table_scan_collection c(true, true);
        for (const auto& sec : s)
            QVERIFY(c.put_section(sec));
        using K = tdvb_sdt_table_scan_collection::service_key;
        tdvb_sdt_table_scan_collection::names_map names;
        // A key holds the kind (1 for 0x42, 0 for 0x46), ts, on and service id. This entry matches
        // no section, so its absence afterwards shows that service_names replaces the map's
        // content.
        names[K{1, 0, 0, 1}] = "stale";
        c.service_names(&names, true);
        const tdvb_sdt_table_scan_collection::names_map expected{
            {K{1, 1, 2, 4}, ""}, {K{1, 1, 2, 7}, "First"}, {K{1, 1, 2, 10}, "Ten"}, {K{0, 3, 4, 7}, "Other"}};
        QCOMPARE(names, expected);
        // With false, services without a name are left out. Only service 4 goes, and three of the
        // four keys remain.
        c.service_names(&names, false);
        QCOMPARE(names.size(), size_t(3));
        QVERIFY(!names.count(K{1, 1, 2, 4}));
    }

    void eit_table_count_restart()
    {
        const auto s = withCrc({eit(0x50, 3, 0, 0, 0, 0x51), eit(0x51, 3, 0, 0, 0, 0x51),
                                eit(0x52, 3, 0, 0, 0, 0x52), eit(0x60, 3, 0, 0, 0, 0x5F)});
        Epg::tdvb_epg_table_scan_collection c(true, true);
        c.put_section(s[0]);
        QCOMPARE(c.entries.size(), size_t(1));
        auto& e = c.entries.begin()->second;
        QVERIFY(!e.is_complete());
        // The count runs from 0x50 to last_table_id inclusive: 0x51 gives 2, and 0x52 later gives
        // 3.
        QCOMPARE(e.table_count, 2);
        c.put_section(s[1]);
        QVERIFY(e.is_complete());
        QCOMPARE(c.statistics(), (std::vector<int>{1, 1, 2, 0, 0, 0}));
        // Complete entries drop further sections; put straight into the entry it restarts.
        c.put_section(s[2]);
        QCOMPARE(e.table_count, 2);
        QVERIFY(e.put_section(s[2]));
        QCOMPARE(e.table_count, 3);
        // The changed table count discards what was collected before. The new section lands at
        // index 2 because 0x52 is the third table from 0x50.
        QVERIFY(e.tables[0].empty() && e.tables[1].empty());
        QCOMPARE(e.tables[2].size(), size_t(1));
        QCOMPARE(c.section_total(), 1);
        // Other table 0x60 with last_table_id 0x5F: refused.
        c.put_section(s[3]);
        QCOMPARE(c.entries.size(), size_t(1));
        // The kind and all three ids are set to match s[3], so its last_table_id is what gets it
        // refused.
        Epg::tdvb_one_service_epg_table_scan other;
        other.actual = 0;
        other.service_id = 3;
        other.ts_id = 1;
        other.on_id = 2;
        QVERIFY(!other.put_section(s[3]));
        Epg::tdvb_epg_table_scan_collection none(false, false);
        none.put_section(s[0]);
        QVERIFY(none.is_empty());
    }

    // Sections are checked in segments of eight. Segment 0 needs 0x00 and 0x01, segment 1 only
    // 0x08 and segment 2 only 0x10, so four sections complete a table whose last number is 0x17.
    void eit_segmented_complete()
    {
        // last_section_number 0x17, segments ending at 0x01, 0x08 and 0x10.
        const auto s = withCrc({eit(0x50, 3, 0x00, 0x17, 0x01, 0x50), eit(0x50, 3, 0x01, 0x17, 0x01, 0x50),
                                eit(0x50, 3, 0x08, 0x17, 0x08, 0x50), eit(0x50, 3, 0x10, 0x17, 0x10, 0x50)});
        Epg::tdvb_one_service_epg_table_scan e;
        e.service_id = 3;
        e.ts_id = 1;
        e.on_id = 2;
        for (int i = 0; i < 4; ++i) {
            QVERIFY(!e.is_complete());
            QVERIFY(e.put_section(s[i]));
        }
        QVERIFY(e.is_complete());
        Epg::tdvb_one_service_epg_table_scan copy(e);
        // The copy holds its own section maps, so erasing here must leave e complete.
        copy.tables[0].erase(0x08);
        QVERIFY(!copy.is_complete());
        QVERIFY(e.is_complete());
    }

    void service_key_value()
    {
        Epg::tdvb_one_service_epg_table_scan e;
        e.ts_id = 1;
        e.on_id = 2;
        e.service_id = 3;
        // The argument moves up one bit and takes actual as bit 0, so 3 becomes 7 in the top 16
        // bits, above ts_id, on_id and service_id.
        QCOMPARE(e.service_key(3), Q_UINT64_C(0x0007000100020003));
        e.actual = 0;
        // 0x8001 shifted by one is 0x10002. The bit beyond 16 drops out and actual is 0, which
        // leaves 0x0002.
        QCOMPARE(e.service_key(0x8001), Q_UINT64_C(0x0002000100020003));
    }

    void parse_events_with_double()
    {
        // Section 1 is the 18-byte minimum (skipped); section 2 the parser refuses (0xEE).
        const auto s = withCrc({eit(0x50, 3, 0, 2, 2, 0x50, QByteArray("\x00\x01", 2)), eit(0x50, 3, 1, 2, 2, 0x50),
                                eit(0x50, 3, 2, 2, 2, 0x50, "\xEE\x02")});
        Epg::tdvb_one_service_epg_table_scan e;
        e.service_id = 3;
        e.ts_id = 1;
        e.on_id = 2;
        for (const auto& sec : s)
            QVERIFY(e.put_section(sec));
        QList<int> parsed, deleted;
        // The event is added before failure is reported, so a refused section leaves one behind
        // that parse_events must take back. Bytes 14 and 15 are the first two event bytes; the
        // size of 20 is 14 + 2 + 4 with the CRC.
        const Epg::eit_section_parser parser = [&](const uint8_t* d, int size, std::list<tepg_event*>* out) {
            parsed.append(size);
            auto* ev = new tepg_event;
            ev->id = d[15];
            out->push_back(ev);
            return d[14] == 0xEE ? 1 : 0;
        };
        const Epg::event_deleter deleter = [&](tepg_event* ev) {
            deleted.append(ev->id);
            delete ev;
        };
        auto* old = new tepg_event;
        old->id = 99;
        std::list<tepg_event*> events{old};
        e.parse_events(&events, parser, deleter);
        QCOMPARE(parsed, (QList<int>{20, 20}));
        // Event 99 was in the list beforehand and goes first; event 2 came from the refused
        // section. Event 1 stays, owned by the list.
        QCOMPARE(deleted, (QList<int>{99, 2}));
        QCOMPARE(events.size(), size_t(1));
        QCOMPARE(events.front()->id, 1);
        deleted.clear();
        // A parser that adds nothing still gets an emptied list, and the event left from the first
        // run goes through the deleter.
        e.parse_events(&events, [](const uint8_t*, int, std::list<tepg_event*>*) { return 0; }, deleter);
        QCOMPARE(deleted, (QList<int>{1}));
        QVERIFY(events.empty());
    }
};

QTEST_GUILESS_MAIN(TestTableScan)
#include "test_table_scan.moc"
