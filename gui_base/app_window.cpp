#include "gui_base/app_window.h"

#include <QPointer>
#include <QWidget>

namespace {

// A guarded pointer, so a window that goes without clearing leaves no dangling parent.
QPointer<QWidget>& current()
{
    static QPointer<QWidget> window;
    return window;
}

}  // namespace

namespace AppWindow {

void set(QWidget* window)
{
    current() = window;
}

QWidget* get()
{
    return current().data();
}

}  // namespace AppWindow

namespace AppWindow {

AppWindowNotifier* notifier()
{
    static AppWindowNotifier instance;
    return &instance;
}

}  // namespace AppWindow
