#pragma once

#include <optional>

#include "device/io/device_io_info.h"
#include "device/params/io_param.h"
#include "device/io/io_param_map.h"

// Where a device's network settings say it is: its address, the port on which it listens for
// the program (a TCP port) and its UDP port (0: see below). Kept by itself so that a device of
// one kind can be given the place another kind's settings read (a search).
struct NetworkPlace
{
    IpAddr ip;
    quint16 tcpPort = 0;
    quint16 udpPort = 0;
};

// The connection a device gets once its network settings changed (a write that moves the
// connection, the settings read by a search): {"io_type", "host", "port"} and nothing else.
// "tcp" when the kind is reached directly by TCP, else "udp" when by UDP; none (the
// connection stays as it is) when by neither. The host is the new address. TCP goes to
// `tcpPort`; UDP to `udpPort` when it is not 0, else to the stored connection's port when
// that is a UDP connection, else to UdpIo::DevicePort (31144): a listen port is a TCP port.
std::optional<IoParamMap> connectionAfterNetworkChange(const DeviceIoInfo::TypeSet& directTypes,
                                                       const IoParamMap& stored,
                                                       const IpAddr& address, quint16 tcpPort,
                                                       quint16 udpPort = 0);

// The same for a place; a place without a TCP port gives no TCP connection (none).
std::optional<IoParamMap> connectionAfterNetworkChange(const DeviceIoInfo::TypeSet& directTypes,
                                                       const IoParamMap& stored,
                                                       const NetworkPlace& place);

// The place a TCP or UDP connection names; none for any other connection.
std::optional<NetworkPlace> networkPlaceOf(const IoParamMap& connection);
