#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include "device/io/io_param.h"
#include "device/io/io_params.h"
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

    int protocolId() const { return m_protocol; }

    const char* typeId() const override { return "protocol_params"; }
    // "protocol_params" with the key of the protocol under "proto" and the values under "values".
    tree_node* toNode() const override;

protected:
    explicit ProtocolParams(int protocol) : m_protocol(protocol) {}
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
};

// The RTP with FEC that the 10-input streamer offers; stored under the key "rtp".
class RtpFecCompatParams : public ProtocolParams
{
public:
    RtpFecCompatParams();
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

// The one streaming factory; start-up fills it.
class ProtocolParamsFactory : public ProtocolParamsFactoryBase<ProtocolParams, ProtocolParamsCreator>
{
public:
    static ProtocolParamsFactory& instance();
};

}  // namespace Streaming
