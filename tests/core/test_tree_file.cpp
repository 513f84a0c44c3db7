/*
 * Exercises saving and loading node trees as gzip files or plain text, along with the text, map
 * and buffer helpers beneath. Helpers build known trees and flatten a tree into one string, so a
 * test can save, load back and compare two strings. Python's gzip module is the independent party:
 * it unpacks what was saved here and packs files for the loader. Failure tests check the error
 * code, the message with the file's name and, for a refused save, that the old content survives.
 * The tests share one temporary directory and keep apart by file or subdirectory name.
 */
#include <QtTest>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>

#include "core/tree_ptr.h"
#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/gzip_mem.h"
#include "core/tree_file.h"
#include "core/tree_text.h"
#include "support/pyrun.h"

namespace {

// Walks the siblings in a loop and the children by recursion, so passing a node also prints the
// siblings after it. A node with children is shown as name{...} and its own value is not printed;
// otherwise it is name=value, or name; when the value is empty. For example, parent p with
// children a=1 and b=2 gives "p{a=1 b=2}".
QByteArray dump(const tree_node* n)
{
    QByteArray out;
    for (; n; n = tree_node_next(n)) {
        if (!out.isEmpty())
            out += ' ';
        out += tree_node_name(n);
        // The value is dereferenced without a null check, so this relies on tree_node_value giving
        // a string even for a node whose value field is null.
        if (tree_node_child(n))
            out += '{' + dump(tree_node_child(n)) + '}';
        else if (*tree_node_value(n))
            out += QByteArray("=") + tree_node_value(n);
        else
            out += ';';
    }
    return out;
}

// Returns a tree the caller must free. It mixes a node with children, a value with a blank and a
// comma, and Cyrillic text, so quoting and UTF-8 are both covered by a round trip.
tree_node* sample_tree()
{
    tree_node* root = tree_node_new("hek_config", nullptr);
    tree_node* v = tree_node_new_child(root, "hek_version", "1.0");
    tree_node* app = tree_node_new_next(v, "app_settings", "");
    // A new name goes in front of the existing children: font is put first and language second,
    // yet kSampleDump lists language before font. Swapping these two calls would break the
    // comparisons against that constant.
    tree_node_put_value(app, "font", "DejaVu Sans,10");
    tree_node_put_value(app, "language", "ru");
    tree_node_new_next(app, "alias", "Головная станция");
    return root;
}

const QByteArray kSampleDump =
    "hek_config{hek_version=1.0 app_settings{language=ru font=DejaVu Sans,10} "
    "alias=Головная станция}";

// An unopenable file yields a marker text instead of an empty array, so a comparison can tell it
// from a file that exists but is empty.
QByteArray read_all(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// The check macros return from the enclosing function, hence the void result. A failure here marks
// the running test as failed but leaves only this helper; the caller goes on.
void write_all(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(data), data.size());
}

// A tree of about `bytes` incompressible value bytes, so the member is about as large.
tree_node* random_tree(int bytes)
{
    // The fixed seed gives the same tree on each run, so the member sizes the limit tests depend
    // on do not vary.
    tree_node* root = tree_node_new("new", nullptr);
    QRandomGenerator rng(7);
    // Values are cut into pieces of at most 1000 bytes, well under the 4096 at which a value gets
    // cut on saving. For bytes = 200 there is one value of 200 bytes, for 12000 there are twelve
    // of 1000.
    for (int i = 0; bytes > 0; ++i, bytes -= 1000) {
        QByteArray v(qMin(bytes, 1000), '\0');
        for (char& c : v)
            c = char('!' + rng.bounded(90));
        tree_node_put_value(root, QByteArray("v" + QByteArray::number(i)).constData(),
                            v.constData());
    }
    return root;
}

// Copies the text by its reported length and then releases the buffer with std::free, which leaves
// the caller nothing to free.
QByteArray text_of(const tree_node* tree, int flags)
{
    size_t len = 0;
    char* t = tree_to_text(tree, flags, &len);
    QByteArray out(t, qsizetype(len));
    std::free(t);
    return out;
}

}  // namespace

class TestTreeFile : public QObject
{
    Q_OBJECT
private:
    // Shared by all tests of the class and removed with its content when the object is destroyed.
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    // Qt Test runs this slot first, and a failure here skips the tests, none of which could write
    // its files without the directory.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void saved_file_is_gzip_of_bom_crlf_text()
    {
        tree_node* tree = sample_tree();
        QString file = path("hek_ini.gz");
        // Preset so that the check below proves a successful save clears an old message rather
        // than leaving it alone.
        QString error = "stale";
        QCOMPARE(tree_save_file(tree, file, error), 0);
        QVERIFY(error.isEmpty());
        QByteArray raw = read_all(file);
        // The gzip magic bytes, the deflate method and a flags byte of zero, meaning the header
        // carries no optional fields such as a file name.
        QCOMPARE(raw.left(4), QByteArray("\x1F\x8B\x08\x00", 4));

        // Python's gzip is the reference for the member.
        bool ok = false;
        QByteArray unpacked = TestSupport::runPython(
            "import gzip, sys\n"
            "sys.stdout.buffer.write(gzip.decompress(open(sys.argv[1], 'rb').read()))\n",
            {}, &ok, {file});
        QVERIFY(ok);
        QCOMPARE(unpacked, text_of(tree, TREE_WRITE_CRLF | TREE_WRITE_BOM));
        QVERIFY(unpacked.startsWith("\xEF\xBB\xBF" "hek_config={\r\n hek_version='1.0'\r\n"));
        QVERIFY(unpacked.endsWith(" alias='Головная станция'\r\n}\r\n"));
        // Equal counts mean no line feed stands without a carriage return before it.
        QCOMPARE(unpacked.count('\n'), unpacked.count("\r\n"));

        tree_node* back = nullptr;
        QCOMPARE(tree_load_file(file, &back, error), 0);
        QCOMPARE(dump(back), kSampleDump);
        tree_free(back);
        tree_free(tree);
    }

    // Covers both forms the loader accepts: a member packed by another gzip implementation,
    // holding a byte order mark and CRLF line ends, and bare text with neither. Both must give the
    // same tree.
    void loads_python_member_and_plain_text()
    {
        tree_node* tree = sample_tree();
        QByteArray text = text_of(tree, TREE_WRITE_CRLF | TREE_WRITE_BOM);
        QByteArray plainText = text_of(tree, 0);
        tree_free(tree);
        QString gz = path("python.gz");
        bool ok = false;
        TestSupport::runPython("import gzip, sys\n"
                               "open(sys.argv[1], 'wb').write(gzip.compress(sys.stdin.buffer.read(), 6))\n",
                               text, &ok, {gz});
        QVERIFY(ok);
        QString plain = path("plain.txt");
        write_all(plain, plainText);
        for (const QString& file : {gz, plain}) {
            tree_node* back = nullptr;
            QString error;
            QCOMPARE(tree_load_file(file, &back, error), 0);
            QCOMPARE(dump(back), kSampleDump);
            tree_free(back);
        }
    }

    void load_refusals_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("code");
        const QByteArray member = packed("a=1\n");
        QByteArray flipped = member;
        // A gzip member ends with four CRC bytes and four length bytes, so size - 8 is the first
        // CRC byte. The compressed data stays intact, and only verifying the checksum can reveal
        // the change.
        flipped[flipped.size() - 8] = char(flipped[flipped.size() - 8] ^ 0x01);  // CRC bit
        // One byte below the smallest file accepted, the three bytes "a=1" in load_size_limits.
        QTest::newRow("two bytes") << QByteArray("a=") << hek_err::UNKNOWN_FILE_FORMAT;
        QTest::newRow("empty") << QByteArray() << hek_err::UNKNOWN_FILE_FORMAT;
        QTest::newRow("over 8 MB") << QByteArray(TREE_FILE_MAX_SIZE + 1, '#')
                                   << hek_err::UNKNOWN_FILE_FORMAT;
        QTest::newRow("crc flipped") << flipped << hek_err::UNKNOWN_FILE_FORMAT;
        QTest::newRow("member cut") << member.left(member.size() - 3)
                                    << hek_err::UNKNOWN_FILE_FORMAT;
        QTest::newRow("member of no tree") << packed("=x") << hek_err::UNKNOWN_FILE_FORMAT;
        QTest::newRow("text of no tree") << QByteArray("# nothing\n")
                                         << hek_err::UNKNOWN_FILE_FORMAT;
        // The first node is complete and only the second lacks its closing brace; the load must
        // still fail as a whole and hand back no partial tree.
        QTest::newRow("text broken late") << QByteArray("a=1\nb={c=2\n")
                                          << hek_err::UNKNOWN_FILE_FORMAT;
    }

    void load_refusals()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, code);
        QString file = path("refused.gz");
        write_all(file, content);
        // A non-null dummy that is never dereferenced. It makes the null check below prove that a
        // refused load resets the output pointer.
        tree_node* tree = reinterpret_cast<tree_node*>(1);
        QString error;
        QCOMPARE(tree_load_file(file, &tree, error), code);
        QVERIFY(!tree);
        QCOMPARE(error, deviceErrorText(hek_err::UNKNOWN_FILE_FORMAT) + ' ' + file);
        QCOMPARE(error, QStringLiteral("Неизвестный формат файла ") + file);
    }

    void load_size_limits()
    {
        // Exactly 8 MB is read: one node and a comment that fills the rest.
        QByteArray big = "a=1\n#";
        // Five bytes are there already and one is kept for the line feed, so 5 + (max - 6) + 1
        // comes to exactly the maximum. One byte more is refused in the "over 8 MB" row.
        big += QByteArray(TREE_FILE_MAX_SIZE - big.size() - 1, 'x') + '\n';
        QCOMPARE(big.size(), TREE_FILE_MAX_SIZE);
        QString file = path("big.txt");
        write_all(file, big);
        tree_node* tree = nullptr;
        QString error;
        QCOMPARE(tree_load_file(file, &tree, error), 0);
        QCOMPARE(dump(tree), QByteArray("a=1"));
        tree_free(tree);

        write_all(file, "a=1");  // the smallest file
        QCOMPARE(tree_load_file(file, &tree, error), 0);
        QCOMPARE(dump(tree), QByteArray("a=1"));
        tree_free(tree);
    }

    void open_read_write_errors()
    {
        QString error;
        tree_node* tree = nullptr;
        QString missing = path("no/such/file.gz");
        QCOMPARE(tree_load_file(missing, &tree, error), hek_err::OPEN_FAILED);
        QCOMPARE(error, QStringLiteral("Ошибка при открытии файла ") + missing);

        tree_node* sample = sample_tree();
        // The parent directories are missing as well: a save does not create them but reports the
        // failed open.
        QCOMPARE(tree_save_file(sample, missing, error), hek_err::OPEN_FAILED);
        QCOMPARE(error, QStringLiteral("Ошибка при открытии файла ") + missing);
        // The target is an existing directory, which cannot be opened as a file for writing.
        QCOMPARE(tree_save_file(sample, m_dir.path(), error), hek_err::OPEN_FAILED);

        QCOMPARE(tree_save_file(nullptr, path("x"), error), hek_err::BAD_ARGUMENT);
        QCOMPARE(error, deviceErrorText(hek_err::BAD_ARGUMENT));
        QCOMPARE(tree_save_file(sample, QString(), error), hek_err::BAD_ARGUMENT);
        QCOMPARE(tree_load_file(QString(), &tree, error), hek_err::BAD_ARGUMENT);
        QCOMPARE(tree_load_file(path("x"), nullptr, error), hek_err::BAD_ARGUMENT);
        tree_free(sample);

        // A kernel file that claims more bytes than it gives.
        QString shortFile;
        for (const char* f : {"/sys/devices/system/cpu/online", "/sys/kernel/profiling",
                              "/sys/kernel/mm/transparent_hugepage/enabled"}) {
            QFile probe(f);
            // The size must lie within the accepted range, or the load would be refused for its
            // size before any read. Within it, fewer bytes arriving than size() promised is what
            // has to surface as READ_FAILED.
            if (probe.open(QIODevice::ReadOnly) && probe.size() >= 3 &&
                probe.size() <= TREE_FILE_MAX_SIZE && probe.readAll().size() < probe.size()) {
                shortFile = f;
                break;
            }
        }
        if (shortFile.isEmpty())
            QSKIP("no file here reads shorter than its size");
        QCOMPARE(tree_load_file(shortFile, &tree, error), hek_err::READ_FAILED);
        QCOMPARE(error, QStringLiteral("Ошибка при чтении файла ") + shortFile);
        QVERIFY(!tree);
    }

    // Sizes around Qt's 16 KB write buffer: below it the bytes reach the file only when the
    // buffer is flushed on commit, above it they are written at once. Limits below the
    // member's size make write(2) stop short (a count below the length) or fail (EFBIG).
    void save_under_size_limit_data()
    {
        QTest::addColumn<int>("valueBytes");  // incompressible bytes in the tree
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("relative");  // limit counts from the member's size
        QTest::addColumn<bool>("oldFile");
        // An absolute limit (relative false) is used as given. With relative set, the member's
        // size is added first, so -1 stops one byte short and 0 lets the member just fit.
        QTest::newRow("small, 64 B limit") << 200 << qint64(64) << false << true;
        QTest::newRow("small, 64 B limit, no old file") << 200 << qint64(64) << false << false;
        QTest::newRow("small, zero limit") << 200 << qint64(0) << false << true;
        QTest::newRow("buffered, 4 KB limit") << 12000 << qint64(4096) << false << true;
        QTest::newRow("buffered, one byte short") << 8000 << qint64(-1) << true << true;
        QTest::newRow("buffered, exact fit") << 8000 << qint64(0) << true << true;
        QTest::newRow("direct, 4 KB limit") << 64000 << qint64(4096) << false << true;
        // The limit of 20000 lies beyond 16 KB (16384), so more than one buffer's worth of bytes
        // may be written before the failure.
        QTest::newRow("direct, limit past the buffer") << 64000 << qint64(20000) << false << true;
        QTest::newRow("direct, one byte short, no old file") << 64000 << qint64(-1) << true
                                                             << false;
        QTest::newRow("direct, exact fit") << 64000 << qint64(0) << true << false;
    }

    // Lowers the process's file size limit around a single save, then checks one of two outcomes:
    // a complete file that loads back equal, or WRITE_FAILED with the target as it was before,
    // whether present or absent.
    void save_under_size_limit()
    {
        QFETCH(int, valueBytes);
        QFETCH(qint64, limit);
        QFETCH(bool, relative);
        QFETCH(bool, oldFile);
        // A directory per data row, named after the row, so the listing at the end holds nothing
        // from other rows.
        const QString dir = path(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(dir));
        const QString file = dir + QStringLiteral("/keep.gz");
        QString error;
        if (oldFile) {
            tree_node* small = tree_node_new("old", "1");
            QCOMPARE(tree_save_file(small, file, error), 0);
            tree_free(small);
        }
        const QByteArray before = oldFile ? read_all(file) : QByteArray();
        const QStringList entriesBefore = QDir(dir).entryList(QDir::Files);

        // tree_ptr owns the tree and big merely borrows it, so there is no tree_free here even
        // though the checks below may return early.
        tree_ptr tree(random_tree(valueBytes));
        const tree_node* big = tree.get();
        size_t size = 0;
        // A trial compression in memory to learn the member's size. The flags must match those
        // tree_save_file uses, or the exact fit and one byte short rows would miss their mark; the
        // size check after a fitting save confirms it.
        std::free(tree_to_gzip(big, TREE_WRITE_CRLF | TREE_WRITE_BOM, &size));
        QVERIFY(size > 0);
        if (relative)
            limit += qint64(size);
        const bool fits = limit >= qint64(size);

        struct rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        struct rlimit lim = old;
        // Only the soft limit is lowered. The hard limit stays, so an unprivileged process can
        // raise the soft one back afterwards.
        lim.rlim_cur = rlim_t(limit);
        // By default SIGXFSZ terminates the process when a write goes over the limit. Ignored, it
        // lets write(2) return EFBIG, which the save can report.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &lim), 0);
        int rc = tree_save_file(big, file, error);
        // Limit and handler are restored before the result is checked. A failing check returns at
        // once, and the lowered limit would then stay in force for the following tests and for a
        // log written to a file.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        if (fits) {
            QCOMPARE(rc, 0);
            QVERIFY(error.isEmpty());
            QCOMPARE(QFileInfo(file).size(), qint64(size));
            tree_node* back = nullptr;
            QCOMPARE(tree_load_file(file, &back, error), 0);
            QCOMPARE(dump(back), dump(big));
            tree_free(back);
        } else {
            QCOMPARE(rc, hek_err::WRITE_FAILED);
            QCOMPARE(error, QStringLiteral("Ошибка при записи в файл ") + file);
            QCOMPARE(QFileInfo::exists(file), oldFile);
            if (oldFile)
                QCOMPARE(read_all(file), before);
        }
        // No temporary file is left beside the target.
        QStringList entries = entriesBefore;
        if (!oldFile && fits)
            entries << QStringLiteral("keep.gz");
        QCOMPARE(QDir(dir).entryList(QDir::Files), entries);
    }

    void read_only_target_refused()
    {
        // Permission bits do not stop root from writing, so the expected refusal would not come.
        if (TestSupport::isRoot())
            QSKIP("root may write any file");
        QString file = path("ro.gz");
        write_all(file, "a=1");
        // The directory remains writable, so the refusal must come from the file's own permissions
        // and not from being unable to create files beside it.
        QFile::setPermissions(file, QFileDevice::ReadOwner);
        tree_node* t = tree_node_new("b", "2");
        QString error;
        QCOMPARE(tree_save_file(t, file, error), hek_err::OPEN_FAILED);
        QCOMPARE(read_all(file), QByteArray("a=1"));
        tree_free(t);
    }

    // TREE_TEXT_CUT is a warning more than a failure: the file is written and loads, but of the
    // 5000 bytes of the value it holds the first 4096. A caller must not take each non-zero result
    // to mean that nothing was saved.
    void save_reports_cut_value()
    {
        tree_node* t = tree_node_new("a", QByteArray(5000, 'z').constData());
        QString file = path("cut.gz");
        QString error;
        QCOMPARE(tree_save_file(t, file, error), hek_err::TREE_TEXT_CUT);
        QVERIFY(error.contains(file));
        tree_node* back = nullptr;
        QCOMPARE(tree_load_file(file, &back, error), 0);
        QCOMPARE(QByteArray(tree_node_value(back)), QByteArray(4096, 'z'));
        tree_free(back);
        tree_free(t);
    }

    // A file written elsewhere may hold longer texts than the reader keeps: the load says so.
    void load_reports_cut_value_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("gzip");
        QTest::addColumn<bool>("cut");
        const QByteArray z4096(4096, 'z'), z5000(5000, 'z');
        // Exactly 4096 bytes is the longest value kept whole, so nothing is reported.
        QTest::newRow("4096 bytes") << "a=" + z4096 << false << false;
        QTest::newRow("bare value") << "a=" + z5000 << false << true;
        QTest::newRow("quoted value") << "a='" + z5000 + "'" << false << true;
        QTest::newRow("escapes") << "a='x\\n" + z5000 + "'" << false << true;
        QTest::newRow("long name") << z5000 + "=1" << false << true;
        // The cut value has a sibling after it and sits one level down, so the report must reach
        // the caller from inside a nested node.
        QTest::newRow("inside a node") << "r={ b=1 a=" + z5000 + " c=2 }" << false << true;
        QTest::newRow("gzip member") << "a=" + z5000 << true << true;
        QTest::newRow("gzip, short") << "a=" + z4096 << true << false;
    }

    void load_reports_cut_value()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, gzip);
        QFETCH(bool, cut);
        const QString file = path(gzip ? "long.gz" : "long.txt");
        if (gzip) {
            bool ok = false;
            TestSupport::runPython("import gzip, sys\n"
                                   "open(sys.argv[1], 'wb').write(gzip.compress(sys.stdin.buffer.read()))\n",
                                   text, &ok, {file});
            QVERIFY(ok);
        } else {
            write_all(file, text);
        }
        tree_node* back = nullptr;
        QString error;
        // Starts as the opposite of the expected answer, so the test fails if the loader leaves
        // the flag unset in either case. The load itself returns 0 even when a text was cut.
        bool wasCut = !cut;
        QCOMPARE(tree_load_file(file, &back, error, &wasCut), 0);
        QVERIFY(back);
        QCOMPARE(wasCut, cut);
        tree_free(back);
    }

    void too_deep_tree_keeps_old_file()
    {
        // A "%1" in the file's name stays in the text as it is.
        QString file = path("deep%1.gz");
        write_all(file, "a=1");
        tree_node* t = tree_node_new("n", nullptr);
        tree_node* p = t;
        // Adds TREE_MAX_DEPTH + 1 levels below the root, because the loop includes its upper
        // bound. Only the innermost node gets a value; the others are pure containers.
        for (int i = 0; i <= TREE_MAX_DEPTH; ++i)
            p = tree_node_new_child(p, "n", i == TREE_MAX_DEPTH ? "leaf" : nullptr);
        QString error;
        QCOMPARE(tree_save_file(t, file, error), hek_err::TREE_TOO_DEEP);
        // The two-argument arg() fills both markers in one pass. Chained calls would look again at
        // the inserted file name and put the number in place of its "%1".
        QCOMPARE(error, QString::fromUtf8("Файл %1 не записан: вложенность узлов превышает %2 "
                                          "уровней")
                            .arg(file, QString::number(TREE_MAX_DEPTH)));
        QCOMPARE(read_all(file), QByteArray("a=1"));
        // The trailing * in the pattern also catches a temporary file named after the target with
        // a suffix, so the list proves the refused save left none.
        QCOMPARE(QDir(m_dir.path()).entryList(QStringList{"deep*.gz*"}, QDir::Files),
                 QStringList{"deep%1.gz"});
        tree_free(t);
    }

    // The Russian source texts are the translation keys. The open error is provoked for real; the
    // read and write texts are looked up directly, which checks their catalogue entries without
    // having to cause such failures.
    void english_texts()
    {
        QTranslator tr;
        QVERIFY(tr.load(":/tr/hek_en.qm"));
        QCoreApplication::installTranslator(&tr);
        QString error;
        tree_node* tree = nullptr;
        QString missing = path("missing.gz");
        tree_load_file(missing, &tree, error);
        QCOMPARE(error, QStringLiteral("Error opening file ") + missing);
        QCOMPARE(QCoreApplication::translate(TREE_FILE_TR_CONTEXT, "Ошибка при записи в файл %1"),
                 QStringLiteral("Error writing to file %1"));
        QCOMPARE(QCoreApplication::translate(TREE_FILE_TR_CONTEXT, "Ошибка при чтении файла %1"),
                 QStringLiteral("Error reading file %1"));
        // Later tests get the source texts again, and tr is a local that must not stay installed
        // past this slot.
        QCoreApplication::removeTranslator(&tr);
    }

    void gzip_buffers()
    {
        tree_node* tree = sample_tree();
        size_t len = 0;
        uint8_t* member = tree_to_gzip(tree, 0, &len);
        // A gzip header takes at least 10 bytes and the trailer 8, so anything above 18 means
        // there is compressed data between them.
        QVERIFY(member && len > 18);
        tree_node* back = nullptr;
        QCOMPARE(tree_from_gzip(member, len, &back), 0);
        QCOMPARE(dump(back), kSampleDump);
        tree_free(back);
        // The buffer function names the cause, NO_UNPACK for a cut member, where tree_load_file
        // answers UNKNOWN_FILE_FORMAT for the same damage.
        QCOMPARE(tree_from_gzip(member, len - 1, &back), hek_err::NO_UNPACK);
        QCOMPARE(tree_from_gzip(nullptr, len, &back), hek_err::BAD_ARGUMENT);
        std::free(member);
        // Unpacks without error but contains no node, which gives a different code from a broken
        // member.
        QByteArray blank = packed("   ");
        QCOMPARE(tree_from_gzip(blank.constData(), size_t(blank.size()), &back),
                 hek_err::BSTREAM_END_OF_DATA);
        // back still held the address freed above when the refused calls began, so null here shows
        // that they reset it.
        QVERIFY(!back);
        QVERIFY(!tree_to_gzip(nullptr, 0, &len));
        QCOMPARE(len, size_t(0));
        tree_free(tree);
    }

    // The which column picks the constructor call in qt_values, as the calls differ in type and
    // cannot be put in a column. A new row needs a matching case there, or n stays null and the
    // test fails.
    void qt_values_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("255 hex") << 0 << QByteArray("0xff");
        QTest::newRow("255 dec") << 1 << QByteArray("255");
        QTest::newRow("0 hex") << 2 << QByteArray("0x0");
        QTest::newRow("5 bin") << 3 << QByteArray("101");
        QTest::newRow("int -5") << 4 << QByteArray("-5");
        QTest::newRow("qstring blanks") << 5 << QByteArray();
        // Only the ends are trimmed; the two blanks between the words stay.
        QTest::newRow("qstring trimmed") << 6 << QByteArray("Привет  мир");
    }

    void qt_values()
    {
        QFETCH(int, which);
        QFETCH(QByteArray, value);
        tree_node* n = nullptr;
        switch (which) {
        case 0: n = tree_node_new_number(255, "n", 16); break;
        case 1: n = tree_node_new_number(255, "n", 10); break;
        case 2: n = tree_node_new_number(0, "n", 16); break;
        case 3: n = tree_node_new_number(5, "n", 2); break;
        case 4: n = tree_node_new_int(-5, "n"); break;
        case 5: n = tree_node_new_qstring(QStringLiteral(" \t  "), "n"); break;
        case 6: n = tree_node_new_qstring(QStringLiteral("  Привет  мир \n"), "n"); break;
        }
        QVERIFY(n);
        QCOMPARE(QByteArray(tree_node_value(n)), value);
        // An empty value is stored as a null pointer, not as an empty string. Code that reads the
        // field directly must expect that.
        QCOMPARE(n->value == nullptr, value.isEmpty());
        QCOMPARE(tree_node_qstring(n), QString::fromUtf8(value));
        tree_free(n);
        QVERIFY(!tree_node_new_int(1, ""));
    }

    // Goes through both directions between a string map and child nodes. Entries that cannot
    // become a node are dropped without an error: blank names, names with inner white space, and
    // values of 4096 characters, while 4095 still fit.
    void string_maps()
    {
        QMap<QString, QString> map;
        map.insert(QStringLiteral("  key "), QStringLiteral("  a   b  "));
        // Simplified, these still hold a blank: no node can be named so.
        map.insert(QStringLiteral("  key  one "), QStringLiteral("x"));
        map.insert(QStringLiteral("key\vtwo"), QStringLiteral("x"));
        map.insert(QStringLiteral("empty"), QStringLiteral("   "));
        map.insert(QStringLiteral("long"), QString(4096, 'x'));
        map.insert(QStringLiteral("fits"), QString(4095, 'y'));
        map.insert(QStringLiteral("   "), QStringLiteral("no name"));

        auto names = [](const tree_node* n) {
            QByteArray out;
            for (; n; n = tree_node_next(n))
                out += QByteArray(tree_node_name(n)) + "=" +
                       QByteArray(tree_node_value(n)).left(3) + "|";
            return out;
        };
        tree_node* plain = tree_nodes_from_string_map(map, false, false);
        // Names are trimmed even with both flags off, while values stay raw, so the value of three
        // blanks is kept. With the first flag on, it becomes empty and its entry disappears, as
        // the next check shows.
        QCOMPARE(names(plain), QByteArray("key=  a|empty=   |fits=yyy|"));  // raw key order
        tree_node* trimmed = tree_nodes_from_string_map(map, true, false);
        QCOMPARE(names(trimmed), QByteArray("key=a  |fits=yyy|"));
        tree_node* simple = tree_nodes_from_string_map(map, false, true);
        // The second flag also collapses inner white space: "  a   b  " becomes "a b", where
        // trimming alone leaves "a   b".
        QCOMPARE(QByteArray(tree_node_value(simple)), QByteArray("a b"));
        tree_free(plain);
        tree_free(trimmed);
        tree_free(simple);

        tree_node* node = tree_node_new_string_map("map", map, true, true);
        QVERIFY(node);
        QCOMPARE(tree_node_name(node), "map");
        QMap<QString, QString> back;
        // Reading a map replaces the old content, so this entry must be gone afterwards.
        back.insert("stale", "x");
        tree_node_read_string_map(node, back);
        QCOMPARE(back.keys(), QStringList({"fits", "key"}));
        QCOMPARE(back.value("key"), QStringLiteral("a b"));
        tree_free(node);
        QVERIFY(!tree_node_new_string_map("map", {}, true, true));
        QVERIFY(!tree_node_new_string_map("", map, true, true));

        tree_node* parsed = nullptr;
        // Eight children: valid escapes, two malformed ones (%zz and a lone %), and one name given
        // twice. Malformed escapes are kept literally, and for dup the later value wins.
        QCOMPARE(tree_parse_text("m={a%20b=1 %D0%96=2 %zz=3 %=4 dup=5 dup=6 %20c=7 d%2E=8}",
                                 &parsed),
                 0);
        QMap<QString, QString> decoded;
        // A name that would not be saved again is left out, and counted.
        QCOMPARE(tree_node_read_encoded_map(decoded, parsed), 2);
        QVERIFY(!decoded.contains("a b"));
        QVERIFY(!decoded.contains("d."));
        QCOMPARE(decoded.value("%"), QStringLiteral("4"));
        QCOMPARE(decoded.value(" c"), QStringLiteral("7"));
        QCOMPARE(decoded.value(QStringLiteral("Ж")), QStringLiteral("2"));
        QCOMPARE(decoded.value("%zz"), QStringLiteral("3"));
        QCOMPARE(decoded.value("dup"), QStringLiteral("6"));
        QMap<QString, tree_node*> index;
        tree_node_index_children(parsed, index);
        // Eight children with one repeated name make seven entries, dup pointing at the later
        // node. The index points into parsed and must not be used after that tree is freed.
        QCOMPARE(index.size(), 7);
        QCOMPARE(QByteArray(tree_node_value(index.value("dup"))), QByteArray("6"));
        tree_free(parsed);
    }

    // tree_link_node returns the new last node, to be passed into the next call, which makes
    // appending possible without walking the list. The first call needs the parent, later ones
    // just the last node; a null node leaves the last one unchanged.
    void link_node()
    {
        tree_node* parent = tree_node_new("p", "value");
        tree_node* last = tree_link_node(nullptr, parent, tree_node_new("a", "1"));
        QCOMPARE(tree_node_name(last), "a");
        QCOMPARE(QByteArray(tree_node_value(parent)), QByteArray());  // a parent now
        last = tree_link_node(last, nullptr, tree_node_new("b", "2"));
        QCOMPARE(tree_link_node(last, nullptr, nullptr), last);
        QCOMPARE(dump(parent), QByteArray("p{a=1 b=2}"));
        // With neither a last node nor a parent the node is freed (the leak check sees it).
        QVERIFY(!tree_link_node(nullptr, nullptr, tree_node_new("c", "3")));
        tree_free(parent);
    }

    void parsed_subtrees_outlive_each_other()
    {
        // Nodes of one parse share allocations; any order of freeing must be sound.
        tree_node* t = nullptr;
        QByteArray text;
        for (int i = 0; i < 300; ++i)
            text += "d" + QByteArray::number(i) + "={x=1 y='two words' z={w=" +
                    QByteArray::number(i) + "}}\n";
        QCOMPARE(tree_parse_text(text.constData(), &t), 0);
        tree_node* keep = tree_node_copy_child(nullptr, "x");
        QVERIFY(!keep);
        tree_node* second = tree_node_next(t);
        // The list is cut by hand into d0, d1 and the rest from d2 on, so that freeing one piece
        // does not follow next into another.
        t->next = nullptr;
        tree_node* third = tree_node_next(second);
        second->next = nullptr;
        // Changes names and values that came from the shared allocations, so freeing third has to
        // cope with a mix of parsed and newly set strings.
        tree_node_rename(third, "renamed");
        tree_node_put_value(third, "x", "changed value");
        tree_free(t);
        tree_free(third);
        // Read after the pieces on both sides are gone: d1 must still have its own name, values
        // and nested node.
        QCOMPARE(dump(second), QByteArray("d1{x=1 y=two words z{w=1}}"));
        tree_free(second);
    }

private:
    // Packs a text into a gzip member without going through a tree, so tests can feed the loader
    // content that no saved tree would produce. The bytes are copied before the buffer is freed.
    static QByteArray packed(const QByteArray& text)
    {
        size_t len = 0;
        uint8_t* m = gzip_compress(text.constData(), size_t(text.size()), &len);
        QByteArray out(reinterpret_cast<char*>(m), qsizetype(len));
        std::free(m);
        return out;
    }
};

// Provides a main with a QCoreApplication, so no display is needed; installing the translator in
// english_texts depends on that application object.
QTEST_GUILESS_MAIN(TestTreeFile)
#include "test_tree_file.moc"
