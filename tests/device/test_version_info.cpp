/*
 * Checks how a version object turns numbers into text and a hex string, built from separate parts
 * or from one packed integer. Each data function fills rows that its partner fetches by column
 * name, so names and types must match on both sides.
 */
#include <QtTest>

#include "device/model/version_info.h"

class TestVersionInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void forms_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("build");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("hex");
        QTest::newRow("1.2.3") << 1 << 2 << 3 << "1.2.3" << QByteArray("0x00010203");
        QTest::newRow("no leading zeros") << 10 << 0 << 7 << "10.0.7" << QByteArray("0x000A0007");
        // The text keeps 300, but the hex form has one byte per part: 300 is 0x12C, so only 2C
        // remains.
        QTest::newRow("major 300") << 300 << 0 << 0 << "300.0.0" << QByteArray("0x002C0000");
        QTest::newRow("cut to 16 bits") << 0x10005 << 0xFFFF << 255 << "5.65535.255" << QByteArray("0x0005FFFF");
    }
    void forms()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, build);
        QFETCH(QString, text);
        QFETCH(QByteArray, hex);
        const VersionInfo v(major, minor, build, 9);
        QCOMPARE(v.toString(), text);
        char buffer[11];
        // The result takes 2 + 8 characters and a terminator, 11 in all; the filler exposes a
        // terminator that was not written.
        memset(buffer, 'x', sizeof buffer);
        QCOMPARE(v.toHex(buffer), buffer);
        QCOMPARE(QByteArray(buffer), hex);
        QCOMPARE(v.extra, uint16_t(9));
    }

    void packed_data()
    {
        QTest::addColumn<uint>("packed");
        QTest::addColumn<QString>("text");
        QTest::newRow("top byte lost") << 0x01020304u << "2.3.4";
        QTest::newRow("zero") << 0u << "0.0.0";
        QTest::newRow("all ones") << 0xFFFFFFFFu << "255.255.255";
    }
    void packed()
    {
        QFETCH(uint, packed);
        QFETCH(QString, text);
        const VersionInfo v(packed);
        QCOMPARE(v.toString(), text);
        QCOMPARE(v.extra, uint16_t(0));
    }
};

QTEST_MAIN(TestVersionInfo)
#include "test_version_info.moc"
