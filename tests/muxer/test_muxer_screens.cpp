// Shows the multiplexer's "Список программ" filled from the simulated multiplexer: both playing
// inputs scanned, their programmes dropped into the output and the rates measured, in Russian
// and in English; checks that the page's own texts are not cut off and saves PNG files under
// <build>/screenshots/<platform>/. `under_xvfb` runs the same shots inside xvfb-run.

#include <QDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

#include "muxer_sim_scan.h"
#include "support/devsim.h"
#include "support/screen_checks.h"

#include "gui_base/tcheckbox.h"
#include "gui_base/tcombobox.h"
#include "gui_base/tpushbutton.h"
#include "muxer/pages/tmuxer_services_page.h"
#include "muxer/pages/tmuxer_settings_page.h"
#include "muxer/tree/txmuxer_tree.h"
#include "muxer/tree/txmuxer_tree_impl.h"

using TestSupport::clippedTexts;

namespace {

QString outDir()
{
    const QString dir =
        QStringLiteral(HEK_BINARY_DIR "/screenshots/") + QGuiApplication::platformName();
    QDir().mkpath(dir);
    return dir;
}

}  // namespace

class TestMuxerScreens : public QObject
{
    Q_OBJECT

    MuxerTest::SimMuxer mux;

    // "Общие настройки" at the page area of the smallest main window, its boxes stacked, and
    // wide, in two columns: no button or label loses its text.
    void settingsPage(const QString& language)
    {
        tmuxer_settings_page page(mux.device());
        page.loadFromModel();
        page.relang();
        tmuxer_settings_page_impl* impl = page.impl();
        page.show();
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QVERIFY(QTest::qWaitForWindowExposed(&page));
        // 780 x 580 less the device tree, the tabs and the page's buttons.
        for (const QSize size : {QSize(420, 440), QSize(1100, 600)}) {
            page.resize(size);
            QTest::qWait(20);
            const bool wide = size.width() >= impl->two_column_width();
            QCOMPARE(impl->two_columns(), wide);
            QVERIFY(page.minimumWidth() <= 420);
            QVERIFY(!impl->datetime_button()->text().isEmpty());
            QWidget* tables = impl->table_check(0)->parentWidget();
            QWidget* output = impl->mode_combo()->parentWidget();
            if (wide)
                QVERIFY(tables->geometry().right() < output->geometry().left());
            else
                QVERIFY(output->geometry().bottom() < tables->geometry().top());
            const QString path = outDir() + QStringLiteral("/muxer_settings_") +
                                 (wide ? QStringLiteral("wide_") : QStringLiteral("narrow_")) +
                                 language + QStringLiteral(".png");
            QVERIFY2(page.grab().save(path), qPrintable(path));
            const QStringList cut = clippedTexts(&page);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        }
        // 1100 is wider than the two columns need in every language.
        QVERIFY(impl->two_columns());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(mux.start(), qPrintable(mux.error)); }

    void shots_data()
    {
        TestSupport::addLanguageRows();
    }
    void shots()
    {
        QFETCH(QString, language);
        TestSupport::ScreenLanguage translator(language);
        QVERIFY(translator.installed());
        QVERIFY(mux.play());
        settingsPage(language);
        {
            tmuxer_services_page page(mux.device());
            page.loadFromModel();
            page.relang();
            tmuxer_services_page_impl* impl = page.impl();
            txmuxer_tree* tree = impl->output_tree();
            tree->set_services(nullptr);
            QVERIFY(MuxerTest::scanAllInputs(page));
            MuxerTest::dropAllProgrammes(page);
            QVERIFY(MuxerTest::measure(page));
            tree->expandAll();
            page.resize(1440, 760);
            page.show();
            if (QGuiApplication::platformName() != QLatin1String("offscreen"))
                QVERIFY(QTest::qWaitForWindowExposed(&page));
            QTest::qWait(50);
            const QString path =
                outDir() + QStringLiteral("/muxer_services_") + language + QStringLiteral(".png");
            QVERIFY2(page.grab().save(path), qPrintable(path));
            // The tree captions scroll sideways by design; the page's own texts are checked.
            QStringList cut;
            for (QWidget* w : {static_cast<QWidget*>(impl->scan_button()),
                               static_cast<QWidget*>(impl->bitrate_button()),
                               static_cast<QWidget*>(impl->remap_button())})
                cut += clippedTexts(w);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        }
    }

    void under_xvfb()
    {
        const TestSupport::XvfbRun run = TestSupport::rerunUnderXvfb();
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.ok, run.output.constData());
        const QStringList missing =
            run.missing({"muxer_services_ru", "muxer_services_en", "muxer_settings_narrow_ru",
                         "muxer_settings_wide_uk"});
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }
};

QTEST_MAIN(TestMuxerScreens)
#include "test_muxer_screens.moc"
