#include "output/net_remap_params.h"

#include <cstring>

#include "core/tree_file.h"
#include "core/tree_text.h"
#include "core/tree_values.h"

namespace Remap {

uint32_t NetRemapParams::flagsWord() const
{
    uint32_t w = 0;
    w |= allStreams ? 0x01u : 0u;
    w |= assignMac ? 0x02u : 0u;
    w |= assignIp ? 0x04u : 0u;
    w |= assignDstPort ? 0x08u : 0u;
    w |= assignSrcPort ? 0x10u : 0u;
    w |= stepDstPort ? 0x20u : 0u;
    w |= stepSrcPort ? 0x40u : 0u;
    w |= macFromIp ? 0x100u : 0u;
    return w;
}

void NetRemapParams::setFlagsWord(uint32_t w)
{
    allStreams = (w & 0x01u) != 0;
    assignMac = (w & 0x02u) != 0;
    assignIp = (w & 0x04u) != 0;
    assignDstPort = (w & 0x08u) != 0;
    assignSrcPort = (w & 0x10u) != 0;
    stepDstPort = (w & 0x20u) != 0;
    stepSrcPort = (w & 0x40u) != 0;
    macFromIp = (w & 0x100u) != 0;
}

tree_node* NetRemapParams::saveNode() const
{
    tree_node* node = tree_node_new(nodeName(), nullptr);
    if (!node)
        return nullptr;
    tree_child_appender out{node};
    out.add("destMacAddr", destMacAddr.toString());
    out.add("destIpAddr", destIpAddr.toString());
    out.add("destPort", destPort.toString());
    out.add("sourcePort", sourcePort.toString());
    out.add_int("dstStep", dstStep);
    out.add_int("srcStep", srcStep);
    out.add_int("ipStep", ipStep);
    out.add("uf", QStringLiteral("0x") + QString::number(flagsWord(), 16));
    return out.finish();
}

void NetRemapParams::loadNode(const tree_node* node)
{
    if (!node || std::strcmp(tree_node_name(node), nodeName()) != 0)
        return;
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        const char* name = tree_node_name(c);
        if (!std::strcmp(name, "destMacAddr"))
            destMacAddr.fromString(tree_node_qstring(c));
        else if (!std::strcmp(name, "destIpAddr"))
            destIpAddr.fromString(tree_node_qstring(c));
        else if (!std::strcmp(name, "destPort"))
            destPort.fromString(tree_node_qstring(c));
        else if (!std::strcmp(name, "sourcePort"))
            sourcePort.fromString(tree_node_qstring(c));
        else if (!std::strcmp(name, "dstStep"))
            dstStep = static_cast<uint16_t>(tree_node_int(c));
        else if (!std::strcmp(name, "srcStep"))
            srcStep = static_cast<uint16_t>(tree_node_int(c));
        else if (!std::strcmp(name, "ipStep"))
            ipStep = static_cast<int8_t>(tree_node_int(c));
        else if (!std::strcmp(name, "uf"))
            setFlagsWord(static_cast<uint32_t>(tree_node_int(c)));
    }
    // A step of 0 would give every stream the same port: the dialog's least step instead.
    if (stepDstPort && dstStep == 0)
        dstStep = 1;
    if (stepSrcPort && srcStep == 0)
        srcStep = 1;
}

}  // namespace Remap
