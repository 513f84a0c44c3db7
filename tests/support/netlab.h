#pragma once

// Two network namespaces of the test's own joined by veth pairs, for the broadcast tests:
// "host" holds the program's side, "dev" the simulated devices. Nothing in either reaches the
// machine's real interfaces. Root only; the destructor removes both namespaces.
//
//   TestSupport::NetLab lab;
//   if (!lab.create()) QSKIP(...);
//   lab.addLink(1, "10.77.1.1/24", "10.77.1.2/24");       // veth h1 <-> d1
//   TestSupport::MultiSim sim;
//   sim.start(lab, {"--device", R"({"serial": 5})"});
//   lab.host().runInside([&] { ... code under test ... });

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

#include "support/netns.h"

namespace TestSupport {

class NetLab
{
public:
    // False with lastError() when not root or the namespaces cannot be made.
    bool create();
    // veth h<n> in host with hostCidr, d<n> in dev with devCidr; both up. An empty CIDR leaves
    // that end without an address.
    bool addLink(int n, const QString& hostCidr, const QString& devCidr);
    TestNetNs& host() { return m_host; }
    TestNetNs& dev() { return m_dev; }
    QString lastError() const { return m_error; }

private:
    TestNetNs m_host;
    TestNetNs m_dev;
    QString m_error;
};

// tests/devsim/multi.py inside the lab's dev namespace, driven by JSON lines.
class MultiSim
{
public:
    ~MultiSim();
    bool start(NetLab& lab, const QStringList& args);
    void stop();
    QJsonObject command(const QJsonObject& request);
    bool commandOk(const QJsonObject& request);
    // Request count of one command code (-1: short queries) for device `dev`.
    int requestCount(int dev, int code);
    QString lastError() const { return m_error; }

private:
    bool readLine(QJsonObject* answer, int timeoutMs);

    std::unique_ptr<QProcess> m_proc;
    QByteArray m_pending;
    QString m_error;
};

}  // namespace TestSupport
