#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include "device/params/io_param.h"
#include "device/params/io_params.h"
#include "output/protocol_params_factory.h"

namespace Streaming {

// The protocol of an IP output, by id. The ids are shared with the receiving protocols.
class StreamingProtocol : public IoParam
{
    Q_DECLARE_TR_FUNCTIONS(StreamingProtocol)

public:
    enum ProtocolId { NoProto = 0, Udp = 1, Rtp = 2, RtpFec = 3, RtpFecCompat = 4, Auto = 255, Unknown = 256 };

    // The streaming factory's default protocol.
    StreamingProtocol();
    explicit StreamingProtocol(int id) : m_id(id) {}

    // "noproto", "udp", "rtp" (2 and 4), "rtpfec", "auto"; "unkn" for any other id.
    static QString keyOf(int id);
    static QString displayName(int id);

    bool equals(const IoParam& other) const override;
    // Registered in the streaming factory.
    bool isValid() const override;
    QString toString() const override;
    // The first registered key, any case, ascending id; otherwise the default protocol and false.
    bool fromString(const QString& text) override;
    QString toDisplayString() const { return displayName(m_id); }

    int id() const { return m_id; }
    void setId(int id) { m_id = id; }

private:
    int m_id;
};

// 1..255, 128 when unset or unreadable.
using TtlParam = IoParamR<uchar, 1, 255, 128>;

// The destination and options of one output, for one protocol.
class ProtocolParams : public IoParams
{
public:
    enum ParamId { DestIpAddr = 300, DestMacAddr = 301, DestPort = 302, SourcePort = 303, Ttl = 304, Fec = 310 };

    // Display names of the address fields and of the FEC matrix (311 rows, 312 columns).
    enum FieldId { FecRows = 311, FecCols = 312 };

    int protocolId() const { return m_protocol; }

    const char* typeId() const override { return protocol_params_node; }
    // A protocol_params_node: the key of the protocol, then the values.
    tree_node* toNode() const override;

    // "udp://239.1.2.3:1234"; the FEC forms add ", FEC" (or the coloured FEC label when rich).
    virtual QString describe(bool rich) const;

    // Another protocol, or a parameter that differs.
    bool differs(const ProtocolParams& other) const;
    // The address values (300 to 304) that both sets hold; FEC and the protocol stay.
    void copyAddressFrom(const ProtocolParams& other);
    // Every value the other set shares with this one.
    void copyValuesFrom(const IoParams& other);
    // A new set of the same protocol and values, made by the protocol's creator; none when the
    // factory has no creator for it.
    ProtocolParams* clone() const;

    // The translated name of a field; "Неизвестный параметр" for any other id.
    static QString fieldName(int id);

protected:
    explicit ProtocolParams(int protocol) : m_protocol(protocol) {}
    QString addressText() const;
    // The address parameters 300 to 304, and 310 when `fec`.
    void addAddressParams(bool fec);

private:
    int m_protocol;
};

// No streaming: nothing to set, and never a valid output.
class EmptyProtocolParams : public ProtocolParams
{
public:
    EmptyProtocolParams() : ProtocolParams(StreamingProtocol::NoProto) {}
    bool isValid(QString* error = nullptr, int* id = nullptr) const override;
    QString describe(bool rich) const override;
};

// A protocol this program does not know; never registered, never valid.
class UnknownProtocolParams : public ProtocolParams
{
public:
    UnknownProtocolParams() : ProtocolParams(StreamingProtocol::Unknown) {}
    bool isValid(QString* error = nullptr, int* id = nullptr) const override;
    QString describe(bool) const override { return {}; }
};

class UdpParams : public ProtocolParams
{
public:
    UdpParams();
};

class RtpParams : public ProtocolParams
{
public:
    RtpParams();
};

class RtpFecParams : public ProtocolParams
{
public:
    RtpFecParams();
    QString describe(bool rich) const override;
};

// The RTP with FEC that the 10-input streamer offers; stored under the key "rtp".
class RtpFecCompatParams : public ProtocolParams
{
public:
    RtpFecCompatParams();
    QString describe(bool rich) const override;
};

class ProtocolParamsCreator
{
public:
    virtual ~ProtocolParamsCreator() = default;
    // The protocol's key text.
    virtual const char* name() const = 0;
    virtual ProtocolParams* create() const = 0;
};

template <class P, int Id>
class ProtocolParamsCreatorT : public ProtocolParamsCreator
{
public:
    const char* name() const override { return key().constData(); }
    ProtocolParams* create() const override { return new P; }

private:
    static const QByteArray& key()
    {
        static const QByteArray k = StreamingProtocol::keyOf(Id).toLatin1();
        return k;
    }
};

class EmptyParamsCreator : public ProtocolParamsCreatorT<EmptyProtocolParams, StreamingProtocol::NoProto> {};
class UdpParamsCreator : public ProtocolParamsCreatorT<UdpParams, StreamingProtocol::Udp> {};
class RtpParamsCreator : public ProtocolParamsCreatorT<RtpParams, StreamingProtocol::Rtp> {};
class RtpFecParamsCreator : public ProtocolParamsCreatorT<RtpFecParams, StreamingProtocol::RtpFec> {};
class RtpFecCompatParamsCreator
    : public ProtocolParamsCreatorT<RtpFecCompatParams, StreamingProtocol::RtpFecCompat> {};

// How a device builds its output: protocol, TS packets per frame and the FEC matrix.
class StreamingParams : public IoParams
{
    Q_DECLARE_TR_FUNCTIONS(StreamingParams)

public:
    enum ParamId { Proto = 100, PacketsInFrame = 101, FecCols = 102, FecRows = 103 };
    using PacketsParam = IoParamR<uint, 1, 7, 7>;
    using FecSizeParam = IoParamR<uint, 1, 20, 5>;

    StreamingParams();
    // Each value the other holds, the default for the others.
    StreamingParams(const StreamingParams& other);
    StreamingParams& operator=(const StreamingParams& other)
    {
        assign(other);
        return *this;
    }

    const char* typeId() const override { return "streaming_params"; }
    // Besides each value's range, columns × rows must lie in 2..100.
    bool isValid(QString* error = nullptr, int* id = nullptr) const override;

    // The protocol as it is; out-of-range sizes become their defaults.
    void assign(const StreamingParams& other);
    // Reads a "streaming_params" node for the hardware type: a protocol the type does not
    // support becomes its first supported one. Any other node changes nothing.
    void fromNode(const tree_node* node, int hardware_type);

    int protocol() const;
    void setProtocol(int id);
    uint packetsInFrame() const;
    uint fecCols() const;
    uint fecRows() const;
    void setPacketsInFrame(uint value);
    void setFecSize(uint cols, uint rows);

    static QString fieldName(int id);
};

// The captions of the data-port settings (200 to 204); "Неизвестный параметр" for others.
QString netConfigParamName(int id);

// The one streaming factory; start-up fills it.
class ProtocolParamsFactory : public ProtocolParamsFactoryBase<ProtocolParams, ProtocolParamsCreator>
{
public:
    static ProtocolParamsFactory& instance();
};

// The five streaming parameter creators into the one factory, UDP the default; which protocols
// each hardware type offers is the caller's to set.
void registerStreamingCreators(ProtocolParamsFactory& f = ProtocolParamsFactory::instance());

}  // namespace Streaming
