/*
 * Has socat link two pseudo terminals under names in a temporary directory, then moves bytes
 * through the far end with plain reads and writes. send and receive work on m_fd, so they need a
 * start that returned true with openFarEnd set. stop closes that end and terminates socat; the
 * destructor calls it too.
 */
#pragma once

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

namespace TestSupport {

// A connected pair of pseudo terminals made by socat: the transport opens one end, the test
// drives the other with plain file calls, or leaves it to a simulator (`openFarEnd` false).
class PtyPair
{
public:
    ~PtyPair() { stop(); }

    // `why` is written on failure without a null check, so it must point to a string.
    bool start(QString* why, bool openFarEnd = true)
    {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        if (socat.isEmpty()) {
            *why = QStringLiteral("socat is not installed");
            return false;
        }
        a = m_dir.filePath(QStringLiteral("a"));
        b = m_dir.filePath(QStringLiteral("b"));
        m_proc.start(socat, {QStringLiteral("pty,raw,echo=0,link=") + a,
                             QStringLiteral("pty,raw,echo=0,link=") + b});
        if (!m_proc.waitForStarted(5000)) {
            *why = QStringLiteral("socat did not start");
            return false;
        }
        QElapsedTimer t;
        t.start();
        // The links appear some time after the process has started, so both are polled every 20 ms
        // for up to 5 s.
        while (t.elapsed() < 5000) {
            if (QFileInfo::exists(a) && QFileInfo::exists(b))
                break;
            QThread::msleep(20);
        }
        if (!QFileInfo::exists(a) || !QFileInfo::exists(b)) {
            *why = QStringLiteral("socat made no pty pair");
            return false;
        }
        if (!openFarEnd)
            return true;
        // O_NOCTTY keeps the terminal from becoming the test's controlling terminal.
        m_fd = ::open(b.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        if (m_fd < 0) {
            *why = QStringLiteral("cannot open the far end");
            return false;
        }
        termios tio{};
        tcgetattr(m_fd, &tio);
        // Raw mode turns off echo, line buffering and newline translation, so a 0x0D or 0x0A
        // arrives as it was sent.
        cfmakeraw(&tio);
        tcsetattr(m_fd, TCSANOW, &tio);
        return true;
    }
    void stop()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Marks the end as closed, so a second stop, such as the destructor's, does not close a
        // number reused since.
        m_fd = -1;
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.terminate();
            if (!m_proc.waitForFinished(3000))
                m_proc.kill();
            m_proc.waitForFinished(3000);
        }
    }
    bool send(const QByteArray& bytes)
    {
        return ::write(m_fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    QByteArray receive(int count, int timeoutMs)
    {
        QByteArray out;
        QElapsedTimer t;
        t.start();
        // Gives back what came by the timeout, perhaps fewer than count bytes. It can also be
        // more, as a read takes up to 512: with count 4 and 10 bytes waiting, all 10 may be
        // returned.
        while (out.size() < count && t.elapsed() < timeoutMs) {
            // select changes the set, and on Linux the timeout too, so both are built anew for
            // each 20 ms wait.
            fd_set set;
            FD_ZERO(&set);
            FD_SET(m_fd, &set);
            timeval tv{0, 20000};
            if (select(m_fd + 1, &set, nullptr, nullptr, &tv) > 0) {
                char buf[512];
                const ssize_t n = ::read(m_fd, buf, sizeof buf);
                if (n > 0)
                    out.append(buf, int(n));
            }
        }
        return out;
    }

    QString a, b;

private:
    QTemporaryDir m_dir;
    QProcess m_proc;
    int m_fd = -1;
};

}  // namespace TestSupport
