<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
<context>
    <name>Device</name>
    <message>
        <source>Устройство с серийным номером %1 не найдено</source>
        <translation>Device with serial number %1 not found</translation>
    </message>
    <message>
        <source>Устройство с серийным номером %1 уже существует</source>
        <translation>Device with serial number %1 already exists</translation>
    </message>
</context>
<context>
    <name>DevProgressThread2</name>
    <message>
        <source>Недопустимые (или не заданы) параметры подключения</source>
        <translation>Invalid (or missing) connection parameters</translation>
    </message>
    <message>
        <source>Подключение по broadcast UDP...</source>
        <translation>Connecting by UDP broadcast...</translation>
    </message>
    <message>
        <source>Подключение по broadcast UDP (%1)...</source>
        <translation>Connecting by UDP broadcast (%1)...</translation>
    </message>
    <message>
        <source>Активные сетевые интерфейсы не обнаружены</source>
        <translation>No active network interfaces found</translation>
    </message>
    <message>
        <source>Подключение к %1...</source>
        <translation>Connecting to %1...</translation>
    </message>
</context>
<context>
    <name>DeviceSearchThread</name>
    <message>
        <source>Найдено устройств: всего %1, известных %2</source>
        <translation>Devices found: total %1, known %2</translation>
    </message>
    <message>
        <source>Поиск в сети: %1</source>
        <translation>Searching the network: %1</translation>
    </message>
    <message>
        <source>Опрос устройств</source>
        <translation>Polling devices</translation>
    </message>
    <message>
        <source>Успешно</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>Устройство не опрошено</source>
        <translation>Device not polled</translation>
    </message>
    <message>
        <source>№</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Тип устройства</source>
        <translation>Device type</translation>
    </message>
    <message>
        <source>Статус опроса</source>
        <translation>Poll status</translation>
    </message>
</context>
</TS>
