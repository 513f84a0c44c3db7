#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QSharedPointer>

#include "device/io/net_io.h"

// UDP through one local interface, for the broadcasts of the search and of the connection
// fallback. Devices answer a broadcast with a broadcast to port 31143, which Linux does not
// hand to a socket bound to a unicast address; so the socket is bound to any address on the
// answer port, learns the arrival interface of every datagram (IP_PKTINFO) and keeps only
// those of its own interface, and sends out of that interface with the interface's address
// as source. One such transport can be open at a time per answer port, as the answer port
// itself is not shared: a port held by anyone else is reported busy.
//
// The local address (setLocalAddress) names the interface: the one holding that address.
class InterfaceUdpIo : public DatagramIo
{
public:
    explicit InterfaceUdpIo(const IoParamMap& params);
    ~InterfaceUdpIo() override;

    ushort boundPort() const;
    // The kernel's index of the interface, 0 when the address belongs to none.
    int interfaceIndex() const { return m_ifIndex; }

protected:
    int openImpl(QString& error) override;
    void closeImpl() override;
    bool receiveDatagram(int budgetMs, QByteArray& datagram, int& code, QString& error) override;
    int writeImpl(const char* data, int count, int& code, QString& error) override;

private:
    int m_fd = -1;
    int m_ifIndex = 0;
    QByteArray m_datagram;  // receive buffer, one datagram long
};

// The kernel's index of the interface that holds this IPv4 address, 0 for none.
int interfaceIndexOfAddress(const QHostAddress& address);

// A broadcast transport through the interface of `localAddress`, not open yet. A read time-out
// of 0 or less keeps the transport's default.
QSharedPointer<DeviceIo> createInterfaceUdpIo(const IoParamMap& params,
                                              const QHostAddress& localAddress,
                                              int readTimeoutMs = 0);
