// The 6-port control board's master configuration page with the two modulator boards the
// slave search found behind ports 2 and 4, as a user sees it (offscreen and under xvfb-run, in
// Russian, English and Ukrainian; <build>/screenshots/control/<platform>/).

#include <QFile>
#include <QtTest>

#include "app/master/device_master_config_page.h"
#include "app/master/device_master_summary.h"
#include "app/startup/registration.h"
#include "device/model/device_manager.h"
#include "page_screens.h"

namespace {

// Used both to create the board and to lease it again, so the two must agree.
constexpr quint32 kControlBoardSerial = 3851;

// Ports count from 0 here, so 1 and 3 are the ports a user sees as 2 and 4.
SlaveRecord foundBoard(int type, int port)
{
    SlaveRecord r;
    r.type = type;
    r.ioParams = {{"io_type", "rs232_brd"}, {"port", QString::number(port)}, {"rate", "115200"}};
    return r;
}

}  // namespace

class TestControlBoardScreens : public QObject
{
    Q_OBJECT

    Device* board = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        registerSubsystems();
        DeviceManager* manager = HekApplication::instance()->deviceManager;
        QVERIFY(manager->createDevice(385, kControlBoardSerial,
                                      {{"io_type", "tcp"}, {"host", "10.77.1.2"}, {"port", "31145"}}));
        DeviceLocker lease(manager, kControlBoardSerial);
        // The pointer outlives the lease, so the device has to stay in the manager while the shots
        // are taken.
        board = lease.device();
    }

    void shots_data() { TestSupport::languageRows(); }
    void shots()
    {
        QFETCH(QString, language);
        TestSupport::PageScreen screen(board, language);
        auto* page = screen.show<DeviceMasterConfigPage>("master_page");
        QVERIFY(page);
        QCOMPARE(page->portCount(), 6);
        // Each key repeats the port inside its record; the two must match.
        page->showConfig({{1, foundBoard(577, 1)}, {3, foundBoard(769, 3)}}, true);
        // Makes sure both boards are in the summary before the picture is taken.
        QCOMPARE(page->summaryModel()->config().keys(), (QList<int>{1, 3}));
        screen.shoot(QStringLiteral("control"), QStringLiteral("master_found"));
    }

    void under_xvfb()
    {
        const TestSupport::XvfbRun run = TestSupport::rerunUnderXvfb();
        // A run that could not take place is skipped with its reason; one that took place and
        // failed is an error with its output.
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.ok, run.output.constData());
        // A passing rerun is not enough: each language must have left its picture, and the
        // language is the failure message.
        for (const char* language : {"ru", "en", "uk"})
            QVERIFY2(QFile::exists(QStringLiteral(HEK_BINARY_DIR "/screenshots/control/xcb/master_found_") +
                                   QLatin1String(language) + QStringLiteral(".png")),
                     language);
    }
};

int main(int argc, char** argv)
{
    // Must precede the application object, which picks its platform when constructed. A value
    // already in the environment is kept, so another platform can be chosen from outside.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The test reaches the device manager through this application class, so a plain QTEST_MAIN
    // would not do.
    HekApplication app(argc, argv);
    TestControlBoardScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_control_board_screens.moc"
