/*
 * Pins the texts that deviceErrorText() and internalErrorText() give for numeric error codes. One
 * constant table pairs known codes with their Russian and English texts; a data-driven test reads
 * the Russian text with no translator installed, then the English one through a translator loaded
 * from the Qt resources. A scan over a range of codes catches a code that the function knows but
 * the table lacks, and further rows fix the fallback text for unknown codes.
 */
#include <QTranslator>
#include <QtTest>

#include "core/device_error_text.h"
#include "core/error_codes.h"

namespace {

struct Row
{
    int32_t code;
    const char* ru;
    const char* en;
};

// Texts are compared character for character, so line breaks and final full stops count. Codes
// 0x1F40012 and 0x1F4001D share both texts, so a row can be told apart only by its code.
const Row kRows[] = {
    {0x1910004, "Ошибка при сжатии данных", "Error of compressing data"},
    {0x1F40001, "Неверные параметры функции", "Invalid function parameters"},
    {0x1F40002, "Неизвестная ошибка", "Unknown error"},
    {0x1F40004, "Недопустимый формат данных", "Inadmissible data format"},
    {0x1F40005, "Ошибка контрольной суммы", "Checksum error"},
    {0x1F4000F, "Устройство не найдено", "Device not found"},
    {0x1F40011, "Соединение с устройством уже установлено",
     "Connection with device already installed"},
    {0x1F40012, "Соединение с устройством не установлено", "Connection to the device is not set"},
    {0x1F40013, "Устройство занято", "Device busy"},
    {0x1F40018, "Канал связи уже открыт", "Connection channel is already opened"},
    {0x1F40019, "Канал связи закрыт", "Connection channel is closed"},
    {0x1F4001A, "Превышено время ожидания ответа от устройства",
     "Timed out waiting for device responce"},
    {0x1F4001B, "Превышено время ожидания данных", "Timed out waiting for data"},
    {0x1F4001C, "Отменено пользователем", "Cancelled by user"},
    {0x1F4001D, "Соединение с устройством не установлено", "Connection to the device is not set"},
    {0x1F4001F, "Ошибка передачи данных", "Error transferring data"},
    {0x1F40020, "Ошибка приёма данных", "Error receiving data"},
    {0x1F40021, "Ошибка синхронизации потоков", "Error synchronizing streams"},
    {0x1F40025, "Неизвестный формат файла", "Unknown file format"},
    {0x1F40029, "Длина данных команды превышает допустимый размер",
     "Length of command data exceeds the allowable size"},
    {0x1F4002B, "Недопустимые (или не заданы) параметры подключения",
     "Invalid (or missing) connection parameters"},
    {0x1F4002C, "Недопустимые параметры команды", "Inadmissible command parameters"},
    {0x1F40030, "Несовпадение серийных номеров устройства.",
     "The discrepancy between the serial numbers."},
    {0x1F40031, "Несовпадение типов устройства.", "Type mismatch device."},
    {0x1F40032,
     "Устройство не поддерживает базовый протокол обмена.\n"
     "Необходима более новая версия компьютерной программы",
     "The device does not support the base protocol.\n"
     "Need a newer version of the computer program"},
    {0x1F40033, "Недопустимый ответ от устройства", "Inadmissible response from device"},
    {0x1F40034, "Нет ответа от устройства", "No reply from device"},
    {0x1F40035, "В данный момент активен загрузчик устройства.",
     "There are currently active device loader."},
    {0x1F400CA, "Действие отменено", "Action canceled"},
};

}  // namespace

class TestDeviceErrorText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void table_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("ru");
        QTest::addColumn<QString>("en");
        // The hex code becomes the row tag, so a failure names the code that broke.
        for (const Row& r : kRows)
            QTest::addRow("0x%x", unsigned(r.code))
                << int(r.code) << QString::fromUtf8(r.ru) << QString::fromUtf8(r.en);
    }
    void table()
    {
        QFETCH(int, code);
        QFETCH(QString, ru);
        QFETCH(QString, en);
        // No translator is installed yet, so the function must answer with the Russian source
        // text.
        QCOMPARE(deviceErrorText(code), ru);

        QTranslator tr;
        QVERIFY(tr.load(QStringLiteral(":/tr/hek_en.qm")));
        QVERIFY(QCoreApplication::installTranslator(&tr));
        const QString translated = deviceErrorText(code);
        // The translator is removed before the comparison because a failed QCOMPARE leaves the
        // slot at once, and the next row must start from the Russian text again.
        QCoreApplication::removeTranslator(&tr);
        QCOMPARE(translated, en);
    }

    void table_has_29_codes()
    {
        QCOMPARE(int(std::size(kRows)), 29);
        // Counts the codes whose text is not the fallback. Known texts such as the one for
        // 0x1F40005 also begin with "Ошибка", so the prefix tested includes the decimal code and
        // the space after it. A code added to the function inside this range but not to the table
        // raises the count above 28.
        int known = 0;
        for (int32_t c = 0x1F40000; c <= 0x1F40100; ++c)
            known += !deviceErrorText(c).startsWith(QStringLiteral("Ошибка %1 ").arg(c));
        QCOMPARE(known, 28);  // all but 0x1910004 lie in this range
    }

    void named_codes_match()
    {
        QCOMPARE(deviceErrorText(hek_err::CANCELLED), QStringLiteral("Отменено пользователем"));
        QCOMPARE(deviceErrorText(hek_err::BAD_REPLY),
                 QStringLiteral("Недопустимый ответ от устройства"));
    }

    // The fallback shows the code twice, in decimal as a signed 32-bit number and in hex as an
    // unsigned one, so 0xFFFFFFFF reads -1 and ffffffff. 0x1F40003 and 0x1910003 are gaps right
    // beside known codes. The column is uint because the two largest values do not fit an int.
    void unknown_data()
    {
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("0x1F40003") << 0x1F40003u << QStringLiteral("Ошибка 32768003 (hex 1f40003)");
        QTest::newRow("0xFFFFFFFF") << 0xFFFFFFFFu << QStringLiteral("Ошибка -1 (hex ffffffff)");
        QTest::newRow("0") << 0u << QStringLiteral("Ошибка 0 (hex 0)");
        QTest::newRow("0x1910003") << 0x1910003u << QStringLiteral("Ошибка 26279939 (hex 1910003)");
        QTest::newRow("0x80000000") << 0x80000000u
                                    << QStringLiteral("Ошибка -2147483648 (hex 80000000)");
    }
    void unknown()
    {
        QFETCH(uint, code);
        QFETCH(QString, text);
        QCOMPARE(deviceErrorText(int32_t(code)), text);
    }

    void internal_error()
    {
        QCOMPARE(internalErrorText(6654), QStringLiteral("Внутренняя ошибка программы 6654"));
        QCOMPARE(internalErrorText(-3), QStringLiteral("Внутренняя ошибка программы -3"));
    }
};

QTEST_GUILESS_MAIN(TestDeviceErrorText)
#include "test_device_error_text.moc"
