// The source-stream tree filled from a scan through the simulator of ffmpeg's two-programme
// stream with the PID scan on: its programme, PMT, PCR and stream rows against ffprobe, its PID
// rows and null-packet row against dvbinfo's PID census, and screenshots of it in Russian,
// English and Ukrainian under <build>/screenshots/<platform>/ (`under_xvfb` repeats them on xcb).
#include <QScrollBar>
#include <QtTest>

#include <QDir>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTranslator>

#include <set>

#include "analysis/source/txdvb_src_items.h"
#include "analysis/source/txdvb_tree.h"
#include "core/service/svc_model.h"
#include "core/xdvb_io_params.h"
#include "sim_scan_support.h"
#include "support/devsim.h"
#include "support/screen_checks.h"
#include "support/svc_fixtures.h"

namespace {

// The patterns in programmesOfTree are anchored to the visible text, so the tags have to be gone
// before they are applied.
QString plain(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

// Each platform gets its own folder, so the offscreen run and the xcb run do not overwrite each
// other's pictures. mkpath creates missing parents and also succeeds when the folder exists.
QString outDir()
{
    const QString dir = QStringLiteral(HEK_BINARY_DIR "/screenshots/") + QGuiApplication::platformName();
    QDir().mkpath(dir);
    return dir;
}

// A failed QVERIFY returns only from this helper. The failure is recorded, but the calling test
// carries on with its next line.
void save(QWidget* w, const QString& name)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QVERIFY(QTest::qWaitForWindowExposed(w));
    QTest::qWait(50);
    const QString path = outDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    QVERIFY2(w->grab().save(path), qPrintable(path));
    // On xcb the whole screen is saved too, as screen_<name>.png, next to the picture that the
    // widget renders of itself.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(outDir() + QStringLiteral("/screen_") +
                                                                     name + QStringLiteral(".png")));
}

// "pn name pmt=.. pcr=.. [pid:type ...]" per programme, ascending by number.
QString programmesOfFfprobe(const QString& file, bool* ok)
{
    const QByteArray json = TestSupport::runTool(
        QStringLiteral("ffprobe"), {"-v", "error", "-show_programs", "-of", "json", file}, ok);
    // Keyed by programme number, so the result does not depend on the order in which ffprobe lists
    // the programmes.
    std::map<int, QString> rows;
    for (const QJsonValue& v : QJsonDocument::fromJson(json).object().value("programs").toArray()) {
        const QJsonObject p = v.toObject();
        QStringList streams;
        for (const QJsonValue& s : p.value("streams").toArray()) {
            const QJsonObject st = s.toObject();
            // ffprobe gives both fields as hex text, and base 16 accepts the 0x prefix: "0x100"
            // becomes 256.
            streams << QStringLiteral("%1:%2")
                           .arg(st.value("id").toString().toInt(nullptr, 16))
                           .arg(st.value("codec_tag").toString().toInt(nullptr, 16));
        }
        // The strings are sorted as text, so "1000:2" comes before "256:27". That is harmless as
        // long as programmesOfTree sorts its streams the same way.
        streams.sort();
        rows[p.value("program_num").toInt()] =
            QStringLiteral("%1 %2 pmt=%3 pcr=%4 [%5]")
                .arg(p.value("program_num").toInt())
                .arg(p.value("tags").toObject().value("service_name").toString())
                .arg(p.value("pmt_pid").toInt())
                .arg(p.value("pcr_pid").toInt())
                .arg(streams.join(' '));
    }
    QStringList out;
    for (const auto& [pn, row] : rows)
        out << row;
    return out.join(QStringLiteral("; "));
}

// The same from the rows' captions.
QString programmesOfTree(const txdvb_item_src_root_input* input)
{
    std::map<int, QString> rows;
    // The patterns match Russian captions with decimal numbers, so the function works only without
    // a translator and with the base 10 formats from initTestCase. A caption that does not match
    // gives an empty capture, which shows up as a difference from ffprobe and not as a crash.
    const QRegularExpression number(QStringLiteral("^№ (\\d+),"));
    const QRegularExpression pmt(QStringLiteral("^PID PMT (\\d+)$"));
    const QRegularExpression pcr(QStringLiteral("^PID PCR (\\d+)$"));
    const QRegularExpression stream(QStringLiteral("^PID (\\d+), тип - (\\w+) "));
    const QRegularExpression name(QStringLiteral("^(.*) \\(PID-ов \\d+\\)$"));
    const QTreeWidgetItem* programmes = input->programs_item();
    for (int i = 0; i < programmes->childCount(); ++i) {
        const auto* p = dynamic_cast<const txdvb_item_src_program*>(programmes->child(i));
        // Returns a text that cannot equal the expected one, so a wrong row type fails the
        // comparison with a readable message.
        if (!p)
            return QStringLiteral("<not a programme row>");
        QStringList streams;
        for (int j = 0; j < p->streams_item()->childCount(); ++j) {
            const auto m = stream.match(plain(p->streams_item()->child(j)->text(0)));
            // Base 0 lets the prefix choose the base, so a type shown as 0x1b is read as 27, the
            // same number the ffprobe side gets from its hex text.
            streams << QStringLiteral("%1:%2").arg(m.captured(1)).arg(m.captured(2).toInt(nullptr, 0));
        }
        streams.sort();
        const int pn = number.match(plain(p->pn_item()->text(0))).captured(1).toInt();
        rows[pn] = QStringLiteral("%1 %2 pmt=%3 pcr=%4 [%5]")
                       .arg(pn)
                       .arg(name.match(plain(p->text(0))).captured(1))
                       .arg(pmt.match(plain(p->pmt_item()->text(0))).captured(1))
                       .arg(pcr.match(plain(p->pcr_item()->text(0))).captured(1))
                       .arg(streams.join(' '));
    }
    QStringList out;
    for (const auto& [pn, row] : rows)
        out << row;
    return out.join(QStringLiteral("; "));
}

// Takes each "Found PID:" number from the report. The list is sorted but duplicates stay, so it
// equals the set-based pidsOfTree only when every PID is reported once.
QList<int> pidsOfDvbinfo(const QString& file, bool* ok)
{
    const QString text = QString::fromUtf8(
        TestSupport::runTool(QStringLiteral("dvbinfo"), {"-f", file, "-s", "bandwidth"}, ok));
    QList<int> out;
    auto it = QRegularExpression(QStringLiteral("Found PID:\\s+(\\d+) ")).globalMatch(text);
    while (it.hasNext())
        out << it.next().captured(1).toInt();
    std::sort(out.begin(), out.end());
    return out;
}

// Every PID row, and 8191 for the null packets when present.
QList<int> pidsOfTree(const txdvb_item_src_root_input* input)
{
    std::set<int> pids;
    const txdvb_item_src_root_pids* root = input->pids_item();
    // The casts give the three groups one common pointer type, which the braced list needs. Each
    // child is then cast without a check, so these groups must hold only main PID rows.
    for (const QTreeWidgetItem* group :
         {static_cast<const QTreeWidgetItem*>(root->reserved_item()),
          static_cast<const QTreeWidgetItem*>(root->referenced_item()),
          static_cast<const QTreeWidgetItem*>(root->unreferenced_item())})
        for (int i = 0; i < group->childCount(); ++i)
            pids.insert(static_cast<const txdvb_item_src_main_pid*>(group->child(i))->pid());
    if (input->void_item()->present())
        pids.insert(8191);
    return QList<int>(pids.begin(), pids.end());
}

// Rows whose caption runs past the right edge of column 0, or whose bitrate text does not fit
// column 1.
QStringList cutRows(QTreeWidget* tree)
{
    QStringList out;
    QList<QTreeWidgetItem*> rows;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        rows << *it;
    // The right edge of column 0 in viewport coordinates, so it moves with horizontal scrolling
    // just as the row rectangles do.
    const int right0 = tree->header()->sectionViewportPosition(0) + tree->header()->sectionSize(0);
    for (QTreeWidgetItem* row : rows) {
        const QRect rect = tree->visualItemRect(row);
        // Rows under a collapsed parent or scrolled out of view are skipped, so a result covers
        // only what is visible at the current size.
        if (!rect.isValid() || !tree->viewport()->rect().intersects(rect))
            continue;
        QTextDocument doc;
        doc.setDefaultFont(tree->font());
        // The default document margin would be added to the ideal width and report captions as cut
        // that do fit.
        doc.setDocumentMargin(0);
        doc.setHtml(row->text(0));
        // The caption starts after the indentation, the icon and their margins.
        const QRect cell = tree->visualRect(tree->indexFromItem(row, 0));
        // With an icon the text starts at the icon width plus 8 px from the cell's left edge,
        // without one at 4 px. For 36 px icons that is 44 px.
        const int start = cell.left() + (row->icon(0).isNull() ? 0 : tree->iconSize().width() + 4) + 4;
        if (start + int(doc.idealWidth()) > right0)
            out << QStringLiteral("%1: needs %2 px, has %3").arg(plain(row->text(0))).arg(int(doc.idealWidth()))
                       .arg(right0 - start);
        const QString rate = row->text(1);
        if (!rate.isEmpty() && tree->fontMetrics().horizontalAdvance(plain(rate)) + 6 >
                                   tree->header()->sectionSize(1))
            out << QStringLiteral("rate %1 does not fit").arg(plain(rate));
    }
    return out;
}

}  // namespace

// One simulator setup serves the whole class: initTestCase starts it, init resets it before every
// test, and each test that needs data runs its own scan. The lists in results stay with the scan
// object, so tests free only what they read back from a tree.
class TestSrcTreeScan : public QObject
{
    Q_OBJECT

    ScanTest::SimScan run;
    // A reference into run, so it always shows the latest scan. It must stay declared after run,
    // because members are initialised in declaration order.
    const xscan_results& results = run.results;
    xdvb_io_params formats;

    bool scan(QString* file) { return run.scan(file); }

private slots:
    void initTestCase()
    {
        // Decimal captions are what make the rows comparable with the numbers ffprobe and dvbinfo
        // report.
        formats.pid_io_format = formats.prg_num_io_format = formats.common_dvb_io_format = 10;
        xdvb_io_params_bind(&formats, nullptr);
        QVERIFY2(run.start(), qPrintable(run.error));
    }
    void init() { QVERIFY(run.reset()); }
    void cleanupTestCase() { xdvb_io_params_bind(nullptr, nullptr); }

    void rowsAgainstFfprobeAndDvbinfo()
    {
        QString file;
        // The scan hands back the path of the stream file, and the same file then goes to ffprobe
        // and dvbinfo, so all three describe the same data.
        QVERIFY(scan(&file));
        txdvb_tree tree(2, true);
        QVERIFY(tree.set_input_services(0, results[0]));
        const txdvb_item_src_root_input* input = tree.input_item(0);
        QCOMPARE(input->programs_item()->childCount(), 2);

        bool ok = false;
        const QString expected = programmesOfFfprobe(file, &ok);
        QVERIFY(ok);
        // A known programme must be in the ffprobe result, otherwise two empty strings would count
        // as a match.
        QVERIFY2(expected.contains("257 Chan pmt=256 pcr=512"), qPrintable(expected));
        QCOMPARE(programmesOfTree(input), expected);

        const QList<int> found = pidsOfDvbinfo(file, &ok);
        QVERIFY(ok);
        QVERIFY2(found.contains(8191) && found.contains(0), qPrintable(QString::number(found.size())));
        QCOMPARE(pidsOfTree(input), found);
        // dvbinfo's list includes 8191, the null packets, which have a row of their own and are
        // not in pid_count, hence one less.
        QCOMPARE(input->pids_item()->pid_count(), int(found.size()) - 1);

        // Read back and loaded again, the input shows the same rows.
        std::unique_ptr<svc_list, SvcFixtures::ListDeleter> back(tree.input_services(0));
        // The round trip goes to the other input, so the rows compared are newly built and not
        // those left from the first load.
        QVERIFY(tree.set_input_services(1, back.get()));
        QCOMPARE(programmesOfTree(tree.input_item(1)), expected);
        QCOMPARE(pidsOfTree(tree.input_item(1)), found);
    }

    void shots_data()
    {
        TestSupport::addLanguageRows();
    }
    void shots()
    {
        QFETCH(QString, language);
        // The translator is installed before the tree is built, so that the captions are created
        // in the chosen language.
        TestSupport::ScreenLanguage translator(language);
        QVERIFY(translator.installed());
        QString file;
        QVERIFY(scan(&file));
        {
            txdvb_tree tree(2, true);
            QVERIFY(tree.set_input_services(0, results[0]));
            tree.expandAll();
            // Bitrates as a measurement writes them, the widest in every row's unit.
            Baudrates::BaudUnitsMap units;
            tree.collect_baud_units(units);
            // 999990000 is 999.99 million, with three digits before the point like the sample text
            // that sets the column width. Every row gets a rate, so cutRows has something to
            // measure in column 1.
            for (auto it = units.begin(); it != units.end(); ++it) {
                auto* row = static_cast<txdvb_item*>(it.key());
                row->average_bitrate = 999990000;
                row->maximum_bitrate = 999990000;
                ttreewidget_item_show_bitrates(row, false);
            }
            // Narrower than the longest stream type name of the PID uses: the caption column
            // keeps the name's width and the tree scrolls sideways.
            tree.resize(480, 900);
            tree.show();
            // Delivers layout work that was posted by the resize and show, so the picture and the
            // measurements see the final column widths.
            QCoreApplication::sendPostedEvents();
            save(&tree, QStringLiteral("src_tree_") + language);
            const QStringList cut = cutRows(&tree) + TestSupport::clippedTexts(&tree);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
            QVERIFY(tree.header()->sectionSize(0) > tree.viewport()->width());
            QVERIFY(tree.horizontalScrollBar()->maximum() > 0);
            // Wider than all captions: the caption column takes the room left of the bitrates.
            tree.resize(1400, 900);
            QCoreApplication::processEvents();
            // The two columns must fill the viewport exactly: a smaller sum would leave a gap, a
            // larger one would bring back the scroll bar that the next line rules out.
            QCOMPARE(tree.header()->sectionSize(0) + tree.header()->sectionSize(1),
                     tree.viewport()->width());
            QCOMPARE(tree.horizontalScrollBar()->maximum(), 0);
            QCOMPARE(tree.headerItem()->text(0), language == QLatin1String("en")   ? QString("Inputs")
                                                 : language == QLatin1String("uk") ? QString("Входи")
                                                                                   : QString("Входы"));
            const QString header = tree.headerItem()->text(1);
            // The caption contains a line break, and horizontalAdvance measures text as a single
            // line. Each line is therefore measured alone, with 8 px allowed for the margins.
            for (const QString& line : header.split('\n'))
                QVERIFY2(tree.header()->fontMetrics().horizontalAdvance(line) + 8 <=
                             tree.header()->sectionSize(1),
                         qPrintable(line));
        }
    }

    void under_xvfb()
    {
        // This local run hides the member of the same name. A reason in skipped means the rerun
        // could not take place and skips the test; otherwise the rerun must pass and leave a
        // picture for each of the three languages.
        const TestSupport::XvfbRun run = TestSupport::rerunUnderXvfb();
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.ok, run.output.constData());
        const QStringList missing = run.missing({"src_tree_ru", "src_tree_en", "src_tree_uk"});
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }
};

// Creates the QApplication and runs the slots. The moc output follows because the Q_OBJECT class
// is defined in this source file.
QTEST_MAIN(TestSrcTreeScan)
#include "test_src_tree_scan.moc"
