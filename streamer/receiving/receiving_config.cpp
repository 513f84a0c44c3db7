/*
 * Converts a port's receiving set to and from its wire layout and runs the two commands over a
 * group of ports. The write command encodes a ProtocolParams2, and the read command decodes the
 * reply into a local set that replaces the stored one only after the checks pass. The workers
 * issue one command per port, in rising port order, and keep their sets in maps keyed by port.
 */
#include "streamer/receiving/receiving_config.h"

#include <QCoreApplication>

#include "core/byte_cursor.h"
#include "device/commands/device_command_processor.h"
#include "output/streaming_protocol.h"
#include "streamer/receiving/ip_params_marker.h"

using Receiving::ProtocolParams2;
using Streaming::StreamingProtocol;

namespace {

constexpr int kHeaderLength = 48;
// The block lengths count the bytes after the length byte: 4 + 2 for address and port, and 6 + 4 +
// 2 + 2 = 14 with the FEC address and its two ports.
constexpr int kAddressBlock = 6;
constexpr int kFecAddressBlock = 14;

// True for the protocols with the short block. RtpFec is left out because its block is longer, so
// callers test it separately.
bool hasAddress(int protocol)
{
    return protocol == StreamingProtocol::Udp || protocol == StreamingProtocol::Rtp
           || protocol == StreamingProtocol::Auto;
}

}  // namespace

// The fixed part takes 17 bytes. A UDP set adds a length byte and 6 more, ending at 24, and RTP
// with FEC ends at 32; the zero fill covers the rest.
QByteArray SetReceivingConfig2Cmd::request() const
{
    QByteArray out(PayloadSize, '\0');
    ByteWriter w(out.data(), size_t(out.size()));
    const int protocol = m_params.protocol();
    const bool vbr = m_params.vbr();
    w.put_u8(m_port);
    w.put_u32(kIpParamsMarker);
    w.put_u8(kHeaderLength);
    w.put_u8(protocol != StreamingProtocol::NoProto ? 1 : 0);
    w.put_u8(vbr ? 1 : 0);
    // With VBR off both values go out as zero, whatever the set holds.
    w.put_u32(vbr ? m_params.bufferSize() : 0);
    w.put_u32(vbr ? m_params.refBitrate() : 0);
    w.put_u8(uint32_t(protocol));
    if (hasAddress(protocol)) {
        w.put_u8(kAddressBlock);
        w.put_u32(m_params.destIp());
        w.put_u16(m_params.destPort());
    } else if (protocol == StreamingProtocol::RtpFec) {
        w.put_u8(kFecAddressBlock);
        w.put_u32(m_params.destIp());
        w.put_u16(m_params.destPort());
        w.put_u32(m_params.fecIp());
        w.put_u16(m_params.fecRowsPort());
        w.put_u16(m_params.fecColsPort());
    }
    return out;
}

void GetReceivingConfig2Cmd::parseReply(const QByteArray& reply)
{
    if (reply.size() < MinReplySize)
        raiseBadReply();
    ByteReader r(reply.constData(), size_t(reply.size()));
    const uint8_t port = r.get_u8();
    const uint32_t marker = r.get_u32();
    // The header length and the enabled flag are passed over; the protocol byte alone decides
    // whether an address block follows.
    r.skip(2);
    const bool vbr = r.get_u8() != 0;
    const uint32_t buffer = r.get_u32();
    const uint32_t bitrate = r.get_u32();
    const int protocol = r.get_u8();
    // One check covers the reads above, as a failed read shows in ok().
    if (!r.ok() || port != m_port || marker != kIpParamsMarker)
        raiseBadReply();

    ProtocolParams2 parsed;
    parsed.setVbr(vbr);
    if (vbr) {
        // An out-of-range buffer or bitrate from the board becomes the default instead of failing
        // the whole read.
        parsed.setBufferSize(Receiving::VbrBufferSize::inRange(buffer) ? buffer
                                                                      : Receiving::VbrBufferSize::defaultValue());
        parsed.setRefBitrate(bitrate <= Receiving::RefBitrate::maximum() ? bitrate
                                                                        : Receiving::RefBitrate::defaultValue());
    }
    parsed.setProtocol(protocol);
    if (protocol != StreamingProtocol::NoProto) {
        const bool fec = protocol == StreamingProtocol::RtpFec;
        if (!fec && !hasAddress(protocol))
            raiseBadReply();
        const int block = r.get_u8();
        if (block != (fec ? kFecAddressBlock : kAddressBlock) || !r.has(size_t(block)))
            raiseBadReply();
        parsed.setDestIp(r.get_u32());
        parsed.setDestPort(r.get_u16());
        if (fec) {
            parsed.setFecIp(r.get_u32());
            parsed.setFecRowsPort(r.get_u16());
            parsed.setFecColsPort(r.get_u16());
        }
        if (!r.ok())
            raiseBadReply();
    }
    m_params = parsed;
}

namespace Receiving {

ProtocolParams2ReadThread::ProtocolParams2ReadThread(Device* device, int portCount, QObject* parent)
    : DevProgressThread(device, true, parent)
{
    // A port is one byte on the wire, so a count of 300 still gives only ports 0 to 255.
    for (int port = 0; port < portCount && port < 256; ++port)
        m_ports.append(quint8(port));
    // The extra step matches work, which starts from 1: four ports give a range of 5 and end at 5.
    m_progressState.progressRange = int(m_ports.size()) + 1;
}

ProtocolParams2 ProtocolParams2ReadThread::result(quint8 port) const
{
    return m_results.value(port);
}

void ProtocolParams2ReadThread::work(DeviceCommandProcessor* processor, bool)
{
    setProgressText(QCoreApplication::translate("QObject", "Чтение настроек"));
    int progress = 1;
    for (quint8 port : m_ports) {
        // A stop takes effect between ports; sets already read stay available through result.
        if (isStopRequested())
            return;
        GetReceivingConfig2Cmd command(port);
        processor->executeRead(command);
        m_results.insert(port, command.params());
        setProgressValue(++progress);
    }
}

ProtocolParams2WriteThread::ProtocolParams2WriteThread(Device* device, QObject* parent)
    : DevProgressThread(device, true, parent)
{
}

void ProtocolParams2WriteThread::setParams(quint8 port, const ProtocolParams2& params)
{
    m_params.insert(port, params);
    setProgressRange(int(m_params.size()) + 1);
}

void ProtocolParams2WriteThread::work(DeviceCommandProcessor* processor, bool)
{
    setProgressText(QCoreApplication::translate("QObject", "Сохранение настроек"));
    int progress = 1;
    for (auto at = m_params.cbegin(); at != m_params.cend(); ++at) {
        // Progress moves before the write here, so the last value is reached while the last port
        // is still being written.
        setProgressValue(++progress);
        SetReceivingConfig2Cmd command(at.key(), at.value());
        processor->executeWrite(command);
    }
}

}  // namespace Receiving
