#pragma once

// The IP board pages against the simulator: devices made by the factory and lent by a manager
// of the test, and the modal boxes the pages open answered as they come.

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "device/io/net_io.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "support/devsim.h"

namespace IpSimTest {

inline IoParamMap udp(TestSupport::DevSim& sim)
{
    return UdpIo::makeParams(sim.address(), sim.udpPort());
}

inline IoParamMap tcp(TestSupport::DevSim& sim)
{
    return {{QStringLiteral("io_type"), QStringLiteral("tcp")},
            {QStringLiteral("host"), sim.address().toString()},
            {QStringLiteral("port"), QString::number(sim.tcpPort())}};
}

// A device of the real kind, owned by the manager.
inline Device* addDevice(DeviceManager& manager, int type, quint32 serial, const IoParamMap& params)
{
    Device* dev = DeviceFactory::instance().create(type, serial);
    if (!dev)
        return nullptr;
    dev->setIoParams(params);
    if (!manager.addDevice(dev)) {
        delete dev;
        return nullptr;
    }
    return dev;
}

inline bool knob(TestSupport::DevSim& sim, const QString& mode, int count = 1)
{
    return sim.commandOk(QJsonObject{{"cmd", "ip_knob"}, {"mode", mode}, {"count", count}});
}

inline QJsonObject ipState(TestSupport::DevSim& sim)
{
    return sim.command(QJsonObject{{"cmd", "ip_state"}});
}

// The payloads of the requests with that code, oldest first.
inline QList<QByteArray> payloads(TestSupport::DevSim& sim, int code)
{
    QList<QByteArray> out;
    for (const QJsonValue& v : sim.requests()) {
        const QJsonObject r = v.toObject();
        if (r.value("code").toInt() == code)
            out << QByteArray::fromHex(r.value("payload").toString().toLatin1());
    }
    return out;
}

// Runs `until` in the event loop (at most `ms`); true when it came true.
inline bool spin(const std::function<bool()>& until, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!until()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(5);
    }
    return true;
}

}  // namespace IpSimTest
