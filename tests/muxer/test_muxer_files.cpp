// The multiplexer's programme-list files "*.mpr": what the export asks and writes (read back by
// Python's gzip and gzip -t), what the import accepts, refuses and asks for files that Python
// builds (plain text, odd scan names, a settings file, a gzip bomb, a damaged member), and what
// the services page does with an import.

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

#include "analysis/source/txdvb_tree.h"
#include "core/clist.h"
#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "core/tree_text.h"
#include "device/model/device_factory.h"
#include "device/widgets/device_page.h"
#include "dvb/text/dvb_text.h"
#include "gui_base/msgbox.h"
#include "muxer/device/tmuxer_lists.h"
#include "muxer/pages/tmuxer_programme_file_questions.h"
#include "muxer/pages/tmuxer_services_page.h"
#include "muxer/tmuxer.h"
#include "muxer/tree/txmuxer_items.h"
#include "muxer/tree/txmuxer_tree.h"
#include "muxer/tree/txmuxer_tree_impl.h"
#include "output/dialogs/services_choice.h"
#include "support/box_script.h"
#include "support/file_answer.h"
#include "support/modal_driver.h"
#include "support/pyrun.h"
#include "support/svc_fixtures.h"

namespace {

namespace fx = SvcFixtures;
using ListPtr = std::unique_ptr<svc_list, fx::ListDeleter>;
using TestSupport::BoxScript;
using TestSupport::FileAnswer;

// Decodes a literal as UTF-8, so the Cyrillic texts compare equal to what the boxes show. Used
// wherever a label, title or message is checked.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The three questions are compared whole with the box text, line breaks included, so rewording one
// in the export needs the same change here.
const char* const kEmptyQuestion = "Ни одной программы не обнаружено.\nСохранить пустой список?";
const char* const kScansOnlyQuestion =
    "Список содержит только сканированные программы.\nВсё равно продолжить?";
const char* const kBothQuestion =
    "Список содержит сканированные программы.\nСохранить их в файле наряду со сформированным "
    "потоком?";

// One programme numbered `pn` on the input.
ListPtr serviceList(uint16_t pn, int input = 0)
{
    // The caller owns the returned list, and ListDeleter releases it when the ListPtr goes. A call
    // written inside an argument therefore lives only until the end of that statement.
    ListPtr list(svc_list_new(1, 1, nullptr));
    // The second value follows the programme number, so programme 5 gets 0x105 and programme 40
    // gets 0x128. Lists built for different numbers thus never hold equal services.
    svc_service* s = fx::service(pn, uint16_t(0x100 + pn), 0x1FFF, {});
    s->in = input;
    svc_list_append(&list->services, s);
    return list;
}

// The list's "servs" tree as text, under another name.
QByteArray servsText(uint16_t pn, const char* name)
{
    // The services pass through the same tree form that the import reads, so the imported children
    // need no hand-written text. Renaming the node turns one list into "out_services", "scan_3" or
    // a deliberately odd name.
    ListPtr list = serviceList(pn);
    tree_node* node = svc_list_to_tree(list.get());
    tree_node_rename(node, name);
    char* text = tree_to_text(node, 0, nullptr);
    // The bytes are copied before the C buffer is released. The text goes back through std::free
    // and the node through tree_free, while the list is released by its ListPtr.
    const QByteArray out(text);
    std::free(text);
    tree_free(node);
    return out;
}

int firstProgramme(const svc_list* list)
{
    // Gives -1 both for no list and for a list without services, so a check against -1 can't tell
    // the two apart. Otherwise only the first service counts.
    return list && list->services ? svc_item_service(list->services)->pn : -1;
}

// The file's top-level children in order, read by Python's gzip: one member, BOM first, CR LF
// lines only, the root "muxer_services", "hek_version" first as 0x%08X.
QString childrenByPython(const QString& path)
{
    bool ok = false;
    // Window bits 31 make zlib expect a gzip header, and the decompressor stops after the first
    // member, leaving whatever follows in unused_data. Names are taken only at depth 1, so for
    // "muxer_services={" with "scan_0={" inside, "scan_0" is listed and its own children are
    // skipped. The value of hek_version is checked for its form and then cut off before printing.
    const QByteArray got = TestSupport::runPython(QStringLiteral(
        "import gzip,re,sys,zlib\n"
        "raw=open(sys.argv[1],'rb').read()\n"
        "d=zlib.decompressobj(31); data=d.decompress(raw)\n"
        "assert d.eof and d.unused_data==b'', 'one member'\n"
        "assert gzip.decompress(raw)==data\n"
        "assert data.startswith(b'\\xef\\xbb\\xbf'), 'BOM'\n"
        "t=data[3:].decode()\n"
        "assert '\\n' not in t.replace('\\r\\n',''), 'CR LF'\n"
        "depth=0; names=[]; root=None\n"
        "for line in t.split('\\r\\n'):\n"
        "  s=line.strip()\n"
        "  if not s: continue\n"
        "  if s=='}': depth-=1; continue\n"
        "  name,_,value=s.partition('=')\n"
        "  if depth==0: root=name\n"
        "  elif depth==1: names.append(name if name!='hek_version' else name+':'+value)\n"
        "  if value=='{': depth+=1\n"
        "assert root=='muxer_services', root\n"
        "assert re.fullmatch(r'hek_version:0x[0-9A-F]{8}', names[0]), names\n"
        "print(' '.join(n.split(':')[0] for n in names))\n"),
        {}, &ok, {path});
    // A script that fails gives a text which equals no expected child list, so the caller's
    // QCOMPARE fails instead of comparing with an empty string.
    return ok ? QString::fromUtf8(got.trimmed()) : QStringLiteral("<python failed>");
}

// Writes a file whose root holds the children's text: "plain" tree text with CR LF, "gzip" the
// same compressed, "bomb" a valid member whose ISIZE claims more than 8 MB, "damaged" a member
// with a flipped byte inside its deflate data.
bool writeByPython(const QString& path, const QByteArray& root, const QByteArray& mode,
                   const QByteArray& children)
{
    bool ok = false;
    // The children arrive on standard input with LF endings, and the script turns every LF into CR
    // LF after adding the root and the BOM. The last four bytes of a gzip member are its
    // little-endian ISIZE, so "bomb" overwrites just these with 8388609 and leaves the small
    // deflate data as it was. "damaged" flips bits in the middle byte, away from the header and
    // the trailer.
    TestSupport::runPython(QStringLiteral(
        "import gzip,struct,sys\n"
        "path,root,mode=sys.argv[1:4]\n"
        "body=sys.stdin.read()\n"
        "text=('\\ufeff'+root+'={\\n'+body+'}\\n').replace('\\n','\\r\\n').encode()\n"
        "if mode=='plain': out=text\n"
        "else:\n"
        "  out=bytearray(gzip.compress(text))\n"
        "  if mode=='bomb': out[-4:]=struct.pack('<I', 8*1024*1024+1)\n"
        "  if mode=='damaged': out[len(out)//2]^=0x55\n"
        "open(path,'wb').write(bytes(out))\n"),
        children, &ok, {path, QString::fromLatin1(root), QString::fromLatin1(mode)});
    return ok;
}

// Answers of the import dialog.
enum DialogAnswer { NoDialog, CancelDialog, BothParts, OutputOnly };

}  // namespace

// The slots share only the temporary directory, which disappears with the object. Files are kept
// apart by name: data rows put their tag into it, and the other slots use fixed names of their
// own.
class TestMuxerFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Paired with dvb_cp_free_all in cleanupTestCase, so what it creates lasts for all slots,
        // including the rows that build service texts in imports_data.
        dvb_cp_create_all();
        // Has to precede the page tests, which ask the DeviceFactory for a device of type 65.
        registerMuxerCreators();
    }
    void cleanupTestCase() { dvb_cp_free_all(); }

    void exports_data();
    void exports();
    void imports_data();
    void imports();
    void namesShownAsText();
    void pageImport();
    void pageExportsScannedInputs();
};

// An empty "children" column means more than a missing file: exports() then also expects that the
// file dialog was never opened. "answer" is the one scripted reply to the question, empty where no
// box may appear.
void TestMuxerFiles::exports_data()
{
    QTest::addColumn<bool>("output");
    QTest::addColumn<bool>("scans");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("question");  // empty: none asked
    QTest::addColumn<QString>("children");  // empty: no file written
    // Yes still writes a file, holding nothing but the version. The import reports such a file as
    // empty, as its row "only hek_version" shows.
    QTest::newRow("nothing, Yes") << false << false << "yes" << u(kEmptyQuestion)
                                  << "hek_version";
    QTest::newRow("nothing, No") << false << false << "no" << u(kEmptyQuestion) << QString();
    QTest::newRow("scans only, Yes") << false << true << "yes" << u(kScansOnlyQuestion)
                                     << "hek_version scan_0 scan_1 scan_2";
    QTest::newRow("scans only, No") << false << true << "no" << u(kScansOnlyQuestion)
                                    << QString();
    QTest::newRow("output and scans, Yes") << true << true << "yes" << u(kBothQuestion)
                                           << "hek_version out_services scan_0 scan_1 scan_2";
    // Here No means "leave the scans out" and the file is still written, while in the two
    // questions above No gives up the export. Only Cancel stops it in this case.
    QTest::newRow("output and scans, No") << true << true << "no" << u(kBothQuestion)
                                          << "hek_version out_services";
    QTest::newRow("output and scans, Cancel") << true << true << "cancel" << u(kBothQuestion)
                                              << QString();
    // Input 1 still has its empty list in this row, yet no question comes and no scan_1 is
    // written. An empty scan list counts only when another input has scanned programmes.
    QTest::newRow("output only") << true << false << QString() << QString()
                                 << "hek_version out_services";
}

void TestMuxerFiles::exports()
{
    QFETCH(bool, output);
    QFETCH(bool, scans);
    QFETCH(QString, answer);
    QFETCH(QString, question);
    QFETCH(QString, children);
    const QString file = path(QStringLiteral("export_%1.mpr").arg(QTest::currentDataTag()));
    // "No output" is a list without services, not a null pointer, so the export has to look at the
    // contents to find that there is nothing to save.
    ListPtr out = output ? serviceList(5) : ListPtr(svc_list_new(0, 0, nullptr));
    ListPtr scan0 = serviceList(1, 0);
    ListPtr scan2 = serviceList(2, 2);
    ListPtr empty(svc_list_new(0, 0, nullptr));
    // Input 1's list is present but empty: it is written all the same; the other inputs have
    // none.
    std::vector<svc_list*> lists(8, nullptr);
    // The vector holds bare pointers. The ListPtr locals above own the lists and must outlive the
    // export call.
    lists[1] = empty.get();
    if (scans) {
        lists[0] = scan0.get();
        lists[2] = scan2.get();
    }
    // Both helpers must stand before the call, because the export opens its boxes and the file
    // dialog while it runs and returns only after they are answered.
    BoxScript boxes(answer.isEmpty() ? QStringList() : QStringList{answer});
    FileAnswer files(file);
    exportProgrammeLists(out.get(), lists, nullptr);
    QCOMPARE(boxes.texts(), question.isEmpty() ? QStringList() : QStringList{question});
    // Since a refused question leaves the file dialog unseen, this also fixes the order: the
    // question comes first and the file name is asked afterwards.
    QCOMPARE(files.seen(), !children.isEmpty());
    QCOMPARE(QFile::exists(file), !children.isEmpty());
    // Without a file dialog there is no title or filter to compare, and no file to read.
    if (children.isEmpty())
        return;
    QCOMPARE(files.title, u("Сохранить список программ как"));
    QCOMPARE(files.filter, u("Списки программ (*.mpr);;Все файлы (*.*)"));
    QCOMPARE(childrenByPython(file), children);
    // gzip -t unpacks the file and checks its CRC and length with a second program, independently
    // of the Python reader.
    QCOMPARE(QProcess::execute(QStringLiteral("gzip"), {QStringLiteral("-t"), file}), 0);
}

// "result" is the return value of the import, and "output" and "scans" are what it leaves in the
// result structure. In "output", 0 means a list without services and -1 no list at all. "scans" is
// flat: {3, 4, 9, 5} reads as input 3 with programme 4 and input 9 with programme 5.
void TestMuxerFiles::imports_data()
{
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QByteArray>("children");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("dialog");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("texts");  // %1: the file's path
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("output");  // services of the output list, -1 none
    QTest::addColumn<QList<int>>("scans");  // input, first programme, ...

    const QByteArray version = "hek_version=0x00010203\n";
    const QByteArray out5 = servsText(5, "out_services");
    const QString replace = u("Все текущие изменения будут потеряны.\nВсё равно продолжить?");
    // This box only informs: the rows that expect it still have the result true and carry the
    // scans.
    const QString scansOnly = u("Файл %1 содержит только сканированные программы");
    // A wrong ISIZE and a damaged member both end in this one text, the device error followed by
    // the path.
    const QString format = deviceErrorText(hek_err::UNKNOWN_FILE_FORMAT) + QStringLiteral(" %1");
    QTest::newRow("output, plain text")
        << QByteArray("muxer_services") << QByteArray("plain") << version + out5 << false
        << int(NoDialog) << QStringList() << QStringList() << true << 1 << QList<int>();
    // scan_x has no input number and is passed over without a message, so programme 9 is missing
    // from the expected scans.
    QTest::newRow("scan_3 and scan_x")
        << QByteArray("muxer_services") << QByteArray("gzip")
        << version + servsText(3, "scan_3") + servsText(9, "scan_x") << false << int(NoDialog)
        << QStringList() << QStringList{scansOnly} << true << -1 << QList<int>{3, 3};
    // Only scan_03 counts, read as the number 3, so programme 6 lands on input 3. A tail after the
    // number, a number too large for int, a capital S and a missing number each make the child
    // ignored.
    QTest::newRow("scan_03, scan_3_a, scan_ beyond int, Scan_4")
        << QByteArray("muxer_services") << QByteArray("gzip")
        << servsText(6, "scan_03") + servsText(7, "scan_3_a") +
               servsText(8, "scan_99999999999") + servsText(9, "Scan_4") + servsText(10, "scan_")
        << false << int(NoDialog) << QStringList() << QStringList{scansOnly} << true << -1
        << QList<int>{3, 6};
    // Programme 4 from the second scan_3 takes the place of programme 3. The import sets no upper
    // limit of eight inputs; leaving out the surplus ones is left to the page, as pageImport()
    // checks.
    QTest::newRow("a later scan of an input replaces the earlier, input 9 carried")
        << QByteArray("muxer_services") << QByteArray("gzip")
        << servsText(3, "scan_3") + servsText(4, "scan_3") + servsText(5, "scan_9") << false
        << int(NoDialog) << QStringList() << QStringList{scansOnly} << true << -1
        << QList<int>{3, 4, 9, 5};
    QTest::newRow("only hek_version")
        << QByteArray("muxer_services") << QByteArray("gzip") << version << false
        << int(NoDialog) << QStringList() << QStringList{u("Файл %1 пуст")} << false << -1
        << QList<int>();
    // The children are the same as in an accepted file, so the name of the root alone decides the
    // refusal.
    QTest::newRow("foreign root")
        << QByteArray("export_services") << QByteArray("gzip") << version + out5 << false
        << int(NoDialog) << QStringList() << QStringList{u("Файл %1 не является списком программ.")}
        << false << -1 << QList<int>();
    QTest::newRow("settings file")
        << QByteArray("hek_config") << QByteArray("gzip")
        << version + "app_settings={\napp_lang=ru\n}\n" << false << int(NoDialog)
        << QStringList() << QStringList{u("Файл %1 не является списком программ.")} << false
        << -1 << QList<int>();
    QTest::newRow("gzip bomb") << QByteArray("muxer_services") << QByteArray("bomb")
                               << version + out5 << false << int(NoDialog) << QStringList()
                               << QStringList{format} << false << -1 << QList<int>();
    QTest::newRow("damaged member") << QByteArray("muxer_services") << QByteArray("damaged")
                                    << version + out5 << false << int(NoDialog) << QStringList()
                                    << QStringList{format} << false << -1 << QList<int>();
    // An out_services without any service is still an output list: the import succeeds without a
    // box and gives a list of length 0 instead of none.
    QTest::newRow("empty out_services")
        << QByteArray("muxer_services") << QByteArray("gzip")
        << version + "out_services={\npat_vn=1\n}\n" << false << int(NoDialog) << QStringList()
        << QStringList() << true << 0 << QList<int>();
    const QByteArray both = version + out5 + servsText(1, "scan_0") + servsText(2, "scan_2");
    // The page has changes here, yet no replace question is expected. The dialog therefore comes
    // first, and cancelling it ends the import before anything is asked about the changes.
    QTest::newRow("scans and output, cancelled")
        << QByteArray("muxer_services") << QByteArray("gzip") << both << true
        << int(CancelDialog) << QStringList() << QStringList() << false << -1 << QList<int>();
    QTest::newRow("scans and output, both, unchanged page")
        << QByteArray("muxer_services") << QByteArray("gzip") << both << false << int(BothParts)
        << QStringList() << QStringList() << true << 1 << QList<int>{0, 1, 2, 2};
    // Keeping the changes after the dialog was accepted leaves the result as empty as a cancel
    // does: no output and no scans.
    QTest::newRow("scans and output, output only, changes kept")
        << QByteArray("muxer_services") << QByteArray("gzip") << both << true
        << int(OutputOnly) << QStringList{"no"} << QStringList{replace} << false << -1
        << QList<int>();
    QTest::newRow("output, changes given up")
        << QByteArray("muxer_services") << QByteArray("gzip") << version + out5 << true
        << int(NoDialog) << QStringList{"yes"} << QStringList{replace} << true << 1
        << QList<int>();
    // Without scans there is nothing to choose, so the dialog is skipped and the replace question
    // alone decides.
    QTest::newRow("output, changes kept")
        << QByteArray("muxer_services") << QByteArray("gzip") << version + out5 << true
        << int(NoDialog) << QStringList{"no"} << QStringList{replace} << false << -1
        << QList<int>();
}

void TestMuxerFiles::imports()
{
    QFETCH(QByteArray, root);
    QFETCH(QByteArray, mode);
    QFETCH(QByteArray, children);
    QFETCH(bool, changed);
    QFETCH(int, dialog);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, texts);
    QFETCH(bool, result);
    QFETCH(int, output);
    QFETCH(QList<int>, scans);
    const QString file = path(QStringLiteral("import_%1.mpr").arg(QTest::currentDataTag()));
    QVERIFY(writeByPython(file, root, mode, children));

    bool dialogSeen = false;
    // Registered before the import, because the dialog runs modally inside that call. The callback
    // must close it by reject() or accept() on every path, otherwise the import would not return.
    auto watch = TestSupport::whenModal<ImportServicesDialog>([&](ImportServicesDialog* d) {
        dialogSeen = true;
        if (dialog == CancelDialog) {
            d->reject();
            return;
        }
        // Unticks just the scans box, found by its visible text, and leaves the other choices of
        // the dialog at their defaults.
        if (dialog == OutputOnly)
            for (QCheckBox* box : d->findChildren<QCheckBox*>())
                if (box->text() == u("Импортировать список сканированных программ"))
                    box->setChecked(false);
        d->accept();
    });
    BoxScript boxes(answers);
    FileAnswer files(file);
    tmuxer_import_result imported;
    // A stale entry for input 7 is put in first. If the import did not clear the map, the pair 7,
    // -1 would turn up in the comparison below, even in the rows where the import fails.
    imported.scans.insert(7, svc_list_new(0, 0, nullptr));  // cleared first
    QCOMPARE(importProgrammeLists(imported, changed, nullptr), result);
    QCOMPARE(files.title, u("Открыть список программ"));
    QCOMPARE(files.filter, u("Списки программ (*.mpr);;Все файлы (*.*)"));
    QCOMPARE(dialogSeen, dialog != NoDialog);
    QStringList expected;
    // The replace question has no %1, and calling arg() on it would only raise a Qt warning, so
    // such texts are taken unchanged.
    for (const QString& t : texts)
        expected << (t.contains(QLatin1String("%1")) ? t.arg(file) : t);
    QCOMPARE(boxes.texts(), expected);
    QCOMPARE(imported.output ? clist_count(imported.output->services) : -1, output);
    QList<int> got;
    // Each entry gives two numbers, the input and its first programme, in the order of the map.
    // The expected rows list the inputs in ascending order for this reason.
    for (auto it = imported.scans.constBegin(); it != imported.scans.constEnd(); ++it)
        got << it.key() << firstProgramme(it.value());
    QCOMPARE(got, scans);
}

// A file named like markup: the error box and the import dialog show the name as it is.
void TestMuxerFiles::namesShownAsText()
{
    const QString file = path(QStringLiteral("<img src=x>.mpr"));
    QVERIFY(writeByPython(file, "muxer_services", "gzip", "hek_version=0x00010203\n"));
    // No Qt::TextFormat has the value -1, so a box that never appeared can't pass as plain text.
    int format = -1;
    QString shown;
    auto watch = TestSupport::whenModal<MsgBox>([&](MsgBox* box) {
        // The label is read while the box is open, and the click then closes it so that the import
        // can return.
        auto* label = box->findChild<QLabel*>(QStringLiteral("msgbox_text"));
        format = int(label->textFormat());
        shown = label->text();
        box->findChild<QAbstractButton*>(QStringLiteral("msgbox_yes"))->click();
    });
    FileAnswer files(file);
    tmuxer_import_result imported;
    QVERIFY(!importProgrammeLists(imported, false, nullptr));
    QVERIFY(*watch);
    QCOMPARE(format, int(Qt::PlainText));
    QCOMPARE(shown, u("Файл %1 пуст").arg(file));

    // The dialog is only constructed, not run, as its question label is filled by then. Unlike the
    // message box it may use rich text, so the name must be present in escaped form and absent as
    // a raw tag.
    ImportServicesDialog d(file);
    auto* question = d.findChild<QLabel*>(QStringLiteral("question"));
    QVERIFY(question->text().contains(QStringLiteral("&lt;img src=x&gt;.mpr")));
    QVERIFY(!question->text().contains(QStringLiteral("<img")));
}

// Scans of inputs 0, 2 and 8 and an output list: inputs 1 and 3 to 7 end up empty with their
// stored scans removed, input 8 is ignored, and the page is marked changed.
void TestMuxerFiles::pageImport()
{
    std::unique_ptr<Device> device(DeviceFactory::instance().create(65, 78));
    // Every input starts with a scan, programmes 40 to 47, so an input that the import fails to
    // clear shows its old number instead of -1. Each temporary list is gone after its statement,
    // so the store can't rely on the pointer.
    for (int i = 0; i < 8; ++i)
        tmuxer_lists::storeScanList(device.get(), i, serviceList(uint16_t(40 + i), i).get());
    tmuxer_services_page page(device.get());
    page.loadFromModel();
    QVERIFY(!page.isChanged());
    const QString file = path(QStringLiteral("page.mpr"));
    // One output list and three scans, with input 8 just past the last valid input 7. Since both
    // parts are present, the import opens its dialog.
    QVERIFY(writeByPython(file, "muxer_services", "gzip",
                          servsText(7, "out_services") + servsText(1, "scan_0") +
                              servsText(2, "scan_2") + servsText(3, "scan_8")));
    auto watch = TestSupport::whenModal<ImportServicesDialog>(
        [](ImportServicesDialog* d) { d->accept(); });
    FileAnswer files(file);
    // trigger() runs the whole import, dialog included, before it returns, so the checks below see
    // the finished state.
    page.impl()->open_action()->trigger();
    QVERIFY(*watch);
    QVERIFY(page.isChanged());
    txdvb_tree* source = page.impl()->source_tree();
    // Checks the stored scan and the tree on the page separately, as the import has to update
    // both. Input 2 goes from 42 to 2, while input 1 goes from 41 to nothing.
    for (int i = 0; i < 8; ++i) {
        ListPtr stored(tmuxer_lists::loadScanList(device.get(), i));
        ListPtr shown(source->input_services(i));
        const int expected = i == 0 ? 1 : i == 2 ? 2 : -1;
        QCOMPARE(firstProgramme(stored.get()), expected);
        QCOMPARE(firstProgramme(shown.get()), expected);
    }
    txmuxer_tree_impl* t = page.impl()->output_tree()->impl();
    QCOMPARE(t->programmes_root()->childCount(), 1);
    QCOMPARE(dynamic_cast<txmuxer_item_program*>(t->programmes_root()->child(0))->params().pn,
             uint16_t(7));
}

// The page's save action: the output and the scanned inputs only, read back by a fresh page.
void TestMuxerFiles::pageExportsScannedInputs()
{
    std::unique_ptr<Device> device(DeviceFactory::instance().create(65, 78));
    // Only input 4 has a scan, and it is stored before loadFromModel(), through which the page
    // gets it.
    tmuxer_lists::storeScanList(device.get(), 4, serviceList(44, 4).get());
    tmuxer_services_page page(device.get());
    page.loadFromModel();
    page.impl()->output_tree()->set_services(serviceList(9).get());
    const QString file = path(QStringLiteral("saved.mpr"));
    BoxScript boxes({"yes"});
    FileAnswer files(file);
    page.impl()->save_action()->trigger();
    QCOMPARE(boxes.texts(), QStringList{u(kBothQuestion)});
    // Inputs without a stored scan leave no child at all, not even an empty one, so scan_4
    // directly follows out_services.
    QCOMPARE(childrenByPython(file), QStringLiteral("hek_version out_services scan_4"));

    // A second device with a page of its own starts without the first one's lists, so whatever it
    // shows afterwards came through the file.
    std::unique_ptr<Device> other(DeviceFactory::instance().create(65, 79));
    tmuxer_services_page fresh(other.get());
    fresh.loadFromModel();
    auto watch = TestSupport::whenModal<ImportServicesDialog>(
        [](ImportServicesDialog* d) { d->accept(); });
    FileAnswer open(file);
    fresh.impl()->open_action()->trigger();
    QVERIFY(*watch);
    // Both output trees are turned back into lists and then into text, which compares all the
    // fields the tree form carries and not just the programme number.
    ListPtr a(page.impl()->output_tree()->services_list(false));
    ListPtr b(fresh.impl()->output_tree()->services_list(false));
    tree_node* na = svc_list_to_tree(a.get());
    tree_node* nb = svc_list_to_tree(b.get());
    char* ta = tree_to_text(na, 0, nullptr);
    char* tb = tree_to_text(nb, 0, nullptr);
    QCOMPARE(QByteArray(tb), QByteArray(ta));
    std::free(ta);
    std::free(tb);
    tree_free(na);
    tree_free(nb);
    ListPtr scan(tmuxer_lists::loadScanList(other.get(), 4));
    // The scan has to reach the second device's store under the same input number, 4, and not just
    // appear on the page.
    QCOMPARE(firstProgramme(scan.get()), 44);
}

// The pages and dialogs are widgets and need a QApplication, which this macro creates. The moc
// include below it is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestMuxerFiles)
#include "test_muxer_files.moc"
