#pragma once

// The simulated control board 385 that the board tests plug their boards behind.

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

#include <memory>

#include "device/io/sleep.h"
#include "device/model/device.h"
#include "device/model/device_manager.h"
#include "device/textmenu/text_menu_worker_thread.h"
#include "oem/oem_creators.h"
#include "support/devsim.h"
#include "support/pyrun.h"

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

// A text-menu board of the simulator behind the control board's port.
struct BoardPort
{
    TestSupport::DevSim& sim;
    int port;

    // Plugs a board of that model; `chunk` > 0 sends its screens in reads of that many bytes.
    bool plug(int model, const QJsonObject& options = {}, int chunk = 48) const
    {
        QJsonObject o = options;
        if (chunk > 0 && !o.contains("chunk"))
            o.insert("chunk", chunk);
        return sim.commandOk({{"cmd", "port"}, {"port", port}, {"model", model},
                              {"options", o}, {"flush", true}});
    }
    QJsonObject command(const QJsonObject& request) const
    {
        return sim.command({{"cmd", "board"}, {"port", port}, {"request", request}});
    }
    // Every key the board was sent.
    QString keys() const { return command({{"cmd", "keys"}}).value("keys").toString(); }
    QString menuValue(const char* menu, const char* label) const
    {
        return command({{"cmd", "menu_values"}})
            .value("values").toObject().value(menu).toObject().value(label).toString();
    }
};

// A walk's session log, unscrambled by Python; null when it cannot be read.
inline QByteArray sessionLog(const QString& path)
{
    static const char unscramble[] = R"(
import sys
data = open(sys.argv[1], 'rb').read()
sys.stdout.buffer.write(bytes(b ^ int(sys.argv[2]) for b in data))
)";
    bool ok = false;
    const QByteArray plain = TestSupport::runPython(
        unscramble, {}, &ok, {path, QString::number(TextMenuWorkerThread::kLogScramble)});
    return ok ? plain : QByteArray();
}

}  // namespace OemTest
