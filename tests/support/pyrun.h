#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace TestSupport {

// The Debian interpreter: it sees the python3-* packages the test script installs.
QString pythonPath();

// Runs `code` with /usr/bin/python3, feeding `input` on stdin; returns stdout.
// On a non-zero exit or a start failure, *ok is false and stderr goes to the test log.
QByteArray runPython(const QString& code, const QByteArray& input = {}, bool* ok = nullptr,
                     const QStringList& args = {});

// True when the process runs as root (namespace and veth tests need it).
bool isRoot();

}  // namespace TestSupport
