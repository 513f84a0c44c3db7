/*
 * Checks that a long section header is split into its fields and that exactly its eight bytes are
 * consumed. Each table row pairs raw bytes with the expected fields and with one more byte that
 * follows the header. The test parses the header from a ByteReader, compares field by field, then
 * takes that extra byte from the same reader. A second test supplies too few bytes and expects the
 * reader's ok state to turn false.
 */
#include <QtTest>

#include "core/service/svc_section_header.h"

// The long section header as a table's reader meets it, then the table's own first byte on the
// same cursor; the sections are written out by hand from their fields.

class TestSectionHeader : public QObject
{
    Q_OBJECT

private slots:
    void fields_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("tableId");
        QTest::addColumn<int>("syntax");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("reserved");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("current");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("next");
        // table_id 0x4E, flags 1111, length 0x0F1, service 0x1234, 11 + version 5 + current 1
        QTest::newRow("eit, current") << QByteArray::fromHex("4ef0f11234cb0207aa") << 0x4E << 0xF << 0x0F1
                                      << 0x1234 << 3 << 5 << true << 2 << 7 << 0xAA;
        // the same with reserved bits 01, version 31 and current_next 0
        QTest::newRow("eit, next, odd reserved") << QByteArray::fromHex("50b00a00017e000055") << 0x50 << 0xB
                                                 << 0x00A << 1 << 1 << 31 << false << 0 << 0 << 0x55;
        // 0xC1 is 11 00000 1 in bits: reserved 3, version 0, current. The length 0x00D is not held
        // against the bytes present, as only six follow it.
        QTest::newRow("pat") << QByteArray::fromHex("00b00d0001c10000ff") << 0x00 << 0xB << 0x00D << 1 << 3
                             << 0 << true << 0 << 0 << 0xFF;
    }

    void fields()
    {
        QFETCH(QByteArray, bytes);
        ByteReader in(bytes.constData(), size_t(bytes.size()));
        const long_section_header h = read_long_section_header(in);
        QFETCH(int, tableId);
        QCOMPARE(int(h.table_id), tableId);
        QFETCH(int, syntax);
        QCOMPARE(int(h.syntax_bits), syntax);
        QFETCH(int, length);
        QCOMPARE(int(h.section_length), length);
        QFETCH(int, id);
        QCOMPARE(int(h.id), id);
        QFETCH(int, reserved);
        QCOMPARE(int(h.reserved), reserved);
        QFETCH(int, version);
        QCOMPARE(int(h.version), version);
        QFETCH(bool, current);
        QCOMPARE(h.current, current);
        QFETCH(int, number);
        QCOMPARE(int(h.number), number);
        QFETCH(int, last);
        QCOMPARE(int(h.last), last);
        QFETCH(int, next);
        // The ninth byte shows where the header stopped: had it taken only seven, the last section
        // number would appear here.
        QCOMPARE(int(in.get_u8()), next);
        QVERIFY(in.ok());
        QVERIFY(in.at_end());
    }

    void short_header_fails()
    {
        // Seven bytes end just before the last section number. The failure shows in the reader's
        // state, so callers must ask ok() before using the fields.
        const QByteArray bytes = QByteArray::fromHex("4ef0f11234cb02");
        ByteReader in(bytes.constData(), size_t(bytes.size()));
        read_long_section_header(in);
        QVERIFY(!in.ok());
    }
};

QTEST_GUILESS_MAIN(TestSectionHeader)
#include "test_section_header.moc"
