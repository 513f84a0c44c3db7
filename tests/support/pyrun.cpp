/*
 * Starts a Python interpreter as a child process for tests, hands it code, arguments and stdin,
 * and collects stdout along with a success flag.
 */
#include "pyrun.h"

#include <QProcess>
#include <QtDebug>
#include <unistd.h>

namespace TestSupport {

QString pythonPath()
{
    const QByteArray env = qgetenv("HEK_PYTHON");
    return env.isEmpty() ? QStringLiteral("/usr/bin/python3") : QString::fromLocal8Bit(env);
}

QByteArray runPython(const QString& code, const QByteArray& input, bool* ok,
                     const QStringList& args)
{
    QProcess p;
    p.start(pythonPath(), QStringList{QStringLiteral("-c"), code} + args);
    bool good = p.waitForStarted(10000);
    if (good) {
        p.write(input);
        // Closing stdin gives the script its end of file; a script that reads all its input would
        // otherwise wait until the time limit.
        p.closeWriteChannel();
        good = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit
               && p.exitCode() == 0;
    }
    if (!good)
        qWarning().noquote() << "python failed:" << p.readAllStandardError();
    if (ok)
        *ok = good;
    return p.readAllStandardOutput();
}

bool isRoot()
{
    return geteuid() == 0;
}

}  // namespace TestSupport
