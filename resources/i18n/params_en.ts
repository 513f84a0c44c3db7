<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
<context>
    <name>IoParamStr</name>
    <message><source>IP-адрес</source><translation>IP address</translation></message>
    <message><source>Маска подсети</source><translation>Subnet mask</translation></message>
    <message><source>Шлюз по умолчанию</source><translation>Default gateway</translation></message>
    <message><source>TCP-порт</source><translation>TCP port</translation></message>
    <message><source>UDP-порт</source><translation>UDP port</translation></message>
    <message><source>MAC-адрес</source><translation>MAC address</translation></message>
    <message><source>Отвечать на ICMP эхо-запрос (PING)</source><translation>Reply to ICMP echo request (PING)</translation></message>
    <message><source>Скорость и дуплекс</source><translation>Speed and duplex</translation></message>
    <message><source>Состояние подключения</source><translation>Link state</translation></message>
    <message><source>Недопустимый номер порта</source><translation>Inadmissible port number</translation></message>
    <message><source>Неизвестный параметр</source><translation>Unknown parameter</translation></message>
    <message><source>Неизвестное значение</source><translation>Unknown value</translation></message>
    <message><source>IP-адрес %1 не является multicast-адресом!</source><translation>IP address %1 is not a multicast address!</translation></message>
    <message><source>Не подключен</source><translation>Not connected</translation></message>
    <message><source>10Mb half duplex</source><translation>10Mb half duplex</translation></message>
    <message><source>10Mb full duplex</source><translation>10Mb full duplex</translation></message>
    <message><source>100Mb half duplex</source><translation>100Mb half duplex</translation></message>
    <message><source>100Mb full duplex</source><translation>100Mb full duplex</translation></message>
    <message><source>1 Gbit full duplex</source><translation>1 Gbit full duplex</translation></message>
    <message><source>Неверное значение параметра &quot;%1&quot;.</source><translation>Invalid value of parameter &quot;%1&quot;.</translation></message>
    <message><source>UDP-порт %1 занят</source><translation>UDP port %1 busy</translation></message>
    <message><source>Ошибка при передаче данных: %1</source><translation>Data transfer error: %1</translation></message>
    <message><source>Невозможно соединиться с %1:%2</source><translation>Cannot connect to %1:%2</translation></message>
    <message><source>Истёкло время ожидания данных от %1:%2</source><translation>Timed out waiting for data from %1:%2</translation></message>
    <message><source>Ошибка при чтении данных из %1:%2</source><translation>Error reading data from %1:%2</translation></message>
</context>
<context>
    <name>DeviceIo</name>
    <message><source>Недопустимые (или не заданы) параметры подключения устройства</source><translation>Inadmissible (or not set) device connection settings</translation></message>
    <message><source>не задано</source><translation>not set</translation></message>
</context>
</TS>
