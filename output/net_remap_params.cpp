/*
 * Converts the network remapping parameters to a settings node and back. Addresses, ports and
 * steps travel as one child each, while the eight on/off fields are packed into a single word by
 * flagsWord and unpacked by setFlagsWord. Saving and loading share the child names below, so a
 * changed name or flag bit makes nodes that are already stored read differently.
 */
#include "output/net_remap_params.h"

#include "core/tree_file.h"
#include "core/tree_text.h"
#include "core/tree_values.h"

namespace Remap {

namespace {

namespace names {
constexpr char destMacAddr[] = "destMacAddr";
constexpr char destIpAddr[] = "destIpAddr";
constexpr char destPort[] = "destPort";
constexpr char sourcePort[] = "sourcePort";
constexpr char dstStep[] = "dstStep";
constexpr char srcStep[] = "srcStep";
constexpr char ipStep[] = "ipStep";
constexpr char uf[] = "uf";
}  // namespace names

}  // namespace

// Any nonzero field sets its bit. A default record gives 0x01 + 0x02 + 0x04 + 0x08 + 0x10 = 0x1f;
// with macFromIp on as well it is 0x11f. Bit 0x80 is not used.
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

// Overwrites all eight fields, so a word of 0 also turns off those that start as 1. Bits without a
// field are dropped.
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
    out.add(names::destMacAddr, destMacAddr.toString());
    out.add(names::destIpAddr, destIpAddr.toString());
    out.add(names::destPort, destPort.toString());
    out.add(names::sourcePort, sourcePort.toString());
    out.add_int(names::dstStep, dstStep);
    out.add_int(names::srcStep, srcStep);
    out.add_int(names::ipStep, ipStep);
    out.add(names::uf, QStringLiteral("0x") + QString::number(flagsWord(), 16));
    return out.finish();
}

void NetRemapParams::loadNode(const tree_node* node)
{
    if (!tree_node_is(node, nodeName()))
        return;
    // Children may come in any order and unknown names are skipped.
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        if (tree_node_is(c, names::destMacAddr))
            destMacAddr.fromString(tree_node_qstring(c));
        else if (tree_node_is(c, names::destIpAddr))
            destIpAddr.fromString(tree_node_qstring(c));
        else if (tree_node_is(c, names::destPort))
            destPort.fromString(tree_node_qstring(c));
        else if (tree_node_is(c, names::sourcePort))
            sourcePort.fromString(tree_node_qstring(c));
        else if (tree_node_is(c, names::dstStep))
            dstStep = static_cast<uint16_t>(tree_node_int(c));
        else if (tree_node_is(c, names::srcStep))
            srcStep = static_cast<uint16_t>(tree_node_int(c));
        else if (tree_node_is(c, names::ipStep))
            ipStep = static_cast<int8_t>(tree_node_int(c));
        else if (tree_node_is(c, names::uf))
            setFlagsWord(static_cast<uint32_t>(tree_node_int(c)));
    }
    // A step of 0 would give every stream the same port: the dialog's least step instead.
    if (stepDstPort && dstStep == 0)
        dstStep = 1;
    // Both step checks wait for the end of the loop because uf may come before or after the steps.
    // With its flag off, a step of 0 stays 0.
    if (stepSrcPort && srcStep == 0)
        srcStep = 1;
}

}  // namespace Remap
