<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
<context>
    <name>tip_edit</name>
    <message>
        <source>Недопустимый IP-адрес: &quot;%1&quot;</source>
        <translation>Invalid IP address: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Недопустимая маска подсети: &quot;%1&quot;</source>
        <translation>Invalid subnet mask: &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>tmac_edit</name>
    <message>
        <source>Недопустимый mac-адрес: &quot;%1&quot;</source>
        <translation>Invalid MAC address: &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>tfilename_edit</name>
    <message>
        <source>Выбор файла</source>
        <translation>Select file</translation>
    </message>
    <message>
        <source>Выбор каталога</source>
        <translation>Select folder</translation>
    </message>
</context>
<context>
    <name>tfilename_edit_cfg</name>
    <message>
        <source>Все файлы (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
</context>
</TS>
