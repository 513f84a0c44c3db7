#pragma once

#include <QObject>

class QWidget;

// What the shell tells the widgets below it; it emits the signals, they connect to them.
class AppWindowNotifier : public QObject
{
    Q_OBJECT

signals:
    // The display formats of numbers (decimal or hexadecimal PIDs and numbers) changed.
    void numberFormatsChanged();
};

// The program's main window as the parent of the boxes and dialogs that code below the shell
// opens. The shell sets it once the window is built and clears it before the window goes;
// while it is empty, boxes have no parent. GUI thread only.
namespace AppWindow {

void set(QWidget* window);
QWidget* get();
// Lives as long as the program.
AppWindowNotifier* notifier();

}  // namespace AppWindow
