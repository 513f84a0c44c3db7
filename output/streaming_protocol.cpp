/*
 * Defines the streaming protocols and the parameter sets that go with them. A StreamingProtocol
 * holds a protocol id, and ProtocolParamsFactory turns such an id into the matching ProtocolParams
 * set, which holds addresses, ports, TTL and, for some protocols, an FEC switch. StreamingParams
 * holds the protocol choice with the frame and FEC sizes, and reads them from a tree node with the
 * factory's help. Lookups, clone() and validity checks depend on registerStreamingCreators having
 * filled the factory.
 */
#include "output/streaming_protocol.h"

#include "core/tree_text.h"
#include "dvb/widgets/tcolor_delg.h"

namespace {

// Field names of the protocol-parameter sets.
class ProtocolParamsStr
{
    Q_DECLARE_TR_FUNCTIONS(ProtocolParamsStr)

public:
    static QString name(int id)
    {
        switch (id) {
        case 300: return tr("IP-адрес назначения");
        case 301: return tr("МАС-адрес назначения");
        case 302: return tr("Порт назначения");
        case 303: return tr("Порт источника");
        case 304: return tr("Время жизни пакета (TTL)");
        case 310: return tr("Использовать FEC");
        case 311: return tr("Число строк");
        case 312: return tr("Число столбцов");
        default: return IoParams::unknownParameterText();
        }
    }
};

// The texts of Streaming::ProtocolParams itself.
class ProtocolParamsText
{
    // The translation context is the name given here, not the name of this class, so changing it
    // would lose the translation.
    Q_DECLARE_TR_FUNCTIONS(Streaming::ProtocolParams)

public:
    static QString disabled() { return tr("Streaming disabled"); }
};

bool fecSet(const IoParams& set)
{
    const auto* fec = dynamic_cast<const IoParamT<bool, false>*>(set.constParam(Streaming::ProtocolParams::Fec));
    // Sets without the FEC parameter, such as those for UDP and plain RTP, count as having FEC
    // off.
    return fec && fec->value();
}

}  // namespace

namespace Streaming {

StreamingProtocol::StreamingProtocol() : m_id(ProtocolParamsFactory::instance().defaultProtocolId()) {}

QString StreamingProtocol::keyOf(int id)
{
    switch (id) {
    case NoProto: return QStringLiteral("noproto");
    case Udp: return QStringLiteral("udp");
    case Rtp:
    // Two ids share the key "rtp", so the key alone cannot give the id back;
    // StreamingParams::fromNode also passes the hardware type for that reason.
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
    // Here the two FEC variants share a name, although their keys differ, so this text does not
    // identify the id either.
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
    // Validity depends on what is registered, not on the value itself. registerStreamingCreators
    // adds no creator for Auto.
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
    // A text that is not recognised does not leave the earlier protocol in place: the default is
    // set, and false tells the caller so.
    m_id = factory.defaultProtocolId();
    return false;
}

tree_node* ProtocolParams::toNode() const
{
    tree_node* node = tree_node_new(typeId(), nullptr);
    tree_node* values = writeValues();
    // On failure the values do not belong to the node yet, so both are freed separately. Once the
    // child is attached, freeing the node is enough, as the branch below does.
    if (!node || !values || tree_node_put_child(node, values) != 0) {
        tree_free(values);
        tree_free(node);
        return nullptr;
    }
    // In front of the values, so the node reads the key first.
    const QByteArray key = StreamingProtocol::keyOf(m_protocol).toLatin1();
    if (!tree_node_new_child(node, protocol_key_node, key.constData())) {
        tree_free(node);
        return nullptr;
    }
    return node;
}

QString ProtocolParams::addressText() const
{
    const IoParam* ip = constParam(DestIpAddr);
    const IoParam* port = constParam(DestPort);
    return QStringLiteral("%1://%2:%3")
        .arg(StreamingProtocol::keyOf(m_protocol), ip ? ip->toString() : QString(),
             port ? port->toString() : QString());
}

QString ProtocolParams::describe(bool) const
{
    return addressText();
}

bool ProtocolParams::differs(const ProtocolParams& other) const
{
    // The protocol is compared too, because UDP and RTP sets have the same parameters and could
    // otherwise look alike.
    return m_protocol != other.m_protocol || !equals(other);
}

void ProtocolParams::copyAddressFrom(const ProtocolParams& other)
{
    // Relies on the ids from DestIpAddr to Ttl having no other meaning in between. The FEC switch
    // lies outside this range and keeps its value.
    for (int id = DestIpAddr; id <= Ttl; ++id) {
        IoParam* mine = param(id);
        const IoParam* theirs = other.constParam(id);
        // The value travels as text, and a parameter that one of the sets lacks is passed over, so
        // sets of different protocols can be used together.
        if (mine && theirs)
            mine->fromString(theirs->toString());
    }
}

void ProtocolParams::copyValuesFrom(const IoParams& other)
{
    // Goes over this set's own ids, so param(id) is there to write to. A value the other set lacks
    // stays as it is.
    for (int id : ids()) {
        if (const IoParam* theirs = other.constParam(id))
            param(id)->fromString(theirs->toString());
    }
}

ProtocolParams* ProtocolParams::clone() const
{
    // Created by protocol id, so the copy gets the class registered for it, whatever the static
    // type here. The result is null when the factory makes none.
    ProtocolParams* copy = ProtocolParamsFactory::instance().create(m_protocol);
    if (copy)
        copy->copyValuesFrom(*this);
    return copy;
}

QString ProtocolParams::fieldName(int id)
{
    return ProtocolParamsStr::name(id);
}

namespace {

QString fecDescription(const QString& address, const IoParams& set, bool rich)
{
    if (!fecSet(set))
        return address;
    return address + (rich ? QStringLiteral(", ") + tcolor_delg::fec_label() : QStringLiteral(", FEC"));
}

}  // namespace

QString RtpFecParams::describe(bool rich) const
{
    return fecDescription(addressText(), *this, rich);
}

QString RtpFecCompatParams::describe(bool rich) const
{
    return fecDescription(addressText(), *this, rich);
}

QString EmptyProtocolParams::describe(bool) const
{
    return ProtocolParamsText::disabled();
}

bool UnknownProtocolParams::isValid(QString* error, int* id) const
{
    if (error)
        error->clear();
    if (id)
        *id = -1;
    // Such a set is invalid whatever it holds. The empty error and the id -1 say that no single
    // field is to blame.
    return false;
}

void ProtocolParams::addAddressParams(bool fec)
{
    // The constructors below share this list, so a parameter added here appears in the UDP and all
    // RTP sets. fecSet finds the FEC switch only in sets made with fec true.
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
    // Never valid, as there is nowhere to stream to. NetRemapper::enterOutputStream therefore
    // queues a stream with this set even when it is no duplicate.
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
    // Same parameters as RtpFecParams; the protocol id is what sets the two apart, and with it the
    // key, "rtp" instead of "rtpfec".
    addAddressParams(true);
}

StreamingParams::StreamingParams()
{
    addParam(Proto, "proto", new StreamingProtocol);
    addParam(PacketsInFrame, "packetsInFrame", new PacketsParam);
    addParam(FecCols, "fecCols", new FecSizeParam);
    addParam(FecRows, "fecRows", new FecSizeParam);
}

StreamingParams::StreamingParams(const StreamingParams& other) : IoParams(other)
{
    // Keys as the source has them; a value it lacks takes its default.
    const auto key = [&other](int id, const char* fallback) {
        const QByteArray k = other.paramKey(id);
        return k.isEmpty() ? QByteArray(fallback) : k;
    };
    // The keys are kept in this array so that the pointers from constData() stay good through the
    // addParam calls below.
    const QByteArray keys[] = {key(Proto, "proto"), key(PacketsInFrame, "packetsInFrame"),
                               key(FecCols, "fecCols"), key(FecRows, "fecRows")};
    const auto* proto = dynamic_cast<const StreamingProtocol*>(other.constParam(Proto));
    // New objects are made for all four parameters, so a change in the copy does not reach the
    // source.
    addParam(Proto, keys[0].constData(), proto ? new StreamingProtocol(proto->id()) : new StreamingProtocol);
    const auto* packets = dynamic_cast<const PacketsParam*>(other.constParam(PacketsInFrame));
    addParam(PacketsInFrame, keys[1].constData(), packets ? new PacketsParam(*packets) : new PacketsParam);
    const auto* cols = dynamic_cast<const FecSizeParam*>(other.constParam(FecCols));
    addParam(FecCols, keys[2].constData(), cols ? new FecSizeParam(*cols) : new FecSizeParam);
    const auto* rows = dynamic_cast<const FecSizeParam*>(other.constParam(FecRows));
    addParam(FecRows, keys[3].constData(), rows ? new FecSizeParam(*rows) : new FecSizeParam);
}

int StreamingParams::protocol() const
{
    const auto* p = dynamic_cast<const StreamingProtocol*>(constParam(Proto));
    return p ? p->id() : 0;
}

void StreamingParams::setProtocol(int id)
{
    if (auto* p = dynamic_cast<StreamingProtocol*>(param(Proto)))
        p->setId(id);
}

uint StreamingParams::packetsInFrame() const
{
    const auto* p = dynamic_cast<const PacketsParam*>(constParam(PacketsInFrame));
    // A missing parameter reads as its default, so callers need no null check; fecCols and fecRows
    // work the same way.
    return p ? p->value() : PacketsParam::defaultValue();
}

uint StreamingParams::fecCols() const
{
    const auto* p = dynamic_cast<const FecSizeParam*>(constParam(FecCols));
    return p ? p->value() : FecSizeParam::defaultValue();
}

uint StreamingParams::fecRows() const
{
    const auto* p = dynamic_cast<const FecSizeParam*>(constParam(FecRows));
    return p ? p->value() : FecSizeParam::defaultValue();
}

void StreamingParams::setPacketsInFrame(uint value)
{
    if (auto* p = dynamic_cast<PacketsParam*>(param(PacketsInFrame)))
        p->setValue(value);
}

void StreamingParams::setFecSize(uint cols, uint rows)
{
    if (auto* p = dynamic_cast<FecSizeParam*>(param(FecCols)))
        p->setValue(cols);
    if (auto* p = dynamic_cast<FecSizeParam*>(param(FecRows)))
        p->setValue(rows);
}

void StreamingParams::assign(const StreamingParams& other)
{
    setProtocol(other.protocol());
    const uint packets = other.packetsInFrame();
    // An out-of-range number is replaced by the default, not cut to the nearest bound.
    setPacketsInFrame(PacketsParam::inRange(packets) ? packets : PacketsParam::defaultValue());
    const uint cols = other.fecCols();
    const uint rows = other.fecRows();
    // Columns and rows are checked one by one. Their product may still break the rule in isValid,
    // so call that afterwards.
    setFecSize(FecSizeParam::inRange(cols) ? cols : FecSizeParam::defaultValue(),
               FecSizeParam::inRange(rows) ? rows : FecSizeParam::defaultValue());
}

bool StreamingParams::isValid(QString* error, int* id) const
{
    if (!IoParams::isValid(error, id))
        return false;
    const uint cols = fecCols();
    const uint rows = fecRows();
    // Each number has passed its own check by now, but the product has limits too: 10 by 10 gives
    // 100 and passes, 1 by 1 gives 1 and fails.
    const uint product = cols * rows;
    if (product >= 2 && product <= 100)
        return true;
    if (error)
        *error = tr("Значение \"%1\" * \"%2\" должно быть в диапазоне [2..100]")
                     .arg(fieldName(FecRows), fieldName(FecCols));
    if (id)
        *id = rows >= cols ? FecRows : FecCols;
    return false;
}

void StreamingParams::fromNode(const tree_node* node, int hardware_type)
{
    // A node of another type changes nothing, and a value with no child in the node keeps what it
    // had.
    if (!tree_node_is(node, typeId()))
        return;
    const ProtocolParamsFactory& factory = ProtocolParamsFactory::instance();
    for (const tree_node* child = tree_node_child(node); child; child = tree_node_next(child)) {
        const QByteArray name = tree_node_name(child);
        const QString value = QString::fromUtf8(tree_node_value(child));
        if (name == paramKey(Proto)) {
            int id = 0;
            // The hardware type helps to choose the id, since a key such as "rtp" stands for more
            // than one. The first id supported by that hardware is passed as the fallback.
            factory.supportedIdByKey(value, hardware_type, &id, factory.firstSupportedId(hardware_type));
            setProtocol(id);
        } else {
            for (int pid : {int(PacketsInFrame), int(FecCols), int(FecRows)}) {
                // Compares with this object's own keys, which is why the copy constructor carries
                // them over from its source.
                if (name == paramKey(pid))
                    param(pid)->fromString(value);
            }
        }
    }
}

QString StreamingParams::fieldName(int id)
{
    switch (id) {
    case Proto: return tr("Протокол");
    case PacketsInFrame: return tr("Транспортных пакетов во фрейме");
    // Borrowed from ProtocolParams, so the two kinds of set show the same names although each has
    // ids of its own.
    case FecCols: return ProtocolParams::fieldName(ProtocolParams::FecCols);
    case FecRows: return ProtocolParams::fieldName(ProtocolParams::FecRows);
    default: return IoParams::unknownParameterText();
    }
}

QString netConfigParamName(int id)
{
    switch (id) {
    case 200: return IoParamStr::ipAddress();
    case 201: return IoParamStr::subnetMask();
    case 202: return IoParamStr::macAddress();
    case 203: return IoParamStr::replyToPing();
    case 204: return IoParamStr::linkMode();
    default: return IoParams::unknownParameterText();
    }
}

ProtocolParamsFactory& ProtocolParamsFactory::instance()
{
    // Built on first use, so a StreamingProtocol made during static initialisation can already ask
    // it for the default id.
    static ProtocolParamsFactory factory;
    return factory;
}

void registerStreamingCreators(ProtocolParamsFactory& f)
{
    // The id given here has to match the one that the created class passes to ProtocolParams,
    // because clone() looks the creator up by that id.
    f.registerCreator(StreamingProtocol::NoProto, new EmptyParamsCreator, false);
    f.registerCreator(StreamingProtocol::Udp, new UdpParamsCreator, true);
    f.registerCreator(StreamingProtocol::Rtp, new RtpParamsCreator, false);
    f.registerCreator(StreamingProtocol::RtpFec, new RtpFecParamsCreator, false);
    f.registerCreator(StreamingProtocol::RtpFecCompat, new RtpFecCompatParamsCreator, false);
}

}  // namespace Streaming
