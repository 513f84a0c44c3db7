/*
 * Paints a lamp line of fixed height: a bold word, a circle filled by state and the state's word.
 * A page turns an action's alarm state into a status with ofAlarmState and hands it to setStatus,
 * which stores it and asks for a repaint; paintEvent works from the stored status. The circle is
 * placed after the measured width of the first word, and the state's word after the circle.
 */
#include "tesk/pages/graphic_status_widget.h"

#include <QPainter>

namespace {

constexpr int kTextLeft = 7;
constexpr int kMargin = 2;
constexpr int kCircleGap = 10;
constexpr int kWordGap = 4;

}  // namespace

GraphicStatusWidget::GraphicStatusWidget(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(FixedHeight);
    update();
}

GraphicStatusWidget::Status GraphicStatusWidget::ofAlarmState(int alarmState)
{
    switch (alarmState) {
    case 0:
        return Ok;
    case 1:
        return Alarm;
    default:
        return NoStatus;
    }
}

void GraphicStatusWidget::setStatus(GraphicStatusWidget::Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    update();
}

void GraphicStatusWidget::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    QFont font = this->font();
    // At the fixed height of 16 this gives 12 points; the lower bound keeps the size above zero,
    // as QFont requires.
    font.setPointSize(qMax(1, h - 2 * kMargin));
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    const QRect textRect(kTextLeft, kMargin, w - 2 * kTextLeft, h - 2 * kMargin);
    QRect drawn;
    // The rectangle the word really took comes back in drawn and positions the circle.
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Status"), &drawn);

    QString word;
    // Anything but the two states draws as no status.
    if (m_status == Ok) {
        painter.setPen(Qt::darkGreen);
        painter.setBrush(QBrush(Qt::darkGreen, Qt::SolidPattern));
        word = QStringLiteral("OK");
    } else if (m_status == Alarm) {
        painter.setPen(Qt::red);
        painter.setBrush(QBrush(Qt::red, Qt::SolidPattern));
        word = QStringLiteral("Alarm");
    }
    const int side = h - 2 * kMargin;
    const QRect circle(drawn.left() + drawn.width() + kCircleGap, kMargin, side, side);
    painter.setRenderHint(QPainter::Antialiasing);
    // With no status the brush is still the painter's empty default, so just an outline appears.
    painter.drawEllipse(circle);
    if (word.isEmpty())
        return;
    const int shift = circle.right() + 1 + kWordGap;
    painter.drawText(textRect.adjusted(shift, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, word);
}
