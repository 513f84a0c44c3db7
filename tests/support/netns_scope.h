#pragma once

// Puts the calling thread into a test namespace for the scope's life, so that widgets on the
// GUI thread can run workers that start there: threads inherit the namespace of the thread
// that creates them. Root only; the namespace must exist (TestNetNs).

#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace TestSupport {

class NetNsScope
{
public:
    explicit NetNsScope(const QString& name)
    {
        m_home = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        const QByteArray path = QStringLiteral("/run/netns/%1").arg(name).toLocal8Bit();
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (m_home >= 0 && fd >= 0)
            m_entered = ::setns(fd, CLONE_NEWNET) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    ~NetNsScope()
    {
        if (m_entered)
            (void)::setns(m_home, CLONE_NEWNET);
        if (m_home >= 0)
            ::close(m_home);
    }
    NetNsScope(const NetNsScope&) = delete;
    NetNsScope& operator=(const NetNsScope&) = delete;

    bool entered() const { return m_entered; }

private:
    int m_home = -1;
    bool m_entered = false;
};

}  // namespace TestSupport
