/*
 * Checks the CRC-32/MPEG-2 functions against the known check value, against the rules of the
 * algorithm and against a separate implementation. Three of the entry points take a start value
 * and can be chained, each going on from the last result; crc32_mpeg2_buf and crc32_mpeg2_of start
 * at 0xFFFFFFFF themselves. The random bytes come from the shared testRng.
 */
#include <QtTest>

#include "core/byte_order.h"
#include "core/crc32.h"
#include "support/pyrun.h"
#include "support/test_seed.h"

class TestCrc32 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void check_value_all_entry_points()
    {
        // The nine digits are the customary input for comparing CRC variants.
        const QByteArray d("123456789");
        const uint32_t want = 0x0376E6E7u;
        QCOMPARE(crc32_mpeg2(d.constData(), size_t(d.size()), 0xFFFFFFFFu), want);
        QCOMPARE(crc32_mpeg2_calc(d.constData(), size_t(d.size()), 0xFFFFFFFFu), want);
        QCOMPARE(crc32_mpeg2_qbytes(d, 0xFFFFFFFFu), want);
        QCOMPARE(crc32_mpeg2_buf(d.constData(), size_t(d.size())), want);
        QCOMPARE(crc32_mpeg2_of(d), want);
    }

    void empty_and_missing_keep_start()
    {
        // Without data the start value comes back as it is, and a null pointer counts as no data
        // even with a length of 10.
        QCOMPARE(crc32_mpeg2(nullptr, 10, 0x12345678u), 0x12345678u);
        QCOMPARE(crc32_mpeg2("x", 0, 0xFFFFFFFFu), 0xFFFFFFFFu);
        QCOMPARE(crc32_mpeg2_of(QByteArray()), 0xFFFFFFFFu);
    }

    void data_with_own_crc_gives_zero_data()
    {
        QTest::addColumn<int>("len");
        for (int len : {0, 1, 7, 8, 9, 183, 1024})
            QTest::addRow("len %d", len) << len;
    }
    void data_with_own_crc_gives_zero()
    {
        QFETCH(int, len);
        QByteArray d(len, Qt::Uninitialized);
        for (char& c : d)
            c = char(TestSupport::testRng().bounded(256));
        uint8_t tail[4];
        // The CRC must be appended high byte first for the remainder to be 0. For len 0 the CRC is
        // 0xFFFFFFFF, and four ff bytes cancel it.
        put_u32_be(tail, crc32_mpeg2_of(d));
        d.append(reinterpret_cast<const char*>(tail), 4);
        QCOMPARE(crc32_mpeg2_of(d), 0u);
    }

    void split_equals_whole()
    {
        QByteArray d(1000, Qt::Uninitialized);
        for (char& c : d)
            c = char(TestSupport::testRng().bounded(256));
        const uint32_t whole = crc32_mpeg2_of(d);
        // Includes empty parts: cut1 = 0 has no head, cut2 = cut1 no middle and cut2 = 1000 no
        // tail. The small steps also move the start of the middle through many alignments.
        for (int cut1 = 0; cut1 <= 40; ++cut1) {
            for (int cut2 : {cut1, cut1 + 1, cut1 + 9, 500, 1000}) {
                if (cut2 < cut1)
                    continue;
                uint32_t c = crc32_mpeg2(d.constData(), size_t(cut1), 0xFFFFFFFFu);
                c = crc32_mpeg2_calc(d.constData() + cut1, size_t(cut2 - cut1), c);
                c = crc32_mpeg2_qbytes(d.mid(cut2), c);
                QCOMPARE(c, whole);
            }
        }
    }

    // Independent reference: Debian's python3-crcmod.
    void matches_crcmod()
    {
        QByteArray input;
        QList<QByteArray> bufs;
        // Short, section-sized and two long ones, so that every folding width is crossed.
        for (int i = 0; i < 66; ++i) {
            // Lengths 0 to 19 come in order, then random ones below 4096, then 65543 and 1048579.
            const int len = i < 20 ? i : i == 64 ? 65536 + 7 : i == 65 ? (1 << 20) + 3
                                                                     : int(TestSupport::testRng().bounded(4096));
            QByteArray b(len, Qt::Uninitialized);
            for (char& c : b)
                c = char(TestSupport::testRng().bounded(256));
            bufs << b;
            input += b.toHex() + '\n';
        }
        bool ok = false;
        // Each buffer is one line of hex, an empty one an empty line. The script drops only the
        // piece behind the last newline, so the lines keep matching the buffers.
        const QByteArray out = TestSupport::runPython(
            QStringLiteral("import sys, crcmod.predefined\n"
                           "f = crcmod.predefined.mkCrcFun('crc-32-mpeg')\n"
                           "for line in sys.stdin.read().split('\\n')[:-1]:\n"
                           "    print('%08x' % f(bytes.fromhex(line)))\n"),
            input, &ok);
        QVERIFY(ok);
        const QList<QByteArray> lines = out.trimmed().split('\n');
        QCOMPARE(lines.size(), bufs.size());
        for (int i = 0; i < bufs.size(); ++i) {
            QCOMPARE(crc32_mpeg2_of(bufs[i]), lines[i].toUInt(nullptr, 16));
            // The same bytes from an odd address.
            const QByteArray odd = QByteArray(1, 'x') + bufs[i];
            QCOMPARE(crc32_mpeg2_buf(odd.constData() + 1, size_t(bufs[i].size())),
                     lines[i].toUInt(nullptr, 16));
        }
    }
};

QTEST_GUILESS_MAIN(TestCrc32)
#include "test_crc32.moc"
