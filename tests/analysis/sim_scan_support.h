#pragma once

// ffmpeg's two-programme stream played by the simulator on input 0 and scanned through it, for
// the tests that fill a tree from a real scan.

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "../device/sim_device.h"
#include "analysis/scan/xscan_thread.h"
#include "device/io/net_io.h"
#include "device/io/sleep.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "dvb/text/dvb_text.h"
#include "support/scan_support.h"
#include "support/devsim.h"

namespace ScanTest {

class SimScan
{
public:
    SimScan() = default;
    SimScan(const SimScan&) = delete;
    SimScan& operator=(const SimScan&) = delete;
    ~SimScan() { xscan_results_free(results); }

    // The simulator up and its device known to the manager; false with `error` set otherwise.
    bool start()
    {
        dvb_cp_create_all();
        DeviceFactory::instance().registerCreator(
            SimWorkers::kSimType, new DeviceCreatorFullT<SimWorkers::SimDevice, SimWorkers::kSimType>, false);
        UdpIo::setDefaultLocalPort(0);
        if (!dir.isValid() || !sim.start()) {
            error = sim.lastError();
            return false;
        }
        if (!manager.createDevice(SimWorkers::kSimType, SimWorkers::kSimSerial,
                                  UdpIo::makeParams(sim.address(), sim.udpPort()))) {
            error = QStringLiteral("no simulated device");
            return false;
        }
        return true;
    }
    // A fresh simulator with room for the stream's packets.
    bool reset()
    {
        return sim.reset() && sim.setIdentity({{"max_packet", 65535}}) &&
               sim.commandOk({{"cmd", "capture"}, {"capacity", 16}});
    }
    // The stream (made once, left in `file`) captured on input 0 and scanned with the PID scan;
    // results[0] holds what the scan found.
    bool scan(QString* file)
    {
        *file = dir.filePath(QStringLiteral("two.ts"));
        if (!QFile::exists(*file) && !ffmpegStream(*file, true))
            return false;
        if (!sim.commandOk({{"cmd", "capture"}, {"input", 0}, {"file", *file}, {"rate", 2000000}}))
            return false;
        xscan_results_free(results);
        ScopedDeviceClock clock(&fast);
        xScanThread t(&results, SimWorkers::kSimSerial, {0}, true, 5, true, true, false);
        t.start();
        if (!t.wait(120000) || t.errorCode() != 0)
            return false;
        return results.value(0) != nullptr;
    }

    TestSupport::DevSim sim;
    DeviceManager manager;
    xscan_results results;
    ManualDeviceClock fast;
    QTemporaryDir dir;
    QString error;
};

}  // namespace ScanTest
