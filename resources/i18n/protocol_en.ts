<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
<context>
    <name>QObject</name>
    <message>
        <source>Превышено время ожидания пакета</source>
        <translation>Timed out waiting for packet</translation>
    </message>
</context>
<context>
    <name>DeviceInfo</name>
    <message>
        <source>Недопустимый формат пакета</source>
        <translation>Inadmissible packet format</translation>
    </message>
    <message>
        <source>НЕСОВМЕСТИМОСТЬ ВЕРСИЙ ПО</source>
        <translation>FIRMWARE VERSION MISMATCH</translation>
    </message>
    <message>
        <source>%1№%2; платформа %3.%4; версия программы устройства</source>
        <translation>%1No. %2; platform %3.%4; device firmware version</translation>
    </message>
    <message>
        <source>№%1; версия загрузчика устройства %2</source>
        <translation>No. %1; device boot loader version %2</translation>
    </message>
</context>
<context>
    <name>DeviceProtocol</name>
    <message>
        <source>Ошибка устройства: %1</source>
        <translation>Device error: %1</translation>
    </message>
    <message>
        <source>Ошибка несоответствия типов устройств:
фактический тип - %1,
ожидаемый тип - %2</source>
        <translation>Device type mismatch:
actual type - %1,
expected type - %2</translation>
    </message>
    <message>
        <source>Команда не может быть выполнена загрузчиком</source>
        <translation>The command cannot be executed by the boot loader</translation>
    </message>
    <message>
        <source>Протокол обмена %1 не поддерживается. Требуется более новая версия компьютерной программы.</source>
        <translation>Exchange protocol %1 is not supported. A newer version of the computer program is required.</translation>
    </message>
</context>
</TS>
