#pragma once

// Test fixture around the loopback device simulator (tests/devsim, Python).
//
// Typical use:
//   TestSupport::DevSim sim;
//   QVERIFY2(sim.start(), qPrintable(sim.lastError()));          // serial 1234, type 321
//   sim.setFault("stale_sequence", {{"then_good", true}});      // one fault, then a good reply
//   ... point the code under test at sim.address():sim.udpPort() (or tcpPort()) ...
//   QCOMPARE(sim.requestCount(8), 1);                            // nothing was resent
//   sim.stop();                                                  // also done by the destructor
//
// Every control call is one JSON line on the simulator's stdin answered by one JSON line on its
// stdout ({"ok": true, ...} or {"ok": false, "error": "..."}); command() gives raw access to the
// protocol described in tests/devsim/README.md. All calls block (no event loop is needed) and
// return false / an empty value when the simulator is not running or refused the request; the
// reason is in lastError(). The simulator's stderr goes straight to the test's stderr.

#include <QByteArray>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;

namespace TestSupport {

class DevSim
{
public:
    struct Options
    {
        QString family = QStringLiteral("v1");           // device family module
        quint32 serial = 1234;                          // serial number = link address
        int hardwareType = 321;
        quint32 firmware = 0x10100;                     // major << 16 | minor << 8 | build
        bool applicationRunning = true;                 // false: the boot loader answers
        int protocolVersion = 1;                        // short information answer, 0..31
        QString bindAddress = QStringLiteral("127.0.0.1");
        int udpPort = 0;                                // 0 = any free port, -1 = no UDP
        int tcpPort = 0;                                // 0 = any free port, -1 = no TCP
        bool verbose = false;                           // traffic log on the test's stderr
        QStringList extraArgs;                          // further command-line arguments
        // Only a bound for a simulator that never starts: on a loaded machine the interpreter
        // alone may take several seconds.
        int startTimeoutMs = 60000;
    };

    DevSim();
    ~DevSim();
    DevSim(const DevSim&) = delete;
    DevSim& operator=(const DevSim&) = delete;

    // Launches /usr/bin/python3 -m devsim with PYTHONPATH=<source>/tests and waits for the line
    // with the ports. False (and lastError()) when it does not come up.
    bool start();
    bool start(const Options& options);
    // Asks the simulator to quit, then kills it if it does not. Safe to call twice.
    void stop();
    bool isRunning() const;

    QHostAddress address() const;      // the bound address (127.0.0.1 by default)
    quint16 udpPort() const;           // device port for UDP (0 without UDP)
    quint16 tcpPort() const;           // listening TCP port (0 without TCP)
    quint16 udpAltPort() const;        // the second UDP socket used by fault "other_source"

    // Raw control: sends one request object, returns the answer object (empty on failure).
    QJsonObject command(const QJsonObject& request);
    bool commandOk(const QJsonObject& request);

    // A fresh device as start() made it: identity, network block, session, counters,
    // scripts, delays; all faults off. Handy in a test's init().
    bool reset();
    // Returns once the simulator has handled every packet that reached it before: use it
    // instead of sleeping before a check that nothing (more) was sent. Every control call is
    // such a barrier; this one does nothing else.
    bool barrier();

    // Device identity and information reply. Keys (all optional): serial, hardware_type,
    // firmware, application, protocol_version, capabilities, max_packet, hardware_version,
    // marker (bool: write the hardware-version marker), info_length (bytes of the command-2
    // reply, default 110), short_flags (bits 5-6 of the short answer's third data byte).
    bool setIdentity(const QJsonObject& fields);

    // The stored network configuration (answer of command 8, replaced by command 7): the raw
    // 20-byte block as the device keeps it, or fields {mac:"01:41:00:00:04:D2",
    // ip:"192.168.0.134", mask, gw, port}. netConfig() returns the stored 20 (or more) bytes.
    bool setNetConfig(const QByteArray& block);
    bool setNetConfig(const QJsonObject& fields);
    QByteArray netConfig();

    // Scripted replies for one command code, replacing the built-in answer until cleared.
    // Each step is sent after its delay (ms, counted from the previous step):
    //   {"delay_ms": 100, "status": "pending"}
    //   {"status": 0, "data": "<hex>"}          (status 0 is the default; data optional)
    //   {"status": 32768019}                    (error status without text)
    //   {"status": 5, "text": "Перегрев"}       (error status with a UTF-8 text)
    // An empty steps array means: count the request and answer nothing.
    bool setScript(int code, const QJsonArray& steps);
    bool clearScript(int code);
    // Delay before every answer to one command code (short query: code -1); 0 clears.
    bool setDelay(int code, int ms);

    // Fault modes (see tests/devsim/README.md for the list). Common params:
    //   count: how many answers the fault hits (default: all until cleared),
    //   codes: [list of command codes, -1 = short query] it applies to (default: all),
    //   then_good: true also sends the correct answer after the faulty one.
    bool setFault(const QString& mode, const QJsonObject& params = {});
    bool clearFaults();

    // Request counters. Keys of counts(): "short" (short information queries), "short3"
    // (cancel boot), decimal command codes ("2", "10", ...), "long" (all long packets),
    // "dropped" (frames the device refused). requestCount(-1) is the short query count.
    QJsonObject counts();
    int requestCount(int code);
    int longRequestCount();
    bool resetCounts();
    // Log of received long requests, oldest first: {code, session, sequence, flags, payload
    // (hex, after the 4-byte code), transport "udp"/"tcp", transform}.
    QJsonArray requests();
    // Session state as the device sees it: {open: bool, session: id}.
    QJsonObject session();

    QString lastError() const;

private:
    bool readAnswer(QJsonObject* answer, int timeoutMs);

    std::unique_ptr<QProcess> proc_;
    QByteArray pending_;
    QString error_;
    QHostAddress address_;
    quint16 udp_ = 0;
    quint16 tcp_ = 0;
    quint16 udpAlt_ = 0;
    int nextId_ = 1;
};

}  // namespace TestSupport
