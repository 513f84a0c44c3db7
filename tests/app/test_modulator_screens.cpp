// The modulator boards' two pages behind a control board, filled by reads from the simulator:
// the input page and the modulation page of the DVB-S/S2/T board (DVB-S2 as read, then DVB-T as
// a user sets it) and of the small board, and the tagged board 897's page (DVB-S2 as read, then
// the page's defaults scrolled to the HF output), as a user sees them (offscreen and under xvfb-run,
// in Russian, English and Ukrainian; <build>/screenshots/modulator/<platform>/), the small
// board's modulation page also scrolled to its end.

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "app/startup/registration.h"
#include "device/io/sleep.h"
#include "device/model/device_manager.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/tline_edit.h"
#include "gui_base/twidget.h"
#include "oem/pages/modulator_input_page.h"
#include "oem/pages/modulator_mod_page.h"
#include "oem/pages/modulator_s2_page.h"
#include "oem/pages/hf_settings_widget.h"
#include "oem/pages/dvb_bitrate_calc_widget.h"
#include "oem/pages/modulation_params_widget.h"
#include "control_board_fixtures.h"
#include "page_screens.h"
#include "support/devsim.h"

namespace {

// All three boards hang on this one control board, so their port numbers must differ.
constexpr quint32 kControlBoardSerial = 3853;
constexpr int kBigPort = 1;
constexpr int kSmallPort = 3;
constexpr int kTaggedPort = 2;
constexpr quint32 kTaggedSerial = 5555;

using Modulation::ModulationParams;

// Builds the set for modulation 1, DVB-T, leaving the parameters not named here as create() made
// them. The expected net rate fits an 8 MHz channel: 6048 data carriers x 6 bits x 2/3 x 188/204
// per 1.12 ms symbol (896 us and a guard of 1/4) is 19.906 Mbit/s.
Modulation::ModulationParamsPtr dvbTSet()
{
    Modulation::ModulationParamsPtr t = ModulationParams::create(1);
    // The cast is unchecked, so the helper may be used only for ids whose parameter really is an
    // IoParamT<int, 0>.
    auto set = [&](int id, int v) { static_cast<IoParamT<int, 0>*>(t->param(id))->setValue(v); };
    set(ModulationParams::ConstellationId, 7);  // QAM64
    set(ModulationParams::FecId, 0x23);
    set(ModulationParams::GuardIntervalId, 1);  // 1/4
    set(ModulationParams::IfftId, 3);           // 8K
    return t;
}

// Gives the text as displayed, so an empty string means that the calculator shows no net rate for
// the current set.
QString netRate(ModulatorOemUi::ModulatorModulationPage* page)
{
    return page->calcWidget()->field(ModulationUi::DvbBitrateCalcWidget::NetRow)->text();
}

}  // namespace

// The simulator and the three devices are made once and reused by every language row of shots().
// This works because no row writes to a board: edits and defaults stay in the page, and the next
// row's poll finds the same values in the simulator. under_xvfb() comes last and runs the program
// again on a real X platform to get that set of pictures.
class TestModulatorScreens : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    Device* big = nullptr;
    Device* small = nullptr;
    Device* tagged = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        registerSubsystems();
        QVERIFY2(TestSupport::startControlBoardSim(sim, kControlBoardSerial), qPrintable(sim.lastError()));
        // The simulator's ports get their models before the matching devices are added to the
        // manager, so the boards are there when they are first addressed.
        QVERIFY(sim.commandOk({{"cmd", "port"}, {"port", kBigPort}, {"model", 577}, {"flush", true}}));
        QVERIFY(sim.commandOk({{"cmd", "port"}, {"port", kSmallPort}, {"model", 769}, {"flush", true}}));
        DeviceManager* manager = HekApplication::instance()->deviceManager;
        Device* master = TestSupport::addControlBoardSim(manager, sim, kControlBoardSerial);
        QVERIFY(master);
        big = TestSupport::addBoardBehind(manager, master, 577, kBigPort);
        small = TestSupport::addBoardBehind(manager, master, 769, kSmallPort);
        QVERIFY(big && small);
        QVERIFY(sim.commandOk({{"cmd", "port"}, {"port", kTaggedPort},
                               {"board", QJsonObject{{"serial", int(kTaggedSerial)}}}}));
        // This board is put together by hand: created by the factory under the serial just given
        // to the simulator, set to the link through the control board's port, and then added to
        // the master.
        tagged = DeviceFactory::instance().create(897, kTaggedSerial);
        QVERIFY(tagged);
        tagged->setIoParams(tagged->createIoInfo()->defaultSlaveIoParams("rs232_brd", kTaggedPort));
        QVERIFY(manager->addSlave(tagged, master, kTaggedPort));
    }

    void shots_data() { TestSupport::languageRows(); }
    void shots()
    {
        QFETCH(QString, language);
        // Declared before its scope object, so that the clock is still alive when the scope ends.
        // It covers every poll of the row.
        ManualDeviceClock clock;
        ScopedDeviceClock scope(&clock);
        for (Device* board : {big, small}) {
            const QString name = board == big ? QStringLiteral("mod_577") : QStringLiteral("mod_769");
            {
                // The inner block closes the input page's window before the screen for the
                // modulation page is opened on the same board.
                TestSupport::PageScreen screen(board, language);
                auto* page = screen.show<ModulatorOemUi::ModulatorSInputPage>("mod_in_page");
                QVERIFY(page);
                page->handleAction(DevicePageActionType::Poll);
                // The same Latin text is expected in every language row, so this word on the
                // status line must not be translated.
                QVERIFY(page->statusLabel()->text().contains(QLatin1String("Locked")));
                screen.shoot(QStringLiteral("modulator"), name + QStringLiteral("_input"), true);
            }
            TestSupport::PageScreen screen(board, language);
            auto* page = screen.show<ModulatorOemUi::ModulatorModulationPage>();
            QVERIFY(page);
            page->handleAction(DevicePageActionType::Poll);
            QCOMPARE(page->currentModulation(), 3);
            QVERIFY(!netRate(page).isEmpty());
            // The calculator beside the editor when there is room, below it otherwise.
            const QWidget* editor = page->paramsWidget()->parentWidget();
            // At the screen's first size either layout is accepted and the result is not used. At
            // 1400x900 the call must return true, the calculator beside the editor. After
            // shootAt() it must be false again, so the wide size may not last beyond that picture.
            const QWidget* calc = page->calcWidget();
            TestSupport::verifyBesideOrBelow(page, editor, calc);
            screen.shoot(QStringLiteral("modulator"), name + QStringLiteral("_s2"), true);
            screen.window().resize(1400, 900);
            QVERIFY(TestSupport::verifyBesideOrBelow(page, editor, calc));
            screen.shootAt(QSize(1400, 900), QStringLiteral("modulator"),
                           name + QStringLiteral("_s2_wide"));
            QVERIFY(!TestSupport::verifyBesideOrBelow(page, editor, calc));
            if (board == small) {
                // Scrolled to its end: the HF output with the small board's ranges.
                auto* area = qobject_cast<QScrollArea*>(page->parentWidget()->parentWidget());
                QVERIFY(area);
                // Pending layout events are handled first, as maximum() would otherwise give the
                // range from before the layout. The second call lets the scrolled view settle
                // before the picture is taken.
                QCoreApplication::processEvents();
                area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
                QCoreApplication::processEvents();
                screen.shoot(QStringLiteral("modulator"), name + QStringLiteral("_s2_end"), true);
            }
            if (board == big) {
                // DVB-T as a user sets it before writing.
                page->modulationButton(1)->click();
                // The button selects DVB-T and setParams() then fills its editor. Nothing is
                // written, so in the next language the poll still reads modulation 3.
                page->paramsWidget()->setParams(dvbTSet());
                QCOMPARE(netRate(page), QStringLiteral("19.906"));
                QVERIFY(page->isChanged());
                screen.shoot(QStringLiteral("modulator"), name + QStringLiteral("_t"), true);
            }
        }
        TestSupport::PageScreen screen(tagged, language);
        auto* page = screen.show<ModulatorOemUi::ModulatorS2Page>();
        QVERIFY(page);
        page->handleAction(DevicePageActionType::Poll);
        QCOMPARE(page->currentModulation(), 3);
        QCOMPARE(page->hfWidget2()->params().frequency(), 1500000u);
        QVERIFY(!netRate(page).isEmpty());
        QVERIFY(!page->isChanged());
        screen.shoot(QStringLiteral("modulator"), QStringLiteral("mod_897_s2"), true);
        const QWidget* editor = page->paramsWidget()->parentWidget();
        TestSupport::verifyBesideOrBelow(page, editor, page->calcWidget());
        screen.window().resize(1400, 900);
        QVERIFY(TestSupport::verifyBesideOrBelow(page, editor, page->calcWidget()));
        screen.shootAt(QSize(1400, 900), QStringLiteral("modulator"),
                       QStringLiteral("mod_897_s2_wide"));
        // The defaults reach only the page: the frequency goes from the polled 1500000 to 68750,
        // which is 68.75 MHz. The simulator keeps its value, on which the poll of the next row
        // relies.
        page->localAction(DeviceAction::Defaults);
        QCOMPARE(page->hfWidget2()->params().frequency(), 68750u);
        // Scrolled to its end: the HF output without a LO.
        auto* area = qobject_cast<QScrollArea*>(page->parentWidget()->parentWidget());
        QVERIFY(area);
        QCoreApplication::processEvents();
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        screen.shoot(QStringLiteral("modulator"), QStringLiteral("mod_897_defaults"), true);
    }

    void under_xvfb()
    {
        // A skipped run is told apart from a failed one, and a failure prints the output of the
        // inner run.
        const TestSupport::XvfbRun run = TestSupport::rerunUnderXvfb();
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.ok, run.output.constData());
        // Three languages by eleven names make 33 pictures. The names repeat those built in
        // shots(), so a picture added or renamed there needs the same change here. They are looked
        // for under "xcb", apart from the offscreen ones.
        for (const char* language : {"ru", "en", "uk"})
            for (const char* name : {"mod_577_input_", "mod_577_s2_", "mod_577_s2_wide_",
                                     "mod_577_t_", "mod_769_input_", "mod_769_s2_",
                                     "mod_769_s2_wide_", "mod_769_s2_end_", "mod_897_s2_",
                                     "mod_897_s2_wide_", "mod_897_defaults_"})
                QVERIFY2(QFile::exists(QStringLiteral(HEK_BINARY_DIR "/screenshots/modulator/xcb/") +
                                       QLatin1String(name) + QLatin1String(language) +
                                       QStringLiteral(".png")),
                         name);
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The walks' session log goes into the home folder.
    QTemporaryDir home;
    // HOME must be set before the application is constructed. The folder is declared ahead of the
    // application and is therefore removed only after the application has gone.
    qputenv("HOME", home.path().toUtf8());
    HekApplication app(argc, argv);
    TestModulatorScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_modulator_screens.moc"
