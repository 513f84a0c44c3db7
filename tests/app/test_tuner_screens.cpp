// The tuner boards' page behind a control board, filled by a read from the simulator with the
// status lines: the dual board (scrolled to its top and its end) and the single board, as a
// user sees them (offscreen and under xvfb-run, in Russian, English and Ukrainian;
// <build>/screenshots/tuner/<platform>/).

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "app/startup/registration.h"
#include "device/io/sleep.h"
#include "device/model/device_manager.h"
#include "gui_base/tcheckbox.h"
#include "oem/pages/tuner_s2_page.h"
#include "oem/pages/tuner_settings_widgets.h"
#include "gui_base/twidget.h"
#include "control_board_fixtures.h"
#include "page_screens.h"
#include "support/devsim.h"

namespace {

// Starts one simulated control board for the whole run, puts a model 641 board on port 1 and a
// model 961 board on port 3, and opens the same page class for both. The set-up slot stores the
// two devices, and each language row of the screenshot slot then opens, polls, checks and
// photographs their pages. The last slot runs the program again through a helper and looks for the
// pictures on disk.
constexpr quint32 kControlBoardSerial = 3852;
constexpr int kPort = 1;
constexpr int kSinglePort = 3;

}  // namespace

class TestTunerScreens : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    // Both pointers are null until initTestCase fills them. Qt Test runs no test function when
    // initTestCase fails, so shots does not meet a null device.
    Device* dual = nullptr;
    Device* single = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        registerSubsystems();
        QVERIFY2(TestSupport::startControlBoardSim(sim, kControlBoardSerial), qPrintable(sim.lastError()));
        // The simulator gets both boards before the manager learns of a device, and the models and
        // ports here must match those passed to addBoardBehind below.
        QVERIFY(sim.commandOk({{"cmd", "port"}, {"port", kPort}, {"model", 641},
                               {"options", QJsonObject{{"lo", "9750000"}}}, {"flush", true}}));
        QVERIFY(sim.commandOk({{"cmd", "port"}, {"port", kSinglePort}, {"model", 961},
                               {"flush", true}}));
        DeviceManager* manager = HekApplication::instance()->deviceManager;
        Device* master = TestSupport::addControlBoardSim(manager, sim, kControlBoardSerial);
        QVERIFY(master);
        dual = TestSupport::addBoardBehind(manager, master, 641, kPort);
        single = TestSupport::addBoardBehind(manager, master, 961, kSinglePort);
        QVERIFY(dual && single);
    }

    void shots_data() { TestSupport::languageRows(); }
    void shots()
    {
        QFETCH(QString, language);
        // Locals die in reverse order, so the screens go first, then the scope, and the clock it
        // points to last.
        ManualDeviceClock clock;
        ScopedDeviceClock scope(&clock);
        {
            TestSupport::PageScreen screen(dual, language);
            auto* page = screen.show<TunerOemUi::TunerS2Page>("tuner_s2_page");
            QVERIFY(page);
            // A failed comparison leaves the function, so index 1 below is used only when the page
            // has two tuners.
            QCOMPARE(page->tunerCount(), 2);
            page->handleAction(DevicePageActionType::Poll);
            // Nothing waits between the poll and this check, so the label must be filled by the
            // time handleAction returns.
            QVERIFY(page->statusLabel(1)->text().startsWith(QStringLiteral("Signal......")));
            // The second tuner as a user leaves it before writing: fed at 18 V with the tone.
            TunerOemUi::TunerLongSettingsWidget* second = page->editor(1);
            second->lnbGroup()->setChecked(true);
            second->horizontalButton()->click();
            second->toneCheck()->setChecked(true);
            QVERIFY(page->isChanged());
            // Two editors do not fit the smallest window: the page scrolls down, never across.
            screen.shoot(QStringLiteral("tuner"), QStringLiteral("tuner_dual"), true);
            for (int i = 0; i < 2; ++i) {
                tlabel* status = page->statusLabel(i);
                QVERIFY2(status->height() >= status->sizeHint().height(),
                         qPrintable(QStringLiteral("status %1 cut in height").arg(i)));
            }
            // QScrollArea makes its widget a child of the viewport, so the area is two parents up.
            auto* area = qobject_cast<QScrollArea*>(page->parentWidget()->parentWidget());
            QVERIFY(area);
            // Pending layout work has to finish before the scroll bar's maximum is read, or the
            // page could stop short of its end.
            QCoreApplication::processEvents();
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
            // At the end the second status shows whole.
            const QRect last(page->statusLabel(1)->mapTo(area->viewport(), QPoint(0, 0)),
                             page->statusLabel(1)->size());
            // In a viewport 400 high the rows are 0 to 399: a label at 340 with height 60 ends at
            // 399 and passes, with height 61 it fails.
            QVERIFY2(area->viewport()->rect().contains(last),
                     qPrintable(QStringLiteral("%1 %2").arg(last.bottom()).arg(area->viewport()->height())));
            screen.shoot(QStringLiteral("tuner"), QStringLiteral("tuner_dual_end"), true);
        }
        TestSupport::PageScreen screen(single, language);
        auto* page = screen.show<TunerOemUi::TunerS2Page>("tuner_s2_page");
        QVERIFY(page);
        page->handleAction(DevicePageActionType::Poll);
        // One line break means two lines of text; an empty label counts 0 and fails.
        QCOMPARE(page->statusLabel(0)->text().count(QLatin1Char('\n')), 1);
        screen.shoot(QStringLiteral("tuner"), QStringLiteral("tuner_single"));
    }

    void under_xvfb()
    {
        const TestSupport::XvfbRun run = TestSupport::rerunUnderXvfb();
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.ok, run.output.constData());
        for (const char* language : {"ru", "en", "uk"})
            for (const char* name : {"tuner_dual_", "tuner_dual_end_", "tuner_single_"})
                QVERIFY2(QFile::exists(QStringLiteral(HEK_BINARY_DIR "/screenshots/tuner/xcb/") +
                                       QLatin1String(name) + QLatin1String(language) +
                                       QStringLiteral(".png")),
                         name);
    }
};

int main(int argc, char** argv)
{
    // Qt reads the platform when the application is constructed, so this comes first; a value
    // already set, such as xcb, is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The walks' session log goes into the home folder.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    HekApplication app(argc, argv);
    TestTunerScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_tuner_screens.moc"
