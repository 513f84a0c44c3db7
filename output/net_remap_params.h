#pragma once

#include <cstdint>

#include "device/params/io_param.h"

struct tree_node;

namespace Remap {

// What network remapping assigns to the output streams; kept in the application settings
// under "netRemap".
class NetRemapParams
{
public:
    MacAddr destMacAddr;
    IpAddr destIpAddr;
    NetPort destPort;
    NetPort sourcePort;
    uint16_t dstStep = 0;
    uint16_t srcStep = 0;
    // -1, 0 or +1: how the last octet of the IP address moves from stream to stream.
    int8_t ipStep = 0;
    uint8_t stepDstPort = 0;
    uint8_t stepSrcPort = 0;
    uint8_t assignMac = 1;
    uint8_t macFromIp = 0;
    uint8_t assignIp = 1;
    uint8_t assignDstPort = 1;
    uint8_t assignSrcPort = 1;
    // 0: only streams that are unconfigured or conflict with another.
    uint8_t allStreams = 1;

    static const char* nodeName() { return "netRemap"; }

    // A new node "netRemap"; the caller owns it. None when it cannot be made.
    tree_node* saveNode() const;
    // Values without a child keep what the record held; a node of another name is ignored.
    void loadNode(const tree_node* node);

    // The "uf" word: bit 0 allStreams, 1 assignMac, 2 assignIp, 3 assignDstPort,
    // 4 assignSrcPort, 5 stepDstPort, 6 stepSrcPort, 8 macFromIp.
    uint32_t flagsWord() const;
    void setFlagsWord(uint32_t word);
};

}  // namespace Remap
