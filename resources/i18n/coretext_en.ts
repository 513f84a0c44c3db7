<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
<context>
    <name>QObject</name>
    <message>
        <source>Ошибка при сжатии данных</source>
        <translation>Error of compressing data</translation>
    </message>
    <message>
        <source>Неверные параметры функции</source>
        <translation>Invalid function parameters</translation>
    </message>
    <message>
        <source>Неизвестная ошибка</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>Недопустимый формат данных</source>
        <translation>Inadmissible data format</translation>
    </message>
    <message>
        <source>Ошибка контрольной суммы</source>
        <translation>Checksum error</translation>
    </message>
    <message>
        <source>Устройство не найдено</source>
        <translation>Device not found</translation>
    </message>
    <message>
        <source>Соединение с устройством уже установлено</source>
        <translation>Connection with device already installed</translation>
    </message>
    <message>
        <source>Соединение с устройством не установлено</source>
        <translation>Connection to the device is not set</translation>
    </message>
    <message>
        <source>Устройство занято</source>
        <translation>Device busy</translation>
    </message>
    <message>
        <source>Канал связи уже открыт</source>
        <translation>Connection channel is already opened</translation>
    </message>
    <message>
        <source>Канал связи закрыт</source>
        <translation>Connection channel is closed</translation>
    </message>
    <message>
        <source>Превышено время ожидания ответа от устройства</source>
        <translation>Timed out waiting for device responce</translation>
    </message>
    <message>
        <source>Превышено время ожидания данных</source>
        <translation>Timed out waiting for data</translation>
    </message>
    <message>
        <source>Отменено пользователем</source>
        <translation>Cancelled by user</translation>
    </message>
    <message>
        <source>Ошибка передачи данных</source>
        <translation>Error transferring data</translation>
    </message>
    <message>
        <source>Ошибка приёма данных</source>
        <translation>Error receiving data</translation>
    </message>
    <message>
        <source>Ошибка синхронизации потоков</source>
        <translation>Error synchronizing streams</translation>
    </message>
    <message>
        <source>Неизвестный формат файла</source>
        <translation>Unknown file format</translation>
    </message>
    <message>
        <source>Длина данных команды превышает допустимый размер</source>
        <translation>Length of command data exceeds the allowable size</translation>
    </message>
    <message>
        <source>Недопустимые (или не заданы) параметры подключения</source>
        <translation>Inadmissible (or not set) connection settings</translation>
    </message>
    <message>
        <source>Недопустимые параметры команды</source>
        <translation>Inadmissible command parameters</translation>
    </message>
    <message>
        <source>Несовпадение серийных номеров устройства.</source>
        <translation>The discrepancy between the serial numbers.</translation>
    </message>
    <message>
        <source>Несовпадение типов устройства.</source>
        <translation>Type mismatch device.</translation>
    </message>
    <message>
        <source>Устройство не поддерживает базовый протокол обмена.
Необходима более новая версия компьютерной программы</source>
        <translation>The device does not support the base protocol.
Need a newer version of the computer program</translation>
    </message>
    <message>
        <source>Недопустимый ответ от устройства</source>
        <translation>Inadmissible response from device</translation>
    </message>
    <message>
        <source>Нет ответа от устройства</source>
        <translation>No reply from device</translation>
    </message>
    <message>
        <source>В данный момент активен загрузчик устройства.</source>
        <translation>There are currently active device loader.</translation>
    </message>
    <message>
        <source>Действие отменено</source>
        <translation>Action canceled</translation>
    </message>
</context>
</TS>
