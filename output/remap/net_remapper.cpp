/*
 * Gives output streams new destination addresses and ports in three steps that must run in this
 * order. The walk calls enterOutputStream, which queues the streams to change; end() works out new
 * values for the queue with counters that run on from one stream to the next; changedItems()
 * writes them into the streams. m_entries carries the data between the steps.
 */
#include "output/remap/net_remapper.h"

#include "output/tree/streamer_output_items.h"

namespace Remap {

namespace {

template <class P, class V>
V valueOf(const Streaming::ProtocolParams* set, int id)
{
    const auto* p = set ? dynamic_cast<const P*>(set->constParam(id)) : nullptr;
    // A missing set, a missing parameter and one of another type all read as 0, so they compare
    // equal to a real 0.
    return p ? V(p->value()) : V(0);
}

template <class P, class V>
void store(Streaming::ProtocolParams* set, int id, V value)
{
    if (auto* p = dynamic_cast<P*>(set->param(id)))
        p->setValue(value);
}

// The running port after a stream: a wrapped sum of 0 becomes the step.
ushort nextPort(ushort port, uint16_t step)
{
    // The sum wraps at 16 bits: 65530 with step 6 gives 0 and so returns 6, while 65535 with step
    // 2 returns 1.
    const ushort sum = ushort(port + step);
    return sum == 0 ? step : sum;
}

}  // namespace

NetRemapper::NetRemapper(const NetRemapParams& params, TreeWalker* walker)
    : TreeWalkerProcessor(walker), m_params(params)
{
}

void NetRemapper::enterOutputStream(QTreeWidgetItem* item)
{
    auto* stream = dynamic_cast<OutputStreamItem*>(item);
    if (!stream)
        return;
    using Streaming::ProtocolParams;
    const ProtocolParamsPtr set = stream->protocolParams();
    Entry entry;
    entry.current.mac = valueOf<MacAddr, qulonglong>(set.get(), ProtocolParams::DestMacAddr);
    entry.current.ip = valueOf<IpAddr, uint>(set.get(), ProtocolParams::DestIpAddr);
    entry.current.dstPort = valueOf<NetPort, ushort>(set.get(), ProtocolParams::DestPort);
    entry.current.srcPort = valueOf<NetPort, ushort>(set.get(), ProtocolParams::SourcePort);
    entry.item = stream;
    // Unless all streams are asked for, the first valid stream with a given set of four values
    // keeps them and is not queued; later ones with the same four are. A different source port
    // alone makes it no duplicate.
    if (m_params.allStreams || !set || !set->isValid() || m_seen.contains(entry.current))
        m_entries.append(entry);
    else
        m_seen.append(entry.current);
}

void NetRemapper::end()
{
    IpAddr ip(m_params.destIpAddr.value());
    ushort dst = m_params.assignDstPort ? m_params.destPort.value() : 0;
    ushort src = m_params.assignSrcPort ? m_params.sourcePort.value() : 0;
    for (Entry& e : m_entries) {
        if (m_params.assignIp) {
            e.fresh.ip = ip.value();
            e.changed = true;
            if (m_params.ipStep != 0) {
                // A remainder keeps its sign in C++, so 256 is added for negative steps. From 254
                // a step of 1 gives 255 and so 1; from 1 a step of -1 gives 0 and so 254. The
                // other octets stay.
                int octet = (ip.octet(3) + m_params.ipStep + 256) % 256;
                if (octet == 0 || octet == 255)
                    octet = m_params.ipStep > 0 ? 1 : 254;
                ip.setOctet(3, uchar(octet));
            }
        } else {
            e.fresh.ip = e.current.ip;
        }
        if (m_params.assignMac) {
            e.changed = true;
            // Works from the IP settled just above, so a stream that keeps its address gets the
            // MAC of that address.
            if (m_params.macFromIp) {
                bool ok = false;
                const IpAddr fresh(e.fresh.ip);
                const MacAddr mac(fresh, &ok);
                if (!ok)
                    throw NetRemapException(IoParamStr::notMulticast(fresh), {e.item});
                e.fresh.mac = mac.value();
            } else {
                e.fresh.mac = m_params.destMacAddr.value();
            }
        } else {
            e.fresh.mac = e.current.mac;
        }
        if (m_params.assignDstPort) {
            e.fresh.dstPort = dst;
            e.changed = true;
            if (m_params.stepDstPort)
                dst = nextPort(dst, m_params.dstStep);
        } else {
            e.fresh.dstPort = e.current.dstPort;
        }
        if (m_params.assignSrcPort) {
            e.fresh.srcPort = src;
            e.changed = true;
            if (m_params.stepSrcPort)
                src = nextPort(src, m_params.srcStep);
        } else {
            e.fresh.srcPort = e.current.srcPort;
        }
    }
}

QList<QTreeWidgetItem*> NetRemapper::changedItems()
{
    using Streaming::ProtocolParams;
    QList<QTreeWidgetItem*> out;
    for (const Entry& e : m_entries) {
        if (!e.changed)
            continue;
        if (const ProtocolParamsPtr set = e.item->protocolParams()) {
            // All four are stored, since end() copied the current value where nothing was
            // assigned. A parameter the set lacks is skipped by store.
            store<MacAddr>(set.get(), ProtocolParams::DestMacAddr, e.fresh.mac);
            store<IpAddr>(set.get(), ProtocolParams::DestIpAddr, e.fresh.ip);
            store<NetPort>(set.get(), ProtocolParams::DestPort, e.fresh.dstPort);
            store<NetPort>(set.get(), ProtocolParams::SourcePort, e.fresh.srcPort);
        }
        e.item->refreshTree(false, false);
        out.append(e.item);
    }
    return out;
}

}  // namespace Remap
