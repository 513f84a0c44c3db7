/*
 * Shows the computer's clock beside an editable device clock and exchanges the latter with the
 * device through modal worker dialogs. A time that was read, written or taken from the computer
 * goes through setDeviceDateTime, which stores the difference between the two clocks. Each tick
 * then redraws the device field as the computer's time plus that difference. A change of the field
 * by the user stops the redrawing until setDeviceDateTime is called again.
 */
#include "device/widgets/date_time_edit_group.h"

#include <QDateTimeEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "device/commands/utc_offset.h"
#include "device/threads/date_time_thread.h"
#include "device/widgets/device_page.h"
#include "gui_base/msgbox.h"
#include "gui_base/progress_dialog.h"
#include "gui_base/tcombobox.h"
#include "gui_base/tick_source.h"
#include "gui_base/tpushbutton.h"

namespace {

constexpr int kTickMs = 1000;
const char* const kDateTimeFormat = "dd.MM.yyyy hh:mm:ss";

QString offsetFormat()
{
    return QStringLiteral("hh:mm");
}

// Keeps the digits of the date and time but drops the time spec, so the result counts as local
// time. A device clock showing 15:00 at +05:00 becomes 15:00 local, and the difference to the
// computer's clock is then taken between the displayed digits, not between instants.
QDateTime asLocalFields(const QDateTime& t)
{
    return QDateTime(t.date(), t.time());
}

// Blocks until the dialog closes, which lets the callers keep the thread and the value it points
// to on their own stacks.
int runThread(ProgressThread* thread, const QString& title)
{
    QWidget* parent = DevicePage::boxParent();
    ProgressDialog dialog(thread, title, parent);
    dialog.center_over(parent);
    return dialog.exec();
}

}  // namespace

// ---- DateTimeWidget ----

DateTimeWidget::DateTimeWidget(QWidget* parent, TickSource* ticks)
    : QWidget(parent),
      m_ticks(TickSource::orSystem(ticks)),
      m_systemTime(new QLineEdit(this)),
      m_systemZone(new QLineEdit(this)),
      m_device(new QDateTimeEdit(this)),
      m_zone(new tcombobox(this))
{
    m_systemTime->setEnabled(false);
    m_systemZone->setEnabled(false);
    m_device->setDisplayFormat(QLatin1String(kDateTimeFormat));
    m_zone->setEditable(true);
    m_zone->setInsertPolicy(QComboBox::NoInsert);
    // The pattern is looser than a real offset: the sign is optional and 25:00 matches.
    // UtcOffset::isValid decides in getDeviceDateTime whether the text is accepted.
    m_zone->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[+-]?[0-2][0-9]:[0-5][0-9]")), m_zone));
    // The seconds are stored as item data because setDeviceDateTime looks an offset up by number,
    // not by text.
    for (int seconds : UtcOffset::distinctOffsets())
        m_zone->addItem(UtcOffset(QString(), seconds).toString(offsetFormat()), seconds);
    // A combo box selects the first item added to it. The selection is undone so that no offset is
    // shown before one is set or typed.
    m_zone->set_current_index_silently(-1);
    m_zone->setEditText(QString());

    auto* grid = new QGridLayout(this);
    for (QLabel*& caption : m_captions)
        caption = new tlabel(this);
    m_captions[0]->setBuddy(m_systemTime);
    m_captions[1]->setBuddy(m_systemZone);
    m_captions[2]->setBuddy(m_device);
    m_captions[3]->setBuddy(m_zone);
    grid->addWidget(m_captions[0], 0, 0);
    grid->addWidget(m_systemTime, 0, 1);
    grid->addWidget(m_captions[1], 1, 0);
    grid->addWidget(m_systemZone, 1, 1);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 2, 0, 1, 2);
    grid->addWidget(m_captions[2], 3, 0);
    grid->addWidget(m_device, 3, 1);
    grid->addWidget(m_captions[3], 4, 0);
    grid->addWidget(m_zone, 4, 1);

    connect(m_device, &QDateTimeEdit::dateTimeChanged, this, &DateTimeWidget::stopSyncing);
    relang();
}

void DateTimeWidget::relang()
{
    m_captions[0]->setText(tr("Дата и время операционной системы"));
    m_captions[1]->setText(tr("Часовой пояс"));
    m_captions[2]->setText(tr("Дата и время устройства"));
    m_captions[3]->setText(tr("Часовой пояс"));
}

void DateTimeWidget::updateSystemTime()
{
    m_systemTime->setText(
        QLocale::system().toString(m_ticks->nowLocal(), QLocale::ShortFormat));
}

void DateTimeWidget::getSystemTimeOffset()
{
    m_systemZone->setText(UtcOffset::system().toString(offsetFormat()));
}

void DateTimeWidget::updateTimes()
{
    updateSystemTime();
    if (!m_syncing)
        return;
    // Without the blocker this update would reach stopSyncing, and the device clock would halt
    // after one tick.
    const QSignalBlocker block(m_device);
    // With a difference of 90 seconds, a computer time of 12:00:00 is shown as 12:01:30.
    m_device->setDateTime(m_ticks->nowLocal().addSecs(m_deviceDelta));
}

void DateTimeWidget::stopSyncing()
{
    m_syncing = false;
}

void DateTimeWidget::setDeviceDateTime(const DeviceDateTime& value)
{
    const QDateTime wall = asLocalFields(value.localDateTime());
    {
        const QSignalBlocker block(m_device);
        m_device->setDateTime(wall);
    }
    // findData gives -1 for an offset that isn't in the list; its text is then put into the edit
    // line, where getDeviceDateTime can read it back.
    const int at = m_zone->findData(value.offsetSeconds());
    m_zone->set_current_index_silently(at);
    if (at < 0)
        m_zone->setEditText(
            UtcOffset(QStringLiteral("fake"), value.offsetSeconds()).toString(offsetFormat()));
    // Measured against the computer's clock at this moment, so a later adjustment of that clock
    // moves the displayed device time too.
    m_deviceDelta = m_ticks->nowLocal().secsTo(wall);
    m_syncing = true;
}

// On a bad offset `value` is left untouched. The offset comes from the edit text, so typed offsets
// work as well as listed ones.
bool DateTimeWidget::getDeviceDateTime(DeviceDateTime& value, QString& error)
{
    const UtcOffset offset = UtcOffset::fromString(m_zone->currentText(), offsetFormat());
    if (!offset.isValid(&error)) {
        m_zone->setFocus();
        return false;
    }
    value = DeviceDateTime::fromLocal(m_device->dateTime(), offset.seconds());
    return true;
}

// ---- DateTimeEditGroup ----

DateTimeEditGroup::DateTimeEditGroup(QWidget* parent, TickSource* ticks)
    : tgroupbox(parent),
      m_widget(new DateTimeWidget(this, ticks)),
      m_read(new tpushbutton(true, DevicePageAction::iconForType(DevicePageActionType::Poll),
                             QString(), this)),
      m_sync(new tpushbutton(true, this)),
      m_write(new tpushbutton(true, DevicePageAction::iconForType(DevicePageActionType::Write),
                              QString(), this)),
      m_ticks(TickSource::orSystem(ticks)),
      m_ticker(m_ticks->makeTicker(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_widget, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_read);
    buttons->addWidget(m_sync);
    buttons->addWidget(m_write);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(m_read, &QPushButton::clicked, this, &DateTimeEditGroup::readDevicePressed);
    connect(m_sync, &QPushButton::clicked, this, &DateTimeEditGroup::syncToSystemTime);
    connect(m_write, &QPushButton::clicked, this, &DateTimeEditGroup::writeDevicePressed);
    connect(m_ticker, &Ticker::tick, m_widget, &DateTimeWidget::updateTimes);
    relang();

    // The ticks refresh only the times, so the zone is filled in here. Showing the system time at
    // once avoids an empty field during the first second.
    m_widget->getSystemTimeOffset();
    m_widget->updateSystemTime();
    m_ticker->start(kTickMs);
    m_read->setFocus();
}

void DateTimeEditGroup::relang()
{
    setTitle(tr("Установка даты и времени"));
    m_read->setText(DevicePageAction::textForType(DevicePageActionType::Poll));
    m_sync->setText(tr("Синхронизировать с ОС"));
    m_write->setText(DevicePageAction::textForType(DevicePageActionType::Write));
    m_widget->relang();
}

// The thread gets a pointer to the local value, which reaches the clocks only if the dialog was
// accepted; otherwise they keep their state.
void DateTimeEditGroup::readDevice(quint32 serial)
{
    DeviceDateTime value;
    DateTimeThread thread(serial, &value, false);
    if (runThread(&thread, tr("Опрос устройства")) == QDialog::Accepted)
        m_widget->setDeviceDateTime(value);
}

void DateTimeEditGroup::writeDevice(quint32 serial)
{
    DeviceDateTime value;
    QString error;
    if (!m_widget->getDeviceDateTime(value, error)) {
        MsgBox::error(DevicePage::boxParent(), error);
        return;
    }
    DateTimeThread thread(serial, &value, true);
    // Putting the written value back restarts the running clock that the user's edit had stopped.
    if (runThread(&thread, tr("Установка даты и времени")) == QDialog::Accepted)
        m_widget->setDeviceDateTime(value);
}

// Changes only the fields and restarts the running clock; the device gets this time when
// writeDevice is called.
void DateTimeEditGroup::syncToSystemTime()
{
    m_widget->setDeviceDateTime(DeviceDateTime::fromSystem(m_ticks->nowLocal()));
}
