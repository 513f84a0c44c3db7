/*
 * Builds the parameter sets of the receiving protocols and judges whether a set is usable. Default
 * and copy constructors share one helper per layout, passing null for unset values or the source
 * set for copies, so both forms hold the same ids.
 */
#include "streamer/receiving_protocol.h"

#include "output/streaming_protocol.h"

namespace Receiving {

QByteArray protocol_key(int id)
{
    return Streaming::StreamingProtocol::keyOf(id).toLatin1();
}

void ProtocolParams::addDestination(const IoParams* from)
{
    addParam(DestIpAddr, "destIpAddr", from ? from->newIpAddr(DestIpAddr) : new IpAddr);
    addParam(DestPort, "destPort", from ? from->newNetPort(DestPort) : new NetPort);
}

bool ProtocolParams::isValid(QString* error, int* id) const
{
    // Sets without a destination give null here and go to the general check. For a FEC set, an
    // unset destination makes the whole set valid whatever its FEC values are.
    const auto* ip = dynamic_cast<const IpAddr*>(constParam(DestIpAddr));
    const auto* port = dynamic_cast<const NetPort*>(constParam(DestPort));
    if (ip && port && ip->isNull() && port->value() == 0)
        return true;
    return IoParams::isValid(error, id);
}

EmptyProtocolParams::EmptyProtocolParams() : ProtocolParams(Streaming::StreamingProtocol::NoProto) {}

UnknownProtocolParams::UnknownProtocolParams() : ProtocolParams(Streaming::StreamingProtocol::Unknown) {}

UdpParams::UdpParams() : ProtocolParams(Streaming::StreamingProtocol::Udp)
{
    addDestination(nullptr);
}

UdpParams::UdpParams(const UdpParams& other) : ProtocolParams(other)
{
    addDestination(&other);
}

RtpParams::RtpParams() : ProtocolParams(Streaming::StreamingProtocol::Rtp)
{
    addDestination(nullptr);
}

RtpParams::RtpParams(const RtpParams& other) : ProtocolParams(other)
{
    addDestination(&other);
}

RtpFecParams::RtpFecParams() : ProtocolParams(Streaming::StreamingProtocol::RtpFec)
{
    addParams(nullptr);
}

RtpFecParams::RtpFecParams(const RtpFecParams& other) : ProtocolParams(other)
{
    addParams(&other);
}

void RtpFecParams::addParams(const IoParams* from)
{
    addDestination(from);
    addParam(FecIpAddr, "fecIp", from ? from->newIpAddr(FecIpAddr) : new IpAddr);
    addParam(FecRowsPort, "fecRowsPort", from ? from->newNetPort(FecRowsPort) : new NetPort);
    addParam(FecColsPort, "fecColsPort", from ? from->newNetPort(FecColsPort) : new NetPort);
}

// The argument is ignored, so switching from any other kind yields an empty set where the template
// would return null.
ProtocolParams* EmptyParamsCreator::createFrom(const ProtocolParams&) const
{
    return new EmptyProtocolParams;
}

ProtocolParamsFactory& ProtocolParamsFactory::instance()
{
    // Built on the first call, so its use does not depend on the initialization order of other
    // statics.
    static ProtocolParamsFactory factory;
    return factory;
}

}  // namespace Receiving
