// The diagnostic report file against python3-cryptography (AES-128-ECB) and Python's gzip: the
// header, zero padding to whole blocks, and the compressed length kept before padding.

#include <QtTest>

#include "core/gzip_mem.h"
#include "device/firmware/firmware_keys.h"
#include "device/firmware/report_file.h"
#include "support/pyrun.h"

#include <cstdlib>

namespace {

// These are the bytes 1 to 16, the same key the Python script builds with bytes(range(1, 17)). The
// two must change together, or decryption yields garbage.
const uint8_t kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// A report whose gzip member is `n` bytes long.
QByteArray reportPacking(int n)
{
    // The size of a gzip member can't be chosen directly, so varied texts are compressed until one
    // comes out at exactly n bytes.
    for (int len = 1; len < 200; ++len) {
        for (int seed = 0; seed < 64; ++seed) {
            QByteArray r;
            // The modulus 1 + seed % 26 sets how many letters may occur: seed 0 gives only 'a',
            // which packs tightly, while seed 25 can reach 'z' and packs worse.
            for (int i = 0; i < len; ++i)
                r.append(char('a' + (i * 31 + seed * 7 + i / 3) % (1 + seed % 26)));
            size_t out = 0;
            uint8_t* p = gzip_compress(r.constData(), size_t(r.size()), &out);
            free(p);
            if (int(out) == n)
                return r;
        }
    }
    // No text matched. The caller checks for this, since an empty report would take a different
    // path in encode.
    return {};
}

}  // namespace

class TestReportFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizes_data();
    void sizes();
    void emptyReport();
    void keysDiffer();
};

void TestReportFile::sizes_data()
{
    QTest::addColumn<int>("compressed");
    QTest::addColumn<int>("fileSize");
    // Eight header bytes precede whole 16-byte blocks. 32 bytes fill two blocks with no padding,
    // and 33 need a third, leaving 15 zero bytes.
    QTest::newRow("32 compressed bytes") << 32 << 8 + 32;
    QTest::newRow("33 compressed bytes") << 33 << 8 + 48;
}

void TestReportFile::sizes()
{
    QFETCH(int, compressed);
    QFETCH(int, fileSize);
    const QByteArray report = reportPacking(compressed);
    QVERIFY(!report.isEmpty());
    const QByteArray file = ReportFile::encode(report, kKey);
    QCOMPARE(file.size(), fileSize);
    bool ok = false;
    const QByteArray out = TestSupport::runPython(
        QStringLiteral(
            "import gzip, struct, sys\n"
            "from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes\n"
            "f = sys.stdin.buffer.read()\n"
            "magic, C = struct.unpack('>II', f[:8])\n"
            "assert magic == 0x1904FFE3, hex(magic)\n"
            "d = Cipher(algorithms.AES(bytes(range(1, 17))), modes.ECB()).decryptor()\n"
            "pt = d.update(f[8:]) + d.finalize()\n"
            "assert all(b == 0 for b in pt[C:])\n"
            "sys.stdout.write('%d ' % C + gzip.decompress(pt[:C]).hex())\n"),
        file, &ok);
    QVERIFY(ok);
    // The script prints the header's length, a space, then the report in hex, which cannot itself
    // contain a space.
    const QList<QByteArray> parts = out.split(' ');
    QCOMPARE(parts.value(0).toInt(), compressed);
    QCOMPARE(QByteArray::fromHex(parts.value(1)), report);
}

void TestReportFile::emptyReport()
{
    // Nothing to report gives no file at all, not a bare header.
    QVERIFY(ReportFile::encode({}, kKey).isEmpty());
}

void TestReportFile::keysDiffer()
{
    // The build's keys: one for reports, another for archives.
    QVERIFY(memcmp(FirmwareKeys::reportKey(), FirmwareKeys::archiveKey(), 16) != 0);
    const QByteArray withBuildKey = ReportFile::encode("report");
    QCOMPARE(withBuildKey.size(), ReportFile::encode("report", FirmwareKeys::reportKey()).size());
    QCOMPARE(withBuildKey, ReportFile::encode("report", FirmwareKeys::reportKey()));
}

QTEST_GUILESS_MAIN(TestReportFile)
#include "test_report_file.moc"
