// The program's start-up sequence run in this process three times: the reference tables, the
// language menu, the set-password entry, a stored password asked for, and a cancelled prompt
// that ends the program before any window. The start-up makes its own application object, so
// this test has a plain main and no QtTest runner.
#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include "app/mainwindow/main_window.h"
#include "app/startup/machine_store.h"
#include "app/startup/startup.h"
#include "app/startup/startup_password.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/names/dvb_ca_names.h"
#include "dvb/text/dvb_text.h"
#include "gui_base/tline_edit.h"
#include "support/modal_driver.h"

namespace {

int g_failures = 0;

#define EXPECT(cond)                                                           \
    do {                                                                       \
        if (!(cond)) {                                                         \
            std::fprintf(stderr, "FAIL %s:%d: %s\n", __FILE__, __LINE__, #cond); \
            ++g_failures;                                                      \
        }                                                                      \
    } while (0)

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

uint32_t rus()
{
    return uint32_t('R') << 16 | uint32_t('U') << 8 | 'S';
}

QAction* languageAction(MainWindow* w, const QString& code)
{
    if (!w->languageMenu())
        return nullptr;
    for (QAction* a : w->languageMenu()->actions())
        if (a->data().toString() == code)
            return a;
    return nullptr;
}

// Answers "Установка пароля" with the text in both edits.
void setPasswordFromMenu(MainWindow* w, const QString& text)
{
    bool seen = false;
    auto watch = TestSupport::whenModal<tSetPasswDlg>([&](tSetPasswDlg* dlg) {
        seen = true;
        dlg->passwordEdit()->setText(text);
        dlg->confirmationEdit()->setText(text);
        dlg->accept();
    });
    w->passwordAction()->trigger();
    EXPECT(seen);
}

int run(const StartupOptions& options)
{
    static char name[] = "hek";
    char* argv[] = {name, nullptr};
    int argc = 1;
    return hekMain(argc, argv, options);
}

}  // namespace

int main()
{
    QTemporaryDir home, storeRoot;
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString storeFolder = storeRoot.filePath(QStringLiteral("hek"));
    const QString settingsFile = home.filePath(QStringLiteral(".hek/hek_ini.gz"));
    MachineValueStore store(storeFolder);

    // 1: no password, no settings: Russian tables, the tables of the DVB model ready before
    // the event loop; the menu switches to English and sets a password.
    StartupOptions first;
    first.machineStoreFolder = storeFolder;
    first.passwordPrompt = [](const QString&) {
        std::fprintf(stderr, "FAIL: asked without a stored password\n");
        ++g_failures;
        return false;
    };
    bool shown = false;
    first.beforeEventLoop = [&](MainWindow* w) {
        shown = true;
        EXPECT(w->isVisible());
        EXPECT(tiso_3166::display_name(rus()) == u("Россия"));
        EXPECT(dvb_cp_list().size() == 13);
        EXPECT(dvb_ca_names().size() == 108);
        EXPECT(dvb_ca_system_name(0x0B00) == u("Norwegian Telekom"));
        EXPECT(dvb_ca_system_name(0x0050) == u("Unknown CA system"));
        EXPECT(w->passwordAction()->text() == u("Установить пароль"));
        QMenu* operations = w->menuBar()->findChild<QMenu*>(QStringLiteral("operationsMenu"));
        EXPECT(operations && operations->actions().contains(w->passwordAction()));
        EXPECT(operations && operations->actions().size() >= 2 &&
               operations->actions()[operations->actions().size() - 2]->isSeparator());
        QTimer::singleShot(0, w, [w] {
            QAction* en = languageAction(w, QStringLiteral("en"));
            EXPECT(en);
            if (en)
                en->trigger();
            EXPECT(tiso_3166::display_name(rus()) == u("Russian Federation"));
            EXPECT(tiso_639::name_by_text(QStringLiteral("ger")).disp_name == u("German"));
            setPasswordFromMenu(w, QStringLiteral("secret"));
            w->close();
        });
    };
    EXPECT(run(first) == 0);
    EXPECT(shown);
    EXPECT(dvb_cp_list().isEmpty());  // freed with the application object
    EXPECT(QFile::exists(settingsFile));
    EXPECT(readStoredPassword(store) == QStringLiteral("secret"));

    // 2: the stored password is asked for; the tables come up in the stored language.
    StartupOptions second = first;
    QString asked;
    QString namesWhenAsked;
    second.passwordPrompt = [&](const QString& expected) {
        asked = expected;
        namesWhenAsked = tiso_3166::display_name(rus());
        return true;
    };
    shown = false;
    second.beforeEventLoop = [&](MainWindow* w) {
        shown = true;
        EXPECT(tiso_3166::display_name(rus()) == u("Russian Federation"));
        QTimer::singleShot(0, w, [w] {
            setPasswordFromMenu(w, QString());  // both empty: no password
            w->close();
        });
    };
    EXPECT(run(second) == 0);
    EXPECT(shown);
    EXPECT(asked == QStringLiteral("secret"));
    EXPECT(namesWhenAsked == u("Russian Federation"));
    QFile value(storeFolder + QStringLiteral("/privateData"));
    EXPECT(value.open(QIODevice::ReadOnly) && value.readAll() == QByteArray(1, '\0'));

    // 3: a stored password and a prompt that cancels: exit 0, no window, nothing saved.
    QTemporaryDir otherHome;
    qputenv("HOME", QFile::encodeName(otherHome.path()));
    EXPECT(storePassword(store, QStringLiteral("x"), nullptr));
    StartupOptions third;
    third.machineStoreFolder = storeFolder;
    bool prompted = false;
    third.passwordPrompt = [&](const QString&) {
        prompted = true;
        return false;
    };
    shown = false;
    third.beforeEventLoop = [&](MainWindow*) { shown = true; };
    EXPECT(run(third) == 0);
    EXPECT(prompted);
    EXPECT(!shown);
    EXPECT(!QFile::exists(otherHome.filePath(QStringLiteral(".hek/hek_ini.gz"))));
    EXPECT(dvb_cp_list().isEmpty());

    if (g_failures)
        std::fprintf(stderr, "%d failure(s)\n", g_failures);
    else
        std::fprintf(stderr, "startup sequence: all passed\n");
    return g_failures ? 1 : 0;
}
