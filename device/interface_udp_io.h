#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QSharedPointer>

#include "device/net_io.h"

// UDP through one local interface, for the broadcasts of the search and of the connection
// fallback. Devices answer a broadcast with a broadcast to port 31143, which Linux does not
// hand to a socket bound to a unicast address; so the socket is bound to any address on the
// answer port, learns the arrival interface of every datagram (IP_PKTINFO) and keeps only
// those of its own interface, and sends out of that interface with the interface's address
// as source. One such transport can be open at a time per answer port, as the answer port
// itself is not shared: a port held by anyone else is reported busy.
class InterfaceUdpIo : public NetIo
{
public:
    explicit InterfaceUdpIo(const IoParamMap& params);
    ~InterfaceUdpIo() override;

    QString description() const override;

    // The interface is the one holding this address; ignored while open.
    void setLocalAddress(const QHostAddress& address);
    QHostAddress localAddress() const { return m_localAddress; }
    // Local port to bind (UdpIo::defaultLocalPort() unless set); ignored while open.
    void setLocalPort(ushort port);
    ushort boundPort() const;
    // The kernel's index of the interface, 0 when the address belongs to none.
    int interfaceIndex() const { return m_ifIndex; }

    QHostAddress lastSender() const { return m_lastSender; }

protected:
    int openImpl(QString& error) override;
    void closeImpl() override;
    int readImpl(char* buffer, int maxCount, int& code, QString& error) override;
    int writeImpl(const char* data, int count, int& code, QString& error) override;

private:
    int takePending(char* buffer, int maxCount);

    int m_fd = -1;
    QHostAddress m_localAddress;
    ushort m_localPort;
    int m_ifIndex = 0;
    QByteArray m_pending;
    QByteArray m_datagram;  // receive buffer, one datagram long
    QHostAddress m_lastSender;
};

// The kernel's index of the interface that holds this IPv4 address, 0 for none.
int interfaceIndexOfAddress(const QHostAddress& address);

// A broadcast transport through the interface of `localAddress`, not open yet. A read time-out
// of 0 or less keeps the transport's default.
QSharedPointer<DeviceIo> createInterfaceUdpIo(const IoParamMap& params,
                                              const QHostAddress& localAddress,
                                              int readTimeoutMs = 0);
