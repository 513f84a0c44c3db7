/*
 * Runs the Python simulator as a child process and exchanges single JSON lines with it, without an
 * event loop. start() launches it and takes the address and ports from its first line; after that
 * the control methods build a request and pass it to command(), which numbers it and waits for the
 * answer with the same number. readAnswer() cuts the lines out of pending_, the buffer that keeps
 * output between calls. Failures leave their reason in error_, which a later success does not
 * clear, so it is worth reading just after a call has failed.
 */
#include "devsim.h"

#include "pyrun.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtDebug>

namespace TestSupport {

namespace {

// A bound for a simulator that hangs, not a margin: a loaded machine may delay an answer.
constexpr int kControlTimeoutMs = 60000;

// The environment variable wins over the path compiled in, so a built test can be pointed at
// another source tree; an empty value counts as unset.
QString sourceDir()
{
    const QByteArray env = qgetenv("HEK_SOURCE_DIR");
    return env.isEmpty() ? QStringLiteral(HEK_SOURCE_DIR) : QString::fromLocal8Bit(env);
}

}  // namespace

// Constructor and destructor are defined here because the header merely declares QProcess, and
// unique_ptr needs the complete type to delete it.
DevSim::DevSim() = default;

DevSim::~DevSim()
{
    stop();
}

bool DevSim::start()
{
    return start(Options{});
}

// Starts afresh even when a simulator is already running. Launching and waiting for the first line
// each get the full startTimeoutMs, so a failing start can last up to twice that.
bool DevSim::start(const Options& o)
{
    stop();
    error_.clear();
    // Output left from an earlier process must go, or its old lines would be read as the port line
    // of the new one.
    pending_.clear();
    proc_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString tests = sourceDir() + QStringLiteral("/tests");
    const QString old = env.value(QStringLiteral("PYTHONPATH"));
    // The tests directory goes first so that its devsim package is found before one of the same
    // name on the inherited path.
    env.insert(QStringLiteral("PYTHONPATH"), old.isEmpty() ? tests : tests + u':' + old);
    // Keeps Python from leaving __pycache__ directories in the source tree.
    env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    proc_->setProcessEnvironment(env);
    // Standard output carries the protocol, so stderr must not be merged into it: a log line there
    // would fail to parse as an answer.
    proc_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args{QStringLiteral("-m"), QStringLiteral("devsim"),
                     QStringLiteral("--family"), o.family,
                     QStringLiteral("--bind"), o.bindAddress,
                     QStringLiteral("--udp-port"), QString::number(o.udpPort),
                     QStringLiteral("--tcp-port"), QString::number(o.tcpPort),
                     QStringLiteral("--serial"), QString::number(o.serial),
                     QStringLiteral("--hardware-type"), QString::number(o.hardwareType),
                     QStringLiteral("--firmware"), QString::number(o.firmware),
                     QStringLiteral("--protocol-version"), QString::number(o.protocolVersion)};
    if (!o.applicationRunning)
        args << QStringLiteral("--boot-loader");
    if (o.verbose)
        args << QStringLiteral("--verbose");
    // Extra arguments come last, after the options built from the fields.
    args << o.extraArgs;
    proc_->start(pythonPath(), args);
    if (!proc_->waitForStarted(o.startTimeoutMs)) {
        error_ = QStringLiteral("devsim did not start: ") + proc_->errorString();
        proc_.reset();
        return false;
    }
    QJsonObject first;
    if (!readAnswer(&first, o.startTimeoutMs)
        || first.value(QStringLiteral("event")).toString() != QLatin1String("listening")) {
        // A reason already set by readAnswer() is more exact and is kept; this text covers a valid
        // line that is not the "listening" event.
        if (error_.isEmpty())
            error_ = QStringLiteral("devsim sent no port line");
        stop();
        return false;
    }
    address_ = QHostAddress(first.value(QStringLiteral("address")).toString());
    udp_ = quint16(first.value(QStringLiteral("udp")).toInt());
    tcp_ = quint16(first.value(QStringLiteral("tcp")).toInt());
    udpAlt_ = quint16(first.value(QStringLiteral("udp_alt")).toInt());
    return true;
}

// Ends the process and sets the ports to 0; address_ and error_ keep their values, so the reason
// for a failed start survives the call made there.
void DevSim::stop()
{
    if (!proc_)
        return;
    if (proc_->state() == QProcess::Running) {
        proc_->write("{\"cmd\": \"quit\"}\n");
        // Closing stdin after the quit line also gives the simulator an end of file. Data already
        // written is still delivered before the channel closes.
        proc_->closeWriteChannel();
        if (!proc_->waitForFinished(3000)) {
            proc_->kill();
            proc_->waitForFinished(3000);
        }
    }
    proc_.reset();
    udp_ = tcp_ = udpAlt_ = 0;
}

bool DevSim::isRunning() const
{
    return proc_ && proc_->state() == QProcess::Running;
}

QHostAddress DevSim::address() const
{
    return address_;
}

quint16 DevSim::udpPort() const
{
    return udp_;
}

quint16 DevSim::tcpPort() const
{
    return tcp_;
}

quint16 DevSim::udpAltPort() const
{
    return udpAlt_;
}

// Takes one line from the simulator and parses it as a JSON object. Further lines that arrived
// with it stay in pending_ for the next call, and an incomplete line waits there for its rest.
bool DevSim::readAnswer(QJsonObject* answer, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const int nl = pending_.indexOf('\n');
        if (nl >= 0) {
            const QByteArray line = pending_.left(nl);
            // The line is removed before it is parsed, so a bad one fails a single call and does
            // not block those after it.
            pending_.remove(0, nl + 1);
            QJsonParseError perr;
            const QJsonDocument doc = QJsonDocument::fromJson(line, &perr);
            if (!doc.isObject()) {
                error_ = QStringLiteral("devsim sent a bad line: ") + QString::fromUtf8(line);
                return false;
            }
            *answer = doc.object();
            return true;
        }
        if (!proc_ || proc_->state() != QProcess::Running) {
            // A process that has ended may still have output unread. It is drained first, and a
            // complete line in it is handled by another pass before the end is reported.
            if (proc_)
                pending_ += proc_->readAllStandardOutput();
            if (pending_.contains('\n'))
                continue;
            error_ = QStringLiteral("devsim is not running");
            return false;
        }
        // Checked after the buffer, so an answer that has already arrived is returned even if the
        // time has just run out.
        if (deadline.hasExpired()) {
            error_ = QStringLiteral("devsim did not answer in time");
            return false;
        }
        // The remaining time may have dropped to 0 since the check above, hence the minimum of 1
        // ms. The wait can end with part of a line, and the loop then goes round again.
        proc_->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        pending_ += proc_->readAllStandardOutput();
    }
}

// Sends a copy of the request with its own id, replacing one set by the caller. A refused request
// still returns its answer, with "ok" false; an empty object means that no matching answer was
// read.
QJsonObject DevSim::command(const QJsonObject& request)
{
    if (!isRunning()) {
        error_ = QStringLiteral("devsim is not running");
        return {};
    }
    QJsonObject req = request;
    const int id = nextId_++;
    req.insert(QStringLiteral("id"), id);
    // Compact JSON contains no line breaks, so the newline added here marks the end of the
    // request.
    proc_->write(QJsonDocument(req).toJson(QJsonDocument::Compact) + '\n');
    proc_->waitForBytesWritten(kControlTimeoutMs);
    QJsonObject answer;
    // Answers come in order; skip any stale one left by an earlier failed wait.
    while (readAnswer(&answer, kControlTimeoutMs)) {
        // If request 7 timed out and its answer comes late, request 8 reads it first and drops it
        // here. A line without an id reads as 0, which matches no request because ids start at 1.
        if (answer.value(QStringLiteral("id")).toInt() != id)
            continue;
        if (!answer.value(QStringLiteral("ok")).toBool()) {
            error_ = answer.value(QStringLiteral("error")).toString();
            qWarning().noquote() << "devsim refused" << QJsonDocument(request).toJson(
                                                            QJsonDocument::Compact)
                                 << ":" << error_;
        }
        return answer;
    }
    return {};
}

// An empty object has no "ok", which reads as false, so a lost answer and a refusal give the same
// result.
bool DevSim::commandOk(const QJsonObject& request)
{
    return command(request).value(QStringLiteral("ok")).toBool();
}

bool DevSim::reset()
{
    return commandOk({{QStringLiteral("cmd"), QStringLiteral("reset")}});
}

bool DevSim::barrier()
{
    return commandOk({{QStringLiteral("cmd"), QStringLiteral("ping")}});
}

bool DevSim::setIdentity(const QJsonObject& fields)
{
    QJsonObject req = fields;
    // Inserted after the caller's fields, so a "cmd" key among them cannot change which command is
    // sent.
    req.insert(QStringLiteral("cmd"), QStringLiteral("identity"));
    return commandOk(req);
}

bool DevSim::setNetConfig(const QByteArray& block)
{
    // The block travels as hex text because JSON has no type for raw bytes.
    return commandOk({{QStringLiteral("cmd"), QStringLiteral("netconfig")},
                      {QStringLiteral("block"), QString::fromLatin1(block.toHex())}});
}

bool DevSim::setNetConfig(const QJsonObject& fields)
{
    QJsonObject req = fields;
    req.insert(QStringLiteral("cmd"), QStringLiteral("netconfig"));
    return commandOk(req);
}

// The same command without a block or fields asks for the stored configuration. A failed call
// yields an empty array.
QByteArray DevSim::netConfig()
{
    const QJsonObject a = command({{QStringLiteral("cmd"), QStringLiteral("netconfig")}});
    return QByteArray::fromHex(a.value(QStringLiteral("block")).toString().toLatin1());
}

bool DevSim::setScript(int code, const QJsonArray& steps)
{
    return commandOk({{QStringLiteral("cmd"), QStringLiteral("script")},
                      {QStringLiteral("code"), code},
                      {QStringLiteral("steps"), steps}});
}

bool DevSim::clearScript(int code)
{
    return commandOk({{QStringLiteral("cmd"), QStringLiteral("clear_script")},
                      {QStringLiteral("code"), code}});
}

bool DevSim::setDelay(int code, int ms)
{
    return commandOk({{QStringLiteral("cmd"), QStringLiteral("delay")},
                      {QStringLiteral("code"), code},
                      {QStringLiteral("ms"), ms}});
}

bool DevSim::setFault(const QString& mode, const QJsonObject& params)
{
    QJsonObject req = params;
    req.insert(QStringLiteral("cmd"), QStringLiteral("fault"));
    req.insert(QStringLiteral("mode"), mode);
    return commandOk(req);
}

bool DevSim::clearFaults()
{
    return commandOk({{QStringLiteral("cmd"), QStringLiteral("clear_faults")}});
}

QJsonObject DevSim::counts()
{
    return command({{QStringLiteral("cmd"), QStringLiteral("counts")}})
        .value(QStringLiteral("counts"))
        .toObject();
}

// Maps -1 to the "short" counter and other codes to their decimal key. A code without an entry
// gives 0, and so does a failed call.
int DevSim::requestCount(int code)
{
    const QString key = code == -1 ? QStringLiteral("short") : QString::number(code);
    return counts().value(key).toInt();
}

int DevSim::longRequestCount()
{
    return counts().value(QStringLiteral("long")).toInt();
}

bool DevSim::resetCounts()
{
    return commandOk({{QStringLiteral("cmd"), QStringLiteral("reset_counts")}});
}

QJsonArray DevSim::requests()
{
    return command({{QStringLiteral("cmd"), QStringLiteral("requests")}})
        .value(QStringLiteral("requests"))
        .toArray();
}

// Removes the two keys that belong to the control protocol, leaving the session fields of a
// successful answer.
QJsonObject DevSim::session()
{
    QJsonObject a = command({{QStringLiteral("cmd"), QStringLiteral("session")}});
    a.remove(QStringLiteral("ok"));
    a.remove(QStringLiteral("id"));
    return a;
}

QString DevSim::lastError() const
{
    return error_;
}

}  // namespace TestSupport
