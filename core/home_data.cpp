/*
 * Creates the program's private folder and builds paths into it; homeDataFilePath only composes
 * text, so ensureHomeDataFolder must have succeeded before a file is written there.
 */
#include "core/home_data.h"

#include <QDir>
#include <QFile>

namespace {
const char* const kHomeFolder = "hek";
}

bool ensureHomeDataFolder()
{
    const QString path = QDir::homePath() + QStringLiteral("/.") + QLatin1String(kHomeFolder);
    QDir home = QDir::home();
    if (!home.exists(path)) {
        if (!home.mkpath(path))
            return false;
        // Narrowed only right after creation; an existing folder keeps its mode.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner);
    }
    return QDir(path).exists();
}

QString homeDataFilePath(const QString& fileName)
{
    return QDir::homePath() + QStringLiteral("/.%1/%2").arg(QLatin1String(kHomeFolder), fileName);
}
