#include "output/streaming_protocol.h"

#include "core/tree_text.h"

namespace Streaming {

StreamingProtocol::StreamingProtocol() : m_id(ProtocolParamsFactory::instance().defaultProtocolId()) {}

QString StreamingProtocol::keyOf(int id)
{
    switch (id) {
    case NoProto: return QStringLiteral("noproto");
    case Udp: return QStringLiteral("udp");
    case Rtp:
    case RtpFecCompat: return QStringLiteral("rtp");
    case RtpFec: return QStringLiteral("rtpfec");
    case Auto: return QStringLiteral("auto");
    default: return QStringLiteral("unkn");
    }
}

QString StreamingProtocol::displayName(int id)
{
    switch (id) {
    case NoProto: return tr("Streaming disabled");
    case Udp: return QStringLiteral("UDP");
    case Rtp: return QStringLiteral("RTP");
    case RtpFec:
    case RtpFecCompat: return QStringLiteral("RTP + FEC");
    case Auto: return tr("Автоматически");
    default: return tr("Unknown/unsupported");
    }
}

bool StreamingProtocol::equals(const IoParam& other) const
{
    const auto* o = dynamic_cast<const StreamingProtocol*>(&other);
    return o && o->m_id == m_id;
}

bool StreamingProtocol::isValid() const
{
    return ProtocolParamsFactory::instance().findCreator(m_id) != nullptr;
}

QString StreamingProtocol::toString() const
{
    return keyOf(m_id);
}

bool StreamingProtocol::fromString(const QString& text)
{
    const ProtocolParamsFactory& factory = ProtocolParamsFactory::instance();
    if (factory.findByKey(text, &m_id, Qt::CaseInsensitive))
        return true;
    m_id = factory.defaultProtocolId();
    return false;
}

tree_node* ProtocolParams::toNode() const
{
    tree_node* node = tree_node_new(typeId(), nullptr);
    tree_node* values = writeValues();
    if (!node || !values || tree_node_put_child(node, values) != 0) {
        tree_free(values);
        tree_free(node);
        return nullptr;
    }
    // In front of the values, so the node reads "proto" first.
    const QByteArray key = StreamingProtocol::keyOf(m_protocol).toLatin1();
    if (!tree_node_new_child(node, "proto", key.constData())) {
        tree_free(node);
        return nullptr;
    }
    return node;
}

void ProtocolParams::addAddressParams(bool fec)
{
    addParam(DestIpAddr, "destIpAddr", new IpAddr);
    addParam(DestMacAddr, "destMacAddr", new MacAddr);
    addParam(DestPort, "destPort", new NetPort);
    addParam(SourcePort, "sourcePort", new NetPort);
    addParam(Ttl, "TTL", new TtlParam);
    if (fec)
        addParam(Fec, "fec", new IoParamT<bool, false>);
}

bool EmptyProtocolParams::isValid(QString* error, int* id) const
{
    if (error)
        error->clear();
    if (id)
        *id = -1;
    return false;
}

UdpParams::UdpParams() : ProtocolParams(StreamingProtocol::Udp)
{
    addAddressParams(false);
}

RtpParams::RtpParams() : ProtocolParams(StreamingProtocol::Rtp)
{
    addAddressParams(false);
}

RtpFecParams::RtpFecParams() : ProtocolParams(StreamingProtocol::RtpFec)
{
    addAddressParams(true);
}

RtpFecCompatParams::RtpFecCompatParams() : ProtocolParams(StreamingProtocol::RtpFecCompat)
{
    addAddressParams(true);
}

ProtocolParamsFactory& ProtocolParamsFactory::instance()
{
    static ProtocolParamsFactory factory;
    return factory;
}

}  // namespace Streaming
