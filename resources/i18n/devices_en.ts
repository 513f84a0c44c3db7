<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
<context>
    <name>IoParamStr</name>
    <message>
        <source>Не поддерживается</source>
        <translation>Not supported</translation>
    </message>
    <message>
        <source>Встроенный</source>
        <translation>Built-in</translation>
    </message>
    <message>
        <source>Порт %1</source>
        <translation>Port %1</translation>
    </message>
    <message>
        <source>Порт %1: %2, %3/%4/%5</source>
        <translation>Port %1: %2, %3/%4/%5</translation>
    </message>
    <message>
        <source>Невозможно открыть порт %1.</source>
        <translation>Cannot open port %1.</translation>
    </message>
    <message>
        <source>Истёкло время ожидания данных из %1</source>
        <translation>Timed out waiting for data from %1</translation>
    </message>
    <message>
        <source>Ошибка при чтении данных из %1</source>
        <translation>Error reading data from %1</translation>
    </message>
</context>
<context>
    <name>DeviceIo</name>
    <message>
        <source>Невозможно создать подключение к устройству, не имеющему серийного номера.</source>
        <translation>A connection cannot be made to a device without a serial number.</translation>
    </message>
</context>
</TS>
