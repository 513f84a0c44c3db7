/*
 * Turns numeric result codes into translated messages for the user. deviceErrorText searches a
 * fixed table and falls back to a generic text with the number, so a code always gets some
 * message. Translation happens at each call, so the text follows the translators installed at that
 * moment. internalErrorText bypasses the table and only inserts its number.
 */
#include "core/device_error_text.h"

#include <QCoreApplication>
#include <iterator>

#include "core/error_codes.h"

namespace {

// Pairs a code with its untranslated source text, which also serves as the key for the translation
// lookup.
struct CodeText
{
    int32_t code;
    const char* text;
};

// QT_TRANSLATE_NOOP only marks a literal for Qt's translation tools and leaves it unchanged. Its
// context must match the one given to translate() below, or the translation is not found. Order
// matters only if a code appears twice, since the first match wins.
constexpr CodeText kTexts[] = {
    {hek_err::NO_COMPRESS, QT_TRANSLATE_NOOP("DeviceErrorText", "Ошибка при сжатии данных")},
    {hek_err::BAD_ARGUMENT, QT_TRANSLATE_NOOP("DeviceErrorText", "Неверные параметры функции")},
    {hek_err::UNSPECIFIED, QT_TRANSLATE_NOOP("DeviceErrorText", "Неизвестная ошибка")},
    {hek_err::BAD_DATA_FORMAT, QT_TRANSLATE_NOOP("DeviceErrorText", "Недопустимый формат данных")},
    {hek_err::CHECKSUM_ERROR, QT_TRANSLATE_NOOP("DeviceErrorText", "Ошибка контрольной суммы")},
    {hek_err::DEVICE_NOT_FOUND, QT_TRANSLATE_NOOP("DeviceErrorText", "Устройство не найдено")},
    {hek_err::ALREADY_CONNECTED,
     QT_TRANSLATE_NOOP("DeviceErrorText", "Соединение с устройством уже установлено")},
    {hek_err::NOT_CONNECTED, QT_TRANSLATE_NOOP("DeviceErrorText", "Соединение с устройством не установлено")},
    {hek_err::DEVICE_BUSY, QT_TRANSLATE_NOOP("DeviceErrorText", "Устройство занято")},
    {hek_err::CHANNEL_ALREADY_OPEN, QT_TRANSLATE_NOOP("DeviceErrorText", "Канал связи уже открыт")},
    {hek_err::CHANNEL_CLOSED, QT_TRANSLATE_NOOP("DeviceErrorText", "Канал связи закрыт")},
    {hek_err::REPLY_TIMEOUT,
     QT_TRANSLATE_NOOP("DeviceErrorText", "Превышено время ожидания ответа от устройства")},
    {hek_err::DATA_TIMEOUT, QT_TRANSLATE_NOOP("DeviceErrorText", "Превышено время ожидания данных")},
    {hek_err::CANCELLED, QT_TRANSLATE_NOOP("DeviceErrorText", "Отменено пользователем")},
    {hek_err::NO_CONNECTION, QT_TRANSLATE_NOOP("DeviceErrorText", "Соединение с устройством не установлено")},
    {hek_err::SEND_FAILED, QT_TRANSLATE_NOOP("DeviceErrorText", "Ошибка передачи данных")},
    {hek_err::RECEIVE_FAILED, QT_TRANSLATE_NOOP("DeviceErrorText", "Ошибка приёма данных")},
    {hek_err::STREAM_SYNC_FAILED, QT_TRANSLATE_NOOP("DeviceErrorText", "Ошибка синхронизации потоков")},
    {hek_err::UNKNOWN_FILE_FORMAT, QT_TRANSLATE_NOOP("DeviceErrorText", "Неизвестный формат файла")},
    {hek_err::COMMAND_TOO_LONG,
     QT_TRANSLATE_NOOP("DeviceErrorText", "Длина данных команды превышает допустимый размер")},
    {hek_err::BAD_CONNECTION_PARAMS,
     QT_TRANSLATE_NOOP("DeviceErrorText", "Недопустимые (или не заданы) параметры подключения")},
    {hek_err::BAD_COMMAND_PARAMS, QT_TRANSLATE_NOOP("DeviceErrorText", "Недопустимые параметры команды")},
    {hek_err::SERIAL_MISMATCH,
     QT_TRANSLATE_NOOP("DeviceErrorText", "Несовпадение серийных номеров устройства.")},
    {hek_err::TYPE_MISMATCH, QT_TRANSLATE_NOOP("DeviceErrorText", "Несовпадение типов устройства.")},
    {hek_err::PROTOCOL_UNSUPPORTED,
     QT_TRANSLATE_NOOP("DeviceErrorText", "Устройство не поддерживает базовый протокол обмена.\n"
                                  "Необходима более новая версия компьютерной программы")},
    {hek_err::BAD_REPLY, QT_TRANSLATE_NOOP("DeviceErrorText", "Недопустимый ответ от устройства")},
    {hek_err::NO_REPLY, QT_TRANSLATE_NOOP("DeviceErrorText", "Нет ответа от устройства")},
    {hek_err::BOOT_LOADER_ACTIVE,
     QT_TRANSLATE_NOOP("DeviceErrorText", "В данный момент активен загрузчик устройства.")},
    {hek_err::ACTION_CANCELLED, QT_TRANSLATE_NOOP("DeviceErrorText", "Действие отменено")},
};

// Adding or removing an entry needs this number changed too, so the table cannot change size
// unnoticed.
static_assert(std::size(kTexts) == 29);

}  // namespace

QString deviceErrorText(int32_t code)
{
    // Without a matching translation, translate() returns the source text, so the Russian wording
    // appears.
    for (const CodeText& e : kTexts)
        if (e.code == code)
            return QCoreApplication::translate("DeviceErrorText", e.text);
    // The cast to unsigned shows the 32-bit pattern of a negative code: -2 without an entry would
    // read "Ошибка -2 (hex fffffffe)".
    return QCoreApplication::translate("DeviceErrorText", "Ошибка %1 (hex %2)")
        .arg(code)
        .arg(QString::number(uint32_t(code), 16));
}

QString internalErrorText(int number)
{
    return QCoreApplication::translate("DeviceErrorText", "Внутренняя ошибка программы %1").arg(number);
}
