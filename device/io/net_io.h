#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>

#include <functional>
#include <memory>

#include "core/error_codes.h"

#include "device/io/device_io.h"
#include "device/params/io_param.h"

class QTcpSocket;
class QUdpSocket;

// The common part of the UDP and TCP transports: the device address and port.
class NetIo : public DeviceIo
{
public:
    // Takes host and port as found; the values are judged when the transport opens. A host
    // that is not a dotted IPv4 address (or is 0.0.0.0) stays null.
    explicit NetIo(const IoParamMap& params);

    IoParamMap params() const override { return m_params; }

    void setReadTimeout(int ms) { m_readTimeout = ms; }
    int readTimeout() const { return m_readTimeout; }
    void setWriteTimeout(int ms) { m_writeTimeout = ms; }
    int writeTimeout() const { return m_writeTimeout; }

    QHostAddress host() const { return m_host; }
    ushort port() const { return m_port.value(); }

protected:
    bool hasValidTarget() const { return !m_host.isNull() && m_port.isValid(); }

    QHostAddress m_host;
    NetPort m_port;
    IoParamMap m_params;
    int m_readTimeout = 3000;
    int m_writeTimeout = 3000;
};

// The common part of the UDP transports: the local end and the reading of whole datagrams.
// A datagram longer than the caller's buffer is kept whole: the rest is returned by the
// following reads without waiting.
class DatagramIo : public NetIo
{
public:
    QString description() const override;

    // Local address to bind (any IPv4 address by default); ignored while open.
    void setLocalAddress(const QHostAddress& address);
    QHostAddress localAddress() const { return m_localAddress; }
    // Local port to bind (UdpIo::defaultLocalPort() unless set, 0 for any free port); ignored
    // while open.
    void setLocalPort(ushort port);
    ushort localPort() const { return m_localPort; }

    // Sender of the last datagram taken.
    QHostAddress lastSender() const { return m_lastSender; }

protected:
    explicit DatagramIo(const IoParamMap& params);

    int readImpl(char* buffer, int maxCount, int& code, QString& error) final;
    // Waits up to budgetMs for the next datagram this transport takes, sets m_lastSender and
    // returns true with the datagram whole; false with code and error set.
    virtual bool receiveDatagram(int budgetMs, QByteArray& datagram, int& code,
                                 QString& error) = 0;
    // Forgets the rest of a datagram, at opening and closing.
    void dropPending() { m_pending.clear(); }

    QHostAddress m_localAddress;
    ushort m_localPort;
    QHostAddress m_lastSender;

private:
    int takePending(char* buffer, int maxCount);

    QByteArray m_pending;
};

// UDP: every datagram to host:port; answers are read on the local port 31143.
//
// A unicast connection takes datagrams only from its host (others are dropped), unless the
// check is switched off for it or for the whole process. Broadcast connections (host
// 255.255.255.255 or the broadcast address of a local interface) take any sender; their
// callers match the answers by serial number.
class UdpIo : public DatagramIo
{
public:
    // The port to which devices send their answers.
    static constexpr ushort LocalPort = 31143;
    // The port on which every device takes requests, broadcast or its own.
    static constexpr ushort DevicePort = 31144;
    // The local port cannot be bound.
    static constexpr int PortBusyCode = hek_err::PORT_BUSY;

    explicit UdpIo(const IoParamMap& params);
    ~UdpIo() override;

    // The port actually bound while open.
    ushort boundPort() const;
    // How the local port is shared with other sockets; by default it is not, so a port that
    // another socket holds is reported busy. Ignored while open.
    void setBindMode(QAbstractSocket::BindMode mode);

    // Sender check of this connection; on unless switched off.
    void setSourceCheck(bool on);
    // Whether datagrams from other senders are dropped (never for a broadcast connection).
    bool checksSource() const;
    // The local port new transports bind (31143); tests move it off the well-known port.
    static void setDefaultLocalPort(ushort port);
    static ushort defaultLocalPort();

    // Sender port and destination of the last datagram taken.
    ushort lastSenderPort() const { return m_lastSenderPort; }
    QHostAddress lastDestination() const { return m_lastDestination; }

    bool isBroadcast() const;

    static IoParamMap makeParams(const QHostAddress& address, ushort port);
    // To 255.255.255.255 on DevicePort.
    static IoParamMap broadcastParams();
    // The caller owns the new transport.
    static UdpIo* createForAddress(const QHostAddress& address, ushort port);

    // For callers that need socket options of their own (e.g. a search receiver).
    QUdpSocket* socket() const { return m_socket.get(); }

protected:
    int openImpl(QString& error) override;
    void closeImpl() override;
    bool receiveDatagram(int budgetMs, QByteArray& datagram, int& code, QString& error) override;
    int writeImpl(const char* data, int count, int& code, QString& error) override;

private:
    std::unique_ptr<QUdpSocket> m_socket;
    QAbstractSocket::BindMode m_bindMode = QAbstractSocket::DontShareAddress;
    bool m_sourceCheck = true;
    bool m_anySource = false;
    ushort m_lastSenderPort = 0;
    QHostAddress m_lastDestination;
};

// TCP: a stream connection to host:port with a receive buffer; what one read does not take
// is returned by the next reads without waiting. Opening starts with an empty buffer.
class TcpIo : public NetIo
{
public:
    static constexpr int ConnectTimeoutMs = 5000;
    // Pause after closing, so the device can take the next connection.
    static constexpr int CloseDelayMs = 100;

    explicit TcpIo(const IoParamMap& params);
    ~TcpIo() override;

    QString description() const override;

protected:
    int openImpl(QString& error) override;
    void closeImpl() override;
    int readImpl(char* buffer, int maxCount, int& code, QString& error) override;
    int writeImpl(const char* data, int count, int& code, QString& error) override;

private:
    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_buffer;
};

// One local interface address: the interface's display name, netmask and broadcast address.
struct LocalInterfaceAddress {
    QString name;
    QHostAddress netmask;
    QHostAddress broadcast;
};

// What localInterfaceAddresses reads of one interface.
struct NetInterfaceInfo {
    struct Entry {
        QHostAddress ip;
        QHostAddress netmask;
        QHostAddress broadcast;
    };
    QString name;       // system name
    QString humanName;  // friendly name, may be empty
    bool up = false;
    QList<Entry> entries;
};

// The machine's interfaces (or what the installed lister gives).
QList<NetInterfaceInfo> netInterfaces();
// Installs a lister in place of the system's (tests); none restores it. Returns the former.
using NetInterfaceLister = std::function<QList<NetInterfaceInfo>()>;
NetInterfaceLister setNetInterfaceLister(NetInterfaceLister lister);

// IPv4 address to its entry, over the interfaces that are up, without 127.0.0.1.
QHash<QHostAddress, LocalInterfaceAddress> localInterfaceAddresses();
QHash<QHostAddress, LocalInterfaceAddress> localInterfaceAddresses(const QList<NetInterfaceInfo>& interfaces);
// localInterfaceAddresses() in address order, so that attempts over the interfaces come in a
// stable order.
QList<QPair<QHostAddress, LocalInterfaceAddress>> sortedLocalInterfaceAddresses();
