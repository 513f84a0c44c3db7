#pragma once

#include <QByteArray>

#include "device/params/io_param.h"

struct tree_node;

// The address rules of a device's network port, shared by every port configuration.
enum NetAddressCheck {
    NetAddressOk = 0,
    NetAddressBadMask = 1,
    NetAddressBadIp = 2,
    NetAddressBadGateway = 3,
};
NetAddressCheck checkNetAddresses(uint ip, uint mask, uint gateway);

// The network settings of a device's control port.
class ControlPortConfig
{
public:
    // Size of the block of commands 7 and 8.
    static constexpr int BlockSize = 20;

    // Every field zero; copies go field by field.
    ControlPortConfig() = default;
    // The factory defaults of the device with that serial number and hardware type.
    ControlPortConfig(uint serial, int hardwareType);

    // Name of the configuration's node in a device's settings.
    static const char* nodeKey() { return "netconfig"; }
    // A new "netconfig" node with "mac", "ip", "mask", "gw", "pc_listen_port"; caller owns it.
    tree_node* toNode() const;
    // Children that parse replace their field; missing or bad ones leave it.
    void fromNode(const tree_node* node);

    // MAC (first octet first), IP, mask, gateway (each last octet first), port big-endian.
    QByteArray toByteArray() const;
    // False, and nothing changed, for fewer than BlockSize bytes; extra bytes are ignored.
    bool fromByteArray(const QByteArray& block);

    bool operator==(const ControlPortConfig& o) const;
    bool operator!=(const ControlPortConfig& o) const { return !(*this == o); }

    // 0 valid, 1 bad mask, 2 bad IP address, 3 bad gateway.
    int check() const;

    IpAddr ip;
    IpAddr mask;
    IpAddr gw;
    MacAddr mac;
    NetPort port;  // the port on which the device listens for the program
};
