#pragma once

class QWidget;

// The program's main window as the parent of the boxes and dialogs that code below the shell
// opens. The shell sets it once the window is built and clears it before the window goes;
// while it is empty, boxes have no parent. GUI thread only.
namespace AppWindow {

void set(QWidget* window);
QWidget* get();

}  // namespace AppWindow
