#pragma once

#include <functional>

// What the executable adds to the start-up: the registrations of the subsystems above the
// application shell (device kinds and protocol parameters), which this library cannot name.
struct StartupHooks
{
    // Registers the device creators with the device factory.
    std::function<void()> registerDeviceCreators;
    // Registers the streaming and receiving protocol-parameter creators.
    std::function<void()> registerProtocolParams;
};

// The program: start-up in its fixed order, the event loop, shut-down. Returns the exit code.
int hekMain(int argc, char** argv, const StartupHooks& hooks);

// How long the splash screen stays up at least, counted from the start.
constexpr int kSplashMinimumMs = 2000;
