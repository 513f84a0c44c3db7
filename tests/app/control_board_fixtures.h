#pragma once

// The simulated control board 385 of the shell's tests and the boards behind its ports:
// reached over TCP on the machine, or in network namespaces of the test's own where the
// network search finds it and the slave search finds its boards. Header only.
//
//   if (!lab.create()) QSKIP(...);
//   const QString e = TestSupport::startControlBoardInLab(lab, sim, serial, 1, 31145);
//   TestSupport::NetNsScope inside(lab.host().name());
//   Device* master = TestSupport::searchControlBoard(manager, serial);
//   TestSupport::runSlaveSearch(configPage);

#include <QJsonDocument>
#include <QLabel>
#include <QTextEdit>
#include <QTimer>

#include "app/master/device_master_config_page.h"
#include "device/io/net_io.h"
#include "device/model/device.h"
#include "device/model/device_factory.h"
#include "device/model/device_manager.h"
#include "device/search/device_search_thread.h"
#include "device/widgets/device_search_dialog.h"
#include "gui_base/tpushbutton.h"
#include "support/devsim.h"
#include "support/modal_driver.h"
#include "support/netlab.h"
#include "support/netns_scope.h"

namespace TestSupport {

// 10.77.<subnet>.2 in the devices' namespace.
inline QString labDeviceAddress(int subnet)
{
    return QStringLiteral("10.77.%1.2").arg(subnet);
}

// A simulator started in the devices' namespace of a created lab, on one link
// 10.77.<subnet>.1 <-> .2, answering broadcasts on the UDP device port; its network block
// names 10.77.<subnet>.2 and `netPort`. Empty, or what failed.
inline QString startSimInLab(NetLab& lab, DevSim& sim, DevSim::Options o, int subnet, int netPort)
{
    const QString net = QStringLiteral("10.77.%1.").arg(subnet);
    if (!lab.addLink(subnet, net + QStringLiteral("1/24"), net + QStringLiteral("2/24")))
        return lab.lastError();
    {
        NetNsScope dev(lab.dev().name());
        if (!dev.entered())
            return QStringLiteral("cannot enter the devices' namespace");
        // Broadcasts reach only a socket bound to every address.
        o.bindAddress = QStringLiteral("0.0.0.0");
        o.udpPort = UdpIo::DevicePort;
        if (!sim.start(o))
            return sim.lastError();
    }
    if (!sim.setNetConfig(QJsonObject{{"ip", labDeviceAddress(subnet)}, {"mask", "255.255.255.0"},
                                      {"gw", net + QStringLiteral("1")}, {"port", netPort}}))
        return QStringLiteral("net config refused");
    UdpIo::setDefaultLocalPort(UdpIo::LocalPort);
    return QString();
}

// The control board simulated in a created lab as above, answering TCP on `tcpPort` too.
inline QString startControlBoardInLab(NetLab& lab, DevSim& sim, quint32 serial, int subnet,
                                      int tcpPort)
{
    DevSim::Options o;
    o.family = QStringLiteral("control");
    o.serial = serial;
    o.hardwareType = 385;
    o.tcpPort = tcpPort;
    return startSimInLab(lab, sim, o, subnet, tcpPort);
}

// The network search run from the calling thread's namespace; the board of that serial added
// to the manager, or null when the search did not find it.
inline Device* searchControlBoard(DeviceManager* manager, quint32 serial)
{
    DeviceSearchThread search(DeviceSearchThread::Timing{1000, 300, 10000});
    search.start();
    if (!search.wait(60000))
        return nullptr;
    DeviceManager::OwnedDeviceMap found = search.takeFoundDevices();
    if (found.count(serial) != 1 || !manager->addDevice(found.at(serial).release()))
        return nullptr;
    DeviceLocker lease(manager, serial);
    return lease.device();
}

// "Определить устройства" on the master configuration page: Add is pressed once the search
// ends, whatever it found, so a short result fails the caller's checks instead of hanging.
// Whether the dialog came and went; *texts gets what the dialog showed then (its labels and
// the found table), for the message of a check that fails.
inline bool runSlaveSearch(DeviceMasterConfigPage* page, QString* texts = nullptr)
{
    auto watch = whenModal<SlaveDeviceSearchDialog>([texts](SlaveDeviceSearchDialog* d) {
        auto* poll = new QTimer(d);
        QObject::connect(poll, &QTimer::timeout, d, [d, poll, texts] {
            if (d->addButton()->isEnabled() && !d->interruptButton()->isEnabled()) {
                poll->stop();
                if (texts) {
                    for (const QLabel* l : d->findChildren<QLabel*>())
                        *texts += l->text() + QLatin1Char('\n');
                    for (const QTextEdit* e : d->findChildren<QTextEdit*>())
                        *texts += e->toPlainText() + QLatin1Char('\n');
                }
                d->addButton()->click();
            }
        });
        poll->start(20);
    }, 300000);
    page->handleAction(65);
    return *watch;
}

// What the boards behind these ports of the control board simulator received (every key, as
// text) and how often they restarted, and what each port holds unread.
inline QString slavePortTrace(DevSim& sim, const QList<int>& ports)
{
    const auto compact = [](const QJsonObject& o) {
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    };
    QString out;
    for (int port : ports)
        out += QStringLiteral("port %1: %2\n")
                   .arg(QString::number(port),
                        compact(sim.command({{"cmd", "board"}, {"port", port}, {"request", QJsonObject{{"cmd", "keys"}}}})));
    return out + compact(sim.command({{"cmd", "port_state"}}));
}

// The control board simulated on the machine, TCP only, with a firmware the program takes.
inline bool startControlBoardSim(DevSim& sim, quint32 serial)
{
    DevSim::Options o;
    o.family = QStringLiteral("control");
    o.serial = serial;
    o.hardwareType = 385;
    o.udpPort = -1;
    o.firmware = 0x10302;
    return sim.start(o);
}

// The started simulator's board added to the manager over TCP; null when refused.
inline Device* addControlBoardSim(DeviceManager* manager, const DevSim& sim, quint32 serial)
{
    if (!manager->createDevice(385, serial,
                               {{"io_type", "tcp"},
                                {"host", sim.address().toString()},
                                {"port", QString::number(sim.tcpPort())}}))
        return nullptr;
    DeviceLocker lease(manager, serial);
    return lease.device();
}

// A board of that type put behind the master's port with its default connection; null when
// the manager refuses it.
inline Device* addBoardBehind(DeviceManager* manager, Device* master, int type, int port)
{
    Device* d = DeviceFactory::instance().create(type, 0);
    if (!d)
        return nullptr;
    d->setIoParams(d->createIoInfo()->defaultSlaveIoParams("rs232_brd", port));
    if (!manager->addSlave(d, master, quint32(port))) {
        delete d;
        return nullptr;
    }
    return d;
}

}  // namespace TestSupport
