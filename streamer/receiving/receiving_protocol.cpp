/*
 * Holds the receiving side's protocol parameters in two forms. The small classes carry just the
 * fields of one protocol and are made through the factory's creators, while ProtocolParams2 keeps
 * the fields of all of them, plus VBR, in one set whose protocol id says which ones count. Both
 * are built from IoParams entries found by id, so the id and the parameter type given when an
 * entry is added must match those used to read it. Default protocol and protocol validity come
 * from the shared factory, which must be filled first.
 */
#include "streamer/receiving/receiving_protocol.h"

#include <QCoreApplication>

#include "output/streaming_protocol.h"

namespace Receiving {

QByteArray protocol_key(int id)
{
    return Streaming::StreamingProtocol::keyOf(id).toLatin1();
}

// With a source, new parameter objects are made from its entries; without one they start at their
// defaults. The default and copy constructors share this, so both give the same ids and keys.
void ProtocolParams::addDestination(const IoParams* from)
{
    addParam(DestIpAddr, "destIpAddr", from ? from->newIpAddr(DestIpAddr) : new IpAddr);
    addParam(DestPort, "destPort", from ? from->newNetPort(DestPort) : new NetPort);
}

// An all-zero destination passes as not set yet, and for RtpFecParams the FEC fields are then not
// looked at. Address zero with port 5000 does not take this way out and goes to the general check,
// as does a set without these two parameters.
bool ProtocolParams::isValid(QString* error, int* id) const
{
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

// Adds the destination first and the FEC fields after it; a new FEC field belongs here so that
// both constructors pick it up.
void RtpFecParams::addParams(const IoParams* from)
{
    addDestination(from);
    addParam(FecIpAddr, "fecIp", from ? from->newIpAddr(FecIpAddr) : new IpAddr);
    addParam(FecRowsPort, "fecRowsPort", from ? from->newNetPort(FecRowsPort) : new NetPort);
    addParam(FecColsPort, "fecColsPort", from ? from->newNetPort(FecColsPort) : new NetPort);
}

// The source is ignored because the empty set has no fields to carry over.
ProtocolParams* EmptyParamsCreator::createFrom(const ProtocolParams&) const
{
    return new EmptyProtocolParams;
}

// Built on the first call and shared from then on, so what is registered once is seen by all later
// callers.
ProtocolParamsFactory& ProtocolParamsFactory::instance()
{
    static ProtocolParamsFactory factory;
    return factory;
}

// ---- ReceivingProtocol ----

ReceivingProtocol::ReceivingProtocol() : m_id(ProtocolParamsFactory::instance().defaultProtocolId()) {}

bool ReceivingProtocol::equals(const IoParam& other) const
{
    const auto* o = dynamic_cast<const ReceivingProtocol*>(&other);
    return o && o->m_id == m_id;
}

// Valid means that the factory has a creator for the id, so the answer depends on what has been
// registered.
bool ReceivingProtocol::isValid() const
{
    return ProtocolParamsFactory::instance().findCreator(m_id) != nullptr;
}

QString ReceivingProtocol::toString() const
{
    return Streaming::StreamingProtocol::keyOf(m_id);
}

// The key must match in case. On failure the old id is not kept: it falls back to the default, and
// false tells the caller so.
bool ReceivingProtocol::fromString(const QString& text)
{
    const ProtocolParamsFactory& f = ProtocolParamsFactory::instance();
    if (f.findByKey(text, &m_id, Qt::CaseSensitive))
        return true;
    m_id = f.defaultProtocolId();
    return false;
}

// ---- ProtocolParams2 ----

ProtocolParams2::ProtocolParams2()
{
    addParams(nullptr);
}

ProtocolParams2::ProtocolParams2(const IoParams& other)
{
    addParams(&other);
}

ProtocolParams2::ProtocolParams2(const ProtocolParams2& other) : IoParams(other)
{
    addParams(&other);
}

// The one place that sets up the entries, for a new set and for both kinds of copy. A new field
// also needs adding to operator=, fieldName and the accessors, and to isValid if it has a rule.
void ProtocolParams2::addParams(const IoParams* from)
{
    // A key already used by the source wins over the built-in name, so a copy keeps the source's
    // naming.
    const auto key = [from](int id, const char* fallback) {
        const QByteArray k = from ? from->paramKey(id) : QByteArray();
        return k.isEmpty() ? QByteArray(fallback) : k;
    };
    const struct
    {
        int id;
        const char* key;
        IoParam* param;
    } table[] = {
        {DestIpAddr, "destIpAddr", copyOrDefault<IpAddr>(from, DestIpAddr)},
        {DestPort, "destPort", copyOrDefault<NetPort>(from, DestPort)},
        {Proto, "proto", copyOrDefault<ReceivingProtocol>(from, Proto)},
        {Vbr, "vbr", copyOrDefault<VbrParam>(from, Vbr)},
        {BufSize, "bufSize", copyOrDefault<VbrBufferSize>(from, BufSize)},
        {RefBitrateId, "refBitrate", copyOrDefault<RefBitrate>(from, RefBitrateId)},
        {FecIpAddr, "fecIp", copyOrDefault<IpAddr>(from, FecIpAddr)},
        {FecRowsPort, "fecRowsPort", copyOrDefault<NetPort>(from, FecRowsPort)},
        {FecColsPort, "fecColsPort", copyOrDefault<NetPort>(from, FecColsPort)},
    };
    for (const auto& entry : table)
        addParam(entry.id, key(entry.id, entry.key).constData(), entry.param);
}

// Writes values into the existing parameter objects instead of replacing them, so their keys stay.
// Buffer size and bitrate outside their range become the defaults, which means the result can
// differ from the source.
ProtocolParams2& ProtocolParams2::operator=(const ProtocolParams2& other)
{
    // Without this, assigning a set to itself would reset its own out-of-range values.
    if (this == &other)
        return *this;
    setDestIp(other.destIp());
    setDestPort(other.destPort());
    setProtocol(other.protocol());
    setVbr(other.vbr());
    setBufferSize(VbrBufferSize::inRange(other.bufferSize()) ? other.bufferSize()
                                                             : VbrBufferSize::defaultValue());
    setRefBitrate(other.refBitrate() > RefBitrate::maximum() ? RefBitrate::defaultValue()
                                                             : other.refBitrate());
    setFecIp(other.fecIp());
    setFecRowsPort(other.fecRowsPort());
    setFecColsPort(other.fecColsPort());
    return *this;
}

// Stops at the first failure and reports its text and parameter id, either of which the caller may
// decline with null. Fields that the chosen protocol or mode does not use are skipped: a UDP set
// with address and port filled in and VBR off is valid whatever its buffer size, bitrate and FEC
// address.
bool ProtocolParams2::isValid(QString* error, int* id) const
{
    const auto fail = [&](const QString& text, int failed) {
        if (error)
            *error = text;
        if (id)
            *id = failed;
        return false;
    };
    if (!constParam(Proto)->isValid())
        return fail(tr("Неверный протокол вещания!"), Proto);
    // A switched-off port needs no address, so the remaining fields may hold anything.
    if (protocol() == Streaming::StreamingProtocol::NoProto)
        return true;
    if (destIp() == 0)
        return fail(tr("Неверный IP адрес входного потока!"), DestIpAddr);
    if (destPort() == 0)
        return fail(tr("Неверный номер UDP порта входного потока!"), DestPort);
    if (protocol() == Streaming::StreamingProtocol::RtpFec && fecIp() == 0)
        return fail(tr("Неверный IP адрес потока FEC!"), FecIpAddr);
    if (!vbr())
        return true;
    if (refBitrate() > RefBitrate::maximum())
        return fail(tr("Неверное значение Reference Bitrate!"), RefBitrateId);
    // The limits in the message come from VbrBufferSize, but the step is written out here and has
    // to be kept in line by hand.
    if (!VbrBufferSize::inRange(bufferSize()))
        return fail(tr("Размер буфера может принимать значения в диапазоне [%1..%2] с шагом %3!")
                        .arg(VbrBufferSize::minimum())
                        .arg(VbrBufferSize::maximum())
                        .arg(100),
                    BufSize);
    return true;
}

// The destination names are borrowed from the streaming side so both read alike. The ids are
// mapped one by one because the two classes number their parameters separately.
QString ProtocolParams2::fieldName(int id)
{
    switch (id) {
    case DestIpAddr: return Streaming::ProtocolParams::fieldName(Streaming::ProtocolParams::DestIpAddr);
    case DestPort: return Streaming::ProtocolParams::fieldName(Streaming::ProtocolParams::DestPort);
    case Proto: return tr("Протокол");
    case Vbr: return tr("VBR");
    case BufSize: return tr("Размер буфера, мс");
    case RefBitrateId: return tr("Reference bitrate, бит/с");
    case FecIpAddr: return tr("IP-адрес потока FEC");
    case FecRowsPort: return tr("№ порта со строками");
    case FecColsPort: return tr("№ порта со столбцами");
    default: return IoParams::unknownParameterText();
    }
}

// Each getter names the id together with its type; the pair must agree with the table in
// addParams.
uint ProtocolParams2::destIp() const { return paramOf<IpAddr>(*this, DestIpAddr).value(); }
ushort ProtocolParams2::destPort() const { return paramOf<NetPort>(*this, DestPort).value(); }
int ProtocolParams2::protocol() const { return paramOf<ReceivingProtocol>(*this, Proto).id(); }
bool ProtocolParams2::vbr() const { return paramOf<VbrParam>(*this, Vbr).value(); }
uint ProtocolParams2::bufferSize() const { return paramOf<VbrBufferSize>(*this, BufSize).value(); }
uint ProtocolParams2::refBitrate() const { return paramOf<RefBitrate>(*this, RefBitrateId).value(); }
uint ProtocolParams2::fecIp() const { return paramOf<IpAddr>(*this, FecIpAddr).value(); }
ushort ProtocolParams2::fecRowsPort() const { return paramOf<NetPort>(*this, FecRowsPort).value(); }
ushort ProtocolParams2::fecColsPort() const { return paramOf<NetPort>(*this, FecColsPort).value(); }

// The setters add no checks of their own, so a set can be invalid while it is being filled;
// isValid gives the verdict on the whole.
void ProtocolParams2::setDestIp(uint v) { paramOf<IpAddr>(*this, DestIpAddr).setValue(v); }
void ProtocolParams2::setDestPort(ushort v) { paramOf<NetPort>(*this, DestPort).setValue(v); }
void ProtocolParams2::setProtocol(int id) { paramOf<ReceivingProtocol>(*this, Proto).setId(id); }
void ProtocolParams2::setVbr(bool v) { paramOf<VbrParam>(*this, Vbr).setValue(v); }
void ProtocolParams2::setBufferSize(uint v) { paramOf<VbrBufferSize>(*this, BufSize).setValue(v); }
void ProtocolParams2::setRefBitrate(uint v) { paramOf<RefBitrate>(*this, RefBitrateId).setValue(v); }
void ProtocolParams2::setFecIp(uint v) { paramOf<IpAddr>(*this, FecIpAddr).setValue(v); }
void ProtocolParams2::setFecRowsPort(ushort v) { paramOf<NetPort>(*this, FecRowsPort).setValue(v); }
void ProtocolParams2::setFecColsPort(ushort v) { paramOf<NetPort>(*this, FecColsPort).setValue(v); }

}  // namespace Receiving
