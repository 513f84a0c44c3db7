/*
 * Checks that the pictures the program asks for are built in and have the expected sizes.
 * Table-driven tests fetch icons and pixmaps by name from the shared ticon_store instance, or read
 * resource paths directly, and compare sizes or pixels. Separate tests look at composed and blank
 * pictures and at unknown names and ids. The last one reads the program's own sources, pulls out
 * the names by regular expression and looks them up, so it depends on the folder list that a
 * script prints.
 */
#include <QtTest>

#include <QDirIterator>
#include <QImageReader>
#include <QRegularExpression>

#include "gui_base/ticon_store.h"

namespace {

// The program's library folders, as the catalogue tools read them.
QStringList sourceFolders()
{
    // Runs the script with --list and takes one folder per output line. A start failure, a run
    // over 30 seconds or a nonzero exit code gives an empty list, which namesInTheCode() turns
    // into a test failure.
    QProcess list;
    list.start(QStringLiteral(HEK_SOURCE_DIR "/scripts/tr-lupdate"), {QStringLiteral("--list")});
    if (!list.waitForFinished(30000) || list.exitCode() != 0)
        return {};
    // A trailing newline would otherwise leave an empty last entry, and with that the scan would
    // start at the source root instead of a library folder.
    return QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'),
                                                                 Qt::SkipEmptyParts);
}

}  // namespace

class TestIconStore : public QObject
{
    Q_OBJECT

private slots:
    // The sizes are widths in ascending order, since namedIcons() sorts what it finds before
    // comparing. The comparison is exact: an icon that gained a 24 pixel picture would fail a row
    // that lists 16 and 32.
    void namedIcons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("sizes");
        const QList<int> small{16}, large{32}, both{16, 32};
        QTest::newRow("add") << "add" << large;
        QTest::newRow("add2") << "add2" << large;
        QTest::newRow("datetime") << "datetime" << both;
        QTest::newRow("default") << "default" << small;
        QTest::newRow("delete_action") << "delete_action" << both;
        QTest::newRow("font_truetype") << "font_truetype" << QList<int>{16, 24, 32};
        QTest::newRow("info_action") << "info_action" << both;
        QTest::newRow("input_arrow") << "input_arrow" << small;
        QTest::newRow("language") << "language" << large;
        QTest::newRow("left_to_right_green") << "left_to_right_green" << large;
        QTest::newRow("load_device") << "load_device" << both;
        QTest::newRow("load_device_green") << "load_device_green" << both;
        QTest::newRow("load_device_yellow") << "load_device_yellow" << both;
        QTest::newRow("open_file") << "open_file" << both;
        QTest::newRow("output_arrow") << "output_arrow" << small;
        QTest::newRow("query_device") << "query_device" << both;
        QTest::newRow("query_device_green") << "query_device_green" << both;
        QTest::newRow("query_device_yellow") << "query_device_yellow" << both;
        QTest::newRow("radio_service") << "radio_service" << small;
        QTest::newRow("save_file") << "save_file" << both;
        QTest::newRow("scan_epg") << "scan_epg" << small;
        QTest::newRow("search_devs") << "search_devs" << large;
        QTest::newRow("search_radar") << "search_radar" << large;
        QTest::newRow("sort_action") << "sort_action" << small;
        QTest::newRow("sort_eng_action") << "sort_eng_action" << small;
        QTest::newRow("tv_service") << "tv_service" << small;
        QTest::newRow("unknown_service") << "unknown_service" << small;
        // Composed by the store from the service icon and the key.
        QTest::newRow("tv_service_scrambled") << "tv_service_scrambled" << QList<int>{36};
        QTest::newRow("radio_service_scrambled") << "radio_service_scrambled" << QList<int>{36};
        QTest::newRow("unknown_service_scrambled") << "unknown_service_scrambled"
                                                   << QList<int>{36};
    }

    void namedIcons()
    {
        QFETCH(QString, name);
        QFETCH(QList<int>, sizes);
        const QIcon icon = ticon_store::instance().icon(name);
        QVERIFY(!icon.isNull());
        QList<int> got;
        for (const QSize& s : icon.availableSizes()) {
            got << s.width();
            // Square icons, except the 36 x 16 scrambled ones.
            QCOMPARE(s.height(), s.width() == 36 ? 16 : s.width());
            QVERIFY(!icon.pixmap(s).isNull());
        }
        std::sort(got.begin(), got.end());
        QCOMPARE(got, sizes);
    }

    void pixmaps_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"blue_right_arrow", "key", "minus_white", "plus_circle",
                                 "reload_action", "remapping", "rtol_arrow", "semaphore_green",
                                 "semaphore_red"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void pixmaps()
    {
        QFETCH(QString, name);
        const QPixmap pixmap = ticon_store::instance().pixmap(name);
        QVERIFY(!pixmap.isNull());
        QCOMPARE(pixmap.size(), QSize(16, 16));
    }

    // The images loaded by path rather than through the store's maps.
    void pathImages_data()
    {
        QTest::addColumn<QString>("path");
        for (const char* path : {":/gui_base/semaphore_green", ":/gui_base/semaphore_red",
                                 ":/gui_base/settings", ":/gui_base/folder", ":/branding/hek_main",
                                 ":/branding/splash_image", ":/gui_common/ru_ukr"})
            QTest::newRow(path) << QString::fromLatin1(path);
        for (int group = 1; group <= 8; ++group)
            QTest::newRow(qPrintable(QStringLiteral("number_%1").arg(group)))
                << QStringLiteral(":/numbers/number_%1").arg(group);
    }

    void pathImages()
    {
        QFETCH(QString, path);
        QImageReader reader(path);
        // The read decodes the picture, so a file that is present but damaged fails too, and the
        // reader's error text goes into the message.
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(path + QStringLiteral(": ") + reader.errorString()));
    }

    // The expected picture is 36 wide: 16 for the service, 4 for the gap and 16 for the key. It is
    // compared piece by piece with the two source pictures.
    void scrambledIcon()
    {
        ticon_store& store = ticon_store::instance();
        const QImage tv = store.icon(QStringLiteral("tv_service")).pixmap(16, 16).toImage();
        const QImage key = store.pixmap(QStringLiteral("key")).toImage();
        // Images in different formats don't compare equal even with the same look, so this one and
        // the two sources are brought to ARGB32 first. That format also holds the alpha that the
        // gap check reads.
        const QImage both =
            store.icon(QStringLiteral("tv_service_scrambled")).pixmap(QSize(36, 16)).toImage()
                .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(both.size(), QSize(36, 16));
        // The service at the left, a transparent gap, the key at x = 20.
        QCOMPARE(both.copy(0, 0, 16, 16), tv.convertToFormat(QImage::Format_ARGB32));
        for (int y = 0; y < 16; ++y)
            for (int x = 16; x < 20; ++x)
                QCOMPARE(qAlpha(both.pixel(x, y)), 0);
        QCOMPARE(both.copy(20, 0, 16, 16), key.convertToFormat(QImage::Format_ARGB32));
    }

    void missing()
    {
        ticon_store& store = ticon_store::instance();
        QVERIFY(store.icon(QStringLiteral("no_such_icon")).isNull());
        QVERIFY(store.pixmap(QStringLiteral("no_such_pixmap")).isNull());
        QVERIFY(store.std_icon(10).isNull());
        QVERIFY(store.std_icon(-1).isNull());
        QVERIFY(store.std_icon(1).isNull());  // no fallback picture is built in
    }

    // An empty name means the row has no named icon to compare with, so for ids 8 and 9
    // standardIcons() checks just that an icon exists.
    void standardIcons_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("2 default") << 2 << "default";
        QTest::newRow("3 query") << 3 << "query_device_yellow";
        QTest::newRow("4 load") << 4 << "load_device_yellow";
        QTest::newRow("5 input") << 5 << "input_arrow";
        QTest::newRow("6 output") << 6 << "output_arrow";
        QTest::newRow("7 info") << 7 << "info_action";
        QTest::newRow("8 green") << 8 << QString();
        QTest::newRow("9 red") << 9 << QString();
    }

    void standardIcons()
    {
        QFETCH(int, id);
        QFETCH(QString, name);
        ticon_store& store = ticon_store::instance();
        const QIcon icon = store.std_icon(id);
        QVERIFY(!icon.isNull());
        if (!name.isEmpty())
            QCOMPARE(icon.pixmap(16, 16).toImage(),
                     store.icon(name).pixmap(16, 16).toImage());
    }

    void blankIcon()
    {
        // Id 0 gives a picture of full size that is transparent at its centre, unlike the unknown
        // ids in missing(), which give a null icon.
        const QImage blank = ticon_store::instance().std_icon(0).pixmap(16, 16).toImage();
        QCOMPARE(blank.size(), QSize(16, 16));
        QCOMPARE(qAlpha(blank.pixel(8, 8)), 0);
    }

    // Every icon, pixmap and resource path the program's code names is built in.
    void namesInTheCode()
    {
        const QStringList folders = sourceFolders();
        // With no folders the loops would not run and no fault would be found, so an empty list
        // has to fail here.
        QVERIFY(!folders.isEmpty());
        ticon_store& store = ticon_store::instance();
        // Group 1 is the method and group 2 the name: icon(QStringLiteral("add")) gives icon and
        // add. The \b keeps std_icon( from matching, as the underscore before icon counts as a
        // word character. Names held in variables aren't seen.
        const QRegularExpression named(
            QStringLiteral(R"re(\b(icon|pixmap)\(\s*(?:QStringLiteral\(|QLatin1String\()?"([^"]+)")re"));
        // Leaves out literals with a placeholder: in ":/numbers/number_%1" the match stops at the
        // percent sign, where a closing quote is needed. pathImages_data() lists those numbered
        // paths, 1 to 8, instead.
        const QRegularExpression path(QStringLiteral(R"re("(:/[^"%<>]*)")re"));
        // Named by the store's algorithm, deliberately absent from the build.
        const QStringList absent{QStringLiteral(":/elephant")};
        int names = 0;
        QStringList faults;
        for (const QString& folder : folders) {
            QDirIterator it(QStringLiteral(HEK_SOURCE_DIR "/") + folder,
                            {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                if (file.contains(QLatin1String("/ticon_store.")))
                    continue;
                QFile f(file);
                QVERIFY(f.open(QIODevice::ReadOnly));
                const QString text = QString::fromUtf8(f.readAll());
                for (auto m = named.globalMatch(text); m.hasNext();) {
                    const auto hit = m.next();
                    const bool ok = hit.captured(1) == QLatin1String("icon")
                                        ? !store.icon(hit.captured(2)).isNull()
                                        : !store.pixmap(hit.captured(2)).isNull();
                    // Faults are collected instead of failing at the first, so one run reports
                    // them together with their files.
                    if (!ok)
                        faults << file + QStringLiteral(": ") + hit.captured(0);
                    ++names;
                }
                for (auto m = path.globalMatch(text); m.hasNext();) {
                    const QString p = m.next().captured(1);
                    if (absent.contains(p))
                        continue;
                    if (!QFileInfo::exists(p))
                        faults << file + QStringLiteral(": ") + p;
                    ++names;
                }
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Guards against a scan that finds nothing: if the patterns no longer matched the code's
        // style, there would be no faults either.
        QVERIFY(names > 10);
    }
};

// QPixmap needs a running application object, which this macro's main() creates before the slots
// run. The .moc include is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestIconStore)
#include "test_icon_store.moc"
