<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
<context>
    <name>AboutDialog</name>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Поддержка устройств</source>
        <translation>Supported devices</translation>
    </message>
    <message>
        <source>По вопросам техподдержки пишите по адресу:</source>
        <translation>For technical support write to:</translation>
    </message>
</context>
<context>
    <name>CancelBootThread</name>
    <message>
        <source>Отправлено: %1</source>
        <translation>Sent: %1</translation>
    </message>
</context>
<context>
    <name>CheckErrorMessage</name>
    <message>
        <source>Операция завершена с ошибкой.</source>
        <translation>Operation completed with error.</translation>
    </message>
    <message>
        <source>Операция завершена успешно.</source>
        <translation>Operation completed successfully.</translation>
    </message>
    <message>
        <source>Выполните переназначение программ.</source>
        <translation>Perform remapping of programme numbers.</translation>
    </message>
    <message>
        <source>Выполните переназначение PID-ов.</source>
        <translation>Perform PID remapping.</translation>
    </message>
    <message>
        <source>Исправьте ошибку.</source>
        <translation>Correct the error.</translation>
    </message>
</context>
<context>
    <name>CheckLimitsErrorMessage</name>
    <message>
        <source>Недопустимый номер входа %1.</source>
        <translation>Inadmissible input number %1.</translation>
    </message>
    <message>
        <source>Недопустимый номер входа %1.
Номер входа должен быть в диапазоне [%2..%3].</source>
        <translation>Inadmissible input number %1.
The input number must be in the range [%2..%3].</translation>
    </message>
    <message>
        <source>Превышено ограничение на максимальное количество программ:
разрешено: %1, найдено: %2</source>
        <translation>The maximum number of programmes is exceeded:
allowed: %1, found: %2</translation>
    </message>
    <message>
        <source>Превышено ограничение на максимальное количество программ в выходном потоке:
разрешено: %1, найдено: %2</source>
        <translation>The maximum number of programmes in an output stream is exceeded:
allowed: %1, found: %2</translation>
    </message>
    <message>
        <source>Превышено ограничение на максимальное количество выходных потоков:
разрешено: %1, найдено: %2</source>
        <translation>The maximum number of output streams is exceeded:
allowed: %1, found: %2</translation>
    </message>
    <message>
        <source>Превышено ограничение на максимальное количество PID-ов:
разрешено: %1, найдено: %2</source>
        <translation>The maximum number of PIDs is exceeded:
allowed: %1, found: %2</translation>
    </message>
    <message>
        <source>Превышено ограничение на максимальное количество PID-ов в выходном потоке:
разрешено: %1, найдено: %2</source>
        <translation>The maximum number of PIDs in an output stream is exceeded:
allowed: %1, found: %2</translation>
    </message>
    <message>
        <source>Превышено ограничение на максимальное количество PID-ов с одного входа:
разрешено: %1, найдено: %2</source>
        <translation>The maximum number of PIDs from one input is exceeded:
allowed: %1, found: %2</translation>
    </message>
    <message>
        <source>Превышено ограничение на максимальное количество выходных потоков с включённым FEC:
разрешено: %1, найдено: %2</source>
        <translation>The maximum number of output streams with FEC enabled is exceeded:
allowed: %1, found: %2</translation>
    </message>
</context>
<context>
    <name>CheckOutputStreamErrorMessage</name>
    <message>
        <source>Выходной поток "%1" не сконфигурирован.</source>
        <translation>Output stream "%1" is not configured.</translation>
    </message>
</context>
<context>
    <name>CheckPidErrorMessage</name>
    <message>
        <source>Допустимые значения для PID-ов - диапазон [%1..%2].</source>
        <translation>Admissible PID values are in the range [%1..%2].</translation>
    </message>
    <message>
        <source>Недопустимый входной %1.
%2</source>
        <translation>Inadmissible input %1.
%2</translation>
    </message>
    <message>
        <source>Недопустимый выходной %1.
%2</source>
        <translation>Inadmissible output %1.
%2</translation>
    </message>
    <message>
        <source>Элементарный поток (вход %1, входной PID %2)
не может одновременно входить в список unmapped-PID-ов
и в основную структуру выходного потока.</source>
        <translation>The elementary stream (input %1, input PID %2)
cannot be both in the list of unmapped PIDs
and in the main structure of the output stream.</translation>
    </message>
    <message>
        <source>Нескольким составляющим выходного потока
%1
%2
не может быть назначен один и тот же выходной PID %3.</source>
        <translation>Several components of the output stream
%1
%2
cannot be assigned the same output PID %3.</translation>
    </message>
    <message>
        <source>Обнаружено дублирование потоков: 
%1.</source>
        <translation>Duplicated streams found: 
%1.</translation>
    </message>
    <message>
        <source>Входной поток (вход %1, входной PID %2)
не может быть преобразован в несколько.
%3
%4</source>
        <translation>The input stream (input %1, input PID %2)
cannot be mapped to several.
%3
%4</translation>
    </message>
</context>
<context>
    <name>CheckProgrammeErrorMessage</name>
    <message>
        <source>Недопустимый номер программы %1.
Допустимые значения для номеров программ - диапазон [%2..%3].</source>
        <translation>Inadmissible programme number %1.
Admissible programme numbers are in the range [%2..%3].</translation>
    </message>
    <message>
        <source>Программам
"%1"
и
"%2"
назначен один и тот же номер %3.</source>
        <translation>Programmes
"%1"
and
"%2"
have been assigned the same number %3.</translation>
    </message>
</context>
<context>
    <name>CombinedPortConfigWidget</name>
    <message>
        <source>Недопустимое значение скорости!</source>
        <translation>Invalid speed value!</translation>
    </message>
    <message>
        <source>Недопустимый MAC-адрес!</source>
        <translation>Invalid MAC address!</translation>
    </message>
    <message>
        <source>Недопустимый IP-адрес!</source>
        <translation>Invalid IP address!</translation>
    </message>
    <message>
        <source>Недопустимая маска подсети!</source>
        <translation>Invalid subnet mask!</translation>
    </message>
    <message>
        <source>Недопустимый адрес шлюза по умолчанию!</source>
        <translation>Invalid default gateway address!</translation>
    </message>
    <message>
        <source>Недопустимый номер порта!</source>
        <translation>Invalid port number!</translation>
    </message>
</context>
<context>
    <name>ControlPortConfigWidget</name>
    <message>
        <source>IP-адрес устройства</source>
        <translation>Device IP address</translation>
    </message>
    <message>
        <source>TCP-порт</source>
        <translation>TCP port</translation>
    </message>
    <message>
        <source>Маска подсети</source>
        <translation>Subnet mask</translation>
    </message>
    <message>
        <source>Основной шлюз</source>
        <translation>Default gateway</translation>
    </message>
    <message>
        <source>MAC-адрес устройства</source>
        <translation>Device MAC address</translation>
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
        <translation>Invalid port number!</translation>
    </message>
</context>
<context>
    <name>DateTimeEditGroup</name>
    <message>
        <source>Установка даты и времени</source>
        <translation>Setting the date and time</translation>
    </message>
    <message>
        <source>Синхронизировать с ОС</source>
        <translation>Synchronise with the OS</translation>
    </message>
    <message>
        <source>Опрос устройства</source>
        <translation>Polling the device</translation>
    </message>
</context>
<context>
    <name>DateTimeThread</name>
    <message>
        <source>Внутренняя ошибка: параметры не заданы</source>
        <translation>Internal error: no parameters given</translation>
    </message>
    <message>
        <source>Установка даты и времени</source>
        <translation>Setting the date and time</translation>
    </message>
    <message>
        <source>Чтение даты и времени</source>
        <translation>Reading the date and time</translation>
    </message>
</context>
<context>
    <name>DateTimeWidget</name>
    <message>
        <source>Дата и время операционной системы</source>
        <translation>Date and time of the operating system</translation>
    </message>
    <message>
        <source>Часовой пояс</source>
        <translation>Time zone</translation>
    </message>
    <message>
        <source>Дата и время устройства</source>
        <translation>Date and time of the device</translation>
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
        <source>Подключение к %1...</source>
        <translation>Connecting to %1...</translation>
    </message>
</context>
<context>
    <name>Device</name>
    <message>
        <source>Подключение: %1</source>
        <translation>Connection: %1</translation>
    </message>
    <message>
        <source>Группа: %1, номер в группе: %2</source>
        <translation>Group: %1, number in group: %2</translation>
    </message>
    <message>
        <source>Управляемые устройства</source>
        <translation>Managed devices</translation>
    </message>
    <message>
        <source>Устройства в системе</source>
        <translation>Devices in the system</translation>
    </message>
    <message>
        <source>Свойства подключения</source>
        <translation>Connection properties</translation>
    </message>
    <message>
        <source>Задать имя устройства</source>
        <translation>Set device name</translation>
    </message>
    <message>
        <source>Удалить устройство</source>
        <translation>Delete device</translation>
    </message>
    <message>
        <source>Добавление устройства</source>
        <translation>Add device</translation>
    </message>
    <message>
        <source>Неизвестная ошибка при добавлении устройства.</source>
        <translation>Unknown error while adding the device.</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить устройство "%1"?
Все текущие настройки будут потеряны!</source>
        <translation>Do you really want to delete the device "%1"?
All its current settings will be lost!</translation>
    </message>
    <message>
        <source>Тип (Аппаратная платформа)</source>
        <translation>Type (hardware platform)</translation>
    </message>
    <message>
        <source>Серийный номер</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>Введите серийный номер устройства.</source>
        <translation>Enter the serial number of the device.</translation>
    </message>
    <message>
        <source>Недопустимый серийный номер устройства!</source>
        <translation>Invalid serial number of the device!</translation>
    </message>
    <message>
        <source>Устройство с серийным номером %1 уже существует!</source>
        <translation>A device with serial number %1 already exists!</translation>
    </message>
    <message>
        <source>Выберите тип устройства.</source>
        <translation>Choose the device type.</translation>
    </message>
    <message>
        <source>Недопустимый тип устройства!</source>
        <translation>Invalid device type!</translation>
    </message>
    <message>
        <source>Тип подключения не поддерживается!</source>
        <translation>The connection type is not supported!</translation>
    </message>
    <message>
        <source>Изменение пользовательского имени устройства</source>
        <translation>Change the user name of the device</translation>
    </message>
    <message>
        <source>Реальное имя устройства</source>
        <translation>Real name of the device</translation>
    </message>
    <message>
        <source>Пользовательское имя устройства</source>
        <translation>User name of the device</translation>
    </message>
    <message>
        <source>Устройство с серийным номером %1 не найдено</source>
        <translation>Device with serial number %1 not found</translation>
    </message>
    <message>
        <source>Устройство с серийным номером %1 уже существует</source>
        <translation>Device with serial number %1 already exists</translation>
    </message>
    <message>
        <source>Чтение настроек</source>
        <translation>Reading the settings</translation>
    </message>
    <message>
        <source>Не удалось изменить настройки устройства</source>
        <translation>Could not change the device settings</translation>
    </message>
    <message>
        <source>Устройство</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>тип</source>
        <translation>type</translation>
    </message>
    <message>
        <source>Проверка сохранённых настроек</source>
        <translation>Checking the saved settings</translation>
    </message>
    <message>
        <source>Сохранение настроек</source>
        <translation>Saving settings</translation>
    </message>
    <message>
        <source>Ожидание перезагрузки сетевого модуля</source>
        <translation>Waiting for the network module to restart</translation>
    </message>
    <message>
        <source>Получение сетевых настроек устройства</source>
        <translation>Read network settings</translation>
    </message>
    <message>
        <source>Изменение сетевых настроек устройства</source>
        <translation>Change network settings</translation>
    </message>
    <message>
        <source>Мультиплексор 8-ASI</source>
        <translation>Multiplexer 8-ASI</translation>
    </message>
    <message>
        <source>Неизвестный тип устройства</source>
        <translation>Unknown device type</translation>
    </message>
    <message>
        <source>Незарегистрированный тип: %1</source>
        <translation>Unregistered type: %1</translation>
    </message>
    <message>
        <source>Неизвестный тип устройства: %1</source>
        <translation>Unknown device type: %1</translation>
    </message>
    <message>
        <source>Узел не является описанием устройства</source>
        <translation>The node is not a device description</translation>
    </message>
    <message>
        <source>Сведения о типе устройства не обнаружены</source>
        <translation>No device type information found</translation>
    </message>
    <message>
        <source>Недопустимый серийный номер: %1</source>
        <translation>Invalid serial number: %1</translation>
    </message>
    <message>
        <source>Сведения о серийном номере устройства не обнаружены</source>
        <translation>No device serial number information found</translation>
    </message>
    <message>
        <source>Стример 10-входовый</source>
        <translation>Streamer, 10 inputs</translation>
    </message>
    <message>
        <source>Плата IP входа Slave (OEM)</source>
        <translation>IP input board Slave (OEM)</translation>
    </message>
    <message>
        <source>Плата IP входа Master/Slave (OEM)</source>
        <translation>IP input board Master/Slave (OEM)</translation>
    </message>
    <message>
        <source>Плата IP входа Q40 (OEM)</source>
        <translation>IP input board Q40 (OEM)</translation>
    </message>
    <message>
        <source>Плата IP выхода (OEM)</source>
        <translation>IP output board (OEM)</translation>
    </message>
    <message>
        <source>Плата управления 6-портовая</source>
        <translation>Control board, 6 ports</translation>
    </message>
    <message>
        <source>Плата управления 16-портовая</source>
        <translation>Control board, 16 ports</translation>
    </message>
    <message>
        <source>Модулятор DVB-S/S2/T (OEM)</source>
        <translation>Modulator DVB-S/S2/T (OEM)</translation>
    </message>
    <message>
        <source>Модулятор DVB-S/S2 Korvane (OEM)</source>
        <translation>Modulator DVB-S/S2 Korvane (OEM)</translation>
    </message>
    <message>
        <source>Модулятор DVB-S/S2/T Qir (OEM)</source>
        <translation>Modulator DVB-S/S2/T Qir (OEM)</translation>
    </message>
    <message>
        <source>Тюнер DVB-S/S2 двухканальный (OEM)</source>
        <translation>Tuner DVB-S/S2 dual channel (OEM)</translation>
    </message>
    <message>
        <source>Тюнер DVB-S/S2 одноканальный (OEM)</source>
        <translation>Tuner DVB-S/S2 single channel (OEM)</translation>
    </message>
    <message>
        <source>Unit control board</source>
        <translation>Unit control board</translation>
    </message>
    <message>
        <source>Sweep oscillator V-63</source>
        <translation>Sweep oscillator V-63</translation>
    </message>
    <message>
        <source>RF output board V-63</source>
        <translation>RF output board V-63</translation>
    </message>
    <message>
        <source>Чтение параметров порта</source>
        <translation>Reading the port settings</translation>
    </message>
    <message>
        <source>Применение параметров порта</source>
        <translation>Applying the port settings</translation>
    </message>
    <message>
        <source>Измерение битрейтов</source>
        <translation>Bitrate measurement</translation>
    </message>
    <message>
        <source>Соединение с устройством</source>
        <translation>Connecting to the device</translation>
    </message>
    <message>
        <source>№</source>
        <translation>No.</translation>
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
        <source>Протокол обмена %1 не поддерживается. Требуется более новая версия компьютерной программы.</source>
        <translation>Exchange protocol %1 is not supported. A newer version of the program is required.</translation>
    </message>
    <message>
        <source>Чтение настроек устройства</source>
        <translation>Reading device settings</translation>
    </message>
    <message>
        <source>Запись настроек устройства</source>
        <translation>Writing device settings</translation>
    </message>
    <message>
        <source>Чтение информации о состоянии</source>
        <translation>Reading status information</translation>
    </message>
    <message>
        <source>Завершить измерение</source>
        <translation>Stop measuring</translation>
    </message>
</context>
<context>
    <name>DeviceErrorText</name>
    <message>
        <source>Ошибка при сжатии данных</source>
        <translation>Error of compressing data</translation>
    </message>
    <message>
        <source>Неверные параметры функции</source>
        <translation>Invalid function parameters</translation>
    </message>
    <message>
        <source>Неизвестная ошибка</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>Недопустимый формат данных</source>
        <translation>Inadmissible data format</translation>
    </message>
    <message>
        <source>Ошибка контрольной суммы</source>
        <translation>Checksum error</translation>
    </message>
    <message>
        <source>Устройство не найдено</source>
        <translation>Device not found</translation>
    </message>
    <message>
        <source>Соединение с устройством уже установлено</source>
        <translation>Connection with device already installed</translation>
    </message>
    <message>
        <source>Соединение с устройством не установлено</source>
        <translation>Connection to the device is not set</translation>
    </message>
    <message>
        <source>Устройство занято</source>
        <translation>Device busy</translation>
    </message>
    <message>
        <source>Канал связи уже открыт</source>
        <translation>Connection channel is already opened</translation>
    </message>
    <message>
        <source>Канал связи закрыт</source>
        <translation>Connection channel is closed</translation>
    </message>
    <message>
        <source>Превышено время ожидания ответа от устройства</source>
        <translation>Timed out waiting for device responce</translation>
    </message>
    <message>
        <source>Превышено время ожидания данных</source>
        <translation>Timed out waiting for data</translation>
    </message>
    <message>
        <source>Отменено пользователем</source>
        <translation>Cancelled by user</translation>
    </message>
    <message>
        <source>Ошибка передачи данных</source>
        <translation>Error transferring data</translation>
    </message>
    <message>
        <source>Ошибка приёма данных</source>
        <translation>Error receiving data</translation>
    </message>
    <message>
        <source>Ошибка синхронизации потоков</source>
        <translation>Error synchronizing streams</translation>
    </message>
    <message>
        <source>Неизвестный формат файла</source>
        <translation>Unknown file format</translation>
    </message>
    <message>
        <source>Длина данных команды превышает допустимый размер</source>
        <translation>Length of command data exceeds the allowable size</translation>
    </message>
    <message>
        <source>Недопустимые (или не заданы) параметры подключения</source>
        <translation>Invalid (or missing) connection parameters</translation>
    </message>
    <message>
        <source>Недопустимые параметры команды</source>
        <translation>Inadmissible command parameters</translation>
    </message>
    <message>
        <source>Несовпадение серийных номеров устройства.</source>
        <translation>The discrepancy between the serial numbers.</translation>
    </message>
    <message>
        <source>Несовпадение типов устройства.</source>
        <translation>Type mismatch device.</translation>
    </message>
    <message>
        <source>Устройство не поддерживает базовый протокол обмена.
Необходима более новая версия компьютерной программы</source>
        <translation>The device does not support the base protocol.
Need a newer version of the computer program</translation>
    </message>
    <message>
        <source>Недопустимый ответ от устройства</source>
        <translation>Inadmissible response from device</translation>
    </message>
    <message>
        <source>Нет ответа от устройства</source>
        <translation>No reply from device</translation>
    </message>
    <message>
        <source>В данный момент активен загрузчик устройства.</source>
        <translation>There are currently active device loader.</translation>
    </message>
    <message>
        <source>Действие отменено</source>
        <translation>Action canceled</translation>
    </message>
    <message>
        <source>Ошибка %1 (hex %2)</source>
        <translation>Error %1 (hex %2)</translation>
    </message>
    <message>
        <source>Внутренняя ошибка программы %1</source>
        <translation>Internal error %1 of programm</translation>
    </message>
</context>
<context>
    <name>DeviceFirmwareInfoDialog</name>
    <message>
        <source>Информация о файле прошивки</source>
        <translation>Firmware file information</translation>
    </message>
    <message>
        <source>Серийный номер устройства</source>
        <translation>Device serial number</translation>
    </message>
    <message>
        <source>Тип устройства</source>
        <translation>Device type</translation>
    </message>
    <message>
        <source>Версия прошивки</source>
        <translation>Firmware version</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>DeviceFirmwarePage</name>
    <message>
        <source>Обновление ПО</source>
        <translation>Firmware update</translation>
    </message>
    <message>
        <source>Сбор данных для диагностики</source>
        <translation>Diagnostic data collection</translation>
    </message>
    <message>
        <source>Сохранить отчёт в файле</source>
        <translation>Save report to file</translation>
    </message>
    <message>
        <source>Файлы отчёта (*.rpt);;(*.*)</source>
        <translation>Report files (*.rpt);;(*.*)</translation>
    </message>
    <message>
        <source>Введите имя файла</source>
        <translation>Enter the file name</translation>
    </message>
    <message>
        <source>%1 не является именем файла</source>
        <translation>%1 is not a file name</translation>
    </message>
    <message>
        <source>Файл %1 уже существует. Перезаписать?</source>
        <translation>File %1 already exists. Overwrite it?</translation>
    </message>
    <message>
        <source>Сбор диагностических данных</source>
        <translation>Collecting diagnostic data</translation>
    </message>
    <message>
        <source>Ошибка при сжатии данных.</source>
        <translation>Error compressing the data.</translation>
    </message>
    <message>
        <source>Ошибка при открытии файла %1</source>
        <translation>Error opening file %1</translation>
    </message>
    <message>
        <source>Ошибка при записи файла %1</source>
        <translation>Error writing file %1</translation>
    </message>
    <message>
        <source>Файл отчёта успешно создан</source>
        <translation>The report file was created successfully</translation>
    </message>
</context>
<context>
    <name>DeviceFirmwarePage2</name>
    <message>
        <source>Обновление ПО</source>
        <translation>Firmware update</translation>
    </message>
    <message>
        <source>Устранение неполадок</source>
        <translation>Troubleshooting</translation>
    </message>
    <message>
        <source>Перезагрузить устройство</source>
        <translation>Restart the device</translation>
    </message>
    <message>
        <source>Прервать загрузку</source>
        <translation>Interrupt the boot</translation>
    </message>
    <message>
        <source>Отправка команды, прерывающей процесс загрузки.
Нажмите эту кнопку и включите питание устройства. Устройство загрузится в безопасном режиме, в котором возможно обновление прошивки. Используйте в том случае, когда загрузка в нормальном режиме невозможна.</source>
        <translation>Sends the command that interrupts the boot process.
Press this button and switch the device on. The device starts in safe mode, in which the firmware can be updated. Use it when the device cannot start normally.</translation>
    </message>
    <message>
        <source>Перезагрузка устройства</source>
        <translation>Restarting the device</translation>
    </message>
    <message>
        <source>Отправка команды отмены загрузки устройства</source>
        <translation>Sending the boot cancel command to the device</translation>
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
    <name>DeviceIo</name>
    <message>
        <source>Невозможно создать подключение к устройству, не имеющему серийного номера.</source>
        <translation>A connection cannot be made to a device without a serial number.</translation>
    </message>
    <message>
        <source>Недопустимые (или не заданы) параметры подключения устройства</source>
        <translation>Inadmissible (or not set) device connection settings</translation>
    </message>
    <message>
        <source>не задано</source>
        <translation>not set</translation>
    </message>
</context>
<context>
    <name>DeviceMasterConfigPage</name>
    <message>
        <source>Управляемые устройства</source>
        <translation>Managed devices</translation>
    </message>
    <message>
        <source>Порт №%1</source>
        <translation>Port #%1</translation>
    </message>
    <message>
        <source>Устройство подключено</source>
        <translation>Device connected</translation>
    </message>
    <message>
        <source>Группа</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>Номер в группе</source>
        <translation>Number in the group</translation>
    </message>
    <message>
        <source>Двойной щелчок - переход к настройкам порта.</source>
        <translation>Double-click to go to the port's settings.</translation>
    </message>
    <message>
        <source>Определить устройства</source>
        <translation>Detect devices</translation>
    </message>
    <message>
        <source>Сохранить в файл</source>
        <translation>Save to a file</translation>
    </message>
    <message>
        <source>Загрузить из файла</source>
        <translation>Load from a file</translation>
    </message>
    <message>
        <source>Обнаружено дублирование серийных номеров (№%1).</source>
        <translation>Duplicate serial numbers found (#%1).</translation>
    </message>
    <message>
        <source>Обнаружено дублирование номеров (%1) в группе №%2</source>
        <translation>Duplicate numbers (%1) found in group #%2</translation>
    </message>
    <message>
        <source>Сохранить файл конфигурации...</source>
        <translation>Save the configuration file...</translation>
    </message>
    <message>
        <source>Файл конфигурации (*.pcfg)</source>
        <translation>Configuration file (*.pcfg)</translation>
    </message>
    <message>
        <source>Неизвестная ошибка при сохранении конфигурации</source>
        <translation>Unknown error while saving the configuration</translation>
    </message>
    <message>
        <source>Загрузить файл конфигурации...</source>
        <translation>Load a configuration file...</translation>
    </message>
    <message>
        <source>Выбранный файл не содержит конфигурации!</source>
        <translation>The selected file holds no configuration!</translation>
    </message>
    <message>
        <source>Подтвердите изменения</source>
        <translation>Confirm the changes</translation>
    </message>
    <message>
        <source>Внимание! В программе управления уже содержится конфигурация!</source>
        <translation>Warning! The control program already holds a configuration!</translation>
    </message>
    <message>
        <source>Вы действительно хотите перезаписать конфигурацию в программе управления?</source>
        <translation>Do you really want to replace the configuration in the control program?</translation>
    </message>
    <message>
        <source>Конфигурация в программе</source>
        <translation>Configuration in the program</translation>
    </message>
    <message>
        <source>Конфигурация в файле</source>
        <translation>Configuration in the file</translation>
    </message>
</context>
<context>
    <name>DeviceMasterSummaryModel</name>
    <message>
        <source>Группа</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>Устройство</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Серийный номер</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>Не подключено</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>н/д</source>
        <translation>n/a</translation>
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
    <name>DevicePage</name>
    <message>
        <source>Настройки устройства были изменены.
Попытаться сохранить настройки?</source>
        <translation>The device settings have been changed.
Try to save the settings?</translation>
    </message>
    <message>
        <source>Не удалось загрузить настройки в устройство.
Сохранить настройки в памяти программы?</source>
        <translation>The settings could not be loaded into the device.
Keep the settings in the program's memory?</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
</context>
<context>
    <name>DevicePageAction</name>
    <message>
        <source>По умолчанию</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Опросить устройство</source>
        <translation>Query device</translation>
    </message>
    <message>
        <source>Загрузить в устройство</source>
        <translation>Load into the device</translation>
    </message>
    <message>
        <source>Перепрошить</source>
        <translation>Reflash</translation>
    </message>
</context>
<context>
    <name>DeviceProtocol</name>
    <message>
        <source>Ошибка устройства: %1</source>
        <translation>Device error: %1</translation>
    </message>
    <message>
        <source>Команда не может быть выполнена загрузчиком</source>
        <translation>The command cannot be executed by the boot loader</translation>
    </message>
    <message>
        <source>Протокол обмена %1 не поддерживается. Требуется более новая версия компьютерной программы.</source>
        <translation>Exchange protocol %1 is not supported. A newer version of the program is required.</translation>
    </message>
    <message>
        <source>Длина данных команды %1 (%2 байт) превышает допустимый размер (%3 байт)</source>
        <translation>Length of the data of command %1 (%2 bytes) exceeds the allowable size (%3 bytes)</translation>
    </message>
</context>
<context>
    <name>DeviceSearchDialog</name>
    <message>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Готово</source>
        <translation>Done</translation>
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
    <message>
        <source>Тип отличается от сохранённого: %1</source>
        <translation>Type differs from the saved one: %1</translation>
    </message>
</context>
<context>
    <name>DropServicesMenu</name>
    <message>
        <source>Выберите желаемое действие</source>
        <translation>Choose the action you want</translation>
    </message>
    <message>
        <source>Поместить программу в новый выходной поток</source>
        <translation>Put the programme into a new output stream</translation>
    </message>
    <message>
        <source>Поместить все программы в один выходной поток</source>
        <translation>Put all programmes into one output stream</translation>
    </message>
    <message>
        <source>Поместить каждую программу в отдельный выходной поток</source>
        <translation>Put each programme into an output stream of its own</translation>
    </message>
    <message>
        <source>Отменить перетаскивание</source>
        <translation>Cancel the drop</translation>
    </message>
</context>
<context>
    <name>DvbOutputTree</name>
    <message>
        <source>Вы действительно хотите удалить все выходные потоки?</source>
        <translation>Do you really want to delete all output streams?</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить все программы?</source>
        <translation>Do you really want to delete all programmes?</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить все дескрипторы?</source>
        <translation>Do you really want to delete all descriptors?</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить все дополнительные PID'ы?</source>
        <translation>Do you really want to delete all additional PIDs?</translation>
    </message>
</context>
<context>
    <name>DvbTreeBase</name>
    <message>
        <source>_999.00/000.00 Mbps_</source>
        <translation>_999.00/000.00 Mbps_</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>Битрейты,
средн./макс.</source>
        <translation>Bitrates,
average/max.</translation>
    </message>
    <message>
        <source>Раскрыть всё</source>
        <translation>Expand all</translation>
    </message>
    <message>
        <source>Свернуть всё</source>
        <translation>Collapse all</translation>
    </message>
    <message>
        <source>Удалить...</source>
        <translation>Delete...</translation>
    </message>
    <message>
        <source>Переименовать...</source>
        <translation>Rename...</translation>
    </message>
    <message>
        <source>Введите новое название</source>
        <translation>Enter a new name</translation>
    </message>
    <message>
        <source>Новое название выходного потока:</source>
        <translation>New name of the output stream:</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить элемент "%1"?</source>
        <translation>Do you really want to delete the element "%1"?</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить выделенные элементы?</source>
        <translation>Do you really want to delete the selected elements?</translation>
    </message>
</context>
<context>
    <name>DvbTreeItem</name>
    <message>
        <source>Нет ссылок на элементарные потоки программы</source>
        <translation>No references to the programme's elementary streams</translation>
    </message>
    <message>
        <source>Дескриптор</source>
        <translation>Descriptor</translation>
    </message>
    <message>
        <source>Информация из SDT</source>
        <translation>Information from the SDT</translation>
    </message>
    <message>
        <source>Элементарный поток</source>
        <translation>Elementary stream</translation>
    </message>
    <message>
        <source>Элементарные потоки</source>
        <translation>Elementary streams</translation>
    </message>
    <message>
        <source>нет транспондеров</source>
        <translation>no transponders</translation>
    </message>
    <message>
        <source>транспондеров</source>
        <translation>transponders</translation>
    </message>
    <message>
        <source>Таблицы</source>
        <translation>Tables</translation>
    </message>
    <message>
        <source>Глобальные дескрипторы таблицы</source>
        <translation>Global descriptors of the table</translation>
    </message>
    <message>
        <source>Дескрипторы транспондера</source>
        <translation>Transponder descriptors</translation>
    </message>
    <message>
        <source>Транспондер</source>
        <translation>Transponder</translation>
    </message>
    <message>
        <source>Список транспондеров</source>
        <translation>Transponder list</translation>
    </message>
</context>
<context>
    <name>Epg::tepg_scan_inputs_thread</name>
    <message>
        <source>Недопустимое количество фильтров PID-ов %1 для сканирования EPG</source>
        <translation>Inadmissible number of filters PID-s%1 for scan EPG</translation>
    </message>
    <message>
        <source>Сканирование EPG входа %1</source>
        <translation>EPG scan of input %1</translation>
    </message>
    <message>
        <source>найдено таблиц</source>
        <translation>tables found</translation>
    </message>
    <message>
        <source>найдено таблиц (программ)</source>
        <translation>tables found (TV-programmes)</translation>
    </message>
</context>
<context>
    <name>Epg::tepg_scan_services_thread</name>
    <message>
        <source>Сканирование EPG выбранных программ входа %1</source>
        <translation>EPG scan of the selected programmes of input %1</translation>
    </message>
    <message>
        <source>найдено таблиц (программ)</source>
        <translation>tables found (TV-programmes)</translation>
    </message>
</context>
<context>
    <name>Epg::tepg_scan_thread_base</name>
    <message>
        <source>секций</source>
        <translation>sections</translation>
    </message>
    <message>
        <source>Нет сигнала на входе %1</source>
        <translation>No signal at input %1</translation>
    </message>
    <message>
        <source>Прошло времени: %1 (всего %2)</source>
        <translation>Elapsed time:%1 (%2 total)</translation>
    </message>
</context>
<context>
    <name>EpgFileDialog</name>
    <message>
        <source>Каталог:</source>
        <translation>Look in:</translation>
    </message>
    <message>
        <source>Тип файла:</source>
        <translation>File type:</translation>
    </message>
    <message>
        <source>Имя файла:</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Дополнительные параметры</source>
        <translation>Additional parameters</translation>
    </message>
    <message>
        <source>Игнорировать некорректные передачи</source>
        <translation>Ignore incorrect programmes</translation>
    </message>
    <message>
        <source>Автоматически определять продолжительность передач</source>
        <translation>Determine programme durations automatically</translation>
    </message>
    <message>
        <source>Дополнять информацию о передаче для всех языков</source>
        <translation>Complete the programme information for all languages</translation>
    </message>
    <message>
        <source>Игнорировать информацию о передаче для которой не задан язык</source>
        <translation>Ignore programme information without a language</translation>
    </message>
    <message>
        <source>Загружать краткое описание передачи (sub-title) из файла</source>
        <translation>Load the short programme description (sub-title) from the file</translation>
    </message>
    <message>
        <source>Загружать аннотацию передачи из файла</source>
        <translation>Load the programme annotation from the file</translation>
    </message>
    <message>
        <source>Назначать названиям передач, для которых не задан язык:</source>
        <translation>Assign to programme titles without a language:</translation>
    </message>
    <message>
        <source>Открыть EPG - файл</source>
        <translation>Open EPG file</translation>
    </message>
    <message>
        <source>файлы XMLTV (*.xml *.xmltv)</source>
        <translation>XMLTV files (*.xml *.xmltv)</translation>
    </message>
    <message>
        <source>Все файлы (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Сохранить EPG - файл</source>
        <translation>Save EPG file</translation>
    </message>
    <message>
        <source>файлы XMLTV (*.xml)</source>
        <translation>XMLTV files (*.xml)</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>EpgUi::EpgLinkWidget</name>
    <message>
        <source>Обнаружены недопустимые номера программ или конфликт номеров программ.
Рекомендуется перейти на вкладку "Список программ" и выполнить переназначение номеров программ.</source>
        <translation>Invalid or conflicting programme numbers were found.
Go to the "Programme list" tab and remap the programme numbers.</translation>
    </message>
    <message>
        <source>Программа на выходе
устройства</source>
        <translation>Programme at the
device output</translation>
    </message>
    <message>
        <source>Программа в файле</source>
        <translation>Programme in the file</translation>
    </message>
    <message>
        <source>PID EPG</source>
        <translation>EPG PID</translation>
    </message>
    <message>
        <source>Тип EPG
(actual/other)</source>
        <translation>EPG type
(actual/other)</translation>
    </message>
    <message>
        <source>ID потока</source>
        <translation>Stream ID</translation>
    </message>
    <message>
        <source>ID базовой сети</source>
        <translation>Original network ID</translation>
    </message>
    <message>
        <source>программы</source>
        <translation>programme</translation>
    </message>
    <message>
        <source>Нет EPG</source>
        <translation>No EPG</translation>
    </message>
    <message>
        <source>Ничего не выбрано</source>
        <translation>Nothing is selected</translation>
    </message>
    <message>
        <source>Невозможно удалить программу,
которая входит в выходной поток устройства</source>
        <translation>A programme of the device's
output stream cannot be deleted</translation>
    </message>
    <message>
        <source>Недопустимый номер программы %1</source>
        <translation>Invalid programme number %1</translation>
    </message>
    <message>
        <source>Недопустимый PID %1</source>
        <translation>Invalid PID %1</translation>
    </message>
    <message>
        <source>Недопустимый transport_stream_id %1</source>
        <translation>Invalid transport_stream_id %1</translation>
    </message>
    <message>
        <source>Недопустимый original_network_id %1</source>
        <translation>Invalid original_network_id %1</translation>
    </message>
    <message>
        <source>Обнаружен конфликт программ EPG.
Хотя бы одно из полей:
PID EPG
Тип EPG
ID потока
ID базовой сети
%1 программы
должно различаться для двух EPG программ.</source>
        <translation>EPG programmes conflict.
At least one of the fields:
EPG PID
EPG type
Stream ID
Original network ID
Programme %1
must differ between two EPG programmes.</translation>
    </message>
    <message>
        <source>Ни одной программе не сопоставлена EPG</source>
        <translation>No programme is linked to an EPG</translation>
    </message>
</context>
<context>
    <name>EpgUi::EpgRuntimeParamsWidget</name>
    <message>
        <source>Расписание на ближайшие</source>
        <translation>Schedule for the next</translation>
    </message>
    <message>
        <source>сут. с периодом, msec (%1-%2)</source>
        <translation>days with the period, msec (%1-%2)</translation>
    </message>
    <message>
        <source>Расписание на последующие</source>
        <translation>Schedule for the following</translation>
    </message>
    <message>
        <source>Транслировать расписание</source>
        <translation>Broadcast the schedule</translation>
    </message>
    <message>
        <source>Не задана продолжительность вещания EPG на ближайший период</source>
        <translation>Do not set the length of broadcast EPG for the next period</translation>
    </message>
    <message>
        <source>Для того, чтобы включить вещание на последующий период,
необходимо выбрать вещание на текущий период</source>
        <translation>In order to enable the broadcasting beyond
it is necessary to choose the current broadcasting period</translation>
    </message>
    <message>
        <source>Не задана продолжительность вещания EPG на последующий период</source>
        <translation>The length of EPG broadcast for the next period is not set</translation>
    </message>
    <message>
        <source>Суммарная продолжительность вещания EPG на ближайший
и последующий периоды (%1+%2=%3 сут.) не может превышать %4 сут.</source>
        <translation>The total duration of EPG broadcast for the next
and subsequent periods (%1 +%2 =%3 days.) can not exceed %4 days.</translation>
    </message>
    <message>
        <source>Выберите режим трансляции расписания</source>
        <translation>Select translation mode scheduling</translation>
    </message>
    <message>
        <source>Информацию о текущей/следующей передаче с периодом, msec (%1-%2)</source>
        <translation>Present/following information with the period, msec (%1-%2)</translation>
    </message>
</context>
<context>
    <name>EpgUi::EpgSelectParamsWidget</name>
    <message>
        <source>Выбрать передачи с</source>
        <translation>Select broadcasts from</translation>
    </message>
    <message>
        <source>(по местному времени) на</source>
        <translation>(local time) for</translation>
    </message>
    <message>
        <source>сут. вперёд</source>
        <translation>days ahead</translation>
    </message>
    <message>
        <source>(Дата начала выборки + количество дней) превышают
максимально допустимую для EPG дату.</source>
        <translation>(Date + number of days of sampling) exceed
EPG for the maximum date.</translation>
    </message>
</context>
<context>
    <name>EpgUi::EpgSourceWidget</name>
    <message>
        <source>Файл EPG (xmltv)</source>
        <translation>EPG file (xmltv)</translation>
    </message>
    <message>
        <source>Перечитать EPG - файл</source>
        <translation>Reread the EPG file</translation>
    </message>
    <message>
        <source>Отчёт</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>Просмотреть отчёт о загрузке EPG - файла</source>
        <translation>View the EPG file load report</translation>
    </message>
    <message>
        <source>Файл EPG  "%1"  был успешно загружен</source>
        <translation>EPG file  "%1"  was loaded successfully</translation>
    </message>
    <message>
        <source>Нет загруженного файла EPG</source>
        <translation>No EPG file loaded</translation>
    </message>
    <message>
        <source>Введите имя файла</source>
        <translation>Enter the file name</translation>
    </message>
    <message>
        <source>Отчёт о загрузке файла EPG %1</source>
        <translation>Load report of the EPG file %1</translation>
    </message>
</context>
<context>
    <name>EpgUi::tepg_device_page</name>
    <message>
        <source>EPG</source>
        <translation>EPG</translation>
    </message>
    <message>
        <source>Внедрять компоненты EPG в поток</source>
        <translation>Insert EPG components into the stream</translation>
    </message>
    <message>
        <source>Загрузить настройки в устройство</source>
        <translation>Load the settings into the device</translation>
    </message>
    <message>
        <source>Формирование EPG</source>
        <translation>EPG building</translation>
    </message>
    <message>
        <source>Добавить дополнительную программу</source>
        <translation>Add an extra programme</translation>
    </message>
    <message>
        <source>Удалить дополнительную программу</source>
        <translation>Delete the extra programme</translation>
    </message>
    <message>
        <source>Свойства модуля EPG</source>
        <translation>EPG module properties</translation>
    </message>
    <message>
        <source>Загрузить EPG в устройство</source>
        <translation>Load the EPG into the device</translation>
    </message>
    <message>
        <source>Чтение параметров EPG</source>
        <translation>Reading the EPG parameters</translation>
    </message>
    <message>
        <source>Загрузка параметров EPG</source>
        <translation>Loading the EPG parameters</translation>
    </message>
    <message>
        <source>Запрос свойств модуля EPG</source>
        <translation>Querying the EPG module properties</translation>
    </message>
    <message>
        <source>Загрузка EPG</source>
        <translation>Loading the EPG</translation>
    </message>
    <message>
        <source>Отчёт о создании образа EPG</source>
        <translation>EPG image build report</translation>
    </message>
    <message>
        <source>Откройте файл EPG.</source>
        <translation>Open  EPG file.</translation>
    </message>
</context>
<context>
    <name>EpgUi::tepg_extended_program_dlg</name>
    <message>
        <source>Добавление дополнительной программы</source>
        <translation>Adding an extra programme</translation>
    </message>
    <message>
        <source>Недопустимый transport_stream_id</source>
        <translation>Invalid transport_stream_id</translation>
    </message>
    <message>
        <source>Недопустимый original_network_id</source>
        <translation>Invalid original_network_id</translation>
    </message>
    <message>
        <source>Название программы</source>
        <translation>Programme name</translation>
    </message>
    <message>
        <source>Программа в файле</source>
        <translation>Programme in the file</translation>
    </message>
    <message>
        <source>PID EPG</source>
        <translation>EPG PID</translation>
    </message>
    <message>
        <source>Тип EPG (actual/other)</source>
        <translation>EPG type (actual/other)</translation>
    </message>
    <message>
        <source>ID потока (transport_stream_id)</source>
        <translation>Stream ID (transport_stream_id)</translation>
    </message>
    <message>
        <source>ID базовой сети (original_network_id)</source>
        <translation>Original network ID (original_network_id)</translation>
    </message>
    <message>
        <source>программы</source>
        <comment>roditelny padeg</comment>
        <translation>programme</translation>
    </message>
    <message>
        <source>Не влияет на выходной поток</source>
        <translation>Does not affect the output stream</translation>
    </message>
    <message>
        <source>Введите название программы</source>
        <translation>Enter the programme name</translation>
    </message>
    <message>
        <source>Выберите программу из EPG - файла</source>
        <translation>Choose a programme of the EPG file</translation>
    </message>
    <message>
        <source>Выберите тип EPG - таблицы</source>
        <translation>Choose the EPG table type</translation>
    </message>
</context>
<context>
    <name>EpgUi::tepg_open_file_ex_widget</name>
    <message>
        <source>По умолчанию</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>символов</source>
        <translation>characters</translation>
    </message>
    <message>
        <source>Ограничивать название передачи до (%1-%2)</source>
        <translation>Limit the programme title to (%1-%2)</translation>
    </message>
    <message>
        <source>Ограничивать sub-title передачи до (%1-%2)</source>
        <translation>Limit the programme sub-title to (%1-%2)</translation>
    </message>
    <message>
        <source>Ограничивать аннотацию к передаче до (%1-%2)</source>
        <translation>Limit the programme annotation to (%1-%2)</translation>
    </message>
</context>
<context>
    <name>EpgUi::tepg_save_file_ex_widget</name>
    <message>
        <source>По умолчанию</source>
        <translation>Default</translation>
    </message>
</context>
<context>
    <name>EpgUi::tepg_scan_settings_dialog_impl</name>
    <message>
        <source>Сканирование EPG входа %1</source>
        <translation>EPG scan of input %1</translation>
    </message>
    <message>
        <source>Сканирование EPG выбранных входов</source>
        <translation>EPG scan of the selected inputs</translation>
    </message>
    <message>
        <source>Сканирование EPG выбранной программы</source>
        <translation>EPG scan of the selected programme</translation>
    </message>
    <message>
        <source>Сканирование EPG выбранных программ</source>
        <translation>EPG scan of the selected programmes</translation>
    </message>
    <message>
        <source>Время ожидания EPG, sec ( %1-%2 )</source>
        <translation>EPG wait time, sec ( %1-%2 )</translation>
    </message>
    <message>
        <source>Выберите PID EPG</source>
        <translation>Choose the EPG PID</translation>
    </message>
    <message>
        <source>Выберите PID SDT</source>
        <translation>Choose the SDT PID</translation>
    </message>
    <message>
        <source>Сканировать таблицы EPG-others</source>
        <translation>Scan the EPG-other tables</translation>
    </message>
    <message>
        <source>По умолчанию</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>PID-ы EPG и SDT не могут совпадать</source>
        <translation>PID-s EPG and SDT can not match</translation>
    </message>
    <message>
        <source>Сканирование EPG</source>
        <translation>EPG scan</translation>
    </message>
</context>
<context>
    <name>EpgUi::tepg_sf_datetime_edit</name>
    <message>
        <source>Установить на начало суток по Гринвичу</source>
        <translation>Set to the start of the day (GMT)</translation>
    </message>
    <message>
        <source>Установить на начало суток по местному времени</source>
        <translation>Set to the start of the day (local time)</translation>
    </message>
</context>
<context>
    <name>EpgUi::tepg_src_load_processing_dlg</name>
    <message>
        <source>Загрузка файла EPG</source>
        <translation>Loading the EPG file</translation>
    </message>
    <message>
        <source>(Процесс может занять несколько десятков секунд)</source>
        <translation>(The process may take several tens of seconds)</translation>
    </message>
    <message>
        <source>Обработка файла %1; прошло %2 c</source>
        <translation>Processing the file %1; %2 s elapsed</translation>
    </message>
</context>
<context>
    <name>ExPidpairDialog</name>
    <message>
        <source>Добавление unmapped-PID-а</source>
        <translation>Add an unmapped PID</translation>
    </message>
    <message>
        <source>Редактирование unmapped-PID-а</source>
        <translation>Edit an unmapped PID</translation>
    </message>
    <message>
        <source>Включить коррекцию PCR для данного PID-а</source>
        <translation>Enable PCR correction for this PID</translation>
    </message>
    <message>
        <source>Номер входа</source>
        <translation>Input number</translation>
    </message>
    <message>
        <source>Входной PID</source>
        <translation>Input PID</translation>
    </message>
    <message>
        <source>Выходной PID</source>
        <translation>Output PID</translation>
    </message>
    <message>
        <source>Выберите номер входа</source>
        <translation>Choose the input number</translation>
    </message>
</context>
<context>
    <name>FirmwareFile</name>
    <message>
        <source>Тип устройства (%1) не совпадает с типом устройства прошивки (%2)</source>
        <translation>The device type (%1) does not match the firmware's device type (%2)</translation>
    </message>
    <message>
        <source>Серийный номер устройства (%1) не совпадает с серийным номером прошивки (%2)</source>
        <translation>The device serial number (%1) does not match the firmware's serial number (%2)</translation>
    </message>
    <message>
        <source>Имя файла не задано</source>
        <translation>No file name given</translation>
    </message>
    <message>
        <source>Ошибка при открытии файла %1</source>
        <translation>Error opening file %1</translation>
    </message>
    <message>
        <source>Файл %1 не является файлом прошивки или повреждён</source>
        <translation>File %1 is not a firmware file or is damaged</translation>
    </message>
    <message>
        <source>Ошибка при чтении файла %1</source>
        <translation>Error reading file %1</translation>
    </message>
</context>
<context>
    <name>FirmwareLoadGroup</name>
    <message>
        <source>Загрузка ПО</source>
        <translation>Firmware loading</translation>
    </message>
    <message>
        <source>Введите имя файла</source>
        <translation>Enter the file name</translation>
    </message>
    <message>
        <source>Информация о файле</source>
        <translation>File information</translation>
    </message>
    <message>
        <source>Загрузить в устройство</source>
        <translation>Load into the device</translation>
    </message>
    <message>
        <source>Файлы прошивок (*.pr)</source>
        <translation>Firmware files (*.pr)</translation>
    </message>
    <message>
        <source>Загрузка устройства</source>
        <translation>Loading the device</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdater</name>
    <message>
        <source>Прошивка данного устройства не поддерживается</source>
        <translation>Flashing this device is not supported</translation>
    </message>
</context>
<context>
    <name>FlashArchiverBase</name>
    <message>
        <source>Операция завершена успешно.</source>
        <translation>Operation completed successfully.</translation>
    </message>
    <message>
        <source>Файл уже открыт.</source>
        <translation>The file is already open.</translation>
    </message>
    <message>
        <source>Файл не открыт.</source>
        <translation>The file is not open.</translation>
    </message>
    <message>
        <source>Недопустимый формат файла.</source>
        <translation>Invalid file format.</translation>
    </message>
    <message>
        <source>Версия файла не поддерживается.</source>
        <translation>The file version is not supported.</translation>
    </message>
    <message>
        <source>Повреждён заголовок файла.</source>
        <translation>The file header is damaged.</translation>
    </message>
    <message>
        <source>Ошибка декодирования.</source>
        <translation>Decoding error.</translation>
    </message>
</context>
<context>
    <name>FlashArchiverThread</name>
    <message>
        <source>Подготовка...</source>
        <translation>Preparing...</translation>
    </message>
    <message>
        <source>Ошибка при открытии файла "%1":
%2</source>
        <translation>Error opening file "%1":
%2</translation>
    </message>
    <message>
        <source>Ошибка при записи файла "%1":
%2</source>
        <translation>Error writing file "%1":
%2</translation>
    </message>
    <message>
        <source>Сбор данных...</source>
        <translation>Collecting data...</translation>
    </message>
    <message>
        <source>Проверка контрольных сумм</source>
        <translation>Checking the checksums</translation>
    </message>
    <message>
        <source>Контрольные суммы не совпадают</source>
        <translation>The checksums do not match</translation>
    </message>
    <message>
        <source>Завершение...</source>
        <translation>Finishing...</translation>
    </message>
</context>
<context>
    <name>FwUpdateV2::V2FirmwareUpdater</name>
    <message>
        <source>Размер прошивки слишком велик.</source>
        <translation>The firmware is too large.</translation>
    </message>
    <message>
        <source>Недопустимый формат прошивки</source>
        <translation>Invalid firmware format</translation>
    </message>
    <message>
        <source>Получение информации от устройства</source>
        <translation>Getting information from the device</translation>
    </message>
    <message>
        <source>Данная прошивка не предназначена для загрузки в это устройство.</source>
        <translation>This firmware is not meant for this device.</translation>
    </message>
    <message>
        <source>Версия протокола %1 не поддерживается.</source>
        <translation>Protocol version %1 is not supported.</translation>
    </message>
    <message>
        <source>Перезагрузка устройства, ждите</source>
        <translation>Restarting the device, please wait</translation>
    </message>
    <message>
        <source>Стирание</source>
        <translation>Erasing</translation>
    </message>
    <message>
        <source>Передача данных в устройство</source>
        <translation>Sending data to the device</translation>
    </message>
    <message>
        <source>Проверка контрольной суммы</source>
        <translation>Checking the checksum</translation>
    </message>
</context>
<context>
    <name>FwUpdateV3::V3FirmwareUpdater</name>
    <message>
        <source>Стирание</source>
        <translation>Erasing</translation>
    </message>
    <message>
        <source>Передача данных в устройство</source>
        <translation>Sending data to the device</translation>
    </message>
    <message>
        <source>Проверка контрольной суммы</source>
        <translation>Checking the checksum</translation>
    </message>
</context>
<context>
    <name>IgmpQuerierWidget</name>
    <message>
        <source>Интервал опроса, сек (%1-%2)</source>
        <translation>Query interval, s (%1-%2)</translation>
    </message>
    <message>
        <source>Макс. время ответа, мсек (%1-%2)</source>
        <translation>Max. response time, ms (%1-%2)</translation>
    </message>
    <message>
        <source>IGMP Querier</source>
        <translation>IGMP Querier</translation>
    </message>
    <message>
        <source>Версия IGMP</source>
        <translation>IGMP version</translation>
    </message>
    <message>
        <source>Robustness (%1-%2)</source>
        <translation>Robustness (%1-%2)</translation>
    </message>
    <message>
        <source>Выберите версию IGMP!</source>
        <translation>Choose the IGMP version!</translation>
    </message>
</context>
<context>
    <name>ImportServicesDialog</name>
    <message>
        <source>Файл %1содержит как список сканированных программ, так и сформированный выходной поток.</source>
        <translation>File %1holds both a list of scanned programmes and a formed output stream.</translation>
    </message>
    <message>
        <source>Импортировать список сканированных программ</source>
        <translation>Import the list of scanned programmes</translation>
    </message>
    <message>
        <source>Импортировать сформированный выходной поток</source>
        <translation>Import the formed output stream</translation>
    </message>
</context>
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
    <message>
        <source>Недопустимый порт %1.
</source>
        <translation>Invalid port %1.
</translation>
    </message>
    <message>
        <source>Не задан порт.</source>
        <translation>The port is not set.</translation>
    </message>
    <message>
        <source>Неверное значение скорости порта.</source>
        <translation>Invalid port speed.</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Скорость</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Режим</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Нет параметров</source>
        <translation>No parameters</translation>
    </message>
    <message>
        <source>Недопустимый тип подключения!</source>
        <translation>Invalid connection type!</translation>
    </message>
    <message>
        <source>Тип подключения не поддерживается</source>
        <translation>The connection type is not supported</translation>
    </message>
    <message>
        <source>Не выбран тип подключения</source>
        <translation>No connection type chosen</translation>
    </message>
    <message>
        <source>Выбор типа и параметров подключения</source>
        <translation>Connection type and parameters</translation>
    </message>
    <message>
        <source>IP-адрес</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>Маска подсети</source>
        <translation>Subnet mask</translation>
    </message>
    <message>
        <source>Шлюз по умолчанию</source>
        <translation>Default gateway</translation>
    </message>
    <message>
        <source>TCP-порт</source>
        <translation>TCP port</translation>
    </message>
    <message>
        <source>UDP-порт</source>
        <translation>UDP port</translation>
    </message>
    <message>
        <source>MAC-адрес</source>
        <translation>MAC address</translation>
    </message>
    <message>
        <source>Отвечать на ICMP эхо-запрос (PING)</source>
        <translation>Reply to ICMP echo requests (PING)</translation>
    </message>
    <message>
        <source>Скорость и дуплекс</source>
        <translation>Speed and duplex</translation>
    </message>
    <message>
        <source>Состояние подключения</source>
        <translation>Link state</translation>
    </message>
    <message>
        <source>Недопустимый номер порта</source>
        <translation>Inadmissible port number</translation>
    </message>
    <message>
        <source>Неизвестный параметр</source>
        <translation>Unknown parameter</translation>
    </message>
    <message>
        <source>Неизвестное значение</source>
        <translation>Unknown value</translation>
    </message>
    <message>
        <source>IP-адрес %1 не является multicast-адресом!</source>
        <translation>IP address %1 is not a multicast address!</translation>
    </message>
    <message>
        <source>Не подключен</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>10Mb half duplex</source>
        <translation>10Mb half duplex</translation>
    </message>
    <message>
        <source>10Mb full duplex</source>
        <translation>10Mb full duplex</translation>
    </message>
    <message>
        <source>100Mb half duplex</source>
        <translation>100Mb half duplex</translation>
    </message>
    <message>
        <source>100Mb full duplex</source>
        <translation>100Mb full duplex</translation>
    </message>
    <message>
        <source>1 Gbit full duplex</source>
        <translation>1 Gbit full duplex</translation>
    </message>
    <message>
        <source>Неверное значение параметра "%1".</source>
        <translation>Invalid value of parameter "%1".</translation>
    </message>
    <message>
        <source>UDP-порт %1 занят</source>
        <translation>UDP port %1 busy</translation>
    </message>
    <message>
        <source>Ошибка при передаче данных: %1</source>
        <translation>Data transfer error: %1</translation>
    </message>
    <message>
        <source>Невозможно соединиться с %1:%2</source>
        <translation>Cannot connect to %1:%2</translation>
    </message>
    <message>
        <source>Истёкло время ожидания данных от %1:%2</source>
        <translation>Timed out waiting for data from %1:%2</translation>
    </message>
    <message>
        <source>Ошибка при чтении данных из %1:%2</source>
        <translation>Error reading data from %1:%2</translation>
    </message>
    <message>
        <source>Включить выход</source>
        <translation>Enable output</translation>
    </message>
    <message>
        <source>Частота гетеродина, МГц</source>
        <translation>LO Frequency, MHz</translation>
    </message>
    <message>
        <source>Выходная частота, МГц</source>
        <translation>Output frequency, MHz</translation>
    </message>
    <message>
        <source>Ослабление ВЧ, дБ</source>
        <translation>HF attenuation, dB</translation>
    </message>
    <message>
        <source>Инвертировать спектр</source>
        <translation>Invert spectrum</translation>
    </message>
    <message>
        <source>Только несущая</source>
        <translation>Carrier only</translation>
    </message>
    <message>
        <source>Средний битрейт, бит/с</source>
        <translation>Average bitrate, bit/s</translation>
    </message>
    <message>
        <source>Максимальный битрейт, бит/с</source>
        <translation>Maximum bitrate, bit/s</translation>
    </message>
    <message>
        <source>Выберите Constellation!</source>
        <translation>Select Constellation!</translation>
    </message>
    <message>
        <source>Выберите режим FEC!</source>
        <translation>Select FEC mode!</translation>
    </message>
    <message>
        <source>Выберите Framesize!</source>
        <translation>Select Framesize!</translation>
    </message>
    <message>
        <source>Выберите Roll-off-Factor!</source>
        <translation>Select Roll-off-Factor!</translation>
    </message>
    <message>
        <source>Выберите Bandwidth!</source>
        <translation>Select Bandwidth!</translation>
    </message>
    <message>
        <source>Выберите Guard Interval!</source>
        <translation>Select Guard Interval!</translation>
    </message>
    <message>
        <source>Выберите IFFT mode!</source>
        <translation>Select IFFT mode!</translation>
    </message>
    <message>
        <source>Модуляция %1 не поддерживается!</source>
        <translation>Modulation '%1' is not supported!</translation>
    </message>
</context>
<context>
    <name>IpInputBoard::IpInputBoardOem</name>
    <message>
        <source>Настройки приёма</source>
        <translation>Receiving settings</translation>
    </message>
    <message>
        <source>Настройки входного потока</source>
        <translation>Input stream settings</translation>
    </message>
    <message>
        <source>Информация</source>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>IpOutputBoard::IpOutputBoardOem</name>
    <message>
        <source>Настройки вещания</source>
        <translation>Streaming settings</translation>
    </message>
</context>
<context>
    <name>LargeFlashFwUpdater</name>
    <message>
        <source>Недопустимый формат прошивки</source>
        <translation>Invalid firmware format</translation>
    </message>
    <message>
        <source>Получение информации о flash-памяти</source>
        <translation>Getting the flash memory information</translation>
    </message>
    <message>
        <source>Область данных выходит за размеры flash-памяти</source>
        <translation>The data area lies beyond the flash memory</translation>
    </message>
    <message>
        <source>Резервирование памяти в устройстве</source>
        <translation>Reserving memory in the device</translation>
    </message>
    <message>
        <source>Передача данных в устройство</source>
        <translation>Sending data to the device</translation>
    </message>
    <message>
        <source>Проверка контрольной суммы</source>
        <translation>Checking the checksum</translation>
    </message>
    <message>
        <source>Запись - ждите, это длительная операция</source>
        <translation>Writing - please wait, this takes a long time</translation>
    </message>
    <message>
        <source>Перезагрузка устройства, ждите</source>
        <translation>Restarting the device, please wait</translation>
    </message>
</context>
<context>
    <name>LcnTableModel</name>
    <message>
        <source>Программа</source>
        <translation>Programme</translation>
    </message>
    <message>
        <source>Логический номер</source>
        <translation>Logical number</translation>
    </message>
    <message>
        <source>Видимый</source>
        <translation>Visible</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Поиск устройств</source>
        <translation>Search devices</translation>
    </message>
    <message>
        <source>Добавить устройство</source>
        <translation>Add device</translation>
    </message>
    <message>
        <source>Формат представления чисел</source>
        <translation>Number formats</translation>
    </message>
    <message>
        <source>Выбор шрифта...</source>
        <translation>Choose font...</translation>
    </message>
    <message>
        <source>По умолчанию</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>О программе...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>Вручную</source>
        <translation>Manually</translation>
    </message>
    <message>
        <source>Однократно</source>
        <translation>Once</translation>
    </message>
    <message>
        <source>Всегда</source>
        <translation>Always</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Шрифт</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Стиль</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>Обновлять страницы</source>
        <translation>Refresh pages</translation>
    </message>
    <message>
        <source>Операции</source>
        <translation>Operations</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Поиск не дал результатов</source>
        <translation>The search found nothing</translation>
    </message>
    <message>
        <source>Рекомендуется перезапустить программу после смены шрифта</source>
        <translation>It is recommended to restart the program after changing the font</translation>
    </message>
    <message>
        <source>Рекомендуется перезапустить программу после смены стиля</source>
        <translation>It is recommended to restart the program after changing the style</translation>
    </message>
    <message>
        <source>Язык/Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Установить пароль</source>
        <translation>Set password</translation>
    </message>
</context>
<context>
    <name>MasterConfig</name>
    <message>
        <source>Чтение конфигурации портов</source>
        <translation>Reading the port configuration</translation>
    </message>
    <message>
        <source>Запись конфигурации портов</source>
        <translation>Writing the port configuration</translation>
    </message>
    <message>
        <source>Устройство уже содержит такую-же конфигурацию! Записать всё равно?</source>
        <translation>The device already holds the same configuration! Write it anyway?</translation>
    </message>
    <message>
        <source>Подтвердите изменения</source>
        <translation>Confirm the changes</translation>
    </message>
    <message>
        <source>Внимание! Устройство уже содержит сохранённую конфигурацию портов!</source>
        <translation>Warning! The device already holds a saved port configuration!</translation>
    </message>
    <message>
        <source>Вы действительно хотите записать новую конфигурацию в устройство?</source>
        <translation>Do you really want to write the new configuration to the device?</translation>
    </message>
    <message>
        <source>Конфигурация в устройстве</source>
        <translation>Configuration in the device</translation>
    </message>
    <message>
        <source>Новая конфигурация</source>
        <translation>New configuration</translation>
    </message>
</context>
<context>
    <name>ModulationParamsStr</name>
    <message>
        <source>Нет параметров</source>
        <translation>No parameters</translation>
    </message>
</context>
<context>
    <name>ModulationUi::DvbBitrateCalcWidget</name>
    <message>
        <source>Калькулятор битрейтов</source>
        <translation>Bitrate calculator</translation>
    </message>
</context>
<context>
    <name>ModulatorOem::ModulatorDvbSBoardOEM</name>
    <message>
        <source>Настройки модулятора</source>
        <translation>Modulator settings</translation>
    </message>
    <message>
        <source>Получение информации о состоянии</source>
        <translation>Reading the status</translation>
    </message>
    <message>
        <source>Чтение настроек</source>
        <translation>Reading the settings</translation>
    </message>
    <message>
        <source>Загрузка настроек</source>
        <translation>Writing the settings</translation>
    </message>
    <message>
        <source>Настройки тюнера не сохранены!
Убедитесь, что тюнер подключен к модулятору и повторите попытку.</source>
        <translation>The tuner settings were not saved!
Make sure the tuner is connected to the modulator and try again.</translation>
    </message>
    <message>
        <source>Настройка входа и состояние</source>
        <translation>Input Settings and Status</translation>
    </message>
    <message>
        <source>Состояние</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Настройка входа</source>
        <translation>Input Settings</translation>
    </message>
    <message>
        <source>Режим</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Тюнер</source>
        <translation>Tuner</translation>
    </message>
    <message>
        <source>Другой</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Тип модулятора</source>
        <translation>Modulator Type</translation>
    </message>
    <message>
        <source>Настройки ВЧ выхода</source>
        <translation>HF Output Settings</translation>
    </message>
</context>
<context>
    <name>MuxerDateTimeWidget</name>
    <message>
        <source>Дата и время (локальные)</source>
        <translation>Date and time (local)</translation>
    </message>
    <message>
        <source>Часовой пояс</source>
        <translation>Time zone</translation>
    </message>
    <message>
        <source>Коррекция хода часов</source>
        <translation>Clock rate correction</translation>
    </message>
    <message>
        <source>Часовой пояс должен быть в пределах [-12..+12]</source>
        <translation>The time zone must be within [-12..+12]</translation>
    </message>
</context>
<context>
    <name>MuxerTreeItem</name>
    <message>
        <source>Не настроен</source>
        <translation>Not configured</translation>
    </message>
    <message>
        <source>Дополнительные (unmapped)</source>
        <translation>Additional (unmapped)</translation>
    </message>
    <message>
        <source>PID-ы</source>
        <translation>PIDs</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>Выходной поток</source>
        <translation>Output stream</translation>
    </message>
    <message>
        <source>Программы</source>
        <translation>Programmes</translation>
    </message>
    <message>
        <source>Дополнительный (unmapped) PID</source>
        <translation>Additional (unmapped) PID</translation>
    </message>
</context>
<context>
    <name>NetConfig2Base</name>
    <message>
        <source>Чтение параметров приёма</source>
        <translation>Reading the receiving parameters</translation>
    </message>
    <message>
        <source>Чтение параметров IGMP</source>
        <translation>Reading the IGMP parameters</translation>
    </message>
    <message>
        <source>Применение параметров приёма</source>
        <translation>Applying the receiving parameters</translation>
    </message>
    <message>
        <source>Применение параметров IGMP</source>
        <translation>Applying the IGMP parameters</translation>
    </message>
</context>
<context>
    <name>NoDevWidget</name>
    <message>
        <source>Ничего не выделено</source>
        <translation>Nothing selected</translation>
    </message>
</context>
<context>
    <name>OutputStreamIpGeneralWidget</name>
    <message>
        <source>Недопустимый transport_stream_id</source>
        <translation>Invalid transport_stream_id</translation>
    </message>
    <message>
        <source>Недопустимый original_network_id</source>
        <translation>Invalid original_network_id</translation>
    </message>
    <message>
        <source>Идентификатор транспортного потока (transport_stream_id)</source>
        <translation>Transport stream identifier (transport_stream_id)</translation>
    </message>
    <message>
        <source>Сетевой идентификатор потока (original_network_id)</source>
        <translation>Network identifier of the stream (original_network_id)</translation>
    </message>
</context>
<context>
    <name>OutputStreamIpPropDialog</name>
    <message>
        <source>Параметры выходного потока</source>
        <translation>Output stream settings</translation>
    </message>
    <message>
        <source>Добавление нового выходного потока</source>
        <translation>Adding a new output stream</translation>
    </message>
    <message>
        <source>Название выходного потока</source>
        <translation>Output stream name</translation>
    </message>
    <message>
        <source>&amp;Общие настройки</source>
        <translation>&amp;General</translation>
    </message>
    <message>
        <source>Настройки &amp;таблиц</source>
        <translation>&amp;Tables</translation>
    </message>
    <message>
        <source>&amp;Сетевые настройки</source>
        <translation>&amp;Network</translation>
    </message>
    <message>
        <source>По умолчанию</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Введите название потока!</source>
        <translation>Enter the stream name!</translation>
    </message>
</context>
<context>
    <name>OutputStreamTablesWidget</name>
    <message>
        <source>P&amp;AT</source>
        <translation>P&amp;AT</translation>
    </message>
    <message>
        <source>P&amp;MT</source>
        <translation>P&amp;MT</translation>
    </message>
    <message>
        <source>&amp;SDT</source>
        <translation>&amp;SDT</translation>
    </message>
    <message>
        <source>T&amp;DT</source>
        <translation>T&amp;DT</translation>
    </message>
    <message>
        <source>T&amp;OT</source>
        <translation>T&amp;OT</translation>
    </message>
    <message>
        <source>&amp;CAT</source>
        <translation>&amp;CAT</translation>
    </message>
    <message>
        <source>NIT-actua&amp;l</source>
        <translation>NIT-actua&amp;l</translation>
    </message>
    <message>
        <source>NIT-oth&amp;er</source>
        <translation>NIT-oth&amp;er</translation>
    </message>
    <message>
        <source>Внедрять таблицы в поток</source>
        <translation>Insert tables into the stream</translation>
    </message>
    <message>
        <source>Период</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>Версия</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>ms (%2-%3)</source>
        <translation>ms (%2-%3)</translation>
    </message>
    <message>
        <source>При загрузке версии таблиц будут увеличены на единицу</source>
        <translation>On upload the table versions are increased by one</translation>
    </message>
    <message>
        <source>Параметры NIT-other применяются ко всем таблицам NIT-other</source>
        <translation>The NIT-other settings apply to every NIT-other table</translation>
    </message>
</context>
<context>
    <name>ProgressDialog</name>
    <message>
        <source>Завершение процесса, ждите...</source>
        <translation>Finishing, please wait...</translation>
    </message>
</context>
<context>
    <name>ProgressThread</name>
    <message>
        <source>Подключение...</source>
        <translation>Connecting...</translation>
    </message>
</context>
<context>
    <name>ProtocolParamsStr</name>
    <message>
        <source>IP-адрес назначения</source>
        <translation>Destination IP address</translation>
    </message>
    <message>
        <source>МАС-адрес назначения</source>
        <translation>Destination MAC address</translation>
    </message>
    <message>
        <source>Порт назначения</source>
        <translation>Destination port</translation>
    </message>
    <message>
        <source>Порт источника</source>
        <translation>Source port</translation>
    </message>
    <message>
        <source>Время жизни пакета (TTL)</source>
        <translation>Packet time to live (TTL)</translation>
    </message>
    <message>
        <source>Использовать FEC</source>
        <translation>Use FEC</translation>
    </message>
    <message>
        <source>Число строк</source>
        <translation>Number of rows</translation>
    </message>
    <message>
        <source>Число столбцов</source>
        <translation>Number of columns</translation>
    </message>
    <message>
        <source>Нет параметров</source>
        <translation>No parameters</translation>
    </message>
    <message>
        <source>Не поддерживается</source>
        <translation>Not supported</translation>
    </message>
    <message>
        <source>Недопустимый протокол</source>
        <translation>Invalid protocol</translation>
    </message>
    <message>
        <source>Multicast MAC</source>
        <translation>Multicast MAC</translation>
    </message>
    <message>
        <source>IP-адрес %1 не является multicast-адресом!</source>
        <translation>IP address %1 is not a multicast address!</translation>
    </message>
    <message>
        <source>Параметры генерации FEC</source>
        <translation>FEC generation parameters</translation>
    </message>
    <message>
        <source>Протокол вещания не выбран!</source>
        <translation>The streaming protocol is not selected!</translation>
    </message>
</context>
<context>
    <name>QCoreApplication</name>
    <message>
        <source>Выполните переназначение PID-ов</source>
        <translation>Remap the PIDs</translation>
    </message>
</context>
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
    <message>
        <source>Недопустимый ответ от устройства</source>
        <translation>Inadmissible response from device</translation>
    </message>
    <message>
        <source>Программа управления %1 версия %2</source>
        <translation>%1 control program version %2</translation>
    </message>
    <message>
        <source>Превышено время ожидания пакета</source>
        <translation>Timed out waiting for packet</translation>
    </message>
    <message>
        <source>Сообщение</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Предупреждение</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Подтверждение</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Подробности</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Похоже, что новый IP адрес устройства и IP адрес подключения не принадлежат к одной (под)сети.
Вы можете потерять связь с устройством.</source>
        <translation>It seems that the new IP address of the device and the IP address of the connection are not in the same (sub)network.
You may lose the connection with the device.</translation>
    </message>
    <message>
        <source>Изменить настройки устройства и параметры подключения?</source>
        <translation>Change the device settings and the connection parameters?</translation>
    </message>
    <message>
        <source>Только настройки устройства</source>
        <translation>Device settings only</translation>
    </message>
    <message>
        <source>Не удалось удалить файл %1</source>
        <translation>Could not delete the file %1</translation>
    </message>
    <message>
        <source>Не удалось переименовать файл %1 в %2</source>
        <translation>Could not rename the file %1 to %2</translation>
    </message>
    <message>
        <source>%1 не является именем файла</source>
        <translation>%1 is not a file name</translation>
    </message>
    <message>
        <source>Введите имя файла</source>
        <translation>Enter the file name</translation>
    </message>
    <message>
        <source>Файл %1 уже существует. Перезаписать?</source>
        <translation>File %1 already exists. Overwrite it?</translation>
    </message>
    <message>
        <source>Введите число в диапазоне от %1 до %2</source>
        <translation>Enter a number from %1 to %2</translation>
    </message>
    <message>
        <source>%1 сут. %2 ч. %3 мин. %4 сек.</source>
        <translation>%1 day. %2 h. %3 m. %4 s.</translation>
    </message>
    <message>
        <source>%1 ч. %2 мин. %3 сек.</source>
        <translation>%1 h. %2 m. %3 s.</translation>
    </message>
    <message>
        <source>%1 мин. %2 сек.</source>
        <translation>%1 min. %2 sec.</translation>
    </message>
    <message>
        <source>%1 сек.</source>
        <translation>%1 sec.</translation>
    </message>
    <message>
        <source>Параметры редактирования данных</source>
        <translation>Data editing parameters</translation>
    </message>
    <message>
        <source>Размер данных (байт, dec)</source>
        <translation>Data size (bytes, dec)</translation>
    </message>
    <message>
        <source>Столбцов в строке (dec)</source>
        <translation>Columns per row (dec)</translation>
    </message>
    <message>
        <source>Формат представления адресов</source>
        <translation>Address format</translation>
    </message>
    <message>
        <source>Формат представления данных</source>
        <translation>Data format</translation>
    </message>
    <message>
        <source>Выберите количество столбцов в строке</source>
        <translation>Choose the number of columns per row</translation>
    </message>
    <message>
        <source>Выберите формат представления адресов</source>
        <translation>Choose the address format</translation>
    </message>
    <message>
        <source>Выберите формат представления данных</source>
        <translation>Choose the data format</translation>
    </message>
    <message>
        <source>Данные, выходящие за границу %1 байт, будут утеряны.
Всё равно продолжить?</source>
        <translation>Data beyond %1 bytes will be lost.
Continue anyway?</translation>
    </message>
    <message>
        <source>Не удаётся установить пароль.
Вероятно, требуеся войти в систему с учётной записью администратора.</source>
        <translation>Cannot set the password.
You probably need to log in with an administrator account.</translation>
    </message>
    <message>
        <source>Длина пароля превышает максимально допустимую</source>
        <translation>The password is longer than allowed</translation>
    </message>
    <message>
        <source>Ввод пароля</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Введите пароль для входа в программу</source>
        <translation>Enter the password to start the program</translation>
    </message>
    <message>
        <source>Неверный пароль</source>
        <translation>Wrong password</translation>
    </message>
    <message>
        <source>Установка пароля</source>
        <translation>Set password</translation>
    </message>
    <message>
        <source>Введите пароль</source>
        <translation>Enter the password</translation>
    </message>
    <message>
        <source>Введите подтверждение</source>
        <translation>Confirm the password</translation>
    </message>
    <message>
        <source>Пароль не совпадает с подтверждением</source>
        <translation>The password does not match its confirmation</translation>
    </message>
    <message>
        <source>Файл %1 записан, но значение длиннее 4096 байт было обрезано</source>
        <translation>File %1 was saved, but a value longer than 4096 bytes was cut</translation>
    </message>
    <message>
        <source>Из файла настроек %1 не загружено записей: %2. При сохранении настроек он будет сохранён как %3.</source>
        <translation>%2 entries of the settings file %1 could not be loaded. When the settings are saved it will be kept as %3.</translation>
    </message>
    <message>
        <source>В файле настроек %1 значение длиннее 4096 байт было обрезано. При сохранении настроек он будет сохранён как %2.</source>
        <translation>A value longer than 4096 bytes in the settings file %1 was cut. When the settings are saved it will be kept as %2.</translation>
    </message>
    <message>
        <source>Недопустимое количество фильтров %1</source>
        <translation>Invalid number of filters %1</translation>
    </message>
    <message>
        <source>Размеры множества фильтров и множества PID-ов не совпадают</source>
        <translation>The filter set and the PID set differ in size</translation>
    </message>
    <message>
        <source>Недопустимый PID %1</source>
        <translation>Invalid PID %1</translation>
    </message>
    <message>
        <source>Недопустимая дата</source>
        <translation>Invalid date</translation>
    </message>
    <message>
        <source>Дата (UTC) должна быть в диапазоне [01.01.2000-22.04.2038]</source>
        <translation>The date (UTC) must lie in the range [01.01.2000-22.04.2038]</translation>
    </message>
    <message>
        <source>Коэффициент коррекции часов должен быть в диапазоне [-31..+31]</source>
        <translation>The clock correction factor must lie in the range [-31..+31]</translation>
    </message>
    <message>
        <source>Часовой пояс должен быть в диапазоне [-12..+12]</source>
        <translation>The time zone must lie in the range [-12..+12]</translation>
    </message>
    <message>
        <source>Часовой пояс должен быть в диапазоне [-23:59...23:59]</source>
        <translation>The time zone must lie in the range [-23:59...23:59]</translation>
    </message>
    <message>
        <source>Значение даты и/или времени неверно.</source>
        <translation>The date and/or time value is wrong.</translation>
    </message>
    <message>
        <source>Ошибка при распаковке параметров EPG</source>
        <translation>Error unpacking the EPG parameters</translation>
    </message>
    <message>
        <source>недопустимая длина запрашиваемых данных</source>
        <translation>invalid length of the requested data</translation>
    </message>
    <message>
        <source>тип - нет информации</source>
        <translation>type - no information</translation>
    </message>
    <message>
        <source>PMT программы %1</source>
        <translation>PMT of programme %1</translation>
    </message>
    <message>
        <source>PCR программы %1</source>
        <translation>PCR of programme %1</translation>
    </message>
    <message>
        <source>ECM программы %1</source>
        <translation>ECM of programme %1</translation>
    </message>
    <message>
        <source>ECM потока с %1 %2</source>
        <translation>ECM of the stream with %1 %2</translation>
    </message>
    <message>
        <source>Неизвестный тип PID-а</source>
        <translation>Unknown PID type</translation>
    </message>
    <message>
        <source>Сетевые настройки</source>
        <translation>Network settings</translation>
    </message>
    <message>
        <source>Чтение настроек</source>
        <translation>Reading the settings</translation>
    </message>
    <message>
        <source>Не удалось изменить настройки устройства</source>
        <translation>Could not change the device settings</translation>
    </message>
    <message>
        <source>Исправьте данную ошибку</source>
        <translation>Correct this error</translation>
    </message>
    <message>
        <source>Завершить</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>Прошло времени: %1 сек.; сделано выборок %2</source>
        <translation>Elapsed: %1 s; samples taken: %2</translation>
    </message>
    <message>
        <source>Прошло времени: %1 (%2 сек.); сделано выборок %3</source>
        <translation>Elapsed: %1 (%2 s); samples taken: %3</translation>
    </message>
    <message>
        <source>Завершение процесса, ждите...</source>
        <translation>Finishing, please wait...</translation>
    </message>
    <message>
        <source>Чтение списка PID-ов EPG</source>
        <translation>Reading the EPG PID list</translation>
    </message>
    <message>
        <source>Ошибка при распаковке данных</source>
        <translation>Could not unpack the data</translation>
    </message>
    <message>
        <source>Нет PID-ов для измерения битрейтов</source>
        <translation>No PIDs to measure bitrates of</translation>
    </message>
    <message>
        <source>Пустой запрос на измерение битрейтов</source>
        <translation>Empty bitrate measurement request</translation>
    </message>
    <message>
        <source>Превышен лимит длины запроса на измерение битрейтов</source>
        <translation>The bitrate measurement request is too long</translation>
    </message>
    <message>
        <source>Ошибка временного интервала при измерении битрейтов</source>
        <translation>Time interval error in the bitrate measurement</translation>
    </message>
    <message>
        <source>Недопустимое количество PID-ов %1 для входа %2 в запросе на измерение битрейтов</source>
        <translation>Invalid number of PIDs %1 for input %2 in the bitrate measurement request</translation>
    </message>
    <message>
        <source>Превышено максимальное количество PID-ов в запросе на измерение битрейтов</source>
        <translation>Too many PIDs in the bitrate measurement request</translation>
    </message>
    <message>
        <source>Ошибка при сжатии запроса на измерение битрейтов</source>
        <translation>Could not compress the bitrate measurement request</translation>
    </message>
    <message>
        <source>Недопустимое количество входов %1 в запросе на измерение битрейтов</source>
        <translation>Invalid number of inputs %1 in the bitrate measurement request</translation>
    </message>
    <message>
        <source>Исчерпан лимит PID-ов в диапазоне [%1..%2]
Расширьте диапазон PID-ов</source>
        <translation>No PID left in the range [%1..%2]
Widen the PID range</translation>
    </message>
    <message>
        <source>Недопустимый диапазон номеров программ [%1..%2]
Выберите другой диапазон.</source>
        <translation>Invalid programme number range [%1..%2]
Choose another range.</translation>
    </message>
    <message>
        <source>Исчерпан лимит номеров программ в диапазоне [%1..%2]
Расширьте диапазон номеров программ</source>
        <translation>No programme number left in the range [%1..%2]
Widen the programme number range</translation>
    </message>
    <message>
        <source>тип</source>
        <translation>type</translation>
    </message>
    <message>
        <source>Тип потока - %1</source>
        <translation>Stream type - %1</translation>
    </message>
    <message>
        <source>Сохранение настроек</source>
        <translation>Saving settings</translation>
    </message>
    <message>
        <source>%1%2 ч.</source>
        <translation>%1%2 h</translation>
    </message>
    <message>
        <source>Ошибка при открытии файла %1</source>
        <translation>Error opening file %1</translation>
    </message>
    <message>
        <source>Опрос устройства</source>
        <translation>Polling the device</translation>
    </message>
    <message>
        <source>Загрузка устройства</source>
        <translation>Loading the device</translation>
    </message>
    <message>
        <source>Подключение...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>Изменение настроек</source>
        <translation>Changing the settings</translation>
    </message>
    <message>
        <source>Ошибка при чтении файла %1</source>
        <translation>Error reading file %1</translation>
    </message>
    <message>
        <source>В файле настроек %1 пропущено параметров подключения с именами, которые нельзя сохранить: %2. При сохранении настроек он будет сохранён как %3.</source>
        <translation>%2 connection parameters of the settings file %1 were skipped: their names cannot be saved. When the settings are saved it will be kept as %3.</translation>
    </message>
</context>
<context>
    <name>ReadReportThread</name>
    <message>
        <source>Этап %1</source>
        <translation>Stage %1</translation>
    </message>
    <message>
        <source>Этап 9 - чтение данных</source>
        <translation>Stage 9 - reading data</translation>
    </message>
</context>
<context>
    <name>ReadServicesAction</name>
    <message>
        <source>Чтение списка программ</source>
        <translation>Reading the programme list</translation>
    </message>
    <message>
        <source>Список программ не был загружен в устройство</source>
        <translation>The programme list was not loaded into the device</translation>
    </message>
    <message>
        <source>Ошибка при распаковке списка программ</source>
        <translation>Error unpacking the programme list</translation>
    </message>
</context>
<context>
    <name>RebootThread</name>
    <message>
        <source>Перезагрузка устройства</source>
        <translation>Restarting the device</translation>
    </message>
</context>
<context>
    <name>Receiving::ProtocolParams2</name>
    <message>
        <source>Неверный протокол вещания!</source>
        <translation>Invalid streaming protocol!</translation>
    </message>
    <message>
        <source>Неверный IP адрес входного потока!</source>
        <translation>Invalid IP address of the input stream!</translation>
    </message>
    <message>
        <source>Неверный номер UDP порта входного потока!</source>
        <translation>Invalid UDP port number of the input stream!</translation>
    </message>
    <message>
        <source>Неверный IP адрес потока FEC!</source>
        <translation>Invalid IP address of the FEC stream!</translation>
    </message>
    <message>
        <source>Неверное значение Reference Bitrate!</source>
        <translation>Invalid reference bitrate value!</translation>
    </message>
    <message>
        <source>Размер буфера может принимать значения в диапазоне [%1..%2] с шагом %3!</source>
        <translation>The buffer size can take values in the range [%1..%2] in steps of %3!</translation>
    </message>
    <message>
        <source>Протокол</source>
        <translation>Protocol</translation>
    </message>
    <message>
        <source>VBR</source>
        <translation>VBR</translation>
    </message>
    <message>
        <source>Размер буфера, мс</source>
        <translation>Buffer size, ms</translation>
    </message>
    <message>
        <source>Reference bitrate, бит/с</source>
        <translation>Reference bitrate, bit/s</translation>
    </message>
    <message>
        <source>IP-адрес потока FEC</source>
        <translation>FEC stream IP address</translation>
    </message>
    <message>
        <source>№ порта со строками</source>
        <translation>Rows port no.</translation>
    </message>
    <message>
        <source>№ порта со столбцами</source>
        <translation>Columns port no.</translation>
    </message>
</context>
<context>
    <name>Receiving::ReceivingBaudMeasureThread</name>
    <message>
        <source>Прошло времени: %1</source>
        <translation>Time elapsed: %1</translation>
    </message>
    <message>
        <source>Идёт измерение, подождите %1</source>
        <translation>Measuring, please wait %1</translation>
    </message>
    <message>
        <source>Прошло времени: %1; сделано выборок %2</source>
        <translation>Time elapsed: %1; samples taken: %2</translation>
    </message>
</context>
<context>
    <name>ReceivingUi::ProtocolParamsWidget2</name>
    <message>
        <source>CBR</source>
        <translation>CBR</translation>
    </message>
    <message>
        <source>VBR</source>
        <translation>VBR</translation>
    </message>
</context>
<context>
    <name>ReceivingUi::ReceivingStatusWidget</name>
    <message>
        <source>Приём вещания</source>
        <translation>Stream reception</translation>
    </message>
</context>
<context>
    <name>Remap::NetRemapDialog</name>
    <message>
        <source>Multicast MAC</source>
        <translation>Multicast MAC</translation>
    </message>
    <message>
        <source>Не менять</source>
        <translation>No change</translation>
    </message>
    <message>
        <source>Увеличивать на 1</source>
        <translation>Increment by 1</translation>
    </message>
    <message>
        <source>Уменьшать на 1</source>
        <translation>Decrement by 1</translation>
    </message>
    <message>
        <source>менять с шагом</source>
        <translation>change with step</translation>
    </message>
    <message>
        <source>Применить для ненастроенных/конфликтующих</source>
        <translation>Apply to unconfigured/conflicting</translation>
    </message>
    <message>
        <source>Применить для всех</source>
        <translation>Apply to all</translation>
    </message>
    <message>
        <source>Переназначение сетевых параметров</source>
        <translation>Remapping of the network parameters</translation>
    </message>
    <message>
        <source>Недопустимый MAC-адрес.</source>
        <translation>Inadmissible MAC address.</translation>
    </message>
    <message>
        <source>Недопустимый IP-адрес.</source>
        <translation>Inadmissible IP address.</translation>
    </message>
    <message>
        <source>Недопустимый порт назначения.</source>
        <translation>Inadmissible destination port.</translation>
    </message>
    <message>
        <source>Недопустимый порт источника.</source>
        <translation>Inadmissible source port.</translation>
    </message>
</context>
<context>
    <name>SelectionDialog</name>
    <message>
        <source>Ничего не выделено</source>
        <translation>Nothing selected</translation>
    </message>
</context>
<context>
    <name>ServicesImport</name>
    <message>
        <source>Списки программ (*.spr);;Все файлы (*.*)</source>
        <translation>Programme lists (*.spr);;All files (*.*)</translation>
    </message>
    <message>
        <source>Файл %1 не является списком программ.</source>
        <translation>File %1 is not a programme list.</translation>
    </message>
</context>
<context>
    <name>ServicesPageBase</name>
    <message>
        <source>Список программ</source>
        <translation>Programme list</translation>
    </message>
    <message>
        <source>Список выходных программ пуст</source>
        <translation>The output programme list is empty</translation>
    </message>
    <message>
        <source>Список содержит только сканированные программы.
Всё равно продолжить?</source>
        <translation>The list contains only scanned programmes.
Continue anyway?</translation>
    </message>
    <message>
        <source>Список содержит сканированные программы.
Сохранить их в файле наряду со сформированным потоком?</source>
        <translation>The list contains scanned programmes.
Save them in the file along with the formed stream?</translation>
    </message>
    <message>
        <source>Ни одной программы не обнаружено.
Сохранить пустой список?</source>
        <translation>No programme found.
Save an empty list?</translation>
    </message>
    <message>
        <source>Сохранить список программ как</source>
        <translation>Save the programme list as</translation>
    </message>
    <message>
        <source>Открыть список программ</source>
        <translation>Open the programme list</translation>
    </message>
    <message>
        <source>Файл %1 пуст</source>
        <translation>File %1 is empty</translation>
    </message>
    <message>
        <source>Список программ содержит ошибки и не может быть загружен в устройство.</source>
        <translation>The programme list contains errors and cannot be loaded into the device.</translation>
    </message>
</context>
<context>
    <name>SlaveDeviceSearchAction</name>
    <message>
        <source>Обнаружение подключенных устройств</source>
        <translation>Detecting attached devices</translation>
    </message>
</context>
<context>
    <name>SlaveDeviceSearchDialog</name>
    <message>
        <source>Прервать</source>
        <translation>Abort</translation>
    </message>
</context>
<context>
    <name>SlaveDeviceSearchThread</name>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Тип устройства</source>
        <translation>Device type</translation>
    </message>
    <message>
        <source>Сканирование порта №%1</source>
        <translation>Scanning port #%1</translation>
    </message>
    <message>
        <source>Найдено устройств: всего %1, известных %2</source>
        <translation>Devices found: total %1, known %2</translation>
    </message>
</context>
<context>
    <name>StreamerOutputPropDialog</name>
    <message>
        <source>Параметры выхода</source>
        <translation>Output settings</translation>
    </message>
</context>
<context>
    <name>Streaming::IpOutputNetworkActionBase</name>
    <message>
        <source>Чтение параметров IGMP</source>
        <translation>Reading the IGMP parameters</translation>
    </message>
</context>
<context>
    <name>Streaming::ProtocolParams</name>
    <message>
        <source>Streaming disabled</source>
        <translation>Streaming disabled</translation>
    </message>
</context>
<context>
    <name>Streaming::ProtocolParamsReadCmd</name>
    <message>
        <source>Протокол (%1) не поддерживается!</source>
        <translation>Protocol (%1) is not supported!</translation>
    </message>
</context>
<context>
    <name>Streaming::ReadIpOutputNetConfigAction</name>
    <message>
        <source>Чтение параметров порта</source>
        <translation>Reading the port settings</translation>
    </message>
    <message>
        <source>Чтение параметров IGMP</source>
        <translation>Reading the IGMP parameters</translation>
    </message>
    <message>
        <source>Опрос устройства</source>
        <translation>Polling the device</translation>
    </message>
</context>
<context>
    <name>Streaming::ReadNetConfigAction</name>
    <message>
        <source>Чтение параметров IGMP</source>
        <translation>Reading the IGMP parameters</translation>
    </message>
</context>
<context>
    <name>Streaming::WriteIpOutputNetConfigAction</name>
    <message>
        <source>Применение параметров порта</source>
        <translation>Applying the port settings</translation>
    </message>
    <message>
        <source>Применение параметров IGMP</source>
        <translation>Applying the IGMP parameters</translation>
    </message>
    <message>
        <source>Загрузка устройства</source>
        <translation>Loading the device</translation>
    </message>
</context>
<context>
    <name>Streaming::WriteNetConfigAction</name>
    <message>
        <source>Применение параметров IGMP</source>
        <translation>Applying the IGMP parameters</translation>
    </message>
</context>
<context>
    <name>StreamingParams</name>
    <message>
        <source>Значение "%1" * "%2" должно быть в диапазоне [2..100]</source>
        <translation>The value "%1" * "%2" must be in the range [2..100]</translation>
    </message>
    <message>
        <source>Протокол</source>
        <translation>Protocol</translation>
    </message>
    <message>
        <source>Транспортных пакетов во фрейме</source>
        <translation>Transport packets per frame</translation>
    </message>
</context>
<context>
    <name>StreamingProtocol</name>
    <message>
        <source>Streaming disabled</source>
        <translation>Streaming disabled</translation>
    </message>
    <message>
        <source>Автоматически</source>
        <translation>Autodetect</translation>
    </message>
    <message>
        <source>Unknown/unsupported</source>
        <translation>Unknown/unsupported</translation>
    </message>
    <message>
        <source>Протокол %1</source>
        <translation>Protocol %1</translation>
    </message>
</context>
<context>
    <name>StreamingUi::Streamer10ServicesPage</name>
    <message>
        <source>Список программ</source>
        <translation>Programme list</translation>
    </message>
    <message>
        <source>Сканировать программы</source>
        <translation>Scan programmes</translation>
    </message>
    <message>
        <source>Сканировать программы всех входов</source>
        <translation>Scan the programmes of all inputs</translation>
    </message>
    <message>
        <source>Сканировать EPG</source>
        <translation>Scan EPG</translation>
    </message>
    <message>
        <source>Сканировать EPG всех входов</source>
        <translation>Scan the EPG of all inputs</translation>
    </message>
    <message>
        <source>Сканировать программы входа %1</source>
        <translation>Scan the programmes of input %1</translation>
    </message>
    <message>
        <source>Сканировать EPG входа %1</source>
        <translation>Scan the EPG of input %1</translation>
    </message>
    <message>
        <source>Сканирование</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>Переназначение PID-ов / номеров программ</source>
        <translation>Remap PIDs / programme numbers</translation>
    </message>
    <message>
        <source>Переназначение сетевых настроек</source>
        <translation>Remap network settings</translation>
    </message>
    <message>
        <source>Сканировать входное EPG программ
выходного потока</source>
        <translation>Scan the input EPG of the
output stream's programmes</translation>
    </message>
    <message>
        <source>Сортировать список программ</source>
        <translation>Sort the programme list</translation>
    </message>
    <message>
        <source>Открыть список программ</source>
        <translation>Open the programme list</translation>
    </message>
    <message>
        <source>Сохранить список программ</source>
        <translation>Save programme list</translation>
    </message>
    <message>
        <source>Переназначено номеров программ: %1
Переназначено PID-ов: %2</source>
        <translation>Programme numbers remapped: %1
PIDs remapped: %2</translation>
    </message>
</context>
<context>
    <name>StreamingUi::StreamerCommonPage</name>
    <message>
        <source>Общие настройки</source>
        <translation>General settings</translation>
    </message>
</context>
<context>
    <name>StreamingUi::StreamerFirmwarePage</name>
    <message>
        <source>Чтение диагностических данных</source>
        <translation>Reading diagnostic data</translation>
    </message>
</context>
<context>
    <name>StreamingUi::StreamerNetworkPage</name>
    <message>
        <source>Сетевые настройки (порт данных)</source>
        <translation>Network settings (data port)</translation>
    </message>
    <message>
        <source>Основные настройки</source>
        <translation>Main settings</translation>
    </message>
</context>
<context>
    <name>StreamingUi::StreamerOutputTree</name>
    <message>
        <source>Свойства</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>Добавить выходной поток...</source>
        <translation>Add output stream...</translation>
    </message>
    <message>
        <source>Добавить программу...</source>
        <translation>Add programme...</translation>
    </message>
    <message>
        <source>Добавить дескриптор...</source>
        <translation>Add descriptor...</translation>
    </message>
    <message>
        <source>Добавить PMT дескриптор...</source>
        <translation>Add PMT descriptor...</translation>
    </message>
    <message>
        <source>Добавить SDT дескриптор...</source>
        <translation>Add SDT descriptor...</translation>
    </message>
    <message>
        <source>Добавить дескриптор в таблицу CAT...</source>
        <translation>Add descriptor to the CAT...</translation>
    </message>
    <message>
        <source>Добавить дескриптор в таблицу TOT...</source>
        <translation>Add descriptor to the TOT...</translation>
    </message>
    <message>
        <source>Добавить элементарный поток...</source>
        <translation>Add elementary stream...</translation>
    </message>
    <message>
        <source>Добавить таблицу NIT-other...</source>
        <translation>Add NIT-other table...</translation>
    </message>
    <message>
        <source>Добавить транспондер...</source>
        <translation>Add transponder...</translation>
    </message>
    <message>
        <source>Добавить unmapped-PID...</source>
        <translation>Add unmapped PID...</translation>
    </message>
    <message>
        <source>Удалить всe выходные потоки</source>
        <translation>Remove all output streams</translation>
    </message>
    <message>
        <source>Удалить всe программы</source>
        <translation>Remove all programmes</translation>
    </message>
    <message>
        <source>Удалить всe дескрипторы</source>
        <translation>Remove all descriptors</translation>
    </message>
    <message>
        <source>Удалить всe дополнительные PID'ы</source>
        <translation>Remove all additional PIDs</translation>
    </message>
    <message>
        <source>Переназначение PID-ов / номеров программ</source>
        <translation>Remap PIDs / programme numbers</translation>
    </message>
    <message>
        <source>Сортировать программы</source>
        <translation>Sort programmes</translation>
    </message>
    <message>
        <source>Генерация FEC может быть включена только для одного выходного потока.
Выберите выходной поток.
Нажатие кнопки "Отмена" приведёт к отключению FEC для всех потоков.</source>
        <translation>FEC generation can be on for one output stream only.
Choose the output stream.
Pressing "Cancel" switches FEC off for all streams.</translation>
    </message>
    <message>
        <source>Список выходных потоков</source>
        <translation>Output streams</translation>
    </message>
    <message>
        <source>Выбор выходного потока</source>
        <translation>Output stream choice</translation>
    </message>
</context>
<context>
    <name>StreamingUi::StreamingPortConfigWidget</name>
    <message>
        <source>IP-адрес</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>Маска подсети</source>
        <translation>Subnet mask</translation>
    </message>
    <message>
        <source>MAC-адрес</source>
        <translation>MAC address</translation>
    </message>
    <message>
        <source>Скорость и дуплекс</source>
        <translation>Speed and duplex</translation>
    </message>
    <message>
        <source>Состояние подключения</source>
        <translation>Link state</translation>
    </message>
    <message>
        <source>Отвечать на ICMP эхо-запрос (PING)</source>
        <translation>Reply to ICMP echo requests (PING)</translation>
    </message>
    <message>
        <source>Недопустимое значение скорости!</source>
        <translation>Invalid speed value!</translation>
    </message>
    <message>
        <source>Недопустимый IP-адрес!</source>
        <translation>Invalid IP address!</translation>
    </message>
    <message>
        <source>Недопустимая маска подсети!</source>
        <translation>Invalid subnet mask!</translation>
    </message>
    <message>
        <source>Недопустимый MAC-адрес!</source>
        <translation>Invalid MAC address!</translation>
    </message>
</context>
<context>
    <name>Tesk::ControlPortConfigReadThread</name>
    <message>
        <source>Чтение настроек</source>
        <translation>Reading the settings</translation>
    </message>
</context>
<context>
    <name>Tesk::ControlPortConfigWriteThread</name>
    <message>
        <source>Сохранение настроек</source>
        <translation>Saving settings</translation>
    </message>
    <message>
        <source>Ожидание перезагрузки сетевого модуля</source>
        <translation>Waiting for the network module to restart</translation>
    </message>
    <message>
        <source>Проверка сохранённых настроек</source>
        <translation>Checking the saved settings</translation>
    </message>
    <message>
        <source>Не удалось изменить настройки устройства</source>
        <translation>Could not change the device settings</translation>
    </message>
</context>
<context>
    <name>Tesk::DeviceThread</name>
    <message>
        <source>Подключение к %1...</source>
        <translation>Connecting to %1...</translation>
    </message>
</context>
<context>
    <name>Tesk::GetConnectedParamsThread</name>
    <message>
        <source>Чтение настроек устройства</source>
        <translation>Reading device settings</translation>
    </message>
</context>
<context>
    <name>Tesk::MasterConfigReadThread</name>
    <message>
        <source>Чтение конфигурации портов</source>
        <translation>Reading the port configuration</translation>
    </message>
</context>
<context>
    <name>Tesk::SetConnectedParamsThread</name>
    <message>
        <source>Ожидание применения настроек...</source>
        <translation>Waiting for the settings to take effect...</translation>
    </message>
    <message>
        <source>Чтение настроек устройства</source>
        <translation>Reading device settings</translation>
    </message>
</context>
<context>
    <name>Tesk::Strings</name>
    <message>
        <source>Неверная контрольная сумма</source>
        <translation>Invalid checksum</translation>
    </message>
    <message>
        <source>Неизвестная команда</source>
        <translation>Unknown command</translation>
    </message>
    <message>
        <source>Попытка доступа к запрещённому элементу</source>
        <translation>Attempt to access the prohibited item</translation>
    </message>
    <message>
        <source>Неверный параметр</source>
        <translation>Invalid parameter</translation>
    </message>
    <message>
        <source>Ошибка 0x%1</source>
        <translation>Error 0x%1</translation>
    </message>
</context>
<context>
    <name>TeskUi::RfOutputBoardPage</name>
    <message>
        <source>Управление включением несущих</source>
        <translation>Channel enable control</translation>
    </message>
    <message>
        <source>Несущая %1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>Управление ослаблением группового выходного сигнала</source>
        <translation>Output group signal attenuation</translation>
    </message>
    <message>
        <source>Ослабление, дБ</source>
        <translation>Attenuation, dB</translation>
    </message>
</context>
<context>
    <name>TeskUi::SweepOscillatorBoardPage</name>
    <message>
        <source>Треугольник</source>
        <translation>Symmetric ramp</translation>
    </message>
    <message>
        <source>Прямая пила</source>
        <translation>Direct ramp</translation>
    </message>
    <message>
        <source>Обратная пила</source>
        <translation>Reverse ramp</translation>
    </message>
    <message>
        <source>Алгоритм 4</source>
        <translation>Sweep algorithm 4</translation>
    </message>
    <message>
        <source>Алгоритм 5</source>
        <translation>Sweep algorithm 5</translation>
    </message>
    <message>
        <source>Центральная частота, кГц</source>
        <translation>Center Frequency, kHz</translation>
    </message>
    <message>
        <source>Качание частоты</source>
        <translation>Frequency sweep</translation>
    </message>
    <message>
        <source>Диапазон качания, кГц</source>
        <translation>Sweep range, kHz</translation>
    </message>
    <message>
        <source>Шаг качания, кГц</source>
        <translation>Sweep step, kHz</translation>
    </message>
    <message>
        <source>Время стояния на частоте, мкс</source>
        <translation>Sweep step time, us</translation>
    </message>
    <message>
        <source>Алгоритм качания</source>
        <translation>Sweep algorithm</translation>
    </message>
</context>
<context>
    <name>TextMenu</name>
    <message>
        <source>Пункт "%1" отсутствует в следующем меню</source>
        <translation>The item "%1" is missing from the following menu</translation>
    </message>
</context>
<context>
    <name>TextMenuWorkerThread</name>
    <message>
        <source>Установка значения параметра "%1" не удалась!</source>
        <translation>Setting the value of the parameter "%1" failed!</translation>
    </message>
    <message>
        <source>Подготовка...</source>
        <translation>Preparing...</translation>
    </message>
    <message>
        <source>Перезагрузка устройства</source>
        <translation>Restarting the device</translation>
    </message>
</context>
<context>
    <name>TunerOem::TunerS2DualBoardOem</name>
    <message>
        <source>Frequency, MHz</source>
        <translation>Frequency, MHz</translation>
    </message>
    <message>
        <source>Symbol rate, kSymbol/s</source>
        <translation>Symbol rate, kSymbol/s</translation>
    </message>
    <message>
        <source>LNB Power</source>
        <translation>LNB Power</translation>
    </message>
    <message>
        <source>Vertical (13V)</source>
        <translation>Vertical (13V)</translation>
    </message>
    <message>
        <source>Horizontal (18V)</source>
        <translation>Horizontal (18V)</translation>
    </message>
    <message>
        <source>22kHz Tone</source>
        <translation>22kHz Tone</translation>
    </message>
    <message>
        <source>DiSEqC</source>
        <translation>DiSEqC</translation>
    </message>
    <message>
        <source>Выберите тип питания LNB!</source>
        <translation>Choose the LNB power type!</translation>
    </message>
    <message>
        <source>Выберите канал DiSEqC!</source>
        <translation>Choose the DiSEqC channel!</translation>
    </message>
    <message>
        <source>Завершение</source>
        <translation>Finishing</translation>
    </message>
    <message>
        <source>Чтение настроек тюнера</source>
        <translation>Reading tuner settings</translation>
    </message>
    <message>
        <source>Получение информации о состоянии</source>
        <translation>Reading the status</translation>
    </message>
    <message>
        <source>Настройки тюнера</source>
        <translation>Tuner settings</translation>
    </message>
    <message>
        <source>Тюнер %1</source>
        <translation>Tuner %1</translation>
    </message>
    <message>
        <source>Состояние</source>
        <translation>Status</translation>
    </message>
</context>
<context>
    <name>TunerOem::TunerS2OemBase</name>
    <message>
        <source>&lt;b&gt;Вы включили питание LNB!&lt;/b&gt;&lt;br&gt;Убедитесь, что ко входу тюнера не подключено оборудование,&lt;br&gt;которое может при этом выйти из строя.&lt;br&gt;Если вы не уверены - отмените и проконсультируйтесь с поставщиком оборудования.</source>
        <translation>&lt;b&gt;You turned on LNB power!&lt;/b&gt;&lt;br&gt;Make shure that there are no appliances conneted to tuner inputs,&lt;br&gt;that can be damaged in this mode.&lt;br&gt;If you're not shure than cancel and contact your supplier.</translation>
    </message>
    <message>
        <source>Применить выбранные настройки?</source>
        <translation>Apply settings?</translation>
    </message>
</context>
<context>
    <name>UnsupportedDevicePage</name>
    <message>
        <source>Неизвестное устройство</source>
        <translation>Unknown device</translation>
    </message>
</context>
<context>
    <name>WriteServicesAction</name>
    <message>
        <source>Превышен максимальный размер списка программ (%1/%2) байт</source>
        <translation>The programme list exceeds its maximum size (%1/%2) bytes</translation>
    </message>
    <message>
        <source>Загрузка списка программ</source>
        <translation>Uploading the programme list</translation>
    </message>
</context>
<context>
    <name>s_pid_origin</name>
    <message>
        <source>Неизвестная программа</source>
        <translation>Unknown programme</translation>
    </message>
    <message>
        <source>"%1": элементарный поток</source>
        <translation>"%1": elementary stream</translation>
    </message>
    <message>
        <source>Unmapped-PID</source>
        <translation>Unmapped-PID</translation>
    </message>
    <message>
        <source>Неизвестно</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>PID PMT программы "%1"</source>
        <translation>PMT PID of programme "%1"</translation>
    </message>
    <message>
        <source>PID PCR программы "%1"</source>
        <translation>PCR PID of programme "%1"</translation>
    </message>
    <message>
        <source>PID элементарного потока программы "%1"</source>
        <translation>elementary stream PID of programme "%1"</translation>
    </message>
    <message>
        <source>%1, вход %2, входной PID %3</source>
        <translation>%1, input %2, input PID %3</translation>
    </message>
</context>
<context>
    <name>svc_service</name>
    <message>
        <source>No name</source>
        <translation>No name</translation>
    </message>
    <message>
        <source>Pn 0x%1</source>
        <translation>Pn 0x%1</translation>
    </message>
</context>
<context>
    <name>tEpgActualOtherDelegate</name>
    <message>
        <source>Actual</source>
        <translation>Actual</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Other</translation>
    </message>
</context>
<context>
    <name>taction</name>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Сохранить всё</source>
        <translation>Save All</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Да и для всех</source>
        <translation>Yes to All</translation>
    </message>
    <message>
        <source>Нет и для всех</source>
        <translation>No to All</translation>
    </message>
    <message>
        <source>Прервать</source>
        <translation>Abort</translation>
    </message>
    <message>
        <source>Повтор</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>Игнорировать</source>
        <translation>Ignore</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Отказаться</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Применить</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Сброс</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Восстановить по умолчанию</source>
        <translation>Restore Defaults</translation>
    </message>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Да</source>
        <comment>Ok</comment>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>tbandwidth_edit</name>
    <message>
        <source>Недопустимая ширина спектра.
Выберите ширину спектра.</source>
        <translation>Invalid bandwidth.
Choose the bandwidth.</translation>
    </message>
    <message>
        <source>Ширина спектра</source>
        <translation>Bandwidth</translation>
    </message>
    <message>
        <source>МГц</source>
        <translation>MHz</translation>
    </message>
</context>
<context>
    <name>tca_system</name>
    <message>
        <source>Unknown CA system</source>
        <translation>Unknown CA system</translation>
    </message>
</context>
<context>
    <name>tca_system_edit_impl</name>
    <message>
        <source>Недопустимый идентификатор системы кодирования</source>
        <translation>Invalid CA system id</translation>
    </message>
</context>
<context>
    <name>tcable_fec_outer_edit</name>
    <message>
        <source>не определён</source>
        <translation>not defined</translation>
    </message>
    <message>
        <source>Недопустимый FEC_outer.
Выберите FEC_outer.</source>
        <translation>Invalid FEC_outer.
Choose the FEC_outer.</translation>
    </message>
</context>
<context>
    <name>tcable_frequency_edit</name>
    <message>
        <source>Недопустимая частота транспондера %1.
Введите число в диапазоне от %2 до %3.</source>
        <translation>Invalid transponder frequency %1.
Enter a number from %2 to %3.</translation>
    </message>
    <message>
        <source>Частота транспондера, МГц</source>
        <translation>Transponder frequency, MHz</translation>
    </message>
    <message>
        <source>Частота: %1 МГц</source>
        <translation>Frequency: %1 MHz</translation>
    </message>
</context>
<context>
    <name>tcable_modulation_type_edit</name>
    <message>
        <source>Выберите тип модуляции</source>
        <translation>Choose the modulation type</translation>
    </message>
    <message>
        <source>Тип модуляции</source>
        <translation>Modulation type</translation>
    </message>
</context>
<context>
    <name>tcheck_pidkey</name>
    <message>
        <source>PID ECM %1 программы %2</source>
        <translation>ECM PID %1 of programme %2</translation>
    </message>
    <message>
        <source>PID EMM %1</source>
        <translation>EMM PID %1</translation>
    </message>
    <message>
        <source>PID ECM %1</source>
        <translation>ECM PID %1</translation>
    </message>
    <message>
        <source>PID элементарного потока %1 в программе %2</source>
        <translation>elementary stream PID %1 in programme %2</translation>
    </message>
    <message>
        <source>unmapped-PID %1</source>
        <translation>unmapped PID %1</translation>
    </message>
    <message>
        <source>PID PCR %1 в программе %2</source>
        <translation>PCR PID %1 in programme %2</translation>
    </message>
    <message>
        <source>PID PMT %1 в программе %2</source>
        <translation>PMT PID %1 in programme %2</translation>
    </message>
    <message>
        <source>PID %1</source>
        <translation>PID %1</translation>
    </message>
    <message>
        <source>(вход %1, PID %2)</source>
        <translation>(input %1, PID %2)</translation>
    </message>
    <message>
        <source>ECM программы</source>
        <translation>ECM of programme</translation>
    </message>
    <message>
        <source>программы</source>
        <translation>of programme</translation>
    </message>
    <message>
        <source>PCR программы</source>
        <translation>PCR of programme</translation>
    </message>
    <message>
        <source>неизвестно (%1)</source>
        <translation>unknown (%1)</translation>
    </message>
    <message>
        <source>Недопустимый номер входа %1.
Номер входа должен быть в диапазоне [%2..%3].
%4</source>
        <translation>Invalid input number %1.
The input number must lie in the range [%2..%3].
%4</translation>
    </message>
    <message>
        <source>Недопустимый входной %1.
Допустимые значения для PID-ов - диапазон [%2..%3].
%4</source>
        <translation>Invalid input %1.
PIDs must lie in the range [%2..%3].
%4</translation>
    </message>
</context>
<context>
    <name>tcheck_prg_number</name>
    <message>
        <source>Выполните переназначение номеров программ</source>
        <translation>Remap the programme numbers</translation>
    </message>
    <message>
        <source>Недопустимый номер программы %1.
Допустимые значения для номеров программ - диапазон [%2..%3]
%4.</source>
        <translation>Invalid programme number %1.
Programme numbers must lie in the range [%2..%3]
%4.</translation>
    </message>
    <message>
        <source>Программам
%1
и
%2
назначен один и тот же номер %3
%4.</source>
        <translation>The programmes
%1
and
%2
have the same number %3
%4.</translation>
    </message>
</context>
<context>
    <name>tcheck_translate_pids</name>
    <message>
        <source>Элементарный поток (вход %1, входной PID %2)
не может одновременно входить в список unmapped-PID-ов
и в основную структуру выходного потока.
%3</source>
        <translation>The elementary stream (input %1, input PID %2)
cannot be both in the unmapped PID list
and in the main structure of the output stream.
%3</translation>
    </message>
    <message>
        <source>Нескольким составляющим выходного потока
%1
%2
не может быть назначен один и тот же выходной PID %3
%4</source>
        <translation>Several components of the output stream
%1
%2
cannot be given the same output PID %3
%4</translation>
    </message>
    <message>
        <source>Входной поток (вход %1, входной PID %2)
не может быть преобразован в несколько.
%3
%4.
%5</source>
        <translation>The input stream (input %1, input PID %2)
cannot be translated into several.
%3
%4.
%5</translation>
    </message>
    <message>
        <source>Обнаружено дублирование потоков</source>
        <translation>Duplicate streams found</translation>
    </message>
</context>
<context>
    <name>tcoderate_fec_edit</name>
    <message>
        <source>Недопустимый FEC HP-потока.
Выберите FEC HP-потока.</source>
        <translation>Invalid HP stream FEC.
Choose the HP stream FEC.</translation>
    </message>
    <message>
        <source>Недопустимый FEC LP-потока.
Выберите FEC LP-потока.</source>
        <translation>Invalid LP stream FEC.
Choose the LP stream FEC.</translation>
    </message>
    <message>
        <source>FEC HP-потока</source>
        <translation>HP stream FEC</translation>
    </message>
    <message>
        <source>FEC LP-потока</source>
        <translation>LP stream FEC</translation>
    </message>
</context>
<context>
    <name>tcolor_delg</name>
    <message>
        <source>нулевые пакеты</source>
        <translation>null packets</translation>
    </message>
    <message>
        <source>отсутствует</source>
        <translation>absent</translation>
    </message>
    <message>
        <source>вход</source>
        <translation>input</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1%2%3&lt;/b&gt;</source>
        <translation>&lt;b&gt;%1%2%3&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Вход</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1%2 %3%4&lt;/b&gt;</source>
        <translation>&lt;b&gt;%1%2 %3%4&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Выходной поток</source>
        <translation>Output stream</translation>
    </message>
    <message>
        <source>Программы</source>
        <translation>Programmes</translation>
    </message>
    <message>
        <source>тип</source>
        <translation>type</translation>
    </message>
    <message>
        <source>не найден</source>
        <translation>not found</translation>
    </message>
    <message>
        <source>Нет ссылок на элементарные потоки программы</source>
        <translation>No references to the programme's elementary streams</translation>
    </message>
    <message>
        <source>Элементарные потоки</source>
        <translation>Elementary streams</translation>
    </message>
    <message>
        <source>Источник - неизвестно</source>
        <translation>Source - unknown</translation>
    </message>
    <message>
        <source>Источник</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>PID-ы</source>
        <translation>PIDs</translation>
    </message>
    <message>
        <source>Зарезервированные</source>
        <translation>Reserved</translation>
    </message>
    <message>
        <source>Обнаруженные в SI/PSI</source>
        <translation>Found in SI/PSI</translation>
    </message>
    <message>
        <source>Не имеющие ссылок из SI/PSI</source>
        <translation>Not referenced from SI/PSI</translation>
    </message>
    <message>
        <source>Дополнительные (unmapped)</source>
        <translation>Additional (unmapped)</translation>
    </message>
    <message>
        <source>коррекция PCR</source>
        <translation>PCR correction</translation>
    </message>
    <message>
        <source>Нулевые пакеты</source>
        <translation>Null packets</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>ссылок из SI/PSI</source>
        <translation>references from SI/PSI</translation>
    </message>
    <message>
        <source>Поток программы</source>
        <translation>Programme stream</translation>
    </message>
    <message>
        <source>программа</source>
        <translation>programme</translation>
    </message>
    <message>
        <source>Таблицы</source>
        <translation>Tables</translation>
    </message>
    <message>
        <source>дескрипторов</source>
        <translation>descriptors</translation>
    </message>
    <message>
        <source>нет дескрипторов</source>
        <translation>no descriptors</translation>
    </message>
    <message>
        <source>транспондеров</source>
        <translation>transponders</translation>
    </message>
    <message>
        <source>нет транспондеров</source>
        <translation>no transponders</translation>
    </message>
    <message>
        <source>Глобальные дескрипторы таблицы</source>
        <translation>Global descriptors of the table</translation>
    </message>
    <message>
        <source>Список транспондеров</source>
        <translation>Transponder list</translation>
    </message>
    <message>
        <source>Дескрипторы транспондера</source>
        <translation>Transponder descriptors</translation>
    </message>
    <message>
        <source>Транспондер</source>
        <translation>Transponder</translation>
    </message>
    <message>
        <source>Название сети</source>
        <translation>Network name</translation>
    </message>
    <message>
        <source>Допустим в контексте</source>
        <translation>Allowed in the context</translation>
    </message>
    <message>
        <source>Недопустим в контексте</source>
        <translation>Not allowed in the context</translation>
    </message>
    <message>
        <source>Нет информации о допустимости в контексте</source>
        <translation>Nothing known of its admissibility in the context</translation>
    </message>
    <message>
        <source>имеется редактор структуры</source>
        <translation>a structure editor exists</translation>
    </message>
    <message>
        <source>редактор структуры отсутствует</source>
        <translation>no structure editor</translation>
    </message>
    <message>
        <source>№</source>
        <translation>No.</translation>
    </message>
    <message numerus="yes">
        <source>(PID-ов %n)</source>
        <translation>
            <numerusform>(%n PID)</numerusform>
            <numerusform>(%n PIDs)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tconstellation_edit</name>
    <message>
        <source>Недопустимый тип модуляции.
Выберите тип модуляции.</source>
        <translation>Invalid modulation type.
Choose the modulation type.</translation>
    </message>
    <message>
        <source>Тип модуляции</source>
        <translation>Modulation type</translation>
    </message>
    <message>
        <source>Тип модуляции: %1</source>
        <translation>Modulation type: %1</translation>
    </message>
</context>
<context>
    <name>tdatetime_dlg</name>
    <message>
        <source>Синхронизировать с ОС</source>
        <translation>Synchronise with the OS</translation>
    </message>
    <message>
        <source>Установка даты и времени</source>
        <translation>Setting the date and time</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>tdvb_cp</name>
    <message>
        <source>Выбрать автоматически</source>
        <translation>Choose automatically</translation>
    </message>
    <message>
        <source>ISO/IEC 6937 (Базовая латиница)</source>
        <translation>ISO/IEC 6937 (Basic Latin)</translation>
    </message>
    <message>
        <source>ISO/IEC 8859-1 (Западная Европа)</source>
        <translation>ISO/IEC 8859-1 (Western Europe)</translation>
    </message>
    <message>
        <source>ISO/IEC 8859-5 (Кириллица)</source>
        <translation>ISO/IEC 8859-5 (Cyrillic)</translation>
    </message>
    <message>
        <source>ISO/IEC 8859-6 (Арабский)</source>
        <translation>ISO/IEC 8859-6 (Arabic)</translation>
    </message>
    <message>
        <source>ISO/IEC 8859-7 (Греческий)</source>
        <translation>ISO/IEC 8859-7 (Greek)</translation>
    </message>
    <message>
        <source>ISO/IEC 8859-8 (Latin/Hebrew)</source>
        <translation>ISO/IEC 8859-8 (Latin/Hebrew)</translation>
    </message>
    <message>
        <source>ISO/IEC 8859-9 (Latin alphabet 5)</source>
        <translation>ISO/IEC 8859-9 (Latin alphabet 5)</translation>
    </message>
    <message>
        <source>ISO/IEC 8859-10 (Latin alphabet 6)</source>
        <translation>ISO/IEC 8859-10 (Latin alphabet 6)</translation>
    </message>
    <message>
        <source>ISO/IEC 8859-13 (Latin alphabet 7 (Baltic Rim))</source>
        <translation>ISO/IEC 8859-13 (Latin alphabet 7 (Baltic Rim))</translation>
    </message>
    <message>
        <source>ISO/IEC 8859-14 (Latin alphabet 8 (Celtic))</source>
        <translation>ISO/IEC 8859-14 (Latin alphabet 8 (Celtic))</translation>
    </message>
    <message>
        <source>ISO/IEC 8859-15 (Latin alphabet 9)</source>
        <translation>ISO/IEC 8859-15 (Latin alphabet 9)</translation>
    </message>
    <message>
        <source>(не рекомендуется)</source>
        <translation>(not recommended)</translation>
    </message>
</context>
<context>
    <name>tdvb_datetime_edit</name>
    <message>
        <source>Введите дату/время в диапазоне от %1 до %2</source>
        <translation>Enter a date and time from %1 to %2</translation>
    </message>
</context>
<context>
    <name>tdvb_scanner</name>
    <message>
        <source>Недопустимый PID </source>
        <translation>Invalid PID </translation>
    </message>
    <message>
        <source>Не хватает ресурсов для открытия фильтра PIDа </source>
        <translation>No filter left to open for PID </translation>
    </message>
    <message>
        <source>Фильтр PID-а %1 не был открыт</source>
        <translation>The filter of PID %1 was not open</translation>
    </message>
    <message>
        <source>Сканирование таблиц</source>
        <translation>Scanning tables</translation>
    </message>
    <message>
        <source>Сканирование таблиц:</source>
        <translation>Scanning tables:</translation>
    </message>
    <message>
        <source>: не сканируется</source>
        <translation>: not scanned</translation>
    </message>
    <message>
        <source>: ожидается %1</source>
        <translation>: waiting %1</translation>
    </message>
    <message>
        <source>: истёк таймаут ожидания таблицы</source>
        <translation>: timed out waiting for the table</translation>
    </message>
    <message>
        <source>: найдена %1</source>
        <translation>: found in %1</translation>
    </message>
    <message>
        <source> (программ %1)</source>
        <translation> (%1 programmes)</translation>
    </message>
    <message>
        <source>: неизвестно</source>
        <translation>: unknown</translation>
    </message>
    <message>
        <source>: истёкло время ожидания %1</source>
        <translation>: timed out waiting for %1</translation>
    </message>
    <message>
        <source>: найдено %1 из %2 программ</source>
        <translation>: found %1 of %2 programmes</translation>
    </message>
</context>
<context>
    <name>tdvb_select_cp_dialog</name>
    <message>
        <source>Выбор кодовой страницы DVB</source>
        <translation>DVB code page</translation>
    </message>
    <message>
        <source>Выберите тип кодировки</source>
        <translation>Choose the encoding</translation>
    </message>
</context>
<context>
    <name>tdvb_t_frequency_edit</name>
    <message>
        <source>Введите число в диапазоне от %1 до %2</source>
        <translation>Enter a number from %1 to %2</translation>
    </message>
    <message>
        <source>Центральная частота, МГц</source>
        <translation>Centre frequency, MHz</translation>
    </message>
    <message>
        <source>Центральная частота</source>
        <translation>Centre frequency</translation>
    </message>
    <message>
        <source>МГц</source>
        <translation>MHz</translation>
    </message>
</context>
<context>
    <name>tdvbs2_roll_of_box</name>
    <message>
        <source>Выберите DVB-S2 roll_of фактор</source>
        <translation>Choose the DVB-S2 roll-off factor</translation>
    </message>
    <message>
        <source>DVB-S2 roll_of фактор</source>
        <translation>DVB-S2 roll-off factor</translation>
    </message>
</context>
<context>
    <name>tdvbstring_edit_impl</name>
    <message>
        <source>Введите</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>Недопустимый символ</source>
        <translation>Invalid character</translation>
    </message>
    <message>
        <source>Попробуйте выбрать другую кодовую страницу DVB (флажки справа).</source>
        <translation>Try another DVB code page (the flags on the right).</translation>
    </message>
</context>
<context>
    <name>tepg_base</name>
    <message>
        <source>(по Гринвичу)</source>
        <translation>(by GMT)</translation>
    </message>
    <message>
        <source>по Гринвичу</source>
        <translation>by GMT</translation>
    </message>
    <message>
        <source>передача</source>
        <translation>programme</translation>
    </message>
    <message>
        <source>неизвестная %1</source>
        <translation>unknown %1</translation>
    </message>
    <message>
        <source>недопустимая дата %1"%2".
(дата должна быть в диапазоне [%3..%4]%5)</source>
        <translation>invalid date %1"%2".
(the date must be in the range [%3..%4]%5)</translation>
    </message>
    <message>
        <source>недопустимая продолжительность передачи %1</source>
        <translation>invalid programme duration %1</translation>
    </message>
    <message>
        <source>продолжительность передачи %1 превышает максимально допустимую (%2 ч. %3 мин. %4 секунд)</source>
        <translation>programme duration %1 exceeds the maximum allowed (%2 h %3 min %4 seconds)</translation>
    </message>
    <message>
        <source>недопустимое время %1 миллисекунд</source>
        <translation>invalid time %1 milliseconds</translation>
    </message>
    <message>
        <source>Недопустимая дата/время %1</source>
        <translation>Invalid date/time %1</translation>
    </message>
    <message>
        <source>Данная версия ПО устройства не поддерживает EPG.</source>
        <translation>This version of the device software does not support EPG.</translation>
    </message>
    <message>
        <source>Версия EPG в устройстве (%1) несовместима с
версией EPG управляющей программы (%2)</source>
        <translation>The EPG version of the device (%1) is not compatible with
the EPG version of the control program (%2)</translation>
    </message>
    <message>
        <source>Чтение параметров вещания EPG</source>
        <translation>Reading the EPG broadcast parameters</translation>
    </message>
    <message>
        <source>Загрузка параметров вещания EPG</source>
        <translation>Loading the EPG broadcast parameters</translation>
    </message>
    <message>
        <source>продолжительность цикла present/following
таблицы EPG для данного устройства не может
быть меньше, чем %1 msec</source>
        <translation>the present/following cycle
of the EPG table for this device cannot
be shorter than %1 msec</translation>
    </message>
    <message>
        <source>продолжительность цикла таблицы EPG на ближайший период
для данного устройства не может
быть меньше, чем %1 msec</source>
        <translation>the cycle of the near-period EPG table
for this device cannot
be shorter than %1 msec</translation>
    </message>
    <message>
        <source>продолжительность цикла таблицы EPG на последующий период
для данного устройства не может
быть меньше, чем %1 msec</source>
        <translation>the cycle of the later-period EPG table
for this device cannot
be shorter than %1 msec</translation>
    </message>
    <message>
        <source>Перезапуск EPG</source>
        <translation>Restarting the EPG</translation>
    </message>
    <message>
        <source>Загрузка EPG</source>
        <translation>Loading the EPG</translation>
    </message>
    <message>
        <source>начиная с текущей передачи</source>
        <translation>starting from the current broadcast</translation>
    </message>
    <message>
        <source>начиная с %1 текущих суток (по Гринвичу)</source>
        <translation>starting from %1 of the current day (GMT)</translation>
    </message>
    <message>
        <source>Свойства EPG - модуля устройства</source>
        <translation>Properties of the device's EPG module</translation>
    </message>
    <message>
        <source>%1 байт(а)</source>
        <translation>%1 byte(s)</translation>
    </message>
    <message>
        <source>Версия модуля EPG</source>
        <translation>EPG module version</translation>
    </message>
    <message>
        <source>Максимальный размер сжатого образа EPG</source>
        <translation>Largest compressed EPG image</translation>
    </message>
    <message>
        <source>Максимальный размер несжатого образа EPG</source>
        <translation>Largest uncompressed EPG image</translation>
    </message>
    <message>
        <source>Максимальное количество каналов в EPG</source>
        <translation>Largest number of EPG channels</translation>
    </message>
    <message>
        <source>Максимальный размер несжатого образа одного канала EPG</source>
        <translation>Largest uncompressed image of one EPG channel</translation>
    </message>
    <message>
        <source>Минимальный период повторения информации о текущей/следующей передаче, ms</source>
        <translation>Shortest repetition period of present/following information, ms</translation>
    </message>
    <message>
        <source>Минимальный период повторения расписания на ближайший период, ms</source>
        <translation>Shortest repetition period of the near schedule, ms</translation>
    </message>
    <message>
        <source>Минимальный период повторения расписания на последующий период, ms</source>
        <translation>Shortest repetition period of the far schedule, ms</translation>
    </message>
    <message>
        <source>Параметр</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Значение</source>
        <translation>Value</translation>
    </message>
</context>
<context>
    <name>tepg_event</name>
    <message>
        <source>коды языков различаются</source>
        <translation>language codes differ</translation>
    </message>
    <message>
        <source>названия передач различаются</source>
        <translation>programme titles differ</translation>
    </message>
    <message>
        <source>sub-titles передач различаются</source>
        <translation>programme sub-titles differ</translation>
    </message>
    <message>
        <source>описания передач различаются</source>
        <translation>programme descriptions differ</translation>
    </message>
    <message>
        <source>items передач различаются</source>
        <translation>programme items differ</translation>
    </message>
    <message>
        <source>обнаружен конфликт по времени с передачей %1</source>
        <translation>time conflict with programme %1</translation>
    </message>
    <message>
        <source>недопустимый символ "%1" (unicode код %2)</source>
        <translation>invalid character "%1" (unicode code %2)</translation>
    </message>
    <message>
        <source>event_id передач различаются</source>
        <translation>programme event_ids differ</translation>
    </message>
    <message>
        <source>start_time передач различаются</source>
        <translation>programme start_times differ</translation>
    </message>
    <message>
        <source>продолжительности передач различаются</source>
        <translation>programme durations differ</translation>
    </message>
    <message>
        <source>признаки кодирования передач различаются</source>
        <translation>programme scrambling flags differ</translation>
    </message>
    <message>
        <source>не совпадает количество представленных языков в передачах</source>
        <translation>the programmes are given in different numbers of languages</translation>
    </message>
    <message>
        <source>content_types передач различаются</source>
        <translation>programme content_types differ</translation>
    </message>
    <message>
        <source>возрастные ограничения передач различаются</source>
        <translation>programme parental ratings differ</translation>
    </message>
    <message>
        <source>не задано название передачи (для неопределённого языка)</source>
        <translation>no programme title (for the undefined language)</translation>
    </message>
    <message>
        <source>не задано название передачи для языка %1 (%2)</source>
        <translation>no programme title for language %1 (%2)</translation>
    </message>
    <message>
        <source>название передачи+примечание (для неопределённого языка)
составляет %1 байт (байта) и превышает максимально допустимую длину
(%2 байт в dvb-кодировке)</source>
        <translation>programme title+note (for the undefined language)
is %1 bytes and exceeds the maximum allowed length
(%2 bytes in DVB coding)</translation>
    </message>
    <message>
        <source>название передачи+примечание для языка %1 (%2)
составляет %3 байт (байта) и превышает максимально допустимую длину
(%4 байт в dvb-кодировке)</source>
        <translation>programme title+note for language %1 (%2)
is %3 bytes and exceeds the maximum allowed length
(%4 bytes in DVB coding)</translation>
    </message>
    <message>
        <source>описание передачи+аттрибуты (для неопределённого языка)
превышает максимально допустимую длину
(%1 байт в dvb-кодировке)</source>
        <translation>programme description+attributes (for the undefined language)
exceed the maximum allowed length
(%1 bytes in DVB coding)</translation>
    </message>
    <message>
        <source>описание передачи+аттрибуты для языка %1 (%2)
превышает максимально допустимую длину
(%3 байт в dvb-кодировке)</source>
        <translation>programme description+attributes for language %1 (%2)
exceed the maximum allowed length
(%3 bytes in DVB coding)</translation>
    </message>
    <message>
        <source>не задан ключ атрибута программы (для неопределённого языка)</source>
        <translation>no programme attribute key (for the undefined language)</translation>
    </message>
    <message>
        <source>не задан ключ атрибута программы для языка %1 (%2)</source>
        <translation>no programme attribute key for language %1 (%2)</translation>
    </message>
    <message>
        <source>суммарная длина ключ атрибута+значение (для неопределённого языка)
превышает максимально допустимую длину (%1 байт в dvb-кодировке)</source>
        <translation>the total length of attribute key+value (for the undefined language)
exceeds the maximum allowed length (%1 bytes in DVB coding)</translation>
    </message>
    <message>
        <source>суммарная длина ключ атрибута+значение для языка %1 (%2)
превышает максимально допустимую длину (%3 байт в dvb-кодировке)</source>
        <translation>the total length of attribute key+value for language %1 (%2)
exceeds the maximum allowed length (%3 bytes in DVB coding)</translation>
    </message>
    <message>
        <source>ошибка при создании цикла дескрипторов</source>
        <translation>error while building the descriptor loop</translation>
    </message>
    <message>
        <source>количество определений типа передачи превышает максимально допустимое (%1)</source>
        <translation>the number of programme content types exceeds the maximum allowed (%1)</translation>
    </message>
    <message>
        <source>количество определений возрастых ограничений для передачи превышает максимально допустимое (%1)</source>
        <translation>the number of parental ratings of the programme exceeds the maximum allowed (%1)</translation>
    </message>
    <message>
        <source>не задано название передачи</source>
        <translation>no programme title</translation>
    </message>
    <message>
        <source>размер передачи не может превышать %1 байт</source>
        <translation>a programme cannot exceed %1 bytes</translation>
    </message>
    <message>
        <source>ошибка при преобразовании даты/времени начала передачи в dvb-формат</source>
        <translation>error converting the programme start date/time to DVB format</translation>
    </message>
    <message>
        <source>ошибка при преобразовании продолжительности передачи в dvb-формат</source>
        <translation>error converting the programme duration to DVB format</translation>
    </message>
    <message>
        <source>недопустимый формат образа epg-передачи</source>
        <translation>invalid format of the EPG programme image</translation>
    </message>
    <message>
        <source>недопустимое время начала передачи</source>
        <translation>invalid programme start time</translation>
    </message>
    <message>
        <source>недопустимая продолжительность передачи</source>
        <translation>invalid programme duration</translation>
    </message>
    <message>
        <source>ошибка в цикле дескрипторов передачи</source>
        <translation>error in the programme's descriptor loop</translation>
    </message>
    <message>
        <source>недопустимый формат %1 дескриптора</source>
        <translation>invalid format of the %1 descriptor</translation>
    </message>
    <message>
        <source> ошибка при создании двоичного образа передачи: </source>
        <translation> error building the programme's binary image: </translation>
    </message>
    <message>
        <source>не задан идентификатор канала</source>
        <translation>no channel identifier</translation>
    </message>
</context>
<context>
    <name>tepg_from_file_report</name>
    <message>
        <source>Отчёт о загрузке EPG</source>
        <translation>EPG load report</translation>
    </message>
    <message>
        <source>байт(а) в dvb-кодировке</source>
        <translation>bytes in DVB coding</translation>
    </message>
    <message>
        <source>загружено передач: %1</source>
        <translation>programmes loaded: %1</translation>
    </message>
    <message>
        <source>проигнорировано передач: %1</source>
        <translation>programmes ignored: %1</translation>
    </message>
    <message>
        <source>вычислена автоматически продолжительность для %1 передач</source>
        <translation>duration computed automatically for %1 programmes</translation>
    </message>
    <message>
        <source>файл содержит передачи в диапазоне от %1 до %2 (по Гринвичу)</source>
        <translation>the file holds programmes from %1 to %2 (by GMT)</translation>
    </message>
    <message>
        <source>первая передача %1 %2</source>
        <translation>first programme %1 %2</translation>
    </message>
    <message>
        <source>последняя передача %1 %2</source>
        <translation>last programme %1 %2</translation>
    </message>
    <message>
        <source>минимальная продолжительность передачи %1 %2</source>
        <translation>shortest programme duration %1 %2</translation>
    </message>
    <message>
        <source>максимальная продолжительность передачи %1 %2</source>
        <translation>longest programme duration %1 %2</translation>
    </message>
    <message>
        <source>максимальный размер названия передачи %1 %2 %3</source>
        <translation>largest programme title %1 %2 %3</translation>
    </message>
    <message>
        <source>максимальный размер sub-title передачи %1 %2 %3</source>
        <translation>largest programme sub-title %1 %2 %3</translation>
    </message>
    <message>
        <source>максимальный размер items передачи %1 %2 %3</source>
        <translation>largest programme items %1 %2 %3</translation>
    </message>
    <message>
        <source>максимальный размер аннотации передачи %1 %2 %3</source>
        <translation>largest programme annotation %1 %2 %3</translation>
    </message>
    <message>
        <source>максимальный суммарный размер передачи %1 байт(а) %2</source>
        <translation>largest total programme size %1 bytes %2</translation>
    </message>
    <message>
        <source>суммарный полезный размер передач в EPG-таблице: %1 %2</source>
        <translation>total useful size of the programmes in the EPG table: %1 %2</translation>
    </message>
    <message>
        <source>байт(а)</source>
        <translation>bytes</translation>
    </message>
    <message>
        <source>предупреждений при загрузке не было</source>
        <translation>no warnings while loading</translation>
    </message>
    <message>
        <source>предупреждения: (показано %1 из %2)</source>
        <translation>warnings: (%1 of %2 shown)</translation>
    </message>
    <message>
        <source>Список каналов (всего - %1):</source>
        <translation>Channel list (%1 in all):</translation>
    </message>
    <message>
        <source>загружено передач</source>
        <translation>programmes loaded</translation>
    </message>
</context>
<context>
    <name>tepg_scan_result</name>
    <message>
        <source>Во входном потоке не обнаружено расписание EPG</source>
        <translation>In the input stream is not found schedule EPG</translation>
    </message>
    <message>
        <source>Не найдено ни одной передачи при анализе EPG</source>
        <translation>Not found any broadcast in the analysis of EPG</translation>
    </message>
</context>
<context>
    <name>tepg_section</name>
    <message>
        <source>неизвестная ошибка при создании
двоичного образа передачи</source>
        <translation>unknown error while building
the programme's binary image</translation>
    </message>
    <message>
        <source>Ошибка при создании сегмента EPG %1:
%2</source>
        <translation>Error building EPG segment %1:
%2</translation>
    </message>
    <message>
        <source>список передач пуст</source>
        <translation>the programme list is empty</translation>
    </message>
    <message>
        <source>передача не входит в диапазон %1</source>
        <translation>the programme is outside the range %1</translation>
    </message>
    <message>
        <source>недопустимый размер двоичного образа передачи %1 байт(а)</source>
        <translation>invalid size of the programme's binary image: %1 bytes</translation>
    </message>
    <message>
        <source>суммарная длина передач превышает максимально допустимую</source>
        <translation>the total length of the programmes exceeds the maximum allowed</translation>
    </message>
    <message>
        <source>ошибка при создании заголовка передачи</source>
        <translation>error building the programme header</translation>
    </message>
    <message>
        <source>ошибка расчёта длины сегмента</source>
        <translation>segment length calculation error</translation>
    </message>
    <message>
        <source>Ошибка при создании группы сегментов EPG:
%1</source>
        <translation>Error building the EPG segment group:
%1</translation>
    </message>
    <message>
        <source>Недопустимый service_id %1</source>
        <translation>Invalid service_id %1</translation>
    </message>
    <message>
        <source>Список передач пуст</source>
        <translation>The programme list is empty</translation>
    </message>
    <message>
        <source>ошибка при вычислении абсолютного номера сегмента</source>
        <translation>error computing the absolute segment number</translation>
    </message>
    <message>
        <source>общее количество передач для одного канала (%1)
не может быть больше %2 c start_event_id=%3</source>
        <translation>the total number of programmes of one channel (%1)
cannot exceed %2 with start_event_id=%3</translation>
    </message>
    <message>
        <source>ошибка при создании списка заголовков передач</source>
        <translation>error building the list of programme headers</translation>
    </message>
    <message>
        <source>некорректный список заголовков передач</source>
        <translation>incorrect list of programme headers</translation>
    </message>
    <message>
        <source>суммарная длина передач одного канала не может
превышать %1 байт(а) для данного устройства</source>
        <translation>the total length of one channel's programmes cannot
exceed %1 bytes for this device</translation>
    </message>
    <message>
        <source>ошибка при архивировании</source>
        <translation>compression error</translation>
    </message>
    <message>
        <source>Ошибка при проверке списка сегментов EPG:
%1</source>
        <translation>Error checking the EPG segment list:
%1</translation>
    </message>
    <message>
        <source>список сегментов пуст</source>
        <translation>the segment list is empty</translation>
    </message>
    <message>
        <source>Ошибка %1 при проверке списка сегментов EPG</source>
        <translation>Error %1 checking the EPG segment list</translation>
    </message>
    <message>
        <source>ошибка поиска present/following</source>
        <translation>present/following lookup error</translation>
    </message>
    <message>
        <source>идентификаторы передач не совпадают</source>
        <translation>programme identifiers do not match</translation>
    </message>
    <message>
        <source>критическая ошибка %1</source>
        <translation>critical error %1</translation>
    </message>
    <message>
        <source>недопустимый формат сегмента EPG</source>
        <translation>invalid EPG segment format</translation>
    </message>
</context>
<context>
    <name>tepg_services_scan_result</name>
    <message>
        <source>Во входном потоке не обнаружено расписание EPG</source>
        <translation>In the input stream is not found schedule EPG</translation>
    </message>
    <message>
        <source>Не найдено ни одной передачи при анализе EPG</source>
        <translation>Not found any broadcast in the analysis of EPG</translation>
    </message>
</context>
<context>
    <name>tepg_src_table</name>
    <message>
        <source>Запрос на создание образа EPG пуст</source>
        <translation>The EPG image request is empty</translation>
    </message>
    <message>
        <source>Программа с внутренним идентификатором %1 не найдена</source>
        <translation>No programme with internal identifier %1</translation>
    </message>
    <message>
        <source>Программа в устройстве: "%1" (в файле - "%2")</source>
        <translation>Programme in the device: "%1" (in the file: "%2")</translation>
    </message>
    <message>
        <source>Нет передач в выбранном диапазоне дат %1</source>
        <translation>No programmes in the chosen date range %1</translation>
    </message>
    <message>
        <source>Список передач пуст</source>
        <translation>The programme list is empty</translation>
    </message>
    <message>
        <source>Недопустимый номер программы %1</source>
        <translation>Invalid programme number %1</translation>
    </message>
    <message>
        <source>Номер программы %1</source>
        <translation>Programme number %1</translation>
    </message>
    <message>
        <source>Обнаружено %1 передач (включая текущую) в выбранном диапазоне дат %2</source>
        <translation>%1 programmes (the current one included) found in the chosen date range %2</translation>
    </message>
    <message>
        <source>Обнаружено передач %1</source>
        <translation>Programmes found: %1</translation>
    </message>
    <message>
        <source>Ошибка при проверке размера сегмента (программа "%1")</source>
        <translation>Error checking the segment size (programme "%1")</translation>
    </message>
    <message>
        <source>Создано сегментов EPG %1</source>
        <translation>EPG segments built: %1</translation>
    </message>
    <message>
        <source>Размер сегментов программы %1 байт(а); в сжатом виде %2 байт(а)</source>
        <translation>Size of the programme's segments %1 bytes; compressed %2 bytes</translation>
    </message>
    <message>
        <source>Найдены передачи в диапазоне от %1 до %2 (по Гринвичу)</source>
        <translation>Programmes found from %1 to %2 (by GMT)</translation>
    </message>
    <message>
        <source>Первая передача - %1, начало %2</source>
        <translation>First programme: %1, start %2</translation>
    </message>
    <message>
        <source>Последняя передача - %1, начало %2</source>
        <translation>Last programme: %1, start %2</translation>
    </message>
    <message>
        <source>Минимальная продолжительность передачи %1 (%2)</source>
        <translation>Shortest programme duration %1 (%2)</translation>
    </message>
    <message>
        <source>Максимальная продолжительность передачи %1 (%2)</source>
        <translation>Longest programme duration %1 (%2)</translation>
    </message>
    <message>
        <source>Максимальный суммарный размер передачи %1 байт(а) (%2)</source>
        <translation>Largest total programme size %1 bytes (%2)</translation>
    </message>
    <message>
        <source>Данное устройство поддерживает не более %1 каналов EPG</source>
        <translation>This device supports at most %1 EPG channels</translation>
    </message>
    <message>
        <source>Размер несжатых данных EPG ( %1 байт(а))
не может превышать %2 байт для данного устройства.</source>
        <translation>The uncompressed EPG data ( %1 bytes)
cannot exceed %2 bytes for this device.</translation>
    </message>
    <message>
        <source>Полный размер EPG ( %1 байт(а))
не может превышать %2 байт для данного устройства.</source>
        <translation>The full EPG size ( %1 bytes)
cannot exceed %2 bytes for this device.</translation>
    </message>
    <message>
        <source>Отчёт о создании EPG:</source>
        <translation>EPG build report:</translation>
    </message>
    <message>
        <source>Обнаружено %1 передач в %2 программах</source>
        <translation>%1 programmes found in %2 channels</translation>
    </message>
    <message>
        <source>Создано %1 сегментов(а) EPG</source>
        <translation>%1 EPG segments built</translation>
    </message>
    <message>
        <source>Cуммарный размер сегментов %1 байт(а); в сжатом виде %2 байт(а)</source>
        <translation>Total size of the segments %1 bytes; compressed %2 bytes</translation>
    </message>
    <message>
        <source>Полный размер EPG %1 байт(а)</source>
        <translation>Full EPG size %1 bytes</translation>
    </message>
    <message>
        <source>Cредний размер передачи %1 байт(а); в сжатом виде %2 байт(а)</source>
        <translation>Average programme size %1 bytes; compressed %2 bytes</translation>
    </message>
    <message>
        <source>Ошибка %1 при проверке EPG-образа</source>
        <translation>Error %1 checking the EPG image</translation>
    </message>
    <message>
        <source>передача проигнорирована</source>
        <translation>programme ignored</translation>
    </message>
    <message>
        <source>не удалось вычислить продолжительность передачи</source>
        <translation>the programme duration could not be computed</translation>
    </message>
    <message>
        <source>канал "%1" не содержит ни одной корректной программы</source>
        <translation>channel "%1" holds no correct programme</translation>
    </message>
    <message>
        <source>EPG не содержит ни одной корректной передачи</source>
        <translation>The EPG holds no correct programme</translation>
    </message>
    <message>
        <source>канал с с идентификатором %1 не найден</source>
        <translation>no channel with identifier %1</translation>
    </message>
</context>
<context>
    <name>tfec_edit</name>
    <message>
        <source>не определён</source>
        <translation>not defined</translation>
    </message>
    <message>
        <source>отключён</source>
        <translation>off</translation>
    </message>
    <message>
        <source>Недопустимый FEC.
Выберите FEC.</source>
        <translation>Invalid FEC.
Choose the FEC.</translation>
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
<context>
    <name>tfull_create_epg_report</name>
    <message>
        <source>Предупреждение: %1</source>
        <translation>Warning: %1</translation>
    </message>
</context>
<context>
    <name>tguard_interval_edit</name>
    <message>
        <source>Недопустимый относительный защитный интервал.
Выберите относительный защитный интервал.</source>
        <translation>Invalid guard interval.
Choose the guard interval.</translation>
    </message>
    <message>
        <source>Относительный защитный интервал</source>
        <translation>Guard interval</translation>
    </message>
    <message>
        <source>Относительный защитный интервал: %1</source>
        <translation>Guard interval: %1</translation>
    </message>
</context>
<context>
    <name>thierarchy_information_edit</name>
    <message>
        <source>Недопустимый режим иерархической модуляции.
Выберите режим иерархической модуляции.</source>
        <translation>Invalid hierarchy mode.
Choose the hierarchy mode.</translation>
    </message>
    <message>
        <source>Режим иерархической модуляции</source>
        <translation>Hierarchy mode</translation>
    </message>
    <message>
        <source>Режим иерархической модуляции: %1</source>
        <translation>Hierarchy mode: %1</translation>
    </message>
</context>
<context>
    <name>tip_edit</name>
    <message>
        <source>Недопустимый IP-адрес: "%1"</source>
        <translation>Invalid IP address: "%1"</translation>
    </message>
    <message>
        <source>Недопустимая маска подсети: "%1"</source>
        <translation>Invalid subnet mask: "%1"</translation>
    </message>
</context>
<context>
    <name>tiso_3166</name>
    <message>
        <source>Неизвестная</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>Выбор страны из списка</source>
        <translation>Choose the country from the list</translation>
    </message>
    <message>
        <source>Введите 3 латинских символа без пробелов в верхнем регистре
или выберите страну из списка</source>
        <translation>Enter 3 upper-case Latin letters without blanks
or choose the country from the list</translation>
    </message>
</context>
<context>
    <name>tiso_3166_dlg</name>
    <message>
        <source>Выбор страны</source>
        <translation>Choose a country</translation>
    </message>
    <message>
        <source>Выберите страну</source>
        <translation>Choose a country</translation>
    </message>
</context>
<context>
    <name>tiso_3166_edit</name>
    <message>
        <source>Код содержит символы в нижнем регистре</source>
        <translation>The code contains lower-case letters</translation>
    </message>
</context>
<context>
    <name>tiso_3166_model</name>
    <message>
        <source>Название страны</source>
        <translation>Country name</translation>
    </message>
</context>
<context>
    <name>tiso_639</name>
    <message>
        <source>Неизвестный</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>Выбор языка из списка</source>
        <translation>Choose the language from the list</translation>
    </message>
    <message>
        <source>Введите 3 латинских символа без пробелов в нижнем регистре
или выберите язык из списка</source>
        <translation>Enter 3 lower-case Latin letters without blanks
or choose the language from the list</translation>
    </message>
    <message>
        <source>Код</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Название языка (группы языков)</source>
        <translation>Language (language group) name</translation>
    </message>
</context>
<context>
    <name>tiso_639_2_dlg</name>
    <message>
        <source>Выбор языка</source>
        <translation>Choose a language</translation>
    </message>
    <message>
        <source>Выберите язык</source>
        <translation>Choose a language</translation>
    </message>
</context>
<context>
    <name>tiso_639_2_edit</name>
    <message>
        <source>Код содержит символы в верхнем регистре</source>
        <translation>The code contains upper-case letters</translation>
    </message>
</context>
<context>
    <name>tiso_639_2_model</name>
    <message>
        <source>Название языка (группы языков)</source>
        <translation>Language (language group) name</translation>
    </message>
</context>
<context>
    <name>tiso_table_model</name>
    <message>
        <source>Код</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>по-английски</source>
        <translation>in English</translation>
    </message>
</context>
<context>
    <name>tlongitude_edit</name>
    <message>
        <source>Выбор долготы к востоку или западу от Гринвича.
В.Д. - восточная долгота; З.Д. - западная</source>
        <translation>Longitude east or west of Greenwich.
E - east longitude; W - west</translation>
    </message>
    <message>
        <source> %1 В.Д. </source>
        <translation> %1 E </translation>
    </message>
    <message>
        <source> %1 З.Д. </source>
        <translation> %1 W </translation>
    </message>
    <message>
        <source>Недопустимая долгота %1
Введите число в диапазоне от %2 до %3</source>
        <translation>Invalid longitude %1
Enter a number from %2 to %3</translation>
    </message>
</context>
<context>
    <name>tmac_edit</name>
    <message>
        <source>Недопустимый mac-адрес: "%1"</source>
        <translation>Invalid MAC address: "%1"</translation>
    </message>
</context>
<context>
    <name>tmuxer</name>
    <message>
        <source>Список программ не был загружен в устройство</source>
        <translation>The programme list was not loaded into the device</translation>
    </message>
    <message>
        <source>Ошибка при распаковке списка программ</source>
        <translation>Error unpacking the programme list</translation>
    </message>
    <message>
        <source>Опрос устройства</source>
        <translation>Polling the device</translation>
    </message>
    <message>
        <source>Загрузка настроек мультиплексора</source>
        <translation>Uploading the multiplexer settings</translation>
    </message>
    <message>
        <source>Чтение списка программ</source>
        <translation>Reading the programme list</translation>
    </message>
    <message>
        <source>Загрузка списка программ</source>
        <translation>Uploading the programme list</translation>
    </message>
</context>
<context>
    <name>tmuxer_programme_files</name>
    <message>
        <source>Списки программ (*.mpr);;Все файлы (*.*)</source>
        <translation>Programme lists (*.mpr);;All files (*.*)</translation>
    </message>
    <message>
        <source>Ни одной программы не обнаружено.
Сохранить пустой список?</source>
        <translation>No programme found.
Save an empty list?</translation>
    </message>
    <message>
        <source>Список содержит только сканированные программы.
Всё равно продолжить?</source>
        <translation>The list contains only scanned programmes.
Continue anyway?</translation>
    </message>
    <message>
        <source>Список содержит сканированные программы.
Сохранить их в файле наряду со сформированным потоком?</source>
        <translation>The list contains scanned programmes.
Save them in the file along with the formed stream?</translation>
    </message>
    <message>
        <source>Сохранить список программ как</source>
        <translation>Save the programme list as</translation>
    </message>
    <message>
        <source>Открыть список программ</source>
        <translation>Open the programme list</translation>
    </message>
    <message>
        <source>Файл %1 не является списком программ.</source>
        <translation>File %1 is not a programme list.</translation>
    </message>
    <message>
        <source>Файл %1 содержит только сканированные программы</source>
        <translation>File %1 contains only scanned programmes</translation>
    </message>
    <message>
        <source>Файл %1 пуст</source>
        <translation>File %1 is empty</translation>
    </message>
</context>
<context>
    <name>tmuxer_services_page</name>
    <message>
        <source>Список программ</source>
        <translation>Programme list</translation>
    </message>
    <message>
        <source>Превышен максимальный размер списка программ (%1/%2) байт</source>
        <translation>The programme list exceeds its maximum size (%1/%2) bytes</translation>
    </message>
</context>
<context>
    <name>tmuxer_services_page_impl</name>
    <message>
        <source>Сканирование</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>Сканировать программы</source>
        <translation>Scan programmes</translation>
    </message>
    <message>
        <source>Сканировать EPG</source>
        <translation>Scan EPG</translation>
    </message>
    <message>
        <source>Сканировать программы всех входов</source>
        <translation>Scan the programmes of all inputs</translation>
    </message>
    <message>
        <source>Сканировать EPG всех входов</source>
        <translation>Scan the EPG of all inputs</translation>
    </message>
    <message>
        <source>Сканировать программы входа %1</source>
        <translation>Scan the programmes of input %1</translation>
    </message>
    <message>
        <source>Сканировать EPG входа %1</source>
        <translation>Scan the EPG of input %1</translation>
    </message>
    <message>
        <source>Измерение битрейтов</source>
        <translation>Bitrate measurement</translation>
    </message>
    <message>
        <source>Переназначение PID-ов / номеров программ</source>
        <translation>Remap PIDs / programme numbers</translation>
    </message>
    <message>
        <source>Сортировать список программ</source>
        <translation>Sort the programme list</translation>
    </message>
    <message>
        <source>Сканировать входное EPG программ
выходного потока</source>
        <translation>Scan the input EPG of the
output stream's programmes</translation>
    </message>
    <message>
        <source>Открыть список программ</source>
        <translation>Open the programme list</translation>
    </message>
    <message>
        <source>Сохранить список программ</source>
        <translation>Save programme list</translation>
    </message>
    <message>
        <source>Опрос устройства</source>
        <translation>Polling the device</translation>
    </message>
</context>
<context>
    <name>tmuxer_settings_page_impl</name>
    <message>
        <source>188 байт</source>
        <translation>188 bytes</translation>
    </message>
    <message>
        <source>188 байт, пакетный</source>
        <translation>188 bytes, burst</translation>
    </message>
    <message>
        <source>204 байта</source>
        <translation>204 bytes</translation>
    </message>
    <message>
        <source>204 байта, пакетный</source>
        <translation>204 bytes, burst</translation>
    </message>
    <message>
        <source>Настройка выхода</source>
        <translation>Output setup</translation>
    </message>
    <message>
        <source>Режим выхода</source>
        <translation>Output mode</translation>
    </message>
    <message>
        <source>Битрейт, бит/с</source>
        <translation>Bitrate, bit/s</translation>
    </message>
    <message>
        <source>Дата и время</source>
        <translation>Date and time</translation>
    </message>
    <message>
        <source>Установка даты и времени</source>
        <translation>Setting the date and time</translation>
    </message>
    <message>
        <source>Внедрять таблицы в поток</source>
        <translation>Insert tables into the stream</translation>
    </message>
    <message>
        <source>%1 с периодом, ms (%2-%3)</source>
        <translation>%1 with period, ms (%2-%3)</translation>
    </message>
    <message>
        <source>Выберите режим выхода</source>
        <translation>Select the output mode</translation>
    </message>
    <message>
        <source>Недопустимый битрейт %1 для данного режима входа.
Введите число в диапазоне от %2 до %3</source>
        <translation>Invalid bitrate %1 for this input mode.
Enter a number from %2 to %3</translation>
    </message>
    <message>
        <source>Опрос устройства</source>
        <translation>Polling the device</translation>
    </message>
    <message>
        <source>Общие настройки</source>
        <translation>General settings</translation>
    </message>
</context>
<context>
    <name>tmuxer_threads</name>
    <message>
        <source>Загрузка списка программ</source>
        <translation>Uploading the programme list</translation>
    </message>
    <message>
        <source>Чтение списка программ</source>
        <translation>Reading the programme list</translation>
    </message>
    <message>
        <source>Изменение настроек</source>
        <translation>Changing the settings</translation>
    </message>
    <message>
        <source>Чтение настроек</source>
        <translation>Reading the settings</translation>
    </message>
    <message>
        <source>Не удалось прочитать настройки мультиплексора</source>
        <translation>Could not read the multiplexer settings</translation>
    </message>
</context>
<context>
    <name>tone_pid_out</name>
    <message>
        <source>PID ECM %1 программы %2</source>
        <translation>ECM PID %1 of programme %2</translation>
    </message>
    <message>
        <source>PID EMM %1</source>
        <translation>EMM PID %1</translation>
    </message>
    <message>
        <source>PID ECM %1</source>
        <translation>ECM PID %1</translation>
    </message>
    <message>
        <source>PID элементарного потока %1 в программе %2</source>
        <translation>elementary stream PID %1 in programme %2</translation>
    </message>
    <message>
        <source>unmapped-PID %1</source>
        <translation>unmapped PID %1</translation>
    </message>
    <message>
        <source>PID PCR %1 в программе %2</source>
        <translation>PCR PID %1 in programme %2</translation>
    </message>
    <message>
        <source>PID PMT %1 в программе %2</source>
        <translation>PMT PID %1 in programme %2</translation>
    </message>
    <message>
        <source>PID %1</source>
        <translation>PID %1</translation>
    </message>
    <message>
        <source>Неизвестно</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>ECM программы %1</source>
        <translation>ECM of programme %1</translation>
    </message>
    <message>
        <source>Поток программы %1</source>
        <translation>Stream of programme %1</translation>
    </message>
    <message>
        <source>PCR программы %1</source>
        <translation>PCR of programme %1</translation>
    </message>
    <message>
        <source>PMT программы %1</source>
        <translation>PMT of programme %1</translation>
    </message>
    <message>
        <source>Недопустимый выходной %1.
Допустимые значения для PID-ов - диапазон [%2..%3].
%4</source>
        <translation>Invalid output %1.
PIDs must lie in the range [%2..%3].
%4</translation>
    </message>
</context>
<context>
    <name>tout_pid_info</name>
    <message>
        <source>Неизвестно</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>вход</source>
        <translation>input</translation>
    </message>
    <message>
        <source>входной PID</source>
        <translation>input PID</translation>
    </message>
    <message>
        <source>элементарный поток</source>
        <translation>elementary stream</translation>
    </message>
</context>
<context>
    <name>tpolarization_box</name>
    <message>
        <source>Линейная горизонтальная</source>
        <translation>Linear horizontal</translation>
    </message>
    <message>
        <source>Линейная вертикальная</source>
        <translation>Linear vertical</translation>
    </message>
    <message>
        <source>Круговая левая</source>
        <translation>Circular left</translation>
    </message>
    <message>
        <source>Круговая правая</source>
        <translation>Circular right</translation>
    </message>
    <message>
        <source>Выберите поляризацию</source>
        <translation>Choose the polarization</translation>
    </message>
    <message>
        <source>Поляризация</source>
        <translation>Polarization</translation>
    </message>
</context>
<context>
    <name>tree_file</name>
    <message>
        <source>Файл %1 не записан: вложенность узлов превышает %2 уровней</source>
        <translation>File %1 was not written: nodes are nested deeper than %2 levels</translation>
    </message>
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
    <message>
        <source>Файл %1 прочитан, но значение длиннее 4096 байт было обрезано</source>
        <translation>File %1 was read, but a value longer than 4096 bytes was cut</translation>
    </message>
    <message>
        <source>Файл %1 прочитан, но записей с именами, которые нельзя сохранить, пропущено: %2</source>
        <translation>File %1 was read, but entries whose names cannot be saved were skipped: %2</translation>
    </message>
</context>
<context>
    <name>trunning_status_box</name>
    <message>
        <source>Выберите статус программы</source>
        <translation>Choose the running status</translation>
    </message>
    <message>
        <source>Статус программы</source>
        <translation>Running status</translation>
    </message>
</context>
<context>
    <name>tsdt_service_params_dlg</name>
    <message>
        <source>Присутствует расписание EPG для программы</source>
        <translation>An EPG schedule is present for the programme</translation>
    </message>
    <message>
        <source>Присутствует present/following информация EPG для программы</source>
        <translation>EPG present/following information is present for the programme</translation>
    </message>
    <message>
        <source>В программе есть кодированные потоки</source>
        <translation>The programme has scrambled streams</translation>
    </message>
    <message>
        <source>Редактирование SDT-параметорв программы</source>
        <translation>Edit the programme's SDT parameters</translation>
    </message>
    <message>
        <source>Просмотр SDT-параметров программы</source>
        <translation>View the programme's SDT parameters</translation>
    </message>
</context>
<context>
    <name>tsputnik_frequency_edit</name>
    <message>
        <source>Недопустимая частота транспондера %1.
Введите число в диапазоне %2 от до %3.</source>
        <translation>Invalid transponder frequency %1.
Enter a number from %2 to %3.</translation>
    </message>
    <message>
        <source>Частота транспондера, ГГц</source>
        <translation>Transponder frequency, GHz</translation>
    </message>
</context>
<context>
    <name>tsputnik_modulation_system_box</name>
    <message>
        <source>Выберите вид модуляции</source>
        <translation>Choose the modulation system</translation>
    </message>
    <message>
        <source>Вид модуляции</source>
        <translation>Modulation system</translation>
    </message>
</context>
<context>
    <name>tsputnik_modulation_type_box</name>
    <message>
        <source>Выберите тип модуляции</source>
        <translation>Choose the modulation type</translation>
    </message>
    <message>
        <source>Тип модуляции</source>
        <translation>Modulation type</translation>
    </message>
</context>
<context>
    <name>tsymbolrate_edit</name>
    <message>
        <source>Недопустимая символьная скорость %1.
Введите число в диапазоне от %2 до %3</source>
        <translation>Invalid symbol rate %1.
Enter a number from %2 to %3</translation>
    </message>
    <message>
        <source>Символьная скорость, Мсимв/сек</source>
        <translation>Symbol rate, Msym/s</translation>
    </message>
    <message>
        <source>Определяется с точностью до 4-x знаков после запятой (сотни символов/сек), например: %1</source>
        <translation>Given to 4 decimal places (hundreds of symbols/s), for example: %1</translation>
    </message>
    <message>
        <source>Символьная скорость: %1 Мсимв/сек</source>
        <translation>Symbol rate: %1 Msym/s</translation>
    </message>
</context>
<context>
    <name>ttime_offset_edit</name>
    <message>
        <source>Недопустимое время %1.
Введите время в формате чч:мм в диапазоне от %2 до %3.</source>
        <translation>Invalid time %1.
Enter a time as hh:mm from %2 to %3.</translation>
    </message>
</context>
<context>
    <name>ttransmission_mode_edit</name>
    <message>
        <source>Недопустимый режим OFDM.
Выберите режим OFDM.</source>
        <translation>Invalid OFDM mode.
Choose the OFDM mode.</translation>
    </message>
    <message>
        <source>Режим OFDM</source>
        <translation>OFDM mode</translation>
    </message>
    <message>
        <source>Режим OFDM: %1</source>
        <translation>OFDM mode: %1</translation>
    </message>
</context>
<context>
    <name>ttreewidget</name>
    <message>
        <source>Раскрыть всё</source>
        <translation>Expand all</translation>
    </message>
    <message>
        <source>Свернуть всё</source>
        <translation>Collapse all</translation>
    </message>
</context>
<context>
    <name>txcombobox_ex_impl</name>
    <message>
        <source>Выберите</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>Выберите пункт из списка</source>
        <translation>Choose an item from the list</translation>
    </message>
</context>
<context>
    <name>txdesc09</name>
    <message>
        <source>Длина данных, оределённых автором системы кодирования, не должна превышать 251 байт. Попробуйте уменьшить указанные поле.</source>
        <translation>The data defined by the CA system vendor must not exceed 251 bytes. Try shortening the field.</translation>
    </message>
    <message>
        <source>Содержит идентификатор системы кодирования (CA_ID), PID ECM &lt;nobr&gt;(если находится в PMT)&lt;/nobr&gt; или PID EMM &lt;nobr&gt;(если находится в CAT)&lt;/nobr&gt;, а также может содержать данные, определённые автором системы кодирования. Используется в PMT и CAT.</source>
        <translation>Holds the CA system identifier (CA_ID), the ECM PID &lt;nobr&gt;(in the PMT)&lt;/nobr&gt; or the EMM PID &lt;nobr&gt;(in the CAT)&lt;/nobr&gt;, and may hold data defined by the CA system vendor. Used in the PMT and the CAT.</translation>
    </message>
</context>
<context>
    <name>txdesc0A</name>
    <message>
        <source>Язык</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Применяется для определения языка (языков) элементарных потоков или программ. Содержит идентификаторы языка (языков) согласно ISO639-2, а также специальные признаки элементарных потоков (программ).&lt;br&gt;Используется в PMT.</source>
        <translation>Gives the language (languages) of elementary streams or programmes. Holds the language identifiers of ISO 639-2 and the special attributes of the elementary streams (programmes).&lt;br&gt;Used in the PMT.</translation>
    </message>
</context>
<context>
    <name>txdesc0A_audiotype_edit</name>
    <message>
        <source>Специальные признаки</source>
        <translation>Special attributes</translation>
    </message>
    <message>
        <source>Не заданы (undefined)</source>
        <translation>Not given (undefined)</translation>
    </message>
    <message>
        <source>Языковой контент отсутствует (clean effects)</source>
        <translation>No language content (clean effects)</translation>
    </message>
    <message>
        <source>Для людей с ослабленным слухом (hearing impaired)</source>
        <translation>For the hearing impaired (hearing impaired)</translation>
    </message>
    <message>
        <source>Для людей с ослабленным зрением (visual impaired commentary)</source>
        <translation>For the visually impaired (visual impaired commentary)</translation>
    </message>
    <message>
        <source>Зарезервировано (reserved)</source>
        <translation>Reserved (reserved)</translation>
    </message>
    <message>
        <source>Недопустимое значение специального признака</source>
        <translation>Invalid special attribute value</translation>
    </message>
    <message>
        <source>Специальные признаки элементарного потока (программы)</source>
        <translation>Special attributes of the elementary stream (programme)</translation>
    </message>
</context>
<context>
    <name>txdesc40</name>
    <message>
        <source>Название сети не задано</source>
        <translation>No network name given</translation>
    </message>
    <message>
        <source>&lt;nobr&gt;Задаёт название сети вещания.&lt;/nobr&gt;&lt;br&gt;&lt;nobr&gt;Используется в NIT в цикле глобальных дескрипторов таблицы.&lt;/nobr&gt;</source>
        <translation>&lt;nobr&gt;Gives the name of the broadcast network.&lt;/nobr&gt;&lt;br&gt;&lt;nobr&gt;Used in the NIT, in the table's loop of global descriptors.&lt;/nobr&gt;</translation>
    </message>
    <message>
        <source>Название сети</source>
        <translation>Network name</translation>
    </message>
    <message>
        <source>Длина названия сети в DVB-кодировке не должна превышать 255 байт.</source>
        <translation>The network name must not exceed 255 bytes in DVB coding.</translation>
    </message>
    <message>
        <source>название сети</source>
        <translation>the network name</translation>
    </message>
</context>
<context>
    <name>txdesc43</name>
    <message>
        <source>Задаёт параметры транспондера (частоту, поляризацию и др.) при вещании через спутник.&lt;br&gt;Используется в NIT.</source>
        <translation>Gives the transponder parameters (frequency, polarization etc.) of satellite broadcasting.&lt;br&gt;Used in the NIT.</translation>
    </message>
</context>
<context>
    <name>txdesc43_subitem</name>
    <message>
        <source>Частота: %1 ГГц</source>
        <translation>Frequency: %1 GHz</translation>
    </message>
    <message>
        <source>Орбитальная позиция: %1%2 %3</source>
        <translation>Orbital position: %1%2 %3</translation>
    </message>
    <message>
        <source>В.Д.</source>
        <translation>E</translation>
    </message>
    <message>
        <source>З.Д.</source>
        <translation>W</translation>
    </message>
    <message>
        <source>линейная горизонтальная</source>
        <translation>linear horizontal</translation>
    </message>
    <message>
        <source>линейная вертикальная</source>
        <translation>linear vertical</translation>
    </message>
    <message>
        <source>круговая левая</source>
        <translation>circular left</translation>
    </message>
    <message>
        <source>круговая правая</source>
        <translation>circular right</translation>
    </message>
    <message>
        <source>Поляризация: %1</source>
        <translation>Polarization: %1</translation>
    </message>
    <message>
        <source>Вид модуляции: %1</source>
        <translation>Modulation system: %1</translation>
    </message>
    <message>
        <source>DVB-S2 roll-off фактор:</source>
        <translation>DVB-S2 roll-off factor:</translation>
    </message>
    <message>
        <source>Тип модуляции: %1</source>
        <translation>Modulation type: %1</translation>
    </message>
</context>
<context>
    <name>txdesc44</name>
    <message>
        <source>Задаёт параметры транспондера (частоту, тип модуляции и др.) при вещании по кабельной сети.&lt;br&gt;Используется в NIT.</source>
        <translation>Gives the transponder parameters (frequency, modulation type etc.) of a cable network.&lt;br&gt;Used in the NIT.</translation>
    </message>
</context>
<context>
    <name>txdesc48</name>
    <message>
        <source>Суммарная длина имени программы и названия провайдера
в dvb-кодировке не должна превышать 252 байта.
Попробуйте уменьшить указанные поля.</source>
        <translation>The service name and the provider name together
may not exceed 252 bytes in DVB coding.
Try shortening these fields.</translation>
    </message>
    <message>
        <source>Содержит тип программы (сервиса), название программы и провайдера.&lt;br&gt;Используется в SDT.</source>
        <translation>Holds the service type, the service name and the provider name.&lt;br&gt;Used in the SDT.</translation>
    </message>
    <message>
        <source>Дескриптор не содержит названия программы</source>
        <translation>The descriptor holds no service name</translation>
    </message>
</context>
<context>
    <name>txdesc58</name>
    <message>
        <source>Страна</source>
        <translation>Country</translation>
    </message>
    <message>
        <source>Идентификатор региона</source>
        <translation>Region identifier</translation>
    </message>
    <message>
        <source>Местное время до перевода часов</source>
        <translation>Local time before the change</translation>
    </message>
    <message>
        <source>Время перевода часов (по Гринвичу)</source>
        <translation>Time of change (UTC)</translation>
    </message>
    <message>
        <source>Местное время после перевода часов</source>
        <translation>Local time after the change</translation>
    </message>
    <message>
        <source>Применяется для определения часовых поясов.&lt;br&gt;Используется в TOT.</source>
        <translation>Gives the time zones.&lt;br&gt;Used in the TOT.</translation>
    </message>
</context>
<context>
    <name>txdesc58_element_editor</name>
    <message>
        <source>Добавление элемента в дескриптор</source>
        <translation>Add an element to the descriptor</translation>
    </message>
    <message>
        <source>Редактирование элемента дескриптора</source>
        <translation>Edit descriptor element</translation>
    </message>
</context>
<context>
    <name>txdesc58_element_table</name>
    <message>
        <source>Код
страны</source>
        <translation>Country
code</translation>
    </message>
    <message>
        <source>Идентификатор
региона</source>
        <translation>Region
ID</translation>
    </message>
    <message>
        <source>Местное время
до перевода часов</source>
        <translation>Local time
before the change</translation>
    </message>
    <message>
        <source>Время перевода часов
(по Гринвичу)</source>
        <translation>Time of change
(UTC)</translation>
    </message>
    <message>
        <source>Местное время
после перевода часов</source>
        <translation>Local time
after the change</translation>
    </message>
    <message>
        <source>Дескриптор должен содержать хотя бы один элемент.</source>
        <translation>The descriptor must hold at least one element.</translation>
    </message>
    <message>
        <source>Количество элементов дескриптора не должно превышать %1.</source>
        <translation>The descriptor must not hold more than %1 elements.</translation>
    </message>
</context>
<context>
    <name>txdesc58_element_widget</name>
    <message>
        <source>Код страны согласно ISO 3166</source>
        <translation>Country code (ISO 3166)</translation>
    </message>
    <message>
        <source>Идентификатор региона страны ( [%1..%2] )</source>
        <translation>Country region ID ( [%1..%2] )</translation>
    </message>
    <message>
        <source>Смена сезонного времени</source>
        <translation>Daylight saving change</translation>
    </message>
    <message>
        <source>К западу от Гринвича</source>
        <translation>West of Greenwich</translation>
    </message>
    <message>
        <source>К востоку от Гринвича</source>
        <translation>East of Greenwich</translation>
    </message>
    <message>
        <source>Расположение часового пояса</source>
        <translation>Time zone position</translation>
    </message>
    <message>
        <source>Местное время до перевода часов, чч:мм</source>
        <translation>Local time before the change, hh:mm</translation>
    </message>
    <message>
        <source>Время перевода часов (по Гринвичу)</source>
        <translation>Time of change (UTC)</translation>
    </message>
    <message>
        <source>Местное время после перевода часов, чч:мм</source>
        <translation>Local time after the change, hh:mm</translation>
    </message>
    <message>
        <source>Выберите знак смещения времени</source>
        <translation>Choose the sign of the time offset</translation>
    </message>
</context>
<context>
    <name>txdesc5A</name>
    <message>
        <source>Задаёт параметры транспондера (частоту, ширину спектра и др.) при наземном вещании.&lt;br&gt;Используется в NIT.</source>
        <translation>Gives the transponder parameters (frequency, bandwidth etc.) of terrestrial broadcasting.&lt;br&gt;Used in the NIT.</translation>
    </message>
    <message>
        <source>Приоритет потоков</source>
        <translation>Stream priority</translation>
    </message>
    <message>
        <source>Чередование временных интервалов</source>
        <translation>Time slicing</translation>
    </message>
    <message>
        <source>MPE-FEC</source>
        <translation>MPE-FEC</translation>
    </message>
</context>
<context>
    <name>txdesc5A_subitem</name>
    <message>
        <source>Приоритет: %1</source>
        <translation>Priority: %1</translation>
    </message>
    <message>
        <source>Временные интервалы: %1</source>
        <translation>Time slicing: %1</translation>
    </message>
    <message>
        <source>MPE-FEC: %1</source>
        <translation>MPE-FEC: %1</translation>
    </message>
    <message>
        <source>Другие частоты: %1</source>
        <translation>Other frequencies: %1</translation>
    </message>
</context>
<context>
    <name>txdesc5D</name>
    <message>
        <source>Разрешить сервис для стран</source>
        <translation>Allow the service in the countries</translation>
    </message>
    <message>
        <source>Запретить сервис для стран</source>
        <translation>Deny the service in the countries</translation>
    </message>
    <message>
        <source>Дескриптор не может содержать более %1 элементов</source>
        <translation>The descriptor cannot hold more than %1 elements</translation>
    </message>
    <message>
        <source>Применяется для разрешения/запрещения приёма сервиса (программы) для разных стран&lt;br&gt;Используется в SDT и BAT.</source>
        <translation>Allows or denies reception of the service (programme) in various countries&lt;br&gt;Used in the SDT and the BAT.</translation>
    </message>
    <message>
        <source>Не задано имя программы</source>
        <translation>No service name given</translation>
    </message>
    <message>
        <source>Суммарная длина названия программы и провайдера
не может превышать %1 байт в dvb-кодировке</source>
        <translation>The service name and the provider name together
cannot exceed %1 bytes in DVB coding</translation>
    </message>
    <message>
        <source>Дескриптор должен содержать хотя бы один элемент</source>
        <translation>The descriptor must hold at least one element</translation>
    </message>
    <message>
        <source>Суммарная длина элементов дескриптора не может превышать %1 байт.
Попробуйте удалить один из элементов.</source>
        <translation>The elements of the descriptor together cannot exceed %1 bytes.
Try removing one of the elements.</translation>
    </message>
    <message>
        <source>Язык</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Название программы</source>
        <translation>Programme name</translation>
    </message>
    <message>
        <source>Провайдер</source>
        <translation>Provider</translation>
    </message>
    <message>
        <source>Применяется для определения имени программы/провайдера на разных языках.&lt;br&gt;Используется в SDT.</source>
        <translation>Gives the service and provider names in various languages.&lt;br&gt;Used in the SDT.</translation>
    </message>
    <message>
        <source>Код
страны</source>
        <translation>Country
code</translation>
    </message>
    <message>
        <source>Название страны</source>
        <translation>Country name</translation>
    </message>
    <message>
        <source>Дескриптор должен содержать хотя бы один элемент.</source>
        <translation>The descriptor must hold at least one element.</translation>
    </message>
    <message>
        <source>Добавление страны</source>
        <translation>Add country</translation>
    </message>
    <message>
        <source>Изменение страны</source>
        <translation>Change country</translation>
    </message>
    <message>
        <source>Код страны согласно ISO 3166</source>
        <translation>Country code (ISO 3166)</translation>
    </message>
    <message>
        <source>Разрешить приём сервиса для данных стран</source>
        <translation>Allow reception of the service in these countries</translation>
    </message>
    <message>
        <source>Запретить приём сервиса для данных стран</source>
        <translation>Deny reception of the service in these countries</translation>
    </message>
    <message>
        <source>Страны, где приём сервиса разрешён</source>
        <translation>Countries where reception of the service is allowed</translation>
    </message>
    <message>
        <source>Страны, где приём сервиса запрещён</source>
        <translation>Countries where reception of the service is denied</translation>
    </message>
    <message>
        <source>Список стран</source>
        <translation>Countries</translation>
    </message>
    <message>
        <source>Выберите доступность сервиса для списка стран.</source>
        <translation>Choose whether the service is available in the listed countries.</translation>
    </message>
    <message>
        <source>Код
языка</source>
        <translation>Language
code</translation>
    </message>
    <message>
        <source>Код языка (группы языков) согласно ISO639-2
(три латинских символа в нижнем регистре)</source>
        <translation>Language (language group) code per ISO 639-2
(three lower-case Latin letters)</translation>
    </message>
    <message>
        <source>название программы</source>
        <translation>programme name</translation>
    </message>
    <message>
        <source>имя провайдера</source>
        <translation>provider name</translation>
    </message>
    <message>
        <source>Добавление элемента в дескриптор</source>
        <translation>Add an element to the descriptor</translation>
    </message>
    <message>
        <source>Редактирование элемента дескриптора</source>
        <translation>Edit descriptor element</translation>
    </message>
</context>
<context>
    <name>txdesc5F</name>
    <message>
        <source>Private Data Specifier descriptor</source>
        <translation>Private Data Specifier descriptor</translation>
    </message>
</context>
<context>
    <name>txdesc83</name>
    <message>
        <source>Позволяет выстроить каналы в списке каналов приёмника в том порядке, который задан оператором.&lt;br&gt;Используется в NIT.</source>
        <translation>Puts the channels in the receiver's channel list in the order the operator sets.&lt;br&gt;Used in the NIT.</translation>
    </message>
    <message>
        <source>Количество назначенных программ не может превышать %1</source>
        <translation>No more than %1 programmes can be assigned</translation>
    </message>
</context>
<context>
    <name>txdesc_type_widget</name>
    <message>
        <source>тип дескриптора</source>
        <translation>descriptor type</translation>
    </message>
</context>
<context>
    <name>txdig_format_box</name>
    <message>
        <source>систему счисления</source>
        <translation>the number base</translation>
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
        <source>Двоичный</source>
        <translation>Binary</translation>
    </message>
    <message>
        <source>Десятичное</source>
        <translation>Decimal</translation>
    </message>
    <message>
        <source>Шестнадцатиричное</source>
        <translation>Hexadecimal</translation>
    </message>
    <message>
        <source>Двоичное</source>
        <translation>Binary</translation>
    </message>
    <message>
        <source>Десятичная</source>
        <translation>Decimal</translation>
    </message>
    <message>
        <source>Шестнадцатиричная</source>
        <translation>Hexadecimal</translation>
    </message>
    <message>
        <source>Двоичная</source>
        <translation>Binary</translation>
    </message>
    <message>
        <source>Выберите</source>
        <translation>Choose</translation>
    </message>
</context>
<context>
    <name>txdvb_desc09_editor_widget</name>
    <message>
        <source>Идентификатор системы кодирования</source>
        <translation>CA system identifier</translation>
    </message>
    <message>
        <source>Ссылка на таблицу %1</source>
        <translation>Link to the %1 table</translation>
    </message>
    <message>
        <source>Номер входа для %1</source>
        <translation>Input for %1</translation>
    </message>
    <message>
        <source>Входной PID %1</source>
        <translation>Input %1 PID</translation>
    </message>
    <message>
        <source>Выходной PID %1</source>
        <translation>Output %1 PID</translation>
    </message>
    <message>
        <source>Данные, определённые автором системы кодирования</source>
        <translation>Data defined by the CA system vendor</translation>
    </message>
    <message>
        <source>Выберите номер входа для %1.</source>
        <translation>Choose the input for %1.</translation>
    </message>
</context>
<context>
    <name>txdvb_desc0A_editor_widget</name>
    <message>
        <source>Элементы дескриптора</source>
        <translation>Descriptor elements</translation>
    </message>
    <message>
        <source>Дескриптор должен содержать хотя бы один элемент.</source>
        <translation>The descriptor must hold at least one element.</translation>
    </message>
    <message>
        <source>Количество элементов дескриптора не должно превышать %1.</source>
        <translation>The descriptor must not hold more than %1 elements.</translation>
    </message>
</context>
<context>
    <name>txdvb_desc0A_elem_dlg</name>
    <message>
        <source>Добавление нового элемента</source>
        <translation>Add element</translation>
    </message>
    <message>
        <source>Редактирование элемента дескриптора</source>
        <translation>Edit descriptor element</translation>
    </message>
    <message>
        <source>Код языка (группы языков) согласно ISO639-2
(три латинских символа в нижнем регистре)</source>
        <translation>Language (language group) code per ISO 639-2
(three lower-case Latin letters)</translation>
    </message>
    <message>
        <source>Специальные признаки потока (программы) &lt;sup&gt;&lt;b&gt;1&lt;/b&gt;&lt;/sup&gt;</source>
        <translation>Special attributes of the stream (programme) &lt;sup&gt;&lt;b&gt;1&lt;/b&gt;&lt;/sup&gt;</translation>
    </message>
    <message>
        <source>Если специальных признаков нет, введите в данное поле 0 (undefined)</source>
        <translation>Without special attributes, enter 0 (undefined) here</translation>
    </message>
    <message>
        <source>Всё равно продолжить?</source>
        <translation>Continue anyway?</translation>
    </message>
</context>
<context>
    <name>txdvb_desc43_editor_widget</name>
    <message>
        <source>Орбитальная позиция спутника</source>
        <translation>Orbital position of the satellite</translation>
    </message>
    <message>
        <source>Определяется с точностью до 5 знаков после запятой (десятки килогерц), например: %1</source>
        <translation>Given to 5 decimal places (tens of kilohertz), for example: %1</translation>
    </message>
    <message>
        <source>Определяется с точностью до 1 знака после запятой (десятые доли градуса), например: %1</source>
        <translation>Given to 1 decimal place (tenths of a degree), for example: %1</translation>
    </message>
    <message>
        <source>Требуется только для DVB-S2</source>
        <translation>Needed for DVB-S2 only</translation>
    </message>
</context>
<context>
    <name>txdvb_desc44_editor_widget</name>
    <message>
        <source>Определяется с точностью до 4-x знаков после запятой (сотни герц), например: %1</source>
        <translation>Given to 4 decimal places (hundreds of hertz), for example: %1</translation>
    </message>
</context>
<context>
    <name>txdvb_desc48_editor_widget</name>
    <message>
        <source>Тип сервиса</source>
        <translation>Service type</translation>
    </message>
    <message>
        <source>Название программы</source>
        <translation>Programme name</translation>
    </message>
    <message>
        <source>Провайдер</source>
        <translation>Provider</translation>
    </message>
    <message>
        <source>Не задано имя программы</source>
        <translation>No service name given</translation>
    </message>
    <message>
        <source>название программы</source>
        <translation>programme name</translation>
    </message>
    <message>
        <source>название провайдера</source>
        <translation>provider name</translation>
    </message>
</context>
<context>
    <name>txdvb_desc58_editor</name>
    <message>
        <source>Элементы дескриптора</source>
        <translation>Descriptor elements</translation>
    </message>
</context>
<context>
    <name>txdvb_desc5A_editor_widget</name>
    <message>
        <source>Использование других частот</source>
        <translation>Other frequencies</translation>
    </message>
    <message>
        <source>Определяется с точностью до 5 знаков после запятой (десятки герц), например: %1</source>
        <translation>Given to 5 decimal places (tens of hertz), for example: %1</translation>
    </message>
    <message>
        <source>Выберите приоритет потоков</source>
        <translation>Choose the stream priority</translation>
    </message>
    <message>
        <source>Выберите чередование временных интервалов</source>
        <translation>Choose the time slicing</translation>
    </message>
    <message>
        <source>Выберите режим MPE-FEC</source>
        <translation>Choose the MPE-FEC mode</translation>
    </message>
    <message>
        <source>Выберите режим использования других частот</source>
        <translation>Choose whether other frequencies are used</translation>
    </message>
</context>
<context>
    <name>txdvb_desc5D_editor</name>
    <message>
        <source>Элементы дескриптора</source>
        <translation>Descriptor elements</translation>
    </message>
</context>
<context>
    <name>txdvb_desc5F_editor_widget</name>
    <message>
        <source>Другое значение</source>
        <translation>Other value</translation>
    </message>
    <message>
        <source>Недопустимое значение Private data specifier!</source>
        <translation>Invalid Private data specifier value!</translation>
    </message>
</context>
<context>
    <name>txdvb_desc83_editor_widget</name>
    <message>
        <source>Отображать существующие программы</source>
        <translation>Show existing programmes</translation>
    </message>
    <message>
        <source>Назначенные программы</source>
        <translation>Assigned programmes</translation>
    </message>
    <message>
        <source>Создать</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Добавить все</source>
        <translation>Add all</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Удалить все</source>
        <translation>Delete all</translation>
    </message>
    <message>
        <source>Выходной поток</source>
        <translation>Output stream</translation>
    </message>
    <message>
        <source>Вход</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>Существующие программы</source>
        <translation>Existing programmes</translation>
    </message>
    <message>
        <source>Рекомендуемые значения логических номеров [%1...%2]; допустимые значения [%3...%4].</source>
        <translation>Recommended logical numbers [%1...%2]; allowed values [%3...%4].</translation>
    </message>
    <message>
        <source>Признак видимости может не поддерживаться некоторым приёмным оборудованием. В таком случае рекомендуется оставить его включенным.</source>
        <translation>Some receivers may not support the visibility flag. In that case it is best left on.</translation>
    </message>
    <message>
        <source>Сформированный дескриптор не содержит данных.</source>
        <translation>The built descriptor contains no data.</translation>
    </message>
</context>
<context>
    <name>txdvb_desc_editor_widget</name>
    <message>
        <source>Всё равно продолжить?</source>
        <translation>Continue anyway?</translation>
    </message>
</context>
<context>
    <name>txdvb_element_list_editor</name>
    <message>
        <source>Добавить элемент</source>
        <translation>Add element</translation>
    </message>
    <message>
        <source>Редактировать элемент</source>
        <translation>Edit element</translation>
    </message>
    <message>
        <source>Удалить элемент</source>
        <translation>Delete element</translation>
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
<context>
    <name>txdvb_io_digformat_widget</name>
    <message>
        <source>Форматы представления данных</source>
        <translation>Data display formats</translation>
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
    <name>txdvb_item_program_base</name>
    <message>
        <source>Неизвестная программа</source>
        <translation>Unknown programme</translation>
    </message>
</context>
<context>
    <name>txdvb_item_sdt</name>
    <message>
        <source>Информация из SDT</source>
        <translation>Information from the SDT</translation>
    </message>
</context>
<context>
    <name>txdvb_item_src_stream</name>
    <message>
        <source>тип</source>
        <translation>type</translation>
    </message>
</context>
<context>
    <name>txdvb_tree_impl</name>
    <message>
        <source>Сканировать EPG данной программы</source>
        <translation>Scan the EPG of this programme</translation>
    </message>
    <message>
        <source>Сканировать EPG выбранных программ</source>
        <translation>Scan the EPG of the selected programmes</translation>
    </message>
    <message>
        <source>Входы</source>
        <translation>Inputs</translation>
    </message>
    <message>
        <source>Битрейты,
средн./макс.</source>
        <translation>Bitrates,
average/max.</translation>
    </message>
    <message>
        <source>_999.00/000.00 Mbps_</source>
        <translation>_999.00/000.00 Mbps_</translation>
    </message>
    <message>
        <source>Свойства дескриптора</source>
        <translation>Descriptor properties</translation>
    </message>
    <message>
        <source>Свойства</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>Сканировать программы</source>
        <translation>Scan programmes</translation>
    </message>
    <message>
        <source>Сканировать EPG входа</source>
        <translation>Scan the input's EPG</translation>
    </message>
    <message>
        <source>Сканировать EPG входых программ</source>
        <translation>Scan the EPG of the input's programmes</translation>
    </message>
    <message>
        <source>Список программ пуст. Необходимо выполнить
сканирование программ перед сканированием EPG.</source>
        <translation>The programme list is empty. Scan the programmes
before you scan the EPG.</translation>
    </message>
    <message>
        <source>Не выбрано ни одной программы</source>
        <translation>No programme is selected</translation>
    </message>
</context>
<context>
    <name>txdvbstring_edit</name>
    <message>
        <source>Выбор кодовой страницы DVB</source>
        <translation>DVB code page</translation>
    </message>
</context>
<context>
    <name>txhex_dec_combobox</name>
    <message>
        <source>(%1)</source>
        <translation>(%1)</translation>
    </message>
</context>
<context>
    <name>txlistwidget_ex_impl</name>
    <message>
        <source>Выберите</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>Выберите пункт из списка</source>
        <translation>Choose an item from the list</translation>
    </message>
</context>
<context>
    <name>txmltv_reader</name>
    <message>
        <source>название</source>
        <translation>the title</translation>
    </message>
    <message>
        <source>описание</source>
        <translation>the description</translation>
    </message>
    <message>
        <source>%1 передачи было преобразовано в dvb-unicode кодировку</source>
        <translation>%1 of the programme was converted to the dvb-unicode encoding</translation>
    </message>
    <message>
        <source>xml-файл не является файлом xmltv</source>
        <translation>xml-file is not a xmltv</translation>
    </message>
    <message>
        <source>Ошибка в строке %1: %2</source>
        <translation>Error in line %1: %2</translation>
    </message>
    <message>
        <source>пропущен обязательный атрибут %1 в теге %2</source>
        <translation>the required attribute %1 is missing in the tag %2</translation>
    </message>
    <message>
        <source>недопустимое (или пустое) значение "%1" атрибута %2</source>
        <translation>invalid (or empty) value "%1" of the attribute %2</translation>
    </message>
    <message>
        <source>пропущен обязательный дочерний тег %1 в теге %2</source>
        <translation>the required child tag %1 is missing in the tag %2</translation>
    </message>
    <message>
        <source>неизвестная ошибка при вычислении длительности программы (передачи) %1</source>
        <translation>unknown error while computing the duration of the programme %1</translation>
    </message>
    <message>
        <source>передача %1 имеет нулевую или отрицательную продолжительность</source>
        <translation>the programme %1 has a zero or negative duration</translation>
    </message>
    <message>
        <source>продолжительность передачи %1
превышает максимально допустимую (%2 ч. %3 мин. %4 сек)</source>
        <translation>the duration of the programme %1
exceeds the maximum allowed (%2 h %3 min %4 s)</translation>
    </message>
    <message>
        <source>недопустимая дата/время "%1". 
введите дату/время корректно, например:
20110907050000 +0200
20100322152000
(дата должна быть в диапазоне [%2..%3] по Гринвичу)</source>
        <translation>invalid date/time "%1". 
enter the date/time correctly, for example:
20110907050000 +0200
20100322152000
(the date must be within [%2..%3] UTC)</translation>
    </message>
    <message>
        <source>канал %1: текст тега %2 длиннее %3 символов и прочитан не полностью</source>
        <translation>channel %1: the text of the %2 tag is longer than %3 characters and was not read in full</translation>
    </message>
    <message>
        <source>текст тега %1 длиннее %2 символов и прочитан не полностью</source>
        <translation>the text of the %1 tag is longer than %2 characters and was not read in full</translation>
    </message>
</context>
<context>
    <name>txmltv_writer</name>
    <message>
        <source>Не задано имя файла</source>
        <translation>No file name given</translation>
    </message>
    <message>
        <source>Ошибка при открытии файла %1 в режиме записи</source>
        <translation>Error opening file %1 for writing</translation>
    </message>
    <message>
        <source>Ошибка при записи файла %1</source>
        <translation>Error writing file %1</translation>
    </message>
    <message>
        <source>Таблица EPG пуста</source>
        <translation>The EPG table is empty</translation>
    </message>
    <message>
        <source>не найден канал (внутренний идентификатор %1)</source>
        <translation>channel not found (internal id %1)</translation>
    </message>
    <message>
        <source>не задан идентификатор для канала с внутренним идентификатором %1</source>
        <translation>no id given for the channel with internal id %1</translation>
    </message>
    <message>
        <source>не задано имя для канала с внутренним идентификатором %1 (string_id="%2")</source>
        <translation>no name given for the channel with internal id %1 (string_id="%2")</translation>
    </message>
    <message>
        <source>нет выбранных каналов</source>
        <translation>no channels selected</translation>
    </message>
    <message>
        <source>Не найден канал с внутренним идентификатором %1</source>
        <translation>Channel with internal id %1 not found</translation>
    </message>
</context>
<context>
    <name>txmuxer_cat_properties_dlg</name>
    <message>
        <source>Свойства CAT</source>
        <translation>CAT properties</translation>
    </message>
    <message>
        <source>Версия CAT</source>
        <translation>CAT version</translation>
    </message>
    <message>
        <source>При загрузке версия CAT будет увеличена на единицу</source>
        <translation>On upload the CAT version is increased by one</translation>
    </message>
</context>
<context>
    <name>txmuxer_checks</name>
    <message>
        <source>Не удаётся создать таблицу</source>
        <translation>Cannot build the table</translation>
    </message>
    <message>
        <source>Ошибка целостности списка программ</source>
        <translation>Programme list integrity error</translation>
    </message>
    <message>
        <source>(тип %1, длина %2)</source>
        <translation>(type %1, length %2)</translation>
    </message>
    <message>
        <source>Неизвестный дескриптор</source>
        <translation>Unknown descriptor</translation>
    </message>
    <message>
        <source>Дескриптор %1 таблицы PMT программы %2</source>
        <translation>Descriptor %1 of the PMT of programme %2</translation>
    </message>
    <message>
        <source>Дескриптор %1 таблицы PMT элементарного потока программы %2</source>
        <translation>Descriptor %1 of the PMT elementary stream of programme %2</translation>
    </message>
    <message>
        <source>Дескриптор таблицы CAT %1</source>
        <translation>CAT descriptor %1</translation>
    </message>
    <message>
        <source>Дескриптор %1 таблицы NIT</source>
        <translation>Descriptor %1 of the NIT</translation>
    </message>
    <message>
        <source>Дескриптор %1 таблицы SDT программы %2</source>
        <translation>Descriptor %1 of the SDT of programme %2</translation>
    </message>
    <message>
        <source>недопустим в контексте %1</source>
        <translation>is not allowed in the %1 context</translation>
    </message>
    <message>
        <source>некорректен</source>
        <translation>is invalid</translation>
    </message>
    <message>
        <source>Суммарная длина дескрипторов TOT
не должна превышать %1 байт</source>
        <translation>The total length of the TOT descriptors
must not exceed %1 bytes</translation>
    </message>
    <message>
        <source>Превышен лимит PCR-PID-ов (%1/%2)</source>
        <translation>PCR PID limit exceeded (%1/%2)</translation>
    </message>
    <message>
        <source>Превышен лимит PID-ов для входа %1 (%2/%3)</source>
        <translation>PID limit exceeded for input %1 (%2/%3)</translation>
    </message>
    <message>
        <source>Не удаётся создать таблицы SI/PSI</source>
        <translation>Cannot build the SI/PSI tables</translation>
    </message>
</context>
<context>
    <name>txmuxer_nit_properties_dlg</name>
    <message>
        <source>Свойства NIT-actual</source>
        <translation>NIT-actual properties</translation>
    </message>
    <message>
        <source>Свойства NIT-other</source>
        <translation>NIT-other properties</translation>
    </message>
    <message>
        <source>Недопустимый network_id</source>
        <translation>Invalid network_id</translation>
    </message>
    <message>
        <source>Версия %1</source>
        <translation>%1 version</translation>
    </message>
    <message>
        <source>Идентификатор сети (network_id)</source>
        <translation>Network identifier (network_id)</translation>
    </message>
    <message>
        <source>При загрузке версия %1 будет увеличена на единицу</source>
        <translation>On upload the %1 version is increased by one</translation>
    </message>
</context>
<context>
    <name>txmuxer_nit_transponder_dlg</name>
    <message>
        <source>Добавление нового транспондера</source>
        <translation>Add a transponder</translation>
    </message>
    <message>
        <source>Редактирование параметров транспондера</source>
        <translation>Transponder parameters</translation>
    </message>
    <message>
        <source>Недопустимый transport_stream_id</source>
        <translation>Invalid transport_stream_id</translation>
    </message>
    <message>
        <source>Недопустимый original_network_id</source>
        <translation>Invalid original_network_id</translation>
    </message>
    <message>
        <source>Идентификатор транспортного потока (transport_stream_id)</source>
        <translation>Transport stream identifier (transport_stream_id)</translation>
    </message>
    <message>
        <source>Сетевой идентификатор потока (original_network_id)</source>
        <translation>Network identifier of the stream (original_network_id)</translation>
    </message>
</context>
<context>
    <name>txmuxer_remapping</name>
    <message>
        <source>Переназначено номеров программ %1</source>
        <translation>Programme numbers remapped: %1</translation>
    </message>
    <message>
        <source>Переназначено PID-ов %1</source>
        <translation>PIDs remapped: %1</translation>
    </message>
</context>
<context>
    <name>txmuxer_remapping_dlg</name>
    <message>
        <source>От</source>
        <translation>From</translation>
    </message>
    <message>
        <source>до</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Переназначение PID-ов и номеров программ</source>
        <translation>PID and programme number remapping</translation>
    </message>
    <message>
        <source>Переназначить PID-ы</source>
        <translation>Remap PIDs</translation>
    </message>
    <message>
        <source>Использовать хэш-функцию</source>
        <translation>Use a hash function</translation>
    </message>
    <message>
        <source>Использовать пул PID-ов по порядку</source>
        <translation>Use the PID pool in order</translation>
    </message>
    <message>
        <source>По возможности использовать исходные PID-ы</source>
        <translation>Keep the source PIDs where possible</translation>
    </message>
    <message>
        <source>Применить для новых/конфликтующих PID-ов</source>
        <translation>Apply to new/conflicting PIDs</translation>
    </message>
    <message>
        <source>Применить для всех PID-ов</source>
        <translation>Apply to all PIDs</translation>
    </message>
    <message>
        <source>Переназначить номера программ</source>
        <translation>Remap programme numbers</translation>
    </message>
    <message>
        <source>Использовать пул номеров по порядку</source>
        <translation>Use the number pool in order</translation>
    </message>
    <message>
        <source>По возможности использовать исходные номера</source>
        <translation>Keep the source numbers where possible</translation>
    </message>
    <message>
        <source>Применить для новых/конфликтующих номеров</source>
        <translation>Apply to new/conflicting numbers</translation>
    </message>
    <message>
        <source>Применить для всех номеров</source>
        <translation>Apply to all numbers</translation>
    </message>
    <message>
        <source>По умолчанию</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Использовать диапазон PID-ов</source>
        <translation>PID range</translation>
    </message>
    <message>
        <source>Использовать диапазон номеров программ</source>
        <translation>Programme number range</translation>
    </message>
    <message>
        <source>Выберите действие
(Установите галочку "Переназначить PID-ы" либо "Переназначить номера программ" либо обе)</source>
        <translation>Choose an action
(Check "Remap PIDs" or "Remap programme numbers" or both)</translation>
    </message>
    <message>
        <source>Недопустимый диапазон PID-ов</source>
        <translation>Invalid PID range</translation>
    </message>
    <message>
        <source>Недопустимый диапазон номеров программ</source>
        <translation>Invalid programme number range</translation>
    </message>
</context>
<context>
    <name>txmuxer_service_dlg_impl</name>
    <message>
        <source>Добавление новой программы</source>
        <translation>Add a programme</translation>
    </message>
    <message>
        <source>Свойства программы</source>
        <translation>Programme properties</translation>
    </message>
    <message>
        <source>Входные параметры</source>
        <translation>Input parameters</translation>
    </message>
    <message>
        <source>Выходные параметры</source>
        <translation>Output parameters</translation>
    </message>
    <message>
        <source>Номер входа</source>
        <translation>Input number</translation>
    </message>
    <message>
        <source>Тип сервиса</source>
        <translation>Service type</translation>
    </message>
    <message>
        <source>Новое название программы</source>
        <translation>New programme name</translation>
    </message>
    <message>
        <source>имя программы</source>
        <translation>programme name</translation>
    </message>
    <message>
        <source>навание провайдера</source>
        <translation>provider name</translation>
    </message>
    <message>
        <source>Имя программы</source>
        <translation>Programme name</translation>
    </message>
    <message>
        <source>Провайдер</source>
        <translation>Provider</translation>
    </message>
    <message>
        <source>Исходное название программы</source>
        <translation>Source programme name</translation>
    </message>
    <message>
        <source>Исходный номер программы</source>
        <translation>Source programme number</translation>
    </message>
    <message>
        <source>Номер программы</source>
        <translation>Programme number</translation>
    </message>
    <message>
        <source>Исходный PID PMT</source>
        <translation>Source PMT PID</translation>
    </message>
    <message>
        <source>PID PMT</source>
        <translation>PMT PID</translation>
    </message>
    <message>
        <source>Версия PMT</source>
        <translation>PMT version</translation>
    </message>
    <message>
        <source>PID PCR</source>
        <translation>PCR PID</translation>
    </message>
    <message>
        <source>Исходный PID PCR</source>
        <translation>Source PCR PID</translation>
    </message>
    <message>
        <source>Присутствует расписание EPG для программы</source>
        <translation>An EPG schedule is present for the programme</translation>
    </message>
    <message>
        <source>Присутствует present/following информация EPG для программы</source>
        <translation>EPG present/following information is present for the programme</translation>
    </message>
    <message>
        <source>В программе есть кодированные потоки</source>
        <translation>The programme has scrambled streams</translation>
    </message>
    <message>
        <source>Используется как номер входа для PCR и номер входа по умолчанию для элементарных потоков программы</source>
        <translation>Used as the input of the PCR and as the default input of the programme's elementary streams</translation>
    </message>
    <message>
        <source>Данные параметры носят справочный характер и не влияют на выходной поток</source>
        <translation>These parameters are for reference only and do not affect the output stream</translation>
    </message>
    <message>
        <source>При загрузке версия PMT будет увеличена на единицу</source>
        <translation>On upload the PMT version is increased by one</translation>
    </message>
    <message>
        <source>Выберите номер входа</source>
        <translation>Choose the input number</translation>
    </message>
</context>
<context>
    <name>txmuxer_service_rename_dlg</name>
    <message>
        <source>Переименование программы</source>
        <translation>Rename the programme</translation>
    </message>
    <message>
        <source>название программы</source>
        <translation>programme name</translation>
    </message>
    <message>
        <source>название провайдера</source>
        <translation>provider name</translation>
    </message>
    <message>
        <source>Название программы</source>
        <translation>Programme name</translation>
    </message>
    <message>
        <source>Провайдер</source>
        <translation>Provider</translation>
    </message>
</context>
<context>
    <name>txmuxer_stream_dlg_impl</name>
    <message>
        <source>Добавление нового потока</source>
        <translation>Add a stream</translation>
    </message>
    <message>
        <source>Свойства элементарного потока</source>
        <translation>Elementary stream properties</translation>
    </message>
    <message>
        <source>Номер входа</source>
        <translation>Input number</translation>
    </message>
    <message>
        <source>Тип потока</source>
        <translation>Stream type</translation>
    </message>
    <message>
        <source>Входной PID</source>
        <translation>Input PID</translation>
    </message>
    <message>
        <source>Выходной PID</source>
        <translation>Output PID</translation>
    </message>
    <message>
        <source>Выберите номер входа</source>
        <translation>Choose the input number</translation>
    </message>
</context>
<context>
    <name>txmuxer_summary_out_dlg</name>
    <message>
        <source>Свойства выходного потока</source>
        <translation>Output stream properties</translation>
    </message>
</context>
<context>
    <name>txmuxer_summary_out_dlg_impl</name>
    <message>
        <source>Недопустимый transport_stream_id</source>
        <translation>Invalid transport_stream_id</translation>
    </message>
    <message>
        <source>Недопустимый original_network_id</source>
        <translation>Invalid original_network_id</translation>
    </message>
    <message>
        <source>Идентификатор транспортного потока (transport_stream_id)</source>
        <translation>Transport stream identifier (transport_stream_id)</translation>
    </message>
    <message>
        <source>Сетевой идентификатор потока (original_network_id)</source>
        <translation>Network identifier of the stream (original_network_id)</translation>
    </message>
    <message>
        <source>Версии таблиц</source>
        <translation>Table versions</translation>
    </message>
    <message>
        <source>Версия %1</source>
        <translation>%1 version</translation>
    </message>
    <message>
        <source>При загрузке версии таблиц будут увеличены на единицу</source>
        <translation>On upload the table versions are increased by one</translation>
    </message>
</context>
<context>
    <name>txmuxer_tree_impl</name>
    <message>
        <source>Свойства</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>Добавить дескриптор</source>
        <translation>Add a descriptor</translation>
    </message>
    <message>
        <source>Удалить всё</source>
        <translation>Delete all</translation>
    </message>
    <message>
        <source>Удалить выбранные программы</source>
        <translation>Delete the selected programmes</translation>
    </message>
    <message>
        <source>Добавить программу</source>
        <translation>Add a programme</translation>
    </message>
    <message>
        <source>Переименовать</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Удалить программу</source>
        <translation>Delete the programme</translation>
    </message>
    <message>
        <source>Добавить элементарный поток</source>
        <translation>Add an elementary stream</translation>
    </message>
    <message>
        <source>Удалить элементарный поток</source>
        <translation>Delete the elementary stream</translation>
    </message>
    <message>
        <source>Добавить PMT дескриптор программы</source>
        <translation>Add a programme PMT descriptor</translation>
    </message>
    <message>
        <source>Добавить PMT дескриптор потока</source>
        <translation>Add a stream PMT descriptor</translation>
    </message>
    <message>
        <source>Добавить дескриптор в таблицу CAT</source>
        <translation>Add a descriptor to the CAT</translation>
    </message>
    <message>
        <source>Добавить SDT дескриптор программы</source>
        <translation>Add a programme SDT descriptor</translation>
    </message>
    <message>
        <source>Добавить дескриптор в таблицу TOT</source>
        <translation>Add a descriptor to the TOT</translation>
    </message>
    <message>
        <source>Свойства дескриптора</source>
        <translation>Descriptor properties</translation>
    </message>
    <message>
        <source>Удалить дескриптор</source>
        <translation>Delete the descriptor</translation>
    </message>
    <message>
        <source>Удалить выделенные unmapped-PID</source>
        <translation>Delete the selected unmapped PIDs</translation>
    </message>
    <message>
        <source>Добавить unmapped-PID</source>
        <translation>Add an unmapped PID</translation>
    </message>
    <message>
        <source>Удалить unmapped-PID</source>
        <translation>Delete the unmapped PID</translation>
    </message>
    <message>
        <source>Добавить транспондер</source>
        <translation>Add a transponder</translation>
    </message>
    <message>
        <source>Свойства транспондера</source>
        <translation>Transponder properties</translation>
    </message>
    <message>
        <source>Удалить транспондер</source>
        <translation>Delete the transponder</translation>
    </message>
    <message>
        <source>Сканировать входное EPG всех программ</source>
        <translation>Scan the input EPG of all programmes</translation>
    </message>
    <message>
        <source>Сканировать входное EPG выбранных программ</source>
        <translation>Scan the input EPG of the selected programmes</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>Битрейты,
средн./макс.</source>
        <translation>Bitrates,
average/max.</translation>
    </message>
    <message>
        <source>Сканировать входное EPG программы</source>
        <translation>Scan the input EPG of the programme</translation>
    </message>
    <message>
        <source>Список выходных программ пуст</source>
        <translation>The output programme list is empty</translation>
    </message>
    <message>
        <source>Нет выбранных программ</source>
        <translation>No programmes selected</translation>
    </message>
    <message>
        <source>Программа %1 не содержит PCR</source>
        <translation>Programme %1 has no PCR</translation>
    </message>
    <message>
        <source>Программа %1 не содержит элементарных потоков</source>
        <translation>Programme %1 has no elementary streams</translation>
    </message>
    <message>
        <source>Флаг наличия кодированных потоков программы %1 установлен, но программа не содержит CA-дескрипторов</source>
        <translation>The scrambled-streams flag of programme %1 is set, but the programme has no CA descriptors</translation>
    </message>
    <message>
        <source>Программа %1 содержит CA-дескрипторы, но флаг наличия кодированных потоков не установлен</source>
        <translation>Programme %1 has CA descriptors, but the scrambled-streams flag is not set</translation>
    </message>
    <message>
        <source>Превышен лимит PCR-PID-ов (%1/%2)</source>
        <translation>PCR PID limit exceeded (%1/%2)</translation>
    </message>
    <message>
        <source>Превышен лимит PID-ов для входа %1 (%2/%3)</source>
        <translation>PID limit exceeded for input %1 (%2/%3)</translation>
    </message>
    <message>
        <source>Превышен лимит количества программ (max=%1)</source>
        <translation>Programme count limit exceeded (max=%1)</translation>
    </message>
    <message>
        <source>Выходной поток не содержит ни одной программы</source>
        <translation>The output stream holds no programme</translation>
    </message>
    <message>
        <source>Программа %1 использует систему кодирования %2, но соответствующий(е) дескриптор(ы) в CAT не найдены</source>
        <translation>Programme %1 uses the conditional access system %2, but no matching descriptor was found in the CAT</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить выбранные программы?</source>
        <translation>Do you really want to delete the selected programmes?</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить все программы?</source>
        <translation>Do you really want to delete all programmes?</translation>
    </message>
    <message>
        <source>Удалить программу %1?</source>
        <translation>Delete programme %1?</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить данный поток?</source>
        <translation>Do you really want to delete this stream?</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить данный дескриптор?</source>
        <translation>Do you really want to delete this descriptor?</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить выделенные unmapped-PID-ы?</source>
        <translation>Do you really want to delete the selected unmapped PIDs?</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить все unmapped-PID-ы?</source>
        <translation>Do you really want to delete all unmapped PIDs?</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить выбранный unmapped-PID?</source>
        <translation>Do you really want to delete the selected unmapped PID?</translation>
    </message>
    <message>
        <source>Удалить данный транспондер?</source>
        <translation>Delete this transponder?</translation>
    </message>
</context>
<context>
    <name>txpid_edit</name>
    <message>
        <source>Недопустимый PID</source>
        <translation>Invalid PID</translation>
    </message>
</context>
<context>
    <name>txpids_generator</name>
    <message>
        <source>Автоматическое переназначение PID-ов невозможно</source>
        <translation>Automatic PID remapping is impossible</translation>
    </message>
    <message>
        <source>недопустимый номер входа %1</source>
        <translation>invalid input number %1</translation>
    </message>
    <message>
        <source>недопустимый входной PID %1</source>
        <translation>invalid input PID %1</translation>
    </message>
    <message>
        <source>Недопустимый диапазон PID-ов [%1..%2]
Выберите другой диапазон.</source>
        <translation>Invalid PID range [%1..%2]
Choose another range.</translation>
    </message>
    <message>
        <source>Исчерпан лимит PID-ов в диапазоне [%1..%2]
Расширьте диапазон PID-ов</source>
        <translation>No PID left in the range [%1..%2]
Widen the PID range</translation>
    </message>
</context>
<context>
    <name>txpn_edit</name>
    <message>
        <source>Недопустимый номер программы</source>
        <translation>Invalid program number</translation>
    </message>
</context>
<context>
    <name>txpn_generator</name>
    <message>
        <source>Недопустимый диапазон номеров программ [%1..%2]
Выберите другой диапазон.</source>
        <translation>Invalid programme number range [%1..%2]
Choose another range.</translation>
    </message>
    <message>
        <source>Исчерпан лимит номеров программ в диапазоне [%1..%2]
Расширьте диапазон номеров программ</source>
        <translation>No programme number left in the range [%1..%2]
Widen the programme number range</translation>
    </message>
</context>
<context>
    <name>txservice_type_combobox</name>
    <message>
        <source>тип сервиса</source>
        <translation>service type</translation>
    </message>
</context>
<context>
    <name>txstream_type_combobox</name>
    <message>
        <source>тип потока</source>
        <translation>stream type</translation>
    </message>
</context>
<context>
    <name>txtable_vn_edit</name>
    <message>
        <source>Недопустимая версия таблицы</source>
        <translation>Invalid table version</translation>
    </message>
</context>
<context>
    <name>txuser_io</name>
    <message>
        <source>Подтвердите ещё раз</source>
        <translation>Confirm once more</translation>
    </message>
    <message>
        <source>Недопустимое число</source>
        <translation>Invalid number</translation>
    </message>
    <message>
        <source>Введите число в диапазоне</source>
        <translation>Enter a number in the range</translation>
    </message>
    <message>
        <source>Выбор системы счисления.
%1=шестнадцатиричная, %2=десятичная.</source>
        <translation>Number base.
%1=hexadecimal, %2=decimal.</translation>
    </message>
</context>
<context>
    <name>xDvbDescUi::txdesc_query_tab_dlg</name>
    <message>
        <source>Недопустимая структура дескриптора</source>
        <translation>Invalid descriptor structure</translation>
    </message>
    <message>
        <source>Структура дескриптора не является корректной и не может быть отображена редактором.
Выберите одно из следующих действий (в первых двух случаях двоичные данные будут потеряны):</source>
        <translation>The descriptor structure is not valid and cannot be shown by the editor.
Choose one of the following (in the first two cases the binary data will be lost):</translation>
    </message>
    <message>
        <source>Перейти на вкладку редактора и очистить структуру дескриптора</source>
        <translation>Go to the editor tab and clear the descriptor structure</translation>
    </message>
    <message>
        <source>Перейти на вкладку редактора со старыми данными</source>
        <translation>Go to the editor tab with the old data</translation>
    </message>
    <message>
        <source>Продолжить редактирование дескриптора в двоичном формате</source>
        <translation>Continue editing the descriptor in binary</translation>
    </message>
</context>
<context>
    <name>xDvbDescUi::txdvb_desc_edit_dlg</name>
    <message>
        <source>Просмотр дескриптора</source>
        <translation>View descriptor</translation>
    </message>
    <message>
        <source>Редактирование дескриптора</source>
        <translation>Edit descriptor</translation>
    </message>
    <message>
        <source>Создание нового дескриптора</source>
        <translation>New descriptor</translation>
    </message>
    <message>
        <source>Структура дескриптора</source>
        <translation>Descriptor structure</translation>
    </message>
    <message>
        <source>Двоичный вид (без заголовка дескриптора)</source>
        <translation>Binary (without the descriptor header)</translation>
    </message>
    <message>
        <source>просмотр</source>
        <translation>viewing</translation>
    </message>
    <message>
        <source>редактирование</source>
        <translation>editing</translation>
    </message>
    <message>
        <source>Структура дескриптора повреждена.
Всё равно продолжить?</source>
        <translation>The descriptor structure is damaged.
Continue anyway?</translation>
    </message>
    <message>
        <source>Длина двоичных данных дескриптора не может превышать 255 байт.</source>
        <translation>The binary data of a descriptor cannot exceed 255 bytes.</translation>
    </message>
</context>
<context>
    <name>xDvbDescUi::txdvb_desc_select_type_dlg</name>
    <message>
        <source>Выбор типа дескриптора</source>
        <translation>Choose the descriptor type</translation>
    </message>
    <message>
        <source>Выбранный тип дескриптора (%1) запрещён стандартом.&lt;br&gt;Всё равно продолжить?</source>
        <translation>The chosen descriptor type (%1) is forbidden by the standard.&lt;br&gt;Continue anyway?</translation>
    </message>
    <message>
        <source>Выбранный тип дескриптора (%1) согласно стандарту&lt;br&gt;не может находиться в %2.&lt;br&gt;Всё равно продолжить?</source>
        <translation>By the standard, the chosen descriptor type (%1)&lt;br&gt;cannot stand in the %2.&lt;br&gt;Continue anyway?</translation>
    </message>
</context>
<context>
    <name>xScanDialog</name>
    <message>
        <source>Настройки сканирования</source>
        <translation>Scan settings</translation>
    </message>
    <message>
        <source>Сканировать</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>полный диапазон PID-ов</source>
        <translation>the full PID range</translation>
    </message>
    <message>
        <source>По умолчанию</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Начать сканирование</source>
        <translation>Start scanning</translation>
    </message>
    <message>
        <source>Время ожидания PID-а, сек (%1-%2)</source>
        <translation>PID wait, s (%1-%2)</translation>
    </message>
    <message>
        <source>Сканирование входа(ов)</source>
        <translation>Scanning input(s)</translation>
    </message>
    <message>
        <source>Не удалось построить список программ по таблицам входа(ов): %1.
Для них сохранён пустой список.</source>
        <translation>Could not build the programme list from the tables of input(s): %1.
An empty list was kept for them.</translation>
    </message>
    <message>
        <source>Со входа(ов) %1 получены пакеты, но таблица PAT в них не найдена.</source>
        <translation>Packets were received from input(s) %1, but no PAT was found in them.</translation>
    </message>
</context>
<context>
    <name>xScanThread</name>
    <message>
        <source>Недопустимое количество фильтров PID-ов для сканирования %1</source>
        <translation>Invalid number of PID filters for scanning: %1</translation>
    </message>
    <message>
        <source>Сканирование входа %1</source>
        <translation>Scanning input %1</translation>
    </message>
    <message>
        <source>Нет сигнала на входе %1</source>
        <translation>No signal at input %1</translation>
    </message>
    <message>
        <source>Не удалось построить список программ (ошибка 0x%1)</source>
        <translation>Could not build the programme list (error 0x%1)</translation>
    </message>
    <message>
        <source>Сканирование PID-ов %1, найдено %2, прошло времени %3 из %4 сек</source>
        <translation>Scanning PIDs %1, found %2, %3 of %4 s elapsed</translation>
    </message>
    <message>
        <source>Со входа %1 получены пакеты, но таблица PAT в них не найдена</source>
        <translation>Packets were received from input %1, but no PAT was found in them</translation>
    </message>
</context>
<context>
    <name>xdvb_io_params</name>
    <message>
        <source>№</source>
        <translation>No.</translation>
    </message>
</context>
</TS>
