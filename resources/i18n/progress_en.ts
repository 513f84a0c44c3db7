<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
<context>
    <name>ProgressThread</name>
    <message>
        <source>Подключение...</source>
        <translation>Connecting...</translation>
    </message>
</context>
<context>
    <name>ProgressDialog</name>
    <message>
        <source>Завершение процесса, ждите...</source>
        <translation>Cancelling, please wait ...</translation>
    </message>
</context>
<context>
    <name>taction</name>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
</context>
</TS>
