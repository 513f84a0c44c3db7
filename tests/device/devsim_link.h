#pragma once

// Links from the device core's transports to the loopback device simulator, for the protocol
// tests. "udp" is a UdpIo on a free local port; "tcp" is a TcpIo whose replies the simulator
// sends one byte per segment.

#include "support/devsim.h"
#include "device/io/device_io.h"
#include "device/io/io_param_map.h"
#include "device/io/net_io.h"
#include "device/io/sleep.h"

#include <QJsonArray>
#include <QSharedPointer>
#include <QtTest>

namespace DevSimLink {

inline QStringList links()
{
    return {QStringLiteral("udp"), QStringLiteral("tcp")};
}

// A second loopback address for the "other source" fault: the link's sender check must see a
// different host, not only a different port.
inline TestSupport::DevSim::Options options()
{
    TestSupport::DevSim::Options o;
    o.extraArgs << QStringLiteral("--alt-address") << QStringLiteral("127.0.0.2");
    return o;
}

// Byte-wise segmentation of every TCP reply; call again after clearFaults. Replies due at
// overlapping times still go out one after the other, as from a real device.
inline bool segment(TestSupport::DevSim& sim, const QString& link)
{
    if (link != QLatin1String("tcp"))
        return true;
    return sim.setFault(QStringLiteral("split_bytes"), {{"interval_ms", 0.3}});
}

inline QSharedPointer<DeviceIo> transport(TestSupport::DevSim& sim, const QString& link)
{
    IoParamMap params;
    params.insert(QStringLiteral("io_type"), link);
    params.insert(QStringLiteral("host"), sim.address().toString());
    params.insert(QStringLiteral("port"),
                  QString::number(link == QLatin1String("tcp") ? sim.tcpPort() : sim.udpPort()));
    return DeviceIo::create(params);
}

inline QSharedPointer<DeviceIo> openTransport(TestSupport::DevSim& sim, const QString& link,
                                              bool segmented = true)
{
    QSharedPointer<DeviceIo> io = transport(sim, link);
    QString error;
    const int result = io->open(error);
    if (result != 0) {
        qWarning("transport did not open: %s", qPrintable(error));
        return {};
    }
    if (segmented)
        segment(sim, link);
    return io;
}

// Milliseconds on the device clock since `start`.
inline qint64 since(qint64 start)
{
    return DeviceClock::current().nowMs() - start;
}

inline qint64 clockNow()
{
    return DeviceClock::current().nowMs();
}

}  // namespace DevSimLink
