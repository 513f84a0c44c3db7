/*
 * Makes, enters and deletes a network namespace with the ip tool and setns. create has to succeed
 * before ip and runInside, which find the namespace by its name, and the destructor deletes only
 * what create added.
 */
#include "netns.h"

#include <QCoreApplication>
#include <QProcess>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace TestSupport {

namespace {

bool runIp(const QStringList& args, QString* error)
{
    QProcess p;
    p.start(QStringLiteral("ip"), args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit
        || p.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("ip %1: %2").arg(args.join(QLatin1Char(' ')),
                                                     QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

// Together with the pid this keeps names apart: the second object of process 4711 is
// hek_test_4711_1.
std::atomic<int> g_counter{0};

}  // namespace

TestNetNs::TestNetNs()
    : m_name(QStringLiteral("hek_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(g_counter++))
{
}

TestNetNs::~TestNetNs()
{
    if (m_created)
        runIp({QStringLiteral("netns"), QStringLiteral("delete"), m_name}, nullptr);
}

bool TestNetNs::create()
{
    if (geteuid() != 0) {
        m_error = QStringLiteral("network namespaces need root");
        return false;
    }
    if (!runIp({QStringLiteral("netns"), QStringLiteral("add"), m_name}, &m_error))
        return false;
    // Set before the loopback step, so that the destructor removes the namespace even when that
    // step fails.
    m_created = true;
    return ip({QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")});
}

bool TestNetNs::ip(const QStringList& args)
{
    return runIp(QStringList{QStringLiteral("-n"), m_name} + args, &m_error);
}

bool TestNetNs::runInside(const std::function<void()>& fn)
{
    const QByteArray path = QStringLiteral("/run/netns/%1").arg(m_name).toLocal8Bit();
    bool entered = false;
    // fn may use the caller's locals by reference, since join waits for it, but must not throw: an
    // exception leaving a std::thread ends the process.
    std::thread t([&] {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        // Only this thread changes namespace; the rest of the test stays where it was.
        entered = ::setns(fd, CLONE_NEWNET) == 0;
        ::close(fd);
        if (entered)
            fn();
    });
    t.join();
    if (!entered)
        m_error = QStringLiteral("cannot enter namespace %1").arg(m_name);
    return entered;
}

}  // namespace TestSupport
