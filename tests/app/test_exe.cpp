#include <QtTest>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <memory>

#include "core/tree_ptr.h"
#include "core/tree_file.h"
#include "core/tree_text.h"
#include "support/devsim.h"

namespace {

using TreePtr = tree_ptr;

QString exePath()
{
    return QStringLiteral(HEK_BINARY_DIR "/app/exe/hek");
}

// The tree without its "hek_version", as text, for comparison of what was saved.
QByteArray content(const QString& path, QString* error)
{
    tree_node* root = nullptr;
    if (tree_load_file(path, &root, *error) != 0)
        return {};
    TreePtr tree(root);
    tree_node_remove_child(root, "hek_version");
    char* t = tree_to_text(root, 0, nullptr);
    QByteArray out(t ? t : "");
    std::free(t);
    return out;
}

// True once the process catches SIGTERM: before its handlers are in place a quit signal
// would kill it, however long the start takes on a loaded machine.
bool catchesTerm(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:"))
            continue;
        bool ok = false;
        const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
        return ok && ((mask >> (SIGTERM - 1)) & 1);
    }
    return false;
}

}  // namespace

// The real program: started in a home folder of its own, it reaches its event loop, and a
// quit signal closes it the way closing the window does, saving the settings file.
class TestExe : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;

    QString settingsPath() const { return m_home->path() + "/.hek/hek_ini.gz"; }

    // Runs the program until it has been up for `upMs`, then asks it to quit.
    bool runOnce(int upMs, int* exitCode, QByteArray* log, qint64* ranMs = nullptr)
    {
        QElapsedTimer clock;
        clock.start();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_home->path());
        env.insert("XDG_CONFIG_HOME", m_home->path() + "/.config");
        env.insert("XDG_RUNTIME_DIR", m_home->path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(exePath(), QStringList());
        if (!p.waitForStarted(10000))
            return false;
        QElapsedTimer handlers;
        handlers.start();
        while (!catchesTerm(p.processId())) {
            if (p.waitForFinished(20) || handlers.elapsed() > 120000) {
                *log = p.readAll();
                *exitCode = -1;
                return false;
            }
        }
        // Still running after the splash time: it did not fail at start.
        if (p.waitForFinished(upMs)) {
            *log = p.readAll();
            *exitCode = -1;
            return false;
        }
        ::kill(pid_t(p.processId()), SIGTERM);
        const bool ended = p.waitForFinished(30000);
        *log = p.readAll();
        if (!ended) {
            p.kill();
            p.waitForFinished();
            return false;
        }
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        if (ranMs)
            *ranMs = clock.elapsed();
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!QFileInfo(exePath()).isExecutable())
            QSKIP("the hek executable is not built");
    }

    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
    }

    void first_start_creates_folder_and_saves_defaults()
    {
        int code = 0;
        QByteArray log;
        QVERIFY2(runOnce(3000, &code, &log), log.constData());
        QCOMPARE(code, 0);
        QVERIFY(QFileInfo(m_home->path() + "/.hek").isDir());
        QString error;
        const QByteArray saved = content(settingsPath(), &error);
        QVERIFY2(!saved.isEmpty(), qPrintable(error));
        QVERIFY(saved.contains("page_policy=1"));
        QVERIFY(!saved.contains("dev="));
        QVERIFY(!QFileInfo::exists(settingsPath() + ".bak"));
        // The window state went to the platform store.
        QVERIFY(QFileInfo::exists(m_home->path() + "/.config/hek/hek.conf"));
    }

    void early_quit_waits_for_the_splash_and_saves()
    {
        // A quit asked for during the start is kept until the window is up; the splash time
        // is still served in full.
        int code = 0;
        QByteArray log;
        qint64 ran = 0;
        QVERIFY2(runOnce(1000, &code, &log, &ran), log.constData());
        QCOMPARE(code, 0);
        QVERIFY2(ran >= 2000, qPrintable(QString::number(ran)));
        QString error;
        QVERIFY2(!content(settingsPath(), &error).isEmpty(), qPrintable(error));
    }

    void one_simulated_device_survives_two_runs()
    {
        TestSupport::DevSim sim;
        QVERIFY2(sim.start(), qPrintable(sim.lastError()));
        QDir().mkpath(m_home->path() + "/.hek");
        const QByteArray text =
            "hek_config={ hek_version=0.9 app_settings={ app_font=; app_style=windows "
            "app_lang=en page_policy=2 xdvb_io_params={ pid_io_format=10 last_desc_type=0x48 } "
            "xmuxer_remapping={ min_pid=0x100 } epg_scan_params={ epg_wait_time=60 } } "
            "dev={ type=oem-ip-in serial=1234 alias='Simulated' io_params={ io_type=udp "
            "host=127.0.0.1 port=" +
            QByteArray::number(sim.udpPort()) + " } } }";
        tree_node* root = nullptr;
        QCOMPARE(tree_parse_text(text.constData(), &root), 0);
        TreePtr tree(root);
        QString error;
        QCOMPARE(tree_save_file(root, settingsPath(), error), 0);
        const QByteArray original = content(settingsPath(), &error);

        int code = 0;
        QByteArray log;
        QVERIFY2(runOnce(3000, &code, &log), log.constData());
        QCOMPARE(code, 0);
        const QByteArray first = content(settingsPath(), &error);
        QVERIFY2(!first.isEmpty(), qPrintable(error));
        // The file the test wrote is now the backup.
        QCOMPARE(content(settingsPath() + ".bak", &error), original);
        for (const char* piece :
             {"app_style=windows", "app_lang=en", "page_policy=2", "pid_io_format=10",
              "last_desc_type=0x48", "min_pid=0x100", "epg_wait_time=60", "type=oem-ip-in",
              "serial=1234", "alias=Simulated", "io_type=udp", "host='127.0.0.1'"})
            QVERIFY2(first.contains(piece), piece);
        QVERIFY(first.contains("port=" + QByteArray::number(sim.udpPort())));

        // Loaded back and saved again, the same settings and devices.
        QVERIFY2(runOnce(3000, &code, &log), log.constData());
        QCOMPARE(code, 0);
        QCOMPARE(content(settingsPath(), &error), first);
        QCOMPARE(content(settingsPath() + ".bak", &error), first);
    }

    // ".hek" is a plain file, so no save can succeed: a quit signal still ends the program,
    // and the failure is said on stderr instead of in a box that would wait.
    void failed_save_on_signal_goes_to_stderr()
    {
        {
            QFile plain(m_home->path() + "/.hek");
            QVERIFY(plain.open(QIODevice::WriteOnly));
            plain.write("not a folder");
        }
        int code = 0;
        QByteArray log;
        QVERIFY2(runOnce(3000, &code, &log), log.constData());
        QCOMPARE(code, 0);
        QVERIFY2(log.contains(QString::fromUtf8("Не удаётся сохранить настройки приложения")
                                  .toUtf8()),
                 log.constData());
        QVERIFY(QFileInfo(m_home->path() + "/.hek").isFile());
    }

    void unreadable_file_is_kept_and_told()
    {
        // The box that tells about it is up when the quit signal comes; the program still
        // closes cleanly and keeps the unreadable file under another name.
        QDir().mkpath(m_home->path() + "/.hek");
        static const char damaged[] = "\x1f\x8b\x08\x00 not a settings file";
        const QByteArray corrupt(damaged, sizeof damaged - 1);
        {
            QFile f(settingsPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(corrupt);
        }
        int code = 0;
        QByteArray log;
        QVERIFY2(runOnce(3000, &code, &log), log.constData());
        QCOMPARE(code, 0);
        QFile bad(settingsPath() + ".bad");
        QVERIFY(bad.open(QIODevice::ReadOnly));
        QCOMPARE(bad.readAll(), corrupt);
        QString error;
        QVERIFY2(!content(settingsPath(), &error).isEmpty(), qPrintable(error));
        QVERIFY(!QFileInfo::exists(settingsPath() + ".bak"));
    }
};

QTEST_GUILESS_MAIN(TestExe)
#include "test_exe.moc"
