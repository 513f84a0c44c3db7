/*
 * Follows links to see what a path really names; an empty path, or one with nothing there, answers
 * false without throwing.
 */
#include "core/regular_file.h"

#include <QFile>
#include <filesystem>
#include <system_error>

bool is_special_file(const QString& path)
{
    if (path.isEmpty())
        return false;
    std::error_code error;
    const std::filesystem::file_status status =
        std::filesystem::status(std::filesystem::path(QFile::encodeName(path).constData()), error);
    return std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}
