// The device information reply (answer of command 2): parsing, the firmware compatibility
// table and the connection text of the status bar.

#include "core/byte_order.h"
#include "core/error_codes.h"
#include "device/commands/device_info.h"
#include "device/commands/device_info_marker.h"
#include "support/pyrun.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtTest>

namespace {

// An information block laid out by Python's struct module, not by the code under test.
QByteArray pythonInfoBlock(int length, uint serial, int type, uint firmware, int capabilities,
                           int maxPacket, int application, bool marker, uint hwVersion)
{
    // The buffer has at least 110 bytes so that every field can be packed at its fixed offset, and
    // only the last step cuts it to the wanted length. With '>' struct adds no padding, so the
    // serial number lies at 0, the type at 4 and the firmware at 6. The fields at 14 and 18 are
    // the two stored least significant byte first. The 0xEE at 35 sits beside the capabilities, so
    // reading one byte too far would show.
    const QString code = QStringLiteral(
        "import struct, sys\n"
        "a = [int(x, 0) for x in sys.argv[1:]]\n"
        "b = bytearray(max(a[0], 110))\n"
        "struct.pack_into('>IHI', b, 0, a[1], a[2], a[3])\n"
        "b[10], b[11] = 0xA1, 0xB2\n"
        "struct.pack_into('>H', b, 12, 0xC3D4)\n"
        "struct.pack_into('<I', b, 14, 0x11223344)\n"
        "struct.pack_into('<H', b, 18, 0x5566)\n"
        "b[34] = a[4]\n"
        "b[35] = 0xEE\n"
        "struct.pack_into('>H', b, 38, a[5])\n"
        "b[40] = a[6]\n"
        "if a[7]: struct.pack_into('>I', b, 102, a[8])\n"
        "struct.pack_into('>I', b, 106, a[9])\n"
        "sys.stdout.write(bytes(b[:a[0]]).hex())\n");
    bool ok = false;
    const QByteArray hex = TestSupport::runPython(
        code, {}, &ok,
        {QString::number(length), QString::number(serial), QString::number(type),
         QString::number(firmware), QString::number(capabilities), QString::number(maxPacket),
         QString::number(application), marker ? QStringLiteral("1") : QStringLiteral("0"),
         QString::number(kDeviceInfoMarker), QString::number(hwVersion)});
    return ok ? QByteArray::fromHex(hex) : QByteArray();
}

// Fills the structure directly, so the compatibility and text tests do not depend on the parser.
// Fields not set here keep their defaults.
DeviceInfo info(uint16_t type, uint32_t firmware, bool application = true, uint32_t serial = 1234,
                uint32_t hw = 0)
{
    DeviceInfo i;
    i.serial = serial;
    i.hardwareType = type;
    i.firmwareVersion = firmware;
    i.applicationRunning = application;
    i.hardwareVersion = hw;
    return i;
}

}  // namespace

class TestDeviceInfo : public QObject
{
    Q_OBJECT

private slots:
    void parseLength_data();
    void parseLength();
    void parseFields();
    void marker();
    void compatibility_data();
    void compatibility();
    void connectionText_data();
    void connectionText();
    void englishCatalogue();
};

void TestDeviceInfo::parseLength_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("code");
    // The block needs 110 bytes, since its last field takes the four bytes at 106 to 109. A longer
    // reply is accepted and the rest ignored.
    QTest::newRow("empty") << 0 << 0x1F40004;
    QTest::newRow("109") << 109 << 0x1F40004;
    QTest::newRow("110") << 110 << 0;
    QTest::newRow("longer") << 300 << 0;
}

void TestDeviceInfo::parseLength()
{
    QFETCH(int, length);
    QFETCH(int, code);
    const QByteArray block = pythonInfoBlock(length, 77, 321, 0x10100, 1, 1028, 1, false, 0);
    // Checks the Python side first, so a block of the wrong length is not mistaken for a parser
    // error.
    QCOMPARE(block.size(), length);
    DeviceInfo out;
    out.serial = 0xDEAD;
    QString error;
    QCOMPARE(parseDeviceInfo(block, out, error), code);
    if (code) {
        QCOMPARE(error, QStringLiteral("Недопустимый формат пакета"));
        QCOMPARE(out.serial, 0xDEADu);  // untouched on failure
    } else {
        QCOMPARE(out.serial, 77u);
    }
}

void TestDeviceInfo::parseFields()
{
    // The four bytes of 0x01020304 all differ, so a serial number or firmware read in the wrong
    // order would come out as 0x04030201. The application byte is 0 here and is switched on
    // further down.
    const QByteArray block =
        pythonInfoBlock(110, 0x01020304, 0x1C1, 0x01020304, 0x03, 0x0404, 0, true, 0xCAFEF00D);
    DeviceInfo i;
    QString error;
    QCOMPARE(parseDeviceInfo(block, i, error), 0);
    QCOMPARE(i.serial, 0x01020304u);
    QCOMPARE(i.hardwareType, uint16_t(0x1C1));
    QCOMPARE(i.firmwareVersion, 0x01020304u);
    QCOMPARE(i.reserved10, uint8_t(0xA1));
    QCOMPARE(i.reserved11, uint8_t(0xB2));
    QCOMPARE(i.reserved12, uint16_t(0xC3D4));
    QCOMPARE(i.reserved14, 0x11223344u);  // kept least significant byte first
    QCOMPARE(i.reserved18, uint16_t(0x5566));
    QCOMPARE(i.capabilities, uint8_t(0x03));
    QVERIFY(i.supportsBaseProtocol());
    QCOMPARE(i.maxPacketSize, uint16_t(0x0404));
    QVERIFY(!i.applicationRunning);
    QCOMPARE(i.hardwareVersion, 0xCAFEF00Du);

    QByteArray running = block;
    running[40] = char(0x7F);  // any non-zero value means the application runs
    // 0xFE sets every bit except the lowest, and the base protocol is then reported as
    // unsupported, while 0x03 above, with the lowest bit set, supports it. The other bits
    // therefore cannot stand in for the lowest one.
    running[34] = char(0xFE);
    QCOMPARE(parseDeviceInfo(running, i, error), 0);
    QVERIFY(i.applicationRunning);
    QVERIFY(!i.supportsBaseProtocol());
}

void TestDeviceInfo::marker()
{
    // A hardware version is present in the bytes but the marker is not, so the parser must report
    // 0 and the text must end with the firmware version. 0x20416 is shown as 2.4.22, because each
    // byte is printed in decimal and 0x16 is 22.
    QByteArray block = pythonInfoBlock(110, 5, 65, 0x20416, 1, 384, 1, false, 0x12345678);
    DeviceInfo i;
    QString error;
    QCOMPARE(parseDeviceInfo(block, i, error), 0);
    QCOMPARE(i.hardwareVersion, 0u);
    QCOMPARE(deviceInfoText(i).endsWith(QStringLiteral(" 2.4.22")), true);

    // Changes only the marker in the same block, so the hardware version that now appears can come
    // from nothing else.
    put_u32_be(block.data() + kDeviceInfoMarkerOffset, kDeviceInfoMarker);
    QCOMPARE(parseDeviceInfo(block, i, error), 0);
    QCOMPARE(i.hardwareVersion, 0x12345678u);
    QVERIFY(deviceInfoText(i).endsWith(QStringLiteral(" 2.4.22 (hw 12345678)")));

    // One flipped bit spoils the marker. The structure still holds 0x12345678 from the previous
    // parse, so the 0 shows that the parser resets the field instead of just skipping it.
    put_u32_be(block.data() + kDeviceInfoMarkerOffset, kDeviceInfoMarker ^ 1);
    QCOMPARE(parseDeviceInfo(block, i, error), 0);
    QCOMPARE(i.hardwareVersion, 0u);
}

void TestDeviceInfo::compatibility_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<uint>("firmware");
    QTest::addColumn<bool>("compatible");
    // Both ends are inclusive: low and high are themselves compatible versions.
    struct Range { int type; uint low; uint high; };
    const Range ranges[] = {
        {65, 0x20416, 0x20428},   {66, 0x20416, 0x20428},   {129, 0x2050E, 0x2051E},
        {193, 0x2050E, 0x2051E},  {257, 0x20500, 0x2050A},  {321, 0x10100, 0x10107},
        {322, 0x10004, 0x1000A},  {705, 0x10003, 0x10005},  {897, 0x10006, 0x1000C},
        {1025, 0x10000, 0x10005}, {1089, 0x10000, 0x10005},
    };
    // Each range gives four rows, one on and one just outside either end. For type 65 these are
    // 0x20415 refused, 0x20416 and 0x20428 accepted, and 0x20429 refused. A limit that is off by
    // one therefore fails exactly one row.
    for (const Range& r : ranges) {
        const QByteArray t = QByteArray::number(r.type);
        QTest::newRow(t + " below") << r.type << r.low - 1 << false;
        QTest::newRow(t + " low") << r.type << r.low << true;
        QTest::newRow(t + " high") << r.type << r.high << true;
        QTest::newRow(t + " above") << r.type << r.high + 1 << false;
    }
    // These two types accept single versions instead of one range. 0x10301 is refused although
    // 0x10300 and 0x10302 on either side are accepted, so the list cannot be merged into a range.
    for (int type : {385, 386}) {
        const QByteArray t = QByteArray::number(type);
        for (uint v : {0x10200u, 0x10201u, 0x10300u, 0x10302u})
            QTest::newRow(t + " " + QByteArray::number(v, 16)) << type << v << true;
        for (uint v : {0x101FFu, 0x10202u, 0x10301u, 0x10303u})
            QTest::newRow(t + " " + QByteArray::number(v, 16)) << type << v << false;
    }
    QTest::newRow("577 never") << 577 << 0x10000u << false;
    // A type missing from the table counts as incompatible, whatever the firmware.
    QTest::newRow("unlisted 0") << 0 << 0u << false;
}

void TestDeviceInfo::compatibility()
{
    QFETCH(int, type);
    QFETCH(uint, firmware);
    QFETCH(bool, compatible);
    QCOMPARE(isFirmwareCompatible(info(uint16_t(type), firmware)), compatible);
}

void TestDeviceInfo::connectionText_data()
{
    // The warning goes in front of the normal text and does not replace it, so the rows below
    // simply add it to the expected string.
    const QString red = QStringLiteral(
        "<font color=\"red\"><b>НЕСОВМЕСТИМОСТЬ ВЕРСИЙ ПО</b></font>"
        "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp; ");
    QTest::addColumn<int>("type");
    QTest::addColumn<uint>("firmware");
    QTest::addColumn<bool>("application");
    QTest::addColumn<uint>("serial");
    QTest::addColumn<uint>("hw");
    QTest::addColumn<QString>("text");
    // The platform texts fit a type split at 64: 65 = 1*64 + 1 gives 1.1, and 577 = 9*64 + 1 gives
    // 9.1 in the row further down.
    QTest::newRow("application, compatible")
        << 65 << 0x20416u << true << 1234u << 0u
        << QStringLiteral("№1234; платформа 1.1; версия программы устройства 2.4.22");
    // A non-zero hardware version is appended as eight upper-case hex digits with leading zeros;
    // with 0, as in the row above, the whole bracket is left out.
    QTest::newRow("application, hardware version")
        << 65 << 0x20416u << true << 1234u << 0xABu
        << QStringLiteral("№1234; платформа 1.1; версия программы устройства 2.4.22 (hw 000000AB)");
    QTest::newRow("577 incompatible")
        << 577 << 0x10000u << true << 9u << 0u
        << red + QStringLiteral("№9; платформа 9.1; версия программы устройства 1.0.0");
    // The top byte of the version is shown only when it is not 0, which makes four parts here and
    // three in the other rows. The version is also outside the range for type 65, hence the
    // warning.
    QTest::newRow("four-part version")
        << 65 << 0x01020304u << true << 1u << 0u
        << red + QStringLiteral("№1; платформа 1.1; версия программы устройства 1.2.3.4");
    // While the boot loader runs, the platform, the hardware version and the warning are all left
    // out, although the type is 577 and the hardware version is not 0. The serial number is the
    // largest 32-bit value and would print as -1 if treated as signed.
    QTest::newRow("boot loader")
        << 577 << 0x10203u << false << 4294967295u << 0xFFu
        << QStringLiteral("№4294967295; версия загрузчика устройства 1.2.3");
}

void TestDeviceInfo::connectionText()
{
    QFETCH(int, type);
    QFETCH(uint, firmware);
    QFETCH(bool, application);
    QFETCH(uint, serial);
    QFETCH(uint, hw);
    QFETCH(QString, text);
    QCOMPARE(deviceInfoText(info(uint16_t(type), firmware, application, serial, hw)), text);
}

void TestDeviceInfo::englishCatalogue()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/tr/hek_en.qm")));
    QCoreApplication::installTranslator(&translator);
    // The text is built while the translator is installed but compared only after its removal. A
    // failing QCOMPARE returns at once and would otherwise skip the removal.
    const QString text = deviceInfoText(info(321, 0x10100, false, 7));
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(text, QStringLiteral("No. 7; device boot loader version 1.1.0"));
}

// Creates the QCoreApplication on which the translator is installed.
QTEST_GUILESS_MAIN(TestDeviceInfo)
#include "test_device_info.moc"
