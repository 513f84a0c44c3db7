/*
 * Edits a multiplexer's clock as wall-clock time, whole zone hours and a correction, in a dialog
 * that keeps the shown time running. The widget turns its fields into a MuxerDateTime by way of
 * UTC. The dialog's ticker drives tick(), which redraws the editor with its signals blocked, so
 * that an unblocked dateTimeChanged means an edit and stops the clock. checkAccept() reads the
 * widget and closes the dialog only with a valid value.
 */
#include "device/widgets/muxer_date_time_widget.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/dvb_time.h"
#include "device/commands/utc_offset.h"
#include "device/widgets/device_page.h"
#include "gui_base/common_ops.h"
#include "gui_base/msgbox.h"
#include "gui_base/tcombobox.h"
#include "gui_base/tick_source.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"

namespace {

constexpr int kTickMs = 1000;
constexpr int kMaxZoneHours = 12;
constexpr int kMaxCorrection = 31;
const char* const kDateTimeFormat = "dd.MM.yyyy hh:mm:ss";

// The wall-clock fields of a date-time, whatever its time spec.
QDateTime asUtcFields(const QDateTime& t)
{
    // Relabels the fields without converting them: 15:00 local becomes 15:00 UTC, so adding
    // seconds later meets no daylight saving jump of the computer's zone.
    return QDateTime(t.date(), t.time(), Qt::UTC);
}

}  // namespace

// ---- MuxerDateTimeWidget ----

MuxerDateTimeWidget::MuxerDateTimeWidget(QWidget* parent)
    : QWidget(parent),
      m_edit(new QDateTimeEdit(this)),
      m_zone(new tcombobox(this)),
      m_correction(new tspinbox(this))
{
    m_edit->setDisplayFormat(QLatin1String(kDateTimeFormat));
    // Each item carries its hours as data, which zoneHours() and findData() rely on. The width of
    // 3 for negatives counts the minus: -05:00 beside +05:00.
    for (int h = -kMaxZoneHours; h <= kMaxZoneHours; ++h)
        m_zone->addItem(QStringLiteral("%1%2:%3")
                            .arg(h > 0 ? QStringLiteral("+") : QString())
                            .arg(h, h < 0 ? 3 : 2, 10, QLatin1Char('0'))
                            .arg(QStringLiteral("00")),
                        h);
    m_zone->setCurrentIndex(-1);
    m_correction->setRange(-kMaxCorrection, kMaxCorrection);

    auto* grid = new QGridLayout(this);
    QWidget* editors[3] = {m_edit, m_zone, m_correction};
    for (int row = 0; row < 3; ++row) {
        m_captions[row] = new tlabel(this);
        m_captions[row]->setBuddy(editors[row]);
        grid->addWidget(m_captions[row], row, 0);
        grid->addWidget(editors[row], row, 1);
    }
    relang();
}

void MuxerDateTimeWidget::relang()
{
    m_captions[0]->setText(tr("Дата и время (локальные)"));
    m_captions[1]->setText(tr("Часовой пояс"));
    m_captions[2]->setText(tr("Коррекция хода часов"));
}

bool MuxerDateTimeWidget::zoneHours(int& hours) const
{
    if (m_zone->currentIndex() < 0)
        return false;
    hours = m_zone->current_data().toInt();
    return true;
}

void MuxerDateTimeWidget::setMuxerDateTime(const MuxerDateTime& value)
{
    // For a zone outside -12..+12 findData() gives -1 and no item is selected; getMuxerDateTime()
    // then refuses until a zone is picked.
    m_zone->set_current_index_silently(m_zone->findData(value.timeZoneHours));
    m_edit->setDateTime(value.localDateTime());
    m_correction->setValue(value.clockCorrection);
}

bool MuxerDateTimeWidget::getMuxerDateTime(MuxerDateTime& value, QString& error)
{
    int tz = 0;
    if (!zoneHours(tz)) {
        error = tr("Часовой пояс должен быть в пределах [-12..+12]");
        m_zone->setFocus();
        return false;
    }
    // UTC is the wall clock less the zone: 01:00 at +3 gives 22:00 of the day before. The range
    // test below therefore applies to the UTC date, not to the shown one.
    const QDateTime utc = asUtcFields(m_edit->dateTime()).addSecs(-qint64(tz) * 3600);
    dvb_time t{};
    if (!dvbtime_from_qdatetime(utc, &t)) {
        error = QObject::tr("Дата (UTC) должна быть в диапазоне [01.01.2000-22.04.2038]");
        return false;
    }
    MuxerDateTime read(t.day, t.ms, tz, m_correction->value());
    value = read;
    return read.isValid(&error);
}

// ---- tdatetime_dlg ----

tdatetime_dlg::tdatetime_dlg(const MuxerDateTime* value, bool valueGiven, QWidget* parent,
                             TickSource* ticks)
    : tdialog(parent),
      m_widget(new MuxerDateTimeWidget(this)),
      m_sync(new tpushbutton(false, tr("Синхронизировать с ОС"), this)),
      m_write(new tpushbutton(true, DevicePageAction::iconForType(DevicePageActionType::Write),
                              DevicePageAction::textForType(DevicePageActionType::Write), this)),
      m_ticks(TickSource::orSystem(ticks)),
      m_ticker(m_ticks->makeTicker(this))
{
    setWindowTitle(tr("Установка даты и времени"));
    auto* cancel = new tpushbutton(false, tr("Отмена"), this);
    m_write->setIconSize(QSize(16, 16));
    m_write->setAutoDefault(true);
    m_write->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_widget);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_sync);
    buttons->addWidget(m_write);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(m_widget->dateTimeEdit(), &QDateTimeEdit::dateTimeChanged, this,
            &tdatetime_dlg::stopSyncing);
    connect(m_sync, &QPushButton::clicked, this, &tdatetime_dlg::syncWithOS);
    connect(m_write, &QPushButton::clicked, this, &tdatetime_dlg::checkAccept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ticker, &Ticker::tick, this, &tdatetime_dlg::tick);

    if (value && valueGiven) {
        {
            const QSignalBlocker block(m_widget->dateTimeEdit());
            m_widget->setMuxerDateTime(*value);
        }
        // The offset between the bare fields holds the zone and the device clock's error together:
        // 15:00:00 read at 11:58:30 UTC gives 10890 s, which tick() adds to the current UTC.
        m_difference = m_ticks->nowUtc().secsTo(asUtcFields(value->localDateTime()));
        m_syncing = true;
        m_ticker->start(kTickMs);
    } else {
        syncWithOS();
    }
    m_write->setFocus();
}

tdatetime_dlg::~tdatetime_dlg()
{
    // Stopped before the base destructors delete the editors that tick() writes to.
    m_ticker->stop();
}

bool tdatetime_dlg::isRunning() const
{
    return m_ticker->isActive();
}

QDateTime tdatetime_dlg::followedClock() const
{
    int hours = 0;
    if (!m_widget->zoneHours(hours))
        return m_ticks->nowLocal();
    return asUtcFields(m_ticks->nowUtc().addSecs(qint64(hours) * 3600));
}

void tdatetime_dlg::showClock(const QDateTime& wallClock)
{
    QDateTimeEdit* edit = m_widget->dateTimeEdit();
    // Without the block each redraw would emit dateTimeChanged, reach stopSyncing() and halt the
    // clock after one step.
    const QSignalBlocker block(edit);
    edit->setDateTime(QDateTime(wallClock.date(), wallClock.time()));
}

void tdatetime_dlg::tick()
{
    // m_syncing selects the fixed offset from the value read, which a change of zone does not
    // move. Otherwise the zone is read at each tick, and a new selection shifts the shown time.
    if (m_syncing)
        showClock(m_ticks->nowUtc().addSecs(m_difference));
    else
        showClock(followedClock());
}

void tdatetime_dlg::syncWithOS()
{
    // Whole hours only: the device's zone has no minutes (UTC+5:30 selects +05:00).
    const int hours = UtcOffset::system().seconds() / 3600;
    // The zone is set first because followedClock() reads it. An offset without an item, such as
    // UTC+13, leaves no selection, and the computer's local time is shown.
    m_widget->zoneBox()->set_current_index_silently(m_widget->zoneBox()->findData(hours));
    showClock(followedClock());
    m_syncing = false;
    m_ticker->start(kTickMs);
}

void tdatetime_dlg::stopSyncing()
{
    m_ticker->stop();
    m_syncing = false;
}

void tdatetime_dlg::checkAccept()
{
    MuxerDateTime value;
    QString error;
    if (m_widget->getMuxerDateTime(value, error)) {
        // Stored only on success, so a refused value leaves m_value as it was and the dialog open.
        m_value = value;
        accept();
        return;
    }
    MsgBox::error(this, error);
}
