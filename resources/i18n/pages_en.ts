<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
<context>
    <name>ControlPortConfigWidget</name>
    <message>
        <source>IP-адрес устройства</source>
        <translation>IP-address of device</translation>
    </message>
    <message>
        <source>TCP-порт</source>
        <translation>TCP-port</translation>
    </message>
    <message>
        <source>Маска подсети</source>
        <translation>Subnet mask</translation>
    </message>
    <message>
        <source>Основной шлюз</source>
        <translation>Main gateway</translation>
    </message>
    <message>
        <source>MAC-адрес устройства</source>
        <translation>MAC-address of the device</translation>
    </message>
    <message>
        <source>Недопустимая маска подсети</source>
        <translation>Inadmissible subnet mask</translation>
    </message>
    <message>
        <source>Недопустимый IP-адрес</source>
        <translation>Inadmissible IP-address</translation>
    </message>
    <message>
        <source>Недопустимый адрес шлюза</source>
        <translation>Inadmissible gateway address</translation>
    </message>
    <message>
        <source>Недопустимый номер порта!</source>
        <translation>Inadmissible port number!</translation>
    </message>
</context>
<context>
    <name>DeviceNetworkPage</name>
    <message>
        <source>Сетевые настройки</source>
        <translation>Network settings</translation>
    </message>
</context>
<context>
    <name>Device</name>
    <message>
        <source>Чтение настроек</source>
        <translation>Reading settings</translation>
    </message>
    <message>
        <source>Не удалось изменить настройки устройства</source>
        <translation>Unable to change device settings</translation>
    </message>
</context>
</TS>
