// The EPG image reader against fixtures made by the Python image checker of this folder, which
// is written from the format alone.
#include <QtTest>

#include "core/dvb_time.h"
#include "core/error_codes.h"
#include "epg/image/epg_image.h"
#include "support/pyrun.h"

#include <memory>

namespace {

// Runs `expr` with the checker imported as `c`; the bytes it gives.
QByteArray py(const QString& expr)
{
    // `ok` separates a script that ran from one that failed: a failed run gives an empty array, so
    // callers must check for emptiness before trusting a rejection.
    bool ok = false;
    // The bytes cross stdout as hex text, so newline translation or zero bytes cannot alter them.
    // `expr` must yield an object with `hex()`, normally bytes. gzip and struct are imported
    // because some rows use them directly. Both strings go in through one two-argument `arg`, so a
    // percent sign inside `expr` is not taken for another placeholder.
    const QByteArray hex = TestSupport::runPython(
        QStringLiteral("import gzip, struct, sys\nsys.path.insert(0, '%1/tests/epg')\n"
                       "import epg_image_check as c\nsys.stdout.write((%2).hex())\n")
            .arg(QStringLiteral(HEK_SOURCE_DIR), expr),
        {}, &ok);
    return ok ? QByteArray::fromHex(hex) : QByteArray();
}

// Some fault rows are built one byte past these values: the total of (16 << 20) + 1 and the padded
// payload of (1 << 20) + 1 bytes. Changing a limit here means changing those rows as well.
epg_image_limits limits()
{
    epg_image_limits l;
    l.max_image = 16 << 20;
    l.max_total = 16 << 20;
    l.max_channel_payload = 1 << 20;
    l.max_channels = 16;
    return l;
}

// Gives a view into the array, not a copy, so the array must outlive every use of the pointer.
const uint8_t* bytes(const QByteArray& a)
{
    return reinterpret_cast<const uint8_t*>(a.constData());
}

// Lets a context be released when a failing QCOMPARE or QVERIFY returns early from a test. The
// status that the free call returns is dropped here.
struct ImageFree
{
    void operator()(epg_image_ctx* c) const { epg_image_ctx_free(c); }
};
using ImagePtr = std::unique_ptr<epg_image_ctx, ImageFree>;

// Each tuple is event_id, Modified Julian Day, start second and duration in seconds. Events 1 and
// 2 touch at 01:30, then comes a gap from 02:00 to 03:20. Event 3 starts past 03:00, so it falls
// in the next three-hour segment: the list covers segments 5843888 and 5843889.
const QString kA = QStringLiteral("[(1, 51544, 3600, 1800), (2, 51544, 5400, 1800), (3, 51544, 12000, 600)]");

}  // namespace

// Holds no state between tests: each slot builds its own data, and Qt Test runs a slot once for
// each row of the slot with the same name plus `_data`.
class TestEpgImage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ts_packets_data()
    {
        QTest::addColumn<uint>("n");
        QTest::addColumn<uint>("packets");
        // The edges follow from 18 bytes of section header and CRC plus one pointer byte in the
        // first packet, with 184 payload bytes a packet. 165 + 18 + 1 = 184 fills one packet, 166
        // needs a second, and 349 fills two. 4078 + 18 = 4096 is the longest section; 4079 goes
        // past it and gives 0 packets.
        for (auto [n, p] : {std::pair{165u, 1u}, {166u, 2u}, {349u, 2u}, {350u, 3u}, {4078u, 23u}, {4079u, 0u}})
            QTest::newRow(qPrintable(QString::number(n))) << n << p;
    }
    void ts_packets()
    {
        QFETCH(uint, n);
        QFETCH(uint, packets);
        QCOMPARE(epg_section_ts_packets(n), packets);
    }

    // 2000-01-01 01:30 UTC: ticks and segment through Python's datetime.
    void ticks_and_segments()
    {
        bool ok = false;
        // Works the expected values out without the C code. Python's ordinal plus 366 gives day
        // 730486, and less 678942 that is 51544. A tick is two seconds, so 01:30 gives 51544 *
        // 43200 + 2700 = 2226703500. The segment is 730486 * 8 + 0 = 5843888.
        const QList<QByteArray> out = TestSupport::runPython(QStringLiteral(
            "import datetime\n"
            "d = datetime.datetime(2000, 1, 1, 1, 30, tzinfo=datetime.timezone.utc)\n"
            "day = d.date().toordinal() + 366\n"
            "print(day, (day - 678942) * 43200 + (d.hour * 3600 + d.minute * 60) // 2, day * 8 + d.hour // 3)\n"),
            {}, &ok).trimmed().split(' ');
        QVERIFY(ok && out.size() == 3);
        const dvb_time t{out[0].toUInt(), 5400000};
        QCOMPARE(epg_time_to_ticks(&t), out[1].toUInt());
        QCOMPARE(epg_segment_number(&t), out[2].toUInt());
        QCOMPARE(epg_segment_number(&t), 5843888u);
        // Exactly 03:00 already belongs to the next segment: the start of a segment is inclusive.
        const dvb_time three{t.day, 3 * 3600000};
        QCOMPARE(epg_segment_number(&three), 5843889u);
        // An all-zero time gives segment 0 rather than an error value.
        const dvb_time null{0, 0};
        QCOMPARE(epg_segment_number(&null), 0u);
        // 99001 days of 43200 ticks make 4276843200, which still fits 32 bits. The refusal
        // therefore comes from a cap on the day, not from wraparound.
        const dvb_time far{99001 + DVBTIME_MJD_EPOCH, 0};
        QCOMPARE(epg_time_to_ticks(&far), EPG_NO_TICKS);
        // Milliseconds must stay below a full day; a value equal to it is refused, not carried
        // into the next day.
        const dvb_time day_ms{t.day, DVBTIME_DAY_MS};
        QCOMPARE(epg_time_to_ticks(&day_ms), EPG_NO_TICKS);
        // The way back is exact because 5400000 ms is a whole number of two-second ticks.
        dvb_time back{};
        QCOMPARE(epg_ticks_to_time(out[1].toUInt(), &back), 0);
        QCOMPARE(back.day, t.day);
        QCOMPARE(back.ms, t.ms);
    }

    // One change to the valid two-channel fixture (the CRC mended unless the row says not).
    void faults_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<int>("code");
        const QString b = QStringLiteral("c.payload(2, [(10, 51545, 0, 3600), (11, 51545, 3600, 3600)])");
        // Puts the container under test first and a good one with service 2 behind it, so a fault
        // in one channel has to refuse the whole image although another channel is valid.
        const auto two = [&](const QString& first) {
            return QStringLiteral("c.image([%1, c.container(%2, tsid=2)])").arg(first, b);
        };
        QTest::newRow("valid") << "c.two_channels()" << 0;
        // The checksum is left stale on purpose, so the change must be caught by the CRC and not
        // by a later check.
        QTest::newRow("a byte flipped") << "(lambda d: d[:100] + bytes([d[100] ^ 1]) + d[101:])(c.two_channels())"
                                        << int(hek_err::EPG_BAD_CRC);
        QTest::newRow("a header byte flipped") << "(lambda d: d[:3] + bytes([d[3] ^ 0x80]) + d[4:])(c.two_channels())"
                                               << int(hek_err::EPG_BAD_CRC);
        // Together with the next row: a different low half of the version is accepted, a different
        // high half is refused.
        QTest::newRow("version 0x00020099") << QStringLiteral("c.image([c.container(c.payload(1, %1))], version=0x00020099)").arg(kA) << 0;
        QTest::newRow("version 0x00030001") << QStringLiteral("c.image([c.container(c.payload(1, %1))], version=0x00030001)").arg(kA)
                                            << int(hek_err::EPG_BAD_VERSION);
        QTest::newRow("288 bytes, count 0") << "c.image([], count=0)" << int(hek_err::EPG_CHANNEL_COUNT);
        QTest::newRow("288 bytes, count 1") << "c.image([], count=1)" << int(hek_err::EPG_BAD_SIZE);
        // Dropping the first byte shifts the whole header, yet the expected code is the short one:
        // the length is tested before the contents.
        QTest::newRow("287 bytes") << "c.image([], count=1)[1:]" << int(hek_err::EPG_IMAGE_SHORT);
        QTest::newRow("count 2, one container") << QStringLiteral("c.image([c.container(c.payload(1, %1))], count=2)").arg(kA)
                                                << int(hek_err::EPG_BAD_SIZE);
        // A correct length field holds the image size less 6, so one more and one less must both
        // fail. The field has to match exactly, not merely fit.
        QTest::newRow("length size - 5") << "c.image([c.container(c.payload(1, " + kA + "))], length_delta=1)"
                                         << int(hek_err::EPG_BAD_SIZE);
        QTest::newRow("length size - 7") << "c.image([c.container(c.payload(1, " + kA + "))], length_delta=-1)"
                                         << int(hek_err::EPG_BAD_SIZE);
        QTest::newRow("total above the limit") << "c.image([c.container(c.payload(1, " + kA + "))], total=(16 << 20) + 1)"
                                               << int(hek_err::EPG_IMAGE_TOO_BIG);
        // The hook edits the index entries before they are packed. As the rows use them, the
        // fields are 0 place, 1 event_id, 2 offset, 3 start and 4 end. Here the second entry takes
        // the first one's id, 1; the next row gives it 0, which has a code of its own.
        QTest::newRow("two equal event_ids")
            << two(QStringLiteral("c.container(c.payload(1, %1, index_hook=lambda e: e[1].__setitem__(1, 1)))").arg(kA))
            << int(hek_err::EPG_EVENT_ID_REPEATED);
        QTest::newRow("a smaller second event_id")
            << two(QStringLiteral("c.container(c.payload(1, %1, index_hook=lambda e: e[1].__setitem__(1, 0)))").arg(kA))
            << int(hek_err::EPG_EVENT_ID_ORDER);
        QTest::newRow("index field not its place")
            << two(QStringLiteral("c.container(c.payload(1, %1, index_hook=lambda e: e[2].__setitem__(0, 5)))").arg(kA))
            << int(hek_err::EPG_ENTRY_INDEX);
        QTest::newRow("an offset off its event")
            << two(QStringLiteral("c.container(c.payload(1, %1, index_hook=lambda e: e[0].__setitem__(2, e[0][2] + 1)))").arg(kA))
            << int(hek_err::EPG_ENTRY_OFFSET);
        // An offset this near the top of 32 bits would wrap if a length were added to it in 32-bit
        // arithmetic; it must still be refused as a bad offset.
        QTest::newRow("an offset far out")
            << two(QStringLiteral("c.container(c.payload(1, %1, index_hook=lambda e: e[0].__setitem__(2, 0xFFFFFFF0)))").arg(kA))
            << int(hek_err::EPG_ENTRY_OFFSET);
        // The first event is made to end one tick after the second starts. Unchanged, the two are
        // equal, so touching events are allowed.
        QTest::newRow("overlapping entries")
            << two(QStringLiteral("c.container(c.payload(1, %1, index_hook=lambda e: e[0].__setitem__(4, e[1][3] + 1)))").arg(kA))
            << int(hek_err::EPG_ENTRY_TIMES);
        QTest::newRow("terminator missing")
            << two(QStringLiteral("c.container(c.payload(1, %1, terminator=False))").arg(kA)) << int(hek_err::EPG_SECTION_TOO_LONG);
        // The same edge as in `ts_packets`: 4078 bytes pass and 4079 do not.
        QTest::newRow("a 4078-byte section") << two(QStringLiteral("c.container(c.payload(1, [(1, 51544, 0, 60)], size=4078))")) << 0;
        QTest::newRow("a 4079-byte section") << two(QStringLiteral("c.container(c.payload(1, [(1, 51544, 0, 60)], size=4079))"))
                                             << int(hek_err::EPG_SECTION_TOO_LONG);
        // Event 3 lies in segment 5843889, beyond the declared last one.
        QTest::newRow("a segment outside [first, last]")
            << two(QStringLiteral("c.container(c.payload(1, %1, first_last=(5843888, 5843888)))").arg(kA))
            << int(hek_err::EPG_SEGMENT_RANGE);
        // Here each segment met lies inside the declared range, but the first one met is 5843888
        // and not 5843887. The bounds must be exact, not just wide enough.
        QTest::newRow("first/last not the ones met")
            << two(QStringLiteral("c.container(c.payload(1, %1, first_last=(5843887, 5843889)))").arg(kA))
            << int(hek_err::EPG_SEGMENT_RANGE);
        QTest::newRow("no payload element") << two(QStringLiteral("c.container(b'', with_payload=False)"))
                                            << int(hek_err::EPG_NO_PAYLOAD);
        // The CRC is mended after the edit, so the image gets past the checksum and fails on the
        // container's size.
        QTest::newRow("a container longer than the image")
            << "(lambda d: c.recrc(d[:289] + bytes([d[289] + 1]) + d[290:]))(c.two_channels())" << int(hek_err::EPG_BAD_SIZE);
        // The patched byte is at offset 68: 18 bytes ahead of the index, three index entries of 16
        // bytes, then 2 bytes into the first segment.
        QTest::newRow("a segment length past the payload")
            << two(QStringLiteral("c.container((lambda p: p[:%1] + b'\\xff' + p[%1 + 1:])(c.payload(1, %2)))")
                       .arg(18 + 48 + 2)
                       .arg(kA))
            << int(hek_err::EPG_BAD_SIZE);
        QTest::newRow("payload not gzip") << two(QStringLiteral("c.container(b'', member=bytes(40))")) << int(hek_err::EPG_PAYLOAD_UNPACK);
        // Unpacks to 1024 times the channel limit, so the reader has to refuse it without needing
        // room for the whole output.
        QTest::newRow("member of 1 GiB, ISIZE true")
            << two(QStringLiteral("c.container(b'', member=gzip.compress(bytes(1 << 30), 1))")) << int(hek_err::EPG_PAYLOAD_UNPACK);
        // The last four bytes of a gzip member state its unpacked size. Here they claim 1000, so a
        // check of that field alone would let the member through; the limit must also hold while
        // unpacking.
        QTest::newRow("member of 1 GiB, ISIZE lying small")
            << two(QStringLiteral("c.container(b'', member=(lambda m: m[:-4] + struct.pack('<I', 1000))(gzip.compress(bytes(1 << 30), 1)))"))
            << int(hek_err::EPG_PAYLOAD_UNPACK);
        // Zero bytes pad the payload to exactly 1048577. This small excess is reported as too big,
        // while the 1 GiB members above are reported as failures to unpack.
        QTest::newRow("payload one byte over the channel limit")
            << two(QStringLiteral("c.container(c.payload(1, %1) + bytes((1 << 20) + 1 - len(c.payload(1, %1))))").arg(kA))
            << int(hek_err::EPG_PAYLOAD_TOO_BIG);
        QTest::newRow("service_id 0") << two(QStringLiteral("c.container(c.payload(0, %1))").arg(kA)) << int(hek_err::EPG_NO_SERVICE_ID);
    }
    void faults()
    {
        QFETCH(QString, expr);
        QFETCH(int, code);
        const QByteArray image = py(expr);
        // A fixture that could not be built must fail here, or its empty image could be mistaken
        // for one the reader refused.
        QVERIFY(!image.isEmpty());
        const epg_image_limits l = limits();
        epg_image_ctx* raw = nullptr;
        const int got = epg_image_check(&raw, bytes(image), size_t(image.size()), &l);
        // Takes ownership before the comparisons, since a failing QCOMPARE leaves the function at
        // once.
        ImagePtr ctx(raw);
        QCOMPARE(got, code);
        // A context is handed out exactly when the code is 0; on a fault the caller has nothing to
        // free.
        QCOMPARE(bool(ctx), code == 0);
        if (code == 0)
            QVERIFY(!ctx->channels.empty());
    }

    void header_and_options()
    {
        // With only 100 bytes of options the container's own pid and table ids are not taken up,
        // and the defaults 18, 0x4E and 0x50 are expected. The image pid 0x1FFF, the null packet
        // pid of MPEG-TS, is likewise replaced by 18.
        const QByteArray image = py(QStringLiteral(
            "c.image([c.container(c.payload(1, %1), pid=0x300, pf=0x4F, sch=0x60, options_size=100)], pid=0x1FFF)").arg(kA));
        const epg_image_limits l = limits();
        epg_image_ctx* raw = nullptr;
        QCOMPARE(epg_image_check(&raw, bytes(image), size_t(image.size()), &l), 0);
        ImagePtr ctx(raw);
        QCOMPARE(ctx->pid, uint16_t(18));
        const epg_channel_ctx* ch = ctx->channels.at(0);
        QCOMPARE(ch->pid, uint16_t(18));
        QCOMPARE(ch->pf_table_id, uint8_t(0x4E));
        QCOMPARE(ch->schedule_table_id, uint8_t(0x50));
        QCOMPARE(ch->service_id, uint16_t(1));
        // Events 1 and 2 share the segment from 00:00 and one section in it; event 3 has the
        // segment from 03:00.
        QCOMPARE(ch->segment_count, 2u);
        QCOMPARE(ch->segments.at(0).sections, 1u);

        // The same container with options of the default size: now its own values must come
        // through, which shows that the defaults above were due to the short options.
        const QByteArray full = py(QStringLiteral("c.image([c.container(c.payload(1, %1), pid=0x300, pf=0x4F, sch=0x60)])").arg(kA));
        QCOMPARE(epg_image_check(&raw, bytes(full), size_t(full.size()), &l), 0);
        // Until this point `ctx` still owns the first context; the reset frees it and takes over
        // the second.
        ctx.reset(raw);
        QCOMPARE(ctx->channels.at(0)->pid, uint16_t(0x300));
        QCOMPARE(ctx->channels.at(0)->pf_table_id, uint8_t(0x4F));
        QCOMPARE(ctx->channels.at(0)->schedule_table_id, uint8_t(0x60));
    }

    void freed_context()
    {
        const epg_image_limits l = limits();
        // Held as a plain pointer because the test checks the result of each free call itself; an
        // ImagePtr would free once more at the end of the scope.
        epg_image_ctx* ctx = epg_image_ctx_new(&l);
        QCOMPARE(epg_image_ctx_free(ctx), 0);
        const QByteArray image = py(QStringLiteral("c.two_channels()"));
        QCOMPARE(epg_image_parse(ctx, bytes(image), size_t(image.size())), int(hek_err::EPG_NO_DATA));
        QCOMPARE(epg_image_ctx_free(ctx), int(hek_err::EPG_NO_DATA));
        epg_channel_ctx* ch = epg_channel_ctx_new(1000);
        QCOMPARE(epg_channel_ctx_free(ch), 0);
        QCOMPARE(epg_channel_ctx_clear(ch), int(hek_err::EPG_NO_DATA));
    }

    void pf_lookup_data()
    {
        QTest::addColumn<uint>("seconds");  // of 01.01.2000
        QTest::addColumn<int>("present");   // event_id, 0 for none
        QTest::addColumn<int>("following");
        QTest::newRow("inside the first") << 4000u << 1 << 2;
        // 5400 is both the end of event 1 and the start of event 2. Event 2 is expected, so an end
        // is exclusive and a start inclusive.
        QTest::newRow("at the second's start") << 5400u << 2 << 3;
        // Event 2 ends at 7200 and event 3 starts at 12000, so nothing is present, but the
        // following event is still found.
        QTest::newRow("in a gap") << 8000u << 0 << 3;
        QTest::newRow("before all") << 100u << 0 << 1;
        QTest::newRow("after the last") << 13000u << 0 << 0;
    }
    void pf_lookup()
    {
        QFETCH(uint, seconds);
        QFETCH(int, present);
        QFETCH(int, following);
        const QByteArray image = py(QStringLiteral("c.two_channels()"));
        const epg_image_limits l = limits();
        epg_image_ctx* raw = nullptr;
        QCOMPARE(epg_image_check(&raw, bytes(image), size_t(image.size()), &l), 0);
        ImagePtr ctx(raw);
        const uint8_t *p = nullptr, *f = nullptr;
        uint32_t pl = 0, fl = 0;
        // The unsigned suffixes matter: 51544 * 43200 = 2226700800 is too large for a signed
        // 32-bit int. Halving turns seconds into ticks, and the rows use even seconds so that
        // nothing is lost.
        QCOMPARE(epg_pf_lookup(ctx->channels.at(0), 51544u * 43200u + seconds / 2, &p, &pl, &f, &fl), 0);
        // An event begins with its event_id, high byte first. A null pointer means no such event
        // and is mapped to 0, as in the rows.
        QCOMPARE(p ? int(p[0] << 8 | p[1]) : 0, present);
        QCOMPARE(f ? int(f[0] << 8 | f[1]) : 0, following);
        // Pointer and length must agree: no event means length 0, and a found event has a length
        // above 0.
        QCOMPARE(pl == 0, present == 0);
        QCOMPARE(fl == 0, following == 0);
    }

    // An extract of the second event of a section starts the copy's first section there.
    void extract_and_info()
    {
        const QByteArray image = py(QStringLiteral("c.two_channels()"));
        const epg_image_limits l = limits();
        epg_image_ctx* raw = nullptr;
        QCOMPARE(epg_image_check(&raw, bytes(image), size_t(image.size()), &l), 0);
        ImagePtr ctx(raw);
        const epg_channel_ctx* ch = ctx->channels.at(0);
        uint32_t length = 0;
        // Index entries are 16 bytes each, so this is the entry of event 2.
        const uint8_t* second = epg_entry_event(ch, ch->index + 16, &length);
        QVERIFY(second);
        epg_located_section where;
        QCOMPARE(epg_locate_section(ch, second, &where), 0);
        // Event 2 is the last event in the only section of its segment, so one section is left and
        // the bytes left are just this event.
        QCOMPARE(where.sections_left, 1u);
        QCOMPARE(where.bytes_left, length);
        int code = -1;
        std::unique_ptr<epg_segment_copy, void (*)(epg_segment_copy*)> copy(epg_segment_extract(ch, second, &code),
                                                                           epg_segment_copy_free);
        QVERIFY(copy);
        QCOMPARE(code, 0);
        QCOMPARE(copy->number, where.segment->number);
        // The copy carries 17 bytes besides the event; event 1, which precedes it in the section,
        // is left out.
        QCOMPARE(copy->size, 11 + 6 + length);
        uint32_t number = 0, air = 0, sections = 0;
        QCOMPARE(epg_segment_info(copy->bytes, copy->size, &number, &air, &sections), 0);
        // The size on air counts whole 188-byte packets for the section, plus 4 bytes.
        QCOMPARE(air, epg_section_ts_packets(length) * 188 + 4);
        // The index lies in the same payload but outside any section, so a pointer into it must be
        // refused, both here and by the extract below.
        QCOMPARE(epg_locate_section(ch, ch->index, &where), int(hek_err::EPG_NOT_IN_SECTION));
        QVERIFY(!epg_segment_extract(ch, ch->index, &code));
        QCOMPARE(code, int(hek_err::EPG_EXTRACT_FAILED));
        // Ten bytes are too few for the info to be read, even though the buffer behind the pointer
        // is longer: the size passed in is what counts.
        QCOMPARE(epg_segment_info(copy->bytes, 10, &number, &air, &sections), int(hek_err::EPG_NO_DATA));
    }
};

QTEST_GUILESS_MAIN(TestEpgImage)
#include "test_image.moc"
