#include "gui_base/language_follower.h"

#include <QEvent>
#include <QWidget>

namespace {

// A child of the widget, so that it goes with it; every widget is told of a language switch.
class tlanguage_follower : public QObject
{
public:
    tlanguage_follower(QWidget* widget, std::function<void()> apply)
        : QObject(widget), m_apply(std::move(apply))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::LanguageChange)
            m_apply();
        return false;
    }

private:
    std::function<void()> m_apply;
};

}  // namespace

void on_language_switch(QWidget* widget, std::function<void()> apply)
{
    if (widget && apply)
        new tlanguage_follower(widget, std::move(apply));
}

void follow_language(QWidget* widget, std::function<void()> apply)
{
    if (!widget || !apply)
        return;
    apply();
    on_language_switch(widget, std::move(apply));
}
