#pragma once

#include "device/params/io_params.h"
#include "output/protocol_params_factory.h"

// The protocols an IP input board receives with, numbered as the streaming protocols.
namespace Receiving {

// What one input listens to, for one protocol.
class ProtocolParams : public IoParams
{
public:
    enum ParamId { DestIpAddr = 800, DestPort = 801, FecIpAddr = 810, FecRowsPort = 811, FecColsPort = 812 };

    int protocolId() const { return m_protocol; }
    const char* typeId() const override { return protocol_params_node; }
    // An unset destination (0.0.0.0 and port 0) counts as valid; otherwise every parameter.
    bool isValid(QString* error = nullptr, int* id = nullptr) const override;

protected:
    explicit ProtocolParams(int protocol) : m_protocol(protocol) {}
    ProtocolParams(const ProtocolParams& other) : IoParams(other), m_protocol(other.m_protocol) {}
    // The destination 800 and 801, copied from `from` when given.
    void addDestination(const IoParams* from);

private:
    int m_protocol;
};

class EmptyProtocolParams : public ProtocolParams
{
public:
    EmptyProtocolParams();
    EmptyProtocolParams(const EmptyProtocolParams& other) : ProtocolParams(other) {}
};

class UnknownProtocolParams : public ProtocolParams
{
public:
    UnknownProtocolParams();
    UnknownProtocolParams(const UnknownProtocolParams& other) : ProtocolParams(other) {}
};

class UdpParams : public ProtocolParams
{
public:
    UdpParams();
    UdpParams(const UdpParams& other);
};

class RtpParams : public ProtocolParams
{
public:
    RtpParams();
    RtpParams(const RtpParams& other);
};

// Built only as a copy of another: it has no default form.
class RtpFecParams : public ProtocolParams
{
public:
    RtpFecParams(const RtpFecParams& other);

private:
    template <class, int>
    friend class ProtocolParamsCreatorT;
    // Every value unset, for its creator alone.
    RtpFecParams();
    void addParams(const IoParams* from);
};

// The key text of a protocol id, as the streaming protocols name it.
QByteArray protocol_key(int id);

class ProtocolParamsCreator
{
public:
    virtual ~ProtocolParamsCreator() = default;
    virtual const char* name() const = 0;
    // A copy of a set of this creator's kind; none for any other.
    virtual ProtocolParams* createFrom(const ProtocolParams& other) const = 0;
    virtual ProtocolParams* create() const = 0;
};

template <class P, int Id>
class ProtocolParamsCreatorT : public ProtocolParamsCreator
{
public:
    const char* name() const override { return key().constData(); }
    ProtocolParams* createFrom(const ProtocolParams& other) const override
    {
        const auto* same = dynamic_cast<const P*>(&other);
        return same ? new P(*same) : nullptr;
    }
    ProtocolParams* create() const override { return new P; }

private:
    static const QByteArray& key()
    {
        static const QByteArray k = protocol_key(Id);
        return k;
    }
};

// The empty protocol answers a new empty set for any other kind as well.
class EmptyParamsCreator : public ProtocolParamsCreatorT<EmptyProtocolParams, 0>
{
public:
    ProtocolParams* createFrom(const ProtocolParams& other) const override;
};
class UdpParamsCreator : public ProtocolParamsCreatorT<UdpParams, 1> {};
class RtpParamsCreator : public ProtocolParamsCreatorT<RtpParams, 2> {};
// Its create() gives every value unset: no user of the system asks for a default form.
class RtpFecParamsCreator : public ProtocolParamsCreatorT<RtpFecParams, 3> {};

// The one receiving factory; start-up fills it.
class ProtocolParamsFactory : public ProtocolParamsFactoryBase<ProtocolParams, ProtocolParamsCreator>
{
public:
    static ProtocolParamsFactory& instance();
};

// A receiving protocol id; valid when the receiving factory has a creator for it.
class ReceivingProtocol : public IoParam
{
public:
    // The factory's default id.
    ReceivingProtocol();
    explicit ReceivingProtocol(int id) : m_id(id) {}

    bool equals(const IoParam& other) const override;
    bool isValid() const override;
    // The key text ("noproto", "udp", "rtp", "rtpfec", "auto", "unkn").
    QString toString() const override;
    // The id whose creator has that key; otherwise the default id and false.
    bool fromString(const QString& text) override;

    int id() const { return m_id; }
    void setId(int id) { m_id = id; }

private:
    int m_id;
};

// Milliseconds of the VBR buffer.
using VbrBufferSize = IoParamR<uint, 100, 500, 100>;
// Bit/s the board expects of a VBR stream.
using RefBitrate = IoParamR<uint, 0, 214000000, 108000000>;

// Everything an input port listens to, as the board takes it (commands 29 and 30).
class ProtocolParams2 : public IoParams
{
    Q_DECLARE_TR_FUNCTIONS(Receiving::ProtocolParams2)

public:
    enum ParamId {
        DestIpAddr = 800, DestPort = 801, Proto = 802, Vbr = 803, BufSize = 804, RefBitrateId = 805,
        FecIpAddr = 806, FecRowsPort = 807, FecColsPort = 808
    };
    static constexpr char node_name[] = "recv_protocol_params";
    using VbrParam = IoParamT<bool, false>;

    ProtocolParams2();
    // The values of the nine ids in `other` (defaults for those it lacks), under its keys.
    explicit ProtocolParams2(const IoParams& other);
    ProtocolParams2(const ProtocolParams2& other);
    // Copies the nine values; a buffer outside 100..500 becomes 100, a reference bitrate above
    // the maximum 108000000.
    ProtocolParams2& operator=(const ProtocolParams2& other);

    const char* typeId() const override { return node_name; }
    // In order: the protocol, then (protocol not 0) destination, FEC address for protocol 3,
    // and with VBR the reference bitrate and the buffer size. The FEC ports are not checked.
    bool isValid(QString* error = nullptr, int* id = nullptr) const override;

    static QString fieldName(int id);

    uint destIp() const;
    ushort destPort() const;
    int protocol() const;
    bool vbr() const;
    uint bufferSize() const;
    uint refBitrate() const;
    uint fecIp() const;
    ushort fecRowsPort() const;
    ushort fecColsPort() const;

    void setDestIp(uint v);
    void setDestPort(ushort v);
    void setProtocol(int id);
    void setVbr(bool v);
    // Stored as given; the check and the copy judge the range.
    void setBufferSize(uint v);
    void setRefBitrate(uint v);
    void setFecIp(uint v);
    void setFecRowsPort(ushort v);
    void setFecColsPort(ushort v);

private:
    void addParams(const IoParams* from);
};

}  // namespace Receiving
