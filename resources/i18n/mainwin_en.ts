<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
<context>
    <name>MainWindow</name>
    <message><source>Поиск устройств</source><translation>Search devices</translation></message>
    <message><source>Добавить устройство</source><translation>Add device</translation></message>
    <message><source>Формат представления чисел</source><translation>Number formats</translation></message>
    <message><source>Выбор шрифта...</source><translation>Choose font...</translation></message>
    <message><source>По умолчанию</source><translation>Default</translation></message>
    <message><source>Выход</source><translation>Exit</translation></message>
    <message><source>О программе...</source><translation>About...</translation></message>
    <message><source>Вручную</source><translation>Manually</translation></message>
    <message><source>Однократно</source><translation>Once</translation></message>
    <message><source>Всегда</source><translation>Always</translation></message>
    <message><source>Файл</source><translation>File</translation></message>
    <message><source>Настройки</source><translation>Settings</translation></message>
    <message><source>Шрифт</source><translation>Font</translation></message>
    <message><source>Стиль</source><translation>Style</translation></message>
    <message><source>Обновлять страницы</source><translation>Refresh pages</translation></message>
    <message><source>Операции</source><translation>Operations</translation></message>
    <message><source>Помощь</source><translation>Help</translation></message>
    <message><source>Поиск не дал результатов</source><translation>The search found nothing</translation></message>
    <message><source>Рекомендуется перезапустить программу после смены шрифта</source><translation>It is recommended to restart the program after changing the font</translation></message>
    <message><source>Рекомендуется перезапустить программу после смены стиля</source><translation>It is recommended to restart the program after changing the style</translation></message>
</context>
<context>
    <name>Device</name>
    <message><source>Подключение: %1</source><translation>Connection: %1</translation></message>
    <message><source>Группа: %1, номер в группе: %2</source><translation>Group: %1, number in group: %2</translation></message>
    <message><source>Управляемые устройства</source><translation>Managed devices</translation></message>
    <message><source>Устройства в системе</source><translation>Devices in the system</translation></message>
    <message><source>Свойства подключения</source><translation>Connection properties</translation></message>
    <message><source>Задать имя устройства</source><translation>Set device name</translation></message>
    <message><source>Удалить устройство</source><translation>Delete device</translation></message>
    <message><source>Добавление устройства</source><translation>Add device</translation></message>
    <message><source>Неизвестная ошибка при добавлении устройства.</source><translation>Unknown error while adding the device.</translation></message>
    <message><source>Вы действительно хотите удалить устройство &quot;%1&quot;?
Все текущие настройки будут потеряны!</source><translation>Do you really want to delete the device &quot;%1&quot;?
All its current settings will be lost!</translation></message>
    <message><source>Добавить</source><translation>Add</translation></message>
    <message><source>Прервать</source><translation>Interrupt</translation></message>
    <message><source>Готово</source><translation>Done</translation></message>
    <message><source>Тип (Аппаратная платформа)</source><translation>Type (hardware platform)</translation></message>
    <message><source>Серийный номер</source><translation>Serial number</translation></message>
    <message><source>Введите серийный номер устройства.</source><translation>Enter the serial number of the device.</translation></message>
    <message><source>Недопустимый серийный номер устройства!</source><translation>Invalid serial number of the device!</translation></message>
    <message><source>Устройство с серийным номером %1 уже существует!</source><translation>A device with serial number %1 already exists!</translation></message>
    <message><source>Выберите тип устройства.</source><translation>Choose the device type.</translation></message>
    <message><source>Недопустимый тип устройства!</source><translation>Invalid device type!</translation></message>
    <message><source>Тип подключения не поддерживается!</source><translation>The connection type is not supported!</translation></message>
    <message><source>Изменение пользовательского имени устройства</source><translation>Change the user name of the device</translation></message>
    <message><source>Реальное имя устройства</source><translation>Real name of the device</translation></message>
    <message><source>Пользовательское имя устройства</source><translation>User name of the device</translation></message>
</context>
<context>
    <name>IoParamStr</name>
    <message><source>Недопустимый порт %1.
</source><translation>Invalid port %1.
</translation></message>
    <message><source>Не задан порт.</source><translation>The port is not set.</translation></message>
    <message><source>Неверное значение скорости порта.</source><translation>Invalid port speed.</translation></message>
    <message><source>Порт</source><translation>Port</translation></message>
    <message><source>Скорость</source><translation>Speed</translation></message>
    <message><source>Режим</source><translation>Mode</translation></message>
    <message><source>Нет параметров</source><translation>No parameters</translation></message>
    <message><source>Недопустимый тип подключения!</source><translation>Invalid connection type!</translation></message>
    <message><source>Тип подключения не поддерживается</source><translation>The connection type is not supported</translation></message>
    <message><source>Не выбран тип подключения</source><translation>No connection type chosen</translation></message>
    <message><source>Выбор типа и параметров подключения</source><translation>Connection type and parameters</translation></message>
</context>
<context>
    <name>txuser_io</name>
    <message><source>Подтвердите ещё раз</source><translation>Confirm once more</translation></message>
</context>
<context>
    <name>AboutDialog</name>
    <message><source>О программе</source><translation>About</translation></message>
    <message><source>OK</source><translation>OK</translation></message>
    <message><source>Поддержка устройств</source><translation>Supported devices</translation></message>
    <message><source>По вопросам техподдержки пишите по адресу:</source><translation>For technical support write to:</translation></message>
</context>
<context>
    <name>QObject</name>
    <message><source>Программа управления %1 версия %2</source><translation>%1 control program version %2</translation></message>
</context>
</TS>
