#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "device/params/io_param.h"
#include "device/params/io_params.h"
#include "device/commands/payload_command.h"

// The one network port of boards whose control and own traffic share it: the control-port
// settings plus ICMP answering and the link mode. Kept under "comb_netconfig" in the device's
// settings.
class CombinedPortConfig : public IoParams
{
public:
    enum Id {
        MacId = 600,
        IpId = 601,
        MaskId = 602,
        GwId = 603,
        PortId = 604,
        IcmpId = 605,
        LinkId = 606,
    };

    CombinedPortConfig();
    // The control port's factory settings, ICMP answered, Auto Negotiation.
    CombinedPortConfig(uint serial, int hardwareType);
    // Every parameter from the other set's one of the same id, or its default.
    explicit CombinedPortConfig(const IoParams& other);
    CombinedPortConfig(const CombinedPortConfig& other);
    CombinedPortConfig& operator=(const CombinedPortConfig& other) { assign(other); return *this; }
    void assign(const CombinedPortConfig& other);
    void setDefaults(uint serial, int hardwareType);

    static const char* typeKey() { return "comb_netconfig"; }
    const char* typeId() const override { return typeKey(); }
    // False with the id of the first failing parameter: its own rule, then mask (602), address
    // (601), gateway (603).
    bool check(int* failingId) const;
    static QString paramCaption(int id);
    // The link modes the port's editor offers, in its display order (Auto Negotiation last).
    static QList<int> linkModeOrder();

    // Command 32's 23-byte reply without its link state: 22 bytes, first octet first.
    QByteArray toByteArray() const;
    // Reads the 22 leading bytes; false (nothing changed) for fewer.
    bool fromByteArray(const QByteArray& bytes);

    MacAddr& mac() { return *static_cast<MacAddr*>(param(MacId)); }
    IpAddr& ip() { return *static_cast<IpAddr*>(param(IpId)); }
    IpAddr& mask() { return *static_cast<IpAddr*>(param(MaskId)); }
    IpAddr& gw() { return *static_cast<IpAddr*>(param(GwId)); }
    NetPort& port() { return *static_cast<NetPort*>(param(PortId)); }
    IoParamT<bool, true>& icmp() { return *static_cast<IoParamT<bool, true>*>(param(IcmpId)); }
    LinkMode& link() { return *static_cast<LinkMode*>(param(LinkId)); }
    const MacAddr& mac() const { return *static_cast<const MacAddr*>(constParam(MacId)); }
    const IpAddr& ip() const { return *static_cast<const IpAddr*>(constParam(IpId)); }
    const IpAddr& mask() const { return *static_cast<const IpAddr*>(constParam(MaskId)); }
    const IpAddr& gw() const { return *static_cast<const IpAddr*>(constParam(GwId)); }
    const NetPort& port() const { return *static_cast<const NetPort*>(constParam(PortId)); }
    const IoParamT<bool, true>& icmp() const
    {
        return *static_cast<const IoParamT<bool, true>*>(constParam(IcmpId));
    }
    const LinkMode& link() const { return *static_cast<const LinkMode*>(constParam(LinkId)); }
};

// 32: exactly 23 bytes, which a read must carry.
class GetCombinedNetConfigCmd : public PayloadCommand
{
public:
    static constexpr int kCode = DeviceCmd::GetCombinedNetConfig.code;
    static constexpr int ReplySize = 23;
    GetCombinedNetConfigCmd() : PayloadCommand(kCode) {}
    ~GetCombinedNetConfigCmd() override = default;
    void parseReply(const QByteArray& reply) override;

    CombinedPortConfig config;
    LinkState linkState;
};

// 33: the 22 leading bytes; the device acknowledges. An invalid set is refused (BAD_ARGUMENT) when
// the request is built, so nothing goes out.
class SetCombinedNetConfigCmd : public DeviceCommand
{
public:
    static constexpr int kCode = DeviceCmd::SetCombinedNetConfig.code;
    explicit SetCombinedNetConfigCmd(const CombinedPortConfig* config);
    QByteArray request() const override;

private:
    CombinedPortConfig m_config;
};
