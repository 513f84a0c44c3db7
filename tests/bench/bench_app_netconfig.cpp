// The network page's read end to end through its worker (connection with the information
// query, command 8, close) against the device simulator, beside a bare short-information
// request and reply, in a network namespace of the benchmark's own: with loopback only (the
// device reached directly) and over a veth pair (the device found by broadcast, its stored
// address stale). Root only; skipped otherwise. Counters per round: bare_us, read_us (from
// the worker's creation to its end) and their ratio; work_us and work_ratio for the worker's
// run alone, without starting and joining its thread.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

#include "app/netconfig/control_port_config_threads.h"
#include "device/protocol/device_basic_protocol.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "device/io/net_io.h"
#include "support/devsim.h"
#include "support/netlab.h"
#include "support/netns.h"
#include "support/netns_scope.h"

namespace {

constexpr int kType = 321;
constexpr quint32 kSerial = 1234;

class UdpIoInfo : public DeviceIoInfo
{
public:
    TypeSet ioTypes() const override { return {QStringLiteral("udp")}; }
};

class UdpKind : public DeviceMixinFullT<UdpKind>
{
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = false;
    static constexpr bool kIsMaster = false;
    using DeviceMixinFullT<UdpKind>::DeviceMixinFullT;
    static const char* classTypeId() { return "bench-udp"; }
    static QString classTypeName() { return QStringLiteral("Bench"); }
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return QSharedPointer<UdpIoInfo>::create(); }
};

IoParamMap udp(const QString& host)
{
    return UdpIo::makeParams(QHostAddress(host), UdpIo::DevicePort);
}

// Both rounds, timed apart: the bare query over an open transport and the page's read.
void measure(benchmark::State& state, DeviceManager& manager, const QString& deviceAddress)
{
    QSharedPointer<DeviceIo> io(new UdpIo(udp(deviceAddress)));
    QString error;
    if (io->open(error) != 0) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    DeviceBasicProtocol basic(io, kSerial);
    double bareUs = 0;
    double readUs = 0;
    double workUs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        ShortInfo info;
        if (basic.getShortInfo(info, error) != 0) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        const qint64 bare = t.nsecsElapsed();
        // The transport goes so that the worker can bind the answer port.
        io->close();
        t.restart();
        ControlPortConfigReadThread read(kSerial);
        read.setDeviceManager(&manager);
        // The worker's own part, without the start and end of its thread (which on a loaded
        // machine waits for a free core).
        qint64 began = 0;
        qint64 ended = 0;
        QObject::connect(&read, &QThread::started, &read, [&] { began = t.nsecsElapsed(); },
                         Qt::DirectConnection);
        QObject::connect(&read, &QThread::finished, &read, [&] { ended = t.nsecsElapsed(); },
                         Qt::DirectConnection);
        read.start();
        read.wait();
        const qint64 page = t.nsecsElapsed();
        if (read.errorCode() != 0) {
            state.SkipWithError(qPrintable(read.errorText()));
            break;
        }
        state.SetIterationTime(double(page) / 1e9);
        bareUs += double(bare) / 1e3;
        readUs += double(page) / 1e3;
        workUs += double(ended - began) / 1e3;
        if (io->open(error) != 0) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
    const double n = double(state.iterations());
    if (n > 0) {
        state.counters["bare_us"] = bareUs / n;
        state.counters["read_us"] = readUs / n;
        state.counters["ratio"] = bareUs > 0 ? readUs / bareUs : 0;
        state.counters["work_us"] = workUs / n;
        state.counters["work_ratio"] = bareUs > 0 ? workUs / bareUs : 0;
    }
}

void registerKind()
{
    static const bool done = DeviceFactory::instance().registerCreator(
        kType, new DeviceCreatorFullT<UdpKind, kType>, false);
    (void)done;
}

// Only the loopback up; the device at its configured address 127.0.0.1:31144.
void BM_NetworkPageRead_Loopback(benchmark::State& state)
{
    registerKind();
    TestSupport::TestNetNs ns;
    if (!ns.create()) {
        state.SkipWithError("needs root for a network namespace");
        return;
    }
    TestSupport::NetNsScope inside(ns.name());
    TestSupport::DevSim sim;
    TestSupport::DevSim::Options o;
    o.udpPort = UdpIo::DevicePort;
    o.tcpPort = -1;
    if (!sim.start(o)) {
        state.SkipWithError(qPrintable(sim.lastError()));
        return;
    }
    DeviceManager manager;
    manager.createDevice(kType, kSerial, udp(QStringLiteral("127.0.0.1")));
    measure(state, manager, QStringLiteral("127.0.0.1"));
}

// A veth pair; the stored address is stale, so the worker finds the device by broadcast.
void BM_NetworkPageRead_VethBroadcast(benchmark::State& state)
{
    registerKind();
    TestSupport::NetLab lab;
    if (!lab.create() || !lab.addLink(1, "10.77.1.1/24", "10.77.1.2/24")) {
        state.SkipWithError("needs root for network namespaces");
        return;
    }
    TestSupport::MultiSim sim;
    if (!sim.start(lab, {"--device", R"({"serial": 1234, "hardware_type": 321})"})) {
        state.SkipWithError(qPrintable(sim.lastError()));
        return;
    }
    TestSupport::NetNsScope inside(lab.host().name());
    DeviceManager manager;
    manager.createDevice(kType, kSerial, udp(QStringLiteral("10.77.1.99")));
    measure(state, manager, QStringLiteral("10.77.1.2"));
}

}  // namespace

BENCHMARK(BM_NetworkPageRead_Loopback)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NetworkPageRead_VethBroadcast)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
