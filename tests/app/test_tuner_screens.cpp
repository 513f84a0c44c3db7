// The dual tuner board's page behind a control board, filled by a read from the simulator with
// both tuners' status lines, as a user sees it (offscreen and under xvfb-run, in Russian,
// English and Ukrainian; <build>/screenshots/tuner/<platform>/).

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "app/startup/registration.h"
#include "device/io/sleep.h"
#include "device/model/device_manager.h"
#include "gui_base/tcheckbox.h"
#include "oem/pages/tuner_s2_page.h"
#include "oem/pages/tuner_settings_widgets.h"
#include "page_screens.h"
#include "support/devsim.h"

namespace {

constexpr quint32 kControlBoardSerial = 3852;
constexpr int kPort = 1;

}  // namespace

class TestTunerScreens : public QObject
{
    Q_OBJECT

    TestSupport::DevSim sim;
    Device* tuner = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        registerSubsystems();
        TestSupport::DevSim::Options o;
        o.family = QStringLiteral("control");
        o.serial = kControlBoardSerial;
        o.hardwareType = 385;
        o.udpPort = -1;
        QVERIFY2(sim.start(o), qPrintable(sim.lastError()));
        QVERIFY(sim.commandOk({{"cmd", "port"}, {"port", kPort}, {"model", 641},
                               {"options", QJsonObject{{"lo", "9750000"}}}, {"flush", true}}));
        DeviceManager* manager = HekApplication::instance()->deviceManager;
        QVERIFY(manager->createDevice(385, kControlBoardSerial,
                                      {{"io_type", "tcp"},
                                       {"host", sim.address().toString()},
                                       {"port", QString::number(sim.tcpPort())}}));
        DeviceLocker lease(manager, kControlBoardSerial);
        Device* master = lease.device();
        QVERIFY(master);
        tuner = DeviceFactory::instance().create(641, 0);
        QVERIFY(tuner);
        tuner->setIoParams(tuner->createIoInfo()->defaultSlaveIoParams("rs232_brd", kPort));
        QVERIFY(manager->addSlave(tuner, master, kPort));
    }

    void shots_data() { TestSupport::languageRows(); }
    void shots()
    {
        QFETCH(QString, language);
        ManualDeviceClock clock;
        ScopedDeviceClock scope(&clock);
        TestSupport::PageScreen screen(tuner, language);
        auto* page = screen.show<TunerOemUi::TunerS2Page>("tuner_s2_page");
        QVERIFY(page);
        QCOMPARE(page->tunerCount(), 2);
        page->handleAction(DevicePageActionType::Poll);
        QVERIFY(page->statusLabel(1)->text().startsWith(QStringLiteral("Signal......")));
        // The second tuner as a user leaves it before writing: fed at 18 V with the tone.
        TunerOemUi::TunerLongSettingsWidget* second = page->editor(1);
        second->lnbGroup()->setChecked(true);
        second->horizontalButton()->click();
        second->toneCheck()->setChecked(true);
        QVERIFY(page->isChanged());
        screen.shoot(QStringLiteral("tuner"), QStringLiteral("tuner_dual"));
    }

    void under_xvfb()
    {
        const TestSupport::XvfbRun run = TestSupport::rerunUnderXvfb();
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.ok, run.output.constData());
        for (const char* language : {"ru", "en", "uk"})
            QVERIFY2(QFile::exists(QStringLiteral(HEK_BINARY_DIR "/screenshots/tuner/xcb/tuner_dual_") +
                                   QLatin1String(language) + QStringLiteral(".png")),
                     language);
    }
};

int main(int argc, char** argv)
{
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
