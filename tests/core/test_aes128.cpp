/*
 * Checks in-place AES-128 ECB encryption and decryption, both through the raw block calls and
 * through the QByteArray wrapper. Fixed results come from the FIPS-197 example, and random ones
 * are compared with Python's cryptography package. The other tests cover input that has to stay
 * unchanged, block independence, implicitly shared arrays and calls from several threads.
 */
#include <QtTest>
#include <thread>
#include <vector>

#include "core/aes128.h"
#include "support/pyrun.h"
#include "support/test_seed.h"

namespace {

// FIPS-197 Appendix C.1.
const QByteArray kKey = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
const QByteArray kPlain = QByteArray::fromHex("00112233445566778899aabbccddeeff");
const QByteArray kCipher = QByteArray::fromHex("69c4e0d86a7b0430d8cdb78070b4c55a");

// The pointer is borrowed, so `k` has to outlive the call it is passed to.
const uint8_t* key_of(const QByteArray& k)
{
    return reinterpret_cast<const uint8_t*>(k.constData());
}

// bounded(256) yields 0 to 255, the full range of a byte.
QByteArray random_bytes(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (char& c : b)
        c = char(TestSupport::testRng().bounded(256));
    return b;
}

}  // namespace

class TestAes128 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fips197_vector_every_entry_point()
    {
        // The same buffer is encrypted and then decrypted, so the second comparison also proves
        // the round trip.
        QByteArray b = kPlain;
        aes128_encrypt_ecb(b.data(), key_of(kKey), 1);
        QCOMPARE(b.toHex(), kCipher.toHex());
        aes128_decrypt_ecb(b.data(), key_of(kKey), 1);
        QCOMPARE(b.toHex(), kPlain.toHex());

        QByteArray q = kPlain;
        QVERIFY(aes128_encrypt_qbytes(key_of(kKey), q));
        QCOMPARE(q.toHex(), kCipher.toHex());
        aes128_decrypt_ecb(q.data(), key_of(kKey), 1);
        QCOMPARE(q.toHex(), kPlain.toHex());
    }

    // Each row breaks one condition: a count of 0 with a key, or one block without a key.
    void no_op_data()
    {
        QTest::addColumn<bool>("encrypt");
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<int>("count");
        QTest::newRow("encrypt count 0") << true << true << 0;
        QTest::newRow("decrypt count 0") << false << true << 0;
        QTest::newRow("encrypt no key") << true << false << 1;
        QTest::newRow("decrypt no key") << false << false << 1;
    }
    void no_op()
    {
        QFETCH(bool, encrypt);
        QFETCH(bool, withKey);
        QFETCH(int, count);
        QByteArray b = kPlain;
        const uint8_t* key = withKey ? key_of(kKey) : nullptr;
        if (encrypt)
            aes128_encrypt_ecb(b.data(), key, size_t(count));
        else
            aes128_decrypt_ecb(b.data(), key, size_t(count));
        QCOMPARE(b, kPlain);
        // missing blocks: nothing to touch, and no crash
        aes128_encrypt_ecb(nullptr, key_of(kKey), 1);
        aes128_decrypt_ecb(nullptr, key_of(kKey), 1);
    }

    // 0 is a multiple of 16 but is refused as well; the last row has a good length, so the missing
    // key alone must cause the refusal.
    void qbytes_refuses_data()
    {
        QTest::addColumn<int>("len");
        QTest::addColumn<bool>("withKey");
        QTest::newRow("0 bytes") << 0 << true;
        QTest::newRow("15 bytes") << 15 << true;
        QTest::newRow("17 bytes") << 17 << true;
        QTest::newRow("31 bytes") << 31 << true;
        QTest::newRow("16 bytes, no key") << 16 << false;
    }
    void qbytes_refuses()
    {
        QFETCH(int, len);
        QFETCH(bool, withKey);
        const QByteArray orig = random_bytes(len);
        QByteArray d = orig;
        // Gives `d` its own buffer. While it shared data with `orig`, a stray write that bypassed
        // the detach would change both, and the comparison below would still pass.
        d.detach();
        QVERIFY(!aes128_encrypt_qbytes(withKey ? key_of(kKey) : nullptr, d));
        QCOMPARE(d, orig);
    }

    void qbytes_two_blocks_like_ecb()
    {
        const QByteArray plain = random_bytes(32);
        QByteArray q = plain;
        QVERIFY(aes128_encrypt_qbytes(key_of(kKey), q));
        QByteArray b = plain;
        aes128_encrypt_ecb(b.data(), key_of(kKey), 2);
        QCOMPARE(q, b);
        // The first block encrypted alone must equal the first half of the two-block result, which
        // shows that the second block has no influence on it.
        QByteArray first = plain.left(16);
        aes128_encrypt_ecb(first.data(), key_of(kKey), 1);
        QCOMPARE(q.left(16), first);
        // Without this, two calls that both left the data alone would pass the comparisons above.
        QVERIFY(q != plain);
    }

    void qbytes_leaves_shared_copy()
    {
        QByteArray a = kPlain;
        const QByteArray copy = a;  // shares a's data
        // The wrapper has to detach before it writes, or the plaintext in `copy` would change too.
        QVERIFY(aes128_encrypt_qbytes(key_of(kKey), a));
        QCOMPARE(a, kCipher);
        QCOMPARE(copy, kPlain);
    }

    // ECB has no chaining and no position input, so three equal blocks must give the same
    // ciphertext three times.
    void equal_blocks_equal_ciphertext()
    {
        QByteArray b = kPlain + kPlain + kPlain;
        aes128_encrypt_ecb(b.data(), key_of(kKey), 3);
        QCOMPARE(b, kCipher + kCipher + kCipher);
        aes128_decrypt_ecb(b.data(), key_of(kKey), 3);
        QCOMPARE(b, kPlain + kPlain + kPlain);
    }

    // The count is in blocks, not bytes: 1 covers the first 16 of these 32 bytes.
    void only_count_blocks_touched()
    {
        QByteArray b = kPlain + kPlain;
        aes128_encrypt_ecb(b.data(), key_of(kKey), 1);
        QCOMPARE(b, kCipher + kPlain);
    }

    // Independent reference: python3-cryptography, random keys and data.
    void matches_python_cryptography()
    {
        QByteArray input;
        QList<QPair<QByteArray, QByteArray>> cases;
        for (int i = 0; i < 20; ++i) {
            const QByteArray key = random_bytes(16);
            // Lengths run from 16 bytes at i = 0 to 112 at i = 6, then start again at 16 for i =
            // 7.
            const QByteArray data = random_bytes(16 * (1 + i % 7));
            cases.append({key, data});
            // One case per line, key and data in hex. The newline after the last case leaves an
            // empty piece when the script splits the input, which its [:-1] drops.
            input += key.toHex() + ' ' + data.toHex() + '\n';
        }
        bool ok = false;
        const QByteArray out = TestSupport::runPython(
            QStringLiteral(
                "import sys\n"
                "from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes\n"
                "for line in sys.stdin.read().split('\\n')[:-1]:\n"
                "    k, d = (bytes.fromhex(x) for x in line.split())\n"
                "    e = Cipher(algorithms.AES(k), modes.ECB()).encryptor()\n"
                "    print((e.update(d) + e.finalize()).hex())\n"),
            input, &ok);
        QVERIFY(ok);
        // Trimming removes the final newline, which would otherwise add an empty entry and upset
        // the count below.
        const QList<QByteArray> lines = out.trimmed().split('\n');
        // Has to come before the loop: QCOMPARE leaves the test on a mismatch, so lines[i] is not
        // read out of range.
        QCOMPARE(lines.size(), cases.size());
        for (int i = 0; i < cases.size(); ++i) {
            // A working copy; the plaintext in `cases` is needed again after decryption.
            QByteArray d = cases[i].second;
            QVERIFY(aes128_encrypt_qbytes(key_of(cases[i].first), d));
            QCOMPARE(d.toHex(), lines[i]);
            aes128_decrypt_ecb(d.data(), key_of(cases[i].first), size_t(d.size() / 16));
            QCOMPARE(d, cases[i].second);
        }
    }

    void concurrent_calls()
    {
        std::vector<std::thread> threads;
        // Threads count their mismatches here, and the test thread compares the total after
        // joining them, since a QCOMPARE inside the lambda would return from the lambda and not
        // from the test.
        std::atomic<int> bad{0};
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&bad] {
                // 4 threads of 200 rounds make 800 encryptions under the same key, each on a
                // buffer local to its round.
                for (int i = 0; i < 200; ++i) {
                    QByteArray b = kPlain;
                    aes128_encrypt_ecb(b.data(), key_of(kKey), 1);
                    if (b != kCipher)
                        ++bad;
                }
            });
        for (auto& th : threads)
            th.join();
        QCOMPARE(bad.load(), 0);
    }
};

QTEST_GUILESS_MAIN(TestAes128)
#include "test_aes128.moc"
