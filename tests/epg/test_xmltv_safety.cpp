// The reader fetches nothing a document names and bounds entity expansion: a file with a
// SYSTEM DTD, external entities (a file and a network address) and a billion-laughs entity is
// read in a child process under strace, which must show no open of the named files and no
// connect. One huge text or comment costs no more memory than twice the file: the child's peak
// resident size is compared with its peak on a small file.
#include <QtTest>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

#include "dvb/iso/tiso_tables.h"
#include "dvb/text/dvb_text.h"
#include "epg/model/tepg_reports.h"
#include "epg/model/tepg_src_table.h"
#include "epg/model/tepg_records.h"
#include "epg/xmltv/txmltv_reader.h"

namespace {

constexpr char child_variable[] = "HEK_XMLTV_SAFETY_FILE";
constexpr char memory_variable[] = "HEK_XMLTV_MEMORY_FILE";
// Large enough that a copy of the text would stand out from the process's own size.
constexpr qint64 hostile_text = 40 * 1024 * 1024;

// Reads the file as the program does: "loaded", or the reader's error.
QByteArray load_in_child(const char* file)
{
    dvb_cp_create_all();
    tiso_639::rebuild(QString());
    Epg::tepg_load_options options;
    tepg_from_file_report report(200);
    tepg_src_table table;
    QString error;
    const bool ok = txmltv_reader::load_file(QString::fromLocal8Bit(file), options, report, table, &error);
    return ok ? QByteArray("loaded") : error.toUtf8();
}

// The child: reads the file and prints the outcome.
int read_in_child(const char* file)
{
    std::printf("%s\n", load_in_child(file).constData());
    return 0;
}

// The child: reads the file and prints the outcome and its peak resident size in KiB.
int measure_in_child(const char* file)
{
    const QByteArray outcome = load_in_child(file);
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s\n%ld\n", outcome.constData(), usage.ru_maxrss);
    return 0;
}

// A small document with `filler` bytes of `what` ("desc", "comment", "cdata") in it.
bool write_document(const QString& name, const QByteArray& what, qint64 filler)
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray open = what == "comment" ? "<!--" : what == "cdata" ? "<desc><![CDATA[" : "<desc>";
    const QByteArray close = what == "comment" ? "-->" : what == "cdata" ? "]]></desc>" : "</desc>";
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n"
            "<channel id=\"a\"><display-name>A</display-name></channel>\n"
            "<programme start=\"20110907050000\" stop=\"20110907060000\" channel=\"a\"><title>T</title>" +
            open);
    const QByteArray block(1024 * 1024, what == "comment" ? 'c' : 'd');
    for (qint64 left = filler; left > 0; left -= block.size())
        f.write(block.constData(), std::min<qint64>(left, block.size()));
    // A programme that loads: the one with the huge text is more than an event can carry.
    f.write(close + "</programme>\n<programme start=\"20110907070000\" stop=\"20110907080000\" channel=\"a\">"
                    "<title>U</title></programme>\n</tv>\n");
    return f.error() == QFileDevice::NoError;
}

QByteArray hostile_document(const QString& marker)
{
    QByteArray laughs = "<!ENTITY lol0 \"lol\">\n";
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j)
            laughs += "&lol" + QByteArray::number(i - 1) + ";";
        laughs += "\">\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE tv SYSTEM \"xmltv.dtd\" [\n"
           "<!ENTITY ext SYSTEM \"file://" + marker.toUtf8() + "\">\n"
           "<!ENTITY net SYSTEM \"http://127.0.0.1:9/entity.xml\">\n" + laughs +
           "]>\n<tv>\n<channel id=\"a\"><display-name>&ext;&net;A</display-name></channel>\n"
           "<programme start=\"20110907050000\" stop=\"20110907060000\" channel=\"a\">"
           "<title>&lol9;</title></programme>\n</tv>\n";
}

}  // namespace

class TestXmltvSafety : public QObject
{
    Q_OBJECT

    // Outcome line and peak size in KiB of a child that reads `file`.
    static bool measure(const QString& file, QString* outcome, qint64* peak_kib)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(memory_variable), file);
        // Freed blocks go back at once, as without the sanitizer.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:quarantine_size_mb=0"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("xmltv_safety")});
        if (!child.waitForStarted(30000) || !child.waitForFinished(600000) || child.exitCode() != 0)
            return false;
        const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
        if (lines.size() < 2)
            return false;
        *outcome = lines[0];
        bool ok = false;
        *peak_kib = lines[1].toLongLong(&ok);
        return ok;
    }

private Q_SLOTS:
    void one_huge_text_bounded_data()
    {
        QTest::addColumn<QByteArray>("what");
        QTest::newRow("description") << QByteArray("desc");
        QTest::newRow("comment") << QByteArray("comment");
        QTest::newRow("CDATA") << QByteArray("cdata");
    }
    void one_huge_text_bounded()
    {
        QFETCH(QByteArray, what);
        QTemporaryDir dir;
        const QString small = dir.filePath(QStringLiteral("small.xml"));
        const QString hostile = dir.filePath(QStringLiteral("hostile.xml"));
        QVERIFY(write_document(small, what, 16));
        QVERIFY(write_document(hostile, what, hostile_text));
        QString outcome;
        qint64 base = 0, peak = 0;
        QVERIFY(measure(small, &outcome, &base));
        QCOMPARE(outcome, QStringLiteral("loaded"));
        QVERIFY(measure(hostile, &outcome, &peak));
        QCOMPARE(outcome, QStringLiteral("loaded"));
        const qint64 size_kib = QFileInfo(hostile).size() / 1024;
        qInfo("peak %lld KiB over %lld KiB on a small file; the file has %lld KiB", peak, base, size_kib);
        QVERIFY2(peak - base <= 2 * size_kib, qPrintable(QStringLiteral("%1 KiB more").arg(peak - base)));
    }

    void nothing_fetched_bounded_expansion()
    {
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("marker.txt"));
        for (const QString& name : {marker, dir.filePath(QStringLiteral("xmltv.dtd"))}) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<!ELEMENT tv ANY>");
        }
        const QString file = dir.filePath(QStringLiteral("hostile.xml"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(hostile_document(marker));
        }
        const QString log = dir.filePath(QStringLiteral("strace.log"));
        QProcess child;
        child.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(child_variable), file);
        // LeakSanitizer cannot run under ptrace.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        child.setProcessEnvironment(env);
        child.start(QStringLiteral("strace"),
                    {QStringLiteral("-f"), QStringLiteral("-e"), QStringLiteral("trace=openat,connect"),
                     QStringLiteral("-o"), log, QCoreApplication::applicationFilePath(),
                     QStringLiteral("xmltv_safety")});
        QVERIFY(child.waitForStarted(30000));
        QVERIFY2(child.waitForFinished(300000), "the read did not end");
        QCOMPARE(child.exitCode(), 0);
        const QString outcome = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
        qInfo("%s", qPrintable(outcome));
        QVERIFY2(outcome == QLatin1String("loaded") || outcome.startsWith(QString::fromUtf8("Ошибка в строке ")),
                 qPrintable(outcome));

        QFile trace(log);
        QVERIFY(trace.open(QIODevice::ReadOnly));
        const QByteArray calls = trace.readAll();
        QVERIFY(calls.contains(file.toUtf8()));
        QVERIFY2(!calls.contains(marker.toUtf8()), "the external entity's file was opened");
        QVERIFY2(!calls.contains("xmltv.dtd"), "the DTD was opened");
        for (const QByteArray& line : calls.split('\n'))
            QVERIFY2(!line.contains("connect("), line.constData());
    }
};

int main(int argc, char** argv)
{
    if (const char* file = std::getenv(child_variable))
        return read_in_child(file);
    if (const char* file = std::getenv(memory_variable))
        return measure_in_child(file);
    QCoreApplication app(argc, argv);
    TestXmltvSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_xmltv_safety.moc"
