<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
<context>
    <name>tree_file</name>
    <message>
        <source>Ошибка при открытии файла %1</source>
        <translation>Error opening file %1</translation>
    </message>
    <message>
        <source>Ошибка при записи в файл %1</source>
        <translation>Error writing to file %1</translation>
    </message>
    <message>
        <source>Ошибка при чтении файла %1</source>
        <translation>Error reading file %1</translation>
    </message>
    <message>
        <source>Файл %1 записан, но значение длиннее 4096 байт было обрезано</source>
        <translation>File %1 was saved, but a value longer than 4096 bytes was cut</translation>
    </message>
</context>
</TS>
