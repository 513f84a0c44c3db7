// "*.pr" files made by Python (struct, python3-crcmod): reading, refusal texts, and the match
// against a device's type and serial.

#include <QTemporaryDir>
#include <QtTest>

#include "core/exception.h"
#include "device/firmware/firmware_file.h"
#include "device/model/device_factory.h"
#include "support/firmware_files.h"

using TestSupport::PrSpec;
using TestSupport::makePr;

// Checks how firmware files are read, which texts refuse a bad one, and how a parsed file is
// matched to a device. File bytes come from makePr; sizes and damaged store them in the temporary
// directory and read them back through readFirmwareFile, while header and checkDevice pass them
// straight to FirmwareFile::parse. QtTest runs a slot once for each row that its _data partner
// adds. Refusals are compared by their whole text, so a change of wording fails here too.
class TestFirmwareFile : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // An existing file of the same name is truncated, which lets rows reuse one name. The local
    // QFile closes on return, so the bytes are flushed before a test reads the path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // A wrong size and damaged content share this text, with the path inserted exactly as the
    // caller passed it.
    static QString notFirmware(const QString& path)
    {
        return QString::fromUtf8("Файл %1 не является файлом прошивки или повреждён").arg(path);
    }

private Q_SLOTS:
    void sizes_data();
    void sizes();
    void damaged_data();
    void damaged();
    void names();
    void header();
    void checkDevice_data();
    void checkDevice();
};

void TestFirmwareFile::sizes_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("accepted");
    // Both limits are tried from each side: 260 is refused and 261 accepted, 3 * 1024 * 1024 =
    // 3145728 is accepted and one byte more refused.
    QTest::newRow("260") << qint64(260) << false;
    QTest::newRow("261") << qint64(261) << true;
    QTest::newRow("3 MiB") << qint64(3145728) << true;
    QTest::newRow("3 MiB + 1") << qint64(3145729) << false;
}

void TestFirmwareFile::sizes()
{
    QFETCH(qint64, size);
    QFETCH(bool, accepted);
    PrSpec s;
    s.size = size;
    s.verifiable = false;
    const QByteArray bytes = makePr(s);
    // Guards the row itself: with another length from makePr, the limit would not be tested.
    QCOMPARE(bytes.size(), size);
    const QString path = write(QStringLiteral("f.pr"), bytes);
    FirmwareFile file;
    QString error;
    QCOMPARE(readFirmwareFile(path, file, error), accepted);
    if (accepted) {
        QVERIFY(error.isEmpty());
        QCOMPARE(file.data, bytes);
    } else {
        QCOMPARE(error, notFirmware(path));
        // A refused file must leave the result untouched, with no bytes or serial from the bad
        // input.
        QVERIFY(file.data.isEmpty());
        QCOMPARE(file.serial, 0u);
    }
}

void TestFirmwareFile::damaged_data()
{
    QTest::addColumn<int>("offset");  // byte flipped
    QTest::newRow("magic") << 0;
    QTest::newRow("serial") << 5;
    QTest::newRow("body") << 700;
    QTest::newRow("check word") << 1011;
}

void TestFirmwareFile::damaged()
{
    QFETCH(int, offset);
    QByteArray bytes = makePr(PrSpec());
    // XOR with 1 changes the byte whatever its value, so no row can leave the file intact by
    // chance.
    bytes[offset] = char(bytes[offset] ^ 0x01);
    const QString path = write(QStringLiteral("bad.pr"), bytes);
    FirmwareFile file;
    QString error;
    QVERIFY(!readFirmwareFile(path, file, error));
    QCOMPARE(error, notFirmware(path));
    // The same bytes are refused without any disk access, so the refusal comes from the content.
    QVERIFY(!file.parse(bytes));
}

void TestFirmwareFile::names()
{
    FirmwareFile file;
    QString error;
    QVERIFY(!readFirmwareFile(QString(), file, error));
    QCOMPARE(error, QString::fromUtf8("Имя файла не задано"));
    const QString missing = dir.filePath(QStringLiteral("none.pr"));
    QVERIFY(!readFirmwareFile(missing, file, error));
    QCOMPARE(error, QString::fromUtf8("Ошибка при открытии файла %1").arg(missing));
}

void TestFirmwareFile::header()
{
    PrSpec s;
    // Four different bytes, so a wrong byte order would show in the comparison.
    s.serial = 0xA1B2C3D4u;
    s.type = 66;
    s.version = 0x0A0B0C;
    // The low byte is zero: the flag has to be tested as a whole word, as with the top bit alone
    // in flag2 below.
    s.flag1 = 0x100;
    s.flag2 = 0;
    const QByteArray bytes = makePr(s);
    FirmwareFile file;
    QVERIFY(file.parse(bytes));
    QCOMPARE(file.serial, 0xA1B2C3D4u);
    QCOMPARE(file.hardwareType, 66u);
    QCOMPARE(file.version, 0x0A0B0Cu);
    QVERIFY(file.flag1);
    QVERIFY(!file.flag2);
    QCOMPARE(file.verifyLength(), uint32_t(bytes.size() - 8));
    s.flag2 = 0x80000000u;
    QVERIFY(file.parse(makePr(s)));
    QVERIFY(file.flag2);
}

void TestFirmwareFile::checkDevice_data()
{
    QTest::addColumn<quint32>("deviceType");
    QTest::addColumn<quint32>("deviceSerial");
    QTest::addColumn<int>("failure");  // 0 none, 1 type, 2 serial
    QTest::newRow("same") << 321u << 1234u << 0;
    // 321 is 0x141 and this row gives 0x17F; they differ only in bits 0-5, which the match
    // ignores. Flipping bit 6 gives 0x101, which is refused.
    QTest::newRow("revision bits 0-5") << 321u - 1 + 0x3F << 1234u << 0;
    QTest::newRow("bit 6") << (321u ^ 0x40) << 1234u << 1;
    QTest::newRow("bit 15") << (321u | 0x8000) << 1234u << 1;
    QTest::newRow("serial") << 321u << 1235u << 2;
    QTest::newRow("both: type first") << (321u ^ 0x40) << 1u << 1;
}

void TestFirmwareFile::checkDevice()
{
    QFETCH(quint32, deviceType);
    QFETCH(quint32, deviceSerial);
    QFETCH(int, failure);
    FirmwareFile file;
    QVERIFY(file.parse(makePr(PrSpec())));
    // Stays empty when checkDevice does not throw, which is how the rows with failure 0 are
    // recognised.
    QString text;
    try {
        file.checkDevice(deviceType, deviceSerial);
    } catch (const Exception& e) {
        text = e.message();
    }
    const DeviceFactory& f = DeviceFactory::instance();
    if (failure == 0)
        QVERIFY2(text.isEmpty(), qPrintable(text));
    else if (failure == 1)
        QCOMPARE(text, QString::fromUtf8("Тип устройства (%1) не совпадает с типом устройства "
                                         "прошивки (%2)")
                           .arg(f.typeDisplayName(int(deviceType)), f.typeDisplayName(321)));
    else
        QCOMPARE(text, QString::fromUtf8("Серийный номер устройства (%1) не совпадает с серийным "
                                         "номером прошивки (%2)")
                           .arg(deviceSerial)
                           .arg(1234));
}

QTEST_GUILESS_MAIN(TestFirmwareFile)
#include "test_firmware_file.moc"
