// Renders the main window with a tree of devices (a control board with boards behind it), the
// add dialog and the search dialog with results, in Russian and in English, and saves them as
// PNG files under <build>/screenshots/mainwin/<platform>/ for a reviewer to look at. Run it
// under xvfb-run with QT_QPA_PLATFORM=xcb to see the real window system's rendering.
#include <QDir>
#include <QScreen>
#include <QtTest>

#include "app/devices/device_add_widget.h"
#include "app/devices/device_io_params_widget.h"
#include "app/devices/device_model.h"
#include "device/widgets/device_search_dialog.h"
#include "app/devices/device_tree_view.h"
#include "app/mainwindow/main_window.h"
#include "app/startup/hek_application.h"
#include "core/progress_controller.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "device/search/device_search_thread.h"
#include "device/io/net_io.h"
#include "gui_base/tline_edit.h"
#include "support/netlab.h"
#include "support/netns_scope.h"
#include "support/screen_checks.h"
#include "page_screens.h"

namespace {

// These numbers are the keys under which initTestCase() registers the creators. kStreamer must
// stay equal to the hardware_type of 321 that the simulated devices announce in screens(), or the
// found devices would no longer match the type in the tree.
constexpr int kControl = 1089;
constexpr int kModulator = 641;
constexpr int kStreamer = 321;

class NetInfo : public DeviceIoInfo
{
public:
    TypeSet ioTypes() const override { return {"tcp", "udp"}; }
    IoParamMap defaultIoParams(const QString& type) const override
    {
        return {{"io_type", type}, {"host", "192.168.0.100"}, {"port", type == "tcp" ? "31145" : "31144"}};
    }
};

// One template stands in for three device types, and the flags and the name are worked out from N
// at compile time. Kind<641>, for example, has no serial number, can be a slave and is not a
// master, while Kind<321> has a serial number and is neither slave nor master.
template <int N>
class Kind : public DeviceMixinFullT<Kind<N>>
{
public:
    static constexpr bool kHasSerialNumber = N != kModulator;
    static constexpr bool kCanBeSlave = N == kModulator;
    static constexpr bool kIsMaster = N == kControl;
    using DeviceMixinFullT<Kind<N>>::DeviceMixinFullT;
    static const char* classTypeId() { return "shot"; }
    static QString classTypeName()
    {
        return N == kControl ? QStringLiteral("Плата управления 16")
               : N == kModulator ? QStringLiteral("Модулятор DVB-S")
                                 : QStringLiteral("IP-стример");
    }
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return QSharedPointer<NetInfo>::create(); }
};

// The platform name is part of the path, so pictures from an offscreen run do not overwrite those
// from a real window system. mkpath() also succeeds when the directory is already there.
QString outDir()
{
    const QString dir = QStringLiteral(HEK_BINARY_DIR "/screenshots/mainwin/") + QGuiApplication::platformName();
    QDir().mkpath(dir);
    return dir;
}

// The checks in here return from this function alone, so after a failure the caller goes on to its
// next picture and the test is still reported as failed.
void save(QWidget* w, const QString& name)
{
    // The offscreen platform has no window system to wait for. Elsewhere a grab made before the
    // window is exposed could show it half laid out.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QVERIFY(QTest::qWaitForWindowExposed(w));
    // Events are processed during this wait, so pending layout and paint work gets done before the
    // grab.
    QTest::qWait(150);
    const QString path = outDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    QVERIFY2(w->grab().save(path), qPrintable(path));
    // The picture is kept either way; the test fails on what a user would see cut off.
    const QStringList clipped = TestSupport::clippedTexts(w);
    QVERIFY2(clipped.isEmpty(), qPrintable(name + QStringLiteral(": ") + clipped.join(QStringLiteral("; "))));
}

}  // namespace

class TestMainwinScreens : public QObject
{
    Q_OBJECT

    QString lang;

    // The control board is created first because the modulators are attached to it. A failed check
    // leaves this function early, and the tree then has only the devices added so far.
    void fillDevices(DeviceManager* manager)
    {
        QVERIFY(manager->createDevice(kControl, 16001, {{"io_type", "udp"}, {"host", "10.77.1.2"}, {"port", "31144"}}));
        QVERIFY(manager->createDevice(kStreamer, 1001, {{"io_type", "tcp"}, {"host", "10.77.1.3"}, {"port", "31145"}}));
        QVERIFY(manager->createDevice(kStreamer, 1002, {{"io_type", "udp"}, {"host", "10.77.1.4"}, {"port", "31144"}}));
        DeviceLocker lease(manager, 16001);
        Device* master = lease.device();
        lease.unlock();
        master->setAlias(QStringLiteral("Стойка 1, плата управления"));
        // Ports 0 and 1 get items 1 and 2 of group 1, and ports 2 and 3 stay out of any group, so
        // the tree shows both kinds of slave. Modulators have no serial number, hence the 0 passed
        // to create().
        for (int port = 0; port < 4; ++port) {
            Device* slave = DeviceFactory::instance().create(kModulator, 0);
            if (port < 2)
                slave->setGroupItem(1, quint8(port + 1));
            // The port number goes in twice, as text in the connection parameters and as the key
            // given to addSlave(), and the two have to agree.
            slave->setIoParams({{"io_type", "rs232_brd"}, {"port", QString::number(port)}, {"rate", "115200"}});
            QVERIFY(manager->addSlave(slave, master, quint32(port)));
        }
        // This streamer has no connection parameters at all, which gives the tree a device of that
        // sort too, in a second group.
        QVERIFY(manager->createDevice(kStreamer, 1003, {}));
        DeviceLocker l2(manager, 1003);
        l2.device()->setGroupItem(2, 1);
    }

private slots:
    void initTestCase()
    {
        DeviceFactory& f = DeviceFactory::instance();
        f.registerCreator(kControl, new DeviceCreatorFullT<Kind<kControl>, kControl>, false);
        f.registerCreator(kModulator, new DeviceCreatorFullT<Kind<kModulator>, kModulator>, false);
        f.registerCreator(kStreamer, new DeviceCreatorFullT<Kind<kStreamer>, kStreamer>, false);
    }

    void screens_data() { TestSupport::languageRows(); }

    void screens()
    {
        QFETCH(QString, language);
        HekApplication* app = HekApplication::instance();
        // The language is installed before the window is built, so texts set in constructors come
        // out translated.
        app->installLanguage(language);
        MainWindow w;
        // The device manager belongs to the application and outlives the window, so the second
        // language row finds the devices of the first. Adding them again would repeat serial
        // numbers already in use.
        if (app->deviceManager->deviceSerials().isEmpty())
            fillDevices(app->deviceManager);
        w.expandDevicesWithSlaves();
        w.deviceTree()->expandAll();
        // The size of a first start.
        w.resize(MainWindow::minimumWidth, MainWindow::minimumHeight);
        w.show();
        save(&w, QStringLiteral("main_window_") + language);

        DeviceAddDialog add(QCoreApplication::translate("Device", "Добавление устройства"), &w);
        // The entry is looked up by its device type, not by its row, so the order of the list does
        // not matter.
        add.addWidget()->combo()->setCurrentIndex(add.addWidget()->combo()->findData(kStreamer));
        add.addWidget()->serialEdit()->setText(QStringLiteral("1004"));
        add.show();
        save(&add, QStringLiteral("add_dialog_") + language);
        add.hide();

        DeviceIoParamsDialog conn(DeviceIoParamsWidget::TypeSet{"tcp", "udp"},
                                  {{"io_type", "udp"}, {"host", "10.77.1.4"}, {"port", "31144"}}, &w);
        conn.show();
        save(&conn, QStringLiteral("connection_dialog_") + language);
        conn.hide();

        TestSupport::NetLab lab;
        // The skip comes after the other pictures are saved, so a run without root still yields
        // the main window and both simpler dialogs.
        if (!lab.create())
            QSKIP(qPrintable(QStringLiteral("the search dialog needs root for network namespaces: ") + lab.lastError()));
        QVERIFY2(lab.addLink(1, "10.77.1.1/24", "10.77.1.2/24"), qPrintable(lab.lastError()));
        // The search is given three cases: serial 1001, which is already in the tree, serial 1005,
        // which is new, and serial 2222 with a type this test registers no creator for.
        TestSupport::MultiSim sim;
        QVERIFY2(sim.start(lab, {"--device", R"({"serial": 1001, "hardware_type": 321})",
                                 "--device", R"({"serial": 1005, "hardware_type": 321})",
                                 "--device", R"({"serial": 2222, "hardware_type": 4000})"}),
                 qPrintable(sim.lastError()));
        // A socket belongs to the network namespace its thread is in when it is opened, so the
        // scope is entered before the search starts. Locals are destroyed in reverse order, which
        // ends the dialog and the search thread before the scope, and the scope before the
        // simulator and the lab.
        TestSupport::NetNsScope inside(lab.host().name());
        QVERIFY(inside.entered());
        UdpIo::setDefaultLocalPort(UdpIo::LocalPort);
        DeviceSearchThread thread({300, 100});
        DeviceSearchDialog dialog(&thread, QCoreApplication::translate("MainWindow", "Поиск устройств"), &w);
        dialog.center_over(&w);
        connect(&thread, &DeviceSearchThread::searchFinished, &dialog, &DeviceSearchDialog::onEndSearch);
        // Tells a dialog that was photographed from one that closed before the search was done.
        bool shot = false;
        QTimer poll;
        poll.setInterval(20);
        // exec() below blocks until the dialog closes, so the picture has to be taken from a timer
        // that runs inside its event loop.
        connect(&poll, &QTimer::timeout, &dialog, [&] {
            if (dialog.progressController()->state() != ProgressController::Done)
                return;
            // The timer stops before save(), because save() processes events while it waits and a
            // further tick would enter this handler again.
            poll.stop();
            save(&dialog, QStringLiteral("search_dialog_") + language);
            shot = true;
            // Ends exec(), so the test can go on.
            dialog.reject();
        });
        poll.start();
        dialog.exec();
        QVERIFY(shot);
    }
};

int main(int argc, char** argv)
{
    // Qt reads this variable when the application object is constructed, so it has to be set
    // before that. A value given by the caller is kept, and an empty one counts as not set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The test needs this application class for its device manager and its languages, so it has
    // its own main() and not QTEST_MAIN.
    HekApplication app(argc, argv);
    TestMainwinScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_mainwin_screens.moc"
