// Section reassembly from TS packets: hand-cut packets around sections whose CRCs python3-crcmod
// computed, and a stream made by ffmpeg whose sections tshark checks.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "dvb/sections/section_reader.h"
#include "support/pyrun.h"
#include "support/ts_tools.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A section of `total` bytes (header, pattern body, CRC by crcmod), or with a wrong CRC.
Bytes pySection(int tid, int total, bool badCrc = false)
{
    // The length field counts what follows the first three bytes, so it is total - 3: for 4098
    // bytes that is 4095, giving the header bytes BF FF. The pattern fills total - 7 bytes, which
    // leaves room for 3 header and 4 CRC bytes. A bad CRC differs from the right one in its lowest
    // bit only.
    static const QString code = QStringLiteral(
        "import sys, crcmod.predefined\n"
        "f = crcmod.predefined.mkCrcFun('crc-32-mpeg')\n"
        "tid, total, bad = map(int, sys.argv[1:4])\n"
        "L = total - 3\n"
        "b = bytes([tid, 0xB0 | (L >> 8), L & 0xFF]) + bytes((i * 7 + tid) & 0xFF for i in range(total - 7))\n"
        "b += (f(b) ^ bad).to_bytes(4, 'big')\n"
        "sys.stdout.write(b.hex())\n");
    bool ok = false;
    const QByteArray hex = TestSupport::runPython(
        code, {}, &ok, {QString::number(tid), QString::number(total), badCrc ? "1" : "0"});
    const QByteArray b = QByteArray::fromHex(hex);
    // When Python fails the section is empty.
    return ok ? Bytes(b.begin(), b.end()) : Bytes();
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes r;
    for (const Bytes& p : parts)
        r.insert(r.end(), p.begin(), p.end());
    return r;
}

// Does not clamp: from + n must lie within b.
Bytes slice(const Bytes& b, size_t from, size_t n) { return Bytes(b.begin() + from, b.begin() + from + n); }

// One packet; afc 1 payload only, 2 adaptation only, 3 both (adaptation field of afl bytes).
Bytes packet(uint16_t pid, int cc, bool pusi, const Bytes& payload, int afc = 1, int afl = 0)
{
    // Filling with FF first makes the bytes behind a short payload read as stuffing.
    Bytes p(188, 0xFF);
    p[0] = 0x47;
    // 0x40 marks a payload in which a section starts. The low bits take the upper part of the PID.
    p[1] = uint8_t((pusi ? 0x40 : 0) | (pid >> 8));
    p[2] = uint8_t(pid);
    // The counter is cut to 4 bits, so callers may count past 15: 16 is written as 0.
    p[3] = uint8_t(0x10 * afc | (cc & 0x0F));
    size_t at = 4;
    if (afc >= 2) {
        p[4] = uint8_t(afl);
        // Byte 4 holds the length of the adaptation field and the payload follows the field: with
        // afl 10 it starts at byte 15.
        at = 5 + size_t(afl);
    }
    // Payload that does not fit into the 188 bytes is cut off.
    for (size_t i = 0; i < payload.size() && at + i < 188; ++i)
        p[at + i] = payload[i];
    return p;
}

// A packet starting new sections: pointer_field, the tail before them, then the sections.
Bytes startPacket(uint16_t pid, int cc, const Bytes& tail, const Bytes& fresh)
{
    // The pointer_field takes one of the 184 payload bytes, so tail and new sections share 183.
    return packet(pid, cc, true, cat({Bytes{uint8_t(tail.size())}, tail, fresh}));
}

using Sections = std::list<Bytes>;

}  // namespace

class TestSectionReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void largest_section_over_23_packets()
    {
        // The largest length the 12-bit field can hold, 4095, plus the 3 bytes before it.
        const Bytes big = pySection(0x42, 4098);
        const Bytes next = pySection(0x46, 40);
        QCOMPARE(big.size(), size_t(4098));
        tdvb_section_reader r(0x11, true);
        QCOMPARE(r.put_packet(startPacket(0x11, 5, {}, slice(big, 0, 183)).data()), 0);
        size_t at = 183;
        int cc = 6;
        // After the 183 bytes of the first packet, 21 packets of 184 bring the count to 4047. The
        // last 51 bytes then go in front of the next section. The counter runs from 5 past 15, so
        // its wrap is covered too.
        for (int i = 0; i < 21; ++i, at += 184, ++cc)
            QCOMPARE(r.put_packet(packet(0x11, cc, false, slice(big, at, 184)).data()), 0);
        // A section is handed out only once it is complete.
        QVERIFY(r.sections.empty());
        QCOMPARE(r.put_packet(startPacket(0x11, cc, slice(big, at, big.size() - at), next).data()), 0);
        QCOMPARE(r.sections, (Sections{big, next}));
    }

    void sections_back_to_back_then_stuffing()
    {
        const Bytes a = pySection(0x00, 20), b = pySection(0x02, 30), c = pySection(0x42, 40);
        // Would fit whole into the packet, so only the FF before it can be the reason that it is
        // missing.
        const Bytes after = pySection(0x4A, 24);
        tdvb_section_reader r(0, true);
        // Stuffing ends the packet: a section behind it is not read.
        QCOMPARE(r.put_packet(startPacket(0, 0, {}, cat({a, b, c, Bytes{0xFF}, after})).data()), 0);
        QCOMPARE(r.sections, (Sections{a, b, c}));
    }

    void header_split_data()
    {
        QTest::addColumn<int>("split");
        QTest::newRow("after byte 1") << 1;
        QTest::newRow("after byte 2") << 2;
    }
    void header_split()
    {
        QFETCH(int, split);
        // Sized so that just `split` bytes of the second section end the packet: with 1, the
        // pointer, 182 bytes and 1 byte make 184. The length field is then not yet known, and the
        // reader has to keep the partial header.
        const Bytes first = pySection(0x02, 183 - split);
        const Bytes second = pySection(0x02, 100);
        tdvb_section_reader r(0x100, true);
        QCOMPARE(r.put_packet(startPacket(0x100, 15, {}, cat({first, slice(second, 0, size_t(split))})).data()), 0);
        // The counter goes from 15 to 0, which is no break.
        QCOMPARE(r.put_packet(packet(0x100, 0, false, slice(second, size_t(split), 100 - size_t(split))).data()), 0);
        QCOMPARE(r.sections, (Sections{first, second}));
    }

    void adaptation_only_packet_inside_section()
    {
        const Bytes s = pySection(0x42, 300);
        tdvb_section_reader r(0x11, true);
        QCOMPARE(r.put_packet(startPacket(0x11, 3, {}, slice(s, 0, 183)).data()), 0);
        // Without payload the counter stays at 3, and this must not count as a repeat. The length
        // 183 fills the packet: 4 + 1 + 183 = 188.
        QCOMPARE(r.put_packet(packet(0x11, 3, false, {}, 2, 183).data()), 0);
        // Adaptation field and payload: the continuation carries on behind it.
        QCOMPARE(r.put_packet(packet(0x11, 4, false, slice(s, 183, 117), 3, 10).data()), 0);
        QCOMPARE(r.sections, (Sections{s}));
    }

    void continuity_break_data()
    {
        QTest::addColumn<int>("secondCc");
        // The first packet has counter 3, so 4 would be next. 5 leaves a gap and 3 comes twice.
        QTest::newRow("lost packet") << 5;
        QTest::newRow("repeated packet") << 3;
    }
    void continuity_break()
    {
        QFETCH(int, secondCc);
        const Bytes s = pySection(0x42, 500);
        tdvb_section_reader r(0x11, true);
        QCOMPARE(r.put_packet(startPacket(0x11, 3, {}, slice(s, 0, 183)).data()), 0);
        // A break is not reported as an error. The unfinished section is dropped without a
        // message.
        QCOMPARE(r.put_packet(packet(0x11, secondCc, false, slice(s, 183, 184)).data()), 0);
        // In step with the packet before and carrying the right last bytes, but the section is
        // already gone and may not be revived.
        QCOMPARE(r.put_packet(packet(0x11, secondCc + 1, false, slice(s, 367, 133)).data()), 0);
        QVERIFY(r.sections.empty());
        // The next section start begins afresh.
        const Bytes t = pySection(0x42, 50);
        QCOMPARE(r.put_packet(startPacket(0x11, secondCc + 2, {}, t).data()), 0);
        QCOMPARE(r.sections, (Sections{t}));
    }

    void pointer_field_limits()
    {
        tdvb_section_reader r(0x10, false);
        // With 183 the new section would start at byte 5 + 183 = 188, just behind the packet. 182
        // is the largest pointer that still leaves a byte.
        Bytes p183 = packet(0x10, 0, true, {});
        p183[4] = 183;
        QCOMPARE(r.put_packet(p183.data()), ts_err::BAD_POINTER);
        Bytes p182 = packet(0x10, 1, true, {});
        p182[4] = 182;
        // The last byte is still FF here, so it counts as stuffing and starts nothing.
        QCOMPARE(r.put_packet(p182.data()), 0);
        // The one byte left starts a section that the next packet ends.
        p182[187] = 0x40;
        QCOMPARE(r.put_packet(p182.data()), 0);
        // F0 03 completes the header with a length of 3, so 1, 2, 3 end the section at 6 bytes. It
        // has no valid CRC, which is why this reader was made without the check.
        const Bytes rest{0xF0, 0x03, 1, 2, 3};
        QCOMPARE(r.put_packet(packet(0x10, 2, false, rest).data()), 0);
        QCOMPARE(r.sections, (Sections{cat({Bytes{0x40}, rest})}));
    }

    void bad_packets_data()
    {
        // Index of the header byte to overwrite. The row with -1 builds a packet with a wrong
        // adaptation length instead.
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("value");
        QTest::newRow("sync byte") << 0 << 0x46;
        // Error bit and section start together. The upper PID bits stay 0, so the packet still
        // belongs to PID 0x11.
        QTest::newRow("transport error") << 1 << 0xC0;
        QTest::newRow("scrambled") << 3 << 0x90;
        QTest::newRow("scrambling 01") << 3 << 0x50;
        QTest::newRow("afc 0") << 3 << 0x00;
        // The packet announces a payload, but a field of 183 bytes leaves none. The same length is
        // valid in an adaptation-only packet.
        QTest::newRow("afl 183") << -1 << 183;
    }
    void bad_packets()
    {
        QFETCH(int, byte);
        QFETCH(int, value);
        const Bytes s = pySection(0x42, 300);
        tdvb_section_reader r(0x11, true);
        QCOMPARE(r.put_packet(startPacket(0x11, 0, {}, slice(s, 0, 183)).data()), 0);
        Bytes bad = packet(0x11, 1, false, slice(s, 183, 117));
        if (byte < 0)
            bad = packet(0x11, 1, false, {}, 3, value);
        else
            bad[size_t(byte)] = uint8_t(value);
        QCOMPARE(r.put_packet(bad.data()), ts_err::BAD_PACKET);
        // The section in progress is lost.
        QCOMPARE(r.put_packet(packet(0x11, 1, false, slice(s, 183, 117)).data()), 0);
        QVERIFY(r.sections.empty());
        QCOMPARE(r.put_packet(nullptr), ts_err::BAD_PACKET);
    }

    void other_pid_loses_section()
    {
        const Bytes s = pySection(0x42, 300);
        tdvb_section_reader r(0x11, true);
        QCOMPARE(r.put_packet(startPacket(0x11, 0, {}, slice(s, 0, 183)).data()), 0);
        QCOMPARE(r.put_packet(startPacket(0x12, 1, {}, pySection(0x42, 20)).data()), ts_err::OTHER_PID);
        // Fits the first packet in content and counter, yet the packet from the other PID has
        // already ended the section. Callers therefore have to filter by PID before they feed a
        // reader.
        QCOMPARE(r.put_packet(packet(0x11, 1, false, slice(s, 183, 117)).data()), 0);
        QVERIFY(r.sections.empty());
        // set_pid drops the unfinished section and takes the new PID.
        QCOMPARE(r.put_packet(startPacket(0x11, 2, {}, slice(s, 0, 183)).data()), 0);
        r.set_pid(0x12);
        // PID and counter match now, but set_pid has emptied the buffer, so there is nothing to
        // continue.
        QCOMPARE(r.put_packet(packet(0x12, 3, false, slice(s, 183, 117)).data()), 0);
        QVERIFY(r.sections.empty());
    }

    void bad_crc()
    {
        const Bytes good = pySection(0x42, 30), bad = pySection(0x42, 30, true);
        tdvb_section_reader r(0x11, true);
        // In a section starting here: 80005, and nothing after it in the packet is read.
        QCOMPARE(r.put_packet(startPacket(0x11, 0, {}, cat({good, bad, good})).data()), ts_err::SECTION_CRC);
        QCOMPARE(r.sections, (Sections{good}));
        // The reader adds to this list and leaves the clearing to its user.
        r.sections.clear();
        // In a continued one: dropped, and the packet's new sections still read.
        const Bytes longBad = pySection(0x42, 300, true);
        QCOMPARE(r.put_packet(startPacket(0x11, 1, {}, slice(longBad, 0, 183)).data()), 0);
        // The CRC of the section that ends here is wrong, yet the result is 0, unlike for a
        // section that starts in the packet.
        QCOMPARE(r.put_packet(startPacket(0x11, 2, slice(longBad, 183, 117), good).data()), 0);
        QCOMPARE(r.sections, (Sections{good}));
        // Unchecked, sections without a CRC are kept as they are.
        tdvb_section_reader plain(0x11, false);
        // Length 5 behind the 3 header bytes, 8 in all.
        const Bytes noCrc{0x70, 0x70, 0x05, 0xE6, 0x1C, 0x12, 0x00, 0x00};
        QCOMPARE(plain.put_packet(startPacket(0x11, 0, {}, cat({noCrc, bad})).data()), 0);
        QCOMPARE(plain.sections, (Sections{noCrc, bad}));
    }

    void new_section_cuts_unfinished_one()
    {
        const Bytes s = pySection(0x42, 500), t = pySection(0x42, 40);
        tdvb_section_reader r(0x11, true);
        QCOMPARE(r.put_packet(startPacket(0x11, 0, {}, slice(s, 0, 183)).data()), 0);
        // The pointer allows only 20 more bytes, so 203 of 500 have come when the new section
        // starts. The fragment is dropped without an error.
        QCOMPARE(r.put_packet(startPacket(0x11, 1, slice(s, 183, 20), t).data()), 0);
        QCOMPARE(r.sections, (Sections{t}));
    }

    void copy_carries_state()
    {
        const Bytes s = pySection(0x42, 300);
        tdvb_section_reader r(0x11, true);
        QCOMPARE(r.put_packet(startPacket(0x11, 0, {}, slice(s, 0, 183)).data()), 0);
        tdvb_section_reader copy(r);
        // Made with another PID and without the CRC check. Unless the assignment replaces the PID
        // as well as the buffered bytes, the last packet below would be refused.
        tdvb_section_reader assigned(0x20, false);
        assigned = r;
        const Bytes last = packet(0x11, 1, false, slice(s, 183, 117));
        QCOMPARE(r.put_packet(last.data()), 0);
        // The original has finished its section by now, so a copy that shared its buffer would
        // show here.
        QCOMPARE(copy.put_packet(last.data()), 0);
        QCOMPARE(assigned.put_packet(last.data()), 0);
        QCOMPARE(r.sections, (Sections{s}));
        QCOMPARE(copy.sections, (Sections{s}));
        QCOMPARE(assigned.sections, (Sections{s}));
    }

    // ffmpeg's muxer writes the stream; every section read is one tshark decodes with a good CRC.
    void ffmpeg_stream_sections()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("ff.ts"));
        bool ok = false;
        // The ids and names given here come back in the last three comparisons.
        TestSupport::runTool(
            QStringLiteral("ffmpeg"),
            {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=5",
             "-t", "1", "-c:v", "mpeg2video", "-muxrate", "2000000",
             "-mpegts_service_id", "0x101", "-mpegts_pmt_start_pid", "0x100",
             "-mpegts_start_pid", "0x200", "-mpegts_transport_stream_id", "7",
             "-metadata", "service_name=Chan", "-metadata", "service_provider=Prov",
             "-f", "mpegts", file},
            &ok);
        QVERIFY(ok);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray ts = f.readAll();
        // Whole packets only, so that the loop below can step by 188 without reading past the end.
        QVERIFY(ts.size() > 0 && ts.size() % 188 == 0);
        QByteArray out;
        int count = 0;
        for (int pid : {0x0000, 0x0011, 0x0100}) {
            tdvb_section_reader r(uint16_t(pid), true);
            for (int at = 0; at < ts.size(); at += 188) {
                const auto* p = reinterpret_cast<const uint8_t*>(ts.constData() + at);
                // Filters by PID, because a foreign packet would make the reader drop its section.
                if ((((p[1] & 0x1F) << 8) | p[2]) == pid)
                    QCOMPARE(r.put_packet(p), 0);
            }
            QVERIFY(!r.sections.empty());
            const QList<QByteArray> expected = TestSupport::sectionsOnPid(ts, pid);
            for (const Bytes& s : r.sections) {
                const QByteArray b(reinterpret_cast<const char*>(s.data()), int(s.size()));
                // The helper cuts the sections out of the same stream in its own way. The check
                // goes in one direction: what was read must be among them.
                QVERIFY(expected.contains(b));
                // Re-cut each section into packets of its own for tshark.
                const Bytes pk = startPacket(uint16_t(pid), 0, {}, s);
                out += QByteArray(reinterpret_cast<const char*>(pk.data()), 188);
                ++count;
            }
        }
        const QString mine = dir.filePath(QStringLiteral("mine.ts"));
        QFile o(mine);
        QVERIFY(o.open(QIODevice::WriteOnly));
        o.write(TestSupport::withContinuity(out));
        // Closing writes out the buffered data before tshark opens the file.
        o.close();
        const auto fields = TestSupport::tsharkFields(mine, &ok);
        QVERIFY(ok);
        // One good status for each section written, so a section that tshark does not see fails
        // the test too.
        QCOMPARE(TestSupport::fieldValues(fields, "mpeg_sect.crc.status"),
                 QStringList(QList<QString>(count, "1")));
        QCOMPARE(TestSupport::fieldValues(fields, "mpeg_pat.tsid").value(0), QString("0x0007"));
        QCOMPARE(TestSupport::fieldValues(fields, "mpeg_pmt.pg_num").value(0), QString("0x0101"));
        QCOMPARE(TestSupport::fieldValues(fields, "mpeg_descr.svc.svc_name").value(0), QString("Chan"));
    }
};

// Runs with a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(TestSectionReader)
#include "test_section_reader.moc"
