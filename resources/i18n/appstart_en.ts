<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
<context>
    <name>QObject</name>
    <message>
        <source>Не удаётся получить настройки приложения</source>
        <translation>Cannot get the application settings</translation>
    </message>
    <message>
        <source>Не удаётся сохранить настройки приложения</source>
        <translation>Cannot save the application settings</translation>
    </message>
    <message>
        <source>Файл %1 не является файлом настроек программы</source>
        <translation>File %1 is not a settings file of the program</translation>
    </message>
    <message>
        <source>Не удалось прочитать файл настроек %1. При сохранении настроек он будет сохранён как %2.</source>
        <translation>The settings file %1 could not be read. When the settings are saved it will be kept as %2.</translation>
    </message>
    <message>
        <source>Все текущие изменения будут потеряны.
Всё равно продолжить?</source>
        <translation>All current changes will be lost.
Continue anyway?</translation>
    </message>
    <message>
        <source>По умолчанию</source>
        <translation>Default</translation>
    </message>
</context>
<context>
    <name>txdvb_io_digformat_widget</name>
    <message>
        <source>Форматы представления данных</source>
        <translation>Data display formats</translation>
    </message>
    <message>
        <source>Десятичный</source>
        <translation>Decimal</translation>
    </message>
    <message>
        <source>Шестнадцатиричный</source>
        <translation>Hexadecimal</translation>
    </message>
    <message>
        <source>PID-ы</source>
        <translation>PIDs</translation>
    </message>
    <message>
        <source>Номера программ</source>
        <translation>Programme numbers</translation>
    </message>
    <message>
        <source>Типы сервисов</source>
        <translation>Service types</translation>
    </message>
    <message>
        <source>Типы потоков</source>
        <translation>Stream types</translation>
    </message>
    <message>
        <source>Типы дескрипторов</source>
        <translation>Descriptor types</translation>
    </message>
    <message>
        <source>CA_ID</source>
        <translation>CA_ID</translation>
    </message>
    <message>
        <source>Остальные параметры</source>
        <translation>Other parameters</translation>
    </message>
    <message>
        <source>Выберите формат представления</source>
        <translation>Choose the display format of</translation>
    </message>
    <message>
        <source>PID-ов</source>
        <translation>PIDs</translation>
    </message>
    <message>
        <source>номеров программ</source>
        <translation>programme numbers</translation>
    </message>
    <message>
        <source>типов сервисов</source>
        <translation>service types</translation>
    </message>
    <message>
        <source>типов потоков</source>
        <translation>stream types</translation>
    </message>
    <message>
        <source>типов дескрипторов</source>
        <translation>descriptor types</translation>
    </message>
    <message>
        <source>остальных параметров</source>
        <translation>other parameters</translation>
    </message>
</context>
<context>
    <name>txdvb_io_digformat_dlg</name>
    <message>
        <source>Выбор форматов представления данных</source>
        <translation>Choice of data display formats</translation>
    </message>
    <message>
        <source>Установить всё в</source>
        <translation>Set all to</translation>
    </message>
    <message>
        <source>Шестнадцатиричный формат</source>
        <translation>Hexadecimal format</translation>
    </message>
    <message>
        <source>Десятичный формат</source>
        <translation>Decimal format</translation>
    </message>
</context>
</TS>
