<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA" sourcelanguage="ru_RU">
<context>
    <name>ControlPortConfigWidget</name>
    <message>
        <source>IP-адрес устройства</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TCP-порт</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Маска подсети</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Основной шлюз</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC-адрес устройства</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Недопустимая маска подсети</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Недопустимый IP-адрес</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Недопустимый адрес шлюза</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Недопустимый номер порта!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DevProgressThread2</name>
    <message>
        <source>Недопустимые (или не заданы) параметры подключения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Подключение к %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Подключение по broadcast UDP...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Активные сетевые интерфейсы не обнаружены</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Подключение по broadcast UDP (%1)...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Device</name>
    <message>
        <source>Устройство</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>тип</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Проверка сохранённых настроек</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Чтение настроек</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранение настроек</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ожидание перезагрузки сетевого модуля</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось изменить настройки устройства</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Получение сетевых настроек устройства</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Изменение сетевых настроек устройства</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Мультиплексор 8-ASI</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceFactory</name>
    <message>
        <source>Неизвестный тип устройства</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Незарегистрированный тип: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Неизвестный тип устройства: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Узел не является описанием устройства</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сведения о типе устройства не обнаружены</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Недопустимый серийный номер: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сведения о серийном номере устройства не обнаружены</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceIo</name>
    <message>
        <source>не задано</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Недопустимые (или не заданы) параметры подключения устройства</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Невозможно создать подключение к устройству, не имеющему серийного номера.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceNetworkPage</name>
    <message>
        <source>Сетевые настройки</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DevicePage</name>
    <message>
        <source>Настройки устройства были изменены.
Попытаться сохранить настройки?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось загрузить настройки в устройство.
Сохранить настройки в памяти программы?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DevicePageAction</name>
    <message>
        <source>По умолчанию</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Опросить устройство</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Загрузить в устройство</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Перепрошить</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FirmwareUpdater</name>
    <message>
        <source>Прошивка данного устройства не поддерживается</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IoParamStr</name>
    <message>
        <source>IP-адрес</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Маска подсети</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Шлюз по умолчанию</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TCP-порт</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UDP-порт</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC-адрес</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отвечать на ICMP эхо-запрос (PING)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Скорость и дуплекс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Состояние подключения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Недопустимый номер порта</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Неизвестный параметр</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Неизвестное значение</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP-адрес %1 не является multicast-адресом!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не подключен</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>10Mb half duplex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>10Mb full duplex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100Mb half duplex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100Mb full duplex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 Gbit full duplex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Неверное значение параметра &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Поиск устройств</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Добавить устройство</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выбор шрифта...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Формат представления чисел</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>По умолчанию</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выход</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>О программе...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вручную</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Однократно</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Всегда</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Шрифт</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Стиль</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обновлять страницы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Операции</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Поиск не дал результатов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Рекомендуется перезапустить программу после смены шрифта</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Рекомендуется перезапустить программу после смены стиля</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NetConfigDialogRunner</name>
    <message>
        <source>Получение сетевых настроек устройства</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Изменение сетевых настроек устройства</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NoDevWidget</name>
    <message>
        <source>Ничего не выделено</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProgressDialog</name>
    <message>
        <source>Завершение процесса, ждите...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProgressThread</name>
    <message>
        <source>Подключение...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Ошибка при сжатии данных</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Неверные параметры функции</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Неизвестная ошибка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Недопустимый формат данных</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка контрольной суммы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Устройство не найдено</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Соединение с устройством уже установлено</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Соединение с устройством не установлено</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Устройство занято</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Канал связи уже открыт</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Канал связи закрыт</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Превышено время ожидания ответа от устройства</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Превышено время ожидания данных</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отменено пользователем</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка передачи данных</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка приёма данных</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка синхронизации потоков</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Неизвестный формат файла</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Длина данных команды превышает допустимый размер</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Недопустимые (или не заданы) параметры подключения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Недопустимые параметры команды</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Несовпадение серийных номеров устройства.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Несовпадение типов устройства.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Устройство не поддерживает базовый протокол обмена.
Необходима более новая версия компьютерной программы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Недопустимый ответ от устройства</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Нет ответа от устройства</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>В данный момент активен загрузчик устройства.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Действие отменено</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка %1 (hex %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Внутренняя ошибка программы %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>По умолчанию</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сообщение</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Предупреждение</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Подтверждение</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Подробности</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Превышено время ожидания пакета</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Программа управления %1 версия %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удаётся получить настройки приложения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удаётся сохранить настройки приложения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл %1 не является файлом настроек программы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось прочитать файл настроек %1. При сохранении настроек он будет сохранён как %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Все текущие изменения будут потеряны.
Всё равно продолжить?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SelectionDialog</name>
    <message>
        <source>Ничего не выделено</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>taction</name>
    <message>
        <source>Нет</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Да</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить всё</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Да и для всех</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Нет и для всех</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Прервать</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Повтор</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Игнорировать</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отказаться</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Применить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сброс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Восстановить по умолчанию</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tfilename_edit</name>
    <message>
        <source>Выбор файла</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выбор каталога</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tfilename_edit_cfg</name>
    <message>
        <source>Все файлы (*.*)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tip_edit</name>
    <message>
        <source>Недопустимый IP-адрес: &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Недопустимая маска подсети: &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tmac_edit</name>
    <message>
        <source>Недопустимый mac-адрес: &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>txdvb_io_digformat_dlg</name>
    <message>
        <source>Выбор форматов представления данных</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Установить всё в</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Шестнадцатиричный формат</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Десятичный формат</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>txdvb_io_digformat_widget</name>
    <message>
        <source>PID-ы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Номера программ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Типы сервисов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Типы потоков</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Типы дескрипторов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CA_ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Остальные параметры</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PID-ов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>номеров программ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>типов сервисов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>типов потоков</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>типов дескрипторов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>остальных параметров</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Форматы представления данных</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Десятичный</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Шестнадцатиричный</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выберите формат представления</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>txuser_io</name>
    <message>
        <source>Подтвердите ещё раз</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
