#include "app/startup/startup.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QIcon>
#include <QMutexLocker>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/mainwindow/main_window.h"
#include "app/startup/hek_application.h"
#include "app/startup/quit_signals.h"
#include "app/startup/registration.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/names/dvb_ca_names.h"
#include "dvb/text/dvb_text.h"
#include "gui_base/msgbox.h"
#include "gui_base/twidget.h"
#include "gui_base/xsplash_screen.h"

namespace {

// The style sheet up to its first zero byte, as UTF-8.
void applyStyleSheet(QApplication& app)
{
    QFile css(QStringLiteral(":/style.css"));
    if (!css.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = css.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    app.setStyleSheet(QString::fromUtf8(bytes));
}

// The reference tables of the DVB model, before any window: the ISO tables in the language of
// the settings as they stand, the code pages (freed with the application object) and the
// CA-system names.
void buildReferenceTables(HekApplication& app)
{
    QString lang;
    {
        QMutexLocker locker(app.settings.mutex());
        lang = app.settings.app_lang;
    }
    tiso_639::rebuild(lang);
    tiso_3166::rebuild(lang);
    dvb_cp_create_all();
    dvb_ca_names_init();
    qAddPostRoutine(dvb_cp_free_all);
}

// The rest of the splash's time in an event loop of its own, which also paints it.
void waitOutSplash(const QElapsedTimer& splashTimer)
{
    QEventLoop wait;
    QTimer::singleShot(int(std::max<qint64>(0, kSplashMinimumMs - splashTimer.elapsed())), &wait,
                       &QEventLoop::quit);
    wait.exec();
}

// The style sheet, the font and the language of the settings.
void applyAppearance(HekApplication& app)
{
    applyStyleSheet(app);
    QMutexLocker locker(app.settings.mutex());
    app.settings.font = QApplication::font();
    if (!app.applyFont(app.settings.app_font))
        app.settings.app_font.clear();
    app.installLanguage(app.settings.app_lang);
}

// A quit request closes what is open the way the user would: modal boxes first, then the
// window, which saves.
void closeOnQuitRequest(QuitSignalWatcher& quitWatcher, MainWindow* window)
{
    QObject::connect(&quitWatcher, &QuitSignalWatcher::quitRequested, window, [window] {
        for (int guard = 0; guard < 16; ++guard) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == window)
                break;
            modal->close();
        }
        window->setClosingForSignal(true);
        window->close();
    });
    QTimer::singleShot(0, &quitWatcher, &QuitSignalWatcher::arm);
}

// Said once, at the start that found the file unreadable, from inside the event loop so that a
// quit request still reaches the program meanwhile.
void warnUnreadableSettings(HekApplication& app, MainWindow* window)
{
    const QString unreadable = app.unreadableSettingsMessage();
    if (!unreadable.isEmpty())
        QTimer::singleShot(0, window, [window, unreadable] { MsgBox::warningMessage(window, unreadable); });
}

}  // namespace

int hekMain(int argc, char** argv, const StartupOptions& options)
{
    QElapsedTimer splashTimer;
    splashTimer.start();
    // Session ids come from QRandomGenerator::system(); the C generator, for any code that
    // still uses it, is seeded once from the system's entropy source, never from the clock.
    std::srand(QRandomGenerator::system()->generate());

    // Qt 6 reads and translates 8-bit texts as UTF-8 already; the resources are linked in.
    int exitCode = 0;
    {
        HekApplication app(argc, argv);
        QuitSignalWatcher quitWatcher;
        app.setWindowIcon(QIcon(QStringLiteral(":/branding/hek_main")));

        auto splash =
            std::make_unique<xSplashScreen>(QPixmap(QStringLiteral(":/branding/splash_image")));
        splash->show();

        gui_base_init_metrics();
        ensureHomeDataFolder();
        buildReferenceTables(app);
        if (!options.machineStoreFolder.isEmpty())
            app.machineStore = MachineValueStore(options.machineStoreFolder);

        QCoreApplication::processEvents();
        registerSubsystems();
        QCoreApplication::processEvents();

        auto window = std::make_unique<MainWindow>();
        registerMainWindow(window.get());

        QString loadError;
        app.loadSettings(loadError);
        window->expandDevicesWithSlaves();

        waitOutSplash(splashTimer);
        applyAppearance(app);

        // Refused: nothing is shown and nothing is saved.
        if (!checkStartupPassword(app.machineStore, options.passwordPrompt)) {
            registerMainWindow(nullptr);
            window.reset();
            splash.reset();
            return 0;
        }

        window->syncSettingsActions();
        window->show();
        splash->close();

        closeOnQuitRequest(quitWatcher, window.get());
        warnUnreadableSettings(app, window.get());

        if (options.beforeEventLoop)
            options.beforeEventLoop(window.get());
        exitCode = app.exec();

        registerMainWindow(nullptr);
        window.reset();
        splash.reset();
    }
    return exitCode;
}
