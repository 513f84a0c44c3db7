#pragma once

// A device kind for the simulator's default identity (serial 1234, type 321), and running a
// worker to its end, for the worker tests.

#include <QThread>
#include <QtTest>

#include "device/model/device.h"
#include "device/model/device_creator.h"

namespace SimWorkers {

constexpr int kSimType = 321;
constexpr quint32 kSimSerial = 1234;

class SimDevice : public DeviceMixinFullT<SimDevice>
{
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = true;
    static constexpr bool kIsMaster = false;
    using DeviceMixinFullT<SimDevice>::DeviceMixinFullT;
    static const char* classTypeId() { return "test-sim"; }
    static QString classTypeName() { return QStringLiteral("Sim"); }
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return {}; }
};

inline void runToEnd(QThread& t)
{
    t.start();
    QVERIFY(t.wait(60000));
}

}  // namespace SimWorkers
