/*
 * Tests in-memory gzip packing and unpacking, together with the CRC-32 behind the trailer. Members
 * go both ways between this code and Python's gzip and zlib, so that an error shared by packer and
 * unpacker cannot hide. A table of altered members then probes the unpacker's limits: optional
 * header fields, sizes, check value and the extent of the compressed data. Helpers wrap the
 * C-style calls, copy each result into a QByteArray and free the buffer that the call allocated.
 */
#include <QCryptographicHash>
#include <QtTest>
#include <cstdlib>
#include <zlib.h>

#include "core/byte_order.h"
#include "core/gzip_mem.h"
#include "support/pyrun.h"
#include "support/test_seed.h"

namespace {

// Bytes drawn evenly from 0 to 255 are data that deflate can hardly shrink, so they exercise the
// case where a member grows larger than its input.
QByteArray random_bytes(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (char& c : b)
        c = char(TestSupport::testRng().bounded(256));
    return b;
}

// Returns an empty array when compression is refused. No real member is empty, so callers can test
// for that. The allocated buffer belongs to the caller and is released with free() once copied.
QByteArray pack(const QByteArray& data, int level = GZIP_LEVEL_BEST)
{
    size_t n = 0;
    uint8_t* m = gzip_compress(data.constData(), size_t(data.size()), &n, level);
    if (!m)
        return {};
    QByteArray out(reinterpret_cast<const char*>(m), qsizetype(n));
    free(m);
    return out;
}

struct Unpacked
{
    bool ok = false;
    QByteArray data;
    QByteArray comment;
    // Starts at a value no test expects, so a decompress call that fails to set the length is
    // noticed.
    size_t outLen = 99;
};

// Runs one decompression and gathers its outcome. The comment buffer is filled with Z beforehand,
// so a call that leaves it untouched, even on refusal, returns a run of Z instead of the expected
// empty comment.
Unpacked unpack(const QByteArray& member)
{
    Unpacked u;
    QByteArray comment(int(GZIP_COMMENT_BUF_SIZE), 'Z');
    uint8_t* d = gzip_decompress(member.constData(), size_t(member.size()), &u.outLen,
                                 comment.data());
    u.comment = QByteArray(comment.constData());
    if (d) {
        u.ok = true;
        // The length comes from the call, not from a terminator, because the data may contain zero
        // bytes.
        u.data = QByteArray(reinterpret_cast<const char*>(d), qsizetype(u.outLen));
        free(d);
    }
    return u;
}

// Rebuilds a plain member with optional header fields between the fixed header and the data.
QByteArray with_fields(const QByteArray& plain, const QByteArray& extra, const QByteArray& name,
                       const QByteArray& comment, bool hcrc, bool useExtra = true)
{
    QByteArray head = plain.left(10);
    uint8_t flg = 0;
    QByteArray fields;
    // The gzip format fixes the order extra, name, comment, header CRC, so the fields must be
    // appended in this sequence whatever their flag values.
    if (useExtra && !extra.isNull()) {
        flg |= 0x04;
        uint8_t xl[2];
        put_u16_le(xl, uint16_t(extra.size()));
        fields += QByteArray(reinterpret_cast<char*>(xl), 2) + extra;
    }
    if (!name.isNull()) {
        flg |= 0x08;
        fields += name + '\0';
    }
    if (!comment.isNull()) {
        flg |= 0x10;
        fields += comment + '\0';
    }
    if (hcrc) {
        flg |= 0x02;
        fields += QByteArray("\xAA\x55", 2);  // not checked
    }
    // Byte 3 of the header holds the flags. With all four fields present it becomes 0x04 + 0x08 +
    // 0x10 + 0x02 = 0x1E.
    head[3] = char(flg);
    return head + fields + plain.mid(10);
}

// Takes the member by value, so the caller's array stays as it was and can serve for the next
// case. In a member of n bytes the trailer's CRC is at n - 8 and the uncompressed size, ISIZE, at
// n - 4.
QByteArray set_le32(QByteArray m, qsizetype at, uint32_t v)
{
    put_u32_le(m.data() + at, v);
    return m;
}

}  // namespace

class TestGzipMem : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void one_byte_member()
    {
        const QByteArray m = pack("A");
        // The header takes 10 bytes and the trailer 8. The shortest deflate stream for "A" is 3 +
        // 8 + 7 = 18 bits of block header, literal and end code, which rounds up to 3 bytes.
        QVERIFY(m.size() >= 21);
        // The modification time is written as zero, so the same input gives the same header at
        // whatever time it is packed. The 02 is XFL for the best level, and the last byte is the
        // OS field, 0.
        QCOMPARE(m.left(10).toHex(), QByteArray("1f8b0800000000000200"));
        const uint32_t crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>("A"), 1));
        QCOMPARE(get_u32_le(m.constData() + m.size() - 8), crc);
        QCOMPARE(get_u32_le(m.constData() + m.size() - 4), 1u);
        const Unpacked u = unpack(m);
        QVERIFY(u.ok);
        QCOMPARE(u.data, QByteArray("A"));
        QCOMPARE(u.outLen, size_t(1));
        QCOMPARE(u.comment, QByteArray());
    }

    // The trailer's CRC against zlib's: every length across the 16- and 64-byte folding steps,
    // unaligned starts and a running start value.
    void crc_matches_zlib()
    {
        const QByteArray b = random_bytes(70000);
        const auto* p = reinterpret_cast<const uint8_t*>(b.constData());
        const uint32_t start = uint32_t(TestSupport::testRng().generate());
        // Offsets 0 to 16 cover every alignment within 16 bytes plus a full step, and the longest
        // read ends at byte 1115 of the 70000.
        for (size_t off = 0; off < 17; ++off) {
            for (size_t n = 0; n < 1100; ++n) {
                for (uint32_t c : {0u, start}) {
                    const auto want = uint32_t(crc32(c, p + off, uInt(n)));
                    // A plain comparison with QFAIL keeps 37400 cases cheap and names offset,
                    // length and start value on a mismatch.
                    if (gzip_crc32(c, p + off, n) != want)
                        QFAIL(qPrintable(QStringLiteral("offset %1, length %2, start %3")
                                             .arg(off).arg(n).arg(c, 8, 16, QLatin1Char('0'))));
                }
            }
        }
        for (size_t n : {size_t(65536), size_t(65537), size_t(69999)})
            QCOMPARE(gzip_crc32(0, p, n), uint32_t(crc32(0, p, uInt(n))));
        QByteArray digits;
        for (int i = 0; i < 100; ++i)
            digits += "123456789";
        // 0xCBF43926 is the published check value of this CRC for the nine digits, so this line
        // does not depend on zlib being right.
        QCOMPARE(gzip_crc32(0, digits.constData(), 9), 0xCBF43926u);
        QCOMPARE(gzip_crc32(0, digits.constData(), size_t(digits.size())),
                 uint32_t(crc32(0, reinterpret_cast<const Bytef*>(digits.constData()),
                                uInt(digits.size()))));
    }

    void compress_refuses()
    {
        // 77 is a marker: each refusal that receives a length pointer must reset the length to 0.
        // Empty input, a null length pointer and null data are all refused.
        size_t n = 77;
        QVERIFY(!gzip_compress("abc", 0, &n));
        QCOMPARE(n, size_t(0));
        QVERIFY(!gzip_compress("abc", 3, nullptr));
        n = 77;
        QVERIFY(!gzip_compress(nullptr, 3, &n));
        QCOMPARE(n, size_t(0));
        // Only levels 1 to 9 are taken. zlib itself would accept 0 as "stored" and -1 as its
        // default, so the range check has to come before zlib sees the level.
        for (int level : {0, 10, -1}) {
            n = 77;
            QVERIFY(!gzip_compress("abc", 3, &n, level));
            QCOMPARE(n, size_t(0));
        }
    }

    // Every level packs what Python's gzip reads back, with the header's XFL of its level.
    void levels_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("xfl");
        // XFL is 4 for the fastest level, 2 for the slow ones and 0 between them. The row for 8
        // shows that 2 is not reserved for level 9.
        QTest::newRow("fastest") << 1 << 4;
        QTest::newRow("6") << 6 << 0;
        QTest::newRow("8") << 8 << 2;
        QTest::newRow("best") << 9 << 2;
    }
    void levels()
    {
        QFETCH(int, level);
        QFETCH(int, xfl);
        // Repetitive text gives the matcher long runs to find, and the random tail makes the same
        // stream carry data that does not compress.
        QByteArray data;
        for (int i = 0; i < 5000; ++i)
            data += "serv={\r\nin=" + QByteArray::number(i % 10) + "\r\npn=0x" + QByteArray::number(i, 16) + "\r\n}\r\n";
        data += random_bytes(3000);
        const QByteArray m = pack(data, level);
        // Guards the reads of bytes 8 and 9 below, since pack() returns an empty array on failure.
        QVERIFY(m.size() > 10);
        QCOMPARE(int(uint8_t(m[8])), xfl);
        QCOMPARE(int(uint8_t(m[9])), 0);
        bool ok = false;
        const QByteArray back = TestSupport::runPython(
            QStringLiteral("import sys, gzip; sys.stdout.buffer.write(gzip.decompress(sys.stdin.buffer.read()))"), m, &ok);
        QVERIFY(ok);
        QVERIFY(back == data);
    }

    void round_trip_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("text") << QByteArray("hello, hello, hello world\r\n");
        QTest::newRow("zeros 1 MB") << QByteArray(1 << 20, '\0');
        // Sizes around 64 KB and beyond go past deflate's 32 KB window and the 65535-byte limit of
        // a stored block.
        for (int n : {1, 2, 100, 4096, 65536, 300000})
            QTest::addRow("random %d", n) << random_bytes(n);
        // The largest size the unpacker accepts; one byte more is refused in
        // isize_above_limit_refused().
        QTest::newRow("8 MB exactly") << QByteArray(int(GZIP_MAX_ISIZE), 'x');
    }
    void round_trip()
    {
        QFETCH(QByteArray, data);
        const QByteArray m = pack(data);
        QVERIFY(!m.isEmpty());
        const Unpacked u = unpack(m);
        QVERIFY(u.ok);
        QCOMPARE(u.outLen, size_t(data.size()));
        QVERIFY(u.data == data);
    }

    // Python's gzip reads every member we write, incompressible data included.
    void python_reads_ours()
    {
        QList<QByteArray> inputs{QByteArray("A"), QByteArray("settings text\r\n"),
                                 QByteArray(100000, 'a')};
        for (int n : {1, 15, 1000, 70000, 1 << 20})
            inputs << random_bytes(n);
        // Members are joined into one stream, each behind its length as 4 little-endian bytes, so
        // a single Python run can cut them apart again. The '<I' in the script must match
        // put_u32_le().
        QByteArray stream;
        QByteArray want;
        for (const QByteArray& in : inputs) {
            const QByteArray m = pack(in);
            QVERIFY(!m.isEmpty());
            uint8_t l[4];
            put_u32_le(l, uint32_t(m.size()));
            stream += QByteArray(reinterpret_cast<char*>(l), 4) + m;
            // Each line is written just as Python's print gives it, length, space, lower-case
            // hash, newline, so the whole output can be compared at once. Hashes keep megabytes of
            // data out of the reply.
            want += QByteArray::number(in.size()) + ' '
                    + QCryptographicHash::hash(in, QCryptographicHash::Sha256).toHex() + '\n';
        }
        bool ok = false;
        const QByteArray out = TestSupport::runPython(
            QStringLiteral("import sys, gzip, hashlib, struct\n"
                           "b = sys.stdin.buffer.read(); i = 0\n"
                           "while i < len(b):\n"
                           "    (n,) = struct.unpack_from('<I', b, i); i += 4\n"
                           "    d = gzip.decompress(b[i:i + n]); i += n\n"
                           "    print(len(d), hashlib.sha256(d).hexdigest())\n"),
            stream, &ok);
        QVERIFY(ok);
        QCOMPARE(out, want);
    }

    // Members with optional header fields, written by Python (gzip.GzipFile for FNAME, the
    // others by hand around zlib's raw deflate).
    void python_members_read_back()
    {
        bool ok = false;
        // Each line carries four fields: a tag, the member, its data and its comment, the last
        // three in hex. A dash stands for no comment, because an empty last field would be lost
        // when the output is trimmed. Several cases sit right on the accepted limits, such as an
        // extra field of 4096 bytes and a comment of 2048. Flag 1 in "all" marks text and adds no
        // field.
        const QByteArray out = TestSupport::runPython(
            QStringLiteral(
                "import gzip, io, os, struct, zlib\n"
                "def member(data, flg=0, extra=b'', name=b'', comment=b''):\n"
                "    h = b'\\x1f\\x8b\\x08' + bytes([flg]) + struct.pack('<I', 1234567) + b'\\x00\\x03'\n"
                "    if flg & 4: h += struct.pack('<H', len(extra)) + extra\n"
                "    if flg & 8: h += name + b'\\x00'\n"
                "    if flg & 16: h += comment + b'\\x00'\n"
                "    if flg & 2: h += struct.pack('<H', zlib.crc32(h) & 0xffff)\n"
                "    c = zlib.compressobj(6, zlib.DEFLATED, -15)\n"
                "    body = c.compress(data) + c.flush()\n"
                "    return h + body + struct.pack('<II', zlib.crc32(data), len(data))\n"
                "def out(tag, m, data, comment=b''):\n"
                "    print(tag, m.hex(), data.hex(), comment.hex() or '-')\n"
                "d = b'tree text \\xd0\\x9f ' * 50\n"
                "bio = io.BytesIO()\n"
                "with gzip.GzipFile(filename='hek_ini', mode='wb', fileobj=bio, mtime=0) as f:\n"
                "    f.write(d)\n"
                "out('gzipfile_fname', bio.getvalue(), d)\n"
                "out('gzip_compress', gzip.compress(d), d)\n"
                "out('fextra', member(d, 4, extra=b'AB\\x04\\x00wxyz'), d)\n"
                "out('fextra_4096', member(d, 4, extra=os.urandom(4096)), d)\n"
                "out('fname', member(d, 8, name=b'x' * 2047), d)\n"
                "out('fcomment', member(d, 16, comment=b'a comment'), d, b'a comment')\n"
                "out('fcomment_2048', member(d, 16, comment=b'c' * 2048), d, b'c' * 2048)\n"
                "out('fhcrc', member(d, 2), d)\n"
                "out('all', member(d, 4 | 8 | 16 | 2 | 1, b'Q\\x00\\x00\\x00', b'n.txt', b'hi'), d, b'hi')\n"
                "r = os.urandom(5000)\n"
                "out('random_all', member(r, 30, b'', b'f', b'c'), r, b'c')\n"),
            {}, &ok);
        QVERIFY(ok);
        const QList<QByteArray> lines = out.trimmed().split('\n');
        // Must equal the number of out() calls in the script, so a case that vanishes is not
        // passed over.
        QCOMPARE(lines.size(), 10);
        for (const QByteArray& line : lines) {
            const QList<QByteArray> f = line.split(' ');
            QCOMPARE(f.size(), 4);
            const Unpacked u = unpack(QByteArray::fromHex(f[1]));
            // The tag is given as the message, since all cases share this loop and have no row
            // names.
            QVERIFY2(u.ok, f[0].constData());
            QVERIFY2(u.data == QByteArray::fromHex(f[2]), f[0].constData());
            const QByteArray comment = f[3] == "-" ? QByteArray() : QByteArray::fromHex(f[3]);
            QVERIFY2(u.comment == comment, f[0].constData());
        }
    }

    void members_data()
    {
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QByteArray>("comment");

        const QByteArray data = "The quick brown fox jumps over the lazy dog";
        const QByteArray m = pack(data);
        const qsizetype n = m.size();
        // A null array, so with_fields() leaves the field out altogether.
        const QByteArray none;  // no FEXTRA/FNAME/FCOMMENT

        QTest::newRow("plain") << m << true << QByteArray();

        // the length floor: 18 bytes and less are refused whatever they hold
        QTest::newRow("length 18") << QByteArray(m.left(10) + QByteArray(8, '\0')) << false
                                   << QByteArray();
        // The first 18 bytes of a real member begin with a correct header, so the length is what
        // this row is about.
        QTest::newRow("length 18 real member") << pack("x").left(18) << false << QByteArray();
        QTest::newRow("length 0") << QByteArray() << false << QByteArray();

        // ISIZE bounds
        QTest::newRow("ISIZE 0") << set_le32(m, n - 4, 0) << false << QByteArray();
        // The limit is 8388608 bytes, so this is the first size above it.
        QTest::newRow("ISIZE 8388609") << set_le32(m, n - 4, GZIP_MAX_ISIZE + 1) << false
                                       << QByteArray();
        QTest::newRow("ISIZE 0xFFFFFFFF") << set_le32(m, n - 4, 0xFFFFFFFFu) << false
                                          << QByteArray();
        // The sentence has 43 characters; sizes of 42 and 44 are both plausible, so only comparing
        // with what was really inflated can refuse them.
        QTest::newRow("ISIZE one short") << set_le32(m, n - 4, uint32_t(data.size() - 1))
                                         << false << QByteArray();
        QTest::newRow("ISIZE one long") << set_le32(m, n - 4, uint32_t(data.size() + 1))
                                        << false << QByteArray();

        // identification
        QByteArray bad = m;
        bad[0] = 0x1E;
        QTest::newRow("bad ID1") << bad << false << QByteArray();
        bad = m;
        bad[1] = char(0x8C);
        QTest::newRow("bad ID2") << bad << false << QByteArray();
        bad = m;
        bad[2] = 7;
        QTest::newRow("bad CM") << bad << false << QByteArray();

        // check value
        for (int bit : {0, 13, 31}) {
            // Restores the good member before each change, so that each row has one fault only.
            // Bit numbers follow little-endian order: bit 13 is bit 5 of the second CRC byte.
            bad = m;
            bad[n - 8 + bit / 8] = char(bad[n - 8 + bit / 8] ^ (1 << (bit % 8)));
            QTest::addRow("CRC bit %d flipped", bit) << bad << false << QByteArray();
        }
        bad = m;
        // Byte 12 is the third byte of the deflate stream. The damage may upset inflating or yield
        // other data that fails the check value; the row accepts either cause.
        bad[12] = char(bad[12] ^ 0x10);
        QTest::newRow("data bit flipped") << bad << false << QByteArray();

        // FEXTRA
        QTest::newRow("XLEN 4096") << with_fields(m, QByteArray(4096, 'e'), {}, {}, false)
                                   << true << QByteArray();
        // The longest extra field accepted is 4096 bytes, as the row above shows.
        QTest::newRow("XLEN 4097") << with_fields(m, QByteArray(4097, 'e'), {}, {}, false)
                                   << false << QByteArray();
        // QByteArray("") is empty but not null, so the flag is set and a length of 0 is written.
        QTest::newRow("XLEN 0") << with_fields(m, QByteArray(""), {}, {}, false) << true
                                << QByteArray();
        {
            // XLEN says more than the member holds
            QByteArray x = m.left(10) + QByteArray("\xFF\x0F", 2) + QByteArray(20, 'e')
                           + m.right(8);
            // The two length bytes FF 0F mean 4095, which is within the limit. The refusal must
            // therefore come from comparing it with the 28 bytes that follow.
            x[3] = 0x04;
            QTest::newRow("XLEN past end") << x << false << QByteArray();
            // Only one of the two length bytes comes before the trailer. The total is 10 + 1 + 8 =
            // 19 bytes, just above the length floor, so the header parser has to notice this
            // itself.
            QByteArray y = m.left(10) + QByteArray("\x05", 1) + m.right(8);
            y[3] = 0x04;
            QTest::newRow("XLEN cut") << y << false << QByteArray();
        }

        // FNAME
        QTest::newRow("name skipped") << with_fields(m, none, "file.txt", {}, false) << true
                                      << QByteArray();
        // The name limit counts the terminating NUL: 2047 characters and the NUL make 2048 bytes,
        // and one character more is refused.
        QTest::newRow("name 2047") << with_fields(m, none, QByteArray(2047, 'n'), {}, false)
                                   << true << QByteArray();
        QTest::newRow("name 2048") << with_fields(m, none, QByteArray(2048, 'n'), {}, false)
                                   << false << QByteArray();
        {
            QByteArray x = m.left(10) + QByteArray(40, 'n') + m.right(8);
            x[3] = 0x08;
            QTest::newRow("name without NUL") << x << false << QByteArray();
            // the NUL sits in the trailer: still past the header's end
            QByteArray y = m.left(10) + QByteArray(10, 'n') + set_le32(m, n - 4, 0x100).right(8);
            // 0x100 is stored as 00 01 00 00, which puts a NUL in the trailer. It is also a legal
            // size, and the member has 28 bytes, so neither the size nor the length check refuses
            // the row first.
            y[3] = 0x08;
            QTest::newRow("name NUL in trailer") << y << false << QByteArray();
        }

        // FCOMMENT
        QTest::newRow("comment") << with_fields(m, none, {}, "a comment", false) << true
                                 << QByteArray("a comment");
        // The flag is set but the text is only its NUL, which must read the same as no comment.
        QTest::newRow("comment empty") << with_fields(m, none, {}, QByteArray(""), false) << true
                                       << QByteArray();
        QTest::newRow("comment 2048")
            << with_fields(m, none, {}, QByteArray(2048, 'c'), false) << true
            << QByteArray(2048, 'c');
        // Unlike the name limit, this one does not count the NUL: 2048 characters are accepted,
        // 2049 are not. The refused row also expects an empty comment, so no part of the long text
        // may remain in the buffer.
        QTest::newRow("comment 2049")
            << with_fields(m, none, {}, QByteArray(2049, 'c'), false) << false << QByteArray();
        {
            QByteArray x = m.left(10) + QByteArray(3000, 'c') + m.right(8);
            x[3] = 0x10;
            QTest::newRow("comment without NUL") << x << false << QByteArray();
        }

        // FHCRC
        QTest::newRow("header crc") << with_fields(m, none, {}, {}, true) << true
                                    << QByteArray();
        {
            // One byte stands where the header CRC needs two. At 19 bytes the member again passes
            // the length floor.
            QByteArray x = m.left(10) + QByteArray("\x01", 1) + m.right(8);
            x[3] = 0x02;
            QTest::newRow("header crc cut") << x << false << QByteArray();
        }
        // Fields must be walked in their fixed order for the comment to be found. The extra data
        // contains a zero byte, hence its explicit length of 6.
        QTest::newRow("every field")
            << with_fields(m, QByteArray("ab\x02\x00xy", 6), "name", "comment", true) << true
            << QByteArray("comment");

        // data extent
        {
            QByteArray x = with_fields(m, none, "n", {}, false);
            // The header is 10 bytes plus "n" and its NUL, so 12 in all, and the trailer follows
            // at once. The 20 bytes pass the length floor but leave no deflate stream.
            x = x.left(12) + x.right(8);  // header ends right at the trailer
            QTest::newRow("no data") << x << false << QByteArray();
        }
        // Drops the last four bytes of the deflate stream and keeps the trailer intact.
        QTest::newRow("stream cut") << QByteArray(m.left(n - 12) + m.right(8)) << false
                                    << QByteArray();
        // The bytes form a stored block of length 1 (01 00, then its complement FE FF) whose first
        // byte lacks the final-block bit. Inflating yields "A" without an error but never reaches
        // the end of the stream, which must count as a refusal.
        QTest::newRow("stream not finished")
            << QByteArray(m.left(10) + QByteArray("\x00\x01\x00\xFE\xFF", 5) + QByteArray("A")
                          + m.right(8))
            << false << QByteArray();
    }
    void members()
    {
        QFETCH(QByteArray, member);
        QFETCH(bool, accepted);
        QFETCH(QByteArray, comment);
        const Unpacked u = unpack(member);
        QCOMPARE(u.ok, accepted);
        // Refused rows expect an empty comment, so the buffer has to be a valid empty string after
        // a failure too.
        QCOMPARE(u.comment, comment);
        if (accepted)
            QCOMPARE(u.data, QByteArray("The quick brown fox jumps over the lazy dog"));
        else
            QCOMPARE(u.outLen, size_t(0));
    }

    // A member that inflates beyond its ISIZE stops at ISIZE bytes and is refused.
    void inflates_beyond_isize()
    {
        const QByteArray big(1 << 20, 'z');
        QByteArray m = pack(big);
        m = set_le32(m, m.size() - 4, 1000);
        // The CRC is made to match the first 1000 bytes, so size and check value both agree with
        // the truncated output. Only noticing that the stream has more to give can refuse this
        // member.
        m = set_le32(m, m.size() - 8,
                     uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(big.constData()), 1000)));
        QVERIFY(!unpack(m).ok);
    }

    void isize_above_limit_refused()
    {
        // Packing has no such upper limit at this size: the member itself is sound, and the
        // unpacker refuses it for its ISIZE alone.
        const QByteArray big(int(GZIP_MAX_ISIZE) + 1, 'x');
        const QByteArray m = pack(big);
        QVERIFY(!m.isEmpty());
        QVERIFY(!unpack(m).ok);
    }

    void decompress_arguments()
    {
        const QByteArray m = pack("abc");
        size_t n = 5;
        char comment[GZIP_COMMENT_BUF_SIZE] = "old";
        // The claimed length of 30 is above the length floor, so the null pointer is what this
        // call is about. The old values of n and comment must be cleared even so.
        QVERIFY(!gzip_decompress(nullptr, 30, &n, comment));
        QCOMPARE(n, size_t(0));
        QCOMPARE(comment[0], '\0');
        // The length pointer is required, whereas the comment buffer may be left out, as the next
        // call shows.
        QVERIFY(!gzip_decompress(m.constData(), size_t(m.size()), nullptr));
        uint8_t* d = gzip_decompress(m.constData(), size_t(m.size()), &n);  // no comment buffer
        QVERIFY(d);
        QCOMPARE(n, size_t(3));
        free(d);
    }
};

QTEST_GUILESS_MAIN(TestGzipMem)
#include "test_gzip_mem.moc"
