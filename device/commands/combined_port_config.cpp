/*
 * Holds the settings of the shared network port as a set of parameters found by id, and converts
 * them to and from the byte layout of commands 32 and 33. Reading fills a configuration and a
 * separate link state from the reply; writing serialises a private copy once it passes validation.
 * toByteArray and fromByteArray share one set of fixed offsets and must change together.
 */
#include "device/commands/combined_port_config.h"

#include "core/error_codes.h"
#include "device/commands/control_port_config.h"

// The accessors cast the parameter found by id without a check, so the type created here for each
// id must be the one its accessor names.
CombinedPortConfig::CombinedPortConfig()
{
    addParam(MacId, "mac", new MacAddr);
    addParam(IpId, "ip", new IpAddr);
    addParam(MaskId, "mask", new IpAddr);
    addParam(GwId, "gw", new IpAddr);
    addParam(PortId, "pc_listen_port", new NetPort);
    addParam(IcmpId, "icmp", new IoParamT<bool, true>);
    addParam(LinkId, "link", new LinkMode);
}

CombinedPortConfig::CombinedPortConfig(uint serial, int hardwareType) : CombinedPortConfig()
{
    setDefaults(serial, hardwareType);
}

// The base starts empty instead of being copied, and each parameter is created anew, so the two
// sets do not share them. ICMP falls back to true.
CombinedPortConfig::CombinedPortConfig(const IoParams& other) : IoParams()
{
    addParam(MacId, "mac", other.newMacAddr(MacId));
    addParam(IpId, "ip", other.newIpAddr(IpId));
    addParam(MaskId, "mask", other.newIpAddr(MaskId));
    addParam(GwId, "gw", other.newIpAddr(GwId));
    addParam(PortId, "pc_listen_port", other.newNetPort(PortId));
    addParam(IcmpId, "icmp", other.copyBoolParamDefTrue(IcmpId));
    addParam(LinkId, "link", other.newLinkMode(LinkId));
}

CombinedPortConfig::CombinedPortConfig(const CombinedPortConfig& other)
    : CombinedPortConfig(static_cast<const IoParams&>(other))
{
}

// Only values are copied; the parameter objects stay, so references got from the accessors remain
// usable.
void CombinedPortConfig::assign(const CombinedPortConfig& other)
{
    if (this == &other)
        return;
    mac().setValue(other.mac().value());
    ip().setValue(other.ip().value());
    mask().setValue(other.mask().value());
    gw().setValue(other.gw().value());
    port().setValue(other.port().value());
    icmp().setValue(other.icmp().value());
    link().setValue(other.link().value());
}

void CombinedPortConfig::setDefaults(uint serial, int hardwareType)
{
    // A temporary control-port configuration supplies the factory addresses for this serial and
    // hardware type, so they are defined in one place.
    const ControlPortConfig control(serial, hardwareType);
    mac().setValue(control.mac.value());
    ip().setValue(control.ip.value());
    mask().setValue(control.mask.value());
    gw().setValue(control.gw.value());
    port().setValue(control.port.value());
    icmp().setValue(true);
    link().setValue(0);
}

bool CombinedPortConfig::check(int* failingId) const
{
    const auto fail = [failingId](int id) {
        if (failingId)
            *failingId = id;
        return false;
    };
    int id = 0;
    // Single-parameter rules come first; the addresses are compared with one another only once
    // each is valid by itself.
    if (!isValid(nullptr, &id))
        return fail(id);
    switch (checkNetAddresses(ip().value(), mask().value(), gw().value())) {
    case NetAddressBadMask:
        return fail(MaskId);
    case NetAddressBadIp:
        return fail(IpId);
    case NetAddressBadGateway:
        return fail(GwId);
    default:
        return true;
    }
}

QString CombinedPortConfig::paramCaption(int id)
{
    switch (id) {
    case MacId:
        return IoParamStr::macAddress();
    case IpId:
        return IoParamStr::ipAddress();
    case MaskId:
        return IoParamStr::subnetMask();
    case GwId:
        return IoParamStr::defaultGateway();
    case PortId:
        return IoParamStr::udpPort();
    case IcmpId:
        return IoParamStr::replyToPing();
    case LinkId:
        return IoParamStr::linkMode();
    default:
        return unknownParameterText();
    }
}

QList<int> CombinedPortConfig::linkModeOrder()
{
    return {134, 132, 131, 130, 129, 6, 4, 3, 2, 1, 0};
}

// Offsets: ICMP 0, link mode 1, MAC 2..7, address 8..11, mask 12..15, gateway 16..19, port 20..21.
QByteArray CombinedPortConfig::toByteArray() const
{
    QByteArray out;
    putU8(out, icmp().value() ? 1 : 0);
    putU8(out, uint8_t(link().value()));
    out.append(mac().toByteArray());
    putU32(out, ip().value());
    putU32(out, mask().value());
    putU32(out, gw().value());
    putU16(out, port().value());
    return out;
}

bool CombinedPortConfig::fromByteArray(const QByteArray& bytes)
{
    // ReplySize counts the trailing link state, which is not needed here, so both the 22 bytes of
    // toByteArray and a full 23-byte reply are accepted.
    if (bytes.size() < GetCombinedNetConfigCmd::ReplySize - 1)
        return false;
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    // Widened to unsigned before shifting, as an octet of 128 or more shifted by 24 would not fit
    // a signed int. C0 A8 00 01 becomes 0xC0A80001, that is 192.168.0.1.
    const auto u32 = [b](int at) {
        return uint(b[at]) << 24 | uint(b[at + 1]) << 16 | uint(b[at + 2]) << 8 | b[at + 3];
    };
    // Only the lowest bit is taken; the other bits of the byte are ignored.
    icmp().setValue(b[0] & 1);
    link().setValue(b[1]);
    mac().fromByteArray(bytes.mid(2, 6));
    ip().setValue(u32(8));
    mask().setValue(u32(12));
    gw().setValue(u32(16));
    port().setValue(ushort(b[20] << 8 | b[21]));
    return true;
}

void GetCombinedNetConfigCmd::parseReply(const QByteArray& reply)
{
    if (reply.size() != ReplySize)
        raiseCommandError(hek_err::BAD_REPLY);
    // The exact size test above guarantees that this read finds its 22 bytes, so its result needs
    // no check.
    CombinedPortConfig read;
    read.fromByteArray(reply);
    config.assign(read);
    // The last byte, index 22, is reported state and stays outside the configuration, so it is not
    // sent back by a write.
    linkState.setValue(uchar(reply.at(ReplySize - 1)));
}

// Takes a copy, so later edits by the caller do not alter the request; a null pointer gives a
// default-constructed set.
SetCombinedNetConfigCmd::SetCombinedNetConfigCmd(const CombinedPortConfig* config)
    : DeviceCommand(DeviceCmd::SetCombinedNetConfig), m_config(config ? *config : CombinedPortConfig())
{
}

QByteArray SetCombinedNetConfigCmd::request() const
{
    if (!m_config.isValid())
        raiseCommandError(hek_err::BAD_ARGUMENT);
    return m_config.toByteArray();
}
