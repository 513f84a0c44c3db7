/*
 * Builds a lab of two namespaces joined by veth links and runs a Python simulator in the dev one,
 * spoken to in JSON lines over its stdin and stdout. NetLab::create has to succeed before addLink,
 * which works in both namespaces, and before MultiSim::start, which runs its process in dev. After
 * that, command writes one request and has readLine take the next line as its answer, so the two
 * pair up by order alone. Failures come back as false or an empty object, with the text in
 * m_error.
 */
#include "netlab.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QJsonDocument>
#include <QProcessEnvironment>

namespace TestSupport {

namespace {

// Starting many simulated devices in a namespace, or answering, takes seconds on a loaded
// machine; only a failing simulator ever waits this long.
constexpr int kAnswerTimeoutMs = 30000;

// Namespaces left behind by test processes that died before their destructors ran.
void removeOrphans()
{
    // The captured group is the pid in the names TestNetNs makes: hek_test_4711_0 belongs to
    // process 4711.
    static const QRegularExpression pattern(QStringLiteral("^hek_test_(\\d+)_\\d+$"));
    const QStringList names = QDir(QStringLiteral("/run/netns")).entryList(QDir::Files);
    for (const QString& name : names) {
        const QRegularExpressionMatch m = pattern.match(name);
        // A namespace whose process still has a /proc entry is kept, so test programs running side
        // by side do not delete each other's.
        if (m.hasMatch() && !QFileInfo::exists(QStringLiteral("/proc/") + m.captured(1)))
            QProcess::execute(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("delete"), name});
    }
}

}  // namespace

bool NetLab::create()
{
    removeOrphans();
    if (!m_host.create()) {
        m_error = m_host.lastError();
        return false;
    }
    // When this one fails, the host namespace already made stays until m_host is destroyed.
    if (!m_dev.create()) {
        m_error = m_dev.lastError();
        return false;
    }
    return true;
}

bool NetLab::addLink(int n, const QString& hostCidr, const QString& devCidr)
{
    // n = 1 gives h1 and d1. Each link of a lab needs its own n, as an interface name can exist
    // only once in a namespace.
    const QString h = QStringLiteral("h%1").arg(n);
    const QString d = QStringLiteral("d%1").arg(n);
    // Made inside the host namespace, the peer moved straight into dev: the names never meet
    // the machine's own interfaces.
    if (!m_host.ip({QStringLiteral("link"), QStringLiteral("add"), h, QStringLiteral("type"),
                    QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"), d,
                    QStringLiteral("netns"), m_dev.name()})) {
        m_error = m_host.lastError();
        return false;
    }
    struct Side {
        // A reference, because TestNetNs cannot be copied and the error text must come from the
        // object that ran the command.
        TestNetNs& ns;
        QString ifname;
        QString cidr;
    };
    for (const Side& s : {Side{m_host, h, hostCidr}, Side{m_dev, d, devCidr}}) {
        if (!s.cidr.isEmpty()
            && !s.ns.ip({QStringLiteral("addr"), QStringLiteral("add"), s.cidr, QStringLiteral("dev"),
                         s.ifname})) {
            m_error = s.ns.lastError();
            return false;
        }
        if (!s.ns.ip({QStringLiteral("link"), QStringLiteral("set"), s.ifname, QStringLiteral("up")})) {
            m_error = s.ns.lastError();
            return false;
        }
    }
    return true;
}

MultiSim::~MultiSim()
{
    stop();
}

bool MultiSim::start(NetLab& lab, const QStringList& args)
{
    // Ends a simulator left from an earlier start, so one object never drives two processes.
    stop();
    m_proc = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PYTHONPATH"), QStringLiteral(HEK_SOURCE_DIR "/tests"));
    env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    m_proc->setProcessEnvironment(env);
    // Python's error output goes to the test's own stderr, which keeps stdout for the JSON lines
    // that readLine parses.
    m_proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_proc->start(QStringLiteral("ip"),
                  QStringList{QStringLiteral("netns"), QStringLiteral("exec"), lab.dev().name(),
                              QStringLiteral("/usr/bin/python3"), QStringLiteral("-m"),
                              QStringLiteral("devsim.multi")}
                      + args);
    if (!m_proc->waitForStarted(10000)) {
        m_error = QStringLiteral("devsim.multi did not start: ") + m_proc->errorString();
        m_proc.reset();
        return false;
    }
    QJsonObject first;
    // waitForStarted only tells that ip was launched; this first line is the simulator's own word
    // that it is up.
    if (!readLine(&first, kAnswerTimeoutMs)
        || first.value(QStringLiteral("event")).toString() != QLatin1String("listening")) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("devsim.multi sent no port line");
        stop();
        return false;
    }
    return true;
}

void MultiSim::stop()
{
    if (!m_proc)
        return;
    if (m_proc->state() == QProcess::Running) {
        // Asks first, by the quit request and by the end of its input, and kills only after 3 s
        // without an exit.
        m_proc->write("{\"cmd\": \"quit\"}\n");
        m_proc->closeWriteChannel();
        if (!m_proc->waitForFinished(3000)) {
            m_proc->kill();
            m_proc->waitForFinished(3000);
        }
    }
    m_proc.reset();
}

bool MultiSim::readLine(QJsonObject* answer, int timeoutMs)
{
    // One deadline covers the whole call, so an answer arriving in pieces does not get the full
    // time again for each piece.
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // A read may bring half a line or several, so m_pending keeps the rest between calls:
        // after `{"ok":true}\n{"ev` the first object is returned and `{"ev` waits for its end.
        const int nl = m_pending.indexOf('\n');
        if (nl >= 0) {
            const QByteArray line = m_pending.left(nl);
            m_pending.remove(0, nl + 1);
            const QJsonDocument doc = QJsonDocument::fromJson(line);
            if (!doc.isObject()) {
                m_error = QStringLiteral("devsim.multi sent a bad line: ") + QString::fromUtf8(line);
                return false;
            }
            *answer = doc.object();
            return true;
        }
        if (!m_proc || m_proc->state() != QProcess::Running) {
            m_error = QStringLiteral("devsim.multi is not running");
            return false;
        }
        // The floor of 1 ms covers a deadline that passes between the two calls. A wait that fails
        // early, as when the process exits, does not end the loop here; the state check of the
        // next round does.
        if (deadline.hasExpired() || !m_proc->waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 1)))) {
            if (m_proc->bytesAvailable() == 0 && deadline.hasExpired()) {
                m_error = QStringLiteral("devsim.multi did not answer");
                return false;
            }
        }
        m_pending += m_proc->readAllStandardOutput();
    }
}

QJsonObject MultiSim::command(const QJsonObject& request)
{
    if (!m_proc)
        return {};
    // Compact form, since a newline ends a request and indented JSON would spread one over several
    // lines.
    m_proc->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    m_proc->waitForBytesWritten(3000);
    QJsonObject answer;
    if (!readLine(&answer, kAnswerTimeoutMs))
        return {};
    // A good answer holds at least "ok" and so is never empty, which lets commandOk tell failure
    // by emptiness.
    if (!answer.value(QStringLiteral("ok")).toBool()) {
        m_error = answer.value(QStringLiteral("error")).toString();
        return {};
    }
    return answer;
}

bool MultiSim::commandOk(const QJsonObject& request)
{
    return !command(request).isEmpty();
}

int MultiSim::requestCount(int dev, int code)
{
    const QJsonObject answer = command({{"cmd", "counts"}, {"dev", dev}});
    const QJsonObject counts = answer.value(QStringLiteral("counts")).toObject();
    // Code 17 is looked up as "17", a negative one as "short". A missing key gives 0, and so does
    // a failed command.
    const QString key = code < 0 ? QStringLiteral("short") : QString::number(code);
    return counts.value(key).toInt();
}

}  // namespace TestSupport
