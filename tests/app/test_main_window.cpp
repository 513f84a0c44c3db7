/*
 * Checks the main window against the real application object: menus, fonts, number formats,
 * language, stored geometry, status bar, search and the removal of devices. The tests build their
 * own MainWindow, but the settings record, device manager and factory belong to the whole run, so
 * a change to them lasts until something undoes it. Modal dialogs block the call that opens them;
 * whenModal and BoxScript therefore have to be armed before that call. The QSettings store is
 * redirected to a temporary directory once and cleared before each test.
 */
#include <QActionGroup>
#include <QFontDialog>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

#include "app/devices/device_flows.h"
#include "app/devices/device_model.h"
#include "device/widgets/device_page.h"
#include "app/devices/device_tree_view.h"
#include "app/devices/device_view.h"
#include "app/mainwindow/main_window.h"
#include "app/startup/hek_application.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "device/io/net_io.h"
#include "dvb/widgets/attrs/txdvb_io_digformat_dlg.h"
#include "core/xdvb_io_params.h"
#include "gui_base/tstatusbar.h"
#include "gui_base/twidget.h"
#include "support/box_script.h"
#include "support/modal_driver.h"

using TestSupport::BoxScript;

namespace {

// Type number that ties TestKind to its creator in the factory; createDevice finds the class by
// it.
constexpr int kKind = 9301;

// Connection description for TestKind. It offers tcp and udp, which covers the udp device made in
// languageSwitchRetranslates.
class NetInfo : public DeviceIoInfo
{
public:
    TypeSet ioTypes() const override { return {"tcp", "udp"}; }
};

// Minimal device kind, enough to give the tree a row. It passes itself to DeviceMixinFullT as the
// template argument, so the static members below are found by name at compile time and must keep
// their names.
class TestKind : public DeviceMixinFullT<TestKind>
{
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = false;
    static constexpr bool kIsMaster = false;
    using DeviceMixinFullT<TestKind>::DeviceMixinFullT;
    static const char* classTypeId() { return "t-mw"; }
    static QString classTypeName() { return QStringLiteral("Kind"); }
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return QSharedPointer<NetInfo>::create(); }
};

// Its one page holds changes, so leaving it asks (and a cancelled question refuses).
class ChangedKind : public TestKind
{
public:
    using TestKind::TestKind;
    QList<DevicePage*> createPages(QWidget* parent) override
    {
        // Remembers the page for the test; the parent passed in owns it.
        page = new DevicePage(this, parent);
        return {page.data()};
    }
    // Becomes null by itself when the page is deleted, so it can be used to tell whether the page
    // is gone.
    QPointer<DevicePage> page;
};

// Separators turn into "-", so comparing the list also pins where the groups of a menu begin and
// end.
QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

QStringList menuTitles(QMainWindow& w)
{
    QStringList titles;
    for (QAction* a : w.menuBar()->actions())
        titles << a->text();
    return titles;
}

// True when the action reaches the window or the model, itself or through its group. The
// window is a throwaway: the probe disconnects what it finds.
bool triggers(QAction* action, QObject* window, QObject* flows, QHash<QActionGroup*, bool>& groups)
{
    // Submenu entries and separators have nothing to trigger. The entries inside a submenu are
    // judged on their own, since collect() lists them as well.
    if (action->menu() || action->isSeparator())
        return true;
    // disconnect() returns true when it removed a connection, which reveals the connection without
    // running the action. The price is that the action no longer works afterwards.
    if (QObject::disconnect(action, &QAction::triggered, window, nullptr)
        || QObject::disconnect(action, &QAction::triggered, flows, nullptr))
        return true;
    // A group's connection can be removed just once, so the answer is cached per group. With three
    // entries in a connected group, the first removes the connection and stores true, and the
    // other two read that true; without the cache they would look dead.
    if (QActionGroup* group = action->actionGroup()) {
        if (!groups.contains(group))
            groups.insert(group, QObject::disconnect(group, &QActionGroup::triggered, window, nullptr));
        return groups.value(group);
    }
    return false;
}

// Walks the menu depth first, putting an entry before those of its submenu. Separators and submenu
// entries are kept in the list, and triggers() accepts them.
void collect(QMenu* menu, QList<QAction*>& out)
{
    for (QAction* a : menu->actions()) {
        out << a;
        if (a->menu())
            collect(a->menu(), out);
    }
}

}  // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir store;

    HekApplication* app() { return HekApplication::instance(); }

private slots:
    void initTestCase()
    {
        QVERIFY(store.isValid());
        // Both formats are redirected so that neither reaches the user's own settings. setPath()
        // does not affect QSettings objects that already exist, so it comes before the ones made
        // in the tests.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, store.path());
        DeviceFactory::instance().registerCreator(kKind, new DeviceCreatorFullT<TestKind, kKind>, false);
        QVERIFY(app());
    }

    // Qt Test calls this before each test function and each data row, so a row of restoreFromStore
    // does not see the values stored by the row before it.
    void init()
    {
        QSettings s(QStringLiteral("hek"), QStringLiteral("hek"));
        s.clear();
    }

    void titleAndSize()
    {
        MainWindow w;
        QCOMPARE(w.windowTitle(), QStringLiteral("hek   v") + QCoreApplication::applicationVersion());
        QCOMPARE(w.minimumSize(), QSize(780, 580));
        QCOMPARE(w.splitter()->count(), 2);
        QCOMPARE(w.splitter()->widget(1), static_cast<QWidget*>(w.deviceView()));
        // Index 1 is the device view, so the pane beside it may be collapsed to nothing while the
        // view may not.
        QVERIFY(w.splitter()->isCollapsible(0));
        QVERIFY(!w.splitter()->isCollapsible(1));
        QVERIFY(w.deviceTree()->isHeaderHidden());
        QCOMPARE(w.deviceTree()->deviceView(), static_cast<DeviceViewBase*>(w.deviceView()));
    }

    void menus()
    {
        MainWindow w;
        QCOMPARE(menuTitles(w), (QStringList{"Файл", "Настройки", "Операции", "Помощь", "Язык/Language"}));
        const QList<QAction*> bar = w.menuBar()->actions();
        QCOMPARE(actionTexts(bar[0]->menu()), QStringList{"Выход"});
        QCOMPARE(actionTexts(bar[1]->menu()),
                 (QStringList{"Формат представления чисел", "-", "Шрифт", "Стиль", "-", "Обновлять страницы"}));
        QCOMPARE(actionTexts(bar[1]->menu()->actions()[2]->menu()),
                 (QStringList{"Выбор шрифта...", "По умолчанию"}));
        QCOMPARE(actionTexts(bar[1]->menu()->actions()[5]->menu()),
                 (QStringList{"Вручную", "Однократно", "Всегда"}));
        // The style entries are not pinned by name; the menu just has to offer some.
        QVERIFY(!bar[1]->menu()->actions()[3]->menu()->actions().isEmpty());
        QCOMPARE(actionTexts(bar[2]->menu()),
                 (QStringList{"Поиск устройств", "Добавить устройство", "-", "Установить пароль"}));
        QCOMPARE(actionTexts(bar[3]->menu()), QStringList{"О программе..."});
        const QList<QAction*> languages = w.languageMenu()->actions();
        QCOMPARE(w.searchAction()->shortcut(), QKeySequence("Ctrl+S"));
        QCOMPARE(w.addDeviceAction()->shortcut(), QKeySequence("Ctrl+A"));
        QCOMPARE(bar[0]->menu()->actions()[0]->shortcut(), QKeySequence("Ctrl+X"));
        // Nothing in the menus is a dead entry.
        QList<QAction*> all;
        for (QAction* a : bar)
            collect(a->menu(), all);
        // Shared by the whole loop below, because a group's entries are probed in separate calls.
        QHash<QActionGroup*, bool> groups;
        // The probe cuts the connections of this window, so the checks after it merely read texts
        // and data and trigger nothing.
        for (QAction* a : all)
            QVERIFY2(triggers(a, &w, w.deviceFlows(), groups), qPrintable(a->text()));
        // The language menu: one checkable entry per catalogue, sorted by file name.
        QStringList names, codes;
        for (QAction* a : languages) {
            names << a->text();
            codes << a->data().toString();
            QVERIFY(a->isCheckable());
        }
        QCOMPARE(codes, (QStringList{"en", "ru", "uk"}));
        QCOMPARE(names, (QStringList{"English", "Russian", "Ukrainian"}));
    }

    void languageCodes_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("none") << QStringList() << QStringList();
        // Expected codes are sorted and "ru" is added without a file of its own: uk and en come
        // back as en, ru, uk.
        QTest::newRow("en and uk") << QStringList{"hek_uk.qm", "hek_en.qm"} << QStringList{"en", "ru", "uk"};
        QTest::newRow("one") << QStringList{"hek_de.qm"} << QStringList{"de", "ru"};
        // A Russian file alone gives an empty list, the same as no files at all.
        QTest::newRow("russian given") << QStringList{"hek_ru.qm"} << QStringList();
        // The code is all that stands between "hek_" and ".qm", so the underscore in pt_BR does
        // not split it.
        QTest::newRow("region code") << QStringList{"hek_pt_BR.qm"} << QStringList{"pt_BR", "ru"};
    }

    void languageCodes()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, codes);
        QCOMPARE(MainWindow::languageCodes(files), codes);
    }

    void fonts()
    {
        MainWindow w;
        const QFont original = QApplication::font();
        {
            // Known starting point: settings.font is the font that setDefaultFont() returns to,
            // and an empty app_font means that no font was chosen.
            QMutexLocker locker(app()->settings.mutex());
            app()->settings.font = original;
            app()->settings.app_font.clear();
        }
        {   // Never chosen: nothing happens.
            BoxScript boxes;
            w.setDefaultFont();
            // Delivers whatever the call may have queued, so a box opened late would still be
            // caught by the two checks that follow.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QVERIFY(!QApplication::activeModalWidget());
            QVERIFY(boxes.texts().isEmpty());
        }
        {   // The same font again: nothing stored, nothing said.
            BoxScript boxes;
            // Armed first because setFont() does not return while its dialog is open. The result
            // checked below shows that the dialog really appeared.
            auto watch = TestSupport::whenModal<QFontDialog>([](QFontDialog* d) { d->accept(); });
            w.setFont();
            QVERIFY(*watch);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QVERIFY(!QApplication::activeModalWidget());
            QVERIFY(boxes.texts().isEmpty());
            QMutexLocker locker(app()->settings.mutex());
            QVERIFY(app()->settings.app_font.isEmpty());
        }
        QFont bigger = original;
        // Three points larger, so the accepted font is sure to differ from the current one.
        bigger.setPointSize(original.pointSize() + 3);
        {
            BoxScript boxes({"yes"});
            auto watch = TestSupport::whenModal<QFontDialog>([&](QFontDialog* d) {
                d->setCurrentFont(bigger);
                d->accept();
            });
            w.setFont();
            QVERIFY(*watch);
            QCOMPARE(boxes.texts(), QStringList{"Рекомендуется перезапустить программу после смены шрифта"});
            // The size shows that the choice was applied; the stored string is then compared with
            // the font actually in force.
            QCOMPARE(QApplication::font().pointSize(), bigger.pointSize());
            QMutexLocker locker(app()->settings.mutex());
            QCOMPARE(app()->settings.app_font, QApplication::font().toString());
        }
        {   // "По умолчанию" goes back to the start-up font.
            BoxScript boxes({"yes"});
            w.setDefaultFont();
            QCOMPARE(boxes.texts(), QStringList{"Рекомендуется перезапустить программу после смены шрифта"});
            QCOMPARE(QApplication::font(), original);
            QMutexLocker locker(app()->settings.mutex());
            QVERIFY(app()->settings.app_font.isEmpty());
        }
    }

    void numberFormats()
    {
        MainWindow w;
        QSignalSpy changed(&w, &MainWindow::numberFormatsChanged);
        // The announcement comes with the settings lock free: another thread can take it.
        QList<bool> lockFree;
        // The settings mutex is recursive, so tryLock() on this thread would succeed even if
        // setNumberFormats() still held it. Just a second thread can show that the lock is free.
        connect(&w, &MainWindow::numberFormatsChanged, this, [&lockFree] {
            bool free = false;
            std::thread other([&free] {
                QRecursiveMutex* mutex = HekApplication::instance()->settings.mutex();
                free = mutex->tryLock();
                if (free)
                    mutex->unlock();
            });
            // Has to finish before "free" is read, since the other thread writes it.
            other.join();
            lockFree << free;
        });
        int before = 0;
        {
            QMutexLocker locker(app()->settings.mutex());
            before = app()->settings.io_params->pid_io_format;
        }
        {   // Ok without a change: nothing is announced.
            auto watch = TestSupport::whenModal<txdvb_io_digformat_dlg>([](txdvb_io_digformat_dlg* d) { d->accept(); });
            w.setNumberFormats();
            QVERIFY(*watch);
            QCOMPARE(changed.count(), 0);
        }
        // Picks a value that differs from the current one: 16 becomes 10, anything else becomes
        // 16. Otherwise Ok would count as no change and nothing would be announced.
        const int other = before == 16 ? 10 : 16;
        {
            auto watch = TestSupport::whenModal<txdvb_io_digformat_dlg>([other](txdvb_io_digformat_dlg* d) {
                d->format_widget()->set_all(other);
                d->accept();
            });
            w.setNumberFormats();
            QVERIFY(*watch);
            // The spy counts from the start of the test, so the earlier Ok without a change
            // contributes nothing and this is the first announcement.
            QCOMPARE(changed.count(), 1);
            QCOMPARE(lockFree, QList<bool>{true});
            QMutexLocker locker(app()->settings.mutex());
            QCOMPARE(app()->settings.io_params->pid_io_format, other);
        }
        {   // Cancel keeps the record.
            auto watch = TestSupport::whenModal<txdvb_io_digformat_dlg>([](txdvb_io_digformat_dlg* d) {
                d->format_widget()->set_all(10);
                d->reject();
            });
            w.setNumberFormats();
            QVERIFY(*watch);
            // Still 1 from the step before: a rejected dialog announces nothing, although its
            // widget was changed.
            QCOMPARE(changed.count(), 1);
        }
        QMutexLocker locker(app()->settings.mutex());
        // The settings outlive this test, so the starting value is put back.
        app()->settings.io_params->pid_io_format = before;
    }

    void syncAndPolicy()
    {
        MainWindow w;
        {
            // Written behind the window's back, so its menu marks are stale until
            // syncSettingsActions() runs.
            QMutexLocker locker(app()->settings.mutex());
            app()->settings.page_policy = 2;
            app()->settings.app_lang.clear();
        }
        w.syncSettingsActions();
        QCOMPARE(w.pagePolicyGroup()->checkedAction()->data().toInt(), 2);
        QAction* checkedLanguage = nullptr;
        for (QAction* a : w.languageMenu()->actions())
            if (a->isChecked())
                checkedLanguage = a;
        QVERIFY(checkedLanguage);
        // An empty app_lang marks Russian as the current language.
        QCOMPARE(checkedLanguage->data().toString(), QStringLiteral("ru"));
        // The reverse direction: triggering the first entry writes its policy to the settings,
        // taking the value from 2 to 0.
        w.pagePolicyGroup()->actions()[0]->trigger();
        QMutexLocker locker(app()->settings.mutex());
        QCOMPARE(app()->settings.page_policy, 0);
    }

    void languageSwitchRetranslates()
    {
        MainWindow w;
        QVERIFY(app()->deviceManager->createDevice(kKind, 31, {{"io_type", "udp"}, {"host", "10.2.2.2"}, {"port", "31144"}}));
        // The item and the label are fetched once and read again after each switch, so the texts
        // have to change in place; rebuilding the row would leave this pointer dangling.
        QStandardItem* io = w.deviceModel()->item(0)->child(0);
        tlabel* label = w.deviceView()->noDevWidget()->label();
        const QString labelBefore = label->text();
        QVERIFY(io->text().startsWith(QStringLiteral("Подключение: ")));
        QAction* english = nullptr;
        QAction* russian = nullptr;
        for (QAction* a : w.languageMenu()->actions()) {
            if (a->data() == "en")
                english = a;
            if (a->data() == "ru")
                russian = a;
        }
        english->trigger();
        // Lets pending language change events reach the widgets before their texts are compared.
        QCoreApplication::processEvents();
        QCOMPARE(menuTitles(w),
                 (QStringList{"File", "Settings", "Operations", "Help", "Language"}));
        QVERIFY2(io->text().startsWith(QStringLiteral("Connection: ")), qPrintable(io->text()));
        QCOMPARE(app()->settings.style.default_action()->text(), QStringLiteral("Default"));
        QCOMPARE(w.deviceTree()->deleteAction()->text(), QStringLiteral("Delete device"));
        QCOMPARE(label->text(), QStringLiteral("Nothing selected"));
        {
            QMutexLocker locker(app()->settings.mutex());
            QCOMPARE(app()->settings.app_lang, QStringLiteral("en"));
        }
        // Besides testing the way back, this returns the shared application to Russian for the
        // tests that follow.
        russian->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(menuTitles(w).first(), QStringLiteral("Файл"));
        QCOMPARE(menuTitles(w).last(), QStringLiteral("Язык/Language"));
        QCOMPARE(label->text(), labelBefore);
        QVERIFY(io->text().startsWith(QStringLiteral("Подключение: ")));
        QString error;
        // The manager is shared, and deletingShownDeviceClearsView expects its own device in row 0
        // and no rows at the end.
        QVERIFY(app()->deviceManager->removeDevice(31, error));
    }

    void restoredGeometry_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<bool>("used");
        QTest::addColumn<QRect>("result");
        // The available area: 1000 x 700 at (0, 40), a task bar above it.
        QTest::newRow("null") << QRect() << false << QRect();
        QTest::newRow("inside") << QRect(100, 100, 800, 600) << true << QRect(100, 100, 800, 600);
        // The left edge at 2000 lies beyond the area, whose last column is 999, so the rectangle
        // is refused.
        QTest::newRow("outside the screen") << QRect(2000, 100, 800, 600) << false << QRect();
        // The corner form of QRect includes both points. The top moves from 0 to 50, ten below the
        // area's top, while the bottom stays at 0 + 600 - 1 = 599, so the height shrinks to 550.
        QTest::newRow("above the top") << QRect(100, 0, 800, 600) << true << QRect(QPoint(100, 50), QPoint(899, 599));
        // A top equal to the area's top is moved as well: 40 becomes 50, the bottom stays at 639
        // and the height becomes 590.
        QTest::newRow("at the top") << QRect(100, 40, 800, 600) << true << QRect(QPoint(100, 50), QPoint(899, 639));
        QTest::newRow("taller than the screen") << QRect(100, 60, 800, 900) << true << QRect(100, 60, 800, 700);
        // Just the width is cut, from 1200 to 1000; the left edge stays at -50.
        QTest::newRow("wider than the screen") << QRect(-50, 100, 1200, 500) << true << QRect(-50, 100, 1000, 500);
        // Both rules meet: the top moves to 50, which leaves a height of 950, and the size is then
        // cut to the area's 1000 x 700.
        QTest::newRow("larger and above") << QRect(0, 0, 1500, 1000) << true << QRect(0, 50, 1000, 700);
    }

    void restoredGeometry()
    {
        QFETCH(QRect, stored);
        QFETCH(bool, used);
        QFETCH(QRect, result);
        const QRect area(0, 40, 1000, 700);
        QRect out;
        QCOMPARE(MainWindow::restoredGeometry(stored, area, &out), used);
        // A refused rectangle has no result to compare.
        if (used)
            QCOMPARE(out, result);
    }

    void restoreFromStore_data()
    {
        QTest::addColumn<bool>("offScreen");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("normal") << false << false;
        QTest::newRow("maximised") << false << true;
        // Stored as maximised on purpose: a refused rectangle must take the maximised flag with
        // it.
        QTest::newRow("off screen") << true << true;
    }

    void restoreFromStore()
    {
        QFETCH(bool, offScreen);
        QFETCH(bool, maximized);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Shifted by the full width plus 100, so it lies wholly to the right: an area 800 wide
        // starting at 0 gives a left edge at 900. The other case uses the minimum window size and
        // a top 30 below the area's, clear of the correction at the top edge.
        const QRect rect = offScreen ? area.translated(area.width() + 100, 0)
                                     : QRect(area.left() + 20, area.top() + 30, 780, 580);
        QByteArray splitterState;
        {
            // This window exists just to produce a genuine splitter state, and is gone before the
            // window under test is built.
            MainWindow w;
            w.splitter()->setSizes({111, 500});
            splitterState = w.splitter()->saveState();
        }
        {
            // The values must be in the store before the next window is constructed, as that is
            // when it reads them.
            QSettings s(QStringLiteral("hek"), QStringLiteral("hek"));
            s.setValue("geom", rect);
            s.setValue("maximized", maximized);
            s.setValue("splitter", splitterState);
        }
        MainWindow w;
        if (offScreen) {
            QVERIFY(!(w.windowState() & Qt::WindowMaximized));
            QVERIFY(w.geometry() != rect);
            return;
        }
        QCOMPARE(bool(w.windowState() & Qt::WindowMaximized), maximized);
        // A maximised window takes its geometry from the screen, so the stored rectangle can be
        // compared just in the normal case.
        if (!maximized)
            QCOMPARE(w.geometry(), rect);
        QCOMPARE(w.splitter()->saveState(), splitterState);
    }

    void saveState()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Slightly larger than the 780 x 580 minimum, so setGeometry() is not forced to another
        // size.
        const QRect rect(area.left() + 15, area.top() + 25, 790, 590);
        {
            MainWindow w;
            w.setGeometry(rect);
            w.show();
            // Waits until the window is really on screen, so that the geometry saved next is the
            // final one.
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.saveWindowState();
        }
        QSettings s(QStringLiteral("hek"), QStringLiteral("hek"));
        QCOMPARE(s.value("geom").toRect(), rect);
        QCOMPARE(s.value("maximized").toBool(), false);
        QVERIFY(!s.value("splitter").toByteArray().isEmpty());
    }

    void statusBar()
    {
        MainWindow w;
        w.setStatusBarInfo(QStringLiteral("Подключение..."), 3000);
        QCOMPARE(w.statusBarWidget()->message_text(), QStringLiteral("Подключение..."));
        // No timer runs despite the 3000 passed in, so the message stays until something clears
        // it, here the change to no device.
        QVERIFY(!w.statusBarWidget()->timer_active());
        w.currentDeviceChange(nullptr);
        QVERIFY(w.statusBarWidget()->message_text().isEmpty());
        // Still a slot of the window, as the menus and tests reach it.
        QVERIFY(w.metaObject()->indexOfSlot("setStatusBarInfo(QString,int)") >= 0);
    }

    void searchWithoutResults()
    {
        // With no network interfaces to search, the result is empty whatever network the machine
        // has.
        auto previous = setNetInterfaceLister([] { return QList<NetInterfaceInfo>{}; });
        MainWindow w;
        BoxScript boxes({"yes"});
        w.searchDevs();
        // Put back before the comparison, because a failing QCOMPARE returns at once and would
        // leave the empty lister to later tests.
        setNetInterfaceLister(previous);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Поиск не дал результатов")});
    }

    void deletingShownDeviceClearsView()
    {
        MainWindow w;
        QVERIFY(app()->deviceManager->createDevice(kKind, 41, {}));
        QStandardItem* item = w.deviceModel()->item(0);
        // Selecting the row is what makes the view show the device; the removal below then has to
        // clear both the view and the tree.
        w.deviceTree()->setCurrentIndex(item->index());
        QCOMPARE(w.deviceView()->device()->serial(), 41u);
        QString error;
        QVERIFY(app()->deviceManager->removeDevice(41, error));
        QCOMPARE(w.deviceView()->device(), nullptr);
        QCOMPARE(w.deviceModel()->rowCount(), 0);
    }

    // The shown page refuses to be left; its device goes all the same, and the view with it.
    void deletingRefusingDeviceClearsView()
    {
        MainWindow w;
        auto* device = new ChangedKind(kKind, 43);
        QVERIFY(app()->deviceManager->addDevice(device));
        w.deviceTree()->setCurrentIndex(w.deviceModel()->itemOf(device)->index());
        QCOMPARE(w.deviceView()->device(), static_cast<Device*>(device));
        // Set by createPages(), so this confirms that selecting the row built the page.
        QVERIFY(device->page);
        device->page->setChanged(true);
        // A copy of the pointer is needed, since device->page disappears together with the device.
        QPointer<DevicePage> page = device->page;
        // More than one answer is supplied, so a further question would still be cancelled.
        BoxScript boxes({"cancel", "cancel", "cancel"});
        QVERIFY(!w.deviceView()->canLeave());
        const int asked = boxes.texts().size();
        QVERIFY(asked >= 1);
        QString error;
        QVERIFY(app()->deviceManager->removeDevice(43, error));
        // An unchanged count means that the removal asked nothing, even though canLeave() had just
        // refused.
        QCOMPARE(boxes.texts().size(), asked);
        QCOMPARE(w.deviceView()->device(), nullptr);
        QVERIFY(!w.deviceView()->propWidget());
        QVERIFY(page.isNull());
        QCOMPARE(w.deviceModel()->rowCount(), 0);
    }
};

int main(int argc, char** argv)
{
    // Keeps a platform chosen by the caller and falls back to offscreen; it has to happen before
    // the application object is constructed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    HekApplication app(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_main_window.moc"
