/*
 * Checks an output path before writing and asks the user where needed. Each false answer comes
 * after a box has been shown.
 */
#include "gui_base/common_ops.h"

#include "gui_base/app_window.h"
#include "gui_base/msgbox.h"

#include <QCoreApplication>
#include <QFileInfo>

bool confirm_output_file_name(const QString& path)
{
    QWidget* parent = AppWindow::get();
    if (path.isEmpty()) {
        MsgBox::error(parent, QCoreApplication::translate("QObject", "Введите имя файла"));
        return false;
    }
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    // "No" is the default button, so a hasty Enter does not overwrite the file.
    if (info.isFile())
        return MsgBox::questionYesNo(parent,
                                     QCoreApplication::translate("QObject", "Файл %1 уже существует. Перезаписать?").arg(path),
                                     MsgBox::ResultNo, true) == MsgBox::ResultYes;
    // Reached by a path that exists without being a file, such as a directory.
    MsgBox::error(parent, QCoreApplication::translate("QObject", "%1 не является именем файла").arg(path));
    return false;
}
