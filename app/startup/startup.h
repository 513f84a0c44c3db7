#pragma once

#include <QString>

#include <functional>

#include "app/startup/startup_password.h"

class MainWindow;

// What the code that starts the program may choose; the defaults are the program's own.
struct StartupOptions
{
    // The folder of the machine-wide values; empty: the build's folder.
    QString machineStoreFolder;
    // Asks for the stored start-up password; empty: "Ввод пароля".
    PasswordPrompt passwordPrompt;
    // Runs with the shown window just before the event loop (tests look and close it).
    std::function<void(MainWindow*)> beforeEventLoop;
};

// The program: start-up in its fixed order (registrations through registerSubsystems and
// registerMainWindow), the event loop, shut-down. Returns the exit code.
int hekMain(int argc, char** argv, const StartupOptions& options = StartupOptions());

// How long the splash screen stays up at least, counted from the start.
constexpr int kSplashMinimumMs = 2000;
