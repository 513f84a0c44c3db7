// Every reader of a file the user picks refuses a named pipe (and a folder) at once with its own
// read error, instead of waiting in open() for a writer that never comes.
#include <QtTest>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/startup/hek_application.h"
#include "core/exception.h"
#include "core/regular_file.h"
#include "core/tree_file.h"
#include "device/firmware/firmware_file.h"
#include "device/model/device_manager.h"
#include "device/model/slave_record.h"
#include "epg/model/tepg_reports.h"
#include "epg/model/tepg_src_table.h"
#include "epg/model/tepg_records.h"
#include "epg/xmltv/txmltv_reader.h"
#include "muxer/files/tmuxer_programme_files.h"
#include "output/files/services_file.h"

namespace {

// A reader under test: false and the user's text when it refuses the file.
using Reader = std::function<bool(const QString& path, QString& error)>;

bool treeReader(const QString& path, QString& error)
{
    tree_node* first = nullptr;
    const int rc = tree_load_file(path, &first, error);
    tree_free(first);
    return rc == 0;
}

bool pcfgReader(const QString& path, QString& error)
{
    SlaveConfig config;
    return loadSlaveConfigFile(path, config, error) == 0;
}

bool mprReader(const QString& path, QString& error)
{
    tmuxer_import_result result;
    return readProgrammeLists(path, result, &error) == 0;
}

bool sprReader(const QString& path, QString& error)
{
    ServicesImport import;
    return import.load(path, &error) == 0;
}

bool firmwareReader(const QString& path, QString& error)
{
    FirmwareFile file;
    return readFirmwareFile(path, file, error);
}

bool xmltvReader(const QString& path, QString& error)
{
    Epg::tepg_load_options options;
    tepg_from_file_report report(200);
    tepg_src_table table;
    return txmltv_reader::load_file(path, options, report, table, &error);
}

// The settings file at start: a pipe in its place is not read, and the start goes on.
bool settingsReader(const QString& path, QString& error)
{
    DeviceTreeLoader loader;
    try {
        HekApplication::instance()->loadSettingsFile(path, loader);
    } catch (const Exception& e) {
        error = e.message();
        return false;
    }
    return true;
}

}  // namespace

Q_DECLARE_METATYPE(Reader)

class TestFileReaders : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Runs the reader on a thread of its own; a reader that is still waiting once the bound
    // has passed is freed by opening the pipe's other end, and the row fails.
    static bool runBounded(const Reader& reader, const QString& path, QString& error, bool& ok)
    {
        std::atomic<bool> done{false};
        QThread* thread = QThread::create([&] {
            ok = reader(path, error);
            done = true;
        });
        thread->start();
        const bool ended = thread->wait(QDeadlineTimer(60000));
        if (!ended) {
            // The reader is in open(): a writer lets it go on (and read nothing).
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            thread->wait();
        }
        delete thread;
        return ended && done;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void special_files_refused_data()
    {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<QString>("text");  // the reader's read error, %1 the path
        const QString treeRead = QStringLiteral("Ошибка при чтении файла %1");
        QTest::newRow("tree file") << Reader(treeReader) << treeRead;
        QTest::newRow("settings file") << Reader(settingsReader) << QString();
        QTest::newRow(".pcfg") << Reader(pcfgReader) << treeRead;
        QTest::newRow(".mpr") << Reader(mprReader) << treeRead;
        QTest::newRow(".spr") << Reader(sprReader) << treeRead;
        QTest::newRow("firmware .pr") << Reader(firmwareReader) << treeRead;
        QTest::newRow("XMLTV") << Reader(xmltvReader) << treeRead;
    }
    void special_files_refused()
    {
        QFETCH(Reader, reader);
        QFETCH(QString, text);
        const QString fifo = m_dir.filePath(QStringLiteral("pipe %1").arg(QTest::currentDataTag()));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(is_special_file(fifo));
        QVERIFY(is_special_file(m_dir.path()));
        for (const QString& path : {fifo, m_dir.path()}) {
            QString error;
            bool ok = true;
            QVERIFY2(runBounded(reader, path, error, ok), qPrintable(path));
            QVERIFY(!ok);
            if (!text.isEmpty())
                QCOMPARE(error, text.arg(path));
            else
                QVERIFY(!error.isEmpty());
        }
    }

    // A regular file, and a link to one, are still files; a missing one keeps the open error.
    void regular_files_pass()
    {
        const QString file = m_dir.filePath(QStringLiteral("plain.pcfg"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("0={type=none}\n");
        }
        const QString link = m_dir.filePath(QStringLiteral("link.pcfg"));
        QVERIFY(QFile::link(file, link));
        QVERIFY(!is_special_file(file));
        QVERIFY(!is_special_file(link));
        QVERIFY(!is_special_file(m_dir.filePath(QStringLiteral("none"))));
        QVERIFY(!is_special_file(QString()));
        QVERIFY(!is_special_file(QStringLiteral(":/style.css")));
        QString error;
        QVERIFY(treeReader(link, error));
        const QString missing = m_dir.filePath(QStringLiteral("none"));
        QVERIFY(!treeReader(missing, error));
        QCOMPARE(error, QStringLiteral("Ошибка при открытии файла %1").arg(missing));
    }
};

int main(int argc, char** argv)
{
    HekApplication app(argc, argv);
    TestFileReaders test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_file_readers.moc"
