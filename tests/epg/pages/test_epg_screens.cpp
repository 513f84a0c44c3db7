// The multiplexer's EPG page filled from the generator's seven-day XMLTV file, three output
// programmes and an extra one linked, wide and as narrow as in the smallest main window, with the
// image's build report beside it, and the EPG scan dialog, in Russian, English and Ukrainian; the
// texts a user reads must not be cut off. PNG files go to <build>/screenshots/<platform>/;
// `under_xvfb` runs the same shots inside xvfb-run.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <set>

#include "dvb/iso/tiso_tables.h"
#include "epg/model/tepg_reports.h"
#include "epg/model/tepg_src_table.h"
#include "epg/pages/epg_device_page.h"
#include "epg/pages/epg_link_widget.h"
#include "epg/pages/epg_param_widgets.h"
#include "epg/pages/epg_scan_settings_dialog.h"
#include "epg/pages/epg_source_widget.h"
#include "gui_base/text_report_dialog.h"
#include "epg_page_fixtures.h"
#include "support/screen_checks.h"
#include "../xmltv_support.h"

namespace {

// The page area of the main window at its minimum size (780 x 580): the device tree, the tab
// bar and the window's bars take the rest.
constexpr QSize kSmallestPage(420, 450);

QString outDir()
{
    const QString dir = QStringLiteral(HEK_BINARY_DIR "/screenshots/") + QGuiApplication::platformName();
    QDir().mkpath(dir);
    return dir;
}

// The widget's picture, and on a real display the whole screen as ImageMagick sees it.
void shoot(QWidget* w, const QString& name)
{
    w->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QVERIFY(QTest::qWaitForWindowExposed(w));
    QTest::qWait(50);
    const QString base = outDir() + QLatin1Char('/') + name;
    QVERIFY2(w->grab().save(base + QStringLiteral(".png")), qPrintable(base));
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/import"),
                                   {QStringLiteral("-window"), QStringLiteral("root"), base + QStringLiteral("_screen.png")}),
                 0);
    const QStringList cut = TestSupport::clippedTexts(w);
    QVERIFY2(cut.isEmpty(), qPrintable(name + QStringLiteral(": ") + cut.join(QStringLiteral("; "))));
}

}  // namespace

class TestEpgScreens : public QObject
{
    Q_OBJECT

    // The page shows the file's path, and the narrow shots fit it to the pixel: a folder of a
    // fixed name length, whatever the executable is called.
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/test_epg-XXXXXX")};

private Q_SLOTS:
    void initTestCase()
    {
        dvb_cp_create_all();
        tiso_639::rebuild(QString());
        QVERIFY(XmltvTest::fixture(dir.path()));
    }

    void shots_data()
    {
        TestSupport::addLanguageRows();
    }
    void shots()
    {
        QFETCH(QString, language);
        TestSupport::ScreenLanguage translator(language);
        QVERIFY(translator.installed());
        {
            EpgUi::tepg_device_page page(nullptr);
            page.loadFromModel();
            page.sourceWidget()->setFileName(dir.filePath(QStringLiteral("tv_utf8.xml")));
            page.sourceWidget()->reloadFile();
            QVERIFY(page.sourceWidget()->table());
            EpgUi::EpgLinkWidget* links = page.linkWidget();
            links->setProgramInterface(new EpgTest::FixedProgrammes(
                {{1, QStringLiteral("Первый <b>"), 1}, {2, QStringLiteral("Новости"), 1, 1}, {3, QStringLiteral("Радио"), 2}}));
            Epg::tepg_link extra;
            extra.programme_name = QStringLiteral("Культура HD");
            extra.source_channel = page.sourceWidget()->channelCaptions().key(3);
            extra.pn = 40;
            extra.ts_id = 8;
            extra.org_net_id = 1;
            links->appendExtraProgram(extra);
            links->refreshRows();
            for (int r = 0; r < 3; ++r) {
                const QVariant id = quint32(r == 2 ? 2 : 1);
                links->item(r, EpgUi::EpgLinkWidget::ChannelColumn)->setData(EpgUi::EpgLinkWidget::value_role, id);
                links->onEpgLinkChanged(links->model()->index(r, EpgUi::EpgLinkWidget::ChannelColumn), id);
            }
            Epg::tepg_select_params select;
            select.start = {734751, 0};
            select.n_days = 7;
            page.selectWidget()->setParams(select);
            page.resize(1100, 720);
            shoot(&page, QStringLiteral("epg_page_") + language);
            // Wide enough: the runtime parameters stand in their grid of four columns.
            QVERIFY(page.findChild<EpgUi::EpgRuntimeParamsWidget*>()->gridShown());
            // The page area of the smallest main window, as its scroll area gives it: the rows
            // wrap, the runtime parameters take their narrow form and the table scrolls
            // sideways inside itself.
            page.resize(kSmallestPage.width(), std::max(kSmallestPage.height(), page.minimumSizeHint().height()));
            QVERIFY(page.minimumSizeHint().width() <= page.width());
            shoot(&page, QStringLiteral("epg_page_narrow_") + language);
            QVERIFY(!page.findChild<EpgUi::EpgRuntimeParamsWidget*>()->gridShown());

            // The report the page shows before it loads the image.
            Epg::tepg_image_request request;
            QString error;
            QVERIFY2(links->collectLinks(&request.links, &error), qPrintable(error));
            EpgUi::tepg_device_page::selectionRange(page.selectWidget()->params(), &request.from, &request.to);
            request.max_image = 0x100000;
            request.max_total = 0x400000;
            request.max_channel_payload = 0x10000;
            request.max_channels = 64;
            for (Epg::tepg_image_link& l : request.links) {
                l.byte_limit = 0x10000;
                l.short_from_extended = 0;
            }
            tfull_create_epg_report report;
            QVERIFY2(!page.sourceWidget()->table()->build_image(request, &report, &error).isEmpty(), qPrintable(error));
            TextReportDialog shown(EpgUi::tepg_device_page::tr("Отчёт о создании образа EPG"), report.text());
            shown.resize(900, 600);
            shoot(&shown, QStringLiteral("epg_build_report_") + language);

            EpgUi::tepg_scan_settings_dialog scan(std::set<uint16_t>{2}, 1234);
            shoot(&scan, QStringLiteral("epg_scan_dialog_") + language);
        }
    }

    void under_xvfb()
    {
        const TestSupport::XvfbRun run = TestSupport::rerunUnderXvfb();
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.ok, run.output.constData());
        const QStringList missing = run.missing(
            {"epg_page_ru", "epg_page_en", "epg_page_uk", "epg_page_narrow_ru", "epg_page_narrow_en",
             "epg_page_narrow_uk", "epg_build_report_ru", "epg_build_report_en", "epg_build_report_uk",
             "epg_scan_dialog_ru", "epg_scan_dialog_en", "epg_scan_dialog_uk"});
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }
};

QTEST_MAIN(TestEpgScreens)
#include "test_epg_screens.moc"
