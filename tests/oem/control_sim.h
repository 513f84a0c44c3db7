#pragma once

// The simulated control board 385 that the board tests plug their boards behind.

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

#include <memory>

#include "device/io/sleep.h"
#include "device/model/device.h"
#include "device/model/device_manager.h"
#include "oem/oem_creators.h"
#include "support/devsim.h"

namespace OemTest {

// Holds the worker's sleeps until released, so that a test can cancel a run for certain while
// it is under way.
class HeldClock : public ManualDeviceClock
{
public:
    void sleepMs(int ms) override
    {
        if (QThread::currentThread() != qApp->thread())
            while (!released.load())
                QThread::msleep(1);
        ManualDeviceClock::sleepMs(ms);
    }
    std::atomic<bool> released{false};
};

// The board kinds registered, HOME moved to `home` (the session logs land there) and the
// control board started, TCP only; false when any of it fails.
inline bool startControlSim(TestSupport::DevSim& sim, const QTemporaryDir& home, quint32 serial)
{
    if (!home.isValid())
        return false;
    qputenv("HOME", home.path().toUtf8());
    registerOemCreators();
    TestSupport::DevSim::Options o;
    o.family = QStringLiteral("control");
    o.serial = serial;
    o.hardwareType = 385;
    o.udpPort = -1;
    return sim.start(o);
}

// A fresh manager in `manager` holding the simulated control board; the board, or null.
inline Device* newControlMaster(std::unique_ptr<DeviceManager>& manager,
                                const TestSupport::DevSim& sim, quint32 serial)
{
    manager = std::make_unique<DeviceManager>();
    if (!manager->createDevice(385, serial,
                               {{"io_type", "tcp"},
                                {"host", sim.address().toString()},
                                {"port", QString::number(sim.tcpPort())}}))
        return nullptr;
    DeviceLocker lease(manager.get(), serial);
    return lease.device();
}

}  // namespace OemTest
