// Programme-list files: what is written (read by Python's gzip), and what the reader takes from
// files built outside the program.
#include <QtTest>

#include <QTemporaryDir>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/service/svc_tree.h"
#include "core/tree_text.h"
#include "output/files/services_file.h"
#include "support/pyrun.h"
#include "support/svc_fixtures.h"
#include "support/tree_support.h"

using TestSupport::runPython;
using TestSupport::treeLine;

namespace {

// A scanned list with one programme numbered `pn`.
tree_node* scanNode(uint16_t pn)
{
    // The list exists only to build the tree. It is freed before the return, so the node handed
    // back must not lean on it.
    svc_list* list = svc_list_new(1, 1, nullptr);
    svc_list_append(&list->services,
                    SvcFixtures::service(pn, 0x100, 0x101, {SvcFixtures::stream(2, 0x101)}));
    tree_node* n = svc_list_to_tree(list);
    svc_list_free(list);
    return n;
}

// Gives the pn of the first service only, enough here because the lists in these tests hold a
// single one.
uint16_t firstProgramme(const svc_list* list)
{
    // A missing or empty list gives 0, which differs from the 10 and 12 the tests use, so it shows
    // up as a failed comparison and not as a crash.
    if (!list || !list->services)
        return 0;
    return static_cast<const svc_service*>(list->services->data)->pn;
}

// Python rewrites a gzip'd tree file: `code` gets `text` (the decoded tree text) and sets `out`
// (bytes written as the new file).
void pyRewrite(const QString& from, const QString& to, const char* code)
{
    // Decoding with utf-8-sig drops the BOM, so a snippet that wants one in the new file has to
    // put it back. The snippet replaces %1 and must set `out`: if it stays None the write raises
    // an error and `ok` comes back false.
    const QString script = QStringLiteral(
        "import gzip,sys\n"
        "text=gzip.open(sys.argv[1]).read().decode('utf-8-sig')\n"
        "out=None\n%1\n"
        "open(sys.argv[2],'wb').write(out)\n").arg(QLatin1String(code));
    bool ok = false;
    runPython(script, {}, &ok, {from, to});
    // A failed QVERIFY returns from this helper only. It marks the test as failed, but the calling
    // test goes on with its next line.
    QVERIFY(ok);
}

}  // namespace

// All tests share the file that initTestCase writes through ServicesExport. It is only read
// afterwards, and variants go to other names in the same temporary directory, so the tests do not
// depend on their order. Each test makes its own ServicesImport, because a load changes what the
// reader holds.
class TestServicesFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_full;  // scan_0 (pn 10), scan_2 (pn 12), out_services

    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        // The version has to be set before the save, as it ends up in hek_version: 2.5.17 becomes
        // 0x00020511, one byte for each part (17 is 0x11). writtenFile expects exactly this
        // number.
        QCoreApplication::setApplicationVersion(QStringLiteral("2.5.17"));
        QVERIFY(m_dir.isValid());
        m_full = path("full.spr");
        ServicesExport out("tx_streamer");
        // The second argument becomes the number in the node's name, so 0 and 2 give scan_0 and
        // scan_2. The gap at 1 shows that numbers are kept and not counted up.
        out.addNode(0, 0, scanNode(10));
        out.addNode(0, 2, scanNode(12));
        tree_node* o = tree_node_new("out_services", nullptr);
        tree_node_new_child(o, "x", "1");
        out.appendNode(o);
        QCOMPARE(out.save(m_full), 0);
    }

    // One gzip member with BOM and CR LF; root, version, device, then the nodes as handed over.
    void writtenFile()
    {
        bool ok = false;
        // The value 31 makes zlib expect a gzip wrapper and stop after the first member, leaving
        // further bytes in unused_data. Python's gzip module would read several members as one
        // without a word. The name filter drops the fields inside the nodes, so the printed line
        // shows only the order of the six names of interest.
        const QByteArray got = runPython(QStringLiteral(
            "import gzip,sys,zlib\n"
            "raw=open(sys.argv[1],'rb').read()\n"
            "d=zlib.decompressobj(31); data=d.decompress(raw)\n"
            "assert d.eof and d.unused_data==b'', 'one member'\n"
            "assert data.startswith(b'\\xef\\xbb\\xbf')\n"
            "t=data[3:].decode()\n"
            "assert '\\n' not in t.replace('\\r\\n','')\n"
            "import re\n"
            "names=re.findall(r'^\\s*([A-Za-z_0-9]+)=',t,re.M)\n"
            "print(' '.join(n for n in names if n in ('export_services','hek_version','device','scan_0','scan_2','out_services')))\n"
            "print(re.search(r'hek_version=(\\S+)',t).group(1), re.search(r'device=(\\S+)',t).group(1))\n"),
            {}, &ok, {m_full});
        QVERIFY(ok);
        QCOMPARE(got, QByteArray("export_services hek_version device scan_0 scan_2 out_services\n"
                                 "0x00020511 tx_streamer\n"));
        // A second opinion from the gzip tool, which must be on the path: QProcess::execute gives
        // a negative number when it cannot start the program, and the comparison with 0 fails.
        QCOMPARE(QProcess::execute(QStringLiteral("gzip"), {QStringLiteral("-t"), m_full}), 0);
    }

    void readBack()
    {
        ServicesImport in;
        QString error;
        QCOMPARE(in.load(m_full, &error), 0);
        QCOMPARE(in.device(), QStringLiteral("tx_streamer"));
        QCOMPARE(in.inputLists().keys(), (QList<int32_t>{0, 2}));
        QCOMPARE(firstProgramme(in.inputLists().value(0)), uint16_t(10));
        QCOMPARE(firstProgramme(in.inputLists().value(2)), uint16_t(12));
        QVERIFY(in.outputNode());
        QCOMPARE(treeLine(tree_node_child(in.outputNode())), QByteArray("x=1"));
    }

    // Scan node names as Python writes them: which input each one lands in.
    void scanNames_data()
    {
        QTest::addColumn<QByteArray>("rename");  // Python: new text from `text`
        QTest::addColumn<QList<int32_t>>("inputs");
        QTest::addColumn<QList<int>>("programmes");
        // The renamed node held pn 10. A row that expects only input 2 with pn 12 therefore says
        // that the odd name was passed over and that reading went on to the next node.
        QTest::newRow("scan_3_x") << QByteArray("text=text.replace('scan_0=','scan_3_x=')")
                                  << QList<int32_t>{2} << QList<int>{12};
        QTest::newRow("scan_") << QByteArray("text=text.replace('scan_0=','scan_=')")
                               << QList<int32_t>{2} << QList<int>{12};
        QTest::newRow("scan_abc") << QByteArray("text=text.replace('scan_0=','scan_abc=')")
                                  << QList<int32_t>{2} << QList<int>{12};
        QTest::newRow("Scan_3") << QByteArray("text=text.replace('scan_0=','Scan_3=')")
                                << QList<int32_t>{2} << QList<int>{12};
        // The digits are read as a number, so 03 is input 3. The renamed node still stands first
        // in the file, but the keys come out ascending, hence 12 before 10.
        QTest::newRow("scan_03") << QByteArray("text=text.replace('scan_0=','scan_03=')")
                                 << QList<int32_t>{2, 3} << QList<int>{12, 10};
        // Both nodes are now called scan_2. The one with pn 10 comes earlier in the file, and its
        // list is the one kept.
        QTest::newRow("first scan_2 wins") << QByteArray("text=text.replace('scan_0=','scan_2=')")
                                           << QList<int32_t>{2} << QList<int>{10};
        // Digits only name an input, as in the multiplexer's files; the page range-checks.
        QTest::newRow("scan_-1") << QByteArray("text=text.replace('scan_0=','scan_-1=')")
                                 << QList<int32_t>{2} << QList<int>{12};
        QTest::newRow("scan_+1") << QByteArray("text=text.replace('scan_0=','scan_+1=')")
                                 << QList<int32_t>{2} << QList<int>{12};
        // The reader sets no upper limit that would stop 99.
        QTest::newRow("scan_99") << QByteArray("text=text.replace('scan_0=','scan_99=')")
                                 << QList<int32_t>{2, 99} << QList<int>{12, 10};
    }
    void scanNames()
    {
        QFETCH(QByteArray, rename);
        QFETCH(QList<int32_t>, inputs);
        QFETCH(QList<int>, programmes);
        const QString file = path("names.spr");
        // The BOM that pyRewrite stripped is added again, so the new file differs from the
        // original text only in the renamed node.
        pyRewrite(m_full, file, (rename + "\nout=gzip.compress(('\\ufeff'+text).encode())").constData());
        ServicesImport in;
        QCOMPARE(in.load(file), 0);
        QCOMPARE(in.inputLists().keys(), inputs);
        QList<int> got;
        for (svc_list* l : in.inputLists())
            got << firstProgramme(l);
        QCOMPARE(got, programmes);
    }

    // Files that are not programme lists leave the reader empty, with the file's own code.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("make");  // Python: sets `out`
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");  // %1: the path
        // A sound gzip file with a well-formed tree: only the root's name is wrong, which is why
        // it gets a code of its own.
        QTest::newRow("settings file")
            << QByteArray("out=gzip.compress(b'\\xef\\xbb\\xbfhek_config={\\r\\n hek_version=1\\r\\n}\\r\\n')")
            << int(hek_err::BAD_DATA_FORMAT) << QStringLiteral("Файл %1 не является списком программ.");
        // The root's name is right and the blanks pack into a small file, so only the 64 MiB of
        // unpacked text can be the reason for the refusal.
        QTest::newRow("gzip bomb")
            << QByteArray("out=gzip.compress(b'export_services={ '+b' '*(64*1024*1024)+b'}')")
            << int(hek_err::UNKNOWN_FILE_FORMAT) << deviceErrorText(hek_err::UNKNOWN_FILE_FORMAT);
        // Inverts the middle byte of the packed data, which unpacking or the checksum at the end
        // of the member has to notice.
        QTest::newRow("damaged member")
            << QByteArray("g=bytearray(gzip.compress(text.encode()))\ng[len(g)//2]^=0xFF\nout=bytes(g)")
            << int(hek_err::UNKNOWN_FILE_FORMAT) << deviceErrorText(hek_err::UNKNOWN_FILE_FORMAT);
    }
    void refused()
    {
        QFETCH(QByteArray, make);
        QFETCH(int, code);
        QFETCH(QString, text);
        const QString file = path("<img src=x>.spr");
        pyRewrite(m_full, file, make.constData());
        ServicesImport in;
        // A good load comes first, so that the empty reader at the end is the work of the refused
        // load and not just its starting state.
        QCOMPARE(in.load(m_full), 0);
        QString error;
        QCOMPARE(in.load(file, &error), code);
        // For this code the message may hold more than the device text and the path, so both are
        // only searched for. The other message is compared whole.
        if (code == hek_err::UNKNOWN_FILE_FORMAT)
            QVERIFY2(error.contains(text) && error.contains(file), qPrintable(error));
        else
            QCOMPARE(error, text.arg(file));
        // What the first load held is gone.
        QVERIFY(in.inputLists().isEmpty());
        QVERIFY(!in.outputNode());
        QVERIFY(in.device().isEmpty());
    }

    // A second file replaces the first one's lists and output node.
    void secondLoad()
    {
        const QString bare = path("bare.spr");
        // No nodes are added, so the file has a device but neither scans nor output.
        ServicesExport out("kind2");
        QCOMPARE(out.save(bare), 0);
        ServicesImport in;
        QCOMPARE(in.load(m_full), 0);
        QCOMPARE(in.load(bare), 0);
        QVERIFY(in.inputLists().isEmpty());
        QVERIFY(!in.outputNode());
        QCOMPARE(in.device(), QStringLiteral("kind2"));
        // Loaded once more because clearLists needs something to drop. It takes the lists away and
        // leaves the output node.
        QCOMPARE(in.load(m_full), 0);
        in.clearLists();
        QVERIFY(in.inputLists().isEmpty());
        QVERIFY(in.outputNode());
    }

    void missingFile()
    {
        ServicesImport in;
        QString error;
        QCOMPARE(in.load(path("none.spr"), &error), int(hek_err::OPEN_FAILED));
        QVERIFY(!error.isEmpty());
    }

    void filter()
    {
        QCOMPARE(servicesFileFilter(), QStringLiteral("Списки программ (*.spr);;Все файлы (*.*)"));
    }
};

// No widgets are used, so a QCoreApplication is enough. The macro supplies main(), and the moc
// file is included because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestServicesFile)
#include "test_services_file.moc"
