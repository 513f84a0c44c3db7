#pragma once

#include <QHostAddress>
#include <QList>
#include <QSharedPointer>
#include <QString>

#include <memory>

class DeviceIo;

// What the device search needs of the Tesk family, whose protocol lives in the family's own
// library above this one. The family installs its implementation at start-up; without one the
// search does not look for the family's devices.
namespace TeskSearch {

// Hardware types of the family's boards.
constexpr int kUnitControlBoard = 1345;
constexpr int kSweepOscillatorBoard = 1409;
constexpr int kRfOutputBoard = 1473;
// Protocol version the family speaks.
constexpr int kProtocolVersion = 2;

bool isFamilyType(int hardwareType);
// Board kind of a status answer to the hardware type; 0 for a kind the program does not know.
int hardwareTypeOfBoardKind(int boardKind);

// One status answer: the device address (its serial number), its board kind and the source of
// its datagram (a port of 0 when the transport does not tell it).
struct StatusAnswer
{
    quint32 address = 0;
    quint16 boardKind = 0;
    QHostAddress source;
    quint16 sourcePort = 0;
};

// The family's protocol over an interface transport, addressed to every device.
class Discovery
{
public:
    virtual ~Discovery() = default;
    // Sends the status query without waiting; 0, or CHANNEL_CLOSED when the transport is closed.
    virtual int broadcastStatusQuery() = 0;
    // Every status answer that arrives within timeoutMs.
    virtual QList<StatusAnswer> collectAnswers(int timeoutMs) = 0;
};

class Port
{
public:
    virtual ~Port() = default;
    virtual std::unique_ptr<Discovery> createDiscovery(QSharedPointer<DeviceIo> transport) = 0;
    // The family's protocol for one device (version, serial, type, over the open transport)
    // and its network-parameters request, whose answer counts only from the source of the
    // device's status answer: 0 with the device's IPv4 address, or a code and error text.
    virtual int readIpAddress(int protocolVersion, quint32 serial, int hardwareType,
                              QSharedPointer<DeviceIo> transport, const QHostAddress& source,
                              quint16 sourcePort, quint32& ip, QString& error) = 0;
};

// Installs the family's port (not owned); none removes it. Returns the former one.
Port* setPort(Port* port);
Port* port();

}  // namespace TeskSearch
