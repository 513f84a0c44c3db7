#pragma once

#include <QWidget>

#include "device/commands/device_date_time.h"
#include "gui_base/twidget.h"

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class TickSource;
class Ticker;
class tcombobox;
class tpushbutton;

// The computer's clock and the streamer's, with the device's UTC offset. The device's clock
// runs from the last value read, written or synchronised until the user edits it. The
// computer's time comes from `ticks` (real time for none).
class DateTimeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DateTimeWidget(QWidget* parent = nullptr, TickSource* ticks = nullptr);

    void setDeviceDateTime(const DeviceDateTime& value);
    // False with the message; the zone box has the focus.
    bool getDeviceDateTime(DeviceDateTime& value, QString& error);
    void relang();

    bool isSyncing() const { return m_syncing; }
    QLineEdit* systemTimeEdit() const { return m_systemTime; }
    QLineEdit* systemZoneEdit() const { return m_systemZone; }
    QDateTimeEdit* deviceEdit() const { return m_device; }
    tcombobox* zoneBox() const { return m_zone; }

public slots:
    void updateTimes();
    void updateSystemTime();
    void getSystemTimeOffset();
    void stopSyncing();

private:
    TickSource* m_ticks;
    QLabel* m_captions[4];
    QLineEdit* m_systemTime;
    QLineEdit* m_systemZone;
    QDateTimeEdit* m_device;
    tcombobox* m_zone;
    bool m_syncing = false;
    // Seconds from the computer's local time to the device's wall clock.
    qint64 m_deviceDelta = 0;
};

// The group "Установка даты и времени" of the streamer's common page: the clocks and the
// buttons to read, synchronise and write, the clocks moved once a second by a ticker of
// `ticks` (real time for none). The page connects the two button signals to its own handlers,
// which call readDevice and writeDevice with the device's serial.
class DateTimeEditGroup : public tgroupbox
{
    Q_OBJECT

public:
    explicit DateTimeEditGroup(QWidget* parent = nullptr, TickSource* ticks = nullptr);

    void relang();
    DateTimeWidget* widget() const { return m_widget; }
    tpushbutton* readButton() const { return m_read; }
    tpushbutton* syncButton() const { return m_sync; }
    tpushbutton* writeButton() const { return m_write; }

public slots:
    void readDevice(quint32 serial);
    void syncToSystemTime();
    void writeDevice(quint32 serial);

signals:
    void readDevicePressed();
    void writeDevicePressed();

private:
    DateTimeWidget* m_widget;
    tpushbutton* m_read;
    tpushbutton* m_sync;
    tpushbutton* m_write;
    TickSource* m_ticks;
    Ticker* m_ticker;
};
