/*
 * Derives the connection parameters of a device from the address and ports in its network
 * settings, and reads such a place back out of existing parameters. The overload for a place
 * delegates to the one taking separate ports and then filters its result. networkPlaceOf works in
 * the other direction, from a parameter map to a place.
 */
#include "device/model/network_change.h"

#include "device/params/io_param.h"
#include "device/io/net_io.h"

std::optional<IoParamMap> connectionAfterNetworkChange(const DeviceIoInfo::TypeSet& directTypes,
                                                       const IoParamMap& stored,
                                                       const IpAddr& address, quint16 tcpPort,
                                                       quint16 udpPort)
{
    const QString tcp = QStringLiteral("tcp");
    const QString udp = QStringLiteral("udp");
    quint16 port = 0;
    QString type;
    if (directTypes.contains(tcp)) {
        type = tcp;
        port = tcpPort;
    } else if (directTypes.contains(udp)) {
        type = udp;
        port = udpPort;
        // With udpPort 0, a stored UDP connection on port 5000 keeps 5000, while a stored TCP
        // connection on 5000 falls through to the default below. A stored port that does not parse
        // leaves 0 and ends there too.
        if (port == 0 && stored.value(QLatin1String(IoParamKey::ioType)) == udp) {
            NetPort storedPort;
            if (storedPort.fromString(stored.value(QLatin1String(IoParamKey::port))))
                port = storedPort.value();
        }
        if (port == 0)
            port = UdpIo::DevicePort;
    } else {
        return std::nullopt;
    }
    return IoParamMap{{QLatin1String(IoParamKey::ioType), type},
                      {QLatin1String(IoParamKey::host), address.toString()},
                      {QLatin1String(IoParamKey::port), QString::number(port)}};
}

std::optional<IoParamMap> connectionAfterNetworkChange(const DeviceIoInfo::TypeSet& directTypes,
                                                       const IoParamMap& stored,
                                                       const NetworkPlace& place)
{
    std::optional<IoParamMap> next =
        connectionAfterNetworkChange(directTypes, stored, place.ip, place.tcpPort, place.udpPort);
    // Tested on the result, not beforehand, because a UDP connection is still good when the place
    // has no TCP port.
    if (next && place.tcpPort == 0
        && next->value(QLatin1String(IoParamKey::ioType)) == QLatin1String("tcp"))
        return std::nullopt;
    return next;
}

std::optional<NetworkPlace> networkPlaceOf(const IoParamMap& connection)
{
    const QString type = connection.value(QLatin1String(IoParamKey::ioType));
    const bool tcp = type == QLatin1String("tcp");
    if (!tcp && type != QLatin1String("udp"))
        return std::nullopt;
    NetworkPlace place;
    NetPort port;
    // Host and port must both parse. Only the port matching the connection's type is filled; the
    // other stays 0.
    if (!place.ip.fromString(connection.value(QLatin1String(IoParamKey::host)))
        || !port.fromString(connection.value(QLatin1String(IoParamKey::port))))
        return std::nullopt;
    (tcp ? place.tcpPort : place.udpPort) = port.value();
    return place;
}
