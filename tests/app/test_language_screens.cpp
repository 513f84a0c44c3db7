// What a user sees in each language: the main window with a simulated device (its network page
// read from the device simulator) and the subnet question of that page, in Russian, English and
// Ukrainian. Every text shown in English holds no Cyrillic, none in Ukrainian a letter only
// Russian has. The pictures go to <build>/screenshots/languages/<platform>/; under
// `xvfb-run -a` with QT_QPA_PLATFORM=xcb the whole screen is also taken with `import -window root`.
//
// The simulator and the program share a network namespace of the test's own (root only): the
// workers' broadcast fallback goes nowhere there, and the stored connection is used.

#include <QAbstractItemView>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QXmlStreamReader>
#include <QtTest>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include "app/devices/device_model.h"
#include "app/devices/device_tree_view.h"
#include "app/devices/device_view.h"
#include "app/mainwindow/main_window.h"
#include "device/widgets/control_port_config_widget.h"
#include "device/widgets/device_network_page.h"
#include "app/startup/hek_application.h"
#include "app/startup/registration.h"
#include "device/commands/device_command_processor.h"
#include "device/io/net_io.h"
#include "device/model/device.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "device/widgets/device_prop_widget.h"
#include "gui_base/tline_edit.h"
#include "support/devsim.h"
#include "support/netns.h"
#include "support/screen_checks.h"
#include "page_screens.h"

namespace {

constexpr quint32 kSerial = 1234;
// A board reached by UDP with the control port's network page, on a type no kind uses.
constexpr int kType = 2;

class UdpBoard : public DeviceMixinFullT<UdpBoard>
{
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = false;
    static constexpr bool kIsMaster = false;
    using DeviceMixinFullT<UdpBoard>::DeviceMixinFullT;
    static const char* classTypeId() { return "test-udp-board"; }
    static QString classTypeName() { return QStringLiteral("UDP board"); }
    static QSharedPointer<DeviceIoInfo> classIoInfo()
    {
        return QSharedPointer<DeviceIoInfo>(new UnknownDeviceIoInfo(QStringLiteral("udp")));
    }
};

}  // namespace

class TestLanguageScreens : public QObject
{
    Q_OBJECT

    TestSupport::TestNetNs ns;
    int homeNs = -1;
    bool ready = false;
    QString skipReason;
    NetInterfaceLister previousLister;
    TestSupport::DevSim sim;

    DeviceManager* manager() { return HekApplication::instance()->deviceManager; }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<Device*>();
        registerSubsystems();
        DeviceFactory::instance().registerCreator(kType, new DeviceCreatorFullT<UdpBoard, kType>, false);
        if (!ns.create()) {
            skipReason = QStringLiteral("needs root for a network namespace: ") + ns.lastError();
            return;
        }
        homeNs = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        const QByteArray path = ("/run/netns/" + ns.name()).toLocal8Bit();
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(homeNs >= 0 && fd >= 0);
        // The GUI thread, its workers and the simulator it launches all live there.
        QCOMPARE(::setns(fd, CLONE_NEWNET), 0);
        ::close(fd);
        // One interface that no route serves: the broadcast fails at once.
        previousLister = setNetInterfaceLister([] {
            NetInterfaceInfo lab;
            lab.name = QStringLiteral("lab0");
            lab.up = true;
            lab.entries = {{QHostAddress(QStringLiteral("10.77.99.1")),
                            QHostAddress(QStringLiteral("255.255.255.0")),
                            QHostAddress(QStringLiteral("10.77.99.255"))}};
            return QList<NetInterfaceInfo>{lab};
        });
        TestSupport::DevSim::Options o;
        o.family = QStringLiteral("netcfg");
        o.hardwareType = kType;
        QVERIFY2(sim.start(o), qPrintable(sim.lastError()));
        QVERIFY(sim.setNetConfig(QJsonObject{{"ip", "127.0.0.1"}, {"mask", "255.0.0.0"},
                                             {"gw", "127.0.0.254"}, {"mac", "01:41:00:00:04:D2"},
                                             {"port", 31145}}));
        QVERIFY(manager()->createDevice(kType, kSerial,
                                        {{"io_type", "udp"}, {"host", "127.0.0.1"},
                                         {"port", QString::number(sim.udpPort())}}));
        ready = true;
    }

    void cleanupTestCase()
    {
        sim.stop();
        QString error;
        manager()->removeDevice(kSerial, error);
        if (ready)
            setNetInterfaceLister(previousLister);
        if (homeNs >= 0) {
            ::setns(homeNs, CLONE_NEWNET);
            ::close(homeNs);
        }
        HekApplication::instance()->installLanguage(QString());
    }

    void screens_data() { TestSupport::languageRows(); }

    void screens()
    {
        if (!ready)
            QSKIP(qPrintable(skipReason));
        QFETCH(QString, language);
        QVERIFY(TestSupport::russianPieces().size() > 100);
        DeviceLocker lease(manager(), kSerial);
        Device* device = lease.device();
        lease.unlock();
        // The page reads the device when shown.
        TestSupport::PageScreen screen(device, language, AppSettings::PolicyAlways);
        MainWindow& w = screen.window();
        w.deviceTree()->expandAll();
        QCOMPARE(w.deviceView()->device(), device);
        auto* page = screen.show<DeviceNetworkPage>("net_settings_page");
        QVERIFY(page);
        // The read filled the page from the simulator.
        QTRY_COMPARE(page->configWidget()->gatewayEdit()->text(), QStringLiteral("127.0.0.254"));
        screen.shoot(QStringLiteral("languages"), QStringLiteral("main_window"));

        // A new address in another subnet: the question, answered Cancel (nothing is sent).
        page->configWidget()->ipEdit()->setText(QStringLiteral("10.20.30.40"));
        page->configWidget()->gatewayEdit()->setText(QStringLiteral("10.20.30.1"));
        page->configWidget()->maskEdit()->setText(QStringLiteral("255.255.255.0"));
        QStringList boxTexts;
        QString cancel;
        bool asked = false;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || asked)
                return;
            asked = true;
            box->move(w.geometry().center() - box->rect().center());
            TestSupport::shootWidget(box,
                                     QStringLiteral(HEK_BINARY_DIR "/screenshots/languages/") +
                                         QGuiApplication::platformName(),
                                     QStringLiteral("subnet_question_") + language);
            boxTexts = TestSupport::shownTexts(box) << box->text() << box->informativeText();
            for (QAbstractButton* b : box->buttons())
                boxTexts << b->text();
            cancel = box->button(QMessageBox::Cancel)->text().remove(QLatin1Char('&'));
            box->button(QMessageBox::Cancel)->click();
        });
        poll.start();
        const int writes = sim.requestCount(7);
        page->handleAction(128);
        poll.stop();
        QVERIFY(asked);
        QCOMPARE(sim.requestCount(7), writes);
        const QStringList left = TestSupport::russianLeft(boxTexts, language);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
        // Qt's own buttons follow the language too.
        QCOMPARE(cancel, language == QLatin1String("ru")   ? QString::fromUtf8("Отмена")
                         : language == QLatin1String("uk") ? QString::fromUtf8("Скасувати")
                                                           : QStringLiteral("Cancel"));
        page->setChanged(false);
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    HekApplication app(argc, argv);
    TestLanguageScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_language_screens.moc"
