/*
 * The dialog's verdict is taken first and the worker waited for afterwards, so the caller gets its
 * result only once the thread has ended.
 */
#include "oem/control/board_worker_dialog.h"

#include <QDialog>

#include "core/progress_thread.h"
#include "gui_base/app_window.h"
#include "gui_base/progress_dialog.h"

bool runBoardWorker(ProgressThread* thread, const QString& title)
{
    QWidget* window = AppWindow::get();
    ProgressDialog dialog(thread, title, window);
    if (window)
        dialog.center_over(window);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    thread->wait();
    return accepted;
}
