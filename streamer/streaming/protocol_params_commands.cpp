/*
 * Builds the request that sets a port's streaming parameters and decodes the reply that reports
 * them. Both directions share one layout: port, marker, header length, extra bytes, protocol,
 * block length and the addressing fields. The write side takes its values from a ProtocolParams
 * set and fills gaps with zeros or a default TTL. The read side checks the lengths before it uses
 * the fields, has the factory make a set for the protocol, fills it and stores the result last.
 */
#include "streamer/streaming/protocol_params_commands.h"

#include <QCoreApplication>

#include "core/byte_cursor.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "streamer/receiving/ip_params_marker.h"

namespace Streaming {

namespace {

// The port byte, the marker and the extra block.
constexpr int kHeaderLength = 8;
// The block length counts itself and the addressing fields.
constexpr int kAddressBlock = 1 + ProtocolParamsReadCmd::AddressSize;
// The header length of a reply without extra bytes: the port byte and the marker.
constexpr int kBareHeader = 5;

// These two protocols get addressing fields in a request. For the others request() writes a block
// length of 1, which counts just itself.
bool hasAddress(int protocol)
{
    return protocol == StreamingProtocol::Udp || protocol == StreamingProtocol::Rtp;
}

template <class P>
const P* typed(const ProtocolParams& set, int id)
{
    // Null when the set has no such parameter or holds one of another class. request() then writes
    // a zero field, or the default TTL.
    return dynamic_cast<const P*>(set.constParam(id));
}

}  // namespace

QString unsupportedProtocolText(int protocol)
{
    return QCoreApplication::translate("Streaming::ProtocolParamsReadCmd", "Протокол (%1) не поддерживается!")
        .arg(protocol);
}

QByteArray ProtocolParamsWriteCmd::request() const
{
    const int protocol = m_params ? m_params->protocolId() : int(StreamingProtocol::NoProto);
    const bool address = hasAddress(protocol);
    // The fixed part is 1 port + 4 marker + 1 header length + 3 extra + 1 protocol + 1 block
    // length = 11 bytes. With the addressing fields it is 26, and the block length is then 16.
    QByteArray out(11 + (address ? ProtocolParamsReadCmd::AddressSize : 0), '\0');
    ByteWriter w(out.data(), size_t(out.size()));
    w.put_u8(m_port);
    w.put_u32(kIpParamsMarker);
    w.put_u8(kHeaderLength);
    QByteArray extra = m_extra;
    // The header length is fixed at 8, so three extra bytes must go out even when fewer were set.
    // The missing ones are zeros.
    extra.resize(ExtraSize, '\0');
    w.put_bytes(extra.constData(), ExtraSize);
    w.put_u8(uint32_t(protocol));
    w.put_u8(address ? kAddressBlock : 1);
    if (address) {
        const auto* mac = typed<MacAddr>(*m_params, ProtocolParams::DestMacAddr);
        const auto* ip = typed<IpAddr>(*m_params, ProtocolParams::DestIpAddr);
        const auto* dport = typed<NetPort>(*m_params, ProtocolParams::DestPort);
        const auto* sport = typed<NetPort>(*m_params, ProtocolParams::SourcePort);
        const auto* ttl = typed<TtlParam>(*m_params, ProtocolParams::Ttl);
        const QByteArray macBytes = mac ? mac->toByteArray() : QByteArray(6, '\0');
        w.put_bytes(macBytes.constData(), 6);
        w.put_u32(ip ? ip->value() : 0);
        w.put_u16(dport ? dport->value() : 0);
        w.put_u16(sport ? sport->value() : 0);
        w.put_u8(ttl ? ttl->value() : TtlParam::defaultValue());
    }
    return out;
}

int ProtocolParamsWriteCmd::setExtraBytes(const QByteArray& bytes)
{
    if (bytes.size() > ExtraSize)
        return hek_err::DATA_TOO_LONG;
    m_extra = bytes;
    return hek_err::OK;
}

void ProtocolParamsReadCmd::parseReply(const QByteArray& reply)
{
    if (reply.size() < MinReplySize)
        raiseBadReply();
    ByteReader r(reply.constData(), size_t(reply.size()));
    const uint8_t port = r.get_u8();
    const uint32_t marker = r.get_u32();
    // The header length N counts port, marker and extra bytes but not itself. With the protocol
    // and block length bytes the reply needs N + 3 bytes, so N = 8 needs 11.
    const int header = r.get_u8();
    // A header length below the port byte and the marker it counts is malformed: refused.
    if (port != m_port || marker != kIpParamsMarker || header < kBareHeader ||
        reply.size() < header + 3)
        raiseBadReply();
    QByteArray extra;
    if (header > kBareHeader) {
        const uint8_t* bytes = r.get_bytes(size_t(header - kBareHeader));
        if (!bytes)
            raiseBadReply();
        extra = QByteArray(reinterpret_cast<const char*>(bytes), header - kBareHeader);
    }
    const int protocol = r.get_u8();
    const int block = r.get_u8();
    if (!r.ok())
        raiseBadReply();
    // NoProto carries no addressing fields, so its block length is not compared with the bytes
    // that follow.
    if (protocol != StreamingProtocol::NoProto) {
        if (protocol > StreamingProtocol::Rtp)
            throw CodeException(unsupportedProtocolText(protocol), hek_err::BAD_REPLY);
        // The block length counts itself: the fields need AddressSize bytes whatever it says.
        if (!r.has(size_t(AddressSize)) || !r.has(size_t(qMax(block - 1, 0))))
            raiseBadReply();
    }
    QSharedPointer<ProtocolParams> set(ProtocolParamsFactory::instance().create(protocol));
    if (!set)
        throw CodeException(unsupportedProtocolText(protocol), hek_err::BAD_REPLY);
    if (protocol != StreamingProtocol::NoProto) {
        const uint8_t* mac = r.get_bytes(6);
        const uint32_t ip = r.get_u32();
        const uint16_t dport = r.get_u16();
        const uint16_t sport = r.get_u16();
        const uint8_t ttl = r.get_u8();
        if (!r.ok())
            raiseBadReply();
        // The factory decides which parameters the set has. A field without a matching parameter
        // is read, to keep the position right, and then dropped.
        if (auto* p = dynamic_cast<MacAddr*>(set->param(ProtocolParams::DestMacAddr)))
            p->fromByteArray(QByteArray(reinterpret_cast<const char*>(mac), 6));
        if (auto* p = dynamic_cast<IpAddr*>(set->param(ProtocolParams::DestIpAddr)))
            p->setValue(ip);
        if (auto* p = dynamic_cast<NetPort*>(set->param(ProtocolParams::DestPort)))
            p->setValue(dport);
        if (auto* p = dynamic_cast<NetPort*>(set->param(ProtocolParams::SourcePort)))
            p->setValue(sport);
        // A TTL of zero in the reply is replaced by the default.
        if (auto* p = dynamic_cast<TtlParam*>(set->param(ProtocolParams::Ttl)))
            p->setValue(ttl ? ttl : TtlParam::defaultValue());
    }
    // Assigned after the last check, so a refused reply leaves the earlier result and extra bytes
    // in place.
    m_extra = extra;
    m_result = set;
}

}  // namespace Streaming
