#pragma once

#include <QWidget>

#include "device/commands/device_date_time.h"
#include "gui_base/tdialog.h"

class QDateTimeEdit;
class QLabel;
class TickSource;
class Ticker;
class tcombobox;
class tpushbutton;
class tspinbox;

// The editor of the multiplexer's clock: its local wall clock, zone hours and correction.
class MuxerDateTimeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit MuxerDateTimeWidget(QWidget* parent = nullptr);

    void setMuxerDateTime(const MuxerDateTime& value);
    // False with the message; the faulty editor has the focus.
    bool getMuxerDateTime(MuxerDateTime& value, QString& error);
    void relang();

    QDateTimeEdit* dateTimeEdit() const { return m_edit; }
    tcombobox* zoneBox() const { return m_zone; }
    tspinbox* correctionBox() const { return m_correction; }
    // The selected zone's hours; false when none is selected.
    bool zoneHours(int& hours) const;

private:
    QLabel* m_captions[3];
    QDateTimeEdit* m_edit;
    tcombobox* m_zone;
    tspinbox* m_correction;
};

// The dialog "Установка даты и времени" of the multiplexer's clock. The shown clock runs once a
// second: from the value read, or with the computer's clock after a synchronisation, until the
// user edits the date and time. Time and ticks come from `ticks` (real time for none).
class tdatetime_dlg : public tdialog
{
    Q_OBJECT

public:
    // Without a value the dialog follows the computer's clock.
    tdatetime_dlg(const MuxerDateTime* value, bool valueGiven, QWidget* parent = nullptr,
                  TickSource* ticks = nullptr);
    ~tdatetime_dlg() override;

    MuxerDateTime muxerDateTime() const { return m_value; }
    MuxerDateTimeWidget* widget() const { return m_widget; }
    bool isSyncing() const { return m_syncing; }
    bool isRunning() const;
    tpushbutton* syncButton() const { return m_sync; }
    tpushbutton* writeButton() const { return m_write; }

public slots:
    void stopSyncing();
    void syncWithOS();
    void checkAccept();

private slots:
    void tick();

private:
    // The computer's clock as the editor must show it: UTC plus the selected zone's whole hours,
    // so that the UTC taken back from it is the true one also in a half-hour zone.
    QDateTime followedClock() const;
    void showClock(const QDateTime& wallClock);

    MuxerDateTimeWidget* m_widget;
    tpushbutton* m_sync;
    tpushbutton* m_write;
    MuxerDateTime m_value;
    TickSource* m_ticks;
    Ticker* m_ticker;
    bool m_syncing = false;
    qint64 m_difference = 0;
};
