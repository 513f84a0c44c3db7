/*
 * Runs rows of scripted calls against ByteReader and ByteWriter. run_reads and run_writes turn a
 * script into calls, and the test functions compare the values or the buffer, then the ok flag and
 * the position. Both cursors share one error rule: the first call that can't be met fails the
 * cursor for good, and later reads give 0 while later writes change nothing. Bit fields may begin
 * and end inside a byte, but a byte-wise call there fails. On the length side, open_length
 * reserves a field that close_length patches, and sub_prefixed reads such a field and returns a
 * reader for that many bytes.
 */
#include <QtTest>

#include <vector>

#include "core/byte_cursor.h"

// Each case is a little script of calls, one word each: u8 u16 u24 u32 u16le u32le, b<n> (bits),
// s<n> (skip bytes), k<n> (skip bits); for the writer the same words with ":<value>", raw:<hex>,
// zeros:<n>, open<bits>:<high> and close:<extra> (closing the field opened last).

namespace {

using Values = QList<quint32>;

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// A word that is no number, or a missing argument (the empty string), aborts the whole test
// program, so a typing slip in a row can't pass for a result.
quint32 number(const QString& text)
{
    bool ok = false;
    // Base 0 goes by the prefix: 0x1ff is hex, 12 is decimal, and a leading 0 means octal, so 010
    // would be 8.
    const quint32 v = text.toUInt(&ok, 0);
    if (!ok)
        qFatal("bad number in a case: %s", qPrintable(text));
    return v;
}

// Runs the reads; skips give no value.
Values run_reads(ByteReader& in, const QString& script)
{
    // A failed read still adds its 0, so a row must list a value for each read in its script, also
    // for those after the failure.
    Values out;
    // With empty parts skipped, the script "" makes no calls at all, which the empty-loop rows
    // rely on.
    for (const QString& op : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (op == QLatin1String("u8"))
            out << in.get_u8();
        else if (op == QLatin1String("u16"))
            out << in.get_u16();
        else if (op == QLatin1String("u24"))
            out << in.get_u24();
        else if (op == QLatin1String("u32"))
            out << in.get_u32();
        else if (op == QLatin1String("u16le"))
            out << in.get_u16_le();
        else if (op == QLatin1String("u32le"))
            out << in.get_u32_le();
        else if (op.startsWith(QLatin1Char('b')))
            out << in.get_bits(number(op.mid(1)));
        else if (op.startsWith(QLatin1Char('s')))
            in.skip(number(op.mid(1)));
        else if (op.startsWith(QLatin1Char('k')))
            in.skip_bits(number(op.mid(1)));
        else
            qFatal("unknown read %s", qPrintable(op));
    }
    return out;
}

// A close patches the field opened last, so nested lengths close from the inside out. A script
// must have an open before each close, since back() needs a non-empty vector; a field left open is
// simply forgotten.
void run_writes(ByteWriter& out, const QString& script)
{
    std::vector<ByteWriter::Length> open;
    for (const QString& op : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The name may carry a width and the argument a value: "b3:7" gives b3 and 7, and
        // "open12:0xf" opens a 12-bit length whose four upper bits are 0xf.
        const QString name = op.section(QLatin1Char(':'), 0, 0);
        const QString arg = op.section(QLatin1Char(':'), 1);
        if (name == QLatin1String("u8"))
            out.put_u8(number(arg));
        else if (name == QLatin1String("u16"))
            out.put_u16(number(arg));
        else if (name == QLatin1String("u24"))
            out.put_u24(number(arg));
        else if (name == QLatin1String("u32"))
            out.put_u32(number(arg));
        else if (name == QLatin1String("u16le"))
            out.put_u16_le(number(arg));
        else if (name == QLatin1String("u32le"))
            out.put_u32_le(number(arg));
        else if (name == QLatin1String("zeros"))
            out.put_zeros(number(arg));
        else if (name == QLatin1String("raw")) {
            const QByteArray bytes = QByteArray::fromHex(arg.toLatin1());
            out.put_bytes(bytes.constData(), size_t(bytes.size()));
        } else if (name.startsWith(QLatin1String("open")))
            open.push_back(out.open_length(number(name.mid(4)), number(arg)));
        else if (name == QLatin1String("close")) {
            // The argument is added to the bytes counted since the open. In the section row a u16
            // and a u8 follow the field, so close:4 stores 3 + 4 = 7 and the field reads f007.
            out.close_length(open.back(), number(arg));
            open.pop_back();
        } else if (name.startsWith(QLatin1Char('b')))
            out.put_bits(number(arg), number(name.mid(1)));
        else
            qFatal("unknown write %s", qPrintable(op));
    }
}

}  // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus _data. The names given
// to QFETCH and QTEST must match the column names there.
class TestByteCursor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The position column shows where the reader stands after the script; a call that fails
    // doesn't move it forward.
    void reads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("script");
        QTest::addColumn<Values>("values");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("position");
        // The widths add up to 1 + 2 + 3 + 4 + 2 + 4 = 16 bytes. The le words take the low byte
        // first, so 34 12 gives 0x1234.
        QTest::newRow("every width") << hex("01 0203 040506 0708090a 3412 78563412")
                                     << "u8 u16 u24 u32 u16le u32le"
                                     << Values{0x01, 0x0203, 0x040506, 0x0708090a, 0x1234, 0x12345678}
                                     << true << 16;
        QTest::newRow("u8 of nothing") << QByteArray() << "u8" << Values{0} << false << 0;
        QTest::newRow("u16 of one byte") << hex("01") << "u16" << Values{0} << false << 0;
        QTest::newRow("u24 of two bytes") << hex("0102") << "u24" << Values{0} << false << 0;
        QTest::newRow("u32 of three bytes") << hex("010203") << "u32" << Values{0} << false << 0;
        QTest::newRow("u32le of three bytes") << hex("010203") << "u32le" << Values{0} << false << 0;
        // The u8 alone would fit, but the u32 before it has already failed the reader, so both
        // give 0 and the position stays 0.
        QTest::newRow("the error state stays") << hex("0102") << "u32 u8" << Values{0, 0} << false << 0;
        QTest::newRow("the last byte") << hex("0102") << "u8 u8 u8" << Values{1, 2, 0} << false << 2;
        QTest::newRow("skip then read") << hex("010203") << "s2 u8" << Values{3} << true << 3;
        // A skip that is too long is not cut to the end: it moves nothing and fails, so the u8
        // gives 0 although two bytes are there.
        QTest::newRow("skip past the end") << hex("0102") << "s3 u8" << Values{0} << false << 0;
        QTest::newRow("skip to the end") << hex("0102") << "s2" << Values{} << true << 2;
        // Bits come from the top of each byte: b0 0d splits into the nibble B and the twelve bits
        // 00D.
        QTest::newRow("flags and 12-bit length") << hex("b00d") << "b4 b12" << Values{0xB, 0x00D} << true << 2;
        // e1ff is 111 and 0000111111111 in binary, so three bits give 7 and thirteen give 0x1FF.
        QTest::newRow("3 and 13 bits: a PID") << hex("e1ff") << "b3 b13" << Values{7, 0x1FF} << true << 2;
        // c3 is 11 00001 1 in binary, hence 3, 1 and 1.
        QTest::newRow("version, current_next") << hex("c3") << "b2 b5 b1" << Values{3, 1, 1} << true << 1;
        // After one nibble a 32-bit field touches five bytes: its value takes the low half of f0,
        // then 12 34 56, then the high half of 78.
        QTest::newRow("32 bits off the boundary")
            << hex("f012345678") << "b4 b32 b4" << Values{0xF, 0x01234567, 8} << true << 5;
        QTest::newRow("bits past the end") << hex("ff") << "b9" << Values{0} << false << 0;
        // A width must lie between 1 and 32. Zero bits fail even with data left, and 33 bits fail
        // in the next row although five bytes hold 40.
        QTest::newRow("no bits") << hex("ff") << "b0" << Values{0} << false << 0;
        QTest::newRow("33 bits") << hex("ffffffffff") << "b33" << Values{0} << false << 0;
        // Four bits of the first byte are still unread, so the u8 fails instead of dropping or
        // joining them. After the failure the begun byte is not counted, hence position 0.
        QTest::newRow("a byte between bit fields") << hex("ffff") << "b4 u8" << Values{0xF, 0} << false << 0;
        QTest::newRow("skipped bits") << hex("0f") << "k4 b4" << Values{0xF} << true << 1;
        QTest::newRow("skipped bits past the end") << hex("0f") << "k9 b1" << Values{0} << false << 0;
        QTest::newRow("bits, then bytes on the boundary")
            << hex("5a0102") << "b4 b4 u16" << Values{5, 0xA, 0x0102} << true << 3;
        // 5a starts with 010, so the value is 2. The position rounds up to whole bytes: three bits
        // used already make it 1.
        QTest::newRow("a begun byte counts as read") << hex("5a01") << "b3" << Values{2} << true << 1;
    }
    void reads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, script);
        ByteReader in(bytes.constData(), size_t(bytes.size()));
        QFETCH(Values, values);
        QCOMPARE(run_reads(in, script), values);
        QTEST(in.ok(), "ok");
        QTEST(int(in.position()), "position");
        // A failed reader reports nothing left even when unread bytes remain, so a loop that runs
        // on remaining() ends.
        if (!in.ok())
            QCOMPARE(in.remaining(), size_t(0));
    }

    // A null pointer counts as no data whatever length comes with it. Being empty is no error in
    // itself: the default reader stays ok until a byte is asked of it.
    void no_data_reads_nothing()
    {
        ByteReader in(nullptr, 16);
        QCOMPARE(in.remaining(), size_t(0));
        QVERIFY(in.at_end());
        QCOMPARE(in.get_u8(), uint8_t(0));
        QVERIFY(!in.ok());
        ByteReader empty;
        QVERIFY(empty.ok());
        QVERIFY(!empty.get_bytes(1));
        QVERIFY(!empty.ok());
    }

    // fail() lets the caller reject a value it has read. The effect is the same as running out of
    // data: the unread second byte is no longer offered.
    void refused_value_fails_the_read()
    {
        const QByteArray bytes = hex("0102");
        ByteReader in(bytes.constData(), 2);
        QCOMPARE(in.get_u8(), uint8_t(1));
        in.fail();
        QVERIFY(!in.ok());
        QCOMPARE(in.remaining(), size_t(0));
        QCOMPARE(in.get_u8(), uint8_t(0));
    }

    // The sub-reader covers the bytes its length announces; the script reads inside it, and
    // the parent's next byte (or 0) follows.
    void sub_readers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("skip_bits");
        QTest::addColumn<int>("length_bits");
        QTest::addColumn<QString>("script");
        QTest::addColumn<Values>("values");
        QTest::addColumn<bool>("sub_ok");
        QTest::addColumn<bool>("parent_ok");
        QTest::addColumn<int>("parent_next");
        // The length 02 gives the sub-reader aa bb, and the parent goes on at cc.
        QTest::newRow("byte length, exact") << hex("02aabbcc") << 0 << 8 << "u8 u8" << Values{0xAA, 0xBB} << true
                                            << true << 0xCC;
        // Five bytes are announced and two are there. The sub-reader isn't shortened to fit; both
        // readers fail.
        QTest::newRow("byte length, short: the parent fails")
            << hex("05aabb") << 0 << 8 << "u8" << Values{0} << false << false << 0;
        QTest::newRow("12-bit loop behind flags")
            << hex("f002aabbcc") << 4 << 12 << "u16" << Values{0xAABB} << true << true << 0xCC;
        QTest::newRow("12-bit loop, one byte short")
            << hex("f003aabb") << 4 << 12 << "u8" << Values{0} << false << false << 0;
        // The length 1 covers aa alone, so the u16 fails inside the sub-reader. The parent had
        // already moved past the announced bytes and still reads bb.
        QTest::newRow("reading past the sub's end fails the sub alone")
            << hex("01aabb") << 0 << 8 << "u16" << Values{0} << false << true << 0xBB;
        QTest::newRow("empty loop") << hex("00aa") << 0 << 8 << "" << Values{} << true << true << 0xAA;
        QTest::newRow("16-bit length") << hex("0001aabb") << 0 << 16 << "u8" << Values{0xAA} << true << true << 0xBB;
        // Only four bits are left for a 12-bit length.
        QTest::newRow("length field cut short") << hex("f0") << 4 << 12 << "" << Values{} << false << false << 0;
        // The 4-bit length ends in the middle of a byte, where a sub-reader can't start, so both
        // fail although the announced single byte would be there.
        QTest::newRow("length off the byte boundary")
            << hex("1fff") << 0 << 4 << "" << Values{} << false << false << 0;
    }
    void sub_readers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, skip_bits);
        QFETCH(int, length_bits);
        QFETCH(QString, script);
        ByteReader in(bytes.constData(), size_t(bytes.size()));
        in.skip_bits(unsigned(skip_bits));
        ByteReader sub = in.sub_prefixed(unsigned(length_bits));
        QFETCH(Values, values);
        QCOMPARE(run_reads(sub, script), values);
        // A row whose sub-reader stays ok must have a script that uses up all its bytes.
        if (sub.ok())
            QVERIFY(sub.at_end());
        QTEST(sub.ok(), "sub_ok");
        QTEST(in.ok(), "parent_ok");
        // This read comes last because it can fail the parent itself and would spoil the check of
        // ok() above.
        QTEST(int(in.get_u8()), "parent_next");
    }

    // Zero bytes would fit in any reader, yet a sub-reader taken from a failed one is failed too.
    // From a good reader, sub(0) is ok, already at its end, and leaves the parent's position
    // alone.
    void sub_of_a_failed_reader_fails()
    {
        const QByteArray bytes = hex("0102");
        ByteReader in(bytes.constData(), 2);
        in.get_u32();
        QVERIFY(!in.sub(0).ok());
        ByteReader fine(bytes.constData(), 2);
        ByteReader none = fine.sub(0);
        QVERIFY(none.ok());
        QVERIFY(none.at_end());
        QCOMPARE(fine.position(), size_t(0));
    }

    void writes_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::newRow("every width") << 16 << "u8:1 u16:0x0203 u24:0x040506 u32:0x0708090a u16le:0x1234 u32le:0x12345678"
                                     << hex("01 0203 040506 0708090a 3412 78563412") << true;
        // Too wide a value is no error: the upper bits are dropped, so 0x1ff is stored as ff and
        // 0x12345 as 2345.
        QTest::newRow("wider values are cut") << 3 << "u8:0x1ff u16:0x12345" << hex("ff2345") << true;
        QTest::newRow("u32 into three bytes") << 3 << "u32:1" << QByteArray() << false;
        // One byte is left after the first u16. The second u16 doesn't fit, and the u8 that would
        // fit is refused because the writer has failed.
        QTest::newRow("the error state stays") << 3 << "u16:0x0102 u16:0x0304 u8:5" << hex("0102") << false;
        QTest::newRow("raw bytes") << 4 << "u8:9 raw:aabbcc" << hex("09aabbcc") << true;
        QTest::newRow("raw bytes past the end") << 3 << "u8:9 raw:aabbcc" << hex("09") << false;
        QTest::newRow("zeros between fields") << 4 << "u8:9 zeros:2 u8:7" << hex("09000007") << true;
        QTest::newRow("zeros past the end") << 3 << "u8:9 zeros:3" << hex("09") << false;
        QTest::newRow("a PID behind reserved bits") << 2 << "b3:7 b13:0x1ff" << hex("e1ff") << true;
        QTest::newRow("version byte") << 1 << "b2:3 b5:0x1f b1:1" << hex("ff") << true;
        QTest::newRow("32 bits off the boundary") << 5 << "b4:0xf b32:0x01234567 b4:8" << hex("f012345678") << true;
        QTest::newRow("bits past the end") << 1 << "b9:0" << QByteArray() << false;
        // The 1 goes to the upper half of the first byte, giving 10, and is already in the buffer
        // when the u8 fails for want of a byte boundary.
        QTest::newRow("a byte between bit fields") << 2 << "b4:1 u8:2" << hex("10") << false;
        // Length patches: a section's length counts its CRC, which is written after the patch.
        QTest::newRow("section length with the CRC to come")
            << 8 << "u8:0x42 open12:0xf u16:0x0001 u8:0xc1 close:4" << hex("42f0070001c1") << true;
        QTest::newRow("byte length") << 4 << "open8:0 raw:aabbcc close:0" << hex("03aabbcc") << true;
        // The inner field counts the two raw bytes, f002. The outer one counts the u16, the inner
        // field and the raw bytes, 2 + 2 + 2, plus 4 to come: 10, stored as b00a.
        QTest::newRow("nested loops")
            << 9 << "u8:2 open12:0xb u16:7 open12:0xf raw:0a00 close:0 close:4" << hex("02b00a0007f0020a00") << true;
        QTest::newRow("empty loop") << 2 << "open12:0xf close:0" << hex("f000") << true;
        // 256 is one more than an 8-bit field can hold. The capacity of 300 leaves room for all
        // the bytes, so the failure comes from the length alone.
        QTest::newRow("too long for its field") << 300 << QString::fromLatin1("open8:0 raw:" + QByteArray(256, 'a').toHex() + " close:0")
                                                << QByteArray() << false;
        // 4095 is 0xfff, the largest 12-bit length; with the upper bits 0xf the field becomes
        // ffff. One more, in the next row, fails the writer instead of spilling into those bits.
        QTest::newRow("field of 4095") << 4 << "open12:0xf close:4095" << hex("ffff") << true;
        QTest::newRow("field of 4096") << 4 << "open12:0xf close:4096" << QByteArray() << false;
        // A 12-bit length and its four upper bits take two bytes together.
        QTest::newRow("no room for the field") << 1 << "open12:0xf" << QByteArray() << false;
        QTest::newRow("no such width") << 4 << "open10:0" << QByteArray() << false;
        QTest::newRow("32-bit length") << 6 << "open32:0 u16:1 close:0" << hex("000000020001") << true;
    }
    void writes()
    {
        QFETCH(int, capacity);
        QFETCH(QString, script);
        QFETCH(QByteArray, bytes);
        QByteArray buffer(capacity, '\0');
        ByteWriter out(buffer.data(), size_t(buffer.size()));
        run_writes(out, script);
        QTEST(out.ok(), "ok");
        // What was written before a failure stays; on success, exactly the bytes expected.
        if (out.ok())
            QCOMPARE(int(out.position()), int(bytes.size()));
        // The column bytes holds only the prefix to compare, so after a failure a row names what
        // had landed before it.
        QCOMPARE(buffer.left(bytes.size()), bytes);
    }

    // Writes and reads mirror each other.
    void read_back_what_was_written()
    {
        uint8_t buffer[32];
        ByteWriter out(buffer, sizeof buffer);
        out.put_u8(0x02);
        const ByteWriter::Length section = out.open_length(12, 0xB);
        out.put_u16(0x1234);
        // 2, 5 and 1 bits fill exactly one byte, so the length field that follows starts on a byte
        // boundary.
        out.put_bits(3, 2);
        out.put_bits(17, 5);
        out.put_bits(1, 1);
        const ByteWriter::Length loop = out.open_length(12, 0xF);
        out.put_bytes("\x0a\x02zz", 4);
        out.close_length(loop);
        out.put_u24(0xABCDEF);
        // The 4 stands for bytes that are counted but not written here.
        out.close_length(section, 4);
        QVERIFY(out.ok());

        ByteReader in(buffer, out.position());
        QCOMPARE(in.get_u8(), uint8_t(0x02));
        QCOMPARE(in.get_bits(4), 0xBu);
        // 15 bytes were written. The length leaves out the first byte and its own two and adds the
        // 4: 15 - 3 + 4 = 16.
        QCOMPARE(in.get_bits(12), uint32_t(out.position() - 3 + 4));
        QCOMPARE(in.get_u16(), uint16_t(0x1234));
        QCOMPARE(in.get_bits(2), 3u);
        QCOMPARE(in.get_bits(5), 17u);
        QCOMPARE(in.get_bits(1), 1u);
        // Steps over the upper bits 0xF, so that the 12-bit length ends on a byte boundary as
        // sub_prefixed needs.
        in.skip_bits(4);
        ByteReader descs = in.sub_prefixed(12);
        QCOMPARE(descs.remaining(), size_t(4));
        QCOMPARE(descs.get_u8(), uint8_t(0x0a));
        // Only one of the four loop bytes was read from descs, yet the parent stands behind all of
        // them.
        QCOMPARE(in.get_u24(), 0xABCDEFu);
        QVERIFY(in.ok());
        QVERIFY(in.at_end());
    }
};

// The .moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestByteCursor)
#include "test_byte_cursor.moc"
