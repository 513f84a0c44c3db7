// Shows "Список программ" with two output streams filled from the simulated streamer's scan of
// its inputs, the FEC choice and "Общие настройки" in Russian and in English, checks that no
// text is cut off and saves PNG files under <build>/screenshots/<platform>/. `under_xvfb` runs
// the same shots inside xvfb-run.
#include <QtTest>

#include <QDir>
#include <QTemporaryDir>
#include <QTranslator>

#include <memory>

#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "gui_base/selection_dialog.h"
#include "gui_base/tpushbutton.h"
#include "output/tree/streamer_output_items.h"
#include "streamer/device/streamer10asi.h"
#include "streamer/pages/streamer10_services_page.h"
#include "streamer/pages/streamer_pages.h"
#include "streamer/streamer_creators.h"
#include "streamer/tree/streamer_output_tree.h"
#include "support/desc_fixtures.h"
#include "support/modal_driver.h"
#include "support/screen_checks.h"
#include "streamer_fixtures.h"
#include "streamer_sim_scan.h"

using namespace StreamerTest;
using TestSupport::clippedTexts;
using TestSupport::whenModal;

namespace {

QString outDir()
{
    const QString dir = QStringLiteral(HEK_BINARY_DIR "/screenshots/") + QGuiApplication::platformName();
    QDir().mkpath(dir);
    return dir;
}

void settle(QWidget* w)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QVERIFY(QTest::qWaitForWindowExposed(w));
    QTest::qWait(50);
}

void shoot(QWidget* w, const QString& name, bool checkCuts = true)
{
    settle(w);
    const QString path = outDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    QVERIFY2(w->grab().save(path), qPrintable(path));
    if (!checkCuts)
        return;
    const QStringList cut = clippedTexts(w);
    QVERIFY2(cut.isEmpty(), qPrintable(name + QStringLiteral(": ") + cut.join(QStringLiteral("; "))));
}

}  // namespace

class TestStreamerScreens : public QObject
{
    Q_OBJECT

    static constexpr quint32 kSerial = 1234;
    TestSupport::DevSim m_sim;
    DeviceManager m_manager;
    QTemporaryDir m_dir;
    Device* m_device = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::registerTestDescriptors();
        registerProtocols();
        registerStreamerCreators();
        TestSupport::DevSim::Options o;
        o.family = QStringLiteral("streamer");
        o.hardwareType = kType;
        o.serial = kSerial;
        QVERIFY2(m_sim.start(o), qPrintable(m_sim.lastError()));
        QVERIFY(m_dir.isValid());
        QVERIFY(playScanStream(m_sim, m_dir.filePath(QStringLiteral("two.ts"))));
        QVERIFY(m_manager.createDevice(kType, kSerial,
                                       {{QStringLiteral("io_type"), QStringLiteral("tcp")},
                                        {QStringLiteral("host"), m_sim.address().toString()},
                                        {QStringLiteral("port"), QString::number(m_sim.tcpPort())}}));
        DeviceLocker lease(&m_manager, kSerial);
        m_device = lease.device();
        QVERIFY(m_device);
    }
    void cleanupTestCase() { m_sim.stop(); }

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
            StreamingUi::Streamer10ServicesPage page(m_device);
            page.relang();
            page.resize(1100, 650);
            page.show();
            QVERIFY(scanAllInputs(page));
            StreamerOutputItem* root = page.streamerTree()->ensureRootItem();
            for (int n = 1; n <= kPlayedInputs; ++n) {
                const QString name = QStringLiteral("%1 %2").arg(OutputStreamItem::defaultName()).arg(n);
                OutputStreamItem* s = addStream(root, name, n == 1 ? 1 : 4, n == 2);
                dropProgrammes(page, n - 1, s);
                if (QTest::currentTestFailed())
                    return;
            }
            root->refreshTree(true, false);
            page.streamerTree()->expandAll();
            // The tree cells are elided by design; the page's own texts are checked.
            shoot(&page, QStringLiteral("streamer_services_") + language, false);
            QStringList cut;
            for (QWidget* w : {static_cast<QWidget*>(page.scanButton()), static_cast<QWidget*>(page.remapButton()),
                               static_cast<QWidget*>(page.netRemapButton())})
                cut += clippedTexts(w);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));

            addStream(root, QStringLiteral("<b>x</b>"), 4, true);
            bool shown = false;
            auto watch = whenModal<SelectionDialog>([&](SelectionDialog* d) {
                shoot(d, QStringLiteral("streamer_fec_choice_") + language);
                shown = true;
                d->reject();
            });
            page.streamerTree()->limitFecStreams(root->outputStreams().last());
            QVERIFY(*watch && shown);
        }
        {
            StreamingUi::StreamerCommonPage page(m_device);
            page.resize(700, 360);
            page.show();
            shoot(&page, QStringLiteral("streamer_common_") + language);
        }
    }

    void under_xvfb()
    {
        const TestSupport::XvfbRun run = TestSupport::rerunUnderXvfb();
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.ok, run.output.constData());
        const QStringList missing = run.missing({"streamer_services_ru", "streamer_services_en",
                                                 "streamer_fec_choice_ru", "streamer_common_en"});
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }
};

QTEST_MAIN(TestStreamerScreens)
#include "test_streamer_screens.moc"
