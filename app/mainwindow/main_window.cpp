/*
 * Builds the main window, with the device tree on the left and the pages of the selected device on
 * the right, and joins them to the settings, the device search and the menus. Tree requests go to
 * DeviceFlows, and view changes come back to clear the status line. Actions and menus are made
 * without text, and retranslate fills them in at the start and after each language change. Shared
 * settings are read and written under their mutex, which is released before a dialog or message
 * opens. Closing asks the view first, then saves the settings and the window state.
 */
#include "app/mainwindow/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFontDialog>
#include <QLocale>
#include <QMenuBar>
#include <QMutexLocker>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>

#include <cstdio>

#include "app/devices/device_flows.h"
#include "app/devices/device_model.h"
#include "device/widgets/device_search_dialog.h"
#include "app/devices/device_tree_view.h"
#include "app/devices/device_view.h"
#include "app/mainwindow/about_dialog.h"
#include "app/startup/hek_application.h"
#include "app/startup/startup_password.h"
#include "device/model/device.h"
#include "dvb/widgets/attrs/txdvb_io_digformat_dlg.h"
#include "core/tree_text.h"
#include "core/xdvb_io_params.h"
#include "device/model/device_manager.h"
#include "device/search/device_search_thread.h"
#include "gui_base/app_window.h"
#include "gui_base/msgbox.h"
#include "gui_base/taction.h"
#include "gui_base/ticon_store.h"
#include "gui_base/tstatusbar.h"
#include "gui_base/twidget.h"

namespace {

// Below the top edge of the available area when a stored window would sit at or above it.
constexpr int kTopMargin = 10;
constexpr int kLeftPanelMargin = 11;
// The tree's share of a window that has no stored splitter position.
constexpr int kLeftPanelWidth = 330;

// saveWindowState writes under these keys and restoreWindowState reads them; a renamed key loses
// the stored value.
const char* const kGeometryKey = "geom";
const char* const kMaximizedKey = "maximized";
const char* const kSplitterKey = "splitter";

// The platform settings store of the window state.
const char* const kStoreName = "hek";

// Null when there is no HekApplication instance, so callers must test the result; the window then
// still works, but without stored settings.
AppSettings* appSettings()
{
    HekApplication* app = HekApplication::instance();
    return app ? &app->settings : nullptr;
}

}  // namespace

// The order of the steps matters: the flows need the model's manager, the actions need the flows
// and the toolbar, the menus need the actions, and retranslate uses nearly all of them.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setMinimumSize(minimumWidth, minimumHeight);
    setWindowTitle(QStringLiteral("%1   v%2").arg(QStringLiteral("hek"),
                                                  QCoreApplication::applicationVersion()));

    HekApplication* app = HekApplication::instance();
    // Without an application object the model falls back to the global device manager.
    m_model = new DeviceModel(app ? app->deviceManager : DeviceManager::instance(), this);
    m_flows = new DeviceFlows(m_model->manager(), this);
    m_flows->setDialogParent(this);
    m_tree = new DeviceTreeView();
    m_tree->setObjectName(QStringLiteral("deviceTree"));
    m_tree->setModel(m_model);
    m_tree->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::MinimumExpanding);
    connect(m_tree, &DeviceTreeView::editDevice, m_flows, &DeviceFlows::editDevice);
    connect(m_tree, &DeviceTreeView::renameDevice, m_flows, &DeviceFlows::renameDevice);
    connect(m_tree, &DeviceTreeView::deleteDevice, m_flows, &DeviceFlows::deleteDevice);
    connect(m_model, &DeviceModel::needExpandToSlaves, m_tree, &DeviceTreeView::expandToSlaveRoot);

    m_left = new twidget();
    m_left->setObjectName(QStringLiteral("leftPanel"));
    auto* leftLayout = new QVBoxLayout(m_left);
    leftLayout->setSpacing(0);
    leftLayout->setContentsMargins(kLeftPanelMargin, 0, 0, 0);
    m_toolbar = new ttoolbar(m_left);
    m_toolbar->setObjectName(QStringLiteral("deviceToolBar"));
    leftLayout->addWidget(m_toolbar);
    leftLayout->addWidget(m_tree);
    m_view = new DeviceView();
    m_view->setObjectName(QStringLiteral("deviceView"));
    // Set before the user can select anything, since the tree asks this view whether the selection
    // may move.
    m_tree->setDeviceView(m_view);
    connect(m_view, &DeviceView::deviceChanged, this, &MainWindow::currentDeviceChange);
    // The tree lets the view know when rows go; this also covers a device that has no row.
    if (DeviceManager* manager = m_model->manager()) {
        connect(manager, &DeviceManagerBase::deviceDeleted, m_view, &DeviceView::dropDevice);
        connect(manager, &DeviceManagerBase::slaveDeviceDeleted, m_view, &DeviceView::dropDevice);
    }

    m_splitter = new tsplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("mainSplitter"));
    m_splitter->addWidget(m_left);
    m_splitter->addWidget(m_view);
    m_splitter->setCollapsible(0, true);
    m_splitter->setCollapsible(1, false);
    // With stretch 0 against 2, extra width goes to the device view and the tree keeps its size
    // when the window grows.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 2);
    // Start sizes only: 330 for the tree and the rest of the minimum width for the view.
    // restoreWindowState below replaces them when a stored position is used.
    m_splitter->setSizes({kLeftPanelWidth, minimumWidth - kLeftPanelWidth});
    setCentralWidget(m_splitter);
    m_status = new tstatusbar(this);
    setStatusBar(m_status);

    buildActions();
    if (AppSettings* settings = appSettings())
        connect(settings->style.action_group(), &QActionGroup::triggered, this,
                &MainWindow::setStyle);
    buildMenus();
    buildLanguageMenu();
    // The policy actions are made after buildMenus because they are added to m_policyMenu, which
    // is created there.
    m_policyGroup = new QActionGroup(this);
    m_policyGroup->setExclusive(true);
    for (int policy = 0; policy < 3; ++policy) {
        m_policy[policy] = new taction(this);
        m_policy[policy]->setCheckable(true);
        // The data is the policy number itself, 0 to 2: setPagePolicy stores it as it is, and
        // syncSettingsActions uses the stored number as an index into m_policy.
        m_policy[policy]->setData(policy);
        m_policyGroup->addAction(m_policy[policy]);
        m_policyMenu->addAction(m_policy[policy]);
    }
    connect(m_policyGroup, &QActionGroup::triggered, this, &MainWindow::setPagePolicy);

    // Runs after all actions and menus exist, since it uses most of their pointers without a test.
    retranslate();
    restoreWindowState();
    m_status->show_message(QString(), 0);
}

MainWindow::~MainWindow()
{
    // The tree asks the view while rows go; the view goes first, so the tree must not ask.
    m_tree->setDeviceView(nullptr);
}

QAction* MainWindow::searchAction() const
{
    return m_search;
}

QAction* MainWindow::numberFormatsAction() const
{
    return m_numberFormats;
}

QAction* MainWindow::passwordAction() const
{
    return m_password;
}

QAction* MainWindow::addDeviceAction() const
{
    return m_add;
}

// Creates the actions with empty texts, which retranslate supplies, and puts search and add on the
// toolbar. m_flows and m_toolbar must exist already. The same action objects are later added to
// the menus, so a change to one shows in both places.
void MainWindow::buildActions()
{
    ticon_store& icons = ticon_store::instance();
    m_search = new taction(icons.icon(QStringLiteral("search_devs")), QString(), this);
    m_search->setObjectName(QStringLiteral("searchAction"));
    m_search->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    connect(m_search, &QAction::triggered, this, &MainWindow::searchDevs);
    m_add = new taction(icons.icon(QStringLiteral("add")), QString(), this);
    m_add->setObjectName(QStringLiteral("addAction"));
    m_add->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    connect(m_add, &QAction::triggered, m_flows, &DeviceFlows::addNewDevice);
    m_font = new taction(icons.icon(QStringLiteral("font_truetype")), QString(), this);
    m_font->setObjectName(QStringLiteral("fontAction"));
    connect(m_font, &QAction::triggered, this, &MainWindow::setFont);
    m_defaultFont = new taction(this);
    m_defaultFont->setObjectName(QStringLiteral("defaultFontAction"));
    connect(m_defaultFont, &QAction::triggered, this, &MainWindow::setDefaultFont);
    m_numberFormats = new taction(QIcon(QStringLiteral(":/gui_base/settings")), QString(), this);
    m_numberFormats->setObjectName(QStringLiteral("numberFormatsAction"));
    connect(m_numberFormats, &QAction::triggered, this, &MainWindow::setNumberFormats);
    m_exit = new taction(this);
    m_exit->setObjectName(QStringLiteral("exitAction"));
    m_exit->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    connect(m_exit, &QAction::triggered, this, &QWidget::close);
    m_password = new taction(this);
    m_password->setObjectName(QStringLiteral("passwordAction"));
    connect(m_password, &QAction::triggered, this, &MainWindow::setPassword);
    m_about = new taction(this);
    m_about->setObjectName(QStringLiteral("aboutAction"));
    connect(m_about, &QAction::triggered, this, &MainWindow::about);
    m_toolbar->addAction(m_search);
    m_toolbar->addAction(m_add);
}

// Creates the menus without titles and fills them with the actions from buildActions, which must
// have run. The policy menu is left empty here; the constructor fills it afterwards.
void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    m_fileMenu = bar->addMenu(QString());
    m_fileMenu->setObjectName(QStringLiteral("fileMenu"));
    m_fileMenu->addAction(m_exit);

    m_settingsMenu = bar->addMenu(QString());
    m_settingsMenu->setObjectName(QStringLiteral("settingsMenu"));
    m_settingsMenu->addAction(m_numberFormats);
    m_settingsMenu->addSeparator();
    m_fontMenu = m_settingsMenu->addMenu(m_font->icon(), QString());
    m_fontMenu->setObjectName(QStringLiteral("fontMenu"));
    m_fontMenu->addAction(m_font);
    m_fontMenu->addAction(m_defaultFont);
    m_styleMenu = m_settingsMenu->addMenu(QString());
    m_styleMenu->setObjectName(QStringLiteral("styleMenu"));
    // The style actions belong to the settings and are only shown here; their group is connected
    // to setStyle in the constructor.
    if (AppSettings* settings = appSettings())
        m_styleMenu->addActions(settings->style.action_group()->actions());
    m_settingsMenu->addSeparator();
    m_policyMenu = m_settingsMenu->addMenu(QString());
    m_policyMenu->setObjectName(QStringLiteral("policyMenu"));

    m_operationsMenu = bar->addMenu(QString());
    m_operationsMenu->setObjectName(QStringLiteral("operationsMenu"));
    m_operationsMenu->addAction(m_search);
    m_operationsMenu->addAction(m_add);
    m_operationsMenu->addSeparator();
    m_operationsMenu->addAction(m_password);

    m_helpMenu = bar->addMenu(QString());
    m_helpMenu->setObjectName(QStringLiteral("helpMenu"));
    m_helpMenu->addAction(m_about);
}

// Turns catalogue file names into sorted language codes. Russian is added even when it has no
// file, because the source texts are Russian. For example, hek_en.qm alone gives "en" and "ru",
// while an empty list gives no codes.
QStringList MainWindow::languageCodes(const QStringList& catalogueFiles)
{
    QStringList names = catalogueFiles;
    names.append(QStringLiteral("hek_ru.qm"));
    // Russian may have been in the list already, and a duplicate would both show twice and spoil
    // the size test below.
    names.removeDuplicates();
    names.sort();
    // A single name can only be the Russian one just added, so there is nothing to choose from.
    if (names.size() == 1)
        return {};
    QStringList codes;
    for (const QString& name : std::as_const(names)) {
        // The code is what lies between the first underscore and the last dot, so hek_pt_BR.qm
        // would give "pt_BR" with its country part intact.
        QString code = name.left(name.lastIndexOf(QLatin1Char('.')));
        codes << code.mid(code.indexOf(QLatin1Char('_')) + 1);
    }
    return codes;
}

void MainWindow::buildLanguageMenu()
{
    const QStringList codes =
        languageCodes(QDir(QStringLiteral(":/tr")).entryList({QStringLiteral("hek_*.qm")}));
    // Without a choice neither the menu nor its group is created, which is why retranslate and
    // syncSettingsActions test the pointers before use.
    if (codes.isEmpty())
        return;
    m_langMenu = menuBar()->addMenu(ticon_store::instance().icon(QStringLiteral("language")),
                                    QString());
    m_langMenu->setObjectName(QStringLiteral("languageMenu"));
    m_langGroup = new QActionGroup(this);
    m_langGroup->setExclusive(true);
    connect(m_langGroup, &QActionGroup::triggered, this, &MainWindow::setLanguage);
    for (const QString& code : codes) {
        auto* action = new taction(QLocale::languageToString(QLocale(code).language()), this);
        action->setCheckable(true);
        // setLanguage reads this code and syncSettingsActions compares it with the stored one; the
        // visible name is for the user only.
        action->setData(code);
        m_langGroup->addAction(action);
        m_langMenu->addAction(action);
    }
}

// Sets each text again in the current language. Called by the constructor and by changeEvent, so a
// new action or menu needs its text here, not where it is created.
void MainWindow::retranslate()
{
    m_search->setText(tr("Поиск устройств"));
    m_add->setText(tr("Добавить устройство"));
    m_font->setText(tr("Выбор шрифта..."));
    m_numberFormats->setText(tr("Формат представления чисел"));
    m_defaultFont->setText(tr("По умолчанию"));
    m_exit->setText(tr("Выход"));
    m_password->setText(tr("Установить пароль"));
    m_about->setText(tr("О программе..."));
    // QT_TR_NOOP only marks the strings for the translation tools; the lookup is done by tr() in
    // the loop, at each call. The order must match the policy numbers 0 to 2.
    const char* const policies[3] = {QT_TR_NOOP("Вручную"), QT_TR_NOOP("Однократно"),
                                     QT_TR_NOOP("Всегда")};
    for (int i = 0; i < 3; ++i)
        if (m_policy[i])
            m_policy[i]->setText(tr(policies[i]));
    m_fileMenu->setTitle(tr("Файл"));
    m_settingsMenu->setTitle(tr("Настройки"));
    m_fontMenu->setTitle(tr("Шрифт"));
    m_styleMenu->setTitle(tr("Стиль"));
    if (AppSettings* settings = appSettings())
        settings->style.relang();
    m_policyMenu->setTitle(tr("Обновлять страницы"));
    m_operationsMenu->setTitle(tr("Операции"));
    m_helpMenu->setTitle(tr("Помощь"));
    if (m_langMenu)
        m_langMenu->setTitle(tr("Язык/Language"));
    m_model->retranslateItems();
    m_tree->retranslate();
    m_view->relang();
}

void MainWindow::changeEvent(QEvent* event)
{
    // Qt sends this event when a translator is installed or removed. The base class still gets
    // each event afterwards.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QMainWindow::changeEvent(event);
}

void MainWindow::expandDevicesWithSlaves()
{
    m_tree->expandAllDevicesWithSlaves();
}

// Puts the check marks of the language and policy menus in line with the stored settings.
// setChecked does not emit triggered, so neither setLanguage nor setPagePolicy runs from here
// while the mutex is held. The constructor does not call this.
void MainWindow::syncSettingsActions()
{
    AppSettings* settings = appSettings();
    if (!settings)
        return;
    QMutexLocker locker(settings->mutex());
    if (m_langGroup) {
        // An empty setting means the source language, so the Russian entry is marked.
        const QString lang = settings->app_lang.isEmpty() ? QStringLiteral("ru") : settings->app_lang;
        for (QAction* action : m_langGroup->actions())
            if (action->data().toString() == lang)
                action->setChecked(true);
    }
    // The stored number is used as an index, so a value outside 0 to 2 is skipped and leaves the
    // marks as they are.
    if (settings->page_policy >= 0 && settings->page_policy < 3)
        m_policy[settings->page_policy]->setChecked(true);
}

// Fits a stored window rectangle to the available screen area. Returns false, leaving the result
// untouched, when the rectangle is null or does not overlap the area. For an area of 1920 by 1080
// at 0,0, a window of 1200 by 800 with its top at -20 comes back with its top at 10 and a height
// of 770.
bool MainWindow::restoredGeometry(const QRect& stored, const QRect& area, QRect* result)
{
    if (stored.isNull() || !stored.intersects(area))
        return false;
    QRect rect = stored;
    // setTop moves only the upper edge and the bottom stays, so the height changes here; the
    // height test must therefore come after it.
    if (rect.top() <= area.top())
        rect.setTop(area.top() + kTopMargin);
    // QRect edges are inclusive, hence the minus one: with the top at 10 and an area height of
    // 1080 the bottom becomes 1089, which is exactly 1080 rows.
    if (area.height() < rect.height())
        rect.setBottom(rect.top() + area.height() - 1);
    if (area.width() < rect.width())
        rect.setRight(rect.left() + area.width() - 1);
    // A caller that only wants the yes or no may pass null.
    if (result)
        *result = rect;
    return true;
}

// Applies the stored geometry, maximized state and splitter position together or not at all: with
// no stored rectangle, no screen, or no overlap with the primary screen, the defaults from the
// constructor stay.
void MainWindow::restoreWindowState()
{
    QSettings store{QString::fromLatin1(kStoreName), QString::fromLatin1(kStoreName)};
    const QRect stored = store.value(QLatin1String(kGeometryKey), QRect()).toRect();
    const bool maximized = store.value(QLatin1String(kMaximizedKey), false).toBool();
    if (stored.isNull())
        return;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect rect;
    if (!restoredGeometry(stored, screen->availableGeometry(), &rect))
        return;
    // The normal geometry is set before maximizing, so that the window has a size to go back to
    // when the user restores it.
    setGeometry(rect);
    if (maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    m_splitter->restoreState(store.value(QLatin1String(kSplitterKey)).toByteArray());
}

// Stores the state that restoreWindowState reads. For a maximized window the geometry saved is the
// normal one, with the maximized flag beside it, so both can be brought back.
void MainWindow::saveWindowState()
{
    // Read before the state is cleared below, since the flag to store is the one the user left.
    const bool maximized = isMaximized();
    QRect rect = maximized ? normalGeometry() : geometry();
    if (maximized)
        setWindowState(windowState() & ~Qt::WindowMaximized);
    // When no normal geometry is known, the current one is stored instead, because a null
    // rectangle would make the next start ignore the whole stored state.
    if (rect.isNull())
        rect = geometry();
    QSettings store{QString::fromLatin1(kStoreName), QString::fromLatin1(kStoreName)};
    store.setValue(QLatin1String(kGeometryKey), rect);
    store.setValue(QLatin1String(kMaximizedKey), maximized);
    store.setValue(QLatin1String(kSplitterKey), m_splitter->saveState());
}

// Saves the settings and then the window state; a failure of the first is reported but does not
// stop the second.
void MainWindow::saveOnClose()
{
    if (HekApplication* app = HekApplication::instance()) {
        QString error;
        const int rc = app->saveSettings(error);
        // Tested first so that it covers all error codes: with m_closingForSignal set, the error
        // goes to stderr and no message box is opened during the close.
        if (rc != 0 && m_closingForSignal)
            std::fprintf(stderr, "hek: %s\n", error.toLocal8Bit().constData());
        else if (rc == hek_err::TREE_TEXT_CUT)
            MsgBox::warningMessage(this, error);
        else if (rc != 0)
            MsgBox::error(this, error);
    }
    saveWindowState();
}

// A refusal by the current pages keeps the window open, and nothing is saved. The question must
// come before saveOnClose, which has no way back.
void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_view->canLeave()) {
        event->ignore();
        return;
    }
    saveOnClose();
    event->accept();
}

// Runs a modal search and hands the devices found to the manager. They move from the thread to the
// local map and from there to the manager; on Cancel, or without a manager, they are destroyed
// with the map.
void MainWindow::searchDevs()
{
    // Declared before the dialog, which is given its address, so the dialog is destroyed first.
    DeviceSearchThread thread;
    // Set before the dialog runs, so the thread has the manager's device types from the outset.
    if (DeviceManager* manager = m_model->manager())
        thread.setKeptTypes(manager->deviceTypes());
    DeviceSearchDialog dialog(&thread, tr("Поиск устройств"), this);
    dialog.center_over(this);
    connect(&thread, &DeviceSearchThread::searchFinished, &dialog, &DeviceSearchDialog::onEndSearch);
    // The answer is kept apart from the handling, so that the found devices are taken from the
    // thread in both cases.
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Owned here until the manager takes them; dropped on Cancel.
    DeviceManager::OwnedDeviceMap found = thread.takeFoundDevices();
    if (!accepted)
        return;
    if (found.empty()) {
        MsgBox::message(this, tr("Поиск не дал результатов"));
        return;
    }
    if (DeviceManager* manager = m_model->manager())
        manager->updateDevices(std::move(found));
}

void MainWindow::setFont()
{
    bool ok = false;
    const QFont current = QApplication::font();
    const QFont font = QFontDialog::getFont(&ok, current, this);
    // Choosing the font already in use changes nothing and brings no restart advice.
    if (!ok || font == current)
        return;
    QApplication::setFont(font);
    if (AppSettings* settings = appSettings()) {
        // The lock covers only the stored text and ends before the message box, whose event loop
        // could run for long.
        QMutexLocker locker(settings->mutex());
        settings->app_font = font.toString();
    }
    MsgBox::message(this, tr("Рекомендуется перезапустить программу после смены шрифта"));
}

// Goes back to the default font kept in the settings. An emptied app_font means that the user has
// chosen none.
void MainWindow::setDefaultFont()
{
    AppSettings* settings = appSettings();
    if (!settings)
        return;
    QFont font;
    {
        QMutexLocker locker(settings->mutex());
        // The default is already in force, either with no choice stored or with one that equals
        // it.
        if (settings->app_font.isEmpty() || settings->app_font == settings->font.toString())
            return;
        // Copied under the lock, so that the font can be applied and the message shown after the
        // mutex is free.
        font = settings->font;
        settings->app_font.clear();
    }
    QApplication::setFont(font);
    MsgBox::message(this, tr("Рекомендуется перезапустить программу после смены шрифта"));
}

// Applies the chosen style under the lock and advises a restart only when the call reports a
// change, after the lock is gone.
void MainWindow::setStyle(QAction* action)
{
    AppSettings* settings = appSettings();
    if (!settings || !action)
        return;
    bool changed = false;
    {
        QMutexLocker locker(settings->mutex());
        changed = settings->style.apply_app_style_action(action);
    }
    if (changed)
        MsgBox::message(this, tr("Рекомендуется перезапустить программу после смены стиля"));
}

void MainWindow::setPagePolicy(QAction* action)
{
    AppSettings* settings = appSettings();
    if (!settings || !action)
        return;
    QMutexLocker locker(settings->mutex());
    // The number is the data given to the action in the constructor, so it lies between 0 and 2.
    settings->page_policy = action->data().toInt();
}

// Lets the user edit a copy of the formats: it is copied out under the lock, edited with the lock
// free, and written back under the lock. Cancel therefore leaves the shared formats untouched.
void MainWindow::setNumberFormats()
{
    AppSettings* settings = appSettings();
    if (!settings)
        return;
    xdvb_io_params formats;
    {
        QMutexLocker locker(settings->mutex());
        if (!settings->io_params)
            return;
        formats = *settings->io_params;
    }
    txdvb_io_digformat_dlg dialog(&formats, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    bool changed = false;
    {
        QMutexLocker locker(settings->mutex());
        // The pointer is tested again because the mutex was free while the dialog was open. Equal
        // formats are not written, and no signal follows.
        if (settings->io_params && formats != *settings->io_params) {
            *settings->io_params = formats;
            changed = true;
        }
    }
    // With the lock free: a receiver may read the formats from any thread meanwhile.
    if (changed) {
        // Both are needed: one reaches receivers connected to this window, the other those
        // connected to the shared notifier.
        emit numberFormatsChanged();
        emit AppWindow::notifier()->numberFormatsChanged();
    }
}

// Installs the chosen language and stores its code, which syncSettingsActions later matches
// against the actions. The texts are not touched here; they follow through changeEvent.
void MainWindow::setLanguage(QAction* action)
{
    HekApplication* app = HekApplication::instance();
    if (!action || !app)
        return;
    QMutexLocker locker(app->settings.mutex());
    const QString code = action->data().toString();
    app->installLanguage(code);
    app->settings.app_lang = code;
}

void MainWindow::setStatusBarInfo(const QString& text, int)
{
    m_status->show_message(text, 0);
}

QObject* MainWindow::connInfoContext()
{
    return this;
}

// Clears the status line on any change, so that text about the former device does not stay. The
// pointer, which may be null, is not used.
void MainWindow::currentDeviceChange(Device*)
{
    m_status->show_message(QString(), 0);
}

void MainWindow::setPassword()
{
    HekApplication* app = HekApplication::instance();
    if (!app)
        return;
    // The dialog works on the application's machineStore, so without an application there is
    // nothing to open; its result is not used here.
    tSetPasswDlg dialog(app->machineStore, this);
    dialog.exec();
}

void MainWindow::about()
{
    AboutDialog dialog(this);
    dialog.exec();
}
