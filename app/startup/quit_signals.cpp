/*
 * Carries a signal out of its handler into Qt's event loop through a socket pair. The handler
 * writes the signal number to one end, and a notifier on the other end calls onReadable, which
 * emits quitRequested. The descriptors are file-wide because a signal handler gets no object
 * pointer.
 */
#include "app/startup/quit_signals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
int g_fds[2] = {-1, -1};
const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Only async-signal-safe work here: one byte into the pipe.
void onSignal(int number)
{
    const unsigned char byte = static_cast<unsigned char>(number);
    const ssize_t written = ::write(g_fds[0], &byte, 1);
    (void)written;
}
#endif

}  // namespace

QuitSignalWatcher::QuitSignalWatcher(QObject* parent) : QObject(parent)
{
#ifdef Q_OS_UNIX
    // A pair already open belongs to another watcher; this one then stays without a notifier and
    // inactive.
    if (g_fds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_fds) != 0)
        return;
    for (int fd : g_fds)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(g_fds[0], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    // Until arm() the bytes wait in the socket's buffer.
    m_notifier->setEnabled(false);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignalWatcher::onReadable);
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    // Installed last, when the descriptors the handler writes to are ready.
    for (int s : kSignals)
        ::sigaction(s, &sa, nullptr);
#endif
}

QuitSignalWatcher::~QuitSignalWatcher()
{
#ifdef Q_OS_UNIX
    if (!m_notifier)
        return;
    // Default handling returns before the descriptors close, so that a late signal does not write
    // to a closed or reused one.
    struct sigaction sa = {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int s : kSignals)
        ::sigaction(s, &sa, nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_fds[0]);
    ::close(g_fds[1]);
    g_fds[0] = g_fds[1] = -1;
#endif
}

void QuitSignalWatcher::arm()
{
    if (m_notifier)
        m_notifier->setEnabled(true);
}

void QuitSignalWatcher::onReadable()
{
#ifdef Q_OS_UNIX
    // One byte per activation; the notifier fires again while more are waiting.
    unsigned char byte = 0;
    if (::read(g_fds[1], &byte, 1) == 1)
        Q_EMIT quitRequested(byte);
#endif
}
