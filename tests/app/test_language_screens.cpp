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
#include "app/netconfig/control_port_config_widget.h"
#include "app/netconfig/device_network_page.h"
#include "app/startup/hek_application.h"
#include "app/startup/registration.h"
#include "device/commands/device_command_processor.h"
#include "device/io/net_io.h"
#include "device/model/device.h"
#include "device/model/device_manager.h"
#include "device/widgets/device_prop_widget.h"
#include "gui_base/tline_edit.h"
#include "support/devsim.h"
#include "support/netns.h"
#include "support/screen_checks.h"

namespace {

constexpr quint32 kSerial = 1234;
constexpr int kType = 321;  // IP input board, UDP only

QString outDir()
{
    const QString dir = QStringLiteral(HEK_BINARY_DIR "/screenshots/languages/") +
                        QGuiApplication::platformName();
    QDir().mkpath(dir);
    return dir;
}

// The widget's picture and, on a real display, the whole screen.
void shoot(QWidget* w, const QString& name)
{
    QTest::qWait(200);
    const QString base = outDir() + QLatin1Char('/') + name;
    QVERIFY2(w->grab().save(base + QStringLiteral(".png")), qPrintable(base));
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/import"),
                                   {QStringLiteral("-window"), QStringLiteral("root"),
                                    base + QStringLiteral("_screen.png")}),
                 0);
    // The pictures are kept either way; the test fails on what a user would see cut off.
    const QStringList clipped = TestSupport::clippedTexts(w);
    QVERIFY2(clipped.isEmpty(), qPrintable(name + QStringLiteral(": ") + clipped.join(QStringLiteral("; "))));
}

QString plain(QString text)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    return text.remove(tags).replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
}

void addMenu(QStringList& texts, QMenu* menu)
{
    texts << menu->title();
    for (QAction* a : menu->actions()) {
        texts << a->text();
        if (a->menu())
            addMenu(texts, a->menu());
    }
}

// Every text a user can read in the window: captions, buttons, tabs, menus, titles, items.
QStringList shownTexts(QWidget* top)
{
    QStringList texts{top->windowTitle()};
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(top) && w != top)
            continue;
        texts << w->toolTip();
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << plain(label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            texts << box->title();
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        else if (auto* bar = qobject_cast<QMenuBar*>(w))
            for (QAction* a : bar->actions())
                if (a->menu())
                    addMenu(texts, a->menu());
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
            QAbstractItemModel* m = view->model();
            for (int c = 0; c < m->columnCount(); ++c)
                texts << m->headerData(c, Qt::Horizontal).toString();
            QList<QModelIndex> pending{QModelIndex()};
            while (!pending.isEmpty()) {
                const QModelIndex parent = pending.takeFirst();
                for (int r = 0; r < m->rowCount(parent); ++r) {
                    const QModelIndex i = m->index(r, 0, parent);
                    texts << i.data().toString();
                    pending << i;
                }
            }
        }
    }
    texts.removeAll(QString());
    return texts;
}

// The pieces of the Russian sources (between arguments and line breaks) that the Ukrainian
// catalogue does not keep: seen in a Ukrainian window, they are Russian left untranslated.
QStringList russianPieces()
{
    QFile file(QStringLiteral(HEK_SOURCE_DIR "/resources/hek_uk.ts"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression cut(QStringLiteral("%\\d+|\\n"));
    QStringList pieces;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            for (const QString& piece : source.split(cut, Qt::SkipEmptyParts)) {
                const QString p = piece.trimmed();
                if (p.size() >= 5 && !translation.contains(p) && !pieces.contains(p))
                    pieces << p;
            }
        }
    }
    return pieces;
}

// Texts that still show Russian in the given language.
QStringList russianLeft(const QStringList& texts, const QString& language)
{
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    static const QRegularExpression russianOnly(QStringLiteral("[ыэъёЫЭЪЁ]"));
    static const QStringList pieces = russianPieces();
    QStringList left;
    for (const QString& t : texts) {
        if (language == QLatin1String("en") && t.contains(cyrillic))
            left << t;
        if (language != QLatin1String("uk"))
            continue;
        if (t.contains(russianOnly))
            left << t;
        for (const QString& p : pieces)
            if (t.contains(p))
                left << t + QStringLiteral(" (\"") + p + QStringLiteral("\")");
    }
    return left;
}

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

    void screens_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("ru") << "ru";
        QTest::newRow("en") << "en";
        QTest::newRow("uk") << "uk";
    }

    void screens()
    {
        if (!ready)
            QSKIP(qPrintable(skipReason));
        QFETCH(QString, language);
        HekApplication* app = HekApplication::instance();
        app->installLanguage(language);
        QVERIFY(russianPieces().size() > 100);
        AppSettings::instance()->page_policy = 2;  // the page reads the device when shown

        MainWindow w;
        // The connection texts reach its status bar, as in the program.
        DeviceCommandProcessor::setConnInfoReceiver(&w);
        auto unregister = qScopeGuard([] { DeviceCommandProcessor::setConnInfoReceiver(nullptr); });
        w.resize(1000, 680);
        w.show();
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QVERIFY(QTest::qWaitForWindowExposed(&w));
        DeviceLocker lease(manager(), kSerial);
        Device* device = lease.device();
        lease.unlock();
        w.deviceTree()->setCurrentIndex(w.deviceModel()->itemOf(device)->index());
        w.deviceTree()->expandAll();
        QCOMPARE(w.deviceView()->device(), device);
        DevicePropWidget* pages = w.deviceView()->propWidget();
        QVERIFY(pages);
        auto* page = static_cast<DeviceNetworkPage*>(pages->findPage("net_settings_page"));
        QVERIFY(page);
        // The read filled the page from the simulator.
        QTRY_COMPARE(page->configWidget()->gatewayEdit()->text(), QStringLiteral("127.0.0.254"));
        shoot(&w, QStringLiteral("main_window_") + language);
        const QStringList windowTexts = shownTexts(&w);
        QVERIFY2(russianLeft(windowTexts, language).isEmpty(),
                 qPrintable(russianLeft(windowTexts, language).join(QLatin1Char('\n'))));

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
            shoot(box, QStringLiteral("subnet_question_") + language);
            boxTexts = shownTexts(box) << box->text() << box->informativeText();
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
        QVERIFY2(russianLeft(boxTexts, language).isEmpty(),
                 qPrintable(russianLeft(boxTexts, language).join(QLatin1Char('\n'))));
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
