#pragma once

#include <QString>

#include <functional>

#include "app/startup/startup_password.h"

class MainWindow;

// What the executable adds to the start-up: the registrations of the subsystems above the
// application shell (device kinds and protocol parameters), which this library cannot name.
struct StartupHooks
{
    // Registers the device creators with the device factory.
    std::function<void()> registerDeviceCreators;
    // Registers the streaming and receiving protocol-parameter creators.
    std::function<void()> registerProtocolParams;
};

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

// The program: start-up in its fixed order, the event loop, shut-down. Returns the exit code.
int hekMain(int argc, char** argv, const StartupHooks& hooks,
            const StartupOptions& options = StartupOptions());

// How long the splash screen stays up at least, counted from the start.
constexpr int kSplashMinimumMs = 2000;
