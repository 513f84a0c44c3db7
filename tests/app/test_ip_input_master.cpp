// The master/slave IP input board (322) reached directly, against the simulator: its pages hold
// the shell's master configuration page, and its master configuration reads through the
// shell's runner.

#include <QTemporaryDir>
#include <QtTest>

#include "app/master/device_master_config_page.h"
#include "app/startup/hek_application.h"
#include "app/startup/registration.h"
#include "device/io/net_io.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "device/model/master_config_action.h"
#include "streamer/device/ip_input_board.h"
#include "support/box_script.h"
#include "support/devsim.h"

namespace {

// Builds the device object for hardware type 322 through the factory and drives it over TCP
// against a simulator started in the same run. initTestCase starts the simulator, points the board
// at it and adds the board to the manager; masterPage and readConfig then share that one board, so
// neither can work without the setup. cleanupTestCase stops the simulator.
constexpr quint32 kSerial = 4848;

}  // namespace

class TestIpInputMaster : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    TestSupport::DevSim sim;
    Device* board = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("HOME", home.path().toUtf8());
        registerSubsystems();
        TestSupport::DevSim::Options o;
        o.family = QStringLiteral("ipboard");
        o.serial = kSerial;
        o.hardwareType = 322;
        QVERIFY2(sim.start(o), qPrintable(sim.lastError()));
        board = DeviceFactory::instance().create(322, kSerial);
        QVERIFY(qobject_cast<IpInputBoard::IpInputBoardModOem*>(board));
        // Host and port are taken from the running simulator, so this has to come after
        // sim.start().
        board->setIoParams({{"io_type", "tcp"}, {"host", sim.address().toString()},
                            {"port", QString::number(sim.tcpPort())}});
        QVERIFY(HekApplication::instance()->deviceManager->addDevice(board));
    }

    void masterPage()
    {
        QWidget parent;
        const QList<DevicePage*> pages = board->createPages(&parent);
        QCOMPARE(pages.size(), 4);
        QVERIFY(qobject_cast<DeviceMasterConfigPage*>(pages.at(2)));
    }

    void readConfig()
    {
        // Collects message box texts during the read; the empty list at the end shows that the
        // read raised none.
        TestSupport::BoxScript boxes;
        DeviceMasterConfigReadAction read;
        QCOMPARE(board->runAction(&read), 0);
        QCOMPARE(read.portCount(), 1);
        // The action is run directly here, so the test makes the finishing call itself.
        QVERIFY(board->actionFinished(&read, true));
        QVERIFY(sim.requestCount(707) >= 1);
        QVERIFY(boxes.texts().isEmpty());
    }

    void cleanupTestCase() { sim.stop(); }
};

int main(int argc, char** argv)
{
    // Must precede the application object, which picks its platform plugin when constructed; a
    // platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    HekApplication app(argc, argv);
    TestIpInputMaster test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_ip_input_master.moc"
