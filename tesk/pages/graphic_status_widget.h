#pragma once

#include <QWidget>

// The lamp at the top of a board's page: the bold word "Status", a circle and the state of the
// board's alarm at its last read or write. The three words are the board's own, not translated.
class GraphicStatusWidget : public QWidget
{
    Q_OBJECT

public:
    // A fixed type: a value outside the three draws as no status instead of being undefined.
    enum Status : int { NoStatus = 0, Ok = 1, Alarm = 2 };

    static constexpr int FixedHeight = 16;

    explicit GraphicStatusWidget(QWidget* parent = nullptr);

    Status status() const { return m_status; }
    // The lamp of a board action's alarm state: 0 no alarm, 1 alarm, anything else unknown.
    static Status ofAlarmState(int alarmState);

public Q_SLOTS:
    // Repaints only when the status changes.
    void setStatus(GraphicStatusWidget::Status status);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Status m_status = NoStatus;
};
