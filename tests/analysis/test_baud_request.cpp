// Bitrate request (88) and counter reply (89) formats; bodies checked with Python's gzip.
#include <QtTest>

#include "analysis/bitrate/baud_request.h"
#include "support/pyrun.h"

using namespace Baudrates;

namespace {

// Python evaluates the expression with the input bound to d, and the result travels back over
// stdout as hex, so zero bytes and line ends in binary data survive the text channel.
QByteArray pyBytes(const QString& expression, const QByteArray& input = {})
{
    bool ok = false;
    const QByteArray hex = TestSupport::runPython(
        QStringLiteral("import gzip, struct, sys\nd = sys.stdin.buffer.read()\n"
                       "sys.stdout.write(bytes(%1).hex())\n")
            .arg(expression),
        input, &ok);
    // The QtTest check macros return from a void function, so a helper that returns a value has to
    // abort instead.
    if (!ok)
        qFatal("python failed");
    return QByteArray::fromHex(hex);
}

// The unit of one row holding these ids.
BaudUnitsMap units(const QList<BaudUnitIds>& rows)
{
    BaudUnitsMap out;
    // The keys are made-up addresses that differ per row, so two rows with equal ids stay two map
    // entries. Nothing may dereference them.
    quintptr key = 0x1000;
    for (const BaudUnitIds& ids : rows) {
        BaudUnit u;
        u.ids = ids;
        out.insert(reinterpret_cast<QTreeWidgetItem*>(key), u);
        key += 0x10;
    }
    return out;
}

// Unpacking with Python's gzip checks the generator against an independent implementation and
// leaves the plain body to compare.
QByteArray body(const MuxerRequestGen& gen, const BaudUnitsMap& u)
{
    return pyBytes(QStringLiteral("gzip.decompress(d)"), gen.build(u));
}

// Returns the message of an Exception. The marker text on the normal path makes a missing
// exception fail the comparison with a readable value.
QString thrown(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.message();
    }
    return QStringLiteral("<nothing thrown>");
}

}  // namespace

class TestBaudRequest : public QObject
{
    Q_OBJECT

private slots:
    void workedExample()
    {
        MuxerRequestGen gen(8);
        // Each group is a 32-bit input, a 16-bit PID count and 16-bit PIDs, all big-endian. Input
        // 0 with 0x100 and 0x101 becomes 00000000 0002 0100 0101.
        const BaudUnitsMap u = units({{{0, 0x100, 0}, {0, 0x101, 0}},
                                      {{1, 0x200, 0}},
                                      {{0xFFFFFFFF, 0x11, 0}}});
        QCOMPARE(body(gen, u).toHex(' '),
                 QByteArray("00 00 00 00 00 02 01 00 01 01 00 00 00 01 00 01 02 00 "
                            "ff ff ff ff 00 01 00 11"));
    }

    void inputsOutsideTheDeviceAreDropped()
    {
        MuxerRequestGen gen(4);
        // With four inputs, 4 and 7 are out of range and 3 is the last one kept. Input 0xFFFFFFFF
        // is exempt from the range check and still gets its group.
        const BaudUnitsMap u = units({{{4, 0x100, 0}, {7, 0x101, 0}, {3, 0x20, 3}},
                                      {{0xFFFFFFFF, 0x11, 0}, {3, 0x20, 0}}});
        // Kind 3 groups like kind 0: PID 0x20 once.
        QCOMPARE(body(gen, u).toHex(' '),
                 QByteArray("00 00 00 03 00 01 00 20 ff ff ff ff 00 01 00 11"));
        // When dropping leaves no PID, the error is the same as for an empty map, so the check has
        // to come after the filtering.
        QCOMPARE(thrown([&] { gen.build(units({{{4, 1, 0}, {7, 2, 0}}})); }),
                 QString("Нет PID-ов для измерения битрейтов"));
        QCOMPARE(thrown([&] { gen.build({}); }), QString("Нет PID-ов для измерения битрейтов"));
    }

    void sharedPidRequestedOnce()
    {
        MuxerRequestGen gen(8);
        QCOMPARE(body(gen, units({{{1, 0x200, 0}}, {{1, 0x200, 0}}})).toHex(' '),
                 QByteArray("00 00 00 01 00 01 02 00"));
    }

    void pidLimit_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("error");
        QTest::newRow("10000") << 10000 << QString();
        QTest::newRow("10001") << 10001
                               << QString("Превышено максимальное количество PID-ов в запросе на "
                                          "измерение битрейтов");
    }
    void pidLimit()
    {
        QFETCH(int, count);
        QFETCH(QString, error);
        BaudUnitIds ids;
        for (int i = 0; i < count; ++i)
            ids.insert(BaudUnitId(uint32_t(i / 8000), uint16_t(i % 8000), 0));
        MuxerRequestGen gen(8);
        if (error.isEmpty()) {
            const QByteArray b = body(gen, units({ids}));
            // Both groups have a 6-byte header and each PID takes 2 bytes, so 10000 PIDs give 12 +
            // 20000 = 20012 bytes.
            QCOMPARE(b.size(), 2 * 6 + 2 * count);
        } else {
            QCOMPARE(thrown([&] { gen.build(units({ids})); }), error);
        }
    }

    void tooManyInputs()
    {
        BaudUnitIds ids;
        for (uint32_t i = 0; i < 257; ++i)
            ids.insert(BaudUnitId(i, 0x100, 0));
        // The generator is given 1000 inputs so that none of the 257 is dropped as out of range.
        // 257 PIDs are also far below the PID limit, which leaves the input count as the cause of
        // the error.
        MuxerRequestGen gen(1000);
        QCOMPARE(thrown([&] { gen.build(units({ids})); }),
                 QString("Недопустимое количество входов 257 в запросе на измерение битрейтов"));
    }

    void reply_data()
    {
        QTest::addColumn<QByteArray>("unpacked");
        QTest::addColumn<QString>("error");
        QTest::addColumn<uint>("time");
        QTest::addColumn<QString>("counters");
        // 0001E240 is the time 123456. The group header names input 0 and two counters, each a
        // 16-bit PID and a 32-bit value: 0100 00001388 is PID 256 with 5000.
        QTest::newRow("worked example")
            << QByteArray::fromHex("0001E240" "000000000002" "010000001388" "010100000007")
            << QString() << 123456u << QString("0/0/256=5000 0/0/257=7");
        // The shortest valid reply is a 4-byte time and one 6-byte group header, 10 bytes in all,
        // so 9 bytes fail and 10 bytes with a count of 0 pass.
        QTest::newRow("9 bytes") << QByteArray::fromHex("000000010000000000") << QString("Недопустимый ответ от устройства") << 0u << QString();
        QTest::newRow("10 bytes: empty") << QByteArray::fromHex("00000005" "000000000000") << QString() << 5u << QString();
        QTest::newRow("last counter cut")
            << QByteArray::fromHex("00000001" "000000000002" "010000001388" "0101000000")
            << QString("Недопустимый ответ от устройства") << 0u << QString();
        QTest::newRow("group header cut")
            << QByteArray::fromHex("00000001" "000000000001" "010000001388" "0000")
            << QString("Недопустимый ответ от устройства") << 0u << QString();
        QTest::newRow("first counter of a key wins")
            << QByteArray::fromHex("00000009" "ffffffff0002" "001100000001" "001100000002")
            << QString() << 9u << QString("4294967295/0/17=1");
    }
    void reply()
    {
        QFETCH(QByteArray, unpacked);
        QFETCH(QString, error);
        QFETCH(uint, time);
        QFETCH(QString, counters);
        const QByteArray member = pyBytes(QStringLiteral("gzip.compress(d)"), unpacked);
        CounterSample sample;
        // A value that no row expects shows whether a successful parse really stores the time.
        sample.deviceTime = 77;
        if (!error.isEmpty()) {
            QCOMPARE(thrown([&] { sample.parse(member); }), error);
            // In the row with the last counter cut, a complete counter comes before the fault, so
            // the parser must not leave partial results behind.
            QVERIFY(sample.counters.empty());
            return;
        }
        sample.parse(member);
        QCOMPARE(sample.deviceTime, uint32_t(time));
        QStringList got;
        for (const auto& [id, n] : sample.counters)
            got << QStringLiteral("%1/%2/%3=%4").arg(id.input).arg(id.kind).arg(id.pid).arg(n);
        QCOMPARE(got.join(' '), counters);
    }

    void unpackFailures_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QByteArray() << QString("Недопустимый ответ от устройства");
        QTest::newRow("not gzip") << QByteArray("plain counters here")
                                  << QString("Ошибка при распаковке данных");
        // A member that claims 2 MB is refused before it is inflated.
        QTest::newRow("bomb") << pyBytes("gzip.compress(bytes(2 * 1024 * 1024))")
                              << QString("Ошибка при распаковке данных");
        // A member that unpacks to zero bytes counts as an unpacking error, unlike a reply of zero
        // bytes, which is an invalid reply.
        QTest::newRow("empty member") << pyBytes("gzip.compress(b'')")
                                      << QString("Ошибка при распаковке данных");
    }
    void unpackFailures()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, error);
        CounterSample sample;
        QCOMPARE(thrown([&] { sample.parse(reply); }), error);
    }

    // The unpacked reply is 4 + 6 + 10000 * 6 = 60010 bytes. Its PIDs run to 9999, past the 13-bit
    // range, and must still give 10000 separate counters.
    void largestValidReplyFits()
    {
        // 10,000 counters in one group: well below the ceiling.
        const QByteArray member = pyBytes(
            "gzip.compress(struct.pack('>IIH', 1, 0, 10000) + b''.join(struct.pack('>HI', p, p) "
            "for p in range(10000)))");
        CounterSample sample;
        sample.parse(member);
        QCOMPARE(sample.counters.size(), size_t(10000));
    }
};

QTEST_GUILESS_MAIN(TestBaudRequest)
#include "test_baud_request.moc"
