// The services page base over a page of a made-up kind: export and import of programme-list
// files (the files read back by Python's gzip, files built by Python read in).
#include <QtTest>

#include <QDialog>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QRecursiveMutex>
#include <QTemporaryDir>

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "gui_base/app_window.h"
#include "gui_base/msgbox.h"
#include "gui_base/txhex_dec_edit.h"
#include "output/checks/check_messages.h"
#include "output/dialogs/services_choice.h"
#include "output/dialogs/txmuxer_remapping_dlg.h"
#include "output/epg/epg_scan_entry.h"
#include "output/files/services_file.h"
#include "output/net_remap_params.h"
#include "output/remap/net_remap_dialog.h"
#include "output/remapping_settings.h"
#include "output/s_remapping_params.h"
#include "services_page_support.h"
#include "support/box_script.h"
#include "support/modal_driver.h"
#include "support/pyrun.h"
#include "support/tree_support.h"

using PageTest::FileAnswer;
using PageTest::Page;
using TestSupport::BoxScript;

namespace {

// The source text is UTF-8, and the Russian literals have to be decoded as such before they are
// compared with what the page shows.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The questions are compared letter by letter. Which of the three appears tells which case the
// page saw: nothing at all, scans alone, or scans together with an output.
const QString kEmptyQuestion = u("Ни одной программы не обнаружено.\nСохранить пустой список?");
const QString kOnlyScans = u("Список содержит только сканированные программы.\nВсё равно продолжить?");
const QString kBoth = u("Список содержит сканированные программы.\nСохранить их в файле наряду со "
                        "сформированным потоком?");
const QString kFilter = u("Списки программ (*.spr);;Все файлы (*.*)");

// The names of the root's children of a written file, read by Python's gzip; "root:" first.
QString fileNodes(const QString& path)
{
    // The first line gives the root's name, so counting starts inside the root at depth 0. A line
    // such as "scan_1={" is recorded and raises the depth to 1, its contents are skipped, and its
    // "}" brings the depth back to 0. The root's own closing brace is left out by the test for
    // '}'. An unbalanced brace inside a value would upset the count.
    bool ok = false;
    const QByteArray got = TestSupport::runPython(QStringLiteral(
        "import gzip,re,sys\n"
        "t=gzip.open(sys.argv[1]).read().decode('utf-8-sig')\n"
        "lines=t.split('\\r\\n')\n"
        "root=lines[0].split('=')[0].strip()\n"
        "depth=0; names=[]\n"
        "for l in lines[1:]:\n"
        "    s=l.strip()\n"
        "    if not s: continue\n"
        "    if depth==0 and s!='}': names.append(s.split('=')[0])\n"
        "    depth+=s.count('{')-s.count('}')\n"
        "print(root+': '+' '.join(names))\n"), {}, &ok, {path});
    // The marker text makes the caller's comparison fail with a readable reason, as a QVERIFY
    // cannot be used in a function that returns a value.
    if (!ok)
        return QStringLiteral("<python failed>");
    return QString::fromUtf8(got).trimmed();
}

// The output node of the test page: "out_services={ x=<value> }".
tree_node* outputNode(const char* value)
{
    // The caller gets a new tree. It is either handed to ServicesExport or put in page.output, and
    // a test that takes it out of the page again has to free it.
    tree_node* o = tree_node_new("out_services", nullptr);
    tree_node_new_child(o, "x", value);
    return o;
}

QByteArray outputValue(const Page& page)
{
    // The dash stands for a page without an output node, which keeps that case apart from a node
    // whose x is empty.
    return page.output ? QByteArray(tree_node_child_value(page.output, "x")) : QByteArray("-");
}

}  // namespace

// Each test builds a page of its own and sets up the answers before it calls exportServices or
// importServices, because those calls run their dialogs to the end before they return. FileAnswer
// stands in for the file dialog, and BoxScript or whenModal for the message boxes and the choice
// dialog. Exports are judged by the file on disk. Imports are judged by the page's inputs, its
// output and the calls it recorded.
class TestServicesPage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counts up on every freshPath call, giving f1.spr, f2.spr and so on, so no test finds a file
    // that an earlier export left behind. exportQuestions relies on this when it checks that no
    // file was written.
    int m_files = 0;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString freshPath() { return path(QStringLiteral("f%1.spr").arg(++m_files)); }

    // A file with scan_0 (pn 10), scan_2 (pn 12) and an output node x=file, then Python's
    // `code` over its text `text` (which sets `out`, the new file's bytes) when given.
    QString makeFile(const QString& name, const char* code = nullptr, bool scans = true,
                     bool output = true)
    {
        // The same name may be used again by several data rows, since each call saves the file
        // anew. An empty return value means that the save or the Python step failed.
        const QString file = path(name);
        ServicesExport out("tx_test_kind");
        if (scans) {
            // The programme number follows from the input: 10 + 0 gives 10 and 10 + 2 gives 12. A
            // list that lands in the wrong input can thus be recognised by its number.
            for (int input : {0, 2}) {
                svc_list* list = svc_list_new(1, 1, nullptr);
                svc_list_append(&list->services, svc_service_new(uint16_t(10 + input), nullptr));
                out.addNode(0, input, svc_list_to_tree(list));
                svc_list_free(list);
            }
        }
        if (output)
            out.appendNode(outputNode("file"));
        if (out.save(file) != 0)
            return {};
        // The file is rewritten in place. That works because the script has read the whole text
        // before it opens the same path for writing, which empties it. The text reaches the
        // snippet without its BOM, and the snippets here do not add one, so these imports also
        // cover files that lack it.
        if (code) {
            bool ok = false;
            TestSupport::runPython(QStringLiteral(
                                       "import gzip,sys\n"
                                       "text=gzip.open(sys.argv[1]).read().decode('utf-8-sig')\n"
                                       "out=None\n%1\n"
                                       "open(sys.argv[1],'wb').write(out)\n")
                                       .arg(QLatin1String(code)),
                                   {}, &ok, {file});
            if (!ok)
                return {};
        }
        return file;
    }

    // A page with input 1 (pn 5) and 4 (pn 6, 7) scanned and output x=page.
    static void fill(Page& page)
    {
        // The inputs 1 and 4 and the numbers 5 to 7 do not occur in the files of makeFile, which
        // use inputs 0 and 2 with 10 and 12. Likewise x is "page" here and "file" there, so a
        // result always shows where it came from.
        page.setScan(1, {5});
        page.setScan(4, {6, 7});
        page.output = outputNode("page");
    }

private slots:
    void initTestCase()
    {
        // Set before any test exports, as the version is written to the file's hek_version.
        QCoreApplication::setApplicationVersion(QStringLiteral("2.5.17"));
        QVERIFY(m_dir.isValid());
    }

    void keyAndTitle()
    {
        PageTest::Dev dev;
        Page page(&dev);
        QCOMPARE(QByteArray(page.key()), QByteArray("services_page"));
        QCOMPARE(page.title(), u("Список программ"));
    }

    // ---- Export ----

    void emptyExportAsks()
    {
        PageTest::Dev dev;
        Page page(&dev);
        {
            // No: no file dialog.
            BoxScript boxes({"no"});
            // A path is supplied although no dialog is expected. If the page opened one after all,
            // seen() would report it.
            FileAnswer files(freshPath());
            page.exportServices();
            QCOMPARE(boxes.texts(), QStringList{kEmptyQuestion});
            QVERIFY(!files.seen());
        }
        // The first pair of helpers went out of scope with the block above, so the second round
        // starts with a fresh script and a fresh file answer.
        const QString file = freshPath();
        BoxScript boxes({"yes"});
        FileAnswer files(file);
        page.exportServices();
        QCOMPARE(boxes.texts(), QStringList{kEmptyQuestion});
        QVERIFY(files.seen());
        QCOMPARE(files.title, u("Сохранить список программ как"));
        QCOMPARE(files.filter, kFilter);
        // Yes to the empty question still gives a complete file: the root with its version and
        // device, and no other nodes.
        QCOMPARE(fileNodes(file), QStringLiteral("export_services: hek_version device"));
        QCOMPARE(QProcess::execute(QStringLiteral("gzip"), {QStringLiteral("-t"), file}), 0);
    }

    // Scans and output: which answer writes what.
    void exportQuestions_data()
    {
        QTest::addColumn<bool>("withOutput");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("nodes");  // empty: no file written
        // With an output present, No means "leave the scans out" and the export goes on, so only
        // Cancel stops it. With scans alone there would be nothing left to write, so there No is
        // the answer that stops.
        QTest::newRow("both, No: output only")
            << true << "no" << kBoth << "export_services: hek_version device out_services";
        QTest::newRow("both, Yes: scans and output")
            << true << "yes" << kBoth
            << "export_services: hek_version device scan_1 scan_4 out_services";
        QTest::newRow("both, Cancel") << true << "cancel" << kBoth << "";
        // The scans keep the numbers of the page's inputs, 1 and 4, in the names of their nodes.
        QTest::newRow("scans only, Yes")
            << false << "yes" << kOnlyScans << "export_services: hek_version device scan_1 scan_4";
        QTest::newRow("scans only, No") << false << "no" << kOnlyScans << "";
    }
    void exportQuestions()
    {
        QFETCH(bool, withOutput);
        QFETCH(QString, answer);
        QFETCH(QString, question);
        QFETCH(QString, nodes);
        PageTest::Dev dev;
        Page page(&dev);
        fill(page);
        // fill always sets an output. It is freed before the pointer is cleared, because after
        // that nothing in the test would refer to it.
        if (!withOutput) {
            tree_free(page.output);
            page.output = nullptr;
        }
        const QString file = freshPath();
        BoxScript boxes({answer});
        FileAnswer files(file);
        page.exportServices();
        QCOMPARE(boxes.texts(), QStringList{question});
        // The question comes before the file dialog, so a refused export must neither open the
        // dialog nor leave a file.
        QCOMPARE(files.seen(), !nodes.isEmpty());
        QCOMPARE(QFile::exists(file), !nodes.isEmpty());
        if (!nodes.isEmpty())
            QCOMPARE(fileNodes(file), nodes);
    }

    void exportWithoutScansAsksNothing()
    {
        PageTest::Dev dev;
        Page page(&dev);
        page.output = outputNode("page");
        const QString file = freshPath();
        // No answers are scripted: an output without scans leaves nothing to ask about.
        BoxScript boxes;
        FileAnswer files(file);
        page.exportServices();
        QVERIFY(boxes.texts().isEmpty());
        QCOMPARE(fileNodes(file), QStringLiteral("export_services: hek_version device out_services"));
        // What was written reads back as the page had it.
        ServicesImport in;
        // The Python check above sees only the names of the nodes. Loading the file with the
        // reader also proves the device and the value inside the output node.
        QCOMPARE(in.load(file), 0);
        QCOMPARE(in.device(), QStringLiteral("tx_test_kind"));
        QCOMPARE(QByteArray(tree_node_child_value(in.outputNode(), "x")), QByteArray("page"));
    }

    void exportFailureShown()
    {
        PageTest::Dev dev;
        Page page(&dev);
        page.output = outputNode("page");
        // The folder does not exist, so the file cannot be created. The markup in the name checks
        // that the path appears in the box as it is.
        const QString file = path(QStringLiteral("no such folder/<b>x</b>.spr"));
        BoxScript boxes;
        FileAnswer files(file);
        page.exportServices();
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts().first().contains(file), qPrintable(boxes.texts().first()));
    }

    // A value longer than 4096 bytes is cut: on saving and on loading the user is told once.
    void longValueCutReportedOnce()
    {
        PageTest::Dev dev;
        Page page(&dev);
        // 5000 bytes are over the limit of 4096. Two such values, x and y, are put in the tree,
        // since with a single one "told once" would prove nothing.
        const QByteArray longValue(5000, 'v');
        page.output = outputNode(longValue.constData());
        tree_node_new_child(page.output, "y", longValue.constData());
        const QString saved = freshPath();
        {
            // The save has its own block so that its box script is finished before the load below
            // sets up another.
            BoxScript boxes;
            FileAnswer files(saved);
            page.exportServices();
            QCOMPARE(boxes.texts(),
                     QStringList{u("Файл %1 записан, но значение длиннее 4096 байт было обрезано")
                                     .arg(saved)});
        }
        // Python builds the long values, because a file saved by the program would have had them
        // cut already. The replacement turns the line x=file into two lines, x with 5000 times v
        // and y with 5000 times w. The file has no scans, so no choice dialog comes between.
        const QString file = makeFile(
            QStringLiteral("long.spr"),
            "out=gzip.compress(text.replace('x=file','x='+'v'*5000+'\\r\\n y='+'w'*5000)"
            ".encode())",
            false, true);
        QVERIFY(!file.isEmpty());
        BoxScript boxes;
        FileAnswer files(file);
        page.importServices();
        QCOMPARE(boxes.texts(),
                 QStringList{u("Файл %1 прочитан, но значение длиннее 4096 байт было обрезано")
                                 .arg(file)});
        // The import is not given up because of the cut: the first 4096 bytes arrive in the page.
        QCOMPARE(outputValue(page), QByteArray(4096, 'v'));
    }

    // ---- Import ----

    void importChoiceCancelledChangesNothing()
    {
        PageTest::Dev dev;
        Page page(&dev);
        fill(page);
        const QString file = makeFile(u("<img src=x>.spr"));
        QVERIFY(!file.isEmpty());
        QString question;
        // The callback has to be in place before importServices is called, since it runs while the
        // choice dialog is open. The flag behind `watch` is checked afterwards, because a dialog
        // that never appeared would otherwise go unnoticed.
        auto watch = TestSupport::whenModal<ImportServicesDialog>([&](ImportServicesDialog* d) {
            question = d->findChild<QLabel*>(QStringLiteral("question"))->text();
            d->reject();
        });
        FileAnswer files(file);
        page.importServices();
        QVERIFY(*watch);
        QCOMPARE(files.title, u("Открыть список программ"));
        QCOMPARE(files.filter, kFilter);
        // The name is shown as written, not as markup.
        QVERIFY2(question.contains(QStringLiteral("&lt;img src=x&gt;.spr")), qPrintable(question));
        // Both records must be empty: the page may not even set an input to the value it already
        // has.
        QVERIFY(page.setCalls.isEmpty());
        QVERIFY(page.loads.isEmpty());
        QCOMPARE(page.inputs(), (QMap<int, QString>{{1, "5"}, {4, "6,7"}}));
        QCOMPARE(outputValue(page), QByteArray("page"));
    }

    void importChoiceTaken_data()
    {
        QTest::addColumn<bool>("scans");
        QTest::addColumn<bool>("output");
        QTest::addColumn<QString>("inputs");  // input=pns ...
        QTest::addColumn<QByteArray>("out");
        // Only what is ticked is taken over. Scans from the file replace those of the page
        // completely, so inputs 1 and 4 disappear. With only the output ticked they stay, and x
        // alone changes from "page" to "file".
        QTest::newRow("both") << true << true << "0=10 2=12" << QByteArray("file");
        QTest::newRow("scans") << true << false << "0=10 2=12" << QByteArray("page");
        QTest::newRow("output") << false << true << "1=5 4=6,7" << QByteArray("file");
    }
    void importChoiceTaken()
    {
        QFETCH(bool, scans);
        QFETCH(bool, output);
        QFETCH(QString, inputs);
        QFETCH(QByteArray, out);
        PageTest::Dev dev;
        Page page(&dev);
        fill(page);
        const QString file = makeFile(QStringLiteral("both.spr"));
        auto watch = TestSupport::whenModal<ImportServicesDialog>([&](ImportServicesDialog* d) {
            // The boxes are told apart by their order in the dialog: the first stands for the
            // scans, the second for the output. Adding or moving a check box there changes what
            // this test ticks. Both are set outright, so their initial state does not matter.
            const QList<QCheckBox*> boxes = d->findChildren<QCheckBox*>();
            boxes[0]->setChecked(scans);
            boxes[1]->setChecked(output);
            d->accept();
        });
        FileAnswer files(file);
        page.importServices();
        QVERIFY(*watch);
        QStringList got;
        // The map is kept in a variable so that both iterators of the loop belong to the same
        // object. QMap runs through its keys in ascending order, which makes the joined text
        // predictable.
        const QMap<int, QString> in = page.inputs();
        for (auto it = in.constBegin(); it != in.constEnd(); ++it)
            got << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
        QCOMPARE(got.join(' '), inputs);
        QCOMPARE(outputValue(page), out);
    }

    // Scans only: every input is cleared first, then the file's inputs the page has are set.
    void scansOnlyImport_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("inputs");
        QTest::addColumn<QList<int>>("calls");
        // The recorded calls show the order of work: inputs 0 to 9 are each set once to clear
        // them, then 0 and 2 are set again with the lists from the file.
        QTest::newRow("clears the rest") << QByteArray() << "0=10 2=12"
                                         << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 2};
        // This name is turned down by the reader, which takes digits only, so the page never
        // learns of an input -1.
        QTest::newRow("scan_-1 ignored")
            << QByteArray("out=gzip.compress(text.replace('scan_0=','scan_-1=').encode())")
            << "2=12" << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2};
        // Here the reader does give out a list for input 99, and it is the page that has to drop
        // it.
        QTest::newRow("scan_99 ignored")
            << QByteArray("out=gzip.compress(text.replace('scan_0=','scan_99=').encode())")
            << "2=12" << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2};
        // 10 is the first number past the page's last input and 9 in the next row is the last
        // valid one, so the two rows together pin down the limit.
        QTest::newRow("scan_10 ignored")
            << QByteArray("out=gzip.compress(text.replace('scan_0=','scan_10=').encode())")
            << "2=12" << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2};
        QTest::newRow("scan_9 taken")
            << QByteArray("out=gzip.compress(text.replace('scan_0=','scan_9=').encode())")
            << "2=12 9=10" << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 9};
    }
    void scansOnlyImport()
    {
        QFETCH(QByteArray, code);
        QFETCH(QString, inputs);
        QFETCH(QList<int>, calls);
        PageTest::Dev dev;
        Page page(&dev);
        fill(page);
        // A row without code must pass nullptr and not an empty snippet. An empty one would still
        // run Python, where `out` stays None, and the file could not be written.
        const QString file = makeFile(QStringLiteral("scans.spr"),
                                      code.isEmpty() ? nullptr : code.constData(), true, false);
        QVERIFY(!file.isEmpty());
        BoxScript boxes;
        FileAnswer files(file);
        page.importServices();
        // The page had scans of its own in inputs 1 and 4, yet replacing them asks nothing.
        QVERIFY(boxes.texts().isEmpty());
        QStringList got;
        const QMap<int, QString> in = page.inputs();
        for (auto it = in.constBegin(); it != in.constEnd(); ++it)
            got << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
        QCOMPARE(got.join(' '), inputs);
        QCOMPARE(page.setCalls, calls);
        QCOMPARE(outputValue(page), QByteArray("page"));
    }

    // Output only: a changed page asks before its output is replaced.
    void outputOnlyImport_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QByteArray>("out");
        // An empty answer means that no box is expected at all.
        QTest::newRow("unchanged") << false << "" << QStringList() << QByteArray("file");
        QTest::newRow("changed, Yes") << true << "yes" << QStringList{discardChangesQuestion()}
                                      << QByteArray("file");
        QTest::newRow("changed, No") << true << "no" << QStringList{discardChangesQuestion()}
                                     << QByteArray("page");
    }
    void outputOnlyImport()
    {
        QFETCH(bool, changed);
        QFETCH(QString, answer);
        QFETCH(QStringList, texts);
        QFETCH(QByteArray, out);
        PageTest::Dev dev;
        Page page(&dev);
        fill(page);
        page.setChanged(changed);
        const QString file = makeFile(QStringLiteral("out.spr"), nullptr, false, true);
        // An empty answer becomes an empty script. A list holding one empty string would be a
        // scripted answer instead.
        BoxScript boxes(answer.isEmpty() ? QStringList() : QStringList{answer});
        FileAnswer files(file);
        page.importServices();
        QCOMPARE(boxes.texts(), texts);
        QCOMPARE(outputValue(page), out);
        // An import without scans must not run the clearing pass over the inputs, whatever was
        // answered.
        QVERIFY(page.setCalls.isEmpty());
    }

    // Files the page refuses: a box with the text, the page as it was.
    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("code");  // Python over a full file
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");  // %1: the path
        // The snippet packs the text again without changing it. What makes the list empty is that
        // makeFile adds neither scans nor output for this row, although root, version and device
        // are in order.
        QTest::newRow("empty list") << QByteArray("out=gzip.compress(text.encode())")
                                    << u("<img src=x>.spr") << u("Файл %1 пуст");
        QTest::newRow("settings file")
            << QByteArray("out=gzip.compress(b'\\xef\\xbb\\xbfhek_config={\\r\\n hek_version=1\\r\\n}\\r\\n')")
            << u("<img src=x>.spr") << u("Файл %1 не является списком программ.");
        // Only the size of the unpacked text speaks against this file, as its root has the right
        // name. Inside the program the refusal must reach the user as an ordinary error box.
        QTest::newRow("gzip bomb")
            << QByteArray("out=gzip.compress(b'export_services={ '+b' '*(64*1024*1024)+b'}')")
            << u("bomb.spr") << deviceErrorText(hek_err::UNKNOWN_FILE_FORMAT);
        QTest::newRow("damaged member")
            << QByteArray("g=bytearray(gzip.compress(text.encode()))\ng[len(g)//2]^=0xFF\nout=bytes(g)")
            << u("damaged.spr") << deviceErrorText(hek_err::UNKNOWN_FILE_FORMAT);
        // The file loader refuses a file without a node before the reader sees it.
        QTest::newRow("no node at all") << QByteArray("out=gzip.compress(b'# nothing\\r\\n')")
                                        << u("nothing.spr")
                                        << deviceErrorText(hek_err::UNKNOWN_FILE_FORMAT);
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, code);
        QFETCH(QString, name);
        QFETCH(QString, text);
        PageTest::Dev dev;
        Page page(&dev);
        fill(page);
        // The expected text also decides how the file is built. Just the "empty" row gets a file
        // without nodes; the others start from a full one, which their snippets then replace or
        // damage.
        const bool empty = text == u("Файл %1 пуст");
        const QString file = makeFile(name, code.constData(), !empty, !empty);
        QVERIFY(!file.isEmpty());
        QStringList texts;
        QList<Qt::TextFormat> formats;
        // The box is watched directly because its text format is needed as well as its text.
        // Clicking the button closes it, and without that importServices would not return.
        auto watch = TestSupport::whenModal<MsgBox>([&](MsgBox* box) {
            auto* label = box->findChild<QLabel*>(QStringLiteral("msgbox_text"));
            texts << label->text();
            formats << label->textFormat();
            box->findChild<QPushButton*>(QStringLiteral("msgbox_yes"))->click();
        });
        FileAnswer files(file);
        page.importServices();
        // Exactly one box: a refusal must not be followed by a second message.
        QCOMPARE(texts.size(), 1);
        // Paths are shown as written, never as markup.
        QCOMPARE(formats.first(), Qt::PlainText);
        const QString shown = texts.first();
        // Texts with a %1 are compared in full after the path is filled in. The device's text for
        // an unknown format is only searched for, together with the path, as the message may say
        // more.
        if (text.contains(QStringLiteral("%1")))
            QCOMPARE(shown, text.arg(file));
        else if (text == deviceErrorText(hek_err::UNKNOWN_FILE_FORMAT))
            QVERIFY2(shown.contains(text) && shown.contains(file), qPrintable(shown));
        else
            QCOMPARE(shown, text);
        QVERIFY(page.setCalls.isEmpty());
        QVERIFY(page.loads.isEmpty());
        QCOMPARE(page.inputs(), (QMap<int, QString>{{1, "5"}, {4, "6,7"}}));
        QCOMPARE(outputValue(page), QByteArray("page"));
    }

    // A second import reads only the second file.
    void secondImportDropsTheFirst()
    {
        PageTest::Dev dev;
        Page page(&dev);
        const QString first = makeFile(QStringLiteral("first.spr"), nullptr, true, false);
        // The inputs are moved to 7 and 8, so they share nothing with the 0 and 2 of the first
        // file. A list left over from the first import would show up as an extra key.
        const QString second = makeFile(
            QStringLiteral("second.spr"),
            "out=gzip.compress(text.replace('scan_0=','scan_7=').replace('scan_2=','scan_8=').encode())",
            true, false);
        {
            FileAnswer files(first);
            page.importServices();
        }
        QCOMPARE(page.inputs().keys(), (QList<int>{0, 2}));
        FileAnswer files(second);
        page.importServices();
        QCOMPARE(page.inputs(), (QMap<int, QString>{{7, "10"}, {8, "12"}}));
    }

    void importCancelledAtTheFileDialog()
    {
        PageTest::Dev dev;
        Page page(&dev);
        fill(page);
        BoxScript boxes;
        // The braces matter: with round brackets this line would declare a function. The empty
        // path plays the part of a cancelled dialog.
        FileAnswer files{QString()};
        page.importServices();
        QVERIFY(files.seen());
        QVERIFY(boxes.texts().isEmpty());
        QVERIFY(page.setCalls.isEmpty());
    }
};

// The page and its dialogs are widgets, so this test needs the full QApplication that QTEST_MAIN
// creates.
QTEST_MAIN(TestServicesPage)
#include "test_services_page.moc"
