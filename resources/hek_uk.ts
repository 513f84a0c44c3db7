<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA" sourcelanguage="ru_RU">
<context>
    <name>AboutDialog</name>
    <message>
        <source>О программе</source>
        <translation>Про програму</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Поддержка устройств</source>
        <translation>Підтримувані пристрої</translation>
    </message>
    <message>
        <source>По вопросам техподдержки пишите по адресу:</source>
        <translation>З питань технічної підтримки пишіть на адресу:</translation>
    </message>
</context>
<context>
    <name>CancelBootThread</name>
    <message>
        <source>Отправлено: %1</source>
        <translation>Надіслано: %1</translation>
    </message>
</context>
<context>
    <name>CheckErrorMessage</name>
    <message>
        <source>Операция завершена с ошибкой.</source>
        <translation>Операцію завершено з помилкою.</translation>
    </message>
    <message>
        <source>Операция завершена успешно.</source>
        <translation>Операцію завершено успішно.</translation>
    </message>
    <message>
        <source>Выполните переназначение программ.</source>
        <translation>Виконайте перепризначення номерів програм.</translation>
    </message>
    <message>
        <source>Выполните переназначение PID-ов.</source>
        <translation>Виконайте перепризначення PID-ів.</translation>
    </message>
    <message>
        <source>Исправьте ошибку.</source>
        <translation>Виправте помилку.</translation>
    </message>
</context>
<context>
    <name>CheckLimitsErrorMessage</name>
    <message>
        <source>Недопустимый номер входа %1.</source>
        <translation>Неприпустимий номер входу %1.</translation>
    </message>
    <message>
        <source>Недопустимый номер входа %1.
Номер входа должен быть в диапазоне [%2..%3].</source>
        <translation>Неприпустимий номер входу %1.
Номер входу має бути в діапазоні [%2..%3].</translation>
    </message>
    <message>
        <source>Превышено ограничение на максимальное количество программ:
разрешено: %1, найдено: %2</source>
        <translation>Перевищено обмеження на максимальну кількість програм:
дозволено: %1, знайдено: %2</translation>
    </message>
    <message>
        <source>Превышено ограничение на максимальное количество программ в выходном потоке:
разрешено: %1, найдено: %2</source>
        <translation>Перевищено обмеження на максимальну кількість програм у вихідному потоці:
дозволено: %1, знайдено: %2</translation>
    </message>
    <message>
        <source>Превышено ограничение на максимальное количество выходных потоков:
разрешено: %1, найдено: %2</source>
        <translation>Перевищено обмеження на максимальну кількість вихідних потоків:
дозволено: %1, знайдено: %2</translation>
    </message>
    <message>
        <source>Превышено ограничение на максимальное количество PID-ов:
разрешено: %1, найдено: %2</source>
        <translation>Перевищено обмеження на максимальну кількість PID-ів:
дозволено: %1, знайдено: %2</translation>
    </message>
    <message>
        <source>Превышено ограничение на максимальное количество PID-ов в выходном потоке:
разрешено: %1, найдено: %2</source>
        <translation>Перевищено обмеження на максимальну кількість PID-ів у вихідному потоці:
дозволено: %1, знайдено: %2</translation>
    </message>
    <message>
        <source>Превышено ограничение на максимальное количество PID-ов с одного входа:
разрешено: %1, найдено: %2</source>
        <translation>Перевищено обмеження на максимальну кількість PID-ів з одного входу:
дозволено: %1, знайдено: %2</translation>
    </message>
    <message>
        <source>Превышено ограничение на максимальное количество выходных потоков с включённым FEC:
разрешено: %1, найдено: %2</source>
        <translation>Перевищено обмеження на максимальну кількість вихідних потоків з увімкненим FEC:
дозволено: %1, знайдено: %2</translation>
    </message>
</context>
<context>
    <name>CheckOutputStreamErrorMessage</name>
    <message>
        <source>Выходной поток "%1" не сконфигурирован.</source>
        <translation>Вихідний потік "%1" не налаштовано.</translation>
    </message>
</context>
<context>
    <name>CheckPidErrorMessage</name>
    <message>
        <source>Допустимые значения для PID-ов - диапазон [%1..%2].</source>
        <translation>Допустимі значення PID-ів - діапазон [%1..%2].</translation>
    </message>
    <message>
        <source>Недопустимый входной %1.
%2</source>
        <translation>Неприпустимий вхідний %1.
%2</translation>
    </message>
    <message>
        <source>Недопустимый выходной %1.
%2</source>
        <translation>Неприпустимий вихідний %1.
%2</translation>
    </message>
    <message>
        <source>Элементарный поток (вход %1, входной PID %2)
не может одновременно входить в список unmapped-PID-ов
и в основную структуру выходного потока.</source>
        <translation>Елементарний потік (вхід %1, вхідний PID %2)
не може одночасно входити до списку unmapped-PID-ів
і до основної структури вихідного потоку.</translation>
    </message>
    <message>
        <source>Нескольким составляющим выходного потока
%1
%2
не может быть назначен один и тот же выходной PID %3.</source>
        <translation>Кільком складовим вихідного потоку
%1
%2
не може бути призначено один і той самий вихідний PID %3.</translation>
    </message>
    <message>
        <source>Обнаружено дублирование потоков: 
%1.</source>
        <translation>Виявлено дублювання потоків: 
%1.</translation>
    </message>
    <message>
        <source>Входной поток (вход %1, входной PID %2)
не может быть преобразован в несколько.
%3
%4</source>
        <translation>Вхідний потік (вхід %1, вхідний PID %2)
не може бути перетворений на кілька.
%3
%4</translation>
    </message>
</context>
<context>
    <name>CheckProgrammeErrorMessage</name>
    <message>
        <source>Недопустимый номер программы %1.
Допустимые значения для номеров программ - диапазон [%2..%3].</source>
        <translation>Неприпустимий номер програми %1.
Допустимі номери програм - діапазон [%2..%3].</translation>
    </message>
    <message>
        <source>Программам
"%1"
и
"%2"
назначен один и тот же номер %3.</source>
        <translation>Програмам
"%1"
і
"%2"
призначено один і той самий номер %3.</translation>
    </message>
</context>
<context>
    <name>CombinedPortConfigWidget</name>
    <message>
        <source>Недопустимое значение скорости!</source>
        <translation>Неприпустиме значення швидкості!</translation>
    </message>
    <message>
        <source>Недопустимый MAC-адрес!</source>
        <translation>Неприпустима MAC-адреса!</translation>
    </message>
    <message>
        <source>Недопустимый IP-адрес!</source>
        <translation>Неприпустима IP-адреса!</translation>
    </message>
    <message>
        <source>Недопустимая маска подсети!</source>
        <translation>Неприпустима маска підмережі!</translation>
    </message>
    <message>
        <source>Недопустимый адрес шлюза по умолчанию!</source>
        <translation>Неприпустима адреса шлюзу за замовчуванням!</translation>
    </message>
    <message>
        <source>Недопустимый номер порта!</source>
        <translation>Неприпустимий номер порту!</translation>
    </message>
</context>
<context>
    <name>ControlPortConfigWidget</name>
    <message>
        <source>IP-адрес устройства</source>
        <translation>IP-адреса пристрою</translation>
    </message>
    <message>
        <source>TCP-порт</source>
        <translation>TCP-порт</translation>
    </message>
    <message>
        <source>Маска подсети</source>
        <translation>Маска підмережі</translation>
    </message>
    <message>
        <source>Основной шлюз</source>
        <translation>Основний шлюз</translation>
    </message>
    <message>
        <source>MAC-адрес устройства</source>
        <translation>MAC-адреса пристрою</translation>
    </message>
    <message>
        <source>Недопустимая маска подсети</source>
        <translation>Неприпустима маска підмережі</translation>
    </message>
    <message>
        <source>Недопустимый IP-адрес</source>
        <translation>Неприпустима IP-адреса</translation>
    </message>
    <message>
        <source>Недопустимый адрес шлюза</source>
        <translation>Неприпустима адреса шлюзу</translation>
    </message>
    <message>
        <source>Недопустимый номер порта!</source>
        <translation>Неприпустимий номер порту!</translation>
    </message>
</context>
<context>
    <name>DateTimeEditGroup</name>
    <message>
        <source>Установка даты и времени</source>
        <translation>Встановлення дати й часу</translation>
    </message>
    <message>
        <source>Синхронизировать с ОС</source>
        <translation>Синхронізувати з ОС</translation>
    </message>
    <message>
        <source>Опрос устройства</source>
        <translation>Опитування пристрою</translation>
    </message>
</context>
<context>
    <name>DateTimeThread</name>
    <message>
        <source>Внутренняя ошибка: параметры не заданы</source>
        <translation>Внутрішня помилка: параметри не задано</translation>
    </message>
    <message>
        <source>Установка даты и времени</source>
        <translation>Встановлення дати й часу</translation>
    </message>
    <message>
        <source>Чтение даты и времени</source>
        <translation>Читання дати й часу</translation>
    </message>
</context>
<context>
    <name>DateTimeWidget</name>
    <message>
        <source>Дата и время операционной системы</source>
        <translation>Дата й час операційної системи</translation>
    </message>
    <message>
        <source>Часовой пояс</source>
        <translation>Часовий пояс</translation>
    </message>
    <message>
        <source>Дата и время устройства</source>
        <translation>Дата й час пристрою</translation>
    </message>
</context>
<context>
    <name>DevProgressThread2</name>
    <message>
        <source>Недопустимые (или не заданы) параметры подключения</source>
        <translation>Неприпустимі (або не задані) параметри підключення</translation>
    </message>
    <message>
        <source>Подключение к %1...</source>
        <translation>Підключення до %1...</translation>
    </message>
    <message>
        <source>Подключение по broadcast UDP...</source>
        <translation>Підключення через broadcast UDP...</translation>
    </message>
    <message>
        <source>Подключение по broadcast UDP (%1)...</source>
        <translation>Підключення через broadcast UDP (%1)...</translation>
    </message>
</context>
<context>
    <name>Device</name>
    <message>
        <source>Устройство</source>
        <translation>Пристрій</translation>
    </message>
    <message>
        <source>тип</source>
        <translation>тип</translation>
    </message>
    <message>
        <source>Проверка сохранённых настроек</source>
        <translation>Перевірка збережених налаштувань</translation>
    </message>
    <message>
        <source>Чтение настроек</source>
        <translation>Читання налаштувань</translation>
    </message>
    <message>
        <source>Сохранение настроек</source>
        <translation>Збереження налаштувань</translation>
    </message>
    <message>
        <source>Ожидание перезагрузки сетевого модуля</source>
        <translation>Очікування перезавантаження мережевого модуля</translation>
    </message>
    <message>
        <source>Не удалось изменить настройки устройства</source>
        <translation>Не вдалося змінити налаштування пристрою</translation>
    </message>
    <message>
        <source>Получение сетевых настроек устройства</source>
        <translation>Отримання мережевих налаштувань пристрою</translation>
    </message>
    <message>
        <source>Изменение сетевых настроек устройства</source>
        <translation>Зміна мережевих налаштувань пристрою</translation>
    </message>
    <message>
        <source>Мультиплексор 8-ASI</source>
        <translation>Мультиплексор 8-ASI</translation>
    </message>
    <message>
        <source>Неизвестный тип устройства</source>
        <translation>Невідомий тип пристрою</translation>
    </message>
    <message>
        <source>Незарегистрированный тип: %1</source>
        <translation>Незареєстрований тип: %1</translation>
    </message>
    <message>
        <source>Неизвестный тип устройства: %1</source>
        <translation>Невідомий тип пристрою: %1</translation>
    </message>
    <message>
        <source>Узел не является описанием устройства</source>
        <translation>Вузол не є описом пристрою</translation>
    </message>
    <message>
        <source>Сведения о типе устройства не обнаружены</source>
        <translation>Відомості про тип пристрою не знайдено</translation>
    </message>
    <message>
        <source>Недопустимый серийный номер: %1</source>
        <translation>Неприпустимий серійний номер: %1</translation>
    </message>
    <message>
        <source>Сведения о серийном номере устройства не обнаружены</source>
        <translation>Відомості про серійний номер пристрою не знайдено</translation>
    </message>
    <message>
        <source>Устройство с серийным номером %1 не найдено</source>
        <translation>Пристрій із серійним номером %1 не знайдено</translation>
    </message>
    <message>
        <source>Устройство с серийным номером %1 уже существует</source>
        <translation>Пристрій із серійним номером %1 уже існує</translation>
    </message>
    <message>
        <source>Введите серийный номер устройства.</source>
        <translation>Введіть серійний номер пристрою.</translation>
    </message>
    <message>
        <source>Недопустимый серийный номер устройства!</source>
        <translation>Неприпустимий серійний номер пристрою!</translation>
    </message>
    <message>
        <source>Устройство с серийным номером %1 уже существует!</source>
        <translation>Пристрій із серійним номером %1 уже існує!</translation>
    </message>
    <message>
        <source>Выберите тип устройства.</source>
        <translation>Виберіть тип пристрою.</translation>
    </message>
    <message>
        <source>Недопустимый тип устройства!</source>
        <translation>Неприпустимий тип пристрою!</translation>
    </message>
    <message>
        <source>Тип подключения не поддерживается!</source>
        <translation>Тип підключення не підтримується!</translation>
    </message>
    <message>
        <source>Тип (Аппаратная платформа)</source>
        <translation>Тип (апаратна платформа)</translation>
    </message>
    <message>
        <source>Серийный номер</source>
        <translation>Серійний номер</translation>
    </message>
    <message>
        <source>Изменение пользовательского имени устройства</source>
        <translation>Зміна користувацької назви пристрою</translation>
    </message>
    <message>
        <source>Реальное имя устройства</source>
        <translation>Справжня назва пристрою</translation>
    </message>
    <message>
        <source>Пользовательское имя устройства</source>
        <translation>Користувацька назва пристрою</translation>
    </message>
    <message>
        <source>Подключение: %1</source>
        <translation>Підключення: %1</translation>
    </message>
    <message>
        <source>Группа: %1, номер в группе: %2</source>
        <translation>Група: %1, номер у групі: %2</translation>
    </message>
    <message>
        <source>Управляемые устройства</source>
        <translation>Керовані пристрої</translation>
    </message>
    <message>
        <source>Устройства в системе</source>
        <translation>Пристрої в системі</translation>
    </message>
    <message>
        <source>Добавление устройства</source>
        <translation>Додавання пристрою</translation>
    </message>
    <message>
        <source>Неизвестная ошибка при добавлении устройства.</source>
        <translation>Невідома помилка під час додавання пристрою.</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить устройство "%1"?
Все текущие настройки будут потеряны!</source>
        <translation>Ви справді бажаєте видалити пристрій "%1"?
Усі поточні налаштування буде втрачено!</translation>
    </message>
    <message>
        <source>Свойства подключения</source>
        <translation>Властивості підключення</translation>
    </message>
    <message>
        <source>Задать имя устройства</source>
        <translation>Задати назву пристрою</translation>
    </message>
    <message>
        <source>Удалить устройство</source>
        <translation>Видалити пристрій</translation>
    </message>
    <message>
        <source>Стример 10-входовый</source>
        <translation>Стример на 10 входів</translation>
    </message>
    <message>
        <source>Плата IP входа Slave (OEM)</source>
        <translation>Плата IP-входу Slave (OEM)</translation>
    </message>
    <message>
        <source>Плата IP входа Master/Slave (OEM)</source>
        <translation>Плата IP-входу Master/Slave (OEM)</translation>
    </message>
    <message>
        <source>Плата IP входа Q40 (OEM)</source>
        <translation>Плата IP-входу Q40 (OEM)</translation>
    </message>
    <message>
        <source>Плата IP выхода (OEM)</source>
        <translation>Плата IP-виходу (OEM)</translation>
    </message>
    <message>
        <source>Плата управления 6-портовая</source>
        <translation>Плата керування на 6 портів</translation>
    </message>
    <message>
        <source>Плата управления 16-портовая</source>
        <translation>Плата керування на 16 портів</translation>
    </message>
    <message>
        <source>Модулятор DVB-S/S2/T (OEM)</source>
        <translation>Модулятор DVB-S/S2/T (OEM)</translation>
    </message>
    <message>
        <source>Модулятор DVB-S/S2 Korvane (OEM)</source>
        <translation>Модулятор DVB-S/S2 Korvane (OEM)</translation>
    </message>
    <message>
        <source>Модулятор DVB-S/S2/T Qir (OEM)</source>
        <translation>Модулятор DVB-S/S2/T Qir (OEM)</translation>
    </message>
    <message>
        <source>Тюнер DVB-S/S2 двухканальный (OEM)</source>
        <translation>Тюнер DVB-S/S2 двоканальний (OEM)</translation>
    </message>
    <message>
        <source>Тюнер DVB-S/S2 одноканальный (OEM)</source>
        <translation>Тюнер DVB-S/S2 одноканальний (OEM)</translation>
    </message>
    <message>
        <source>Unit control board</source>
        <translation>Плата керування блоком</translation>
    </message>
    <message>
        <source>Sweep oscillator V-63</source>
        <translation>Генератор хитної частоти V-63</translation>
    </message>
    <message>
        <source>RF output board V-63</source>
        <translation>Плата РЧ-виходу V-63</translation>
    </message>
    <message>
        <source>Чтение параметров порта</source>
        <translation>Читання параметрів порту</translation>
    </message>
    <message>
        <source>Применение параметров порта</source>
        <translation>Застосування параметрів порту</translation>
    </message>
    <message>
        <source>Измерение битрейтов</source>
        <translation>Вимірювання бітрейтів</translation>
    </message>
    <message>
        <source>Соединение с устройством</source>
        <translation>З'єднання з пристроєм</translation>
    </message>
    <message>
        <source>№</source>
        <translation>№</translation>
    </message>
    <message>
        <source>Ошибка несоответствия типов устройств:
фактический тип - %1,
ожидаемый тип - %2</source>
        <translation>Помилка невідповідності типів пристроїв:
фактичний тип - %1,
очікуваний тип - %2</translation>
    </message>
    <message>
        <source>Протокол обмена %1 не поддерживается. Требуется более новая версия компьютерной программы.</source>
        <translation>Протокол обміну %1 не підтримується. Потрібна новіша версія комп'ютерної програми.</translation>
    </message>
    <message>
        <source>Чтение настроек устройства</source>
        <translation>Читання налаштувань пристрою</translation>
    </message>
    <message>
        <source>Запись настроек устройства</source>
        <translation>Запис налаштувань пристрою</translation>
    </message>
    <message>
        <source>Чтение информации о состоянии</source>
        <translation>Читання інформації про стан</translation>
    </message>
    <message>
        <source>Завершить измерение</source>
        <translation>Завершити вимірювання</translation>
    </message>
</context>
<context>
    <name>DeviceErrorText</name>
    <message>
        <source>Ошибка при сжатии данных</source>
        <translation>Помилка під час стиснення даних</translation>
    </message>
    <message>
        <source>Неверные параметры функции</source>
        <translation>Неправильні параметри функції</translation>
    </message>
    <message>
        <source>Неизвестная ошибка</source>
        <translation>Невідома помилка</translation>
    </message>
    <message>
        <source>Недопустимый формат данных</source>
        <translation>Неприпустимий формат даних</translation>
    </message>
    <message>
        <source>Ошибка контрольной суммы</source>
        <translation>Помилка контрольної суми</translation>
    </message>
    <message>
        <source>Устройство не найдено</source>
        <translation>Пристрій не знайдено</translation>
    </message>
    <message>
        <source>Соединение с устройством уже установлено</source>
        <translation>З'єднання з пристроєм уже встановлено</translation>
    </message>
    <message>
        <source>Соединение с устройством не установлено</source>
        <translation>З'єднання з пристроєм не встановлено</translation>
    </message>
    <message>
        <source>Устройство занято</source>
        <translation>Пристрій зайнятий</translation>
    </message>
    <message>
        <source>Канал связи уже открыт</source>
        <translation>Канал зв'язку вже відкрито</translation>
    </message>
    <message>
        <source>Канал связи закрыт</source>
        <translation>Канал зв'язку закрито</translation>
    </message>
    <message>
        <source>Превышено время ожидания ответа от устройства</source>
        <translation>Перевищено час очікування відповіді від пристрою</translation>
    </message>
    <message>
        <source>Превышено время ожидания данных</source>
        <translation>Перевищено час очікування даних</translation>
    </message>
    <message>
        <source>Отменено пользователем</source>
        <translation>Скасовано користувачем</translation>
    </message>
    <message>
        <source>Ошибка передачи данных</source>
        <translation>Помилка передавання даних</translation>
    </message>
    <message>
        <source>Ошибка приёма данных</source>
        <translation>Помилка приймання даних</translation>
    </message>
    <message>
        <source>Ошибка синхронизации потоков</source>
        <translation>Помилка синхронізації потоків</translation>
    </message>
    <message>
        <source>Неизвестный формат файла</source>
        <translation>Невідомий формат файлу</translation>
    </message>
    <message>
        <source>Длина данных команды превышает допустимый размер</source>
        <translation>Довжина даних команди перевищує допустимий розмір</translation>
    </message>
    <message>
        <source>Недопустимые (или не заданы) параметры подключения</source>
        <translation>Неприпустимі (або не задані) параметри підключення</translation>
    </message>
    <message>
        <source>Недопустимые параметры команды</source>
        <translation>Неприпустимі параметри команди</translation>
    </message>
    <message>
        <source>Несовпадение серийных номеров устройства.</source>
        <translation>Невідповідність серійних номерів пристрою.</translation>
    </message>
    <message>
        <source>Несовпадение типов устройства.</source>
        <translation>Невідповідність типів пристрою.</translation>
    </message>
    <message>
        <source>Устройство не поддерживает базовый протокол обмена.
Необходима более новая версия компьютерной программы</source>
        <translation>Пристрій не підтримує базовий протокол обміну.
Потрібна новіша версія комп'ютерної програми</translation>
    </message>
    <message>
        <source>Недопустимый ответ от устройства</source>
        <translation>Неприпустима відповідь від пристрою</translation>
    </message>
    <message>
        <source>Нет ответа от устройства</source>
        <translation>Немає відповіді від пристрою</translation>
    </message>
    <message>
        <source>В данный момент активен загрузчик устройства.</source>
        <translation>Зараз активний завантажувач пристрою.</translation>
    </message>
    <message>
        <source>Действие отменено</source>
        <translation>Дію скасовано</translation>
    </message>
    <message>
        <source>Ошибка %1 (hex %2)</source>
        <translation>Помилка %1 (hex %2)</translation>
    </message>
    <message>
        <source>Внутренняя ошибка программы %1</source>
        <translation>Внутрішня помилка програми %1</translation>
    </message>
</context>
<context>
    <name>DeviceFirmwareInfoDialog</name>
    <message>
        <source>Информация о файле прошивки</source>
        <translation>Відомості про файл прошивки</translation>
    </message>
    <message>
        <source>Серийный номер устройства</source>
        <translation>Серійний номер пристрою</translation>
    </message>
    <message>
        <source>Тип устройства</source>
        <translation>Тип пристрою</translation>
    </message>
    <message>
        <source>Версия прошивки</source>
        <translation>Версія прошивки</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Гаразд</translation>
    </message>
</context>
<context>
    <name>DeviceFirmwarePage</name>
    <message>
        <source>Обновление ПО</source>
        <translation>Оновлення ПЗ</translation>
    </message>
    <message>
        <source>Сбор данных для диагностики</source>
        <translation>Збирання даних для діагностики</translation>
    </message>
    <message>
        <source>Сохранить отчёт в файле</source>
        <translation>Зберегти звіт у файлі</translation>
    </message>
    <message>
        <source>Файлы отчёта (*.rpt);;(*.*)</source>
        <translation>Файли звіту (*.rpt);;(*.*)</translation>
    </message>
    <message>
        <source>Введите имя файла</source>
        <translation>Введіть ім'я файлу</translation>
    </message>
    <message>
        <source>%1 не является именем файла</source>
        <translation>%1 не є ім'ям файлу</translation>
    </message>
    <message>
        <source>Файл %1 уже существует. Перезаписать?</source>
        <translation>Файл %1 вже існує. Перезаписати?</translation>
    </message>
    <message>
        <source>Сбор диагностических данных</source>
        <translation>Збирання діагностичних даних</translation>
    </message>
    <message>
        <source>Ошибка при сжатии данных.</source>
        <translation>Помилка стискання даних.</translation>
    </message>
    <message>
        <source>Ошибка при открытии файла %1</source>
        <translation>Помилка відкриття файлу %1</translation>
    </message>
    <message>
        <source>Ошибка при записи файла %1</source>
        <translation>Помилка запису файлу %1</translation>
    </message>
    <message>
        <source>Файл отчёта успешно создан</source>
        <translation>Файл звіту успішно створено</translation>
    </message>
</context>
<context>
    <name>DeviceFirmwarePage2</name>
    <message>
        <source>Обновление ПО</source>
        <translation>Оновлення ПЗ</translation>
    </message>
    <message>
        <source>Устранение неполадок</source>
        <translation>Усунення несправностей</translation>
    </message>
    <message>
        <source>Перезагрузить устройство</source>
        <translation>Перезавантажити пристрій</translation>
    </message>
    <message>
        <source>Прервать загрузку</source>
        <translation>Перервати завантаження</translation>
    </message>
    <message>
        <source>Отправка команды, прерывающей процесс загрузки.
Нажмите эту кнопку и включите питание устройства. Устройство загрузится в безопасном режиме, в котором возможно обновление прошивки. Используйте в том случае, когда загрузка в нормальном режиме невозможна.</source>
        <translation>Надсилання команди, що перериває процес завантаження.
Натисніть цю кнопку й увімкніть живлення пристрою. Пристрій завантажиться в безпечному режимі, у якому можна оновити прошивку. Використовуйте, коли завантаження у звичайному режимі неможливе.</translation>
    </message>
    <message>
        <source>Перезагрузка устройства</source>
        <translation>Перезавантаження пристрою</translation>
    </message>
    <message>
        <source>Отправка команды отмены загрузки устройства</source>
        <translation>Надсилання пристрою команди скасування завантаження</translation>
    </message>
</context>
<context>
    <name>DeviceInfo</name>
    <message>
        <source>Недопустимый формат пакета</source>
        <translation>Неприпустимий формат пакета</translation>
    </message>
    <message>
        <source>№%1; версия загрузчика устройства %2</source>
        <translation>№%1; версія завантажувача пристрою %2</translation>
    </message>
    <message>
        <source>НЕСОВМЕСТИМОСТЬ ВЕРСИЙ ПО</source>
        <translation>НЕСУМІСНІСТЬ ВЕРСІЙ ПЗ</translation>
    </message>
    <message>
        <source>%1№%2; платформа %3.%4; версия программы устройства</source>
        <translation>%1№%2; платформа %3.%4; версія програми пристрою</translation>
    </message>
</context>
<context>
    <name>DeviceIo</name>
    <message>
        <source>не задано</source>
        <translation>не задано</translation>
    </message>
    <message>
        <source>Недопустимые (или не заданы) параметры подключения устройства</source>
        <translation>Неприпустимі (або не задані) параметри підключення пристрою</translation>
    </message>
    <message>
        <source>Невозможно создать подключение к устройству, не имеющему серийного номера.</source>
        <translation>Неможливо створити підключення до пристрою, який не має серійного номера.</translation>
    </message>
</context>
<context>
    <name>DeviceMasterConfigPage</name>
    <message>
        <source>Управляемые устройства</source>
        <translation>Керовані пристрої</translation>
    </message>
    <message>
        <source>Порт №%1</source>
        <translation>Порт №%1</translation>
    </message>
    <message>
        <source>Устройство подключено</source>
        <translation>Пристрій підключено</translation>
    </message>
    <message>
        <source>Группа</source>
        <translation>Група</translation>
    </message>
    <message>
        <source>Номер в группе</source>
        <translation>Номер у групі</translation>
    </message>
    <message>
        <source>Двойной щелчок - переход к настройкам порта.</source>
        <translation>Подвійне клацання — перехід до налаштувань порту.</translation>
    </message>
    <message>
        <source>Определить устройства</source>
        <translation>Визначити пристрої</translation>
    </message>
    <message>
        <source>Сохранить в файл</source>
        <translation>Зберегти у файл</translation>
    </message>
    <message>
        <source>Загрузить из файла</source>
        <translation>Завантажити з файлу</translation>
    </message>
    <message>
        <source>Обнаружено дублирование серийных номеров (№%1).</source>
        <translation>Виявлено дублювання серійних номерів (№%1).</translation>
    </message>
    <message>
        <source>Обнаружено дублирование номеров (%1) в группе №%2</source>
        <translation>Виявлено дублювання номерів (%1) у групі №%2</translation>
    </message>
    <message>
        <source>Сохранить файл конфигурации...</source>
        <translation>Зберегти файл конфігурації...</translation>
    </message>
    <message>
        <source>Файл конфигурации (*.pcfg)</source>
        <translation>Файл конфігурації (*.pcfg)</translation>
    </message>
    <message>
        <source>Неизвестная ошибка при сохранении конфигурации</source>
        <translation>Невідома помилка під час збереження конфігурації</translation>
    </message>
    <message>
        <source>Загрузить файл конфигурации...</source>
        <translation>Завантажити файл конфігурації...</translation>
    </message>
    <message>
        <source>Выбранный файл не содержит конфигурации!</source>
        <translation>Вибраний файл не містить конфігурації!</translation>
    </message>
    <message>
        <source>Подтвердите изменения</source>
        <translation>Підтвердьте зміни</translation>
    </message>
    <message>
        <source>Внимание! В программе управления уже содержится конфигурация!</source>
        <translation>Увага! Програма керування вже містить конфігурацію!</translation>
    </message>
    <message>
        <source>Вы действительно хотите перезаписать конфигурацию в программе управления?</source>
        <translation>Ви справді хочете перезаписати конфігурацію в програмі керування?</translation>
    </message>
    <message>
        <source>Конфигурация в программе</source>
        <translation>Конфігурація в програмі</translation>
    </message>
    <message>
        <source>Конфигурация в файле</source>
        <translation>Конфігурація у файлі</translation>
    </message>
</context>
<context>
    <name>DeviceMasterSummaryModel</name>
    <message>
        <source>Группа</source>
        <translation>Група</translation>
    </message>
    <message>
        <source>Устройство</source>
        <translation>Пристрій</translation>
    </message>
    <message>
        <source>Серийный номер</source>
        <translation>Серійний номер</translation>
    </message>
    <message>
        <source>Не подключено</source>
        <translation>Не підключено</translation>
    </message>
    <message>
        <source>н/д</source>
        <translation>н/д</translation>
    </message>
</context>
<context>
    <name>DeviceNetworkPage</name>
    <message>
        <source>Сетевые настройки</source>
        <translation>Мережеві налаштування</translation>
    </message>
</context>
<context>
    <name>DevicePage</name>
    <message>
        <source>Настройки устройства были изменены.
Попытаться сохранить настройки?</source>
        <translation>Налаштування пристрою змінено.
Спробувати зберегти налаштування?</translation>
    </message>
    <message>
        <source>Не удалось загрузить настройки в устройство.
Сохранить настройки в памяти программы?</source>
        <translation>Не вдалося завантажити налаштування в пристрій.
Зберегти налаштування в пам'яті програми?</translation>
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
        <translation>За замовчуванням</translation>
    </message>
    <message>
        <source>Опросить устройство</source>
        <translation>Опитати пристрій</translation>
    </message>
    <message>
        <source>Загрузить в устройство</source>
        <translation>Завантажити в пристрій</translation>
    </message>
    <message>
        <source>Перепрошить</source>
        <translation>Перепрошити</translation>
    </message>
</context>
<context>
    <name>DeviceProtocol</name>
    <message>
        <source>Ошибка устройства: %1</source>
        <translation>Помилка пристрою: %1</translation>
    </message>
    <message>
        <source>Протокол обмена %1 не поддерживается. Требуется более новая версия компьютерной программы.</source>
        <translation>Протокол обміну %1 не підтримується. Потрібна новіша версія комп'ютерної програми.</translation>
    </message>
    <message>
        <source>Команда не может быть выполнена загрузчиком</source>
        <translation>Команду не може бути виконано завантажувачем</translation>
    </message>
    <message>
        <source>Длина данных команды %1 (%2 байт) превышает допустимый размер (%3 байт)</source>
        <translation>Довжина даних команди %1 (%2 байт) перевищує допустимий розмір (%3 байт)</translation>
    </message>
</context>
<context>
    <name>DeviceSearchDialog</name>
    <message>
        <source>Добавить</source>
        <translation>Додати</translation>
    </message>
    <message>
        <source>Готово</source>
        <translation>Готово</translation>
    </message>
</context>
<context>
    <name>DeviceSearchThread</name>
    <message>
        <source>Найдено устройств: всего %1, известных %2</source>
        <translation>Знайдено пристроїв: усього %1, відомих %2</translation>
    </message>
    <message>
        <source>№</source>
        <translation>№</translation>
    </message>
    <message>
        <source>Тип устройства</source>
        <translation>Тип пристрою</translation>
    </message>
    <message>
        <source>Статус опроса</source>
        <translation>Стан опитування</translation>
    </message>
    <message>
        <source>Устройство не опрошено</source>
        <translation>Пристрій не опитано</translation>
    </message>
    <message>
        <source>Поиск в сети: %1</source>
        <translation>Пошук у мережі: %1</translation>
    </message>
    <message>
        <source>Опрос устройств</source>
        <translation>Опитування пристроїв</translation>
    </message>
    <message>
        <source>Успешно</source>
        <translation>Успішно</translation>
    </message>
    <message>
        <source>Тип отличается от сохранённого: %1</source>
        <translation>Тип відрізняється від збереженого: %1</translation>
    </message>
</context>
<context>
    <name>DropServicesMenu</name>
    <message>
        <source>Выберите желаемое действие</source>
        <translation>Виберіть бажану дію</translation>
    </message>
    <message>
        <source>Поместить программу в новый выходной поток</source>
        <translation>Помістити програму в новий вихідний потік</translation>
    </message>
    <message>
        <source>Поместить все программы в один выходной поток</source>
        <translation>Помістити всі програми в один вихідний потік</translation>
    </message>
    <message>
        <source>Поместить каждую программу в отдельный выходной поток</source>
        <translation>Помістити кожну програму в окремий вихідний потік</translation>
    </message>
    <message>
        <source>Отменить перетаскивание</source>
        <translation>Скасувати перетягування</translation>
    </message>
</context>
<context>
    <name>DvbOutputTree</name>
    <message>
        <source>Вы действительно хотите удалить все выходные потоки?</source>
        <translation>Ви справді бажаєте видалити всі вихідні потоки?</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить все программы?</source>
        <translation>Ви справді хочете видалити всі програми?</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить все дескрипторы?</source>
        <translation>Ви справді бажаєте видалити всі дескриптори?</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить все дополнительные PID'ы?</source>
        <translation>Ви справді бажаєте видалити всі додаткові PID-и?</translation>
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
        <translation>Вихід</translation>
    </message>
    <message>
        <source>Битрейты,
средн./макс.</source>
        <translation>Бітрейти,
середн./макс.</translation>
    </message>
    <message>
        <source>Раскрыть всё</source>
        <translation>Розгорнути все</translation>
    </message>
    <message>
        <source>Свернуть всё</source>
        <translation>Згорнути все</translation>
    </message>
    <message>
        <source>Удалить...</source>
        <translation>Видалити...</translation>
    </message>
    <message>
        <source>Переименовать...</source>
        <translation>Перейменувати...</translation>
    </message>
    <message>
        <source>Введите новое название</source>
        <translation>Введіть нову назву</translation>
    </message>
    <message>
        <source>Новое название выходного потока:</source>
        <translation>Нова назва вихідного потоку:</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить элемент "%1"?</source>
        <translation>Ви дійсно бажаєте видалити елемент "%1"?</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить выделенные элементы?</source>
        <translation>Ви дійсно бажаєте видалити виділені елементи?</translation>
    </message>
</context>
<context>
    <name>DvbTreeItem</name>
    <message>
        <source>Нет ссылок на элементарные потоки программы</source>
        <translation>Немає посилань на елементарні потоки програми</translation>
    </message>
    <message>
        <source>Дескриптор</source>
        <translation>Дескриптор</translation>
    </message>
    <message>
        <source>Информация из SDT</source>
        <translation>Інформація з SDT</translation>
    </message>
    <message>
        <source>Элементарный поток</source>
        <translation>Елементарний потік</translation>
    </message>
    <message>
        <source>Элементарные потоки</source>
        <translation>Елементарні потоки</translation>
    </message>
    <message>
        <source>нет транспондеров</source>
        <translation>немає транспондерів</translation>
    </message>
    <message>
        <source>транспондеров</source>
        <translation>транспондерів</translation>
    </message>
    <message>
        <source>Таблицы</source>
        <translation>Таблиці</translation>
    </message>
    <message>
        <source>Глобальные дескрипторы таблицы</source>
        <translation>Глобальні дескриптори таблиці</translation>
    </message>
    <message>
        <source>Дескрипторы транспондера</source>
        <translation>Дескриптори транспондера</translation>
    </message>
    <message>
        <source>Транспондер</source>
        <translation>Транспондер</translation>
    </message>
    <message>
        <source>Список транспондеров</source>
        <translation>Список транспондерів</translation>
    </message>
</context>
<context>
    <name>Epg::tepg_scan_inputs_thread</name>
    <message>
        <source>Недопустимое количество фильтров PID-ов %1 для сканирования EPG</source>
        <translation>Неприпустима кількість фільтрів PID-ів %1 для сканування EPG</translation>
    </message>
    <message>
        <source>Сканирование EPG входа %1</source>
        <translation>Сканування EPG входу %1</translation>
    </message>
    <message>
        <source>найдено таблиц</source>
        <translation>знайдено таблиць</translation>
    </message>
    <message>
        <source>найдено таблиц (программ)</source>
        <translation>знайдено таблиць (програм)</translation>
    </message>
</context>
<context>
    <name>Epg::tepg_scan_services_thread</name>
    <message>
        <source>Сканирование EPG выбранных программ входа %1</source>
        <translation>Сканування EPG вибраних програм входу %1</translation>
    </message>
    <message>
        <source>найдено таблиц (программ)</source>
        <translation>знайдено таблиць (програм)</translation>
    </message>
</context>
<context>
    <name>Epg::tepg_scan_thread_base</name>
    <message>
        <source>секций</source>
        <translation>секцій</translation>
    </message>
    <message>
        <source>Нет сигнала на входе %1</source>
        <translation>Немає сигналу на вході %1</translation>
    </message>
    <message>
        <source>Прошло времени: %1 (всего %2)</source>
        <translation>Минуло часу: %1 (усього %2)</translation>
    </message>
</context>
<context>
    <name>EpgFileDialog</name>
    <message>
        <source>Каталог:</source>
        <translation>Каталог:</translation>
    </message>
    <message>
        <source>Тип файла:</source>
        <translation>Тип файлу:</translation>
    </message>
    <message>
        <source>Имя файла:</source>
        <translation>Ім'я файлу:</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Дополнительные параметры</source>
        <translation>Додаткові параметри</translation>
    </message>
    <message>
        <source>Игнорировать некорректные передачи</source>
        <translation>Ігнорувати некоректні передачі</translation>
    </message>
    <message>
        <source>Автоматически определять продолжительность передач</source>
        <translation>Автоматично визначати тривалість передач</translation>
    </message>
    <message>
        <source>Дополнять информацию о передаче для всех языков</source>
        <translation>Доповнювати інформацію про передачу для всіх мов</translation>
    </message>
    <message>
        <source>Игнорировать информацию о передаче для которой не задан язык</source>
        <translation>Ігнорувати інформацію про передачу, для якої не задано мову</translation>
    </message>
    <message>
        <source>Загружать краткое описание передачи (sub-title) из файла</source>
        <translation>Завантажувати короткий опис передачі (sub-title) з файлу</translation>
    </message>
    <message>
        <source>Загружать аннотацию передачи из файла</source>
        <translation>Завантажувати анотацію передачі з файлу</translation>
    </message>
    <message>
        <source>Назначать названиям передач, для которых не задан язык:</source>
        <translation>Призначати назвам передач, для яких не задано мову:</translation>
    </message>
    <message>
        <source>Открыть EPG - файл</source>
        <translation>Відкрити EPG-файл</translation>
    </message>
    <message>
        <source>файлы XMLTV (*.xml *.xmltv)</source>
        <translation>файли XMLTV (*.xml *.xmltv)</translation>
    </message>
    <message>
        <source>Все файлы (*.*)</source>
        <translation>Усі файли (*.*)</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Відкрити</translation>
    </message>
    <message>
        <source>Сохранить EPG - файл</source>
        <translation>Зберегти EPG-файл</translation>
    </message>
    <message>
        <source>файлы XMLTV (*.xml)</source>
        <translation>файли XMLTV (*.xml)</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Зберегти</translation>
    </message>
</context>
<context>
    <name>EpgUi::EpgLinkWidget</name>
    <message>
        <source>Обнаружены недопустимые номера программ или конфликт номеров программ.
Рекомендуется перейти на вкладку "Список программ" и выполнить переназначение номеров программ.</source>
        <translation>Виявлено неприпустимі номери програм або конфлікт номерів програм.
Рекомендується перейти на вкладку "Список програм" і виконати перепризначення номерів програм.</translation>
    </message>
    <message>
        <source>Программа на выходе
устройства</source>
        <translation>Програма на виході
пристрою</translation>
    </message>
    <message>
        <source>Программа в файле</source>
        <translation>Програма у файлі</translation>
    </message>
    <message>
        <source>PID EPG</source>
        <translation>PID EPG</translation>
    </message>
    <message>
        <source>Тип EPG
(actual/other)</source>
        <translation>Тип EPG
(actual/other)</translation>
    </message>
    <message>
        <source>ID потока</source>
        <translation>ID потоку</translation>
    </message>
    <message>
        <source>ID базовой сети</source>
        <translation>ID базової мережі</translation>
    </message>
    <message>
        <source>программы</source>
        <translation>програми</translation>
    </message>
    <message>
        <source>Нет EPG</source>
        <translation>Немає EPG</translation>
    </message>
    <message>
        <source>Ничего не выбрано</source>
        <translation>Нічого не вибрано</translation>
    </message>
    <message>
        <source>Невозможно удалить программу,
которая входит в выходной поток устройства</source>
        <translation>Неможливо видалити програму,
яка входить до вихідного потоку пристрою</translation>
    </message>
    <message>
        <source>Недопустимый номер программы %1</source>
        <translation>Неприпустимий номер програми %1</translation>
    </message>
    <message>
        <source>Недопустимый PID %1</source>
        <translation>Неприпустимий PID %1</translation>
    </message>
    <message>
        <source>Недопустимый transport_stream_id %1</source>
        <translation>Неприпустимий transport_stream_id %1</translation>
    </message>
    <message>
        <source>Недопустимый original_network_id %1</source>
        <translation>Неприпустимий original_network_id %1</translation>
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
        <translation>Виявлено конфлікт програм EPG.
Хоча б одне з полів:
PID EPG
Тип EPG
ID потоку
ID базової мережі
%1 програми
має відрізнятися для двох програм EPG.</translation>
    </message>
    <message>
        <source>Ни одной программе не сопоставлена EPG</source>
        <translation>Жодній програмі не зіставлено EPG</translation>
    </message>
</context>
<context>
    <name>EpgUi::EpgRuntimeParamsWidget</name>
    <message>
        <source>Расписание на ближайшие</source>
        <translation>Розклад на найближчі</translation>
    </message>
    <message>
        <source>сут. с периодом, msec (%1-%2)</source>
        <translation>діб з періодом, msec (%1-%2)</translation>
    </message>
    <message>
        <source>Расписание на последующие</source>
        <translation>Розклад на подальші</translation>
    </message>
    <message>
        <source>Транслировать расписание</source>
        <translation>Транслювати розклад</translation>
    </message>
    <message>
        <source>Не задана продолжительность вещания EPG на ближайший период</source>
        <translation>Не задано тривалість мовлення EPG на найближчий період</translation>
    </message>
    <message>
        <source>Для того, чтобы включить вещание на последующий период,
необходимо выбрать вещание на текущий период</source>
        <translation>Щоб увімкнути мовлення на подальший період,
потрібно вибрати мовлення на поточний період</translation>
    </message>
    <message>
        <source>Не задана продолжительность вещания EPG на последующий период</source>
        <translation>Не задано тривалість мовлення EPG на подальший період</translation>
    </message>
    <message>
        <source>Суммарная продолжительность вещания EPG на ближайший
и последующий периоды (%1+%2=%3 сут.) не может превышать %4 сут.</source>
        <translation>Сумарна тривалість мовлення EPG на найближчий
і подальший періоди (%1+%2=%3 діб) не може перевищувати %4 діб.</translation>
    </message>
    <message>
        <source>Выберите режим трансляции расписания</source>
        <translation>Виберіть режим трансляції розкладу</translation>
    </message>
    <message>
        <source>Информацию о текущей/следующей передаче с периодом, msec (%1-%2)</source>
        <translation>Інформацію про поточну/наступну передачу з періодом, msec (%1-%2)</translation>
    </message>
</context>
<context>
    <name>EpgUi::EpgSelectParamsWidget</name>
    <message>
        <source>Выбрать передачи с</source>
        <translation>Вибрати передачі з</translation>
    </message>
    <message>
        <source>(по местному времени) на</source>
        <translation>(за місцевим часом) на</translation>
    </message>
    <message>
        <source>сут. вперёд</source>
        <translation>діб уперед</translation>
    </message>
    <message>
        <source>(Дата начала выборки + количество дней) превышают
максимально допустимую для EPG дату.</source>
        <translation>(Дата початку вибірки + кількість днів) перевищують
максимально допустиму для EPG дату.</translation>
    </message>
</context>
<context>
    <name>EpgUi::EpgSourceWidget</name>
    <message>
        <source>Файл EPG (xmltv)</source>
        <translation>Файл EPG (xmltv)</translation>
    </message>
    <message>
        <source>Перечитать EPG - файл</source>
        <translation>Перечитати EPG-файл</translation>
    </message>
    <message>
        <source>Отчёт</source>
        <translation>Звіт</translation>
    </message>
    <message>
        <source>Просмотреть отчёт о загрузке EPG - файла</source>
        <translation>Переглянути звіт про завантаження EPG-файлу</translation>
    </message>
    <message>
        <source>Файл EPG  "%1"  был успешно загружен</source>
        <translation>Файл EPG  "%1"  успішно завантажено</translation>
    </message>
    <message>
        <source>Нет загруженного файла EPG</source>
        <translation>Немає завантаженого файлу EPG</translation>
    </message>
    <message>
        <source>Введите имя файла</source>
        <translation>Введіть ім'я файлу</translation>
    </message>
    <message>
        <source>Отчёт о загрузке файла EPG %1</source>
        <translation>Звіт про завантаження файлу EPG %1</translation>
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
        <translation>Вбудовувати компоненти EPG у потік</translation>
    </message>
    <message>
        <source>Загрузить настройки в устройство</source>
        <translation>Завантажити налаштування в пристрій</translation>
    </message>
    <message>
        <source>Формирование EPG</source>
        <translation>Формування EPG</translation>
    </message>
    <message>
        <source>Добавить дополнительную программу</source>
        <translation>Додати додаткову програму</translation>
    </message>
    <message>
        <source>Удалить дополнительную программу</source>
        <translation>Видалити додаткову програму</translation>
    </message>
    <message>
        <source>Свойства модуля EPG</source>
        <translation>Властивості модуля EPG</translation>
    </message>
    <message>
        <source>Загрузить EPG в устройство</source>
        <translation>Завантажити EPG у пристрій</translation>
    </message>
    <message>
        <source>Чтение параметров EPG</source>
        <translation>Читання параметрів EPG</translation>
    </message>
    <message>
        <source>Загрузка параметров EPG</source>
        <translation>Завантаження параметрів EPG</translation>
    </message>
    <message>
        <source>Запрос свойств модуля EPG</source>
        <translation>Запит властивостей модуля EPG</translation>
    </message>
    <message>
        <source>Загрузка EPG</source>
        <translation>Завантаження EPG</translation>
    </message>
    <message>
        <source>Отчёт о создании образа EPG</source>
        <translation>Звіт про створення образу EPG</translation>
    </message>
    <message>
        <source>Откройте файл EPG.</source>
        <translation>Відкрийте файл EPG.</translation>
    </message>
</context>
<context>
    <name>EpgUi::tepg_extended_program_dlg</name>
    <message>
        <source>Добавление дополнительной программы</source>
        <translation>Додавання додаткової програми</translation>
    </message>
    <message>
        <source>Недопустимый transport_stream_id</source>
        <translation>Неприпустимий transport_stream_id</translation>
    </message>
    <message>
        <source>Недопустимый original_network_id</source>
        <translation>Неприпустимий original_network_id</translation>
    </message>
    <message>
        <source>Название программы</source>
        <translation>Назва програми</translation>
    </message>
    <message>
        <source>Программа в файле</source>
        <translation>Програма у файлі</translation>
    </message>
    <message>
        <source>PID EPG</source>
        <translation>PID EPG</translation>
    </message>
    <message>
        <source>Тип EPG (actual/other)</source>
        <translation>Тип EPG (actual/other)</translation>
    </message>
    <message>
        <source>ID потока (transport_stream_id)</source>
        <translation>ID потоку (transport_stream_id)</translation>
    </message>
    <message>
        <source>ID базовой сети (original_network_id)</source>
        <translation>ID базової мережі (original_network_id)</translation>
    </message>
    <message>
        <source>программы</source>
        <comment>roditelny padeg</comment>
        <translation>програми</translation>
    </message>
    <message>
        <source>Не влияет на выходной поток</source>
        <translation>Не впливає на вихідний потік</translation>
    </message>
    <message>
        <source>Введите название программы</source>
        <translation>Введіть назву програми</translation>
    </message>
    <message>
        <source>Выберите программу из EPG - файла</source>
        <translation>Виберіть програму з EPG-файлу</translation>
    </message>
    <message>
        <source>Выберите тип EPG - таблицы</source>
        <translation>Виберіть тип EPG-таблиці</translation>
    </message>
</context>
<context>
    <name>EpgUi::tepg_open_file_ex_widget</name>
    <message>
        <source>По умолчанию</source>
        <translation>За замовчуванням</translation>
    </message>
    <message>
        <source>символов</source>
        <translation>символів</translation>
    </message>
    <message>
        <source>Ограничивать название передачи до (%1-%2)</source>
        <translation>Обмежувати назву передачі до (%1-%2)</translation>
    </message>
    <message>
        <source>Ограничивать sub-title передачи до (%1-%2)</source>
        <translation>Обмежувати sub-title передачі до (%1-%2)</translation>
    </message>
    <message>
        <source>Ограничивать аннотацию к передаче до (%1-%2)</source>
        <translation>Обмежувати анотацію до передачі до (%1-%2)</translation>
    </message>
</context>
<context>
    <name>EpgUi::tepg_save_file_ex_widget</name>
    <message>
        <source>По умолчанию</source>
        <translation>За замовчуванням</translation>
    </message>
</context>
<context>
    <name>EpgUi::tepg_scan_settings_dialog_impl</name>
    <message>
        <source>Сканирование EPG входа %1</source>
        <translation>Сканування EPG входу %1</translation>
    </message>
    <message>
        <source>Сканирование EPG выбранных входов</source>
        <translation>Сканування EPG вибраних входів</translation>
    </message>
    <message>
        <source>Сканирование EPG выбранной программы</source>
        <translation>Сканування EPG вибраної програми</translation>
    </message>
    <message>
        <source>Сканирование EPG выбранных программ</source>
        <translation>Сканування EPG вибраних програм</translation>
    </message>
    <message>
        <source>Время ожидания EPG, sec ( %1-%2 )</source>
        <translation>Час очікування EPG, sec ( %1-%2 )</translation>
    </message>
    <message>
        <source>Выберите PID EPG</source>
        <translation>Виберіть PID EPG</translation>
    </message>
    <message>
        <source>Выберите PID SDT</source>
        <translation>Виберіть PID SDT</translation>
    </message>
    <message>
        <source>Сканировать таблицы EPG-others</source>
        <translation>Сканувати таблиці EPG-others</translation>
    </message>
    <message>
        <source>По умолчанию</source>
        <translation>За замовчуванням</translation>
    </message>
    <message>
        <source>PID-ы EPG и SDT не могут совпадать</source>
        <translation>PID-и EPG і SDT не можуть збігатися</translation>
    </message>
    <message>
        <source>Сканирование EPG</source>
        <translation>Сканування EPG</translation>
    </message>
</context>
<context>
    <name>EpgUi::tepg_sf_datetime_edit</name>
    <message>
        <source>Установить на начало суток по Гринвичу</source>
        <translation>Встановити на початок доби за Гринвічем</translation>
    </message>
    <message>
        <source>Установить на начало суток по местному времени</source>
        <translation>Встановити на початок доби за місцевим часом</translation>
    </message>
</context>
<context>
    <name>EpgUi::tepg_src_load_processing_dlg</name>
    <message>
        <source>Загрузка файла EPG</source>
        <translation>Завантаження файлу EPG</translation>
    </message>
    <message>
        <source>(Процесс может занять несколько десятков секунд)</source>
        <translation>(Процес може тривати кілька десятків секунд)</translation>
    </message>
    <message>
        <source>Обработка файла %1; прошло %2 c</source>
        <translation>Обробка файлу %1; минуло %2 с</translation>
    </message>
</context>
<context>
    <name>ExPidpairDialog</name>
    <message>
        <source>Добавление unmapped-PID-а</source>
        <translation>Додавання unmapped-PID-а</translation>
    </message>
    <message>
        <source>Редактирование unmapped-PID-а</source>
        <translation>Редагування unmapped-PID-а</translation>
    </message>
    <message>
        <source>Включить коррекцию PCR для данного PID-а</source>
        <translation>Увімкнути корекцію PCR для цього PID-а</translation>
    </message>
    <message>
        <source>Номер входа</source>
        <translation>Номер входу</translation>
    </message>
    <message>
        <source>Входной PID</source>
        <translation>Вхідний PID</translation>
    </message>
    <message>
        <source>Выходной PID</source>
        <translation>Вихідний PID</translation>
    </message>
    <message>
        <source>Выберите номер входа</source>
        <translation>Виберіть номер входу</translation>
    </message>
</context>
<context>
    <name>FirmwareFile</name>
    <message>
        <source>Тип устройства (%1) не совпадает с типом устройства прошивки (%2)</source>
        <translation>Тип пристрою (%1) не збігається з типом пристрою прошивки (%2)</translation>
    </message>
    <message>
        <source>Серийный номер устройства (%1) не совпадает с серийным номером прошивки (%2)</source>
        <translation>Серійний номер пристрою (%1) не збігається із серійним номером прошивки (%2)</translation>
    </message>
    <message>
        <source>Имя файла не задано</source>
        <translation>Ім'я файлу не задано</translation>
    </message>
    <message>
        <source>Ошибка при открытии файла %1</source>
        <translation>Помилка відкриття файлу %1</translation>
    </message>
    <message>
        <source>Файл %1 не является файлом прошивки или повреждён</source>
        <translation>Файл %1 не є файлом прошивки або пошкоджений</translation>
    </message>
    <message>
        <source>Ошибка при чтении файла %1</source>
        <translation>Помилка читання файлу %1</translation>
    </message>
</context>
<context>
    <name>FirmwareLoadGroup</name>
    <message>
        <source>Загрузка ПО</source>
        <translation>Завантаження ПЗ</translation>
    </message>
    <message>
        <source>Введите имя файла</source>
        <translation>Введіть ім'я файлу</translation>
    </message>
    <message>
        <source>Информация о файле</source>
        <translation>Відомості про файл</translation>
    </message>
    <message>
        <source>Загрузить в устройство</source>
        <translation>Завантажити в пристрій</translation>
    </message>
    <message>
        <source>Файлы прошивок (*.pr)</source>
        <translation>Файли прошивок (*.pr)</translation>
    </message>
    <message>
        <source>Загрузка устройства</source>
        <translation>Завантаження в пристрій</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdater</name>
    <message>
        <source>Прошивка данного устройства не поддерживается</source>
        <translation>Прошивання цього пристрою не підтримується</translation>
    </message>
</context>
<context>
    <name>FlashArchiverBase</name>
    <message>
        <source>Операция завершена успешно.</source>
        <translation>Операцію завершено успішно.</translation>
    </message>
    <message>
        <source>Файл уже открыт.</source>
        <translation>Файл уже відкрито.</translation>
    </message>
    <message>
        <source>Файл не открыт.</source>
        <translation>Файл не відкрито.</translation>
    </message>
    <message>
        <source>Недопустимый формат файла.</source>
        <translation>Неприпустимий формат файлу.</translation>
    </message>
    <message>
        <source>Версия файла не поддерживается.</source>
        <translation>Версія файлу не підтримується.</translation>
    </message>
    <message>
        <source>Повреждён заголовок файла.</source>
        <translation>Заголовок файлу пошкоджено.</translation>
    </message>
    <message>
        <source>Ошибка декодирования.</source>
        <translation>Помилка декодування.</translation>
    </message>
</context>
<context>
    <name>FlashArchiverThread</name>
    <message>
        <source>Подготовка...</source>
        <translation>Підготовка...</translation>
    </message>
    <message>
        <source>Ошибка при открытии файла "%1":
%2</source>
        <translation>Помилка відкриття файлу "%1":
%2</translation>
    </message>
    <message>
        <source>Ошибка при записи файла "%1":
%2</source>
        <translation>Помилка запису файлу "%1":
%2</translation>
    </message>
    <message>
        <source>Сбор данных...</source>
        <translation>Збирання даних...</translation>
    </message>
    <message>
        <source>Проверка контрольных сумм</source>
        <translation>Перевірка контрольних сум</translation>
    </message>
    <message>
        <source>Контрольные суммы не совпадают</source>
        <translation>Контрольні суми не збігаються</translation>
    </message>
    <message>
        <source>Завершение...</source>
        <translation>Завершення...</translation>
    </message>
</context>
<context>
    <name>FwUpdateV2::V2FirmwareUpdater</name>
    <message>
        <source>Размер прошивки слишком велик.</source>
        <translation>Розмір прошивки завеликий.</translation>
    </message>
    <message>
        <source>Недопустимый формат прошивки</source>
        <translation>Неприпустимий формат прошивки</translation>
    </message>
    <message>
        <source>Получение информации от устройства</source>
        <translation>Отримання інформації від пристрою</translation>
    </message>
    <message>
        <source>Данная прошивка не предназначена для загрузки в это устройство.</source>
        <translation>Ця прошивка не призначена для завантаження в цей пристрій.</translation>
    </message>
    <message>
        <source>Версия протокола %1 не поддерживается.</source>
        <translation>Версія протоколу %1 не підтримується.</translation>
    </message>
    <message>
        <source>Перезагрузка устройства, ждите</source>
        <translation>Перезавантаження пристрою, зачекайте</translation>
    </message>
    <message>
        <source>Стирание</source>
        <translation>Стирання</translation>
    </message>
    <message>
        <source>Передача данных в устройство</source>
        <translation>Передавання даних у пристрій</translation>
    </message>
    <message>
        <source>Проверка контрольной суммы</source>
        <translation>Перевірка контрольної суми</translation>
    </message>
</context>
<context>
    <name>FwUpdateV3::V3FirmwareUpdater</name>
    <message>
        <source>Стирание</source>
        <translation>Стирання</translation>
    </message>
    <message>
        <source>Передача данных в устройство</source>
        <translation>Передавання даних у пристрій</translation>
    </message>
    <message>
        <source>Проверка контрольной суммы</source>
        <translation>Перевірка контрольної суми</translation>
    </message>
</context>
<context>
    <name>IgmpQuerierWidget</name>
    <message>
        <source>Интервал опроса, сек (%1-%2)</source>
        <translation>Інтервал опитування, с (%1-%2)</translation>
    </message>
    <message>
        <source>Макс. время ответа, мсек (%1-%2)</source>
        <translation>Макс. час відповіді, мс (%1-%2)</translation>
    </message>
    <message>
        <source>IGMP Querier</source>
        <translation>IGMP Querier</translation>
    </message>
    <message>
        <source>Версия IGMP</source>
        <translation>Версія IGMP</translation>
    </message>
    <message>
        <source>Robustness (%1-%2)</source>
        <translation>Robustness (%1-%2)</translation>
    </message>
    <message>
        <source>Выберите версию IGMP!</source>
        <translation>Виберіть версію IGMP!</translation>
    </message>
</context>
<context>
    <name>ImportServicesDialog</name>
    <message>
        <source>Файл %1содержит как список сканированных программ, так и сформированный выходной поток.</source>
        <translation>Файл %1містить як список сканованих програм, так і сформований вихідний потік.</translation>
    </message>
    <message>
        <source>Импортировать список сканированных программ</source>
        <translation>Імпортувати список сканованих програм</translation>
    </message>
    <message>
        <source>Импортировать сформированный выходной поток</source>
        <translation>Імпортувати сформований вихідний потік</translation>
    </message>
</context>
<context>
    <name>IoParamStr</name>
    <message>
        <source>IP-адрес</source>
        <translation>IP-адреса</translation>
    </message>
    <message>
        <source>Маска подсети</source>
        <translation>Маска підмережі</translation>
    </message>
    <message>
        <source>Шлюз по умолчанию</source>
        <translation>Шлюз за замовчуванням</translation>
    </message>
    <message>
        <source>TCP-порт</source>
        <translation>TCP-порт</translation>
    </message>
    <message>
        <source>UDP-порт</source>
        <translation>UDP-порт</translation>
    </message>
    <message>
        <source>MAC-адрес</source>
        <translation>MAC-адреса</translation>
    </message>
    <message>
        <source>Отвечать на ICMP эхо-запрос (PING)</source>
        <translation>Відповідати на ICMP ехо-запит (PING)</translation>
    </message>
    <message>
        <source>Скорость и дуплекс</source>
        <translation>Швидкість і дуплекс</translation>
    </message>
    <message>
        <source>Состояние подключения</source>
        <translation>Стан підключення</translation>
    </message>
    <message>
        <source>Недопустимый номер порта</source>
        <translation>Неприпустимий номер порту</translation>
    </message>
    <message>
        <source>Неизвестный параметр</source>
        <translation>Невідомий параметр</translation>
    </message>
    <message>
        <source>Неизвестное значение</source>
        <translation>Невідоме значення</translation>
    </message>
    <message>
        <source>IP-адрес %1 не является multicast-адресом!</source>
        <translation>IP-адреса %1 не є multicast-адресою!</translation>
    </message>
    <message>
        <source>Не подключен</source>
        <translation>Не підключено</translation>
    </message>
    <message>
        <source>10Mb half duplex</source>
        <translation>10 Мбіт напівдуплекс</translation>
    </message>
    <message>
        <source>10Mb full duplex</source>
        <translation>10 Мбіт повний дуплекс</translation>
    </message>
    <message>
        <source>100Mb half duplex</source>
        <translation>100 Мбіт напівдуплекс</translation>
    </message>
    <message>
        <source>100Mb full duplex</source>
        <translation>100 Мбіт повний дуплекс</translation>
    </message>
    <message>
        <source>1 Gbit full duplex</source>
        <translation>1 Гбіт повний дуплекс</translation>
    </message>
    <message>
        <source>Неверное значение параметра "%1".</source>
        <translation>Неправильне значення параметра "%1".</translation>
    </message>
    <message>
        <source>Неверное значение скорости порта.</source>
        <translation>Неправильне значення швидкості порту.</translation>
    </message>
    <message>
        <source>Недопустимый порт %1.
</source>
        <translation>Неприпустимий порт %1.
</translation>
    </message>
    <message>
        <source>Не задан порт.</source>
        <translation>Порт не задано.</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Порт</translation>
    </message>
    <message>
        <source>Скорость</source>
        <translation>Швидкість</translation>
    </message>
    <message>
        <source>Режим</source>
        <translation>Режим</translation>
    </message>
    <message>
        <source>Нет параметров</source>
        <translation>Немає параметрів</translation>
    </message>
    <message>
        <source>UDP-порт %1 занят</source>
        <translation>UDP-порт %1 зайнятий</translation>
    </message>
    <message>
        <source>Ошибка при передаче данных: %1</source>
        <translation>Помилка під час передавання даних: %1</translation>
    </message>
    <message>
        <source>Невозможно соединиться с %1:%2</source>
        <translation>Неможливо з'єднатися з %1:%2</translation>
    </message>
    <message>
        <source>Ошибка при чтении данных из %1:%2</source>
        <translation>Помилка під час читання даних з %1:%2</translation>
    </message>
    <message>
        <source>Истёкло время ожидания данных от %1:%2</source>
        <translation>Минув час очікування даних від %1:%2</translation>
    </message>
    <message>
        <source>Не поддерживается</source>
        <translation>Не підтримується</translation>
    </message>
    <message>
        <source>Невозможно открыть порт %1.</source>
        <translation>Неможливо відкрити порт %1.</translation>
    </message>
    <message>
        <source>Истёкло время ожидания данных из %1</source>
        <translation>Минув час очікування даних з %1</translation>
    </message>
    <message>
        <source>Ошибка при чтении данных из %1</source>
        <translation>Помилка під час читання даних з %1</translation>
    </message>
    <message>
        <source>Порт %1: %2, %3/%4/%5</source>
        <translation>Порт %1: %2, %3/%4/%5</translation>
    </message>
    <message>
        <source>Встроенный</source>
        <translation>Вбудований</translation>
    </message>
    <message>
        <source>Порт %1</source>
        <translation>Порт %1</translation>
    </message>
    <message>
        <source>Недопустимый тип подключения!</source>
        <translation>Неприпустимий тип підключення!</translation>
    </message>
    <message>
        <source>Тип подключения не поддерживается</source>
        <translation>Тип підключення не підтримується</translation>
    </message>
    <message>
        <source>Не выбран тип подключения</source>
        <translation>Не вибрано тип підключення</translation>
    </message>
    <message>
        <source>Выбор типа и параметров подключения</source>
        <translation>Вибір типу та параметрів підключення</translation>
    </message>
    <message>
        <source>Включить выход</source>
        <translation>Увімкнути вихід</translation>
    </message>
    <message>
        <source>Частота гетеродина, МГц</source>
        <translation>Частота гетеродина, МГц</translation>
    </message>
    <message>
        <source>Выходная частота, МГц</source>
        <translation>Вихідна частота, МГц</translation>
    </message>
    <message>
        <source>Ослабление ВЧ, дБ</source>
        <translation>Послаблення ВЧ, дБ</translation>
    </message>
    <message>
        <source>Инвертировать спектр</source>
        <translation>Інвертувати спектр</translation>
    </message>
    <message>
        <source>Только несущая</source>
        <translation>Лише несуча</translation>
    </message>
    <message>
        <source>Средний битрейт, бит/с</source>
        <translation>Середній бітрейт, біт/с</translation>
    </message>
    <message>
        <source>Максимальный битрейт, бит/с</source>
        <translation>Максимальний бітрейт, біт/с</translation>
    </message>
    <message>
        <source>Выберите Constellation!</source>
        <translation>Виберіть Constellation!</translation>
    </message>
    <message>
        <source>Выберите режим FEC!</source>
        <translation>Виберіть режим FEC!</translation>
    </message>
    <message>
        <source>Выберите Framesize!</source>
        <translation>Виберіть Framesize!</translation>
    </message>
    <message>
        <source>Выберите Roll-off-Factor!</source>
        <translation>Виберіть Roll-off-Factor!</translation>
    </message>
    <message>
        <source>Выберите Bandwidth!</source>
        <translation>Виберіть Bandwidth!</translation>
    </message>
    <message>
        <source>Выберите Guard Interval!</source>
        <translation>Виберіть Guard Interval!</translation>
    </message>
    <message>
        <source>Выберите IFFT mode!</source>
        <translation>Виберіть IFFT mode!</translation>
    </message>
    <message>
        <source>Модуляция %1 не поддерживается!</source>
        <translation>Модуляція %1 не підтримується!</translation>
    </message>
</context>
<context>
    <name>IpInputBoard::IpInputBoardOem</name>
    <message>
        <source>Настройки приёма</source>
        <translation>Налаштування приймання</translation>
    </message>
    <message>
        <source>Настройки входного потока</source>
        <translation>Налаштування вхідного потоку</translation>
    </message>
    <message>
        <source>Информация</source>
        <translation>Інформація</translation>
    </message>
</context>
<context>
    <name>IpOutputBoard::IpOutputBoardOem</name>
    <message>
        <source>Настройки вещания</source>
        <translation>Налаштування мовлення</translation>
    </message>
</context>
<context>
    <name>LargeFlashFwUpdater</name>
    <message>
        <source>Недопустимый формат прошивки</source>
        <translation>Неприпустимий формат прошивки</translation>
    </message>
    <message>
        <source>Получение информации о flash-памяти</source>
        <translation>Отримання відомостей про flash-пам'ять</translation>
    </message>
    <message>
        <source>Область данных выходит за размеры flash-памяти</source>
        <translation>Область даних виходить за межі flash-пам'яті</translation>
    </message>
    <message>
        <source>Резервирование памяти в устройстве</source>
        <translation>Резервування пам'яті в пристрої</translation>
    </message>
    <message>
        <source>Передача данных в устройство</source>
        <translation>Передавання даних у пристрій</translation>
    </message>
    <message>
        <source>Проверка контрольной суммы</source>
        <translation>Перевірка контрольної суми</translation>
    </message>
    <message>
        <source>Запись - ждите, это длительная операция</source>
        <translation>Запис - зачекайте, це тривала операція</translation>
    </message>
    <message>
        <source>Перезагрузка устройства, ждите</source>
        <translation>Перезавантаження пристрою, зачекайте</translation>
    </message>
</context>
<context>
    <name>LcnTableModel</name>
    <message>
        <source>Программа</source>
        <translation>Програма</translation>
    </message>
    <message>
        <source>Логический номер</source>
        <translation>Логічний номер</translation>
    </message>
    <message>
        <source>Видимый</source>
        <translation>Видимий</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Поиск устройств</source>
        <translation>Пошук пристроїв</translation>
    </message>
    <message>
        <source>Добавить устройство</source>
        <translation>Додати пристрій</translation>
    </message>
    <message>
        <source>Выбор шрифта...</source>
        <translation>Вибір шрифту...</translation>
    </message>
    <message>
        <source>Формат представления чисел</source>
        <translation>Формат подання чисел</translation>
    </message>
    <message>
        <source>По умолчанию</source>
        <translation>За замовчуванням</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Вихід</translation>
    </message>
    <message>
        <source>О программе...</source>
        <translation>Про програму...</translation>
    </message>
    <message>
        <source>Вручную</source>
        <translation>Вручну</translation>
    </message>
    <message>
        <source>Однократно</source>
        <translation>Одноразово</translation>
    </message>
    <message>
        <source>Всегда</source>
        <translation>Завжди</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Налаштування</translation>
    </message>
    <message>
        <source>Шрифт</source>
        <translation>Шрифт</translation>
    </message>
    <message>
        <source>Стиль</source>
        <translation>Стиль</translation>
    </message>
    <message>
        <source>Обновлять страницы</source>
        <translation>Оновлювати сторінки</translation>
    </message>
    <message>
        <source>Операции</source>
        <translation>Операції</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Довідка</translation>
    </message>
    <message>
        <source>Поиск не дал результатов</source>
        <translation>Пошук не дав результатів</translation>
    </message>
    <message>
        <source>Рекомендуется перезапустить программу после смены шрифта</source>
        <translation>Після зміни шрифту рекомендується перезапустити програму</translation>
    </message>
    <message>
        <source>Рекомендуется перезапустить программу после смены стиля</source>
        <translation>Після зміни стилю рекомендується перезапустити програму</translation>
    </message>
    <message>
        <source>Язык/Language</source>
        <translation>Мова/Language</translation>
    </message>
    <message>
        <source>Установить пароль</source>
        <translation>Встановити пароль</translation>
    </message>
</context>
<context>
    <name>MasterConfig</name>
    <message>
        <source>Чтение конфигурации портов</source>
        <translation>Читання конфігурації портів</translation>
    </message>
    <message>
        <source>Запись конфигурации портов</source>
        <translation>Запис конфігурації портів</translation>
    </message>
    <message>
        <source>Устройство уже содержит такую-же конфигурацию! Записать всё равно?</source>
        <translation>Пристрій уже містить таку саму конфігурацію! Все одно записати?</translation>
    </message>
    <message>
        <source>Подтвердите изменения</source>
        <translation>Підтвердьте зміни</translation>
    </message>
    <message>
        <source>Внимание! Устройство уже содержит сохранённую конфигурацию портов!</source>
        <translation>Увага! Пристрій уже містить збережену конфігурацію портів!</translation>
    </message>
    <message>
        <source>Вы действительно хотите записать новую конфигурацию в устройство?</source>
        <translation>Ви справді хочете записати нову конфігурацію в пристрій?</translation>
    </message>
    <message>
        <source>Конфигурация в устройстве</source>
        <translation>Конфігурація в пристрої</translation>
    </message>
    <message>
        <source>Новая конфигурация</source>
        <translation>Нова конфігурація</translation>
    </message>
</context>
<context>
    <name>ModulationParamsStr</name>
    <message>
        <source>Нет параметров</source>
        <translation>Немає параметрів</translation>
    </message>
</context>
<context>
    <name>ModulationUi::DvbBitrateCalcWidget</name>
    <message>
        <source>Калькулятор битрейтов</source>
        <translation>Калькулятор бітрейтів</translation>
    </message>
</context>
<context>
    <name>ModulatorOem::ModulatorDvbSBoardOEM</name>
    <message>
        <source>Настройки модулятора</source>
        <translation>Налаштування модулятора</translation>
    </message>
    <message>
        <source>Получение информации о состоянии</source>
        <translation>Отримання інформації про стан</translation>
    </message>
    <message>
        <source>Чтение настроек</source>
        <translation>Читання налаштувань</translation>
    </message>
    <message>
        <source>Загрузка настроек</source>
        <translation>Завантаження налаштувань</translation>
    </message>
    <message>
        <source>Настройки тюнера не сохранены!
Убедитесь, что тюнер подключен к модулятору и повторите попытку.</source>
        <translation>Налаштування тюнера не збережено!
Переконайтеся, що тюнер під'єднано до модулятора, і спробуйте ще раз.</translation>
    </message>
    <message>
        <source>Настройка входа и состояние</source>
        <translation>Налаштування входу та стан</translation>
    </message>
    <message>
        <source>Состояние</source>
        <translation>Стан</translation>
    </message>
    <message>
        <source>Настройка входа</source>
        <translation>Налаштування входу</translation>
    </message>
    <message>
        <source>Режим</source>
        <translation>Режим</translation>
    </message>
    <message>
        <source>Тюнер</source>
        <translation>Тюнер</translation>
    </message>
    <message>
        <source>Другой</source>
        <translation>Інший</translation>
    </message>
    <message>
        <source>Тип модулятора</source>
        <translation>Тип модулятора</translation>
    </message>
    <message>
        <source>Настройки ВЧ выхода</source>
        <translation>Налаштування ВЧ виходу</translation>
    </message>
</context>
<context>
    <name>MuxerDateTimeWidget</name>
    <message>
        <source>Дата и время (локальные)</source>
        <translation>Дата й час (місцеві)</translation>
    </message>
    <message>
        <source>Часовой пояс</source>
        <translation>Часовий пояс</translation>
    </message>
    <message>
        <source>Коррекция хода часов</source>
        <translation>Корекція ходу годинника</translation>
    </message>
    <message>
        <source>Часовой пояс должен быть в пределах [-12..+12]</source>
        <translation>Часовий пояс має бути в межах [-12..+12]</translation>
    </message>
</context>
<context>
    <name>MuxerTreeItem</name>
    <message>
        <source>Не настроен</source>
        <translation>Не налаштовано</translation>
    </message>
    <message>
        <source>Дополнительные (unmapped)</source>
        <translation>Додаткові (unmapped)</translation>
    </message>
    <message>
        <source>PID-ы</source>
        <translation>PID-и</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Вихід</translation>
    </message>
    <message>
        <source>Выходной поток</source>
        <translation>Вихідний потік</translation>
    </message>
    <message>
        <source>Программы</source>
        <translation>Програми</translation>
    </message>
    <message>
        <source>Дополнительный (unmapped) PID</source>
        <translation>Додатковий (unmapped) PID</translation>
    </message>
</context>
<context>
    <name>NetConfig2Base</name>
    <message>
        <source>Чтение параметров приёма</source>
        <translation>Читання параметрів приймання</translation>
    </message>
    <message>
        <source>Чтение параметров IGMP</source>
        <translation>Читання параметрів IGMP</translation>
    </message>
    <message>
        <source>Применение параметров приёма</source>
        <translation>Застосування параметрів приймання</translation>
    </message>
    <message>
        <source>Применение параметров IGMP</source>
        <translation>Застосування параметрів IGMP</translation>
    </message>
</context>
<context>
    <name>NoDevWidget</name>
    <message>
        <source>Ничего не выделено</source>
        <translation>Нічого не виділено</translation>
    </message>
</context>
<context>
    <name>OutputStreamIpGeneralWidget</name>
    <message>
        <source>Недопустимый transport_stream_id</source>
        <translation>Неприпустимий transport_stream_id</translation>
    </message>
    <message>
        <source>Недопустимый original_network_id</source>
        <translation>Неприпустимий original_network_id</translation>
    </message>
    <message>
        <source>Идентификатор транспортного потока (transport_stream_id)</source>
        <translation>Ідентифікатор транспортного потоку (transport_stream_id)</translation>
    </message>
    <message>
        <source>Сетевой идентификатор потока (original_network_id)</source>
        <translation>Мережевий ідентифікатор потоку (original_network_id)</translation>
    </message>
</context>
<context>
    <name>OutputStreamIpPropDialog</name>
    <message>
        <source>Параметры выходного потока</source>
        <translation>Параметри вихідного потоку</translation>
    </message>
    <message>
        <source>Добавление нового выходного потока</source>
        <translation>Додавання нового вихідного потоку</translation>
    </message>
    <message>
        <source>Название выходного потока</source>
        <translation>Назва вихідного потоку</translation>
    </message>
    <message>
        <source>&amp;Общие настройки</source>
        <translation>&amp;Загальні налаштування</translation>
    </message>
    <message>
        <source>Настройки &amp;таблиц</source>
        <translation>Налаштування &amp;таблиць</translation>
    </message>
    <message>
        <source>&amp;Сетевые настройки</source>
        <translation>&amp;Мережеві налаштування</translation>
    </message>
    <message>
        <source>По умолчанию</source>
        <translation>За замовчуванням</translation>
    </message>
    <message>
        <source>Введите название потока!</source>
        <translation>Введіть назву потоку!</translation>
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
        <translation>Вбудовувати таблиці в потік</translation>
    </message>
    <message>
        <source>Период</source>
        <translation>Період</translation>
    </message>
    <message>
        <source>Версия</source>
        <translation>Версія</translation>
    </message>
    <message>
        <source>ms (%2-%3)</source>
        <translation>мс (%2-%3)</translation>
    </message>
    <message>
        <source>При загрузке версии таблиц будут увеличены на единицу</source>
        <translation>Під час завантаження версії таблиць буде збільшено на одиницю</translation>
    </message>
    <message>
        <source>Параметры NIT-other применяются ко всем таблицам NIT-other</source>
        <translation>Параметри NIT-other застосовуються до всіх таблиць NIT-other</translation>
    </message>
</context>
<context>
    <name>ProgressDialog</name>
    <message>
        <source>Завершение процесса, ждите...</source>
        <translation>Завершення процесу, зачекайте...</translation>
    </message>
</context>
<context>
    <name>ProgressThread</name>
    <message>
        <source>Подключение...</source>
        <translation>Підключення...</translation>
    </message>
</context>
<context>
    <name>ProtocolParamsStr</name>
    <message>
        <source>IP-адрес назначения</source>
        <translation>IP-адреса призначення</translation>
    </message>
    <message>
        <source>МАС-адрес назначения</source>
        <translation>MAC-адреса призначення</translation>
    </message>
    <message>
        <source>Порт назначения</source>
        <translation>Порт призначення</translation>
    </message>
    <message>
        <source>Порт источника</source>
        <translation>Порт джерела</translation>
    </message>
    <message>
        <source>Время жизни пакета (TTL)</source>
        <translation>Час життя пакета (TTL)</translation>
    </message>
    <message>
        <source>Использовать FEC</source>
        <translation>Використовувати FEC</translation>
    </message>
    <message>
        <source>Число строк</source>
        <translation>Кількість рядків</translation>
    </message>
    <message>
        <source>Число столбцов</source>
        <translation>Кількість стовпців</translation>
    </message>
    <message>
        <source>Нет параметров</source>
        <translation>Немає параметрів</translation>
    </message>
    <message>
        <source>Не поддерживается</source>
        <translation>Не підтримується</translation>
    </message>
    <message>
        <source>Недопустимый протокол</source>
        <translation>Неприпустимий протокол</translation>
    </message>
    <message>
        <source>Multicast MAC</source>
        <translation>Multicast MAC</translation>
    </message>
    <message>
        <source>IP-адрес %1 не является multicast-адресом!</source>
        <translation>IP-адреса %1 не є multicast-адресою!</translation>
    </message>
    <message>
        <source>Параметры генерации FEC</source>
        <translation>Параметри генерації FEC</translation>
    </message>
    <message>
        <source>Протокол вещания не выбран!</source>
        <translation>Протокол мовлення не вибрано!</translation>
    </message>
</context>
<context>
    <name>QCoreApplication</name>
    <message>
        <source>Выполните переназначение PID-ов</source>
        <translation>Виконайте перепризначення PID-ів</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Недопустимый ответ от устройства</source>
        <translation>Неприпустима відповідь від пристрою</translation>
    </message>
    <message>
        <source>По умолчанию</source>
        <translation>За замовчуванням</translation>
    </message>
    <message>
        <source>Сообщение</source>
        <translation>Повідомлення</translation>
    </message>
    <message>
        <source>Предупреждение</source>
        <translation>Попередження</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Помилка</translation>
    </message>
    <message>
        <source>Подтверждение</source>
        <translation>Підтвердження</translation>
    </message>
    <message>
        <source>Подробности</source>
        <translation>Докладніше</translation>
    </message>
    <message>
        <source>Превышено время ожидания пакета</source>
        <translation>Перевищено час очікування пакета</translation>
    </message>
    <message>
        <source>Программа управления %1 версия %2</source>
        <translation>Програма керування %1, версія %2</translation>
    </message>
    <message>
        <source>Не удаётся получить настройки приложения</source>
        <translation>Не вдається отримати налаштування програми</translation>
    </message>
    <message>
        <source>Не удаётся сохранить настройки приложения</source>
        <translation>Не вдається зберегти налаштування програми</translation>
    </message>
    <message>
        <source>Файл %1 не является файлом настроек программы</source>
        <translation>Файл %1 не є файлом налаштувань програми</translation>
    </message>
    <message>
        <source>Не удалось прочитать файл настроек %1. При сохранении настроек он будет сохранён как %2.</source>
        <translation>Не вдалося прочитати файл налаштувань %1. Під час збереження налаштувань його буде збережено як %2.</translation>
    </message>
    <message>
        <source>Все текущие изменения будут потеряны.
Всё равно продолжить?</source>
        <translation>Усі поточні зміни буде втрачено.
Усе одно продовжити?</translation>
    </message>
    <message>
        <source>Похоже, что новый IP адрес устройства и IP адрес подключения не принадлежат к одной (под)сети.
Вы можете потерять связь с устройством.</source>
        <translation>Схоже, що нова IP-адреса пристрою та IP-адреса підключення не належать до однієї (під)мережі.
Ви можете втратити зв'язок із пристроєм.</translation>
    </message>
    <message>
        <source>Изменить настройки устройства и параметры подключения?</source>
        <translation>Змінити налаштування пристрою та параметри підключення?</translation>
    </message>
    <message>
        <source>Только настройки устройства</source>
        <translation>Лише налаштування пристрою</translation>
    </message>
    <message>
        <source>Не удалось удалить файл %1</source>
        <translation>Не вдалося видалити файл %1</translation>
    </message>
    <message>
        <source>Не удалось переименовать файл %1 в %2</source>
        <translation>Не вдалося перейменувати файл %1 на %2</translation>
    </message>
    <message>
        <source>%1 не является именем файла</source>
        <translation>%1 не є ім'ям файлу</translation>
    </message>
    <message>
        <source>Введите имя файла</source>
        <translation>Введіть ім'я файлу</translation>
    </message>
    <message>
        <source>Файл %1 уже существует. Перезаписать?</source>
        <translation>Файл %1 вже існує. Перезаписати?</translation>
    </message>
    <message>
        <source>Введите число в диапазоне от %1 до %2</source>
        <translation>Введіть число в діапазоні від %1 до %2</translation>
    </message>
    <message>
        <source>%1 сут. %2 ч. %3 мин. %4 сек.</source>
        <translation>%1 доб. %2 год. %3 хв. %4 с.</translation>
    </message>
    <message>
        <source>%1 ч. %2 мин. %3 сек.</source>
        <translation>%1 год. %2 хв. %3 с.</translation>
    </message>
    <message>
        <source>%1 мин. %2 сек.</source>
        <translation>%1 хв. %2 с.</translation>
    </message>
    <message>
        <source>%1 сек.</source>
        <translation>%1 с.</translation>
    </message>
    <message>
        <source>Параметры редактирования данных</source>
        <translation>Параметри редагування даних</translation>
    </message>
    <message>
        <source>Размер данных (байт, dec)</source>
        <translation>Розмір даних (байт, dec)</translation>
    </message>
    <message>
        <source>Столбцов в строке (dec)</source>
        <translation>Стовпців у рядку (dec)</translation>
    </message>
    <message>
        <source>Формат представления адресов</source>
        <translation>Формат подання адрес</translation>
    </message>
    <message>
        <source>Формат представления данных</source>
        <translation>Формат подання даних</translation>
    </message>
    <message>
        <source>Выберите количество столбцов в строке</source>
        <translation>Виберіть кількість стовпців у рядку</translation>
    </message>
    <message>
        <source>Выберите формат представления адресов</source>
        <translation>Виберіть формат подання адрес</translation>
    </message>
    <message>
        <source>Выберите формат представления данных</source>
        <translation>Виберіть формат подання даних</translation>
    </message>
    <message>
        <source>Данные, выходящие за границу %1 байт, будут утеряны.
Всё равно продолжить?</source>
        <translation>Дані за межею %1 байт буде втрачено.
Усе одно продовжити?</translation>
    </message>
    <message>
        <source>Не удаётся установить пароль.
Вероятно, требуеся войти в систему с учётной записью администратора.</source>
        <translation>Не вдається встановити пароль.
Мабуть, потрібно увійти в систему з обліковим записом адміністратора.</translation>
    </message>
    <message>
        <source>Длина пароля превышает максимально допустимую</source>
        <translation>Довжина пароля перевищує максимально допустиму</translation>
    </message>
    <message>
        <source>Ввод пароля</source>
        <translation>Введення пароля</translation>
    </message>
    <message>
        <source>Введите пароль для входа в программу</source>
        <translation>Введіть пароль для входу в програму</translation>
    </message>
    <message>
        <source>Неверный пароль</source>
        <translation>Неправильний пароль</translation>
    </message>
    <message>
        <source>Установка пароля</source>
        <translation>Встановлення пароля</translation>
    </message>
    <message>
        <source>Введите пароль</source>
        <translation>Введіть пароль</translation>
    </message>
    <message>
        <source>Введите подтверждение</source>
        <translation>Введіть підтвердження</translation>
    </message>
    <message>
        <source>Пароль не совпадает с подтверждением</source>
        <translation>Пароль не збігається з підтвердженням</translation>
    </message>
    <message>
        <source>Файл %1 записан, но значение длиннее 4096 байт было обрезано</source>
        <translation>Файл %1 записано, але значення, довше за 4096 байт, було обрізано</translation>
    </message>
    <message>
        <source>Из файла настроек %1 не загружено записей: %2. При сохранении настроек он будет сохранён как %3.</source>
        <translation>З файлу налаштувань %1 не завантажено записів: %2. Під час збереження налаштувань його буде збережено як %3.</translation>
    </message>
    <message>
        <source>В файле настроек %1 значение длиннее 4096 байт было обрезано. При сохранении настроек он будет сохранён как %2.</source>
        <translation>У файлі налаштувань %1 значення, довше за 4096 байт, було обрізано. Під час збереження налаштувань його буде збережено як %2.</translation>
    </message>
    <message>
        <source>Недопустимое количество фильтров %1</source>
        <translation>Неприпустима кількість фільтрів %1</translation>
    </message>
    <message>
        <source>Размеры множества фильтров и множества PID-ов не совпадают</source>
        <translation>Розміри множини фільтрів і множини PID-ів не збігаються</translation>
    </message>
    <message>
        <source>Недопустимый PID %1</source>
        <translation>Неприпустимий PID %1</translation>
    </message>
    <message>
        <source>Недопустимая дата</source>
        <translation>Неприпустима дата</translation>
    </message>
    <message>
        <source>Дата (UTC) должна быть в диапазоне [01.01.2000-22.04.2038]</source>
        <translation>Дата (UTC) має бути в діапазоні [01.01.2000-22.04.2038]</translation>
    </message>
    <message>
        <source>Коэффициент коррекции часов должен быть в диапазоне [-31..+31]</source>
        <translation>Коефіцієнт корекції годинника має бути в діапазоні [-31..+31]</translation>
    </message>
    <message>
        <source>Часовой пояс должен быть в диапазоне [-12..+12]</source>
        <translation>Часовий пояс має бути в діапазоні [-12..+12]</translation>
    </message>
    <message>
        <source>Часовой пояс должен быть в диапазоне [-23:59...23:59]</source>
        <translation>Часовий пояс має бути в діапазоні [-23:59...23:59]</translation>
    </message>
    <message>
        <source>Значение даты и/или времени неверно.</source>
        <translation>Значення дати та/або часу неправильне.</translation>
    </message>
    <message>
        <source>Ошибка при распаковке параметров EPG</source>
        <translation>Помилка під час розпакування параметрів EPG</translation>
    </message>
    <message>
        <source>недопустимая длина запрашиваемых данных</source>
        <translation>неприпустима довжина запитуваних даних</translation>
    </message>
    <message>
        <source>тип - нет информации</source>
        <translation>тип - немає відомостей</translation>
    </message>
    <message>
        <source>PMT программы %1</source>
        <translation>PMT програми %1</translation>
    </message>
    <message>
        <source>PCR программы %1</source>
        <translation>PCR програми %1</translation>
    </message>
    <message>
        <source>ECM программы %1</source>
        <translation>ECM програми %1</translation>
    </message>
    <message>
        <source>ECM потока с %1 %2</source>
        <translation>ECM потоку з %1 %2</translation>
    </message>
    <message>
        <source>Неизвестный тип PID-а</source>
        <translation>Невідомий тип PID-а</translation>
    </message>
    <message>
        <source>Сетевые настройки</source>
        <translation>Мережеві налаштування</translation>
    </message>
    <message>
        <source>Чтение настроек</source>
        <translation>Читання налаштувань</translation>
    </message>
    <message>
        <source>Не удалось изменить настройки устройства</source>
        <translation>Не вдалося змінити налаштування пристрою</translation>
    </message>
    <message>
        <source>Исправьте данную ошибку</source>
        <translation>Виправте цю помилку</translation>
    </message>
    <message>
        <source>Завершить</source>
        <translation>Завершити</translation>
    </message>
    <message>
        <source>Прошло времени: %1 сек.; сделано выборок %2</source>
        <translation>Минуло часу: %1 с; зроблено вибірок %2</translation>
    </message>
    <message>
        <source>Прошло времени: %1 (%2 сек.); сделано выборок %3</source>
        <translation>Минуло часу: %1 (%2 с); зроблено вибірок %3</translation>
    </message>
    <message>
        <source>Завершение процесса, ждите...</source>
        <translation>Завершення процесу, зачекайте...</translation>
    </message>
    <message>
        <source>Чтение списка PID-ов EPG</source>
        <translation>Читання списку PID-ів EPG</translation>
    </message>
    <message>
        <source>Ошибка при распаковке данных</source>
        <translation>Помилка розпакування даних</translation>
    </message>
    <message>
        <source>Нет PID-ов для измерения битрейтов</source>
        <translation>Немає PID-ів для вимірювання бітрейтів</translation>
    </message>
    <message>
        <source>Пустой запрос на измерение битрейтов</source>
        <translation>Порожній запит на вимірювання бітрейтів</translation>
    </message>
    <message>
        <source>Превышен лимит длины запроса на измерение битрейтов</source>
        <translation>Перевищено ліміт довжини запиту на вимірювання бітрейтів</translation>
    </message>
    <message>
        <source>Ошибка временного интервала при измерении битрейтов</source>
        <translation>Помилка часового інтервалу під час вимірювання бітрейтів</translation>
    </message>
    <message>
        <source>Недопустимое количество PID-ов %1 для входа %2 в запросе на измерение битрейтов</source>
        <translation>Неприпустима кількість PID-ів %1 для входу %2 у запиті на вимірювання бітрейтів</translation>
    </message>
    <message>
        <source>Превышено максимальное количество PID-ов в запросе на измерение битрейтов</source>
        <translation>Перевищено максимальну кількість PID-ів у запиті на вимірювання бітрейтів</translation>
    </message>
    <message>
        <source>Ошибка при сжатии запроса на измерение битрейтов</source>
        <translation>Помилка стискання запиту на вимірювання бітрейтів</translation>
    </message>
    <message>
        <source>Недопустимое количество входов %1 в запросе на измерение битрейтов</source>
        <translation>Неприпустима кількість входів %1 у запиті на вимірювання бітрейтів</translation>
    </message>
    <message>
        <source>Исчерпан лимит PID-ов в диапазоне [%1..%2]
Расширьте диапазон PID-ов</source>
        <translation>Вичерпано ліміт PID-ів у діапазоні [%1..%2]
Розширте діапазон PID-ів</translation>
    </message>
    <message>
        <source>Недопустимый диапазон номеров программ [%1..%2]
Выберите другой диапазон.</source>
        <translation>Неприпустимий діапазон номерів програм [%1..%2]
Виберіть інший діапазон.</translation>
    </message>
    <message>
        <source>Исчерпан лимит номеров программ в диапазоне [%1..%2]
Расширьте диапазон номеров программ</source>
        <translation>Вичерпано ліміт номерів програм у діапазоні [%1..%2]
Розширте діапазон номерів програм</translation>
    </message>
    <message>
        <source>тип</source>
        <translation>тип</translation>
    </message>
    <message>
        <source>Тип потока - %1</source>
        <translation>Тип потоку - %1</translation>
    </message>
    <message>
        <source>Сохранение настроек</source>
        <translation>Збереження налаштувань</translation>
    </message>
    <message>
        <source>%1%2 ч.</source>
        <translation>%1%2 год.</translation>
    </message>
    <message>
        <source>Ошибка при открытии файла %1</source>
        <translation>Помилка відкриття файлу %1</translation>
    </message>
    <message>
        <source>Опрос устройства</source>
        <translation>Опитування пристрою</translation>
    </message>
    <message>
        <source>Загрузка устройства</source>
        <translation>Завантаження в пристрій</translation>
    </message>
    <message>
        <source>Подключение...</source>
        <translation>Підключення...</translation>
    </message>
    <message>
        <source>Изменение настроек</source>
        <translation>Зміна налаштувань</translation>
    </message>
    <message>
        <source>Ошибка при чтении файла %1</source>
        <translation>Помилка читання файлу %1</translation>
    </message>
    <message>
        <source>В файле настроек %1 пропущено параметров подключения с именами, которые нельзя сохранить: %2. При сохранении настроек он будет сохранён как %3.</source>
        <translation>У файлі налаштувань %1 пропущено параметрів підключення з іменами, які не можна зберегти: %2. Під час збереження налаштувань його буде збережено як %3.</translation>
    </message>
</context>
<context>
    <name>ReadReportThread</name>
    <message>
        <source>Этап %1</source>
        <translation>Етап %1</translation>
    </message>
    <message>
        <source>Этап 9 - чтение данных</source>
        <translation>Етап 9 - читання даних</translation>
    </message>
</context>
<context>
    <name>ReadServicesAction</name>
    <message>
        <source>Чтение списка программ</source>
        <translation>Читання списку програм</translation>
    </message>
    <message>
        <source>Список программ не был загружен в устройство</source>
        <translation>Список програм не було завантажено в пристрій</translation>
    </message>
    <message>
        <source>Ошибка при распаковке списка программ</source>
        <translation>Помилка під час розпакування списку програм</translation>
    </message>
</context>
<context>
    <name>RebootThread</name>
    <message>
        <source>Перезагрузка устройства</source>
        <translation>Перезавантаження пристрою</translation>
    </message>
</context>
<context>
    <name>Receiving::ProtocolParams2</name>
    <message>
        <source>Неверный протокол вещания!</source>
        <translation>Неправильний протокол мовлення!</translation>
    </message>
    <message>
        <source>Неверный IP адрес входного потока!</source>
        <translation>Неправильна IP-адреса вхідного потоку!</translation>
    </message>
    <message>
        <source>Неверный номер UDP порта входного потока!</source>
        <translation>Неправильний номер UDP-порту вхідного потоку!</translation>
    </message>
    <message>
        <source>Неверный IP адрес потока FEC!</source>
        <translation>Неправильна IP-адреса потоку FEC!</translation>
    </message>
    <message>
        <source>Неверное значение Reference Bitrate!</source>
        <translation>Неправильне значення Reference Bitrate!</translation>
    </message>
    <message>
        <source>Размер буфера может принимать значения в диапазоне [%1..%2] с шагом %3!</source>
        <translation>Розмір буфера може набувати значень у діапазоні [%1..%2] з кроком %3!</translation>
    </message>
    <message>
        <source>Протокол</source>
        <translation>Протокол</translation>
    </message>
    <message>
        <source>VBR</source>
        <translation>VBR</translation>
    </message>
    <message>
        <source>Размер буфера, мс</source>
        <translation>Розмір буфера, мс</translation>
    </message>
    <message>
        <source>Reference bitrate, бит/с</source>
        <translation>Reference bitrate, біт/с</translation>
    </message>
    <message>
        <source>IP-адрес потока FEC</source>
        <translation>IP-адреса потоку FEC</translation>
    </message>
    <message>
        <source>№ порта со строками</source>
        <translation>№ порту з рядками</translation>
    </message>
    <message>
        <source>№ порта со столбцами</source>
        <translation>№ порту зі стовпцями</translation>
    </message>
</context>
<context>
    <name>Receiving::ReceivingBaudMeasureThread</name>
    <message>
        <source>Прошло времени: %1</source>
        <translation>Минуло часу: %1</translation>
    </message>
    <message>
        <source>Идёт измерение, подождите %1</source>
        <translation>Триває вимірювання, зачекайте %1</translation>
    </message>
    <message>
        <source>Прошло времени: %1; сделано выборок %2</source>
        <translation>Минуло часу: %1; зроблено вибірок: %2</translation>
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
        <translation>Приймання мовлення</translation>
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
        <translation>Не змінювати</translation>
    </message>
    <message>
        <source>Увеличивать на 1</source>
        <translation>Збільшувати на 1</translation>
    </message>
    <message>
        <source>Уменьшать на 1</source>
        <translation>Зменшувати на 1</translation>
    </message>
    <message>
        <source>менять с шагом</source>
        <translation>змінювати з кроком</translation>
    </message>
    <message>
        <source>Применить для ненастроенных/конфликтующих</source>
        <translation>Застосувати до неналаштованих/конфліктних</translation>
    </message>
    <message>
        <source>Применить для всех</source>
        <translation>Застосувати до всіх</translation>
    </message>
    <message>
        <source>Переназначение сетевых параметров</source>
        <translation>Перепризначення мережевих параметрів</translation>
    </message>
    <message>
        <source>Недопустимый MAC-адрес.</source>
        <translation>Неприпустима MAC-адреса.</translation>
    </message>
    <message>
        <source>Недопустимый IP-адрес.</source>
        <translation>Неприпустима IP-адреса.</translation>
    </message>
    <message>
        <source>Недопустимый порт назначения.</source>
        <translation>Неприпустимий порт призначення.</translation>
    </message>
    <message>
        <source>Недопустимый порт источника.</source>
        <translation>Неприпустимий порт джерела.</translation>
    </message>
</context>
<context>
    <name>SelectionDialog</name>
    <message>
        <source>Ничего не выделено</source>
        <translation>Нічого не виділено</translation>
    </message>
</context>
<context>
    <name>ServicesImport</name>
    <message>
        <source>Списки программ (*.spr);;Все файлы (*.*)</source>
        <translation>Списки програм (*.spr);;Усі файли (*.*)</translation>
    </message>
    <message>
        <source>Файл %1 не является списком программ.</source>
        <translation>Файл %1 не є списком програм.</translation>
    </message>
</context>
<context>
    <name>ServicesPageBase</name>
    <message>
        <source>Список программ</source>
        <translation>Список програм</translation>
    </message>
    <message>
        <source>Список выходных программ пуст</source>
        <translation>Список вихідних програм порожній</translation>
    </message>
    <message>
        <source>Список содержит только сканированные программы.
Всё равно продолжить?</source>
        <translation>Список містить лише скановані програми.
Все одно продовжити?</translation>
    </message>
    <message>
        <source>Список содержит сканированные программы.
Сохранить их в файле наряду со сформированным потоком?</source>
        <translation>Список містить скановані програми.
Зберегти їх у файлі разом зі сформованим потоком?</translation>
    </message>
    <message>
        <source>Ни одной программы не обнаружено.
Сохранить пустой список?</source>
        <translation>Жодної програми не знайдено.
Зберегти порожній список?</translation>
    </message>
    <message>
        <source>Сохранить список программ как</source>
        <translation>Зберегти список програм як</translation>
    </message>
    <message>
        <source>Открыть список программ</source>
        <translation>Відкрити список програм</translation>
    </message>
    <message>
        <source>Файл %1 пуст</source>
        <translation>Файл %1 порожній</translation>
    </message>
    <message>
        <source>Список программ содержит ошибки и не может быть загружен в устройство.</source>
        <translation>Список програм містить помилки і не може бути завантажений у пристрій.</translation>
    </message>
</context>
<context>
    <name>SlaveDeviceSearchAction</name>
    <message>
        <source>Обнаружение подключенных устройств</source>
        <translation>Виявлення підключених пристроїв</translation>
    </message>
</context>
<context>
    <name>SlaveDeviceSearchDialog</name>
    <message>
        <source>Прервать</source>
        <translation>Перервати</translation>
    </message>
</context>
<context>
    <name>SlaveDeviceSearchThread</name>
    <message>
        <source>Порт</source>
        <translation>Порт</translation>
    </message>
    <message>
        <source>Тип устройства</source>
        <translation>Тип пристрою</translation>
    </message>
    <message>
        <source>Сканирование порта №%1</source>
        <translation>Сканування порту №%1</translation>
    </message>
    <message>
        <source>Найдено устройств: всего %1, известных %2</source>
        <translation>Знайдено пристроїв: усього %1, відомих %2</translation>
    </message>
</context>
<context>
    <name>StreamerOutputPropDialog</name>
    <message>
        <source>Параметры выхода</source>
        <translation>Параметри виходу</translation>
    </message>
</context>
<context>
    <name>Streaming::IpOutputNetworkActionBase</name>
    <message>
        <source>Чтение параметров IGMP</source>
        <translation>Читання параметрів IGMP</translation>
    </message>
</context>
<context>
    <name>Streaming::ProtocolParams</name>
    <message>
        <source>Streaming disabled</source>
        <translation>Трансляцію вимкнено</translation>
    </message>
</context>
<context>
    <name>Streaming::ProtocolParamsReadCmd</name>
    <message>
        <source>Протокол (%1) не поддерживается!</source>
        <translation>Протокол (%1) не підтримується!</translation>
    </message>
</context>
<context>
    <name>Streaming::ReadIpOutputNetConfigAction</name>
    <message>
        <source>Чтение параметров порта</source>
        <translation>Читання параметрів порту</translation>
    </message>
    <message>
        <source>Чтение параметров IGMP</source>
        <translation>Читання параметрів IGMP</translation>
    </message>
    <message>
        <source>Опрос устройства</source>
        <translation>Опитування пристрою</translation>
    </message>
</context>
<context>
    <name>Streaming::ReadNetConfigAction</name>
    <message>
        <source>Чтение параметров IGMP</source>
        <translation>Читання параметрів IGMP</translation>
    </message>
</context>
<context>
    <name>Streaming::WriteIpOutputNetConfigAction</name>
    <message>
        <source>Применение параметров порта</source>
        <translation>Застосування параметрів порту</translation>
    </message>
    <message>
        <source>Применение параметров IGMP</source>
        <translation>Застосування параметрів IGMP</translation>
    </message>
    <message>
        <source>Загрузка устройства</source>
        <translation>Завантаження в пристрій</translation>
    </message>
</context>
<context>
    <name>Streaming::WriteNetConfigAction</name>
    <message>
        <source>Применение параметров IGMP</source>
        <translation>Застосування параметрів IGMP</translation>
    </message>
</context>
<context>
    <name>StreamingParams</name>
    <message>
        <source>Значение "%1" * "%2" должно быть в диапазоне [2..100]</source>
        <translation>Значення "%1" * "%2" має бути в діапазоні [2..100]</translation>
    </message>
    <message>
        <source>Протокол</source>
        <translation>Протокол</translation>
    </message>
    <message>
        <source>Транспортных пакетов во фрейме</source>
        <translation>Транспортних пакетів у фреймі</translation>
    </message>
</context>
<context>
    <name>StreamingProtocol</name>
    <message>
        <source>Streaming disabled</source>
        <translation>Трансляцію вимкнено</translation>
    </message>
    <message>
        <source>Автоматически</source>
        <translation>Автоматично</translation>
    </message>
    <message>
        <source>Unknown/unsupported</source>
        <translation>Невідомий/не підтримується</translation>
    </message>
    <message>
        <source>Протокол %1</source>
        <translation>Протокол %1</translation>
    </message>
</context>
<context>
    <name>StreamingUi::Streamer10ServicesPage</name>
    <message>
        <source>Список программ</source>
        <translation>Список програм</translation>
    </message>
    <message>
        <source>Сканировать программы</source>
        <translation>Сканувати програми</translation>
    </message>
    <message>
        <source>Сканировать программы всех входов</source>
        <translation>Сканувати програми всіх входів</translation>
    </message>
    <message>
        <source>Сканировать EPG</source>
        <translation>Сканувати EPG</translation>
    </message>
    <message>
        <source>Сканировать EPG всех входов</source>
        <translation>Сканувати EPG усіх входів</translation>
    </message>
    <message>
        <source>Сканировать программы входа %1</source>
        <translation>Сканувати програми входу %1</translation>
    </message>
    <message>
        <source>Сканировать EPG входа %1</source>
        <translation>Сканувати EPG входу %1</translation>
    </message>
    <message>
        <source>Сканирование</source>
        <translation>Сканування</translation>
    </message>
    <message>
        <source>Переназначение PID-ов / номеров программ</source>
        <translation>Перепризначення PID-ів / номерів програм</translation>
    </message>
    <message>
        <source>Переназначение сетевых настроек</source>
        <translation>Перепризначення мережевих налаштувань</translation>
    </message>
    <message>
        <source>Сканировать входное EPG программ
выходного потока</source>
        <translation>Сканувати вхідне EPG програм
вихідного потоку</translation>
    </message>
    <message>
        <source>Сортировать список программ</source>
        <translation>Сортувати список програм</translation>
    </message>
    <message>
        <source>Открыть список программ</source>
        <translation>Відкрити список програм</translation>
    </message>
    <message>
        <source>Сохранить список программ</source>
        <translation>Зберегти список програм</translation>
    </message>
    <message>
        <source>Переназначено номеров программ: %1
Переназначено PID-ов: %2</source>
        <translation>Перепризначено номерів програм: %1
Перепризначено PID-ів: %2</translation>
    </message>
</context>
<context>
    <name>StreamingUi::StreamerCommonPage</name>
    <message>
        <source>Общие настройки</source>
        <translation>Загальні налаштування</translation>
    </message>
</context>
<context>
    <name>StreamingUi::StreamerFirmwarePage</name>
    <message>
        <source>Чтение диагностических данных</source>
        <translation>Читання діагностичних даних</translation>
    </message>
</context>
<context>
    <name>StreamingUi::StreamerNetworkPage</name>
    <message>
        <source>Сетевые настройки (порт данных)</source>
        <translation>Мережеві налаштування (порт даних)</translation>
    </message>
    <message>
        <source>Основные настройки</source>
        <translation>Основні налаштування</translation>
    </message>
</context>
<context>
    <name>StreamingUi::StreamerOutputTree</name>
    <message>
        <source>Свойства</source>
        <translation>Властивості</translation>
    </message>
    <message>
        <source>Добавить выходной поток...</source>
        <translation>Додати вихідний потік...</translation>
    </message>
    <message>
        <source>Добавить программу...</source>
        <translation>Додати програму...</translation>
    </message>
    <message>
        <source>Добавить дескриптор...</source>
        <translation>Додати дескриптор...</translation>
    </message>
    <message>
        <source>Добавить PMT дескриптор...</source>
        <translation>Додати дескриптор PMT...</translation>
    </message>
    <message>
        <source>Добавить SDT дескриптор...</source>
        <translation>Додати дескриптор SDT...</translation>
    </message>
    <message>
        <source>Добавить дескриптор в таблицу CAT...</source>
        <translation>Додати дескриптор до таблиці CAT...</translation>
    </message>
    <message>
        <source>Добавить дескриптор в таблицу TOT...</source>
        <translation>Додати дескриптор до таблиці TOT...</translation>
    </message>
    <message>
        <source>Добавить элементарный поток...</source>
        <translation>Додати елементарний потік...</translation>
    </message>
    <message>
        <source>Добавить таблицу NIT-other...</source>
        <translation>Додати таблицю NIT-other...</translation>
    </message>
    <message>
        <source>Добавить транспондер...</source>
        <translation>Додати транспондер...</translation>
    </message>
    <message>
        <source>Добавить unmapped-PID...</source>
        <translation>Додати unmapped-PID...</translation>
    </message>
    <message>
        <source>Удалить всe выходные потоки</source>
        <translation>Видалити всі вихідні потоки</translation>
    </message>
    <message>
        <source>Удалить всe программы</source>
        <translation>Видалити всі програми</translation>
    </message>
    <message>
        <source>Удалить всe дескрипторы</source>
        <translation>Видалити всі дескриптори</translation>
    </message>
    <message>
        <source>Удалить всe дополнительные PID'ы</source>
        <translation>Видалити всі додаткові PID-и</translation>
    </message>
    <message>
        <source>Переназначение PID-ов / номеров программ</source>
        <translation>Перепризначення PID-ів / номерів програм</translation>
    </message>
    <message>
        <source>Сортировать программы</source>
        <translation>Сортувати програми</translation>
    </message>
    <message>
        <source>Генерация FEC может быть включена только для одного выходного потока.
Выберите выходной поток.
Нажатие кнопки "Отмена" приведёт к отключению FEC для всех потоков.</source>
        <translation>Генерацію FEC можна увімкнути лише для одного вихідного потоку.
Оберіть вихідний потік.
Натискання кнопки "Скасувати" вимкне FEC для всіх потоків.</translation>
    </message>
    <message>
        <source>Список выходных потоков</source>
        <translation>Список вихідних потоків</translation>
    </message>
    <message>
        <source>Выбор выходного потока</source>
        <translation>Вибір вихідного потоку</translation>
    </message>
</context>
<context>
    <name>StreamingUi::StreamingPortConfigWidget</name>
    <message>
        <source>IP-адрес</source>
        <translation>IP-адреса</translation>
    </message>
    <message>
        <source>Маска подсети</source>
        <translation>Маска підмережі</translation>
    </message>
    <message>
        <source>MAC-адрес</source>
        <translation>MAC-адреса</translation>
    </message>
    <message>
        <source>Скорость и дуплекс</source>
        <translation>Швидкість і дуплекс</translation>
    </message>
    <message>
        <source>Состояние подключения</source>
        <translation>Стан підключення</translation>
    </message>
    <message>
        <source>Отвечать на ICMP эхо-запрос (PING)</source>
        <translation>Відповідати на ICMP ехо-запит (PING)</translation>
    </message>
    <message>
        <source>Недопустимое значение скорости!</source>
        <translation>Неприпустиме значення швидкості!</translation>
    </message>
    <message>
        <source>Недопустимый IP-адрес!</source>
        <translation>Неприпустима IP-адреса!</translation>
    </message>
    <message>
        <source>Недопустимая маска подсети!</source>
        <translation>Неприпустима маска підмережі!</translation>
    </message>
    <message>
        <source>Недопустимый MAC-адрес!</source>
        <translation>Неприпустима MAC-адреса!</translation>
    </message>
</context>
<context>
    <name>Tesk::ControlPortConfigReadThread</name>
    <message>
        <source>Чтение настроек</source>
        <translation>Читання налаштувань</translation>
    </message>
</context>
<context>
    <name>Tesk::ControlPortConfigWriteThread</name>
    <message>
        <source>Сохранение настроек</source>
        <translation>Збереження налаштувань</translation>
    </message>
    <message>
        <source>Ожидание перезагрузки сетевого модуля</source>
        <translation>Очікування перезавантаження мережевого модуля</translation>
    </message>
    <message>
        <source>Проверка сохранённых настроек</source>
        <translation>Перевірка збережених налаштувань</translation>
    </message>
    <message>
        <source>Не удалось изменить настройки устройства</source>
        <translation>Не вдалося змінити налаштування пристрою</translation>
    </message>
</context>
<context>
    <name>Tesk::DeviceThread</name>
    <message>
        <source>Подключение к %1...</source>
        <translation>Підключення до %1...</translation>
    </message>
</context>
<context>
    <name>Tesk::GetConnectedParamsThread</name>
    <message>
        <source>Чтение настроек устройства</source>
        <translation>Читання налаштувань пристрою</translation>
    </message>
</context>
<context>
    <name>Tesk::MasterConfigReadThread</name>
    <message>
        <source>Чтение конфигурации портов</source>
        <translation>Читання конфігурації портів</translation>
    </message>
</context>
<context>
    <name>Tesk::SetConnectedParamsThread</name>
    <message>
        <source>Ожидание применения настроек...</source>
        <translation>Очікування застосування налаштувань...</translation>
    </message>
    <message>
        <source>Чтение настроек устройства</source>
        <translation>Читання налаштувань пристрою</translation>
    </message>
</context>
<context>
    <name>Tesk::Strings</name>
    <message>
        <source>Неверная контрольная сумма</source>
        <translation>Неправильна контрольна сума</translation>
    </message>
    <message>
        <source>Неизвестная команда</source>
        <translation>Невідома команда</translation>
    </message>
    <message>
        <source>Попытка доступа к запрещённому элементу</source>
        <translation>Спроба доступу до забороненого елемента</translation>
    </message>
    <message>
        <source>Неверный параметр</source>
        <translation>Неправильний параметр</translation>
    </message>
    <message>
        <source>Ошибка 0x%1</source>
        <translation>Помилка 0x%1</translation>
    </message>
</context>
<context>
    <name>TeskUi::RfOutputBoardPage</name>
    <message>
        <source>Управление включением несущих</source>
        <translation>Керування ввімкненням несучих</translation>
    </message>
    <message>
        <source>Несущая %1</source>
        <translation>Несуча %1</translation>
    </message>
    <message>
        <source>Управление ослаблением группового выходного сигнала</source>
        <translation>Керування ослабленням групового вихідного сигналу</translation>
    </message>
    <message>
        <source>Ослабление, дБ</source>
        <translation>Ослаблення, дБ</translation>
    </message>
</context>
<context>
    <name>TeskUi::SweepOscillatorBoardPage</name>
    <message>
        <source>Треугольник</source>
        <translation>Трикутник</translation>
    </message>
    <message>
        <source>Прямая пила</source>
        <translation>Пряма пилка</translation>
    </message>
    <message>
        <source>Обратная пила</source>
        <translation>Зворотна пилка</translation>
    </message>
    <message>
        <source>Алгоритм 4</source>
        <translation>Алгоритм 4</translation>
    </message>
    <message>
        <source>Алгоритм 5</source>
        <translation>Алгоритм 5</translation>
    </message>
    <message>
        <source>Центральная частота, кГц</source>
        <translation>Центральна частота, кГц</translation>
    </message>
    <message>
        <source>Качание частоты</source>
        <translation>Хитання частоти</translation>
    </message>
    <message>
        <source>Диапазон качания, кГц</source>
        <translation>Діапазон хитання, кГц</translation>
    </message>
    <message>
        <source>Шаг качания, кГц</source>
        <translation>Крок хитання, кГц</translation>
    </message>
    <message>
        <source>Время стояния на частоте, мкс</source>
        <translation>Час перебування на частоті, мкс</translation>
    </message>
    <message>
        <source>Алгоритм качания</source>
        <translation>Алгоритм хитання</translation>
    </message>
</context>
<context>
    <name>TextMenu</name>
    <message>
        <source>Пункт "%1" отсутствует в следующем меню</source>
        <translation>Пункт "%1" відсутній у такому меню</translation>
    </message>
</context>
<context>
    <name>TextMenuWorkerThread</name>
    <message>
        <source>Установка значения параметра "%1" не удалась!</source>
        <translation>Не вдалося встановити значення параметра "%1"!</translation>
    </message>
    <message>
        <source>Подготовка...</source>
        <translation>Підготовка...</translation>
    </message>
    <message>
        <source>Перезагрузка устройства</source>
        <translation>Перезавантаження пристрою</translation>
    </message>
</context>
<context>
    <name>TunerOem::TunerS2DualBoardOem</name>
    <message>
        <source>Frequency, MHz</source>
        <translation>Частота, МГц</translation>
    </message>
    <message>
        <source>Symbol rate, kSymbol/s</source>
        <translation>Символьна швидкість, кСимв/с</translation>
    </message>
    <message>
        <source>LNB Power</source>
        <translation>Живлення LNB</translation>
    </message>
    <message>
        <source>Vertical (13V)</source>
        <translation>Вертикальна (13 В)</translation>
    </message>
    <message>
        <source>Horizontal (18V)</source>
        <translation>Горизонтальна (18 В)</translation>
    </message>
    <message>
        <source>22kHz Tone</source>
        <translation>Тон 22 кГц</translation>
    </message>
    <message>
        <source>DiSEqC</source>
        <translation>DiSEqC</translation>
    </message>
    <message>
        <source>Выберите тип питания LNB!</source>
        <translation>Виберіть тип живлення LNB!</translation>
    </message>
    <message>
        <source>Выберите канал DiSEqC!</source>
        <translation>Виберіть канал DiSEqC!</translation>
    </message>
    <message>
        <source>Завершение</source>
        <translation>Завершення</translation>
    </message>
    <message>
        <source>Чтение настроек тюнера</source>
        <translation>Читання налаштувань тюнера</translation>
    </message>
    <message>
        <source>Получение информации о состоянии</source>
        <translation>Отримання інформації про стан</translation>
    </message>
    <message>
        <source>Настройки тюнера</source>
        <translation>Налаштування тюнера</translation>
    </message>
    <message>
        <source>Тюнер %1</source>
        <translation>Тюнер %1</translation>
    </message>
    <message>
        <source>Состояние</source>
        <translation>Стан</translation>
    </message>
</context>
<context>
    <name>TunerOem::TunerS2OemBase</name>
    <message>
        <source>&lt;b&gt;Вы включили питание LNB!&lt;/b&gt;&lt;br&gt;Убедитесь, что ко входу тюнера не подключено оборудование,&lt;br&gt;которое может при этом выйти из строя.&lt;br&gt;Если вы не уверены - отмените и проконсультируйтесь с поставщиком оборудования.</source>
        <translation>&lt;b&gt;Ви увімкнули живлення LNB!&lt;/b&gt;&lt;br&gt;Переконайтеся, що до входу тюнера не під’єднано обладнання,&lt;br&gt;яке може при цьому вийти з ладу.&lt;br&gt;Якщо ви не впевнені — скасуйте та порадьтеся з постачальником обладнання.</translation>
    </message>
    <message>
        <source>Применить выбранные настройки?</source>
        <translation>Застосувати вибрані налаштування?</translation>
    </message>
</context>
<context>
    <name>UnsupportedDevicePage</name>
    <message>
        <source>Неизвестное устройство</source>
        <translation>Невідомий пристрій</translation>
    </message>
</context>
<context>
    <name>WriteServicesAction</name>
    <message>
        <source>Превышен максимальный размер списка программ (%1/%2) байт</source>
        <translation>Перевищено максимальний розмір списку програм (%1/%2) байт</translation>
    </message>
    <message>
        <source>Загрузка списка программ</source>
        <translation>Завантаження списку програм</translation>
    </message>
</context>
<context>
    <name>s_pid_origin</name>
    <message>
        <source>Неизвестная программа</source>
        <translation>Невідома програма</translation>
    </message>
    <message>
        <source>"%1": элементарный поток</source>
        <translation>"%1": елементарний потік</translation>
    </message>
    <message>
        <source>Unmapped-PID</source>
        <translation>Unmapped-PID</translation>
    </message>
    <message>
        <source>Неизвестно</source>
        <translation>Невідомо</translation>
    </message>
    <message>
        <source>PID PMT программы "%1"</source>
        <translation>PID PMT програми "%1"</translation>
    </message>
    <message>
        <source>PID PCR программы "%1"</source>
        <translation>PID PCR програми "%1"</translation>
    </message>
    <message>
        <source>PID элементарного потока программы "%1"</source>
        <translation>PID елементарного потоку програми "%1"</translation>
    </message>
    <message>
        <source>%1, вход %2, входной PID %3</source>
        <translation>%1, вхід %2, вхідний PID %3</translation>
    </message>
</context>
<context>
    <name>svc_service</name>
    <message>
        <source>No name</source>
        <translation>Без назви</translation>
    </message>
    <message>
        <source>Pn 0x%1</source>
        <translation>Пр 0x%1</translation>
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
        <translation>Ні</translation>
    </message>
    <message>
        <source>Да</source>
        <translation>Так</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Зберегти</translation>
    </message>
    <message>
        <source>Сохранить всё</source>
        <translation>Зберегти все</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Відкрити</translation>
    </message>
    <message>
        <source>Да и для всех</source>
        <translation>Так для всіх</translation>
    </message>
    <message>
        <source>Нет и для всех</source>
        <translation>Ні для всіх</translation>
    </message>
    <message>
        <source>Прервать</source>
        <translation>Перервати</translation>
    </message>
    <message>
        <source>Повтор</source>
        <translation>Повторити</translation>
    </message>
    <message>
        <source>Игнорировать</source>
        <translation>Ігнорувати</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Отказаться</source>
        <translation>Відхилити</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Довідка</translation>
    </message>
    <message>
        <source>Применить</source>
        <translation>Застосувати</translation>
    </message>
    <message>
        <source>Сброс</source>
        <translation>Скинути</translation>
    </message>
    <message>
        <source>Восстановить по умолчанию</source>
        <translation>Відновити типові</translation>
    </message>
    <message>
        <source>Да</source>
        <comment>Ok</comment>
        <translation>Гаразд</translation>
    </message>
</context>
<context>
    <name>tbandwidth_edit</name>
    <message>
        <source>Недопустимая ширина спектра.
Выберите ширину спектра.</source>
        <translation>Неприпустима ширина спектра.
Виберіть ширину спектра.</translation>
    </message>
    <message>
        <source>Ширина спектра</source>
        <translation>Ширина спектра</translation>
    </message>
    <message>
        <source>МГц</source>
        <translation>МГц</translation>
    </message>
</context>
<context>
    <name>tca_system</name>
    <message>
        <source>Unknown CA system</source>
        <translation>Невідома система умовного доступу</translation>
    </message>
</context>
<context>
    <name>tca_system_edit_impl</name>
    <message>
        <source>Недопустимый идентификатор системы кодирования</source>
        <translation>Неприпустимий ідентифікатор системи кодування</translation>
    </message>
</context>
<context>
    <name>tcable_fec_outer_edit</name>
    <message>
        <source>не определён</source>
        <translation>не визначено</translation>
    </message>
    <message>
        <source>Недопустимый FEC_outer.
Выберите FEC_outer.</source>
        <translation>Неприпустимий FEC_outer.
Виберіть FEC_outer.</translation>
    </message>
</context>
<context>
    <name>tcable_frequency_edit</name>
    <message>
        <source>Недопустимая частота транспондера %1.
Введите число в диапазоне от %2 до %3.</source>
        <translation>Неприпустима частота транспондера %1.
Введіть число в діапазоні від %2 до %3.</translation>
    </message>
    <message>
        <source>Частота транспондера, МГц</source>
        <translation>Частота транспондера, МГц</translation>
    </message>
    <message>
        <source>Частота: %1 МГц</source>
        <translation>Частота: %1 МГц</translation>
    </message>
</context>
<context>
    <name>tcable_modulation_type_edit</name>
    <message>
        <source>Выберите тип модуляции</source>
        <translation>Виберіть тип модуляції</translation>
    </message>
    <message>
        <source>Тип модуляции</source>
        <translation>Тип модуляції</translation>
    </message>
</context>
<context>
    <name>tcheck_pidkey</name>
    <message>
        <source>PID ECM %1 программы %2</source>
        <translation>PID ECM %1 програми %2</translation>
    </message>
    <message>
        <source>PID EMM %1</source>
        <translation>PID EMM %1</translation>
    </message>
    <message>
        <source>PID ECM %1</source>
        <translation>PID ECM %1</translation>
    </message>
    <message>
        <source>PID элементарного потока %1 в программе %2</source>
        <translation>PID елементарного потоку %1 у програмі %2</translation>
    </message>
    <message>
        <source>unmapped-PID %1</source>
        <translation>unmapped-PID %1</translation>
    </message>
    <message>
        <source>PID PCR %1 в программе %2</source>
        <translation>PID PCR %1 у програмі %2</translation>
    </message>
    <message>
        <source>PID PMT %1 в программе %2</source>
        <translation>PID PMT %1 у програмі %2</translation>
    </message>
    <message>
        <source>PID %1</source>
        <translation>PID %1</translation>
    </message>
    <message>
        <source>(вход %1, PID %2)</source>
        <translation>(вхід %1, PID %2)</translation>
    </message>
    <message>
        <source>ECM программы</source>
        <translation>ECM програми</translation>
    </message>
    <message>
        <source>программы</source>
        <translation>програми</translation>
    </message>
    <message>
        <source>PCR программы</source>
        <translation>PCR програми</translation>
    </message>
    <message>
        <source>неизвестно (%1)</source>
        <translation>невідомо (%1)</translation>
    </message>
    <message>
        <source>Недопустимый номер входа %1.
Номер входа должен быть в диапазоне [%2..%3].
%4</source>
        <translation>Неприпустимий номер входу %1.
Номер входу має бути в діапазоні [%2..%3].
%4</translation>
    </message>
    <message>
        <source>Недопустимый входной %1.
Допустимые значения для PID-ов - диапазон [%2..%3].
%4</source>
        <translation>Неприпустимий вхідний %1.
Допустимі значення PID-ів - діапазон [%2..%3].
%4</translation>
    </message>
</context>
<context>
    <name>tcheck_prg_number</name>
    <message>
        <source>Выполните переназначение номеров программ</source>
        <translation>Виконайте перепризначення номерів програм</translation>
    </message>
    <message>
        <source>Недопустимый номер программы %1.
Допустимые значения для номеров программ - диапазон [%2..%3]
%4.</source>
        <translation>Неприпустимий номер програми %1.
Допустимі значення номерів програм - діапазон [%2..%3]
%4.</translation>
    </message>
    <message>
        <source>Программам
%1
и
%2
назначен один и тот же номер %3
%4.</source>
        <translation>Програмам
%1
і
%2
призначено той самий номер %3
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
        <translation>Елементарний потік (вхід %1, вхідний PID %2)
не може водночас входити до списку unmapped-PID-ів
і до основної структури вихідного потоку.
%3</translation>
    </message>
    <message>
        <source>Нескольким составляющим выходного потока
%1
%2
не может быть назначен один и тот же выходной PID %3
%4</source>
        <translation>Кільком складовим вихідного потоку
%1
%2
не може бути призначено той самий вихідний PID %3
%4</translation>
    </message>
    <message>
        <source>Входной поток (вход %1, входной PID %2)
не может быть преобразован в несколько.
%3
%4.
%5</source>
        <translation>Вхідний потік (вхід %1, вхідний PID %2)
не може бути перетворений на кілька.
%3
%4.
%5</translation>
    </message>
    <message>
        <source>Обнаружено дублирование потоков</source>
        <translation>Виявлено дублювання потоків</translation>
    </message>
</context>
<context>
    <name>tcoderate_fec_edit</name>
    <message>
        <source>Недопустимый FEC HP-потока.
Выберите FEC HP-потока.</source>
        <translation>Неприпустимий FEC HP-потоку.
Виберіть FEC HP-потоку.</translation>
    </message>
    <message>
        <source>Недопустимый FEC LP-потока.
Выберите FEC LP-потока.</source>
        <translation>Неприпустимий FEC LP-потоку.
Виберіть FEC LP-потоку.</translation>
    </message>
    <message>
        <source>FEC HP-потока</source>
        <translation>FEC HP-потоку</translation>
    </message>
    <message>
        <source>FEC LP-потока</source>
        <translation>FEC LP-потоку</translation>
    </message>
</context>
<context>
    <name>tcolor_delg</name>
    <message>
        <source>нулевые пакеты</source>
        <translation>нульові пакети</translation>
    </message>
    <message>
        <source>отсутствует</source>
        <translation>відсутній</translation>
    </message>
    <message>
        <source>вход</source>
        <translation>вхід</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1%2%3&lt;/b&gt;</source>
        <translation>&lt;b&gt;%1%2%3&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Вход</source>
        <translation>Вхід</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1%2 %3%4&lt;/b&gt;</source>
        <translation>&lt;b&gt;%1%2 %3%4&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Выходной поток</source>
        <translation>Вихідний потік</translation>
    </message>
    <message>
        <source>Программы</source>
        <translation>Програми</translation>
    </message>
    <message>
        <source>тип</source>
        <translation>тип</translation>
    </message>
    <message>
        <source>не найден</source>
        <translation>не знайдено</translation>
    </message>
    <message>
        <source>Нет ссылок на элементарные потоки программы</source>
        <translation>Немає посилань на елементарні потоки програми</translation>
    </message>
    <message>
        <source>Элементарные потоки</source>
        <translation>Елементарні потоки</translation>
    </message>
    <message>
        <source>Источник - неизвестно</source>
        <translation>Джерело - невідоме</translation>
    </message>
    <message>
        <source>Источник</source>
        <translation>Джерело</translation>
    </message>
    <message>
        <source>PID-ы</source>
        <translation>PID-и</translation>
    </message>
    <message>
        <source>Зарезервированные</source>
        <translation>Зарезервовані</translation>
    </message>
    <message>
        <source>Обнаруженные в SI/PSI</source>
        <translation>Виявлені в SI/PSI</translation>
    </message>
    <message>
        <source>Не имеющие ссылок из SI/PSI</source>
        <translation>Без посилань із SI/PSI</translation>
    </message>
    <message>
        <source>Дополнительные (unmapped)</source>
        <translation>Додаткові (unmapped)</translation>
    </message>
    <message>
        <source>коррекция PCR</source>
        <translation>корекція PCR</translation>
    </message>
    <message>
        <source>Нулевые пакеты</source>
        <translation>Нульові пакети</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>немає</translation>
    </message>
    <message>
        <source>ссылок из SI/PSI</source>
        <translation>посилань із SI/PSI</translation>
    </message>
    <message>
        <source>Поток программы</source>
        <translation>Потік програми</translation>
    </message>
    <message>
        <source>программа</source>
        <translation>програма</translation>
    </message>
    <message>
        <source>Таблицы</source>
        <translation>Таблиці</translation>
    </message>
    <message>
        <source>дескрипторов</source>
        <translation>дескрипторів</translation>
    </message>
    <message>
        <source>нет дескрипторов</source>
        <translation>немає дескрипторів</translation>
    </message>
    <message>
        <source>транспондеров</source>
        <translation>транспондерів</translation>
    </message>
    <message>
        <source>нет транспондеров</source>
        <translation>немає транспондерів</translation>
    </message>
    <message>
        <source>Глобальные дескрипторы таблицы</source>
        <translation>Глобальні дескриптори таблиці</translation>
    </message>
    <message>
        <source>Список транспондеров</source>
        <translation>Список транспондерів</translation>
    </message>
    <message>
        <source>Дескрипторы транспондера</source>
        <translation>Дескриптори транспондера</translation>
    </message>
    <message>
        <source>Транспондер</source>
        <translation>Транспондер</translation>
    </message>
    <message>
        <source>Название сети</source>
        <translation>Назва мережі</translation>
    </message>
    <message>
        <source>Допустим в контексте</source>
        <translation>Допустимий у контексті</translation>
    </message>
    <message>
        <source>Недопустим в контексте</source>
        <translation>Недопустимий у контексті</translation>
    </message>
    <message>
        <source>Нет информации о допустимости в контексте</source>
        <translation>Немає відомостей про допустимість у контексті</translation>
    </message>
    <message>
        <source>имеется редактор структуры</source>
        <translation>є редактор структури</translation>
    </message>
    <message>
        <source>редактор структуры отсутствует</source>
        <translation>редактора структури немає</translation>
    </message>
    <message>
        <source>№</source>
        <translation>№</translation>
    </message>
    <message numerus="yes">
        <source>(PID-ов %n)</source>
        <translation>
            <numerusform>(%n PID)</numerusform>
            <numerusform>(%n PID-и)</numerusform>
            <numerusform>(%n PID-ів)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tconstellation_edit</name>
    <message>
        <source>Недопустимый тип модуляции.
Выберите тип модуляции.</source>
        <translation>Неприпустимий тип модуляції.
Виберіть тип модуляції.</translation>
    </message>
    <message>
        <source>Тип модуляции</source>
        <translation>Тип модуляції</translation>
    </message>
    <message>
        <source>Тип модуляции: %1</source>
        <translation>Тип модуляції: %1</translation>
    </message>
</context>
<context>
    <name>tdatetime_dlg</name>
    <message>
        <source>Синхронизировать с ОС</source>
        <translation>Синхронізувати з ОС</translation>
    </message>
    <message>
        <source>Установка даты и времени</source>
        <translation>Встановлення дати й часу</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Скасувати</translation>
    </message>
</context>
<context>
    <name>tdvb_cp</name>
    <message>
        <source>Выбрать автоматически</source>
        <translation>Вибрати автоматично</translation>
    </message>
    <message>
        <source>ISO/IEC 6937 (Базовая латиница)</source>
        <translation>ISO/IEC 6937 (Базова латиниця)</translation>
    </message>
    <message>
        <source>ISO/IEC 8859-1 (Западная Европа)</source>
        <translation>ISO/IEC 8859-1 (Західна Європа)</translation>
    </message>
    <message>
        <source>ISO/IEC 8859-5 (Кириллица)</source>
        <translation>ISO/IEC 8859-5 (Кирилиця)</translation>
    </message>
    <message>
        <source>ISO/IEC 8859-6 (Арабский)</source>
        <translation>ISO/IEC 8859-6 (Арабська)</translation>
    </message>
    <message>
        <source>ISO/IEC 8859-7 (Греческий)</source>
        <translation>ISO/IEC 8859-7 (Грецька)</translation>
    </message>
    <message>
        <source>ISO/IEC 8859-8 (Latin/Hebrew)</source>
        <translation>ISO/IEC 8859-8 (латиниця/іврит)</translation>
    </message>
    <message>
        <source>ISO/IEC 8859-9 (Latin alphabet 5)</source>
        <translation>ISO/IEC 8859-9 (латинський алфавіт 5)</translation>
    </message>
    <message>
        <source>ISO/IEC 8859-10 (Latin alphabet 6)</source>
        <translation>ISO/IEC 8859-10 (латинський алфавіт 6)</translation>
    </message>
    <message>
        <source>ISO/IEC 8859-13 (Latin alphabet 7 (Baltic Rim))</source>
        <translation>ISO/IEC 8859-13 (латинський алфавіт 7 (Балтія))</translation>
    </message>
    <message>
        <source>ISO/IEC 8859-14 (Latin alphabet 8 (Celtic))</source>
        <translation>ISO/IEC 8859-14 (латинський алфавіт 8 (кельтські мови))</translation>
    </message>
    <message>
        <source>ISO/IEC 8859-15 (Latin alphabet 9)</source>
        <translation>ISO/IEC 8859-15 (латинський алфавіт 9)</translation>
    </message>
    <message>
        <source>(не рекомендуется)</source>
        <translation>(не рекомендовано)</translation>
    </message>
</context>
<context>
    <name>tdvb_datetime_edit</name>
    <message>
        <source>Введите дату/время в диапазоне от %1 до %2</source>
        <translation>Введіть дату й час у діапазоні від %1 до %2</translation>
    </message>
</context>
<context>
    <name>tdvb_scanner</name>
    <message>
        <source>Недопустимый PID </source>
        <translation>Неприпустимий PID </translation>
    </message>
    <message>
        <source>Не хватает ресурсов для открытия фильтра PIDа </source>
        <translation>Бракує ресурсів для відкриття фільтра PID-а </translation>
    </message>
    <message>
        <source>Фильтр PID-а %1 не был открыт</source>
        <translation>Фільтр PID-а %1 не було відкрито</translation>
    </message>
    <message>
        <source>Сканирование таблиц</source>
        <translation>Сканування таблиць</translation>
    </message>
    <message>
        <source>Сканирование таблиц:</source>
        <translation>Сканування таблиць:</translation>
    </message>
    <message>
        <source>: не сканируется</source>
        <translation>: не сканується</translation>
    </message>
    <message>
        <source>: ожидается %1</source>
        <translation>: очікується %1</translation>
    </message>
    <message>
        <source>: истёк таймаут ожидания таблицы</source>
        <translation>: минув тайм-аут очікування таблиці</translation>
    </message>
    <message>
        <source>: найдена %1</source>
        <translation>: знайдено за %1</translation>
    </message>
    <message>
        <source> (программ %1)</source>
        <translation> (програм: %1)</translation>
    </message>
    <message>
        <source>: неизвестно</source>
        <translation>: невідомо</translation>
    </message>
    <message>
        <source>: истёкло время ожидания %1</source>
        <translation>: минув час очікування %1</translation>
    </message>
    <message>
        <source>: найдено %1 из %2 программ</source>
        <translation>: знайдено %1 з %2 програм</translation>
    </message>
</context>
<context>
    <name>tdvb_select_cp_dialog</name>
    <message>
        <source>Выбор кодовой страницы DVB</source>
        <translation>Вибір кодової сторінки DVB</translation>
    </message>
    <message>
        <source>Выберите тип кодировки</source>
        <translation>Виберіть тип кодування</translation>
    </message>
</context>
<context>
    <name>tdvb_t_frequency_edit</name>
    <message>
        <source>Введите число в диапазоне от %1 до %2</source>
        <translation>Введіть число в діапазоні від %1 до %2</translation>
    </message>
    <message>
        <source>Центральная частота, МГц</source>
        <translation>Центральна частота, МГц</translation>
    </message>
    <message>
        <source>Центральная частота</source>
        <translation>Центральна частота</translation>
    </message>
    <message>
        <source>МГц</source>
        <translation>МГц</translation>
    </message>
</context>
<context>
    <name>tdvbs2_roll_of_box</name>
    <message>
        <source>Выберите DVB-S2 roll_of фактор</source>
        <translation>Виберіть DVB-S2 roll-off фактор</translation>
    </message>
    <message>
        <source>DVB-S2 roll_of фактор</source>
        <translation>DVB-S2 roll-off фактор</translation>
    </message>
</context>
<context>
    <name>tdvbstring_edit_impl</name>
    <message>
        <source>Введите</source>
        <translation>Введіть</translation>
    </message>
    <message>
        <source>Недопустимый символ</source>
        <translation>Неприпустимий символ</translation>
    </message>
    <message>
        <source>Попробуйте выбрать другую кодовую страницу DVB (флажки справа).</source>
        <translation>Спробуйте вибрати іншу кодову сторінку DVB (прапорці праворуч).</translation>
    </message>
</context>
<context>
    <name>tepg_base</name>
    <message>
        <source>(по Гринвичу)</source>
        <translation>(за Гринвічем)</translation>
    </message>
    <message>
        <source>по Гринвичу</source>
        <translation>за Гринвічем</translation>
    </message>
    <message>
        <source>передача</source>
        <translation>передача</translation>
    </message>
    <message>
        <source>неизвестная %1</source>
        <translation>невідома %1</translation>
    </message>
    <message>
        <source>недопустимая дата %1"%2".
(дата должна быть в диапазоне [%3..%4]%5)</source>
        <translation>неприпустима дата %1"%2".
(дата має бути в діапазоні [%3..%4]%5)</translation>
    </message>
    <message>
        <source>недопустимая продолжительность передачи %1</source>
        <translation>неприпустима тривалість передачі %1</translation>
    </message>
    <message>
        <source>продолжительность передачи %1 превышает максимально допустимую (%2 ч. %3 мин. %4 секунд)</source>
        <translation>тривалість передачі %1 перевищує максимально допустиму (%2 год %3 хв %4 секунд)</translation>
    </message>
    <message>
        <source>недопустимое время %1 миллисекунд</source>
        <translation>неприпустимий час %1 мілісекунд</translation>
    </message>
    <message>
        <source>Недопустимая дата/время %1</source>
        <translation>Неприпустимі дата/час %1</translation>
    </message>
    <message>
        <source>Данная версия ПО устройства не поддерживает EPG.</source>
        <translation>Ця версія ПЗ пристрою не підтримує EPG.</translation>
    </message>
    <message>
        <source>Версия EPG в устройстве (%1) несовместима с
версией EPG управляющей программы (%2)</source>
        <translation>Версія EPG у пристрої (%1) несумісна з
версією EPG керувальної програми (%2)</translation>
    </message>
    <message>
        <source>Чтение параметров вещания EPG</source>
        <translation>Читання параметрів мовлення EPG</translation>
    </message>
    <message>
        <source>Загрузка параметров вещания EPG</source>
        <translation>Завантаження параметрів мовлення EPG</translation>
    </message>
    <message>
        <source>продолжительность цикла present/following
таблицы EPG для данного устройства не может
быть меньше, чем %1 msec</source>
        <translation>тривалість циклу present/following
таблиці EPG для цього пристрою не може
бути меншою за %1 msec</translation>
    </message>
    <message>
        <source>продолжительность цикла таблицы EPG на ближайший период
для данного устройства не может
быть меньше, чем %1 msec</source>
        <translation>тривалість циклу таблиці EPG на найближчий період
для цього пристрою не може
бути меншою за %1 msec</translation>
    </message>
    <message>
        <source>продолжительность цикла таблицы EPG на последующий период
для данного устройства не может
быть меньше, чем %1 msec</source>
        <translation>тривалість циклу таблиці EPG на наступний період
для цього пристрою не може
бути меншою за %1 msec</translation>
    </message>
    <message>
        <source>Перезапуск EPG</source>
        <translation>Перезапуск EPG</translation>
    </message>
    <message>
        <source>Загрузка EPG</source>
        <translation>Завантаження EPG</translation>
    </message>
    <message>
        <source>начиная с текущей передачи</source>
        <translation>починаючи з поточної передачі</translation>
    </message>
    <message>
        <source>начиная с %1 текущих суток (по Гринвичу)</source>
        <translation>починаючи з %1 поточної доби (за Гринвічем)</translation>
    </message>
    <message>
        <source>Свойства EPG - модуля устройства</source>
        <translation>Властивості EPG-модуля пристрою</translation>
    </message>
    <message>
        <source>%1 байт(а)</source>
        <translation>%1 байт(и)</translation>
    </message>
    <message>
        <source>Версия модуля EPG</source>
        <translation>Версія модуля EPG</translation>
    </message>
    <message>
        <source>Максимальный размер сжатого образа EPG</source>
        <translation>Максимальний розмір стиснутого образу EPG</translation>
    </message>
    <message>
        <source>Максимальный размер несжатого образа EPG</source>
        <translation>Максимальний розмір нестиснутого образу EPG</translation>
    </message>
    <message>
        <source>Максимальное количество каналов в EPG</source>
        <translation>Максимальна кількість каналів в EPG</translation>
    </message>
    <message>
        <source>Максимальный размер несжатого образа одного канала EPG</source>
        <translation>Максимальний розмір нестиснутого образу одного каналу EPG</translation>
    </message>
    <message>
        <source>Минимальный период повторения информации о текущей/следующей передаче, ms</source>
        <translation>Мінімальний період повторення інформації про поточну/наступну передачу, ms</translation>
    </message>
    <message>
        <source>Минимальный период повторения расписания на ближайший период, ms</source>
        <translation>Мінімальний період повторення розкладу на найближчий період, ms</translation>
    </message>
    <message>
        <source>Минимальный период повторения расписания на последующий период, ms</source>
        <translation>Мінімальний період повторення розкладу на подальший період, ms</translation>
    </message>
    <message>
        <source>Параметр</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Значение</source>
        <translation>Значення</translation>
    </message>
</context>
<context>
    <name>tepg_event</name>
    <message>
        <source>коды языков различаются</source>
        <translation>коди мов відрізняються</translation>
    </message>
    <message>
        <source>названия передач различаются</source>
        <translation>назви передач відрізняються</translation>
    </message>
    <message>
        <source>sub-titles передач различаются</source>
        <translation>sub-titles передач відрізняються</translation>
    </message>
    <message>
        <source>описания передач различаются</source>
        <translation>описи передач відрізняються</translation>
    </message>
    <message>
        <source>items передач различаются</source>
        <translation>items передач відрізняються</translation>
    </message>
    <message>
        <source>обнаружен конфликт по времени с передачей %1</source>
        <translation>виявлено конфлікт за часом з передачею %1</translation>
    </message>
    <message>
        <source>недопустимый символ "%1" (unicode код %2)</source>
        <translation>неприпустимий символ "%1" (код unicode %2)</translation>
    </message>
    <message>
        <source>event_id передач различаются</source>
        <translation>event_id передач відрізняються</translation>
    </message>
    <message>
        <source>start_time передач различаются</source>
        <translation>start_time передач відрізняються</translation>
    </message>
    <message>
        <source>продолжительности передач различаются</source>
        <translation>тривалості передач відрізняються</translation>
    </message>
    <message>
        <source>признаки кодирования передач различаются</source>
        <translation>ознаки кодування передач відрізняються</translation>
    </message>
    <message>
        <source>не совпадает количество представленных языков в передачах</source>
        <translation>не збігається кількість представлених мов у передачах</translation>
    </message>
    <message>
        <source>content_types передач различаются</source>
        <translation>content_types передач відрізняються</translation>
    </message>
    <message>
        <source>возрастные ограничения передач различаются</source>
        <translation>вікові обмеження передач відрізняються</translation>
    </message>
    <message>
        <source>не задано название передачи (для неопределённого языка)</source>
        <translation>не задано назву передачі (для невизначеної мови)</translation>
    </message>
    <message>
        <source>не задано название передачи для языка %1 (%2)</source>
        <translation>не задано назву передачі для мови %1 (%2)</translation>
    </message>
    <message>
        <source>название передачи+примечание (для неопределённого языка)
составляет %1 байт (байта) и превышает максимально допустимую длину
(%2 байт в dvb-кодировке)</source>
        <translation>назва передачі+примітка (для невизначеної мови)
становить %1 байт (байти) і перевищує максимально допустиму довжину
(%2 байт у dvb-кодуванні)</translation>
    </message>
    <message>
        <source>название передачи+примечание для языка %1 (%2)
составляет %3 байт (байта) и превышает максимально допустимую длину
(%4 байт в dvb-кодировке)</source>
        <translation>назва передачі+примітка для мови %1 (%2)
становить %3 байт (байти) і перевищує максимально допустиму довжину
(%4 байт у dvb-кодуванні)</translation>
    </message>
    <message>
        <source>описание передачи+аттрибуты (для неопределённого языка)
превышает максимально допустимую длину
(%1 байт в dvb-кодировке)</source>
        <translation>опис передачі+атрибути (для невизначеної мови)
перевищує максимально допустиму довжину
(%1 байт у dvb-кодуванні)</translation>
    </message>
    <message>
        <source>описание передачи+аттрибуты для языка %1 (%2)
превышает максимально допустимую длину
(%3 байт в dvb-кодировке)</source>
        <translation>опис передачі+атрибути для мови %1 (%2)
перевищує максимально допустиму довжину
(%3 байт у dvb-кодуванні)</translation>
    </message>
    <message>
        <source>не задан ключ атрибута программы (для неопределённого языка)</source>
        <translation>не задано ключ атрибута програми (для невизначеної мови)</translation>
    </message>
    <message>
        <source>не задан ключ атрибута программы для языка %1 (%2)</source>
        <translation>не задано ключ атрибута програми для мови %1 (%2)</translation>
    </message>
    <message>
        <source>суммарная длина ключ атрибута+значение (для неопределённого языка)
превышает максимально допустимую длину (%1 байт в dvb-кодировке)</source>
        <translation>сумарна довжина ключ атрибута+значення (для невизначеної мови)
перевищує максимально допустиму довжину (%1 байт у dvb-кодуванні)</translation>
    </message>
    <message>
        <source>суммарная длина ключ атрибута+значение для языка %1 (%2)
превышает максимально допустимую длину (%3 байт в dvb-кодировке)</source>
        <translation>сумарна довжина ключ атрибута+значення для мови %1 (%2)
перевищує максимально допустиму довжину (%3 байт у dvb-кодуванні)</translation>
    </message>
    <message>
        <source>ошибка при создании цикла дескрипторов</source>
        <translation>помилка під час створення циклу дескрипторів</translation>
    </message>
    <message>
        <source>количество определений типа передачи превышает максимально допустимое (%1)</source>
        <translation>кількість визначень типу передачі перевищує максимально допустиму (%1)</translation>
    </message>
    <message>
        <source>количество определений возрастых ограничений для передачи превышает максимально допустимое (%1)</source>
        <translation>кількість визначень вікових обмежень для передачі перевищує максимально допустиму (%1)</translation>
    </message>
    <message>
        <source>не задано название передачи</source>
        <translation>не задано назву передачі</translation>
    </message>
    <message>
        <source>размер передачи не может превышать %1 байт</source>
        <translation>розмір передачі не може перевищувати %1 байт</translation>
    </message>
    <message>
        <source>ошибка при преобразовании даты/времени начала передачи в dvb-формат</source>
        <translation>помилка під час перетворення дати/часу початку передачі в dvb-формат</translation>
    </message>
    <message>
        <source>ошибка при преобразовании продолжительности передачи в dvb-формат</source>
        <translation>помилка під час перетворення тривалості передачі в dvb-формат</translation>
    </message>
    <message>
        <source>недопустимый формат образа epg-передачи</source>
        <translation>неприпустимий формат образу epg-передачі</translation>
    </message>
    <message>
        <source>недопустимое время начала передачи</source>
        <translation>неприпустимий час початку передачі</translation>
    </message>
    <message>
        <source>недопустимая продолжительность передачи</source>
        <translation>неприпустима тривалість передачі</translation>
    </message>
    <message>
        <source>ошибка в цикле дескрипторов передачи</source>
        <translation>помилка в циклі дескрипторів передачі</translation>
    </message>
    <message>
        <source>недопустимый формат %1 дескриптора</source>
        <translation>неприпустимий формат дескриптора %1</translation>
    </message>
    <message>
        <source> ошибка при создании двоичного образа передачи: </source>
        <translation> помилка під час створення двійкового образу передачі: </translation>
    </message>
    <message>
        <source>не задан идентификатор канала</source>
        <translation>не задано ідентифікатор каналу</translation>
    </message>
</context>
<context>
    <name>tepg_from_file_report</name>
    <message>
        <source>Отчёт о загрузке EPG</source>
        <translation>Звіт про завантаження EPG</translation>
    </message>
    <message>
        <source>байт(а) в dvb-кодировке</source>
        <translation>байт(и) у dvb-кодуванні</translation>
    </message>
    <message>
        <source>загружено передач: %1</source>
        <translation>завантажено передач: %1</translation>
    </message>
    <message>
        <source>проигнорировано передач: %1</source>
        <translation>проігноровано передач: %1</translation>
    </message>
    <message>
        <source>вычислена автоматически продолжительность для %1 передач</source>
        <translation>тривалість обчислено автоматично для %1 передач</translation>
    </message>
    <message>
        <source>файл содержит передачи в диапазоне от %1 до %2 (по Гринвичу)</source>
        <translation>файл містить передачі в діапазоні від %1 до %2 (за Гринвічем)</translation>
    </message>
    <message>
        <source>первая передача %1 %2</source>
        <translation>перша передача %1 %2</translation>
    </message>
    <message>
        <source>последняя передача %1 %2</source>
        <translation>остання передача %1 %2</translation>
    </message>
    <message>
        <source>минимальная продолжительность передачи %1 %2</source>
        <translation>мінімальна тривалість передачі %1 %2</translation>
    </message>
    <message>
        <source>максимальная продолжительность передачи %1 %2</source>
        <translation>максимальна тривалість передачі %1 %2</translation>
    </message>
    <message>
        <source>максимальный размер названия передачи %1 %2 %3</source>
        <translation>максимальний розмір назви передачі %1 %2 %3</translation>
    </message>
    <message>
        <source>максимальный размер sub-title передачи %1 %2 %3</source>
        <translation>максимальний розмір sub-title передачі %1 %2 %3</translation>
    </message>
    <message>
        <source>максимальный размер items передачи %1 %2 %3</source>
        <translation>максимальний розмір items передачі %1 %2 %3</translation>
    </message>
    <message>
        <source>максимальный размер аннотации передачи %1 %2 %3</source>
        <translation>максимальний розмір анотації передачі %1 %2 %3</translation>
    </message>
    <message>
        <source>максимальный суммарный размер передачи %1 байт(а) %2</source>
        <translation>максимальний сумарний розмір передачі %1 байт(и) %2</translation>
    </message>
    <message>
        <source>суммарный полезный размер передач в EPG-таблице: %1 %2</source>
        <translation>сумарний корисний розмір передач у EPG-таблиці: %1 %2</translation>
    </message>
    <message>
        <source>байт(а)</source>
        <translation>байт(и)</translation>
    </message>
    <message>
        <source>предупреждений при загрузке не было</source>
        <translation>попереджень під час завантаження не було</translation>
    </message>
    <message>
        <source>предупреждения: (показано %1 из %2)</source>
        <translation>попередження: (показано %1 з %2)</translation>
    </message>
    <message>
        <source>Список каналов (всего - %1):</source>
        <translation>Список каналів (усього - %1):</translation>
    </message>
    <message>
        <source>загружено передач</source>
        <translation>завантажено передач</translation>
    </message>
</context>
<context>
    <name>tepg_scan_result</name>
    <message>
        <source>Во входном потоке не обнаружено расписание EPG</source>
        <translation>У вхідному потоці не виявлено розклад EPG</translation>
    </message>
    <message>
        <source>Не найдено ни одной передачи при анализе EPG</source>
        <translation>Не знайдено жодної передачі під час аналізу EPG</translation>
    </message>
</context>
<context>
    <name>tepg_section</name>
    <message>
        <source>неизвестная ошибка при создании
двоичного образа передачи</source>
        <translation>невідома помилка під час створення
двійкового образу передачі</translation>
    </message>
    <message>
        <source>Ошибка при создании сегмента EPG %1:
%2</source>
        <translation>Помилка під час створення сегмента EPG %1:
%2</translation>
    </message>
    <message>
        <source>список передач пуст</source>
        <translation>список передач порожній</translation>
    </message>
    <message>
        <source>передача не входит в диапазон %1</source>
        <translation>передача не входить у діапазон %1</translation>
    </message>
    <message>
        <source>недопустимый размер двоичного образа передачи %1 байт(а)</source>
        <translation>неприпустимий розмір двійкового образу передачі %1 байт(и)</translation>
    </message>
    <message>
        <source>суммарная длина передач превышает максимально допустимую</source>
        <translation>сумарна довжина передач перевищує максимально допустиму</translation>
    </message>
    <message>
        <source>ошибка при создании заголовка передачи</source>
        <translation>помилка під час створення заголовка передачі</translation>
    </message>
    <message>
        <source>ошибка расчёта длины сегмента</source>
        <translation>помилка обчислення довжини сегмента</translation>
    </message>
    <message>
        <source>Ошибка при создании группы сегментов EPG:
%1</source>
        <translation>Помилка під час створення групи сегментів EPG:
%1</translation>
    </message>
    <message>
        <source>Недопустимый service_id %1</source>
        <translation>Неприпустимий service_id %1</translation>
    </message>
    <message>
        <source>Список передач пуст</source>
        <translation>Список передач порожній</translation>
    </message>
    <message>
        <source>ошибка при вычислении абсолютного номера сегмента</source>
        <translation>помилка під час обчислення абсолютного номера сегмента</translation>
    </message>
    <message>
        <source>общее количество передач для одного канала (%1)
не может быть больше %2 c start_event_id=%3</source>
        <translation>загальна кількість передач одного каналу (%1)
не може перевищувати %2 при start_event_id=%3</translation>
    </message>
    <message>
        <source>ошибка при создании списка заголовков передач</source>
        <translation>помилка під час створення списку заголовків передач</translation>
    </message>
    <message>
        <source>некорректный список заголовков передач</source>
        <translation>некоректний список заголовків передач</translation>
    </message>
    <message>
        <source>суммарная длина передач одного канала не может
превышать %1 байт(а) для данного устройства</source>
        <translation>сумарна довжина передач одного каналу не може
перевищувати %1 байт(и) для цього пристрою</translation>
    </message>
    <message>
        <source>ошибка при архивировании</source>
        <translation>помилка архівування</translation>
    </message>
    <message>
        <source>Ошибка при проверке списка сегментов EPG:
%1</source>
        <translation>Помилка під час перевірки списку сегментів EPG:
%1</translation>
    </message>
    <message>
        <source>список сегментов пуст</source>
        <translation>список сегментів порожній</translation>
    </message>
    <message>
        <source>Ошибка %1 при проверке списка сегментов EPG</source>
        <translation>Помилка %1 під час перевірки списку сегментів EPG</translation>
    </message>
    <message>
        <source>ошибка поиска present/following</source>
        <translation>помилка пошуку present/following</translation>
    </message>
    <message>
        <source>идентификаторы передач не совпадают</source>
        <translation>ідентифікатори передач не збігаються</translation>
    </message>
    <message>
        <source>критическая ошибка %1</source>
        <translation>критична помилка %1</translation>
    </message>
    <message>
        <source>недопустимый формат сегмента EPG</source>
        <translation>неприпустимий формат сегмента EPG</translation>
    </message>
</context>
<context>
    <name>tepg_services_scan_result</name>
    <message>
        <source>Во входном потоке не обнаружено расписание EPG</source>
        <translation>У вхідному потоці не виявлено розклад EPG</translation>
    </message>
    <message>
        <source>Не найдено ни одной передачи при анализе EPG</source>
        <translation>Не знайдено жодної передачі під час аналізу EPG</translation>
    </message>
</context>
<context>
    <name>tepg_src_table</name>
    <message>
        <source>Запрос на создание образа EPG пуст</source>
        <translation>Запит на створення образу EPG порожній</translation>
    </message>
    <message>
        <source>Программа с внутренним идентификатором %1 не найдена</source>
        <translation>Програму з внутрішнім ідентифікатором %1 не знайдено</translation>
    </message>
    <message>
        <source>Программа в устройстве: "%1" (в файле - "%2")</source>
        <translation>Програма в пристрої: "%1" (у файлі - "%2")</translation>
    </message>
    <message>
        <source>Нет передач в выбранном диапазоне дат %1</source>
        <translation>Немає передач у вибраному діапазоні дат %1</translation>
    </message>
    <message>
        <source>Список передач пуст</source>
        <translation>Список передач порожній</translation>
    </message>
    <message>
        <source>Недопустимый номер программы %1</source>
        <translation>Неприпустимий номер програми %1</translation>
    </message>
    <message>
        <source>Номер программы %1</source>
        <translation>Номер програми %1</translation>
    </message>
    <message>
        <source>Обнаружено %1 передач (включая текущую) в выбранном диапазоне дат %2</source>
        <translation>Виявлено %1 передач (разом із поточною) у вибраному діапазоні дат %2</translation>
    </message>
    <message>
        <source>Обнаружено передач %1</source>
        <translation>Виявлено передач %1</translation>
    </message>
    <message>
        <source>Ошибка при проверке размера сегмента (программа "%1")</source>
        <translation>Помилка під час перевірки розміру сегмента (програма "%1")</translation>
    </message>
    <message>
        <source>Создано сегментов EPG %1</source>
        <translation>Створено сегментів EPG %1</translation>
    </message>
    <message>
        <source>Размер сегментов программы %1 байт(а); в сжатом виде %2 байт(а)</source>
        <translation>Розмір сегментів програми %1 байт(и); у стиснутому вигляді %2 байт(и)</translation>
    </message>
    <message>
        <source>Найдены передачи в диапазоне от %1 до %2 (по Гринвичу)</source>
        <translation>Знайдено передачі в діапазоні від %1 до %2 (за Гринвічем)</translation>
    </message>
    <message>
        <source>Первая передача - %1, начало %2</source>
        <translation>Перша передача - %1, початок %2</translation>
    </message>
    <message>
        <source>Последняя передача - %1, начало %2</source>
        <translation>Остання передача - %1, початок %2</translation>
    </message>
    <message>
        <source>Минимальная продолжительность передачи %1 (%2)</source>
        <translation>Мінімальна тривалість передачі %1 (%2)</translation>
    </message>
    <message>
        <source>Максимальная продолжительность передачи %1 (%2)</source>
        <translation>Максимальна тривалість передачі %1 (%2)</translation>
    </message>
    <message>
        <source>Максимальный суммарный размер передачи %1 байт(а) (%2)</source>
        <translation>Максимальний сумарний розмір передачі %1 байт(и) (%2)</translation>
    </message>
    <message>
        <source>Данное устройство поддерживает не более %1 каналов EPG</source>
        <translation>Цей пристрій підтримує не більше %1 каналів EPG</translation>
    </message>
    <message>
        <source>Размер несжатых данных EPG ( %1 байт(а))
не может превышать %2 байт для данного устройства.</source>
        <translation>Розмір нестиснутих даних EPG ( %1 байт(и))
не може перевищувати %2 байт для цього пристрою.</translation>
    </message>
    <message>
        <source>Полный размер EPG ( %1 байт(а))
не может превышать %2 байт для данного устройства.</source>
        <translation>Повний розмір EPG ( %1 байт(и))
не може перевищувати %2 байт для цього пристрою.</translation>
    </message>
    <message>
        <source>Отчёт о создании EPG:</source>
        <translation>Звіт про створення EPG:</translation>
    </message>
    <message>
        <source>Обнаружено %1 передач в %2 программах</source>
        <translation>Виявлено %1 передач у %2 програмах</translation>
    </message>
    <message>
        <source>Создано %1 сегментов(а) EPG</source>
        <translation>Створено %1 сегментів EPG</translation>
    </message>
    <message>
        <source>Cуммарный размер сегментов %1 байт(а); в сжатом виде %2 байт(а)</source>
        <translation>Сумарний розмір сегментів %1 байт(и); у стиснутому вигляді %2 байт(и)</translation>
    </message>
    <message>
        <source>Полный размер EPG %1 байт(а)</source>
        <translation>Повний розмір EPG %1 байт(и)</translation>
    </message>
    <message>
        <source>Cредний размер передачи %1 байт(а); в сжатом виде %2 байт(а)</source>
        <translation>Середній розмір передачі %1 байт(и); у стиснутому вигляді %2 байт(и)</translation>
    </message>
    <message>
        <source>Ошибка %1 при проверке EPG-образа</source>
        <translation>Помилка %1 під час перевірки EPG-образу</translation>
    </message>
    <message>
        <source>передача проигнорирована</source>
        <translation>передачу проігноровано</translation>
    </message>
    <message>
        <source>не удалось вычислить продолжительность передачи</source>
        <translation>не вдалося обчислити тривалість передачі</translation>
    </message>
    <message>
        <source>канал "%1" не содержит ни одной корректной программы</source>
        <translation>канал "%1" не містить жодної коректної програми</translation>
    </message>
    <message>
        <source>EPG не содержит ни одной корректной передачи</source>
        <translation>EPG не містить жодної коректної передачі</translation>
    </message>
    <message>
        <source>канал с с идентификатором %1 не найден</source>
        <translation>канал з ідентифікатором %1 не знайдено</translation>
    </message>
</context>
<context>
    <name>tfec_edit</name>
    <message>
        <source>не определён</source>
        <translation>не визначено</translation>
    </message>
    <message>
        <source>отключён</source>
        <translation>вимкнено</translation>
    </message>
    <message>
        <source>Недопустимый FEC.
Выберите FEC.</source>
        <translation>Неприпустимий FEC.
Виберіть FEC.</translation>
    </message>
</context>
<context>
    <name>tfilename_edit</name>
    <message>
        <source>Выбор файла</source>
        <translation>Вибір файлу</translation>
    </message>
    <message>
        <source>Выбор каталога</source>
        <translation>Вибір каталогу</translation>
    </message>
</context>
<context>
    <name>tfilename_edit_cfg</name>
    <message>
        <source>Все файлы (*.*)</source>
        <translation>Усі файли (*.*)</translation>
    </message>
</context>
<context>
    <name>tfull_create_epg_report</name>
    <message>
        <source>Предупреждение: %1</source>
        <translation>Попередження: %1</translation>
    </message>
</context>
<context>
    <name>tguard_interval_edit</name>
    <message>
        <source>Недопустимый относительный защитный интервал.
Выберите относительный защитный интервал.</source>
        <translation>Неприпустимий відносний захисний інтервал.
Виберіть відносний захисний інтервал.</translation>
    </message>
    <message>
        <source>Относительный защитный интервал</source>
        <translation>Відносний захисний інтервал</translation>
    </message>
    <message>
        <source>Относительный защитный интервал: %1</source>
        <translation>Відносний захисний інтервал: %1</translation>
    </message>
</context>
<context>
    <name>thierarchy_information_edit</name>
    <message>
        <source>Недопустимый режим иерархической модуляции.
Выберите режим иерархической модуляции.</source>
        <translation>Неприпустимий режим ієрархічної модуляції.
Виберіть режим ієрархічної модуляції.</translation>
    </message>
    <message>
        <source>Режим иерархической модуляции</source>
        <translation>Режим ієрархічної модуляції</translation>
    </message>
    <message>
        <source>Режим иерархической модуляции: %1</source>
        <translation>Режим ієрархічної модуляції: %1</translation>
    </message>
</context>
<context>
    <name>tip_edit</name>
    <message>
        <source>Недопустимый IP-адрес: "%1"</source>
        <translation>Неприпустима IP-адреса: "%1"</translation>
    </message>
    <message>
        <source>Недопустимая маска подсети: "%1"</source>
        <translation>Неприпустима маска підмережі: "%1"</translation>
    </message>
</context>
<context>
    <name>tiso_3166</name>
    <message>
        <source>Неизвестная</source>
        <translation>Невідома</translation>
    </message>
    <message>
        <source>Выбор страны из списка</source>
        <translation>Вибір країни зі списку</translation>
    </message>
    <message>
        <source>Введите 3 латинских символа без пробелов в верхнем регистре
или выберите страну из списка</source>
        <translation>Введіть 3 латинські символи без пробілів у верхньому регістрі
або виберіть країну зі списку</translation>
    </message>
</context>
<context>
    <name>tiso_3166_dlg</name>
    <message>
        <source>Выбор страны</source>
        <translation>Вибір країни</translation>
    </message>
    <message>
        <source>Выберите страну</source>
        <translation>Виберіть країну</translation>
    </message>
</context>
<context>
    <name>tiso_3166_edit</name>
    <message>
        <source>Код содержит символы в нижнем регистре</source>
        <translation>Код містить символи в нижньому регістрі</translation>
    </message>
</context>
<context>
    <name>tiso_3166_model</name>
    <message>
        <source>Название страны</source>
        <translation>Назва країни</translation>
    </message>
</context>
<context>
    <name>tiso_639</name>
    <message>
        <source>Неизвестный</source>
        <translation>Невідома</translation>
    </message>
    <message>
        <source>Выбор языка из списка</source>
        <translation>Вибір мови зі списку</translation>
    </message>
    <message>
        <source>Введите 3 латинских символа без пробелов в нижнем регистре
или выберите язык из списка</source>
        <translation>Введіть 3 латинські символи без пробілів у нижньому регістрі
або виберіть мову зі списку</translation>
    </message>
    <message>
        <source>Код</source>
        <translation>Код</translation>
    </message>
    <message>
        <source>Название языка (группы языков)</source>
        <translation>Назва мови (групи мов)</translation>
    </message>
</context>
<context>
    <name>tiso_639_2_dlg</name>
    <message>
        <source>Выбор языка</source>
        <translation>Вибір мови</translation>
    </message>
    <message>
        <source>Выберите язык</source>
        <translation>Виберіть мову</translation>
    </message>
</context>
<context>
    <name>tiso_639_2_edit</name>
    <message>
        <source>Код содержит символы в верхнем регистре</source>
        <translation>Код містить символи у верхньому регістрі</translation>
    </message>
</context>
<context>
    <name>tiso_639_2_model</name>
    <message>
        <source>Название языка (группы языков)</source>
        <translation>Назва мови (групи мов)</translation>
    </message>
</context>
<context>
    <name>tiso_table_model</name>
    <message>
        <source>Код</source>
        <translation>Код</translation>
    </message>
    <message>
        <source>по-английски</source>
        <translation>англійською</translation>
    </message>
</context>
<context>
    <name>tlongitude_edit</name>
    <message>
        <source>Выбор долготы к востоку или западу от Гринвича.
В.Д. - восточная долгота; З.Д. - западная</source>
        <translation>Вибір довготи на схід або на захід від Гринвіча.
С.Д. - східна довгота; З.Д. - західна</translation>
    </message>
    <message>
        <source> %1 В.Д. </source>
        <translation> %1 С.Д. </translation>
    </message>
    <message>
        <source> %1 З.Д. </source>
        <translation> %1 З.Д. </translation>
    </message>
    <message>
        <source>Недопустимая долгота %1
Введите число в диапазоне от %2 до %3</source>
        <translation>Неприпустима довгота %1
Введіть число в діапазоні від %2 до %3</translation>
    </message>
</context>
<context>
    <name>tmac_edit</name>
    <message>
        <source>Недопустимый mac-адрес: "%1"</source>
        <translation>Неприпустима MAC-адреса: "%1"</translation>
    </message>
</context>
<context>
    <name>tmuxer</name>
    <message>
        <source>Список программ не был загружен в устройство</source>
        <translation>Список програм не було завантажено в пристрій</translation>
    </message>
    <message>
        <source>Ошибка при распаковке списка программ</source>
        <translation>Помилка під час розпакування списку програм</translation>
    </message>
    <message>
        <source>Опрос устройства</source>
        <translation>Опитування пристрою</translation>
    </message>
    <message>
        <source>Загрузка настроек мультиплексора</source>
        <translation>Завантаження налаштувань мультиплексора</translation>
    </message>
    <message>
        <source>Чтение списка программ</source>
        <translation>Читання списку програм</translation>
    </message>
    <message>
        <source>Загрузка списка программ</source>
        <translation>Завантаження списку програм</translation>
    </message>
</context>
<context>
    <name>tmuxer_programme_files</name>
    <message>
        <source>Списки программ (*.mpr);;Все файлы (*.*)</source>
        <translation>Списки програм (*.mpr);;Усі файли (*.*)</translation>
    </message>
    <message>
        <source>Ни одной программы не обнаружено.
Сохранить пустой список?</source>
        <translation>Жодної програми не знайдено.
Зберегти порожній список?</translation>
    </message>
    <message>
        <source>Список содержит только сканированные программы.
Всё равно продолжить?</source>
        <translation>Список містить лише скановані програми.
Все одно продовжити?</translation>
    </message>
    <message>
        <source>Список содержит сканированные программы.
Сохранить их в файле наряду со сформированным потоком?</source>
        <translation>Список містить скановані програми.
Зберегти їх у файлі разом зі сформованим потоком?</translation>
    </message>
    <message>
        <source>Сохранить список программ как</source>
        <translation>Зберегти список програм як</translation>
    </message>
    <message>
        <source>Открыть список программ</source>
        <translation>Відкрити список програм</translation>
    </message>
    <message>
        <source>Файл %1 не является списком программ.</source>
        <translation>Файл %1 не є списком програм.</translation>
    </message>
    <message>
        <source>Файл %1 содержит только сканированные программы</source>
        <translation>Файл %1 містить лише скановані програми</translation>
    </message>
    <message>
        <source>Файл %1 пуст</source>
        <translation>Файл %1 порожній</translation>
    </message>
</context>
<context>
    <name>tmuxer_services_page</name>
    <message>
        <source>Список программ</source>
        <translation>Список програм</translation>
    </message>
    <message>
        <source>Превышен максимальный размер списка программ (%1/%2) байт</source>
        <translation>Перевищено максимальний розмір списку програм (%1/%2) байт</translation>
    </message>
</context>
<context>
    <name>tmuxer_services_page_impl</name>
    <message>
        <source>Сканирование</source>
        <translation>Сканування</translation>
    </message>
    <message>
        <source>Сканировать программы</source>
        <translation>Сканувати програми</translation>
    </message>
    <message>
        <source>Сканировать EPG</source>
        <translation>Сканувати EPG</translation>
    </message>
    <message>
        <source>Сканировать программы всех входов</source>
        <translation>Сканувати програми всіх входів</translation>
    </message>
    <message>
        <source>Сканировать EPG всех входов</source>
        <translation>Сканувати EPG усіх входів</translation>
    </message>
    <message>
        <source>Сканировать программы входа %1</source>
        <translation>Сканувати програми входу %1</translation>
    </message>
    <message>
        <source>Сканировать EPG входа %1</source>
        <translation>Сканувати EPG входу %1</translation>
    </message>
    <message>
        <source>Измерение битрейтов</source>
        <translation>Вимірювання бітрейтів</translation>
    </message>
    <message>
        <source>Переназначение PID-ов / номеров программ</source>
        <translation>Перепризначення PID-ів / номерів програм</translation>
    </message>
    <message>
        <source>Сортировать список программ</source>
        <translation>Сортувати список програм</translation>
    </message>
    <message>
        <source>Сканировать входное EPG программ
выходного потока</source>
        <translation>Сканувати вхідне EPG програм
вихідного потоку</translation>
    </message>
    <message>
        <source>Открыть список программ</source>
        <translation>Відкрити список програм</translation>
    </message>
    <message>
        <source>Сохранить список программ</source>
        <translation>Зберегти список програм</translation>
    </message>
    <message>
        <source>Опрос устройства</source>
        <translation>Опитування пристрою</translation>
    </message>
</context>
<context>
    <name>tmuxer_settings_page_impl</name>
    <message>
        <source>188 байт</source>
        <translation>188 байтів</translation>
    </message>
    <message>
        <source>188 байт, пакетный</source>
        <translation>188 байтів, пакетний</translation>
    </message>
    <message>
        <source>204 байта</source>
        <translation>204 байти</translation>
    </message>
    <message>
        <source>204 байта, пакетный</source>
        <translation>204 байти, пакетний</translation>
    </message>
    <message>
        <source>Настройка выхода</source>
        <translation>Налаштування виходу</translation>
    </message>
    <message>
        <source>Режим выхода</source>
        <translation>Режим виходу</translation>
    </message>
    <message>
        <source>Битрейт, бит/с</source>
        <translation>Бітрейт, біт/с</translation>
    </message>
    <message>
        <source>Дата и время</source>
        <translation>Дата і час</translation>
    </message>
    <message>
        <source>Установка даты и времени</source>
        <translation>Встановлення дати й часу</translation>
    </message>
    <message>
        <source>Внедрять таблицы в поток</source>
        <translation>Вбудовувати таблиці в потік</translation>
    </message>
    <message>
        <source>%1 с периодом, ms (%2-%3)</source>
        <translation>%1 з періодом, ms (%2-%3)</translation>
    </message>
    <message>
        <source>Выберите режим выхода</source>
        <translation>Виберіть режим виходу</translation>
    </message>
    <message>
        <source>Недопустимый битрейт %1 для данного режима входа.
Введите число в диапазоне от %2 до %3</source>
        <translation>Неприпустимий бітрейт %1 для цього режиму входу.
Введіть число в діапазоні від %2 до %3</translation>
    </message>
    <message>
        <source>Опрос устройства</source>
        <translation>Опитування пристрою</translation>
    </message>
    <message>
        <source>Общие настройки</source>
        <translation>Загальні налаштування</translation>
    </message>
</context>
<context>
    <name>tmuxer_threads</name>
    <message>
        <source>Загрузка списка программ</source>
        <translation>Завантаження списку програм</translation>
    </message>
    <message>
        <source>Чтение списка программ</source>
        <translation>Читання списку програм</translation>
    </message>
    <message>
        <source>Изменение настроек</source>
        <translation>Зміна налаштувань</translation>
    </message>
    <message>
        <source>Чтение настроек</source>
        <translation>Читання налаштувань</translation>
    </message>
    <message>
        <source>Не удалось прочитать настройки мультиплексора</source>
        <translation>Не вдалося прочитати налаштування мультиплексора</translation>
    </message>
</context>
<context>
    <name>tone_pid_out</name>
    <message>
        <source>PID ECM %1 программы %2</source>
        <translation>PID ECM %1 програми %2</translation>
    </message>
    <message>
        <source>PID EMM %1</source>
        <translation>PID EMM %1</translation>
    </message>
    <message>
        <source>PID ECM %1</source>
        <translation>PID ECM %1</translation>
    </message>
    <message>
        <source>PID элементарного потока %1 в программе %2</source>
        <translation>PID елементарного потоку %1 у програмі %2</translation>
    </message>
    <message>
        <source>unmapped-PID %1</source>
        <translation>unmapped-PID %1</translation>
    </message>
    <message>
        <source>PID PCR %1 в программе %2</source>
        <translation>PID PCR %1 у програмі %2</translation>
    </message>
    <message>
        <source>PID PMT %1 в программе %2</source>
        <translation>PID PMT %1 у програмі %2</translation>
    </message>
    <message>
        <source>PID %1</source>
        <translation>PID %1</translation>
    </message>
    <message>
        <source>Неизвестно</source>
        <translation>Невідомо</translation>
    </message>
    <message>
        <source>ECM программы %1</source>
        <translation>ECM програми %1</translation>
    </message>
    <message>
        <source>Поток программы %1</source>
        <translation>Потік програми %1</translation>
    </message>
    <message>
        <source>PCR программы %1</source>
        <translation>PCR програми %1</translation>
    </message>
    <message>
        <source>PMT программы %1</source>
        <translation>PMT програми %1</translation>
    </message>
    <message>
        <source>Недопустимый выходной %1.
Допустимые значения для PID-ов - диапазон [%2..%3].
%4</source>
        <translation>Неприпустимий вихідний %1.
Допустимі значення PID-ів - діапазон [%2..%3].
%4</translation>
    </message>
</context>
<context>
    <name>tout_pid_info</name>
    <message>
        <source>Неизвестно</source>
        <translation>Невідомо</translation>
    </message>
    <message>
        <source>вход</source>
        <translation>вхід</translation>
    </message>
    <message>
        <source>входной PID</source>
        <translation>вхідний PID</translation>
    </message>
    <message>
        <source>элементарный поток</source>
        <translation>елементарний потік</translation>
    </message>
</context>
<context>
    <name>tpolarization_box</name>
    <message>
        <source>Линейная горизонтальная</source>
        <translation>Лінійна горизонтальна</translation>
    </message>
    <message>
        <source>Линейная вертикальная</source>
        <translation>Лінійна вертикальна</translation>
    </message>
    <message>
        <source>Круговая левая</source>
        <translation>Кругова ліва</translation>
    </message>
    <message>
        <source>Круговая правая</source>
        <translation>Кругова права</translation>
    </message>
    <message>
        <source>Выберите поляризацию</source>
        <translation>Виберіть поляризацію</translation>
    </message>
    <message>
        <source>Поляризация</source>
        <translation>Поляризація</translation>
    </message>
</context>
<context>
    <name>tree_file</name>
    <message>
        <source>Ошибка при открытии файла %1</source>
        <translation>Помилка відкриття файлу %1</translation>
    </message>
    <message>
        <source>Ошибка при записи в файл %1</source>
        <translation>Помилка під час запису у файл %1</translation>
    </message>
    <message>
        <source>Файл %1 записан, но значение длиннее 4096 байт было обрезано</source>
        <translation>Файл %1 записано, але значення, довше за 4096 байт, було обрізано</translation>
    </message>
    <message>
        <source>Ошибка при чтении файла %1</source>
        <translation>Помилка читання файлу %1</translation>
    </message>
    <message>
        <source>Файл %1 не записан: вложенность узлов превышает %2 уровней</source>
        <translation>Файл %1 не записано: вкладеність вузлів перевищує %2 рівнів</translation>
    </message>
    <message>
        <source>Файл %1 прочитан, но значение длиннее 4096 байт было обрезано</source>
        <translation>Файл %1 прочитано, але значення, довше за 4096 байт, було обрізано</translation>
    </message>
    <message>
        <source>Файл %1 прочитан, но записей с именами, которые нельзя сохранить, пропущено: %2</source>
        <translation>Файл %1 прочитано, але записів з іменами, які не можна зберегти, пропущено: %2</translation>
    </message>
</context>
<context>
    <name>trunning_status_box</name>
    <message>
        <source>Выберите статус программы</source>
        <translation>Виберіть статус програми</translation>
    </message>
    <message>
        <source>Статус программы</source>
        <translation>Статус програми</translation>
    </message>
</context>
<context>
    <name>tsdt_service_params_dlg</name>
    <message>
        <source>Присутствует расписание EPG для программы</source>
        <translation>Для програми є розклад EPG</translation>
    </message>
    <message>
        <source>Присутствует present/following информация EPG для программы</source>
        <translation>Для програми є інформація EPG present/following</translation>
    </message>
    <message>
        <source>В программе есть кодированные потоки</source>
        <translation>У програмі є кодовані потоки</translation>
    </message>
    <message>
        <source>Редактирование SDT-параметорв программы</source>
        <translation>Редагування SDT-параметрів програми</translation>
    </message>
    <message>
        <source>Просмотр SDT-параметров программы</source>
        <translation>Перегляд SDT-параметрів програми</translation>
    </message>
</context>
<context>
    <name>tsputnik_frequency_edit</name>
    <message>
        <source>Недопустимая частота транспондера %1.
Введите число в диапазоне %2 от до %3.</source>
        <translation>Неприпустима частота транспондера %1.
Введіть число в діапазоні від %2 до %3.</translation>
    </message>
    <message>
        <source>Частота транспондера, ГГц</source>
        <translation>Частота транспондера, ГГц</translation>
    </message>
</context>
<context>
    <name>tsputnik_modulation_system_box</name>
    <message>
        <source>Выберите вид модуляции</source>
        <translation>Виберіть вид модуляції</translation>
    </message>
    <message>
        <source>Вид модуляции</source>
        <translation>Вид модуляції</translation>
    </message>
</context>
<context>
    <name>tsputnik_modulation_type_box</name>
    <message>
        <source>Выберите тип модуляции</source>
        <translation>Виберіть тип модуляції</translation>
    </message>
    <message>
        <source>Тип модуляции</source>
        <translation>Тип модуляції</translation>
    </message>
</context>
<context>
    <name>tsymbolrate_edit</name>
    <message>
        <source>Недопустимая символьная скорость %1.
Введите число в диапазоне от %2 до %3</source>
        <translation>Неприпустима символьна швидкість %1.
Введіть число в діапазоні від %2 до %3</translation>
    </message>
    <message>
        <source>Символьная скорость, Мсимв/сек</source>
        <translation>Символьна швидкість, Мсимв/с</translation>
    </message>
    <message>
        <source>Определяется с точностью до 4-x знаков после запятой (сотни символов/сек), например: %1</source>
        <translation>Задається з точністю до 4 знаків після коми (сотні символів/с), наприклад: %1</translation>
    </message>
    <message>
        <source>Символьная скорость: %1 Мсимв/сек</source>
        <translation>Символьна швидкість: %1 Мсимв/с</translation>
    </message>
</context>
<context>
    <name>ttime_offset_edit</name>
    <message>
        <source>Недопустимое время %1.
Введите время в формате чч:мм в диапазоне от %2 до %3.</source>
        <translation>Неприпустимий час %1.
Введіть час у форматі гг:хх в діапазоні від %2 до %3.</translation>
    </message>
</context>
<context>
    <name>ttransmission_mode_edit</name>
    <message>
        <source>Недопустимый режим OFDM.
Выберите режим OFDM.</source>
        <translation>Неприпустимий режим OFDM.
Виберіть режим OFDM.</translation>
    </message>
    <message>
        <source>Режим OFDM</source>
        <translation>Режим OFDM</translation>
    </message>
    <message>
        <source>Режим OFDM: %1</source>
        <translation>Режим OFDM: %1</translation>
    </message>
</context>
<context>
    <name>ttreewidget</name>
    <message>
        <source>Раскрыть всё</source>
        <translation>Розгорнути все</translation>
    </message>
    <message>
        <source>Свернуть всё</source>
        <translation>Згорнути все</translation>
    </message>
</context>
<context>
    <name>txcombobox_ex_impl</name>
    <message>
        <source>Выберите</source>
        <translation>Виберіть</translation>
    </message>
    <message>
        <source>Выберите пункт из списка</source>
        <translation>Виберіть пункт зі списку</translation>
    </message>
</context>
<context>
    <name>txdesc09</name>
    <message>
        <source>Длина данных, оределённых автором системы кодирования, не должна превышать 251 байт. Попробуйте уменьшить указанные поле.</source>
        <translation>Довжина даних, визначених автором системи кодування, не повинна перевищувати 251 байт. Спробуйте скоротити це поле.</translation>
    </message>
    <message>
        <source>Содержит идентификатор системы кодирования (CA_ID), PID ECM &lt;nobr&gt;(если находится в PMT)&lt;/nobr&gt; или PID EMM &lt;nobr&gt;(если находится в CAT)&lt;/nobr&gt;, а также может содержать данные, определённые автором системы кодирования. Используется в PMT и CAT.</source>
        <translation>Містить ідентифікатор системи кодування (CA_ID), PID ECM &lt;nobr&gt;(якщо розміщений у PMT)&lt;/nobr&gt; або PID EMM &lt;nobr&gt;(якщо розміщений у CAT)&lt;/nobr&gt;, а також може містити дані, визначені автором системи кодування. Використовується в PMT і CAT.</translation>
    </message>
</context>
<context>
    <name>txdesc0A</name>
    <message>
        <source>Язык</source>
        <translation>Мова</translation>
    </message>
    <message>
        <source>Применяется для определения языка (языков) элементарных потоков или программ. Содержит идентификаторы языка (языков) согласно ISO639-2, а также специальные признаки элементарных потоков (программ).&lt;br&gt;Используется в PMT.</source>
        <translation>Застосовується для визначення мови (мов) елементарних потоків або програм. Містить ідентифікатори мови (мов) згідно з ISO639-2, а також спеціальні ознаки елементарних потоків (програм).&lt;br&gt;Використовується в PMT.</translation>
    </message>
</context>
<context>
    <name>txdesc0A_audiotype_edit</name>
    <message>
        <source>Специальные признаки</source>
        <translation>Спеціальні ознаки</translation>
    </message>
    <message>
        <source>Не заданы (undefined)</source>
        <translation>Не задано (undefined)</translation>
    </message>
    <message>
        <source>Языковой контент отсутствует (clean effects)</source>
        <translation>Мовний вміст відсутній (clean effects)</translation>
    </message>
    <message>
        <source>Для людей с ослабленным слухом (hearing impaired)</source>
        <translation>Для людей з вадами слуху (hearing impaired)</translation>
    </message>
    <message>
        <source>Для людей с ослабленным зрением (visual impaired commentary)</source>
        <translation>Для людей з вадами зору (visual impaired commentary)</translation>
    </message>
    <message>
        <source>Зарезервировано (reserved)</source>
        <translation>Зарезервовано (reserved)</translation>
    </message>
    <message>
        <source>Недопустимое значение специального признака</source>
        <translation>Неприпустиме значення спеціальної ознаки</translation>
    </message>
    <message>
        <source>Специальные признаки элементарного потока (программы)</source>
        <translation>Спеціальні ознаки елементарного потоку (програми)</translation>
    </message>
</context>
<context>
    <name>txdesc40</name>
    <message>
        <source>Название сети не задано</source>
        <translation>Назву мережі не задано</translation>
    </message>
    <message>
        <source>&lt;nobr&gt;Задаёт название сети вещания.&lt;/nobr&gt;&lt;br&gt;&lt;nobr&gt;Используется в NIT в цикле глобальных дескрипторов таблицы.&lt;/nobr&gt;</source>
        <translation>&lt;nobr&gt;Задає назву мережі мовлення.&lt;/nobr&gt;&lt;br&gt;&lt;nobr&gt;Використовується в NIT у циклі глобальних дескрипторів таблиці.&lt;/nobr&gt;</translation>
    </message>
    <message>
        <source>Название сети</source>
        <translation>Назва мережі</translation>
    </message>
    <message>
        <source>Длина названия сети в DVB-кодировке не должна превышать 255 байт.</source>
        <translation>Довжина назви мережі в DVB-кодуванні не повинна перевищувати 255 байтів.</translation>
    </message>
    <message>
        <source>название сети</source>
        <translation>назву мережі</translation>
    </message>
</context>
<context>
    <name>txdesc43</name>
    <message>
        <source>Задаёт параметры транспондера (частоту, поляризацию и др.) при вещании через спутник.&lt;br&gt;Используется в NIT.</source>
        <translation>Задає параметри транспондера (частоту, поляризацію тощо) при мовленні через супутник.&lt;br&gt;Використовується в NIT.</translation>
    </message>
</context>
<context>
    <name>txdesc43_subitem</name>
    <message>
        <source>Частота: %1 ГГц</source>
        <translation>Частота: %1 ГГц</translation>
    </message>
    <message>
        <source>Орбитальная позиция: %1%2 %3</source>
        <translation>Орбітальна позиція: %1%2 %3</translation>
    </message>
    <message>
        <source>В.Д.</source>
        <translation>С.Д.</translation>
    </message>
    <message>
        <source>З.Д.</source>
        <translation>З.Д.</translation>
    </message>
    <message>
        <source>линейная горизонтальная</source>
        <translation>лінійна горизонтальна</translation>
    </message>
    <message>
        <source>линейная вертикальная</source>
        <translation>лінійна вертикальна</translation>
    </message>
    <message>
        <source>круговая левая</source>
        <translation>кругова ліва</translation>
    </message>
    <message>
        <source>круговая правая</source>
        <translation>кругова права</translation>
    </message>
    <message>
        <source>Поляризация: %1</source>
        <translation>Поляризація: %1</translation>
    </message>
    <message>
        <source>Вид модуляции: %1</source>
        <translation>Вид модуляції: %1</translation>
    </message>
    <message>
        <source>DVB-S2 roll-off фактор:</source>
        <translation>DVB-S2 roll-off фактор:</translation>
    </message>
    <message>
        <source>Тип модуляции: %1</source>
        <translation>Тип модуляції: %1</translation>
    </message>
</context>
<context>
    <name>txdesc44</name>
    <message>
        <source>Задаёт параметры транспондера (частоту, тип модуляции и др.) при вещании по кабельной сети.&lt;br&gt;Используется в NIT.</source>
        <translation>Задає параметри транспондера (частоту, тип модуляції тощо) при мовленні кабельною мережею.&lt;br&gt;Використовується в NIT.</translation>
    </message>
</context>
<context>
    <name>txdesc48</name>
    <message>
        <source>Суммарная длина имени программы и названия провайдера
в dvb-кодировке не должна превышать 252 байта.
Попробуйте уменьшить указанные поля.</source>
        <translation>Сумарна довжина назви програми та назви провайдера
у DVB-кодуванні не повинна перевищувати 252 байти.
Спробуйте скоротити ці поля.</translation>
    </message>
    <message>
        <source>Содержит тип программы (сервиса), название программы и провайдера.&lt;br&gt;Используется в SDT.</source>
        <translation>Містить тип програми (сервісу), назву програми та провайдера.&lt;br&gt;Використовується в SDT.</translation>
    </message>
    <message>
        <source>Дескриптор не содержит названия программы</source>
        <translation>Дескриптор не містить назви програми</translation>
    </message>
</context>
<context>
    <name>txdesc58</name>
    <message>
        <source>Страна</source>
        <translation>Країна</translation>
    </message>
    <message>
        <source>Идентификатор региона</source>
        <translation>Ідентифікатор регіону</translation>
    </message>
    <message>
        <source>Местное время до перевода часов</source>
        <translation>Місцевий час до переведення годинника</translation>
    </message>
    <message>
        <source>Время перевода часов (по Гринвичу)</source>
        <translation>Час переведення годинника (за Гринвічем)</translation>
    </message>
    <message>
        <source>Местное время после перевода часов</source>
        <translation>Місцевий час після переведення годинника</translation>
    </message>
    <message>
        <source>Применяется для определения часовых поясов.&lt;br&gt;Используется в TOT.</source>
        <translation>Застосовується для визначення часових поясів.&lt;br&gt;Використовується в TOT.</translation>
    </message>
</context>
<context>
    <name>txdesc58_element_editor</name>
    <message>
        <source>Добавление элемента в дескриптор</source>
        <translation>Додавання елемента до дескриптора</translation>
    </message>
    <message>
        <source>Редактирование элемента дескриптора</source>
        <translation>Редагування елемента дескриптора</translation>
    </message>
</context>
<context>
    <name>txdesc58_element_table</name>
    <message>
        <source>Код
страны</source>
        <translation>Код
країни</translation>
    </message>
    <message>
        <source>Идентификатор
региона</source>
        <translation>Ідентифікатор
регіону</translation>
    </message>
    <message>
        <source>Местное время
до перевода часов</source>
        <translation>Місцевий час
до переведення годинника</translation>
    </message>
    <message>
        <source>Время перевода часов
(по Гринвичу)</source>
        <translation>Час переведення годинника
(за Гринвічем)</translation>
    </message>
    <message>
        <source>Местное время
после перевода часов</source>
        <translation>Місцевий час
після переведення годинника</translation>
    </message>
    <message>
        <source>Дескриптор должен содержать хотя бы один элемент.</source>
        <translation>Дескриптор має містити хоча б один елемент.</translation>
    </message>
    <message>
        <source>Количество элементов дескриптора не должно превышать %1.</source>
        <translation>Кількість елементів дескриптора не повинна перевищувати %1.</translation>
    </message>
</context>
<context>
    <name>txdesc58_element_widget</name>
    <message>
        <source>Код страны согласно ISO 3166</source>
        <translation>Код країни згідно з ISO 3166</translation>
    </message>
    <message>
        <source>Идентификатор региона страны ( [%1..%2] )</source>
        <translation>Ідентифікатор регіону країни ( [%1..%2] )</translation>
    </message>
    <message>
        <source>Смена сезонного времени</source>
        <translation>Зміна сезонного часу</translation>
    </message>
    <message>
        <source>К западу от Гринвича</source>
        <translation>На захід від Гринвіча</translation>
    </message>
    <message>
        <source>К востоку от Гринвича</source>
        <translation>На схід від Гринвіча</translation>
    </message>
    <message>
        <source>Расположение часового пояса</source>
        <translation>Розташування часового поясу</translation>
    </message>
    <message>
        <source>Местное время до перевода часов, чч:мм</source>
        <translation>Місцевий час до переведення годинника, гг:хх</translation>
    </message>
    <message>
        <source>Время перевода часов (по Гринвичу)</source>
        <translation>Час переведення годинника (за Гринвічем)</translation>
    </message>
    <message>
        <source>Местное время после перевода часов, чч:мм</source>
        <translation>Місцевий час після переведення годинника, гг:хх</translation>
    </message>
    <message>
        <source>Выберите знак смещения времени</source>
        <translation>Виберіть знак зсуву часу</translation>
    </message>
</context>
<context>
    <name>txdesc5A</name>
    <message>
        <source>Задаёт параметры транспондера (частоту, ширину спектра и др.) при наземном вещании.&lt;br&gt;Используется в NIT.</source>
        <translation>Задає параметри транспондера (частоту, ширину спектра тощо) при наземному мовленні.&lt;br&gt;Використовується в NIT.</translation>
    </message>
    <message>
        <source>Приоритет потоков</source>
        <translation>Пріоритет потоків</translation>
    </message>
    <message>
        <source>Чередование временных интервалов</source>
        <translation>Чергування часових інтервалів</translation>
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
        <translation>Пріоритет: %1</translation>
    </message>
    <message>
        <source>Временные интервалы: %1</source>
        <translation>Часові інтервали: %1</translation>
    </message>
    <message>
        <source>MPE-FEC: %1</source>
        <translation>MPE-FEC: %1</translation>
    </message>
    <message>
        <source>Другие частоты: %1</source>
        <translation>Інші частоти: %1</translation>
    </message>
</context>
<context>
    <name>txdesc5D</name>
    <message>
        <source>Разрешить сервис для стран</source>
        <translation>Дозволити сервіс для країн</translation>
    </message>
    <message>
        <source>Запретить сервис для стран</source>
        <translation>Заборонити сервіс для країн</translation>
    </message>
    <message>
        <source>Дескриптор не может содержать более %1 элементов</source>
        <translation>Дескриптор не може містити понад %1 елементів</translation>
    </message>
    <message>
        <source>Применяется для разрешения/запрещения приёма сервиса (программы) для разных стран&lt;br&gt;Используется в SDT и BAT.</source>
        <translation>Застосовується для дозволу/заборони приймання сервісу (програми) для різних країн&lt;br&gt;Використовується в SDT і BAT.</translation>
    </message>
    <message>
        <source>Не задано имя программы</source>
        <translation>Не задано ім'я програми</translation>
    </message>
    <message>
        <source>Суммарная длина названия программы и провайдера
не может превышать %1 байт в dvb-кодировке</source>
        <translation>Загальна довжина назви програми та провайдера
не може перевищувати %1 байтів у DVB-кодуванні</translation>
    </message>
    <message>
        <source>Дескриптор должен содержать хотя бы один элемент</source>
        <translation>Дескриптор повинен містити хоча б один елемент</translation>
    </message>
    <message>
        <source>Суммарная длина элементов дескриптора не может превышать %1 байт.
Попробуйте удалить один из элементов.</source>
        <translation>Загальна довжина елементів дескриптора не може перевищувати %1 байтів.
Спробуйте видалити один з елементів.</translation>
    </message>
    <message>
        <source>Язык</source>
        <translation>Мова</translation>
    </message>
    <message>
        <source>Название программы</source>
        <translation>Назва програми</translation>
    </message>
    <message>
        <source>Провайдер</source>
        <translation>Провайдер</translation>
    </message>
    <message>
        <source>Применяется для определения имени программы/провайдера на разных языках.&lt;br&gt;Используется в SDT.</source>
        <translation>Застосовується для визначення імені програми/провайдера різними мовами.&lt;br&gt;Використовується в SDT.</translation>
    </message>
    <message>
        <source>Код
страны</source>
        <translation>Код
країни</translation>
    </message>
    <message>
        <source>Название страны</source>
        <translation>Назва країни</translation>
    </message>
    <message>
        <source>Дескриптор должен содержать хотя бы один элемент.</source>
        <translation>Дескриптор має містити хоча б один елемент.</translation>
    </message>
    <message>
        <source>Добавление страны</source>
        <translation>Додавання країни</translation>
    </message>
    <message>
        <source>Изменение страны</source>
        <translation>Зміна країни</translation>
    </message>
    <message>
        <source>Код страны согласно ISO 3166</source>
        <translation>Код країни згідно з ISO 3166</translation>
    </message>
    <message>
        <source>Разрешить приём сервиса для данных стран</source>
        <translation>Дозволити приймання сервісу для цих країн</translation>
    </message>
    <message>
        <source>Запретить приём сервиса для данных стран</source>
        <translation>Заборонити приймання сервісу для цих країн</translation>
    </message>
    <message>
        <source>Страны, где приём сервиса разрешён</source>
        <translation>Країни, де приймання сервісу дозволено</translation>
    </message>
    <message>
        <source>Страны, где приём сервиса запрещён</source>
        <translation>Країни, де приймання сервісу заборонено</translation>
    </message>
    <message>
        <source>Список стран</source>
        <translation>Список країн</translation>
    </message>
    <message>
        <source>Выберите доступность сервиса для списка стран.</source>
        <translation>Оберіть доступність сервісу для списку країн.</translation>
    </message>
    <message>
        <source>Код
языка</source>
        <translation>Код
мови</translation>
    </message>
    <message>
        <source>Код языка (группы языков) согласно ISO639-2
(три латинских символа в нижнем регистре)</source>
        <translation>Код мови (групи мов) згідно з ISO639-2
(три латинські літери в нижньому регістрі)</translation>
    </message>
    <message>
        <source>название программы</source>
        <translation>назва програми</translation>
    </message>
    <message>
        <source>имя провайдера</source>
        <translation>ім'я провайдера</translation>
    </message>
    <message>
        <source>Добавление элемента в дескриптор</source>
        <translation>Додавання елемента до дескриптора</translation>
    </message>
    <message>
        <source>Редактирование элемента дескриптора</source>
        <translation>Редагування елемента дескриптора</translation>
    </message>
</context>
<context>
    <name>txdesc5F</name>
    <message>
        <source>Private Data Specifier descriptor</source>
        <translation>Дескриптор Private Data Specifier</translation>
    </message>
</context>
<context>
    <name>txdesc83</name>
    <message>
        <source>Позволяет выстроить каналы в списке каналов приёмника в том порядке, который задан оператором.&lt;br&gt;Используется в NIT.</source>
        <translation>Дає змогу вишикувати канали у списку каналів приймача в порядку, заданому оператором.&lt;br&gt;Використовується в NIT.</translation>
    </message>
    <message>
        <source>Количество назначенных программ не может превышать %1</source>
        <translation>Кількість призначених програм не може перевищувати %1</translation>
    </message>
</context>
<context>
    <name>txdesc_type_widget</name>
    <message>
        <source>тип дескриптора</source>
        <translation>тип дескриптора</translation>
    </message>
</context>
<context>
    <name>txdig_format_box</name>
    <message>
        <source>систему счисления</source>
        <translation>систему числення</translation>
    </message>
    <message>
        <source>Десятичный</source>
        <translation>Десятковий</translation>
    </message>
    <message>
        <source>Шестнадцатиричный</source>
        <translation>Шістнадцятковий</translation>
    </message>
    <message>
        <source>Двоичный</source>
        <translation>Двійковий</translation>
    </message>
    <message>
        <source>Десятичное</source>
        <translation>Десяткове</translation>
    </message>
    <message>
        <source>Шестнадцатиричное</source>
        <translation>Шістнадцяткове</translation>
    </message>
    <message>
        <source>Двоичное</source>
        <translation>Двійкове</translation>
    </message>
    <message>
        <source>Десятичная</source>
        <translation>Десяткова</translation>
    </message>
    <message>
        <source>Шестнадцатиричная</source>
        <translation>Шістнадцяткова</translation>
    </message>
    <message>
        <source>Двоичная</source>
        <translation>Двійкова</translation>
    </message>
    <message>
        <source>Выберите</source>
        <translation>Виберіть</translation>
    </message>
</context>
<context>
    <name>txdvb_desc09_editor_widget</name>
    <message>
        <source>Идентификатор системы кодирования</source>
        <translation>Ідентифікатор системи кодування</translation>
    </message>
    <message>
        <source>Ссылка на таблицу %1</source>
        <translation>Посилання на таблицю %1</translation>
    </message>
    <message>
        <source>Номер входа для %1</source>
        <translation>Номер входу для %1</translation>
    </message>
    <message>
        <source>Входной PID %1</source>
        <translation>Вхідний PID %1</translation>
    </message>
    <message>
        <source>Выходной PID %1</source>
        <translation>Вихідний PID %1</translation>
    </message>
    <message>
        <source>Данные, определённые автором системы кодирования</source>
        <translation>Дані, визначені автором системи кодування</translation>
    </message>
    <message>
        <source>Выберите номер входа для %1.</source>
        <translation>Оберіть номер входу для %1.</translation>
    </message>
</context>
<context>
    <name>txdvb_desc0A_editor_widget</name>
    <message>
        <source>Элементы дескриптора</source>
        <translation>Елементи дескриптора</translation>
    </message>
    <message>
        <source>Дескриптор должен содержать хотя бы один элемент.</source>
        <translation>Дескриптор має містити хоча б один елемент.</translation>
    </message>
    <message>
        <source>Количество элементов дескриптора не должно превышать %1.</source>
        <translation>Кількість елементів дескриптора не повинна перевищувати %1.</translation>
    </message>
</context>
<context>
    <name>txdvb_desc0A_elem_dlg</name>
    <message>
        <source>Добавление нового элемента</source>
        <translation>Додавання нового елемента</translation>
    </message>
    <message>
        <source>Редактирование элемента дескриптора</source>
        <translation>Редагування елемента дескриптора</translation>
    </message>
    <message>
        <source>Код языка (группы языков) согласно ISO639-2
(три латинских символа в нижнем регистре)</source>
        <translation>Код мови (групи мов) згідно з ISO639-2
(три латинські літери в нижньому регістрі)</translation>
    </message>
    <message>
        <source>Специальные признаки потока (программы) &lt;sup&gt;&lt;b&gt;1&lt;/b&gt;&lt;/sup&gt;</source>
        <translation>Спеціальні ознаки потоку (програми) &lt;sup&gt;&lt;b&gt;1&lt;/b&gt;&lt;/sup&gt;</translation>
    </message>
    <message>
        <source>Если специальных признаков нет, введите в данное поле 0 (undefined)</source>
        <translation>Якщо спеціальних ознак немає, введіть у це поле 0 (undefined)</translation>
    </message>
    <message>
        <source>Всё равно продолжить?</source>
        <translation>Усе одно продовжити?</translation>
    </message>
</context>
<context>
    <name>txdvb_desc43_editor_widget</name>
    <message>
        <source>Орбитальная позиция спутника</source>
        <translation>Орбітальна позиція супутника</translation>
    </message>
    <message>
        <source>Определяется с точностью до 5 знаков после запятой (десятки килогерц), например: %1</source>
        <translation>Задається з точністю до 5 знаків після коми (десятки кілогерц), наприклад: %1</translation>
    </message>
    <message>
        <source>Определяется с точностью до 1 знака после запятой (десятые доли градуса), например: %1</source>
        <translation>Задається з точністю до 1 знака після коми (десяті частки градуса), наприклад: %1</translation>
    </message>
    <message>
        <source>Требуется только для DVB-S2</source>
        <translation>Потрібно лише для DVB-S2</translation>
    </message>
</context>
<context>
    <name>txdvb_desc44_editor_widget</name>
    <message>
        <source>Определяется с точностью до 4-x знаков после запятой (сотни герц), например: %1</source>
        <translation>Задається з точністю до 4 знаків після коми (сотні герц), наприклад: %1</translation>
    </message>
</context>
<context>
    <name>txdvb_desc48_editor_widget</name>
    <message>
        <source>Тип сервиса</source>
        <translation>Тип сервісу</translation>
    </message>
    <message>
        <source>Название программы</source>
        <translation>Назва програми</translation>
    </message>
    <message>
        <source>Провайдер</source>
        <translation>Провайдер</translation>
    </message>
    <message>
        <source>Не задано имя программы</source>
        <translation>Не задано ім'я програми</translation>
    </message>
    <message>
        <source>название программы</source>
        <translation>назву програми</translation>
    </message>
    <message>
        <source>название провайдера</source>
        <translation>назву провайдера</translation>
    </message>
</context>
<context>
    <name>txdvb_desc58_editor</name>
    <message>
        <source>Элементы дескриптора</source>
        <translation>Елементи дескриптора</translation>
    </message>
</context>
<context>
    <name>txdvb_desc5A_editor_widget</name>
    <message>
        <source>Использование других частот</source>
        <translation>Використання інших частот</translation>
    </message>
    <message>
        <source>Определяется с точностью до 5 знаков после запятой (десятки герц), например: %1</source>
        <translation>Задається з точністю до 5 знаків після коми (десятки герц), наприклад: %1</translation>
    </message>
    <message>
        <source>Выберите приоритет потоков</source>
        <translation>Виберіть пріоритет потоків</translation>
    </message>
    <message>
        <source>Выберите чередование временных интервалов</source>
        <translation>Виберіть чергування часових інтервалів</translation>
    </message>
    <message>
        <source>Выберите режим MPE-FEC</source>
        <translation>Виберіть режим MPE-FEC</translation>
    </message>
    <message>
        <source>Выберите режим использования других частот</source>
        <translation>Виберіть режим використання інших частот</translation>
    </message>
</context>
<context>
    <name>txdvb_desc5D_editor</name>
    <message>
        <source>Элементы дескриптора</source>
        <translation>Елементи дескриптора</translation>
    </message>
</context>
<context>
    <name>txdvb_desc5F_editor_widget</name>
    <message>
        <source>Другое значение</source>
        <translation>Інше значення</translation>
    </message>
    <message>
        <source>Недопустимое значение Private data specifier!</source>
        <translation>Неприпустиме значення Private data specifier!</translation>
    </message>
</context>
<context>
    <name>txdvb_desc83_editor_widget</name>
    <message>
        <source>Отображать существующие программы</source>
        <translation>Показувати наявні програми</translation>
    </message>
    <message>
        <source>Назначенные программы</source>
        <translation>Призначені програми</translation>
    </message>
    <message>
        <source>Создать</source>
        <translation>Створити</translation>
    </message>
    <message>
        <source>Добавить</source>
        <translation>Додати</translation>
    </message>
    <message>
        <source>Добавить все</source>
        <translation>Додати всі</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Видалити</translation>
    </message>
    <message>
        <source>Удалить все</source>
        <translation>Видалити всі</translation>
    </message>
    <message>
        <source>Выходной поток</source>
        <translation>Вихідний потік</translation>
    </message>
    <message>
        <source>Вход</source>
        <translation>Вхід</translation>
    </message>
    <message>
        <source>Существующие программы</source>
        <translation>Наявні програми</translation>
    </message>
    <message>
        <source>Рекомендуемые значения логических номеров [%1...%2]; допустимые значения [%3...%4].</source>
        <translation>Рекомендовані значення логічних номерів [%1...%2]; допустимі значення [%3...%4].</translation>
    </message>
    <message>
        <source>Признак видимости может не поддерживаться некоторым приёмным оборудованием. В таком случае рекомендуется оставить его включенным.</source>
        <translation>Ознака видимості може не підтримуватися деяким приймальним обладнанням. У такому разі рекомендується залишити її увімкненою.</translation>
    </message>
    <message>
        <source>Сформированный дескриптор не содержит данных.</source>
        <translation>Сформований дескриптор не містить даних.</translation>
    </message>
</context>
<context>
    <name>txdvb_desc_editor_widget</name>
    <message>
        <source>Всё равно продолжить?</source>
        <translation>Усе одно продовжити?</translation>
    </message>
</context>
<context>
    <name>txdvb_element_list_editor</name>
    <message>
        <source>Добавить элемент</source>
        <translation>Додати елемент</translation>
    </message>
    <message>
        <source>Редактировать элемент</source>
        <translation>Редагувати елемент</translation>
    </message>
    <message>
        <source>Удалить элемент</source>
        <translation>Видалити елемент</translation>
    </message>
</context>
<context>
    <name>txdvb_io_digformat_dlg</name>
    <message>
        <source>Выбор форматов представления данных</source>
        <translation>Вибір форматів подання даних</translation>
    </message>
    <message>
        <source>Установить всё в</source>
        <translation>Встановити все в</translation>
    </message>
    <message>
        <source>Шестнадцатиричный формат</source>
        <translation>Шістнадцятковий формат</translation>
    </message>
    <message>
        <source>Десятичный формат</source>
        <translation>Десятковий формат</translation>
    </message>
</context>
<context>
    <name>txdvb_io_digformat_widget</name>
    <message>
        <source>PID-ы</source>
        <translation>PID-и</translation>
    </message>
    <message>
        <source>Номера программ</source>
        <translation>Номери програм</translation>
    </message>
    <message>
        <source>Типы сервисов</source>
        <translation>Типи сервісів</translation>
    </message>
    <message>
        <source>Типы потоков</source>
        <translation>Типи потоків</translation>
    </message>
    <message>
        <source>Типы дескрипторов</source>
        <translation>Типи дескрипторів</translation>
    </message>
    <message>
        <source>CA_ID</source>
        <translation>CA_ID</translation>
    </message>
    <message>
        <source>Остальные параметры</source>
        <translation>Інші параметри</translation>
    </message>
    <message>
        <source>PID-ов</source>
        <translation>PID-ів</translation>
    </message>
    <message>
        <source>номеров программ</source>
        <translation>номерів програм</translation>
    </message>
    <message>
        <source>типов сервисов</source>
        <translation>типів сервісів</translation>
    </message>
    <message>
        <source>типов потоков</source>
        <translation>типів потоків</translation>
    </message>
    <message>
        <source>типов дескрипторов</source>
        <translation>типів дескрипторів</translation>
    </message>
    <message>
        <source>остальных параметров</source>
        <translation>інших параметрів</translation>
    </message>
    <message>
        <source>Форматы представления данных</source>
        <translation>Формати подання даних</translation>
    </message>
    <message>
        <source>Выберите формат представления</source>
        <translation>Виберіть формат подання</translation>
    </message>
</context>
<context>
    <name>txdvb_item_program_base</name>
    <message>
        <source>Неизвестная программа</source>
        <translation>Невідома програма</translation>
    </message>
</context>
<context>
    <name>txdvb_item_sdt</name>
    <message>
        <source>Информация из SDT</source>
        <translation>Інформація з SDT</translation>
    </message>
</context>
<context>
    <name>txdvb_item_src_stream</name>
    <message>
        <source>тип</source>
        <translation>тип</translation>
    </message>
</context>
<context>
    <name>txdvb_tree_impl</name>
    <message>
        <source>Сканировать EPG данной программы</source>
        <translation>Сканувати EPG цієї програми</translation>
    </message>
    <message>
        <source>Сканировать EPG выбранных программ</source>
        <translation>Сканувати EPG вибраних програм</translation>
    </message>
    <message>
        <source>Входы</source>
        <translation>Входи</translation>
    </message>
    <message>
        <source>Битрейты,
средн./макс.</source>
        <translation>Бітрейти,
середн./макс.</translation>
    </message>
    <message>
        <source>_999.00/000.00 Mbps_</source>
        <translation>_999.00/000.00 Mbps_</translation>
    </message>
    <message>
        <source>Свойства дескриптора</source>
        <translation>Властивості дескриптора</translation>
    </message>
    <message>
        <source>Свойства</source>
        <translation>Властивості</translation>
    </message>
    <message>
        <source>Сканировать программы</source>
        <translation>Сканувати програми</translation>
    </message>
    <message>
        <source>Сканировать EPG входа</source>
        <translation>Сканувати EPG входу</translation>
    </message>
    <message>
        <source>Сканировать EPG входых программ</source>
        <translation>Сканувати EPG програм входу</translation>
    </message>
    <message>
        <source>Список программ пуст. Необходимо выполнить
сканирование программ перед сканированием EPG.</source>
        <translation>Список програм порожній. Перед скануванням EPG
необхідно просканувати програми.</translation>
    </message>
    <message>
        <source>Не выбрано ни одной программы</source>
        <translation>Не вибрано жодної програми</translation>
    </message>
</context>
<context>
    <name>txdvbstring_edit</name>
    <message>
        <source>Выбор кодовой страницы DVB</source>
        <translation>Вибір кодової сторінки DVB</translation>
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
        <translation>Виберіть</translation>
    </message>
    <message>
        <source>Выберите пункт из списка</source>
        <translation>Виберіть пункт зі списку</translation>
    </message>
</context>
<context>
    <name>txmltv_reader</name>
    <message>
        <source>название</source>
        <translation>назву</translation>
    </message>
    <message>
        <source>описание</source>
        <translation>опис</translation>
    </message>
    <message>
        <source>%1 передачи было преобразовано в dvb-unicode кодировку</source>
        <translation>%1 передачі було перетворено на кодування dvb-unicode</translation>
    </message>
    <message>
        <source>xml-файл не является файлом xmltv</source>
        <translation>xml-файл не є файлом xmltv</translation>
    </message>
    <message>
        <source>Ошибка в строке %1: %2</source>
        <translation>Помилка в рядку %1: %2</translation>
    </message>
    <message>
        <source>пропущен обязательный атрибут %1 в теге %2</source>
        <translation>пропущено обов'язковий атрибут %1 у тезі %2</translation>
    </message>
    <message>
        <source>недопустимое (или пустое) значение "%1" атрибута %2</source>
        <translation>неприпустиме (або порожнє) значення "%1" атрибута %2</translation>
    </message>
    <message>
        <source>пропущен обязательный дочерний тег %1 в теге %2</source>
        <translation>пропущено обов'язковий дочірній тег %1 у тезі %2</translation>
    </message>
    <message>
        <source>неизвестная ошибка при вычислении длительности программы (передачи) %1</source>
        <translation>невідома помилка під час обчислення тривалості програми (передачі) %1</translation>
    </message>
    <message>
        <source>передача %1 имеет нулевую или отрицательную продолжительность</source>
        <translation>передача %1 має нульову або від'ємну тривалість</translation>
    </message>
    <message>
        <source>продолжительность передачи %1
превышает максимально допустимую (%2 ч. %3 мин. %4 сек)</source>
        <translation>тривалість передачі %1
перевищує максимально допустиму (%2 год. %3 хв. %4 с)</translation>
    </message>
    <message>
        <source>недопустимая дата/время "%1". 
введите дату/время корректно, например:
20110907050000 +0200
20100322152000
(дата должна быть в диапазоне [%2..%3] по Гринвичу)</source>
        <translation>неприпустима дата/час "%1". 
введіть дату/час коректно, наприклад:
20110907050000 +0200
20100322152000
(дата має бути в діапазоні [%2..%3] за Гринвічем)</translation>
    </message>
    <message>
        <source>канал %1: текст тега %2 длиннее %3 символов и прочитан не полностью</source>
        <translation>канал %1: текст тегу %2 довший за %3 символів і прочитаний не повністю</translation>
    </message>
    <message>
        <source>текст тега %1 длиннее %2 символов и прочитан не полностью</source>
        <translation>текст тегу %1 довший за %2 символів і прочитаний не повністю</translation>
    </message>
</context>
<context>
    <name>txmltv_writer</name>
    <message>
        <source>Не задано имя файла</source>
        <translation>Не задано ім'я файлу</translation>
    </message>
    <message>
        <source>Ошибка при открытии файла %1 в режиме записи</source>
        <translation>Помилка відкриття файлу %1 для запису</translation>
    </message>
    <message>
        <source>Ошибка при записи файла %1</source>
        <translation>Помилка запису файлу %1</translation>
    </message>
    <message>
        <source>Таблица EPG пуста</source>
        <translation>Таблиця EPG порожня</translation>
    </message>
    <message>
        <source>не найден канал (внутренний идентификатор %1)</source>
        <translation>не знайдено канал (внутрішній ідентифікатор %1)</translation>
    </message>
    <message>
        <source>не задан идентификатор для канала с внутренним идентификатором %1</source>
        <translation>не задано ідентифікатор для каналу з внутрішнім ідентифікатором %1</translation>
    </message>
    <message>
        <source>не задано имя для канала с внутренним идентификатором %1 (string_id="%2")</source>
        <translation>не задано ім'я для каналу з внутрішнім ідентифікатором %1 (string_id="%2")</translation>
    </message>
    <message>
        <source>нет выбранных каналов</source>
        <translation>немає вибраних каналів</translation>
    </message>
    <message>
        <source>Не найден канал с внутренним идентификатором %1</source>
        <translation>Не знайдено канал із внутрішнім ідентифікатором %1</translation>
    </message>
</context>
<context>
    <name>txmuxer_cat_properties_dlg</name>
    <message>
        <source>Свойства CAT</source>
        <translation>Властивості CAT</translation>
    </message>
    <message>
        <source>Версия CAT</source>
        <translation>Версія CAT</translation>
    </message>
    <message>
        <source>При загрузке версия CAT будет увеличена на единицу</source>
        <translation>Під час завантаження версію CAT буде збільшено на одиницю</translation>
    </message>
</context>
<context>
    <name>txmuxer_checks</name>
    <message>
        <source>Не удаётся создать таблицу</source>
        <translation>Не вдається створити таблицю</translation>
    </message>
    <message>
        <source>Ошибка целостности списка программ</source>
        <translation>Помилка цілісності списку програм</translation>
    </message>
    <message>
        <source>(тип %1, длина %2)</source>
        <translation>(тип %1, довжина %2)</translation>
    </message>
    <message>
        <source>Неизвестный дескриптор</source>
        <translation>Невідомий дескриптор</translation>
    </message>
    <message>
        <source>Дескриптор %1 таблицы PMT программы %2</source>
        <translation>Дескриптор %1 таблиці PMT програми %2</translation>
    </message>
    <message>
        <source>Дескриптор %1 таблицы PMT элементарного потока программы %2</source>
        <translation>Дескриптор %1 таблиці PMT елементарного потоку програми %2</translation>
    </message>
    <message>
        <source>Дескриптор таблицы CAT %1</source>
        <translation>Дескриптор таблиці CAT %1</translation>
    </message>
    <message>
        <source>Дескриптор %1 таблицы NIT</source>
        <translation>Дескриптор %1 таблиці NIT</translation>
    </message>
    <message>
        <source>Дескриптор %1 таблицы SDT программы %2</source>
        <translation>Дескриптор %1 таблиці SDT програми %2</translation>
    </message>
    <message>
        <source>недопустим в контексте %1</source>
        <translation>неприпустимий у контексті %1</translation>
    </message>
    <message>
        <source>некорректен</source>
        <translation>некоректний</translation>
    </message>
    <message>
        <source>Суммарная длина дескрипторов TOT
не должна превышать %1 байт</source>
        <translation>Сумарна довжина дескрипторів TOT
не повинна перевищувати %1 байт</translation>
    </message>
    <message>
        <source>Превышен лимит PCR-PID-ов (%1/%2)</source>
        <translation>Перевищено ліміт PCR-PID-ів (%1/%2)</translation>
    </message>
    <message>
        <source>Превышен лимит PID-ов для входа %1 (%2/%3)</source>
        <translation>Перевищено ліміт PID-ів для входу %1 (%2/%3)</translation>
    </message>
    <message>
        <source>Не удаётся создать таблицы SI/PSI</source>
        <translation>Не вдається створити таблиці SI/PSI</translation>
    </message>
</context>
<context>
    <name>txmuxer_nit_properties_dlg</name>
    <message>
        <source>Свойства NIT-actual</source>
        <translation>Властивості NIT-actual</translation>
    </message>
    <message>
        <source>Свойства NIT-other</source>
        <translation>Властивості NIT-other</translation>
    </message>
    <message>
        <source>Недопустимый network_id</source>
        <translation>Неприпустимий network_id</translation>
    </message>
    <message>
        <source>Версия %1</source>
        <translation>Версія %1</translation>
    </message>
    <message>
        <source>Идентификатор сети (network_id)</source>
        <translation>Ідентифікатор мережі (network_id)</translation>
    </message>
    <message>
        <source>При загрузке версия %1 будет увеличена на единицу</source>
        <translation>Під час завантаження версію %1 буде збільшено на одиницю</translation>
    </message>
</context>
<context>
    <name>txmuxer_nit_transponder_dlg</name>
    <message>
        <source>Добавление нового транспондера</source>
        <translation>Додавання нового транспондера</translation>
    </message>
    <message>
        <source>Редактирование параметров транспондера</source>
        <translation>Редагування параметрів транспондера</translation>
    </message>
    <message>
        <source>Недопустимый transport_stream_id</source>
        <translation>Неприпустимий transport_stream_id</translation>
    </message>
    <message>
        <source>Недопустимый original_network_id</source>
        <translation>Неприпустимий original_network_id</translation>
    </message>
    <message>
        <source>Идентификатор транспортного потока (transport_stream_id)</source>
        <translation>Ідентифікатор транспортного потоку (transport_stream_id)</translation>
    </message>
    <message>
        <source>Сетевой идентификатор потока (original_network_id)</source>
        <translation>Мережевий ідентифікатор потоку (original_network_id)</translation>
    </message>
</context>
<context>
    <name>txmuxer_remapping</name>
    <message>
        <source>Переназначено номеров программ %1</source>
        <translation>Перепризначено номерів програм: %1</translation>
    </message>
    <message>
        <source>Переназначено PID-ов %1</source>
        <translation>Перепризначено PID-ів: %1</translation>
    </message>
</context>
<context>
    <name>txmuxer_remapping_dlg</name>
    <message>
        <source>От</source>
        <translation>Від</translation>
    </message>
    <message>
        <source>до</source>
        <translation>до</translation>
    </message>
    <message>
        <source>Переназначение PID-ов и номеров программ</source>
        <translation>Перепризначення PID-ів і номерів програм</translation>
    </message>
    <message>
        <source>Переназначить PID-ы</source>
        <translation>Перепризначити PID-и</translation>
    </message>
    <message>
        <source>Использовать хэш-функцию</source>
        <translation>Використовувати геш-функцію</translation>
    </message>
    <message>
        <source>Использовать пул PID-ов по порядку</source>
        <translation>Використовувати пул PID-ів по черзі</translation>
    </message>
    <message>
        <source>По возможности использовать исходные PID-ы</source>
        <translation>За можливості залишати вихідні PID-и</translation>
    </message>
    <message>
        <source>Применить для новых/конфликтующих PID-ов</source>
        <translation>Застосувати до нових/конфліктних PID-ів</translation>
    </message>
    <message>
        <source>Применить для всех PID-ов</source>
        <translation>Застосувати до всіх PID-ів</translation>
    </message>
    <message>
        <source>Переназначить номера программ</source>
        <translation>Перепризначити номери програм</translation>
    </message>
    <message>
        <source>Использовать пул номеров по порядку</source>
        <translation>Використовувати пул номерів по черзі</translation>
    </message>
    <message>
        <source>По возможности использовать исходные номера</source>
        <translation>За можливості залишати вихідні номери</translation>
    </message>
    <message>
        <source>Применить для новых/конфликтующих номеров</source>
        <translation>Застосувати до нових/конфліктних номерів</translation>
    </message>
    <message>
        <source>Применить для всех номеров</source>
        <translation>Застосувати до всіх номерів</translation>
    </message>
    <message>
        <source>По умолчанию</source>
        <translation>За замовчуванням</translation>
    </message>
    <message>
        <source>Использовать диапазон PID-ов</source>
        <translation>Діапазон PID-ів</translation>
    </message>
    <message>
        <source>Использовать диапазон номеров программ</source>
        <translation>Діапазон номерів програм</translation>
    </message>
    <message>
        <source>Выберите действие
(Установите галочку "Переназначить PID-ы" либо "Переназначить номера программ" либо обе)</source>
        <translation>Виберіть дію
(Позначте «Перепризначити PID-и» або «Перепризначити номери програм» або обидва)</translation>
    </message>
    <message>
        <source>Недопустимый диапазон PID-ов</source>
        <translation>Неприпустимий діапазон PID-ів</translation>
    </message>
    <message>
        <source>Недопустимый диапазон номеров программ</source>
        <translation>Неприпустимий діапазон номерів програм</translation>
    </message>
</context>
<context>
    <name>txmuxer_service_dlg_impl</name>
    <message>
        <source>Добавление новой программы</source>
        <translation>Додавання нової програми</translation>
    </message>
    <message>
        <source>Свойства программы</source>
        <translation>Властивості програми</translation>
    </message>
    <message>
        <source>Входные параметры</source>
        <translation>Вхідні параметри</translation>
    </message>
    <message>
        <source>Выходные параметры</source>
        <translation>Вихідні параметри</translation>
    </message>
    <message>
        <source>Номер входа</source>
        <translation>Номер входу</translation>
    </message>
    <message>
        <source>Тип сервиса</source>
        <translation>Тип сервісу</translation>
    </message>
    <message>
        <source>Новое название программы</source>
        <translation>Нова назва програми</translation>
    </message>
    <message>
        <source>имя программы</source>
        <translation>ім'я програми</translation>
    </message>
    <message>
        <source>навание провайдера</source>
        <translation>назву провайдера</translation>
    </message>
    <message>
        <source>Имя программы</source>
        <translation>Ім'я програми</translation>
    </message>
    <message>
        <source>Провайдер</source>
        <translation>Провайдер</translation>
    </message>
    <message>
        <source>Исходное название программы</source>
        <translation>Вихідна назва програми</translation>
    </message>
    <message>
        <source>Исходный номер программы</source>
        <translation>Вихідний номер програми</translation>
    </message>
    <message>
        <source>Номер программы</source>
        <translation>Номер програми</translation>
    </message>
    <message>
        <source>Исходный PID PMT</source>
        <translation>Вихідний PID PMT</translation>
    </message>
    <message>
        <source>PID PMT</source>
        <translation>PID PMT</translation>
    </message>
    <message>
        <source>Версия PMT</source>
        <translation>Версія PMT</translation>
    </message>
    <message>
        <source>PID PCR</source>
        <translation>PID PCR</translation>
    </message>
    <message>
        <source>Исходный PID PCR</source>
        <translation>Вихідний PID PCR</translation>
    </message>
    <message>
        <source>Присутствует расписание EPG для программы</source>
        <translation>Для програми є розклад EPG</translation>
    </message>
    <message>
        <source>Присутствует present/following информация EPG для программы</source>
        <translation>Для програми є інформація EPG present/following</translation>
    </message>
    <message>
        <source>В программе есть кодированные потоки</source>
        <translation>У програмі є кодовані потоки</translation>
    </message>
    <message>
        <source>Используется как номер входа для PCR и номер входа по умолчанию для элементарных потоков программы</source>
        <translation>Використовується як номер входу для PCR і номер входу за замовчуванням для елементарних потоків програми</translation>
    </message>
    <message>
        <source>Данные параметры носят справочный характер и не влияют на выходной поток</source>
        <translation>Ці параметри довідкові й не впливають на вихідний потік</translation>
    </message>
    <message>
        <source>При загрузке версия PMT будет увеличена на единицу</source>
        <translation>Під час завантаження версію PMT буде збільшено на одиницю</translation>
    </message>
    <message>
        <source>Выберите номер входа</source>
        <translation>Виберіть номер входу</translation>
    </message>
</context>
<context>
    <name>txmuxer_service_rename_dlg</name>
    <message>
        <source>Переименование программы</source>
        <translation>Перейменування програми</translation>
    </message>
    <message>
        <source>название программы</source>
        <translation>назву програми</translation>
    </message>
    <message>
        <source>название провайдера</source>
        <translation>назву провайдера</translation>
    </message>
    <message>
        <source>Название программы</source>
        <translation>Назва програми</translation>
    </message>
    <message>
        <source>Провайдер</source>
        <translation>Провайдер</translation>
    </message>
</context>
<context>
    <name>txmuxer_stream_dlg_impl</name>
    <message>
        <source>Добавление нового потока</source>
        <translation>Додавання нового потоку</translation>
    </message>
    <message>
        <source>Свойства элементарного потока</source>
        <translation>Властивості елементарного потоку</translation>
    </message>
    <message>
        <source>Номер входа</source>
        <translation>Номер входу</translation>
    </message>
    <message>
        <source>Тип потока</source>
        <translation>Тип потоку</translation>
    </message>
    <message>
        <source>Входной PID</source>
        <translation>Вхідний PID</translation>
    </message>
    <message>
        <source>Выходной PID</source>
        <translation>Вихідний PID</translation>
    </message>
    <message>
        <source>Выберите номер входа</source>
        <translation>Виберіть номер входу</translation>
    </message>
</context>
<context>
    <name>txmuxer_summary_out_dlg</name>
    <message>
        <source>Свойства выходного потока</source>
        <translation>Властивості вихідного потоку</translation>
    </message>
</context>
<context>
    <name>txmuxer_summary_out_dlg_impl</name>
    <message>
        <source>Недопустимый transport_stream_id</source>
        <translation>Неприпустимий transport_stream_id</translation>
    </message>
    <message>
        <source>Недопустимый original_network_id</source>
        <translation>Неприпустимий original_network_id</translation>
    </message>
    <message>
        <source>Идентификатор транспортного потока (transport_stream_id)</source>
        <translation>Ідентифікатор транспортного потоку (transport_stream_id)</translation>
    </message>
    <message>
        <source>Сетевой идентификатор потока (original_network_id)</source>
        <translation>Мережевий ідентифікатор потоку (original_network_id)</translation>
    </message>
    <message>
        <source>Версии таблиц</source>
        <translation>Версії таблиць</translation>
    </message>
    <message>
        <source>Версия %1</source>
        <translation>Версія %1</translation>
    </message>
    <message>
        <source>При загрузке версии таблиц будут увеличены на единицу</source>
        <translation>Під час завантаження версії таблиць буде збільшено на одиницю</translation>
    </message>
</context>
<context>
    <name>txmuxer_tree_impl</name>
    <message>
        <source>Свойства</source>
        <translation>Властивості</translation>
    </message>
    <message>
        <source>Добавить дескриптор</source>
        <translation>Додати дескриптор</translation>
    </message>
    <message>
        <source>Удалить всё</source>
        <translation>Видалити все</translation>
    </message>
    <message>
        <source>Удалить выбранные программы</source>
        <translation>Видалити вибрані програми</translation>
    </message>
    <message>
        <source>Добавить программу</source>
        <translation>Додати програму</translation>
    </message>
    <message>
        <source>Переименовать</source>
        <translation>Перейменувати</translation>
    </message>
    <message>
        <source>Удалить программу</source>
        <translation>Видалити програму</translation>
    </message>
    <message>
        <source>Добавить элементарный поток</source>
        <translation>Додати елементарний потік</translation>
    </message>
    <message>
        <source>Удалить элементарный поток</source>
        <translation>Видалити елементарний потік</translation>
    </message>
    <message>
        <source>Добавить PMT дескриптор программы</source>
        <translation>Додати PMT-дескриптор програми</translation>
    </message>
    <message>
        <source>Добавить PMT дескриптор потока</source>
        <translation>Додати PMT-дескриптор потоку</translation>
    </message>
    <message>
        <source>Добавить дескриптор в таблицу CAT</source>
        <translation>Додати дескриптор до таблиці CAT</translation>
    </message>
    <message>
        <source>Добавить SDT дескриптор программы</source>
        <translation>Додати SDT-дескриптор програми</translation>
    </message>
    <message>
        <source>Добавить дескриптор в таблицу TOT</source>
        <translation>Додати дескриптор до таблиці TOT</translation>
    </message>
    <message>
        <source>Свойства дескриптора</source>
        <translation>Властивості дескриптора</translation>
    </message>
    <message>
        <source>Удалить дескриптор</source>
        <translation>Видалити дескриптор</translation>
    </message>
    <message>
        <source>Удалить выделенные unmapped-PID</source>
        <translation>Видалити виділені unmapped-PID</translation>
    </message>
    <message>
        <source>Добавить unmapped-PID</source>
        <translation>Додати unmapped-PID</translation>
    </message>
    <message>
        <source>Удалить unmapped-PID</source>
        <translation>Видалити unmapped-PID</translation>
    </message>
    <message>
        <source>Добавить транспондер</source>
        <translation>Додати транспондер</translation>
    </message>
    <message>
        <source>Свойства транспондера</source>
        <translation>Властивості транспондера</translation>
    </message>
    <message>
        <source>Удалить транспондер</source>
        <translation>Видалити транспондер</translation>
    </message>
    <message>
        <source>Сканировать входное EPG всех программ</source>
        <translation>Сканувати вхідне EPG усіх програм</translation>
    </message>
    <message>
        <source>Сканировать входное EPG выбранных программ</source>
        <translation>Сканувати вхідне EPG вибраних програм</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Вихід</translation>
    </message>
    <message>
        <source>Битрейты,
средн./макс.</source>
        <translation>Бітрейти,
середн./макс.</translation>
    </message>
    <message>
        <source>Сканировать входное EPG программы</source>
        <translation>Сканувати вхідне EPG програми</translation>
    </message>
    <message>
        <source>Список выходных программ пуст</source>
        <translation>Список вихідних програм порожній</translation>
    </message>
    <message>
        <source>Нет выбранных программ</source>
        <translation>Немає вибраних програм</translation>
    </message>
    <message>
        <source>Программа %1 не содержит PCR</source>
        <translation>Програма %1 не містить PCR</translation>
    </message>
    <message>
        <source>Программа %1 не содержит элементарных потоков</source>
        <translation>Програма %1 не містить елементарних потоків</translation>
    </message>
    <message>
        <source>Флаг наличия кодированных потоков программы %1 установлен, но программа не содержит CA-дескрипторов</source>
        <translation>Прапорець наявності кодованих потоків програми %1 встановлено, але програма не містить CA-дескрипторів</translation>
    </message>
    <message>
        <source>Программа %1 содержит CA-дескрипторы, но флаг наличия кодированных потоков не установлен</source>
        <translation>Програма %1 містить CA-дескриптори, але прапорець наявності кодованих потоків не встановлено</translation>
    </message>
    <message>
        <source>Превышен лимит PCR-PID-ов (%1/%2)</source>
        <translation>Перевищено ліміт PCR-PID-ів (%1/%2)</translation>
    </message>
    <message>
        <source>Превышен лимит PID-ов для входа %1 (%2/%3)</source>
        <translation>Перевищено ліміт PID-ів для входу %1 (%2/%3)</translation>
    </message>
    <message>
        <source>Превышен лимит количества программ (max=%1)</source>
        <translation>Перевищено ліміт кількості програм (max=%1)</translation>
    </message>
    <message>
        <source>Выходной поток не содержит ни одной программы</source>
        <translation>Вихідний потік не містить жодної програми</translation>
    </message>
    <message>
        <source>Программа %1 использует систему кодирования %2, но соответствующий(е) дескриптор(ы) в CAT не найдены</source>
        <translation>Програма %1 використовує систему кодування %2, але відповідний(і) дескриптор(и) в CAT не знайдено</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить выбранные программы?</source>
        <translation>Ви справді хочете видалити вибрані програми?</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить все программы?</source>
        <translation>Ви справді хочете видалити всі програми?</translation>
    </message>
    <message>
        <source>Удалить программу %1?</source>
        <translation>Видалити програму %1?</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить данный поток?</source>
        <translation>Ви справді хочете видалити цей потік?</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить данный дескриптор?</source>
        <translation>Ви справді хочете видалити цей дескриптор?</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить выделенные unmapped-PID-ы?</source>
        <translation>Ви справді хочете видалити виділені unmapped-PID-и?</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить все unmapped-PID-ы?</source>
        <translation>Ви справді хочете видалити всі unmapped-PID-и?</translation>
    </message>
    <message>
        <source>Вы действительно хотите удалить выбранный unmapped-PID?</source>
        <translation>Ви справді хочете видалити вибраний unmapped-PID?</translation>
    </message>
    <message>
        <source>Удалить данный транспондер?</source>
        <translation>Видалити цей транспондер?</translation>
    </message>
</context>
<context>
    <name>txpid_edit</name>
    <message>
        <source>Недопустимый PID</source>
        <translation>Неприпустимий PID</translation>
    </message>
</context>
<context>
    <name>txpids_generator</name>
    <message>
        <source>Автоматическое переназначение PID-ов невозможно</source>
        <translation>Автоматичне перепризначення PID-ів неможливе</translation>
    </message>
    <message>
        <source>недопустимый номер входа %1</source>
        <translation>неприпустимий номер входу %1</translation>
    </message>
    <message>
        <source>недопустимый входной PID %1</source>
        <translation>неприпустимий вхідний PID %1</translation>
    </message>
    <message>
        <source>Недопустимый диапазон PID-ов [%1..%2]
Выберите другой диапазон.</source>
        <translation>Неприпустимий діапазон PID-ів [%1..%2]
Виберіть інший діапазон.</translation>
    </message>
    <message>
        <source>Исчерпан лимит PID-ов в диапазоне [%1..%2]
Расширьте диапазон PID-ов</source>
        <translation>Вичерпано ліміт PID-ів у діапазоні [%1..%2]
Розширте діапазон PID-ів</translation>
    </message>
</context>
<context>
    <name>txpn_edit</name>
    <message>
        <source>Недопустимый номер программы</source>
        <translation>Неприпустимий номер програми</translation>
    </message>
</context>
<context>
    <name>txpn_generator</name>
    <message>
        <source>Недопустимый диапазон номеров программ [%1..%2]
Выберите другой диапазон.</source>
        <translation>Неприпустимий діапазон номерів програм [%1..%2]
Виберіть інший діапазон.</translation>
    </message>
    <message>
        <source>Исчерпан лимит номеров программ в диапазоне [%1..%2]
Расширьте диапазон номеров программ</source>
        <translation>Вичерпано ліміт номерів програм у діапазоні [%1..%2]
Розширте діапазон номерів програм</translation>
    </message>
</context>
<context>
    <name>txservice_type_combobox</name>
    <message>
        <source>тип сервиса</source>
        <translation>тип сервісу</translation>
    </message>
</context>
<context>
    <name>txstream_type_combobox</name>
    <message>
        <source>тип потока</source>
        <translation>тип потоку</translation>
    </message>
</context>
<context>
    <name>txtable_vn_edit</name>
    <message>
        <source>Недопустимая версия таблицы</source>
        <translation>Неприпустима версія таблиці</translation>
    </message>
</context>
<context>
    <name>txuser_io</name>
    <message>
        <source>Подтвердите ещё раз</source>
        <translation>Підтвердьте ще раз</translation>
    </message>
    <message>
        <source>Недопустимое число</source>
        <translation>Неприпустиме число</translation>
    </message>
    <message>
        <source>Введите число в диапазоне</source>
        <translation>Введіть число в діапазоні</translation>
    </message>
    <message>
        <source>Выбор системы счисления.
%1=шестнадцатиричная, %2=десятичная.</source>
        <translation>Вибір системи числення.
%1=шістнадцяткова, %2=десяткова.</translation>
    </message>
</context>
<context>
    <name>xDvbDescUi::txdesc_query_tab_dlg</name>
    <message>
        <source>Недопустимая структура дескриптора</source>
        <translation>Неприпустима структура дескриптора</translation>
    </message>
    <message>
        <source>Структура дескриптора не является корректной и не может быть отображена редактором.
Выберите одно из следующих действий (в первых двух случаях двоичные данные будут потеряны):</source>
        <translation>Структура дескриптора некоректна, і редактор не може її показати.
Оберіть одну з таких дій (у перших двох випадках двійкові дані буде втрачено):</translation>
    </message>
    <message>
        <source>Перейти на вкладку редактора и очистить структуру дескриптора</source>
        <translation>Перейти на вкладку редактора й очистити структуру дескриптора</translation>
    </message>
    <message>
        <source>Перейти на вкладку редактора со старыми данными</source>
        <translation>Перейти на вкладку редактора зі старими даними</translation>
    </message>
    <message>
        <source>Продолжить редактирование дескриптора в двоичном формате</source>
        <translation>Продовжити редагування дескриптора у двійковому форматі</translation>
    </message>
</context>
<context>
    <name>xDvbDescUi::txdvb_desc_edit_dlg</name>
    <message>
        <source>Просмотр дескриптора</source>
        <translation>Перегляд дескриптора</translation>
    </message>
    <message>
        <source>Редактирование дескриптора</source>
        <translation>Редагування дескриптора</translation>
    </message>
    <message>
        <source>Создание нового дескриптора</source>
        <translation>Створення нового дескриптора</translation>
    </message>
    <message>
        <source>Структура дескриптора</source>
        <translation>Структура дескриптора</translation>
    </message>
    <message>
        <source>Двоичный вид (без заголовка дескриптора)</source>
        <translation>Двійковий вигляд (без заголовка дескриптора)</translation>
    </message>
    <message>
        <source>просмотр</source>
        <translation>перегляд</translation>
    </message>
    <message>
        <source>редактирование</source>
        <translation>редагування</translation>
    </message>
    <message>
        <source>Структура дескриптора повреждена.
Всё равно продолжить?</source>
        <translation>Структуру дескриптора пошкоджено.
Усе одно продовжити?</translation>
    </message>
    <message>
        <source>Длина двоичных данных дескриптора не может превышать 255 байт.</source>
        <translation>Довжина двійкових даних дескриптора не може перевищувати 255 байтів.</translation>
    </message>
</context>
<context>
    <name>xDvbDescUi::txdvb_desc_select_type_dlg</name>
    <message>
        <source>Выбор типа дескриптора</source>
        <translation>Вибір типу дескриптора</translation>
    </message>
    <message>
        <source>Выбранный тип дескриптора (%1) запрещён стандартом.&lt;br&gt;Всё равно продолжить?</source>
        <translation>Вибраний тип дескриптора (%1) заборонений стандартом.&lt;br&gt;Усе одно продовжити?</translation>
    </message>
    <message>
        <source>Выбранный тип дескриптора (%1) согласно стандарту&lt;br&gt;не может находиться в %2.&lt;br&gt;Всё равно продолжить?</source>
        <translation>Згідно зі стандартом вибраний тип дескриптора (%1)&lt;br&gt;не може бути в %2.&lt;br&gt;Усе одно продовжити?</translation>
    </message>
</context>
<context>
    <name>xScanDialog</name>
    <message>
        <source>Настройки сканирования</source>
        <translation>Налаштування сканування</translation>
    </message>
    <message>
        <source>Сканировать</source>
        <translation>Сканувати</translation>
    </message>
    <message>
        <source>полный диапазон PID-ов</source>
        <translation>повний діапазон PID-ів</translation>
    </message>
    <message>
        <source>По умолчанию</source>
        <translation>За замовчуванням</translation>
    </message>
    <message>
        <source>Начать сканирование</source>
        <translation>Почати сканування</translation>
    </message>
    <message>
        <source>Время ожидания PID-а, сек (%1-%2)</source>
        <translation>Час очікування PID-а, с (%1-%2)</translation>
    </message>
    <message>
        <source>Сканирование входа(ов)</source>
        <translation>Сканування входу(ів)</translation>
    </message>
    <message>
        <source>Не удалось построить список программ по таблицам входа(ов): %1.
Для них сохранён пустой список.</source>
        <translation>Не вдалося побудувати список програм за таблицями входу(ів): %1.
Для них збережено порожній список.</translation>
    </message>
    <message>
        <source>Со входа(ов) %1 получены пакеты, но таблица PAT в них не найдена.</source>
        <translation>З входу(ів) %1 отримано пакети, але таблиці PAT у них не знайдено.</translation>
    </message>
</context>
<context>
    <name>xScanThread</name>
    <message>
        <source>Недопустимое количество фильтров PID-ов для сканирования %1</source>
        <translation>Неприпустима кількість фільтрів PID-ів для сканування: %1</translation>
    </message>
    <message>
        <source>Сканирование входа %1</source>
        <translation>Сканування входу %1</translation>
    </message>
    <message>
        <source>Нет сигнала на входе %1</source>
        <translation>Немає сигналу на вході %1</translation>
    </message>
    <message>
        <source>Не удалось построить список программ (ошибка 0x%1)</source>
        <translation>Не вдалося побудувати список програм (помилка 0x%1)</translation>
    </message>
    <message>
        <source>Сканирование PID-ов %1, найдено %2, прошло времени %3 из %4 сек</source>
        <translation>Сканування PID-ів %1, знайдено %2, минуло %3 з %4 с</translation>
    </message>
    <message>
        <source>Со входа %1 получены пакеты, но таблица PAT в них не найдена</source>
        <translation>З входу %1 отримано пакети, але таблиці PAT у них не знайдено</translation>
    </message>
</context>
<context>
    <name>xdvb_io_params</name>
    <message>
        <source>№</source>
        <translation>№</translation>
    </message>
</context>
</TS>
