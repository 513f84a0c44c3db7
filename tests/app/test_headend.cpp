// The simulated head-end of scripts/try, brought up without the window: the program's own
// device search finds every kind in its namespace with its type, serial and address, each opens
// a session with a firmware the program accepts, and the slave searches of the control board,
// the master/slave IP input board and the unit find the boards behind their ports. Then the
// launcher's teardown, on the end of its control channel and after the program beside it is
// killed, leaves no namespace, process or file behind.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "app/master/device_master_config_page.h"
#include "app/master/device_master_summary.h"
#include "app/startup/hek_application.h"
#include "app/startup/registration.h"
#include "device/commands/device_info.h"
#include "device/io/net_io.h"
#include "device/model/device.h"
#include "device/model/device_link.h"
#include "device/model/device_manager.h"
#include "device/protocol/device_protocol.h"
#include "device/search/device_search_thread.h"
#include "device/widgets/control_port_config_widget.h"
#include "device/widgets/device_network_page.h"
#include "gui_base/tline_edit.h"
#include "control_board_fixtures.h"
#include "support/box_script.h"
#include "support/netns_scope.h"

namespace {

// Only a failing launcher ever waits this long: making the streams, the namespaces and eight
// simulators takes seconds, more on a loaded machine.
constexpr int kLauncherTimeoutMs = 180000;

// The launcher, python3 -m devsim.headend --json, driven through its stdin and stdout.
class HeadEnd
{
public:
    ~HeadEnd() { stop(); }

    bool start(const QString& folder, const QStringList& extra = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PYTHONPATH"), QStringLiteral(HEK_SOURCE_DIR "/tests"));
        env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
        m_proc.setProcessEnvironment(env);
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start(QStringLiteral("/usr/bin/python3"),
                     QStringList{"-m", "devsim.headend", "--json", "--lifetime", "900", "--folder", folder}
                         + extra);
        if (!m_proc.waitForStarted(10000))
            return false;
        m_ready = nextEvent();
        return m_ready.value("event").toString() == QLatin1String("ready");
    }

    // Closes the control channel (or finds the launcher ending by itself) and reads its last line.
    QJsonObject stop()
    {
        m_proc.closeWriteChannel();
        if (m_down.isEmpty())
            m_down = nextEvent();
        if (!m_proc.waitForFinished(kLauncherTimeoutMs)) {
            m_proc.kill();
            m_proc.waitForFinished(10000);
        }
        return m_down;
    }

    // The next JSON line of the launcher; empty when it ends first.
    QJsonObject nextEvent()
    {
        QDeadlineTimer deadline(kLauncherTimeoutMs);
        while (!m_proc.canReadLine()) {
            if (m_proc.state() == QProcess::NotRunning || deadline.hasExpired())
                return {};
            m_proc.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 1)));
        }
        return QJsonDocument::fromJson(m_proc.readLine()).object();
    }

    const QJsonObject& ready() const { return m_ready; }
    qint64 processId() const { return m_proc.processId(); }
    QJsonArray devices() const { return m_ready.value("devices").toArray(); }
    QString programNamespace() const { return m_ready.value("namespace").toString(); }
    QString prefix() const { return m_ready.value("prefix").toString(); }

private:
    QProcess m_proc;
    QJsonObject m_ready;
    QJsonObject m_down;
};

// The inode of every network namespace the launcher made, as /proc/<pid>/ns/net names it.
QSet<QString> namespaceIds(const QString& prefix)
{
    QSet<QString> ids;
    const QStringList names = QDir(QStringLiteral("/run/netns")).entryList(QDir::Files);
    for (const QString& name : names) {
        struct stat st {};
        if (name.startsWith(prefix) && ::stat(QFile::encodeName("/run/netns/" + name).constData(), &st) == 0)
            ids.insert(QStringLiteral("net:[%1]").arg(quint64(st.st_ino)));
    }
    return ids;
}

QStringList namespacesOf(const QString& prefix)
{
    QStringList out;
    const QStringList names = QDir(QStringLiteral("/run/netns")).entryList(QDir::Files);
    for (const QString& name : names)
        if (name.startsWith(prefix))
            out << name;
    return out;
}

// Those of the processes that still run. A process is looked for by its id, not by its
// namespace, as the ids of deleted namespaces are given to new ones.
// A process that has ended but waits to be reaped (its parent gone, the machine's first process
// slow to reap) is a zombie: it runs no more.
QStringList stillRunning(const QStringList& pids)
{
    QStringList out;
    for (const QString& pid : pids) {
        QFile stat("/proc/" + pid + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const int end = line.lastIndexOf(')');
        if (end < 0 || line.mid(end + 2, 1) != "Z")
            out << pid;
    }
    return out;
}

QString readLink(const QString& path)
{
    char buf[64] = {};
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buf, sizeof buf - 1);
    return n > 0 ? QString::fromLatin1(buf, int(n)) : QString();
}

// The processes that are still in one of those namespaces.
QStringList processesInIds(const QSet<QString>& ids)
{
    QStringList out;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& pid : pids) {
        bool number = false;
        pid.toInt(&number);
        if (number && ids.contains(readLink("/proc/" + pid + "/ns/net")))
            out << pid;
    }
    return out;
}

DeviceMasterConfigPage* masterPage(const QList<DevicePage*>& pages)
{
    for (DevicePage* p : pages)
        if (auto* m = dynamic_cast<DeviceMasterConfigPage*>(p))
            return m;
    return nullptr;
}

// The unit of the second family is read through its own protocol: its network page's poll
// shows the address it was found at. Empty, or what failed.
QString unitProblem(Device* unit, const QString& address)
{
    QWidget parent;
    const QList<DevicePage*> pages = unit->createPages(&parent);
    auto* page = pages.isEmpty() ? nullptr : qobject_cast<DeviceNetworkPage*>(pages.first());
    if (!page)
        return QStringLiteral("%1: no network page").arg(unit->serial());
    TestSupport::BoxScript boxes;
    page->handleAction(DeviceAction::Poll);
    if (!boxes.texts().isEmpty())
        return boxes.texts().join('\n');
    if (page->configWidget()->ipEdit()->address() != QHostAddress(address).toIPv4Address())
        return QStringLiteral("%1: the poll shows another address").arg(unit->serial());
    return {};
}

// A session through the program's own protocol with a firmware it accepts; empty, or what
// failed.
QString sessionProblem(Device* device)
{
    int result = 0;
    QString error;
    std::unique_ptr<DeviceProtocolV1> protocol = openDeviceProtocol(device, true, true, result, error);
    if (!protocol)
        return QStringLiteral("%1: no session: %2 (%3)").arg(device->serial()).arg(error).arg(result);
    const DeviceInfo& info = protocol->deviceInfo();
    if (info.serial != device->serial() || info.hardwareType != device->hardwareType())
        return QStringLiteral("%1: the session names %2 of type %3").arg(device->serial()).arg(info.serial).arg(info.hardwareType);
    if (!isFirmwareCompatible(info))
        return QStringLiteral("%1: firmware %2 not accepted").arg(device->serial()).arg(firmwareVersionText(info.firmwareVersion));
    return {};
}

}  // namespace

class TestHeadEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    QTemporaryDir folder;

    DeviceManager* manager() { return HekApplication::instance()->deviceManager; }

    Device* device(quint32 serial)
    {
        DeviceLocker lease(manager(), serial);
        return lease.device();
    }

    // The slave search of a master's configuration page, written so the boards become its
    // slaves; what the search proposed, port to type.
    QMap<int, int> searchSlaves(Device* master)
    {
        QList<DevicePage*> pages = master->createPages(nullptr);
        QMap<int, int> found;
        DeviceMasterConfigPage* page = masterPage(pages);
        if (page) {
            page->loadFromModel();
            // The tesk unit reads its ports in one request; the others open the search dialog.
            if (master->hardwareType() == 1345)
                page->handleAction(65);
            else if (!TestSupport::runSlaveSearch(page))
                qWarning("the slave search dialog of %u did not come", master->serial());
            const SlaveConfig shown = page->summaryModel()->config();
            for (auto it = shown.begin(); it != shown.end(); ++it)
                found.insert(it.key(), it.value().type);
            if (master->hardwareType() != 1345)
                page->handleAction(128);
        }
        qDeleteAll(pages);
        return found;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid() && folder.isValid());
        qputenv("HOME", home.path().toUtf8());
        registerSubsystems();
        if (::geteuid() != 0)
            QSKIP("needs root for network namespaces");
    }

    void everyKindFoundThenTornDown()
    {
        HeadEnd headend;
        QVERIFY2(headend.start(folder.path()), "the head-end did not come up");
        const QJsonArray devices = headend.devices();
        QCOMPARE(devices.size(), 8);
        const QSet<QString> ids = namespaceIds(headend.prefix());
        QCOMPARE(ids.size(), 10);
        {
            TestSupport::NetNsScope inside(headend.programNamespace());
            QVERIFY(inside.entered());
            UdpIo::setDefaultLocalPort(UdpIo::LocalPort);
            // The search's listening windows are real time: wide ones cost seconds and keep a
            // loaded machine from losing an answer.
            DeviceSearchThread search(DeviceSearchThread::Timing{3000, 3000, 120000});
            search.start();
            QVERIFY(search.wait(300000));
            DeviceManager::OwnedDeviceMap found = search.takeFoundDevices();
            QStringList names;
            for (const auto& [serial, d] : found)
                names << QStringLiteral("%1:%2").arg(serial).arg(d->hardwareType());
            QCOMPARE(int(found.size()), devices.size());
            for (const QJsonValue v : devices) {
                const QJsonObject d = v.toObject();
                const quint32 serial = quint32(d.value("serial").toInt());
                QVERIFY2(found.count(serial) == 1, qPrintable(names.join(' ')));
                Device* dev = found.at(serial).get();
                QCOMPARE(dev->hardwareType(), d.value("type").toInt());
                QCOMPARE(dev->ioParams().value("host"), d.value("address").toString());
                QVERIFY(manager()->addDevice(found.at(serial).release()));
            }

            // A session with each, and the pages it shows (what the README walks through).
            for (const QJsonValue v : devices) {
                Device* dev = device(quint32(v.toObject().value("serial").toInt()));
                QVERIFY(dev);
                const QString problem = dev->hardwareType() == 1345
                                            ? unitProblem(dev, v.toObject().value("address").toString())
                                            : sessionProblem(dev);
                QVERIFY2(problem.isEmpty(), qPrintable(problem));
                QList<DevicePage*> pages = dev->createPages(nullptr);
                QStringList titles;
                for (DevicePage* p : pages)
                    titles << p->title();
                qDeleteAll(pages);
                qInfo("%d %s: %s", dev->hardwareType(), qPrintable(dev->typeName()),
                      qPrintable(titles.join(QStringLiteral(" | "))));
            }

            // The boards behind the masters' ports.
            for (const QJsonValue v : devices) {
                const QJsonObject d = v.toObject();
                const QJsonArray boards = d.value("boards").toArray();
                if (boards.isEmpty())
                    continue;
                Device* master = device(quint32(d.value("serial").toInt()));
                QMap<int, int> expected;
                for (const QJsonValue b : boards)
                    expected.insert(b.toObject().value("port").toInt(), b.toObject().value("type").toInt());
                QCOMPARE(searchSlaves(master), expected);
                QCOMPARE(master->slaves().keys(), expected.keys());
                for (const QJsonValue b : boards) {
                    const QJsonObject board = b.toObject();
                    Device* slave = master->slaves().value(board.value("port").toInt());
                    QVERIFY(slave);
                    QCOMPARE(slave->hardwareType(), board.value("type").toInt());
                    if (board.value("serial").toInt() != 0)
                        QCOMPARE(slave->serial(), quint32(board.value("serial").toInt()));
                    // The framed boards speak the device link through their master's port.
                    if (slave->hardwareType() == 897 || slave->hardwareType() == 321) {
                        const QString problem = sessionProblem(slave);
                        QVERIFY2(problem.isEmpty(), qPrintable(problem));
                    }
                    QList<DevicePage*> pages = slave->createPages(nullptr);
                    QStringList titles;
                    for (DevicePage* p : pages)
                        titles << p->title();
                    qDeleteAll(pages);
                    qInfo("  %d %s: %s", slave->hardwareType(), qPrintable(slave->typeName()),
                          qPrintable(titles.join(QStringLiteral(" | "))));
                }
            }
        }
        QString error;
        for (quint32 serial : manager()->deviceSerials())
            QVERIFY(manager()->removeDevice(serial, error));

        const QStringList running = processesInIds(ids);
        QCOMPARE(running.size(), 8 * 2);  // each simulator and its lifetime's timeout
        const QJsonObject down = headend.stop();
        QCOMPARE(down.value("event").toString(), QStringLiteral("down"));
        QCOMPARE(namespacesOf(headend.prefix()), QStringList());
        QCOMPARE(stillRunning(running), QStringList());
        QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    // The program beside the head-end ends badly, or the launcher is told to end: everything
    // is taken down. A fault mode passed through to one kind is taken at start.
    void endedThenTornDown_data()
    {
        QTest::addColumn<int>("programSignal");
        QTest::addColumn<int>("launcherSignal");
        QTest::newRow("program killed") << int(SIGKILL) << 0;
        QTest::newRow("Ctrl-C") << int(SIGINT) << int(SIGINT);
        QTest::newRow("launcher terminated") << 0 << int(SIGTERM);
    }

    void endedThenTornDown()
    {
        QFETCH(int, programSignal);
        QFETCH(int, launcherSignal);
        HeadEnd headend;
        QVERIFY2(headend.start(folder.path(), {"--exec", "705", R"({"cmd": "fault", "mode": "no_answer"})",
                                               "--program", "/bin/sleep", "--", "900"}),
                 "the head-end did not come up");
        const QSet<QString> ids = namespaceIds(headend.prefix());
        QCOMPARE(ids.size(), 10);
        const int program = headend.ready().value("program").toInt();
        QVERIFY(program > 0);
        const QStringList running = processesInIds(ids);
        QVERIFY(running.contains(QString::number(program)));
        if (programSignal)
            QCOMPARE(::kill(program, programSignal), 0);
        if (launcherSignal)
            QCOMPARE(::kill(pid_t(headend.processId()), launcherSignal), 0);
        const QJsonObject down = headend.nextEvent();
        QCOMPARE(down.value("event").toString(), QStringLiteral("down"));
        headend.stop();
        QCOMPARE(namespacesOf(headend.prefix()), QStringList());
        QCOMPARE(stillRunning(running), QStringList());
        QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    // A launcher killed outright cannot tidy up: its simulators end with their control
    // channel, and the next launcher removes its namespaces, what still runs in them and its
// trial folder.
    void launcherKilledLeftToTheNext()
    {
        QStringList running;
        QString prefix;
        {
            HeadEnd first;
            QVERIFY2(first.start(folder.path(), {"--program", "/bin/sleep", "--", "900"}),
                     "the head-end did not come up");
            prefix = first.prefix();
            running = processesInIds(namespaceIds(prefix));
            QCOMPARE(::kill(pid_t(first.processId()), SIGKILL), 0);
            QVERIFY(first.nextEvent().isEmpty());
        }
        QCOMPARE(namespacesOf(prefix).size(), 10);
        // A folder kept on purpose stays.
        const QString kept = folder.filePath(prefix.chopped(1) + QStringLiteral(".kept"));
        QVERIFY(QDir().mkpath(kept));
        QVERIFY(QFile(kept + QStringLiteral("/.kept")).open(QIODevice::WriteOnly));
        HeadEnd next;
        QVERIFY2(next.start(folder.path()), "the next head-end did not come up");
        QCOMPARE(namespacesOf(prefix), QStringList());
        QCOMPARE(stillRunning(running), QStringList());
        QCOMPARE(next.stop().value("event").toString(), QStringLiteral("down"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QFileInfo(kept).fileName()});
        QVERIFY(QDir(kept).removeRecursively());
    }

    // A control line the simulator refuses stops the start: the launcher says which, and
    // what it had made is gone.
    void refusedLineTornDown()
    {
        HeadEnd headend;
        QVERIFY(!headend.start(folder.path(), {"--exec", "385", R"({"cmd": "port", "port": 99})"}));
        QCOMPARE(headend.ready().value("event").toString(), QStringLiteral("down"));
        const QString prefix = headend.ready().value("prefix").toString();
        QVERIFY(prefix.startsWith(QLatin1String("hek-try-")));
        QCOMPARE(namespacesOf(prefix), QStringList());
        QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        QCOMPARE(headend.stop().value("event").toString(), QString());
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    HekApplication app(argc, argv);
    TestHeadEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_headend.moc"
