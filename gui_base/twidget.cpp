/*
 * Implements the localized spin box text and the square red/green indicator, whose side is a
 * push-button height measured for the label's text.
 */
#include "gui_base/twidget.h"

#include "gui_base/tpushbutton.h"

void gui_base_init_metrics()
{
    button_height_with_icon(QString());
    button_height_text_only(QString());
}

QString LocalizedSpinBox::textFromValue(int value) const
{
    return QStringLiteral("%L1").arg(value);
}

tsemaphore_label::tsemaphore_label(int state, bool icon_height) : tpicture_label(nullptr), m_icon_height(icon_height)
{
    set_state(state);
}

void tsemaphore_label::set_state(int state)
{
    if (state == state_red)
        setPixmap(QPixmap(QStringLiteral(":/gui_base/semaphore_red")));
    else if (state == state_green)
        setPixmap(QPixmap(QStringLiteral(":/gui_base/semaphore_green")));
    // Other values are kept and reported by state(), while the picture stays as it was.
    m_state = state;
}

QSize tsemaphore_label::sizeHint() const
{
    const int side = m_icon_height ? button_height_with_icon(text()) : button_height_text_only(text());
    return QSize(side, side);
}
