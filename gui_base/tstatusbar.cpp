/*
 * A status bar with a single label and at most one running clear timer. Each new message first
 * stops the old timer, so an earlier timeout can't wipe later text. When the timer fires,
 * timerEvent empties the label and ends the timer.
 */
#include "gui_base/tstatusbar.h"

#include "gui_base/twidget.h"

#include <QRecursiveMutex>
#include <QTimerEvent>

struct tstatusbar_private
{
    tlabel* label = nullptr;
    QRecursiveMutex lock;
    bool timer_active = false;
    int timer_id = 0;
    bool alive = true;
};

tstatusbar::tstatusbar(QWidget* parent) : QStatusBar(parent), d(std::make_unique<tstatusbar_private>())
{
    setStyleSheet(QStringLiteral("QStatusBar::item {border: none;}"));
    d->label = new tlabel(nullptr);
    insertWidget(0, d->label, 0);
}

tstatusbar::~tstatusbar()
{
    // The locker lets go at the end of this body, before the member d and its mutex are destroyed.
    QMutexLocker locker(&d->lock);
    d->alive = false;
    stop_timer();
    delete d->label;
    d->label = nullptr;
}

void tstatusbar::stop_timer()
{
    if (d->timer_id != 0)
        killTimer(d->timer_id);
    d->timer_id = 0;
    d->timer_active = false;
}

void tstatusbar::show_message(const QString& text, int timeout)
{
    if (!d->alive)
        return;
    QMutexLocker locker(&d->lock);
    if (d->timer_active)
        stop_timer();
    if (timeout >= min_timeout_ms) {
        d->label->setText(text);
        d->timer_id = startTimer(timeout);
        // startTimer returns 0 on failure; the text then stays, like a message without a timeout.
        d->timer_active = d->timer_id != 0;
    } else if (timeout == 0) {
        d->label->setText(text);
    } else {
        d->label->clear();
    }
}

void tstatusbar::timerEvent(QTimerEvent* event)
{
    // Only the clear timer is ours; other timers must not wipe a message shown without one.
    if (event->timerId() != d->timer_id || d->timer_id == 0) {
        QStatusBar::timerEvent(event);
        return;
    }
    if (!d->alive)
        return;
    QMutexLocker locker(&d->lock);
    // Qt timers repeat, so the first tick has to end this one.
    stop_timer();
    d->label->clear();
}

QString tstatusbar::message_text() const
{
    QMutexLocker locker(&d->lock);
    return d->label ? d->label->text() : QString();
}

bool tstatusbar::timer_active() const
{
    QMutexLocker locker(&d->lock);
    return d->timer_active;
}

tlabel* tstatusbar::message_label() const
{
    return d->label;
}
