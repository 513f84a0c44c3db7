#pragma once

#include <QString>

// The program's own folder <home>/.hek: settings and the text-menu session logs, which hold
// whatever the boards print, so the folder is the user's alone.

// Creates <home>/.hek (mode 0700) when it is missing; true when it exists afterwards.
bool ensureHomeDataFolder();
// <home>/.hek/<fileName>
QString homeDataFilePath(const QString& fileName);
